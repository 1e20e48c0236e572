#pragma once

// The reading rules every wire record codec shares: how a value that must be an
// object, a list of strings, an enumeration name, an integer, a flag or a
// date-time is taken from decoded JSON, and the errors a wrong value raises.

#include "json_date_time.h"
#include "json_errors.h"

#include "enum_names.h"

#include <boost/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelk::protocol::detail {

// The member of that name, or a null value when it is absent: records treat an
// absent key and a null alike.
[[nodiscard]] const boost::json::value& member(const boost::json::object& json, std::string_view key);

[[noreturn]] void throwTypeError(std::string_view key, std::string_view expected);

// None for null; the object itself for an object; "Expected a JSON object."
// for anything else. The object is the caller's to copy when it keeps it.
[[nodiscard]] const boost::json::object* stringMap(const boost::json::value& value);
// As stringMap, but null fails too.
[[nodiscard]] const boost::json::object& requiredMap(const boost::json::value& value);
// An empty list for null; the items of an array of strings; a format error for
// any other value or for the first item that is not a string.
[[nodiscard]] std::vector<std::string> stringList(const boost::json::value& value);

// Any JSON number, a fraction truncated toward zero (beyond the 64-bit range it
// saturates); anything else is a type error naming `key`.
[[nodiscard]] std::int64_t integerFromNumber(const boost::json::value& value, std::string_view key);
// The number under `key` as integerFromNumber reads it (1e25 as the largest integer);
// none when the key is absent or holds anything but a number. A count a peer sends, of
// whatever size, is read so on both ends of the wire, and the reader's own bounds then
// clamp or refuse it.
[[nodiscard]] std::optional<std::int64_t> integerIfNumber(const boost::json::object& json, std::string_view key);

[[nodiscard]] std::string requiredString(const boost::json::object& json, std::string_view key);
[[nodiscard]] std::optional<std::string> optionalString(const boost::json::object& json, std::string_view key);
[[nodiscard]] std::string stringOr(const boost::json::object& json, std::string_view key, std::string_view fallback);
[[nodiscard]] std::int64_t requiredInteger(const boost::json::object& json, std::string_view key);
[[nodiscard]] std::optional<std::int64_t> optionalInteger(const boost::json::object& json, std::string_view key);
[[nodiscard]] std::int64_t integerOr(const boost::json::object& json, std::string_view key, std::int64_t fallback);
[[nodiscard]] std::optional<bool> optionalBoolean(const boost::json::object& json, std::string_view key);
[[nodiscard]] bool booleanOr(const boost::json::object& json, std::string_view key, bool fallback);
// A required text that must parse as a date-time (a format error when it does not).
[[nodiscard]] UtcDateTime requiredDateTime(const boost::json::object& json, std::string_view key);

// Text that is not blank after trimming is parsed as it stands and must parse;
// absent, null, blank text and values that are not text give none.
[[nodiscard]] std::optional<UtcDateTime> nullableDateTime(const boost::json::value& value);
// Maintenance and telemetry records never fail on a time: anything that is not
// a parsable text gives none.
[[nodiscard]] std::optional<UtcDateTime> lenientDateTime(const boost::json::value& value);

// A nested record: "Expected a JSON object." unless the member is an object.
template <typename Read>
[[nodiscard]] auto requiredRecord(const boost::json::object& json, std::string_view key, Read read) {
  return read(requiredMap(member(json, key)));
}

// None when absent or null, else read as a required record.
template <typename Read>
[[nodiscard]] auto optionalRecord(const boost::json::object& json, std::string_view key, Read read)
    -> std::optional<decltype(read(std::declval<const boost::json::object&>()))> {
  const auto& value = member(json, key);
  if (value.is_null()) return std::nullopt;
  return read(requiredMap(value));
}

// Empty when absent or null, a type error when not an array, and every item
// read as a required record.
template <typename Read>
[[nodiscard]] auto recordList(const boost::json::object& json, std::string_view key, Read read)
    -> std::vector<decltype(read(std::declval<const boost::json::object&>()))> {
  std::vector<decltype(read(std::declval<const boost::json::object&>()))> records;
  const auto& value = member(json, key);
  if (value.is_null()) return records;
  if (!value.is_array()) throwTypeError(key, "a list");
  records.reserve(value.get_array().size());
  for (const auto& item : value.get_array()) records.push_back(read(requiredMap(item)));
  return records;
}

[[noreturn]] void throwUnknownEnumValue(std::string_view name);
[[noreturn]] void throwNoEnumValueWithThatName(std::string_view name);

// The first value whose name equals the text, case included.
template <typename E>
[[nodiscard]] E enumByName(std::string_view name) {
  if (const auto value = engine::enumFromName<E>(name)) return *value;
  throwUnknownEnumValue(name);
}

// The plain lookup some records use; only its message differs.
template <typename E>
[[nodiscard]] E standardEnumByName(std::string_view name) {
  if (const auto value = engine::enumFromName<E>(name)) return *value;
  throwNoEnumValueWithThatName(name);
}

// None for null or the empty text; a value that is not text is a type error.
template <typename E>
[[nodiscard]] std::optional<E> nullableEnumByName(const boost::json::value& value, std::string_view key = "") {
  if (value.is_null()) return std::nullopt;
  if (!value.is_string()) throwTypeError(key, "a string");
  if (value.get_string().empty()) return std::nullopt;
  return enumByName<E>(value.get_string());
}

template <typename E>
[[nodiscard]] std::vector<E> enumList(const boost::json::value& value) {
  std::vector<E> result;
  for (const auto& name : stringList(value)) result.push_back(enumByName<E>(name));
  return result;
}

// For records whose table gives a default for a missing or unknown name.
template <typename E>
[[nodiscard]] E enumOr(const boost::json::object& json, std::string_view key, E fallback) {
  const auto& value = member(json, key);
  if (value.is_null()) return fallback;
  if (!value.is_string()) throwTypeError(key, "a string");
  return engine::enumFromName<E>(value.get_string()).value_or(fallback);
}

}  // namespace zelk::protocol::detail
