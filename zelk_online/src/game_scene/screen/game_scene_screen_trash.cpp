/*
 * Shows one player's trash over the table and keeps its display order, merge switch and link to a
 * pending choice in one state record. Player actions change that record inside host_.rebuild,
 * while syncPendingTrashViewer changes it directly and asks for a rebuild afterwards if wanted. A
 * pending choice that picks from a trash opens the viewer on the side that holds a valid card, and
 * close then has no effect until that choice is gone. syncOrder fits a saved order to the current
 * trash contents.
 */
#include "game_scene/screen/game_scene_screen_trash.h"

#include <algorithm>
#include <unordered_set>

namespace zelk::online::game_scene {

using engine::PendingEffectChoiceZone;

namespace {

std::vector<std::string> trashIds(const ScenePlayerView& player) {
  std::vector<std::string> ids;
  for (const auto& card : player.trash) ids.push_back(card.instanceId);
  return ids;
}

}  // namespace

// The trash is walked backwards for the unnamed cards, then the saved order is filtered. With
// trash a, b, c, d and order c, x, a, c the first loop gives d, b and the second adds c, a: x is
// not in the trash and the second c is a duplicate, so the result is d, b, c, a.
std::vector<std::string> GameSceneTrashViewer::syncOrder(const std::vector<std::string>& order,
                                                         const std::vector<std::string>& trash) {
  const std::unordered_set<std::string> inTrash(trash.begin(), trash.end());
  const std::unordered_set<std::string> named(order.begin(), order.end());
  std::vector<std::string> result;
  for (auto id = trash.rbegin(); id != trash.rend(); ++id) {
    if (!named.contains(*id)) result.push_back(*id);
  }
  std::unordered_set<std::string> taken;
  for (const auto& id : order) {
    if (inTrash.contains(id) && taken.insert(id).second) result.push_back(id);
  }
  return result;
}

bool GameSceneTrashViewer::pendingChoiceUsesTrashSide(const SceneViewModel& model,
                                                      const engine::PendingEffectChoiceView& choice, bool opponent) {
  const auto valid = choice.validInstanceIds();
  const auto& trash = (opponent ? model.opponent : model.self).trash;
  return std::any_of(trash.begin(), trash.end(), [&valid](const SceneHandCard& card) {
    return std::find(valid.begin(), valid.end(), card.instanceId) != valid.end();
  });
}

std::optional<bool> GameSceneTrashViewer::pendingTrashChoiceShowsOpponent(const SceneViewModel& model,
                                                                         const engine::PendingEffectChoiceView* choice) {
  if (!choice || choice->zone != PendingEffectChoiceZone::trash) return std::nullopt;
  // The viewer's own trash is tested first, so a choice with valid cards in both trashes shows the
  // viewer's side.
  if (pendingChoiceUsesTrashSide(model, *choice, false)) return false;
  if (pendingChoiceUsesTrashSide(model, *choice, true)) return true;
  return std::nullopt;
}

const SceneViewModel* GameSceneTrashViewer::model() const {
  const GameSceneController* controller = host_.controller();
  return controller && controller->viewModel() ? controller->viewModel().get() : nullptr;
}

// The merge switches and card orders are kept for the next opening.
void GameSceneTrashViewer::closeIn(detail::TrashViewerState& state) {
  state.open = false;
  state.openedForPendingChoice = false;
  state.pendingEffectId.reset();
}

void GameSceneTrashViewer::syncOrders(const SceneViewModel& model) {
  state_.selfOrder = syncOrder(state_.selfOrder, trashIds(model.self));
  state_.opponentOrder = syncOrder(state_.opponentOrder, trashIds(model.opponent));
}

void GameSceneTrashViewer::changeOrder(bool opponent, const std::vector<std::string>& newOrder) {
  const SceneViewModel* current = model();
  if (!current) return;
  host_.rebuild([&] {
    (opponent ? state_.opponentOrder : state_.selfOrder) =
        syncOrder(newOrder, trashIds(opponent ? current->opponent : current->self));
  });
}

void GameSceneTrashViewer::toggleMerged(bool opponent) {
  host_.rebuild([&] {
    bool& merged = opponent ? state_.opponentMerged : state_.selfMerged;
    merged = !merged;
  });
}

void GameSceneTrashViewer::open(bool opponent) {
  const SceneViewModel* current = model();
  if (!current || (opponent ? current->opponent : current->self).trash.empty()) return;
  if (acceptTrainingTarget && !acceptTrainingTarget(opponent)) return;
  const engine::PendingEffectChoiceView* choice = current->pendingEffectChoice();
  const bool trashChoice = choice && choice->zone == PendingEffectChoiceZone::trash;
  std::optional<std::string> effectId;
  // The effect is tied to the viewer only if this side holds a valid card. Opening the other trash
  // during a choice is an ordinary view that close can end.
  if (trashChoice && pendingChoiceUsesTrashSide(*current, *choice, opponent)) effectId = choice->pendingEffectId;
  host_.rebuild([&] {
    state_.open = true;
    state_.showsOpponent = opponent;
    state_.openedForPendingChoice = trashChoice && effectId.has_value();
    state_.pendingEffectId = effectId;
  });
}

bool GameSceneTrashViewer::hasExclusivePendingTrashChoice() const {
  const SceneViewModel* current = model();
  const engine::PendingEffectChoiceView* choice = current ? current->pendingEffectChoice() : nullptr;
  return choice && choice->zone == PendingEffectChoiceZone::trash;
}

void GameSceneTrashViewer::close() {
  if (!state_.open) return;
  // The player answers the choice first.
  if (state_.openedForPendingChoice && hasExclusivePendingTrashChoice()) return;
  host_.rebuild([&] { closeIn(state_); });
}

bool GameSceneTrashViewer::syncPendingTrashViewer(bool notify, bool screenShown) {
  const SceneViewModel* current = model();
  const std::optional<bool> side =
      current ? pendingTrashChoiceShowsOpponent(*current, current->pendingEffectChoice()) : std::nullopt;
  const std::optional<std::string> effectId =
      side ? std::optional(current->pendingEffectChoice()->pendingEffectId) : std::nullopt;
  bool changed = false;
  // A viewer tied to another effect is closed first. If a new trash choice is waiting, the code
  // below reopens it at once: going from effect "e1" to "e2" closes it, then opens it on the new
  // side with "e2" stored.
  if (state_.pendingEffectId && state_.pendingEffectId != effectId) {
    closeIn(state_);
    changed = true;
  }
  if (!side) {
    // Only a viewer opened for a choice closes by itself; one the player opened stays.
    if (state_.open && state_.openedForPendingChoice) {
      closeIn(state_);
      changed = true;
    }
    if (!changed) return false;
  } else {
    if (!state_.open || state_.showsOpponent != *side) {
      state_.open = true;
      state_.showsOpponent = *side;
      changed = true;
    }
    if (!state_.openedForPendingChoice) {
      state_.openedForPendingChoice = true;
      changed = true;
    }
    if (state_.pendingEffectId != effectId) {
      state_.pendingEffectId = effectId;
      changed = true;
    }
    if (!changed) return false;
  }
  // The state is already updated here even when false is returned, so a caller that passes notify
  // as false has to redraw on its own.
  if (notify && screenShown) {
    host_.rebuild([] {});
    return true;
  }
  return false;
}

}  // namespace zelk::online::game_scene
