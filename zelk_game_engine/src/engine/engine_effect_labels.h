#pragma once

// The badges shown on board cards for what currently applies to them: summed power and
// cost changes, base-power overrides, protections, keywords, restrictions, player-wide
// locks on the Leader, negations, delayed moves, next-play cost reductions and the
// blocker restrictions of the running attack. Both players see the same map.

#include <cstdint>
#include <string>

#include "cards/effect_definition.h"
#include "immutable_list.h"
#include "models/card_effect_label.h"
#include "models/deferred_events.h"
#include "models/game_state.h"
#include "models/rule_records.h"
#include "ordered_map.h"

namespace zelk::engine::detail {

[[nodiscard]] OrderedMap<std::string, ImmutableList<CardEffectLabel>> cardEffectLabelsByInstanceId(
    const GameState& state);
// Two labels a player cannot tell apart.
[[nodiscard]] bool sameVisibleEffectLabel(const CardEffectLabel& a, const CardEffectLabel& b);
[[nodiscard]] std::string signedEffectAmount(std::int64_t amount);
[[nodiscard]] std::int64_t effectPowerLabelAmount(const GameState& state, const std::string& playerId,
                                                  const EffectDefinition& effect);
[[nodiscard]] std::string attackRestrictionLabelText(const AttackRestriction& restriction);
[[nodiscard]] bool delayedEffectReturnsSourceToHand(const DelayedEffect& delayed);
[[nodiscard]] bool delayedEffectSetsSourceActive(const DelayedEffect& delayed);
// A card's own static negation of its owner's On Play effects is not worth a badge on it.
[[nodiscard]] bool isStaticSelfOnPlayNegationLabel(const GameState& state, const std::string& instanceId,
                                                   const CardEffectLabel& label);

}  // namespace zelk::engine::detail
