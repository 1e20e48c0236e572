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

}  // namespace news_body_test
}  // namespace zelk::protocol
