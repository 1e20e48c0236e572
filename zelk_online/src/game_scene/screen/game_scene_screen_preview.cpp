/*
 * Shows and hides the card preview held in cardPreview_ and decides which card a drag or a scene
 * id may show. Showing a preview, scheduling a hide and hiding at once each raise
 * previewGeneration, so a delayed hide overtaken by a later call finds another number and does
 * nothing. Delayed hides normally also give way to hover, press, a lifted card and the motion
 * handoff kept by flows(). Lookups by drag payload and by scene id share one function that
 * withholds face-down and unknown cards.
 */
#include <exception>

#include "game_scene/game_scene_layout.h"
#include "game_scene/screen/game_scene_screen.h"
#include "game_scene/screen/game_scene_screen_pointer.h"

namespace zelk::online::game_scene {

// Each preview lookup below ends here, so hidden cards are held back in one place. An empty label
// is replaced by the scene id.
std::optional<SceneCardPreviewData> sceneVisibleCardPreviewData(const TidewakeCardPtr& card, const std::string& label,
                                                                const std::string& sceneCardId, bool faceDown,
                                                                bool unknown) {
  if (faceDown || unknown || !card) return std::nullopt;
  return SceneCardPreviewData{sceneCardId, card, label.empty() ? sceneCardId : label};
}

void GameSceneScreenPointer::cancelPreviewHideTimer() { state().previewHideTimer.cancel(); }

void GameSceneScreenPointer::showCardPreview(const SceneCardPreviewData& data) {
  const auto handoff = flows().motionPreviewHandoffCardId();
  // A handoff held for another card ends once this preview takes over; one for the same card
  // stays.
  if (handoff && *handoff != data.sceneCardId) flows().clearMotionPreviewHandoff(handoff);
  // Raised even if the same preview is already up: a hide may still be waiting for its frame,
  // where no timer exists yet to cancel.
  ++state().previewGeneration;
  cancelPreviewHideTimer();
  if (cardPreview_ == data) return;
  if (surface_ != nullptr) surface_->precacheCardPreview(data);
  cardPreview_ = data;
  rebuild();
}

// Hides in two stages, a finished frame and then the delay, and checks the generation in both. If
// this call takes generation 7 and a show raises it to 8, the frame callback or the timer sees 7
// != 8 and leaves the preview alone.
void GameSceneScreenPointer::schedulePreviewHide(const std::string& previewId, std::chrono::milliseconds delay,
                                                 bool ignoreInteractionProtection) {
  if (!cardPreview_ || cardPreview_->sceneCardId != previewId) return;
  if (!ignoreInteractionProtection && flows().motionPreviewHandoffCardId() == previewId) return;
  const std::int64_t generation = ++state().previewGeneration;
  cancelPreviewHideTimer();
  const auto fire = [this, previewId, generation, ignoreInteractionProtection] {
    const auto& screen = state();
    if (!shown() || screen.previewGeneration != generation || !cardPreview_ ||
        cardPreview_->sceneCardId != previewId) {
      return;
    }
    // A hover, press or lift that is present when the timer fires keeps the preview. Nothing here
    // tries again, so a later event has to schedule the next hide.
    if (!ignoreInteractionProtection &&
        (screen.hoveredCardId == previewId || screen.pressedCardId == previewId || releasedLiftCardId_ == previewId)) {
      return;
    }
    cardPreview_.reset();
    rebuild();
  };
  screen_.afterFrame([this, delay, generation, fire] {
    if (state().previewGeneration != generation) return;
    state().previewHideTimer = screen_.environment_.scheduler().singleShot(delay, [this, fire] {
      try {
        // Hiding rebuilds the screen; an exception from that is reported instead of escaping into
        // the scheduler.
        fire();
      } catch (const std::exception& error) {
        screen_.environment_.reportError(error.what());
      }
    });
  });
}

void GameSceneScreenPointer::hideCardPreview(const std::string& previewId) {
  // Searching backwards from position 0 can only match at the start, so this is a prefix test.
  if (previewId.rfind(sceneHistoryPreviewPrefix, 0) == 0) {
    hideHistoryCardPreview(previewId);
    return;
  }
  if (flows().motionPreviewHandoffCardId() == previewId || previewProtectedByActiveClickDrag(previewId)) return;
  schedulePreviewHide(previewId);
}

// Skips the delay and the protection checks. Raising the generation also voids a hide that is
// still pending for this preview.
void GameSceneScreenPointer::hideHistoryCardPreview(const std::string& previewId) {
  if (!cardPreview_ || cardPreview_->sceneCardId != previewId) return;
  ++state().previewGeneration;
  cancelPreviewHideTimer();
  cardPreview_.reset();
  rebuild();
}

// A cost DON!! drag never protects a preview, because its payload has no preview data.
bool GameSceneScreenPointer::previewProtectedByActiveClickDrag(const std::string& id) const {
  return activeDrag_ && activeDrag_->payload.id == id && activeDrag_->pointerKind == ScenePointerKind::mouse &&
         previewDataForDragPayload(activeDrag_->payload).has_value();
}

// Leaving the lane or reordering ends the protection, except for board cards. After that a cost
// DON!! is judged by its farthest drag distance and other cards by elapsed time; reaching the
// limit exactly already fails.
bool GameSceneScreenPointer::previewProtectedByClickDrag(const detail::SceneDragState& drag,
                                                         SceneDuration elapsed) const {
  if (drag.pointerKind != ScenePointerKind::mouse) return false;
  const bool board = drag.payload.kind == SceneDragItemKind::boardCard;
  if (!board && (drag.hasLeftLane || drag.hasReordered)) return false;
  if (drag.payload.kind == SceneDragItemKind::costDon) {
    return drag.maxDragDistance < sceneSelectionDragThreshold(drag.startRect.size());
  }
  return elapsed < sceneCardSelectionTapDuration;
}

std::optional<SceneCardPreviewData> GameSceneScreenPointer::previewDataForDragPayload(
    const detail::SceneDragPayload& payload) const {
  switch (payload.kind) {
    case SceneDragItemKind::boardCard: {
      if (!payload.boardCard) return std::nullopt;
      return sceneVisibleCardPreviewData(payload.boardCard->card, payload.boardCard->label(), payload.id);
    }
    case SceneDragItemKind::costDon:
      return std::nullopt;
    case SceneDragItemKind::handCard:
      if (!payload.handCard) return std::nullopt;
      return sceneVisibleCardPreviewData(payload.handCard->card, payload.handCard->label(), payload.id, false,
                                         payload.handCard->hidden);
  }
  return std::nullopt;
}

// A drop never leaves a preview. A select release has no time limit but requires that a card other
// than a board card stayed in its lane unreordered; other intents require a release within the tap
// duration.
std::optional<SceneCardPreviewData> GameSceneScreenPointer::previewForDragEnd(const detail::SceneDragState& drag,
                                                                              SceneDragReleaseIntent intent,
                                                                              SceneDuration elapsed) const {
  if (intent == SceneDragReleaseIntent::drop || drag.pointerKind != ScenePointerKind::mouse) return std::nullopt;
  auto data = previewDataForDragPayload(drag.payload);
  if (!data) return std::nullopt;
  if (intent != SceneDragReleaseIntent::select) {
    return elapsed < sceneCardSelectionTapDuration ? data : std::nullopt;
  }
  const bool stayed = drag.payload.kind == SceneDragItemKind::boardCard || (!drag.hasLeftLane && !drag.hasReordered);
  return stayed ? data : std::nullopt;
}

// Searches the own side first, then the opponent's. The first card with the id ends the search
// even if it is hidden, and the result is then empty.
std::optional<SceneCardPreviewData> GameSceneScreenPointer::previewDataForSceneCardId(const std::string& id) const {
  const auto current = model();
  if (!current) return std::nullopt;
  for (const ScenePlayerView* player : {&current->self, &current->opponent}) {
    const auto fromLane = [&](const SceneHandCard& card) {
      return sceneVisibleCardPreviewData(card.card, card.label(), id, false, card.hidden);
    };
    for (const auto& card : player->hand) {
      if (card.instanceId == id) return fromLane(card);
    }
    for (const auto& card : player->trash) {
      if (card.instanceId == id) return fromLane(card);
    }
    for (const auto& life : player->life) {
      if (life.card && life.card->instanceId == id) return fromLane(*life.card);
    }
    if (player->leader.instanceId == id) {
      return sceneVisibleCardPreviewData(player->leader.card, player->leader.label(), id);
    }
    for (const auto& card : player->characters) {
      if (card.instanceId == id) return sceneVisibleCardPreviewData(card.card, card.label(), id);
    }
    if (player->stage && player->stage->instanceId == id) {
      return sceneVisibleCardPreviewData(player->stage->card, player->stage->label(), id);
    }
  }
  return std::nullopt;
}

void GameSceneScreenPointer::clearCardHoverPreviewForAction(const std::string& cardId) {
  clearCardHoverPreviewForActionInState(cardId);
  rebuild();
}

// Does not call rebuild itself, so a caller can combine it with other state changes and rebuild
// once.
void GameSceneScreenPointer::clearCardHoverPreviewForActionInState(const std::string& cardId,
                                                                  bool preservePreviewForMotionHandoff) {
  auto& screen = state();
  if (screen.hoveredCardId == cardId) screen.hoveredCardId.reset();
  if (screen.pressedCardId == cardId) screen.pressedCardId.reset();
  clearReleasedLiftInState(cardId);
  if (cardPreview_ && cardPreview_->sceneCardId == cardId) {
    ++screen.previewGeneration;
    cancelPreviewHideTimer();
    if (preservePreviewForMotionHandoff) {
      // The preview stays up, and the handoff makes hideCardPreview leave it alone until the
      // handoff ends.
      flows().startMotionPreviewHandoff(cardId);
    } else {
      cardPreview_.reset();
      flows().clearMotionPreviewHandoff(cardId);
    }
  } else if (cardPreview_ && !preservePreviewForMotionHandoff && flows().motionPreviewHandoffCardId() == cardId) {
    // The preview already shows another card, so only the leftover handoff of this one is ended.
    flows().clearMotionPreviewHandoff(cardId);
  }
}

}  // namespace zelk::online::game_scene
