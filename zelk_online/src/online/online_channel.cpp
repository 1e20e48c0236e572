/*
 * Carries frames over a QWebSocket and builds the TLS settings it connects with. The constructor
 * sets TLS and wires the signals before opening, so no event is missed. Errors and disconnects
 * both pass through end(), where ended_ lets only the first one out.
 */
#include "online/online_channel.h"

#include <QSslCertificate>
#include <QWebSocket>

#include "zelk_build_settings.h"

namespace zelk::online {
namespace {

class WebSocketChannel final : public OnlineChannel {
 public:
  explicit WebSocketChannel(const QUrl& uri) {
    socket_.setSslConfiguration(onlineSslConfiguration());
    connect(&socket_, &QWebSocket::connected, this, &OnlineChannel::opened);
    connect(&socket_, &QWebSocket::textMessageReceived, this, [this](const QString& text) {
      Q_EMIT frameReceived({.binary = false, .bytes = text.toStdString()});
    });
    connect(&socket_, &QWebSocket::binaryMessageReceived, this, [this](const QByteArray& data) {
      Q_EMIT frameReceived({.binary = true, .bytes = data.toStdString()});
    });
    // These fire per frame, not per message: a message in three frames gives three receiving
    // signals but one frameReceived.
    connect(&socket_, &QWebSocket::textFrameReceived, this, &OnlineChannel::receiving);
    connect(&socket_, &QWebSocket::binaryFrameReceived, this, &OnlineChannel::receiving);
    connect(&socket_, &QWebSocket::pong, this, &OnlineChannel::receiving);
    // In QWebSocket, error names both a getter and a signal, so the overload must be picked.
    connect(&socket_, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this](QAbstractSocket::SocketError) {
      end(socket_.errorString());
    });
    // Often follows an error; ended_ then keeps the error's text as the reason.
    connect(&socket_, &QWebSocket::disconnected, this, [this] { end(QStringLiteral("closed")); });
    socket_.open(uri);
  }

  ~WebSocketChannel() override { close(); }

  void sendFrame(const OnlineFrame& frame) override {
    const auto bytes = QByteArray::fromStdString(frame.bytes);
    if (frame.binary) {
      socket_.sendBinaryMessage(bytes);
    } else {
      socket_.sendTextMessage(QString::fromUtf8(bytes));
    }
  }

  void close() override {
    ended_ = true;
    // Must come before abort(), which can emit disconnected during the call.
    QObject::disconnect(&socket_, nullptr, this, nullptr);
    socket_.abort();
  }

 private:
  void end(const QString& reason) {
    if (ended_) return;
    ended_ = true;
    Q_EMIT ended(reason);
  }

  QWebSocket socket_;
  bool ended_ = false;
};

}  // namespace

QSslConfiguration onlineSslConfiguration() {
  // A copy, so the added authority does not change Qt's default for other connections.
  auto configuration = QSslConfiguration::defaultConfiguration();
  if (!build::trustedCaFile.empty()) {
    configuration.addCaCertificates(QString::fromUtf8(build::trustedCaFile.data(),
                                                      static_cast<qsizetype>(build::trustedCaFile.size())));
  }
  return configuration;
}

std::unique_ptr<OnlineChannel> connectOnlineChannel(const QUrl& uri) { return std::make_unique<WebSocketChannel>(uri); }

}  // namespace zelk::online
