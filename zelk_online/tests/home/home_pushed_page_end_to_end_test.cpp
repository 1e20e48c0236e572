/*
 * Runs two whole client programs against one local test server and checks that the staff page goes
 * quiet once a match page covers the home. The first program signs in with an account the server
 * was started to treat as staff, opens that page and creates a private room; the second joins,
 * which starts the match.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "admin/admin_screen.h"
#include "support/screenshots.h"
#include "support/standin_programs.h"

namespace zelk::online {
namespace home_pushed_page_end_to_end_test {

using test::StandinProgram;

const protocol::OnlineSavedDeck tideDeck{.id = "deck-1", .name = "Tide", .leaderId = "TW01-001",
                                         .cards = {{"TW01-002", 4}}, .libraryOrder = std::nullopt};

// The staff page polls the server only while the home shows it: a match page pushed over
// the home stops its polling, as another home page does.
TEST(HomePushedPageEndToEnd, TheStaffPageStopsPollingWhileAMatchPageIsPushedOverTheHome) {
  // Declared before both programs, so it is destroyed after them.
  test::StandinServer server;
  server.start({QStringLiteral("--admin-accounts"), QStringLiteral("ada@example.test")});
  StandinProgram ada(server, "Ada", {tideDeck});
  StandinProgram rook(server, "Rook", {tideDeck});
  ASSERT_TRUE(test::waitUntil([&] { return ada.shows("home-nav-admin"); }, 30'000)) << ada.errors.join("\n").toStdString();
  ada.clickOnceSettled(QStringLiteral("home-nav-admin"));
  QQuickItem* page = ada.find(QStringLiteral("home-page-admin"));
  ASSERT_NE(page, nullptr);
  auto* staff = qobject_cast<admin::AdminScreenModel*>(page->property("model").value<QObject*>());
  ASSERT_NE(staff, nullptr);
  ASSERT_TRUE(test::waitUntil([&] { return staff->active() && ada.shows("admin-section-selector"); }));

  const auto room = test::settledOnStandin(
      ada.client().createPrivateRoom("deck-1", protocol::OnlinePrivateRoomFormat::unlimited, "", false));
  ASSERT_TRUE(room.privateRoomCode.has_value());
  // Nothing should change here, so there is no condition to wait for: the pause gives a wrong stop
  // time to show.
  QTest::qWait(300);
  EXPECT_TRUE(staff->active()) << "a private room waiting for its guest keeps the home on view";
  static_cast<void>(test::settledOnStandin(rook.client().joinPrivateRoom(*room.privateRoomCode, "deck-1", "")));
  // Kept in a variable so that the screenshot is saved before the assertion leaves the test.
  const bool pushed = test::waitUntil([&] { return ada.shows("online-game-scene-page"); }, 15'000);
  if (!pushed) static_cast<void>(test::saveScreenshot(ada.grab(), "home_pushed_no_match_page.png"));
  ASSERT_TRUE(pushed);
  EXPECT_TRUE(test::waitUntil([&] { return !staff->active(); })) << "the match page covers the staff page";
}

}  // namespace home_pushed_page_end_to_end_test
}  // namespace zelk::online
