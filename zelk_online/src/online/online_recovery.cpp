// Restoring the authenticated connection after a lost or stale socket, resuming
// a stored session, and following the server when it routes a room elsewhere.

#include <QUrlQuery>

#include "json_errors.h"
#include "online/online_game_client.h"

namespace zelk::online {
namespace {

using protocol::OnlineEnvelope;

const std::string authReplacedText = "A newer authentication attempt replaced this request.";

// Tells whether a failed resume was due to the connection, which decides if resumeSession closes
// the transport. A StateError is matched by its exact text, so rewording either message where it
// is thrown changes the result here.
bool isResumeTransportFailure(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const StateError& state) {
    const std::string_view text = state.what();
    return text == "Not connected to an online server." || text == "Disconnected from server.";
  } catch (const OnlineConnectionException&) {
    return true;
  } catch (const TimeoutError&) {
    return true;
  } catch (...) {
    return false;
  }
}

// Missing and null both give nullopt, but a value of another type throws, so a malformed route
// answer ends with an error instead of passing as an absent one.
std::optional<std::string> optionalString(const boost::json::object& payload, std::string_view key) {
  const auto* value = payload.if_contains(key);
  if (value == nullptr || value->is_null()) return std::nullopt;
  if (!value->is_string()) throw protocol::JsonTypeError("Key '" + std::string(key) + "' is not a string.");
  return std::string(value->get_string());
}

}  // namespace

// --- Session resume ---------------------------------------------------------------------

Future<OnlineAuthResult> OnlineGameClient::resumeSession(QString serverUrl, std::string sessionToken,
                                                         bool preservePresentation) {
  // Each call takes the next number, and the newest number wins. If call 4 is still waiting when
  // call 5 starts, call 4 finds 5 at its next check and gives up, leaving the shared
  // authentication state to call 5.
  const auto attempt = ++resumeAttempt_;
  std::optional<std::string> requestId;
  std::exception_ptr failure;
  std::optional<OnlineAuthResult> result;
  try {
    co_await ensureConnected(serverUrl, preservePresentation);
    if (resumeAttempt_ != attempt) throw OnlineConnectionException(authReplacedText);
    requestId = nextRequestId();
    activeAuthRequestId_ = requestId;
    OnlineEnvelope envelope;
    envelope.type = "resumeSession";
    envelope.payload["sessionToken"] = sessionToken;
    envelope.requestId = requestId;
    // Recovery itself calls this method, so the request must not wait for recovery to finish; the
    // two would wait for each other.
    const auto reply =
        co_await sendRequest(std::move(envelope), {.timeout = sessionResumeTimeout, .waitForRecovery = false});
    if (resumeAttempt_ != attempt || activeAuthRequestId_ != requestId) {
      throw OnlineConnectionException(authReplacedText);
    }
    result = readAuthResult(reply.payload);
    if (multiInstanceRouting_) co_await ensureRoomServerRoute("resumeSession", result->account.accountId);
  } catch (...) {
    failure = std::current_exception();
  }
  // The transport is closed only for the newest attempt, since an older one would cut the
  // connection its successor is using. A failure while still connecting, before requestId was set,
  // has no request to retire.
  if (failure && requestId && isResumeTransportFailure(failure) && resumeAttempt_ == attempt) {
    retireAuthenticationRequest(*requestId);
    closeTransport(preservePresentation);
  }
  // A reroute in ensureRoomServerRoute puts its own id in this member, so the id is cleared only
  // if it is still this call's.
  if (resumeAttempt_ == attempt && requestId && activeAuthRequestId_ == requestId) activeAuthRequestId_.reset();
  if (failure) std::rethrow_exception(failure);
  co_return *result;
}

// --- Recovery ------------------------------------------------------------------------------

Future<void> OnlineGameClient::recoverAuthenticatedConnection(bool checkCurrentTransportFirst,
                                                              bool forceTransportReplacement) {
  // Callers that arrive during a recovery share its Future, so two recoveries do not close each
  // other's transport.
  if (recoveryInFlight_) return *recoveryInFlight_;
  if (checkCurrentTransportFirst && !forceTransportReplacement && healthCheckInFlight_) return *healthCheckInFlight_;
  auto recovery = performAuthenticatedTransportRecovery(checkCurrentTransportFirst, forceTransportReplacement);
  if (recovery.isDone()) return recovery;
  recoveryInFlight_ = recovery;
  recovery.then([this](const Future<void>& finished) {
    if (recoveryInFlight_ && recoveryInFlight_->isSameAs(finished)) recoveryInFlight_.reset();
    // The queued game actions go out on the restored connection.
    if (!disposed_ && recoveryState_ == OnlineRecoveryState::idle) {
      // Sending is put off to the next turn, outside this continuation, and its errors are turned
      // into errorMessage_ because no caller is left to catch them.
      actionQueueResume_ = scheduler_.postToNextTurn([this] {
        try {
          sendNextQueuedActionIfIdle();
        } catch (...) {
          errorMessage_ = QStringLiteral("Unable to send action: ") +
                          QString::fromStdString(errorText(std::current_exception()));
          notifyListeners();
        }
      });
    }
  });
  return recovery;
}

