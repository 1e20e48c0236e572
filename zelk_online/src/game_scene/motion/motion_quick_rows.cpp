/*
 * Turns the state of a motion scope into flat rows of named fields, and its mask into lists for
 * the table. Flights, waiting sources, frozen Life cards and DON!! moves start from one shared
 * base row, and the builders then overwrite the fields that differ. A card pool puts such rows on
 * long-lived cards, so a card's key stays while the items it shows come and go. Hit testing on
 * flights reads the same active flights as the rows. The press and gather helpers add fields to a
 * row somebody else has built, and the DON!! presentation is appended to a table mask that already
 * exists.
 */
#include "game_scene/motion/motion_quick_rows.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <numbers>

#include "game_scene/motion/motion_don_presentation.h"
#include "game_scene/motion/motion_don_trajectory.h"
#include "game_scene/motion/motion_positioned.h"
#include "game_scene/motion/motion_snapshot_keys.h"
#include "game_scene/views/scene_table_state.h"

namespace zelk::online::game_scene::motion {

namespace {

QString text(const std::string& value) { return QString::fromStdString(value); }

// Fills all the shared fields with neutral values, so a caller overwrites just what is special
// about its row. Position is made relative to the given origin: a rect at left 120 with originX 20
// gets x 100. Width and height don't depend on the origin.
QVariantMap baseRow(const QString& key, const QString& kind, const std::string& flightKey, const SceneRect& rect,
                    double originX, double originY, const SceneMotionVisual& visual) {
  const auto picture = sceneMotionPictureFor(visual);
  return {{QStringLiteral("key"), key},
          {QStringLiteral("kind"), kind},
          {QStringLiteral("flightKey"), text(flightKey)},
          {QStringLiteral("x"), rect.left - originX},
          {QStringLiteral("y"), rect.top - originY},
          {QStringLiteral("width"), rect.width()},
          {QStringLiteral("height"), rect.height()},
          {QStringLiteral("pictureWidth"), rect.width()},
          {QStringLiteral("pictureHeight"), rect.height()},
          {QStringLiteral("rotation"), 0.0},
          {QStringLiteral("waitingPaint"), false},
          {QStringLiteral("draggable"), false},
          {QStringLiteral("allowsCounterEmptyChain"), false},
          {QStringLiteral("cardId"), picture.cardId},
          {QStringLiteral("cardSet"), picture.cardSet},
          {QStringLiteral("cardName"), picture.cardName},
          {QStringLiteral("label"), picture.label},
          {QStringLiteral("faceHidden"), picture.faceHidden},
          {QStringLiteral("donAsset"), picture.donAsset},
          {QStringLiteral("insertionClipped"), false},
          {QStringLiteral("visibleParts"), QVariantList{}}};
}

constexpr double quarterTurnDegrees = 90.0;

std::vector<std::string> toVector(const IdSet& ids) { return ids.ids(); }

QVariantMap flightRow(const std::string& startedKey, const SceneMotionFlight& flight, double originX, double originY) {
  // Sampled once, so that the rectangle, the turn and the clipped parts of one row belong to the
  // same moment.
  const double eased = flight.easedProgress();
  auto row = baseRow(QStringLiteral("game-scene-motion-flight-") + text(startedKey), QStringLiteral("flight"),
                     startedKey, flight.rectAt(eased), originX, originY, flight.data.visual);
  // The row's width and height follow the flight frame by frame, while the picture size comes from
  // the two ends of the path and so doesn't change with progress.
  const auto picture = sceneMotionFlightPictureSize(flight);
  row[QStringLiteral("pictureWidth")] = picture.width;
  row[QStringLiteral("pictureHeight")] = picture.height;
  if (flight.data.restDirection) {
    // At eased 0.25 a card turning to rested stands at 22.5 degrees and one turning to active at
    // 67.5, so the latter ends upright at 0.
    const double turn = *flight.data.restDirection == SceneCardRestAnimationDirection::toRested ? eased : 1 - eased;
    row[QStringLiteral("rotation")] = turn * quarterTurnDegrees;
  }
  row[QStringLiteral("waitingPaint")] = flight.data.waitsForFirstPaintHandoff && !flight.firstPaintSeen;
  // The same two conditions decide in sceneMotionFlightAt whether a flight can be hit; keep both
  // places in step.
  row[QStringLiteral("draggable")] = flight.data.allowsDrag && flight.data.dragPayload.has_value();
  row[QStringLiteral("allowsCounterEmptyChain")] = flight.data.allowsCounterEmptyChain;
  if (flight.data.bottomInsertion) {
    QVariantList parts;
    // The parts are measured from the card's own top left corner, so the layer origin is not
    // subtracted here.
    for (const auto& part : sceneMotionInsertionVisibleParts(flight.rectAt(eased), flight.data.to)) {
      parts.push_back(QVariantMap{{QStringLiteral("x"), part.left},
                                  {QStringLiteral("y"), part.top},
                                  {QStringLiteral("width"), part.width()},
                                  {QStringLiteral("height"), part.height()}});
    }
    // Set even when the list of parts is empty: clipped with no parts means the card lies wholly
    // inside its destination and nothing of it shows, while an unclipped row also has an empty
    // list but shows the whole card.
    row[QStringLiteral("insertionClipped")] = true;
    row[QStringLiteral("visibleParts")] = parts;
  }
  return row;
}

}  // namespace

// Takes the larger width and the larger height separately: a path from 60 x 84 to 50 x 100 gives
// 60 x 100, which may be the size of neither end.
SceneSize sceneMotionFlightPictureSize(const SceneMotionFlight& flight) {
  // Every rect of the path lies between these two, size for size.
  const auto& from = flight.retargetOrigin;
  const auto& to = flight.data.to;
  return {std::max(from.width(), to.width()), std::max(from.height(), to.height())};
}

// Accepts capitals and digits, a hyphen and exactly three digits: OP01-001 passes, while op01-001
// and OP01-01 don't.
bool sceneMotionSafeCardId(const QString& cardId) {
  static const QRegularExpression pattern(QStringLiteral("^[A-Z0-9]+-\\d{3}$"));
  return pattern.match(cardId).hasMatch();
}

bool sceneMotionSafeSetCode(const QString& setCode) {
  static const QRegularExpression pattern(QStringLiteral("^[A-Z0-9]+$"));
  return pattern.match(setCode).hasMatch();
}

// Decides between a face and a hidden card. The label is set before the first return, so hidden
// cards and DON!! carry it too; card id, set and name are filled only when the face may show.
SceneMotionPicture sceneMotionPictureFor(const SceneMotionVisual& visual) {
  SceneMotionPicture picture;
  picture.label = text(visual.label);
  if (visual.kind == SceneMotionItemKind::don) {
    picture.faceHidden = true;
    picture.donAsset = visual.imageAsset ? text(*visual.imageAsset) : QStringLiteral("assets/other/small/DonCard.jpg");
    return picture;
  }
  if (visual.faceDown || !visual.card) {
    picture.faceHidden = true;
    return picture;
  }
  const auto id = text(visual.card->id()).trimmed();
  auto set = text(visual.card->set()).trimmed().toUpper();
  // A card without a set takes the part of its id before the first hyphen, so OP01-001 gives OP01.
  if (set.isEmpty()) set = id.section(QLatin1Char('-'), 0, 0).toUpper();
  // The set was put in upper case above but the id was only trimmed, so an id with small letters
  // ends here as a hidden face.
  if (!sceneMotionSafeCardId(id) || !sceneMotionSafeSetCode(set)) {
    picture.faceHidden = true;
    return picture;
  }
  picture.cardId = id;
  picture.cardSet = set;
  picture.cardName = text(visual.card->name());
  return picture;
}

// Gives rows to pooled cards and returns the cards in pool order, idle ones included, so the
// result can be longer than the input and z holds the row order. With cards holding A and B and
// rows B, C, the second card keeps B, the first is freed and takes C, and the result is C with z
// 1, then B with z 0.
std::vector<QVariantMap> SceneMotionCardPool::place(std::vector<QVariantMap> rows) {
  const QString keyField = QStringLiteral("key");
  const QString itemKeyField = QStringLiteral("itemKey");
  const QString kindField = QStringLiteral("kind");
  // The first row of each key; one without a key, or seen before, gets no card.
  QHash<QString, std::size_t> rowOfKey;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const QString key = rows[i].value(keyField).toString();
    if (!key.isEmpty() && !rowOfKey.contains(key)) rowOfKey.insert(key, i);
  }
  constexpr std::size_t none = static_cast<std::size_t>(-1);
  std::vector<std::size_t> cardOfRow(rows.size(), none);
  // Cards whose item is still present are matched before new items look for a place; otherwise a
  // new item could take a card that is still in use. A card whose item has gone is freed here.
  for (std::size_t c = 0; c < cards_.size(); ++c) {
    auto& card = cards_[c];
    const auto row = rowOfKey.constFind(card.itemKey);
    if (!card.itemKey.isEmpty() && row != rowOfKey.cend()) {
      cardOfRow[*row] = c;
    } else {
      card.itemKey.clear();
    }
  }
  // Never has to step back: the loop below only fills cards, so those already passed stay taken.
  std::size_t free = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const QString key = rows[i].value(keyField).toString();
    if (cardOfRow[i] != none || key.isEmpty() || rowOfKey.value(key) != i) continue;
    while (free < cards_.size() && !cards_[free].itemKey.isEmpty()) ++free;
    // The number comes from a running counter and not from the size of the pool, because after an
    // erase the size could repeat the key of a card still held.
    if (free == cards_.size()) cards_.push_back({.key = QStringLiteral("game-scene-motion-card-%1").arg(made_++)});
    cards_[free].itemKey = key;
    cardOfRow[i] = free;
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (cardOfRow[i] == none) continue;
    auto& row = rows[i];
    // The item's key must be copied before the next line replaces it with the card's key.
    row[itemKeyField] = row.value(keyField);
    row[keyField] = cards_[cardOfRow[i]].key;
    row[QStringLiteral("z")] = static_cast<int>(i);
    // The row is moved out, so rows must not be read after this loop. The card keeps it as its
    // last look for when it becomes idle.
    cards_[cardOfRow[i]].last = std::move(row);
  }
  // The cards left over beyond the ones kept go, the last first.
  auto idle = static_cast<std::size_t>(std::ranges::count_if(cards_, [](const Card& card) { return card.itemKey.isEmpty(); }));
  // Walking from the back means an erase shifts only cards already visited. It also changes pool
  // positions, so cardOfRow is no longer valid from here on. With 5 idle cards and 3 kept, the
  // last two idle ones go.
  for (auto c = cards_.size(); c-- > 0 && idle > kept_;) {
    if (!cards_[c].itemKey.isEmpty()) continue;
    cards_.erase(cards_.begin() + static_cast<std::ptrdiff_t>(c));
    --idle;
  }
  std::vector<QVariantMap> placed;
  placed.reserve(cards_.size());
  for (auto& card : cards_) {
    // An idle card keeps the place and picture of its last row; just its kind and item key change,
    // so it is no longer tied to an item.
    if (card.itemKey.isEmpty()) {
      card.last[kindField] = QStringLiteral("idle");
      card.last[itemKeyField] = QString();
      card.last[keyField] = card.key;
    }
    placed.push_back(card.last);
  }
  return placed;
}

