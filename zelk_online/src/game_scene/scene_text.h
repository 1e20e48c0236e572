#pragma once

#include <cstdint>
#include <string>

namespace zelk::online::game_scene {

// The scene's fixed English texts that several parts of the table use, and the English
// caption of an action label the engine wrote in French.
struct SceneText {
  // Exact French labels first, then the French prefixes; any other label is kept.
  [[nodiscard]] static std::string actionButtonLabel(const std::string& label);
  [[nodiscard]] static std::string restDon(std::int64_t count);
  [[nodiscard]] static std::string endTurn();
  [[nodiscard]] static std::string addDonAmount(std::int64_t count);
  [[nodiscard]] static std::string maxTargetSelection(std::int64_t count);
  [[nodiscard]] static std::string maxDonSelection(std::int64_t count);
};

}  // namespace zelk::online::game_scene
