// The social state of the client: the friends, requests, messages, invitations
// and pending battle of the signed-in account, kept in step with the server's
// full views, bootstraps and revision-chained deltas, and the steps every social
// mutation shares.

#include <algorithm>

#include "json_errors.h"
#include "json_reading.h"
#include "online/online_game_client.h"
#include "online_state_digest.h"
#include "online_state_patch.h"

namespace zelk::online {
namespace {

using protocol::OnlineEnvelope;
using protocol::OnlineSocialView;

// A missing key and a value that is not a string both give an empty text, which the bootstrap and
// base checks below treat as a mismatch.
std::string digestText(const boost::json::object& payload, std::string_view key) {
  const auto* value = payload.if_contains(key);
  return value != nullptr && value->is_string() ? std::string(value->get_string()) : std::string();
}

}  // namespace

protocol::UtcDateTime OnlineGameClient::utcNow() const {
  return std::chrono::time_point_cast<std::chrono::microseconds>(scheduler_.now());
}

// --- Applying what the server sends -------------------------------------------------

void OnlineGameClient::setConfirmedSocial(const OnlineSocialView& view) {
  // Invitation messages stay: the conversation is where a friend answers one.
  socialMutations_.setConfirmed(view);
  refreshSocialFromMutations();
}

// social_ is what the rest of the client reads, and it is only a copy of the visible value. Each
// change to socialMutations_ here is followed by this call; without it readers would go on seeing
// the old state.
void OnlineGameClient::refreshSocialFromMutations() { social_ = socialMutations_.visibleValue(); }

// Forgets the chain but leaves the shown state alone. With no base left, the next delta of
// revision 1 or higher asks for a bootstrap.
void OnlineGameClient::resetWireSocialState() {
  socialWireBase_.reset();
  socialRevision_ = 0;
  socialResynchronizationRequested_ = false;
}

void OnlineGameClient::clearSocialState() {
  resetWireSocialState();
  socialMutations_.clear(OnlineSocialView{});
  refreshSocialFromMutations();
  // A later listSocial then starts its own fetch instead of joining one begun before the clearing.
  socialFetchInFlight_.reset();
}

void OnlineGameClient::requestWireSocialResynchronization(const std::string& reason,
                                                          std::optional<std::int64_t> expectedRevision,
                                                          std::optional<std::int64_t> receivedRevision) {
  // One request at a time: while one is outstanding, further broken deltas do not send another.
  // The flag falls when a bootstrap, delta or full view is applied, or when the chain is reset.
  if (socialResynchronizationRequested_ || !wireV2Enabled_) return;
  OnlineEnvelope request;
  request.type = "requestSocialSnapshot";
  request.requestId = nextRequestId();
  request.payload["reason"] = reason;
  if (expectedRevision) request.payload["expectedRevision"] = *expectedRevision;
  if (receivedRevision) request.payload["receivedRevision"] = *receivedRevision;
  // Nothing waits for an answer: the next bootstrap, delta or full view ends it.
  // A socket that cannot take it is being replaced, and the new one resets the chain.
  try {
    send(request);
  } catch (const StateError&) {
    return;
  }
  // Set only once the send has gone through, so that after a failed one the next mismatch may ask
  // again.
  socialResynchronizationRequested_ = true;
}

// Replaces the base of the chain with a complete state. The digest is computed over the received
// state and must equal the one sent with it; on a mismatch the old base, revision and view all
// stay.
void OnlineGameClient::applySocialBootstrap(const boost::json::object& payload) {
  const auto* stateValue = payload.if_contains("state");
  if (stateValue == nullptr) throw protocol::FormatException("Expected object payload.");
  const auto& state = requiredMap(*stateValue);
  const auto digest = digestText(payload, "stateDigest");
  if (digest.empty() || digest != protocol::onlineStateDigest(state)) {
    requestWireSocialResynchronization("bootstrapDigestMismatch", std::nullopt, std::nullopt);
    return;
  }
  // Decoded before any member changes, so a state that cannot be read throws and leaves the chain
  // as it was.
  const auto view = protocol::onlineCompactSocialFromJson(state);
  socialWireBase_ = state;
  socialRevision_ = protocol::detail::integerIfNumber(payload, "revision").value_or(0);
  socialResynchronizationRequested_ = false;
  setConfirmedSocial(view);
}

// Moves the chain forward by exactly one revision. At revision 7, a delta from 7 to 8 is applied,
// one numbered 7 or lower is dropped as already known, and one numbered 9 asks for a snapshot with
// 8 expected and 9 received. Members change only after every check has passed.
void OnlineGameClient::applySocialDelta(const boost::json::object& payload) {
  const auto current = socialRevision_;
  // A delta without a revision reads as -1 and is dropped by the next test, since the chain's
  // starting revision is 0.
  const auto received = protocol::detail::integerIfNumber(payload, "revision").value_or(-1);
  if (current >= received) return;
  if (!socialWireBase_) {
    requestWireSocialResynchronization("missingBootstrap", std::nullopt, received);
    return;
  }
  if (protocol::detail::integerIfNumber(payload, "baseRevision").value_or(-1) != current || received != current + 1) {
    requestWireSocialResynchronization("revisionMismatch", current + 1, received);
    return;
  }
  const auto baseDigest = digestText(payload, "baseStateDigest");
  // Matching revision numbers do not prove matching contents, so the base held here is hashed and
  // compared before the patch is applied to it.
  if (baseDigest.empty() || baseDigest != protocol::onlineStateDigest(*socialWireBase_)) {
    requestWireSocialResynchronization("baseDigestMismatch", current + 1, received);
    return;
  }
  boost::json::object next;
  try {
    // The patch works on a copy of the base, so one that fails halfway leaves the base intact. A
    // missing patch counts as an empty list of changes.
    const auto* patch = payload.if_contains("patch");
    next = protocol::applyOnlineStatePatch(boost::json::value(*socialWireBase_),
                                           patch != nullptr ? *patch : boost::json::value(boost::json::array{}));
  } catch (...) {
    requestWireSocialResynchronization("patchInvalid", current + 1, received);
    return;
  }
  // Confirms that the patched state is the one the server holds; otherwise the difference would be
  // carried into each later delta.
  if (protocol::onlineStateDigest(next) != digestText(payload, "stateDigest")) {
    requestWireSocialResynchronization("resultDigestMismatch", current + 1, received);
    return;
  }
  const auto view = protocol::onlineCompactSocialFromJson(next);
  socialWireBase_ = std::move(next);
  socialRevision_ = received;
  socialResynchronizationRequested_ = false;
  setConfirmedSocial(view);
}

void OnlineGameClient::applySocialEnvelope(const OnlineEnvelope& envelope) {
  if (envelope.type == "socialBootstrap") {
    applySocialBootstrap(envelope.payload);
    return;
  }
  if (envelope.type == "socialDelta") {
    applySocialDelta(envelope.payload);
    return;
  }
  // All other envelope types may carry a full view under "social". Without one, or with null,
  // nothing changes.
  const auto* social = envelope.payload.if_contains("social");
  if (social == nullptr || social->is_null()) return;
  setConfirmedSocial(OnlineSocialView::fromJson(requiredMap(*social)));
  // The chain starts again from what is shown, so the next delta asks for a bootstrap.
  socialWireBase_ = protocol::onlineCompactSocialToJson(social_);
  socialRevision_ = 0;
  socialResynchronizationRequested_ = false;
}

void OnlineGameClient::handleSocialEnvelope(const OnlineEnvelope& envelope) { applySocialEnvelope(envelope); }

void OnlineGameClient::handleSocialWireEnvelope(const OnlineEnvelope& envelope) {
  applySocialEnvelope(envelope);
  // The event behind the change; its own message carries no further state here.
  const auto* cause = envelope.payload.if_contains("cause");
  if (cause == nullptr || cause->is_null()) return;
  if (!cause->is_string()) throw protocol::JsonTypeError("Key 'cause' is not a string.");
  OnlineEnvelope causeMessage;
  causeMessage.type = std::string(cause->get_string());
  causeMessage.payload = envelope.payload;
  // The cause is applied with the same payload under its own type, which matters when that payload
  // also holds a full view. Bootstraps and deltas are left out because they would be processed a
  // second time.
  if (causeMessage.type != "socialBootstrap" && causeMessage.type != "socialDelta") applySocialEnvelope(causeMessage);
}

// --- Reading the social state --------------------------------------------------------

Future<OnlineSocialView> OnlineGameClient::listSocial() {
  // Callers that ask while a fetch is running share its result instead of sending another request.
  if (socialFetchInFlight_) return *socialFetchInFlight_;
  auto fetch = fetchSocial();
  // A fetch that has already ended is not stored, so the next call starts a fresh one.
  if (fetch.isDone()) return fetch;
  socialFetchInFlight_ = fetch;
  fetch.then([this](const Future<OnlineSocialView>& finished) {
    // By now the state may have been cleared and a newer fetch stored; the comparison keeps an old
    // one from removing it.
    if (socialFetchInFlight_ && socialFetchInFlight_->isSameAs(finished)) socialFetchInFlight_.reset();
  });
  return fetch;
}

Future<OnlineSocialView> OnlineGameClient::fetchSocial() {
  requireCompleteAccount();
  OnlineEnvelope request;
  request.type = "listSocial";
  request.requestId = nextRequestId();
  const auto reply = co_await sendAuthenticatedReadRequest(std::move(request));
  applySocialEnvelope(reply);
  notifyListeners();
  // Returns the visible state rather than the bare reply, so mutations still under way show in it.
  co_return social_;
}

std::vector<protocol::OnlineGameInviteView> OnlineGameClient::incomingGameInvites() const {
  if (!account_) return {};
  const auto now = utcNow();
  std::vector<protocol::OnlineGameInviteView> invites;
  for (const auto& invite : social_.gameInvites) {
    // Expiry is checked against the local clock, and an invitation expiring exactly now is already
    // left out.
    if (invite.toAccountId == account_->accountId && invite.status == "pending" && invite.expiresAtUtc > now) {
      invites.push_back(invite);
    }
  }
  // Newest first; invitations created at the same moment keep the order they had in the social
  // view.
  std::stable_sort(invites.begin(), invites.end(),
                   [](const auto& left, const auto& right) { return left.createdAtUtc > right.createdAtUtc; });
  return invites;
}

std::vector<protocol::OnlineGameInviteView> OnlineGameClient::presentableIncomingGameInvites() const {
  // Without a room view, a private room still waiting counts as an open room. Invitations are held
  // back in either case until the match shown has finished.
  const bool inOpenRoom = room_ ? !room_->closed : holdsWaitingPrivateRoom();
  if (inOpenRoom && !snapshotMatchFinished_) return {};
  return incomingGameInvites();
}

// --- Social mutations ----------------------------------------------------------------------

OnlineMutationSteps OnlineGameClient::socialMutationSteps(SocialProjectionFactory makeProjection) {
  OnlineMutationSteps steps;
  // The projection is made with the mutation's id and shown at once, before the server has
  // answered. The steps hold a pointer to this client, so they must not run after it is gone.
  steps.onBegin = [this, makeProjection](const std::string& mutationId) {
    socialMutations_.begin({mutationId, makeProjection(mutationId)});
    refreshSocialFromMutations();
  };
  steps.onAccepted = [this](const std::string& mutationId, const OnlineEnvelope& reply) {
    if (reply.type == "mutationAccepted") {
      auto change = mutationResultPayload(reply);
      const auto eventType = change.if_contains("eventType");
      std::optional<std::string> type;
      // Copied out before the erase below, which would leave the pointer into the object dangling.
      if (eventType != nullptr && eventType->is_string()) type = std::string(eventType->get_string());
      change.erase("eventType");
      // Without an event type there is no change to apply, but the mutation is still accepted
      // below.
      if (type) {
        OnlineEnvelope event;
        event.type = *type;
        event.payload = std::move(change);
        applySocialEnvelope(event);
      }
    } else {
      applySocialEnvelope(reply);
    }
    // The server's change goes in first, so the confirmed state already holds it when the mutation
    // is settled.
    socialMutations_.accept(mutationId);
    refreshSocialFromMutations();
  };
  // The confirmed state needs no undoing, since the projection was never written into it.
  steps.onRejected = [this](const std::string& mutationId) {
    socialMutations_.reject(mutationId);
    refreshSocialFromMutations();
  };
  return steps;
}

// The account is checked before the steps are built, so an incomplete account shows no projection
// and sends nothing.
Future<void> OnlineGameClient::sendSocialMutation(std::string type, boost::json::object payload,
                                                  SocialProjectionFactory makeProjection) {
  requireCompleteAccount();
  auto steps = socialMutationSteps(std::move(makeProjection));
  co_await sendMutation(std::move(type), "social", std::move(payload), std::move(steps));
}

}  // namespace zelk::online
