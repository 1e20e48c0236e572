/*
 * Pins the digest by which two sides compare a game state. A value is written as canonical text
 * with sorted keys, that text is hashed with 64-bit FNV-1a, and the hash is printed as signed hex.
 * The tests check the steps apart and together, so a failure shows whether text, hash or printing
 * moved. Later ones cover numbers, key order, wire round trips and the depth limit, since a
 * difference in the text changes the digest.
 */
#include "compact_state_writer.h"
#include "json_errors.h"
#include "online_state_digest.h"
#include "wire_json.h"

#include "support/match_state_samples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zelk::protocol {
namespace online_state_digest_test {

using boost::json::parse;

TEST(OnlineStateDigest, MatchesTheKnownDigests) {
  EXPECT_EQ(onlineStateDigest(parse("{}")), "08f44b07b5901a25");
  const auto sample = parse(R"({"b":1,"a":[true,null,"x"]})");
  // The text is checked before the digest, so a wrong key order is seen as text and not just as
  // another hash.
  EXPECT_EQ(canonicalJsonText(sample), R"({"a":[true,null,"x"],"b":1})");
  EXPECT_EQ(onlineStateDigest(sample), "-7103c9b4cfadfba2");
}

TEST(OnlineStateDigest, MemberOrderDoesNotCountButArrayOrderDoes) {
  EXPECT_EQ(onlineStateDigest(parse(R"({"x":{"q":1,"p":[1,2]},"a":null})")),
            onlineStateDigest(parse(R"({"a":null,"x":{"p":[1,2],"q":1}})")));
  EXPECT_NE(onlineStateDigest(parse("[1,2]")), onlineStateDigest(parse("[2,1]")));
  // 5 and 5.0 are equal numbers but different texts, so a side that turns whole numbers into
  // doubles gets another digest.
  EXPECT_NE(onlineStateDigest(parse(R"({"n":5})")), onlineStateDigest(parse(R"({"n":5.0})")));
}

TEST(OnlineStateDigest, HashesExactlyTheTextOfTheSortedCopy) {
  // Mixes nested objects, empty containers, an escaped letter and the largest unsigned 64-bit
  // number, which would lose digits as a double.
  const auto state = parse(R"({"players":{"p2":{"hand":[{"id":"c2","power":-3000},{"id":"c1","tags":[]}]},
                                "p1":{"life":[],"leader":{"z":true,"a":null,"m":"\u00e9/\"x"}}},
                               "turn":18446744073709551615,"log":[[],{},"line"]})");
  const std::string sortedText =
      R"({"log":[[],{},"line"],"players":{"p1":{"leader":{"a":null,"m":"é/\"x","z":true},"life":[]},)"
      R"("p2":{"hand":[{"id":"c2","power":-3000},{"id":"c1","tags":[]}]}},"turn":18446744073709551615})";
  EXPECT_EQ(canonicalJsonText(state), sortedText);
  // Hashing the expected text separately ties the digest to exactly these bytes.
  EXPECT_EQ(onlineStateDigest(state), detail::digestText(detail::fnv1a64(sortedText)));
}

