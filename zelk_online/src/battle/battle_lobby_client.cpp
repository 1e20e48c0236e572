/*
 * Adapts the online client to the lobby's interface by forwarding each getter and request to it.
 * No answers are stored here: getters read the client at the time of the call, and the client's
 * change signal is passed on as the lobby's own. The client is held by reference, so it must
 * outlive this adapter's use of it.
 */
#include "battle/battle_lobby_client.h"

#include "online/online_game_client.h"

namespace zelk::online::battle {

OnlineBattleLobbyClient::OnlineBattleLobbyClient(OnlineGameClient& client, QObject* parent)
    : BattleLobbyClient(parent), client_(client) {
  // Signal connected to signal: listeners of the lobby interface are told without a slot in
  // between.
  connect(&client_, &OnlineGameClient::changed, this, &BattleLobbyClient::changed);
}

std::optional<std::string> OnlineBattleLobbyClient::accountId() const {
  if (!client_.account()) return std::nullopt;
  return client_.account()->accountId;
}

std::vector<protocol::OnlineSavedDeck> OnlineBattleLobbyClient::decks() const { return client_.decks(); }

Future<std::vector<protocol::OnlineSavedDeck>> OnlineBattleLobbyClient::listDecks() { return client_.listDecks(); }

std::vector<protocol::OnlineReplaySummary> OnlineBattleLobbyClient::replays() const { return client_.replays(); }

protocol::OnlineRankedProfile OnlineBattleLobbyClient::rankedProfile() const { return client_.rankedProfile(); }

protocol::OnlineRankedQueueStatus OnlineBattleLobbyClient::rankedQueue() const { return client_.rankedQueue(); }

std::optional<protocol::OnlineRoomView> OnlineBattleLobbyClient::waitingPrivateRoom() const {
  return client_.waitingPrivateRoom();
}

// The pending battle is part of the client's social state, not a getter of its own.
std::optional<protocol::OnlinePendingBattleView> OnlineBattleLobbyClient::pendingBattle() const {
  return client_.social().pendingBattle;
}

// Awaiting instead of returning the client's future passes on completion alone, so callers see
// Future<void> whatever the request yields. The fetched data is read through replays().
Future<void> OnlineBattleLobbyClient::listReplays() { co_await client_.listReplays(); }

Future<void> OnlineBattleLobbyClient::getRankedProfile() { co_await client_.getRankedProfile(); }

Future<void> OnlineBattleLobbyClient::getRankedLeaderboard(protocol::OnlineRankedFormat format, bool global) {
  co_await client_.getRankedLeaderboard(format, global);
}

Future<void> OnlineBattleLobbyClient::listNews() { co_await client_.listNews(); }

// Already a plain completion, so the client's future is returned as it is and no coroutine is
// needed.
Future<void> OnlineBattleLobbyClient::joinRankedQueue(std::string deckId, protocol::OnlineRankedFormat format,
                                                      std::string playmatId) {
  return client_.joinRankedQueue(std::move(deckId), format, std::move(playmatId));
}

Future<void> OnlineBattleLobbyClient::leaveRankedQueue() { return client_.leaveRankedQueue(); }

// The strings are taken by value because a coroutine keeps its own copies of such parameters; they
// are then moved into the request.
Future<void> OnlineBattleLobbyClient::createPrivateRoom(std::string deckId, protocol::OnlinePrivateRoomFormat format,
                                                        std::string playmatId, bool timerEnabled) {
  co_await client_.createPrivateRoom(std::move(deckId), format, std::move(playmatId), timerEnabled);
}

Future<void> OnlineBattleLobbyClient::joinPrivateRoom(std::string code, std::string deckId, std::string playmatId) {
  co_await client_.joinPrivateRoom(std::move(code), std::move(deckId), std::move(playmatId));
}

void OnlineBattleLobbyClient::leaveRoom() { client_.leaveRoom(); }

Future<void> OnlineBattleLobbyClient::sendGameInvite(std::string deckId, std::string friendAccountId,
                                                     protocol::OnlineMatchMode matchMode, std::string playmatId) {
  return client_.sendGameInvite(std::move(deckId), std::move(friendAccountId), matchMode, std::move(playmatId));
}

Future<void> OnlineBattleLobbyClient::cancelPendingBattle() { return client_.cancelPendingBattle(); }

}  // namespace zelk::online::battle
