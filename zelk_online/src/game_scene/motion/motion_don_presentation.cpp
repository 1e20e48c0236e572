#include "game_scene/motion/motion_don_presentation.h"

#include <algorithm>

namespace zelk::online::game_scene::motion {

using std::chrono::microseconds;

SceneRect SceneDonActiveMove::currentRect() const {
  return trajectory.rectAt(controller ? controller->value() : 1.0);
}

double SceneDonActivePose::value() const {
  const double t = controller ? controller->value() : 1.0;
  return from + (to - from) * sceneCardFlightCurve(t);
}

std::optional<std::string> SceneDonPresentationMotion::pieceCardId() const {
  if (cardInstanceId) return cardInstanceId;
  if (!command.donId.empty()) return command.donId;
  return std::nullopt;
}

std::optional<SceneRect> SceneDonCostLaneHandle::rectFor(const std::string& donId) const {
  for (const auto& [id, trajectory] : trajectories_) {
    if (id == donId) return trajectory.rectAt(controller_ ? controller_->value() : 1.0);
  }
  return std::nullopt;
}

SceneDonPresentationController::SceneDonPresentationController(microseconds duration, std::function<void()> onChange,
                                                               SceneMotionAnimationClock& clock)
    : clock_(clock), duration_(duration), onChange_(std::move(onChange)) {}

SceneDonPresentationController::~SceneDonPresentationController() { dispose(); }

std::string SceneDonPresentationController::pieceKey(const std::string& playerId, const std::string& donId) {
  return playerId + "::" + donId;
}

void SceneDonPresentationController::notify() {
  if (!disposed_ && onChange_) onChange_();
}

SceneDonPresentationTransaction& SceneDonPresentationController::transaction(const std::string& id) {
  for (auto& [known, transaction] : transactions_) {
    if (known == id) return transaction;
  }
  return transactions_.emplace_back(id, SceneDonPresentationTransaction{}).second;
}

void SceneDonPresentationController::updateDuration(microseconds duration) {
  duration_ = duration;
  for (auto& [key, move] : activeMoves_) {
    if (move->controller) move->controller->setDuration(duration);
  }
  for (auto& reflow : costLaneReflows_) {
    if (reflow.controller) reflow.controller->setDuration(duration);
  }
}

void SceneDonPresentationController::disposeReflows() {
  for (auto& reflow : costLaneReflows_) {
    // The handle stops following the controller before the controller goes.
    if (reflow.handle) reflow.handle->controller_ = nullptr;
    if (reflow.controller) reflow.controller->dispose();
  }
  costLaneReflows_.clear();
  reflowOwners_.clear();
}

void SceneDonPresentationController::clear() {
  for (auto& [id, transaction] : transactions_) {
    for (auto& [key, motion] : transaction.motions) {
      if (motion.pose && motion.pose->controller) motion.pose->controller->dispose();
      if (motion.move && motion.move->controller) motion.move->controller->dispose();
    }
  }
  transactions_.clear();
  activeMoves_.clear();
  poseStates_ = {};
  disposeReflows();
}

void SceneDonPresentationController::completeMotionsForLayoutChange() {
  for (auto& [id, transaction] : transactions_) {
    for (auto& [key, motion] : transaction.motions) {
      const auto cardId = motion.pieceCardId();
      if (cardId) {
        const auto piece = pieceKey(motion.command.playerId, *cardId);
        if (motion.pose) {
          const double end = motion.pose->to;
          poseStates_ = poseStates_.set(piece, SceneDonPoseState{.playerId = motion.command.playerId,
                                                                 .cardInstanceId = *cardId,
                                                                 .value = end,
                                                                 .rested = end >= 0.5,
                                                                 .optimistic = !motion.canonical});
          if (motion.pose->controller) motion.pose->controller->dispose();
          motion.pose.reset();
        }
        if (motion.move) {
          if (const auto rested = motion.move->command.endsRested) {
            poseStates_ = poseStates_.set(piece, SceneDonPoseState{.playerId = motion.command.playerId,
                                                                   .cardInstanceId = *cardId,
                                                                   .value = *rested ? 1.0 : 0.0,
                                                                   .rested = *rested,
                                                                   .optimistic = !motion.canonical});
          }
          if (motion.move->controller) motion.move->controller->dispose();
          motion.move.reset();
        }
      }
      motion.lifecycle = SceneDonPresentationLifecycle::completed;
    }
  }
  activeMoves_.clear();
  disposeReflows();
}

void SceneDonPresentationController::reject(const std::string& transactionId) {
  for (auto& [id, transaction] : transactions_) {
    if (id != transactionId) continue;
    for (auto& [key, motion] : transaction.motions) {
      if (motion.lifecycle == SceneDonPresentationLifecycle::completed) continue;
      motion.lifecycle = SceneDonPresentationLifecycle::cancelled;
      if (motion.move) {
        std::erase_if(activeMoves_, [&](const auto& entry) { return entry.second == motion.move; });
        if (motion.move->controller) motion.move->controller->dispose();
        motion.move.reset();
      }
      if (motion.pose && motion.pose->controller) {
        motion.pose->controller->dispose();
        motion.pose.reset();
      }
    }
  }
  notify();
}

void SceneDonPresentationController::dispose() {
  if (disposed_) return;
  clear();
  disposed_ = true;
}

void SceneDonPresentationController::registerMove(const std::string& transactionId, const SceneMotionSemanticKey& key,
                                                  const SceneDonMoveCommand& command, bool canonical) {
  auto move = std::make_shared<SceneDonActiveMove>();
  move->command = command;
  move->trajectory = SceneDonRectTrajectory::plain(command.start, command.end, duration_);
  move->controller = clock_.createController(duration_);
  const auto piece = pieceKey(command.playerId, command.donId);
  std::weak_ptr<SceneDonActiveMove> weak = move;
  move->controller->onTick = [this] { notify(); };
  move->controller->onCompleted = [this, weak, piece, transactionId, key] {
    const auto done = weak.lock();
    if (!done) return;
    std::erase_if(activeMoves_, [&](const auto& entry) { return entry.second == done; });
    for (auto& [id, transaction] : transactions_) {
      if (id != transactionId) continue;
      if (auto* motion = transaction.motions.find(key); motion && motion->move == done) {
        if (const auto rested = done->command.endsRested) {
          poseStates_ = poseStates_.set(piece, SceneDonPoseState{.playerId = done->command.playerId,
                                                                 .cardInstanceId = done->command.donId,
                                                                 .value = *rested ? 1.0 : 0.0,
                                                                 .rested = *rested,
                                                                 .optimistic = !motion->canonical});
        }
        motion->lifecycle = SceneDonPresentationLifecycle::completed;
        motion->move.reset();
      }
    }
    notify();
  };
  auto& motion = transaction(transactionId).motions.set(
      key, SceneDonPresentationMotion{.kind = SceneDonPresentationCommandKind::move,
                                      .command = command,
                                      .lifecycle = SceneDonPresentationLifecycle::moving,
                                      .canonical = canonical,
                                      .move = move,
                                      .counter = ++counter_});
  std::erase_if(activeMoves_, [&](const auto& entry) { return entry.first == piece; });
  activeMoves_.emplace_back(piece, motion.move);
  motion.move->controller->forward();
}

void SceneDonPresentationController::registerPose(const std::string& transactionId, const SceneMotionSemanticKey& key,
                                                  const std::string& playerId, const std::string& cardInstanceId,
                                                  bool toRested, bool canonical) {
  const auto piece = pieceKey(playerId, cardInstanceId);
  const auto* shown = poseStates_.find(piece);
  auto pose = std::make_shared<SceneDonActivePose>();
  pose->from = shown ? shown->currentValue() : (toRested ? 0.0 : 1.0);
  pose->to = toRested ? 1.0 : 0.0;
  pose->controller = clock_.createController(duration_);
  std::weak_ptr<SceneDonActivePose> weak = pose;
  pose->controller->onTick = [this] { notify(); };
  pose->controller->onCompleted = [this, weak, piece, transactionId, key] {
    const auto done = weak.lock();
    if (!done) return;
    if (const auto* state = poseStates_.find(piece); state && state->pose == done) {
      auto settled = *state;
      settled.value = done->to;
      settled.rested = done->to >= 0.5;
      settled.pose.reset();
      poseStates_ = poseStates_.set(piece, settled);
    }
    for (auto& [id, transaction] : transactions_) {
      if (id != transactionId) continue;
      if (auto* motion = transaction.motions.find(key); motion && motion->pose == done) {
        motion->lifecycle = SceneDonPresentationLifecycle::completed;
        motion->pose.reset();
      }
    }
    notify();
  };
  poseStates_ = poseStates_.set(piece, SceneDonPoseState{.playerId = playerId,
                                                         .cardInstanceId = cardInstanceId,
                                                         .value = pose->from,
                                                         .rested = toRested,
                                                         .optimistic = !canonical,
                                                         .pose = pose});
  transaction(transactionId)
      .motions.set(key, SceneDonPresentationMotion{.kind = SceneDonPresentationCommandKind::pose,
                                                   .command = {.playerId = playerId, .donId = cardInstanceId},
                                                   .cardInstanceId = cardInstanceId,
                                                   .lifecycle = SceneDonPresentationLifecycle::stationary,
                                                   .canonical = canonical,
                                                   .pose = pose,
                                                   .counter = ++counter_});
  pose->controller->forward();
}

bool SceneDonPresentationController::hasActiveMotions() const {
  if (!activeMoves_.empty() || !costLaneReflows_.empty()) return true;
  return std::any_of(poseStates_.begin(), poseStates_.end(),
                     [](const auto& entry) { return entry.second.pose != nullptr; });
}

SceneDonPresentationFrame SceneDonPresentationController::frameForPlayer(const std::string& playerId) const {
  SceneDonPresentationFrame frame;
  for (const auto& [piece, move] : activeMoves_) {
    if (move->command.playerId == playerId) frame.movingDonIds.push_back(move->command.donId);
  }
  for (const auto& [piece, state] : poseStates_) {
    if (state.playerId != playerId) continue;
    frame.poseIntents.push_back({state.playerId, state.cardInstanceId, state.currentValue(), state.rested});
  }
  for (const auto& reflow : costLaneReflows_) {
    if (reflow.playerId == playerId) frame.costLaneHandle = reflow.handle;
  }
  return frame;
}

}  // namespace zelk::online::game_scene::motion
