#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "match_messages.h"
#include "models/game_action.h"
#include "models/game_state.h"
#include "ranked_records.h"
#include "replay_records.h"
#include "room_records.h"

namespace zelk::online::game_scene {

using SceneHandsByPlayerId = protocol::OnlineHandsByPlayerId;

// Marks a replay: the screen animates only the frames reached by one step forward.
struct ReplaySceneContext {
  bool animateTransitions = false;
  // The replay of a match just played, still on the final frame it opened on: the table
  // shows that match's result over it, with the ranked result the match ended with.
  bool showsMatchResult = false;
  std::optional<protocol::OnlineRankedGameResult> matchRankedResult{};
  // Why that match ended, when its moves alone do not say.
  std::optional<protocol::OnlineRankedEndReason> matchEndReason{};

  friend bool operator==(const ReplaySceneContext&, const ReplaySceneContext&) = default;
};

// Marks a local self-play match and carries what its table shows besides the snapshot.
struct LocalSelfSceneContext {
  std::string hostPlayerId;
  std::string guestPlayerId;
  // Empty before the match exists.
  SceneHandsByPlayerId handsByPlayerId{};
  bool opponentHandHidden = false;
  // A change tells the screen the table was restored, not played into.
  std::int64_t historyRevision = 0;
  // Only in training once the match has started: the training tools need every card.
  std::optional<engine::GameState> trainingState{};

  friend bool operator==(const LocalSelfSceneContext&, const LocalSelfSceneContext&) = default;
};

// Listeners told after every change of an observable object. A listener may add or
// remove listeners, itself included, while it is told.
class SceneListeners {
 public:
  using Listener = std::function<void()>;
  using Id = std::uint64_t;

  Id add(Listener listener);
  void remove(Id id);
  void notify() const;
  void clear();
  [[nodiscard]] std::size_t size() const;

 private:
  struct Entry {
    Id id;
    std::shared_ptr<Listener> listener;
  };
  std::vector<Entry> entries_;
  Id nextId_ = 1;
};

// What the match screen runs over, whatever plays the match: the viewer's snapshot, the
// outcome of the viewer's actions and the few room operations the screen offers. Every
// member is synchronous; the outcome of a submitted action arrives as a notification.
class GameSceneSession {
 public:
  GameSceneSession() = default;
  GameSceneSession(const GameSceneSession&) = delete;
  GameSceneSession& operator=(const GameSceneSession&) = delete;
  virtual ~GameSceneSession() = default;

  [[nodiscard]] virtual std::optional<std::string> playerId() const = 0;
  [[nodiscard]] virtual std::optional<protocol::OnlineMatchSnapshot> snapshot() const = 0;
  [[nodiscard]] virtual std::optional<protocol::OnlineRoomView> room() const = 0;
  // Returns the action's id at once; refusals raise a StateError with their message.
  virtual std::string submitAction(const engine::GameAction& action) = 0;
  [[nodiscard]] virtual std::optional<protocol::OnlineActionAck> lastAcceptedAction() const { return std::nullopt; }
  [[nodiscard]] virtual std::optional<protocol::OnlineActionAck> lastRejectedAction() const { return std::nullopt; }
  [[nodiscard]] virtual std::optional<protocol::OnlineActionAck> lastOpponentAction() const { return std::nullopt; }
  // A copy: later changes of the session do not reach it.
  [[nodiscard]] virtual std::vector<std::string> pendingActionIds() const { return {}; }
  [[nodiscard]] virtual bool hasPendingActions() const { return !pendingActionIds().empty(); }
  [[nodiscard]] virtual std::optional<std::string> errorMessage() const { return std::nullopt; }
  [[nodiscard]] virtual SceneHandsByPlayerId privateHandsByPlayerId() const { return {}; }
  // A new record on each read.
  [[nodiscard]] virtual std::optional<ReplaySceneContext> replayContext() const { return std::nullopt; }
  [[nodiscard]] virtual std::optional<LocalSelfSceneContext> localSelfContext() const { return std::nullopt; }
  [[nodiscard]] virtual bool isSpectatorSession() const { return false; }
  [[nodiscard]] virtual bool isLocalSelfSession() const { return false; }
  [[nodiscard]] virtual bool supportsRematch() const { return false; }
  virtual void requestRematch() {}
  virtual void leaveRoom() {}
  // True: the host, the first seated player, starts.
  virtual void chooseFirstPlayer(bool hostStarts) { static_cast<void>(hostStarts); }
  virtual void setLocalSelfOpponentHandHidden(bool hidden) { static_cast<void>(hidden); }
  [[nodiscard]] virtual bool canRequestSpectatedHand() const { return false; }
  [[nodiscard]] virtual bool spectatedHandVisible() const { return false; }
  virtual void requestSpectatedHandView() {}
  // Releases the listeners and timers; the session answers nothing new afterwards.
  virtual void dispose() = 0;

  SceneListeners::Id addListener(SceneListeners::Listener listener) { return listeners_.add(std::move(listener)); }
  void removeListener(SceneListeners::Id id) { listeners_.remove(id); }
  [[nodiscard]] std::size_t listenerCount() const { return listeners_.size(); }

 protected:
  void notifyListeners() const { listeners_.notify(); }
  void releaseListeners() { listeners_.clear(); }

 private:
  SceneListeners listeners_;
};

// A local match whose earlier states can be shown again and played on from.
class LocalSelfHistorySession : public GameSceneSession {
 public:
  [[nodiscard]] virtual bool canUndo() const = 0;
  [[nodiscard]] virtual bool canRedo() const = 0;
  [[nodiscard]] virtual bool canUndoTurn() const = 0;
  [[nodiscard]] virtual bool canRedoTurn() const = 0;
  // Each does nothing when its question answers false.
  virtual void undo() = 0;
  virtual void redo() = 0;
  virtual void undoTurn() = 0;
  virtual void redoTurn() = 0;
};

}  // namespace zelk::online::game_scene
