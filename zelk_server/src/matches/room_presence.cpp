// Who is at the table: a player whose program ends or loses its connection keeps the
// seat, and the other player is told at once through the room's seats. The seat waits
// for its player a bounded time; a player who does not come back in that time loses the
// match, as if they had conceded, so that the one who stayed is never held forever.

#include "matches/room_service.h"

#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace zelk::server {

void RoomService::checkSeatPresence() {
  const auto now = clockNow();
  checkSpectatorPresence(now);
  std::vector<std::string> changed;
  std::vector<std::pair<std::string, std::string>> forfeits;
  for (auto& [roomId, room] : rooms_) {
    const bool running = !room.closed && room.guest && room.match &&
                         room.match->state.status != engine::GameStatus::finished;
    if (!running) {
      room.awaySince.clear();
      continue;
    }
    bool moved = false;
    for (const auto& playerId : seatedPlayerIds(room)) {
      const bool connectedNow = connectedPlayer(playerId);
      // A program that stopped (hung, or its process stopped) keeps its connection open
      // but answers nothing: its seat is lost from its last sign of life. A connection
      // that ends loses the seat then, however long the player had nothing to say.
      std::optional<protocol::UtcDateTime> lostAt;
      if (!connectedNow) {
        lostAt = now;
      } else {
        const auto& session = *connections_.at(playerId).session;
        const auto silent = session.silentFor();
        const auto answering = session.answersWithin();
        if (silent && answering && *silent > *answering) {
          lostAt = now - std::chrono::duration_cast<std::chrono::microseconds>(*silent);
        }
      }
      const auto away = room.awaySince.find(playerId);
      if (!lostAt && away != room.awaySince.end()) {
        room.awaySince.erase(away);
        moved = true;
      } else if (lostAt && away == room.awaySince.end()) {
        room.awaySince.emplace(playerId, std::min(*lostAt, now));
        moved = true;
      }
    }
    if (moved) changed.push_back(roomId);
    // Only a player who stayed is given the match: with both away, the match waits for either.
    if (room.awaySince.size() == 1) {
      const auto& [awayId, since] = *room.awaySince.begin();
      if (now - since >= std::chrono::milliseconds(awayForfeitMilliseconds)) forfeits.emplace_back(roomId, awayId);
    }
  }
  for (const auto& roomId : changed) sendRoomUpdated(rooms_.at(roomId));
  for (const auto& [roomId, awayId] : forfeits) {
    auto& room = rooms_.at(roomId);
    auto& match = *room.match;
    const engine::GameAction concede{.type = engine::GameActionType::concede, .playerId = awayId};
    auto result = engine::GameEngine::apply(match.state, concede);
    if (!result.accepted) {
      qWarning("A player of match %s stayed away but the match could not be ended.", match.matchId.c_str());
      continue;
    }
    match.endReason = protocol::OnlineRankedEndReason::disconnected;
    room.awaySince.clear();
    commitAction(room, awayId, concede, std::move(result), std::nullopt);
  }
}

}  // namespace zelk::server
