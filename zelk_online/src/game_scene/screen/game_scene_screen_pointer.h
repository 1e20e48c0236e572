/*
 * Holds what the match screen must remember from one pointer event to the next, while hover, press
 * and selection live in the shared screen state and the controller. A press can start a drag or a
 * sweep, later moves are offered to both, and a release or cancel ends them. Catching a gliding
 * card needs a surface and drop geometry from the table, and the training, counter and
 * prepared-hand steps need flows. The getters return references to the live members, so what a
 * caller reads changes with the next event.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game_scene/game_scene_controller.h"
#include "game_scene/game_scene_drag_models.h"
#include "game_scene/scene_drop_geometry.h"
#include "game_scene/scene_drop_intent.h"
#include "game_scene/scene_lanes.h"
#include "game_scene/scene_pending_choice_interaction.h"
#include "game_scene/screen/game_scene_screen_pointer_types.h"

namespace zelk::online::game_scene {

// A forward declaration is enough because this header only takes and keeps a reference to the
// screen.
class GameSceneScreen;

namespace detail {
// Named here only so that state() can return a reference to it; code that reads its fields needs
// the full definition.
struct GameSceneScreenState;
}

// The match screen's pointer input: hover and press of cards, taps and what they mean in
// each input mode, card drags and drops, the card preview panel and the two sweep
// selections. The card views and the table's pointer routing call the handlers below;
// positions arrive in window coordinates and are kept in scene coordinates.
class GameSceneScreenPointer {
 public:
  // One reported drag move. Two are equal only if pointer, position and timestamp all agree, so
  // the same point at 16 ms and at 32 ms counts as two moves.
  struct DragMove {
    int pointer = 0;
    std::optional<SceneOffset> position{};
    SceneDuration timestamp{};

    friend bool operator==(const DragMove&, const DragMove&) = default;
  };
  // A card found on the own board with its rectangle. Both flags false means that it is neither
  // the leader nor the stage.
  struct BoardCardHit {
    SceneBoardCard card{};
    bool isLeader = false;
    bool isStage = false;
    SceneRect rect{};
  };
  // A field card together with its zone, because starting a training sweep needs both. Equality
  // compares both as well.
  struct TrainingFieldCard {
    std::string instanceId{};
    engine::TrainingCardZone zone = engine::TrainingCardZone::character;

    friend bool operator==(const TrainingFieldCard&, const TrainingFieldCard&) = default;
  };

  // The screen is kept by reference and not owned, so it must outlive this object.
  explicit GameSceneScreenPointer(GameSceneScreen& screen);

  // ---- what the table and the views are given
  void setSurface(ScenePointerSurface* surface) { surface_ = surface; }
  // May be null. Window positions then convert to none, and frame times come from the scheduler.
  [[nodiscard]] ScenePointerSurface* surface() const { return surface_; }
  // The raw timestamp of the latest drawn frame.
  [[nodiscard]] SceneDuration latestFrameTime() const { return frameTime(); }
  // Not owned; none restores the flows that do nothing.
  void setFlows(GameSceneScreenPointerFlows* flows) { flows_ = flows; }
  // The table reports its drop areas after every layout.
  void setDropGeometry(std::optional<SceneDropGeometry> geometry);

  // Empty until a position could be converted, and empty again after a report without a usable
  // one.
  [[nodiscard]] const std::optional<SceneOffset>& scenePointerPosition() const { return scenePointerPosition_; }
  // The card id in it can carry a prefix, so compare it through
  // scenePreviewSourceMatchesInteraction rather than by plain equality.
  [[nodiscard]] const std::optional<SceneCardPreviewData>& cardPreview() const { return cardPreview_; }
  // At most one drag runs at a time; while this is set, a new primary press on the scene is
  // ignored.
  [[nodiscard]] const std::optional<detail::SceneDragState>& activeDrag() const { return activeDrag_; }
  // None until the table has reported its areas, and none again after a replay seek or a
  // deactivation.
  [[nodiscard]] const std::optional<SceneDropGeometry>& dropGeometry() const { return dropGeometry_; }
  // The panel gestures read this, the training sweep and the active drag to tell whether an
  // interaction is running.
  [[nodiscard]] const std::optional<detail::SceneLaneRangeSelectionDrag>& donRangeSelection() const {
    return donRangeSelection_;
  }
  [[nodiscard]] const std::optional<detail::SceneCardPaintSelectionDrag>& trainingPaintSelection() const {
    return trainingPaintSelection_;
  }
  // While this names a card, the pointer leaving that card keeps its hover and press.
  [[nodiscard]] const std::optional<std::string>& releasedLiftCardId() const { return releasedLiftCardId_; }
  // Keyed by string id, so there is one origin per key. The reference is to the live map, which a
  // replay seek empties.
  [[nodiscard]] const OrderedMap<std::string, motion::SceneMotionDragReleaseOrigin>& dragReleaseOrigins() const {
    return dragReleaseOrigins_;
  }
  // For the motion layer's reports: forgets these origins (true when one was held) and closes
  // the preview of a card that flies.
  bool forgetDragReleaseOrigins(const std::vector<std::string>& ids);
  // For the motion layer's reports: a card that flies is no longer lifted.
  void forgetReleasedLiftOf(const std::string& id) { clearReleasedLiftInState(id); }
  // Replaces the origin of the same card (one bound to its submitted action).
  void keepDragReleaseOrigin(const motion::SceneMotionDragReleaseOrigin& origin);
  void closePreviewOf(const std::string& id) { removeShownPreviewOf(id); }
  // Computed on each call, so keep the result if later steps may change the attack source or the
  // pending choice.
  [[nodiscard]] SceneInputMode sceneInputMode() const;
  [[nodiscard]] std::chrono::milliseconds effectiveCardSelectionTapDuration() const {
    return sceneCardSelectionTapDuration;
  }

  // ---- card pointer reports (the card frames)
  void handleCardPointerDown(const std::string& id, const std::optional<SceneCardPreviewData>& preview,
                             const ScenePointerEvent& event);
  // Takes effect only if this is the pressed card, but the pointer position is updated either way.
  void handleCardPointerUp(const std::string& id, const ScenePointerEvent& event);
  // Also ends the released lift of the card, which a normal release leaves running.
  void handleCardPointerCancel(const std::string& id, const ScenePointerEvent& event);
  void handleCardPointerEnter(const std::string& id, const std::optional<SceneCardPreviewData>& preview,
                              const std::optional<SceneOffset>& position);
  // Schedules the hiding of the preview rather than hiding it at once, so moving on to another
  // card can replace it first.
  void handleCardPointerExit(const std::string& id, const std::optional<SceneOffset>& position);

  // ---- taps (the card, lane and board views)
  void handleHandCardTap(const std::string& instanceId, const std::optional<SceneRect>& sourceRect = std::nullopt);
  // Has no source rectangle, so cards it adds to a prepared selection are passed on without one.
  void handleHandCardSecondaryTap(const std::string& instanceId);
  // The caller says whether the card is the leader, because the handler does not look that up from
  // the id.
  void handleOwnBoardCardTap(const std::string& instanceId, bool isLeader);
  void handleOpponentBoardCardTap(const std::string& instanceId, bool isLeader);
  // Acts on the card only when an own board card is selected; otherwise it is an empty click.
  void handleOpponentBoardCardSecondaryTap(const std::string& instanceId, bool isLeader);
  void handleSelfDonTap(const std::string& donId);
  void handleSelfDonSecondaryTap(const std::string& donId);
  void handleOpponentDonTap(const std::string& donId);
  // Both buttons mean the same on the opponent's side, unlike on the own side outside training.
  void handleOpponentDonSecondaryTap(const std::string& donId) { handleOpponentDonTap(donId); }
  // Also called by the table when an own board card's secondary tap is not taken.
  void clearLikeEmptyClick();
  void toggleMobileCostAreaSelection() {}

  // ---- scene-level routing (the table)
  void handleSceneEmptyClick(const SceneEmptyClickDetails& details);
  // Starts a training sweep or catches a gliding card. Presses on cards are reported separately
  // through handleCardPointerDown.
  void handleScenePointerDown(const ScenePointerEvent& event);
  // Every move, release and cancel in the scene goes to the drag, then to the sweeps.
  void handleScenePointerMove(const ScenePointerEvent& event);
  void handleScenePointerUp(const ScenePointerEvent& event);
  void handleScenePointerCancel(const ScenePointerEvent& event);

  // The card reports call this before anything else, so the position stays current even when the
  // rest of the report is ignored.
  void updateScenePointerPosition(const std::optional<SceneOffset>& windowPosition);
  // None if the rectangle is missing or its corner cannot be converted. Width and height are
  // passed through unscaled.
  [[nodiscard]] std::optional<SceneRect> sceneLocalRectFromGlobal(const std::optional<SceneRect>& windowRect) const;
  // Also true when there is no model, so the caller can drop the flag without a check of its own.
  [[nodiscard]] bool mobileCostAreaSelectionBecameInvalid() const;
  [[nodiscard]] bool hasActiveMobileCostDon() const;
  // Drops every running gesture, the preview and the choices of the screen.
  void deactivateSceneInteractions();
  // Drops the preview, the drag, the drop geometry and the release origins.
  void clearForReplaySeek();
  // The training tools came or went: the sweeps, the running drag and the preview go.
  void clearForTrainingToolsToggle();
  // Does nothing without an attack source, so it can be called freely.
  void cancelAttackTargetChoice();

  // ---- drags
  // Rectangles in window coordinates; nothing in a replay or before layout.
  void startDrag(const detail::SceneDragPayload& payload, const SceneRect& windowRect,
                 const std::optional<SceneRect>& windowPressVisualRect, const ScenePointerEvent& event);
  // Used directly when a gliding card is caught, with the rectangle it has at that moment and no
  // separate press visual.
  void startDragFromRect(const detail::SceneDragPayload& payload, const SceneRect& rect, const ScenePointerEvent& event,
                         const std::optional<SceneRect>& pressVisualOriginRect = std::nullopt);
  // Called for each move in the scene, whether or not a drag runs, so it has to accept an empty
  // activeDrag_. The same holds for endDrag and cancelDrag.
  void updateDrag(const ScenePointerEvent& event);
  void endDrag(const ScenePointerEvent& event);
  void cancelDrag(const ScenePointerEvent& event);
  [[nodiscard]] bool dragPayloadSelectionLifts(const detail::SceneDragPayload& payload) const;
  // The time is passed in and nothing is changed, so an offset can be asked for at a chosen moment
  // without moving the drag on.
  [[nodiscard]] SceneOffset donGatherVisualOffsetAt(const detail::SceneDragState& drag, const std::string& donId,
                                                    SceneDuration frameTime) const;
  [[nodiscard]] SceneRect primaryDonRect(const detail::SceneDragState& drag) const;
  // The geometry is an argument, so the caller must already hold one. The result can still be
  // none, as for the lookups that follow.
  [[nodiscard]] std::optional<SceneRect> handLaneTargetRectForId(const std::string& id,
                                                                 const SceneDropGeometry& geometry) const;
  [[nodiscard]] std::optional<SceneRect> donLaneTargetRectForId(const std::string& id,
                                                                const SceneDropGeometry& geometry) const;
  [[nodiscard]] std::optional<BoardCardHit> selfBoardCardAndTargetRect(const std::string& id,
                                                                       const SceneViewModel& model,
                                                                       const SceneDropGeometry& geometry) const;
  // The payload and slot of a card caught while it glides home.
  [[nodiscard]] std::optional<SceneCatchableLaneCard> handReleasePayloadAndTarget(const std::string& id) const;
  [[nodiscard]] std::optional<SceneCatchableLaneCard> donReleasePayloadAndTarget(const std::string& id) const;
  [[nodiscard]] std::optional<SceneCatchableLaneCard> boardReleasePayloadAndTarget(const std::string& id) const;

  // ---- preview
  void showCardPreview(const SceneCardPreviewData& data);
  void hideCardPreview(const std::string& previewId);
  void schedulePreviewHide(const std::string& previewId, std::chrono::milliseconds delay = scenePreviewHideDelay,
                           bool ignoreInteractionProtection = false);
  void hideHistoryCardPreview(const std::string& previewId);
  // The exit handler relies on this: true leaves hover and press alone and only schedules the
  // preview to hide.
  [[nodiscard]] bool previewProtectedByActiveClickDrag(const std::string& id) const;
  // Takes the drag and its elapsed time as arguments, so it can be asked about a drag that is no
  // longer the active one.
  [[nodiscard]] bool previewProtectedByClickDrag(const detail::SceneDragState& drag, SceneDuration elapsed) const;
  [[nodiscard]] std::optional<SceneCardPreviewData> previewDataForDragPayload(
      const detail::SceneDragPayload& payload) const;
  [[nodiscard]] std::optional<SceneCardPreviewData> previewForDragEnd(const detail::SceneDragState& drag,
                                                                      SceneDragReleaseIntent intent,
                                                                      SceneDuration elapsed) const;
  [[nodiscard]] std::optional<SceneCardPreviewData> previewDataForSceneCardId(const std::string& id) const;
  // For an action that took the card, such as an accepted secondary tap in the hand.
  void clearCardHoverPreviewForAction(const std::string& cardId);
  // Inside a rebuild the caller asks for.
  void clearCardHoverPreviewForActionInState(const std::string& cardId, bool preservePreviewForMotionHandoff = false);

  // ---- sweeps
  void handleDonRangeStart(const std::string& donId, const ScenePointerEvent& event);
  void handleTrainingHandPaintStart(const std::string& handCardId, const ScenePointerEvent& event);
  // The zone is fixed when the sweep starts. A secondary press on the table passes the zone of the
  // field card it hit.
  void startTrainingCardPaintSelection(engine::TrainingCardZone zone, const std::string& id,
                                       const ScenePointerEvent& event);
  // Comes after the drag for the same event and is called even when no sweep runs, so it must
  // accept both selections being empty. The end and cancel calls follow the same rule.
  void updateSceneRangeSelections(const ScenePointerEvent& event);
  void endSceneRangeSelections(const ScenePointerEvent& event);
  void cancelSceneRangeSelections(const ScenePointerEvent& event);
  // Expects a point in scene coordinates. None lets the press go on to the primary-button rules.
  [[nodiscard]] std::optional<TrainingFieldCard> trainingFieldCardAt(SceneOffset point) const;
  [[nodiscard]] std::optional<std::string> trainingCardIdAt(engine::TrainingCardZone zone, SceneOffset point) const;
  [[nodiscard]] std::optional<std::string> activeSelfDonIdAt(SceneOffset point) const;
  [[nodiscard]] std::vector<std::string> activeSelfDonRangeIds(const std::string& anchor,
                                                               const std::string& current) const;

 private:
  using Payload = detail::SceneDragPayload;
  using Drag = detail::SceneDragState;

  // ---- the screen
  [[nodiscard]] detail::GameSceneScreenState& state() const;
  // Null while the screen state has no controller, so test it before use unless a model was
  // already obtained.
  [[nodiscard]] GameSceneController* controller() const;
  // Null without a controller. Hold the returned pointer for as long as references into the model
  // are in use.
  [[nodiscard]] std::shared_ptr<const SceneViewModel> model() const;
  [[nodiscard]] const engine::PendingEffectChoiceView* pendingChoice() const;
  [[nodiscard]] std::optional<std::string> sessionPlayerId() const;
  [[nodiscard]] bool shown() const;
  // Gives a usable object even when flows_ is null, so call sites need no test.
  [[nodiscard]] GameSceneScreenPointerFlows& flows() const;
  void rebuild();
  [[nodiscard]] SceneDuration frameTime() const;
  [[nodiscard]] std::optional<SceneOffset> toScene(const std::optional<SceneOffset>& windowPosition) const;
  [[nodiscard]] bool sceneLaidOut() const;
  // Not const, because it also sets the training target through the flows.
  [[nodiscard]] bool trainingPlayerTargeted();

  // ---- taps
  void selectTrainingBoardCard(const std::string& trainingPlayerId, const ScenePlayerView& player,
                               const std::string& instanceId, bool isLeader);
  void toggleTrainingDon(const ScenePlayerView& player, const std::string& donId);
  // True only if the controller took the selection. The preferred ids are passed on in the order
  // given.
  bool primarySelection(SceneSelectableKind kind, SceneSelectableZone zone, const std::string& id, bool isLeader,
                        const std::vector<std::string>& preferred);
  bool secondarySelection(SceneSelectableKind kind, SceneSelectableZone zone, const std::string& id, bool isLeader,
                          const std::vector<std::string>& preferred);
  // Does nothing if another card holds the lift, and leaves the rebuild to the caller.
  void clearReleasedLiftInState(const std::string& id);

  // ---- drags
  [[nodiscard]] Payload effectiveDragPayload(const Payload& payload) const;
  [[nodiscard]] SceneRect sourceRectForPayload(const Payload& payload, const SceneRect& rect) const;
  [[nodiscard]] SceneLaneMembership laneMembershipFor(const Payload& payload, const SceneRect& rect) const;
  [[nodiscard]] detail::SceneDonOffsets gatherVisualOffsetsForDonGroup(const Payload& payload,
                                                                      const SceneRect& groupRect,
                                                                      const std::vector<std::string>& order,
                                                                      SceneOffset draggedDonDelta = {}) const;
  [[nodiscard]] SceneLaneLayout donLaneLayout(std::int64_t count) const;
  [[nodiscard]] SceneLaneLayout handLaneLayout(std::int64_t count) const;
  bool reorderInLaneIfNeeded(const Drag& drag);
  [[nodiscard]] std::int64_t donGroupInsertionIndex(const Drag& drag) const;
  // Gives back a drag instead of storing it, since it is const; the caller has to put the result
  // to use.
  [[nodiscard]] Drag derivedAfterMove(const Drag& old, Drag next, bool reorderedNow) const;
  void rejectInvalidDropForPayload(const Drag& drag);
  bool executeDropIntent(const std::optional<detail::SceneDropIntent>& intent, const Drag& drag);
  void executeDropIntentForDrag(const std::optional<detail::SceneDropIntent>& intent, const Drag& drag);
  void selectPayload(const Payload& payload, const SceneRect& rect);
  void reinsertPayload(const Drag& drag);
  [[nodiscard]] std::optional<std::string> releaseLiftInteractionIdForDrag(const Drag& drag) const;
  std::int64_t markReleasedLiftInState(const std::string& id);
  // The generation ties the clear to one lift. If it was queued with 5 and the lift has since
  // ended, the counter is at 6 and the clear does nothing, even if the same card was lifted again.
  void queueReleasedLiftClear(const std::string& id, std::int64_t generation);
  void removeShownPreviewOf(const std::string& id);
  // Where the cards of a training drag were let go, for their flights to start there.
  [[nodiscard]] std::vector<motion::SceneMotionDragReleaseOrigin> trainingDragReleaseOrigins(const Drag& drag) const;

  // ---- preview
  void cancelPreviewHideTimer();

  // ---- sweeps
  void startDonRangeSelection(const std::string& id, const ScenePointerEvent& event);
  void updateDonRangeSelection(const ScenePointerEvent& event);
  void endDonRangeSelection(const ScenePointerEvent& event);
  void updateTrainingCardPaintSelection(const ScenePointerEvent& event);
  void endTrainingCardPaintSelection(const ScenePointerEvent& event);
  void applyDonRange(const std::vector<std::string>& ids);
  void setTrainingCostDonSelectionIdsInState(const std::vector<std::string>& ids);
  [[nodiscard]] std::vector<std::string> selectedSelfDonIdsForRange(const detail::SceneLaneRangeSelectionDrag& range,
                                                                    const std::string& current) const;
  [[nodiscard]] std::vector<SceneDonView> orderedOwnCostDon() const;

  // Its state holds the hovered and pressed ids and the preview timers, so this class and the
  // screen share them.
  GameSceneScreen& screen_;
  // Not owned. Whoever set it must replace it or pass null before the surface goes away.
  ScenePointerSurface* surface_ = nullptr;
  // Null selects the shared flows that do nothing, so read it through flows() and not directly.
  GameSceneScreenPointerFlows* flows_ = nullptr;

  // In scene coordinates, already converted from the window position of the report.
  std::optional<SceneOffset> scenePointerPosition_{};
  std::optional<SceneCardPreviewData> cardPreview_{};
  // Cleared together with lastDragMove_ in the three methods that drop the gestures, so a new drag
  // does not meet the last move of an old one.
  std::optional<Drag> activeDrag_{};
  // Replaced as a whole by each report of the table; a copy taken earlier does not follow a new
  // layout.
  std::optional<SceneDropGeometry> dropGeometry_{};
  std::optional<DragMove> lastDragMove_{};
  // A replay seek leaves the two sweeps alone; a deactivation and a training toggle end them.
  std::optional<detail::SceneLaneRangeSelectionDrag> donRangeSelection_{};
  std::optional<detail::SceneCardPaintSelectionDrag> trainingPaintSelection_{};
  // Belongs to the running drag and is reset with it on a deactivation or a training toggle.
  bool trainingDragContext_ = false;
  std::optional<std::string> releasedLiftCardId_{};
  // Goes up when a lift ends and is not reset with the other gesture state; going back to an
  // earlier number could let an old queued clear match a new lift.
  std::int64_t releasedLiftGeneration_ = 0;
  // Kept beyond the drag itself, so that the motion layer can still ask where a card was let go.
  OrderedMap<std::string, motion::SceneMotionDragReleaseOrigin> dragReleaseOrigins_{};
};

}  // namespace zelk::online::game_scene
