#include "profile/account_panel.h"

#include "accounts/account_gate_controller.h"
#include "accounts/system_browser.h"
#include "cards/card_repository.h"
#include "localization/application_localization_controller.h"
#include "navigation/zelk_online_app.h"
#include "online/online_errors.h"
#include "online/online_game_client.h"
#include "online/online_server_defaults.h"
#include "scheduler.h"

#include <QDebug>
#include <QFuture>

namespace zelk::online::profile {

namespace account_panel_detail {

Future<void> settleFromQtFuture(QFuture<void> change, QObject* context) {
  Promise<void> promise;
  change.then(context, [promise]() mutable { promise.resolve(); })
      .onFailed(context, [promise](const std::exception& error) mutable {
        promise.rejectWith(std::runtime_error(error.what()));
      })
      .onFailed(context, [promise]() mutable { promise.rejectWith(std::runtime_error("The language did not change.")); });
  return promise.future();
}

// The one online client and, when the application has one, the account gate,
// which also keeps the stored session in step and signs out on this device.
class OnlineAccountPanelClient final : public AccountPanelClient {
 public:
  OnlineAccountPanelClient(OnlineGameClient& client, accounts::AccountGateController* gate)
      : client_(client), gate_(gate) {}

  std::optional<protocol::OnlineAccountView> account() const override { return client_.account(); }
  QString serverUrl() const override { return client_.serverUrl().value_or(QString()); }
  bool mayOpenAccountLinks() const override {
    const QString address = serverUrl();
    if (address.isEmpty()) return false;
    return isDevelopmentOnlineServerUrl(address) || isLoopbackHost(QUrl(address.trimmed()).host());
  }
  Future<protocol::OnlineAccountView> setUsername(const QString& username) override {
    return client_.setUsername(username.toStdString());
  }
  Future<void> setPassword(const QString& password, const QString& confirmation) override {
    if (gate_) return gate_->setAccountPassword(password, confirmation);
    return [](Future<protocol::OnlineAccountView> request) -> Future<void> { co_await request; }(
               client_.setPassword(password.toStdString(), confirmation.toStdString()));
  }
  Future<protocol::OnlineAccountView> changePassword(const QString& currentPassword, const QString& password,
                                                     const QString& confirmation) override {
    return client_.changePassword(currentPassword.toStdString(), password.toStdString(), confirmation.toStdString());
  }
  Future<protocol::OnlineAccountView> setLanguage(const QString& languageCode) override {
    return client_.setLanguage(languageCode.toStdString());
  }
  Future<protocol::OnlineAccountView> setCountry(const QString& countryCode) override {
    return client_.setCountry(countryCode.toStdString());
  }
  Future<protocol::OnlineEmailVerificationStart> beginEmailChange(const QString& email,
                                                                 const QString& currentPassword) override {
    return client_.beginEmailChange(currentPassword.toStdString(), email.toStdString());
  }
  Future<std::optional<protocol::OnlineAccountView>> completeEmailChange(const std::string& flowId) override {
    return client_.completeEmailChange(flowId);
  }
  Future<protocol::OnlineEmailVerificationStart> resendEmailVerification(const std::string& flowId) override {
    return client_.resendEmailVerification(flowId);
  }
  Future<void> logout() override {
    if (gate_) {
      gate_->logout();
      return Future<void>::ready();
    }
    return client_.logout();
  }

 private:
  OnlineGameClient& client_;
  QPointer<accounts::AccountGateController> gate_;
};

// The process-wide text lookup and card catalogue.
class ApplicationAccountPanelLanguages final : public AccountPanelLanguages {
 public:
  explicit ApplicationAccountPanelLanguages(QObject* context) : context_(context) {}

  Future<void> setInterfaceLanguage(const QString& languageCode) override {
    auto* controller = ApplicationLocalizationController::current();
    if (controller == nullptr) return Future<void>::ready();
    return settleFromQtFuture(controller->setLanguage(languageCode), context_);
  }
  Future<void> setCatalogueLanguage(const QString& languageCode) override {
    return settleFromQtFuture(cards::CardRepository::shared().setLanguage(languageCode), context_);
  }
  void reportError(const QString& context, const QString& error) override {
    qWarning().noquote() << "Error" << context << ":" << error;
  }

