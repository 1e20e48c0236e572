#include "wire_text.h"

#include <gtest/gtest.h>

namespace zelk::protocol {
namespace wire_text_test {

TEST(WireText, TrimsAsciiAndUnicodeWhiteSpaceOnly) {
  EXPECT_EQ(trimWhiteSpace("  \t\r\n a b \n"), "a b");
  // No-break space, ideographic space and the byte-order mark count as white space.
  EXPECT_EQ(trimWhiteSpace("\xc2\xa0\xe3\x80\x80x\xef\xbb\xbf"), "x");
  EXPECT_EQ(trimWhiteSpace("\xc3\xa9"), "\xc3\xa9");
  EXPECT_EQ(trimWhiteSpace("   "), "");
}

TEST(WireText, CountsUtf16CodeUnits) {
  EXPECT_EQ(utf16Length(""), 0U);
  EXPECT_EQ(utf16Length("abc"), 3U);
  EXPECT_EQ(utf16Length("\xc3\xa9\xe2\x82\xac"), 2U);
  EXPECT_EQ(utf16Length("\xf0\x9f\x98\x80"), 2U);
}

}  // namespace wire_text_test
}  // namespace zelk::protocol