void OnlineGameClient::setRecoveryState(OnlineRecoveryState state, std::optional<QString> error) {
  if (state == recoveryState_ && error == recoveryErrorMessage_) return;
  recoveryState_ = state;
  recoveryErrorMessage_ = std::move(error);
  if (state == OnlineRecoveryState::idle) {
    // Waiters are released by idle alone: going from reconnecting to failed keeps the same
    // promise, and a later successful recovery resolves it. The member is emptied first, so a
    // state change started by a waiter can create a new one.
    if (auto waiters = std::exchange(recoveryWaiters_, std::nullopt)) waiters->resolve();
  } else if (!recoveryWaiters_) {
    recoveryWaiters_.emplace();
  }
  notifyListeners();
}

void OnlineGameClient::finishRecovery() {
  // The room fields are cleared before idle is announced, so listeners and waiters do not find a
  // room wait still set.
  roomRecoveryCompletion_.reset();
  roomRecoveryRoomId_.reset();
  roomRecoveryExpectsMatch_ = false;
  setRecoveryState(OnlineRecoveryState::idle);
}

void OnlineGameClient::maybeCompleteRoomRecovery(const std::string& type) {
  if (!roomRecoveryCompletion_ || roomRecoveryCompletion_->isDone() || !roomRecoveryRoomId_) return;
  // The server has no room for the player any more (it ended, or the server restarted
  // since): the room is not coming back, so the wait for it ends here.
  if (type == "leftRoom") {
    ++roomsGoneOnReconnect_;
    roomRecoveryCompletion_->resolve();
    return;
  }
  const auto& current = room_ ? room_ : waitingPrivateRoom_;
  if (!current || current->roomId != *roomRecoveryRoomId_) return;
  // With a match under way only a snapshot or bootstrap ends the wait, and only once
  // snapshotRoomId_ names the expected room; a roomJoined alone would end it before the match
  // state is back.
  if (!roomRecoveryExpectsMatch_) {
    if (type == "roomCreated" || type == "roomJoined" || type == "roomUpdated") roomRecoveryCompletion_->resolve();
  } else if ((type == "matchSnapshot" || type == "matchBootstrap") && snapshotRoomId_ == *roomRecoveryRoomId_) {
    roomRecoveryCompletion_->resolve();
  }
}

