/*
 * Holds a fixed table that gives each legacy condition name a (check, kind, target) triple, and
 * reads conditions through it. The accessors of a condition first pick raw parts, declared ones
 * before the table's, and then fold synonymous spellings into one canonical form. The reverse
 * mapping folds its arguments the same way before searching the table, so differently spelled
 * triples can reach the same legacy name. Nothing here changes after compilation, so the calls
 * need no particular order.
 */
#include "cards/ability_condition.h"

#include <array>

#include "engine_errors.h"

namespace zelk::engine {
namespace {

using Check = AbilityConditionCheck;
using Kind = AbilityConditionKind;
using Target = AbilityConditionTarget;

// One row per legacy name, in the declaration order of AbilityConditionType.
constexpr std::array<AbilityConditionTriple, 55> legacyTriples{{
    {Check::atLeast, Kind::activation, Target::attachedDon},
    {Check::ownTurn, Kind::activation, Target::turnPlayer},
    {Check::opponentTurn, Kind::activation, Target::turnPlayer},
    {Check::rested, Kind::state, Target::source},
    {Check::atLeast, Kind::count, Target::source},
    {Check::existsAtLeast, Kind::count, Target::ownOtherCharacterPower},
    {Check::atMost, Kind::count, Target::ownHand},
    {Check::atMost, Kind::count, Target::ownLife},
    {Check::atLeast, Kind::count, Target::ownLife},
    {Check::atLeast, Kind::count, Target::ownHand},
    {Check::onFieldAtLeast, Kind::count, Target::ownDon},
    {Check::atLeast, Kind::count, Target::ownRestedCharacters},
    {Check::atLeast, Kind::count, Target::ownCharacters},
    {Check::atMost, Kind::count, Target::ownCharacters},
    {Check::hasType, Kind::card, Target::ownLeader},
    {Check::typeIncludes, Kind::card, Target::ownLeader},
    {Check::hasName, Kind::card, Target::ownLeader},
    {Check::hasName, Kind::card, Target::ownBoard},
    {Check::doesNotHaveName, Kind::card, Target::ownBoard},
    {Check::atLeast, Kind::count, Target::opponentRestedCharacters},
    {Check::onFieldAtLeast, Kind::count, Target::opponentDon},
    {Check::atMost, Kind::count, Target::anyCharacterCost},
    {Check::rested, Kind::state, Target::allDon},
    {Check::atMost, Kind::count, Target::ownDeck},
    {Check::atLeast, Kind::count, Target::ownDeck},
    {Check::atLeast, Kind::count, Target::opponentHand},
    {Check::atLeast, Kind::count, Target::opponentLife},
    {Check::lessThanOpponent, Kind::count, Target::ownLife},
    {Check::active, Kind::state, Target::ownLeader},
    {Check::atLeast, Kind::count, Target::activeDon},
    {Check::atLeast, Kind::count, Target::ownTrash},
    {Check::atMost, Kind::count, Target::ownTrash},
    {Check::atMost, Kind::count, Target::totalLife},
    {Check::atMost, Kind::count, Target::ownLifePlusHand},
    {Check::existsAtLeast, Kind::count, Target::ownCharacterCost},
    {Check::missingAtLeast, Kind::count, Target::ownCharacterCost},
    {Check::hasNameExceptSelf, Kind::card, Target::ownBoard},
    {Check::atMost, Kind::count, Target::ownLeaderPower},
    {Check::multicolored, Kind::card, Target::ownLeaderColors},
    {Check::greaterThanOwn, Kind::count, Target::opponentDon},
    {Check::atMostOpponent, Kind::count, Target::ownDon},
    {Check::atLeastOwnPlus, Kind::count, Target::opponentDon},
    {Check::existsAtLeast, Kind::count, Target::opponentLeaderOrCharacterBasePower},
    {Check::atLeast, Kind::count, Target::ownRestedDon},
    {Check::atLeast, Kind::count, Target::ownCharacterTypes},
    {Check::atMost, Kind::count, Target::opponentCharacterCost},
    {Check::atLeast, Kind::count, Target::ownRestedCards},
    {Check::atMost, Kind::count, Target::opponentLife},
    {Check::allMatch, Kind::card, Target::ownCharacterTypes},
    {Check::hasType, Kind::card, Target::ownCharacterTypes},
    {Check::hasTypeExceptSelf, Kind::card, Target::ownCharacterTypes},
    {Check::hasTypeExceptSelfAndName, Kind::card, Target::ownCharacterTypes},
    {Check::zeroOrAtLeast, Kind::count, Target::ownDon},
    {Check::equals, Kind::choice, Target::selectedChoice},
    {Check::atMost, Kind::choice, Target::selectedBoardTargetPower},
}};
// Ties the table's length to the enum, but not the order of its rows. A new name needs its row at
// the same position as in the enum, because lookups in both directions go by index.
static_assert(legacyTriples.size() == enumCount<AbilityConditionType>());

// Negative name checks are left out on purpose of the folding below: ownOtherBoard with
// doesNotHaveName keeps its target, and no table row has that target.
bool isNameCheck(Check check) {
  return check == Check::hasName || check == Check::hasCardName || check == Check::hasNameExceptSelf;
}

Kind canonicalKind(Kind kind) {
  return kind == Kind::identity || kind == Kind::presence ? Kind::card : kind;
}

// Needs the check because ownOtherBoard is folded only when the check can carry the "except self"
// part instead. With hasType, for example, the target stays ownOtherBoard.
Target canonicalTarget(Target target, Check rawCheck) {
  return target == Target::ownOtherBoard && isNameCheck(rawCheck) ? Target::ownBoard : target;
}

// Reached only when a declared part is absent, so a condition with all three parts never needs a
// type. The returned reference points into the static table and stays valid.
const AbilityConditionTriple& legacyTriple(const AbilityCondition& condition) {
  if (!condition.type) {
    throw StateError("An ability condition has neither a legacy type nor a declared part.");
  }
  return legacyTriples[enumIndex(*condition.type)];
}

Target rawTarget(const AbilityCondition& condition) {
  return condition.declaredTarget ? *condition.declaredTarget : legacyTriple(condition).target;
}

Check rawCheck(const AbilityCondition& condition) {
  return condition.declaredCheck ? *condition.declaredCheck : legacyTriple(condition).check;
}

}  // namespace

namespace detail {

// Expects the target as stated, not the folded one. Once ownOtherBoard has become ownBoard,
// hasName would stay hasName and the exclusion of the card itself would be lost. The ownOtherBoard
// case also has to come before the hasCardName case, which would otherwise return plain hasName.
AbilityConditionCheck canonicalCheck(AbilityConditionTarget target, AbilityConditionCheck check) {
  if (target == Target::ownOtherBoard && isNameCheck(check)) return Check::hasNameExceptSelf;
  if (check == Check::hasCardName) return Check::hasName;
  if (check == Check::doesNotHaveCardName) return Check::doesNotHaveName;
  return check;
}

}  // namespace detail

AbilityConditionKind AbilityCondition::kind() const {
  return canonicalKind(declaredKind ? *declaredKind : legacyTriple(*this).kind);
}

// Target and check depend on each other, so both accessors start from the raw parts. Each
// therefore throws StateError if either of these two parts is undeclared and there is no legacy
// type.
AbilityConditionTarget AbilityCondition::target() const { return canonicalTarget(rawTarget(*this), rawCheck(*this)); }

AbilityConditionCheck AbilityCondition::check() const {
  return detail::canonicalCheck(rawTarget(*this), rawCheck(*this));
}

AbilityConditionTriple AbilityConditionMapping::fromLegacy(AbilityConditionType type) {
  return legacyTriples[enumIndex(type)];
}

std::optional<AbilityConditionType> AbilityConditionMapping::tryToLegacy(AbilityConditionCheck check,
                                                                         AbilityConditionKind kind,
                                                                         AbilityConditionTarget target) {
  // For example, hasCardName, identity, ownOtherBoard becomes hasNameExceptSelf, card, ownBoard,
  // which matches row 36 and gives youControlOtherCardName.
  const AbilityConditionTriple canonical{detail::canonicalCheck(target, check), canonicalKind(kind),
                                         canonicalTarget(target, check)};
  for (std::size_t i = 0; i < legacyTriples.size(); ++i) {
    // The row index is the enum value, so the cast relies on the table following declaration
    // order.
    if (legacyTriples[i] == canonical) return static_cast<AbilityConditionType>(i);
  }
  // Typed triples can say more than the legacy names: hasAttribute, for one, appears in no row and
  // ends here.
  return std::nullopt;
}

}  // namespace zelk::engine
