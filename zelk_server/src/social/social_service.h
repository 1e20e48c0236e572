#pragma once

#include "accounts/account_service.h"
#include "decks/deck_service.h"
#include "message_registry.h"
#include "service_storage.h"
// The social records reach the match state, which has a member named like one of Qt's keywords.
#pragma push_macro("slots")
#undef slots
#include "social_records.h"
#pragma pop_macro("slots")

#include <functional>
#include <map>
#include <set>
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
  struct WireState {
    std::weak_ptr<const void> alive;
    boost::json::object base;
    std::int64_t revision = 0;
  };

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
  protocol::OnlineEnvelope socialMessage(Session& session, const std::string& accountId, const std::string& fullType);
  // Runs a social change once per mutation id and answers with the account's new state.
  void mutate(Session& session, const protocol::OnlineEnvelope& request,
              const std::function<void(const std::string& accountId)>& change);
  // Tells the other account, when it is connected, that its social state changed.
  void notify(const std::string& accountId, const std::string& cause);

  const AccountService& accounts_;
  const DeckService& decks_;
  ServiceDatabase database_;
  MutationResults mutations_;
  std::map<const Session*, WireState> wire_;
  // Each account's friends as stored, kept beside the table: a match's end asks whether its
  // players are friends and whom to tell, and must not read the database on the loop for it.
  std::map<std::string, std::set<std::string>> friendsByAccount_;
};

// The operations that turn one compact social state into the other: members of
// the by-id maps one by one, every other key whole.
[[nodiscard]] boost::json::array compactSocialPatch(const boost::json::object& before, const boost::json::object& after);

}  // namespace zelk::server
