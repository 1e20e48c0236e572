/*
 * Answers the pointer input's questions about the training selection and settles a training drag
 * on release. The selection is read afresh from the tools on each call, so nothing is cached here.
 * A release is first judged click or drag, then handed to the tools, and their answer decides what
 * happens to the lane motion underneath.
 */
#include "game_scene/screen/game_scene_screen_training_flows.h"

#include <algorithm>

#include "game_scene/scene_drag_rules.h"

namespace zelk::online::game_scene {

GameSceneScreenPointerFlows::Ids GameSceneTrainingFlows::trainingSelectionIds(Zone zone) const {
  const auto& selection = tools_.selection();
  // A whole pile has no single cards to mark, and a selection in another zone counts as none for
  // this one.
  if (!selection || selection->wholePile || selection->zone != zone) return {};
  return selection->instanceIds();
}

bool GameSceneTrainingFlows::trainingSelectionHolds(const std::string& id) const {
  const auto& selection = tools_.selection();
  if (!selection || selection->wholePile) return false;
  const auto ids = selection->instanceIds();
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

GameSceneScreenPointerFlows::Ids GameSceneTrainingFlows::trainingDragSelectedDonIds(
    const detail::SceneDragPayload& payload) const {
  const auto selected = trainingSelectionIds(Zone::costAreaDon);
  Ids ids;
  for (const auto& id : payload.donIds()) {
    // The result keeps the payload's order, not the selection's: a payload of d3, d1, d2 with d1
    // and d3 selected gives d3, d1.
    if (std::find(selected.begin(), selected.end(), id) != selected.end()) ids.push_back(id);
  }
  return ids;
}

bool GameSceneTrainingFlows::finishTrainingDrag(const detail::SceneDragState& drag, SceneOffset releasePoint,
                                                SceneDuration elapsed) {
  SceneDragRelease release{.elapsed = std::chrono::duration_cast<std::chrono::microseconds>(elapsed),
                           .hasLeftLane = drag.hasLeftLane,
                           .hasReordered = drag.hasReordered,
                           .mode = drag.interactionMode,
                           .kind = drag.payload.kind,
                           .maxDragDistance = drag.maxDragDistance,
                           .membership = drag.laneMembership,
                           .releasedInsideStartRect = drag.currentRect().contains(releasePoint.dx, releasePoint.dy),
                           .cardSize = drag.startRect.size()};
  // DON!! cards in the cost area follow the lane's own click rule; every other kind uses the
  // training card rule.
  const bool click = drag.payload.kind == SceneDragItemKind::costDon
                         ? shouldSelectSceneLaneItemOnRelease(release, SceneLaneSelectionProfile::don)
                         : shouldSelectTrainingCardOnRelease(release);
  if (tools_.finishTrainingDrag(releasePoint, click)) {
    // The cards fly from where they were let go, not home into their lane.
    inner_.discardLocalLaneMotionForPayload(drag.payload);
    return true;
  }
  // No move was submitted, which includes a click that only toggled the card, so the lane gets the
  // drag's state to start its motion from.
  inner_.recordLocalLaneMotionOrigins(drag, false);
  return false;
}

}  // namespace zelk::online::game_scene
