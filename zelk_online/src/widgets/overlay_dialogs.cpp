/*
 * Opens modal dialogs as items above a window's content and closes items on clicks outside them.
 * ZelkOverlayDialogs::open() builds a host, puts the dialog in it and hands back a result object;
 * close() starts the closing phase, finishClose() emits closed, and the handler connected in
 * open() removes the host, restores focus and completes the result. Hosts and
 * DismissOnOutsideClickUp items watch the mouse through an event filter on their window and
 * register with the shared OverlayDismissStack, which tells them whether they are on top. Items in
 * the same tap group are found through one shared hash.
 */
#include "widgets/overlay_dialogs.h"

#include "widgets/release_action_items.h"

#include <QGuiApplication>
#include <QMultiHash>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>

namespace zelk::online {

QQuickItem* itemOfActiveWindow() {
  auto* window = qobject_cast<QQuickWindow*>(QGuiApplication::focusWindow());
  if (window == nullptr) {
    for (auto* candidate : QGuiApplication::topLevelWindows()) {
      window = qobject_cast<QQuickWindow*>(candidate);
      if (window != nullptr && window->isVisible()) break;
    }
  }
  if (window == nullptr) return nullptr;
  // Children without a QML engine are skipped, since a dialog opened from the returned item takes
  // its engine from it.
  for (auto* child : window->contentItem()->childItems()) {
    if (qmlEngine(child) != nullptr) return child;
  }
  return nullptr;
}
namespace {

bool itemContains(const QQuickItem* item, QPointF scenePosition) {
  // An item without a window or without area contains no point. The point is mapped into the
  // item's own coordinates, so scaling and rotation are taken into account.
  if (item == nullptr || item->window() == nullptr || item->width() <= 0 || item->height() <= 0) return false;
  const QPointF local = item->mapFromScene(scenePosition);
  return QRectF(0, 0, item->width(), item->height()).contains(local);
}

// The hash holds plain pointers, so an item must take itself out before it is destroyed, or
// insideGroup() would read a dead item.
QMultiHash<QString, QQuickItem*>& tapGroups() {
  static QMultiHash<QString, QQuickItem*> groups;
  return groups;
}

// Keeps the filter on one window at a time. next is null when the item leaves its scene, and the
// QPointer turns null if the window is deleted first.
void watch(QPointer<QQuickWindow>& current, QQuickWindow* next, QObject* filter) {
  if (current) current->removeEventFilter(filter);
  current = next;
  if (current) current->installEventFilter(filter);
}

}  // namespace

void OverlayDialogResult::complete(const QVariant& result) {
  // The first answer stands. The flag is set before the signal, so a handler that calls complete()
  // again changes nothing.
  if (done_) return;
  done_ = true;
  result_ = result;
  Q_EMIT finished(result_);
}

OverlayDialogHost::OverlayDialogHost(QQuickItem* parent) : QQuickItem(parent) {
  setAcceptedMouseButtons(Qt::AllButtons);
  setAcceptHoverEvents(true);
  setFlag(ItemIsFocusScope);
  OverlayDismissStack::instance().registerToken(this);
}

OverlayDialogHost::~OverlayDialogHost() {
  OverlayDismissStack::instance().unregisterToken(this);
  if (window_) window_->removeEventFilter(this);
}

void OverlayDialogHost::setDialogItem(QQuickItem* item) {
  if (item == dialogItem_) return;
  dialogItem_ = item;
  Q_EMIT dialogItemChanged();
}

void OverlayDialogHost::itemChange(ItemChange change, const ItemChangeData& value) {
  QQuickItem::itemChange(change, value);
  // The window is known only once the item enters a scene and may change later, so the filter
  // moves along with it.
  if (change == ItemSceneChange) watch(window_, value.window, this);
}

bool OverlayDialogHost::containsDialog(QPointF scenePosition) const { return itemContains(dialogItem_, scenePosition); }

bool OverlayDialogHost::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      // Both press and release report the pointer, whether this host is on top and whether the
      // point lies outside the dialog. The event itself is not consumed here.
      outside_.press(pointerIdOf(mouse), isTop(), !containsDialog(mouse->scenePosition()));
      break;
    }
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const bool dismiss = outside_.release(pointerIdOf(mouse), isTop(), !containsDialog(mouse->scenePosition()));
      // The release is reported to outside_ before barrierDismissible_ is looked at, so its record
      // of the pointer stays complete for dialogs that cannot be dismissed this way.
      if (dismiss && barrierDismissible_) close();
      break;
    }
    default: break;
  }
  return QQuickItem::eventFilter(watched, event);
}

