/*
 * Computes how far a pending effect has got within its current step and returns updated copies of
 * it; the inputs come in by const reference and are not changed. An action is first turned into an
 * increment, which is then added to resolutionProgress while the action's answers are written into
 * storedSelectedTargets. That string map is the memory shared by most functions here: answers sit
 * under selection keys, and running totals sit under prefixed keys as decimal text. Other helpers
 * refresh the revealed life cards, queue or unqueue the effect in a state by id, record an
 * optional activation, and decide whether to pause once costs are paid.
 */
#include "engine/engine_pending_resolution_progress.h"

#include <algorithm>
#include <vector>

#include "engine/engine_internal.h"

namespace zelk::engine::detail {
namespace {

// Null (key not found) and an empty string count alike as no answer, so an empty answer does not
// overwrite a stored one where this check guards the write.
bool pendingResolutionProgressNonEmpty(const std::string* value) { return value && !value->empty(); }

std::string joinIds(const std::vector<std::string>& ids) {
  std::string joined;
  for (const auto& id : ids) {
    if (!joined.empty()) joined += ",";
    joined += id;
  }
  return joined;
}

// The effect a step's progress is about.
std::optional<EffectDefinition> progressEffect(const GameState& state, const PendingEffect& pending,
                                               const GameAction& action) {
  // A lone active effect is taken without looking at the action. With several, the action has to
  // tell them apart, and the result may still be none, which callers treat as no progress.
  const std::vector<EffectDefinition> active = activeEffectsForPendingStep(state, pending);
  if (active.size() == 1) return active.front();
  if (active.empty()) return std::nullopt;
  return activeDonEffectForAction(active, action);
}

// The type is tested first, so donAction counts only on a donEffect and is ignored on other effect
// types.
bool isDonEffect(const EffectDefinition& effect, std::initializer_list<EffectDonAction> actions) {
  return effect.type == EffectType::donEffect &&
         std::find(actions.begin(), actions.end(), effect.donAction) != actions.end();
}

// Effects that reuse the previous selection are dropped because they ask for no choice of their
// own; the choice builders called with this list then see only effects that can need an answer.
std::vector<EffectDefinition> pendingResolutionProgressCandidateEffects(const GameState& state, const PendingEffect& pending) {
  std::vector<EffectDefinition> candidates;
  for (const auto& effect : activeEffectsForPendingStep(state, pending)) {
    if (!effect.reusePreviousSelection) candidates.push_back(effect);
  }
  return candidates;
}

// Maps each life card's instance id to its present position and face-up flag. The index follows
// the same order as lifeCards, so both must be built from the same player state to agree.
OrderedMap<std::string, RevealedCardOrigin> lifeOrigins(const GamePlayer& player) {
  std::vector<OrderedMap<std::string, RevealedCardOrigin>::Entry> origins;
  for (std::size_t i = 0; i < player.life.size(); ++i) {
    origins.emplace_back(player.life[i].card.instanceId,
                         RevealedCardOrigin{.zone = RevealedCardOriginZone::life, .playerId = player.playerId,
                                            .index = static_cast<std::int64_t>(i),
                                            .lifeFaceUp = player.life[i].faceUp});
  }
  return OrderedMap<std::string, RevealedCardOrigin>(std::move(origins));
}

ImmutableList<GameCard> lifeCards(const GamePlayer& player) {
  std::vector<GameCard> cards;
  for (const auto& life : player.life) cards.push_back(life.card);
  return ImmutableList<GameCard>(std::move(cards));
}

}  // namespace

// Most actions progress by the number of DON ids in the action, so three ids give 3. Attaching to
// each target counts one per action however many ids were sent, because progress there is measured
// in targets. Adding from the deck counts only in upTo mode; other modes and actions give 0.
std::int64_t donEffectResolutionProgressIncrement(const EffectDefinition& effect, const GameAction& action) {
  const auto donIds = static_cast<std::int64_t>(action.selectedDonIds.size());
  switch (effect.donAction) {
    case EffectDonAction::attach:
    case EffectDonAction::setActive:
    case EffectDonAction::rest:
    case EffectDonAction::returnToDeck: return donIds;
    case EffectDonAction::attachToEachTarget: return donIds > 0 ? 1 : 0;
    case EffectDonAction::addFromDeck: return effect.selectionMode == EffectSelectionMode::upTo ? donIds : 0;
    default: return 0;
  }
}

// Gives the increment that pendingWithResolutionProgress expects. Zero means the action did not
// advance a counted effect, either because no single effect could be determined or because its
// type is not counted here.
std::int64_t resolutionProgressIncrement(const GameState& state, const PendingEffect& pending,
                                         const GameAction& action) {
  const auto effect = progressEffect(state, pending, action);
  if (!effect) return 0;
  if (effect->type == EffectType::donEffect) return donEffectResolutionProgressIncrement(*effect, action);
  if (effect->type == EffectType::trashFromHand) return selectedTrashFromHandCount(state, pending, *effect, action);
  if (effect->type == EffectType::zoneMoveEffect) {
    return progressiveAddTopDeckToLifeAdvancedThisAction(state, pending, *effect, action) ? 1 : 0;
  }
  return 0;
}

PendingEffect pendingWithResolutionProgress(const GameState& state, const PendingEffect& pending,
                                            std::int64_t increment, const GameAction& action) {
  PendingEffect current = pending;
  // Staging a replacement payment may swap in a different pending effect, so it runs before the
  // stored map is copied and before the active effects are read. Everything below must use
  // current, not pending, or the staged changes would be lost. An answer of "__koReplacement:none"
  // stages nothing.
  if (const std::string* answer = action.selectedTargets.find("__koReplacement");
      pendingResolutionProgressNonEmpty(answer) && *answer != "__koReplacement:none") {
    if (const auto target = pendingKoReplacementTarget(state, current)) {
      const std::string* effectOwner = current.storedSelectedTargets.find("__koReplacementEffectOwner");
      if (auto staged = stageKoReplacementPaymentChoiceIfNeeded(
              state, current, action, effectOwner ? *effectOwner : current.ownerPlayerId, target->ownerPlayerId,
              *answer, target->boardCard)) {
        current = std::move(*staged);
      }
    }
  }

  OrderedMap<std::string, std::string> stored = current.storedSelectedTargets;
  // Writing only when the value differs keeps the map sharing its entries with the original, which
  // lets withStored hand back the same effect without a copy.
  const auto store = [&](const std::string& key, const std::string& value) {
    const std::string* existing = stored.find(key);
    if (!existing || *existing != value) stored = stored.set(key, value);
  };
  for (const auto& effect : activeEffectsForPendingStep(state, current)) {
    for (const auto& key : simpleBoardChoiceSelectionKeys(effect).value_or(std::vector<std::string>{})) {
      if (const std::string* value = action.selectedTargets.find(key); pendingResolutionProgressNonEmpty(value)) store(key, *value);
    }
  }
  const auto effect = progressEffect(state, current, action);
  // The first answer wins here: a later action cannot replace a value already stored under this
  // key, unlike the board choices above.
  if (effect && effect->type == EffectType::playOrAddLifeFromZone) {
    const std::string* value = action.selectedTargets.find(effect->selectionKey);
    if (pendingResolutionProgressNonEmpty(value) && !stored.contains(effect->selectionKey)) store(effect->selectionKey, *value);
  }
  const auto withStored = [&](PendingEffect base) {
    if (stored.sharesEntriesWith(base.storedSelectedTargets)) return base;
    return base.copyWith({.storedSelectedTargets = stored});
  };
  // Without progress the answers gathered so far are still kept; only the counter and the writes
  // tied to it are skipped.
  if (increment == 0 || !effect) return withStored(current);

  const std::int64_t next = current.resolutionProgress + increment;
  const std::string& key = effect->selectionKey;
  // Stores the running total, not this action's share: progress 1 plus an increment of 2 stores
  // "3".
  if (effect->type == EffectType::trashFromHand && trashFromHandUsesStagedKeys(*effect)) {
    store("__trashCount:" + key, std::to_string(next));
  }
  // For attach, the value kept under the key is the chosen target, whereas the next branch keeps
  // the DON ids themselves.
  if (isDonEffect(*effect, {EffectDonAction::attach})) {
    if (const std::string* value = action.selectedTargets.find(key); pendingResolutionProgressNonEmpty(value)) store(key, *value);
  }
  if (isDonEffect(*effect, {EffectDonAction::addFromDeck, EffectDonAction::setActive, EffectDonAction::rest,
                            EffectDonAction::returnToDeck}) &&
      !action.selectedDonIds.empty()) {
    std::vector<std::string> ids;
    // Only a rest followed by a power choice builds on the ids stored earlier; the other cases
    // replace them with this action's ids. With "a,b" stored and b and c selected, the result is
    // "a,b,c" here but "b,c" otherwise. Repeated ids are dropped either way.
    if (effect->donAction == EffectDonAction::rest &&
        simpleRestDonThenPowerChoice(state, current, pendingResolutionProgressCandidateEffects(state, current)).has_value()) {
      ids = storedRestDonThenPowerDonIds(current);
    }
    for (const auto& id : action.selectedDonIds) {
      if (!containsId(ids, id)) ids.push_back(id);
    }
    store(key, joinIds(ids));
  }
  if (isDonEffect(*effect, {EffectDonAction::returnToDeck})) store(returnedDonCountKey(key), std::to_string(next));
  return current.copyWith({.resolutionProgress = next, .storedSelectedTargets = stored});
}

// The prefix keeps the count apart from the answer stored under the bare selection key.
std::string movedCardCountKey(const std::string& selectionKey) { return "__movedCardCount:" + selectionKey; }
std::string returnedDonCountKey(const std::string& selectionKey) { return "__returnedDonCount:" + selectionKey; }

// A missing key or text that does not parse as an integer reads as 0, so the first addition needs
// no setup.
std::int64_t storedCount(const PendingEffect& pending, const std::string& key) {
  const std::string* value = pending.storedSelectedTargets.find(key);
  if (!value) return 0;
  return parseConditionInteger(*value).value_or(0);
}

// Adds to the earlier total: "2" stored and a count of 3 gives "5". An empty key or a count below
// 1 leaves the effect unchanged, so the total cannot be lowered through this function.
PendingEffect pendingWithMovedCardCount(const PendingEffect& pending, const std::string& selectionKey,
                                        std::int64_t count) {
  if (selectionKey.empty() || count < 1) return pending;
  const std::string key = movedCardCountKey(selectionKey);
  return pending.copyWith(
      {.storedSelectedTargets = pending.storedSelectedTargets.set(key, std::to_string(storedCount(pending, key) + count))});
}

PendingEffect pendingWithDralvoLeaderHandTrashDrawCount(const PendingEffect& pending, std::int64_t count) {
  if (count < 1) return pending;
  const std::string key = "__dralvoLeaderHandTrashDrawCount";
  return pending.copyWith(
      {.storedSelectedTargets = pending.storedSelectedTargets.set(key, std::to_string(storedCount(pending, key) + count))});
}

// True only if the step holds exactly one effect, of the progressive up-to kind, and at least one
// card has already been stored for it.
bool pendingHasProgressiveUpToZoneSelection(const PendingEffect& pending) {
  const std::vector<EffectDefinition> effects = effectsForPendingStep(pending);
  return effects.size() == 1 && progressiveUpToZoneCardMoveEffect(effects.front()) &&
         !storedMultiCardMoveSelectionIds(pending, effects.front()).empty();
}

// The first matching effect decides, even if its owner lookup yields none. Pure reorders match
// only when the flag is set; the move-one-to-deck effect matches regardless.
std::optional<std::string> revealedLifeOwnerForPendingStep(const GameState& state, const PendingEffect& pending,
                                                           bool refreshPureLifeReorders) {
  for (const auto& effect : effectsForPendingStep(pending)) {
    if (effect.type == EffectType::lookAllLifeMoveOneToTopDeckAndReorderRest ||
        (refreshPureLifeReorders &&
         (effect.type == EffectType::lookAllLifeAndReorder || effectHasMarker(effect, "lookAllLifeAndReorder")))) {
      return lifeReorderTargetOwnerPlayerId(state, pending, effect);
    }
  }
  return std::nullopt;
}

// Rebuilds the revealed cards and their origins from the owner's present life and reopens the
// choice by clearing revealedChoiceResolved. If no owner is found, the effect comes back
// untouched.
PendingEffect pendingWithFreshRevealedCardsForCurrentStep(const GameState& state, const PendingEffect& pending,
                                                          bool refreshPureLifeReorders) {
  const auto ownerId = revealedLifeOwnerForPendingStep(state, pending, refreshPureLifeReorders);
  if (!ownerId) return pending;
  const GamePlayer* owner = findPlayer(state, *ownerId);
  if (!owner) return pending;
  const std::vector<EffectDefinition> effects = effectsForPendingStep(pending);
  const bool keepsSelection = std::any_of(effects.begin(), effects.end(), [](const EffectDefinition& effect) {
    return effect.type == EffectType::lookAllLifeMoveOneToTopDeckAndReorderRest;
  });
  std::vector<std::string> selected;
  // Earlier picks survive only for the move-one-to-deck effect, and only for cards still in life;
  // otherwise the selection is emptied.
  if (keepsSelection) {
    for (const auto& id : pending.revealedSelectedCardIds) {
      const bool inLife = std::any_of(owner->life.begin(), owner->life.end(),
                                      [&](const LifeCard& life) { return life.card.instanceId == id; });
      if (inLife) selected.push_back(id);
    }
  }
  return pending.copyWith({.revealedCards = lifeCards(*owner),
                           .revealedChoiceResolved = false,
                           .revealedSelectedCardIds = ImmutableList<std::string>(std::move(selected)),
                           .revealedCardOrigins = lifeOrigins(*owner)});
}

// A lighter refresh than the one above: it needs exactly one active effect and updates cards and
// origins, but leaves the selection and the resolved flag as they were.
PendingEffect pendingWithCurrentLifeOrderReveals(const GameState& state, const PendingEffect& pending) {
  const std::vector<EffectDefinition> active = activeEffectsForPendingStep(state, pending);
  if (active.size() != 1) return pending;
  const EffectDefinition& effect = active.front();
  if (!effectIsPureLifeReorder(effect) && effect.type != EffectType::lookAllLifeMoveOneToTopDeckAndReorderRest) {
    return pending;
  }
  const auto ownerId = lifeReorderTargetOwnerPlayerId(state, pending, effect);
  const GamePlayer* owner = ownerId ? findPlayer(state, *ownerId) : nullptr;
  if (!owner) return pending;
  return pending.copyWith({.revealedCards = lifeCards(*owner), .revealedCardOrigins = lifeOrigins(*owner)});
}

// Matches by id, so an effect already queued is not appended twice; the queued entry stays even if
// the given copy differs from it.
GameState withPendingResolutionContext(const GameState& state, const PendingEffect& pending) {
  const bool queued = std::any_of(state.pendingEffects.begin(), state.pendingEffects.end(),
                                  [&](const PendingEffect& entry) { return entry.id == pending.id; });
  if (queued) return state;
  return withPendingAppended(state, pending);
}

// Removes by id regardless of who queued the entry. When nothing matches, the given state is
// returned as is.
GameState withoutPendingResolutionContext(const GameState& state, const PendingEffect& pending) {
  std::vector<PendingEffect> kept;
  for (const auto& entry : state.pendingEffects) {
    if (entry.id != pending.id) kept.push_back(entry);
  }
  if (kept.size() == state.pendingEffects.size()) return state;
  return state.copyWith({.pendingEffects = ImmutableList<PendingEffect>(std::move(kept))});
}

EffectDefinition effectWithResolutionStep(const EffectDefinition& effect, std::int64_t step) {
  if (effect.resolutionStep == step) return effect;
  EffectDefinition renumbered = effect;
  renumbered.resolutionStep = step;
  return renumbered;
}

bool actionActivatesOptionalNoCostPending(const GameAction& action) {
  const std::string* value = action.selectedTargets.find("__optionalActivation");
  return value && *value == "activate";
}

// Choosing a life card can itself accept the optional activation, with no separate "activate"
// answer. This applies only while the activation choice is still awaited.
bool actionSelectsOptionalNoCostLifeActivationChoice(const GameState& state, const PendingEffect& pending,
                                                     const GameAction& action) {
  if (!pendingAwaitsOptionalNoCostActivationChoice(state, pending)) return false;
  const auto choice = simpleLifeChoice(state, pending, pendingResolutionProgressCandidateEffects(state, pending));
  return choice && choice->zone == PendingEffectChoiceZone::life &&
         actionIncludesPendingChoicePayload(pending, *choice, action);
}

PendingEffect pendingWithOptionalActivationChoice(const GameState& state, const PendingEffect& pending,
                                                  const GameAction& action) {
  if (!actionActivatesOptionalNoCostPending(action) &&
      !actionSelectsOptionalNoCostLifeActivationChoice(state, pending, action)) {
    return pending;
  }
  return pending.copyWith(
      {.storedSelectedTargets = pending.storedSelectedTargets.set("__optionalActivation", "activate")});
}

// Tells whether the ability has a cost that selected DON ids may be paying. The ids themselves are
// not compared with the cost.
bool actionPaysDonCostForPending(const PendingEffect& pending, const GameAction& action) {
  if (action.selectedDonIds.empty()) return false;
  return std::any_of(pending.ability.costs.begin(), pending.ability.costs.end(), [](const CostDefinition& cost) {
    const AbilityCostDescriptor descriptor = abilityCostDescriptor(cost);
    const CostAction act = descriptor.action;
    const CostSubject subject = descriptor.subject;
    return (act == CostAction::rest && subject == CostSubject::don) ||
           (act == CostAction::donMinus && subject == CostSubject::none) ||
           (act == CostAction::returnToCostArea && subject == CostSubject::attachedDon) ||
           (act == CostAction::rest && subject == CostSubject::ownCard) ||
           (act == CostAction::attachDon && subject == CostSubject::opponentCharacter);
  });
}

// The order of the checks matters: costs, then a visible choice, then privacy, then DON payment,
// then the action's own answer.
bool shouldPauseAfterPayingCostsForVisibleChoice(const GameState& state, const PendingEffect& pending,
                                                 const GameAction& action) {
  if (pending.ability.costs.empty()) return false;
  const auto choice = simplePendingEffectChoiceDescriptor(state, pending);
  if (!choice) return false;
  // Pausing here, even with no targets, avoids revealing hidden information through the fact that
  // a choice resolved by itself.
  if (!choiceCanAutoResolveWithoutPrivacyLeak(state, pending, *choice)) return true;
  // DON ids that went to the cost must not also pass for the answer to a DON choice, so this comes
  // before the payload check. Two ids paying the cost with three targets left to choose from still
  // pauses.
  if (choiceZoneUsesSelectedDonIds(choice->zone) && actionPaysDonCostForPending(pending, action)) {
    return !choice->targets.empty();
  }
  if (actionIncludesPendingChoicePayload(pending, *choice, action)) return false;
  // Deck top, deck search and revealed cards pause even when nothing can be picked; deck order
  // does not pause, and other zones pause only if there are targets.
  switch (choice->zone) {
    case PendingEffectChoiceZone::deckTop:
    case PendingEffectChoiceZone::deckSearch:
    case PendingEffectChoiceZone::revealed: return true;
    case PendingEffectChoiceZone::deckOrder: return false;
    default: return !choice->targets.empty();
  }
}

}  // namespace zelk::engine::detail
