#pragma once

// The stand-in as the targets over its requests and routes drive it: prepared in memory,
// without a port, with connections that record what they are sent. Password hashes take
// the least work here, so that a target may ask for thousands of them.

#include "accounts/account_passwords.h"
#include "fuzz_support.h"
#include "http_routes.h"
#include "message_registry.h"
#include "online_envelope.h"
#include "standin_server.h"
#include "wire_json.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QUrl>
#include <QUrlQuery>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zelk::fuzz {

// The five requests that hash a password: sign-up, sign-in, a password changed or set, and
// the start of an e-mail change. Their answers come once the hash is done, off the event loop.
inline constexpr std::array<const char*, 5> passwordHashingRequests{"register", "login", "changePassword",
                                                                    "setPassword", "beginEmailChange"};

class FuzzSession : public server::Session {
 public:
  void send(const protocol::OnlineEnvelope& envelope) override { sent.push_back(envelope); }
  [[nodiscard]] const std::string& environment() const override { return environment_; }
  [[nodiscard]] bool peerIsLoopback() const override { return true; }

  // The answer to the request of that id, if one came.
  [[nodiscard]] const protocol::OnlineEnvelope* answerTo(const std::string& requestId) const {
    for (const auto& envelope : sent) {
      if (envelope.requestId == requestId) return &envelope;
    }
    return nullptr;
  }
  [[nodiscard]] int answersTo(const std::string& requestId) const {
    int answers = 0;
    for (const auto& envelope : sent) answers += envelope.requestId == requestId ? 1 : 0;
    return answers;
  }

  std::vector<protocol::OnlineEnvelope> sent;

 private:
  std::string environment_ = "production";
};

// The envelope writes as JSON that the wire reader reads back.
inline void checkWireJson(const protocol::OnlineEnvelope& sent) {
  const std::string text = boost::json::serialize(sent.toJson());
  try {
    (void)protocol::parseWireJson(text);
  } catch (const std::exception& error) {
    fail(sent.type + " is not wire JSON: " + error.what());
  }
}

// Every envelope a connection was sent does.
inline void checkWireJson(const FuzzSession& session) {
  for (const auto& sent : session.sent) checkWireJson(sent);
}

class StandinWorld {
 public:
  explicit StandinWorld(const std::function<void(server::StandinOptions&)>& adjust = {}) {
    static int argc = 1;
    static char name[] = "zelk_fuzzer";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    server::detail::useCheapestPasswordHashing();
    application_ = std::make_unique<QGuiApplication>(argc, argv);
    server::StandinOptions options;
    options.dataDir = QStringLiteral(":memory:");
    options.sampleCardCatalog = true;
    if (adjust) adjust(options);
    standin_ = std::make_unique<server::StandinServer>(options);
    QString error;
    if (!standin_->prepare(&error)) fail("the stand-in cannot prepare: " + error.toStdString());
    standin_->buildGameRoutes(gameRoutes_);
  }

  [[nodiscard]] server::StandinServer& standin() { return *standin_; }
  [[nodiscard]] const server::HttpRouter& gameRoutes() const { return gameRoutes_; }

  void dispatch(FuzzSession& session, const protocol::OnlineEnvelope& request) {
    standin_->messages().dispatch(session, request);
  }

  // Runs the event loop until `done` holds; false after `waitMs`.
  bool awaitUntil(const std::function<bool()>& done, qint64 waitMs = 10'000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
      if (clock.elapsed() >= waitMs) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
  }

  // Runs the event loop until the request of that id is answered; none after `waitMs`.
  const protocol::OnlineEnvelope* awaitAnswer(FuzzSession& session, const std::string& requestId,
                                              qint64 waitMs = 10'000) {
    (void)awaitUntil([&] { return session.answerTo(requestId) != nullptr; }, waitMs);
    return session.answerTo(requestId);
  }

  // A request of the set-up, which must be answered.
  protocol::OnlineEnvelope ask(FuzzSession& session, std::string type, boost::json::object payload) {
    protocol::OnlineEnvelope request;
    request.type = std::move(type);
    request.payload = std::move(payload);
    request.requestId = "setup-" + std::to_string(++setupRequests_);
    dispatch(session, request);
    const auto* reply = awaitAnswer(session, *request.requestId);
    if (reply == nullptr) fail("no answer to " + request.type + " in the set-up");
    return *reply;
  }

  // GET of a link the stand-in handed out.
  server::HttpResponse follow(const std::string& link) {
    const QUrl url(QString::fromStdString(link));
    server::HttpRequest request;
    request.method = "GET";
    request.path = url.path();
    request.query = QUrlQuery(url);
    return gameRoutes_.handle(request);
  }

  // Registers the address and follows the verification link the stand-in hands a
  // client on this computer.
  void signUp(FuzzSession& session, const std::string& email, const std::string& password) {
    const auto start = ask(session, "register", {{"email", email}, {"password", password}, {"confirmPassword", password}});
    if (start.type != "emailVerificationStarted") fail("register answered " + start.type);
    if (follow(std::string(start.payload.at("developmentUrl").as_string())).status != 200) {
      fail("the verification link does not work");
    }
  }

  // Signs the connection in; the account's id.
  std::string signIn(FuzzSession& session, const std::string& email, const std::string& password) {
    const auto login = ask(session, "login", {{"email", email}, {"password", password}});
    if (login.type != "authSucceeded") fail("login answered " + login.type);
    return std::string(login.payload.at("account").at("accountId").as_string());
  }

  // A new account, verified and signed in on the connection under that username; its id.
  std::string signUpAs(FuzzSession& session, const std::string& email, const std::string& password,
                       const std::string& username) {
    signUp(session, email, password);
    auto accountId = signIn(session, email, password);
    (void)ask(session, "setUsername", {{"username", username}});
    return accountId;
  }

 private:
  std::unique_ptr<QGuiApplication> application_;
  std::unique_ptr<server::StandinServer> standin_;
  server::HttpRouter gameRoutes_;
  int setupRequests_ = 0;
};

}  // namespace zelk::fuzz
