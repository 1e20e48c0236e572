/*
 * Exposes the zones of a playmat and the combat arrow to QML as two elements whose derived
 * properties are worked out on each read. Each element has a single changed signal for its inputs
 * and outputs, so one new input makes the bindings read the rest again and no stored result can go
 * stale. Plain structs carry results between the free functions and the getters: the layout feeds
 * the entries and the ink, and the trimmed geometry feeds the arrow shape.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <vector>

#include "game_scene/game_scene_layout.h"

namespace zelk::online::game_scene::views {

// One outlined zone of a playmat with its caption (an English text key).
struct ScenePlaymatZoneEntry {
  QString label{};
  SceneRect rect{};
};

// The eight zones in painting order, each grown by 4 px; Life is always the
// column of five.
[[nodiscard]] std::vector<ScenePlaymatZoneEntry> scenePlaymatZoneEntries(const ScenePlaymatLayout& layout,
                                                                         bool mirrored);

// Colours and sizes shared by the zones of one playmat. The three colours come from the same ink
// and differ in opacity; the three sizes are fractions of the card width.
struct ScenePlaymatZoneInk {
  QColor fill{};
  QColor outline{};
  QColor caption{};
  // Matches the smallest stroke that scenePlaymatZoneInk returns.
  double strokeWidth = 1;
  double cornerRadius = 0;
  double captionSize = 0;
};

// The opacities rise from fill to outline to caption, so the text stands out most and the fill
// barely tints the playmat.
inline constexpr double playmatZoneFillOpacity = 0.055;
inline constexpr double playmatZoneOutlineOpacity = 0.34;
inline constexpr double playmatZoneCaptionOpacity = 0.68;
inline constexpr double playmatCaptionLetterSpacing = 0.6;
inline constexpr int playmatCaptionWeight = 800;

[[nodiscard]] ScenePlaymatZoneInk scenePlaymatZoneInk(QColor playmat, const ScenePlaymatLayout& layout);
// Rounded only on the corners that face the middle of the table.
[[nodiscard]] double scenePlaymatSurfaceRadius(const ScenePlaymatLayout& layout);

// An arrow line after trimming. When made by sceneCombatArrowGeometry it is longer than 1, so its
// direction is well defined.
struct SceneCombatArrowGeometry {
  QPointF start{};
  QPointF end{};
  // Unit vector from start to end; sceneCombatArrowShape relies on its length of 1 to place the
  // head at the right distance.
  QPointF direction{};
};

// None when the cards are too close for an arrow; both ends keep one head
// size away from the card centres.
[[nodiscard]] std::optional<SceneCombatArrowGeometry> sceneCombatArrowGeometry(QPointF start, QPointF end,
                                                                               double headSize);

// Points for drawing the arrow: a shaft from shaftStart to headBase and a triangle of tip,
// headLeft and headRight. The shaft ends at the base and not at the tip, so a thick line does not
// stick out past the point.
struct SceneCombatArrowShape {
  QPointF shaftStart{};
  QPointF headBase{};
  QPointF tip{};
  // The side reached by turning the direction from (x, y) to (-y, x). For an arrow pointing right
  // this is the corner with the larger y, which is the lower one in Qt's downward y axis.
  QPointF headLeft{};
  QPointF headRight{};
};

// Expects a unit direction and the same headSize that trimmed the geometry; another size would
// change the head without moving the gap before the card.
[[nodiscard]] SceneCombatArrowShape sceneCombatArrowShape(const SceneCombatArrowGeometry& geometry, double headSize);

// The zones of one playmat for the views: outlines, captions and ink.
class ScenePlaymatZones : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(double boardWidth READ boardWidth WRITE setBoardWidth NOTIFY changed)
  Q_PROPERTY(double boardHeight READ boardHeight WRITE setBoardHeight NOTIFY changed)
  Q_PROPERTY(bool mirrored READ mirrored WRITE setMirrored NOTIFY changed)
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
  // Rows of { label, x, y, width, height }.
  Q_PROPERTY(QVariantList entries READ entries NOTIFY changed)
  Q_PROPERTY(QColor fillColor READ fillColor NOTIFY changed)
  Q_PROPERTY(QColor outlineColor READ outlineColor NOTIFY changed)
  Q_PROPERTY(QColor captionColor READ captionColor NOTIFY changed)
  Q_PROPERTY(double strokeWidth READ strokeWidth NOTIFY changed)
  Q_PROPERTY(double cornerRadius READ cornerRadius NOTIFY changed)
  Q_PROPERTY(double captionSize READ captionSize NOTIFY changed)
  Q_PROPERTY(double surfaceRadius READ surfaceRadius NOTIFY changed)

 public:
  explicit ScenePlaymatZones(QObject* parent = nullptr) : QObject(parent) {}

  [[nodiscard]] double boardWidth() const { return width_; }
  // Width and height are set one at a time, so between the two calls the layout is resolved from
  // one new and one old value, and bindings may read that passing state.
  void setBoardWidth(double width);
  [[nodiscard]] double boardHeight() const { return height_; }
  void setBoardHeight(double height);
  [[nodiscard]] bool mirrored() const { return mirrored_; }
  void setMirrored(bool mirrored);
  [[nodiscard]] QColor color() const { return color_; }
  void setColor(const QColor& color);

  [[nodiscard]] QVariantList entries() const;
  // This getter and the five after it each resolve the layout again, and those that use ink()
  // build the whole ink to return one member of it.
  [[nodiscard]] QColor fillColor() const { return ink().fill; }
  [[nodiscard]] QColor outlineColor() const { return ink().outline; }
  [[nodiscard]] QColor captionColor() const { return ink().caption; }
  [[nodiscard]] double strokeWidth() const { return ink().strokeWidth; }
  [[nodiscard]] double cornerRadius() const { return ink().cornerRadius; }
  [[nodiscard]] double captionSize() const { return ink().captionSize; }
  [[nodiscard]] double surfaceRadius() const { return scenePlaymatSurfaceRadius(layout()); }

 Q_SIGNALS:
  void changed();

 private:
  // Resolved from the current size on each call and not cached, so a setter has only to store its
  // value and emit changed.
  [[nodiscard]] ScenePlaymatLayout layout() const { return ScenePlaymatLayout::resolve({width_, height_}); }
  [[nodiscard]] ScenePlaymatZoneInk ink() const { return scenePlaymatZoneInk(color_, layout()); }

  // Both sizes stay 0 until the view sets them, and getters read before that work on a layout for
  // an empty board.
  double width_ = 0;
  double height_ = 0;
  bool mirrored_ = false;
  // Decides only the ink colours; the zone rectangles and the stroke, corner and caption sizes do
  // not depend on it.
  QColor color_{Qt::black};
};

// The attack arrow from the attacking card to its target, for the views.
class SceneCombatArrow : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QPointF start READ start WRITE setStart NOTIFY changed)
  Q_PROPERTY(QPointF end READ end WRITE setEnd NOTIFY changed)
  Q_PROPERTY(double headSize READ headSize WRITE setHeadSize NOTIFY changed)
  Q_PROPERTY(bool visible READ visible NOTIFY changed)
  Q_PROPERTY(QPointF shaftStart READ shaftStart NOTIFY changed)
  Q_PROPERTY(QPointF headBase READ headBase NOTIFY changed)
  Q_PROPERTY(QPointF tip READ tip NOTIFY changed)
  Q_PROPERTY(QPointF headLeft READ headLeft NOTIFY changed)
  Q_PROPERTY(QPointF headRight READ headRight NOTIFY changed)

 public:
  explicit SceneCombatArrow(QObject* parent = nullptr) : QObject(parent) {}

  [[nodiscard]] QPointF start() const { return start_; }
  void setStart(QPointF start);
  [[nodiscard]] QPointF end() const { return end_; }
  void setEnd(QPointF end);
  [[nodiscard]] double headSize() const { return headSize_; }
  void setHeadSize(double size);

  // True exactly when the points below are meaningful. It turns false when the ends lie too close
  // for the current head size.
  [[nodiscard]] bool visible() const { return geometry().has_value(); }
  [[nodiscard]] QPointF shaftStart() const { return shape().shaftStart; }
  [[nodiscard]] QPointF headBase() const { return shape().headBase; }
  [[nodiscard]] QPointF tip() const { return shape().tip; }
  [[nodiscard]] QPointF headLeft() const { return shape().headLeft; }
  [[nodiscard]] QPointF headRight() const { return shape().headRight; }

 Q_SIGNALS:
  void changed();

 private:
  // Shared by visible() and shape(), so both judge the arrow by the same test and cannot disagree
  // for the same inputs.
  [[nodiscard]] std::optional<SceneCombatArrowGeometry> geometry() const {
    return sceneCombatArrowGeometry(start_, end_, headSize_);
  }
  [[nodiscard]] SceneCombatArrowShape shape() const;

  // Untrimmed ends as given by the view; shaftStart() and tip() return the trimmed ones.
  QPointF start_;
  QPointF end_;
  // With 0 nothing is trimmed and the head shrinks to a single point at the tip, so a view has to
  // set a size to get a head.
  double headSize_ = 0;
};

}  // namespace zelk::online::game_scene::views
