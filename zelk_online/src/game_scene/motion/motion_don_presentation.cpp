/*
 * Runs the animations of DON!! cards and tells the screen what to draw for them. Moves and pose
 * turns wait in one queue per piece, and finishing or cancelling the running motion starts the
 * next. Motions are grouped by the transaction of the action that caused them, so the server's
 * confirmation updates the motion already started locally instead of playing it twice. Slides of
 * the cards left in a cost lane run beside the queues, one reflow per lane. The screen is woken
 * through the change callback and reads poses, flights and lane positions back, while the
 * synchronize methods drop state that the real layout now shows.
 */
#include "game_scene/motion/motion_don_presentation.h"

#include <algorithm>
#include <cmath>

#include "game_scene/motion/motion_snapshot_keys.h"

namespace zelk::online::game_scene::motion {

using std::chrono::microseconds;

namespace {

// Below this difference a confirmed destination counts as the one already being flown to, so the
// running path is left untouched.
constexpr double closeRectEpsilon = 0.01;
// Looser limit for lane layouts: cards less than half a unit away from their place are not worth a
// slide.
constexpr double nearlyEqualRectEpsilon = 0.5;
// Floor for a lane slide redirected near its end. With 300 ms in total and progress 0.95 only 15
// ms would remain, so 32 ms are used.
constexpr microseconds shortestRetarget{32000};

bool rectsClose(const SceneRect& a, const SceneRect& b) {
  return std::abs(a.left - b.left) < closeRectEpsilon && std::abs(a.top - b.top) < closeRectEpsilon &&
         std::abs(a.right - b.right) < closeRectEpsilon && std::abs(a.bottom - b.bottom) < closeRectEpsilon;
}

bool nearlyEqual(const SceneRect& a, const SceneRect& b) {
  return std::abs(a.left - b.left) < nearlyEqualRectEpsilon && std::abs(a.top - b.top) < nearlyEqualRectEpsilon &&
         std::abs(a.width() - b.width()) < nearlyEqualRectEpsilon &&
         std::abs(a.height() - b.height()) < nearlyEqualRectEpsilon;
}

// Rounds to whole microseconds but never returns less than 1, because startPose divides by the
// result. An input of 0.3 rounds to 0 and becomes 1.
microseconds atLeastOne(double micros) {
  return microseconds(std::max<std::int64_t>(1, static_cast<std::int64_t>(std::llround(micros))));
}

// Disposes the controller but leaves the pointer set; the owner decides when the object itself
// goes. A null pointer is accepted.
void release(std::unique_ptr<SceneMotionAnimationController>& controller) {
  if (controller) controller->dispose();
}

// Completed and cancelled are final states. complete() and cancelMotion() test this first, so a
// late callback for a finished motion does nothing.
bool live(SceneDonPresentationLifecycle lifecycle) {
  return lifecycle == SceneDonPresentationLifecycle::queued || lifecycle == SceneDonPresentationLifecycle::moving;
}

}  // namespace

// True only for a DON!! that stays at the same place in the cost area and turns. Both rested flags
// must be known and differ; with either one missing the answer is false.
bool isExplicitCostDonPoseChange(const engine::PieceMotionIntent& intent) {
  using engine::PieceMotionZone;
  return intent.kind == engine::PieceMotionKind::don && intent.source.zone == PieceMotionZone::costArea &&
         intent.destination.zone == PieceMotionZone::costArea &&
         intent.source.targetInstanceId == intent.destination.targetInstanceId &&
         intent.source.pendingEffectId == intent.destination.pendingEffectId && intent.sourceRested &&
         intent.destinationRested && *intent.sourceRested != *intent.destinationRested;
}

// Progress along the current trajectory, which may have begun midway through the controller's run.
// With an offset of 0.4 and a controller value of 0.7 this gives 0.3 / 0.6 = 0.5. A move without a
// controller reads the value as 1, and the small floor keeps the divisor above zero when the
// offset is 1.
double SceneDonActiveMove::localProgress() const {
  const double value = controller ? controller->value() : 1.0;
  return std::clamp((value - progressOffset) / std::max(1 - progressOffset, 0.000001), 0.0, 1.0);
}

SceneRect SceneDonActiveMove::currentRect() const { return trajectory.rectAt(localProgress()); }

// Aims at the command's current destination, so a confirmation merged while the move was still
// waiting in its queue is respected.
void SceneDonActiveMove::startFrom(const SceneRect& start) {
  progressOffset = 0;
  trajectory = SceneDonRectTrajectory::plain(start, command.toRect, controller ? controller->duration() : microseconds{0});
}

// Bends a move towards the confirmed destination without restarting its controller. If the
// destination has not really changed, only the command's details are merged and the path goes on
// as it was.
void SceneDonActiveMove::mergeCanonical(const SceneDonPresentationMoveCommand& confirmed) {
  if (!rectsClose(confirmed.toRect, trajectory.end)) {
    const double local = localProgress();
    const auto here = trajectory.rectAt(local);
    // Position and speed must be read from the old trajectory before it is replaced; they let the
    // new one continue without a jump.
    const auto velocity = trajectory.velocityAt(local);
    const double value = controller ? controller->value() : 1.0;
    const double total = controller ? static_cast<double>(controller->duration().count()) : 0.0;
    // The controller keeps running, so the new path gets only the time left: 300 ms at value 0.4
    // leaves 180 ms.
    const auto remaining = atLeastOne(total * (1 - value));
    // From here localProgress() counts from 0 again, although the controller value stays where it
    // is.
    progressOffset = value;
    trajectory = SceneDonRectTrajectory::continuous(remaining, here, velocity, confirmed.toRect);
  }
  // The confirmed destination wins, while attach index, rest direction and rect provider keep
  // their first value if they had one. The ids and serverConfirmed are left alone, which keeps
  // sceneDonPresentationMoveKey() stable when an optimistic move is confirmed in flight.
  auto merged = command;
  merged.toRect = confirmed.toRect;
  merged.destinationSlotKey = confirmed.destinationSlotKey;
  if (!merged.attachSourceIndex) merged.attachSourceIndex = confirmed.attachSourceIndex;
  if (!merged.restDirection) merged.restDirection = confirmed.restDirection;
  if (!merged.currentRectProvider) merged.currentRectProvider = confirmed.currentRectProvider;
  if (confirmed.destinationRested) merged.destinationRested = confirmed.destinationRested;
  command = std::move(merged);
}

std::string sceneDonPresentationMoveKey(const SceneDonActiveMove& move) {
  const auto& command = move.command;
  return std::string("game-scene-motion-flight-") + (command.serverConfirmed ? "explicit" : "optimistic-explicit") +
         ":" + command.motionId + ":" + command.actionId + ":" + command.donId;
}

// Pose as a number from 0 (active) to 1 (rested). The easing curve is applied to time, not to the
// result: from 0.25 to 1 with a curve output of 0.5 gives 0.625.
double SceneDonActivePose::value() const {
  const double t = controller ? controller->value() : 1.0;
  return from + (to - from) * sceneCardFlightCurve(t);
}

// The id given at registration comes first, then the card named by the intent. Empty strings count
// as missing, and without either id the motion cannot be queued.
std::optional<std::string> SceneDonPresentationMotion::pieceDonId() const {
  if (donId && !donId->empty()) return donId;
  if (intent.cardInstanceId && !intent.cardInstanceId->empty()) return intent.cardInstanceId;
  return std::nullopt;
}

// A handle can outlive its reflow because frames share it. Once the reflow is gone the pointer is
// null and no rect is returned.
std::optional<SceneRect> SceneDonCostLaneHandle::rectFor(const std::string& donId) const {
  return reflow_ ? reflow_->currentRect(donId) : std::nullopt;
}

double SceneDonCostLaneReflow::progress() const {
  return std::clamp(controller ? controller->value() : 1.0, 0.0, 1.0);
}

// Empty for a card that is not part of this slide, so the caller has to use another position for
// it.
std::optional<SceneRect> SceneDonCostLaneReflow::currentRect(const std::string& donId) const {
  for (const auto& [id, trajectory] : trajectories) {
    if (id == donId) return trajectory.rectAt(progress());
  }
  return std::nullopt;
}

SceneDonLaneRects SceneDonCostLaneReflow::currentRects() const {
  std::vector<std::pair<std::string, SceneRect>> rects;
  for (const auto& [id, trajectory] : trajectories) rects.emplace_back(id, trajectory.rectAt(progress()));
  return SceneDonLaneRects(std::move(rects));
}

SceneDonLaneRects SceneDonCostLaneReflow::targetRects() const {
  std::vector<std::pair<std::string, SceneRect>> rects;
  for (const auto& [id, trajectory] : trajectories) rects.emplace_back(id, trajectory.end);
  return SceneDonLaneRects(std::move(rects));
}

// Read before a segment is replaced, so that each card can enter its new path at the speed it
// already has.
engine::OrderedMap<std::string, SceneDonRectVector> SceneDonCostLaneReflow::currentVelocities() const {
  std::vector<std::pair<std::string, SceneDonRectVector>> velocities;
  for (const auto& [id, trajectory] : trajectories) velocities.emplace_back(id, trajectory.velocityAt(progress()));
  return engine::OrderedMap<std::string, SceneDonRectVector>(std::move(velocities));
}

SceneDonPresentationController::SceneDonPresentationController(microseconds duration, std::function<void()> onChange,
                                                               SceneMotionAnimationClock& clock)
    : clock_(clock), duration_(duration), onChange_(std::move(onChange)) {}

SceneDonPresentationController::~SceneDonPresentationController() {
  dispose();
  *alive_ = false;
}

// The owner is part of the key, for example "p1::d3". The keys passed to
// synchronizeStationaryPoses() and activeMove() must have the same form.
std::string SceneDonPresentationController::pieceKey(const std::string& playerId, const std::string& donId) {
  return playerId + "::" + donId;
}

// Silent once disposed, so releasing controllers during dispose() cannot call back into the owner.
void SceneDonPresentationController::notify() {
  if (!disposed_ && onChange_) onChange_();
}

std::unique_ptr<SceneMotionAnimationController> SceneDonPresentationController::makeController(microseconds duration) {
  return clock_.createController(duration);
}

// New transactions go to the end, so the front is the oldest, which prune() relies on. prune() may
// erase entries, so callers finish with the returned reference before calling it.
SceneDonPresentationTransaction& SceneDonPresentationController::transaction(const std::string& id) {
  for (auto& [known, transaction] : transactions_) {
    if (known == id) return transaction;
  }
  return transactions_.emplace_back(id, SceneDonPresentationTransaction{}).second;
}

// The whole map is replaced here. A pointer from poseStates_.find() must not be used afterwards,
// which is why callers copy the state before changing it.
void SceneDonPresentationController::setPoseState(const std::string& piece, SceneDonPoseState state) {
  poseStates_ = poseStates_.set(piece, std::move(state));
}

// Applies to flights under way and to lane slides. Pose turns keep the length they started with,
// because their overrun is measured against that stored length.
void SceneDonPresentationController::updateDuration(microseconds duration) {
  duration_ = duration;
  for (auto& [key, move] : activeMoves_) {
    if (move->controller) move->controller->setDuration(duration);
  }
  for (auto& reflow : costLaneReflows_) {
    if (reflow->controller) reflow->controller->setDuration(duration);
  }
}

void SceneDonPresentationController::disposeReflows() {
  for (auto& reflow : costLaneReflows_) {
    // The handle stops following the reflow before the reflow goes.
    if (reflow->handle) reflow->handle->reflow_ = nullptr;
    release(reflow->controller);
  }
  costLaneReflows_.clear();
  // The lanes noted in each transaction stay. After completeMotionsForLayoutChange() a late
  // confirmation therefore finds its lane already handled and does not slide it again.
  reflowLaneByTransaction_.clear();
}

// Controllers are reached through the transactions, since these also hold the moves still waiting
// in a queue, which activeMoves_ does not. Nothing is notified, and settled poses are dropped too.
void SceneDonPresentationController::clear() {
  for (auto& [id, transaction] : transactions_) {
    for (auto& [key, motion] : transaction.motions) {
      if (motion->activePose) release(motion->activePose->controller);
      if (motion->activeMove) release(motion->activeMove->controller);
    }
  }
  transactions_.clear();
  queues_.clear();
  activeMoves_.clear();
  poseStates_ = {};
  disposeReflows();
}

// Ends the motions at once, for a layout in which their measured rects no longer hold. The
// transactions are kept, so a later confirmation finds its motion there instead of playing it
// anew. It does not call notify() itself.
void SceneDonPresentationController::completeMotionsForLayoutChange() {
  for (auto& [id, transaction] : transactions_) {
    for (auto& [key, motion] : transaction.motions) {
      const auto donId = motion->pieceDonId();
      const auto& owner = motion->intent.ownerPlayerId;
      if (donId && motion->activePose) {
        const double end = motion->activePose->to;
        setPoseState(pieceKey(owner, *donId), {.playerId = owner,
                                               .cardInstanceId = *donId,
                                               .value = end,
                                               .rested = end >= 0.5,
                                               .optimistic = !motion->serverConfirmed});
      }
      // A move that does not say how the card ends up leaves the stored pose untouched.
      if (donId && motion->activeMove && motion->activeMove->command.destinationRested) {
        const bool rested = *motion->activeMove->command.destinationRested;
        setPoseState(pieceKey(owner, *donId), {.playerId = owner,
                                               .cardInstanceId = *donId,
                                               .value = rested ? 1.0 : 0.0,
                                               .rested = rested,
                                               .optimistic = !motion->serverConfirmed});
      }
      if (motion->activePose) release(motion->activePose->controller);
      if (motion->activeMove) release(motion->activeMove->controller);
      motion->activePose.reset();
      motion->activeMove.reset();
      // Makes complete() ignore any callback that still arrives for this motion.
      motion->lifecycle = SceneDonPresentationLifecycle::completed;
    }
  }
  queues_.clear();
  activeMoves_.clear();
  disposeReflows();
}

void SceneDonPresentationController::dispose() {
  if (disposed_) return;
  // Set before clearing, so that callbacks fired while controllers are released stop at their
  // disposed_ check.
  disposed_ = true;
  clear();
  for (auto& handoff : handoffs_) release(handoff);
  handoffs_.clear();
}

// ---- registration

void SceneDonPresentationController::registerMove(const SceneMotionActionDescriptor& descriptor,
                                                  const engine::PieceMotionIntent& intent,
                                                  const SceneDonPresentationMoveCommand& command) {
  // The optimistic and the confirmed registration of one move meet here through the same
  // transaction and semantic key. The first one creates the motion, later ones only update it.
  auto& owner = transaction(sceneMotionDescriptorTransactionId(descriptor));
  if (auto* existing = owner.motions.find(command.semanticKey)) {
    auto& motion = **existing;
    motion.intent = intent;
    // Once confirmed, a motion stays confirmed, even if an optimistic registration follows.
    motion.serverConfirmed = motion.serverConfirmed || descriptor.canonical;
    if (descriptor.canonical) {
      markPoseCanonical(motion);
      // A move that has already landed has no activeMove left, so there is no path to redirect.
      if (motion.activeMove) motion.activeMove->mergeCanonical(command);
    }
    return;
  }
  auto motion = std::make_shared<SceneDonPresentationMotion>();
  motion->kind = SceneDonPresentationCommandKind::move;
  motion->intent = intent;
  motion->donId = command.donId;
  motion->serverConfirmed = descriptor.canonical;
  auto move = std::make_shared<SceneDonActiveMove>();
  move->command = command;
  move->controller = makeController(duration_);
  // Only a provisional path: the controller is not started here, and startMove() sets the real
  // start when the move reaches the head of its queue.
  move->trajectory = SceneDonRectTrajectory::plain(command.fromRect, command.toRect, move->controller->duration());
  motion->activeMove = move;
  // Stored before queueing, because starting a move notifies the screen, and frameForPlayer()
  // finds moves through the transactions.
  owner.motions.set(command.semanticKey, motion);
  enqueue(motion);
  prune();
}

void SceneDonPresentationController::registerPose(const SceneMotionActionDescriptor& descriptor,
                                                  const engine::PieceMotionIntent& intent,
                                                  const std::optional<std::string>& donId) {
  const auto key = sceneMotionSemanticKeyForIntent(intent);
  auto& owner = transaction(sceneMotionDescriptorTransactionId(descriptor));
  // A pose already known is updated in place and not queued again, so the card does not turn twice
  // for one action.
  if (auto* existing = owner.motions.find(key)) {
    auto& motion = **existing;
    motion.intent = intent;
    if (!motion.donId) motion.donId = donId;
    motion.serverConfirmed = motion.serverConfirmed || descriptor.canonical;
    return;
  }
  auto motion = std::make_shared<SceneDonPresentationMotion>();
  motion->kind = SceneDonPresentationCommandKind::pose;
  motion->intent = intent;
  motion->donId = donId;
  motion->serverConfirmed = descriptor.canonical;
  owner.motions.set(key, motion);
  enqueue(motion);
  prune();
}

// Returns true when the motion is already known, so nothing new has to be registered. Unlike
// registerMove() it creates no transaction and leaves a running path as it is, since it is given
// no rects.
bool SceneDonPresentationController::mergeExisting(const SceneMotionActionDescriptor& descriptor,
                                                   const engine::PieceMotionIntent& intent) {
  const auto id = sceneMotionDescriptorTransactionId(descriptor);
  for (auto& [known, transaction] : transactions_) {
    if (known != id) continue;
    auto* existing = transaction.motions.find(sceneMotionSemanticKeyForIntent(intent));
    if (!existing) return false;
    auto& motion = **existing;
    motion.intent = intent;
    motion.serverConfirmed = motion.serverConfirmed || descriptor.canonical;
    if (descriptor.canonical) markPoseCanonical(motion);
    return true;
  }
  return false;
}

// Only the optimistic mark is cleared, not the value. It allows synchronizeStationaryPoses() to
// drop the pose once the card is idle.
void SceneDonPresentationController::markPoseCanonical(const SceneDonPresentationMotion& motion) {
  const auto donId = motion.pieceDonId();
  if (!donId) return;
  const auto piece = pieceKey(motion.intent.ownerPlayerId, *donId);
  if (const auto* state = poseStates_.find(piece)) {
    auto copy = *state;
    copy.optimistic = false;
    setPoseState(piece, std::move(copy));
  }
}

// ---- queues

void SceneDonPresentationController::enqueue(const MotionPtr& motion) {
  const auto donId = motion->pieceDonId();
  // A motion without a card id cannot be shown. It still stays in its transaction, so a repeated
  // registration finds it.
  if (!donId) {
    motion->lifecycle = SceneDonPresentationLifecycle::completed;
    return;
  }
  const auto piece = pieceKey(motion->intent.ownerPlayerId, *donId);
  auto& queue = queues_[piece];
  motion->lifecycle = SceneDonPresentationLifecycle::queued;
  queue.push_back(motion);
  // Only the first motion of a piece starts at once; if a rest is running, an attach queued behind
  // it waits for complete(). This call comes last because a motion may finish immediately and
  // erase the queue.
  if (queue.size() == 1) startHead(piece);
}

void SceneDonPresentationController::startHead(const std::string& piece, std::optional<SceneRect> chainedMoveFrom,
                                               microseconds poseElapsed) {
  for (;;) {
    const auto found = queues_.find(piece);
    if (found == queues_.end()) return;
    if (found->second.empty()) {
      queues_.erase(found);
      return;
    }
    // Held by a shared pointer of its own, because starting the motion can complete it at once and
    // remove it from the queue.
    const auto head = found->second.front();
    if (head->lifecycle == SceneDonPresentationLifecycle::cancelled) {
      found->second.pop_front();
      // The carried position and time were meant for the motion directly after the finished one,
      // so they lapse when that motion was cancelled.
      chainedMoveFrom.reset();
      poseElapsed = microseconds{0};
      continue;
    }
    // Must be set before starting: a motion that completes immediately sets its final state inside
    // the call, and that must not be overwritten.
    head->lifecycle = SceneDonPresentationLifecycle::moving;
    if (head->kind == SceneDonPresentationCommandKind::pose) {
      startPose(piece, head, poseElapsed);
    } else {
      startMove(piece, head, chainedMoveFrom);
    }
    return;
  }
}

// Turns the card from the pose it has now, even when the intent names another source, so a turn
// that interrupts an earlier one does not jump.
void SceneDonPresentationController::startPose(const std::string& piece, const MotionPtr& motion,
                                               microseconds poseElapsed) {
  const auto& intent = motion->intent;
  const double target = intent.destinationRested.value_or(false) ? 1.0 : 0.0;
  // An unknown source is taken as the opposite of the target: for a card that ends rested (1) the
  // start is 0.
  const double start = intent.sourceRested ? (*intent.sourceRested ? 1.0 : 0.0) : 1.0 - target;
  const auto donId = *motion->pieceDonId();
  if (!poseStates_.find(piece)) {
    setPoseState(piece, {.playerId = intent.ownerPlayerId,
                         .cardInstanceId = donId,
                         .value = start,
                         .rested = intent.sourceRested.value_or(start >= 0.5)});
  }
  auto state = *poseStates_.find(piece);
  const double current = state.currentValue();
  if (state.pose) release(state.pose->controller);
  state.value = current;
  state.rested = intent.destinationRested.value_or(false);
  state.optimistic = !motion->serverConfirmed;
  state.pose.reset();
  if (std::abs(target - current) > poseEpsilon && duration_.count() > 0) {
    // The time shrinks with the distance left. With a duration of 400 ms, a turn from 0.25 to 1
    // takes 300 ms.
    const auto length = atLeastOne(static_cast<double>(duration_.count()) * std::abs(target - current));
    auto pose = std::make_shared<SceneDonActivePose>();
    pose->from = current;
    pose->to = target;
    pose->controller = makeController(length);
    // Time the previous turn ran over is credited to this one: 16 ms on a 160 ms turn starts it at
    // 0.1. startedAt is moved back by the same amount so that the next overrun is right as well.
    pose->controller->setValue(std::clamp(static_cast<double>(poseElapsed.count()) / length.count(), 0.0, 1.0));
    pose->startedAt = clock_.now() - poseElapsed;
    pose->duration = length;
    // The motion owns the pose, the pose its controller and the controller this callback. A strong
    // pointer would close the circle and none of them would be freed.
    std::weak_ptr<SceneDonPresentationMotion> weak = motion;
    pose->controller->onTick = [this] { notify(); };
    pose->controller->onCompleted = [this, piece, weak] {
      if (const auto done = weak.lock()) complete(piece, done);
    };
    state.pose = pose;
    motion->activePose = pose;
    setPoseState(piece, std::move(state));
    pose->controller->forward();
    notify();
    return;
  }
  // Nothing to animate: the pose is already close enough or durations are zero. complete() then
  // finds no active pose and just moves the queue on.
  state.value = target;
  setPoseState(piece, std::move(state));
  complete(piece, motion);
}

void SceneDonPresentationController::startMove(const std::string& piece, const MotionPtr& motion,
                                               std::optional<SceneRect> chainedMoveFrom) {
  const auto move = motion->activeMove;
  if (!move) {
    complete(piece, motion);
    return;
  }
  // The start is chosen as late as possible: the end of the move just finished, else the card's
  // rect at this moment, else the rect given at registration. The card may have shifted while the
  // move waited.
  std::optional<SceneRect> start = chainedMoveFrom;
  if (!start && move->command.currentRectProvider) start = move->command.currentRectProvider();
  move->startFrom(start.value_or(move->command.fromRect));
  // A piece has at most one entry here, so a leftover one is replaced.
  std::erase_if(activeMoves_, [&](const auto& entry) { return entry.first == piece; });
  activeMoves_.emplace_back(piece, move);
  std::weak_ptr<SceneDonPresentationMotion> weak = motion;
  move->controller->onTick = [this] { notify(); };
  move->controller->onCompleted = [this, piece, weak] {
    if (const auto done = weak.lock()) complete(piece, done);
  };
  move->controller->forward();
  notify();
}

void SceneDonPresentationController::complete(const std::string& piece, const MotionPtr& motion) {
  if (disposed_ || !live(motion->lifecycle)) return;
  microseconds overrun{0};
  std::optional<SceneRect> chained;
  // Kept alive while their controllers are released from inside their own callbacks.
  const auto pose = motion->activePose;
  const auto move = motion->activeMove;
  const auto donId = motion->pieceDonId().value_or("");
  const auto& owner = motion->intent.ownerPlayerId;
  if (pose) {
    // How late this callback came. A 160 ms turn that ends after 170 ms passes 10 ms on to the
    // next turn, so a chain of turns does not drift.
    overrun = std::max(microseconds{0}, (clock_.now() - pose->startedAt) - pose->duration);
    if (const auto* state = poseStates_.find(piece)) {
      auto settled = *state;
      settled.value = pose->to;
      settled.rested = pose->to >= 0.5;
      // An unconfirmed pose stays marked, so synchronizeStationaryPoses() keeps it even while the
      // table still shows the old one.
      settled.optimistic = !motion->serverConfirmed;
      settled.pose.reset();
      setPoseState(piece, std::move(settled));
    }
    release(pose->controller);
    motion->activePose.reset();
  } else if (move && motion->kind == SceneDonPresentationCommandKind::move) {
    // A following move of the same piece starts exactly where this one ended.
    chained = move->command.toRect;
    if (const auto rested = move->command.destinationRested) {
      setPoseState(piece, {.playerId = owner,
                           .cardInstanceId = donId,
                           .value = *rested ? 1.0 : 0.0,
                           .rested = *rested,
                           .optimistic = !motion->serverConfirmed});
    }
    std::erase_if(activeMoves_, [&](const auto& entry) { return entry.second == move; });
    release(move->controller);
    motion->activeMove.reset();
  }
  // Set before the next motion starts, so a nested call for this motion returns at the first
  // check.
  motion->lifecycle = SceneDonPresentationLifecycle::completed;
  if (const auto found = queues_.find(piece); found != queues_.end()) {
    std::erase(found->second, motion);
    if (found->second.empty()) {
      queues_.erase(found);
    } else {
      startHead(piece, chained, overrun);
    }
  }
  notify();
}

// Undoes a motion instead of settling it: a running turn jumps back to its source pose. A motion
// still waiting has not touched the pose, so it is only taken out of the queue.
void SceneDonPresentationController::cancelMotion(const MotionPtr& motion) {
  if (!live(motion->lifecycle)) return;
  const auto donId = motion->pieceDonId().value_or("");
  const auto& intent = motion->intent;
  const auto piece = pieceKey(intent.ownerPlayerId, donId);
  if (motion->activePose) {
    release(motion->activePose->controller);
    motion->activePose.reset();
    const bool sourceRested = intent.sourceRested.value_or(false);
    setPoseState(piece, {.playerId = intent.ownerPlayerId,
                         .cardInstanceId = donId,
                         .value = sourceRested ? 1.0 : 0.0,
                         .rested = sourceRested,
                         .optimistic = false});
  }
  if (const auto move = motion->activeMove) {
    // Matched by the move itself and not by piece, so cancelling a waiting move does not remove
    // the flight running for the same card.
    std::erase_if(activeMoves_, [&](const auto& entry) { return entry.second == move; });
    release(move->controller);
    motion->activeMove.reset();
  }
  motion->lifecycle = SceneDonPresentationLifecycle::cancelled;
  if (const auto found = queues_.find(piece); found != queues_.end()) {
    std::erase(found->second, motion);
    if (found->second.empty()) {
      queues_.erase(found);
    } else if (found->second.front()->lifecycle != SceneDonPresentationLifecycle::moving) {
      startHead(piece);
    }
  }
}

void SceneDonPresentationController::reject(const std::string& transactionId, const SceneDonLaneLayouts& layouts) {
  for (auto& [id, transaction] : transactions_) {
    if (id != transactionId) continue;
    // Copied: cancelling may start later motions of the same pieces.
    std::vector<MotionPtr> motions;
    for (auto& [key, motion] : transaction.motions) motions.push_back(motion);
    for (const auto& motion : motions) cancelMotion(motion);
  }
  const auto lane = reflowLaneByTransaction_.find(transactionId);
  if (lane != reflowLaneByTransaction_.end()) {
    // Copied, because removeReflow() erases the map entry it comes from.
    const auto laneId = lane->second;
    if (auto* reflow = reflowFor(laneId)) {
      const auto* layoutFound = layouts.find(laneId);
      const SceneDonLaneRects layout = layoutFound ? *layoutFound : SceneDonLaneRects{};
      std::vector<std::pair<std::string, SceneRect>> starts;
      std::vector<std::pair<std::string, SceneRect>> targets;
      for (const auto& [donId, current] : reflow->currentRects()) {
        const auto* real = layout.find(donId);
        // Cards missing from the real layout or already in place need no way back.
        if (!real || nearlyEqual(current, *real)) continue;
        starts.emplace_back(donId, current);
        targets.emplace_back(donId, *real);
      }
      if (targets.empty()) {
        removeReflow(laneId);
      } else {
        // The way back is no longer a guess about the server, so the reflow may be handed over
        // when it ends.
        reflow->optimistic = false;
        retarget(*reflow, duration_, SceneDonLaneRects(std::move(starts)), SceneDonLaneRects(std::move(targets)));
        startReflow(*reflow);
      }
    }
  }
  notify();
}

// Finished transactions are kept for a while so that late confirmations still find their motions.
// Removal goes strictly from the oldest and stops at the first one still running, so the list can
// grow beyond the limit for a time.
void SceneDonPresentationController::prune() {
  while (transactions_.size() > keptTransactions) {
    const auto& oldest = transactions_.front().second;
    const bool running = std::any_of(oldest.motions.begin(), oldest.motions.end(),
                                     [](const auto& entry) { return live(entry.second->lifecycle); });
    if (running) return;
    transactions_.erase(transactions_.begin());
  }
}

// Decides which stored poses may still override the table. Poses of pieces with running or queued
// motions are kept. An idle pose is dropped when its card is no longer shown or when it is
// confirmed; an optimistic one stays until then.
void SceneDonPresentationController::synchronizeStationaryPoses(
    const engine::OrderedMap<std::string, std::pair<std::string, bool>>& shown) {
  const auto idle = [&](const std::string& piece) {
    const auto queue = queues_.find(piece);
    return queue == queues_.end() || queue->second.empty();
  };
  engine::OrderedMap<std::string, SceneDonPoseState> kept;
  for (const auto& [piece, state] : poseStates_) {
    const auto* seen = shown.find(piece);
    if (!seen) {
      if (!idle(piece)) kept = kept.set(piece, state);
      continue;
    }
    if (state.pose || !idle(piece)) {
      kept = kept.set(piece, state);
      continue;
    }
    if (!state.optimistic) continue;
    auto settled = state;
    // Once the table agrees, the value is set to the exact end pose.
    if (settled.rested == seen->second) settled.value = settled.rested ? 1.0 : 0.0;
    kept = kept.set(piece, settled);
  }
  poseStates_ = kept;
}

// ---- reading

bool SceneDonPresentationController::hasActiveMotions() const {
  if (!activeMoves_.empty()) return true;
  // A slide that has ended but still waits for its confirmation or removal does not count.
  if (std::any_of(costLaneReflows_.begin(), costLaneReflows_.end(),
                  [](const auto& reflow) { return reflow->controller && reflow->controller->isAnimating(); })) {
    return true;
  }
  return std::any_of(queues_.begin(), queues_.end(), [](const auto& entry) {
    return std::any_of(entry.second.begin(), entry.second.end(),
                       [](const auto& motion) { return live(motion->lifecycle); });
  });
}

SceneDonPresentationFrame SceneDonPresentationController::frameForPlayer(const std::string& playerId) const {
  SceneDonPresentationFrame frame;
  for (const auto& [piece, state] : poseStates_) {
    if (state.playerId != playerId) continue;
    frame.poseIntents.push_back({state.playerId, state.cardInstanceId, state.currentValue(), state.rested});
  }
  for (const auto& [id, transaction] : transactions_) {
    for (const auto& [key, motion] : transaction.motions) {
      // Queued moves are included, so the destination slot is already reported while the flight
      // waits for its turn.
      if (motion->intent.ownerPlayerId != playerId || motion->kind != SceneDonPresentationCommandKind::move ||
          !live(motion->lifecycle)) {
        continue;
      }
      if (const auto donId = motion->pieceDonId()) frame.movingDonIds.push_back(*donId);
      if (motion->activeMove) frame.destinationSlotKeys.push_back(motion->activeMove->command.destinationSlotKey);
    }
  }
  for (const auto& reflow : costLaneReflows_) {
    // Lanes are matched by player id, so a reflow must be registered with the player's id as its
    // lane id to appear in the frame.
    if (reflow->ownerLaneId == playerId) frame.costLaneHandle = reflow->handle;
  }
  return frame;
}

// The pointers share ownership, so the caller can go on drawing a move that completes in the
// meantime.
std::vector<std::shared_ptr<const SceneDonActiveMove>> SceneDonPresentationController::activeMoves() const {
  std::vector<std::shared_ptr<const SceneDonActiveMove>> moves;
  for (const auto& [piece, move] : activeMoves_) moves.push_back(move);
  return moves;
}

const SceneDonActiveMove* SceneDonPresentationController::activeMove(const std::string& piece) const {
  for (const auto& [key, move] : activeMoves_) {
    if (key == piece) return move.get();
  }
  return nullptr;
}

// ---- cost-lane reflows

SceneDonCostLaneReflow* SceneDonPresentationController::reflowFor(const std::string& laneId) {
  for (auto& reflow : costLaneReflows_) {
    if (reflow->ownerLaneId == laneId) return reflow.get();
  }
  return nullptr;
}

// The cast is possible because reflowFor() only searches and changes nothing.
const SceneDonCostLaneReflow* SceneDonPresentationController::costLaneReflow(const std::string& laneId) const {
  return const_cast<SceneDonPresentationController*>(this)->reflowFor(laneId);
}

void SceneDonPresentationController::registerCostLaneReflow(const SceneMotionActionDescriptor& descriptor,
                                                            const SceneDonLaneRects& fromRects,
                                                            const std::string& laneId,
                                                            const SceneDonLaneRects& toRects) {
  const auto transactionId = sceneMotionDescriptorTransactionId(descriptor);
  auto& owner = transaction(transactionId);
  auto* reflow = reflowFor(laneId);
  // The first registration of a transaction starts or redirects the slide. Later ones fall through
  // to the part below, where only a confirmation has an effect.
  if (!reflowLaneByTransaction_.contains(transactionId)) {
    // The transaction has dealt with this lane before and its slide is gone, or there was nothing
    // to slide. Starting again would replay it.
    if (std::find(owner.reflowedLanes.begin(), owner.reflowedLanes.end(), laneId) != owner.reflowedLanes.end()) return;
    std::vector<std::pair<std::string, SceneRect>> starts;
    std::vector<std::pair<std::string, SceneRect>> targets;
    for (const auto& [id, target] : toRects) {
      // A card already sliding starts from where it is now; the rect passed in is used only for
      // the others.
      std::optional<SceneRect> start = reflow ? reflow->currentRect(id) : std::nullopt;
      if (!start) {
        if (const auto* from = fromRects.find(id)) start = *from;
      }
      if (!start || nearlyEqual(*start, target)) continue;
      starts.emplace_back(id, *start);
      targets.emplace_back(id, target);
    }
    // Noted even if no card has to slide, so the confirmation of this transaction does not start a
    // slide later.
    owner.reflowedLanes.push_back(laneId);
    prune();
    if (targets.empty()) return;
    reflowLaneByTransaction_[transactionId] = laneId;
    const SceneDonLaneRects startRects(std::move(starts));
    const SceneDonLaneRects targetRects(std::move(targets));
    if (!reflow) {
      auto created = std::make_unique<SceneDonCostLaneReflow>();
      created->ownerLaneId = laneId;
      created->controller = makeController(duration_);
      created->handle = std::make_shared<SceneDonCostLaneHandle>();
      // The reflow lives behind a unique_ptr, so its address stays the same when it moves into the
      // list. The handle and the callbacks below depend on that.
      created->handle->reflow_ = created.get();
      created->optimistic = !descriptor.canonical;
      created->transactionIds.push_back(transactionId);
      auto* made = created.get();
      made->controller->onTick = [this, made] {
        made->handle->notify();
        notify();
      };
      made->controller->onCompleted = [this, made] {
        if (disposed_) return;
        // A finished slide stays in the list and holds the cards at their targets until it may be
        // handed over.
        made->completed = true;
        notify();
        scheduleHandoff(made->ownerLaneId);
      };
      // It has to be in the list before startReflow(): with a duration of zero that calls
      // scheduleHandoff() straight away, which looks the lane up by id.
      costLaneReflows_.push_back(std::move(created));
      beginSegment(*made, duration_, startRects, targetRects, std::nullopt);
      reflow = made;
    } else {
      reflow->transactionIds.push_back(transactionId);
      reflow->optimistic = !descriptor.canonical;
      // The lane's single reflow is reused, and its paths are replaced by those of the new
      // targets.
      retarget(*reflow, duration_, startRects, targetRects);
    }
    startReflow(*reflow);
    return;
  }
  if (!descriptor.canonical || !reflow) return;
  const bool wasOptimistic = reflow->optimistic;
  reflow->optimistic = false;
  // The id may now be listed twice; removeReflow() passes over the second one because the map
  // entry is gone by then.
  reflow->transactionIds.push_back(transactionId);
  // Without confirmed rects the slide keeps its targets. If they match the confirmed ones within
  // the tolerance, it also goes on undisturbed.
  if (wasOptimistic && !toRects.empty()) {
    const auto targets = reflow->targetRects();
    bool same = targets.size() == toRects.size();
    for (const auto& [id, target] : targets) {
      const auto* confirmed = toRects.find(id);
      if (!confirmed || !nearlyEqual(target, *confirmed)) same = false;
    }
    if (!same) {
      mergeCanonicalTargets(*reflow, toRects);
      startReflow(*reflow);
    }
  }
  // When the slide ended before its confirmation, scheduleHandoff() refused it as optimistic, so
  // it has to be asked again here.
  if (reflow->completed) {
    notify();
    scheduleHandoff(laneId);
  }
}

// Replaces all paths of the lane and rewinds the controller without starting it; startReflow()
// must follow. Callers read current positions and speeds beforehand, because the old paths are
// lost here. A card without a start rect gets a path that begins and ends at its target.
void SceneDonPresentationController::beginSegment(
    SceneDonCostLaneReflow& reflow, microseconds duration, const SceneDonLaneRects& starts,
    const SceneDonLaneRects& targets,
    const std::optional<engine::OrderedMap<std::string, SceneDonRectVector>>& velocities) {
  reflow.controller->stop();
  reflow.controller->setDuration(duration);
  reflow.controller->setValue(0);
  reflow.trajectories.clear();
  reflow.handle->donIds_.clear();
  for (const auto& [id, target] : targets) {
    const auto* start = starts.find(id);
    SceneDonRectTrajectory trajectory = SceneDonRectTrajectory::plain(start ? *start : target, target, duration);
    if (velocities) {
      const auto* velocity = velocities->find(id);
      // When speeds are given, a card that was not moving before enters with a zero speed.
      trajectory.startTangent =
          sceneDonConstrainedTangent(velocity ? *velocity : SceneDonRectVector{}, duration, trajectory.start, target);
    }
    reflow.trajectories.emplace_back(id, trajectory);
    reflow.handle->donIds_.push_back(id);
  }
  // Also stops a handoff that is already scheduled, since its callback checks this flag before
  // removing the reflow.
  reflow.completed = false;
  reflow.handle->notify();
}

void SceneDonPresentationController::retarget(SceneDonCostLaneReflow& reflow, microseconds duration,
                                              const SceneDonLaneRects& starts, const SceneDonLaneRects& targets) {
  std::optional<engine::OrderedMap<std::string, SceneDonRectVector>> velocities;
  // Only a running slide has speed to carry over; a resting one begins with a plain path.
  if (reflow.controller->isAnimating()) velocities = reflow.currentVelocities();
  beginSegment(reflow, duration, starts, targets, velocities);
}

void SceneDonPresentationController::mergeCanonicalTargets(SceneDonCostLaneReflow& reflow,
                                                           const SceneDonLaneRects& targets) {
  std::vector<std::pair<std::string, SceneRect>> starts;
  // A card that was not sliding before starts at its target and so stays still.
  for (const auto& [id, target] : targets) starts.emplace_back(id, reflow.currentRect(id).value_or(target));
  const double total = static_cast<double>(reflow.controller->duration().count());
  // The redirected slide should end when the old one would have: 300 ms at 0.6 leaves 120 ms. A
  // finished slide has nothing left and gets the shortest time.
  const auto remaining = microseconds(std::llround(total * (1 - reflow.controller->value())));
  const auto velocities = reflow.currentVelocities();
  beginSegment(reflow, std::max(remaining, shortestRetarget), SceneDonLaneRects(std::move(starts)), targets,
               velocities);
}

void SceneDonPresentationController::startReflow(SceneDonCostLaneReflow& reflow) {
  if (duration_.count() > 0 && !reflow.trajectories.empty()) {
    reflow.controller->forward();
    notify();
    return;
  }
  // Without a duration or paths the controller is not run, so this does the work of its completion
  // callback.
  reflow.controller->setValue(1);
  reflow.completed = true;
  notify();
  scheduleHandoff(reflow.ownerLaneId);
}

// Removes a slide only when it is both finished and confirmed. The delay matters because this is
// called from the reflow's own completion callback, and removing it there would destroy the
// controller that is still running.
void SceneDonPresentationController::scheduleHandoff(const std::string& laneId) {
  auto* reflow = reflowFor(laneId);
  if (disposed_ || !reflow || !reflow->completed || reflow->optimistic) return;
  // A zero-length controller completes on the next frame.
  auto handoff = makeController(microseconds{0});
  std::weak_ptr<bool> alive = alive_;
  handoff->onCompleted = [this, alive, laneId, reflow] {
    if (alive.expired() || disposed_) return;
    auto* current = reflowFor(laneId);
    // Until the callback runs, the lane may have been redirected or given a new reflow. The
    // captured pointer is only compared, so it may point to one already gone.
    if (current == reflow && current->completed && !current->optimistic) removeReflow(laneId);
  };
  handoff->forward();
  // Used handoffs are swept here and not in their own callback, so none is destroyed while it
  // runs.
  std::erase_if(handoffs_, [](const auto& done) { return !done || done->isCompleted(); });
  handoffs_.push_back(std::move(handoff));
}

void SceneDonPresentationController::removeReflow(const std::string& laneId) {
  const auto found = std::find_if(costLaneReflows_.begin(), costLaneReflows_.end(),
                                  [&](const auto& reflow) { return reflow->ownerLaneId == laneId; });
  if (found == costLaneReflows_.end()) return;
  // Taken out of the list but kept alive to the end of the method, so the handle can be detached
  // and the controller released first. The screen is notified when the lane can no longer be
  // found.
  auto removed = std::move(*found);
  costLaneReflows_.erase(found);
  for (const auto& id : removed->transactionIds) {
    const auto lane = reflowLaneByTransaction_.find(id);
    // Only entries still pointing to this lane are erased.
    if (lane != reflowLaneByTransaction_.end() && lane->second == laneId) reflowLaneByTransaction_.erase(lane);
  }
  removed->handle->reflow_ = nullptr;
  release(removed->controller);
  notify();
}

void SceneDonPresentationController::synchronizeCostLaneLayouts(const SceneDonLaneLayouts& layouts) {
  // Collected first, because removeReflow() changes the list being walked.
  std::vector<std::string> handedOver;
  for (const auto& reflow : costLaneReflows_) {
    if (!reflow->completed || reflow->optimistic) continue;
    const auto* layout = layouts.find(reflow->ownerLaneId);
    if (!layout) continue;
    bool shown = true;
    for (const auto& [id, target] : reflow->targetRects()) {
      const auto* real = layout->find(id);
      // One missing or displaced card is enough to keep the slide, otherwise that card would jump
      // when the lane takes over.
      if (!real || !nearlyEqual(*real, target)) shown = false;
    }
    if (shown) handedOver.push_back(reflow->ownerLaneId);
  }
  for (const auto& laneId : handedOver) removeReflow(laneId);
}

}  // namespace zelk::online::game_scene::motion
