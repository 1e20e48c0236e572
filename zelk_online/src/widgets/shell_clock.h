#pragma once

#include <QDateTime>

#include <chrono>
#include <functional>
#include <memory>

namespace zelk::online {

// Stand-in for the client's injectable scheduler until it lands: the shell's
// controls and services take their time and their timers from here, so tests
// can drive them with a manual clock.
class ShellTimer {
 public:
  virtual ~ShellTimer() = default;
};

class ShellClock {
 public:
  virtual ~ShellClock() = default;

  virtual QDateTime nowUtc() const = 0;

  // Runs `callback` after `delay`, once or every `delay` when `repeating`.
  // Destroying the returned handle cancels it.
  virtual std::unique_ptr<ShellTimer> start(std::chrono::milliseconds delay, bool repeating,
                                            std::function<void()> callback) = 0;

  // The event loop's clock of the process.
  static ShellClock& system();
};

}  // namespace zelk::online
