/*
 * Pins how the detail helpers turn Boost JSON values into C++ values, and which error each kind of
 * bad input raises. An unknown enum name gives ArgumentError, a scalar of the wrong type gives
 * JsonTypeError, and a value that should have been an object gives FormatException. Optional
 * readers treat null like an absent member, yet still refuse a value of the wrong type. Callers
 * may depend on the exact messages, so several are compared as text.
 */
#include "json_reading.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace zelk::protocol {
enum class SampleStatus { preparing, inProgress };
}  // namespace zelk::protocol

// The specialization has to stand outside zelk::protocol, because EnumNames belongs to
// zelk::engine, and before the first lookup that uses it. The names follow the order of the
// enumerators; swapping two would make a name read as the other status.
template <>
struct zelk::engine::EnumNames<zelk::protocol::SampleStatus> {
  static constexpr std::array<std::string_view, 2> names{"preparing", "inProgress"};
};

namespace zelk::protocol {
namespace json_reading_test {

using boost::json::parse;

// Catches Error alone, so an exception of an unrelated type escapes and fails the test instead of
// passing for the expected one. A read that succeeds gives "(no error)", which matches no expected
// message.
template <typename Error>
std::string messageOf(const std::function<void()>& read) {
  try {
    read();
  } catch (const Error& error) {
    return error.what();
  }
  return "(no error)";
}

TEST(JsonReading, StringMapGivesNoneForNullAndRefusesNonObjects) {
  EXPECT_EQ(detail::stringMap(nullptr), nullptr);
  const auto object = parse(R"({"k":1})");
  EXPECT_EQ(detail::stringMap(object)->at("k"), 1);
  for (const auto* text : {"[]", "1", "\"x\"", "true"}) {
    EXPECT_EQ(messageOf<FormatException>([&] { (void)detail::stringMap(parse(text)); }), "Expected a JSON object.")
        << text;
  }
  // Null is refused here, with the same message, where stringMap answers with a null pointer.
  EXPECT_EQ(messageOf<FormatException>([] { (void)detail::requiredMap(nullptr); }), "Expected a JSON object.");
}

TEST(JsonReading, StringListReadsStringsAndNamesTheFirstBadItem) {
  EXPECT_TRUE(detail::stringList(nullptr).empty());
  EXPECT_EQ(detail::stringList(parse(R"(["a","b"])")), (std::vector<std::string>{"a", "b"}));
  // Items count from 0 and reading stops at the first bad one: the 2 is item 1, and the 3 after it
  // goes unreported.
  EXPECT_EQ(messageOf<FormatException>([] { (void)detail::stringList(parse(R"(["a",2,3])")); }),
            "Expected a JSON string list; item 1 is not a string.");
  EXPECT_EQ(messageOf<FormatException>([] { (void)detail::stringList(parse("{}")); }),
            "Expected a JSON string list.");
}

TEST(JsonReading, EnumLookupIsCaseSensitiveAndReportsTheName) {
  EXPECT_EQ(detail::enumByName<SampleStatus>("inProgress"), SampleStatus::inProgress);
  // Caught by hand rather than through messageOf, since the argument name and the refused value
  // are checked beside the message.
  try {
    (void)detail::enumByName<SampleStatus>("InProgress");
    FAIL() << "a differently cased name was accepted";
  } catch (const ArgumentError& error) {
    EXPECT_STREQ(error.what(), "Unknown enum value.");
    EXPECT_EQ(error.argumentName, "name");
    EXPECT_EQ(error.invalidValue, "InProgress");
  }
  // This lookup fails with the same error type but its own wording.
  EXPECT_EQ(messageOf<ArgumentError>([] { (void)detail::standardEnumByName<SampleStatus>("x"); }),
            "No enum value with that name");
}

// Null and empty text both mean no value. Any other text must be a known name, and a number is a
// type error, not an unknown name. In a list, one unknown name fails the whole read.
TEST(JsonReading, NullableEnumAndEnumList) {
  EXPECT_FALSE(detail::nullableEnumByName<SampleStatus>(nullptr));
  EXPECT_FALSE(detail::nullableEnumByName<SampleStatus>(""));
  EXPECT_EQ(detail::nullableEnumByName<SampleStatus>("preparing"), SampleStatus::preparing);
  EXPECT_THROW((void)detail::nullableEnumByName<SampleStatus>("nope"), ArgumentError);
  EXPECT_THROW((void)detail::nullableEnumByName<SampleStatus>(3), JsonTypeError);
  EXPECT_EQ(detail::enumList<SampleStatus>(parse(R"(["inProgress","preparing"])")),
            (std::vector{SampleStatus::inProgress, SampleStatus::preparing}));
  EXPECT_THROW((void)detail::enumList<SampleStatus>(parse(R"(["inProgress","x"])")), ArgumentError);
}

// Values beyond the 64-bit range are clamped to its nearest end. 18446744073709551615 is 2^64 - 1,
// which a plain cast would turn into -1, and casting 1e300 directly would be undefined behaviour.
TEST(JsonReading, IntegersComeFromAnyNumberTruncatedTowardZero) {
  const struct {
    const char* json;
    std::int64_t expected;
  } cases[] = {{"3.9", 3},   {"-2.5", -2}, {"7", 7}, {"-0.5", 0}, {"18446744073709551615", INT64_MAX},
               {"1e300", INT64_MAX}, {"-1e300", INT64_MIN}};
  for (const auto& testCase : cases) {
    EXPECT_EQ(detail::integerFromNumber(parse(testCase.json), "n"), testCase.expected) << testCase.json;
  }
  EXPECT_THROW((void)detail::integerFromNumber(parse("\"3\""), "n"), JsonTypeError);
}

// integerIfNumber clamps and truncates in the same way but never throws for these members: text,
// even "12", and an absent key both give none.
TEST(JsonReading, ANumberIsReadWithinTheIntegersWhateverItsSize) {
  const boost::json::object payload = {{"huge", 1e25},     {"low", -1e300},  {"big", 18446744073709551615ULL},
                                       {"part", -2.9},     {"plain", 12},    {"text", "12"}};
  const std::vector<std::pair<const char*, std::optional<std::int64_t>>> cases = {
      {"huge", std::numeric_limits<std::int64_t>::max()}, {"low", std::numeric_limits<std::int64_t>::min()},
      {"big", std::numeric_limits<std::int64_t>::max()},  {"part", -2},
      {"plain", 12},                                      {"text", std::nullopt},
      {"absent", std::nullopt}};
  for (const auto& [key, expected] : cases) EXPECT_EQ(detail::integerIfNumber(payload, key), expected) << key;
}

// A fallback stands in for a missing or null member only. So integerOr gives 60 for the null "n",
// while booleanOr throws on 5 instead of returning its fallback.
TEST(JsonReading, RequiredAndOptionalValuesFollowTheTypeRules) {
  const auto json = parse(R"({"s":"x","n":null,"i":4.2,"b":true,"wrong":5})").as_object();
  EXPECT_EQ(detail::requiredString(json, "s"), "x");
  EXPECT_THROW((void)detail::requiredString(json, "n"), JsonTypeError);
  EXPECT_THROW((void)detail::requiredString(json, "missing"), JsonTypeError);
  EXPECT_FALSE(detail::optionalString(json, "n"));
  EXPECT_THROW((void)detail::optionalString(json, "wrong"), JsonTypeError);
  EXPECT_EQ(detail::stringOr(json, "missing", "un"), "un");
  EXPECT_EQ(detail::requiredInteger(json, "i"), 4);
  EXPECT_THROW((void)detail::requiredInteger(json, "missing"), JsonTypeError);
  EXPECT_EQ(detail::integerOr(json, "n", 60), 60);
  EXPECT_TRUE(detail::booleanOr(json, "b", false));
  EXPECT_TRUE(detail::booleanOr(json, "n", true));
  EXPECT_THROW((void)detail::booleanOr(json, "wrong", true), JsonTypeError);
}

// Blank text and values that are not text give none, but other text has to parse. lenientDateTime
// differs in giving none for "soon" where nullableDateTime throws.
TEST(JsonReading, NullableDateTimeParsesTextAndIgnoresTheRest) {
  EXPECT_FALSE(detail::nullableDateTime("   "));
  EXPECT_FALSE(detail::nullableDateTime(17));
  EXPECT_FALSE(detail::nullableDateTime(nullptr));
  const auto time = detail::nullableDateTime("2024-03-01T10:00:00Z");
  ASSERT_TRUE(time);
  EXPECT_EQ(formatUtcDateTime(*time), "2024-03-01T10:00:00.000Z");
  EXPECT_THROW((void)detail::nullableDateTime("soon"), FormatException);
  EXPECT_FALSE(detail::lenientDateTime("soon"));
}

}  // namespace json_reading_test
}  // namespace zelk::protocol

