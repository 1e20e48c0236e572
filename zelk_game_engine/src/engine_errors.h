#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace zelk::engine {

// Malformed card data: a value the model cannot stand for (an unknown legacy name, a
// combination no rule covers). Names the offending argument and, where one helps, the
// value that was refused.
class ArgumentError : public std::invalid_argument {
 public:
  ArgumentError(std::string argumentName, std::string message, std::optional<std::string> invalidValue = std::nullopt)
      : std::invalid_argument(describe(argumentName, message, invalidValue)),
        argumentName_(std::move(argumentName)),
        message_(std::move(message)),
        invalidValue_(std::move(invalidValue)) {}

  [[nodiscard]] const std::string& argumentName() const { return argumentName_; }
  [[nodiscard]] const std::string& message() const { return message_; }
  [[nodiscard]] const std::optional<std::string>& invalidValue() const { return invalidValue_; }

 private:
  static std::string describe(const std::string& name, const std::string& message,
                              const std::optional<std::string>& value) {
    std::string text = "Invalid argument";
    if (value) text += " (" + *value + ")";
    return text + " for \"" + name + "\": " + message;
  }

  std::string argumentName_;
  std::string message_;
  std::optional<std::string> invalidValue_;
};

// A broken invariant of the engine's own values (a player id that is not in the match,
// a condition with neither form): a programming error, never a rule violation.
class StateError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// A record read from outside that misses a required field or holds a value of the
// wrong form; the message names the field.
class FormatError : public std::runtime_error {
 public:
  FormatError(std::string field, const std::string& message)
      : std::runtime_error(message), field_(std::move(field)) {}

  [[nodiscard]] const std::string& field() const { return field_; }

 private:
  std::string field_;
};

}  // namespace zelk::engine
