#pragma once

#include <QColor>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace zelk::online::settings {

// The playmat catalogue for views: `PlaymatCatalog.colorFor(id)` gives the
// colour to draw, the default playmat's for an id the catalogue does not hold
// (such as one received from another player).
class PlaymatCatalogObject : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(PlaymatCatalog)
  QML_SINGLETON
  Q_PROPERTY(QStringList ids READ ids CONSTANT)
  Q_PROPERTY(QString defaultId READ defaultId CONSTANT)

 public:
  using QObject::QObject;

  [[nodiscard]] QStringList ids() const;
  [[nodiscard]] QString defaultId() const;
  Q_INVOKABLE QColor colorFor(const QString& id) const;
  // English; views pass it through text lookup.
  Q_INVOKABLE QString displayNameFor(const QString& id) const;
};

}  // namespace zelk::online::settings
