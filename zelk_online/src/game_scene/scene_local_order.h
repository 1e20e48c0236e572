#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zelk::online::game_scene {

// Orders in which this client alone shows a lane's cards; never sent, never part of the game.

// The local order kept where the model still shows its ids, new model ids appended in model order.
[[nodiscard]] std::vector<std::string> syncSceneLocalOrder(const std::vector<std::string>& localOrder,
                                                           const std::vector<std::string>& modelIds);

// The block moved to a position counted among the ids that remain without it.
[[nodiscard]] std::vector<std::string> moveSceneLocalOrderBlock(const std::vector<std::string>& order,
                                                                const std::vector<std::string>& blockIds,
                                                                std::int64_t targetIndex);

[[nodiscard]] std::vector<std::string> moveSceneLocalOrder(const std::vector<std::string>& order,
                                                           const std::string& id, std::int64_t targetIndex);

}  // namespace zelk::online::game_scene
