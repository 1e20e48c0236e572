/*
 * Stands in for the account client, the session store and the browser, so that a test decides what
 * they answer and when. Many of the client's requests put a promise in a queue and return its
 * future, which stays open until the test fulfils the promise; the others finish at once. The
 * getters return public fields that a test sets directly, but writing a field notifies nobody:
 * sessionStateChanged comes from signIn(), change() and logout(). The store and the browser answer
 * at once and have a switch that makes them fail or refuse.
 */
#pragma once

#include "accounts/account_gate_client.h"

#include <QObject>

#include <deque>
#include <map>
#include <vector>

namespace zelk::test {

using online::Future;
using online::Promise;
using online::ZelkEnvironment;
using online::accounts::AccountConnectionPhase;
using online::accounts::AccountRecoveryState;
using online::accounts::AccountRoomKind;
using online::accounts::StoredSession;

// An online client whose every request waits until the test answers it.
class FakeAccountGateClient : public online::accounts::AccountGateClient {
 public:
  // The fields that the getters report are independent of each other, so a test can build mixed
  // states, such as a token without an account. Call change() after editing them if listeners
  // should notice.
  std::optional<protocol::OnlineAccountView> accountValue;
  std::optional<std::string> token;
  QString url;
  ZelkEnvironment environment = ZelkEnvironment::production;
  AccountConnectionPhase phase = AccountConnectionPhase::disconnected;
  AccountRecoveryState recovery = AccountRecoveryState::idle;
  bool superseded = false;
  bool googleConfigured = true;
  bool compatible = true;
  AccountRoomKind room = AccountRoomKind::none;
  int roomsGone = 0;
  // Empty until setDeckStoreAttached() is called, which keeps "never told" apart from "told
  // false".
  std::optional<bool> deckStoreAttached;
  int disconnects = 0;

  // Keeps the address and token of the attempt beside its promise, so a test can check what was
  // tried before answering it.
  struct Resume {
    QString url;
    std::string token;
    Promise<protocol::OnlineAuthResult> answer;
  };
  // Each kind of request has its own queue in order of call: the newest is at the back, and
  // nothing here takes an answered one out. Adding at the end of a deque leaves references to its
  // elements valid, so a test may hold on to one promise while further requests arrive.
  std::deque<Resume> resumes;
  std::deque<Promise<protocol::OnlineAuthResult>> logins;
  std::deque<Promise<protocol::OnlineEmailVerificationStart>> registrations;
  std::deque<Promise<std::optional<std::string>>> resets;
  std::deque<Promise<protocol::OnlineGoogleLoginStart>> googleStarts;
  std::deque<Promise<std::optional<protocol::OnlineAuthResult>>> googlePolls;
  std::deque<Promise<std::optional<protocol::OnlineAuthResult>>> verificationPolls;
  std::deque<Promise<protocol::OnlineEmailVerificationStart>> resends;
  std::deque<Promise<protocol::OnlineAccountView>> usernames;
  // Runs in step with recoveries: the pair at an index holds the probe and force flags of the
  // promise at the same index. A test that pops one queue has to pop the other.
  std::deque<std::pair<bool, bool>> recoveryFlags;
  std::deque<Promise<void>> recoveries;
  std::vector<ZelkEnvironment> selections;
  bool failSelection = false;
  int logouts = 0;
  QString lastLoginUrl;

  std::optional<protocol::OnlineAccountView> account() const override { return accountValue; }
  std::optional<std::string> sessionToken() const override { return token; }
  QString serverUrl() const override { return url; }
  ZelkEnvironment selectedEnvironment() const override { return environment; }
  AccountConnectionPhase connectionPhase() const override { return phase; }
  AccountRecoveryState recoveryState() const override { return recovery; }
  bool accountConnectionSuperseded() const override { return superseded; }
  bool googleSignInConfigured() const override { return googleConfigured; }
  bool serverIsCompatible() const override { return compatible; }
  AccountRoomKind roomKind() const override { return room; }
  int roomsGoneOnReconnect() const override { return roomsGone; }
  QObject* homeClient() override { return nullptr; }

