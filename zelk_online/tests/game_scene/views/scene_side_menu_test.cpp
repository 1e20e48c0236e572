// The session and controller records come before any Qt header, whose keywords they use as names.
#include "game_scene/views/scene_side_menu.h"
#include "game_scene/views/scene_side_menu_online_client.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/french_catalogue.h"
#include "support/online_client_fixture.h"
#include "support/quick_scene.h"
#include "support/scene_fixtures.h"
#include "support/screenshots.h"
#include "support/wait.h"

namespace zelk::online::game_scene::views {
namespace scene_side_menu_test {

// Stands in for the room and for both kinds of hand request. An answer is written to a list owned
// by the test and clears the pending name at once, so the next build of the menu no longer finds
// the request.
class FakeMenuClient : public SceneSideMenuClient {
 public:
  std::optional<protocol::OnlineRoomView> menuRoom() const override { return room; }
  std::optional<std::string> pendingSpectatorHandViewRequester() const override { return spectator; }
  std::optional<std::string> pendingTrainingHandViewRequester() const override { return trainer; }
  void respondSpectatorHandView(bool accept) override {
    calls.push_back(accept ? "allow spectator" : "decline spectator");
    spectator.reset();
  }
  void respondTrainingOpponentHandView(bool accept) override {
    calls.push_back(accept ? "allow training" : "decline training");
    trainer.reset();
  }

  // The starting room has a host and no guest; tests add a guestPlayerId where the entries about
  // an opponent are wanted.
  std::optional<protocol::OnlineRoomView> room = [] {
    protocol::OnlineRoomView view;
    view.roomId = "room-1";
    view.hostPlayerId = "me";
    return view;
  }();
  std::optional<std::string> spectator{};
  std::optional<std::string> trainer{};
  // A reference, so that a test can pass the list its menu callbacks write to and check the order
  // of closing and answering in one sequence. The list must outlive the client.
  std::vector<std::string>& calls;
  explicit FakeMenuClient(std::vector<std::string>& record) : calls(record) {}
};

// Lets a test set the state of the watched hand by hand. Calling requestSpectatedHandView just
// counts and doesn't change canRequest or visible.
class SpectatorSession : public test::FakeSceneSession {
 public:
  bool canRequestSpectatedHand() const override { return canRequest; }
  bool spectatedHandVisible() const override { return visible; }
  void requestSpectatedHandView() override { ++requests; }
  bool canRequest = true;
  bool visible = false;
  int requests = 0;
};

// Drops the gaps and keeps everything else in order, so request sentences and their rows of
// answers are listed along with plain buttons.
std::vector<std::string> buttonKeys(const std::vector<SceneSideMenuEntry>& entries) {
  std::vector<std::string> keys;
  for (const auto& entry : entries) {
    if (entry.kind != SceneSideMenuEntryKind::gap) keys.push_back(entry.key.toStdString());
  }
  return keys;
}

// The pointer leads into the vector passed in, so it is valid while that vector lives unchanged.
// Tests also use nullptr as the sign that an entry is not offered.
const SceneSideMenuEntry* entryWithKey(const std::vector<SceneSideMenuEntry>& entries, const QString& key) {
  for (const auto& entry : entries) {
    if (entry.key == key) return &entry;
  }
  return nullptr;
}

// Each callback leaves one word in calls, so a test can compare the whole sequence and not just
// whether something happened.
class SceneSideMenuTest : public ::testing::Test {
 protected:
  SceneSideMenuTest() {
    menu.setCallbacks({.closeMenu = [this] { calls.push_back("close"); },
                       .onBackToHome = [this] { calls.push_back("home"); },
                       .onConcede = [this] { calls.push_back("concede"); },
                       .onReportBug = [this] { calls.push_back("bug"); },
                       .onReportOpponent = [this] { calls.push_back("report"); },
                       .onOpenOpponentProfile = [this] { calls.push_back("profile"); },
                       .onMuteOpponent = [this] { calls.push_back("mute"); },
                       .onReturnToReplay = [this] { calls.push_back("replay"); }});
  }

