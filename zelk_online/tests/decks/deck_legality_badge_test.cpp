/*
 * Checks how a deck legality report becomes a badge with a label, a tooltip and a kind. One test
 * builds reports by hand, or passes none, and reads the state back through its variant form. The
 * other loads a small French catalogue and checks that issue lines are translated while the card
 * names inside them stay as written.
 */
#include <gtest/gtest.h>

#include "decks/deck_legality_badge.h"

#include "support/french_catalogue.h"

namespace zelk::online::decks {
namespace deck_legality_badge_test {

// Both parameters have the same type, so the order matters: Standard first, Extra second. An empty
// list means that the format has no issue.
DeckLegalityReport report(std::vector<std::string> standard, std::vector<std::string> extra) {
  return {DeckFormatLegality{std::move(standard)}, DeckFormatLegality{std::move(extra)}};
}

TEST(DeckLegalityBadge, OneWordForTheTwoFormats) {
  struct Case {
    std::optional<DeckLegalityReport> report;
    QString label, tooltip, kind;
  };
  // The empty lists decide the label. Both empty gives "Legal"; issues in Standard alone give
  // "Extra" with those issues as tooltip; issues in Extra give "Illegal", and the tooltip then
  // leaves out the block line that Standard alone carries.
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

TEST(DeckLegalityBadge, EachIssueLineReadsInFrenchWithItsCardNamesAsWritten) {
  // The entries for "Mira" and "Reported: {name}" are there to be left unused: if card names or
  // unknown lines were looked up, "Traduit" or "Signalé" would appear in a tooltip.
  test::FrenchCatalogue french(R"json({
    "Leader required.":{"fr":"Leader requis."},
    "50 cards required excluding leader: {n}/50.":{"fr":"50 cartes requises sans le leader : {n}/50."},
    "Banned cards: {cards}.":{"fr":"Cartes bannies : {cards}."},
    "Copy limit exceeded: {cards}.":{"fr":"Limite d'exemplaires dépassée : {cards}."},
    "(limit {n})":{"fr":"(limite {n})"},
    "{leader} cannot include non-{type} cards: {cards}.":{"fr":"{leader} n'admet que des cartes {type} : {cards}."},
    "Reported: {name}":{"fr":"Signalé : {name}"},
    "Mira":{"fr":"Traduit"}
  })json");
  struct Case {
    const char* issue;
    const char* shown;
  };
  const Case cases[]{
      {"Leader required.", "Leader requis."},
      {"50 cards required excluding leader: 3/50.", "50\u00A0cartes requises sans le leader\u00A0: 3/50."},
      // A card name that is a catalogue text, or reads like a placeholder, stays as written.
      {"Banned cards: TW01-001 Mira, TW01-002 {cards}.", "Cartes bannies\u00A0: TW01-001 Mira, TW01-002 {cards}."},
      // The copy limit behind each count reads in French too.
      {"Copy limit exceeded: TW01-002 Reef x5 (limit 4), TW01-009 Gull x2 (limit 1).",
       "Limite d'exemplaires dépassée\u00A0: TW01-002 Reef x5 (limite 4), TW01-009 Gull x2 (limite 1)."},
      {"P-117 Choirmaster Odile cannot include non-Tide Choir cards: TW01-003 Reef.",
       "P-117 Choirmaster Odile n'admet que des cartes Tide Choir\u00A0: TW01-003 Reef."},
      // A line the rules do not write is not matched against the catalogue's templates.
      {"Reported: Mira", "Reported: Mira"},
      {"Mira", "Mira"},
  };
  for (const auto& c : cases) {
    // The issue goes into the Extra list, whose issues are the ones an illegal deck's tooltip
    // shows, so the tooltip is exactly this one translated line.
    const auto state = DeckLegalityBadgeState::fromReport(report({}, {c.issue}));
    EXPECT_EQ(state.tooltip(), QString::fromUtf8(c.shown)) << c.issue;
  }
}

}  // namespace deck_legality_badge_test
}  // namespace zelk::online::decks
