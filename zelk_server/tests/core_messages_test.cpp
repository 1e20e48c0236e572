/*
 * Sends negotiateWireV2 envelopes through a MessageRegistry to a recording session and checks both
 * sides of the exchange: what the handler asked of the session, and the one reply it sent back.
 * The session decides whether compression is possible, and the reply's enabled value has to follow
 * that answer.
 */
#include "core_messages.h"

#include <gtest/gtest.h>

#include <vector>

namespace zelk::server {
namespace core_messages_test {

class WireSession : public Session {
 public:
  explicit WireSession(bool canCompress) : canCompress_(canCompress) {}
  void send(const protocol::OnlineEnvelope& envelope) override { sent.push_back(envelope); }
  [[nodiscard]] const std::string& environment() const override { return environment_; }
  bool enableWireV2(bool compactReplayV3) override {
    // Refusing leaves enabled and compact at false, as they were before the call.
    if (!canCompress_) return false;
    enabled = true;
    compact = compactReplayV3;
    return true;
  }
  std::vector<protocol::OnlineEnvelope> sent;
  bool enabled = false;
  bool compact = false;

 private:
  bool canCompress_;
  std::string environment_ = "production";
};

protocol::OnlineEnvelope negotiation(const char* payloadJson) {
  protocol::OnlineEnvelope envelope;
  envelope.type = "negotiateWireV2";
  envelope.payload = boost::json::parse(payloadJson).as_object();
  return envelope;
}

TEST(CoreMessages, NegotiatingWireV2EnablesItAndNotesWhetherCompactReplaysWereAskedFor) {
  struct Case {
    const char* payload;
    bool compact;
  };
  MessageRegistry messages;
  registerCoreMessages(messages);
  // Only a string entry inside an array counts: the 3 and null before compactReplayV3 are skipped,
  // and the bare string in place of the array asks for nothing. A missing or odd features value
  // still enables wire v2.
  for (const auto& [payload, compact] : {Case{R"({"features":[]})", false},
                                         Case{R"({"features":["compactReplayV3"]})", true},
                                         Case{R"({"features":[3,null,"compactReplayV3"]})", true},
                                         Case{R"({"features":["somethingElse"]})", false},
                                         Case{R"({"features":"compactReplayV3"})", false},
                                         Case{R"({})", false}}) {
    SCOPED_TRACE(payload);
    WireSession session(true);
    messages.dispatch(session, negotiation(payload));
    EXPECT_TRUE(session.enabled);
    EXPECT_EQ(session.compact, compact);
    // Fatal, since the lines below index sent[0].
    ASSERT_EQ(session.sent.size(), 1u);
    EXPECT_EQ(session.sent[0].type, "wireV2Ready");
    EXPECT_FALSE(session.sent[0].requestId);
    EXPECT_EQ(boost::json::serialize(session.sent[0].payload), R"({"enabled":true})");
  }
}

TEST(CoreMessages, AConnectionThatCannotCompressAnswersWireV2Disabled) {
  MessageRegistry messages;
  registerCoreMessages(messages);
  WireSession session(false);
  // The refusal still gets a wireV2Ready reply, even though compact replays were asked for.
  messages.dispatch(session, negotiation(R"({"features":["compactReplayV3"]})"));
  ASSERT_EQ(session.sent.size(), 1u);
  EXPECT_EQ(session.sent[0].type, "wireV2Ready");
  EXPECT_EQ(session.sent[0].payload.at("enabled"), false);
}

}  // namespace core_messages_test
}  // namespace zelk::server
