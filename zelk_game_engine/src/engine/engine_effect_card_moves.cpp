/*
 * Runs the effects that carry cards from one zone to another. A definition becomes a
 * CardMoveDescriptor, selectCardForMove turns the submitted answer into a card, a refusal or
 * nothing, and applyCardMove translates descriptor and card into a call to applyCardZoneMove.
 * Moves of several cards, and the pair played from the trash, loop over applyCardMove; their picks
 * are kept in storedSelectedTargets and the number of finished moves in resolutionProgress, so a
 * later action resumes where the last one stopped. Errors hand back the state that came in, while
 * pauses hand back the moves done so far.
 */
#include "engine/engine_effect_card_moves.h"

#include <algorithm>
#include <stdexcept>

#include "engine/engine_internal.h"

namespace zelk::engine::detail {
namespace {

// With this many Characters a player can take another just by replacing one. The comparisons use
// >=, so the sixth Character is the first that asks for a replacement answer.
constexpr std::size_t fullCharacterArea = 5;

const GamePlayer* playerOrNull(const GameState& state, const std::string& playerId) {
  return findPlayer(state, playerId);
}

// Returns a copy, so the card stays usable after the list it was found in is gone or after the
// state has moved on.
std::optional<GameCard> effectCardMovesFirstWithId(const std::vector<GameCard>& cards, const std::string& id) {
  for (const auto& card : cards) {
    if (card.instanceId == id) return card;
  }
  return std::nullopt;
}

// Compares instanceId, which tells two copies of a card apart. publicId leads to the shared
// definition and could match the wrong copy.
bool listHolds(const ImmutableList<GameCard>& cards, const std::string& id) {
  return std::any_of(cards.begin(), cards.end(), [&](const GameCard& card) { return card.instanceId == id; });
}

// An unknown player counts as not holding the card, so callers that choose between hand and trash
// then take the trash.
bool inHandOf(const GameState& state, const std::string& playerId, const GameCard& card) {
  const GamePlayer* player = playerOrNull(state, playerId);
  return player && listHolds(player->hand, card.instanceId);
}

// An absent key and a key with an empty value both come back as an empty string, and the selection
// code reads that as no answer given.
std::string answerUnder(const GameAction& action, const std::string& key) {
  const std::string* value = action.selectedTargets.find(key);
  return value ? *value : std::string();
}

// The action of the same player with one answer replaced.
GameAction withAnswer(const GameAction& action, const std::string& key, const std::string& id) {
  // Keeps the other answers, since the filters receive the whole action. cardMoveLegalSelections
  // uses this to try one id after another under the plain selection key.
  GameAction derived = action;
  derived.type = GameActionType::resolvePendingEffect;
  derived.selectedTargets = action.selectedTargets.set(key, id);
  return derived;
}

// The action of the same player whose only answer is the one given.
GameAction withOnlyAnswer(const GameAction& action, const std::string& key, const std::string& id) {
  // Starts from an empty map, so the numbered answers of a multi-card move, such as pick1 and
  // pick2, do not travel along. selectCardForMove reads the plain key, so a single id has to be
  // put there for each card of the list.
  GameAction derived = action;
  derived.type = GameActionType::resolvePendingEffect;
  derived.selectedTargets = OrderedMap<std::string, std::string>{}.set(key, id);
  return derived;
}

// This and the two helpers after it make the three outcomes of a selection: a card, neither card
// nor error, or an error. Neither means that there is nothing to move and the effect may still
// resolve, so callers test error first and card second.
CardMoveSelection chosen(const GameCard& card, const std::string& playerId) {
  return CardMoveSelection{.card = card, .playerId = playerId};
}
CardMoveSelection nothing(const std::string& playerId) { return CardMoveSelection{.playerId = playerId}; }
CardMoveSelection failed(std::string error, const std::string& playerId) {
  return CardMoveSelection{.error = std::move(error), .playerId = playerId};
}

bool cardIsType(const GameState& state, const GameCard& card, CardType type) {
  return cardDefinition(state, card.publicId).type == type;
}

// A card offered from hand or trash is judged by where it lies now. If it is in the hand,
// selectPlayerListCardForMove also checks the ban on being played by effects; if it is in the
// trash, that check is passed over.
bool cardMovePlaysFromHand(const GameState& state, const CardMoveDescriptor& descriptor, const GameCard& card,
                           const std::string& sourcePlayerId) {
  if (descriptor.destination != CardMoveDestination::field) return false;
  return descriptor.source == CardMoveSource::hand ||
         (descriptor.source == CardMoveSource::handOrTrash && inHandOf(state, sourcePlayerId, card));
}

// The removal check is asked for moves from the field to the hand, the bottom of the deck or the
// trash. Other combinations count as actionable here and are left to the target and filter tests.
bool cardMoveFieldTargetIsActionable(const GameState& state, const PendingEffect& pending,
                                     const CardMoveDescriptor& descriptor, const BoardCard& card) {
  const bool removal = descriptor.destination == CardMoveDestination::hand ||
                       descriptor.destination == CardMoveDestination::bottomDeck ||
                       descriptor.destination == CardMoveDestination::trash;
  if (descriptor.source != CardMoveSource::field || !removal) return true;
  return effectRemovalTargetIsActionable(state, card, true, pending.ownerPlayerId);
}

// Tells whether a field move has anything to choose, so that selectCardForMove can resolve with
// nothing instead of demanding a choice the board cannot offer. It walks the Characters of each
// player and lets the target decide which side counts.
bool fieldMoveHasLegalTarget(const GameState& state, const PendingEffect& pending,
                             const CardMoveDescriptor& descriptor, const GameAction& action) {
  for (const auto& player : state.players) {
    for (const auto& character : player.characters) {
      // The two false arguments say that the candidate is neither a Leader nor a Stage, which
      // holds because the loop walks characters. An empty verdict is taken as not allowed.
      if (!effectTargetAllows(descriptor.target, pending.ownerPlayerId, player.playerId, false, false).value_or(false)) {
        continue;
      }
      if (descriptor.target == EffectTarget::source && character.card.instanceId != pending.sourceCard.instanceId) {
        continue;
      }
      if (!cardMoveFieldTargetIsActionable(state, pending, descriptor, character)) continue;
      if (boardMatchesFilter(state, character, descriptor.filter, action, std::nullopt,
                             pending.sourceCard.instanceId)) {
        return true;
      }
    }
  }
  return false;
}

// Looks the submitted id up on the board, then tests in turn that it is there and no Leader, that
// it is the source if the target says so, that its side is allowed, and that removal check and
// filter pass. The player returned is the one whose field holds the card, which may be the
// opponent of the effect's owner; applyCardMove needs that player as the source of the move.
CardMoveSelection selectFieldCardForMove(const GameState& state, const PendingEffect& pending,
                                         const CardMoveDescriptor& descriptor, const GameAction& action,
                                         const std::string& id) {
  const auto located = locateBoardCard(state, id);
  if (!located || located->isLeader) return failed("The chosen Character is not on the field.", pending.ownerPlayerId);
  const std::string& owner = located->playerId;
  if (descriptor.target == EffectTarget::source && id != pending.sourceCard.instanceId) {
    return failed("The chosen source Character is not valid.", owner);
  }
  if (!effectTargetAllows(descriptor.target, pending.ownerPlayerId, owner, located->isLeader, located->isStage)
           .value_or(false)) {
    return failed("The chosen Character is not legal.", owner);
  }
  const auto board = boardCardForLocated(state, *located);
  if (!board || !cardMoveFieldTargetIsActionable(state, pending, descriptor, *board) ||
      !boardMatchesFilter(state, *board, descriptor.filter, action)) {
    return failed("The chosen Character does not match this effect.", owner);
  }
  return chosen(board->card, owner);
}

// An id outside candidates is refused first, which is what confines a limited deck search to its
// opened cards. Then come card type, the ban on plays by effects, the restriction on plays to the
// field and the filter. With characterOnly off and the field as destination, a Character or a
// Stage passes the type test and an Event is refused.
CardMoveSelection selectPlayerListCardForMove(const GameState& state, const CardMoveDescriptor& descriptor,
                                              const GameAction& action, const std::vector<GameCard>& candidates,
                                              const std::string& id, const std::string& sourcePlayerId,
                                              const std::string& ownerPlayerId, const std::string& notFound) {
  const auto card = effectCardMovesFirstWithId(candidates, id);
  if (!card) return failed(notFound, ownerPlayerId);
  const CardDefinition& definition = cardDefinition(state, card->publicId);
  const bool toField = descriptor.destination == CardMoveDestination::field;
  if (descriptor.characterOnly && definition.type != CardType::character) {
    return failed("The chosen Character does not match this effect.", sourcePlayerId);
  }
  if (!descriptor.characterOnly && toField && definition.type != CardType::character &&
      definition.type != CardType::stage) {
    return failed("The chosen card cannot be played by this effect.", sourcePlayerId);
  }
  if (cardMovePlaysFromHand(state, descriptor, *card, sourcePlayerId) && cardCannotBePlayedByEffects(state, *card)) {
    return failed("This card cannot be played by effects.", sourcePlayerId);
  }
  if (toField && characterPlayToFieldRestricted(state, sourcePlayerId, definition)) {
    return failed(definition.type == CardType::character ? "This Character cannot be played now."
                                                         : "This card cannot be played now.",
                  sourcePlayerId);
  }
  if (!definitionMatchesFilter(state, *card, descriptor.filter, action)) {
    return failed(descriptor.characterOnly ? "The chosen Character does not match this effect."
                  : toField                ? "The chosen card cannot be played by this effect."
                                           : "The chosen card does not match this effect.",
                  sourcePlayerId);
  }
  return chosen(*card, sourcePlayerId);
}

// Hand cards come first, and cardMoveLegalSelections lists its choices in the same order.
std::vector<GameCard> handThenTrash(const GamePlayer& player) {
  std::vector<GameCard> cards = player.hand.vector();
  cards.insert(cards.end(), player.trash.begin(), player.trash.end());
  return cards;
}

// In upTo mode the player has to name the source's own id to go ahead, and no answer means
// declining. In exact mode no answer is read and the source is taken as it is. Card type and
// filter are tested in both modes.
CardMoveSelection selectPendingSourceForMove(const GameState& state, const PendingEffect& pending,
                                             const CardMoveDescriptor& descriptor, const GameAction& action) {
  const std::string& owner = pending.ownerPlayerId;
  const GameCard& card = pending.sourceCard;
  if (descriptor.selectionMode == EffectSelectionMode::upTo) {
    const std::string answer = answerUnder(action, descriptor.selectionKey);
    if (answer.empty()) return nothing(owner);
    if (answer != card.instanceId) return failed("The chosen source card is not valid.", owner);
    const GamePlayer* player = playerOrNull(state, owner);
    // The zone is looked at again when the answer arrives, because the source may have left the
    // trash after the choice was offered.
    if (pending.sourceZone == "trash" && (!player || !listHolds(player->trash, card.instanceId))) {
      return failed("The chosen card is not in your trash.", owner);
    }
  }
  if (descriptor.characterOnly && !cardIsType(state, card, CardType::character)) {
    return failed("Only Character trigger play is supported now.", owner);
  }
  if (!definitionMatchesFilter(state, card, descriptor.filter, action)) {
    return failed("The chosen card does not match this effect.", owner);
  }
  return chosen(card, owner);
}

// Field and pendingSource give an empty text, as their own selection functions carry their
// messages. cardMoveMissingSelectionMessage is the counterpart for a choice that was not made.
std::string cardMoveNotFoundMessage(const CardMoveDescriptor& descriptor) {
  switch (descriptor.source) {
    case CardMoveSource::hand: return "The chosen hand card is not available.";
    case CardMoveSource::handOrTrash: return "The chosen card is not available from hand or trash.";
    case CardMoveSource::trash: return "The chosen card is not in your trash.";
    case CardMoveSource::deck:
      return descriptor.destination == CardMoveDestination::field ? "The chosen card is not available from deck."
                                                                  : "The chosen card is not in your deck.";
    case CardMoveSource::life: return "The chosen Life card is not available.";
    case CardMoveSource::field:
    case CardMoveSource::pendingSource: break;
  }
  return {};
}

// An id that no longer yields a card makes the result false, so the caller reports it as a breach
// of the names rule and not as a missing card.
bool selectedCardMoveNamesAreDistinct(const GameState& state, const PendingEffect& pending,
                                      const CardMoveDescriptor& descriptor, const GameAction& action,
                                      const std::vector<std::string>& ids, bool progressive) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    std::optional<GameCard> card;
    // Cards moved by earlier actions have left the source zone, so selectCardForMove would refuse
    // them. With progress 1 and ids A and B, A is looked up by its id alone and B is put through
    // the selection.
    if (progressive && static_cast<std::int64_t>(i) < pending.resolutionProgress) {
      card = findCardByInstanceId(state, ids[i]);
    } else {
      card = selectCardForMove(state, pending, descriptor, withOnlyAnswer(action, descriptor.selectionKey, ids[i])).card;
    }
    if (!card) return false;
    const std::string name = normalizedCardName(state, *card);
    if (containsId(names, name)) return false;
    names.push_back(name);
  }
  return true;
}

