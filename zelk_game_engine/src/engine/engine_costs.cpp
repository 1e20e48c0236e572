/*
 * Turns the costs of an ability into affordability checks, payment plans and the concrete actions
 * that could pay them. A fixed table maps each action and subject pair to where the payment comes
 * from, where it goes and the key for its picks; a descriptor joins that row to the cost's own
 * amounts and filter, and a plan wraps the descriptor in the family whose payer handles it. Before
 * activation the costs are counted cheaply and a probe pending effect is then put through the full
 * completion check. While paying, possible actions are produced one at a time for a visitor, which
 * ends the walk by returning false. Nothing is kept between calls: the functions work from the
 * state and pending effect they are given.
 */
#include "engine/engine_costs.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/engine_internal.h"
#include "engine_errors.h"

namespace zelk::engine::detail {
namespace {

using Source = AbilityCostSource;
using Destination = AbilityCostDestination;

// One supported pair of action and subject: the one place where a kind of cost is defined.
struct CostRow {
  CostAction action;
  CostSubject subject;
  Source source;
  Destination destination;
  // Base name of the selection that holds the picks; empty where the cost has none. The two
  // costDon rows have a name too, although the completion actions built for them carry their DON!!
  // in selectedDonIds.
  std::string_view selectionKey;
  // The payment needs no pick by the player, as with resting the source or trashing from the top
  // of the deck. supportsPendingChoice is false for such a row.
  bool autoPayable;
};

// A pair must appear once: costRow takes the first match, so a second row for the same action and
// subject would not be reached. The size has to follow the number of rows, because a larger one
// still compiles and leaves value-initialized rows at the end that a lookup could match.
constexpr std::array<CostRow, 32> costTable{{
    {CostAction::choice, CostSubject::none, Source::activationChoice, Destination::none, "", false},
    {CostAction::rest, CostSubject::don, Source::costArea, Destination::costAreaRested, "", true},
    {CostAction::donMinus, CostSubject::none, Source::donField, Destination::donDeck, "costDon", false},
    {CostAction::returnToCostArea, CostSubject::attachedDon, Source::attachedDon, Destination::costAreaRested,
     "costDon", false},
    {CostAction::trash, CostSubject::handCard, Source::hand, Destination::trash, "costHandCard", false},
    {CostAction::reveal, CostSubject::handCard, Source::hand, Destination::none, "costHandCard", false},
    {CostAction::placeBottom, CostSubject::handCard, Source::hand, Destination::bottomDeck, "costHandCard", false},
    {CostAction::play, CostSubject::handCard, Source::hand, Destination::field, "costHandCard", false},
    {CostAction::returnToHand, CostSubject::life, Source::life, Destination::hand, "costLifeCard", false},
    {CostAction::trash, CostSubject::life, Source::life, Destination::trash, "costLifeCard", false},
    {CostAction::setFaceUp, CostSubject::life, Source::life, Destination::lifeFaceUp, "costLifeCard", true},
    {CostAction::setFaceDown, CostSubject::life, Source::life, Destination::lifeFaceDown, "costLifeCard", true},
    {CostAction::placeBottom, CostSubject::trashCard, Source::trash, Destination::bottomDeck, "costTrashCard", false},
    {CostAction::trash, CostSubject::deckTop, Source::deck, Destination::trash, "", true},
    {CostAction::placeBottom, CostSubject::ownStage, Source::ownStage, Destination::bottomDeck, "costStage", false},
    {CostAction::trash, CostSubject::handOrOwnStage, Source::handOrOwnStage, Destination::trash, "costCard", false},
    {CostAction::rest, CostSubject::source, Source::sourceBoard, Destination::boardRested, "", true},
    {CostAction::rest, CostSubject::ownLeader, Source::ownLeader, Destination::boardRested, "", true},
    {CostAction::trash, CostSubject::source, Source::sourceBoard, Destination::trash, "", true},
    {CostAction::returnToHand, CostSubject::source, Source::sourceBoard, Destination::hand, "", true},
    {CostAction::placeBottom, CostSubject::source, Source::sourceBoard, Destination::bottomDeck, "", true},
    {CostAction::powerChange, CostSubject::ownActiveLeader, Source::ownLeader,
     Destination::boardPowerModifierThisTurn, "", true},
    {CostAction::rest, CostSubject::ownCharacters, Source::ownCharacters, Destination::boardRested, "costCharacter",
     false},
    {CostAction::rest, CostSubject::ownCard, Source::ownBoardCards, Destination::boardRested, "costBoardCard", false},
    {CostAction::placeBottom, CostSubject::anyCharacter, Source::fieldCharacters, Destination::bottomDeck,
     "costCharacter", false},
    {CostAction::placeBottom, CostSubject::ownCharacter, Source::ownCharacters, Destination::bottomDeck,
     "costCharacter", false},
    {CostAction::placeLife, CostSubject::ownCharacter, Source::ownCharacters, Destination::lifeFaceUp,
     "costCharacter", false},
    {CostAction::trash, CostSubject::ownCharacter, Source::ownCharacters, Destination::trash, "costCharacter", false},
    {CostAction::ko, CostSubject::ownCharacter, Source::ownCharacters, Destination::trash, "costCharacter", false},
    {CostAction::returnToHand, CostSubject::ownCharacter, Source::ownCharacters, Destination::hand,
     "returnedCharacter", false},
    {CostAction::attachDon, CostSubject::opponentCharacter, Source::opponentCostArea, Destination::attachedToBoard,
     "costDonAttachTarget", false},
    {CostAction::attachDon, CostSubject::ownCharacter, Source::costArea, Destination::attachedToBoard,
     "costDonAttachTarget", false},
}};

// Null means that the pair is not supported. abilityCostDescriptor turns that into an error, while
// the descriptor's own queries answer with an empty key or false. The pointer refers to the static
// table, so it stays valid after the call.
const CostRow* costRow(CostAction action, CostSubject subject) {
  const auto found = std::find_if(costTable.begin(), costTable.end(), [&](const CostRow& row) {
    return row.action == action && row.subject == subject;
  });
  return found == costTable.end() ? nullptr : &*found;
}

bool isPair(const AbilityCostDescriptor& descriptor, CostAction action, CostSubject subject) {
  return descriptor.action == action && descriptor.subject == subject;
}

// True for taking, trashing and flipping life cards, but not for placeLife, whose source is the
// player's Characters and whose destination is life.
bool isLifeCost(const CostRow& row) { return row.source == Source::life; }

// The action a cost's filter is tested with, so that no stored selection of a real action takes part.
const GameAction& placeholderAction() { return emptyAction(); }

// The action that completion actions are copied from. The resolver is the one who acts, while
// visitCompletionActions takes the cards and DON!! from the pending effect's owner, so the two ids
// must be kept apart.
GameAction bareCompletionAction(const PendingEffect& pendingEffect) {
  return GameAction{.type = GameActionType::resolvePendingEffect, .playerId = pendingEffect.resolverPlayerId,
                    .targetIsLeader = false, .activate = true};
}

// Rested DON!! are left out; the others keep their cost area order, which is also the order in
// which they are offered for combinations.
std::vector<std::string> activeCostAreaDonIds(const GamePlayer& player) {
  std::vector<std::string> ids;
  ids.reserve(player.costArea.size());
  for (const auto& don : player.costArea) {
    if (!don.rested) ids.push_back(don.id);
  }
  return ids;
}

// An active card is not enough: an effect may forbid resting it, so both tests are needed wherever
// resting the card is the payment.
bool restable(const GameState& state, const BoardCard& card) {
  return !card.rested && !cardCannotBeRested(state, card.card.instanceId);
}

// Ids come back in the order of the zone, and an empty result simply means that no card fits the
// filter.
std::vector<std::string> matchingCardIds(const GameState& state, const ImmutableList<GameCard>& cards,
                                         const EffectFilter& filter) {
  std::vector<std::string> ids;
  for (const auto& card : cards) {
    if (definitionMatchesFilter(state, card, filter, placeholderAction())) ids.push_back(card.instanceId);
  }
  return ids;
}

// The test for a Stage must come first, since the filter test reads the card inside it.
bool stageMatches(const GameState& state, const GamePlayer& player, const EffectFilter& filter) {
  return player.stage && definitionMatchesFilter(state, player.stage->card, filter, placeholderAction());
}

using Actions = LazySequence<GameAction>;
using ActionVisitor = Actions::Visitor;

// Keys and ids are paired by position up to the shorter list: keys a, b, c with ids x, y give a=x
// and b=y. Selections already on the action are replaced, not merged.
GameAction withSelections(GameAction action, const std::vector<std::string>& keys,
                          const std::vector<std::string>& ids) {
  std::vector<std::pair<std::string, std::string>> entries;
  for (std::size_t i = 0; i < ids.size() && i < keys.size(); ++i) entries.emplace_back(keys[i], ids[i]);
  action.selectedTargets = OrderedMap<std::string, std::string>(std::move(entries));
  return action;
}

// For each combination of n ids, one action storing the i-th id under the i-th key.
bool visitCardActions(const GameAction& bare, const std::vector<std::string>& keys, std::vector<std::string> ids,
                      std::size_t n, const ActionVisitor& visit) {
  // The visitor's answer is handed back to the sequence, so a caller that has seen enough can stop
  // before the remaining combinations are built.
  return costCombinations(std::move(ids), n).forEach([&](const std::vector<std::string>& chosen) {
    return visit(withSelections(bare, keys, chosen));
  });
}

// For each combination of n DON!! ids, one action carrying them and no selections.
bool visitDonActions(const GameAction& bare, std::vector<std::string> ids, std::size_t n, const ActionVisitor& visit) {
  return costCombinations(std::move(ids), n).forEach([&](const std::vector<std::string>& chosen) {
    // The bare action is shared by all combinations, so the ids are set on a fresh copy.
    GameAction action = bare;
    action.selectedDonIds = ImmutableList<std::string>(chosen);
    return visit(action);
  });
}

// Board cards alone first, then fewer board cards made up with DON!!.
bool visitOwnCardActions(const GameAction& bare, const std::vector<std::string>& keys,
                         const std::vector<std::string>& boardIds, const std::vector<std::string>& donIds,
                         std::size_t n, const ActionVisitor& visit) {
  // For n = 2 the order is two board cards, then no board card with two DON!!, then one board card
  // with one DON!!. A stop during the first walk must return here, or the mixed payments would
  // still be visited.
  if (!visitCardActions(bare, keys, boardIds, n, visit)) return false;
  for (std::size_t i = 0; i < n; ++i) {
    // The inner walk's result serves as the outer visitor's answer, so a stop at the innermost
    // level ends both walks and then the loop over i.
    const bool goOn = costCombinations(boardIds, i).forEach([&](const std::vector<std::string>& board) {
      return costCombinations(donIds, n - i).forEach([&](const std::vector<std::string>& don) {
        GameAction action = withSelections(bare, keys, board);
        action.selectedDonIds = ImmutableList<std::string>(don);
        return visit(action);
      });
    });
    if (!goOn) return false;
  }
  return true;
}

// The result tells whether the walk ran to its end, not whether the cost can be paid: a cost
// without any possible payment visits nothing and still returns true. A caller that wants to know
// about payability has to note whether the visitor was called.
bool visitCompletionActions(const GameState& state, const PendingEffect& pendingEffect,
                            const AbilityCostDescriptor& descriptor, const ActionVisitor& visit) {
  const GameAction bare = bareCompletionAction(pendingEffect);
  // A DON!! minus with a minimum asks for that minimum. Without one it asks for what is left: an
  // amount of 3 with a resolution progress of 1 gives 2. Other costs use their full amount.
  const std::int64_t count = descriptor.isDonMinus()
                                 ? descriptor.minAmount.value_or(remainingDonMinusCostAmount(pendingEffect, descriptor))
                                 : descriptor.amount;
  // Nothing left to pay still needs one action to move the effect on, so the bare action is
  // offered once. This comes before the player lookup and therefore does not depend on the owner
  // being found.
  if (count < 1 || descriptor.source == Source::activationChoice) return visit(bare);
  const GamePlayer* player = findPlayer(state, pendingEffect.ownerPlayerId);
  if (!player) return true;
  // The conversion has to follow the test for counts below 1, because a negative amount would
  // become a huge unsigned number.
  const auto n = static_cast<std::size_t>(count);
  const std::vector<std::string> keys = abilityCostSelectionKeys(descriptor);
  const EffectFilter& filter = descriptor.filter;
  const std::string& sourceId = pendingEffect.sourceCard.instanceId;

  switch (descriptor.source) {
    case Source::activationChoice: return visit(bare);
    case Source::costArea: return visitDonActions(bare, activeCostAreaDonIds(*player), n, visit);
    case Source::attachedDon: return visitDonActions(bare, attachedDonIds(*player), n, visit);
    case Source::donField: return visitDonActions(bare, availableDonMinusIds(*player, filter), n, visit);
    case Source::hand: return visitCardActions(bare, keys, matchingCardIds(state, player->hand, filter), n, visit);
    case Source::trash: return visitCardActions(bare, keys, matchingCardIds(state, player->trash, filter), n, visit);
    case Source::life: {
      // Which life cards are flipped follows from the amount and the life selection, so there is
      // nothing to combine: one bare action if the flip is possible, none otherwise. Taking or
      // trashing life does offer combinations of the selectable cards.
      if (descriptor.destination == Destination::lifeFaceUp || descriptor.destination == Destination::lifeFaceDown) {
        return lifeFlipCostAvailabilityError(*player, descriptor) ? true : visit(bare);
      }
      std::vector<std::string> ids;
      for (const auto& card : lifeCardsForSelection(*player, descriptor.lifeSelection)) ids.push_back(card.instanceId);
      return visitCardActions(bare, keys, std::move(ids), n, visit);
    }
    case Source::sourceBoard:
    case Source::ownLeader:
      // The card that pays is fixed by the cost itself, so the answer is a single bare action or
      // no action at all.
      return costAvailabilityError(state, pendingEffect, descriptor) ? true : visit(bare);
    case Source::ownCharacters: {
      std::vector<std::string> ids;
      for (const auto& character : player->characters) {
        // Being active matters just for a cost that rests the Characters. A rested Character can
        // still be offered for trashing, a K.O., a return to hand or a move to the deck or life.
        if (descriptor.destination == Destination::boardRested && !restable(state, character)) continue;
        if (boardMatchesFilter(state, character, filter, placeholderAction(), std::nullopt, sourceId)) {
          ids.push_back(character.card.instanceId);
        }
      }
      return visitCardActions(bare, keys, std::move(ids), n, visit);
    }
    // Here both halves of the payment belong to the opponent: one of their rested DON!! goes to
    // one of their matching Characters. Every pair is its own action, so 2 rested DON!! and 3
    // matching Characters give 6 actions.
    case Source::opponentCostArea: {
      const GamePlayer* opponent = findOpponent(state, player->playerId);
      if (!opponent) return true;
      const std::string key = descriptor.selectionKey();
      for (const auto& don : opponent->costArea) {
        if (!don.rested) continue;
        for (const auto& character : opponent->characters) {
          if (!boardMatchesFilter(state, character, filter, placeholderAction(), std::nullopt, sourceId)) continue;
          GameAction action = bare;
          action.selectedDonIds = ImmutableList<std::string>{don.id};
          action.selectedTargets = OrderedMap<std::string, std::string>{{key, character.card.instanceId}};
          if (!visit(action)) return false;
        }
      }
      return true;
    }
    // Characters of all players are collected into one list, so a combination may mix owners.
    // Whether a Character can be removed is asked with the cost owner's id as the acting player.
    case Source::fieldCharacters: {
      std::vector<std::string> ids;
      for (const auto& owner : state.players) {
        for (const auto& character : owner.characters) {
          if (removalTargetIsActionable(state, character, pendingEffect.ownerPlayerId) &&
              boardMatchesFilter(state, character, filter, placeholderAction(), std::nullopt, sourceId)) {
            ids.push_back(character.card.instanceId);
          }
        }
      }
      return visitCardActions(bare, keys, std::move(ids), n, visit);
    }
    case Source::ownStage: {
      std::vector<std::string> ids;
      // At most one id is collected, because a player has a single Stage slot.
      if (stageMatches(state, *player, filter)) ids.push_back(player->stage->card.instanceId);
      return visitCardActions(bare, keys, std::move(ids), n, visit);
    }
    case Source::ownBoardCards: {
      const bool activeOnly = descriptor.destination == Destination::boardRested;
      std::vector<std::string> boardIds;
      // The callback returns true throughout because the full list is needed for combinations;
      // returning false would end the collection after the first card.
      ownBoardCardCostCandidates(state, *player, filter, placeholderAction(), activeOnly, sourceId)
          .forEach([&](const OwnBoardCardCostCandidate& candidate) {
            boardIds.push_back(candidate.card.card.instanceId);
            return true;
          });
      std::vector<std::string> donIds;
      // This list is empty when the filter asks for something that only cards have, and then the
      // board cards must cover the whole amount.
      for (const auto& don : ownCardCostDonCandidates(*player, filter, activeOnly).toVector()) donIds.push_back(don.id);
      return visitOwnCardActions(bare, keys, boardIds, donIds, n, visit);
    }
    case Source::handOrOwnStage: {
      // Hand cards and the Stage share one list and one set of keys, so an amount of 2 can be met
      // by a hand card together with the Stage.
      std::vector<std::string> ids = matchingCardIds(state, player->hand, filter);
      if (stageMatches(state, *player, filter)) ids.push_back(player->stage->card.instanceId);
      return visitCardActions(bare, keys, std::move(ids), n, visit);
    }
    // The cards come off the top of the deck, so no pick is stored. A deck of 1 card with an
    // amount of 2 yields no action.
    case Source::deck: return player->deck.size() < n ? true : visit(bare);
  }
  return true;
}

std::int64_t countMatchingHand(const GameState& state, const GamePlayer& player, const EffectFilter& filter) {
  return static_cast<std::int64_t>(matchingCardIds(state, player.hand, filter).size());
}

// The counting test of one cost before the probe; true when the cost may still be paid.
bool activationCostCountsSuffice(const GameState& state, const GamePlayer& player, const BoardCard* boardCard,
                                 const StageCard* stageCard, const std::optional<std::string>& sourceId,
                                 const CostDefinition& cost) {
  // The branches below compare the raw pair of the definition, without the table, so an
  // unsupported pair causes no error at this point.
  const auto is = [&](CostAction action, CostSubject subject) {
    return cost.action == action && cost.subject == subject;
  };
  const std::int64_t amount = cost.amount;
  if (is(CostAction::rest, CostSubject::source)) {
    if (boardCard && (boardCard->rested || cardCannotBeRested(state, boardCard->card.instanceId))) return false;
    return !(stageCard && stageCard->rested);
  }
  if (is(CostAction::trash, CostSubject::source) || is(CostAction::returnToHand, CostSubject::source) ||
      is(CostAction::placeBottom, CostSubject::source)) {
    // A source that leaves the board may be rested, so it is enough that there is a board card or
    // a Stage.
    return boardCard || stageCard;
  }
  if (is(CostAction::rest, CostSubject::ownLeader)) return restable(state, player.leader);
  // The Leader must be active but is not rested by this cost, so an effect that forbids resting it
  // plays no part here.
  if (is(CostAction::powerChange, CostSubject::ownActiveLeader)) return !player.leader.rested;
  if (is(CostAction::trash, CostSubject::handCard) || is(CostAction::placeBottom, CostSubject::handCard)) {
    return countMatchingHand(state, player, cost.filter) >= amount;
  }
  if (is(CostAction::trash, CostSubject::handOrOwnStage)) {
    // The Stage counts as one more card: two matching hand cards and a matching Stage meet an
    // amount of 3.
    return countMatchingHand(state, player, cost.filter) + (stageMatches(state, player, cost.filter) ? 1 : 0) >= amount;
  }
  if (is(CostAction::returnToHand, CostSubject::life)) return static_cast<std::int64_t>(player.life.size()) >= amount;
  if (is(CostAction::rest, CostSubject::ownCharacters)) {
    std::int64_t count = 0;
    for (const auto& character : player.characters) {
      if (restable(state, character) &&
          boardMatchesFilter(state, character, cost.filter, placeholderAction(), std::nullopt, sourceId)) {
        ++count;
      }
    }
    return count >= amount;
  }
  if (is(CostAction::rest, CostSubject::ownCard)) {
    // An amount of zero or less is met at once, and must be answered before the conversion to an
    // unsigned count.
    if (amount <= 0) return true;
    const auto needed = static_cast<std::size_t>(amount);
    std::size_t count = 0;
    ownBoardCardCostCandidates(state, player, cost.filter, placeholderAction(), true, sourceId)
        .forEach([&](const OwnBoardCardCostCandidate&) { return ++count < needed; });
    if (count >= needed) return true;
    // DON!! may fill the gap that board cards leave: with 3 needed and 1 board card found, 2
    // active DON!! are enough. The subtraction cannot wrap, because count is below needed here.
    return ownCardCostDonCandidates(player, cost.filter, true).hasAtLeast(needed - count);
  }
  if (is(CostAction::trash, CostSubject::ownCharacter) || is(CostAction::ko, CostSubject::ownCharacter) ||
      is(CostAction::placeBottom, CostSubject::ownCharacter) || is(CostAction::returnToHand, CostSubject::ownCharacter)) {
    const auto count = std::count_if(player.characters.begin(), player.characters.end(), [&](const BoardCard& card) {
      // Rested Characters count as well, since these four costs take the Character off the board
      // instead of resting it.
      return boardMatchesFilter(state, card, cost.filter, placeholderAction(), std::nullopt, sourceId);
    });
    return count >= amount;
  }
  if (is(CostAction::placeBottom, CostSubject::anyCharacter)) {
    std::int64_t count = 0;
    for (const auto& owner : state.players) {
      for (const auto& character : owner.characters) {
        // The same two tests pick the candidates in visitCompletionActions. They should change
        // together, or a cost could pass this count and then have no action to pay it.
        if (removalTargetIsActionable(state, character, player.playerId) &&
            boardMatchesFilter(state, character, cost.filter, placeholderAction(), std::nullopt, sourceId)) {
          ++count;
        }
      }
    }
    return count >= amount;
  }
  // Pairs without a branch, such as revealing a hand card, flipping life or trashing from the
  // deck, are not judged here. The DON!! totals are compared by activationCostsAvailable, and the
  // rest is left to its probe.
  return true;
}

}  // namespace

// Looked up from the pair on each call and not stored in the descriptor. The result is empty both
// for a row without a key and for a pair that is not in the table.
std::string AbilityCostDescriptor::selectionKey() const {
  const CostRow* row = costRow(action, subject);
  return row ? std::string(row->selectionKey) : std::string();
}

// The zone a player picks from to pay this cost; no value means that there is no such pick. The
// answer follows from the source, except for the cost area, where the destination decides as well.
std::optional<PendingEffectChoiceZone> AbilityCostDescriptor::choiceZone() const {
  switch (source) {
    case Source::hand: return PendingEffectChoiceZone::hand;
    case Source::handOrOwnStage: return PendingEffectChoiceZone::handOrField;
    case Source::life: return PendingEffectChoiceZone::life;
    case Source::trash: return PendingEffectChoiceZone::trash;
    case Source::attachedDon:
    case Source::donField: return PendingEffectChoiceZone::donMinus;
    case Source::ownCharacters:
    case Source::fieldCharacters:
    case Source::ownStage:
    case Source::ownBoardCards: return PendingEffectChoiceZone::field;
    case Source::opponentCostArea: return PendingEffectChoiceZone::donAttach;
    case Source::costArea:
      // Attaching needs a target for the DON!!, whereas resting DON!! is paid automatically and
      // has no zone to show.
      if (destination == Destination::attachedToBoard) return PendingEffectChoiceZone::donAttach;
      return std::nullopt;
    case Source::activationChoice:
    case Source::deck:
    case Source::sourceBoard:
    case Source::ownLeader: return std::nullopt;
  }
  return std::nullopt;
}

bool AbilityCostDescriptor::autoPayable() const {
  const CostRow* row = costRow(action, subject);
  return row && row->autoPayable;
}

bool AbilityCostDescriptor::supportsPendingChoice() const {
  const CostRow* row = costRow(action, subject);
  // The activation choice needs its own test: its row is not auto-payable, yet it has no cards or
  // DON!! to pick.
  return row && !row->autoPayable && row->source != Source::activationChoice;
}

bool AbilityCostDescriptor::isDonMinus() const { return isPair(*this, CostAction::donMinus, CostSubject::none); }
// The minimum alone marks the variable form. abilityCostDescriptor keeps a minimum for DON!! minus
// costs and drops it for other costs.
bool AbilityCostDescriptor::isVariableDonMinus() const { return isDonMinus() && minAmount.has_value(); }
bool AbilityCostDescriptor::isPlayHandCard() const { return isPair(*this, CostAction::play, CostSubject::handCard); }
bool AbilityCostDescriptor::isRevealHandCard() const {
  return isPair(*this, CostAction::reveal, CostSubject::handCard);
}
bool AbilityCostDescriptor::isPlaceHandAtBottom() const {
  return isPair(*this, CostAction::placeBottom, CostSubject::handCard);
}
bool AbilityCostDescriptor::isPlaceTrashAtBottom() const {
  return isPair(*this, CostAction::placeBottom, CostSubject::trashCard);
}
bool AbilityCostDescriptor::isTrashHandOrOwnStage() const {
  return isPair(*this, CostAction::trash, CostSubject::handOrOwnStage);
}
bool AbilityCostDescriptor::isPlaceOwnStageAtBottom() const {
  return isPair(*this, CostAction::placeBottom, CostSubject::ownStage);
}
bool AbilityCostDescriptor::isLifeToHand() const { return isPair(*this, CostAction::returnToHand, CostSubject::life); }
bool AbilityCostDescriptor::isLifeTrash() const { return isPair(*this, CostAction::trash, CostSubject::life); }
bool AbilityCostDescriptor::isRestOwnCharacters() const {
  return isPair(*this, CostAction::rest, CostSubject::ownCharacters);
}
bool AbilityCostDescriptor::isRestOwnCard() const { return isPair(*this, CostAction::rest, CostSubject::ownCard); }
bool AbilityCostDescriptor::isPlaceAnyCharacterAtBottom() const {
  return isPair(*this, CostAction::placeBottom, CostSubject::anyCharacter);
}
bool AbilityCostDescriptor::isPlaceOwnCharacterAtBottom() const {
  return isPair(*this, CostAction::placeBottom, CostSubject::ownCharacter);
}
bool AbilityCostDescriptor::isPlaceOwnCharacterAtLifeFaceUp() const {
  return isPair(*this, CostAction::placeLife, CostSubject::ownCharacter);
}
bool AbilityCostDescriptor::isTrashOwnCharacter() const {
  return isPair(*this, CostAction::trash, CostSubject::ownCharacter);
}
bool AbilityCostDescriptor::isKoOwnCharacter() const { return isPair(*this, CostAction::ko, CostSubject::ownCharacter); }
bool AbilityCostDescriptor::isReturnOwnCharacterToHand() const {
  return isPair(*this, CostAction::returnToHand, CostSubject::ownCharacter);
}

// The step from a printed cost to one that can be paid. It throws an ArgumentError naming the
// action and subject when the table has no row for them, so an unsupported cost is reported here
// and not halfway through a payment.
AbilityCostDescriptor abilityCostDescriptor(const CostDefinition& cost) {
  const CostRow* row = costRow(cost.action, cost.subject);
  if (!row) {
    throw ArgumentError("cost", "Unsupported cost action/subject combination.",
                        std::string(enumName(cost.action)) + "/" + std::string(enumName(cost.subject)));
  }
  const bool choice = row->source == Source::activationChoice;
  const bool donMinus = cost.action == CostAction::donMinus;
  // Values that have no meaning for the kind of cost are reset: a choice gets amount 0, a cost
  // other than DON!! minus gets no minimum, and a cost that is not paid from life gets the life
  // selection any. The amount is otherwise copied without a range check.
  return AbilityCostDescriptor{.action = cost.action,
                               .subject = cost.subject,
                               .source = row->source,
                               .destination = row->destination,
                               .amount = choice ? 0 : cost.amount,
                               .minAmount = donMinus ? cost.minAmount : std::nullopt,
                               .filter = cost.filter,
                               .lifeSelection = isLifeCost(*row) ? cost.lifeSelection : LifeSelection::any};
}

// Picks the payer's family, mostly by source. Life flips count as card movement too, although the
// cards stay in the life area, because life as a source goes there as a whole.
AbilityCostPlan AbilityCostPlan::fromDescriptor(const AbilityCostDescriptor& descriptor) {
  switch (descriptor.source) {
    case Source::activationChoice: return {ActivationChoiceCostPlan{descriptor}};
    case Source::costArea:
    case Source::attachedDon:
    case Source::donField:
    case Source::opponentCostArea: return {DonCostPlan{descriptor}};
    case Source::hand:
    case Source::trash:
    case Source::deck:
    case Source::life:
    case Source::fieldCharacters:
    case Source::ownStage:
    case Source::handOrOwnStage: return {CardMovementCostPlan{descriptor}};
    case Source::ownCharacters:
      // Own Characters can pay in two ways, so the destination decides: trash, hand, deck bottom
      // and life move the card, while resting changes its board state. A K.O. has the trash as its
      // destination and so is a movement.
      switch (descriptor.destination) {
        case Destination::hand:
        case Destination::trash:
        case Destination::bottomDeck:
        case Destination::lifeFaceUp: return {CardMovementCostPlan{descriptor}};
        default: return {BoardStateCostPlan{descriptor}};
      }
    case Source::sourceBoard:
    case Source::ownLeader:
    case Source::ownBoardCards: return {BoardStateCostPlan{descriptor}};
  }
  return {BoardStateCostPlan{descriptor}};
}

const AbilityCostDescriptor& AbilityCostPlan::descriptor() const {
  // The explicit reference return type matters: without it the lambda would return a copy, and
  // this method would hand out a reference to a temporary. The result stays valid as long as the
  // plan does.
  return std::visit([](const auto& plan) -> const AbilityCostDescriptor& { return plan.descriptor; }, kind);
}

CostPayment payAbilityCostPlan(const GameState& state, const PendingEffect& pendingEffect, const AbilityCostPlan& plan,
                               const GameAction& action) {
  // A choice takes nothing from the player, so the payment is the unchanged state.
  if (std::holds_alternative<ActivationChoiceCostPlan>(plan.kind)) {
    return CostPayment{.state = state};
  }
  if (const auto* don = std::get_if<DonCostPlan>(&plan.kind)) return payDonCost(state, pendingEffect, *don, action);
  if (const auto* movement = std::get_if<CardMovementCostPlan>(&plan.kind)) {
    return payCardMovementCost(state, pendingEffect, *movement, action);
  }
  // Board state is the last kind left. If another kind were added to the variant without a branch
  // above, std::get would throw here.
  return payBoardStateCost(state, pendingEffect, std::get<BoardStateCostPlan>(plan.kind), action);
}

std::int64_t remainingDonMinusCostAmount(const PendingEffect& pendingEffect, const AbilityCostDescriptor& descriptor) {
  // Progress counts toward the amount and the rest is held at zero: amount 3 with progress 1
  // leaves 2, and amount 2 with progress 3 leaves 0, not -1.
  return std::max<std::int64_t>(0, descriptor.amount - pendingEffect.resolutionProgress);
}

// Runs from cheap to costly: each cost on its own, then the DON!! totals over all costs, then the
// full completion check. A board card takes precedence over a Stage when both are given.
bool activationCostsAvailable(const GameState& state, const GamePlayer& player, const BoardCard* boardCard,
                              const StageCard* stageCard, const AbilityDefinition& ability) {
  const GameCard* source = boardCard ? &boardCard->card : stageCard ? &stageCard->card : nullptr;
  const std::optional<std::string> sourceId = source ? std::optional(source->instanceId) : std::nullopt;
  // Totals are needed because costs that are affordable one by one may not be so together: two
  // costs that each rest 2 DON!! need 4 active ones, so a player with 3 fails.
  std::int64_t restTotal = 0;
  std::int64_t minusTotal = 0;
  for (const auto& cost : ability.costs) {
    if (cost.action == CostAction::choice && cost.subject == CostSubject::none) continue;
    if (!activationCostCountsSuffice(state, player, boardCard, stageCard, sourceId, cost)) return false;
    if (cost.action == CostAction::rest && cost.subject == CostSubject::don) restTotal += cost.amount;
    if (cost.action == CostAction::donMinus && cost.subject == CostSubject::none) {
      // A variable cost counts with its minimum, the least that the player can get away with: a
      // minimum of 1 and an amount of 3 add 1.
      minusTotal += cost.minAmount.value_or(cost.amount);
    }
  }
  if (static_cast<std::int64_t>(activeCostAreaDonIds(player).size()) < restTotal) return false;
  if (donOnFieldCount(player) < minusTotal) return false;
  // Without a source card no pending effect can be built, and without costs there is nothing to
  // complete, so the counts alone decide.
  if (!source || ability.costs.empty()) return true;

  // A source exists at this point, so the lack of a board card means that it is the Stage.
  const bool isStage = !boardCard;
  // A pending effect made up for this question; it is not added to the state. The costs are marked
  // unpaid so that they are all still due, and the player is both owner and resolver. The zone
  // must be right because sourceBoardCostAvailable looks for the card in a different place when it
  // is "stage".
  const PendingEffect probe{
      .id = "pending-cost-check-" + source->instanceId + "-" + ability.key,
      .ownerPlayerId = player.playerId,
      .resolverPlayerId = player.playerId,
      .sourceCard = *source,
      .sourceZone = isStage ? "stage" : player.leader.card.instanceId == source->instanceId ? "leader" : "character",
      .ability = ability,
      .costsPaid = false,
      .triggerAccepted = false,
      .sourceLifeFaceUp = false,
      .repeatRemaining = 1,
      .revealedCardsReservation = RevealedCardsReservation::none()};
  return remainingAbilityCostsCanBeCompleted(state, probe);
}

bool forEachCostCompletionAction(const GameState& state, const PendingEffect& pendingEffect,
                                 const AbilityCostDescriptor& descriptor, const ActionVisitor& visit) {
  return visitCompletionActions(state, pendingEffect, descriptor, visit);
}

LazySequence<OwnBoardCardCostCandidate> ownBoardCardCostCandidates(const GameState& state, const GamePlayer& player,
                                                                   const EffectFilter& filter,
                                                                   const GameAction& action, bool activeOnly,
                                                                   const std::optional<std::string>& sourceInstanceId) {
  using Visitor = LazySequence<OwnBoardCardCostCandidate>::Visitor;
  // The arguments are captured by value, so the sequence may outlive the caller's objects and
  // keeps reading the state as it was when the sequence was made. The tests run during the walk,
  // which lets a caller that stops early skip the remaining cards.
  return LazySequence<OwnBoardCardCostCandidate>(
      [state, player, filter, action, activeOnly, sourceInstanceId](const Visitor& visit) {
        const auto qualifies = [&](const BoardCard& card) {
          if (activeOnly && !restable(state, card)) return false;
          return boardMatchesFilter(state, card, filter, action, std::nullopt, sourceInstanceId);
        };
        // Order is part of the result: Leader, Characters in board order, then Stage. The visitor
        // is called just for a card that qualifies, and its false ends the walk.
        if (qualifies(player.leader) && !visit({.card = player.leader, .isLeader = true})) return false;
        for (const auto& character : player.characters) {
          if (qualifies(character) && !visit({.card = character})) return false;
        }
        // For the Stage, activeOnly looks at the rested flag alone; the test for cards that cannot
        // be rested is applied to the Leader and Characters.
        if (player.stage && !(activeOnly && player.stage->rested)) {
          // The filter test takes board cards, so the Stage is converted first, and the candidate
          // carries this converted copy.
          const BoardCard stage = stageAsBoardCard(*player.stage);
          if (boardMatchesFilter(state, stage, filter, action, std::nullopt, sourceInstanceId) &&
              !visit({.card = stage, .isStage = true})) {
            return false;
          }
        }
        return true;
      });
}

LazySequence<DonCard> ownCardCostDonCandidates(const GamePlayer& player, const EffectFilter& filter, bool activeOnly) {
  if (!ownCardCostFilterAllowsDon(filter)) return LazySequence<DonCard>::of({});
  // Collected at once, unlike the board card candidates, so the player is not needed after the
  // call.
  std::vector<DonCard> candidates;
  for (const auto& don : player.costArea) {
    if (!activeOnly || !don.rested) candidates.push_back(don);
  }
  return LazySequence<DonCard>::of(std::move(candidates));
}

// Decides whether DON!! may stand in for cards. An empty filter lets them in, and a filter that
// asks for any property of a card keeps them out, whatever its alternatives say.
bool ownCardCostFilterAllowsDon(const EffectFilter& filter) {
  if (filter.isEmpty()) return true;
  // A new filter field that describes cards belongs in this list. Without it, a filter that sets
  // the field would still let DON!! in through an alternative that allows them.
  const bool asksOfCards =
      !filter.cardTypes.empty() || !filter.colors.empty() || !filter.types.empty() || !filter.typeIncludes.empty() ||
      !filter.attributes.empty() || !filter.excludedAttributes.empty() || !filter.keywords.empty() ||
      !filter.names.empty() || !filter.excludedNames.empty() || !filter.excludedSelectionKeys.empty() ||
      filter.minCost || filter.maxCost || filter.minBaseCost || filter.maxBaseCost ||
      !filter.maxCostByCardType.empty() || filter.minPower || filter.maxPower || filter.maxTotalPower ||
      filter.minBasePower || filter.maxBasePower || filter.maxCostByTotalLife || filter.maxCostByOwnLife ||
      filter.maxCostByOpponentLife || filter.maxCostByOwnDon || filter.maxCostByOpponentDon || filter.restedOnly ||
      filter.activeOnly || filter.noBaseEffect || filter.noWhenAttackingEffect || filter.hasTrigger ||
      filter.costAppliesToCharactersOnly || filter.differentColorThanSelectionKey || filter.excludeSource;
  if (asksOfCards) return false;
  // One alternative that allows DON!! is enough: "a given type, or anything" passes. With no
  // alternatives the result is false.
  return std::any_of(filter.anyOf.begin(), filter.anyOf.end(),
                     [](const EffectFilter& alternative) { return ownCardCostFilterAllowsDon(alternative); });
}

// The Leader's DON!! come first, then those of the Characters in board order. The Leader's list is
// copied, so adding to it leaves the player unchanged.
std::vector<std::string> attachedDonIds(const GamePlayer& player) {
  std::vector<std::string> ids = player.leader.attachedDonIds.vector();
  for (const auto& character : player.characters) {
    ids.insert(ids.end(), character.attachedDonIds.begin(), character.attachedDonIds.end());
  }
  return ids;
}

std::vector<std::string> availableDonMinusIds(const GamePlayer& player, const EffectFilter& filter) {
  return donIdsOnField(player, filter);
}

std::int64_t availableDonMinusCount(const GamePlayer& player, const EffectFilter& filter) {
  return static_cast<std::int64_t>(availableDonMinusIds(player, filter).size());
}

LazySequence<std::int64_t> lifeFlipCostIndices(const GamePlayer& player, const AbilityCostDescriptor& descriptor) {
  const auto lifeCount = static_cast<std::int64_t>(player.life.size());
  // The amount is held between 0 and the number of life cards, so the indices stay in range. With
  // 5 life and an amount of 7 all 5 indices come back: a shortage does not show in this result and
  // must be tested elsewhere.
  const std::int64_t n = std::clamp<std::int64_t>(descriptor.amount, 0, lifeCount);
  // With 5 life and an amount of 2, a bottom selection starts at 3 and gives 3 and 4; any other
  // selection starts at 0 and gives 0 and 1.
  const std::int64_t first = descriptor.lifeSelection == LifeSelection::bottom ? lifeCount - n : 0;
  std::vector<std::int64_t> indices;
  for (std::int64_t i = 0; i < n; ++i) indices.push_back(first + i);
  return LazySequence<std::int64_t>::of(std::move(indices));
}

bool ownLeaderCostAvailable(const GameState& state, const PendingEffect& pendingEffect) {
  const GamePlayer* owner = findPlayer(state, pendingEffect.ownerPlayerId);
  // An owner who is not in the state makes the cost unavailable, and the test must come before the
  // Leader is read.
  return owner && !owner->leader.rested;
}

// Asks the current state whether the source can still pay, since the pending effect holds its own
// copy of the card and the board may have changed in the meantime.
bool sourceBoardCostAvailable(const GameState& state, const PendingEffect& pendingEffect,
                              const AbilityCostDescriptor& descriptor) {
  const GamePlayer* owner = findPlayer(state, pendingEffect.ownerPlayerId);
  if (!owner) return false;
  // A source that leaves the board can pay while rested; for the other destinations it must be
  // active.
  const bool leavesTheBoard = descriptor.destination == Destination::trash ||
                              descriptor.destination == Destination::hand ||
                              descriptor.destination == Destination::bottomDeck;
  if (pendingEffect.sourceZone == "stage") {
    // This also establishes that the owner has a Stage, which the next line relies on when it
    // reads the rested flag.
    if (!stageMatches(state, *owner, descriptor.filter)) return false;
    return leavesTheBoard || !owner->stage->rested;
  }
  // Looked up by instance id among the owner's board cards; a source that has left the board is
  // not found, and the cost is then unavailable.
  const std::optional<BoardCard> source = ownedBoardCard(*owner, pendingEffect.sourceCard.instanceId);
  if (!source ||
      !boardMatchesFilter(state, *source, descriptor.filter, placeholderAction(), std::nullopt,
                          source->card.instanceId)) {
    return false;
  }
  return leavesTheBoard || !source->rested;
}

}  // namespace zelk::engine::detail
