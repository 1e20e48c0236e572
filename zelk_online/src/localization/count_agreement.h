#pragma once

#include <QString>

namespace zelk::online {

// The rules engine and the catalogue write a counted noun in the plural whatever the count
// ("Draw up to {n} cards"). This gives a count of one its singular, in English and in French:
// "Draw up to 1 card", "Piochez jusqu'à 1 carte", "Épuiser 1 carte DON!! adverse". Only the few
// words right after a bare 1 are changed, up to the first word that starts another group
// ("of", "de", "à", …), so "1 of your cards" keeps its plural.
[[nodiscard]] QString withSingularForOne(const QString& text, const QString& language);

}  // namespace zelk::online
