/*
 * Files a social snapshot's messages under the friends they concern, and turns friends and
 * messages into sorted lists, row keys, short labels and layout numbers. Building an index takes
 * shared ownership of the snapshot, because its per-friend lists are pointers into it. Message
 * keys are worked out when first asked for and then kept in entries that copies of an index share.
 * The remaining functions keep no state: they take plain values, plus the current time where a
 * label depends on the day, and return new ones.
 */
#include "social/friends_social_index.h"

#include "localization/application_localization_controller.h"
#include "localization/number_texts.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace zelk::online::social {

namespace {

// Empty results with static lifetime, so that lookups for an unknown id can return a reference
// instead of a copy.
const FriendsSocialIndex::MessageList noMessages;
const std::vector<std::string> noKeys;

// A hash of the fields, each mixed in with its length and a mark for being
// absent, so that neither two fields' borders nor an empty and an absent
// value blur. Only equality matters, within one run of the program.
struct EntranceHash {
  std::uint64_t value = 0x9E3779B97F4A7C15ULL;
  void mix(std::uint64_t part) {
    // The old value feeds the new one through the shifts, so the order of the calls matters:
    // swapping two fields gives a different hash.
    value ^= part + 0x9E3779B97F4A7C15ULL + (value << 6) + (value >> 2);
  }
  void add(std::string_view text) {
    // An empty text mixes 1 here, while an absent one mixes 0 in the overload below.
    mix(text.size() + 1);
    mix(std::hash<std::string_view>{}(text));
  }
  void add(const std::optional<std::string>& text) {
    if (text) add(std::string_view(*text));
    else mix(0);
  }
};

// Hashes what an own message says, leaving out its messageId and createdAtUtc, so the key built
// from it stays the same when either of those changes. Messages that are equal in these fields
// hash alike and are told apart later by a counter.
std::uint64_t ownEntranceHash(const protocol::OnlineFriendMessageView& message) {
  EntranceHash hash;
  // The explicit string_view picks an overload: a plain std::string converts equally well to
  // string_view and to optional, which would be ambiguous.
  hash.add(std::string_view(message.fromAccountId));
  hash.add(std::string_view(message.toAccountId));
  hash.add(std::string_view(message.messageType));
  hash.add(std::string_view(message.body));
  hash.add(message.replyToMessageId);
  if (message.deckShare) {
    hash.add(std::string_view(message.deckShare->name));
    hash.add(std::string_view(message.deckShare->leaderId));
  } else {
    hash.mix(0);
    hash.mix(0);
  }
  if (message.replayShare) hash.add(std::string_view(message.replayShare->replayId));
  else hash.mix(0);
  return hash.value;
}

// Writes lowercase hex without leading zeros. Digits come out lowest first, so they are buffered
// and then read backwards: 0x2F is stored as 'f', '2' and appended as "2f". Sixteen places hold
// any 64-bit value, and the do-while still yields "0" for zero.
void appendHex(std::string& out, std::uint64_t value) {
  static constexpr char digits[] = "0123456789abcdef";
  char buffer[16];
  int length = 0;
  do {
    buffer[length++] = digits[value & 0xF];
    value >>= 4;
  } while (value != 0);
  while (length > 0) out.push_back(buffer[--length]);
}

}  // namespace

