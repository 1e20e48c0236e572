/*
 * Drives the friends page and the friend share picker in a Quick scene with mouse and key events,
 * then compares what is drawn with what the page asked of its services. A FriendsScreenWorld holds
 * the social data and records the outcome in lists such as sent, errors and profilesOpened. Tests
 * fill that world first and then call openPage, which builds the scene on it and steps its clock
 * by hand. Items are found by key through findShown, and changes that take time are awaited with
 * waitUntil, textOf or gone before the next click.
 */
#include <gtest/gtest.h>

#include "social/friend_share_picker.h"
#include "social/friends_screen_state.h"
#include "support/settled_click.h"
#include "support/friends_screen_world.h"
#include "support/quick_scene.h"
#include "support/screenshots.h"
#include "support/wait.h"

#include <QColor>
#include <QImage>
#include <QTest>
#include <QtMath>

#include <cmath>

namespace zelk::online::social {
namespace friends_screen_view_test {

using test::friendNamed;

// Sends one key click per character to the window, so the text lands in whichever item has the
// focus. Callers click a field or wait for its focus first. toLatin1 gives 0 for a character
// outside Latin-1, so keep the text to plain letters, digits and blanks.
void typeText(QQuickWindow& window, const QString& text) {
  for (const QChar c : text) QTest::keyClick(&window, c.toLatin1());
}

// An item that is not shown yields a marker such as "<missing friends-list-empty>" instead of a
// null dereference. A failed comparison then names the key, and a poll inside waitUntil just
// compares unequal until the item appears.
QString textOf(test::QuickScene& scene, const QString& key) {
  auto* item = scene.findShown(key);
  return item ? item->property("text").toString() : QStringLiteral("<missing %1>").arg(key);
}

// Gives false when the item is still shown at the end of the wait. A key that was never shown
// passes at once, so the result means something only after the item has been seen or used. Tests
// assert it after closing a dialog or menu, before they go on to the items behind it.
bool gone(test::QuickScene& scene, const QString& key) {
  return test::waitUntil([&] { return scene.findShown(key) == nullptr; });
}

// Fill the world before calling this, since the page is built from it here. The services override
// points at a local variable, so the scene has to be created between the two setServicesForTesting
// calls, and the override has to be cleared before the function returns. Callers declare the world
// before the scene, which makes the scene go first at the end of the test.
std::unique_ptr<test::QuickScene> openPage(test::FriendsScreenWorld& world, QSize size) {
  auto services = world.services();
  FriendsScreenState::setServicesForTesting(&services);
  auto scene = std::make_unique<test::QuickScene>(R"(
import QtQuick
import ZelkOnline
SocialFriendsScreen { objectName: "friends" }
)",
                                                  size);
  FriendsScreenState::setServicesForTesting(nullptr);
  // These steps bring the page to its initial content before the function returns; the first test
  // reads initialContentIsReady straight afterwards, without waiting.
  world.clock.runNextTurns();
  for (int i = 0; i < 4; ++i) world.clock.renderFrame();
  return scene;
}

// The page with the pointer: rows and badges, a selection, the requests
// dialog's answer, a request by user name, a rename and a removal.
TEST(FriendsScreenView, APlayerManagesFriendsWithThePointer) {
  test::FriendsScreenWorld world;
  // The three friends differ so that one page shows several kinds of row: Ada has three unread
  // messages, a rating and a last message, Bo is in a battle room, and Cy has none of these and is
  // the one renamed and removed later.
  auto ada = friendNamed("ada", "Ada", 3);
  ada.online = true;
  ada.bestRankedRating = protocol::OnlineRankedLeaderRating{.leaderId = "TW01-001", .bounty = 1500000};
  auto bo = friendNamed("bo", "Bo");
  bo.battleRoomId = "room-1";
  world.social.friends = {ada, bo, friendNamed("cy", "Cy")};
  // "me" is the player's own account, which is why the preview of this message reads "You: Ahoy"
  // and not just its body.
  world.social.messages = {{.messageId = "m1", .fromAccountId = "me", .toAccountId = "ada", .body = "Ahoy",
                            .createdAtUtc = protocol::UtcDateTime{std::chrono::seconds{1772366000}}}};
  world.social.friends[0].lastMessageAtUtc = world.social.messages[0].createdAtUtc;
  // Two incoming requests and one outgoing: the badge below must show 2, so a request the player
  // sent himself is not counted.
  world.social.incomingRequests = {{.requestId = "r1", .fromUsername = "Rook"},
                                   {.requestId = "r2", .fromUsername = "Quill"}};
  world.social.outgoingRequests = {{.requestId = "r3", .toUsername = "Mast"}};
  auto scene = openPage(world, {1100, 700});
  // value gives null when the property does not hold a FriendsScreenState, so the assertion has to
  // come before the first use of state.
  auto* state = scene->root()->property("state").value<FriendsScreenState*>();
  ASSERT_NE(state, nullptr);
  EXPECT_TRUE(state->initialContentIsReady());

  EXPECT_EQ(textOf(*scene, "friends-friend-ada-preview"), QStringLiteral("You: Ahoy"));
  EXPECT_EQ(textOf(*scene, "friends-friend-ada-rating"), QStringLiteral("TW01-001 · 1,500,000 Pennicks · STANDARD"));
  EXPECT_EQ(scene->findShown("friends-friend-ada-unread")->property("count").toInt(), 3);
  EXPECT_EQ(scene->findShown("friends-requests-badge")->property("count").toInt(), 2);
  EXPECT_NE(scene->findShown("friends-spectate-bo"), nullptr) << "a friend in a match shows the battle badge";
  EXPECT_NE(scene->findShown("friends-avatar-cy"), nullptr);
  EXPECT_NE(scene->findShown("friends-conversation-pane"), nullptr);
  EXPECT_DOUBLE_EQ(scene->findShown("friends-list-pane")->width(), 275);
  QTest::qWait(50);
  EXPECT_TRUE(test::saveScreenshot(scene->window().grabWindow(), "friends_screen.png"));

  // Cy is selected first, so the click on Ada is a change of selection. One frame of the world's
  // clock is run before the log is read, and its last entry must then be the read mark for Ada.
  test::clickShownOnceSettled(*scene, "friends-friend-cy");
  EXPECT_EQ(state->selectedFriendId(), std::optional<std::string>("cy"));
  test::clickShownOnceSettled(*scene, "friends-friend-ada");
  world.clock.renderFrame();
  EXPECT_EQ(world.sent.back(), "read ada");

  // The requests dialog: incoming first, then outgoing; an answer closes it.
  test::clickShownOnceSettled(*scene, "friends-requests-open");
  // The outgoing request comes last in the dialog, so the test waits for it before reading the
  // others. It has a subtitle but no accept button, because the player cannot answer his own
  // request.
  ASSERT_TRUE(test::waitUntil([&] { return scene->findShown("friends-request-r3") != nullptr; }));
  EXPECT_EQ(textOf(*scene, "friends-request-r1-subtitle"), QStringLiteral("Wants to be friends"));
  EXPECT_EQ(textOf(*scene, "friends-request-r3-subtitle"), QStringLiteral("Request pending"));
  EXPECT_LT(scene->findShown("friends-request-r2")->y(), scene->findShown("friends-request-r3")->y());
  EXPECT_EQ(scene->findShown("friends-request-r3-accept"), nullptr);
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(scene->window().grabWindow(), "friends_requests_dialog.png"));
  // The second incoming request is accepted, not the first, so "accept r2" shows that the answer
  // belongs to the pressed row.
  test::clickShownOnceSettled(*scene, "friends-request-r2-accept");
  ASSERT_TRUE(gone(*scene, "friends-requests-dialog"));
  EXPECT_EQ(world.sent.back(), "accept r2");

