/*
 * Moves cards between zones during play and draws cards, with the bookkeeping and triggered events
 * that follow. A move takes the card out of its zone, adds it to the destination, clears what was
 * tied to the moved cards and then queues events, or defers them. Each step builds a new state
 * from the last, so a failed move can hand back the state it was given. Removing a Character is a
 * helper on the player record alone, which Training moves use as well. The predicates at the end
 * classify zone-move effects by the choice they ask for.
 */
#include "engine/engine_zone_moves.h"

#include <algorithm>
#include <utility>

#include "engine/engine_deferred_events.h"
#include "engine/engine_events.h"
#include "engine/engine_pipeline.h"
#include "engine/engine_services.h"
#include "engine/engine_internal.h"
#include "engine_errors.h"

namespace zelk::engine::detail {
namespace {

constexpr std::size_t zoneMovesCharacterAreaLimit = 5;

template <typename T, typename Match>
std::optional<std::size_t> indexWhere(const ImmutableList<T>& list, Match match) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (match(list[i])) return i;
  }
  return std::nullopt;
}

// Writes one player's new record back into the state, leaving the rest as it was.
GameState zoneMovesWithPlayer(const GameState& state, GamePlayer player) {
  return state.copyWith({.players = replacePlayer(state.players, std::move(player))});
}

// A failed removal carries the untouched state and no card, so callers have to look at the error
// first.
ZoneRemoval failRemoval(const GameState& state, std::string message) {
  return ZoneRemoval{.card = std::nullopt, .error = std::move(message), .state = state};
}

}  // namespace

// Takes the Character off the field but puts its card nowhere: the caller must place
// `removed->card`, or the card is lost. If the id is not found, the player comes back unchanged
// with an error.
CharacterRemoval removeCharacterFromPlayer(const GamePlayer& player, const std::string& instanceId) {
  const auto index = indexWhere(player.characters, [&](const BoardCard& c) { return c.card.instanceId == instanceId; });
  if (!index) return CharacterRemoval{.error = "Character not found.", .player = player};
  const BoardCard removed = player.characters[*index];
  ImmutableList<DonCard> costArea = player.costArea;
  // Attached DON!! always go back to their owner's cost area rested.
  for (const auto& donId : removed.attachedDonIds) {
    // The DON!! is rebuilt from its id, since a Character holds only ids. A Character with two
    // attached adds two rested DON!! to the end of the cost area.
    costArea = costArea.pushBack(DonCard{.id = donId, .rested = true, .skipNextRefreshActive = false});
  }
  return CharacterRemoval{
      .player = player.copyWith({.costArea = costArea, .characters = player.characters.erase(*index)}),
      .removed = removed};
}

