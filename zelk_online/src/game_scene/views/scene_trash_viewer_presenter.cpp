/*
 * Turns one side's trash and the current selection state into what the view binds to: keyed tile
 * rows, layout values and mode buttons. Input flows one way: setInput derives items, targets and
 * layout, passes them to the reorder grid, then publishes rows and signals. Pointer events come
 * back through the invokable methods, where a pending choice is answered by taps on tiles and
 * otherwise the reorder grid interprets drags, paints and hovers. Neither path edits the trash or
 * the order here; results leave through the handlers, and the display follows with the next
 * setInput. Since rows also read the grid's drag state, the methods that change that state rebuild
 * them afterwards.
 */
#include "game_scene/views/scene_trash_viewer_presenter.h"

#include "game_scene/motion/motion_scope_clock.h"
#include "game_scene/views/scene_board_rows.h"
#include "game_scene/views/scene_frame_clock.h"
#include "game_scene/views/scene_view_rows.h"

namespace zelk::online::game_scene::views {

namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

QRectF qrect(const SceneRect& rect) { return {rect.left, rect.top, rect.width(), rect.height()}; }
SceneOffset offset(QPointF point) { return {point.x(), point.y()}; }
// Milliseconds to whole microseconds, with any finer fraction cut off: 12.5 becomes 12500. An
// unknown time of 0 stays 0.
microseconds eventTime(double timestamp) { return microseconds(static_cast<std::int64_t>(timestamp * 1000)); }
// The frame clock's time, passed to the grid beside the event time, which comes from the input
// event itself.
microseconds rawNow() { return SceneFrameClock::instance().now(); }

// The names the row model is built with. They match the keys that tileRow writes, so a new tile
// property has to be added in both places.
QStringList fields() {
  return {"key",
          "x",
          "y",
          "width",
          "height",
          "card",
          "count",
          "selectedIndex",
          "showSelectionOrder",
          "targetable",
          "tappable",
          "hiddenInSlot",
          "preview",
          "previewSuppressed"};
}

}  // namespace

// The grid's callbacks capture this object and read handlers_ only when they run. The handlers may
// therefore be set after construction, and while they are null the grid's results are dropped.
SceneTrashViewer::SceneTrashViewer(QObject* parent)
    : QObject(parent),
      grid_(SceneTrashReorderGridCallbacks{.orderChanged =
                                               [this](const std::vector<std::string>& ids) {
                                                 if (handlers_ != nullptr) handlers_->changeTrashViewerOrder(ids);
                                               },
                                           .selectTrainingTrashCard =
                                               [this](const std::string& id) {
                                                 if (handlers_ != nullptr) handlers_->selectTrainingTrashCard(id);
                                               },
                                           .reorderTrainingTrashSelection =
                                               [this](const std::vector<std::string>& ids) {
                                                 if (handlers_ != nullptr)
                                                   handlers_->reorderTrainingTrashSelection(ids);
                                               },
                                           .showCardPreview =
                                               [this](const QVariantMap& preview) {
                                                 if (handlers_ != nullptr) handlers_->showCardPreview(preview);
                                               },
                                           .hideCardPreview =
                                               [this](const std::string& id) {
                                                 if (handlers_ != nullptr) handlers_->hideCardPreview(id);
                                               }}),
      rows_(fields()) {
  // Every tile is placed from its row, and a reorder drag changes the order on every pass.
  rows_.setKeepsRowPlaces(true);
}

// The steps depend on each other: the layout needs the number of items, the grid needs items and
// layout, and the rows read all three. Moving rebuildRows before syncGrid would publish tiles with
// the grid's state for the previous input.
void SceneTrashViewer::setInput(SceneTrashViewerInput input) {
  input_ = std::move(input);
  const auto cards = orderedDiscardCards(input_.trash, input_.order);
  // Selection always works on single cards.
  items_ = discardViewerItems(cards, input_.merged && !selectionMode());
  // Training selection makes each card in the trash a target and takes precedence over a pending
  // choice. Otherwise the choice's own valid ids are used, which may include cards outside this
  // trash. With neither, the set stays empty.
  targetableIds_.clear();
  if (input_.trainingSelectable) {
    for (const auto& card : cards) targetableIds_.insert(card.instanceId);
  } else if (input_.pendingChoice) {
    for (const auto& id : input_.pendingChoice->validInstanceIds()) targetableIds_.insert(id);
  }
  // Counts tiles, not cards: three copies merged into one item take up one slot.
  layout_ = discardViewerLayout(input_.tableSize, input_.cardSize, input_.sceneGap, static_cast<int>(items_.size()));
  syncGrid();
  rebuildRows();
  // Asked last, so whoever reacts to the signal already finds the new rows and layout in place.
  if (shown_.changed(*this)) Q_EMIT changed();
}

