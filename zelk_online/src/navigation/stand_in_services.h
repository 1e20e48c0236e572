#pragma once

#include "navigation/app_services.h"

namespace zelk::online {

// Stand-ins for the services of other parts of the client, used by the root
// application until the real ones land: each does the least the start of the
// program needs.

// A client that never connects.
class StandInOnlineClient final : public AppOnlineClient {
 public:
  using AppOnlineClient::AppOnlineClient;
  std::optional<QString> errorMessage() const override { return std::nullopt; }
  std::optional<QString> lastRejectedActionErrorMessage() const override { return std::nullopt; }
  std::optional<QString> accountLanguageCode() const override { return std::nullopt; }
  std::optional<QString> serverUrl() const override { return std::nullopt; }
  std::optional<QString> sessionToken() const override { return std::nullopt; }
};

class StandInAccountSessionStorage final : public AppAccountSessionStorage {
 public:
  void saveSignedInSession(const AppOnlineClient&, const QString&) override {}
};

class StandInUpdateCoordinator final : public AppUpdateCoordinator {
 public:
  void start() override {}
};

}  // namespace zelk::online
