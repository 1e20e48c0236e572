#include "localization/filled_texts.h"

#include "localization/application_localization_controller.h"

namespace zelk::online {

QString appTrFilled(const QString& textTemplate, const QHash<QString, QString>& values) {
  return fillTextPlaceholders(appTr(textTemplate), values);
}

}  // namespace zelk::online
