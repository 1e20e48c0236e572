#include "updates/update_coordinator_client.h"

#include "online/online_game_client.h"

namespace zelk::online {

OnlineUpdateCoordinatorClient::OnlineUpdateCoordinatorClient(OnlineGameClient& client, QObject* parent)
    : UpdateCoordinatorClient(parent), client_(client) {
  connect(&client_, &OnlineGameClient::changed, this, &UpdateCoordinatorClient::changed);
}

bool OnlineUpdateCoordinatorClient::connected() const {
  return client_.connectionPhase() == OnlineConnectionPhase::connected;
}

int OnlineUpdateCoordinatorClient::announcementRevision() const { return client_.clientUpdateAnnouncementRevision(); }

std::optional<UpdateCoordinatorClient::Announcement> OnlineUpdateCoordinatorClient::announcement() const {
  const auto& held = client_.clientUpdateAnnouncement();
  if (!held) return std::nullopt;
  return Announcement{.platform = QString::fromStdString(held->platform), .version = QString::fromStdString(held->version)};
}

}  // namespace zelk::online
