#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace zelk::online::game_scene {

// Carries the ultra safe mode flag down the match screen's tree. The match screen places
// the only scope over the table with the flag off.
class SceneSafetyScope : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool ultraSafeMode READ ultraSafeMode WRITE setUltraSafeMode NOTIFY ultraSafeModeChanged)

 public:
  explicit SceneSafetyScope(QQuickItem* parent = nullptr) : QQuickItem(parent) {}

  [[nodiscard]] bool ultraSafeMode() const { return ultraSafeMode_; }
  void setUltraSafeMode(bool ultraSafeMode);

  // The nearest scope at or above the item, or none.
  [[nodiscard]] static SceneSafetyScope* maybeOf(const QQuickItem* item);
  // False without a scope.
  [[nodiscard]] static bool ultraSafeModeOf(const QQuickItem* item);
  // Items below never need to hear of a new flag: it is fixed while the screen stands.
  [[nodiscard]] bool updateShouldNotify(const SceneSafetyScope& oldScope) const;

 Q_SIGNALS:
  void ultraSafeModeChanged();

 private:
  bool ultraSafeMode_ = false;
};

}  // namespace zelk::online::game_scene
