/*
 * Checks the replay payload codecs from the Base64 text inward: gzip, size bound, JSON, then typed
 * record. Good values are encoded and decoded back, while packed() builds payloads around text
 * that is no proper record. Bad input goes through readFailure, which gives the thrown error back
 * as text, so each refusal is pinned to its exact message.
 */
#include "replay_payload.h"

#include "gzip_codec.h"
#include "support/read_failure.h"
#include "support/recorded_match.h"

#include <gtest/gtest.h>

namespace zelk::protocol {
namespace replay_payload_test {

using test::readFailure;

std::string packed(std::string text) { return encodeBase64(gzipCompress(text)); }

TEST(ReplayPayload, Base64IsStrictAndRoundTrips) {
  // Lengths 0 to 4 cover each padding case. The last sample needs its explicit length, since a
  // plain C string would end at its leading NUL byte.
  for (const std::string& bytes : std::vector<std::string>{"", "f", "fo", "foo", "foob", std::string("\0\xff\x10", 3)}) {
    EXPECT_EQ(decodeBase64(encodeBase64(bytes)), bytes);
  }
  EXPECT_EQ(encodeBase64("foob"), "Zm9vYg==");
  // "QR==" and "Zh==" have sound length and padding but set bits that the decoded byte drops: h is
  // 33, 100001 in binary, and its low four bits must be zero, as in "Zg==".
  for (const char* bad : {"Zm9", "Zm9v YmFy", "Zm=v", "Zg=a", "Z===", "Zm9v\n", "QR==", "Zm9=", "Zh=="}) {
    EXPECT_EQ(readFailure([&] { (void)decodeBase64(bad); }), "format: Replay payload is not valid Base64.") << bad;
  }
}

TEST(ReplayPayload, ACompactReplayIsInflatedReadAndExpanded) {
  const auto match = test::recordedMatch(6);
  const auto replay = decodeCompactReplayPayload(encodeCompressedJsonPayload(match.replay.toJson()));
  // The decoder hands back the expanded replay, so the compact original is not what it is compared
  // with.
  EXPECT_EQ(replay, match.replay.expand());
  EXPECT_EQ(readFailure([] { (void)decodeCompactReplayPayload(""); }), "format: Compact replay payload is empty.");
  EXPECT_EQ(readFailure([] { (void)decodeCompactReplayPayload(packed("[1]")); }), "format: Expected a JSON object.");
}

// The bound is on the inflated bytes and holds before any JSON is read.
TEST(ReplayPayload, AnInflatedCompactReplayOfExactlyTheLimitIsReadAndOneByteMoreIsNot) {
  auto text = boost::json::serialize(test::recordedMatch(2).replay.toJson());
  // Trailing spaces are legal JSON, so padding changes the size and not the content.
  text.resize(replayPayloadInflatedLimit, ' ');
  EXPECT_EQ(decodeCompactReplayPayload(packed(text)).frames.size(), 3U);
  text.push_back(' ');
  EXPECT_EQ(readFailure([&] { (void)decodeCompactReplayPayload(packed(text)); }),
            "format: Compact replay payload is too large.");
}

TEST(ReplayPayload, AWholeReplayIsBoundedAndMustHoldFrames) {
  const auto full = test::recordedMatch(3).replay.expand();
  EXPECT_EQ(decodeCompressedReplayPayload(encodeCompressedJsonPayload(full.toJson())), full);
  EXPECT_EQ(readFailure([] { (void)decodeCompressedReplayPayload(""); }), "format: Replay payload is empty.");

  auto empty = full;
  empty.frames.clear();
  EXPECT_EQ(readFailure([&] { (void)decodeCompressedReplayPayload(encodeCompressedJsonPayload(empty.toJson())); }),
            "format: Replay contains no frames.");
  // Already parsed JSON meets the same rule, so it does not depend on the compressed route.
  EXPECT_EQ(readFailure([&] { (void)readReplayData(empty.toJson()); }), "format: Replay contains no frames.");

  // Spaces alone are no JSON document, so getting the size message shows that the bound is tested
  // before parsing.
  std::string huge(replayPayloadInflatedLimit + 1, ' ');
  EXPECT_EQ(readFailure([&] { (void)decodeCompressedReplayPayload(packed(huge)); }), "format: Replay payload is too large.");
  EXPECT_EQ(readFailure([&] { (void)decodeCompactBranchStatePayload(packed(huge)); }),
            "format: Replay branch payload is too large.");
}

TEST(ReplayPayload, BranchStatesComeInTheirTwoCompressedForms) {
  const auto match = test::recordedMatch(3);
  const auto& state = match.states.back();
  // The compact form is the bare game state; the other form below wraps it with the replay id and
  // action sequence.
  const auto compact = decodeCompactBranchStatePayload(encodeCompressedJsonPayload(gameStateToJson(state)));
  EXPECT_EQ(compact.matchId, "recorded");
  EXPECT_EQ(compact.turnNumber, state.turnNumber);

  const OnlineReplayBranchState branch{.replayId = "replay-1", .serverActionSequence = 3, .state = state};
  const auto read = decodeCompressedBranchStatePayload(encodeCompressedJsonPayload(branch.toJson()));
  EXPECT_EQ(read.replayId, "replay-1");
  EXPECT_EQ(read.serverActionSequence, 3);
  for (auto decode : {&decodeCompactBranchStatePayload}) {
    EXPECT_EQ(readFailure([&] { (void)decode(""); }), "format: Replay branch payload is empty.");
  }
  EXPECT_EQ(readFailure([] { (void)decodeCompressedBranchStatePayload(""); }), "format: Replay branch payload is empty.");
}

}  // namespace replay_payload_test
}  // namespace zelk::protocol
