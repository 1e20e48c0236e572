/*
 * Checks the wire format itself by placing a recorder between the client and the platform's
 * channel, then comparing what the client reports with the raw frames that passed. The test
 * follows one connection in order: negotiation, a large request with its large answer, then a
 * small ping. The fixture owns the log, which the recorder holds by reference, so it outlives the
 * client and its channel.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "online/online_game_client.h"
#include "support/standin_server_fixture.h"

namespace zelk::online {
namespace online_wire_v2_end_to_end_test {

using protocol::OnlineEnvelope;

// Frames are kept in the order they pass, so front() is the first of the connection and back() the
// latest. The test relies on both.
struct FrameLog {
  std::vector<OnlineFrame> sent;
  std::vector<OnlineFrame> received;
};

// The platform's channel, with every frame noted as it passes.
class RecordingChannel final : public OnlineChannel {
 public:
  RecordingChannel(std::unique_ptr<OnlineChannel> inner, FrameLog& log) : inner_(std::move(inner)), log_(log) {
    connect(inner_.get(), &OnlineChannel::opened, this, &OnlineChannel::opened);
    connect(inner_.get(), &OnlineChannel::ended, this, &OnlineChannel::ended);
    // Logged before it is passed on, so code that reacts to the signal already finds the frame in
    // the log. Opening and ending need no record and are relayed directly.
    connect(inner_.get(), &OnlineChannel::frameReceived, this, [this](const OnlineFrame& frame) {
      log_.received.push_back(frame);
      Q_EMIT frameReceived(frame);
    });
  }

  void sendFrame(const OnlineFrame& frame) override {
    // Noted before sending, so the log holds the frame even if sending it fails or brings an
    // immediate reaction.
    log_.sent.push_back(frame);
    inner_->sendFrame(frame);
  }
  void close() override { inner_->close(); }

 private:
  std::unique_ptr<OnlineChannel> inner_;
  FrameLog& log_;
};

// The real client, over the platform's web socket, against the real stand-in over TLS.
class OnlineWireV2EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { server.start(); }

  OnlineGameClient::Dependencies dependencies() {
    OnlineGameClient::Dependencies deps;
    deps.scheduler = &scheduler;
    deps.connectChannel = [this](const QUrl& uri) -> std::unique_ptr<OnlineChannel> {
      return std::make_unique<RecordingChannel>(connectOnlineChannel(uri), frames);
    };
    deps.synchronizeCatalog = [](const QString&) { return Future<void>::ready(); };
    deps.servers = server.onlineServerSettings();
    return deps;
  }

  test::StandinServer server;
  QtEventLoopScheduler scheduler;
  FrameLog frames;
};

TEST_F(OnlineWireV2EndToEnd, NegotiatesWireV2AndCarriesALargeEnvelopeCompressedBothWays) {
  OnlineGameClient client(dependencies());
  client.selectEnvironment(ZelkEnvironment::development);
  auto connecting = client.ensureConnected(server.developmentUrl().toString());
  // Waits for wire v2 to be enabled, not just for the connection, since the large request below
  // must go out after the negotiation has finished.
  ASSERT_TRUE(test::waitUntil([&] { return client.wireV2Enabled(); }))
      << (client.errorMessage() ? client.errorMessage()->toStdString() : std::string("no error"))
      << (connecting.hasError() ? errorText(connecting.error()) : std::string());
  EXPECT_TRUE(client.serverIsCompatible());
  EXPECT_TRUE(client.wireV2Offered());
  EXPECT_TRUE(client.compactReplayV3Offered());
  ASSERT_FALSE(frames.sent.empty());
  const auto negotiation = decodeEnvelopeFrame(frames.sent.front());
  EXPECT_EQ(negotiation.type, "negotiateWireV2");
  EXPECT_EQ(boost::json::serialize(negotiation.payload), R"({"features":["compactReplayV3"]})");

  // The stand-in names an unknown request type in its refusal, so a long
  // type makes both the request and its answer large.
  OnlineEnvelope request;
  // The type is 14 + 1,200 = 1,214 characters long, and the repeated letter compresses well.
  request.type = "unknownRequest" + std::string(1'200, 'x');
  request.requestId = client.nextRequestId();
  // Counted before sending, so the later check for exactly one more frame shows that the answer
  // came whole in a single frame.
  const auto before = frames.received.size();
  auto answer = client.sendRequest(request);
  ASSERT_TRUE(test::waitUntil([&] { return answer.isDone(); }));
  ASSERT_TRUE(answer.hasError());
  EXPECT_EQ(errorText(answer.error()), "Unknown request type: " + request.type + ".");

  ASSERT_TRUE(frames.sent.back().binary);
  // The type alone is longer than 1,024 bytes, so a frame below that size must really be
  // compressed and not just marked binary.
  EXPECT_LT(frames.sent.back().bytes.size(), 1'024u);
  EXPECT_EQ(decodeEnvelopeFrame(frames.sent.back()), request);
  ASSERT_EQ(frames.received.size(), before + 1);
  ASSERT_TRUE(frames.received.back().binary);
  EXPECT_EQ(frames.received.back().bytes.front(), compressedFrameMarker);
  EXPECT_EQ(decodeEnvelopeFrame(frames.received.back()).requestId, request.requestId);

  // Small envelopes stay text frames, and the connection carries on.
  OnlineEnvelope ping;
  ping.type = "ping";
  ping.requestId = client.nextRequestId();
  auto pong = client.sendRequest(ping);
  ASSERT_TRUE(test::waitUntil([&] { return pong.isDone(); }));
  EXPECT_EQ(pong.get().type, "pong");
  // Wire v2 is still enabled here, so the text frames show that the format is chosen per envelope
  // and not once for the connection.
  EXPECT_FALSE(frames.sent.back().binary);
  EXPECT_FALSE(frames.received.back().binary);
  EXPECT_EQ(client.connectionPhase(), OnlineConnectionPhase::connected);
}

}  // namespace online_wire_v2_end_to_end_test
}  // namespace zelk::online
