#pragma once

// The one JSON text reader of the wire, shared by the client and the stand-in
// server, so that both refuse exactly the same texts: standard JSON in valid
// UTF-8, nested at most `wireJsonMaxDepth` levels, with every number finite and
// every fraction rounded correctly, so that a value read from JSON always has a
// JSON form and that form reads back to the same value.

#include "json_errors.h"

#include <boost/json.hpp>

#include <cstddef>
#include <string_view>

namespace zelk::protocol {

// The deepest nesting of arrays and objects a message may have (the document
// itself counts as one level). The deepest message the protocol carries (a
// replay frame's state holding a pending effect whose ability has an effect
// whose filter has alternatives, or a game log line with children) nests about
// twenty levels; the limit leaves room for several times that, and it is small
// enough that every recursive walk of a value stays far from the stack's end.
inline constexpr std::size_t wireJsonMaxDepth = 128;

// A JSON text the wire reader refuses: not JSON, not UTF-8, nested too deep, a
// number beyond the range of a double, or something after the value.
class WireJsonError : public FormatException {
 public:
  using FormatException::FormatException;
};

// Reads one JSON text. An integer that fits 64 bits stays an integer; any other
// number becomes the double nearest to it (one too large for a double is
// refused, one too small for it reads as zero). Throws WireJsonError.
[[nodiscard]] boost::json::value parseWireJson(std::string_view text);

namespace detail {

// True when the value nests more than `limit` levels of arrays and objects (a
// scalar is zero levels, [] is one). Looks no deeper than `limit` + 1 levels,
// so it is safe for a value of any depth.
[[nodiscard]] bool nestsDeeperThan(const boost::json::value& value, std::size_t limit);

}  // namespace detail
}  // namespace zelk::protocol
