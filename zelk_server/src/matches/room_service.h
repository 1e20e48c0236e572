#pragma once

#include <boost/json.hpp>

#include <cstdint>
#include <functional>
#include <future>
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
#include "matches/match_wire_forms.h"
#include "message_registry.h"

class QTimer;

namespace zelk::server {

class AccountService;
class ReplayService;

// What a finished match's end stored on the replays' storage thread: each player's replay,
// and a ranked game's result with the ratings it moved once they are committed.
struct StoredMatchEnd {
  std::map<std::string, protocol::OnlineLiveReplayCompletion> replays;
  std::optional<protocol::OnlineRankedGameResult> rankedResult;
};

// Private rooms and the matches played in them. The server is the rules
// authority: every action is applied with the engine, the forced steps after
// it are run here, and each player is sent only what that player may see
// (whole snapshots, or with wire v2 a bootstrap and digest-checked deltas).
class RoomService {
 public:
  // Without a replay service, finished matches leave no replay.
  explicit RoomService(AccountService& accounts, ReplayService* replays = nullptr);
  ~RoomService();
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
  // A training invitation opens a training room.
  void openInvitedBattle(const BattleSeat& inviter, const BattleSeat& accepter,
                         protocol::OnlineMatchMode mode = protocol::OnlineMatchMode::normal);
  // Two players matched by the ranked queue: the first game of their series starts at
  // once, the first player drawn by lot.
  void openRankedBattle(const BattleSeat& first, const BattleSeat& second,
                        protocol::OnlineRankedFormat format = protocol::OnlineRankedFormat::standard);
  // The room of the match the account is playing, while it runs.
  // Games a player must win to take a ranked series.
  static constexpr std::int64_t rankedSeriesWinsNeeded = 2;
  [[nodiscard]] std::optional<std::string> battleRoomOf(const std::string& accountId) const;
  // The account's saved deck of that id; a match is played with it when it is whole
  // (a Leader and 50 cards), else with the starter deck the id names.
  std::function<std::optional<protocol::OnlineSavedDeck>(const std::string& accountId, const std::string& deckId)>
      storedDeck;
  // Told when an account's stored decks have changed: its seat shows the deck anew.
  void decksChanged(const std::string& accountId);
  // Told when a player's match starts or ends, for what their friends see of them.
  std::function<void(const std::string& accountId)> battleChanged;
  // Told when a match of two players has ended: its room, its number there, the
  // two players' accounts and the winner's (none for a draw).
  std::function<void(const std::string& roomId, std::int64_t matchNumber, const std::vector<std::string>& accountIds,
                     const std::optional<std::string>& winnerAccountId)>
      matchFinished;
  // Whether the two accounts are friends: only a friend may watch a player's match.
  std::function<bool(const std::string& accountId, const std::string& otherId)> areFriends;
  // Told once a finished match's replays are kept: the summary of `senderId`'s own
  // replay, which the conversation of the two players may carry.
  std::function<void(const std::string& senderId, const std::string& receiverId,
                     const protocol::OnlineReplaySummary& summary)>
      matchReplayKept;
  // One side of a finished ranked game, as the ratings take it.
  struct RatedSide {
    std::string accountId;
    std::string leaderId;
  };
  // Moves the ratings of a finished ranked game; the changes, winner first. Without
  // it a ranked game ends with a result that moves no rating.
  std::function<std::vector<protocol::OnlineRankedRatingChange>(protocol::OnlineRankedFormat format,
                                                                const RatedSide& winner, const RatedSide& loser)>
      rateRankedGame;
  // Whether rateRankedGame may run on the replays' storage thread, where a match's end is
  // stored: the ratings are then committed there, before the last messages that carry
  // them are made, and not on the event loop.
  bool rateRankedGameOnStorageThread = false;

  // Each player's time for a whole ranked match, and the time for one mulligan decision.
  static constexpr std::int64_t defaultRankedClockMilliseconds = 10 * 60 * 1000;
  std::int64_t rankedClockMilliseconds = defaultRankedClockMilliseconds;
  static constexpr std::int64_t rankedSetupDecisionMilliseconds = 60 * 1000;
  // The time ranked clocks are kept by; the system clock when unset.
  std::function<protocol::UtcDateTime()> currentTime;
  // Ends each ranked match whose player on the clock is past their deadline: that
  // player loses. A timer runs it at the earliest deadline.
  void expireRankedClocks();

