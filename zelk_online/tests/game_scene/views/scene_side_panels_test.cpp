// The view model's records come before any Qt header, whose keywords they use as names.
#include "game_scene/views/scene_side_panels.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/quick_scene.h"
#include "support/screenshots.h"
#include "support/wait.h"

namespace zelk::online::game_scene::views {
namespace scene_side_panels_test {

using Mode = SceneDesktopChatRevealMode;

// Entries differ by id, player, message and type; sequence, turn and phase are the same for all,
// so the tests don't depend on them.
engine::GameLogEntry logEntry(std::string id, std::string player, std::string message,
                              engine::GameLogEntryType type = engine::GameLogEntryType::action) {
  return {.id = std::move(id), .sequence = 1, .turnNumber = 1, .phase = engine::GamePhase::main,
          .playerId = std::move(player), .type = type, .visibility = engine::GameLogVisibility::public_,
          .message = std::move(message)};
}

// The match id decides whether a later sync continues the same match or starts a new one. The
// caller shares ownership and has to keep the model alive while it uses the raw pointer.
std::shared_ptr<SceneViewModel> model(std::string matchId, std::vector<engine::GameLogEntry> log = {}) {
  auto built = std::make_shared<SceneViewModel>();
  built->matchId = std::move(matchId);
  built->self.playerId = "me";
  built->opponent.playerId = "them";
  built->gameLog = engine::ImmutableList<engine::GameLogEntry>(std::move(log));
  return built;
}

protocol::OnlineRoomChatMessage message(std::string id, std::string sender) {
  protocol::OnlineRoomChatMessage line;
  line.messageId = std::move(id);
  line.senderPlayerId = std::move(sender);
  line.body = "hi";
  return line;
}

// The reader is "me", so a line counts as someone else's by its sender id. The training flag
// stands for the kind of room.
SceneChatRevealSnapshot chat(std::vector<protocol::OnlineRoomChatMessage> messages, bool training = false) {
  return {.messages = std::move(messages), .playerId = "me", .trainingRoom = training};
}

// An opponent's entry counts as a reveal by its type, or by a line of its text that begins with a
// form of the word "reveal". The set holds entry ids, in which order plays no part.
TEST(SceneSidePanels, OpponentRevealEntries) {
  engine::GameLogEntry segmented = logEntry("segments", "them", "");
  // Neither piece holds the word by itself; it is found when the segments are joined to "Revealed
  // a card".
  segmented.segments = {engine::GameLogSegment{.text = "Re"}, engine::GameLogSegment{.text = "vealed a card"}};
  engine::GameLogEntry nested = logEntry("nested", "them", "Resolved an effect");
  // The matching text sits in a child of a line while the entry's own message says nothing of a
  // reveal, so nested lines have to be searched as well.
  nested.lines = {engine::GameLogLine{
      .children = {engine::GameLogLine{.segments = {engine::GameLogSegment{.text = "Reveal the top card"}}}}}};
  // "typed" has no text and counts by its type. "text" matches on its second line, after the
  // indent. The last three stay out: the word in mid-sentence, a longer word with the same
  // beginning, and a reveal by the player, even though its type fits.
  const auto built = model("m", {logEntry("typed", "them", "", engine::GameLogEntryType::reveal),
                                 logEntry("text", "them", "Played a card\n  reveals two cards"), segmented, nested,
                                 logEntry("mid-sentence", "them", "He then revealed it"),
                                 logEntry("prefix", "them", "Revealer played"),
                                 logEntry("own", "me", "Revealed a card", engine::GameLogEntryType::reveal)});
  EXPECT_EQ(sceneOpponentRevealEntryIds(built.get()), (std::set<std::string>{"typed", "text", "segments", "nested"}));
  EXPECT_TRUE(sceneOpponentRevealEntryIds(nullptr).empty());
}

TEST(SceneSidePanels, ChatDotFollowsTheModeAndTheScroll) {
  SceneDesktopChatRevealPresentation presentation;
  const auto built = model("m");
  // The first sync sets the starting point: message 1 is already there and is not news.
  presentation.sync(chat({message("1", "them")}), built.get());
  EXPECT_EQ(presentation.mode(), Mode::chat);

  // Shown and at its end: the player sees it come.
  presentation.sync(chat({message("1", "them"), message("2", "them")}), built.get());
  EXPECT_FALSE(presentation.chatUnread());

  // The result tells whether something changed. With the reveal list in front, message 3 comes
  // unseen and lights the dot.
  EXPECT_TRUE(presentation.select(Mode::reveal));
  presentation.sync(chat({message("1", "them"), message("2", "them"), message("3", "them")}), built.get());
  EXPECT_TRUE(presentation.chatUnread());
  // Own lines never count, even unseen.
  SceneDesktopChatRevealPresentation own;
  own.sync(chat({}), built.get());
  own.select(Mode::reveal);
  // The id differs from the others, as for a line still being sent, but the sender is the reader,
  // and that decides.
  own.sync(chat({message("pending-9", "me")}), built.get());
  EXPECT_FALSE(own.chatUnread());

  // The chat list was left away from its end: choosing the chat keeps the dot until it is scrolled down.
  EXPECT_TRUE(presentation.setAtBottom(Mode::chat, false));
  EXPECT_TRUE(presentation.select(Mode::chat));
  EXPECT_TRUE(presentation.chatUnread());
  EXPECT_TRUE(presentation.setAtBottom(Mode::chat, true));
  EXPECT_FALSE(presentation.chatUnread());
  // Repeating the same position reports no change.
  EXPECT_FALSE(presentation.setAtBottom(Mode::chat, true));

  // Left at its end: choosing the chat clears the dot at once.
  presentation.select(Mode::reveal);
  presentation.sync(chat({message("1", "them"), message("2", "them"), message("3", "them"), message("4", "them")}),
                    built.get());
  ASSERT_TRUE(presentation.chatUnread());
  // The chat was last left at its end, so message 4 counts as seen as soon as the chat is shown.
  EXPECT_TRUE(presentation.select(Mode::chat));
  EXPECT_FALSE(presentation.chatUnread());
}

TEST(SceneSidePanels, RevealDotAndANewMatch) {
  SceneDesktopChatRevealPresentation presentation;
  // The temporary model is destroyed when this statement ends, so the presentation has to take
  // what it needs from it during sync.
  presentation.sync(chat({message("1", "them")}), model("m").get());
  const auto revealed = model("m", {logEntry("r1", "them", "", engine::GameLogEntryType::reveal)});
  presentation.sync(chat({message("1", "them")}), revealed.get());
  EXPECT_TRUE(presentation.revealUnread());
  // Set before the reveal list is chosen, so choosing it does not clear the dot; reaching the end
  // does.
  presentation.setAtBottom(Mode::reveal, false);
  presentation.select(Mode::reveal);
  EXPECT_TRUE(presentation.revealUnread());
  EXPECT_TRUE(presentation.setAtBottom(Mode::reveal, true));
  EXPECT_FALSE(presentation.revealUnread());
  // A chat line arriving while reveals are shown leaves one dot lit, which the new match then has
  // to clear.
  presentation.sync(chat({message("1", "them"), message("2", "them")}), revealed.get());
  ASSERT_TRUE(presentation.chatUnread());

  // A new match: what existed before never counts, and the mode starts again.
  const auto next = model("m2", {logEntry("r1", "them", "", engine::GameLogEntryType::reveal),
                                 logEntry("r2", "them", "", engine::GameLogEntryType::reveal)});
  // The new match id makes this sync a new starting point. r2 and message 3 were never shown, yet
  // both count as known, and the mode goes back from reveal to chat.
  presentation.sync(chat({message("1", "them"), message("2", "them"), message("3", "them")}), next.get());
  EXPECT_EQ(presentation.matchId(), "m2");
  EXPECT_EQ(presentation.mode(), Mode::chat);
  EXPECT_FALSE(presentation.chatUnread() || presentation.revealUnread());
  // In a training room, a new match starts on the training tab instead of the chat.
  presentation.sync(chat({}, true), model("m3").get());
  EXPECT_EQ(presentation.mode(), Mode::training);
}

// Tests change the fields between calls; the panel takes the new values in when rebuild is called.
class FakeChatClient : public SceneChatRevealClient {
 public:
  SceneChatRevealSnapshot chatRevealSnapshot() const override { return snapshot; }
  bool trainingRewindAwaitsMe() const override { return awaitsMe; }
  SceneChatRevealSnapshot snapshot = chat({});
  bool awaitsMe = false;
};

TEST(SceneSidePanels, ChatPanelKeepsTrainingToTrainingRooms) {
  SceneDesktopChatRevealPresentation presentation;
  // The panel works on a presentation that it doesn't own, which has to outlive it. That is where
  // the chosen mode is stored.
  SceneDesktopChatRevealPanelModel panel(presentation);
  FakeChatClient client;
  client.snapshot.trainingRoom = true;
  panel.setClient(&client);
  panel.setViewModel(model("m"));
  panel.rebuild();
  EXPECT_EQ(panel.mode(), "training");
  EXPECT_FALSE(panel.trainingUnread());
  // The training dot comes from a rewind waiting for this player and not from unread lines, so it
  // is lit even while the training tab is in front.
  client.awaitsMe = true;
  panel.rebuild();
  EXPECT_TRUE(panel.trainingUnread());

  // The room is no training room any more: the stored mode shows the chat, and training cannot be chosen.
  client.snapshot.trainingRoom = false;
  // awaitsMe is still true here, but outside a training room it no longer lights the dot.
  panel.rebuild();
  EXPECT_EQ(panel.mode(), "chat");
  EXPECT_FALSE(panel.trainingUnread());
  panel.select("training");
  EXPECT_EQ(panel.mode(), "chat");

  // The room table: no view model, the reveal list is empty and the chat still counts.
  SceneDesktopChatRevealPresentation roomPresentation;
  SceneDesktopChatRevealPanelModel roomPanel(roomPresentation);
  roomPanel.setClient(&client);
  // The first rebuild takes in an empty chat, so the message added later counts as new. Without
  // this step it would belong to the starting point.
  roomPanel.rebuild();
  roomPanel.select("reveal");
  EXPECT_TRUE(roomPanel.revealOnly());
  client.snapshot.messages = {message("1", "them")};
  roomPanel.rebuild();
  EXPECT_TRUE(roomPanel.chatUnread());
  EXPECT_FALSE(roomPanel.revealUnread());
}

TEST(SceneSidePanels, ModeFlagsOfTheReplayAndLocalPanels) {
  SceneDesktopReplayRevealPanelModel replay;
  // The replay side is in front at first, so choosing it again sends no signal. A needless changed
  // would make bound views update for nothing.
  EXPECT_FALSE(replay.showReveal());
  QSignalSpy replayChanges(&replay, &SceneDesktopReplayRevealPanelModel::changed);
  replay.selectReplay();
  EXPECT_EQ(replayChanges.count(), 0);
  replay.selectReveal();
  EXPECT_TRUE(replay.showReveal());

  SceneDesktopRevealHistoryPanelModel local;
  // Without a utility to show, choosing it has no effect: there is no mode bar and the reveal list
  // stays in front. The label and the key are available all the same and follow the training flag.
  local.selectUtility();
  EXPECT_FALSE(local.hasModeBar());
  EXPECT_FALSE(local.showUtility());
  EXPECT_EQ(local.utilityLabel(), "Solo");
  EXPECT_EQ(local.utilityKey(), "game-scene-solo-toggle");
  local.setTraining(true);
  EXPECT_EQ(local.utilityLabel(), "Training");
  EXPECT_EQ(local.utilityKey(), "game-scene-training-toggle");
}

// Three panels side by side, so one window serves all the checks. The history drawer gets no
// model, which gives its empty state.
const QByteArray panelsPage = R"(
import QtQuick
import ZelkOnline

Rectangle {
    color: "#27313b"
    required property SceneDesktopChatRevealPanelModel chatPanel
    required property SceneDesktopReplayRevealPanelModel replayPanel
    SceneDesktopChatRevealPanel { x: 16; y: 16; width: 300; height: 360; panel: parent.chatPanel }
    SceneDesktopReplayRevealPanel { x: 340; y: 16; width: 300; height: 360; panel: parent.replayPanel }
    SceneHistoryDrawer { x: 664; y: 0; width: 320; height: 400 }
}
)";

TEST(SceneSidePanelViews, ModeBarsDotsAndTheLaneSlot) {
  SceneDesktopChatRevealPresentation presentation;
  SceneDesktopChatRevealPanelModel chatPanel(presentation);
  SceneDesktopReplayRevealPanelModel replayPanel;
  FakeChatClient client;
  client.snapshot.trainingRoom = true;
  client.awaitsMe = true;
  chatPanel.setClient(&client);
  chatPanel.setViewModel(model("m"));
  // This build happens with no messages, and the reveal list is chosen before one is added. In
  // another order the message would be known or seen already and its dot would stay dark.
  chatPanel.rebuild();
  chatPanel.select("reveal");
  client.snapshot.messages = {message("1", "them")};
  chatPanel.rebuild();
  test::QuickScene scene(panelsPage, {1000, 400},
                         {{"chatPanel", QVariant::fromValue(&chatPanel)},
                          {"replayPanel", QVariant::fromValue(&replayPanel)}});

  for (const auto* key : {"game-scene-chat-reveal-mode-bar", "game-scene-reveal-toggle", "game-scene-chat-toggle",
                          "game-scene-training-toggle", "game-scene-replay-reveal-mode-bar",
                          "game-scene-replay-reveal-toggle", "game-scene-replay-toggle", "game-scene-replay-controls"}) {
    EXPECT_NE(scene.find(key), nullptr) << key;
  }
  // Chat and training have something waiting and the reveal list has not, so two of the three dots
  // are visible. The hidden one still exists as an item, which lets the test ask for its
  // visibility.
  auto* chatDot = scene.find("game-scene-desktop-chat-unread-indicator");
  ASSERT_NE(chatDot, nullptr);
  EXPECT_TRUE(chatDot->isVisible());
  EXPECT_DOUBLE_EQ(chatDot->width(), 7);
  EXPECT_TRUE(scene.find("game-scene-desktop-training-unread-indicator")->isVisible());
  EXPECT_FALSE(scene.find("game-scene-desktop-reveal-unread-indicator")->isVisible());
  EXPECT_DOUBLE_EQ(scene.find("game-scene-chat-toggle")->height(), 30);

  // The lane in the slot follows the mode, and its follow reports reach the presentation.
  auto* lane = scene.find("game-scene-log-lane-placeholder");
  ASSERT_NE(lane, nullptr);
  EXPECT_TRUE(lane->property("revealOnly").toBool());
  // Sends the lane's own signal by name, as if the player had scrolled away from the end. The next
  // check shows that it went through the panel to the shared presentation.
  QMetaObject::invokeMethod(lane, "chatFollowChanged", Q_ARG(bool, false));
  EXPECT_FALSE(presentation.chatAtBottom());
  // The click goes through the real button, and the test waits for the model to change before it
  // reads the lane, whose revealOnly is bound to the mode.
  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, scene.centerOf("game-scene-chat-toggle"));
  ASSERT_TRUE(test::waitUntil([&] { return chatPanel.mode() == "chat"; }));
  EXPECT_FALSE(lane->property("revealOnly").toBool());
  EXPECT_TRUE(chatDot->isVisible());  // The chat list was left away from its end.
  QMetaObject::invokeMethod(lane, "chatFollowChanged", Q_ARG(bool, true));
  // The visibility follows from the model's change, so it is waited for and not read at once.
  EXPECT_TRUE(test::waitUntil([&] { return !chatDot->isVisible(); }));

  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, scene.centerOf("game-scene-replay-reveal-toggle"));
  EXPECT_TRUE(test::waitUntil([&] { return replayPanel.showReveal(); }));
  // The controls stay in the scene while reveals are shown and are just hidden, so find still
  // returns them.
  EXPECT_FALSE(scene.find("game-scene-replay-controls")->isVisible());

  auto* empty = scene.find("game-scene-history-empty");
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->isVisible());
  EXPECT_EQ(empty->property("text").toString(), "No events yet.");
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), QStringLiteral("scene_side_panels.png")));
}

}  // namespace scene_side_panels_test
}  // namespace zelk::online::game_scene::views
