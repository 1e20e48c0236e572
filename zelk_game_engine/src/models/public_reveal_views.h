#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "enum_names.h"
#include "immutable_list.h"
#include "models/card_instances.h"
#include "models/pending_effect.h"

namespace zelk::engine {

// Cards that both players may see for a moment.

ZELK_ENUM(PublicCardRevealZone, hand, life, deckTop);

// inPlace: the card is shown where it lies; handDeckExchange: shown moving between hand and deck.
ZELK_ENUM(PublicCardRevealMotionBehavior, inPlace, handDeckExchange);

// A card shown to a viewer.
struct PublicCardRevealView {
  std::string id;
  std::string ownerPlayerId;
  PublicCardRevealZone zone;
  GameCard card;
  PublicCardRevealMotionBehavior motionBehavior = PublicCardRevealMotionBehavior::inPlace;
  std::optional<std::int64_t> index{};
  // The card whose effect revealed it.
  std::optional<std::string> sourceInstanceId{};
  std::optional<std::string> pendingEffectId{};
  std::optional<std::int64_t> handIndex{};

  friend bool operator==(const PublicCardRevealView&, const PublicCardRevealView&) = default;
};

// revealedHandPlay: the held cards are hand cards revealed so that one may be played.
ZELK_ENUM(PublicSecondHandPurpose, none, revealedHandPlay);

// How many top cards of a player's deck are shown face-down as held.
struct PublicTopDeckPreview {
  std::string playerId{};
  std::int64_t count = 0;

  // An empty player id or a count of 0 or less shows nothing.
  [[nodiscard]] bool showsNothing() const { return playerId.empty() || count <= 0; }

  friend bool operator==(const PublicTopDeckPreview&, const PublicTopDeckPreview&) = default;
};

// A slot of a second hand whose card is shown face-up.
struct PublicSecondHandRevealSlot {
  std::int64_t index;
  GameCard card;
  // The Life position the card came from.
  std::optional<std::int64_t> sourceLifeIndex{};
  bool sourceLifeFaceUp = false;

  friend bool operator==(const PublicSecondHandRevealSlot&, const PublicSecondHandRevealSlot&) = default;
};

// The cards a pending effect holds in view of both players, drawn as a second hand.
struct PublicSecondHandView {
  std::string pendingEffectId;
  std::string ownerPlayerId;
  std::string sourceInstanceId;
  std::int64_t cardCount;
  PublicSecondHandPurpose purpose = PublicSecondHandPurpose::none;
  // Hand cards the strip stands for.
  std::int64_t handReservedCount = 0;
  ImmutableList<std::int64_t> sourceLifeIndices{};
  ImmutableList<PublicSecondHandRevealSlot> revealedSlots{};
  RevealedCardsReservation revealedCardsReservation{};
  // Deck cards to draw as held.
  std::optional<std::int64_t> deckDisplayReservedCount{};
  PublicTopDeckPreview topDeckPreview{};

  friend bool operator==(const PublicSecondHandView&, const PublicSecondHandView&) = default;
};

}  // namespace zelk::engine
