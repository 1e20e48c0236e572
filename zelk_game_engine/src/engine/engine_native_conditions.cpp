/*
 * Evaluates ability conditions whose meaning lies partly in a text value, such as "cost>=5" or
 * "name:A|power>=5000". nativeConditionMet looks up both players, packs them with the source and
 * guard into a context, and tries the Leader rules, then the current attacker, then the ordered
 * list in otherRules. The first rule that recognises the target, check and value gives the answer;
 * what is left goes through a plain count by target and at last the yes-or-no forms. Helpers that
 * return an empty optional mean "not decided", which is different from false and lets a later rule
 * try. What the amount stands for, a number of cards, a power or a cost, changes from rule to
 * rule.
 */
#include "engine/engine_native_conditions.h"

#include <algorithm>
#include <set>
#include <string_view>
#include <vector>

#include "engine/card_lookup.h"
#include "engine/engine_card_filters.h"
#include "engine/engine_conditions.h"
#include "engine/engine_continuous.h"

namespace zelk::engine::detail {
namespace {

using Target = AbilityConditionTarget;
using Check = AbilityConditionCheck;

// Sizes are made signed so they compare with amounts directly and a difference of two sizes can go
// below zero.
std::int64_t nativeConditionsSizeOf(const auto& list) { return static_cast<std::int64_t>(list.size()); }

bool nativeConditionsStartsWith(const std::string& text, std::string_view prefix) { return text.starts_with(prefix); }

// Returns what follows a prefix of the given length: "cost>=4" with 6 gives "4". Too short a text
// gives an empty view where substr would throw. The view points into the text, so it must not
// outlive it.
std::string_view after(const std::string& text, std::size_t count) {
  return count >= text.size() ? std::string_view() : std::string_view(text).substr(count);
}

// An empty piece counts as blank too, since all_of holds for an empty range.
bool isBlank(const std::string& piece) {
  return std::all_of(piece.begin(), piece.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

// Every piece between "|" separators, empty ones kept.
std::vector<std::string> splitKeepingEmpty(std::string_view text) {
  // "A||5" gives three pieces with an empty middle one, and an empty text gives one empty piece,
  // so a caller that checks the number of pieces notices stray bars.
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('|', start);
    if (end == std::string_view::npos) {
      parts.emplace_back(text.substr(start));
      return parts;
    }
    parts.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
}

// An override set for this turn replaces the stored base power; without one the stored value
// counts.
std::int64_t basePowerOf(const BoardCard& card) { return card.basePowerOverrideThisTurn.value_or(card.basePower); }

// A check that could not be decided counts as not met.
bool nativeConditionsHolds(std::optional<bool> result) { return result.value_or(false); }

// What the rules read: both players as the controller sees them, the source, the guard.
struct NativeContext {
  // The context holds references and a raw pointer and owns nothing, so it must not outlive the
  // call that built it. The source may be null, and each rule that reads it has to test for that
  // first.
  const GameState& state;
  const std::string& controllerId;
  const GamePlayer& own;
  const GamePlayer& opponent;
  const BoardCard* source;
  const AbilityCondition& condition;
  const StaticAbilityGuard& guard;

  [[nodiscard]] const CardDefinition& definitionOf(const BoardCard& card) const {
    return cardDefinition(state, card.card.publicId);
  }
  [[nodiscard]] bool hasType(const BoardCard& card, const std::string& type) const {
    return intersectsNormalized(definitionOf(card).types, ImmutableList<std::string>{type});
  }
  // Power is worked out for a given player, which is why the counting predicates below receive the
  // player along with the card.
  [[nodiscard]] std::int64_t power(const std::string& playerId, const BoardCard& card) const {
    return currentPower(state, playerId, card, guard);
  }
  [[nodiscard]] std::int64_t cost(const BoardCard& card) const { return boardConditionCost(state, card, guard); }
  // Takes the number to compare with as an argument, because in many rules the condition's amount
  // is a power or cost limit and not a number of cards.
  [[nodiscard]] std::optional<bool> countCheck(std::int64_t count, std::int64_t n) const {
    return nativeCountCheckMetAmount(count, condition.check(), n);
  }

  template <typename Predicate>
  [[nodiscard]] std::int64_t count(const GamePlayer& player, Predicate predicate) const {
    return std::count_if(player.characters.begin(), player.characters.end(),
                         [&](const BoardCard& character) { return predicate(player, character); });
  }
  template <typename Predicate>
  [[nodiscard]] std::int64_t countBoth(Predicate predicate) const {
    std::int64_t total = 0;
    // Each player's Characters are passed on with that player, so power is never worked out for
    // the wrong side.
    for (const auto& player : state.players) total += count(player, predicate);
    return total;
  }
};

// Gives the number a plain count check compares with the amount. An empty result means the target
// has no count here, and the caller goes on to withoutCount.
std::optional<std::int64_t> countByTarget(const NativeContext& c) {
  const auto restedDon = [](const GamePlayer& player) {
    return std::count_if(player.costArea.begin(), player.costArea.end(), [](const DonCard& don) { return don.rested; });
  };
  const auto restedCharacters = [](const GamePlayer& player) {
    return std::count_if(player.characters.begin(), player.characters.end(),
                         [](const BoardCard& character) { return character.rested; });
  };
  const AbilityCondition& condition = c.condition;
  switch (condition.target()) {
    case Target::attachedDon:
      // Without a source there is nothing to count, which differs from a source with 0 DON!!
      // attached.
      if (!c.source) return std::nullopt;
      return nativeConditionsSizeOf(c.source->attachedDonIds);
    case Target::ownHand:
      return nativeConditionsSizeOf(c.own.hand);
    case Target::opponentHand:
      return nativeConditionsSizeOf(c.opponent.hand);
    case Target::ownLife:
      return nativeConditionsSizeOf(c.own.life);
    case Target::opponentLife:
      return nativeConditionsSizeOf(c.opponent.life);
    case Target::totalLife: {
      std::int64_t total = 0;
      for (const auto& player : c.state.players) total += nativeConditionsSizeOf(player.life);
      return total;
    }
    case Target::ownDeck:
      return nativeConditionsSizeOf(c.own.deck);
    case Target::ownTrash:
      return nativeConditionsSizeOf(c.own.trash);
    case Target::ownDon:
      return donOnFieldCount(c.own);
    case Target::opponentDon:
      return donOnFieldCount(c.opponent);
    case Target::ownGivenDon:
      return givenDonCount(c.own);
    case Target::opponentGivenDon:
      return givenDonCount(c.opponent);
    case Target::ownRestedDon:
      return restedDon(c.own);
    case Target::activeDon:
      // Active DON!! are found by subtraction: 7 cards in the cost area with 3 rested leave 4.
      return nativeConditionsSizeOf(c.own.costArea) - restedDon(c.own);
    case Target::ownCharacters:
      return nativeConditionsSizeOf(c.own.characters);
    case Target::opponentCharacters:
      // This value has no name or power piece, so the earlier value rule passes it on and it is
      // handled here, ahead of the plain Character count.
      if (condition.value == "opponentRestedCards") return restedCardsCount(c.opponent);
      return nativeConditionsSizeOf(c.opponent.characters);
    case Target::ownRestedCharacters:
      return restedCharacters(c.own);
    case Target::opponentRestedCharacters:
      return restedCharacters(c.opponent);
    case Target::ownRestedCards:
      return restedCardsCount(c.own);
    case Target::ownCharacterTypes:
      // Other checks on this target, such as hasTypeExceptSelfAndName, are left to withoutCount.
      if (condition.check() != Check::atLeast) return std::nullopt;
      return ownCharacterTypeCount(c.own, c.state, condition.value);
    case Target::opponentCharacterCost:
      return c.count(c.opponent, [&](const GamePlayer&, const BoardCard& ch) { return c.cost(ch) <= condition.amount; });
    case Target::source:
      // For a source its current power takes the place of a count, so atLeast with amount 5000
      // passes at 5000 or more. Equals checks, such as playedThisTurn, are yes-or-no forms and go
      // on to withoutCount.
      if (!c.source || condition.check() == Check::equals) return std::nullopt;
      return c.power(c.controllerId, *c.source);
    default:
      return std::nullopt;
  }
}

// Answers the forms that are true or false without a number of cards. A target and check with no
// form here count as not met.
bool withoutCount(const NativeContext& c) {
  const AbilityCondition& condition = c.condition;
  const std::optional<std::string>& value = condition.value;
  const Target target = condition.target();
  const Check check = condition.check();
  const auto contains = [](const ImmutableList<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  };
  if (target == Target::turnPlayer) {
    if (check == Check::equals && value == "handTrashedByEffectThisTurn") {
      return contains(c.state.handTrashedByEffectThisTurnPlayerIds, c.controllerId);
    }
    if (check == Check::atMost && value == "eitherPlayerLife") {
      // The amount is a Life limit and one player within it is enough: with amount 2, Life of 4
      // and 2 passes.
      return std::any_of(c.state.players.begin(), c.state.players.end(),
                         [&](const GamePlayer& player) { return nativeConditionsSizeOf(player.life) <= condition.amount; });
    }
    if (check == Check::atLeast && value == "turnNumber") return c.state.turnNumber >= condition.amount;
    if (check == Check::ownTurn) return c.state.activePlayerId == c.controllerId;
    // Any active player other than the controller counts as the opponent.
    if (check == Check::opponentTurn) return c.state.activePlayerId != c.controllerId;
    return false;
  }
  if (target == Target::source) {
    // A missing source fails both this check and the next one, so active must not be written as
    // "not rested".
    if (check == Check::rested) return c.source && c.source->rested;
    if (check == Check::active) return c.source && !c.source->rested;
    if (check == Check::equals && value == "playedThisTurn") {
      return c.source && c.source->playedTurnNumber == c.state.turnNumber;
    }
    if (check == Check::equals && value == "battledOpponentCharacterThisTurn") {
      return c.source && contains(c.state.leaderBattledCharacterThisTurnInstanceIds, c.source->card.instanceId);
    }
    return false;
  }
  if (target == Target::ownLeader && check == Check::active) return !c.own.leader.rested;
  // Both checks that leave out the source itself need its instance id, so the source is handed on
  // and a null one is refused there.
  if (target == Target::ownCharacterTypes && check == Check::hasTypeExceptSelfAndName) {
    return nativeOwnOtherCharacterHasTypeExceptName(c.state, c.controllerId, c.source, condition);
  }
  if (target == Target::ownBoard && check == Check::doesNotHaveNameExceptSelf) {
    return nativeOwnBoardDoesNotHaveNameExceptSelf(c.state, c.controllerId, c.source, condition);
  }
  return false;
}

// The flag says whether the condition belongs here and the result says whether it is met; false
// alone could mean either. When the flag is set the caller must stop, even on false.
bool ownLeaderRule(const NativeContext& c, bool& decided) {
  const AbilityCondition& condition = c.condition;
  const Check check = condition.check();
  decided = condition.target() == Target::ownLeader &&
            (check == Check::hasName || check == Check::hasType || check == Check::typeIncludes ||
             check == Check::hasAttribute || check == Check::matchesAny);
  if (!decided) return false;
  // The flag is already true here, so a missing or empty value fails the condition for good and
  // does not reach the later rules.
  if (!condition.value || condition.value->empty()) return false;
  const std::string& value = *condition.value;
  const CardDefinition& leader = c.definitionOf(c.own.leader);
  // Only typeIncludes and matchesAny use the pieces, and one matching piece is enough; the other
  // checks take the whole value as a single name, type or attribute.
  const auto pieces = conditionPieces(condition.value);
  switch (check) {
    case Check::hasName:
      return cardMatchesAnyName(leader, ImmutableList<std::string>{value});
    case Check::hasType:
      return intersectsNormalized(leader.types, ImmutableList<std::string>{value});
    case Check::typeIncludes:
      return std::any_of(pieces.begin(), pieces.end(), [&](const std::string& piece) {
        return includesNormalized(leader.types, ImmutableList<std::string>{piece});
      });
    case Check::hasAttribute:
      return intersectsNormalized(leader.attributes, ImmutableList<std::string>{value});
    default:
      // Only matchesAny can arrive here, because the test at the top lets five checks through and
      // the other four have their own case.
      return std::any_of(pieces.begin(), pieces.end(),
                         [&](const std::string& piece) { return leaderConditionClauseMatches(leader, piece); });
  }
}

bool currentAttackerHasAttribute(const NativeContext& c) {
  const std::optional<std::string>& value = c.condition.value;
  // An attack by a Leader fails at once, since only Characters are searched below.
  if (!value || value->empty() || !c.state.combat || c.state.combat->attackerIsLeader) return false;
  const GamePlayer* attackerPlayer = findPlayer(c.state, c.state.combat->attackerPlayerId);
  if (!attackerPlayer) return false;
  for (const auto& character : attackerPlayer->characters) {
    if (character.card.instanceId == c.state.combat->attackerInstanceId) {
      return intersectsNormalized(c.definitionOf(character).attributes, ImmutableList<std::string>{*value});
    }
  }
  // Reached when the attacker is no longer among its player's Characters; the condition then
  // fails.
  return false;
}

// A "cost<=" / "cost>=" / "cost==" piece against a cost; an unreadable number fails.
bool costPieceHolds(const std::string& piece, std::int64_t cost) {
  // All three prefixes are six characters long, so one offset serves them all.
  const auto n = parseConditionInteger(after(piece, 6));
  if (!n) return false;
  if (nativeConditionsStartsWith(piece, "cost<=")) return cost <= *n;
  if (nativeConditionsStartsWith(piece, "cost>=")) return cost >= *n;
  // Any other prefix is treated as "cost==", so the caller has to pass in only the three known
  // forms.
  return cost == *n;
}

// The rest of a "typeCost>=" form: exactly "type|N"; an unreadable N reads as 0.
std::optional<std::pair<std::string, std::int64_t>> typeAndNumber(std::string_view rest) {
  const auto parts = splitKeepingEmpty(rest);
  // "A|5" gives A and 5, "A|x" gives A and 0, while "A" and "A|5|6" are refused.
  if (parts.size() != 2) return std::nullopt;
  return std::make_pair(parts[0], parseConditionInteger(parts[1]).value_or(0));
}

// Works from top to bottom, and the order is part of the meaning: forms with a special value stand
// before the general rule for the same target, which would otherwise take them. A rule that does
// not know the value falls through to the next, but one that knows it and finds it malformed
// returns false.
bool otherRules(const NativeContext& c) {
  const AbilityCondition& condition = c.condition;
  const Target target = condition.target();
  const Check check = condition.check();
  const std::int64_t amount = condition.amount;
  const std::optional<std::string>& value = condition.value;
  // A missing value becomes empty text, so the prefix tests below need no check for it.
  const std::string text = value.value_or("");
  const GamePlayer& own = c.own;
  const GamePlayer& opponent = c.opponent;
  // The amount is the power limit here, so the rules using this test need another number for the
  // count. Where they pass 1, atLeast asks for one such Character and missingAtLeast asks for
  // none.
  const auto powerAtLeastA = [&](const GamePlayer& player, const BoardCard& ch) {
    return c.power(player.playerId, ch) >= amount;
  };

  // 1-2: counts of Characters by power and by name and power.
  if (target == Target::opponentCharacters && value == "power") return nativeConditionsHolds(c.countCheck(c.count(opponent, powerAtLeastA), 1));
  if ((target == Target::ownCharacters || target == Target::opponentCharacters) && value) {
    const GamePlayer& player = target == Target::ownCharacters ? own : opponent;
    // Here the amount is a number of Characters, as any power limits are inside the value. An
    // empty result means the value has no name or power piece, so words such as "power" or
    // "noBaseEffect" go on to their own rules below.
    if (auto counted = nativeCharacterCountByValue(c.state, player.playerId, player.characters, value, c.guard)) {
      return nativeConditionsHolds(c.countCheck(*counted, amount));
    }
  }
  // 3: the opponent's Leader and Characters by stored base power.
  if (target == Target::opponentLeaderOrCharacterBasePower) {
    // Compares the Leader's base power itself with the amount; nothing is counted in this form.
    if (value == "leaderOnly") return nativeConditionsHolds(c.countCheck(opponent.leader.basePower, amount));
    // The amount is the base power and the number of cards comes from a "count=" piece, or 1. With
    // amount 6000 and "count=2", a Leader at 5000 and Characters at 6000 and 7000 count as 2,
    // which meets atLeast.
    const std::int64_t n = nativeConditionRequiredCount(value).value_or(1);
    const std::int64_t counted =
        (opponent.leader.basePower >= amount ? 1 : 0) +
        c.count(opponent, [&](const GamePlayer&, const BoardCard& ch) { return ch.basePower >= amount; });
    return nativeConditionsHolds(c.countCheck(counted, n));
  }
  // 4-7: own Characters by power.
  if (target == Target::ownCharacters) {
    if (value == "power") return nativeConditionsHolds(c.countCheck(c.count(own, powerAtLeastA), 1));
    if (nativeConditionsStartsWith(text, "powerCount<=")) {
      // The allowed number is in the value and the condition's check is not read: "powerCount<=1"
      // with amount 6000 passes with at most one Character at 6000 or more. An unreadable number
      // reads as 0, so none is allowed.
      return c.count(own, powerAtLeastA) <= parseConditionInteger(after(text, 12)).value_or(0);
    }
    if (nativeConditionsStartsWith(text, "basePowerCount<=")) {
      // Works like the form above but on base power, including an override for this turn.
      const auto counted = c.count(own, [&](const GamePlayer&, const BoardCard& ch) { return basePowerOf(ch) >= amount; });
      return counted <= parseConditionInteger(after(text, 16)).value_or(0);
    }
    if (nativeConditionsStartsWith(text, "typePower>=")) {
      const std::string type(after(text, 11));
      // Type and power must hold for the same Character; one with the type and another with the
      // power do not add up.
      return nativeConditionsHolds(c.countCheck(c.count(own, [&](const GamePlayer& player, const BoardCard& ch) {
        return c.hasType(ch, type) && powerAtLeastA(player, ch);
      }), 1));
    }
  }
  // 8-11: Characters of both players by power, base power and cost.
  if (target == Target::anyCharacterCost) {
    if (value == "power") return nativeConditionsHolds(c.countCheck(c.countBoth(powerAtLeastA), 1));
    if (nativeConditionsStartsWith(text, "basePower")) {
      const auto counted = c.countBoth([&](const GamePlayer&, const BoardCard& ch) { return basePowerOf(ch) >= amount; });
      // The prefix chooses the measure and an optional "count=" piece sets the number:
      // "basePower|count=2" asks about two Characters across both fields.
      return nativeConditionsHolds(c.countCheck(counted, nativeConditionRequiredCount(value).value_or(1)));
    }
    if (text.find('|') != std::string::npos) {
      std::vector<std::string> costPieces;
      // Only the cost pieces matter here and meeting one is enough: "cost==0|cost>=8" counts
      // Characters that cost 0 or at least 8.
      for (const auto& piece : conditionPieces(value)) {
        if (nativeConditionsStartsWith(piece, "cost<=") || nativeConditionsStartsWith(piece, "cost>=") || nativeConditionsStartsWith(piece, "cost==")) {
          costPieces.push_back(piece);
        }
      }
      // A value with a bar but no cost piece ends here as not met and does not reach the general
      // cost rule further down.
      if (costPieces.empty()) return false;
      const auto counted = c.countBoth([&](const GamePlayer&, const BoardCard& ch) {
        // The cost is worked out once for each Character and then tested against the pieces.
        const std::int64_t cost = c.cost(ch);
        return std::any_of(costPieces.begin(), costPieces.end(),
                           [&](const std::string& piece) { return costPieceHolds(piece, cost); });
      });
      return nativeConditionsHolds(c.countCheck(counted, 1));
    }
    if (nativeConditionsStartsWith(text, "cost==")) {
      // An unreadable number becomes -1, which no cost of zero or more equals, so nothing is
      // counted. Unlike the form with bars, this one uses the amount as the number of Characters.
      const std::int64_t n = parseConditionInteger(after(text, 6)).value_or(-1);
      return nativeConditionsHolds(nativeCountCheckMet(c.countBoth([&](const GamePlayer&, const BoardCard& ch) { return c.cost(ch) == n; }),
                                       condition));
    }
  }
  // 12: every own Character includes one of the types.
  if (target == Target::ownCharacterTypes && check == Check::typeIncludes) {
    const auto pieces = conditionPieces(value);
    // No types to look for fails the rule, while having no Characters passes it, since all_of
    // holds for an empty list.
    if (pieces.empty()) return false;
    return std::all_of(own.characters.begin(), own.characters.end(), [&](const BoardCard& ch) {
      return includesNormalized(c.definitionOf(ch).types, pieces);
    });
  }
  // 13-16: own Characters by cost.
  if (target == Target::ownCharacterCost) {
    if (value == "total") {
      // The sum of the costs is compared with the amount: costs of 3, 5 and 4 make 12, which meets
      // atLeast 10.
      std::int64_t sum = 0;
      for (const auto& ch : own.characters) sum += c.cost(ch);
      return nativeConditionsHolds(nativeCountCheckMet(sum, condition));
    }
    if (nativeConditionsStartsWith(text, "cost>=")) {
      // "cost>=8" with amount 2 and atLeast asks for two Characters that cost 8 or more. An
      // unreadable number reads as 0.
      const std::int64_t n = parseConditionInteger(after(text, 6)).value_or(0);
      return nativeConditionsHolds(nativeCountCheckMet(c.count(own, [&](const GamePlayer&, const BoardCard& ch) { return c.cost(ch) >= n; }),
                                       condition));
    }
    const bool exactType = nativeConditionsStartsWith(text, "typeCost>=");
    if (exactType || nativeConditionsStartsWith(text, "typeIncludesCost>=")) {
      // The offsets are the lengths of the two prefixes, 10 and 18; a change to either prefix
      // needs the same change here.
      const auto parts = typeAndNumber(after(text, exactType ? 10 : 18));
      if (!parts) return false;
      // Named copies: some compilers the fuzz build uses cannot capture structured bindings.
      const auto& type = parts->first;
      const auto n = parts->second;
      const auto counted = c.count(own, [&](const GamePlayer&, const BoardCard& ch) {
        const bool typed = exactType ? c.hasType(ch, type)
                                     : includesNormalized(c.definitionOf(ch).types, ImmutableList<std::string>{type});
        // Type is tested first, so the cost is worked out only for Characters that pass it.
        return typed && c.cost(ch) >= n;
      });
      return nativeConditionsHolds(nativeCountCheckMet(counted, condition));
    }
  }
  // 17: own rested Characters of a type.
  if (target == Target::ownRestedCharacters && nativeConditionsStartsWith(text, "type=")) {
    // This form must come before the plain count of rested Characters, which would ignore the
    // type.
    const std::string type(after(text, 5));
    return nativeConditionsHolds(nativeCountCheckMet(
        c.count(own, [&](const GamePlayer&, const BoardCard& ch) { return ch.rested && c.hasType(ch, type); }),
        condition));
  }
  // 18-19: own Characters by printed name only; aliases are not consulted.
  if (target == Target::ownBoard && nativeConditionsStartsWith(text, "namePower>=")) {
    const std::string rest(after(text, 11));
    // Searching from the end lets the name hold bars of its own: "A|B|5000" is read as the name
    // "A|B" and power 5000. An empty name or a missing number fails.
    const std::size_t bar = rest.rfind('|');
    if (bar == std::string::npos || bar == 0 || bar + 1 == rest.size()) return false;
    // The name is normalized once before the search, and each Character's name gets the same
    // treatment so the two can be compared.
    const std::string name = normalizeFilterText(rest.substr(0, bar));
    const auto n = parseConditionInteger(std::string_view(rest).substr(bar + 1));
    if (!n) return false;
    return std::any_of(own.characters.begin(), own.characters.end(), [&](const BoardCard& ch) {
      return normalizeFilterText(c.definitionOf(ch).name) == name && c.power(own.playerId, ch) >= *n;
    });
  }
  if (target == Target::ownBoard && check == Check::matchesAny) {
    std::set<std::string> names;
    for (const auto& piece : conditionPieces(value)) {
      // Pieces of another kind are skipped without failing the condition, so "name:A|other|name:B"
      // looks for A or B.
      if (!nativeConditionsStartsWith(piece, "name:")) continue;
      std::string name = normalizeFilterText(piece.substr(5));
      // The raw piece is tested, so a bare "name:" adds nothing to the set.
      if (!piece.substr(5).empty()) names.insert(std::move(name));
    }
    if (names.empty()) return false;
    // Only Characters are searched, although the target is the whole board; the Leader and Stage
    // do not count.
    return std::any_of(own.characters.begin(), own.characters.end(), [&](const BoardCard& ch) {
      return names.contains(normalizeFilterText(c.definitionOf(ch).name));
    });
  }
  // 20-33: single forms.
  if (target == Target::ownCharacters && check == Check::existsAtLeast && value == "noBaseEffect") {
    const auto counted = c.count(own, [&](const GamePlayer&, const BoardCard& ch) { return hasNoBaseEffect(c.definitionOf(ch)); });
    // An amount of zero or less is raised to 1, since a count of at least 0 would pass with no
    // such Character.
    return nativeConditionsHolds(c.countCheck(counted, amount > 0 ? amount : 1));
  }
  if (target == Target::ownLeader && check == Check::atLeast && value == "attachedDon") {
    // This reads the DON!! on the Leader, while the attachedDon target counts those on the source.
    return nativeConditionsSizeOf(own.leader.attachedDonIds) >= amount;
  }
  const auto listed = [](const ImmutableList<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  };
  if (target == Target::opponentLife && check == Check::equals && value == "removedThisTurn") {
    return listed(c.state.lifeRemovedThisTurnPlayerIds, opponent.playerId);
  }
  if (target == Target::anyCharacterCost) {
    // The general cost rule: the amount is the lowest cost that counts, and the number of
    // Characters comes from "count=" or is 1. With amount 8 and "count=2", atLeast needs two
    // Characters of cost 8 or more across both fields. It has to stay below the special forms for
    // this target, as it accepts any value.
    const auto counted = c.countBoth([&](const GamePlayer&, const BoardCard& ch) { return c.cost(ch) >= amount; });
    return nativeConditionsHolds(c.countCheck(counted, nativeConditionRequiredCount(value).value_or(1)));
  }
  if (target == Target::ownCharacters && check == Check::lessThanOpponent) {
    // The comparison is strict, so equal numbers of Characters do not pass.
    return own.characters.size() < opponent.characters.size();
  }
  if (target == Target::ownCharacters && check == Check::existsAtLeast && value == "hasTrigger") {
    return c.count(own, [&](const GamePlayer&, const BoardCard& ch) {
             return abilityWindowExists(c.definitionOf(ch), AbilityWindow::trigger);
           }) >= amount;
  }
  if (target == Target::ownHand && check == Check::allMatch && value == "characterWithoutCounter") {
    // An empty hand passes. One Event or Stage in hand, or one Character with a counter, fails the
    // condition.
    return std::all_of(own.hand.begin(), own.hand.end(), [&](const GameCard& card) {
      const CardDefinition& definition = cardDefinition(c.state, card.publicId);
      return definition.type == CardType::character && definition.counter == 0;
    });
  }
  if (target == Target::opponentCharacters && check == Check::atLeastOwnPlus) {
    // With 5 opposing Characters, 3 own and amount 2, 5 - 3 = 2 passes. The difference is negative
    // when the controller has more.
    return nativeConditionsSizeOf(opponent.characters) - nativeConditionsSizeOf(own.characters) >= amount;
  }
  if (target == Target::opponentCharacters && value == "koThisTurn") {
    const auto& ids = c.state.characterKoThisTurnOwnerPlayerIds;
    // Each entry in the list counts, so an opponent id that appears twice stands for two; an
    // amount of zero or less is raised to 1.
    return nativeConditionsHolds(c.countCheck(std::count(ids.begin(), ids.end(), opponent.playerId), amount > 0 ? amount : 1));
  }
  if (target == Target::ownTrash && check == Check::existsAtLeast && value == "cardType:event") {
    const auto events = std::count_if(own.trash.begin(), own.trash.end(), [&](const GameCard& card) {
      return cardDefinition(c.state, card.publicId).type == CardType::event;
    });
    // The amount is used as it stands here, so with amount 0 an empty trash passes.
    return nativeConditionsHolds(c.countCheck(events, amount));
  }
  if (target == Target::ownEventBaseCostActivatedThisTurn) {
    const auto& records = c.state.eventBaseCostsActivatedThisTurn;
    // One record of the controller at or above the amount is enough, and the condition's check is
    // not read.
    return std::any_of(records.begin(), records.end(), [&](const PlayerEventBaseCostRecord& record) {
      return record.playerId == c.controllerId && record.baseCost >= amount;
    });
  }
  if (target == Target::ownLife && value == "faceUp") {
    // This has to stand before the count by target, which would count face-down Life as well.
    const auto faceUp = std::count_if(own.life.begin(), own.life.end(), [](const LifeCard& life) { return life.faceUp; });
    return nativeConditionsHolds(nativeCountCheckMet(faceUp, condition));
  }
  if (target == Target::ownLife && check == Check::atMostOpponent) return own.life.size() <= opponent.life.size();
  if (target == Target::ownDon && nativeConditionsStartsWith(text, "anyPlayerDonAtLeast=")) {
    // The number in the value takes precedence and the amount is used only if it cannot be read.
    // One player reaching it, on either side, is enough.
    const std::int64_t n = parseConditionInteger(after(text, 20)).value_or(amount);
    return std::any_of(c.state.players.begin(), c.state.players.end(),
                       [&](const GamePlayer& player) { return donOnFieldCount(player) >= n; });
  }
  // 34: a count by target. A check that is not a count check leaves the rule to the
  // forms without a count (a source's rested state has both a count and such a form).
  if (const auto counted = countByTarget(c)) {
    if (const auto result = nativeCountCheckMet(*counted, condition)) return *result;
  }
  return withoutCount(c);
}

}  // namespace

// Tells from the target, check and value alone whether a condition has one of the forms listed
// here; no game state is needed and nothing is evaluated. The texts are matched literally, so a
// prefix renamed in the rules must be renamed here too.
bool conditionRequiresNativeValueEvaluation(const AbilityCondition& condition) {
  const Target target = condition.target();
  const Check check = condition.check();
  // These two forms need no value, so they must be answered before the test that turns away an
  // empty one.
  if (target == Target::ownEventBaseCostActivatedThisTurn) return true;
  if (target == Target::ownCharacters && check == Check::lessThanOpponent) return true;
  if (!condition.value || condition.value->empty()) return false;
  const std::string& v = *condition.value;
  // Finds a piece that is not the first, which the prefix tests would miss; the bar in the search
  // text keeps it to the start of a piece.
  const auto has = [&](std::string_view part) { return v.find(part) != std::string::npos; };
  switch (target) {
    case Target::ownCharacters:
      // The bare "basePower" prefix also covers "basePower>=", "basePower=" and
      // "basePowerCount<=".
      return v == "power" || nativeConditionsStartsWith(v, "name:") || nativeConditionsStartsWith(v, "power=") || nativeConditionsStartsWith(v, "basePower") ||
             nativeConditionsStartsWith(v, "powerCount<=") || nativeConditionsStartsWith(v, "typePower>=") || has("|power=") || has("|basePower=");
    case Target::opponentCharacters:
      return v == "power" || v == "opponentRestedCards" || nativeConditionsStartsWith(v, "name:") || nativeConditionsStartsWith(v, "power=") ||
             nativeConditionsStartsWith(v, "basePower=") || has("|power=") || has("|basePower=");
    case Target::opponentLeaderOrCharacterBasePower:
      return v == "leaderOnly" || nativeConditionsStartsWith(v, "count=");
    case Target::ownCharacterCost:
      return v == "total" || nativeConditionsStartsWith(v, "cost>=") || nativeConditionsStartsWith(v, "typeCost>=") ||
             nativeConditionsStartsWith(v, "typeIncludesCost>=");
    case Target::anyCharacterCost:
      return v == "power" || nativeConditionsStartsWith(v, "basePower") || nativeConditionsStartsWith(v, "count=") || nativeConditionsStartsWith(v, "cost<=") ||
             nativeConditionsStartsWith(v, "cost>=");
    case Target::ownRestedCharacters:
      return nativeConditionsStartsWith(v, "type=");
    case Target::turnPlayer:
      return v == "eitherPlayerLife" || v == "turnNumber";
    case Target::source:
      return v == "playedThisTurn";
    case Target::currentAttacker:
      // Any value will do here, but an empty one has already been turned away above.
      return true;
    case Target::ownCharacterTypes:
      // The excepting check is enough whatever the value says; for other checks the value must ask
      // for distinct names.
      return check == Check::hasTypeExceptSelfAndName || nativeConditionsStartsWith(v, "distinctNames:");
    case Target::ownLife:
      return v == "faceUp";
    case Target::ownTrash:
      return v == "cardType:event";
    case Target::ownDon:
      return nativeConditionsStartsWith(v, "anyPlayerDonAtLeast=");
    case Target::ownBoard:
      return check == Check::doesNotHaveNameExceptSelf || nativeConditionsStartsWith(v, "namePower>=");
    default:
      return false;
  }
}

bool nativeConditionMet(const GameState& state, const std::string& controllerId, const BoardCard* source,
                        const AbilityCondition& condition, const StaticAbilityGuard& guard) {
  const GamePlayer* own = findPlayer(state, controllerId);
  const GamePlayer* opponent = findOpponent(state, controllerId);
  // Both players must exist before the context is built, because it keeps references to them.
  if (!own || !opponent) return false;
  const NativeContext context{state, controllerId, *own, *opponent, source, condition, guard};
  bool decided = false;
  const bool leaderResult = ownLeaderRule(context, decided);
  // A decided Leader rule ends the evaluation even when it is not met; otherwise the later rules
  // would be asked about the same condition.
  if (decided) return leaderResult;
  // Other checks on the current attacker go on to the general rules, where no form matches them
  // and they fail.
  if (condition.target() == Target::currentAttacker && condition.check() == Check::hasAttribute) {
    return currentAttackerHasAttribute(context);
  }
  return otherRules(context);
}

// Applies the count checks and returns an empty result for other kinds of check, so the caller can
// tell "not a count" from "not met".
std::optional<bool> nativeCountCheckMetAmount(std::int64_t count, AbilityConditionCheck check, std::int64_t amount) {
  switch (check) {
    case Check::atLeast:
    case Check::existsAtLeast:
    case Check::onFieldAtLeast:
      return count >= amount;
    case Check::missingAtLeast:
      // The exact opposite of atLeast: with amount 2, counts of 0 and 1 pass and 2 fails.
      return count < amount;
    case Check::atMost:
      return count <= amount;
    default:
      return std::nullopt;
  }
}

std::optional<bool> nativeCountCheckMet(std::int64_t count, const AbilityCondition& condition) {
  // For rules where the amount really is the number to compare with; the others call the form
  // above with a number of their own.
  return nativeCountCheckMetAmount(count, condition.check(), condition.amount);
}

std::optional<std::int64_t> nativeConditionRequiredCount(const std::optional<std::string>& value) {
  if (!value || value->empty()) return std::nullopt;
  for (const auto& piece : splitKeepingEmpty(*value)) {
    // The first "count=" piece decides: "basePower|count=2" gives 2. If its number cannot be read
    // the result is empty, and callers then fall back to 1.
    if (nativeConditionsStartsWith(piece, "count=")) return parseConditionInteger(after(piece, 6));
  }
  return std::nullopt;
}

// Counts the Characters that meet the name and power pieces of a value. Zero means that none
// matched, while an empty result means the value is not of this form, and the caller has to keep
// the two apart.
std::optional<std::int64_t> nativeCharacterCountByValue(const GameState& state, const std::string& playerId,
                                                        const ImmutableList<BoardCard>& characters,
                                                        const std::optional<std::string>& value,
                                                        const StaticAbilityGuard& guard) {
  std::vector<std::string> pieces;
  for (const auto& piece : conditionPieces(value)) {
    // Blank pieces are dropped, so a stray bar does not change what is counted.
    if (!isBlank(piece)) pieces.push_back(piece);
  }
  if (pieces.empty()) return std::nullopt;

  std::vector<std::string> names;
  std::optional<std::int64_t> minPower, exactPower, minBasePower, exactBasePower;
  bool anyReadable = false;
  const auto read = [&](std::optional<std::int64_t>& bound, std::string_view rest) {
    // An unreadable number leaves its limit unset, and a later piece of the same kind replaces the
    // earlier limit.
    bound = parseConditionInteger(rest);
    anyReadable = anyReadable || bound.has_value();
  };
  for (const auto& piece : pieces) {
    if (nativeConditionsStartsWith(piece, "name:")) {
      names.push_back(piece.substr(5));
    } else if (nativeConditionsStartsWith(piece, "power>=")) {
      read(minPower, after(piece, 7));
    } else if (nativeConditionsStartsWith(piece, "power=")) {
      read(exactPower, after(piece, 6));
    } else if (nativeConditionsStartsWith(piece, "basePower>=")) {
      read(minBasePower, after(piece, 11));
    } else if (nativeConditionsStartsWith(piece, "basePower=")) {
      read(exactBasePower, after(piece, 10));
    }
  }
  // With neither a name nor a readable number there would be nothing to filter by and each
  // Character would count, so the value is handed back as undecided.
  if (names.empty() && !anyReadable) return std::nullopt;

  const ImmutableList<std::string> nameList(names);
  std::int64_t counted = 0;
  for (const auto& character : characters) {
    // Names are alternatives, but the limits must hold together with them:
    // "name:A|name:B|power>=5000" counts a Character named A or B that also has at least 5000
    // power.
    if (!names.empty() && !cardMatchesAnyName(cardDefinition(state, character.card.publicId), nameList)) continue;
    // Current power is worked out only when the value asks for it; base power is a plain read.
    if (minPower || exactPower) {
      const std::int64_t power = ContinuousEffects::boardPower(state, playerId, character, false, 0, guard);
      if ((minPower && power < *minPower) || (exactPower && power != *exactPower)) continue;
    }
    const std::int64_t base = basePowerOf(character);
    // Limits that were not given are skipped, so a value with names only passes through here
    // unfiltered.
    if ((minBasePower && base < *minBasePower) || (exactBasePower && base != *exactBasePower)) continue;
    ++counted;
  }
  return counted;
}

std::int64_t ownCharacterTypeCount(const GamePlayer& player, const GameState& state,
                                   const std::optional<std::string>& value) {
  if (!value || value->empty()) return 0;
  // Counts different names, not cards: with "distinctNames:A", two copies of one card and one
  // other card of type A give 2.
  if (nativeConditionsStartsWith(*value, "distinctNames:")) {
    const ImmutableList<std::string> type{std::string(after(*value, 14))};
    std::set<std::string> names;
    for (const auto& character : player.characters) {
      const CardDefinition& definition = cardDefinition(state, character.card.publicId);
      if (intersectsNormalized(definition.types, type)) names.insert(definition.name);
    }
    return nativeConditionsSizeOf(names);
  }
  const auto pieces = conditionPieces(value);
  // A Character with several of the listed types still counts once.
  return std::count_if(player.characters.begin(), player.characters.end(), [&](const BoardCard& character) {
    return intersectsNormalized(cardDefinition(state, character.card.publicId).types, pieces);
  });
}

bool leaderConditionClauseMatches(const CardDefinition& definition, const std::string& clause) {
  const std::size_t colon = clause.find(':');
  // A clause needs text on both sides of its first colon; ":A", "name:" and "name" fail. Later
  // colons stay part of the text.
  if (colon == std::string::npos || colon == 0 || colon + 1 == clause.size()) return false;
  const std::string key = clause.substr(0, colon);
  const ImmutableList<std::string> text{clause.substr(colon + 1)};
  if (key == "typeIncludes") return includesNormalized(definition.types, text);
  if (key == "attribute") return intersectsNormalized(definition.attributes, text);
  if (key == "name") return cardMatchesAnyName(definition, text);
  // The two colour clauses look only at the number of colours. The text after the colon must be
  // there to pass the check above but is not read.
  if (key == "multicolored") return definition.colors.size() > 1;
  if (key == "monocolored") return definition.colors.size() == 1;
  return false;
}

std::pair<std::string, std::string> parseTypeExceptNameConditionValue(const std::optional<std::string>& value) {
  if (!value || value->empty()) return {};
  // The first bar divides the value: "A|B" gives type A and name B, and any further bars stay in
  // the name. Without a bar the name is empty, which the caller below treats as not met.
  const std::size_t bar = value->find('|');
  if (bar == std::string::npos) return {*value, ""};
  return {value->substr(0, bar), value->substr(bar + 1)};
}

bool nativeOwnOtherCharacterHasTypeExceptName(const GameState& state, const std::string& controllerId,
                                              const BoardCard* source, const AbilityCondition& condition) {
  const auto [type, name] = parseTypeExceptNameConditionValue(condition.value);
  const GamePlayer* own = findPlayer(state, controllerId);
  // Type, name and source are all needed: without a source there is no telling which Character to
  // leave out.
  if (type.empty() || name.empty() || !source || !own) return false;
  const ImmutableList<std::string> types{type};
  const ImmutableList<std::string> names{name};
  return std::any_of(own->characters.begin(), own->characters.end(), [&](const BoardCard& character) {
    // The source is left out by instance id, so a second copy of the same card still counts as
    // another Character.
    if (character.card.instanceId == source->card.instanceId) return false;
    const CardDefinition& definition = cardDefinition(state, character.card.publicId);
    // Both parts must hold for one Character: for "A|B" it has type A and is not named B.
    return intersectsNormalized(definition.types, types) && !cardMatchesAnyName(definition, names);
  });
}

bool nativeOwnBoardDoesNotHaveNameExceptSelf(const GameState& state, const std::string& controllerId,
                                             const BoardCard* source, const AbilityCondition& condition) {
  const GamePlayer* own = findPlayer(state, controllerId);
  if (!condition.value || condition.value->empty() || !source || !own) return false;
  const ImmutableList<std::string> names{*condition.value};
  // The pointers lead into the state's own cards, so nothing is copied; they are used only within
  // this call.
  std::vector<const GameCard*> cards{&own->leader.card};
  for (const auto& character : own->characters) cards.push_back(&character.card);
  // The Stage is optional and joins the list only when there is one.
  if (own->stage) cards.push_back(&own->stage->card);
  return std::all_of(cards.begin(), cards.end(), [&](const GameCard* card) {
    // The source may carry the name itself without breaking the condition; another copy of it may
    // not.
    if (card->instanceId == source->card.instanceId) return true;
    const CardDefinition& definition = cardDefinition(state, card->publicId);
    // A positive amount narrows the ban to cards of exactly that cost. With amount 5, a card with
    // the name and a cost of 3 is allowed; with amount 0 the name alone decides.
    if (condition.amount > 0 && definition.cost != condition.amount) return true;
    return !cardMatchesAnyName(definition, names);
  });
}

}  // namespace zelk::engine::detail
