#include "widgets/page_height_scale_object.h"

#include <QQmlEngine>
#include <QtQml/qqml.h>

namespace zelk::online {

PageHeightScaleReading* PageHeightScaleObject::of(QObject* item) const {
  if (item == nullptr) return nullptr;
  auto* reading = qobject_cast<PageHeightScaleReading*>(qmlAttachedPropertiesObject<PageHeightScaleScope>(item, true));
  // The item owns its reading; the caller's script must never collect it.
  if (reading != nullptr) QQmlEngine::setObjectOwnership(reading, QQmlEngine::CppOwnership);
  return reading;
}

}  // namespace zelk::online
