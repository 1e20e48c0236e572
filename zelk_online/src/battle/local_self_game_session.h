/*
 * Declares a match that one person plays for both sides, the rules it calls, and a window onto it
 * for each player. The match session owns the queue, the engine state, the snapshots and the
 * history, and tells its listeners about changes. A view session refers to that match, passes its
 * notifications on, and may act or move through the history only while its own player is the one
 * to decide. The rules object stands between the match and the engine for creating, applying,
 * listing and viewing.
 */
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "deck_records.h"
#include "game_engine.h"
#include "game_scene/game_scene_session.h"
#include "scheduler.h"

namespace zelk::online::battle {

// The engine operations a local match calls, in one place so that a test or a benchmark
// can lengthen or break the chain of forced steps; the default is the engine itself.
class LocalMatchRules {
 public:
  virtual ~LocalMatchRules() = default;
  // May throw for a setup it refuses; chooseFirstPlayer shows the text and leaves the match
  // unstarted.
  [[nodiscard]] virtual engine::GameState createMatch(const engine::MatchSetup& setup) const;
  // A refusal is a result with accepted false, whose state is not used. An exception thrown for a
  // submitted action becomes a rejection that shows its text.
  [[nodiscard]] virtual engine::GameResult apply(const engine::GameState& state,
                                                 const engine::GameAction& action) const;
  // Also steers who decides: the first player with a non-empty list is put in control.
  [[nodiscard]] virtual std::vector<engine::GameActionHint> legalActions(const engine::GameState& state,
                                                                         const std::string& playerId) const;
  // Asked again after each applied step, so at most 65 times for one accepted action. No value
  // ends the chain.
  [[nodiscard]] virtual std::optional<engine::GameAction> nextNoDecisionAction(const engine::GameState& state) const;
  // Without a value the player gets no snapshot.
  [[nodiscard]] virtual std::optional<engine::PlayerGameView> viewForPlayer(const engine::GameState& state,
                                                                            const std::string& playerId) const;
};

// One point of a local match's history: the state with its motion records emptied (a
// restored state never replays old motions), who was to decide, and the sequence then.
struct LocalSelfHistoryFrame {
  engine::GameState state;
  // Stored so that a restore need not work it out from the state.
  std::string controlledPlayerId;
  // Goes back into sequence_ on a restore, while motionSequence_ goes on rising.
  std::int64_t sequence = 0;
};

// Named here because createPlayerViewSession returns it, while its own inline methods need the
// complete match class first.
class LocalSelfPlayerViewSession;

// A whole match on this machine for one person who plays both sides (solo, training
// solo, or a replay continued from one of its frames), with the engine in the client.
class LocalSelfGameSession : public game_scene::LocalSelfHistorySession {
 public:
  // The number of forced steps applied after one accepted action. The chain counts as unstable
  // only if another step is waiting after the 64th.
  static constexpr int maxAutomaticActions = 64;

  // A new match, started by chooseFirstPlayer.
  LocalSelfGameSession(Scheduler& scheduler, std::optional<protocol::OnlineDeckSubmission> hostDeck,
                       std::optional<protocol::OnlineDeckSubmission> guestDeck, std::string defaultPlaymatId,
                       bool trainingMode, std::shared_ptr<const LocalMatchRules> rules = nullptr);

  // A recorded match continued from the given full state; started from creation.
  [[nodiscard]] static std::unique_ptr<LocalSelfGameSession> fromReplayState(
      Scheduler& scheduler, engine::OrderedMap<std::string, std::string> playmatIdsByPlayerId,
      std::int64_t serverActionSequence, const engine::GameState& state,
      std::shared_ptr<const LocalMatchRules> rules = nullptr);

  ~LocalSelfGameSession() override;

