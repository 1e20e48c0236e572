#include <gtest/gtest.h>

#include "social/friends_screen_state.h"
#include "support/quick_scene.h"
#include "support/screenshots.h"
#include "support/standin_players.h"
#include "support/wait.h"

#include <QTest>

namespace zelk::online::social {
namespace friends_spectating_end_to_end_test {

// The friends page under the application's navigation stack, where the match
// screen opens.
const QByteArray friendsOnStack = R"(
import QtQuick
import ZelkOnline
Item {
    id: root
    required property QtObject watcher
    ZelkNavigationStack {
        objectName: "navigation-stack"
        anchors.fill: parent
        initialItem: SocialFriendsScreen { objectName: "friends"; client: root.watcher }
    }
}
)";

// Runs a friend request through from both sides. The answering client must list first, or it would
// not yet know the request, and the asking one lists again to learn that it was accepted. The
// first incoming request is the one answered, so no older one may be waiting.
void befriend(OnlineGameClient& asking, OnlineGameClient& answering, const std::string& username) {
  test::settledOnStandin(asking.sendFriendRequest(username));
  test::settledOnStandin(answering.listSocial());
  test::settledOnStandin(answering.respondFriendRequest(true, answering.social().incomingRequests.at(0).requestId));
  test::settledOnStandin(asking.listSocial());
}

// Two friends play on the real stand-in; a third, a friend of one of them,
// presses that friend's battle avatar on the friends page and watches the
// match on the match screen until the page is closed.
TEST(FriendsSpectatingEndToEnd, AFriendInBattleIsWatchedFromTheAvatarOnTheMatchScreen) {
  // Server and scheduler are declared before the clients that use them, and so are destroyed after
  // them.
  test::StandinServer server;
  server.start();
  QtEventLoopScheduler scheduler;
  OnlineGameClient ada(test::standinClientDependencies(server, scheduler));
  OnlineGameClient rook(test::standinClientDependencies(server, scheduler));
  OnlineGameClient lark(test::standinClientDependencies(server, scheduler));
  test::signUpOnStandin(ada, server, "ada@example.test", "Ada");
  test::signUpOnStandin(rook, server, "rook@example.test", "Rook");
  test::signUpOnStandin(lark, server, "lark@example.test", "Lark");
  befriend(ada, rook, "Rook");
  // Lark is a friend of Ada but not of Rook, so one avatar on her page can offer the match.
  befriend(lark, ada, "Ada");
  const auto adaId = ada.account()->accountId;

  QStringList errors;
  FriendsScreenServices services;
  services.scheduler = &scheduler;
  // The page gets empty card lists at once, so it does not wait for card data to load.
  services.loadAllCards = [] { return Future<cards::TidewakeCardList>::ready(cards::TidewakeCardList()); };
  services.activeCards = [] { return cards::TidewakeCardList(); };
  services.reportError = [&](const QString& text) { errors.push_back(text); };
  // The replacement services are in place just while the scene is built and are taken out straight
  // after, so the static setting does not keep the address of a local variable.
  FriendsScreenState::setServicesForTesting(&services);
  test::QuickScene scene(friendsOnStack, {1100, 720}, {{"watcher", QVariant::fromValue<QObject*>(&lark)}});
  FriendsScreenState::setServicesForTesting(nullptr);
  auto* page = scene.find("friends");
  ASSERT_NE(page, nullptr);
  auto* state = page->property("state").value<FriendsScreenState*>();
  ASSERT_NE(state, nullptr);

  // Ada and Rook start a match through an invitation.
  const protocol::OnlineSavedDeck deck{.id = "deck-1", .name = "Tide", .leaderId = "TW01-001",
                                       .cards = protocol::OnlineCountMap{}.set("TW01-002", 4), .libraryOrder = std::nullopt};
  // Both players save a deck under the same id in their own accounts. The invitation and the
  // answer below each name "deck-1".
  test::settledOnStandin(ada.upsertDeck(deck));
  test::settledOnStandin(rook.upsertDeck(deck));
  test::settledOnStandin(ada.sendGameInvite("deck-1", rook.account()->accountId, protocol::OnlineMatchMode::normal));
  // The invitation reaches Rook by way of the server, so it must have arrived before its id can be
  // read from the list.
  ASSERT_TRUE(test::waitUntil([&] { return rook.incomingGameInvites().size() == 1; }, 15'000));
  test::settledOnStandin(rook.respondGameInvite(true, rook.incomingGameInvites()[0].inviteId, "deck-1"));
  ASSERT_TRUE(test::waitUntil([&] { return ada.room() && rook.room(); }, 15'000));
  ada.chooseFirstPlayer(true);
  ASSERT_TRUE(test::waitUntil([&] { return ada.snapshot() && rook.snapshot(); }, 15'000));

  // Lark's page learns that Ada is in battle; her avatar offers to watch.
  const QString avatarKey = QStringLiteral("friends-spectate-") + QString::fromStdString(adaId);
  QQuickItem* avatar = nullptr;
  ASSERT_TRUE(test::waitUntil([&] {
    avatar = scene.findShown(avatarKey);
    // An avatar can exist before it is laid out. The click position is worked out from its size,
    // so a width of 0 would miss the middle.
    return avatar != nullptr && avatar->width() > 0;
  }, 15'000));
  auto* stack = scene.find("navigation-stack");
  // Waits out any running transition, since the position taken next would be wrong if the page
  // were still moving.
  ASSERT_TRUE(test::waitUntil([&] { return !stack->property("busy").toBool(); }));
  // The click needs window coordinates, while the avatar knows its middle only in its own.
  const QPoint centre = avatar->mapToScene(QPointF(avatar->width() / 2, avatar->height() / 2)).toPoint();
  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, centre);
  // Checked without waiting: the flag must be set within the click itself, because it is what
  // holds off the second press.
  EXPECT_TRUE(state->spectatorOpening());
  // A second press while the first opens does nothing.
  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, centre);

  // Depth 2 is the friends page with one match screen on top.
  ASSERT_TRUE(test::waitUntil([&] { return stack->property("depth").toInt() == 2; }, 15'000));
  ASSERT_TRUE(lark.spectatorSnapshot());
  EXPECT_EQ(lark.spectatedPlayerId(), adaId);
  // Neither player's hand reaches the watcher: every hand card is a card back.
  const auto& watched = *lark.spectatorSnapshot();
  for (const auto& card : watched.view.selfHand) EXPECT_EQ(card.publicId, engine::unknownCardId);
  ASSERT_TRUE(watched.publicState);
  for (const auto& player : watched.publicState->state.players) {
    // An empty hand would let the loop below pass without checking a card, so the hands must have
    // cards in them first.
    EXPECT_FALSE(player.hand.empty());
    for (const auto& card : player.hand) EXPECT_EQ(card.publicId, engine::unknownCardId) << player.playerId;
    for (const auto& card : player.deck) EXPECT_EQ(card.publicId, engine::unknownCardId) << player.playerId;
  }
  ASSERT_TRUE(test::waitUntil([&] { return scene.findShown(QStringLiteral("game-scene-board-self")) != nullptr; },
                              15'000));
  // The players are told too: Ada's room gets a spectator count under her own id.
  ASSERT_TRUE(test::waitUntil([&] { return ada.room()->spectatorCountsByPlayerId.find(adaId) != nullptr; }, 15'000));
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), "friends_spectating.png"));
  EXPECT_TRUE(state->spectatorOpening()) << "the flag holds while the match screen is shown";

  // Leaving the match screen ends the watching and frees the avatar.
  auto* screen = stack->property("currentItem").value<QObject*>()->property("screen").value<QObject*>();
  ASSERT_NE(screen, nullptr);
  // The method is called by name through the meta-object, which is how C++ reaches a function
  // defined in QML.
  QMetaObject::invokeMethod(screen, "backToHome");
  ASSERT_TRUE(test::waitUntil([&] { return stack->property("depth").toInt() == 1 && !state->spectatorOpening(); },
                              15'000));
  // The client's spectator room is waited for separately, as the page can be gone before the
  // client has left it.
  ASSERT_TRUE(test::waitUntil([&] { return !lark.spectatorRoom(); }, 15'000));
  EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
}

}  // namespace friends_spectating_end_to_end_test
}  // namespace zelk::online::social
