#pragma once

#include <boost/json.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The engine's motion records have a member that Qt's "slots" keyword would swallow.
#pragma push_macro("slots")
#undef slots
#include "game_engine.h"
#include "match_snapshot.h"
#include "room_records.h"
#pragma pop_macro("slots")
#include "matches/match_replays.h"
#include "message_registry.h"

namespace zelk::server {

class AccountService;
class ReplayService;

// Private rooms and the matches played in them. The server is the rules
// authority: every action is applied with the engine, the forced steps after
// it are run here, and each player is sent only what that player may see
// (whole snapshots, or with wire v2 a bootstrap and digest-checked deltas).
class RoomService {
 public:
  // Without a replay service, finished matches leave no replay.
  explicit RoomService(AccountService& accounts, ReplayService* replays = nullptr);
  void registerMessages(MessageRegistry& messages);

  // A chat line longer than this is refused.
  static constexpr int chatBodyLimit = 500;

 private:
  struct Connection {
    Session* session = nullptr;
    std::weak_ptr<const void> alive;
  };
  struct Seat {
    std::string accountId;
    std::string displayName;
    std::string deckId;
    std::string playmatId;
  };
  struct LiveMatch {
    std::string matchId;
    engine::GameState state;
    engine::GameEngine::CardTable carried;
    std::int64_t sequence = 0;
    // The compact state each wire-v2 player holds, as last sent.
    std::map<std::string, boost::json::object> sentStates;
    // Action ids applied per player, so that an action re-sent after a lost
    // connection is answered without being applied twice.
    std::map<std::string, std::set<std::string>> appliedActionIds;
    // What the replays are rebuilt from.
    engine::GameState initialState;
    std::vector<RecordedMatchAction> actions;
    // Once the match is over: each player's replay, announced with the last action.
    std::map<std::string, protocol::OnlineLiveReplayCompletion> replays;
  };
  struct Room {
    std::string roomId;
    std::string code;
    Seat host;
    std::optional<Seat> guest;
    protocol::OnlinePrivateRoomSettings settings;
    std::optional<std::string> firstPlayerId;
    bool matchStarted = false;
    bool closed = false;
    std::optional<std::string> closedByPlayerId;
    std::optional<std::string> closedReason;
    std::optional<protocol::UtcDateTime> closedAtUtc;
    std::vector<std::string> rematchRequestedPlayerIds;
    std::vector<protocol::OnlineRoomChatMessage> chat;
    std::set<std::string> chatMutedBy;
    std::int64_t matchNumber = 1;
    std::optional<LiveMatch> match;
  };

  std::string signedIn(Session& session);
  Room& roomOf(const std::string& accountId);
  void leaveCurrentRoom(const std::string& accountId, const std::string& reason);
  [[nodiscard]] std::vector<std::string> seatedPlayerIds(const Room& room) const;
  [[nodiscard]] protocol::OnlineRoomView viewFor(const Room& room, const std::string& viewerId) const;
  void send(const std::string& accountId, protocol::OnlineEnvelope envelope);
  void sendRoomUpdated(const Room& room);
  void startMatch(Room& room);
  [[nodiscard]] protocol::OnlineMatchSnapshot snapshotFor(const Room& room, const std::string& playerId) const;
  void sendMatchState(Room& room, const std::string& playerId, std::optional<std::string> requestId = std::nullopt);
  void submitAction(Session& session, const protocol::OnlineEnvelope& envelope);
  void rejectAction(const std::string& playerId, const protocol::OnlineEnvelope& envelope, const LiveMatch& match,
                    const engine::GameError& error, std::string actionType);
  void keepReplays(Room& room);
  void sendChat(Session& session, const protocol::OnlineEnvelope& request);
  void returnToRoom(Session& session, const std::string& accountId);

  AccountService& accounts_;
  ReplayService* replays_;
  std::map<std::string, Connection> connections_;
  std::map<std::string, Room> rooms_;
  std::map<std::string, std::string> roomIdByAccount_;
  std::uint64_t nextRoomNumber_ = 1;
  std::uint64_t nextChatNumber_ = 1;
};

}  // namespace zelk::server
