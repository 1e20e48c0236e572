#include "social/social_service.h"

#include "friend_message_rules.h"
#include "online_state_digest.h"

#include <QUuid>

#include <algorithm>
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

std::string newId(const char* prefix) {
  return prefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

UtcDateTime utcNow() {
  return std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now());
}

qint64 secondsOf(UtcDateTime time) {
  return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

std::string timeText(UtcDateTime time) { return protocol::formatUtcDateTime(time); }

boost::json::object parsed(const QVariant& text) {
  return boost::json::parse(text.toString().toStdString()).as_object();
}

boost::json::object patchOperation(boost::json::array path, const boost::json::value* value) {
  boost::json::object operation{{"path", std::move(path)}, {"op", value != nullptr ? "set" : "remove"}};
  if (value != nullptr) operation["value"] = *value;
  return operation;
}

}  // namespace

boost::json::array compactSocialPatch(const boost::json::object& before, const boost::json::object& after) {
  boost::json::array patch;
  for (const auto& [key, value] : after) {
    const auto* old = before.if_contains(key);
    if (old != nullptr && *old == value) continue;
    if (old != nullptr && old->is_object() && value.is_object() && std::string_view(key).ends_with("ById")) {
      for (const auto& [id, item] : value.get_object()) {
        const auto* oldItem = old->get_object().if_contains(id);
        if (oldItem == nullptr || *oldItem != item) patch.emplace_back(patchOperation({key, id}, &item));
      }
      for (const auto& [id, item] : old->get_object()) {
        if (!value.get_object().contains(id)) patch.emplace_back(patchOperation({key, id}, nullptr));
      }
      continue;
    }
    patch.emplace_back(patchOperation({key}, &value));
  }
  for (const auto& [key, value] : before) {
    if (!after.contains(key)) patch.emplace_back(patchOperation({key}, nullptr));
  }
  return patch;
}

SocialService::SocialService(const QString& databasePath, const AccountService& accounts, const DeckService& decks)
    : accounts_(accounts), decks_(decks), database_(databasePath, QStringLiteral("social")), mutations_(database_) {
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
  auto friendships = database_.run(QStringLiteral("SELECT account_id, friend_id FROM friendships"));
  while (friendships.next()) {
    friendsByAccount_[friendships.value(0).toString().toStdString()].insert(friendships.value(1).toString().toStdString());
  }
}

// --- Reading ---------------------------------------------------------------------------

std::string SocialService::usernameOf(const std::string& accountId) const {
  const auto account = accounts_.publicAccount(accountId);
  return account && !account->username.empty() ? account->username : "Player";
}

std::string SocialService::requireNamed(const Session& session) const {
  const auto accountId = accounts_.requireSignedIn(session);
  const auto account = accounts_.publicAccount(accountId);
  if (!account || account->username.empty()) throw RequestRefused("username_required", "Choose a username first.");
  return accountId;
}

bool SocialService::areFriends(const std::string& accountId, const std::string& friendId) const {
  const auto friends = friendsByAccount_.find(accountId);
  return friends != friendsByAccount_.end() && friends->second.contains(friendId);
}

std::optional<OnlineFriendMessageView> SocialService::message(const std::string& messageId) const {
  auto query = database_.run(QStringLiteral("SELECT message FROM friend_messages WHERE message_id = ?"), {socialServiceQText(messageId)});
  if (!query.next()) return std::nullopt;
  return OnlineFriendMessageView::fromJson(parsed(query.value(0)));
}

std::optional<OnlineFriendMessageView> SocialService::receivedMessage(const std::string& accountId,
                                                                     const std::string& messageId) const {
  auto found = message(messageId);
  if (!found || found->toAccountId != accountId) return std::nullopt;
  return found;
}

void SocialService::storeMessage(const OnlineFriendMessageView& message) {
  database_.run(QStringLiteral("UPDATE friend_messages SET message = ? WHERE message_id = ?"),
                {socialServiceQText(boost::json::serialize(message.toJson())), socialServiceQText(message.messageId)});
}

