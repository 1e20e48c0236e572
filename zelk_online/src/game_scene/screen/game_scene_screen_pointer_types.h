#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game_scene/game_scene_drag_models.h"
#include "game_scene/game_scene_view_model.h"
#include "game_scene/motion/motion_snapshot.h"
#include "game_scene/scene_drop_intent.h"
#include "game_scene/scene_geometry.h"
#include "game_scene/scene_gesture_time.h"
#include "models/game_action.h"
#include "models/pending_choice_views.h"

namespace zelk::online::game_scene {

// The buttons of a pointer event, as bits.
inline constexpr int scenePrimaryButton = 1;
inline constexpr int sceneSecondaryButton = 2;

inline constexpr std::chrono::milliseconds sceneCardSelectionTapDuration{300};
inline constexpr std::chrono::milliseconds scenePreviewHideDelay{35};
inline constexpr std::chrono::milliseconds sceneReleasePreviewHideDelay{265};
inline constexpr std::chrono::milliseconds sceneDonGatherDuration{230};
inline constexpr double sceneDonGatherMinimum = 0.5;
inline constexpr double sceneDonGroupInsertionTolerance = 0.5;
inline constexpr int sceneCardPreviewPreloadWidth = 1024;
inline constexpr const char* sceneHoverIdPrefix = "hover:";
inline constexpr const char* sceneHistoryPreviewPrefix = "history:";
inline constexpr const char* sceneChooseReplacementText = "Choose a Character to replace.";

// One pointer event as the card views and the table's routing report it. The position is
// in window coordinates; the screen converts it into the scene area's.
struct ScenePointerEvent {
  int pointer = 0;
  ScenePointerKind kind = ScenePointerKind::mouse;
  int buttons = 0;
  std::optional<SceneOffset> position{};
  // The event clock; zero when the event carries no time.
  SceneDuration timestamp{};
};

// What the preview panel shows.
struct SceneCardPreviewData {
  std::string sceneCardId{};
  TidewakeCardPtr card{};
  std::string label{};

  // Catalogue cards are compared by identity.
  friend bool operator==(const SceneCardPreviewData&, const SceneCardPreviewData&) = default;
};

// The preview of a card the viewer may see; none for a face-down or unknown card.
[[nodiscard]] std::optional<SceneCardPreviewData> sceneVisibleCardPreviewData(const TidewakeCardPtr& card,
                                                                              const std::string& label,
                                                                              const std::string& sceneCardId,
                                                                              bool faceDown = false,
                                                                              bool unknown = false);

// A primary click that began on empty table space, as the table's detector reports it.
struct SceneEmptyClickDetails {
  int pointer = 0;
  bool pressOnCounterEmptyChainTarget = false;
  bool releaseOnActiveReleaseAction = false;
  SceneDuration pressEventTime{};
  SceneDuration releaseEventTime{};
  SceneDuration pressFrameTime{};
  SceneDuration releaseFrameTime{};
};

// True when the preview id is the interaction id or ends with ":" and the interaction id.
[[nodiscard]] bool scenePreviewSourceMatchesInteraction(const std::string& previewId, const std::string& interactionId);

// What lies under a press among the release-activated controls of the window: nothing
// active, an active control, or a counter empty-chain target.
enum class SceneReleaseActionHit { empty, blocked, counterEmptyChain };

// What the pointer input needs of the window around the table. The table's host binds it
// to the scene area; tests use a fake.
class ScenePointerSurface {
 public:
  virtual ~ScenePointerSurface() = default;
  // The window position in the scene area's coordinates; none while the area has no box
  // or no size yet.
  [[nodiscard]] virtual std::optional<SceneOffset> sceneFromWindow(SceneOffset windowPosition) const = 0;
  // The raw timestamp of the latest drawn frame.
  [[nodiscard]] virtual SceneDuration latestFrameTime() const = 0;
  [[nodiscard]] virtual SceneReleaseActionHit releaseActionHitAt(SceneOffset windowPosition) const {
    static_cast<void>(windowPosition);
    return SceneReleaseActionHit::empty;
  }
  // The platform asks for no animations or for accessible navigation.
  [[nodiscard]] virtual bool reducedMotion() const { return false; }
  // Starts decoding the card's large picture at the preload width; failures are ignored.
  virtual void precacheCardPreview(const SceneCardPreviewData& preview) { static_cast<void>(preview); }
};

// How a pending choice is answered from the prepared hand strip.
enum class ScenePreparedHandMode { handCost, handRevealCost, handTrash, handRevealEffect, handPlacement };

// A card that still glides into its lane and can be caught again.
struct SceneCatchableLaneCard {
  detail::SceneDragPayload payload{};
  SceneRect currentRect{};
};

// The flows of the match screen that the pointer input hands taps and drags to, and the
// motion origins it records: the training tools, the prepared hand, simultaneous
// triggered effects, the counter chain and the motion bookkeeping. Every operation here
// does nothing and gives nothing until its flow is built; tests replace them with fakes.
class GameSceneScreenPointerFlows {
 public:
  using Zone = engine::TrainingCardZone;
  using Ids = std::vector<std::string>;

