/*
 * Keeps a lane's display order as plain id lists: one function reconciles the list with the model,
 * the others move ids within it. The inputs stay untouched and a new list is returned, so the
 * caller must store the result.
 */
#include "game_scene/scene_local_order.h"

#include <algorithm>
#include <unordered_set>

namespace zelk::online::game_scene {

// The taken set is shared by both loops, so an id is listed once even when it occurs twice or in
// both lists. Local c, a, x with model a, b, c gives c, a, b.
std::vector<std::string> syncSceneLocalOrder(const std::vector<std::string>& localOrder,
                                             const std::vector<std::string>& modelIds) {
  const std::unordered_set<std::string> shown(modelIds.begin(), modelIds.end());
  std::unordered_set<std::string> taken;
  std::vector<std::string> result;
  for (const auto& id : localOrder) {
    if (shown.contains(id) && taken.insert(id).second) result.push_back(id);
  }
  for (const auto& id : modelIds) {
    if (taken.insert(id).second) result.push_back(id);
  }
  return result;
}

// The block lands in the order of blockIds, not in its old order: a, b, c, d with block d, a and
// target 1 leaves b, c and gives b, d, a, c.
std::vector<std::string> moveSceneLocalOrderBlock(const std::vector<std::string>& order,
                                                  const std::vector<std::string>& blockIds,
                                                  std::int64_t targetIndex) {
  if (blockIds.empty()) return order;
  const std::unordered_set<std::string> block(blockIds.begin(), blockIds.end());
  std::vector<std::string> remaining;
  for (const auto& id : order) {
    if (!block.contains(id)) remaining.push_back(id);
  }
  // Clamped against the list without the block, so the iterator arithmetic below stays in range.
  const auto target = static_cast<std::size_t>(
      std::clamp<std::int64_t>(targetIndex, 0, static_cast<std::int64_t>(remaining.size())));
  std::vector<std::string> moved;
  for (const auto& id : blockIds) {
    // Ids that the order does not hold are dropped, so a move cannot bring in new ones.
    if (std::find(order.begin(), order.end(), id) != order.end()) moved.push_back(id);
  }
  std::vector<std::string> result(remaining.begin(), remaining.begin() + static_cast<std::ptrdiff_t>(target));
  result.insert(result.end(), moved.begin(), moved.end());
  result.insert(result.end(), remaining.begin() + static_cast<std::ptrdiff_t>(target), remaining.end());
  return result;
}

std::vector<std::string> moveSceneLocalOrder(const std::vector<std::string>& order, const std::string& id,
                                             std::int64_t targetIndex) {
  return moveSceneLocalOrderBlock(order, {id}, targetIndex);
}

}  // namespace zelk::online::game_scene