  // A friend request by user name; blank sends nothing. The dialog stays and says
  // under the field why nothing was sent, or that the request was.
  test::clickShownOnceSettled(*scene, "friends-add-open");
  test::clickShownOnceSettled(*scene, "friends-add-username");
  typeText(scene->window(), "  ");
  test::clickShownOnceSettled(*scene, "friends-add-submit");
  EXPECT_TRUE(test::waitUntil([&] { return textOf(*scene, "friends-add-answer") == "Username is required."; }));
  // The refusal of a blank name is told under the field and is not passed on as an error.
  EXPECT_TRUE(world.errors.isEmpty());
  test::clickShownOnceSettled(*scene, "friends-add-username");
  // The text typed here begins with a blank, yet the request goes out as "rook": blanks around the
  // name are cut before sending. Return does the work of the submit button.
  typeText(scene->window(), " rook");
  QTest::keyClick(&scene->window(), Qt::Key_Return);
  EXPECT_EQ(world.sent.back(), "request rook");
  EXPECT_TRUE(test::waitUntil([&] { return textOf(*scene, "friends-add-answer") == "Friend request sent to rook."; }));
  QTest::keyClick(&scene->window(), Qt::Key_Escape);
  ASSERT_TRUE(gone(*scene, "friends-add-dialog"));

