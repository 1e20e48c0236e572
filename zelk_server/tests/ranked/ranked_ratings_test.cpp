#include "ranked/ranked_ratings.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>
#include <memory>

#include "matches/room_service.h"
#include "replays/replay_service.h"
#pragma push_macro("slots")
#undef slots
#include "game_action_json.h"
#include "match_messages.h"
#pragma pop_macro("slots")
#include "support/signed_in_players.h"

namespace zelk::server {
namespace ranked_ratings_test {

using protocol::OnlineEnvelope;
using protocol::OnlineRankedFormat;

class RankedRatings : public test::SignedInPlayers {
 protected:
  RankedRatings() { ratings.registerMessages(messages); }

  RankedRatingService ratings{folder.filePath("ranked.sqlite"), accounts};
};

// A leader not played yet shows no bounty (0) everywhere, and its first game starts from
// there: the first result reads 0 -> 1,600,000 for the winner; a bounty never goes below 0.
TEST_F(RankedRatings, AWinAgainstAnEqualRatingMovesBothBySixteenAndABetterRatedWinnerGainsLess) {
  const RankedRatingService::Side mira{"mira", "TW01-001"};
  const RankedRatingService::Side tomas{"tomas", "TW02-001"};
  const auto first = ratings.recordGame(OnlineRankedFormat::extra, mira, tomas);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].playerId, "mira");
  EXPECT_EQ(first[0].bountyBefore, 0);
  EXPECT_EQ(first[0].bountyAfter, 1'600'000);
  EXPECT_EQ(first[1].bountyBefore, 0);
  EXPECT_EQ(first[1].bountyAfter, 0);
  EXPECT_EQ(first[1].gamesBefore, 0);
  EXPECT_EQ(first[1].gamesAfter, 1);

  const auto second = ratings.recordGame(OnlineRankedFormat::extra, mira, tomas);
  const auto gained = second[0].bountyAfter - second[0].bountyBefore;
  EXPECT_GT(gained, 0);
  EXPECT_LT(gained, 1'600'000);
  EXPECT_EQ(second[1].bountyAfter, 0);
  // Beating the better rated player moves both further.
  const auto upset = ratings.recordGame(OnlineRankedFormat::extra, tomas, mira);
  EXPECT_GT(upset[0].bountyAfter - upset[0].bountyBefore, 1'600'000);
  EXPECT_EQ(upset[1].bountyBefore - upset[1].bountyAfter, upset[0].bountyAfter - upset[0].bountyBefore);

  // Another format or Leader starts afresh.
  EXPECT_EQ(ratings.recordGame(OnlineRankedFormat::standard, tomas, mira)[1].bountyBefore,
            RankedRatingService::startingBounty);

  const auto profile = ratings.profileOf("mira");
  const auto extra = profile.ratingFor(OnlineRankedFormat::extra, "TW01-001");
  ASSERT_TRUE(extra);
  EXPECT_EQ(extra->bounty, upset[1].bountyAfter);
  EXPECT_EQ(std::tuple(extra->games, extra->wins, extra->losses), std::tuple(3, 2, 1));
  ASSERT_EQ(profile.progression.size(), 4u);
  EXPECT_EQ(profile.progression[1].game, 2);
  EXPECT_EQ(profile.progression[1].bounty, second[0].bountyAfter);
}

// A game may be recorded on another thread than the service's (where a match's end is
// stored), through a connection of that thread's: the loop reads what it committed, and on
// a full disk nothing of it is kept.
TEST_F(RankedRatings, AGameRecordedOnAnotherThreadIsReadOnTheLoopAndAFullDiskKeepsNothingOfIt) {
  const RankedRatingService::Side mira{"mira", "TW01-001"};
  const RankedRatingService::Side tomas{"tomas", "TW02-001"};
  const auto recordElsewhere = [&] {
    std::vector<protocol::OnlineRankedRatingChange> changes;
    std::unique_ptr<QThread> thread(QThread::create([&] {
      try {
        changes = ratings.recordGame(OnlineRankedFormat::extra, mira, tomas);
      } catch (const std::exception&) {
        changes.clear();
      }
    }));
    thread->start();
    thread->wait();
    return changes;
  };
  const auto changes = recordElsewhere();
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].bountyAfter, 1'600'000);
  const auto read = [&] { return ratings.profileOf("mira").ratingFor(OnlineRankedFormat::extra, "TW01-001"); };
  ASSERT_TRUE(read());
  EXPECT_EQ(read()->bounty, 1'600'000);

  setStorageFullForTesting(true);
  const auto refused = recordElsewhere();
  setStorageFullForTesting(false);
  EXPECT_TRUE(refused.empty());
  EXPECT_EQ(read()->games, 1);
  EXPECT_EQ(ratings.profileOf("mira").progression.size(), 1u);
}

