/*
 * Turns JSON text into a Boost.JSON value through a custom parser handler, and measures how deeply
 * a finished value nests. parseWireJson feeds the text to the parser, whose events reach
 * WireHandler; the handler pushes each piece onto a value stack, from which the finished value is
 * released. Failures leave parseWireJson as WireJsonError, with separate messages for oversized
 * numbers and for excessive depth.
 */
#include "wire_json.h"

#include <boost/json/basic_parser_impl.hpp>

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace zelk::protocol {
namespace {

// Kept beside the parser's error code so that parseWireJson can tell a number refused by on_double
// from other errors.
enum class NumberFault { none, tooLarge };

// Builds the value as Boost.JSON's own parser does, except for fractions: the
// parser of this Boost version rounds long numbers imprecisely (and turns some
// finite ones into infinity), so every fraction is converted again from its text.
struct WireHandler {
  // The parser requires these four limits of its handler; they are set to what the Boost.JSON
  // containers can hold.
  static constexpr std::size_t max_object_size = boost::json::object::max_size();
  static constexpr std::size_t max_array_size = boost::json::array::max_size();
  static constexpr std::size_t max_key_size = boost::json::string::max_size();
  static constexpr std::size_t max_string_size = boost::json::string::max_size();

  boost::json::value_stack stack;
  // Collects the text of a number that arrives in pieces. Each final number event clears it, or
  // the old digits would run into the next number.
  std::string numberText;
  NumberFault fault = NumberFault::none;

  bool on_document_begin(boost::json::error_code&) { return true; }
  bool on_document_end(boost::json::error_code&) { return true; }
  bool on_object_begin(boost::json::error_code&) { return true; }
  // The n members are already on the stack as keys and values, and push_object folds them into one
  // object. If a key repeats, its last value is kept.
  bool on_object_end(std::size_t n, boost::json::error_code&) {
    stack.push_object(n);
    return true;
  }
  bool on_array_begin(boost::json::error_code&) { return true; }
  bool on_array_end(std::size_t n, boost::json::error_code&) {
    stack.push_array(n);
    return true;
  }
  bool on_key_part(boost::json::string_view s, std::size_t, boost::json::error_code&) {
    stack.push_chars(s);
    return true;
  }
  bool on_key(boost::json::string_view s, std::size_t, boost::json::error_code&) {
    stack.push_key(s);
    return true;
  }
  bool on_string_part(boost::json::string_view s, std::size_t, boost::json::error_code&) {
    stack.push_chars(s);
    return true;
  }
  bool on_string(boost::json::string_view s, std::size_t, boost::json::error_code&) {
    stack.push_string(s);
    return true;
  }
  bool on_number_part(boost::json::string_view s, boost::json::error_code&) {
    numberText.append(s.data(), s.size());
    return true;
  }
  bool on_int64(std::int64_t i, boost::json::string_view, boost::json::error_code&) {
    numberText.clear();
    stack.push_int64(i);
    return true;
  }
  bool on_uint64(std::uint64_t u, boost::json::string_view, boost::json::error_code&) {
    numberText.clear();
    stack.push_uint64(u);
    return true;
  }
  // Receives fractions, numbers with an exponent and integers too large for 64 bits. The last
  // piece is appended first, so the conversion sees the whole text.
  bool on_double(double approximate, boost::json::string_view s, boost::json::error_code& ec) {
    numberText.append(s.data(), s.size());
    double exact = 0;
    const char* first = numberText.data();
    const char* last = first + numberText.size();
    const auto [end, error] = std::from_chars(first, last, exact);
    if (error == std::errc::result_out_of_range) {
      // The text is JSON, so the conversion fails only past either end of the
      // range of a double; the approximation tells which end.
      if (!std::isfinite(approximate) || std::fabs(approximate) >= 1) {
        fault = NumberFault::tooLarge;
        ec = boost::json::error::exponent_overflow;
        return false;
      }
      // Keeps the sign of a number too small to represent: -1e-400 becomes -0.0. The text must
      // still be there at this point, so it is cleared only afterwards.
      exact = numberText.front() == '-' ? -0.0 : 0.0;
    } else if (error != std::errc() || end != last || !std::isfinite(exact)) {
      ec = boost::json::error::syntax;
      return false;
    }
    numberText.clear();
    stack.push_double(exact);
    return true;
  }
  bool on_bool(bool b, boost::json::error_code&) {
    stack.push_bool(b);
    return true;
  }
  bool on_null(boost::json::error_code&) {
    stack.push_null();
    return true;
  }
  bool on_comment_part(boost::json::string_view, boost::json::error_code&) { return true; }
  bool on_comment(boost::json::string_view, boost::json::error_code&) { return true; }
};

}  // namespace

boost::json::value parseWireJson(std::string_view text) {
  boost::json::parse_options options;
  options.max_depth = wireJsonMaxDepth;
  boost::json::basic_parser<WireHandler> parser(options);
  parser.handler().stack.reset();
  boost::json::error_code error;
  // Passing false says no more text follows, so a document cut short is an error and not a pause.
  const std::size_t consumed = parser.write_some(false, text.data(), text.size(), error);
  // The parser stops after one complete value and the whitespace behind it. For "{} x" the x is
  // left over and makes the text invalid.
  if (!error && consumed < text.size()) error = boost::json::error::extra_data;
  if (error) {
    if (parser.handler().fault == NumberFault::tooLarge) {
      throw WireJsonError("A JSON number is too large for a double.");
    }
    if (error == boost::json::error::too_deep) {
      throw WireJsonError("JSON nesting is deeper than " + std::to_string(wireJsonMaxDepth) + " levels.");
    }
    throw WireJsonError("Invalid JSON text: " + error.message() + ".");
  }
  return parser.handler().stack.release();
}

// Counts arrays and objects as levels, even empty ones, and scalars as none. With limit 1, [1]
// passes, but in [[1]] the inner array meets limit 0 and gives true. The descent stops there, so
// the limit also bounds the recursion.
bool detail::nestsDeeperThan(const boost::json::value& value, std::size_t limit) {
  if (value.is_array()) {
    if (limit == 0) return true;
    for (const auto& item : value.get_array()) {
      if (nestsDeeperThan(item, limit - 1)) return true;
    }
    return false;
  }
  if (value.is_object()) {
    if (limit == 0) return true;
    for (const auto& member : value.get_object()) {
      if (nestsDeeperThan(member.value(), limit - 1)) return true;
    }
  }
  return false;
}

}  // namespace zelk::protocol
