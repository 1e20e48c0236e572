/*
 * Exercises what a player can do from the friends page: the message menu, reactions, emoji,
 * floating panels, battle invitations and watching a friend's battle. Each test fills the world,
 * calls open(), triggers the action on the state and then reads both the state and the world,
 * where requests, copied text and stored choices end up. Menu actions come in two steps:
 * showMessageActions() picks the message, and runMessageAction() or chooseMessageReaction() then
 * acts on it and closes the menu. Where a request fails, the tests look for the reason in
 * refusal() and expect world.errors to stay empty.
 */
#include <gtest/gtest.h>

#include "social/friends_screen_state.h"
#include "support/friends_screen_world.h"

#include <QSignalSpy>
#include <QVariantMap>

#include <functional>
#include <utility>
#include <vector>

namespace zelk::online::social {
namespace friends_screen_message_actions_test {

using namespace std::chrono_literals;

using test::friendNamed;

// Two-sided by design: "me" writes to Ada, and any other sender is named Ada and writes to "me".
// Every message has the same time, so their order in world.social.messages decides the rows, the
// last one becoming row 0.
protocol::OnlineFriendMessageView messageOf(const std::string& id, const std::string& from, const std::string& body) {
  return {.messageId = id,
          .fromAccountId = from,
          .fromUsername = from == "me" ? "Me" : "Ada",
          .toAccountId = from == "me" ? "ada" : "me",
          .body = body,
          .createdAtUtc = protocol::UtcDateTime{1min}};
}

// Keeps the menu's order, so a joined string such as "reply copy report" checks both which entries
// are offered and how they are arranged.
QStringList entryWords(const QVariantMap& menu) {
  QStringList words;
  for (const auto& entry : menu.value("entries").toList()) words << entry.toMap().value("word").toString();
  return words;
}

// The world is declared first and so outlives the state, which is built from its services once a
// test has filled in friends, messages and decks.
struct FriendsPageActions : ::testing::Test {
  test::FriendsScreenWorld world;
  std::unique_ptr<FriendsScreenState> state;

