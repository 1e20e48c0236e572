/*
 * Checks which applied board effects earn a badge on a card and what the badge says. An effect
 * goes through one function that returns an optional label; an empty result means that the effect
 * shows nothing. The effect type is looked at first, then the modifier kind and operation, the
 * keyword or the restriction action. The last test covers the label as a value that can be
 * compared and hashed.
 */
#include "models/card_effect_label.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace zelk::engine {
namespace card_effect_label_test {

// Reduces a label to its text and keeps the empty case apart from an empty string. The label id
// and source are fixed here, so the expectations vary with the effect fields alone.
std::optional<std::string> labelText(const EffectDefinitionFields& fields) {
  const auto label = cardEffectLabelForAppliedBoardEffect(EffectDefinition(fields), "label-1", "p1:leader");
  return label ? std::optional<std::string>(label->text) : std::nullopt;
}

// Zero gets no sign at all, and a negative amount brings its own minus.
TEST(CardEffectLabel, SignedAmountShowsPlusOnlyForPositiveAmounts) {
  EXPECT_EQ(cardEffectLabelSignedAmount(2000), "+2000");
  EXPECT_EQ(cardEffectLabelSignedAmount(0), "0");
  EXPECT_EQ(cardEffectLabelSignedAmount(-2000), "-2000");
}

TEST(CardEffectLabel, ModifierLabelsFollowKindAndOperation) {
  // This case compares the whole label, not just the text: the id and source instance id must come
  // through from the arguments, and the kind must be power.
  const auto power = cardEffectLabelForAppliedBoardEffect(
      EffectDefinition({.type = EffectType::modifierEffect, .amount = 1000, .modifierKind = EffectModifierKind::power}),
      "label-1", "p1:deck:3");
  ASSERT_TRUE(power);
  EXPECT_EQ(*power, (CardEffectLabel{.id = "label-1", .text = "+1000", .kind = CardEffectLabelKind::power,
                                     .sourceInstanceId = "p1:deck:3"}));
  // Setting to zero wins over the amount: the -3000 given here does not appear in the text.
  EXPECT_EQ(labelText({.type = EffectType::modifierEffect,
                       .amount = -3000,
                       .modifierKind = EffectModifierKind::power,
                       .modifierOperation = EffectModifierOperation::setToZero}),
            "Power 0");
  // Cost labels carry the word Cost before the signed amount, while the power label above is the
  // bare amount.
  EXPECT_EQ(labelText({.type = EffectType::modifierEffect, .amount = 1, .modifierKind = EffectModifierKind::cost}),
            "Cost +1");
  EXPECT_EQ(labelText({.type = EffectType::modifierEffect, .amount = -2, .modifierKind = EffectModifierKind::cost}),
            "Cost -2");
  EXPECT_EQ(labelText({.type = EffectType::modifierEffect,
                       .modifierKind = EffectModifierKind::cost,
                       .modifierOperation = EffectModifierOperation::setToZero}),
            "Cost 0");
  // A keyword modifier that names no keyword has nothing to show, and a counter modifier gets no
  // label even with an amount of 1.
  EXPECT_EQ(labelText({.type = EffectType::modifierEffect, .modifierKind = EffectModifierKind::keyword}), std::nullopt);
  EXPECT_EQ(labelText({.type = EffectType::modifierEffect, .amount = 1, .modifierKind = EffectModifierKind::counter}),
            std::nullopt);
}

TEST(CardEffectLabel, EveryKeywordHasItsBadgeText) {
  // The seven rows match the keyword count asserted in card_definition_test.cpp. Nothing ties this
  // array to the enum, so a new keyword needs a row added by hand.
  const std::pair<CardKeyword, const char*> cases[] = {
      {CardKeyword::blocker, "Blocker"},           {CardKeyword::rush, "Rush"},
      {CardKeyword::rushCharacter, "Rush Character"}, {CardKeyword::banish, "Banish"},
      {CardKeyword::doubleAttack, "Double Attack"}, {CardKeyword::unblockable, "Unblockable"},
      {CardKeyword::canAttackActiveCharacters, "Atk Active"},
  };
  for (const auto& [keyword, text] : cases) {
    EXPECT_EQ(labelText({.type = EffectType::modifierEffect, .keyword = keyword,
                         .modifierKind = EffectModifierKind::keyword}),
              text);
  }
}

TEST(CardEffectLabel, RestrictionsHaveBadgesExceptAttackingALeader) {
  // Two actions give no label: attackLeader and also removal. The expected text is optional so
  // that these rows can sit in the same table as the badges.
  const std::pair<EffectRestrictionAction, std::optional<std::string>> cases[] = {
      {EffectRestrictionAction::attack, "No Attack"},   {EffectRestrictionAction::blockerActivation, "No Blocker"},
      {EffectRestrictionAction::rest, "No Rest"},       {EffectRestrictionAction::refreshActive, "No Refresh"},
      {EffectRestrictionAction::ko, "No K.O."},         {EffectRestrictionAction::battleKo, "No Battle K.O."},
      {EffectRestrictionAction::attackLeader, std::nullopt}, {EffectRestrictionAction::removal, std::nullopt},
  };
  for (const auto& [action, text] : cases) {
    EXPECT_EQ(labelText({.type = EffectType::restrictionEffect, .restrictionAction = action}), text)
        << enumName(action);
  }
  // The effect type alone selects this text; no restriction action is given.
  EXPECT_EQ(labelText({.type = EffectType::preventAttackUnlessTrashHand}), "Attack Tax");
  // Drawing cards puts no badge on a card, whatever the amount.
  EXPECT_EQ(labelText({.type = EffectType::drawCards, .amount = 2}), std::nullopt);
}

TEST(CardEffectLabel, EqualityAndHashCoverTheSource) {
  // The two labels end up differing in the source alone, so they would collapse into one if
  // equality left that field out.
  const CardEffectLabel a{.id = "l", .text = "Rush", .kind = CardEffectLabelKind::keyword, .sourceInstanceId = "x"};
  auto b = a;
  EXPECT_EQ(a, b);
  // Equal labels must hash alike or unordered containers break. The reverse is not asserted, since
  // different labels may collide; the set below still keeps both because equality tells them
  // apart.
  EXPECT_EQ(std::hash<CardEffectLabel>{}(a), std::hash<CardEffectLabel>{}(b));
  b.sourceInstanceId = "y";
  EXPECT_NE(a, b);
  const std::unordered_set<CardEffectLabel> labels{a, b};
  EXPECT_EQ(labels.size(), 2u);
}

}  // namespace card_effect_label_test
}  // namespace zelk::engine
