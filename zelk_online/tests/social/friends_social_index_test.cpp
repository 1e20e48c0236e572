/*
 * Checks the pure logic behind the friends page by building views by hand and comparing what comes
 * back. The account "me" is the viewer throughout, and a message counts as own when that id sent
 * it. The index groups messages by friend, while the free functions sort, filter, label and
 * measure without holding state between calls. The current time is passed in as an argument, so
 * the date labels do not depend on the day the tests run.
 */
#include <gtest/gtest.h>

#include "social/friends_social_index.h"

#include <QDate>
#include <QTime>

#include <memory>

namespace zelk::online::social {
namespace friends_social_index_test {

// The labels print local time, so the tests state local times and convert them here. That way
// "07:05" is expected in whatever time zone the machine uses.
protocol::UtcDateTime utcFromLocal(const QDateTime& local) {
  return protocol::UtcDateTime{std::chrono::milliseconds{local.toMSecsSinceEpoch()}};
}

// Minutes are counted from the epoch. The tests that use this depend on the order of the instants,
// not on the date.
protocol::UtcDateTime at(int minutes) { return protocol::UtcDateTime{std::chrono::minutes{minutes}}; }

protocol::OnlineFriendView friendNamed(const std::string& id, const std::string& username) {
  return {.accountId = id, .username = username};
}

// The body defaults to the id, so two messages have different content unless a test overrides the
// body. The tests about keys and previews do so where content matters.
protocol::OnlineFriendMessageView message(const std::string& id, const std::string& from, const std::string& to,
                                          int minute) {
  return {.messageId = id, .fromAccountId = from, .toAccountId = to, .body = id, .createdAtUtc = at(minute)};
}

std::vector<std::string> ids(const std::vector<protocol::OnlineFriendView>& friends) {
  std::vector<std::string> result;
  for (const auto& f : friends) result.push_back(f.accountId);
  return result;
}

// The minutes 5, 1, 9, 3 and 4 are deliberately out of order, so the expected m1 (1), self (3), m2
// (5) can only come from sorting. "self" has b at both ends and must still be listed once, and
// "other" involves neither b nor the viewer.
TEST(FriendsSocialIndex, ListsEachFriendsLiveMessagesOnceOldestFirstWithNewestFirstPlaces) {
  protocol::OnlineSocialView social;
  social.friends = {friendNamed("b", "Bo"), friendNamed("c", "Cy")};
  // This is the newest message at minute 9. If deleted messages were counted, it would show up as
  // the last message for b in place of m2.
  auto deleted = message("gone", "b", "me", 9);
  deleted.deletedAtUtc = at(10);
  social.messages = {message("m2", "me", "b", 5), message("m1", "b", "me", 1), deleted,
                     message("self", "b", "b", 3), message("other", "x", "y", 4)};
  const auto index = FriendsSocialIndex::build(social, std::string("me"));

  std::vector<std::string> order;
  for (const auto* m : index.messagesFor("b")) order.push_back(m->messageId);
  EXPECT_EQ(order, (std::vector<std::string>{"m1", "self", "m2"}));
  // There is one key for each live message, so the deleted one must not add a fourth.
  EXPECT_EQ(index.entranceKeysFor("b").size(), 3U);
  ASSERT_NE(index.lastMessageFor("b"), nullptr);
  EXPECT_EQ(index.lastMessageFor("b")->messageId, "m2");
  // Cy is a friend without messages and "nobody" is not a friend at all. Both are valid questions,
  // answered with null or an empty list.
  EXPECT_EQ(index.lastMessageFor("c"), nullptr);
  EXPECT_TRUE(index.messagesFor("nobody").empty());
}

// The keys are made on the first ask, into the state the copies share: a copy asked
// after the original is gone gets the same keys.
TEST(FriendsSocialIndex, KeysAskedOfACopyAfterTheOriginalIsGoneMatchTheConversation) {
  protocol::OnlineSocialView social;
  social.friends = {friendNamed("b", "Bo")};
  // Even numbers go from the viewer to b and odd ones come back, so both ways of making a key are
  // exercised, 15 times each.
  for (int i = 0; i < 30; ++i) {
    social.messages.push_back(message("m" + std::to_string(i), i % 2 == 0 ? "me" : "b", i % 2 == 0 ? "b" : "me", i));
  }
  // Held by pointer so that the original can be destroyed before the copy is asked for anything.
  auto original = std::make_unique<FriendsSocialIndex>(FriendsSocialIndex::build(social, std::string("me")));
  const FriendsSocialIndex copy = *original;
  original.reset();
  const auto& keys = copy.entranceKeysFor("b");
  EXPECT_EQ(keys, messageEntranceKeys(copy.messagesFor("b"), std::string("me")));
  // Compares addresses, not contents: the second ask must return the very same vector, which a
  // fresh but equal one would fail.
  EXPECT_EQ(&copy.entranceKeysFor("b"), &keys) << "made once";
}

// Own messages are keyed by content and occurrence, so the server's copy of
// a pending message keeps its key; the friend's are keyed by id.
TEST(FriendsSocialIndex, EntranceKeysFollowOwnContentAndTheFriendsIds) {
  auto pending = message("pending-1", "me", "b", 1);
  pending.body = "Ahoy";
  // Same sender and same text as the first message, so the occurrence number at the end is all
  // that tells the two keys apart: 0 for the first, 1 for this one.
  auto twin = message("pending-2", "me", "b", 2);
  twin.body = "Ahoy";
  auto reply = message("pending-3", "me", "b", 3);
  reply.body = "Ahoy";
  // The text is again "Ahoy", but answering m9 makes it different content, so its key differs
  // before the occurrence number too.
  reply.replyToMessageId = "m9";
  const auto theirs = message("m9", "b", "me", 0);
  const FriendsSocialIndex::MessageList shown{&theirs, &pending, &twin, &reply};
  const auto keys = messageEntranceKeys(shown, std::string("me"));
  ASSERT_EQ(keys.size(), 4U);
  EXPECT_EQ(keys[0], "friends-message-entry-message-m9-0");
  ASSERT_TRUE(keys[1].starts_with("friends-message-entry-outgoing-"));
  EXPECT_TRUE(keys[1].ends_with("-0"));
  // Cuts off the final digit alone, leaving the content part and the dash, which must be equal for
  // the twins.
  EXPECT_EQ(keys[2].substr(0, keys[2].size() - 1), keys[1].substr(0, keys[1].size() - 1));
  EXPECT_TRUE(keys[2].ends_with("-1"));
  // Cuts off the dash and the digit, so what is compared is the content part by itself.
  EXPECT_NE(keys[3].substr(0, keys[3].size() - 2), keys[1].substr(0, keys[1].size() - 2));
  const auto hex = keys[1].substr(std::string("friends-message-entry-outgoing-").size());
  // The first character outside lower-case hex has to be the dash before a one-digit occurrence.
  // In "ab12-0" that is index 4, which is the size 6 minus 2.
  EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), hex.size() - 2) << hex;

