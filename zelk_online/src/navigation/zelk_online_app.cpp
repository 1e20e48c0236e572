/*
 * Builds the long-lived services from the factories it is given, connects their change signals to
 * its own methods and closes them again in shutdown(). The online client's changed signal feeds
 * two listeners: one shows new error messages, the other hands a changed account language to the
 * card catalogue and the texts, after which the signed-in session is saved. Preferences and texts
 * share one signal, which reapplies the theme. Failures while loading preferences, changing the
 * language or shutting down go to the reportError callback instead of ending the program.
 */
#include "navigation/zelk_online_app.h"

#include "accounts/account_gate_controller.h"
#include "accounts/system_browser.h"
#include "navigation/app_error_notifications.h"
#include "online/online_errors.h"
#include "navigation/service_adapters.h"
#include "onboarding/first_launch_beta_notice.h"
#include "safety/app_safety_service.h"
#include "settings/settings_preferences_store.h"
#include "theme/zelk_theme.h"

#include <QCoreApplication>
#include <QPointer>
#include <QtDebug>

namespace zelk::online {
ZelkOnlineApp::ZelkOnlineApp(ZelkOnlineAppServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  uiPreferences_ = services_.uiPreferences();
  localizations_ = services_.localizations();
  // The frame is rebuilt whenever either the preferences or the texts change.
  connect(uiPreferences_.get(), &AppUiPreferences::changed, this, &ZelkOnlineApp::presentationChanged);
  connect(localizations_.get(), &AppLocalization::changed, this, &ZelkOnlineApp::presentationChanged);
  connect(this, &ZelkOnlineApp::presentationChanged, this, &ZelkOnlineApp::applyTheme);
  onlineClient_ = services_.onlineClient();
  accountSessionStorage_ = services_.accountSessionStorage();
  safetyService_ = services_.safetyService();
  if (services_.programExit == nullptr) services_.programExit = &ProgramExit::instance();
  // Registered before the update coordinator is made, because the coordinator receives this same
  // ProgramExit and can end the program through it.
  services_.programExit->setBeforeExit(this, [this] { shutdown(); });
  auto coordinator = services_.updateCoordinator(*onlineClient_, *services_.programExit);
  coordinator->start();
  updateCoordinator_ = std::move(coordinator);
  cardCatalog_ = services_.cardCatalog();
  // Both connections are kept so that shutdown() can cut them before the client is disposed.
  errorListener_ = connect(onlineClient_.get(), &AppOnlineClient::changed, this, &ZelkOnlineApp::forwardOnlineError);
  languageListener_ =
      connect(onlineClient_.get(), &AppOnlineClient::changed, this, &ZelkOnlineApp::synchronizeAccountLanguage);
  safetyService_->initialize();
  // Runs after the connections above, so a change signalled during initialisation already reaches
  // applyTheme().
  localizations_->initialize();
  betaNotice_ = std::make_unique<FirstLaunchBetaNotice>(*uiPreferences_);
  // Applies the colours the preferences hold before loading, so a theme is in place even if the
  // load below fails.
  applyTheme();
  loadUiPreferences();
  auto* gateClient = onlineClient_->accountGateClient();
  auto* gateStore = accountSessionStorage_ ? accountSessionStorage_->accountSessionStore() : nullptr;
  // Both parts are required; if either is null, accountGate_ stays null and the accountGate
  // property reads as null.
  if (gateClient != nullptr && gateStore != nullptr) {
    browser_ = std::make_unique<accounts::SystemBrowser>();
    accounts::AccountGateDependencies gate;
    gate.client = gateClient;
    gate.storage = gateStore;
    // The gate gets a bare pointer while browser_ keeps ownership. browser_ is declared before
    // accountGate_, so the gate is destroyed first.
    gate.browser = browser_.get();
    // Goes straight to applyAccountLanguage() without setting lastAccountLanguageKey_, so the same
    // language reported later by the client is still applied once.
    gate.showStoredLanguage = [this](const QString& languageCode, const QString& serverUrl) {
      if (!languageCode.isEmpty()) applyAccountLanguage(languageCode, serverUrl);
    };
    gate.windowChannel = services_.windowChannel;
    gate.servers = onlineClient_->servers();
    accountGate_ = std::make_unique<accounts::AccountGateController>(gate);
  }
}

ZelkOnlineApp::~ZelkOnlineApp() { shutdown(); }

void ZelkOnlineApp::shutdown() {
  if (shutDown_) return;
  // Set before the first step, so a call that arrives during shutdown, or the destructor's call
  // after an exit through ProgramExit, returns at once.
  shutDown_ = true;
  // The registered callback captures this and must not remain after the object is gone.
  services_.programExit->clearBeforeExit(this);
  shutdownStep("marking the clean exit", [this] { safetyService_->markCleanExit(); });
  shutdownStep("saving the UI preferences", [this] { uiPreferences_->dispose(); });
  // Cut before the client closes, so changes it signals while closing neither show an error nor
  // start a language change.
  disconnect(errorListener_);
  disconnect(languageListener_);
  shutdownStep("closing the localizations", [this] { localizations_->dispose(); });
  // The coordinator was made with a reference to the online client, so it is closed before that
  // client.
  shutdownStep("closing the update coordinator", [this] { updateCoordinator_->dispose(); });
  shutdownStep("closing the online client", [this] { onlineClient_->dispose(); });
}

template <typename Step>
void ZelkOnlineApp::shutdownStep(const char* name, Step step) noexcept {
  QString message;
  try {
    step();
    return;
  } catch (const std::exception& error) {
    message = QString::fromUtf8(error.what());
  } catch (...) {
    message = QStringLiteral("unknown error");
  }
  // The reporter may throw as well, and an exception leaving this noexcept function would
  // terminate the program.
  try {
    report(QStringLiteral("while ") + QString::fromLatin1(name), message);
  } catch (...) {
    // Nothing is left to tell; the next step still runs.
  }
}

QObject* ZelkOnlineApp::betaNoticeObject() { return betaNotice_.get(); }

QObject* ZelkOnlineApp::accountGateObject() const { return accountGate_.get(); }

QObject* ZelkOnlineApp::updateCoordinatorObject() const { return updateCoordinator_->observable(); }

QObject* ZelkOnlineApp::homeClientObject() { return onlineClient_->homeClient(); }

QString ZelkOnlineApp::locale() const { return localizations_->locale(); }

void ZelkOnlineApp::report(const QString& context, const QString& error) const {
  if (services_.reportError) services_.reportError(context, error);
}

void ZelkOnlineApp::loadUiPreferences() {
  try {
    uiPreferences_->load();
  } catch (const std::exception& error) {
    // A failed load does not stop the start; the constructor goes on with whatever the preferences
    // hold then.
    report(uiPreferencesLoadContext, QString::fromUtf8(error.what()));
  }
}

void ZelkOnlineApp::applyTheme() { applyColorTheme(uiPreferences_->selectedColorTheme()); }

void applyColorTheme(const AppColorTheme& theme) {
  ZelkTheme::instance().apply(resolveColorScheme(theme.seed, theme.brightness, theme.variant),
                              QColor::fromRgba(theme.background), resolveSemanticColors(theme.accent));
}

void ZelkOnlineApp::forwardOnlineError() {
  const std::optional<QString> message = onlineClient_->errorMessage();
  // The changed signal also arrives for other reasons, so a text equal to the last one forwarded
  // is skipped: "A", "A", "B" shows two notices.
  if (!message || message->isEmpty() || message == lastForwardedError_) return;
  // A refusal of what a page asked for is that page's to say; only the rest is the notifier's.
  if (onlineClient_->errorAnswersARequest()) return;
  // Recorded only after the request check, so a refusal left to its page does not silence the same
  // text when it later comes from elsewhere.
  lastForwardedError_ = message;
  AppErrorNotifications::instance().show(*message);
}

void ZelkOnlineApp::synchronizeAccountLanguage() {
  const std::optional<QString> languageCode = onlineClient_->accountLanguageCode();
  if (!languageCode) return;
  const QString serverUrl = onlineClient_->serverUrl().value_or(QString());
  // The server is part of the key: "fr" on one server and "fr" on another are two changes, and
  // both are applied.
  const QString key = *languageCode + QLatin1Char('|') + serverUrl;
  if (key == lastAccountLanguageKey_) return;
  // Stored before the change starts, so a further changed signal with the same pair does not start
  // it a second time, even while it is running or after it failed.
  lastAccountLanguageKey_ = key;
  applyAccountLanguage(*languageCode, serverUrl);
}

// Starts the catalogue and text changes side by side. The session is saved only after the texts
// have changed and the catalogue has finished or its failure has been reported; if the texts fail,
// nothing is saved.
void ZelkOnlineApp::applyAccountLanguage(const QString& languageCode, const QString& serverUrl) {
  QFuture<void> catalogChange;
  try {
    catalogChange = cardCatalog_->setLanguage(languageCode);
  } catch (...) {
    // An immediate throw becomes a failed future, so it is reported like a later failure and the
    // text change still starts.
    catalogChange = QtFuture::makeExceptionalFuture(std::current_exception());
  }
  auto reportCatalogFailure = [this](QFuture<void> change) {
    change.onFailed(this, [this](const std::exception& error) {
      report(cardCatalogLanguageContext, QString::fromUtf8(error.what()));
    });
  };
  QFuture<void> textChange;
  try {
    textChange = localizations_->setLanguage(languageCode, serverUrl);
  } catch (const std::exception& error) {
    // A language the texts do not offer leaves texts and stored session as
    // they are; the catalogue goes on with its own change.
    report(accountLanguageContext, QString::fromUtf8(error.what()));
    reportCatalogFailure(catalogChange);
    return;
  }
  textChange
      .then(this,
            [this, catalogChange, serverUrl]() mutable {
              // The onFailed step reports a catalogue error and yields a normal result, so the
              // save after it still runs.
              catalogChange
                  .then(this, [] {})
                  .onFailed(this, [this](const std::exception& error) {
                    report(cardCatalogLanguageContext, QString::fromUtf8(error.what()));
                  })
                  .then(this, [this, serverUrl] {
                    // Read here rather than at the start, because the user may have signed out
                    // while the changes were running.
                    const std::optional<QString> token = onlineClient_->sessionToken();
                    if (!token || token->isEmpty() || serverUrl.isEmpty()) return;
                    const auto save = [this, &serverUrl] {
                      try {
                        return accountSessionStorage_->saveSignedInSession(*onlineClient_, serverUrl);
                      } catch (...) {
                        // Turns a direct throw into a failed Future, so that the continuation
                        // below is the one place that reports it.
                        return Future<void>::failed(std::current_exception());
                      }
                    };
                    // This continuation is not bound to a context object like the ones above; the
                    // QPointer turns null when the app is destroyed, and the result is then
                    // dropped.
                    save().then([app = QPointer<ZelkOnlineApp>(this)](const Future<void>& saved) {
                      if (app && saved.hasError()) {
                        app->report(accountLanguageCacheContext, QString::fromStdString(errorText(saved.error())));
                      }
                    });
                  });
            })
      .onFailed(this, [this, catalogChange, reportCatalogFailure](const std::exception& error) {
        report(accountLanguageContext, QString::fromUtf8(error.what()));
        reportCatalogFailure(catalogChange);
      });
}

bool ZelkOnlineApp::handleKey(int key, int modifiers) {
  constexpr int blocking = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier;
  // False tells the caller that the key was not used. Modifiers outside the mask, such as the
  // keypad's, do not block F11.
  if (key != Qt::Key_F11 || (modifiers & blocking) != 0) return false;
  toggleFullscreen();
  return true;
}

void ZelkOnlineApp::toggleFullscreen() {
  if (services_.windowChannel == nullptr) return;
  try {
    services_.windowChannel->invokeMethod(QStringLiteral("toggleFullscreen"));
  } catch (...) {
    // A host without the window channel simply stays as it is.
  }
}

// Only collects factories; the services themselves are made when ZelkOnlineApp's constructor calls
// them. The window channel is passed on as a bare pointer and must outlive the app.
ZelkOnlineAppServices productionZelkOnlineAppServices(HostWindowChannel* windowChannel) {
  ZelkOnlineAppServices services;
  services.reportError = [](const QString& context, const QString& error) {
    qWarning().noquote() << "Error" << context + QStringLiteral(":") << error;
    AppSafetyService::instance().reportToolkitError(context, error);
  };
  services.uiPreferences = [] {
    return std::make_unique<UiPreferencesAdapter>(std::make_shared<settings::SettingsPreferencesStore>());
  };
  // Captures a copy of the reporter, because the local services object is gone when the factory
  // runs.
  services.localizations = [report = services.reportError] { return std::make_unique<LocalizationAdapter>(report); };
  services.onlineClient = [] { return std::make_unique<OnlineGameClientAdapter>(); };
  services.accountSessionStorage = [] {
    return std::make_unique<StoredAccountSessionAdapter>(std::make_shared<accounts::AccountSessionStorage>(
        std::make_shared<accounts::PlatformAccountSecretStorage>(), std::make_shared<settings::SettingsPreferencesStore>()));
  };
  services.safetyService = [] { return &AppSafetyService::instance(); };
  services.updateCoordinator = [report = services.reportError](AppOnlineClient& client, ProgramExit& programExit) {
    return std::make_unique<UpdateCoordinatorAdapter>(client.updateCoordinatorClient(), programExit, report);
  };
  services.cardCatalog = [] { return std::make_unique<CardRepositoryLanguage>(); };
  services.windowChannel = windowChannel;
  return services;
}

}  // namespace zelk::online
