/*
 * Lets the ranked views read one online client through the RankedReadClient interface.
 * rankedReadClientFor turns the object a view holds into such a reader, creating an adapter on the
 * client when there is none, and remembers the latest one for callers without an object. The
 * adapter forwards every call through a QPointer, so once the client is gone the getters answer
 * empty values and the requests give failed futures.
 */
#include "rank/ranked_read_client.h"

#include "battle/battle_lobby_client.h"
#include "online/online_game_client.h"

namespace zelk::online::rank {

namespace {

// The QPointer becomes null when the remembered reader is destroyed, so a later call without an
// object gets null instead of a dangling pointer.
QPointer<RankedReadClient>& lastRankedReadClient() {
  static QPointer<RankedReadClient> last;
  return last;
}

// The error travels in the future, so callers meet a missing client on the same path as a failed
// request and need no second check.
Future<protocol::OnlineRankedProfile> rankedReadUnavailable() {
  return Future<protocol::OnlineRankedProfile>::failed(std::make_exception_ptr(std::runtime_error("Login required.")));
}

}  // namespace

OnlineRankedReadClient::OnlineRankedReadClient(OnlineGameClient& client, QObject* parent)
    : RankedReadClient(parent), client_(&client) {
  // Signal to signal: views connect to the adapter alone and still hear each change of the online
  // client.
  connect(&client, &OnlineGameClient::changed, this, &RankedReadClient::changed);
}

std::optional<protocol::OnlineAccountView> OnlineRankedReadClient::account() const {
  if (!client_) return std::nullopt;
  return client_->account();
}

protocol::OnlineRankedProfile OnlineRankedReadClient::rankedProfile() const {
  return client_ ? client_->rankedProfile() : protocol::OnlineRankedProfile{};
}

std::optional<protocol::OnlineRankedLeaderboard> OnlineRankedReadClient::rankedLeaderboard() const {
  if (!client_) return std::nullopt;
  return client_->rankedLeaderboard();
}

bool OnlineRankedReadClient::rankedLeaderboardStale() const { return client_ && client_->rankedLeaderboardStale(); }

std::optional<std::string> OnlineRankedReadClient::rankedLeaderboardError() const {
  if (!client_) return std::nullopt;
  return client_->rankedLeaderboardError();
}

Future<protocol::OnlineRankedProfile> OnlineRankedReadClient::getRankedProfile() {
  if (!client_) return rankedReadUnavailable();
  return client_->getRankedProfile();
}

Future<protocol::OnlineRankedProfile> OnlineRankedReadClient::getPublicRankedProfile(std::string accountId) {
  if (!client_) return rankedReadUnavailable();
  return client_->getPublicRankedProfile(std::move(accountId));
}

Future<protocol::OnlineRankedLeaderboard> OnlineRankedReadClient::getRankedLeaderboard(
    protocol::OnlineRankedFormat format, bool global, std::optional<std::string> leaderId) {
  if (!client_) {
    return Future<protocol::OnlineRankedLeaderboard>::failed(
        std::make_exception_ptr(std::runtime_error("Login required.")));
  }
  return client_->getRankedLeaderboard(format, global, std::move(leaderId));
}

// The object is tried as a reader, then as the online client, then as the lobby client that leads
// to one. Asking twice for the same online client gives the same adapter.
RankedReadClient* rankedReadClientFor(QObject* object) {
  if (object == nullptr) return lastRankedReadClient();
  if (auto* ranked = qobject_cast<RankedReadClient*>(object)) {
    lastRankedReadClient() = ranked;
    return ranked;
  }
  OnlineGameClient* online = qobject_cast<OnlineGameClient*>(object);
  if (online == nullptr) {
    if (auto* lobby = qobject_cast<battle::BattleLobbyClient*>(object)) online = lobby->onlineClient();
  }
  // An unknown object, or a lobby without an online client, gives null and leaves the remembered
  // reader as it was.
  if (online == nullptr) return nullptr;
  // One adapter a client, owned by it.
  auto* adapter = online->findChild<OnlineRankedReadClient*>(QString(), Qt::FindDirectChildrenOnly);
  if (adapter == nullptr) adapter = new OnlineRankedReadClient(*online, online);
  lastRankedReadClient() = adapter;
  return adapter;
}

}  // namespace zelk::online::rank