  // The friend's menu: a nickname of at most 40 characters, then a removal.
  test::clickShownOnceSettled(*scene, "friends-friend-cy", Qt::RightButton);
  ASSERT_NE(scene->findShown("friends-context-menu"), nullptr);
  test::clickShownOnceSettled(*scene, "friends-context-rename");
  ASSERT_TRUE(gone(*scene, "friends-context-menu"));
  test::clickShownOnceSettled(*scene, "friends-rename-field");
  // The field takes 40 of the 41 letters and drops the last. The saved nickname is therefore 40
  // letters long, and the row then shows it followed by the user name, " (Cy)".
  typeText(scene->window(), QString(41, QLatin1Char('a')));
  EXPECT_EQ(textOf(*scene, "friends-rename-field").size(), 40);
  EXPECT_EQ(textOf(*scene, "friends-rename-username"), QStringLiteral("Real username: Cy"));
  test::clickShownOnceSettled(*scene, "friends-rename-save");
  ASSERT_TRUE(gone(*scene, "friends-rename-dialog"));
  ASSERT_TRUE(test::waitUntil([&] { return textOf(*scene, "friends-friend-cy-name") == QString(40, 'a') + " (Cy)"; }));

  test::clickShownOnceSettled(*scene, "friends-friend-cy", Qt::RightButton);
  test::clickShownOnceSettled(*scene, "friends-context-remove");
  ASSERT_TRUE(test::waitUntil([&] {
    return textOf(*scene, "friends-remove-text") == "Remove " + QString(40, 'a') + " (Cy) from your friends?";
  }));
  // Cancelling comes before confirming, and the log is checked after each. Without the check here,
  // a cancel that removed the friend could still satisfy the later expectation of "remove cy".
  test::clickShownOnceSettled(*scene, "friends-remove-cancel");
  ASSERT_TRUE(gone(*scene, "friends-remove-dialog"));
  EXPECT_NE(world.sent.back(), "remove cy");
  test::clickShownOnceSettled(*scene, "friends-friend-cy", Qt::RightButton);
  test::clickShownOnceSettled(*scene, "friends-context-remove");
  test::clickShownOnceSettled(*scene, "friends-remove-confirm");
  ASSERT_TRUE(gone(*scene, "friends-remove-dialog"));
  EXPECT_EQ(world.sent.back(), "remove cy");
  // Nicknames are kept under the owner's account and the friend's, joined by "::". Removing the
  // friend must drop the nickname as well.
  EXPECT_FALSE(world.nicknames.contains("me::cy"));

  test::clickShownOnceSettled(*scene, "friends-friend-ada", Qt::RightButton);
  test::clickShownOnceSettled(*scene, "friends-context-profile");
  // Comparing the whole list also shows that none of the earlier clicks on rows, badges or menus
  // opened a profile.
  EXPECT_EQ(world.profilesOpened, std::vector<std::string>{"ada"});
}