  // The session's members.
  [[nodiscard]] std::optional<std::string> playerId() const override { return controlledPlayerId_; }
  // Follows the controlled player, so it may change sides from one action to the next.
  [[nodiscard]] std::optional<protocol::OnlineMatchSnapshot> snapshot() const override { return snapshot_; }
  [[nodiscard]] std::optional<protocol::OnlineRoomView> room() const override;
  // Queues the action and returns its id; the outcome comes with a later notification. Throws a
  // StateError before the match starts and once it is closed or disposed.
  std::string submitAction(const engine::GameAction& action) override;
  [[nodiscard]] std::optional<protocol::OnlineActionAck> lastAcceptedAction() const override {
    return lastAcceptedAction_;
  }
  // Cleared by the next accepted action and by a restore, whereas a rejection leaves
  // lastAcceptedAction in place.
  [[nodiscard]] std::optional<protocol::OnlineActionAck> lastRejectedAction() const override {
    return lastRejectedAction_;
  }
  [[nodiscard]] std::vector<std::string> pendingActionIds() const override { return pendingActionIds_; }
  [[nodiscard]] bool hasPendingActions() const override { return !pendingActionIds_.empty(); }
  // Can be set beside an accepted action, when the automatic steps after it were refused or did
  // not end.
  [[nodiscard]] std::optional<std::string> errorMessage() const override { return errorMessage_; }
  [[nodiscard]] game_scene::SceneHandsByPlayerId privateHandsByPlayerId() const override;
  [[nodiscard]] std::optional<game_scene::LocalSelfSceneContext> localSelfContext() const override;
  [[nodiscard]] bool isLocalSelfSession() const override { return true; }
  void leaveRoom() override;
  void chooseFirstPlayer(bool hostStarts) override;
  void setLocalSelfOpponentHandHidden(bool hidden) override;
  void dispose() override;

  // History.
  [[nodiscard]] bool canUndo() const override;
  [[nodiscard]] bool canRedo() const override;
  // Searches the history on each call, so its cost grows with the number of frames.
  [[nodiscard]] bool canUndoTurn() const override { return previousTurnIndex().has_value(); }
  [[nodiscard]] bool canRedoTurn() const override { return nextTurnIndex().has_value(); }
  void undo() override;
  void redo() override;
  void undoTurn() override;
  void redoTurn() override;

  // Raises an ArgumentError on "playerId" for a player without a snapshot.
  [[nodiscard]] const protocol::OnlineMatchSnapshot& snapshotForPlayer(const std::string& playerId) const;
  // One player's side, for the two-sided table; the match must have started. The view
  // must end before this session does.
  [[nodiscard]] std::unique_ptr<LocalSelfPlayerViewSession> createPlayerViewSession(const std::string& playerId);
  // Throws a StateError if the viewer is not the one to decide, or acts for the other side outside
  // training or on cards it may not see.
  std::string submitActionFromPlayerView(const engine::GameAction& action, const std::string& viewPlayerId);

  [[nodiscard]] const std::string& hostPlayerId() const { return hostPlayerId_; }
  [[nodiscard]] const std::string& guestPlayerId() const { return guestPlayerId_; }
  [[nodiscard]] const std::string& controlledPlayerId() const { return controlledPlayerId_; }
  [[nodiscard]] bool isReplayBranch() const { return isReplayBranch_; }
  [[nodiscard]] bool trainingMode() const { return trainingMode_; }
  [[nodiscard]] bool matchStarted() const { return matchStarted_; }
  [[nodiscard]] bool opponentHandHidden() const { return opponentHandHidden_; }
  [[nodiscard]] bool closed() const { return closed_; }
  [[nodiscard]] bool disposed() const { return disposed_; }
  [[nodiscard]] const std::string& matchId() const { return matchId_; }
  [[nodiscard]] std::int64_t seed() const { return seed_; }
  // The complete engine state, not limited to what one player may see.
  [[nodiscard]] const engine::GameState& state() const { return state_; }
  [[nodiscard]] const std::vector<engine::CardDefinition>& cardDefinitions() const { return cardDefinitions_; }
  [[nodiscard]] const engine::OrderedMap<std::string, protocol::OnlineMatchSnapshot>& snapshotsByPlayerId() const {
    return snapshotsByPlayerId_;
  }
  // The position in the line of play, which goes back with undo: four actions in a new match and
  // one undo give 3 here and 5 from motionSequence.
  [[nodiscard]] std::int64_t sequence() const { return sequence_; }
  [[nodiscard]] std::int64_t motionSequence() const { return motionSequence_; }
  [[nodiscard]] std::int64_t historyRevision() const { return historyRevision_; }
  [[nodiscard]] const std::vector<LocalSelfHistoryFrame>& history() const { return history_; }
  [[nodiscard]] std::int64_t historyIndex() const { return historyIndex_; }

