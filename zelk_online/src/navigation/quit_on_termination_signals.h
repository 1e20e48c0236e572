#pragma once

#include <QObject>

namespace zelk::online {

// Turns SIGINT and SIGTERM into an orderly quit of the event loop, so that a
// program stopped from a terminal still marks its clean exit and flushes its
// files. Does nothing where the platform has no such signals.
class QuitOnTerminationSignals : public QObject {
  Q_OBJECT

 public:
  explicit QuitOnTerminationSignals(QObject* parent = nullptr);
  ~QuitOnTerminationSignals() override;
};

}  // namespace zelk::online
