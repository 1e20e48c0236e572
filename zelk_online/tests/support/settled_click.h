#pragma once

#include <QPoint>
#include <QPointF>
#include <QQuickItem>
#include <QString>
#include <QTest>
#include <gtest/gtest.h>

#include "support/quick_scene.h"
#include "support/wait.h"

namespace zelk::test {

// Whether a navigation stack that holds the item is still bringing a page in or taking one
// out: it swallows every press until it is done, so a click then reaches nothing.
inline bool inPageTransition(const QQuickItem* item) {
  for (const QQuickItem* at = item; at != nullptr; at = at->parentItem()) {
    if (at->inherits("QQuickStackView") && at->property("busy").toBool()) return true;
  }
  return false;
}

// Clicks the middle of a named item once it is shown, its page has come in and it has
// stopped moving (an item that is still opening or sliding in would take the click somewhere
// else). The wait is long: it times no behaviour, and a busy machine can hold a page's
// entrance for seconds.
inline void clickShownOnceSettled(QuickScene& scene, const QString& key, Qt::MouseButton button = Qt::LeftButton) {
  QPoint last(-1, -1);
  ASSERT_TRUE(waitUntil([&] {
    QQuickItem* item = scene.findShown(key);
    if (item == nullptr || item->width() <= 0 || item->height() <= 0 || inPageTransition(item)) return false;
    const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    const bool settled = centre == last;
    last = centre;
    if (!settled) QTest::qWait(20);
    return settled;
  }, 15'000)) << key.toStdString();
  QTest::mouseClick(&scene.window(), button, {}, last);
}

}  // namespace zelk::test
