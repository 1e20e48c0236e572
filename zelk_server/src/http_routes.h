#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QUrlQuery>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace zelk::server {

// One HTTP request as the stand-in's listener read it. Header names are in lower case.
struct HttpRequest {
  QByteArray method;
  QString path;
  QUrlQuery query;
  QMap<QByteArray, QByteArray> headers;
  QByteArray body;

  [[nodiscard]] QByteArray header(const QByteArray& lowerCaseName) const { return headers.value(lowerCaseName); }
};

// The fields of an HTML form's body (application/x-www-form-urlencoded). Unlike a URL's
// query, a form sends a space as "+" and a typed "+" as "%2B"; read each field with
// QUrl::FullyDecoded.
[[nodiscard]] inline QUrlQuery formFields(const QByteArray& body) {
  return QUrlQuery(QString::fromUtf8(QByteArray(body).replace('+', "%20")));
}

// A body read from disk while it is sent, so a large file never sits in memory whole.
struct HttpFileBody {
  QString path;
  qint64 offset = 0;
  qint64 length = 0;
};

struct HttpResponse {
  int status = 200;
  QByteArray contentType = "application/json";
  QByteArray body;
  QList<QPair<QByteArray, QByteArray>> headers;
  std::optional<HttpFileBody> fileBody;  // when set, sent instead of `body`

  static HttpResponse json(QByteArray body, int status = 200) {
    HttpResponse response;
    response.status = status;
    response.body = std::move(body);
    return response;
  }
  static HttpResponse notFound() {
    return json(R"({"error":"not_found"})", 404);
  }
};

using HttpHandler = std::function<HttpResponse(const HttpRequest&)>;
// Gives a request its answer, once: within the handler or later, on the thread that ran the handler.
using HttpReply = std::function<void(HttpResponse)>;
// A handler whose answer may wait for work elsewhere without holding the event loop meanwhile.
using HttpDeferredHandler = std::function<void(const HttpRequest&, HttpReply)>;

// The HTTP resources of one listener. Each feature of the stand-in adds its own
// routes (see the register...Routes functions beside each feature).
class HttpRouter {
 public:
  // A path ending in "/*" matches every path below it.
  void add(QByteArray method, QString path, HttpHandler handler) {
    routes_.push_back({std::move(method), std::move(path), std::move(handler), {}});
  }
  // A route whose listener answers through `deferred`; `handler` gives the same answer at
  // once, to a caller that has no event loop to wait in.
  void add(QByteArray method, QString path, HttpHandler handler, HttpDeferredHandler deferred) {
    routes_.push_back({std::move(method), std::move(path), std::move(handler), std::move(deferred)});
  }

  [[nodiscard]] HttpResponse handle(const HttpRequest& request) const {
    const auto* route = routeOf(request);
    return route == nullptr ? HttpResponse::notFound() : route->handler(request);
  }

  // As a listener serves the request: `reply` is called once, perhaps after this returns.
  void handle(const HttpRequest& request, const HttpReply& reply) const {
    const auto* route = routeOf(request);
    if (route == nullptr) {
      reply(HttpResponse::notFound());
    } else if (route->deferred) {
      route->deferred(request, reply);
    } else {
      reply(route->handler(request));
    }
  }

 private:
  struct Route {
    QByteArray method;
    QString path;
    HttpHandler handler;
    HttpDeferredHandler deferred;  // none for a route answered at once
  };

  [[nodiscard]] const Route* routeOf(const HttpRequest& request) const {
    for (const auto& route : routes_) {
      if (route.method != request.method && !(route.method == "GET" && request.method == "HEAD")) continue;
      if (matches(route.path, request.path)) return &route;
    }
    return nullptr;
  }

  static bool matches(const QString& pattern, const QString& path) {
    if (pattern.endsWith(QStringLiteral("/*"))) return path.startsWith(pattern.chopped(1));
    return pattern == path;
  }

  std::vector<Route> routes_;
};

}  // namespace zelk::server
