/*
 * Checks the plain functions behind a friends conversation by values alone: the emoji list, the
 * menu entries and their place, the copied text, reactions and game invites. No window or server
 * takes part, and the current time is handed in where it matters. "me" is the signed-in account
 * throughout and "ada" the friend, so a message's sender decides what may be done with it. Most
 * tests walk a table of cases, and lists are joined into one string so that a single comparison
 * covers both content and order.
 */
#include <gtest/gtest.h>

#include "social/friends_message_actions.h"
#include "widgets/emoji_catalog.h"

namespace zelk::online::social {
namespace friends_message_actions_test {

using namespace std::chrono_literals;

// The addressee follows from the sender: "me" writes to "ada", and another sender writes to "me".
// The body is padded with spaces so that the copy test can tell a trimmed text from a raw one.
protocol::OnlineFriendMessageView messageFrom(const std::string& from) {
  return {.messageId = "m1", .fromAccountId = from, .toAccountId = from == "me" ? "ada" : "me", .body = "  Ahoy  "};
}

// Keeps the order of the entries. A message without entries gives an empty list, which joins to ""
// as the deleted message's row expects.
QStringList words(const std::vector<MessageActionEntry>& entries) {
  QStringList list;
  for (const auto& entry : entries) list << entry.word;
  return list;
}

TEST(EmojiCatalogue, StartsWithTheQuickReactionsThenTheNewFavouritesAndHoldsEveryEmojiOnce) {
  const auto& catalog = emojiCatalog();
  EXPECT_EQ(catalog.mid(0, 6).join(' '), QString::fromUtf8("👍 ❤️ 😂 😮 😢 🙏"));
  // The heart is two code points, U+2764 and the variation selector U+FE0F. Without the selector
  // it is a different string that may look the same in an editor, so it is spelled out here.
  EXPECT_EQ(catalog.at(1), QString::fromUcs4(std::array<char32_t, 2>{0x2764, 0xFE0F}.data(), 2));
  // The favourites already among the six are not added again.
  EXPECT_EQ(catalog.mid(6, 4).join(' '), QString::fromUtf8("😀 😃 😄 😁"));
  // Index 79: the six quick reactions take 0 to 5 and the 74 entries after them take 6 to 79.
  EXPECT_EQ(catalog.at(6 + 74 - 1), QString::fromUtf8("💰"));
  // A set drops repeats, so equal sizes mean that no emoji occurs twice.
  EXPECT_EQ(catalog.size(), QSet<QString>(catalog.begin(), catalog.end()).size());
  // A flag is a pair of regional indicator letters, and the pair has to be held as one entry.
  EXPECT_TRUE(catalog.contains(QString::fromUtf8("🇫🇷")));

  QStringList categoryWords;
  for (const auto& info : emojiDataSetCategories()) categoryWords << QLatin1String(info.word);
  EXPECT_EQ(categoryWords.join(' '), "smileys animals foods travel activities objects symbols flags");
}

TEST(QuickReactions, AreTheDistinctRecentReactionsThenTheCatalogueSixInAll) {
  struct Case {
    QStringList recent;
    const char* expected;
  };
  // Recent reactions lead and the catalogue fills the row up to six. In the second row 👍 is
  // already taken, so the catalogue's own is skipped and 🙏 drops out as the seventh. The third row
  // loses its repeated 🔥 and its empty string. The fourth has seven recent ones, so "g" is cut and
  // the catalogue adds nothing.
  const Case cases[] = {
      {{}, "👍 ❤️ 😂 😮 😢 🙏"},
      {{QString::fromUtf8("🔥"), QString::fromUtf8("👍")}, "🔥 👍 ❤️ 😂 😮 😢"},
      {{QString::fromUtf8("🔥"), QString::fromUtf8("🔥"), QString()}, "🔥 👍 ❤️ 😂 😮 😢"},
      {QString::fromUtf8("a b c d e f g").split(' '), "a b c d e f"},
  };
  for (const auto& c : cases) EXPECT_EQ(quickReactionChoices(c.recent).join(' '), QString::fromUtf8(c.expected));
}

TEST(FriendsEmojiPanel, IsSizedByTheWindowAndPutsTheEmojiInPlaceOfTheSelection) {
  struct Size {
    double windowWidth, windowHeight, width, height;
  };
  // The widths fit the window less 24, at most 420 and never below 0: 300 gives 276, and 10 gives
  // 0. The heights fit 0.52 of the window held between 240 and 360: 400 would give 208 and is
  // raised to 240, 600 gives 312, and 800 would give 416 and is cut to 360.
  for (const auto& c : {Size{300, 400, 276, 240}, Size{1280, 800, 420, 360}, Size{10, 600, 0, 312}}) {
    const auto size = friendsEmojiPanelSize(c.windowWidth, c.windowHeight);
    EXPECT_DOUBLE_EQ(size.width, c.width);
    EXPECT_DOUBLE_EQ(size.height, c.height);
  }
  const auto grin = QString::fromUtf8("😀");
  struct Insert {
    int start, end;
    const char* text;
    int caret;
  };
  // Positions count UTF-16 units, of which the grin takes two: inserted at 1, it leaves the caret
  // at 3. A selection given backwards, 2 to 0, replaces the same text as 0 to 2. With -1 for both
  // ends the emoji goes to the end of the text, so the caret lands at 2 + 2 = 4.
  for (const auto& c : {Insert{1, 1, "a😀b", 3}, Insert{0, 2, "😀", 2}, Insert{2, 0, "😀", 2}, Insert{-1, -1, "ab😀", 4}}) {
    const auto edit = insertEmojiAtSelection(QStringLiteral("ab"), c.start, c.end, grin);
    EXPECT_EQ(edit.text, QString::fromUtf8(c.text));
    EXPECT_EQ(edit.caret, c.caret);
  }
}

TEST(MessageActions, OfferOnlyTheEntriesThatApplyAtTheirWidth) {
  auto plain = messageFrom("ada");
  auto own = messageFrom("me");
  // The shares and the result start from the player's own message, so the entries they lack
  // compared with it come from their kind and not from their sender.
  auto deck = own;
  deck.messageType = "deckShare";
  deck.deckShare = protocol::OnlineDeckShareView{};
  auto replay = own;
  replay.messageType = "replayShare";
  replay.replayShare = protocol::OnlineReplaySummary{};
  auto result = own;
  result.messageType = "gameResult";
  result.gameResult = protocol::OnlineFriendGameResultView{};
  auto deleted = own;
  deleted.deletedAtUtc = protocol::UtcDateTime{1min};
  struct Case {
    protocol::OnlineFriendMessageView message;
    const char* entries;
    double width;
  };
  // Only a plain own message can be edited, and only a friend's message is reported. A deletion
  // time empties the menu even for an own message. The deck's extra entry goes with the wider 292.
  const Case cases[] = {
      {plain, "reply copy report", 260},
      {own, "reply edit copy delete", 260},
      {deck, "reply copy add-deck delete", 292},
      {replay, "reply copy", 260},
      {result, "reply copy delete", 260},
      {deleted, "", 260},
  };
  const std::optional<std::string> self = std::string("me");
  for (const auto& c : cases) {
    EXPECT_EQ(words(messageActionEntries(c.message, self)).join(' '), c.entries);
    EXPECT_EQ(messageActionsMenuWidth(c.message, false), c.width);
    // With the second argument true the width is 420 whatever the message, even for the deleted
    // one that has no entries.
    EXPECT_EQ(messageActionsMenuWidth(c.message, true), 420);
  }
  const auto entries = messageActionEntries(plain, self);
  EXPECT_EQ(entries.back().label, QStringLiteral("Report"));
  EXPECT_TRUE(entries.back().destructive);
  EXPECT_FALSE(entries.front().destructive);
  EXPECT_FALSE(canEditMessage(own, std::nullopt)) << "signed out, nothing is one's own";
}

TEST(MessageActions, OpenAboveThePointerWhenThereIsRoomElseBelowAndStayInside) {
  struct Case {
    double x, y, left, top;
  };
  // A screen of 800 by 600 and a menu of 260 by 200.
  const Case cases[] = {
      {300, 400, 282, 190},  // above
      {300, 217, 282, 227},  // 7 short of room above: below
      {790, 400, 532, 190},  // pushed in from the right edge
      {2, 590, 8, 380},      // kept inside on the left and the bottom
  };
  for (const auto& c : cases) {
    const auto place = messageActionsPlacement(800, 600, c.x, c.y, 260, 200);
    EXPECT_EQ(place.left, c.left) << c.x << "," << c.y;
    EXPECT_EQ(place.top, c.top) << c.x << "," << c.y;
  }
  // Under a banner band of 80 the menu that would reach into it opens below the pointer.
  EXPECT_EQ(messageActionsPlacement(800, 600, 300, 270, 260, 200, 80).top, 280);
  // The margin of 8 counts from the band's lower edge, so the top must be at least 88. Here 300 -
  // 210 = 90 just fits, while the pointer at 270 would give 60.
  EXPECT_EQ(messageActionsPlacement(800, 600, 300, 300, 260, 200, 80).top, 90);
  // A menu larger than the screen shrinks to it less the margin on both sides: 100 - 16 = 84 and
  // 60 - 16 = 44.
  const auto tiny = messageActionsPlacement(100, 60, 50, 50, 260, 200);
  EXPECT_EQ(tiny.width, 84);
  EXPECT_EQ(tiny.height, 44);
  EXPECT_EQ(tiny.left, 8);
}

TEST(MessageActions, CopyTheTextThatStandsForTheMessage) {
  const std::optional<std::string> self = std::string("me");
  // Stands in for the real deck text, so the expected "list of Red" shows that the callback was
  // given the message's own share.
  const auto decklist = [](const protocol::OnlineDeckShareView& share) {
    return QString::fromStdString("list of " + share.name);
  };
  const auto with = [](auto change) {
    auto message = messageFrom("ada");
    change(message);
    return message;
  };
  using M = protocol::OnlineFriendMessageView;
  struct Case {
    M message;
    std::optional<QString> copied;
  };
  // No value means there is nothing to copy, as for a deleted message, while a blank body still
  // copies as an empty text. The other rows keep the body "  Ahoy  ", so they also show that a
  // share, invite or result takes precedence over it. A result without its details reads as a
  // draw.
  const Case cases[] = {
      {with([](M&) {}), QStringLiteral("Ahoy")},
      {with([](M& m) { m.body = "   "; }), QString()},
      {with([](M& m) { m.deletedAtUtc = protocol::UtcDateTime{1min}; }), std::nullopt},
      {with([](M& m) { m.deckShare = protocol::OnlineDeckShareView{.name = "Red"}; }), QStringLiteral("list of Red")},
      {with([](M& m) {
         m.messageType = "friendMatchReplay";
         m.replayShare = protocol::OnlineReplaySummary{};
       }),
       QStringLiteral("Replay")},
      {with([](M& m) { m.replayShare = protocol::OnlineReplaySummary{}; }), QStringLiteral("Replay shared")},
      {with([](M& m) { m.messageType = "gameInvite"; }), QStringLiteral("Game invite")},
      {with([](M& m) { m.messageType = "gameResult"; }), QStringLiteral("Draw")},
      {with([](M& m) {
         m.messageType = "gameResult";
         m.gameResult = protocol::OnlineFriendGameResultView{.winnerAccountId = "me"};
       }),
       QStringLiteral("You won")},
      {with([](M& m) {
         m.messageType = "gameResult";
         m.gameResult = protocol::OnlineFriendGameResultView{.winnerAccountId = "ada"};
       }),
       QStringLiteral("You lost")},
  };
  for (const auto& c : cases) EXPECT_EQ(copyableMessageText(c.message, self, decklist), c.copied);
}

TEST(MessageReactions, TheOwnEmojiIsTakenBackAnotherReplacesItAndTheRecentListMovesEitherWay) {
  const std::optional<std::string> self = std::string("me");
  auto message = messageFrom("ada");
  message.reactions = {{.emoji = "👍", .accountIds = {"ada", "me"}}, {.emoji = "😂", .accountIds = {"ada"}}};
  const QStringList recent = {QString::fromUtf8("😂"), QString::fromUtf8("🔥")};

  // Choosing the emoji one already gave yields no emoji, which stands for taking it back. It still
  // moves to the head of the recent list.
  const auto removal = messageReactionChoice(message, QString::fromUtf8("👍"), self, recent);
  EXPECT_EQ(removal.emoji, std::nullopt);
  EXPECT_EQ(removal.recentReactions.join(' '), QString::fromUtf8("👍 😂 🔥"));

  const auto replacement = messageReactionChoice(message, QString::fromUtf8("😂"), self, recent);
  EXPECT_EQ(replacement.emoji, std::optional<std::string>("😂")) << "the friend's 😂 is not the player's";
  EXPECT_EQ(replacement.recentReactions.join(' '), QString::fromUtf8("😂 🔥"));

  // The list holds nine at most: "x" goes in front and "i" falls off the end.
  const QStringList nine = QStringLiteral("a b c d e f g h i").split(' ');
  EXPECT_EQ(messageReactionChoice(message, "x", self, nine).recentReactions.join(' '), "x a b c d e f g h");
}

TEST(GameInvites, SayWhoWaitsForWhomAndOfferTheAnswersOnlyWhileOpen) {
  // The cases expire at 105 or 100 minutes. An invite that expires exactly at this time no longer
  // counts as open.
  const auto now = protocol::UtcDateTime{100min};
  const auto invite = [&](const std::string& from, const std::string& status, protocol::OnlineMatchMode mode,
                          std::chrono::minutes expires) {
    return protocol::OnlineGameInviteView{.inviteId = "i1",
                                          .fromAccountId = from,
                                          .fromUsername = from == "me" ? "Me" : "Ada",
                                          .toAccountId = from == "me" ? "ada" : "me",
                                          .toUsername = from == "me" ? "Ada" : "Me",
                                          .status = status,
                                          .expiresAtUtc = protocol::UtcDateTime{expires},
                                          .matchMode = mode};
  };
  using protocol::OnlineMatchMode;
  struct Case {
    protocol::OnlineGameInviteView invite;
    const char* heading;
    const char* line;
    const char* status;
    GameInviteButtons buttons;
  };
  // Buttons need a pending status and an expiry still ahead; the direction then picks answer or
  // cancel. A sent invite that is no longer open says "Sent to" instead of "Waiting for". The
  // status is trimmed and capitalised for display, and a blank one reads "Unknown".
  const Case cases[] = {
      {invite("ada", "pending", OnlineMatchMode::training, 105min), "Training invite", "Ada wants to train.",
       "Status: Pending", GameInviteButtons::answer},
      {invite("ada", "pending", OnlineMatchMode::normal, 105min), "Game invite", "Ada wants to play.", "Status: Pending",
       GameInviteButtons::answer},
      {invite("me", "pending", OnlineMatchMode::normal, 105min), "Invite sent", "Waiting for Ada.", "Status: Pending",
       GameInviteButtons::cancel},
      {invite("me", "pending", OnlineMatchMode::training, 100min), "Training invite sent", "Sent to Ada.",
       "Status: Pending", GameInviteButtons::none},
      {invite("me", " declined ", OnlineMatchMode::normal, 105min), "Invite sent", "Sent to Ada.",
       "Status: Declined", GameInviteButtons::none},
      {invite("ada", "  ", OnlineMatchMode::normal, 105min), "Game invite", "Ada wants to play.", "Status: Unknown",
       GameInviteButtons::none},
  };
  for (const auto& c : cases) {
    const auto content = gameInviteContent(c.invite, "me", now);
    EXPECT_EQ(content.heading, c.heading);
    EXPECT_EQ(content.line, c.line);
    EXPECT_EQ(content.status, c.status);
    EXPECT_EQ(content.buttons, c.buttons) << c.heading << " " << c.status;
  }
}

TEST(GameInvites, TheDeckToBringIsTheStoredOneWhileUsableElseTheFirst) {
  std::vector<protocol::OnlineSavedDeck> usable(2);
  usable[0].id = "d1";
  usable[1].id = "d2";
  EXPECT_EQ(battleDeckToBring(usable, QStringLiteral("d2"))->id, "d2");
  EXPECT_EQ(battleDeckToBring(usable, QStringLiteral("gone"))->id, "d1");
  EXPECT_EQ(battleDeckToBring(usable, std::nullopt)->id, "d1");
  // Without a usable deck there is none to bring, even when an id is stored, so callers must test
  // the result before reading it.
  EXPECT_FALSE(battleDeckToBring({}, QStringLiteral("d1")));
  // With no account given, a named winner counts as the other player, not as a draw.
  EXPECT_EQ(gameResultLabel(protocol::OnlineFriendGameResultView{.winnerAccountId = "me"}, std::nullopt),
            QStringLiteral("You lost"));
}

}  // namespace friends_message_actions_test
}  // namespace zelk::online::social
