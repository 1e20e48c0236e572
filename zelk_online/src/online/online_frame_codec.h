#pragma once

#include <cstddef>
#include <string>

#include "online_envelope.h"

namespace zelk::online {

// Envelopes of this many UTF-8 bytes or more travel compressed once wire v2 is on.
inline constexpr std::size_t compressedFrameThreshold = 1024;
// The most an incoming compressed frame may inflate to.
inline constexpr std::size_t maxInflatedFrameBytes = 8'388'608;
// The first byte of a compressed frame.
inline constexpr char compressedFrameMarker = 0x02;

// One web-socket frame: a text frame holds the UTF-8 JSON of an envelope, a
// binary frame the marker byte followed by the gzip of that JSON.
struct OnlineFrame {
  bool binary = false;
  std::string bytes;

  friend bool operator==(const OnlineFrame&, const OnlineFrame&) = default;
};

[[nodiscard]] OnlineFrame encodeEnvelopeFrame(const protocol::OnlineEnvelope& envelope, bool wireV2Enabled);

// Reads a frame back into an envelope. Throws protocol::FormatException with
// "Unknown server message format.", "Invalid compressed server message." or
// "Decompressed server message is too large.", the wire JSON reader's
// protocol::WireJsonError and the envelope reader's errors.
[[nodiscard]] protocol::OnlineEnvelope decodeEnvelopeFrame(const OnlineFrame& frame);

}  // namespace zelk::online