namespace zelk::protocol {
namespace json_reading_test {

// The smallest record with a required member; its fromJson is what the record helpers are handed
// to read each object.
struct Sample {
  std::string name;
  static Sample fromJson(const boost::json::object& json) { return {detail::requiredString(json, "name")}; }
};

TEST(JsonReadingRecords, NestedRecordsAndListsFollowTheObjectRule) {
  const auto json = boost::json::parse(R"({"one":{"name":"a"},"many":[{"name":"b"},{"name":"c"}],"bad":[1]})")
                        .as_object();
  EXPECT_EQ(detail::requiredRecord(json, "one", Sample::fromJson).name, "a");
  EXPECT_FALSE(detail::optionalRecord(json, "none", Sample::fromJson));
  EXPECT_EQ(detail::recordList(json, "many", Sample::fromJson).size(), 2U);
  EXPECT_TRUE(detail::recordList(json, "none", Sample::fromJson).empty());
  // The two failures differ: a member that is not an array is a type error, while an array holding
  // something other than an object is a format error.
  EXPECT_THROW((void)detail::recordList(json, "one", Sample::fromJson), JsonTypeError);
  EXPECT_THROW((void)detail::recordList(json, "bad", Sample::fromJson), FormatException);
  EXPECT_THROW((void)detail::requiredRecord(json, "none", Sample::fromJson), FormatException);
}

}  // namespace json_reading_test
}  // namespace zelk::protocol
