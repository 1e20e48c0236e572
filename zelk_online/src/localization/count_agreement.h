#pragma once

#include <QHash>
#include <QString>

namespace zelk::online {

// The rules engine and the catalogue write a counted noun in the plural whatever the count
// ("Draw up to {n} cards"). This gives a count of one its singular, in English and in French:
// "Draw up to 1 card", "Piochez jusqu'à 1 carte", "Incliner 1 carte DON!! adverse". Only the few
// words right after a bare 1 are changed, up to the first word that starts another group
// ("of", "de", "à", …), so "1 of your cards" keeps its plural.
[[nodiscard]] QString withSingularForOne(const QString& text, const QString& language);

// Whether a count takes its noun in the singular: 1 in English, 0 and 1 in French ("0 signalement").
[[nodiscard]] bool takesSingular(qint64 count, const QString& language);

// The text of `singular` or of `plural` as the count and the language shown agree, looked up
// and with "{count}" filled in as the language writes numbers: "Page 1 · 0 signalement",
// "Page 1 · 2 signalements", "Page 1 · 0 reports". Other placeholders take `values`.
[[nodiscard]] QString appTrCounted(qint64 count, const char* singular, const char* plural,
                                   QHash<QString, QString> values = {});

}  // namespace zelk::online
