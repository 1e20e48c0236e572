#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "enum_names.h"
#include "immutable_list.h"
#include "ordered_map.h"

namespace zelk::engine {

// The action pipeline dispatches on the position of these values.
ZELK_ENUM(GameActionType, keepOpeningHand, takeMulligan, advancePhase, endTurn, playCard, activateAbility, giveDon,
          declareAttack, activateBlocker, activateCounter, advanceCombat, resolvePendingEffect, declinePendingEffect,
          concede, training);

// The training operations dispatch on the position of these values.
ZELK_ENUM(TrainingOperation, draw, addDon, shuffleDeck, toggleLifeFace, setBoardRested, setDonRested, moveCard, moveDon,
          reorderDeck);

ZELK_ENUM(TrainingCardZone, deck, hand, life, trash, leader, character, stage, donDeck, costAreaDon, attachedDon);

// The operation of a training action.
struct TrainingActionData {
  TrainingOperation operation;
  // The cards (or DON!! ids) operated on.
  ImmutableList<std::string> cardInstanceIds{};
  std::optional<TrainingCardZone> sourceZone{};
  std::optional<TrainingCardZone> destinationZone{};
  std::optional<std::int64_t> sourceIndex{};
  ImmutableList<std::int64_t> sourceIndices{};
  std::optional<bool> lifeFaceUp{};
  std::optional<bool> destinationRested{};
  std::optional<std::int64_t> destinationIndex{};
  // The new deck order for reorderDeck.
  ImmutableList<std::string> orderedCardInstanceIds{};
  std::optional<std::int64_t> boardSlotIndex{};
  // The card that receives a moved DON!! card.
  std::optional<std::string> destinationTargetInstanceId{};

  friend bool operator==(const TrainingActionData&, const TrainingActionData&) = default;
};

// One decision of one player. Which fields a type uses is fixed per type; steps that
// complete an action build a new one field by field.
struct GameAction {
  GameActionType type;
  std::string playerId;
  // The card the action is about: hand card, attacker, Blocker, Counter, ability source.
  std::optional<std::string> cardInstanceId{};
  // The attack target or DON!! recipient.
  std::optional<std::string> targetInstanceId{};
  bool targetIsLeader = false;
  // The Character trashed to make room when a Character is played onto a full field.
  std::optional<std::string> replacementInstanceId{};
  std::optional<std::string> abilityKey{};
  // In the order chosen.
  ImmutableList<std::string> selectedDonIds{};
  // Selection key to the chosen value: an instance id, ids joined by ",", a DON!! id, an
  // option id or a fixed word. Keys beginning with "__" carry flags whose value is "true".
  OrderedMap<std::string, std::string> selectedTargets{};
  // The yes or no where an action offers to go on or to skip.
  bool activate = true;
  std::optional<TrainingActionData> trainingData{};

  friend bool operator==(const GameAction&, const GameAction&) = default;
};

}  // namespace zelk::engine
