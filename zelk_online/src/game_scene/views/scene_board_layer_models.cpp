// The layers' records come before any Qt header, whose keywords they use as names.
#include "game_scene/views/scene_board_rows.h"
#include "game_scene/views/scene_board_card_layer.h"
#include "game_scene/views/scene_cost_don_layer.h"

#include "game_scene/views/scene_board_layer_models.h"
#include "game_scene/views/scene_notify_gate.h"
#include "game_scene/views/scene_row_cache.h"

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>

#include "enum_names.h"
#include "game_scene/views/scene_view_rows.h"

namespace zelk::online::game_scene::views {
namespace {

QString boardLayerModelsText(const std::string& value) { return QString::fromStdString(value); }

// The kind goes out as the text from enumName, so the view compares words and not enum numbers.
QVariantList labelRows(const ImmutableList<engine::CardEffectLabel>& labels) {
  QVariantList rows;
  for (const auto& label : labels) {
    rows.push_back(QVariantMap{{QStringLiteral("id"), boardLayerModelsText(label.id)},
                               {QStringLiteral("text"), boardLayerModelsText(label.text)},
                               {QStringLiteral("kind"), boardLayerModelsText(std::string(engine::enumName(label.kind)))}});
  }
  return rows;
}

// A null card is an expected case: set and name become empty strings while the ids and the label
// are still filled, so the row has the same keys either way.
QVariantMap cardPictureRow(const std::string& instanceId, const std::string& cardId, const TidewakeCardPtr& card,
                           const std::string& label) {
  return {{QStringLiteral("instanceId"), boardLayerModelsText(instanceId)},
          {QStringLiteral("cardId"), boardLayerModelsText(cardId)},
          {QStringLiteral("cardSet"), card ? boardLayerModelsText(card->set()) : QString()},
          {QStringLiteral("cardName"), card ? boardLayerModelsText(card->name()) : QString()},
          {QStringLiteral("label"), boardLayerModelsText(label)}};
}

// The fraction is dropped, not rounded: 230900 microseconds give 230, and anything below 1000
// gives 0.
int boardLayerModelsWholeMilliseconds(std::chrono::microseconds duration) {
  return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(duration).count());
}

// The pointer leads into the given vector, so it must not be kept past the next rebuild, which
// replaces the entries. An unknown id gives null, which the handlers take as nothing to do.
template <typename Entry>
const Entry* entryById(const std::vector<Entry>& entries, const QString& id) {
  const std::string key = id.toStdString();
  const auto found = std::ranges::find(entries, key, &Entry::id);
  return found == entries.end() ? nullptr : &*found;
}

// Where a lane card starts its next movement; an empty motion id starts nowhere.
QVariantMap laneStartRow(const std::optional<SceneRect>& from, const std::optional<std::int64_t>& motionId) {
  // A rectangle without a motion id still fills the four numbers, so they do not mark a start by
  // themselves. Sent as text, the 64-bit id keeps all its digits, which a QML number cannot
  // promise above 2^53.
  const SceneRect rect = from.value_or(SceneRect{});
  const bool starts = from && motionId;
  return {{QStringLiteral("fromX"), rect.left},
          {QStringLiteral("fromY"), rect.top},
          {QStringLiteral("fromWidth"), rect.width()},
          {QStringLiteral("fromHeight"), rect.height()},
          {QStringLiteral("motionId"), starts ? QString::number(*motionId) : QString()}};
}

}  // namespace

// The trash tile below builds its cards with this too, so a key added here reaches both.
QVariantMap sceneHandCardRow(const SceneHandCard& card) {
  QVariantMap row = cardPictureRow(card.instanceId, card.cardId, card.card, card.label());
  row.insert(QStringLiteral("hidden"), card.hidden);
  return row;
}

