/*
 * Turns a drag payload into the picture under the pointer in two steps. draggedCardVisualFor
 * copies what the payload carries into a DraggedCardVisual, and draggedCardVisualRow flattens that
 * into a map for the view, adding the selection, halo and gathering state of the moment. The
 * visual holds none of that state, so a changed selection needs only a new row.
 */
#include "game_scene/views/scene_drag_visuals.h"

#include "game_scene/motion/motion_quick_rows.h"

#include <QVariantList>

#include <algorithm>
#include <cmath>

#include "enum_names.h"
#include "game_scene/views/scene_card_frame.h"

namespace zelk::online::game_scene::views {

DraggedCardVisual draggedCardVisualFor(const SceneDragPayload& payload, double badgeScale) {
  DraggedCardVisual visual;
  visual.instanceId = payload.itemId;
  switch (payload.kind) {
    case SceneDragItemKind::costDon:
      // A DON!! group returns early: it keeps the default badge scale of 1 and an empty label,
      // without the fallback to the item id below.
      visual.kind = DraggedCardVisual::Kind::donGroup;
      visual.dons = payload.dons;
      return visual;
    case SceneDragItemKind::boardCard:
      visual.badgeScale = badgeScale;
      // A payload without its board card leaves the card null and the fields read from it at their
      // defaults, so the label falls back to the item id.
      if (payload.boardCard) {
        const SceneBoardCard& board = *payload.boardCard;
        visual.card = board.card;
        visual.cardId = board.cardId;
        visual.label = board.label();
        visual.rested = board.rested;
        visual.effectLabels.assign(board.effectLabels.begin(), board.effectLabels.end());
        visual.attachedDonCount = board.attachedDonIds.size();
        visual.boardInstanceId = board.instanceId;
      }
      break;
    case SceneDragItemKind::handCard:
      // Hand cards ignore the badge scale passed in.
      visual.badgeScale = 1;
      if (payload.handCard) {
        visual.card = payload.handCard->card;
        visual.cardId = payload.handCard->cardId;
        visual.label = payload.handCard->label();
      }
      break;
  }
  // Also covers a card that is present but has an empty label.
  if (visual.label.empty()) visual.label = payload.itemId;
  return visual;
}

QVariantMap draggedCardVisualRow(const DraggedCardVisual& visual, const DraggedVisualInput& input) {
  QVariantList labels;
  for (const auto& label : visual.effectLabels) {
    labels.push_back(QVariantMap{{QStringLiteral("id"), QString::fromStdString(label.id)},
                                 {QStringLiteral("text"), QString::fromStdString(label.text)},
                                 {QStringLiteral("kind"), QString::fromStdString(std::string(engine::enumName(label.kind)))}});
  }
  QVariantList dons;
  for (const auto& don : visual.dons) {
    // Stays empty for a DON!! with no listed offset. The whole list is searched, so with a
    // repeated id the last offset wins.
    std::optional<SceneOffset> gather;
    for (const auto& [id, offset] : input.gatherOffsetsByDonId) {
      if (id == don.id) gather = SceneOffset{offset.x(), offset.y()};
    }
    QVariantMap row{{QStringLiteral("id"), QString::fromStdString(don.id)},
                    {QStringLiteral("rested"), don.rested},
                    {QStringLiteral("selected"), input.selectedDonIds.contains(don.id)}};
    // Start time and duration are the same for the whole group; only the offset differs from one
    // DON!! to the next.
    motion::sceneMotionAddGatherOffsetFields(row, gather, input.gatherStartedAt, input.flightDuration);
    dons.push_back(row);
  }
  const auto* card = visual.card.get();
  // Both kinds fill the same keys: a group leaves the card strings empty, and a card leaves dons
  // empty. The attached count is narrowed to int, a type QVariant takes directly.
  return {{QStringLiteral("kind"),
           visual.kind == DraggedCardVisual::Kind::donGroup ? QStringLiteral("donGroup") : QStringLiteral("catalogCard")},
          {QStringLiteral("cardId"), QString::fromStdString(visual.cardId)},
          {QStringLiteral("cardSet"), card != nullptr ? QString::fromStdString(card->set()) : QString()},
          {QStringLiteral("cardName"), card != nullptr ? QString::fromStdString(card->name()) : QString()},
          {QStringLiteral("label"), QString::fromStdString(visual.label)},
          {QStringLiteral("instanceId"), QString::fromStdString(visual.instanceId)},
          {QStringLiteral("rested"), visual.rested},
          {QStringLiteral("badgeScale"), visual.badgeScale},
          {QStringLiteral("effectLabels"), labels},
          {QStringLiteral("attachedDonCount"), static_cast<int>(visual.attachedDonCount)},
          {QStringLiteral("boardInstanceId"), QString::fromStdString(visual.boardInstanceId)},
          {QStringLiteral("dons"), dons},
          {QStringLiteral("selected"), input.selected},
          {QStringLiteral("targetable"), input.targetable}};
}

}  // namespace zelk::online::game_scene::views
