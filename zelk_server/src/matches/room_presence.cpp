// Who is at the table: a player whose program ends or loses its connection keeps the
// seat, and the other player is told at once through the room's seats. The seat waits
// for its player a bounded time; a player who does not come back in that time loses the
// match, as if they had conceded, so that the one who stayed is never held forever.

#include "matches/room_service.h"

#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace zelk::server {

void RoomService::checkSeatPresence() {
  const auto now = clockNow();
  std::vector<std::string> changed;
  std::vector<std::pair<std::string, std::string>> forfeits;
  for (auto& [roomId, room] : rooms_) {
    const bool running = !room.closed && room.guest && room.match &&
                         room.match->state.status != engine::GameStatus::finished;
    if (!running) {
      room.awaySince.clear();
      room.lastHeard.clear();
      continue;
    }
    bool moved = false;
    for (const auto& playerId : seatedPlayerIds(room)) {
      const bool here = connectedPlayer(playerId);
      const auto away = room.awaySince.find(playerId);
      if (here) {
        const auto silent = connections_.at(playerId).session->silentFor();
        room.lastHeard[playerId] =
            silent ? now - std::chrono::duration_cast<std::chrono::microseconds>(*silent) : now;
      }
      if (here && away != room.awaySince.end()) {
        room.awaySince.erase(away);
        moved = true;
      } else if (!here && away == room.awaySince.end()) {
        const auto heard = room.lastHeard.find(playerId);
        room.awaySince.emplace(playerId, heard != room.lastHeard.end() ? std::min(heard->second, now) : now);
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
