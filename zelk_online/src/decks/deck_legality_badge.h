#pragma once

// What the legality pill says of a deck: one word for the two ranked
// formats and, on hover, the issues behind it.

#include "decks/deck_legality.h"

#include <QString>
#include <QVariantMap>

#include <optional>

namespace zelk::online::decks {

enum class DeckLegalityBadgeKind { legal, extra, illegal, unknown };

struct DeckLegalityBadgeState {
  QString label;
  QString detail;
  DeckLegalityBadgeKind kind = DeckLegalityBadgeKind::unknown;

  // No report: the catalogue could not judge the deck.
  [[nodiscard]] static DeckLegalityBadgeState fromReport(const std::optional<DeckLegalityReport>& report);
  // The hover text: each detail line translated on its own, its card names and counts shown
  // as written.
  [[nodiscard]] QString tooltip() const;
  // {label, detail, tooltip, kind} with the kind's name.
  [[nodiscard]] QVariantMap toVariant() const;
};

}  // namespace zelk::online::decks
