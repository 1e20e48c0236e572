#pragma once

#include <QObject>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

#include "online/online_frame_codec.h"

namespace zelk::online {

// One open web socket to the game server, as the client uses it. The real one
// is a QWebSocket; tests give the client a fake that records what was sent.
class OnlineChannel : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  virtual void sendFrame(const OnlineFrame& frame) = 0;
  // Closes without waiting; no signal follows.
  virtual void close() = 0;

 Q_SIGNALS:
  void opened();
  void frameReceived(const zelk::online::OnlineFrame& frame);
  // A piece of a message, or an answer to a ping, came in: the server is there, even
  // while a large message takes a long time to arrive whole.
  void receiving();
  // An error or the end of the stream; emitted once at most.
  void ended(const QString& reason);
};

using OnlineChannelConnector = std::function<std::unique_ptr<OnlineChannel>(const QUrl& uri)>;

// The platform's connector: a QWebSocket that trusts the system's authorities
// and the build's extra one.
[[nodiscard]] std::unique_ptr<OnlineChannel> connectOnlineChannel(const QUrl& uri);

// The TLS settings of every connection the client makes: the system's
// authorities, plus the build's trusted CA file when the build names one.
[[nodiscard]] QSslConfiguration onlineSslConfiguration();

}  // namespace zelk::online
