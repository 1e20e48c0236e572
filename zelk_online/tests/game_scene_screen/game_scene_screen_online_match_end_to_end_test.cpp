/*
 * Plays online matches between two real clients in one process, each with its own window and match
 * page, against a test server. The fixture signs the players up and brings them into a match; the
 * tests then click and type in the windows by object key and wait until the effect shows on the
 * screen or in the other client. Nearly every step is followed by such a wait, since results
 * arrive through the event loop at no fixed time. Qt defines slots as a macro, so it is lifted
 * while the scene headers are read and put back afterwards.
 */
#include <gtest/gtest.h>

#include <QTest>

#pragma push_macro("slots")
#undef slots
#include "game_scene/screen/game_scene_screen_launcher.h"
#include "game_scene/screen/online_scene_client.h"
#include "online/online_game_scene_launcher.h"
#pragma pop_macro("slots")
#include "updates/update_coordinator.h"
#include "support/fake_update_coordinator_parts.h"
#include "support/game_scene_screen_fakes.h"
#include "support/quick_scene.h"
#include "support/screenshots.h"
#include "support/settled_click.h"
#include "support/standin_players.h"
#include "support/wait.h"

namespace zelk::online::game_scene {
namespace game_scene_screen_online_match_end_to_end_test {

using test::settledOnStandin;

// The navigation stack starts on a plain home page, and the match page is opened on top of it. The
// required property updates has to be given when the scene is created.
const QByteArray matchWindow = R"(
import QtQuick
import ZelkOnline
UpdateCoordinatorScope {
    required property UpdateCoordinator updates
    coordinator: updates
    ZelkNavigationStack {
        objectName: "navigation-stack"
        anchors.fill: parent
        initialItem: Rectangle { objectName: "home"; color: "black" }
    }
}
)";

// One player's window with the match page of the client's live match on it.
struct MatchWindow {
  // Members are initialised in the order they are declared. The scene client takes the session by
  // reference, so session must stay declared before sceneClient.
  explicit MatchWindow(OnlineGameClient& online) : client(online), session(online), sceneClient(online, session) {}

  void open() {
    page = openGameSceneScreen(scene.root(), session, {.safetyService = &safety, .onlineClient = &sceneClient});
  }
  // Two windows in one process: the one clicked takes the keyboard too.
  void click(const QString& key) {
    scene.window().requestActivate();
    static_cast<void>(QTest::qWaitForWindowActive(&scene.window()));
    test::clickShownOnceSettled(scene, key);
  }
  [[nodiscard]] bool shows(const QString& key) const { return scene.findShown(key) != nullptr; }

  OnlineGameClient& client;
  OnlineGameSceneSession session;
  OnlineSceneClient sceneClient;
  test::FakeSceneSafety safety;
  test::FakeUpdateCoordinatorClient updateClient;
  test::FakeUpdateBackend updateBackend;
  test::ManualScheduler updateScheduler;
  UpdateCoordinator coordinator{&updateClient, true, updateBackend.service(), updateBackend.options(updateScheduler)};
  // Holds a pointer to the coordinator, which in turn uses the fakes above it. Declared after
  // them, the scene is destroyed first, while everything its QML refers to is still alive.
  test::QuickScene scene{matchWindow, {1280, 800}, {{"updates", QVariant::fromValue(&coordinator)}}};
  // Turns null by itself when the page is destroyed, so it does not keep the page alive.
  QPointer<GameSceneScreenPage> page;
};

class OnlineMatchPageEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { server.start(); }

  OnlineGameClient& signUp(const std::string& username) {
    auto& client =
        *clients.emplace_back(std::make_unique<OnlineGameClient>(test::standinClientDependencies(server, scheduler)));
    test::signUpOnStandin(client, server, username + "@example.test", username);
    settledOnStandin(client.listSocial());
    return client;
  }

