#pragma once

#include <chrono>
#include <exception>
#include <stdexcept>
#include <string>

#include "online_envelope.h"

namespace zelk::online {

// The server refused a request ("error" or "mutationRejected").
class OnlineRequestException : public std::runtime_error {
 public:
  OnlineRequestException(std::string code, std::string message, bool retryable)
      : std::runtime_error(message), code(std::move(code)), message(std::move(message)), retryable(retryable) {}

  // Reads "errorCode"/"code", "errorMessage"/"message" and "retryable"; a key
  // present with a value of the wrong type fails the read.
  [[nodiscard]] static OnlineRequestException fromEnvelope(const protocol::OnlineEnvelope& envelope);

  // The stored session must be discarded.
  [[nodiscard]] bool isSessionInvalid() const { return code == "session_invalid"; }

  std::string code;
  std::string message;
  bool retryable;
};

// The connection, or setting it up, failed.
class OnlineConnectionException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A local precondition of the client does not hold ("Not connected to an online server.").
class StateError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Nothing answered in time.
class TimeoutError : public std::runtime_error {
 public:
  TimeoutError(const std::string& message, std::chrono::milliseconds waited)
      : std::runtime_error(message), waited(waited) {}
  std::chrono::milliseconds waited;
};

// The text of any error, as the screens show it.
[[nodiscard]] std::string errorText(const std::exception_ptr& error);

// Failures worth one more attempt on a fresh connection: a lost connection, a
// time-out, a refusal the server marks as temporary, and sending while there was
// no connection. Everything else (other state errors, refusals, unreadable
// answers) is final.
[[nodiscard]] bool isTransportFailure(const std::exception_ptr& error);

// An answer of the server refusing the request, temporary or not: the connection carried it.
[[nodiscard]] bool isServerRefusal(const std::exception_ptr& error);

}  // namespace zelk::online
