#include <gtest/gtest.h>

#include "news_body.h"

namespace zelk::protocol {
namespace news_body_test {

// Client and server count a body by this text, so what it takes and leaves out matters to both.
TEST(NewsBody, PlainTextJoinsTheTextInsertsAndLeavesEmbedsOut) {
  const auto operations = newsBodyOperations(
      R"(zelk-quill-v1:[{"insert":"One "},{"insert":{"image":"x"}},{"insert":"two","attributes":{"bold":true}},)"
      R"({"insert":"\n"}])");
  EXPECT_EQ(newsOperationsPlainText(operations), "One two\n");
  EXPECT_EQ(newsOperationsPlainText(newsBodyOperations("zelk-quill-v1:{}")), "zelk-quill-v1:{}\n");
}

TEST(NewsBody, RefusesDocumentsWithOtherKeysOrWithoutAClosingLineFeed) {
  const char* refused[] = {R"([{"insert":"a\n","retain":1}])", R"([{"insert":"a\n","attributes":5}])",
                           R"([{"insert":{"image":"x"}}])", R"([{"insert":5}])", "[]"};
  for (const auto* text : refused) EXPECT_FALSE(newsDocumentOperations(boost::json::parse(text))) << text;
  EXPECT_TRUE(newsDocumentOperations(boost::json::parse(R"([{"insert":{"image":"x"}},{"insert":"\n"}])")));
}

// A body is read as the wire reads JSON: a number with no JSON form leaves the text as plain
// text (it was read as a document and then written back as the word "Infinity"), and a long
// number reads back to the same document after it is written again.
TEST(NewsBody, ABodyWrittenAgainReadsBackToTheSameDocument) {
  const std::string overflowing = R"(zelk-quill-v1:[{"insert":"a","attributes":{"indent":1e400}},{"insert":"\n"}])";
  const auto plain = newsBodyOperations(overflowing);
  EXPECT_EQ(newsOperationsPlainText(plain), overflowing + "\n");
  const std::string longNumbers =
      R"(zelk-quill-v1:[{"insert":"a","attributes":{"indent":123456789012345678901234,"size":0.1000000000000000055511151231257827}},{"insert":"\n"}])";
  const auto document = newsBodyOperations(longNumbers);
  ASSERT_EQ(document.size(), 2U);
  const auto written = newsBodyFromOperations(document);
  EXPECT_EQ(newsBodyOperations(written), document);
  EXPECT_EQ(newsBodyFromOperations(newsBodyOperations(written)), written);
}

}  // namespace news_body_test
}  // namespace zelk::protocol
