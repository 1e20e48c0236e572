/*
 * Accepts loopback connections, reads the head of a request, records it and sends back what the
 * handler returns. The handler's Response also decides how the answer goes wrong: a false length,
 * a cut body, a stalled connection or a delay. Everything runs on Qt signals and timers, so the
 * event loop must be running while a test waits for an answer.
 */
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <optional>
#include <stdexcept>

namespace zelk::test {

// A tiny HTTP/1.1 server on 127.0.0.1 whose answers a test scripts byte by
// byte, so that it can misbehave in ways a real server would not.
class ScriptedHttpServer {
 public:
  struct Request {
    QByteArray method;
    QByteArray target;  // path and query as sent
    QMap<QByteArray, QByteArray> headers;  // names in lower case
  };

  // The modifiers chain on a temporary and return a reference to it, so the result must be used or
  // moved into a value within the same expression, as a handler's return does.
  struct Response {
    explicit Response(int status = 200, QByteArray body = {}) : status(status), body(std::move(body)) {}
    Response&& withHeader(QByteArray name, QByteArray value) && {
      headers.append({std::move(name), std::move(value)});
      return std::move(*this);
    }
    Response&& claimingLength(qint64 length) && {
      contentLength = length;
      return std::move(*this);
    }
    // A negative count sends the whole body, 0 sends the head alone.
    Response&& sendingOnly(qint64 count, bool thenStall = false) && {
      sendBytes = count;
      stallAfterSend = thenStall;
      return std::move(*this);
    }
    Response&& delayedBy(int milliseconds) && {
      delayMs = milliseconds;
      return std::move(*this);
    }

    int status;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    std::optional<qint64> contentLength;  // default: the body's size
    qint64 sendBytes = -1;                // send only this much of the body
    bool stallAfterSend = false;          // keep the connection open after sendBytes instead of closing it
    int delayMs = 0;                      // wait before answering at all
  };

  using Handler = std::function<Response(const Request&)>;

  explicit ScriptedHttpServer(Handler handler) : handler_(std::move(handler)) {
    // One signal may stand for several waiting connections, so the loop takes them all.
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) serve(socket);
    });
    // Port 0 lets the system pick a free one, so servers can run side by side; url() reports the
    // port chosen.
    if (!server_.listen(QHostAddress::LocalHost, 0)) throw std::runtime_error("cannot listen on loopback");
  }

  // The argument needs its leading slash, since it follows the port directly.
  [[nodiscard]] QUrl url(const QString& pathAndQuery) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(pathAndQuery));
  }
  [[nodiscard]] const QList<Request>& requests() const { return requests_; }
  void setHandler(Handler handler) { handler_ = std::move(handler); }

 private:
  void serve(QTcpSocket* socket) {
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
      buffer->append(socket->readAll());
      const qsizetype headEnd = buffer->indexOf("\r\n\r\n");
      // The head may arrive in pieces; they gather in the buffer until the blank line is there.
      if (headEnd < 0) return;
      const QList<QByteArray> lines = buffer->left(headEnd).split('\n');
      buffer->clear();
      Request request;
      const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
      request.method = requestLine.value(0);
      request.target = requestLine.value(1);
      for (qsizetype index = 1; index < lines.size(); ++index) {
        const qsizetype colon = lines[index].indexOf(':');
        if (colon > 0) request.headers.insert(lines[index].left(colon).trimmed().toLower(), lines[index].mid(colon + 1).trimmed());
      }
      // Recorded before the handler runs, so the handler can count the current request too.
      requests_.append(request);
      const Response response = handler_(request);
      QPointer<QTcpSocket> guarded(socket);
      // Even a delay of 0 answers from the event loop. The client may hang up during the wait, so
      // the socket is both the timer's context and guarded.
      QTimer::singleShot(response.delayMs, socket, [guarded, response] {
        if (guarded) answer(*guarded, response);
      });
    });
  }

  static void answer(QTcpSocket& socket, const Response& response) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " Scripted\r\n";
    head += "connection: close\r\n";
    // Response(200, "hello").claimingLength(10).sendingOnly(3) announces 10 bytes, writes "hel"
    // and closes.
    head += "content-length: " + QByteArray::number(response.contentLength.value_or(response.body.size())) + "\r\n";
    for (const auto& [name, value] : response.headers) head += name + ": " + value + "\r\n";
    head += "\r\n";
    socket.write(head);
    const qint64 count = response.sendBytes < 0 ? response.body.size() : response.sendBytes;
    socket.write(response.body.left(count));
    // Closing this way still lets the bytes already written go out first.
    if (!response.stallAfterSend) socket.disconnectFromHost();
  }

  Handler handler_;
  QTcpServer server_;
  QList<Request> requests_;
};

}  // namespace zelk::test
