#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "enum_names.h"

namespace zelk::engine {

ZELK_ENUM(AbilityConditionKind, activation, card, count, state, choice, identity, presence);

ZELK_ENUM(AbilityConditionTarget, attachedDon, turnPlayer, source, ownLeader, ownLife, ownHand, ownDeck, ownTrash, ownDon,
          ownGivenDon, opponentGivenDon, ownRestedDon, activeDon, allDon, ownEventBaseCostActivatedThisTurn,
          ownCharacters, ownRestedCharacters, ownCharacterCost, ownOtherCharacterPower, ownBoard, ownLeaderPower,
          ownLeaderColors, ownCharacterTypes, ownRestedCards, ownOtherBoard, opponentLeaderOrCharacterBasePower,
          opponentCharacters, opponentRestedCharacters, opponentDon, opponentHand, opponentLife, anyCharacterCost,
          opponentCharacterCost, totalLife, ownLifePlusHand, selectedChoice, selectedBoardTargetPower,
          currentAttacker);

ZELK_ENUM(AbilityConditionCheck, atLeast, atMost, lessThanOpponent, onFieldAtLeast, existsAtLeast, missingAtLeast,
          allMatch, zeroOrAtLeast, greaterThanOwn, atMostOpponent, atLeastOwnPlus, multicolored, hasType,
          hasTypeExceptSelf, hasTypeExceptSelfAndName, typeIncludes, hasName, doesNotHaveName, hasNameExceptSelf,
          doesNotHaveNameExceptSelf, hasCardName, doesNotHaveCardName, rested, active, equals, ownTurn, opponentTurn,
          hasAttribute, matchesAny);

ZELK_ENUM(AbilityConditionType, attachedDonAtLeast, yourTurn, opponentTurn, sourceRested, sourcePowerAtLeast,
          youControlOtherCharacterPowerAtLeast, handCountAtMost, lifeCountAtMost, lifeCountAtLeast, handCountAtLeast,
          donOnFieldAtLeast, yourRestedCharactersAtLeast, yourCharactersAtLeast, yourCharactersAtMost,
          yourLeaderHasType, yourLeaderTypeIncludes, yourLeaderHasName, youControlCardName, youDoNotControlCardName,
          opponentRestedCharactersAtLeast, opponentDonOnFieldAtLeast, anyCharacterCostAtMost, allDonRested,
          deckCountAtMost, deckCountAtLeast, opponentHandCountAtLeast, opponentLifeCountAtLeast,
          lifeCountLessThanOpponent, ownLeaderActive, activeDonAtLeast, trashCountAtLeast, trashCountAtMost,
          totalLifeCountAtMost, lifeAndHandCountAtMost, youControlCharacterCostAtLeast,
          youDoNotControlCharacterCostAtLeast, youControlOtherCardName, leaderPowerAtMost, yourLeaderMulticolored,
          opponentDonCountGreaterThanOwn, ownDonCountAtMostOpponent, opponentDonCountAtLeastOwnPlus,
          opponentLeaderOrCharacterBasePowerAtLeast, restedDonAtLeast, ownCharacterTypeCountAtLeast,
          opponentCharacterCostAtMost, restedCardsAtLeast, opponentLifeCountAtMost, onlyOwnCharactersHaveType,
          youControlCharacterType, youControlOtherCharacterType, youControlOtherCharacterTypeExceptName,
          donOnFieldIsZeroOrAtLeast, selectedChoiceEquals, selectedBoardTargetPowerAtMost);

// One condition of an ability or of an effect step, in its legacy form (`type`) or its
// typed form (the three declared parts), read through kind(), target() and check().
// Either `type` is set or all three declared parts are; a declared part wins over the
// legacy type for that part only.
//
// operator== compares the stored fields. Whether two conditions mean the same rule is
// answered by comparing the accessors, `amount` and `value`, as the rule layer does.
struct AbilityCondition {
  std::optional<AbilityConditionType> type{};
  std::optional<AbilityConditionKind> declaredKind{};
  std::optional<AbilityConditionTarget> declaredTarget{};
  std::optional<AbilityConditionCheck> declaredCheck{};
  std::int64_t amount = 0;
  std::optional<std::string> value{};

  // Kinds identity and presence read as card.
  [[nodiscard]] AbilityConditionKind kind() const;
  // ownOtherBoard reads as ownBoard for the name checks.
  [[nodiscard]] AbilityConditionTarget target() const;
  [[nodiscard]] AbilityConditionCheck check() const;

  friend bool operator==(const AbilityCondition&, const AbilityCondition&) = default;
};

// The (check, kind, target) form of a condition.
struct AbilityConditionTriple {
  AbilityConditionCheck check;
  AbilityConditionKind kind;
  AbilityConditionTarget target;

  friend bool operator==(const AbilityConditionTriple&, const AbilityConditionTriple&) = default;
};

// Translation between legacy condition names and typed triples: every name has one
// triple, and a triple maps back to at most one name.
struct AbilityConditionMapping {
  [[nodiscard]] static AbilityConditionTriple fromLegacy(AbilityConditionType type);
  [[nodiscard]] static std::optional<AbilityConditionType> tryToLegacy(AbilityConditionCheck check,
                                                                      AbilityConditionKind kind,
                                                                      AbilityConditionTarget target);
};

namespace detail {

// The check a raw (target, check) pair stands for: the name checks on ownOtherBoard
// become hasNameExceptSelf, hasCardName becomes hasName, doesNotHaveCardName becomes
// doesNotHaveName.
[[nodiscard]] AbilityConditionCheck canonicalCheck(AbilityConditionTarget target, AbilityConditionCheck check);

}  // namespace detail

}  // namespace zelk::engine
