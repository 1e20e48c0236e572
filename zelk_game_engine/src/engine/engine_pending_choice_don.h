#pragma once

// The choices of a resolution step about DON!! cards: attaching, moving and attaching one
// to each card, resting or returning the opponent's, returning one's own, adding from the
// DON!! deck, setting active or resting one's own, and resting before a power target.

#include <optional>
#include <vector>

#include "cards/effect_definition.h"
#include "engine/engine_pending_choice_spec.h"
#include "models/game_state.h"
#include "models/pending_effect.h"

namespace zelk::engine::detail {

#define ZELK_DON_CHOICE_BUILDER(name)                                                              \
  [[nodiscard]] std::optional<PendingChoiceDescriptor> name(const GameState& state, const PendingEffect& pending, \
                                                            const std::vector<EffectDefinition>& effects)
ZELK_DON_CHOICE_BUILDER(simpleDonAttachChoice);
ZELK_DON_CHOICE_BUILDER(simpleOpponentDonRestChoice);
ZELK_DON_CHOICE_BUILDER(simpleOpponentDonReturnChoice);
ZELK_DON_CHOICE_BUILDER(simpleOwnDonReturnChoice);
ZELK_DON_CHOICE_BUILDER(simpleOwnDonReturnToOpponentCountChoice);
ZELK_DON_CHOICE_BUILDER(simpleDonDeckChoice);
ZELK_DON_CHOICE_BUILDER(simpleDonActiveChoice);
ZELK_DON_CHOICE_BUILDER(simpleRestDonThenPowerChoice);
#undef ZELK_DON_CHOICE_BUILDER

}  // namespace zelk::engine::detail
