#pragma once

// What every fuzz target shares: the input as text, and a failure that stops
// the run with a message and the input saved by libFuzzer.

#include <boost/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace zelk::fuzz {

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

[[noreturn]] inline void fail(const std::string& what) {
  std::fprintf(stderr, "property broken: %s\n", what.c_str());
  std::abort();
}

inline void check(bool holds, const std::string& what) {
  if (!holds) fail(what);
}

// The input cut in two at the first line break: two texts for targets that
// need two (a state and a patch, two keys).
inline std::pair<std::string_view, std::string_view> split(std::string_view input) {
  const auto at = input.find('\n');
  if (at == std::string_view::npos) return {input, {}};
  return {input.substr(0, at), input.substr(at + 1)};
}

}  // namespace zelk::fuzz
