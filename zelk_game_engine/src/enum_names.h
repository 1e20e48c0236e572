#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>

namespace zelk::engine {

// The value names of an enumeration, in declaration order, for every enumeration
// that is written out by name (logs, the wire protocol). Each such enumeration
// specialises EnumNames with `static constexpr std::array<std::string_view, N> names`
// and numbers its values 0..N-1 in declaration order.
template <typename E>
struct EnumNames;

template <typename E>
[[nodiscard]] constexpr std::string_view enumName(E value) {
  return EnumNames<E>::names[static_cast<std::size_t>(value)];
}

template <typename E>
[[nodiscard]] constexpr std::size_t enumCount() {
  return EnumNames<E>::names.size();
}

// The first value whose name equals the text; names are case-sensitive.
template <typename E>
[[nodiscard]] constexpr std::optional<E> enumFromName(std::string_view name) {
  const auto& names = EnumNames<E>::names;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<E>(i);
  }
  return std::nullopt;
}

}  // namespace zelk::engine
