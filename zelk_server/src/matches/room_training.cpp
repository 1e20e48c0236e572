// Training rooms: a rewind one player asks for and the other allows, and hands
// shown to the other player on request. Every request checks that the asker sits
// in a training room and may make it; nothing a client says of itself is taken.

#include "matches/room_service.h"

#include <algorithm>
#include <cmath>

#include "accounts/account_service.h"
#include "json_reading.h"
#include "matches/match_wire_forms.h"

namespace zelk::server {
namespace {

using protocol::OnlineEnvelope;
namespace reading = protocol::detail;

bool listed(const std::vector<std::string>& ids, const std::string& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The room's open rewind request that the payload names.
const protocol::OnlineTrainingRewindRequestView& namedRewindRequest(
    const std::optional<protocol::OnlineTrainingRewindRequestView>& open, const boost::json::object& payload) {
  // A payload without a requestId reads as the empty string, which matches no open request, since
  // each id made here starts with "training-rewind-". The reference handed back points into the
  // room's optional, so a caller copies what it needs before resetting that.
  if (!open || open->requestId != reading::stringOr(payload, "requestId", "")) {
    throw RequestRefused("request_not_found", "That rewind request is no longer open.");
  }
  return *open;
}

// An answer that is missing or not a JSON boolean is refused instead of being read as a no.
// Callers run this before they take the request out, so a malformed answer leaves it open.
bool requiredAnswer(const boost::json::object& payload) {
  const auto* accept = payload.if_contains("accept");
  if (accept == nullptr || !accept->is_bool()) throw RequestRefused("invalid_request", "Answer with yes or no.");
  return accept->get_bool();
}

}  // namespace

// Once this returns, the guest and the match are both there, so the handlers use them without
// testing again. A finished match still passes, which is why a rewind request checks the status
// itself.
RoomService::Room& RoomService::trainingRoomOf(const std::string& accountId) {
  auto& room = roomOf(accountId);
  if (room.matchMode != protocol::OnlineMatchMode::training) {
    throw RequestRefused("not_training", "This is not a training room.");
  }
  if (room.closed || !room.guest || !room.match) throw RequestRefused("bad_room_state", "The training match is not running.");
  return room;
}

// Any account that is not the host gets the host's id back, so the account must already be known
// to sit in the room. Without a guest the answer is empty.
std::string RoomService::opponentOf(const Room& room, const std::string& accountId) const {
  if (!room.guest) return {};
  return accountId == room.host.accountId ? room.guest->accountId : room.host.accountId;
}

std::vector<std::string> RoomService::shownHandsFor(const Room& room, const std::string& playerId) const {
  std::vector<std::string> shown;
  for (const auto& id : room.visibleHandPlayerIds) {
    if (id != playerId) shown.push_back(id);
  }
  return shown;
}

// The player's entry in sentStates goes first, so the send that follows finds no record of an
// earlier state. Needed after a rewind or a change in shown hands.
void RoomService::resendMatchState(Room& room, const std::string& playerId) {
  if (!room.match) return;
  room.match->sentStates.erase(playerId);
  sendMatchState(room, playerId);
}

// --- Rewinds ------------------------------------------------------------------------------

void RoomService::keepTrainingHistory(Room& room, const engine::GameState& before, std::int64_t sequence) {
  auto& history = room.match->history;
  // Each entry pairs the state before an action with the sequence number that goes with it, oldest
  // first. Past the limit the oldest goes, so the front is the furthest point a rewind can reach.
  history.emplace_back(sequence, before);
  if (history.size() > trainingRewindActionLimit) history.erase(history.begin());
}

protocol::OnlineTrainingRewindAvailabilityView RoomService::rewindAvailability(const Room& room) const {
  protocol::OnlineTrainingRewindAvailabilityView availability;
  if (!room.match || room.match->state.status == engine::GameStatus::finished) return availability;
  const auto& history = room.match->history;
  availability.maxActions = static_cast<std::int64_t>(history.size());
  if (!history.empty()) {
    // With the current turn 7 and the oldest kept state in turn 4, three turns are offered, the
    // largest count rewindTarget accepts: 7 - 3 is not below 4.
    availability.maxTurns = std::max<std::int64_t>(0, room.match->state.turnNumber - history.front().second.turnNumber);
  }
  return availability;
}

// A rewind of N actions undoes the last N; one of N turns goes back to the start
// of the turn N turns before the current one (as far as the kept actions reach).
std::optional<std::size_t> RoomService::rewindTarget(const LiveMatch& match, protocol::OnlineTrainingRewindUnit unit,
                                                     std::int64_t count) const {
  const auto& history = match.history;
  if (count <= 0 || history.empty()) return std::nullopt;
  if (unit == protocol::OnlineTrainingRewindUnit::action) {
    if (count > static_cast<std::int64_t>(history.size())) return std::nullopt;
    // With five states kept, a count of 2 gives index 3, the state before the last two actions,
    // and a count of 5 gives index 0. The check above keeps the unsigned subtraction from
    // wrapping.
    return history.size() - static_cast<std::size_t>(count);
  }
  const auto turn = match.state.turnNumber - count;
  // Without this check a turn older than the history would match the front entry below, and the
  // player would get a shorter rewind than asked for.
  if (turn < history.front().second.turnNumber) return std::nullopt;
  // The first entry of the turn is its earliest kept state. With kept turns 3, 3, 4, 5 and the
  // match in turn 5, a count of 1 looks for turn 4 and gives index 2.
  const auto found = std::find_if(history.begin(), history.end(),
                                  [&](const auto& entry) { return entry.second.turnNumber >= turn; });
  if (found == history.end()) return std::nullopt;
  return static_cast<std::size_t>(found - history.begin());
}

// The target must come from rewindTarget on this same history, with no action kept in between,
// since it is used as an index unchecked.
void RoomService::applyRewind(Room& room, std::size_t target) {
  auto& match = *room.match;
  // This copies the entry, because the resize below destroys the one in the history.
  auto [rewoundSequence, state] = match.history[target];
  const auto sequence = rewoundSequence;  // a plain copy, as a structured binding cannot be captured everywhere
  // The target entry goes along with the later ones: its state becomes the live one. Target 3 of
  // five entries leaves indexes 0 to 2.
  match.history.resize(target);
  match.state = std::move(state);
  match.endReason.reset();
  match.projections.clear();
  match.sequence = sequence;
  // The action whose number equals the restored sequence is already part of that state and stays.
  // Going back to 12 keeps 12 and drops 13 onwards.
  std::erase_if(match.actions, [&](const RecordedMatchAction& recorded) { return recorded.serverActionSequence > sequence; });
  for (const auto& id : seatedPlayerIds(room)) {
    send(id, roomEnvelope("trainingRewindApplied", {{"serverActionSequence", sequence}}));
    resendMatchState(room, id);
  }
}

void RoomService::registerTrainingMessages(MessageRegistry& messages) {
  messages.add("requestTrainingRewind", [this](Session& session, const OnlineEnvelope& request) {
    const auto playerId = signedIn(session);
    auto& room = trainingRoomOf(playerId);
    // A room holds one rewind request at a time, whichever player made it, until it is answered or
    // cancelled.
    if (room.rewindRequest) throw RequestRefused("rewind_pending", "Wait for the Training rewind request to be resolved.");
    if (room.match->state.status == engine::GameStatus::finished) throw RequestRefused("match_over", "The match is over.");
    const auto unit = engine::enumFromName<protocol::OnlineTrainingRewindUnit>(reading::stringOr(request.payload, "unit", ""));
    if (!unit) throw RequestRefused("invalid_request", "Rewind by actions or by turns.");
    // A count of 2.5 would otherwise read as 2: a rewind the player did not ask for.
    if (const auto* asked = request.payload.if_contains("count");
        asked != nullptr && asked->is_double() && asked->get_double() != std::trunc(asked->get_double())) {
      throw RequestRefused("invalid_request", "Rewind by a whole number of actions or turns.");
    }
    // A missing count becomes 0, which rewindTarget turns down.
    const auto count = reading::optionalInteger(request.payload, "count").value_or(0);
    // The index is not kept, as the match may move on before the answer. This only refuses a
    // request that could not be met even now.
    if (!rewindTarget(*room.match, *unit, count)) throw RequestRefused("rewind_unavailable", "The match cannot be rewound that far.");
    protocol::OnlineTrainingRewindRequestView asked;
    asked.requestId = "training-rewind-" + std::to_string(nextTrainingRequestNumber_++);
    asked.requesterPlayerId = playerId;
    asked.responderPlayerId = opponentOf(room, playerId);
    asked.unit = *unit;
    asked.count = count;
    room.rewindRequest = asked;
    session.reply(request, "trainingRewindRequestSent", {{"request", asked.toJson()}});
    send(asked.responderPlayerId, roomEnvelope("trainingRewindRequest", {{"request", asked.toJson()}}));
    sendRoomUpdated(room);
  });
  messages.add("respondTrainingRewind", [this](Session& session, const OnlineEnvelope& request) {
    const auto playerId = signedIn(session);
    auto& room = trainingRoomOf(playerId);
    if (namedRewindRequest(room.rewindRequest, request.payload).responderPlayerId != playerId) {
      throw RequestRefused("not_responder", "Only the other player answers a rewind request.");
    }
    const bool accepted = requiredAnswer(request.payload);
    // The request leaves the room whether the answer is yes or no, so it cannot be answered twice.
    const auto asked = *std::exchange(room.rewindRequest, std::nullopt);
    // The target is worked out again from the history as it stands. One action back means the last
    // action at the time of the answer, not of the request.
    const auto target = accepted ? rewindTarget(*room.match, asked.unit, asked.count) : std::nullopt;
    // "accepted" tells whether the rewind takes place: a yes that can no longer be carried out
    // goes to both players as false, with an error.
    boost::json::object result{{"requestId", asked.requestId}, {"accepted", target.has_value()}};
    if (accepted && !target) result["error"] = "The match cannot be rewound that far.";
    session.reply(request, "trainingRewindResult", result);
    send(asked.requesterPlayerId, roomEnvelope("trainingRewindResult", result));
    if (target) applyRewind(room, *target);
    sendRoomUpdated(room);
  });
  messages.add("cancelTrainingRewind", [this](Session& session, const OnlineEnvelope& request) {
    const auto playerId = signedIn(session);
    auto& room = trainingRoomOf(playerId);
    // A copy, because the reset below destroys the request this id belongs to.
    const auto requestId = namedRewindRequest(room.rewindRequest, request.payload).requestId;
    if (room.rewindRequest->requesterPlayerId != playerId) {
      throw RequestRefused("not_requester", "Only the player who asked cancels a rewind request.");
    }
    room.rewindRequest.reset();
    session.reply(request, "trainingRewindCancelled", {{"requestId", requestId}});
    sendRoomUpdated(room);
  });

  messages.add("hideTrainingHand", [this](Session& session, const OnlineEnvelope& request) {
    const auto playerId = signedIn(session);
    auto& room = trainingRoomOf(playerId);
    // Read before the erase, so that hiding a hand that was not shown still gets its reply but
    // sends nothing to the players.
    const bool wasShown = listed(room.visibleHandPlayerIds, playerId);
    std::erase(room.visibleHandPlayerIds, playerId);
    session.reply(request, "trainingHandHidden");
    if (!wasShown) return;
    const auto opponent = opponentOf(room, playerId);
    for (const auto& id : seatedPlayerIds(room)) {
      send(id, roomEnvelope("trainingHandVisibilityChanged", {{"playerId", playerId}, {"visible", false}}));
    }
    sendRoomUpdated(room);
    // Only the opponent's sight of the match changes, so the owner of the hand needs no new state.
    resendMatchState(room, opponent);
  });
  messages.add("requestTrainingOpponentHandView", [this](Session& session, const OnlineEnvelope& request) {
    const auto playerId = signedIn(session);
    auto& room = trainingRoomOf(playerId);
    const auto opponent = opponentOf(room, playerId);
    if (listed(room.visibleHandPlayerIds, opponent)) throw RequestRefused("hand_shown", "The opponent's hand is already shown.");
    auto& pending = room.handViewRequestIdByRequester;
    // Asking again while a request is open returns the same id and does not prompt the opponent
    // twice. Requests are keyed by who asks, so both players may have one open at once.
    if (!pending.contains(playerId)) {
      pending[playerId] = "training-hand-view-" + std::to_string(nextTrainingRequestNumber_++);
      send(opponent, roomEnvelope("trainingOpponentHandViewRequest",
                            {{"requestId", pending[playerId]},
                             {"requesterUsername", playerId == room.host.accountId ? room.host.displayName
                                                                                   : room.guest->displayName}}));
    }
    session.reply(request, "trainingOpponentHandViewRequestSent", {{"requestId", pending[playerId]}});
  });
  messages.add("respondTrainingOpponentHandView", [this](Session& session, const OnlineEnvelope& request) {
    const auto playerId = signedIn(session);
    auto& room = trainingRoomOf(playerId);
    // The requester follows from the seats, not from the payload, so a player can only answer a
    // request for their own hand.
    const auto requester = opponentOf(room, playerId);
    const auto requestId = reading::stringOr(request.payload, "requestId", "");
    const auto pending = room.handViewRequestIdByRequester.find(requester);
    // Only the player whose hand was asked for answers, and only the request that is open.
    if (pending == room.handViewRequestIdByRequester.end() || pending->second != requestId) {
      throw RequestRefused("request_not_found", "That hand-view request is no longer open.");
    }
    const bool accepted = requiredAnswer(request.payload);
    room.handViewRequestIdByRequester.erase(pending);
    // The check keeps a player's id in the list no more than once.
    if (accepted && !listed(room.visibleHandPlayerIds, playerId)) room.visibleHandPlayerIds.push_back(playerId);
    session.reply(request, "trainingOpponentHandViewAnswered", {{"requestId", requestId}, {"accepted", accepted}});
    send(requester, roomEnvelope("trainingOpponentHandViewResult", {{"requestId", requestId}, {"accepted", accepted}}));
    sendRoomUpdated(room);
    // A refusal leaves both players' sight of the match as it was, so no state is sent again.
    if (accepted) resendMatchState(room, requester);
  });
}

}  // namespace zelk::server
