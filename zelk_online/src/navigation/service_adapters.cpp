#include "navigation/service_adapters.h"

#include "online/online_server_defaults.h"

namespace zelk::online {

UiPreferencesAdapter::UiPreferencesAdapter(std::shared_ptr<settings::PreferencesStore> store, QObject* parent)
    : AppUiPreferences(parent), store_(store), controller_(std::move(store)) {
  connect(&controller_, &settings::UiPreferencesController::changed, this, &AppUiPreferences::changed);
}

AppColorTheme UiPreferencesAdapter::selectedColorTheme() const {
  return appColorTheme(controller_.selectedColorTheme());
}

AppColorTheme appColorTheme(const settings::UiColorThemeChoice& theme) {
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

Future<void> OnlineGameClientAdapter::connectToDefaultServer() {
  const OnlineServerSettings& servers = OnlineServerSettings::build();
  const QString url =
      servers.defaultServerUrl.isEmpty() ? servers.productionServerUrls.front() : servers.defaultServerUrl;
  return client_.ensureConnected(url);
}

LocalizationAdapter::LocalizationAdapter(std::function<void(const QString&, const QString&)> reportLoadFailure,
                                         QObject* parent)
    : AppLocalization(parent) {
  connect(&controller_, &ApplicationLocalizationController::textsChanged, this, &AppLocalization::changed);
  connect(&controller_, &ApplicationLocalizationController::loadFailed, this,
          [report = std::move(reportLoadFailure)](const QString& context, const QString& details) {
            if (report) report(context, details);
          });
}

QFuture<void> LocalizationAdapter::setLanguage(const QString& languageCode, const QString& serverUrl) {
  const QString scope = serverUrl.isEmpty() ? QString() : onlineCacheScopeForServerUrl(serverUrl);
  return controller_.setLanguage(languageCode, serverUrl, scope);
}

}  // namespace zelk::online
