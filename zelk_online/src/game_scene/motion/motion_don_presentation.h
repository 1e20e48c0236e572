#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "game_scene/motion/motion_don_trajectory.h"
#include "game_scene/motion/motion_scope_clock.h"
#include "game_scene/motion/motion_transaction.h"
#include "ordered_map.h"

namespace zelk::online::game_scene::motion {

enum class SceneDonPresentationCommandKind { move, pose };
enum class SceneDonPresentationLifecycle { queued, moving, stationary, completed, cancelled };

inline constexpr const char* sceneDonBackAsset = "assets/other/small/DonBack.jpg";

// Player id -> DON!! id -> rectangle of a cost lane.
using SceneDonLaneRects = engine::OrderedMap<std::string, SceneRect>;
using SceneDonLaneLayouts = engine::OrderedMap<std::string, SceneDonLaneRects>;

// One DON!! card going from one rectangle to another, as the reconciliation asks it.
struct SceneDonPresentationMoveCommand {
  std::string transactionId{};
  std::string actionId{};
  std::string motionId{};
  SceneMotionSemanticKey semanticKey{};
  std::string ownerPlayerId{};
  std::string donId{};
  SceneRect fromRect{};
  SceneRect toRect{};
  SceneMotionVisual visual{};
  bool serverConfirmed = false;
  std::string destinationSlotKey{};
  std::optional<std::int64_t> attachSourceIndex{};
  std::optional<SceneCardRestAnimationDirection> restDirection{};
  std::optional<bool> destinationRested{};
  // Where the card is drawn when the move really starts; asked then.
  std::function<std::optional<SceneRect>()> currentRectProvider{};
};

struct SceneDonActiveMove {
  SceneDonPresentationMoveCommand command{};
  std::unique_ptr<SceneMotionAnimationController> controller{};
  SceneDonRectTrajectory trajectory{};
  // The controller value where the current path began.
  double progressOffset = 0;

  [[nodiscard]] double localProgress() const;
  [[nodiscard]] SceneRect currentRect() const;
  void startFrom(const SceneRect& start);
  // The server's version of the move: a farther end bends the path from where the card is and
  // how it moves, keeping the finish time; the view key stays.
  void mergeCanonical(const SceneDonPresentationMoveCommand& confirmed);
};

// "game-scene-motion-flight-" ("explicit" | "optimistic-explicit") ":" motion ":" action ":" DON!!
[[nodiscard]] std::string sceneDonPresentationMoveKey(const SceneDonActiveMove& move);

// A turn between active (0, upright) and rested (1, turned).
struct SceneDonActivePose {
  double from = 0;
  double to = 1;
  std::unique_ptr<SceneMotionAnimationController> controller{};
  std::chrono::microseconds startedAt{0};
  std::chrono::microseconds duration{0};

  [[nodiscard]] double value() const;
};

struct SceneDonPresentationMotion {
  SceneDonPresentationCommandKind kind = SceneDonPresentationCommandKind::move;
  engine::PieceMotionIntent intent{};
  std::optional<std::string> donId{};
  SceneDonPresentationLifecycle lifecycle = SceneDonPresentationLifecycle::stationary;
  bool serverConfirmed = false;
  std::shared_ptr<SceneDonActivePose> activePose{};
  std::shared_ptr<SceneDonActiveMove> activeMove{};

  // The motion's DON!! id, else the intent's card.
  [[nodiscard]] std::optional<std::string> pieceDonId() const;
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

struct SceneDonCostLaneReflow;

// The running reflow of one player's cost-area lane, read by the board through its handle.
class SceneDonCostLaneHandle {
 public:
  [[nodiscard]] const std::vector<std::string>& donIds() const { return donIds_; }
  [[nodiscard]] std::optional<SceneRect> rectFor(const std::string& donId) const;
  // Runs on every tick of the reflow and whenever a new segment begins.
  std::function<void()> onChanged{};

 private:
  friend class SceneDonPresentationController;
  void notify() const {
    if (onChanged) onChanged();
  }
  std::vector<std::string> donIds_{};
  const SceneDonCostLaneReflow* reflow_ = nullptr;
};

struct SceneDonCostLaneReflow {
  std::string ownerLaneId{};
  std::unique_ptr<SceneMotionAnimationController> controller{};
  std::vector<std::string> transactionIds{};
  std::shared_ptr<SceneDonCostLaneHandle> handle{};
  std::vector<std::pair<std::string, SceneDonRectTrajectory>> trajectories{};
  bool optimistic = true;
  bool completed = false;

  [[nodiscard]] double progress() const;
  [[nodiscard]] std::optional<SceneRect> currentRect(const std::string& donId) const;
  [[nodiscard]] SceneDonLaneRects currentRects() const;
  [[nodiscard]] SceneDonLaneRects targetRects() const;
  [[nodiscard]] engine::OrderedMap<std::string, SceneDonRectVector> currentVelocities() const;
};

struct SceneDonPresentationTransaction {
  SceneMotionKeyed<std::shared_ptr<SceneDonPresentationMotion>> motions{};
  std::vector<std::string> reflowedLanes{};
};

// What one player's board draws of the DON!! presentation this frame.
struct SceneDonPresentationFrame {
  std::vector<std::string> movingDonIds{};
  std::vector<std::string> destinationSlotKeys{};
  std::vector<SceneDonPoseAnimationIntent> poseIntents{};
  std::shared_ptr<const SceneDonCostLaneHandle> costLaneHandle{};
};

// A DON!! intent that only turns a cost-area card in place.
[[nodiscard]] bool isExplicitCostDonPoseChange(const engine::PieceMotionIntent& intent);

// Plays DON!! moves, turns and cost-lane reflows per action and per card: the motions of one
// card run one after another, moves chain from where the last one ended, a server-confirmed
// action merges into its optimistic version and a rejected one is undone. Owned by the motion
// scope; everything runs on the UI thread.
class SceneDonPresentationController {
 public:
  static constexpr std::size_t keptTransactions = 96;
  static constexpr double poseEpsilon = 0.0001;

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
  // Cancels the transaction's motions and sends its reflowed lane back to the layouts.
  void reject(const std::string& transactionId, const SceneDonLaneLayouts& layouts = {});
  void dispose();

