#include <gtest/gtest.h>

#include <QTest>

#include <memory>
#include <vector>

#include "support/screenshots.h"
#include "support/standin_match_steps.h"
#include "support/standin_programs.h"

namespace zelk::online {
namespace online_match_restart_end_to_end_test {

using test::StandinProgram;

class OnlineMatchRestartEndToEnd : public test::StandinMatchTest {};

std::vector<std::string> handOf(StandinProgram& program) {
  std::vector<std::string> cards;
  for (const auto& card : program.client().snapshot()->view.selfHand) cards.push_back(card.instanceId + card.publicId);
  return cards;
}

// Rook's program is killed on his turn and started again on its profile: it signs in
// with the stored session and is back on the match screen at the same point, with the
// same hand, and the match goes on from there on both screens.
TEST_F(OnlineMatchRestartEndToEnd, AProgramKilledMidMatchIsBackInTheSameMatchWhenStartedAgain) {
  StandinProgram ada(server, "Ada", {test::standinTideDeck});
  auto rook = std::make_unique<StandinProgram>(server, "Rook", std::vector{test::standinTideDeck});
  ASSERT_NO_FATAL_FAILURE(startMatch(ada, *rook));
  ASSERT_TRUE(test::waitUntil([&] { return !test::dockEntry(*rook, "Add 1 DON").isEmpty(); }, 20'000))
      << test::dockLabels(*rook).toStdString();
  const auto turn = test::shownTurn(*rook);
  const auto sequence = rook->client().snapshot()->serverActionSequence;
  const auto hand = handOf(*rook);
  const auto roomId = rook->client().room()->roomId;

  rook->kill();
  const auto profile = rook->profile();
  rook.reset();
  QTest::qWait(500);
  EXPECT_TRUE(ada.shows("game-scene-table")) << "the opponent's loss of connection keeps Ada in the match";

  rook = std::make_unique<StandinProgram>(server, profile);
  const bool back = test::waitUntil([&] { return !test::dockEntry(*rook, "Add 1 DON").isEmpty(); }, 30'000);
  if (!back) static_cast<void>(test::saveScreenshot(rook->grab(), "online_restart_not_back.png"));
  ASSERT_TRUE(back) << "the started program shows the match; " << rook->errors.join("\n").toStdString();
  EXPECT_EQ(rook->client().room()->roomId, roomId);
  EXPECT_EQ(test::shownTurn(*rook), turn);
  EXPECT_EQ(rook->client().snapshot()->serverActionSequence, sequence);
  EXPECT_EQ(handOf(*rook), hand);
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(rook->grab(), "online_restart_back_in_match.png"));

  ASSERT_NO_FATAL_FAILURE(test::giveADonAndEndTheTurn(*rook, ada));
  EXPECT_TRUE(ada.errors.isEmpty()) << ada.errors.join("\n").toStdString();
  EXPECT_TRUE(rook->errors.isEmpty()) << rook->errors.join("\n").toStdString();
}

// The stand-in stops mid-match and starts again without its rooms: both programs say
// that they are reconnecting while it is down, then leave the match screen for the home screen, where a new room can be opened.
TEST_F(OnlineMatchRestartEndToEnd, AStandinRestartedMidMatchSendsBothProgramsHome) {
  StandinProgram ada(server, "Ada", {test::standinTideDeck});
  StandinProgram rook(server, "Rook", {test::standinTideDeck});
  ASSERT_NO_FATAL_FAILURE(startMatch(ada, rook));

  server.restart([&] {
    for (auto* program : {&ada, &rook}) {
      EXPECT_TRUE(test::waitUntil([&] { return program->shows("account-authenticated-reconnect"); }, 20'000))
          << "the program says, over the match screen, that it lost the server";
    }
    QTest::qWait(300);
    EXPECT_TRUE(test::saveScreenshot(rook.grab(), "online_restart_server_down.png"));
  });
  for (auto* program : {&ada, &rook}) {
    const bool home = test::waitUntil(
        [&] {
          const auto* cover = program->find("home-startup-handoff");
          return cover != nullptr && !cover->property("loading").toBool() && program->shows("battle-play") &&
                 !program->shows("online-game-scene-page");
        },
        40'000);
    if (!home) static_cast<void>(test::saveScreenshot(program->grab(), "online_restart_not_home.png"));
    ASSERT_TRUE(home) << "the program returns home";
  }
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(ada.grab(), "online_restart_home.png"));
  for (auto* program : {&ada, &rook}) {
    EXPECT_FALSE(program->client().room());
    EXPECT_EQ(program->client().connectionPhase(), OnlineConnectionPhase::connected);
  }
  ada.clickOnceSettled("battle-play");
  EXPECT_TRUE(test::waitUntil([&] { return ada.client().waitingPrivateRoom().has_value(); }, 15'000))
      << "a new room opens; " << ada.errors.join("\n").toStdString()
      << ada.client().errorMessage().value_or("no error").toStdString();
}

}  // namespace online_match_restart_end_to_end_test
}  // namespace zelk::online
