#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>

#include "game_scene/motion/motion_layer.h"

namespace zelk::online::game_scene::motion {

// One Life card going back from where a look showed it.
struct SceneMotionLifeLookReturnPlan {
  std::string id{};
  SceneRect from{};
  SceneRect to{};
  SceneMotionVisual visual{};
  std::string sourceSlotKey{};
  std::string destinationSlotKey{};
  std::int64_t destinationLifeIndex = 0;
  // Drawn at the shown slot while the flight waits.
  SceneMotionVisual sourceVisual{};
};

// A shown card of the look the hint ends.
[[nodiscard]] bool entryInLifeLookReturnHintSession(const SceneMotionEntry& entry,
                                                    const engine::LifeLookReturnMotionHint& hint,
                                                    bool publicSecondHandRequired);
// Where the entry stood in the shown row, when a returning slot names that place.
[[nodiscard]] std::optional<std::int64_t> lifeLookReturnHintVisiblePublicIndex(
    const SceneMotionEntry& entry, const engine::LifeLookReturnMotionHint& hint);
[[nodiscard]] std::int64_t lifeLookReturnVisibleSlotCount(const engine::LifeLookReturnMotionHint& hint);
[[nodiscard]] SceneMotionLifeLookReturnPlan lifeLookReturnPlanForHintSlot(
    const SceneMotionSnapshot& next, bool opponentLook, const engine::LifeLookReturnMotionHint& hint,
    const SceneMotionPlayerAnchors& anchors, const engine::LifeLookReturnMotionSlot& slot,
    const SceneMotionEntry* sourceEntry, const SceneMotionEntry* destinationEntry);

// Each returning card of a hint not played yet flies to its new Life slot; a hint that flew
// joins the played signatures.
void addLifeLookReturnHintFlights(SceneMotionFlightSourceContext& context,
                                  std::unordered_set<std::string>& playedSignatures);

}  // namespace zelk::online::game_scene::motion
