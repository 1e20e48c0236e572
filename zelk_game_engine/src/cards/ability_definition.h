#pragma once

#include <optional>
#include <string>

#include "cards/ability_condition.h"
#include "cards/ability_event_filter.h"
#include "cards/ability_timing.h"
#include "cards/cost_definition.h"
#include "cards/custom_timing.h"
#include "cards/effect_definition.h"
#include "enum_names.h"
#include "immutable_list.h"

namespace zelk::engine {

// queued: the ability becomes a pending effect when its window opens; immediate: the
// window dispatch skips it, and it is applied at once when its card is played.
ZELK_ENUM(AbilityResolutionMode, queued, immediate);

// One ability of a card as data: its timing (runtime or authored form), conditions,
// costs and effect steps.
struct AbilityDefinition {
  // Card abilities use lower-case keys (set code, number, window, description); the
  // engine's own abilities begin with "__".
  std::string key;
  AbilityWindow window;
  std::optional<AbilityEffectType> effectType{};
  std::optional<ActivationTiming> activationTiming{};
  std::optional<CustomTiming> customTiming{};
  AbilityEventFilter eventFilter{};
  ImmutableList<AbilityCondition> conditions{};
  ImmutableList<CostDefinition> costs{};
  ImmutableList<EffectDefinition> effects{};
  bool optional = false;
  bool oncePerTurn = false;
  AbilityResolutionMode resolutionMode = AbilityResolutionMode::queued;

  // The window and filter the engine dispatches on, whichever form the data states.
  [[nodiscard]] AbilityRuntimeTiming runtimeTiming() const;
  // The window alone, without making its filter: what indexing a match's abilities needs.
  [[nodiscard]] AbilityWindow runtimeWindow() const;
  [[nodiscard]] AbilityEventFilter runtimeEventFilter() const;
  // The authored form, whichever form the data states.
  [[nodiscard]] AbilityTimingSpec timingSpec() const;
  [[nodiscard]] AbilityEffectType resolvedEffectType() const;
  [[nodiscard]] std::optional<ActivationTiming> resolvedActivationTiming() const;
  [[nodiscard]] std::optional<CustomTiming> resolvedCustomTiming() const;

  friend bool operator==(const AbilityDefinition&, const AbilityDefinition&) = default;
};

}  // namespace zelk::engine
