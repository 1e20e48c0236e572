/*
 * Takes typed values out of decoded JSON for the record codecs. A shared lookup makes an absent
 * key and a null alike; the readers then test the kind of the value and convert it or throw.
 * Required readers refuse null, optional ones give none for it, and those with a fallback build on
 * the optional ones. A scalar of the wrong kind raises a JsonTypeError, while a wrong object or
 * string list and an unparsable date raise a FormatException, so callers can tell them apart.
 */
#include "json_reading.h"

#include "wire_text.h"

#include <cmath>
#include <limits>

namespace zelk::protocol::detail {

// The result refers either into the object, and is good only while that member stays in place, or
// to one static null shared by all lookups.
const boost::json::value& member(const boost::json::object& json, std::string_view key) {
  static const boost::json::value absent;
  const auto* value = json.if_contains(key);
  return value == nullptr ? absent : *value;
}

// An empty key stands for a value without a name, and the message then leaves it out: "Expected a
// number."
void throwTypeError(std::string_view key, std::string_view expected) {
  if (key.empty()) throw JsonTypeError("Expected " + std::string(expected) + ".");
  throw JsonTypeError("Expected " + std::string(expected) + " for '" + std::string(key) + "'.");
}

const boost::json::object* stringMap(const boost::json::value& value) {
  if (value.is_null()) return nullptr;
  if (!value.is_object()) throw FormatException("Expected a JSON object.");
  return &value.get_object();
}

const boost::json::object& requiredMap(const boost::json::value& value) {
  if (!value.is_object()) throw FormatException("Expected a JSON object.");
  return value.get_object();
}

std::vector<std::string> stringList(const boost::json::value& value) {
  if (value.is_null()) return {};
  if (!value.is_array()) throw FormatException("Expected a JSON string list.");
  const auto& items = value.get_array();
  std::vector<std::string> result;
  result.reserve(items.size());
  // The index in the message counts from 0.
  for (std::size_t index = 0; index < items.size(); ++index) {
    if (!items[index].is_string()) {
      throw FormatException("Expected a JSON string list; item " + std::to_string(index) + " is not a string.");
    }
    result.emplace_back(items[index].get_string());
  }
  return result;
}

std::int64_t integerFromNumber(const boost::json::value& value, std::string_view key) {
  constexpr auto largest = std::numeric_limits<std::int64_t>::max();
  constexpr auto smallest = std::numeric_limits<std::int64_t>::min();
  switch (value.kind()) {
    case boost::json::kind::int64:
      return value.get_int64();
    // The comparison is made unsigned, before the cast, because a value above 2^63 - 1 has no
    // signed counterpart; it becomes the largest integer instead.
    case boost::json::kind::uint64:
      return value.get_uint64() > static_cast<std::uint64_t>(largest) ? largest
                                                                       : static_cast<std::int64_t>(value.get_uint64());
    case boost::json::kind::double_: {
      const double truncated = std::trunc(value.get_double());
      // NaN would fail both range tests below and reach a cast that is undefined for it, so it is
      // refused first. Infinities do meet those tests and saturate.
      if (std::isnan(truncated)) throwTypeError(key, "a number");
      // 2^63 is the first double past the range; the smallest value is exact.
      if (truncated >= 9223372036854775808.0) return largest;
      if (truncated <= -9223372036854775808.0) return smallest;
      return static_cast<std::int64_t>(truncated);
    }
    default:
      throwTypeError(key, "a number");
  }
}

// Unlike optionalInteger, a text or a boolean under the key gives none here instead of a type
// error.
std::optional<std::int64_t> integerIfNumber(const boost::json::object& json, std::string_view key) {
  const auto* value = json.if_contains(key);
  if (value == nullptr || !value->is_number()) return std::nullopt;
  return integerFromNumber(*value, key);
}

std::string requiredString(const boost::json::object& json, std::string_view key) {
  const auto& value = member(json, key);
  if (!value.is_string()) throwTypeError(key, "a string");
  return std::string(value.get_string());
}

std::optional<std::string> optionalString(const boost::json::object& json, std::string_view key) {
  const auto& value = member(json, key);
  if (value.is_null()) return std::nullopt;
  if (!value.is_string()) throwTypeError(key, "a string");
  return std::string(value.get_string());
}

// Only an absent key or a null takes the fallback: an empty string is kept as it is, and a number
// still throws.
std::string stringOr(const boost::json::object& json, std::string_view key, std::string_view fallback) {
  auto value = optionalString(json, key);
  return value ? std::move(*value) : std::string(fallback);
}

std::int64_t requiredInteger(const boost::json::object& json, std::string_view key) {
  const auto& value = member(json, key);
  if (value.is_null()) throwTypeError(key, "a number");
  return integerFromNumber(value, key);
}

std::optional<std::int64_t> optionalInteger(const boost::json::object& json, std::string_view key) {
  const auto& value = member(json, key);
  if (value.is_null()) return std::nullopt;
  return integerFromNumber(value, key);
}

// A stored 0 is a value and is kept; the fallback does not hide a value of the wrong kind, which
// still throws.
std::int64_t integerOr(const boost::json::object& json, std::string_view key, std::int64_t fallback) {
  return optionalInteger(json, key).value_or(fallback);
}

std::optional<bool> optionalBoolean(const boost::json::object& json, std::string_view key) {
  const auto& value = member(json, key);
  if (value.is_null()) return std::nullopt;
  if (!value.is_bool()) throwTypeError(key, "a boolean");
  return value.get_bool();
}

// The fallback depends on presence, not on the flag itself, so an explicit false wins over a
// fallback of true.
bool booleanOr(const boost::json::object& json, std::string_view key, bool fallback) {
  return optionalBoolean(json, key).value_or(fallback);
}

// Two kinds of failure leave here: a JsonTypeError when the member is missing or not text, and the
// parser's FormatException when the text is no date-time.
UtcDateTime requiredDateTime(const boost::json::object& json, std::string_view key) {
  const auto& value = member(json, key);
  if (!value.is_string()) throwTypeError(key, "a date-time string");
  return parseIsoDateTime(value.get_string());
}

std::optional<UtcDateTime> nullableDateTime(const boost::json::value& value) {
  if (!value.is_string()) return std::nullopt;
  const std::string_view text = value.get_string();
  // Trimming only decides whether the text is blank. The untrimmed text is what gets parsed, so a
  // leading space before a date fails.
  if (trimWhiteSpace(text).empty()) return std::nullopt;
  return parseIsoDateTime(text);
}

// Catches just the FormatException that bad date text raises; any other exception still passes
// through.
std::optional<UtcDateTime> lenientDateTime(const boost::json::value& value) {
  try {
    return nullableDateTime(value);
  } catch (const FormatException&) {
    return std::nullopt;
  }
}

// The offending name travels in invalidValue, so the message itself stays fixed.
void throwUnknownEnumValue(std::string_view name) {
  throw ArgumentError("name", "Unknown enum value.", std::string(name));
}

void throwNoEnumValueWithThatName(std::string_view name) {
  throw ArgumentError("name", "No enum value with that name", std::string(name));
}

}  // namespace zelk::protocol::detail