void SocialService::insertMessage(const OnlineFriendMessageView& message) {
  const auto& from = message.fromAccountId;
  const auto& to = message.toAccountId;
  auto order = database_.run(QStringLiteral("SELECT COALESCE(MAX(sent_order), 0) FROM friend_messages"));
  const auto next = order.next() ? order.value(0).toLongLong() + 1 : 1;
  database_.run(QStringLiteral("INSERT INTO friend_messages (message_id, from_id, to_id, sent_order, message) "
                               "VALUES (?, ?, ?, ?, ?)"),
                {socialServiceQText(message.messageId), socialServiceQText(from), socialServiceQText(to), next, socialServiceQText(boost::json::serialize(message.toJson()))});
  database_.run(QStringLiteral("DELETE FROM friend_messages WHERE message_id IN (SELECT message_id FROM "
                               "friend_messages WHERE (from_id = ? AND to_id = ?) OR (from_id = ? AND to_id = ?) "
                               "ORDER BY sent_order DESC LIMIT -1 OFFSET ?)"),
                {socialServiceQText(from), socialServiceQText(to), socialServiceQText(to), socialServiceQText(from), messagesKeptPerConversation});
}

void SocialService::postGameResult(const std::string& roomId, std::int64_t matchNumber, const std::string& firstAccountId,
                                   const std::string& secondAccountId,
                                   const std::optional<std::string>& winnerAccountId) {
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
  insertMessage(message);
  notify(firstAccountId, "friendMessageReceived");
  notify(secondAccountId, "friendMessageReceived");
}

void SocialService::postFriendMatchReplay(const std::string& senderId, const std::string& receiverId,
                                          const protocol::OnlineReplaySummary& summary) {
  if (!areFriends(senderId, receiverId)) return;
  insertMessage(OnlineFriendMessageView{.messageId = newId("message-"),
                                        .fromAccountId = senderId,
                                        .fromUsername = usernameOf(senderId),
                                        .toAccountId = receiverId,
                                        .toUsername = usernameOf(receiverId),
                                        .messageType = "friendMatchReplay",
                                        .replayShare = summary,
                                        .createdAtUtc = utcNow()});
  notify(receiverId, "friendMessageReceived");
  notify(senderId, "friendMessageReceived");
}

void SocialService::expireInvites() const {
  database_.run(QStringLiteral("UPDATE game_invites SET status = 'expired' WHERE status = 'pending' AND expires_at <= ?"),
                {secondsOf(utcNow())});
}

std::optional<OnlineGameInviteView> SocialService::invite(const std::string& inviteId) const {
  expireInvites();
  auto query = database_.run(QStringLiteral("SELECT invite, status FROM game_invites WHERE invite_id = ?"), {socialServiceQText(inviteId)});
  if (!query.next()) return std::nullopt;
  auto invite = OnlineGameInviteView::fromJson(parsed(query.value(0)));
  invite.status = query.value(1).toString().toStdString();
  return invite;
}

void SocialService::setInviteStatus(const std::string& inviteId, const std::string& status) {
  auto stored = invite(inviteId);
  if (!stored) return;
  stored->status = status;
  stored->updatedAtUtc = utcNow();
  database_.run(QStringLiteral("UPDATE game_invites SET status = ?, invite = ? WHERE invite_id = ?"),
                {socialServiceQText(status), socialServiceQText(boost::json::serialize(stored->toJson())), socialServiceQText(inviteId)});
}

protocol::OnlineSocialView SocialService::viewFor(const std::string& accountId) const {
  expireInvites();
  protocol::OnlineSocialView view;
  std::vector<std::string> friendIds;
  auto friends = database_.run(QStringLiteral("SELECT friend_id FROM friendships WHERE account_id = ? ORDER BY friend_id"),
                               {socialServiceQText(accountId)});
  while (friends.next()) friendIds.push_back(friends.value(0).toString().toStdString());

  auto messages = database_.run(
      QStringLiteral("SELECT message FROM friend_messages WHERE from_id = ? OR to_id = ? ORDER BY sent_order"),
      {socialServiceQText(accountId), socialServiceQText(accountId)});
  while (messages.next()) {
    auto message = OnlineFriendMessageView::fromJson(parsed(messages.value(0)));
    const auto& other = message.fromAccountId == accountId ? message.toAccountId : message.fromAccountId;
    if (std::find(friendIds.begin(), friendIds.end(), other) != friendIds.end()) view.messages.push_back(std::move(message));
  }

