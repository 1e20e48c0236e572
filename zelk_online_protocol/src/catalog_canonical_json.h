#pragma once

#include <boost/json.hpp>

#include <functional>
#include <string>
#include <string_view>

namespace zelk::protocol {

// The one compact JSON form of the card catalogue, shared by the game server
// that publishes a catalogue and the client that verifies it: the catalogue's
// content digest is taken over these bytes, so both sides must agree on every
// one of them. No white space; object members in their stored order; texts with
// the short escapes for quotation mark, reverse solidus, \b \t \n \f \r, other
// control characters as \u00xx (lower-case hexadecimal) and everything else as
// itself in UTF-8.
//
// Fractions are written as the server prints them (5.0 stays 5.0). Throws
// JsonTypeError for a number that has no JSON form (an overflowing exponent
// read as infinity).
[[nodiscard]] std::string writeCatalogCanonicalJson(const boost::json::value& value);
// The same for an array or an object, without copying it into a value first.
[[nodiscard]] std::string writeCatalogCanonicalJson(const boost::json::array& array);
[[nodiscard]] std::string writeCatalogCanonicalJson(const boost::json::object& object);

// Appends the canonical form of the value to the text.
void appendCatalogCanonicalJson(std::string& out, const boost::json::value& value);
void appendCatalogCanonicalJson(std::string& out, const boost::json::object& object);

// Hands the canonical form on in consecutive pieces, so a digest of a large
// catalogue needs no copy of its whole text.
void streamCatalogCanonicalJson(const boost::json::array& array, const std::function<void(std::string_view)>& consume);

}  // namespace zelk::protocol
