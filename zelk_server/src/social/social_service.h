#pragma once

#include "accounts/account_service.h"
#include "decks/deck_service.h"
#include "message_registry.h"
#include "outgoing_batch.h"
#include "service_storage.h"
// The social records reach the match state, which has a member named like one of Qt's keywords.
#pragma push_macro("slots")
#undef slots
#include "social_records.h"
#pragma pop_macro("slots")

#include <functional>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>
#include <memory>
#include <optional>
#include <string>

namespace zelk::server {

// Friends, friend requests, direct messages and game invitations. Each account
// sees its own social view; a client on wire v2 gets it as a bootstrap and then
// as deltas of the compact form, every other client as full views.
class SocialService {
 public:
  SocialService(const QString& databasePath, const AccountService& accounts, const DeckService& decks);

  void registerMessages(MessageRegistry& messages);

  [[nodiscard]] protocol::OnlineSocialView viewFor(const std::string& accountId) const;

  // Where the rooms join: the room of the match an account is playing, and the
  // start of the battle of an accepted invitation (the accepter's deck id with it).
  std::function<std::optional<std::string>(const std::string& accountId)> battleRoomOf;
  std::function<void(const protocol::OnlineGameInviteView& invite, const std::optional<std::string>& accepterDeckId)>
      inviteAccepted;

  // Runs `work` on the thread that stores the matches' ends, then `then` on the event loop.
  // When set (the social state is kept in a file), what a match's end posts to a
  // conversation is written there, and told once it is kept; otherwise on the loop.
  std::function<void(std::function<void()> work, std::function<void()> then)> storeOffTheLoop;
  [[nodiscard]] bool storesOnAnyThread() const { return databasePath_ != QLatin1String(":memory:"); }

  // Whether the account may share the replay: only its own replays are.
  std::function<bool(const std::string& accountId, const std::string& replayId)> ownsReplay;
  // Whether a friend shared the replay with the account.
  [[nodiscard]] bool replaySharedWith(const std::string& accountId, const std::string& replayId) const;

  // Whether the two accounts are friends, for what only friends may do in a match.
  [[nodiscard]] bool friendsWith(const std::string& accountId, const std::string& otherId) const {
    return areFriends(accountId, otherId);
  }

  // The account came online, went offline, entered or left a battle: its friends see it at once.
  void presenceChanged(const std::string& accountId);
  // The account's connection took up its session again (after a restart of this server, or
  // once a connection that superseded it is gone): what it shows of its friends may be old.
  void sessionResumed(const std::string& accountId);
  // A match between the two ended: when they are friends, their conversation
  // gets a "gameResult" message and both are told.
  void postGameResult(const std::string& roomId, std::int64_t matchNumber, const std::string& firstAccountId,
                      const std::string& secondAccountId, const std::optional<std::string>& winnerAccountId);
  // A match between two friends ended: the sender's summary goes into their
  // conversation as a "friendMatchReplay" message. Nothing for non-friends.
  void postFriendMatchReplay(const std::string& senderId, const std::string& receiverId,
                             const protocol::OnlineReplaySummary& summary);

  // A friend message the account received, for a report against its sender.
  [[nodiscard]] std::optional<protocol::OnlineFriendMessageView> receivedMessage(const std::string& accountId,
                                                                                 const std::string& messageId) const;

  // In characters as the client's field counts them (UTF-16 code units).
  static constexpr qsizetype maximumMessageLength = 500;
  // Each conversation keeps only its latest messages.
  static constexpr int messagesKeptPerConversation = 100;
  static constexpr qint64 inviteLifetimeSeconds = 300;

