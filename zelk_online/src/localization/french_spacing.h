#pragma once

#include <QString>

namespace zelk::online {

// French keeps a number with its unit and a word with the sign that follows it on one line:
// "1 seconde", "Statut : refusée", "Prêt ?", "« Marées »". These spaces are no-break spaces
// in a French text (a narrow one before "?", "!", ";" and "%", as French typography writes
// them), so that a line never ends on "dans 1" or starts with ":". Texts of another language
// are returned as they are.
[[nodiscard]] QString withLanguageSpacing(const QString& text, const QString& language);

}  // namespace zelk::online
