// The strips' records come before any Qt header, whose keywords they use as names.
#include "game_scene/views/scene_board_rows.h"
#include "game_scene/views/scene_hand_strip.h"
#include "game_scene/views/scene_hand_strip_others.h"
#include "game_scene/views/scene_revealed_strip.h"
#include "game_scene/views/scene_second_hand_strip_public.h"

#include "game_scene/views/scene_hand_strip_models.h"

#include <optional>

#include "game_scene/motion/motion_scope_clock.h"
#include "game_scene/views/scene_card_frame.h"
#include "game_scene/views/scene_frame_clock.h"
#include "game_scene/views/scene_notify_gate.h"
#include "game_scene/views/scene_row_cache.h"
#include "game_scene/views/scene_view_rows.h"

namespace zelk::online::game_scene::views {
namespace {

// The cast drops the fraction instead of rounding: 230999 microseconds gives 230, and anything
// under 1000 gives 0. The duration getters of all the strips go through here.
int wholeMilliseconds(std::chrono::microseconds duration) {
  return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(duration).count());
}

// Where a placement starts its next movement; an empty motion id starts nowhere.
QVariantMap originRow(const std::optional<SceneRect>& from, const std::string& motionId) {
  // Without a start rectangle the row still gets its from fields, filled from a default rectangle.
  // The motion id is blanked too, even if the caller passed one, so a row cannot name a movement
  // that has no origin.
  QVariantMap row = rectRow(from.value_or(SceneRect{}), QStringLiteral("from"));
  row.insert(QStringLiteral("motionId"), from ? text(motionId) : QString());
  return row;
}

// The preview id is the caller's choice and has to be the same one its hidePreview later sends.
// The result can be an empty map, which the callers take as nothing to show.
QVariantMap previewOf(const SceneHandCard& card, const QString& previewId) {
  return sceneVisibleCardPreview(text(card.cardId), text(card.label()), previewId, card.hidden);
}

// The card picture fields and the face-down flag, as the tiles read them.
QVariantMap faceRow(const SceneHandCard& card) {
  // Two different flags are called hidden: the card's own, which means face down, and the tile's,
  // which the row builders store as masked. The card's flag is renamed to faceHidden and the plain
  // name removed, so that the two cannot be mixed up in a row.
  QVariantMap row = sceneHandCardRow(card);
  row.insert(QStringLiteral("faceHidden"), card.hidden);
  row.remove(QStringLiteral("hidden"));
  row.insert(QStringLiteral("faceUpFromLife"), card.sourceLifeFaceUp);
  return row;
}

// These names have to match the keys that faceRow leaves in the map, faceHidden included.
const QStringList faceFields = {"instanceId", "cardId", "cardSet", "cardName", "label", "faceHidden", "faceUpFromLife"};
// Shared by the tile lists of all the strips. A placement value added to a row builder needs its
// name here, and one added here needs a value in each builder.
const QStringList placementFields = {"animate", "x",         "y",          "width", "height", "fromX",
                                     "fromY",   "fromWidth", "fromHeight", "motionId", "masked", "z"};

// Works on a copy, since append changes the list and placementFields is shared. The order is
// placement, face, then the strip's own names.
QStringList fieldsWith(QStringList extra) {
  QStringList fields = placementFields;
  fields.append(faceFields);
  fields.append(extra);
  return fields;
}

// Used by both the own hand and the other seat's visible hand, because both build their rows with
// handTileRow. A name added here must get a value there.
const QStringList handTileFields = {"frameKey", "hoverKey", "selectedHaloKey", "targetHaloKey", "previewId",
                                    "showsCountBadge", "selected", "targetable", "dragging", "elevated",
                                    "actionsEnabled", "draggable", "tapEnabled", "paintStart", "selectionOrder",
                                    "followsDrag", "pressOffsetX", "pressOffsetY", "pressOffsetStartedAt"};

// Builds a row in layers: rectangle, origin, face, then the tile's own entries. Inserting a map
// replaces keys that are already present, so a later layer wins over an earlier one. The entries
// for paintStart and the press offset are neutral defaults; the own hand overwrites them
// afterwards, while the other seat's hand keeps them. A tile with no selection ordinal gets -1,
// and draggable and tapEnabled are switched off together when actionsEnabled is false.
QVariantMap handTileRow(const SceneHandCardTile& tile, int z) {
  // The ids in this row are all derived from the instance id, while the row's key comes from
  // positionKey, so the two can change independently.
  const std::string& id = tile.card.instanceId;
  QVariantMap row = rectRow(tile.rect);
  row.insert(originRow(tile.fromRect, tile.motionId));
  row.insert(faceRow(tile.card));
  row.insert({{QStringLiteral("key"), text(tile.positionKey)},
              {QStringLiteral("animate"), tile.animate},
              {QStringLiteral("masked"), tile.hidden},
              {QStringLiteral("z"), z},
              {QStringLiteral("frameKey"), text("game-scene-hand-" + id)},
              {QStringLiteral("hoverKey"), text("game-scene-hover-" + id)},
              {QStringLiteral("selectedHaloKey"), text("game-scene-floating-selected-" + id)},
              {QStringLiteral("targetHaloKey"), text("game-scene-targetable-" + id)},
              {QStringLiteral("previewId"), text("hand:" + id)},
              {QStringLiteral("showsCountBadge"), tile.showsCountBadge},
              {QStringLiteral("selected"), tile.selected},
              {QStringLiteral("targetable"), tile.targetable},
              {QStringLiteral("dragging"), tile.dragging},
              {QStringLiteral("elevated"), tile.elevated},
              {QStringLiteral("actionsEnabled"), tile.actionsEnabled},
              {QStringLiteral("draggable"), tile.actionsEnabled && tile.draggable},
              {QStringLiteral("tapEnabled"), tile.actionsEnabled && tile.tapEnabled},
              {QStringLiteral("paintStart"), false},
              {QStringLiteral("selectionOrder"), tile.selectionOrdinal.value_or(-1)},
              {QStringLiteral("followsDrag"), tile.followsDrag},
              {QStringLiteral("pressOffsetX"), 0.0},
              {QStringLiteral("pressOffsetY"), 0.0},
              {QStringLiteral("pressOffsetStartedAt"), 0.0}});
  return row;
}

// An own hand tile as its row reads it: the press offset only for the tile that follows the drag.
struct PlayerHandRowValue {
  // Holds what the row builder takes from the model besides z. The builder lambda captures
  // nothing, so anything new that it needs has to become a field here.
  SceneHandCardTile tile{};
  bool paintStart = false;
  std::optional<SceneOffset> pressOffset{};
  // A count of SceneDuration ticks, meaningful only while pressOffset is set; otherwise it stays
  // 0.
  double pressOffsetStartedAt = 0;

