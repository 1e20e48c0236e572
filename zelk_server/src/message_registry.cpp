/*
 * Routes each incoming envelope to the one handler registered for its type and shapes the answers
 * a session sends back. Handlers are added first and may then be wrapped with checks; dispatch
 * looks the type up and runs the result. A handler refuses by throwing, and dispatch turns the
 * exception into an error reply when the envelope carries a request id.
 */
#include "message_registry.h"

#include "client_texts.h"
#include "kept_answer.h"
#include "shared_message.h"

#include <QDebug>

#include <atomic>

namespace zelk::server {

// One counter serves all sessions and is atomic, so calls from different threads get different
// numbers. The first is 1.
std::uint64_t Session::nextSerial() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

void Session::sendShared(std::shared_ptr<const SharedMessage> message) { send(message->envelope()); }

void Session::sendKept(std::shared_ptr<const KeptAnswer> answer, std::optional<std::string> requestId) {
  // The closure shares ownership of the answer and holds its own request id, so one kept answer
  // can serve many requests.
  sendBuilt([answer = std::move(answer), requestId = std::move(requestId)] { return answer->envelope(requestId); });
}

void Session::reply(const protocol::OnlineEnvelope& request, std::string type, boost::json::object payload) {
  protocol::OnlineEnvelope answer;
  answer.type = std::move(type);
  answer.payload = std::move(payload);
  answer.requestId = request.requestId;
  send(answer);
}

void Session::replyError(const protocol::OnlineEnvelope& request, const std::string& code, const std::string& message,
                         bool retryable) {
  boost::json::object payload;
  payload["code"] = code;
  payload["message"] = message;
  payload["retryable"] = retryable;
  reply(request, "error", std::move(payload));
}

void MessageRegistry::add(std::string type, Handler handler) {
  // The type is copied, not moved, because the error text below still needs it. A second handler
  // never replaces the first.
  const auto [_, inserted] = handlers_.emplace(type, std::move(handler));
  if (!inserted) throw std::logic_error("A handler for '" + type + "' is already registered.");
}

// The check refuses by throwing, and then the inner handler does not run. Of several guards on one
// type, the last added runs first.
void MessageRegistry::guard(const std::string& type, Handler check) {
  const auto handler = handlers_.find(type);
  if (handler == handlers_.end()) throw std::logic_error("No handler for '" + type + "' to guard.");
  handler->second = [check = std::move(check), inner = std::move(handler->second)](Session& session,
                                                                                   const protocol::OnlineEnvelope& envelope) {
    check(session, envelope);
    inner(session, envelope);
  };
}

void MessageRegistry::dispatch(Session& session, const protocol::OnlineEnvelope& envelope) const {
  const auto handler = handlers_.find(envelope.type);
  if (handler == handlers_.end()) {
    if (envelope.requestId) {
      session.replyError(envelope, "unsupported_request", filledClientText("Unknown request type: {type}.", {{"type", envelope.type}}), false);
    }
    return;
  }
  try {
    handler->second(session, envelope);
  } catch (const RequestRefused& refusal) {
    if (envelope.requestId) session.replyError(envelope, refusal.code, refusal.what(), refusal.retryable);
  } catch (const std::exception& error) {
    // A handler that fails on a payload it cannot read answers like a refusal, so
    // the client's request does not wait for its time-out.
    qWarning().noquote() << "zelk_server:" << QString::fromStdString(envelope.type) << "failed:" << error.what();
    if (envelope.requestId) session.replyError(envelope, "invalid_request", error.what(), false);
  }
}

}  // namespace zelk::server
