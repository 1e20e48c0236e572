#pragma once

#include "widgets/overlay_dialogs.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace zelk::online {

// The 250 codes a player may choose: "un" (no particular country) first, then
// the two-letter region codes in alphabetical order, all lower case.
const QStringList& zelkCountryCodes();

// The code whose flag is drawn for a stored country code: without surrounding
// white space, in lower case, and "un" unless it has exactly two characters.
QString countryFlagCode(const QString& countryCode);
// The image of a flag code ("gb-eng" included); "un"'s when the set has none.
QUrl flagImageSource(const QString& flagCode);
bool hasFlagImage(const QString& flagCode);

// The flags and the country picker for views.
class ZelkCountryFlags : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(CountryFlags)
  QML_SINGLETON
  Q_PROPERTY(QStringList codes READ codes CONSTANT)

 public:
  using QObject::QObject;

  QStringList codes() const { return zelkCountryCodes(); }
  Q_INVOKABLE QString flagCode(const QString& countryCode) const { return countryFlagCode(countryCode); }
  Q_INVOKABLE QUrl imageFor(const QString& countryCode) const { return flagImageSource(countryFlagCode(countryCode)); }
  Q_INVOKABLE QUrl imageForFlagCode(const QString& flagCode) const { return flagImageSource(flagCode); }
  // The picture of a flag emoji; empty for an emoji drawn as text.
  Q_INVOKABLE QUrl emojiFlagImage(const QString& emoji) const;
  // A picker cell is selected when its code equals the current code in lower case.
  Q_INVOKABLE bool isCurrent(const QString& cellCode, const QString& currentCode) const {
    return cellCode == currentCode.toLower();
  }

  // Opens the country picker over the window of `anyItemOfWindow`; the result
  // is the chosen code in lower case, or none when the dialog was dismissed.
  Q_INVOKABLE zelk::online::OverlayDialogResult* showCountryPickerDialog(QQuickItem* anyItemOfWindow,
                                                                          const QString& currentCode);
};

}  // namespace zelk::online
