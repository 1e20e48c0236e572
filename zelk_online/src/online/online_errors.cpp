/*
 * Turns a refusal envelope into an exception and sorts caught errors by type. The classifiers
 * rethrow the pointer and let the catch clauses choose, so they need a pointer that holds an
 * exception. The retryable flag read from the payload links the two halves: it later decides
 * whether isTransportFailure accepts the refusal.
 */
#include "online/online_errors.h"

#include <optional>

#include "json_errors.h"

namespace zelk::online {
namespace {

std::optional<std::string> optionalText(const boost::json::object& payload, std::string_view key) {
  const auto* value = payload.if_contains(key);
  if (value == nullptr || value->is_null()) return std::nullopt;
  if (!value->is_string()) throw protocol::JsonTypeError("Error key '" + std::string(key) + "' is not a string.");
  return std::string(value->get_string());
}

}  // namespace

OnlineRequestException OnlineRequestException::fromEnvelope(const protocol::OnlineEnvelope& envelope) {
  const auto& payload = envelope.payload;
  auto code = optionalText(payload, "errorCode");
  // The second key is read only when the first is missing or null; an error of type in the first
  // is not papered over.
  if (!code) code = optionalText(payload, "code");
  auto message = optionalText(payload, "errorMessage");
  if (!message) message = optionalText(payload, "message");
  bool retryable = false;
  if (const auto* value = payload.if_contains("retryable"); value != nullptr && !value->is_null()) {
    if (!value->is_bool()) throw protocol::JsonTypeError("Error key 'retryable' is not a boolean.");
    retryable = value->get_bool();
  }
  // An empty payload thus gives "request_failed", "Server request failed." and not retryable.
  return {code.value_or("request_failed"), message.value_or("Server request failed."), retryable};
}

std::string errorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& exception) {
    return exception.what();
  } catch (...) {
    return "Unknown error.";
  }
}

bool isTransportFailure(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const OnlineConnectionException&) {
    return true;
  } catch (const TimeoutError&) {
    return true;
  } catch (const OnlineRequestException& refusal) {
    return refusal.retryable;
  } catch (const StateError& stateError) {
    // The texts are compared whole, so rewording either message where it is thrown would make that
    // failure final.
    const std::string_view message = stateError.what();
    return message == "Not connected to an online server." || message == "Disconnected from server.";
  } catch (...) {
    return false;
  }
}

bool isServerRefusal(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const OnlineRequestException&) {
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace zelk::online
