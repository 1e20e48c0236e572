#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace zelk::online::game_scene::views {

// The one time base of the table's timed views (rest turns, gathers), so
// that every frame of one paint reads the same time and tests can set it.
class SceneFrameClock : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  static SceneFrameClock& instance();
  static SceneFrameClock* create(QQmlEngine* engine, QJSEngine* scriptEngine);

  [[nodiscard]] std::chrono::microseconds now() const;
  Q_INVOKABLE double nowMicroseconds() const { return static_cast<double>(now().count()); }
  // A fixed time for tests; none returns to the running clock.
  void setManualNow(std::optional<std::chrono::microseconds> now);

 Q_SIGNALS:
  void manualTimeChanged();

 private:
  explicit SceneFrameClock(QObject* parent = nullptr);

  QElapsedTimer elapsed_;
  std::optional<std::chrono::microseconds> manualNow_;
};

}  // namespace zelk::online::game_scene::views