void OverlayDialogHost::close(const QVariant& result) {
  if (closing_) return;
  closing_ = true;
  // A null from a script is stored as an invalid value, the same as closing without an answer.
  result_ = result.isValid() && !result.isNull() ? result : QVariant();
  // The view's closing motion ends the dialog, but the motion runs only while the window's
  // animations advance, which they need not (a window not drawn, a stalled frame clock): a
  // wall-clock timer a little past the motion's length ends it then.
  QTimer::singleShot(overlayDialogCloseDeadline, this, [this] { finishClose(); });
  Q_EMIT closingChanged();
}

void OverlayDialogHost::finishClose() {
  // The view's motion and the timer may both arrive here. The first one emits closed, the second
  // is ignored, and so is a call made before close().
  if (!closing_ || finished_) return;
  finished_ = true;
  Q_EMIT closed(result_);
}

OverlayDialogResult* ZelkOverlayDialogs::open(QQuickItem* anyItemOfWindow, QQmlComponent* content,
                                              bool barrierDismissible, const QColor& barrierColor) {
  if (anyItemOfWindow == nullptr || anyItemOfWindow->window() == nullptr || content == nullptr) return nullptr;
  QQmlEngine* engine = qmlEngine(anyItemOfWindow);
  if (engine == nullptr) engine = content->engine();
  QQuickItem* layer = anyItemOfWindow->window()->contentItem();

  QQmlComponent hostComponent(engine, QUrl(QStringLiteral("qrc:/ZelkOnline/ZelkOverlayDialogHost.qml")));
  // The barrier settings are passed at creation, so the host's bindings see them from the start.
  auto* host = qobject_cast<OverlayDialogHost*>(hostComponent.createWithInitialProperties(
      {{QStringLiteral("barrierDismissible"), barrierDismissible}, {QStringLiteral("barrierColor"), barrierColor}}));
  if (host == nullptr) {
    qWarning("The dialog layer could not be created: %s", qPrintable(hostComponent.errorString()));
    return nullptr;
  }
  // The script collector must not delete an open dialog. The closed handler below ends the host's
  // life, or the window's content item does as its parent.
  QQmlEngine::setObjectOwnership(host, QQmlEngine::CppOwnership);
  host->setParent(layer);
  static int opened = 0;
  // The growing counter puts a later dialog above earlier ones: 1000001, then 1000002.
  host->setZ(1'000'000 + ++opened);
  host->setParentItem(layer);

  auto* slot = host->property("dialogSlot").value<QQuickItem*>();
  // The content is created in the context where it was declared, so ids and properties used there
  // still resolve; the caller's context is the fallback.
  QQmlContext* context = content->creationContext() != nullptr ? content->creationContext() : qmlContext(anyItemOfWindow);
  auto* dialog = qobject_cast<QQuickItem*>(content->createWithInitialProperties(
      {{QStringLiteral("dialogHost"), QVariant::fromValue(static_cast<QObject*>(host))}}, context));
  if (dialog == nullptr) {
    qWarning("The dialog could not be created: %s", qPrintable(content->errorString()));
    // Nothing else refers to the host yet, so it can be deleted directly, and its destructor takes
    // it off the dismiss stack.
    delete host;
    return nullptr;
  }
  dialog->setParent(host);
  dialog->setParentItem(slot);
  host->setDialogItem(dialog);
  // What had the keys before (often the dialog this one was opened from) gets them back once
  // this one is gone, so that Escape closes that one next.
  QPointer<QQuickItem> previousFocus = anyItemOfWindow->window()->activeFocusItem();
  // This must follow the reading of activeFocusItem(), or the host would record its own focus as
  // the previous one.
  host->forceActiveFocus();

  auto* result = new OverlayDialogResult(host);
  QQmlEngine::setObjectOwnership(result, QQmlEngine::JavaScriptOwnership);
  // The script may drop the result, and its collector then deletes it: a closed dialog still
  // goes away.
  connect(host, &OverlayDialogHost::closed, host, [host, answer = QPointer(result), previousFocus](const QVariant& value) {
    // Read before the host is hidden and unparented, because both take the focus away from it.
    const bool hadFocus = host->hasActiveFocus();
    host->setVisible(false);
    host->setParentItem(nullptr);
    // The host is still emitting its own signal here, so deletion waits for the event loop.
    host->deleteLater();
    // Focus goes back only if this dialog still had it; otherwise it would be taken from whatever
    // the user moved to. The earlier item may also be gone, hidden or out of its window by now.
    if (hadFocus && previousFocus && previousFocus->isVisible() && previousFocus->window() != nullptr) {
      previousFocus->forceActiveFocus();
    }
    // Completing comes last, so a handler of finished finds the focus restored and can open
    // another dialog.
    if (answer) answer->complete(value);
  });
  return result;
}

