/*
 * Turns the selection key of a noOp effect into a typed marker: parse splits a known prefix from
 * its payload, and the functions below it test the effect type or the marker kind before they
 * answer.
 */
#include "engine/engine_markers.h"

namespace zelk::engine::detail {
namespace {

constexpr std::string_view markConditionMetPrefix = "markConditionMet:";
constexpr std::string_view directHandTrashPrefix = "__directHandTrash:";

}  // namespace

EngineMarker EngineMarker::parse(std::string_view text) {
  if (text.starts_with(markConditionMetPrefix)) {
    // "markConditionMet:abc" gives the payload "abc". The bare prefix still gives this kind, with
    // an empty payload, which markerPayload then turns into nullopt.
    return {EngineMarkerKind::markConditionMet, std::string(text.substr(markConditionMetPrefix.size()))};
  }
  if (text.starts_with(directHandTrashPrefix)) {
    return {EngineMarkerKind::directHandTrash, std::string(text.substr(directHandTrashPrefix.size()))};
  }
  return {EngineMarkerKind::literal, std::string(text)};
}

std::optional<EngineMarker> EngineMarker::fromEffect(const EffectDefinition& effect) {
  if (effect.type != EffectType::noOp) return std::nullopt;
  return parse(effect.selectionKey);
}

bool effectHasMarker(const EffectDefinition& effect, std::string_view name) {
  // A literal marker's payload is the whole selection key, so no marker need be built.
  if (effect.type != EffectType::noOp || effect.selectionKey != name) return false;
  // A name that itself starts with one of the prefixes matches nothing, even where the texts are
  // equal.
  return EngineMarker::parse(effect.selectionKey).kind == EngineMarkerKind::literal;
}

std::optional<std::string> markerPayload(std::string_view text) {
  const EngineMarker marker = EngineMarker::parse(text);
  if (marker.kind != EngineMarkerKind::markConditionMet || marker.payload.empty()) return std::nullopt;
  return marker.payload;
}

}  // namespace zelk::engine::detail
