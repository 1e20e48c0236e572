/*
 * Checks the defaults of an effect step and the answers derived from its fields. A step is built
 * from a set of fields; the constructor fills in what was left out, including a modifier duration
 * that follows the power duration. The two removal predicates depend on both the effect type and
 * the board move kind.
 */
#include "cards/effect_definition.h"

#include <gtest/gtest.h>

namespace zelk::engine {
namespace effect_definition_test {

static_assert(enumCount<EffectType>() == 60);

TEST(EffectDefinition, AStepGivingOnlyItsTypeHasTheDocumentedDefaults) {
  // Only the type is given, so each value below comes from a default. Card data that omits a field
  // relies on these, and changing one changes the meaning of such steps.
  const EffectDefinition effect({.type = EffectType::drawCards});
  EXPECT_EQ(effect.target, EffectTarget::none);
  EXPECT_EQ(effect.amount, 0);
  EXPECT_EQ(effect.keyword, std::nullopt);
  EXPECT_TRUE(effect.filter.isEmpty());
  // Selections are stored under a key, and a step that names none uses this one.
  EXPECT_EQ(effect.selectionKey, "target");
  EXPECT_EQ(effect.selectionMode, EffectSelectionMode::exact);
  EXPECT_TRUE(effect.revealSelectedLookedCards);
  EXPECT_EQ(effect.selectionAmount, 1);
  EXPECT_EQ(effect.powerDuration, EffectPowerDuration::turn);
  EXPECT_EQ(effect.modifierDuration, EffectPowerDuration::turn);
  EXPECT_EQ(effect.donPlayer, EffectDonPlayer::owner);
  EXPECT_EQ(effect.choiceResolver, EffectChoiceResolver::auto_);
  EXPECT_EQ(effect.modifierValueSource, EffectModifierValueSource::fixed);
  EXPECT_EQ(effect.zoneMoveCardType, EffectZoneMoveCardType::any);
  EXPECT_EQ(effect.donSourceState, EffectDonState::any);
  EXPECT_EQ(effect.restrictionDuration, EffectRestrictionDuration::none);
}

TEST(EffectDefinition, ModifierDurationFollowsPowerDurationOnlyWhenNotGiven) {
  const EffectDefinition battle({.type = EffectType::modifierEffect, .powerDuration = EffectPowerDuration::battle});
  EXPECT_EQ(battle.modifierDuration, EffectPowerDuration::battle);

  // Turn is also the usual default, yet here it must beat the battle duration. The fields
  // therefore have to keep "not given" apart from "given as turn".
  const EffectDefinition explicitTurn({.type = EffectType::modifierEffect,
                                       .powerDuration = EffectPowerDuration::battle,
                                       .modifierDuration = EffectPowerDuration::turn});
  EXPECT_EQ(explicitTurn.modifierDuration, EffectPowerDuration::turn);
}

TEST(EffectDefinition, RemovalPredicatesFollowTheBoardMoveKind) {
  struct Case {
    EffectBoardMoveKind kind;
    bool leaveField;
  };
  // Every kind here counts as board removal for a board move, even none. Leaving the field is
  // narrower: none and ko are excluded, while trash, hand, bottom deck and life count.
  const Case cases[] = {
      {EffectBoardMoveKind::none, false},       {EffectBoardMoveKind::ko, false},
      {EffectBoardMoveKind::trash, true},       {EffectBoardMoveKind::returnToHand, true},
      {EffectBoardMoveKind::bottomDeck, true},  {EffectBoardMoveKind::topLife, true},
  };
  for (const auto& c : cases) {
    const EffectDefinition move({.type = EffectType::boardMoveEffect, .boardMoveKind = c.kind});
    EXPECT_TRUE(move.isBoardRemoval()) << enumName(c.kind);
    EXPECT_EQ(move.isLeaveFieldRemoval(), c.leaveField) << enumName(c.kind);

    // The same kinds under another effect type must answer false to both questions, so the kind
    // alone is not enough.
    const EffectDefinition other({.type = EffectType::zoneMoveEffect, .boardMoveKind = c.kind});
    EXPECT_FALSE(other.isBoardRemoval()) << enumName(c.kind);
    EXPECT_FALSE(other.isLeaveFieldRemoval()) << enumName(c.kind);
  }
}

}  // namespace effect_definition_test
}  // namespace zelk::engine
