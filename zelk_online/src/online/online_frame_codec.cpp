#include "online/online_frame_codec.h"

#include <zlib.h>

#include <array>

#include "json_errors.h"

namespace zelk::online {
namespace {

constexpr int gzipWindowBits = 15 + 16;

}  // namespace

std::string gzipCompress(std::string_view bytes) {
  z_stream stream{};
  if (deflateInit2(&stream, 6, Z_DEFLATED, gzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("Unable to start gzip compression.");
  }
  std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  if (result != Z_STREAM_END) throw std::runtime_error("Unable to compress a message.");
  return out;
}

std::string gzipDecompress(std::string_view bytes, std::size_t limit) {
  z_stream stream{};
  if (inflateInit2(&stream, gzipWindowBits) != Z_OK) throw std::runtime_error("Unable to start gzip decompression.");
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  std::string out;
  std::array<char, 64 * 1024> chunk{};
  int result = Z_OK;
  while (result != Z_STREAM_END) {
    stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
    stream.avail_out = static_cast<uInt>(chunk.size());
    result = inflate(&stream, Z_NO_FLUSH);
    const auto produced = chunk.size() - stream.avail_out;
    if (result != Z_OK && result != Z_STREAM_END) {
      inflateEnd(&stream);
      throw protocol::FormatException("Invalid compressed server message.");
    }
    // Checked per chunk, so a small frame cannot make the client hold gigabytes.
    if (out.size() + produced > limit) {
      inflateEnd(&stream);
      throw protocol::FormatException("Decompressed server message is too large.");
    }
    out.append(chunk.data(), produced);
    if (result == Z_OK && produced == 0 && stream.avail_in == 0) {
      inflateEnd(&stream);
      throw protocol::FormatException("Invalid compressed server message.");
    }
  }
  inflateEnd(&stream);
  return out;
}

OnlineFrame encodeEnvelopeFrame(const protocol::OnlineEnvelope& envelope, bool wireV2Enabled) {
  auto text = boost::json::serialize(envelope.toJson());
  if (!wireV2Enabled || text.size() < compressedFrameThreshold) return {.binary = false, .bytes = std::move(text)};
  return {.binary = true, .bytes = compressedFrameMarker + gzipCompress(text)};
}

protocol::OnlineEnvelope decodeEnvelopeFrame(const OnlineFrame& frame) {
  std::string inflated;
  std::string_view text = frame.bytes;
  if (frame.binary) {
    if (frame.bytes.empty() || frame.bytes.front() != compressedFrameMarker) {
      throw protocol::FormatException("Unknown server message format.");
    }
    inflated = gzipDecompress(std::string_view(frame.bytes).substr(1), maxInflatedFrameBytes);
    text = inflated;
  }
  const auto json = boost::json::parse(text);
  if (!json.is_object()) throw protocol::FormatException("Expected a JSON object.");
  return protocol::OnlineEnvelope::fromJson(json.get_object());
}

}  // namespace zelk::online
