#pragma once

#include "cards/card_definition.h"

#include <cstddef>
#include <vector>

namespace zelk::protocol::test {

template <typename E>
[[nodiscard]] E nth(std::size_t index) {
  return static_cast<E>(index % engine::enumCount<E>());
}

// Effect `index` takes value `index` (wrapping) of every enumeration, so the effects
// from 0 to 59 name every value of every effect enumeration at least once.
[[nodiscard]] engine::EffectDefinition effectNaming(std::size_t index);
// Every field of an effect away from its default.
[[nodiscard]] engine::EffectDefinition effectWithEverything();

// Hand-built cards that together hold every key, every value name that a writer
// produces, and every older form of condition and cost, each in a form that the
// writer writes again unchanged once read back.
[[nodiscard]] std::vector<engine::CardDefinition> coveringCards();

}  // namespace zelk::protocol::test
