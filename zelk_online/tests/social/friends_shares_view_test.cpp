/*
 * Shows shared decks and match reports on the friends page and works them with the pointer. Each
 * test fills a FriendsScreenWorld, replaces some of its services with recording callbacks,
 * installs them while the scene is built, and then steps the clock until the page is up. After
 * that click drives the page, drawnText and keyedPicture inspect what is drawn, and the recorded
 * calls show what was sent or opened. The callbacks write to local variables declared before the
 * scene, so these are still alive while the page is being destroyed.
 */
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

// Walks the item and its children depth first and joins the text of visible Text items with no
// separator. Text under a hidden parent is left out, because isVisible also takes the parents into
// account. A null item gives "<missing>", so the result of findShown can be passed in directly.
QString drawnText(QQuickItem* item) {
  if (item == nullptr) return QStringLiteral("<missing>");
  QString text;
  if (item->inherits("QQuickText") && item->isVisible()) text += item->property("text").toString();
  for (auto* child : item->childItems()) text += drawnText(child);
  return text;
}

// Whether a picture below the item loads through the page's progressive loader.
bool keyedPicture(QQuickItem* item) {
  // The loader's item has one name while it waits and another once the picture is there. Either
  // will do, so the answer does not depend on how far loading has come.
  if (item->objectName() == "friends-progressive-visual-loaded" ||
      item->objectName() == "friends-progressive-visual-placeholder")
    return true;
  for (auto* child : item->childItems()) {
    if (keyedPicture(child)) return true;
  }
  return false;
}

// The assertion returns from this helper only, so the test goes on after a failed click. It also
// requires the helper to return void.
void click(test::QuickScene& scene, const QString& key) {
  QQuickItem* item = nullptr;
  // The item is looked up anew on each poll, and a size of zero counts as not ready, since its
  // centre would lie on its corner.
  ASSERT_TRUE(test::waitUntil([&] {
    item = scene.findShown(key);
    return item != nullptr && item->width() > 0 && item->height() > 0;
  })) << key.toStdString();
  QTest::qWait(50);
  // The centre is mapped to scene coordinates, as the window expects: an item of 200 by 40 at (10,
  // 20) is clicked at (110, 40).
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
  // The summary is Ada's view of the match, with "win" for her. The player is "me", so his card
  // must say "Defeat" and name Ada.
  protocol::OnlineReplaySummary summary{.replayId = "r1", .opponentDisplayName = "Me", .selfPlayerId = "ada",
                                        .opponentPlayerId = "me", .selfLeaderId = "TW01-001",
                                        .opponentLeaderId = "TW02-001", .result = "win", .finishedAtUtc = at};
  // The report is a minute younger than the deck, and its time is also the friend's last message
  // time below.
  protocol::OnlineFriendMessageView report{.messageId = "m1", .fromAccountId = "ada", .fromUsername = "Ada",
                                           .toAccountId = "me", .messageType = "friendMatchReplay",
                                           .replayShare = summary, .createdAtUtc = at + std::chrono::seconds(60)};
  world.social.messages = {deck, report};
  world.social.friends[0].lastMessageAtUtc = report.createdAtUtc;

  auto services = world.services();
  int fetched = 0;
  std::vector<protocol::OnlineDeckShareView> viewed;
  Promise<void> closed;
  // Answers at once with a replay of the requested id and a single default frame. The counter
  // tells a repeated fetch apart from a repeated showing.
  services.getReplay = [&](std::string id) {
    ++fetched;
    protocol::OnlineReplayData data;
    data.summary.replayId = id;
    data.frames.emplace_back();
    return Future<protocol::OnlineReplayData>::ready(data);
  };
  int shown = 0;
  // Returns a future that stays pending until closed is resolved, so the replay counts as open
  // during the second press.
  services.showReplay = [&](protocol::OnlineReplayData) {
    ++shown;
    return closed.future();
  };
  services.showDeckViewer = [&](protocol::OnlineDeckShareView share) {
    viewed.push_back(share);
    return Future<void>::ready();
  };
  // The page has to be created while the override is set; it is cleared right after the scene has
  // been built.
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
  // The card is made of several text items, so the text of the whole message is gathered and
  // searched.
  const auto cardText = drawnText(scene.findShown("friends-message-m1"));
  EXPECT_TRUE(cardText.contains("Defeat")) << cardText.toStdString();
  EXPECT_TRUE(cardText.contains("Ada")) << cardText.toStdString();
  EXPECT_TRUE(cardText.contains("No bounty yet")) << cardText.toStdString();
  EXPECT_NEAR(scene.findShown("friends-replay-open-r1")->width(), 160, 0.5);
  // The leaders' small pictures at the card ratio, through the page's loader.
  for (const char* side : {"friends-replay-self-deck-r1", "friends-replay-opponent-deck-r1"}) {
    auto* leader = scene.findShown(side);
    ASSERT_NE(leader, nullptr) << side;
    EXPECT_NEAR(leader->width(), 82, 0.01);
    // Cards are drawn at 300 to 419, so a width of 82 gives a height of about 114.53.
    EXPECT_NEAR(leader->height(), 82 * 419.0 / 300, 0.01);
    EXPECT_TRUE(keyedPicture(leader)) << side;
  }
  QTest::qWait(100);
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), "friends_shares.png"));

  click(scene, "friends-replay-open-r1");
  ASSERT_TRUE(test::waitUntil([&] { return shown == 1; }));
  click(scene, "friends-replay-open-r1");
  // A press that does nothing gives no event to wait for, so the test lets some time pass and then
  // checks that the replay was fetched just once.
  QTest::qWait(50);
  EXPECT_EQ(fetched, 1) << "a second press while the replay is shown does nothing";
  closed.resolve();

  click(scene, "friends-deck-share-preview-leader-TW01-001");
  // The callback receives the share itself, and its leader id shows that it is the deck from the
  // message.
  ASSERT_TRUE(test::waitUntil([&] { return viewed.size() == 1; }));
  EXPECT_EQ(viewed[0].leaderId, "TW01-001");
  EXPECT_TRUE(world.errors.isEmpty()) << world.errors.join("; ").toStdString();
}

