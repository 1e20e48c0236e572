#pragma once

// The digest both sides compute over a state to find out whether their copies
// still agree: FNV-1a 64 over the canonical JSON text (members sorted by key,
// no white space), written as signed hexadecimal of at least 16 characters.

#include <boost/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace zelk::protocol {

// Fails with a JsonTypeError only for a number that has no JSON form, and with a
// FormatException for a value nested deeper than the wire reader reads
// (wireJsonMaxDepth), which no state read from the wire or made by a patch is.
// The same holds for the canonical forms below.
[[nodiscard]] std::string onlineStateDigest(const boost::json::value& state);
// The same for a state held as an object, read in place: through the overload
// above it would first be copied whole into a value.
[[nodiscard]] std::string onlineStateDigest(const boost::json::object& state);

// The compact text of the canonical form (members sorted by key in UTF-16
// code-unit order, no white space): the exact bytes the digest hashes, and the
// bytes a signed update manifest is signed over.
[[nodiscard]] std::string canonicalJsonText(const boost::json::value& value);
[[nodiscard]] std::string canonicalJsonText(const boost::json::object& value);

namespace detail {

inline constexpr std::uint64_t fnvOffsetBasis = 0xcbf29ce484222325ULL;
inline constexpr std::uint64_t fnvPrime = 0x100000001b3ULL;

[[nodiscard]] constexpr std::uint64_t fnv1a64(std::string_view bytes, std::uint64_t hash = fnvOffsetBasis) {
  for (const char byte : bytes) {
    hash ^= static_cast<unsigned char>(byte);
    hash *= fnvPrime;
  }
  return hash;
}

// The hash read as a signed number in lower-case hexadecimal, filled on the
// left with zeros (in front of any minus sign) to 16 characters.
[[nodiscard]] std::string digestText(std::uint64_t hash);

// True when `left` sorts before `right` comparing UTF-16 code units; both are UTF-8.
[[nodiscard]] bool utf16KeyLess(std::string_view left, std::string_view right);

}  // namespace detail
}  // namespace zelk::protocol
