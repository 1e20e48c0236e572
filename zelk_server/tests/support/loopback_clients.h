#pragma once

// Clients for tests that talk to a listener over loopback: a hand-written
// web-socket client that sets TCP_NODELAY and sees every byte, and raw TCP
// sockets that misbehave on purpose.

#include "standin_server.h"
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

inline QByteArray maskedFrame(quint8 opcode, const QByteArray& payload, bool masked = true) {
  QByteArray frame;
  frame += char(0x80 | opcode);
  const char maskBit = masked ? char(0x80) : char(0);
  if (payload.size() < 126) {
    frame += char(maskBit | payload.size());
  } else if (payload.size() < 65'536) {
    frame += char(maskBit | 126);
    frame += char((payload.size() >> 8) & 0xff);
    frame += char(payload.size() & 0xff);
  } else {
    frame += char(maskBit | 127);
    for (int shift = 56; shift >= 0; shift -= 8) frame += char((quint64(payload.size()) >> shift) & 0xff);
  }
  const char mask[4] = {0x37, 0x5a, 0x11, 0x6c};
  if (!masked) return frame + payload;
  frame.append(mask, 4);
  const qsizetype head = frame.size();
  frame.resize(head + payload.size());
  for (qsizetype index = 0; index < payload.size(); ++index) frame[head + index] = char(payload[index] ^ mask[index % 4]);
  return frame;
}

// A text message in frames of at most `frameBytes` (the client sends large ones in 512 KiB frames).
inline QByteArray maskedTextFrames(const QByteArray& payload, qsizetype frameBytes) {
  QByteArray frames;
  for (qsizetype at = 0; at < payload.size(); at += frameBytes) {
    QByteArray frame = maskedFrame(at == 0 ? 0x1 : 0x0, payload.mid(at, frameBytes));
    if (at + frameBytes < payload.size()) frame[0] = char(frame[0] & 0x7f);
    frames += frame;
  }
  return frames;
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
      socket_.write("GET /ws?clientVersion=0.14.0&clientPlatform=windows&protocolVersion=176 HTTP/1.1\r\n"
                    "Host: localhost\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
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
  void send(const QByteArray& frame) { socket_.write(frame); }
  QSslSocket& socket() { return socket_; }

 private:
  void read() {
    buffer_ += socket_.readAll();
    if (!upgraded_) {
      const qsizetype end = buffer_.indexOf("\r\n\r\n");
      if (end < 0) return;
      if (!buffer_.startsWith("HTTP/1.1 101")) return;
      buffer_.remove(0, end + 4);
      upgraded_ = true;
    }
    while (buffer_.size() >= 2) {
      qsizetype length = static_cast<unsigned char>(buffer_[1]) & 0x7f;
      qsizetype head = 2;
      if (length == 126) {
        if (buffer_.size() < 4) return;
        length = (static_cast<unsigned char>(buffer_[2]) << 8) | static_cast<unsigned char>(buffer_[3]);
        head = 4;
      } else if (length == 127) {
        if (buffer_.size() < 10) return;
        length = 0;
        for (int index = 0; index < 8; ++index) length = (length << 8) | static_cast<unsigned char>(buffer_[2 + index]);
        head = 10;
      }
      if (buffer_.size() < head + length) return;
      if (greetingDelayMs_ < 0) greetingDelayMs_ = upgradeSent_.elapsed();
      const auto opcode = static_cast<quint8>(buffer_[0] & 0x0f);
      largestFrameBytes_ = std::max(largestFrameBytes_, length);
      // A continuation frame carries on the message before it.
      if (opcode == 0x0 && !frames_.isEmpty()) {
        frames_.last().payload += buffer_.mid(head, length);
      } else {
        frames_.append({opcode, buffer_.mid(head, length)});
      }
      buffer_.remove(0, head + length);
    }
  }

  QSslSocket socket_;
  QByteArray buffer_;
  QElapsedTimer upgradeSent_;
  QList<Frame> frames_;
  qint64 greetingDelayMs_ = -1;
  qsizetype largestFrameBytes_ = 0;
  bool upgraded_ = false;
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
