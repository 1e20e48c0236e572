#pragma once

#include <QPointF>
#include <QQuickItem>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace zelk::online::game_scene::views {

struct SceneHistoryWrapLayout {
  std::vector<QPointF> positions;  // one per size, in order
  QSizeF size;                     // the widest run and the height of all runs
};

// Places the sizes in reading order in runs no wider than `width` (a run
// always takes at least one), each run at the start or the end of `width`,
// its items centred on the run's middle, `spacing` between items and runs.
[[nodiscard]] SceneHistoryWrapLayout sceneHistoryWrapLayout(const std::vector<QSizeF>& sizes, double width,
                                                            double spacing, bool alignEnd);

// The flowing row of an entry's segments. Its implicit width is the widest
// run within `maxWidth`, so a pill can hug its content.
class SceneHistoryWrapRow : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY layoutInputChanged)
  Q_PROPERTY(qreal maxWidth READ maxWidth WRITE setMaxWidth NOTIFY layoutInputChanged)
  Q_PROPERTY(bool alignEnd READ alignEnd WRITE setAlignEnd NOTIFY layoutInputChanged)

 public:
  explicit SceneHistoryWrapRow(QQuickItem* parent = nullptr);

  [[nodiscard]] qreal spacing() const { return spacing_; }
  void setSpacing(qreal spacing);
  [[nodiscard]] qreal maxWidth() const { return maxWidth_; }
  void setMaxWidth(qreal width);
  [[nodiscard]] bool alignEnd() const { return alignEnd_; }
  void setAlignEnd(bool alignEnd);

 signals:
  void layoutInputChanged();

 protected:
  void itemChange(ItemChange change, const ItemChangeData& value) override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  void updatePolish() override;

 private:
  void watch(QQuickItem* child);

  qreal spacing_ = 4;
  qreal maxWidth_ = 0;
  bool alignEnd_ = false;
};

}  // namespace zelk::online::game_scene::views