  // How long a seat of a running match may stay without its player's connection before
  // the match is given to the other player, as if the one away had conceded.
  static constexpr std::int64_t defaultAwayForfeitMilliseconds = 2 * 60 * 1000;
  std::int64_t awayForfeitMilliseconds = defaultAwayForfeitMilliseconds;
  // Notices the seats of running matches whose player's connection has ended or come
  // back, and tells the other player at once through the room's seats; ends the match of
  // a player away for longer than the wait above. A timer runs it every second.
  void checkSeatPresence();

  // How many actions a training match keeps to rewind to.
  static constexpr std::size_t trainingRewindActionLimit = 100;

  // The rooms open now, and how many of them have a match running.
  struct Occupancy {
    std::int64_t rooms = 0;
    std::int64_t activeMatches = 0;
  };
  [[nodiscard]] Occupancy occupancy() const;

  // The other player of the account's current or last match in its room.
  struct MatchOpponent {
    std::string accountId;
    std::string roomId;
    std::optional<std::string> matchId;
    // The room chat written during the current match, oldest first.
    std::vector<protocol::OnlineRoomChatMessage> chat{};
  };
  [[nodiscard]] std::optional<MatchOpponent> currentOpponent(const std::string& accountId) const;
  // The account's match of that id as far as it has been played now (every action applied
  // so far), seen from the account's side, while the match is still in its room; none
  // for another match or one without an opponent.
  [[nodiscard]] std::optional<protocol::OnlineCompactReplayData> matchReplaySoFar(const std::string& accountId,
                                                                                 const std::string& matchId) const;

 private:
  struct Connection {
    Session* session = nullptr;
    std::weak_ptr<const void> alive;
  };
  // What the room shows of a seat's deck: read from storage once, not each time the room
  // is shown (every action of a watched match shows it), and read again once the
  // account's decks change.
  struct DeckSummary {
    std::string name;
    std::string leaderId;
    std::int64_t deckCount = 0;
  };
  struct Seat {
    std::string accountId;
    std::string displayName;
    std::string deckId;
    std::string playmatId;
    mutable std::optional<DeckSummary> deckSummary{};
  };
  struct LiveMatch {
    std::string matchId;
    engine::GameState state;
    engine::GameEngine::CardTable carried;
    std::int64_t sequence = 0;
    // The projection each wire-v2 player holds, as last sent.
    std::map<std::string, std::shared_ptr<const ViewerProjection>> sentStates;
    // Each player's projection of `state`, made once for all that player is sent of it.
    std::map<std::string, std::shared_ptr<const ViewerProjection>> projections;
    // The actions a player's connection had applied, by their action ids, so that one
    // sent again on it is answered without being applied twice. A client numbers its
    // actions afresh when it starts again, so a new connection starts a new record.
    struct AppliedActions {
      std::uint64_t connection = 0;
      std::map<std::string, engine::GameAction> byActionId;
    };
    std::map<std::string, AppliedActions> appliedActions;
    // What the replays are rebuilt from.
    engine::GameState initialState;
    std::vector<RecordedMatchAction> actions;
    // Once the match is over, its actions, moved here and shared with the storage thread
    // that writes its replays rather than copied on the event loop.
    std::shared_ptr<const std::vector<RecordedMatchAction>> finishedActions;
    [[nodiscard]] const std::vector<RecordedMatchAction>& recordedActions() const {
      return finishedActions ? *finishedActions : actions;
    }
    // Once the match is over: each player's replay, announced with the last action.
    std::map<std::string, protocol::OnlineLiveReplayCompletion> replays;
    // How far each player's replay is on its way to storage.
    std::map<std::string, protocol::OnlineReplayStatus> replayStatuses;
    // A training match: the state before each of the last actions, with its sequence.
    std::vector<std::pair<std::int64_t, engine::GameState>> history;
    // A ranked match once it is over.
    std::optional<protocol::OnlineRankedGameResult> rankedResult;
    // A ranked match's chess clock: each player's time left as of `since`, and who
    // was on the clock from then. During the mulligans only the deciding player is
    // timed, against a setup limit of its own, and no stored time is spent.
    struct Clock {
      std::map<std::string, std::int64_t> remainingMilliseconds;
      std::optional<std::string> activePlayerId;
      protocol::UtcDateTime since{};
      std::optional<protocol::OnlineRankedSetupPhase> setupPhase;
    };
    std::optional<Clock> clock;
    // Why the match ended, when it was not played to its end (a concession, a clock that
    // ran out, a player who stayed away).
    std::optional<protocol::OnlineRankedEndReason> endReason;
  };
  // A friend watching one player's side of the match.
  struct Spectator {
    std::string watchedPlayerId;
    std::string displayName;
    Connection connection;
    bool handVisible = false;
    std::optional<std::string> handViewRequestId;
    // Since when the spectator's connection is gone: no longer counted, and kept a while
    // for a watcher whose program comes back and asks for the match again.
    std::optional<protocol::UtcDateTime> goneSince;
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
    protocol::OnlineMatchMode matchMode = protocol::OnlineMatchMode::normal;
    std::optional<protocol::OnlineRankedFormat> rankedFormat;
    // A ranked room plays a series: the first to win two games takes it, and no game
    // is played after that. The loser of a game chooses who starts the next one.
    std::optional<protocol::OnlineRankedSeriesView> rankedSeries;
    // Training: the players whose hand the other one sees, the rewind waiting for
    // its answer, and each player's hand-view request waiting for the other's answer.
    std::vector<std::string> visibleHandPlayerIds;
    std::optional<protocol::OnlineTrainingRewindRequestView> rewindRequest;
    std::map<std::string, std::string> handViewRequestIdByRequester;
    // By the spectator's account id.
    std::map<std::string, Spectator> spectators;
    // The seats of the running match whose player is lost, since when: the end of the
    // connection, or the last sign of life of a program that stopped answering with its
    // connection open, which the idle time-out would end only much later.
    std::map<std::string, protocol::UtcDateTime> awaySince;
  };

