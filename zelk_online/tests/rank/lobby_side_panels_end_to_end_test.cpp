#include <gtest/gtest.h>

#include <QTest>

#include "support/screenshots.h"
#include "support/standin_match_steps.h"
#include "support/standin_programs.h"

namespace zelk::online {
namespace lobby_side_panels_end_to_end_test {

using test::StandinProgram;

class LobbySidePanelsEndToEnd : public ::testing::Test {
 protected:
  // Every account has ratings: its leader here one in Standard and another in Extra.
  void SetUp() override { server.start({"--ranked-seed"}); }

  test::StandinServer server;
};

// The own row of the leaderboard preview beside the poster of the selected deck, or empty.
QVariantMap ownRowOf(StandinProgram& program, const QString& leaderId) {
  for (int index = 0; index < 2; ++index) {
    QQuickItem* row = program.findShown(QStringLiteral("battle-leaderboard-own-%1").arg(index));
    if (row == nullptr) continue;
    const auto entry = row->property("entry").toMap();
    if (entry.value("leaderId").toString() == leaderId) return entry;
  }
  return {};
}

// A deck that is no Standard deck is rated in Extra, in a private room as anywhere: the poster
// shows its leader's Extra bounty, and the preview's own row for that leader, beside the
// Standard board, shows the same figure, and no Standard position for it.
TEST_F(LobbySidePanelsEndToEnd, TheOwnRowOfTheSelectedLeaderShowsThePostersBounty) {
  const protocol::OnlineSavedDeck deck{.id = "deck-1", .name = "Keel", .leaderId = "TW01-002",
                                       .cards = {{"TW01-001", 4}}, .libraryOrder = std::nullopt};
  StandinProgram alice(server, "Alice", {deck});
  // Wide enough for the lobby's side panels beside the poster, and too low for the board to reach the
  // leader's Standard row, so that the own row stands below it.
  alice.window().resize(1600, 600);
  ASSERT_NO_FATAL_FAILURE(test::waitForLobby(alice));
  ASSERT_NO_FATAL_FAILURE(test::chooseMode(alice, "private"));
  const auto profile = [&] { return alice.client().rankedProfile(); };
  ASSERT_TRUE(test::waitUntil([&] { return profile().ratingFor(protocol::OnlineRankedFormat::extra, "TW01-002").has_value(); }, 20'000));
  const auto extra = profile().ratingFor(protocol::OnlineRankedFormat::extra, "TW01-002")->bounty;
  const auto standard = profile().ratingFor(protocol::OnlineRankedFormat::standard, "TW01-002");
  ASSERT_TRUE(standard && standard->bounty != extra) << "the seed gives the leader two figures";

  QString poster;
  ASSERT_TRUE(test::waitUntil(
      [&] {
        QQuickItem* bounty = alice.findShown("battle-wanted-bounty");
        poster = bounty != nullptr ? bounty->property("text").toString() : QString();
        return poster.endsWith('-') && poster != "0-";
      },
      20'000))
      << "the poster shows \"" << poster.toStdString() << '"';
  QVariantMap own;
  const bool listed = test::waitUntil([&] { return !(own = ownRowOf(alice, "TW01-002")).isEmpty(); }, 20'000);
  if (!listed) static_cast<void>(test::saveScreenshot(alice.grab(), "lobby_own_row_missing.png"));
  ASSERT_TRUE(listed) << (alice.shows("battle-rank-preview") ? "the preview shows no own row of the leader"
                                                             : "no preview is shown");
  QTest::qWait(300);
  own = ownRowOf(alice, "TW01-002");
  EXPECT_TRUE(test::saveScreenshot(alice.grab(), "lobby_own_row_beside_the_poster.png"));
  EXPECT_EQ(own.value("bountyText").toString(), poster.chopped(1) + " Pennicks") << "one leader, one figure";
  EXPECT_EQ(own.value("positionText").toString(), "#-") << "its place on the Standard board is not this figure's";
  EXPECT_TRUE(alice.errors.isEmpty()) << alice.errors.join("\n").toStdString();
}

}  // namespace lobby_side_panels_end_to_end_test
}  // namespace zelk::online