// Finds the card by instance id and returns the copy that lay in the zone, not the one passed in.
// The lists are immutable, so `player` still shows the zone as it was, and the card can be read at
// its old index after the erase.
ZoneRemoval removeCardFromZone(const GameState& state, const GameCard& card, const std::string& playerId,
                               CardZoneMoveSource source) {
  const GamePlayer& player = state.playerById(playerId);
  const auto sameCard = [&](const GameCard& c) { return c.instanceId == card.instanceId; };
  switch (source) {
    case CardZoneMoveSource::hand:
    case CardZoneMoveSource::trash: {
      const bool fromHand = source == CardZoneMoveSource::hand;
      const auto& zone = fromHand ? player.hand : player.trash;
      const auto index = indexWhere(zone, sameCard);
      if (!index) return failRemoval(state, fromHand ? "The card is not in hand." : "The chosen card is not in trash.");
      const GamePlayer next = fromHand ? player.copyWith({.hand = zone.erase(*index)})
                                       : player.copyWith({.trash = zone.erase(*index)});
      return ZoneRemoval{.card = zone[*index], .state = zoneMovesWithPlayer(state, next)};
    }
    case CardZoneMoveSource::life: {
      const auto index = indexWhere(player.life, [&](const LifeCard& c) { return sameCard(c.card); });
      if (!index) return failRemoval(state, "Life card not found.");
      return ZoneRemoval{.card = player.life[*index].card,
                         .state = zoneMovesWithPlayer(state, player.copyWith({.life = player.life.erase(*index)}))};
    }
    case CardZoneMoveSource::deck:
    case CardZoneMoveSource::deckTop: {
      std::optional<std::size_t> index;
      // `deck` finds the card at any depth, while `deckTop` insists that it is the first one, so
      // an effect on the top card fails if another card has come to lie there.
      if (source == CardZoneMoveSource::deck) {
        index = indexWhere(player.deck, sameCard);
        if (!index) return failRemoval(state, "Deck card not found.");
      } else {
        if (player.deck.empty() || !sameCard(player.deck.front())) return failRemoval(state, "Top deck card not found.");
        index = 0;
      }
      const GameState after = zoneMovesWithPlayer(state, player.copyWith({.deck = player.deck.erase(*index)}));
      // The marker gets the state from both before and after the removal, since becoming empty is
      // a change between the two. Hand, trash and Life need no such step here.
      return ZoneRemoval{.card = player.deck[*index], .state = markDeckBecameEmptyIfNeeded(state, after, playerId)};
    }
    case CardZoneMoveSource::fieldCharacter: {
      // The new player record already has the attached DON!! back in the cost area, so it must be
      // written as a whole.
      CharacterRemoval removal = removeCharacterFromPlayer(player, card.instanceId);
      if (removal.error) return failRemoval(state, *removal.error);
      return ZoneRemoval{.card = removal.removed->card, .state = zoneMovesWithPlayer(state, removal.player)};
    }
    case CardZoneMoveSource::stage: {
      if (!player.stage || !sameCard(player.stage->card)) return failRemoval(state, "Stage card not found.");
      return ZoneRemoval{.card = player.stage->card, .state = zoneMovesWithPlayer(state, player.copyWith({.clearStage = true}))};
    }
    // A pending source lies in none of these zones. applyCardZoneMove skips the removal for it,
    // and any other caller that passes it gets the exception.
    case CardZoneMoveSource::pendingSource:
      break;
  }
  throw StateError("pendingSource does not remove a card from a zone.");
}

