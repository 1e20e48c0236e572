#include "cards/ability_definition.h"

namespace zelk::engine {
namespace {

bool statesRuntimeForm(const AbilityDefinition& ability) {
  return !ability.effectType && !ability.activationTiming && !ability.customTiming;
}

}  // namespace

AbilityRuntimeTiming AbilityDefinition::runtimeTiming() const {
  if (statesRuntimeForm(*this)) {
    const AbilityWindow canonical = detail::canonicalWindow(window);
    if (canonical == AbilityWindow::characterKo && eventFilter.subject == AbilityEventSubject::source) {
      return {AbilityWindow::onKnockOut, eventFilter};
    }
    return {canonical, eventFilter};
  }
  if (activationTiming == ActivationTiming::custom && !customTiming) {
    return {detail::canonicalWindow(window), eventFilter};
  }
  const AbilityRuntimeTiming mapped = AbilityTimingMapping::toRuntime(
      activationTiming, customTiming, effectType.value_or(AbilityEffectType::autoEffect));
  return {mapped.window, mergeRuntimeEventFilter(mapped.eventFilter, eventFilter)};
}

AbilityWindow AbilityDefinition::runtimeWindow() const {
  if (statesRuntimeForm(*this)) {
    const AbilityWindow canonical = detail::canonicalWindow(window);
    return canonical == AbilityWindow::characterKo && eventFilter.subject == AbilityEventSubject::source
               ? AbilityWindow::onKnockOut
               : canonical;
  }
  if (activationTiming == ActivationTiming::custom && !customTiming) return detail::canonicalWindow(window);
  return AbilityTimingMapping::toRuntime(activationTiming, customTiming,
                                         effectType.value_or(AbilityEffectType::autoEffect))
      .window;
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
