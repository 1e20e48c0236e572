#include <gtest/gtest.h>

#include "support/standin_match_steps.h"
#include "support/standin_players.h"
#include "support/standin_programs.h"

#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace zelk::online {
namespace friends_quick_reactions_end_to_end_test {

using test::StandinProgram;

// Ada's program, from its lobby, in her conversation with `friendId`, once the friend's tile
// answers (the page's tiles are built behind the lobby).
void openConversation(StandinProgram& ada, const std::string& friendId) {
  // A fatal assertion only leaves the function it stands in, so this helper returns early and its
  // callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
  ASSERT_NO_FATAL_FAILURE(test::waitForLobby(ada));
  const auto tile = QStringLiteral("friends-friend-") + QString::fromStdString(friendId);
  const auto tileEnabled = [&] {
    const QQuickItem* shown = ada.findShown(tile);
    return shown != nullptr && shown->isEnabled();
  };
  // A tile can be shown before it is enabled, so both are asked for. The tab is clicked up to six
  // times with up to three seconds of waiting after each, and the loop's own condition judges the
  // outcome.
  for (int attempt = 0; attempt < 6 && !tileEnabled(); ++attempt) {
    ada.clickOnceSettled(QStringLiteral("home-nav-friends"));
    static_cast<void>(test::waitUntil(tileEnabled, 3'000));
  }
  ada.clickOnceSettled(tile);
  ASSERT_TRUE(test::waitUntil([&] { return ada.shows(QStringLiteral("friends-message-field")); }, 8'000));
}

// The actions menu of a message, opened with the secondary button on its bubble.
void openActions(StandinProgram& ada, const std::string& messageId) {
  const auto bubble = QString::fromStdString("friends-message-bubble-" + messageId);
  // The bubble may still be on its way after the conversation opens, so its place is only asked
  // for once it shows.
  ASSERT_TRUE(test::waitUntil([&] { return ada.shows(bubble); }, 8'000));
  QTest::mouseClick(&ada.window(), Qt::RightButton, {}, ada.settledCentre(bubble));
  ASSERT_TRUE(test::waitUntil([&] { return ada.shows(QStringLiteral("friends-message-actions-menu")); }, 5'000));
}

// The emoji of the shown quick row, left to right.
QStringList quickRow(StandinProgram& ada) {
  const QQuickItem* menu = ada.findShown(QStringLiteral("friends-message-actions-menu"));
  if (menu == nullptr) return {};
  QList<const QQuickItem*> buttons;
  const QString prefix = QStringLiteral("friends-message-react-");
  // A std::function because the lambda calls itself, which a lambda held by `auto` cannot do by
  // its own name.
  std::function<void(const QQuickItem*)> collect = [&](const QQuickItem* item) {
    // A hidden item ends the search below it, so buttons inside closed parts of the menu are not
    // counted.
    if (!item->isVisible()) return;
    // The "+" button shares the prefix but carries no emoji.
    if (item->objectName().startsWith(prefix) && item->objectName() != prefix + QStringLiteral("more")) buttons << item;
    for (const QQuickItem* child : item->childItems()) collect(child);
  };
  collect(menu);
  // The order of child items need not match their place on screen, so the buttons are sorted by
  // their x in the scene.
  std::sort(buttons.begin(), buttons.end(),
            [](const QQuickItem* a, const QQuickItem* b) { return a->mapToScene({0, 0}).x() < b->mapToScene({0, 0}).x(); });
  QStringList emoji;
  // The emoji is read from the object name, as what follows the prefix.
  for (const QQuickItem* button : buttons) emoji << button->objectName().mid(prefix.size());
  return emoji;
}

// Ada reacts from a message's menu, once with a quick reaction and once from the "+" picker;
// her program started again on its profile offers them first, newest first, and its picker
// heads its grid with them.
TEST(FriendsQuickReactionsEndToEnd, TheReactionsChosenLeadTheQuickRowAndThePickerAfterARestart) {
  // Declared first so that it is destroyed last: the server and the scheduler must outlive the
  // client and the programs that use them.
  test::StandinServer server;
  server.start();
  QtEventLoopScheduler scheduler;
  OnlineGameClient rook(test::standinClientDependencies(server, scheduler));
  test::signUpOnStandin(rook, server, "rook@example.test", "Rook");
  auto ada = std::make_unique<StandinProgram>(server, "Ada", std::vector<protocol::OnlineSavedDeck>{});
  test::settledOnStandin(ada->client().sendFriendRequest("Rook"));
  // Rook's client holds a state of its own, which has to be fetched again before the request, and
  // later the sent message, can be read from it.
  test::settledOnStandin(rook.listSocial());
  ASSERT_EQ(rook.social().incomingRequests.size(), 1U);
  test::settledOnStandin(rook.respondFriendRequest(true, rook.social().incomingRequests[0].requestId));
  test::settledOnStandin(rook.sendFriendMessage(ada->client().account()->accountId, "Tide is high"));
  test::settledOnStandin(rook.listSocial());
  ASSERT_FALSE(rook.social().messages.empty());
  const std::string messageId = rook.social().messages.back().messageId;
  const std::string rookId = rook.account()->accountId;

  const QString laugh = QStringLiteral("😂");
  const QString grin = QStringLiteral("😀");
  ASSERT_NO_FATAL_FAILURE(openConversation(*ada, rookId));
  ASSERT_NO_FATAL_FAILURE(openActions(*ada, messageId));
  ada->clickOnceSettled(QStringLiteral("friends-message-react-") + laugh);
  // The menu must be gone before it is opened again, or `openActions` could take the old one for
  // the new.
  ASSERT_TRUE(test::waitUntil([&] { return !ada->shows(QStringLiteral("friends-message-actions-menu")); }));
  ASSERT_NO_FATAL_FAILURE(openActions(*ada, messageId));
  ada->clickOnceSettled(QStringLiteral("friends-message-react-more"));
  ASSERT_TRUE(test::waitUntil([&] { return ada->shows(QStringLiteral("friends-message-reaction-grid")); }));
  const QString grinKey = QStringLiteral("friends-message-react-grid-") + grin;
  ASSERT_TRUE(test::waitUntil([&] { return ada->shows(grinKey); })) << "the picker offers the grin";
  ada->clickOnceSettled(grinKey);
  ASSERT_TRUE(test::waitUntil([&] { return !ada->shows(QStringLiteral("friends-message-reaction-picker")); }));
  // Waits until the message carries a reaction in the client's state, so that the program is not
  // closed before a choice has gone through.
  ASSERT_TRUE(test::waitUntil([&] {
    const auto& messages = ada->client().social().messages;
    return !messages.empty() && !messages.back().reactions.empty();
  }));

  const auto profile = ada->profile();
  // The old program is destroyed before the new one is built. Assigning directly would build the
  // second while the first still runs on the same profile.
  ada.reset();
  ada = std::make_unique<StandinProgram>(server, profile);
  ASSERT_NO_FATAL_FAILURE(openConversation(*ada, rookId));
  ASSERT_NO_FATAL_FAILURE(openActions(*ada, messageId));
  const QStringList row = quickRow(*ada);
  // The grin was chosen last and so leads, the laugh follows, and 👍 is the first of the usual
  // choices to fill the row.
  EXPECT_EQ(row.mid(0, 3), (QStringList{grin, laugh, QStringLiteral("👍")})) << row.join(" ").toStdString();
  ada->clickOnceSettled(QStringLiteral("friends-message-react-more"));
  ASSERT_TRUE(test::waitUntil([&] { return ada->shows(QStringLiteral("friends-message-reaction-grid")); }));
  EXPECT_TRUE(ada->shows(QStringLiteral("friends-message-reaction-recent-row"))) << "the picker heads its grid with them";
  EXPECT_TRUE(ada->errors.isEmpty()) << ada->errors.join("; ").toStdString();
}

}  // namespace friends_quick_reactions_end_to_end_test
}  // namespace zelk::online
