#pragma once

// The signed-in account's panel on the profile screen: what it shows of the
// account and the actions behind its buttons. The dialogs' own state is in
// account_dialogs.h and email_change.h; every request goes through one
// AccountPanelClient so that tests can answer them.

#include "account_records.h"
#include "localization/failure_texts.h"
#include "online/online_future.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace zelk::online {
class OnlineGameClient;
class Scheduler;
namespace accounts {
class AccountGateController;
class ExternalBrowser;
}  // namespace accounts
}  // namespace zelk::online

namespace zelk::online::profile {

inline constexpr int accountNameMaximumLength = 24;

// What the panel and its dialogs ask of the online client and the account gate.
class AccountPanelClient {
 public:
  virtual ~AccountPanelClient() = default;
  [[nodiscard]] virtual std::optional<protocol::OnlineAccountView> account() const = 0;
  // The game server's address; empty without one.
  [[nodiscard]] virtual QString serverUrl() const = 0;
  // A development or loopback server, the only ones whose verification links are followed.
  [[nodiscard]] virtual bool mayOpenAccountLinks() const = 0;
  virtual Future<protocol::OnlineAccountView> setUsername(const QString& username) = 0;
  // Sets a first password and keeps the session stored.
  virtual Future<void> setPassword(const QString& password, const QString& confirmation) = 0;
  virtual Future<protocol::OnlineAccountView> changePassword(const QString& currentPassword, const QString& password,
                                                             const QString& confirmation) = 0;
  virtual Future<protocol::OnlineAccountView> setLanguage(const QString& languageCode) = 0;
  virtual Future<protocol::OnlineAccountView> setCountry(const QString& countryCode) = 0;
  virtual Future<protocol::OnlineEmailVerificationStart> beginEmailChange(const QString& email,
                                                                         const QString& currentPassword) = 0;
  virtual Future<std::optional<protocol::OnlineAccountView>> completeEmailChange(const std::string& flowId) = 0;
  virtual Future<protocol::OnlineEmailVerificationStart> resendEmailVerification(const std::string& flowId) = 0;
  virtual Future<void> logout() = 0;
};

// The interface and card catalogue languages the language dialog switches.
class AccountPanelLanguages {
 public:
  virtual ~AccountPanelLanguages() = default;
  virtual Future<void> setInterfaceLanguage(const QString& languageCode) = 0;
  virtual Future<void> setCatalogueLanguage(const QString& languageCode) = 0;
  // The toolkit's error reporter.
  virtual void reportError(const QString& context, const QString& error) = 0;
};

struct AccountPanelServices {
  AccountPanelClient* client = nullptr;
  AccountPanelLanguages* languages = nullptr;
  Scheduler* scheduler = nullptr;
  accounts::ExternalBrowser* browser = nullptr;
};

// The panel's account: the client's, or the last one it showed while the
// client has none (during a reconnection the panel keeps its content).
class ProfileAccountController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* client READ clientObject WRITE setClientObject NOTIFY clientChanged)
  Q_PROPERTY(QObject* accountGate READ accountGateObject WRITE setAccountGateObject NOTIFY clientChanged)
  Q_PROPERTY(bool hasAccount READ hasAccount NOTIFY changed)
  Q_PROPERTY(QString accountName READ accountName NOTIFY changed)
  Q_PROPERTY(QString email READ email NOTIFY changed)
  Q_PROPERTY(bool hasPassword READ hasPassword NOTIFY changed)
  Q_PROPERTY(QString countryCode READ countryCode NOTIFY changed)
  Q_PROPERTY(QString languageCode READ languageCode NOTIFY changed)
  Q_PROPERTY(QString languageName READ languageName NOTIFY changed)
  Q_PROPERTY(int accountNameMaximumLength READ accountNameMaximumLength CONSTANT)
  // Why the last language, country or logout the player chose did not go through, in the
  // language shown; empty when it did.
  Q_PROPERTY(QString refusal READ refusal NOTIFY changed)

 public:
  explicit ProfileAccountController(QObject* parent = nullptr);
  ~ProfileAccountController() override;

  // Tests and the application give the services; QML gives the online client.
  void setServices(AccountPanelServices services);
  [[nodiscard]] const AccountPanelServices& services() const { return services_; }
  [[nodiscard]] Scheduler& scheduler() const;

  QObject* clientObject() const;
  void setClientObject(QObject* client);
  QObject* accountGateObject() const;
  void setAccountGateObject(QObject* gate);

  [[nodiscard]] std::optional<protocol::OnlineAccountView> account() const;
  bool hasAccount() const { return account().has_value(); }
  QString accountName() const;
  QString email() const;
  bool hasPassword() const;
  QString countryCode() const;
  QString languageCode() const;
  QString languageName() const;
  static int accountNameMaximumLength() { return profile::accountNameMaximumLength; }
  QString refusal() const;

  // The language dialog's answer: nothing for the current code, else the
  // interface, the catalogue and the account follow, or all go back.
  Q_INVOKABLE void chooseLanguage(const QString& code);
  Q_INVOKABLE void chooseCountry(const QString& code);
  Q_INVOKABLE void logout();
  // Called by the panel when it is no longer shown: later answers are dropped.
  Q_INVOKABLE void dispose();
  // Reads the account again and notifies.
  void refresh();
  [[nodiscard]] bool disposed() const { return disposed_; }

  Future<void> changeLanguage(QString code);

 Q_SIGNALS:
  void changed();
  void clientChanged();

 private:
  void rebuildAdapters();
  // The answer to the player's last choice: a failure is said on the panel, success clears it.
  void answerChoice(const std::exception_ptr& failure);

  AccountPanelServices services_;
  QPointer<OnlineGameClient> onlineClient_;
  QPointer<accounts::AccountGateController> gate_;
  std::unique_ptr<AccountPanelClient> ownClient_;
  std::unique_ptr<AccountPanelLanguages> ownLanguages_;
  std::unique_ptr<accounts::ExternalBrowser> ownBrowser_;
  QMetaObject::Connection listener_;
  std::optional<protocol::OnlineAccountView> lastAccount_;
  std::optional<FailureText> refusal_;
  bool disposed_ = false;
};

}  // namespace zelk::online::profile