// Adds the card on the owner's side and reports in `displaced` the cards that had to leave the
// field for it. Those are already in the trash when this returns. On an error the state comes back
// as it was passed in.
ZoneAddition addCardToZone(const GameState& state, bool asRested, const GameCard& card,
                           CardZoneMoveDestination destination, bool grantsPrintedRush,
                           const std::string& ownerPlayerId, const std::optional<std::string>& replacementInstanceId) {
  const GamePlayer& player = state.playerById(ownerPlayerId);
  const auto fail = [&](std::string message) { return ZoneAddition{.error = std::move(message), .state = state}; };
  GamePlayer next = player;
  std::vector<GameCard> displaced;
  switch (destination) {
    case CardZoneMoveDestination::hand: next = player.copyWith({.hand = player.hand.pushBack(card)}); break;
    case CardZoneMoveDestination::trash: next = player.copyWith({.trash = player.trash.pushBack(card)}); break;
    case CardZoneMoveDestination::topDeck: next = player.copyWith({.deck = player.deck.insert(0, card)}); break;
    case CardZoneMoveDestination::bottomDeck: next = player.copyWith({.deck = player.deck.pushBack(card)}); break;
    case CardZoneMoveDestination::lifeTop:
      // For Life there is no rested state, so `asRested` decides here whether the card lies face
      // up.
      next = player.copyWith({.life = player.life.insert(0, LifeCard{.card = card, .faceUp = asRested})});
      break;
    case CardZoneMoveDestination::lifeBottom:
      next = player.copyWith({.life = player.life.pushBack(LifeCard{.card = card, .faceUp = asRested})});
      break;
    case CardZoneMoveDestination::fieldCharacter: {
      const CardDefinition& definition = cardDefinition(state, card.publicId);
      if (definition.type != CardType::character) return fail("Only Character cards can be played.");
      // A replacement is needed only when five Characters are on the field. Below that, a given
      // replacement id is ignored and nobody leaves.
      if (player.characters.size() >= zoneMovesCharacterAreaLimit) {
        if (!replacementInstanceId || replacementInstanceId->empty()) return fail("Choose a Character to replace.");
        CharacterRemoval removal = removeCharacterFromPlayer(player, *replacementInstanceId);
        if (removal.error) return fail(*removal.error);
        // `next` is built on the removal's player, which holds the DON!! returned from the
        // replaced Character. Starting again from `player` would lose it and bring the old
        // Character back.
        next = removal.player.copyWith({.trash = removal.player.trash.pushBack(removal.removed->card)});
        displaced.push_back(removal.removed->card);
      }
      // Either reason is enough: the move asks for it, or a rule on this player's own Characters
      // does.
      const bool rested = asRested || ownCharacterCardsArePlayedRested(state, ownerPlayerId);
      ImmutableList<CardKeyword> keywords;
      // Rush is added only if the move grants it and the definition has the keyword; one without
      // the other leaves the list empty.
      if (grantsPrintedRush && definition.hasKeyword(CardKeyword::rush)) keywords = {CardKeyword::rush};
      const BoardCard entered{.card = card,
                              .rested = rested,
                              .basePower = definition.power,
                              .playedTurnNumber = state.turnNumber,
                              .temporaryKeywords = keywords};
      // The newcomer goes to the end even when it replaces a Character, so those behind the
      // replaced one move up.
      next = next.copyWith({.characters = next.characters.pushBack(entered)});
      break;
    }
    case CardZoneMoveDestination::stage: {
      const CardDefinition& definition = cardDefinition(state, card.publicId);
      if (definition.type != CardType::stage) return fail("Only Stage cards can be played as a Stage.");
      // The old Stage goes to the trash and is reported as displaced, so the caller also clears
      // what was tied to it.
      if (player.stage) {
        next = next.copyWith({.trash = next.trash.pushBack(player.stage->card)});
        displaced.push_back(player.stage->card);
      }
      next = next.copyWith({.stage = StageCard{.card = card, .rested = false, .skipNextRefreshActive = false}});
      break;
    }
  }
  return ZoneAddition{.displaced = std::move(displaced), .state = zoneMovesWithPlayer(state, next)};
}

