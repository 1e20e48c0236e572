/*
 * Lets an ability be read in runtime or authored form, whichever its data states. Runtime reads
 * take a stated window first and otherwise map the authored timing, while authored reads go
 * through one timing spec that is derived from window and filter when no authored field is set.
 */
#include "cards/ability_definition.h"

namespace zelk::engine {
namespace {

// A single authored field is enough to leave the runtime form; the window is then ignored except
// in the custom case below.
bool statesRuntimeForm(const AbilityDefinition& ability) {
  return !ability.effectType && !ability.activationTiming && !ability.customTiming;
}

// The window the data gives as it stands, or none where its authored timing maps to one.
std::optional<AbilityWindow> statedRuntimeWindow(const AbilityDefinition& ability) {
  if (statesRuntimeForm(ability)) {
    const AbilityWindow canonical = detail::canonicalWindow(ability.window);
    // A characterKo window whose filter names the source as subject is narrowed to onKnockOut;
    // other windows pass through in canonical form.
    return canonical == AbilityWindow::characterKo && ability.eventFilter.subject == AbilityEventSubject::source
               ? AbilityWindow::onKnockOut
               : canonical;
  }
  // Custom timing without a customTiming value has nothing to map, so the window field decides.
  if (ability.activationTiming == ActivationTiming::custom && !ability.customTiming) {
    return detail::canonicalWindow(ability.window);
  }
  return std::nullopt;
}

AbilityRuntimeTiming mappedRuntimeTiming(const AbilityDefinition& ability) {
  return AbilityTimingMapping::toRuntime(ability.activationTiming, ability.customTiming,
                                         ability.effectType.value_or(AbilityEffectType::autoEffect));
}

}  // namespace

AbilityRuntimeTiming AbilityDefinition::runtimeTiming() const {
  if (const auto stated = statedRuntimeWindow(*this)) return {*stated, eventFilter};
  const AbilityRuntimeTiming mapped = mappedRuntimeTiming(*this);
  // Only a mapped timing brings a filter of its own to merge; a stated window keeps the ability's
  // filter unchanged.
  return {mapped.window, mergeRuntimeEventFilter(mapped.eventFilter, eventFilter)};
}

AbilityWindow AbilityDefinition::runtimeWindow() const {
  // Follows the same choice as runtimeTiming(), so the two must be changed together to keep
  // agreeing on the window.
  if (const auto stated = statedRuntimeWindow(*this)) return *stated;
  return mappedRuntimeTiming(*this).window;
}

AbilityEventFilter AbilityDefinition::runtimeEventFilter() const { return runtimeTiming().eventFilter; }

AbilityTimingSpec AbilityDefinition::timingSpec() const {
  if (statesRuntimeForm(*this)) return AbilityTimingMapping::fromRuntime(window, eventFilter);
  return {effectType.value_or(AbilityEffectType::autoEffect), activationTiming, customTiming};
}

AbilityEffectType AbilityDefinition::resolvedEffectType() const { return timingSpec().effectType; }

std::optional<ActivationTiming> AbilityDefinition::resolvedActivationTiming() const {
  return timingSpec().activationTiming;
}

std::optional<CustomTiming> AbilityDefinition::resolvedCustomTiming() const { return timingSpec().customTiming; }

}  // namespace zelk::engine
