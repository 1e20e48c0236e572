/*
 * Turns envelopes into web-socket frames and back. Encoding compresses only when wire v2 is on and
 * the JSON is long enough, while decoding goes by the frame's own binary flag and needs no
 * setting. Both kinds of frame end in the same JSON parse.
 */
#include "online/online_frame_codec.h"

#include "gzip_codec.h"
#include "json_errors.h"
#include "wire_json.h"

namespace zelk::online {

OnlineFrame encodeEnvelopeFrame(const protocol::OnlineEnvelope& envelope, bool wireV2Enabled) {
  auto text = boost::json::serialize(envelope.toJson());
  // The size is measured before compression: 1023 bytes stay text, 1024 are compressed.
  if (!wireV2Enabled || text.size() < compressedFrameThreshold) return {.binary = false, .bytes = std::move(text)};
  return {.binary = true, .bytes = compressedFrameMarker + protocol::gzipCompress(text)};
}

protocol::OnlineEnvelope decodeEnvelopeFrame(const OnlineFrame& frame) {
  std::string inflated;
  std::string_view text = frame.bytes;
  if (frame.binary) {
    if (frame.bytes.empty() || frame.bytes.front() != compressedFrameMarker) {
      throw protocol::FormatException("Unknown server message format.");
    }
    try {
      inflated = protocol::gzipDecompress(std::string_view(frame.bytes).substr(1), maxInflatedFrameBytes);
    } catch (const protocol::GzipLimitError&) {
      throw protocol::FormatException("Decompressed server message is too large.");
    } catch (const protocol::GzipDataError&) {
      throw protocol::FormatException("Invalid compressed server message.");
    }
    // Only a view, so inflated is declared outside this block to outlive the parse.
    text = inflated;
  }
  const auto json = protocol::parseWireJson(text);
  if (!json.is_object()) throw protocol::FormatException("Expected a JSON object.");
  return protocol::OnlineEnvelope::fromJson(json.get_object());
}

}  // namespace zelk::online