// Runs one move from start to end. Redirects, locks and protections are checked on the state
// before the move; then come removal, addition, cleanup, events and motion hints. Progress is kept
// in `current`, and failures return `state`, so the caller never sees a card that has left one
// zone without reaching the next.
CardZoneMoveResult applyCardZoneMove(const GameState& state, const GameCard& card, CardZoneMoveDestination destination,
                                     const std::string& playerId, CardZoneMoveSource source,
                                     const CardZoneMoveOptions& options) {
  const auto fail = [&](std::string message) { return CardZoneMoveResult{.state = state, .error = std::move(message)}; };
  const bool fromField = source == CardZoneMoveSource::fieldCharacter;
  std::vector<GameCard> moved;
  // Negation is read before the card leaves, while its static sources still count.
  const bool negatedBeforeMove = options.knockout && fromField && cardEffectsAreNegated(state, card.instanceId);

  // Such a card goes to the bottom of the deck instead of the hand. The call starts over with the
  // new destination and cannot come back to this branch, since it tests for the hand. Coming
  // first, it also keeps the hand lock below from refusing a card that would not reach the hand.
  if (source == CardZoneMoveSource::life && destination == CardZoneMoveDestination::hand &&
      faceUpLifeToHandGoesBottomDeck(state, playerId, card)) {
    return applyCardZoneMove(state, card, CardZoneMoveDestination::bottomDeck, playerId, source, options);
  }
  // The lock needs to know whose effect it is, so a move without an effect owner is not held back.
  if (source == CardZoneMoveSource::life && destination == CardZoneMoveDestination::hand &&
      options.lifeToHandByEffect && options.effectOwnerPlayerId &&
      lifeToHandByOwnEffectLocked(state, playerId, *options.effectOwnerPlayerId)) {
    return fail("Life cards cannot be added to hand by your own effects now.");
  }
  // Protection matters only when an effect takes a Character off the field. A knockout and any
  // other removal are asked about separately, as a Character may be protected from one and not the
  // other.
  if (fromField && options.effectOwnerPlayerId && destination != CardZoneMoveDestination::fieldCharacter) {
    const GamePlayer& owner = state.playerById(playerId);
    for (const auto& boardCard : owner.characters) {
      if (boardCard.card.instanceId != card.instanceId) continue;
      const auto action = options.knockout ? BoardProtectionAction::effectKo : BoardProtectionAction::effectRemoval;
      if (auto message = boardProtectionBlockMessage(state, *options.effectOwnerPlayerId, action, boardCard)) {
        return fail(*message);
      }
      break;
    }
  }

  GameState current = state;
  GameCard carried = card;
  // A pending source has no zone to leave, so the card passed in is used as it is.
  if (source != CardZoneMoveSource::pendingSource) {
    ZoneRemoval removal = removeCardFromZone(state, card, playerId, source);
    if (removal.error) return fail(*removal.error);
    if (!removal.card) return fail("Card not found.");
    carried = *removal.card;
    current = std::move(removal.state);
  }
  moved.push_back(carried);

  // The card leaves `playerId`'s zone but may arrive on another player's side; without an option
  // both are the same player.
  const std::string destinationOwner = options.destinationOwnerPlayerId.value_or(playerId);
  ZoneAddition addition = addCardToZone(current, options.asRested, carried, destination, options.grantsPrintedRush,
                                        destinationOwner, options.replacementInstanceId);
  if (addition.error) return fail(*addition.error);
  current = std::move(addition.state);

  // The list works as a set: a player who loses two Life cards in one turn is entered once. It is
  // updated only after the card has reached its destination.
  if (source == CardZoneMoveSource::life &&
      std::find(current.lifeRemovedThisTurnPlayerIds.begin(), current.lifeRemovedThisTurnPlayerIds.end(), playerId) ==
          current.lifeRemovedThisTurnPlayerIds.end()) {
    current = current.copyWith({.lifeRemovedThisTurnPlayerIds = current.lifeRemovedThisTurnPlayerIds.pushBack(playerId)});
  }

  // Only cards that were on the field belong here: the moved card if it came from there, and those
  // it displaced. A card played from hand is left out, so its own pending effects are not dropped.
  std::vector<std::string> leftField;
  if (fromField || source == CardZoneMoveSource::stage) leftField.push_back(carried.instanceId);
  for (const auto& displaced : addition.displaced) leftField.push_back(displaced.instanceId);

  // The removal from Life is reported for any destination; arrival in the hand follows as a second
  // event.
  if (source == CardZoneMoveSource::life) {
    current = queueLifeRemovedOrDefer(current, playerId, options.deferLifeRemoved);
    if (destination == CardZoneMoveDestination::hand) current = queueLifeAddedToHandOrDefer(current, playerId);
  }
  // Displaced cards changed zone too, so their used keys and attack restrictions are cleared with
  // those of the moved card.
  moved.insert(moved.end(), addition.displaced.begin(), addition.displaced.end());
  // Each of these hands the state back as it was when it has nothing to clear, which still
  // costs the moves of a whole state: most moves have nothing to clear.
  if (!leftField.empty() && !current.pendingEffects.empty()) {
    current = dropStaleOnPlayPendingForRemovedBoardCards(std::move(current), leftField);
  }
  if (!current.usedOncePerTurnKeys.empty() || !current.attackRestrictions.empty()) {
    std::vector<std::string> movedIds;
    for (const auto& movedCard : moved) movedIds.push_back(movedCard.instanceId);
    current = clearUsedAbilityKeysForCards(std::move(current), movedIds);
    current = clearAttackRestrictionsForCards(std::move(current), movedIds);
  }

  // The card is no longer on the field, so the negation read before the move is passed along
  // instead of being looked up again.
  if (options.knockout) {
    current = afterCharacterKnockedOutOrDefer(current, options.koCause, options.effectOwnerPlayerId, playerId, carried,
                                              negatedBeforeMove);
  }
  // A return to hand is told apart from other removals. It needs an effect owner, so removal
  // without one queues nothing here.
  if (options.triggersRemovedByEffect && fromField && options.effectOwnerPlayerId &&
      destination != CardZoneMoveDestination::fieldCharacter) {
    const auto movement = destination == CardZoneMoveDestination::hand ? AbilityEventMovement::returnedToHand
                                                                       : AbilityEventMovement::any;
    current = queueCharacterRemovedByEffectOrDefer(current, *options.effectOwnerPlayerId, carried, movement);
  }
  std::optional<GameState> placedBeforeOnPlay;
  if (options.triggersOnPlay &&
      (destination == CardZoneMoveDestination::fieldCharacter || destination == CardZoneMoveDestination::stage)) {
    // Keeps the state with the card in place but its play event not yet queued or deferred. The
    // field stays empty for moves that do not ask for on-play triggers or do not end on the field.
    placedBeforeOnPlay = current;
    current = queueCardPlayedOrDefer(current, playerId, source == CardZoneMoveSource::hand,
                                     cardZoneMoveSourceName(source), carried,
                                     destination == CardZoneMoveDestination::stage ? "stage" : "character",
                                     options.playedUsingCharacterEffect);
  }
  // Only moves into the deck add a motion hint here. It names the destination's owner, who may
  // differ from the player the card came from.
  if (destination == CardZoneMoveDestination::topDeck || destination == CardZoneMoveDestination::bottomDeck) {
    current = appendCardMoveMotionHints(current, {carried},
                                        destination == CardZoneMoveDestination::topDeck
                                            ? CardMoveMotionDestination::topDeck
                                            : CardMoveMotionDestination::bottomDeck,
                                        destinationOwner, cardMoveMotionSource(source));
  }
  return CardZoneMoveResult{.state = std::move(current), .placedBeforeOnPlay = std::move(placedBeforeOnPlay)};
}

