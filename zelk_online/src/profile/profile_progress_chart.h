#pragma once

// The line chart of one leader's bounty over the player's ranked games: the
// plotting rectangle, the point positions, the grid labels, the hover rule, the
// tooltip's place and the date labels, and the item that paints it.

#include "ranked_records.h"

#include <QColor>
#include <QDateTime>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <optional>
#include <vector>

namespace zelk::online::profile {

inline constexpr QSizeF profileProgressTooltipSize{286, 116};

// Left 52, top 12, right width - 14, bottom height - 28; empty when it has no width or height.
[[nodiscard]] QRectF profileProgressChartRect(QSizeF size);
[[nodiscard]] bool profileProgressChartDrawable(QSizeF size);
// Spread evenly by their place in the list; none for fewer than two points or an empty rectangle.
[[nodiscard]] std::vector<QPointF> profileProgressOffsets(const std::vector<protocol::OnlineRankedProgressPoint>& points,
                                                          QSizeF size);
// The values beside the five grid lines, bottom first.
[[nodiscard]] std::array<long long, 5> profileProgressGridValues(
    const std::vector<protocol::OnlineRankedProgressPoint>& points);
// Those values as the chart writes them, grouped as the language shown writes numbers.
[[nodiscard]] std::array<QString, 5> profileProgressGridLabels(const std::vector<protocol::OnlineRankedProgressPoint>& points);
// The point under the pointer; none outside the rectangle (its right and bottom edges are outside).
[[nodiscard]] std::optional<int> profileProgressHoveredIndex(
    const std::vector<protocol::OnlineRankedProgressPoint>& points, QSizeF size, QPointF position);
// The tooltip's top left corner for a hovered point at `point` on a chart of `size`.
[[nodiscard]] QPointF profileProgressTooltipPosition(QPointF point, QSizeF size);
// "09:05" for a game today (local time), else "03/11", day first.
[[nodiscard]] QString profileMatchDateLabel(const QDateTime& time, const QDateTime& now);
[[nodiscard]] QString twoDigits(int value);

// The painted chart with its hover state; the view stacks the crosshair and the tooltip
// at the hovered point this item reports.
class ProfileProgressChartPaint : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  // Maps of `game`, `bounty` and `occurredAtMs`, in ascending game order.
  Q_PROPERTY(QVariantList points READ pointsList WRITE setPointsList NOTIFY pointsChanged)
  Q_PROPERTY(QColor lineColor MEMBER lineColor_ WRITE setLineColor NOTIFY colorsChanged)
  Q_PROPERTY(QColor gridColor MEMBER gridColor_ WRITE setGridColor NOTIFY colorsChanged)
  Q_PROPERTY(QColor labelColor MEMBER labelColor_ WRITE setLabelColor NOTIFY colorsChanged)
  Q_PROPERTY(int hoveredIndex READ hoveredIndexValue NOTIFY hoverChanged)
  Q_PROPERTY(bool hovering READ hovering NOTIFY hoverChanged)
  Q_PROPERTY(QPointF hoveredPoint READ hoveredPoint NOTIFY hoverChanged)
  Q_PROPERTY(QPointF tooltipPosition READ tooltipPosition NOTIFY hoverChanged)
  Q_PROPERTY(QString hoveredDateLabel READ hoveredDateLabel NOTIFY hoverChanged)
  Q_PROPERTY(QRectF plotRect READ plotRect NOTIFY hoverChanged)
  // How far the painted surface reaches left of the chart: the grid labels end 7 left of
  // the plotting rectangle and a nine-digit bounty is wider than the 52 in front of it.
  // Positions, hover and the plotting rectangle stay those of the chart itself.
  Q_PROPERTY(qreal leftBleed READ leftBleed WRITE setLeftBleed NOTIFY leftBleedChanged)

 public:
  explicit ProfileProgressChartPaint(QQuickItem* parent = nullptr);

  void paint(QPainter* painter) override;

  QVariantList pointsList() const { return pointsList_; }
  void setPointsList(const QVariantList& points);
  void setPoints(std::vector<protocol::OnlineRankedProgressPoint> points);
  [[nodiscard]] const std::vector<protocol::OnlineRankedProgressPoint>& points() const { return points_; }
  void setLineColor(const QColor& color);
  void setGridColor(const QColor& color);
  void setLabelColor(const QColor& color);

  [[nodiscard]] std::optional<int> hoveredIndex() const { return hovered_; }
  int hoveredIndexValue() const { return hovered_.value_or(-1); }
  bool hovering() const { return hovered_.has_value(); }
  QPointF hoveredPoint() const;
  QPointF tooltipPosition() const;
  QString hoveredDateLabel() const;
  QRectF plotRect() const { return profileProgressChartRect(chartSize()); }
  qreal leftBleed() const { return leftBleed_; }
  void setLeftBleed(qreal bleed);
  // The item's size without the bleed.
  [[nodiscard]] QSizeF chartSize() const;

  // What a pointer movement over the chart does, at a position of the chart (not of the bleed).
  void updateHoveredPoint(QPointF position);
  void clearHoveredPoint();

 Q_SIGNALS:
  void pointsChanged();
  void colorsChanged();
  void hoverChanged();
  void leftBleedChanged();

 protected:
  void hoverMoveEvent(QHoverEvent* event) override;
  void hoverLeaveEvent(QHoverEvent* event) override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

 private:
  void setHovered(std::optional<int> index);

  QVariantList pointsList_;
  std::vector<protocol::OnlineRankedProgressPoint> points_;
  QColor lineColor_;
  QColor gridColor_;
  QColor labelColor_;
  std::optional<int> hovered_;
  qreal leftBleed_ = 0;
};

}  // namespace zelk::online::profile
