#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace zelk::online::game_scene::views {

// The size a table view reports to its presenter; every change of it rebuilds the table.
class SceneTableAvailableSize : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(double availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY availableChanged)
  Q_PROPERTY(double availableHeight READ availableHeight WRITE setAvailableHeight NOTIFY availableChanged)

 public:
  using QObject::QObject;

  [[nodiscard]] double availableWidth() const { return width_; }
  void setAvailableWidth(double width);
  [[nodiscard]] double availableHeight() const { return height_; }
  void setAvailableHeight(double height);

 Q_SIGNALS:
  void availableChanged();

 protected:
  virtual void availableSizeChanged() = 0;

 private:
  double width_ = 0;
  double height_ = 0;
};

}  // namespace zelk::online::game_scene::views