// Neighbouring objects of one depth with the same, fewer, other or reordered keys:
// each is written in its own key order, whether held as a value or as an object.
TEST(OnlineStateDigest, EachObjectIsSortedByItsOwnKeys) {
  // The first list starts with b, a, which needs a swap, and its third object is a, b, which does
  // not. Applying the first object's swap to it would wrongly write b before a.
  const struct {
    const char* text;
    const char* sorted;
  } cases[] = {
      {R"({"l":[{"b":1,"a":2},{"c":1,"a":2},{"a":1,"b":2},{"b":1,"a":2,"c":3},{"b":1},{}]})",
       R"({"l":[{"a":2,"b":1},{"a":2,"c":1},{"a":1,"b":2},{"a":2,"b":1,"c":3},{"b":1},{}]})"},
      {R"({"x":[{"k2":0,"k1":{"z":1,"y":2}},{"k2":0,"k1":{"y":1,"x":2}}],"y":{"k1":{"q":1,"p":2},"k2":{}}})",
       R"({"x":[{"k1":{"y":2,"z":1},"k2":0},{"k1":{"x":2,"y":1},"k2":0}],"y":{"k1":{"p":2,"q":1},"k2":{}}})"},
      {R"({"s":"a \"long\" text\twith \u0001 and \u00e9\u4e2d past eight bytes","t":"\ud83d\ude00 ok"})",
       "{\"s\":\"a \\\"long\\\" text\\twith \\u0001 and \xc3\xa9\xe4\xb8\xad past eight bytes\",\"t\":\"\xf0\x9f\x98\x80 ok\"}"},
  };
  for (const auto& [text, sorted] : cases) {
    const auto state = parse(text);
    const std::string sortedText = sorted;
    EXPECT_EQ(canonicalJsonText(state), sortedText) << text;
    // The overload for objects must give the same text as the one for values; the digest lines
    // below check the same for hashes.
    EXPECT_EQ(canonicalJsonText(state.as_object()), sortedText) << text;
    EXPECT_EQ(onlineStateDigest(state.as_object()), detail::digestText(detail::fnv1a64(sortedText))) << text;
    EXPECT_EQ(onlineStateDigest(state), onlineStateDigest(state.as_object())) << text;
  }
}

// A whole compact match state: the digest both sides agree on must not move.
TEST(OnlineStateDigest, TheDigestOfAFixedMatchStateStaysTheSame) {
  const auto state = onlineCompactGameStateToJson(test::midBattleState());
  // The length is checked apart from the digest, which helps tell added or lost text from changed
  // content. A change to the sample battle moves both numbers.
  EXPECT_EQ(canonicalJsonText(state).size(), 9741U);
  EXPECT_EQ(onlineStateDigest(state), "40fba2acc64662f0");
}

TEST(OnlineStateDigest, DigestTextIsSignedHexFilledToSixteen) {
  // The hash is read as a signed number and filled with zeros on the left, in front of the sign:
  // all bits set is -1 and gives fourteen zeros and "-1". Sixteen is a minimum width, since the
  // lowest value needs seventeen characters.
  const struct {
    std::uint64_t hash;
    const char* text;
  } cases[] = {{0, "0000000000000000"},
               {0xff, "00000000000000ff"},
               {0x7fffffffffffffffULL, "7fffffffffffffff"},
               {~0ULL, "00000000000000-1"},
               {0x8000000000000000ULL, "-8000000000000000"},
               {0x8efc4b6304520460ULL, "-7103b49cfbadfba0"}};
  for (const auto& testCase : cases) EXPECT_EQ(detail::digestText(testCase.hash), testCase.text);
}

TEST(OnlineStateDigest, CanonicalTextEscapesOnlyWhatJsonNeeds) {
  boost::json::object object;
  // The length of 20 counts bytes: é takes two and the emoji four. It must follow if the text is
  // changed. Quote, backslash and control characters are escaped, while the slash, 0x7f and
  // multi-byte letters are copied.
  object["s"] = std::string("q\"b\\ \b\t\n\f\r\x01\x1f/\x7f\xc3\xa9\xf0\x9f\x98\x80", 20);
  object["n"] = -42;
  object["u"] = 18446744073709551615ULL;
  EXPECT_EQ(canonicalJsonText(object),
            "{\"n\":-42,\"s\":\"q\\\"b\\\\ \\b\\t\\n\\f\\r\\u0001\\u001f/\x7f\xc3\xa9\xf0\x9f\x98\x80\","
            "\"u\":18446744073709551615}");
  // A lone surrogate smuggled in as three bytes is written as its escape.
  EXPECT_EQ(canonicalJsonText(boost::json::string("\xed\xa0\x80")), "\"\\ud800\"");
}

