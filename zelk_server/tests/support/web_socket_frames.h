#pragma once

// Web-socket frames for the tests and the benchmarks that talk to the stand-in over raw
// sockets: the upgrade a client sends, the masked frames it writes and the server's
// unmasked frames read back, each taken once it has all arrived.

#include <QByteArray>
#include <QtGlobal>

#include <optional>

namespace zelk::server::test {

// The upgrade to a web socket that a client of this version asks for.
inline constexpr char webSocketUpgradeRequest[] =
    "GET /ws?clientVersion=0.14.0&clientPlatform=windows&protocolVersion=176 HTTP/1.1\r\n"
    "Host: localhost\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";

// One frame as a client writes it, masked; the last of its message unless told otherwise.
inline QByteArray maskedFrame(quint8 opcode, const QByteArray& payload, bool last = true) {
  QByteArray frame;
  frame += char((last ? 0x80 : 0x00) | opcode);
  if (payload.size() < 126) {
    frame += char(0x80 | payload.size());
  } else if (payload.size() < 65'536) {
    frame += char(0x80 | 126);
    frame += char((payload.size() >> 8) & 0xff);
    frame += char(payload.size() & 0xff);
  } else {
    frame += char(0x80 | 127);
    for (int shift = 56; shift >= 0; shift -= 8) frame += char((quint64(payload.size()) >> shift) & 0xff);
  }
  const char mask[4] = {0x37, 0x5a, 0x11, 0x6c};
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
    frames += maskedFrame(at == 0 ? 0x1 : 0x0, payload.mid(at, frameBytes), at + frameBytes >= payload.size());
  }
  return frames;
}

// A frame the server sent.
struct ServerFrame {
  int opcode = 0;
  bool fin = false;
  QByteArray payload;
};

// The frame in `buffer` at `at`, once it has all arrived; `at` then stands past it.
inline std::optional<ServerFrame> takeServerFrame(const QByteArray& buffer, qsizetype& at) {
  if (buffer.size() - at < 2) return std::nullopt;
  const auto first = static_cast<unsigned char>(buffer[at]);
  quint64 length = static_cast<unsigned char>(buffer[at + 1]) & 0x7f;
  qsizetype head = 2;
  if (length == 126) {
    if (buffer.size() - at < 4) return std::nullopt;
    length = (quint64(static_cast<unsigned char>(buffer[at + 2])) << 8) | static_cast<unsigned char>(buffer[at + 3]);
    head = 4;
  } else if (length == 127) {
    if (buffer.size() - at < 10) return std::nullopt;
    length = 0;
    for (int index = 0; index < 8; ++index) length = (length << 8) | static_cast<unsigned char>(buffer[at + 2 + index]);
    head = 10;
  }
  if (quint64(buffer.size() - at - head) < length) return std::nullopt;
  ServerFrame frame{.opcode = first & 0x0f, .fin = (first & 0x80) != 0,
                    .payload = buffer.mid(at + head, static_cast<qsizetype>(length))};
  at += head + static_cast<qsizetype>(length);
  return frame;
}

// The server's answer to the upgrade, taken from the front of `buffer` once it has all
// arrived: nullopt while it has not, else whether it took the upgrade.
inline std::optional<bool> takeUpgradeAnswer(QByteArray& buffer) {
  const qsizetype end = buffer.indexOf("\r\n\r\n");
  if (end < 0) return std::nullopt;
  const bool upgraded = buffer.startsWith("HTTP/1.1 101");
  buffer.remove(0, end + 4);
  return upgraded;
}

}  // namespace zelk::server::test