// Without a tap card an invalid QVariant is sent, which QML sees as undefined, so its fields can
// be read only after a test.
QVariantMap sceneTrashTileRow(const SceneTrashTile& tile) {
  QVariantList cards;
  for (const auto& card : tile.visible) cards.push_back(sceneHandCardRow(card));
  return {{QStringLiteral("empty"), tile.empty},
          {QStringLiteral("side"), tile.side},
          {QStringLiteral("pileKey"), tile.pileKey()},
          {QStringLiteral("frameKey"), tile.frameKey()},
          {QStringLiteral("layoutCount"), tile.layoutCount},
          {QStringLiteral("invisibleTapArea"), tile.invisibleTapArea},
          {QStringLiteral("cards"), cards},
          {QStringLiteral("tapCard"), tile.tapCard ? QVariant(sceneHandCardRow(*tile.tapCard)) : QVariant()}};
}

// Width, height and radius hold for the whole pile and are sent once; a card adds just its index,
// top and key.
QVariantMap scenePileLayoutRow(const ScenePileLayout& layout) {
  QVariantList cards;
  for (const auto& card : layout.cards) {
    cards.push_back(QVariantMap{{QStringLiteral("index"), card.index},
                                {QStringLiteral("top"), card.top},
                                {QStringLiteral("key"), card.key}});
  }
  return {{QStringLiteral("cardWidth"), layout.cardWidth},
          {QStringLiteral("cardHeight"), layout.cardHeight},
          {QStringLiteral("radius"), layout.radius},
          {QStringLiteral("cards"), cards}};
}

// ---- board cards

struct SceneBoardCardLayerModel::State {
  // What the view last read; a build that changes none of it announces nothing.
  SceneNotifyGate shown{&SceneBoardCardLayerModel::inputChanged};
  // Both stay empty until the first setInput. Until then the properties answer with defaults, such
  // as a badge scale of 1.
  std::optional<SceneBoardCardLayerInput> input;
  std::optional<SceneBoardCardLayer> layer;
  // The result of the last rebuild. Taps and drags look their card up here, so they are judged by
  // the state last drawn and not by the raw input.
  std::vector<SceneBoardCardEntry> entries;
  SceneRowCache<SceneBoardCardEntry> rows;

  [[nodiscard]] const auto* entry(const QString& id) const { return entryById(entries, id); }
};

// Defined where State is complete, because unique_ptr needs the full type to delete it.
SceneBoardCardLayerModel::~SceneBoardCardLayerModel() = default;

double SceneBoardCardLayerModel::badgeScale() const { return state_->input ? state_->input->scale : 1; }

// The names in this list and the keys inserted in rebuild have to be spelled alike; a new role
// needs a change in both places.
SceneBoardCardLayerModel::SceneBoardCardLayerModel(Scheduler& scheduler, QObject* parent)
    : QObject(parent),
      scheduler_(scheduler),
      state_(std::make_unique<State>()),
      // "animate" first: a snap must switch the glide off before the box changes.
      cards_({"animate", "x", "y", "width", "height", "hidden", "z", "selected", "targetable", "liftWhenSelected",
              "alertHalo", "rested", "restAnimationId", "restTowardsRested", "restStartedAt", "restStartValue",
              "selectionOrder", "draggable", "isLeader", "cardId", "cardSet", "cardName", "label", "effectLabels",
              "attachedDonCount", "optimistic", "fromX", "fromY", "fromWidth", "fromHeight", "motionId"}) {}

// The order matters. The layer first compares the new input with the one before it, then rebuild
// draws the stored input with the turns and snaps just found, and the signal comes last so that a
// reader finds the new state.
void SceneBoardCardLayerModel::setInput(const SceneBoardCardLayerInput& input, std::chrono::microseconds now) {
  if (!state_->layer) {
    state_->layer.emplace(input);
  } else {
    state_->layer->update(input, now);
  }
  state_->input = input;
  // The rest snap holds for exactly one layout.
  if (state_->layer->takeSnapClearing()) {
    // This call also lowers the layer's queued flag. If it did not run, takeSnapClearing would go
    // on returning false and later snaps would get no clearing of their own.
    snapClearing_ = scheduler_.afterNextFrame([this] {
      state_->layer->clearSnaps();
      // The same boxes are written again with "animate" back on, so a later move of these cards
      // glides.
      rebuild();
    });
  }
  rebuild();
  if (state_->shown.changed(*this)) Q_EMIT inputChanged();
}

