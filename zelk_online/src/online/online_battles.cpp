// Battles waiting to start: invitations to friends, the account's own pending
// battle, the ranked queue, and spectating a friend. The player has one of them
// at a time, so starting one first ends the others.

#include <chrono>

#include "online/online_game_client.h"

namespace zelk::online {
namespace {

using protocol::OnlineRankedQueueStatus;
using protocol::OnlineSocialView;

// Used for both the projected invitation and the projected pending battle, so the two expire
// together: one made at 12:00:00 shows 12:05:00. The request itself carries no expiry.
constexpr std::chrono::seconds inviteLifetime{300};

// An absent text becomes a JSON null, so the key stays in the payload. respondGameInvite instead
// leaves the key out.
boost::json::value optionalTextValue(const std::optional<std::string>& text) {
  return text ? boost::json::value(*text) : boost::json::value(nullptr);
}

}  // namespace

// --- Ranked queue state -------------------------------------------------------------

void OnlineGameClient::setConfirmedRankedQueue(OnlineRankedQueueStatus status) {
  // The status goes into the mutation tracker and not straight into rankedQueue_. That field is a
  // copy of the tracker's visible value, so each change to the tracker here must be followed by a
  // refresh or readers keep the old status.
  rankedQueueMutations_.setConfirmed(std::move(status));
  refreshRankedQueueFromMutations();
}

void OnlineGameClient::refreshRankedQueueFromMutations() { rankedQueue_ = rankedQueueMutations_.visibleValue(); }

void OnlineGameClient::handleRankedQueueUpdated(const protocol::OnlineEnvelope& envelope) {
  setConfirmedRankedQueue(OnlineRankedQueueStatus::fromJson(envelope.payload));
}

// The payload is not read: a found match simply sets the same default status that leaveRankedQueue
// projects.
void OnlineGameClient::handleRankedMatchFound(const protocol::OnlineEnvelope&) {
  setConfirmedRankedQueue(OnlineRankedQueueStatus{});
}

// Shared path of joining and leaving. The projection is registered under the mutation id when the
// mutation begins, and the same id later accepts or rejects it. The callbacks hold a bare this, so
// the client must still exist when they run.
Future<void> OnlineGameClient::sendRankedQueueMutation(
    std::string type, boost::json::object payload,
    std::function<OnlineRankedQueueStatus(const OnlineRankedQueueStatus&)> projection) {
  requireCompleteAccount();
  OnlineMutationSteps steps;
  steps.onBegin = [this, projection](const std::string& mutationId) {
    rankedQueueMutations_.begin({mutationId, projection});
    refreshRankedQueueFromMutations();
  };
  steps.onAccepted = [this](const std::string& mutationId, const protocol::OnlineEnvelope& reply) {
    auto confirmed = OnlineRankedQueueStatus::fromJson(mutationResultPayload(reply));
    // The server's status is stored before the projection is accepted, and the view is refreshed
    // once after both. A refresh in between could show a state that is neither the projected nor
    // the confirmed one.
    rankedQueueMutations_.setConfirmed(std::move(confirmed));
    rankedQueueMutations_.accept(mutationId);
    refreshRankedQueueFromMutations();
  };
  steps.onRejected = [this](const std::string& mutationId) {
    // Only the projection with this id is dropped; the confirmed status is left as it was.
    rankedQueueMutations_.reject(mutationId);
    refreshRankedQueueFromMutations();
  };
  co_await sendMutation(std::move(type), "rankedQueue", std::move(payload), std::move(steps));
}

// --- Clearing what else waits -------------------------------------------------------------

Future<void> OnlineGameClient::cancelPersonalPendingBattle(bool keepFriendInvite, bool keepRankedQueue) {
  // Each step is awaited before the next condition is read, so the queue check sees the state
  // after the invitation was cancelled. The flags let a caller keep what its own mutation will
  // replace: sendGameInvite keeps the invitation, joinRankedQueue keeps the queue entry.
  if (!keepFriendInvite && social_.pendingBattle) co_await cancelPendingBattle();
  if (!keepRankedQueue && rankedQueue_.searching) co_await leaveRankedQueue();
  // No flag covers the private room: every caller gives it up.
  if (holdsWaitingPrivateRoom()) {
    co_await leaveWaitingPrivateRoom();
    // Lets the room's own messages of the leave be handled before going on.
    Promise<void> yielded;
    // The zero delay resolves the promise from the scheduler instead of inside this call, which
    // makes the coroutine suspend. The local task stays in the coroutine's frame until the await
    // is over.
    auto task = scheduler_.singleShot(std::chrono::milliseconds(0), [yielded]() mutable { yielded.resolve(); });
    co_await yielded.future();
  }
}

// --- Invitations -----------------------------------------------------------------------------

Future<void> OnlineGameClient::sendGameInvite(std::string deckId, std::string friendAccountId,
                                              protocol::OnlineMatchMode matchMode,
                                              std::optional<std::string> playmatId) {
  // Both checks come before anything is cancelled, so a refused call leaves the player's waiting
  // battle alone.
  requireCompleteAccount();
  requireNewBattlesAllowed();
  co_await cancelPersonalPendingBattle(true, false);
  co_await ensureRoomServerRoute("createRoom");
  boost::json::object payload{{"friendAccountId", friendAccountId},
                              {"deckId", deckId},
                              {"playmatId", optionalTextValue(playmatId)},
                              {"matchMode", engine::enumName(matchMode)}};
  // Works in two stages. The outer function runs with the mutation id and reads friends, decks,
  // account and clock once; the function it returns holds only copies. It can therefore be applied
  // again to a newer view and give the same invitation with the same times.
  SocialProjectionFactory projection = [this, deckId, friendAccountId, matchMode,
                                        playmatId](const std::string& mutationId) -> SocialProjection {
    const auto now = utcNow();
    // Mutation "m7" gives "pending-m7". The invitation, the pending battle and the chat message
    // all carry this id, which is how cancelPendingBattle can find the invitation that belongs to
    // the battle.
    const auto id = "pending-" + mutationId;
    // Stays "Player" when the account is not in the friend list.
    std::string friendName = "Player";
    for (const auto& friendView : social_.friends) {
      if (friendView.accountId == friendAccountId) friendName = friendView.username;
    }
    // Stays empty when no deck in decks_ has the id.
    std::string deckName;
    for (const auto& deck : decks_) {
      if (deck.id == deckId) deckName = deck.name;
    }
    const protocol::OnlineGameInviteView invite{.inviteId = id,
                                                .fromAccountId = account_->accountId,
                                                .fromUsername = account_->publicName(),
                                                .toAccountId = friendAccountId,
                                                .toUsername = friendName,
                                                .status = "pending",
                                                .senderDeckId = deckId,
                                                .senderDeckName = deckName,
                                                .senderPlaymatId = playmatId,
                                                .createdAtUtc = now,
                                                .updatedAtUtc = now,
                                                .expiresAtUtc = now + inviteLifetime,
                                                .matchMode = matchMode};
    const protocol::OnlinePendingBattleView battle{.inviteId = id,
                                                   .friendAccountId = friendAccountId,
                                                   .friendUsername = friendName,
                                                   .senderDeckId = deckId,
                                                   .senderDeckName = deckName,
                                                   .createdAtUtc = now,
                                                   .expiresAtUtc = now + inviteLifetime,
                                                   .matchMode = matchMode};
    // The conversation shows the invitation at once, as the message the
    // server posts for it.
    protocol::OnlineFriendMessageView announcement{.messageId = id,
                                                   .fromAccountId = invite.fromAccountId,
                                                   .fromUsername = invite.fromUsername,
                                                   .toAccountId = friendAccountId,
                                                   .toUsername = friendName,
                                                   .createdAtUtc = now};
    announcement.messageType = "gameInvite";
    announcement.gameInviteId = id;
    // The new invitation replaces the account's earlier ones.
    return [invite, battle, announcement, selfId = account_->accountId](const OnlineSocialView& view) {
      auto result = view;
      // Only invitations sent by this account go; received ones stay. With one sent and two
      // received, the result holds the two received and the new one. Messages are only appended
      // to, so announcements of earlier invitations remain in the conversation.
      std::erase_if(result.gameInvites, [&](const auto& item) { return item.fromAccountId == selfId; });
      result.gameInvites.push_back(invite);
      result.messages.push_back(announcement);
      result.pendingBattle = battle;
      return result;
    };
  };
  co_await sendSocialMutation("sendGameInvite", std::move(payload), std::move(projection));
}

Future<void> OnlineGameClient::respondGameInvite(bool accept, std::string inviteId, std::optional<std::string> deckId,
                                                 std::optional<std::string> playmatId) {
  requireCompleteAccount();
  // Declining needs none of this: it starts no battle, so it cancels nothing and asks for no
  // route. Accepting gives up the invitation, the queue entry and the private room alike.
  if (accept) {
    requireNewBattlesAllowed();
    co_await cancelPersonalPendingBattle(false, false);
    // Looked up after the cancelling has been awaited, so it reads the invitations as they are by
    // then. If none has the id, the route step is skipped and the answer is still sent.
    std::optional<std::string> senderId;
    for (const auto& invite : social_.gameInvites) {
      if (invite.inviteId == inviteId) {
        senderId = invite.fromAccountId;
        break;
      }
    }
    if (senderId) co_await ensureRoomServerRoute("acceptGameInvite", *senderId);
  }
  boost::json::object payload{{"inviteId", inviteId}, {"accept", accept}};
  if (deckId) payload["deckId"] = *deckId;
  if (playmatId) payload["playmatId"] = *playmatId;
  SocialProjectionFactory projection = [accept, inviteId](const std::string&) -> SocialProjection {
    return [accept, inviteId](const OnlineSocialView& view) {
      // An accepted invitation stays in the view until the server's own state changes it; a
      // declined one disappears at once.
      if (accept) return view;
      auto result = view;
      std::erase_if(result.gameInvites, [&](const auto& invite) { return invite.inviteId == inviteId; });
      return result;
    };
  };
  co_await sendSocialMutation("respondGameInvite", std::move(payload), std::move(projection));
}

Future<void> OnlineGameClient::cancelPendingBattle() {
  SocialProjectionFactory projection = [this](const std::string&) -> SocialProjection {
    // The id is taken once, when the mutation id is known, so applying the projection to a later
    // view still removes the same invitation. Without a pending battle the invitation list is left
    // untouched.
    std::optional<std::string> inviteId;
    if (social_.pendingBattle) inviteId = social_.pendingBattle->inviteId;
    return [inviteId](const OnlineSocialView& view) {
      auto result = view;
      result.pendingBattle.reset();
      if (inviteId) std::erase_if(result.gameInvites, [&](const auto& invite) { return invite.inviteId == *inviteId; });
      return result;
    };
  };
  return sendSocialMutation("cancelPendingBattle", {}, std::move(projection));
}

// --- Ranked queue ------------------------------------------------------------------------------

Future<void> OnlineGameClient::joinRankedQueue(std::string deckId, protocol::OnlineRankedFormat format,
                                               std::optional<std::string> playmatId) {
  requireCompleteAccount();
  requireNewBattlesAllowed();
  // The queue entry is kept because the projection below overwrites the whole status. A player
  // already searching can so change deck or format without leaving first.
  co_await cancelPersonalPendingBattle(false, true);
  const std::string formatName(engine::enumName(format));
  co_await ensureRoomServerRoute("rankedQueue", formatName);
  boost::json::object payload{{"format", formatName}, {"deckId", deckId}, {"playmatId", optionalTextValue(playmatId)}};
  // The join time is now at every refresh until the server says when it was.
  std::function<OnlineRankedQueueStatus(const OnlineRankedQueueStatus&)> projection =
      [this, deckId, format](const OnlineRankedQueueStatus&) {
        return OnlineRankedQueueStatus{.searching = true, .format = format, .deckId = deckId, .joinedAtUtc = utcNow()};
      };
  co_await sendRankedQueueMutation("joinRankedQueue", std::move(payload), std::move(projection));
}

// The projection ignores the current status and returns a default one, so the search disappears
// from the view as soon as the mutation begins.
Future<void> OnlineGameClient::leaveRankedQueue() {
  std::function<OnlineRankedQueueStatus(const OnlineRankedQueueStatus&)> projection =
      [](const OnlineRankedQueueStatus&) { return OnlineRankedQueueStatus{}; };
  return sendRankedQueueMutation("leaveRankedQueue", {}, std::move(projection));
}

// --- Spectating -----------------------------------------------------------------------------------

Future<void> OnlineGameClient::spectateFriend(std::string friendAccountId) {
  requireCompleteAccount();
  // The room id is taken only from a friend who is in a battle. Otherwise, also when the account
  // is not in the friend list, the route is asked for by account id.
  std::optional<std::string> battleRoomId;
  for (const auto& friendView : social_.friends) {
    if (friendView.accountId == friendAccountId && friendView.inBattle()) battleRoomId = friendView.battleRoomId;
  }
  if (battleRoomId) {
    co_await ensureRoomServerRoute("spectateRoom", *battleRoomId);
  } else {
    co_await ensureRoomServerRoute("spectateAccount", friendAccountId);
  }
  // A plain request and not a mutation: nothing is projected, and the view changes only once the
  // reply has been applied. Listeners are told after that, so they read the new state.
  protocol::OnlineEnvelope request;
  request.type = "spectateFriend";
  request.payload["friendAccountId"] = friendAccountId;
  request.requestId = nextRequestId();
  const auto reply = co_await sendRequest(std::move(request));
  applySpectatorReply(reply);
  notifyListeners();
}

}  // namespace zelk::online
