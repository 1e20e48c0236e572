#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace zelk::online::game_scene {

// Carries the ultra safe mode flag over the match table. The match screen places the only
// scope over the table with the flag off, and no view draws differently by it.
class SceneSafetyScope : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool ultraSafeMode READ ultraSafeMode WRITE setUltraSafeMode NOTIFY ultraSafeModeChanged)

 public:
  explicit SceneSafetyScope(QQuickItem* parent = nullptr) : QQuickItem(parent) {}

  [[nodiscard]] bool ultraSafeMode() const { return ultraSafeMode_; }
  void setUltraSafeMode(bool ultraSafeMode);

 Q_SIGNALS:
  void ultraSafeModeChanged();

 private:
  bool ultraSafeMode_ = false;
};

}  // namespace zelk::online::game_scene
