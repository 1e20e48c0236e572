#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QPair>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <functional>
#include <utility>

namespace zelk::test {

// A minimal HTTP/1.1 server on 127.0.0.1 for client tests: one request per
// connection, answered by the test's handler, then the connection closes.
class LoopbackHttpServer {
 public:
  struct Request {
    QByteArray method;
    QByteArray target;
    QMap<QByteArray, QByteArray> headers;  // names in lower case
  };
  struct Response {
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
  };
  using Handler = std::function<Response(const Request&)>;

  explicit LoopbackHttpServer(Handler handler) : handler_(std::move(handler)) {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (auto* socket = server_.nextPendingConnection()) accept(socket);
    });
  }

  [[nodiscard]] quint16 port() const { return server_.serverPort(); }
  // A game-server address on this server's port, as the client is given it.
  [[nodiscard]] QString webSocketUrl() const { return QStringLiteral("ws://127.0.0.1:%1/ws").arg(port()); }
  [[nodiscard]] const QList<Request>& requests() const { return requests_; }

 private:
  void accept(QTcpSocket* socket) {
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
      buffer->append(socket->readAll());
      const auto end = buffer->indexOf("\r\n\r\n");
      if (end < 0) return;
      Request request;
      const auto lines = buffer->left(end).split('\n');
      const auto requestLine = lines.value(0).trimmed().split(' ');
      request.method = requestLine.value(0);
      request.target = requestLine.value(1);
      for (qsizetype index = 1; index < lines.size(); ++index) {
        const auto colon = lines[index].indexOf(':');
        if (colon > 0) request.headers.insert(lines[index].left(colon).trimmed().toLower(), lines[index].mid(colon + 1).trimmed());
      }
      requests_.push_back(request);
      const Response response = handler_(request);
      QByteArray reply = "HTTP/1.1 " + QByteArray::number(response.status) + " X\r\n";
      for (const auto& [name, value] : response.headers) reply += name + ": " + value + "\r\n";
      if (response.status != 304) reply += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
      reply += "Connection: close\r\n\r\n";
      if (response.status != 304) reply += response.body;
      socket->write(reply);
      socket->disconnectFromHost();
    });
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
  }

  Handler handler_;
  QTcpServer server_;
  QList<Request> requests_;
};

}  // namespace zelk::test
