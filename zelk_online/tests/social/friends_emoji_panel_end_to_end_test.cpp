#include <gtest/gtest.h>

#include "support/standin_match_steps.h"
#include "support/standin_players.h"
#include "support/standin_programs.h"

#include <QTest>

namespace zelk::online {
namespace friends_emoji_panel_end_to_end_test {

using test::StandinProgram;

// Clicks the program's window at `at`, as a player does.
void clickAt(StandinProgram& program, QPoint at) {
  program.activate();
  QTest::mouseClick(&program.window(), Qt::LeftButton, {}, at);
}

// A point inside a shown item, `fromBottom` above its bottom edge (below the friend's tile
// of a short list), in the window.
QPoint lowInside(StandinProgram& program, const QString& objectName, double fromBottom) {
  static_cast<void>(program.settledCentre(objectName));
  const QQuickItem* item = program.findShown(objectName);
  return item->mapToScene(QPointF(item->width() / 2, item->height() - fromBottom)).toPoint();
}

bool messageFieldFocused(const StandinProgram& program) {
  const QQuickItem* field = program.findShown(QStringLiteral("friends-message-field"));
  return field != nullptr && field->hasActiveFocus();
}

// Ada's program on the real stand-in, in her conversation with Rook: the emoji panel opens
// from the Emotes button and closes on a click outside it, wherever it lands on the page, the
// message field taking the keys; the Emotes button itself toggles it.
TEST(FriendsEmojiPanelEndToEnd, AClickOutsideThePanelClosesItAndTheEmotesButtonTogglesIt) {
  test::StandinServer server;
  server.start();
  QtEventLoopScheduler scheduler;
  OnlineGameClient rook(test::standinClientDependencies(server, scheduler));
  test::signUpOnStandin(rook, server, "rook@example.test", "Rook");
  StandinProgram ada(server, "Ada", {});
  test::settledOnStandin(ada.client().sendFriendRequest("Rook"));
  test::settledOnStandin(rook.listSocial());
  ASSERT_EQ(rook.social().incomingRequests.size(), 1U);
  test::settledOnStandin(rook.respondFriendRequest(true, rook.social().incomingRequests[0].requestId));
  ASSERT_NO_FATAL_FAILURE(test::waitForLobby(ada));
  const auto rookTile = QStringLiteral("friends-friend-") + QString::fromStdString(rook.account()->accountId);

  // The page's tiles are built behind the lobby: the tab is open once they answer.
  const auto tileEnabled = [&] {
    const QQuickItem* tile = ada.findShown(rookTile);
    return tile != nullptr && tile->isEnabled();
  };
  for (int attempt = 0; attempt < 6 && !tileEnabled(); ++attempt) {
    ada.clickOnceSettled(QStringLiteral("home-nav-friends"));
    static_cast<void>(test::waitUntil(tileEnabled, 3'000));
  }
  ada.clickOnceSettled(rookTile);
  ASSERT_TRUE(test::waitUntil([&] { return ada.shows(QStringLiteral("friends-message-field")); }, 8'000));

  const auto panelShown = [&] { return ada.shows(QStringLiteral("friends-emoji-panel")); };
  const auto openPanel = [&] {
    ada.clickOnceSettled(QStringLiteral("friends-chat-emotes"));
    return test::waitUntil(panelShown, 3'000);
  };

  // The Emotes button opens the panel and, pressed again, closes it; the field keeps the keys.
  ASSERT_TRUE(openPanel()) << "the Emotes button opens the panel";
  EXPECT_TRUE(test::waitUntil([&] { return messageFieldFocused(ada); }, 2'000));
  ada.clickOnceSettled(QStringLiteral("friends-chat-emotes"));
  EXPECT_TRUE(test::waitUntil([&] { return !panelShown(); }, 2'000)) << "the Emotes button closes the open panel";
  EXPECT_TRUE(messageFieldFocused(ada));

  // A click inside the panel (on its category bar) keeps it open.
  ASSERT_TRUE(openPanel());
  ada.clickOnceSettled(QStringLiteral("friends-emoji-category-animals"));
  QTest::qWait(300);
  EXPECT_TRUE(panelShown()) << "a click inside the panel keeps it";

  const struct {
    const char* where;
    QString item;
    double fromBottom;
  } outside[] = {
      {"the conversation's messages", QStringLiteral("friends-message-list"), 40},
      {"the friends list", QStringLiteral("friends-chat-list"), 20},
  };
  for (const auto& click : outside) {
    SCOPED_TRACE(click.where);
    if (!panelShown()) {
      ASSERT_TRUE(openPanel());
    }
    // The field gives the keys away first, so that taking them back shows.
    ada.findShown(QStringLiteral("friends-message-field"))->setFocus(false);
    ASSERT_FALSE(messageFieldFocused(ada));
    clickAt(ada, lowInside(ada, click.item, click.fromBottom));
    EXPECT_TRUE(test::waitUntil([&] { return !panelShown(); }, 2'000)) << "a click on " << click.where << " closes the panel";
    EXPECT_TRUE(test::waitUntil([&] { return messageFieldFocused(ada); }, 2'000))
        << "the message field takes the keys after a click on " << click.where;
  }
  EXPECT_TRUE(ada.errors.isEmpty()) << ada.errors.join("; ").toStdString();
}

}  // namespace friends_emoji_panel_end_to_end_test
}  // namespace zelk::online