// The header of a friend in a match says "click the avatar to spectate": its avatar
// watches the match, the rest of the header opens the friend's profile.
TEST(FriendsScreenView, TheHeaderAvatarOfAFriendInAMatchWatchesItAndTheNameOpensTheProfile) {
  test::FriendsScreenWorld world;
  auto bo = friendNamed("bo", "Bo");
  bo.battleRoomId = "room-1";
  world.social.friends = {bo};
  auto scene = openPage(world, {1100, 700});
  test::clickShownOnceSettled(*scene, "friends-friend-bo");
  ASSERT_EQ(textOf(*scene, "friends-conversation-presence"), QStringLiteral("In battle - click the avatar to spectate"));
  auto* pane = scene->findShown("friends-conversation-pane");
  ASSERT_NE(pane, nullptr);
  // The search starts at the conversation pane, so an item of the same key in the friends list
  // cannot be taken by mistake. findChild also returns hidden items, hence the visibility check
  // that follows.
  auto* avatar = pane->findChild<QQuickItem*>(QStringLiteral("friends-spectate-bo"));
  ASSERT_NE(avatar, nullptr);
  ASSERT_TRUE(avatar->isVisible());
  // The crossed cutlasses, the eye's turn over, are drawn in the badge's white.
  avatar->parentItem()->setProperty("showsEye", false);
  // With showsEye off the cutlasses take their turn. The picture is taken only once their opacity
  // is 1, since half faded white mixes with the red below it and would not count as white.
  auto* cutlasses = avatar->findChild<QQuickItem*>(QStringLiteral("spectate-battle"));
  ASSERT_NE(cutlasses, nullptr);
  ASSERT_TRUE(test::waitUntil([&] { return cutlasses->opacity() == 1; }));
  QTest::qWait(30);
  const QImage picture = scene->window().grabWindow();
  // The box is in scene coordinates, the same as those of the grabbed window apart from the device
  // pixel ratio.
  const QRectF box = cutlasses->mapRectToScene(QRectF(0, 0, cutlasses->width(), cutlasses->height()));
  // White needs green and blue above 235. A mix of red and white has nearly equal green and blue
  // and no less red, so (230, 120, 120) counts as neither. A bluish pixel such as (60, 120, 200)
  // differs by 80 between green and blue, more than the 16 allowed, and counts as other.
  int white = 0;
  int other = 0;
  // Rounding inwards leaves out rows and columns that lie partly outside the box: a top of 10.4
  // and a bottom of 20.6 give rows 11 to 19.
  for (int y = qCeil(box.top()); y < qFloor(box.bottom()); ++y) {
    for (int x = qCeil(box.left()); x < qFloor(box.right()); ++x) {
      // The grabbed image is measured in device pixels. At a ratio of 2 the scene point (10, 5) is
      // read at (20, 10).
      const QColor pixel = picture.pixelColor(QPoint(x, y) * picture.devicePixelRatio());
      // Anything drawn over the red badge is a mix of the red and the white.
      if (pixel.green() > 235 && pixel.blue() > 235) ++white;
      else if (std::abs(pixel.green() - pixel.blue()) > 16 || pixel.red() + 8 < pixel.green()) ++other;
    }
  }
  EXPECT_GT(white, 20) << "the picture is drawn in white";
  EXPECT_EQ(other, 0) << "and in no colour of its own";
  // The click goes to the centre of this very item, not through the helper that looks an item up
  // by key. The clock's next turns must run before the opened spectator page is counted.
  const QPoint centre = avatar->mapToScene(QPointF(avatar->width() / 2, avatar->height() / 2)).toPoint();
  QTest::mouseClick(&scene->window(), Qt::LeftButton, {}, centre);
  world.clock.runNextTurns();
  EXPECT_EQ(world.spectatorPagesOpened, 1);
  EXPECT_TRUE(world.profilesOpened.empty()) << "the avatar's click does not open the profile";

  test::clickShownOnceSettled(*scene, "friends-conversation-title");
  EXPECT_EQ(world.profilesOpened, std::vector<std::string>{"bo"});
}

