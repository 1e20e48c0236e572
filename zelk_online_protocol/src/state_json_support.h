#pragma once

// Reading and writing helpers the match-state codecs share on top of the definition
// helpers: optional members put only when set, maps of texts or numbers, and lists of
// records read into immutable lists.

#include "definition_json_support.h"

#include "immutable_list.h"
#include "ordered_map.h"

#include <boost/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelk::protocol::detail {

// A list of records put as an array of objects, or left out when it is empty.
template <typename T>
void putUnlessEmpty(boost::json::object& json, std::string_view key, const engine::ImmutableList<T>& items,
                    boost::json::object (*write)(const T&)) {
  if (!items.empty()) json.emplace(key, objectArray(items, write));
}

inline void putIfSet(boost::json::object& json, std::string_view key, const std::optional<std::string>& value) {
  if (value) json.emplace(key, *value);
}

inline void putIfSet(boost::json::object& json, std::string_view key, const std::optional<std::int64_t>& value) {
  if (value) json.emplace(key, *value);
}

inline void putIfSet(boost::json::object& json, std::string_view key, const std::optional<bool>& value) {
  if (value) json.emplace(key, *value);
}

inline void putIfTrue(boost::json::object& json, std::string_view key, bool value) {
  if (value) json.emplace(key, true);
}

[[nodiscard]] inline engine::ImmutableList<std::string> textList(const boost::json::object& json,
                                                                 std::string_view key) {
  return immutable(stringList(member(json, key)));
}

template <typename Read>
[[nodiscard]] auto immutableRecordList(const boost::json::object& json, std::string_view key, Read read) {
  return immutable(recordList(json, key, read));
}

template <typename E>
[[nodiscard]] E requiredEnum(const boost::json::object& json, std::string_view key) {
  const auto& value = member(json, key);
  if (!value.is_string()) throwTypeError(key, "a string");
  return enumByName<E>(value.get_string());
}

[[nodiscard]] inline bool requiredBoolean(const boost::json::object& json, std::string_view key) {
  const auto& value = member(json, key);
  if (!value.is_bool()) throwTypeError(key, "a boolean");
  return value.get_bool();
}

[[nodiscard]] inline boost::json::object textMapToJson(const engine::OrderedMap<std::string, std::string>& map) {
  boost::json::object json(map.size());
  for (const auto& [key, value] : map) json.emplace(key, value);
  return json;
}

[[nodiscard]] inline boost::json::object numberMapToJson(const engine::OrderedMap<std::string, std::int64_t>& map) {
  boost::json::object json(map.size());
  for (const auto& [key, value] : map) json.emplace(key, value);
  return json;
}

// Absent or null gives an empty map; every value must be a string.
[[nodiscard]] inline engine::OrderedMap<std::string, std::string> textMapOf(const boost::json::object& json,
                                                                            std::string_view key) {
  const auto* map = stringMap(member(json, key));
  std::vector<std::pair<std::string, std::string>> entries;
  if (map == nullptr) return {};
  entries.reserve(map->size());
  for (const auto& entry : *map) {
    if (!entry.value().is_string()) throwTypeError(entry.key(), "a string");
    entries.emplace_back(std::string(entry.key()), std::string(entry.value().get_string()));
  }
  return engine::OrderedMap<std::string, std::string>(std::move(entries));
}

// Absent or null gives an empty map; every value must be a number, truncated.
[[nodiscard]] inline engine::OrderedMap<std::string, std::int64_t> numberMapOf(const boost::json::object& json,
                                                                               std::string_view key) {
  const auto* map = stringMap(member(json, key));
  std::vector<std::pair<std::string, std::int64_t>> entries;
  if (map == nullptr) return {};
  entries.reserve(map->size());
  for (const auto& entry : *map) {
    entries.emplace_back(std::string(entry.key()), integerFromNumber(entry.value(), entry.key()));
  }
  return engine::OrderedMap<std::string, std::int64_t>(std::move(entries));
}

}  // namespace zelk::protocol::detail