  // Two friends in a match started by an accepted invitation, both past the first-player choice.
  void startMatch(OnlineGameClient& host, OnlineGameClient& guest) {
    // The ASSERT lines leave this helper but not the test that called it, which is why callers
    // wrap it in ASSERT_NO_FATAL_FAILURE. Each request is settled for its sender, and then the
    // other client is awaited, because it learns of the change on its own and its lists are
    // indexed with [0] right after.
    settledOnStandin(host.sendFriendRequest(*guest.account()->username));
    ASSERT_TRUE(test::waitUntil([&] { return !guest.social().incomingRequests.empty(); }));
    settledOnStandin(guest.respondFriendRequest(true, guest.social().incomingRequests[0].requestId));
    ASSERT_TRUE(test::waitUntil([&] { return !host.social().friends.empty(); }));
    const protocol::OnlineSavedDeck deck{.id = "deck-1", .name = "Tide", .leaderId = "TW01-001",
                                         .cards = {{"TW01-002", 4}}, .libraryOrder = std::nullopt};
    settledOnStandin(host.upsertDeck(deck));
    settledOnStandin(guest.upsertDeck(deck));
    // Both players need a stored deck by now: the invitation names the host's and the answer the
    // guest's. Each account has its own deck-1.
    settledOnStandin(host.sendGameInvite("deck-1", guest.account()->accountId, protocol::OnlineMatchMode::normal));
    ASSERT_TRUE(test::waitUntil([&] { return guest.incomingGameInvites().size() == 1; }));
    settledOnStandin(guest.respondGameInvite(true, guest.incomingGameInvites()[0].inviteId, "deck-1"));
    ASSERT_TRUE(test::waitUntil([&] { return host.room() && guest.room(); }, 15'000));
    host.chooseFirstPlayer(true);
    ASSERT_TRUE(test::waitUntil([&] { return host.snapshot() && guest.snapshot(); }, 15'000));
  }

  // Server and scheduler are declared before the clients, so the clients that use them are
  // destroyed first.
  test::StandinServer server;
  QtEventLoopScheduler scheduler;
  std::vector<std::unique_ptr<OnlineGameClient>> clients;
};

// A line typed in one player's Chat tab reaches the other's; the other, looking at the
// reveals, sees the Chat tab's dot until the chat is shown again. The sender never does.
TEST_F(OnlineMatchPageEndToEnd, RoomChatReachesBothChatTabsAndMarksTheOtherTabUnread) {
  auto& ada = signUp("Ada");
  auto& rook = signUp("Rook");
  ASSERT_NO_FATAL_FAILURE(startMatch(ada, rook));
  MatchWindow adaWindow(ada);
  MatchWindow rookWindow(rook);
  adaWindow.open();
  rookWindow.open();
  for (auto* window : {&adaWindow, &rookWindow}) {
    ASSERT_TRUE(test::waitUntil([&] { return window->shows("game-scene-room-chat-composer"); }, 15'000))
        << "the online match opens on its Chat tab";
  }
  EXPECT_TRUE(adaWindow.shows("game-scene-room-chat-empty"));

  // Rook must have left the Chat tab before Ada sends, or the line would be read on arrival and
  // leave no dot.
  rookWindow.click("game-scene-reveal-toggle");
  ASSERT_TRUE(test::waitUntil([&] { return !rookWindow.shows("game-scene-room-chat-composer"); }));

  adaWindow.click("game-scene-room-chat-input");
  adaWindow.scene.type("Good luck");
  QTest::keyClick(&adaWindow.scene.window(), Qt::Key_Return);
  ASSERT_TRUE(test::waitUntil([&] { return rook.roomChatMessages().size() == 1; }, 15'000))
      << ada.roomChatMessages().size() << " sent; the field holds \""
      << adaWindow.scene.find("game-scene-room-chat-input")->property("text").toString().toStdString() << '"';
  // The id is taken from Rook's copy of the message, so the key names the row in his list.
  const auto messageKey = QString::fromStdString("game-scene-room-chat-message-" + rook.roomChatMessages()[0].messageId);
  ASSERT_TRUE(test::waitUntil([&] { return rookWindow.shows("game-scene-desktop-chat-unread-indicator"); }))
      << "a line that arrives while the reveals are shown marks the Chat tab";
  EXPECT_FALSE(adaWindow.shows("game-scene-desktop-chat-unread-indicator")) << "an own line marks nothing";
  // Ada's own line first stands in her list under an id that begins with "pending". The wait ends
  // when the confirmed message has taken its place, with the count still at 1, so the line is not
  // shown twice.
  ASSERT_TRUE(test::waitUntil([&] {
    return adaWindow.scene.findShown("game-scene-room-chat-list") != nullptr && ada.roomChatMessages().size() == 1 &&
           !ada.roomChatMessages()[0].messageId.starts_with("pending");
  }));
  EXPECT_EQ(adaWindow.scene.find("game-scene-room-chat-input")->property("text").toString(), "")
      << "a sent line empties the field";

  rookWindow.click("game-scene-chat-toggle");
  ASSERT_TRUE(test::waitUntil([&] { return rookWindow.shows(messageKey); }));
  auto* body = rookWindow.scene.findShown(messageKey + "-body");
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->property("text").toString(), "Good luck");
  EXPECT_TRUE(test::waitUntil([&] { return !rookWindow.shows("game-scene-desktop-chat-unread-indicator"); }))
      << "showing the chat at its end clears the dot";
  QTest::qWait(200);
  EXPECT_TRUE(test::saveScreenshot(rookWindow.scene.window().grabWindow(), "game_scene_room_chat_online.png"));
}

// From the opponent menu: mute, report and the public profile; then one player concedes
// from the menu, and both screens turn into the match's replay, which seeks and branches
// into local play and returns.
TEST_F(OnlineMatchPageEndToEnd, TheOpponentMenuConcedeAndTheMatchsReplayWorkFromTheScreen) {
  auto& ada = signUp("Ada");
  auto& rook = signUp("Rook");
  ASSERT_NO_FATAL_FAILURE(startMatch(ada, rook));
  MatchWindow adaWindow(ada);
  MatchWindow rookWindow(rook);
  adaWindow.open();
  rookWindow.open();
  for (auto* window : {&adaWindow, &rookWindow}) {
    ASSERT_TRUE(test::waitUntil([&] { return window->shows("game-scene-table"); }, 15'000));
  }
  const auto fromMenu = [](MatchWindow& window, const QString& key) {
    window.click("game-scene-menu-button");
    window.click(key);
  };

  fromMenu(adaWindow, "game-scene-menu-mute-opponent");
  // The text is awaited before the next menu choice, so that each message is matched to the action
  // that caused it.
  ASSERT_TRUE(test::waitUntil([&] { return adaWindow.page->snackText() == "Chat muted for this match"; }, 15'000));
  fromMenu(adaWindow, "game-scene-menu-report-player");
  ASSERT_TRUE(test::waitUntil(
      [&] { return adaWindow.page->snackText() == "Your report has been sent successfully."; }, 15'000));
  fromMenu(adaWindow, "game-scene-menu-opponent-profile");
  const auto profileKey = QString::fromStdString("public-profile-" + rook.account()->accountId);
  ASSERT_TRUE(test::waitUntil([&] { return adaWindow.shows(profileKey); }, 15'000));
  QTest::qWait(200);
  EXPECT_TRUE(test::saveScreenshot(adaWindow.scene.window().grabWindow(), "game_scene_opponent_profile_online.png"));
  QTest::keyClick(&adaWindow.scene.window(), Qt::Key_Escape);
  // The profile has to be gone before the test goes on, so that a later screen is not checked with
  // it still open.
  ASSERT_TRUE(test::waitUntil([&] { return !adaWindow.shows(profileKey); }));

  // Rook concedes from the menu, once he said so: both see the result, then the replay of the match.
  fromMenu(rookWindow, "game-scene-menu-concede");
  // The menu choice submits nothing yet; the match ends with this confirmation, and both windows
  // learn of it from the server.
  rookWindow.click("game-scene-confirm-concede");
  for (auto* window : {&adaWindow, &rookWindow}) {
    ASSERT_TRUE(test::waitUntil([&] { return window->shows("game-scene-replay-controls"); }, 20'000))
        << "a finished live match becomes its replay";
  }
  QTest::qWait(200);
  EXPECT_TRUE(test::saveScreenshot(adaWindow.scene.window().grabWindow(), "game_scene_live_match_replay.png"));

  // The replay seeks back and plays on from a frame in a local game, then returns.
  auto& adaPage = *adaWindow.page;
  auto* controls = adaPage.replayRevealPanel()->replayControls();
  // Stepping back needs at least one frame before the last, otherwise the wait for a smaller index
  // could not end.
  ASSERT_GT(controls->lastIndex(), 0);
  adaWindow.click("replay-previous-action");
  // The branch must start from an earlier frame than the end of the match, so the seek is awaited
  // before play is taken up.
  ASSERT_TRUE(test::waitUntil([&] { return controls->frameIndex() < controls->lastIndex(); }));
  adaWindow.click("replay-play-from-here");
  ASSERT_TRUE(test::waitUntil([&] { return adaWindow.shows("replay-branch-return"); }, 15'000))
      << "the frame is played on in a local game";
  adaWindow.click("replay-branch-return");
  ASSERT_TRUE(test::waitUntil([&] { return adaWindow.shows("game-scene-replay-controls"); }, 15'000));

  // The return button is checked by itself, since the replay controls may be back while it is
  // still shown.
  ASSERT_TRUE(test::waitUntil([&] { return !adaWindow.shows("replay-branch-return"); }));
}

}  // namespace game_scene_screen_online_match_end_to_end_test
}  // namespace zelk::online::game_scene
