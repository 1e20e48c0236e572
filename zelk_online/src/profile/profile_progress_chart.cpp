/*
 * Works out the geometry of a bounty line chart in free functions and paints it, with hover
 * feedback, in a Quick item. The plotting rectangle and the padded value range give the point
 * offsets, which the painting and the hovered point both use, so the marks and the tooltip stay
 * together. Setters store their value, emit a signal and ask for a repaint, while derived
 * properties are computed at each read. The item can reach further left than the chart by a bleed:
 * pointer positions have it subtracted, and the painter is moved right by it.
 */
#include "profile/profile_progress_chart.h"

#include "localization/application_localization_controller.h"
#include "localization/number_texts.h"

#include <QCursor>
#include <QFont>
#include <QFontMetricsF>
#include <QHoverEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace zelk::online::profile {

namespace {

// The bounties at the bottom and top edges of the plot, padding included.
struct ChartValueRange {
  double low = 0;
  double high = 0;
};

// The padding is 12% of the spread but at least 25 on each side, so equal bounties still span 50
// and the offsets never divide by zero. Bounties from 1000 to 1500 get 60 on each side: 940 to
// 1560.
ChartValueRange chartValueRange(const std::vector<protocol::OnlineRankedProgressPoint>& points) {
  if (points.empty()) return {};
  auto [low, high] = std::minmax_element(points.begin(), points.end(),
                                         [](const auto& a, const auto& b) { return a.bounty < b.bounty; });
  const double lo = static_cast<double>(low->bounty);
  const double hi = static_cast<double>(high->bounty);
  const double pad = std::max(25.0, (hi - lo) * 0.12);
  return {lo - pad, hi + pad};
}

QDateTime chartPointTime(const protocol::OnlineRankedProgressPoint& point) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(point.occurredAtUtc.time_since_epoch()).count();
  return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

}  // namespace

// Made from two corners, so a size that is too small gives a negative width or height, which the
// drawable test catches. A size of 300 by 200 gives x 52 to 286 and y 12 to 172, that is 234 by
// 160.
QRectF profileProgressChartRect(QSizeF size) {
  return QRectF(QPointF(52, 12), QPointF(size.width() - 14, size.height() - 28));
}

bool profileProgressChartDrawable(QSizeF size) {
  const auto rect = profileProgressChartRect(size);
  return rect.width() > 0 && rect.height() > 0;
}

std::vector<QPointF> profileProgressOffsets(const std::vector<protocol::OnlineRankedProgressPoint>& points, QSizeF size) {
  // Two points are the minimum because the spacing below divides by n - 1.
  if (points.size() < 2 || !profileProgressChartDrawable(size)) return {};
  const auto rect = profileProgressChartRect(size);
  const auto range = chartValueRange(points);
  const double n = static_cast<double>(points.size());
  std::vector<QPointF> offsets;
  offsets.reserve(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    // Three points on a chart 300 wide land at x 52, 169 and 286, whatever gaps lie between their
    // game numbers or dates.
    const double x = rect.left() + rect.width() * static_cast<double>(i) / (n - 1);
    // Screen y grows downwards, so the height is taken off the bottom edge. With the range 940 to
    // 1560 and a plot from y 12 to 172, a bounty of 1000 lies at about 156.5 and one of 1500 at
    // about 27.5.
    const double y = rect.bottom() - rect.height() * (static_cast<double>(points[i].bounty) - range.low) /
                                         (range.high - range.low);
    offsets.emplace_back(x, y);
  }
  return offsets;
}

std::array<long long, 5> profileProgressGridValues(const std::vector<protocol::OnlineRankedProgressPoint>& points) {
  const auto range = chartValueRange(points);
  std::array<long long, 5> values{};
  // Dividing by 4.0 keeps the fraction that integer division would lose. The range 940 to 1560
  // gives 940, 1095, 1250, 1405 and 1560; an empty list gives five zeros.
  for (int k = 0; k < 5; ++k) values[k] = std::llround(range.low + k / 4.0 * (range.high - range.low));
  return values;
}

