/*
 * Answers the questions that come up while a pending ability resolves: which effects of the
 * current step apply, whether a player still has to choose something, which modes can be offered
 * and which board cards an effect could change. A step is first narrowed to its active effects by
 * conditions, and each effect is then tested for an open choice. The answers given so far live in
 * the pending effect's storedSelectedTargets map, and many tests depend on whether a key is
 * missing, empty or filled. Game state and pending effect are only read; a possible answer is
 * tried out on a copy with that answer stored.
 */
#include "engine/engine_effects.h"

#include <algorithm>

#include "engine/engine_internal.h"

namespace zelk::engine::detail {
namespace {

// Ability conditions whose value starts with one of these two prefixes are left out when the
// ability is tested again at resolution.
constexpr std::string_view donGivenPrefix = "donGivenAtLeast=";
constexpr std::string_view donReturnedPrefix = "donReturnedAtLeast=";

// substr clamps the length to the text, so a text shorter than the prefix compares unequal instead
// of throwing.
bool effectsStartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Stricter than contains: a key stored with an empty value counts as absent here. Code that calls
// contains directly treats the same empty value as an answer already given, so the two are not
// interchangeable.
bool storedPresent(const PendingEffect& pending, const std::string& key) {
  const std::string* value = pending.storedSelectedTargets.find(key);
  return value && !value->empty();
}

// The returned pointer refers to the card inside the caller's holder, so holder must outlive every
// use of it. The result is null when the owner is not found or ownedBoardCard yields no card for
// the source.
const BoardCard* ownerSourceBoardCard(const GameState& state, const PendingEffect& pending,
                                      std::optional<BoardCard>& holder) {
  const GamePlayer* owner = findPlayer(state, pending.ownerPlayerId);
  if (!owner) return nullptr;
  holder = ownedBoardCard(*owner, pending.sourceCard.instanceId);
  return holder ? &*holder : nullptr;
}

bool conditionsHoldForOwner(const GameState& state, const PendingEffect& pending,
                            const ImmutableList<AbilityCondition>& conditions) {
  std::optional<BoardCard> holder;
  const BoardCard* source = ownerSourceBoardCard(state, pending, holder);
  // The source may be null at this point. The conditions are still evaluated, because some of them
  // may not depend on a source card.
  return conditionsMetForSource(state, pending.ownerPlayerId, source, conditions);
}

// A player that cannot be found counts as having no cards, so callers that compare the size with
// zero ask for no choice.
std::size_t handSize(const GameState& state, const std::string& playerId) {
  const GamePlayer* player = findPlayer(state, playerId);
  return player ? player->hand.size() : 0;
}

// A missing player counts as an empty deck, which makes the callers skip the deck choice.
bool deckEmpty(const GameState& state, const std::string& playerId) {
  const GamePlayer* player = findPlayer(state, playerId);
  return !player || player->deck.empty();
}

// Runs a choice builder for this single effect only to learn whether it yields a choice. With
// needsTargets false, a choice without targets still counts as one; with true, at least one target
// must exist.
bool builds(ZoneChoiceBuilder builder, const GameState& state, const PendingEffect& pending,
            const EffectDefinition& effect, bool needsTargets = false) {
  const auto choice = builder(state, pending, {effect});
  return choice && (!needsTargets || !choice->targets.empty());
}

// Excludes effects that play the pending source itself, since effectNeedsNewPlayerChoice settles
// those in a branch of their own.
bool isPlayToFieldOrMain(const EffectDefinition& effect) {
  return (playFromZonePlaysToField(effect) && !playFromZonePlaysPendingSource(effect)) ||
         playFromZoneActivatesMain(effect);
}

// Used once the cards are chosen: a single stored id that needs a replacement choice is enough to
// stop for the player again. Without a stored answer the result is false, so callers must handle
// the unanswered case themselves.
bool anyStoredIdNeedsReplacement(const GameState& state, const PendingEffect& pending,
                                 const EffectDefinition& effect) {
  const std::string* stored = pending.storedSelectedTargets.find(effect.selectionKey);
  if (!stored) return false;
  for (const auto& id : storedSelectionIds(*stored)) {
    if (playSelectionNeedsReplacementChoice(state, pending, effect, id)) return true;
  }
  return false;
}

}  // namespace

// Lets checks that expect an action run before a player has sent one. The filter checks on hands
// pass an empty player id and no targets, while the Leader check names the Leader as if it had
// been picked.
GameAction probeAction(const std::string& playerId, OrderedMap<std::string, std::string> selectedTargets) {
  return GameAction{.type = GameActionType::resolvePendingEffect, .playerId = playerId,
                    .selectedTargets = std::move(selectedTargets)};
}

// --- The effects of the current step ----------------------------------------------------

std::vector<EffectDefinition> effectsForPendingStep(const PendingEffect& pending) {
  // Keeps the order of the definition and tests no conditions; activeEffectsForPendingStep is the
  // variant that does.
  const auto& all = pending.ability.effects;
  std::vector<EffectDefinition> effects;
  // Counting first gives the exact capacity, so the vector does not have to reallocate while the
  // effects are added.
  effects.reserve(static_cast<std::size_t>(std::count_if(all.begin(), all.end(), [&](const EffectDefinition& effect) {
    return effect.resolutionStep == pending.resolutionStep;
  })));
  for (const auto& effect : all) {
    if (effect.resolutionStep == pending.resolutionStep) effects.push_back(effect);
  }
  return effects;
}

std::vector<EffectDefinition> activeEffectsForPendingStep(const GameState& state, const PendingEffect& pending) {
  // The ability's own conditions are tested once for the whole step. If they fail, no effect of
  // the step is active.
  if (!pendingAbilityResolutionConditionsMet(state, pending)) return {};
  // Each effect is a large record: only the ones kept are copied, and each once.
  std::vector<const EffectDefinition*> kept;
  for (const auto& effect : pending.ability.effects) {
    if (effect.resolutionStep != pending.resolutionStep) continue;
    if (effectConditionsMetOrProgressing(state, pending, effect) && !effectSuppressedByGameState(state, pending, effect)) {
      // These pointers refer to elements of pending.ability.effects, which stays unchanged until
      // the copies are made below.
      kept.push_back(&effect);
    }
  }
  std::vector<EffectDefinition> active;
  active.reserve(kept.size());
  for (const EffectDefinition* effect : kept) active.push_back(*effect);
  return active;
}

bool effectSuppressedByGameState(const GameState& state, const PendingEffect& pending,
                                 const EffectDefinition& effect) {
  // All three parts must hold: the effect sets DON active, its source is a Character, and the
  // owner is on the lock list. A source without a known type is not a Character, so its effect is
  // not suppressed.
  return effect.type == EffectType::donEffect && effect.donAction == EffectDonAction::setActive &&
         pendingSourceCardType(state, pending) == CardType::character &&
         containsId(state.donActiveByCharacterEffectLockedPlayerIds, pending.ownerPlayerId);
}

bool effectConditionsMet(const GameState& state, const PendingEffect& pending, const EffectDefinition& effect) {
  return effectConditionsMetWithPendingAbilityCheck(state, pending, effect, true);
}

bool effectConditionsMetOrProgressing(const GameState& state, const PendingEffect& pending,
                                      const EffectDefinition& effect) {
  // A progressive move that has already stored a card counts as active without another test of its
  // conditions. Otherwise a move under way could be dropped halfway, if the cards it has moved
  // made a condition false.
  if (progressiveUpToZoneCardMoveEffect(effect)) {
    if (!storedMultiCardMoveSelectionIds(pending, effect).empty()) return true;
  }
  // Passing false leaves out the ability conditions, so a caller that needs them must test them
  // itself, as activeEffectsForPendingStep does before its loop.
  return effectConditionsMetWithPendingAbilityCheck(state, pending, effect, false);
}

// Tests in order the ability conditions if asked for, the required earlier answers, and then the
// effect's own conditions. ignoreMissingRequiredSelectionKeys tolerates only absent answers; an
// answer that is present but has the wrong card type still fails. That makes it possible to judge
// an effect before the steps it depends on have been answered.
bool effectConditionsMetWithPendingAbilityCheck(const GameState& state, const PendingEffect& pending,
                                                const EffectDefinition& effect, bool checkAbility,
                                                bool ignoreMissingRequiredSelectionKeys) {
  if (checkAbility && !pendingAbilityResolutionConditionsMet(state, pending)) return false;
  for (const auto& key : effect.requiredSelectionKeys) {
    const std::string* stored = pending.storedSelectedTargets.find(key);
    // An empty stored value means that nothing was selected, so it is treated like a missing key
    // and does not meet the requirement.
    if (stored && !stored->empty()) {
      if (!effect.requiredSelectionCardTypes.empty() &&
          !storedSelectionMatchesCardTypes(state, *stored, effect.requiredSelectionCardTypes)) {
        return false;
      }
    } else if (!ignoreMissingRequiredSelectionKeys) {
      return false;
    }
  }
  // Conditions about earlier answers are decided from the pending effect right here. The rest are
  // collected and tested together, because they need the game state and the source card, which
  // then has to be looked up only once.
  std::vector<AbilityCondition> collected;
  for (const auto& condition : effect.conditions) {
    if (isSelectedChoiceCondition(condition)) {
      if (!selectedChoiceConditionMet(pending, condition)) return false;
    } else if (isSelectedBoardTargetPowerCondition(condition)) {
      if (!selectedBoardTargetPowerConditionMet(state, pending, condition)) return false;
    } else {
      collected.push_back(condition);
    }
  }
  return conditionsHoldForOwner(state, pending, ImmutableList<AbilityCondition>(std::move(collected)));
}

bool pendingAbilityResolutionConditionsMet(const GameState& state, const PendingEffect& pending) {
  const AbilityDefinition& ability = pending.ability;
  // Static and trigger abilities pass without any test of their conditions at this point.
  if (ability.window == AbilityWindow::staticAbility || ability.window == AbilityWindow::trigger) return true;
  std::vector<AbilityCondition> remaining;
  for (const auto& condition : ability.conditions) {
    // A condition without a value becomes an empty string, which matches neither prefix and is
    // therefore kept unless it is an activation condition.
    const std::string value = condition.value.value_or("");
    // Skipped conditions are not tested again at resolution. The act of activating can change what
    // they look at, so a second test could cancel an ability that was properly activated.
    if (isActivationCondition(condition) || effectsStartsWith(value, donGivenPrefix) || effectsStartsWith(value, donReturnedPrefix)) {
      continue;
    }
    remaining.push_back(condition);
  }
  // With nothing left to test, the ability passes without a lookup of its source card.
  if (remaining.empty()) return true;
  return conditionsHoldForOwner(state, pending, ImmutableList<AbilityCondition>(std::move(remaining)));
}

// --- Does the step need a new player choice? --------------------------------------------

bool effectNeedsNewPlayerChoice(const GameState& state, const PendingEffect& pending, const EffectDefinition& effect) {
  // True means that resolution has to wait for a player. The first matching branch returns, so the
  // order matters: special effect types come first, then moves between zones, then looked-at deck
  // cards, and the plain board choice comes last. Moving a branch can hand an effect to a more
  // general rule.
  const std::string& owner = pending.ownerPlayerId;
  const std::string& key = effect.selectionKey;
  const auto& stored = pending.storedSelectedTargets;
  // An effect on all targets leaves nothing to pick, and an effect that reuses an earlier
  // selection already has its answer.
  if (effect.selectionMode == EffectSelectionMode::all) return false;
  if (ContinuousEffects::modifierIsNextPlayCostReduction(effect)) return false;
  if (effect.reusePreviousSelection) return false;
  if (playFromZonePlaysPendingSource(effect)) {
    // An optional play of the source first asks whether to play it at all. Once an answer is
    // stored, or when the play is not optional, only a replacement choice can still be open.
    if (effect.selectionMode == EffectSelectionMode::upTo && !stored.contains(key)) {
      return builds(simplePendingSourcePlayChoice, state, pending, effect);
    }
    return pendingSourcePlayNeedsReplacementChoice(state, pending);
  }
  if (effect.type == EffectType::playOrAddLifeFromZone) {
    const std::string* destination = stored.find("__playOrLifeDestination");
    // Two answers are needed here, the card and its destination. While either is missing or empty,
    // the choice is built again. After that only the destination "play" can lead to a replacement
    // choice, since a card going to Life is not put on the field.
    if (storedPresent(pending, key) && destination && !destination->empty()) {
      return *destination == "play" && anyStoredIdNeedsReplacement(state, pending, effect);
    }
    return builds(simplePlayOrAddLifeFromZoneChoice, state, pending, effect);
  }
  if (effect.type == EffectType::revealHandThenPlayOneAndRestOtherIfCheap) {
    const auto selections = revealedHandPlayStoredSelections(pending, effect);
    if (selections.empty()) return !revealedHandPlayChoiceTargets(state, pending, effect).empty();
    // Two selected cards raise one more question, whose answer is stored under this key. A single
    // card skips it.
    if (selections.size() == 2 && !stored.contains("__activePairCard")) return true;
    const auto order = revealedHandPlayOrderSelectionKeys(state, pending, effect);
    // resolutionProgress is compared with the number of entries in the play order. With two
    // entries, progress 0 or 1 means a play is still open and may need a replacement choice, while
    // progress 2 means none is left.
    if (!order.empty() && pending.resolutionProgress < static_cast<std::int64_t>(order.size())) {
      return playCharacterEffectNeedsReplacementChoice(state, pending);
    }
    return false;
  }
  if (effect.type == EffectType::donEffect) return donEffectNeedsNewPlayerChoice(state, pending, effect);
  if (cardStateEffectUsesBoardOrDonChoice(effect) || restrictionEffectUsesCardOrDonRefreshChoice(effect)) {
    // A target in either group, board cards or DON, is enough to ask.
    return !cardOrDonStateBoardTargets(state, pending, effect).empty() ||
           !cardOrDonStateDonTargets(state, pending, effect).empty();
  }
  if (effect.type == EffectType::drawCards &&
      (effect.selectionMode == EffectSelectionMode::upTo || optionalFixedDrawUsesCountChoice(pending, effect))) {
    // For an optional draw, the cards already drawn are taken off: amount 3 with progress 2 leaves
    // 1 and asks again, and progress 3 leaves 0 and stops. The clamp keeps a larger progress from
    // giving a negative number. A fixed draw with a count choice uses the full amount.
    const std::int64_t remaining = effect.selectionMode == EffectSelectionMode::upTo
                                       ? std::max<std::int64_t>(0, effect.amount - pending.resolutionProgress)
                                       : effect.amount;
    return remaining > 0 && !deckEmpty(state, owner);
  }
  if (effect.type == EffectType::zoneMoveEffect && effect.zoneMoveSource == EffectZoneMoveSource::deckTop &&
      (effect.zoneMoveDestination == EffectZoneMoveDestination::trash ||
       effect.zoneMoveDestination == EffectZoneMoveDestination::topLife) &&
      effect.selectionMode == EffectSelectionMode::upTo) {
    return !deckEmpty(state, owner);
  }
  if (effect.type == EffectType::trashFromHand) {
    // The open amount is tested before the hand, so a discard that is already complete does not
    // ask again while cards remain. The hand may belong to a player other than the owner.
    if (remainingTrashFromHandAmount(state, pending, effect) < 1) return false;
    return handSize(state, handTargetPlayerIdForEffect(state, pending, effect)) > 0;
  }
  if (effect.type == EffectType::trashHandUntilCount) {
    // The amount is the hand size to keep, not the number to discard: seven cards with amount 5
    // need a choice, five cards do not.
    return static_cast<std::int64_t>(handSize(state, handTargetPlayerIdForEffect(state, pending, effect))) >
           effect.amount;
  }
  if (effect.type == EffectType::opponentMayTrashTopLifeOrGivePower || effect.type == EffectType::chooseOne ||
      effect.type == EffectType::chooseCost || effect.type == EffectType::chooseKeyword) {
    // One answer settles these types, and contains accepts an empty one too.
    return !stored.contains(key);
  }
  // Must stay ahead of the zone branches below. They could also match a progressive move, but
  // decide by other rules.
  if (progressiveUpToZoneCardMoveEffect(effect)) return progressiveUpToZoneCardMoveCanContinue(state, pending, effect);
  if (zoneMoveIsTrashChoice(effect) || playFromZoneUsesSource(effect, EffectPlaySource::trash) ||
      (effect.type == EffectType::zoneMoveEffect && effect.zoneMoveSource == EffectZoneMoveSource::trash)) {
    // The final true demands a real target, so a trash without a suitable card does not stop the
    // game for an empty choice.
    return builds(simpleTrashChoice, state, pending, effect, true);
  }
  if ((zoneMoveIsHandPlacementChoice(effect) && effect.zoneMoveDestination != EffectZoneMoveDestination::topLife) ||
      (effect.type == EffectType::zoneMoveEffect && effect.zoneMoveSource == EffectZoneMoveSource::hand &&
       effect.zoneMoveDestination == EffectZoneMoveDestination::topLife)) {
    if (stored.contains(key)) return false;
    const GamePlayer* target = findPlayer(state, handTargetPlayerIdForEffect(state, pending, effect));
    if (!target) return false;
    const GameAction probe = probeAction("", {});
    // One card that passes the filter is enough. A hand with cards but no match asks for nothing.
    return std::any_of(target->hand.begin(), target->hand.end(), [&](const GameCard& card) {
      return definitionMatchesFilter(state, card, effect.filter, probe);
    });
  }
  // How many cards to look at is a question of its own, stored under lookCount. Once it is
  // answered, control goes on to the later branches, which decide about the cards themselves.
  if ((effect.type == EffectType::lookAtTopDeckCardsAndMoveSelection ||
       effect.type == EffectType::lookAtTopDeckCardsAndAddSelectionToLife) &&
      effect.lookUpTo && !stored.contains("lookCount")) {
    return !deckEmpty(state, owner);
  }
  if (effect.type == EffectType::lookAtTopLifeAndPlaceTopOrBottom) {
    // This effect asks in two stages. Before an answer is stored, the player needs a Life target
    // to choose; afterwards the question stays open as long as revealed cards are present.
    if (stored.contains(key)) return !pending.revealedCards.empty();
    return !topLifeChoiceTargets(state, pending, effect).empty();
  }
  if (effect.type == EffectType::revealTopLifeAndPlayIfMatches) {
    // The reveal has to be recorded under its own key before there is anything to decide. Then
    // comes the choice to play the card, and last a possible replacement choice.
    if (!storedPresent(pending, topLifePlayRevealedKey(effect))) return false;
    if (storedPresent(pending, key)) return anyStoredIdNeedsReplacement(state, pending, effect);
    return builds(simpleTopLifePlayChoice, state, pending, effect);
  }
  if (effect.type == EffectType::revealTopLifeAndGivePowerToSource) {
    // If the source is no longer on the board, no Life card is asked for.
    if (!locateBoardCard(state, pending.sourceCard.instanceId)) return false;
    const auto choice = simpleLifeChoice(state, pending, {effect});
    return choice && !choice->targets.empty();
  }
  if (effect.type == EffectType::zoneMoveEffect && effect.zoneMoveSource == EffectZoneMoveSource::life &&
      effect.zoneMoveDestination == EffectZoneMoveDestination::hand &&
      (addLifeToHandNeedsTopLifeChoice(effect) || effect.lifeSelection != LifeSelection::top)) {
    return builds(simpleLifeChoice, state, pending, effect, true);
  }
  // Covers a card that goes to Life with neither top nor bottom fixed. The key already holds the
  // chosen card, so the open question is where in Life it goes.
  if (effect.type == EffectType::boardMoveEffect && effect.boardMoveKind == EffectBoardMoveKind::topLife &&
      effect.lifeSelection != LifeSelection::top && effect.lifeSelection != LifeSelection::bottom &&
      stored.contains(key)) {
    const auto ids = storedSelectionIds(*stored.find(key));
    // An empty selection, or a card that has left the board in the meantime, gives no location and
    // so no further question.
    const auto located = ids.empty() ? std::nullopt : locateBoardCard(state, ids.front());
    return located && !deterministicCharacterAtLifeDestination(state, pending, effect, located->playerId);
  }
  const auto packet = lookedDeckPacketDescriptorForEffect(effect);
  // Effects without a packet description are settled completely inside this block, as its last
  // line returns. Code after the block can therefore dereference packet.
  if (!packet) {
    if (effect.type == EffectType::searchDeckAndMoveSelection) {
      if (stored.contains(key)) {
        // After the search is answered, only a card headed for the field can raise another
        // question.
        return effect.selectedDestination == EffectCardDestination::field &&
               playCharacterEffectNeedsReplacementChoice(state, pending);
      }
      return !deckEmpty(state, owner);
    }
    // Not every case returns in this block. A play from a source that none of these tests match
    // goes on to the general tests further down.
    if (isPlayToFieldOrMain(effect)) {
      if (stored.contains(key)) return anyStoredIdNeedsReplacement(state, pending, effect);
      if (playFromZoneSourceIncludesHand(effect) || playFromZoneActivatesMain(effect)) {
        return builds(simpleHandPlayChoice, state, pending, effect, true);
      }
      if (playFromZonePlaysFromDeck(effect) && effect.amount < 1) return !deckEmpty(state, owner);
      if (playFromZoneUsesSource(effect, EffectPlaySource::handOrTrash)) {
        return builds(simpleHandOrTrashPlayChoice, state, pending, effect);
      }
    }
    // An empty Life leaves nothing to choose: the effect then does nothing by itself.
    if (effect.type == EffectType::placeLifeAtBottomDeck) {
      return !cardMoveSourceCards(state, pending, lifeOperationEffect(effect)).empty();
    }
    if (effect.type == EffectType::zoneMoveEffect && effect.zoneMoveSource == EffectZoneMoveSource::life &&
        effect.zoneMoveDestination == EffectZoneMoveDestination::trash) {
      // The automatic form of this Life trash takes its card without asking; the other forms need
      // an answer.
      return !zoneMoveIsAutomaticLifeTrash(effect);
    }
    if (effectIsPureLifeReorder(effect) || effect.type == EffectType::lookAllLifeMoveOneToTopDeckAndReorderRest) {
      return builds(simpleLifeReorderChoice, state, pending, effect);
    }
    // Without a key for a plain board choice, the definition alone decides whether some other kind
    // of choice is needed.
    if (!simpleBoardChoiceSelectionKey(effect)) return requiresNonSimpleChoice(effect);
    // Stops an effect that repeats per trashed card once it has been applied often enough, even if
    // valid targets remain.
    if (trashCountDependentBoardEffectHasNoRemainingCount(pending, effect)) return false;
    // The Leader is the sole candidate here, yet the player may decline, so the choice is still
    // offered when the Leader qualifies.
    if (canSelectOptionalFixedLeaderTarget(effect)) return optionalFixedLeaderChoiceHasTarget(state, pending, effect);
    return simpleBoardChoiceHasAnyTarget(state, pending, effect);
  }
  if (effect.lookUpTo && !stored.contains("lookCount")) return !deckEmpty(state, owner);
  // The order matters: the count to look at comes first, and a placement with just one possible
  // result needs no player. Without a card to select, the question lasts only while revealed cards
  // are left to place.
  if (lookedDeckPacketRemainingPlacementIsDeterministic(pending, *packet)) return false;
  if (!packet->selection) return !pending.revealedCards.empty();
  return true;
}

// Judges the definition only, so true says which kind of choice the effect takes and not that a
// valid target exists at the moment.
bool requiresNonSimpleChoice(const EffectDefinition& effect) {
  if (effectIsPureLifeReorder(effect) || effect.type == EffectType::lookAllLifeMoveOneToTopDeckAndReorderRest) {
    return true;
  }
  // An optional effect without a plain board choice counts as non-simple by default. The types
  // listed here leave the switch instead and are judged by the more exact tests below, so a new
  // optional type gets true unless it is added.
  if (effect.selectionMode == EffectSelectionMode::upTo && !simpleBoardChoiceSelectionKey(effect)) {
    switch (effect.type) {
      case EffectType::donEffect:
      case EffectType::drawCards:
      case EffectType::zoneMoveEffect:
      case EffectType::cardStateEffect:
      case EffectType::lookAtTopLifeAndPlaceTopOrBottom:
      case EffectType::revealTopLifeAndPlayIfMatches:
      case EffectType::revealTopLifeAndGivePowerToSource:
      case EffectType::revealHandThenPlayOneAndRestOtherIfCheap:
      case EffectType::lookAtTopDeckCardsAndMoveSelection:
      case EffectType::lookAtTopDeckCardsAndAddSelectionToLife:
      case EffectType::chooseKeyword:
      case EffectType::opponentMayTrashTopLifeOrGivePower: break;
      default: return true;
    }
  }
  switch (effect.type) {
    case EffectType::playFromZoneEffect:
    case EffectType::chooseOne:
    case EffectType::chooseCost:
    case EffectType::chooseKeyword:
    case EffectType::playOrAddLifeFromZone:
    case EffectType::revealHandThenPlayOneAndRestOtherIfCheap:
    case EffectType::playCharacterPairFromTrash:
    case EffectType::zoneMoveEffect: return zoneMoveRequiresNonSimpleChoice(effect);
    default: break;
  }
  if ((effect.type == EffectType::donEffect || effect.type == EffectType::cardStateEffect) &&
      cardStateEffectUsesBoardOrDonChoice(effect)) {
    return true;
  }
  if (restrictionEffectUsesCardOrDonRefreshChoice(effect)) return true;
  switch (effect.type) {
    case EffectType::donEffect:
    case EffectType::trashFromHand:
    case EffectType::trashHandUntilCount:
    case EffectType::placeLifeAtBottomDeck:
    case EffectType::lookAtTopDeckCardsAndMoveSelection:
    case EffectType::lookAtTopDeckCardsAndAddSelectionToLife:
    case EffectType::searchDeckAndMoveSelection:
    case EffectType::lookAtTopLifeAndPlaceTopOrBottom:
    case EffectType::revealTopLifeAndPlayIfMatches:
    case EffectType::revealTopLifeAndGivePowerToSource:
    case EffectType::opponentMayTrashTopLifeOrGivePower: return true;
    default: return false;
  }
}

// --- Modes ------------------------------------------------------------------------------

ImmutableList<EffectChoiceOption> effectModeOptionsForEffect(const GameState& state, const PendingEffect& pending,
                                                             const EffectDefinition& effect) {
  // Only the chooseOne and Life-or-power lists depend on the game state; the others are fixed or
  // come from the definition.
  switch (effect.type) {
    case EffectType::chooseCost: return chooseCostOptions();
    case EffectType::chooseOne: return chooseOneOptionsForEffect(state, pending, effect);
    case EffectType::opponentMayTrashTopLifeOrGivePower: return opponentMayTrashTopLifeOrPowerOptions(state, pending);
    default: return effect.choiceOptions;
  }
}

ImmutableList<EffectChoiceOption> opponentMayTrashTopLifeOrPowerOptions(const GameState& state,
                                                                        const PendingEffect& pending) {
  std::vector<EffectChoiceOption> options;
  const GamePlayer* opponent = findOpponent(state, pending.ownerPlayerId);
  // Trashing Life is offered only if the opponent has a Life card. The power option is added
  // without a condition, so this list is never empty.
  if (opponent && !opponent->life.empty()) options.push_back({.id = "trashLife", .label = "Trash 1 Life card"});
  options.push_back({.id = "power", .label = "Appliquer -2000"});
  return ImmutableList<EffectChoiceOption>(std::move(options));
}

std::vector<EffectDefinition> chooseOneConditionalBranchEffects(const PendingEffect& pending,
                                                                const std::string& selectionKey,
                                                                const std::string& optionId) {
  std::vector<EffectDefinition> branch;
  // Looks through the effects of all steps, not just the current one, because the effects behind
  // an option usually resolve after the choice itself.
  for (const auto& effect : pending.ability.effects) {
    if (effect.type == EffectType::chooseOne) continue;
    const bool onThisOption = std::any_of(effect.conditions.begin(), effect.conditions.end(),
                                          [&](const AbilityCondition& condition) {
                                            // An effect belongs to an option when one of its
                                            // conditions expects that option's id under this
                                            // selection key. One such condition is enough,
                                            // whatever the others ask for.
                                            return selectedChoiceConditionExpectedValue(condition, selectionKey) ==
                                                   optionId;
                                          });
    if (onThisOption) branch.push_back(effect);
  }
  return branch;
}

ImmutableList<EffectChoiceOption> chooseOneOptionsForEffect(const GameState& state, const PendingEffect& pending,
                                                            const EffectDefinition& effect) {
  if (effect.choiceOptions.empty()) return {};
  std::vector<EffectChoiceOption> offered;
  bool anyBranch = false;
  for (const auto& option : effect.choiceOptions) {
    const auto branch = chooseOneConditionalBranchEffects(pending, effect.selectionKey, option.id);
    // An option with no effects tied to it cannot be tested, so it is offered as it stands.
    if (branch.empty()) {
      offered.push_back(option);
      continue;
    }
    anyBranch = true;
    // Stores the option on a copy as if it had been chosen, so that the branch's conditions on
    // this choice are met. The real pending effect keeps its open question.
    const PendingEffect chosen = pending.copyWith(
        {.storedSelectedTargets = pending.storedSelectedTargets.set(effect.selectionKey, option.id)});
    // Every effect of the branch must be able to resolve. If option A has no branch and option B
    // has two effects, one of them without a target, only A is offered. If each option has a
    // failing branch, the list ends up empty.
    const bool resolves = std::all_of(branch.begin(), branch.end(), [&](const EffectDefinition& branchEffect) {
      return chooseOneBranchEffectCanResolve(state, chosen, branchEffect);
    });
    if (resolves) offered.push_back(option);
  }
  // Without any branch nothing was filtered out, so the original list is returned.
  if (!anyBranch) return effect.choiceOptions;
  return ImmutableList<EffectChoiceOption>(std::move(offered));
}

// A count condition apart from the choice itself lets the option be offered even though its
// conditions are false; the effect then simply does nothing.
bool chooseOneBranchFalseConditionsMayNoOp(const EffectDefinition& effect) {
  return std::any_of(effect.conditions.begin(), effect.conditions.end(), [](const AbilityCondition& condition) {
    return condition.kind() == AbilityConditionKind::count && !isSelectedChoiceCondition(condition);
  });
}

bool chooseOneBranchEffectCanResolve(const GameState& state, const PendingEffect& pending,
                                     const EffectDefinition& branch) {
  // Ability conditions are included, but missing earlier answers are ignored, because the branch
  // may rely on selections that are made only after this option is picked.
  if (!effectConditionsMetWithPendingAbilityCheck(state, pending, branch, true, true)) {
    return chooseOneBranchFalseConditionsMayNoOp(branch);
  }
  // An optional effect can resolve with no target at all, so it cannot rule out its option.
  if (branch.selectionMode == EffectSelectionMode::upTo) return true;
  if (branch.type == EffectType::trashFromHand) {
    const std::string target = handTargetPlayerIdForEffect(state, pending, branch);
    const auto targets = trashFromHandTargets(state, target, branch);
    // Discarding any number needs at least one suitable card. A fixed amount must be covered in
    // full: with 2 to discard and one suitable card, the option is not offered.
    if (trashFromHandIsAnyNumber(branch)) return !targets.empty();
    return static_cast<std::int64_t>(targets.size()) >= remainingTrashFromHandAmount(state, pending, branch);
  }
  if (branch.type == EffectType::trashHandUntilCount) {
    const GamePlayer* target = findPlayer(state, handTargetPlayerIdForEffect(state, pending, branch));
    if (!target) return false;
    // The cast to a signed type matters: with 3 cards and amount 5 the result is -2, where
    // unsigned arithmetic would wrap to a huge number. With 7 cards and amount 5, at least 2 cards
    // must pass the filter.
    const std::int64_t excess = static_cast<std::int64_t>(target->hand.size()) - branch.amount;
    if (excess < 1) return false;
    const GameAction probe = probeAction("", {});
    const auto matching = std::count_if(target->hand.begin(), target->hand.end(), [&](const GameCard& card) {
      return definitionMatchesFilter(state, card, branch.filter, probe, pending.ownerPlayerId);
    });
    return matching >= excess;
  }
  // An automatic trash of the top Life card needs no target, so it skips these tests and counts as
  // able to resolve.
  if (!effectIsAutomaticTopLifeTrash(branch)) {
    if (simpleBoardChoiceSelectionKey(branch)) return simpleBoardChoiceHasAnyTarget(state, pending, branch);
    // The question whether a player must choose doubles here as a test that there is something to
    // choose from.
    if (requiresNonSimpleChoice(branch)) return effectNeedsNewPlayerChoice(state, pending, branch);
  }
  return true;
}

// --- Whether a board target can be affected ---------------------------------------------

bool effectBoardTargetIsActionable(const GameState& state, const BoardCard& card, const EffectDefinition& effect,
                                   const std::string& actingPlayerId, std::optional<CardType> sourceCardType,
                                   const std::string& sourceInstanceId, const BoardLocation& located) {
  // Tells whether the effect could act on this card, given its state and protections. Side, filter
  // and conditions are not tested here, so callers must combine this with those checks. Types
  // without a rule of their own accept every card.
  switch (effect.type) {
    case EffectType::boardMoveEffect:
      return boardMoveTargetIsActionable(state, card, effect, actingPlayerId, sourceCardType, sourceInstanceId,
                                         located);
    case EffectType::modifierEffect:
      return modifierBoardTargetIsActionable(state, card, effect, actingPlayerId, sourceCardType, sourceInstanceId,
                                             located);
    case EffectType::cardStateEffect:
      if (effect.cardStateAction == EffectCardStateAction::rest) {
        return boardActionTargetIsActionable(state, BoardEffectAction::restBoardCharacter, card, actingPlayerId,
                                             sourceCardType, sourceInstanceId, located);
      }
      if (effect.cardStateAction == EffectCardStateAction::setActive) {
        return boardActionTargetIsActionable(state, BoardEffectAction::setBoardCharacterActive, card, actingPlayerId,
                                             sourceCardType, sourceInstanceId, located);
      }
      return true;
    case EffectType::restrictionEffect:
      // A restriction that maps to no board action has no rule to test and accepts the card.
      if (const auto action = restrictionBoardAction(effect)) {
        return boardActionTargetIsActionable(state, *action, card, actingPlayerId, sourceCardType, sourceInstanceId,
                                             located);
      }
      return true;
    default: return true;
  }
}

// Refuses a card that is protected from the action or on which the action would change nothing,
// such as a restriction it already carries. Actions without a case are allowed.
bool boardActionTargetIsActionable(const GameState& state, BoardEffectAction action, const BoardCard& card,
                                   const std::string& actingPlayerId, std::optional<CardType> sourceCardType,
                                   const std::string& sourceInstanceId, const BoardLocation& located) {
  // A board card that is neither Leader nor Stage is taken to be a Character.
  const bool isCharacter = !located.isLeader && !located.isStage;
  switch (action) {
    case BoardEffectAction::koTarget:
      return boardProtectionAllowsAction(state, actingPlayerId, BoardProtectionAction::effectKo, isCharacter, card,
                                         sourceCardType, sourceInstanceId);
    case BoardEffectAction::restBoardCharacter:
      return boardProtectionAllowsAction(state, actingPlayerId, BoardProtectionAction::effectRest, isCharacter, card,
                                         sourceCardType);
    // Only a rested card can be set active, so an active one is no useful target.
    case BoardEffectAction::setBoardCharacterActive: return card.rested;
    case BoardEffectAction::preventAttack:
      return !hasEquivalentAttackRestriction(state, actingPlayerId, located.instanceId);
    case BoardEffectAction::preventBlockerActivation:
      return !located.isLeader &&
             std::none_of(state.blockerActivationRestrictions.begin(), state.blockerActivationRestrictions.end(),
                          [&](const BlockerActivationRestriction& restriction) {
                            return restriction.targetInstanceId == located.instanceId;
                          });
    // The three KO protections have separate flags. A card protected for this battle can still be
    // chosen for protection that lasts the turn.
    case BoardEffectAction::preventKo: return !located.isLeader && !card.protectedFromKoThisBattle;
    case BoardEffectAction::preventKoThisTurn: return !located.isLeader && !card.protectedFromKoThisTurn;
    case BoardEffectAction::preventBattleKoThisTurn: return !located.isLeader && !card.protectedFromBattleKoThisTurn;
    // An active card has nothing to lose in the refresh, and one already marked to skip it gains
    // nothing from a second mark.
    case BoardEffectAction::preventRefreshActive: return card.rested && !card.skipNextRefreshActive;
    case BoardEffectAction::preventRest: return !cardCannotBeRested(state, located.instanceId);
    default: return true;
  }
}

bool boardMoveTargetIsActionable(const GameState& state, const BoardCard& card, const EffectDefinition& effect,
                                 const std::string& actingPlayerId, std::optional<CardType> sourceCardType,
                                 const std::string& sourceInstanceId, const BoardLocation& located) {
  // KO and other removal are checked against different protections, so a card that cannot be KO'd
  // may still be moved away by another effect. Kinds other than ko and none all count as removal.
  switch (effect.boardMoveKind) {
    case EffectBoardMoveKind::ko:
      return boardActionTargetIsActionable(state, BoardEffectAction::koTarget, card, actingPlayerId, sourceCardType,
                                           sourceInstanceId, located);
    case EffectBoardMoveKind::none: return true;
    default:
      return effectRemovalTargetIsActionable(state, card, !located.isLeader && !located.isStage, actingPlayerId);
  }
}

bool effectRemovalTargetIsActionable(const GameState& state, const BoardCard& card, bool isCharacter,
                                     const std::string& actingPlayerId) {
  return boardProtectionAllowsAction(state, actingPlayerId, BoardProtectionAction::effectRemoval, isCharacter, card);
}

// Treats the card as a Character without checking, so callers must not pass a Leader or a Stage.
bool removalTargetIsActionable(const GameState& state, const BoardCard& card, const std::string& actingPlayerId) {
  return effectRemovalTargetIsActionable(state, card, true, actingPlayerId);
}

bool cardStateMayTargetLeader(const EffectDefinition& effect) {
  if (effect.type != EffectType::cardStateEffect) return false;
  // For these two subjects the Leader is accepted whatever the target field says; otherwise the
  // target must name a Leader.
  switch (effect.cardStateSubject) {
    case EffectCardStateSubject::card:
    case EffectCardStateSubject::characterOrDon: return true;
    default:
      return effect.target == EffectTarget::ownLeader || effect.target == EffectTarget::opponentLeader ||
             effect.target == EffectTarget::ownLeaderOrCharacter ||
             effect.target == EffectTarget::opponentLeaderOrCharacter;
  }
}

// Says only whether this type of effect can apply to a Leader at all, not whose Leader it is.
// Cards that are not Leaders pass at once, and among modifiers only power and keyword changes
// reach a Leader.
bool simpleBoardEffectMayTargetLeader(const EffectDefinition& effect, bool isLeader) {
  if (!isLeader) return true;
  if (effect.type == EffectType::modifierEffect &&
      (effect.modifierKind == EffectModifierKind::power || effect.modifierKind == EffectModifierKind::keyword)) {
    return true;
  }
  return cardStateMayTargetLeader(effect) || effect.type == EffectType::preventAttackUnlessTrashHand ||
         restrictionMayTargetLeader(effect) || effect.type == EffectType::redirectAttackTarget ||
         effect.type == EffectType::negateOpponentCharacterEffectThisTurn;
}

std::optional<CardType> pendingSourceCardType(const GameState& state, const PendingEffect& pending) {
  // A source whose definition is missing has no type, so no type rule applies to it.
  if (!state.cardDefinitions.contains(pending.sourceCard.publicId) && pending.sourceCard.publicId != "__UNKNOWN__") {
    return std::nullopt;
  }
  return cardDefinition(state, pending.sourceCard.publicId).type;
}

// Such an effect has one fixed candidate, but "up to" lets the player decline, so it still needs a
// choice.
bool canSelectOptionalFixedLeaderTarget(const EffectDefinition& effect) {
  return effect.selectionMode == EffectSelectionMode::upTo &&
         (effect.target == EffectTarget::ownLeader || effect.target == EffectTarget::opponentLeader);
}

bool optionalFixedLeaderChoiceHasTarget(const GameState& state, const PendingEffect& pending,
                                        const EffectDefinition& effect) {
  // The pointer stays null for any target other than the two Leaders, and the function then
  // reports no target.
  const GamePlayer* player = nullptr;
  if (effect.target == EffectTarget::ownLeader) player = findPlayer(state, pending.ownerPlayerId);
  if (effect.target == EffectTarget::opponentLeader) player = findOpponent(state, pending.ownerPlayerId);
  if (!player) return false;
  const std::string& leaderId = player->leader.card.instanceId;
  const BoardLocation located{.isLeader = true, .playerId = player->playerId, .instanceId = leaderId};
  return simpleBoardTargetMatches(state, pending, effect, located,
                                  probeAction(pending.resolverPlayerId, {{effect.selectionKey, leaderId}}));
}

// --- Later steps that reuse an answer ---------------------------------------------------

std::vector<EffectDefinition> futureBoardEffectsReusingSelection(const PendingEffect& pending,
                                                                 const std::string& selectionKey) {
  std::vector<EffectDefinition> later;
  for (const auto& effect : pending.ability.effects) {
    // Only steps after the current one count, and they must share the selection key.
    if (effect.resolutionStep <= pending.resolutionStep || effect.selectionKey != selectionKey) continue;
    // Sharing a key is not enough. The later effect must either reuse the previous selection or
    // list this key among its requirements; otherwise it makes a choice of its own.
    if (!effect.reusePreviousSelection && !containsId(effect.requiredSelectionKeys, selectionKey)) continue;
    if (simpleBoardChoiceSelectionKey(effect)) later.push_back(effect);
  }
  return later;
}

bool futureBoardEffectCanUseSharedTarget(const GameState& state, const PendingEffect& pending,
                                         const EffectDefinition& effect, const GameAction& action,
                                         const BoardLocation& located, const std::string& selectionKey) {
  // effectTargetAllows may give no verdict for a target; that is read as a refusal.
  if (!effectTargetAllows(effect.target, pending.ownerPlayerId, located.playerId, located.isLeader, located.isStage)
           .value_or(false)) {
    return false;
  }
  const auto card = boardCardForLocated(state, located);
  if (!card || !simpleBoardEffectMayTargetLeader(effect, located.isLeader)) return false;
  // The candidate is entered twice, in a copy of the pending effect and in a copy of the action,
  // because the conditions read the first and the card filter receives the second.
  const PendingEffect chosen = pending.copyWith(
      {.storedSelectedTargets = pending.storedSelectedTargets.set(selectionKey, located.instanceId)});
  if (!effectConditionsMet(state, chosen, effect)) return false;
  GameAction extended = action;
  extended.selectedTargets = action.selectedTargets.set(selectionKey, located.instanceId);
  if (!boardMatchesFilter(state, *card, effect.filter, extended, std::nullopt, pending.sourceCard.instanceId)) {
    return false;
  }
  return effectBoardTargetIsActionable(state, *card, effect, pending.ownerPlayerId, pendingSourceCardType(state, pending),
                                       pending.sourceCard.instanceId, located);
}

bool sharedFutureBoardEffectKeepsTargetRelevant(const GameState& state, const PendingEffect& pending,
                                                const GameAction& action, const BoardLocation& located,
                                                const std::string& selectionKey) {
  const auto later = futureBoardEffectsReusingSelection(pending, selectionKey);
  // One later effect that can use the card is enough. The current step is not considered, so a
  // card can be worth choosing for a later step alone.
  return std::any_of(later.begin(), later.end(), [&](const EffectDefinition& effect) {
    return futureBoardEffectCanUseSharedTarget(state, pending, effect, action, located, selectionKey);
  });
}

// --- Per-trash-count board effects ------------------------------------------------------

std::optional<std::string> trashCountSourceSelectionKey(const std::string& selectionKey) {
  // Recovers the key of the discard that a per-count effect depends on: "perTrashCount:abc" and
  // "perThreeTrashCount:abc" both give "abc". A prefix with nothing after it gives no key, as does
  // any other text.
  for (const std::string_view prefix : {std::string_view("perTrashCount:"), std::string_view("perThreeTrashCount:")}) {
    if (effectsStartsWith(selectionKey, prefix)) {
      std::string rest = selectionKey.substr(prefix.size());
      if (rest.empty()) return std::nullopt;
      return rest;
    }
  }
  return std::nullopt;
}

// The counter gets its own prefixed key in the map of stored answers, so it does not overwrite the
// selection stored under sourceKey.
std::string trashAppliedCountKey(const std::string& sourceKey) { return "__trashAppliedCount:" + sourceKey; }

bool trashCountDependentBoardEffectHasNoRemainingCount(const PendingEffect& pending, const EffectDefinition& effect) {
  const auto source = trashCountSourceSelectionKey(effect.selectionKey);
  if (!source || !simpleBoardChoiceSelectionKey(effect)) return false;
  // Compares how often the effect was applied with the count stored for the discard. With a count
  // of 3, the effect goes on at 2 applied and ends at 3. If both are 0 there is nothing to apply,
  // so the result is also true.
  return storedCount(pending, trashAppliedCountKey(*source)) >= storedCount(pending, trashFromHandCountKey(*source));
}

// --- Targets owned by the opponent, automatic resolution, deck use ----------------------

std::string targetOwnerPlayerIdForEffect(const GameState& state, const PendingEffect& pending,
                                         const EffectDefinition& effect) {
  // Only targets that lie wholly on the opponent's side give the other player's id. Any other
  // target falls back to the owner of the pending effect.
  switch (effect.target) {
    case EffectTarget::opponentHand:
    case EffectTarget::opponentTrash:
    case EffectTarget::opponentLife:
    case EffectTarget::opponentStage:
    case EffectTarget::opponentLeader:
    case EffectTarget::opponentCharacter:
    case EffectTarget::opponentBattleTargetCharacter:
    case EffectTarget::opponentLeaderOrCharacter:
    case EffectTarget::allOpponentCharacters: return state.otherPlayerId(pending.ownerPlayerId);
    default: return pending.ownerPlayerId;
  }
}

// Looks at the definition alone. A next-play cost reduction is recognised either by its modifier
// or by its marker, so both forms are covered.
bool effectCanSafelyAutoResolveWithoutChoice(const EffectDefinition& effect) {
  return effect.type == EffectType::drawUntilHandCount || ContinuousEffects::modifierIsNextPlayCostReduction(effect) ||
         zoneMoveIsAutomaticLifeTrash(effect) || effectHasMarker(effect, "nextPlayCostReduction");
}

// True means that resolving the effect may touch the deck, not that it will, because neither the
// state of the deck nor the conditions are looked at.
bool effectCanUseOwnDeckDuringPending(const EffectDefinition& effect) {
  if (effect.type == EffectType::playFromZoneEffect && effect.playSource == EffectPlaySource::deck) return true;
  if (effect.type == EffectType::zoneMoveEffect && effect.zoneMoveSource == EffectZoneMoveSource::deckTop) return true;
  switch (effect.type) {
    case EffectType::drawCards:
    case EffectType::drawCardsEqualToLastTrashedByEffect:
    case EffectType::lookAtTopDeckCardsAndMoveSelection:
    case EffectType::searchDeckAndMoveSelection:
    case EffectType::revealTopDeckAndGivePowerToSource:
    case EffectType::returnHandToDeckAndDrawSameCount: return true;
    default: return false;
  }
}

}  // namespace zelk::engine::detail
