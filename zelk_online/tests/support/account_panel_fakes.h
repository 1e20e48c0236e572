/*
 * Lets a test play everything around the account panel: the server, the browser, the language
 * switches and the error output. A client request is written to one shared log and, except for
 * logout, leaves a promise in the list for its result type; the panel holds the matching future
 * until the test settles that promise. The browser and the language switches answer at once, so
 * they need no such lists. NotifierLines hooks into the application's single notifier instance and
 * must therefore live as long as the lines are of interest.
 */
#pragma once

// An account panel client and language switch that record each request and
// answer only when the test says so.

#include "accounts/account_gate_client.h"
#include "navigation/app_error_notifications.h"
#include "profile/account_panel.h"

#include <QStringList>

#include <stdexcept>
#include <string>
#include <vector>

namespace zelk::test {

// One logged request: the client method's name and its arguments in parameter order. Flow ids are
// converted to QString so that one list type fits all requests.
struct PanelCall {
  std::string name;
  QStringList arguments;
};

class FakeAccountPanelClient : public online::profile::AccountPanelClient {
 public:
  using Account = protocol::OnlineAccountView;
  using Start = protocol::OnlineEmailVerificationStart;

  // What account() reports. Settling a reply does not touch it, so a test that wants the panel to
  // read the changed account afterwards must assign it here as well.
  std::optional<Account> current;
  QString server = QStringLiteral("wss://localhost:9443/ws");
  bool linksAllowed = true;
  std::vector<PanelCall> calls;
  // Replies are kept in request order across all methods with the same result type: setUsername
  // followed by setCountry leaves their promises at 0 and 1 of this list. A further request can
  // reallocate the vector, so index it anew instead of keeping a reference.
  std::vector<online::Promise<Account>> accountReplies;
  std::vector<online::Promise<void>> passwordReplies;
  std::vector<online::Promise<Start>> startReplies;
  std::vector<online::Promise<std::optional<Account>>> completionReplies;

  std::optional<Account> account() const override { return current; }
  QString serverUrl() const override { return server; }
  bool mayOpenAccountLinks() const override { return linksAllowed; }
  online::Future<Account> setUsername(const QString& username) override { return account("setUsername", {username}); }
  online::Future<void> setPassword(const QString& password, const QString& confirmation) override {
    calls.push_back({"setPassword", {password, confirmation}});
    // The promise stays in the list after the return, which keeps the future pending until the
    // test settles it.
    return passwordReplies.emplace_back().future();
  }
  online::Future<Account> changePassword(const QString& currentPassword, const QString& password,
                                         const QString& confirmation) override {
    return account("changePassword", {currentPassword, password, confirmation});
  }
  online::Future<Account> setLanguage(const QString& code) override { return account("setLanguage", {code}); }
  online::Future<Account> setCountry(const QString& code) override { return account("setCountry", {code}); }
  online::Future<Start> beginEmailChange(const QString& email, const QString& currentPassword) override {
    calls.push_back({"beginEmailChange", {email, currentPassword}});
    return startReplies.emplace_back().future();
  }
  online::Future<std::optional<Account>> completeEmailChange(const std::string& flowId) override {
    calls.push_back({"completeEmailChange", {QString::fromStdString(flowId)}});
    return completionReplies.emplace_back().future();
  }
  online::Future<Start> resendEmailVerification(const std::string& flowId) override {
    calls.push_back({"resendEmailVerification", {QString::fromStdString(flowId)}});
    return startReplies.emplace_back().future();
  }
  // Completes at once and has no reply list; the log is the only trace of it.
  online::Future<void> logout() override {
    calls.push_back({"logout", {}});
    return online::Future<void>::ready();
  }

  [[nodiscard]] int count(const std::string& name) const {
    int n = 0;
    for (const auto& call : calls) n += call.name == name ? 1 : 0;
    return n;
  }

 private:
  // Shared by the requests that answer with an account. It differs from the public account() only
  // by its parameters, and it logs the call before handing out the future.
  online::Future<Account> account(std::string name, QStringList arguments) {
    calls.push_back({std::move(name), std::move(arguments)});
    return accountReplies.emplace_back().future();
  }
};

// A browser that only remembers what it was asked to open.
class RecordingBrowser : public online::accounts::ExternalBrowser {
 public:
  // Always reports success, so this browser can't be used to play a failed opening.
  online::Future<bool> open(const QUrl& url) override {
    opened.push_back(url);
    return online::Future<bool>::ready(true);
  }
  std::vector<QUrl> opened;
};

// Interface and catalogue switches that answer at once, failing where told.
class FakeAccountPanelLanguages : public online::profile::AccountPanelLanguages {
 public:
  QStringList steps;
  // Matched against the whole step, prefix included: "cards:fr" makes only the catalogue switch to
  // fr fail, while "ui:fr" still succeeds.
  QStringList failing;
  QStringList reported;

  online::Future<void> setInterfaceLanguage(const QString& code) override { return step(QStringLiteral("ui:") + code); }
  online::Future<void> setCatalogueLanguage(const QString& code) override {
    return step(QStringLiteral("cards:") + code);
  }
  void reportError(const QString& context, const QString& error) override { reported << context + ": " + error; }

 private:
  online::Future<void> step(const QString& name) {
    // Logged before the failure check, so a failed switch shows up among the steps too.
    steps << name;
    if (failing.contains(name)) {
      return online::Future<void>::failed(std::make_exception_ptr(std::runtime_error("switch failed")));
    }
    return online::Future<void>::ready();
  }
};

// Collects what reaches the error notifier while it lives.
class NotifierLines {
 public:
  NotifierLines() {
    online::AppErrorNotifications::instance().setSinkForTesting([this](const QString& line) { lines << line; });
  }
  // The sink captures this object, so it has to be replaced before the lines are gone. Copying is
  // deleted for the same reason: the copy's end would remove the sink of the original.
  ~NotifierLines() { online::AppErrorNotifications::instance().setSinkForTesting({}); }
  NotifierLines(const NotifierLines&) = delete;
  NotifierLines& operator=(const NotifierLines&) = delete;
  QStringList lines;
};

// Without a username the account still says that it doesn't require one; a test that needs the
// flag sets it on the returned value.
inline protocol::OnlineAccountView panelAccount(std::optional<std::string> username, std::string email,
                                                bool hasPassword = true) {
  protocol::OnlineAccountView account;
  account.accountId = "account-1";
  account.email = std::move(email);
  account.username = std::move(username);
  account.hasPassword = hasPassword;
  account.countryCode = "fr";
  account.languageCode = "en";
  account.requiresUsername = false;
  return account;
}

}  // namespace zelk::test
