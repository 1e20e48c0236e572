#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game_scene/motion/motion_don_trajectory.h"
#include "game_scene/motion/motion_scope_clock.h"
#include "game_scene/motion/motion_transaction.h"
#include "ordered_map.h"

namespace zelk::online::game_scene::motion {

enum class SceneDonPresentationCommandKind { move, pose };
enum class SceneDonPresentationLifecycle { queued, moving, stationary, completed, cancelled };

// A DON!! card going from one rectangle to another; endsRested when the move ends in a pose.
struct SceneDonMoveCommand {
  std::string playerId{};
  std::string donId{};
  SceneRect start{};
  SceneRect end{};
  std::optional<bool> endsRested{};
};

struct SceneDonActiveMove {
  SceneDonMoveCommand command{};
  std::unique_ptr<SceneMotionAnimationController> controller{};
  SceneDonRectTrajectory trajectory{};
  double segmentStartProgress = 0;

  [[nodiscard]] SceneRect currentRect() const;
};

// A turn between active (0, upright) and rested (1, turned).
struct SceneDonActivePose {
  double from = 0;
  double to = 1;
  std::unique_ptr<SceneMotionAnimationController> controller{};

  [[nodiscard]] double value() const;
};

struct SceneDonPresentationMotion {
  SceneDonPresentationCommandKind kind = SceneDonPresentationCommandKind::move;
  SceneDonMoveCommand command{};
  // None: the command's.
  std::optional<std::string> cardInstanceId{};
  SceneDonPresentationLifecycle lifecycle = SceneDonPresentationLifecycle::queued;
  bool canonical = false;
  std::shared_ptr<SceneDonActivePose> pose{};
  std::shared_ptr<SceneDonActiveMove> move{};
  int counter = 0;

  [[nodiscard]] std::optional<std::string> pieceCardId() const;
};

// How a DON!! card is turned as shown; it survives the motion that made it.
struct SceneDonPoseState {
  std::string playerId{};
  std::string cardInstanceId{};
  double value = 0;
  bool rested = false;
  bool optimistic = false;
  std::shared_ptr<SceneDonActivePose> pose{};

  [[nodiscard]] double currentValue() const { return pose ? pose->value() : value; }
};

// A rotation the cost-area views animate.
struct SceneDonPoseAnimationIntent {
  std::string playerId{};
  std::string cardInstanceId{};
  double value = 0;
  bool endsRested = false;

  friend bool operator==(const SceneDonPoseAnimationIntent&, const SceneDonPoseAnimationIntent&) = default;
};

// The running reflow of one player's cost-area lane, read by the board through its handle.
class SceneDonCostLaneHandle {
 public:
  [[nodiscard]] const std::vector<std::string>& donIds() const { return donIds_; }
  [[nodiscard]] std::optional<SceneRect> rectFor(const std::string& donId) const;

 private:
  friend class SceneDonPresentationController;
  std::vector<std::string> donIds_{};
  std::vector<std::pair<std::string, SceneDonRectTrajectory>> trajectories_{};
  SceneMotionAnimationController* controller_ = nullptr;
};

struct SceneDonCostLaneReflow {
  std::string playerId{};
  std::unique_ptr<SceneMotionAnimationController> controller{};
  std::shared_ptr<SceneDonCostLaneHandle> handle{};
};

struct SceneDonPresentationTransaction {
  SceneMotionKeyed<SceneDonPresentationMotion> motions{};
  std::vector<std::string> reflowPlayerIds{};
};

// What one player's board draws of the DON!! presentation this frame.
struct SceneDonPresentationFrame {
  std::vector<std::string> movingDonIds{};
  std::vector<std::string> destinationSlotKeys{};
  std::vector<SceneDonPoseAnimationIntent> poseIntents{};
  std::shared_ptr<const SceneDonCostLaneHandle> costLaneHandle{};
};

// Moves and turns DON!! cards on their own paths; owned by the motion scope. Registering,
// queueing and reflowing belong to the DON!! presentation's reconciliation; this keeps the
// records and the controller's life.
class SceneDonPresentationController {
 public:
  SceneDonPresentationController(std::chrono::microseconds duration, std::function<void()> onChange,
                                 SceneMotionAnimationClock& clock);
  ~SceneDonPresentationController();
  SceneDonPresentationController(const SceneDonPresentationController&) = delete;
  SceneDonPresentationController& operator=(const SceneDonPresentationController&) = delete;

  // <player> "::" <DON!! id>
  [[nodiscard]] static std::string pieceKey(const std::string& playerId, const std::string& donId);

  [[nodiscard]] std::chrono::microseconds duration() const { return duration_; }
  // Running moves and reflows go on at the new pace; running turns keep theirs.
  void updateDuration(std::chrono::microseconds duration);
  // Forgets everything, settled turns included, without notifying.
  void clear();
  // Ends every motion where it would end; the turns it leaves stay shown. Without notifying.
  void completeMotionsForLayoutChange();
  // Cancels the transaction's motions.
  void reject(const std::string& transactionId);
  void dispose();

  // Starts a move at once (the queue of a player's motions comes with the reconciliation).
  void registerMove(const std::string& transactionId, const SceneMotionSemanticKey& key,
                    const SceneDonMoveCommand& command, bool canonical);
  // Starts a turn of a DON!! card to rested or active from where it is shown.
  void registerPose(const std::string& transactionId, const SceneMotionSemanticKey& key, const std::string& playerId,
                    const std::string& cardInstanceId, bool toRested, bool canonical);

  [[nodiscard]] bool hasActiveMotions() const;
  [[nodiscard]] SceneDonPresentationFrame frameForPlayer(const std::string& playerId) const;

  [[nodiscard]] const engine::OrderedMap<std::string, SceneDonPoseState>& poseStates() const { return poseStates_; }
  [[nodiscard]] const std::vector<std::pair<std::string, SceneDonPresentationTransaction>>& transactions() const {
    return transactions_;
  }
  [[nodiscard]] std::size_t activeMoveCount() const { return activeMoves_.size(); }
  [[nodiscard]] std::size_t costLaneReflowCount() const { return costLaneReflows_.size(); }
  [[nodiscard]] bool disposed() const { return disposed_; }

 private:
  SceneDonPresentationTransaction& transaction(const std::string& id);
  void notify();
  void disposeReflows();

  SceneMotionAnimationClock& clock_;
  std::chrono::microseconds duration_;
  std::function<void()> onChange_;
  std::vector<std::pair<std::string, SceneDonPresentationTransaction>> transactions_{};
  std::vector<std::pair<std::string, std::shared_ptr<SceneDonActiveMove>>> activeMoves_{};
  engine::OrderedMap<std::string, SceneDonPoseState> poseStates_{};
  std::vector<SceneDonCostLaneReflow> costLaneReflows_{};
  std::vector<std::pair<std::string, std::string>> reflowOwners_{};
  int counter_ = 0;
  bool disposed_ = false;
};

}  // namespace zelk::online::game_scene::motion
