#include <gtest/gtest.h>

#include <QDateTime>
#include <QRegularExpression>
#include <QTest>

#include <memory>
#include <vector>

#include "support/screenshots.h"
#include "support/standin_match_steps.h"
#include "support/standin_programs.h"

namespace zelk::online {
namespace online_match_away_end_to_end_test {

using test::StandinProgram;

constexpr int awaySeconds = 6;

// A stand-in whose empty seats wait only a few seconds for their player.
class OnlineMatchAwayEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { server.start({QStringLiteral("--away-forfeit-seconds"), QString::number(awaySeconds)}); }

  test::StandinServer server;
};

// A text of the shown result card (the table's layer holding the card bears the result's name too).
QString shownText(StandinProgram& program, const QString& objectName) {
  QQuickItem* card = program.findShown(QStringLiteral("game-scene-game-over-card"));
  const auto* item = card != nullptr ? card->findChild<QQuickItem*>(objectName) : nullptr;
  return item != nullptr && item->isVisible() ? item->property("text").toString() : QString();
}

// Rook's program is killed mid-match and does not come back. Ada's dock tells her when the
// match will be hers, and when that time comes her result says why she won; so does the
// result of Lark, her friend, who watches the match.
TEST_F(OnlineMatchAwayEndToEnd, AMatchWonByTheOpponentsAbsenceSaysWhenItEndsAndWhy) {
  StandinProgram ada(server, "Ada", {test::standinTideDeck});
  auto rook = std::make_unique<StandinProgram>(server, "Rook", std::vector{test::standinTideDeck});
  StandinProgram lark(server, "Lark", {});
  test::settledOnStandin(lark.client().sendFriendRequest("Ada"));
  test::settledOnStandin(ada.client().listSocial());
  ASSERT_FALSE(ada.client().social().incomingRequests.empty());
  test::settledOnStandin(ada.client().respondFriendRequest(true, ada.client().social().incomingRequests[0].requestId));
  for (auto* program : {&ada, rook.get(), &lark}) ASSERT_NO_FATAL_FAILURE(test::waitForLobby(*program));
  ASSERT_NO_FATAL_FAILURE(test::meetInPrivateRoom(ada, *rook));
  ASSERT_NO_FATAL_FAILURE(test::keepOpeningHands(ada, *rook));
  ASSERT_TRUE(test::waitUntil([&] { return !test::dockEntry(*rook, "Add 1 DON").isEmpty(); }, 20'000))
      << test::dockLabels(*rook).toStdString();
  lark.clickOnceSettled("home-nav-friends");
  ASSERT_NO_FATAL_FAILURE(test::watchFromTheFriendsPage(ada, lark));

  // Rook is heard from at `heardAt` or later; the seat waits from the end of his
  // connection, however long before it he last had something to say.
  const auto heardAt = QDateTime::currentDateTime();
  protocol::OnlineEnvelope ping;
  ping.type = "ping";
  ping.requestId = rook->client().nextRequestId();
  const auto pong = rook->client().sendRequest(std::move(ping));
  ASSERT_TRUE(test::waitUntil([&] { return pong.isDone(); }, 5'000));
  ASSERT_FALSE(pong.hasError());
  QTest::qWait(2'000);
  const auto killedAt = QDateTime::currentDateTime();
  rook->kill();
  rook.reset();
  static const QRegularExpression notice(QStringLiteral(
      R"(\AYour opponent lost the connection\. If they are not back by (\d\d:\d\d:\d\d), the match is yours\.\z)"));
  QString told;
  const bool waiting = test::waitUntil(
      [&] {
        for (const auto& text : test::dockStatusTexts(ada)) {
          if (notice.match(text).hasMatch()) told = text;
        }
        return !told.isEmpty();
      },
      5'000);
  ASSERT_TRUE(waiting) << "Ada's dock says: " << test::dockStatusTexts(ada).join(" | ").toStdString();
  // The time is the local time the wait ends: the away wait after Rook's connection ended.
  const auto ends = QTime::fromString(notice.match(told).captured(1), QStringLiteral("HH:mm:ss"));
  ASSERT_TRUE(ends.isValid());
  // The notice reads whole seconds.
  EXPECT_GE(heardAt.time().secsTo(ends), awaySeconds - 1) << told.toStdString();
  EXPECT_LE(killedAt.time().secsTo(ends), awaySeconds + 1) << told.toStdString();
  EXPECT_TRUE(ada.shows("game-scene-table")) << "the wait keeps Ada in the match";
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(ada.grab(), "online_away_wait_ends_at.png"));

  const bool won = test::waitUntil([&] { return ada.shows("game-scene-game-over-card"); }, (awaySeconds + 10) * 1'000);
  if (!won) static_cast<void>(test::saveScreenshot(ada.grab(), "online_away_no_result.png"));
  ASSERT_TRUE(won) << "the match ends once the wait is over: " << test::dockLabels(ada).toStdString();
  EXPECT_TRUE(test::waitUntil([&] { return shownText(ada, "game-scene-game-over-result") == "You Win"; }))
      << "\"" << shownText(ada, "game-scene-game-over-result").toStdString() << "\"";
  EXPECT_TRUE(test::waitUntil([&] { return shownText(ada, "game-scene-game-over-reason") == "Your opponent stayed away."; }))
      << "the result says why: \"" << shownText(ada, "game-scene-game-over-reason").toStdString() << "\"";
  EXPECT_TRUE(test::dockStatusTexts(ada).contains("Your opponent is no longer at the table."))
      << test::dockStatusTexts(ada).join(" | ").toStdString();
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(ada.grab(), "online_away_result_says_why.png"));
  EXPECT_TRUE(test::waitUntil([&] { return shownText(lark, "game-scene-game-over-result") == "Ada wins"; }))
      << "\"" << shownText(lark, "game-scene-game-over-result").toStdString() << "\"";
  EXPECT_TRUE(test::waitUntil([&] { return shownText(lark, "game-scene-game-over-reason") == "Rook stayed away too long."; }))
      << "the watcher is told why: \"" << shownText(lark, "game-scene-game-over-reason").toStdString() << "\"";
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(lark.grab(), "online_away_watcher_result_says_why.png"));
  for (auto* program : {&ada, &lark}) {
    EXPECT_TRUE(program->errors.isEmpty()) << program->errors.join("\n").toStdString();
  }
}

}  // namespace online_match_away_end_to_end_test
}  // namespace zelk::online