// Row order is frozen Life, then waiting sources, then running flights. It matters because the
// card pool writes a row's position as its z.
std::vector<QVariantMap> sceneMotionLayerRows(const SceneMotionScope& scope, double originX, double originY) {
  std::vector<QVariantMap> rows;
  // A Life card whose own flight runs is left out of the frozen picture; one still waiting stays.
  for (const auto& lane : scope.frozenHiddenLifeLanes()) {
    // Runs from the last slot down to slot 0, whose row therefore comes latest in the lane. The
    // index is signed so that a lane without slots starts at -1 and the loop ends at once.
    for (auto index = static_cast<std::int64_t>(lane.slotRects.size()) - 1; index >= 0; --index) {
      const bool hidden = std::ranges::find(lane.hiddenIndices, index) != lane.hiddenIndices.end();
      const bool pending = std::ranges::find(lane.pendingIndices, index) != lane.pendingIndices.end();
      if (hidden && !pending) continue;
      auto visual = lane.visualsByIndex.contains(index) ? lane.visualsByIndex.at(index) : SceneMotionVisual::cardBack();
      // A slot with no known visual is drawn as a card back, with this general label in place of
      // the card back's own.
      if (!lane.visualsByIndex.contains(index)) visual.label = "Card";
      rows.push_back(baseRow(QStringLiteral("game-scene-motion-frozen-life-%1-%2").arg(text(lane.playerId)).arg(index),
                             QStringLiteral("frozenLife"), "", lane.slotRects[static_cast<std::size_t>(index)], originX,
                             originY, visual));
    }
  }

  const auto& state = scope.state();
  const auto addPending = [&](const SceneMotionFlightData& data) {
    if (!data.showsPendingSource) return;
    // A pending visual with neither label nor card counts as not given, and the flight's own
    // visual stands in.
    const auto& visual = data.pendingSourceVisual.label.empty() && !data.pendingSourceVisual.card
                             ? data.visual
                             : data.pendingSourceVisual;
    auto row = baseRow(QStringLiteral("game-scene-motion-pending-source-") + text(data.key),
                       QStringLiteral("pendingSource"), data.key, data.from, originX, originY, visual);
    // The source of a card turning to active lies rested.
    if (data.restDirection == SceneCardRestAnimationDirection::toActive) {
      row[QStringLiteral("rotation")] = quarterTurnDegrees;
    }
    rows.push_back(std::move(row));
  };
  for (const auto& batch : state.queuedBatches) {
    for (const auto& data : batch.remaining) addPending(data);
  }
  for (const auto& data : state.deferredTransitionFlights) addPending(data);

  // sceneMotionFlightAt walks this same container backwards, so the flight whose row comes last is
  // the first to be hit.
  for (const auto& [startedKey, flight] : state.activeFlights) {
    rows.push_back(flightRow(startedKey, flight, originX, originY));
  }
  return rows;
}

