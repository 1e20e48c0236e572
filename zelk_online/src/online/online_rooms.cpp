// The room the player sits in: private rooms, the host's first-player choice,
// rematches, the room chat with locally pending lines, and the requests of
// training rooms and of watching a friend's match.

#include "online/online_game_client.h"

#include <QRegularExpression>

#include "json_errors.h"
#include "json_reading.h"

namespace zelk::online {
namespace {

using protocol::OnlineEnvelope;
using protocol::OnlineRoomView;
namespace reading = protocol::detail;

const QString missingFirstPlayerText =
    QStringLiteral("Outdated or incorrect server: the match started without a first/second player choice.");

// The result refers into the payload, so the envelope must stay alive while it is read. A payload
// without "room" throws here.
const boost::json::object& roomObject(const boost::json::object& payload) {
  const auto* room = payload.if_contains("room");
  if (room == nullptr) throw protocol::FormatException("Expected object payload.");
  return OnlineGameClient::requiredMap(*room);
}

bool startsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

// Going through QString strips Unicode white space at both ends as well; spaces inside the text
// stay.
std::string trimmed(const std::string& text) {
  return QString::fromStdString(text).trimmed().toStdString();
}

}  // namespace

// --- Room state ------------------------------------------------------------------------

// An own private room still waiting for its guest is kept apart from the room played in.
void OnlineGameClient::keepRoomView(OnlineRoomView view) {
  // At most one of room_ and waitingPrivateRoom_ is set after this. The update that brings a guest
  // moves the room from the waiting slot to room_. A private room closed before a guest came also
  // goes to room_, so that code looking at room_->closed gets to see it.
  if (!view.closed && view.privateSettings && !view.guestPlayerId) {
    waitingPrivateRoom_ = std::move(view);
    room_.reset();
  } else {
    room_ = std::move(view);
    waitingPrivateRoom_.reset();
  }
  // This has to follow the move above, since it reads the view from whichever slot now holds it.
  synchronizeRoomChat();
}

// The room's own lines, then the own lines it does not know yet.
void OnlineGameClient::synchronizeRoomChat() {
  // With no room in either slot the held lines stay as they are; emptying them is left to
  // clearRoomState().
  const auto* view = room_ ? &*room_ : waitingPrivateRoom_ ? &*waitingPrivateRoom_ : nullptr;
  if (view == nullptr) return;
  std::vector<protocol::OnlineRoomChatMessage> lines = view->chatMessages;
  for (const auto& line : roomChatMessages_) {
    // Lines of another room go, and so do lines without the pending mark, because the view's own
    // list replaces them. If the view knows a line with client id c1, and pending lines for c1 and
    // c2 are held, the result is the view's line followed by the pending c2.
    if (line.roomId != view->roomId || !startsWith(line.messageId, "pending-")) continue;
    const bool confirmed = std::any_of(view->chatMessages.begin(), view->chatMessages.end(), [&](const auto& known) {
      // Testing that the id is set matters: two empty optionals compare equal, and a line without
      // a client id would otherwise confirm another one without it.
      return known.clientMessageId && known.clientMessageId == line.clientMessageId;
    });
    if (!confirmed) lines.push_back(line);
  }
  roomChatMessages_ = std::move(lines);
}

void OnlineGameClient::checkFirstPlayerChoice() {
  // This sets the message but does not clear one set earlier. A waiting private room is passed
  // over, as room_ is empty then.
  if (room_ && room_->matchStarted && !room_->firstPlayerId) errorMessage_ = missingFirstPlayerText;
}

void OnlineGameClient::clearIncomingTrainingHandView() {
  trainingHandViewRequestId_.reset();
  trainingHandViewRequesterName_.reset();
  trainingOpponentHandViewRequested_ = false;
}

void OnlineGameClient::handleRoomEntered(const OnlineEnvelope& envelope) {
  // The room is parsed before anything is reset, so one that cannot be read throws while the
  // former room's state is still whole.
  auto view = OnlineRoomView::fromJson(roomObject(envelope.payload));
  resetWireMatchState();
  clearIncomingTrainingHandView();
  playerId_ = reading::optionalString(envelope.payload, "playerId");
  keepRoomView(std::move(view));
  snapshot_.reset();
  snapshotRoomId_.reset();
  snapshotMatchFinished_ = false;
  resetLiveReplayRecorder();
  checkFirstPlayerChoice();
}

void OnlineGameClient::handleRoomUpdated(const OnlineEnvelope& envelope) {
  // Unlike on entry, playerId_ stays as it was: an update does not change who the player is.
  keepRoomView(OnlineRoomView::fromJson(roomObject(envelope.payload)));
  // For a private room still waiting, room_ is empty after the line above, so neither this nor the
  // reset below runs.
  if (room_ && room_->closed) clearPendingActions();
  // The test is on the room and not on a change in it, so each update that arrives before the
  // match starts resets the match state again; repeating it does no more than the first time.
  if (room_ && !room_->matchStarted) {
    // A rematch: the finished match's late deltas stay ignored.
    snapshot_.reset();
    snapshotRoomId_.reset();
    snapshotMatchFinished_ = false;
    resetWireMatchState(true);
    clearPendingActions();
    resetLiveReplayRecorder();
  }
  checkFirstPlayerChoice();
}

void OnlineGameClient::handleLeftRoom(const OnlineEnvelope& envelope) {
  (void)reading::optionalString(envelope.payload, "message");
  connectionPhase_ = OnlineConnectionPhase::connected;
  clearRoomState();
}

// Puts back the state of sitting in no room. It notifies nobody itself: leaveRoom() and
// leaveWaitingPrivateRoom() do so right after calling it.
void OnlineGameClient::clearRoomState() {
  room_.reset();
  waitingPrivateRoom_.reset();
  snapshot_.reset();
  snapshotRoomId_.reset();
  snapshotMatchFinished_ = false;
  playerId_.reset();
  clearIncomingTrainingHandView();
  trainingRewindAwaitingSnapshot_ = false;
  // The chat needs its own clearing, because synchronizeRoomChat() leaves the lines alone when
  // there is no room.
  roomChatMessages_.clear();
  resetWireMatchState();
  clearPendingActions();
  resetLiveReplayRecorder();
}

// --- Room operations -----------------------------------------------------------------------

Future<OnlineRoomView> OnlineGameClient::sendRoomEntry(std::string type, boost::json::object payload,
                                                       std::string purpose, std::string resourceId) {
  // These checks run inside the coroutine, so an exception from them reaches the caller through
  // the returned future. The parameters are taken by value because the body goes on after the
  // caller's arguments may be gone.
  requireCompleteAccount();
  requireNewBattlesAllowed();
  // Whatever else the player has waiting ends first: a sent invitation, a ranked queue
  // place, and an own private room still without a guest, whose leave is waited for.
  co_await cancelPersonalPendingBattle();
  co_await ensureRoomServerRoute(std::move(purpose), std::move(resourceId));
  OnlineEnvelope request;
  request.type = std::move(type);
  request.payload = std::move(payload);
  request.requestId = nextRequestId();
  const OnlineEnvelope answer = co_await sendRequest(std::move(request));
  // The view is handed to the caller and not stored here; keepRoomView() stores it when
  // handleRoomEntered() receives the room.
  co_return OnlineRoomView::fromJson(roomObject(answer.payload));
}

Future<OnlineRoomView> OnlineGameClient::createPrivateRoom(std::string deckId, protocol::OnlinePrivateRoomFormat format,
                                                           std::string playmatId, bool timerEnabled) {
  boost::json::object payload{{"deckId", deckId},
                              {"format", std::string(engine::enumName(format))},
                              {"timerEnabled", timerEnabled},
                              {"playmatId", playmatId}};
  return sendRoomEntry("createPrivateRoom", std::move(payload), "createPrivateRoom", {});
}

Future<OnlineRoomView> OnlineGameClient::joinPrivateRoom(std::string code, std::string deckId, std::string playmatId) {
  // A code typed or pasted as " ab 12c" becomes "AB12C". The same normalized text serves as the
  // payload's code and as the resource id of the route, so the two cannot differ.
  const auto normalized =
      QString::fromStdString(code).remove(QRegularExpression(QStringLiteral("\\s+"))).toUpper().toStdString();
  boost::json::object payload{{"code", normalized}, {"deckId", deckId}, {"playmatId", playmatId}};
  return sendRoomEntry("joinPrivateRoom", std::move(payload), "joinPrivateRoom", normalized);
}

// Writes the message and returns without following its answer, so what goes wrong while writing is
// all a caller can learn. sendRoomRequest() is the variant that waits for the answer.
void OnlineGameClient::sendRoomMessage(std::string type, boost::json::object payload) {
  OnlineEnvelope message;
  message.type = std::move(type);
  message.payload = std::move(payload);
  message.requestId = nextRequestId();
  send(message);
}

Future<void> OnlineGameClient::sendRoomRequest(std::string type, boost::json::object payload) {
  OnlineEnvelope request;
  request.type = std::move(type);
  request.payload = std::move(payload);
  request.requestId = nextRequestId();
  // The answer's content is dropped; what a caller gets is the moment it came, or the error.
  co_await sendRequest(std::move(request));
}

void OnlineGameClient::leaveRoom() {
  // The message goes out before the state is cleared: if writing it throws, the room is kept and
  // no listener is told that it was left.
  sendRoomMessage("leaveRoom", {});
  clearRoomState();
  notifyListeners();
}

Future<void> OnlineGameClient::leaveWaitingPrivateRoom() {
  // A failed request throws out of this line, so the waiting room is kept when the leave was not
  // answered.
  co_await sendRoomRequest("leaveRoom", {});
  // The server's "leftRoom" has cleared the room by now; a room that stays is cleared here.
  if (waitingPrivateRoom_) {
    clearRoomState();
    notifyListeners();
  }
}

void OnlineGameClient::chooseFirstPlayer(bool hostStarts) {
  sendRoomMessage("chooseFirstPlayer", protocol::OnlineFirstPlayerChoice{hostStarts}.toJson());
}

void OnlineGameClient::requestRematch() {
  requireNewBattlesAllowed();
  sendRoomMessage("requestRematch", {});
}

Future<void> OnlineGameClient::muteCurrentOpponent() {
  // This method is no coroutine, so an exception from the check is thrown straight at the caller
  // instead of arriving through the future.
  requireCompleteAccount();
  return sendRoomRequest("muteCurrentOpponent", {});
}

Future<protocol::OnlineOpponentProfileView> OnlineGameClient::getCurrentOpponentProfile() {
  requireCompleteAccount();
  OnlineEnvelope request;
  request.type = "getCurrentOpponentProfile";
  request.requestId = nextRequestId();
  const OnlineEnvelope answer = co_await sendAuthenticatedReadRequest(std::move(request));
  co_return protocol::OnlineOpponentProfileView::fromJson(answer.payload);
}

// --- Room chat ---------------------------------------------------------------------------------

bool OnlineGameClient::sendRoomChatMessage(const std::string& text) {
  // The trimmed text is what gets tested, shown and sent, so a line of nothing but spaces is
  // refused.
  const auto body = trimmed(text);
  if (!room_ || !playerId_ || body.empty() || room_->chatMutedForCurrentMatch) return false;
  // The display name of the local line is taken from the player's seat; a player the room does not
  // list cannot write. False means that nothing was added and nothing sent.
  const auto seat = std::find_if(room_->players.begin(), room_->players.end(),
                                 [&](const auto& player) { return player.playerId == *playerId_; });
  if (seat == room_->players.end()) return false;
  // For number 3 the client id is "room-chat-client-3" and the local message id
  // "pending-room-chat-client-3". The prefix is what synchronizeRoomChat() recognises an
  // unconfirmed line by, and the client id is what ties the server's copy to it.
  const auto clientMessageId = "room-chat-client-" + std::to_string(nextRoomChatNumber_++);
  protocol::OnlineRoomChatMessage line;
  line.messageId = "pending-" + clientMessageId;
  line.roomId = room_->roomId;
  line.senderPlayerId = *playerId_;
  line.senderDisplayName = seat->displayName;
  line.body = body;
  line.createdAtUtc = std::chrono::time_point_cast<std::chrono::microseconds>(scheduler_.now());
  line.matchNumber = room_->matchNumber;
  line.clientMessageId = clientMessageId;
  // The line is added before sending, so it shows at once and is already there to be replaced when
  // the server's copy arrives.
  roomChatMessages_.push_back(line);
  notifyListeners();
  // A line that cannot be written stays in the chat; the failure goes to the caller.
  sendRoomMessage("sendRoomChatMessage", {{"body", body}, {"clientMessageId", clientMessageId}});
  return true;
}

void OnlineGameClient::handleRoomChatMessage(const OnlineEnvelope& envelope) {
  const auto* message = envelope.payload.if_contains("message");
  if (message == nullptr) throw protocol::FormatException("Expected object payload.");
  auto line = protocol::OnlineRoomChatMessage::fromJson(requiredMap(*message));
  // Just the room played in takes single lines; with room_ empty, as while a private room waits,
  // the message is ignored.
  if (!room_ || line.roomId != room_->roomId) return;
  // Removes an earlier delivery of the same message as well as the pending line it confirms.
  // Without the check that the client id is set, a line lacking one would erase every held line
  // that lacks one too.
  std::erase_if(roomChatMessages_, [&](const auto& held) {
    return held.messageId == line.messageId || (line.clientMessageId && held.clientMessageId == line.clientMessageId);
  });
  roomChatMessages_.push_back(std::move(line));
  // Being stable, the sort keeps lines of equal time in their held order. Pending lines carry this
  // device's time: with a clock five seconds ahead, a pending line stays below lines the server
  // dated up to five seconds later, until its confirmed copy takes its place.
  std::stable_sort(roomChatMessages_.begin(), roomChatMessages_.end(),
                   [](const auto& left, const auto& right) { return left.createdAtUtc < right.createdAtUtc; });
}

// --- Training rooms --------------------------------------------------------------------------

bool OnlineGameClient::trainingRewindPending() const { return room_ && room_->trainingRewindRequest.has_value(); }

void OnlineGameClient::requestTrainingRewind(std::int64_t count, protocol::OnlineTrainingRewindUnit unit) {
  // One rewind can be open at a time. Whether one is open is read from the room view, so it
  // changes with the next room received and not with this call.
  if (!room_ || room_->matchMode != protocol::OnlineMatchMode::training || trainingRewindPending() || count <= 0) return;
  (void)sendRoomRequest("requestTrainingRewind", {{"unit", std::string(engine::enumName(unit))}, {"count", count}});
}

void OnlineGameClient::respondTrainingRewind(bool accept) {
  if (!trainingRewindPending() || room_->trainingRewindRequest->responderPlayerId != playerId_) return;
  (void)sendRoomRequest("respondTrainingRewind",
                        {{"requestId", room_->trainingRewindRequest->requestId}, {"accept", accept}});
}

void OnlineGameClient::cancelTrainingRewind() {
  if (!trainingRewindPending() || room_->trainingRewindRequest->requesterPlayerId != playerId_) return;
  (void)sendRoomRequest("cancelTrainingRewind", {{"requestId", room_->trainingRewindRequest->requestId}});
}

void OnlineGameClient::handleTrainingRewindApplied(const OnlineEnvelope&) {
  // The pending and last actions dropped below belong to the course of the match before the rewind
  // and no longer describe where it stands.
  trainingRewindAwaitingSnapshot_ = true;
  clearPendingActions();
  lastAcceptedAction_.reset();
  lastRejectedAction_.reset();
  lastOpponentAction_.reset();
}

// Empty also when the host has no guest yet, and when the player holds neither seat. With host "a"
// and guest "b", player "a" gets "b" and player "b" gets "a".
std::optional<std::string> OnlineGameClient::opponentPlayerId() const {
  if (!room_ || !playerId_) return std::nullopt;
  if (*playerId_ == room_->hostPlayerId) return room_->guestPlayerId;
  if (room_->guestPlayerId == *playerId_) return room_->hostPlayerId;
  return std::nullopt;
}

// The list names the players whose hands are laid open, so the own id in it means that the
// opponent may look; hideTrainingHand() takes that back.
bool OnlineGameClient::trainingOwnHandVisible() const {
  if (!room_ || !playerId_) return false;
  const auto& visible = room_->trainingVisibleHandPlayerIds;
  return std::find(visible.begin(), visible.end(), *playerId_) != visible.end();
}

bool OnlineGameClient::trainingOpponentHandVisible() const {
  const auto opponent = opponentPlayerId();
  if (!opponent) return false;
  const auto& visible = room_->trainingVisibleHandPlayerIds;
  return std::find(visible.begin(), visible.end(), *opponent) != visible.end();
}

void OnlineGameClient::hideTrainingHand() {
  if (!trainingOwnHandVisible()) return;
  (void)sendRoomRequest("hideTrainingHand", {});
}

// Sets the mark at once, so that the callers' guards refuse a second request, and takes it back if
// the request fails. On success it stays set, because the answer merely ends the request: the
// other player's decision comes later and is handled by the hand view result handlers.
void OnlineGameClient::requestHandView(std::string type, bool& pendingMark) {
  pendingMark = true;
  notifyListeners();
  // The callback keeps this address after the method has returned, so the mark must be a member of
  // the client, as it is for both callers. A local variable would be gone by then.
  bool* mark = &pendingMark;
  sendRoomRequest(std::move(type), {}).then([this, mark](const Future<void>& done) {
    if (!done.hasError() || disposed_) return;
    *mark = false;
    errorMessage_ = QString::fromStdString(errorText(done.error()));
    notifyListeners();
  });
}

void OnlineGameClient::requestTrainingOpponentHandView() {
  if (!room_ || room_->matchMode != protocol::OnlineMatchMode::training || trainingOpponentHandVisible() ||
      trainingOpponentHandViewRequested_) {
    return;
  }
  requestHandView("requestTrainingOpponentHandView", trainingOpponentHandViewRequested_);
}

void OnlineGameClient::respondTrainingOpponentHandView(bool accept) {
  if (!trainingHandViewRequestId_) return;
  // The id is taken out before listeners are told, so the question disappears from view and a
  // second answer ends at the guard above.
  const auto requestId = *std::exchange(trainingHandViewRequestId_, std::nullopt);
  trainingHandViewRequesterName_.reset();
  notifyListeners();
  (void)sendRoomRequest("respondTrainingOpponentHandView", {{"requestId", requestId}, {"accept", accept}});
}

// Gives the opponent's cards just when the room lists that hand as visible and a snapshot with a
// public state is held. In each other case the result is empty, which callers cannot tell from a
// missing snapshot.
protocol::OnlineHandsByPlayerId OnlineGameClient::privateHandsByPlayerId() const {
  protocol::OnlineHandsByPlayerId hands;
  const auto opponent = opponentPlayerId();
  if (!trainingOpponentHandVisible() || !opponent || !snapshot_ || !snapshot_->publicState) return hands;
  for (const auto& player : snapshot_->publicState->state.players) {
    if (player.playerId == *opponent) {
      hands = hands.set(*opponent, std::vector<engine::GameCard>(player.hand.begin(), player.hand.end()));
    }
  }
  return hands;
}

void OnlineGameClient::handleTrainingHandViewRequest(const OnlineEnvelope& envelope) {
  trainingHandViewRequestId_ = reading::optionalString(envelope.payload, "requestId");
  trainingHandViewRequesterName_ = reading::optionalString(envelope.payload, "requesterUsername").value_or("Opponent");
}

void OnlineGameClient::handleTrainingHandViewRequestSent(const OnlineEnvelope&) {
  trainingOpponentHandViewRequested_ = true;
}

void OnlineGameClient::handleTrainingHandViewResult(const OnlineEnvelope& envelope) {
  // A change of visibility settles the own request alone, so a question the opponent has asked
  // meanwhile stays open. The other result drops that question too, together with the own mark.
  // Which hands are visible is not taken from either message but from the room view.
  if (envelope.type == "trainingHandVisibilityChanged") {
    (void)reading::optionalBoolean(envelope.payload, "visible");
    trainingOpponentHandViewRequested_ = false;
    return;
  }
  (void)reading::optionalBoolean(envelope.payload, "accepted");
  clearIncomingTrainingHandView();
}

// The fields are read and then dropped, so a notice changes none of the client's state here.
void OnlineGameClient::handleRoomNotice(const OnlineEnvelope& envelope) {
  if (envelope.type == "trainingRewindResult") {
    (void)reading::optionalBoolean(envelope.payload, "accepted");
    (void)reading::optionalString(envelope.payload, "error");
  } else {
    (void)reading::optionalString(envelope.payload, "message");
  }
}

// --- Spectating ----------------------------------------------------------------------------------

void OnlineGameClient::handleSpectatorEnvelope(const OnlineEnvelope& envelope) {
  const auto& payload = envelope.payload;
  if (envelope.type == "spectatorJoined") {
    // A watching of its own (its answer is read twice: as a message and as the reply):
    // what the last one left behind is no longer shown.
    if (!envelope.requestId || envelope.requestId != spectatorJoinRequestId_) ++spectatingNumber_;
    // Storing the id makes the second reading of the same answer find it equal, so the count rises
    // once per join: from 4 to 5 on the first reading, still 5 on the second.
    // watchAgainAfterReconnecting() stores its id in advance, so its answer does not raise the
    // count at all. A join without a request id always counts as a new watching.
    spectatorJoinRequestId_ = envelope.requestId;
    spectatingEnded_ = false;
  } else if (!spectatorRoom_) {
    // A snapshot that comes after the watching was left starts none.
    return;
  } else if (const auto* room = payload.if_contains("room"); room != nullptr && room->is_object()) {
    const auto* roomId = room->as_object().if_contains("roomId");
    // Nor does one of a room watched before. The end of the match, written out before the
    // watching ended, may still come after the server's word that it did.
    if (roomId != nullptr && roomId->is_string() && std::string_view(roomId->get_string()) != spectatorRoom_->roomId) return;
  }
  // Room and snapshot are each optional, and a missing one leaves the last received in place.
  if (const auto* room = payload.if_contains("room"); room != nullptr) {
    spectatorRoom_ = OnlineRoomView::fromJson(requiredMap(*room));
  }
  if (const auto* snapshot = payload.if_contains("snapshot"); snapshot != nullptr) {
    spectatorSnapshot_ = protocol::OnlineMatchSnapshot::fromJson(requiredMap(*snapshot));
  }
  // Replaced by each envelope that gets this far, even with nothing; the snapshot's viewer then
  // fills in. The value matters beyond display, since watchAgainAfterReconnecting() asks for this
  // player.
  spectatedPlayerId_ = reading::optionalString(payload, "playerId");
  if (!spectatedPlayerId_ && spectatorSnapshot_) spectatedPlayerId_ = spectatorSnapshot_->view.viewerPlayerId;
}

void OnlineGameClient::requestSpectatorHandView() {
  // The mark bars a second request until a result arrives, the first one fails or the watching is
  // cleared.
  if (!spectatorRoom_ || spectatorHandViewRequested_) return;
  requestHandView("requestSpectatorHandView", spectatorHandViewRequested_);
}

void OnlineGameClient::respondSpectatorHandView(bool accept) {
  if (!spectatorHandViewRequestId_) return;
  const auto requestId = *std::exchange(spectatorHandViewRequestId_, std::nullopt);
  spectatorHandViewRequesterName_.reset();
  notifyListeners();
  (void)sendRoomRequest("respondSpectatorHandView", {{"requestId", requestId}, {"accept", accept}});
}

void OnlineGameClient::stopSpectating() {
  if (!spectatorRoom_) return;
  if (spectatingEnded_) {
    // The server ended this watching already: only the last look at it is let go.
    clearSpectatorState();
    notifyListeners();
    return;
  }
  OnlineEnvelope request;
  request.type = "leaveSpectating";
  request.requestId = nextRequestId();
  // The number is copied at the time of asking. If watching 4 is left and watching 5 begins before
  // the answer comes, 4 no longer equals the current number and the new room stays. Any other
  // answer or an error also leaves the watching as it is, though listeners are still told.
  sendRequest(std::move(request)).then([this, number = spectatingNumber_](const Future<OnlineEnvelope>& answer) {
    if (disposed_) return;
    // A watching begun meanwhile is not the one that was left.
    if (!answer.hasError() && answer.get().type == "spectatorLeft" && number == spectatingNumber_) clearSpectatorState();
    notifyListeners();
  });
}

void OnlineGameClient::watchAgainAfterReconnecting() {
  if (!spectatorRoom_ || spectatingEnded_ || !spectatedPlayerId_) return;
  OnlineEnvelope request;
  request.type = "spectateFriend";
  request.payload["friendAccountId"] = *spectatedPlayerId_;
  request.requestId = nextRequestId();
  // Its answer goes on the same watching: the page showing it stays.
  spectatorJoinRequestId_ = request.requestId;
  // Declared outside the try block so that just the sending is covered by the catch; an exception
  // from attaching the callback below is not swallowed with it.
  std::optional<Future<OnlineEnvelope>> answer;
  try {
    answer = sendRequest(std::move(request), {.timeout = defaultRequestTimeout, .waitForRecovery = false});
  } catch (...) {
    return;  // the socket went again: the next recovery asks
  }
  answer->then([this, number = spectatingNumber_](const Future<OnlineEnvelope>& answered) {
    // The answer counts only for the watching that asked for it: one left or replaced during the
    // wait makes it void.
    if (disposed_ || number != spectatingNumber_ || !spectatorRoom_) return;
    // A reply refreshes the room and a refusal ends the watching. A transport failure does
    // neither, so spectatingEnded_ stays false and the guard at the top lets the next recovery ask
    // again.
    if (!answered.hasError()) {
      applySpectatorReply(answered.get());
    } else if (!isTransportFailure(answered.error())) {
      // The room is gone (its players left it): the watcher keeps the last look, as when
      // the server says so on a connection that stayed.
      spectatingEnded_ = true;
    }
    notifyListeners();
  });
}

// Here the player is the one being watched. The id is kept for respondSpectatorHandView(), and a
// newer request takes the place of an unanswered one.
void OnlineGameClient::handleSpectatorHandViewRequest(const OnlineEnvelope& envelope) {
  spectatorHandViewRequestId_ = reading::optionalString(envelope.payload, "requestId");
  spectatorHandViewRequesterName_ = reading::optionalString(envelope.payload, "spectatorUsername").value_or("A friend");
}

void OnlineGameClient::handleSpectatorHandViewRequestSent(const OnlineEnvelope&) { spectatorHandViewRequested_ = true; }

// This is the watcher's side: either decision frees the mark for another request, and a missing
// "accepted" counts as a refusal.
void OnlineGameClient::handleSpectatorHandViewResult(const OnlineEnvelope& envelope) {
  spectatorHandViewRequested_ = false;
  // A later refusal never hides a hand already shown.
  if (reading::booleanOr(envelope.payload, "accepted", false)) spectatedHandVisible_ = true;
}

void OnlineGameClient::handleSpectatorLeft(const OnlineEnvelope& envelope) {
  (void)reading::optionalString(envelope.payload, "message");
  // The answer to "leaveSpectating" is its request's to apply.
  if (envelope.requestId) return;
  // The players left the room: the watcher keeps the last look at the match, its
  // result once it is over, until the page is left.
  if (spectatorRoom_) spectatingEnded_ = true;
}

// The watching number is left alone on purpose of the callbacks: it has to keep growing so that
// late answers can be told apart. With spectatorRoom_ empty, handleSpectatorEnvelope() turns late
// snapshots away. A hand view question put to this player by a friend also stays, as it concerns
// the player's own match.
void OnlineGameClient::clearSpectatorState() {
  spectatingEnded_ = false;
  spectatorRoom_.reset();
  spectatorSnapshot_.reset();
  spectatedPlayerId_.reset();
  spectatorHandViewRequested_ = false;
  spectatedHandVisible_ = false;
}

}  // namespace zelk::online
