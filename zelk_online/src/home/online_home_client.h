#pragma once

#include "battle/battle_lobby_client.h"
#include "home/home_screen.h"

namespace zelk::online {

class OnlineGameClient;

// The home screen's view of the process's online client. The staff overviews
// join with the staff requests; until then nothing is polled.
class OnlineHomeClient final : public HomeOnlineClient {
 public:
  explicit OnlineHomeClient(OnlineGameClient& client, QObject* parent = nullptr);

  std::optional<protocol::OnlineAccountProfile> accountProfile() const override;
  bool hasSessionToken() const override;
  Future<std::int64_t> newModerationReportCount() override;
  Future<std::int64_t> newBugReportCount() override;
  QObject* battleClient() override { return &battleClient_; }
  QObject* gameClient() override;

 private:
  OnlineGameClient& client_;
  battle::OnlineBattleLobbyClient battleClient_{client_};
};

}  // namespace zelk::online
