#pragma once

// The one order of card ids wherever cards or deck contents are listed by set:
// by the family of the set code, then the set number, then the card number, all
// numerically, so "TW02-010" comes before "TW10-001" and every main-set card
// before every extra-booster card.

#include "cards/tidewake_card.h"

#include <cstdint>
#include <string_view>

namespace zelk::online::cards {

// Negative when a comes first, 0 when equal, positive when b comes first.
[[nodiscard]] int compareCardIdsBySetNumber(std::string_view a, std::string_view b);
[[nodiscard]] int compareCardsBySetNumber(const TidewakeCard& a, const TidewakeCard& b);

namespace detail {

struct ParsedCardId {
  std::int64_t familyRank = 999;
  std::int64_t setNumber = 999999;
  std::int64_t cardNumber = 999999;

  [[nodiscard]] static ParsedCardId parse(std::string_view id);
};

}  // namespace detail
}  // namespace zelk::online::cards
