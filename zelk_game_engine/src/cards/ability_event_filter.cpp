/*
 * Tests whether a filter still has no restriction in any of its fields.
 */
#include "cards/ability_event_filter.h"

namespace zelk::engine {

// An optional counts as set even when it holds false or 0, so hasTrigger = false makes the filter
// non-default.
bool AbilityEventFilter::isDefault() const {
  return player == AbilityEventPlayer::any && affectedPlayer == AbilityEventPlayer::any &&
         cardType == AbilityEventCardType::any && attackerType == AbilityEventCardType::any &&
         attackTargetType == AbilityEventCardType::any && typeIncludes.empty() && !minBaseCost && !minBasePower &&
         !playedUsingCharacterEffect && !hasTrigger && !playedFromZone && phase == AbilityEventPhase::any &&
         cause == AbilityEventCause::any && movement == AbilityEventMovement::any &&
         subject == AbilityEventSubject::any && anyOf.empty();
}

}  // namespace zelk::engine
