#pragma once

// The choices of cards from a hand or a trash that a pending effect's step asks for:
// cards to play or Events to activate, cards taken from the trash, the paired trash play
// and its active card, the pending card itself, hand cards to trash, to place on the deck
// or in Life, or to reveal; and the card tests that decide which cards are offered.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cards/effect_definition.h"
#include "engine/engine_pending_choice_spec.h"
#include "models/card_instances.h"
#include "models/game_action.h"
#include "models/game_state.h"
#include "models/pending_effect.h"

namespace zelk::engine::detail {

#define ZELK_HAND_TRASH_CHOICE_BUILDER(name)                                                                   \
  [[nodiscard]] std::optional<PendingChoiceDescriptor> name(const GameState& state, const PendingEffect& pending, \
                                                            const std::vector<EffectDefinition>& effects)
ZELK_HAND_TRASH_CHOICE_BUILDER(simpleHandPlayChoice);
ZELK_HAND_TRASH_CHOICE_BUILDER(simpleHandOrTrashPlayChoice);
ZELK_HAND_TRASH_CHOICE_BUILDER(simpleHandTrashChoice);
ZELK_HAND_TRASH_CHOICE_BUILDER(simpleHandBottomDeckChoice);
ZELK_HAND_TRASH_CHOICE_BUILDER(simpleRevealedHandPlayChoice);
ZELK_HAND_TRASH_CHOICE_BUILDER(simpleTrashChoice);
ZELK_HAND_TRASH_CHOICE_BUILDER(simpleTrashPairChoice);
ZELK_HAND_TRASH_CHOICE_BUILDER(simpleTrashPairActiveChoice);
ZELK_HAND_TRASH_CHOICE_BUILDER(simplePendingSourcePlayChoice);
ZELK_HAND_TRASH_CHOICE_BUILDER(simplePlayOrAddLifeFromZoneChoice);
#undef ZELK_HAND_TRASH_CHOICE_BUILDER

[[nodiscard]] std::string handOrTrashChoiceLabel(const EffectDefinition& effect, bool trashOnly);
[[nodiscard]] std::string handPlacementChoiceLabel(const EffectDefinition& effect, std::int64_t count);
[[nodiscard]] bool handPlayCardMatches(const GameState& state, const GameCard& card, const EffectDefinition& effect,
                                       const GameAction& probe);
[[nodiscard]] bool handOrTrashChoiceCardMatches(const GameState& state, const GameCard& card,
                                                const EffectDefinition& effect, const GameAction& probe);
[[nodiscard]] bool trashChoiceMatches(const GameState& state, const GameCard& card, const EffectDefinition& effect,
                                      const GameAction& probe);
[[nodiscard]] bool playOrAddLifeFromZoneCardMatches(const GameState& state, const GameCard& card,
                                                    const EffectDefinition& effect);
[[nodiscard]] std::vector<GameCard> progressiveUpToZoneAvailableCards(const GameState& state,
                                                                      const PendingEffect& pending,
                                                                      const std::vector<GameCard>& matching,
                                                                      const EffectDefinition& effect,
                                                                      const std::vector<std::string>& picks);

}  // namespace zelk::engine::detail
