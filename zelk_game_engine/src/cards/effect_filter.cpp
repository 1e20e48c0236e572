/*
 * Tells whether a filter asks anything of a card and supplies one shared filter that does not.
 */
#include "cards/effect_filter.h"

namespace zelk::engine {

// Each field of the filter must appear in one of the three groups below; a filter using only a
// field left out would be taken as empty.
bool EffectFilter::isEmpty() const {
  const bool listsEmpty = cardTypes.empty() && colors.empty() && types.empty() && typeIncludes.empty() &&
                          attributes.empty() && excludedAttributes.empty() && keywords.empty() && names.empty() &&
                          exactNames.empty() && excludedNames.empty() && excludedSelectionKeys.empty() &&
                          anyOf.empty() && maxCostByCardType.empty();
  // These test presence, not value: a `maxCost` of 0 is still a bound.
  const bool boundsAbsent = !minCost && !maxCost && !minBaseCost && !maxBaseCost && !minPower && !maxPower &&
                            !maxTotalPower && !minBasePower && !maxBasePower && !minAttachedDon &&
                            !differentColorThanSelectionKey && !sameNameAsSelectionKey;
  const bool flagsOff = !maxCostByTotalLife && !maxCostByOwnLife && !maxCostByOpponentLife && !maxCostByOwnDon &&
                        !maxCostByOpponentDon && !restedOnly && !activeOnly && !noBaseEffect &&
                        !noWhenAttackingEffect && !hasTrigger && !costAppliesToCharactersOnly && !excludeSource;
  return listsEmpty && boundsAbsent && flagsOff;
}

const EffectFilter& EffectFilter::empty() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const EffectFilter none;
  return none;
}

}  // namespace zelk::engine
