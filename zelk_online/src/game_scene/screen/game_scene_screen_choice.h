#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game_scene/screen/game_scene_screen_counter.h"
#include "game_scene/screen/game_scene_screen_deck_packets.h"
#include "game_scene/screen/game_scene_screen_pointer_types.h"
#include "game_scene/screen/game_scene_screen_prepared_hand.h"
#include "game_scene/screen/game_scene_screen_trash.h"
#include "game_scene/screen/game_scene_screen_triggered.h"
#include "game_scene/views/scene_hand_strip.h"

namespace zelk::online::game_scene {

class GameSceneScreen;

namespace views {
struct SceneTableInputs;
struct SceneActionDockHandlers;
}

// What the pending-choice flows hand the table on one rebuild. Lists are copies; the
// operations stay on the flows (GameSceneScreen::pendingChoices()).
struct GameSceneChoicePresentation {
  // The model the table draws: the deferred triggered group's hints replace the legal ones.
  std::shared_ptr<const SceneViewModel> viewModel{};
  std::optional<detail::DeferredTriggeredEffectGroup> deferredTriggeredEffectGroup{};
  bool openingHandDecisionsHeld = false;

  // The prepared-hand strip.
  std::vector<SceneHandCard> preparedHandCards{};
  std::optional<PreparedHandSelectionMode> preparedHandMode{};
  std::int64_t preparedCounterTotal = 0;
  std::set<std::string> hiddenHandCardIds{};
  std::map<std::string, std::string> preparedCounterGroupByActionId{};

  // The looked-at packet.
  bool deckPacketOrdering = false;
  std::optional<std::string> deckPacketAnchorId{};
  std::vector<std::string> deckPacketSelectedIds{};
  std::vector<std::string> deckPacketDisplayOrder{};
  std::vector<std::string> deckPacketOrder{};

  // The trash viewer.
  detail::TrashViewerState trashViewer{};

  // The revealed cards shown as chosen while their answer is on its way.
  std::optional<std::string> revealHoldChoiceKey{};
  std::vector<std::string> revealHoldInstanceIds{};
  // The hold belongs to the choice on show.
  bool revealHoldApplies = false;

  // Board targeting.
  std::optional<std::string> attackTargetSourceInstanceId{};
  bool blockerTargetChoiceActive = false;