// Before the first input the side is not known and the key reads as "self".
QString SceneBoardCardLayerModel::layerKey() const {
  return QStringLiteral("game-scene-board-card-layer-") +
         (state_->input && state_->input->isOpponent ? QStringLiteral("opponent") : QStringLiteral("self"));
}

// The 230 used before the first input equals the default duration in SceneBoardCardLayerInput.
int SceneBoardCardLayerModel::duration() const { return state_->input ? boardLayerModelsWholeMilliseconds(state_->input->duration) : 230; }

// Runs after each input and once more when snaps are cleared, each time from the stored input.
// Before the first input the rows are left alone.
void SceneBoardCardLayerModel::rebuild() {
  if (!state_->input || !state_->layer) return;
  state_->entries = state_->layer->entries(*state_->input);
  // The paint order is the row's place.
  cards_.setRows(state_->rows.rows(state_->entries, [](const SceneBoardCardEntry& entry, int z) {
    // The lambda captures nothing: whatever a row shows must be in the entry or its place, which
    // are the values the row cache is given.
    QVariantMap row = rectRow(entry.rect);
    const SceneBoardCard& card = entry.card;
    row.insert(cardPictureRow(entry.id, card.cardId, card.card, card.label()));
    // An absent value is sent as a number that marks it: restAnimationId is -1, while real ids
    // start at 1, and selectionOrder and restStartValue are -1 too. Without a turn
    // restTowardsRested is true and means nothing by itself. The start time goes out in
    // microseconds, unlike the duration, which is in milliseconds.
    row.insert({{QStringLiteral("key"), boardLayerModelsText(entry.id)},
                {QStringLiteral("animate"), entry.animate},
                {QStringLiteral("hidden"), entry.hidden},
                {QStringLiteral("z"), z},
                {QStringLiteral("selected"), entry.selected},
                {QStringLiteral("targetable"), entry.targetable},
                {QStringLiteral("liftWhenSelected"), entry.liftWhenSelected},
                {QStringLiteral("alertHalo"), entry.alertHalo},
                {QStringLiteral("rested"), entry.rested},
                {QStringLiteral("restAnimationId"),
                 entry.restAnimation ? static_cast<int>(entry.restAnimation->id) : -1},
                {QStringLiteral("restTowardsRested"),
                 !entry.restAnimation || entry.restAnimation->direction == SceneCardRestAnimationDirection::toRested},
                {QStringLiteral("restStartedAt"),
                 entry.restAnimation ? static_cast<double>(entry.restAnimation->startedAt.count()) : 0.0},
                {QStringLiteral("restStartValue"), entry.restAnimation ? entry.restAnimation->start() : -1.0},
                {QStringLiteral("selectionOrder"), entry.selectionOrder.value_or(-1)},
                {QStringLiteral("draggable"), entry.draggable},
                {QStringLiteral("isLeader"), entry.isLeader},
                {QStringLiteral("effectLabels"), labelRows(card.effectLabels)},
                {QStringLiteral("attachedDonCount"), static_cast<int>(card.attachedDonIds.size())},
                {QStringLiteral("optimistic"), card.optimistic}});
    row.insert(laneStartRow(entry.fromRect, entry.motionId));
    return row;
  }));
}

// The id comes from the view and may belong to a card that has since gone. A missing card, a
// hidden one or an unset action ends the tap without effect.
void SceneBoardCardLayerModel::tap(const QString& id) {
  if (const auto* card = state_->entry(id); card != nullptr && !card->hidden && actions_.tap) actions_.tap(card->id, card->isLeader);
}

void SceneBoardCardLayerModel::secondaryTap(const QString& id) {
  if (const auto* card = state_->entry(id); card != nullptr && !card->hidden && actions_.secondaryTap) {
    actions_.secondaryTap(card->id, card->isLeader);
  }
}

void SceneBoardCardLayerModel::showPreview(const QString& id) {
  if (const auto* card = state_->entry(id); card != nullptr && !card->hidden && actions_.showPreview) actions_.showPreview(card->id);
}

// Unlike showPreview, this does not look the card up, so a preview can still be closed after its
// card was hidden or left the board.
void SceneBoardCardLayerModel::hidePreview(const QString& id) {
  if (actions_.hidePreview) actions_.hidePreview(id.toStdString());
}

