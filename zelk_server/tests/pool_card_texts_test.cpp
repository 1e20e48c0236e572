#include "content/pool_card_texts.h"

#include <gtest/gtest.h>

namespace zelk::server {
namespace pool_card_texts_test {

using namespace engine;

EffectDefinition draw(std::int64_t amount) { return EffectDefinition({.type = EffectType::drawCards, .amount = amount}); }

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
  for (const auto& [ability, english, french] : cases) {
    EXPECT_EQ(printedAbilityText(ability, CardTextLanguage::english), english);
    EXPECT_EQ(printedAbilityText(ability, CardTextLanguage::french), french);
  }
}

TEST(PoolCardTexts, PutsKeywordsFirstAndTriggerAbilitiesApart) {
  const auto card = CardDefinition::character(
      {.id = "TW01-050",
       .name = "Test",
       .cost = 2,
       .power = 3000,
       .keywords = {CardKeyword::blocker, CardKeyword::doubleAttack},
       .abilities = {AbilityDefinition{.key = "t", .window = AbilityWindow::trigger, .effects = {draw(1)}},
                     AbilityDefinition{.key = "p", .window = AbilityWindow::onPlay, .effects = {draw(1)}}}});
  const auto texts = printedCardTexts(card, CardTextLanguage::english);
  EXPECT_EQ(texts.effect, "[Blocker] [Double Attack]\n[On Play] Draw 1 card.");
  EXPECT_EQ(texts.trigger, "[Trigger] Draw 1 card.");
  const auto vanilla = printedCardTexts(CardDefinition::character({.id = "TW01-051", .name = "V", .cost = 1, .power = 1000}),
                                        CardTextLanguage::french);
  EXPECT_EQ(vanilla.effect, "");
  EXPECT_EQ(vanilla.trigger, "");
}

}  // namespace pool_card_texts_test
}  // namespace zelk::server