std::optional<int> profileProgressHoveredIndex(const std::vector<protocol::OnlineRankedProgressPoint>& points,
                                               QSizeF size, QPointF position) {
  // Ties hovering to the condition for painting: where no line is drawn, no point can be hovered.
  if (profileProgressOffsets(points, size).empty()) return std::nullopt;
  const auto rect = profileProgressChartRect(size);
  if (position.x() < rect.left() || position.x() >= rect.right() || position.y() < rect.top() ||
      position.y() >= rect.bottom()) {
    return std::nullopt;
  }
  const int last = static_cast<int>(points.size()) - 1;
  // Picks the nearest point by x alone; y only has to lie inside the rectangle. With three points
  // on a chart 300 wide, x 110 gives 0.496 and so index 0, while x 111 gives 0.504 and so index 1.
  const auto index = std::lround((position.x() - rect.left()) / rect.width() * last);
  return std::clamp(static_cast<int>(index), 0, last);
}

QPointF profileProgressTooltipPosition(QPointF point, QSizeF size) {
  const double width = profileProgressTooltipSize.width();
  const double height = profileProgressTooltipSize.height();
  double x = point.x() + 14;
  // The tooltip goes to the left of the point when it would pass the right edge. On a chart 600
  // wide, a point at x 400 would need 414 + 286 = 700, so the tooltip starts at 100 instead.
  if (x + width > size.width()) x = point.x() - width - 14;
  // The inner max keeps the upper bound from falling below 0 on a chart narrower than the tooltip,
  // since std::clamp needs its bounds in order.
  x = std::clamp(x, 0.0, std::max(0.0, size.width() - width));
  // 58 is half the tooltip's height, which centres it on the point until the top or bottom edge
  // stops it.
  const double y = std::clamp(point.y() - 58, 0.0, std::max(0.0, size.height() - height));
  return {x, y};
}

QString twoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

std::array<QString, 5> profileProgressGridLabels(const std::vector<protocol::OnlineRankedProgressPoint>& points) {
  const auto values = profileProgressGridValues(points);
  std::array<QString, 5> labels;
  for (std::size_t k = 0; k < labels.size(); ++k) labels[k] = groupedNumber(values[k]);
  return labels;
}

// Both times are made local before their dates are compared, as one UTC day can cover two local
// ones. The year is not shown.
QString profileMatchDateLabel(const QDateTime& time, const QDateTime& now) {
  const auto local = time.toLocalTime();
  const auto today = now.toLocalTime();
  if (local.date() == today.date()) {
    return twoDigits(local.time().hour()) + QLatin1Char(':') + twoDigits(local.time().minute());
  }
  return twoDigits(local.date().day()) + QLatin1Char('/') + twoDigits(local.date().month());
}

ProfileProgressChartPaint::ProfileProgressChartPaint(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAcceptHoverEvents(true);
  setAntialiasing(true);
  // The labels are grouped as the language shown writes numbers.
  connect(&CurrentLocalization::instance(), &CurrentLocalization::changed, this, [this] { update(); });
}

void ProfileProgressChartPaint::setPointsList(const QVariantList& points) {
  // Stored before setPoints, which emits pointsChanged, so a binding that reads the list back then
  // gets the new one.
  pointsList_ = points;
  std::vector<protocol::OnlineRankedProgressPoint> parsed;
  parsed.reserve(static_cast<std::size_t>(points.size()));
  for (const auto& value : points) {
    const auto map = value.toMap();
    protocol::OnlineRankedProgressPoint point;
    // A missing or unconvertible entry reads as 0 here and in the two fields below.
    point.game = map.value(QStringLiteral("game")).toLongLong();
    point.bounty = map.value(QStringLiteral("bounty")).toLongLong();
    point.occurredAtUtc = protocol::UtcDateTime(std::chrono::milliseconds(map.value(QStringLiteral("occurredAtMs")).toLongLong()));
    parsed.push_back(point);
  }
  setPoints(std::move(parsed));
}

