#include <gtest/gtest.h>

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <string>
#include <vector>

#include "online/online_game_client.h"
#include "support/screenshots.h"
#include "support/standin_match_steps.h"
#include "support/standin_players.h"
#include "support/standin_programs.h"
#include "widgets/emoji_catalog.h"

// The program's pages drawn as a player sees them: on a real X display with the default
// scene graph renderer, whose render thread draws text through a glyph cache of its own.
// Every other client test draws offscreen with the software renderer, which never takes
// that path. These run only as ctest's on-screen entry, which starts a virtual display
// for them; anywhere else they are skipped.
namespace zelk::online {
namespace on_screen_drawing_end_to_end_test {

using test::StandinProgram;

// The on-screen entry asks for the default renderer; there a display or a renderer
// that is not the one asked for fails the suite rather than skipping it.
bool drawnOnScreen() { return qgetenv("ZELK_TEST_SCENE_GRAPH") == "default"; }

// Frames the window's render loop actually swapped after `what` was shown, then a picture of
// it kept under `picture`. A fault of the render thread ends the whole program here.
void expectFramesDrawn(StandinProgram& program, const char* what, const QString& picture = {}) {
  std::atomic<int> swapped{0};
  QQuickWindow& window = program.window();
  EXPECT_TRUE(window.isExposed()) << "the window showing " << what << " is on the display";
  const auto counting = QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] { ++swapped; },
                                         Qt::DirectConnection);
  const bool drawn = test::waitUntil(
      [&] {
        window.update();
        return swapped.load() >= 2;
      },
      15'000);
  QObject::disconnect(counting);
  EXPECT_TRUE(drawn) << "the window swapped no frame showing " << what;
  ASSERT_NE(window.rendererInterface(), nullptr);
  EXPECT_EQ(window.rendererInterface()->graphicsApi(), QSGRendererInterface::OpenGL)
      << "drawn with the default renderer on the display's OpenGL";
  if (!picture.isEmpty()) {
    EXPECT_TRUE(test::saveScreenshot(window.grabWindow(), picture)) << what;
  }
}

// The share of a shown rectangle's box that the window drew in the rectangle's own colour,
// read from a picture of the whole window: clipped by a view it lies in, or covered by
// another, it leaves little or nothing of its colour where it stands. `picture` keeps that
// grab under the name given.
double drawnShareOf(StandinProgram& program, const QString& objectName, const QString& picture) {
  const QQuickItem* item = program.findShown(objectName);
  if (item == nullptr) return 0;
  const QColor colour = item->property("color").value<QColor>();
  QImage drawn = program.window().grabWindow();
  static_cast<void>(test::saveScreenshot(drawn, picture));
  drawn = drawn.convertToFormat(QImage::Format_RGB32);
  const double ratio = drawn.width() / std::max(1.0, static_cast<double>(program.window().width()));
  // Inside its border and its rounded corners.
  const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).adjusted(4, 4, -4, -4);
  const QRect pixels = QRect(QPoint(qRound(box.left() * ratio), qRound(box.top() * ratio)),
                             QPoint(qRound(box.right() * ratio) - 1, qRound(box.bottom() * ratio) - 1))
                           .intersected(drawn.rect());
  if (pixels.isEmpty()) return 0;
  int alike = 0;
  for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
    for (int x = pixels.left(); x <= pixels.right(); ++x) {
      const QColor seen = drawn.pixelColor(x, y);
      if (std::abs(seen.red() - colour.red()) <= 10 && std::abs(seen.green() - colour.green()) <= 10 &&
          std::abs(seen.blue() - colour.blue()) <= 10) {
        ++alike;
      }
    }
  }
  return static_cast<double>(alike) / (static_cast<double>(pixels.width()) * pixels.height());
}

