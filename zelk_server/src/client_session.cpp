#include "client_session.h"

#include <QDebug>
#include <QWebSocket>

namespace zelk::server {

ClientSession::ClientSession(QWebSocket* socket, std::string environment, const MessageRegistry& messages,
                             QObject* parent)
    : QObject(parent), socket_(socket), environment_(std::move(environment)), messages_(messages) {
  socket_->setParent(this);
  closeGrace_.setSingleShot(true);
  connect(&closeGrace_, &QTimer::timeout, socket_, &QWebSocket::abort);
  connect(socket_, &QWebSocket::textMessageReceived, this, &ClientSession::handleText);
  connect(socket_, &QWebSocket::binaryMessageReceived, this, [this] {
    // Compressed frames are for connections that negotiated them, and none has yet.
    drop(QWebSocketProtocol::CloseCodeDatatypeNotSupported, QStringLiteral("Binary frames are not enabled."));
  });
  connect(socket_, &QWebSocket::disconnected, this, [this] {
    closeGrace_.stop();
    emit ended();
  });
}

void ClientSession::send(const protocol::OnlineEnvelope& envelope) {
  if (closing_) return;
  socket_->sendTextMessage(QString::fromStdString(boost::json::serialize(envelope.toJson())));
}

void ClientSession::close(int closeCode, const QString& reason) {
  if (closing_) return;
  closing_ = true;
  socket_->close(static_cast<QWebSocketProtocol::CloseCode>(closeCode), reason);
  closeGrace_.start(closeGraceMs);
}

void ClientSession::drop(int closeCode, const QString& reason) {
  qInfo().noquote() << "zelk_server: dropping a client:" << reason;
  close(closeCode, reason);
}

void ClientSession::handleText(const QString& text) {
  if (closing_) return;
  const std::string utf8 = text.toStdString();
  boost::system::error_code error;
  const boost::json::value json = boost::json::parse(utf8, error);
  if (error || !json.is_object()) {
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

}  // namespace zelk::server
