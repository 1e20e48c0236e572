/*
 * Looks up the template first, fills in its values and applies language spacing last, so the
 * spaces around the filled values are covered as well.
 */
#include "localization/filled_texts.h"

#include "localization/application_localization_controller.h"
#include "localization/french_spacing.h"

namespace zelk::online {

QString appTrFilled(const QString& textTemplate, const QHash<QString, QString>& values) {
  const auto* controller = ApplicationLocalizationController::current();
  return withLanguageSpacing(fillTextPlaceholders(appTr(textTemplate), values),
                             controller != nullptr ? controller->language() : QString());
}

}  // namespace zelk::online
