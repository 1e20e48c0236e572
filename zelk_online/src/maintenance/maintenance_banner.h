#pragma once

#include "online/online_server_records.h"
#include "scheduler.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>

namespace zelk::online {
class OnlineGameClient;
}  // namespace zelk::online

namespace zelk::online::maintenance {

inline constexpr std::chrono::seconds maintenanceBannerTickInterval{1};
inline constexpr std::chrono::seconds maintenanceBannerBlinkInterval{8};
inline constexpr int maintenanceBannerMaxWidth = 980;
inline constexpr int maintenanceBannerFadeMs = 180;
inline constexpr int maintenanceBannerSlideMs = 220;

// The banner's countdown: "less than one minute" (translated) when nothing is left,
// "07:05" under an hour, "2h 05min" from an hour on.
[[nodiscard]] QString maintenanceBannerDuration(std::chrono::microseconds remaining);

// The banner's text for a state already evaluated at `now`. The server's message is
// shown as it came and never looked up; the system's own sentences are.
[[nodiscard]] QString maintenanceBannerMessage(const MaintenanceState& evaluated, protocol::UtcDateTime now);

// What the maintenance strip over every page shows: whether it is on view (the warning
// phases, blinking 8 seconds on and 8 off), its text and whether it has the error look.
// It reads the client's maintenance state and sends nothing.
class MaintenanceBannerModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The process's online client; anything else (or none) shows nothing.
  Q_PROPERTY(QObject* client READ client WRITE setClient NOTIFY clientChanged)
  Q_PROPERTY(bool shown READ shown NOTIFY rebuilt)
  // A warning phase, in either half of the blink: the pages keep the strip's band free.
  Q_PROPERTY(bool warning READ warning NOTIFY rebuilt)
  Q_PROPERTY(QString text READ text NOTIFY rebuilt)
  Q_PROPERTY(bool blocking READ blocking NOTIFY rebuilt)
  Q_PROPERTY(int maxWidth READ maxWidth CONSTANT)
  Q_PROPERTY(int fadeMs READ fadeMs CONSTANT)
  Q_PROPERTY(int slideMs READ slideMs CONSTANT)

 public:
  explicit MaintenanceBannerModel(QObject* parent = nullptr);
  // For tests: the timers and the current time come from `scheduler`, the state from `read`.
  MaintenanceBannerModel(Scheduler& scheduler, QObject* notifier, std::function<MaintenanceState()> read,
                         QObject* parent = nullptr);
  ~MaintenanceBannerModel() override;

  QObject* client() const { return client_; }
  void setClient(QObject* client);

  bool shown() const { return warning_ && blinkShown_; }
  QString text() const;
  bool blocking() const;
  int maxWidth() const { return maintenanceBannerMaxWidth; }
  int fadeMs() const { return maintenanceBannerFadeMs; }
  int slideMs() const { return maintenanceBannerSlideMs; }
  bool warning() const { return warning_; }

 Q_SIGNALS:
  void clientChanged();
  // Every rebuild: a notification of the client, a tick in a warning phase, a blink.
  void rebuilt();

 private Q_SLOTS:
  void deliverClientChanged();

 private:
  void attach(QObject* notifier, std::function<MaintenanceState()> read);
  void handleClientChanged();
  void startTick();
  void restartBlink();
  [[nodiscard]] MaintenanceState current() const;
  [[nodiscard]] bool evaluateWarning() const;

  Scheduler* scheduler_;
  QPointer<QObject> client_;
  QMetaObject::Connection listener_;
  std::function<MaintenanceState()> read_;
  bool warning_ = false;
  bool blinkShown_ = true;
  mutable QString lastWarningText_;
  ScheduledTask tick_;
  ScheduledTask blink_;
};

}  // namespace zelk::online::maintenance
