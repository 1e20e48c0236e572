#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace zelk::test {

// A plain HTTP/1.1 server on 127.0.0.1 for client tests: one request per
// connection, answered by the test's handler. A handler may hold an answer back
// (return none; the test releases held requests later) or script a misbehaving
// answer (a false length, a body cut short, a stall, a delay).
class LoopbackHttpServer {
 public:
  struct Request {
    QByteArray method;
    QString target;                        // path and query as sent
    QMap<QByteArray, QByteArray> headers;  // names in lower case
    [[nodiscard]] QByteArray header(const QByteArray& name) const { return headers.value(name); }
    [[nodiscard]] bool hasHeader(const QByteArray& name) const { return headers.contains(name); }
  };

  struct Response {
    int status = 200;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers{};
    std::optional<qint64> contentLength{};  // default: the body's size
    qint64 sendBytes = -1;                // send only this much of the body
    bool stallAfterSend = false;          // keep the connection open after sendBytes instead of closing it
    int delayMs = 0;                      // wait before answering at all

    Response&& withHeader(QByteArray name, QByteArray value) && {
      headers.append({std::move(name), std::move(value)});
      return std::move(*this);
    }
    Response&& claimingLength(qint64 length) && {
      contentLength = length;
      return std::move(*this);
    }
    Response&& sendingOnly(qint64 count, bool thenStall = false) && {
      sendBytes = count;
      stallAfterSend = thenStall;
      return std::move(*this);
    }
    Response&& delayedBy(int milliseconds) && {
      delayMs = milliseconds;
      return std::move(*this);
    }
  };

  using Handler = std::function<std::optional<Response>(const Request&)>;

  explicit LoopbackHttpServer(Handler handler) : handler_(std::move(handler)) {
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) accept(socket);
    });
    if (!server_.listen(QHostAddress::LocalHost, 0)) throw std::runtime_error("cannot listen on loopback");
  }

  [[nodiscard]] quint16 port() const { return server_.serverPort(); }
  // A game-server address on this server's port, as the client is given it.
  [[nodiscard]] QString webSocketUrl() const { return url(QStringLiteral("ws"), QStringLiteral("/ws")); }
  [[nodiscard]] QString url() const { return webSocketUrl(); }
  [[nodiscard]] QString url(const QString& scheme, const QString& path) const {
    return QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(port()).arg(path);
  }
  // An http address of a resource on this server.
  [[nodiscard]] QUrl url(const QString& pathAndQuery) const { return QUrl(url(QStringLiteral("http"), pathAndQuery)); }

  [[nodiscard]] const QList<Request>& requests() const { return requests_; }
  [[nodiscard]] qsizetype heldCount() const { return held_.size(); }
  void setHandler(Handler handler) { handler_ = std::move(handler); }

  // Answers every held request with the response.
  void releaseHeld(const Response& response) {
    releaseHeld([&response](const Request&) { return response; });
  }
  // Answers every held request, in arrival order, with what the function gives for it.
  void releaseHeld(const std::function<Response(const Request&)>& respond) {
    const auto held = std::exchange(held_, {});
    for (const auto& [socket, request] : held) {
      if (socket) answer(*socket, respond(request));
    }
  }

 private:
  void accept(QTcpSocket* socket) {
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
      buffer->append(socket->readAll());
      const qsizetype headEnd = buffer->indexOf("\r\n\r\n");
      if (headEnd < 0) return;
      const QList<QByteArray> lines = buffer->left(headEnd).split('\n');
      buffer->clear();
      Request request;
      const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
      request.method = requestLine.value(0);
      request.target = QString::fromUtf8(requestLine.value(1));
      for (qsizetype index = 1; index < lines.size(); ++index) {
        const qsizetype colon = lines[index].indexOf(':');
        if (colon > 0) {
          request.headers.insert(lines[index].left(colon).trimmed().toLower(), lines[index].mid(colon + 1).trimmed());
        }
      }
      requests_.append(request);
      const std::optional<Response> response = handler_(request);
      if (!response) {
        held_.append({QPointer<QTcpSocket>(socket), request});
        return;
      }
      QPointer<QTcpSocket> guarded(socket);
      QTimer::singleShot(response->delayMs, socket, [guarded, response = *response] {
        if (guarded) answer(*guarded, response);
      });
    });
  }

  static void answer(QTcpSocket& socket, const Response& response) {
    const bool hasBody = response.status != 304;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " Scripted\r\n";
    head += "connection: close\r\n";
    if (hasBody) head += "content-length: " + QByteArray::number(response.contentLength.value_or(response.body.size())) + "\r\n";
    for (const auto& [name, value] : response.headers) head += name + ": " + value + "\r\n";
    head += "\r\n";
    socket.write(head);
    if (hasBody) {
      const qint64 count = response.sendBytes < 0 ? response.body.size() : response.sendBytes;
      socket.write(response.body.left(count));
    }
    if (!response.stallAfterSend) socket.disconnectFromHost();
  }

  Handler handler_;
  QTcpServer server_;
  QList<Request> requests_;
  QList<std::pair<QPointer<QTcpSocket>, Request>> held_;
};

}  // namespace zelk::test
