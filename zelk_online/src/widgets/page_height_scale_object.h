#pragma once

#include <QObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include "widgets/page_height_scale.h"
#include "widgets/page_height_scale_scope.h"

namespace zelk::online {

// The page height factor for views: `PageHeightScale.forHeight(height)`, and
// `PageHeightScale.of(item).factor` for the item's place in the tree; each
// control multiplies and clamps its own sizes with it.
class PageHeightScaleObject : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(PageHeightScale)
  QML_SINGLETON

 public:
  using QObject::QObject;

  Q_INVOKABLE double forHeight(double height) const { return PageHeightScale::forHeight(height).factor; }
  // The item's own reading, shared by every binding that asks for it, so a
  // binding on its `factor` or `textScale` follows the scope and the window.
  Q_INVOKABLE zelk::online::PageHeightScaleReading* of(QObject* item) const;
};

}  // namespace zelk::online
