/*
 * Sits between the pointer input and another set of flows, so that the input can work training
 * cards through the same interface it uses for everything else. Training calls go to the tools,
 * which own the selection, the drag context and the placement queue; the remaining calls pass to
 * the inner flows with arguments and results unchanged. Finishing a training drag is where both
 * sides meet: the tools decide whether a move was submitted, and the inner flows then drop or
 * record the lane motion. The class itself holds no game or selection state.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game_scene/screen/game_scene_screen_pointer_types.h"
#include "game_scene/screen/game_scene_screen_training.h"

namespace zelk::online::game_scene {

// The pointer input's flows with the training operations answered by the training tools;
// everything else goes on to the pending-choice flows underneath.
class GameSceneTrainingFlows final : public GameSceneScreenPointerFlows {
 public:
  // Both references are kept, not owned, so the inner flows and the tools must outlive this
  // object. The order callback must hold a target, because calling an empty std::function throws
  // when a drag starts.
  GameSceneTrainingFlows(GameSceneScreenPointerFlows& inner, GameSceneTrainingTools& tools,
                         std::function<std::vector<std::string>()> localCostDonOrder)
      : inner_(inner), tools_(tools), localCostDonOrder_(std::move(localCostDonOrder)) {}

  // ---- training
  bool targetTrainingPlayer(const std::string& playerId) override { return tools_.targetTrainingPlayer(playerId); }
  [[nodiscard]] std::optional<std::string> trainingPlayerId() const override { return tools_.trainingTargetPlayerId(); }
  [[nodiscard]] bool canTrainBothLocalPlayers() const override { return tools_.canTrainBothLocalPlayers(); }
  // Only the instance id is passed on, so the source index stays empty. A card selected by its
  // position, as life cards are, doesn't match such a call, since a match compares both the id and
  // the index.
  void selectTrainingCard(Zone zone, const std::string& id) override { tools_.selectTrainingCard(zone, id); }
  [[nodiscard]] bool trainingFieldPlacementRunning() const override { return tools_.fieldPlacement().has_value(); }
  // Narrower than a running placement: while a batch is still pending this is false although the
  // placement runs, so a tap on a Character must not be taken as a replacement yet.
  [[nodiscard]] bool trainingFieldPlacementAcceptsReplacement() const override {
    return tools_.waitingForReplacement();
  }
  // The index goes to the tools as the board slot, without a range check here.
  void submitTrainingFieldReplacement(std::int64_t characterIndex) override {
    tools_.submitTrainingFieldReplacement(characterIndex);
  }
  void cancelTrainingFieldPlacement() override { tools_.cancelTrainingFieldPlacement(); }
  void clearTrainingSelectionAndPlacement() override { tools_.clearSelectionAndPlacement(); }
  // Asks the tools whether they can form a selected card from this zone and id; the current
  // selection stays as it is.
  [[nodiscard]] bool trainingCardSelectable(Zone zone, const std::string& id) const override {
    return tools_.trainingSelectedCardFor(zone, id).has_value();
  }
  [[nodiscard]] Ids trainingSelectionIds(Zone zone) const override;
  void setTrainingCardSelectionOrder(Zone zone, const Ids& ids) override {
    tools_.setTrainingCardSelectionOrder(zone, ids);
  }
  [[nodiscard]] bool trainingSelectionHolds(const std::string& id) const override;
  // Not a plain query, hence not const: it starts the drag in the tools. The payload that comes
  // back may hold more DON!! cards than the one passed in, so the caller has to drag the returned
  // one, and an empty result means no training drag began.
  [[nodiscard]] std::optional<detail::SceneDragPayload> trainingDragPayload(
      const detail::SceneDragPayload& payload) override {
    return tools_.startTrainingDrag(payload, localCostDonOrder_());
  }
  [[nodiscard]] Ids trainingDragSelectedDonIds(const detail::SceneDragPayload& payload) const override;
  bool finishTrainingDrag(const detail::SceneDragState& drag, SceneOffset releasePoint,
                          SceneDuration elapsed) override;
  [[nodiscard]] bool trainingDeckViewerOpen() const override { return tools_.deckViewerOpen(); }
  // Of the two viewer questions, only the deck viewer belongs to the tools; this one is left to
  // the inner flows.
  [[nodiscard]] bool discardViewerOpen() const override { return inner_.discardViewerOpen(); }

  // ---- the rest goes on underneath
  [[nodiscard]] std::optional<ScenePreparedHandMode> preparedHandModeForPendingChoice(
      const engine::PendingEffectChoiceView& choice) const override {
    return inner_.preparedHandModeForPendingChoice(choice);
  }
  void togglePreparedPendingHandCard(const engine::PendingEffectChoiceView& choice, ScenePreparedHandMode mode,
                                     const std::string& id, const std::optional<SceneRect>& sourceRect) override {
    inner_.togglePreparedPendingHandCard(choice, mode, id, sourceRect);
  }
  void togglePreparedCounterCard(const std::string& id, const std::optional<SceneRect>& sourceRect) override {
    inner_.togglePreparedCounterCard(id, sourceRect);
  }
  void clearPreparedHandSelection() override { inner_.clearPreparedHandSelection(); }
  void hideSubmittedPreparedHandCards(const Ids& ids) override { inner_.hideSubmittedPreparedHandCards(ids); }
  [[nodiscard]] std::vector<SceneHandCard> orderedInteractivePrimaryHandCards(
      const SceneViewModel& model, const Ids& localHandOrder) const override {
    return inner_.orderedInteractivePrimaryHandCards(model, localHandOrder);
  }
  [[nodiscard]] std::optional<std::string> deferredTriggeredEffectForSource(
      const SceneViewModel& model, const std::string& instanceId) const override {
    return inner_.deferredTriggeredEffectForSource(model, instanceId);
  }
  void openDeferredTriggeredEffect(const std::string& effectId) override {
    inner_.openDeferredTriggeredEffect(effectId);
  }
  // Begin, finish and the interaction mark carry the same pointer id and all reach the inner
  // flows, so the state of a sequence stays in one place.
  void beginCounterChainPointerSequence(int pointer) override { inner_.beginCounterChainPointerSequence(pointer); }
  void finishCounterChainPointerSequence(int pointer) override { inner_.finishCounterChainPointerSequence(pointer); }
  void markCounterChainPointerDownAsRealInteraction(int pointer) override {
    inner_.markCounterChainPointerDownAsRealInteraction(pointer);
  }
  [[nodiscard]] bool counterChainPointerHasRealInteraction(const SceneEmptyClickDetails& details) const override {
    return inner_.counterChainPointerHasRealInteraction(details);
  }
  bool consumePendingCounterEmptyLaneClick(const SceneEmptyClickDetails& details) override {
    return inner_.consumePendingCounterEmptyLaneClick(details);
  }
  void discardMotionForPayload(const detail::SceneDragPayload& payload) override {
    inner_.discardMotionForPayload(payload);
  }
  // Finishing a training drag calls the inner flows directly for this and for recording origins,
  // so logic added to these two overrides would not run on that path.
  void discardLocalLaneMotionForPayload(const detail::SceneDragPayload& payload) override {
    inner_.discardLocalLaneMotionForPayload(payload);
  }
  void recordLocalLaneMotionOrigins(const detail::SceneDragState& drag, bool selectedAfterRelease) override {
    inner_.recordLocalLaneMotionOrigins(drag, selectedAfterRelease);
  }
  [[nodiscard]] std::vector<motion::SceneMotionDragReleaseOrigin> dragReleaseMotionOriginsForDrop(
      const detail::SceneDropIntent& intent, const detail::SceneDragState& drag) const override {
    return inner_.dragReleaseMotionOriginsForDrop(intent, drag);
  }
  [[nodiscard]] bool shouldStartReleaseLift(const detail::SceneDragState& drag, SceneDragReleaseIntent intent,
                                            SceneDuration elapsed) const override {
    return inner_.shouldStartReleaseLift(drag, intent, elapsed);
  }
  [[nodiscard]] std::optional<SceneRect> laneMotionCurrentRect(const std::string& id) const override {
    return inner_.laneMotionCurrentRect(id);
  }
  [[nodiscard]] bool hasLaneMotionOrigins() const override { return inner_.hasLaneMotionOrigins(); }
  [[nodiscard]] std::optional<SceneCatchableLaneCard> laneMotionOriginAt(SceneOffset point) const override {
    return inner_.laneMotionOriginAt(point);
  }
  [[nodiscard]] std::optional<std::string> motionPreviewHandoffCardId() const override {
    return inner_.motionPreviewHandoffCardId();
  }
  // An empty id is passed on as it is; what it clears is up to the inner flows.
  void clearMotionPreviewHandoff(const std::optional<std::string>& cardId) override {
    inner_.clearMotionPreviewHandoff(cardId);
  }
  void startMotionPreviewHandoff(const std::string& cardId) override { inner_.startMotionPreviewHandoff(cardId); }

 private:
  GameSceneScreenPointerFlows& inner_;
  GameSceneTrainingTools& tools_;
  // Called anew for each training drag, so a DON!! group is built from the lane order at that
  // moment rather than from one captured at construction.
  std::function<std::vector<std::string>()> localCostDonOrder_;
};

}  // namespace zelk::online::game_scene
