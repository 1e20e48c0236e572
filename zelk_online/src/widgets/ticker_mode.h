#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace zelk::online {

class TickerModeReading;

// Switches the timers and animations of the views below it on or off, as a
// page stack does for the pages that are not on view: a view below reads
// `TickerMode.tickersOn` and runs its own only while it holds. Switches nest:
// one that is off turns off everything below it.
class TickerMode : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  QML_ATTACHED(zelk::online::TickerModeReading)
  Q_PROPERTY(bool tickersOn READ tickersOn WRITE setTickersOn NOTIFY tickersOnChanged)

 public:
  explicit TickerMode(QQuickItem* parent = nullptr);

  [[nodiscard]] bool tickersOn() const { return tickersOn_; }
  void setTickersOn(bool on);

  static TickerModeReading* qmlAttachedProperties(QObject* object);

 Q_SIGNALS:
  void tickersOnChanged();

 private:
  bool tickersOn_ = true;
};

// Whether every switch above the item is on; true without any.
[[nodiscard]] bool tickersOnAt(const QQuickItem* item);

// What one view reads of the switches above it; follows its place in the tree.
class TickerModeReading : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(bool tickersOn READ tickersOn NOTIFY tickersOnChanged)

 public:
  explicit TickerModeReading(QObject* viewer);
  ~TickerModeReading() override;

  [[nodiscard]] bool tickersOn() const { return tickersOn_; }

 Q_SIGNALS:
  void tickersOnChanged();

 private:
  void follow();
  void refresh();
  void unfollow();

  QPointer<QQuickItem> viewer_;
  std::vector<QMetaObject::Connection> followed_;
  bool tickersOn_ = true;
};

}  // namespace zelk::online
