/*
 * Keeps friendships, friend requests, messages and game invitations in SQLite, with friendships
 * and messages also held in memory for reading. A client's change runs through mutate, which
 * applies it once, remembers it and answers with the new state; the handler then tells the other
 * player through notify. For each session wire_ holds the compact state it was last sent, from
 * which the next message is made as a whole state or as a patch. What is sent is settled when a
 * message is asked for and only its envelope is built later, so messages must go out in the order
 * they were made.
 */
#include "social/social_service.h"

#include "friend_message_rules.h"
#include "online_state_digest.h"
#include "outgoing_batch.h"

#include <QDebug>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <set>

namespace zelk::server {
namespace {

using protocol::OnlineEnvelope;
using protocol::OnlineFriendMessageView;
using protocol::OnlineGameInviteView;
using protocol::UtcDateTime;

QString socialServiceQText(const std::string& text) { return QString::fromStdString(text); }

// The prefix shows what an id belongs to: "message-" is followed by the 36 characters of a UUID.
std::string newId(const char* prefix) {
  return prefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

UtcDateTime utcNow() {
  // Cut down to whole milliseconds, never rounded up: 12.3459 seconds becomes 12.345.
  return std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now());
}

// Whole seconds since 1970, the unit of the expires_at column; the part below a second is dropped
// on both sides of a comparison.
qint64 secondsOf(UtcDateTime time) {
  return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

std::string timeText(UtcDateTime time) { return protocol::formatUtcDateTime(time); }

// Throws when the column does not hold a JSON object, so it is meant for texts this service has
// written itself.
boost::json::object parsed(const QVariant& text) {
  return boost::json::parse(text.toString().toStdString()).as_object();
}

// A null pointer makes a "remove" without a value. A pointer to a JSON null is something else: it
// sets the member to null. The value is copied, so the caller's may change afterwards.
boost::json::object patchOperation(boost::json::array path, const boost::json::value* value) {
  boost::json::object operation{{"path", std::move(path)}, {"op", value != nullptr ? "set" : "remove"}};
  if (value != nullptr) operation["value"] = *value;
  return operation;
}

// The full social view of a compact state: each list in its order, every other key as it is.
boost::json::object plainSocial(const boost::json::object& compact) {
  boost::json::object plain(compact.size());
  for (const auto& [key, value] : compact) {
    const std::string_view name = key;
    // Left out here because the matching "…Order" member brings these items in, in their order.
    if (name.ends_with("ById")) continue;
    if (!name.ends_with("Order")) {
      plain.emplace(key, value);
      continue;
    }
    // Five is the length of "Order": "messagesOrder" gives the list "messages", whose items are
    // looked up in "messagesById".
    const std::string list(name.substr(0, name.size() - 5));
    const auto* byId = compact.if_contains(list + "ById");
    boost::json::array items;
    items.reserve(value.as_array().size());
    for (const auto& id : value.as_array()) {
      // at() throws for an id that the lookup does not hold. Whoever changes a compact state must
      // therefore keep the order and the lookup in step.
      if (byId != nullptr) items.push_back(byId->as_object().at(id.as_string()));
    }
    plain.emplace(list, std::move(items));
  }
  return plain;
}

// The sessions in wire_ are known by their address, which a new session may be given once the old
// one is gone. Expired entries are therefore erased before each lookup that a message is made
// from; otherwise a new client could get a patch on a state it never received.
bool expiredState(const auto& entry) { return entry.second.alive.expired(); }

}  // namespace

// Gives the steps that turn `before` into `after`. Lookups ending in "ById" are compared item by
// item, everything else as a whole: from friendsById {a, b} to {a, c} with a unchanged comes a
// "set" for c and a "remove" for b, while a changed friendsOrder is set as one list. Equal states
// give an empty patch.
boost::json::array compactSocialPatch(const boost::json::object& before, const boost::json::object& after) {
  boost::json::array patch;
  for (const auto& [key, value] : after) {
    const auto* old = before.if_contains(key);
    if (old != nullptr && *old == value) continue;
    if (old != nullptr && old->is_object() && value.is_object() && std::string_view(key).ends_with("ById")) {
      for (const auto& [id, item] : value.get_object()) {
        // A changed item is sent whole; the patch never goes deeper than one id.
        const auto* oldItem = old->get_object().if_contains(id);
        if (oldItem == nullptr || *oldItem != item) patch.emplace_back(patchOperation({key, id}, &item));
      }
      for (const auto& [id, item] : old->get_object()) {
        if (!value.get_object().contains(id)) patch.emplace_back(patchOperation({key, id}, nullptr));
      }
      continue;
    }
    // Reached by members that are new, by order lists and plain values that differ, and by a
    // lookup that was no object before.
    patch.emplace_back(patchOperation({key}, &value));
  }
  for (const auto& [key, value] : before) {
    if (!after.contains(key)) patch.emplace_back(patchOperation({key}, nullptr));
  }
  return patch;
}

// Creates the tables, then fills the maps in memory from them. Until both have been read,
// areFriends and message() would answer as though nothing were stored.
SocialService::SocialService(const QString& databasePath, const AccountService& accounts, const DeckService& decks)
    : accounts_(accounts),
      decks_(decks),
      database_(databasePath, QStringLiteral("social")),
      mutations_(database_),
      databasePath_(databasePath) {
  // The loop reads while a match's end is written on another thread: in write-ahead
  // logging a reader never waits for the writer.
  if (storesOnAnyThread()) database_.run(QStringLiteral("PRAGMA journal_mode = WAL"));
  // Each statement leaves an existing table alone, so that the same start serves a new file and an
  // old one. In game_invites the status and the end stand in columns beside the invitation's JSON,
  // so that SQL can select by them; for the status, the column is what counts when an invitation
  // is read.
  for (const auto* statement : {
           "CREATE TABLE IF NOT EXISTS friend_requests (request_id TEXT PRIMARY KEY, from_id TEXT NOT NULL, "
           "to_id TEXT NOT NULL, status TEXT NOT NULL, created_at TEXT NOT NULL, updated_at TEXT NOT NULL)",
           "CREATE TABLE IF NOT EXISTS friendships (account_id TEXT NOT NULL, friend_id TEXT NOT NULL, "
           "PRIMARY KEY (account_id, friend_id))",
           "CREATE TABLE IF NOT EXISTS friend_messages (message_id TEXT PRIMARY KEY, from_id TEXT NOT NULL, "
           "to_id TEXT NOT NULL, sent_order INTEGER NOT NULL, message TEXT NOT NULL)",
           "CREATE TABLE IF NOT EXISTS game_invites (invite_id TEXT PRIMARY KEY, from_id TEXT NOT NULL, "
           "to_id TEXT NOT NULL, status TEXT NOT NULL, expires_at INTEGER NOT NULL, invite TEXT NOT NULL)",
       }) {
    database_.run(QString::fromUtf8(statement));
  }
  // A friendship is two rows, one for each side, so each row fills only the set of its own
  // account.
  auto friendships = database_.run(QStringLiteral("SELECT account_id, friend_id FROM friendships"));
  while (friendships.next()) {
    friendsByAccount_[friendships.value(0).toString().toStdString()].insert(friendships.value(1).toString().toStdString());
  }
  auto stored = database_.run(QStringLiteral("SELECT sent_order, message FROM friend_messages ORDER BY sent_order"));
  // Goes through keepMessage as new messages do, which also fills the lookup by id and the count
  // of shared replays. lastOrder_ ends at the highest order read, and new messages count on from
  // there: after 41 comes 42.
  while (stored.next()) {
    const auto order = stored.value(0).toLongLong();
    keepMessage(order, OnlineFriendMessageView::fromJson(parsed(stored.value(1))));
    lastOrder_ = std::max<std::int64_t>(lastOrder_, order);
  }
}

// --- Kept messages -----------------------------------------------------------------------

SocialService::ConversationKey SocialService::conversationKey(const std::string& one, const std::string& other) {
  // The smaller id goes first, so that both directions lead to one conversation: ("b", "a") and
  // ("a", "b") both give {a, b}.
  return one < other ? ConversationKey{one, other} : ConversationKey{other, one};
}

// Puts a message in its place in memory and returns the ids of those that had to go to stay within
// messagesKeptPerConversation. The database is not touched; writeMessage trims the rows by the
// same rule.
std::vector<std::string> SocialService::keepMessage(std::int64_t order, OnlineFriendMessageView message) {
  const auto key = conversationKey(message.fromAccountId, message.toAccountId);
  auto& conversation = conversations_[key];
  KeptMessage kept{.order = order, .view = std::move(message), .json = {}};
  // Made from the stored view, since the argument has been moved from. This JSON is reused for
  // every state that shows the message, so whoever changes the view must make it again, as
  // storeMessage does.
  kept.json = kept.view.toJson();
  conversationOfMessage_[kept.view.messageId] = key;
  // Counted rather than marked: when one replay is shared twice with an account, it stays shared
  // until both messages have gone.
  if (kept.view.replayShare) ++sharedReplays_[{kept.view.toAccountId, kept.view.replayShare->replayId}];
  // Messages written on another thread may arrive out of turn. When 7 is already here and 6 comes
  // in, 6 goes before it; without this the oldest would no longer stand at the front, where the
  // trimming takes them.
  const auto place = std::upper_bound(conversation.begin(), conversation.end(), order,
                                      [](std::int64_t at, const KeptMessage& other) { return at < other.order; });
  conversation.insert(place, std::move(kept));
  std::vector<std::string> letGo;
  if (conversation.size() <= static_cast<std::size_t>(messagesKeptPerConversation)) return letGo;
  // Normally 1, as each call adds a single message.
  const auto past = conversation.size() - static_cast<std::size_t>(messagesKeptPerConversation);
  for (auto oldest = conversation.begin(); oldest != conversation.begin() + static_cast<std::ptrdiff_t>(past); ++oldest) {
    // Before the erase below, while the message can still be read for its id and its replay.
    forgetMessage(*oldest);
    letGo.push_back(oldest->view.messageId);
  }
  conversation.erase(conversation.begin(), conversation.begin() + static_cast<std::ptrdiff_t>(past));
  return letGo;
}

void SocialService::forgetMessage(const KeptMessage& kept) {
  conversationOfMessage_.erase(kept.view.messageId);
  if (!kept.view.replayShare) return;
  // The counterpart of the count in keepMessage: the entry goes with the last message, so that
  // replaySharedWith can simply ask whether it exists.
  const auto shared = sharedReplays_.find({kept.view.toAccountId, kept.view.replayShare->replayId});
  if (shared != sharedReplays_.end() && --shared->second <= 0) sharedReplays_.erase(shared);
}

// --- Reading ---------------------------------------------------------------------------

std::string SocialService::usernameOf(const std::string& accountId) const {
  const auto account = accounts_.publicAccount(accountId);
  // An unknown account and one without a name are both shown as "Player", so views need no case of
  // their own for them.
  return account && !account->username.empty() ? account->username : "Player";
}

// The gate for mutations and for requests of the state: the session must be signed in and its
// account must have chosen a name. Either refusal is thrown before anything is read or changed for
// it.
std::string SocialService::requireNamed(const Session& session) const {
  const auto accountId = accounts_.requireSignedIn(session);
  const auto account = accounts_.publicAccount(accountId);
  if (!account || account->username.empty()) throw RequestRefused("username_required", "Choose a username first.");
  return accountId;
}

bool SocialService::areFriends(const std::string& accountId, const std::string& friendId) const {
  const auto friends = friendsByAccount_.find(accountId);
  // Looks at one side only. That is enough because both sides are added and removed together.
  return friends != friendsByAccount_.end() && friends->second.contains(friendId);
}

// Finds the conversation by the message's id, then searches it. The result is a copy: changing it
// has no effect until it is given to storeMessage.
std::optional<OnlineFriendMessageView> SocialService::message(const std::string& messageId) const {
  const auto key = conversationOfMessage_.find(messageId);
  if (key == conversationOfMessage_.end()) return std::nullopt;
  const auto conversation = conversations_.find(key->second);
  if (conversation == conversations_.end()) return std::nullopt;
  for (const auto& kept : conversation->second) {
    if (kept.view.messageId == messageId) return kept.view;
  }
  return std::nullopt;
}

std::optional<OnlineFriendMessageView> SocialService::receivedMessage(const std::string& accountId,
                                                                     const std::string& messageId) const {
  auto found = message(messageId);
  // A message the account sent itself is not found here, only one it received.
  if (!found || found->toAccountId != accountId) return std::nullopt;
  return found;
}

// Replaces a message that exists already; its order and its place stay as they are. The row is
// written first, so that a failing write throws before the copy in memory has changed.
void SocialService::storeMessage(const OnlineFriendMessageView& message) {
  database_.run(QStringLiteral("UPDATE friend_messages SET message = ? WHERE message_id = ?"),
                {socialServiceQText(boost::json::serialize(message.toJson())), socialServiceQText(message.messageId)});
  const auto key = conversationOfMessage_.find(message.messageId);
  if (key == conversationOfMessage_.end()) return;
  for (auto& kept : conversations_[key->second]) {
    if (kept.view.messageId != message.messageId) continue;
    kept.view = message;
    // The two forms must change together: views for viewFor come from `view`, states on the wire
    // from `json`.
    kept.json = message.toJson();
    return;
  }
}

// Adds the row and removes what is past the limit in one transaction, so that a failure leaves the
// conversation as it was. It works only on the connection and message it is given, which is what
// lets postMessage run it on another thread.
void SocialService::writeMessage(const ServiceDatabase& database, std::int64_t order, const OnlineFriendMessageView& message) {
  const auto& from = message.fromAccountId;
  const auto& to = message.toAccountId;
  ServiceTransaction transaction(database);
  database.run(QStringLiteral("INSERT INTO friend_messages (message_id, from_id, to_id, sent_order, message) "
                              "VALUES (?, ?, ?, ?, ?)"),
               {socialServiceQText(message.messageId), socialServiceQText(from), socialServiceQText(to), static_cast<qlonglong>(order),
                socialServiceQText(boost::json::serialize(message.toJson()))});
  // Newest first, OFFSET skips the rows to keep, and LIMIT -1 means no upper limit in SQLite: with
  // three kept and orders 1 to 4, only 1 is deleted. Both directions are named because a row
  // stores sender and receiver as they were.
  database.run(QStringLiteral("DELETE FROM friend_messages WHERE message_id IN (SELECT message_id FROM "
                              "friend_messages WHERE (from_id = ? AND to_id = ?) OR (from_id = ? AND to_id = ?) "
                              "ORDER BY sent_order DESC LIMIT -1 OFFSET ?)"),
               {socialServiceQText(from), socialServiceQText(to), socialServiceQText(to), socialServiceQText(from),
                messagesKeptPerConversation});
  transaction.commit();
}

// For a message written on this thread. lastOrder_ moves only after the write: at 9 the row gets
// 10, and when the write throws the count is still 9 and memory has not changed.
void SocialService::insertMessage(const OnlineFriendMessageView& message) {
  writeMessage(database_, lastOrder_ + 1, message);
  keepMessage(++lastOrder_, message);
}

void SocialService::postMessage(const OnlineFriendMessageView& message) {
  // Without a function to store elsewhere, or when storesOnAnyThread() says no, the message is
  // written at once and both sides are told by comparing whole states. A storage failure then
  // reaches the caller as an exception; on the other way it ends in the log.
  if (!storeOffTheLoop || !storesOnAnyThread()) {
    insertMessage(message);
    notify(message.fromAccountId, "friendMessageReceived");
    notify(message.toAccountId, "friendMessageReceived");
    return;
  }
  // Its place among the messages is taken now, whenever it is written.
  const auto order = ++lastOrder_;
  // Shared by the two functions below: the first sets it as its last step, so it stays false
  // whenever the storing threw.
  auto written = std::make_shared<std::atomic<bool>>(false);
  storeOffTheLoop(
      [path = databasePath_, order, message, written] {
        // A connection for this post alone, named as every connection of another thread is;
        // opening it costs the storing thread, not the loop.
        const ServiceDatabase here(path, QStringLiteral("storage_thread_social"));
        // setStorageFullForTesting passes over connections with this prefix, so this one asks for
        // itself before its first write.
        if (storageFullForTesting()) here.run(QStringLiteral("PRAGMA query_only = ON"));
        writeMessage(here, order, message);
        *written = true;
      },
      [this, alive = std::weak_ptr<const void>(alive_), order, message, written] {
        // Tested before any member is used: the service may have been destroyed while the message
        // was being written, and `this` would then point nowhere.
        if (alive.expired()) return;
        // Nothing was kept in memory yet, so there is nothing to undo, and neither player is told.
        // The order it had taken stays unused; a gap does no harm, as orders are only compared.
        if (!*written) {
          qWarning("The post %s was not stored.", message.messageId.c_str());
          return;
        }
        // Only now does the message appear in memory, so no view shows a message that was not
        // stored.
        const auto letGo = keepMessage(order, message);
        const auto conversation = conversations_.find(conversationKey(message.fromAccountId, message.toAccountId));
        const auto kept = std::find_if(conversation->second.begin(), conversation->second.end(),
                                       [&](const KeptMessage& one) { return one.view.messageId == message.messageId; });
        // A message that arrives late may itself be the oldest of a full conversation, and
        // keepMessage has then let it go again at once. There is nothing to show.
        if (kept == conversation->second.end()) return;
        // Copied: telling the first may not change the conversation, but it is read again.
        const KeptMessage posted = *kept;
        notifyKept(message.fromAccountId, message.toAccountId, posted, letGo);
        notifyKept(message.toAccountId, message.fromAccountId, posted, letGo);
      });
}

// Puts a finished match between two friends into their conversation. The first account stands as
// the sender only because a message needs one.
void SocialService::postGameResult(const std::string& roomId, std::int64_t matchNumber, const std::string& firstAccountId,
                                   const std::string& secondAccountId,
                                   const std::optional<std::string>& winnerAccountId) {
  // A player matched with itself, or two who are not friends, have no conversation to post to.
  if (firstAccountId == secondAccountId || !areFriends(firstAccountId, secondAccountId)) return;
  const auto now = utcNow();
  OnlineFriendMessageView message{.messageId = newId("message-"),
                                  .fromAccountId = firstAccountId,
                                  .fromUsername = usernameOf(firstAccountId),
                                  .toAccountId = secondAccountId,
                                  .toUsername = usernameOf(secondAccountId),
                                  .createdAtUtc = now};
  message.messageType = "gameResult";
  message.gameResult = protocol::OnlineFriendGameResultView{
      .roomId = roomId,
      .matchNumber = matchNumber,
      .winnerAccountId = winnerAccountId,
      .winnerUsername = winnerAccountId ? std::optional<std::string>(usernameOf(*winnerAccountId)) : std::nullopt,
      .finishedAtUtc = now};
  // Neither side wrote it: nobody has it waiting unread.
  message.readAtUtc = now;
  postMessage(message);
}

// Shares the replay in the conversation without the ownership test that sendFriendMessage makes,
// so the caller must name the right sender. As the message carries a replayShare, keepMessage also
// counts it for replaySharedWith.
void SocialService::postFriendMatchReplay(const std::string& senderId, const std::string& receiverId,
                                          const protocol::OnlineReplaySummary& summary) {
  if (!areFriends(senderId, receiverId)) return;
  postMessage(OnlineFriendMessageView{.messageId = newId("message-"),
                                      .fromAccountId = senderId,
                                      .fromUsername = usernameOf(senderId),
                                      .toAccountId = receiverId,
                                      .toUsername = usernameOf(receiverId),
                                      .messageType = "friendMatchReplay",
                                      .replayShare = summary,
                                      .createdAtUtc = utcNow()});
}

void SocialService::expireInvites() const {
  const auto now = secondsOf(utcNow());
  // Read first: every view asks, and an invitation is seldom due.
  if (!database_.run(QStringLiteral("SELECT 1 FROM game_invites WHERE status = 'pending' AND expires_at <= ? LIMIT 1"), {now})
           .next()) {
    return;
  }
  // Changes the column alone; the JSON beside it still says "pending". Every reader therefore
  // takes the status from the column.
  database_.run(QStringLiteral("UPDATE game_invites SET status = 'expired' WHERE status = 'pending' AND expires_at <= ?"), {now});
}

// Due invitations are expired first, so that a "pending" in the result is still open at this
// moment.
std::optional<OnlineGameInviteView> SocialService::invite(const std::string& inviteId) const {
  expireInvites();
  auto query = database_.run(QStringLiteral("SELECT invite, status FROM game_invites WHERE invite_id = ?"), {socialServiceQText(inviteId)});
  if (!query.next()) return std::nullopt;
  auto invite = OnlineGameInviteView::fromJson(parsed(query.value(0)));
  // The column wins over the JSON, which expireInvites and removeFriend leave as it was.
  invite.status = query.value(1).toString().toStdString();
  return invite;
}

void SocialService::setInviteStatus(const std::string& inviteId, const std::string& status) {
  auto stored = invite(inviteId);
  // An unknown id changes nothing and is no error.
  if (!stored) return;
  // Here column and JSON are written together, as the new time of the change has to go into the
  // JSON.
  stored->status = status;
  stored->updatedAtUtc = utcNow();
  database_.run(QStringLiteral("UPDATE game_invites SET status = ?, invite = ? WHERE invite_id = ?"),
                {socialServiceQText(status), socialServiceQText(boost::json::serialize(stored->toJson())), socialServiceQText(inviteId)});
}

protocol::OnlineSocialView SocialService::viewFor(const std::string& accountId) const {
  return viewOf(accountId, true, nullptr);
}

// Collects all an account may see. With `withMessages` false the view's own list of messages stays
// empty, and the caller takes them from `kept` instead. Those pointers lead into the conversations
// and hold only until a message is added or let go.
protocol::OnlineSocialView SocialService::viewOf(const std::string& accountId, bool withMessages,
                                                 std::vector<const KeptMessage*>* kept) const {
  expireInvites();
  protocol::OnlineSocialView view;
  static const std::set<std::string> noFriends;
  const auto found = friendsByAccount_.find(accountId);
  const auto& friendIds = found != friendsByAccount_.end() ? found->second : noFriends;

  std::vector<const KeptMessage*> messages;
  // Goes by the friends of today: a conversation with a former friend stays stored but is not
  // shown, and comes back when the two are friends again.
  for (const auto& friendId : friendIds) {
    const auto conversation = conversations_.find(conversationKey(accountId, friendId));
    if (conversation == conversations_.end()) continue;
    for (const auto& message : conversation->second) messages.push_back(&message);
  }
  // Each conversation is in order by itself; together they are not. With orders 1 and 4 from one
  // friend and 2 from another, the view needs 1, 2, 4.
  std::sort(messages.begin(), messages.end(), [](const KeptMessage* one, const KeptMessage* other) { return one->order < other->order; });
  if (withMessages) {
    view.messages.reserve(messages.size());
    for (const auto* message : messages) view.messages.push_back(message->view);
  }

  for (const auto& friendId : friendIds) {
    const auto account = accounts_.publicAccount(friendId);
    // A friend without a public account is left out of the list, though the friendship stays.
    if (!account) continue;
    protocol::OnlineFriendView friendView{.accountId = friendId,
                                          .username = account->username.empty() ? "Player" : account->username,
                                          .usernameNormalized = {},
                                          .online = accounts_.liveSession(friendId) != nullptr,
                                          .countryCode = account->countryCode};
    friendView.usernameNormalized = friendView.username;
    // The cast to unsigned char is needed because std::tolower is undefined for negative values.
    std::transform(friendView.usernameNormalized.begin(), friendView.usernameNormalized.end(),
                   friendView.usernameNormalized.begin(), [](unsigned char c) { return std::tolower(c); });
    countConversation(friendView, accountId);
    // The function may be unset; then no friend is shown in a battle.
    if (battleRoomOf) friendView.battleRoomId = battleRoomOf(friendId);
    if (!friendView.online) {
      // Given only for a friend who is offline and has been seen; an online friend carries no such
      // time.
      if (const auto seen = accounts_.lastSeenAt(friendId)) friendView.lastSeenAtUtc = UtcDateTime(std::chrono::seconds(*seen));
    }
    view.friends.push_back(std::move(friendView));
  }

  // Answered requests stay in the table but not in the view. One query serves both directions, and
  // the receiver's id decides which list a row goes to.
  auto requests = database_.run(
      QStringLiteral("SELECT request_id, from_id, to_id, status, created_at, updated_at FROM friend_requests "
                     "WHERE status = 'pending' AND (from_id = ? OR to_id = ?) ORDER BY created_at"),
      {socialServiceQText(accountId), socialServiceQText(accountId)});
  while (requests.next()) {
    protocol::OnlineFriendRequestView request{
        .requestId = requests.value(0).toString().toStdString(),
        .fromAccountId = requests.value(1).toString().toStdString(),
        .fromUsername = usernameOf(requests.value(1).toString().toStdString()),
        .toAccountId = requests.value(2).toString().toStdString(),
        .toUsername = usernameOf(requests.value(2).toString().toStdString()),
        .status = requests.value(3).toString().toStdString(),
        .createdAtUtc = protocol::parseIsoDateTime(requests.value(4).toString().toStdString()),
        .updatedAtUtc = protocol::parseIsoDateTime(requests.value(5).toString().toStdString())};
    (request.toAccountId == accountId ? view.incomingRequests : view.outgoingRequests).push_back(std::move(request));
  }

  // An answered or expired invitation stays in the view while a kept message
  // announces it, so the conversation shows how it ended.
  std::set<std::string> announcedInvites;
  for (const auto* message : messages) {
    if (message->view.gameInviteId) announcedInvites.insert(*message->view.gameInviteId);
  }
  auto invites = database_.run(
      QStringLiteral("SELECT invite, status FROM game_invites WHERE from_id = ? OR to_id = ? ORDER BY expires_at"),
      {socialServiceQText(accountId), socialServiceQText(accountId)});
  while (invites.next()) {
    auto invite = OnlineGameInviteView::fromJson(parsed(invites.value(0)));
    invite.status = invites.value(1).toString().toStdString();
    const bool pending = invite.status == "pending";
    if (!pending && !announcedInvites.contains(invite.inviteId)) continue;
    // Only an invitation this account sent itself fills pendingBattle; one it received is just
    // listed. Should several be pending, the one that ends last stays, as the rows come by
    // expires_at.
    if (pending && invite.fromAccountId == accountId) {
      view.pendingBattle = protocol::OnlinePendingBattleView{.inviteId = invite.inviteId,
                                                             .friendAccountId = invite.toAccountId,
                                                             .friendUsername = invite.toUsername,
                                                             .senderDeckId = invite.senderDeckId,
                                                             .senderDeckName = invite.senderDeckName,
                                                             .createdAtUtc = invite.createdAtUtc,
                                                             .expiresAtUtc = invite.expiresAtUtc,
                                                             .matchMode = invite.matchMode};
    }
    view.gameInvites.push_back(std::move(invite));
  }
  // Moved out last, since the search for announced invitations above still reads the list.
  if (kept != nullptr) *kept = std::move(messages);
  return view;
}

// Fills in what a friend's entry says of the conversation. Both values are reset first, because
// notifyKept passes an entry that was sent before and still holds the old ones. Of three messages
// from the friend, one read and one deleted, one counts as unread; the account's own never count.
void SocialService::countConversation(protocol::OnlineFriendView& friendView, const std::string& accountId) const {
  friendView.lastMessageAtUtc = std::nullopt;
  friendView.unreadCount = 0;
  const auto conversation = conversations_.find(conversationKey(accountId, friendView.accountId));
  if (conversation == conversations_.end()) return;
  for (const auto& kept : conversation->second) {
    const auto& message = kept.view;
    // Overwritten at each step, so the newest message remains, whoever wrote it and even when it
    // is deleted.
    friendView.lastMessageAtUtc = message.createdAtUtc;
    if (message.fromAccountId == friendView.accountId && !message.readAtUtc && !message.deletedAtUtc) ++friendView.unreadCount;
  }
}

std::shared_ptr<boost::json::object> SocialService::compactStateOf(const std::string& accountId,
                                                                   std::int64_t* latestOrder) const {
  std::vector<const KeptMessage*> messages;
  // The view leaves its messages out; the two members set below put them in from the JSON that is
  // already made.
  const auto view = viewOf(accountId, false, &messages);
  auto compact = std::make_shared<boost::json::object>(protocol::onlineCompactSocialToJson(view));
  // The messages as they were written once, not made again for every view.
  boost::json::array order;
  order.reserve(messages.size());
  boost::json::object byId(messages.size());
  for (const auto* message : messages) {
    order.emplace_back(message->view.messageId);
    byId.insert_or_assign(message->view.messageId, message->json);
  }
  (*compact)["messagesOrder"] = std::move(order);
  (*compact)["messagesById"] = std::move(byId);
  // The highest order in the state, or 0 when it shows no message. notifyKept compares a new
  // message with it to see whether it belongs at the end.
  if (latestOrder != nullptr) *latestOrder = messages.empty() ? 0 : messages.back()->order;
  return compact;
}

// --- Sending -------------------------------------------------------------------------------

std::function<OnlineEnvelope()> SocialService::socialMessage(Session& session, const std::string& accountId,
                                                             const std::string& fullType) {
  // Everything that depends on the present state happens in this call; the function returned only
  // fills the envelope. The new state is noted in wire_ as sent, so the caller must send the
  // result: were it dropped, the next patch would rest on a state the client never got.
  std::erase_if(wire_, [](const auto& entry) { return expiredState(entry); });
  std::int64_t latestOrder = 0;
  auto compact = compactStateOf(accountId, &latestOrder);
  auto known = wire_.find(&session);
  if (!session.wireV2Enabled()) {
    // Kept as well, so that a later change is made in part.
    wire_[&session] = {session.liveness(), compact, 0, {}, latestOrder};
    // Shares the compact state instead of copying it. Until the envelope is built the state has
    // two holders, which sendChange notices before it changes anything.
    return [compact = std::shared_ptr<const boost::json::object>(compact), fullType] {
      OnlineEnvelope message;
      message.type = fullType;
      message.payload["social"] = plainSocial(*compact);
      return message;
    };
  }
  auto digest = protocol::onlineStateDigest(*compact);
  // A state last sent as a full view has no revision on the wire.
  if (known == wire_.end() || known->second.revision == 0 || fullType == "socialBootstrap") {
    // The revision moves only with the state.
    const auto revision = known == wire_.end() || known->second.revision == 0 ? 1
                          : known->second.digest == digest && *known->second.base == *compact ? known->second.revision
                                                                                               : known->second.revision + 1;
    wire_[&session] = {session.liveness(), compact, revision, digest, latestOrder};
    return [compact = std::shared_ptr<const boost::json::object>(compact), digest, revision] {
      OnlineEnvelope message;
      message.type = "socialBootstrap";
      message.payload = {{"state", *compact}, {"stateDigest", digest}, {"revision", revision}};
      return message;
    };
  }
  auto& state = known->second;
  // Must come before the new state takes the place of the old one, which it is compared with.
  auto patch = compactSocialPatch(*state.base, *compact);
  // Puts the new digest in and takes the old one out, for the client to check that it stands on
  // the same base.
  auto baseDigest = std::exchange(state.digest, digest);
  state.base = std::move(compact);
  state.latestOrder = latestOrder;
  // Goes up even when the patch is empty, so that the revisions of successive patches have no
  // gaps: one that makes 5 names 4 as its base.
  const auto revision = ++state.revision;
  return [patch = std::move(patch), baseDigest = std::move(baseDigest), digest = std::move(digest), revision] {
    OnlineEnvelope message;
    message.type = "socialDelta";
    message.payload = {{"baseRevision", revision - 1},
                       {"revision", revision},
                       {"baseStateDigest", baseDigest},
                       {"patch", patch},
                       {"stateDigest", digest}};
    return message;
  };
}

// The state a change can be applied to, or null. Null also when the form does not fit: a revision
// above 0 belongs to wire v2, 0 to full views, and a session that has changed its form since then
// needs a whole state first. The pointer holds until wire_ loses the entry.
SocialService::WireState* SocialService::sentState(const Session& session) {
  const auto known = wire_.find(&session);
  if (known == wire_.end() || (known->second.revision > 0) != session.wireV2Enabled()) return nullptr;
  return &known->second;
}

void SocialService::sendChange(Session& session, WireState& state, const std::string& cause,
                               const std::function<boost::json::array(boost::json::object&)>& change,
                               OutgoingBatch* batch) {
  // A message still being made reads the state it holds: it is changed in a copy of its own.
  if (state.base.use_count() > 1) state.base = std::make_shared<boost::json::object>(*state.base);
  // `change` alters the state in place and returns the patch for the same alteration. The two must
  // agree exactly, since the digest below is taken from the state while the client applies the
  // patch.
  auto patch = change(*state.base);
  std::function<OnlineEnvelope()> build;
  if (!session.wireV2Enabled()) {
    // Without wire v2 the patch is not used: the client gets the full view of the changed state,
    // with the cause as its type.
    build = [compact = std::shared_ptr<const boost::json::object>(state.base), cause] {
      OnlineEnvelope message;
      message.type = cause;
      message.payload["social"] = plainSocial(*compact);
      return message;
    };
  } else {
    // Taken over the whole state after the change, so the client can test its own result against
    // it.
    auto digest = protocol::onlineStateDigest(*state.base);
    auto baseDigest = std::exchange(state.digest, digest);
    const auto revision = ++state.revision;
    build = [patch = std::move(patch), baseDigest = std::move(baseDigest), digest = std::move(digest), revision, cause] {
      OnlineEnvelope message;
      message.type = "socialDelta";
      message.payload = {{"baseRevision", revision - 1}, {"revision", revision},   {"baseStateDigest", baseDigest},
                         {"patch", patch},               {"stateDigest", digest}, {"cause", cause}};
      return message;
    };
  }
  // With a batch the message waits until the caller starts the batch; without one it is sent on
  // its own.
  if (batch != nullptr) {
    session.sendBuiltInBatch(std::move(build), *batch);
  } else {
    session.sendBuilt(std::move(build));
  }
}

// Tells one player of one new message by changing the state it was last sent, instead of making
// the whole state again. Where that is not possible it falls back on notify, which reaches the
// same result by comparison.
void SocialService::notifyKept(const std::string& accountId, const std::string& otherId, const KeptMessage& kept,
                               const std::vector<std::string>& letGo) {
  constexpr auto cause = "friendMessageReceived";
  auto* session = accounts_.liveSession(accountId);
  if (session == nullptr) return;
  std::erase_if(wire_, [](const auto& entry) { return expiredState(entry); });
  auto* state = sentState(*session);
  const boost::json::object* entry = nullptr;
  // The sent state must already show the other player as a friend, since that entry is going to be
  // changed. Someone who has since been removed is left to notify.
  if (state != nullptr && areFriends(accountId, otherId)) {
    const auto* byId = state->base->if_contains("friendsById");
    const auto* found = byId != nullptr && byId->is_object() ? byId->get_object().if_contains(otherId) : nullptr;
    if (found != nullptr && found->is_object()) entry = &found->get_object();
  }
  const auto* order = state != nullptr ? state->base->if_contains("messagesOrder") : nullptr;
  const auto* messages = state != nullptr ? state->base->if_contains("messagesById") : nullptr;
  // Only a message later than all the state shows goes on its end.
  if (entry == nullptr || order == nullptr || !order->is_array() || messages == nullptr || !messages->is_object() ||
      kept.order <= state->latestOrder) {
    // With a state that goes up to 8, message 7 belongs further up and cannot simply be added at
    // the end. The same way is taken when there is no sent state, or it lacks one of the parts
    // needed.
    notify(accountId, cause);
    return;
  }
  // Read out here because sendChange may put a copy in place of the state; the pointers found
  // above must not be used inside the function that changes it.
  auto friendView = protocol::OnlineFriendView::fromJson(*entry);
  countConversation(friendView, accountId);
  // sendChange does not move this, so it is done here. Left behind, it would let an older message
  // pass the test above later.
  state->latestOrder = kept.order;
  sendChange(*session, *state, cause, [&](boost::json::object& compact) {
    boost::json::array patch;
    auto& byId = compact["messagesById"].as_object();
    auto& ids = compact["messagesOrder"].as_array();
    for (const auto& id : letGo) {
      // A message that this state never showed needs no removal in the patch.
      if (byId.erase(id) == 0) continue;
      patch.emplace_back(patchOperation({"messagesById", id}, nullptr));
      // Taken out of the order as well, or plainSocial would look for an id that is gone.
      const auto at = std::find(ids.begin(), ids.end(), boost::json::value(id));
      if (at != ids.end()) ids.erase(at);
    }
    const boost::json::value message = kept.json;
    byId.insert_or_assign(kept.view.messageId, message);
    ids.emplace_back(kept.view.messageId);
    patch.emplace_back(patchOperation({"messagesById", kept.view.messageId}, &message));
    // Sent as a whole list, the way compactSocialPatch sends order lists, and only now that both
    // the removals and the new id are in it.
    const boost::json::value order = ids;
    patch.emplace_back(patchOperation({"messagesOrder"}, &order));
    const boost::json::value changed = friendView.toJson();
    // The friend's entry changes with the message: its last time and its unread count were taken
    // anew above.
    compact["friendsById"].as_object()[otherId] = changed;
    patch.emplace_back(patchOperation({"friendsById", otherId}, &changed));
    return patch;
  });
}

// Sends the account's present state to its live session. An offline player gets nothing and
// nothing is queued, as a state asked for later contains the change anyway.
void SocialService::notify(const std::string& accountId, const std::string& cause) {
  auto* session = accounts_.liveSession(accountId);
  if (session == nullptr) return;
  session->sendBuilt([build = socialMessage(*session, accountId, cause), cause] {
    auto message = build();
    // A full view has the cause as its type already; a bootstrap or patch has a type of its own
    // and carries the cause in the payload.
    if (message.type != cause) message.payload["cause"] = cause;
    return message;
  });
}

bool SocialService::replaySharedWith(const std::string& accountId, const std::string& replayId) const {
  // True while at least one kept message to the account shares the replay, so reading it can end
  // when old messages are let go.
  return sharedReplays_.contains({accountId, replayId});
}

// Sends each friend who is online the changed entry of this account. The friends' own sets are not
// needed: those who have this account as a friend are the ones it has itself.
void SocialService::presenceChanged(const std::string& accountId) {
  constexpr auto cause = "friendPresenceUpdated";
  const auto friends = friendsByAccount_.find(accountId);
  if (friends == friendsByAccount_.end()) return;
  // What every friend is shown of the account, found once: whether it is online and the
  // room of its battle. Each friend's connection is sent its entry alone, on the state it
  // was sent last; its other entries and the messages are not made again for it.
  const bool online = accounts_.liveSession(accountId) != nullptr;
  const auto room = battleRoomOf ? battleRoomOf(accountId) : std::nullopt;
  std::erase_if(wire_, [](const auto& entry) { return expiredState(entry); });
  // Made by one worker job for every friend, which wakes the loop once to write them all.
  OutgoingBatch batch;
  for (const auto& friendId : friends->second) {
    auto* session = accounts_.liveSession(friendId);
    if (session == nullptr) continue;
    auto* state = sentState(*session);
    const boost::json::value* entry = nullptr;
    if (state != nullptr) {
      if (const auto* byId = state->base->if_contains("friendsById"); byId != nullptr && byId->is_object()) {
        entry = byId->get_object().if_contains(accountId);
      }
    }
    // This friend's last state does not show the account, or there is none; a whole state or a
    // patch by comparison puts it right.
    if (entry == nullptr || !entry->is_object()) {
      notify(friendId, cause);
      continue;
    }
    // Starts from the entry as it was sent, so the name, the unread count and the rest stay as the
    // friend has them.
    auto changed = protocol::OnlineFriendView::fromJson(entry->get_object());
    changed.online = online;
    changed.battleRoomId = room;
    // Cleared first, so that a player who comes online loses the time sent while it was offline.
    changed.lastSeenAtUtc = std::nullopt;
    if (!online) {
      if (const auto seen = accounts_.lastSeenAt(accountId)) changed.lastSeenAtUtc = UtcDateTime(std::chrono::seconds(*seen));
    }
    sendChange(*session, *state, cause, [&](boost::json::object& compact) {
      const boost::json::value value = changed.toJson();
      // State and patch are given the same value, which sendChange relies on for its digest.
      compact["friendsById"].as_object()[accountId] = value;
      boost::json::array patch;
      patch.emplace_back(patchOperation({"friendsById", accountId}, &value));
      return patch;
    }, &batch);
  }
  // Stays empty when no friend is online or each was told through notify.
  if (!batch.empty()) batch.start();
}

void SocialService::sessionResumed(const std::string& accountId) { notify(accountId, "socialSnapshot"); }

// Frames every change a client asks for: the account must have a name and the request a mutation
// id; then `change` runs at most once for that id, and the answer carries the state after it.
// `change` refuses by throwing RequestRefused, and should test everything before it writes, since
// nothing here takes back what it has done.
void SocialService::mutate(Session& session, const OnlineEnvelope& request,
                           const std::function<void(const std::string&)>& change) {
  const auto accountId = requireNamed(session);
  const auto mutationId = request.mutationId.value_or("");
  if (mutationId.empty()) throw RequestRefused("invalid_request", "Missing mutation id.");
  // A repeat changes nothing again; it gets the state as it now is.
  if (!mutations_.contains(accountId, mutationId)) {
    try {
      change(accountId);
    } catch (const RequestRefused& refusal) {
      session.reply(request, "mutationRejected",
                    {{"errorCode", refusal.code}, {"errorMessage", refusal.what()}, {"retryable", refusal.retryable}});
      return;
    }
    // The stored answer is an empty one. Only its presence counts, because a repeat is answered
    // with the present state.
    mutations_.remember(accountId, mutationId, acceptedMutation({}));
  }
  session.sendBuilt([build = socialMessage(session, accountId, "socialSnapshot"), requestId = request.requestId] {
    auto state = build();
    boost::json::object result{{"eventType", state.type}};
    // The state's members are moved up beside its type: a patch becomes {"eventType":
    // "socialDelta", "baseRevision": 4, "revision": 5, …} inside "result".
    for (auto& entry : state.payload) result.emplace(entry.key(), std::move(entry.value()));
    OnlineEnvelope answer;
    answer.type = "mutationAccepted";
    answer.payload = {{"result", std::move(result)}};
    // Ties the answer to its request; messages that go out through notify have none.
    answer.requestId = requestId;
    return answer;
  });
}

void SocialService::replyWithState(Session& session, const OnlineEnvelope& request) {
  const auto accountId = requireNamed(session);
  // Under wire v2 the bootstrap is asked for by name, which keeps socialMessage from sending a
  // patch: a client that asks may no longer have the state a patch would rest on.
  session.sendBuilt([build = socialMessage(session, accountId, session.wireV2Enabled() ? "socialBootstrap" : "socialSnapshot"),
                     requestId = request.requestId] {
    auto answer = build();
    answer.requestId = requestId;
    return answer;
  });
}

// --- Messages ---------------------------------------------------------------------------------

void SocialService::registerMessages(MessageRegistry& messages) {
  messages.add("listSocial", [this](Session& session, const OnlineEnvelope& request) { replyWithState(session, request); });
  messages.add("requestSocialSnapshot",
               [this](Session& session, const OnlineEnvelope& request) { replyWithState(session, request); });

  messages.add("sendFriendRequest", [this](Session& session, const OnlineEnvelope& request) {
    // Set as the last step of the change, so it stays empty when the change was refused or is a
    // repeat, and nobody is told twice. The handlers below work the same way.
    std::optional<std::string> told;
    std::string cause = "friendRequestReceived";
    mutate(session, request, [&](const std::string& accountId) {
      const auto target = accounts_.accountIdForUsername(requiredText(request.payload, "username"));
      // An account without a chosen name is treated as not found, like one that does not exist.
      if (!target || !accounts_.publicAccount(*target) || accounts_.publicAccount(*target)->username.empty()) {
        throw RequestRefused("player_not_found", "No player has this username.");
      }
      if (*target == accountId) throw RequestRefused("invalid_request", "You cannot add yourself.");
      if (areFriends(accountId, *target)) throw RequestRefused("already_friends", "You are already friends.");
      const auto now = socialServiceQText(timeText(utcNow()));
      // A request the other player sent already is answered by this one.
      auto theirs = database_.run(QStringLiteral("SELECT request_id FROM friend_requests WHERE from_id = ? AND to_id = ? "
                                                 "AND status = 'pending'"),
                                  {socialServiceQText(*target), socialServiceQText(accountId)});
      if (theirs.next()) {
        database_.run(QStringLiteral("UPDATE friend_requests SET status = 'accepted', updated_at = ? WHERE request_id = ?"),
                      {now, theirs.value(0)});
        // Both sides are written, to the table and to memory, because areFriends asks for one
        // direction only. OR IGNORE lets a row that exists already pass.
        for (const auto& [one, other] : {std::pair{accountId, *target}, std::pair{*target, accountId}}) {
          database_.run(QStringLiteral("INSERT OR IGNORE INTO friendships (account_id, friend_id) VALUES (?, ?)"),
                        {socialServiceQText(one), socialServiceQText(other)});
          friendsByAccount_[one].insert(other);
        }
        // To the other player this is an answer to the request it sent, not a new one.
        cause = "friendRequestUpdated";
      } else {
        auto mine = database_.run(QStringLiteral("SELECT 1 FROM friend_requests WHERE from_id = ? AND to_id = ? "
                                                 "AND status = 'pending'"),
                                  {socialServiceQText(accountId), socialServiceQText(*target)});
        // Stops a second open request between the same two; after a declined one, a new request is
        // possible.
        if (mine.next()) throw RequestRefused("already_requested", "You have asked this player already.");
        database_.run(QStringLiteral("INSERT INTO friend_requests (request_id, from_id, to_id, status, created_at, "
                                     "updated_at) VALUES (?, ?, ?, 'pending', ?, ?)"),
                      {socialServiceQText(newId("request-")), socialServiceQText(accountId), socialServiceQText(*target), now, now});
      }
      told = *target;
    });
    // After mutate, so the sender's own answer is asked for first.
    if (told) notify(*told, cause);
  });
  messages.add("respondFriendRequest", [this](Session& session, const OnlineEnvelope& request) {
    std::optional<std::string> told;
    mutate(session, request, [&](const std::string& accountId) {
      const auto requestId = requiredText(request.payload, "requestId");
      const auto* accept = request.payload.if_contains("accept");
      // There is no default: a missing or non-boolean value must not count as a "no".
      if (accept == nullptr || !accept->is_bool()) throw RequestRefused("invalid_request", "Missing accept.");
      // The receiver and the status are part of the search, so a request sent to someone else or
      // answered already is simply not found.
      auto found = database_.run(QStringLiteral("SELECT from_id FROM friend_requests WHERE request_id = ? AND to_id = ? "
                                                "AND status = 'pending'"),
                                 {socialServiceQText(requestId), socialServiceQText(accountId)});
      if (!found.next()) throw RequestRefused("request_not_found", "This friend request is no longer open.");
      const auto sender = found.value(0).toString().toStdString();
      database_.run(QStringLiteral("UPDATE friend_requests SET status = ?, updated_at = ? WHERE request_id = ?"),
                    {accept->get_bool() ? QStringLiteral("accepted") : QStringLiteral("declined"),
                     socialServiceQText(timeText(utcNow())), socialServiceQText(requestId)});
      if (accept->get_bool()) {
        for (const auto& [one, other] : {std::pair{accountId, sender}, std::pair{sender, accountId}}) {
          database_.run(QStringLiteral("INSERT OR IGNORE INTO friendships (account_id, friend_id) VALUES (?, ?)"),
                        {socialServiceQText(one), socialServiceQText(other)});
          friendsByAccount_[one].insert(other);
        }
      }
      // The sender is told of a refusal as well, so that the request leaves its list.
      told = sender;
    });
    if (told) notify(*told, "friendRequestUpdated");
  });
  messages.add("removeFriend", [this](Session& session, const OnlineEnvelope& request) {
    std::optional<std::string> told;
    mutate(session, request, [&](const std::string& accountId) {
      const auto friendId = requiredText(request.payload, "friendAccountId");
      if (!areFriends(accountId, friendId)) throw RequestRefused("not_friends", "This player is not your friend.");
      database_.run(QStringLiteral("DELETE FROM friendships WHERE (account_id = ? AND friend_id = ?) OR "
                                   "(account_id = ? AND friend_id = ?)"),
                    {socialServiceQText(accountId), socialServiceQText(friendId), socialServiceQText(friendId), socialServiceQText(accountId)});
      // Both sides go, as both were added. The messages stay stored, but viewOf no longer comes to
      // them.
      friendsByAccount_[accountId].erase(friendId);
      friendsByAccount_[friendId].erase(accountId);
      // In both directions, for an invitation between players who are no longer friends cannot
      // stand. Only the column changes; readers take the status from there.
      database_.run(QStringLiteral("UPDATE game_invites SET status = 'cancelled' WHERE status = 'pending' AND "
                                   "((from_id = ? AND to_id = ?) OR (from_id = ? AND to_id = ?))"),
                    {socialServiceQText(accountId), socialServiceQText(friendId), socialServiceQText(friendId), socialServiceQText(accountId)});
      told = friendId;
    });
    if (told) notify(*told, "friendRequestUpdated");
  });

  messages.add("sendFriendMessage", [this](Session& session, const OnlineEnvelope& request) {
    std::optional<std::string> told;
    mutate(session, request, [&](const std::string& accountId) {
      const auto friendId = requiredText(request.payload, "friendAccountId");
      if (!areFriends(accountId, friendId)) throw RequestRefused("not_friends", "This player is not your friend.");
      OnlineFriendMessageView message{.messageId = newId("message-"),
                                      .fromAccountId = accountId,
                                      .fromUsername = usernameOf(accountId),
                                      .toAccountId = friendId,
                                      .toUsername = usernameOf(friendId),
                                      .body = optionalText(request.payload, "body").value_or(""),
                                      .createdAtUtc = utcNow()};
      try {
        if (const auto* deck = request.payload.if_contains("deckShare"); deck != nullptr && !deck->is_null()) {
          message.deckShare = protocol::OnlineDeckShareView::fromJson(deck->as_object());
        }
        if (const auto* replay = request.payload.if_contains("replayShare"); replay != nullptr && !replay->is_null()) {
          message.replayShare = protocol::OnlineReplaySummary::fromJson(replay->as_object());
        }
      } catch (const std::exception&) {
        throw RequestRefused("invalid_request", "The shared deck or replay cannot be read.");
      }
      // The test is made only when a function for it has been set.
      if (message.replayShare && ownsReplay && !ownsReplay(accountId, message.replayShare->replayId)) {
        throw RequestRefused("replay_not_found", "Only your own replays can be shared.");
      }
      // A deck goes before a replay when both are present; the message keeps both and only its
      // type is decided here.
      message.messageType = message.deckShare ? "deckShare" : message.replayShare ? "replayShare" : "text";
      // QString counts UTF-16 units, not bytes: "é" is one, while an emoji outside the basic plane
      // is two.
      if (QString::fromStdString(message.body).size() > maximumMessageLength) {
        throw RequestRefused("message_too_long", "The message is too long.");
      }
      // A deck or a replay may go without words; a plain text of spaces alone may not. The body
      // itself is stored untrimmed.
      if (trimmedText(message.body).empty() && message.messageType == "text") {
        throw RequestRefused("message_empty", "Write a message first.");
      }
      if (const auto replyTo = optionalText(request.payload, "replyToMessageId")) {
        const auto quoted = this->message(*replyTo);
        // A quoted message that is unknown, or belongs to other players, is left out without a
        // refusal: the message is sent as if it quoted nothing.
        if (quoted && (quoted->fromAccountId == accountId || quoted->toAccountId == accountId)) {
          message.replyToMessageId = replyTo;
          // A copy made now, so the quotation stays readable after the quoted message has been
          // edited or let go.
          message.replyPreview = protocol::OnlineFriendMessageReplyPreview{.messageId = quoted->messageId,
                                                                            .fromAccountId = quoted->fromAccountId,
                                                                            .fromUsername = quoted->fromUsername,
                                                                            .label = protocol::friendMessageLabel(*quoted)};
        }
      }
      insertMessage(message);
      told = friendId;
    });
    if (told) notify(*told, "friendMessageReceived");
  });
  // Changes one message the account may change; the other party is told.
  const auto changeMessage = [this](Session& session, const OnlineEnvelope& request, bool senderOnly,
                                    const std::function<void(OnlineFriendMessageView&, const std::string&)>& change) {
    std::optional<std::string> told;
    mutate(session, request, [&](const std::string& accountId) {
      // A copy, which `change` may alter freely: if it throws, storeMessage is not reached and the
      // kept message stays as it was.
      auto message = this->message(requiredText(request.payload, "messageId"));
      const bool party = message && (message->fromAccountId == accountId || message->toAccountId == accountId);
      // An unknown message and one that belongs to others get the same refusal, so the answer does
      // not tell whether the id exists.
      if (!party || (senderOnly && message->fromAccountId != accountId)) {
        throw RequestRefused("message_not_found", "This message cannot be changed.");
      }
      change(*message, accountId);
      storeMessage(*message);
      // Always the other party, whichever of the two made the change.
      told = message->fromAccountId == accountId ? message->toAccountId : message->fromAccountId;
    });
    if (told) notify(*told, "friendMessageReceived");
  };
  messages.add("editFriendMessage", [changeMessage](Session& session, const OnlineEnvelope& request) {
    changeMessage(session, request, true, [&](OnlineFriendMessageView& message, const std::string&) {
      const auto body = requiredText(request.payload, "body");
      if (message.deletedAtUtc) throw RequestRefused("message_deleted", "This message was deleted.");
      if (QString::fromStdString(body).size() > maximumMessageLength) {
        throw RequestRefused("message_too_long", "The message is too long.");
      }
      message.body = body;
      message.editedAtUtc = utcNow();
    });
  });
  messages.add("deleteFriendMessage", [changeMessage](Session& session, const OnlineEnvelope& request) {
    changeMessage(session, request, true, [&](OnlineFriendMessageView& message, const std::string& accountId) {
      if (message.replayShare) throw RequestRefused("replay_message", "Replay messages cannot be deleted.");
      // The message is marked, not removed: it keeps its place and its id in the conversation, and
      // countConversation no longer counts it as unread.
      message.deletedAtUtc = utcNow();
      message.deletedByAccountId = accountId;
    });
  });
  messages.add("setFriendMessageReaction", [this, changeMessage](Session& session, const OnlineEnvelope& request) {
    // Either party may react, so senderOnly is false here, unlike for editing and deleting.
    changeMessage(session, request, false, [&](OnlineFriendMessageView& message, const std::string& accountId) {
      const auto emoji = optionalText(request.payload, "emoji");
      // The bound is in bytes and leaves room for joined emoji: a family of four is four times 4
      // bytes and three joiners of 3, 25 in all. No emoji at all is passed on as an empty
      // optional.
      if (emoji && (emoji->empty() || emoji->size() > 32)) throw RequestRefused("invalid_emoji", "Choose one emoji.");
      message.reactions = protocol::reactionsWith(message.reactions, emoji, accountId, usernameOf(accountId));
    });
  });
  messages.add("markFriendMessagesRead", [this](Session& session, const OnlineEnvelope& request) {
    mutate(session, request, [&](const std::string& accountId) {
      const auto friendId = requiredText(request.payload, "friendAccountId");
      const auto now = utcNow();
      std::vector<OnlineFriendMessageView> read;
      if (const auto conversation = conversations_.find(conversationKey(accountId, friendId)); conversation != conversations_.end()) {
        for (const auto& kept : conversation->second) {
          // The account's own messages are passed over, as are those read before, which keep the
          // time of their first reading.
          if (kept.view.fromAccountId != friendId || kept.view.readAtUtc) continue;
          read.push_back(kept.view);
          read.back().readAtUtc = now;
        }
      }
      ServiceTransaction transaction(database_);
      for (const auto& message : read) storeMessage(message);
      transaction.commit();
    });
  });

  messages.add("sendGameInvite", [this](Session& session, const OnlineEnvelope& request) {
    // A list, since those whose earlier invitation is replaced have to be told along with the
    // friend now invited.
    std::vector<std::string> told;
    mutate(session, request, [&](const std::string& accountId) {
      const auto friendId = requiredText(request.payload, "friendAccountId");
      if (!areFriends(accountId, friendId)) throw RequestRefused("not_friends", "This player is not your friend.");
      // Looked up among the sender's own decks, and before any earlier invitation is cancelled: a
      // refusal here leaves that one standing.
      const auto deck = decks_.deck(accountId, requiredText(request.payload, "deckId"));
      if (!deck) throw RequestRefused("deck_not_found", "Choose one of your saved decks.");
      const auto mode = protocol::detail::onlineMatchModeFromJson(
          request.payload.contains("matchMode") ? request.payload.at("matchMode") : boost::json::value());
      // One invitation at a time: the earlier ones give way.
      auto earlier = database_.run(
          QStringLiteral("SELECT invite_id, to_id FROM game_invites WHERE from_id = ? AND status = 'pending'"),
          {socialServiceQText(accountId)});
      // The ids are gathered before any status is changed, so the query is not being read while
      // its table is written.
      std::vector<std::string> replaced;
      while (earlier.next()) {
        replaced.push_back(earlier.value(0).toString().toStdString());
        told.push_back(earlier.value(1).toString().toStdString());
      }
      for (const auto& inviteId : replaced) setInviteStatus(inviteId, "cancelled");
      const auto now = utcNow();
      const OnlineGameInviteView invite{.inviteId = newId("invite-"),
                                        .fromAccountId = accountId,
                                        .fromUsername = usernameOf(accountId),
                                        .toAccountId = friendId,
                                        .toUsername = usernameOf(friendId),
                                        .status = "pending",
                                        .senderDeckId = deck->id,
                                        .senderDeckName = deck->name,
                                        .senderPlaymatId = optionalText(request.payload, "playmatId"),
                                        .createdAtUtc = now,
                                        .updatedAtUtc = now,
                                        .expiresAtUtc = now + std::chrono::seconds(inviteLifetimeSeconds),
                                        .matchMode = mode};
      // The end goes into the column in whole seconds, for expireInvites, and into the JSON as the
      // full time, for the client.
      database_.run(QStringLiteral("INSERT INTO game_invites (invite_id, from_id, to_id, status, expires_at, invite) "
                                   "VALUES (?, ?, ?, 'pending', ?, ?)"),
                    {socialServiceQText(invite.inviteId), socialServiceQText(accountId), socialServiceQText(friendId), secondsOf(invite.expiresAtUtc),
                     socialServiceQText(boost::json::serialize(invite.toJson()))});
      // The invitation is also a message of the conversation, where the friend answers it.
      OnlineFriendMessageView announcement{.messageId = newId("message-"),
                                           .fromAccountId = accountId,
                                           .fromUsername = invite.fromUsername,
                                           .toAccountId = friendId,
                                           .toUsername = invite.toUsername,
                                           .createdAtUtc = now};
      announcement.messageType = "gameInvite";
      // Links the message to the invitation. Through this viewOf goes on showing the invitation
      // after it has ended, for as long as the message is kept.
      announcement.gameInviteId = invite.inviteId;
      insertMessage(announcement);
      told.push_back(friendId);
    });
    // Each account in the list gets its whole present state, so the replaced and the new
    // invitation need no messages of their own.
    for (const auto& accountId : told) notify(accountId, "gameInviteReceived");
  });
  messages.add("respondGameInvite", [this](Session& session, const OnlineEnvelope& request) {
    std::optional<OnlineGameInviteView> answered;
    bool accepted = false;
    mutate(session, request, [&](const std::string& accountId) {
      const auto inviteId = requiredText(request.payload, "inviteId");
      const auto* accept = request.payload.if_contains("accept");
      if (accept == nullptr || !accept->is_bool()) throw RequestRefused("invalid_request", "Missing accept.");
      // invite() first expires what is due, so an invitation that has run out is refused here even
      // if no view was asked for since.
      const auto stored = invite(inviteId);
      if (!stored || stored->toAccountId != accountId || stored->status != "pending") {
        throw RequestRefused("invite_not_found", "This invitation is no longer open.");
      }
      accepted = accept->get_bool();
      if (accepted) {
        // The deck may be left out, but one that is named must be the player's own. Tested before
        // the status is written, so that after a refusal the invitation is still open; for a "no"
        // the deck does not matter.
        if (const auto deckId = optionalText(request.payload, "deckId"); deckId && !decks_.deck(accountId, *deckId)) {
          throw RequestRefused("deck_not_found", "Choose one of your saved decks.");
        }
      }
      setInviteStatus(inviteId, accepted ? "accepted" : "declined");
      // Read again so that the functions told below get the new status, not the one from before
      // the answer.
      answered = invite(inviteId);
    });
    // Empty after a refusal and after a repeat, so inviteAccepted is not called a second time for
    // one answer.
    if (!answered) return;
    notify(answered->fromAccountId, "gameInviteUpdated");
    if (accepted && inviteAccepted) inviteAccepted(*answered, optionalText(request.payload, "deckId"));
  });
  // Withdraws all the account's own pending invitations. Having none is no error: the mutation is
  // accepted and nobody is told.
  messages.add("cancelPendingBattle", [this](Session& session, const OnlineEnvelope& request) {
    std::vector<std::string> told;
    mutate(session, request, [&](const std::string& accountId) {
      auto pending = database_.run(
          QStringLiteral("SELECT invite_id, to_id FROM game_invites WHERE from_id = ? AND status = 'pending'"),
          {socialServiceQText(accountId)});
      std::vector<std::string> cancelled;
      while (pending.next()) {
        cancelled.push_back(pending.value(0).toString().toStdString());
        told.push_back(pending.value(1).toString().toStdString());
      }
      for (const auto& inviteId : cancelled) setInviteStatus(inviteId, "cancelled");
    });
    for (const auto& accountId : told) notify(accountId, "gameInviteUpdated");
  });
}

}  // namespace zelk::server
