#pragma once

// The printed texts of a built-in card, written from its definition: each ability
// as one line (its timing, its cost, its conditions and its steps), the keywords
// first, and the Trigger abilities apart, in English or French.

#include "cards/card_definition.h"

#include <string>
#include <string_view>

namespace zelk::server {

enum class CardTextLanguage { english, french };

struct PrintedCardTexts {
  std::string effect;   // the empty text for a card without keywords or abilities
  std::string trigger;  // the empty text for a card without a Trigger ability
};

[[nodiscard]] PrintedCardTexts printedCardTexts(const engine::CardDefinition& card, CardTextLanguage language);

// One ability as a line, such as "[On Play] Draw 2 cards.".
[[nodiscard]] std::string printedAbilityText(const engine::AbilityDefinition& ability, CardTextLanguage language);

}  // namespace zelk::server
