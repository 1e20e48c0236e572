#pragma once

// Declining a pending effect (a whole simultaneous group, the ability itself, or only its
// current optional choice) and the decisions around a Life card's Trigger.

#include "models/game_action.h"
#include "models/game_result.h"
#include "models/game_state.h"
#include "models/pending_effect.h"

namespace zelk::engine::detail {

[[nodiscard]] GameResult declinePendingEffect(const GameState& state, const GameAction& action);

// The one rule of a decline outside Life Triggers and effect orders, for the hint that offers
// it and the action that takes it: an optional ability is declined whole while nothing of it
// is done (no cost paid, no step begun, no card held aside); otherwise only an optional
// current choice can be passed, and a mandatory effect refuses the decline.
[[nodiscard]] bool pendingDeclineIsAccepted(const GameState& state, const PendingEffect& pending);
[[nodiscard]] bool pendingDeclinesWhole(const PendingEffect& pending);
[[nodiscard]] bool pendingAbilityCanBeDeclined(const PendingEffect& pending);
[[nodiscard]] bool pendingUnpaidTriggeredCostCanBeDeclined(const PendingEffect& pending);
[[nodiscard]] bool pendingCanDeclineBeforeCostPayment(const PendingEffect& pending);
[[nodiscard]] bool lifeTriggerActivatesOptionalMainEffect(const PendingEffect& pending);
// A decline that only passes the current choice.
[[nodiscard]] bool declineResolvesCurrentChoice(const GameState& state, const PendingEffect& pending);

[[nodiscard]] bool pendingAwaitsLifeTriggerDecision(const PendingEffect& pending);
[[nodiscard]] bool pendingAwaitsAcceptedLifeTriggerCost(const PendingEffect& pending);
[[nodiscard]] bool isLifeDamageToHandPending(const PendingEffect& pending);
// Right after a Trigger is accepted, the next step is left to the player even when it
// could resolve by itself.
[[nodiscard]] bool acceptedTriggerShouldPauseBeforePlayerChoice(const GameState& state, const PendingEffect& pending);
// The player is asked which of several simultaneous effects resolves next; a decline then
// declines them all, and only when every one of them may be declined.
[[nodiscard]] bool pendingAwaitsOrderChoice(const GameState& state, const PendingEffect& pending);
[[nodiscard]] bool simultaneousGroupCanBeDeclined(const GameState& state, const PendingEffect& pending);
[[nodiscard]] bool declineSkipsMatchingQueuedEffects(const PendingEffect& pending);
[[nodiscard]] GameState removeQueuedSiblingPendingEffects(const GameState& state, const PendingEffect& pending);

}  // namespace zelk::engine::detail