 private:
  QObject* context_;
};

QString panelErrorText(const std::exception_ptr& error) { return QString::fromStdString(errorText(error)); }

}  // namespace account_panel_detail

ProfileAccountController::ProfileAccountController(QObject* parent) : QObject(parent) {
  ownLanguages_ = std::make_unique<account_panel_detail::ApplicationAccountPanelLanguages>(this);
  ownBrowser_ = std::make_unique<accounts::SystemBrowser>();
  services_.languages = ownLanguages_.get();
  services_.browser = ownBrowser_.get();
}

ProfileAccountController::~ProfileAccountController() { disconnect(listener_); }

void ProfileAccountController::setServices(AccountPanelServices services) {
  services_ = services;
  if (services_.client == nullptr) services_.client = ownClient_.get();
  if (services_.languages == nullptr) services_.languages = ownLanguages_.get();
  if (services_.browser == nullptr) services_.browser = ownBrowser_.get();
  refresh();
}

Scheduler& ProfileAccountController::scheduler() const {
  return services_.scheduler != nullptr ? *services_.scheduler : QtEventLoopScheduler::instance();
}

QObject* ProfileAccountController::clientObject() const { return onlineClient_; }

void ProfileAccountController::setClientObject(QObject* client) {
  auto* online = qobject_cast<OnlineGameClient*>(client);
  if (online == onlineClient_) return;
  disconnect(listener_);
  onlineClient_ = online;
  if (onlineClient_) listener_ = connect(onlineClient_, &OnlineGameClient::changed, this, &ProfileAccountController::refresh);
  rebuildAdapters();
  Q_EMIT clientChanged();
}

QObject* ProfileAccountController::accountGateObject() const { return gate_; }

void ProfileAccountController::setAccountGateObject(QObject* gate) {
  auto* accountGate = qobject_cast<accounts::AccountGateController*>(gate);
  if (accountGate == gate_) return;
  gate_ = accountGate;
  rebuildAdapters();
  Q_EMIT clientChanged();
}

void ProfileAccountController::rebuildAdapters() {
  ownClient_.reset();
  if (onlineClient_) {
    ownClient_ = std::make_unique<account_panel_detail::OnlineAccountPanelClient>(*onlineClient_, gate_);
  }
  services_.client = ownClient_.get();
  refresh();
}

void ProfileAccountController::refresh() {
  if (services_.client != nullptr) {
    if (auto current = services_.client->account()) lastAccount_ = std::move(current);
  }
  Q_EMIT changed();
}

std::optional<protocol::OnlineAccountView> ProfileAccountController::account() const {
  if (services_.client != nullptr) {
    if (auto current = services_.client->account()) return current;
  }
  return lastAccount_;
}

QString ProfileAccountController::accountName() const {
  const auto current = account();
  return current ? QString::fromStdString(current->publicName()) : QString();
}

QString ProfileAccountController::email() const {
  const auto current = account();
  return current ? QString::fromStdString(current->email) : QString();
}

bool ProfileAccountController::hasPassword() const {
  const auto current = account();
  return current && current->hasPassword;
}

QString ProfileAccountController::countryCode() const {
  const auto current = account();
  return current ? QString::fromStdString(current->countryCode) : QString();
}

QString ProfileAccountController::languageCode() const {
  const auto current = account();
  return current ? QString::fromStdString(current->languageCode) : QStringLiteral("en");
}

QString ProfileAccountController::languageName() const {
  return languageCode() == QLatin1String("fr") ? QStringLiteral("Français") : QStringLiteral("English");
}

QString ProfileAccountController::refusal() const { return shownRefusalText(refusal_); }

void ProfileAccountController::answerChoice(const std::exception_ptr& failure) {
  if (disposed_) return;
  auto refusal = failure ? std::optional(failureText(failure)) : std::nullopt;
  if (refusal == refusal_) return;
  refusal_ = std::move(refusal);
  Q_EMIT changed();
}

void ProfileAccountController::chooseLanguage(const QString& code) {
  if (disposed_ || services_.client == nullptr || code.isEmpty() || code == languageCode()) return;
  changeLanguage(code).then([self = QPointer(this)](const Future<void>& done) {
    if (self) self->answerChoice(done.hasError() ? done.error() : std::exception_ptr());
  });
}

Future<void> ProfileAccountController::changeLanguage(QString code) {
  QPointer self(this);
  const QString previous = languageCode();
  auto* languages = services_.languages;
  std::exception_ptr failure;
  try {
    co_await languages->setInterfaceLanguage(code);
    if (!self || disposed_) co_return;
    // The catalogue follows in its own time; only its failure is told.
    languages->setCatalogueLanguage(code).then([languages, self](const Future<void>& done) {
      if (self && done.hasError()) {
        languages->reportError(cardCatalogLanguageContext, account_panel_detail::panelErrorText(done.error()));
      }
    });
    if (services_.client == nullptr) co_return;
    co_await services_.client->setLanguage(code);
    co_return;
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) std::rethrow_exception(failure);
  std::function<void(const Future<void>&)> ignored = [](const Future<void>&) {};
  try {
    languages->setInterfaceLanguage(previous).then(ignored);
  } catch (...) {
  }
  try {
    languages->setCatalogueLanguage(previous).then(ignored);
  } catch (...) {
  }
  std::rethrow_exception(failure);
}

void ProfileAccountController::chooseCountry(const QString& code) {
  if (disposed_ || services_.client == nullptr) return;
  const QString chosen = code.trimmed().toLower();
  if (chosen.isEmpty() || chosen == countryCode().toLower()) return;
  try {
    services_.client->setCountry(chosen).then([self = QPointer(this)](const Future<protocol::OnlineAccountView>& done) {
      if (self) self->answerChoice(done.hasError() ? done.error() : std::exception_ptr());
    });
  } catch (...) {
    answerChoice(std::current_exception());
  }
}

void ProfileAccountController::logout() {
  if (disposed_ || services_.client == nullptr) return;
  try {
    services_.client->logout().then([self = QPointer(this)](const Future<void>& done) {
      if (self) self->answerChoice(done.hasError() ? done.error() : std::exception_ptr());
    });
  } catch (...) {
    answerChoice(std::current_exception());
  }
}

void ProfileAccountController::dispose() {
  disposed_ = true;
  disconnect(listener_);
}

}  // namespace zelk::online::profile
