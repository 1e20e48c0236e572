#include <gtest/gtest.h>

#include "matches/room_service.h"
#pragma push_macro("slots")
#undef slots
#include "game_action_json.h"
#include "match_messages.h"
#pragma pop_macro("slots")
#include "replays/replay_service.h"
#include "support/signed_in_players.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <atomic>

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

// Where the match's replays are stored, a ranked game's ratings are committed there too, on
// the replays' storage thread and not on the event loop, before any message that names
// them is made: the last action's messages and the result each carry the ratings moved.
class RankedGameStored : public test::SignedInPlayers {
 protected:
  RankedGameStored() {
    stored.registerMessages(matchMessages);
    stored.rateRankedGameOnStorageThread = true;
    stored.rateRankedGame = [this](protocol::OnlineRankedFormat, const RoomService::RatedSide& winner,
                                   const RoomService::RatedSide& loser) {
      ratedOnTheLoop = QThread::currentThread() == QCoreApplication::instance()->thread();
      ++rated;
      return std::vector<protocol::OnlineRankedRatingChange>{
          {.playerId = winner.accountId, .leaderId = winner.leaderId, .bountyBefore = 0, .bountyAfter = 3'200'000,
           .gamesBefore = 0, .gamesAfter = 1},
          {.playerId = loser.accountId, .leaderId = loser.leaderId, .bountyBefore = 0, .bountyAfter = 0,
           .gamesBefore = 0, .gamesAfter = 1}};
    };
  }

  void concede(test::FakeSession& session) {
    OnlineEnvelope submit;
    submit.type = "submitAction";
    submit.actionId = "client-action-1";
    submit.payload = {{"action", protocol::gameActionToJson({.type = engine::GameActionType::concede, .playerId = ""})}};
    matchMessages.dispatch(session, submit);
  }
  static std::optional<protocol::OnlineRankedGameResult> lastResult(const test::FakeSession& session) {
    for (auto sent = session.sent.rbegin(); sent != session.sent.rend(); ++sent) {
      if (sent->type == "rankedResult") return protocol::OnlineRankedGameResult::fromJson(sent->payload);
    }
    return std::nullopt;
  }

  // Before the replays, whose storage thread may still rate a game as they go.
  std::atomic<bool> ratedOnTheLoop = false;
  std::atomic<int> rated = 0;
  QTemporaryDir folder;
  ReplayService replays{folder.filePath("replays.sqlite"), accounts};
  MessageRegistry matchMessages;
  RoomService stored{accounts, &replays};
};

TEST_F(RankedGameStored, TheRatingsAreCommittedOffTheLoopBeforeTheLastMessagesNameThem) {
  auto& mira = player("Mira", true);
  auto& tomas = player("Tomas");
  stored.openRankedBattle({mira.accountId, "starter-st01", ""}, {tomas.accountId, "starter-st02", ""});
  concede(tomas);
  QDeadlineTimer deadline(20'000);
  while ((!lastResult(mira) || !lastResult(tomas)) && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
  }
  EXPECT_EQ(rated, 1);
  EXPECT_FALSE(ratedOnTheLoop) << "the ratings were committed on the event loop";
  const auto moved = [&](const boost::json::value& result) {
    const auto read = protocol::OnlineRankedGameResult::fromJson(result.as_object());
    return read.ratingChanges.size() == 2 && read.ratingChanges[0].playerId == mira.accountId &&
           read.ratingChanges[0].bountyAfter == 3'200'000;
  };
  for (auto* session : {&mira, &tomas}) {
    SCOPED_TRACE(session->accountId);
    const auto result = lastResult(*session);
    ASSERT_TRUE(result);
    EXPECT_TRUE(moved(result->toJson()));
    // The last action's own message carries the result too: made once the ratings were in.
    const protocol::OnlineEnvelope* last = nullptr;
    for (const auto& sent : session->sent) {
      if (sent.type == "matchDelta" || sent.type == "actionAccepted" || sent.type == "opponentAction") last = &sent;
    }
    ASSERT_NE(last, nullptr);
    const auto& payload = last->payload;
    const auto* carried = payload.contains("snapshot") ? payload.at("snapshot").as_object().if_contains("rankedResult")
                                                       : payload.if_contains("rankedResult");
    ASSERT_NE(carried, nullptr) << last->type;
    EXPECT_TRUE(moved(*carried)) << last->type;
  }
}

}  // namespace room_ranked_results_test
}  // namespace zelk::server