std::string cardZoneMoveSourceName(CardZoneMoveSource source) {
  switch (source) {
    case CardZoneMoveSource::hand: return "hand";
    case CardZoneMoveSource::life: return "life";
    case CardZoneMoveSource::trash: return "trash";
    // Both deck sources give the same name, so a reader of the name cannot tell whether the card
    // came off the top.
    case CardZoneMoveSource::deck:
    case CardZoneMoveSource::deckTop: return "deck";
    case CardZoneMoveSource::fieldCharacter: return "character";
    case CardZoneMoveSource::stage: return "stage";
    case CardZoneMoveSource::pendingSource: return "pending";
  }
  return "pending";
}

// Matches a pending effect only if it is an on-play one, its source was on the field, and that
// source is among the given cards. Effects whose source zone is the hand or trash stay, even for
// the same card.
bool isBoardOnPlayPendingForAny(const PendingEffect& pending, const std::vector<std::string>& instanceIds) {
  return AbilityTimingMapping::windowsMatch(pending.ability.runtimeWindow(), AbilityWindow::onPlay) &&
         (pending.sourceZone == "character" || pending.sourceZone == "stage") &&
         containsId(instanceIds, pending.sourceCard.instanceId);
}

// Drops the on-play effects of cards that have left the field, then releases the effects that were
// waiting for them. The order of the remaining effects is kept.
GameState dropStaleOnPlayPendingForRemovedBoardCards(GameState state, const std::vector<std::string>& instanceIds) {
  if (instanceIds.empty() || state.pendingEffects.empty()) return state;
  std::vector<std::string> droppedIds;
  std::vector<PendingEffect> kept;
  for (const auto& pending : state.pendingEffects) {
    if (isBoardOnPlayPendingForAny(pending, instanceIds)) {
      droppedIds.push_back(pending.id);
    } else {
      kept.push_back(pending);
    }
  }
  if (droppedIds.empty()) return state;
  for (auto& pending : kept) {
    // The stored value is the id of another pending effect. If B waits for A and A has just been
    // dropped, the entry is erased from B; left there, it would point to an effect no longer in
    // the list.
    const std::string* waitFor = pending.storedSelectedTargets.find("__simultaneousWaitFor");
    if (waitFor && containsId(droppedIds, *waitFor)) {
      pending = pending.copyWith({.storedSelectedTargets = pending.storedSelectedTargets.erase("__simultaneousWaitFor")});
    }
  }
  return state.copyWith({.pendingEffects = ImmutableList<PendingEffect>(std::move(kept))});
}