// Picks the active flights off the normal render layer that head for a deck slot. Their origin is
// 0, 0, so positions stay in the flights' own coordinates, and a slot key of deck:p1 yields the
// player id p1 for the row.
std::vector<QVariantMap> sceneMotionUnderDeckRows(const SceneMotionScope& scope) {
  std::vector<QVariantMap> rows;
  for (const auto& [startedKey, flight] : scope.state().activeFlights) {
    if (flight.data.renderLayer == SceneMotionRenderLayer::normal) continue;
    const auto& destination = flight.data.destinationSlotKey;
    if (!destination || !destination->starts_with("deck:")) continue;
    auto row = flightRow(startedKey, flight, 0, 0);
    row[QStringLiteral("playerId")] = text(destination->substr(std::string_view("deck:").size()));
    rows.push_back(std::move(row));
  }
  return rows;
}

// Cuts the destination out of the card and returns what is left as up to four strips in card
// coordinates. A card of 100 x 140 at 0, 0 over a destination from 40, 60 to 140, 200 leaves the
// strip 0, 0 to 100, 60 and the strip 0, 60 to 40, 140. A card wholly inside leaves none.
std::vector<SceneRect> sceneMotionInsertionVisibleParts(const SceneRect& card, const SceneRect& destination) {
  const SceneRect local = SceneRect::fromLTWH(0, 0, card.width(), card.height());
  const double left = std::max(card.left, destination.left) - card.left;
  const double top = std::max(card.top, destination.top) - card.top;
  const double right = std::min(card.right, destination.right) - card.left;
  const double bottom = std::min(card.bottom, destination.bottom) - card.top;
  // Without a real overlap, touching edges included, the whole card is visible.
  if (!(right > left && bottom > top)) return {local};
  std::vector<SceneRect> parts;
  const auto add = [&parts](double l, double t, double r, double b) {
    if (r > l && b > t) parts.push_back({l, t, r, b});
  };
  // The top and bottom strips take the full width and the side strips only the height between
  // them, so no two overlap. Strips without area are dropped by add.
  add(0, 0, local.right, top);
  add(0, bottom, local.right, local.bottom);
  add(0, top, left, bottom);
  add(right, top, local.right, bottom);
  return parts;
}