// A ranked match ends with its result, the moved ratings in it, sent to both
// players; each one's replay of it carries both bounties as the match left them; the
// winner's profile then shows the move.
TEST_F(RankedRatings, AConcededRankedMatchSendsTheResultAndMovesTheRatings) {
  ReplayService replays{folder.filePath("replays.sqlite"), accounts};
  RoomService rooms{accounts, &replays};
  rooms.registerMessages(messages);
  rooms.rateRankedGame = [this](OnlineRankedFormat format, const RoomService::RatedSide& winner,
                                const RoomService::RatedSide& loser) {
    return ratings.recordGame(format, {winner.accountId, winner.leaderId}, {loser.accountId, loser.leaderId});
  };
  // As the stand-in has it: recorded on the replays' storage thread, through its own connection.
  ASSERT_TRUE(ratings.recordsOnAnyThread());
  rooms.rateRankedGameOnStorageThread = true;
  auto& mira = player("Mira", true);
  auto& tomas = player("Tomas");
  rooms.openRankedBattle({mira.accountId, "starter-st01", ""}, {tomas.accountId, "starter-st02", ""},
                         OnlineRankedFormat::extra);
  OnlineEnvelope concede;
  concede.type = "submitAction";
  concede.actionId = "client-action-1";
  concede.payload = {{"action", protocol::gameActionToJson({.type = engine::GameActionType::concede, .playerId = ""})}};
  messages.dispatch(tomas, concede);
  // The result itself follows once the ratings are committed.
  const auto told = [](const test::FakeSession& session) {
    return std::ranges::any_of(session.sent, [](const auto& sent) { return sent.type == "rankedResult"; });
  };
  QDeadlineTimer deadline(20'000);
  while ((!told(mira) || !told(tomas)) && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
  }

  std::optional<protocol::OnlineRankedGameResult> results[2];
  for (auto* session : {&mira, &tomas}) {
    for (const auto& sent : session->sent) {
      if (sent.type == "rankedResult") results[session == &tomas] = protocol::OnlineRankedGameResult::fromJson(sent.payload);
    }
  }
  ASSERT_TRUE(results[0] && results[1]);
  EXPECT_EQ(results[0], results[1]);
  EXPECT_EQ(results[0]->winnerPlayerId, mira.accountId);
  EXPECT_EQ(results[0]->reason, protocol::OnlineRankedEndReason::concede);
  EXPECT_EQ(results[0]->format, OnlineRankedFormat::extra);
  ASSERT_EQ(results[0]->ratingChanges.size(), 2u);
  EXPECT_EQ(results[0]->ratingChanges[0].bountyAfter - results[0]->ratingChanges[0].bountyBefore, 1'600'000);
  // The last delta and acknowledgement carry it for the end-of-match screen.
  const auto last = [](const test::FakeSession& session, const std::string& type) {
    return std::find_if(session.sent.rbegin(), session.sent.rend(), [&](const auto& sent) { return sent.type == type; });
  };
  const auto delta = last(mira, "matchDelta");
  ASSERT_NE(delta, mira.sent.rend());
  EXPECT_EQ(protocol::OnlineRankedGameResult::fromJson(delta->payload.at("rankedResult").as_object()), results[0]);
  const auto ack = last(tomas, "actionAccepted");
  ASSERT_NE(ack, tomas.sent.rend());
  const auto accepted = protocol::OnlineActionAck::fromJson(ack->payload);
  EXPECT_EQ(accepted.snapshot->rankedResult, results[0]);

  const auto& winner = results[0]->ratingChanges[0];
  const auto& loser = results[0]->ratingChanges[1];
  const auto miraSummary =
      protocol::OnlineLiveReplayCompletion::fromJson(delta->payload.at("liveReplayCompletion").as_object()).summary;
  ASSERT_TRUE(accepted.liveReplayCompletion);
  const auto& tomasSummary = accepted.liveReplayCompletion->summary;
  EXPECT_EQ(miraSummary.rankedFormat, OnlineRankedFormat::extra);
  EXPECT_EQ(miraSummary.rankedSeriesId, results[0]->seriesId);
  EXPECT_EQ(miraSummary.rankedGameNumber, 1);
  EXPECT_EQ(std::tuple(miraSummary.selfRankedRating, miraSummary.selfRankedGames, miraSummary.selfRankedDelta),
            std::tuple(std::optional(winner.bountyAfter), std::optional(std::int64_t{1}), std::optional(std::int64_t{1'600'000})));
  EXPECT_EQ(std::tuple(miraSummary.opponentRankedRating, miraSummary.opponentRankedGames),
            std::tuple(std::optional(loser.bountyAfter), std::optional(std::int64_t{1})));
  EXPECT_EQ(tomasSummary.selfRankedRating, loser.bountyAfter);
  // A first game's loser had no bounty to lose.
  EXPECT_EQ(tomasSummary.selfRankedDelta, 0);
  EXPECT_EQ(tomasSummary.opponentRankedRating, winner.bountyAfter);

  const auto profile = ask(mira, "getRankedProfile");
  ASSERT_EQ(profile.type, "rankedProfile");
  const auto read = protocol::OnlineRankedProfile::fromJson(profile.payload);
  ASSERT_EQ(read.ratings.size(), 1u);
  EXPECT_EQ(read.ratings[0].bounty, results[0]->ratingChanges[0].bountyAfter);
  const auto other = ask(tomas, "getPublicRankedProfile", {{"accountId", mira.accountId}});
  EXPECT_EQ(protocol::OnlineRankedProfile::fromJson(other.payload), read);
}

}  // namespace ranked_ratings_test
}  // namespace zelk::server