  auto stored = pending;
  // Nothing but the id changes here, as when the server confirms the message. All four keys must
  // stay the same, the twin's occurrence number included.
  stored.messageId = "message-77";
  const FriendsSocialIndex::MessageList confirmed{&theirs, &stored, &twin, &reply};
  EXPECT_EQ(messageEntranceKeys(confirmed, std::string("me")), keys);
}

// Friends with activity come first, newest on top, and those without any follow by name.
// Lower-casing matters for the tail: compared as written, "Carl" would come before "amy (Bmy)",
// because capitals sort ahead of small letters.
TEST(FriendsSocialIndex, SortsByLatestActivityThenByLowerCasedDisplayName) {
  auto early = friendNamed("early", "Early");
  early.lastMessageAtUtc = at(600);
  auto late = friendNamed("late", "Late");
  late.lastMessageAtUtc = at(603);
  auto zed = friendNamed("zed", "zed");
  auto amy = friendNamed("amy", "Bmy");  // a nickname puts her first
  auto quiet = friendNamed("quiet", "Carl");
  const std::vector friends{zed, quiet, early, amy, late};
  const FriendNicknameLookup nicknames = [](const std::string& id) -> std::optional<QString> {
    if (id == "amy") return QStringLiteral("amy");
    return std::nullopt;
  };
  // A message written here at 10:05 outweighs the server's 10:03.
  const std::map<std::string, protocol::UtcDateTime> local{{"early", at(605)}};
  EXPECT_EQ(ids(sortFriends(friends, FriendSortMode::recent, local, nicknames)),
            (std::vector<std::string>{"early", "late", "amy", "quiet", "zed"}));
  // Without the local times, late (603) beats early (600). The nickname lookup may be null, and
  // "bmy" then still precedes "carl" by user name.
  EXPECT_EQ(ids(sortFriends(friends, FriendSortMode::recent, {}, nullptr)),
            (std::vector<std::string>{"late", "early", "amy", "quiet", "zed"}));

  auto unread = friendNamed("u", "Uma");
  unread.unreadCount = 2;
  // The unread mode also filters: zed has nothing unread and is left out instead of being sorted
  // last.
  EXPECT_EQ(ids(sortFriends({zed, unread}, FriendSortMode::unread, {}, nullptr)), (std::vector<std::string>{"u"}));
}

