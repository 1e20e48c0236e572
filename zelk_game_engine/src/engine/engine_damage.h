#pragma once

// The Life cards that damage takes: removing one from its owner's Life, sending a taken
// card on to the hand (or to the bottom of the deck under the face-up Life rule of one
// Leader), and the mark that keeps a damaging effect open behind the Trigger it set off.

#include <string>

#include "models/card_instances.h"
#include "models/game_player.h"
#include "models/game_state.h"

namespace zelk::engine::detail {

// The player's Leader turns face-up Life cards bound for the hand to the bottom of the deck.
[[nodiscard]] bool st13003FaceUpLifeRuleApplies(const GameState& state, const std::string& playerId);
[[nodiscard]] bool faceUpLifeToHandGoesBottomDeck(const GameState& state, const std::string& playerId,
                                                  const GameCard& card, bool sourceLifeFaceUp = false);
// Battle damage holds the Life-became-zero event back in the combat with
// `deferLifeBecameZero`; a card not in the Life leaves the state unchanged.
[[nodiscard]] GameState removeLifeCard(const GameState& state, const std::string& playerId, const GameCard& card,
                                       bool deferLifeBecameZero = false);
// Where a taken Life card goes once its Trigger step is done.
[[nodiscard]] GameState moveLifeCardToHand(const GameState& state, const std::string& playerId, const GameCard& card,
                                           bool sourceLifeFaceUp);
[[nodiscard]] bool hasPendingDirectDamageContinuation(const GameState& state);
// The Leader is not searched.
[[nodiscard]] bool playerAlreadyHasCardInKnownZone(const GamePlayer& player, const std::string& instanceId);

}  // namespace zelk::engine::detail