// Returns the started key of the topmost draggable flight under the point. Flights that can't be
// dragged are passed over, so one lying on top doesn't block a draggable one beneath it.
std::optional<std::string> sceneMotionFlightAt(const SceneMotionScope& scope, double x, double y) {
  const auto& flights = scope.state().activeFlights;
  for (auto it = flights.rbegin(); it != flights.rend(); ++it) {
    const auto& flight = it->second;
    if (!flight.data.allowsDrag || !flight.data.dragPayload) continue;
    if (flight.currentRect().contains(x, y)) return it->first;
  }
  return std::nullopt;
}

// The slack keeps the hover alive just outside the edge: for a flight from 100 to 200, x counts as
// inside from 98 up to but not including 202.
bool sceneMotionHoverLeft(const SceneRect& flight, double x, double y) {
  constexpr double slack = 2;
  return !(x >= flight.left - slack && x < flight.right + slack && y >= flight.top - slack &&
           y < flight.bottom + slack);
}

// With nothing to show, the row gets zero offsets, progress 1 and an empty key, which reads as a
// finished slide. Otherwise the key is the start time as text, so a press with another start time
// gets another key.
void sceneMotionAddPressOffsetFields(QVariantMap& row, const std::optional<SceneOffset>& offset,
                                     const std::optional<SceneDuration>& startedAt, SceneDuration now,
                                     SceneMotionPlatformFlags flags) {
  std::optional<std::pair<double, double>> shift;
  if (offset) shift = std::pair{offset->dx, offset->dy};
  std::optional<std::int64_t> start;
  if (startedAt) start = startedAt->count();
  const auto shown = scenePressOffsetStart(shift, start, now.count(), flags);
  row.insert(QStringLiteral("pressOffsetX"), shown ? shown->dx : 0.0);
  row.insert(QStringLiteral("pressOffsetY"), shown ? shown->dy : 0.0);
  row.insert(QStringLiteral("pressOffsetProgress"), shown ? shown->progress : 1.0);
  row.insert(QStringLiteral("pressOffsetKey"), shown && start ? QString::number(*start) : QString());
}