// User name and nickname are searched separately and without regard to case. "cook" finds c by
// user name and "galley" by nickname, but text that exists only in the combined "Galley Chief
// (Cook)" finds nobody. An empty query keeps the whole list in its given order.
TEST(FriendsSocialIndex, SearchMatchesUserNamesAndNicknamesButNotTheDecoration) {
  const std::vector friends{friendNamed("a", "Anchor"), friendNamed("b", "bosun"), friendNamed("c", "Cook")};
  const FriendNicknameLookup nicknames = [](const std::string& id) -> std::optional<QString> {
    if (id == "c") return QStringLiteral("Galley Chief");
    return std::nullopt;
  };
  const std::vector<std::pair<QString, std::vector<std::string>>> cases{
      {QString(), {"a", "b", "c"}},
      {QStringLiteral("o"), {"a", "b", "c"}},
      {QStringLiteral("galley"), {"c"}},
      {QStringLiteral("cook"), {"c"}},
      {QStringLiteral(" ("), {}},
      {QStringLiteral("chief (cook)"), {}},
  };
  for (const auto& [query, expected] : cases)
    EXPECT_EQ(ids(filterFriends(friends, query, nicknames)), expected) << query.toStdString();
  EXPECT_EQ(friendDisplayName(friends[2], QStringLiteral("Galley Chief")), QStringLiteral("Galley Chief (Cook)"));
  EXPECT_EQ(friendDisplayName(friends[0], std::nullopt), QStringLiteral("Anchor"));
}

TEST(FriendsSocialIndex, PresenceReadsMatchOnlineAndTheDayLastSeen) {
  const QDateTime now(QDate(2025, 3, 20), QTime(9, 30));
  // Builds a friend who is offline and was last seen at the given local time.
  const auto seen = [&](QDate date, QTime time) {
    auto f = friendNamed("f", "F");
    f.lastSeenAtUtc = utcFromLocal(QDateTime(date, time));
    return f;
  };
  auto inBattle = friendNamed("f", "F");
  inBattle.online = true;
  inBattle.battleRoomId = "room-1";
  auto online = friendNamed("f", "F");
  online.online = true;
  // A room id that is set but empty must read the same as none, so this friend is online and not
  // in battle.
  auto emptyRoom = online;
  emptyRoom.battleRoomId = "";
  // The calendar day decides, not the hours elapsed: 23:59 on the 19th is just 9 hours and 31
  // minutes before now, yet it reads "yesterday". Anything older shows the full date.
  const std::vector<std::pair<protocol::OnlineFriendView, QString>> cases{
      {inBattle, QStringLiteral("In battle - click the avatar to spectate")},
      {online, QStringLiteral("Online")},
      {emptyRoom, QStringLiteral("Online")},
      {friendNamed("f", "F"), QStringLiteral("Last seen unavailable")},
      {seen(QDate(2025, 3, 20), QTime(7, 5)), QStringLiteral("Last seen today at 07:05")},
      {seen(QDate(2025, 3, 19), QTime(23, 59)), QStringLiteral("Last seen yesterday at 23:59")},
      {seen(QDate(2025, 3, 3), QTime(7, 5)), QStringLiteral("Last seen 03/03/2025 at 07:05")},
  };
  for (const auto& [view, expected] : cases) EXPECT_EQ(friendPresenceLabel(view, now), expected);
}

