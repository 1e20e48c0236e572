#include "decks/deck_legality_badge.h"

#include "localization/application_localization_controller.h"

#include <QStringList>

namespace zelk::online::decks {
namespace {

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
    case DeckLegalityBadgeKind::unknown: break;
  }
  return QStringLiteral("unknown");
}

}  // namespace

DeckLegalityBadgeState DeckLegalityBadgeState::fromReport(const std::optional<DeckLegalityReport>& report) {
  if (!report) return {QStringLiteral("Unknown"), appTr(QStringLiteral("Card data unavailable")),
                       DeckLegalityBadgeKind::unknown};
  if (!report->extra.isLegal())
    return {QStringLiteral("Illegal"), joinedIssues(report->extra), DeckLegalityBadgeKind::illegal};
  if (!report->standard.isLegal())
    return {QStringLiteral("Extra"), joinedIssues(report->standard), DeckLegalityBadgeKind::extra};
  return {QStringLiteral("Legal"), appTr(QStringLiteral("Standard legal")), DeckLegalityBadgeKind::legal};
}

QString DeckLegalityBadgeState::tooltip() const {
  QStringList lines = detail.split(QLatin1Char('\n'));
  for (auto& line : lines) line = appTr(line);
  return lines.join(QLatin1Char('\n'));
}

QVariantMap DeckLegalityBadgeState::toVariant() const {
  return {{"label", label}, {"detail", detail}, {"tooltip", tooltip()}, {"kind", kindName(kind)}};
}

}  // namespace zelk::online::decks
