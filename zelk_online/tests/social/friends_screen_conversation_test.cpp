#include <gtest/gtest.h>

#include "social/friends_screen_state.h"
#include "support/friends_screen_world.h"

#include <QSignalSpy>
#include <QVariantMap>

namespace zelk::online::social {
namespace friends_screen_conversation_test {

using namespace std::chrono_literals;

using test::friendNamed;

// The time is a plain count of minutes given to UtcDateTime, so what counts is how messages stand
// to one another: 1min is older than 2min. Sender and receiver are account ids, and "me" is the
// player.
protocol::OnlineFriendMessageView sentMessage(const std::string& id, const std::string& from, const std::string& to,
                                              const std::string& body, std::chrono::minutes at) {
  return {.messageId = id, .fromAccountId = from, .toAccountId = to, .body = body,
          .createdAtUtc = protocol::UtcDateTime{at}};
}

// Reads the keys from row 0 down, so the newest message comes first. Two such lists, taken before
// and after an update, show whether rows kept their identity even where a messageId changed.
QStringList rowKeys(const FriendsMessageListModel& model) {
  QStringList keys;
  for (int i = 0; i < model.rowCount(); ++i) keys.push_back(model.rowAt(i).value("entranceKey").toString());
  return keys;
}

std::vector<std::string> listedIds(const FriendsScreenState& state) {
  std::vector<std::string> ids;
  for (const auto& row : state.friendRows()) ids.push_back(row.toMap().value("accountId").toString().toStdString());
  return ids;
}

// The state is held by pointer so that a test can fill the world before the state is built from
// it. It is declared after the world and therefore destroyed first, while the world it was given
// services from still exists.
struct Conversation : ::testing::Test {
  test::FriendsScreenWorld world;
  std::unique_ptr<FriendsScreenState> state;

