/*
 * These free functions take the GameState by const reference and hand back either an answer or a
 * new GameState. A caller that changes the queue must carry the returned state into its next call,
 * because the state it passed in stays as it was. An ability enters with its owner, source card
 * and zone, and from then on the operations and predicates work on a PendingEffect. That effect is
 * passed by const reference too, so a copy held across a state change does not follow the queue.
 */
#pragma once

// The queue of pending effects: how abilities enter it from the windows the events open
// and from explicit queueing, the first state of a queued effect, once-per-turn keys,
// repeats, simultaneous groups, and the queue operations and predicates the rest of the
// engine asks.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cards/ability_definition.h"
#include "cards/ability_event_filter.h"
#include "cards/ability_timing.h"
#include "engine/engine_events.h"
#include "immutable_list.h"
#include "models/card_instances.h"
#include "models/game_action.h"
#include "models/game_state.h"
#include "models/pending_effect.h"

namespace zelk::engine::detail {

// Queueing.
// "pending-", a number no queued effect carries, "-", the source's instance id, "-" and
// the suffix (the ability key).
[[nodiscard]] std::string newPendingId(const GameState& state, const std::string& sourceInstanceId,
                                       const std::string& suffix);
// The queue with the effect appended.
[[nodiscard]] GameState withPendingAppended(const GameState& state, const PendingEffect& pending,
                                            GameStateChanges changes = {});
// Each member has an initializer, so the default argument {} asks for one run, no group, no
// payment action and no flags set. Member order matters to aggregate initialization: a field
// inserted in the middle shifts positional values, and designated initializers must follow this
// order.
struct QueueAbilityOptions {
  bool autoPayOptionalCosts = false;
  std::optional<GameAction> costPaymentAction{};
  bool forcePending = false;
  bool mergeWithQueuedRepeat = false;
  // Signed and unchecked here, so the caller is responsible for passing a sensible count.
  std::int64_t repeatRemaining = 1;
  // An empty optional means no group, which differs from an optional that holds an empty string.
  std::optional<std::string> simultaneousGroupId{};
  bool sourceLifeFaceUp = false;
  // Optional so that index 0 stays distinct from having no index. Test has_value(), not the number
  // itself.
  std::optional<std::int64_t> sourceLifeIndex{};
};
// Unlike queueExplicitAbility, this one takes target selections to start from. The owner id and
// the zone are both plain strings, so the compiler accepts them swapped.
[[nodiscard]] GameState queueSpecificAbility(const GameState& state, const AbilityDefinition& ability,
                                             const StoredSelections& initialStoredSelectedTargets,
                                             const std::string& ownerPlayerId, const GameCard& sourceCard,
                                             const std::string& sourceZone, const QueueAbilityOptions& options = {});
// Only the given ability is considered, on its runtime window, with no event player.
[[nodiscard]] GameState queueExplicitAbility(const GameState& state, const AbilityDefinition& ability,
                                             const std::string& ownerPlayerId, const GameCard& sourceCard,
                                             const std::string& sourceZone, const QueueAbilityOptions& options = {});
// Opens the event's window with that one card as its source.
[[nodiscard]] GameState queueAbilityForSource(const GameState& state, const std::string& ownerPlayerId,
                                              const GameCard& card, const std::string& zone,
                                              const EngineEvent& event,
                                              const std::optional<std::string>& simultaneousGroupId = std::nullopt);

// Matching.
[[nodiscard]] std::vector<AbilityWindowSource> sourcesForAbilityWindow(const GameState& state,
                                                                       const std::string& playerId);
// Receives no GameState, so a test that must look at the board belongs in dispatchConditionsMet,
// which does.
[[nodiscard]] bool abilityEventFilterMatches(const std::string& ownerPlayerId, const AbilityEventFilter& filter,
                                             const AbilityWindowDispatch& dispatch);
[[nodiscard]] bool dispatchConditionsMet(const GameState& state, const AbilityWindowSource& source,
                                         const AbilityDefinition& ability, const AbilityWindowDispatch& dispatch);
[[nodiscard]] bool dispatchEventCountConditionsMet(const GameState& state, const AbilityWindowSource& source,
                                                   const AbilityDefinition& ability,
                                                   const AbilityWindowDispatch& dispatch);
[[nodiscard]] bool dispatchAbilityCanRepeat(const AbilityDefinition& ability, const AbilityWindowDispatch& dispatch);
[[nodiscard]] bool isDonGivenDispatch(const AbilityWindowDispatch& dispatch);
// Leaving out the last argument asks about onCharacterBecameRested alone, not about windows in
// general.
[[nodiscard]] bool sourceHasAbilityForWindow(const GameState& state, const GameCard& card,
                                             AbilityWindow window = AbilityWindow::onCharacterBecameRested);

// Queue operations.
[[nodiscard]] GameState replacePending(const GameState& state, const PendingEffect& pending);
// The result is a state and not a flag, so a caller that must know whether an entry went away has
// to compare the queues.
[[nodiscard]] GameState removePending(const GameState& state, const PendingEffect& pending);
// Addressed by instance id as well as ability key, so two copies of the same card are told apart.
[[nodiscard]] GameState markAbilityUsed(const GameState& state, const std::string& instanceId,
                                        const std::string& abilityKey);
// Takes no ability key, so it cannot be asked to clear a single ability of the card.
[[nodiscard]] GameState clearUsedAbilityKeysForCard(const GameState& state, const std::string& instanceId);
// One answer covers both cases: true does not tell whether the ability is waiting in the queue or
// already used.
[[nodiscard]] bool oncePerTurnAbilityAlreadyQueuedOrUsed(const GameState& state, const GameCard& card,
                                                         const AbilityDefinition& ability);
[[nodiscard]] GameState mergeQueuedRepeatedPending(const GameState& state, const AbilityDefinition& ability,
                                                   const std::string& ownerPlayerId, std::int64_t count,
                                                   const GameCard& card);
// Judges from the effect alone, without the state, so pass the current queue entry rather than an
// older copy.
[[nodiscard]] bool pendingShouldRepeat(const PendingEffect& pending);
[[nodiscard]] GameState continuePendingRepeat(const GameState& state, const PendingEffect& pending);
[[nodiscard]] GameState withSimultaneousOrderOwnerResolvers(const GameState& state, const std::string& groupId,
                                                            const std::string& ownerPlayerId);
// Positions count from zero. If the queue holds 3 effects and two more are appended, the new ones
// sit at 3 and 4, so the size noted beforehand, 3, selects just those. Removing an earlier entry
// in between would shift them.
[[nodiscard]] GameState retagPendingEffectsFromIndex(const GameState& state, std::size_t fromIndex,
                                                     const GroupIds& groupIdsByOwner);
// The vector holds its own elements, so editing one does not alter the state; pass it to
// replacePending for that.
[[nodiscard]] std::vector<PendingEffect> pendingEffectsInCurrentSimultaneousGroup(const GameState& state,
                                                                                  const PendingEffect& pending);
[[nodiscard]] bool pendingWaitsForChosenSimultaneousEffect(const GameState& state, const PendingEffect& pending);
[[nodiscard]] ImmutableList<GameCard> revealedCardsForAbility(const GameState& state, const std::string& ownerPlayerId,
                                                              const AbilityDefinition& ability);
// Needs the revealed cards as input, so call revealedCardsForAbility first, with the same state,
// owner and ability.
[[nodiscard]] OrderedMap<std::string, RevealedCardOrigin> revealedCardOriginsForAbility(
    const GameState& state, const std::string& ownerPlayerId, const AbilityDefinition& ability,
    const ImmutableList<GameCard>& revealedCards);
// The argument is left unchanged; only the returned definition carries the split.
[[nodiscard]] AbilityDefinition abilityWithDonDeckChoicesSplit(const AbilityDefinition& ability);

// Predicates of the legal-action list and of the choices.
[[nodiscard]] std::optional<PendingEffect> pendingForPlayer(const GameState& state, const std::string& playerId);
[[nodiscard]] bool pendingAwaitsActivationChoice(const PendingEffect& pending);
[[nodiscard]] bool pendingCostPaymentStarted(const PendingEffect& pending);
[[nodiscard]] bool pendingAwaitsProgressiveDonMinusCost(const PendingEffect& pending);
[[nodiscard]] bool pendingHasStartedProgressiveDonMinusCost(const PendingEffect& pending);
[[nodiscard]] bool remainingAbilityCostsCanBeCompleted(const GameState& state, const PendingEffect& pending);
// The index is unsigned, so a negative value would turn into a huge position.
[[nodiscard]] bool remainingAbilityCostsCanBeCompletedFrom(const GameState& state, const PendingEffect& pending,
                                                           std::size_t fromIndex);
// Takes the card and ability instead of a PendingEffect, so it can be asked before anything is
// queued.
[[nodiscard]] bool declaredEventAbilityCostsAvailable(const GameState& state, const std::string& ownerPlayerId,
                                                      const GameCard& card, const AbilityDefinition& ability);

}  // namespace zelk::engine::detail
