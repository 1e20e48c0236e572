/*
 * Signs test connections in by running the account flow against the given AccountService:
 * registration, the e-mailed link through an in-process router, login and user name. Each request
 * goes through the shared message registry, and its answer is picked out of the session's recorded
 * messages by request id. The helper registers the service's messages and routes when constructed,
 * so construct it before asking anything. It keeps references to the service and the registry, and
 * both must outlive it.
 */
#pragma once

// Connections that sign in to a real AccountService in-process, for tests of the
// features that stand behind an account.

#include "accounts/account_service.h"
#include "http_routes.h"
#include "message_registry.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <string>
#include <vector>

namespace zelk::server::test {

class RecordingSession : public Session {
 public:
  explicit RecordingSession(bool compactReplays = false) : compactReplays_(compactReplays) {}
  void send(const protocol::OnlineEnvelope& envelope) override { sent.push_back(envelope); }
  [[nodiscard]] const std::string& environment() const override { return environment_; }
  [[nodiscard]] bool peerIsLoopback() const override { return true; }
  [[nodiscard]] bool compactReplayV3Requested() const override { return compactReplays_; }
  std::vector<protocol::OnlineEnvelope> sent;

 private:
  std::string environment_ = "production";
  bool compactReplays_;
};

class SignedInSessions {
 public:
  SignedInSessions(AccountService& accounts, MessageRegistry& messages) : accounts_(accounts), messages_(messages) {
    accounts_.registerMessages(messages_);
    accounts_.registerRoutes(router_);
  }

  protocol::OnlineEnvelope ask(RecordingSession& session, std::string type, boost::json::object payload,
                               std::optional<std::string> mutationId = std::nullopt) {
    protocol::OnlineEnvelope request;
    request.type = std::move(type);
    request.payload = std::move(payload);
    // The counter goes up before use and is shared by the sessions asked through this object: the
    // first request is "r-1", and after one signIn, which asks three times, the next is "r-4".
    request.requestId = "r-" + std::to_string(++requests_);
    request.mutationId = std::move(mutationId);
    messages_.dispatch(session, request);
    // An answer made off the event loop (a replay) comes once the loop runs again.
    const auto answered = [&] {
      return std::any_of(session.sent.begin(), session.sent.end(),
                         [&](const auto& sent) { return sent.requestId == request.requestId; });
    };
    QDeadlineTimer deadline(30'000);
    // The check comes first, so an answer recorded during dispatch returns without running the
    // event loop.
    while (!answered() && !deadline.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    // Matching by id skips pushes recorded around the answer; searching from the back takes the
    // newest match.
    for (auto sent = session.sent.rbegin(); sent != session.sent.rend(); ++sent) {
      if (sent->requestId == request.requestId) return *sent;
    }
    // Reached only when the deadline passes unanswered: the caller gets the latest message,
    // whatever its type, so check the type.
    return session.sent.back();
  }

  // Registers, follows the e-mail link, signs in and names the user; the account id.
  std::string signIn(RecordingSession& session, const std::string& email, const std::string& username) {
    const std::string password = "correct horse battery";
    const auto start = ask(session, "register", {{"email", email}, {"password", password}, {"confirmPassword", password}});
    const QUrl link(QString::fromStdString(std::string(start.payload.at("developmentUrl").as_string())));
    HttpRequest get;
    get.method = "GET";
    get.path = link.path();
    get.query = QUrlQuery(link);
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
    EXPECT_EQ(router_.handle(get).status, 200);
    const auto login = ask(session, "login", {{"email", email}, {"password", password}});
    EXPECT_EQ(login.type, "authSucceeded");
    (void)ask(session, "setUsername", {{"username", username}});
    return std::string(login.payload.at("account").at("accountId").as_string());
  }

  // Only type "error" yields a code; a "mutationRejected" reply gives "no error:
  // mutationRejected", so a failed comparison shows what came instead.
  static std::string errorCode(const protocol::OnlineEnvelope& reply) {
    if (reply.type != "error") return "no error: " + reply.type;
    return std::string(reply.payload.at("code").as_string());
  }

 private:
  AccountService& accounts_;
  MessageRegistry& messages_;
  HttpRouter router_;
  int requests_ = 0;
};

}  // namespace zelk::server::test