DismissOnOutsideClickUp::DismissOnOutsideClickUp(QQuickItem* parent) : QQuickItem(parent) {
  setAcceptedMouseButtons(Qt::AllButtons);
  OverlayDismissStack::instance().registerToken(this);
}

DismissOnOutsideClickUp::~DismissOnOutsideClickUp() {
  OverlayDismissStack::instance().unregisterToken(this);
  tapGroups().remove(groupId_, this);
  if (window_) window_->removeEventFilter(this);
}

void DismissOnOutsideClickUp::itemChange(ItemChange change, const ItemChangeData& value) {
  QQuickItem::itemChange(change, value);
  if (change == ItemSceneChange) watch(window_, value.window, this);
}

bool DismissOnOutsideClickUp::insideGroup(QPointF scenePosition) const {
  if (itemContains(this, scenePosition)) return true;
  // An empty id means no group, so ungrouped items are not treated as belonging together.
  if (groupId_.isEmpty()) return false;
  const auto members = tapGroups().values(groupId_);
  return std::any_of(members.begin(), members.end(),
                     [&](const QQuickItem* member) { return itemContains(member, scenePosition); });
}

bool DismissOnOutsideClickUp::eventFilter(QObject* watched, QEvent* event) {
  const bool isTop = OverlayDismissStack::instance().isTop(this);
  if (event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // The press is tested against the whole tap group, the release further down against this
    // item's rectangle alone.
    outside_.press(pointerIdOf(mouse), isTop, !insideGroup(mouse->scenePosition()));
  } else if (event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (outside_.release(pointerIdOf(mouse), isTop, !itemContains(this, mouse->scenePosition()))) Q_EMIT dismissed();
  }
  return QQuickItem::eventFilter(watched, event);
}

TapRegionGroupMember::TapRegionGroupMember(QQuickItem* parent) : QQuickItem(parent) {
  connect(this, &TapRegionGroupMember::groupIdChanged, this, [this] {
    auto& groups = tapGroups();
    // groupId_ already holds the new id here and the old key is unknown, so the entry is searched
    // by value. erase() returns the next iterator, which keeps the loop valid.
    for (auto it = groups.begin(); it != groups.end();) it = it.value() == this ? groups.erase(it) : std::next(it);
    if (!groupId_.isEmpty()) groups.insert(groupId_, this);
  });
}

TapRegionGroupMember::~TapRegionGroupMember() {
  auto& groups = tapGroups();
  for (auto it = groups.begin(); it != groups.end();) it = it.value() == this ? groups.erase(it) : std::next(it);
}

}  // namespace zelk::online
