/*
 * Pins down what parseWireJson accepts and refuses: nesting depth, number range, exact rounding
 * and strict JSON syntax in UTF-8. Refusals are compared by message through one helper, and
 * doubles by their bits wherever rounding or the sign of zero matters.
 */
#include "json_text_form.h"
#include "wire_json.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace zelk::protocol {
namespace wire_json_test {

// The innermost empty array counts as a level: 3 gives [[[]]].
std::string nested(std::size_t levels) {
  return std::string(levels, '[') + std::string(levels, ']');
}

// Catches WireJsonError alone, so another kind of exception escapes and fails the test.
std::string refusal(std::string_view text) {
  try {
    (void)parseWireJson(text);
  } catch (const WireJsonError& error) {
    return error.what();
  }
  return "accepted";
}

TEST(WireJson, ReadsADocumentAtTheDepthLimitAndRefusesOneLevelMore) {
  EXPECT_FALSE(detail::nestsDeeperThan(parseWireJson(nested(wireJsonMaxDepth)), wireJsonMaxDepth));
  EXPECT_EQ(refusal(nested(wireJsonMaxDepth + 1)), "JSON nesting is deeper than 128 levels.");
  // Objects count alike, and the limit is far above the default of 32.
  std::string objects;
  // 127 openings around the innermost {} make exactly 128 levels; the array put around them below
  // makes 129, which shows that arrays and objects share one count.
  for (std::size_t i = 0; i < wireJsonMaxDepth - 1; ++i) objects += R"({"a":)";
  objects += "{}" + std::string(wireJsonMaxDepth - 1, '}');
  EXPECT_TRUE(parseWireJson(objects).is_object());
  EXPECT_EQ(refusal("[" + objects + "]"), "JSON nesting is deeper than 128 levels.");
  // Input this deep must end in the same refusal, not in a stack used up by recursion.
  EXPECT_EQ(refusal(nested(100'000)), "JSON nesting is deeper than 128 levels.");
}

TEST(WireJson, RefusesNumbersBeyondTheRangeOfADouble) {
  // The third text lies just past the largest double, far enough to round to infinity. The last
  // two have no exponent, so their size comes from the digits alone.
  for (const std::string& text : {std::string(R"({"type":"x","payload":{"a":1e400}})"), std::string("-1e400"),
                                 std::string("1.7976931348623159e308"), std::string(100'000, '7'),
                                 "[" + std::string(400, '9') + ".5]"}) {
    EXPECT_EQ(refusal(text), "A JSON number is too large for a double.") << text.substr(0, 40);
  }
  EXPECT_EQ(parseWireJson("1.7976931348623157e308").get_double(), std::numeric_limits<double>::max());
  EXPECT_EQ(parseWireJson("-1e-400").get_double(), 0.0);
  // Negative zero compares equal to 0.0, so the sign needs a check of its own.
  EXPECT_TRUE(std::signbit(parseWireJson("-1e-400").get_double()));
  EXPECT_EQ(parseWireJson("5e-324").get_double(), std::numeric_limits<double>::denorm_min());
}

// The first text is a whole number above the unsigned 64-bit maximum, so it must become a double.
// 2.4703282292062328e-324 is slightly more than half the smallest subnormal and must round up to
// it, not down to zero.
TEST(WireJson, RoundsEveryFractionCorrectly) {
  const struct {
    const char* text;
    double expected;
  } cases[] = {
      {"123456789012345678901", 123456789012345678901.0},
      {"1.2345678901234567E20", 1.2345678901234567e20},
      {"123450000000755660000.0", 123450000000755660000.0},
      {"0.1", 0.1},
      {"2.4703282292062328e-324", 4.9406564584124654e-324},
      {"-0.0", -0.0},
  };
  for (const auto& testCase : cases) {
    const auto value = parseWireJson(testCase.text);
    ASSERT_TRUE(value.is_double()) << testCase.text;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(value.get_double()), std::bit_cast<std::uint64_t>(testCase.expected))
        << testCase.text;
  }
  // Whole numbers that fit 64 bits stay integers; as doubles, both of these would lose their last
  // digits.
  EXPECT_EQ(parseWireJson("9223372036854775807").get_int64(), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(parseWireJson("18446744073709551615").get_uint64(), std::numeric_limits<std::uint64_t>::max());
}

// Random bit patterns reach subnormals and extreme exponents that evenly spread values would
// hardly touch. The fixed seed repeats the same numbers on each run.
TEST(WireJson, AnyFiniteDoubleWrittenEitherWayReadsBackExactly) {
  std::mt19937_64 random(20261215);
  for (int i = 0; i < 200'000; ++i) {
    const double number = std::bit_cast<double>(random());
    // About one pattern in 2048 is an infinity or a NaN, which JSON cannot write.
    if (!std::isfinite(number)) continue;
    const auto serialized = boost::json::serialize(boost::json::value(number));
    const auto back = parseWireJson(serialized);
    // A double with a whole value must not come back as an integer.
    ASSERT_TRUE(back.is_double()) << serialized;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(back.get_double()), std::bit_cast<std::uint64_t>(number)) << serialized;
    ASSERT_EQ(boost::json::serialize(back), serialized);
    const auto fraction = detail::fractionText(number);
    ASSERT_EQ(std::bit_cast<std::uint64_t>(parseWireJson(fraction).get_double()),
              std::bit_cast<std::uint64_t>(number))
        << fraction;
  }
}

TEST(WireJson, RefusesWhatIsNotOneStandardJsonTextInUtf8) {
  // Among these are text after a complete value, a comment, a byte that never occurs in UTF-8, an
  // encoded surrogate (ED A0 80) and a leading zero.
  for (const std::string& text : {std::string(), std::string("{"), std::string(R"({"a":1} x)"), std::string("[1,]"),
                                 std::string("// c\n1"), std::string("NaN"), std::string("Infinity"),
                                 std::string("\"\xff\""), std::string("\"\xed\xa0\x80\""), std::string("01")}) {
    // Only the prefix is compared, which leaves the wording of the reason free.
    EXPECT_TRUE(refusal(text).starts_with("Invalid JSON text: ")) << text << ": " << refusal(text);
  }
  EXPECT_EQ(boost::json::serialize(parseWireJson(R"( {"a":[1,-2,3.5,"\u00e9",true,null]} )")),
            R"({"a":[1,-2,3.5E0,"é",true,null]})");
}

}  // namespace wire_json_test
}  // namespace zelk::protocol