std::int64_t distinctNameCount(const GameState& state, const std::vector<GameCard>& cards) {
  return distinctCardNameCount(state, ImmutableList<GameCard>(cards));
}

std::int64_t characterCount(const GameState& state, const std::string& playerId) {
  const GamePlayer* player = playerOrNull(state, playerId);
  return player ? static_cast<std::int64_t>(player->characters.size()) : 0;
}

// Ask this with the working state and not the starting one: with four Characters and two picks,
// the first play fills the fifth place without a replacement and the second one needs it. A Stage
// asks for none here.
bool needsReplacement(const GameState& state, const CardMoveDescriptor& descriptor, const GameCard& card,
                      const std::string& playerId) {
  return descriptor.destination == CardMoveDestination::field && cardIsType(state, card, CardType::character) &&
         characterCount(state, playerId) >= static_cast<std::int64_t>(fullCharacterArea);
}

// Gathers the picks from stored and new answers, checks them as a whole against the limit, then
// moves them one by one. Nothing is moved until the picks pass those checks, and an error found
// during the moves returns the starting state, so moves made earlier in the same action are
// dropped with it.
EffectExecution executeMultiCardMoveEffect(const GameState& state, const PendingEffect& pending,
                                           const CardMoveDescriptor& descriptor, const GameAction& action) {
  const bool progressive = progressiveUpToZoneCardMove(descriptor);
  const std::string& key = descriptor.selectionKey;
  // Read from the state as it is now, so on a resumed effect the cards that were moved are missing
  // from it. A progressive move therefore goes by the candidate list stored at its start when
  // there is one.
  const auto legal = cardMoveLegalSelections(state, pending, descriptor, action);
  std::vector<std::string> legalIds;
  for (const auto& selection : legal) legalIds.push_back(selection.card.instanceId);
  const auto storedCandidates = progressive ? progressiveUpToZoneCandidateIds(pending, key) : std::nullopt;
  const std::vector<std::string> candidateIds = storedCandidates ? *storedCandidates : legalIds;

  // With selectionAmount 3 and two legal cards the limit is 2; with three legal cards named A, A
  // and B and distinct names wanted it is 2 as well. A progressive upTo move keeps the full 3, as
  // its limit is not lowered by the candidates.
  std::int64_t limit = 0;
  if (progressive) {
    limit = directZoneCardMoveSelectionLimit(state, descriptor, candidateIds);
  } else {
    std::vector<GameCard> cards;
    for (const auto& selection : legal) cards.push_back(selection.card);
    const std::int64_t available = descriptor.distinctCardNames ? distinctNameCount(state, cards)
                                                                : static_cast<std::int64_t>(cards.size());
    limit = std::min(descriptor.selectionAmount, available);
  }

  std::vector<std::string> selected;
  bool changedEarlierPick = false;
  // Slots are numbered from 1, so key pick with amount 2 reads pick1 and pick2. A stored pick wins
  // over a new answer, and a new answer that differs from it is refused below, since that card may
  // have moved by now. Empty slots leave no gaps: answers under pick1 and pick3 become the first
  // and second pick.
  for (std::int64_t n = 1; n <= descriptor.selectionAmount; ++n) {
    const std::string numbered = key + std::to_string(n);
    const std::string answer = answerUnder(action, numbered);
    const std::string* stored = progressive ? pending.storedSelectedTargets.find(numbered) : nullptr;
    if (stored && !stored->empty()) {
      if (!answer.empty() && answer != *stored) changedEarlierPick = true;
      selected.push_back(*stored);
    } else if (!answer.empty()) {
      selected.push_back(answer);
    }
  }
  if (changedEarlierPick) return EffectExecution{.state = state, .error = "Previous selections cannot be changed."};

  // Nothing can be chosen, so the effect resolves without a change instead of insisting on an
  // exact choice that cannot be met. A pick sent all the same is an error.
  if (limit == 0) {
    if (!selected.empty()) return EffectExecution{.state = state, .error = "Choose up to 0 cards."};
    return EffectExecution{.state = state};
  }
  const auto count = static_cast<std::int64_t>(selected.size());
  if (descriptor.selectionMode == EffectSelectionMode::upTo) {
    if (selected.empty()) return EffectExecution{.state = state};
    if (count > limit) {
      return EffectExecution{.state = state, .error = "Choose up to " + std::to_string(limit) + " cards."};
    }
  } else if (progressive) {
    // An exact progressive move accepts fewer picks than the limit for now: with limit 2, one pick
    // is moved and progressiveUpToZoneCardMoveCanContinue tells whether another can follow. An
    // exact move that is not progressive has to match the limit at once.
    if (selected.empty()) return EffectExecution{.state = state, .error = cardMoveMissingSelectionMessage(descriptor)};
    if (count > limit) {
      return EffectExecution{.state = state, .error = "Choose exactly " + std::to_string(limit) + " cards."};
    }
  } else if (count != limit) {
    return EffectExecution{.state = state, .error = "Choose exactly " + std::to_string(limit) + " cards."};
  }
  // Searches for each id among the ones before it; a hit stops the search short of position i. For
  // A, B, A the third search ends at position 0 instead of 2 and the picks are refused.
  for (std::size_t i = 0; i < selected.size(); ++i) {
    if (std::find(selected.begin(), selected.begin() + static_cast<std::ptrdiff_t>(i), selected[i]) !=
        selected.begin() + static_cast<std::ptrdiff_t>(i)) {
      return EffectExecution{.state = state, .error = "Choose distinct cards."};
    }
  }
  // Membership is tested against the list from the start of the effect, so a card that came into
  // the zone after the first picks cannot be chosen.
  if (progressive) {
    for (const auto& id : selected) {
      if (!containsId(candidateIds, id)) {
        return EffectExecution{.state = state, .error = "The chosen card is not available from that zone."};
      }
    }
  }
  if (descriptor.distinctCardNames &&
      !selectedCardMoveNamesAreDistinct(state, pending, descriptor, action, selected, progressive)) {
    return EffectExecution{.state = state, .error = "Choose cards with different names."};
  }

  OrderedMap<std::string, std::string> stored = pending.storedSelectedTargets;
  // Stored with the first picks and left alone afterwards, so the moves themselves do not shrink
  // the list. The ids are joined by commas, as in a,b,c, and progressiveUpToZoneCandidateIds reads
  // them back.
  if (progressive && !storedCandidates) {
    std::string joined;
    for (const auto& id : candidateIds) joined += (joined.empty() ? "" : ",") + id;
    stored = stored.set(progressiveUpToZoneCandidateKey(key), joined);
  }
  // The count covers stored and new picks together, so a later action replaces the number with the
  // running total and does not add to it.
  if (descriptor.source == CardMoveSource::trash && descriptor.destination == CardMoveDestination::bottomDeck) {
    stored = stored.set(trashFromHandCountKey(key), std::to_string(count));
  }
  // Writes the picks back without gaps, so that slot number and position in the list agree when
  // the next action reads them. This is also what keeps resolutionProgress pointing at the right
  // pick.
  for (std::size_t i = 0; i < selected.size(); ++i) stored = stored.set(key + std::to_string(i + 1), selected[i]);

  // Cards put on top of the deck one after another end up in reverse, so the order is turned round
  // beforehand: picks A, B, C are moved as C, B, A and lie as A, B, C from the top. For the bottom
  // the picks are moved as chosen.
  std::vector<std::string> order = selected;
  if (descriptor.destination == CardMoveDestination::topOrBottomDeck &&
      SubmittedEffectChoices::fromAction(action).deckPlacement() == "top") {
    std::reverse(order.begin(), order.end());
  }
  const bool replacementAnswered = SubmittedEffectChoices::fromAction(action).hasReplacement();
  PendingEffect current = pending.copyWith({.storedSelectedTargets = stored});
  GameState moved = state;
  const auto withProgress = [&](std::int64_t progress) {
    return current.copyWith({.resolutionProgress = progress});
  };
  // Starts after the moves finished by earlier actions. The max turns a negative progress into 0,
  // since index is used on the vector.
  for (auto index = std::max<std::int64_t>(0, pending.resolutionProgress);
       index < static_cast<std::int64_t>(order.size()); ++index) {
    // The selection is repeated for each card against the working state, because the move before
    // it may have changed which cards are legal or where they lie.
    const CardMoveSelection selection =
        selectCardForMove(moved, current, descriptor, withOnlyAnswer(action, key, order[static_cast<std::size_t>(index)]));
    if (selection.error) return EffectExecution{.state = state, .error = selection.error};
    // The moves done so far stand; their progress and count go with them.
    if (!selection.card) return EffectExecution{.state = moved, .pendingEffect = withProgress(index)};
    const bool replaces = needsReplacement(moved, descriptor, *selection.card, selection.playerId);
    // Stops before the play and returns its index, so the same pick is tried again by the next
    // action. With five Characters, two picks and no replacement answer, nothing is moved and
    // progress is 0.
    if (replaces && !replacementAnswered) {
      return EffectExecution{.state = moved, .pendingEffect = withProgress(index)};
    }
    const CardMoveApplication application =
        applyCardMove(moved, current, descriptor, *selection.card, selection.playerId, action);
    if (application.error) return EffectExecution{.state = state, .error = application.error};
    // The hand as it was before the move tells where the card came from and which copies were shown.
    current = pendingWithMovedCardCount(
        pendingAfterRevealedHandCostPublicMove(moved, current, descriptor, *selection.card, selection.playerId), key,
        1);
    moved = application.state;
    // An action carries one replacement answer, and this play has used it. The rest waits for
    // another action: after the first of two picks progress is 1, and the second asks for a
    // replacement of its own. Going on would offer the same replaced Character twice.
    if (replaces && index + 1 < static_cast<std::int64_t>(order.size())) {
      return EffectExecution{.state = moved, .pendingEffect = withProgress(index + 1)};
    }
  }
  // Progress now equals the number of picks, so an action that adds one more pick starts the loop
  // at that pick and repeats none of the moves.
  return EffectExecution{.state = moved, .pendingEffect = withProgress(static_cast<std::int64_t>(order.size()))};
}

}  // namespace

