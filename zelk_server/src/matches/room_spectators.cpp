// Friends watching a match. A spectator sees the match from the watched
// player's seat as an observer: neither hand, unless the watched player agreed
// to show theirs; never the other player's hand, the decks or the shuffle state.

#include "matches/room_service.h"

#include "accounts/account_service.h"
#include "json_reading.h"
#include "matches/match_wire_forms.h"
#include "outgoing_batch.h"
#include "shared_message.h"

namespace zelk::server {
namespace {

using protocol::OnlineEnvelope;
namespace reading = protocol::detail;

}  // namespace

RoomService::SpectatorSnapshotSources RoomService::spectatorSnapshotFor(
    const Room& room, const std::string& spectatorId, std::shared_ptr<const engine::GameState> state) const {
  const auto& spectator = room.spectators.at(spectatorId);
  const auto& match = *room.match;
  return {.state = std::move(state),
          .roomId = room.roomId,
          .outsiderId = spectatorId,
          .watchedPlayerId = spectator.watchedPlayerId,
          .handVisible = spectator.handVisible,
          .sequence = match.sequence,
          .rankedResult = match.rankedResult,
          .endReason = finishedEndReason(match),
          .rankedClock = rankedClockView(room)};
}

protocol::OnlineMatchSnapshot RoomService::SpectatorSnapshotSources::snapshot() const {
  // Projected for someone outside the match first, so that no hidden card of
  // either player comes through the watched player's own view.
  auto outside = engine::GameEngine::publicStateForPlayer(*state, outsiderId, engine::PublicViewAudience::observer).state;
  if (handVisible) outside = withShownHands(outside, *state, {watchedPlayerId});
  protocol::OnlineMatchSnapshot snapshot;
  snapshot.roomId = roomId;
  snapshot.view = *engine::GameEngine::viewForPlayer(outside, watchedPlayerId, engine::PublicViewAudience::observer);
  snapshot.serverActionSequence = sequence;
  snapshot.publicState = engine::PublicGameStateView{.viewerPlayerId = watchedPlayerId, .state = outside};
  snapshot.rankedResult = rankedResult;
  snapshot.endReason = endReason;
  snapshot.rankedClock = rankedClock;
  return snapshot;
}

protocol::OnlineRoomView RoomService::spectatorRoomView(const Room& room, const std::string& spectatorId) const {
  auto view = viewFor(room, spectatorId);
  view.chatMessages.clear();
  view.privateRoomCode.reset();
  return view;
}

void RoomService::sendSpectatorSnapshot(Room& room, const std::string& spectatorId, const std::string& type,
                                        std::optional<std::string> requestId) {
  const auto& spectator = room.spectators.at(spectatorId);
  if (!connected(spectator.connection) || spectator.connection.session->signedInAccountId != spectatorId) return;
  // The snapshot is projected and written out off the event loop, in its place.
  spectator.connection.session->sendBuilt(
      [roomView = spectatorRoomView(room, spectatorId).toJson(),
       sources = spectatorSnapshotFor(room, spectatorId, std::make_shared<const engine::GameState>(room.match->state)), type,
       requestId = std::move(requestId)]() mutable {
        boost::json::object payload{{"room", std::move(roomView)},
                                    {"snapshot", sources.snapshot().toJson()},
                                    {"playerId", sources.watchedPlayerId}};
        return roomEnvelope(type, std::move(payload), std::move(requestId));
      });
}

void RoomService::sendSpectatorSnapshots(Room& room, std::shared_ptr<const engine::GameState> state) {
  if (!room.match || room.spectators.empty()) return;
  // Every spectator sees the room alike, and the spectators of one player, their hand shown
  // or not, see the match alike: each such message is made once, off the event loop, for
  // all of them, and one worker job makes and encodes them all, so that another spectator
  // costs the loop no more than its write.
  if (!state) state = std::make_shared<const engine::GameState>(room.match->state);
  const auto roomView =
      std::make_shared<const boost::json::value>(spectatorRoomView(room, room.spectators.begin()->first).toJson());
  OutgoingBatch batch;
  {
    std::map<std::pair<std::string, bool>, std::shared_ptr<const SharedMessage>> alike;
    for (const auto& [spectatorId, spectator] : room.spectators) {
      // A spectator whose connection ended is sent nothing until it watches again.
      if (!watching(spectatorId, spectator)) continue;
      auto& message = alike[{spectator.watchedPlayerId, spectator.handVisible}];
      if (!message) {
        message = std::make_shared<const SharedMessage>([roomView, sources = spectatorSnapshotFor(room, spectatorId, state)] {
          boost::json::object payload{{"room", *roomView},
                                      {"snapshot", sources.snapshot().toJson()},
                                      {"playerId", sources.watchedPlayerId}};
          return roomEnvelope("spectatorSnapshot", std::move(payload));
        });
      }
      spectator.connection.session->sendSharedInBatch(message, batch);
    }
  }
  // Only the job holds the messages and the state now: they go on the worker.
  state.reset();
  batch.start();
}

bool RoomService::watching(const std::string& spectatorId, const Spectator& spectator) const {
  return connected(spectator.connection) && spectator.connection.session->signedInAccountId == spectatorId;
}

void RoomService::checkSpectatorPresence(protocol::UtcDateTime now) {
  for (auto& [roomId, room] : rooms_) {
    bool countsChanged = false;
    for (auto entry = room.spectators.begin(); entry != room.spectators.end();) {
      auto& [spectatorId, spectator] = *entry;
      if (watching(spectatorId, spectator)) {
        ++entry;
        continue;
      }
      if (!spectator.goneSince) {
        spectator.goneSince = now;
        countsChanged = true;
      }
      // A watcher not back within the wait a player is given has stopped watching.
      if (now - *spectator.goneSince >= std::chrono::milliseconds(awayForfeitMilliseconds)) {
        if (const auto watched = watchedRoomBySpectator_.find(spectatorId);
            watched != watchedRoomBySpectator_.end() && watched->second == roomId) {
          watchedRoomBySpectator_.erase(watched);
        }
        entry = room.spectators.erase(entry);
        continue;
      }
      ++entry;
    }
    // The players see how many friends watch them.
    if (countsChanged) {
      for (const auto& id : seatedPlayerIds(room)) send(id, roomEnvelope("roomUpdated", {{"room", viewFor(room, id).toJson()}}));
    }
  }
}

void RoomService::stopWatching(const std::string& spectatorId, const std::optional<std::string>& message) {
  const auto watched = watchedRoomBySpectator_.find(spectatorId);
  if (watched == watchedRoomBySpectator_.end()) return;
  const auto room = rooms_.find(watched->second);
  watchedRoomBySpectator_.erase(watched);
  if (room == rooms_.end()) return;
  const auto spectator = room->second.spectators.find(spectatorId);
  if (spectator == room->second.spectators.end()) return;
  const auto connection = spectator->second.connection;
  room->second.spectators.erase(spectator);
  if (message && connected(connection) && connection.session->signedInAccountId == spectatorId) {
    connection.session->send(roomEnvelope("spectatorLeft", {{"message", *message}}));
  }
}

void RoomService::registerSpectatorMessages(MessageRegistry& messages) {
  messages.add("spectateFriend", [this](Session& session, const OnlineEnvelope& request) {
    const auto spectatorId = accounts_.requireSignedIn(session);
    const auto profile = accounts_.publicProfile(spectatorId);
    const auto* username = profile.if_contains("username");
    if (username == nullptr || !username->is_string() || username->get_string().empty()) {
      throw RequestRefused("username_required", "Choose a username first.");
    }
    const auto friendId = reading::stringOr(request.payload, "friendAccountId", "");
    if (friendId.empty() || friendId == spectatorId || !areFriends || !areFriends(spectatorId, friendId)) {
      throw RequestRefused("not_friends", "Only a friend's match can be watched.");
    }
    auto roomId = battleRoomOf(friendId);
    // A watcher whose program reconnected asks for the match it watched again, and gets
    // it even when it ended meanwhile: its result, for as long as the room stays open.
    const auto watchedBefore = watchedRoomBySpectator_.find(spectatorId);
    const Spectator* before = nullptr;
    if (watchedBefore != watchedRoomBySpectator_.end()) {
      const auto watchedRoom = rooms_.find(watchedBefore->second);
      const auto seated = roomIdByAccount_.find(friendId);
      if (watchedRoom != rooms_.end() && seated != roomIdByAccount_.end() && seated->second == watchedRoom->first &&
          !watchedRoom->second.closed && watchedRoom->second.match) {
        const auto spectator = watchedRoom->second.spectators.find(spectatorId);
        if (spectator != watchedRoom->second.spectators.end() && spectator->second.watchedPlayerId == friendId) {
          roomId = watchedRoom->first;
          before = &spectator->second;
        }
      }
    }
    if (!roomId) throw RequestRefused("not_in_battle", "Your friend is not playing a match right now.");
    auto& room = rooms_.at(*roomId);
    if (room.host.accountId == spectatorId || (room.guest && room.guest->accountId == spectatorId)) {
      throw RequestRefused("own_match", "You are playing in this match.");
    }
    // The watched player's word to show their hand holds for the same watching.
    const bool handVisible = before != nullptr && before->handVisible;
    if (before == nullptr) stopWatching(spectatorId, std::nullopt);
    room.spectators[spectatorId] = Spectator{.watchedPlayerId = friendId,
                                             .displayName = std::string(username->get_string()),
                                             .connection = {&session, session.liveness()},
                                             .handVisible = handVisible,
                                             .handViewRequestId = std::nullopt,
                                             .goneSince = std::nullopt};
    watchedRoomBySpectator_[spectatorId] = room.roomId;
    sendSpectatorSnapshot(room, spectatorId, "spectatorJoined", request.requestId);
    // The players see how many friends watch them.
    for (const auto& id : seatedPlayerIds(room)) {
      send(id, roomEnvelope("roomUpdated", {{"room", viewFor(room, id).toJson()}}));
    }
  });
  messages.add("requestSpectatorHandView", [this](Session& session, const OnlineEnvelope& request) {
    const auto spectatorId = accounts_.requireSignedIn(session);
    const auto watched = watchedRoomBySpectator_.find(spectatorId);
    if (watched == watchedRoomBySpectator_.end()) throw RequestRefused("not_spectating", "You are not watching a match.");
    auto& spectator = rooms_.at(watched->second).spectators.at(spectatorId);
    if (spectator.handVisible) throw RequestRefused("hand_shown", "The hand is already shown.");
    if (!spectator.handViewRequestId) {
      spectator.handViewRequestId = "spectator-hand-view-" + std::to_string(nextTrainingRequestNumber_++);
      send(spectator.watchedPlayerId, roomEnvelope("spectatorHandViewRequest", {{"requestId", *spectator.handViewRequestId},
                                                                              {"spectatorUsername", spectator.displayName}}));
    }
    session.reply(request, "spectatorHandViewRequestSent", {{"requestId", *spectator.handViewRequestId}});
  });
  messages.add("respondSpectatorHandView", [this](Session& session, const OnlineEnvelope& request) {
    const auto playerId = signedIn(session);
    auto& room = roomOf(playerId);
    const auto requestId = reading::stringOr(request.payload, "requestId", "");
    // Only the watched player answers, and only a request made to them.
    const auto asking = std::find_if(room.spectators.begin(), room.spectators.end(), [&](const auto& entry) {
      return entry.second.watchedPlayerId == playerId && entry.second.handViewRequestId == requestId;
    });
    if (requestId.empty() || asking == room.spectators.end()) {
      throw RequestRefused("request_not_found", "That hand-view request is no longer open.");
    }
    const auto* accept = request.payload.if_contains("accept");
    if (accept == nullptr || !accept->is_bool()) throw RequestRefused("invalid_request", "Answer with yes or no.");
    const bool accepted = accept->get_bool();
    auto& spectator = asking->second;
    spectator.handViewRequestId.reset();
    if (accepted) spectator.handVisible = true;
    session.reply(request, "spectatorHandViewAnswered", {{"requestId", requestId}, {"accepted", accepted}});
    if (connected(spectator.connection) && spectator.connection.session->signedInAccountId == asking->first) {
      spectator.connection.session->send(roomEnvelope("spectatorHandViewResult", {{"accepted", accepted}}));
    }
    if (accepted && room.match) sendSpectatorSnapshot(room, asking->first, "spectatorSnapshot");
  });
  messages.add("leaveSpectating", [this](Session& session, const OnlineEnvelope& request) {
    const auto spectatorId = accounts_.requireSignedIn(session);
    const auto watched = watchedRoomBySpectator_.find(spectatorId);
    const auto roomId = watched == watchedRoomBySpectator_.end() ? std::nullopt : std::optional(watched->second);
    stopWatching(spectatorId, std::nullopt);
    session.reply(request, "spectatorLeft");
    if (roomId && rooms_.contains(*roomId)) {
      auto& room = rooms_.at(*roomId);
      for (const auto& id : seatedPlayerIds(room)) {
        send(id, roomEnvelope("roomUpdated", {{"room", viewFor(room, id).toJson()}}));
      }
    }
  });
}

}  // namespace zelk::server
