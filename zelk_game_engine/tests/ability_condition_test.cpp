/*
 * Checks that a condition written as one legacy type and a condition written as a declared kind,
 * target and check are read through the same accessors. Those accessors return the normalised
 * part, which may differ from the declared one, and tryToLegacy turns a triple back into a legacy
 * type, or nullopt where none fits. The tests share no state and can run in any order.
 */
#include "cards/ability_condition.h"

#include <gtest/gtest.h>

#include "engine_errors.h"

namespace zelk::engine {
namespace ability_condition_test {

// Pinned at compile time: adding or removing an enumerator stops the build until the number here
// is changed too.
static_assert(enumCount<AbilityConditionType>() == 55);
static_assert(enumCount<AbilityConditionTarget>() == 38);
static_assert(enumCount<AbilityConditionCheck>() == 29);
static_assert(enumCount<AbilityConditionKind>() == 7);

using Check = AbilityConditionCheck;
using Kind = AbilityConditionKind;
using Target = AbilityConditionTarget;

TEST(AbilityCondition, LegacyYourTurnReadsAsItsTripleAndMapsBack) {
  const AbilityCondition condition{.type = AbilityConditionType::yourTurn};
  EXPECT_EQ(condition.kind(), Kind::activation);
  EXPECT_EQ(condition.target(), Target::turnPlayer);
  EXPECT_EQ(condition.check(), Check::ownTurn);
  EXPECT_EQ(condition.amount, 0);
  EXPECT_EQ(condition.value, std::nullopt);
  EXPECT_EQ(AbilityConditionMapping::tryToLegacy(Check::ownTurn, Kind::activation, Target::turnPlayer),
            AbilityConditionType::yourTurn);
}

TEST(AbilityCondition, NameChecksOnOtherBoardReadAsExceptSelfOnOwnBoard) {
  // The word "other" moves from the target into the check: presence, ownOtherBoard, hasCardName
  // reads as card, ownBoard, hasNameExceptSelf.
  const AbilityCondition typed{
      .declaredKind = Kind::presence, .declaredTarget = Target::ownOtherBoard, .declaredCheck = Check::hasCardName};
  EXPECT_EQ(typed.kind(), Kind::card);
  EXPECT_EQ(typed.target(), Target::ownBoard);
  EXPECT_EQ(typed.check(), Check::hasNameExceptSelf);
  EXPECT_EQ(AbilityConditionMapping::tryToLegacy(typed.check(), typed.kind(), typed.target()),
            AbilityConditionType::youControlOtherCardName);
  // tryToLegacy also takes triples in their declared spelling, so callers need not normalise
  // first.
  EXPECT_EQ(AbilityConditionMapping::tryToLegacy(Check::hasName, Kind::card, Target::ownOtherBoard),
            AbilityConditionType::youControlOtherCardName);
  EXPECT_EQ(AbilityConditionMapping::tryToLegacy(Check::hasCardName, Kind::presence, Target::ownBoard),
            AbilityConditionType::youControlCardName);
  EXPECT_EQ(AbilityConditionMapping::tryToLegacy(Check::doesNotHaveCardName, Kind::card, Target::ownBoard),
            AbilityConditionType::youDoNotControlCardName);
}

TEST(AbilityCondition, DoesNotHaveNameOnOtherBoardKeepsItsTargetAndHasNoLegacyName) {
  const AbilityCondition typed{
      .declaredKind = Kind::card, .declaredTarget = Target::ownOtherBoard, .declaredCheck = Check::doesNotHaveName};
  // The negated check is not folded as hasCardName is. Its target stays ownOtherBoard, so the
  // answer is nullopt and not youDoNotControlCardName, which belongs to ownBoard.
  EXPECT_EQ(typed.target(), Target::ownOtherBoard);
  EXPECT_EQ(AbilityConditionMapping::tryToLegacy(typed.check(), typed.kind(), typed.target()), std::nullopt);
}

TEST(AbilityCondition, ADeclaredPartWinsOverTheLegacyTypeForThatPartOnly) {
  // The legacy type supplies count and ownHand, the declared check replaces atMost, and the mixed
  // triple therefore maps to handCountAtLeast.
  const AbilityCondition mixed{.type = AbilityConditionType::handCountAtMost, .declaredCheck = Check::atLeast};
  EXPECT_EQ(mixed.check(), Check::atLeast);
  EXPECT_EQ(mixed.kind(), Kind::count);
  EXPECT_EQ(mixed.target(), Target::ownHand);
  EXPECT_EQ(AbilityConditionMapping::tryToLegacy(mixed.check(), mixed.kind(), mixed.target()),
            AbilityConditionType::handCountAtLeast);
}

TEST(AbilityCondition, EveryLegacyNameRoundTripsThroughItsTriple) {
  for (std::size_t i = 0; i < enumCount<AbilityConditionType>(); ++i) {
    // The cast needs enumerators numbered from 0 without gaps. The round trip also proves that no
    // two legacy types share a triple, since one of them would come back as the other.
    const auto type = static_cast<AbilityConditionType>(i);
    const auto triple = AbilityConditionMapping::fromLegacy(type);
    EXPECT_EQ(AbilityConditionMapping::tryToLegacy(triple.check, triple.kind, triple.target), type) << enumName(type);
  }
}

TEST(AbilityCondition, TriplesOnlyTheTypedFormHoldHaveNoLegacyName) {
  EXPECT_EQ(AbilityConditionMapping::tryToLegacy(Check::existsAtLeast, Kind::count, Target::ownCharacters),
            std::nullopt);
  EXPECT_EQ(AbilityConditionMapping::tryToLegacy(Check::atLeast, Kind::count, Target::ownGivenDon), std::nullopt);
}

TEST(AbilityCondition, ReadingAPartOfAConditionWithNeitherFormIsAProgrammingError) {
  // With no legacy type to fall back on, each part stands alone: the declared kind is readable,
  // and the error comes when the absent target is read, not when the condition is built.
  const AbilityCondition broken{.declaredKind = Kind::count};
  EXPECT_EQ(broken.kind(), Kind::count);
  EXPECT_THROW((void)broken.target(), StateError);
}

}  // namespace ability_condition_test
}  // namespace zelk::engine
