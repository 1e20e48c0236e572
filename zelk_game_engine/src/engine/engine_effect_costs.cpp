/*
 * Pays the costs of a pending effect out of the choices submitted with a game action.
 * payAbilityCosts walks the costs in order and turns each unpaid one into a plan;
 * payBoardStateCost, payCardMovementCost and payDonCost then pick a payer from the descriptor's
 * source and destination. Payers check the choices, build a changed copy of the state and return
 * it in a CostPayment, while a refusal carries an error text and the state the payer was given.
 * Because states are copied and not edited, a payer may stop halfway without leaving a half-paid
 * cost behind. Follow-up events are queued on the new state once the cards have changed, and card
 * draws earned by a payment are only counted here, not carried out.
 */
#include "engine/engine_effect_costs.h"

#include <algorithm>
#include <set>

#include "engine/engine_internal.h"
#include "engine/engine_pending_cost_resolution.h"
#include "engine_errors.h"

namespace zelk::engine::detail {
namespace {

using Source = AbilityCostSource;
using Destination = AbilityCostDestination;

// Callers pass the state they were given and not their working copy, so changes made before the
// refusal are dropped along with that copy.
CostPayment effectCostsFailed(const GameState& state, std::string error) {
  return CostPayment{.state = state, .error = std::move(error)};
}

// The given state stays as it was, so pointers and references that a payer took into it remain
// usable after this call. Only the returned state holds the changed player.
GameState withPlayer(const GameState& state, GamePlayer player) {
  return state.copyWith({.players = replacePlayer(state.players, std::move(player))});
}

std::string amountText(std::int64_t amount) { return std::to_string(amount); }

// Takes the list by value because sorting would otherwise disturb the order the player chose.
// Sorting brings equal ids together, so a, b, a becomes a, a, b and the neighbouring pair is
// found.
bool hasDuplicates(std::vector<std::string> ids) {
  std::sort(ids.begin(), ids.end());
  return std::adjacent_find(ids.begin(), ids.end()) != ids.end();
}

// The non-empty answers under every key that begins with the prefix, in answer order.
std::vector<std::string> answersWithPrefix(const GameAction& action, const std::string& prefix) {
  // A key matches by how it begins, so numbered keys are gathered without knowing how many there
  // are. Too many answers are therefore noticed by the callers' count check and not dropped here.
  std::vector<std::string> ids;
  for (const auto& [key, value] : action.selectedTargets) {
    if (key.starts_with(prefix) && !value.empty()) ids.push_back(value);
  }
  return ids;
}

// The non-empty answers under the cost's keys, in key order.
std::vector<std::string> answersUnderCostKeys(const AbilityCostDescriptor& descriptor, const GameAction& action) {
  // Only the keys that belong to this cost are read, so answers meant for another choice do not
  // count. A missing answer just makes the list shorter, and the callers detect that by comparing
  // its size with the cost's amount.
  const SubmittedEffectChoices choices = SubmittedEffectChoices::fromAction(action);
  std::vector<std::string> ids;
  for (const auto& key : abilityCostSelectionKeys(descriptor)) {
    if (auto value = choices.value(key)) ids.push_back(*value);
  }
  return ids;
}

// ---- board-state costs

std::optional<std::string> sourceBoardCostFilterError(const GameState& state, const PendingEffect& pending,
                                                      const AbilityCostDescriptor& descriptor,
                                                      const GameAction& action) {
  // A result of nullopt means the source is still in place and matches the filter; a text is the
  // reason to refuse. The two callers fetch the player and dereference the source straight
  // afterwards, so this check has to run first in both.
  const GamePlayer* payer = findPlayer(state, pending.ownerPlayerId);
  if (!payer) return "The source is not available.";
  if (pending.sourceZone == "stage") {
    // A Stage that replaced the source is another card and pays nothing for it.
    if (!payer->stage || payer->stage->card.instanceId != pending.sourceCard.instanceId) {
      return "The source is not available.";
    }
    // A Stage is tested on its card alone, while the branch below passes the whole board card to
    // the filter, together with the id of the source.
    if (!definitionMatchesFilter(state, payer->stage->card, descriptor.filter, action)) {
      return "The source does not match this cost.";
    }
    return std::nullopt;
  }
  const std::optional<BoardCard> source = ownedBoardCard(*payer, pending.sourceCard.instanceId);
  if (!source) return "The source is not available.";
  // The source's own id goes in as the last argument so that the filter can tell which card the
  // effect comes from.
  if (!boardMatchesFilter(state, *source, descriptor.filter, action, std::nullopt, pending.sourceCard.instanceId)) {
    return "The source does not match this cost.";
  }
  return std::nullopt;
}

// Rests the card that the effect comes from. The Stage has its own branch because it is replaced
// directly on the player, whereas other sources go through modifyBoardCard, and only that second
// path can queue a rested event.
CostPayment payRestSourceBoardCost(const GameState& state, const PendingEffect& pending,
                                   const AbilityCostDescriptor& descriptor, const GameAction& action) {
  if (auto error = sourceBoardCostFilterError(state, pending, descriptor, action)) return effectCostsFailed(state, *error);
  const GamePlayer& payer = state.playerById(pending.ownerPlayerId);
  const std::string& sourceId = pending.sourceCard.instanceId;
  if (pending.sourceZone == "stage") {
    if (!payer.stage) return effectCostsFailed(state, "Stage not found.");
    // A rested card cannot be rested again to pay a cost.
    if (payer.stage->rested) return effectCostsFailed(state, "This card is already rested.");
    if (cardCannotBeRested(state, payer.stage->card.instanceId)) return effectCostsFailed(state, "This card cannot be rested.");
    return CostPayment{.state = withPlayer(state, payer.copyWith({.stage = payer.stage->copyWith({.rested = true})}))};
  }
  // From here on the source is a Leader or a Character, since the Stage branch has returned. The
  // checks come before the change because setting rested on a card that is already rested would
  // look like a paid cost.
  if (cardCannotBeRested(state, sourceId)) return effectCostsFailed(state, "This card cannot be rested.");
  const std::optional<BoardCard> source = ownedBoardCard(payer, sourceId);
  if (source && source->rested) return effectCostsFailed(state, "This card is already rested.");
  const StateChange rested = modifyBoardCard(state, payer.playerId, sourceId, [](const BoardCard& card) {
    return card.copyWith({.rested = true});
  });
  if (rested.message) return effectCostsFailed(state, *rested.message);
  GameState next = rested.state;
  // The card is looked up in the new state to find out what it is. A rested Leader queues no
  // event, and neither does the Stage in the branch above.
  if (const auto located = locateBoardCard(next, sourceId); located && !located->isLeader) {
    next = queueCharacterBecameRestedOrDefer(next, located->playerId, pending.sourceCard);
  }
  return CostPayment{.state = next};
}

// Rests the payer's Leader whichever card the effect comes from. There is no filter to match and
// no event to queue, so an active Leader that may be rested is all this cost needs.
CostPayment payRestOwnLeaderBoardCost(const GameState& state, const PendingEffect& pending) {
  const GamePlayer* payer = findPlayer(state, pending.ownerPlayerId);
  if (!payer) return effectCostsFailed(state, "Your Leader cannot be rested.");
  if (payer->leader.rested) return effectCostsFailed(state, "Your Leader is already rested.");
  if (cardCannotBeRested(state, payer->leader.card.instanceId)) return effectCostsFailed(state, "Your Leader cannot be rested.");
  return CostPayment{.state = withPlayer(state, payer->copyWith({.leader = payer->leader.copyWith({.rested = true})}))};
}

// Moves the source itself off the board, with the destination fixed by payBoardStateCost. The
// source is not chosen by the player, so no answer for it is read from the action.
CostPayment moveSourceBoardCost(const GameState& state, const PendingEffect& pending,
                                const AbilityCostDescriptor& descriptor, const GameAction& action,
                                CardZoneMoveDestination destination) {
  if (auto error = sourceBoardCostFilterError(state, pending, descriptor, action)) return effectCostsFailed(state, *error);
  const GamePlayer& payer = state.playerById(pending.ownerPlayerId);
  const bool fromStage = pending.sourceZone == "stage";
  // Both dereferences rely on the filter check above having found the card. The card is copied out
  // because ownedBoardCard returns a value that is gone by the end of this statement.
  const GameCard card = fromStage ? payer.stage->card : ownedBoardCard(payer, pending.sourceCard.instanceId)->card;
  // The removal trigger is asked for only when a Character leaves. A Stage is ruled out by
  // fromStage, and a Leader by comparing the instance ids.
  const CardZoneMoveResult moved =
      applyCardZoneMove(state, card, destination, payer.playerId,
                        fromStage ? CardZoneMoveSource::stage : CardZoneMoveSource::fieldCharacter,
                        {.effectOwnerPlayerId = payer.playerId,
                         .triggersRemovedByEffect = !fromStage && payer.leader.card.instanceId != card.instanceId});
  if (moved.error) return effectCostsFailed(state, *moved.error);
  return CostPayment{.state = moved.state};
}

// Adds the amount to the modifier the Leader already has this turn, so several such costs add up.
// The sign is taken as it stands: a modifier of 1000 and an amount of -5000 give -4000. The Leader
// has to be active but is not rested by this payment.
CostPayment payOwnLeaderPowerCost(const GameState& state, const PendingEffect& pending,
                                  const AbilityCostDescriptor& descriptor) {
  const GamePlayer* payer = findPlayer(state, pending.ownerPlayerId);
  if (!payer || payer->leader.rested) return effectCostsFailed(state, "Your Leader is not active.");
  const BoardCard leader = payer->leader.copyWith(
      {.powerModifierThisTurn = payer->leader.powerModifierThisTurn + descriptor.amount});
  return CostPayment{.state = withPlayer(state, payer->copyWith({.leader = leader}))};
}

// Rests the chosen Characters of the payer as one payment. All changes are made in a local list
// that reaches a state only after the last card has passed, so one bad choice leaves every
// Character as it was.
CostPayment payRestOwnCharactersBoardCost(const GameState& state, const PendingEffect& pending,
                                          const AbilityCostDescriptor& descriptor, const GameAction& action) {
  std::vector<std::string> chosen;
  // The answers are read under the fixed prefix and not under the descriptor's own selection key.
  for (const auto& id : answersWithPrefix(action, "costCharacter")) {
    // A repeated id is dropped here and not refused, unlike in payRestOwnBoardCardsCost. The
    // answers a, a, b therefore count as two Characters, which pays an amount of 2 but fails an
    // amount of 3.
    if (std::find(chosen.begin(), chosen.end(), id) == chosen.end()) chosen.push_back(id);
  }
  if (static_cast<std::int64_t>(chosen.size()) != descriptor.amount) {
    return effectCostsFailed(state, "Choose exactly " + amountText(descriptor.amount) + " Characters to rest.");
  }
  const GamePlayer* payer = findPlayer(state, pending.ownerPlayerId);
  if (!payer) return effectCostsFailed(state, "The chosen Character is not yours.");
  // This is a copy to work on. The player held by the given state keeps its old Characters.
  std::vector<BoardCard> characters = payer->characters.vector();
  std::vector<GameCard> rested;
  for (const auto& id : chosen) {
    const auto found = std::find_if(characters.begin(), characters.end(),
                                    [&](const BoardCard& card) { return card.card.instanceId == id; });
    if (found == characters.end()) return effectCostsFailed(state, "The chosen Character is not yours.");
    // The three tests share one message: the Character is rested already, something forbids
    // resting it, or it does not match the filter.
    if (found->rested || cardCannotBeRested(state, id) ||
        !boardMatchesFilter(state, *found, descriptor.filter, action, std::nullopt, pending.sourceCard.instanceId)) {
      return effectCostsFailed(state, "The chosen Character cannot pay this cost.");
    }
    *found = found->copyWith({.rested = true});
    // The cards are kept for later because their events may be queued only on a state in which the
    // whole payment is visible.
    rested.push_back(found->card);
  }
  // The player is written back once, and then one event is queued per Character in the order of
  // choice. Queueing earlier would build the events on a state where some of the chosen Characters
  // are still active.
  GameState next = withPlayer(state, payer->copyWith({.characters = ImmutableList<BoardCard>(std::move(characters))}));
  for (const auto& card : rested) next = queueCharacterBecameRestedOrDefer(next, payer->playerId, card);
  return CostPayment{.state = next};
}

CostPayment payRestOwnBoardCardsCost(const GameState& state, const PendingEffect& pending,
                                     const AbilityCostDescriptor& descriptor, const GameAction& action) {
  // Board cards and DON!! count together toward the amount. With an amount of 3, two board cards
  // and one DON!! pay the cost just as well as three board cards.
  const std::vector<std::string> cardIds = answersWithPrefix(action, descriptor.selectionKey());
  const std::vector<std::string> donIds = action.selectedDonIds.vector();
  std::vector<std::string> all = cardIds;
  all.insert(all.end(), donIds.begin(), donIds.end());
  // Both lists are checked as one before the count, so naming a card twice cannot make up the
  // number.
  if (hasDuplicates(all)) return effectCostsFailed(state, "Choose each card only once.");
  if (static_cast<std::int64_t>(all.size()) != descriptor.amount) {
    return effectCostsFailed(state, "Choose exactly " + amountText(descriptor.amount) + " cards to rest.");
  }
  const GamePlayer* found = findPlayer(state, pending.ownerPlayerId);
  if (!found) return effectCostsFailed(state, "The chosen card cannot pay this cost.");
  // This player copy carries the payment forward. Each choice is checked against the cards rested
  // so far, and the copy enters a state only at the end or as input for the candidate search.
  GamePlayer payer = *found;
  std::vector<GameCard> restedCharacters;
  for (const auto& id : cardIds) {
    std::optional<OwnBoardCardCostCandidate> candidate;
    // The candidates are worked out anew for each id from the running copy, because a card rested
    // earlier in this loop has changed what is on offer. The callback returns false as soon as it
    // has its card, as later candidates no longer matter.
    ownBoardCardCostCandidates(withPlayer(state, payer), payer, descriptor.filter, action, true,
                               pending.sourceCard.instanceId)
        .forEach([&](const OwnBoardCardCostCandidate& each) {
          if (each.card.card.instanceId == id) candidate = each;
          return !candidate;
        });
    if (!candidate) return effectCostsFailed(state, "The chosen card cannot pay this cost.");
    if (candidate->isLeader) {
      payer = payer.copyWith({.leader = payer.leader.copyWith({.rested = true})});
    } else if (candidate->isStage) {
      if (!payer.stage || payer.stage->card.instanceId != id) return effectCostsFailed(state, "The chosen card cannot pay this cost.");
      payer = payer.copyWith({.stage = payer.stage->copyWith({.rested = true})});
    } else {
      std::vector<BoardCard> characters = payer.characters.vector();
      for (auto& character : characters) {
        if (character.card.instanceId == id) character = character.copyWith({.rested = true});
      }
      payer = payer.copyWith({.characters = ImmutableList<BoardCard>(std::move(characters))});
      // Only Characters are remembered, so a Leader or Stage rested for this cost queues no event.
      restedCharacters.push_back(candidate->card.card);
    }
  }
  // Whether DON!! may stand in for cards depends on the filter alone, so it is asked once. It
  // matters only when DON!! were chosen, as the loop below is otherwise skipped.
  const bool donAllowed = ownCardCostFilterAllowsDon(descriptor.filter);
  for (const auto& id : donIds) {
    std::vector<DonCard> area = payer.costArea.vector();
    const auto don = std::find_if(area.begin(), area.end(), [&](const DonCard& each) { return each.id == id; });
    // The chosen DON!! has to lie in the payer's own cost area and still be active. A DON!!
    // attached to a card is not in that list and is refused.
    if (don == area.end() || don->rested || !donAllowed) {
      return effectCostsFailed(state, "The chosen DON!! cannot pay this cost.");
    }
    *don = don->copyWith({.rested = true});
    payer = payer.copyWith({.costArea = ImmutableList<DonCard>(std::move(area))});
  }
  // Every choice has passed by now. The events are queued after the full payment is in the state,
  // as in payRestOwnCharactersBoardCost.
  GameState next = withPlayer(state, payer);
  for (const auto& card : restedCharacters) next = queueCharacterBecameRestedOrDefer(next, payer.playerId, card);
  return CostPayment{.state = next};
}

// ---- card-movement costs

std::string cardMovementCostPlural(Source source) {
  // Words the count errors of costs for several cards. Hand cards have no case of their own and
  // fall under the plain "cards".
  switch (source) {
    case Source::life: return "Life cards";
    case Source::trash: return "trash cards";
    case Source::ownCharacters:
    case Source::fieldCharacters: return "Characters";
    case Source::ownStage: return "Stages";
    default: return "cards";
  }
}

// Gives the prompt for a cost that was left unanswered. payCardMovementCost also uses it when the
// paying player cannot be found.
std::string cardMovementCostMissingMessage(const AbilityCostDescriptor& descriptor) {
  const Source source = descriptor.source;
  const Destination destination = descriptor.destination;
  if (source == Source::hand && destination == Destination::bottomDeck) return "Choose a hand card to place under the deck.";
  if (source == Source::hand && destination == Destination::trash) return "Choose a hand card to trash.";
  if (source == Source::trash && destination == Destination::bottomDeck) {
    return "Choose a trash card to place under the deck.";
  }
  if (source == Source::life && destination == Destination::trash) return "Choose a Life card to trash.";
  if (source == Source::life && destination == Destination::hand) return "Choose a Life card to add to hand.";
  if (source == Source::ownCharacters) {
    switch (destination) {
      case Destination::hand: return "Choose a Character to return to hand.";
      case Destination::trash:
        // Both costs end in the trash, so the destination cannot tell them apart and the action
        // has to.
        return descriptor.action == CostAction::ko ? "Choose a Character to K.O." : "Choose a Character to trash.";
      case Destination::bottomDeck: return "Choose a Character to place under the deck.";
      case Destination::lifeFaceUp: return "Choose a Character to add to Life.";
      default: break;
    }
  }
  if (source == Source::fieldCharacters && destination == Destination::bottomDeck) {
    return "Choose a Character to place under the deck.";
  }
  if (source == Source::ownStage && destination == Destination::bottomDeck) {
    return "Choose a Stage to place under the deck.";
  }
  // Reached by pairs without a wording of their own, such as a hand card that goes to the field.
  return "Choose a card to pay this cost.";
}

// Holds the outcome of looking up one chosen card: either an error, or a card together with the
// player whose zone it lies in. Callers test the error first and only then dereference the card.
struct SelectedCostCard {
  std::optional<GameCard> card{};
  std::optional<std::string> error{};
  // The player whose zone the card leaves. For a cost that takes any Character on the field, this
  // need not be the player who pays.
  std::string zonePlayerId{};
};

// Separates a card that is not in the hand from one that is there but does not match, so the
// player learns which of the two went wrong. Revealing uses the same check, although the card then
// stays where it is.
SelectedCostCard selectHandCardCostCard(const GameState& state, const GamePlayer& payer,
                                        const AbilityCostDescriptor& descriptor, const std::string& id,
                                        const GameAction& action) {
  const auto found = std::find_if(payer.hand.begin(), payer.hand.end(),
                                  [&](const GameCard& card) { return card.instanceId == id; });
  if (found == payer.hand.end()) return {.error = "The chosen hand card is not available."};
  if (!definitionMatchesFilter(state, *found, descriptor.filter, action)) {
    return {.error = "The chosen hand card does not match the cost."};
  }
  return {.card = *found, .zonePlayerId = payer.playerId};
}

// Looks only at the trash of the player passed in. When several cards are paid, the caller passes
// the player from the running state, so a card moved earlier in that payment is no longer found.
SelectedCostCard selectTrashCardCostCard(const GameState& state, const GamePlayer& payer,
                                         const AbilityCostDescriptor& descriptor, const std::string& id,
                                         const GameAction& action) {
  const auto found = std::find_if(payer.trash.begin(), payer.trash.end(),
                                  [&](const GameCard& card) { return card.instanceId == id; });
  if (found == payer.trash.end()) return {.error = "The chosen trash card is not available."};
  if (!definitionMatchesFilter(state, *found, descriptor.filter, action)) {
    return {.error = "The chosen trash card does not match the cost."};
  }
  return {.card = *found, .zonePlayerId = payer.playerId};
}

// Finds the chosen card in the zone that the cost names and checks that it may be used. Nothing is
// moved here. Every zone but Life is tested against the descriptor's filter.
SelectedCostCard selectCardMovementCostCard(const GameState& state, const PendingEffect& pending,
                                            const GamePlayer& payer, const AbilityCostDescriptor& descriptor,
                                            const std::string& id, const GameAction& action) {
  const std::string& sourceId = pending.sourceCard.instanceId;
  switch (descriptor.source) {
    case Source::hand: return selectHandCardCostCard(state, payer, descriptor, id, action);
    case Source::trash: return selectTrashCardCostCard(state, payer, descriptor, id, action);
    case Source::life: {
      // Empty Life is told apart from a wrong choice, since no other answer could have paid the
      // cost either.
      if (payer.life.empty()) return {.error = "There are not enough Life cards."};
      // Which Life cards qualify is decided by the descriptor's lifeSelection. The filter is not
      // consulted for them.
      for (const auto& card : lifeCardsForSelection(payer, descriptor.lifeSelection)) {
        if (card.instanceId == id) return {.card = card, .zonePlayerId = payer.playerId};
      }
      return {.error = "The chosen Life card is not available."};
    }
    case Source::ownCharacters: {
      const auto found = std::find_if(payer.characters.begin(), payer.characters.end(),
                                      [&](const BoardCard& card) { return card.card.instanceId == id; });
      if (found == payer.characters.end()) return {.error = "The chosen Character is not yours."};
      // The source's id is passed along so that the filter can relate the chosen Character to the
      // card that carries the effect.
      if (!boardMatchesFilter(state, *found, descriptor.filter, action, std::nullopt, sourceId)) {
        return {.error = "The chosen Character does not match this cost."};
      }
      return {.card = found->card, .zonePlayerId = payer.playerId};
    }
    case Source::fieldCharacters: {
      // The search covers the board and not just the payer's side. Leaders and Stages are turned
      // into an empty result, so they get the same message as a card that is not there.
      const std::optional<BoardLocation> located = locateBoardCard(state, id);
      const std::optional<BoardCard> card =
          located && !located->isLeader && !located->isStage ? boardCardForLocated(state, *located) : std::nullopt;
      if (!card) return {.error = "The chosen Character is not on the field."};
      // Only this branch asks whether the payer's effect may act on the Character. The
      // ownCharacters branch leaves that question out.
      if (!removalTargetIsActionable(state, *card, payer.playerId)) {
        return {.error = "The chosen Character cannot be moved by this effect."};
      }
      if (!boardMatchesFilter(state, *card, descriptor.filter, action, std::nullopt, sourceId)) {
        return {.error = "The chosen Character does not match this cost."};
      }
      // The location is known to be set here, because a card was found through it. The move has to
      // start from the side the Character stands on, not from the payer's side.
      return {.card = card->card, .zonePlayerId = located->playerId};
    }
    case Source::ownStage: {
      if (!payer.stage || payer.stage->card.instanceId != id) return {.error = "The chosen Stage is not available."};
      if (!definitionMatchesFilter(state, payer.stage->card, descriptor.filter, action)) {
        return {.error = "The chosen Stage does not match the cost."};
      }
      return {.card = payer.stage->card, .zonePlayerId = payer.playerId};
    }
    // Sources without a chosen card to look up end here. Trashing from the deck, for one, is
    // handled by payCardMovementCost before this lookup.
    default: return {.error = "This card movement cost is not supported."};
  }
}

// Both Character sources map to the same zone, and the player id passed with the move tells whose
// Character it is. In paySingleCardMovementCost the throw is out of reach, because the lookup
// before it has already refused each source that has no case here.
CardZoneMoveSource cardMovementCostSource(Source source) {
  switch (source) {
    case Source::hand: return CardZoneMoveSource::hand;
    case Source::trash: return CardZoneMoveSource::trash;
    case Source::deck: return CardZoneMoveSource::deck;
    case Source::life: return CardZoneMoveSource::life;
    case Source::ownCharacters:
    case Source::fieldCharacters: return CardZoneMoveSource::fieldCharacter;
    case Source::ownStage: return CardZoneMoveSource::stage;
    default: throw StateError("Unsupported card movement cost source.");
  }
}

// A destination without a case throws a StateError and does not give a payment error, so callers
// must send only costs that move a card. Flipping Life or revealing a hand card has to be
// dispatched elsewhere first.
CardZoneMoveDestination cardMovementCostDestination(Destination destination) {
  switch (destination) {
    case Destination::trash: return CardZoneMoveDestination::trash;
    case Destination::bottomDeck: return CardZoneMoveDestination::bottomDeck;
    // lifeTop says only where the card goes. That the cost asked for face up is passed on
    // separately, by the asRested option in paySingleCardMovementCost.
    case Destination::lifeFaceUp: return CardZoneMoveDestination::lifeTop;
    case Destination::hand: return CardZoneMoveDestination::hand;
    case Destination::field: return CardZoneMoveDestination::fieldCharacter;
    default: throw StateError("Unsupported card movement cost destination.");
  }
}

// Covers the plain hand source only. A cost that accepts a hand card or the Stage does not count
// here, but handTrashByEffectCostCount does include it.
bool trashesFromHand(const AbilityCostDescriptor& descriptor) {
  return descriptor.source == Source::hand && descriptor.destination == Destination::trash;
}

// Tells how many cards the hand-trash event should report, with 0 meaning no event. The whole
// chain of conditions is the test of the final choice: two hand cards sent to the trash give 2,
// and the same two placed under the deck give 0.
std::int64_t handTrashByEffectCostCount(const AbilityCostDescriptor& descriptor, const std::string& payerId,
                                        std::int64_t moved) {
  const bool fromHand = descriptor.source == Source::hand || descriptor.source == Source::handOrOwnStage;
  return moved > 0 && !payerId.empty() && descriptor.destination == Destination::trash && fromHand ? moved : 0;
}

// Pays a cost of exactly one chosen card: read the answer, look the card up, move it, then queue
// the event and count the draw. The zone names are converted only after the lookup, so a wrong
// choice ends in an error text before any conversion can throw.
CostPayment paySingleCardMovementCost(const GameState& state, const PendingEffect& pending, const GamePlayer& payer,
                                      const AbilityCostDescriptor& descriptor, const GameAction& action) {
  const SubmittedEffectChoices choices = SubmittedEffectChoices::fromAction(action);
  std::optional<std::string> id = choices.value(descriptor.selectionKey());
  // The cost's own key comes first, and the general cost answer is used only when nothing stands
  // under that key.
  if (!id) id = choices.costCharacterInstanceId();
  if (!id) return effectCostsFailed(state, cardMovementCostMissingMessage(descriptor));
  const SelectedCostCard selected = selectCardMovementCostCard(state, pending, payer, descriptor, *id, action);
  if (selected.error) return effectCostsFailed(state, *selected.error);
  const CardZoneMoveSource source = cardMovementCostSource(descriptor.source);
  const CardZoneMoveDestination destination = cardMovementCostDestination(descriptor.destination);
  // A face-up Life card may be sent under the deck when it should go to hand. This has to be asked
  // on the state before the move, while the card still lies in Life. The payment then keeps the
  // move but reports complete as false, which payAbilityCosts turns into an error.
  const bool redirected = descriptor.source == Source::life && descriptor.destination == Destination::hand &&
                          faceUpLifeToHandGoesBottomDeck(state, selected.zonePlayerId, *selected.card);
  const bool toField = descriptor.destination == Destination::field;
  // True when a Character really leaves the field, whichever side it stands on. It becomes the
  // removal trigger option of the move below.
  const bool leavesCharacterArea =
      source == CardZoneMoveSource::fieldCharacter && destination != CardZoneMoveDestination::fieldCharacter;
  // The move starts in the zone of the player who holds the card, but the effect belongs to the
  // payer, and the two can differ. A card put onto the field gets both its on-play triggers and
  // its printed Rush, and the knockout option separates a K.O. from an ordinary trashing.
  const CardZoneMoveResult moved = applyCardZoneMove(
      state, *selected.card, destination, selected.zonePlayerId, source,
      {.asRested = descriptor.destination == Destination::lifeFaceUp,
       .effectOwnerPlayerId = payer.playerId,
       .grantsPrintedRush = toField,
       .knockout = descriptor.isKoOwnCharacter(),
       .triggersOnPlay = toField,
       .triggersRemovedByEffect = leavesCharacterArea});
  if (moved.error) return effectCostsFailed(state, *moved.error);
  GameState next = moved.state;
  if (!selected.zonePlayerId.empty() && trashesFromHand(descriptor)) {
    next = queueHandTrashedByEffectOrDefer(next, selected.zonePlayerId, 1);
  }
  // Eligibility is judged on the state before the move, since the trashed card is still in hand
  // there. The draw is only reported in the payment, so whoever receives the result has to carry
  // it out.
  const std::int64_t draws =
      trashesFromHand(descriptor) && dralvoLeaderHandTrashDrawEligible(state, pending, selected.zonePlayerId) ? 1 : 0;
  return CostPayment{.state = next, .handTrashDrawCount = draws, .complete = !redirected};
}

// Pays for several chosen cards, from the trash as well as from the hand. The cards are moved one
// after another, but the first failure throws away the running state and with it the moves already
// made.
CostPayment payMultiHandMovementCost(const GameState& state, const PendingEffect& pending, const GamePlayer& payer,
                                     const AbilityCostDescriptor& descriptor, const GameAction& action) {
  const std::vector<std::string> ids = answersUnderCostKeys(descriptor, action);
  if (static_cast<std::int64_t>(ids.size()) != descriptor.amount) {
    return effectCostsFailed(state, "Choose exactly " + amountText(descriptor.amount) + " " +
                             cardMovementCostPlural(descriptor.source) + ".");
  }
  // A repeated card would pass the count check above, so it is refused here with a message that
  // names the real cause.
  if (hasDuplicates(ids)) return effectCostsFailed(state, "Choose distinct cards.");
  const bool fromTrash = descriptor.source == Source::trash;
  const CardZoneMoveSource source = fromTrash ? CardZoneMoveSource::trash : CardZoneMoveSource::hand;
  const CardZoneMoveDestination destination = cardMovementCostDestination(descriptor.destination);
  // Asked once, before any card moves, so the answer does not change as the hand shrinks.
  const bool drawEligible =
      trashesFromHand(descriptor) && dralvoLeaderHandTrashDrawEligible(state, pending, payer.playerId);
  GameState next = state;
  for (const auto& id : ids) {
    // The player is fetched again on each pass because the hand or trash has changed since the
    // last move. The reference points into the running state, so it must not be used after that
    // state is replaced at the end of the pass.
    const GamePlayer& current = next.playerById(payer.playerId);
    const SelectedCostCard selected = fromTrash ? selectTrashCardCostCard(next, current, descriptor, id, action)
                                                : selectHandCardCostCard(next, current, descriptor, id, action);
    if (selected.error) return effectCostsFailed(state, *selected.error);
    const CardZoneMoveResult moved = applyCardZoneMove(next, *selected.card, destination, selected.zonePlayerId,
                                                       source, {.effectOwnerPlayerId = payer.playerId});
    if (moved.error) return effectCostsFailed(state, *moved.error);
    next = moved.state;
  }
  const auto movedCount = static_cast<std::int64_t>(ids.size());
  // The whole payment queues one event that carries the count. Three trashed cards give a single
  // event with 3, not three events with 1.
  if (const std::int64_t count = handTrashByEffectCostCount(descriptor, payer.playerId, movedCount); count > 0) {
    next = queueHandTrashedByEffectOrDefer(next, payer.playerId, count);
  }
  // An eligible payment earns one draw per card, so two trashed cards report 2.
  return CostPayment{.state = next, .handTrashDrawCount = drawEligible ? movedCount : 0};
}

// Shows cards without moving them. Each card is checked against the hand and the filter, and the
// only lasting change is one line in the event log.
CostPayment payRevealHandCost(const GameState& state, const GamePlayer& payer,
                              const AbilityCostDescriptor& descriptor, const GameAction& action) {
  const std::vector<std::string> ids = answersUnderCostKeys(descriptor, action);
  if (static_cast<std::int64_t>(ids.size()) != descriptor.amount) {
    return effectCostsFailed(state, "Choose exactly " + amountText(descriptor.amount) + " cards to reveal.");
  }
  if (hasDuplicates(ids)) return effectCostsFailed(state, "Choose distinct cards.");
  for (const auto& id : ids) {
    const SelectedCostCard selected = selectHandCardCostCard(state, payer, descriptor, id, action);
    if (selected.error) return effectCostsFailed(state, *selected.error);
  }
  // The line tells how many cards were shown but not which ones.
  const std::string line =
      payer.displayName + " revealed " + std::to_string(ids.size()) + " cards from hand.";
  return CostPayment{.state = state.copyWith({.eventLog = appendLog(state.eventLog, line)})};
}

// Turns Life cards over where they lie. The player chooses nothing: lifeFlipCostIndices decides
// which cards are turned, after the availability check has confirmed that the cost can be met.
CostPayment payLifeFlipCost(const GameState& state, const GamePlayer& payer, const AbilityCostDescriptor& descriptor) {
  if (auto error = lifeFlipCostAvailabilityError(payer, descriptor)) return effectCostsFailed(state, *error);
  const bool faceUp = descriptor.destination == Destination::lifeFaceUp;
  std::vector<LifeCard> life = payer.life.vector();
  // The positions index the copied list directly, so they have to be positions in this same
  // player's Life. The callback returns true each time because every position it is given has to
  // be turned.
  lifeFlipCostIndices(payer, descriptor).forEach([&](std::int64_t index) {
    LifeCard& card = life[static_cast<std::size_t>(index)];
    card = LifeCard{.card = card.card, .faceUp = faceUp};
    return true;
  });
  return CostPayment{.state = withPlayer(state, payer.copyWith({.life = ImmutableList<LifeCard>(std::move(life))}))};
}

// Trashes cards from the front of the deck one at a time. An amount of 0 passes through with the
// state unchanged.
CostPayment payTrashTopDeckCost(const GameState& state, const GamePlayer& payer,
                                const AbilityCostDescriptor& descriptor) {
  GameState next = state;
  for (std::int64_t i = 0; i < descriptor.amount; ++i) {
    // The player is read from the running state, as the previous move has taken the old front card
    // away. With an amount of 3 and two cards in the deck, the third pass fails and the original
    // state is returned, so those two cards stay in the deck.
    const GamePlayer& current = next.playerById(payer.playerId);
    if (current.deck.empty()) return effectCostsFailed(state, "There are not enough cards in deck.");
    const CardZoneMoveResult moved =
        applyCardZoneMove(next, current.deck.front(), CardZoneMoveDestination::trash, payer.playerId,
                          CardZoneMoveSource::deck, {.effectOwnerPlayerId = payer.playerId});
    if (moved.error) return effectCostsFailed(state, *moved.error);
    next = moved.state;
  }
  return CostPayment{.state = next};
}

// Takes one card that may come from the hand or be the payer's Stage. The answer does not say
// which zone is meant, so the hand is searched first and the Stage compared afterwards.
CostPayment payTrashHandOrOwnStageCost(const GameState& state, const PendingEffect& pending, const GamePlayer& payer,
                                       const AbilityCostDescriptor& descriptor, const GameAction& action) {
  if (descriptor.amount != 1) return effectCostsFailed(state, "Choose exactly " + amountText(descriptor.amount) + " cards.");
  const SubmittedEffectChoices choices = SubmittedEffectChoices::fromAction(action);
  std::optional<std::string> id = choices.value(descriptor.selectionKey());
  if (!id) id = choices.costCharacterInstanceId();
  if (!id) return effectCostsFailed(state, "Choose a card to trash.");
  const auto inHand = std::find_if(payer.hand.begin(), payer.hand.end(),
                                   [&](const GameCard& card) { return card.instanceId == *id; });
  if (inHand != payer.hand.end()) {
    if (!definitionMatchesFilter(state, *inHand, descriptor.filter, action)) {
      return effectCostsFailed(state, "The chosen hand card does not match the cost.");
    }
    const CardZoneMoveResult moved = applyCardZoneMove(state, *inHand, CardZoneMoveDestination::trash,
                                                       payer.playerId, CardZoneMoveSource::hand,
                                                       {.effectOwnerPlayerId = payer.playerId});
    if (moved.error) return effectCostsFailed(state, *moved.error);
    GameState next = moved.state;
    // The event and the draw below belong to the hand branch alone. Paying the same cost with the
    // Stage brings neither.
    if (const std::int64_t count = handTrashByEffectCostCount(descriptor, payer.playerId, 1); count > 0) {
      next = queueHandTrashedByEffectOrDefer(next, payer.playerId, count);
    }
    const std::int64_t draws = dralvoLeaderHandTrashDrawEligible(state, pending, payer.playerId) ? 1 : 0;
    return CostPayment{.state = next, .handTrashDrawCount = draws};
  }
  // The Stage is tested on its card definition, like a hand card. The move is made without
  // options, so no effect owner is passed along.
  if (payer.stage && payer.stage->card.instanceId == *id) {
    if (!definitionMatchesFilter(state, payer.stage->card, descriptor.filter, action)) {
      return effectCostsFailed(state, "The chosen Stage does not match the cost.");
    }
    const CardZoneMoveResult moved = applyCardZoneMove(state, payer.stage->card, CardZoneMoveDestination::trash,
                                                       payer.playerId, CardZoneMoveSource::stage);
    if (moved.error) return effectCostsFailed(state, *moved.error);
    return CostPayment{.state = moved.state};
  }
  return effectCostsFailed(state, "The chosen card is not available.");
}

// ---- DON!! costs

// Gives the chosen cost-area DON!! of one player to the Character named under the cost's key.
CostPayment attachCostAreaDon(const GameState& state, const PendingEffect& pending,
                              const AbilityCostDescriptor& descriptor, const GameAction& action, bool opponent) {
  // One text serves several refusals: a wrong count, a repeated DON!!, a missing player, or a
  // DON!! that is absent or in the wrong state. It names the state that this cost needs.
  const std::string countError =
      "Choose " + amountText(descriptor.amount) + (opponent ? " rested DON!!." : " active DON!!.");
  const std::vector<std::string> ids = action.selectedDonIds.vector();
  if (static_cast<std::int64_t>(ids.size()) != descriptor.amount) return effectCostsFailed(state, countError);
  const GamePlayer* donOwner =
      opponent ? findOpponent(state, pending.ownerPlayerId) : findPlayer(state, pending.ownerPlayerId);
  if (!donOwner) return effectCostsFailed(state, countError);
  // Every DON!! must lie, in the wanted state, in that player's cost area: nothing is
  // given that is not there.
  if (hasDuplicates(ids)) return effectCostsFailed(state, countError);
  for (const auto& id : ids) {
    const auto don = std::find_if(donOwner->costArea.begin(), donOwner->costArea.end(),
                                  [&](const DonCard& each) { return each.id == id; });
    // The flag does two jobs, as it picks the owner of the DON!! and also the state wanted. With
    // opponent true a DON!! has to be rested, and with false it has to be active.
    if (don == donOwner->costArea.end() || don->rested != opponent) return effectCostsFailed(state, countError);
  }

  const std::string key = descriptor.selectionKey();
  const std::optional<std::string> answered = SubmittedEffectChoices::fromAction(action).value(key);
  const std::string* stored = pending.storedSelectedTargets.find(key);
  // A target stored with the pending effect is binding. The action may repeat it or leave it out,
  // but it may not name another card.
  if (stored && answered && *answered != *stored) return effectCostsFailed(state, "The chosen DON!! target is locked.");
  const std::optional<std::string> receiving = stored && !stored->empty() ? std::optional(*stored) : answered;
  if (!receiving || receiving->empty()) return effectCostsFailed(state, "Choose a DON!! target.");
  const std::optional<BoardLocation> located = locateBoardCard(state, *receiving);
  // The Character has to stand on the side the DON!! come from: the opponent's DON!! go to an
  // opponent's Character and the payer's own to one of theirs. Any answer other than a plain true
  // counts as not legal.
  const EffectTarget target = opponent ? EffectTarget::opponentCharacter : EffectTarget::ownCharacter;
  if (!located ||
      effectTargetAllows(target, pending.ownerPlayerId, located->playerId, located->isLeader, located->isStage) !=
          true) {
    return effectCostsFailed(state, "The chosen DON!! target is not legal.");
  }

  // Keeps the DON!! that were not chosen, in their old order.
  std::vector<DonCard> area;
  for (const auto& don : donOwner->costArea) {
    if (std::find(ids.begin(), ids.end(), don.id) == ids.end()) area.push_back(don);
  }
  GameState next = withPlayer(state, donOwner->copyWith({.costArea = ImmutableList<DonCard>(std::move(area))}));
  // The receiver is read from the state in which the DON!! have already left the cost area. Owner
  // and receiver can be the same player, and taking that player from the original state would put
  // the DON!! back into the area as well.
  const GamePlayer& receiver = next.playerById(located->playerId);
  std::vector<BoardCard> characters = receiver.characters.vector();
  for (auto& character : characters) {
    if (character.card.instanceId != *receiving) continue;
    std::vector<std::string> attached = character.attachedDonIds.vector();
    // Only the ids are stored on the card, after those already attached. Whether a DON!! was
    // rested is not kept, which is why the functions that detach DON!! build new DonCard values.
    attached.insert(attached.end(), ids.begin(), ids.end());
    character = character.copyWith({.attachedDonIds = ImmutableList<std::string>(std::move(attached))});
  }
  next = withPlayer(next, receiver.copyWith({.characters = ImmutableList<BoardCard>(std::move(characters))}));
  // One event reports the whole number given. A cost with an amount of 0 gets this far without any
  // ids and queues nothing.
  if (!ids.empty()) next = queueDonGivenOrDefer(next, located->playerId, static_cast<std::int64_t>(ids.size()));
  return CostPayment{.state = next};
}

}  // namespace

// ---- paying all costs, one cost, and their keys

CostPayment payAbilityCosts(const GameState& state, const PendingEffect& pending, const GameAction& action) {
  // Costs are paid in list order on a running state, so each one sees what the earlier ones
  // changed. The same action is handed to every cost, and each payer picks out the answers that
  // concern it.
  const auto& costs = pending.ability.costs;
  GameState running = state;
  std::int64_t draws = 0;
  for (std::size_t index = 0; index < costs.size(); ++index) {
    // A cost already paid is marked in the stored targets under a key built from its position. The
    // position therefore has to stay the same between payments, and skipping marked costs keeps
    // them from being charged twice.
    const std::string* marker = pending.storedSelectedTargets.find(paidCostKey(index));
    if (marker && *marker == "true") continue;
    const GameState before = running;
    // The depth is one higher while a cost is being paid and comes down again afterwards, for
    // example from 0 to 1 and back to 0.
    const GameState raised = running.copyWith({.pendingResolutionDepth = running.pendingResolutionDepth + 1});
    const AbilityCostPlan plan = AbilityCostPlan::fromDescriptor(abilityCostDescriptor(costs[index]));
    const CostPayment payment = payAbilityCostPlan(raised, pending, plan, action);
    // The state returned is the one from before this cost. Costs paid earlier in the loop are
    // still in it, so a caller who wants all or nothing has to keep the state it passed in.
    if (payment.error) return CostPayment{.state = before, .error = payment.error};
    running = payment.state;
    // Lowers the payer's own result and does not restore the old depth, so a change made by the
    // payer survives. The test keeps the depth from dropping below zero.
    if (running.pendingResolutionDepth > 0) {
      running = running.copyWith({.pendingResolutionDepth = running.pendingResolutionDepth - 1});
    }
    // This differs from a refusal: the card has moved, though not to where the cost wanted it. The
    // new state is returned with the error, the remaining costs are not tried, and the draws
    // counted so far are not passed on.
    if (!payment.complete) {
      return CostPayment{.state = running, .error = "The complete cost is not available.", .complete = false};
    }
    draws += payment.handTrashDrawCount;
  }
  return CostPayment{.state = running, .handTrashDrawCount = draws};
}

// Every condition has to hold, so an ability without costs or one that comes from Life gives
// false. An optional ability also needs autoPayOptionalCosts, while one that is not optional
// ignores that flag.
bool shouldAutoPayCostsOnExplicitActivation(const AbilityDefinition& ability, bool autoPayOptionalCosts,
                                            bool forcePending, const std::string& sourceZone) {
  return forcePending && sourceZone != "life" && !ability.costs.empty() &&
         pendingCostsAreAutoPayable(ability.costs) && (!ability.optional || autoPayOptionalCosts);
}

// Finds the first unpaid cost of the same kind as the descriptor. If costs 0 and 2 are alike and 0
// is marked as paid, the result is 2. An empty result means no unpaid cost is like it.
std::optional<std::size_t> nextPendingCostIndex(const PendingEffect& pending, const AbilityCostDescriptor& descriptor) {
  const auto& costs = pending.ability.costs;
  for (std::size_t index = 0; index < costs.size(); ++index) {
    const std::string* marker = pending.storedSelectedTargets.find(paidCostKey(index));
    if (marker && *marker == "true") continue;
    const AbilityCostDescriptor each = abilityCostDescriptor(costs[index]);
    // Amount and filter are not compared, so two costs that differ only in those count as alike
    // and the earlier one is taken.
    if (each.action == descriptor.action && each.subject == descriptor.subject && each.source == descriptor.source &&
        each.destination == descriptor.destination && each.selectionKey() == descriptor.selectionKey()) {
      return index;
    }
  }
  return std::nullopt;
}

// Lists the answer keys that a cost expects. Costs paid card by card get one numbered key per
// card, counting from 1, so a key of "cost" and an amount of 3 give cost1, cost2 and cost3. For a
// single card the bare key is used without a number.
std::vector<std::string> abilityCostSelectionKeys(const AbilityCostDescriptor& descriptor) {
  const std::string key = descriptor.selectionKey();
  const bool oneKeyPerCard =
      descriptor.isRestOwnCharacters() || descriptor.isRestOwnCard() || descriptor.isPlaceAnyCharacterAtBottom() ||
      descriptor.isPlaceOwnCharacterAtBottom() || descriptor.isPlaceOwnCharacterAtLifeFaceUp() ||
      descriptor.isTrashOwnCharacter() || descriptor.isKoOwnCharacter() ||
      (descriptor.action == CostAction::trash && descriptor.subject == CostSubject::handCard) ||
      descriptor.isRevealHandCard() || descriptor.isPlayHandCard() || descriptor.isPlaceHandAtBottom() ||
      descriptor.isPlaceTrashAtBottom() || descriptor.isTrashHandOrOwnStage() || descriptor.isPlaceOwnStageAtBottom();
  // Other costs need one key whatever their amount is, for instance the single target of attached
  // DON!!.
  if (!oneKeyPerCard) return {key};
  // Nothing is to be chosen here, so no key is expected and answersUnderCostKeys returns an empty
  // list.
  if (descriptor.amount <= 0) return {};
  if (descriptor.amount == 1) return {key};
  std::vector<std::string> keys;
  for (std::int64_t i = 1; i <= descriptor.amount; ++i) keys.push_back(key + std::to_string(i));
  return keys;
}

// Returning DON!! is handled apart from the other costs because part of it may have been paid
// already, and then only the rest is due. Every other cost goes through the usual plan.
CostPayment payCompletionCost(const GameState& state, const PendingEffect& pending,
                              const AbilityCostDescriptor& descriptor, const GameAction& action) {
  if (descriptor.isDonMinus()) {
    // A variable cost is charged at its minimum, so minAmount has to be set whenever
    // isVariableDonMinus is true. The count is exact in both cases: with a count of 2, three
    // chosen DON!! are refused.
    const std::int64_t count = descriptor.isVariableDonMinus() ? *descriptor.minAmount
                                                               : remainingDonMinusCostAmount(pending, descriptor);
    return payDonMinusCostAmount(state, pending.ownerPlayerId, count, action.selectedDonIds.vector(),
                                 descriptor.filter);
  }
  return payAbilityCostPlan(state, pending, AbilityCostPlan::fromDescriptor(descriptor), action);
}

// ---- the plans

CostPayment payBoardStateCost(const GameState& state, const PendingEffect& pendingEffect,
                              const BoardStateCostPlan& plan, const GameAction& action) {
  // Picks the payer by the pair of source and destination. The pairs exclude one another, so the
  // order of the tests does not matter, and a new pair needs its own line here or it ends in the
  // error at the bottom.
  const AbilityCostDescriptor& d = plan.descriptor;
  const auto is = [&](Source source, Destination destination) {
    return d.source == source && d.destination == destination;
  };
  if (is(Source::sourceBoard, Destination::boardRested)) return payRestSourceBoardCost(state, pendingEffect, d, action);
  if (is(Source::ownLeader, Destination::boardRested)) return payRestOwnLeaderBoardCost(state, pendingEffect);
  if (is(Source::sourceBoard, Destination::trash)) {
    return moveSourceBoardCost(state, pendingEffect, d, action, CardZoneMoveDestination::trash);
  }
  if (is(Source::sourceBoard, Destination::hand)) {
    return moveSourceBoardCost(state, pendingEffect, d, action, CardZoneMoveDestination::hand);
  }
  if (is(Source::sourceBoard, Destination::bottomDeck)) {
    return moveSourceBoardCost(state, pendingEffect, d, action, CardZoneMoveDestination::bottomDeck);
  }
  if (is(Source::ownLeader, Destination::boardPowerModifierThisTurn)) {
    return payOwnLeaderPowerCost(state, pendingEffect, d);
  }
  if (is(Source::ownCharacters, Destination::boardRested)) {
    return payRestOwnCharactersBoardCost(state, pendingEffect, d, action);
  }
  if (is(Source::ownBoardCards, Destination::boardRested)) {
    return payRestOwnBoardCardsCost(state, pendingEffect, d, action);
  }
  return effectCostsFailed(state, "This board state cost is not supported.");
}

// The special cases have to come before the test for an amount of 1. One card trashed from the
// deck would otherwise reach paySingleCardMovementCost, which asks for a chosen card and does not
// support the deck.
CostPayment payCardMovementCost(const GameState& state, const PendingEffect& pendingEffect,
                                const CardMovementCostPlan& plan, const GameAction& action) {
  const AbilityCostDescriptor& d = plan.descriptor;
  const GamePlayer* payer = findPlayer(state, pendingEffect.ownerPlayerId);
  if (!payer) return effectCostsFailed(state, cardMovementCostMissingMessage(d));
  if (d.source == Source::handOrOwnStage && d.destination == Destination::trash) {
    return payTrashHandOrOwnStageCost(state, pendingEffect, *payer, d, action);
  }
  if (d.source == Source::deck && d.destination == Destination::trash) return payTrashTopDeckCost(state, *payer, d);
  // Source and destination are both Life, so cards are turned over and not moved. Without this
  // branch a face-up flip of one card would be treated as a move to the top of Life.
  if (d.source == Source::life &&
      (d.destination == Destination::lifeFaceUp || d.destination == Destination::lifeFaceDown)) {
    return payLifeFlipCost(state, *payer, d);
  }
  if (d.source == Source::hand && d.destination == Destination::none && d.action == CostAction::reveal) {
    return payRevealHandCost(state, *payer, d, action);
  }
  if (d.amount == 1) return paySingleCardMovementCost(state, pendingEffect, *payer, d, action);
  // Only hand and trash can pay with several chosen cards. Other sources get the count error
  // below, such as "Choose exactly 2 Characters." for two Characters.
  if (d.source == Source::hand || d.source == Source::trash) {
    return payMultiHandMovementCost(state, pendingEffect, *payer, d, action);
  }
  return effectCostsFailed(state, "Choose exactly " + amountText(d.amount) + " " + cardMovementCostPlural(d.source) + ".");
}

// Picks the DON!! payer by the pair of source and destination. Payers that touch only the payer's
// own DON!! receive just the player's id, while attaching also needs the pending effect for its
// stored target.
CostPayment payDonCost(const GameState& state, const PendingEffect& pendingEffect, const DonCostPlan& plan,
                       const GameAction& action) {
  const AbilityCostDescriptor& d = plan.descriptor;
  const std::string& payerId = pendingEffect.ownerPlayerId;
  const auto is = [&](Source source, Destination destination) {
    return d.source == source && d.destination == destination;
  };
  if (is(Source::costArea, Destination::costAreaRested)) return payRestCostAreaDonCost(state, payerId, d, action);
  if (is(Source::attachedDon, Destination::costAreaRested)) {
    return payReturnAttachedDonToCostAreaCost(state, payerId, d, action);
  }
  if (is(Source::donField, Destination::donDeck)) {
    // A variable cost lets the number of chosen DON!! set the price within its limits; a fixed one
    // demands exactly its amount.
    if (d.isVariableDonMinus()) return payVariableDonMinusCost(state, payerId, d, action.selectedDonIds.vector());
    return payDonMinusCostAmount(state, payerId, d.amount, action.selectedDonIds.vector(), d.filter);
  }
  if (is(Source::opponentCostArea, Destination::attachedToBoard)) {
    return payOpponentRestedDonAttachCost(state, pendingEffect, d, action);
  }
  if (is(Source::costArea, Destination::attachedToBoard)) {
    return payOwnActiveDonAttachCost(state, pendingEffect, d, action);
  }
  return effectCostsFailed(state, "This DON cost is not supported.");
}

// ---- the DON!! payers

CostPayment payRestCostAreaDonCost(const GameState& state, const std::string& payerId,
                                   const AbilityCostDescriptor& descriptor, const GameAction& action) {
  // payCardCost does the choosing and checking, and only its new cost area is taken over. A player
  // who cannot be found is reported as having too few DON!!.
  const GamePlayer* payer = findPlayer(state, payerId);
  if (!payer) return effectCostsFailed(state, "Not enough active DON!!.");
  const CardCostPayment paid = payCardCost(*payer, descriptor.amount, action.selectedDonIds);
  if (paid.error) return effectCostsFailed(state, *paid.error);
  return CostPayment{.state = withPlayer(state, payer->copyWith({.costArea = paid.costArea}))};
}

CostPayment payReturnAttachedDonToCostAreaCost(const GameState& state, const std::string& payerId,
                                               const AbilityCostDescriptor& descriptor, const GameAction& action) {
  // The number is checked here because the function called below accepts any number of ids,
  // including none.
  if (static_cast<std::int64_t>(action.selectedDonIds.size()) != descriptor.amount) {
    return effectCostsFailed(state, "Choose exactly " + amountText(descriptor.amount) + " attached DON!!.");
  }
  const StateChange returned = returnAttachedDonToCostAreaRested(state, payerId, action.selectedDonIds.vector());
  if (returned.message) return effectCostsFailed(state, *returned.message);
  return CostPayment{.state = returned.state};
}

StateChange returnAttachedDonToCostAreaRested(const GameState& state, const std::string& playerId,
                                              const std::vector<std::string>& donIds) {
  // Nothing to return counts as success, even for a player who does not exist.
  if (donIds.empty()) return StateChange{.state = state};
  if (hasDuplicates(donIds)) return StateChange{.state = state, .message = "Choose each DON!! only once."};
  const GamePlayer* player = findPlayer(state, playerId);
  // A missing player gives an empty list, and as at least one id is present, the loop below then
  // refuses it. That is what allows the player to be dereferenced without a further test after the
  // loop.
  const std::vector<std::string> attached = player ? attachedDonIds(*player) : std::vector<std::string>{};
  for (const auto& id : donIds) {
    if (std::find(attached.begin(), attached.end(), id) == attached.end()) {
      return StateChange{.state = state, .message = "Chosen DON!! is not attached."};
    }
  }
  std::vector<DonCard> area = player->costArea.vector();
  // Does two things for each board card: it returns the card without the chosen DON!! and adds
  // those DON!! to the cost area as rested. The Leader is handled first and then the Characters,
  // which fixes the order in which the DON!! arrive.
  const auto collect = [&](const BoardCard& card) {
    std::vector<std::string> kept;
    for (const auto& id : card.attachedDonIds) {
      if (std::find(donIds.begin(), donIds.end(), id) == donIds.end()) {
        kept.push_back(id);
      } else {
        area.push_back(DonCard{.id = id, .rested = true});
      }
    }
    return card.copyWith({.attachedDonIds = ImmutableList<std::string>(std::move(kept))});
  };
  const BoardCard leader = collect(player->leader);
  std::vector<BoardCard> characters;
  for (const auto& character : player->characters) characters.push_back(collect(character));
  // Confirms that each chosen DON!! was really taken off the Leader or a Character. With two ids
  // but only one collected, an area of 4 has grown to 5, and 1 is less than 2, so the payment is
  // refused. The subtraction cannot wrap, because the area only grows.
  if (area.size() - player->costArea.size() < donIds.size()) {
    return StateChange{.state = state, .message = "Chosen DON!! is not attached."};
  }
  return StateChange{.state = withPlayer(state, player->copyWith({.leader = leader,
                                                                  .costArea = ImmutableList<DonCard>(std::move(area)),
                                                                  .characters = ImmutableList<BoardCard>(
                                                                      std::move(characters))}))};
}

CostPayment payVariableDonMinusCost(const GameState& state, const std::string& payerId,
                                    const AbilityCostDescriptor& descriptor, const std::vector<std::string>& donIds) {
  // Without a minimum the lower limit equals the amount, and the cost becomes a fixed one. With a
  // minimum of 1 and an amount of 3, any choice of one to three DON!! is accepted.
  const std::int64_t lower = descriptor.minAmount.value_or(descriptor.amount);
  const auto chosen = static_cast<std::int64_t>(donIds.size());
  if (chosen < lower) return effectCostsFailed(state, "Choose at least " + amountText(lower) + " DON!! to return.");
  if (chosen > descriptor.amount) return effectCostsFailed(state, "Choose at most " + amountText(descriptor.amount) + " DON!!.");
  // The number chosen becomes the exact count, so the count check in payDonMinus is met and the
  // checks for repeats and for the field still apply.
  return payDonMinusCostAmount(state, payerId, chosen, donIds, descriptor.filter);
}

// Turns the message of payDonMinus into a payment error, so that it can be used like any other
// payer.
CostPayment payDonMinusCostAmount(const GameState& state, const std::string& payerId, std::int64_t count,
                                  const std::vector<std::string>& donIds, const EffectFilter& filter,
                                  bool queueReturnedEvent) {
  const StateChange returned = payDonMinus(state, payerId, count, donIds, filter, queueReturnedEvent);
  if (returned.message) return effectCostsFailed(state, *returned.message);
  return CostPayment{.state = returned.state};
}

// Takes the chosen DON!! from wherever they are, cost area or attached, and puts them into the
// DON!! deck. All checks run before anything is built, so a refusal returns the state as it came
// in.
StateChange payDonMinus(const GameState& state, const std::string& playerId, std::int64_t count,
                        const std::vector<std::string>& donIds, const EffectFilter& filter, bool queueReturnedEvent) {
  if (static_cast<std::int64_t>(donIds.size()) != count) {
    return StateChange{.state = state, .message = "Choose exactly " + amountText(count) + " DON!! to return."};
  }
  if (hasDuplicates(donIds)) return StateChange{.state = state, .message = "Choose each DON!! only once."};
  const GamePlayer* player = findPlayer(state, playerId);
  // A missing player has no DON!! on the field, so any chosen id is refused in the loop below. The
  // filter narrows which DON!! on the field may be used.
  const std::vector<std::string> onField = player ? donIdsOnField(*player, filter) : std::vector<std::string>{};
  for (const auto& id : donIds) {
    if (std::find(onField.begin(), onField.end(), id) == onField.end()) {
      return StateChange{.state = state, .message = "Chosen DON!! is not on your field."};
    }
  }
  // This has to stay ahead of the first use of the player, which may still be null when no ids
  // were given. It also means that a count of 0 queues no event.
  if (donIds.empty()) return StateChange{.state = state};
  const auto chosen = [&](const std::string& id) { return std::find(donIds.begin(), donIds.end(), id) != donIds.end(); };
  const auto withoutChosen = [&](const BoardCard& card) {
    std::vector<std::string> kept;
    for (const auto& id : card.attachedDonIds) {
      if (!chosen(id)) kept.push_back(id);
    }
    // A card that loses no DON!! is passed on as it is.
    if (kept.size() == card.attachedDonIds.size()) return card;
    return card.copyWith({.attachedDonIds = ImmutableList<std::string>(std::move(kept))});
  };
  std::vector<BoardCard> characters;
  for (const auto& character : player->characters) characters.push_back(withoutChosen(character));
  std::vector<DonCard> area;
  for (const auto& don : player->costArea) {
    if (!chosen(don.id)) area.push_back(don);
  }
  std::vector<DonCard> donDeck = player->donDeck.vector();
  // The DON!! go to the back of the deck in the order they were chosen, as new values, so their
  // former state in the cost area is not carried over.
  for (const auto& id : donIds) donDeck.push_back(DonCard{.id = id});
  GameState next = withPlayer(state, player->copyWith({.leader = withoutChosen(player->leader),
                                                       .donDeck = ImmutableList<DonCard>(std::move(donDeck)),
                                                       .costArea = ImmutableList<DonCard>(std::move(area)),
                                                       .characters = ImmutableList<BoardCard>(std::move(characters))}));
  // One event carries the full count, and a caller can switch it off through the flag.
  if (queueReturnedEvent) next = queueDonReturnedOrDefer(next, playerId, count);
  return StateChange{.state = next};
}

// The false flag asks for active DON!! from the payer's own cost area and for one of the payer's
// own Characters.
CostPayment payOwnActiveDonAttachCost(const GameState& state, const PendingEffect& pending,
                                      const AbilityCostDescriptor& descriptor, const GameAction& action) {
  return attachCostAreaDon(state, pending, descriptor, action, false);
}

// The true flag asks for rested DON!! from the opponent's cost area and for one of the opponent's
// Characters.
CostPayment payOpponentRestedDonAttachCost(const GameState& state, const PendingEffect& pending,
                                           const AbilityCostDescriptor& descriptor, const GameAction& action) {
  return attachCostAreaDon(state, pending, descriptor, action, true);
}

// Returns a single DON!! without asking the player. The last one in the cost area is taken first,
// then the last one on the Leader, then the last one on the hindmost Character that has any. No
// event is queued, and the state comes back unchanged if there is no player or no DON!!.
GameState returnOneOwnDonToDonDeck(const GameState& state, const std::string& playerId) {
  const GamePlayer* player = findPlayer(state, playerId);
  if (!player) return state;
  // Expects a player from whom the DON!! has already been removed and puts it at the front of the
  // DON!! deck, whereas payDonMinus adds to the back. The old deck can be read from the original
  // player because no caller here has changed it.
  const auto toFront = [&](const DonCard& don, GamePlayer changed) {
    return withPlayer(state, changed.copyWith({.donDeck = player->donDeck.insert(0, don)}));
  };
  if (!player->costArea.empty()) {
    const DonCard last = player->costArea.back();
    // The DON!! may have been rested in the cost area, so that is cleared before it enters the
    // deck.
    return toFront(last.copyWith({.rested = false}),
                   player->copyWith({.costArea = player->costArea.erase(player->costArea.size() - 1)}));
  }
  // Has to be called only for a card that has DON!! attached, because on an empty list the size
  // minus one would wrap around. Both uses below check for that first.
  const auto withoutLast = [](const BoardCard& card) {
    return card.copyWith({.attachedDonIds = card.attachedDonIds.erase(card.attachedDonIds.size() - 1)});
  };
  if (!player->leader.attachedDonIds.empty()) {
    return toFront(DonCard{.id = player->leader.attachedDonIds.back()},
                   player->copyWith({.leader = withoutLast(player->leader)}));
  }
  // Counts down with an unsigned index: the test compares before it subtracts, so three Characters
  // are visited as 2, 1, 0 and an empty list is not entered.
  for (std::size_t i = player->characters.size(); i-- > 0;) {
    const BoardCard& character = player->characters[i];
    if (character.attachedDonIds.empty()) continue;
    return toFront(DonCard{.id = character.attachedDonIds.back()},
                   player->copyWith({.characters = player->characters.set(i, withoutLast(character))}));
  }
  return state;
}

}  // namespace zelk::engine::detail