  void registerMove(const SceneMotionActionDescriptor& descriptor, const engine::PieceMotionIntent& intent,
                    const SceneDonPresentationMoveCommand& command);
  void registerPose(const SceneMotionActionDescriptor& descriptor, const engine::PieceMotionIntent& intent,
                    const std::optional<std::string>& donId);
  // True when the descriptor's transaction already holds the intent's motion, which takes it.
  bool mergeExisting(const SceneMotionActionDescriptor& descriptor, const engine::PieceMotionIntent& intent);
  void registerCostLaneReflow(const SceneMotionActionDescriptor& descriptor, const SceneDonLaneRects& fromRects,
                              const std::string& laneId, const SceneDonLaneRects& toRects);
  // Hands finished, confirmed reflows whose targets the table already shows over to it.
  void synchronizeCostLaneLayouts(const SceneDonLaneLayouts& layouts);
  // Piece key -> (owner, rested) of the DON!! cards the snapshot shows.
  void synchronizeStationaryPoses(const engine::OrderedMap<std::string, std::pair<std::string, bool>>& shown);

  [[nodiscard]] bool hasActiveMotions() const;
  [[nodiscard]] SceneDonPresentationFrame frameForPlayer(const std::string& playerId) const;
  // In the order they started.
  [[nodiscard]] std::vector<std::shared_ptr<const SceneDonActiveMove>> activeMoves() const;
  [[nodiscard]] const SceneDonActiveMove* activeMove(const std::string& pieceKey) const;

  [[nodiscard]] const engine::OrderedMap<std::string, SceneDonPoseState>& poseStates() const { return poseStates_; }
  [[nodiscard]] const std::vector<std::pair<std::string, SceneDonPresentationTransaction>>& transactions() const {
    return transactions_;
  }
  [[nodiscard]] std::size_t activeMoveCount() const { return activeMoves_.size(); }
  [[nodiscard]] std::size_t costLaneReflowCount() const { return costLaneReflows_.size(); }
  [[nodiscard]] const SceneDonCostLaneReflow* costLaneReflow(const std::string& laneId) const;
  [[nodiscard]] bool disposed() const { return disposed_; }

 private:
  using MotionPtr = std::shared_ptr<SceneDonPresentationMotion>;

  SceneDonPresentationTransaction& transaction(const std::string& id);
  void notify();
  void enqueue(const MotionPtr& motion);
  void startHead(const std::string& piece, std::optional<SceneRect> chainedMoveFrom = std::nullopt,
                 std::chrono::microseconds poseElapsed = std::chrono::microseconds{0});
  void startPose(const std::string& piece, const MotionPtr& motion, std::chrono::microseconds poseElapsed);
  void startMove(const std::string& piece, const MotionPtr& motion, std::optional<SceneRect> chainedMoveFrom);
  void complete(const std::string& piece, const MotionPtr& motion);
  void cancelMotion(const MotionPtr& motion);
  void markPoseCanonical(const SceneDonPresentationMotion& motion);
  void prune();
  void setPoseState(const std::string& piece, SceneDonPoseState state);
  std::unique_ptr<SceneMotionAnimationController> makeController(std::chrono::microseconds duration);

  // ---- cost-lane reflows
  SceneDonCostLaneReflow* reflowFor(const std::string& laneId);
  void beginSegment(SceneDonCostLaneReflow& reflow, std::chrono::microseconds duration, const SceneDonLaneRects& starts,
                    const SceneDonLaneRects& targets,
                    const std::optional<engine::OrderedMap<std::string, SceneDonRectVector>>& velocities);
  void retarget(SceneDonCostLaneReflow& reflow, std::chrono::microseconds duration, const SceneDonLaneRects& starts,
                const SceneDonLaneRects& targets);
  void mergeCanonicalTargets(SceneDonCostLaneReflow& reflow, const SceneDonLaneRects& targets);
  void startReflow(SceneDonCostLaneReflow& reflow);
  void scheduleHandoff(const std::string& laneId);
  void removeReflow(const std::string& laneId);
  void disposeReflows();

  SceneMotionAnimationClock& clock_;
  std::chrono::microseconds duration_;
  std::function<void()> onChange_;
  std::vector<std::pair<std::string, SceneDonPresentationTransaction>> transactions_{};
  std::unordered_map<std::string, std::deque<MotionPtr>> queues_{};
  std::vector<std::pair<std::string, std::shared_ptr<SceneDonActiveMove>>> activeMoves_{};
  engine::OrderedMap<std::string, SceneDonPoseState> poseStates_{};
  std::vector<std::unique_ptr<SceneDonCostLaneReflow>> costLaneReflows_{};
  std::unordered_map<std::string, std::string> reflowLaneByTransaction_{};
  // Zero-length controllers that run a handoff on the next frame.
  std::vector<std::unique_ptr<SceneMotionAnimationController>> handoffs_{};
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool disposed_ = false;
};

}  // namespace zelk::online::game_scene::motion