  // The defaulted comparison covers each field, so a newly added field takes part in it without
  // further work.
  friend bool operator==(const PlayerHandRowValue&, const PlayerHandRowValue&) = default;
};

// An opponent's hand position as its row reads it.
struct OpponentHandRowValue {
  // Kept at 64 bits here and narrowed to int when the row is written.
  std::int64_t slot = 0;
  // A copy of the revealed card, empty for a position that shows its back. The row's revealed flag
  // is read from whether this holds a value.
  std::optional<SceneHandCard> revealCard{};
  // True only if the position has a revealed card and a revealTap callback is set. The value
  // therefore depends on the actions as well as on the input.
  bool revealTap = false;
  std::string positionKey{};
  std::string frameKey{};
  std::string hoverKey{};
  std::string selectedHaloKey{};
  SceneRect rect{};
  bool hidden = false;
  bool selected = false;

  friend bool operator==(const OpponentHandRowValue&, const OpponentHandRowValue&) = default;
};

// A linear search that returns the first tile with this id, or null if there is none. The pointer
// leads into the view's own vector, so it must not be used after the view has been replaced, for
// instance by a setInput that a callback triggers.
template <typename Tile>
const Tile* tileById(const std::vector<Tile>& tiles, const QString& id) {
  // Converted once, ahead of the loop, so that the comparisons are between plain std::string
  // values.
  const std::string key = id.toStdString();
  for (const auto& tile : tiles) {
    if (tile.card.instanceId == key) return &tile;
  }
  return nullptr;
}

// A copy of the tile's id for a callback: a callback that rebuilds the strip replaces its tiles.
template <typename Tile>
std::string idOf(const Tile& tile) {
  return tile.card.instanceId;
}

// The instance id a preview id of the form "hand:<id>" names.
std::string previewInstanceId(const QString& id) {
  // Accepts both forms: "hand:c7" and "c7" each give "c7". Callers can put the prefix back on
  // without doubling it. Only one leading prefix is removed.
  const QString prefix = QStringLiteral("hand:");
  return (id.startsWith(prefix) ? id.mid(prefix.size()) : id).toStdString();
}

}  // namespace

// ---- own hand

struct ScenePlayerHandStripModel::State {
  // What the view last read; a build that changes none of it announces nothing.
  SceneNotifyGate shown{&ScenePlayerHandStripModel::inputChanged};
  // Empty until the first setInput. The methods that need the input check for this, and duration
  // has a fallback value for it.
  std::optional<ScenePlayerHandStripInput> input;
  // Replaced as a whole by each setInput, which ends the life of the tiles that earlier lookups
  // pointed to.
  ScenePlayerHandStripView view;
  // Kept between builds, unlike the values handed to it, which are made anew each time.
  SceneRowCache<PlayerHandRowValue> rows;
};

// The field names are fixed at construction; setInput later changes only the rows.
ScenePlayerHandStripModel::ScenePlayerHandStripModel(QObject* parent)
    : QObject(parent), state_(std::make_unique<State>()), tiles_(fieldsWith(handTileFields)) {}

// State is complete only in this source file, so the destructor that frees it has to be defined
// here and not in the header.
ScenePlayerHandStripModel::~ScenePlayerHandStripModel() = default;

