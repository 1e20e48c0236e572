/*
 * Supplies the process-wide ShellClock: time is read from the system in UTC, and each timer is a
 * QTimer owned by the handle that start() returns.
 */
#include "widgets/shell_clock.h"

#include <QTimer>

namespace zelk::online {
namespace {

class QtShellTimer final : public ShellTimer {
 public:
  QtShellTimer(std::chrono::milliseconds delay, bool repeating, std::function<void()> callback) {
    timer_.setSingleShot(!repeating);
    timer_.setInterval(delay);
    // The connection holds the callback and ends with timer_, so no timeout reaches it once the
    // handle is gone.
    QObject::connect(&timer_, &QTimer::timeout, [callback = std::move(callback)] { callback(); });
    timer_.start();
  }

 private:
  QTimer timer_;
};

class SystemShellClock final : public ShellClock {
 public:
  QDateTime nowUtc() const override { return QDateTime::currentDateTimeUtc(); }

  std::unique_ptr<ShellTimer> start(std::chrono::milliseconds delay, bool repeating,
                                    std::function<void()> callback) override {
    return std::make_unique<QtShellTimer>(delay, repeating, std::move(callback));
  }
};

}  // namespace

ShellClock& ShellClock::system() {
  static SystemShellClock clock;
  return clock;
}

}  // namespace zelk::online
