#include "kept_answer.h"

#include "wire_frames.h"
#include "support/web_socket_frames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

// A server's unmasked frames taken apart: each frame's opcode and whether it is final, and
// the message they carry.
struct ReadFrames {
  std::vector<std::pair<int, bool>> heads;
  std::string payload;
};
ReadFrames readFrames(const std::string& frames) {
  ReadFrames read;
  const QByteArray bytes = QByteArray::fromStdString(frames);
  qsizetype at = 0;
  while (auto frame = test::takeServerFrame(bytes, at)) {
    read.heads.emplace_back(frame->opcode, frame->fin);
    read.payload += frame->payload.toStdString();
  }
  EXPECT_EQ(at, bytes.size()) << "a frame was cut short";
  return read;
}

// Framed, the answer is the same message: its first frames, made once and shared by every
// request, then the request's own, the last of them final.
TEST(KeptAnswer, FramedEachRequestSharesTheLeadingFramesAndEndsWithItsOwn) {
  constexpr std::size_t frameBytes = 64 * 1024;
  struct Case {
    const char* name;
    std::size_t pad;
    bool wireV2;
  };
  for (const auto& [name, pad, wireV2] : {Case{"text over several frames", 300'000, false},
                                          Case{"compressed over several frames", 300'000, true},
                                          Case{"within one frame", 2'000, true}}) {
    SCOPED_TRACE(name);
    // Letters that compress poorly, so that the compressed answer takes several frames too.
    std::string text(pad, 'a');
    unsigned seed = 7;
    for (auto& character : text) character = static_cast<char>('a' + (seed = seed * 1103515245u + 12345u) % 26);
    const KeptAnswer answer("replayData", boost::json::object{{"pad", text}});
    std::vector<KeptAnswer::Framed> framed;
    for (const std::string id : {"one", "two"}) {
      SCOPED_TRACE(id);
      framed.push_back(answer.framed(wireV2, id, frameBytes));
      const auto whole = answer.encoded(wireV2, id);
      EXPECT_EQ(framed.back().binary, whole.binary);
      const auto read = readFrames(framed.back().shared.toStdString() + framed.back().own.toStdString());
      EXPECT_EQ(read.payload, whole.bytes);
      ASSERT_FALSE(read.heads.empty());
      EXPECT_EQ(read.heads.front().first, whole.binary ? 0x2 : 0x1);
      for (std::size_t index = 0; index < read.heads.size(); ++index) {
        if (index > 0) {
          EXPECT_EQ(read.heads[index].first, 0x0) << index;
        }
        EXPECT_EQ(read.heads[index].second, index + 1 == read.heads.size()) << index;
      }
    }
    EXPECT_EQ(framed[0].shared.isEmpty(), pad < frameBytes);
    EXPECT_EQ(framed[0].shared.constData(), framed[1].shared.constData()) << "made once";
  }
}

}  // namespace kept_answer_test
}  // namespace zelk::server
