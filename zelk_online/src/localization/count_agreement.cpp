/*
 * Makes counted nouns agree with their count in English and French. One path repairs a finished
 * text: it finds each bare 1, walks the few words after it and swaps known plurals for singulars
 * from fixed word tables. The other path chooses between two ready templates before lookup, by
 * count and language, and then has the chosen one filled in. Texts in other languages pass through
 * the repair unchanged.
 */
#include "localization/count_agreement.h"

#include "localization/application_localization_controller.h"
#include "localization/filled_texts.h"
#include "localization/number_texts.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace zelk::online {
namespace {

// The plural nouns and adjectives of the game's counted things, with their singular.
const QHash<QString, QString>& singulars(bool french) {
  static const QHash<QString, QString> english{
      {"cards", "card"},     {"targets", "target"}, {"Characters", "Character"}, {"characters", "character"},
      {"turns", "turn"},     {"actions", "action"}, {"Events", "Event"},         {"Stages", "Stage"},
      {"times", "time"},     {"players", "player"}, {"matches", "match"},        {"decks", "deck"},
      {"Leaders", "Leader"}, {"minutes", "minute"},
      {"seconds", "second"}, {"hours", "hour"},     {"days", "day"},             {"steps", "step"}};
  static const QHash<QString, QString> frenchWords{
      {"cartes", "carte"},         {"cibles", "cible"},           {"Personnages", "Personnage"},
      {"personnages", "personnage"}, {"tours", "tour"},           {"actions", "action"},
      {"Événements", "Événement"}, {"Lieux", "Lieu"},             {"adverses", "adverse"},
      {"révélées", "révélée"},     {"actives", "active"},         {"inclinées", "inclinée"},
      {"joueurs", "joueur"},       {"parties", "partie"},         {"decks", "deck"},
      {"victoires", "victoire"},   {"défaites", "défaite"},       {"minutes", "minute"},
      {"secondes", "seconde"},     {"heures", "heure"},           {"jours", "jour"},
      {"étapes", "étape"},         {"restants", "restant"},       {"restantes", "restante"}};
  return french ? frenchWords : english;
}

// A word after which the count's own group has ended.
bool endsGroup(const QString& word, bool french) {
  static const QSet<QString> english{"of", "from", "to", "in", "on", "at", "and", "or", "with", "for", "as"};
  static const QSet<QString> frenchWords{"de", "du", "des", "d", "parmi", "sur", "à", "au", "aux", "et",
                                         "ou", "dans", "avec", "pour", "en", "vers", "depuis"};
  // The word is lowercased here, so "Of" ends a group as "of" does. The singular tables are
  // searched with the word as written, which is why they hold both "Characters" and "characters".
  return (french ? frenchWords : english).contains(word.toLower());
}

// The words (and "DON!!") that may follow the count before its group ends.
constexpr int groupWords = 4;

}  // namespace

QString withSingularForOne(const QString& text, const QString& language) {
  const bool french = language.startsWith(QLatin1String("fr"));
  if (!french && !language.startsWith(QLatin1String("en"))) return text;
  // A bare 1: no digit, sign, decimal mark or fraction around it, a space after.
  // A no-break space (French keeps a count with its noun) counts as a space.
  static const QRegularExpression one(QStringLiteral(R"((?<![\d.,/+\-−×x])\b1(?=[ \x{00A0}]))"));
  static const QRegularExpression word(QStringLiteral(R"(([ \x{00A0}]+)([^\s\x{00A0}.,;:?()]+(?:\(s\))?))"));
  if (!text.contains(QLatin1Char('1'))) return text;
  QString result;
  qsizetype copiedUpTo = 0;
  for (auto ones = one.globalMatch(text); ones.hasNext();) {
    const auto found = ones.next();
    // A word such as "#1" can already have been copied as part of the group after an earlier 1.
    // Its own 1 then lies before copiedUpTo, and handling it again would write that stretch twice.
    if (found.capturedStart() < copiedUpTo) continue;
    qsizetype at = found.capturedEnd();
    result += QStringView(text).mid(copiedUpTo, at - copiedUpTo);
    copiedUpTo = at;
    for (int index = 0; index < groupWords; ++index) {
      const auto next = word.match(text, at, QRegularExpression::NormalMatch,
                                   QRegularExpression::AnchorAtOffsetMatchOption);
      // The match is anchored at the end of the last word and must begin with a space, so
      // punctuation closes the group: in "1 card, two decks" the comma stops the walk and "decks"
      // is kept.
      if (!next.hasMatch()) break;
      QString shown = next.captured(2);
      if (endsGroup(shown, french) || shown.front().isDigit()) break;
      // "1 card(s)" becomes "1 card" by cutting the three characters of "(s)", with no need for a
      // table entry.
      if (shown.endsWith(QLatin1String("(s)"))) {
        shown.chop(3);
      } else if (const auto singular = singulars(french).find(shown); singular != singulars(french).end()) {
        shown = singular.value();
      }
      // The original spacing is written back, so a no-break space between count and noun survives.
      result += next.captured(1) + shown;
      at = next.capturedEnd();
      copiedUpTo = at;
    }
  }
  if (copiedUpTo == 0) return text;
  result += QStringView(text).mid(copiedUpTo);
  return result;
}

bool takesSingular(qint64 count, const QString& language) {
  // In French -1, 0 and 1 take the singular; in any other language 1 alone does, so English gives
  // "0 reports".
  if (language.startsWith(QLatin1String("fr"))) return count >= -1 && count <= 1;
  return count == 1;
}

QString appTrCounted(qint64 count, const char* singular, const char* plural, QHash<QString, QString> values) {
  const auto* controller = ApplicationLocalizationController::current();
  const QString language = controller != nullptr ? controller->language() : QStringLiteral("en");
  // This replaces a "count" the caller may have put in the values, so the number shown is the one
  // that chose the form.
  values.insert(QStringLiteral("count"), groupedNumber(count));
  return appTrFilled(QString::fromUtf8(takesSingular(count, language) ? singular : plural), values);
}

}  // namespace zelk::online