// ---- Descriptors ----

CardMoveDescriptor cardMoveEffect(CardMoveDestination destination, const EffectDefinition& definition,
                                  CardMoveSource source, const CardMoveEffectOptions& options) {
  // An absent deckLimit becomes 0, which deckMoveCandidates reads as the whole deck and not as no
  // cards.
  return CardMoveDescriptor{.source = source,
                            .destination = destination,
                            .selectionKey = definition.selectionKey,
                            .filter = definition.filter,
                            .selectionMode = definition.selectionMode,
                            .target = definition.target,
                            .lifeSelection = definition.lifeSelection,
                            .characterOnly = options.characterOnly,
                            .deckLimit = options.deckLimit.value_or(0),
                            .asRested = options.asRested,
                            .triggersOnPlay = options.triggersOnPlay,
                            .grantsPrintedRush = options.grantsPrintedRush,
                            .allowEmptySource = options.allowEmptySource,
                            .selectionAmount = definition.selectionAmount,
                            .distinctCardNames = definition.distinctCardNames};
}

// An unset source falls back to the hand and an unset destination to the trash, so a definition
// that leaves both out describes a move from hand to trash.
CardMoveDescriptor zoneMoveEffect(const EffectDefinition& definition) {
  CardMoveSource source = CardMoveSource::hand;
  switch (definition.zoneMoveSource) {
    case EffectZoneMoveSource::none:
    case EffectZoneMoveSource::hand: source = CardMoveSource::hand; break;
    case EffectZoneMoveSource::trash: source = CardMoveSource::trash; break;
    case EffectZoneMoveSource::handOrTrash: source = CardMoveSource::handOrTrash; break;
    case EffectZoneMoveSource::life: source = CardMoveSource::life; break;
    case EffectZoneMoveSource::deckTop: source = CardMoveSource::deck; break;
    case EffectZoneMoveSource::pendingSource: source = CardMoveSource::pendingSource; break;
  }
  CardMoveDestination destination = CardMoveDestination::trash;
  switch (definition.zoneMoveDestination) {
    case EffectZoneMoveDestination::none:
    case EffectZoneMoveDestination::trash: destination = CardMoveDestination::trash; break;
    case EffectZoneMoveDestination::hand: destination = CardMoveDestination::hand; break;
    case EffectZoneMoveDestination::topDeck: destination = CardMoveDestination::topDeck; break;
    case EffectZoneMoveDestination::bottomDeck: destination = CardMoveDestination::bottomDeck; break;
    case EffectZoneMoveDestination::topOrBottomDeck: destination = CardMoveDestination::topOrBottomDeck; break;
    case EffectZoneMoveDestination::topLife: destination = CardMoveDestination::lifeTop; break;
  }
  const bool fromDeck = source == CardMoveSource::deck;
  // An amount of 0 from the deck becomes 1, as a limit of 0 would open the whole deck: amount 3
  // opens the first three cards, amount 0 the first one. For the top of Life the face-up flag
  // travels in asRested. allowEmptySource lets a move from an empty deck resolve with nothing
  // instead of asking for a card.
  return cardMoveEffect(destination, definition, source,
                        {.characterOnly = definition.zoneMoveCardType == EffectZoneMoveCardType::character,
                         .deckLimit = fromDeck ? (definition.amount > 0 ? definition.amount : 1) : 0,
                         .asRested = destination == CardMoveDestination::lifeTop && definition.zoneMoveFaceUp,
                         .allowEmptySource = fromDeck});
}

