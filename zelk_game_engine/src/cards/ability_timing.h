#pragma once

#include <optional>

#include "cards/ability_event_filter.h"
#include "cards/custom_timing.h"
#include "enum_names.h"

namespace zelk::engine {

// onCardKo is an older name for characterKo: every comparison of windows reads the two
// as one window.
ZELK_ENUM(AbilityWindow, staticAbility, onPlay, activateMain, main, whenAttacking, onBlock, onOpponentBlockerActivated,
          onAttacked, onAttackDealsLifeDamage, onLifeDamageDealt, onOpponentAttack, onKnockOut,
          onOwnEventActivated, onOpponentEventActivated, onOpponentCharacterPlayed, onOpponentCharacterKnockOut,
          onBattleKnockOut, onEndOfBattle, onDonReturned, onDonGiven, onNoBaseEffectCharacterPlayedFromHand, counter,
          trigger, startOfMainPhase, endOfTurn, endOfOpponentTurn, onCardPlayed, onCardActivated, onAttackDeclared,
          onDamageDealt, characterKo, onCardKo, onDonMoved, onCardDrawn, onCardDrawnOutsideDrawPhase,
          onLifeAddedToHand, onLifeRemoved, onLifeBecameZero, onTriggerActivated, onHandTrashedByEffect,
          onCharacterBecameRested, onCharacterRestedByEffect, onCharacterRemovedByEffect, characterRemovedFromField,
          onPhaseStart, onPhaseEnd);

ZELK_ENUM(AbilityEffectType, autoEffect, activateEffect, permanentEffect, replacementEffect);

ZELK_ENUM(ActivationTiming, onPlay, whenAttacking, onBlock, onKo, trigger, endOfYourTurn, endOfOpponentTurn,
          onOpponentAttack, activateMain, main, counter, custom);

// The form the engine dispatches on: a window and the events it accepts there.
struct AbilityRuntimeTiming {
  AbilityWindow window;
  AbilityEventFilter eventFilter{};

  friend bool operator==(const AbilityRuntimeTiming&, const AbilityRuntimeTiming&) = default;
};

// The form card data may state instead: a kind of ability and a timing.
struct AbilityTimingSpec {
  AbilityEffectType effectType;
  std::optional<ActivationTiming> activationTiming{};
  std::optional<CustomTiming> customTiming{};

  friend bool operator==(const AbilityTimingSpec&, const AbilityTimingSpec&) = default;
};

// Conversion between the authored and the runtime form of an ability's timing.
struct AbilityTimingMapping {
  [[nodiscard]] static bool windowsMatch(AbilityWindow a, AbilityWindow b);
  [[nodiscard]] static AbilityRuntimeTiming toRuntime(std::optional<ActivationTiming> activationTiming,
                                                      const std::optional<CustomTiming>& customTiming,
                                                      std::optional<AbilityEffectType> effectType);
  [[nodiscard]] static AbilityTimingSpec fromRuntime(AbilityWindow window, const AbilityEventFilter& eventFilter);
};

// The filter that takes every field from `override` except those left at their
// default there, which come from `base`; a default `override` gives `base`.
[[nodiscard]] AbilityEventFilter mergeRuntimeEventFilter(const AbilityEventFilter& base,
                                                         const AbilityEventFilter& override);

namespace detail {

// onCardKo read as characterKo.
[[nodiscard]] AbilityWindow canonicalWindow(AbilityWindow window);

// The event-filter form of an AbilityTimingConcerned.
struct ConcernedFilter {
  AbilityEventPlayer player;
  AbilityEventSubject subject;
};
[[nodiscard]] ConcernedFilter concernedFilter(AbilityTimingConcerned concerned);

[[nodiscard]] AbilityRuntimeTiming runtimeForCustomTiming(const CustomTiming& customTiming);
[[nodiscard]] std::optional<CustomTiming> customTimingForRuntime(AbilityWindow window,
                                                                 const AbilityEventFilter& eventFilter);
[[nodiscard]] AbilityTimingConcerned concernedForEventFilter(const AbilityEventFilter& eventFilter);

}  // namespace detail

}  // namespace zelk::engine
