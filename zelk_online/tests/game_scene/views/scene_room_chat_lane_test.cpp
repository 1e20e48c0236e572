// The client's records come before any further Qt header, whose keywords they use as names.
#include "support/opened_links.h"
#include "support/online_client_fixture.h"

#include "game_scene/views/scene_history_panel.h"
#include "game_scene/views/scene_room_chat_lane.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include "support/memory_preferences_store.h"
#include "settings/ui_preferences_controller.h"
#include "support/quick_scene.h"
#include "support/screenshots.h"
#include "support/wait.h"

namespace zelk::online::game_scene::views {
namespace scene_room_chat_lane_test {

// The first line takes 43 and each further line adds 20, so two lines give 63 and three give 83.
// Five lines stay at 83. An empty field is as high as one line.
TEST(SceneRoomChatComposer, GrowsWithItsLinesUpToThree) {
  const std::vector<std::pair<QString, double>> cases{
      {"", 43}, {"one", 43}, {"one\ntwo", 63}, {"1\n2\n3", 83}, {"1\n2\n3\n4\n5", 83}};
  for (const auto& [text, height] : cases) EXPECT_EQ(roomChatComposerHeight(text), height) << text.toStdString();
}

// Between widths 160 and 170 the layout changes from two rows to one. In one row the send button
// keeps a fixed 43; in two rows its width depends on the panel.
TEST(SceneRoomChatComposer, NarrowPanelsStackTheFieldAboveTheButtons) {
  EXPECT_TRUE(roomChatComposerTwoRows(160));
  // The width is a computed fraction, so it is compared with a tolerance.
  EXPECT_NEAR(roomChatSendButtonWidth(160), 112.784, 1e-9);
  // A panel too narrow for the button yields zero and not a negative width.
  EXPECT_EQ(roomChatSendButtonWidth(20), 0);
  EXPECT_FALSE(roomChatComposerTwoRows(170));
  EXPECT_EQ(roomChatSendButtonWidth(170), 43);
}

TEST(SceneRoomChatComposer, InsertsAtTheSelectionOrAtTheEnd) {
  struct Case {
    int start, end;
    QString text;
    int cursor;
  };
  // An empty selection at 2 splits the text and leaves the cursor after the break, at 3. A
  // selection from 1 to 3 replaces "bc", and dragging it backwards, from 3 to 1, gives the same. A
  // negative start means no known position, so the break goes to the end and the cursor to 5.
  const std::vector<Case> cases{{2, 2, "ab\ncd", 3}, {1, 3, "a\nd", 2}, {3, 1, "a\nd", 2}, {-1, 2, "abcd\n", 5}};
  for (const auto& entry : cases) {
    const auto insertion = roomChatInsert("abcd", entry.start, entry.end, "\n");
    EXPECT_EQ(insertion.text, entry.text);
    EXPECT_EQ(insertion.cursor, entry.cursor);
  }
}

TEST(SceneRoomChatComposer, ShowsTheLocalClockTime) {
  // The time is built in the machine's own zone and then turned into an instant, so the expected
  // label holds in whatever zone the test runs. The 30 seconds are cut off, not rounded up, and
  // the hour keeps its leading zero.
  const QDateTime local(QDate(2026, 12, 15), QTime(9, 5, 30));
  const auto utc = std::chrono::sys_time<std::chrono::microseconds>(
      std::chrono::milliseconds(local.toMSecsSinceEpoch()));
  EXPECT_EQ(roomChatTimeLabel(utc), "09:05");
}

// A room with two players, p1 as host and p2 as guest. The mute flag is the only part the tests
// vary.
boost::json::object roomJson(bool muted) {
  boost::json::array players{
      boost::json::object{{"playerId", "p1"}, {"displayName", "Mira"}, {"deckName", "Deck"}, {"host", true}},
      boost::json::object{{"playerId", "p2"}, {"displayName", "<b>Tomas</b>"}, {"deckName", "Deck"}, {"host", false}}};
  return {{"roomId", "room-1"}, {"hostPlayerId", "p1"},          {"guestPlayerId", "p2"},
          {"players", players}, {"privateSettings", {{"format", "standard"}}}, {"chatMutedForCurrentMatch", muted}};
}

// Adds to the online client a stored set of preferences and helpers that play the server's side. A
// test enters the room first, then builds its chat model, and feeds lines through the channel it
// got back.
class SceneRoomChatLane : public test::OnlineClientFixture {
 protected:
  // Connects and joins as p1, so lines from p2 count as the other player's. The returned channel
  // belongs to the fixture's connection and serves both to feed messages in and to inspect what
  // was sent.
  test::FakeOnlineChannel& inRoom(bool muted = false) {
    auto& channel = connectLocally();
    channel.receive(boost::json::object{{"type", "roomJoined"}, {"payload", {{"playerId", "p1"}, {"room", roomJson(muted)}}}});
    return channel;
  }

