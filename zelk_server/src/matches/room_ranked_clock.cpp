// The chess clock of a ranked match. The player on the clock is the one the match
// waits for; their time runs from the moment they came on the clock until their
// next accepted action, and the deadline every player is sent lets the clients
// count down between updates without asking again. A player whose deadline
// passes loses the match.

#include "matches/room_service.h"

#include <QTimer>

#include <algorithm>
#include <chrono>

namespace zelk::server {
namespace {

// The player the match waits for: the first with something to do.
std::optional<std::string> playerOnTheClock(const engine::GameState& state) {
  if (state.status == engine::GameStatus::finished) return std::nullopt;
  for (const auto& player : state.players) {
    if (!engine::GameEngine::legalActions(state, player.playerId).empty()) return player.playerId;
  }
  return std::nullopt;
}

std::int64_t millisecondsBetween(protocol::UtcDateTime from, protocol::UtcDateTime to) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

}  // namespace

protocol::UtcDateTime RoomService::systemNow() {
  return std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
}

void RoomService::startRankedClock(Room& room) {
  auto& match = *room.match;
  if (!room.rankedFormat) {
    match.clock.reset();
    return;
  }
  LiveMatch::Clock clock;
  for (const auto& player : match.state.players) clock.remainingMilliseconds[player.playerId] = rankedClockMilliseconds;
  match.clock = std::move(clock);
  advanceRankedClock(room);
}

void RoomService::advanceRankedClock(Room& room) {
  auto& match = *room.match;
  if (!match.clock) return;
  auto& clock = *match.clock;
  const auto now = clockNow();
  // Only play spends a player's stored time; the setup steps have their own limit.
  if (clock.activePlayerId && !clock.setupPhase) {
    auto& left = clock.remainingMilliseconds[*clock.activePlayerId];
    left = std::max<std::int64_t>(0, left - std::max<std::int64_t>(0, millisecondsBetween(clock.since, now)));
  }
  const auto next = playerOnTheClock(match.state);
  const auto setupPhase = match.state.status == engine::GameStatus::setup
                              ? std::optional(protocol::OnlineRankedSetupPhase::mulligan)
                              : std::nullopt;
  // A player still deciding the same setup step keeps the limit they came on the clock with.
  const bool sameSetupDecision = setupPhase && setupPhase == clock.setupPhase && next == clock.activePlayerId;
  if (!sameSetupDecision) clock.since = now;
  clock.activePlayerId = next;
  clock.setupPhase = setupPhase;
  scheduleClockCheck();
}

// One timer serves every clock: it wakes at the earliest deadline of the running ranked matches.
void RoomService::scheduleClockCheck() {
  std::optional<protocol::UtcDateTime> earliest;
  for (const auto& [roomId, room] : rooms_) {
    if (room.closed) continue;
    const auto view = rankedClockView(room);
    if (!view || !view->deadlineUtc) continue;
    if (!earliest || *view->deadlineUtc < *earliest) earliest = view->deadlineUtc;
  }
  if (!earliest) {
    clockTimer_->stop();
    return;
  }
  // The timer may wake early (a long wait is cut short); a check before a deadline changes nothing.
  constexpr std::int64_t longestWait = 60 * 60 * 1000;
  const auto wait = std::clamp<std::int64_t>(millisecondsBetween(clockNow(), *earliest) + 1, 0, longestWait);
  clockTimer_->start(static_cast<int>(wait));
}

void RoomService::expireRankedClocks() {
  const auto now = clockNow();
  std::vector<std::string> expired;
  for (const auto& [roomId, room] : rooms_) {
    if (room.closed || !room.match || room.match->state.status == engine::GameStatus::finished) continue;
    const auto view = rankedClockView(room);
    if (view && view->activePlayerId && view->deadlineUtc && *view->deadlineUtc <= now) expired.push_back(roomId);
  }
  for (const auto& roomId : expired) {
    auto& room = rooms_.at(roomId);
    auto& match = *room.match;
    const auto loser = *match.clock->activePlayerId;
    match.endReason = match.clock->setupPhase ? protocol::OnlineRankedEndReason::setupTimeout
                                              : protocol::OnlineRankedEndReason::clockTimeout;
    // The engine ends the match as if the player had conceded, so the replays show the same end.
    const engine::GameAction concede{.type = engine::GameActionType::concede, .playerId = loser};
    auto result = engine::GameEngine::apply(match.state, concede);
    if (!result.accepted) {
      qWarning("The clock of match %s ran out but the match could not be ended.", match.matchId.c_str());
      match.endReason.reset();
      continue;
    }
    commitAction(room, loser, concede, std::move(result), std::nullopt);
  }
  scheduleClockCheck();
}

std::optional<protocol::OnlineRankedClockView> RoomService::rankedClockView(const Room& room) const {
  if (!room.match || !room.match->clock) return std::nullopt;
  const auto& clock = *room.match->clock;
  protocol::OnlineRankedClockView view;
  for (const auto& [playerId, left] : clock.remainingMilliseconds) {
    view.remainingMillisecondsByPlayerId = view.remainingMillisecondsByPlayerId.set(playerId, left);
  }
  view.activePlayerId = clock.activePlayerId;
  view.setupPhase = clock.setupPhase;
  if (clock.activePlayerId) {
    const std::int64_t allowed = clock.setupPhase ? rankedSetupDecisionMilliseconds
                                                  : clock.remainingMilliseconds.at(*clock.activePlayerId);
    view.deadlineUtc = clock.since + std::chrono::milliseconds(allowed);
  }
  return view;
}

}  // namespace zelk::server
