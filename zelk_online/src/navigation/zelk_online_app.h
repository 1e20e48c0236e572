#pragma once

#include "navigation/app_services.h"
#include "navigation/host_window_channel.h"
#include "navigation/program_exit.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace zelk::online::accounts {
class AccountGateController;
class ExternalBrowser;
}  // namespace zelk::online::accounts

namespace zelk::online {

class AppSafetyService;
class FirstLaunchBetaNotice;

inline const QString uiPreferencesLoadContext = QStringLiteral("while loading UI preferences");
inline const QString cardCatalogLanguageContext = QStringLiteral("while refreshing the localized card catalog");
inline const QString accountLanguageCacheContext = QStringLiteral("while caching the selected account language");
inline const QString accountLanguageContext = QStringLiteral("while applying the account language");
inline const QString updateManifestPath = QStringLiteral("/download/manifest.json");

// How the root application makes its services; production and tests differ
// only here. `reportError` is the toolkit's error reporter (context, error).
struct ZelkOnlineAppServices {
  std::function<std::unique_ptr<AppUiPreferences>()> uiPreferences;
  std::function<std::unique_ptr<AppLocalization>()> localizations;
  std::function<std::unique_ptr<AppOnlineClient>()> onlineClient;
  std::function<std::unique_ptr<AppAccountSessionStorage>()> accountSessionStorage;
  std::function<AppSafetyService*()> safetyService;
  // The coordinator ends the program through `ProgramExit` when it hands
  // over to the installer, so that the root shuts down first.
  std::function<std::unique_ptr<AppUpdateCoordinator>(AppOnlineClient&, ProgramExit&)> updateCoordinator;
  std::function<std::unique_ptr<AppCardCatalogLanguage>()> cardCatalog;
  HostWindowChannel* windowChannel = nullptr;
  // Empty: the process's own.
  ProgramExit* programExit = nullptr;
  std::function<void(const QString& context, const QString& error)> reportError;
};

// The root of the program: creates the long-lived services in a fixed order,
// forwards the online client's errors and account language, rebuilds the
// theme when the preferences or the texts change, and shuts everything down
// in a fixed order.
class ZelkOnlineApp : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(QString locale READ locale NOTIFY presentationChanged)
  Q_PROPERTY(QStringList supportedLocales READ supportedLocales CONSTANT)
  Q_PROPERTY(QObject* betaNotice READ betaNoticeObject CONSTANT)
  Q_PROPERTY(QList<int> storedSessionRetryDelaysSeconds READ storedSessionRetryDelaysSeconds CONSTANT)
  Q_PROPERTY(QObject* homeClient READ homeClientObject CONSTANT)
  // The account gate, when the online client and the session storage offer
  // what it needs; without it the start screen shows nothing past the notice.
  Q_PROPERTY(QObject* accountGate READ accountGateObject CONSTANT)
  // The UI preferences, for the screens that change them.
  Q_PROPERTY(QObject* uiPreferencesObject READ uiPreferencesObject CONSTANT)
  // What the update shell over every page shows; none shows no shell.
  Q_PROPERTY(QObject* updateCoordinator READ updateCoordinatorObject CONSTANT)

 public:
  explicit ZelkOnlineApp(ZelkOnlineAppServices services, QObject* parent = nullptr);
  ~ZelkOnlineApp() override;

  // Safe to call more than once; the first call does the work. Every exit path
  // calls it so that the clean exit is marked and pending writes are flushed:
  // the end of the event loop, the destruction of the root and an exit
  // through `ProgramExit`. A step that fails is reported and the next runs.
  void shutdown();

  QString title() const { return QStringLiteral("Zelk Online"); }
  QString locale() const;
  QStringList supportedLocales() const { return {QStringLiteral("en"), QStringLiteral("fr")}; }
  QList<int> storedSessionRetryDelaysSeconds() const { return {1, 2, 5, 10, 30}; }
  FirstLaunchBetaNotice& betaNotice() { return *betaNotice_; }
  QObject* betaNoticeObject();
  QObject* homeClientObject();
  QObject* accountGateObject() const;
  QObject* uiPreferencesObject() { return uiPreferences_->preferencesObject(); }
  QObject* updateCoordinatorObject() const;

  AppUiPreferences& uiPreferences() { return *uiPreferences_; }
  AppLocalization& localizations() { return *localizations_; }
  AppOnlineClient& onlineClient() { return *onlineClient_; }

  // F11 without Control, Shift, Alt or Meta (repeats included) toggles fullscreen.
  Q_INVOKABLE bool handleKey(int key, int modifiers);
  Q_INVOKABLE void toggleFullscreen();

 Q_SIGNALS:
  void presentationChanged();

 private:
  void loadUiPreferences();
  void applyTheme();
  void forwardOnlineError();
  void synchronizeAccountLanguage();
  void applyAccountLanguage(const QString& languageCode, const QString& serverUrl);
  void report(const QString& context, const QString& error) const;
  template <typename Step>
  void shutdownStep(const char* name, Step step) noexcept;

  ZelkOnlineAppServices services_;
  std::unique_ptr<AppUiPreferences> uiPreferences_;
  std::unique_ptr<AppLocalization> localizations_;
  std::unique_ptr<AppOnlineClient> onlineClient_;
  std::unique_ptr<AppAccountSessionStorage> accountSessionStorage_;
  AppSafetyService* safetyService_ = nullptr;
  std::unique_ptr<AppUpdateCoordinator> updateCoordinator_;
  std::unique_ptr<AppCardCatalogLanguage> cardCatalog_;
  std::unique_ptr<FirstLaunchBetaNotice> betaNotice_;
  QMetaObject::Connection errorListener_;
  QMetaObject::Connection languageListener_;
  std::optional<QString> lastForwardedError_;
  std::optional<QString> lastAccountLanguageKey_;
  bool shutDown_ = false;
  // Last, so that it goes before the client and storage it uses.
  std::unique_ptr<accounts::ExternalBrowser> browser_;
  std::unique_ptr<accounts::AccountGateController> accountGate_;
};

// Moves the process's theme to the colours of the given colour theme.
void applyColorTheme(const AppColorTheme& theme);

// The services of the running program, with the stand-ins where the real
// services have not been adapted yet.
ZelkOnlineAppServices productionZelkOnlineAppServices(HostWindowChannel* windowChannel);

}  // namespace zelk::online