  std::string signedIn(Session& session);
  // Seats two players who did not ask for a room themselves and tells each where they are.
  Room& openBattleRoom(const BattleSeat& host, const BattleSeat& guest, protocol::OnlineMatchMode mode);
  Room& roomOf(const std::string& accountId);
  void leaveCurrentRoom(const std::string& accountId, const std::string& reason);
  [[nodiscard]] std::vector<std::string> seatedPlayerIds(const Room& room) const;
  struct SeatDeck {
    engine::PlayerLoadout loadout;
    std::string name;
    std::vector<engine::CardDefinition> extraDefinitions;
  };
  [[nodiscard]] SeatDeck deckOf(const Room& room, const Seat& seat) const;
  [[nodiscard]] const DeckSummary& deckSummaryOf(const Room& room, const Seat& seat) const;
  [[nodiscard]] protocol::OnlineRoomView viewFor(const Room& room, const std::string& viewerId) const;
  void send(const std::string& accountId, protocol::OnlineEnvelope envelope);
  // As send, for an envelope too large to build on the event loop (a match's last one,
  // which carries its whole record): it is built off the loop and still arrives in its turn.
  void sendBuilt(const std::string& accountId, std::function<protocol::OnlineEnvelope()> build);
  void sendRoomUpdated(Room& room);
  void startMatch(Room& room);
  // What a whole snapshot of the match is made from, taken on the event loop: the
  // snapshot itself (the viewer's view and legal actions) is made where it is written out.
  struct SnapshotSources {
    std::shared_ptr<const engine::GameState> state;
    std::string roomId;
    std::string viewerId;
    std::vector<std::string> shownHandPlayerIds;
    std::int64_t sequence = 0;
    std::optional<std::string> replayId;
    std::optional<protocol::OnlineReplayStatus> replayStatus;
    std::optional<protocol::OnlineRankedGameResult> rankedResult;
    std::optional<protocol::OnlineRankedEndReason> endReason;
    std::optional<protocol::OnlineRankedClockView> rankedClock;
    [[nodiscard]] protocol::OnlineMatchSnapshot snapshot() const;
  };
  // Why the match ended, once it has and when its moves alone do not say.
  [[nodiscard]] static std::optional<protocol::OnlineRankedEndReason> finishedEndReason(const LiveMatch& match);
  // `state` is the match's state as it is now, when the caller holds it shared already.
  [[nodiscard]] SnapshotSources snapshotFor(const Room& room, const std::string& playerId,
                                            std::shared_ptr<const engine::GameState> state = nullptr) const;
  // The player's projection of the match as it is now, made when first asked for.
  std::shared_ptr<const ViewerProjection> projectionFor(Room& room, const std::string& playerId);
  [[nodiscard]] bool wireV2(const std::string& playerId) const;
  // Whether the player is told of the match's actions in deltas from the state they hold.
  [[nodiscard]] bool takesDeltas(const Room& room, const std::string& playerId) const;
  // A finished match's replays as the storage thread has stored them, by player, and the
  // ratings it committed: what the match's last messages name, made once they are stored
  // and not before. A message built on the event loop itself waits here for the storage.
  using StoredReplays = std::shared_future<StoredMatchEnd>;
  // `stored`: the replays of the match that has just ended, which the message names.
  void sendMatchState(Room& room, const std::string& playerId, std::optional<std::string> requestId = std::nullopt,
                      const std::optional<StoredReplays>& stored = std::nullopt);
  void submitAction(Session& session, const protocol::OnlineEnvelope& envelope);
  void playAction(const std::string& playerId, std::uint64_t connection, const protocol::OnlineEnvelope& envelope);
  void commitAction(Room& room, const std::string& playerId, const engine::GameAction& action,
                    engine::GameResult result, const std::optional<std::string>& actionId);
  void rejectAction(const std::string& playerId, const protocol::OnlineEnvelope& envelope, const LiveMatch& match,
                    const engine::GameError& error, std::string actionType);
  // Hands the finished match's replays to the storage thread, and the ratings of a ranked
  // game to move there first (`rated`, winner first); none without a replay service.
  [[nodiscard]] std::optional<StoredReplays> keepReplays(Room& room, std::shared_ptr<const engine::GameState> finalState,
                                                         std::optional<std::pair<RatedSide, RatedSide>> rated);
  void replayKept(const std::string& roomId, const std::string& matchId, const std::string& ownerId,
                  const protocol::OnlineReplaySummary& summary, const std::optional<std::string>& error);
  void sendChat(Session& session, const protocol::OnlineEnvelope& request);
  void returnToRoom(Session& session, const std::string& accountId);
  [[nodiscard]] bool connected(const Connection& connection) const;
  // Whether the account has a connection, signed in as it, that it can be sent messages on.
  [[nodiscard]] bool connectedPlayer(const std::string& accountId) const;

