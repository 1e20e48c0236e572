/*
 * Drives the friends page in a Quick window with simulated clicks and keys, then checks what is
 * drawn and what the fake world has recorded. The fixture fills the world with two friends and a
 * conversation, a test may add to it, and openPage then builds the scene from it, so data has to
 * be in place before that call. Items are looked up by object name, and their texts are read by
 * walking the item tree. Outgoing actions are compared as strings in the world's list of sent
 * requests. Changes on screen are mostly awaited, while changes in the state object are read
 * straight after the click.
 */
#include <gtest/gtest.h>

#include "localization/application_localization_controller.h"
#include "social/friends_screen_state.h"
#include "support/settled_click.h"
#include "support/friends_screen_world.h"
#include "support/quick_scene.h"
#include "support/screenshots.h"
#include "support/wait.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

namespace zelk::online::social {
namespace friends_conversation_view_test {

using test::friendNamed;

// Gives the middle of the item in scene coordinates, rounded to whole pixels, so that the result
// serves both for mouse events on the window and for comparing items with different parents. The
// item must not be null.
QPoint centreOf(QQuickItem* item) {
  return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// Keys go to the window, which passes them to whichever item has the focus, so the field must be
// focused first. toLatin1 yields 0 for a character outside Latin-1, so this suits plain letters
// but not emoji.
void typeText(QQuickWindow& window, const QString& text) {
  for (const QChar c : text) QTest::keyClick(&window, c.toLatin1());
}

// Every text drawn inside an item, in item order.
QString drawnText(QQuickItem* item) {
  // A failed lookup turns into readable text, so the comparison fails and prints it where a null
  // item would crash the test. A check that some text is absent would pass on it, though, and
  // needs a positive check beside it.
  if (item == nullptr) return QStringLiteral("<missing>");
  QString text;
  // Hidden texts are left out, but the walk still goes on into their children. Pieces are joined
  // with no separator, so a name "You" followed by a label "Aye" reads "YouAye".
  if (item->inherits("QQuickText") && item->isVisible()) text += item->property("text").toString();
  for (auto* child : item->childItems()) text += drawnText(child);
  return text;
}

// Succeeds when no text item in the tree, hidden ones included, has a format other than plain
// text. Qt's default is to detect markup automatically, so a text that never sets its format fails
// here.
bool allPlain(QQuickItem* item) {
  if (item->inherits("QQuickText") && item->property("textFormat").toInt() != Qt::PlainText) return false;
  // childItems returns a new list on each call; keeping one copy makes begin and end belong to the
  // same list.
  const auto children = item->childItems();
  return std::all_of(children.begin(), children.end(), allPlain);
}

// Builds the page at the given size and brings it to a first drawn state. The services object is a
// local whose address is registered only while the scene is being created, so the page's state has
// to pick it up during construction.
std::unique_ptr<test::QuickScene> openPage(test::FriendsScreenWorld& world, QSize size) {
  auto services = world.services();
  FriendsScreenState::setServicesForTesting(&services);
  auto scene = std::make_unique<test::QuickScene>(R"(
import QtQuick
import ZelkOnline
SocialFriendsScreen { objectName: "friends" }
)",
                                                  size);
  // Withdrawn before the local services object goes out of scope; otherwise a page created later
  // could follow a dangling pointer.
  FriendsScreenState::setServicesForTesting(nullptr);
  // The world's clock moves only when told to, so queued turns and then frames are run by hand
  // before the test looks at the page.
  world.clock.runNextTurns();
  for (int i = 0; i < 4; ++i) world.clock.renderFrame();
  return scene;
}

// Makes a message between "me" and "ada": a sender of "me" addresses Ada, and another sender
// addresses "me" under the name Ada. The offset counts from noon UTC on 1 March 2026, so minus
// three days gives 26 February. Noon keeps that calendar date the same in time zones less than
// twelve hours from UTC.
protocol::OnlineFriendMessageView message(const std::string& id, const std::string& from, const std::string& body,
                                          std::chrono::seconds at) {
  return {.messageId = id, .fromAccountId = from, .fromUsername = from == "me" ? "Me" : "Ada",
          .toAccountId = from == "me" ? "ada" : "me", .body = body,
          .createdAtUtc = protocol::UtcDateTime{std::chrono::seconds{1772366400} + at}};
}

// GoogleTest creates a new fixture object for each test, so messages added or requests recorded in
// one test do not reach the next. The world is a member and the scene a local of the test body, so
// the scene is destroyed first.
struct ConversationView : ::testing::Test {
  test::FriendsScreenWorld world;

