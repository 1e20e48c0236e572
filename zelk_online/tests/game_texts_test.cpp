#include "localization/game_texts.h"

#include "localization/application_localization_controller.h"
#include "localization/filled_texts.h"

#include "cards/card_repository.h"
#include "cards/shown_card_names.h"
#include "cards/zelk_card_registry.h"
#include "support/catalog_test_cards.h"

#include "support/french_catalogue.h"

#include <gtest/gtest.h>

// The engine's English prompts and log as the player reads them in French: only the engine's
// own phrases are looked up, with names, numbers and card mentions put back as they were.
namespace zelk::online {
namespace game_texts_test {

constexpr char frenchTexts[] = R"({
  "Start turn: {player}":{"fr":"Début du tour : {player}"},
  "Draw Phase":{"fr":"Phase de pioche"},
  "Draw cards":{"fr":"Piocher"},
  "Rest {n} DON!!":{"fr":"Incliner {n} DON!!"},
  "Rest {card}":{"fr":"Incliner {card}"},
  "Play {card}":{"fr":"Jouer {card}"},
  "Attack {card} with {card2}":{"fr":"Attaquer {card} avec {card2}"},
  "{card} attacks {card2} at {n}":{"fr":"{card} attaque {card2} à {n}"},
  "{card} On Play :":{"fr":"{card} Jouée :"},
  "Draw":{"fr":"Égalité"},
  "Counter +{n} with {card}":{"fr":"Contre +{n} avec {card}"},
  "{card} attacks {card2}":{"fr":"{card2} est attaqué par {card}"},
  "Choose up to {n} targets":{"fr":"Choisissez jusqu'à {n} cibles"},
  "Main Phase · turn of {player}":{"fr":"Phase principale · tour de {player}"},
  " · combat: Block Step":{"fr":" · combat : étape de blocage"},
  "Reported: {name}":{"fr":"Signalé : {name}"},
  "Mira":{"fr":"Traduit"}
})";

engine::GameLogSegment textSegment(std::string text) { return {.text = std::move(text)}; }

engine::GameLogSegment cardSegment(std::string name, std::string id) {
  return {.text = std::move(name), .type = engine::GameLogSegmentType::card, .cardInstanceId = id + "-1",
          .publicCardId = std::move(id)};
}

class GameTextsTest : public ::testing::Test {
 protected:
  test::FrenchCatalogue french{frenchTexts};
  ApplicationLocalizationController* localization = &french.controller();
};

TEST_F(GameTextsTest, AnEnginePhraseIsLookedUpWithItsValuesPutBackAsWritten) {
  struct Case {
    const char* english;
    const char* shown;
  };
  const Case cases[]{
      // The name is no text of the catalogue, even where it is one.
      {"Start turn: Mira.", "Début du tour\u00A0: Mira."},
      {"Start turn: Draw", "Début du tour\u00A0: Draw"},
      // The button that draws is not the result of the same spelling either.
      {"Draw", "Piocher"},
      {"Choose up to 3 targets", "Choisissez jusqu'à 3\u00A0cibles"},
      // Card names written in a label are put back as written, never looked up.
      {"Attack Selka of the Far Reef with Rook Keelbreaker", "Attaquer Selka of the Far Reef avec Rook Keelbreaker"},
      {"Play Tobin Brinehand", "Jouer Tobin Brinehand"},
      {"Play Tobin Brinehand TW01-005", "Jouer Tobin Brinehand TW01-005"},
      // A longer phrase is not taken for a card name after a shorter one's words.
      {"Rest 2 DON!!", "Incliner 2\u00A0DON!!"},
      {"Rest Gilly the Stormborn", "Incliner Gilly the Stormborn"},
      // Where a phrase names a card, only a card of the pool stands for it.
      {"Rest up to 1 opposing DON!! cards", "Rest up to 1 opposing DON!! cards"},
      {"Play Mira", "Play Mira"},
      // Not one of the engine's phrases, or a phrase without French: shown as written.
      {"Mira", "Mira"},
      {"Tide Caller - On Play", "Tide Caller - On Play"},
      {"Choose a target", "Choose a target"},
      {"Start turn: {player}", "Start turn: {player}"},
  };
  for (const auto& c : cases) EXPECT_EQ(shownGameText(c.english), QString::fromUtf8(c.shown)) << c.english;

  // In the log the bare word names the phase.
  EXPECT_EQ(shownGameLogText("Draw"), QString::fromUtf8("Phase de pioche"));
  EXPECT_EQ(shownGameLogText("Start turn: Mira."), QString::fromUtf8("Début du tour\u00A0: Mira."));

  (void)localization->setLanguage("en");
  EXPECT_EQ(shownGameText("Draw"), "Draw");
  EXPECT_EQ(shownGameLogText("Draw"), "Draw");
}