  // Declared before the menu, which is built with a reference to it. Delayed actions wait here
  // until a test calls renderFrame, which makes "before the next frame" something a test can
  // check.
  test::ManualScheduler scheduler;
  std::vector<std::string> calls;
  SceneSideMenuModel menu{scheduler};
};

TEST(SceneSideMenuEntries, ItemsFollowTheSessionAndTheRoom) {
  std::vector<std::string> record;
  test::FakeSceneSession local;
  FakeMenuClient client(record);
  auto withGuest = client.room;
  withGuest->guestPlayerId = "them";
  auto muted = withGuest;
  muted->chatMutedForCurrentMatch = true;
  // One row per kind of session. The expected keys are in display order, so a moved entry fails as
  // well as a missing one.
  struct Case {
    const char* name;
    const SceneSideMenuClient* client;
    std::optional<protocol::OnlineRoomView> room;
    bool canConcede;
    bool returnToReplay;
    std::vector<std::string> keys;
  };
  // The first two rows have no client and so no room at all. The third has a room without a guest,
  // which adds nothing about an opponent; the guest in the last row brings the profile, mute and
  // report entries.
  const std::vector<Case> cases{
      {"local", nullptr, std::nullopt, true, false, {"game-scene-menu-report-bug", "game-scene-menu-concede"}},
      {"replay", nullptr, std::nullopt, false, true, {"game-scene-menu-return-to-replay", "game-scene-menu-report-bug"}},
      {"online without guest", &client, client.room, false, false, {"game-scene-menu-report-bug"}},
      {"online",
       &client,
       withGuest,
       true,
       false,
       {"game-scene-menu-report-bug", "game-scene-menu-opponent-profile", "game-scene-menu-mute-opponent",
        "game-scene-menu-report-player", "game-scene-menu-concede"}},
  };
  for (const auto& c : cases) {
    // Rows point to the same client, so its room has to be set for each row before the entries are
    // built.
    client.room = c.room;
    const auto entries = sceneSideMenuEntries(
        {.session = &local, .client = c.client, .canConcede = c.canConcede, .returnToReplay = c.returnToReplay});
    EXPECT_EQ(buttonKeys(entries), c.keys) << c.name;
  }

  // Blocks are kept apart by single gaps.
  client.room = withGuest;
  const auto online = sceneSideMenuEntries({.session = &local, .client = &client, .canConcede = true});
  std::vector<int> kinds;
  for (const auto& entry : online) kinds.push_back(static_cast<int>(entry.kind));
  const int b = static_cast<int>(SceneSideMenuEntryKind::button);
  const int g = static_cast<int>(SceneSideMenuEntryKind::gap);
  // Five buttons with four gaps between them: no gap opens or closes the list, and no two gaps
  // touch.
  EXPECT_EQ(kinds, (std::vector<int>{b, g, b, g, b, g, b, g, b}));
  EXPECT_EQ(entryWithKey(online, "game-scene-menu-concede")->buttonKind, "danger");
  EXPECT_EQ(entryWithKey(online, "game-scene-menu-mute-opponent")->text, "Mute opponent");

  // A mute for the current match keeps the entry in place under the same key, but with another
  // text and disabled, so it can't be pressed again.
  client.room = muted;
  const auto mutedEntries = sceneSideMenuEntries({.session = &local, .client = &client});
  const auto* mute = entryWithKey(mutedEntries, "game-scene-menu-mute-opponent");
  ASSERT_NE(mute, nullptr);
  EXPECT_EQ(mute->text, "Chat muted for this match");
  EXPECT_FALSE(mute->enabled);
}

TEST(SceneSideMenuEntries, SpectatorHandButtonFollowsTheWatchedHand) {
  SpectatorSession spectator;
  // The flag comes from the base session and turns the menu into a spectator's: the hand button
  // and the way back come first, with the bug report after them.
  spectator.spectator = true;
  struct Case {
    bool canRequest;
    bool visible;
    const char* text;
    const char* icon;
  };
  // canRequest decides whether the button can be pressed. When it is false, visible tells a
  // pending request from a granted one, which changes both text and icon.
  const std::vector<Case> cases{{true, false, "Request to view hand", "eye-outline"},
                                {false, false, "Hand request pending", "eye-outline"},
                                {false, true, "Friend hand visible", "eye"}};
  for (const auto& c : cases) {
    spectator.canRequest = c.canRequest;
    spectator.visible = c.visible;
    const auto entries = sceneSideMenuEntries({.session = &spectator});
    EXPECT_EQ(buttonKeys(entries), (std::vector<std::string>{"game-scene-request-hand-view",
                                                             "game-scene-spectator-back-to-menu",
                                                             "game-scene-menu-report-bug"}));
    EXPECT_EQ(entries.front().text, c.text);
    EXPECT_EQ(entries.front().icon, c.icon);
    EXPECT_EQ(entries.front().enabled, c.canRequest) << c.text;
  }
}

TEST(SceneSideMenuEntries, RequestSentencesKeepTheNameAsGiven) {
  std::vector<std::string> record;
  FakeMenuClient client(record);
  test::FakeSceneSession local;
  // The name mixes HTML tags, a brace placeholder and a Qt argument marker, so escaping, filling
  // in or stripping any of them would change the sentence.
  const std::string markup = "<b>Bo</b> {name} %1";
  const std::string longName(300, 'W');
  client.spectator = markup;
  client.trainer = longName;
  const auto entries = sceneSideMenuEntries({.session = &local, .client = &client});
  EXPECT_EQ(buttonKeys(entries),
            (std::vector<std::string>{"game-scene-spectator-hand-request-text", "game-scene-spectator-hand-request",
                                      "game-scene-training-hand-request-text", "game-scene-training-hand-request",
                                      "game-scene-menu-report-bug"}));
  // Indices count the gaps that buttonKeys leaves out: the sentences stand at 0 and 4, their
  // answer rows at 2 and 6, with gaps at 1, 3 and 5.
  EXPECT_EQ(entries[0].text, QString::fromStdString(markup) + " wants to view your hand.");
  EXPECT_EQ(entries[4].text, QString::fromStdString(longName) + " wants to view your hand.");
  EXPECT_EQ(entries[2].declineKey, "game-scene-decline-spectator-hand");
  EXPECT_EQ(entries[2].allowKey, "game-scene-allow-spectator-hand");
  EXPECT_EQ(entries[6].allowKey, "game-scene-allow-training-hand");
}

TEST(SceneSideMenuEntries, TheRequestSentenceIsLookedUpWholeWithTheNameAsGiven) {
  // The catalogue holds the sentence with its placeholder and also an entry for the name itself. A
  // lookup of the name would give "Traduit", so the test can tell that the name is left
  // untranslated.
  test::FrenchCatalogue french(R"({
    "{requester} wants to view your hand.":{"fr":"{requester} demande à voir votre main."},
    "Mira":{"fr":"Traduit"}
  })");
  EXPECT_EQ(sceneHandViewRequestSentence("Mira"), QString::fromUtf8("Mira demande à voir votre main."));
  // A name that contains the placeholder is inserted once and not searched again; otherwise the
  // inner {requester} would be replaced too.
  EXPECT_EQ(sceneHandViewRequestSentence("<b>Bo</b> {requester}"),
            QString::fromUtf8("<b>Bo</b> {requester} demande à voir votre main."));
}

TEST_F(SceneSideMenuTest, EveryPressClosesFirstAndMostWaitForTheNextFrame) {
  test::FakeSceneSession local;
  // The client writes to the fixture's list, so its answers and the menu's callbacks appear in one
  // order.
  FakeMenuClient client(calls);
  client.room->guestPlayerId = "them";
  client.spectator = "Ada";
  menu.setSession(&local);
  menu.setClient(&client);
  menu.rebuild();

  // Answering a request does not wait for a frame: both words are there without any call to the
  // scheduler.
  menu.press("game-scene-allow-spectator-hand");
  EXPECT_EQ(calls, (std::vector<std::string>{"close", "allow spectator"}));
  // The request block is gone at once, before any answer of the server.
  EXPECT_EQ(entryWithKey(menu.entryList(), "game-scene-spectator-hand-request"), nullptr);

  calls.clear();
  // This action runs at once as well. Nothing in the test asks for the entry beyond the
  // onReturnToReplay callback set by the fixture; the online test below sets no callbacks and gets
  // no such entry.
  menu.press("game-scene-menu-return-to-replay");
  EXPECT_EQ(calls, (std::vector<std::string>{"close", "replay"}));

  calls.clear();
  for (const auto* key : {"game-scene-menu-report-bug", "game-scene-menu-opponent-profile",
                          "game-scene-menu-mute-opponent", "game-scene-menu-report-player"}) {
    menu.press(key);
  }
  // Four presses give four closes straight away, and the actions are held back. renderFrame then
  // runs them in the order of the presses.
  EXPECT_EQ(calls, (std::vector<std::string>(4, "close")));
  scheduler.renderFrame();
  EXPECT_EQ(calls, (std::vector<std::string>{"close", "close", "close", "close", "bug", "profile", "mute", "report"}));

  // What the last build did not offer does nothing: no concede here.
  calls.clear();
  // No controller was set, so the built list has no concede entry. The press is dropped entirely,
  // without even closing the menu.
  menu.press("game-scene-menu-concede");
  scheduler.renderFrame();
  EXPECT_TRUE(calls.empty());
}

TEST_F(SceneSideMenuTest, ConcedeFollowsTheController) {
  test::FakeSceneSession session;
  // With a controller set, concede is offered; the preceding test has none and lacks it.
  GameSceneController controller({}, session, scheduler);
  menu.setSession(&session);
  menu.setController(&controller);
  menu.rebuild();
  ASSERT_NE(entryWithKey(menu.entryList(), "game-scene-menu-concede"), nullptr);
  menu.press("game-scene-menu-concede");
  scheduler.renderFrame();
  EXPECT_EQ(calls, (std::vector<std::string>{"close", "concede"}));

  // A spectator never concedes.
  session.spectator = true;
  // The list is a snapshot taken by rebuild, so the new role is announced first and the menu then
  // built again before the check.
  session.changed();
  menu.rebuild();
  EXPECT_EQ(entryWithKey(menu.entryList(), "game-scene-menu-concede"), nullptr);
  // Disposed while the session and the scheduler it was built with still exist.
  controller.dispose();
}

class SceneSideMenuOnline : public test::OnlineClientFixture {};

TEST_F(SceneSideMenuOnline, AllowingRemovesTheRequestBeforeTheServerAnswers) {
  auto& channel = connectLocally();
  // The request arrives as a server message would, so the name the menu shows has gone through the
  // real client's handling and not through a fake.
  channel.receive(boost::json::object{
      {"type", "spectatorHandViewRequest"}, {"payload", {{"requestId", "view-1"}, {"spectatorUsername", "Ada"}}}});
  // Adapts the real client to the interface the menu reads. It borrows the client, which the
  // fixture owns.
  OnlineSceneMenuClient menuClient(*client);
  ASSERT_EQ(menuClient.pendingSpectatorHandViewRequester(), "Ada");
  test::FakeSceneSession session;
  SceneSideMenuModel menu(scheduler);
  menu.setSession(&session);
  menu.setClient(&menuClient);
  menu.rebuild();
  ASSERT_NE(entryWithKey(menu.entryList(), "game-scene-spectator-hand-request"), nullptr);
  // No callbacks were set on this menu, so the press also has to work without anything to close.
  menu.press("game-scene-allow-spectator-hand");
  // The pending name is gone before the scheduler has run and before the channel has received any
  // reply. Waiting for the server would leave the answered request on screen, open to a second
  // press.
  EXPECT_FALSE(menuClient.pendingSpectatorHandViewRequester());
  EXPECT_EQ(buttonKeys(menu.entryList()), std::vector<std::string>{"game-scene-menu-report-bug"});
  // The scheduler's next turns are run before the channel is read, so the answer has been sent by
  // the time it is compared.
  scheduler.runNextTurns();
  EXPECT_EQ(channel.lastSent().type, "respondSpectatorHandView");
  EXPECT_EQ(channel.lastSent().payload.at("accept"), true);
}

// A required property must be given when the page is created, so the model is passed to the scene
// as an initial property. Inside SceneSideMenu, parent.menu reads it from the surrounding Item.
const QByteArray menuPage = R"(
import QtQuick
import ZelkOnline

Item {
    required property SceneSideMenuModel menu
    SceneSideMenu { anchors.right: parent.right; width: 320; height: parent.height; menu: parent.menu }
}
)";