void SceneTrashViewer::syncGrid() {
  // During a pending choice the grid gets no items, so it has no tiles of its own to drag while
  // taps do the choosing.
  grid_.setInput({.items = staticGrid() ? std::vector<SceneDiscardViewerItem>{} : items_,
                  .layout = layout_,
                  .trainingSelection = input_.trainingSelectable,
                  .trainingSelectionKeys = input_.trainingSelectionKeys,
                  .tapLimit = input_.tapLimit});
}

// Returns a pointer into items_, or null for an unknown key. The next setInput replaces that
// vector, so the pointer must not be kept beyond the current call.
const SceneDiscardViewerItem* SceneTrashViewer::item(const QString& key) const {
  const auto found = std::ranges::find(items_, key.toStdString(), &SceneDiscardViewerItem::key);
  return found == items_.end() ? nullptr : &*found;
}

SceneTrashViewer::TileValue SceneTrashViewer::tileValue(const SceneDiscardViewerItem& item) const {
  // The slot index is the item's distance from the start of items_, so the argument has to be an
  // element of that vector. A copy of an item would give a meaningless index.
  TileValue value{.item = item, .slot = layout_.slotRect(static_cast<int>(&item - items_.data()))};
  std::size_t selectedCount = 0;
  // Three cases: training selection looks up its own keys, a plain reorder grid has no selection
  // and gets -1 with a count of 0, and a pending choice looks up its selected ids. Training comes
  // first if both are present.
  if (input_.trainingSelectable || !staticGrid()) {
    value.selectedIndex = input_.trainingSelectable ? firstSelectedIndexForItem(item, input_.trainingSelectionKeys) : -1;
    selectedCount = input_.trainingSelectable ? input_.trainingSelectionKeys.size() : 0;
  } else {
    value.selectedIndex = selectedIndexForItem(item, input_.pendingSelectedIds);
    selectedCount = input_.pendingSelectedIds.size();
  }
  // Depends on the whole selection, not on this tile: with one card selected no tile shows an
  // order, with two all tiles carry the flag, even those whose index is -1.
  value.showSelectionOrder = selectedCount > 1;
  // Only the static grid marks targets and takes taps. In training selection without a pending
  // choice both flags stay false, because picks come from the reorder grid through its callback.
  if (staticGrid() && selectionMode()) {
    for (const auto& card : item.cards) value.targetable = value.targetable || targetableIds_.contains(card.instanceId);
  }
  value.tappable = staticGrid() && selectionMode();
  value.hiddenInSlot = !staticGrid() && grid_.slotHidden(item.key);
  value.previewSuppressed = !staticGrid() && grid_.previewSuppressed(item);
  return value;
}

// Reads nothing but the value, which is what lets the cache reuse a row when the value compares
// equal. Anything new that a row shows must go into TileValue first, or a change to it would go
// unnoticed.
QVariantMap SceneTrashViewer::tileRow(const TileValue& value) {
  const auto& item = value.item;
  const auto& slot = value.slot;
  const QVariantMap preview = discardViewerItemPreview(item);
  return {{QStringLiteral("key"), QString::fromStdString(item.key)},
          {QStringLiteral("x"), slot.left},
          {QStringLiteral("y"), slot.top},
          {QStringLiteral("width"), slot.width()},
          {QStringLiteral("height"), slot.height()},
          {QStringLiteral("card"), sceneHandCardRow(item.card())},
          {QStringLiteral("count"), item.count()},
          {QStringLiteral("selectedIndex"), value.selectedIndex},
          {QStringLiteral("showSelectionOrder"), value.showSelectionOrder},
          {QStringLiteral("targetable"), value.targetable},
          {QStringLiteral("tappable"), value.tappable},
          {QStringLiteral("hiddenInSlot"), value.hiddenInSlot},
          {QStringLiteral("preview"), preview.isEmpty() ? QVariant() : QVariant(preview)},
          {QStringLiteral("previewSuppressed"), value.previewSuppressed}};
}

// Values are made for all items in display order, and the cache decides which rows need building
// again. The grid signal follows the rows, so callers that rebuild need not emit it themselves.
void SceneTrashViewer::rebuildRows() {
  std::vector<TileValue> values;
  values.reserve(items_.size());
  for (const auto& entry : items_) values.push_back(tileValue(entry));
  rows_.setRows(tileRows_.rows(std::move(values), [](const TileValue& value, int) { return tileRow(value); }));
  if (gridShown_.changed(*this)) Q_EMIT gridChanged();
}

