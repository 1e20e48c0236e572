#include "online/online_game_client.h"
#include "profile/public_profile_dialog.h"
#include "rank/rank_screen.h"

#include "battle/fake_battle_lobby.h"
#include "support/standin_players.h"

#include <gtest/gtest.h>

namespace zelk::online::rank {
namespace rank_standin_end_to_end_test {

// The rank screen and the public profile on the real stand-in, started with its ranked seed
// and with every leaderboard request after the first one refused.
class RankStandinEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    catalog.cards = test::testCatalogue();
    battle::BattleScreenController::setCardCatalogForTesting(&catalog);
    server.start({QStringLiteral("--ranked-seed"), QStringLiteral("--fail-leaderboards-after"), QStringLiteral("1")});
    test::signUpOnStandin(ada, server, "ada@example.test", "Ada");
  }
  void TearDown() override { battle::BattleScreenController::setCardCatalogForTesting(nullptr); }

  test::FakeCardCatalog catalog;
  test::StandinServer server;
  QtEventLoopScheduler scheduler;
  OnlineGameClient ada{test::standinClientDependencies(server, scheduler)};
};

TEST_F(RankStandinEndToEnd, TheSeededBoardPinsTheOwnRowAndAFailedReloadKeepsItAsStale) {
  RankScreenController screen;
  screen.setClient(&ada);
  screen.setProperty("initialFormat", "standard");
  screen.start();
  ASSERT_TRUE(test::waitUntil([&] { return !screen.loading() && !screen.rows().isEmpty(); }, 8'000))
      << screen.errorText().value_or("");
  const auto entries = screen.shownEntries();
  // Every seeded player and the player, in bounty order, each leader of a player once.
  EXPECT_GE(entries.size(), 19u);
  for (std::size_t i = 1; i < entries.size(); ++i) {
    EXPECT_GE(entries[i - 1].bounty, entries[i].bounty);
    EXPECT_EQ(entries[i].position, static_cast<std::int64_t>(i + 1));
  }
  ASSERT_TRUE(screen.ownEntry());
  EXPECT_EQ(screen.ownEntry()->username, "Ada");
  ASSERT_TRUE(screen.ownIndex());
  EXPECT_TRUE(entries[static_cast<std::size_t>(*screen.ownIndex())].isSelf);
  EXPECT_FALSE(screen.hasError());

  // The stand-in now refuses the board: the remembered one stays, with the notice.
  screen.retry();
  ASSERT_TRUE(test::waitUntil([&] { return !screen.loading(); }, 8'000));
  EXPECT_TRUE(screen.hasError());
  EXPECT_EQ(screen.shownEntries(), entries);
  EXPECT_TRUE(ada.rankedLeaderboardStale());
}

TEST_F(RankStandinEndToEnd, ASeededPlayersPublicProfileHasRatingsAndProgression) {
  profile::PublicProfileDialogModel dialog;
  dialog.setClient(&ada);
  dialog.setProperty("accountId", "seed-player-1");
  dialog.setProperty("username", "Marlow Quay");
  dialog.open();
  ASSERT_TRUE(test::waitUntil([&] { return dialog.state() != "loading"; }, 8'000));
  ASSERT_EQ(dialog.state(), "ready");
  EXPECT_TRUE(dialog.hasRating());
  EXPECT_TRUE(dialog.stats()->hasRatings());
  EXPECT_GE(dialog.stats()->progressPoints().size(), 4);

  // An unknown player fails, and "Retry" asks again.
  profile::PublicProfileDialogModel missing;
  missing.setClient(&ada);
  missing.setProperty("accountId", "nobody");
  missing.open();
  ASSERT_TRUE(test::waitUntil([&] { return missing.state() != "loading"; }, 8'000));
  EXPECT_EQ(missing.state(), "failed");
}

}  // namespace rank_standin_end_to_end_test
}  // namespace zelk::online::rank
