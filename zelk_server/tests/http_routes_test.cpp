/*
 * Registers small handlers on a router and checks by status and body which requests reach them; a
 * request that fits no route gets 404, also when only its method differs.
 */
#include "http_routes.h"

#include <gtest/gtest.h>

namespace zelk::server {
namespace http_routes_test {

HttpRequest request(QByteArray method, QString path) {
  HttpRequest result;
  result.method = std::move(method);
  result.path = std::move(path);
  return result;
}

HttpHandler answering(QByteArray body) {
  // The handler keeps its own body, so it doesn't depend on the argument's lifetime.
  return [body = std::move(body)](const HttpRequest&) { return HttpResponse::json(body); };
}

TEST(HttpRouter, MatchesExactPathsAndWildcardsBelowAFolderOnly) {
  HttpRouter router;
  router.add("GET", QStringLiteral("/health"), answering("health"));
  router.add("GET", QStringLiteral("/assets/*"), answering("asset"));
  struct Case {
    QString path;
    int status;
    QByteArray body;
  };
  // The wildcard reaches cards/a.png, two levels down, but the slash before it is part of the
  // match: /assets and /assetsx/a both miss.
  for (const auto& [path, status, body] : {Case{"/health", 200, "health"}, Case{"/health/", 404, {}},
                                           Case{"/healthz", 404, {}}, Case{"/assets/cards/a.png", 200, "asset"},
                                           Case{"/assets", 404, {}}, Case{"/assetsx/a", 404, {}}}) {
    const HttpResponse response = router.handle(request("GET", path));
    EXPECT_EQ(response.status, status) << path.toStdString();
    // The expected body is given only for matches; what a 404 carries is left open.
    if (status == 200) {
      EXPECT_EQ(response.body, body) << path.toStdString();
    }
  }
}

TEST(HttpRouter, AnswersHeadWithTheGetRouteButNoOtherMethod) {
  HttpRouter router;
  router.add("GET", QStringLiteral("/health"), answering("health"));
  EXPECT_EQ(router.handle(request("HEAD", "/health")).status, 200);
  EXPECT_EQ(router.handle(request("POST", "/health")).status, 404);
}

}  // namespace http_routes_test
}  // namespace zelk::server