// Drags are tested by draggable and not by hidden, so a drag goes on while its own card is hidden
// on the board.
void SceneBoardCardLayerModel::dragUpdate(const QString& id, QVariantMap event) {
  if (const auto* card = state_->entry(id); card != nullptr && card->draggable && actions_.dragUpdate) actions_.dragUpdate(event);
}

void SceneBoardCardLayerModel::dragEnd(const QString& id, QVariantMap event) {
  if (const auto* card = state_->entry(id); card != nullptr && card->draggable && actions_.dragEnd) actions_.dragEnd(event);
}

void SceneBoardCardLayerModel::dragCancel(const QString& id, QVariantMap event) {
  if (const auto* card = state_->entry(id); card != nullptr && card->draggable && actions_.dragCancel) actions_.dragCancel(event);
}

// Only the start names the card and its rectangles. Update, end and cancel pass the event alone,
// so the receiver has to remember which card the drag began with.
void SceneBoardCardLayerModel::dragStart(const QString& id, QRectF rect, QVariant visualRect, QVariantMap event) {
  if (const auto* card = state_->entry(id); card != nullptr && card->draggable && actions_.dragStart) {
    actions_.dragStart(card->id, rect, visualRect, event);
  }
}

// Only a start taken from a lane origin is reported: the origin is what the screen forgets.
void SceneBoardCardLayerModel::originConsumed(const QString& id) {
  const auto* card = state_->entry(id);
  // The layer sets motionId only when it found a lane origin for the card, which makes it the test
  // for a start that came from one.
  if (card == nullptr || !card->motionId || !actions_.originsConsumed) return;
  actions_.originsConsumed({card->id});
}

// The view measures inside the board, and the board's corner is added to get table coordinates:
// left 10 on a board at left 200 is reported as 210. The id is passed on without a lookup.
void SceneBoardCardLayerModel::reportRect(const QString& id, QRectF rect) {
  if (!state_->input || !actions_.currentRectChanged) return;
  actions_.currentRectChanged(id.toStdString(), sceneRect(rect).translate(state_->input->boardRect.left, state_->input->boardRect.top));
}

// ---- cost-area DON!!

struct SceneCostDonLayerModel::State {
  // What the view last read; a build that changes none of it announces nothing.
  SceneNotifyGate shown{&SceneCostDonLayerModel::inputChanged};
  std::optional<SceneCostDonLayerInput> input;
  // Used for the hit areas only; the tiles' rows are built from the input alone.
  std::set<std::string> pendingSelectedDonIds;
  // Exists from the start, unlike the board card layer, which needs a first input to be created.
  SceneCostDonLayer layer;
  std::vector<SceneCostDonEntry> entries;
  // With the side, which picks the face, and the place in the paint order.
  SceneRowCache<std::tuple<SceneCostDonEntry, bool, int>> rows;

  [[nodiscard]] const auto* entry(const QString& id) const { return entryById(entries, id); }
};

SceneCostDonLayerModel::~SceneCostDonLayerModel() = default;

// Two lists with separate rows: dons_ holds the drawn tiles and hitAreas_ the tap areas of the
// targetable DON!!.
SceneCostDonLayerModel::SceneCostDonLayerModel(QObject* parent)
    : QObject(parent),
      state_(std::make_unique<State>()),
      dons_({"animate", "x", "y", "width", "height", "slotWidth", "slotHeight", "turn", "rested", "hidden", "z", "selected",
             "targetable", "tap", "secondaryTap", "rangeStart", "draggable", "dragging", "entering", "dragX", "dragY",
             "faceAsset", "fromX", "fromY", "fromWidth", "fromHeight", "motionId"}),
      hitAreas_({"x", "y", "width", "height"}) {}

void SceneCostDonLayerModel::setInput(const SceneCostDonLayerInput& input,
                                      const std::set<std::string>& pendingSelectedDonIds) {
  // The layer needs the old and the new input together, so this must come before the stored one is
  // overwritten. The first input has nothing to be compared with and skips it.
  if (state_->input) state_->layer.update(*state_->input, input);
  state_->input = input;
  state_->pendingSelectedDonIds = pendingSelectedDonIds;
  rebuild();
  if (state_->shown.changed(*this)) Q_EMIT inputChanged();
}

