#include "kept_answer.h"

#include "wire_frames.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zelk::server {
namespace kept_answer_test {

// Whatever its request id, each request is sent the very text of its envelope written whole:
// as text below the compression threshold or without wire v2, else one gzip stream of it.
TEST(KeptAnswer, EachRequestGetsTheEnvelopeWrittenWholeWithItsOwnId) {
  // With the id "r", this payload's envelope is exactly 1024 bytes; without one, less.
  const std::string atThreshold = std::string(1024 - std::string(R"({"type":"replayData","payload":{"pad":""},"requestId":"r"})").size(), 'x');
  struct Case {
    const char* name;
    std::string pad;
    std::optional<std::string> requestId;
  };
  const Case cases[] = {
      {"small", "tiny", "r-1"},
      {"at the threshold", atThreshold, "r"},
      {"at the threshold without an id", atThreshold, std::nullopt},
      {"large, an id to escape", std::string(300'000, 'q') + "\u00e9\n", "quote\"back\\slash\u00e9"},
      {"an id longer than a stored block", std::string(5'000, 'p'), std::string(70'000, 'i')},
  };
  for (const auto& [name, pad, requestId] : cases) {
    SCOPED_TRACE(name);
    const boost::json::object payload{{"pad", pad}};
    const KeptAnswer answer("replayData", payload);
    protocol::OnlineEnvelope whole;
    whole.type = "replayData";
    whole.payload = payload;
    whole.requestId = requestId;
    const std::string expected = boost::json::serialize(whole.toJson());
    EXPECT_EQ(boost::json::serialize(answer.envelope(requestId).toJson()), expected);
    for (const bool wireV2 : {false, true}) {
      SCOPED_TRACE(wireV2);
      // Twice: the second is made of what the first compressed.
      for (int time = 0; time < 2; ++time) {
        const auto encoded = answer.encoded(wireV2, requestId);
        ASSERT_EQ(encoded.binary, wireV2 && expected.size() >= compressedFrameThreshold);
        EXPECT_EQ(encoded.binary ? inflateFrame(encoded.bytes) : encoded.bytes, expected);
      }
    }
  }
}

}  // namespace kept_answer_test
}  // namespace zelk::server