// Returns one key per message, in the same order as the input. Own messages are keyed by content,
// others by messageId, and both end in a count of earlier equals: two identical own messages end
// in "-0" and "-1". The count follows list order, so removing the first of them passes its key on
// to the second. Without a selfAccountId, all messages are keyed by messageId.
std::vector<std::string> messageEntranceKeys(const FriendsSocialIndex::MessageList& messages,
                                             const std::optional<std::string>& selfAccountId) {
  static constexpr std::string_view prefix = "friends-message-entry-";
  std::vector<std::string> keys;
  keys.reserve(messages.size());
  std::unordered_map<std::uint64_t, int> ownSeen;
  // The views point into the messages' own ids, which outlive this map.
  std::unordered_map<std::string_view, int> othersSeen;
  for (const auto* message : messages) {
    std::string key;
    int occurrence = 0;
    if (selfAccountId && message->fromAccountId == *selfAccountId) {
      const auto hash = ownEntranceHash(*message);
      // A new hash starts at 0. Counting per hash also keeps keys distinct should two different
      // messages collide.
      occurrence = ownSeen[hash]++;
      // 9 is the length of "outgoing-", 16 the longest hex hash, and 4 leaves room for the dash
      // and a three-digit count. It is just a size hint; longer counts still fit.
      key.reserve(prefix.size() + 9 + 16 + 4);
      key.append(prefix).append("outgoing-");
      appendHex(key, hash);
    } else {
      occurrence = othersSeen[message->messageId]++;
      key.reserve(prefix.size() + 8 + message->messageId.size() + 4);
      key.append(prefix).append("message-").append(message->messageId);
    }
    key.push_back('-');
    key.append(std::to_string(occurrence));
    keys.push_back(std::move(key));
  }
  return keys;
}

namespace {

QString twoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

QString hourAndMinute(const QDateTime& time) {
  return twoDigits(time.time().hour()) + QLatin1Char(':') + twoDigits(time.time().minute());
}

}  // namespace

QDateTime toLocalDateTime(protocol::UtcDateTime time) {
  // Floor rounds towards the earlier millisecond even for times before 1970, where a plain cast
  // would round towards the later one.
  const auto milliseconds = std::chrono::floor<std::chrono::milliseconds>(time.time_since_epoch()).count();
  return QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC).toLocalTime();
}

// Copies the snapshot, so the caller's object may go away afterwards.
FriendsSocialIndex FriendsSocialIndex::build(const protocol::OnlineSocialView& social,
                                             const std::optional<std::string>& selfAccountId) {
  return build(std::make_shared<const protocol::OnlineSocialView>(social), selfAccountId);
}

FriendsSocialIndex FriendsSocialIndex::build(std::shared_ptr<const protocol::OnlineSocialView> social,
                                             const std::optional<std::string>& selfAccountId) {
  auto entries = std::make_shared<std::unordered_map<std::string, Entry>>();
  // A null snapshot is treated as an empty one, giving an index without friends.
  if (!social) social = std::make_shared<const protocol::OnlineSocialView>();
  entries->reserve(social->friends.size());
  // Creates an entry for each friend before the messages are read, since the loop below looks
  // entries up and does not add them. Friends without messages thus have an empty list, and
  // messages touching no friend are dropped.
  for (const auto& friendView : social->friends) (*entries)[friendView.accountId];
  for (const auto& message : social->messages) {
    if (message.deletedAtUtc) continue;
    // A message is filed under whichever of its two ends is a friend, or under both if both are.
    if (auto sender = entries->find(message.fromAccountId); sender != entries->end())
      sender->second.messages.push_back(&message);
    // Without this, a message from an account to itself would be listed twice.
    if (message.toAccountId == message.fromAccountId) continue;
    if (auto recipient = entries->find(message.toAccountId); recipient != entries->end())
      recipient->second.messages.push_back(&message);
  }
  for (auto& [id, entry] : *entries) {
    // Oldest first, which lastMessageFor relies on. The stable sort keeps snapshot order for equal
    // times.
    std::stable_sort(entry.messages.begin(), entry.messages.end(),
                     [](const auto* a, const auto* b) { return a->createdAtUtc < b->createdAtUtc; });
  }
  FriendsSocialIndex index;
  index.selfAccountId_ = selfAccountId;
  // Moving the shared pointer leaves the snapshot where it is, so the message pointers gathered
  // above stay valid.
  index.social_ = std::move(social);
  index.entries_ = std::move(entries);
  return index;
}

// The reference stays good while this index or a copy sharing its entries lives. An index that was
// not built has no entries and yields the empty list.
const FriendsSocialIndex::MessageList& FriendsSocialIndex::messagesFor(const std::string& id) const {
  if (!entries_) return noMessages;
  const auto found = entries_->find(id);
  return found == entries_->end() ? noMessages : found->second.messages;
}

