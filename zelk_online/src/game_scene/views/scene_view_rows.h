#pragma once

// Small conversions the table's view models share when they turn layout records into the
// rows QML binds to.

#include "game_scene/scene_geometry.h"

#include <QRectF>
#include <QString>
#include <QVariantMap>

#include <string>

namespace zelk::online::game_scene::views {

[[nodiscard]] inline QString text(const std::string& value) { return QString::fromStdString(value); }

[[nodiscard]] inline SceneRect sceneRect(QRectF rect) {
  return SceneRect::fromLTWH(rect.x(), rect.y(), rect.width(), rect.height());
}

// A rectangle as a row's x, y, width and height; with a prefix as, say, fromX, fromY,
// fromWidth and fromHeight.
[[nodiscard]] inline QVariantMap rectRow(const SceneRect& rect, const QString& prefix = {}) {
  const auto name = [&](const char* field) {
    if (prefix.isEmpty()) return QString::fromLatin1(field);
    QString upper = QString::fromLatin1(field);
    upper[0] = upper[0].toUpper();
    return prefix + upper;
  };
  return {{name("x"), rect.left}, {name("y"), rect.top}, {name("width"), rect.width()}, {name("height"), rect.height()}};
}

}  // namespace zelk::online::game_scene::views
