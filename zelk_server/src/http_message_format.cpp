/*
 * Turns raw bytes into an HttpRequest and an HttpResponse into bytes, without touching a socket.
 * parseHttpRequest keeps nothing between calls: it starts again from the first byte, so a caller
 * gathers input and calls again while the result is HttpRequestIncomplete. The head's size is
 * checked first, then its header lines, then the request line and target, and the first failure
 * decides the status. The body is waited for last, so a bad head is refused without it.
 */
#include "http_message_format.h"

#include <QList>
#include <algorithm>
#include <QUrl>

namespace zelk::server {
namespace {

constexpr QByteArrayView headEnd = "\r\n\r\n";

bool isTokenCharacter(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

bool isToken(QByteArrayView text) {
  if (text.isEmpty()) return false;
  for (char c : text) {
    if (!isTokenCharacter(c)) return false;
  }
  return true;
}

bool hasControlCharacter(QByteArrayView text) {
  for (char c : text) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8 text
    // would be refused as control characters.
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && byte != '\t') || byte == 0x7f) return true;
  }
  return false;
}

// True when the comma-separated header value holds `token`, compared without case.
bool headerListContains(const QByteArray& value, QByteArrayView token) {
  for (const QByteArray& item : value.split(',')) {
    if (item.trimmed().compare(token, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

HttpRequestRefused refused(int status, QByteArray reason) { return {status, std::move(reason)}; }

}  // namespace

HttpRequestParseResult parseHttpRequest(const QByteArray& bytes, const HttpRequestLimits& limits) {
  const qsizetype end = bytes.indexOf(headEnd);
  if (end < 0 || end + headEnd.size() > limits.maxHeadBytes) {
    // With the default of 16384 bytes, a closing blank line found at offset 16380 still fits
    // (16380 + 4) and one at 16381 does not. A head whose end has not come is refused only once
    // more than 16384 bytes are there.
    if (end >= 0 || bytes.size() > limits.maxHeadBytes) return refused(431, "Request head too large");
    return HttpRequestIncomplete{};
  }

  const QList<QByteArray> lines = bytes.left(end).split('\n');
  QList<QByteArray> requestLine;
  HttpRequestParsed parsed;
  HttpRequest& request = parsed.request;
  qsizetype contentLength = 0;
  bool contentLengthSeen = false;

  for (qsizetype index = 0; index < lines.size(); ++index) {
    QByteArray line = lines[index];
    // The last line is exempt because `end` points at its carriage return, so the cut has already
    // removed it.
    if (!line.endsWith('\r') && index + 1 < lines.size()) return refused(400, "Bare line feed in request head");
    if (line.endsWith('\r')) line.chop(1);
    if (hasControlCharacter(line)) return refused(400, "Control character in request head");
    if (index == 0) {
      // Judged after the loop, so an error in a header line is reported first. A doubled space
      // yields a fourth, empty part, which the size check then refuses.
      requestLine = line.split(' ');
      continue;
    }
    if (line.startsWith(' ') || line.startsWith('\t')) return refused(400, "Folded header line");
    const qsizetype colon = line.indexOf(':');
    // Covers a missing colon (-1) and an empty name (0); a space before the colon fails the token
    // test.
    if (colon <= 0 || !isToken(QByteArrayView(line).first(colon))) return refused(400, "Malformed header line");
    const QByteArray name = line.left(colon).toLower();
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (name == "content-length") {
      bool ok = false;
      const qlonglong length = value.toLongLong(&ok);
      // toLongLong also takes a sign, so "+5" is caught only by this test. A number beyond 64 bits
      // clears `ok` and gets 400, not 413.
      const bool digitsOnly = !value.isEmpty() && std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
      if (!ok || !digitsOnly) return refused(400, "Malformed content length");
      // The same length repeated is accepted; two different ones would leave it undecided where
      // the body ends and the next request begins.
      if (contentLengthSeen && length != contentLength) return refused(400, "Conflicting content lengths");
      if (length > limits.maxBodyBytes) return refused(413, "Request body too large");
      contentLength = static_cast<qsizetype>(length);
      contentLengthSeen = true;
    } else if (name == "transfer-encoding") {
      return refused(501, "Transfer encodings are not accepted");
    }
    // Appended in place: building a new list for each repetition would cost the
    // square of the repetitions.
    QByteArray& stored = request.headers[name];
    if (!stored.isEmpty()) stored.append(", ");
    stored.append(value);
  }

  if (requestLine.size() != 3 || !isToken(requestLine[0])) return refused(400, "Malformed request line");
  const QByteArray& version = requestLine[2];
  if (version != "HTTP/1.1" && version != "HTTP/1.0") {
    return version.startsWith("HTTP/") ? refused(505, "HTTP version not supported") : refused(400, "Malformed request line");
  }
  const QByteArray& target = requestLine[1];
  const QUrl url = QUrl::fromEncoded(target, QUrl::StrictMode);
  if (!target.startsWith('/') || !url.isValid() || url.path().isEmpty()) return refused(400, "Malformed request target");

  request.method = requestLine[0];
  request.path = url.path();
  request.query = QUrlQuery(url);

  const QByteArray connection = request.header("connection");
  // HTTP/1.1 connections persist unless told to close; HTTP/1.0 ones close unless asked to
  // persist.
  parsed.keepAlive = version == "HTTP/1.1" ? !headerListContains(connection, "close")
                                           : headerListContains(connection, "keep-alive");
  parsed.webSocketUpgrade = request.method == "GET" && headerListContains(connection, "upgrade") &&
                            headerListContains(request.header("upgrade"), "websocket");
  // Bytes after an upgrade's head are left to the upgrade, so they cannot also be a body. Checked
  // before the wait below, so the refusal comes without the body.
  if (parsed.webSocketUpgrade && contentLength > 0) return refused(400, "Upgrade request with a body");

  // A blank line at offset 76 and a length of 10 make 76 + 4 + 10 = 90 bytes; with 85 received,
  // the request is still incomplete.
  parsed.consumedBytes = end + headEnd.size() + contentLength;
  if (bytes.size() < parsed.consumedBytes) return HttpRequestIncomplete{};
  request.body = bytes.mid(end + headEnd.size(), contentLength);
  return parsed;
}

QByteArray httpReasonPhrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 413: return "Content Too Large";
    case 416: return "Range Not Satisfiable";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return "Status";
  }
}

QByteArray serializeHttpResponse(const HttpResponse& response, bool headOnly, bool keepAlive) {
  // These statuses never carry a body, so they carry no length either.
  const bool bodyless = response.status == 204 || response.status == 304 || (response.status >= 100 && response.status < 200);
  QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + httpReasonPhrase(response.status) + "\r\n";
  if (!bodyless) {
    if (!response.contentType.isEmpty()) out += "Content-Type: " + response.contentType + "\r\n";
    // A HEAD answer states this length too, though no body follows it.
    const qint64 length = response.fileBody ? response.fileBody->length : response.body.size();
    out += "Content-Length: " + QByteArray::number(length) + "\r\n";
  }
  for (const auto& [name, value] : response.headers) out += name + ": " + value + "\r\n";
  out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
  if (!headOnly && !bodyless && !response.fileBody) out += response.body;
  return out;
}

}  // namespace zelk::server
