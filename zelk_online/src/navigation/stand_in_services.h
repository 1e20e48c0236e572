#pragma once

#include "navigation/app_services.h"

#include <QSettings>

#include <memory>

namespace zelk::online {

// Stand-ins for the services of other parts of the client, used by the root
// application until the real ones are adapted: each does the least the start
// of the program needs.

// Keeps only the beta notice flag, in the machine's preferences store.
class StandInUiPreferences final : public AppUiPreferences {
 public:
  explicit StandInUiPreferences(std::unique_ptr<QSettings> store, QObject* parent = nullptr);
  void load() override;
  bool claimBetaNotice() override;
  AppColorTheme selectedColorTheme() const override { return {}; }

 private:
  std::unique_ptr<QSettings> store_;
  bool betaNoticeClaimed_ = false;
};

// English and French only; texts are shown as written.
class StandInLocalization final : public AppLocalization {
 public:
  using AppLocalization::AppLocalization;
  void initialize() override {}
  QFuture<void> setLanguage(const QString& languageCode, const QString& serverUrl) override;
  QString locale() const override { return language_; }

 private:
  QString language_ = QStringLiteral("en");
};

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

class StandInCardCatalogLanguage final : public AppCardCatalogLanguage {
 public:
  QFuture<void> setLanguage(const QString&) override;
};

class StandInUpdateCoordinator final : public AppUpdateCoordinator {
 public:
  void start() override {}
};

}  // namespace zelk::online
