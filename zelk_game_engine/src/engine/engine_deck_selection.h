#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cards/effect_definition.h"
#include "cards/effect_filter.h"
#include "engine/engine_effect_models.h"
#include "enum_names.h"
#include "immutable_list.h"
#include "models/card_instances.h"
#include "models/pending_choice_views.h"

// The descriptions of the effects that select cards from a player's deck.

namespace zelk::engine {

// Only identity is used; the order carries no meaning.
ZELK_DETAIL_ENUM(DeckSelectionMode, lookTopAndMove, searchDeckAndMove, playFromDeck);

namespace detail {

struct DeckSelectionDescriptor {
  DeckSelectionMode mode;
  EffectDefinition effect;
  // Present for searchDeckAndMove and playFromDeck.
  std::optional<CardMoveDescriptor> cardMove{};
};

// What is selected among the looked cards.
struct LookedDeckPacketSelection {
  std::string selectionKey;
  EffectCardDestination destination;
  EffectFilter filter{};
  bool upTo = false;
  // The effect's selectionAmount.
  std::int64_t amount = 1;

  friend bool operator==(const LookedDeckPacketSelection&, const LookedDeckPacketSelection&) = default;
};

// One look at the top of a deck.
struct LookedDeckPacketDescriptor {
  EffectDefinition effect;
  // deckTop, revealed or deckOrder.
  PendingEffectChoiceZone choiceZone;
  // Where the looked cards that are not selected may go ("top", "bottom"): empty when
  // they go to the trash, one entry when fixed, two when the player chooses.
  ImmutableList<std::string> remainingPlacements{};
  // Absent when nothing is selected and the cards only go back in an order.
  std::optional<LookedDeckPacketSelection> selection{};

  friend bool operator==(const LookedDeckPacketDescriptor&, const LookedDeckPacketDescriptor&) = default;
};

// The looked cards as answered, and the rest in the order they will be placed.
struct LookedDeckPacketOrder {
  ImmutableList<GameCard> complete{};
  ImmutableList<GameCard> remaining{};
};

}  // namespace detail
}  // namespace zelk::engine
