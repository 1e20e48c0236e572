#pragma once

// Small pieces the card-definition codecs share: a walk over a large record object in
// its key order, the shared reading rules for values already taken from an object,
// enumeration keys with a default name, and lists written as arrays of texts or value
// names.

#include "json_reading.h"

#include "enum_names.h"
#include "immutable_list.h"

#include <boost/json.hpp>

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zelk::protocol::detail {

// The members of a large record object, found by walking the object once against the
// record's key order. Objects in the writer's order (the usual case) then answer every
// key, present or absent, without a hash lookup; any other object falls back to
// lookups by name.
class OrderedMembers {
 public:
  static constexpr std::size_t capacity = 64;

  OrderedMembers(const boost::json::object& json, std::span<const std::string_view> order)
      : json_(json), order_(order) {
    if (order.size() > capacity) {
      inOrder_ = false;
      return;
    }
    std::size_t next = 0;
    for (const auto& entry : json) {
      const std::string_view key = entry.key();
      while (next < order.size() && order[next] != key) ++next;
      if (next == order.size()) {
        inOrder_ = false;
        return;
      }
      slots_[next++] = &entry.value();
    }
  }

  // Absent and null alike give null. Asking in the record's order costs one comparison.
  [[nodiscard]] const boost::json::value& operator()(std::string_view key) {
    if (inOrder_) {
      if (asked_ < order_.size() && order_[asked_] != key) {
        std::size_t index = 0;
        while (index < order_.size() && order_[index] != key) ++index;
        asked_ = index;
      }
      if (asked_ < order_.size()) {
        const auto* value = slots_[asked_++];
        return value == nullptr ? absent() : *value;
      }
    }
    return member(json_, key);
  }

 private:
  static const boost::json::value& absent() {
    static const boost::json::value none;
    return none;
  }

  const boost::json::object& json_;
  std::span<const std::string_view> order_;
  std::array<const boost::json::value*, capacity> slots_{};
  std::size_t asked_ = 0;
  bool inOrder_ = true;
};

// The shared reading rules, for a value already taken from its object.
[[nodiscard]] inline std::optional<std::int64_t> optionalIntegerOf(const boost::json::value& value,
                                                                   std::string_view key) {
  if (value.is_null()) return std::nullopt;
  return integerFromNumber(value, key);
}

[[nodiscard]] inline std::int64_t integerOf(const boost::json::value& value, std::string_view key,
                                            std::int64_t fallback) {
  return value.is_null() ? fallback : integerFromNumber(value, key);
}

[[nodiscard]] inline std::optional<bool> optionalBooleanOf(const boost::json::value& value, std::string_view key) {
  if (value.is_null()) return std::nullopt;
  if (!value.is_bool()) throwTypeError(key, "a boolean");
  return value.get_bool();
}

[[nodiscard]] inline bool booleanOf(const boost::json::value& value, std::string_view key, bool fallback) {
  return optionalBooleanOf(value, key).value_or(fallback);
}

[[nodiscard]] inline std::optional<std::string> optionalStringOf(const boost::json::value& value,
                                                                 std::string_view key) {
  if (value.is_null()) return std::nullopt;
  if (!value.is_string()) throwTypeError(key, "a string");
  return std::string(value.get_string());
}

template <typename E>
[[nodiscard]] E enumOf(const boost::json::value& value, std::string_view key, E fallback) {
  if (value.is_null()) return fallback;
  if (!value.is_string()) throwTypeError(key, "a string");
  return enumByName<E>(value.get_string());
}

// As recordList, for a value already taken from its object.
template <typename Read>
[[nodiscard]] auto recordListOf(const boost::json::value& value, std::string_view key, Read read)
    -> std::vector<decltype(read(std::declval<const boost::json::object&>()))> {
  std::vector<decltype(read(std::declval<const boost::json::object&>()))> records;
  if (value.is_null()) return records;
  if (!value.is_array()) throwTypeError(key, "a list");
  records.reserve(value.get_array().size());
  for (const auto& item : value.get_array()) records.push_back(read(requiredMap(item)));
  return records;
}

// Absent or null gives the fallback; any other name must be one of the values.
template <typename E>
[[nodiscard]] E enumNamedOr(const boost::json::object& json, std::string_view key, E fallback) {
  return enumOf(member(json, key), key, fallback);
}

template <typename E>
[[nodiscard]] boost::json::string_view nameOf(E value) {
  const std::string_view name = engine::enumName(value);
  return {name.data(), name.size()};
}

// Any list of texts the engine keeps (immutable or the rule log's recent lines).
template <typename Texts>
[[nodiscard]] boost::json::array textArray(const Texts& items) {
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

// Any list of records the engine keeps (immutable or chunked).
template <typename Items, typename T>
[[nodiscard]] boost::json::array objectArray(const Items& items, boost::json::object (*write)(const T&)) {
  boost::json::array array;
  array.reserve(items.size());
  for (const auto& item : items) array.emplace_back(write(item));
  return array;
}

template <typename T>
[[nodiscard]] engine::ImmutableList<T> immutable(std::vector<T> items) {
  return engine::ImmutableList<T>(std::move(items));
}

}  // namespace zelk::protocol::detail
