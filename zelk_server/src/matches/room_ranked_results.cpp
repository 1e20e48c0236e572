// The end of a ranked game: who won and why, and the ratings it moved, sent to
// both players with the last action and kept in every later snapshot.

#include "matches/room_service.h"

namespace zelk::server {

void RoomService::finishRankedGame(Room& room, const std::string& lastActorId, const engine::GameAction& lastAction) {
  auto& match = *room.match;
  const auto& state = match.state;
  if (!state.winnerPlayerId || !room.guest) return;
  const auto winner = *state.winnerPlayerId;
  const auto loser = opponentOf(room, winner);
  const auto leaderOf = [&](const std::string& playerId) {
    for (const auto& player : state.players) {
      if (player.playerId == playerId) return player.leader.card.publicId;
    }
    return std::string();
  };
  protocol::OnlineRankedGameResult result;
  result.matchId = match.matchId;
  result.seriesId = room.roomId + "-series";
  result.gameNumber = room.matchNumber;
  result.format = *room.rankedFormat;
  result.winnerPlayerId = winner;
  result.loserPlayerId = loser;
  result.reason = match.endReason           ? *match.endReason
                  : lastAction.type == engine::GameActionType::concede && lastActorId == loser
                      ? protocol::OnlineRankedEndReason::concede
                      : protocol::OnlineRankedEndReason::normal;
  if (rateRankedGame) result.ratingChanges = rateRankedGame(result.format, {winner, leaderOf(winner)}, {loser, leaderOf(loser)});
  result.seriesWinsByPlayerId = protocol::OnlineCountMap{}.set(winner, 1).set(loser, 0);
  match.rankedResult = std::move(result);
}

}  // namespace zelk::server
