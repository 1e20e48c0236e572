#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace zelk::test {

// A plain HTTP/1.1 server on 127.0.0.1 for client tests: one request per
// connection, answered by a handler. The handler may hold an answer back
// (return none) and a test releases the held requests later.
class LoopbackHttpServer {
 public:
  struct Request {
    QByteArray method;
    QString target;  // path and query as sent
    QMap<QByteArray, QByteArray> headers;  // names in lower case
    [[nodiscard]] QByteArray header(const QByteArray& name) const { return headers.value(name); }
    [[nodiscard]] bool hasHeader(const QByteArray& name) const { return headers.contains(name); }
  };
  struct Response {
    int status = 200;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers = {{"content-type", "application/json"}};
  };
  using Handler = std::function<std::optional<Response>(const Request&)>;

  explicit LoopbackHttpServer(Handler handler) : handler_(std::move(handler)) {
    if (!server_.listen(QHostAddress::LocalHost, 0)) throw std::runtime_error("cannot listen on loopback");
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (auto* socket = server_.nextPendingConnection()) accept(socket);
    });
  }

  [[nodiscard]] quint16 port() const { return server_.serverPort(); }
  [[nodiscard]] QString url(const QString& scheme = QStringLiteral("ws"), const QString& path = QStringLiteral("/ws")) const {
    return QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(port()).arg(path);
  }
  // A game-server address on this server's port, as the client is given it.
  [[nodiscard]] QString webSocketUrl() const { return url(); }
  [[nodiscard]] const std::vector<Request>& requests() const { return requests_; }
  [[nodiscard]] std::size_t heldCount() const { return held_.size(); }

  // Answers every held request with the response.
  void releaseHeld(const Response& response) {
    auto held = std::move(held_);
    held_.clear();
    for (auto& socket : held) {
      if (socket) respond(socket, response);
    }
  }

 private:
  void accept(QTcpSocket* socket) {
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
      buffer->append(socket->readAll());
      const auto end = buffer->indexOf("\r\n\r\n");
      if (end < 0) return;
      Request request;
      const auto lines = buffer->left(end).split('\n');
      const auto requestLine = lines.value(0).trimmed().split(' ');
      request.method = requestLine.value(0);
      request.target = QString::fromUtf8(requestLine.value(1));
      for (qsizetype i = 1; i < lines.size(); ++i) {
        const auto colon = lines[i].indexOf(':');
        if (colon > 0) request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
      }
      buffer->clear();
      requests_.push_back(request);
      if (auto response = handler_(request)) {
        respond(socket, *response);
      } else {
        held_.push_back(socket);
      }
    });
  }

  static QByteArray reason(int status) {
    switch (status) {
      case 200: return "OK";
      case 304: return "Not Modified";
      case 404: return "Not Found";
      default: return "Status";
    }
  }

  static void respond(QTcpSocket* socket, const Response& response) {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + " " + reason(response.status) + "\r\n";
    for (const auto& [name, value] : response.headers) out += name + ": " + value + "\r\n";
    if (response.status != 304) out += "content-length: " + QByteArray::number(response.body.size()) + "\r\n";
    out += "connection: close\r\n\r\n";
    if (response.status != 304) out += response.body;
    socket->write(out);
    socket->disconnectFromHost();
  }

  Handler handler_;
  QTcpServer server_;
  std::vector<Request> requests_;
  std::vector<QPointer<QTcpSocket>> held_;
};

}  // namespace zelk::test