// Derives the view from the input, turns each tile into a comparable value, hands the rows to the
// tile list and signals last. A listener that reacts to inputChanged thus finds the new view and
// the new rows already in place.
void ScenePlayerHandStripModel::setInput(const ScenePlayerHandStripInput& input) {
  state_->input = input;
  state_->view = scenePlayerHandStrip(input);
  // Read once per build, so all tiles of one build follow the same setting.
  const bool motionDisabled = motion::SceneMotionPlatformFlags::current().motionDisabled();
  std::vector<PlayerHandRowValue> values;
  values.reserve(state_->view.tiles.size());
  for (const auto& tile : state_->view.tiles) {
    PlayerHandRowValue value{.tile = tile, .paintStart = input.trainingPaintStart};
    // With animations off the dragged card is drawn under the pointer at once.
    if (tile.followsDrag && input.handDrag && input.handDrag->pressVisualOffset && !motionDisabled) {
      // Three things must hold: the tile follows the drag, the input describes a drag with a press
      // offset, and motion is enabled. In any other case the value keeps no offset and the row
      // stays at 0, 0.
      value.pressOffset = input.handDrag->pressVisualOffset;
      value.pressOffsetStartedAt =
          static_cast<double>(input.handDrag->pressVisualStartedAt.value_or(SceneDuration{}).count());
    }
    values.push_back(std::move(value));
  }
  // The row starts from the shared defaults of handTileRow and then gets the two things specific
  // to the own hand: the paint flag and, for the dragged tile, the press offset with its start
  // time. The z value is supplied by the row cache.
  tiles_.setRows(state_->rows.rows(std::move(values), [](const PlayerHandRowValue& value, int z) {
    QVariantMap row = handTileRow(value.tile, z);
    row.insert(QStringLiteral("paintStart"), value.paintStart);
    if (value.pressOffset) {
      row.insert(QStringLiteral("pressOffsetX"), value.pressOffset->dx);
      row.insert(QStringLiteral("pressOffsetY"), value.pressOffset->dy);
      row.insert(QStringLiteral("pressOffsetStartedAt"), value.pressOffsetStartedAt);
    }
    return row;
  }));
  // This has to come after the view is replaced, because the gate looks at the model's current
  // state.
  if (state_->shown.changed(*this)) Q_EMIT inputChanged();
}

bool ScenePlayerHandStripModel::empty() const { return state_->view.empty; }
double ScenePlayerHandStripModel::width() const { return state_->view.width; }
double ScenePlayerHandStripModel::height() const { return state_->view.height; }
double ScenePlayerHandStripModel::badgeScale() const { return state_->view.badgeScale; }
int ScenePlayerHandStripModel::handCount() const { return static_cast<int>(state_->view.handCount); }
// Whole milliseconds, so an input of 180500 microseconds reads as 180. Before the first input
// there is nothing to convert and 230 is returned.
int ScenePlayerHandStripModel::duration() const {
  return state_->input ? wholeMilliseconds(state_->input->flightDuration) : 230;
}

// A masked tile ignores the tap, as does an id that is no longer in the hand or a missing
// callback.
void ScenePlayerHandStripModel::secondaryTap(const QString& id) {
  const auto* tile = tileById(state_->view.tiles, id);
  if (tile != nullptr && !tile->hidden && actions_.cardSecondaryTap) actions_.cardSecondaryTap(idOf(*tile));
}

// Checks the same input flag that set paintStart in the rows, so an event that arrives after the
// flag was turned off has no effect.
void ScenePlayerHandStripModel::paintStart(const QString& id, const QVariantMap& event) {
  const auto* tile = tileById(state_->view.tiles, id);
  if (tile != nullptr && actions_.trainingPaintStart && state_->input && state_->input->trainingPaintStart) {
    actions_.trainingPaintStart(idOf(*tile), event);
  }
}

void ScenePlayerHandStripModel::showPreview(const QString& id) {
  const auto* tile = tileById(state_->view.tiles, id);
  if (tile == nullptr || tile->hidden || !actions_.preview.show) return;
  // The preview is registered as "hand:" plus the instance id. hidePreview builds the same string,
  // and the two must stay in step or the preview could not be matched when it is hidden.
  const QVariantMap preview = previewOf(tile->card, text("hand:" + tile->card.instanceId));
  if (!preview.isEmpty()) actions_.preview.show(preview);
}

// There is no tile lookup here, so a preview can still be closed after its card has left the hand.
// The id may come with or without the prefix.
void ScenePlayerHandStripModel::hidePreview(const QString& id) {
  if (actions_.preview.hide) actions_.preview.hide("hand:" + previewInstanceId(id));
}

// Starts a drag only for a tile in the current view that is marked draggable, and only while
// handlers are attached. The payload is made from the tile's card, so the handlers get the card
// itself and not just its id.
void ScenePlayerHandStripModel::dragStart(const QString& id, QRectF rect, const QVariant& visualRect,
                                          const QVariantMap& event) {
  const auto* tile = tileById(state_->view.tiles, id);
  if (tile == nullptr || !tile->draggable || dragHandlers_ == nullptr) return;
  std::optional<SceneRect> visual;
  // A value that is null or cannot become a rectangle leaves visual empty, which tells the
  // handlers that the card is drawn in its slot.
  if (visualRect.canConvert<QRectF>() && !visualRect.isNull()) visual = sceneRect(visualRect.toRectF());
  dragHandlers_->handDragStart(game_scene::detail::SceneDragPayload::hand(tile->card), sceneRect(rect), visual, event);
}

// The handlers receive just the event; the id serves to check that the card is still in the hand.
// The same check guards dragEnd and dragCancel, so for a card that has left the view none of the
// three is forwarded.
void ScenePlayerHandStripModel::dragUpdate(const QString& id, const QVariantMap& event) {
  if (tileById(state_->view.tiles, id) != nullptr && dragHandlers_ != nullptr) dragHandlers_->handDragUpdate(event);
}

void ScenePlayerHandStripModel::dragEnd(const QString& id, const QVariantMap& event) {
  if (tileById(state_->view.tiles, id) != nullptr && dragHandlers_ != nullptr) dragHandlers_->handDragEnd(event);
}

void ScenePlayerHandStripModel::dragCancel(const QString& id, const QVariantMap& event) {
  if (tileById(state_->view.tiles, id) != nullptr && dragHandlers_ != nullptr) dragHandlers_->handDragCancel(event);
}

