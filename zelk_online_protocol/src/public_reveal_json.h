#pragma once

// The JSON objects of cards shown to both players while an effect resolves: single
// reveals and the second hand a pending effect sets aside, with its face-up slots and
// its top-deck preview.

#include "models/public_reveal_views.h"

#include <boost/json.hpp>

namespace zelk::protocol {

[[nodiscard]] boost::json::object publicCardRevealViewToJson(const engine::PublicCardRevealView& reveal);
[[nodiscard]] engine::PublicCardRevealView publicCardRevealViewFromJson(const boost::json::object& json);
// Parts that carry nothing are left out and read back as their neutral values.
[[nodiscard]] boost::json::object publicSecondHandViewToJson(const engine::PublicSecondHandView& view);
[[nodiscard]] engine::PublicSecondHandView publicSecondHandViewFromJson(const boost::json::object& json);
[[nodiscard]] boost::json::object publicTopDeckPreviewToJson(const engine::PublicTopDeckPreview& preview);
// Null (no object at all) gives the empty preview.
[[nodiscard]] engine::PublicTopDeckPreview publicTopDeckPreviewFromJson(const boost::json::value& value);
[[nodiscard]] boost::json::object publicSecondHandRevealSlotToJson(const engine::PublicSecondHandRevealSlot& slot);
[[nodiscard]] engine::PublicSecondHandRevealSlot publicSecondHandRevealSlotFromJson(const boost::json::object& json);

}  // namespace zelk::protocol