const FriendsSocialIndex::Keys* FriendsSocialIndex::keysFor(const std::string& id) const {
  if (!entries_) return nullptr;
  const auto found = entries_->find(id);
  if (found == entries_->end()) return nullptr;
  // The entry is written to from a const method, and copies of the index share it. Nothing locks
  // here, so callers must not ask for keys from several threads at once.
  auto& keys = found->second.keys;
  if (!keys) {
    keys.emplace();
    keys->entranceKeys = messageEntranceKeys(found->second.messages, selfAccountId_);
  }
  return &*keys;
}

// The keys line up with messagesFor for the same id: key i belongs to message i.
const std::vector<std::string>& FriendsSocialIndex::entranceKeysFor(const std::string& id) const {
  const auto* keys = keysFor(id);
  return keys == nullptr ? noKeys : keys->entranceKeys;
}

// The list is in time order, so its last item is the newest undeleted message.
const protocol::OnlineFriendMessageView* FriendsSocialIndex::lastMessageFor(const std::string& id) const {
  const auto& messages = messagesFor(id);
  return messages.empty() ? nullptr : messages.back();
}

// A nickname "Ace" for the username "ann" gives "Ace (ann)".
QString friendDisplayName(const protocol::OnlineFriendView& friendView, const std::optional<QString>& nickname) {
  const auto username = QString::fromStdString(friendView.username);
  if (!nickname) return username;
  return *nickname + QStringLiteral(" (") + username + QLatin1Char(')');
}

// Puts the latest activity first and breaks ties by lowercased display name. The unread mode
// merely drops friends with nothing unread; the order is the same in all modes. The input is left
// alone and copies are returned.
std::vector<protocol::OnlineFriendView> sortFriends(const std::vector<protocol::OnlineFriendView>& friends,
                                                    FriendSortMode mode,
                                                    const std::map<std::string, protocol::UtcDateTime>& localActivity,
                                                    const FriendNicknameLookup& nickname) {
  struct Keyed {
    // Points into the input list, so sorting moves small records rather than whole friends.
    const protocol::OnlineFriendView* view;
    std::optional<protocol::UtcDateTime> activity;
    QString name;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(friends.size());
  for (const auto& friendView : friends) {
    if (mode == FriendSortMode::unread && friendView.unreadCount < 1) continue;
    auto activity = friendView.lastMessageAtUtc;
    // Local activity can move a friend up but not down: with 10:00 in the view and 10:05 locally,
    // 10:05 counts.
    if (const auto local = localActivity.find(friendView.accountId); local != localActivity.end())
      activity = activity ? std::max(*activity, local->second) : local->second;
    const auto name = friendDisplayName(friendView, nickname ? nickname(friendView.accountId) : std::nullopt);
    keyed.push_back({&friendView, activity, name.toLower()});
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    // Friends with no activity go last. Past this line both sides have a time or neither does,
    // which is what makes reading b.activity below valid.
    if (a.activity.has_value() != b.activity.has_value()) return a.activity.has_value();
    if (a.activity && *a.activity != *b.activity) return *a.activity > *b.activity;
    return QString::compare(a.name, b.name, Qt::CaseSensitive) < 0;
  });
  std::vector<protocol::OnlineFriendView> sorted;
  sorted.reserve(keyed.size());
  for (const auto& entry : keyed) sorted.push_back(*entry.view);
  return sorted;
}

// Keeps the incoming order. The query must already be lowercase, as names are lowered here but the
// query is not: "Ann" would match nothing.
std::vector<protocol::OnlineFriendView> filterFriends(const std::vector<protocol::OnlineFriendView>& sorted,
                                                      const QString& query, const FriendNicknameLookup& nickname) {
  if (query.isEmpty()) return sorted;
  std::vector<protocol::OnlineFriendView> kept;
  for (const auto& friendView : sorted) {
    if (QString::fromStdString(friendView.username).toLower().contains(query)) {
      kept.push_back(friendView);
      continue;
    }
    // The nickname is looked up just when the username has not matched.
    const auto nick = nickname ? nickname(friendView.accountId) : std::nullopt;
    if (nick && nick->toLower().contains(query)) kept.push_back(friendView);
  }
  return kept;
}