  // The strips' choice state; the table adds their geometry, timing and motion.
  [[nodiscard]] views::ScenePreparedHandStripInput preparedStripInput() const;
  // Cards of a revealed hand cost stay in the hand lane, marked; other prepared cards leave it.
  void fillHandStrip(views::ScenePlayerHandStripInput& input) const;
  // The table's inputs these flows own: the adjusted model, the group, the strip, the
  // packet, the hold, the trash viewer and the targeting flags.
  void fillTableInputs(views::SceneTableInputs& inputs) const;
};

// The match screen's pending-choice flows: the prepared hand, the looked-at packets, the
// simultaneous triggered effects, the trash viewer and the counter chain with its
// targeting. The screen owns one; it is the flows' host and the pointer input's flows.
class GameSceneScreenChoices final : public ScenePreparedHandHost,
                                     public SceneDeckPacketHost,
                                     public GameSceneScreenPointerFlows {
 public:
  explicit GameSceneScreenChoices(GameSceneScreen& screen);

  [[nodiscard]] GameScenePreparedHand& preparedHand() { return prepared_; }
  [[nodiscard]] const GameScenePreparedHand& preparedHand() const { return prepared_; }
  [[nodiscard]] GameSceneDeckPackets& deckPackets() { return packets_; }
  [[nodiscard]] const GameSceneDeckPackets& deckPackets() const { return packets_; }
  [[nodiscard]] GameSceneTriggeredEffects& triggeredEffects() { return triggered_; }
  [[nodiscard]] const GameSceneTriggeredEffects& triggeredEffects() const { return triggered_; }
  [[nodiscard]] GameSceneTrashViewer& trashViewer() { return trash_; }
  [[nodiscard]] const GameSceneTrashViewer& trashViewer() const { return trash_; }
  [[nodiscard]] GameSceneCounterChain& counterChain() { return counter_; }
  [[nodiscard]] const GameSceneCounterChain& counterChain() const { return counter_; }

  // ---- the screen's hooks
  // Brings the flows in step with the model and returns what the table draws; runs inside
  // every rebuild and asks for no rebuild of its own.
  [[nodiscard]] GameSceneChoicePresentation presentationForRebuild();
  // After every controller notification: whether a rebuild is due.
  bool syncAfterControllerChange(const SceneViewModel* model, bool answerRejected);
  // After the notification's rebuild; rebuilds by itself when the viewer changed.
  void syncPendingTrashViewer(bool notify);
  void actionSubmitted(const engine::GameAction& action, const std::shared_ptr<const SceneViewModel>& model);
  // A new session or a replay seek: the flows forget what belonged to the old table.
  void clearForReplaySeek();
  // The screen became inactive.
  void deactivate();
  // The table's dock: a group hint goes to the triggered effects, any other to the controller.
  void handleDockHint(const engine::GameActionHint& hint);

  // ---- the dock's controls these flows answer
  // Runs a step on the flows of the screen on show: the local two-seat table switches seats.
  using ShownFlows = std::function<void(const std::function<void(GameSceneScreenChoices&)>&)>;
  // Sets the dock's handlers that belong to these flows (attack and Blocker targets, the
  // prepared-hand submit and pass, the revealed order, deck placement and the triggered
  // group); the others are left as they are.
  static void fillDockHandlers(views::SceneActionDockHandlers& dock, const ShownFlows& shown);

  // ---- the flows' host
  [[nodiscard]] GameSceneController* controller() const override;
  [[nodiscard]] GameSceneSession* session() const override;
  void rebuild(const std::function<void()>& change) override;
  [[nodiscard]] std::int64_t submittedActionCount() const override { return submittedActions_; }
  [[nodiscard]] std::vector<std::string> localHandOrder() const override;
  void setLocalHandOrder(const std::vector<std::string>& order) override;
  [[nodiscard]] std::vector<std::string> localCostDonOrder() const override;
  [[nodiscard]] std::int64_t lastFrameTimestamp() const override;
  [[nodiscard]] std::optional<std::int64_t> currentCounterChainSequence() const override {
    return counter_.currentSequence();
  }
  void clearLikeEmptyClick() override;
  void cancelAttackTargetChoice() override;
  [[nodiscard]] std::optional<SceneRect> sceneLocalRectFromGlobal(const SceneRect& rect) const override;
  void clearCardHoverPreviewForAction(const std::string& id, bool preservePreviewForMotionHandoff) override;
  void beginRevealValidationHoldForTap(const engine::PendingEffectChoiceView& choice, const std::string& id,
                                       const SceneViewModel& model) override;

  // ---- the pointer input's flows
  [[nodiscard]] bool discardViewerOpen() const override { return trash_.state().open; }
  [[nodiscard]] std::optional<ScenePreparedHandMode> preparedHandModeForPendingChoice(
      const engine::PendingEffectChoiceView& choice) const override;
  void togglePreparedPendingHandCard(const engine::PendingEffectChoiceView& choice, ScenePreparedHandMode mode,
                                     const std::string& id, const std::optional<SceneRect>& sourceRect) override;
  void togglePreparedCounterCard(const std::string& id, const std::optional<SceneRect>& sourceRect) override;
  void clearPreparedHandSelection() override { prepared_.clearPreparedHandSelection(); }
  void hideSubmittedPreparedHandCards(const Ids& ids) override { prepared_.hideSubmittedPreparedHandCards(ids); }
  [[nodiscard]] std::vector<SceneHandCard> orderedInteractivePrimaryHandCards(
      const SceneViewModel& model, const Ids& localHandOrder) const override;
  [[nodiscard]] std::optional<std::string> deferredTriggeredEffectForSource(
      const SceneViewModel& model, const std::string& instanceId) const override;
  void openDeferredTriggeredEffect(const std::string& effectId) override;
  void beginCounterChainPointerSequence(int pointer) override { counter_.beginPointerSequence(pointer); }
  void finishCounterChainPointerSequence(int pointer) override { counter_.finishPointerSequence(pointer); }
  void markCounterChainPointerDownAsRealInteraction(int pointer) override {
    counter_.markPointerDownAsRealInteraction(pointer, true);
  }
  [[nodiscard]] bool counterChainPointerHasRealInteraction(const SceneEmptyClickDetails& details) const override {
    return counter_.pointerHasRealInteraction(details.pointer);
  }
  bool consumePendingCounterEmptyLaneClick(const SceneEmptyClickDetails& details) override;

  // ---- motion origins: the screen keeps them (its lane origins, its pointer input's release
  // origins and its motion bookkeeping); the drags, the prepared hand and the lane views reach
  // them through these.
  void discardMotionForPayload(const detail::SceneDragPayload& payload) override;
  void discardLocalLaneMotionForPayload(const detail::SceneDragPayload& payload) override;
  void recordLocalLaneMotionOrigins(const detail::SceneDragState& drag, bool selectedAfterRelease) override;
  [[nodiscard]] std::vector<motion::SceneMotionDragReleaseOrigin> dragReleaseMotionOriginsForDrop(
      const detail::SceneDropIntent& intent, const detail::SceneDragState& drag) const override;
  [[nodiscard]] bool shouldStartReleaseLift(const detail::SceneDragState& drag, SceneDragReleaseIntent intent,
                                            SceneDuration elapsed) const override;
  [[nodiscard]] std::optional<SceneRect> laneMotionCurrentRect(const std::string& id) const override;
  [[nodiscard]] bool hasLaneMotionOrigins() const override;
  [[nodiscard]] std::optional<SceneCatchableLaneCard> laneMotionOriginAt(SceneOffset point) const override;
  [[nodiscard]] std::optional<std::string> motionPreviewHandoffCardId() const override;
  void clearMotionPreviewHandoff(const std::optional<std::string>& cardId) override;
  void startMotionPreviewHandoff(const std::string& cardId) override;
  void forgetDragReleaseOrigin(const std::string& id) override;
  void recordDragReleaseOrigin(const std::string& id, const std::optional<SceneRect>& rect,
                               detail::SceneMotionZone zone) override;
  void recordLaneMotionOrigin(const std::string& id, const SceneRect& rect, detail::SceneMotionZone zone) override;
  void recordSecondHandEntranceOrigin(const std::string& id, const std::optional<SceneRect>& rect,
                                      detail::SceneMotionZone zone) override;
  [[nodiscard]] std::optional<SceneRect> secondHandEntranceRect(const std::string& id) const override;
  // The revealed and prepared strips took these entrances over.
  void consumeSecondHandEntranceOrigins(const std::vector<std::string>& ids);
  void recordLocalHandTrashMotionIntents(const std::vector<std::string>& ids) override;
  void dropLocalHandTrashMotion(const std::vector<std::string>& ids) override;
  // The lane views: where a sliding card is drawn now, and the origins they took over.
  void recordLaneMotionCurrentRect(const std::string& id, const SceneRect& rect);
  void consumeLaneMotionOrigins(const std::vector<std::string>& ids);
  // A new match drops every lane origin; an origin whose card left its zone is dropped.
  void syncLaneMotion(const SceneViewModel& model);

 private:
  [[nodiscard]] const SceneViewModel* model() const;
  void recordLaneOriginsFor(const detail::SceneDragState& drag, bool selectedAfterRelease);
  void reconcileLaneMotionHover();
  void pruneSecondHandEntrances(const SceneViewModel& current);
  void syncLocalLaneOrders(const SceneViewModel& current);
  void syncLocalHandTrash(const SceneViewModel& current);

  GameSceneScreen& screen_;
  GameScenePreparedHand prepared_;
  GameSceneDeckPackets packets_;
  GameSceneTriggeredEffects triggered_;
  GameSceneTrashViewer trash_;
  GameSceneCounterChain counter_;
  std::int64_t submittedActions_ = 0;
  bool laneMotionHoverQueued_ = false;
};

}  // namespace zelk::online::game_scene
