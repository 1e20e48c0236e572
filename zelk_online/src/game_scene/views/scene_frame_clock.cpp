/*
 * Gives C++ and QML one shared microsecond clock that runs from its first use unless a manual time
 * replaces it.
 */
#include "game_scene/views/scene_frame_clock.h"

#include <QQmlEngine>

namespace zelk::online::game_scene::views {

SceneFrameClock::SceneFrameClock(QObject* parent) : QObject(parent) { elapsed_.start(); }

SceneFrameClock& SceneFrameClock::instance() {
  static SceneFrameClock* clock = new SceneFrameClock;
  return *clock;
}

SceneFrameClock* SceneFrameClock::create(QQmlEngine*, QJSEngine*) {
  // The engine would otherwise own the singleton and delete it at its own end, while C++ callers
  // still hold the instance.
  QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
  return &instance();
}

std::chrono::microseconds SceneFrameClock::now() const {
  if (manualNow_) return *manualNow_;
  return std::chrono::microseconds(elapsed_.nsecsElapsed() / 1000);
}

void SceneFrameClock::setManualNow(std::optional<std::chrono::microseconds> now) {
  manualNow_ = now;
  Q_EMIT manualTimeChanged();
}

}  // namespace zelk::online::game_scene::views
