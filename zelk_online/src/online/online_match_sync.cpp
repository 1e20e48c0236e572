// Keeping the match in step with the server: whole snapshots, or a bootstrap
// followed by digest-checked deltas applied strictly in sequence, with a short
// wait for a missing delta and a fresh bootstrap whenever anything does not fit.

#include "online/online_game_client.h"

#include "compact_game_state.h"
#include "game_action_json.h"
#include "game_engine.h"
#include "json_errors.h"
#include "json_reading.h"
#include "online_state_digest.h"
#include "online_state_patch.h"
#include "replay_records.h"

namespace zelk::online {
namespace {

using protocol::OnlineEnvelope;
namespace reading = protocol::detail;

// -1 for an absent sequence, as the rules below compare it.
std::int64_t sequenceOf(const boost::json::object& payload, std::string_view key) {
  // In applyMatchDelta, with a state held at 0 or later, a delta without its own sequence thus
  // looks already applied and is ignored, while one without a base sequence ends in a sequence
  // mismatch.
  return reading::optionalInteger(payload, key).value_or(-1);
}

std::string textOr(const boost::json::object& payload, std::string_view key) {
  return reading::optionalString(payload, key).value_or("");
}

}  // namespace

bool OnlineGameClient::isRetired(const std::string& matchId) const {
  return std::find(retiredMatchIds_.begin(), retiredMatchIds_.end(), matchId) != retiredMatchIds_.end();
}

// Clearing the snapshot leaves the room id and the finished flag at their last values, so recovery
// can still read them.
void OnlineGameClient::setMatchSnapshot(std::optional<protocol::OnlineMatchSnapshot> snapshot) {
  snapshot_ = std::move(snapshot);
  if (!snapshot_) return;
  // What recovery follows of the match: its room and whether it is over.
  snapshotRoomId_ = snapshot_->roomId;
  snapshotMatchFinished_ = snapshot_->view.status == engine::GameStatus::finished;
}

void OnlineGameClient::handleMatchSnapshot(const OnlineEnvelope& envelope) {
  // Parsed before anything is reset, so a malformed message that throws here leaves the current
  // match untouched.
  auto snapshot = protocol::OnlineMatchSnapshot::fromJson(envelope.payload);
  // A whole snapshot brings no compact state. Deltas that arrive after it are therefore buffered
  // until a bootstrap supplies one.
  resetWireMatchState();
  setMatchSnapshot(std::move(snapshot));
  if (trainingRewindAwaitingSnapshot_) {
    trainingRewindAwaitingSnapshot_ = false;
    ++trainingRewindResetCount_;
  }
  // The viewer of the match names the player only when no player id is known yet.
  if (!playerId_) playerId_ = snapshot_->view.viewerPlayerId;
  liveReplayRecorder_.recordSnapshot(*snapshot_);
}

void OnlineGameClient::handleMatchBootstrap(const OnlineEnvelope& envelope) {
  const auto& payload = envelope.payload;
  const auto* stateValue = payload.if_contains("state");
  if (stateValue == nullptr || !stateValue->is_object()) throw protocol::JsonTypeError("Key 'state' is not an object.");
  auto state = protocol::detail::copyJson(*stateValue).as_object();
  const auto digest = textOr(payload, "stateDigest");
  if (digest.empty() || digest != protocol::onlineStateDigest(state)) {
    // A broken bootstrap while a resynchronisation waits would leave the match
    // frozen until a new socket: ask once more.
    if (resynchronizationPending_) {
      // The flag has to be lowered first, because the request returns at once while one is
      // pending; the request then raises it again.
      resynchronizationPending_ = false;
      requestWireResynchronization("baseDigestMismatch", reading::optionalInteger(payload, "serverActionSequence"),
                                   std::nullopt, reading::optionalString(payload, "matchId"));
    }
    throw protocol::FormatException("Invalid bootstrap digest.");
  }
  auto matchId = reading::optionalString(payload, "matchId");
  if (!matchId) matchId = protocol::onlineCompactGameStateFromJson(state).matchId;
  // The last step that reads the message before the client's match state changes: a failure up to
  // here leaves the previous match, state and snapshot in place.
  auto snapshot = snapshotFromWireState(state, payload);

  if (wireMatchId_ && *wireMatchId_ != *matchId && !isRetired(*wireMatchId_)) {
    // Deltas of the replaced match may still arrive; once it is retired they are dropped instead
    // of causing a mismatch.
    retiredMatchIds_.push_back(*wireMatchId_);
  }
  wireMatchId_ = *matchId;
  wireState_ = std::move(state);
  resynchronizationPending_ = false;
  setMatchSnapshot(std::move(snapshot));
  if (trainingRewindAwaitingSnapshot_) {
    trainingRewindAwaitingSnapshot_ = false;
    ++trainingRewindResetCount_;
  }
  // Drops what belongs to another match or is already contained in the bootstrap: with a bootstrap
  // at 12, deltas 11 and 12 go and 13 stays for the drain below.
  std::erase_if(deltaBuffer_, [&](const auto& entry) {
    return textOr(entry.second.payload, "matchId") != *wireMatchId_ || entry.first <= snapshot_->serverActionSequence;
  });
  if (!playerId_) playerId_ = snapshot_->view.viewerPlayerId;
  // Recording can only start from the opening position. A bootstrap in the middle of a match
  // leaves the recorder as it is.
  if (snapshot_->serverActionSequence == 0) {
    resetLiveReplayRecorder();
    liveReplayRecorder_.startFromBootstrap(*wireMatchId_, *wireState_);
  }
  drainWireDeltaBuffer();
}

void OnlineGameClient::handleMatchDelta(const OnlineEnvelope& envelope) { applyMatchDelta(envelope); }

// Nothing is committed until both digests and all parsing have succeeded. A delta ends up applied,
// ignored as old, buffered as early, or answered with a resynchronisation request.
void OnlineGameClient::applyMatchDelta(const OnlineEnvelope& envelope) {
  const auto& payload = envelope.payload;
  const auto base = sequenceOf(payload, "baseSequence");
  const auto sequence = sequenceOf(payload, "serverActionSequence");
  const auto matchId = textOr(payload, "matchId");
  if (isRetired(matchId)) return;
  if (matchId.empty()) {
    requestWireResynchronization("missingMatchId", sequence);
    return;
  }
  if (wireState_ && snapshot_ && wireMatchId_) {
    const auto current = snapshot_->serverActionSequence;
    const auto resynchronize = [&](const std::string& reason) {
      requestWireResynchronization(reason, sequence, current + 1, matchId);
    };
    // Compared before the sequences, since the numbers of two different matches say nothing about
    // each other.
    if (matchId != *wireMatchId_) return resynchronize("matchMismatch");
    if (current >= sequence) return;
    if (current < base) return bufferWireDelta(envelope, sequence);
    // With the held snapshot at 10, a delta to 10 or below has been ignored, and one based on 11
    // has been buffered. Base 10 to 11 passes here, while base 9 to 11 or base 10 to 12 is a
    // mismatch.
    if (base != current || sequence != current + 1) return resynchronize("sequenceMismatch");
    const auto baseDigest = textOr(payload, "baseStateDigest");
    // A patch only makes sense on the state it was made for, so the held state is checked before
    // it is applied. A missing digest counts as a mismatch.
    if (baseDigest.empty() || baseDigest != protocol::onlineStateDigest(*wireState_)) {
      return resynchronize("baseDigestMismatch");
    }
    const auto* patch = payload.if_contains("patch");
    // A missing patch is valid and means no operations; only a value of another type is refused.
    if (patch != nullptr && !patch->is_array()) return resynchronize("patchInvalid");
    static const boost::json::array noOperations;
    boost::json::object next;
    try {
      // The held state is read in place: the patch makes the one copy the next state needs.
      next = protocol::applyOnlineStatePatch(*wireState_, patch != nullptr ? patch->get_array() : noOperations);
    } catch (...) {
      return resynchronize("patchInvalid");
    }
    // The held state is still the old one here, so a wrong result is discarded without undoing
    // anything.
    if (protocol::onlineStateDigest(next) != textOr(payload, "stateDigest")) return resynchronize("resultDigestMismatch");

    // The snapshot reads the state given and only the payload's other members.
    auto snapshot = snapshotFromWireState(next, payload);
    protocol::OnlineActionAck ack;
    ack.actionId = envelope.actionId;
    std::optional<engine::GameAction> action;
    if (const auto* value = payload.if_contains("action"); value != nullptr && value->is_object()) {
      action = protocol::gameActionFromJson(value->get_object());
    }
    // The payload's own type and player win; the decoded action fills in what is absent, and
    // without either the text is empty.
    ack.actionType = reading::optionalString(payload, "actionType")
                         .value_or(action ? std::string(engine::enumName(action->type)) : std::string());
    ack.playerId = reading::optionalString(payload, "playerId").value_or(action ? action->playerId : std::string());
    ack.serverActionSequence = sequence;
    ack.action = action;
    if (const auto* events = payload.if_contains("events"); events != nullptr && !events->is_null()) {
      for (const auto& event : events->as_array()) ack.events.push_back(protocol::gameEventFromJson(event.as_object()));
    }
    if (const auto* completion = payload.if_contains("liveReplayCompletion");
        completion != nullptr && completion->is_object()) {
      ack.liveReplayCompletion = protocol::OnlineLiveReplayCompletion::fromJson(completion->get_object());
    }
    ack.snapshot = snapshot;

    // State and snapshot have to advance together: the next delta has its sequence checked against
    // the snapshot and its base digest against the state.
    wireState_ = std::move(next);
    setMatchSnapshot(std::move(snapshot));
    liveReplayRecorder_.recordCompactAction(ack, patch != nullptr ? patch->get_array() : noOperations,
                                            snapshot_->roomId);
    if (textOr(payload, "recipient") == "self") {
      lastAcceptedAction_ = std::move(ack);
      // The player's own action comes back as a delta too. Its slot must be freed before the next
      // queued action can be sent.
      removePendingAction(envelope.actionId);
      errorMessage_.reset();
      sendNextQueuedActionIfIdle();
    } else {
      lastOpponentAction_ = std::move(ack);
    }
    // This delta may have closed a gap, so buffered successors can now follow: after 11 is
    // applied, a waiting 12 is taken next.
    drainWireDeltaBuffer();
    return;
  }
  // Without a state to patch, the delta waits for a bootstrap.
  bufferWireDelta(envelope, sequence);
}

void OnlineGameClient::bufferWireDelta(const OnlineEnvelope& envelope, std::int64_t sequence) {
  // A repeated sequence keeps the envelope that came first.
  deltaBuffer_.try_emplace(sequence, envelope);
  if (deltaBuffer_.size() > matchDeltaBufferLimit) {
    // Without a snapshot the expected sequence is 0.
    const auto expected = (snapshot_ ? snapshot_->serverActionSequence : -1) + 1;
    requestWireResynchronization("bufferOverflow", sequence, expected, textOr(envelope.payload, "matchId"));
    return;
  }
  // A timer that is already held is left alone, so further early deltas do not prolong the wait
  // for the missing one.
  if (!deltaGapTimer_.isHeld()) {
    deltaGapTimer_ = scheduler_.singleShot(matchDeltaGapTimeout, [this] { deltaGapExpired(); });
  }
}

void OnlineGameClient::deltaGapExpired() {
  // The handle is the running task: let it go without cancelling anything.
  (void)std::exchange(deltaGapTimer_, ScheduledTask());
  std::optional<std::int64_t> received;
  std::optional<std::string> receivedMatchId;
  if (!deltaBuffer_.empty()) {
    // The buffer is ordered by sequence, so its first entry is the one next to the gap. Its values
    // are taken out now because the request clears the buffer.
    const auto& lowest = deltaBuffer_.begin()->second.payload;
    received = reading::optionalInteger(lowest, "serverActionSequence");
    receivedMatchId = reading::optionalString(lowest, "matchId");
  }
  // Runs from the timer, so a failed request is turned into the error message instead of leaving
  // the callback.
  try {
    if (wireState_ && snapshot_ && wireMatchId_) {
      requestWireResynchronization("gapTimeout", received, snapshot_->serverActionSequence + 1, receivedMatchId);
    } else {
      requestWireResynchronization("missingBootstrap", received, std::nullopt, receivedMatchId);
    }
  } catch (...) {
    errorMessage_ = QString::fromStdString(errorText(std::current_exception()));
  }
  notifyListeners();
}

void OnlineGameClient::drainWireDeltaBuffer() {
  while (true) {
    const auto next = (snapshot_ ? snapshot_->serverActionSequence : -1) + 1;
    const auto found = deltaBuffer_.find(next);
    if (found == deltaBuffer_.end()) break;
    // Taken out of the buffer before it is applied, because applying it may clear the buffer or
    // put the same delta back.
    auto envelope = std::move(found->second);
    deltaBuffer_.erase(found);
    applyMatchDelta(envelope);
    // A delta that was put back under the same sequence would be found again on each pass, so the
    // loop ends. A pending request ends it as well.
    if (resynchronizationPending_ || deltaBuffer_.contains(next)) break;
  }
  // While deltas remain, a gap remains, and the timer goes on measuring it.
  if (deltaBuffer_.empty()) deltaGapTimer_.cancel();
}

// One request is outstanding at a time; a bootstrap or resetWireMatchState lowers the flag again.
// Buffered deltas and unanswered actions are given up, while the held state and snapshot stay
// until the answer replaces them.
void OnlineGameClient::requestWireResynchronization(const std::string& reason,
                                                    std::optional<std::int64_t> receivedSequence,
                                                    std::optional<std::int64_t> expectedSequence,
                                                    std::optional<std::string> receivedMatchId) {
  if (resynchronizationPending_) return;
  resynchronizationPending_ = true;
  deltaGapTimer_.cancel();
  deltaBuffer_.clear();
  clearPendingActions();
  OnlineEnvelope request;
  request.type = "requestSnapshot";
  request.requestId = nextRequestId();
  request.payload["reason"] = reason;
  if (wireMatchId_) request.payload["matchId"] = *wireMatchId_;
  // Values that are not known are left out of the request.
  if (receivedMatchId) request.payload["receivedMatchId"] = *receivedMatchId;
  if (expectedSequence) request.payload["expectedSequence"] = *expectedSequence;
  if (receivedSequence) request.payload["receivedSequence"] = *receivedSequence;
  // The answer is a bootstrap or a snapshot, handled like any other.
  send(request);
}

// Changes nothing in the client, which lets callers build the snapshot first and commit
// afterwards.
protocol::OnlineMatchSnapshot OnlineGameClient::snapshotFromWireState(const boost::json::object& state,
                                                                      const boost::json::object& payload) const {
  const auto game = protocol::onlineCompactGameStateFromJson(state);
  auto viewer = reading::optionalString(payload, "viewerPlayerId");
  // The viewer comes from the payload, then from the known player id, then from the first player
  // of the state.
  if (!viewer) viewer = playerId_;
  if (!viewer && !game.players.empty()) viewer = game.players.begin()->playerId;
  protocol::OnlineMatchSnapshot snapshot;
  snapshot.roomId = reading::optionalString(payload, "roomId").value_or(room_ ? room_->roomId : std::string());
  auto view = engine::GameEngine::viewForPlayer(game, viewer.value_or(""));
  if (!view) throw protocol::FormatException("The match state has no player " + viewer.value_or("") + ".");
  snapshot.view = std::move(*view);
  snapshot.legalActions = engine::GameEngine::legalActions(game, *viewer);
  // An absent sequence becomes 0 here, unlike the -1 used for comparing deltas.
  snapshot.serverActionSequence = reading::optionalInteger(payload, "serverActionSequence").value_or(0);
  snapshot.publicState = engine::PublicGameStateView{*viewer, game};
  snapshot.replayId = reading::optionalString(payload, "replayId");
  if (const auto* status = payload.if_contains("replayStatus"); status != nullptr && !status->is_null()) {
    snapshot.replayStatus = reading::standardEnumByName<protocol::OnlineReplayStatus>(status->as_string());
  }
  if (const auto* result = payload.if_contains("rankedResult"); result != nullptr && result->is_object()) {
    snapshot.rankedResult = protocol::OnlineRankedGameResult::fromJson(result->get_object());
  }
  snapshot.endReason = protocol::matchEndReasonFromJson(payload);
  if (const auto* clock = payload.if_contains("clock"); clock != nullptr && clock->is_object()) {
    snapshot.rankedClock = protocol::OnlineRankedClockView::fromJson(clock->get_object());
    // Both clock fields receive the same value, and without a clock in the payload both keep their
    // defaults.
    snapshot.gameClock = snapshot.rankedClock;
  }
  return snapshot;
}

void OnlineGameClient::resetWireMatchState(bool preserveMatchHistory) {
  deltaGapTimer_.cancel();
  deltaBuffer_.clear();
  if (preserveMatchHistory) {
    // The current match is retired before its id is cleared below, so its late deltas are still
    // recognised. Without the history, deltas of earlier matches are no longer filtered out.
    if (wireMatchId_ && !isRetired(*wireMatchId_)) retiredMatchIds_.push_back(*wireMatchId_);
  } else {
    retiredMatchIds_.clear();
  }
  wireState_.reset();
  wireMatchId_.reset();
  resynchronizationPending_ = false;
}

}  // namespace zelk::online
