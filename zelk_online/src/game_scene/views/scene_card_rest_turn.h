#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "game_scene/views/scene_card_frame.h"

namespace zelk::online::game_scene::views {

// The rest turn of one card frame on the shared frame clock: holds the start
// value while the start lies ahead, then turns at one quarter turn per
// duration. A frame calls `advance` once per frame while `running`.
class SceneCardRestTurn : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // -1: no rest animation.
  Q_PROPERTY(int animationId READ animationId WRITE setAnimationId NOTIFY inputsChanged)
  Q_PROPERTY(bool towardsRested READ towardsRested WRITE setTowardsRested NOTIFY inputsChanged)
  Q_PROPERTY(double startedAt READ startedAt WRITE setStartedAt NOTIFY inputsChanged)
  // Below 0: none.
  Q_PROPERTY(double startValue READ startValue WRITE setStartValue NOTIFY inputsChanged)
  Q_PROPERTY(int duration READ duration WRITE setDuration NOTIFY inputsChanged)
  Q_PROPERTY(bool rested READ rested WRITE setRested NOTIFY inputsChanged)
  // Below 0: none; else a fixed turn that replaces the animation.
  Q_PROPERTY(double fixedTurn READ fixedTurn WRITE setFixedTurn NOTIFY inputsChanged)
  Q_PROPERTY(double value READ value NOTIFY valueChanged)
  Q_PROPERTY(double angle READ angle NOTIFY valueChanged)
  Q_PROPERTY(bool running READ running NOTIFY runningChanged)
  Q_PROPERTY(bool turning READ turning NOTIFY valueChanged)

 public:
  explicit SceneCardRestTurn(QObject* parent = nullptr);

  [[nodiscard]] int animationId() const { return animationId_; }
  void setAnimationId(int id);
  [[nodiscard]] bool towardsRested() const { return towardsRested_; }
  [[nodiscard]] double startedAt() const { return startedAt_; }
  [[nodiscard]] double startValue() const { return startValue_; }
  [[nodiscard]] int duration() const { return duration_; }
  [[nodiscard]] bool rested() const { return rested_; }
  [[nodiscard]] double fixedTurn() const { return fixedTurn_; }
  void setTowardsRested(bool value);
  void setStartedAt(double microseconds);
  void setStartValue(double value);
  void setDuration(int milliseconds);
  void setRested(bool rested);
  void setFixedTurn(double turn);

  [[nodiscard]] double value() const { return value_; }
  // Degrees, eased.
  [[nodiscard]] double angle() const;
  [[nodiscard]] bool running() const { return running_; }
  // The turning layer is kept only while a card is rested or turning.
  [[nodiscard]] bool turning() const { return fixedTurn_ >= 0 || rested_ || value_ > 0 || running_; }

  Q_INVOKABLE void advance();

 Q_SIGNALS:
  void inputsChanged();
  void valueChanged();
  void runningChanged();

 private:
  [[nodiscard]] std::optional<SceneCardRestAnimation> animation() const;
  [[nodiscard]] microseconds durationValue() const { return std::chrono::milliseconds(duration_); }
  void inputChanged();
  void synchronise();
  void setValue(double value);
  void setRunning(bool running);

  int animationId_ = -1;
  bool towardsRested_ = true;
  double startedAt_ = 0;
  double startValue_ = -1;
  int duration_ = static_cast<int>(sceneCardRestDuration.count());
  bool rested_ = false;
  double fixedTurn_ = -1;
  double value_ = 0;
  bool running_ = false;
  std::optional<SceneCardRestAnimation> synchronisedWith_;
};

}  // namespace zelk::online::game_scene::views