  virtual ~GameSceneScreenPointerFlows() = default;

  // ---- training selection and placement
  virtual bool targetTrainingPlayer(const std::string& playerId) {
    static_cast<void>(playerId);
    return false;
  }
  [[nodiscard]] virtual std::optional<std::string> trainingPlayerId() const { return std::nullopt; }
  [[nodiscard]] virtual bool canTrainBothLocalPlayers() const { return false; }
  virtual void selectTrainingCard(Zone zone, const std::string& id) {
    static_cast<void>(zone);
    static_cast<void>(id);
  }
  [[nodiscard]] virtual bool trainingFieldPlacementRunning() const { return false; }
  // No batch waits for its acknowledgement and cards are left to place.
  [[nodiscard]] virtual bool trainingFieldPlacementAcceptsReplacement() const { return false; }
  virtual void submitTrainingFieldReplacement(std::int64_t characterIndex) { static_cast<void>(characterIndex); }
  virtual void cancelTrainingFieldPlacement() {}
  virtual void clearTrainingSelectionAndPlacement() {}
  // The card may enter the training selection of the zone.
  [[nodiscard]] virtual bool trainingCardSelectable(Zone zone, const std::string& id) const {
    static_cast<void>(zone);
    static_cast<void>(id);
    return false;
  }
  // The instance ids of the training selection in selection order, when it is of this zone
  // and not a whole pile; empty otherwise.
  [[nodiscard]] virtual Ids trainingSelectionIds(Zone zone) const {
    static_cast<void>(zone);
    return {};
  }
  // Replaces the zone's training selection by these ids; none when empty.
  virtual void setTrainingCardSelectionOrder(Zone zone, const Ids& ids) {
    static_cast<void>(zone);
    static_cast<void>(ids);
  }
  [[nodiscard]] virtual bool trainingSelectionHolds(const std::string& id) const {
    static_cast<void>(id);
    return false;
  }
  // The payload a training drag carries, or none when training refuses the drag.
  [[nodiscard]] virtual std::optional<detail::SceneDragPayload> trainingDragPayload(
      const detail::SceneDragPayload& payload) {
    static_cast<void>(payload);
    return std::nullopt;
  }
  [[nodiscard]] virtual Ids trainingDragSelectedDonIds(const detail::SceneDragPayload& payload) const {
    static_cast<void>(payload);
    return {};
  }
  // True when the drop moved the cards.
  virtual bool finishTrainingDrag(const detail::SceneDragState& drag, SceneOffset releasePoint, SceneDuration elapsed) {
    static_cast<void>(drag);
    static_cast<void>(releasePoint);
    static_cast<void>(elapsed);
    return false;
  }
  [[nodiscard]] virtual bool trainingDeckViewerOpen() const { return false; }
  [[nodiscard]] virtual bool discardViewerOpen() const { return false; }

