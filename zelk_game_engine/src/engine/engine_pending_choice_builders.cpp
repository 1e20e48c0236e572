#include "engine/engine_pending_choice_builders.h"

#include "engine/engine_internal.h"

namespace zelk::engine::detail {

std::optional<PendingChoiceDescriptor> simplePendingEffectChoiceDescriptor(const GameState&, const PendingEffect&) {
  return std::nullopt;
}

}  // namespace zelk::engine::detail
