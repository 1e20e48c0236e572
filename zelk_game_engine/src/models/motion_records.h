#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "enum_names.h"
#include "immutable_list.h"
#include "models/card_instances.h"

namespace zelk::engine {

// How the cards of the last applied action moved, for the animation layer.

ZELK_ENUM(CardMoveMotionSource, hand, life, trash, deck, fieldCharacter, stage, pendingSource);
ZELK_ENUM(CardMoveMotionDestination, topDeck, bottomDeck);

// A card that went to the top or bottom of a deck.
struct CardMoveMotionHint {
  std::string ownerPlayerId;
  CardMoveMotionSource source;
  CardMoveMotionDestination destination;
  // Absent for a viewer who may not know the card.
  std::optional<std::string> cardInstanceId{};

  friend bool operator==(const CardMoveMotionHint&, const CardMoveMotionHint&) = default;
};

// The settings of one returning card of a Life look; returnPublicIndex, when not given,
// is publicIndex.
struct LifeLookReturnMotionSlotFields {
  std::int64_t publicIndex = 0;
  std::int64_t sourceLifeIndex = 0;
  std::int64_t destinationLifeIndex = 0;
  std::optional<std::int64_t> returnPublicIndex{};
  std::optional<GameCard> faceUpCard{};
};

// One card of a Life look that goes back into the Life area.
struct LifeLookReturnMotionSlot {
  // Implicit, so that lists of slots can be written as lists of field sets.
  LifeLookReturnMotionSlot(const LifeLookReturnMotionSlotFields& fields = {})
      : publicIndex(fields.publicIndex),
        sourceLifeIndex(fields.sourceLifeIndex),
        destinationLifeIndex(fields.destinationLifeIndex),
        returnPublicIndex(fields.returnPublicIndex.value_or(fields.publicIndex)),
        faceUpCard(fields.faceUpCard) {}

  // Its place in the shown row.
  std::int64_t publicIndex;
  // Where it was in the Life area, and where it goes back to.
  std::int64_t sourceLifeIndex;
  std::int64_t destinationLifeIndex;
  // Its place in the row when it flies back.
  std::int64_t returnPublicIndex;
  // The card, when it is shown face-up.
  std::optional<GameCard> faceUpCard;

  friend bool operator==(const LifeLookReturnMotionSlot&, const LifeLookReturnMotionSlot&) = default;
};

// The cards of a Life area that an effect looked at and put back.
struct LifeLookReturnMotionHint {
  std::string pendingEffectId{};
  // Whose Life area.
  std::string lifePlayerId{};
  // Whose strip showed the cards.
  std::string publicSecondHandOwnerPlayerId{};
  // The card whose effect looked.
  std::string sourceInstanceId{};
  ImmutableList<LifeLookReturnMotionSlot> slots{};

  friend bool operator==(const LifeLookReturnMotionHint&, const LifeLookReturnMotionHint&) = default;
};

ZELK_ENUM(PieceMotionKind, card, don);
ZELK_ENUM(PieceMotionZone, deck, hand, life, trash, leader, character, stage, donDeck, costArea, attachedDon);

// One end of a motion.
struct PieceMotionEndpoint {
  PieceMotionZone zone;
  std::optional<std::int64_t> index{};
  // The card a DON!! card is attached to or taken from.
  std::optional<std::string> targetInstanceId{};
  // The pending effect whose strip holds the piece.
  std::optional<std::string> pendingEffectId{};
  bool bottom = false;

  friend bool operator==(const PieceMotionEndpoint&, const PieceMotionEndpoint&) = default;
};

// One piece (card or DON!!) that moved in the last action.
struct PieceMotionIntent {
  std::string motionId{};
  PieceMotionKind kind;
  std::string ownerPlayerId;
  std::optional<std::string> cardInstanceId{};
  // Present when the viewer may know the card.
  std::optional<std::string> cardPublicId{};
  PieceMotionEndpoint source;
  PieceMotionEndpoint destination;
  // Steps order the motions within the action.
  std::int64_t step = 0;
  std::optional<std::string> causeInstanceId{};
  bool sourceFaceUp = false;
  // Motions with the same group id are timed as one group.
  std::optional<std::string> timingGroupId{};
  std::optional<std::int64_t> timingOrdinal{};
  std::optional<bool> sourceRested{};
  std::optional<bool> destinationRested{};

  friend bool operator==(const PieceMotionIntent&, const PieceMotionIntent&) = default;
};

}  // namespace zelk::engine