TEST_F(SceneSideMenuTest, TheViewShowsPlainTextAndActsOnRelease) {
  test::FakeSceneSession session;
  GameSceneController controller({}, session, scheduler);
  FakeMenuClient client(calls);
  client.room->guestPlayerId = "them";
  client.spectator = "<b>Bo</b>";
  // 120 wide letters without a space cannot break at a word, so the sentence has to wrap inside
  // the name to stay in the panel.
  client.trainer = std::string(120, 'W');
  menu.setSession(&session);
  menu.setController(&controller);
  menu.setClient(&client);
  // Built before the scene is made, so the page finds its entries from the start.
  menu.rebuild();
  test::QuickScene scene(menuPage, {420, 820}, {{"menu", QVariant::fromValue(&menu)}});

  auto* sentence = scene.find("game-scene-spectator-hand-request-text");
  ASSERT_NE(sentence, nullptr);
  // Plain text makes the tags in the name appear as typed characters. With rich text, a player's
  // name could change how the sentence is displayed.
  EXPECT_EQ(sentence->property("textFormat").toInt(), Qt::PlainText);
  EXPECT_EQ(sentence->property("text").toString(), "<b>Bo</b> wants to view your hand.");
  auto* longSentence = scene.find("game-scene-training-hand-request-text");
  ASSERT_NE(longSentence, nullptr);
  // The panel is 320 wide and the sentence may take 288 of it; the half pixel allows for rounding
  // in the layout. More than one line shows that it wrapped and wasn't cut to one.
  EXPECT_LE(longSentence->width(), 320 - 32 + 0.5);
  EXPECT_GT(longSentence->property("lineCount").toInt(), 1);

  auto* concede = scene.find("game-scene-menu-concede");
  ASSERT_NE(concede, nullptr);
  EXPECT_GE(concede->height(), 68);
  EXPECT_GE(concede->width(), 168);
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), QStringLiteral("scene_side_menu.png")));

  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, scene.centerOf("game-scene-allow-spectator-hand"));
  // Waits for two records, since the close comes first and waiting for just one could compare the
  // list too early.
  ASSERT_TRUE(test::waitUntil([&] { return calls.size() >= 2; }));
  EXPECT_EQ(calls, (std::vector<std::string>{"close", "allow spectator"}));
  // The page drops the sentence after the model has changed, so its removal is waited for rather
  // than checked at once.
  EXPECT_TRUE(test::waitUntil([&] { return scene.find("game-scene-spectator-hand-request-text") == nullptr; }));

  calls.clear();
  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, scene.centerOf("game-scene-menu-concede"));
  // Here the wait ends with the close alone. Concede is held by the manual scheduler and would
  // never arrive without the renderFrame that follows.
  ASSERT_TRUE(test::waitUntil([&] { return !calls.empty(); }));
  scheduler.renderFrame();
  EXPECT_EQ(calls, (std::vector<std::string>{"close", "concede"}));
  controller.dispose();
}

}  // namespace scene_side_menu_test
}  // namespace zelk::online::game_scene::views
