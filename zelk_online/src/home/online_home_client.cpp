/*
 * Answers the home screen from one online client held by reference: the profile and session token
 * are read on the spot, while both report counts await an overview request. Nothing is cached
 * here, so client_ must outlive this object.
 */
#include "home/online_home_client.h"

#include "online/online_game_client.h"

namespace zelk::online {

OnlineHomeClient::OnlineHomeClient(OnlineGameClient& client, QObject* parent)
    : HomeOnlineClient(parent), client_(client) {
  // Listeners connect only to this object, so the client's changes are passed on.
  connect(&client_, &OnlineGameClient::changed, this, &HomeOnlineClient::changed);
}

std::optional<protocol::OnlineAccountProfile> OnlineHomeClient::accountProfile() const {
  if (!client_.account()) return std::nullopt;
  return client_.account()->profile;
}

bool OnlineHomeClient::hasSessionToken() const { return client_.hasSessionToken(); }

Future<std::int64_t> OnlineHomeClient::newModerationReportCount() {
  const auto overview = co_await client_.getAdminModerationOverview();
  co_return overview.newCount();
}

Future<std::int64_t> OnlineHomeClient::newBugReportCount() {
  const auto overview = co_await client_.getAdminBugReportOverview();
  co_return overview.count(protocol::OnlineBugReportStatus::newReport);
}

QObject* OnlineHomeClient::gameClient() { return &client_; }

}  // namespace zelk::online