  // Delivers one chat line as the server would. Tests that send several lines pass later times, so
  // that their time order agrees with their arrival.
  static void receiveLine(test::FakeOnlineChannel& channel, const std::string& id, const std::string& sender,
                          const std::string& body, const std::string& at = "2026-12-15T18:00:00.000Z") {
    channel.receive(boost::json::object{
        {"type", "roomChatMessage"},
        {"payload",
         {{"message",
           {{"messageId", id}, {"roomId", "room-1"}, {"senderPlayerId", sender}, {"senderDisplayName", "Tomas"},
            {"body", body}, {"createdAtUtc", at}}}}}});
  }

  // Counts only chat messages, since other envelopes may have gone through the same channel.
  std::size_t sentChats(const test::FakeOnlineChannel& channel) const {
    std::size_t count = 0;
    for (const auto& envelope : channel.sentEnvelopes()) count += envelope.type == "sendRoomChatMessage" ? 1 : 0;
    return count;
  }

  // Must stay above the preferences, which are built from it. The shared pointer also lets a test
  // read what was written to the store.
  std::shared_ptr<settings::MemoryPreferencesStore> store = std::make_shared<settings::MemoryPreferencesStore>();
  settings::UiPreferencesController preferences{store};
};

TEST_F(SceneRoomChatLane, SendsTheTrimmedTextAndEmptiesTheFieldOnlyWhenSent) {
  auto& channel = inRoom();
  SceneRoomChatLaneModel chat(*client, &preferences, scheduler);

  // The field accepts blanks; it is sending that refuses them. After the refusal the blanks are
  // still there, untrimmed.
  ASSERT_TRUE(chat.setComposerText("   "));
  EXPECT_FALSE(chat.send());
  EXPECT_EQ(chat.composerText(), "   ");
  EXPECT_EQ(sentChats(channel), 0U);

  chat.setComposerText("  Good luck!  ");
  EXPECT_TRUE(chat.send());
  EXPECT_TRUE(chat.composerText().isEmpty());
  // The trimming applies to what goes out, after which the whole field is emptied.
  EXPECT_EQ(channel.lastSent().payload.at("body"), "Good luck!");
  // The player's own line is listed although the test feeds no server message back.
  ASSERT_EQ(chat.messages()->count(), 1);
  EXPECT_TRUE(chat.messages()->row(0).value("mine").toBool());
}

// A muted room refuses before anything reaches the channel. The chat is built without preferences
// here, which sending does not need.
TEST_F(SceneRoomChatLane, AMutedRoomKeepsTheMessageInTheField) {
  auto& channel = inRoom(true);
  SceneRoomChatLaneModel chat(*client, nullptr, scheduler);
  chat.setComposerText("Hello?");
  EXPECT_FALSE(chat.send());
  EXPECT_EQ(chat.composerText(), "Hello?");
  EXPECT_EQ(sentChats(channel), 0U);
}

TEST_F(SceneRoomChatLane, ALineThatCannotGoOutIsReportedAndKept) {
  auto& channel = inRoom();
  SceneRoomChatLaneModel chat(*client, nullptr, scheduler);
  std::vector<std::string> errors;
  chat.setActions({.reportError = [&](const std::string& message) { errors.push_back(message); }});
  // The connection ends after the model is built but before the line is written, so the failure
  // appears at send. The player gets one error and keeps the text for another try.
  channel.end();
  chat.setComposerText("Hello");
  EXPECT_FALSE(chat.send());
  EXPECT_EQ(chat.composerText(), "Hello");
  EXPECT_EQ(errors.size(), 1U);
}

TEST_F(SceneRoomChatLane, RefusesThe501stCharacter) {
  inRoom();
  SceneRoomChatLaneModel chat(*client, nullptr, scheduler);
  const QString full(500, u'a');
  EXPECT_TRUE(chat.setComposerText(full));
  // A text that is too long is refused as a whole, not cut, so the field keeps the earlier 500
  // characters.
  EXPECT_FALSE(chat.setComposerText(full + u'b'));
  EXPECT_EQ(chat.composerText(), full);
  // A line break counts towards the limit too. The result is -1 because there is no new cursor
  // position to report.
  EXPECT_EQ(chat.insertLineBreak(2, 2), -1);
  // The thumb with a skin tone is two code points and four UTF-16 units, which would make 503 by
  // QString length. It is accepted because the limit counts it as one visible character: 499 and 1
  // make 500.
  EXPECT_TRUE(chat.setComposerText(QString(499, u'a') + QString::fromUtf8("👍🏽")));
}

TEST_F(SceneRoomChatLane, PickedEmojisLeadTheSharedRecentListAndThePickerStaysOpen) {
  inRoom();
  preferences.setFriendsRecentEmojis({"😀", "🎉"});
  SceneRoomChatLaneModel chat(*client, &preferences, scheduler);
  EXPECT_EQ(chat.recentEmojis(), (QStringList{"😀", "🎉"}));
  chat.toggleEmojiOverlay();
  chat.setComposerText("gg");

  // The position -1 appends. The emoji takes two UTF-16 units, so after "gg" the cursor stands at
  // 4, not 3.
  EXPECT_EQ(chat.insertEmoji("🎉", -1, -1), 4);
  EXPECT_EQ(chat.composerText(), "gg🎉");
  // An emoji already in the list moves to the front and is not entered twice.
  EXPECT_EQ(chat.recentEmojis(), (QStringList{"🎉", "😀"}));
  EXPECT_TRUE(chat.emojiOverlayOpen());
  // Eight new emojis on top of the two known ones would make ten. The list keeps nine, newest
  // first, so the oldest falls off and the party popper becomes the last.
  for (const char* emoji : {"1️⃣", "2️⃣", "3️⃣", "4️⃣", "5️⃣", "6️⃣", "7️⃣", "8️⃣"}) chat.insertEmoji(emoji, 0, 0);
  EXPECT_EQ(chat.recentEmojis().size(), 9);
  EXPECT_EQ(chat.recentEmojis().front(), "8️⃣");
  EXPECT_EQ(chat.recentEmojis().back(), "🎉");
  // The list is written to the preferences store as well, in the same order.
  EXPECT_EQ(store->stringList("zelk_ui_friends_recent_emojis_v1"), chat.recentEmojis());
}

// Follows a list through three states: scrolled up, back at its end, and no longer listened to.
TEST_F(SceneRoomChatLane, NewMessagesMoveAListenedListOnlyWhileItFollows) {
  auto& channel = inRoom();
  SceneRoomChatLaneModel chat(*client, nullptr, scheduler);
  std::vector<bool> follows;
  chat.setActions({.followChanged = [&](bool follow) { follows.push_back(follow); }});
  chat.setHostSelectsMode(true);
  chat.setListAttached(true);
  // The first frame runs before the spy is connected, so a jump made when the list is attached is
  // not counted.
  scheduler.renderFrame();
  QSignalSpy jumps(&chat, &SceneRoomChatLaneModel::scrollToEnd);

  // At 10 of 80 the reader is looking at older lines, so the new message must not pull the list
  // away.
  chat.reportScroll(10, 80);
  receiveLine(channel, "m1", "p2", "Hi");
  scheduler.renderFrame();
  EXPECT_EQ(jumps.count(), 0);

  // Half a unit short of the end still counts as being at the end, so fractional scroll positions
  // do not stop the following.
  chat.reportScroll(79.5, 80);
  receiveLine(channel, "m2", "p2", "Still there?", "2026-12-15T18:01:00.000Z");
  scheduler.renderFrame();
  EXPECT_EQ(jumps.count(), 1);
  // The listener hears only changes: one when following stopped, one when it began again.
  EXPECT_EQ(follows, (std::vector<bool>{false, true}));
  EXPECT_FALSE(chat.messages()->row(1).value("mine").toBool());

  // Without a listener the list always jumps to the newest.
  chat.setActions({});
  chat.reportScroll(10, 80);
  receiveLine(channel, "m3", "p2", "Hello?", "2026-12-15T18:02:00.000Z");
  scheduler.renderFrame();
  EXPECT_EQ(jumps.count(), 2);
}

TEST_F(SceneRoomChatLane, AListMadeAnewWhileTheChatFollowsStartsAtTheNewestLineAndFollowsOn) {
  auto& channel = inRoom();
  SceneRoomChatLaneModel chat(*client, nullptr, scheduler);
  std::vector<bool> follows;
  chat.setActions({.followChanged = [&](bool follow) { follows.push_back(follow); }});
  chat.setHostSelectsMode(true);
  chat.setListAttached(true);
  scheduler.renderFrame();
  QSignalSpy jumps(&chat, &SceneRoomChatLaneModel::scrollToEnd);

  // The panel is built again: its list goes, and a new one starts at its top.
  chat.setListAttached(false);
  // The chat was following when the old list went away, and the new one must inherit that.
  chat.setListAttached(true);
  // Position 0 of 400 would normally mean that the reader scrolled up. Here it is only where a new
  // list begins, so it must not end the following before the first jump.
  chat.reportScroll(0, 400);
  scheduler.renderFrame();
  EXPECT_EQ(jumps.count(), 1) << "the new list is taken to its end";
  receiveLine(channel, "m1", "p2", "Still there?");
  scheduler.renderFrame();
  EXPECT_EQ(jumps.count(), 2) << "and follows the next line";
  EXPECT_TRUE(chat.follow());
}

// The picker lives on the window's overlay layer, beside the scene's root.
QQuickItem* within(QQuickItem* item, const QString& objectName) {
  // Searches depth first, beginning with the item itself, and gives null when nothing below it has
  // the name, so a caller can poll until the item appears.
  if (item->objectName() == objectName) return item;
  for (QQuickItem* child : item->childItems()) {
    if (QQuickItem* found = within(child, objectName)) return found;
  }
  return nullptr;
}

// Sends each character as its own key press to the window. The keys go to whatever holds the
// focus, so the field must be focused first.
void type(QWindow& window, const char* text) {
  for (const char* c = text; *c != 0; ++c) QTest::keyClick(&window, *c);
}

const QByteArray chatPage = R"(
import QtQuick
import ZelkOnline

Rectangle {
    color: "#1b2026"
    required property SceneHistoryPanelModel panel
    SceneHistoryPanel { x: 8; y: 8; width: 300; height: parent.height - 16; panel: parent.panel }
}
)";

// Runs the whole lane in a window, from typing and sending through a received link to the emoji
// picker. The steps build on each other: the emoji check, for example, relies on the field having
// been emptied by the send.
TEST_F(SceneRoomChatLane, TheLaneSendsFromTheKeyboardAndPicksEmojis) {
  auto& channel = inRoom();
  SceneHistoryPanelModel panel(scheduler);
  panel.setHostSelectsMode(true);
  panel.setClient(client.get(), &preferences);
  test::QuickScene scene(chatPage, {480, 560}, {{"panel", QVariant::fromValue(&panel)}});
  scheduler.renderFrame();
  ASSERT_NE(scene.find("game-scene-room-chat"), nullptr);
  auto* empty = scene.find<QObject>("game-scene-room-chat-empty");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->property("text").toString(), "No messages yet");
  EXPECT_EQ(scene.find("game-scene-room-chat-send")->width(), 43);