// Unlike in zoneMoveEffect, a deck source passes its amount on as it is, so 0 leaves the whole
// deck open to the choice. On-play triggers are on for each of these sources, while the printed
// Rush flag is off for the pending source.
CardMoveDescriptor playFromZoneMove(const EffectDefinition& definition) {
  CardMoveSource source = CardMoveSource::hand;
  switch (definition.playSource) {
    case EffectPlaySource::none:
    case EffectPlaySource::hand: source = CardMoveSource::hand; break;
    case EffectPlaySource::trash: source = CardMoveSource::trash; break;
    case EffectPlaySource::deck: source = CardMoveSource::deck; break;
    case EffectPlaySource::handOrTrash: source = CardMoveSource::handOrTrash; break;
    case EffectPlaySource::pendingSource: source = CardMoveSource::pendingSource; break;
  }
  return cardMoveEffect(CardMoveDestination::field, definition, source,
                        {.characterOnly = definition.playCardType == EffectPlayCardType::character,
                         .deckLimit = source == CardMoveSource::deck ? definition.amount : 0,
                         .asRested = definition.asRested,
                         .triggersOnPlay = true,
                         .grantsPrintedRush = source != CardMoveSource::pendingSource});
}

// ---- Executors ----

EffectExecution executeZoneMoveEffect(const GameState& state, const PendingEffect& pending,
                                      const EffectDefinition& definition, const GameAction& action) {
  // Zone pairs with functions of their own are sent there, and the rest runs through a descriptor.
  // Life to trash is split further: the until-count mode is tested first, then the face-up limit,
  // and a move with neither goes on to the plain card move.
  const auto source = definition.zoneMoveSource;
  const auto destination = definition.zoneMoveDestination;
  if (source == EffectZoneMoveSource::deckTop && destination == EffectZoneMoveDestination::trash) {
    return trashTopDeckCardsEffect(state, pending, definition, action);
  }
  if (source == EffectZoneMoveSource::deckTop && destination == EffectZoneMoveDestination::topLife) {
    return addTopDeckToLifeEffect(state, pending, definition, action);
  }
  if (source == EffectZoneMoveSource::life && destination == EffectZoneMoveDestination::trash) {
    if (definition.zoneMoveAmountMode == EffectZoneMoveAmountMode::untilSourceCount) {
      return trashLifeUntilCountEffect(state, pending, definition);
    }
    if (definition.zoneMoveSourceFaceUpOnly) return trashFaceUpLifeEffect(state, pending, definition);
  }
  if (source == EffectZoneMoveSource::life && destination == EffectZoneMoveDestination::hand) {
    return addLifeToHandEffect(state, pending, definition, action);
  }
  return executeCardMoveEffect(state, pending, zoneMoveEffect(definition), action);
}

EffectExecution executeCardMovementEffect(const GameState& state, const PendingEffect& pending,
                                          const CardMoveDescriptor& descriptor, const GameAction& action) {
  return executeCardMoveEffect(state, pending, descriptor, action);
}

// A single card is selected, offered for replacement, moved and then noted in the pending effect,
// in that order. More than one card needs numbered keys and progress, which
// executeMultiCardMoveEffect handles.
EffectExecution executeCardMoveEffect(const GameState& state, const PendingEffect& pending,
                                      const CardMoveDescriptor& descriptor, const GameAction& action) {
  if (descriptor.selectionAmount > 1) return executeMultiCardMoveEffect(state, pending, descriptor, action);
  const CardMoveSelection selection = selectCardForMove(state, pending, descriptor, action);
  if (selection.error) return EffectExecution{.state = state, .error = selection.error};
  if (!selection.card) return EffectExecution{.state = state};
  // Has to come before the move, while the card is still in its place. When it gives an execution,
  // that is the whole result and the plain move below does not run.
  if (auto offered = resolveOrOfferLeaveFieldReplacement(state, pending, descriptor, action, *selection.card,
                                                         selection.playerId)) {
    return *offered;
  }
  const CardMoveApplication application =
      applyCardMove(state, pending, descriptor, *selection.card, selection.playerId, action);
  if (application.error) return EffectExecution{.state = state, .error = application.error};
  const PendingEffect updated = pendingWithMovedCardCount(
      pendingAfterRevealedHandCostPublicMove(state, pending, descriptor, *selection.card, selection.playerId),
      descriptor.selectionKey, 1);
  // The pending effect is handed back just when the bookkeeping changed it; otherwise the
  // execution carries the new state alone.
  if (updated == pending) return EffectExecution{.state = application.state};
  return EffectExecution{.state = application.state, .pendingEffect = updated};
}

// ---- Choosing the card ----

CardMoveSelection selectCardForMove(const GameState& state, const PendingEffect& pending,
                                    const CardMoveDescriptor& descriptor, const GameAction& action) {
  // Turns an answer into a card for descriptor moves: executors call it with the submitted action,
  // cardMoveLegalSelections with trial ones. It first fills in answers that leave no choice, then
  // checks the answer, and at last decides what a missing answer means.
  const std::string& owner = pending.ownerPlayerId;
  if (descriptor.source == CardMoveSource::pendingSource) {
    return selectPendingSourceForMove(state, pending, descriptor, action);
  }
  // A Life source needs a target that says whose Life is meant. Without this test
  // cardMoveSourcePlayerId would take any target other than opponentLife for the owner's Life.
  if (descriptor.source == CardMoveSource::life && descriptor.target != EffectTarget::ownLife &&
      descriptor.target != EffectTarget::opponentLife) {
    return failed("This effect does not target Life.", owner);
  }
  const std::string sourcePlayerId = cardMoveSourcePlayerId(state, pending, descriptor);
  std::string answer = answerUnder(action, descriptor.selectionKey);
  // Just one card can be taken, so the move goes ahead without an answer, and an empty Life leaves
  // nothing to do. An answer that was submitted is not replaced and still has to name that top
  // card.
  if (answer.empty() && cardMoveIsAutomaticTopLifeTrash(descriptor)) {
    const GamePlayer* player = playerOrNull(state, sourcePlayerId);
    if (!player || player->life.empty()) return nothing(owner);
    answer = player->life.front().card.instanceId;
  }
  // An effect that moves its own source needs no answer. If the source has left the field, or is a
  // Leader, the move resolves with nothing and not with an error.
  if (answer.empty() && descriptor.source == CardMoveSource::field && descriptor.target == EffectTarget::source) {
    const auto located = locateBoardCard(state, pending.sourceCard.instanceId);
    if (!located || located->isLeader) return nothing(owner);
    answer = pending.sourceCard.instanceId;
  }
  if (!answer.empty()) {
    if (descriptor.source == CardMoveSource::field) {
      return selectFieldCardForMove(state, pending, descriptor, action, answer);
    }
    const GamePlayer* player = playerOrNull(state, sourcePlayerId);
    if (!player) return failed(cardMoveNotFoundMessage(descriptor), owner);
    std::vector<GameCard> candidates;
    switch (descriptor.source) {
      case CardMoveSource::hand: candidates = player->hand.vector(); break;
      case CardMoveSource::handOrTrash: candidates = handThenTrash(*player); break;
      case CardMoveSource::trash: candidates = player->trash.vector(); break;
      case CardMoveSource::deck: candidates = deckMoveCandidates(*player, descriptor); break;
      case CardMoveSource::life: candidates = lifeCardsForSelection(*player, descriptor.lifeSelection); break;
      // Both sources have returned further up, so reaching this throw means that the order of the
      // branches above was changed.
      case CardMoveSource::field:
      case CardMoveSource::pendingSource: throw std::logic_error("pendingSource was handled before selection lookup.");
    }
    return selectPlayerListCardForMove(state, descriptor, action, candidates, answer, sourcePlayerId, owner,
                                       cardMoveNotFoundMessage(descriptor));
  }
  // An empty Life gives nothing to take: the effect does what it can, which is nothing.
  if ((descriptor.allowEmptySource || descriptor.source == CardMoveSource::life) &&
      cardMoveSourceCards(state, pending, descriptor).empty()) {
    return nothing(owner);
  }
  // Comes after a submitted answer has been dealt with, so an illegal pick is still refused with
  // its own message even when the board offers no legal one.
  if (descriptor.source == CardMoveSource::field && !fieldMoveHasLegalTarget(state, pending, descriptor, action)) {
    return nothing(owner);
  }
  // For upTo a missing answer is a valid choice of zero cards; for an exact move it is an error
  // that names the choice still to be made.
  if (descriptor.selectionMode == EffectSelectionMode::upTo) return nothing(owner);
  return failed(cardMoveMissingSelectionMessage(descriptor), owner);
}

