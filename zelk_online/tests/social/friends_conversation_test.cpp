/*
 * Checks the calculations behind the conversation page without a window or a server: splitting
 * links, editing the composer text, choosing its main button, laying out bubbles and reaction
 * chips, and finding day borders and scroll positions. The functions take plain values and return
 * plain results, so most cases are tables of input and expected output. They share no state and
 * can run in whatever order.
 */
#include <gtest/gtest.h>

#include "social/friends_conversation.h"

#include <QDate>
#include <QTime>

namespace zelk::online::social {
namespace friends_conversation_test {

// Builds the instant from a wall clock time in the zone of the machine. Day borders are judged in
// local time, so the dates below hold wherever the tests run.
protocol::UtcDateTime localTime(int year, int month, int day, int hour, int minute) {
  return protocol::UtcDateTime{
      std::chrono::milliseconds{QDateTime(QDate(year, month, day), QTime(hour, minute)).toMSecsSinceEpoch()}};
}

TEST(FriendsConversation, SplitsLinksFromPlainTextAsTheyAreWritten) {
  struct Case {
    QString text;
    std::vector<MessageTextSegment> segments;
  };
  const std::vector<Case> cases{
      {"see https://a.example/x, then", {{false, "see "}, {true, "https://a.example/x,"}, {false, " then"}}},
      {"(http://a.example/p)", {{false, "("}, {true, "http://a.example/p"}, {false, ")"}}},
      {"https://only.example", {{true, "https://only.example"}}},
      {"http://a.example http://b.example", {{true, "http://a.example"}, {false, " "}, {true, "http://b.example"}}},
      {"", {{false, ""}}},
      {"HTTP://loud.example ftp://x.example https:/half", {{false, "HTTP://loud.example ftp://x.example https:/half"}}},
      {"<b>x</b> <img src=http://e.example/p.png>",
       {{false, "<b>x</b> <img src="}, {true, "http://e.example/p.png"}, {false, ">"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(linkedMessageSegments(c.text), c.segments) << c.text.toStdString();

  // The comma kept by the split does not stop a link from opening. Schemes other than http and
  // https are refused, and so is a host with a space in it.
  EXPECT_TRUE(isOpenableMessageLink("https://a.example/x,"));
  EXPECT_TRUE(isOpenableMessageLink("http://a.example"));
  EXPECT_FALSE(isOpenableMessageLink("javascript:alert(1)"));
  EXPECT_FALSE(isOpenableMessageLink("file:///etc/passwd"));
  EXPECT_FALSE(isOpenableMessageLink("http://exa mple"));
}

TEST(FriendsConversation, LineBreaksReplaceTheSelectionAndGrowTheFieldUpToSevenLines) {
  struct Case {
    QString text;
    int start, end;
    QString result;
    int caret;
  };
  // In abcdef the range 1 to 4 covers bcd, which leaves a, the break and ef, with the caret behind
  // the break at 2. A position of -1 means no selection and appends at the end. A selection made
  // backwards, 3 to 1, counts as 1 to 3.
  const std::vector<Case> cases{
      {"ab", 1, 1, "a\nb", 2},
      {"abcdef", 1, 4, "a\nef", 2},
      {"abc", -1, -1, "abc\n", 4},
      {"abc", 3, 1, "a\n", 2},
  };
  for (const auto& c : cases) {
    const auto edit = insertComposerLineBreak(c.text, c.start, c.end);
    EXPECT_EQ(edit.text, c.result) << c.text.toStdString();
    EXPECT_EQ(edit.caret, c.caret) << c.text.toStdString();
  }
  // A single line is 43.008 high and a line break adds 20. Seven breaks add 140 and reach 183.008,
  // and an eighth adds nothing more.
  EXPECT_DOUBLE_EQ(composerFieldHeight("one line"), 43.008);
  EXPECT_DOUBLE_EQ(composerFieldHeight("a\nb"), 63.008);
  EXPECT_DOUBLE_EQ(composerFieldHeight(QString(7, QLatin1Char('\n'))), 183.008);
  EXPECT_DOUBLE_EQ(composerFieldHeight(QString(8, QLatin1Char('\n'))), 183.008);
}

TEST(FriendsConversation, PrimaryActionPrefersSendThenCancelThenChoices) {
  struct Case {
    QString text;
    bool pending, choices;
    ComposerPrimaryAction action;
  };
  // Text to send wins even while an invitation is pending. Spaces and line breaks alone count as
  // no text, so the second row falls through to cancel.
  const std::vector<Case> cases{
      {"hi", true, true, ComposerPrimaryAction::send},
      {"  \n ", true, true, ComposerPrimaryAction::cancel},
      {"", false, true, ComposerPrimaryAction::choices},
      {"", false, false, ComposerPrimaryAction::invite},
  };
  for (const auto& c : cases)
    EXPECT_EQ(composerPrimaryAction(c.text, c.pending, c.choices), c.action) << c.text.toStdString();
}

TEST(FriendsConversation, BubblesArePlacedSizedAndColouredByKindAndSender) {
  // The variants differ from the plain message by one field each, so a different layout can be
  // traced to that field.
  protocol::OnlineFriendMessageView plain{.messageId = "m"};
  auto deck = plain;
  deck.deckShare = protocol::OnlineDeckShareView{.name = "Reef"};
  auto replay = plain;
  replay.replayShare = protocol::OnlineReplaySummary{};
  auto result = plain;
  result.gameResult = protocol::OnlineFriendGameResultView{};
  auto deleted = plain;
  deleted.deletedAtUtc = protocol::UtcDateTime{};
  struct Case {
    const char* name;
    protocol::OnlineFriendMessageView message;
    bool own, invite;
    MessageBubbleContent content;
    MessageBubblePlacement placement;
    double width;
    const char* colour;
    bool time;
  };
  // The two flags after the message say whether it is one's own and whether its invitation is
  // known. Replays and results sit in the centre; the others go to the end for the sender and to
  // the start for the friend. Shared decks, replays and invitations may be 760 wide, text and
  // results 520, and a replay shows no time.
  const std::vector<Case> cases{
      {"own text", plain, true, false, MessageBubbleContent::text, MessageBubblePlacement::end, 520, "primaryContainer", true},
      {"their text", plain, false, false, MessageBubbleContent::text, MessageBubblePlacement::start, 520,
       "surfaceContainerHighest", true},
      {"deck", deck, true, false, MessageBubbleContent::deckShare, MessageBubblePlacement::end, 760, "primaryContainer", true},
      {"replay", replay, false, false, MessageBubbleContent::replayShare, MessageBubblePlacement::centre, 760,
       "secondaryContainer", false},
      {"invite", plain, false, true, MessageBubbleContent::invite, MessageBubblePlacement::start, 760,
       "surfaceContainerHighest", true},
      {"result", result, true, false, MessageBubbleContent::gameResult, MessageBubblePlacement::centre, 520,
       "secondaryContainer", true},
  };
  for (const auto& c : cases) {
    const auto layout = messageBubbleLayout(c.message, c.own, c.invite);
    EXPECT_TRUE(layout.shown) << c.name;
    EXPECT_EQ(layout.content, c.content) << c.name;
    EXPECT_EQ(layout.placement, c.placement) << c.name;
    EXPECT_EQ(layout.maximumWidth, c.width) << c.name;
    EXPECT_EQ(layout.colourRole, QString::fromLatin1(c.colour)) << c.name;
    EXPECT_EQ(layout.showsTime, c.time) << c.name;
  }
  // Having a deletion time is enough to hide the bubble, even though the time here is just the
  // default value.
  EXPECT_FALSE(messageBubbleLayout(deleted, true, false).shown);
  auto invitation = plain;
  invitation.messageType = "gameInvite";
  invitation.gameInviteId = "invite-1";
  EXPECT_FALSE(messageBubbleLayout(invitation, false, false).shown) << "its invitation is not known (yet)";
  // The same message becomes visible as soon as its invitation is known, with the flag as the sole
  // difference.
  EXPECT_EQ(messageBubbleLayout(invitation, false, true).content, MessageBubbleContent::invite);
}

TEST(FriendsConversation, ReactionChipsCountAboveOneAndKnowTheOwnReaction) {
  // One reaction shows the bare emoji at size 18; from two on, the count follows and the size
  // drops to 15. A chip is one's own if the account id is among its accountIds, wherever it stands
  // in the list.
  const auto alone = messageReactionChip({.emoji = "👍", .accountIds = {"me"}}, std::string("me"));
  EXPECT_EQ(alone.label, QStringLiteral("👍"));
  EXPECT_EQ(alone.fontSize, 18);
  EXPECT_TRUE(alone.mine);
  const auto both = messageReactionChip({.emoji = "👍", .accountIds = {"ada", "me"}}, std::string("me"));
  EXPECT_EQ(both.label, QStringLiteral("👍 2"));
  EXPECT_EQ(both.fontSize, 15);
  EXPECT_FALSE(messageReactionChip({.emoji = "👍", .accountIds = {"ada"}}, std::string("me")).mine);
}

TEST(FriendsConversation, DaysAndTheQuoteJumpEstimate) {
  // These two messages are two minutes apart but on either side of midnight, so the date decides
  // and not the time that passed. The third follows nine hours later on the same day.
  const protocol::OnlineFriendMessageView late{.createdAtUtc = localTime(2025, 3, 1, 23, 59)};
  const protocol::OnlineFriendMessageView after{.createdAtUtc = localTime(2025, 3, 2, 0, 1)};
  const protocol::OnlineFriendMessageView later{.createdAtUtc = localTime(2025, 3, 2, 9, 5)};
  // The list holds pointers in order of time, so the messages must outlive it.
  const FriendsSocialIndex::MessageList conversation{&late, &after, &later};
  // The first message has none before it and therefore starts a day.
  EXPECT_TRUE(startsMessageDay(conversation, 0));
  EXPECT_TRUE(startsMessageDay(conversation, 1));
  EXPECT_FALSE(startsMessageDay(conversation, 2));
  EXPECT_EQ(messageDateKey(after.createdAtUtc), QStringLiteral("2025-03-02"));

  // The share is the number of messages after the quoted one divided by the count less one: for
  // index 1 of 5 that is 3 / 4 = 0.75. A single message would mean dividing by zero, so it gives
  // no share.
  EXPECT_EQ(quotedMessageScrollShare(5, 0), 1.0);
  EXPECT_EQ(quotedMessageScrollShare(5, 4), 0.0);
  EXPECT_EQ(quotedMessageScrollShare(5, 1), 0.75);
  EXPECT_EQ(quotedMessageScrollShare(1, 0), std::nullopt);
}

}  // namespace friends_conversation_test
}  // namespace zelk::online::social
