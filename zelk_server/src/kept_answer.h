#pragma once

#include "online_envelope.h"

#include <boost/json.hpp>

#include <QByteArray>

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>

namespace zelk::server {

// An answer sent alike to many requests but for their request ids (a replay's frames,
// asked for again and again): its envelope is written once, and compressed once, up to
// where the request id goes, which is the end. Each request then costs only the few bytes
// that carry its id and a copy of what was made: the same JSON text as the envelope
// written whole, and with wire v2 one gzip stream of it, as any reader inflates it.
class KeptAnswer {
 public:
  KeptAnswer(std::string type, const boost::json::object& payload);
  KeptAnswer(const KeptAnswer&) = delete;
  KeptAnswer& operator=(const KeptAnswer&) = delete;

  [[nodiscard]] const std::string& type() const { return type_; }
  // The answer to one request as an envelope, read back from its text.
  [[nodiscard]] protocol::OnlineEnvelope envelope(const std::optional<std::string>& requestId) const;

  // The answer to one request as a connection with or without wire v2 sends it: compressed
  // (the marker and one gzip stream) or UTF-8 text. Any thread may ask.
  struct Encoded {
    bool binary = false;
    std::string bytes;
  };
  [[nodiscard]] Encoded encoded(bool wireV2Enabled, const std::optional<std::string>& requestId) const;
  // The same as web-socket frames of at most `framePayloadBytes` each, in two parts: the
  // whole frames that every request's answer begins with, made once and shared, and the
  // frames of this request's own rest, which follow them.
  struct Framed {
    bool binary = false;
    QByteArray shared;
    QByteArray own;
  };
  [[nodiscard]] Framed framed(bool wireV2Enabled, const std::optional<std::string>& requestId,
                              std::size_t framePayloadBytes) const;

  // About the most the answer holds: its text, and at most as much again compressed and
  // once more in the compressed frames.
  [[nodiscard]] std::size_t bytes() const { return 3 * head_.size(); }

 private:
  std::string type_;
  // The envelope's text without the request id and the closing brace.
  std::string head_;
  mutable std::once_flag compressed_;
  // The gzip header and the head deflated, flushed to a byte's end and not finished, with
  // the head's checksum: a request's tail goes behind it as a last stored block.
  mutable std::string compressedHead_;
  mutable unsigned long headCrc_ = 0;
  // The leading frames, as text and compressed, for the frame size they were made for.
  struct Leading {
    std::once_flag made;
    std::size_t framePayloadBytes = 0;
    std::size_t bytes = 0;
    QByteArray frames;
  };
  mutable Leading leading_[2];
  void compress() const;
  // Whether the answer goes compressed, compressing the head the first time it does.
  [[nodiscard]] bool sentCompressed(bool wireV2Enabled, std::size_t tailBytes) const;
  [[nodiscard]] std::size_t encodedSize(bool binary, std::size_t tailBytes) const;
  // The answer's bytes from `skip` on, made without the bytes before it.
  [[nodiscard]] std::string encodedFrom(bool binary, const std::string& tail, std::size_t skip) const;
};

}  // namespace zelk::server
