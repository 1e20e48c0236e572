#include <gtest/gtest.h>

#include "matches/room_service.h"
#pragma push_macro("slots")
#undef slots
#include "game_action_json.h"
#include "match_messages.h"
#pragma pop_macro("slots")
#include "support/signed_in_players.h"

namespace zelk::server {
namespace room_ranked_results_test {

using protocol::OnlineEnvelope;
using protocol::OnlineRoomView;

class RankedSeries : public test::SignedInPlayers {
 protected:
  RankedSeries() {
    rooms.registerMessages(messages);
    rooms.rateRankedGame = [this](protocol::OnlineRankedFormat, const RoomService::RatedSide& winner,
                                  const RoomService::RatedSide&) {
      ratedWinners.push_back(winner.accountId);
      return std::vector<protocol::OnlineRankedRatingChange>{};
    };
  }

  static OnlineRoomView lastRoom(const test::FakeSession& session) {
    for (auto sent = session.sent.rbegin(); sent != session.sent.rend(); ++sent) {
      if (const auto* room = sent->payload.if_contains("room"); room != nullptr && room->is_object()) {
        return OnlineRoomView::fromJson(room->as_object());
      }
    }
    ADD_FAILURE() << "no room reached " << session.accountId;
    return {};
  }
  static std::optional<protocol::OnlineRankedGameResult> lastResult(const test::FakeSession& session) {
    for (auto sent = session.sent.rbegin(); sent != session.sent.rend(); ++sent) {
      if (sent->type == "rankedResult") return protocol::OnlineRankedGameResult::fromJson(sent->payload);
    }
    return std::nullopt;
  }
  void concede(test::FakeSession& session) {
    OnlineEnvelope submit;
    submit.type = "submitAction";
    submit.actionId = "client-action-" + std::to_string(++actions);
    submit.payload = {{"action", protocol::gameActionToJson({.type = engine::GameActionType::concede, .playerId = ""})}};
    messages.dispatch(session, submit);
  }
  static std::int64_t winsOf(const protocol::OnlineCountMap& wins, const std::string& playerId) {
    const auto* found = wins.find(playerId);
    return found != nullptr ? *found : -1;
  }

  RoomService rooms{accounts};
  std::vector<std::string> ratedWinners;
  int actions = 0;
};

// A ranked pairing plays a series: each game is counted for its winner, the loser of a
// game chooses who starts the next one (not the host), and once a player has won two
// games no further game is played, so two accounts cannot trade rating in one room.
TEST_F(RankedSeries, TheLoserChoosesWhoStartsAndASeriesWonTwiceTakesNoRematch) {
  auto& mira = player("Mira");
  auto& tomas = player("Tomas");
  rooms.openRankedBattle({mira.accountId, "starter-st01", ""}, {tomas.accountId, "starter-st02", ""});
  auto room = lastRoom(mira);
  ASSERT_TRUE(room.rankedSeries) << "the room shows its series";
  EXPECT_EQ(room.hostPlayerId, mira.accountId);
  EXPECT_EQ(room.rankedSeries->gameNumber, 1);
  EXPECT_EQ(winsOf(room.rankedSeries->winsByPlayerId, mira.accountId), 0);
  EXPECT_EQ(winsOf(room.rankedSeries->winsByPlayerId, tomas.accountId), 0);
  const auto* locked = room.rankedSeries->lockedDeckIdsByPlayerId.find(tomas.accountId);
  ASSERT_NE(locked, nullptr);
  EXPECT_EQ(*locked, "starter-st02");
  EXPECT_FALSE(room.rankedSeries->firstPlayerChooserId) << "the first game's first player is drawn by lot";
  EXPECT_EQ(lastRoom(tomas).rankedSeries, room.rankedSeries);

  // Tomas, the guest, loses the first game.
  concede(tomas);
  auto result = lastResult(mira);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->seriesId, room.rankedSeries->seriesId);
  EXPECT_EQ(result->gameNumber, 1);
  EXPECT_EQ(winsOf(result->seriesWinsByPlayerId, mira.accountId), 1);
  EXPECT_EQ(winsOf(result->seriesWinsByPlayerId, tomas.accountId), 0);
  EXPECT_EQ(winsOf(lastRoom(tomas).rankedSeries->winsByPlayerId, mira.accountId), 1);

  // One win each is no decided series: the rematch is the series' second game, and
  // the loser of the first chooses who starts it.
  for (auto* session : {&mira, &tomas}) ASSERT_EQ(answerTo(*session, "requestRematch").type, "roomUpdated");
  room = lastRoom(mira);
  EXPECT_TRUE(room.waitingForHostFirstPlayerChoice);
  EXPECT_EQ(room.rankedSeries->gameNumber, 2);
  EXPECT_EQ(room.rankedSeries->firstPlayerChooserId, tomas.accountId);
  EXPECT_EQ(refusal(answerTo(mira, "chooseFirstPlayer", {{"hostStarts", true}})),
            "The loser of the last game chooses who starts.");
  ASSERT_EQ(answerTo(tomas, "chooseFirstPlayer", {{"hostStarts", false}}).type, "roomUpdated");
  room = lastRoom(mira);
  EXPECT_TRUE(room.matchStarted);
  EXPECT_EQ(room.firstPlayerId, tomas.accountId) << "hostStarts false lets the guest go first";

  // Mira wins again: the series is hers, and neither player gets another game of it.
  concede(tomas);
  result = lastResult(tomas);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->gameNumber, 2);
  EXPECT_EQ(winsOf(result->seriesWinsByPlayerId, mira.accountId), 2);
  EXPECT_EQ(winsOf(lastRoom(mira).rankedSeries->winsByPlayerId, mira.accountId), 2);
  for (auto* session : {&tomas, &mira}) {
    EXPECT_EQ(refusal(answerTo(*session, "requestRematch")), "The ranked series is over: a player has won two games.");
  }
  EXPECT_TRUE(lastRoom(mira).rematchRequestedPlayerIds.empty());
  EXPECT_EQ(ratedWinners, (std::vector<std::string>{mira.accountId, mira.accountId})) << "each game played is rated once";
}

}  // namespace room_ranked_results_test
}  // namespace zelk::server
