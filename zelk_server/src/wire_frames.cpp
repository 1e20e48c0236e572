/*
 * Builds the payloads and raw frames that go out on a web socket and unpacks the compressed binary
 * frames a client sends. Compressing and inflating mirror each other: one marker byte, then a gzip
 * stream. Both framing functions cut a payload into pieces and leave the header bytes to one
 * shared helper.
 */
#include "wire_frames.h"

#include <cstdint>

#include "gzip_codec.h"

namespace zelk::server {

std::string compressFrame(std::string_view json) { return compressedFrameMarker + protocol::gzipCompress(json); }

std::string inflateFrame(std::string_view frame) {
  if (frame.empty() || frame.front() != compressedFrameMarker) {
    throw protocol::FormatException("A binary frame is not a compressed envelope.");
  }
  // Both gzip errors are thrown anew under the same two types the header promises, with a text
  // that speaks of the frame.
  try {
    return protocol::gzipDecompress(frame.substr(1), maxInflatedFrameBytes);
  } catch (const protocol::GzipLimitError&) {
    throw protocol::GzipLimitError("A compressed frame inflates past 13 MiB.");
  } catch (const protocol::GzipDataError&) {
    throw protocol::FormatException("A compressed frame is not gzip.");
  }
}

namespace {

void appendFrame(std::string& out, unsigned char opcode, bool last, std::string_view part) {
  out.push_back(static_cast<char>((last ? 0x80 : 0x00) | opcode));
  const auto size = static_cast<std::uint64_t>(part.size());
  // The shortest length form is chosen: 300 bytes are written as 126, 0x01, 0x2c, high byte first.
  if (size < 126) {
    out.push_back(static_cast<char>(size));
  } else if (size <= 0xffff) {
    out.push_back(static_cast<char>(126));
    out.push_back(static_cast<char>(size >> 8));
    out.push_back(static_cast<char>(size & 0xff));
  } else {
    out.push_back(static_cast<char>(127));
    for (int shift = 56; shift >= 0; shift -= 8) out.push_back(static_cast<char>((size >> shift) & 0xff));
  }
  out.append(part);
}

}  // namespace

std::string webSocketMessageFrames(bool binary, std::string_view payload, std::size_t framePayloadBytes, bool continues) {
  // Rounds up, and an empty message still needs one frame to carry its final mark.
  const std::size_t frames = payload.empty() ? 1 : (payload.size() + framePayloadBytes - 1) / framePayloadBytes;
  std::string out;
  // Ten bytes is the longest header: two, then an eight-byte length.
  out.reserve(payload.size() + frames * 10);
  for (std::size_t index = 0; index < frames; ++index) {
    // The first frame names the kind of message; those that follow continue it.
    const unsigned char opcode = index > 0 || continues ? 0x0 : binary ? 0x2 : 0x1;
    appendFrame(out, opcode, index + 1 == frames, payload.substr(index * framePayloadBytes, framePayloadBytes));
  }
  return out;
}

std::string webSocketLeadingFrames(bool binary, std::string_view payload, std::size_t frames,
                                   std::size_t framePayloadBytes) {
  std::string out;
  out.reserve(frames * (framePayloadBytes + 10));
  for (std::size_t index = 0; index < frames; ++index) {
    const unsigned char opcode = index > 0 ? 0x0 : binary ? 0x2 : 0x1;
    // The payload must reach the start of the last frame, or substr throws std::out_of_range.
    appendFrame(out, opcode, false, payload.substr(index * framePayloadBytes, framePayloadBytes));
  }
  return out;
}

}  // namespace zelk::server
