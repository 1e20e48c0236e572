#include <gtest/gtest.h>

#include "decks/deck_legality_badge.h"

namespace zelk::online::decks {
namespace deck_legality_badge_test {

DeckLegalityReport report(std::vector<std::string> standard, std::vector<std::string> extra) {
  return {DeckFormatLegality{std::move(standard)}, DeckFormatLegality{std::move(extra)}};
}

TEST(DeckLegalityBadge, OneWordForTheTwoFormats) {
  struct Case {
    std::optional<DeckLegalityReport> report;
    QString label, tooltip, kind;
  };
  const std::vector<Case> cases{
      {std::nullopt, "Unknown", "Card data unavailable", "unknown"},
      {report({}, {}), "Legal", "Standard legal", "legal"},
      {report({"Block 1 cards are not allowed in Standard: Tide (TW01-001)."}, {}), "Extra",
       "Block 1 cards are not allowed in Standard: Tide (TW01-001).", "extra"},
      // Shared issues judge both formats: only they are listed, one a line.
      {report({"Leader required.", "Block 1 cards are not allowed in Standard: Tide (TW01-001).",
               "50 cards required excluding leader: 3/50."},
              {"Leader required.", "50 cards required excluding leader: 3/50."}),
       "Illegal", "Leader required.\n50 cards required excluding leader: 3/50.", "illegal"},
  };
  for (const auto& c : cases) {
    const auto state = DeckLegalityBadgeState::fromReport(c.report).toVariant();
    EXPECT_EQ(state.value("label").toString(), c.label);
    EXPECT_EQ(state.value("tooltip").toString(), c.tooltip) << c.label.toStdString();
    EXPECT_EQ(state.value("kind").toString(), c.kind);
  }
}

}  // namespace deck_legality_badge_test
}  // namespace zelk::online::decks
