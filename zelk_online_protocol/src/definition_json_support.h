#pragma once

// Small pieces the card-definition codecs share: enumeration keys with a default
// name, and lists written as arrays of texts or value names.

#include "json_reading.h"

#include "enum_names.h"
#include "immutable_list.h"

#include <boost/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace zelk::protocol::detail {

// Absent or null gives the fallback; any other name must be one of the values.
template <typename E>
[[nodiscard]] E enumNamedOr(const boost::json::object& json, std::string_view key, E fallback) {
  const auto& value = member(json, key);
  if (value.is_null()) return fallback;
  if (!value.is_string()) throwTypeError(key, "a string");
  return enumByName<E>(value.get_string());
}

template <typename E>
[[nodiscard]] boost::json::string_view nameOf(E value) {
  const std::string_view name = engine::enumName(value);
  return {name.data(), name.size()};
}

[[nodiscard]] inline boost::json::array textArray(const engine::ImmutableList<std::string>& items) {
  boost::json::array array;
  array.reserve(items.size());
  for (const auto& item : items) array.emplace_back(item);
  return array;
}

template <typename E>
[[nodiscard]] boost::json::array nameArray(const engine::ImmutableList<E>& items) {
  boost::json::array array;
  array.reserve(items.size());
  for (const auto item : items) array.emplace_back(nameOf(item));
  return array;
}

template <typename T>
[[nodiscard]] engine::ImmutableList<T> immutable(std::vector<T> items) {
  return engine::ImmutableList<T>(std::move(items));
}

}  // namespace zelk::protocol::detail
