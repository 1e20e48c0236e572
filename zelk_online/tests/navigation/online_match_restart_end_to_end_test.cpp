#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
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
  ASSERT_TRUE(ada.client().sendRoomChatMessage("Still there?"));
  ASSERT_TRUE(test::waitUntil([&] { return rook->client().roomChatMessages().size() == 1; }, 15'000));

  rook->kill();
  const auto profile = rook->profile();
  rook.reset();
  // The notice says until when the seat waits.
  const auto toldAway = [&] {
    const auto texts = test::dockStatusTexts(ada);
    return std::ranges::any_of(texts, [](const QString& text) {
      return text.startsWith("Your opponent lost the connection. If they are not back by ");
    });
  };
  EXPECT_TRUE(test::waitUntil(toldAway, 5'000))
      << "Ada is told that Rook is away; her dock says: " << test::dockStatusTexts(ada).join(" | ").toStdString();
  EXPECT_TRUE(ada.shows("game-scene-table")) << "the opponent's loss of connection keeps Ada in the match";
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(ada.grab(), "online_restart_opponent_away.png"));

  rook = std::make_unique<StandinProgram>(server, profile);
  const bool back = test::waitUntil([&] { return !test::dockEntry(*rook, "Add 1 DON").isEmpty(); }, 30'000);
  if (!back) static_cast<void>(test::saveScreenshot(rook->grab(), "online_restart_not_back.png"));
  ASSERT_TRUE(back) << "the started program shows the match; " << rook->errors.join("\n").toStdString();
  EXPECT_EQ(rook->client().room()->roomId, roomId);
  EXPECT_EQ(test::shownTurn(*rook), turn);
  EXPECT_EQ(rook->client().snapshot()->serverActionSequence, sequence);
  EXPECT_EQ(handOf(*rook), hand);
  EXPECT_TRUE(test::waitUntil([&] { return !toldAway(); }, 5'000))
      << "Rook is back at the table";
  // The room chat is there as soon as the match is: its history, its field, and the lines
  // that come in, before Rook does anything.
  const auto chatLine = [&](const std::string& body) {
    for (const auto& line : rook->client().roomChatMessages()) {
      if (line.body == body && rook->shows(QString::fromStdString("game-scene-room-chat-message-" + line.messageId))) return true;
    }
    return false;
  };
  EXPECT_TRUE(test::waitUntil([&] { return rook->shows("game-scene-room-chat-composer"); }, 5'000))
      << "the Chat tab offers its field";
  EXPECT_TRUE(test::waitUntil([&] { return chatLine("Still there?"); }, 5'000)) << "the chat keeps its history";
  ASSERT_TRUE(ada.client().sendRoomChatMessage("Welcome back"));
  EXPECT_TRUE(test::waitUntil([&] { return chatLine("Welcome back"); }, 5'000)) << "a new line arrives at once";
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(rook->grab(), "online_restart_back_in_match.png"));

  ASSERT_NO_FATAL_FAILURE(test::giveADonAndEndTheTurn(*rook, ada));
  EXPECT_TRUE(ada.errors.isEmpty()) << ada.errors.join("\n").toStdString();
  EXPECT_TRUE(rook->errors.isEmpty()) << rook->errors.join("\n").toStdString();
}

bool showsTheLostMatchNotice(StandinProgram& program) {
  const QQuickItem* notice = program.findShown("account-transient-message-text");
  return notice != nullptr &&
         notice->property("label").toString() == "Your match could not be resumed: the server no longer holds it.";
}

bool showsHome(StandinProgram& program) {
  const auto* cover = program.find("home-startup-handoff");
  return cover != nullptr && !cover->property("loading").toBool() && program.shows("battle-play") &&
         !program.shows("online-game-scene-page");
}

// The stand-in stops mid-match and starts again without its rooms: both programs say
// that they are reconnecting while it is down, then leave the match screen for the home
// screen, saying that the match could not be resumed; a new room can be opened there.
TEST_F(OnlineMatchRestartEndToEnd, AStandinRestartedMidMatchSendsBothProgramsHome) {
  StandinProgram ada(server, "Ada", {test::standinTideDeck});
  StandinProgram rook(server, "Rook", {test::standinTideDeck});
  ASSERT_NO_FATAL_FAILURE(startMatch(ada, rook));
  for (auto* program : {&ada, &rook}) EXPECT_FALSE(program->shows("account-transient-message"));

  server.restart([&] {
    for (auto* program : {&ada, &rook}) {
      EXPECT_TRUE(test::waitUntil([&] { return program->shows("account-authenticated-reconnect"); }, 20'000))
          << "the program says, over the match screen, that it lost the server";
    }
    QTest::qWait(300);
    EXPECT_TRUE(test::saveScreenshot(rook.grab(), "online_restart_server_down.png"));
  });
  // The notice lasts a few seconds: both programs are watched at once for it.
  bool told[2] = {false, false};
  QImage toldAtHome;
  const auto watch = [&] {
    for (int i = 0; i < 2; ++i) {
      StandinProgram& program = i == 0 ? ada : rook;
      if (!showsTheLostMatchNotice(program)) continue;
      told[i] = true;
      if (i == 0 && toldAtHome.isNull() && showsHome(program)) toldAtHome = program.grab();
    }
  };
  const bool home = test::waitUntil(
      [&] {
        watch();
        return showsHome(ada) && showsHome(rook);
      },
      40'000);
  if (!home) static_cast<void>(test::saveScreenshot(rook.grab(), "online_restart_not_home.png"));
  ASSERT_TRUE(home) << "both programs return home";
  static_cast<void>(test::waitUntil(
      [&] {
        watch();
        return told[0] && told[1];
      },
      2'000));
  for (int i = 0; i < 2; ++i) {
    StandinProgram& program = i == 0 ? ada : rook;
    EXPECT_TRUE(told[i]) << program.window().title().toStdString() << ": the player is told why the match is gone";
    const QQuickItem* notice = program.find("account-transient-message");
    ASSERT_NE(notice, nullptr);
    const bool gone = test::waitUntil([&] { return !notice->isVisible(); }, 15'000);
    EXPECT_TRUE(gone) << "the notice goes away by itself";
  }
  if (!toldAtHome.isNull()) {
    EXPECT_TRUE(test::saveScreenshot(toldAtHome, "online_restart_home_told.png"));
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