// A hint, toast or refusal that says something only if the window draws it: shown, and its
// box drawn mostly in its own colour (the rest is its text).
void expectDrawnOnWindow(StandinProgram& program, const QString& objectName, const QString& picture) {
  ASSERT_TRUE(test::waitUntil([&] { return program.shows(objectName); }, 15'000)) << objectName.toStdString() << " is shown";
  double share = 0;
  const bool drawn = test::waitUntil(
      [&] {
        program.window().update();
        share = drawnShareOf(program, objectName, picture);
        return share >= 0.5;
      },
      5'000);
  EXPECT_TRUE(drawn) << objectName.toStdString() << " is drawn on the window: " << share * 100
                     << " % of its box in its colour (see " << picture.toStdString() << ")";
}

// A character the colour emoji font draws (the emoji blocks and the emoji variation selector).
bool holdsEmoji(const QString& text) {
  for (const char32_t c : text.toUcs4()) {
    if (c >= 0x1F000 || (c >= 0x2600 && c <= 0x27BF) || c == 0xFE0F) return true;
  }
  return false;
}

// Every shown text drawn with a style (raised, outlined, sunken) that holds an emoji: the
// styled path asks the glyph cache for alpha masks, which a colour emoji font cannot give.
void collectStyledEmojiTexts(const QQuickItem* item, QStringList& found) {
  if (!item->isVisible()) return;
  if (item->inherits("QQuickText") && item->property("style").toInt() != 0) {
    const QString text = item->property("text").toString();
    if (holdsEmoji(text)) found << item->objectName() + QStringLiteral(": ") + text;
  }
  for (const QQuickItem* child : item->childItems()) collectStyledEmojiTexts(child, found);
}

void expectNoStyledEmoji(StandinProgram& program, const char* where) {
  QStringList found;
  collectStyledEmojiTexts(program.window().contentItem(), found);
  EXPECT_TRUE(found.isEmpty()) << where << " draws emoji with a text style: " << found.join("; ").toStdString();
}

void befriend(OnlineGameClient& asking, OnlineGameClient& answering, const std::string& username) {
  test::settledOnStandin(asking.sendFriendRequest(username));
  test::settledOnStandin(answering.listSocial());
  test::settledOnStandin(answering.respondFriendRequest(true, answering.social().incomingRequests.at(0).requestId));
  test::settledOnStandin(asking.listSocial());
}

class OnScreenDrawing : public test::StandinMatchTest {
 protected:
  void SetUp() override {
    if (!drawnOnScreen()) GTEST_SKIP() << "drawn only on a real display (ctest's on-screen entry)";
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "the on-screen entry draws on an X display";
    test::StandinMatchTest::SetUp();
  }
};

// Ada's program, from its lobby to the Friends page, where Rook's messages carry, a few at
// a time, every emoji of the catalogue as a reaction, and where the emoji panel opens.
TEST_F(OnScreenDrawing, TheLobbyAndAConversationCarryingEveryReactionOfTheCatalogue) {
  QtEventLoopScheduler scheduler;
  OnlineGameClient rook(test::standinClientDependencies(server, scheduler));
  test::signUpOnStandin(rook, server, "rook@example.test", "Rook");
  StandinProgram ada(server, "Ada", {});
  befriend(ada.client(), rook, "Rook");
  const auto adaId = ada.client().account()->accountId;
  constexpr int messageCount = 10;
  for (int i = 0; i < messageCount; ++i)
    test::settledOnStandin(rook.sendFriendMessage(adaId, "Wave " + std::to_string(i) + " \xF0\x9F\x8C\x8A\xE2\x9D\xA4\xEF\xB8\x8F"));
  test::settledOnStandin(rook.listSocial());
  std::vector<std::string> messageIds;
  for (const auto& message : rook.social().messages) messageIds.push_back(message.messageId);
  ASSERT_EQ(messageIds.size(), static_cast<std::size_t>(messageCount));

  ASSERT_NO_FATAL_FAILURE(test::waitForLobby(ada));
  ASSERT_NO_FATAL_FAILURE(expectFramesDrawn(ada, "the lobby", QStringLiteral("on_screen_lobby.png")));
  expectNoStyledEmoji(ada, "the lobby");

  ada.clickOnceSettled(QStringLiteral("home-nav-friends"));
  const auto rookEntry = QString::fromStdString("friends-friend-" + rook.account()->accountId);
  const bool listed = test::waitUntil([&] { return ada.shows(rookEntry); }, 15'000);
  if (!listed) static_cast<void>(test::saveScreenshot(ada.grab(), QStringLiteral("on_screen_no_friend.png")));
  ASSERT_TRUE(listed) << "the Friends page lists Rook";
  ada.clickOnceSettled(rookEntry);
  const auto bubble = [](const std::string& id) { return QString::fromStdString("friends-message-bubble-" + id); };
  ASSERT_TRUE(test::waitUntil([&] { return ada.shows(bubble(messageIds.front())) && ada.shows(bubble(messageIds.back())); },
                              15'000))
      << "the conversation shows Rook's messages";
  ASSERT_NO_FATAL_FAILURE(expectFramesDrawn(ada, "the conversation"));
  // A game asked of a friend with no deck to bring is refused at the foot of the page.
  ada.clickOnceSettled(QStringLiteral("friends-chat-primary-action"));
  ada.clickOnceSettled(QStringLiteral("friends-chat-invite-game"));
  ASSERT_NO_FATAL_FAILURE(
      expectDrawnOnWindow(ada, QStringLiteral("friends-refusal"), QStringLiteral("on_screen_friends_refusal.png")));

  // Each round both players react to every message, each with an emoji of their own; the
  // last round both take the same one, so that the chips draw their counts.
  const QStringList& catalogue = emojiCatalog();
  const auto chip = [](const std::string& id, const QString& emoji) {
    return QString::fromStdString("friends-message-reaction-" + id + "-") + emoji;
  };
  qsizetype next = 0;
  while (next < catalogue.size()) {
    std::vector<Future<void>> sent;
    std::vector<QString> expected;
    for (std::size_t i = 0; i < messageIds.size() && next < catalogue.size(); ++i) {
      const QString adaEmoji = catalogue[next++];
      const QString rookEmoji = next < catalogue.size() ? catalogue[next++] : adaEmoji;
      sent.push_back(ada.client().setFriendMessageReaction(adaEmoji.toStdString(), messageIds[i]));
      sent.push_back(rook.setFriendMessageReaction(rookEmoji.toStdString(), messageIds[i]));
      expected.push_back(chip(messageIds[i], adaEmoji));
      expected.push_back(chip(messageIds[i], rookEmoji));
    }
    for (const auto& future : sent) test::settledOnStandin(future);
    const bool shown = test::waitUntil(
        [&] { return std::all_of(expected.begin(), expected.end(), [&](const QString& key) { return ada.shows(key); }); },
        15'000);
    if (!shown) static_cast<void>(test::saveScreenshot(ada.grab(), QStringLiteral("on_screen_no_chips.png")));
    ASSERT_TRUE(shown) << "the chips of the reactions up to " << next << " of " << catalogue.size() << " are shown";
    ASSERT_NO_FATAL_FAILURE(expectFramesDrawn(ada, "the reaction chips"));
  }
  const QString both = catalogue.front();
  for (const auto& id : messageIds) {
    test::settledOnStandin(ada.client().setFriendMessageReaction(both.toStdString(), id));
    test::settledOnStandin(rook.setFriendMessageReaction(both.toStdString(), id));
  }
  ASSERT_TRUE(test::waitUntil([&] { return ada.shows(QStringLiteral("friends-message-reaction-count")); }, 15'000));
  ASSERT_NO_FATAL_FAILURE(
      expectFramesDrawn(ada, "the reaction chips with counts", QStringLiteral("on_screen_conversation_reactions.png")));
  expectNoStyledEmoji(ada, "the conversation");

  // The composer's emoji panel, through each of its categories.
  ada.clickOnceSettled(QStringLiteral("friends-chat-emotes"));
  ASSERT_TRUE(test::waitUntil([&] { return ada.shows(QStringLiteral("friends-emoji-panel")); }, 15'000));
  for (const auto& category : emojiCatalogCategories()) {
    ada.clickOnceSettled(QStringLiteral("friends-emoji-category-") + QString::fromLatin1(category.word));
    ASSERT_NO_FATAL_FAILURE(expectFramesDrawn(ada, "the emoji panel"));
  }
  ASSERT_NO_FATAL_FAILURE(expectFramesDrawn(ada, "the emoji panel", QStringLiteral("on_screen_emoji_panel.png")));
  expectNoStyledEmoji(ada, "the emoji panel");
  EXPECT_TRUE(ada.errors.isEmpty()) << ada.errors.join("\n").toStdString();
}

// Two programs meet from their lobbies in a private room and play their first turns.
TEST_F(OnScreenDrawing, AMatchTableThroughItsFirstTurns) {
  StandinProgram ada(server, "Ada", {test::standinTideDeck});
  StandinProgram rook(server, "Rook", {test::standinTideDeck});
  ASSERT_NO_FATAL_FAILURE(startMatch(ada, rook));
  ASSERT_NO_FATAL_FAILURE(expectFramesDrawn(rook, "the table after the opening hands"));
  ASSERT_NO_FATAL_FAILURE(test::giveADonAndEndTheTurn(rook, ada));
  ASSERT_NO_FATAL_FAILURE(expectFramesDrawn(ada, "the table on Ada's first turn"));
  ada.clickOnceSettled(test::dockEntry(ada, QStringLiteral("Draw 1")));
  ASSERT_TRUE(test::waitUntil([&] { return !test::addDonEntry(ada).isEmpty(); }, 20'000)) << test::dockLabels(ada).toStdString();
  ada.clickOnceSettled(test::addDonEntry(ada));
  // A click on End Turn, too short to end it, says above the button that it must be held.
  QString endTurn;
  ASSERT_TRUE(test::waitUntil([&] { return !(endTurn = test::dockEntry(ada, {}, true)).isEmpty(); }, 15'000));
  const auto turn = test::shownTurn(ada);
  ada.clickOnceSettled(endTurn);
  ASSERT_NO_FATAL_FAILURE(expectDrawnOnWindow(ada, QStringLiteral("game-scene-end-turn-hold-hint"),
                                              QStringLiteral("on_screen_end_turn_hint.png")));
  EXPECT_EQ(test::shownTurn(ada), turn) << "a click does not end the turn";
  // The menu's mute answers with a notice at the foot of the table.
  ada.clickOnceSettled(QStringLiteral("game-scene-menu-button"));
  ada.clickOnceSettled(QStringLiteral("game-scene-menu-mute-opponent"));
  ASSERT_NO_FATAL_FAILURE(
      expectDrawnOnWindow(ada, QStringLiteral("game-scene-snack-bar"), QStringLiteral("on_screen_match_notice.png")));
  ASSERT_NO_FATAL_FAILURE(test::endTheTurn(ada, rook));
  for (auto* program : {&ada, &rook}) {
    ASSERT_NO_FATAL_FAILURE(expectFramesDrawn(
        *program, "the table after two turns",
        program == &ada ? QStringLiteral("on_screen_match_ada.png") : QStringLiteral("on_screen_match_rook.png")));
    expectNoStyledEmoji(*program, "the match table");
  }
}

}  // namespace on_screen_drawing_end_to_end_test
}  // namespace zelk::online