void sceneMotionAddGatherOffsetFields(QVariantMap& row, const std::optional<SceneOffset>& offset,
                                      const std::optional<SceneDuration>& startedAt,
                                      std::chrono::microseconds duration) {
  // An offset without a start time, or the reverse, counts as no gathering. The start is then -1,
  // which SceneGatherPlacement takes as none; 0 would be a valid clock time.
  const bool gathered = offset && startedAt;
  row.insert(QStringLiteral("gatherX"), gathered ? offset->dx : 0.0);
  row.insert(QStringLiteral("gatherY"), gathered ? offset->dy : 0.0);
  row.insert(QStringLiteral("gatherStartedAt"), gathered ? static_cast<double>(startedAt->count()) : -1.0);
  row.insert(QStringLiteral("gatherDuration"),
             static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(duration).count()));
}

// Builds a fresh table mask; DON!! poses and cost lane rects are not filled here but by
// sceneTableAddDonPresentation. Deck offsets and hand reservations are taken only for the players
// listed.
views::SceneTableMotionMask sceneTableMotionMaskFor(const SceneMotionMask& mask,
                                                    const std::vector<std::string>& playerIds) {
  views::SceneTableMotionMask table;
  table.hiddenCardIds = toVector(mask.hiddenCardIdsForZone());
  table.hiddenDonIds = toVector(mask.hiddenDonIds);
  table.hiddenLifeKeys = toVector(mask.hiddenLifeKeys);
  table.hiddenSlotKeys = toVector(mask.hiddenSlotKeys);
  table.blockedPendingSourceIds = toVector(mask.blockedOnPlayPendingIds);
  table.retainedRevealedCardIds = toVector(mask.retainedCardIdsForZone());
  for (const auto& playerId : playerIds) {
    // Zero offsets are left out, so a player missing from the list has none.
    if (const auto offset = mask.deckCountOffsetFor(playerId); offset != 0) {
      table.deckCountOffsets.push_back({playerId, offset});
    }
    for (const auto& reservation : mask.handArrivalReservationsFor(playerId)) {
      // A waiting arrival whose slot already counts in the hand keeps that slot open.
      table.handArrivalReservations.push_back({.playerId = reservation.playerId,
                                               .slotKey = reservation.slotKey,
                                               .active = reservation.active,
                                               .cardId = reservation.cardId,
                                               .holdsSlotWhilePending = reservation.handArrivalAlreadyCounted});
    }
  }
  return table;
}