  // Call it after filling the world. Queued turns run before the frame, so the tests begin with
  // the first turns and one frame already behind them.
  void open() {
    state = std::make_unique<FriendsScreenState>(world.services());
    world.clock.runNextTurns();
    world.clock.renderFrame();
  }
};

// Newest at the bottom, the retention item on top; the server's copy of a
// pending message keeps its row, and the row no longer animates.
TEST_F(Conversation, RowsAreNewestFirstAndAConfirmedMessageKeepsItsRow) {
  auto ada = friendNamed("ada", "Ada");
  ada.lastMessageAtUtc = protocol::UtcDateTime{5min};
  world.social.friends = {ada};
  // The list runs from oldest to newest and the model the other way round, so index 1 here, the
  // pending message, becomes row 0 and m1 becomes row 1.
  world.social.messages = {sentMessage("m1", "ada", "me", "Ahoy", 1min),
                           sentMessage("pending-7", "me", "ada", "Hi <b>there</b>", 2min)};
  open();
  auto& model = state->messageModel();
  // Two messages and the retention item make three rows.
  ASSERT_EQ(model.rowCount(), 3);
  EXPECT_EQ(model.rowAt(0).value("messageId"), QStringLiteral("pending-7"));
  EXPECT_TRUE(model.rowAt(0).value("animate").toBool());
  EXPECT_EQ(model.rowAt(0).value("placement"), QStringLiteral("end"));
  EXPECT_EQ(model.rowAt(1).value("placement"), QStringLiteral("start"));
  EXPECT_TRUE(model.rowAt(1).value("startsDay").toBool());
  EXPECT_EQ(model.rowAt(2).value("kind"), QStringLiteral("retention"));
  // The retention item also knows whether the conversation has messages; with two of them it is
  // not empty.
  EXPECT_FALSE(model.rowAt(2).value("empty").toBool());
  const auto keys = rowKeys(model);

  // The spies are attached after open(), so they count what the updates below do and not the first
  // fill.
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
  QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
  // Index 1 is still the pending message. Its id alone changes; text and time stay, as when the
  // server's copy takes its place.
  world.social.messages[1].messageId = "message-9";
  state->handleClientChanged();
  EXPECT_EQ(rowKeys(model), keys);
  // Equal keys alone would also fit rows that were taken out and put back, so the sum of
  // insertions, removals and resets must be zero too.
  EXPECT_EQ(inserted.count() + removed.count() + reset.count(), 0);
  EXPECT_EQ(model.rowAt(0).value("messageId"), QStringLiteral("message-9"));
  EXPECT_FALSE(model.rowAt(0).value("animate").toBool());

  world.social.messages.push_back(sentMessage("m3", "ada", "me", "Aye", 3min));
  state->handleClientChanged();
  EXPECT_EQ(inserted.count(), 1);
  EXPECT_EQ(model.rowAt(0).value("messageId"), QStringLiteral("m3"));
  // Row 0 is the new message; without it the three earlier keys must follow unchanged and in the
  // same order.
  EXPECT_EQ(rowKeys(model).mid(1), keys);
}

// What players typed is never looked up in the text catalogue: a friend named "You" keeps
// the name, and a body reading "Deck shared" is quoted as written.
TEST_F(Conversation, AQuoteOfAFriendNamedYouOrOfABodyReadingDeckSharedIsNotTheProgramsOwnText) {
  world.social.friends = {friendNamed("you", "You")};
  // The quotes cross: m2 is the player's and quotes the friend, m3 is the friend's and quotes the
  // player. Newest first, m3 is row 0 and m2 is row 1.
  auto quoting = sentMessage("m2", "me", "you", "Right", 2min);
  quoting.replyPreview = protocol::OnlineFriendMessageReplyPreview{
      .messageId = "m1", .fromAccountId = "you", .fromUsername = "You", .label = "Deck shared"};
  auto mine = sentMessage("m3", "you", "me", "And yours", 3min);
  mine.replyPreview = protocol::OnlineFriendMessageReplyPreview{
      .messageId = "m2", .fromAccountId = "me", .fromUsername = "Me", .label = "Right"};
  world.social.messages = {sentMessage("m1", "you", "me", "Deck shared", 1min), quoting, mine};
  open();
  state->selectFriend("you");
  const auto& model = state->messageModel();
  ASSERT_EQ(model.rowAt(1).value("messageId"), QStringLiteral("m2"));
  EXPECT_FALSE(model.rowAt(1).value("replyFromSelf").toBool());
  EXPECT_EQ(model.rowAt(1).value("replyAuthor"), QStringLiteral("You"));
  EXPECT_TRUE(model.rowAt(0).value("replyFromSelf").toBool());
  // A reply being written takes its quote from m1 itself, not from a stored preview, so the same
  // words are checked on this second path.
  state->startReply("m1");
  EXPECT_EQ(state->replyQuote(), QStringLiteral("Deck shared"));
  EXPECT_FALSE(state->replyQuotesDeckShare());
}

// Ada has a message time of 5 minutes and Bo has none, so Ada starts on top. The test never calls
// handleClientChanged() after the send, so Bo's move to the top must come from sending itself.
TEST_F(Conversation, SendingClearsTheFieldAndPutsTheFriendFirstAtOnce) {
  auto ada = friendNamed("ada", "Ada");
  ada.lastMessageAtUtc = protocol::UtcDateTime{5min};
  world.social.friends = {ada, friendNamed("bo", "Bo")};
  world.social.messages = {sentMessage("m1", "bo", "me", "Ahoy", 1min)};
  open();
  state->selectFriend("bo");
  state->startReply("m1");
  EXPECT_EQ(state->replyQuote(), QStringLiteral("Ahoy"));
  state->setComposerText("   ");
  // Emptying the log first keeps requests made by opening or selecting out of the check for the
  // blank text.
  world.sent.clear();
  state->sendMessage();
  EXPECT_TRUE(world.sent.empty()) << "a blank text sends nothing";

  state->setComposerText("  Aye, matey \n");
  EXPECT_EQ(state->primaryActionName(), QStringLiteral("send"));
  state->sendMessage();
  // The text is trimmed at both ends and keeps its inner space: "  Aye, matey \n" leaves as "Aye,
  // matey", followed by the id it replies to.
  EXPECT_EQ(world.sent, (std::vector<std::string>{"send bo Aye, matey reply m1"}));
  EXPECT_EQ(state->composerText(), QString());
  EXPECT_EQ(state->replyTargetId(), QString());
  EXPECT_EQ(listedIds(*state), (std::vector<std::string>{"bo", "ada"}));
}

// A failure gives the text and the reply back only into an empty field, and
// the friend goes back to the server's order.
TEST_F(Conversation, AFailedSendRestoresOnlyIntoAnEmptyField) {
  auto ada = friendNamed("ada", "Ada");
  ada.lastMessageAtUtc = protocol::UtcDateTime{5min};
  world.social.friends = {ada, friendNamed("bo", "Bo")};
  world.social.messages = {sentMessage("m1", "bo", "me", "Ahoy", 1min)};
  open();
  state->selectFriend("bo");

  // Both rounds use the same state, the first with the field left empty after the send, the second
  // with new text typed before the failure arrives.
  for (const bool typedMeanwhile : {false, true}) {
    SCOPED_TRACE(typedMeanwhile);
    world.heldAction.emplace();
    state->startReply("m1");
    state->setComposerText("First");
    state->sendMessage();
    EXPECT_EQ(listedIds(*state), (std::vector<std::string>{"bo", "ada"}));
    if (typedMeanwhile) state->setComposerText("Second");
    // The handle is copied out and the slot emptied before the rejection, so whatever is requested
    // from here on is no longer held.
    auto held = *world.heldAction;
    world.heldAction.reset();
    held.reject(std::make_exception_ptr(std::runtime_error("Refused.")));
    EXPECT_EQ(state->refusal(), QStringLiteral("Refused.")) << "the page says why the message did not go";
    EXPECT_TRUE(world.errors.isEmpty());
    EXPECT_EQ(listedIds(*state), (std::vector<std::string>{"ada", "bo"}));
    EXPECT_EQ(state->composerText(), typedMeanwhile ? QStringLiteral("Second") : QStringLiteral("First"));
    // Sending had already cleared the reply. With "Second" in the field it stays cleared, so an
    // old reply target is not attached to the new text.
    EXPECT_EQ(state->replyTargetId(), typedMeanwhile ? QString() : QStringLiteral("m1"));
    // The first round ends with "First" and the reply to m1 restored; both must go before the next
    // round starts.
    state->cancelReply();
    state->setComposerText({});
  }
}

TEST_F(Conversation, AnEditSendsTheNewTextAndAFailureGivesTheEditBack) {
  world.social.friends = {friendNamed("ada", "Ada")};
  world.social.messages = {sentMessage("mine", "me", "ada", "Ahoy", 1min), sentMessage("hers", "ada", "me", "Yo", 2min)};
  open();
  state->startEdit("hers");
  EXPECT_EQ(state->editTargetId(), QString()) << "only own messages are edited";
  state->startEdit("mine");
  EXPECT_EQ(state->composerText(), QStringLiteral("Ahoy"));
  state->setComposerText("Ahoy there");
  // Must be set before sendMessage(). The request is still logged in world.sent although it fails,
  // which is why the edit can be checked there.
  world.failActions = true;
  state->sendMessage();
  EXPECT_EQ(world.sent.back(), "edit mine Ahoy there");
  EXPECT_EQ(state->editTargetId(), QStringLiteral("mine"));
  EXPECT_EQ(state->composerText(), QStringLiteral("Ahoy there"));
  state->cancelEdit();
  EXPECT_EQ(state->composerText(), QString());
  EXPECT_EQ(state->editTargetId(), QString());
}

TEST_F(Conversation, TwoSelectionsInOneFrameMarkTheConversationReadOnce) {
  world.social.friends = {friendNamed("ada", "Ada"), friendNamed("bo", "Bo", 2)};
  // Held from before open(), so the first mark-read request stays unanswered until it is rejected
  // below.
  world.heldAction.emplace();
  open();
  ASSERT_TRUE(world.sent.empty());
  state->selectFriend("bo");
  state->selectFriend("bo");
  EXPECT_TRUE(world.sent.empty()) << "sent after the frame";
  world.clock.renderFrame();
  EXPECT_EQ(world.sent, (std::vector<std::string>{"read bo"}));
  // The request from the frame above is still unanswered, so this selection adds none and the log
  // stays at one line.
  state->selectFriend("bo");
  world.clock.renderFrame();
  EXPECT_EQ(world.sent.size(), 1U) << "one request at a time";
  world.heldAction->reject(std::make_exception_ptr(std::runtime_error("Offline.")));
  EXPECT_TRUE(world.errors.isEmpty()) << "a failed mark-read is dropped";
  // The slot is emptied after the rejection, so the second request is not held. That it goes out
  // at all shows that a failed one does not block later ones.
  world.heldAction.reset();
  state->selectFriend("bo");
  world.clock.renderFrame();
  EXPECT_EQ(world.sent.size(), 2U) << "the next selection asks again";
}

TEST_F(Conversation, AQuoteJumpHighlightsForNineHundredMillisecondsAndRestarts) {
  world.social.friends = {friendNamed("ada", "Ada")};
  world.social.messages = {sentMessage("a", "ada", "me", "1", 1min), sentMessage("b", "me", "ada", "2", 2min),
                           sentMessage("c", "ada", "me", "3", 3min)};
  open();
  QSignalSpy jumps(state.get(), &FriendsScreenState::quotedMessageJumpRequested);
  EXPECT_EQ(state->jumpToQuotedMessage("unknown"), -1);
  EXPECT_EQ(state->highlightedMessageId(), QString());
  EXPECT_EQ(jumps.count(), 0);

  // Newest first, the rows are c, b, a, so "a" is row 2 and "b" is row 1. An unknown id gives -1
  // and no signal.
  EXPECT_EQ(state->jumpToQuotedMessage("a"), 2);
  EXPECT_EQ(jumps.last().at(1).toDouble(), 1.0);
  world.clock.advance(600ms);
  EXPECT_EQ(state->jumpToQuotedMessage("b"), 1);
  // The second jump came at 600 ms and it is now 1200 ms. The first highlight would have ended at
  // 900 ms, so "b" still being lit shows that the time restarted; it ends at 600 + 900 = 1500 ms.
  world.clock.advance(600ms);
  EXPECT_EQ(state->highlightedMessageId(), QStringLiteral("b"));
  world.clock.advance(300ms);
  EXPECT_EQ(state->highlightedMessageId(), QString());
}

TEST_F(Conversation, OnlyAConfirmedWebLinkIsOpenedAndTheFieldGetsTheFocusBack) {
  world.social.friends = {friendNamed("ada", "Ada")};
  open();
  QSignalSpy focus(state.get(), &FriendsScreenState::messageFocusRequested);
  state->finishOpenLink("https://a.example/x", false);
  // Confirmed, but its scheme is not a web one, so confirmation alone does not open a link.
  state->finishOpenLink("javascript:alert(1)", true);
  EXPECT_TRUE(world.linksOpened.empty());
  state->finishOpenLink("https://a.example/x", true);
  ASSERT_EQ(world.linksOpened.size(), 1U);
  EXPECT_EQ(world.linksOpened[0], QUrl("https://a.example/x"));
  // One focus request for each of the three calls, whether the link was opened or not.
  EXPECT_EQ(focus.count(), 3);
}

TEST_F(Conversation, ThePrimaryActionFollowsTheTextThePendingBattleAndTheChoices) {
  world.social.friends = {friendNamed("ada", "Ada")};
  open();
  EXPECT_EQ(state->primaryActionName(), QStringLiteral("invite"));
  EXPECT_EQ(state->primaryActionWidth(), 112);
  state->openInviteChoices();
  EXPECT_EQ(state->primaryActionName(), QStringLiteral("choices"));
  EXPECT_EQ(state->primaryActionWidth(), 240);
  state->setComposerText("x");
  EXPECT_FALSE(state->inviteChoicesOpen()) << "typing closes the choices";
  state->setComposerText({});
  // The pending battle is with Ada, the selected friend, and takes effect once
  // handleClientChanged() has run. With the field empty again, the action turns from inviting to
  // cancelling.
  world.social.pendingBattle = protocol::OnlinePendingBattleView{.friendAccountId = "ada"};
  state->handleClientChanged();
  EXPECT_EQ(state->primaryActionName(), QStringLiteral("cancel"));
  // 600 characters are cut to the limit instead of being refused. The check holds only while
  // friendMessageMaximumLength is no more than 600.
  state->setComposerText(QString(600, QLatin1Char('a')));
  EXPECT_EQ(state->composerText().size(), friendMessageMaximumLength);
}

}  // namespace friends_screen_conversation_test
}  // namespace zelk::online::social
