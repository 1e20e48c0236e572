// The player's game actions: numbered, queued, written one at a time, and
// settled by the server's acknowledgements.

#include "online/online_game_client.h"

#include "json_reading.h"
#include "match_messages.h"

namespace zelk::online {
namespace {

using protocol::OnlineEnvelope;

const std::string lostActionText = "The connection was lost before the server answered the action.";

}  // namespace

// An id stays in pendingActionIds_ until the action is settled or dropped, while its envelope
// moves from actionQueue_ to inFlightAction_ when it is written. With nextActionNumber_ at 7 the
// id is client-action-7 and the counter moves to 8.
std::string OnlineGameClient::submitAction(const engine::GameAction& action) {
  if (trainingRewindPending()) throw StateError("Wait for the Training rewind request to be resolved.");
  const auto actionId = "client-action-" + std::to_string(nextActionNumber_++);
  OnlineEnvelope envelope;
  envelope.type = "submitAction";
  envelope.payload = protocol::OnlineGameActionSubmission{action}.toJson();
  envelope.actionId = actionId;
  pendingActionIds_.push_back(actionId);
  actionQueue_.push_back({actionId, std::move(envelope)});
  try {
    sendNextQueuedActionIfIdle();
  } catch (...) {
    // The failure may come before or after the action left the queue, so its traces are removed
    // from all three places before the error goes on to the caller.
    std::erase(pendingActionIds_, actionId);
    std::erase_if(actionQueue_, [&](const QueuedOnlineAction& queued) { return queued.actionId == actionId; });
    if (inFlightAction_ && inFlightAction_->actionId == actionId) inFlightAction_.reset();
    errorMessage_ = QStringLiteral("Unable to send action: ") + QString::fromStdString(errorText(std::current_exception()));
    notifyListeners();
    throw;
  }
  notifyListeners();
  return actionId;
}

void OnlineGameClient::sendNextQueuedActionIfIdle() {
  if (inFlightAction_) return;
  // Waiting for a recovery is not an error: the queue is kept for a later call.
  if (actionQueue_.empty() || recoveryInFlight_ || recoveryState_ != OnlineRecoveryState::idle) return;
  if (!channel_ || !channelOpen_) {
    // Without a session token, or once the connection is superseded, no recovery is tried and the
    // caller gets the error. Otherwise the action stays queued and this method runs again when the
    // recovery ends.
    if (!sessionToken_ || connectionSuperseded_) throw StateError("Not connected to an online server.");
    recoverAuthenticatedTransport().then([this](const Future<void>&) {
      if (disposed_) return;
      try {
        sendNextQueuedActionIfIdle();
      } catch (...) {
        // The queue stays; the next recovery or acceptance sends it.
      }
    });
    return;
  }
  inFlightAction_ = std::move(actionQueue_.front());
  actionQueue_.erase(actionQueue_.begin());
  try {
    send(inFlightAction_->envelope);
  } catch (...) {
    // The slot must be freed here: while it is taken, the first check returns at once and no
    // further action would be written.
    inFlightAction_.reset();
    throw;
  }
}

void OnlineGameClient::removePendingAction(const std::optional<std::string>& actionId) {
  if (!actionId || actionId->empty()) return;
  std::erase(pendingActionIds_, *actionId);
  // An answer to some other action must not free the slot of the one still waiting.
  if (inFlightAction_ && inFlightAction_->actionId == *actionId) inFlightAction_.reset();
}

void OnlineGameClient::clearPendingActions() {
  pendingActionIds_.clear();
  actionQueue_.clear();
  inFlightAction_.reset();
}

// The action written on the lost socket goes out once more on the next one, at
// the head of the queue: the server answers an action id it has already applied
// without applying it again. One that is lost a second time is reported refused,
// so that it never vanishes without a word.
void OnlineGameClient::preparePendingActionsForTransportReplacement() {
  if (!inFlightAction_) return;
  auto lost = std::move(*inFlightAction_);
  inFlightAction_.reset();
  if (!lost.resentAfterTransportLoss) {
    lost.resentAfterTransportLoss = true;
    // With 4 in flight and 5 and 6 queued, the queue becomes 4, 5, 6, so the player's order is
    // kept. The id stays pending, and the flag sends a second loss down the path below.
    actionQueue_.insert(actionQueue_.begin(), std::move(lost));
    return;
  }
  std::erase(pendingActionIds_, lost.actionId);
  protocol::OnlineActionAck refused;
  refused.actionId = lost.actionId;
  if (const auto* action = lost.envelope.payload.if_contains("action"); action != nullptr && action->is_object()) {
    refused.actionType = protocol::detail::stringOr(action->get_object(), "type", "");
    refused.playerId = protocol::detail::stringOr(action->get_object(), "playerId", "");
  }
  refused.error = engine::GameError{"connection_lost", lostActionText};
  lastRejectedAction_ = std::move(refused);
  errorMessage_ = QString::fromStdString(lostActionText);
}

void OnlineGameClient::handleActionAccepted(const OnlineEnvelope& envelope) {
  auto ack = protocol::OnlineActionAck::fromJson(envelope.payload);
  // Settling the action first frees the in-flight slot, without which the last call here would
  // send nothing.
  removePendingAction(ack.actionId);
  if (ack.snapshot) setMatchSnapshot(*ack.snapshot);
  liveReplayRecorder_.recordAction(ack);
  lastAcceptedAction_ = std::move(ack);
  errorMessage_.reset();
  sendNextQueuedActionIfIdle();
}

void OnlineGameClient::handleActionRejected(const OnlineEnvelope& envelope) {
  auto ack = protocol::OnlineActionAck::fromJson(envelope.payload);
  removePendingAction(ack.actionId);
  // Actions queued behind the refused one go too: if 4 is rejected, 5 and 6 are dropped unsent.
  clearPendingActions();
  if (ack.snapshot) setMatchSnapshot(*ack.snapshot);
  if (ack.error) {
    errorMessage_ = QString::fromStdString(ack.error->message);
  } else {
    errorMessage_.reset();
  }
  // A rejection without a snapshot can still show that the positions differ: if it reports 12
  // while the held snapshot is at 10, a resynchronisation is requested with 12 received and 10
  // expected.
  const bool resynchronize = wireV2Enabled_ && !ack.snapshot && snapshot_ &&
                             ack.serverActionSequence != snapshot_->serverActionSequence;
  // Kept aside because the acknowledgement is moved away before the request is made.
  const auto received = ack.serverActionSequence;
  lastRejectedAction_ = std::move(ack);
  if (resynchronize) {
    requestWireResynchronization("actionSequenceMismatch", received, snapshot_->serverActionSequence);
  }
}

// This settles nothing of the player's own, so the queue and the action in flight stay as they
// are.
void OnlineGameClient::handleOpponentAction(const OnlineEnvelope& envelope) {
  auto ack = protocol::OnlineActionAck::fromJson(envelope.payload);
  if (ack.snapshot) setMatchSnapshot(*ack.snapshot);
  liveReplayRecorder_.recordAction(ack);
  lastOpponentAction_ = std::move(ack);
}

}  // namespace zelk::online