// Moves the rectangle from lane coordinates by the lane's own corner: a card at 10, 5 in a lane at
// 100, 600 is reported at 110, 605. Without an input the lane's place is unknown, so nothing is
// reported.
void ScenePlayerHandStripModel::reportRect(const QString& id, QRectF rect) {
  if (!state_->input || !actions_.cardRectChanged) return;
  const SceneRect& lane = state_->input->laneRect;
  actions_.cardRectChanged(id.toStdString(), sceneRect(rect).translate(lane.left, lane.top));
}

// The callback takes a list of ids; a single consumed origin is passed as a list of one.
void ScenePlayerHandStripModel::originConsumed(const QString& id) {
  if (actions_.laneMotionOriginsConsumed) actions_.laneMotionOriginsConsumed({id.toStdString()});
}

// ---- opponent's hand

struct SceneOpponentHandStripModel::State {
  // What the view last read; a build that changes none of it announces nothing.
  SceneNotifyGate shown{&SceneOpponentHandStripModel::inputChanged};
  // Empty until the first setInput; duration then falls back to 230.
  std::optional<SceneOpponentHandStripInput> input;
  SceneOpponentHandStripView view;
  SceneRowCache<OpponentHandRowValue> rows;
};

// Adds the names that a position needs on top of placement and face. They must match the keys
// inserted in rebuild.
SceneOpponentHandStripModel::SceneOpponentHandStripModel(QObject* parent)
    : QObject(parent),
      state_(std::make_unique<State>()),
      slots_(fieldsWith({"slot", "revealed", "frameKey", "hoverKey", "selectedHaloKey", "selected", "revealTap"})) {}

SceneOpponentHandStripModel::~SceneOpponentHandStripModel() = default;

// Only stores the input and derives the view. The rows are made in rebuild, because a change of
// actions has to make them again without new input.
void SceneOpponentHandStripModel::setInput(const SceneOpponentHandStripInput& input) {
  state_->input = input;
  state_->view = sceneOpponentHandStrip(input);
  rebuild();
}

// The rows carry revealTap, which depends on whether that callback is set, so new actions need a
// rebuild even when the hand is unchanged.
void SceneOpponentHandStripModel::setActions(SceneOpponentHandStripActions actions) {
  actions_ = std::move(actions);
  rebuild();
}

// Works from the stored view and the current actions, so it can run after either of them changes.
// Each position becomes a self-contained value first, and the row lambda reads nothing but that
// value and z.
void SceneOpponentHandStripModel::rebuild() {
  std::vector<OpponentHandRowValue> values;
  values.reserve(state_->view.positions.size());
  for (const auto& slot : state_->view.positions) {
    values.push_back({.slot = slot.slot,
                      .revealCard = slot.reveal ? std::optional<SceneHandCard>(slot.reveal->card) : std::nullopt,
                      .revealTap = slot.reveal && actions_.revealTap,
                      .positionKey = slot.positionKey,
                      .frameKey = slot.frameKey,
                      .hoverKey = slot.hoverKey,
                      .selectedHaloKey = slot.selectedHaloKey,
                      .rect = slot.rect,
                      .hidden = slot.hidden,
                      .selected = slot.selected});
  }
  slots_.setRows(state_->rows.rows(std::move(values), [](const OpponentHandRowValue& slot, int z) {
    QVariantMap row = rectRow(slot.rect);
    // Positions in this hand have no start rectangle of their own, so the from fields hold
    // defaults and the motion id is empty.
    row.insert(originRow(std::nullopt, {}));
    // A position without a revealed card gets no face entries at all; revealed tells the view
    // which kind of row it has.
    if (slot.revealCard) row.insert(faceRow(*slot.revealCard));
    row.insert({{QStringLiteral("key"), text(slot.positionKey)},
                {QStringLiteral("animate"), true},
                {QStringLiteral("masked"), slot.hidden},
                {QStringLiteral("z"), z},
                {QStringLiteral("slot"), static_cast<int>(slot.slot)},
                {QStringLiteral("revealed"), slot.revealCard.has_value()},
                {QStringLiteral("frameKey"), text(slot.frameKey)},
                {QStringLiteral("hoverKey"), text(slot.hoverKey)},
                {QStringLiteral("selectedHaloKey"), text(slot.selectedHaloKey)},
                {QStringLiteral("selected"), slot.selected},
                {QStringLiteral("revealTap"), slot.revealTap}});
    return row;
  }));
  if (state_->shown.changed(*this)) Q_EMIT inputChanged();
}

double SceneOpponentHandStripModel::width() const { return state_->view.width; }
double SceneOpponentHandStripModel::height() const { return state_->view.height; }
double SceneOpponentHandStripModel::badgeScale() const { return state_->view.badgeScale; }
// Depends on the badge's slot, not on the hand count. Readers should check this before using
// badgeRect.
bool SceneOpponentHandStripModel::badgeShown() const { return state_->view.badgeSlot.has_value(); }
// Converts from edges to the corner and size form that QRectF takes.
QRectF SceneOpponentHandStripModel::badgeRect() const {
  const SceneRect& rect = state_->view.badgeRect;
  return {rect.left, rect.top, rect.width(), rect.height()};
}
int SceneOpponentHandStripModel::handCount() const { return static_cast<int>(state_->view.handCount); }
int SceneOpponentHandStripModel::duration() const {
  return state_->input ? wholeMilliseconds(state_->input->flightDuration) : 230;
}

