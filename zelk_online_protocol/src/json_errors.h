#pragma once

#include <stdexcept>
#include <string>

namespace zelk::protocol {

// A wire record or patch that is not in the expected form; the text is one of
// the fixed messages the codecs promise.
class FormatException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A JSON value of the wrong type where a record expects another.
class JsonTypeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An enumeration name that is not one of the enumeration's value names.
class ArgumentError : public std::invalid_argument {
 public:
  ArgumentError(std::string argumentName, std::string message, std::string invalidValue)
      : std::invalid_argument(message),
        argumentName(std::move(argumentName)),
        invalidValue(std::move(invalidValue)) {}
  std::string argumentName;
  std::string invalidValue;
};

}  // namespace zelk::protocol