// The composer's "Share deck" with the pointer: the deck picker lists the
// decks that have a leader, numbering a second deck of one leader; the chosen
// deck goes to the friend in a share; a dismissed picker sends nothing; and
// without a usable deck nothing opens.
TEST(FriendsSharesView, TheComposerSharesTheDeckChosenInThePicker) {
  test::FriendsScreenWorld world;
  world.social.friends = {test::friendNamed("ada", "Ada")};
  // Two decks share a leader and a deck without one lies between them. The leaderless deck is
  // skipped and d3 is numbered 2, as the second deck of its leader.
  auto first = test::deckWithLeader("d1", "TW01-001");
  first.name = "Tide";
  auto second = test::deckWithLeader("d3", "TW01-001");
  second.name = "Tide again";
  // This deck alone is given cards here, and its name differs too, so the recorded share tells
  // which of the two decks was sent.
  second.cards = protocol::OnlineCountMap{}.set("TW01-002", 4);
  world.decks = {first, test::deckWithLeader("d2"), second};
  auto services = world.services();
  std::vector<std::pair<std::string, protocol::OnlineDeckShareView>> shared;
  // Records a call only when it carries a deck, together with the friend it is meant for, and
  // reports success at once.
  services.sendFriendShare = [&](std::string friendId, std::optional<protocol::OnlineDeckShareView> deck,
                                 std::optional<protocol::OnlineReplaySummary>) {
    if (deck) shared.emplace_back(friendId, *deck);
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
  // The share entry appears after the plus button has been pressed; click waits for it, so the two
  // steps need no wait between them.
  const auto openPicker = [&] {
    click(scene, "friends-chat-plus");
    click(scene, "friends-chat-share-deck");
  };

  openPicker();
  ASSERT_TRUE(test::waitUntil([&] { return scene.findShown("friends-deck-d3") != nullptr; }));
  EXPECT_NE(scene.findShown("friends-deck-d1"), nullptr);
  EXPECT_EQ(scene.findShown("friends-deck-d2"), nullptr) << "a deck without a leader is not offered";
  // The whole text of the row is searched, so a 2 in a deck's name would upset this check. "Tide"
  // has none.
  EXPECT_FALSE(drawnText(scene.findShown("friends-deck-d1")).contains("2")) << "the first deck of a leader has no number";
  EXPECT_TRUE(drawnText(scene.findShown("friends-deck-d3")).contains("2"));
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), "friends_share_deck_picker.png"));
  click(scene, "friends-deck-d3");
  ASSERT_TRUE(test::waitUntil([&] { return shared.size() == 1; }));
  EXPECT_EQ(shared[0].first, "ada");
  EXPECT_EQ(shared[0].second.name, "Tide again");
  EXPECT_EQ(shared[0].second.leaderId, "TW01-001");
  EXPECT_EQ(shared[0].second.cards, second.cards);
  // "friends-deck" is the picker itself, while its rows add the deck's id. It must close before it
  // can be opened again.
  ASSERT_TRUE(test::waitUntil([&] { return scene.findShown("friends-deck") == nullptr; }));

  openPicker();
  ASSERT_TRUE(test::waitUntil([&] { return scene.findShown("friends-deck-d1") != nullptr; }));
  QTest::qWait(300);
  QTest::keyClick(&scene.window(), Qt::Key_Escape);
  ASSERT_TRUE(test::waitUntil([&] { return scene.findShown("friends-deck") == nullptr; }));
  // Leaves time for a share that should not come; the count must stay at the one from before.
  QTest::qWait(50);
  EXPECT_EQ(shared.size(), 1U) << "a dismissed picker sends nothing";

  // The decks are changed while the page is open, and the next press already sees the change. The
  // one deck left has no leader, so there is nothing to offer.
  world.decks = {test::deckWithLeader("d2")};
  EXPECT_TRUE(world.errors.isEmpty()) << world.errors.join("; ").toStdString();
  openPicker();
  ASSERT_TRUE(test::waitUntil([&] {
    // The refusal is missing in the first polls, so null is tested before its text is read.
    const QQuickItem* refusal = scene.findShown("friends-refusal-text");
    return refusal != nullptr && refusal->property("text").toString() == "Create a deck before using deck actions.";
  })) << "the page says why";
  EXPECT_TRUE(world.errors.isEmpty());
  EXPECT_EQ(scene.findShown("friends-deck"), nullptr);
}