TEST(FriendsSocialIndex, PreviewNamesWhatTheLastMessageCarries) {
  const QDateTime now(QDate(2025, 3, 20), QTime(9, 30));
  protocol::OnlineSocialView social;
  // The message holds just an invite id, so the preview has to look the invite up here to tell a
  // training invite from a normal one.
  social.gameInvites = {{.inviteId = "training", .matchMode = protocol::OnlineMatchMode::training},
                        {.inviteId = "normal"}};
  auto online = friendNamed("f", "F");
  online.online = true;
  // The body is always "m", so a case that wrongly fell through to the message text would show "m"
  // and fail.
  const auto from = [](const std::string& sender) { return message("m", sender, sender == "me" ? "f" : "me", 1); };
  auto deck = from("me");
  deck.deckShare = protocol::OnlineDeckShareView{};
  auto replay = from("me");
  replay.replayShare = protocol::OnlineReplaySummary{};
  auto matchReplay = replay;
  // The replay itself is still attached. The message type takes precedence over it and shortens
  // the text to "Replay".
  matchReplay.messageType = "friendMatchReplay";
  auto training = from("me");
  training.messageType = "gameInvite";
  training.gameInviteId = "training";
  auto invite = from("f");
  invite.messageType = "gameInvite";
  invite.gameInviteId = "normal";
  auto draw = from("f");
  // A result without a winner is a draw. With a winner, the id is compared with the viewer's,
  // whoever sent the message.
  draw.gameResult = protocol::OnlineFriendGameResultView{};
  auto won = from("f");
  won.gameResult = protocol::OnlineFriendGameResultView{.winnerAccountId = "me"};
  auto lost = from("me");
  lost.gameResult = protocol::OnlineFriendGameResultView{.winnerAccountId = "f"};
  auto deleted = from("me");
  deleted.deletedAtUtc = at(2);
  auto text = from("me");
  text.body = "Ahoy";
  auto theirs = from("f");
  theirs.body = "Ahoy";
  // "You: " goes before the viewer's own text, deck and training invite, but not before replays or
  // results, even when the viewer sent them. A deleted last message gives an empty preview.
  const std::vector<std::pair<std::optional<protocol::OnlineFriendMessageView>, QString>> cases{
      {std::nullopt, QStringLiteral("Online")},
      {deleted, QString()},
      {deck, QStringLiteral("You: Deck shared")},
      {replay, QStringLiteral("Replay shared")},
      {matchReplay, QStringLiteral("Replay")},
      {training, QStringLiteral("You: Training invite")},
      {invite, QStringLiteral("Game invite")},
      {draw, QStringLiteral("Draw")},
      {won, QStringLiteral("You won")},
      {lost, QStringLiteral("You lost")},
      {text, QStringLiteral("You: Ahoy")},
      {theirs, QStringLiteral("Ahoy")},
  };
  for (const auto& [last, expected] : cases) {
    // With no last message the pointer is null, and the preview falls back to the friend's
    // presence, here "Online".
    EXPECT_EQ(friendMessagePreview(last ? &*last : nullptr, online, social, std::string("me"), now), expected)
        << expected.toStdString();
  }
}

// The rating line groups the thousands and ends with the format, which is STANDARD when none was
// set. A friend without a rating gets an empty line.
TEST(FriendsSocialIndex, RatingLineTimeLabelAndInitial) {
  auto rated = friendNamed("f", "F");
  rated.bestRankedRating = protocol::OnlineRankedLeaderRating{.leaderId = "TW01-001", .bounty = 1500000};
  EXPECT_EQ(friendRatingLine(rated), QStringLiteral("TW01-001 · 1,500,000 Pennicks · STANDARD"));
  rated.bestRankedRating->format = protocol::OnlineRankedFormat::extra;
  EXPECT_TRUE(friendRatingLine(rated).endsWith(QStringLiteral("EXTRA")));
  EXPECT_EQ(friendRatingLine(friendNamed("f", "F")), QString());

  const QDateTime now(QDate(2025, 3, 20), QTime(9, 30));
  auto today = message("m", "a", "b", 0);
  today.createdAtUtc = utcFromLocal(QDateTime(QDate(2025, 3, 20), QTime(8, 4)));
  auto earlier = today;
  earlier.createdAtUtc = utcFromLocal(QDateTime(QDate(2025, 2, 7), QTime(8, 4)));
  // A message from today shows its time, while one from another day shows day and month, so 7
  // February becomes "07/02".
  EXPECT_EQ(friendMessageTimeLabel(&today, now), QStringLiteral("08:04"));
  EXPECT_EQ(friendMessageTimeLabel(&earlier, now), QStringLiteral("07/02"));
  EXPECT_EQ(friendMessageTimeLabel(nullptr, now), QString());

  // The initial is upper-cased, and an empty name still gives something to draw.
  EXPECT_EQ(friendInitial(QStringLiteral("rook")), QStringLiteral("R"));
  EXPECT_EQ(friendInitial(QString()), QStringLiteral("?"));
  // A flag is two code points but one character.
  EXPECT_EQ(friendInitial(QStringLiteral("\U0001F1EB\U0001F1F7 crew")), QStringLiteral("\U0001F1EB\U0001F1F7"));
}

