#pragma once

// Which single choice, if any, a pending effect's step asks for now: the dispatcher over
// every choice builder, the general board-target choice, and the choices that are not
// tied to a card zone (reveal acknowledgement, effect order, optional activation, mode,
// look and draw counts).

#include <cstddef>
#include <optional>
#include <vector>

#include "cards/ability_timing.h"
#include "cards/effect_definition.h"
#include "engine/engine_pending_choice_spec.h"
#include "models/game_state.h"
#include "models/pending_choice_views.h"
#include "models/pending_effect.h"

namespace zelk::engine::detail {

[[nodiscard]] std::optional<PendingEffectChoiceView> simplePendingEffectChoice(const GameState& state,
                                                                               const PendingEffect& pending);
[[nodiscard]] std::optional<PendingChoiceDescriptor> simplePendingEffectChoiceDescriptor(const GameState& state,
                                                                                         const PendingEffect& pending);
[[nodiscard]] std::optional<PendingChoiceDescriptor> simpleInstantRevealAckChoice(const PendingEffect& pending);
[[nodiscard]] std::optional<PendingChoiceDescriptor> simplePendingOrderChoice(const GameState& state,
                                                                              const PendingEffect& pending);
[[nodiscard]] std::vector<PendingEffect> simultaneousOrderCandidates(const GameState& state,
                                                                     const PendingEffect& pending);
[[nodiscard]] bool pendingCanBeDeclinedFromSimultaneousGroup(const GameState& state, const PendingEffect& candidate);
[[nodiscard]] std::optional<std::string> abilityOrderTimingLabel(AbilityWindow window);
[[nodiscard]] std::optional<PendingChoiceDescriptor> simpleOptionalActivationChoice(const GameState& state,
                                                                                    const PendingEffect& pending);
[[nodiscard]] std::optional<PendingChoiceDescriptor> simpleEffectModeChoice(
    const GameState& state, const PendingEffect& pending, const std::vector<EffectDefinition>& effects);
[[nodiscard]] std::optional<PendingChoiceDescriptor> simpleLookCountChoice(
    const GameState& state, const PendingEffect& pending, const std::vector<EffectDefinition>& effects);
[[nodiscard]] std::optional<PendingChoiceDescriptor> simpleDrawChoice(const GameState& state,
                                                                      const PendingEffect& pending,
                                                                      const std::vector<EffectDefinition>& effects);
// The general board-target choice, built when no builder answered.
[[nodiscard]] std::optional<PendingChoiceDescriptor> simpleGeneralBoardChoice(
    const GameState& state, const PendingEffect& pending, const std::vector<EffectDefinition>& effects);

// The one effect of the kind among a step's effects, unless another effect still needs a
// choice of its own first; none when there are none or several of the kind.
template <typename IsKind, typename Blocks>
[[nodiscard]] std::optional<EffectDefinition> singleEffectOfKind(const std::vector<EffectDefinition>& effects,
                                                                 IsKind isKind, Blocks blocks) {
  std::optional<EffectDefinition> found;
  std::size_t collected = 0;
  for (const auto& effect : effects) {
    if (isKind(effect)) {
      found = effect;
      ++collected;
    } else if (blocks(effect)) {
      return std::nullopt;
    }
  }
  if (collected != 1) return std::nullopt;
  return found;
}

}  // namespace zelk::engine::detail
