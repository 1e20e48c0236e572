#pragma once

#include "http_routes.h"

#include <QByteArray>

#include <cstddef>
#include <variant>

namespace zelk::server {

// How much one client may send in a single request before it is refused.
struct HttpRequestLimits {
  qsizetype maxHeadBytes = 16 * 1024;
  qsizetype maxBodyBytes = 1024 * 1024;
};

// More bytes are needed before the request can be judged.
struct HttpRequestIncomplete {};

struct HttpRequestParsed {
  HttpRequest request;
  qsizetype consumedBytes = 0;  // head and body; anything after belongs to the next request
  bool keepAlive = true;
  bool webSocketUpgrade = false;
};

// The bytes are not an HTTP request this server serves; the connection ends after the answer.
struct HttpRequestRefused {
  int status = 400;
  QByteArray reason;
};

using HttpRequestParseResult = std::variant<HttpRequestIncomplete, HttpRequestParsed, HttpRequestRefused>;

// Reads one HTTP/1.x request from the start of `bytes`. A web-socket upgrade is
// reported once its head is complete, so its bytes can be left to the upgrade.
HttpRequestParseResult parseHttpRequest(const QByteArray& bytes, const HttpRequestLimits& limits = {});

// The response as it goes on the wire; a HEAD request gets the head alone. A file
// body is not read here: its length goes in the head and its bytes follow it.
QByteArray serializeHttpResponse(const HttpResponse& response, bool headOnly, bool keepAlive);

QByteArray httpReasonPhrase(int status);

}  // namespace zelk::server