void SceneOpponentHandStripModel::backTap() {
  if (actions_.handBackTap) actions_.handBackTap();
}

// Searches the positions directly, because a card id exists only where a position is revealed.
// Positions showing a back are skipped.
void SceneOpponentHandStripModel::revealTap(const QString& id) {
  for (const auto& slot : state_->view.positions) {
    if (slot.reveal && text(slot.reveal->card.instanceId) == id && actions_.revealTap) {
      actions_.revealTap(idOf(*slot.reveal));
      // Leaving at once matters: the callback may rebuild the hand and replace the positions this
      // loop is walking through.
      return;
    }
  }
}

// Here the plain id doubles as the preview id, without the "hand:" prefix of the own hand, and
// hidePreview passes the same plain id on.
void SceneOpponentHandStripModel::showPreview(const QString& id) {
  for (const auto& slot : state_->view.positions) {
    if (!slot.reveal || slot.hidden || text(slot.reveal->card.instanceId) != id) continue;
    const QVariantMap preview = previewOf(slot.reveal->card, id);
    if (!preview.isEmpty() && actions_.preview.show) actions_.preview.show(preview);
    // The first visible match ends the search, even if its preview turned out empty and nothing
    // was shown.
    return;
  }
}

void SceneOpponentHandStripModel::hidePreview(const QString& id) {
  if (actions_.preview.hide) actions_.preview.hide(id.toStdString());
}

// ---- the other seat's visible hand

struct SceneLocalSelfHandStripModel::State {
  // What the view last read; a build that changes none of it announces nothing.
  SceneNotifyGate shown{&SceneLocalSelfHandStripModel::inputChanged};
  std::optional<SceneLocalSelfHandStripInput> input;
  SceneLocalSelfHandStripView view;
};

SceneLocalSelfHandStripModel::SceneLocalSelfHandStripModel(QObject* parent)
    : QObject(parent), state_(std::make_unique<State>()), tiles_(fieldsWith(handTileFields)) {}

SceneLocalSelfHandStripModel::~SceneLocalSelfHandStripModel() = default;

// Builds the rows directly, with no row cache in between. The shared tile builder is used
// unchanged, so paintStart stays false and the press offsets stay 0 in this strip.
void SceneLocalSelfHandStripModel::setInput(const SceneLocalSelfHandStripInput& input) {
  state_->input = input;
  state_->view = sceneLocalSelfHandStrip(input);
  std::vector<QVariantMap> rows;
  int z = 0;
  // z counts up from 0 in tile order, so the third tile gets 2 and a later tile has the higher
  // value.
  for (const auto& tile : state_->view.tiles) rows.push_back(handTileRow(tile, z++));
  tiles_.setRows(rows);
  if (state_->shown.changed(*this)) Q_EMIT inputChanged();
}

QString SceneLocalSelfHandStripModel::stripKey() const { return text(state_->view.stripKey); }
double SceneLocalSelfHandStripModel::width() const { return state_->view.width; }
double SceneLocalSelfHandStripModel::height() const { return state_->view.height; }
double SceneLocalSelfHandStripModel::badgeScale() const { return state_->view.badgeScale; }
int SceneLocalSelfHandStripModel::handCount() const { return static_cast<int>(state_->view.handCount); }
int SceneLocalSelfHandStripModel::duration() const {
  return state_->input ? wholeMilliseconds(state_->input->flightDuration) : 230;
}

// Needs a tile that is present, unmasked and has its actions enabled. The id is copied for the
// callback, as it may replace the tiles.
void SceneLocalSelfHandStripModel::tap(const QString& id) {
  const auto* tile = tileById(state_->view.tiles, id);
  if (tile != nullptr && tile->actionsEnabled && !tile->hidden && actions_.cardTap) actions_.cardTap(idOf(*tile));
}

void SceneLocalSelfHandStripModel::secondaryTap(const QString& id) {
  const auto* tile = tileById(state_->view.tiles, id);
  if (tile != nullptr && tile->actionsEnabled && actions_.cardSecondaryTap) actions_.cardSecondaryTap(idOf(*tile));
}

void SceneLocalSelfHandStripModel::showPreview(const QString& id) {
  const auto* tile = tileById(state_->view.tiles, id);
  if (tile == nullptr || tile->hidden || !actions_.preview.show) return;
  const QVariantMap preview = previewOf(tile->card, text("hand:" + tile->card.instanceId));
  if (!preview.isEmpty()) actions_.preview.show(preview);
}

// Normalises the id and then adds the prefix, so it matches the id that showPreview used whichever
// form the view sends.
void SceneLocalSelfHandStripModel::hidePreview(const QString& id) {
  if (actions_.preview.hide) actions_.preview.hide("hand:" + previewInstanceId(id));
}

// ---- the opponent's public second hand

struct ScenePublicSecondHandStripModel::State {
  // What the view last read; a build that changes none of it announces nothing.
  SceneNotifyGate shown{&ScenePublicSecondHandStripModel::inputChanged};
  std::optional<ScenePublicSecondHandStripInput> input;
  ScenePublicSecondHandStripView view;
};

// Has names for both faces of a position: the back keys and the keys of the open card's frame.
// setInput fills both sets in each row.
ScenePublicSecondHandStripModel::ScenePublicSecondHandStripModel(QObject* parent)
    : QObject(parent),
      state_(std::make_unique<State>()),
      slots_(fieldsWith({"contentKey", "showsBack", "backFrameKey", "backHoverKey", "frameKey", "hoverKey",
                         "selectedKey", "targetableKey", "frameInteractive"})) {}

