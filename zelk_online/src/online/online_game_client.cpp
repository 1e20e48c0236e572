/*
 * Drives the connection to a game server: it checks and chooses the address, opens a channel, and
 * turns received frames into state changes and answers to waiting requests. ensureConnected leads
 * to openOnlineChannel, the server's "connected" message completes the handshake, and
 * handleEnvelope then runs the handler found in dispatchTable before it completes the request with
 * the same id. The heartbeat and the authenticated reads use the time of the last received data to
 * decide whether to ping or recover the transport. Closing and losing the socket both reset the
 * connection facts and fail the waiting requests. Listeners are told through the changed signal.
 */
#include "online/online_game_client.h"

#include <QFuture>
#include <QUrlQuery>

#include "cards/card_repository.h"
#include "cards/card_visual_network.h"

#include "json_errors.h"
#include "json_reading.h"
#include "zelk_build_settings.h"

namespace zelk::online {
namespace {

using protocol::OnlineEnvelope;

const std::string interruptedText = "The server connection was interrupted.";

QString qText(std::string_view text) {
  // A string_view need not end in a zero byte, so the length is passed along; the bytes are read
  // as UTF-8.
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Payload keys read by the transport: absent or null give none, another JSON
// type fails the message.
std::optional<std::string> onlineGameClientOptionalText(const boost::json::object& payload, std::string_view key) {
  const auto* value = payload.if_contains(key);
  if (value == nullptr || value->is_null()) return std::nullopt;
  if (!value->is_string()) throw protocol::JsonTypeError("Key '" + std::string(key) + "' is not a string.");
  return std::string(value->get_string());
}

std::optional<std::int64_t> optionalInteger(const boost::json::object& payload, std::string_view key) {
  const auto* value = payload.if_contains(key);
  if (value == nullptr || value->is_null()) return std::nullopt;
  if (!value->is_number()) throw protocol::JsonTypeError("Key '" + std::string(key) + "' is not a number.");
  // is_number also accepts doubles and unsigned values, so the conversion to a signed 64-bit
  // integer is left to integerFromNumber, which gets the key as well.
  return protocol::detail::integerFromNumber(*value, key);
}

bool booleanOr(const boost::json::object& payload, std::string_view key, bool fallback) {
  const auto* value = payload.if_contains(key);
  if (value == nullptr || value->is_null()) return fallback;
  if (!value->is_bool()) throw protocol::JsonTypeError("Key '" + std::string(key) + "' is not a boolean.");
  return value->get_bool();
}

// The texts of a list; items of other types are skipped.
std::vector<std::string> texts(const boost::json::object& payload, std::string_view key) {
  // A list such as ["wireV2", 5, null] gives just "wireV2", while a value that is no list at all
  // throws. An absent or null key counts as an empty list.
  const auto* value = payload.if_contains(key);
  if (value == nullptr || value->is_null()) return {};
  if (!value->is_array()) throw protocol::JsonTypeError("Key '" + std::string(key) + "' is not a list.");
  std::vector<std::string> result;
  for (const auto& item : value->get_array()) {
    if (item.is_string()) result.emplace_back(item.get_string());
  }
  return result;
}

bool contains(const std::vector<std::string>& list, std::string_view text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

std::string environmentLabel(ZelkEnvironment environment) {
  // A label for messages to the player. Comparisons with the server's environment use
  // engine::enumName instead, so the two must not be mixed.
  return environment == ZelkEnvironment::production ? "PROD" : "DEV";
}

// The card repository reports through QFuture; the client waits through its own futures.
Future<void> whenFinished(QFuture<void> work, QObject* context) {
  // The continuation is bound to context, so it runs in that object's thread and the client's
  // coroutines resume there. It takes the finished QFuture itself rather than its result, which
  // lets it run after a failure too.
  Promise<void> done;
  work.then(context, [done](QFuture<void> finished) mutable {
    try {
      // The work has already ended here, so this does not block; it is called because it rethrows
      // an exception stored in the QFuture, which then rejects the promise.
      finished.waitForFinished();
      done.resolve();
    } catch (...) {
      done.reject(std::current_exception());
    }
  });
  return done.future();
}

// Both catalogue languages are ready before the socket opens, so that the first
// match already has the server's cards.
Future<void> synchronizeProductionCardCatalog(QString serverUrl, QObject* context) {
  // The URL is taken by value because the coroutine still needs it after its caller has gone on.
  // Prefetching starts only once the configuration has succeeded, and a failure of either step
  // reaches ensureConnected before a socket is opened.
  auto& repository = cards::CardRepository::shared();
  co_await whenFinished(repository.configureOnlineCatalog(serverUrl, onlineCacheScopeForServerUrl(serverUrl)), context);
  co_await whenFinished(repository.prefetchLanguage(), context);
}

}  // namespace

OnlineGameClient::OnlineGameClient(QObject* parent) : OnlineGameClient(Dependencies{}, parent) {}

// The initialisers read dependencies_ and then scheduler_, and C++ initialises members in the
// order of their declaration, so the class must keep dependencies_ before scheduler_ and
// scheduler_ before maintenance_.
OnlineGameClient::OnlineGameClient(Dependencies dependencies, QObject* parent)
    : QObject(parent),
      dependencies_(std::move(dependencies)),
      scheduler_(dependencies_.scheduler != nullptr ? *dependencies_.scheduler : QtEventLoopScheduler::instance()),
      liveReplayRecorder_([this](const boost::json::object& state, const boost::json::object& payload) {
        return snapshotFromWireState(state, payload);
      }),
      maintenance_(noMaintenanceAt(scheduler_.now())) {
  // Each function left empty gets its production version here, so the rest of the class calls
  // these dependencies without checking them. A test or another owner can replace any of them
  // singly.
  if (!dependencies_.connectChannel) dependencies_.connectChannel = connectOnlineChannel;
  if (!dependencies_.probeServer) {
    dependencies_.probeServer = [this](const QString& serverUrl) {
      return probeProductionServerOverHttps(serverUrl, scheduler_, this);
    };
  }
  if (!dependencies_.synchronizeCatalog) {
    dependencies_.synchronizeCatalog = [this](const QString& serverUrl) {
      return synchronizeProductionCardCatalog(serverUrl, this);
    };
  }
  if (!dependencies_.configureCardPictures) dependencies_.configureCardPictures = cards::CardVisualNetwork::configure;
}

OnlineGameClient::~OnlineGameClient() { dispose(); }

// --- State ----------------------------------------------------------------------

bool OnlineGameClient::serverIsCompatible() const {
  // All three facts must match. They are empty until the server has sent them and after each
  // reset, and an empty optional never equals a value, so a client without a connection counts as
  // incompatible.
  return serverProtocolVersion_ == onlineProtocolVersion && serverBuildTag_ == qText(build::serverBuildTag) &&
         serverEnvironment_ == qText(engine::enumName(selectedEnvironment_));
}

// Evaluated against the current time on each call, so callers should ask again rather than keep
// the result.
MaintenanceState OnlineGameClient::maintenanceState() const { return maintenanceAt(maintenance_, scheduler_.now()); }

bool OnlineGameClient::newBattlesBlocked() const { return maintenanceBlocksNewBattles(maintenanceState()); }

void OnlineGameClient::requireNewBattlesAllowed() const {
  // Read once, so that the decision and the message describe the same moment. A blocking state
  // without a text of its own gets the general sentence below.
  const auto state = maintenanceState();
  if (!maintenanceBlocksNewBattles(state)) return;
  const auto& message = maintenancePlayerMessage(state);
  throw StateError(message.empty() ? "New battles are temporarily disabled for maintenance." : message);
}

void OnlineGameClient::notifyListeners() {
  if (!disposed_) Q_EMIT changed();
}

void OnlineGameClient::dispose() {
  if (disposed_) return;
  // Set before anything is released: notifyListeners stays silent from here on, a second call
  // returns at once, and coroutines that resume later find the flag and stop.
  disposed_ = true;
  heartbeatTimer_.cancel();
  deltaGapTimer_.cancel();
  actionQueueResume_.cancel();
  releaseChannel();
  failPendingRequests(std::make_exception_ptr(StateError("Client disposed.")));
  // Requests held back by a recovery go on and fail: no socket is left to send on.
  if (auto waiters = std::exchange(recoveryWaiters_, std::nullopt)) waiters->resolve();
  QObject::disconnect(this, &OnlineGameClient::changed, nullptr, nullptr);
}

// --- Server choice ------------------------------------------------------------------

QString OnlineGameClient::resolveServerHttpUrl(const QString& link) const {
  return resolveServerHttpUrlAgainst(serverUrl_.value_or(QString()), link);
}

Future<std::optional<ProductionServerProbe>> OnlineGameClient::probeProductionOnlineServer(const QString& serverUrl) {
  return dependencies_.probeServer(serverUrl);
}

Future<QString> OnlineGameClient::selectProductionOnlineServerUrl() {
  // A copy, because the coroutine is suspended below and must not depend on the list staying
  // unchanged.
  const auto urls = dependencies_.servers.productionServerUrls;
  // Both probes are started before either is awaited, so the waiting time is about that of the
  // slower one and not the sum of both.
  auto first = probeProductionOnlineServer(urls[0].trimmed());
  auto second = probeProductionOnlineServer(urls[1].trimmed());
  auto firstProbe = co_await first;
  auto secondProbe = co_await second;
  co_return chooseProductionServerUrl({firstProbe, secondProbe}, urls[0].trimmed());
}

void OnlineGameClient::selectEnvironment(ZelkEnvironment environment) {
  // Choosing the current environment again does nothing while disconnected or while the server
  // belongs to it. A connection to a server outside every known environment yields an empty
  // optional, which does not equal the choice, so that connection is closed.
  if (environment == selectedEnvironment_) {
    if (connectionPhase_ == OnlineConnectionPhase::disconnected) return;
    if (environmentForOnlineServerUrl(serverUrl_.value_or(QString()), dependencies_.servers) == environment) return;
  }
  // Closes without preserving pending actions. The notification sent from there still shows the
  // old environment; the one at the end of this method reports the new one. Connecting again is
  // left to the caller.
  disconnect();
  selectedEnvironment_ = environment;
  serverEnvironment_.reset();
  notifyListeners();
}

// --- Connection -------------------------------------------------------------------------

Future<void> OnlineGameClient::ensureConnected(QString serverUrl, bool preservePresentation) {
  const auto& servers = dependencies_.servers;
  // The disposed check is repeated after the awaits below, since dispose() can run while this
  // coroutine is suspended, and going on would open a socket for a client that has already been
  // shut down.
  if (disposed_) throw StateError("Client disposed.");
  // Only a URL that belongs to a known environment can conflict with the selection; any other
  // address gives an empty optional and goes on to the encryption check.
  if (const auto environment = environmentForOnlineServerUrl(serverUrl, servers);
      environment && *environment != selectedEnvironment_) {
    throw OnlineConnectionException("The selected " + environmentLabel(selectedEnvironment_) +
                                    " environment cannot use a " + environmentLabel(*environment) + " server.");
  }
  // Credentials and games never cross the network in the clear.
  if (!isEncryptedOrLoopbackServerUrl(serverUrl)) {
    throw OnlineConnectionException("An unencrypted connection is allowed only to a server on this computer.");
  }
  // The production step below may connect to another address than the one asked for. Comparing
  // URLs alone would then reconnect on each call, so a server of the same production pool also
  // counts as already connected.
  if (connectionPhase_ == OnlineConnectionPhase::connected &&
      (serverUrl == serverUrl_ ||
       onlineServerUrlsShareProductionPool(serverUrl_.value_or(QString()), serverUrl, servers))) {
    co_return;
  }
  if (isProductionOnlineServerUrl(serverUrl, servers)) {
    // The requested production address is replaced by the chosen one, and everything below, from
    // card pictures to the socket, uses that choice.
    serverUrl = co_await selectProductionOnlineServerUrl();
    if (disposed_) throw StateError("Client disposed.");
  }
  dependencies_.configureCardPictures(serverUrl, assetBaseUrlForOnlineServer(serverUrl, servers));
  // A server outside the known environments skips the catalogue, so connecting to it does not
  // depend on the catalogue steps.
  if (environmentForOnlineServerUrl(serverUrl, servers)) {
    co_await dependencies_.synchronizeCatalog(serverUrl);
    if (disposed_) throw StateError("Client disposed.");
  }
  co_await openOnlineChannel(serverUrl, preservePresentation, QUrl(serverUrl.trimmed()));
}

Future<void> OnlineGameClient::openOnlineChannel(QString serverUrl, bool preservePresentation, QUrl uri) {
  // Ends the previous connection first: an opening still under way is rejected, waiting requests
  // fail, and pending actions are kept or dropped according to preservePresentation. The new URL
  // and phase must be set afterwards, because closing sets the phase to disconnected.
  closeTransport(preservePresentation);
  resetWireMatchState();
  serverUrl_ = serverUrl;
  connectionPhase_ = OnlineConnectionPhase::connecting;
  errorMessage_.reset();
  resetServerFacts();
  resetWireSocialState();
  serverEnvironment_.reset();
  googleSignInConfigured_ = false;
  notifyListeners();

  QUrlQuery query(uri);
  const std::pair<QString, QString> parameters[] = {
      {QStringLiteral("clientVersion"), qText(onlineClientVersion)},
      {QStringLiteral("clientPlatform"), qText(onlineClientPlatform)},
      {QStringLiteral("protocolVersion"), QString::number(onlineProtocolVersion)},
  };
  for (const auto& [key, value] : parameters) {
    // An address that already carries one of these keys would otherwise send it twice. With
    // "?protocolVersion=1" in the URL, the old item goes and only the client's own value remains;
    // other query items stay.
    query.removeAllQueryItems(key);
    // Percent-encoded in full, so that the "+" of the version is not read as a space.
    query.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
  }
  uri.setQuery(query);

  Promise<void> opening;
  // The member shares its result with the local promise, so releaseChannel or handleSocketEnded
  // can reject the opening while this coroutine waits for it.
  channelOpening_ = opening;
  channel_ = dependencies_.connectChannel(uriWithDefaultPort(uri));
  // The signals are connected after connectChannel has returned, so it must not emit opened during
  // the call: the signal would be lost and the opening would keep waiting.
  auto* channel = channel_.get();
  connect(channel, &OnlineChannel::opened, this, [this, opening]() mutable {
    // The flag is set and the stored promise removed before resolving. Code that resumes can then
    // send at once, and a later release does not try to reject an opening that has already
    // succeeded.
    channelOpen_ = true;
    channelOpening_.reset();
    opening.resolve();
  });
  connect(channel, &OnlineChannel::frameReceived, this, &OnlineGameClient::handleFrame);
  // Updates the time while a frame is still coming in, before frameReceived. A long message
  // therefore counts as a sign of life, which pingTransport relies on.
  connect(channel, &OnlineChannel::receiving, this, [this] { lastReceivedAtUtc_ = scheduler_.now(); });
  connect(channel, &OnlineChannel::ended, this, [this] { handleSocketEnded(); });
  // Completion means that the socket is open, no more. The phase stays connecting until
  // handleConnected has processed the server's first facts.
  co_await opening.future();
}

void OnlineGameClient::disconnect() { closeTransport(false); }

void OnlineGameClient::releaseChannel() {
  if (channelOpening_) {
    // Taken out of the member before the rejection, so that code resumed by it does not find an
    // opening that is already over.
    auto opening = std::exchange(channelOpening_, std::nullopt);
    opening->rejectWith(StateError("Disconnected from server."));
  }
  channelOpen_ = false;
  if (!channel_) return;
  // Disconnected before closing, so that a close made on purpose does not come back through ended
  // and run handleSocketEnded.
  QObject::disconnect(channel_.get(), nullptr, this, nullptr);
  channel_->close();
  // The channel may be the one whose signal is being handled right now.
  channel_.release()->deleteLater();
}

void OnlineGameClient::resetServerFacts() {
  serverProtocolVersion_.reset();
  serverBuildTag_.reset();
  // Must be off before the first message on a new socket, because send() encodes by wireV2Enabled_
  // and each connection has to negotiate the format anew.
  wireV2Offered_ = false;
  wireV2Enabled_ = false;
  compactReplayV3Offered_ = false;
  multiInstanceRouting_ = false;
  connectionSuperseded_ = false;
}

void OnlineGameClient::closeTransport(bool preservePresentation) {
  heartbeatTimer_.cancel();
  releaseChannel();
  // A caller about to replace the socket keeps its pending actions and has them prepared for the
  // new one; a final disconnect discards them.
  if (preservePresentation) {
    preparePendingActionsForTransportReplacement();
  } else {
    clearPendingActions();
  }
  resetWireMatchState();
  connectionPhase_ = OnlineConnectionPhase::disconnected;
  resetServerFacts();
  resetWireSocialState();
  serverEnvironment_.reset();
  // Comes after the resets, so that callers resumed by the failure already see a disconnected
  // client and not the facts of the old server.
  failPendingRequests(std::make_exception_ptr(StateError("Disconnected from server.")));
  notifyListeners();
}

void OnlineGameClient::handleSocketEnded() {
  heartbeatTimer_.cancel();
  // Rejected here before releaseChannel gets to it, since that would report a StateError as for a
  // deliberate disconnect. The caller of ensureConnected receives a connection error instead.
  if (channelOpening_) {
    auto opening = std::exchange(channelOpening_, std::nullopt);
    opening->rejectWith(OnlineConnectionException(interruptedText));
  }
  // Nothing more can be written to an ended socket: sending fails at once
  // instead of waiting for a time-out.
  releaseChannel();
  preparePendingActionsForTransportReplacement();
  resetWireMatchState();
  connectionPhase_ = OnlineConnectionPhase::disconnected;
  resetServerFacts();
  resetWireSocialState();
  googleSignInConfigured_ = false;
  errorMessage_ = qText(interruptedText);
  // Uses OnlineConnectionException where closeTransport uses StateError, which lets waiting code
  // tell a lost connection from one that was closed on purpose.
  failPendingRequests(std::make_exception_ptr(OnlineConnectionException(interruptedText)));
  notifyListeners();
}

void OnlineGameClient::send(const OnlineEnvelope& envelope) {
  // A channel that exists but is still opening is refused as well. The connection phase is not
  // tested, so messages can go out before the server has introduced itself.
  if (!channel_ || !channelOpen_) throw StateError("Not connected to an online server.");
  channel_->sendFrame(encodeEnvelopeFrame(envelope, wireV2Enabled_));
}

void OnlineGameClient::handleFrame(const OnlineFrame& frame) {
  lastReceivedAtUtc_ = scheduler_.now();
  try {
    handleEnvelope(decodeEnvelopeFrame(frame));
  } catch (...) {
    // An invalid message stops here: it becomes a visible error text, the exception does not
    // travel into the signal's emitter, and the connection stays open for the next frame.
    errorMessage_ = QStringLiteral("Invalid server message: ") + QString::fromStdString(errorText(std::current_exception()));
    notifyListeners();
  }
}

// --- Heartbeat and health check ----------------------------------------------------

void OnlineGameClient::startHeartbeat() {
  heartbeatTimer_ = scheduler_.periodic(heartbeatInterval, [this] { heartbeatTick(); });
}

void OnlineGameClient::heartbeatTick() {
  // Without a session token there is no authenticated connection to keep up, so an open but
  // signed-out client is not pinged. A check or recovery already under way is not joined either.
  if (disposed_ || connectionPhase_ != OnlineConnectionPhase::connected || !sessionToken_) return;
  if (healthCheckInFlight_ || recoveryState_ != OnlineRecoveryState::idle) return;
  // A failed check has already started what can be done about it.
  (void)ensureMutationTransportHealthy();
}

bool OnlineGameClient::mutationTransportNeedsHealthCheck() const {
  // True with no connection, with nothing received yet, or after a silence of at least
  // heartbeatInterval. If that interval were 20 seconds, data 19 seconds old would pass and data
  // 20 seconds old would need a check.
  return connectionPhase_ != OnlineConnectionPhase::connected || !channel_ || !lastReceivedAtUtc_ ||
         scheduler_.now() - *lastReceivedAtUtc_ >= heartbeatInterval;
}

Future<void> OnlineGameClient::ensureMutationTransportHealthy() {
  // A running recovery checks or replaces the socket itself.
  if (recoveryInFlight_) return *recoveryInFlight_;
  if (healthCheckInFlight_) return *healthCheckInFlight_;
  auto check = performMutationTransportHealthCheck();
  // A check that ended without waiting, for instance because data arrived recently, is not stored,
  // as nobody could join it.
  if (check.isDone()) return check;
  healthCheckInFlight_ = check;
  check.then([this](const Future<void>& finished) {
    // Clears the member only if it still holds this very check, so that a late completion does not
    // remove a newer one.
    if (healthCheckInFlight_ && healthCheckInFlight_->isSameAs(finished)) healthCheckInFlight_.reset();
  });
  return check;
}

Future<void> OnlineGameClient::performMutationTransportHealthCheck() {
  // With no usable socket a ping is pointless, so recovery starts directly.
  if (connectionPhase_ != OnlineConnectionPhase::connected || !channel_) {
    co_await recoverAuthenticatedTransport();
    co_return;
  }
  if (lastReceivedAtUtc_ && scheduler_.now() - *lastReceivedAtUtc_ < heartbeatInterval) co_return;
  // The failure is carried out of the handler because C++ does not allow co_await inside a catch
  // block, and the recovery below has to be awaited.
  std::exception_ptr failure;
  try {
    co_await pingTransport();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return;
  // Only transport failures are answered with a recovery; other errors go to the caller unchanged,
  // since a new socket would not cure them.
  if (!isTransportFailure(failure)) std::rethrow_exception(failure);
  co_await recoverAuthenticatedTransport();
}

Future<void> OnlineGameClient::pingTransport() {
  const auto sentAt = scheduler_.now();
  OnlineEnvelope ping;
  ping.type = "ping";
  ping.requestId = nextRequestId();
  try {
    // The ping must not wait behind recoveryWaiters_: it tests the socket itself and would
    // otherwise be held until a recovery had ended.
    co_await sendRequest(std::move(ping), {.timeout = healthCheckPingTimeout, .waitForRecovery = false});
  } catch (const TimeoutError&) {
    // The answer waits behind a large message that is still coming in, piece by piece:
    // the socket is alive.
    if (!lastReceivedAtUtc_ || *lastReceivedAtUtc_ <= sentAt || !channel_) throw;
  }
}

Future<void> OnlineGameClient::recoverAuthenticatedTransport() { return recoverAuthenticatedConnection(false); }

// --- Requests ---------------------------------------------------------------------------

std::string OnlineGameClient::nextRequestId() { return "client-request-" + std::to_string(nextRequestNumber_++); }

Future<OnlineEnvelope> OnlineGameClient::sendRequest(OnlineEnvelope envelope, RequestOptions options) {
  // A failed recovery keeps its waiters until the next recovery or a sign-out.
  while (options.waitForRecovery && recoveryWaiters_) {
    const auto waiting = recoveryWaiters_->future();
    co_await waiting;
  }
  if (!envelope.requestId || envelope.requestId->empty()) {
    throw protocol::ArgumentError("requestId", "Request id required.", "");
  }
  const auto requestId = *envelope.requestId;
  // Answers are matched by id alone, so two waiting requests with one id could not be told apart.
  // The check follows the wait above, because the table may have changed during it.
  if (pendingRequests_.contains(requestId)) {
    throw protocol::ArgumentError("requestId", "Request id already waiting.", requestId);
  }
  Promise<OnlineEnvelope> answer;
  // Entered before sending, so that the answer has an entry to meet. If sending throws, the entry
  // is removed again and the caller gets the exception.
  pendingRequests_.emplace(requestId, PendingRequest{answer, {}});
  try {
    send(envelope);
  } catch (...) {
    pendingRequests_.erase(requestId);
    throw;
  }
  // The timer starts only after sending, so time spent waiting for a recovery does not count
  // towards it.
  pendingRequests_.at(requestId).timeout = scheduler_.singleShot(
      options.timeout, [this, requestId, type = envelope.type, timeout = options.timeout, answer]() mutable {
        // A retry may wait under the same id by now: remove only this request's entry.
        if (auto entry = pendingRequests_.find(requestId);
            entry != pendingRequests_.end() && entry->second.promise.future().isSameAs(answer.future())) {
          pendingRequests_.erase(entry);
        }
        answer.rejectWith(TimeoutError("Server request timed out (" + type + ", " + requestId + ").", timeout));
      });
  co_return co_await answer.future();
}

Future<OnlineEnvelope> OnlineGameClient::sendAuthenticatedReadRequest(OnlineEnvelope envelope,
                                                                      std::chrono::milliseconds timeout) {
  // The same envelope, id included, may be sent twice, so this is only for requests that can be
  // repeated without harm. Before a server has been chosen there is nothing to recover, and the
  // request is sent just once.
  if (!serverUrl_) co_return co_await sendRequest(envelope, {.timeout = timeout});
  // Outside the try block below: if the connection cannot be restored here, the caller gets that
  // error directly, without a retry.
  if (mutationTransportNeedsHealthCheck()) co_await ensureMutationTransportHealthy();
  std::exception_ptr failure;
  try {
    co_return co_await sendRequest(envelope, {.timeout = timeout});
  } catch (...) {
    failure = std::current_exception();
  }
  if (!isTransportFailure(failure)) std::rethrow_exception(failure);
  // A transport failure that is also a server refusal is retried without a recovery. The second
  // attempt has a full timeout of its own, so a call can last for two timeouts plus the recovery,
  // and its failure is final.
  if (!isServerRefusal(failure)) co_await recoverAuthenticatedTransport();
  co_return co_await sendRequest(envelope, {.timeout = timeout});
}

std::optional<OnlineGameClient::PendingRequest> OnlineGameClient::takePendingRequest(
    const std::optional<std::string>& requestId) {
  // Gives none for messages the server sends unasked and for answers that come after their
  // timeout. Removing the entry and cancelling its timer together ensure that a request found here
  // is not timed out later.
  if (!requestId) return std::nullopt;
  auto entry = pendingRequests_.find(*requestId);
  if (entry == pendingRequests_.end()) return std::nullopt;
  auto pending = std::move(entry->second);
  pendingRequests_.erase(entry);
  pending.timeout.cancel();
  return pending;
}

void OnlineGameClient::failPendingRequests(const std::exception_ptr& error) {
  // Completing a request may send another one: take the table out first.
  auto waiting = std::exchange(pendingRequests_, {});
  for (auto& [requestId, pending] : waiting) {
    pending.timeout.cancel();
    pending.promise.reject(error);
  }
}

const boost::json::object& OnlineGameClient::requiredMap(const boost::json::value& value) {
  // The returned reference points into the given value, which must outlive its use.
  if (!value.is_object()) throw protocol::FormatException("Expected object payload.");
  return value.get_object();
}

// --- Dispatch -------------------------------------------------------------------------------

const std::map<std::string_view, OnlineGameClient::Handler>& OnlineGameClient::dispatchTable() {
  // Built on the first call and kept for the whole run. The keys are views of string literals,
  // which live just as long; a key made from a temporary string would dangle.
  static const std::map<std::string_view, Handler> table{
      {"connected", &OnlineGameClient::handleConnected},
      {"clientUpdateAvailable", &OnlineGameClient::handleClientUpdateAvailable},
      {"maintenanceStateChanged", &OnlineGameClient::handleMaintenanceStateChanged},
      {"adminMaintenanceSnapshot", &OnlineGameClient::handleAdminMaintenanceSnapshot},
      {"wireV2Ready", &OnlineGameClient::handleWireV2Ready},
      {"authSucceeded", &OnlineGameClient::handleAuthSucceeded},
      {"accountConnectionSuperseded", &OnlineGameClient::handleAccountConnectionSuperseded},
      {"accountConnectionRestored", &OnlineGameClient::handleAccountConnectionRestored},
      {"usernameSet", &OnlineGameClient::handleAccountChanged},
      {"passwordSet", &OnlineGameClient::handleAccountChanged},
      {"loggedOut", &OnlineGameClient::handleLoggedOut},
      {"leftRoom", &OnlineGameClient::handleLeftRoom},
      {"roomCreated", &OnlineGameClient::handleRoomEntered},
      {"roomJoined", &OnlineGameClient::handleRoomEntered},
      {"roomUpdated", &OnlineGameClient::handleRoomUpdated},
      {"matchSnapshot", &OnlineGameClient::handleMatchSnapshot},
      {"error", &OnlineGameClient::handleError},
      {"mutationRejected", &OnlineGameClient::handleMutationRejected},
      // Replays and ranked data.
      {"replayReady", &OnlineGameClient::handleReplayStatus},
      {"replayFailed", &OnlineGameClient::handleReplayStatus},
      {"replayList", &OnlineGameClient::handleReplayList},
      {"rankedProfile", &OnlineGameClient::handleRankedProfile},
      {"rankedLeaderboard", &OnlineGameClient::handleRankedLeaderboard},
      {"rankedResult", &OnlineGameClient::handleRankedResult},
      // Online match: actions, synchronisation, rooms, chat, training, spectating.
      {"actionAccepted", &OnlineGameClient::handleActionAccepted},
      {"actionRejected", &OnlineGameClient::handleActionRejected},
      {"opponentAction", &OnlineGameClient::handleOpponentAction},
      {"matchBootstrap", &OnlineGameClient::handleMatchBootstrap},
      {"matchDelta", &OnlineGameClient::handleMatchDelta},
      {"roomChatMessage", &OnlineGameClient::handleRoomChatMessage},
      {"trainingRewindApplied", &OnlineGameClient::handleTrainingRewindApplied},
      {"trainingOpponentHandViewRequest", &OnlineGameClient::handleTrainingHandViewRequest},
      {"trainingOpponentHandViewRequestSent", &OnlineGameClient::handleTrainingHandViewRequestSent},
      {"trainingOpponentHandViewResult", &OnlineGameClient::handleTrainingHandViewResult},
      {"trainingHandVisibilityChanged", &OnlineGameClient::handleTrainingHandViewResult},
      {"trainingRewindResult", &OnlineGameClient::handleRoomNotice},
      {"currentMatchChatMuted", &OnlineGameClient::handleRoomNotice},
      {"spectatorJoined", &OnlineGameClient::handleSpectatorEnvelope},
      {"spectatorSnapshot", &OnlineGameClient::handleSpectatorEnvelope},
      {"spectatorHandViewRequest", &OnlineGameClient::handleSpectatorHandViewRequest},
      {"spectatorHandViewRequestSent", &OnlineGameClient::handleSpectatorHandViewRequestSent},
      {"spectatorHandViewResult", &OnlineGameClient::handleSpectatorHandViewResult},
      {"spectatorLeft", &OnlineGameClient::handleSpectatorLeft},
      // Decks, social state, battles waiting to start, news.
      {"deckList", &OnlineGameClient::handleDeckList},
      {"deckSaved", &OnlineGameClient::handleDeckSaved},
      {"deckDeleted", &OnlineGameClient::handleDeckDeleted},
      {"newsPage", &OnlineGameClient::handleNewsPage},
      {"newsChanged", &OnlineGameClient::handleNewsChanged},
      {"rankedQueueUpdated", &OnlineGameClient::handleRankedQueueUpdated},
      {"rankedMatchFound", &OnlineGameClient::handleRankedMatchFound},
      {"socialSnapshot", &OnlineGameClient::handleSocialEnvelope},
      {"socialBootstrap", &OnlineGameClient::handleSocialWireEnvelope},
      {"socialDelta", &OnlineGameClient::handleSocialWireEnvelope},
      {"friendRequestReceived", &OnlineGameClient::handleSocialEnvelope},
      {"friendRequestUpdated", &OnlineGameClient::handleSocialEnvelope},
      {"friendMessageReceived", &OnlineGameClient::handleSocialEnvelope},
      {"friendPresenceUpdated", &OnlineGameClient::handleSocialEnvelope},
      {"gameInviteReceived", &OnlineGameClient::handleSocialEnvelope},
      {"gameInviteUpdated", &OnlineGameClient::handleSocialEnvelope},
      // "pong" and every type not listed change nothing beyond completing their request.
  };
  return table;
}

void OnlineGameClient::handleEnvelope(const OnlineEnvelope& envelope) {
  std::optional<std::exception_ptr> refusal;
  try {
    // The handler runs before the waiting request is completed, so code resumed by the answer
    // already sees the new state.
    if (const auto handler = dispatchTable().find(envelope.type); handler != dispatchTable().end()) {
      (this->*(handler->second))(envelope);
    }
    if (envelope.type == "error" || envelope.type == "mutationRejected") {
      refusal = std::make_exception_ptr(OnlineRequestException::fromEnvelope(envelope));
    }
  } catch (...) {
    // A handler that throws must still end its request, or the caller would wait for the timeout.
    // The exception then goes on to handleFrame, which shows it.
    if (auto pending = takePendingRequest(envelope.requestId)) pending->promise.reject(std::current_exception());
    throw;
  }
  // A refusal that answers no waiting request leaves this empty, so an older refusal is not
  // mistaken for it. Successful answers do not touch it.
  if (refusal) lastRequestRefusal_.reset();
  if (auto pending = takePendingRequest(envelope.requestId)) {
    if (refusal) {
      // Relies on the handlers for "error" and "mutationRejected" having just stored the server's
      // text in errorMessage_.
      lastRequestRefusal_ = errorMessage_;
      pending->promise.reject(*refusal);
    } else {
      pending->promise.resolve(envelope);
    }
  }
  maybeCompleteRoomRecovery(envelope.type);
  // One notification covers the handler and the completed request, so handlers reached through the
  // table need not send their own.
  notifyListeners();
}

void OnlineGameClient::handleConnected(const OnlineEnvelope& envelope) {
  const auto& payload = envelope.payload;
  // All keys are read before any field changes, so a key of the wrong type rejects the message and
  // leaves the client's state as it was. releaseVersion and message are read for that type check
  // alone.
  const auto protocolVersion = optionalInteger(payload, "protocolVersion");
  const auto buildTag = onlineGameClientOptionalText(payload, "serverBuildTag");
  const auto environment = onlineGameClientOptionalText(payload, "environment");
  const auto googleSignIn = booleanOr(payload, "googleSignInConfigured", false);
  const auto multiInstance = booleanOr(payload, "multiInstanceRouting", false);
  const auto capabilities = texts(payload, "wireCapabilities");
  // Stays empty when the key is missing or is no object, and the maintenance state already known
  // is then kept, unlike the other facts, which are overwritten.
  std::optional<MaintenanceState> maintenance;
  if (const auto* value = payload.if_contains("maintenance"); value != nullptr && value->is_object()) {
    maintenance = readMaintenanceState(value->get_object());
  }
  (void)onlineGameClientOptionalText(payload, "releaseVersion");
  (void)onlineGameClientOptionalText(payload, "message");

  connectionPhase_ = OnlineConnectionPhase::connected;
  lastReceivedAtUtc_ = scheduler_.now();
  startHeartbeat();
  serverProtocolVersion_ = protocolVersion;
  serverBuildTag_ = buildTag ? std::optional(QString::fromStdString(*buildTag)) : std::nullopt;
  serverEnvironment_ = environment ? std::optional(QString::fromStdString(*environment)) : std::nullopt;
  googleSignInConfigured_ = googleSignIn;
  multiInstanceRouting_ = multiInstance;
  wireV2Offered_ = contains(capabilities, "wireV2");
  compactReplayV3Offered_ = contains(capabilities, "compactReplayV3");
  if (maintenance) maintenance_ = *maintenance;

  // An incompatible server is reported but not disconnected: the phase is already connected. The
  // environment is compared before the version, so a server of the wrong environment gets that
  // message even if its version differs too. A fact the server left out appears as "unknown".
  if (serverIsCompatible()) {
    errorMessage_.reset();
  } else if (serverEnvironment_ != qText(engine::enumName(selectedEnvironment_))) {
    errorMessage_ = QStringLiteral("Wrong server environment. Expected %1, received %2.")
                        .arg(qText(environmentLabel(selectedEnvironment_)),
                             serverEnvironment_.value_or(QStringLiteral("unknown")));
  } else {
    errorMessage_ = QStringLiteral("Outdated or incorrect server. Expected v%1 (%2), received %3 (%4). Restart the server.")
                        .arg(QString::number(onlineProtocolVersion), qText(build::serverBuildTag),
                             protocolVersion ? QString::number(*protocolVersion) : QStringLiteral("unknown"),
                             serverBuildTag_.value_or(QStringLiteral("unknown")));
  }

  if (wireV2Offered_) {
    // The capabilities "wireV2" and "compactReplayV3" lead to the feature list
    // ["compactReplayV3"], and "wireV2" alone to an empty list. On a new connection this message
    // still goes out with wireV2Enabled_ off, which handleWireV2Ready can then switch on. It
    // carries no request id, so nothing waits for an answer.
    boost::json::array features;
    if (compactReplayV3Offered_) features.emplace_back("compactReplayV3");
    OnlineEnvelope negotiation;
    negotiation.type = "negotiateWireV2";
    negotiation.payload["features"] = std::move(features);
    send(negotiation);
  }
}

void OnlineGameClient::handleClientUpdateAvailable(const OnlineEnvelope& envelope) {
  clientUpdateAnnouncement_ = readClientUpdateAnnouncement(envelope.payload);
  // Lets an observer notice a repeated announcement with the same content. It rises only after the
  // payload has been read successfully.
  ++clientUpdateAnnouncementRevision_;
}

void OnlineGameClient::handleMaintenanceStateChanged(const OnlineEnvelope& envelope) {
  maintenance_ = readMaintenanceState(envelope.payload);
}

void OnlineGameClient::handleAdminMaintenanceSnapshot(const OnlineEnvelope& envelope) {
  maintenance_ = readAdminMaintenanceSnapshotState(envelope.payload);
}

void OnlineGameClient::handleWireV2Ready(const OnlineEnvelope& envelope) {
  // A reply without "enabled" turns the format off; from the next send on, frames are encoded
  // accordingly.
  wireV2Enabled_ = booleanOr(envelope.payload, "enabled", false);
}

void OnlineGameClient::handleAuthSucceeded(const OnlineEnvelope& envelope) {
  // A stale answer changes no account data, but handleEnvelope still completes the request that it
  // belongs to.
  if (authAnswerIsStale(envelope)) return;
  // Read before any field changes, so an invalid payload leaves the present account and session in
  // place. Once the token is stored, heartbeatTick begins to check the connection.
  auto result = readAuthResult(envelope.payload);
  connectionPhase_ = OnlineConnectionPhase::connected;
  startHeartbeat();
  setConfirmedAccount(std::move(result.account));
  sessionToken_ = std::move(result.sessionToken);
  connectionSuperseded_ = false;
  errorMessage_.reset();
}

void OnlineGameClient::handleError(const OnlineEnvelope& envelope) {
  errorMessage_ = QString::fromStdString(onlineGameClientOptionalText(envelope.payload, "message").value_or("Error."));
}

void OnlineGameClient::handleMutationRejected(const OnlineEnvelope& envelope) {
  auto message = onlineGameClientOptionalText(envelope.payload, "errorMessage");
  // "message" is used only when "errorMessage" is absent or null. An empty "errorMessage" counts
  // as present and gives an empty text.
  if (!message) message = onlineGameClientOptionalText(envelope.payload, "message");
  errorMessage_ = QString::fromStdString(message.value_or("Mutation rejected."));
}

}  // namespace zelk::online