// Ending in the player id keeps the stacks of the two players apart; without an input only the
// prefix is left.
QString SceneCostDonLayerModel::stackKey() const {
  return QStringLiteral("game-scene-cost-don-paint-stack-") + (state_->input ? boardLayerModelsText(state_->input->playerId) : QString());
}

QString SceneCostDonLayerModel::playerId() const { return state_->input ? boardLayerModelsText(state_->input->playerId) : QString(); }
// The board's corner in table coordinates, or 0 until an input arrives. reportRect adds the same
// corner to what the view measures.
double SceneCostDonLayerModel::originX() const { return state_->input ? state_->input->boardRect.left : 0; }
double SceneCostDonLayerModel::originY() const { return state_->input ? state_->input->boardRect.top : 0; }

int SceneCostDonLayerModel::duration() const { return state_->input ? boardLayerModelsWholeMilliseconds(state_->input->duration) : 230; }

// Renews three results from one input: the tiles' rows, the paint places of the moving DON!!, and
// the hit areas with their bounds. They belong together, so a change to one should keep the others
// in the same pass.
void SceneCostDonLayerModel::rebuild() {
  if (!state_->input) return;
  state_->entries = state_->layer.entries(*state_->input);
  // Moving DON!! given to a board card take their places among the lane's DON!!.
  std::map<std::string, int> zOf;
  QVariantMap moveOrder;
  {
    int z = 0;
    // Tiles and moves are numbered in one sequence: if the order is tile a, move m, tile b, they
    // get 0, 1 and 2, and m is painted between the two tiles. A key missing from the order would
    // read as 0, the lowest place.
    const auto keys = SceneCostDonLayer::paintOrder(*state_->input, state_->entries);
    for (const auto& key : keys) zOf[key] = z++;
    for (const auto& move : state_->input->activeMoves) moveOrder.insert(boardLayerModelsText(move.key), zOf[move.key]);
  }
  moveOrder_ = moveOrder;
  std::vector<std::tuple<SceneCostDonEntry, bool, int>> values;
  values.reserve(state_->entries.size());
  for (const auto& entry : state_->entries) values.emplace_back(entry, state_->input->isOpponent, zOf[entry.id]);
  // The place is taken from zOf and the row index is ignored, because moves counted in the paint
  // order can make the two differ.
  dons_.setRows(state_->rows.rows(std::move(values), [](const std::tuple<SceneCostDonEntry, bool, int>& value, int) {
    const auto& [entry, opponent, z] = value;
    const QString face = QString::fromLatin1(opponent ? donCardReversedAsset : donCardAsset);
    QVariantMap row = rectRow(entry.box);
    // A tile that has no place yet keeps its row but is sent as hidden. A tile that starts a range
    // is not offered the secondary tap, so the two gestures do not compete. The tap kind goes out
    // as the enum's number, so reordering SceneCostDonTap changes what the view reads.
    row.insert({{QStringLiteral("key"), boardLayerModelsText(entry.id)},
                {QStringLiteral("slotWidth"), entry.slotSize.width},
                {QStringLiteral("slotHeight"), entry.slotSize.height},
                {QStringLiteral("turn"), entry.turn},
                {QStringLiteral("rested"), entry.don.rested},
                {QStringLiteral("hidden"), entry.hidden || !entry.placed},
                {QStringLiteral("z"), z},
                {QStringLiteral("selected"), entry.selected},
                {QStringLiteral("targetable"), entry.targetable},
                {QStringLiteral("tap"), static_cast<int>(entry.tap)},
                {QStringLiteral("secondaryTap"), entry.secondaryTap && !entry.rangeStart},
                {QStringLiteral("rangeStart"), entry.rangeStart},
                {QStringLiteral("draggable"), entry.draggable},
                {QStringLiteral("dragging"), entry.dragging},
                {QStringLiteral("entering"), entry.entering},
                {QStringLiteral("dragX"), entry.dragDelta.x()},
                {QStringLiteral("dragY"), entry.dragDelta.y()},
                {QStringLiteral("animate"), entry.animate},
                {QStringLiteral("faceAsset"), face}});
    row.insert(laneStartRow(entry.fromRect, entry.motionId));
    return row;
  }));

  // Built from the DON!! views and slot rectangles of the input, not from the entries, so running
  // slides and hover do not enter into it here.
  const auto hits = targetableCostDonHitRects(state_->input->donViews, state_->input->slotRects, state_->input->targetableDonIds,
                                              state_->pendingSelectedDonIds, state_->input->choiceDonIds, state_->input->tapOnlyDonIds);
  std::vector<QVariantMap> hitRows;
  // Starts as a null rectangle, which united() ignores, so the first hit sets the bounds: hits
  // spanning x 0 to 40 and 50 to 90 give 0 to 90. Without hits the bounds stay null.
  QRectF bounds;
  for (const auto& hit : hits) {
    QVariantMap row = rectRow(hit.rect);
    row.insert(QStringLiteral("key"), boardLayerModelsText(hit.id));
    hitRows.push_back(row);
    bounds = bounds.united(QRectF(hit.rect.left, hit.rect.top, hit.rect.width(), hit.rect.height()));
  }
  hitAreas_.setRows(hitRows);
  hitBounds_ = bounds;
}