  for (const auto& friendId : friendIds) {
    const auto account = accounts_.publicAccount(friendId);
    if (!account) continue;
    protocol::OnlineFriendView friendView{.accountId = friendId,
                                          .username = usernameOf(friendId),
                                          .usernameNormalized = {},
                                          .online = accounts_.liveSession(friendId) != nullptr,
                                          .countryCode = account->countryCode};
    friendView.usernameNormalized = friendView.username;
    std::transform(friendView.usernameNormalized.begin(), friendView.usernameNormalized.end(),
                   friendView.usernameNormalized.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const auto& message : view.messages) {
      if (message.fromAccountId != friendId && message.toAccountId != friendId) continue;
      friendView.lastMessageAtUtc = message.createdAtUtc;
      if (message.fromAccountId == friendId && !message.readAtUtc && !message.deletedAtUtc) ++friendView.unreadCount;
    }
    if (battleRoomOf) friendView.battleRoomId = battleRoomOf(friendId);
    if (!friendView.online) {
      if (const auto seen = accounts_.lastSeenAt(friendId)) friendView.lastSeenAtUtc = UtcDateTime(std::chrono::seconds(*seen));
    }
    view.friends.push_back(std::move(friendView));
  }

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
  for (const auto& message : view.messages) {
    if (message.gameInviteId) announcedInvites.insert(*message.gameInviteId);
  }
  auto invites = database_.run(
      QStringLiteral("SELECT invite, status FROM game_invites WHERE from_id = ? OR to_id = ? ORDER BY expires_at"),
      {socialServiceQText(accountId), socialServiceQText(accountId)});
  while (invites.next()) {
    auto invite = OnlineGameInviteView::fromJson(parsed(invites.value(0)));
    invite.status = invites.value(1).toString().toStdString();
    const bool pending = invite.status == "pending";
    if (!pending && !announcedInvites.contains(invite.inviteId)) continue;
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
  return view;
}

// --- Sending -------------------------------------------------------------------------------

OnlineEnvelope SocialService::socialMessage(Session& session, const std::string& accountId, const std::string& fullType) {
  const auto view = viewFor(accountId);
  OnlineEnvelope message;
  if (!session.wireV2Enabled()) {
    message.type = fullType;
    message.payload["social"] = view.toJson();
    return message;
  }
  std::erase_if(wire_, [](const auto& entry) { return entry.second.alive.expired(); });
  auto compact = protocol::onlineCompactSocialToJson(view);
  const auto digest = protocol::onlineStateDigest(compact);
  auto known = wire_.find(&session);
  if (known == wire_.end() || fullType == "socialBootstrap") {
    // The revision moves only with the state.
    const auto revision = known == wire_.end()            ? 1
                          : known->second.base == compact ? known->second.revision
                                                          : known->second.revision + 1;
    message.type = "socialBootstrap";
    message.payload = {{"state", compact}, {"stateDigest", digest}, {"revision", revision}};
    wire_[&session] = {session.liveness(), std::move(compact), revision};
    return message;
  }
  auto& state = known->second;
  message.type = "socialDelta";
  message.payload = {{"baseRevision", state.revision},
                     {"revision", state.revision + 1},
                     {"baseStateDigest", protocol::onlineStateDigest(state.base)},
                     {"patch", compactSocialPatch(state.base, compact)},
                     {"stateDigest", digest}};
  state.base = std::move(compact);
  ++state.revision;
  return message;
}

void SocialService::notify(const std::string& accountId, const std::string& cause) {
  auto* session = accounts_.liveSession(accountId);
  if (session == nullptr) return;
  auto message = socialMessage(*session, accountId, cause);
  if (message.type != cause) message.payload["cause"] = cause;
  session->send(message);
}

bool SocialService::replaySharedWith(const std::string& accountId, const std::string& replayId) const {
  auto received = database_.run(QStringLiteral("SELECT message FROM friend_messages WHERE to_id = ?"), {socialServiceQText(accountId)});
  while (received.next()) {
    const auto message = OnlineFriendMessageView::fromJson(parsed(received.value(0)));
    if (message.replayShare && message.replayShare->replayId == replayId) return true;
  }
  return false;
}

void SocialService::presenceChanged(const std::string& accountId) {
  const auto friends = friendsByAccount_.find(accountId);
  if (friends == friendsByAccount_.end()) return;
  for (const auto& friendId : friends->second) notify(friendId, "friendPresenceUpdated");
}

void SocialService::sessionResumed(const std::string& accountId) { notify(accountId, "socialSnapshot"); }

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
    mutations_.remember(accountId, mutationId, acceptedMutation({}));
  }
  auto state = socialMessage(session, accountId, "socialSnapshot");
  boost::json::object result{{"eventType", state.type}};
  for (auto& entry : state.payload) result.emplace(entry.key(), std::move(entry.value()));
  session.reply(request, "mutationAccepted", {{"result", std::move(result)}});
}

