#pragma once

#include "message_registry.h"

#include <QObject>
#include <QTimer>

#include <string>

class QWebSocket;

namespace zelk::server {

// One client's web socket: reads each frame as an envelope and hands it to the
// registry. A frame that is not an envelope ends this connection and no other.
class ClientSession : public QObject, public Session {
  Q_OBJECT

 public:
  ClientSession(QWebSocket* socket, std::string environment, const MessageRegistry& messages, QObject* parent = nullptr);

  void send(const protocol::OnlineEnvelope& envelope) override;
  [[nodiscard]] const std::string& environment() const override { return environment_; }

  // Sends the close frame and gives the client a moment to answer it.
  void close(int closeCode, const QString& reason);

  static constexpr int closeGraceMs = 2'000;

 signals:
  void ended();

 private:
  void handleText(const QString& text);
  void drop(int closeCode, const QString& reason);

  QWebSocket* socket_;
  std::string environment_;
  const MessageRegistry& messages_;
  QTimer closeGrace_;
  bool closing_ = false;
};

}  // namespace zelk::server
