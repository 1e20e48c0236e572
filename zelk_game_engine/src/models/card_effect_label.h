#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "cards/effect_definition.h"
#include "enum_names.h"

namespace zelk::engine {

ZELK_ENUM(CardEffectLabelKind, power, basePower, cost, counter, keyword, restriction, protection);

// One badge on a card telling which effect acts on it ("+2000", "No Attack", "Rush").
struct CardEffectLabel {
  // Unique among the labels of one card.
  std::string id;
  std::string text;
  CardEffectLabelKind kind;
  // The card whose effect it shows.
  std::optional<std::string> sourceInstanceId{};

  friend bool operator==(const CardEffectLabel&, const CardEffectLabel&) = default;
};

// "+" and the number for 1 or more; the plain number (with its minus sign) otherwise.
[[nodiscard]] std::string cardEffectLabelSignedAmount(std::int64_t amount);

// The badge of an effect applied to a board card, or none for effects without one.
[[nodiscard]] std::optional<CardEffectLabel> cardEffectLabelForAppliedBoardEffect(
    const EffectDefinition& effect, const std::string& id, const std::optional<std::string>& sourceInstanceId);

}  // namespace zelk::engine

template <>
struct std::hash<zelk::engine::CardEffectLabel> {
  std::size_t operator()(const zelk::engine::CardEffectLabel& label) const noexcept {
    std::size_t seed = std::hash<std::string>{}(label.id);
    auto combine = [&seed](std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
    combine(std::hash<std::string>{}(label.text));
    combine(static_cast<std::size_t>(label.kind));
    combine(label.sourceInstanceId ? std::hash<std::string>{}(*label.sourceInstanceId) : 0x51ed27u);
    return seed;
  }
};