  // ---- prepared hand
  [[nodiscard]] virtual std::optional<ScenePreparedHandMode> preparedHandModeForPendingChoice(
      const engine::PendingEffectChoiceView& choice) const {
    static_cast<void>(choice);
    return std::nullopt;
  }
  virtual void togglePreparedPendingHandCard(const engine::PendingEffectChoiceView& choice, ScenePreparedHandMode mode,
                                             const std::string& id, const std::optional<SceneRect>& sourceRect) {
    static_cast<void>(choice);
    static_cast<void>(mode);
    static_cast<void>(id);
    static_cast<void>(sourceRect);
  }
  virtual void togglePreparedCounterCard(const std::string& id, const std::optional<SceneRect>& sourceRect) {
    static_cast<void>(id);
    static_cast<void>(sourceRect);
  }
  virtual void clearPreparedHandSelection() {}
  virtual void hideSubmittedPreparedHandCards(const Ids& ids) { static_cast<void>(ids); }
  // The own hand cards the hand strip lets the player touch, in display order.
  [[nodiscard]] virtual std::vector<SceneHandCard> orderedInteractivePrimaryHandCards(
      const SceneViewModel& model, const Ids& localHandOrder) const;

  // ---- simultaneous triggered effects
  [[nodiscard]] virtual std::optional<std::string> deferredTriggeredEffectForSource(
      const SceneViewModel& model, const std::string& instanceId) const {
    static_cast<void>(model);
    static_cast<void>(instanceId);
    return std::nullopt;
  }
  virtual void openDeferredTriggeredEffect(const std::string& effectId) { static_cast<void>(effectId); }

  // ---- counter chain
  virtual void beginCounterChainPointerSequence(int pointer) { static_cast<void>(pointer); }
  virtual void finishCounterChainPointerSequence(int pointer) { static_cast<void>(pointer); }
  virtual void markCounterChainPointerDownAsRealInteraction(int pointer) { static_cast<void>(pointer); }
  [[nodiscard]] virtual bool counterChainPointerHasRealInteraction(const SceneEmptyClickDetails& details) const {
    static_cast<void>(details);
    return false;
  }
  virtual bool consumePendingCounterEmptyLaneClick(const SceneEmptyClickDetails& details) {
    static_cast<void>(details);
    return false;
  }

  // ---- motion origins
  virtual void discardMotionForPayload(const detail::SceneDragPayload& payload) { static_cast<void>(payload); }
  virtual void discardLocalLaneMotionForPayload(const detail::SceneDragPayload& payload) {
    static_cast<void>(payload);
  }
  virtual void recordLocalLaneMotionOrigins(const detail::SceneDragState& drag, bool selectedAfterRelease) {
    static_cast<void>(drag);
    static_cast<void>(selectedAfterRelease);
  }
  [[nodiscard]] virtual std::vector<motion::SceneMotionDragReleaseOrigin> dragReleaseMotionOriginsForDrop(
      const detail::SceneDropIntent& intent, const detail::SceneDragState& drag) const {
    static_cast<void>(intent);
    static_cast<void>(drag);
    return {};
  }
  [[nodiscard]] virtual bool shouldStartReleaseLift(const detail::SceneDragState& drag, SceneDragReleaseIntent intent,
                                                    SceneDuration elapsed) const {
    static_cast<void>(drag);
    static_cast<void>(intent);
    static_cast<void>(elapsed);
    return false;
  }
  // The last rectangle the lane views reported for a moving card.
  [[nodiscard]] virtual std::optional<SceneRect> laneMotionCurrentRect(const std::string& id) const {
    static_cast<void>(id);
    return std::nullopt;
  }
  [[nodiscard]] virtual bool hasLaneMotionOrigins() const { return false; }
  [[nodiscard]] virtual std::optional<SceneCatchableLaneCard> laneMotionOriginAt(SceneOffset point) const {
    static_cast<void>(point);
    return std::nullopt;
  }
  [[nodiscard]] virtual std::optional<std::string> motionPreviewHandoffCardId() const { return std::nullopt; }
  virtual void clearMotionPreviewHandoff(const std::optional<std::string>& cardId) { static_cast<void>(cardId); }
  virtual void startMotionPreviewHandoff(const std::string& cardId) { static_cast<void>(cardId); }
};

}  // namespace zelk::online::game_scene