  // Training rooms.
  void registerTrainingMessages(MessageRegistry& messages);
  Room& trainingRoomOf(const std::string& accountId);
  [[nodiscard]] std::string opponentOf(const Room& room, const std::string& accountId) const;
  [[nodiscard]] protocol::OnlineTrainingRewindAvailabilityView rewindAvailability(const Room& room) const;
  // The state index a rewind goes back to, or nothing when the match does not reach back so far.
  [[nodiscard]] std::optional<std::size_t> rewindTarget(const LiveMatch& match, protocol::OnlineTrainingRewindUnit unit,
                                                        std::int64_t count) const;
  void keepTrainingHistory(Room& room, const engine::GameState& before, std::int64_t sequence);
  void applyRewind(Room& room, std::size_t target);
  // The hands the player sees besides their own.
  [[nodiscard]] std::vector<std::string> shownHandsFor(const Room& room, const std::string& playerId) const;
  // Sends the player the match as it now looks to them, as a whole.
  void resendMatchState(Room& room, const std::string& playerId);

  // Ranked clocks: started with the match, moved on after every applied action.
  void startRankedClock(Room& room);
  void advanceRankedClock(Room& room);
  void scheduleClockCheck();
  [[nodiscard]] std::optional<protocol::OnlineRankedClockView> rankedClockView(const Room& room) const;
  [[nodiscard]] protocol::UtcDateTime clockNow() const { return currentTime ? currentTime() : systemNow(); }
  [[nodiscard]] static protocol::UtcDateTime systemNow();