TEST_F(GameTextsTest, ALogLineKeepsItsCardMentionsWhereverTheLanguagePutsThem) {
  const engine::ImmutableList<engine::GameLogSegment> counter{textSegment("Counter +1000 with "),
                                                               cardSegment("Brine Guard", "TW01-010")};
  const auto shownCounter = shownGameLogSegments(counter);
  ASSERT_EQ(shownCounter.size(), 2U);
  EXPECT_EQ(shownCounter[0].text, "Contre +1000\u00A0avec ");
  EXPECT_EQ(shownCounter[1], counter[1]) << "the mention keeps its card and preview";

  const engine::ImmutableList<engine::GameLogSegment> attack{
      cardSegment("Tide Caller", "TW01-001"), textSegment(" attacks "), cardSegment("Reef Leader", "TW01-002")};
  const auto shownAttack = shownGameLogSegments(attack);
  ASSERT_EQ(shownAttack.size(), 3U);
  EXPECT_EQ(shownAttack[0], attack[2]);
  EXPECT_EQ(shownAttack[1].text, " est attaqué par ");
  EXPECT_EQ(shownAttack[2], attack[0]);

  const engine::ImmutableList<engine::GameLogSegment> attackAt{cardSegment("Tide Caller", "TW01-001"),
                                                                textSegment(" attacks "),
                                                                cardSegment("Reef Leader", "TW01-002"),
                                                                textSegment(" at 6000")};
  const auto shownAttackAt = shownGameLogSegments(attackAt);
  ASSERT_EQ(shownAttackAt.size(), 4U);
  EXPECT_EQ(shownAttackAt[1].text, " attaque ");
  EXPECT_EQ(shownAttackAt[3].text, " à 6000");

  const engine::ImmutableList<engine::GameLogSegment> onPlay{cardSegment("Tide Caller", "TW01-001"),
                                                              textSegment(" On Play :")};
  EXPECT_EQ(shownGameLogSegments(onPlay)[1].text, " Jouée\u00A0:");

  // A card named like a phrase, and a line the table does not know, stay as they are.
  const engine::ImmutableList<engine::GameLogSegment> odd{textSegment("Counter +1000 with "),
                                                           cardSegment("{card2}", "TW01-003")};
  EXPECT_EQ(shownGameLogSegments(odd)[1], odd[1]);
  const engine::ImmutableList<engine::GameLogSegment> unknown{textSegment("Look at "), cardSegment("Mira", "TW01-004")};
  EXPECT_EQ(shownGameLogSegments(unknown), unknown);
}

// The id of the built-in pool's card of that English name.
std::string nativeCardId(const std::string& name) {
  for (const auto& [id, card] : engine::ZelkCardRegistry::nativeDefinitions()) {
    if (card->name == name) return id;
  }
  ADD_FAILURE() << "no card named " << name;
  return {};
}

// The names of the card catalogue stand in for the engine's English ones, in the log's card
// segments as in labels and prompts, while the catalogue in use is of the language shown.
TEST_F(GameTextsTest, CardsAreNamedAsTheCatalogueOfTheLanguageShownNamesThem) {
  auto& names = cards::ShownCardNames::instance();
  const std::string gilly = nativeCardId("Gilly the Stormborn");
  const auto french = std::make_shared<const std::vector<cards::TidewakeCardPtr>>(std::vector<cards::TidewakeCardPtr>{
      test::makeCard({.id = "TW01-005", .name = "Tobin Mainsaumâtre"}),
      test::makeCard({.id = gilly, .name = "Gilly l'Enfant-Tempête"}),
      test::makeCard({.id = "TW01-010", .name = "Garde des Embruns"})});
  names.setCards(QStringLiteral("fr"), french);

  EXPECT_EQ(shownGameText("Play Tobin Brinehand TW01-005"), QString::fromUtf8("Jouer Tobin Mainsaumâtre TW01-005"));
  EXPECT_EQ(shownGameText("Rest Gilly the Stormborn"), QString::fromUtf8("Incliner Gilly l'Enfant-Tempête"));
  EXPECT_EQ(shownGameLogText("Play Tobin Brinehand TW01-005."), QString::fromUtf8("Jouer Tobin Mainsaumâtre TW01-005."));
  const engine::ImmutableList<engine::GameLogSegment> counter{textSegment("Counter +1000 with "),
                                                               cardSegment("Brine Guard TW01-010", "TW01-010")};
  const auto shown = shownGameLogSegments(counter);
  ASSERT_EQ(shown.size(), 2U);
  EXPECT_EQ(shown[1].text, "Garde des Embruns TW01-010");
  EXPECT_EQ(shown[1].publicCardId, counter[1].publicCardId) << "the mention keeps its card and preview";
  // A line the table does not know still names its cards so.
  const engine::ImmutableList<engine::GameLogSegment> unknown{textSegment("Look at "),
                                                               cardSegment("Brine Guard", "TW01-010")};
  EXPECT_EQ(shownGameLogSegments(unknown)[1].text, "Garde des Embruns");
  // A card the catalogue lacks keeps the engine's name.
  const engine::ImmutableList<engine::GameLogSegment> lacking{textSegment("Look at "),
                                                               cardSegment("Mira TW09-999", "TW09-999")};
  EXPECT_EQ(shownGameLogSegments(lacking), lacking);

  // A catalogue of another language than the texts names nothing.
  names.setCards(QStringLiteral("en"), french);
  EXPECT_EQ(shownGameText("Play Tobin Brinehand TW01-005"), QString::fromUtf8("Jouer Tobin Brinehand TW01-005"));
  EXPECT_EQ(shownGameLogSegments(counter)[1].text, "Brine Guard TW01-010");

  auto& repository = cards::CardRepository::shared();
  names.setCards(repository.activeLanguage(), repository.activeCards());
}

TEST_F(GameTextsTest, TextsWithValuesAreLookedUpAsTheirTemplate) {
  EXPECT_EQ(shownPhaseTurnLine(engine::GamePhase::main, QStringLiteral("Mira")) +
                shownCombatStepSuffix(engine::CombatStep::block),
            QString::fromUtf8("Phase principale · tour de Mira · combat\u00A0: étape de blocage"));
  // A value is shown as written: neither looked up nor filled again.
  EXPECT_EQ(appTrFilled(QStringLiteral("Reported: {name}"), {{QStringLiteral("name"), QStringLiteral("{name} Mira")}}),
            QString::fromUtf8("Signalé\u00A0: {name} Mira"));
}

}  // namespace game_texts_test
}  // namespace zelk::online
