#pragma once

// Clients for tests that talk to a listener over loopback: a hand-written
// web-socket client that sets TCP_NODELAY and sees every byte, and raw TCP
// sockets that misbehave on purpose.

#include "standin_server.h"
#include "support/web_socket_frames.h"
#include "zelk_build_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>

#include <sys/socket.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace zelk::server::test {

inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5'000) {
  QElapsedTimer clock;
  clock.start();
  while (!condition()) {
    if (clock.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
  }
  return true;
}

inline QString fromBuild(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The build's local certificate for "localhost", as the stand-in serves it.
inline QSslConfiguration serverTls() {
  const QDir certificates(fromBuild(build::localCertificateDir));
  QSslConfiguration tls;
  QString error;
  if (!loadServerTls(certificates.filePath(QStringLiteral("localhost.pem")),
                     certificates.filePath(QStringLiteral("localhost.key")), &tls, &error)) {
    throw std::runtime_error(error.toStdString());
  }
  return tls;
}

// Trusts the build's local authority and nothing else.
inline QSslConfiguration trustedClientTls() {
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  tls.setCaCertificates(QSslCertificate::fromPath(fromBuild(build::trustedCaFile)));
  return tls;
}

// TLS with TCP_NODELAY, the upgrade written the moment the handshake ends, then
// the server's frames one by one.
class RawWebSocketClient {
 public:
  struct Frame {
    quint8 opcode = 0;
    QByteArray payload;
  };

  // `from` is the loopback address the client connects from; any when empty.
  explicit RawWebSocketClient(quint16 port, QString host = QStringLiteral("localhost"), const QString& from = {}) {
    socket_.setSslConfiguration(trustedClientTls());
    if (!from.isEmpty()) socket_.bind(QHostAddress(from));
    QObject::connect(&socket_, &QSslSocket::connected,
                     [this] { socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1); });
    QObject::connect(&socket_, &QSslSocket::encrypted, [this] {
      socket_.write(webSocketUpgradeRequest);
      upgradeSent_.start();
    });
    QObject::connect(&socket_, &QSslSocket::readyRead, [this] { read(); });
    socket_.connectToHostEncrypted(host, port);
  }

  // Milliseconds from the upgrade request to the first frame (the greeting); -1 before.
  [[nodiscard]] qint64 greetingDelayMs() const { return greetingDelayMs_; }
  [[nodiscard]] bool greeted() const { return greetingDelayMs_ >= 0; }
  [[nodiscard]] bool closed() const { return socket_.state() == QAbstractSocket::UnconnectedState; }
  [[nodiscard]] const QList<Frame>& frames() const { return frames_; }
  // The payload of the largest frame read, a message's continuation frames each apart.
  [[nodiscard]] qsizetype largestFrameBytes() const { return largestFrameBytes_; }
  // The messages that began while another's frames were still coming: none, where the
  // server keeps to the protocol.
  [[nodiscard]] int messagesBegunInsideAnother() const { return messagesBegunInsideAnother_; }
  void send(const QByteArray& frame) { socket_.write(frame); }
  QSslSocket& socket() { return socket_; }

 private:
  void read() {
    buffer_ += socket_.readAll();
    // A refused upgrade leaves the client without frames.
    if (refused_) return buffer_.clear();
    if (!upgraded_) {
      const auto answer = takeUpgradeAnswer(buffer_);
      if (!answer) return;
      upgraded_ = *answer;
      refused_ = !upgraded_;
      if (refused_) return buffer_.clear();
    }
    qsizetype at = 0;
    while (auto frame = takeServerFrame(buffer_, at)) {
      if (greetingDelayMs_ < 0) greetingDelayMs_ = upgradeSent_.elapsed();
      largestFrameBytes_ = std::max(largestFrameBytes_, frame->payload.size());
      // Control frames may come between a message's frames.
      if (frame->opcode < 0x8) {
        if (frame->opcode != 0x0 && inMessage_) ++messagesBegunInsideAnother_;
        inMessage_ = !frame->fin;
      }
      // A continuation frame carries on the message before it.
      if (frame->opcode == 0x0 && !frames_.isEmpty()) {
        frames_.last().payload += frame->payload;
      } else {
        frames_.append({static_cast<quint8>(frame->opcode), std::move(frame->payload)});
      }
    }
    buffer_.remove(0, at);
  }

  QSslSocket socket_;
  QByteArray buffer_;
  QElapsedTimer upgradeSent_;
  QList<Frame> frames_;
  qint64 greetingDelayMs_ = -1;
  qsizetype largestFrameBytes_ = 0;
  int messagesBegunInsideAnother_ = 0;
  bool inMessage_ = false;
  bool upgraded_ = false;
  bool refused_ = false;
};

// Ways of opening a TCP connection to a TLS port and never finishing the handshake.
enum class Abandon { close, reset, halfClientHello, plainHttp, idle };

inline const char* nameOf(Abandon way) {
  switch (way) {
    case Abandon::close: return "close";
    case Abandon::reset: return "reset";
    case Abandon::halfClientHello: return "half a ClientHello";
    case Abandon::plainHttp: return "plain HTTP";
    case Abandon::idle: return "idle";
  }
  return "";
}

// Connects and misbehaves; an idle socket stays open until the object goes.
class AbandonedConnection {
 public:
  AbandonedConnection(quint16 port, Abandon way, const QString& from = {}) : way_(way) {
    if (!from.isEmpty()) socket_.bind(QHostAddress(from));
    socket_.connectToHost(QStringLiteral("127.0.0.1"), port);
    // A refused connection may be closed before this ever sees it connected.
    waitUntil([this] { return socket_.state() != QAbstractSocket::HostLookupState && socket_.state() != QAbstractSocket::ConnectingState; }, 2'000);
    if (socket_.state() != QAbstractSocket::ConnectedState) return;
    switch (way) {
      case Abandon::close:
        socket_.disconnectFromHost();
        break;
      case Abandon::reset: {
        const linger hard{1, 0};
        ::setsockopt(static_cast<int>(socket_.socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        socket_.abort();
        break;
      }
      case Abandon::halfClientHello:
        // A record header promising 512 bytes and the first few of a ClientHello.
        socket_.write(QByteArray::fromHex("160301020001000200fe0303"));
        socket_.flush();
        socket_.disconnectFromHost();
        break;
      case Abandon::plainHttp:
        socket_.write("GET /health HTTP/1.1\r\nHost: localhost\r\n\r\n");
        socket_.flush();
        socket_.disconnectFromHost();
        break;
      case Abandon::idle:
        break;
    }
  }

  [[nodiscard]] bool closedByServer() const { return way_ == Abandon::idle && socket_.state() == QAbstractSocket::UnconnectedState; }

 private:
  Abandon way_;
  QTcpSocket socket_;
};

}  // namespace zelk::server::test
