#pragma once

// The text a JSON value stands for where a record or a message quotes it: the
// way the server's language prints its values, so both sides agree on it.

#include <boost/json.hpp>

#include <string>

namespace zelk::protocol::detail {

// Shortest round trip, ".0" on whole values, an exponent from 1e21 up and below
// 1e-6. A value that is not finite has no JSON form: a JsonTypeError.
[[nodiscard]] std::string fractionText(double number);

// A string as itself, null as "null", numbers and booleans as written; arrays
// and objects as their compact JSON.
[[nodiscard]] std::string textForm(const boost::json::value& value);

}  // namespace zelk::protocol::detail