GameState clearUsedAbilityKeysForCards(GameState state, const std::vector<std::string>& instanceIds) {
  // Most moves happen with no once-per-turn key used; then there is nothing to look for.
  if (state.usedOncePerTurnKeys.empty()) return state;
  for (const auto& id : instanceIds) state = clearUsedAbilityKeysForCard(state, id);
  return state;
}

// Drops the restrictions whose target is one of the given cards. If none matches, the same state
// is returned without building a new list into it.
GameState clearAttackRestrictionsForCards(GameState state, const std::vector<std::string>& instanceIds) {
  if (instanceIds.empty() || state.attackRestrictions.empty()) return state;
  std::vector<AttackRestriction> kept;
  for (const auto& restriction : state.attackRestrictions) {
    if (!containsId(instanceIds, restriction.targetInstanceId)) kept.push_back(restriction);
  }
  if (kept.size() == state.attackRestrictions.size()) return state;
  return state.copyWith({.attackRestrictions = ImmutableList<AttackRestriction>(std::move(kept))});
}

// Draws one card at a time, so each has its own count and event. Asking for 3 with 2 left draws 2,
// marks the deck as emptied on the second and stops at the third. A count of zero or less returns
// the state unchanged.
GameState drawCards(const GameState& state, const std::string& playerId, std::int64_t count) {
  GameState current = state;
  for (std::int64_t drawn = 0; drawn < count; ++drawn) {
    const GamePlayer& player = current.playerById(playerId);
    // The deck-out is judged by the rule processing that ends every action; running it
    // here would resolve the effect that is drawing again, from inside itself.
    if (player.deck.empty()) return current;
    // The card is copied because `current` is replaced below, while its id is still needed after
    // that.
    const GameCard card = player.deck.front();
    const GamePlayer next = player.copyWith({.deck = player.deck.erase(0), .hand = player.hand.pushBack(card)});
    // True only for the draw that takes the last card, so a deck that was empty from the start is
    // not marked here.
    const bool emptiedNow = next.deck.empty();
    current = zoneMovesWithPlayer(current, next);
    if (emptiedNow) current = markDeckBecameEmptyThisTurn(current, playerId);
    current = clearUsedAbilityKeysForCard(current, card.instanceId);
    // A player without an entry counts as 0, so their first draw in the action stores 1 and the
    // next one 2.
    const std::int64_t* counted = current.cardsDrawnThisActionByPlayer.find(playerId);
    current = current.copyWith(
        {.cardsDrawnThisActionByPlayer = current.cardsDrawnThisActionByPlayer.set(playerId, (counted ? *counted : 0) + 1)});
    // The event is raised once per card, after the counter has been updated, so whatever it leads
    // to sees the new count.
    if (shouldDeferPendingTriggeredEvents(current)) {
      current = withDeferredAutoEvent(current, DeferredAutoEvent{.kind = DeferredAutoEventKind::cardDrawn,
                                                                 .playerId = playerId});
    } else {
      current = queueCardDrawn(std::move(current), playerId);
    }
  }
  return current;
}