  // Ranked results.
  // Sets the match's ranked result. Its ratings are moved at once with `rateNow`; else the
  // sides whose ratings the caller moves, winner first.
  std::optional<std::pair<RatedSide, RatedSide>> finishRankedGame(Room& room, const std::string& lastActorId,
                                                                  const engine::GameAction& lastAction, bool rateNow);
  // The match's ranked result and the room after it, to both players.
  void sendRankedResult(Room& room);
  // A player of the room's ranked series has won it.
  [[nodiscard]] static bool rankedSeriesDecided(const Room& room);
  // Who chooses the first player of the room's next game.
  [[nodiscard]] static const std::string& firstPlayerChooser(const Room& room);

  // Spectators.
  void registerSpectatorMessages(MessageRegistry& messages);
  // What spectators of one player, the hand shown or not, are sent of the match: alike for
  // all of them, and made where it is written out.
  struct SpectatorSnapshotSources {
    std::shared_ptr<const engine::GameState> state;
    std::string roomId;
    // Someone outside the match, whom the state is projected for.
    std::string outsiderId;
    std::string watchedPlayerId;
    bool handVisible = false;
    std::int64_t sequence = 0;
    std::optional<protocol::OnlineRankedGameResult> rankedResult;
    std::optional<protocol::OnlineRankedEndReason> endReason;
    std::optional<protocol::OnlineRankedClockView> rankedClock;
    [[nodiscard]] protocol::OnlineMatchSnapshot snapshot() const;
  };
  [[nodiscard]] SpectatorSnapshotSources spectatorSnapshotFor(const Room& room, const std::string& spectatorId,
                                                              std::shared_ptr<const engine::GameState> state) const;
  // What a spectator sees of the room: neither the players' chat nor the room's code.
  [[nodiscard]] protocol::OnlineRoomView spectatorRoomView(const Room& room, const std::string& spectatorId) const;
  // A room id that no run of the server has given before.
  [[nodiscard]] std::string nextRoomId();
  // `state` is the match's state when the caller holds it shared already.
  void sendSpectatorSnapshots(Room& room, std::shared_ptr<const engine::GameState> state = nullptr);
  void sendSpectatorSnapshot(Room& room, const std::string& spectatorId, const std::string& type,
                             std::optional<std::string> requestId = std::nullopt);
  // Whether the spectator's own connection is there to be sent the match.
  [[nodiscard]] bool watching(const std::string& spectatorId, const Spectator& spectator) const;
  // Tells the players of a watcher that dropped, and forgets one that did not come back.
  void checkSpectatorPresence(protocol::UtcDateTime now);
  void stopWatching(const std::string& spectatorId, const std::optional<std::string>& message);

  AccountService& accounts_;
  ReplayService* replays_;
  std::map<std::string, Connection> connections_;
  std::map<std::string, Room> rooms_;
  std::map<std::string, std::string> roomIdByAccount_;
  // Rooms, and the matches and replays named after them, are numbered within one run of
  // the server; the run's own random mark keeps them apart from those of earlier runs,
  // whose replays and reports are still stored.
  std::string runMark_;
  std::uint64_t nextRoomNumber_ = 1;
  std::uint64_t nextChatNumber_ = 1;
  std::map<std::string, std::string> watchedRoomBySpectator_;
  // While an action is sent out: the one worker job that makes every player's message of it.
  OutgoingBatch* actionBatch_ = nullptr;
  std::uint64_t nextTrainingRequestNumber_ = 1;
  std::unique_ptr<QTimer> clockTimer_;
  std::unique_ptr<QTimer> presenceTimer_;
  // What work finished elsewhere checks before it touches the rooms.
  std::shared_ptr<const void> alive_ = std::make_shared<int>(0);
};

}  // namespace zelk::server
