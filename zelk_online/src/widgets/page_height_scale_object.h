#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "widgets/page_height_scale.h"

namespace zelk::online {

// The page height factor for views: `PageHeightScale.forHeight(height)`; each
// control multiplies and clamps its own sizes with it.
class PageHeightScaleObject : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(PageHeightScale)
  QML_SINGLETON

 public:
  using QObject::QObject;

  Q_INVOKABLE double forHeight(double height) const { return PageHeightScale::forHeight(height).factor; }
};

}  // namespace zelk::online
