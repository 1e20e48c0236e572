/*
 * Passes each change of the shared localization on to QML, raising the revision before the signal
 * so re-evaluated bindings read the new number.
 */
#include "localization/application_localization_scope.h"

namespace zelk::online {

ApplicationLocalizationScope::ApplicationLocalizationScope(QObject* parent) : QObject(parent) {
  connect(&CurrentLocalization::instance(), &CurrentLocalization::changed, this, [this] {
    ++revision_;
    Q_EMIT revisionChanged();
  });
}

}  // namespace zelk::online
