/*
 * Answers whether the conditions on an ability hold, and does the counting, cost and power reading
 * and text parsing they rest on. A query enters with a game state, a controller and an optional
 * source card; each condition is then sent either to the native evaluator or to a switch over
 * legacy rows, and a list holds when all of its conditions do. Static abilities can change cost
 * and power, and they have conditions of their own, so a guard is handed down through the nested
 * reads. Conditions on a stored choice or selection need the pending effect as well and have their
 * own functions, which the caller must pick.
 */
#include "engine/engine_conditions.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "engine/card_lookup.h"
#include "engine/engine_card_filters.h"
#include "engine/engine_continuous.h"
#include "engine/engine_native_conditions.h"

namespace zelk::engine::detail {
namespace {

using Legacy = AbilityConditionType;

// Sizes become signed here because condition amounts are signed. Compared with a raw unsigned
// size, an amount of -1 would turn into a huge number and "at least -1" would fail on a list of 3.
std::int64_t sizeOf(const auto& list) { return static_cast<std::int64_t>(list.size()); }

// What the legacy rows read: the two players as seen by the controller, the source and
// the guard of the query that asked.
struct LegacyContext {
  // Everything below is borrowed for one evaluation: the struct holds references, so it must not
  // outlive the call that built it.
  const GameState& state;
  const std::string& controllerId;
  const GamePlayer& own;
  const GamePlayer& opponent;
  // May be null when no board card asks; rows that need a source then answer false.
  const BoardCard* source;
  const StaticAbilityGuard& guard;

  [[nodiscard]] const CardDefinition& definitionOf(const BoardCard& card) const {
    return cardDefinition(state, card.card.publicId);
  }
  [[nodiscard]] bool hasType(const BoardCard& card, const std::string& type) const {
    return intersectsNormalized(definitionOf(card).types, ImmutableList<std::string>{type});
  }
  [[nodiscard]] bool matchesName(const BoardCard& card, const std::string& name) const {
    return cardMatchesAnyName(definitionOf(card), ImmutableList<std::string>{name});
  }
  // Compares instance ids, not public ids, so a second copy of the same card counts as another
  // card. With a null source the answer is false for every card, which is why the "other card"
  // rows test the source separately.
  [[nodiscard]] bool isSource(const BoardCard& card) const {
    return source && source->card.instanceId == card.card.instanceId;
  }
  // Goes through the static abilities on the board, so it must pass on the guard of the running
  // query instead of starting a new one.
  [[nodiscard]] std::int64_t cost(const BoardCard& card) const { return boardConditionCost(state, card, guard); }
  [[nodiscard]] std::int64_t power(const std::string& playerId, const BoardCard& card) const {
    return currentPower(state, playerId, card, guard);
  }