// Being in battle outranks being online, and both outrank the last-seen time.
QString friendPresenceLabel(const protocol::OnlineFriendView& friendView, const QDateTime& now) {
  if (friendView.inBattle()) return appTr(QStringLiteral("In battle - click the avatar to spectate"));
  if (friendView.online) return appTr(QStringLiteral("Online"));
  if (!friendView.lastSeenAtUtc) return appTr(QStringLiteral("Last seen unavailable"));
  const auto seen = toLocalDateTime(*friendView.lastSeenAtUtc);
  // Counts local calendar days, not spans of 24 hours: seen at 23:50 and viewed at 00:10 is
  // "yesterday". A date later than now gives a negative count and falls through to the full date.
  const auto days = seen.date().daysTo(now.toLocalTime().date());
  const auto time = hourAndMinute(seen);
  if (days == 0) return appTr(QStringLiteral("Last seen today at ")) + time;
  if (days == 1) return appTr(QStringLiteral("Last seen yesterday at ")) + time;
  const auto date = twoDigits(seen.date().day()) + QLatin1Char('/') + twoDigits(seen.date().month()) +
                    QLatin1Char('/') + QStringLiteral("%1").arg(seen.date().year(), 4, 10, QLatin1Char('0'));
  return appTr(QStringLiteral("Last seen ")) + date + appTr(QStringLiteral(" at ")) + time;
}

// The first matching kind decides the text, so a share wins over the message body. With no message
// at all, the friend's presence is shown instead.
QString friendMessagePreview(const protocol::OnlineFriendMessageView* lastMessage,
                             const protocol::OnlineFriendView& friendView, const protocol::OnlineSocialView& social,
                             const std::optional<std::string>& selfAccountId, const QDateTime& now) {
  if (lastMessage == nullptr) return friendPresenceLabel(friendView, now);
  const auto& message = *lastMessage;
  if (message.deletedAtUtc) return {};
  const QString prefix =
      selfAccountId && message.fromAccountId == *selfAccountId ? appTr(QStringLiteral("You: ")) : QString();
  if (message.deckShare) return prefix + appTr(QStringLiteral("Deck shared"));
  if (message.replayShare)
    return message.messageType == "friendMatchReplay" ? appTr(QStringLiteral("Replay")) : appTr(QStringLiteral("Replay shared"));
  if (message.messageType == "gameInvite") {
    // An invite message holds just an id, so the match mode comes from the snapshot's invites. If
    // the id is absent or not found there, the text is the general "Game invite".
    const auto invite = std::find_if(social.gameInvites.begin(), social.gameInvites.end(), [&](const auto& entry) {
      return message.gameInviteId && entry.inviteId == *message.gameInviteId;
    });
    const bool training = invite != social.gameInvites.end() && invite->matchMode == protocol::OnlineMatchMode::training;
    return prefix + appTr(training ? QStringLiteral("Training invite") : QStringLiteral("Game invite"));
  }
  if (message.gameResult) {
    // A result without a winner reads as a draw.
    const auto& winner = message.gameResult->winnerAccountId;
    if (!winner) return appTr(QStringLiteral("Draw"));
    return selfAccountId && *winner == *selfAccountId ? appTr(QStringLiteral("You won")) : appTr(QStringLiteral("You lost"));
  }
  return prefix + QString::fromStdString(message.body);
}

// Gives the time for a message sent on today's local date, and day/month for other dates.
QString friendMessageTimeLabel(const protocol::OnlineFriendMessageView* message, const QDateTime& now) {
  if (message == nullptr) return {};
  const auto sent = toLocalDateTime(message->createdAtUtc);
  if (sent.date() == now.toLocalTime().date()) return hourAndMinute(sent);
  return twoDigits(sent.date().day()) + QLatin1Char('/') + twoDigits(sent.date().month());
}

