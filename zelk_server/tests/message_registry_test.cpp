/*
 * Checks how the message registry routes an envelope to its handler and turns failures into
 * answers. Each test fills its own registry, dispatches an envelope built by request() and
 * inspects what a recording session collected. Whether the envelope has a requestId decides if a
 * failure is answered at all. Registration mistakes, by contrast, surface as std::logic_error
 * thrown to the caller.
 */
#include "core_messages.h"
#include "message_registry.h"

#include <gtest/gtest.h>

#include <vector>

namespace zelk::server {
namespace message_registry_test {

// Stands in for a connection by keeping a copy of every envelope in the order sent, so a test can
// count answers as well as read them.
class RecordingSession : public Session {
 public:
  void send(const protocol::OnlineEnvelope& envelope) override { sent.push_back(envelope); }
  [[nodiscard]] const std::string& environment() const override { return environment_; }
  std::vector<protocol::OnlineEnvelope> sent;

 private:
  // A member rather than a literal in the getter, because environment() returns a reference that
  // must outlive the call.
  std::string environment_ = "production";
};

// Passing std::nullopt makes the envelope a notice, to which a failure sends no reply.
protocol::OnlineEnvelope request(std::string type, std::optional<std::string> requestId) {
  protocol::OnlineEnvelope envelope;
  envelope.type = std::move(type);
  envelope.requestId = std::move(requestId);
  return envelope;
}

TEST(MessageRegistry, AnswersPingWithPongCarryingTheSameRequestId) {
  MessageRegistry messages;
  registerCoreMessages(messages);
  RecordingSession session;
  messages.dispatch(session, request("ping", "client-request-7"));
  // Stops the test before sent[0] is read from an empty vector.
  ASSERT_EQ(session.sent.size(), 1u);
  EXPECT_EQ(session.sent[0].type, "pong");
  EXPECT_EQ(session.sent[0].requestId, "client-request-7");
  EXPECT_TRUE(session.sent[0].payload.empty());
}

TEST(MessageRegistry, AnswersEveryFailedRequestWithOneErrorAndIgnoresFailedNotices) {
  MessageRegistry messages;
  messages.add("refused", [](Session&, const protocol::OnlineEnvelope&) {
    throw RequestRefused("room_full", "The room is full.", true);
  });
  messages.add("broken", [](Session&, const protocol::OnlineEnvelope&) { throw std::runtime_error("Expected a JSON object."); });
  struct Case {
    std::string type;
    std::string code;
    std::string message;
    bool retryable;
  };
  // Three ways to fail: a RequestRefused passes on its own code, message and retryable flag;
  // another exception becomes invalid_request with its what() text; a type without a handler
  // becomes unsupported_request. The last two are not retryable.
  for (const auto& [type, code, message, retryable] :
       {Case{"refused", "room_full", "The room is full.", true},
        Case{"broken", "invalid_request", "Expected a JSON object.", false},
        Case{"noSuchThing", "unsupported_request", "Unknown request type: noSuchThing.", false}}) {
    RecordingSession session;
    messages.dispatch(session, request(type, "r-1"));
    ASSERT_EQ(session.sent.size(), 1u) << type;
    const auto& answer = session.sent[0];
    EXPECT_EQ(answer.type, "error");
    EXPECT_EQ(answer.requestId, "r-1");
    EXPECT_EQ(answer.payload.at("code"), code.c_str());
    EXPECT_EQ(answer.payload.at("message"), message.c_str());
    EXPECT_EQ(answer.payload.at("retryable"), retryable);

    // A fresh session, so the error already recorded above cannot be mistaken for an answer to the
    // notice.
    RecordingSession notice;
    messages.dispatch(notice, request(type, std::nullopt));
    EXPECT_TRUE(notice.sent.empty()) << type;
  }
}

TEST(MessageRegistry, AGuardRefusesBeforeTheHandlerRuns) {
  MessageRegistry messages;
  int handled = 0;
  bool blocked = true;
  // The handler has to be added before the guard, since guarding a type without a handler throws,
  // as the last line of this test shows.
  messages.add("joinRankedQueue", [&](Session&, const protocol::OnlineEnvelope&) { ++handled; });
  messages.guard("joinRankedQueue", [&](Session&, const protocol::OnlineEnvelope&) {
    if (blocked) throw RequestRefused("maintenance_battle_lock", "Back soon.");
  });
  RecordingSession session;
  messages.dispatch(session, request("joinRankedQueue", "r1"));
  ASSERT_EQ(session.sent.size(), 1u);
  EXPECT_EQ(session.sent[0].payload.at("code"), "maintenance_battle_lock");
  EXPECT_EQ(handled, 0);
  // The guard captured this flag by reference and runs on each dispatch, so the same registry lets
  // the second request through and handled becomes 1.
  blocked = false;
  messages.dispatch(session, request("joinRankedQueue", "r2"));
  EXPECT_EQ(handled, 1);
  EXPECT_THROW(messages.guard("unknown", [](Session&, const protocol::OnlineEnvelope&) {}), std::logic_error);
}

TEST(MessageRegistry, RefusesASecondHandlerForOneType) {
  MessageRegistry messages;
  registerCoreMessages(messages);
  // The core messages already include ping, so this add is the second one; it throws instead of
  // replacing the first handler.
  EXPECT_THROW(messages.add("ping", [](Session&, const protocol::OnlineEnvelope&) {}), std::logic_error);
}

}  // namespace message_registry_test
}  // namespace zelk::server
