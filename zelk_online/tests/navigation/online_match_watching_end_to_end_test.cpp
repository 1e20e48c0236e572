#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include <boost/json.hpp>

#include <algorithm>
#include <regex>
#include <set>

#pragma push_macro("slots")
#undef slots
#include "game_scene/views/scene_status_overlays.h"
#pragma pop_macro("slots")
#include "online/online_frame_codec.h"
#include "support/screenshots.h"
#include "support/standin_match_steps.h"
#include "support/standin_programs.h"

namespace zelk::online {
namespace online_match_watching_end_to_end_test {

using test::StandinProgram;

class OnlineMatchWatchingEndToEnd : public test::StandinMatchTest {};

QRectF sceneRectOf(const QQuickItem& item) { return item.mapRectToScene(QRectF(0, 0, item.width(), item.height())); }

// The count of watchers stands in the table's top-right corner, inset by the scene gap,
// and the screen's buttons stand beside it, none under it.
void expectTheSpectatorCountInItsCorner(StandinProgram& program) {
  const QQuickItem* count = program.findShown("game-scene-spectator-count");
  const QQuickItem* table = program.findShown("game-scene-table");
  ASSERT_TRUE(count != nullptr && table != nullptr);
  const auto* presenter = table->property("presenter").value<QObject*>();
  ASSERT_NE(presenter, nullptr);
  const double gap = presenter->property("gap").toDouble();
  EXPECT_GT(gap, 0.0);
  const QRectF counted = sceneRectOf(*count);
  EXPECT_GT(counted.width(), 24.0) << "the count and its eye";
  EXPECT_NEAR(counted.right(), sceneRectOf(*table).right() - gap, 1.0);
  EXPECT_NEAR(counted.top(), sceneRectOf(*table).top() + gap, 1.0);
  EXPECT_NEAR(counted.height(), 48.0, 0.5);
  for (const char* key : {"game-scene-menu-button", "game-scene-menu-home", "game-scene-history-button"}) {
    const QQuickItem* button = program.findShown(key);
    ASSERT_NE(button, nullptr) << key;
    const QRectF pressed = sceneRectOf(*button);
    EXPECT_FALSE(pressed.intersects(counted)) << key << " lies over the count: " << pressed.left() << ".."
                                              << pressed.right() << " and " << counted.left() << ".." << counted.right();
  }
}

// Why the match ended, as the watcher's result card shows it under who won; empty while
// the card shows no reason.
QString watchedReason(StandinProgram& lark) {
  QQuickItem* card = lark.findShown(QStringLiteral("game-scene-game-over-card"));
  const auto* reason = card != nullptr ? card->findChild<QQuickItem*>(QStringLiteral("game-scene-game-over-reason")) : nullptr;
  return reason != nullptr && reason->isVisible() ? reason->property("text").toString() : QString();
}

// A line Ada types in her Chat tab reaches Rook's. Rook, looking at the reveals, sees the
// Chat tab's dot until he shows the chat; Ada's own line marks nothing on her screen.
TEST_F(OnlineMatchWatchingEndToEnd, RoomChatReachesBothChatTabsAndMarksTheOtherTabUnread) {
  StandinProgram ada(server, "Ada", {test::standinTideDeck});
  StandinProgram rook(server, "Rook", {test::standinTideDeck});
  ASSERT_NO_FATAL_FAILURE(startMatch(ada, rook));
  for (auto* program : {&ada, &rook}) {
    ASSERT_TRUE(test::waitUntil([&] { return program->shows("game-scene-room-chat-composer"); }, 15'000))
        << "the match opens on its Chat tab";
  }
  rook.clickOnceSettled("game-scene-reveal-toggle");
  ASSERT_TRUE(test::waitUntil([&] { return !rook.shows("game-scene-room-chat-composer"); }));

  ada.clickOnceSettled("game-scene-room-chat-input");
  ada.type("Good luck");
  auto* input = ada.find("game-scene-room-chat-input");
  ASSERT_NE(input, nullptr);
  ASSERT_TRUE(test::waitUntil([&] { return input->property("text").toString() == "Good luck"; }))
      << "typed into the field: \"" << input->property("text").toString().toStdString() << "\"";
  ada.activate();
  QTest::keyClick(&ada.window(), Qt::Key_Return);
  // The client hands out a copy of its lines: each look asks again.
  const auto sent = [&] { return ada.client().roomChatMessages(); };
  const auto arrived = [&] { return rook.client().roomChatMessages(); };
  ASSERT_TRUE(test::waitUntil([&] { return arrived().size() == 1; }, 15'000))
      << "lines Ada's program holds: " << sent().size() << "; " << ada.errors.join("\n").toStdString();
  ASSERT_TRUE(test::waitUntil([&] { return rook.shows("game-scene-desktop-chat-unread-indicator"); }))
      << "a line that arrives while the reveals are shown marks the Chat tab";
  ASSERT_TRUE(test::waitUntil([&] { return sent().size() == 1 && !sent()[0].messageId.starts_with("pending"); }));
  const std::string messageId = sent()[0].messageId;
  const QString messageKey = QString::fromStdString("game-scene-room-chat-message-" + messageId);
  ASSERT_TRUE(test::waitUntil([&] { return ada.shows(messageKey); })) << "the sender's chat shows the line";
  EXPECT_FALSE(ada.shows("game-scene-desktop-chat-unread-indicator")) << "an own line marks nothing";
  EXPECT_EQ(input->property("text").toString(), "") << "a sent line empties the field";
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(rook.grab(), "online_watching_chat_unread.png"));

  rook.clickOnceSettled("game-scene-chat-toggle");
  ASSERT_TRUE(test::waitUntil([&] { return rook.shows(messageKey); }));
  auto* body = rook.findShown(messageKey + "-body");
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->property("text").toString(), "Good luck");
  EXPECT_TRUE(test::waitUntil([&] { return !rook.shows("game-scene-desktop-chat-unread-indicator"); }))
      << "showing the chat at its end clears the dot";
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(rook.grab(), "online_watching_chat_read.png"));
  EXPECT_TRUE(ada.errors.isEmpty()) << ada.errors.join("\n").toStdString();
  EXPECT_TRUE(rook.errors.isEmpty()) << rook.errors.join("\n").toStdString();
}

// A message pasted longer than the chat allows is cut at the limit where Ada typed, the
// field says why, and what is left goes out.
TEST_F(OnlineMatchWatchingEndToEnd, APastedMessageOverTheLimitIsCutAndTheFieldSaysSo) {
  StandinProgram ada(server, "Ada", {test::standinTideDeck});
  StandinProgram rook(server, "Rook", {test::standinTideDeck});
  ASSERT_NO_FATAL_FAILURE(startMatch(ada, rook));
  ASSERT_TRUE(test::waitUntil([&] { return ada.shows("game-scene-room-chat-composer"); }, 15'000));
  ada.clickOnceSettled("game-scene-room-chat-input");
  QGuiApplication::clipboard()->setText(QString(600, QLatin1Char('w')));
  QTest::keyClick(&ada.window(), Qt::Key_V, Qt::ControlModifier);
  auto* input = ada.find("game-scene-room-chat-input");
  ASSERT_NE(input, nullptr);
  EXPECT_TRUE(test::waitUntil([&] {
    const auto* notice = ada.findShown("game-scene-room-chat-notice");
    return notice != nullptr && notice->property("text").toString() == "A chat message can hold at most 500 characters.";
  })) << "the field says the limit";
  EXPECT_EQ(input->property("text").toString(), QString(500, QLatin1Char('w')));
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(ada.grab(), "online_room_chat_paste_cut.png"));
  ada.activate();
  QTest::keyClick(&ada.window(), Qt::Key_Return);
  ASSERT_TRUE(test::waitUntil([&] { return rook.client().roomChatMessages().size() == 1; }, 15'000))
      << ada.errors.join("\n").toStdString();
  EXPECT_EQ(rook.client().roomChatMessages()[0].body, std::string(500, 'w'));
  EXPECT_TRUE(test::waitUntil([&] { return !ada.shows("game-scene-room-chat-notice"); })) << "a sent line ends the notice";
  EXPECT_TRUE(ada.errors.isEmpty()) << ada.errors.join("\n").toStdString();
}

// Lark, Ada's friend, presses Ada's battle avatar on her Friends page and watches the
// match on the match screen while a turn passes; nothing that reaches Lark's program
// over the wire names a card in a hand or a deck, a bug report goes out from the
// screen's menu, the end of the match tells Lark who won, and leaving the screen ends
// the watching.
TEST_F(OnlineMatchWatchingEndToEnd, AFriendWatchesFromTheFriendsPageAndReceivesNoHiddenCard) {
  StandinProgram ada(server, "Ada", {test::standinTideDeck});
  StandinProgram rook(server, "Rook", {test::standinTideDeck});
  StandinProgram lark(server, "Lark", {});
  test::settledOnStandin(lark.client().sendFriendRequest("Ada"));
  test::settledOnStandin(ada.client().listSocial());
  ASSERT_FALSE(ada.client().social().incomingRequests.empty());
  test::settledOnStandin(ada.client().respondFriendRequest(true, ada.client().social().incomingRequests[0].requestId));
  ASSERT_NO_FATAL_FAILURE(startMatch(ada, rook));

  ASSERT_NO_FATAL_FAILURE(test::waitForLobby(lark));
  lark.clickOnceSettled("home-nav-friends");
  const QString avatar = QStringLiteral("friends-spectate-") + QString::fromStdString(ada.client().account()->accountId);
  lark.clickOnceSettled(avatar);
  ASSERT_TRUE(test::waitUntil([&] { return lark.shows("game-scene-board-self"); }, 20'000))
      << "the watched match is shown; " << lark.errors.join("\n").toStdString();
  EXPECT_EQ(lark.client().spectatedPlayerId(), ada.client().account()->accountId);
  EXPECT_TRUE(test::waitUntil([&] { return ada.shows("game-scene-spectator-count-own"); }, 15'000))
      << "Ada's screen counts her watcher";

  // Rook, on turn, gives a DON!! and ends his turn; Ada draws.
  ASSERT_NO_FATAL_FAILURE(test::giveADonAndEndTheTurn(rook, ada));
  const auto turn = test::shownTurn(ada);
  ada.clickOnceSettled(test::dockEntry(ada, "Draw 1"));
  ASSERT_TRUE(test::waitUntil([&] {
    return lark.client().spectatorSnapshot() && lark.client().spectatorSnapshot()->view.turnNumber == turn &&
           test::dockEntry(ada, "Draw 1").isEmpty();
  }, 15'000));
  QTest::qWait(500);
  EXPECT_TRUE(test::saveScreenshot(lark.grab(), "online_watching_spectator.png"));
  EXPECT_TRUE(test::saveScreenshot(ada.grab(), "online_watching_watched_player.png"));
  for (auto* program : {&lark, &ada}) ASSERT_NO_FATAL_FAILURE(expectTheSpectatorCountInItsCorner(*program));

  // No card has left a hand or a deck but to the DON!! area: the only card the watcher's
  // program is ever told of is the leaders', although the hands hold others.
  const auto& leaderId = ada.client().room()->players.at(0).leaderId;
  const std::regex cardId(R"([A-Z]{2,4}[0-9]{2}-[0-9]{3})");
  std::set<std::string> named;
  for (const auto& frame : lark.receivedFrames()) {
    const auto text = boost::json::serialize(decodeEnvelopeFrame(frame).payload);
    for (auto match = std::sregex_iterator(text.begin(), text.end(), cardId); match != std::sregex_iterator(); ++match) {
      named.insert(match->str());
    }
  }
  EXPECT_EQ(named, std::set<std::string>{leaderId});
  const auto& hand = ada.client().snapshot()->view.selfHand;
  EXPECT_TRUE(std::ranges::any_of(hand, [&](const auto& card) { return card.publicId != leaderId && card.publicId != engine::unknownCardId; }))
      << "Ada's own program knows her hand";
  const auto& watched = *lark.client().spectatorSnapshot();
  ASSERT_TRUE(watched.publicState);
  for (const auto& player : watched.publicState->state.players) {
    EXPECT_FALSE(player.hand.empty());
    for (const auto& card : player.hand) EXPECT_EQ(card.publicId, engine::unknownCardId) << player.playerId;
  }

  // A watcher's bug report reaches the stand-in from the screen's menu.
  lark.clickOnceSettled("game-scene-menu-button");
  lark.clickOnceSettled("game-scene-menu-report-bug");
  lark.clickOnceSettled("bug-report-message");
  lark.type("The watched board froze");
  lark.clickOnceSettled("bug-report-submit");
  ASSERT_TRUE(test::waitUntil([&] { return lark.shows("bug-report-confirmation"); }, 15'000))
      << "the report is sent; " << lark.errors.join("\n").toStdString();
  lark.clickOnceSettled("bug-report-confirmation-close");
  ASSERT_TRUE(test::waitUntil([&] { return !lark.shows("bug-report-confirmation"); }));

  // Rook concedes from his menu: the watcher, no player of the match, is told who won.
  rook.clickOnceSettled("game-scene-menu-button");
  rook.clickOnceSettled("game-scene-menu-concede");
  rook.clickOnceSettled("game-scene-confirm-concede");
  const auto result = [&]() -> QString {
    auto* screen = test::matchScreen(lark);
    if (screen == nullptr || !lark.shows("game-scene-game-over-card")) return {};
    auto* overlays = qobject_cast<game_scene::views::SceneStatusOverlays*>(screen->tablePresenter()->statusOverlays());
    return overlays != nullptr ? overlays->resultText() : QString();
  };
  ASSERT_TRUE(test::waitUntil([&] { return ada.client().snapshot()->view.status == engine::GameStatus::finished; }, 30'000))
      << "the concession reached the stand-in; " << rook.errors.join("\n").toStdString();
  const bool told = test::waitUntil([&] { return !result().isEmpty(); }, 30'000);
  QTest::qWait(400);
  EXPECT_TRUE(test::saveScreenshot(lark.grab(), "online_watching_spectator_result.png"));
  ASSERT_TRUE(told) << lark.errors.join("\n").toStdString();
  EXPECT_EQ(result(), "Ada wins");
  EXPECT_TRUE(test::waitUntil([&] { return watchedReason(lark) == "Rook conceded."; }))
      << "the watcher is told why: \"" << watchedReason(lark).toStdString() << "\"";

  // Back from the watched match: the Friends page again, where Ada is no longer in a
  // battle to watch, and the watching is over.
  lark.clickOnceSettled("game-scene-menu-home");
  const QString adaEntry = QStringLiteral("friends-friend-") + QString::fromStdString(ada.client().account()->accountId);
  const bool left = test::waitUntil([&] { return lark.shows(adaEntry) && !lark.shows("game-scene-board-self"); }, 15'000);
  if (!left) static_cast<void>(test::saveScreenshot(lark.grab(), "online_watching_not_left.png"));
  ASSERT_TRUE(left);
  EXPECT_TRUE(test::waitUntil([&] { return !lark.client().spectatorRoom(); }, 15'000));
  for (auto* program : {&ada, &rook, &lark}) {
    EXPECT_TRUE(program->errors.isEmpty()) << program->errors.join("\n").toStdString();
  }
}

void makeFriends(StandinProgram& ada, StandinProgram& lark) {
  test::settledOnStandin(lark.client().sendFriendRequest("Ada"));
  test::settledOnStandin(ada.client().listSocial());
  ASSERT_FALSE(ada.client().social().incomingRequests.empty());
  test::settledOnStandin(ada.client().respondFriendRequest(true, ada.client().social().incomingRequests[0].requestId));
}

// The result the watcher's match screen shows, empty while it shows none.
QString watchedResult(StandinProgram& lark) {
  auto* screen = test::matchScreen(lark);
  if (screen == nullptr || !lark.shows("game-scene-game-over-card")) return {};
  auto* overlays = qobject_cast<game_scene::views::SceneStatusOverlays*>(screen->tablePresenter()->statusOverlays());
  return overlays != nullptr ? overlays->resultText() : QString();
}

// Ada leaves her match by the mouse's back button and concedes: Ada is home, and Lark,
// watching, keeps the end of the match and who won, long after Ada left the room; never
// the page that waits for a match. Home again, Lark watches Ada's next match at once.
TEST_F(OnlineMatchWatchingEndToEnd, AWatcherKeepsTheResultOfAMatchLeftByTheBackButtonAndWatchesTheNextOne) {
  StandinProgram ada(server, "Ada", {test::standinTideDeck});
  StandinProgram rook(server, "Rook", {test::standinTideDeck});
  StandinProgram lark(server, "Lark", {});
  ASSERT_NO_FATAL_FAILURE(makeFriends(ada, lark));
  ASSERT_NO_FATAL_FAILURE(startMatch(ada, rook));
  ASSERT_NO_FATAL_FAILURE(test::waitForLobby(lark));
  lark.clickOnceSettled("home-nav-friends");
  ASSERT_NO_FATAL_FAILURE(test::watchFromTheFriendsPage(ada, lark));

  const QPoint middle(ada.window().width() / 2, ada.window().height() / 2);
  QTest::mouseClick(&ada.window(), Qt::BackButton, {}, middle);
  ASSERT_TRUE(test::waitUntil([&] { return ada.shows("game-scene-confirm-concede-exit"); }));
  ada.clickOnceSettled("game-scene-confirm-concede-exit");
  ASSERT_TRUE(test::waitUntil([&] { return !ada.shows("online-game-scene-page") && ada.shows("battle-play"); }, 20'000))
      << "the player who conceded returns home";
  ASSERT_TRUE(test::waitUntil([&] { return !ada.client().room(); }, 15'000)) << "Ada's room was left";
  const bool told = test::waitUntil([&] { return !watchedResult(lark).isEmpty(); }, 30'000);
  // What Ada's leaving tells the watcher has arrived by now.
  QTest::qWait(1'500);
  EXPECT_TRUE(test::saveScreenshot(lark.grab(), "online_watching_result_after_back_button.png"));
  ASSERT_TRUE(told) << lark.errors.join("\n").toStdString();
  EXPECT_EQ(watchedResult(lark), "Rook wins");
  EXPECT_EQ(watchedReason(lark), "Ada conceded.");
  EXPECT_FALSE(lark.shows("game-scene-loading")) << "no page waits for a match";
  EXPECT_TRUE(lark.shows("game-scene-board-self"));
  // Rook goes home from his result; Ada stays home: nothing of the room she left comes back.
  ASSERT_TRUE(test::waitUntil([&] { return !test::dockEntry(rook, "Back to Home").isEmpty(); }, 20'000))
      << test::dockLabels(rook).toStdString();
  rook.clickOnceSettled(test::dockEntry(rook, "Back to Home"));
  ASSERT_NO_FATAL_FAILURE(test::waitForLobby(rook));
  QTest::qWait(1'000);
  EXPECT_FALSE(ada.shows("online-game-scene-page")) << "Ada is not taken back to the room she left";
  EXPECT_FALSE(ada.client().room().has_value());

  // Home from the result; Ada and Rook meet again and Lark watches the new match.
  lark.clickOnceSettled("game-scene-menu-home");
  ASSERT_TRUE(test::waitUntil([&] { return !lark.shows("game-scene-board-self"); }, 15'000));
  ASSERT_NO_FATAL_FAILURE(test::meetInPrivateRoom(ada, rook, false));
  ASSERT_NO_FATAL_FAILURE(test::keepOpeningHands(ada, rook));
  ASSERT_NO_FATAL_FAILURE(test::watchFromTheFriendsPage(ada, lark));
  ASSERT_TRUE(test::waitUntil([&] { return lark.client().spectatorSnapshot().has_value(); }, 10'000));
  EXPECT_EQ(lark.client().spectatorSnapshot()->view.status, engine::GameStatus::inProgress) << "the new match";
  QTest::qWait(1'000);
  EXPECT_TRUE(lark.shows("game-scene-board-self")) << "the new match stays shown";
  EXPECT_TRUE(test::saveScreenshot(lark.grab(), "online_watching_next_match.png"));
  for (auto* program : {&ada, &rook, &lark}) {
    EXPECT_TRUE(program->errors.isEmpty()) << program->errors.join("\n").toStdString();
  }
}

}  // namespace online_match_watching_end_to_end_test
}  // namespace zelk::online
