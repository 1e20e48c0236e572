#include "wire_frames.h"

#include <gtest/gtest.h>

#include <string>

namespace zelk::server {
namespace {

// The head of each frame (first byte, length bytes) and the whole message, as RFC 6455
// has a server write them: unmasked, the length in 7, 16 or 64 bits.
TEST(WebSocketMessageFrames, FrameEachMessageWithTheShortestLengthAndNoMask) {
  struct Case {
    bool binary;
    std::size_t size;
    std::string head;
  };
  for (const auto& [binary, size, head] : {
           Case{false, 0, std::string("\x81\x00", 2)},
           Case{false, 125, std::string("\x81\x7d")},
           Case{true, 126, std::string("\x82\x7e\x00\x7e", 4)},
           Case{true, 65'535, std::string("\x82\x7e\xff\xff")},
           Case{false, 65'536, std::string("\x81\x7f\x00\x00\x00\x00\x00\x01\x00\x00", 10)},
       }) {
    SCOPED_TRACE(size);
    const std::string payload(size, 'x');
    const auto frames = webSocketMessageFrames(binary, payload);
    EXPECT_EQ(frames, head + payload);
  }
}

// A message longer than one frame's payload goes on in continuation frames; only the
// last is final.
TEST(WebSocketMessageFrames, SplitALongMessageIntoContinuationFrames) {
  EXPECT_EQ(webSocketMessageFrames(true, "abcdefghij", 4), std::string("\x02\x04" "abcd" "\x00\x04" "efgh" "\x80\x02" "ij", 16));
  EXPECT_EQ(webSocketMessageFrames(false, "abcdefgh", 4), std::string("\x01\x04" "abcd" "\x80\x04" "efgh", 12));
}

}  // namespace
}  // namespace zelk::server