Future<void> OnlineGameClient::performAuthenticatedTransportRecovery(bool checkCurrentTransportFirst,
                                                                     bool forceTransportReplacement) {
  if (!serverUrl_ || !sessionToken_) {
    throw OnlineConnectionException("Unable to restore the authenticated connection.");
  }
  // Each await below lets other code change the session in between. The generation and token taken
  // here show whether it is still the session being recovered; if not, the recovery ends quietly
  // in the idle state instead of acting on a different one.
  const auto generation = authGeneration_;
  const auto token = *sessionToken_;
  const auto unchanged = [this, generation, token] { return authGeneration_ == generation && sessionToken_ == token; };

  if (checkCurrentTransportFirst && !forceTransportReplacement &&
      connectionPhase_ == OnlineConnectionPhase::connected && channel_) {
    setRecoveryState(OnlineRecoveryState::checking);
    std::exception_ptr failure;
    try {
      co_await pingTransport();
    } catch (...) {
      failure = std::current_exception();
    }
    if (!failure) {
      setRecoveryState(OnlineRecoveryState::idle);
      co_return;
    }
    if (!unchanged()) {
      finishRecovery();
      co_return;
    }
    // A transport failure falls through to the reconnect below; any other error ends the recovery
    // as failed, with no new connection tried.
    if (!isTransportFailure(failure)) {
      setRecoveryState(OnlineRecoveryState::failed, QString::fromStdString(errorText(failure)));
      std::rethrow_exception(failure);
    }
  }

  // An own private room still waiting for its guest is recovered as well.
  const auto& recovered = room_ ? room_ : waitingPrivateRoom_;
  // A closed room, or one whose match has finished, is not waited for; after the resume it is
  // cleared instead.
  const bool roomRecoverable = recovered && !recovered->closed && !snapshotMatchFinished_;
  const bool hadRoom = recovered.has_value();
  // The watched match is asked for again by the spectator, not sent back by the server.
  const bool wasSpectating = spectatorRoom_.has_value();
  if (roomRecoverable) {
    roomRecoveryRoomId_ = recovered->roomId;
    // A match is expected only if a snapshot had already reached this client; otherwise the room
    // message alone ends the wait.
    roomRecoveryExpectsMatch_ = recovered->matchStarted && snapshotRoomId_.has_value();
    // The promise must exist before the session is resumed, because the server can send the room
    // back before the resume returns, and maybeCompleteRoomRecovery ignores messages while there
    // is no promise.
    roomRecoveryCompletion_.emplace();
  } else {
    roomRecoveryRoomId_.reset();
    roomRecoveryExpectsMatch_ = false;
  }
  setRecoveryState(OnlineRecoveryState::reconnecting);

  std::exception_ptr failure;
  try {
    closeTransport(true);
    if (!unchanged()) {
      finishRecovery();
      co_return;
    }
    co_await resumeSession(*serverUrl_, token, true);
    if (!unchanged()) {
      finishRecovery();
      co_return;
    }
    // The last look at the watched match stays on screen until the match comes back.
    if (wasSpectating) watchAgainAfterReconnecting();
    if (roomRecoverable && roomRecoveryCompletion_) {
      setRecoveryState(OnlineRecoveryState::rehydrating);
      Promise<void> arrived;
      // The wait ends by whichever comes first, the room or the timer, so a room that does not
      // return makes the recovery fail rather than hang.
      auto timer = scheduler_.singleShot(roomRecoveryTimeout, [arrived]() mutable {
        arrived.rejectWith(TimeoutError("The room did not return after reconnecting.", roomRecoveryTimeout));
      });
      roomRecoveryCompletion_->future().then([arrived](const Future<void>& done) mutable {
        if (done.hasError()) {
          arrived.reject(done.error());
        } else {
          arrived.resolve();
        }
      });
      const auto waiting = arrived.future();
      co_await waiting;
      timer.cancel();
    } else if (hadRoom && unchanged()) {
      clearRoomState();
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (!unchanged()) {
    finishRecovery();
    co_return;
  }
  if (failure) {
    // These are cleared one by one because finishRecovery would also report idle, and with that
    // release the waiters after a failure.
    roomRecoveryCompletion_.reset();
    roomRecoveryRoomId_.reset();
    roomRecoveryExpectsMatch_ = false;
    setRecoveryState(OnlineRecoveryState::failed, QString::fromStdString(errorText(failure)));
    std::rethrow_exception(failure);
  }
  finishRecovery();
}

// --- Routing ------------------------------------------------------------------------------------

Future<void> OnlineGameClient::ensureRoomServerRoute(std::string purpose, std::string resourceId) {
  if (!sessionToken_ || !serverUrl_) co_return;
  OnlineEnvelope question;
  question.type = "resolveServerRoute";
  question.payload = {{"purpose", purpose}, {"resourceId", resourceId}};
  question.requestId = nextRequestId();
  // Asked during a recovery, the route must not wait for that same recovery.
  auto asked = recoveryState_ == OnlineRecoveryState::idle
                   ? sendAuthenticatedReadRequest(std::move(question))
                   : sendRequest(std::move(question), {.waitForRecovery = false});
  const OnlineEnvelope answer = co_await asked;
  const auto* reconnect = answer.payload.if_contains("reconnect");
  if (reconnect == nullptr || !reconnect->is_bool() || !reconnect->get_bool()) co_return;

  const auto routeToken = optionalString(answer.payload, "routeToken").value_or("");
  const auto url = QString::fromStdString(optionalString(answer.payload, "serverUrl").value_or(""));
  // The session token follows the route: never to a server of the other
  // environment, nor to one the build does not know.
  if (routeToken.empty() || !isAllowedServerRouteUrl(url, dependencies_.servers) ||
      environmentForOnlineServerUrl(url, dependencies_.servers) != selectedEnvironment_) {
    throw OnlineConnectionException("The room route is unavailable.");
  }
  dependencies_.configureCardPictures(url, assetBaseUrlForOnlineServer(url, dependencies_.servers));
  QUrl routed(url.trimmed());
  QUrlQuery query(routed);
  query.removeAllQueryItems(QStringLiteral("route"));
  // QUrlQuery expects values that are already percent-encoded. A token such as a&b has to go in as
  // a%26b, or the part after the & would be read as another query item.
  query.addQueryItem(QStringLiteral("route"), QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(routeToken))));
  routed.setQuery(query);
  co_await openOnlineChannel(url, true, routed);

  // The session has to be resumed again on the newly opened channel. Calling resumeSession for it
  // would count as a newer attempt and ask for the route once more, so the request is sent
  // directly.
  const auto requestId = nextRequestId();
  activeAuthRequestId_ = requestId;
  OnlineEnvelope resume;
  resume.type = "resumeSession";
  resume.payload["sessionToken"] = *sessionToken_;
  resume.requestId = requestId;
  std::exception_ptr failure;
  try {
    co_await sendRequest(std::move(resume), {.timeout = sessionResumeTimeout, .waitForRecovery = false});
  } catch (...) {
    failure = std::current_exception();
  }
  if (activeAuthRequestId_ == requestId) activeAuthRequestId_.reset();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace zelk::online
