#pragma once

// State patches: the list of operations the server sends to turn the state both
// sides hold into the next one. A patch applies completely or not at all, and
// never changes what it is given.

#include <boost/json.hpp>

#include <string>
#include <vector>

namespace zelk::protocol {

// A new object with every operation of `patch` applied in order. Fails with a
// FormatException ("Wire patch ...") or a JsonTypeError; the result shares no
// memory with either input. Neither the state given nor any state a patch
// produces may nest deeper than the wire reader reads (wireJsonMaxDepth).
[[nodiscard]] boost::json::object applyOnlineStatePatch(const boost::json::object& state,
                                                        const boost::json::array& patch);
// The same for values straight off the wire: the state must be an object and
// the patch an array, else a JsonTypeError.
[[nodiscard]] boost::json::object applyOnlineStatePatch(const boost::json::value& state,
                                                        const boost::json::value& patch);

namespace detail {

// A deep copy in fresh default storage, in the source's member order.
[[nodiscard]] boost::json::value copyJson(const boost::json::value& value);

}  // namespace detail
}  // namespace zelk::protocol
