#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cards/ability_definition.h"
#include "cards/ability_event_filter.h"
#include "enum_names.h"
#include "models/card_instances.h"

namespace zelk::engine {

// The flush dispatches on the position of these values.
ZELK_ENUM(DeferredAutoEventKind, cardDrawn, cardPlayed, characterKo, donGiven, donReturned, lifeAddedToHand,
          lifeRemoved, lifeBecameZero, lifeDamageDealt, triggerActivated, handTrashedByEffect, characterBecameRested,
          characterRestedByEffect, characterRemovedByEffect);

// An event whose automatic abilities wait until the current resolution is over.
struct DeferredAutoEvent {
  DeferredAutoEventKind kind;
  // Who drew, played, gave or returned DON!!, lost Life, trashed from hand, or owns the
  // K.O.'d, rested or removed Character; for lifeDamageDealt, who dealt the damage.
  std::string playerId;
  std::optional<GameCard> sourceCard{};
  std::optional<std::string> sourceZone{};
  // For characterRestedByEffect: the card whose effect rested the Character.
  std::optional<GameCard> effectSourceCard{};
  // For cardPlayed: the zone played from (absent means sourceZone); for
  // characterRestedByEffect: the zone of the effect's source card.
  std::optional<std::string> originZone{};
  bool playedFromHand = false;
  bool playedUsingCharacterEffect = false;
  // A K.O. or life damage whose cause is still any when flushed counts as an effect's.
  AbilityEventCause eventCause = AbilityEventCause::any;
  std::optional<std::string> eventPlayerId{};
  // For lifeDamageDealt: who took the damage (absent means the opponent of playerId);
  // for characterRestedByEffect: the Character's owner.
  std::optional<std::string> affectedPlayerId{};
  std::int64_t eventCount = 1;
  AbilityEventMovement movement = AbilityEventMovement::any;
  bool sourceEffectsNegated = false;

  friend bool operator==(const DeferredAutoEvent&, const DeferredAutoEvent&) = default;
};

ZELK_ENUM(DelayedEffectTiming, endOfTurn);

// An ability scheduled to resolve at the end of a turn.
struct DelayedEffect {
  // "delayed-", turn number, "-", 1-based position, "-", source instance id, "-", ability key.
  std::string id;
  std::string ownerPlayerId;
  // The player at the end of whose turn it is queued.
  std::string turnPlayerId;
  GameCard sourceCard;
  std::string sourceZone;
  DelayedEffectTiming timing = DelayedEffectTiming::endOfTurn;
  AbilityDefinition ability;

  friend bool operator==(const DelayedEffect&, const DelayedEffect&) = default;
};

}  // namespace zelk::engine
