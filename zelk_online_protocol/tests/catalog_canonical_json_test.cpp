/*
 * Pins the exact bytes of the catalog's canonical JSON, for which equal values with the same
 * member order must give one text. A table of inputs covers spacing, escapes and numbers; the
 * later tests compare the streamed form with the whole one and cover two values that need special
 * treatment.
 */
#include "catalog_canonical_json.h"
#include "json_errors.h"

#include <gtest/gtest.h>

namespace zelk::protocol {
namespace catalog_canonical_json_test {

struct CanonicalCase {
  const char* input;
  const char* expected;
};

class CatalogCanonicalJson : public ::testing::TestWithParam<CanonicalCase> {};

TEST_P(CatalogCanonicalJson, WritesTheOneCompactForm) {
  EXPECT_EQ(writeCatalogCanonicalJson(boost::json::parse(GetParam().input)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, CatalogCanonicalJson,
    ::testing::Values(
        // Member order is kept as received, never sorted.
        CanonicalCase{R"( { "b" : 1 , "a" : [ true , null , "x" ] } )", R"({"b":1,"a":[true,null,"x"]})"},
        CanonicalCase{R"(["q\"b\\s\/"])", R"(["q\"b\\s/"])"},
        CanonicalCase{R"(["\b\t\n\f\r"])", R"(["\b\t\n\f\r"])"},
        CanonicalCase{R"(["\u0000\u0001\u001F\u007f"])", "[\"\\u0000\\u0001\\u001f\x7f\"]"},
        CanonicalCase{R"(["\u00e9\u2603\ud83d\ude00"])", "[\"\xC3\xA9\xE2\x98\x83\xF0\x9F\x98\x80\"]"},
        CanonicalCase{"[5, -7, 5.0, 0.25, 18446744073709551615]", "[5,-7,5.0,0.25,18446744073709551615]"},
        CanonicalCase{"{}", "{}"}));

TEST(CatalogCanonicalJsonText, StreamsTheSameBytesInPieces) {
  boost::json::array cards;
  // Two thousand cards make the text long enough to be handed over in more than one piece.
  for (int i = 0; i < 2000; ++i) cards.push_back(boost::json::object{{"id", "TW01-" + std::to_string(i)}, {"text", "a\"b\n"}});
  std::string streamed;
  int pieces = 0;
  streamCatalogCanonicalJson(cards, [&](std::string_view piece) {
    streamed += piece;
    ++pieces;
  });
  EXPECT_EQ(streamed, writeCatalogCanonicalJson(cards));
  EXPECT_GT(pieces, 1);
}

TEST(CatalogCanonicalJsonText, WritesAnUnpairedSurrogateAsAnEscape) {
  // A surrogate on its own, as a publisher that builds its values itself may hold it.
  const boost::json::value value = boost::json::string("a\xED\xA0\x80z");
  EXPECT_EQ(writeCatalogCanonicalJson(value), R"("a\ud800z")");
}

TEST(CatalogCanonicalJsonText, RefusesANumberWithoutAJsonForm) {
  // 1e400 is beyond the range of a double, and JSON has no spelling for infinity.
  EXPECT_THROW((void)writeCatalogCanonicalJson(boost::json::parse("[1e400]")), JsonTypeError);
}

}  // namespace catalog_canonical_json_test
}  // namespace zelk::protocol
