#pragma once

#include "json_errors.h"

#include <boost/json.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zelk::protocol::test {

// What a read raised, as one text a table of cases can compare: "format: <message>",
// "type", "argument <name>: <message> (<value>)", or "accepted". Any other exception
// escapes and fails the test.
inline std::string readFailure(const std::function<void()>& read) {
  try {
    read();
  } catch (const FormatException& error) {
    return std::string("format: ") + error.what();
  } catch (const JsonTypeError&) {
    return "type";
  } catch (const ArgumentError& error) {
    return "argument " + error.argumentName + ": " + error.what() + " (" + error.invalidValue + ")";
  }
  return "accepted";
}

inline std::vector<std::string> keysOf(const boost::json::object& json) {
  std::vector<std::string> keys;
  for (const auto& entry : json) keys.emplace_back(entry.key());
  return keys;
}

inline boost::json::object objectFrom(std::string_view text) { return boost::json::parse(text).as_object(); }

}  // namespace zelk::protocol::test