 private:
  // Holds its own copy of the action, since the caller's may be gone when the drain runs.
  struct QueuedAction {
    std::string id;
    engine::GameAction action;
  };

  // Sets only the scheduler and the rules. The public constructor delegates to it, and
  // fromReplayState fills in the rest itself.
  LocalSelfGameSession(Scheduler& scheduler, std::shared_ptr<const LocalMatchRules> rules);

  void startMatch(bool hostStarts);
  void drainQueuedActions();
  void applyQueuedAction(const std::string& id, const engine::GameAction& action);
  // Expects state_ to hold the result of the submitted action already, and appends to that
  // action's events.
  void runAutomaticActions(std::vector<engine::GameEvent>& events);
  void resolveControlledPlayer();
  void refreshSnapshots();
  void removePending(const std::string& id);
  [[nodiscard]] bool opponentTrainingActionVisible(const std::string& viewPlayerId,
                                                   const engine::GameAction& action) const;
  [[nodiscard]] protocol::OnlineRoomPlayerView roomPlayer(const std::string& playerId, bool host,
                                                          const std::optional<protocol::OnlineDeckSubmission>& deck) const;

  void initialiseHistory();
  void appendHistoryFrame();
  [[nodiscard]] bool navigationAvailable() const;
  [[nodiscard]] std::optional<std::size_t> previousTurnIndex() const;
  [[nodiscard]] std::optional<std::size_t> nextTurnIndex() const;
  // Does not check the index; undo, redo and their turn versions make sure that it lies within the
  // history.
  void restoreFrame(std::size_t index);

  // Not owned, so it must outlive the session.
  Scheduler& scheduler_;
  std::shared_ptr<const LocalMatchRules> rules_;
  // Both decks are empty on a replay branch.
  std::optional<protocol::OnlineDeckSubmission> hostDeck_;
  std::optional<protocol::OnlineDeckSubmission> guestDeck_;
  std::string hostPlayerId_;
  std::string guestPlayerId_;
  bool isReplayBranch_ = false;
  bool trainingMode_ = false;
  engine::OrderedMap<std::string, std::string> playmatIdsByPlayerId_;
  std::string defaultPlaymatId_;
  std::string matchId_;
  std::int64_t seed_ = 0;
  std::vector<engine::CardDefinition> cardDefinitions_;
  bool opponentHandHidden_ = true;
  bool matchStarted_ = false;
  // Holds a match only once matchStarted_ is true.
  engine::GameState state_;
  std::string controlledPlayerId_;
  // A copy of the controlled player's entry in the map below, or empty if there is none.
  std::optional<protocol::OnlineMatchSnapshot> snapshot_;
  engine::OrderedMap<std::string, protocol::OnlineMatchSnapshot> snapshotsByPlayerId_;
  std::optional<protocol::OnlineActionAck> lastAcceptedAction_;
  std::optional<protocol::OnlineActionAck> lastRejectedAction_;
  std::optional<std::string> errorMessage_;
  std::int64_t sequence_ = 0;
  // The number put on snapshots and acknowledgements. It rises with each accepted action and each
  // restore.
  std::int64_t motionSequence_ = 0;
  // Counts restores alone, so a reader can tell a jump in the history from ordinary play.
  std::int64_t historyRevision_ = 0;
  std::int64_t nextActionNumber_ = 1;
  // In submission order. While it has entries, undo and redo are refused.
  std::vector<std::string> pendingActionIds_;
  std::vector<LocalSelfHistoryFrame> history_;
  // The frame now on the table, or -1 until the history holds one.
  std::int64_t historyIndex_ = -1;
  bool closed_ = false;
  bool disposed_ = false;
  std::deque<QueuedAction> queuedActions_;
  // Held from the first submission until its drain begins, so a burst of actions shares one drain.
  ScheduledTask drainTask_;
};

// One player's side of a local match: it acts for its player only while that player
// is the one to decide, and passes everything else to the match.
class LocalSelfPlayerViewSession : public game_scene::LocalSelfHistorySession {
 public:
  // Subscribes to the source, which is not owned.
  LocalSelfPlayerViewSession(std::string playerId, LocalSelfGameSession& source);
  ~LocalSelfPlayerViewSession() override;

