#pragma once

#include <QHash>
#include <QString>

namespace zelk::online {

// Marks an English text that a table keeps and that is looked up where it is shown, so that the
// check of the French texts finds it among the sources.
constexpr const char* appTextKey(const char* english) { return english; }

// The text with every "{name}" whose name has a value replaced by it, in one pass, so a value
// that itself looks like "{name}" is shown as written; unknown names stay as they are.
// A value that starts with a vowel elides the French "de" or "que" written just before it
// ("de Idris" is shown "d'Idris").
QString fillTextPlaceholders(const QString& text, const QHash<QString, QString>& values);
// The same elision where a value is put after a text by other means (a card mention of the log).
void elideBefore(QString& text, const QString& value);

// A text that carries values: the template ("Reported: {name}") is what is looked up, and its
// placeholders are filled afterwards, so a value (a player's name, a number) never reaches the
// lookup and is shown as written.
QString appTrFilled(const QString& textTemplate, const QHash<QString, QString>& values);

}  // namespace zelk::online