// Without a source, the destination alone decides; with one, both have to match.
bool zoneMoveMoves(const EffectDefinition& effect, EffectZoneMoveDestination destination,
                   std::optional<EffectZoneMoveSource> source) {
  return effect.type == EffectType::zoneMoveEffect && effect.zoneMoveDestination == destination &&
         (!source || *source == effect.zoneMoveSource);
}

// Covers moves from hand to either end of the deck or to the top of Life. Moves from hand to other
// destinations, such as the trash, do not count.
bool zoneMoveIsHandPlacementChoice(const EffectDefinition& effect) {
  if (effect.type != EffectType::zoneMoveEffect || effect.zoneMoveSource != EffectZoneMoveSource::hand) return false;
  switch (effect.zoneMoveDestination) {
    case EffectZoneMoveDestination::bottomDeck:
    case EffectZoneMoveDestination::topDeck:
    case EffectZoneMoveDestination::topOrBottomDeck:
    case EffectZoneMoveDestination::topLife: return true;
    default: return false;
  }
}

// The list is narrower than the one for the hand: from the trash, the top of the deck is not
// included, while the hand is.
bool zoneMoveIsTrashChoice(const EffectDefinition& effect) {
  if (effect.type != EffectType::zoneMoveEffect || effect.zoneMoveSource != EffectZoneMoveSource::trash) return false;
  return effect.zoneMoveDestination == EffectZoneMoveDestination::hand ||
         effect.zoneMoveDestination == EffectZoneMoveDestination::bottomDeck ||
         effect.zoneMoveDestination == EffectZoneMoveDestination::topLife;
}

// Life goes to the trash without a choice when the amount follows from a target count or only
// face-up cards are taken, besides the cases the first check recognises.
bool zoneMoveIsAutomaticLifeTrash(const EffectDefinition& effect) {
  if (effectIsAutomaticTopLifeTrash(effect)) return true;
  const bool lifeToTrash = effect.type == EffectType::zoneMoveEffect &&
                           effect.zoneMoveSource == EffectZoneMoveSource::life &&
                           effect.zoneMoveDestination == EffectZoneMoveDestination::trash;
  return lifeToTrash &&
         (effect.zoneMoveAmountMode == EffectZoneMoveAmountMode::untilSourceCount || effect.zoneMoveSourceFaceUpOnly);
}

// Tells whether the player must pick something beyond a plain yes or no. Sources in the hand or
// trash count whatever the destination, while Life and the deck depend on the details of the
// effect.
bool zoneMoveRequiresNonSimpleChoice(const EffectDefinition& effect) {
  if (effect.type != EffectType::zoneMoveEffect) return false;
  switch (effect.zoneMoveSource) {
    case EffectZoneMoveSource::hand:
    case EffectZoneMoveSource::trash:
    case EffectZoneMoveSource::handOrTrash: return true;
    case EffectZoneMoveSource::life:
      // The exact opposite of the automatic case, so a Life-to-trash effect falls into one group
      // or the other and never into both.
      if (effect.zoneMoveDestination == EffectZoneMoveDestination::trash) return !zoneMoveIsAutomaticLifeTrash(effect);
      if (effect.zoneMoveDestination == EffectZoneMoveDestination::hand) {
        // Adding Life to the hand needs no choice only if the effect takes the top card and the
        // helper asks for none either.
        return addLifeToHandNeedsTopLifeChoice(effect) || effect.lifeSelection != LifeSelection::top;
      }
      return false;
    // The top of the deck leaves no choice of card, but "up to" leaves the number open: up to 2
    // may mean 0, 1 or 2.
    case EffectZoneMoveSource::deckTop: return effect.selectionMode == EffectSelectionMode::upTo;
    case EffectZoneMoveSource::none:
    case EffectZoneMoveSource::pendingSource: return false;
  }
  return false;
}

}  // namespace zelk::engine::detail
