/*
 * Packs text with gzipCompress and inflates it with gzipDecompress, whose second argument caps the
 * inflated size. Passing that cap raises GzipLimitError, while input that is not exactly one
 * complete stream raises GzipDataError.
 */
#include "gzip_codec.h"

#include <gtest/gtest.h>

namespace zelk::protocol {
namespace gzip_codec_test {

TEST(GzipCodec, WritesAGzipStreamThatInflatesToTheSameBytes) {
  const std::string text = std::string(5'000, 'a') + "\xc3\xa9t\xc3\xa9" + std::string(3'000, 'b');
  const std::string packed = gzipCompress(text);
  // A gzip header takes at least ten bytes and opens with the pair 1f 8b; asserting the size first
  // keeps the indexing below in bounds.
  ASSERT_GE(packed.size(), 10u);
  EXPECT_EQ(static_cast<unsigned char>(packed[0]), 0x1f);
  EXPECT_EQ(static_cast<unsigned char>(packed[1]), 0x8b);
  EXPECT_LT(packed.size(), text.size());
  EXPECT_EQ(gzipDecompress(packed, text.size()), text);
  // Empty text packs to a real stream too, and a limit of 0 admits it because nothing comes out.
  EXPECT_EQ(gzipDecompress(gzipCompress(""), 0), "");
}

TEST(GzipCodec, InflatesUpToTheLimitAndRefusesOneByteMore) {
  // More than one inflate chunk, so the limit is checked across chunks.
  const std::string text(200'000, 'z');
  const std::string packed = gzipCompress(text);
  EXPECT_EQ(gzipDecompress(packed, text.size()).size(), text.size());
  EXPECT_THROW((void)gzipDecompress(packed, text.size() - 1), GzipLimitError);
}

TEST(GzipCodec, RefusesDataThatIsNotOneWholeGzipStream) {
  const std::string packed = gzipCompress(std::string(4'000, 'q'));
  // A gzip member ends with a four-byte length, so cutting four bytes leaves the compressed data
  // whole but the trailer short. After the end, even a single zero byte or a second valid member
  // is refused.
  for (const std::string& bad : {std::string(), std::string("not gzip at all"), packed.substr(0, packed.size() / 2),
                                 packed.substr(0, packed.size() - 4), packed + "GARBAGE", packed + '\0',
                                 packed + gzipCompress("second member")}) {
    EXPECT_THROW((void)gzipDecompress(bad, 1'000'000), GzipDataError) << bad.size();
  }
}

}  // namespace gzip_codec_test
}  // namespace zelk::protocol
