#pragma once

#include <string_view>

#include "cards/generated_card_set.h"

namespace zelk::engine {

// Where the rest of the system asks for the built-in definition of a card.
class ZelkCardRegistry {
 public:
  ZelkCardRegistry() = delete;

  // Every set's table joined in set order (main sets, extra boosters, starter decks,
  // promotional cards); built, with every set's table, on the first read.
  [[nodiscard]] static const CardRegistryMap& nativeDefinitions();

  // The built-in definition of the exact id, or null. Reads no joined or per-set map; in
  // constant time, and without allocating once the first call has built its index.
  [[nodiscard]] static const CardDefinition* definition(std::string_view id);
};

namespace detail {

// Every built-in definition by id, in joining order, without building any set's map.
[[nodiscard]] const CardRegistryMap& allDefinitions();

}  // namespace detail
}  // namespace zelk::engine
