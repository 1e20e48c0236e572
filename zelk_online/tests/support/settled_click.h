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

// Clicks the middle of a named item once it is shown and has stopped moving (an item that
// is still opening or sliding in would take the click somewhere else). The wait is long:
// it times no behaviour, and a busy machine can hold a page's entrance for seconds.
inline void clickShownOnceSettled(QuickScene& scene, const QString& key, Qt::MouseButton button = Qt::LeftButton) {
  QPoint last(-1, -1);
  ASSERT_TRUE(waitUntil([&] {
    QQuickItem* item = scene.findShown(key);
    if (item == nullptr || item->width() <= 0 || item->height() <= 0) return false;
    const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    const bool settled = centre == last;
    last = centre;
    if (!settled) QTest::qWait(20);
    return settled;
  }, 15'000)) << key.toStdString();
  QTest::mouseClick(&scene.window(), button, {}, last);
}

}  // namespace zelk::test
