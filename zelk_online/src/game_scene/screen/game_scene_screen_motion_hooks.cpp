/*
 * Connects a match screen with the motion layer in both directions. For one build it puts the
 * screen's catalogue, release origins, trash intents and counter keys into the snapshot inputs,
 * and gives the scope callbacks that write back what the motions have used up. Those callbacks
 * share one guard, which turns a late call into nothing once the alive test fails. A separate
 * function hands lane origins, rectangles and entrances to the table's own lane views.
 */
#include "game_scene/screen/game_scene_screen_motion_hooks.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game_scene/motion/motion_scope.h"
#include "game_scene/motion/motion_scope_origins.h"
#include "game_scene/motion/motion_snapshot_builder.h"
#include "game_scene/screen/game_scene_screen.h"
#include "game_scene/views/scene_table_presenter.h"

namespace zelk::online::game_scene {

void fillGameSceneMotionHooks(GameSceneScreen& screen, motion::SceneMotionSnapshotInputs& inputs,
                              motion::SceneMotionScopeConfig& config, const std::function<bool()>& alive,
                              std::function<void(const detail::SceneDragPayload&, const SceneRect&)> grabFlight) {
  const GameSceneController* controller = screen.controller();
  const auto model = controller != nullptr ? controller->viewModel() : nullptr;
  auto& choices = screen.pendingChoices();
  if (model) choices.syncLaneMotion(*model);

  auto& pointer = screen.pointerInput();
  auto& bookkeeping = screen.motionBookkeeping();
  inputs.catalogue = screen.motionCatalogue();
  inputs.dragReleaseOrigins = pointer.dragReleaseOrigins();
  std::vector<motion::SceneMotionLocalTrashIntent> intents;
  // The snapshot takes a plain list, so the map's keys are dropped here.
  for (const auto& [id, intent] : bookkeeping.localTrashIntents()) intents.push_back(intent);
  inputs.localTrashIntents = ImmutableList<motion::SceneMotionLocalTrashIntent>(std::move(intents));
  inputs.localTrashCardIds = ImmutableList<std::string>(bookkeeping.pendingLocalTrashIds().ids());
  for (const auto& [actionId, key] : choices.preparedHand().state().counterGroupByActionId) {
    // set returns the changed map instead of altering the old one, so its result has to be
    // assigned back.
    inputs.preparedCounterKeysByActionId = inputs.preparedCounterKeysByActionId.set(actionId, key);
  }

  // A replay frame reached by a jump, rather than a step forward, shows its cards in place.
  const GameSceneSession* session = screen.activeSession();
  // Outside a replay the second argument below is false. It is true for a replay context whose
  // animateTransitions is off.
  const auto replay = session != nullptr ? session->replayContext() : std::nullopt;
  config.cardFlightDuration = motion::sceneEffectiveCardFlightDuration(
      screen.state().motionResetActive, replay && !replay->animateTransitions);
  // A pointer, not a copy: whoever reads it later sees the rectangles as they are then, so the
  // screen's map must outlive the use of this config.
  config.laneMotionCurrentRects = &screen.laneMotion().currentRects();

  GameSceneScreen* target = &screen;
  // The alive test runs before the raw pointer is handed out, as the screen may be gone by then.
  // The target is the screen given to this build, even if another seat is shown later.
  const auto live = [alive, target]() -> GameSceneScreen* { return alive() ? target : nullptr; };
  config.onDragReleaseOriginsConsumed = [live](const motion::IdSet& ids) {
    if (auto* shown = live()) shown->motionBookkeeping().consumeDragReleaseMotionOrigins(ids);
  };
  config.onLocalTrashIntentsConsumed = [live](const motion::IdSet& ids) {
    if (auto* shown = live()) shown->motionBookkeeping().consumeLocalTrashIntents(ids);
  };
  config.onLocalTrashConfirmed = [live](const motion::IdSet& ids) {
    if (auto* shown = live()) shown->motionBookkeeping().consumeLocalTrashConfirmations(ids);
  };
  config.onOpeningHandDealActiveChanged = [live](bool active) {
    auto* shown = live();
    if (shown == nullptr) return;
    const GameSceneController* scene = shown->controller();
    // The model is read when the deal changes, not when the hooks were filled, as the scene may
    // have moved on since.
    const auto current = scene != nullptr ? scene->viewModel() : nullptr;
    const auto* session = shown->activeSession();
    const bool localSelf = session != nullptr && session->isLocalSelfSession();
    const auto key = current ? motion::sceneOpeningHandDealKey(*current, localSelf) : std::nullopt;
    // The triggered flows hold keep and mulligan back on these before the rebuild below reads them.
    auto& triggered = shown->pendingChoices().triggeredEffects();
    triggered.setOpeningHandDealActive(active);
    // A deal counts as completed when it turns inactive and the current model still gives it a
    // key. Turning active records no completion.
    if (!active && key) triggered.setCompletedOpeningHandDealKey(key);
    shown->motionBookkeeping().handleOpeningHandDealActiveChanged(active, key);
  };
  // Training placements wait for their flights to end before the next batch goes out.
  config.onMotionTransactionCompleted = [live](const std::string& actionId) {
    if (auto* shown = live()) shown->handleMotionTransactionCompleted(actionId);
  };
  config.onMotionInteractionCleanup = [live](const motion::IdSet& ids, const motion::IdSet& keepPreview) {
    if (auto* shown = live()) shown->motionBookkeeping().handleMotionInteractionCleanup(ids, keepPreview);
  };
  config.onFlightDragStart = [live, grab = std::move(grabFlight)](const detail::SceneDragPayload& payload,
                                                                  const SceneRect& rect) {
    if (live() != nullptr && grab) grab(payload, rect);
  };
  config.onShowCardPreview = [live](const motion::SceneMotionCardPreview& preview) {
    if (auto* shown = live()) {
      shown->pointerInput().showCardPreview({.sceneCardId = preview.sourceKey, .card = preview.card,
                                             .label = preview.label});
    }
  };
  config.onHideCardPreview = [live](const std::string& id) {
    if (auto* shown = live()) shown->pointerInput().hideCardPreview(id);
  };
  // Works from its arguments alone and touches no screen, so it needs no alive guard.
  config.visibleCardPreview = [](const cards::TidewakeCardPtr& card, const std::string& label,
                                 const std::string& sourceKey, bool faceDown) -> std::optional<motion::SceneMotionCardPreview> {
    const auto data = sceneVisibleCardPreviewData(card, label, sourceKey, faceDown);
    if (!data) return std::nullopt;
    return motion::SceneMotionCardPreview{.sourceKey = data->sceneCardId, .label = data->label, .card = data->card};
  };
}

namespace {

std::map<std::string, views::SceneLaneMotionOrigin> tableLaneOriginsOf(
    const std::vector<motion::SceneMotionLaneOrigin>& origins) {
  std::map<std::string, views::SceneLaneMotionOrigin> table;
  for (const auto& origin : origins) {
    // Two origins for the same card leave the later one in the table. The map sorts by card id, so
    // the ordinal is what carries an origin's own place.
    table[origin.cardId] = {.zone = motion::sceneMotionZoneName(origin.zone),
                            .sourceRect = origin.sourceRect,
                            .ordinal = origin.ordinal};
  }
  return table;
}

}  // namespace

views::SceneTableLaneMotion gameSceneTableLaneMotion(
    const GameSceneScreen& screen, std::function<void(const std::vector<std::string>& ids)> entrancesSpent) {
  const auto& lanes = screen.laneMotion();
  views::SceneTableLaneMotion motion{.laneOrigins = tableLaneOriginsOf(lanes.origins()),
                                     .stripEntrances = tableLaneOriginsOf(lanes.entrances()),
                                     .stripEntrancesSpent = std::move(entrancesSpent)};
  // These rectangles are copied, unlike the pointer given to the motion scope, so the lane views
  // hold the values of this update until the next one.
  for (const auto& [id, rect] : lanes.currentRects()) motion.currentRects[id] = rect;
  return motion;
}

}  // namespace zelk::online::game_scene