QString friendRatingLine(const protocol::OnlineFriendView& friendView) {
  if (!friendView.bestRankedRating) return {};
  const auto& rating = *friendView.bestRankedRating;
  const auto format = rating.format == protocol::OnlineRankedFormat::extra ? QStringLiteral("EXTRA")
                                                                            : QStringLiteral("STANDARD");
  return QString::fromStdString(rating.leaderId) + QStringLiteral(" · ") + groupedNumber(rating.bounty) +
         QStringLiteral(" Pennicks · ") + format;
}

QString friendInitial(const QString& username) {
  if (username.isEmpty()) return QStringLiteral("?");
  // Cuts at a grapheme boundary, so a letter with a combining accent or a surrogate pair is not
  // split. The fallback to 1 covers a finder that reports no boundary.
  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, username);
  const auto end = graphemes.toNextBoundary();
  return username.left(end > 0 ? end : 1).toUpper();
}

// The width at which both buttons just fit. It is the reverse of the room sum in
// friendsBarButtons: for naturals of 100 and 60 the room there becomes 160, and the split returns
// exactly 100 and 60.
double friendsBarNeededWidth(double addNatural, double requestsNatural) {
  return addNatural + requestsNatural + 2 * friendsBarMargin + friendsBarSpacing;
}

// Splits the room equally if the wider button fits in half, otherwise in proportion to the natural
// widths. With a room of 200, naturals of 90 and 60 get 100 each, while 120 and 60 get about 133
// and 67. The check on wanted prevents a division by zero.
FriendsBarButtons friendsBarButtons(double barWidth, double addNatural, double requestsNatural) {
  const double room = barWidth - 2 * friendsBarMargin - friendsBarSpacing;
  const double wanted = addNatural + requestsNatural;
  if (std::max(addNatural, requestsNatural) <= room / 2 || wanted <= 0) return {room / 2, room / 2};
  return {room * addNatural / wanted, room * requestsNatural / wanted};
}

FriendsPageLayout friendsPageLayout(double width, double height, bool hasSelectedFriend, double listMinimumWidth) {
  if (width >= friendsTwoPaneMinimumWidth) {
    // The list takes a quarter of the width, raised to its minimum but capped at half, and the cap
    // wins. For a two-pane width of 1200, a minimum of 320 gives 320 and a minimum of 700 gives
    // 600. The conversation pane shows even with no friend selected.
    return {.twoPanes = true, .showsConversation = true,
            .listWidth = std::min(std::max(width / 4, listMinimumWidth), width / 2), .listHeight = height};
  }
  if (!hasSelectedFriend) return {.twoPanes = false, .showsConversation = false, .listWidth = width,
                                  .listHeight = height};
  // In one column, a selected friend shortens the list to a share of the height, up to a fixed
  // maximum.
  return {.twoPanes = false, .showsConversation = true, .listWidth = width,
          .listHeight = std::min(friendsNarrowListHeightFactor * height, friendsNarrowListMaximumHeight)};
}

int friendsLoadsPerFrame(const QString& loadingModeName) {
  if (loadingModeName == QStringLiteral("transitionPaused")) return 0;
  if (loadingModeName == QStringLiteral("backgroundWarm")) return 1;
  // Any other name, including an unknown one, gets the full two loads.
  return 2;
}

// Matches and sorts by username alone, ignoring nicknames. The search is trimmed and lowered here,
// so raw input will do, and a blank one keeps all friends.
std::vector<protocol::OnlineFriendView> friendSharePickerFriends(const std::vector<protocol::OnlineFriendView>& friends,
                                                                 const QString& search) {
  const auto query = search.trimmed().toLower();
  std::vector<std::pair<QString, const protocol::OnlineFriendView*>> listed;
  for (const auto& friendView : friends) {
    auto name = QString::fromStdString(friendView.username).toLower();
    // The name is moved into the list after the match has read it, and then serves as the sort
    // key.
    if (query.isEmpty() || name.contains(query)) listed.emplace_back(std::move(name), &friendView);
  }
  std::stable_sort(listed.begin(), listed.end(),
                   [](const auto& a, const auto& b) { return QString::compare(a.first, b.first) < 0; });
  std::vector<protocol::OnlineFriendView> result;
  for (const auto& entry : listed) result.push_back(*entry.second);
  return result;
}

}  // namespace zelk::online::social
