#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "localization/application_localization_controller.h"

namespace zelk::online {

// Text lookup for views: `ApplicationLocalizationScope.tr(text)` translates
// through the process-wide controller, and `revision` changes whenever the
// texts in use do, so bindings that read it are evaluated again.
class ApplicationLocalizationScope : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
  Q_PROPERTY(QObject* controller READ controller NOTIFY revisionChanged)

 public:
  explicit ApplicationLocalizationScope(QObject* parent = nullptr);

  [[nodiscard]] int revision() const { return revision_; }
  [[nodiscard]] QObject* controller() const { return ApplicationLocalizationController::current(); }
  Q_INVOKABLE QString tr(const QString& text) const { return appTr(text); }
  // For text from outside, such as a server's failure: whole catalogue entries only.
  Q_INVOKABLE QString trExactly(const QString& text) const { return appTrExactly(text); }

 Q_SIGNALS:
  void revisionChanged();

 private:
  int revision_ = 0;
};

}  // namespace zelk::online