std::vector<CardMoveLegalSelection> cardMoveLegalSelections(const GameState& state, const PendingEffect& pending,
                                                            const CardMoveDescriptor& descriptor,
                                                            const GameAction& action) {
  // Tries each id as if it had been answered, so the offered list and the check of a submitted
  // answer follow the same rules. For the field it collects the Characters of each player and
  // leaves the side to the target test, since cardMoveSourceCards lists just those of the pending
  // effect's owner.
  std::vector<std::string> ids;
  if (descriptor.source == CardMoveSource::field) {
    for (const auto& player : state.players) {
      for (const auto& character : player.characters) ids.push_back(character.card.instanceId);
    }
  } else {
    for (const auto& card : cardMoveSourceCards(state, pending, descriptor)) ids.push_back(card.instanceId);
  }
  std::vector<CardMoveLegalSelection> legal;
  std::vector<std::string> tried;
  for (const auto& id : ids) {
    if (containsId(tried, id)) continue;
    tried.push_back(id);
    const CardMoveSelection selection =
        selectCardForMove(state, pending, descriptor, withAnswer(action, descriptor.selectionKey, id));
    if (selection.card && !selection.error) legal.push_back({*selection.card, selection.playerId});
  }
  return legal;
}

// Does not test whether the card is legal for the effect. Callers bring a card from
// selectCardForMove or, for the pair from the trash, one that was checked against its slot.
CardMoveApplication applyCardMove(const GameState& state, const PendingEffect& pending,
                                  const CardMoveDescriptor& descriptor, const GameCard& card,
                                  const std::string& sourcePlayerId, const GameAction& action) {
  const SubmittedEffectChoices answers = SubmittedEffectChoices::fromAction(action);
  CardZoneMoveDestination destination = CardZoneMoveDestination::trash;
  switch (descriptor.destination) {
    case CardMoveDestination::field:
      // A card that is no Stage is sent to the Character area whatever its type, so the type test
      // of the selection has to come before this.
      destination = cardIsType(state, card, CardType::stage) ? CardZoneMoveDestination::stage
                                                             : CardZoneMoveDestination::fieldCharacter;
      break;
    case CardMoveDestination::hand: destination = CardZoneMoveDestination::hand; break;
    case CardMoveDestination::trash: destination = CardZoneMoveDestination::trash; break;
    case CardMoveDestination::bottomDeck: destination = CardZoneMoveDestination::bottomDeck; break;
    case CardMoveDestination::topDeck: destination = CardZoneMoveDestination::topDeck; break;
    case CardMoveDestination::lifeTop: destination = CardZoneMoveDestination::lifeTop; break;
    case CardMoveDestination::topOrBottomDeck: {
      // There is no default placement: without the answer top or bottom the move is refused before
      // the state is touched.
      const auto placement = answers.deckPlacement();
      if (placement == "top") {
        destination = CardZoneMoveDestination::topDeck;
      } else if (placement == "bottom") {
        destination = CardZoneMoveDestination::bottomDeck;
      } else {
        return CardMoveApplication{.error = "Choose top or bottom deck placement.", .state = state};
      }
      break;
    }
  }
  CardZoneMoveSource source = CardZoneMoveSource::hand;
  switch (descriptor.source) {
    case CardMoveSource::field: source = CardZoneMoveSource::fieldCharacter; break;
    case CardMoveSource::hand: source = CardZoneMoveSource::hand; break;
    case CardMoveSource::handOrTrash:
      // The zone move needs the one zone the card is in, so handOrTrash is settled here by looking
      // in the hand; a card not found there is taken to be in the trash.
      source = inHandOf(state, sourcePlayerId, card) ? CardZoneMoveSource::hand : CardZoneMoveSource::trash;
      break;
    case CardMoveSource::trash: source = CardZoneMoveSource::trash; break;
    case CardMoveSource::deck: source = CardZoneMoveSource::deck; break;
    case CardMoveSource::life: source = CardZoneMoveSource::life; break;
    case CardMoveSource::pendingSource:
      // A source whose effect runs from the trash is moved out of the trash like another trash
      // card. Other sources keep the pendingSource origin.
      source = pending.sourceZone == "trash" ? CardZoneMoveSource::trash : CardZoneMoveSource::pendingSource;
      break;
  }
  // Holds when a Character's effect plays a card from its own owner's side. The same play made by
  // the effect of an Event or a Stage does not count.
  const bool playedByCharacterEffect = descriptor.triggersOnPlay && sourcePlayerId == pending.ownerPlayerId &&
                                 cardIsType(state, pending.sourceCard, CardType::character);
  // From the trash to the bottom of a deck, the card goes to the player who owns it; in other
  // moves the destination belongs to the player whose zone it came from.
  const bool trashToBottomDeck =
      descriptor.source == CardMoveSource::trash && descriptor.destination == CardMoveDestination::bottomDeck;
  const CardZoneMoveResult result = applyCardZoneMove(
      state, card, destination, sourcePlayerId, source,
      CardZoneMoveOptions{
          .asRested = descriptor.asRested,
          .destinationOwnerPlayerId = trashToBottomDeck ? card.ownerPlayerId : sourcePlayerId,
          .effectOwnerPlayerId = pending.ownerPlayerId,
          .grantsPrintedRush = descriptor.grantsPrintedRush,
          .lifeToHandByEffect =
              descriptor.source == CardMoveSource::life && descriptor.destination == CardMoveDestination::hand,
          .playedUsingCharacterEffect = playedByCharacterEffect,
          .replacementInstanceId = answers.replacementInstanceId(),
          .triggersOnPlay = descriptor.triggersOnPlay,
      });
  if (result.error) return CardMoveApplication{.error = result.error, .state = state};
  // The line is added to the result of the move, so a refused move leaves no trace in the log. It
  // names the card, which makes public what was taken from the deck; without a player record the
  // player id stands in for the display name.
  if (descriptor.source == CardMoveSource::deck && descriptor.destination == CardMoveDestination::hand) {
    const GamePlayer* player = playerOrNull(result.state, sourcePlayerId);
    const std::string line = (player ? player->displayName : sourcePlayerId) + " revealed " +
                             cardDefinition(state, card.publicId).name + " from deck.";
    return CardMoveApplication{.state = result.state.copyWith({.eventLog = appendLog(result.state.eventLog, line)})};
  }
  return CardMoveApplication{.state = result.state};
}

// ---- Where the cards come from ----

std::string cardMoveSourcePlayerId(const GameState& state, const PendingEffect& pending,
                                   const CardMoveDescriptor& descriptor) {
  // For a hand, the listed opponent targets mean the opponent's hand, even those that speak of
  // Leaders or Characters, and another target means the owner's. Deck, field, handOrTrash and
  // pendingSource give the owner without reading the target; for a field card the actual holder
  // comes from selectFieldCardForMove.
  const std::string& owner = pending.ownerPlayerId;
  const auto opponentWhen = [&](bool opponent) { return opponent ? state.otherPlayerId(owner) : owner; };
  switch (descriptor.source) {
    case CardMoveSource::hand:
      switch (descriptor.target) {
        case EffectTarget::opponentHand:
        case EffectTarget::opponentLeader:
        case EffectTarget::opponentCharacter:
        case EffectTarget::opponentBattleTargetCharacter:
        case EffectTarget::opponentLeaderOrCharacter:
        case EffectTarget::opponentCard:
        case EffectTarget::allOpponentCharacters: return opponentWhen(true);
        default: return owner;
      }
    case CardMoveSource::life: return opponentWhen(descriptor.target == EffectTarget::opponentLife);
    case CardMoveSource::trash: return opponentWhen(descriptor.target == EffectTarget::opponentTrash);
    default: return owner;
  }
}

// For the field this gives the Characters of the pending effect's owner alone, so it is not a list
// of legal targets. An unknown player gives an empty list, which callers cannot tell from an empty
// zone.
std::vector<GameCard> cardMoveSourceCards(const GameState& state, const PendingEffect& pending,
                                          const CardMoveDescriptor& descriptor) {
  if (descriptor.source == CardMoveSource::pendingSource) return {pending.sourceCard};
  if (descriptor.source == CardMoveSource::field) {
    std::vector<GameCard> cards;
    if (const GamePlayer* owner = playerOrNull(state, pending.ownerPlayerId)) {
      for (const auto& character : owner->characters) cards.push_back(character.card);
    }
    return cards;
  }
  const GamePlayer* player = playerOrNull(state, cardMoveSourcePlayerId(state, pending, descriptor));
  if (!player) return {};
  switch (descriptor.source) {
    case CardMoveSource::hand: return player->hand.vector();
    case CardMoveSource::trash: return player->trash.vector();
    case CardMoveSource::handOrTrash: return handThenTrash(*player);
    case CardMoveSource::deck: return deckMoveCandidates(*player, descriptor);
    case CardMoveSource::life: return lifeCardsForSelection(*player, descriptor.lifeSelection);
    case CardMoveSource::field:
    case CardMoveSource::pendingSource: break;
  }
  return {};
}

