#pragma once

#include <QPointF>
#include <QQuickItem>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace zelk::online {

struct WrapLayout {
  std::vector<QPointF> positions;  // one per size, in order
  QSizeF size;                     // the space the runs take
};

// Places the sizes left to right in runs no wider than `width` (a run always
// takes at least one), each run centred in `width`, runs one under the other.
// The items of a run share its top edge.
WrapLayout centeredWrapLayout(const std::vector<QSizeF>& sizes, double width, double spacing, double runSpacing);

// A row of views that wraps onto further centred runs when they are wider
// than the row; it asks for the width of all of them in one run.
class CenteredWrapRow : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)
  Q_PROPERTY(qreal runSpacing READ runSpacing WRITE setRunSpacing NOTIFY runSpacingChanged)
  Q_PROPERTY(int runCount READ runCount NOTIFY laidOut)

 public:
  explicit CenteredWrapRow(QQuickItem* parent = nullptr);

  qreal spacing() const { return spacing_; }
  void setSpacing(qreal spacing);
  qreal runSpacing() const { return runSpacing_; }
  void setRunSpacing(qreal spacing);
  int runCount() const { return runCount_; }

 Q_SIGNALS:
  void spacingChanged();
  void runSpacingChanged();
  void laidOut();

 protected:
  void itemChange(ItemChange change, const ItemChangeData& value) override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  void updatePolish() override;

 private:
  void watch(QQuickItem* child);
  std::vector<QQuickItem*> shownChildren() const;

  qreal spacing_ = 8;
  qreal runSpacing_ = 8;
  int runCount_ = 0;
};

}  // namespace zelk::online