  auto* input = scene.find("game-scene-room-chat-input");
  ASSERT_NE(input, nullptr);
  // Without the focus the typed keys would not arrive in the field.
  input->forceActiveFocus();
  type(scene.window(), "gl");
  // Return with Shift adds a line, while Return alone, further down, sends. The frame height of 63
  // in between is the one for two lines.
  QTest::keyClick(&scene.window(), Qt::Key_Return, Qt::ShiftModifier);
  type(scene.window(), "hf");
  EXPECT_EQ(input->property("text").toString(), "gl\nhf");
  EXPECT_EQ(scene.find("game-scene-room-chat-input-frame")->height(), 63);
  QTest::keyClick(&scene.window(), Qt::Key_Return);
  EXPECT_TRUE(input->property("text").toString().isEmpty());
  EXPECT_EQ(channel.lastSent().payload.at("body"), "gl\nhf");
  // The tags must reach the reader as typed characters, so the body has to be shown as plain text.
  receiveLine(channel, "m9", "p2", "<i>thanks</i>");
  ASSERT_TRUE(test::waitUntil([&] { return scene.find("game-scene-room-chat-message-m9-body") != nullptr; }));
  EXPECT_EQ(scene.find<QObject>("game-scene-room-chat-message-m9-body")->property("textFormat").toInt(),
            Qt::PlainText);
  // A web link reads as one, as in friend chat, and opens only once confirmed.
  test::OpenedLinks browser(QStringLiteral("https"));
  // A reference, not a copy, so that links opened later are seen through it.
  const std::vector<QUrl>& opened = browser.opened;
  receiveLine(channel, "m10", "p2", "see https://zelk.test/guide now", "2026-12-15T18:02:00.000Z");
  ASSERT_TRUE(test::waitUntil([&] { return scene.find("friends-message-link-https://zelk.test/guide") != nullptr; }));
  // A line with a link is drawn by another item, and the plain body must be hidden or the text
  // would appear twice.
  EXPECT_FALSE(scene.find("game-scene-room-chat-message-m10-body")->isVisible());
  QTest::qWait(100);
  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, scene.centerOf("friends-message-link-https://zelk.test/guide"));
  ASSERT_TRUE(test::waitUntil([&] { return scene.find("friends-open-link-dialog") != nullptr; }));
  EXPECT_TRUE(opened.empty()) << "nothing opens before the player confirms";
  QTest::qWait(300);
  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, scene.centerOf("friends-open-link-confirm"));
  ASSERT_TRUE(test::waitUntil([&] { return !opened.empty(); }));
  EXPECT_EQ(opened.front(), QUrl("https://zelk.test/guide"));

  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, scene.centerOf("game-scene-room-chat-emotes"));
  ASSERT_TRUE(test::waitUntil([&] { return scene.find("game-scene-room-chat-emoji-panel") != nullptr; }));
  // The emoji lies outside the range of a single QChar, so it is converted from UTF-32 to match
  // the cell's name.
  const QString grin = QStringLiteral("game-scene-room-chat-emoji-catalog-") + QString::fromUcs4(U"\U0001F600");
  auto* picker = scene.find("game-scene-room-chat-emoji-panel");
  // A cell can exist before the layout has given it a size, so its width is part of the condition.
  ASSERT_TRUE(test::waitUntil([&] { return within(picker, grin) != nullptr && within(picker, grin)->width() > 0; }));
  // The picker's entrance runs before its cells sit where they are drawn.
  QTest::qWait(400);
  auto* cell = within(picker, grin);
  QTest::mouseClick(&scene.window(), Qt::LeftButton, {},
                    cell->mapToScene({cell->width() / 2, cell->height() / 2}).toPoint());
  EXPECT_EQ(input->property("text").toString(), "😀");
  EXPECT_TRUE(panel.chat()->emojiOverlayOpen());
  ASSERT_FALSE(panel.chat()->recentEmojis().isEmpty());
  EXPECT_EQ(panel.chat()->recentEmojis().front(), "😀");
  test::saveScreenshot(scene.window().grabWindow(), "scene_room_chat_lane.png");

  // The panel covers x from 8 to 308, so this point near the window's corner is outside it, and
  // the press closes the picker.
  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, QPoint(470, 550));
  EXPECT_FALSE(panel.chat()->emojiOverlayOpen());
  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, scene.centerOf("game-scene-room-chat-emotes"));
  EXPECT_TRUE(panel.chat()->emojiOverlayOpen());
  // If this press first closed the picker as a press outside it, the button would then open it
  // again. The picker must end up closed after one click.
  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, scene.centerOf("game-scene-room-chat-emotes"));
  EXPECT_FALSE(panel.chat()->emojiOverlayOpen()) << "the button closes the open picker itself";
}

}  // namespace scene_room_chat_lane_test
}  // namespace zelk::online::game_scene::views