  void SetUp() override {
    auto ada = friendNamed("ada", "Ada");
    ada.online = true;
    world.social.friends = {ada, friendNamed("bo", "Bo")};
    // The body looks like a date the program might format, which the French test relies on. Being
    // three days older than the rest, it also gets a day separator of its own.
    auto old = message("m0", "ada", "5 March 2026", std::chrono::seconds{-3 * 86400});
    // The two addresses are followed by a comma and enclosed in round brackets, to pin down where
    // a link ends inside running text.
    auto link = message("m1", "ada", "see https://tide.example/a, then (http://b.example/p)", std::chrono::seconds{-600});
    // "me" takes part in both reactions, so clicking either chip would be a click on an own
    // reaction. One has a single account and the other two, which covers chips without and with a
    // count.
    link.reactions = {{.emoji = "👍", .accountIds = {"me"}}, {.emoji = "🔥", .accountIds = {"ada", "me"}}};
    auto mine = message("m2", "me", "Aye <b>x</b> <img src=http://e.example/p.png>", std::chrono::seconds{-300});
    // The edit time equals the creation time, and the edited mark is still expected: having an
    // edit time is what counts, not a difference between the two.
    mine.editedAtUtc = mine.createdAtUtc;
    // "Cancel" is also a label of the program, with "Annuler" as its French form, so a message
    // translated by mistake would show.
    auto reply = message("m3", "ada", "Cancel", std::chrono::seconds{-120});
    reply.replyPreview = protocol::OnlineFriendMessageReplyPreview{
        .messageId = "m2", .fromAccountId = "me", .fromUsername = "Me", .label = "Aye"};
    world.social.messages = {old, link, mine, reply};
    // Ada's entry in the friend list carries the time of m3, the newest message, so list and
    // conversation agree.
    world.social.friends[0].lastMessageAtUtc = reply.createdAtUtc;
  }
};

// The conversation with the pointer and the keys: bubbles by sender, the
// composer's keys, the link question, the invitations and the More panel.
TEST_F(ConversationView, APlayerReadsWritesAndOpensLinksWithPointerAndKeys) {
  auto scene = openPage(world, {1100, 700});
  auto* state = scene->root()->property("state").value<FriendsScreenState*>();
  ASSERT_NE(state, nullptr);
  // The last message is awaited first, because the lookups that follow are made once and do not
  // retry.
  ASSERT_TRUE(test::waitUntil([&] { return scene->findShown("friends-message-m3") != nullptr; }));

  auto* list = scene->findShown("friends-message-list");
  auto* own = scene->findShown("friends-message-bubble-m2");
  auto* theirs = scene->findShown("friends-message-bubble-m1");
  ASSERT_NE(own, nullptr);
  ASSERT_NE(theirs, nullptr);
  // Both list edges are taken in scene coordinates, since the bubbles and the list have different
  // parents. Own bubbles end 12 before the right edge, the friend's start 12 after the left one.
  const double listRight = list->mapToScene(QPointF(list->width(), 0)).x();
  const double listLeft = list->mapToScene(QPointF(0, 0)).x();
  EXPECT_NEAR(own->mapToScene(QPointF(own->width(), 0)).x(), listRight - 12, 1);
  EXPECT_NEAR(theirs->mapToScene(QPointF(0, 0)).x(), listLeft + 12, 1);
  EXPECT_LE(own->width(), 520);
  EXPECT_GT(centreOf(own).y(), centreOf(theirs).y()) << "newer messages sit lower";
  EXPECT_NE(scene->findShown("friends-message-time-m2"), nullptr);
  EXPECT_NE(scene->findShown("friends-message-edited-m2"), nullptr);
  // The comma stays in the first link's address, while the brackets are not part of the second
  // one. The object name contains the whole address, so the lookup itself checks where the link
  // ends.
  EXPECT_NE(scene->findShown("friends-message-link-https://tide.example/a,"), nullptr);
  EXPECT_NE(scene->findShown("friends-message-link-http://b.example/p"), nullptr);
  // The quoted message was sent by "Me", yet the preview says "You", because its author is the
  // player's own account.
  EXPECT_EQ(drawnText(scene->findShown("friends-message-reply-preview-m3")), QStringLiteral("YouAye"));
  // Each chip: its emoji, then its count beside it when more than one reacted.
  EXPECT_EQ(drawnText(scene->findShown("friends-message-reactions-m1")), QStringLiteral("👍🔥2"));
  // Markup in a message is its text: shown as typed, nothing loaded.
  auto* markup = scene->findShown("friends-message-m2");
  EXPECT_TRUE(drawnText(markup).startsWith(QStringLiteral("Aye <b>x</b> <img src=http://e.example/p.png>")))
      << drawnText(markup).toStdString();
  EXPECT_TRUE(allPlain(markup));
  // Gives the scene time to draw before the picture is grabbed.
  QTest::qWait(100);
  EXPECT_TRUE(test::saveScreenshot(scene->window().grabWindow(), "friends_conversation.png"));

  // Shift+Enter breaks the line and grows the field; Enter sends.
  auto* field = scene->findShown("friends-message-field");
  ASSERT_NE(field, nullptr);
  test::clickShownOnceSettled(*scene, "friends-message-field");
  // Stops the test here if the click did not focus the field, since the keys that follow would go
  // elsewhere.
  ASSERT_TRUE(field->hasActiveFocus());
  // Drops whatever was recorded up to now, so the exact comparison of the list below covers these
  // keys alone.
  world.sent.clear();
  QTest::keyClick(&scene->window(), Qt::Key_Return);
  EXPECT_TRUE(world.sent.empty()) << "Enter in an empty field sends nothing";
  typeText(scene->window(), "Hi");
  QTest::keyClick(&scene->window(), Qt::Key_Return, Qt::ShiftModifier);
  typeText(scene->window(), "yo");
  EXPECT_EQ(state->composerText(), QStringLiteral("Hi\nyo"));
  // The composer's frame is reached as the third parent of the field, so wrapping the field in
  // another item makes this measure the wrong one. The height is compared almost bit for bit.
  EXPECT_DOUBLE_EQ(field->parentItem()->parentItem()->parentItem()->height(), 63.008);
  EXPECT_EQ(drawnText(scene->findShown("friends-chat-action")), QStringLiteral("Send"));
  QTest::keyClick(&scene->window(), Qt::Key_Return);
  EXPECT_EQ(world.sent, (std::vector<std::string>{"send ada Hi\nyo"}));
  EXPECT_EQ(field->property("text").toString(), QString());

  // A link asks first: Escape opens nothing; "Open" opens it; the field gets the focus back.
  test::clickShownOnceSettled(*scene, "friends-message-link-https://tide.example/a,");
  ASSERT_TRUE(test::waitUntil([&] { return scene->findShown("friends-open-link-confirm") != nullptr; }));
  EXPECT_EQ(drawnText(scene->findShown("friends-open-link-text")), QStringLiteral("https://tide.example/a,"));
  QTest::keyClick(&scene->window(), Qt::Key_Escape);
  // Opened links are checked only after the dialog has gone, so that one opened while it closes
  // would be noticed too.
  ASSERT_TRUE(test::waitUntil([&] { return scene->findShown("friends-open-link-dialog") == nullptr; }));
  EXPECT_TRUE(world.linksOpened.empty());
  EXPECT_TRUE(test::waitUntil([&] { return field->hasActiveFocus(); }));
  test::clickShownOnceSettled(*scene, "friends-message-link-http://b.example/p");
  test::clickShownOnceSettled(*scene, "friends-open-link-confirm");
  ASSERT_TRUE(test::waitUntil([&] { return !world.linksOpened.empty(); }));
  // The first entry is the second link clicked, which also shows that the link dismissed with
  // Escape was never recorded.
  EXPECT_EQ(world.linksOpened[0], QUrl("http://b.example/p"));

  // Invite opens the two choices; a click elsewhere closes them.
  test::clickShownOnceSettled(*scene, "friends-chat-primary-action");
  // This needs the composer emptied by the send above: with text in it, the same area offers
  // "Send". The state changes within the click, while the drawn width is awaited until it reaches
  // 240.
  ASSERT_TRUE(state->inviteChoicesOpen());
  ASSERT_TRUE(test::waitUntil([&] { return scene->findShown("friends-chat-action")->width() == 240; }));
  EXPECT_NE(scene->findShown("friends-chat-invite-training"), nullptr);
  test::clickShownOnceSettled(*scene, "friends-conversation-title");
  EXPECT_FALSE(state->inviteChoicesOpen());

  // The More panel opens above its button and closes from it.
  test::clickShownOnceSettled(*scene, "friends-chat-plus");
  ASSERT_TRUE(test::waitUntil([&] { return scene->findShown("friends-more-panel") != nullptr; }));
  // The panel is found as soon as it is shown; the pause lets it settle before its place is
  // measured and its picture taken.
  QTest::qWait(300);
  {
    auto* panel = scene->findShown("friends-more-panel");
    auto* plus = scene->findShown("friends-chat-plus");
    // Mapped to the scene so that it can be compared with the window's rectangle and with the
    // button, which have other parents.
    const QRectF shown = panel->mapRectToScene(QRectF(0, 0, panel->width(), panel->height()));
    EXPECT_TRUE(QRectF(QPointF(0, 0), QSizeF(scene->window().size())).contains(shown)) << "inside the window";
    EXPECT_NEAR(shown.bottom(), plus->mapToScene(QPointF(0, 0)).y() - 10, 1) << "10 above its button";
  }
  EXPECT_TRUE(test::saveScreenshot(scene->window().grabWindow(), "friends_conversation_more.png"));
  test::clickShownOnceSettled(*scene, "friends-chat-plus");
  EXPECT_TRUE(test::waitUntil([&] { return scene->findShown("friends-more-panel") == nullptr; }));

  // A secondary click asks for the message's actions; a click on the own
  // reaction takes it back; a quote jumps and highlights.
  QSignalSpy actions(state, &FriendsScreenState::messageActionsRequested);
  // The spy must exist before this click, as it records only signals emitted after it was created.
  test::clickShownOnceSettled(*scene, "friends-message-bubble-m1", Qt::RightButton);
  ASSERT_EQ(actions.count(), 1);
  EXPECT_EQ(actions[0][0].toString(), QStringLiteral("m1"));
  test::clickShownOnceSettled(*scene, "friends-message-reaction-m1-👍");
  // Taking a reaction back is sent as "none" in place of an emoji. Only the last entry is read,
  // because the message sent earlier is still in the list.
  EXPECT_EQ(world.sent.back(), "react m1 none");
  test::clickShownOnceSettled(*scene, "friends-message-reply-preview-m3");
  // m3 quotes m2, so the click on the quote in m3 must highlight m2.
  EXPECT_EQ(state->highlightedMessageId(), QStringLiteral("m2"));
}

// The page's buttons keep their labels whole at 1,100 pixels and tint while hovered.
TEST_F(ConversationView, ListButtonsFitAndTintUnderThePointer) {
  auto scene = openPage(world, {1100, 700});
  auto* add = scene->findShown("friends-add-open");
  ASSERT_NE(add, nullptr);
  for (const auto* key : {"friends-add-open-label", "friends-requests-open-label"}) {
    auto* label = scene->findShown(key);
    ASSERT_NE(label, nullptr) << key;
    EXPECT_FALSE(label->property("truncated").toBool()) << key;
    // The half pixel allows for fractional text widths in a label whose own width is rounded.
    EXPECT_LE(label->property("contentWidth").toDouble(), label->width() + 0.5) << key;
  }
  // Finds the button again on each call, so the wait loops read the current colour. The tint is a
  // named child, and an alpha of 0 means the button is not tinted.
  auto tintOf = [&](const QString& key) {
    return scene->findShown(key)->findChild<QQuickItem*>("social-action-tint")->property("color").value<QColor>();
  };
  EXPECT_EQ(tintOf("friends-add-open").alphaF(), 0);
  QTest::mouseMove(&scene->window(), centreOf(add));
  ASSERT_TRUE(test::waitUntil([&] { return tintOf("friends-add-open").alphaF() > 0; }));
  // Read as soon as the alpha leaves zero, so the tint has to appear at full strength: a gradual
  // fade would be caught at a lower value.
  EXPECT_NEAR(tintOf("friends-add-open").alphaF(), 0.20, 0.01);
  QTest::mouseMove(&scene->window(), centreOf(scene->findShown("friends-requests-open")));
  // A single move takes the pointer off one button and onto the other, so once the first tint has
  // gone the second is read without a wait.
  ASSERT_TRUE(test::waitUntil([&] { return tintOf("friends-add-open").alphaF() == 0; }));
  EXPECT_NEAR(tintOf("friends-requests-open").alphaF(), 0.12, 0.01);
  auto* unread = scene->findShown("friends-sort-unread-surface");
  ASSERT_NE(unread, nullptr);
  QTest::mouseMove(&scene->window(), centreOf(unread));
  // The sort button has no separate tint item here; its surface's own colour turns from
  // transparent to 0.10.
  ASSERT_TRUE(test::waitUntil([&] { return unread->property("color").value<QColor>().alphaF() > 0; }));
  EXPECT_NEAR(unread->property("color").value<QColor>().alphaF(), 0.10, 0.01);
}

// In French the program's texts change, a friend's words do not: neither one
// equal to a program text nor one shaped like a date template.
TEST_F(ConversationView, AFriendsWordsStayAsSentInFrench) {
  // The language is set before the page is built, so its texts are French from the first frame.
  ApplicationLocalizationController localization(LocalizationControllerOptions{.cacheDirectory = QString()});
  localization.initialize();
  (void)localization.setLanguage("fr");
  auto scene = openPage(world, {1100, 700});
  ASSERT_TRUE(test::waitUntil([&] { return scene->findShown("friends-message-m3") != nullptr; }));
  EXPECT_TRUE(drawnText(scene->findShown("friends-message-m3")).contains(QStringLiteral("Cancel")));
  // This would also hold for a missing item, whose text is "<missing>"; the check before it rules
  // that out.
  EXPECT_FALSE(drawnText(scene->findShown("friends-message-m3")).contains(QStringLiteral("Annuler")));
  ASSERT_NE(scene->findShown("friends-message-m0"), nullptr);
  // Compares the start only, because the bubble draws more after the body. The separator checked
  // next is found by the ISO date of m0, and its French text has a no-break space between day and
  // month, so an ordinary space would not match.
  EXPECT_TRUE(drawnText(scene->findShown("friends-message-m0")).startsWith(QStringLiteral("5 March 2026")));
  // The day separator above it is the program's and is translated.
  EXPECT_EQ(drawnText(scene->findShown("friends-message-date-2026-02-26")), QStringLiteral("26\u00A0février 2026"));
  (void)localization.setLanguage("en");
}


// The actions menu at the pointer with its quick reactions and picker, the
// emoji panel over the composer, and an invitation answered from the chat.
TEST_F(ConversationView, APlayerReactsPicksEmojiAndAnswersAnInvitationWithThePointer) {
  // Both added messages have an empty body: what they show comes from their type and the attached
  // invitation or result. They are pushed into the world before the page opens.
  auto invite = message("m4", "ada", "", std::chrono::seconds{-60});
  invite.messageType = "gameInvite";
  // The same id links this message to the entry in gameInvites, which supplies the sender and the
  // expiry, and it names the drawn card.
  invite.gameInviteId = "i1";
  auto result = message("m5", "ada", "", std::chrono::seconds{-30});
  result.messageType = "gameResult";
  // Room and match number together name the drawn result, "room-3-1". Ada is the winner, so the
  // player reads "You lost".
  result.gameResult = protocol::OnlineFriendGameResultView{.roomId = "room-3", .matchNumber = 1, .winnerAccountId = "ada"};
  world.social.messages.push_back(invite);
  world.social.messages.push_back(result);
  // A hundred years of 365 days after the 1970 epoch falls in late 2069, so the invitation still
  // counts as pending when the test runs.
  world.social.gameInvites = {{.inviteId = "i1", .fromAccountId = "ada", .fromUsername = "Ada", .toAccountId = "me",
                               .expiresAtUtc = protocol::UtcDateTime{std::chrono::hours(24 * 365 * 100)}}};
  // The only deck the player has; its id comes back in the accept request below.
  world.decks = {test::deckWithLeader("d1", "L1")};
  auto scene = openPage(world, {1100, 700});
  auto* state = scene->root()->property("state").value<FriendsScreenState*>();
  ASSERT_TRUE(test::waitUntil([&] { return scene->findShown("friends-game-invite-i1") != nullptr; }));
  EXPECT_EQ(drawnText(scene->findShown("friends-game-invite-i1")), QStringLiteral("Game inviteAda wants to play.Status: PendingAcceptDecline"));
  EXPECT_EQ(drawnText(scene->findShown("friends-game-result-room-3-1")), QStringLiteral("You lost"));
  // The chips stand in one row, and the selected friend's portrait has no corners of another colour.
  auto* thumb = scene->findShown("friends-message-reaction-m1-👍");
  auto* fire = scene->findShown("friends-message-reaction-m1-🔥");
  ASSERT_TRUE(thumb != nullptr && fire != nullptr);
  EXPECT_EQ(thumb->mapToScene(QPointF(0, 0)).y(), fire->mapToScene(QPointF(0, 0)).y());
  auto* tile = scene->findShown("friends-friend-ada");
  auto* portrait = tile->findChild<QQuickItem*>("friends-avatar-ada");
  ASSERT_NE(portrait, nullptr);
  // The tile's own colour shows just inside the corner of the portrait's square.
  ASSERT_TRUE(test::waitUntil([&] {
    // The grabbed image is measured in device pixels and the items in scene units. At a ratio of
    // 2, the point 2,2 inside the portrait lies 4,4 into its square in the image. The wait grabs a
    // new picture on each try, until the tile's colour is drawn there.
    const QImage shot = scene->window().grabWindow();
    const double ratio = shot.width() / static_cast<double>(scene->window().width());
    const QPointF corner = portrait->mapToScene(QPointF(2, 2)) * ratio;
    return shot.pixelColor(corner.toPoint()).rgb() == tile->property("color").value<QColor>().rgb();
  }));

  world.sent.clear();
  test::clickShownOnceSettled(*scene, "friends-game-invite-accept-i1");
  ASSERT_TRUE(test::waitUntil([&] { return !world.sent.empty(); }));
  EXPECT_EQ(world.sent, (std::vector<std::string>{"accept invite i1 deck d1 mat blue"}));

  // The friend's message: its menu above the pointer, a quick reaction closes it.
  auto* bubble = scene->findShown("friends-message-bubble-m1");
  // Kept from before the click, because the menu's place is measured against this point.
  const QPoint pointer = centreOf(bubble);
  test::clickShownOnceSettled(*scene, "friends-message-bubble-m1", Qt::RightButton);
  ASSERT_TRUE(test::waitUntil([&] { return scene->findShown("friends-message-actions-menu") != nullptr; }));
  for (const auto* key : {"friends-message-action-reply", "friends-message-action-copy", "friends-message-action-report",
                          "friends-message-react-👍", "friends-message-react-more"}) {
    EXPECT_NE(scene->findShown(key), nullptr) << key;
  }
  // m1 is the friend's message, so editing is not offered.
  EXPECT_EQ(scene->findShown("friends-message-action-edit"), nullptr);
  auto* menu = scene->findShown("friends-message-actions-menu");
  EXPECT_EQ(menu->width(), 260);
  QTest::qWait(300);
  // The menu's lower left corner is the one tied to the pointer: 18 to the left of it and 10
  // above.
  const QPointF corner = menu->mapToScene(QPointF(0, menu->height()));
  EXPECT_NEAR(corner.x(), pointer.x() - 18, 1);
  EXPECT_NEAR(corner.y(), pointer.y() - 10, 1);
  EXPECT_TRUE(test::saveScreenshot(scene->window().grabWindow(), "friends_message_actions.png"));
  world.sent.clear();
  test::clickShownOnceSettled(*scene, "friends-message-react-😂");
  EXPECT_EQ(world.sent, (std::vector<std::string>{"react m1 😂"}));
  ASSERT_TRUE(test::waitUntil([&] { return scene->findShown("friends-message-actions-menu") == nullptr; }));

  // "+" turns the menu into the picker; a release outside closes it.
  test::clickShownOnceSettled(*scene, "friends-message-bubble-m2", Qt::RightButton);
  test::clickShownOnceSettled(*scene, "friends-message-react-more");
  ASSERT_TRUE(test::waitUntil([&] { return scene->findShown("friends-message-reaction-picker") != nullptr; }));
  EXPECT_NE(scene->findShown("friends-message-reaction-grid"), nullptr);
  EXPECT_NE(scene->findShown("friends-message-reaction-recent-row"), nullptr) << "the recent reactions head the picker";
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(scene->window().grabWindow(), "friends_message_reaction_picker.png"));
  test::clickShownOnceSettled(*scene, "friends-message-react-grid-😀");
  EXPECT_EQ(world.sent.back(), "react m2 😀");
  test::clickShownOnceSettled(*scene, "friends-message-bubble-m2", Qt::RightButton);
  ASSERT_TRUE(test::waitUntil([&] { return scene->findShown("friends-message-actions-menu") != nullptr; }));
  test::clickShownOnceSettled(*scene, "friends-conversation-title");
  EXPECT_TRUE(test::waitUntil([&] { return scene->findShown("friends-message-actions-menu") == nullptr; }));