  template <typename Predicate>
  [[nodiscard]] std::int64_t countOwnCharacters(const GamePlayer& player, Predicate predicate) const {
    return std::count_if(player.characters.begin(), player.characters.end(), predicate);
  }
  template <typename Predicate>
  [[nodiscard]] bool anyCharacter(const GamePlayer& player, Predicate predicate) const {
    return std::any_of(player.characters.begin(), player.characters.end(), predicate);
  }
  template <typename Predicate>
  [[nodiscard]] bool anyCharacterOfEitherPlayer(Predicate predicate) const {
    return std::any_of(state.players.begin(), state.players.end(),
                       [&](const GamePlayer& player) { return anyCharacter(player, predicate); });
  }
};

// Looks at the cost area only; DON attached to a Leader or Character is counted by givenDonCount.
std::int64_t activeDonCount(const GamePlayer& player) {
  return std::count_if(player.costArea.begin(), player.costArea.end(), [](const DonCard& don) { return !don.rested; });
}

std::int64_t restedDonCount(const GamePlayer& player) {
  return std::count_if(player.costArea.begin(), player.costArea.end(), [](const DonCard& don) { return don.rested; });
}

std::int64_t restedCharacterCount(const GamePlayer& player) {
  return std::count_if(player.characters.begin(), player.characters.end(),
                       [](const BoardCard& character) { return character.rested; });
}

bool nonEmpty(const std::optional<std::string>& value) { return value && !value->empty(); }

// Rows that use a text value answer false when it is absent, including the "do not control" ones.
// Rows that compare a count use the condition's amount inclusively.
bool legacyConditionHolds(const LegacyContext& c, Legacy legacy, const AbilityCondition& condition) {
  const std::int64_t amount = condition.amount;
  const std::optional<std::string>& value = condition.value;
  const GamePlayer& own = c.own;
  const GamePlayer& opponent = c.opponent;
  const BoardCard* source = c.source;
  const auto ownCharacters = [&](auto predicate) { return c.countOwnCharacters(own, predicate); };
  switch (legacy) {
    case Legacy::attachedDonAtLeast:
      return source && sizeOf(source->attachedDonIds) >= amount;
    case Legacy::yourTurn:
      return c.state.activePlayerId == c.controllerId;
    case Legacy::opponentTurn:
      return c.state.activePlayerId != c.controllerId;
    case Legacy::sourceRested:
      return source && source->rested;
    case Legacy::sourcePowerAtLeast:
      return source && c.power(c.controllerId, *source) >= amount;
    // The source test must come first: without a source, isSource rejects no card and any strong
    // enough Character would count as "other".
    case Legacy::youControlOtherCharacterPowerAtLeast:
      return source && c.anyCharacter(own, [&](const BoardCard& character) {
               return !c.isSource(character) && c.power(c.controllerId, character) >= amount;
             });
    case Legacy::handCountAtMost:
      return sizeOf(own.hand) <= amount;
    case Legacy::lifeCountAtMost:
      return sizeOf(own.life) <= amount;
    case Legacy::lifeCountAtLeast:
      return sizeOf(own.life) >= amount;
    case Legacy::handCountAtLeast:
      return sizeOf(own.hand) >= amount;
    case Legacy::donOnFieldAtLeast:
      return donOnFieldCount(own) >= amount;
    case Legacy::yourRestedCharactersAtLeast:
      return restedCharacterCount(own) >= amount;
    case Legacy::yourCharactersAtLeast:
      return sizeOf(own.characters) >= amount;
    case Legacy::yourCharactersAtMost:
      return sizeOf(own.characters) <= amount;
    case Legacy::yourLeaderHasType:
      return value && c.hasType(own.leader, *value);
    // The value may list alternatives, so "A|B" holds when the Leader's types include either
    // piece. No value gives no pieces, and any_of over nothing is false.
    case Legacy::yourLeaderTypeIncludes: {
      const auto pieces = conditionPieces(value);
      const auto& types = c.definitionOf(own.leader).types;
      return std::any_of(pieces.begin(), pieces.end(), [&](const std::string& piece) {
        return includesNormalized(types, ImmutableList<std::string>{piece});
      });
    }
    case Legacy::yourLeaderHasName:
      return value && c.matchesName(own.leader, *value);
    case Legacy::youControlCardName:
      return nonEmpty(value) && c.anyCharacter(own, [&](const BoardCard& ch) { return c.matchesName(ch, *value); });
    // Not the plain negation of the row above: a missing or empty name makes both rows false, so a
    // condition without a name never passes as "you do not control it".
    case Legacy::youDoNotControlCardName:
      return nonEmpty(value) && !c.anyCharacter(own, [&](const BoardCard& ch) { return c.matchesName(ch, *value); });
    case Legacy::opponentRestedCharactersAtLeast:
      return restedCharacterCount(opponent) >= amount;
    case Legacy::opponentDonOnFieldAtLeast:
      return donOnFieldCount(opponent) >= amount;
    // Reads the Characters of both players, Leaders left out. Cost is the current one, floored at
    // zero, so a 3-cost Character reduced by 4 meets "at most 0".
    case Legacy::anyCharacterCostAtMost:
      return c.anyCharacterOfEitherPlayer([&](const BoardCard& ch) { return c.cost(ch) <= amount; });
    case Legacy::allDonRested:
      // Attached DON counts against this row just as active DON does. A player with no DON at all
      // meets it, since both counts are zero.
      return activeDonCount(own) == 0 && givenDonCount(own) == 0;
    case Legacy::deckCountAtMost:
      return sizeOf(own.deck) <= amount;
    case Legacy::deckCountAtLeast:
      return sizeOf(own.deck) >= amount;
    case Legacy::opponentHandCountAtLeast:
      return sizeOf(opponent.hand) >= amount;
    case Legacy::opponentLifeCountAtLeast:
      return sizeOf(opponent.life) >= amount;
    case Legacy::lifeCountLessThanOpponent:
      return own.life.size() < opponent.life.size();
    case Legacy::ownLeaderActive:
      return !own.leader.rested;
    case Legacy::activeDonAtLeast:
      return activeDonCount(own) >= amount;
    case Legacy::trashCountAtLeast:
      return sizeOf(own.trash) >= amount;
    case Legacy::trashCountAtMost:
      return sizeOf(own.trash) <= amount;
    case Legacy::totalLifeCountAtMost: {
      std::int64_t total = 0;
      for (const auto& player : c.state.players) total += sizeOf(player.life);
      return total <= amount;
    }
    case Legacy::lifeAndHandCountAtMost:
      return sizeOf(own.life) + sizeOf(own.hand) <= amount;
    case Legacy::youControlCharacterCostAtLeast:
      return c.anyCharacter(own, [&](const BoardCard& ch) { return c.cost(ch) >= amount; });
    // An empty board meets this row, because no Character reaches the cost.
    case Legacy::youDoNotControlCharacterCostAtLeast:
      return !c.anyCharacter(own, [&](const BoardCard& ch) { return c.cost(ch) >= amount; });
    case Legacy::youControlOtherCardName:
      return nonEmpty(value) && source && c.anyCharacter(own, [&](const BoardCard& ch) {
               return !c.isSource(ch) && c.matchesName(ch, *value);
             });
    case Legacy::leaderPowerAtMost:
      return c.power(c.controllerId, own.leader) <= amount;
    case Legacy::yourLeaderMulticolored: {
      // Colors are normalized before they enter the set, so two spellings that normalize alike
      // count as one color and do not make the Leader multicolored.
      std::set<std::string> colors;
      for (const auto& color : c.definitionOf(own.leader).colors) colors.insert(normalizeFilterText(color));
      return colors.size() > 1;
    }
    case Legacy::opponentDonCountGreaterThanOwn:
      return donOnFieldCount(own) < donOnFieldCount(opponent);
    case Legacy::ownDonCountAtMostOpponent:
      return donOnFieldCount(own) <= donOnFieldCount(opponent);
    case Legacy::opponentDonCountAtLeastOwnPlus:
      // The difference is signed: with an amount of 2, 5 own DON against 7 gives 2 and holds,
      // while 7 against 5 gives -2 and fails.
      return donOnFieldCount(opponent) - donOnFieldCount(own) >= amount;
    case Legacy::opponentLeaderOrCharacterBasePowerAtLeast:
      // Compares the stored base power, not the result of c.power, so continuous power changes
      // computed by boardPower play no part in this row.
      return opponent.leader.basePower >= amount ||
             c.anyCharacter(opponent, [&](const BoardCard& ch) { return ch.basePower >= amount; });
    case Legacy::restedDonAtLeast:
      return restedDonCount(own) >= amount;
    case Legacy::ownCharacterTypeCountAtLeast: {
      if (!nonEmpty(value)) return false;
      const auto pieces = conditionPieces(value);
      // Each Character adds one to the count however many of the listed types it has.
      return ownCharacters([&](const BoardCard& ch) {
               return intersectsNormalized(c.definitionOf(ch).types, pieces);
             }) >= amount;
    }
    case Legacy::opponentCharacterCostAtMost:
      return c.anyCharacter(opponent, [&](const BoardCard& ch) { return c.cost(ch) <= amount; });
    case Legacy::restedCardsAtLeast:
      return restedCardsCount(own) >= amount;
    case Legacy::opponentLifeCountAtMost:
      return sizeOf(opponent.life) <= amount;
    case Legacy::onlyOwnCharactersHaveType:
      // The empty-board test is needed because all_of is true over no Characters.
      return nonEmpty(value) && !own.characters.empty() &&
             std::all_of(own.characters.begin(), own.characters.end(),
                         [&](const BoardCard& ch) { return c.hasType(ch, *value); });
    case Legacy::youControlCharacterType:
      return nonEmpty(value) && c.anyCharacter(own, [&](const BoardCard& ch) { return c.hasType(ch, *value); });
    case Legacy::youControlOtherCharacterType:
      return nonEmpty(value) && source && c.anyCharacter(own, [&](const BoardCard& ch) {
               return !c.isSource(ch) && c.hasType(ch, *value);
             });
    case Legacy::youControlOtherCharacterTypeExceptName:
      // A non-empty value is always read by the native language.
      return false;
    // With an amount of 8, a count of 0 holds, 5 fails and 8 holds. DON attached to cards is part
    // of the count.
    case Legacy::donOnFieldIsZeroOrAtLeast: {
      const std::int64_t count = donOnFieldCount(own);
      return count == 0 || count >= amount;
    }
    case Legacy::selectedChoiceEquals:
    case Legacy::selectedBoardTargetPowerAtMost:
      // Tested against the pending effect that stored the choice, never against the board.
      return false;
  }
  // Reached only by a value that no case above lists; such a condition counts as not met.
  return false;
}

bool isLegacyCostCondition(const AbilityCondition& condition) {
  const auto legacy = AbilityConditionMapping::tryToLegacy(condition.check(), condition.kind(), condition.target());
  return legacy == Legacy::anyCharacterCostAtMost || legacy == Legacy::opponentCharacterCostAtMost ||
         legacy == Legacy::youControlCharacterCostAtLeast || legacy == Legacy::youDoNotControlCharacterCostAtLeast;
}

// For the prefix "donGivenAtLeast=", the value "donGivenAtLeast=2" gives 2. A different prefix, or
// a rest that is not a whole integer, gives none.
std::optional<std::int64_t> prefixedAmount(const AbilityCondition& condition, std::string_view prefix) {
  if (!condition.value || !condition.value->starts_with(prefix)) return std::nullopt;
  return parseConditionInteger(std::string_view(*condition.value).substr(prefix.size()));
}

// The key and expected text of a "key=expected" value whose first "=" is neither the
// first nor the last character.
std::optional<std::pair<std::string, std::string>> keyEqualsExpected(const std::optional<std::string>& value) {
  if (!value) return std::nullopt;
  const std::size_t at = value->find('=');
  if (at == std::string::npos || at == 0 || at + 1 == value->size()) return std::nullopt;
  // Only the first "=" splits, so "k=a=b" gives the key "k" and the expected text "a=b".
  return std::make_pair(value->substr(0, at), value->substr(at + 1));
}

}  // namespace

// Accepts the whole text or nothing: "5", "+5" and "-5" parse, while "5x", " 5", an empty text and
// a number too large for 64 bits give none.
std::optional<std::int64_t> parseConditionInteger(std::string_view text) {
  // std::from_chars does not take a leading plus, so it is removed first. The minus test then
  // keeps "+-5" from being read as -5.
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    if (text.starts_with('-')) return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Splits at "|" and drops empty pieces, so "A||B|" gives "A" and "B". An absent or empty text
// gives an empty list.
ImmutableList<std::string> conditionPieces(const std::optional<std::string>& text) {
  if (!text) return {};
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (start <= text->size()) {
    std::size_t end = text->find('|', start);
    if (end == std::string::npos) end = text->size();
    if (end > start) pieces.push_back(text->substr(start, end - start));
    // When no further "|" was found, end is the text size, so start moves one past it and the loop
    // stops.
    start = end + 1;
  }
  return ImmutableList<std::string>(std::move(pieces));
}

// Works out by instance id whether the card is this player's Leader, because boardPower has to be
// told. An unknown player id makes the card count as a non-Leader.
std::int64_t currentPower(const GameState& state, const std::string& playerId, const BoardCard& card,
                          const StaticAbilityGuard& guard) {
  const GamePlayer* player = findPlayer(state, playerId);
  const bool isLeader = player && player->leader.card.instanceId == card.card.instanceId;
  return ContinuousEffects::boardPower(state, playerId, card, isLeader, 0, guard);
}

bool conditionsMet(const GameState& state, const std::string& controllerId, const BoardCard& source,
                   const AbilityDefinition& ability, const StaticAbilityGuard& guard) {
  // A negated source fails even when its ability has no conditions; conditionsMetForSource does
  // not make this check, so callers that go to it directly skip it.
  if (cardEffectsAreNegated(state, source.card.instanceId, guard)) return false;
  return conditionsMetForSource(state, controllerId, &source, ability.conditions, guard);
}

// An empty list holds, and checking stops at the first condition that fails.
bool conditionsMetForSource(const GameState& state, const std::string& controllerId, const BoardCard* source,
                            const ImmutableList<AbilityCondition>& conditions, const StaticAbilityGuard& guard) {
  return std::all_of(conditions.begin(), conditions.end(), [&](const AbilityCondition& condition) {
    return conditionMetForSource(state, controllerId, source, condition, guard);
  });
}

// Chooses the evaluator in a fixed order: native when the condition's value demands it, native
// again when no legacy row matches, otherwise the legacy switch.
bool conditionMetForSource(const GameState& state, const std::string& controllerId, const BoardCard* source,
                           const AbilityCondition& condition, const StaticAbilityGuard& guard) {
  // Must run before the mapping: tryToLegacy sees only check, kind and target, so a condition
  // whose value needs native reading could otherwise land on a legacy row that ignores that value.
  if (conditionRequiresNativeValueEvaluation(condition)) {
    return nativeConditionMet(state, controllerId, source, condition, guard);
  }
  const auto legacy = AbilityConditionMapping::tryToLegacy(condition.check(), condition.kind(), condition.target());
  if (!legacy) return nativeConditionMet(state, controllerId, source, condition, guard);
  const GamePlayer* own = findPlayer(state, controllerId);
  const GamePlayer* opponent = findOpponent(state, controllerId);
  // Legacy rows compare two players, so an id that cannot be resolved to both of them makes the
  // condition fail.
  if (!own || !opponent) return false;
  const LegacyContext context{state, controllerId, *own, *opponent, source, guard};
  return legacyConditionHolds(context, *legacy, condition);
}

// Unlike conditionsMet, this accepts a null card. The negation check is then skipped, and rows
// that need a source fail.
bool activationConditionsMet(const GameState& state, const std::string& playerId, const BoardCard* boardCard,
                             const AbilityDefinition& ability, const StaticAbilityGuard& guard) {
  if (boardCard && cardEffectsAreNegated(state, boardCard->card.instanceId, guard)) return false;
  return conditionsMetForSource(state, playerId, boardCard, ability.conditions, guard);
}

// Sums the card's cost, its own modifiers and the static cost effects that reach it. For example,
// cost 4 with -1 this turn and -2 until turn end gives 1; a static -3 brings it to -2, which is
// returned as 0.
std::int64_t boardConditionCost(const GameState& state, const BoardCard& card, const StaticAbilityGuard& guard) {
  const CardDefinition& definition = cardDefinition(state, card.card.publicId);
  std::int64_t cost = definition.cost + card.costModifierThisTurn;
  for (const auto& modifier : card.costModifiersUntilTurnEnd) cost += modifier.amount;

  const OrderedMap<std::string, std::string> noSelections;
  // currentCost is fixed before any static effect is added, so filters see the same cost for every
  // effect and the order in which cards are visited cannot change which effects match.
  const CardFilterSubject subject{.card = card.card, .definition = definition, .boardCard = &card, .currentCost = cost};
  for (const auto& player : state.players) {
    ContinuousEffects::forEachLeaderAndCharacter(player, [&](const BoardCard& staticCard) {
      const CardDefinition& staticDefinition = cardDefinition(state, staticCard.card.publicId);
      forEachStaticAbility(
          staticDefinition, staticCard.card.instanceId, guard,
          [&](const AbilityDefinition& ability, const StaticAbilityGuard& inner) {
            // Picks the cost modifiers that can touch this card on the board. Reductions for the
            // next play and effects on cards in hand are left out, and an effect aimed at its
            // source counts only when that source is the card being measured.
            const auto reaches = [&](const EffectDefinition& effect) {
              return effect.type == EffectType::modifierEffect && effect.modifierKind == EffectModifierKind::cost &&
                     effect.selectionKey != "nextPlayCostReduction" && effect.target != EffectTarget::ownHand &&
                     (effect.target != EffectTarget::source || staticCard.card.instanceId == card.card.instanceId) &&
                     effectTargetAllows(effect.target, player.playerId, card.card.ownerPlayerId, false, false) == true;
            };
            // Abilities with no fitting effect leave here, before their conditions are evaluated.
            if (std::none_of(ability.effects.begin(), ability.effects.end(), reaches)) return;
            // Breaks a cycle: evaluating such a condition would call boardConditionCost again
            // while this cost is still being worked out. The ability is therefore skipped whole,
            // so its cost effects do not show in costs read by conditions.
            if (std::any_of(ability.conditions.begin(), ability.conditions.end(),
                            conditionDependsOnBoardConditionCost)) {
              return;
            }
            // The conditions are read from the side of the player whose card has the ability, not
            // the owner of the measured card. The inner guard must be used from here on, since it
            // belongs to this ability's evaluation.
            if (!conditionsMetForSource(state, player.playerId, &staticCard, ability.conditions, inner)) return;
            const CardFilterMatcher matcher{.state = state, .selectedTargets = noSelections, .guard = inner};
            for (const auto& effect : ability.effects) {
              if (reaches(effect) && matcher.matches(subject, effect.filter)) cost += effect.amount;
            }
          });
    });
  }
  // The floor is applied once, at the end. Cost 2 with -5 and +1 gives -2 and so 0, where flooring
  // after each step would give 1.
  return std::max<std::int64_t>(cost, 0);
}

// Must stay true for each condition whose answer needs boardConditionCost, as that function relies
// on it to avoid calling itself without end.
bool conditionDependsOnBoardConditionCost(const AbilityCondition& condition) {
  const AbilityConditionTarget target = condition.target();
  if (target == AbilityConditionTarget::ownCharacterCost || target == AbilityConditionTarget::opponentCharacterCost) {
    return true;
  }
  // This target also serves power checks, marked by the value "power", which do not need the cost.
  // An absent value compares unequal to "power" and so counts as a cost check.
  if (target == AbilityConditionTarget::anyCharacterCost && condition.value != "power") return true;
  return isLegacyCostCondition(condition);
}

// DON given to cards is still on the field: 6 in the cost area, 2 on the Leader and 1 on a
// Character make 9.
std::int64_t donOnFieldCount(const GamePlayer& player) { return sizeOf(player.costArea) + givenDonCount(player); }

std::int64_t givenDonCount(const GamePlayer& player) {
  std::int64_t count = sizeOf(player.leader.attachedDonIds);
  for (const auto& character : player.characters) count += sizeOf(character.attachedDonIds);
  return count;
}

// Counts rested Characters, Leader, Stage and DON in the cost area, so a rested Leader, 2 rested
// Characters and 3 rested DON give 6. Attached DON is not counted.
std::int64_t restedCardsCount(const GamePlayer& player) {
  return restedCharacterCount(player) + (player.leader.rested ? 1 : 0) +
         (player.stage && player.stage->rested ? 1 : 0) + restedDonCount(player);
}

std::int64_t distinctCardNameCount(const GameState& state, const ImmutableList<GameCard>& cards) {
  std::set<std::string> names;
  for (const auto& card : cards) {
    // Names are compared in normalized form, and cards whose name normalizes to nothing add no
    // entry.
    std::string name = normalizeFilterText(cardDefinition(state, card.publicId).name);
    if (!name.empty()) names.insert(std::move(name));
  }
  return sizeOf(names);
}

bool isSelectedChoiceCondition(const AbilityCondition& condition) {
  const AbilityConditionCheck check = condition.check();
  return condition.kind() == AbilityConditionKind::choice &&
         condition.target() == AbilityConditionTarget::selectedChoice &&
         (check == AbilityConditionCheck::equals || check == AbilityConditionCheck::atLeast ||
          check == AbilityConditionCheck::atMost);
}

// Gives the key under which the choice is stored. An "at least" value is the key itself, while
// "color=red" gives "color".
std::optional<std::string> selectedChoiceConditionKey(const AbilityCondition& condition) {
  if (!isSelectedChoiceCondition(condition) || !nonEmpty(condition.value)) return std::nullopt;
  if (condition.check() == AbilityConditionCheck::atLeast) return condition.value;
  const std::size_t at = condition.value->find('=');
  if (at == 0) return std::nullopt;
  // Without a "=", find returns npos and substr keeps the whole text, so a value that is only a
  // key passes through unchanged.
  return condition.value->substr(0, at);
}

// Gives the expected text only when the condition is an equality on this very key; "color=red"
// asked with "color" gives "red", and asked with another key gives none.
std::optional<std::string> selectedChoiceConditionExpectedValue(const AbilityCondition& condition,
                                                                const std::string& key) {
  if (!isSelectedChoiceCondition(condition) || condition.check() != AbilityConditionCheck::equals) {
    return std::nullopt;
  }
  const auto parts = keyEqualsExpected(condition.value);
  if (!parts || parts->first != key) return std::nullopt;
  return parts->second;
}

// Does not check the condition's kind or target, so callers should first ask
// isSelectedChoiceCondition. A check other than "at least" or "at most" is treated as an equality.
bool selectedChoiceConditionMet(const PendingEffect& pendingEffect, const AbilityCondition& condition) {
  if (!nonEmpty(condition.value)) return false;
  const auto& stored = pendingEffect.storedSelectedTargets;
  const AbilityConditionCheck check = condition.check();
  if (check == AbilityConditionCheck::atLeast || check == AbilityConditionCheck::atMost) {
    const std::string* text = stored.find(*condition.value);
    // A missing or non-numeric entry counts as 0, so it meets "at most 2" but not "at least 1".
    const std::int64_t count = text ? parseConditionInteger(*text).value_or(0) : 0;
    return check == AbilityConditionCheck::atLeast ? count >= condition.amount : count <= condition.amount;
  }
  const auto parts = keyEqualsExpected(condition.value);
  if (!parts) return false;
  const std::string* text = stored.find(parts->first);
  return text && *text == parts->second;
}

bool isSelectedBoardTargetPowerCondition(const AbilityCondition& condition) {
  return condition.kind() == AbilityConditionKind::choice &&
         condition.target() == AbilityConditionTarget::selectedBoardTargetPower &&
         condition.check() == AbilityConditionCheck::atMost;
}

std::optional<std::string> selectedBoardTargetPowerConditionKey(const AbilityCondition& condition) {
  if (!isSelectedBoardTargetPowerCondition(condition) || !nonEmpty(condition.value)) return std::nullopt;
  return condition.value;
}

// Tests the power the selected card has now, not the power it had when chosen. Fails when nothing
// was stored, or when the card can no longer be located on the board.
bool selectedBoardTargetPowerConditionMet(const GameState& state, const PendingEffect& pendingEffect,
                                          const AbilityCondition& condition) {
  const auto key = selectedBoardTargetPowerConditionKey(condition);
  if (!key) return false;
  const std::string* stored = pendingEffect.storedSelectedTargets.find(*key);
  if (!stored || stored->empty()) return false;
  const auto ids = storedSelectionIds(*stored);
  // The row speaks of one card, so a selection of several fails instead of testing the first.
  if (ids.size() != 1) return false;
  const auto location = locateBoardCard(state, ids.front());
  if (!location) return false;
  const auto card = boardCardForLocated(state, *location);
  if (!card) return false;
  // This query starts from a pending effect, not from inside a static ability, so it has no outer
  // guard to carry on and begins a fresh one.
  const StaticAbilityGuard guard;
  return ContinuousEffects::boardPower(state, location->playerId, *card, location->isLeader, 0, guard) <=
         condition.amount;
}

// True only when each stored id resolves to a card of a listed type. One id that cannot be found
// fails the whole selection, and an empty type list matches nothing.
bool storedSelectionMatchesCardTypes(const GameState& state, std::string_view storedValue,
                                     const ImmutableList<CardType>& cardTypes) {
  const auto ids = storedSelectionIds(storedValue);
  // Needed because all_of would accept an empty selection.
  if (ids.empty()) return false;
  return std::all_of(ids.begin(), ids.end(), [&](const std::string& id) {
    const auto card = findCardByInstanceId(state, id);
    if (!card) return false;
    const CardType type = cardDefinition(state, card->publicId).type;
    return std::find(cardTypes.begin(), cardTypes.end(), type) != cardTypes.end();
  });
}

std::optional<std::int64_t> donGivenAtLeastConditionAmount(const AbilityCondition& condition) {
  return prefixedAmount(condition, "donGivenAtLeast=");
}

std::optional<std::int64_t> donReturnedAtLeastConditionAmount(const AbilityCondition& condition) {
  return prefixedAmount(condition, "donReturnedAtLeast=");
}

// Compares position by position, so the same conditions in another order are not equivalent. The
// size check comes first and keeps the index valid for both lists.
bool abilityConditionsAreEquivalent(const ImmutableList<AbilityCondition>& a,
                                    const ImmutableList<AbilityCondition>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].kind() != b[i].kind() || a[i].target() != b[i].target() || a[i].check() != b[i].check() ||
        a[i].amount != b[i].amount || a[i].value != b[i].value) {
      return false;
    }
  }
  return true;
}

}  // namespace zelk::engine::detail
