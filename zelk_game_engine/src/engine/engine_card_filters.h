#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cards/card_definition.h"
#include "cards/effect_definition.h"
#include "cards/effect_filter.h"
#include "engine/static_ability_guard.h"
#include "immutable_list.h"
#include "models/card_instances.h"
#include "models/game_action.h"
#include "models/game_state.h"
#include "ordered_map.h"

// Whether a card passes an effect's filter, whether an effect target reaches a card of
// a given owner and kind, and how names, types, colours and attributes compare.

namespace zelk::engine::detail {

// Trims Unicode white space and the byte-order mark from both ends, then lower-cases
// with a locale-independent mapping, so that every text comparison of card data agrees.
[[nodiscard]] std::string normalizeFilterText(std::string_view text);
// Some normalised entry equals the normalised text.
[[nodiscard]] bool containsNormalized(const ImmutableList<std::string>& list, std::string_view text);
// Some normalised entry of b equals some normalised entry of a.
[[nodiscard]] bool intersectsNormalized(const ImmutableList<std::string>& a, const ImmutableList<std::string>& b);
// Some normalised value contains some non-empty normalised needle: the one comparison
// that matches parts of texts, so that a type of several words includes each word.
[[nodiscard]] bool includesNormalized(const ImmutableList<std::string>& values,
                                      const ImmutableList<std::string>& needles);

// The aliases a definition carries as "nameAlias:" markers, in ability then effect order.
[[nodiscard]] std::vector<std::string> cardNameAliases(const CardDefinition& definition);
// The printed name, a carried alias or a fixed alias of the card id is among the names.
[[nodiscard]] bool cardMatchesAnyName(const CardDefinition& definition, const ImmutableList<std::string>& names);
// No abilities and no keywords.
[[nodiscard]] bool hasNoBaseEffect(const CardDefinition& definition);

// The card under test. A view of values owned by the caller, built per test.
struct CardFilterSubject {
  const GameCard& card;
  const CardDefinition& definition;
  // Present when the card is tested as a board card.
  const BoardCard* boardCard = nullptr;
  // When absent the printed cost is compared.
  std::optional<std::int64_t> currentCost{};
  // When absent the printed power is compared.
  std::optional<std::int64_t> currentPower{};
};

// The context of a filter test.
struct CardFilterMatcher {
  const GameState& state;
  // The selections of the action being validated.
  const OrderedMap<std::string, std::string>& selectedTargets;
  // Read by excludeSource.
  std::optional<std::string> sourceInstanceId{};
  // The player whose side counts as own for the Life and DON!! cost caps; when absent
  // the subject card's owner.
  std::optional<std::string> referencePlayerId{};
  const StaticAbilityGuard& guard;

  [[nodiscard]] bool matches(const CardFilterSubject& subject, const EffectFilter& filter) const;
  // The card stored under "costHandCard" and the definition share a name either way.
  [[nodiscard]] bool hasSameNameAsSelection(const CardDefinition& definition) const;
  // Both have colours and share none with the card stored under the key.
  [[nodiscard]] bool hasDifferentColorThanSelection(const CardDefinition& definition,
                                                    const std::string& selectionKey) const;
};

// A Leader, Character or Stage-as-board-card: its current power and effective cost take part.
[[nodiscard]] bool boardMatchesFilter(const GameState& state, const BoardCard& card, const EffectFilter& filter,
                                      const GameAction& action,
                                      const std::optional<std::string>& referencePlayerId = std::nullopt,
                                      const std::optional<std::string>& sourceInstanceId = std::nullopt,
                                      const StaticAbilityGuard& guard = {});
// A card in any other zone: only printed values take part.
[[nodiscard]] bool definitionMatchesFilter(const GameState& state, const GameCard& card, const EffectFilter& filter,
                                           const GameAction& action,
                                           const std::optional<std::string>& referencePlayerId = std::nullopt);

// Whether the target covers a card of that owner and kind, seen from the reference
// player; none for a target that names no board card kind (every caller reads it as no).
[[nodiscard]] std::optional<bool> effectTargetAllows(EffectTarget target, const std::string& referencePlayerId,
                                                     const std::string& ownerPlayerId, bool isLeader,
                                                     bool isStage = false);

// Whether several board-choice steps of one ability are the same choice.
[[nodiscard]] bool effectFiltersAreEquivalent(const EffectFilter& a, const EffectFilter& b);
[[nodiscard]] bool effectFilterListsAreEquivalent(const ImmutableList<EffectFilter>& a,
                                                  const ImmutableList<EffectFilter>& b);
[[nodiscard]] bool sameStringLists(const ImmutableList<std::string>& a, const ImmutableList<std::string>& b);
[[nodiscard]] bool sameCardTypeIntMaps(const OrderedMap<CardType, std::int64_t>& a,
                                       const OrderedMap<CardType, std::int64_t>& b);

}  // namespace zelk::engine::detail