  // The emoji panel: travel before activities, a choice goes in at the caret and heads the recent row.
  test::clickShownOnceSettled(*scene, "friends-chat-emotes");
  ASSERT_TRUE(test::waitUntil([&] { return scene->findShown("friends-emoji-panel") != nullptr; }));
  // Two reactions were sent above, yet there is no recent row here: reactions do not count towards
  // the composer's recent emojis. The later check of the list, which holds just the one chosen in
  // the panel, confirms it.
  EXPECT_EQ(scene->findShown("friends-emoji-recent-row"), nullptr);
  auto* panel = scene->findShown("friends-emoji-panel");
  auto* emotes = scene->findShown("friends-chat-emotes");
  EXPECT_NEAR(panel->mapToScene(QPointF(0, panel->height())).y(), emotes->mapToScene(QPointF(0, 0)).y() - 10, 1)
      << "the panel stands 10 above its button";
  EXPECT_EQ(panel->width(), 420);
  // Gives an item's left edge in the scene, so the order of the categories can be read from their
  // places. The key must name a shown item, as the result is not checked for null.
  const auto xOf = [&](const char* key) { return scene->findShown(key)->mapToScene(QPointF(0, 0)).x(); };
  EXPECT_LT(xOf("friends-emoji-category-travel"), xOf("friends-emoji-category-activities"));
  EXPECT_EQ(scene->findShown("friends-emoji-category-recent"), nullptr);
  test::clickShownOnceSettled(*scene, "friends-emoji-😀");
  EXPECT_EQ(state->composerText(), QString::fromUtf8("😀"));
  // The row appears while the panel is still open, so the choice takes effect without reopening
  // it.
  ASSERT_TRUE(test::waitUntil([&] { return scene->findShown("friends-emoji-recent-row") != nullptr; }));
  EXPECT_EQ(world.recentEmojis, QStringList{QString::fromUtf8("😀")});
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(scene->window().grabWindow(), "friends_emoji_panel.png"));
  test::clickShownOnceSettled(*scene, "friends-conversation-title");
  EXPECT_TRUE(test::waitUntil([&] { return scene->findShown("friends-emoji-panel") == nullptr; }));

  // A friend's menu puts the emoji panel away.
  test::clickShownOnceSettled(*scene, "friends-chat-emotes");
  ASSERT_TRUE(test::waitUntil([&] { return scene->findShown("friends-emoji-panel") != nullptr; }));
  test::clickShownOnceSettled(*scene, "friends-friend-ada", Qt::RightButton);
  EXPECT_TRUE(test::waitUntil([&] { return scene->findShown("friends-emoji-panel") == nullptr; }));
}

}  // namespace friends_conversation_view_test
}  // namespace zelk::online::social
