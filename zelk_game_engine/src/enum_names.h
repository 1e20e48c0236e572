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
// and `static constexpr std::string_view typeName`, and numbers its values 0..N-1 in
// declaration order. ZELK_ENUM below writes both from one list.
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

template <typename E>
[[nodiscard]] constexpr std::size_t enumIndex(E value) {
  return static_cast<std::size_t>(value);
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

namespace detail {

constexpr std::size_t countEnumValueNames(std::string_view list) {
  std::size_t count = 1;
  for (char c : list) {
    if (c == ',') ++count;
  }
  return count;
}

constexpr bool isEnumListBlank(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }

// Splits the stringised enumerator list. A trailing underscore is dropped, so that a
// value whose name is a C++ keyword (`public_`, `static_`, `auto_`) keeps its own name
// on the wire and in the logs.
template <std::size_t N>
constexpr std::array<std::string_view, N> splitEnumValueNames(std::string_view list) {
  std::array<std::string_view, N> names{};
  std::size_t start = 0;
  for (std::size_t i = 0; i < N; ++i) {
    std::size_t end = list.find(',', start);
    if (end == std::string_view::npos) end = list.size();
    std::size_t first = start;
    std::size_t last = end;
    while (first < last && isEnumListBlank(list[first])) ++first;
    while (last > first && isEnumListBlank(list[last - 1])) --last;
    if (last > first && list[last - 1] == '_') --last;
    names[i] = list.substr(first, last - first);
    start = end + 1;
  }
  return names;
}

}  // namespace detail

}  // namespace zelk::engine

// Declares `enum class Name { values... }` together with its EnumNames table. Use it
// directly inside namespace zelk::engine.
#define ZELK_ENUM(Name, ...)                                                                  \
  enum class Name { __VA_ARGS__ };                                                            \
  template <>                                                                                 \
  struct EnumNames<Name> {                                                                    \
    static constexpr std::string_view typeName = #Name;                                       \
    static constexpr auto names = ::zelk::engine::detail::splitEnumValueNames<                \
        ::zelk::engine::detail::countEnumValueNames(#__VA_ARGS__)>(#__VA_ARGS__);              \
  }

// As ZELK_ENUM, for an enumeration private to the engine: declares `detail::Name`.
#define ZELK_DETAIL_ENUM(Name, ...)                                                           \
  namespace detail {                                                                          \
  enum class Name { __VA_ARGS__ };                                                            \
  }                                                                                           \
  template <>                                                                                 \
  struct EnumNames<detail::Name> {                                                            \
    static constexpr std::string_view typeName = #Name;                                       \
    static constexpr auto names = ::zelk::engine::detail::splitEnumValueNames<                \
        ::zelk::engine::detail::countEnumValueNames(#__VA_ARGS__)>(#__VA_ARGS__);              \
  }
