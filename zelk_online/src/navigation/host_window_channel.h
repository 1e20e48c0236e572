#pragma once

#include <QPointer>
#include <QString>
#include <QWindow>

#include <functional>
#include <stdexcept>

namespace zelk::online {

inline const QString hostWindowChannelName = QStringLiteral("zelk/window");

// The host has no handler for a method of the channel.
class MissingHostMethod : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The named method channel "zelk/window" between the program and the window
// that hosts it: "toggleFullscreen" and "closeWindow" go to the host,
// "systemResumed" comes from it.
class HostWindowChannel {
 public:
  using MethodCallHandler = std::function<void(const QString& method)>;

  virtual ~HostWindowChannel() = default;
  // Raises MissingHostMethod when the host does not handle the method.
  virtual void invokeMethod(const QString& method) = 0;
  // The receiver of the host's calls; none removes it.
  virtual void setMethodCallHandler(MethodCallHandler handler) = 0;
};

// The desktop host: the program's own top-level window.
class LocalHostWindowChannel final : public HostWindowChannel {
 public:
  explicit LocalHostWindowChannel(QWindow* window = nullptr) : window_(window) {}

  void setWindow(QWindow* window) { window_ = window; }
  void invokeMethod(const QString& method) override;
  void setMethodCallHandler(MethodCallHandler handler) override { handler_ = std::move(handler); }
  // A call of the host, such as "systemResumed" after the machine woke up.
  void deliverFromHost(const QString& method);

 private:
  QPointer<QWindow> window_;
  MethodCallHandler handler_;
};

}  // namespace zelk::online