ScenePublicSecondHandStripModel::~ScenePublicSecondHandStripModel() = default;

// A position may or may not hold an open card. The placement and back entries are written in
// either case, while the face entries come only with a tile.
void ScenePublicSecondHandStripModel::setInput(const ScenePublicSecondHandStripInput& input) {
  state_->input = input;
  state_->view = scenePublicSecondHandStrip(input);
  std::vector<QVariantMap> rows;
  int z = 0;
  for (const auto& slot : state_->view.positions) {
    QVariantMap row = rectRow(slot.rect);
    // Unlike the opponent's closed hand, these positions can carry a start rectangle and a motion
    // id, taken from the view.
    row.insert(originRow(slot.fromRect, slot.motionId));
    if (slot.tile) row.insert(faceRow(slot.tile->card));
    row.insert({{QStringLiteral("key"), text(slot.positionKey)},
                {QStringLiteral("animate"), true},
                {QStringLiteral("masked"), slot.hidden},
                {QStringLiteral("z"), z++},
                {QStringLiteral("contentKey"), text(slot.contentKey)},
                {QStringLiteral("showsBack"), slot.showsBack},
                {QStringLiteral("backFrameKey"), text(slot.backFrameKey)},
                {QStringLiteral("backHoverKey"), text(slot.backHoverKey)},
                {QStringLiteral("frameKey"), slot.tile ? text(slot.tile->frameKey) : QString()},
                {QStringLiteral("hoverKey"), slot.tile ? text(slot.tile->hoverKey) : QString()},
                {QStringLiteral("selectedKey"), slot.tile ? text(slot.tile->selectedKey) : QString()},
                {QStringLiteral("targetableKey"), slot.tile ? text(slot.tile->targetableKey) : QString()},
                {QStringLiteral("frameInteractive"), slot.tile.has_value()}});
    rows.push_back(std::move(row));
  }
  slots_.setRows(rows);
  if (state_->shown.changed(*this)) Q_EMIT inputChanged();
}

QString ScenePublicSecondHandStripModel::stripKey() const { return text(state_->view.stripKey); }
double ScenePublicSecondHandStripModel::width() const { return state_->view.width; }
double ScenePublicSecondHandStripModel::height() const { return state_->view.height; }
int ScenePublicSecondHandStripModel::duration() const {
  return state_->input ? wholeMilliseconds(state_->input->flightDuration) : 230;
}

// Skips positions that have no open card or are masked, then uses the plain id as the preview id,
// as hidePreview does.
void ScenePublicSecondHandStripModel::showPreview(const QString& id) {
  for (const auto& slot : state_->view.positions) {
    if (!slot.tile || slot.hidden || text(slot.tile->card.instanceId) != id) continue;
    const QVariantMap preview = previewOf(slot.tile->card, id);
    if (!preview.isEmpty() && preview_.show) preview_.show(preview);
    return;
  }
}

void ScenePublicSecondHandStripModel::hidePreview(const QString& id) {
  if (preview_.hide) preview_.hide(id.toStdString());
}

// ---- second-hand strip

namespace {

// Used for the strip's tiles and for the returning card alike. toX, toY and motion have no
// counterpart in the other strips.
const QStringList secondHandTileFields = {"frameKey", "hoverKey", "selectedKey", "targetableKey", "surfaceKey",
                                          "selected", "targetable", "dragging", "reorderable", "frameInteractive",
                                          "selectEnabled", "secondaryTapEnabled", "gestureSurface",
                                          "selectionOrder", "toX", "toY", "motion"};

// The row's main rectangle is where the tile is drawn now; toX and toY give the corner of its
// slot, which can differ from it. motion is 0 here, and rebuild replaces it for a returning card.
QVariantMap secondHandTileRow(const SceneSecondHandCardTile& tile, int z) {
  QVariantMap row = rectRow(tile.rect);
  row.insert(originRow(tile.fromRect, tile.motionId));
  row.insert(faceRow(tile.card));
  row.insert({{QStringLiteral("key"), text(tile.positionKey)},
              {QStringLiteral("animate"), tile.animate},
              {QStringLiteral("masked"), tile.hidden},
              {QStringLiteral("z"), z},
              {QStringLiteral("frameKey"), text(tile.frameKey)},
              {QStringLiteral("hoverKey"), text(tile.hoverKey)},
              {QStringLiteral("selectedKey"), text(tile.selectedKey)},
              {QStringLiteral("targetableKey"), text(tile.targetableKey)},
              {QStringLiteral("surfaceKey"), text(tile.surfaceKey)},
              {QStringLiteral("selected"), tile.selected},
              {QStringLiteral("targetable"), tile.targetable},
              {QStringLiteral("dragging"), tile.dragging},
              {QStringLiteral("reorderable"), tile.reorderable},
              {QStringLiteral("frameInteractive"), tile.frameInteractive},
              {QStringLiteral("selectEnabled"), tile.selectEnabled},
              {QStringLiteral("secondaryTapEnabled"), tile.secondaryTapEnabled},
              {QStringLiteral("gestureSurface"), tile.gestureSurface},
              {QStringLiteral("selectionOrder"), tile.selectionOrdinal.value_or(-1)},
              {QStringLiteral("toX"), tile.slotRect.left},
              {QStringLiteral("toY"), tile.slotRect.top},
              {QStringLiteral("motion"), 0}});
  return row;
}

// Turns a pointer map into the strip's own terms. The origin is subtracted from the position: an
// event at 340, 620 with the origin at 300, 600 becomes 40, 20. Absent numbers read as 0, so a map
// without buttons means that neither button is down.
SceneSecondHandPointer pointerOf(const QVariantMap& event, QPointF origin) {
  const auto buttons = static_cast<Qt::MouseButtons>(event.value(QStringLiteral("buttons")).toInt());
  // The timestamp is taken as milliseconds and loses its fraction, so 12.7 becomes 12. If it is
  // absent the time is zero, while rawTime comes from the frame clock in either case.
  const QVariant stamp = event.value(QStringLiteral("timestamp"));
  return {.pointerId = event.value(QStringLiteral("pointerId")).toInt(),
          .primaryDown = buttons.testFlag(Qt::LeftButton),
          .secondaryDown = buttons.testFlag(Qt::RightButton),
          .position = {event.value(QStringLiteral("x")).toDouble() - origin.x(),
                       event.value(QStringLiteral("y")).toDouble() - origin.y()},
          .timestamp = stamp.isNull() ? SceneDuration{}
                                      : std::chrono::duration_cast<SceneDuration>(
                                            std::chrono::milliseconds(static_cast<std::int64_t>(stamp.toDouble()))),
          .rawTime = SceneFrameClock::instance().now()};
}

}  // namespace

