/*
 * Works out what cards are worth right now: power, cost on the board and in hand, Counter,
 * keywords and whether effects are negated. No result is stored in the game state, so each query
 * starts again from printed values and stored modifiers and adds the static abilities on top. The
 * searches share one path: walk the sources, open their static abilities under the guard, drop
 * abilities with no relevant effect, test negation and conditions, then apply the effects that
 * pass. Conditions and filters can lead back into these same queries, so code inside an ability
 * callback must hand on the inner guard it receives, not the outer one.
 */
#include "engine/engine_continuous.h"

#include <algorithm>
#include <set>

#include "engine/card_lookup.h"
#include "engine/engine_card_filters.h"
#include "engine/engine_conditions.h"
#include "engine/engine_rule_tally.h"
#include "engine/engine_markers.h"

namespace zelk::engine::detail {
namespace {

// Signed on purpose: effect amounts can be negative, and multiplying them by an unsigned size
// would wrap round instead of giving a negative product.
std::int64_t continuousSizeOf(const auto& list) { return static_cast<std::int64_t>(list.size()); }

// The cheap first test of an ability. An ability without effects gives false, so its conditions
// are not evaluated.
bool hasEffect(const AbilityDefinition& ability, const auto& predicate) {
  return std::any_of(ability.effects.begin(), ability.effects.end(), predicate);
}

// Compares instance ids, because two copies of one card share a public id and a definition.
// Addresses would not do either, since sources can be objects built for the walk, as
// stageAsBoardCard does.
bool isSameCard(const BoardCard& a, const BoardCard& b) { return a.card.instanceId == b.card.instanceId; }

// The target is read from the side of referencePlayerId, the controller of the effect;
// ownerPlayerId is the side of the card being asked about. Swapping the two would turn "own"
// targets into "opponent" ones.
bool targetAllows(EffectTarget target, const std::string& referencePlayerId, const std::string& ownerPlayerId,
                  bool isLeader) {
  return effectTargetAllows(target, referencePlayerId, ownerPlayerId, isLeader) == true;
}

// Does not look at the target, so effectiveBoardCost must still leave out effects aimed at the
// hand.
bool isBoardCostModifier(const EffectDefinition& effect) {
  return effect.type == EffectType::modifierEffect && effect.modifierKind == EffectModifierKind::cost &&
         !ContinuousEffects::modifierIsNextPlayCostReduction(effect);
}

// Only effects aimed at ownHand pass, which keeps hand modifiers apart from the board modifiers
// counted in effectiveBoardCost.
bool isHandModifier(const EffectDefinition& effect, EffectModifierKind kind) {
  return effect.type == EffectType::modifierEffect && effect.modifierKind == kind &&
         effect.target == EffectTarget::ownHand;
}

// A first selection by kind only. Whether the amount and the target fit the card is decided
// afterwards in basePowerOverride.
bool isBasePowerCandidate(const EffectDefinition& effect) {
  return (effect.type == EffectType::modifierEffect && effect.modifierKind == EffectModifierKind::basePower &&
          effect.modifierOperation == EffectModifierOperation::set) ||
         effectHasMarker(effect, "setBasePower") || effectHasMarker(effect, "setBasePowerQuorvane") ||
         effectHasMarker(effect, "setSourceBasePowerToLeaderPowerWhenLowHand");
}

// The two types read their filter in opposite senses: one negates the cards that match, the other
// those that do not. staticNegatesCardEffects resolves the difference.
bool isNegation(const EffectDefinition& effect) {
  return effect.type == EffectType::negateTargetEffects || effect.type == EffectType::negateOwnNonMatchingEffects;
}

// A hand card seen as a board card, so that its own static abilities can be evaluated.
BoardCard temporaryBoardCard(const GameCard& card, const CardDefinition& definition) {
  // Fields not named here take their defaults, so conditions see a card with its printed power and
  // without any state gathered on the board.
  return BoardCard{.card = card, .basePower = definition.power};
}

// Whether the definition has a static ability at all: a hand card without one needs no
// search of the hand nor a board card made of it.
bool definitionHasStaticAbility(const CardDefinition& definition) {
  return std::any_of(definition.abilities.begin(), definition.abilities.end(),
                     [](const AbilityDefinition& ability) { return ability.window == AbilityWindow::staticAbility; });
}

// Looks for this very instance, not for another copy. It keeps a card's own hand abilities from
// counting when its cost or Counter is asked while it lies elsewhere.
bool inHand(const GamePlayer& player, const GameCard& card) {
  return std::any_of(player.hand.begin(), player.hand.end(),
                     [&](const GameCard& held) { return held.instanceId == card.instanceId; });
}

// Static effects have no pending effect behind them, so there are no earlier choices for a filter
// to look up. The map has static lifetime, so a matcher can refer to it without it ever dangling.
const OrderedMap<std::string, std::string>& noSelections() {
  static const OrderedMap<std::string, std::string> none;
  return none;
}

}  // namespace

// The common gate for a source on the board: a negated source contributes nothing, even when its
// conditions hold. Negation is tested first, so the conditions of a negated source are not
// evaluated. staticNegatesCardEffects does not use this gate.
bool staticAbilityCounts(const GameState& state, const std::string& sourcePlayerId, const BoardCard& source,
                         const AbilityDefinition& ability, const StaticAbilityGuard& guard) {
  return !cardEffectsAreNegated(state, source.card.instanceId, guard) &&
         conditionsMetForSource(state, sourcePlayerId, &source, ability.conditions, guard);
}

// Lets code written for board cards handle a Stage as well. The base power is 0, and the result is
// a copy: changing it leaves the Stage in the game state as it was.
BoardCard stageAsBoardCard(const StageCard& stage) {
  return BoardCard{.card = stage.card, .rested = stage.rested, .basePower = 0,
                   .skipNextRefreshActive = stage.skipNextRefreshActive};
}

// A placeholder for boardMatchesFilter, which wants an action although static effects are
// evaluated without one. It names no player, so a filter cannot draw a player from it.
const GameAction& emptyAction() {
  static const GameAction action{.type = GameActionType::resolvePendingEffect, .playerId = "", .activate = true};
  return action;
}

// The stored negations are plain id lookups and come first. The static search evaluates conditions
// and filters, which may ask further queries, so it runs only when both lookups find nothing.
bool cardEffectsAreNegated(const GameState& state, const std::string& instanceId, const StaticAbilityGuard& guard) {
  const auto& thisTurn = state.negatedEffectThisTurnInstanceIds;
  if (std::find(thisTurn.begin(), thisTurn.end(), instanceId) != thisTurn.end()) return true;
  for (const auto& negation : state.cardEffectNegations) {
    if (negation.targetInstanceId == instanceId) return true;
  }
  return staticNegatesCardEffects(state, instanceId, guard);
}

// Finds the player who has the card on the board and searches that player's static sources. An id
// that is on no board gives false.
bool staticNegatesCardEffects(const GameState& state, const std::string& instanceId, const StaticAbilityGuard& guard) {
  for (const auto& player : state.players) {
    const std::optional<BoardCard> card = ownedBoardCard(player, instanceId);
    // A player without the card is passed over. For the first player who has it, the return at the
    // end of the loop body settles the answer.
    if (!card) continue;
    const bool isLeader = player.leader.card.instanceId == instanceId;
    bool negated = false;
    ContinuousEffects::forEachStaticSource(player, [&](const BoardCard& source) {
      // A return inside the callback ends only this one call, not the walk, so the flag turns the
      // remaining calls into quick exits.
      if (negated) return;
      forEachStaticAbility(
          cardDefinition(state, source.card.publicId), source.card.instanceId, guard,
          [&](const AbilityDefinition& ability, const StaticAbilityGuard& inner) {
            const auto reaches = [&](const EffectDefinition& effect) {
              return isNegation(effect) && targetAllows(effect.target, player.playerId, card->card.ownerPlayerId, isLeader);
            };
            if (negated || !hasEffect(ability, reaches)) return;
            // The source's own negation is not asked: a negating effect works even while
            // its source is itself negated.
            if (!conditionsMetForSource(state, player.playerId, &source, ability.conditions, inner)) return;
            for (const auto& effect : ability.effects) {
              if (!reaches(effect)) continue;
              const bool matches = boardMatchesFilter(state, *card, effect.filter, emptyAction(), player.playerId,
                                                      source.card.instanceId, inner);
              // One comparison serves both negation types. For a card that fails the filter,
              // negateTargetEffects gives true == false, so it is not negated, while
              // negateOwnNonMatchingEffects gives false == false, so it is. For a card that
              // passes, the results are the other way round.
              if ((effect.type == EffectType::negateTargetEffects) == matches) {
                // Reached only for the effect that decides the answer, so one query makes this
                // call at most once, however many negations apply.
                noteEffectCarriedOut(effect.type);
                negated = true;
                return;
              }
            }
          });
    });
    return negated;
  }
  return false;
}

// Adds up base power, DON!!, stored modifiers, static modifiers and extraPower. For example, base
// 5000 with two DON!! on the owner's turn, +1000 this turn and a static -2000 gives 2000 + 5000 +
// 1000 - 2000 = 6000. The sum is not held at 0, so callers must be ready for a negative power.
std::int64_t ContinuousEffects::boardPower(const GameState& state, const std::string& ownerPlayerId,
                                           const BoardCard& card, bool isLeader, std::int64_t extraPower,
                                           const StaticAbilityGuard& guard) {
  // Given DON!! counts only while the card's owner is the active player; on the other player's
  // turn the same cards add 0.
  const std::int64_t donBonus = state.activePlayerId == ownerPlayerId ? 1000 * continuousSizeOf(card.attachedDonIds) : 0;
  std::int64_t basePower = card.basePower;
  // An override stored for the turn takes the place of any static one, and basePowerOverride is
  // then not asked at all. Either kind replaces only the base: DON!! and modifiers are still added
  // to it.
  if (card.basePowerOverrideThisTurn) {
    basePower = *card.basePowerOverrideThisTurn;
  } else if (auto override = basePowerOverride(state, ownerPlayerId, card, isLeader, guard)) {
    basePower = *override;
  }
  std::int64_t power = donBonus + basePower + card.powerModifierThisTurn + card.powerModifierUntilNextTurn;
  for (const auto& modifier : card.powerModifiersUntilTurnEnd) power += modifier.amount;
  return power + permanentPower(state, ownerPlayerId, card, isLeader, guard) + extraPower;
}

// Sums the static power changes from the sources of all players, since an opponent's card can
// reach this one too. Equal effects stack, and being a plain sum the total does not depend on the
// order of the sources.
std::int64_t ContinuousEffects::permanentPower(const GameState& state, const std::string& ownerPlayerId,
                                               const BoardCard& card, bool isLeader, const StaticAbilityGuard& guard) {
  const auto isPowerEffect = [](const EffectDefinition& effect) {
    // The source markers have the type noOp, so a test for modifiers alone would miss them.
    return isPowerModifier(effect) || isContinuousSourcePowerMarker(effect);
  };
  std::int64_t total = 0;
  for (const auto& player : state.players) {
    forEachStaticSource(player, [&](const BoardCard& source) {
      forEachStaticAbility(
          cardDefinition(state, source.card.publicId), source.card.instanceId, guard,
          [&](const AbilityDefinition& ability, const StaticAbilityGuard& inner) {
            const bool fromCardItself = isSameCard(source, card);
            const auto reaches = [&](const EffectDefinition& effect) {
              if (!isPowerEffect(effect)) return false;
              // An effect aimed at its source reaches only the card that carries it. A source
              // marker is held to the same rule whatever its target says, and must still pass
              // targetAllows below.
              if ((effect.target == EffectTarget::source || isContinuousSourcePowerMarker(effect)) && !fromCardItself) {
                return false;
              }
              return targetAllows(effect.target, player.playerId, ownerPlayerId, isLeader);
            };
            // The reach test is free of further queries, so it goes before the conditions:
            // abilities that cannot touch the card are never evaluated, which keeps the
            // guarded search small when card data makes static abilities depend on each other.
            if (!hasEffect(ability, reaches)) return;
            if (!staticAbilityCounts(state, player.playerId, source, ability, inner)) return;
            for (const auto& effect : ability.effects) {
              if (!reaches(effect)) continue;
              if (!boardMatchesFilter(state, card, effect.filter, emptyAction(), std::nullopt,
                                      source.card.instanceId, inner)) {
                continue;
              }
              // Scaled amounts are counted from the controller of the source, not the owner of the
              // affected card: an opponent's effect per hand card counts the opponent's hand.
              total += continuousPowerAmount(state, player.playerId, effect);
            }
          });
    });
  }
  return total;
}

// The first effect that fits, in the order of the walk, gives the new base; further ones are
// neither added nor compared. Only the owner's own sources are searched. An empty result means
// that the card keeps its stored base power.
std::optional<std::int64_t> ContinuousEffects::basePowerOverride(const GameState& state,
                                                                 const std::string& ownerPlayerId,
                                                                 const BoardCard& card, bool isLeader,
                                                                 const StaticAbilityGuard& guard) {
  const GamePlayer* owner = findPlayer(state, ownerPlayerId);
  if (!owner) return std::nullopt;
  std::optional<std::int64_t> result;
  forEachStaticSource(*owner, [&](const BoardCard& source) {
    if (result) return;
    forEachStaticAbility(
        cardDefinition(state, source.card.publicId), source.card.instanceId, guard,
        [&](const AbilityDefinition& ability, const StaticAbilityGuard& inner) {
          const bool fromCardItself = isSameCard(source, card);
          const auto reaches = [&](const EffectDefinition& effect) {
            if (!isBasePowerCandidate(effect)) return false;
            // Tested before the amount, because this marker takes its value from the Leader and
            // its own amount is not used.
            if (effect.selectionKey == "setSourceBasePowerToLeaderPowerWhenLowHand") return fromCardItself;
            // Set effects need a positive amount, so an effect with amount 0 is ignored rather
            // than making the base power 0.
            if (effect.amount <= 0 || (effect.target == EffectTarget::source && !fromCardItself)) return false;
            return targetAllows(effect.target, ownerPlayerId, ownerPlayerId, isLeader);
          };
          // Once a value is found, the remaining abilities are skipped here and the remaining
          // sources at the top of the outer callback, so a later source cannot overwrite it.
          if (result || !hasEffect(ability, reaches)) return;
          if (!staticAbilityCounts(state, ownerPlayerId, source, ability, inner)) return;
          for (const auto& effect : ability.effects) {
            if (!reaches(effect)) continue;
            // This branch takes the Leader's stored base power without DON!! or modifiers and does
            // not consult the effect's filter; reaches has already limited it to the card itself.
            if (effect.selectionKey == "setSourceBasePowerToLeaderPowerWhenLowHand") {
              // The hand-size test is among the ability's conditions.
              result = owner->leader.basePower;
              return;
            }
            if (!boardMatchesFilter(state, card, effect.filter, emptyAction(), std::nullopt, source.card.instanceId,
                                    inner)) {
              continue;
            }
            result = effect.amount;
            return;
          }
        });
  });
  return result;
}

// Turns an effect into a number, for board costs as well as for power. Effects without a scaling
// key give their plain amount even when the player is unknown; scaled ones give 0 then, as there
// is nothing to count.
std::int64_t ContinuousEffects::continuousPowerAmount(const GameState& state, const std::string& sourcePlayerId,
                                                      const EffectDefinition& effect) {
  const std::int64_t amount = effect.amount;
  const std::string& key = effect.selectionKey;
  // This list and the branches below must be kept in step. The last return handles
  // perFiveOwnTrashCards without naming it, so a key added here without a branch of its own would
  // be counted per five trash cards.
  const bool scaled = key == "perOwnHandCard" || key == "sourcePowerPerThreeRestedDon" ||
                      key == "perTwoEventsInTrash" || key == "sourcePowerPerTwoEventsInTrash" ||
                      key == "perOwnCharacterDistinctName" || key == "perFiveOwnTrashCards";
  if (!scaled) return amount;
  const GamePlayer* player = findPlayer(state, sourcePlayerId);
  if (!player) return 0;
  if (key == "perOwnHandCard") return amount * continuousSizeOf(player->hand);
  if (key == "sourcePowerPerThreeRestedDon") {
    const auto rested = std::count_if(player->costArea.begin(), player->costArea.end(),
                                      [](const DonCard& don) { return don.rested; });
    // Whole groups only: 7 rested DON!! give 7 / 3 = 2, so an amount of 1000 becomes 2000. With 2
    // rested the result is 0.
    return amount * (rested / 3);
  }
  if (key == "perTwoEventsInTrash" || key == "sourcePowerPerTwoEventsInTrash") {
    const auto events = std::count_if(player->trash.begin(), player->trash.end(), [&](const GameCard& card) {
      return cardDefinition(state, card.publicId).type == CardType::event;
    });
    // Pairs are rounded down: 5 events in the trash make 2 pairs, and a single event gives
    // nothing.
    return amount * (events / 2);
  }
  if (key == "perOwnCharacterDistinctName") {
    // The set drops repeated names: Characters named A, A and B count as 2.
    std::set<std::string> names;
    for (const auto& character : player->characters) names.insert(cardDefinition(state, character.card.publicId).name);
    return amount * continuousSizeOf(names);
  }
  // Rounded down as well: 14 cards in the trash count twice, 4 cards not at all.
  return amount * (continuousSizeOf(player->trash) / 5);
}

bool ContinuousEffects::isPowerModifier(const EffectDefinition& effect) {
  return effect.type == EffectType::modifierEffect && effect.modifierKind == EffectModifierKind::power;
}

// The keys must match those in continuousPowerAmount, which computes the value; here they only
// decide that the noOp effect counts as power. The same key on a power modifier is accepted by
// isPowerModifier instead.
bool ContinuousEffects::isContinuousSourcePowerMarker(const EffectDefinition& effect) {
  return effect.type == EffectType::noOp && (effect.selectionKey == "sourcePowerPerThreeRestedDon" ||
                                             effect.selectionKey == "sourcePowerPerTwoEventsInTrash");
}

// Starts from the printed cost and the stored modifiers, then adds static changes from both sides
// of the board. The floor of 0 is applied once at the end: printed 4, -5 this turn and a static +2
// give 1, whereas flooring after each step would give 2.
std::int64_t ContinuousEffects::effectiveBoardCost(const GameState& state, const BoardCard& card,
                                                   const StaticAbilityGuard& guard) {
  const CardDefinition& definition = cardDefinition(state, card.card.publicId);
  std::int64_t cost = definition.cost + card.costModifierThisTurn;
  for (const auto& modifier : card.costModifiersUntilTurnEnd) cost += modifier.amount;
  // Filters see the cost before static changes: later additions do not feed back.
  const CardFilterSubject subject{.card = card.card, .definition = definition, .boardCard = &card, .currentCost = cost};
  // Modifiers aimed at the hand belong to effectiveCardCost and would otherwise change the cost of
  // cards already on the board.
  const auto countsHere = [&](const EffectDefinition& effect) {
    return isBoardCostModifier(effect) && effect.target != EffectTarget::ownHand;
  };
  for (const auto& player : state.players) {
    forEachLeaderAndCharacter(player, [&](const BoardCard& source) {
      forEachStaticAbility(
          cardDefinition(state, source.card.publicId), source.card.instanceId, guard,
          [&](const AbilityDefinition& ability, const StaticAbilityGuard& inner) {
            const auto reaches = [&](const EffectDefinition& effect) {
              // The last argument presents the card as something other than a Leader, whichever
              // card is asked about.
              return countsHere(effect) && (effect.target != EffectTarget::source || isSameCard(source, card)) &&
                     targetAllows(effect.target, player.playerId, card.card.ownerPlayerId, false);
            };
            if (!hasEffect(ability, reaches)) return;
            if (!staticAbilityCounts(state, player.playerId, source, ability, inner)) return;
            // Made inside the callback so that it carries the inner guard: queries started by a
            // filter then run under the guard of the ability being evaluated.
            const CardFilterMatcher matcher{.state = state, .selectedTargets = noSelections(), .guard = inner};
            for (const auto& effect : ability.effects) {
              if (!reaches(effect)) continue;
              // The amount is added, so a reduction on the board is written as a negative number.
              // Hand reductions follow the opposite convention: they are positive and are
              // subtracted in effectiveCardCost.
              if (matcher.matches(subject, effect.filter)) cost += continuousPowerAmount(state, player.playerId, effect);
            }
          });
    });
  }
  return std::max<std::int64_t>(cost, 0);
}

// The cost of playing a card: printed cost less the reductions from the player's board, from the
// card itself while in hand, and from those stored in the state. An unknown player gets the
// printed cost.
std::int64_t ContinuousEffects::effectiveCardCost(const GameState& state, const std::string& playerId,
                                                  const GameCard& card, const StaticAbilityGuard& guard) {
  const CardDefinition& definition = cardDefinition(state, card.publicId);
  std::int64_t cost = definition.cost;
  // The steps below can only lower the cost, so a card that costs nothing needs no search.
  if (cost < 1) return std::max<std::int64_t>(cost, 0);
  const GamePlayer* player = findPlayer(state, playerId);
  if (!player) return cost;

  const CardFilterSubject subject{.card = card, .definition = definition};
  const CardFilterMatcher matcher{.state = state, .selectedTargets = noSelections(), .guard = guard};
  // Amounts below 1 are left out because the amount is subtracted: a negative one would raise the
  // cost. Next-play reductions are not continuous and are kept out here too.
  const auto reducesHandCost = [&](const EffectDefinition& effect) {
    return isHandModifier(effect, EffectModifierKind::cost) && !modifierIsNextPlayCostReduction(effect) &&
           effect.amount >= 1;
  };

  forEachStaticSource(*player, [&](const BoardCard& source) {
    const CardDefinition& sourceDefinition = cardDefinition(state, source.card.publicId);
    forEachStaticAbility(sourceDefinition, source.card.instanceId, guard,
                         [&](const AbilityDefinition& ability, const StaticAbilityGuard& inner) {
                           if (!hasEffect(ability, reducesHandCost)) return;
                           if (!staticAbilityCounts(state, playerId, source, ability, inner)) return;
                           for (const auto& effect : ability.effects) {
                             // A card's reduction of its own cost works from the hand only.
                             if (!reducesHandCost(effect) || isSelfHandCostReduction(sourceDefinition, effect)) {
                               continue;
                             }
                             if (matcher.matches(subject, effect.filter)) cost -= effect.amount;
                           }
                         });
  });

  // The second source is the card itself. The walk above covers only the player's board, so
  // abilities that work from the hand need this separate pass.
  if (definitionHasStaticAbility(definition) && inHand(*player, card)) {
    const BoardCard temporary = temporaryBoardCard(card, definition);
    forEachStaticAbility(definition, card.instanceId, guard,
                         [&](const AbilityDefinition& ability, const StaticAbilityGuard& inner) {
                           if (!hasEffect(ability, reducesHandCost)) return;
                           // conditionsMet needs a board card as its source, hence the temporary
                           // one. It also tests negation, so staticAbilityCounts is not needed
                           // here.
                           if (!conditionsMet(state, playerId, temporary, ability, inner)) return;
                           for (const auto& effect : ability.effects) {
                             if (reducesHandCost(effect) && matcher.matches(subject, effect.filter)) {
                               cost -= effect.amount;
                             }
                           }
                         });
  }

  // Stored reductions add up, and reading them does not use them up: the cost can be asked any
  // number of times with the same answer.
  for (const auto& reduction : state.temporaryCostReductions) {
    if (reduction.ownerPlayerId == playerId && reduction.amount >= 1 && matcher.matches(subject, reduction.filter)) {
      cost -= reduction.amount;
    }
  }
  // Only the final sum is limited: a cost of 3 with two reductions of 2 reaches -1 and is returned
  // as 0.
  return std::max<std::int64_t>(cost, 0);
}

// These modifiers share the type and kind of lasting cost changes and differ only by the key. Both
// cost queries use this test to keep them out of their totals.
bool ContinuousEffects::modifierIsNextPlayCostReduction(const EffectDefinition& effect) {
  return effect.type == EffectType::modifierEffect && effect.modifierKind == EffectModifierKind::cost &&
         effect.selectionKey == "nextPlayCostReduction";
}

// Recognises a card that makes only itself cheaper: its filter holds a single name, that of the
// source, and no other limit. For a source named A, a filter with just the name A gives true;
// adding a maximum cost gives false, and the effect is then treated as a general reduction. A
// field newly added to EffectFilter must be tested here too, or a filter using it would still pass
// as a self reduction.
bool ContinuousEffects::isSelfHandCostReduction(const CardDefinition& sourceDefinition,
                                                const EffectDefinition& effect) {
  const EffectFilter& f = effect.filter;
  if (f.names.size() != 1 || !cardMatchesAnyName(sourceDefinition, f.names)) return false;
  const bool listsEmpty = f.cardTypes.empty() && f.colors.empty() && f.types.empty() && f.typeIncludes.empty() &&
                          f.attributes.empty() && f.excludedAttributes.empty() && f.keywords.empty() &&
                          f.excludedNames.empty() && f.excludedSelectionKeys.empty() &&
                          f.maxCostByCardType.empty() && f.anyOf.empty();
  const bool boundsAbsent = !f.minCost && !f.maxCost && !f.minBaseCost && !f.maxBaseCost && !f.minPower &&
                            !f.maxPower && !f.maxTotalPower && !f.minBasePower && !f.maxBasePower &&
                            !f.differentColorThanSelectionKey && !f.sameNameAsSelectionKey;
  const bool flagsOff = !f.maxCostByTotalLife && !f.maxCostByOwnLife && !f.maxCostByOpponentLife &&
                        !f.maxCostByOwnDon && !f.maxCostByOpponentDon && !f.restedOnly && !f.activeOnly &&
                        !f.noBaseEffect && !f.noWhenAttackingEffect && !f.hasTrigger &&
                        !f.costAppliesToCharactersOnly && !f.excludeSource;
  return listsEmpty && boundsAbsent && flagsOff;
}

// Begins with the printed Counter, applies the player's board sources and then the card's own
// abilities from the hand. An unknown player gets the printed value, and the result has no lower
// limit.
std::int64_t ContinuousEffects::counter(const GameState& state, const std::string& playerId, const GameCard& card,
                                        const StaticAbilityGuard& guard) {
  const CardDefinition& definition = cardDefinition(state, card.publicId);
  const std::int64_t printed = definition.counter;
  std::int64_t value = printed;
  const GamePlayer* player = findPlayer(state, playerId);
  if (!player) return value;

  const CardFilterSubject subject{.card = card, .definition = definition};
  const CardFilterMatcher matcher{.state = state, .selectedTargets = noSelections(), .guard = guard};
  const auto isCounterEffect = [](const EffectDefinition& effect) {
    return isHandModifier(effect, EffectModifierKind::counter);
  };
  const auto apply = [&](const EffectDefinition& effect) {
    if (!matcher.matches(subject, effect.filter)) return;
    // Because a set replaces the running value, order matters. From a printed 1000, set 2000
    // followed by +1000 gives 3000; +1000 followed by set 2000 gives 2000.
    value = effect.modifierOperation == EffectModifierOperation::set ? effect.amount : value + effect.amount;
  };

  // Only the player's own sources change the Counter of its cards.
  forEachStaticSource(*player, [&](const BoardCard& source) {
    forEachStaticAbility(cardDefinition(state, source.card.publicId), source.card.instanceId, guard,
                         [&](const AbilityDefinition& ability, const StaticAbilityGuard& inner) {
                           if (!hasEffect(ability, isCounterEffect)) return;
                           if (!staticAbilityCounts(state, playerId, source, ability, inner)) return;
                           for (const auto& effect : ability.effects) {
                             if (!isCounterEffect(effect)) continue;
                             // Looks at the printed value, not the running one, so a bonus applied
                             // earlier does not shut out a card printed with 0.
                             if (effect.selectionKey == "printedCounterZero" && printed != 0) continue;
                             apply(effect);
                           }
                         });
  });

  // Runs after the board sources, so a set effect of the card itself replaces what they have
  // added.
  if (definitionHasStaticAbility(definition) && inHand(*player, card)) {
    const BoardCard temporary = temporaryBoardCard(card, definition);
    forEachStaticAbility(definition, card.instanceId, guard,
                         [&](const AbilityDefinition& ability, const StaticAbilityGuard& inner) {
                           if (!hasEffect(ability, isCounterEffect)) return;
                           if (!conditionsMet(state, playerId, temporary, ability, inner)) return;
                           for (const auto& effect : ability.effects) {
                             if (isCounterEffect(effect)) apply(effect);
                           }
                         });
  }
  return value;
}

// Goes from cheap to costly: printed and stored keywords, then grants the card makes to itself,
// then grants from the owner's Leader and Characters. The first hit ends the search.
bool ContinuousEffects::hasKeyword(const GameState& state, const BoardCard& card, CardKeyword keyword,
                                   const StaticAbilityGuard& guard) {
  const CardDefinition& definition = cardDefinition(state, card.card.publicId);
  const auto listed = [&](const ImmutableList<CardKeyword>& keywords) {
    return std::find(keywords.begin(), keywords.end(), keyword) != keywords.end();
  };
  if (definition.hasKeyword(keyword) || listed(card.temporaryKeywords) || listed(card.temporaryKeywordsThisBattle)) {
    return true;
  }
  for (const auto& modifier : card.keywordModifiersUntilTurnEnd) {
    if (modifier.keyword == keyword) return true;
  }
  const auto grants = [&](const EffectDefinition& effect) { return isKeywordModifier(effect, keyword); };
  const std::string& owner = card.card.ownerPlayerId;
  // Needs only the card and its definition, so a self-granted keyword is found even if the owner
  // is unknown or the walk below does not visit the card. The effect's filter is not consulted on
  // this path.
  if (ownStaticRule(
          state, card,
          [&](const EffectDefinition& effect) { return grants(effect) && effect.target == EffectTarget::source; },
          guard)) {
    return true;
  }

  const GamePlayer* ownerPlayer = findPlayer(state, owner);
  // Grants from other cards are looked up on the owner's board; without an owner there is none to
  // search.
  if (!ownerPlayer) return false;
  const bool isLeader = ownerPlayer->leader.card.instanceId == card.card.instanceId;
  bool granted = false;
  forEachLeaderAndCharacter(*ownerPlayer, [&](const BoardCard& source) {
    if (granted) return;
    forEachStaticAbility(
        cardDefinition(state, source.card.publicId), source.card.instanceId, guard,
        [&](const AbilityDefinition& ability, const StaticAbilityGuard& inner) {
          const auto reaches = [&](const EffectDefinition& effect) {
            // Both player arguments are the owner, since only the owner's sources are walked. An
            // effect aimed at its source must not spread to the other cards.
            return grants(effect) && (effect.target != EffectTarget::source || isSameCard(source, card)) &&
                   targetAllows(effect.target, owner, owner, isLeader);
          };
          if (granted || !hasEffect(ability, reaches)) return;
          if (!staticAbilityCounts(state, owner, source, ability, inner)) return;
          for (const auto& effect : ability.effects) {
            if (!reaches(effect)) continue;
            if (boardMatchesFilter(state, card, effect.filter, emptyAction(), std::nullopt, source.card.instanceId,
                                   inner)) {
              granted = true;
              return;
            }
          }
        });
  });
  return granted;
}

bool ContinuousEffects::isKeywordModifier(const EffectDefinition& effect, CardKeyword keyword) {
  return effect.type == EffectType::modifierEffect && effect.modifierKind == EffectModifierKind::keyword &&
         effect.keyword == keyword;
}

// The list holds copies, so it stays valid after the walk, and later changes to the player's board
// do not show in it.
std::vector<BoardCard> ContinuousEffects::staticSources(const GamePlayer& player) {
  std::vector<BoardCard> sources;
  forEachStaticSource(player, [&](const BoardCard& source) { sources.push_back(source); });
  return sources;
}

// Whether the card has a static ability of its own with an accepted effect and with its conditions
// met. The caller's accept must check all that matters about the effect, because neither target
// nor filter is tested here.
bool ContinuousEffects::ownStaticRule(const GameState& state, const BoardCard& card,
                                      const std::function<bool(const EffectDefinition&)>& accept,
                                      const StaticAbilityGuard& guard) {
  bool found = false;
  forEachStaticAbility(cardDefinition(state, card.card.publicId), card.card.instanceId, guard,
                       [&](const AbilityDefinition& ability, const StaticAbilityGuard& inner) {
                         // Leaving early once found is true also protects the result: the
                         // assignment below would otherwise let a later ability with unmet
                         // conditions reset it to false.
                         if (found || !hasEffect(ability, accept)) return;
                         found = conditionsMet(state, card.card.ownerPlayerId, card, ability, inner);
                       });
  return found;
}

}  // namespace zelk::engine::detail
