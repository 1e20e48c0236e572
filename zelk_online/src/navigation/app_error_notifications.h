#pragma once

#include <QString>

#include <exception>
#include <functional>

namespace zelk::online {

// The one receiver of user-facing failures: it strips one technical label,
// trims the text and writes it to the debug log; it shows nothing.
class AppErrorNotifications {
 public:
  using Sink = std::function<void(const QString& line)>;

  static AppErrorNotifications& instance();

  void show(const QString& error) const;
  void show(const std::exception& error) const;

  // Tests read what would reach the debug log; none restores the debug log.
  void setSinkForTesting(Sink sink) { sink_ = std::move(sink); }

  static QString cleanMessage(const QString& message);

 private:
  Sink sink_;
};

}  // namespace zelk::online