struct SceneSecondHandStripModel::State {
  // What the view last read; a build that changes none of it announces nothing.
  SceneNotifyGate shown{&SceneSecondHandStripModel::inputChanged};
  // Holds the running gestures and the return motion between calls; view is just a snapshot of it,
  // refreshed by rebuild.
  SceneSecondHandStrip strip;
  // A second copy beside the one given to the strip, used for the taps and previews that this
  // model answers itself.
  SceneSecondHandCallbacks callbacks;
  SceneSecondHandStripView view;
  // The last strip origin seen by pointerDown or reportRect, kept for pointerCancel, which
  // receives none.
  QPointF origin;
};

// Two lists with the same fields: the cards in the strip, and the card on its way back, which can
// thus appear and vanish without touching the rows of the others.
SceneSecondHandStripModel::SceneSecondHandStripModel(QObject* parent)
    : QObject(parent),
      state_(std::make_unique<State>()),
      tiles_(fieldsWith(secondHandTileFields)),
      returnTiles_(fieldsWith(secondHandTileFields)) {}

SceneSecondHandStripModel::~SceneSecondHandStripModel() = default;

// The common entry for all kinds of second hand. The callbacks are in place before the input is
// applied, and the rows are built once both are set.
void SceneSecondHandStripModel::setStrip(const SceneSecondHandStripInput& input,
                                         const SceneSecondHandCallbacks& callbacks) {
  state_->callbacks = callbacks;
  state_->strip.setCallbacks(callbacks);
  state_->strip.setInput(input);
  rebuild();
}

// Translates a revealed strip into the general input and callbacks, so it shares all the drag, tap
// and row handling with the other kinds.
void SceneSecondHandStripModel::setRevealed(const SceneRevealedStripInput& input,
                                            const SceneRevealedStripCallbacks& callbacks) {
  setStrip(sceneRevealedSecondHandInput(input), sceneRevealedSecondHandCallbacks(input, callbacks));
}

// Also an adapter onto setStrip. operations goes only into building the callbacks; this model
// keeps no pointer of its own to it.
void SceneSecondHandStripModel::setPrepared(const ScenePreparedHandStripInput& input,
                                            ScenePreparedHandOperations* operations,
                                            const ScenePreparedHandStripCallbacks& callbacks) {
  setStrip(scenePreparedSecondHandInput(input), scenePreparedSecondHandCallbacks(operations, callbacks));
}

// Takes a fresh snapshot from the strip and makes both lists from it. Methods that change a
// gesture, the input or the return motion must call this, or the view would go on showing the old
// snapshot.
void SceneSecondHandStripModel::rebuild() {
  state_->view = state_->strip.view();
  std::vector<QVariantMap> rows;
  int z = 0;
  for (const auto& tile : state_->view.tiles) rows.push_back(secondHandTileRow(tile, z++));
  tiles_.setRows(rows);
  std::vector<QVariantMap> returning;
  // Both the tile and its motion are needed, since the motion's id goes into the row. The tile
  // takes the next free z: after five cards numbered 0 to 4 it gets 5.
  if (state_->view.returnTile && state_->view.returnMotion) {
    QVariantMap row = secondHandTileRow(*state_->view.returnTile, z);
    // The key is built from the motion id, for example the prefix followed by "return-3". A later
    // return of the same card therefore gets a key of its own instead of continuing the earlier
    // row.
    row.insert(QStringLiteral("key"), text(state_->strip.input().keys.orderKeyPrefix + "return-" +
                                           std::to_string(state_->view.returnMotion->id)));
    // The view gives this number back through returnFinished to say which motion has ended.
    row.insert(QStringLiteral("motion"), static_cast<int>(state_->view.returnMotion->id));
    returning.push_back(std::move(row));
  }
  // Set even when returning is empty, which removes the row of a return that is over.
  returnTiles_.setRows(returning);
  if (state_->shown.changed(*this)) Q_EMIT inputChanged();
}