  Future<void> selectEnvironment(ZelkEnvironment next) override {
    // Recorded before the failure check, so a refused switch counts as an attempt. From production
    // with failSelection set, asking for development leaves selections with development and
    // environment still at production.
    selections.push_back(next);
    if (failSelection) return Future<void>::failed(std::make_exception_ptr(std::runtime_error("No route to the server.")));
    environment = next;
    return Future<void>::ready();
  }
  Future<protocol::OnlineAuthResult> resumeSession(const QString& serverUrl, const std::string& sessionToken) override {
    resumes.push_back({serverUrl, sessionToken, {}});
    // The future comes from the promise already stored in the queue, so answering that entry is
    // what completes the caller's request.
    return resumes.back().answer.future();
  }
  Future<protocol::OnlineAuthResult> login(const QString&, const QString&, const QString& serverUrl) override {
    // Only the address is kept; the e-mail and password are dropped, so a test cannot check them
    // here.
    lastLoginUrl = serverUrl;
    return logins.emplace_back().future();
  }
  Future<protocol::OnlineEmailVerificationStart> registerAccount(const QString&, const QString&, const QString&,
                                                                 const QString&) override {
    return registrations.emplace_back().future();
  }
  Future<std::optional<std::string>> requestPasswordReset(const QString&, const QString&) override {
    return resets.emplace_back().future();
  }
  Future<protocol::OnlineGoogleLoginStart> beginGoogleLogin(const QString&) override {
    return googleStarts.emplace_back().future();
  }
  Future<std::optional<protocol::OnlineAuthResult>> completeGoogleLogin(const std::string&) override {
    return googlePolls.emplace_back().future();
  }
  Future<std::optional<protocol::OnlineAuthResult>> completeEmailVerification(const std::string&) override {
    return verificationPolls.emplace_back().future();
  }
  Future<protocol::OnlineEmailVerificationStart> resendEmailVerification(const std::string&) override {
    return resends.emplace_back().future();
  }
  Future<protocol::OnlineAccountView> setUsername(const QString&) override { return usernames.emplace_back().future(); }
  Future<protocol::OnlineAccountView> setPassword(const QString&, const QString&) override {
    // Finishes at once with the current account, or with a default one when nobody is signed in,
    // and changes no state.
    return Future<protocol::OnlineAccountView>::ready(accountValue.value_or(protocol::OnlineAccountView{}));
  }
  Future<void> recoverAuthenticatedConnection(bool probe, bool force) override {
    recoveryFlags.emplace_back(probe, force);
    return recoveries.emplace_back().future();
  }
  Future<void> logout() override {
    ++logouts;
    // Account and token are cleared before the signal, so a listener that asks during it finds
    // nobody signed in. phase is left alone: after signIn() it still reads connected.
    accountValue.reset();
    token.reset();
    Q_EMIT sessionStateChanged();
    return Future<void>::ready();
  }
  void disconnect() override { ++disconnects; }
  // Succeeds without touching phase or url; a test that needs the client connected sets phase
  // itself or uses signIn().
  Future<void> ensureConnected(const QString&) override { return Future<void>::ready(); }
  void setDeckStoreAttached(bool attached) override { deckStoreAttached = attached; }

  // The client now holds this account and a token.
  void signIn(const protocol::OnlineAccountView& view, std::string sessionToken = "tok") {
    accountValue = view;
    token = std::move(sessionToken);
    phase = AccountConnectionPhase::connected;
    // Comes last because directly connected slots run inside this call and must see account, token
    // and phase agree. url and environment keep their values.
    Q_EMIT sessionStateChanged();
  }
  void change() { Q_EMIT sessionStateChanged(); }
};

// Holds at most one session for each environment, token included, so saving again replaces the
// earlier one.
class FakeSessionStore : public online::accounts::AccountSessionStore {
 public:
  std::map<ZelkEnvironment, StoredSession> sessions;
  bool failLoad = false;

  Future<void> save(const protocol::OnlineAuthResult& result, ZelkEnvironment environment,
                    const QString& serverUrl) override {
    sessions[environment] = StoredSession{serverUrl, result.sessionToken, result.account};
    return Future<void>::ready();
  }
  Future<std::optional<StoredSession>> load(ZelkEnvironment environment) override {
    // A failed future is a different case from a ready one holding no session. The stored sessions
    // stay, so they can be loaded again once failLoad is false.
    if (failLoad) return Future<std::optional<StoredSession>>::failed(std::make_exception_ptr(std::runtime_error("Keychain locked.")));
    auto it = sessions.find(environment);
    return Future<std::optional<StoredSession>>::ready(it == sessions.end() ? std::nullopt : std::optional(it->second));
  }
  Future<void> clear(ZelkEnvironment environment) override {
    sessions.erase(environment);
    return Future<void>::ready();
  }
};

class FakeBrowser : public online::accounts::ExternalBrowser {
 public:
  std::vector<QUrl> opened;
  bool opens = true;
  Future<bool> open(const QUrl& url) override {
    // A refused address is not recorded, so opened lists only what reached the browser. The
    // refusal is a finished future holding false, not a failed one.
    if (opens) opened.push_back(url);
    return Future<bool>::ready(opens);
  }
};

}  // namespace zelk::test
