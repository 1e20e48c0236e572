#pragma once

#include <boost/json.hpp>

#include <string>

namespace zelk::protocol {

// The one compact JSON form of the card catalogue, shared by the game server
// that publishes a catalogue and the client that verifies it: the catalogue's
// content digest is taken over these bytes, so both sides must agree on every
// one of them. No white space; object members in their stored order; texts with
// the short escapes for quotation mark, reverse solidus, \b \t \n \f \r, other
// control characters as \u00xx (lower-case hexadecimal) and everything else as
// itself in UTF-8.
//
// Throws FormatException for a number that has no JSON form (an overflowing
// exponent read as infinity).
[[nodiscard]] std::string writeCatalogCanonicalJson(const boost::json::value& value);

// Appends the canonical form of the value to the text.
void appendCatalogCanonicalJson(std::string& out, const boost::json::value& value);

}  // namespace zelk::protocol