QString SceneSecondHandStripModel::stripKey() const { return text(state_->view.stripKey); }
double SceneSecondHandStripModel::width() const { return state_->view.width; }
double SceneSecondHandStripModel::height() const { return state_->view.height; }
double SceneSecondHandStripModel::laneWidth() const { return state_->strip.input().laneWidth; }
// No fallback is needed here: the strip has an input object from the start, so the value is simply
// read from it.
int SceneSecondHandStripModel::duration() const { return wholeMilliseconds(state_->strip.input().flightDuration); }

// The origin is set before a gesture starts, so that the strip knows its place on the screen by
// then. The card's rectangle is shifted into strip coordinates just like the pointer, which keeps
// the two comparable.
void SceneSecondHandStripModel::pointerDown(const QString& id, QRectF rect, const QVariantMap& event,
                                            QPointF stripOrigin) {
  state_->origin = stripOrigin;
  state_->strip.setScreenOrigin(SceneOffset{stripOrigin.x(), stripOrigin.y()});
  const auto pointer = pointerOf(event, stripOrigin);
  const SceneRect source = sceneRect(rect).translate(-stripOrigin.x(), -stripOrigin.y());
  // The buttons are tested independently, so an event with both down starts a drag and then a
  // secondary press.
  if (pointer.primaryDown) state_->strip.startDrag(id.toStdString(), source, pointer);
  if (pointer.secondaryDown) state_->strip.startSecondaryPress(id.toStdString(), source, pointer);
  rebuild();
}

// Both gestures are offered the event without a check here on which one is running. The origin is
// used for this event alone and is not stored.
void SceneSecondHandStripModel::pointerMove(const QVariantMap& event, QPointF stripOrigin) {
  const auto pointer = pointerOf(event, stripOrigin);
  state_->strip.updateDrag(pointer);
  state_->strip.updateSecondaryPress(pointer);
  rebuild();
}

void SceneSecondHandStripModel::pointerUp(const QVariantMap& event, QPointF stripOrigin) {
  // Refreshed before the drag ends, so that the end is worked out with the origin that belongs to
  // this event and not the one from the press.
  state_->strip.setScreenOrigin(SceneOffset{stripOrigin.x(), stripOrigin.y()});
  const auto pointer = pointerOf(event, stripOrigin);
  state_->strip.endDrag(pointer);
  state_->strip.endSecondaryPress(pointer);
  rebuild();
}

// A cancel carries no origin, so the last stored one is used to convert its position.
void SceneSecondHandStripModel::pointerCancel(const QVariantMap& event) {
  const auto pointer = pointerOf(event, state_->origin);
  state_->strip.cancelDrag(pointer);
  state_->strip.cancelSecondaryPress(pointer);
  rebuild();
}

void SceneSecondHandStripModel::frameTap(const QString& id, QRectF rect) {
  const auto* tile = tileById(state_->view.tiles, id);
  if (tile == nullptr || !tile->selectEnabled || tile->hidden) return;
  // At most one callback runs. The one that takes a rectangle has priority, and it receives the
  // rectangle as given, without a shift into strip coordinates.
  if (state_->callbacks.onSelectWithRect) {
    state_->callbacks.onSelectWithRect(idOf(*tile), sceneRect(rect));
  } else if (state_->callbacks.onSelect) {
    state_->callbacks.onSelect(idOf(*tile));
  }
}

void SceneSecondHandStripModel::frameSecondaryTap(const QString& id) {
  const auto* tile = tileById(state_->view.tiles, id);
  if (tile != nullptr && tile->secondaryTapEnabled && !tile->hidden && state_->callbacks.onSecondaryTap) {
    state_->callbacks.onSecondaryTap(idOf(*tile));
  }
}

// Goes straight to the strip, because the returning card is held in returnTile and a search
// through the view's tiles would not cover it.
void SceneSecondHandStripModel::returnSecondaryTap(const QString& id) { state_->strip.returnCardSecondaryTap(id.toStdString()); }

// motionId is the number from the row's motion field. The rebuild afterwards brings the return
// list in line with what the strip now reports.
void SceneSecondHandStripModel::returnFinished(int motionId) {
  state_->strip.completeReturnMotion(motionId);
  rebuild();
}

// Passes the rectangle on unshifted, after giving the strip its origin. The rows are not rebuilt
// here; this call only records where things are.
void SceneSecondHandStripModel::reportRect(const QString& id, QRectF rect, QPointF stripOrigin) {
  state_->origin = stripOrigin;
  state_->strip.setScreenOrigin(SceneOffset{stripOrigin.x(), stripOrigin.y()});
  state_->strip.cardRectChanged(id.toStdString(), sceneRect(rect));
}

void SceneSecondHandStripModel::originConsumed(const QString& id) { state_->strip.entranceOriginUsed(id.toStdString()); }

void SceneSecondHandStripModel::showPreview(const QString& id) {
  const auto* tile = tileById(state_->view.tiles, id);
  // Two separate reasons to show nothing: the tile is masked in its slot, or the card itself lies
  // face down.
  if (tile == nullptr || tile->hidden || tile->card.hidden || !state_->callbacks.onShowPreview) return;
  // This strip hands over the card itself, unlike the other hands, which build a preview map
  // first.
  state_->callbacks.onShowPreview(tile->card);
}

void SceneSecondHandStripModel::hidePreview(const QString& id) {
  if (state_->callbacks.onHidePreview) state_->callbacks.onHidePreview(id.toStdString());
}

}  // namespace zelk::online::game_scene::views
