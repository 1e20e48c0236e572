#pragma once

// The end of a pending effect's life: it leaves the queue with its Life card placed, its
// once-per-turn key, the Leader's hand-trash draw, the effects that waited for it, its
// after-resolution hooks, the deferred events and its repeat; then the battle or the turn
// goes on when nothing else waits.

#include <optional>
#include <string>
#include <vector>

#include "models/game_player.h"
#include "models/game_state.h"
#include "models/pending_effect.h"

namespace zelk::engine::detail {

struct FinishPendingOptions {
  bool continueAfterResolution = true;
  bool moveLifeCardToHand = false;
  bool moveLifeCardSourceFaceUp = false;
};
// `resolved` is false for a declined effect.
[[nodiscard]] GameState finishPendingResolution(const GameState& state, const PendingEffect& pending, bool resolved,
                                                const FinishPendingOptions& options = {});
[[nodiscard]] GameState continueAfterPendingResolution(const GameState& state);

enum class AfterResolutionHookType { eventActivated, attackTaxPaid };
struct AfterResolutionHook {
  AfterResolutionHookType type;
  std::string playerId;
  std::optional<std::int64_t> eventBaseCost{};
  std::string attackerInstanceId{};
  std::string targetInstanceId{};
  bool targetIsLeader = false;

  friend bool operator==(const AfterResolutionHook&, const AfterResolutionHook&) = default;
};
[[nodiscard]] std::vector<AfterResolutionHook> afterResolutionHooksForPending(const PendingEffect& pending);
[[nodiscard]] GameState runAfterResolutionHooks(const GameState& state, const PendingEffect& pending);
[[nodiscard]] GameState releaseSimultaneousWaitersAfterResolved(const GameState& state, const PendingEffect& finished);

// Where a Life trigger's card goes when nothing else moved it.
[[nodiscard]] GameState trashPendingLifeTriggerSource(const GameState& state, const PendingEffect& pending);
[[nodiscard]] GameState moveLifeTriggerSourceToTrash(const GameState& state, const PendingEffect& pending);
[[nodiscard]] bool lifeTriggerSourceCanMoveOnFutureStep(const PendingEffect& pending);
// The deck is not searched.
[[nodiscard]] bool lifeTriggerSourceIsInKnownDestination(const GameState& state, const PendingEffect& pending);

}  // namespace zelk::engine::detail
