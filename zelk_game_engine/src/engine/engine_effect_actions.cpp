/*
 * Resolves the card that a play effect's answer names, decides whether that pick is allowed, and
 * activates an Event's Main ability through an effect. Lookups choose a zone from the effect's
 * type and source, copy its cards and search them by instance id. Validation then tests type,
 * restrictions and filter, returning the first reason for refusal. Activation checks everything
 * before moving a card from hand to trash, then queues the ability. The event reporting the
 * activation is queued at once or attached to the pending effects that the queueing added.
 */
#include "engine/engine_effect_actions.h"

#include "engine/engine_internal.h"

namespace zelk::engine::detail {
namespace {

// The member pointer selects which card list of the player to read. An unknown player yields an
// empty list, so callers see "card not found" instead of a null pointer. The result is a copy that
// callers may extend without touching the state.
std::vector<GameCard> zoneOf(const GameState& state, const std::string& playerId,
                             ImmutableList<GameCard> GamePlayer::*zone) {
  const GamePlayer* player = findPlayer(state, playerId);
  return player ? (player->*zone).vector() : std::vector<GameCard>{};
}

// The hand searched belongs to the player that handTargetPlayerIdForEffect names, which need not
// be the owner of the pending effect.
std::vector<GameCard> handTargetHand(const GameState& state, const PendingEffect& pending,
                                     const EffectDefinition& effect) {
  return zoneOf(state, handTargetPlayerIdForEffect(state, pending, effect), &GamePlayer::hand);
}

std::vector<GameCard> ownerTrash(const GameState& state, const PendingEffect& pending) {
  return zoneOf(state, pending.ownerPlayerId, &GamePlayer::trash);
}

// Hand cards come first, and firstWithId stops at the first match, so the hand is searched before
// the trash.
std::vector<GameCard> ownerHandThenTrash(const GameState& state, const PendingEffect& pending) {
  std::vector<GameCard> cards = zoneOf(state, pending.ownerPlayerId, &GamePlayer::hand);
  const std::vector<GameCard> trash = ownerTrash(state, pending);
  cards.insert(cards.end(), trash.begin(), trash.end());
  return cards;
}

// Life entries wrap their card, so zoneOf cannot read them; the cards are unwrapped here in their
// existing order.
std::vector<GameCard> ownerLifeCards(const GameState& state, const PendingEffect& pending) {
  std::vector<GameCard> cards;
  if (const GamePlayer* owner = findPlayer(state, pending.ownerPlayerId)) {
    for (const auto& life : owner->life) cards.push_back(life.card);
  }
  return cards;
}

// Yields the candidates for the effect's own selection move, not the deck as it stands, so a card
// in the deck can still be reported as unavailable.
std::vector<GameCard> ownerDeckSearchCandidates(const GameState& state, const PendingEffect& pending,
                                                const EffectDefinition& effect) {
  const GamePlayer* owner = findPlayer(state, pending.ownerPlayerId);
  return owner ? deckMoveCandidates(*owner, searchDeckAndMoveSelectionMove(effect)) : std::vector<GameCard>{};
}

// Returns a copy, so the result stays valid after the temporary zone list is gone. An empty list
// or an unknown id gives no value.
std::optional<GameCard> firstWithId(const std::vector<GameCard>& cards, const std::string& id) {
  for (const auto& card : cards) {
    if (card.instanceId == id) return card;
  }
  return std::nullopt;
}

bool isType(const EffectDefinition& effect, EffectType type) { return effect.type == type; }

// Both parts are needed: the same two effect types can also send the selection to destinations
// other than the field.
bool selectionGoesToField(const EffectDefinition& effect) {
  return (isType(effect, EffectType::searchDeckAndMoveSelection) ||
          isType(effect, EffectType::lookAtTopDeckCardsAndMoveSelection)) &&
         effect.selectedDestination == EffectCardDestination::field;
}

// The zone a play effect's pick is looked up in, in the order of the validation.
std::optional<std::vector<GameCard>> validationZone(const GameState& state, const PendingEffect& pending,
                                                    const EffectDefinition& effect) {
  // The first matching test wins, so the order matters wherever an effect satisfies more than one
  // of them.
  if (playFromZoneUsesSource(effect, EffectPlaySource::hand)) return handTargetHand(state, pending, effect);
  // For activating a Main ability, trash is the one source singled out; every other source that
  // gets this far is looked up in the hand.
  if (playFromZoneActivatesMain(effect)) {
    if (effect.playSource == EffectPlaySource::trash) return ownerTrash(state, pending);
    return handTargetHand(state, pending, effect);
  }
  if (isType(effect, EffectType::playOrAddLifeFromZone) ||
      isType(effect, EffectType::revealHandThenPlayOneAndRestOtherIfCheap)) {
    return handTargetHand(state, pending, effect);
  }
  if (isType(effect, EffectType::revealTopLifeAndPlayIfMatches)) return ownerLifeCards(state, pending);
  if (playFromZoneUsesSource(effect, EffectPlaySource::handOrTrash)) return ownerHandThenTrash(state, pending);
  if (playFromZoneUsesSource(effect, EffectPlaySource::deck)) return deckPlayCandidates(state, pending, effect);
  if (playFromZoneUsesSource(effect, EffectPlaySource::trash)) return ownerTrash(state, pending);
  if (isType(effect, EffectType::playCharacterPairFromTrash)) return ownerTrash(state, pending);
  if (isType(effect, EffectType::searchDeckAndMoveSelection)) return ownerDeckSearchCandidates(state, pending, effect);
  if (isType(effect, EffectType::lookAtTopDeckCardsAndMoveSelection)) {
    return lookedDeckPlayCandidates(state, pending, effect);
  }
  // No value means the effect has no zone to pick from. The validation treats this like an empty
  // zone: the card is not found.
  return std::nullopt;
}

// Affects only the wording of a refusal; the type rule itself is in playEffectCanPlayCardType.
bool playsCharacterCardsOnly(const EffectDefinition& effect) {
  return effect.playCardType != EffectPlayCardType::card && !isType(effect, EffectType::playOrAddLifeFromZone);
}

}  // namespace

// Returns the named card without judging whether it may be played; that is the job of
// validatePlayCharacterSelection. The zone choice is a separate chain from validationZone, so a
// new play effect type has to be considered in both.
std::optional<GameCard> selectedCardForPlaySelection(const GameState& state, const PendingEffect& pending,
                                                     const EffectDefinition& effect,
                                                     const std::string& selectedInstanceId) {
  std::vector<GameCard> zone;
  // The handOrTrash source is kept out of this branch because it would otherwise search the hand
  // alone and miss a card in the trash; it has its own branch below.
  if (playFromZoneSourceIncludesHand(effect) && !playFromZoneUsesSource(effect, EffectPlaySource::handOrTrash)) {
    zone = handTargetHand(state, pending, effect);
  } else if (isType(effect, EffectType::playOrAddLifeFromZone) ||
             isType(effect, EffectType::revealHandThenPlayOneAndRestOtherIfCheap)) {
    zone = handTargetHand(state, pending, effect);
  } else if (isType(effect, EffectType::revealTopLifeAndPlayIfMatches)) {
    zone = ownerLifeCards(state, pending);
  } else if (playFromZoneUsesSource(effect, EffectPlaySource::handOrTrash)) {
    zone = ownerHandThenTrash(state, pending);
  } else if (playFromZoneUsesSource(effect, EffectPlaySource::deck)) {
    zone = deckPlayCandidates(state, pending, effect);
  } else if (playFromZoneUsesSource(effect, EffectPlaySource::trash)) {
    zone = ownerTrash(state, pending);
  } else if (isType(effect, EffectType::searchDeckAndMoveSelection)) {
    zone = ownerDeckSearchCandidates(state, pending, effect);
  } else if (isType(effect, EffectType::lookAtTopDeckCardsAndMoveSelection)) {
    zone = lookedDeckPlayCandidates(state, pending, effect);
  }
  // If no branch applied, the zone is still empty and the result is no card.
  return firstWithId(zone, selectedInstanceId);
}

// The checks run from general to specific, and the first failure supplies the message. No value
// means the pick is accepted.
std::optional<std::string> validatePlayCharacterSelection(const GameState& state, const PendingEffect& pending,
                                                          const EffectDefinition& effect, const GameAction& action,
                                                          const std::string& selectedInstanceId) {
  // A missing zone and a zone without the card end in the same refusal; the effect type then only
  // decides how it is worded.
  const auto zone = validationZone(state, pending, effect);
  const auto card = zone ? firstWithId(*zone, selectedInstanceId) : std::nullopt;
  if (!card) {
    const bool fromZone = (effect.type == EffectType::playFromZoneEffect &&
                           (effect.playSource == EffectPlaySource::deck ||
                            effect.playSource == EffectPlaySource::handOrTrash ||
                            effect.playSource == EffectPlaySource::trash)) ||
                          isType(effect, EffectType::revealTopLifeAndPlayIfMatches) ||
                          isType(effect, EffectType::searchDeckAndMoveSelection) ||
                          isType(effect, EffectType::lookAtTopDeckCardsAndMoveSelection);
    return fromZone ? "The chosen card is not available from that zone." : "The chosen card is not in hand.";
  }
  // The instance id identified one copy of the card; its rules come from the definition looked up
  // by public id.
  const CardDefinition& definition = cardDefinition(state, card->publicId);
  const bool activatesMain = playFromZoneActivatesMain(effect);
  // Example: a Stage picked for revealTopLifeAndPlayIfMatches reaches the last line of
  // playEffectCanPlayCardType, which accepts Characters alone, so the pick is refused here before
  // the filter is looked at.
  if (!playEffectCanPlayCardType(effect, definition.type)) {
    if (activatesMain) return "Only Event cards can be activated.";
    if (playsCharacterCardsOnly(effect)) return "Only Character cards can be played.";
    return "Only Character or Stage cards can be played.";
  }
  // Skipped when the effect activates a Main ability, since the Event is then activated and not
  // played.
  if (!activatesMain && cardCannotBePlayedByEffects(state, *card)) return "This card cannot be played by effects.";
  // The restriction is looked up for the card's owner, not the effect's owner; the two can differ
  // when the hand searched is another player's.
  if (playEffectWouldPlayCharacterToField(effect, definition) &&
      characterPlayToFieldRestricted(state, card->ownerPlayerId, definition)) {
    return "This Character cannot be played now.";
  }
  if (definitionMatchesFilter(state, *card, effect.filter, action)) return std::nullopt;
  if (activatesMain) return "The chosen Event does not match this effect.";
  if (playsCharacterCardsOnly(effect)) return "The chosen Character does not match this effect.";
  return "The chosen card does not match this effect.";
}

// Stages give false even when they go to the field, so the Character restriction in the validation
// does not touch them.
bool playEffectWouldPlayCharacterToField(const EffectDefinition& effect, const CardDefinition& definition) {
  if (definition.type != CardType::character) return false;
  return isType(effect, EffectType::playFromZoneEffect) || isType(effect, EffectType::revealTopLifeAndPlayIfMatches) ||
         isType(effect, EffectType::playOrAddLifeFromZone) || selectionGoesToField(effect);
}

// playFromZoneEffect carries its own card type rule and must be answered first; otherwise it would
// fall through to the Character-only default.
bool playEffectCanPlayCardType(const EffectDefinition& effect, CardType type) {
  if (isType(effect, EffectType::playFromZoneEffect)) return playFromZoneCardTypeMatches(effect, type);
  if (isType(effect, EffectType::playOrAddLifeFromZone) || selectionGoesToField(effect)) {
    return type == CardType::character || type == CardType::stage;
  }
  return type == CardType::character;
}

bool effectPlaysCharacterFromSelection(const EffectDefinition& effect, const PendingEffect& pending) {
  if (playFromZonePlaysToField(effect) && !playFromZonePlaysPendingSource(effect)) return true;
  if (isType(effect, EffectType::playOrAddLifeFromZone)) {
    // This effect can also end with the card going to life, so the stored choice decides. If
    // nothing is stored yet, or it is not "play", this test does not return true and the later
    // ones follow.
    const std::string* destination = pending.storedSelectedTargets.find("__playOrLifeDestination");
    if (destination && *destination == "play") return true;
  }
  if (isType(effect, EffectType::playCharacterPairFromTrash) ||
      isType(effect, EffectType::revealHandThenPlayOneAndRestOtherIfCheap) ||
      (isType(effect, EffectType::searchDeckAndMoveSelection) &&
       effect.selectedDestination == EffectCardDestination::field)) {
    return true;
  }
  // The descriptor and its selection may each be absent, so both are tested before the destination
  // is read.
  const auto packet = lookedDeckPacketDescriptorForEffect(effect);
  return packet && packet->selection && packet->selection->destination == EffectCardDestination::field;
}

// Checks the activation conditions only. Whether the costs can be paid is tested later, in
// queueDeclaredEventAbility.
bool eventMainAbilityCanBeDeclaredByEffect(const GameState& state, const std::string& playerId,
                                           const AbilityDefinition& ability) {
  return activationGateConditionsMet(state, playerId, nullptr, ability);
}

// Every refusal returns the incoming state together with an error, so a failed activation changes
// nothing.
EffectExecution activateEventMainEffect(const GameState& state, const PendingEffect& pending,
                                        const EffectDefinition& effect, const GameAction& action) {
  std::string chosenId;
  // The current answer takes precedence over the stored one by being present, not by being filled.
  // An answer of "" under the key therefore counts as choosing nothing, even if an id was stored
  // earlier.
  if (const std::string* answer = action.selectedTargets.find(effect.selectionKey)) {
    chosenId = *answer;
  } else if (const std::string* stored = pending.storedSelectedTargets.find(effect.selectionKey)) {
    chosenId = *stored;
  }
  if (chosenId.empty()) {
    // An "up to" selection allows zero picks, so an empty choice finishes successfully with the
    // state unchanged.
    if (effect.selectionMode == EffectSelectionMode::upTo) return EffectExecution{.state = state};
    return EffectExecution{.state = state, .error = "Choose an Event to activate."};
  }
  // Hand is the fallback for any target other than ownTrash, and it is the effect owner's own
  // hand.
  const bool fromTrash = effect.target == EffectTarget::ownTrash;
  const auto card = firstWithId(fromTrash ? ownerTrash(state, pending)
                                          : zoneOf(state, pending.ownerPlayerId, &GamePlayer::hand),
                                chosenId);
  if (!card) {
    return EffectExecution{.state = state,
                           .error = fromTrash ? "The chosen Event is not in trash." : "The chosen Event is not in hand."};
  }
  const CardDefinition& definition = cardDefinition(state, card->publicId);
  if (definition.type != CardType::event || !definitionMatchesFilter(state, *card, effect.filter, action)) {
    return EffectExecution{.state = state, .error = "The chosen Event does not match."};
  }
  const AbilityDefinition* main = abilityForWindow(definition, AbilityWindow::main);
  if (!main) return EffectExecution{.state = state, .error = "The chosen Event has no Main effect."};
  // Copied so that the later steps do not depend on how long the looked-up pointer stays valid.
  const AbilityDefinition ability = *main;
  // Must come before the zone move, so that a refused Event stays in the hand.
  if (!eventMainAbilityCanBeDeclaredByEffect(state, pending.ownerPlayerId, ability)) {
    return EffectExecution{.state = state, .error = "This Event activation condition is not met."};
  }
  // The card already lies in the trash, so no move is needed. The false argument suppresses the
  // Event-activated event for this route.
  if (fromTrash) {
    return EffectExecution{.state = queueDeclaredEventAbility(state, ability, definition.cost, pending.ownerPlayerId,
                                                              *card, false)};
  }
  // The move comes before queueing because the ability is queued with "trash" as its source zone.
  // The queueing below must build on the moved state, or the card would still be in the hand.
  const CardZoneMoveResult moved =
      applyCardZoneMove(state, *card, CardZoneMoveDestination::trash, pending.ownerPlayerId, CardZoneMoveSource::hand,
                        {.effectOwnerPlayerId = pending.ownerPlayerId});
  if (moved.error) return EffectExecution{.state = state, .error = moved.error};
  return EffectExecution{
      .state = queueDeclaredEventAbility(moved.state, ability, definition.cost, pending.ownerPlayerId, *card)};
}

GameState queueDeclaredEventAbility(const GameState& state, const AbilityDefinition& ability, std::int64_t baseCost,
                                    const std::string& playerId, const GameCard& card, bool dispatchEventActivated) {
  // With unaffordable costs the ability is not queued, but the Event still counts as activated
  // when dispatching is on.
  if (!declaredEventAbilityCostsAvailable(state, playerId, card, ability)) {
    return dispatchEventActivated ? queueEventActivated(state, playerId, baseCost) : state;
  }
  // Taken before queueing, so it is also the index of the first effect the queueing appends.
  const std::size_t before = state.pendingEffects.size();
  // One flag drives two options: when costs are paid with the activation, optional costs are paid
  // automatically and the ability is forced to become a pending effect.
  const bool payWithActivation = eventActivationCostsShouldBePaidWithActivation(ability);
  const GameState queued =
      queueExplicitAbility(state, ability, playerId, card, "trash",
                           {.autoPayOptionalCosts = payWithActivation,
                            .costPaymentAction = eventActivationCostPaymentAction(playerId),
                            .forcePending = payWithActivation});
  if (!dispatchEventActivated) return queued;
  // Growth shows that something still has to resolve, so the event is attached to those entries.
  // Without growth there is nothing to wait for and the event is queued right away. Example: 2
  // effects before and 3 after marks index 2.
  if (queued.pendingEffects.size() > before) return markEventActivationAfterPending(queued, before, playerId, baseCost);
  return queueEventActivated(queued, playerId, baseCost);
}

// Gives every pending effect from firstIndex to the end the same player and base cost; earlier
// entries stay as they were. With firstIndex 2 and 4 entries, indexes 2 and 3 are marked. An index
// at or past the end marks nothing.
GameState markEventActivationAfterPending(const GameState& state, std::size_t firstIndex, const std::string& playerId,
                                          std::int64_t baseCost) {
  // The list in the state is immutable, so a copy is edited and a new list is built from it.
  std::vector<PendingEffect> pending = state.pendingEffects.vector();
  for (std::size_t i = firstIndex; i < pending.size(); ++i) {
    pending[i] = pending[i].copyWith({.afterResolutionEventActivatorId = playerId,
                                      .afterResolutionEventBaseCost = baseCost});
  }
  return state.copyWith({.pendingEffects = ImmutableList<PendingEffect>(std::move(pending))});
}

}  // namespace zelk::engine::detail
