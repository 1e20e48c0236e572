/*
 * Takes cards out of a player's Life and carries them on to the hand, or to the bottom of the deck
 * under the face-up rule of Leader ST13-003. States are values: a function returns a changed copy,
 * or the state it was given when the player is unknown or the zone move reports an error. Removal
 * and placement are separate calls, so a card may lie in no zone between them; moveLifeCardToHand
 * therefore accepts both a card still in Life and one already removed.
 */
#include "engine/engine_damage.h"

#include <algorithm>

#include "engine/engine_internal.h"

namespace zelk::engine::detail {
namespace {

bool lifeCardIsFaceUp(const GamePlayer& player, const std::string& instanceId) {
  return std::any_of(player.life.begin(), player.life.end(),
                     [&](const LifeCard& life) { return life.card.instanceId == instanceId && life.faceUp; });
}

bool lifeHolds(const GamePlayer& player, const std::string& instanceId) {
  return std::any_of(player.life.begin(), player.life.end(),
                     [&](const LifeCard& life) { return life.card.instanceId == instanceId; });
}

template <typename Cards>
bool holds(const Cards& cards, const std::string& instanceId) {
  return std::any_of(cards.begin(), cards.end(), [&](const auto& card) { return card.instanceId == instanceId; });
}

}  // namespace

bool st13003FaceUpLifeRuleApplies(const GameState& state, const std::string& playerId) {
  const GamePlayer* player = findPlayer(state, playerId);
  return player && player->leader.card.publicId == "ST13-003";
}

bool faceUpLifeToHandGoesBottomDeck(const GameState& state, const std::string& playerId, const GameCard& card,
                                    bool sourceLifeFaceUp) {
  if (!st13003FaceUpLifeRuleApplies(state, playerId)) return false;
  // A card already taken out of Life can no longer be looked up there, so sourceLifeFaceUp carries
  // the side it showed; for a card still in Life the zone itself answers.
  return sourceLifeFaceUp || lifeCardIsFaceUp(state.playerById(playerId), card.instanceId);
}

GameState removeLifeCard(const GameState& state, const std::string& playerId, const GameCard& card,
                         bool deferLifeBecameZero) {
  const GamePlayer* before = findPlayer(state, playerId);
  if (!before) return state;
  const ZoneRemoval removal = removeCardFromZone(state, card, playerId, CardZoneMoveSource::life);
  if (removal.error) return state;
  GameState next = clearUsedAbilityKeysForCard(removal.state, card.instanceId);
  next = queueLifeRemovedOrDefer(next, playerId, deferLifeBecameZero);
  // The Life before the removal is compared with the Life after it, so the zero event belongs to
  // the step from some cards to none: taking 1 of 3 returns here, taking the last one goes on.
  if (before->life.empty() || !removal.state.playerById(playerId).life.empty()) return next;
  if (deferLifeBecameZero) {
    return withDeferredDamageEvent(next,
                                   DamageDeferredEvent{.kind = DamageDeferredEventKind::lifeBecameZero, .playerId = playerId});
  }
  return queueLifeBecameZeroOrDefer(next, playerId);
}

GameState moveLifeCardToHand(const GameState& state, const std::string& playerId, const GameCard& card,
                             bool sourceLifeFaceUp) {
  const GamePlayer* player = findPlayer(state, playerId);
  if (!player) return state;
  const bool toDeckBottom = faceUpLifeToHandGoesBottomDeck(state, playerId, card, sourceLifeFaceUp);
  // Still in Life: one zone move both removes and places the card, and an error keeps the old
  // state.
  if (lifeHolds(*player, card.instanceId)) {
    const CardZoneMoveResult moved =
        applyCardZoneMove(state, card,
                          toDeckBottom ? CardZoneMoveDestination::bottomDeck : CardZoneMoveDestination::hand,
                          playerId, CardZoneMoveSource::life);
    return moved.error ? state : moved.state;
  }
  // The card was removed earlier. If it has since reached a zone, adding it again would put the
  // same instance in two places.
  if (playerAlreadyHasCardInKnownZone(*player, card.instanceId)) return state;
  if (toDeckBottom) {
    // This path queues no added-to-hand event, because the card never enters the hand.
    const GamePlayer placed = player->copyWith({.deck = player->deck.pushBack(card)});
    return clearUsedAbilityKeysForCard(state.copyWith({.players = replacePlayer(state.players, placed)}),
                                       card.instanceId);
  }
  const GamePlayer placed = player->copyWith({.hand = player->hand.pushBack(card)});
  const GameState next =
      clearUsedAbilityKeysForCard(state.copyWith({.players = replacePlayer(state.players, placed)}), card.instanceId);
  return queueLifeAddedToHandOrDefer(next, playerId);
}

bool hasPendingDirectDamageContinuation(const GameState& state) {
  return std::any_of(state.pendingEffects.begin(), state.pendingEffects.end(), [](const PendingEffect& pending) {
    const std::string* mark = pending.storedSelectedTargets.find("__directDamageContinuation");
    return mark && *mark == "true";
  });
}

bool playerAlreadyHasCardInKnownZone(const GamePlayer& player, const std::string& instanceId) {
  if (holds(player.hand, instanceId) || holds(player.trash, instanceId) || holds(player.deck, instanceId)) return true;
  if (lifeHolds(player, instanceId)) return true;
  if (std::any_of(player.characters.begin(), player.characters.end(),
                  [&](const BoardCard& character) { return character.card.instanceId == instanceId; })) {
    return true;
  }
  return player.stage && player.stage->card.instanceId == instanceId;
}

}  // namespace zelk::engine::detail
