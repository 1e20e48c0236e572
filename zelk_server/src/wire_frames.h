#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zelk::server {

// Once a connection has wire v2, envelopes of this many UTF-8 bytes or more go
// out compressed.
inline constexpr std::size_t compressedFrameThreshold = 1024;
// The most a client's compressed frame may inflate to: as much as an uncompressed
// message may carry.
inline constexpr std::size_t maxInflatedFrameBytes = 13'631'488;
// The first byte of a compressed frame, before the gzip stream.
inline constexpr char compressedFrameMarker = 0x02;

// The binary frame for an envelope's UTF-8 JSON text.
[[nodiscard]] std::string compressFrame(std::string_view json);

// The JSON text inside a client's binary frame. Throws protocol::GzipLimitError
// when it inflates past the limit and protocol::FormatException for any other
// frame that is not the marker and one gzip stream.
[[nodiscard]] std::string inflateFrame(std::string_view frame);

// A whole message as a server writes it on a web socket: unmasked frames of at most
// `framePayloadBytes` each, text (UTF-8) or binary, the last one marked final. With
// `continues`, the payload is the rest of a message whose first frames went before.
inline constexpr std::size_t webSocketFramePayloadBytes = 512 * 1024;
[[nodiscard]] std::string webSocketMessageFrames(bool binary, std::string_view payload,
                                                 std::size_t framePayloadBytes = webSocketFramePayloadBytes,
                                                 bool continues = false);
// The first whole frames of a message, none of them final, holding `payload`'s first
// `frames * framePayloadBytes` bytes.
[[nodiscard]] std::string webSocketLeadingFrames(bool binary, std::string_view payload, std::size_t frames,
                                                 std::size_t framePayloadBytes);

}  // namespace zelk::server
