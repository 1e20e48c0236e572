/*
 * Boils a legality report down to a label, a detail text and a kind, and translates the detail for
 * the hover text. fromReport() joins the issue lines of the deciding format with line feeds, and
 * tooltip() splits at those line feeds again to look up one phrase per line. So detail keeps
 * issues as the rules wrote them, and toVariant() hands the view both forms.
 */
#include "decks/deck_legality_badge.h"

#include "localization/application_localization_controller.h"
#include "localization/filled_texts.h"
#include "localization/phrase_table.h"

#include <QRegularExpression>
#include <QStringList>

namespace zelk::online::decks {
namespace {

// The lines the legality rules write. Card names and counts are taken out of a line before its
// phrase is looked up and put back as written.
constexpr TextPhrase deckIssuePhrases[]{
    // tooltip() also tests the "Copy limit exceeded: " opening literally, so a change to that
    // entry's wording has to be made there too.
    samePhrase(appTextKey("Leader required.")),
    samePhrase(appTextKey("Valid leader required.")),
    samePhrase(appTextKey("Card data unavailable")),
    samePhrase(appTextKey("Standard legal")),
    samePhrase(appTextKey("50 cards required excluding leader: {n}/50.")),
    samePhrase(appTextKey("Banned cards: {cards}.")),
    samePhrase(appTextKey("Banned pairs: {cards}.")),
    samePhrase(appTextKey("Copy limit exceeded: {cards}.")),
    samePhrase(appTextKey("Cards must match leader colors: {cards}.")),
    samePhrase(appTextKey("Block 1 is not allowed in Standard: {cards}.")),
    samePhrase(appTextKey("{leader} cannot include cost 5 or higher cards: {cards}.")),
    samePhrase(appTextKey("{leader} cannot include Events with a cost of 2 or higher: {cards}.")),
    samePhrase(appTextKey("{leader} cannot include non-{type} cards: {cards}.")),
};

QString joinedIssues(const DeckFormatLegality& format) {
  QStringList lines;
  for (const auto& issue : format.issues) lines.push_back(QString::fromStdString(issue));
  return lines.join(QLatin1Char('\n'));
}

QString kindName(DeckLegalityBadgeKind kind) {
  switch (kind) {
    case DeckLegalityBadgeKind::legal: return QStringLiteral("legal");
    case DeckLegalityBadgeKind::extra: return QStringLiteral("extra");
    case DeckLegalityBadgeKind::illegal: return QStringLiteral("illegal");
    // Leaves the switch for the return below, which also serves a value outside the enum.
    case DeckLegalityBadgeKind::unknown: break;
  }
  return QStringLiteral("unknown");
}

// The copy limit the rules write behind each card's count ("TW01-002 Reef x5 (limit 4)"), in
// the language shown; the card's label around it stays as written.
QString withShownCopyLimits(const QString& line) {
  // For "Reef x5 (limit 4)" the first group is "x5" and the second "4": the count is copied, and
  // only the bracketed part is written anew.
  static const QRegularExpression limit(QStringLiteral(R"((x\d+) \(limit (\d+)\))"));
  QString shown;
  qsizetype from = 0;
  for (auto it = limit.globalMatch(line); it.hasNext();) {
    const auto match = it.next();
    shown += line.mid(from, match.capturedStart() - from) + match.captured(1) + QLatin1Char(' ') +
             appTrFilled(QStringLiteral("(limit {n})"), {{QStringLiteral("n"), match.captured(2)}});
    from = match.capturedEnd();
  }
  return shown + line.mid(from);
}

}  // namespace

DeckLegalityBadgeState DeckLegalityBadgeState::fromReport(const std::optional<DeckLegalityReport>& report) {
  if (!report) return {QStringLiteral("Unknown"), appTr(QStringLiteral("Card data unavailable")),
                       DeckLegalityBadgeKind::unknown};
  // Extra is judged first: a deck that fails it is Illegal whatever Standard says, and one that
  // fails only Standard is shown as Extra with the Standard issues.
  if (!report->extra.isLegal())
    return {QStringLiteral("Illegal"), joinedIssues(report->extra), DeckLegalityBadgeKind::illegal};
  if (!report->standard.isLegal())
    return {QStringLiteral("Extra"), joinedIssues(report->standard), DeckLegalityBadgeKind::extra};
  return {QStringLiteral("Legal"), appTr(QStringLiteral("Standard legal")), DeckLegalityBadgeKind::legal};
}

QString DeckLegalityBadgeState::tooltip() const {
  QStringList lines = detail.split(QLatin1Char('\n'));
  static const PhraseTable issues(deckIssuePhrases);
  for (auto& line : lines) {
    // Tested before the lookup, because a translated line need not begin with the English words. A
    // line without a phrase stays as it is.
    const bool copies = line.startsWith(QLatin1String("Copy limit exceeded: "));
    line = shownPhrase(issues, line).value_or(line);
    if (copies) line = withShownCopyLimits(line);
  }
  return lines.join(QLatin1Char('\n'));
}

QVariantMap DeckLegalityBadgeState::toVariant() const {
  return {{"label", label}, {"detail", detail}, {"tooltip", tooltip()}, {"kind", kindName(kind)}};
}

}  // namespace zelk::online::decks
