/*
 * Turns fixed outlines, stored as fractions of a box, into a painter path and fills it in one
 * colour inside a Qt Quick item. The path is built anew at every paint from the item's current
 * size, so the item keeps only its colour and has no cached shape to refresh after a resize.
 */
#include "battle/pennick_symbol.h"

#include <QPainter>

#include <array>
#include <vector>

namespace zelk::online::battle {

namespace {

struct GridPoint {
  double x;
  double y;
};

// The stem and bowl as one outline, the bowl's counter, the two bars left of
// the stem and the foot serif; fractions of the box.
const std::array<std::vector<GridPoint>, 5>& pennickPolygons() {
  // The bars and the foot only touch the stem, at x 0.145228 and 0.344398. Under the even-odd rule
  // an overlap would come out as a hole, so keep these edges equal when changing a point.
  static const std::array<std::vector<GridPoint>, 5> polygons{{
    {{0.572614, 0.0}, {0.506224, 0.002625}, {0.448133, 0.018373}, {0.363471, 0.040288}, {0.309666, 0.066666},
     {0.261873, 0.098721}, {0.221185, 0.135720}, {0.188532, 0.176817}, {0.164659, 0.221072}, {0.150114, 0.267473},
     {0.145228, 0.314961}, {0.145228, 1.000000}, {0.344398, 1.000000}, {0.344398, 0.581259}, {0.433417, 0.612748},
     {0.529866, 0.628342}, {0.628597, 0.627208}, {0.724339, 0.609406}, {0.811983, 0.575887}, {0.886849, 0.528440},
     {0.944942, 0.469598}, {0.983160, 0.402501}, {0.999464, 0.330732}, {0.992983, 0.258121}, {0.964063, 0.188544},
     {0.914248, 0.125714}, {0.846197, 0.072987}, {0.763542, 0.033176}, {0.670696, 0.008406}},
    {{0.572614, 0.136483}, {0.490043, 0.150069}, {0.420043, 0.188758}, {0.373271, 0.246660}, {0.356846, 0.314961},
     {0.373271, 0.383261}, {0.420043, 0.441163}, {0.490043, 0.479853}, {0.572614, 0.493438}, {0.655185, 0.479853},
     {0.725185, 0.441163}, {0.771957, 0.383261}, {0.788382, 0.314961}, {0.771957, 0.246660}, {0.725185, 0.188758},
     {0.655185, 0.150069}},
    {{0.000000, 0.393701}, {0.145228, 0.393701}, {0.145228, 0.461942}, {0.000000, 0.461942}},
    {{0.000000, 0.535433}, {0.145228, 0.535433}, {0.145228, 0.603675}, {0.000000, 0.603675}},
    {{0.344398, 0.934383}, {0.489627, 0.934383}, {0.489627, 1.000000}, {0.344398, 1.000000}},
  }};
  return polygons;
}

}  // namespace

QPainterPath pennickSymbolPath(QSizeF box) {
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  for (const auto& polygon : pennickPolygons()) {
    QPolygonF points;
    // In a 241 by 381 box the point (0.145228, 0.314961) lands at about (35, 120). Width and
    // height scale separately, so a box of another aspect stretches the glyph.
    for (const auto& point : polygon) points << QPointF(point.x * box.width(), point.y * box.height());
    // Needs at least one point in the polygon, which holds for all five above.
    points << points.front();
    path.addPolygon(points);
    path.closeSubpath();
  }
  return path;
}

PennickSymbol::PennickSymbol(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void PennickSymbol::setColor(const QColor& color) {
  // An equal colour neither signals nor asks for a repaint.
  if (color == color_) return;
  color_ = color;
  Q_EMIT colorChanged();
  update();
}

void PennickSymbol::paint(QPainter* painter) {
  if (width() <= 0 || height() <= 0) return;
  painter->setRenderHint(QPainter::Antialiasing);
  painter->fillPath(pennickSymbolPath(size()), color_);
}

}  // namespace zelk::online::battle