// The front of the list is the top of Life. A single card is top and bottom at once and is listed
// once: topOrBottom gives one card from a Life of one, and the first and third from a Life of
// three.
std::vector<GameCard> lifeCardsForSelection(const GamePlayer& player, LifeSelection lifeSelection) {
  std::vector<GameCard> cards;
  if (player.life.empty()) return cards;
  switch (lifeSelection) {
    case LifeSelection::any:
      for (const auto& life : player.life) cards.push_back(life.card);
      break;
    case LifeSelection::top: cards.push_back(player.life.front().card); break;
    case LifeSelection::bottom: cards.push_back(player.life.back().card); break;
    case LifeSelection::topOrBottom:
      cards.push_back(player.life.front().card);
      if (player.life.size() > 1) cards.push_back(player.life.back().card);
      break;
  }
  return cards;
}

// A limit below 1 means the whole deck. Otherwise the first cards are taken, at most as many as
// there are: limit 5 on a deck of 3 gives 3, which keeps the end iterator in range.
std::vector<GameCard> deckMoveCandidates(const GamePlayer& player, const CardMoveDescriptor& descriptor) {
  if (descriptor.deckLimit < 1) return player.deck.vector();
  const auto count = std::min<std::size_t>(static_cast<std::size_t>(descriptor.deckLimit), player.deck.size());
  return std::vector<GameCard>(player.deck.begin(), player.deck.begin() + static_cast<std::ptrdiff_t>(count));
}

std::string cardMoveMissingSelectionMessage(const CardMoveDescriptor& descriptor) {
  switch (descriptor.source) {
    case CardMoveSource::field:
      if (descriptor.destination == CardMoveDestination::trash) return "Choose a Character to trash.";
      if (descriptor.destination == CardMoveDestination::bottomDeck) {
        return "Choose a Character to place at the bottom of the deck.";
      }
      return "Choose a Character to return to hand.";
    case CardMoveSource::hand:
      if (descriptor.destination == CardMoveDestination::trash) return "Choose a hand card to trash.";
      if (descriptor.destination == CardMoveDestination::bottomDeck) {
        return "Choose a hand card to place at the bottom of the deck.";
      }
      return descriptor.characterOnly ? "Choose a Character to play." : "Choose a card to play.";
    case CardMoveSource::handOrTrash: return "Choose a Character from hand or trash.";
    case CardMoveSource::trash: return descriptor.characterOnly ? "Choose a Character in trash." : "Choose a card in trash.";
    case CardMoveSource::deck:
      return descriptor.destination == CardMoveDestination::field ? "Choose a Character from deck."
                                                                  : "Choose a deck card.";
    case CardMoveSource::life: return "Choose a Life card.";
    case CardMoveSource::pendingSource: return "Choose the source card for this effect.";
  }
  return {};
}

// Each condition takes away a choice: exact rules out declining, top with amount 1 leaves a single
// card, and an empty filter cannot reject it. If one were loosened, selectCardForMove would pick
// the top card where the player still had something to decide.
bool cardMoveIsAutomaticTopLifeTrash(const CardMoveDescriptor& descriptor) {
  return descriptor.source == CardMoveSource::life && descriptor.destination == CardMoveDestination::trash &&
         (descriptor.target == EffectTarget::ownLife || descriptor.target == EffectTarget::opponentLife) &&
         descriptor.selectionMode == EffectSelectionMode::exact && descriptor.lifeSelection == LifeSelection::top &&
         descriptor.selectionAmount == 1 && descriptor.filter.isEmpty();
}

// rfind with start 0 can match at position 0 alone, so this tests for the prefix. The ids of
// several costs end up in one list in the order of the map, and an id stored under two keys
// appears twice.
std::vector<std::string> revealedHandCostIds(const PendingEffect& pending) {
  std::vector<std::string> ids;
  for (const auto& [key, value] : pending.storedSelectedTargets) {
    if (key.rfind("__revealedHandCost:", 0) != 0) continue;
    for (auto& id : storedSelectionIds(value)) ids.push_back(std::move(id));
  }
  return ids;
}

// For a handOrTrash card this has to be asked with the state from before the move; afterwards the
// hand no longer holds the card and the answer would be false.
bool cardMoveStartsFromPendingOwnerHand(const GameState& state, const CardMoveDescriptor& descriptor,
                                        const GameCard& card, const std::string& sourcePlayerId) {
  return descriptor.source == CardMoveSource::hand ||
         (descriptor.source == CardMoveSource::handOrTrash && inHandOf(state, sourcePlayerId, card));
}

// ---- Progressive moves ----

bool progressiveUpToZoneCardMoveEffect(const EffectDefinition& effect) {
  // Progressive means that picks may arrive over several actions and are moved as they come. This
  // test reads a definition, while executeMultiCardMoveEffect goes by progressiveUpToZoneCardMove,
  // which reads a descriptor, so a new pair of zones has to be considered in both.
  if (effect.selectionAmount <= 1) return false;
  if (effect.type == EffectType::playFromZoneEffect) return true;
  if (effect.type != EffectType::zoneMoveEffect) return false;
  const auto source = effect.zoneMoveSource;
  const auto destination = effect.zoneMoveDestination;
  using D = EffectZoneMoveDestination;
  switch (source) {
    case EffectZoneMoveSource::trash:
      return destination == D::hand || destination == D::bottomDeck || destination == D::topLife;
    case EffectZoneMoveSource::handOrTrash: return destination == D::topLife;
    case EffectZoneMoveSource::hand: return destination == D::bottomDeck || destination == D::topDeck;
    default: return false;
  }
}

// Decides whether executeMultiCardMoveEffect stores a candidate list and takes an exact choice in
// parts. Moves from Life, the field or the pending source are outside it, so their picks are
// judged within one action.
bool progressiveUpToZoneCardMove(const CardMoveDescriptor& descriptor) {
  if (descriptor.selectionAmount <= 1) return false;
  using D = CardMoveDestination;
  switch (descriptor.source) {
    case CardMoveSource::trash:
    case CardMoveSource::deck: return true;
    case CardMoveSource::handOrTrash: return descriptor.destination == D::lifeTop;
    case CardMoveSource::hand:
      return descriptor.destination == D::field || descriptor.destination == D::bottomDeck ||
             descriptor.destination == D::topDeck;
    default: return false;
  }
}

// Past the first test the effect is either a zone move or a play from a zone, so the last line
// needs no further look at the type.
std::optional<CardMoveDescriptor> progressiveUpToZoneCardMoveDescriptor(const EffectDefinition& effect) {
  if (!progressiveUpToZoneCardMoveEffect(effect)) return std::nullopt;
  if (effect.type == EffectType::zoneMoveEffect) return zoneMoveEffect(effect);
  return playFromZoneMove(effect);
}

// The prefix keeps the list apart from the picks in the same map: for key pick the candidates lie
// under __progressiveZoneCandidates:pick and the picks under pick1, pick2 and so on.
std::string progressiveUpToZoneCandidateKey(const std::string& selectionKey) {
  return "__progressiveZoneCandidates:" + selectionKey;
}

// An empty optional means that no list has been stored yet, and callers then fall back on the
// cards at hand. A stored but empty list is a different answer: no candidates.
std::optional<std::vector<std::string>> progressiveUpToZoneCandidateIds(const PendingEffect& pending,
                                                                        const std::string& selectionKey) {
  const std::string* stored = pending.storedSelectedTargets.find(progressiveUpToZoneCandidateKey(selectionKey));
  if (!stored) return std::nullopt;
  return storedSelectionIds(*stored);
}

// One card uses the plain key, several use numbered ones: pick with amount 1 gives pick, with
// amount 3 gives pick1, pick2 and pick3. executeMultiCardMoveEffect builds the same keys itself,
// so the numbering has to change in both places.
std::vector<std::string> multiCardMoveSelectionKeys(const EffectDefinition& effect) {
  if (effect.selectionAmount <= 1) return {effect.selectionKey};
  std::vector<std::string> keys;
  for (std::int64_t n = 1; n <= effect.selectionAmount; ++n) keys.push_back(effect.selectionKey + std::to_string(n));
  return keys;
}

// Keys without a pick are skipped, so the size of the list is the number of picks made so far, as
// progressiveUpToZoneCardMoveCanContinue uses it.
std::vector<std::string> storedMultiCardMoveSelectionIds(const PendingEffect& pending, const EffectDefinition& effect) {
  std::vector<std::string> ids;
  for (const auto& key : multiCardMoveSelectionKeys(effect)) {
    const std::string* stored = pending.storedSelectedTargets.find(key);
    if (stored && !stored->empty()) ids.push_back(*stored);
  }
  return ids;
}

// Names are compared after normalizeFilterText, so two cards with different publicIds but the same
// normalized name count as one name.
std::string normalizedCardName(const GameState& state, const GameCard& card) {
  return normalizeFilterText(cardDefinition(state, card.publicId).name);
}

