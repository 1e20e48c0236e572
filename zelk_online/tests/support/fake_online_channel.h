#pragma once

#include <QPointer>

#include <boost/json.hpp>
#include <memory>
#include <vector>

#include "online/online_channel.h"
#include "online/online_frame_codec.h"

namespace zelk::test {

// A web socket that goes nowhere: it records what the client writes, and the
// test plays the server by opening it, handing it frames and ending it.
class FakeOnlineChannel : public online::OnlineChannel {
 public:
  explicit FakeOnlineChannel(QUrl uri) : uri(std::move(uri)) {}

  void sendFrame(const online::OnlineFrame& frame) override { sent.push_back(frame); }
  void close() override { closed = true; }

  void open() { Q_EMIT opened(); }
  void end() { Q_EMIT ended(QStringLiteral("closed")); }
  void receive(const online::OnlineFrame& frame) { Q_EMIT frameReceived(frame); }
  // A piece of a large message comes in, or the socket's answer to a ping.
  void receivePiece() { Q_EMIT receiving(); }
  void receive(const boost::json::object& envelope) {
    receive(online::OnlineFrame{.binary = false, .bytes = boost::json::serialize(envelope)});
  }

  [[nodiscard]] std::vector<protocol::OnlineEnvelope> sentEnvelopes() const {
    std::vector<protocol::OnlineEnvelope> envelopes;
    for (const auto& frame : sent) envelopes.push_back(online::decodeEnvelopeFrame(frame));
    return envelopes;
  }
  [[nodiscard]] protocol::OnlineEnvelope lastSent() const { return sentEnvelopes().back(); }

  QUrl uri;
  std::vector<online::OnlineFrame> sent;
  bool closed = false;
};

// Hands the client a new fake channel for every connection it opens.
class FakeChannelConnector {
 public:
  [[nodiscard]] online::OnlineChannelConnector connector() {
    return [this](const QUrl& uri) {
      auto channel = std::make_unique<FakeOnlineChannel>(uri);
      channels.emplace_back(channel.get());
      return channel;
    };
  }
  [[nodiscard]] FakeOnlineChannel& last() { return *channels.back(); }

  std::vector<QPointer<FakeOnlineChannel>> channels;
};

}  // namespace zelk::test
