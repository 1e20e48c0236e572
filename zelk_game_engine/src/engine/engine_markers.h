#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cards/effect_definition.h"
#include "enum_names.h"

// Engine markers: an effect of type noOp whose selection key is a marker text switches
// on a rule of the engine itself.

namespace zelk::engine {

ZELK_DETAIL_ENUM(EngineMarkerKind, literal, markConditionMet, directHandTrash);

namespace detail {

struct EngineMarker {
  EngineMarkerKind kind;
  std::string payload;

  // "markConditionMet:" and "__directHandTrash:" prefixes give their kind and the rest as
  // payload; any other text is a literal marker whose payload is the whole text.
  [[nodiscard]] static EngineMarker parse(std::string_view text);
  // The marker of a noOp effect; no marker for any other type.
  [[nodiscard]] static std::optional<EngineMarker> fromEffect(const EffectDefinition& effect);

  friend bool operator==(const EngineMarker&, const EngineMarker&) = default;
};

// The effect carries the literal marker `name`.
[[nodiscard]] bool effectHasMarker(const EffectDefinition& effect, std::string_view name);
// The payload of a markConditionMet marker text when it is not empty.
[[nodiscard]] std::optional<std::string> markerPayload(std::string_view text);

}  // namespace detail
}  // namespace zelk::engine