// Narrow pages stack the list over the conversation; without friends the list
// stands alone with neither search nor sort bar.
TEST(FriendsScreenView, ANarrowPageStacksThePanesAndAnEmptyOneShowsOnlyTheList) {
  test::FriendsScreenWorld world;
  world.social.friends = {friendNamed("ada", "Ada")};
  auto scene = openPage(world, {700, 1000});
  EXPECT_DOUBLE_EQ(scene->findShown("friends-list-pane")->height(), 360);
  EXPECT_NE(scene->findShown("friends-conversation-pane"), nullptr);
  // Ada has no unread messages, so this choice leaves the list empty. The text differs from the
  // "No friends yet." of a player without friends.
  test::clickShownOnceSettled(*scene, "friends-sort-unread");
  ASSERT_TRUE(test::waitUntil([&] { return textOf(*scene, "friends-list-empty") == "No unread conversations."; }));
  QTest::qWait(50);
  EXPECT_TRUE(test::saveScreenshot(scene->window().grabWindow(), "friends_screen_narrow.png"));

  test::FriendsScreenWorld empty;
  auto lonely = openPage(empty, {700, 600});
  // Alone, the list takes the full height of 600; beside a conversation on the narrow page above
  // it was held to 360.
  EXPECT_DOUBLE_EQ(lonely->findShown("friends-list-pane")->height(), 600);
  EXPECT_EQ(lonely->findShown("friends-conversation-pane"), nullptr);
  EXPECT_EQ(lonely->findShown("friends-search"), nullptr);
  EXPECT_EQ(lonely->findShown("friends-sort-recent"), nullptr);
  EXPECT_EQ(textOf(*lonely, "friends-list-empty"), QStringLiteral("No friends yet."));
  EXPECT_EQ(lonely->findShown("friends-requests-badge"), nullptr);
}

// The share picker the deck builder and the replays open: sorted, searched by
// user name, a click yields the account id and a dismissal none.
TEST(FriendsScreenView, TheSharePickerYieldsTheChosenFriendOrNone) {
  test::QuickScene scene(R"(
import QtQuick
Item {}
)",
                         {900, 700});
  // Sorting by name gives Alpha, beta, gamma, which is ids 2, 1, 3. That order differs from the
  // order passed in, so an unsorted list would fail.
  const std::vector<decks::FriendShareChoice> friends{{"1", "beta"}, {"2", "Alpha"}, {"3", "gamma"}};
  auto chosen = showFriendSharePicker(scene.root(), friends, "deck-friend", "Share deck");
  ASSERT_TRUE(test::waitUntil([&] { return scene.findShown("deck-friend-3") != nullptr; }));
  const auto y = [&](const char* key) { return scene.findShown(key)->y(); };
  EXPECT_LT(y("deck-friend-2"), y("deck-friend-1"));
  EXPECT_LT(y("deck-friend-1"), y("deck-friend-3"));
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), "friends_share_picker.png"));
  // The search field takes the focus without a click, and the typing below depends on that.
  ASSERT_TRUE(test::waitUntil([&] { return scene.findShown("deck-friend-search")->hasActiveFocus(); }));
  typeText(scene.window(), "zz");
  ASSERT_TRUE(test::waitUntil([&] { return textOf(scene, "deck-friend-empty") == "No friend found."; }));
  // Removes the two letters typed before, so that the next search is "GAM" alone. It has to find
  // "gamma", so case does not matter.
  for (int i = 0; i < 2; ++i) QTest::keyClick(&scene.window(), Qt::Key_Backspace);
  typeText(scene.window(), "GAM");
  // The row of "beta" going away shows that the filter has been applied; only then is the
  // remaining row clicked.
  ASSERT_TRUE(gone(scene, "deck-friend-1"));
  test::clickShownOnceSettled(scene, "deck-friend-3");
  ASSERT_TRUE(test::waitUntil([&] { return chosen.isDone(); }));
  EXPECT_EQ(chosen.get(), std::optional<std::string>("3"));

  // With no friends to offer, the picker still opens and says so. Escape must complete the future
  // with no value; if it stayed pending, the caller would wait for good.
  auto dismissed = showFriendSharePicker(scene.root(), {}, "replay-friend", "Share replay");
  ASSERT_TRUE(test::waitUntil([&] { return textOf(scene, "replay-friend-empty") == "No friends yet."; }));
  QTest::qWait(300);
  QTest::keyClick(&scene.window(), Qt::Key_Escape);
  ASSERT_TRUE(test::waitUntil([&] { return dismissed.isDone(); }));
  EXPECT_EQ(dismissed.get(), std::nullopt);
}

}  // namespace friends_screen_view_test
}  // namespace zelk::online::social