// Without the names rule the ids are counted as they stand. With it, an id that finds no card and
// an empty name count for nothing. The lookup goes by id and not by zone, so a candidate that has
// moved can still count: names A, A and B give 2.
std::int64_t directZoneCandidateCount(const GameState& state, const std::vector<std::string>& ids,
                                      bool distinctCardNames) {
  if (!distinctCardNames) return static_cast<std::int64_t>(ids.size());
  std::vector<std::string> names;
  for (const auto& id : ids) {
    const auto card = findCardByInstanceId(state, id);
    if (!card) continue;
    const std::string name = normalizedCardName(state, *card);
    if (!name.empty() && !containsId(names, name)) names.push_back(name);
  }
  return static_cast<std::int64_t>(names.size());
}

// An upTo move keeps its full amount however few candidates there are, while an exact one drops to
// what they can give: amount 3 with two candidates is 3 for upTo and 2 for exact.
std::int64_t directZoneCardMoveSelectionLimit(const GameState& state, const CardMoveDescriptor& descriptor,
                                              const std::vector<std::string>& candidateIds) {
  if (descriptor.selectionMode == EffectSelectionMode::upTo) return descriptor.selectionAmount;
  return std::min(descriptor.selectionAmount,
                  directZoneCandidateCount(state, candidateIds, descriptor.distinctCardNames));
}

// Follows the rule of directZoneCardMoveSelectionLimit for a caller that holds the definition and
// the cards. The stored list is preferred: with two candidates of which one has moved,
// candidateCards may hold just one, and counting that would lower an exact limit from 2 to 1
// before the second pick.
std::int64_t directZoneChoiceSelectionLimit(const GameState& state, const PendingEffect& pending,
                                            const EffectDefinition& effect,
                                            const std::vector<GameCard>& candidateCards) {
  if (effect.selectionMode == EffectSelectionMode::upTo) return effect.selectionAmount;
  std::int64_t count = 0;
  if (const auto stored = progressiveUpToZoneCandidateIds(pending, effect.selectionKey)) {
    count = directZoneCandidateCount(state, *stored, effect.distinctCardNames);
  } else {
    count = effect.distinctCardNames ? distinctNameCount(state, candidateCards)
                                     : static_cast<std::int64_t>(candidateCards.size());
  }
  return std::min(effect.selectionAmount, count);
}

// Tells between two actions whether a progressive move should ask for another pick. The stored
// picks serve as the answers of a probe action, and one further card is enough: legal now, among
// the stored candidates, not picked yet and, when names must differ, not of a picked name.
bool progressiveUpToZoneCardMoveCanContinue(const GameState& state, const PendingEffect& pending,
                                            const EffectDefinition& effect) {
  const auto descriptor = progressiveUpToZoneCardMoveDescriptor(effect);
  if (!descriptor) return false;
  const std::vector<std::string> picks = storedMultiCardMoveSelectionIds(pending, effect);
  const auto candidates = progressiveUpToZoneCandidateIds(pending, effect.selectionKey);
  const auto legal = cardMoveLegalSelections(state, pending, *descriptor,
                                             probeAction(pending.resolverPlayerId, pending.storedSelectedTargets));
  std::int64_t limit = effect.selectionAmount;
  // An exact move is finished once the picks reach what the candidates could give, so its limit is
  // worked out from the stored list where there is one and from the legal cards otherwise.
  if (effect.selectionMode != EffectSelectionMode::upTo) {
    std::vector<std::string> ids;
    if (candidates) {
      ids = *candidates;
    } else {
      for (const auto& selection : legal) ids.push_back(selection.card.instanceId);
    }
    limit = directZoneCardMoveSelectionLimit(state, *descriptor, ids);
  }
  if (static_cast<std::int64_t>(picks.size()) >= limit) return false;
  std::vector<std::string> pickedNames;
  if (effect.distinctCardNames) {
    for (const auto& id : picks) {
      if (const auto card = findCardByInstanceId(state, id)) pickedNames.push_back(normalizedCardName(state, *card));
    }
  }
  for (const auto& selection : legal) {
    const std::string& id = selection.card.instanceId;
    if (candidates && !containsId(*candidates, id)) continue;
    if (containsId(picks, id)) continue;
    if (effect.distinctCardNames && containsId(pickedNames, normalizedCardName(state, selection.card))) continue;
    return true;
  }
  // An upTo choice that reads the hand stays open while the hand holds any card, even if none of
  // them is legal. So true does not prove that a legal card is left, and the choice then ends by
  // the player declining. An empty hand ends it here.
  if (effect.selectionMode != EffectSelectionMode::upTo) return false;
  if (descriptor->source != CardMoveSource::hand && descriptor->source != CardMoveSource::handOrTrash) return false;
  const GamePlayer* player = playerOrNull(state, cardMoveSourcePlayerId(state, pending, *descriptor));
  return player && !player->hand.empty();
}

// Looks at the keys and not at their values. A replacement answer counts as an advance, since a
// paused play needs nothing else to go on.
bool progressiveUpToZoneCardMoveAdvancedThisAction(const EffectDefinition& effect, const GameAction& action) {
  if (!progressiveUpToZoneCardMoveEffect(effect)) return false;
  for (const auto& [key, value] : action.selectedTargets) {
    if (key == "replacement") return true;
    // The key has to begin with the selection key and be longer, so the plain key does not count.
    // With key pick and amount 3, pick2 leaves 2 and counts, while pick9 is out of range and pickx
    // gives no number.
    if (key.size() <= effect.selectionKey.size() || key.rfind(effect.selectionKey, 0) != 0) continue;
    const auto n = parseConditionInteger(key.substr(effect.selectionKey.size()));
    if (n && *n >= 1 && *n <= effect.selectionAmount) return true;
  }
  return false;
}

// ---- Plays from a zone ----

bool playFromZoneUsesSource(const EffectDefinition& effect, EffectPlaySource source) {
  return effect.type == EffectType::playFromZoneEffect && effect.playSource == source;
}

// handOrTrash counts as including the hand, so a true answer does not mean that the chosen card is
// a hand card; inHandOf settles that for a given card.
bool playFromZoneSourceIncludesHand(const EffectDefinition& effect) {
  return playFromZoneUsesSource(effect, EffectPlaySource::hand) ||
         playFromZoneUsesSource(effect, EffectPlaySource::handOrTrash);
}

// The effect type alone does not say that a card reaches the field, as playFromZoneActivatesMain
// matches effects of the same type. Test playAction through one of these two before treating the
// effect as a play to the field.
bool playFromZonePlaysToField(const EffectDefinition& effect) {
  return effect.type == EffectType::playFromZoneEffect && effect.playAction == EffectPlayAction::playToField;
}

bool playFromZoneActivatesMain(const EffectDefinition& effect) {
  return effect.type == EffectType::playFromZoneEffect && effect.playAction == EffectPlayAction::activateMain;
}

bool playFromZonePlaysFromDeck(const EffectDefinition& effect) {
  return playFromZonePlaysToField(effect) && effect.playSource == EffectPlaySource::deck;
}

bool playFromZonePlaysPendingSource(const EffectDefinition& effect) {
  return playFromZonePlaysToField(effect) && effect.playSource == EffectPlaySource::pendingSource;
}

// What the value card covers depends on the action: for activateMain it means an Event, otherwise
// a Character or a Stage. The value none lets each card type through.
bool playFromZoneCardTypeMatches(const EffectDefinition& effect, CardType type) {
  switch (effect.playCardType) {
    case EffectPlayCardType::none: return true;
    case EffectPlayCardType::character: return type == CardType::character;
    case EffectPlayCardType::card:
      if (effect.playAction == EffectPlayAction::activateMain) return type == CardType::event;
      return type == CardType::character || type == CardType::stage;
    case EffectPlayCardType::event: return type == CardType::event;
  }
  return false;
}

// ---- The paired play from the trash ----

std::string trashPairSecondarySelectionKey(const EffectDefinition& definition) {
  // The second slot takes its key from the first required selection key and falls back to cost2
  // when the definition lists none. The other functions of the pair ask here for it, so that
  // checking, storing and playing use the same key.
  return definition.requiredSelectionKeys.empty() ? "cost2" : definition.requiredSelectionKeys.front();
}

// The first slot stands before the second, and the functions that read the stored picks keep that
// order.
std::vector<std::string> trashPairSelectionKeys(const EffectDefinition& definition) {
  return {definition.selectionKey, trashPairSecondarySelectionKey(definition)};
}

// The second card follows the same filter apart from its cost: amount 4 sets maxCost to 4 in place
// of whatever the filter had, and amount 0 leaves the filter as it is.
EffectFilter trashPairSecondaryFilter(const EffectDefinition& definition) {
  EffectFilter filter = definition.filter;
  if (definition.amount >= 1) filter.maxCost = definition.amount;
  return filter;
}

// The card is put into the probe action under the key of the slot, so the filter sees the answer
// it would get if the player chose the card there.
bool trashPairCardMatchesSlot(const GameState& state, const GameCard& card, const EffectDefinition& definition,
                              const std::string& key) {
  const bool secondary = key == trashPairSecondarySelectionKey(definition);
  const EffectFilter filter = secondary ? trashPairSecondaryFilter(definition) : definition.filter;
  return definitionMatchesFilter(state, card, filter,
                                 probeAction(card.ownerPlayerId, OrderedMap<std::string, std::string>{}.set(key, card.instanceId)));
}

