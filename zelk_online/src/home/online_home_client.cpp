#include "home/online_home_client.h"

#include "online/online_errors.h"
#include "online/online_game_client.h"

namespace zelk::online {

OnlineHomeClient::OnlineHomeClient(OnlineGameClient& client, QObject* parent)
    : HomeOnlineClient(parent), client_(client) {
  connect(&client_, &OnlineGameClient::changed, this, &HomeOnlineClient::changed);
}

std::optional<protocol::OnlineAccountProfile> OnlineHomeClient::accountProfile() const {
  if (!client_.account()) return std::nullopt;
  return client_.account()->profile;
}

bool OnlineHomeClient::hasSessionToken() const { return client_.hasSessionToken(); }

Future<std::int64_t> OnlineHomeClient::newModerationReportCount() {
  return Future<std::int64_t>::failed(std::make_exception_ptr(StateError("The moderation overview is not available.")));
}

Future<std::int64_t> OnlineHomeClient::newBugReportCount() {
  return Future<std::int64_t>::failed(std::make_exception_ptr(StateError("The bug report overview is not available.")));
}

QObject* OnlineHomeClient::gameClient() { return &client_; }

}  // namespace zelk::online