// The layer has already chosen what a tap means for this tile. A costAreaToggle acts on the whole
// area and carries no id, a donTap names the tile, and another kind does nothing.
void SceneCostDonLayerModel::tap(const QString& id) {
  const auto* don = state_->entry(id);
  if (don == nullptr || don->hidden) return;
  if (don->tap == SceneCostDonTap::costAreaToggle && actions_.costAreaTap) actions_.costAreaTap();
  if (don->tap == SceneCostDonTap::donTap && actions_.donTap) actions_.donTap(don->id);
}

void SceneCostDonLayerModel::secondaryTap(const QString& id) {
  if (const auto* don = state_->entry(id); don != nullptr && don->secondaryTap && actions_.donSecondaryTap) {
    actions_.donSecondaryTap(don->id);
  }
}

// The layer decides which tiles may begin a range; the event travels along with the id of the tile
// it began on.
void SceneCostDonLayerModel::rangeStart(const QString& id, QVariantMap event) {
  if (const auto* don = state_->entry(id); don != nullptr && don->rangeStart && actions_.rangeStart) {
    actions_.rangeStart(don->id, event);
  }
}

void SceneCostDonLayerModel::dragUpdate(const QString& id, QVariantMap event) {
  if (const auto* don = state_->entry(id); don != nullptr && don->draggable && actions_.dragUpdate) actions_.dragUpdate(event);
}

void SceneCostDonLayerModel::dragEnd(const QString& id, QVariantMap event) {
  if (const auto* don = state_->entry(id); don != nullptr && don->draggable && actions_.dragEnd) actions_.dragEnd(event);
}

void SceneCostDonLayerModel::dragCancel(const QString& id, QVariantMap event) {
  if (const auto* don = state_->entry(id); don != nullptr && don->draggable && actions_.dragCancel) actions_.dragCancel(event);
}

void SceneCostDonLayerModel::dragStart(const QString& id, QRectF rect, QVariant visualRect, QVariantMap event) {
  if (const auto* don = state_->entry(id); don != nullptr && don->draggable && actions_.dragStart) {
    actions_.dragStart(don->id, rect, visualRect, event);
  }
}

// The rows are built again only when the layer answers true, so other hover events cost no
// rebuild.
void SceneCostDonLayerModel::tileHovered(const QString& id, bool hovering) {
  if (state_->layer.setTileHovered(id.toStdString(), hovering)) rebuild();
}

// The id is checked against the current hit areas and not the tiles, so neither the tile's tap
// kind nor its hidden flag is asked. A tap on an area that is gone by now is dropped.
void SceneCostDonLayerModel::hitAreaTap(const QString& id) {
  if (actions_.donTap && hitAreas_.indexOf(id) >= 0) actions_.donTap(id.toStdString());
}

// A DON!! that slides from its last drawn place has no origin to forget.
void SceneCostDonLayerModel::originConsumed(const QString& id) {
  const auto* don = state_->entry(id);
  // The test here is entering, where board cards use motionId.
  if (don == nullptr || !don->entering || !actions_.originsConsumed) return;
  actions_.originsConsumed({don->id});
}