// For a card that fits both slots the secondary key comes first, so the order matters to a caller
// that takes the first entry. An empty list means that the card fits neither.
std::vector<std::string> trashPairSelectionKeysForCard(const GameState& state, const GameCard& card,
                                                       const EffectDefinition& definition) {
  std::vector<std::string> keys;
  const std::string secondary = trashPairSecondarySelectionKey(definition);
  if (trashPairCardMatchesSlot(state, card, definition, secondary)) keys.push_back(secondary);
  if (trashPairCardMatchesSlot(state, card, definition, definition.selectionKey)) keys.push_back(definition.selectionKey);
  return keys;
}

std::vector<std::string> storedTrashPairSelectionIds(const PendingEffect& pending, const EffectDefinition& definition) {
  std::vector<std::string> ids;
  for (const auto& key : trashPairSelectionKeys(definition)) {
    const std::string* stored = pending.storedSelectedTargets.find(key);
    if (stored && !stored->empty()) ids.push_back(*stored);
  }
  return ids;
}

// Gives the pair effect just when it stands alone. A second effect beside it, or an empty list,
// gives nothing, and the size is tested first so that front() is not called on an empty list.
std::optional<EffectDefinition> singleTrashPairEffect(const std::vector<EffectDefinition>& effects) {
  if (effects.size() != 1 || effects.front().type != EffectType::playCharacterPairFromTrash) return std::nullopt;
  return effects.front();
}

// The first key returned is the card played active, the second the one played rested. Two picks
// need the id under __activePairCard: with cost1 holding A, cost2 holding B and B active, the
// order is cost2, cost1. An empty result means no picks, or an active card that is missing or
// matches neither pick.
std::vector<std::string> trashPairPlayOrderSelectionKeys(const EffectDefinition& definition,
                                                         const PendingEffect& pending) {
  std::vector<std::pair<std::string, std::string>> picks;
  for (const auto& key : trashPairSelectionKeys(definition)) {
    const std::string* stored = pending.storedSelectedTargets.find(key);
    if (stored && !stored->empty()) picks.emplace_back(key, *stored);
  }
  if (picks.empty()) return {};
  if (picks.size() == 1) return {picks.front().first};
  const std::string* active = pending.storedSelectedTargets.find("__activePairCard");
  if (!active || active->empty()) return {};
  if (*active == picks[0].second) return {picks[0].first, picks[1].first};
  if (*active == picks[1].second) return {picks[1].first, picks[0].first};
  return {};
}

// Goes through up to three waits: for the picks, for the choice of the active card when there are
// two, and for a replacement when the field is full. What has been settled is kept in the pending
// effect, so each later action continues from there; an error returns the state this action began
// with.
EffectExecution playCharacterPairFromTrashEffect(const GameState& state, const PendingEffect& pending,
                                                 const EffectDefinition& definition, const GameAction& action) {
  const std::string& owner = pending.ownerPlayerId;
  const GamePlayer* player = playerOrNull(state, owner);
  if (!player) return EffectExecution{.state = state};
  const std::vector<std::string> keys = trashPairSelectionKeys(definition);
  OrderedMap<std::string, std::string> stored = pending.storedSelectedTargets;
  std::vector<std::string> picks = storedTrashPairSelectionIds(pending, definition);
  // Answers are read while no pick is stored. Once stored, the picks are fixed and later answers
  // for the two slots are ignored, because the first card may have left the trash by then.
  if (picks.empty()) {
    std::vector<std::pair<std::string, std::string>> answers;
    for (const auto& key : keys) {
      const std::string answer = answerUnder(action, key);
      if (!answer.empty()) answers.emplace_back(key, answer);
    }
    // No answer at all declines the effect: the state comes back unchanged and without a pending
    // effect. One answer is enough for a play of a single card.
    if (answers.empty()) return EffectExecution{.state = state};
    // One card may fit both slots, so the same id under both keys would pass the slot tests below
    // and has to be stopped here.
    if (answers.size() == 2 && answers[0].second == answers[1].second) {
      return EffectExecution{.state = state, .error = "Choose distinct cards."};
    }
    for (const auto& [key, id] : answers) {
      const auto card = effectCardMovesFirstWithId(player->trash.vector(), id);
      if (!card) return EffectExecution{.state = state, .error = "The chosen card is not available from that zone."};
      if (!trashPairCardMatchesSlot(state, *card, definition, key)) {
        return EffectExecution{.state = state, .error = "The chosen Character does not match this effect."};
      }
      stored = stored.set(key, id);
      picks.push_back(id);
    }
  }
  if (picks.size() == 2) {
    const std::string* storedActive = stored.find("__activePairCard");
    if (!storedActive || storedActive->empty()) {
      const std::string active = answerUnder(action, "__activePairCard");
      // The picks are stored and returned with the state unchanged, so that the choice of the
      // active card can be asked for without losing them.
      if (active.empty()) return EffectExecution{.state = state, .pendingEffect = pending.copyWith({.storedSelectedTargets = stored})};
      if (!containsId(picks, active)) return EffectExecution{.state = state, .error = "Choose one of the selected cards."};
      stored = stored.set("__activePairCard", active);
    }
  }
  PendingEffect current = pending.copyWith({.storedSelectedTargets = stored});
  const std::vector<std::string> order = trashPairPlayOrderSelectionKeys(definition, current);
  // Two stored picks without a usable active card give no order, so the effect waits and plays
  // nothing.
  if (order.empty()) return EffectExecution{.state = state, .pendingEffect = current};
  const bool replacementAnswered = SubmittedEffectChoices::fromAction(action).hasReplacement();
  GameState moved = state;
  for (auto index = std::max<std::int64_t>(0, pending.resolutionProgress);
       index < static_cast<std::int64_t>(order.size()); ++index) {
    const std::string& key = order[static_cast<std::size_t>(index)];
    const std::string* id = stored.find(key);
    if (!id || id->empty()) return EffectExecution{.state = state, .error = "Choose a Character from trash."};
    // Read again from the working state, as the play before it has changed the trash and may have
    // changed more through its replacement.
    const GamePlayer* holder = playerOrNull(moved, owner);
    const auto card = holder ? effectCardMovesFirstWithId(holder->trash.vector(), *id) : std::nullopt;
    if (!card) return EffectExecution{.state = state, .error = "The chosen card is not available from that zone."};
    const bool full = characterCount(moved, owner) >= static_cast<std::int64_t>(fullCharacterArea);
    // Counted anew for each card: with four Characters the first play needs no replacement and the
    // second does. The pause keeps index, so the cards played before it are not played again.
    if (full && !replacementAnswered) {
      return EffectExecution{.state = moved, .pendingEffect = current.copyWith({.resolutionProgress = index})};
    }
    // A copy of the definition narrowed to one slot, since cardMoveEffect describes a move by one
    // definition. The definition itself stays as it is for the next round of the loop.
    EffectDefinition slot = definition;
    slot.selectionKey = key;
    // The second slot gets the filter with its own cost limit. If both slots shared one key, the
    // plain filter would stay.
    if (key == trashPairSecondarySelectionKey(definition) && key != definition.selectionKey) {
      slot.filter = trashPairSecondaryFilter(definition);
    }
    slot.selectionMode = EffectSelectionMode::exact;
    slot.target = EffectTarget::none;
    slot.lifeSelection = LifeSelection::any;
    slot.selectionAmount = 1;
    slot.distinctCardNames = false;
    // asRested depends on the place in the play order: the card at index 0 enters active, the one
    // at index 1 rested. This also holds after a pause, because index resumes from the stored
    // progress; a single pick is at index 0 and enters active.
    const CardMoveDescriptor descriptor = cardMoveEffect(
        CardMoveDestination::field, slot, CardMoveSource::trash,
        {.characterOnly = true, .deckLimit = 0, .asRested = index > 0, .triggersOnPlay = true, .grantsPrintedRush = true});
    const CardMoveApplication application = applyCardMove(moved, current, descriptor, *card, owner, action);
    if (application.error) return EffectExecution{.state = state, .error = application.error};
    moved = application.state;
    // The replacement answer of this action has been used by this play, so the second card has to
    // wait for one of its own. After the last card there is nothing to wait for and the function
    // goes on to its end.
    if (full && index + 1 < static_cast<std::int64_t>(order.size())) {
      return EffectExecution{.state = moved, .pendingEffect = current.copyWith({.resolutionProgress = index + 1})};
    }
  }
  // Progress equal to the number of picks marks the play as finished; should the effect be run
  // again with the same picks, the loop has nothing left to do.
  return EffectExecution{.state = moved,
                         .pendingEffect = current.copyWith({.resolutionProgress = static_cast<std::int64_t>(order.size())})};
}

}  // namespace zelk::engine::detail
