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

}  // namespace zelk::server
