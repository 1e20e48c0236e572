#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "scheduler.h"

namespace zelk::online::game_scene::views {

inline constexpr std::chrono::milliseconds sceneEndTurnHoldDuration{700};
// How long the button says it must be held after a press let go too soon.
inline constexpr std::chrono::milliseconds sceneEndTurnHoldHintDuration{2500};

// The hold to end the turn: 0 to 1 over 700 ms while pressed, back at the same rate when
// released. Times are the scheduler's monotonic clock.
class SceneHoldProgress {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  void press(TimePoint now);
  void release(TimePoint now);
  [[nodiscard]] double value(TimePoint now) const;
  [[nodiscard]] bool rising() const { return rising_; }
  // The time left until the value reaches its end.
  [[nodiscard]] std::chrono::microseconds remaining(TimePoint now) const;
  void reset() { *this = SceneHoldProgress(); }

 private:
  double from_ = 0;
  TimePoint since_{};
  bool rising_ = false;
  bool moving_ = false;
};

// One hold-to-end-turn button: lives as long as its key stays in the dock. It confirms
// once; the confirmation is forgotten when the submission is refused or rejected and
// when a new snapshot arrives, so a failed end turn can be held again.
class SceneHoldEndTurnModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the dock")
  Q_PROPERTY(double value READ shownValue NOTIFY progressChanged)
  Q_PROPERTY(double targetValue READ targetValue NOTIFY progressChanged)
  Q_PROPERTY(int remainingMs READ remainingMs NOTIFY progressChanged)
  Q_PROPERTY(bool confirmed READ confirmed NOTIFY progressChanged)
  // A press let go before the bar is full ends nothing: for a while the button says it must be held.
  Q_PROPERTY(bool holdHintShown READ holdHintShown NOTIFY progressChanged)

 public:
  // Answers the id of the submitted action, "" when it was refused.
  using Confirm = std::function<std::string()>;

  SceneHoldEndTurnModel(Scheduler& scheduler, Confirm confirm, QObject* parent = nullptr);

  Q_INVOKABLE void press();
  Q_INVOKABLE void release() { letGo(true); }
  // The pointer was taken away: the bar falls back without a word.
  Q_INVOKABLE void cancel() { letGo(false); }

  [[nodiscard]] double value() const { return progress_.value(scheduler_.monotonicNow()); }
  // The value when the running motion began, from which the view animates.
  [[nodiscard]] double shownValue() const { return shownValue_; }
  [[nodiscard]] double targetValue() const { return progress_.rising() ? 1 : 0; }
  [[nodiscard]] int remainingMs() const;
  [[nodiscard]] bool confirmed() const { return confirmed_; }
  [[nodiscard]] bool holdHintShown() const { return holdHintShown_; }
  [[nodiscard]] const std::optional<std::string>& confirmedActionId() const { return confirmedActionId_; }

  void setConfirm(Confirm confirm) { confirm_ = std::move(confirm); }
  // The submission was rejected or a new snapshot arrived: the button can be held again.
  void clearConfirmation();

 Q_SIGNALS:
  void progressChanged();

 private:
  void letGo(bool sayHold);
  void complete();
  void changed();

  Scheduler& scheduler_;
  Confirm confirm_;
  SceneHoldProgress progress_{};
  ScheduledTask completion_{};
  ScheduledTask hintEnd_{};
  double shownValue_ = 0;
  bool confirmed_ = false;
  bool holdHintShown_ = false;
  std::optional<std::string> confirmedActionId_{};
};

}  // namespace zelk::online::game_scene::views
