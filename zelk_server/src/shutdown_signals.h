#pragma once

#include <QObject>

class QSocketNotifier;

namespace zelk::server {

// Turns SIGTERM and SIGINT into a signal on the event loop: the handler only
// writes a byte to a socket pair, which is all a handler may safely do.
class ShutdownSignals : public QObject {
  Q_OBJECT

 public:
  explicit ShutdownSignals(QObject* parent = nullptr);
  ~ShutdownSignals() override;

  [[nodiscard]] bool installed() const { return notifier_ != nullptr; }

 Q_SIGNALS:
  void shutdownRequested(int signalNumber);

 private:
  void readSignal();

  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace zelk::server
