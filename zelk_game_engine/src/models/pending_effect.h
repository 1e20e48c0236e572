#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cards/ability_definition.h"
#include "enum_names.h"
#include "immutable_list.h"
#include "models/card_instances.h"
#include "ordered_map.h"

namespace zelk::engine {

ZELK_ENUM(RevealedCardsReservationZone, none, deck, life);

// The top cards of a deck or Life area that a waiting effect holds; the none
// reservation (zone none, "", 0) holds nothing.
struct RevealedCardsReservation {
  RevealedCardsReservationZone zone = RevealedCardsReservationZone::none;
  std::string playerId{};
  std::int64_t count = 0;

  [[nodiscard]] static RevealedCardsReservation none() { return {}; }

  friend bool operator==(const RevealedCardsReservation&, const RevealedCardsReservation&) = default;
};

ZELK_ENUM(RevealedCardOriginZone, life);

// Where a revealed card came from, so that it can be put back or shown in place.
struct RevealedCardOrigin {
  RevealedCardOriginZone zone = RevealedCardOriginZone::life;
  std::string playerId{};
  // Counted from 0; -1 when unknown.
  std::int64_t index = -1;
  bool lifeFaceUp = false;

  friend bool operator==(const RevealedCardOrigin&, const RevealedCardOrigin&) = default;
};

// The fields a copy of PendingEffect may replace; a clear flag wins over a value.
struct PendingEffectChanges {
  std::optional<std::string> resolverPlayerId{};
  std::optional<bool> costsPaid{};
  std::optional<bool> triggerAccepted{};
  std::optional<std::int64_t> resolutionStep{};
  std::optional<std::int64_t> resolutionProgress{};
  std::optional<ImmutableList<GameCard>> revealedCards{};
  std::optional<bool> revealedChoiceResolved{};
  std::optional<ImmutableList<std::string>> revealedSelectedCardIds{};
  std::optional<ImmutableList<std::string>> publicRevealedHandCardIds{};
  std::optional<OrderedMap<std::string, RevealedCardOrigin>> revealedCardOrigins{};
  std::optional<OrderedMap<std::string, std::string>> storedSelectedTargets{};
  std::optional<std::string> afterResolutionEventActivatorId{};
  std::optional<std::int64_t> afterResolutionEventBaseCost{};
  std::optional<std::string> simultaneousGroupId{};
  std::optional<std::int64_t> repeatRemaining{};
  std::optional<RevealedCardsReservation> revealedCardsReservation{};
  bool clearSimultaneousGroupId = false;
};

// An ability waiting to resolve or waiting for a player's decision. `id`, the owner, the
// source, the ability and the Life origin are never replaced by a copy.
struct PendingEffect {
  std::string id;
  std::string ownerPlayerId;
  // Who makes the decisions of the current step.
  std::string resolverPlayerId;
  // As it was when queued.
  GameCard sourceCard;
  // A zone word such as "leader", "character" or "stage".
  std::string sourceZone;
  AbilityDefinition ability;
  bool costsPaid = false;
  bool triggerAccepted = false;
  std::int64_t resolutionStep = 0;
  // Progress inside the current effect.
  std::int64_t resolutionProgress = 0;
  ImmutableList<GameCard> revealedCards{};
  bool revealedChoiceResolved = false;
  ImmutableList<std::string> revealedSelectedCardIds{};
  // Hand cards this effect has shown to both players.
  ImmutableList<std::string> publicRevealedHandCardIds{};
  OrderedMap<std::string, RevealedCardOrigin> revealedCardOrigins{};
  // Selections and working values kept between steps, in the form of GameAction::selectedTargets.
  OrderedMap<std::string, std::string> storedSelectedTargets{};
  std::optional<std::int64_t> sourceLifeIndex{};
  bool sourceLifeFaceUp = false;
  std::optional<std::string> afterResolutionEventActivatorId{};
  std::optional<std::int64_t> afterResolutionEventBaseCost{};
  std::optional<std::string> simultaneousGroupId{};
  std::int64_t repeatRemaining = 1;
  RevealedCardsReservation revealedCardsReservation{};

  // A new PendingEffect sharing every list and map it does not replace.
  [[nodiscard]] PendingEffect copyWith(const PendingEffectChanges& changes = {}) const;

  friend bool operator==(const PendingEffect&, const PendingEffect&) = default;
};

}  // namespace zelk::engine
