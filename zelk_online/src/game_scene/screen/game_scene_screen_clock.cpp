/*
 * Works out the time each player's ranked clock shows and keeps the clock box up to date. Each
 * update stores the room, the clock and the viewer, then redraws at once; while both room and
 * clock are present, a periodic timer redraws between updates. The times are computed anew from
 * the deadline on each redraw, so a late tick causes no drift.
 */
#include "game_scene/screen/game_scene_screen_clock.h"

#include <algorithm>

namespace zelk::online::game_scene::detail {
namespace ranked_clock_detail {

// A player without an entry shows 0.
std::int64_t storedMilliseconds(const protocol::OnlineRankedClockView& clock, const std::string& playerId) {
  const std::int64_t* stored = clock.remainingMillisecondsByPlayerId.find(playerId);
  return stored != nullptr ? *stored : 0;
}

bool isActive(const protocol::OnlineRankedClockView& clock, const std::string& playerId) {
  return clock.activePlayerId && *clock.activePlayerId == playerId;
}

}  // namespace ranked_clock_detail

std::int64_t rankedSceneSetupMilliseconds(const protocol::OnlineRankedClockView& clock,
                                          Scheduler::Clock::time_point now) {
  if (!clock.deadlineUtc) return 0;
  // The cast drops fractions: 1500.9 ms left gives 1500. A deadline already passed gives a
  // negative count, which is raised to 0.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      *clock.deadlineUtc - std::chrono::time_point_cast<std::chrono::microseconds>(now));
  return std::max<std::int64_t>(0, left.count());
}

std::int64_t rankedSceneMillisecondsFor(const std::string& playerId, const protocol::OnlineRankedClockView& clock,
                                        const std::optional<std::string>& firstPlayerId,
                                        Scheduler::Clock::time_point now) {
  using ranked_clock_detail::isActive;
  using ranked_clock_detail::storedMilliseconds;
  const auto setupTime = [&] {
    return isActive(clock, playerId) ? rankedSceneSetupMilliseconds(clock, now) : rankedSceneSetupIdleMilliseconds;
  };
  if (clock.setupPhase == protocol::OnlineRankedSetupPhase::firstPlayerChoice) return setupTime();
  if (clock.setupPhase == protocol::OnlineRankedSetupPhase::mulligan) {
    // Needs both ids. With A first and B active, B counts down and A shows stored time; with A
    // active, A counts down and B shows 60000.
    const bool secondPlayerDeciding = firstPlayerId && clock.activePlayerId && *clock.activePlayerId != *firstPlayerId;
    if (secondPlayerDeciding && !isActive(clock, playerId)) return storedMilliseconds(clock, playerId);
    return setupTime();
  }
  // An active player without a deadline falls through to the stored time, since the countdown
  // would give 0.
  if (isActive(clock, playerId) && clock.deadlineUtc) return rankedSceneSetupMilliseconds(clock, now);
  return storedMilliseconds(clock, playerId);
}

void RankedSceneStatus::update(const std::optional<protocol::OnlineRoomView>& room,
                               const std::optional<protocol::OnlineRankedClockView>& clock,
                               const std::optional<std::string>& viewerPlayerId) {
  room_ = room;
  clock_ = clock;
  viewerPlayerId_ = viewerPlayerId;
  // A running timer is left alone, so frequent updates do not keep restarting its interval.
  if (!room_ || !clock_) {
    timer_.cancel();
    timer_ = {};
  } else if (!timer_.isHeld()) {
    timer_ = scheduler_.periodic(rankedSceneRefreshInterval, [this] { refresh(); });
  }
  refresh();
}

void RankedSceneStatus::dispose() {
  timer_.cancel();
  // The timer's callback holds this, so it must be cancelled before the object goes away.
  timer_ = {};
}

void RankedSceneStatus::refresh() {
  if (!room_ || !clock_) {
    target_.setLines({});
    return;
  }
  const auto now = scheduler_.now();
  const auto& clock = *clock_;
  const auto& firstPlayerId = room_->firstPlayerId;
  target_.setLines(views::sceneMatchClockLines(
      room_->players, clock, viewerPlayerId_, [&](const std::string& playerId) {
        return rankedSceneMillisecondsFor(playerId, clock, firstPlayerId, now);
      }));
}

}  // namespace zelk::online::game_scene::detail
