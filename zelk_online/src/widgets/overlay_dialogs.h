#pragma once

#include "widgets/overlay_dismiss.h"

#include <QColor>
#include <QPointer>
#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <chrono>

class QQmlComponent;

namespace zelk::online {

// An item made by QML in the window the player works in (the focused one, else the first
// visible one), for callers that hold no item of their own; none without such a window.
QQuickItem* itemOfActiveWindow();

// The pending result of one overlay dialog, completed at most once.
class OverlayDialogResult : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Returned by ZelkOverlayDialogs.open")
  Q_PROPERTY(bool done READ done NOTIFY finished)
  Q_PROPERTY(QVariant result READ result NOTIFY finished)
  Q_PROPERTY(QQuickItem* host READ host CONSTANT)

 public:
  explicit OverlayDialogResult(QQuickItem* host, QObject* parent = nullptr) : QObject(parent), host_(host) {}
  bool done() const { return done_; }
  QVariant result() const { return result_; }
  QQuickItem* host() const { return host_; }
  void complete(const QVariant& result);

 Q_SIGNALS:
  void finished(const QVariant& result);

 private:
  QPointer<QQuickItem> host_;
  bool done_ = false;
  QVariant result_;
};

// How long after a close the dialog is gone even if its closing motion (180 ms) never ends.
inline constexpr std::chrono::milliseconds overlayDialogCloseDeadline{400};

// The modal layer of one dialog over the whole window: it absorbs the
// pointer, closes on Escape, and closes on an outside click when allowed.
class OverlayDialogHost : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickItem* dialogItem READ dialogItem WRITE setDialogItem NOTIFY dialogItemChanged)
  Q_PROPERTY(bool barrierDismissible MEMBER barrierDismissible_ NOTIFY barrierDismissibleChanged)
  Q_PROPERTY(bool closing READ closing NOTIFY closingChanged)

 public:
  explicit OverlayDialogHost(QQuickItem* parent = nullptr);
  ~OverlayDialogHost() override;

  QQuickItem* dialogItem() const { return dialogItem_; }
  void setDialogItem(QQuickItem* item);
  bool closing() const { return closing_; }
  bool isTop() const { return OverlayDismissStack::instance().isTop(this); }

  // Starts the closing motion; a second call while it runs is ignored.
  Q_INVOKABLE void close(const QVariant& result = QVariant());
  // Called by the view when the closing motion has ended.
  Q_INVOKABLE void finishClose();

 Q_SIGNALS:
  void dialogItemChanged();
  void barrierDismissibleChanged();
  void closingChanged();
  void closed(const QVariant& result);

 protected:
  void itemChange(ItemChange change, const ItemChangeData& value) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void wheelEvent(QWheelEvent* event) override { event->accept(); }

 private:
  bool containsDialog(QPointF scenePosition) const;

  QPointer<QQuickItem> dialogItem_;
  QPointer<QQuickWindow> window_;
  OutsideClickTracker outside_;
  bool barrierDismissible_ = true;
  bool closing_ = false;
  bool finished_ = false;
  QVariant result_;
};

// Opens dialogs on the window's top layer.
class ZelkOverlayDialogs : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  // `content` is created with its required property `dialogHost` set; the
  // returned result completes after the dialog has been removed.
  Q_INVOKABLE zelk::online::OverlayDialogResult* open(QQuickItem* anyItemOfWindow, QQmlComponent* content,
                                                      bool barrierDismissible = true,
                                                      const QColor& barrierColor = QColor(0, 0, 0, 138));
};

// Closes a popup on a click outside it (and outside its group), on release,
// when it is the newest dismissable overlay.
class DismissOnOutsideClickUp : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString groupId MEMBER groupId_ NOTIFY groupIdChanged)

 public:
  explicit DismissOnOutsideClickUp(QQuickItem* parent = nullptr);
  ~DismissOnOutsideClickUp() override;

 Q_SIGNALS:
  void dismissed();
  void groupIdChanged();

 protected:
  void itemChange(ItemChange change, const ItemChangeData& value) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }

 private:
  bool insideGroup(QPointF scenePosition) const;

  QString groupId_;
  QPointer<QQuickWindow> window_;
  OutsideClickTracker outside_;
};

// A control that belongs to the tap group of a popup, so pressing it is not
// an outside click for that popup.
class TapRegionGroupMember : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString groupId MEMBER groupId_ NOTIFY groupIdChanged)

 public:
  explicit TapRegionGroupMember(QQuickItem* parent = nullptr);
  ~TapRegionGroupMember() override;
  QString groupId() const { return groupId_; }

 Q_SIGNALS:
  void groupIdChanged();

 private:
  QString groupId_;
};

}  // namespace zelk::online
