/*
 * Checks the step between envelopes and the frames on the wire. Small envelopes, or any sent
 * without wire V2, travel as JSON text; larger ones become a binary frame of one marker byte
 * followed by a gzip stream. Decoding picks the path from the binary flag and refuses unknown
 * markers, damaged or trailing data, oversized output and JSON outside the limits.
 */
#include "online/online_frame_codec.h"

#include <gtest/gtest.h>

#include "gzip_codec.h"
#include "json_errors.h"
#include "wire_json.h"

namespace zelk::online {
namespace online_frame_codec_test {

// An envelope whose JSON text is exactly `size` bytes long.
protocol::OnlineEnvelope envelopeOfSize(std::size_t size) {
  // Measures the envelope with an empty pad and fills the difference with 'x', which JSON writes
  // as one byte each. The size must not be below the bare length, or the unsigned subtraction
  // wraps.
  protocol::OnlineEnvelope envelope;
  envelope.type = "pong";
  envelope.payload["pad"] = "";
  const auto bare = boost::json::serialize(envelope.toJson()).size();
  envelope.payload["pad"] = std::string(size - bare, 'x');
  return envelope;
}

// Returns the refusal text, or "accepted" if decoding succeeds, so an unexpected success shows up
// as a plain mismatch. Exceptions of other types pass through and fail the test.
std::string decodeFailure(const OnlineFrame& frame) {
  try {
    (void)decodeEnvelopeFrame(frame);
  } catch (const protocol::FormatException& error) {
    return error.what();
  }
  return "accepted";
}

TEST(OnlineFrameCodec, CompressesOnlyEnvelopesOf1024BytesOrMoreAndOnlyWithWireV2) {
  const auto small = envelopeOfSize(1023);
  const auto large = envelopeOfSize(1024);
  EXPECT_FALSE(encodeEnvelopeFrame(small, true).binary);
  EXPECT_FALSE(encodeEnvelopeFrame(large, false).binary);

  const auto compressed = encodeEnvelopeFrame(large, true);
  ASSERT_TRUE(compressed.binary);
  EXPECT_EQ(compressed.bytes.front(), 0x02);
  // gzip's own magic follows the marker.
  EXPECT_EQ(static_cast<unsigned char>(compressed.bytes[1]), 0x1f);
  // Plain char may be signed, and 0x8b would then compare as a negative number without the cast.
  EXPECT_EQ(static_cast<unsigned char>(compressed.bytes[2]), 0x8b);
  EXPECT_EQ(decodeEnvelopeFrame(compressed), large);
}

TEST(OnlineFrameCodec, InflatesUpToTheLimitAndRefusesOneByteMore) {
  // The limit counts inflated bytes. A run of one letter compresses to far less, so the size on
  // the wire would not reveal the excess.
  const auto atLimit = encodeEnvelopeFrame(envelopeOfSize(maxInflatedFrameBytes), true);
  EXPECT_EQ(decodeEnvelopeFrame(atLimit).payload.at("pad").as_string().size() > 0, true);
  const auto overLimit = encodeEnvelopeFrame(envelopeOfSize(maxInflatedFrameBytes + 1), true);
  EXPECT_EQ(decodeFailure(overLimit), "Decompressed server message is too large.");
}

TEST(OnlineFrameCodec, RefusesBinaryFramesOfAnotherKind) {
  EXPECT_EQ(decodeFailure({.binary = true, .bytes = ""}), "Unknown server message format.");
  // The gzip data is valid here, so the refusal can come just from the marker 0x01.
  EXPECT_EQ(decodeFailure({.binary = true, .bytes = "\x01" + protocol::gzipCompress(R"({"type":"pong"})")}),
            "Unknown server message format.");
  EXPECT_EQ(decodeFailure({.binary = true, .bytes = std::string("\x02not gzip")}), "Invalid compressed server message.");
}

TEST(OnlineFrameCodec, RefusesBytesAfterTheGzipStreamOfACompressedFrame) {
  const std::string ping = protocol::gzipCompress(R"({"type":"ping"})");
  EXPECT_EQ(decodeFailure({.binary = true, .bytes = "\x02" + ping + "GARBAGE"}), "Invalid compressed server message.");
  // Gzip allows several streams in a row, so a lenient reader would join both messages. A frame
  // must hold exactly one.
  EXPECT_EQ(decodeFailure({.binary = true, .bytes = "\x02" + ping + protocol::gzipCompress(R"({"type":"pong"})")}),
            "Invalid compressed server message.");
}

TEST(OnlineFrameCodec, ReadsAMessageNestedToTheWireLimitAndRefusesOneLevelMoreOrAnInfiniteNumber) {
  // The envelope and its payload are the first two levels.
  const auto message = [](std::size_t levels) {
    // The two outer objects count as levels, so 128 levels need 126 brackets. Fewer than two
    // levels would wrap the subtraction.
    return R"({"type":"x","payload":{"a":)" + std::string(levels - 2, '[') + std::string(levels - 2, ']') + "}}";
  };
  EXPECT_EQ(decodeEnvelopeFrame({.binary = false, .bytes = message(protocol::wireJsonMaxDepth)}).type, "x");
  EXPECT_EQ(decodeFailure({.binary = false, .bytes = message(protocol::wireJsonMaxDepth + 1)}),
            "JSON nesting is deeper than 128 levels.");
  // 1e400 is valid JSON syntax but lies beyond the largest double, about 1.8e308.
  EXPECT_EQ(decodeFailure({.binary = false, .bytes = R"({"type":"x","payload":{"a":1e400}})"}),
            "A JSON number is too large for a double.");
}

TEST(OnlineFrameCodec, ReadsTextFramesAsEnvelopesAndRefusesJsonThatIsNoObject) {
  EXPECT_EQ(decodeEnvelopeFrame({.binary = false, .bytes = R"({"type":"pong","requestId":"r"})"}).requestId, "r");
  EXPECT_EQ(decodeFailure({.binary = false, .bytes = "[1]"}), "Expected a JSON object.");
  // Truncated JSON has to throw, but the exception type is left open, so decodeFailure, which
  // catches one type, is not used.
  EXPECT_THROW((void)decodeEnvelopeFrame({.binary = false, .bytes = "{"}), std::exception);
}

}  // namespace online_frame_codec_test
}  // namespace zelk::online