// The deck viewer over the page, with the pointer: "Share deck" asks for a
// friend in the share picker, sends the deck to the one chosen and says so; a
// failed send goes to the log only and the viewer stays open.
TEST(FriendsSharesView, TheViewerSharesTheDeckWithTheFriendChosenAndLogsAFailure) {
  test::FriendsScreenWorld world;
  // The deck comes from Ada and the picker answers Bo. A share sent back to the friend of the open
  // conversation would therefore be noticed.
  world.social.friends = {test::friendNamed("ada", "Ada"), test::friendNamed("bo", "Bo")};
  protocol::OnlineFriendMessageView deck{.messageId = "d1", .fromAccountId = "ada", .fromUsername = "Ada",
                                         .toAccountId = "me", .messageType = "deckShare",
                                         .createdAtUtc = protocol::UtcDateTime{std::chrono::seconds{1772366400}}};
  deck.deckShare = protocol::OnlineDeckShareView{
      .name = "Tide", .leaderId = "TW01-001",
      .cards = protocol::OnlineCountMap{}.set("TW01-002", 4).set("TW01-003", 2).set("TW01-004", 1)};
  world.social.messages = {deck};
  world.social.friends[0].lastMessageAtUtc = deck.createdAtUtc;
  auto services = world.services();
  std::vector<std::pair<QString, QString>> pickerCalls;
  // Answers at once in place of the picker dialog and keeps the key prefix and title it was called
  // with, which are compared below.
  services.pickFriend = [&](QString keyPrefix, QString title) {
    pickerCalls.emplace_back(keyPrefix, title);
    return Future<std::optional<std::string>>::ready(std::string("bo"));
  };
  std::vector<std::string> sentTo;
  // The callback reads this flag by reference, so one page can be taken from a successful send to
  // a failed one without being rebuilt.
  bool failSend = false;
  services.sendFriendShare = [&](std::string friendId, std::optional<protocol::OnlineDeckShareView> share,
                                 std::optional<protocol::OnlineReplaySummary>) {
    // The text of this exception has to come back at the end of the logged line, "Unable to share
    // deck: Refused."
    if (failSend) return Future<void>::failed(std::make_exception_ptr(std::runtime_error("Refused.")));
    if (share && share->leaderId == "TW01-001") sentTo.push_back(friendId);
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
  scene.window().requestActivate();

  // The message's small pictures: 64 wide cells at the card ratio, keyed for
  // the page's progressive loader.
  ASSERT_TRUE(test::waitUntil([&] { return scene.findShown("friends-deck-share-preview-leader-TW01-001") != nullptr; }));
  auto* cell = scene.findShown("friends-deck-share-preview-card-TW01-002");
  ASSERT_NE(cell, nullptr);
  EXPECT_NEAR(cell->width(), 64, 0.01);
  // The ratio of 300 to 419 again: a cell 64 wide is about 89.39 high.
  EXPECT_NEAR(cell->height(), 64 * 419.0 / 300, 0.01);
  EXPECT_TRUE(keyedPicture(cell));

  // showDeckViewer is not replaced in this test, so the click opens the viewer dialog over the
  // page.
  click(scene, "friends-deck-share-preview-leader-TW01-001");
  ASSERT_TRUE(test::waitUntil([&] { return scene.findShown("friends-deck-share-share") != nullptr; }));
  QTest::qWait(400);
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), "friends_deck_share_viewer.png"));
  click(scene, "friends-deck-share-share");
  ASSERT_TRUE(test::waitUntil([&] { return sentTo.size() == 1; }));
  EXPECT_EQ(sentTo[0], "bo");
  ASSERT_EQ(pickerCalls.size(), 1U);
  EXPECT_EQ(pickerCalls[0], std::make_pair(QStringLiteral("deck-share-friend"), QStringLiteral("Share deck")));
  // The send is recorded before its result is shown, so the notice in the dialog has to be awaited
  // separately. While the dialog is not found, drawnText gives its marker and the poll goes on.
  ASSERT_TRUE(test::waitUntil([&] { return drawnText(scene.findShown("friends-deck-share-dialog")).contains("Deck shared."); }));

  failSend = true;
  click(scene, "friends-deck-share-share");
  ASSERT_TRUE(test::waitUntil([&] { return !world.errors.isEmpty(); }));
  // Comparing the whole list shows that the failure was logged once and that the successful share
  // before it logged nothing.
  EXPECT_EQ(world.errors, QStringList{"Unable to share deck: Refused."});
  EXPECT_NE(scene.findShown("friends-deck-share-dialog"), nullptr) << "the viewer stays open";
}

}  // namespace friends_shares_view_test
}  // namespace zelk::online::social
