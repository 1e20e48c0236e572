#pragma once

// Players of the stand-in's accounts service, signed in on connections the test
// holds, for the services that build on accounts.

#include "accounts/account_service.h"
#include "outgoing_batch.h"
#include "shared_message.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QUrl>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zelk::server::test {

class FakeSession : public Session {
 public:
  explicit FakeSession(bool wireV2 = false) : wireV2_(wireV2) {}
  void send(const protocol::OnlineEnvelope& envelope) override {
    if (!later_.empty()) {
      later_.emplace_back([envelope] { return envelope; });
      return;
    }
    sent.push_back(envelope);
  }
  void sendBuilt(std::function<protocol::OnlineEnvelope()> build) override {
    if (!buildLater) return send(build());
    later_.push_back(std::move(build));
  }
  void sendShared(std::shared_ptr<const SharedMessage> message) override {
    shared.push_back(message);
    sendBuilt([message] { return message->envelope(); });
  }
  // Taken into the batch as a connection of the stand-in does, and kept as sendShared keeps it.
  void sendSharedInBatch(std::shared_ptr<const SharedMessage> message, OutgoingBatch& batch) override {
    batch.add([] {}, [] {});
    ++sharedInBatches;
    sendShared(std::move(message));
  }
  void sendBuiltInBatch(std::function<protocol::OnlineEnvelope()> build, OutgoingBatch& batch) override {
    batch.add([] {}, [] {});
    ++builtInBatches;
    sendBuilt(std::move(build));
  }
  int sharedInBatches = 0;
  int builtInBatches = 0;
  // Whether messages handed over to be built wait, in their place, until buildWaiting():
  // as the stand-in's connections build them off the event loop.
  bool buildLater = false;
  void buildWaiting() {
    for (auto& build : std::exchange(later_, {})) sent.push_back(build());
  }
  [[nodiscard]] bool waiting() const { return !later_.empty(); }
  // The messages this connection was sent alike with others.
  std::vector<std::shared_ptr<const SharedMessage>> shared;
  [[nodiscard]] const std::string& environment() const override { return environment_; }
  [[nodiscard]] bool peerIsLoopback() const override { return true; }
  [[nodiscard]] bool wireV2Enabled() const override { return wireV2_; }
  [[nodiscard]] std::optional<std::chrono::milliseconds> silentFor() const override { return silence; }
  [[nodiscard]] std::optional<std::chrono::milliseconds> answersWithin() const override { return answering; }
  // How long ago the client was last heard from, as the stand-in's connections tell it.
  std::optional<std::chrono::milliseconds> silence;
  // The longest a running program is silent, as the stand-in's connections tell it.
  std::optional<std::chrono::milliseconds> answering = std::chrono::seconds(30);

  // What arrived without being asked for.
  [[nodiscard]] std::vector<protocol::OnlineEnvelope> pushes() const {
    std::vector<protocol::OnlineEnvelope> found;
    for (const auto& envelope : sent) {
      if (!envelope.requestId) found.push_back(envelope);
    }
    return found;
  }

  std::vector<protocol::OnlineEnvelope> sent;
  std::string accountId;

 private:
  std::string environment_ = "production";
  bool wireV2_;
  std::vector<std::function<protocol::OnlineEnvelope()>> later_;
};

class SignedInPlayers : public ::testing::Test {
 protected:
  SignedInPlayers() {
    accounts.registerMessages(messages);
    accounts.registerRoutes(router);
  }

  protocol::OnlineEnvelope ask(FakeSession& session, std::string type, boost::json::object payload = {},
                               bool mutation = false) {
    protocol::OnlineEnvelope request;
    request.type = std::move(type);
    request.payload = std::move(payload);
    request.requestId = "r-" + std::to_string(++requests);
    if (mutation) request.mutationId = "m-" + std::to_string(requests);
    messages.dispatch(session, request);
    return session.sent.back();
  }
  protocol::OnlineEnvelope mutate(FakeSession& session, std::string type, boost::json::object payload = {}) {
    return ask(session, std::move(type), std::move(payload), true);
  }

  // A new account with that user name, signed in on a connection of its own.
  FakeSession& player(const std::string& username, bool wireV2 = false, const std::string& email = {}) {
    auto& session = *sessions.emplace_back(std::make_unique<FakeSession>(wireV2));
    const auto address = email.empty() ? username + "@example.test" : email;
    const auto start = ask(session, "register", {{"email", address}, {"password", password}, {"confirmPassword", password}});
    const QUrl link(QString::fromStdString(std::string(start.payload.at("developmentUrl").as_string())));
    HttpRequest get;
    get.method = "GET";
    get.path = link.path();
    get.query = QUrlQuery(link);
    EXPECT_EQ(router.handle(get).status, 200);
    EXPECT_EQ(ask(session, "login", {{"email", address}, {"password", password}}).type, "authSucceeded");
    EXPECT_EQ(ask(session, "setUsername", {{"username", username}}).type, "usernameSet");
    session.accountId = *session.signedInAccountId;
    session.sent.clear();
    return session;
  }

  // The answer to this request, wherever the pushes it set off put it among what the session was sent.
  protocol::OnlineEnvelope answerTo(FakeSession& session, std::string type, boost::json::object payload = {}) {
    protocol::OnlineEnvelope request;
    request.type = std::move(type);
    request.payload = std::move(payload);
    request.requestId = "r-" + std::to_string(++requests);
    messages.dispatch(session, request);
    for (const auto& sent : session.sent) {
      if (sent.requestId == request.requestId) return sent;
    }
    return {};
  }
  static std::vector<protocol::OnlineEnvelope> sentOfType(const FakeSession& session, const std::string& type) {
    std::vector<protocol::OnlineEnvelope> found;
    for (const auto& envelope : session.sent) {
      if (envelope.type == type) found.push_back(envelope);
    }
    return found;
  }

  static std::string refusal(const protocol::OnlineEnvelope& reply) {
    if (reply.type != "error" && reply.type != "mutationRejected") return "accepted as " + reply.type;
    const auto* message = reply.payload.if_contains("errorMessage");
    if (message == nullptr) message = reply.payload.if_contains("message");
    return std::string(message->as_string());
  }

  const std::string password = "correct horse battery";
  QTemporaryDir folder;
  AccountService accounts{folder.filePath("accounts.sqlite"), {.testerEmails = {}, .adminEmails = {"ada@example.test"}}};
  MessageRegistry messages;
  HttpRouter router;
  std::deque<std::unique_ptr<FakeSession>> sessions;
  int requests = 0;
};

}  // namespace zelk::server::test
