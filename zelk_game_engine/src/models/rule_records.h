#pragma once

#include <cstdint>
#include <string>

#include "cards/effect_filter.h"

namespace zelk::engine {

// The restrictions and negations that card effects leave behind. Each names the card
// whose effect created it and the player at the end of whose turn it expires.

// The target may not attack; with requiredTrashHandCount above 0 it may attack only by
// trashing that many hand cards. Held in leaderAttackRestrictions it forbids attacking
// a Leader.
struct AttackRestriction {
  std::string targetInstanceId;
  std::string sourceInstanceId;
  std::string expiresAtEndOfTurnPlayerId;
  std::int64_t requiredTrashHandCount = 0;

  friend bool operator==(const AttackRestriction&, const AttackRestriction&) = default;
};

// The player's Leader may not attack a Character whose printed cost is maxBaseCost or less.
struct LeaderCharacterAttackRestriction {
  std::string playerId;
  std::string sourceInstanceId;
  std::int64_t maxBaseCost = 0;
  std::string expiresAtEndOfTurnPlayerId;

  friend bool operator==(const LeaderCharacterAttackRestriction&, const LeaderCharacterAttackRestriction&) = default;
};

// No card of the player may attack a Leader.
struct PlayerLeaderAttackRestriction {
  std::string playerId;
  std::string sourceInstanceId;
  std::string expiresAtEndOfTurnPlayerId;

  friend bool operator==(const PlayerLeaderAttackRestriction&, const PlayerLeaderAttackRestriction&) = default;
};

// The card's Blocker may not be activated.
struct BlockerActivationRestriction {
  std::string targetInstanceId;
  std::string sourceInstanceId;
  std::string expiresAtEndOfTurnPlayerId;

  friend bool operator==(const BlockerActivationRestriction&, const BlockerActivationRestriction&) = default;
};

// When this card attacks, no Blocker may be activated.
struct AttackerBlockerRestriction {
  std::string attackerInstanceId;
  std::string sourceInstanceId;
  std::string expiresAtEndOfTurnPlayerId;

  friend bool operator==(const AttackerBlockerRestriction&, const AttackerBlockerRestriction&) = default;
};

// With minBaseCost 0 or more the player may not play Characters of that printed cost or
// more, by any means; with -1 the player may not play cards from hand this turn, while
// plays by effects stay allowed.
struct CharacterPlayRestriction {
  std::string playerId;
  std::string sourceInstanceId;
  std::int64_t minBaseCost = 0;
  std::string expiresAtEndOfTurnPlayerId;

  friend bool operator==(const CharacterPlayRestriction&, const CharacterPlayRestriction&) = default;
};

// The card may not be rested: not to attack, not as a cost, not by an effect.
struct RestRestriction {
  std::string targetInstanceId;
  std::string sourceInstanceId;
  std::string expiresAtEndOfTurnPlayerId;

  friend bool operator==(const RestRestriction&, const RestRestriction&) = default;
};

// The On Play effects of the player's cards are negated.
struct OnPlayEffectNegation {
  std::string playerId;
  std::string sourceInstanceId;
  std::string expiresAtEndOfTurnPlayerId;

  friend bool operator==(const OnPlayEffectNegation&, const OnPlayEffectNegation&) = default;
};

// The card's effects are negated.
struct CardEffectNegation {
  std::string targetInstanceId;
  std::string sourceInstanceId;
  std::string expiresAtEndOfTurnPlayerId;

  friend bool operator==(const CardEffectNegation&, const CardEffectNegation&) = default;
};

// A reduction waiting for the owner's next play of a card that matches the filter.
struct TemporaryCostReduction {
  std::string ownerPlayerId;
  std::string sourceInstanceId;
  // At least 1.
  std::int64_t amount = 1;
  EffectFilter filter{};

  friend bool operator==(const TemporaryCostReduction&, const TemporaryCostReduction&) = default;
};

// The base cost of an Event a player activated this turn.
struct PlayerEventBaseCostRecord {
  std::string playerId;
  std::int64_t baseCost = 0;

  friend bool operator==(const PlayerEventBaseCostRecord&, const PlayerEventBaseCostRecord&) = default;
};

}  // namespace zelk::engine
