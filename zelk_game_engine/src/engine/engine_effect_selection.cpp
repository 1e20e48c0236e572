#include "engine/engine_effect_selection.h"

#include "engine/engine_internal.h"

namespace zelk::engine::detail {

std::optional<std::vector<std::string>> simpleBoardChoiceSelectionKeys(const EffectDefinition&) {
  return std::nullopt;
}

}  // namespace zelk::engine::detail
