#include <gtest/gtest.h>

#include "social/friends_screen_state.h"
#include "support/friends_screen_world.h"
#include "support/quick_scene.h"
#include "support/screenshots.h"
#include "support/wait.h"

#include <QQuickItem>
#include <QTest>

namespace zelk::online::social {
namespace friends_shares_view_test {

QString drawnText(QQuickItem* item) {
  if (item == nullptr) return QStringLiteral("<missing>");
  QString text;
  if (item->inherits("QQuickText") && item->isVisible()) text += item->property("text").toString();
  for (auto* child : item->childItems()) text += drawnText(child);
  return text;
}

void click(test::QuickScene& scene, const QString& key) {
  QQuickItem* item = nullptr;
  ASSERT_TRUE(test::waitUntil([&] {
    item = scene.findShown(key);
    return item != nullptr && item->width() > 0 && item->height() > 0;
  })) << key.toStdString();
  QTest::qWait(50);
  const auto centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, centre);
}

// A conversation holding a shared deck and a friend's match report, used with
// the pointer: the deck's grid opens the viewer, the card's Replay opens the
// replay once, and the report reads from the player's own side.
TEST(FriendsSharesView, SharesShowTheirGridAndMatchCardAndOpenWithThePointer) {
  test::FriendsScreenWorld world;
  auto ada = test::friendNamed("ada", "Ada");
  world.social.friends = {ada};
  const auto at = protocol::UtcDateTime{std::chrono::seconds{1772366400}};
  protocol::OnlineFriendMessageView deck{.messageId = "d1", .fromAccountId = "ada", .fromUsername = "Ada",
                                         .toAccountId = "me", .messageType = "deckShare", .createdAtUtc = at};
  deck.deckShare = protocol::OnlineDeckShareView{
      .leaderId = "TW01-001", .cards = protocol::OnlineCountMap{}.set("TW01-002", 4).set("TW01-003", 2)};
  protocol::OnlineReplaySummary summary{.replayId = "r1", .opponentDisplayName = "Me", .selfPlayerId = "ada",
                                        .opponentPlayerId = "me", .selfLeaderId = "TW01-001",
                                        .opponentLeaderId = "TW02-001", .result = "win", .finishedAtUtc = at};
  protocol::OnlineFriendMessageView report{.messageId = "m1", .fromAccountId = "ada", .fromUsername = "Ada",
                                           .toAccountId = "me", .messageType = "friendMatchReplay",
                                           .replayShare = summary, .createdAtUtc = at + std::chrono::seconds(60)};
  world.social.messages = {deck, report};
  world.social.friends[0].lastMessageAtUtc = report.createdAtUtc;

  auto services = world.services();
  int fetched = 0;
  std::vector<protocol::OnlineDeckShareView> viewed;
  Promise<void> closed;
  services.getReplay = [&](std::string id) {
    ++fetched;
    protocol::OnlineReplayData data;
    data.summary.replayId = id;
    data.frames.emplace_back();
    return Future<protocol::OnlineReplayData>::ready(data);
  };
  int shown = 0;
  services.showReplay = [&](protocol::OnlineReplayData) {
    ++shown;
    return closed.future();
  };
  services.showDeckViewer = [&](protocol::OnlineDeckShareView share) {
    viewed.push_back(share);
    return Future<void>::ready();
  };
  FriendsScreenState::setServicesForTesting(&services);
  test::QuickScene scene(R"(
import QtQuick
import ZelkOnline
SocialFriendsScreen { objectName: "friends" }
)",
                         {1200, 900});
  FriendsScreenState::setServicesForTesting(nullptr);
  world.clock.runNextTurns();
  for (int i = 0; i < 4; ++i) world.clock.renderFrame();

  ASSERT_TRUE(test::waitUntil([&] { return scene.findShown("friends-deck-share-preview-leader-TW01-001") != nullptr; }));
  EXPECT_NE(scene.findShown("friends-deck-share-preview-card-TW01-002"), nullptr);
  EXPECT_NE(scene.findShown("friends-deck-share-preview-legality"), nullptr);
  ASSERT_TRUE(test::waitUntil([&] { return scene.findShown("friends-replay-open-r1") != nullptr; }));
  const auto cardText = drawnText(scene.findShown("friends-message-m1"));
  EXPECT_TRUE(cardText.contains("Defeat")) << cardText.toStdString();
  EXPECT_TRUE(cardText.contains("Ada")) << cardText.toStdString();
  EXPECT_TRUE(cardText.contains("No bounty yet")) << cardText.toStdString();
  EXPECT_NEAR(scene.findShown("friends-replay-open-r1")->width(), 160, 0.5);
  QTest::qWait(100);
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), "friends_shares.png"));

  click(scene, "friends-replay-open-r1");
  ASSERT_TRUE(test::waitUntil([&] { return shown == 1; }));
  click(scene, "friends-replay-open-r1");
  QTest::qWait(50);
  EXPECT_EQ(fetched, 1) << "a second press while the replay is shown does nothing";
  closed.resolve();

  click(scene, "friends-deck-share-preview-leader-TW01-001");
  ASSERT_TRUE(test::waitUntil([&] { return viewed.size() == 1; }));
  EXPECT_EQ(viewed[0].leaderId, "TW01-001");
  EXPECT_TRUE(world.errors.isEmpty()) << world.errors.join("; ").toStdString();
}

}  // namespace friends_shares_view_test
}  // namespace zelk::online::social
