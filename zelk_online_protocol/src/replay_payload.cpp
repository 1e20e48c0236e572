/*
 * Packs JSON records into text payloads and unpacks them again. Each payload decoder refuses empty
 * text, then goes through Base64, bounded gzip inflation and JSON parsing before a record reader
 * builds the result. A failure at any step leaves as an exception, with no partial value returned.
 * Encoding runs the steps in reverse, and the functions share no changing state.
 */
#include "replay_payload.h"

#include "compact_game_state.h"
#include "gzip_codec.h"
#include "json_errors.h"
#include "wire_json.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace zelk::protocol {
namespace {

constexpr std::string_view base64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The inverse of base64Alphabet: 'Q' gives 16, and index 16 there is 'Q'. The -1 covers everything
// else, '=' and line breaks included, so the caller has to deal with padding first.
int base64Digit(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

[[noreturn]] void throwNotBase64() { throw FormatException("Replay payload is not valid Base64."); }

// Inflates at most the limit; a larger stream is refused with the caller's text.
std::string inflated(std::string_view data, std::string_view tooLarge) {
  // Decoding stays outside the try, since its FormatException already has its own text. Only the
  // limit error is reworded; any other gzip error passes through unchanged.
  const auto bytes = decodeBase64(data);
  try {
    return gzipDecompress(bytes, replayPayloadInflatedLimit);
  } catch (const GzipLimitError&) {
    throw FormatException(std::string(tooLarge));
  }
}

boost::json::object jsonObjectOf(const std::string& text) {
  auto value = parseWireJson(text);
  if (!value.is_object()) throw FormatException("Expected a JSON object.");
  return std::move(value.get_object());
}

}  // namespace

std::string decodeBase64(std::string_view text) {
  // Empty text passes and gives no bytes, which is why the payload decoders test for it
  // themselves.
  if (text.size() % 4 != 0) throwNotBase64();
  std::string bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (std::size_t at = 0; at < text.size(); at += 4) {
    const bool last = at + 4 == text.size();
    std::array<int, 4> digits{};
    int padding = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      const char c = text[at + i];
      // Padding counts only in the last two places of the last group. Elsewhere '=' falls through
      // to base64Digit and is refused, as in "A===".
      if (c == '=' && last && i >= 2) {
        ++padding;
        digits[i] = 0;
        continue;
      }
      // Nothing but padding may follow padding.
      if (padding > 0) throwNotBase64();
      digits[i] = base64Digit(c);
      if (digits[i] < 0) throwNotBase64();
    }
    // "QQ==" gives the digits 16 and 16, so the group is 0x410000 and yields the one byte 0x41.
    // "QR==" gives 0x411000, whose 0x1000 lies in the unused bits.
    const std::uint32_t group = (std::uint32_t(digits[0]) << 18) | (std::uint32_t(digits[1]) << 12) |
                                (std::uint32_t(digits[2]) << 6) | std::uint32_t(digits[3]);
    // The bits below the last whole byte are zero in the one way of writing those bytes:
    // "QR==" would otherwise read as "QQ==".
    const std::uint32_t unusedBits = padding == 2 ? 0xFFFFU : padding == 1 ? 0xFFU : 0U;
    if ((group & unusedBits) != 0) throwNotBase64();
    bytes.push_back(static_cast<char>((group >> 16) & 0xFF));
    if (padding < 2) bytes.push_back(static_cast<char>((group >> 8) & 0xFF));
    if (padding < 1) bytes.push_back(static_cast<char>(group & 0xFF));
  }
  return bytes;
}

std::string encodeBase64(std::string_view bytes) {
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t at = 0; at < bytes.size(); at += 3) {
    const std::size_t count = std::min<std::size_t>(3, bytes.size() - at);
    std::uint32_t group = 0;
    for (std::size_t i = 0; i < 3; ++i) {
      // The shift also runs for missing bytes, so they stand as zeros and pass the unused bits
      // check of decodeBase64. The unsigned cast keeps a byte such as 0xFF from spreading its sign
      // over the bytes before it.
      group <<= 8;
      if (i < count) group |= static_cast<unsigned char>(bytes[at + i]);
    }
    text.push_back(base64Alphabet[(group >> 18) & 0x3F]);
    text.push_back(base64Alphabet[(group >> 12) & 0x3F]);
    text.push_back(count > 1 ? base64Alphabet[(group >> 6) & 0x3F] : '=');
    text.push_back(count > 2 ? base64Alphabet[group & 0x3F] : '=');
  }
  return text;
}

std::string encodeCompressedJsonPayload(const boost::json::object& json) {
  return encodeBase64(gzipCompress(boost::json::serialize(json)));
}

OnlineReplayData decodeCompactReplayPayload(std::string_view data) {
  if (data.empty()) throw FormatException("Compact replay payload is empty.");
  const auto json = jsonObjectOf(inflated(data, "Compact replay payload is too large."));
  return OnlineCompactReplayData::fromJson(json).expand();
}

OnlineReplayData readReplayData(const boost::json::object& json) {
  auto replay = OnlineReplayData::fromJson(json);
  // A replay arrives from friends and reports as well as from the server's own list;
  // one with nothing to show is not one.
  if (replay.frames.empty()) throw FormatException("Replay contains no frames.");
  return replay;
}

OnlineReplayData decodeCompressedReplayPayload(std::string_view data) {
  if (data.empty()) throw FormatException("Replay payload is empty.");
  return readReplayData(jsonObjectOf(inflated(data, "Replay payload is too large.")));
}

// Yields the bare game state, while decodeCompressedBranchStatePayload reads a record that wraps
// it with a replay id and sequence. Both use the same error texts, so the message does not tell
// which form was being read.
engine::GameState decodeCompactBranchStatePayload(std::string_view data) {
  if (data.empty()) throw FormatException("Replay branch payload is empty.");
  return onlineCompactGameStateFromJson(jsonObjectOf(inflated(data, "Replay branch payload is too large.")));
}

OnlineReplayBranchState decodeCompressedBranchStatePayload(std::string_view data) {
  if (data.empty()) throw FormatException("Replay branch payload is empty.");
  return OnlineReplayBranchState::fromJson(jsonObjectOf(inflated(data, "Replay branch payload is too large.")));
}

}  // namespace zelk::protocol
