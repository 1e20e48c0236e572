#include "client_session.h"

#include "gzip_codec.h"
#include "wire_json.h"
#include "wire_frames.h"

#include <QDebug>
#include <QWebSocket>

namespace zelk::server {

ClientSession::ClientSession(QWebSocket* socket, std::string environment, const MessageRegistry& messages,
                             int idleTimeoutMs, QObject* parent)
    : QObject(parent), socket_(socket), environment_(std::move(environment)), messages_(messages) {
  socket_->setParent(this);
  closeGrace_.setSingleShot(true);
  connect(&closeGrace_, &QTimer::timeout, socket_, &QWebSocket::abort);
  if (idleTimeoutMs > 0) {
    idle_.setSingleShot(true);
    idle_.setInterval(idleTimeoutMs);
    connect(&idle_, &QTimer::timeout, this, [this] {
      drop(QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("The connection was silent for too long."));
    });
    connect(socket_, &QWebSocket::textFrameReceived, this, &ClientSession::stillAlive);
    connect(socket_, &QWebSocket::binaryFrameReceived, this, &ClientSession::stillAlive);
    connect(socket_, &QWebSocket::pong, this, &ClientSession::stillAlive);
    idle_.start();
  }
  connect(socket_, &QWebSocket::textMessageReceived, this, &ClientSession::handleText);
  connect(socket_, &QWebSocket::binaryMessageReceived, this, &ClientSession::handleBinary);
  connect(socket_, &QWebSocket::disconnected, this, [this] {
    closeGrace_.stop();
    idle_.stop();
    Q_EMIT ended();
  });
}

void ClientSession::watchTransport(QIODevice* transport) {
  if (transport != nullptr && idle_.interval() > 0) {
    connect(transport, &QIODevice::readyRead, this, &ClientSession::stillAlive);
  }
}

void ClientSession::stillAlive() {
  if (!closing_ && idle_.interval() > 0) idle_.start();
}

void ClientSession::send(const protocol::OnlineEnvelope& envelope) {
  if (closing_) return;
  const std::string json = boost::json::serialize(envelope.toJson());
  if (wireV2Enabled_ && json.size() >= compressedFrameThreshold) {
    const std::string frame = compressFrame(json);
    socket_->sendBinaryMessage(QByteArray(frame.data(), static_cast<qsizetype>(frame.size())));
    return;
  }
  socket_->sendTextMessage(QString::fromStdString(json));
}

bool ClientSession::enableWireV2(bool compactReplayV3) {
  wireV2Enabled_ = true;
  compactReplayV3Requested_ = compactReplayV3;
  return true;
}

void ClientSession::close(int closeCode, const QString& reason) {
  if (closing_) return;
  closing_ = true;
  idle_.stop();
  socket_->close(static_cast<QWebSocketProtocol::CloseCode>(closeCode), reason);
  closeGrace_.start(closeGraceMs);
}

void ClientSession::drop(int closeCode, const QString& reason) {
  qInfo().noquote() << "zelk_server: dropping a client:" << reason;
  close(closeCode, reason);
}

void ClientSession::handleText(const QString& text) {
  if (closing_) return;
  handleJson(text.toStdString());
}

void ClientSession::handleBinary(const QByteArray& frame) {
  if (closing_) return;
  if (!wireV2Enabled_) {
    drop(QWebSocketProtocol::CloseCodeDatatypeNotSupported, QStringLiteral("Binary frames are not enabled."));
    return;
  }
  std::string json;
  try {
    json = inflateFrame(std::string_view(frame.constData(), static_cast<std::size_t>(frame.size())));
  } catch (const protocol::GzipLimitError& failure) {
    drop(QWebSocketProtocol::CloseCodeTooMuchData, QString::fromUtf8(failure.what()));
    return;
  } catch (const protocol::FormatException& failure) {
    drop(QWebSocketProtocol::CloseCodeWrongDatatype, QString::fromUtf8(failure.what()));
    return;
  }
  handleJson(json);
}

void ClientSession::handleJson(std::string_view utf8) {
  boost::json::value json;
  try {
    json = protocol::parseWireJson(utf8);
  } catch (const protocol::WireJsonError&) {
    json = nullptr;  // a text the wire reader refuses goes the way of any non-object
  }
  if (!json.is_object()) {
    drop(QWebSocketProtocol::CloseCodeWrongDatatype, QStringLiteral("A message is not a JSON object."));
    return;
  }
  protocol::OnlineEnvelope envelope;
  try {
    envelope = protocol::OnlineEnvelope::fromJson(json.get_object());
  } catch (const std::exception& failure) {
    drop(QWebSocketProtocol::CloseCodeWrongDatatype, QString::fromUtf8(failure.what()));
    return;
  }
  messages_.dispatch(*this, envelope);
}

bool ClientSession::peerIsLoopback() const { return socket_->peerAddress().isLoopback(); }

int ClientSession::localPort() const { return socket_->localPort(); }

}  // namespace zelk::server
