#pragma once

#include "accounts/account_session_storage.h"
#include "cards/card_repository.h"
#include "accounts/online_account_gate_client.h"
#include "home/online_home_client.h"
#include "localization/application_localization_controller.h"
#include "navigation/app_services.h"
#include "navigation/program_exit.h"
#include "online/online_game_client.h"
#include "settings/ui_preferences_controller.h"
#include "updates/update_coordinator.h"
#include "updates/update_coordinator_client.h"

#include <QNetworkAccessManager>

#include <memory>

namespace zelk::online {

// A colour theme of the settings page as the root builds the theme from it.
AppColorTheme appColorTheme(const settings::UiColorThemeChoice& theme);

// The root's view of the process's UI preferences.
class UiPreferencesAdapter final : public AppUiPreferences {
 public:
  explicit UiPreferencesAdapter(std::shared_ptr<settings::PreferencesStore> store, QObject* parent = nullptr);
  void load() override { controller_.load(); }
  bool claimBetaNotice() override { return controller_.claimBetaNotice(); }
  AppColorTheme selectedColorTheme() const override;
  void dispose() override { store_->flush(); }
  settings::UiPreferencesController& controller() { return controller_; }
  QObject* preferencesObject() override { return &controller_; }

 private:
  std::shared_ptr<settings::PreferencesStore> store_;
  settings::UiPreferencesController controller_;
};

// The root's view of the process's text catalogue; a server address is
// synchronised under its own cache scope.
class LocalizationAdapter final : public AppLocalization {
 public:
  explicit LocalizationAdapter(std::function<void(const QString&, const QString&)> reportLoadFailure,
                               QObject* parent = nullptr);
  void initialize() override { controller_.initialize(); }
  QFuture<void> setLanguage(const QString& languageCode, const QString& serverUrl) override;
  QString locale() const override { return controller_.language(); }
  void dispose() override { controller_.dispose(); }
  ApplicationLocalizationController& controller() { return controller_; }

 private:
  ApplicationLocalizationController controller_;
};

// The root's view of the process's one server client. The record of rejected
// actions joins with the match session; until then it reads as absent.
class OnlineGameClientAdapter final : public AppOnlineClient {
 public:
  explicit OnlineGameClientAdapter(QObject* parent = nullptr);
  // A client of other servers than the build's (a stand-in of a test).
  explicit OnlineGameClientAdapter(OnlineGameClient::Dependencies dependencies, QObject* parent = nullptr);
  std::optional<QString> errorMessage() const override { return client_.errorMessage(); }
  bool errorAnswersARequest() const override;
  std::optional<QString> accountLanguageCode() const override;
  std::optional<QString> serverUrl() const override { return client_.serverUrl(); }
  std::optional<QString> sessionToken() const override;
  Future<void> connectToDefaultServer() override;
  const OnlineServerSettings* servers() const override { return &client_.servers(); }
  HomeOnlineClient* homeClient() override { return &homeClient_; }
  accounts::AccountGateClient* accountGateClient() override { return &gateClient_; }
  UpdateCoordinatorClient* updateCoordinatorClient() override { return &updateClient_; }
  void dispose() override { client_.dispose(); }
  OnlineGameClient& client() { return client_; }
  const OnlineGameClient& client() const { return client_; }

 private:
  OnlineGameClient client_;
  OnlineHomeClient homeClient_{client_};
  accounts::OnlineAccountGateClient gateClient_{client_, &homeClient_};
  OnlineUpdateCoordinatorClient updateClient_{client_};
};

// The signed-in session kept on this machine for the next start.
class StoredAccountSessionAdapter final : public AppAccountSessionStorage {
 public:
  explicit StoredAccountSessionAdapter(std::shared_ptr<accounts::AccountSessionStorage> storage);
  Future<void> saveSignedInSession(const AppOnlineClient& client, const QString& serverUrl) override;
  accounts::AccountSessionStorage& storage() { return *storage_; }
  accounts::AccountSessionStore* accountSessionStore() override { return &store_; }

 private:
  std::shared_ptr<accounts::AccountSessionStorage> storage_;
  accounts::StoredAccountSessionStore store_{storage_};
};

// The self-updater of this build: it checks the build's content server and
// hands over to the installer through the program exit, so that the root
// shuts down first.
class UpdateCoordinatorAdapter final : public AppUpdateCoordinator {
 public:
  UpdateCoordinatorAdapter(UpdateCoordinatorClient* client, ProgramExit& programExit,
                           std::function<void(const QString&, const QString&)> reportError);
  void start() override { coordinator_->start(); }
  void dispose() override { coordinator_->dispose(); }
  QObject* observable() override { return coordinator_.get(); }

 private:
  QNetworkAccessManager network_;
  std::unique_ptr<UpdateCoordinator> coordinator_;
};

class CardRepositoryLanguage final : public AppCardCatalogLanguage {
 public:
  QFuture<void> setLanguage(const QString& languageCode) override {
    return cards::CardRepository::shared().setLanguage(languageCode);
  }
};

}  // namespace zelk::online
