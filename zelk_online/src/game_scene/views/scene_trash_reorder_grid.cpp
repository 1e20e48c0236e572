/*
 * Turns presses, moves and releases on the trash tiles into display order changes, training
 * selections and hover preview calls. A left drag runs through dragStart, dragMove and dragEnd,
 * then may leave a return motion that lasts until returnMotionFinished. A secondary sweep runs
 * through paintStart, paintMove and paintEnd beside it. Order and selection go out through the
 * callbacks alone: input_ changes only when setInput brings new values, so each step works from
 * the latest input. Drag and return motion both hold the preview lock, which keeps one card's
 * preview shown while the pointer passes over others.
 */
#include "game_scene/views/scene_trash_reorder_grid.h"

#include <algorithm>
#include <limits>

#include "game_scene/game_scene_layout.h"
#include "game_scene/scene_drag_rules.h"
#include "game_scene/scene_local_order.h"
#include "game_scene/views/scene_card_frame.h"
#include "game_scene/views/scene_gesture_pointer.h"

namespace zelk::online::game_scene::views {

namespace {

SceneOffset centre(const SceneRect& rect) { return {rect.centerX(), rect.centerY()}; }

}  // namespace

QVariantMap discardViewerItemPreview(const SceneDiscardViewerItem& item) {
  const SceneHandCard& card = item.card();
  return sceneVisibleCardPreview(QString::fromStdString(card.cardId), QString::fromStdString(card.label()),
                                 QString::fromStdString(card.instanceId), false, card.hidden);
}

// Distances run to slot centres, so a point in a gap or outside the grid still gets a slot.
int nearestDiscardViewerSlotIndex(const SceneDiscardViewerLayout& layout, SceneOffset point) {
  int nearest = 0;
  double best = std::numeric_limits<double>::infinity();
  for (int index = 0; index < layout.count; ++index) {
    const double distance = (centre(layout.slotRect(index)) - point).distance();
    if (distance < best) {
      best = distance;
      nearest = index;
    }
  }
  return nearest;
}

// Growing each slot by half the spacing closes the gaps, so a sweep does not lose its tile between
// two cards: with a spacing of 8 each slot grows by 4 and neighbours meet in the middle. Unlike
// the nearest-slot search, a point beyond the grown slots gives no index.
std::optional<int> discardViewerSlotIndexContaining(const SceneDiscardViewerLayout& layout, SceneOffset point) {
  for (int index = 0; index < layout.count; ++index) {
    if (layout.slotRect(index).inflate(layout.spacing / 2).contains(point.dx, point.dy)) return index;
  }
  return std::nullopt;
}

// The new input goes in first because item() searches input_. A drag or return motion names its
// tile by key, so it ends here, together with the preview lock, once that key is gone. A sweep is
// left alone, since its methods look up the start tile again themselves.
void SceneTrashReorderGrid::setInput(SceneTrashReorderGridInput input) {
  input_ = std::move(input);
  if (drag_ && item(drag_->itemKey) == nullptr) {
    drag_.reset();
    clearPreviewLock(true);
  }
  if (returnMotion_ && item(returnMotion_->itemKey) == nullptr) {
    returnMotion_.reset();
    // Nothing is left to hold the preview.
    if (!drag_) clearPreviewLock(true);
  }
}

// The pointer leads into input_.items and is valid only until the next setInput, so don't use it
// after a callback that may bring new input.
const SceneDiscardViewerItem* SceneTrashReorderGrid::item(const std::string& key) const {
  const auto found = std::ranges::find(input_.items, key, &SceneDiscardViewerItem::key);
  return found == input_.items.end() ? nullptr : &*found;
}

int SceneTrashReorderGrid::indexOf(const std::string& key) const {
  const auto found = std::ranges::find(input_.items, key, &SceneDiscardViewerItem::key);
  return found == input_.items.end() ? -1 : static_cast<int>(found - input_.items.begin());
}

bool SceneTrashReorderGrid::insideContent(SceneOffset point) const {
  return SceneRect::fromLTWH(0, 0, input_.layout.contentWidth, input_.layout.contentBoxHeight())
      .contains(point.dx, point.dy);
}

bool SceneTrashReorderGrid::slotHidden(const std::string& itemKey) const {
  return (drag_ && drag_->visible() && drag_->itemKey == itemKey) ||
         (returnMotion_ && returnMotion_->itemKey == itemKey);
}

bool SceneTrashReorderGrid::previewSuppressed(const SceneDiscardViewerItem& item) const {
  return lockedPreviewId_ && *lockedPreviewId_ != item.card().instanceId;
}

// Empty while the press has not yet travelled far enough to show as a drag.
std::optional<SceneRect> SceneTrashReorderGrid::dragVisualRect(std::chrono::microseconds rawTime) const {
  if (!drag_ || !drag_->visible()) return std::nullopt;
  return drag_->presentation.visualRectAt(rawTime);
}

void SceneTrashReorderGrid::dragStart(const std::string& itemKey, int pointer, Qt::MouseButtons buttons,
                                      const SceneRect& rect, SceneOffset point, std::chrono::microseconds eventTime,
                                      std::chrono::microseconds rawTime) {
  // The left button must be the only one held; a press with left and right together starts no
  // drag.
  if (buttons != Qt::LeftButton) return;
  if (input_.layout.contentWidth <= 0) return;
  const SceneDiscardViewerItem* dragged = item(itemKey);
  if (dragged == nullptr) return;
  // A new press ends a running return motion, and lockPreviewFor below takes over its preview
  // lock.
  returnMotion_.reset();
  lockPreviewFor(*dragged);
  game_scene::detail::SceneCardDragPresentation presentation;
  presentation.pointer = pointer;
  presentation.startEventTime = eventTime;
  presentation.startFrameTime = rawTime;
  presentation.startRect = rect;
  presentation.currentPointer = point;
  // Where the card was grabbed, measured from its top left corner. With the card at left 100 and
  // the pointer at 130 the offset is 30, and initialPointer() adds the two again to get 130 back.
  presentation.grabOffset = point - SceneOffset{rect.left, rect.top};
  presentation.visualActive = false;
  drag_ = SceneTrashGridDrag{.itemKey = itemKey, .presentation = presentation};
}

void SceneTrashReorderGrid::dragMove(int pointer, SceneOffset point, std::chrono::microseconds rawTime,
                                     const std::optional<SceneRect>& frameRect) {
  if (!drag_ || drag_->presentation.pointer != pointer) return;
  SceneTrashGridDrag& drag = *drag_;
  const double distance = (point - drag.initialPointer()).distance();
  // Keeps the farthest distance reached, so moving back to the start does not make a long drag
  // look like a short one on release.
  game_scene::detail::SceneCardDragPresentation::Changes changes{
      .currentPointer = point, .maxDragDistance = std::max(drag.presentation.maxDragDistance, distance)};
  // Runs once per drag, when the distance first reaches the activation limit. Until then the tile
  // stays in its slot.
  if (!drag.visible() && distance >= sceneDragVisualActivationDistance) {
    changes.visualActive = true;
    // startRect leaves out hover and press offsets, so the difference is how far the drawn tile
    // stood from it: drawn at top 94 with a start top of 100 gives -6.
    if (frameRect) {
      changes.pressVisualOffset = SceneOffset{frameRect->left - drag.presentation.startRect.left,
                                              frameRect->top - drag.presentation.startRect.top};
      changes.pressVisualStartedAt = rawTime;
    }
  }
  drag.presentation = drag.presentation.copyWith(changes);
  // Stays set for the rest of the drag, so coming back into the grid does not resume reordering.
  if (!insideContent(point)) drag.hasLeftGrid = true;
  if (!drag.visible() || drag.hasLeftGrid) return;
  // Tests the current distance, not the farthest. Back within the threshold nothing is sent, so an
  // order sent earlier stays as it is.
  if (distance < sceneLaneReorderDragThreshold(input_.layout.cardSize)) return;
  std::vector<std::string> keys;
  for (const auto& entry : input_.items) keys.push_back(entry.key);
  // The centre of the dragged card picks the slot, not the pointer, so the result does not depend
  // on where the card was grabbed.
  const int target = nearestDiscardViewerSlotIndex(input_.layout, centre(drag.presentation.currentRect()));
  const auto moved = moveSceneLocalOrder(keys, drag.itemKey, target);
  // The comparison is with the order in input_. Until setInput brings the new order, further moves
  // to the same slot send it again.
  if (moved == keys) return;
  drag.hasReordered = true;
  // The flag is set before the call because a setInput made from the callback can reset drag_ and
  // leave the reference dangling. A merged tile sends the ids of all its cards.
  if (callbacks_.orderChanged) callbacks_.orderChanged(instanceOrderIdsForItemKeys(input_.items, moved));
}

void SceneTrashReorderGrid::dragEnd(int pointer, std::chrono::microseconds eventTime, std::chrono::microseconds rawTime,
                                    bool cancelled) {
  if (!drag_ || drag_->presentation.pointer != pointer) return;
  // A copy, because the selection callback may bring new input and drag_ is reset before the
  // return motion is built.
  const SceneTrashGridDrag drag = *drag_;
  const SceneDiscardViewerItem* dragged = item(drag.itemKey);
  bool selectionFlipped = false;
  if (!cancelled && input_.trainingSelection && callbacks_.selectTrainingTrashCard && dragged != nullptr) {
    const SceneDragRelease release{
        .tapTime = input_.tapLimit,
        .elapsed =
            sceneGestureElapsed(eventTime, drag.presentation.startEventTime, rawTime, drag.presentation.startFrameTime),
        .hasLeftLane = drag.hasLeftGrid,
        .hasReordered = drag.hasReordered,
        .kind = SceneDragItemKind::handCard,
        .maxDragDistance = drag.presentation.maxDragDistance,
        .membership = drag.hasLeftGrid ? SceneLaneMembership::detached : SceneLaneMembership::inLane,
        .cardSize = drag.presentation.startRect.size()};
    if (shouldSelectTrainingCardOnRelease(release)) {
      // Copied out of the item, so the id passed to the callback does not depend on input_.items
      // staying unchanged.
      const std::string id = dragged->card().instanceId;
      callbacks_.selectTrainingTrashCard(id);
      selectionFlipped = true;
    }
  }
  drag_.reset();
  const SceneRect current = drag.presentation.currentRect();
  // Looked up after the callback and in the current order, so a reordered tile returns to its new
  // slot, and a tile that is gone gets no motion.
  const int index = indexOf(drag.itemKey);
  if (drag.visible() && (centre(current) - centre(drag.presentation.startRect)).distance() >= 0.5 && index >= 0) {
    // input_ is taken to hold the selection from before this release, so a click just made inverts
    // it: an unselected tile that was clicked gives false != true and counts as selected.
    const bool selected = (firstSelectedIndexForItem(input_.items[static_cast<std::size_t>(index)],
                                                     input_.trainingSelectionKeys) >= 0) != selectionFlipped;
    SceneRect from = drag.presentation.visualRectAt(rawTime);
    if (selected) from = from.translate(0, sceneCardHoverLift(input_.layout.cardSize));
    // The serial grows with each motion so that a late finish report can be told from the running
    // one. The preview lock stays on until that motion finishes.
    returnMotion_ = SceneTrashGridReturnMotion{.serial = ++returnMotionSerial_,
                                               .itemKey = drag.itemKey,
                                               .fromRect = from,
                                               .toRect = input_.layout.slotRect(index)};
    return;
  }
  // After a plain click the preview stays shown.
  clearPreviewLock(drag.visible());
}

// A report for a motion that was replaced or dropped is ignored; otherwise it would cut the
// current one short and release its lock.
void SceneTrashReorderGrid::returnMotionFinished(std::int64_t serial) {
  if (!returnMotion_ || returnMotion_->serial != serial) return;
  returnMotion_.reset();
  clearPreviewLock(true);
}

// The start tile decides the direction of the whole sweep: starting on a selected card removes
// cards, starting on an unselected one adds them. Nothing is sent yet, since this may still turn
// out to be a click.
void SceneTrashReorderGrid::paintStart(const std::string& itemKey, int pointer, Qt::MouseButtons buttons) {
  if (!input_.trainingSelection || !(buttons & Qt::RightButton)) return;
  const SceneDiscardViewerItem* start = item(itemKey);
  if (start == nullptr) return;
  paint_ = SceneTrashGridPaint{.pointer = pointer,
                               .startKey = itemKey,
                               .initialSelection = input_.trainingSelectionKeys,
                               .removing = std::ranges::find(input_.trainingSelectionKeys, start->card().instanceId) !=
                                           input_.trainingSelectionKeys.end()};
}

void SceneTrashReorderGrid::paintMove(int pointer, SceneOffset point) {
  if (!paint_ || paint_->pointer != pointer) return;
  const auto index = discardViewerSlotIndexContaining(input_.layout, point);
  // The slot count comes from the layout, so the index is checked against the items before use.
  if (!index || *index >= static_cast<int>(input_.items.size())) return;
  paintHovered(input_.items[static_cast<std::size_t>(*index)]);
}

void SceneTrashReorderGrid::paintHovered(const SceneDiscardViewerItem& hovered) {
  SceneTrashGridPaint& paint = *paint_;
  // Until the pointer reaches another tile this is still a click, which paintEnd handles.
  if (!paint.moved && hovered.key == paint.startKey) return;
  const SceneDiscardViewerItem* start = item(paint.startKey);
  if (start == nullptr) return;
  std::vector<std::string> painted = paint.paintedIds;
  const auto addPainted = [&painted](const std::string& id) {
    if (std::ranges::find(painted, id) == painted.end()) painted.push_back(id);
  };
  // The start tile joins the sweep only once it has moved on to another tile.
  if (!paint.moved) addPainted(start->card().instanceId);
  addPainted(hovered.card().instanceId);
  // Built from the initial selection each time, so crossing a tile twice does not undo it. With a
  // and b selected, a sweep over c and d gives a, b, c, d; one from a to c removes both and leaves
  // b.
  std::vector<std::string> selection;
  if (paint.removing) {
    for (const auto& id : paint.initialSelection) {
      if (std::ranges::find(painted, id) == painted.end()) selection.push_back(id);
    }
  } else {
    selection = paint.initialSelection;
    for (const auto& id : painted) {
      if (std::ranges::find(paint.initialSelection, id) == paint.initialSelection.end()) selection.push_back(id);
    }
  }
  paint.paintedIds = painted;
  paint.moved = true;
  if (callbacks_.reorderTrainingTrashSelection) callbacks_.reorderTrainingTrashSelection(selection);
}

void SceneTrashReorderGrid::paintEnd(int pointer, bool cancelled) {
  if (!paint_ || paint_->pointer != pointer) return;
  const SceneTrashGridPaint paint = *paint_;
  paint_.reset();
  // A cancel skips only the click. Selections a sweep has already sent are not taken back.
  if (cancelled || paint.moved) return;
  const SceneDiscardViewerItem* start = item(paint.startKey);
  if (start == nullptr) return;
  // A click toggles the start tile's first card: removed if it was selected, otherwise added at
  // the end.
  std::vector<std::string> selection = paint.initialSelection;
  const std::string id = start->card().instanceId;
  const auto found = std::ranges::find(selection, id);
  if (found != selection.end()) {
    selection.erase(found);
  } else {
    selection.push_back(id);
  }
  if (callbacks_.reorderTrainingTrashSelection) callbacks_.reorderTrainingTrashSelection(selection);
}

void SceneTrashReorderGrid::previewEnter(const QVariantMap& preview) {
  const std::string id = preview.value(QStringLiteral("sceneCardId")).toString().toStdString();
  if (lockedPreviewId_ && *lockedPreviewId_ != id) return;
  if (callbacks_.showCardPreview) callbacks_.showCardPreview(preview);
}

// The locked card's preview stays when the pointer leaves its tile, as happens during a drag.
void SceneTrashReorderGrid::previewExit(const std::string& sceneCardId) {
  if (lockedPreviewId_ && *lockedPreviewId_ == sceneCardId) return;
  if (callbacks_.hideCardPreview) callbacks_.hideCardPreview(sceneCardId);
}

void SceneTrashReorderGrid::lockPreviewFor(const SceneDiscardViewerItem& item) {
  const QVariantMap preview = discardViewerItemPreview(item);
  // A hidden card has no preview, so it holds no lock and drops the previous one.
  if (preview.isEmpty()) {
    lockedPreviewId_.reset();
    return;
  }
  lockedPreviewId_ = preview.value(QStringLiteral("sceneCardId")).toString().toStdString();
  if (callbacks_.showCardPreview) callbacks_.showCardPreview(preview);
}

void SceneTrashReorderGrid::clearPreviewLock(bool hide) {
  // The lock is released before the callback runs, so preview calls made from it are no longer
  // held back.
  const auto locked = lockedPreviewId_;
  lockedPreviewId_.reset();
  if (hide && locked && callbacks_.hideCardPreview) callbacks_.hideCardPreview(*locked);
}

}  // namespace zelk::online::game_scene::views