// Shifted from board to table coordinates in the same way as for board cards.
void SceneCostDonLayerModel::reportRect(const QString& id, QRectF rect) {
  if (!state_->input || !actions_.currentRectChanged) return;
  actions_.currentRectChanged(id.toStdString(), sceneRect(rect).translate(state_->input->boardRect.left, state_->input->boardRect.top));
}

// ---- attached DON!!

namespace {

// A fanned DON!! as its row reads it: the host and side beside the lane's entry.
struct AttachedDonRowValue {
  // Host and side take part in the comparison, so a DON!! whose own entry is unchanged still
  // counts as a different value once its host or side changes.
  std::string hostId{};
  bool isOpponent = false;
  SceneAttachedDonEntry entry{};

  friend bool operator==(const AttachedDonRowValue&, const AttachedDonRowValue&) = default;
};

}  // namespace

// Defined beside its value type, so AttachedDonRowValue can stay local here while the class itself
// needs no more than the name.
struct SceneAttachedDonLaneModel::RowCache : SceneRowCache<AttachedDonRowValue> {};

SceneAttachedDonLaneModel::SceneAttachedDonLaneModel(QObject* parent)
    : QObject(parent),
      dons_({"hostId", "donId", "index", "x", "y", "width", "height", "hidden", "selected", "targetable", "tappable",
             "faceAsset", "z"}),
      rows_(std::make_unique<RowCache>()) {}

SceneAttachedDonLaneModel::~SceneAttachedDonLaneModel() = default;

// All lanes go into one list in the order given, so z counts across the hosts: with two DON!! on
// the first host and three on the second, the second host's get 2, 3 and 4.
void SceneAttachedDonLaneModel::setLanes(const std::vector<SceneAttachedDonLaneInput>& lanes,
                                         std::chrono::microseconds duration) {
  // Remembered for the comparison at the end: inputChanged is sent only when the duration in whole
  // milliseconds differs, and a change in the lanes alone does not send it.
  const int before = duration_;
  duration_ = boardLayerModelsWholeMilliseconds(duration);
  // Filled anew on each call, so a DON!! that left its host or stopped being tappable is refused
  // by tap from then on.
  tappable_.clear();
  std::vector<AttachedDonRowValue> values;
  for (const auto& lane : lanes) {
    for (auto& entry : sceneAttachedDonLane(lane)) {
      // The id has to be read before the next line moves the entry away.
      if (entry.tappable) tappable_.insert(entry.id);
      values.push_back({.hostId = lane.hostId, .isOpponent = lane.isOpponent, .entry = std::move(entry)});
    }
  }
  dons_.setRows(rows_->rows(std::move(values), [](const AttachedDonRowValue& value, int z) {
    const auto& entry = value.entry;
    QVariantMap row = rectRow(entry.rect);
    // Keyed by host and DON!!, so a DON!! that changes host slides over.
    row.insert({{QStringLiteral("key"), boardLayerModelsText(value.hostId + "-" + entry.id)},
                {QStringLiteral("hostId"), boardLayerModelsText(value.hostId)},
                {QStringLiteral("donId"), boardLayerModelsText(entry.id)},
                {QStringLiteral("index"), entry.index},
                {QStringLiteral("hidden"), entry.hidden},
                {QStringLiteral("selected"), entry.selected},
                {QStringLiteral("targetable"), entry.targetable},
                {QStringLiteral("tappable"), entry.tappable},
                {QStringLiteral("faceAsset"),
                 QString::fromLatin1(value.isOpponent ? donCardReversedAsset : donCardAsset)},
                {QStringLiteral("z"), z}});
    return row;
  }));
  if (duration_ != before) Q_EMIT inputChanged();
}

// The view sends the bare DON!! id, while the rows are keyed by host and DON!! together, so the
// check uses the set and not the rows.
void SceneAttachedDonLaneModel::tap(const QString& id) {
  if (tap_ && tappable_.contains(id.toStdString())) tap_(id.toStdString());
}

}  // namespace zelk::online::game_scene::views