 private:
  // What a connection was sent last, in the compact form, and its revision on wire v2.
  // A change of one part of it is made there, in place unless a message being made still
  // holds it, rather than the whole state being made again.
  struct WireState {
    std::weak_ptr<const void> alive;
    std::shared_ptr<boost::json::object> base;
    std::int64_t revision = 0;
    // On wire v2, the digest of `base`.
    std::string digest;
    // The order of the latest message `base` holds.
    std::int64_t latestOrder = 0;
  };
  // A stored message as every view shows it, kept beside the table: a view, a message's
  // change and a replay's access check must not read and parse the conversations on the loop.
  struct KeptMessage {
    std::int64_t order = 0;
    protocol::OnlineFriendMessageView view;
    boost::json::object json;
  };
  // The two accounts of a conversation, the smaller id first.
  using ConversationKey = std::pair<std::string, std::string>;
  [[nodiscard]] static ConversationKey conversationKey(const std::string& one, const std::string& other);
  // Keeps the message in its place, by order, in its conversation, which then lets go of
  // its oldest past what it keeps.
  // its oldest past what it keeps: their ids.
  std::vector<std::string> keepMessage(std::int64_t order, protocol::OnlineFriendMessageView message);
  void forgetMessage(const KeptMessage& kept);
  // The account's social view; its messages only when asked for, else their kept forms.
  [[nodiscard]] protocol::OnlineSocialView viewOf(const std::string& accountId, bool withMessages,
                                                  std::vector<const KeptMessage*>* kept) const;
  [[nodiscard]] std::shared_ptr<boost::json::object> compactStateOf(const std::string& accountId,
                                                                   std::int64_t* latestOrder = nullptr) const;
  // The friend's last message time and unread count in the account's conversation with them.
  void countConversation(protocol::OnlineFriendView& friendView, const std::string& accountId) const;
  // The connection's state as it was last sent, when it can be changed in part: a state of
  // the connection's kind (a revision on wire v2, none otherwise).
  [[nodiscard]] WireState* sentState(const Session& session);
  // Changes the state last sent to the connection with `change`, which gives the patch
  // operations it made, and sends the change: a delta on wire v2, the whole view otherwise
  // (as `cause`), made off the loop (in `batch` when given).
  void sendChange(Session& session, WireState& state, const std::string& cause,
                  const std::function<boost::json::array(boost::json::object& compact)>& change,
                  OutgoingBatch* batch = nullptr);
  // Tells the account of a message just kept in its conversation with `otherId` (and of the
  // ones it let go) by that change alone, or by its whole state when it cannot.
  void notifyKept(const std::string& accountId, const std::string& otherId, const KeptMessage& kept,
                  const std::vector<std::string>& letGo);
  // Writes a new message to the table under its order.
  static void writeMessage(const ServiceDatabase& database, std::int64_t order,
                           const protocol::OnlineFriendMessageView& message);
  // Adds a match's post to the two accounts' conversation and tells them, once it is kept.
  void postMessage(const protocol::OnlineFriendMessageView& message);

  [[nodiscard]] std::string requireNamed(const Session& session) const;
  [[nodiscard]] bool areFriends(const std::string& accountId, const std::string& friendId) const;
  [[nodiscard]] std::string usernameOf(const std::string& accountId) const;
  [[nodiscard]] std::optional<protocol::OnlineFriendMessageView> message(const std::string& messageId) const;
  void storeMessage(const protocol::OnlineFriendMessageView& message);
  // Adds a new message to the two accounts' conversation, which keeps its latest ones.
  void insertMessage(const protocol::OnlineFriendMessageView& message);
  [[nodiscard]] std::optional<protocol::OnlineGameInviteView> invite(const std::string& inviteId) const;
  void setInviteStatus(const std::string& inviteId, const std::string& status);
  void expireInvites() const;

  // The account's social state as its connection takes it: the type and payload
  // of a full view, or of a bootstrap or delta against what it was sent last.
  // It is made where the connection's messages are encoded; what it compares and digests
  // goes with it.
  std::function<protocol::OnlineEnvelope()> socialMessage(Session& session, const std::string& accountId,
                                                          const std::string& fullType);
  // Runs a social change once per mutation id and answers with the account's new state.
  void mutate(Session& session, const protocol::OnlineEnvelope& request,
              const std::function<void(const std::string& accountId)>& change);
  // Answers a read of the whole state, on wire v2 as a bootstrap: a read may be re-sent after
  // a lost connection, when the client no longer holds what a delta patches.
  void replyWithState(Session& session, const protocol::OnlineEnvelope& request);
  // Tells the other account, when it is connected, that its social state changed.
  void notify(const std::string& accountId, const std::string& cause);

  const AccountService& accounts_;
  const DeckService& decks_;
  ServiceDatabase database_;
  MutationResults mutations_;
  QString databasePath_;
  std::map<const Session*, WireState> wire_;
  std::map<ConversationKey, std::vector<KeptMessage>> conversations_;
  std::unordered_map<std::string, ConversationKey> conversationOfMessage_;
  // How many kept messages share each replay with its receiver, by (receiver, replay id).
  std::map<std::pair<std::string, std::string>, int> sharedReplays_;
  std::int64_t lastOrder_ = 0;
  // Expires with the service, for what the storing thread hands back after it.
  std::shared_ptr<const void> alive_ = std::make_shared<int>(0);
  // Each account's friends as stored, kept beside the table: a match's end asks whether its
  // players are friends and whom to tell, and must not read the database on the loop for it.
  std::map<std::string, std::set<std::string>> friendsByAccount_;
};

// The operations that turn one compact social state into the other: members of
// the by-id maps one by one, every other key whole.
[[nodiscard]] boost::json::array compactSocialPatch(const boost::json::object& before, const boost::json::object& after);

}  // namespace zelk::server