void ProfileProgressChartPaint::setPoints(std::vector<protocol::OnlineRankedProgressPoint> points) {
  if (points == points_) return;
  points_ = std::move(points);
  // An index from the previous list could lie past the end of this one.
  setHovered(std::nullopt);
  Q_EMIT pointsChanged();
  update();
}

void ProfileProgressChartPaint::setLineColor(const QColor& color) {
  if (color == lineColor_) return;
  lineColor_ = color;
  Q_EMIT colorsChanged();
  update();
}

void ProfileProgressChartPaint::setGridColor(const QColor& color) {
  if (color == gridColor_) return;
  gridColor_ = color;
  Q_EMIT colorsChanged();
  update();
}

void ProfileProgressChartPaint::setLabelColor(const QColor& color) {
  if (color == labelColor_) return;
  labelColor_ = color;
  Q_EMIT colorsChanged();
  update();
}

QSizeF ProfileProgressChartPaint::chartSize() const {
  // A bleed wider than the item leaves a width of 0, which counts as not drawable.
  return QSizeF(std::max(0.0, width() - leftBleed_), height());
}

void ProfileProgressChartPaint::setLeftBleed(qreal bleed) {
  bleed = std::max<qreal>(0, bleed);
  if (bleed == leftBleed_) return;
  leftBleed_ = bleed;
  Q_EMIT leftBleedChanged();
  // plotRect, hoveredPoint and tooltipPosition depend on the chart's size and have this as their
  // notify signal, so it is sent even though the hovered index is unchanged.
  Q_EMIT hoverChanged();
  update();
}

QPointF ProfileProgressChartPaint::hoveredPoint() const {
  const auto offsets = profileProgressOffsets(points_, chartSize());
  // The offsets are also empty when the item has become too small to draw, so a remembered index
  // may have no position; the origin is returned then.
  if (!hovered_ || *hovered_ >= static_cast<int>(offsets.size())) return {};
  return offsets[static_cast<std::size_t>(*hovered_)];
}

QPointF ProfileProgressChartPaint::tooltipPosition() const {
  return profileProgressTooltipPosition(hoveredPoint(), chartSize());
}

QString ProfileProgressChartPaint::hoveredDateLabel() const {
  if (!hovered_ || *hovered_ >= static_cast<int>(points_.size())) return {};
  return profileMatchDateLabel(chartPointTime(points_[static_cast<std::size_t>(*hovered_)]),
                               QDateTime::currentDateTime());
}

void ProfileProgressChartPaint::setHovered(std::optional<int> index) {
  // Pointer movements that stay nearest to the same point end here, without signals or a repaint.
  if (index == hovered_) return;
  hovered_ = index;
  if (hovered_) {
    setCursor(QCursor(Qt::ArrowCursor));
  } else {
    unsetCursor();
  }
  Q_EMIT hoverChanged();
  update();
}

void ProfileProgressChartPaint::updateHoveredPoint(QPointF position) {
  if (profileProgressOffsets(points_, chartSize()).empty()) return;
  setHovered(profileProgressHoveredIndex(points_, chartSize(), position));
}

void ProfileProgressChartPaint::clearHoveredPoint() { setHovered(std::nullopt); }

void ProfileProgressChartPaint::hoverMoveEvent(QHoverEvent* event) {
  // Converts from item to chart coordinates: with a bleed of 40, item x 150 is chart x 110.
  updateHoveredPoint(event->position() - QPointF(leftBleed_, 0));
}

void ProfileProgressChartPaint::hoverLeaveEvent(QHoverEvent*) { clearHoveredPoint(); }

