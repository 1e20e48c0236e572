#pragma once

// The choices of a resolution step that pick Life cards, deck cards, a Stage or a card on
// the board, a power target, or Characters and DON!! cards whose state changes: which Life
// card, the order of the Life, where a looked-at Life card or a Character put into Life
// goes, the card to search for, the top deck card, the cards and order of a looked-at packet.

#include <optional>
#include <vector>

#include "cards/effect_definition.h"
#include "engine/engine_pending_choice_spec.h"
#include "models/card_instances.h"
#include "models/game_state.h"
#include "models/pending_effect.h"

namespace zelk::engine::detail {

#define ZELK_LIFE_DECK_CHOICE_BUILDER(name)                                                        \
  [[nodiscard]] std::optional<PendingChoiceDescriptor> name(const GameState& state, const PendingEffect& pending, \
                                                            const std::vector<EffectDefinition>& effects)
ZELK_LIFE_DECK_CHOICE_BUILDER(simpleLifeChoice);
ZELK_LIFE_DECK_CHOICE_BUILDER(simpleLifeReorderChoice);
ZELK_LIFE_DECK_CHOICE_BUILDER(simpleTopLifePlayChoice);
ZELK_LIFE_DECK_CHOICE_BUILDER(simpleTopLifePlacementChoice);
ZELK_LIFE_DECK_CHOICE_BUILDER(simpleCharacterLifePlacementChoice);
ZELK_LIFE_DECK_CHOICE_BUILDER(simpleDeckSearchChoice);
ZELK_LIFE_DECK_CHOICE_BUILDER(simpleDeckTopPlayChoice);
ZELK_LIFE_DECK_CHOICE_BUILDER(simpleDeckTopMoveChoice);
ZELK_LIFE_DECK_CHOICE_BUILDER(simpleLookedDeckPacketChoice);
ZELK_LIFE_DECK_CHOICE_BUILDER(simpleStageChoice);
ZELK_LIFE_DECK_CHOICE_BUILDER(simpleBoardCardChoice);
ZELK_LIFE_DECK_CHOICE_BUILDER(simplePowerPerRestedDonTargetChoice);
ZELK_LIFE_DECK_CHOICE_BUILDER(simpleCardOrDonStateChoice);
#undef ZELK_LIFE_DECK_CHOICE_BUILDER

// Whether a deck card may be picked by a deck search.
[[nodiscard]] bool deckSearchCardMatches(const GameState& state, const PendingEffect& pending,
                                         const EffectDefinition& effect, const GameCard& card);

}  // namespace zelk::engine::detail
