#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game_scene/game_scene_view_model.h"
#include "models/pending_choice_views.h"

namespace zelk::online::game_scene {

// DON!! ids are chosen by position, not by the card clicked: the ids sent for a count are
// the leftmost eligible ones in the player's lane order.

// Where a pending target without a zone index sorts.
inline constexpr std::int64_t sceneMissingZoneIndexOrder = 1048576;

// The views in the preferred order first, then the rest in their own order; rested first.
[[nodiscard]] std::vector<SceneDonView> orderedSceneDonViews(const ImmutableList<SceneDonView>& views,
                                                             const std::vector<std::string>& preferredIds);

// The rested ids of the order, then the active ones; ids without a view are dropped.
[[nodiscard]] std::vector<std::string> partitionSceneDonOrderByRestState(const std::vector<std::string>& orderIds,
                                                                         const ImmutableList<SceneDonView>& views);

// The cost-area DON!! of the player that a pending target stands for.
[[nodiscard]] std::optional<std::string> sceneVisibleCostDonIdForPendingTarget(
    const engine::PendingEffectTargetView& target, const ScenePlayerView& player);

[[nodiscard]] std::optional<std::string> scenePendingTargetIdForVisibleCostDon(
    const engine::PendingEffectChoiceView& choice, const ScenePlayerView& player, const std::string& visibleId);

namespace detail {

// Exactly `count` ids taken from the preferred order, then the positional order, then the
// allowed ids themselves, or none at all.
[[nodiscard]] std::vector<std::string> positionalDonIds(std::int64_t count, const std::vector<std::string>& allowed,
                                                        const std::vector<std::string>& positional,
                                                        const std::vector<std::string>& preferred,
                                                        const std::vector<std::string>& excludedIds = {});

// "DON 3" stands for index 2; the match is exact and case-sensitive.
[[nodiscard]] std::optional<std::int64_t> donIndexFromTargetLabel(const std::string& label);

[[nodiscard]] bool scenePlayerContainsDon(const ScenePlayerView& player, const std::string& donId);

}  // namespace detail

}  // namespace zelk::online::game_scene