void ProfileProgressChartPaint::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
  // Offsets are relative to the item, so moving it changes nothing; only a new size makes the
  // hover properties out of date.
  if (newGeometry.size() != oldGeometry.size()) Q_EMIT hoverChanged();
}

void ProfileProgressChartPaint::paint(QPainter* painter) {
  const auto offsets = profileProgressOffsets(points_, chartSize());
  if (offsets.empty()) return;
  const auto rect = profileProgressChartRect(chartSize());
  // From here on all coordinates are the chart's own, and the bleed is the area with negative x.
  painter->translate(leftBleed_, 0);
  painter->setRenderHint(QPainter::Antialiasing);
  QFont font(QStringLiteral("Arimo"));
  font.setPixelSize(11);
  painter->setFont(font);
  const QFontMetricsF metrics(font);

  QColor grid = gridColor_;
  // Scales the alpha the colour already has, so a translucent grid colour stays proportionally
  // fainter.
  grid.setAlphaF(0.65f * grid.alphaF());
  const auto labels = profileProgressGridLabels(points_);
  for (int k = 0; k < 5; ++k) {
    // Line k stands at the same quarter of the height as grid value k, which keeps each label
    // beside its own bounty.
    const double y = rect.bottom() - rect.height() * k / 4.0;
    painter->setPen(QPen(grid, 0));
    painter->drawLine(QPointF(rect.left(), y), QPointF(rect.right(), y));
    const auto& label = labels[static_cast<std::size_t>(k)];
    // The label normally ends 7 left of the grid. If it would start outside the painted surface it
    // moves right to 1 inside the edge, but stops 2 short of the grid. With a bleed of 20 and a
    // width of 68 it moves from -23 to -19, the limit being -18.
    const double width = metrics.horizontalAdvance(label);
    painter->setPen(labelColor_);
    // A grouped nine-digit label ("101,500,000") fills the bleed: it closes up on the grid
    // rather than being cut at the item's edge.
    const double left = std::min(rect.left() - width - 2, std::max(rect.left() - width - 7, 1 - leftBleed_));
    painter->drawText(QRectF(left, y - metrics.height() / 2, width, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      label);
  }

  QPainterPath line(offsets.front());
  for (std::size_t i = 1; i < offsets.size(); ++i) line.lineTo(offsets[i]);
  painter->setPen(QPen(lineColor_, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // drawPath fills even an open path when a brush is set, which would colour the area between the
  // line and its chord.
  painter->setBrush(Qt::NoBrush);
  painter->drawPath(line);

  // The dots come after the line so that they cover it, and without a pen, which would add an
  // outline to their radius.
  painter->setPen(Qt::NoPen);
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    const bool hovered = hovered_ && static_cast<std::size_t>(*hovered_) == i;
    if (hovered) {
      QColor halo = lineColor_;
      halo.setAlphaF(0.18f * halo.alphaF());
      painter->setBrush(halo);
      painter->drawEllipse(offsets[i], 12, 12);
    }
    painter->setBrush(lineColor_);
    const double radius = hovered ? 8 : 4.5;
    painter->drawEllipse(offsets[i], radius, radius);
  }

  // Text is drawn with the pen, which was switched off for the dots.
  painter->setPen(labelColor_);
  // Only the first and last games are labelled, each centred under its end of the line. Both
  // exist, since non-empty offsets require at least two points.
  const auto first = groupedNumber(points_.front().game);
  const auto last = groupedNumber(points_.back().game);
  const double top = rect.bottom() + 7;
  const double firstWidth = metrics.horizontalAdvance(first);
  const double lastWidth = metrics.horizontalAdvance(last);
  painter->drawText(QRectF(rect.left() - firstWidth / 2, top, firstWidth, metrics.height()), Qt::AlignCenter, first);
  painter->drawText(QRectF(rect.right() - lastWidth / 2, top, lastWidth, metrics.height()), Qt::AlignCenter, last);
}

}  // namespace zelk::online::profile