QRectF SceneTrashViewer::viewportRect() const { return qrect(layout_.viewportRect); }
QRectF SceneTrashViewer::modeControlRect() const { return qrect(layout_.modeControlRect); }

// Empty when the control is not shown. In selection mode the buttons are built as locked. The two
// keys order their parts differently: id X on the own side gives "mode-X-self" for the button but
// "mode-selected-self-X" for the marker.
QVariantList SceneTrashViewer::modeButtons() const {
  QVariantList buttons;
  if (!input_.showsModeControl) return buttons;
  for (const auto& button : discardViewerModeButtons(input_.merged, selectionMode())) {
    const QString id = QString::fromStdString(button.id);
    buttons.push_back(
        QVariantMap{{QStringLiteral("id"), id},
                    {QStringLiteral("label"), QString::fromStdString(button.label)},
                    {QStringLiteral("selected"), button.selected},
                    {QStringLiteral("enabled"), button.enabled},
                    {QStringLiteral("key"), QStringLiteral("game-scene-discard-viewer-mode-%1-%2").arg(id, side())},
                    {QStringLiteral("markerKey"),
                     QStringLiteral("game-scene-discard-viewer-mode-selected-%1-%2").arg(side(), id)}});
  }
  return buttons;
}

// An invalid QVariant means there is nothing to draw: no drag, no visual rectangle yet, or the
// dragged item has left items_.
QVariant SceneTrashViewer::dragTile() const {
  const auto& drag = grid_.drag();
  const auto rect = grid_.dragVisualRect(rawNow());
  if (!drag || !rect) return {};
  const auto* dragged = item(QString::fromStdString(drag->itemKey));
  if (dragged == nullptr) return {};
  QVariantMap row = tileRow(*dragged);
  // The view eases the press offset away itself, from the current rectangle.
  const SceneRect current = drag->presentation.currentRect();
  // With animations off the tile is drawn under the pointer at once.
  const SceneOffset press = motion::SceneMotionPlatformFlags::current().motionDisabled()
                                ? SceneOffset{}
                                : drag->presentation.pressVisualOffset.value_or(SceneOffset{});
  // Replaces the slot position that tileRow wrote, while width and height remain those of the
  // slot.
  row.insert(QStringLiteral("x"), current.left);
  row.insert(QStringLiteral("y"), current.top);
  row.insert(QStringLiteral("pressOffsetX"), press.dx);
  row.insert(QStringLiteral("pressOffsetY"), press.dy);
  return row;
}

// Keeps the tile's slot position and adds the two rectangles to move between. The serial
// identifies this motion, and the view hands it back to returnMotionFinished.
QVariant SceneTrashViewer::returnMotion() const {
  const auto& motion = grid_.returnMotion();
  if (!motion) return {};
  const auto* moving = item(QString::fromStdString(motion->itemKey));
  if (moving == nullptr) return {};
  QVariantMap row = tileRow(*moving);
  row.insert(QStringLiteral("serial"), static_cast<int>(motion->serial));
  row.insert(QStringLiteral("fromRect"), qrect(motion->fromRect));
  row.insert(QStringLiteral("toRect"), qrect(motion->toRect));
  return row;
}

void SceneTrashViewer::requestClose() {
  if (handlers_ != nullptr) handlers_->closeTrashViewer();
}

// Changes no state here: a press only asks the handlers to toggle, and the merged flag changes
// with a later setInput. An unknown id, a disabled button or one that does not toggle has no
// effect.
void SceneTrashViewer::pressModeButton(const QString& id) {
  for (const auto& button : discardViewerModeButtons(input_.merged, selectionMode())) {
    if (QString::fromStdString(button.id) != id) continue;
    if (button.enabled && button.toggles && handlers_ != nullptr) handlers_->toggleTrashViewerMerged();
  }
}

void SceneTrashViewer::tapItem(const QString& key) {
  const auto* tapped = item(key);
  if (tapped == nullptr || !selectionMode() || handlers_ == nullptr) return;
  // Taken as a copy before the handler runs, so nothing here depends on items_ if the handler
  // leads to a new input.
  const std::string id = targetCardIdForItem(*tapped, targetableIds_);
  if (input_.trainingSelectable) {
    handlers_->selectTrainingTrashCard(id);
  } else {
    handlers_->selectTrashCard(id);
  }
}

