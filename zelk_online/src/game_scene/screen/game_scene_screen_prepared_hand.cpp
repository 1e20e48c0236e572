/*
 * Gathers hand cards into a prepared selection, either Counter cards or the answer to a pending
 * hand choice, and hands them to the controller as one submission. Toggles, releases and submits
 * go through host_.rebuild, and they rely on the change having run when that call returns, because
 * later steps read the new state. syncState runs within such a rebuild and drops whatever the
 * latest view model no longer supports. Submitting hides the cards at once, before the session has
 * answered; the hiding is undone when nothing was accepted, and otherwise lapses in syncState. The
 * views of the hand are derived from the selection and the hidden set on demand.
 */
#include "game_scene/screen/game_scene_screen_prepared_hand.h"

#include <algorithm>

#include "game_scene/scene_local_order.h"
#include "game_scene/views/scene_hand_order.h"
#include "game_scene/scene_id_lists.h"

namespace zelk::online::game_scene {

using detail::PreparedHandSelection;
using detail::SceneMotionZone;
using Interaction = ScenePendingChoiceInteraction;
using Mode = PreparedHandSelectionMode;
using engine::PendingEffectChoiceZone;

namespace {

// Keeps the input order, which matters because the order of cardIds is the order of the strip and
// of the submission.
std::vector<std::string> kept(const std::vector<std::string>& ids, const std::function<bool(const std::string&)>& keep) {
  std::vector<std::string> result;
  std::copy_if(ids.begin(), ids.end(), std::back_inserter(result), keep);
  return result;
}

// A rect without area is no usable starting point for a motion, so callers skip recording it.
bool hasArea(const SceneRect& rect) { return rect.width() > 0 && rect.height() > 0; }

}  // namespace

// ---- the selection record

const PreparedHandSelection& PreparedHandSelection::empty() {
  static const PreparedHandSelection selection{};
  return selection;
}

// An empty list collapses to the shared empty selection, so a selection that has a mode also has
// at least one card. Code that tests only the mode relies on this.
PreparedHandSelection PreparedHandSelection::counter(std::vector<std::string> ids) {
  if (ids.empty()) return empty();
  return {.mode = Mode::counter, .pendingEffectId = std::nullopt, .cardIds = std::move(ids)};
}

// Same rule as for Counter cards: with no ids left, both the mode and the effect id are dropped,
// so an emptied selection compares equal to empty().
PreparedHandSelection PreparedHandSelection::pending(Mode mode, std::string pendingEffectId,
                                                     std::vector<std::string> ids) {
  if (ids.empty()) return empty();
  return {.mode = mode, .pendingEffectId = std::move(pendingEffectId), .cardIds = std::move(ids)};
}

// Swaps the cards but keeps mode and effect id. Removing the last card this way therefore also
// ends the mode.
PreparedHandSelection PreparedHandSelection::copyWith(std::vector<std::string> ids) const {
  if (!mode || ids.empty()) return empty();
  if (*mode == Mode::counter) return counter(std::move(ids));
  return {.mode = mode, .pendingEffectId = pendingEffectId, .cardIds = std::move(ids)};
}

// ---- modes

std::optional<Mode> GameScenePreparedHand::modeForPendingChoice(const engine::PendingEffectChoiceView* choice) const {
  // The cost check comes first and splits in two: a cost paid by revealing leaves its cards in the
  // hand, any other hand cost lifts them out. A choice that concerns no hand cards yields no mode.
  if (!choice) return std::nullopt;
  if (Interaction::isHandCostChoice(*choice)) {
    return isRevealHandCostChoice(*choice) ? Mode::handRevealCost : Mode::handCost;
  }
  if (Interaction::isHandRevealEffectChoice(*choice)) return Mode::handRevealEffect;
  if (Interaction::isHandTrashEffectChoice(*choice)) return Mode::handTrash;
  if (Interaction::isHandPlacementEffectChoice(*choice)) return Mode::handPlacement;
  return std::nullopt;
}

// The choice itself does not tell how the cost is paid, so the effect with the same id is looked
// up in the controller's current view model. Without a view model or a matching effect the answer
// is false, and modeForPendingChoice falls back to handCost.
bool GameScenePreparedHand::isRevealHandCostChoice(const engine::PendingEffectChoiceView& choice) const {
  const SceneViewModel* current = model();
  if (!current || !Interaction::isHandCostChoice(choice)) return false;
  for (const auto& effect : current->pendingEffects) {
    if (effect.id != choice.pendingEffectId) continue;
    return std::any_of(effect.ability.costs.begin(), effect.ability.costs.end(), [](const engine::CostDefinition& c) {
      return c.action == engine::CostAction::reveal && c.subject == engine::CostSubject::handCard;
    });
  }
  return false;
}

// Null while there is no controller or no view model yet. The returned pointer owns nothing.
const SceneViewModel* GameScenePreparedHand::model() const {
  const GameSceneController* controller = host_.controller();
  return controller && controller->viewModel() ? controller->viewModel().get() : nullptr;
}

std::vector<std::string> GameScenePreparedHand::ownHandIds(const SceneViewModel& model) const {
  std::vector<std::string> ids;
  for (const auto& card : model.self.hand) ids.push_back(card.instanceId);
  return ids;
}

// ---- synchronisation

void GameScenePreparedHand::syncState(const SceneViewModel& model) {
  GameSceneController* controller = host_.controller();
  const std::vector<std::string> handIds = ownHandIds(model);
  const auto inHand = [&handIds](const std::string& id) { return containsId(handIds, id); };
  const engine::PendingEffectChoiceView* choice = model.pendingEffectChoice();
  const std::optional<Mode> mode = modeForPendingChoice(choice);
  // These choices take precedence over the counter step, so Counter cards cannot stay prepared
  // while one of them is open.
  const bool occupied = mode.has_value() ||
                        (choice && (choice->zone == PendingEffectChoiceZone::revealed ||
                                    choice->zone == PendingEffectChoiceZone::deckTop ||
                                    choice->zone == PendingEffectChoiceZone::deckOrder));
  const bool counterActive = controller && controller->isCharacterCounterStep() && !occupied;
  const PreparedHandSelection& current = state_.selection;

  // The step ended with cards still in the strip. Only those still in the hand are put back; a
  // card that has left the hand has no place in the local order.
  if (current.mode == Mode::counter && current.isNotEmpty() && !counterActive) {
    releasePreparedHandCardsToHandInState(kept(current.cardIds, inHand));
  }

  // Starts from empty, so a selection survives only through one of the two branches below. A
  // change of mode or of pending effect drops it.
  PreparedHandSelection next = PreparedHandSelection::empty();
  if (state_.selection.mode == Mode::counter && counterActive) {
    // Cards that left the hand or no longer have a counter value are dropped one by one while the
    // rest stay prepared, e.g. [A, B, C] becomes [A, C] when B is gone.
    next = PreparedHandSelection::counter(kept(state_.selection.cardIds, [&](const std::string& id) {
      return inHand(id) && controller->handCounterValue(id) > 0;
    }));
  } else if (choice && mode && mode == state_.selection.mode &&
             state_.selection.pendingEffectId == choice->pendingEffectId) {
    // The same effect may narrow its valid cards between updates, so each prepared id is checked
    // again.
    const auto valid = choice->validInstanceIds();
    next = PreparedHandSelection::pending(*mode, choice->pendingEffectId,
                                          kept(state_.selection.cardIds, [&](const std::string& id) {
                                            return inHand(id) && containsId(valid.vector(), id);
                                          }));
  }

  // Submitted cards stay hidden only while the session still has pending actions and the card is
  // still in the hand. Once nothing is pending the set empties, so a card the server left in the
  // hand shows up again.
  std::set<std::string> hidden;
  const GameSceneSession* session = host_.session();
  if (session && session->hasPendingActions()) {
    for (const auto& id : state_.hiddenSubmittedHandCardIds) {
      if (inHand(id)) hidden.insert(id);
    }
  }
  if (!(next == state_.selection)) state_.selection = std::move(next);
  if (hidden != state_.hiddenSubmittedHandCardIds) state_.hiddenSubmittedHandCardIds = std::move(hidden);
}

// ---- derived views of the hand

std::vector<SceneHandCard> GameScenePreparedHand::preparedHandCards(const SceneViewModel& model) const {
  std::vector<SceneHandCard> cards;
  for (const auto& id : state_.selection.cardIds) {
    if (const SceneHandCard* card = model.self.handCard(id)) cards.push_back(*card);
  }
  return cards;
}

// Zero outside counter mode. Otherwise the values are added per card, e.g. cards worth 1000 and
// 2000 give 3000.
std::int64_t GameScenePreparedHand::preparedCounterTotal(const std::vector<SceneHandCard>& cards) const {
  const GameSceneController* controller = host_.controller();
  if (state_.selection.mode != Mode::counter || !controller) return 0;
  std::int64_t total = 0;
  for (const auto& card : cards) total += controller->handCounterValue(card.instanceId);
  return total;
}

// Cards selected for a reveal cost remain visible in the hand, so they are left out here; prepared
// cards of the other modes would otherwise show both in the hand and in the strip.
std::set<std::string> GameScenePreparedHand::hiddenPrimaryHandCardIds() const {
  std::set<std::string> hidden = state_.hiddenSubmittedHandCardIds;
  if (state_.selection.mode != Mode::handRevealCost) {
    hidden.insert(state_.selection.cardIds.begin(), state_.selection.cardIds.end());
  }
  return hidden;
}

std::vector<std::string> GameScenePreparedHand::interactivePrimaryHandCardIds(const SceneViewModel& model) const {
  const auto hidden = hiddenPrimaryHandCardIds();
  return kept(ownHandIds(model), [&hidden](const std::string& id) { return !hidden.contains(id); });
}

std::vector<SceneHandCard> GameScenePreparedHand::orderedInteractivePrimaryHandCards(const SceneViewModel& model) const {
  const auto hidden = hiddenPrimaryHandCardIds();
  std::vector<SceneHandCard> cards;
  for (auto& card : views::orderedHandCards(model.self.hand.vector(), host_.localHandOrder())) {
    if (!hidden.contains(card.instanceId)) cards.push_back(std::move(card));
  }
  return cards;
}

// Copies the insertion-ordered list into a map for lookup. No entry is lost, because
// rememberCounterGroup keeps action ids unique.
std::map<std::string, std::string> GameScenePreparedHand::counterGroupByActionId() const {
  return {state_.counterGroupByActionId.begin(), state_.counterGroupByActionId.end()};
}

// Forgets rects of cards that are not in the given list, so that a card prepared again later does
// not start its motion from an old position.
void GameScenePreparedHand::prunePreparedHandCurrentRects(const std::vector<SceneHandCard>& cards) {
  std::erase_if(state_.preparedHandMotionRects, [&cards](const auto& entry) {
    return std::none_of(cards.begin(), cards.end(), [&entry](const SceneHandCard& c) { return c.instanceId == entry.first; });
  });
}

std::optional<SceneRect> GameScenePreparedHand::preparedHandMotionRect(const std::string& id) const {
  const auto found = state_.preparedHandMotionRects.find(id);
  if (found == state_.preparedHandMotionRects.end()) return std::nullopt;
  return found->second;
}

// ---- counter cards

std::optional<std::string> GameScenePreparedHand::counterRightNeighborInPrimaryHand(const std::string& id) const {
  const SceneViewModel* current = model();
  if (!current) return std::nullopt;
  const auto cards = orderedInteractivePrimaryHandCards(*current);
  const auto found =
      std::find_if(cards.begin(), cards.end(), [&id](const SceneHandCard& card) { return card.instanceId == id; });
  if (found == cards.end() || std::next(found) == cards.end()) return std::nullopt;
  return std::next(found)->instanceId;
}

// Changes state only, so it must be called inside a rebuild. Without a neighbour a previously
// armed click is cleared too, as it would point at a card from an earlier move.
void GameScenePreparedHand::armPendingCounterEmptyLaneClickInState(const std::string& moved,
                                                                   const std::optional<std::string>& neighbor,
                                                                   SceneMotionZone zone) {
  if (!neighbor) {
    state_.pendingCounterEmptyLaneClick.reset();
    return;
  }
  // The deadline counts from the frame that showed the move.
  constexpr std::int64_t chainWindowMicros = 230'000;
  // The window is 230 ms: with the last frame at 1,000,000 the deadline is 1,230,000.
  state_.pendingCounterEmptyLaneClick =
      detail::PendingCounterEmptyLaneClick{.zone = zone,
                                           .movedCardId = moved,
                                           .neighborCardId = *neighbor,
                                           .deadline = host_.lastFrameTimestamp() + chainWindowMicros,
                                           .pointerSequence = host_.currentCounterChainSequence()};
}

void GameScenePreparedHand::togglePreparedCounterCard(const std::string& id, const std::optional<SceneRect>& sourceRect) {
  GameSceneController* controller = host_.controller();
  if (!controller) return;
  // A card that cannot be used as a Counter makes the click count as one on empty space.
  if (!controller->canPrepareCharacterCounter(id)) {
    host_.clearLikeEmptyClick();
    return;
  }
  host_.cancelAttackTargetChoice();
  controller->clearSelection();
  // A selection of another mode is not extended; the new Counter selection starts from nothing and
  // replaces it.
  const std::vector<std::string> current =
      state_.selection.mode == Mode::counter ? state_.selection.cardIds : std::vector<std::string>{};
  if (containsId(current, id)) {
    releasePreparedHandCardsToHand({id});
    return;
  }
  // Must be read before the rebuild: once the card is prepared it is hidden from the primary hand
  // and its neighbour can no longer be found.
  const auto neighbor = counterRightNeighborInPrimaryHand(id);
  host_.rebuild([&] {
    host_.forgetDragReleaseOrigin(id);
    host_.recordSecondHandEntranceOrigin(id, sourceRect, SceneMotionZone::hand);
    armPendingCounterEmptyLaneClickInState(id, neighbor, SceneMotionZone::hand);
    host_.clearCardHoverPreviewForAction(id, true);
    auto next = current;
    next.push_back(id);
    state_.selection = PreparedHandSelection::counter(std::move(next));
  });
  controller->clearLocalError();
}

// ---- back to the hand

void GameScenePreparedHand::releasePreparedHandCardsToHandInState(const std::vector<std::string>& cards) {
  state_.selection = state_.selection.copyWith(
      kept(state_.selection.cardIds, [&cards](const std::string& id) { return !containsId(cards, id); }));
  // The order is first brought in line with the current hand, and then only cards found in it are
  // moved. With order A, B, C, D and cards B, C the result is A, D, B, C.
  std::vector<std::string> order = host_.localHandOrder();
  if (const SceneViewModel* current = model()) order = syncSceneLocalOrder(order, ownHandIds(*current));
  const auto block = kept(cards, [&order](const std::string& id) { return containsId(order, id); });
  if (block.empty()) return;
  host_.setLocalHandOrder(moveSceneLocalOrderBlock(order, block, static_cast<std::int64_t>(order.size())));
}

void GameScenePreparedHand::releasePreparedHandCardsToHand(const std::vector<std::string>& ids,
                                                           const std::map<std::string, SceneRect>& sourceRects) {
  // Ids that are not prepared are ignored and the rest take the order of the strip. This copy is
  // also what makes it possible to pass the selection's own list as ids, as
  // releasePreparedHandSelection does: ids is not read again after the selection changes.
  const auto cards = kept(state_.selection.cardIds, [&ids](const std::string& id) { return containsId(ids, id); });
  if (cards.empty()) return;
  // Only a single Counter card arms the follow-up click, here with its right neighbour in the
  // strip. After releasing several cards there is no one card that took the place.
  const bool singleCounter = state_.selection.mode == Mode::counter && cards.size() == 1;
  std::optional<std::string> neighbor;
  if (singleCounter) {
    const auto& strip = state_.selection.cardIds;
    const auto found = std::find(strip.begin(), strip.end(), cards.front());
    if (std::next(found) != strip.end()) neighbor = *std::next(found);
  }
  GameSceneController* controller = host_.controller();
  host_.cancelAttackTargetChoice();
  if (controller) controller->clearSelection();
  host_.rebuild([&] {
    if (singleCounter) {
      armPendingCounterEmptyLaneClickInState(cards.front(), neighbor, SceneMotionZone::preparedHand);
    } else {
      state_.pendingCounterEmptyLaneClick.reset();
    }
    for (const auto& card : cards) {
      // Looks for the card's starting position in order of preference: the rect passed by the
      // caller, the last one the strip reported, then the one from the second hand entrance. If
      // none has an area, the card moves back without a recorded origin.
      std::optional<SceneRect> rect;
      if (const auto given = sourceRects.find(card); given != sourceRects.end()) {
        rect = given->second;
      } else if (const auto strip = preparedHandMotionRect(card)) {
        rect = strip;
      } else {
        rect = host_.secondHandEntranceRect(card);
      }
      if (rect && hasArea(*rect)) {
        host_.forgetDragReleaseOrigin(card);
        host_.recordLaneMotionOrigin(card, *rect, SceneMotionZone::preparedHand);
      }
      host_.clearCardHoverPreviewForAction(card, true);
    }
    // Comes last, after the origins are recorded, so the rebuilt table finds them together with
    // the new order.
    releasePreparedHandCardsToHandInState(cards);
  });
  if (controller) controller->clearLocalError();
}

void GameScenePreparedHand::releasePreparedHandCard(const std::string& id, const std::optional<SceneRect>& rect) {
  // The strip reports window coordinates while the motion origins are kept in scene coordinates.
  // If the conversion yields nothing, the release falls back to the recorded rects.
  const std::optional<SceneRect> local = rect ? host_.sceneLocalRectFromGlobal(*rect) : std::nullopt;
  if (local) {
    releasePreparedHandCardsToHand({id}, {{id, *local}});
  } else {
    releasePreparedHandCardsToHand({id});
  }
}

void GameScenePreparedHand::releasePreparedHandSelection() {
  releasePreparedHandCardsToHand(state_.selection.cardIds);
}

// Stores the position without a rebuild; it is only read later, when the card is released or
// submitted.
void GameScenePreparedHand::recordPreparedHandCardRects(const std::string& id, const SceneRect& current,
                                                        const SceneRect& /*slot*/) {
  state_.preparedHandMotionRects[id] = current;
}

// For cards that never left the hand: the selection shrinks, but the local order and the lane
// motions stay untouched, unlike in a release.
void GameScenePreparedHand::deselectPreparedHandCardsInPlace(const std::vector<std::string>& ids) {
  const auto cards = kept(state_.selection.cardIds, [&ids](const std::string& id) { return containsId(ids, id); });
  if (cards.empty()) return;
  host_.rebuild([&] {
    state_.pendingCounterEmptyLaneClick.reset();
    state_.selection = state_.selection.copyWith(
        kept(state_.selection.cardIds, [&cards](const std::string& id) { return !containsId(cards, id); }));
  });
  if (GameSceneController* controller = host_.controller()) controller->clearLocalError();
}

void GameScenePreparedHand::clearPreparedHandSelection() {
  if (state_.selection.isEmpty()) return;
  host_.rebuild([&] {
    state_.pendingCounterEmptyLaneClick.reset();
    state_.selection = PreparedHandSelection::empty();
  });
}

void GameScenePreparedHand::changePreparedHandOrder(const std::vector<std::string>& ids) {
  const auto& prepared = state_.selection.cardIds;
  // Ids that are not prepared are filtered out before the new order is matched with the strip, so
  // a reorder cannot add a card to the selection.
  auto next = syncSceneLocalOrder(kept(ids, [&prepared](const std::string& id) { return containsId(prepared, id); }),
                                  prepared);
  // An unchanged order costs no rebuild.
  if (next == prepared) return;
  host_.rebuild([&] { state_.selection = state_.selection.copyWith(std::move(next)); });
}

// ---- pending hand choices

void GameScenePreparedHand::togglePreparedPendingHandCard(const engine::PendingEffectChoiceView& choice, Mode mode,
                                                          const std::string& id,
                                                          const std::optional<SceneRect>& sourceRect) {
  GameSceneController* controller = host_.controller();
  if (!controller) return;
  // A card that does not answer the choice is handled as an ordinary click on a hand card, and the
  // prepared selection stays as it is.
  if (!Interaction::isValidInstance(choice, id)) {
    controller->handlePrimarySelection(
        {.kind = SceneSelectableKind::card, .zone = SceneSelectableZone::hand, .instanceId = id, .isLeader = false});
    return;
  }
  host_.cancelAttackTargetChoice();
  controller->clearSelection();
  // Cards prepared for another mode or another effect do not count towards this choice, so the
  // selection starts afresh.
  const std::vector<std::string> current =
      state_.selection.mode == mode && state_.selection.pendingEffectId == choice.pendingEffectId
          ? state_.selection.cardIds
          : std::vector<std::string>{};
  if (containsId(current, id)) {
    // A card chosen for a reveal cost is still in its place in the hand, so it is only deselected;
    // a release would move it to the end of the hand.
    if (mode == Mode::handRevealCost) {
      deselectPreparedHandCardsInPlace({id});
    } else {
      releasePreparedHandCardsToHand({id});
    }
    return;
  }
  // Refused additions, such as one beyond what the choice allows, leave the selection as it was.
  if (!Interaction::canAddSelection(id, choice, current)) {
    controller->clearLocalError();
    return;
  }
  auto next = current;
  next.push_back(id);
  host_.rebuild([&] {
    // Reveal cost cards do not change lanes, so no motion origin is recorded for them and their
    // hover preview stays.
    if (mode != Mode::handRevealCost) host_.recordDragReleaseOrigin(id, sourceRect, SceneMotionZone::hand);
    if (mode == Mode::handRevealEffect) host_.recordSecondHandEntranceOrigin(id, sourceRect, SceneMotionZone::hand);
    state_.pendingCounterEmptyLaneClick.reset();
    if (mode != Mode::handRevealCost) host_.clearCardHoverPreviewForAction(id, true);
    state_.selection = PreparedHandSelection::pending(mode, choice.pendingEffectId, next);
  });
  controller->clearLocalError();
  // With deck placement offered the player picks where the cards go.
  if (!choice.deckPlacementOptions.empty()) return;
  // Relies on the rebuild above having stored the selection, because submitPreparedHandSelection
  // reads its cards from there.
  if (Interaction::shouldAutoValidateSelection(choice, next)) submitPreparedHandSelection();
}

// ---- submitting

bool GameScenePreparedHand::canSubmitPreparedHandSelection(const std::vector<std::string>& ids, Mode mode) const {
  const GameSceneController* controller = host_.controller();
  if (!controller) return false;
  if (mode == Mode::counter) {
    return std::all_of(ids.begin(), ids.end(),
                       [controller](const std::string& id) { return controller->canPrepareCharacterCounter(id); });
  }
  const SceneViewModel* current = model();
  const engine::PendingEffectChoiceView* choice = current ? current->pendingEffectChoice() : nullptr;
  if (!choice || state_.selection.pendingEffectId != choice->pendingEffectId) return false;
  bool ofKind = false;
  switch (mode) {
    case Mode::handCost:
    case Mode::handRevealCost: ofKind = Interaction::isHandCostChoice(*choice); break;
    case Mode::handRevealEffect: ofKind = Interaction::isHandRevealEffectChoice(*choice); break;
    case Mode::handTrash: ofKind = Interaction::isHandTrashEffectChoice(*choice); break;
    case Mode::handPlacement: ofKind = Interaction::isHandPlacementEffectChoice(*choice); break;
    case Mode::counter: break;
  }
  return ofKind && Interaction::canFinalizeSelection(*choice, ids);
}

void GameScenePreparedHand::rememberCounterGroup(const std::string& actionId, const std::string& group) {
  auto& groups = state_.counterGroupByActionId;
  const auto found =
      std::find_if(groups.begin(), groups.end(), [&actionId](const auto& entry) { return entry.first == actionId; });
  // An action already known keeps its place in the list, and with it its age; only new actions are
  // appended and can push out the oldest once there are more than 96.
  if (found != groups.end()) {
    found->second = group;
  } else {
    groups.emplace_back(actionId, group);
  }
  while (groups.size() > maxCounterGroups) groups.erase(groups.begin());
}

void GameScenePreparedHand::submitPreparedHandSelection(const std::optional<std::string>& deckPlacement) {
  GameSceneController* controller = host_.controller();
  if (!controller) return;
  // A copy, because the selection is emptied in the rebuild below while the ids are still needed
  // for the submission and for undoing it.
  const std::vector<std::string> ids = state_.selection.cardIds;
  const std::vector<std::string> donOrder = host_.localCostDonOrder();
  if (ids.empty()) {
    const SceneViewModel* current = model();
    const engine::PendingEffectChoiceView* choice = current ? current->pendingEffectChoice() : nullptr;
    // A mandatory progressive cost with a minimum of 0 can be ended with nothing selected and has
    // its own call. Any other confirmation without hand cards goes to the general resolution.
    if (choice && choice->zone == PendingEffectChoiceZone::donMinus && choice->progressive && !choice->optional &&
        choice->minSelections == 0) {
      controller->finishVariableDonMinusCost();
    } else {
      controller->resolvePendingSelection(donOrder);
    }
    return;
  }
  if (!state_.selection.mode) {
    controller->resolvePendingSelection(donOrder);
    return;
  }
  const Mode mode = *state_.selection.mode;
  // The controller gets the ids as they are. The strip is kept and nothing is hidden, as this path
  // makes no assumption that the cards will leave the hand.
  if (!canSubmitPreparedHandSelection(ids, mode)) {
    controller->resolvePendingSelectionWithIds(ids, donOrder);
    return;
  }
  std::string group;
  // Gives the actions of one submission a common name, e.g. prepared-counter-0 for the first, so
  // cards played together can be recognised as a group.
  if (mode == Mode::counter) group = counterGroupPrefix + std::to_string(state_.nextCounterGroup++);
  const bool recordsTrash = mode == Mode::counter || mode == Mode::handTrash;
  host_.rebuild([&] {
    if (mode == Mode::counter) {
      for (const auto& id : ids) {
        // Prefers the position in the strip, then that of the second hand entrance, then the
        // current lane position. The result may still be empty and is passed on as such.
        std::optional<SceneRect> rect = preparedHandMotionRect(id);
        if (!rect) rect = host_.secondHandEntranceRect(id);
        if (!rect) rect = host_.laneMotionCurrentRect(id);
        host_.recordDragReleaseOrigin(id, rect, SceneMotionZone::preparedHand);
      }
    }
    if (mode == Mode::handRevealEffect) {
      for (const auto& id : ids) {
        host_.recordSecondHandEntranceOrigin(id, preparedHandMotionRect(id), SceneMotionZone::preparedHand);
      }
    }
    if (recordsTrash) host_.recordLocalHandTrashMotionIntents(ids);
    if (mode != Mode::handRevealCost) {
      for (const auto& id : ids) host_.clearCardHoverPreviewForAction(id, false);
    }
    state_.pendingCounterEmptyLaneClick.reset();
    // Emptying the selection and hiding the cards belong in the same rebuild; otherwise the cards
    // would reappear in the primary hand for a moment.
    state_.selection = PreparedHandSelection::empty();
    if (mode != Mode::handRevealCost) state_.hiddenSubmittedHandCardIds.insert(ids.begin(), ids.end());
  });
  controller->clearSelection();

  // Has to be read before the controller call. A count that is the same afterwards is the only
  // sign used here that the session took nothing.
  const std::int64_t submittedBefore = host_.submittedActionCount();
  std::vector<std::string> actionIds;
  if (mode == Mode::counter) {
    actionIds = controller->counterWithHandCards(ids);
  } else {
    controller->resolvePendingSelectionWithIds(ids, donOrder, {.deckPlacement = deckPlacement});
  }
  if (host_.submittedActionCount() == submittedBefore) {
    // The session took nothing (a rewind pending, no connection): the cards stay in the
    // hand instead of flying to the trash and coming back.
    host_.rebuild([&] {
      if (recordsTrash) {
        host_.dropLocalHandTrashMotion(ids);
        for (const auto& id : ids) host_.forgetDragReleaseOrigin(id);
      }
      // Shows the cards in the hand again. The selection is not restored, so they have to be
      // prepared anew for another attempt.
      for (const auto& id : ids) state_.hiddenSubmittedHandCardIds.erase(id);
    });
    return;
  }
  // Only Counter submissions return action ids here; for the other modes the list is empty and no
  // group is recorded.
  if (!actionIds.empty()) {
    host_.rebuild([&] {
      for (const auto& actionId : actionIds) rememberCounterGroup(actionId, group);
    });
  }
}

// A placement the choice does not offer is ignored, as is one picked before enough cards are
// prepared.
void GameScenePreparedHand::submitPreparedHandPlacement(const std::string& placement) {
  const SceneViewModel* current = model();
  const engine::PendingEffectChoiceView* choice = current ? current->pendingEffectChoice() : nullptr;
  if (!choice || !containsId(choice->deckPlacementOptions.vector(), placement)) return;
  if (Interaction::isHandPlacementEffectChoice(*choice) &&
      Interaction::secondaryChoiceIsReady(*choice, state_.selection.cardIds)) {
    submitPreparedHandSelection(placement);
  }
}

void GameScenePreparedHand::hideSubmittedPreparedHandCards(const std::vector<std::string>& ids) {
  const auto& hidden = state_.hiddenSubmittedHandCardIds;
  // If all of the cards are hidden already, as after a submission from the strip, returning here
  // avoids recording their trash motion a second time. An empty list also ends here.
  if (std::all_of(ids.begin(), ids.end(), [&hidden](const std::string& id) { return hidden.contains(id); })) return;
  host_.rebuild([&] {
    host_.recordLocalHandTrashMotionIntents(ids);
    state_.hiddenSubmittedHandCardIds.insert(ids.begin(), ids.end());
  });
}

// ---- the hand order after a mulligan

void GameScenePreparedHand::resetHandOrderForCanonicalMulligan(const SceneViewModel& model) {
  const auto& actionId = model.acknowledgedActionId;
  if (!actionId || actionId->empty() || actionId == state_.lastCanonicalMulliganAckId) return;
  if (model.acknowledgedActionType != engine::GameActionType::takeMulligan) return;
  if (model.acknowledgedActionPlayerId != model.viewerPlayerId) return;
  // Stored only after the type and player checks, so other acknowledgements do not overwrite it.
  // The same mulligan seen again in later view models then stops at the first check and leaves the
  // player's own reordering alone.
  state_.lastCanonicalMulliganAckId = actionId;
  const std::vector<std::string> handIds = ownHandIds(model);
  // Collects the new hand and the cards of the old local order, and must do so before that order
  // is replaced; otherwise motions of cards that went back would not be reset.
  std::set<std::string> touched(handIds.begin(), handIds.end());
  for (const auto& id : host_.localHandOrder()) touched.insert(id);
  host_.setLocalHandOrder(handIds);
  host_.resetHandMotionForCanonicalMulligan(touched);
}

}  // namespace zelk::online::game_scene
