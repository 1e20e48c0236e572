#pragma once

// Reading and writing helpers of the online message records (match messages, rooms,
// replays, decks, social and ranked records) on top of the shared reading rules.

#include "json_date_time.h"
#include "json_reading.h"

#include "ordered_map.h"

#include <boost/json.hpp>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelk::protocol::detail {

// A required name looked up with the standard lookup ("No enum value with that name").
template <typename E>
[[nodiscard]] E requiredStandardEnum(const boost::json::object& json, std::string_view key) {
  const auto& value = member(json, key);
  if (!value.is_string()) throwTypeError(key, "a string");
  return standardEnumByName<E>(value.get_string());
}

// None when absent or null; otherwise as requiredStandardEnum.
template <typename E>
[[nodiscard]] std::optional<E> optionalStandardEnum(const boost::json::object& json, std::string_view key) {
  if (member(json, key).is_null()) return std::nullopt;
  return requiredStandardEnum<E>(json, key);
}

// Absent or null is the fallback, a number is truncated, anything else a type error.
[[nodiscard]] inline std::int64_t countOr(const boost::json::object& json, std::string_view key,
                                          std::int64_t fallback) {
  const auto& value = member(json, key);
  return value.is_null() ? fallback : integerFromNumber(value, key);
}

// A number times 100,000, held at the 64-bit range rather than overflowing.
[[nodiscard]] inline std::int64_t scaledToBounty(std::int64_t rating) {
  constexpr std::int64_t scale = 100'000;
  constexpr auto largest = std::numeric_limits<std::int64_t>::max() / scale;
  if (rating > largest) return std::numeric_limits<std::int64_t>::max();
  if (rating < -largest) return std::numeric_limits<std::int64_t>::min();
  return rating * scale;
}

[[nodiscard]] inline boost::json::array textsToJson(const std::vector<std::string>& items) {
  boost::json::array array;
  array.reserve(items.size());
  for (const auto& item : items) array.emplace_back(item);
  return array;
}

template <typename T>
[[nodiscard]] boost::json::array recordsToJson(const std::vector<T>& items) {
  boost::json::array array;
  array.reserve(items.size());
  for (const auto& item : items) array.emplace_back(item.toJson());
  return array;
}

template <typename T>
[[nodiscard]] boost::json::array recordsToJson(const std::vector<T>& items, boost::json::object (*write)(const T&)) {
  boost::json::array array;
  array.reserve(items.size());
  for (const auto& item : items) array.emplace_back(write(item));
  return array;
}

template <typename V>
[[nodiscard]] boost::json::object mapToJson(const engine::OrderedMap<std::string, V>& map) {
  boost::json::object json(map.size());
  for (const auto& [key, value] : map) json.emplace(key, value);
  return json;
}

[[nodiscard]] inline boost::json::value timeText(UtcDateTime time) { return boost::json::value(formatUtcDateTime(time)); }

inline void putTimeIfSet(boost::json::object& json, std::string_view key, const std::optional<UtcDateTime>& time) {
  if (time) json.emplace(key, formatUtcDateTime(*time));
}

}  // namespace zelk::protocol::detail
