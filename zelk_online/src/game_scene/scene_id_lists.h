#pragma once

#include <algorithm>
#include <string>

namespace zelk::online::game_scene {

// Whether a list of card or DON!! ids holds that id.
template <typename Ids>
[[nodiscard]] bool containsId(const Ids& ids, const std::string& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace zelk::online::game_scene
