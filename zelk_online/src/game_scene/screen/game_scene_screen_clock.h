#pragma once

// The protocol's records come before any Qt header, whose keywords they use as names.
#include "game_scene/views/scene_match_clock.h"
#include "ranked_records.h"
#include "room_records.h"
#include "scheduler.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace zelk::online::game_scene::detail {

inline constexpr std::chrono::milliseconds rankedSceneRefreshInterval{250};
// What the player who is not deciding shows during the setup steps.
inline constexpr std::int64_t rankedSceneSetupIdleMilliseconds = 60000;

// From now to the deadline in whole milliseconds, never below 0; 0 without a deadline.
[[nodiscard]] std::int64_t rankedSceneSetupMilliseconds(const protocol::OnlineRankedClockView& clock,
                                                        Scheduler::Clock::time_point now);

// The time one player's clock shows: during the setup steps the deciding player counts
// down to the setup deadline and the other shows a full minute (the first player, while
// the second takes a mulligan, their stored time); in play the active player counts down
// to the deadline and everyone else shows their stored time.
[[nodiscard]] std::int64_t rankedSceneMillisecondsFor(const std::string& playerId,
                                                      const protocol::OnlineRankedClockView& clock,
                                                      const std::optional<std::string>& firstPlayerId,
                                                      Scheduler::Clock::time_point now);

// The clock strip at the top of a timed match: it gives the clock box its two lines, the
// viewer first, and counts the active player's time down between server updates.
class RankedSceneStatus {
 public:
  RankedSceneStatus(Scheduler& scheduler, views::SceneMatchClock& target)
      : scheduler_(scheduler), target_(target) {}
  ~RankedSceneStatus() { dispose(); }
  RankedSceneStatus(const RankedSceneStatus&) = delete;
  RankedSceneStatus& operator=(const RankedSceneStatus&) = delete;

  // Each snapshot brings the room and the clock again; without both the strip is hidden
  // and its timer stopped.
  void update(const std::optional<protocol::OnlineRoomView>& room,
              const std::optional<protocol::OnlineRankedClockView>& clock,
              const std::optional<std::string>& viewerPlayerId);
  void dispose();
  [[nodiscard]] bool ticking() const { return timer_.isHeld(); }

 private:
  void refresh();

  Scheduler& scheduler_;
  views::SceneMatchClock& target_;
  std::optional<protocol::OnlineRoomView> room_{};
  std::optional<protocol::OnlineRankedClockView> clock_{};
  std::optional<std::string> viewerPlayerId_{};
  ScheduledTask timer_{};
};

}  // namespace zelk::online::game_scene::detail