// The region has the viewport's size but starts at zero, because the point is relative to the
// viewport and not to the table.
bool SceneTrashViewer::emptyPoint(QPointF point, double scrollOffset) const {
  const SceneSize region{layout_.viewportRect.width(), layout_.viewportRect.height()};
  return discardViewerPointIsEmpty(layout_, region, point, scrollOffset);
}

void SceneTrashViewer::regionPointerDown(int pointer, double x, double y, double scrollOffset) {
  emptyClick_.pointerDown(pointer, emptyPoint({x, y}, scrollOffset));
}

// Tests the release with its own scroll offset, so the tiles are looked up where they are drawn
// now and not where they were at the press.
void SceneTrashViewer::regionPointerUp(int pointer, double x, double y, double scrollOffset) {
  if (emptyClick_.pointerUp(pointer, emptyPoint({x, y}, scrollOffset))) requestClose();
}

void SceneTrashViewer::regionPointerCancel(int pointer) { emptyClick_.pointerCancel(pointer); }

void SceneTrashViewer::dragStart(const QString& key, int pointer, int buttons, QRectF rect, QPointF point,
                                 double timestamp) {
  grid_.dragStart(key.toStdString(), pointer, Qt::MouseButtons(buttons), sceneRect(rect), offset(point),
                  eventTime(timestamp), rawNow());
  rebuildRows();
}

// Both flags are read before the grid handles the move, since the move can change them.
void SceneTrashViewer::dragMove(int pointer, QPointF point, const QVariant& frameRect) {
  const bool wasVisible = grid_.drag() && grid_.drag()->visible();
  const bool hadDrag = grid_.drag().has_value();
  std::optional<SceneRect> frame;
  // An undefined value, or a rectangle without positive width and height, leaves the frame empty.
  if (frameRect.canConvert<QRectF>() && frameRect.toRectF().isValid()) frame = sceneRect(frameRect.toRectF());
  grid_.dragMove(pointer, offset(point), rawNow(), frame);
  if (!hadDrag) return;
  // On the move that first makes the drag visible, the rows are rebuilt so the tile's slot can be
  // hidden. Later moves only need the drag tile's new position, so they skip the rows and just
  // signal the grid.
  if (!wasVisible && grid_.drag() && grid_.drag()->visible()) {
    rebuildRows();
  } else {
    if (gridShown_.changed(*this)) Q_EMIT gridChanged();
  }
}

// Rebuilds after the grid has ended the drag, so each slot's hidden and preview flags are read
// from the new state. Without a drag the call does nothing.
void SceneTrashViewer::dragEnd(int pointer, double timestamp, bool cancelled) {
  if (!grid_.drag()) return;
  grid_.dragEnd(pointer, eventTime(timestamp), rawNow(), cancelled);
  rebuildRows();
}

// The paint calls are only forwarded. Unlike the drag calls they rebuild no rows.
void SceneTrashViewer::paintStart(const QString& key, int pointer, int buttons) {
  grid_.paintStart(key.toStdString(), pointer, Qt::MouseButtons(buttons));
}

void SceneTrashViewer::paintMove(int pointer, QPointF point) { grid_.paintMove(pointer, offset(point)); }

void SceneTrashViewer::paintEnd(int pointer, bool cancelled) { grid_.paintEnd(pointer, cancelled); }

// A tile without a preview publishes an invalid value, which arrives here as an empty map and is
// ignored. The static grid reports directly to the handlers, while the reorder grid gets the event
// first and answers through its callbacks.
void SceneTrashViewer::previewEnter(const QVariant& preview) {
  const QVariantMap map = preview.toMap();
  if (map.isEmpty()) return;
  if (staticGrid()) {
    if (handlers_ != nullptr) handlers_->showCardPreview(map);
    return;
  }
  grid_.previewEnter(map);
}

void SceneTrashViewer::previewExit(const QString& sceneCardId) {
  if (staticGrid()) {
    if (handlers_ != nullptr) handlers_->hideCardPreview(sceneCardId.toStdString());
    return;
  }
  grid_.previewExit(sceneCardId.toStdString());
}

// A report that arrives when no return motion is left is ignored. Otherwise the rows are rebuilt
// so that the tile's slot follows the grid's new state.
void SceneTrashViewer::returnMotionFinished(int serial) {
  if (!grid_.returnMotion()) return;
  grid_.returnMotionFinished(serial);
  rebuildRows();
}

}  // namespace zelk::online::game_scene::views
