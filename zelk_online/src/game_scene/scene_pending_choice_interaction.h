#pragma once

#include <optional>
#include <string>

#include "models/pending_choice_views.h"

namespace zelk::online::game_scene {

// How a click on the table meets the open pending choice.
struct ScenePendingChoiceInteraction {
  // The zone of the choice that a click in a table zone answers, or none.
  [[nodiscard]] static std::optional<engine::PendingEffectChoiceZone> expectedZoneForCardSelection(
      const engine::PendingEffectChoiceView& choice, engine::PendingEffectChoiceZone clickedZone);
};

namespace detail {

// The text shown when a click does not fit a choice of that zone.
[[nodiscard]] const std::string& invalidPendingChoiceMessage(engine::PendingEffectChoiceZone zone);

}  // namespace detail

}  // namespace zelk::online::game_scene
