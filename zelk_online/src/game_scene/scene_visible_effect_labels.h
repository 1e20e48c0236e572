#pragma once

// Effects everybody can see (power, keyword and restriction badges, resting or readying,
// removal from the board) shown on the scene's board cards before the server confirms them.

#include <optional>
#include <string>
#include <vector>

#include "cards/effect_definition.h"
#include "game_scene/scene_projection.h"

namespace zelk::online::game_scene::detail {

// The badge an applied board effect shows, with an id that names the effect and its target.
[[nodiscard]] std::optional<engine::CardEffectLabel> visibleEffectLabel(const engine::EffectDefinition& effect,
                                                                        const std::string& labelKey,
                                                                        const std::string& sourceInstanceId,
                                                                        const std::string& targetInstanceId);
[[nodiscard]] SceneViewModel addVisibleBoardEffectLabel(const SceneViewModel& scene,
                                                        const engine::EffectDefinition& effect,
                                                        const std::string& labelKey,
                                                        const std::string& sourceInstanceId,
                                                        const std::string& targetInstanceId);
[[nodiscard]] SceneViewModel applyVisibleCardStateEffect(const SceneViewModel& scene,
                                                         const engine::EffectDefinition& effect,
                                                         const std::string& targetInstanceId);
[[nodiscard]] std::optional<BoardRemovalDestination> boardMoveDestinationForEffect(
    const engine::EffectDefinition& effect);

}  // namespace zelk::online::game_scene::detail
