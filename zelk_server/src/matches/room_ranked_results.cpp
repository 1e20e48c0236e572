// The end of a ranked game: who won and why, and the ratings it moved, sent to
// both players with the last action and kept in every later snapshot.

#include "matches/room_service.h"

#include <QtGlobal>

#include <algorithm>

namespace zelk::server {

// The returned sides are those whose ratings still have to be moved: they come back only when
// rateNow is false and rateRankedGame is set, so that the caller can hand them to the storage
// thread. After an attempt made here, stored or failed, nothing is returned.
std::optional<std::pair<RoomService::RatedSide, RoomService::RatedSide>> RoomService::finishRankedGame(
    Room& room, const std::string& lastActorId, const engine::GameAction& lastAction, bool rateNow) {
  auto& match = *room.match;
  const auto& state = match.state;
  // Without a winner or a second seat there is nothing to record: rankedResult stays unset and no
  // win is counted.
  if (!state.winnerPlayerId || !room.guest) return std::nullopt;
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
  auto& series = *room.rankedSeries;
  result.seriesId = series.seriesId;
  result.gameNumber = series.gameNumber;
  result.format = *room.rankedFormat;
  result.winnerPlayerId = winner;
  result.loserPlayerId = loser;
  // A reason set beforehand, by a clock or an absence, wins over the last action: both end the
  // match through a concede action and would otherwise read as concessions.
  result.reason = match.endReason           ? *match.endReason
                  : lastAction.type == engine::GameActionType::concede && lastActorId == loser
                      ? protocol::OnlineRankedEndReason::concede
                      : protocol::OnlineRankedEndReason::normal;
  std::optional<std::pair<RatedSide, RatedSide>> rated;
  if (rateRankedGame) rated.emplace(RatedSide{winner, leaderOf(winner)}, RatedSide{loser, leaderOf(loser)});
  // Ratings that cannot be stored (a full disk) stay as they were; the game ends all the same.
  if (rated && rateNow) {
    try {
      result.ratingChanges = rateRankedGame(result.format, rated->first, rated->second);
    } catch (const std::exception& error) {
      qWarning("The ratings of match %s were not changed: %s", match.matchId.c_str(), error.what());
    }
    rated.reset();
  }
  // A winner with no entry yet counts from 0; with one win stored the new count is 2. The loser's
  // entry is not touched.
  const auto* won = series.winsByPlayerId.find(winner);
  series.winsByPlayerId = series.winsByPlayerId.set(winner, (won != nullptr ? *won : 0) + 1);
  result.seriesWinsByPlayerId = series.winsByPlayerId;
  match.rankedResult = std::move(result);
  return rated;
}

bool RoomService::rankedSeriesDecided(const Room& room) {
  if (!room.rankedSeries) return false;
  return std::ranges::any_of(room.rankedSeries->winsByPlayerId,
                             [](const auto& entry) { return entry.second >= rankedSeriesWinsNeeded; });
}

// The series names a chooser only at a rematch, the loser of the game before; until then, and
// outside a ranked series, the host chooses.
const std::string& RoomService::firstPlayerChooser(const Room& room) {
  if (room.rankedSeries && room.rankedSeries->firstPlayerChooserId) return *room.rankedSeries->firstPlayerChooserId;
  return room.host.accountId;
}

}  // namespace zelk::server