namespace {

QVariantMap donMoveRow(const SceneDonActiveMove& move, double originX, double originY) {
  const auto key = sceneDonPresentationMoveKey(move);
  auto row = baseRow(text(key), QStringLiteral("don"), key, move.currentRect(), originX, originY,
                     move.command.visual.kind == SceneMotionItemKind::don ? move.command.visual
                                                                          : sceneMotionDonVisual(true));
  if (const auto direction = move.command.restDirection) {
    // The turn follows the move's own clock, not the progress along a bent path.
    const double e = move.controller ? sceneCardFlightCurve(move.controller->value()) : 0.0;
    row[QStringLiteral("rotation")] =
        (*direction == SceneCardRestAnimationDirection::toRested ? e : 1 - e) * quarterTurnDegrees;
  }
  return row;
}

}  // namespace

// Takes the moves without an attach source index; those with one go to
// sceneMotionBoardDonMoveRows, so no move appears in both.
std::vector<QVariantMap> sceneMotionDonMoveRows(const SceneMotionScope& scope, double originX, double originY) {
  std::vector<QVariantMap> rows;
  for (const auto& move : scope.donPresentation().activeMoves()) {
    if (move->command.attachSourceIndex) continue;
    rows.push_back(donMoveRow(*move, originX, originY));
  }
  return rows;
}

std::vector<QVariantMap> sceneMotionBoardDonMoveRows(const SceneMotionScope& scope, const std::string& playerId) {
  std::vector<QVariantMap> rows;
  for (const auto& move : scope.donPresentation().activeMoves()) {
    if (!move->command.attachSourceIndex || move->command.ownerPlayerId != playerId) continue;
    auto row = donMoveRow(*move, 0, 0);
    row[QStringLiteral("playerId")] = text(move->command.ownerPlayerId);
    rows.push_back(std::move(row));
  }
  return rows;
}

// Selects the same moves as sceneMotionBoardDonMoveRows, but for all players at once. The key
// equals the key and flightKey of the move's row, which lets the two be matched.
std::vector<views::SceneTableBoardDonMove> sceneTableBoardDonMoves(const SceneMotionScope& scope) {
  std::vector<views::SceneTableBoardDonMove> moves;
  for (const auto& move : scope.donPresentation().activeMoves()) {
    if (!move->command.attachSourceIndex) continue;
    moves.push_back({.playerId = move->command.ownerPlayerId,
                     .key = sceneDonPresentationMoveKey(*move),
                     .costIndex = *move->command.attachSourceIndex,
                     .motionId = move->command.motionId});
  }
  return moves;
}

// Appends to the table and clears nothing, so it belongs after sceneTableMotionMaskFor and once
// per table; a second call would list the poses and rects twice.
void sceneTableAddDonPresentation(const SceneMotionMask& mask, const std::vector<std::string>& playerIds,
                                  views::SceneTableMotionMask& table) {
  for (const auto& playerId : playerIds) {
    for (const auto& pose : mask.donPoseAnimationIntentsFor(playerId)) {
      table.donPoses.push_back(
          {.playerId = pose.playerId, .donId = pose.cardInstanceId, .value = pose.value, .rested = pose.endsRested});
    }
    if (const auto handle = mask.costLanePresentationFor(playerId)) {
      for (const auto& donId : handle->donIds()) {
        // A DON!! the handle knows but has no rect for is left out instead of getting an empty
        // one.
        if (const auto rect = handle->rectFor(donId)) table.costLaneRects.push_back({playerId, donId, *rect});
      }
    }
  }
}

}  // namespace zelk::online::game_scene::motion