// --- Messages ---------------------------------------------------------------------------------

void SocialService::registerMessages(MessageRegistry& messages) {
  // A wire-v2 client is answered with the whole state as a bootstrap: a read may be
  // re-sent after a lost connection, when the client no longer holds what a delta patches.
  messages.add("listSocial", [this](Session& session, const OnlineEnvelope& request) {
    const auto accountId = requireNamed(session);
    auto state = socialMessage(session, accountId, session.wireV2Enabled() ? "socialBootstrap" : "socialSnapshot");
    session.reply(request, state.type, std::move(state.payload));
  });
  messages.add("requestSocialSnapshot", [this](Session& session, const OnlineEnvelope& request) {
    const auto accountId = requireNamed(session);
    auto state = socialMessage(session, accountId, session.wireV2Enabled() ? "socialBootstrap" : "socialSnapshot");
    session.reply(request, state.type, std::move(state.payload));
  });

  messages.add("sendFriendRequest", [this](Session& session, const OnlineEnvelope& request) {
    std::optional<std::string> told;
    std::string cause = "friendRequestReceived";
    mutate(session, request, [&](const std::string& accountId) {
      const auto target = accounts_.accountIdForUsername(requiredText(request.payload, "username"));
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
        for (const auto& [one, other] : {std::pair{accountId, *target}, std::pair{*target, accountId}}) {
          database_.run(QStringLiteral("INSERT OR IGNORE INTO friendships (account_id, friend_id) VALUES (?, ?)"),
                        {socialServiceQText(one), socialServiceQText(other)});
          friendsByAccount_[one].insert(other);
        }
        cause = "friendRequestUpdated";
      } else {
        auto mine = database_.run(QStringLiteral("SELECT 1 FROM friend_requests WHERE from_id = ? AND to_id = ? "
                                                 "AND status = 'pending'"),
                                  {socialServiceQText(accountId), socialServiceQText(*target)});
        if (mine.next()) throw RequestRefused("already_requested", "You have asked this player already.");
        database_.run(QStringLiteral("INSERT INTO friend_requests (request_id, from_id, to_id, status, created_at, "
                                     "updated_at) VALUES (?, ?, ?, 'pending', ?, ?)"),
                      {socialServiceQText(newId("request-")), socialServiceQText(accountId), socialServiceQText(*target), now, now});
      }
      told = *target;
    });
    if (told) notify(*told, cause);
  });
  messages.add("respondFriendRequest", [this](Session& session, const OnlineEnvelope& request) {
    std::optional<std::string> told;
    mutate(session, request, [&](const std::string& accountId) {
      const auto requestId = requiredText(request.payload, "requestId");
      const auto* accept = request.payload.if_contains("accept");
      if (accept == nullptr || !accept->is_bool()) throw RequestRefused("invalid_request", "Missing accept.");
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
      friendsByAccount_[accountId].erase(friendId);
      friendsByAccount_[friendId].erase(accountId);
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
      if (message.replayShare && ownsReplay && !ownsReplay(accountId, message.replayShare->replayId)) {
        throw RequestRefused("replay_not_found", "Only your own replays can be shared.");
      }
      message.messageType = message.deckShare ? "deckShare" : message.replayShare ? "replayShare" : "text";
      if (QString::fromStdString(message.body).size() > maximumMessageLength) {
        throw RequestRefused("message_too_long", "The message is too long.");
      }
      if (trimmedText(message.body).empty() && message.messageType == "text") {
        throw RequestRefused("message_empty", "Write a message first.");
      }
      if (const auto replyTo = optionalText(request.payload, "replyToMessageId")) {
        const auto quoted = this->message(*replyTo);
        if (quoted && (quoted->fromAccountId == accountId || quoted->toAccountId == accountId)) {
          message.replyToMessageId = replyTo;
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
      auto message = this->message(requiredText(request.payload, "messageId"));
      const bool party = message && (message->fromAccountId == accountId || message->toAccountId == accountId);
      if (!party || (senderOnly && message->fromAccountId != accountId)) {
        throw RequestRefused("message_not_found", "This message cannot be changed.");
      }
      change(*message, accountId);
      storeMessage(*message);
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
      message.deletedAtUtc = utcNow();
      message.deletedByAccountId = accountId;
    });
  });
  messages.add("setFriendMessageReaction", [this, changeMessage](Session& session, const OnlineEnvelope& request) {
    changeMessage(session, request, false, [&](OnlineFriendMessageView& message, const std::string& accountId) {
      const auto emoji = optionalText(request.payload, "emoji");
      if (emoji && (emoji->empty() || emoji->size() > 32)) throw RequestRefused("invalid_emoji", "Choose one emoji.");
      message.reactions = protocol::reactionsWith(message.reactions, emoji, accountId, usernameOf(accountId));
    });
  });
  messages.add("markFriendMessagesRead", [this](Session& session, const OnlineEnvelope& request) {
    mutate(session, request, [&](const std::string& accountId) {
      const auto friendId = requiredText(request.payload, "friendAccountId");
      auto unread = database_.run(QStringLiteral("SELECT message FROM friend_messages WHERE from_id = ? AND to_id = ?"),
                                  {socialServiceQText(friendId), socialServiceQText(accountId)});
      const auto now = utcNow();
      std::vector<OnlineFriendMessageView> read;
      while (unread.next()) {
        auto message = OnlineFriendMessageView::fromJson(parsed(unread.value(0)));
        if (message.readAtUtc) continue;
        message.readAtUtc = now;
        read.push_back(std::move(message));
      }
      for (const auto& message : read) storeMessage(message);
    });
  });

  messages.add("sendGameInvite", [this](Session& session, const OnlineEnvelope& request) {
    std::vector<std::string> told;
    mutate(session, request, [&](const std::string& accountId) {
      const auto friendId = requiredText(request.payload, "friendAccountId");
      if (!areFriends(accountId, friendId)) throw RequestRefused("not_friends", "This player is not your friend.");
      const auto deck = decks_.deck(accountId, requiredText(request.payload, "deckId"));
      if (!deck) throw RequestRefused("deck_not_found", "Choose one of your saved decks.");
      const auto mode = protocol::detail::onlineMatchModeFromJson(
          request.payload.contains("matchMode") ? request.payload.at("matchMode") : boost::json::value());
      // One invitation at a time: the earlier ones give way.
      auto earlier = database_.run(
          QStringLiteral("SELECT invite_id, to_id FROM game_invites WHERE from_id = ? AND status = 'pending'"),
          {socialServiceQText(accountId)});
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
      announcement.gameInviteId = invite.inviteId;
      insertMessage(announcement);
      told.push_back(friendId);
    });
    for (const auto& accountId : told) notify(accountId, "gameInviteReceived");
  });
  messages.add("respondGameInvite", [this](Session& session, const OnlineEnvelope& request) {
    std::optional<OnlineGameInviteView> answered;
    bool accepted = false;
    mutate(session, request, [&](const std::string& accountId) {
      const auto inviteId = requiredText(request.payload, "inviteId");
      const auto* accept = request.payload.if_contains("accept");
      if (accept == nullptr || !accept->is_bool()) throw RequestRefused("invalid_request", "Missing accept.");
      const auto stored = invite(inviteId);
      if (!stored || stored->toAccountId != accountId || stored->status != "pending") {
        throw RequestRefused("invite_not_found", "This invitation is no longer open.");
      }
      accepted = accept->get_bool();
      if (accepted) {
        if (const auto deckId = optionalText(request.payload, "deckId"); deckId && !decks_.deck(accountId, *deckId)) {
          throw RequestRefused("deck_not_found", "Choose one of your saved decks.");
        }
      }
      setInviteStatus(inviteId, accepted ? "accepted" : "declined");
      answered = invite(inviteId);
    });
    if (!answered) return;
    notify(answered->fromAccountId, "gameInviteUpdated");
    if (accepted && inviteAccepted) inviteAccepted(*answered, optionalText(request.payload, "deckId"));
  });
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