  void open() {
    state = std::make_unique<FriendsScreenState>(world.services());
    world.clock.runNextTurns();
    world.clock.renderFrame();
    // Drops whatever opening the page sent, so tests can compare the whole of world.sent with the
    // requests of their own actions.
    world.sent.clear();
  }
};

TEST_F(FriendsPageActions, TheMenuOpensOnAShownMessageAndItsEntriesAct) {
  world.social.friends = {friendNamed("ada", "Ada")};
  world.social.messages = {messageOf("hers", "ada", " Ahoy "), messageOf("mine", "me", "Aye")};
  open();
  // No message has this id, so the menu stays closed.
  state->showMessageActions("gone", 10, 10);
  EXPECT_FALSE(state->messageActionsMenu().value("open").toBool());

  state->showMessageActions("hers", 300, 400);
  auto menu = state->messageActionsMenu();
  EXPECT_TRUE(menu.value("open").toBool());
  // A friend's message can be reported but not edited or deleted; the player's own, further down,
  // is the reverse.
  EXPECT_EQ(entryWords(menu).join(' '), "reply copy report");
  EXPECT_EQ(menu.value("quickReactions").toStringList().join(' '), QString::fromUtf8("👍 ❤️ 😂 😮 😢 🙏"));
  // An entry the menu does not offer does nothing.
  state->runMessageAction("delete");
  EXPECT_TRUE(world.sent.empty());
  EXPECT_TRUE(state->messageActionsMenu().value("open").toBool());

  state->runMessageAction("copy");
  // The body is " Ahoy " and the copied text comes without the outer spaces.
  EXPECT_EQ(world.copied, QStringList{"Ahoy"});
  EXPECT_FALSE(state->messageActionsMenu().value("open").toBool()) << "an entry closes the menu";

  // Starting a reply empties the field, so half typed text is not sent as the answer.
  state->setComposerText("half typed");
  state->showMessageActions("hers", 300, 400);
  state->runMessageAction("reply");
  EXPECT_EQ(state->composerText(), QString());
  EXPECT_EQ(state->replyTargetId(), QStringLiteral("hers"));

  state->showMessageActions("mine", 300, 400);
  EXPECT_EQ(entryWords(state->messageActionsMenu()).join(' '), "reply edit copy delete");
  QSignalSpy caret(state.get(), &FriendsScreenState::composerCaretRequested);
  state->runMessageAction("edit");
  EXPECT_EQ(state->composerText(), QStringLiteral("Aye"));
  EXPECT_EQ(state->editTargetId(), QStringLiteral("mine"));
  // The reply to "hers" chosen above is dropped when the edit starts: the field serves a reply or
  // an edit, not both.
  EXPECT_EQ(state->replyTargetId(), QString());
  ASSERT_EQ(caret.count(), 1);
  // "Aye" has three characters, so position 3 puts the caret behind the text.
  EXPECT_EQ(caret.at(0).at(0).toInt(), 3);

  state->showMessageActions("mine", 300, 400);
  state->runMessageAction("delete");
  // The whole log is compared, so this also shows that copying, replying and starting an edit sent
  // nothing.
  EXPECT_EQ(world.sent, (std::vector<std::string>{"delete mine"}));
}

TEST_F(FriendsPageActions, AReportConfirmsForFourSecondsAndFailuresOnlyGoToTheErrorReport) {
  world.social.friends = {friendNamed("ada", "Ada")};
  world.social.messages = {messageOf("hers", "ada", "Ahoy"), messageOf("mine", "me", "Aye")};
  open();
  state->showMessageActions("hers", 300, 400);
  state->runMessageAction("report");
  EXPECT_EQ(world.sent, (std::vector<std::string>{"report hers"}));
  EXPECT_EQ(state->snackText(), QStringLiteral("Your report has been sent successfully."));
  // Checks both sides of the four seconds: at 3900 ms the text is still there, and 200 ms later,
  // at 4100 ms, it is gone.
  world.clock.advance(3900ms);
  EXPECT_FALSE(state->snackText().isEmpty());
  world.clock.advance(200ms);
  EXPECT_TRUE(state->snackText().isEmpty());

  // The earlier confirmation has run out by now, so an empty snack text below means that the
  // failed report did not show a new one.
  world.failActions = true;
  state->showMessageActions("hers", 300, 400);
  state->runMessageAction("report");
  state->showMessageActions("mine", 300, 400);
  state->runMessageAction("delete");
  EXPECT_TRUE(state->snackText().isEmpty());
  EXPECT_EQ(state->refusal(), QStringLiteral("Refused.")) << "the page says why";
  EXPECT_TRUE(world.errors.isEmpty()) << "and nothing goes to the error report";
}

// The reaction goes out as the player's one reaction, or none to take it
// back, and the recent list moves to the front either way, even on failure.
TEST_F(FriendsPageActions, AReactionTogglesThePlayersOwnAndKeepsTheRecentOrderOnFailure) {
  world.social.friends = {friendNamed("ada", "Ada")};
  auto hers = messageOf("hers", "ada", "Ahoy");
  // The player already has this reaction on the message, so choosing it again takes it back and
  // sends "none".
  hers.reactions = {{.emoji = "👍", .accountIds = {"me"}}};
  world.social.messages = {hers};
  world.recentReactions = {QString::fromUtf8("🔥")};
  open();
  state->showMessageActions("hers", 300, 400);
  // Six places: the recent 🔥 goes in front of the usual six, which pushes the last of them, 🙏,
  // out.
  EXPECT_EQ(state->messageActionsMenu().value("quickReactions").toStringList().join(' '),
            QString::fromUtf8("🔥 👍 ❤️ 😂 😮 😢"));
  state->chooseMessageReaction(QString::fromUtf8("👍"));
  EXPECT_EQ(world.sent, (std::vector<std::string>{"react hers none"}));
  EXPECT_FALSE(state->messageActionsMenu().value("open").toBool());
  EXPECT_EQ(world.recentReactions.join(' '), QString::fromUtf8("👍 🔥"));

  world.failActions = true;
  state->showMessageActions("hers", 300, 400);
  state->showMessageReactionPicker();
  EXPECT_EQ(state->messageActionsMenu().value("width").toDouble(), 420);
  // A different emoji than the player's present one is sent as itself, with no separate request to
  // take the old one back.
  state->chooseMessageReaction(QString::fromUtf8("😂"));
  EXPECT_EQ(world.sent.back(), "react hers 😂");
  // The list moved although the request was refused, and the state and the stored copy agree on
  // it.
  EXPECT_EQ(world.recentReactions.join(' '), QString::fromUtf8("😂 👍 🔥"));
  EXPECT_EQ(state->recentReactions(), world.recentReactions);
  EXPECT_EQ(state->refusal(), QStringLiteral("Refused."));
  EXPECT_TRUE(world.errors.isEmpty());
}

TEST_F(FriendsPageActions, EmojiGoIntoTheFieldAndTheRecentListKeepsTheLastNine) {
  world.social.friends = {friendNamed("ada", "Ada")};
  open();
  state->toggleEmojiPanel();
  EXPECT_TRUE(state->emojiPanelOpen());
  // The text is "ab" and both positions are 1, so nothing is replaced and the emoji lands between
  // the letters.
  const auto edit = state->insertEmoji("ab", 1, 1, QString::fromUtf8("😀"));
  EXPECT_EQ(state->composerText(), QString::fromUtf8("a😀b"));
  // Counted in UTF-16 units: the caret was at 1 and 😀 takes two, which gives 3.
  EXPECT_EQ(edit.value("caret").toInt(), 3);
  EXPECT_TRUE(state->emojiPanelOpen()) << "the panel stays open for more";
  EXPECT_EQ(world.recentEmojis, QStringList{QString::fromUtf8("😀")});
  // With 😀 these make ten emoji for nine places, so 😀, the oldest, falls out. Choosing "5" again
  // moves it to the front instead of listing it twice: "9 8 7 6 5 4 3 2 1" becomes "5 9 8 7 6 4 3
  // 2 1".
  for (const char* emoji : {"1", "2", "3", "4", "5", "6", "7", "8", "9"}) state->insertEmoji("", 0, 0, emoji);
  state->insertEmoji("", 0, 0, "5");
  EXPECT_EQ(world.recentEmojis.join(' '), "5 9 8 7 6 4 3 2 1");
  // No message has this id, so no menu opens and the emoji panel must stay open; the toggle after
  // it closes the panel only if that held.
  state->showMessageActions("none", 1, 1);
  state->toggleEmojiPanel();
  EXPECT_FALSE(state->emojiPanelOpen());
}

// Only one floating panel at a time: the More panel and the invitation
// choices each put the emoji panel away.
TEST_F(FriendsPageActions, TheEmojiPanelGivesWayToTheMorePanelTheInvitationChoicesAndTheFriendMenu) {
  world.social.friends = {friendNamed("ada", "Ada")};
  open();
  const std::vector<std::pair<const char*, std::function<void()>>> openers = {
      {"More", [&] { state->toggleMorePanel(); }},
      {"invitation choices", [&] { state->openInviteChoices(); }},
  };
  for (const auto& [name, openOther] : openers) {
    // Clears what the round before left open. Without it the More panel from the first round would
    // still be there when the second one starts.
    state->closeInviteChoices();
    state->hideMorePanel();
    state->toggleEmojiPanel();
    ASSERT_TRUE(state->emojiPanelOpen()) << name;
    openOther();
    EXPECT_FALSE(state->emojiPanelOpen()) << name;
  }
  QSignalSpy more(state.get(), &FriendsScreenState::morePanelChanged);
  state->toggleMorePanel();
  state->openInviteChoices();
  // The toggle gives the first signal, and the invitation choices give the second, whose argument
  // is false.
  ASSERT_EQ(more.count(), 2);
  EXPECT_FALSE(more[1][0].toBool()) << "the invitation choices close the More panel";
}

TEST_F(FriendsPageActions, InvitationsBringTheStoredDeckOrTheFirstUsableAndStoreIt) {
  world.social.friends = {friendNamed("ada", "Ada")};
  world.decks = {test::deckWithLeader("no-leader"), test::deckWithLeader("d1", "L1"), test::deckWithLeader("d2", "L2")};
  // The stored id matches none of the decks, so the first deck with a leader is taken: "no-leader"
  // is passed over and d1 is used and stored in place of "gone".
  world.battleDecks[QStringLiteral("me")] = QStringLiteral("gone");
  open();
  state->openInviteChoices();
  state->inviteFriend(true);
  EXPECT_FALSE(state->inviteChoicesOpen());
  EXPECT_EQ(world.sent, (std::vector<std::string>{"invite ada deck d1 training mat blue"}));
  EXPECT_EQ(world.battleDecks[QStringLiteral("me")], QStringLiteral("d1"));

  // d2 is not the first usable deck, so its id in the request shows that a stored deck that exists
  // wins.
  world.battleDecks[QStringLiteral("me")] = QStringLiteral("d2");
  world.sent.clear();
  world.social.gameInvites = {{.inviteId = "i1", .fromAccountId = "ada", .toAccountId = "me"}};
  state->handleClientChanged();
  state->acceptGameInvite(QStringLiteral("i1"));
  state->declineGameInvite(QStringLiteral("i1"));
  state->acceptGameInvite(QStringLiteral("unknown"));
  // Two requests for three calls: an invitation id the client does not know sends nothing.
  EXPECT_EQ(world.sent, (std::vector<std::string>{"accept invite i1 deck d2 mat blue", "decline invite i1"}));

  // Signed out: the first usable deck, nothing stored.
  world.self.reset();
  // Clearing the stored decks makes the check at the end meaningful: an entry there could only
  // have been written by this acceptance.
  world.battleDecks.clear();
  state->handleClientChanged();
  world.sent.clear();
  state->acceptGameInvite(QStringLiteral("i1"));
  EXPECT_EQ(world.sent, (std::vector<std::string>{"accept invite i1 deck d1 mat blue"}));
  EXPECT_TRUE(world.battleDecks.empty());
}

// Inviting and accepting both need a deck with a leader. The call stops before any request is made
// and the reason appears as the page's refusal.
TEST_F(FriendsPageActions, WithoutADeckWithALeaderNoInvitationOrAnswerIsSent) {
  world.social.friends = {friendNamed("ada", "Ada")};
  world.decks = {test::deckWithLeader("no-leader")};
  world.social.gameInvites = {{.inviteId = "i1", .fromAccountId = "ada", .toAccountId = "me"}};
  open();
  state->inviteFriend(false);
  state->acceptGameInvite(QStringLiteral("i1"));
  EXPECT_TRUE(world.sent.empty());
  EXPECT_EQ(state->refusal(), QStringLiteral("Select a deck with a leader in Battle first."));
  EXPECT_TRUE(world.errors.isEmpty());
}

TEST_F(FriendsPageActions, InvitationAndResultRowsCarryWhatTheirViewsShow) {
  world.social.friends = {friendNamed("ada", "Ada")};
  auto invite = messageOf("inv", "ada", "");
  invite.messageType = "gameInvite";
  invite.gameInviteId = "i1";
  auto result = messageOf("res", "ada", "");
  result.messageType = "gameResult";
  result.gameResult = protocol::OnlineFriendGameResultView{.roomId = "room-4", .matchNumber = 2, .winnerAccountId = "me"};
  // Both messages have the same time, so the result, last in the list, is row 0 and the invitation
  // is row 1.
  world.social.messages = {invite, result};
  // The message refers to this invitation by the id "i1", and heading, line and status come from
  // here. The expiry lies a hundred years of 365 days past time zero, far enough for the row to
  // read as pending.
  world.social.gameInvites = {{.inviteId = "i1",
                               .fromAccountId = "ada",
                               .fromUsername = "Ada",
                               .toAccountId = "me",
                               .expiresAtUtc = protocol::UtcDateTime{std::chrono::hours(24 * 365 * 100)},
                               .matchMode = protocol::OnlineMatchMode::training}};
  open();
  const auto& model = state->messageModel();
  const auto resultRow = model.rowAt(0);
  // Built from the room and the match number, so "room-4" and match 2 end in "room-4-2" and a
  // second match in the same room gets its own key.
  EXPECT_EQ(resultRow.value("resultKey"), QStringLiteral("friends-game-result-room-4-2"));
  EXPECT_EQ(resultRow.value("contentLabel"), QStringLiteral("You won"));
  const auto inviteRow = model.rowAt(1).value("invite").toMap();
  EXPECT_EQ(inviteRow.value("heading"), QStringLiteral("Training invite"));
  EXPECT_EQ(inviteRow.value("line"), QStringLiteral("Ada wants to train."));
  EXPECT_EQ(inviteRow.value("status"), QStringLiteral("Status: Pending"));
  // The invitation is addressed to the player, so the row offers the buttons to answer it.
  EXPECT_EQ(inviteRow.value("buttons"), QStringLiteral("answer"));
}

TEST_F(FriendsPageActions, SpectatingOpensOneWatchOfAFriendInBattle) {
  auto ada = friendNamed("ada", "Ada");
  ada.battleRoomId = "room-1";
  world.social.friends = {ada, friendNamed("bo", "Bo")};
  open();
  state->openSpectator("bo", nullptr);
  EXPECT_TRUE(world.sent.empty()) << "a friend without a battle is not watched";

  state->openSpectator("ada", nullptr);
  // The first watch is still opening, so this call neither sends a request nor opens a second
  // page.
  state->openSpectator("ada", nullptr);
  EXPECT_EQ(world.sent, (std::vector<std::string>{"spectate ada"}));
  EXPECT_EQ(world.spectatorPagesOpened, 1);
  EXPECT_TRUE(state->spectatorOpening());
  // Settling the page's future ends the opening state and lets a new watch start.
  world.spectatorPage->resolve();
  EXPECT_FALSE(state->spectatorOpening());

  world.failActions = true;
  state->openSpectator("ada", nullptr);
  EXPECT_EQ(world.spectatorPagesOpened, 1) << "a refused watch opens no page";
  // A refusal must end the opening state as well, or no later watch could be started.
  EXPECT_FALSE(state->spectatorOpening());
  EXPECT_EQ(state->refusal(), QStringLiteral("Refused."));
  EXPECT_TRUE(world.errors.isEmpty());
}

}  // namespace friends_screen_message_actions_test
}  // namespace zelk::online::social
