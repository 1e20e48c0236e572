#include <gtest/gtest.h>

#include <QTest>

#include "support/screenshots.h"
#include "support/standin_programs.h"

namespace zelk::online {
namespace lobby_replay_share_end_to_end_test {

using test::settledOnStandin;
using test::StandinProgram;

// The drawn texts below an item.
QString drawnText(QQuickItem* item) {
  if (item == nullptr || !item->isVisible()) return {};
  QString text = item->inherits("QQuickText") ? item->property("text").toString() : QString();
  for (auto* child : item->childItems()) text += drawnText(child);
  return text;
}

// Whether a card picture below the item is drawn from the large pictures.
bool drawsLargePicture(QQuickItem* item) {
  if (item->property("large").toBool() && item->property("cardId").isValid()) return true;
  for (auto* child : item->childItems()) {
    if (drawsLargePicture(child)) return true;
  }
  return false;
}

// The program on the stand-in after a friend match: the profile window's history shows the
// match with its leaders' large pictures at 5:7, and "Share" sends the replay to the friend
// chosen in the picker, who receives it in the conversation.
TEST(LobbyReplayShareEndToEnd, TheHistorySharesAMatchWithTheFriendChosen) {
  test::StandinServer server;
  server.start();
  StandinProgram ada(server, "Ada", {});
  QtEventLoopScheduler scheduler;
  OnlineGameClient rook{test::standinClientDependencies(server, scheduler)};
  test::signUpOnStandin(rook, server, "rook@example.test", "Rook");
  const bool lobby = test::waitUntil([&] { return ada.shows("battle-compact-profile"); }, 60'000);
  if (!lobby) static_cast<void>(test::saveScreenshot(ada.grab(), "lobby_history_share_no_lobby.png"));
  ASSERT_TRUE(lobby) << ada.errors.join("\n").toStdString();
  const auto replayId = QString::fromStdString(test::playFriendMatchOnStandin(ada.client(), rook));
  ASSERT_FALSE(replayId.isEmpty());
  // The match page the friend match pushed closes once its room is gone. While it is on its
  // way out it still lies over the lobby and takes a click meant for the lobby, so the test
  // waits until the page is gone, not only until the lobby shows beneath it.
  const bool back = test::waitUntil(
      [&] { return ada.shows("battle-compact-profile") && ada.find("game-scene-screen-page") == nullptr; }, 30'000);
  if (!back) static_cast<void>(test::saveScreenshot(ada.grab(), "lobby_history_share_no_return.png"));
  ASSERT_TRUE(back) << ada.errors.join("\n").toStdString();
  // The first match's notice about the game menus outlives the match page; it is put away.
  if (test::waitUntil([&] { return ada.shows("first-game-gesture-notice-confirm"); }, 2'000)) {
    ada.clickOnceSettled(QStringLiteral("first-game-gesture-notice-confirm"));
    ASSERT_TRUE(test::waitUntil([&] { return !ada.shows("first-game-gesture-notice"); }));
  }
  ada.clickOnceSettled(QStringLiteral("battle-compact-profile"));
  const auto shareKey = QStringLiteral("battle-replay-share-") + replayId;
  const bool listed = test::waitUntil([&] { return ada.shows(shareKey); }, 15'000);
  if (!listed) static_cast<void>(test::saveScreenshot(ada.grab(), "lobby_history_share_not_listed.png"));
  ASSERT_TRUE(listed);

  auto* leader = ada.findShown(QStringLiteral("battle-replay-self-deck-") + replayId);
  ASSERT_NE(leader, nullptr);
  EXPECT_NEAR(leader->width(), 82, 0.01);
  EXPECT_NEAR(leader->height(), 82 * 7.0 / 5, 0.01) << "the history's leader pictures are 5:7";
  EXPECT_TRUE(drawsLargePicture(leader)) << "the leader's large picture";

  ada.clickOnceSettled(shareKey);
  const auto friendKey = QStringLiteral("replay-friend-") + QString::fromStdString(rook.account()->accountId);
  ASSERT_TRUE(test::waitUntil([&] { return ada.shows(friendKey); }));
  QTest::qWait(300);
  static_cast<void>(test::saveScreenshot(ada.grab(), "lobby_history_share_picker.png"));
  ada.clickOnceSettled(friendKey);
  ASSERT_TRUE(test::waitUntil([&] { return drawnText(ada.findShown("battle-profile-window")).contains("Replay shared."); }))
      << ada.errors.join("\n").toStdString();
  QTest::qWait(200);
  static_cast<void>(test::saveScreenshot(ada.grab(), "lobby_history_shared.png"));

  const auto received = [&] {
    for (const auto& message : rook.social().messages) {
      if (message.replayShare && QString::fromStdString(message.replayShare->replayId) == replayId &&
          message.messageType != "friendMatchReplay") {
        return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(test::waitUntil(
      [&] {
        if (!received()) settledOnStandin(rook.listSocial());
        return received();
      },
      15'000))
      << "Rook receives the shared replay";
}

}  // namespace lobby_replay_share_end_to_end_test
}  // namespace zelk::online
