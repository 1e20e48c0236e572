#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "game_scene/game_scene_view_model.h"
#include "game_scene/motion/motion_flight.h"
#include "scheduler.h"

namespace zelk::online::game_scene::motion {

// What the match screen lends its motion bookkeeping: its interaction state and its rebuild.
class SceneMotionScreenHost {
 public:
  virtual ~SceneMotionScreenHost() = default;
  [[nodiscard]] virtual bool mounted() const = 0;
  // One rebuild that shows what the bookkeeping changed.
  virtual void rebuild() = 0;
  virtual void afterFrame(std::function<void()> task) = 0;
  // Forgets the drag-release origins of these cards; true when one was held.
  virtual bool removeDragReleaseOrigins(const IdSet& ids) = 0;
  // Forgets the hovered card, the pressed card and the release lift when they are this one.
  virtual void forgetPointerStateOf(const std::string& cardId) = 0;
  // Closes a card preview that shows this card (its generation rises, its hide timer stops).
  virtual void closePreviewOf(const std::string& cardId) = 0;
};

// The match screen's side of the exchange with the motion scope: the hand cards it trashes
// ahead of the server, the preview handed over to a flight and the opening-hand deal flag and key.
class SceneMotionScreenBookkeeping {
 public:
  explicit SceneMotionScreenBookkeeping(SceneMotionScreenHost& host) : host_(host) {}

  // ---- local hand-trash intents
  void recordLocalTrashIntent(const SceneMotionLocalTrashIntent& intent, std::int64_t serverSequence);
  [[nodiscard]] const engine::OrderedMap<std::string, SceneMotionLocalTrashIntent>& localTrashIntents() const {
    return localTrashIntents_;
  }
  [[nodiscard]] const IdSet& pendingLocalTrashIds() const { return pendingLocalTrashIds_; }
  // Forgets the pending ids whose flight has started, whose card `backInHand` finds, and that
  // were recorded before `serverSequence`: the server refused them.
  void abandonRefusedLocalTrash(const std::function<bool(const std::string&)>& backInHand,
                                std::int64_t serverSequence);

  // ---- the scope's reports
  void consumeDragReleaseMotionOrigins(const IdSet& ids);
  void consumeLocalTrashIntents(const IdSet& ids);
  void consumeLocalTrashConfirmations(const IdSet& ids);
  void handleMotionInteractionCleanup(const IdSet& ids, const IdSet& preservePreviewIds = {});
  // Answers the model's deal key (none when the model deals nothing).
  void handleOpeningHandDealActiveChanged(bool active, const std::optional<std::string>& dealKey);

  // ---- preview handoff
  void startMotionPreviewHandoff(const std::string& cardId, ScheduledTask timer);
  // With a card id, only the handoff of that card ends.
  void clearMotionPreviewHandoff(const std::optional<std::string>& cardId = std::nullopt);
  [[nodiscard]] bool previewProtectedByMotionHandoff(const std::string& cardId) const {
    return previewHandoffCardId_ == cardId;
  }

  // ---- opening-hand deal
  [[nodiscard]] bool openingHandDealActive() const { return openingHandDealActive_; }
  [[nodiscard]] const std::optional<std::string>& lastOpeningHandDealKey() const { return lastDealKey_; }

  [[nodiscard]] const std::optional<std::string>& previewHandoffCardId() const { return previewHandoffCardId_; }
  [[nodiscard]] std::int64_t previewHandoffGeneration() const { return previewHandoffGeneration_; }

 private:
  SceneMotionScreenHost& host_;
  engine::OrderedMap<std::string, SceneMotionLocalTrashIntent> localTrashIntents_{};
  IdSet pendingLocalTrashIds_{};
  engine::OrderedMap<std::string, std::int64_t> pendingLocalTrashSequences_{};
  std::optional<std::string> previewHandoffCardId_{};
  std::int64_t previewHandoffGeneration_ = 0;
  ScheduledTask previewHandoffTimer_{};
  bool openingHandDealActive_ = false;
  std::optional<std::string> lastDealKey_{};
};

// The deal is played once per viewer, and once for both seats of local self-play.
[[nodiscard]] std::optional<std::string> sceneOpeningHandDealKey(const SceneViewModel& model, bool localSession);

// The release origin of a card picked from a look at the deck's top cards that go to the hand,
// bound to the submitted action so the card flies from where it was dropped; none otherwise.
[[nodiscard]] std::optional<SceneMotionDragReleaseOrigin> sceneBoundPendingMotionOrigin(
    const engine::GameAction& action, const SceneViewModel& model, const std::string& actionId,
    const engine::OrderedMap<std::string, SceneMotionDragReleaseOrigin>& origins);

}  // namespace zelk::online::game_scene::motion
