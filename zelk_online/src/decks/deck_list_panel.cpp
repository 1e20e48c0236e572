/*
 * Turns pointer events on deck tiles into selections and reorders, and works out where the tiles
 * stand meanwhile. DeckListPanel stamps the events with a time and passes them to
 * DeckListPanelLogic, which answers through hooks: a redraw rebuilds the tile rows, the others
 * become signals. A press is tracked first, becomes a drag on a move, and ends as a selection, a
 * reorder or nothing. After a reorder the drag state outlives the pointer until settleFinished()
 * clears it, so the dropped tile can slide into place.
 */
#include "decks/deck_list_panel.h"

#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <regex>

namespace zelk::online::decks {

DeckListGeometry DeckListGeometry::forColumnWidth(double width) {
  DeckListGeometry geometry;
  // 12 of column padding and 4 of tile padding on each side.
  geometry.pictureWidth = std::max(0.0, std::max(0.0, width - 24) - 8);
  // A column 232 wide gives a picture 200 wide and a slot about 288 high, so slots start about 296
  // apart once the gap is added.
  geometry.slotHeight = geometry.pictureWidth / deckCardAspectRatio + 8;
  return geometry;
}

// An index equal to count is let through and gives the place just after the last slot's gap;
// anything beyond is held there.
double DeckListGeometry::slotTopForIndex(int index, int count) const {
  return std::clamp(index, 0, std::max(0, count)) * pitch();
}

double DeckListGeometry::contentHeight(int count) const {
  if (count <= 0) return 0;
  // There is no gap after the last slot: three slots of 288 take 864 + 16 = 880.
  return count * slotHeight + (count - 1) * deckListSlotGap;
}

// "Reef 2" gives "2", while "Reef2" and a bare "2" give none, since white space must stand before
// the digits.
std::optional<std::string> deckDuplicateLabel(const std::string& displayName) {
  static const std::regex suffix(R"(\s(\d+)$)");
  std::smatch match;
  if (!std::regex_search(displayName, match, suffix)) return std::nullopt;
  return match[1].str();
}

// ---------------------------------------------------------------------------

bool DeckListPanelLogic::setDecks(std::vector<std::string> deckIds) {
  // Compared before the move below replaces the old list. An added or removed deck counts as a
  // change of order too.
  const bool orderChanged = deckIds != decks_;
  decks_ = std::move(deckIds);
  // A drag survives new decks as long as its deck is still listed. No redraw is asked for here, as
  // DeckListPanel::setDecks() rebuilds the tiles itself.
  if (draggedDeckId_ && indexOf(*draggedDeckId_) < 0) clearDragState(false);
  return orderChanged;
}

void DeckListPanelLogic::setColumnWidth(double width) { geometry_ = DeckListGeometry::forColumnWidth(width); }

int DeckListPanelLogic::indexOf(const std::string& deckId) const {
  const auto found = std::find(decks_.begin(), decks_.end(), deckId);
  return found == decks_.end() ? -1 : static_cast<int>(found - decks_.begin());
}

std::vector<std::string> DeckListPanelLogic::visualDecks() const {
  if (!draggedDeckId_ || indexOf(*draggedDeckId_) < 0) return decks_;
  const int own = indexOf(*draggedDeckId_);
  std::vector<std::string> order;
  for (const auto& id : decks_)
    if (id != *draggedDeckId_) order.push_back(id);
  // The target counts places in the list without the dragged deck, which equals its final index: A
  // dragged to 2 in A B C D gives B C A D. The clamp covers a list that shrank during the drag.
  const int place = std::clamp(targetIndex_.value_or(own), 0, std::max(0, count() - 1));
  order.insert(order.begin() + place, *draggedDeckId_);
  return order;
}

std::vector<DeckListPlacement> DeckListPanelLogic::placements() const {
  std::vector<DeckListPlacement> placed;
  double running = 0;
  for (const auto& id : visualDecks()) {
    const bool dragged = draggedDeckId_ == id;
    placed.push_back({.deckId = id,
                      .top = dragged ? dragTop_.value_or(running) : running,
                      .height = geometry_.slotHeight,
                      .dragged = dragged,
                      .settling = dragged && settling_});
    // The dragged deck keeps its slot free in the order shown.
    running += geometry_.pitch();
  }
  return placed;
}

double DeckListPanelLogic::clampDragTop(double top) const {
  // The lowest top is that of the last slot: with three slots of 288, 880 - 288 = 592, or two
  // pitches.
  const double bottom = std::max(0.0, geometry_.contentHeight(count()) - geometry_.slotHeight);
  return std::clamp(top, 0.0, bottom);
}

// The gap below a slot counts as part of it. The result may be negative or past the end, so the
// caller clamps it.
int DeckListPanelLogic::targetIndexForCenter(double contentY) const {
  const double pitch = geometry_.pitch();
  if (pitch <= 0) return 0;
  return static_cast<int>(std::floor(contentY / pitch));
}

void DeckListPanelLogic::pointerDown(int pointer, int buttons, const std::string& deckId, double localY,
                                     double contentY, Clock::time_point time) {
  // The value is the whole button mask, so a press with a second button held is ignored as well.
  if (buttons != 1) return;
  clearDragState(false);
  trackedPointer_ = pointer;
  pressedDeckId_ = deckId;
  pressGrabOffset_ = std::clamp(localY, 0.0, std::max(0.0, geometry_.slotHeight));
  lastContentY_ = contentY;
  pressTime_ = time;
}

void DeckListPanelLogic::pointerMove(int pointer, const std::string* tileDeckId, double contentY) {
  if (trackedPointer_ != pointer) return;
  lastContentY_ = contentY;
  if (!draggedDeckId_) {
    // There is no distance threshold: the first move from the pressed tile, or from the pointer's
    // own route, starts the drag. A move reported by another tile only updates the last position.
    if (pressedDeckId_ && (tileDeckId == nullptr || *tileDeckId == *pressedDeckId_))
      startDrag(*pressedDeckId_, pointer);
    return;
  }
  updateDragPosition(contentY);
}

void DeckListPanelLogic::startDrag(const std::string& deckId, int pointer) {
  if (!shown() || trackedPointer_ != pointer || pressedDeckId_ != deckId) return;
  const int index = indexOf(deckId);
  if (index < 0) return;
  const double height = geometry_.slotHeight;
  const double grab = std::clamp(pressGrabOffset_.value_or(height / 2), 0.0, std::max(0.0, height));
  // Keeps the grabbed point under the pointer; without a known position the tile starts from its
  // own slot.
  const double top = lastContentY_ ? *lastContentY_ - grab : geometry_.slotTopForIndex(index, count());
  draggedDeckId_ = deckId;
  targetIndex_ = index;
  dragGrabOffset_ = grab;
  dragTop_ = clampDragTop(top);
  if (hooks_.redraw) hooks_.redraw();
  // The drag begins at the deck's own index, and this call then moves the target if the pointer is
  // already over another slot.
  if (lastContentY_) updateDragPosition(*lastContentY_);
}

void DeckListPanelLogic::updateDragPosition(double contentY) {
  if (!draggedDeckId_) return;
  const double grab = dragGrabOffset_.value_or(0);
  const double top = clampDragTop(contentY - grab);
  // Taken from the unclamped position, so pulling past either end still reaches the first or last
  // slot. With slot height 288, pitch 296 and grab 100, a pointer at 420 puts the centre at 464,
  // which is slot 1.
  const double centre = contentY - grab + geometry_.slotHeight / 2;
  const int target = count() <= 1 ? 0 : std::clamp(targetIndexForCenter(centre), 0, count() - 1);
  // A redraw rebuilds all the rows, so a move that changes neither place nor target asks for none.
  if (targetIndex_ == target && dragTop_ == top) return;
  targetIndex_ = target;
  dragTop_ = top;
  if (hooks_.redraw) hooks_.redraw();
}

void DeckListPanelLogic::pointerUp(int pointer, const std::string* tileDeckId, Clock::time_point time) {
  if (trackedPointer_ != pointer) return;
  if (draggedDeckId_) {
    finishDrag(time);
    return;
  }
  std::optional<std::string> chosen;
  // A release on a tile selects only if it is the pressed one; a release without a tile needs the
  // pressed deck still to be listed.
  if (pressedDeckId_ && (tileDeckId != nullptr ? *tileDeckId == *pressedDeckId_ : indexOf(*pressedDeckId_) >= 0))
    chosen = pressedDeckId_;
  // Cleared before the hook runs, so code called from it finds no press in progress; chosen keeps
  // its own copy of the id.
  clearDragState();
  if (chosen && hooks_.onSelect) hooks_.onSelect(*chosen);
}

void DeckListPanelLogic::finishDrag(Clock::time_point releaseTime) {
  if (!draggedDeckId_) {
    clearDragState();
    return;
  }
  const auto shownOrder = visualDecks();
  if (shownOrder != decks_) {
    const auto place = std::find(shownOrder.begin(), shownOrder.end(), *draggedDeckId_);
    const int j = place == shownOrder.end() ? -1 : static_cast<int>(place - shownOrder.begin());
    // Only the pointer is let go, which makes a second release event do nothing, while the dragged
    // id and target stay to hold the new order on screen.
    releasePointerTracking();
    if (j >= 0) targetIndex_ = j;
    dragTop_ = geometry_.slotTopForIndex(std::max(j, 0), count());
    settling_ = true;
    if (hooks_.redraw) hooks_.redraw();
    // Called last, with the settling state complete, because the receiver may hand in new decks at
    // once. If decks_ still has the old order when settling ends, the tiles return to it.
    if (hooks_.onReorder) hooks_.onReorder(shownOrder);
    return;
  }
  // Since any move starts a drag, a click with a slight movement ends up here. A release after 299
  // ms selects, one after exactly 300 ms does not.
  const bool shortDrag = pressTime_ && releaseTime - *pressTime_ < deckListShortDragLimit;
  const auto dragged = *draggedDeckId_;
  clearDragState();
  if (shortDrag && indexOf(dragged) >= 0 && hooks_.onSelect) hooks_.onSelect(dragged);
}

void DeckListPanelLogic::pointerCancel(int pointer) {
  if (trackedPointer_ != pointer) return;
  clearDragState();
}

void DeckListPanelLogic::settleFinished() {
  // A new press clears the flag, so a late end of the slide cannot cancel that press.
  if (settling_) clearDragState();
}

void DeckListPanelLogic::dispose() { clearDragState(false); }

void DeckListPanelLogic::releasePointerTracking() {
  trackedPointer_.reset();
  pressedDeckId_.reset();
  pressGrabOffset_.reset();
  lastContentY_.reset();
  pressTime_.reset();
}

void DeckListPanelLogic::clearDragState(bool notify) {
  // Worked out before the resets below erase the answer.
  const bool needsRedraw = draggedDeckId_ || targetIndex_ || settling_;
  releasePointerTracking();
  draggedDeckId_.reset();
  targetIndex_.reset();
  dragGrabOffset_.reset();
  dragTop_.reset();
  settling_ = false;
  if (notify && needsRedraw && shown() && hooks_.redraw) hooks_.redraw();
}

// ---------------------------------------------------------------------------

namespace {
Scheduler*& testScheduler() {
  static Scheduler* scheduler = nullptr;
  return scheduler;
}
}  // namespace

void DeckListPanel::setSchedulerForTesting(Scheduler* scheduler) { testScheduler() = scheduler; }

DeckListPanel::DeckListPanel(QObject* parent)
    : QObject(parent),
      logic_({.onSelect = [this](const std::string& id) { Q_EMIT selectRequested(QString::fromStdString(id)); },
              .onReorder =
                  [this](const std::vector<std::string>& ids) {
                    QStringList order;
                    for (const auto& id : ids) order.push_back(QString::fromStdString(id));
                    Q_EMIT reorderRequested(order);
                  },
              .redraw = [this] { rebuildTiles(); },
              .shown = [this] { return !disposed_; }}) {
  // The first field, "key", carries the deck id. As a child of the panel, the model is deleted
  // with it.
  tiles_ = new game_scene::views::SceneKeyedListModel(
      {"key", "deckId", "slotTop", "dragged", "settling", "selected", "duplicateLabel", "leaderId", "leaderSet",
       "leaderName", "hasLeader"},
      this);
}

DeckListPanel::~DeckListPanel() { dispose(); }

// Press and release must be stamped by the same clock, as finishDrag() subtracts one from the
// other.
DeckListPanelLogic::Clock::time_point DeckListPanel::now() const {
  Scheduler& scheduler = testScheduler() != nullptr ? *testScheduler() : QtEventLoopScheduler::instance();
  return scheduler.monotonicNow();
}

void DeckListPanel::setDecks(const QVariantList& decks) {
  deckRows_ = decks;
  std::vector<std::string> ids;
  for (const auto& row : decks) ids.push_back(row.toMap().value("id").toString().toStdString());
  const bool orderChanged = logic_.setDecks(std::move(ids));
  Q_EMIT decksChanged();
  Q_EMIT layoutChanged();
  // Runs even when the order is unchanged, because names and leaders in the rows may differ.
  rebuildTiles();
  if (orderChanged) Q_EMIT closeMenuRequested();
}

void DeckListPanel::setSelectedDeckId(const QString& id) {
  if (id == selectedDeckId_) return;
  selectedDeckId_ = id;
  Q_EMIT selectedDeckIdChanged();
  rebuildTiles();
}

void DeckListPanel::setColumnWidth(double width) {
  if (width == columnWidth_) return;
  columnWidth_ = width;
  logic_.setColumnWidth(width);
  Q_EMIT layoutChanged();
  rebuildTiles();
}

void DeckListPanel::rebuildTiles() {
  if (disposed_) return;
  QHash<QString, QVariantMap> byId;
  for (const auto& row : deckRows_) {
    const auto map = row.toMap();
    byId.insert(map.value("id").toString(), map);
  }
  std::vector<QVariantMap> rows;
  // Rows keep the page's order; only their places move, so a tile (and its
  // picture) survives a reorder.
  const auto placed = logic_.placements();
  for (const auto& id : logic_.decks()) {
    const auto qid = QString::fromStdString(id);
    const auto place = std::find_if(placed.begin(), placed.end(), [&](const auto& p) { return p.deckId == id; });
    // Skips a deck that has no place in the order shown.
    if (place == placed.end()) continue;
    const auto deck = byId.value(qid);
    const auto label = deckDuplicateLabel(deck.value("displayName").toString().toStdString());
    rows.push_back({{"key", qid},
                    {"deckId", qid},
                    {"slotTop", place->top},
                    {"dragged", place->dragged},
                    {"settling", place->settling},
                    {"selected", qid == selectedDeckId_},
                    {"duplicateLabel", label ? QString::fromStdString(*label) : QString()},
                    {"leaderId", deck.value("leaderId")},
                    {"leaderSet", deck.value("leaderSet")},
                    {"leaderName", deck.value("leaderName")},
                    {"hasLeader", deck.value("hasLeader")}});
  }
  tiles_->setRows(rows);
  Q_EMIT placementsChanged();
}

void DeckListPanel::pointerDown(const QString& deckId, int buttons, double localY, double contentY, int pointer) {
  logic_.pointerDown(pointer, buttons, deckId.toStdString(), localY, contentY, now());
}

void DeckListPanel::pointerMove(const QString& deckId, double contentY, int pointer) {
  const auto id = deckId.toStdString();
  // An empty id becomes a null pointer, which the logic reads as an event without a tile.
  logic_.pointerMove(pointer, deckId.isEmpty() ? nullptr : &id, contentY);
}

void DeckListPanel::pointerUp(const QString& deckId, int pointer) {
  const auto id = deckId.toStdString();
  logic_.pointerUp(pointer, deckId.isEmpty() ? nullptr : &id, now());
}

void DeckListPanel::pointerCancel(int pointer) { logic_.pointerCancel(pointer); }

void DeckListPanel::settleFinished() { logic_.settleFinished(); }

bool DeckListPanel::offersMenu(const QString& deckId) const {
  // Holds while the tile settles too, since the dragged id is kept until then.
  return logic_.draggedDeckId() != deckId.toStdString();
}

void DeckListPanel::dispose() {
  // The destructor calls this again, so the flag keeps the signal from being sent twice.
  if (disposed_) return;
  logic_.dispose();
  disposed_ = true;
  Q_EMIT closeMenuRequested();
}

}  // namespace zelk::online::decks
