/*
 * Fits the real services to the interfaces the root application uses. Each adapter owns or shares
 * its service, passes calls on and converts types between the two sides; change signals of the
 * preferences, the client and the texts are forwarded as the interface's own changed signal.
 */
#include "navigation/service_adapters.h"

#include <QtDebug>

#include "online/online_server_defaults.h"

namespace zelk::online {

// The pointer is copied into store_ first and moved into the controller second; this relies on
// store_ being declared before controller_. Both then share one store, which dispose() flushes.
UiPreferencesAdapter::UiPreferencesAdapter(std::shared_ptr<settings::PreferencesStore> store, QObject* parent)
    : AppUiPreferences(parent), store_(store), controller_(std::move(store)) {
  connect(&controller_, &settings::UiPreferencesController::changed, this, &AppUiPreferences::changed);
}

AppColorTheme UiPreferencesAdapter::selectedColorTheme() const {
  return appColorTheme(controller_.selectedColorTheme());
}

AppColorTheme appColorTheme(const settings::UiColorThemeChoice& theme) {
  // Two-way choices: a brightness other than dark becomes light, and a variant other than
  // monochrome becomes tonalSpot.
  return AppColorTheme{
      .seed = theme.seedColor,
      .accent = theme.accentColor,
      .background = theme.backgroundColor,
      .brightness = theme.brightness == settings::ThemeBrightness::dark ? ColorSchemeBrightness::dark
                                                                        : ColorSchemeBrightness::light,
      .variant = theme.variant == settings::ColorSchemeVariant::monochrome ? ColorSchemeVariant::monochrome
                                                                           : ColorSchemeVariant::tonalSpot,
  };
}

OnlineGameClientAdapter::OnlineGameClientAdapter(QObject* parent) : AppOnlineClient(parent) {
  connect(&client_, &OnlineGameClient::changed, this, &AppOnlineClient::changed);
}

OnlineGameClientAdapter::OnlineGameClientAdapter(OnlineGameClient::Dependencies dependencies, QObject* parent)
    : AppOnlineClient(parent), client_(std::move(dependencies)) {
  connect(&client_, &OnlineGameClient::changed, this, &AppOnlineClient::changed);
}

// Compares by text: the current message counts as an answer when it equals the last refused
// request's message or that of the last rejected action. Without a current message the result is
// false, whatever was refused before.
bool OnlineGameClientAdapter::errorAnswersARequest() const {
  const auto& error = client_.errorMessage();
  if (!error) return false;
  if (client_.lastRequestRefusal() == error) return true;
  const auto& rejected = client_.lastRejectedAction();
  return rejected && rejected->error && QString::fromStdString(rejected->error->message) == *error;
}

std::optional<QString> OnlineGameClientAdapter::accountLanguageCode() const {
  if (!client_.account()) return std::nullopt;
  return QString::fromStdString(client_.account()->languageCode);
}

std::optional<QString> OnlineGameClientAdapter::sessionToken() const {
  if (!client_.sessionToken()) return std::nullopt;
  return QString::fromStdString(*client_.sessionToken());
}

StoredAccountSessionAdapter::StoredAccountSessionAdapter(std::shared_ptr<accounts::AccountSessionStorage> storage)
    : storage_(std::move(storage)) {}

Future<void> StoredAccountSessionAdapter::saveSignedInSession(const AppOnlineClient& client, const QString& serverUrl) {
  // Only the real client's adapter exposes an account to store; for another implementation the
  // save completes at once and nothing is written.
  const auto* online = dynamic_cast<const OnlineGameClientAdapter*>(&client);
  if (online == nullptr) return Future<void>::ready();
  const auto& source = online->client();
  // Both account and token are needed, so a signed-out client leaves the stored session as it is.
  if (!source.account() || !source.sessionToken()) return Future<void>::ready();
  // A failure names the store, never the token.
  return storage_->save({*source.account(), *source.sessionToken()}, source.selectedEnvironment(), serverUrl);
}

Future<void> OnlineGameClientAdapter::connectToDefaultServer() {
  const OnlineServerSettings& servers = client_.servers();
  // An empty default address selects the first production server, so that list must hold at least
  // one entry then.
  const QString url =
      servers.defaultServerUrl.isEmpty() ? servers.productionServerUrls.front() : servers.defaultServerUrl;
  return client_.ensureConnected(url);
}

LocalizationAdapter::LocalizationAdapter(std::function<void(const QString&, const QString&)> reportLoadFailure,
                                         QObject* parent)
    : AppLocalization(parent) {
  connect(&controller_, &ApplicationLocalizationController::textsChanged, this, &AppLocalization::changed);
  // The reporter may be empty, in which case a load failure goes unreported. It is owned by the
  // connection, which ends with this adapter.
  connect(&controller_, &ApplicationLocalizationController::loadFailed, this,
          [report = std::move(reportLoadFailure)](const QString& context, const QString& details) {
            if (report) report(context, details);
          });
}

QFuture<void> LocalizationAdapter::setLanguage(const QString& languageCode, const QString& serverUrl) {
  // An empty address means no server, so the scope stays empty too instead of being derived from
  // it.
  const QString scope = serverUrl.isEmpty() ? QString() : onlineCacheScopeForServerUrl(serverUrl);
  return controller_.setLanguage(languageCode, serverUrl, scope);
}

// The update service is given a pointer to network_, which is declared before coordinator_ and so
// is built before it and destroyed after it.
UpdateCoordinatorAdapter::UpdateCoordinatorAdapter(UpdateCoordinatorClient* client, ProgramExit& programExit,
                                                   std::function<void(const QString&, const QString&)> reportError) {
  const UpdateService service(UpdateService::Settings::forBuild(&network_));
  UpdateLaunchSettings launch;
  // Captured by reference: the ProgramExit must outlive the coordinator. Going through it runs the
  // registered shutdown work before the process ends.
  launch.exitProgram = [&programExit](int exitCode) { programExit.exit(exitCode); };
  UpdateCoordinatorOptions options =
      UpdateCoordinatorOptions::forInstaller(UpdateInstaller(service, UpdateHostPaths::forThisSystem(), {}, launch));
  options.reportError = std::move(reportError);
  coordinator_ = std::make_unique<UpdateCoordinator>(client, true, service, std::move(options));
}

}  // namespace zelk::online
