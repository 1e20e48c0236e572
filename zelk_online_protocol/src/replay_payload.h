#pragma once

// The compressed forms in which replays and replay branch states travel: gzip data in
// Base64 text. Every form is inflated to at most one message's worth of bytes, so a
// small payload cannot make its reader hold gigabytes.

#include "compact_replay.h"
#include "replay_records.h"

#include "models/game_state.h"

#include <boost/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace zelk::protocol {

inline constexpr std::string_view compactReplayCodec = "gzip+base64-replay-v3";
inline constexpr std::string_view compressedReplayCodec = "gzip+base64";
inline constexpr std::string_view compactBranchStateCodec = "gzip+base64-state";
// The largest message the wire carries; an inflated replay may be no larger.
inline constexpr std::size_t replayPayloadInflatedLimit = 8'388'608;

// Strict Base64 (standard alphabet, padded); a FormatException for any other text.
[[nodiscard]] std::string decodeBase64(std::string_view text);
[[nodiscard]] std::string encodeBase64(std::string_view bytes);

// The JSON object a compressed payload holds, as its sender gzipped and Base64-encoded it.
[[nodiscard]] std::string encodeCompressedJsonPayload(const boost::json::object& json);

// "gzip+base64-replay-v3": read and expanded into its frames.
[[nodiscard]] OnlineReplayData decodeCompactReplayPayload(std::string_view data);
// "gzip+base64": a whole replay; one without frames is refused.
[[nodiscard]] OnlineReplayData decodeCompressedReplayPayload(std::string_view data);
// A replay read from plain JSON, refused without frames like the compressed one.
[[nodiscard]] OnlineReplayData readReplayData(const boost::json::object& json);

// "gzip+base64-state": the compact state at one replay position.
[[nodiscard]] engine::GameState decodeCompactBranchStatePayload(std::string_view data);
// "gzip+base64": a whole branch state record.
[[nodiscard]] OnlineReplayBranchState decodeCompressedBranchStatePayload(std::string_view data);

}  // namespace zelk::protocol
