/*
 * Turns a playmat layout into drawing data: zone rectangles with captions, ink colours, sizes that
 * scale with the card, and the points of an attack arrow. The free functions hold the maths and
 * keep no state. The two QObject classes store their inputs and call those functions again
 * whenever a derived property is read. A setter stores a new value and then emits the shared
 * changed signal, which makes bound views read again.
 */
#include "game_scene/views/scene_playmat_surface.h"

#include <algorithm>
#include <cmath>

#include "game_scene/views/scene_badges.h"
#include "settings/color_themes.h"

namespace zelk::online::game_scene::views {
namespace {

// Grows a box over the list, starting from the first rect so that the origin is not pulled in. The
// list must hold at least one rect, because front() has no meaning on an empty vector.
SceneRect boundingRect(const std::vector<SceneRect>& rects) {
  SceneRect bounds = rects.front();
  for (const auto& rect : rects) {
    bounds = {std::min(bounds.left, rect.left), std::min(bounds.top, rect.top), std::max(bounds.right, rect.right),
              std::max(bounds.bottom, rect.bottom)};
  }
  return bounds;
}

double length(QPointF p) { return std::hypot(p.x(), p.y()); }

}  // namespace

std::vector<ScenePlaymatZoneEntry> scenePlaymatZoneEntries(const ScenePlaymatLayout& layout, bool mirrored) {
  const std::vector<ScenePlaymatZoneEntry> entries{
      {QStringLiteral("DON!! Deck"), layout.zoneRect(ScenePlaymatZone::donDeck, mirrored)},
      {QStringLiteral("Deck"), layout.zoneRect(ScenePlaymatZone::deck, mirrored)},
      {QStringLiteral("Leader"), layout.zoneRect(ScenePlaymatZone::leader, mirrored)},
      {QStringLiteral("Stage"), layout.zoneRect(ScenePlaymatZone::stage, mirrored)},
      {QStringLiteral("Life"), boundingRect(layout.lifeRects(5, mirrored))},
      {QStringLiteral("Character Area"), boundingRect(layout.characterRects(mirrored))},
      {QStringLiteral("Cost Area"), layout.costAreaLaneRect(mirrored)},
      {QStringLiteral("Trash"), layout.zoneRect(ScenePlaymatZone::trash, mirrored)},
  };
  std::vector<ScenePlaymatZoneEntry> grown;
  // Growing comes after the union, so a Life or Character Area box gains one margin around the
  // whole group and not one per card.
  for (const auto& entry : entries) grown.push_back({entry.label, entry.rect.inflate(4)});
  return grown;
}

// One ink colour is chosen to suit the playmat and used at three opacities. Sizes follow the card:
// a width of 100 gives a stroke of 1.2, a corner radius of 8 and a caption of 10.5.
ScenePlaymatZoneInk scenePlaymatZoneInk(QColor playmat, const ScenePlaymatLayout& layout) {
  const QColor ink = QColor::fromRgba(settings::foregroundForBackground(playmat.rgba()));
  const double cardWidth = layout.cardSize().width;
  return {.fill = colorWithAlpha(ink, playmatZoneFillOpacity),
          .outline = colorWithAlpha(ink, playmatZoneOutlineOpacity),
          .caption = colorWithAlpha(ink, playmatZoneCaptionOpacity),
          .strokeWidth = std::max(1.0, 0.012 * cardWidth),
          .cornerRadius = 0.08 * cardWidth,
          .captionSize = 0.105 * cardWidth};
}

double scenePlaymatSurfaceRadius(const ScenePlaymatLayout& layout) { return 0.16 * layout.cardSize().width; }

// Cuts one head size off both ends. From (0,0) to (100,0) with a head of 20, the result runs from
// (20,0) to (80,0) with direction (1,0).
std::optional<SceneCombatArrowGeometry> sceneCombatArrowGeometry(QPointF start, QPointF end, double headSize) {
  const QPointF d = end - start;
  const double l = length(d);
  // This test also keeps the division below away from a zero length, as when both points coincide.
  if (l <= 1 || l <= 2 * headSize) return std::nullopt;
  const QPointF u = d / l;
  const QPointF trimmedStart = start + u * headSize;
  const QPointF trimmedEnd = end - u * headSize;
  const QPointF trimmed = trimmedEnd - trimmedStart;
  const double trimmedLength = length(trimmed);
  // Catches what the first test lets through: a distance of 40.5 with a head of 20 leaves 0.5.
  if (trimmedLength <= 1) return std::nullopt;
  return SceneCombatArrowGeometry{trimmedStart, trimmedEnd, trimmed / trimmedLength};
}

SceneCombatArrowShape sceneCombatArrowShape(const SceneCombatArrowGeometry& geometry, double headSize) {
  const double h = headSize / 2;
  // The head is half of headSize long and equally wide. With the tip at (80,0) and a headSize of
  // 20, the base is (70,0) and the corners are (70,5) and (70,-5).
  const QPointF base = geometry.end - geometry.direction * h;
  const QPointF across(-geometry.direction.y(), geometry.direction.x());
  return {geometry.start, base, geometry.end, base + across * (h / 2), base - across * (h / 2)};
}

void ScenePlaymatZones::setBoardWidth(double width) {
  // An unchanged value emits nothing, which spares the views a needless reread and stops a binding
  // that writes back the same value from looping.
  if (width_ == width) return;
  width_ = width;
  Q_EMIT changed();
}

void ScenePlaymatZones::setBoardHeight(double height) {
  if (height_ == height) return;
  height_ = height;
  Q_EMIT changed();
}

void ScenePlaymatZones::setMirrored(bool mirrored) {
  if (mirrored_ == mirrored) return;
  mirrored_ = mirrored;
  Q_EMIT changed();
}

void ScenePlaymatZones::setColor(const QColor& color) {
  if (color_ == color) return;
  color_ = color;
  Q_EMIT changed();
}

// Builds fresh rows on each read, in the order of scenePlaymatZoneEntries. The map keys are the
// names a QML delegate reads, so renaming one here breaks the view without a compile error.
QVariantList ScenePlaymatZones::entries() const {
  QVariantList rows;
  for (const auto& entry : scenePlaymatZoneEntries(layout(), mirrored_)) {
    rows.push_back(QVariantMap{{QStringLiteral("label"), entry.label},
                               {QStringLiteral("x"), entry.rect.left},
                               {QStringLiteral("y"), entry.rect.top},
                               {QStringLiteral("width"), entry.rect.width()},
                               {QStringLiteral("height"), entry.rect.height()}});
  }
  return rows;
}

void SceneCombatArrow::setStart(QPointF start) {
  if (start_ == start) return;
  start_ = start;
  Q_EMIT changed();
}

void SceneCombatArrow::setEnd(QPointF end) {
  if (end_ == end) return;
  end_ = end;
  Q_EMIT changed();
}

void SceneCombatArrow::setHeadSize(double size) {
  if (headSize_ == size) return;
  headSize_ = size;
  Q_EMIT changed();
}

SceneCombatArrowShape SceneCombatArrow::shape() const {
  const auto arrow = geometry();
  // Without a geometry the five points are default ones at (0,0), so a view must look at visible
  // before it draws them.
  return arrow ? sceneCombatArrowShape(*arrow, headSize_) : SceneCombatArrowShape{};
}

}  // namespace zelk::online::game_scene::views