TEST(OnlineStateDigest, KeysSortByUtf16CodeUnits) {
  // U+FF5E (one unit, 0xFF5E) sorts after U+1F600 (units 0xD83D 0xDE00), unlike code-point order.
  const auto object = parse("{\"\xef\xbd\x9e\":1,\"\xf0\x9f\x98\x80\":2,\"b\":3,\"B\":4,\"ba\":5}");
  // Comparing UTF-8 bytes would also go wrong, because 0xEF sorts before 0xF0. "b" comes before
  // "ba" since a prefix sorts first.
  EXPECT_EQ(canonicalJsonText(object), "{\"B\":4,\"b\":3,\"ba\":5,\"\xf0\x9f\x98\x80\":2,\"\xef\xbd\x9e\":1}");
}

TEST(OnlineStateDigest, FractionsAreWrittenAsTheServerPrintsDoubles) {
  // A whole double keeps its ".0", and negative zero keeps its sign. The exponent form appears at
  // 1e+21 and 1.25e-7, while 1.5e20 and 0.000001 are still written out in digits.
  const struct {
    double number;
    const char* text;
  } cases[] = {{5.0, "5.0"},       {-0.0, "-0.0"},      {0.1, "0.1"},     {1.5e20, "150000000000000000000.0"},
               {1e21, "1e+21"},    {1.25e-7, "1.25e-7"}, {0.000001, "0.000001"}, {-123.456, "-123.456"}};
  for (const auto& testCase : cases) {
    EXPECT_EQ(canonicalJsonText(boost::json::value(testCase.number)), testCase.text) << testCase.number;
  }
  // Infinity has no JSON form, so the digest refuses it.
  EXPECT_THROW((void)onlineStateDigest(boost::json::value(std::numeric_limits<double>::infinity())), JsonTypeError);
}

TEST(OnlineStateDigest, ADigestOfAStateReadFromTheWireSurvivesWritingAndReadingIt) {
  // The first number is too large for a 64-bit integer; the last list includes the largest and the
  // smallest positive double. Each must come back as the same value, or the digest would change in
  // transit.
  for (const auto* text : {R"({"n":123456789012345678901})", R"({"n":123450000000755660000.0})",
                           R"({"n":[0.1,-2.5e-300,1.7976931348623157e308,5e-324]})"}) {
    const auto state = parseWireJson(text);
    const auto again = parseWireJson(boost::json::serialize(state));
    EXPECT_EQ(onlineStateDigest(again), onlineStateDigest(state)) << text;
    // The canonical text is itself valid wire JSON and must digest like the state it came from.
    EXPECT_EQ(onlineStateDigest(parseWireJson(canonicalJsonText(state))), onlineStateDigest(state)) << text;
  }
}

TEST(OnlineStateDigest, DigestsAValueAtTheWireDepthLimitAndRefusesOneLevelMore) {
  // Two levels give [[]]: the innermost array is empty, so the depth equals the number of
  // brackets.
  const auto nested = [](std::size_t levels) {
    return parseWireJson(std::string(levels, '[') + std::string(levels, ']'));
  };
  const auto atLimit = nested(wireJsonMaxDepth);
  EXPECT_EQ(canonicalJsonText(atLimit), std::string(wireJsonMaxDepth, '[') + std::string(wireJsonMaxDepth, ']'));
  // Built in memory, deeper than any state read from the wire or made by a patch.
  boost::json::value deeper = atLimit;
  // One more array around the value takes it a level past the limit without passing through
  // parseWireJson.
  deeper = boost::json::array{deeper};
  // Both functions must report the excess depth as a FormatException.
  EXPECT_THROW((void)onlineStateDigest(deeper), FormatException);
  EXPECT_THROW((void)canonicalJsonText(deeper), FormatException);
}

}  // namespace online_state_digest_test
}  // namespace zelk::protocol
