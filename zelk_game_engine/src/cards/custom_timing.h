#pragma once

#include "cards/ability_event_filter.h"
#include "enum_names.h"

namespace zelk::engine {

// The timing mapping tests the position of these values; keep their order.
ZELK_ENUM(CustomTimingEventKind, cardPlayed, eventActivated, attackDeclared, damageDealt, battleKnockOut, characterKo,
          donMoved, cardDrawn, cardDrawnOutsideDrawPhase, lifeAddedToHand, lifeRemoved, lifeBecameZero,
          triggerActivated, handTrashedByEffect, characterRemovedFromField, phaseStart, phaseEnd);

ZELK_ENUM(AbilityTimingConcerned, selfCard, own, opponent, any);

// An authored timing of kind custom: the event, and whose card or turn it concerns.
struct CustomTiming {
  CustomTimingEventKind eventKind;
  AbilityTimingConcerned concerned = AbilityTimingConcerned::any;
  AbilityTimingConcerned turnPlayer = AbilityTimingConcerned::any;
  AbilityEventCardType cardType = AbilityEventCardType::any;
  AbilityEventCardType attackerType = AbilityEventCardType::any;
  AbilityEventCause cause = AbilityEventCause::any;
  AbilityEventMovement movement = AbilityEventMovement::any;
  AbilityEventPhase phase = AbilityEventPhase::any;

  friend bool operator==(const CustomTiming&, const CustomTiming&) = default;
};

}  // namespace zelk::engine