  // Compared afresh on each call, so the answer changes as soon as the match hands the decision
  // over.
  [[nodiscard]] bool isControlled() const { return source_.controlledPlayerId() == playerId_; }

  // Fixed for the life of the view, unlike the match's own playerId, which follows the decision.
  [[nodiscard]] std::optional<std::string> playerId() const override { return playerId_; }
  [[nodiscard]] std::optional<protocol::OnlineMatchSnapshot> snapshot() const override;
  [[nodiscard]] std::optional<protocol::OnlineRoomView> room() const override { return source_.room(); }
  std::string submitAction(const engine::GameAction& action) override;
  [[nodiscard]] std::optional<protocol::OnlineActionAck> lastAcceptedAction() const override {
    return source_.lastAcceptedAction();
  }
  [[nodiscard]] std::optional<protocol::OnlineActionAck> lastRejectedAction() const override {
    return source_.lastRejectedAction();
  }
  // Covers both sides: an action submitted through the other view is listed here too.
  [[nodiscard]] std::vector<std::string> pendingActionIds() const override { return source_.pendingActionIds(); }
  [[nodiscard]] bool hasPendingActions() const override { return source_.hasPendingActions(); }
  [[nodiscard]] std::optional<std::string> errorMessage() const override { return source_.errorMessage(); }
  // Brings both hands, not just this player's.
  [[nodiscard]] game_scene::SceneHandsByPlayerId privateHandsByPlayerId() const override {
    return source_.privateHandsByPlayerId();
  }
  [[nodiscard]] std::optional<game_scene::LocalSelfSceneContext> localSelfContext() const override {
    return source_.localSelfContext();
  }
  [[nodiscard]] bool isLocalSelfSession() const override { return true; }
  // Closes the match for both sides, not just for this view.
  void leaveRoom() override { source_.leaveRoom(); }
  void chooseFirstPlayer(bool hostStarts) override { source_.chooseFirstPlayer(hostStarts); }
  void setLocalSelfOpponentHandHidden(bool hidden) override { source_.setLocalSelfOpponentHandHidden(hidden); }
  // Once; the match itself goes on.
  void dispose() override;

  // The history is shared, so a step taken through one view moves the other one as well.
  [[nodiscard]] bool canUndo() const override { return isControlled() && source_.canUndo(); }
  [[nodiscard]] bool canRedo() const override { return isControlled() && source_.canRedo(); }
  [[nodiscard]] bool canUndoTurn() const override { return isControlled() && source_.canUndoTurn(); }
  [[nodiscard]] bool canRedoTurn() const override { return isControlled() && source_.canRedoTurn(); }
  void undo() override;
  void redo() override;
  void undoTurn() override;
  void redoTurn() override;

 private:
  std::string playerId_;
  LocalSelfGameSession& source_;
  // Kept so that dispose can take the callback off the source.
  game_scene::SceneListeners::Id subscription_ = 0;
  // Stops forwarding at once and keeps a second dispose from removing the listener again.
  bool disposed_ = false;
};

}  // namespace zelk::online::battle