// From a width of 860 up, list and conversation stand side by side; at 859 they are stacked. Side
// by side, the list takes a quarter of the page (860 / 4 = 215), grows to its minimum width if
// that is larger, and stops at half (430 when 600 is asked for).
TEST(FriendsSocialIndex, LayoutSplitsAtEightHundredSixtyAndCapsTheNarrowList) {
  struct Case {
    double width, height;
    bool selected;
    double listMinimumWidth;
    FriendsPageLayout expected;
  };
  // In the narrow cases the minimum width has no effect, since the list spans the page. Its height
  // is 290 on a page of 500 but stops at 360 on one of 1000, and with nobody selected it takes the
  // full height.
  const std::vector<Case> cases{
      {860, 700, true, 0, {.twoPanes = true, .showsConversation = true, .listWidth = 215, .listHeight = 700}},
      // Wider for labels that need it, never past half the page.
      {1132, 700, true, 300, {.twoPanes = true, .showsConversation = true, .listWidth = 300, .listHeight = 700}},
      {1132, 700, true, 200, {.twoPanes = true, .showsConversation = true, .listWidth = 283, .listHeight = 700}},
      {860, 700, true, 600, {.twoPanes = true, .showsConversation = true, .listWidth = 430, .listHeight = 700}},
      {859, 1000, true, 300, {.twoPanes = false, .showsConversation = true, .listWidth = 859, .listHeight = 360}},
      {600, 500, true, 0, {.twoPanes = false, .showsConversation = true, .listWidth = 600, .listHeight = 290}},
      {600, 500, false, 0, {.twoPanes = false, .showsConversation = false, .listWidth = 600, .listHeight = 500}},
  };
  for (const auto& c : cases) {
    const auto layout = friendsPageLayout(c.width, c.height, c.selected, c.listMinimumWidth);
    EXPECT_EQ(layout.twoPanes, c.expected.twoPanes) << c.width;
    EXPECT_EQ(layout.showsConversation, c.expected.showsConversation) << c.width;
    EXPECT_DOUBLE_EQ(layout.listWidth, c.expected.listWidth) << c.width;
    EXPECT_DOUBLE_EQ(layout.listHeight, c.expected.listHeight) << c.width;
  }
  // The number of loads follows the phase named by the string. A paused transition gets 0, so
  // nothing loads while it runs.
  EXPECT_EQ(friendsLoadsPerFrame(QStringLiteral("startupWarm")), 2);
  EXPECT_EQ(friendsLoadsPerFrame(QStringLiteral("foreground")), 2);
  EXPECT_EQ(friendsLoadsPerFrame(QStringLiteral("backgroundWarm")), 1);
  EXPECT_EQ(friendsLoadsPerFrame(QStringLiteral("transitionPaused")), 0);
}

TEST(FriendsSocialIndex, TheBarGivesItsButtonsHalvesOrRoomInProportionToTheirLabels) {
  // 20 of margins and 8 between the buttons.
  EXPECT_DOUBLE_EQ(friendsBarNeededWidth(120, 100), 248);
  struct Case {
    double bar, add, requests;
    FriendsBarButtons expected;
  };
  // The 28 of margins and gap comes off first, so a bar of 228 leaves 200 to share. A bar of 128
  // leaves 100, which labels of 150 and 50 split three to one into 75 and 25. Two labels of width
  // 0 have no proportion to divide by and get equal halves.
  const std::vector<Case> cases{
      {228, 100, 90, {100, 100}},  // both fit in half
      {228, 150, 50, {150, 50}},   // the longer label takes what the shorter leaves
      {128, 150, 50, {75, 25}},    // too narrow for both: still in proportion
      {228, 0, 0, {100, 100}},
  };
  for (const auto& c : cases) {
    const auto buttons = friendsBarButtons(c.bar, c.add, c.requests);
    EXPECT_DOUBLE_EQ(buttons.addWidth, c.expected.addWidth) << c.bar << " " << c.add;
    EXPECT_DOUBLE_EQ(buttons.requestsWidth, c.expected.requestsWidth) << c.bar << " " << c.add;
  }
}

// The picker takes no nickname lookup, so nicknames can neither match nor change the order. The
// query is trimmed and lower-cased: "  A " becomes "a", which occurs in all three names.
TEST(FriendsSocialIndex, SharePickerListsByUserNameOnlyInLowerCasedOrder) {
  const std::vector friends{friendNamed("1", "beta"), friendNamed("2", "Alpha"), friendNamed("3", "gamma")};
  EXPECT_EQ(ids(friendSharePickerFriends(friends, QString())), (std::vector<std::string>{"2", "1", "3"}));
  EXPECT_EQ(ids(friendSharePickerFriends(friends, QStringLiteral("  A "))), (std::vector<std::string>{"2", "1", "3"}));
  EXPECT_EQ(ids(friendSharePickerFriends(friends, QStringLiteral("GAM"))), (std::vector<std::string>{"3"}));
  EXPECT_TRUE(friendSharePickerFriends(friends, QStringLiteral("zeta")).empty());
}

}  // namespace friends_social_index_test
}  // namespace zelk::online::social
