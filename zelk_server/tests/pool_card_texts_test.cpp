/*
 * Checks the English and French sentences generated from ability definitions. Three tests build
 * small abilities by hand and compare the whole printed text, covering the order of its parts,
 * where keywords and triggers go, and the wording of optional steps. The last one prints the
 * abilities of the built-in pool and searches them for shapes that betray a badly joined sentence.
 * Exact texts pin the wording, while the search covers combinations nobody wrote out by hand.
 */
#include "content/pool_card_texts.h"

#include "cards/zelk_card_registry.h"

#include <gtest/gtest.h>

#include <regex>

namespace zelk::server {
namespace pool_card_texts_test {

using namespace engine;

// The amount also decides the noun's number: 1 must print "1 card" and 2 "2 cards".
EffectDefinition draw(std::int64_t amount) { return EffectDefinition({.type = EffectType::drawCards, .amount = amount}); }

// The amount of 1 with upTo prints as "up to 1", and maxCost 3 as "with a cost of 3 or less".
EffectDefinition koUpTo(std::int64_t maxCost) {
  return EffectDefinition({.type = EffectType::boardMoveEffect, .target = EffectTarget::opponentCharacter,
                           .amount = 1, .filter = EffectFilter{.maxCost = maxCost},
                           .selectionMode = EffectSelectionMode::upTo, .boardMoveKind = EffectBoardMoveKind::ko});
}

TEST(PoolCardTexts, WritesTimingCostConditionsAndStepsOfAnAbility) {
  struct Case {
    AbilityDefinition ability;
    const char* english;
    const char* french;
  };
  // Case b shows the full order: timing label, once-per-turn mark, cost up to the colon, then the
  // effects, with the second one introduced by "Then," and put in lower case. Case c puts the
  // condition before "you may", so the sentence has one capital after its label. Case d has a
  // static window, which prints no label, and a choice without options, which must still give a
  // whole sentence and not an empty text.
  const std::vector<Case> cases{
      {{.key = "a", .window = AbilityWindow::onPlay, .effects = {draw(2)}},
       "[On Play] Draw 2 cards.", "[Jouée] Piochez 2 cartes."},
      {{.key = "b",
        .window = AbilityWindow::activateMain,
        .costs = {CostDefinition{.action = CostAction::rest, .subject = CostSubject::don, .amount = 1}},
        .effects = {koUpTo(3), draw(1)},
        .oncePerTurn = true},
       "[Activate: Main] [Once Per Turn] Rest 1 of your DON!!: K.O. up to 1 of your opponent's Characters with a "
       "cost of 3 or less. Then, draw 1 card.",
       "[Activation : Principale] [Une fois par tour] Inclinez 1 de vos DON!! : Mettez K.O. jusqu'à 1 Personnage "
       "adverse de coût 3 ou moins. Ensuite, piochez 1 carte."},
      {{.key = "c",
        .window = AbilityWindow::whenAttacking,
        .conditions = {AbilityCondition{.type = AbilityConditionType::lifeCountAtMost, .amount = 3}},
        .effects = {draw(1)},
        .optional = true},
       "[When Attacking] If you have 3 or fewer Life cards, you may draw 1 card.",
       "[En attaquant] Si vous avez 3 cartes Vie ou moins, vous pouvez : piochez 1 carte."},
      {{.key = "d", .window = AbilityWindow::staticAbility,
        .effects = {EffectDefinition({.type = EffectType::chooseOne})}},
       "Resolve this card's effect.", "Appliquez l'effet de cette carte."},
  };
  // Both languages are printed from the same definition, so a change that reaches only one of them
  // fails here.
  for (const auto& [ability, english, french] : cases) {
    EXPECT_EQ(printedAbilityText(ability, CardTextLanguage::english), english);
    EXPECT_EQ(printedAbilityText(ability, CardTextLanguage::french), french);
  }
}

TEST(PoolCardTexts, PutsKeywordsFirstAndTriggerAbilitiesApart) {
  // The trigger ability stands first in the list, yet must end up in the trigger text. This shows
  // that abilities are sorted by their window and not by their position.
  const auto card = CardDefinition::character(
      {.id = "TW01-050",
       .name = "Test",
       .cost = 2,
       .power = 3000,
       .keywords = {CardKeyword::blocker, CardKeyword::doubleAttack},
       .abilities = {AbilityDefinition{.key = "t", .window = AbilityWindow::trigger, .effects = {draw(1)}},
                     AbilityDefinition{.key = "p", .window = AbilityWindow::onPlay, .effects = {draw(1)}}}});
  const auto texts = printedCardTexts(card, CardTextLanguage::english);
  // Keywords share one line, parted by spaces, and a line break parts them from the abilities.
  EXPECT_EQ(texts.effect, "[Blocker] [Double Attack]\n[On Play] Draw 1 card.");
  EXPECT_EQ(texts.trigger, "[Trigger] Draw 1 card.");
  // With no keywords and no abilities both texts must be empty, without a stray space or line
  // break.
  const auto vanilla = printedCardTexts(CardDefinition::character({.id = "TW01-051", .name = "V", .cost = 1, .power = 1000}),
                                        CardTextLanguage::french);
  EXPECT_EQ(vanilla.effect, "");
  EXPECT_EQ(vanilla.trigger, "");
}

TEST(PoolCardTexts, OffersAnOptionalStepAsWhatThePlayerDoes) {
  // Here the amount is the change in power, 1000, and not a number of targets. The "up to 1"
  // expected for a Leader or Character therefore comes from the target, and a source target reads
  // "this card".
  const auto power = [](EffectTarget target) {
    return EffectDefinition({.type = EffectType::modifierEffect, .target = target, .amount = 1000,
                             .modifierKind = EffectModifierKind::power});
  };
  // An amount of 3 reads "3 or fewer Life cards", so the limit itself still meets the condition.
  const auto lifeAtMost = [](std::int64_t amount) {
    return AbilityCondition{.type = AbilityConditionType::lifeCountAtMost, .amount = amount};
  };
  struct Case {
    AbilityDefinition ability;
    const char* english;
    const char* french;
  };
  // An optional step that is an order follows "You may" directly in English and "Vous pouvez :" in
  // French. A restriction is a statement, not an order, so case e needs the longer "You may apply
  // this effect:" before it. In case b only the first step carries "You may"; the next begins with
  // "Then,". In case d the amount is the bound inside the condition, so 2 prints as "fewer than
  // 2".
  const std::vector<Case> cases{
      {{.key = "a", .window = AbilityWindow::trigger, .effects = {power(EffectTarget::ownLeaderOrCharacter)}, .optional = true},
       "[Trigger] You may give up to 1 of your Leader or Characters +1000 power during this turn.",
       "[Déclencheur] Vous pouvez : donnez +1000 de puissance à jusqu'à 1 de vos Leader ou Personnages pendant ce tour."},
      {{.key = "b", .window = AbilityWindow::whenAttacking, .effects = {power(EffectTarget::source), draw(1)}, .optional = true},
       "[When Attacking] You may give this card +1000 power during this turn. Then, draw 1 card.",
       "[En attaquant] Vous pouvez : donnez +1000 de puissance à cette carte pendant ce tour. Ensuite, piochez 1 carte."},
      {{.key = "c", .window = AbilityWindow::onPlay,
        .effects = {EffectDefinition({.type = EffectType::modifierEffect, .target = EffectTarget::source,
                                      .keyword = CardKeyword::rush, .modifierKind = EffectModifierKind::keyword})},
        .optional = true},
       "[On Play] You may give this card [Rush] during this turn.",
       "[Jouée] Vous pouvez : donnez [Initiative] à cette carte pendant ce tour."},
      {{.key = "d", .window = AbilityWindow::onPlay,
        .effects = {EffectDefinition({.type = EffectType::returnSourceToBottomIfFewBigCharacters, .amount = 2})},
        .optional = true},
       "[On Play] You may place this card at the bottom of your deck if you have fewer than 2 big Characters.",
       "[Jouée] Vous pouvez : placez cette carte sous votre deck si vous avez moins de 2 grands Personnages."},
      {{.key = "e", .window = AbilityWindow::trigger,
        .effects = {EffectDefinition({.type = EffectType::restrictionEffect, .target = EffectTarget::opponentCharacter,
                                      .amount = 1, .restrictionAction = EffectRestrictionAction::attack})},
        .optional = true},
       "[Trigger] You may apply this effect: up to 1 of your opponent's Characters cannot attack.",
       "[Déclencheur] Vous pouvez appliquer cet effet : jusqu'à 1 Personnage adverse ne peut pas attaquer."},
      // Several conditions read as one clause; a step ending on "K.O." ends its own sentence.
      {{.key = "f", .window = AbilityWindow::main,
        .conditions = {lifeAtMost(3), AbilityCondition{.type = AbilityConditionType::yourCharactersAtLeast, .amount = 1},
                       AbilityCondition{.type = AbilityConditionType::opponentLifeCountAtLeast, .amount = 1}},
        .effects = {EffectDefinition({.type = EffectType::restrictionEffect, .target = EffectTarget::source,
                                      .restrictionAction = EffectRestrictionAction::ko}),
                    draw(1)}},
       "[Main] If you have 3 or fewer Life cards, you have 1 or more Characters and your opponent has 1 or more Life "
       "cards, this card cannot be K.O.'d. Then, draw 1 card.",
       "[Principale] Si vous avez 3 cartes Vie ou moins, si vous avez 1 Personnage ou plus et si l'adversaire a 1 carte "
       "Vie ou plus, cette carte ne peut pas être mise K.O. Ensuite, piochez 1 carte."},
  };
  for (const auto& [ability, english, french] : cases) {
    EXPECT_EQ(printedAbilityText(ability, CardTextLanguage::english), english);
    EXPECT_EQ(printedAbilityText(ability, CardTextLanguage::french), french);
  }
}

TEST(PoolCardTexts, EveryTextOfThePoolReadsAsASentence) {
  // Shapes a generated sentence falls into when a step does not fit the words before it.
  const std::vector<std::pair<const char*, std::regex>> faults{
      {"an optional step that is not an order", std::regex("[Yy]ou may (up|this|your|you|if|the|during|cards|Character)\\b")},
      {"a French optional step that is not an order", std::regex("[Pp]ouvez : (jusqu|cette|votre|vos|l'|les|la|si|pendant|aucune)")},
      {"a doubled word", std::regex("\\b(\\w+) \\1\\b")},
      {"a doubled full stop or an empty clause", std::regex("\\.\\.|, ,|, \\.|  |: \\.|^\\.")},
      {"a plural after one", std::regex("\\b1 (cards|Characters|cartes|Personnages)\\b")},
      {"a plural left open", std::regex("\\(s\\)")},
      {"a keyword by its code name", std::regex("\\[[a-z]")},
  };
  int checked = 0;
  for (const auto& [id, card] : ZelkCardRegistry::nativeDefinitions()) {
    for (const auto& ability : card->abilities) {
      for (const auto language : {CardTextLanguage::english, CardTextLanguage::french}) {
        const auto text = printedAbilityText(ability, language);
        // Counts printed texts, so an ability adds two, one for each language.
        ++checked;
        for (const auto& [fault, pattern] : faults) {
          // An expectation that does not stop the test lets one run report all the faulty texts,
          // each with its card id and the sentence itself.
          EXPECT_FALSE(std::regex_search(text, pattern)) << id << " has " << fault << ": " << text;
        }
      }
    }
  }
  // Without this floor the test would pass on an empty pool, having searched nothing. At two texts
  // an ability, it takes at least 3,001 abilities to get past 6,000.
  EXPECT_GT(checked, 6000);
}

}  // namespace pool_card_texts_test
}  // namespace zelk::server
