#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zelk::online {

// Stand-in text lookup for the shell's views until the localization scope is
// adapted: shows every English text as written. Views read `revision` in
// their bindings so that they follow a change of language.
class ShellText : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)

 public:
  using QObject::QObject;
  int revision() const { return 0; }
  Q_INVOKABLE QString tr(const QString& text) const { return text; }

 signals:
  void revisionChanged();
};

}  // namespace zelk::online
