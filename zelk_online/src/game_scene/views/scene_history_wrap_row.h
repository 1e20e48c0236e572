#pragma once

#include <QPointF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

#include <vector>

#include "widgets/centered_wrap_row.h"

namespace zelk::online::game_scene::views {

// The centred runs of the shared wrap row, moved to the start or the end of
// `width`, with each item centred on its run's middle.
[[nodiscard]] WrapLayout sceneHistoryWrapLayout(const std::vector<QSizeF>& sizes, double width, double spacing,
                                                bool alignEnd);

// The flowing row of an entry's segments, items and runs `spacing` apart. Its
// implicit width is its widest run within `maxWidth`, so a pill can hug its content.
class SceneHistoryWrapRow : public CenteredWrapRow {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(qreal maxWidth READ maxWidth WRITE setMaxWidth NOTIFY layoutInputChanged)
  Q_PROPERTY(bool alignEnd READ alignEnd WRITE setAlignEnd NOTIFY layoutInputChanged)

 public:
  explicit SceneHistoryWrapRow(QQuickItem* parent = nullptr);

  [[nodiscard]] qreal maxWidth() const { return maxWidth_; }
  void setMaxWidth(qreal width);
  [[nodiscard]] bool alignEnd() const { return alignEnd_; }
  void setAlignEnd(bool alignEnd);

 Q_SIGNALS:
  void layoutInputChanged();

 protected:
  void updatePolish() override;

 private:
  qreal maxWidth_ = 0;
  bool alignEnd_ = false;
};

}  // namespace zelk::online::game_scene::views
