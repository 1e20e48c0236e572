#pragma once

#include <boost/json.hpp>

#include <cstdint>
#include <functional>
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
#include "deck_records.h"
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

  // One player of a battle that starts without either of them creating a room.
  struct BattleSeat {
    std::string accountId;
    std::string deckId;
    std::string playmatId;
  };
  // An accepted invitation: the inviter hosts and chooses who starts, as in a private room.
  void openInvitedBattle(const BattleSeat& inviter, const BattleSeat& accepter);
  // Two players matched by the ranked queue: the match starts at once, the first player drawn by lot.
  void openRankedBattle(const BattleSeat& first, const BattleSeat& second);
  // The room of the match the account is playing, while it runs.
  [[nodiscard]] std::optional<std::string> battleRoomOf(const std::string& accountId) const;
  // The account's saved deck of that id; a match is played with it when it is whole
  // (a Leader and 50 cards), else with the starter deck the id names.
  std::function<std::optional<protocol::OnlineSavedDeck>(const std::string& accountId, const std::string& deckId)>
      storedDeck;
  // Told when a player's match starts or ends, for what their friends see of them.
  std::function<void(const std::string& accountId)> battleChanged;

  // The other player of the account's current or last match in its room.
  struct MatchOpponent {
    std::string accountId;
    std::string roomId;
    std::optional<std::string> matchId;
  };
  [[nodiscard]] std::optional<MatchOpponent> currentOpponent(const std::string& accountId) const;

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
  // Seats two players who did not ask for a room themselves and tells each where they are.
  Room& openBattleRoom(const BattleSeat& host, const BattleSeat& guest);
  Room& roomOf(const std::string& accountId);
  void leaveCurrentRoom(const std::string& accountId, const std::string& reason);
  [[nodiscard]] std::vector<std::string> seatedPlayerIds(const Room& room) const;
  struct SeatDeck {
    engine::PlayerLoadout loadout;
    std::string name;
    std::vector<engine::CardDefinition> extraDefinitions;
  };
  [[nodiscard]] SeatDeck deckOf(const Seat& seat) const;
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
