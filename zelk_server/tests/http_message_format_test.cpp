/*
 * Feeds raw bytes to parseHttpRequest and checks which of its three results comes back: a parsed
 * request, a wait for more bytes, or a refusal with an HTTP status. A parsed result also says how
 * many bytes it used, so that a caller can continue with what follows in the buffer. The last
 * tests go the other way and compare serialized responses byte for byte.
 */
#include "http_message_format.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

namespace zelk::server {
namespace http_message_format_test {

// Takes the parsed request out of a result, or records a failure and returns an empty one, so the
// calling test goes on to its other checks. Returns a copy because callers pass a temporary
// result.
HttpRequestParsed parsedOf(const HttpRequestParseResult& result) {
  if (const auto* refusal = std::get_if<HttpRequestRefused>(&result)) {
    ADD_FAILURE() << "refused " << refusal->status << ": " << refusal->reason.toStdString();
  }
  // EXPECT rather than ASSERT: a fatal GoogleTest assertion returns without a value, which this
  // function can't do.
  EXPECT_TRUE(std::holds_alternative<HttpRequestParsed>(result));
  const auto* parsed = std::get_if<HttpRequestParsed>(&result);
  return parsed != nullptr ? *parsed : HttpRequestParsed{};
}

TEST(HttpRequestParsing, ReadsMethodPathQueryHeadersAndBodyOfOneRequest) {
  const QByteArray bytes =
      "POST /api/cards/catalog?language=fr&x=%20y HTTP/1.1\r\nHost: localhost\r\nContent-Length: 5\r\n"
      "If-None-Match: \"abc\"\r\n\r\nhello";
  const HttpRequestParsed parsed = parsedOf(parseHttpRequest(bytes));
  EXPECT_EQ(parsed.request.method, "POST");
  EXPECT_EQ(parsed.request.path, QStringLiteral("/api/cards/catalog"));
  EXPECT_EQ(parsed.request.query.queryItemValue(QStringLiteral("language")), QStringLiteral("fr"));
  EXPECT_EQ(parsed.request.query.queryItemValue(QStringLiteral("x"), QUrl::FullyDecoded), QStringLiteral(" y"));
  EXPECT_EQ(parsed.request.header("if-none-match"), "\"abc\"");
  EXPECT_EQ(parsed.request.body, "hello");
  // Head and body together, so nothing of the buffer is left over.
  EXPECT_EQ(parsed.consumedBytes, bytes.size());
  EXPECT_TRUE(parsed.keepAlive);
  EXPECT_FALSE(parsed.webSocketUpgrade);
}

TEST(HttpRequestParsing, JoinsRepeatedHeadersInTimeThatGrowsWithTheHead) {
  // 60,000 repetitions: joined by copying the list each time, this takes seconds.
  QByteArray bytes = "GET /health HTTP/1.1\r\nHost: localhost\r\n";
  constexpr int repetitions = 60'000;
  for (int index = 0; index < repetitions; ++index) bytes += "X-Tag: v\r\n";
  bytes += "\r\n";
  HttpRequestLimits limits;
  // Raised to the size of the whole request, so that the head limit doesn't refuse it before the
  // joining is timed.
  limits.maxHeadBytes = bytes.size();
  QElapsedTimer clock;
  clock.start();
  const HttpRequestParsed parsed = parsedOf(parseHttpRequest(bytes, limits));
  EXPECT_LT(clock.elapsed(), 1'000);
  const QByteArray joined = parsed.request.header("x-tag");
  // Each value adds a v, a comma and a space, and the last has no separator: 60,000 * 3 - 2 =
  // 179,998.
  EXPECT_EQ(joined.size(), repetitions * 3 - 2);
  EXPECT_TRUE(joined.startsWith("v, v, "));
}

TEST(HttpRequestParsing, WaitsForTheRestOfAHeadOrBody) {
  // A head without its blank line, a body with 3 of its 10 declared bytes, and an empty buffer all
  // wait; none is an error.
  for (const QByteArray& bytes : {QByteArray("GET /health HTTP/1.1\r\nHost: local"),
                                 QByteArray("POST /x HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc"), QByteArray()}) {
    EXPECT_TRUE(std::holds_alternative<HttpRequestIncomplete>(parseHttpRequest(bytes))) << bytes.toStdString();
  }
}

TEST(HttpRequestParsing, LeavesAPipelinedRequestForTheNextRead) {
  const QByteArray first = "GET /health HTTP/1.1\r\n\r\n";
  const HttpRequestParsed parsed = parsedOf(parseHttpRequest(first + "GET /other HTTP/1.1\r\n\r\n"));
  EXPECT_EQ(parsed.consumedBytes, first.size());
  EXPECT_EQ(parsed.request.path, QStringLiteral("/health"));
}

TEST(HttpRequestParsing, RecognisesAWebSocketUpgradeWithListedConnectionTokens) {
  // Upgrade is the second token of Connection, and the Upgrade value is in mixed case; both still
  // count.
  const HttpRequestParsed parsed = parsedOf(parseHttpRequest(
      "GET /ws?clientVersion=1&protocolVersion=176 HTTP/1.1\r\nConnection: keep-alive, Upgrade\r\n"
      "Upgrade: WebSocket\r\nSec-WebSocket-Key: x\r\n\r\n"));
  EXPECT_TRUE(parsed.webSocketUpgrade);
  EXPECT_EQ(parsed.request.path, QStringLiteral("/ws"));
}

TEST(HttpRequestParsing, KeepsTheConnectionOnlyWhenTheVersionAndHeaderAllowIt) {
  struct Case {
    QByteArray head;
    bool keepAlive;
  };
  // HTTP/1.1 stays open unless told to close; HTTP/1.0 closes unless asked to stay.
  for (const auto& [head, keepAlive] : {Case{"GET / HTTP/1.1\r\n\r\n", true},
                                        Case{"GET / HTTP/1.1\r\nConnection: close\r\n\r\n", false},
                                        Case{"GET / HTTP/1.0\r\n\r\n", false},
                                        Case{"GET / HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n", true}}) {
    EXPECT_EQ(parsedOf(parseHttpRequest(head)).keepAlive, keepAlive) << head.toStdString();
  }
}

TEST(HttpRequestParsing, RefusesMalformedOrOversizedRequests) {
  struct Case {
    const char* what;
    QByteArray bytes;
    int status;
  };
  const HttpRequestLimits limits{.maxHeadBytes = 256, .maxBodyBytes = 100};
  // The first entry passes its length because its bytes contain a zero, at which a plain C string
  // would end. Two entries must be refused before they are complete: the body over the limit has
  // only its head here, and the unfinished head has no blank line yet. Waiting for the rest would
  // mean buffering what is refused anyway.
  const Case cases[] = {
      {"binary noise", QByteArray("\x16\x03\x01\x00\xa5\r\n\r\n", 9), 400},
      {"missing version", "GET /health\r\n\r\n", 400},
      {"absolute target", "GET http://evil/ HTTP/1.1\r\n\r\n", 400},
      {"unknown version", "GET / HTTP/2.0\r\n\r\n", 505},
      {"header without colon", "GET / HTTP/1.1\r\nHost localhost\r\n\r\n", 400},
      {"space before colon", "GET / HTTP/1.1\r\nHost : localhost\r\n\r\n", 400},
      {"folded header", "GET / HTTP/1.1\r\nA: b\r\n c\r\n\r\n", 400},
      {"bare line feed", "GET / HTTP/1.1\nHost: x\r\n\r\n", 400},
      {"negative length", "POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", 400},
      {"length with sign", "POST / HTTP/1.1\r\nContent-Length: +5\r\n\r\nhello", 400},
      {"conflicting lengths", "POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab", 400},
      {"chunked body", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 501},
      {"body over the limit", "POST / HTTP/1.1\r\nContent-Length: 101\r\n\r\n", 413},
      {"head over the limit, unfinished", QByteArray(300, 'a'), 431},
      {"head over the limit, finished", "GET / HTTP/1.1\r\nX: " + QByteArray(300, 'a') + "\r\n\r\n", 431},
      {"upgrade with a body", "GET /ws HTTP/1.1\r\nConnection: Upgrade\r\nUpgrade: websocket\r\nContent-Length: 1\r\n\r\nx",
       400},
  };
  for (const auto& [what, bytes, status] : cases) {
    const auto result = parseHttpRequest(bytes, limits);
    const auto* refusal = std::get_if<HttpRequestRefused>(&result);
    // Fatal, because the next line dereferences refusal.
    ASSERT_NE(refusal, nullptr) << what;
    EXPECT_EQ(refusal->status, status) << what;
  }
}

TEST(HttpResponseWriting, WritesLengthAndConnectionAndLeavesTheBodyOutForHead) {
  HttpResponse response = HttpResponse::json(R"({"ok":true})");
  response.headers.append(qMakePair(QByteArray("ETag"), QByteArray("\"v1\"")));
  const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 11\r\nETag: \"v1\"\r\n";
  // The flags are HEAD request, then keep-alive. A HEAD answer still declares the 11 bytes of the
  // body it leaves out.
  EXPECT_EQ(serializeHttpResponse(response, false, true), head + "Connection: keep-alive\r\n\r\n{\"ok\":true}");
  EXPECT_EQ(serializeHttpResponse(response, true, false), head + "Connection: close\r\n\r\n");
}

TEST(HttpResponseWriting, SendsNoBodyOrLengthWithNotModified) {
  HttpResponse response = HttpResponse::json("ignored", 304);
  // The body given above, its length and its content type are all dropped for status 304.
  EXPECT_EQ(serializeHttpResponse(response, false, true), "HTTP/1.1 304 Not Modified\r\nConnection: keep-alive\r\n\r\n");
}

}  // namespace http_message_format_test
}  // namespace zelk::server
