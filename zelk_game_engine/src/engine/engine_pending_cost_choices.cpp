/*
 * Turns the unpaid costs of a pending ability into a choice with a prompt, limits and candidates.
 * The finders read the cost list and the paid markers in storedSelectedTargets to pick the cost to
 * ask about; the builders gather candidates for it from the players' zones, and many of these must
 * first pass a trial payment. The caller's state and pending effect are read through const
 * references, and trial results are dropped once checked. Markers tell which costs are done, while
 * resolutionProgress counts the DON!! already returned for the current one. The closing functions
 * settle when a choice can be declined.
 */
#include "engine/engine_pending_cost_choices.h"

#include <algorithm>

#include "engine/engine_effect_costs.h"
#include "engine/engine_internal.h"
#include "engine/engine_pending_cost_resolution.h"

namespace zelk::engine::detail {
namespace {

using Source = AbilityCostSource;
using Destination = AbilityCostDestination;

bool isRestDon(const AbilityCostDescriptor& cost) {
  return cost.action == CostAction::rest && cost.subject == CostSubject::don;
}

bool isReturnAttachedDon(const AbilityCostDescriptor& cost) {
  return cost.action == CostAction::returnToCostArea && cost.subject == CostSubject::attachedDon;
}

// The unpaid costs in list order.
std::vector<FoundCost> unpaidCosts(const PendingEffect& pending) {
  std::vector<FoundCost> found;
  const auto& costs = pending.ability.costs;
  for (std::size_t index = 0; index < costs.size(); ++index) {
    // Only the exact text "true" under the key of this position counts as paid. The stored index
    // is the place in the full cost list, not in the shortened result: when cost 1 of three is
    // paid, the result holds indices 0 and 2. Callers use that index to mark the cost paid, so it
    // must not be renumbered.
    const std::string* marker = pending.storedSelectedTargets.find(paidCostKey(index));
    if (marker && *marker == "true") continue;
    found.push_back({index, abilityCostDescriptor(costs[index])});
  }
  return found;
}

// The one unpaid cost the test picks; none when two are picked or a blocking cost comes first.
enum class Walk { take, pass, stop };
template <typename Classify>
std::optional<FoundCost> singleUnpaidCost(const PendingEffect& pending, Classify classify) {
  std::optional<FoundCost> chosen;
  // The walk goes on after a cost is chosen, because a second take or a stop further down the list
  // still turns the result into none. The sequence pass, take, pass gives the middle cost; take,
  // take and take, stop both give none.
  for (const auto& cost : unpaidCosts(pending)) {
    switch (classify(cost.descriptor)) {
      case Walk::take:
        if (chosen) return std::nullopt;
        chosen = cost;
        break;
      case Walk::pass: break;
      case Walk::stop: return std::nullopt;
    }
  }
  return chosen;
}

// The action carries the resolver's id, while the builders look up cards and DON!! by the pending
// effect's owner id. These are separate fields, so one must not be put in place of the other.
GameAction resolverAction(const PendingEffect& pending) {
  return GameAction{.type = GameActionType::resolvePendingEffect, .playerId = pending.resolverPlayerId,
                    .targetIsLeader = false, .activate = true};
}

// The answer a filter is tested with: every key of the cost present and empty.
GameAction filterProbe(const PendingEffect& pending, const AbilityCostDescriptor& cost) {
  GameAction action = resolverAction(pending);
  // The map's set hands back the changed map, so the result has to be assigned for the key to be
  // kept.
  for (const auto& key : abilityCostSelectionKeys(cost)) action.selectedTargets = action.selectedTargets.set(key, "");
  return action;
}

std::string definitionName(const GameState& state, const GameCard& card) {
  const CardDefinition* definition = state.cardDefinitions.find(card.publicId);
  // A card without a known definition is labelled with its public id, so a target has a label even
  // then.
  return definition ? definition->name : card.publicId;
}

bool isEventSource(const GameState& state, const PendingEffect& pending) {
  const CardDefinition* definition = state.cardDefinitions.find(pending.sourceCard.publicId);
  // A source card with no definition counts as not being an event.
  return definition && definition->type == CardType::event;
}

PendingEffectTargetView targetView(std::string instanceId, std::string ownerPlayerId, std::string label,
                                   bool isLeader = false, std::optional<std::int64_t> zoneIndex = std::nullopt) {
  return PendingEffectTargetView{.instanceId = std::move(instanceId), .ownerPlayerId = std::move(ownerPlayerId),
                                 .isLeader = isLeader, .label = std::move(label), .zoneIndex = zoneIndex};
}

bool matchesWithoutAnswers(const GameState& state, const GameCard& card, const EffectFilter& filter) {
  const StaticAbilityGuard guard;
  // The filter is matched against an empty answer map, so cards can be listed before the player
  // has picked anything.
  const OrderedMap<std::string, std::string> none;
  const CardFilterMatcher matcher{.state = state, .selectedTargets = none, .guard = guard};
  return matcher.matches(CardFilterSubject{.card = card, .definition = cardDefinition(state, card.publicId)}, filter);
}

std::optional<PendingChoiceDescriptor> withTargets(PendingChoiceDescriptor descriptor,
                                                   std::vector<PendingEffectTargetView> targets) {
  // An empty target list still yields a descriptor. Builders that want no choice at all must
  // return nullopt themselves before they get here.
  descriptor.targets = ImmutableList<PendingEffectTargetView>(std::move(targets));
  return descriptor;
}

// The tests run from the special kinds down to the plain trash wording, which serves as the
// fallback. A new hand or trash cost kind without its own branch here would be shown to the player
// as a trash cost.
std::string handOrTrashPrompt(const AbilityCostDescriptor& cost) {
  const std::string amount = std::to_string(cost.amount);
  if (cost.isPlaceTrashAtBottom()) return "Choose " + amount + " cards from your trash to place at the bottom of the deck";
  if (cost.isPlaceHandAtBottom()) return "Choose a card from your hand to place at the bottom of the deck";
  if (cost.isRevealHandCard()) return "Choose " + amount + " cards from your hand to reveal";
  if (cost.isPlayHandCard()) return "Choose a card from your hand to play";
  return "Choose a card from your hand to trash";
}

// The wording for returning a Character to hand is the fallback. A kind added to isBoardKind needs
// a branch here as well, or it would be announced as a return to hand.
std::string boardPrompt(const AbilityCostDescriptor& cost) {
  const std::string amount = std::to_string(cost.amount);
  if (cost.isRestOwnCharacters()) return "Choose " + amount + " Characters to rest";
  if (cost.isRestOwnCard()) return "Choose " + amount + " cards to rest";
  if (cost.isPlaceAnyCharacterAtBottom() || cost.isPlaceOwnCharacterAtBottom()) {
    return "Choose a Character to place at the bottom of the deck";
  }
  if (cost.isPlaceOwnCharacterAtLifeFaceUp()) return "Choose a Character to add to your Life cards";
  if (cost.isTrashOwnCharacter()) return "Choose a Character to trash";
  if (cost.isKoOwnCharacter()) return "Choose a Character to K.O.";
  return "Choose a Character to return to its owner's hand";
}

// This list decides whether simpleHandCostChoice sends a cost to boardCostChoice or to
// zoneCardCostChoice. A board kind left out would go to the zone builder, which handles Stage,
// hand and trash costs and gives none for other zones.
bool isBoardKind(const AbilityCostDescriptor& cost) {
  return cost.isRestOwnCharacters() || cost.isRestOwnCard() || cost.isPlaceAnyCharacterAtBottom() ||
         cost.isPlaceOwnCharacterAtBottom() || cost.isPlaceOwnCharacterAtLifeFaceUp() || cost.isTrashOwnCharacter() ||
         cost.isKoOwnCharacter() || cost.isReturnOwnCharacterToHand();
}

// The last two parameters are the maximum and then the minimum, both of the same type, so the
// compiler would not notice a swap. Callers adjust the returned descriptor where their cost
// departs from a plain payment, for example in privacy, intent or the optional flag.
PendingChoiceDescriptor costChoice(const PendingEffect& pending, std::string key, std::string label,
                                   PendingEffectChoiceZone zone, std::int64_t max, std::int64_t min) {
  return PendingChoiceDescriptor{.selectionKey = std::move(key),
                                 .optional = pendingCostChoiceCanBeDeclined(pending),
                                 .label = std::move(label),
                                 .intent = PendingEffectChoiceIntent::costPayment,
                                 .zone = zone,
                                 .maxSelections = max,
                                 .minSelections = min};
}

std::optional<PendingChoiceDescriptor> lifeCostChoice(const GameState& state, const PendingEffect& pending,
                                                      const GamePlayer& owner, const AbilityCostDescriptor& cost) {
  PendingChoiceDescriptor choice =
      costChoice(pending, cost.selectionKey(),
                 cost.isLifeTrash() ? "Choose a Life card to trash" : "Choose a Life card to add to your hand",
                 *cost.choiceZone(), 1, 0);
  // The size is made signed before 1 is taken off. With no Life cards last becomes -1 and the loop
  // does not run, where an unsigned size would wrap to a huge value.
  const auto last = static_cast<std::int64_t>(owner.life.size()) - 1;
  std::vector<PendingEffectTargetView> targets;
  for (std::int64_t position = 0; position <= last; ++position) {
    // Position 0 is the top and last is the bottom. With three Life cards, topOrBottom allows
    // positions 0 and 2, labelled "Life 1" and "Life 3"; with a single card both tests meet on
    // position 0 and it is listed once.
    const bool allowed = cost.lifeSelection == LifeSelection::any ||
                         (position == 0 && (cost.lifeSelection == LifeSelection::top ||
                                            cost.lifeSelection == LifeSelection::topOrBottom)) ||
                         (position == last && (cost.lifeSelection == LifeSelection::bottom ||
                                               cost.lifeSelection == LifeSelection::topOrBottom));
    const GameCard& card = owner.life[static_cast<std::size_t>(position)].card;
    if (!allowed || !singleCostTargetKeepsCostCompletable(state, pending, cost, card.instanceId)) continue;
    targets.push_back(targetView(card.instanceId, owner.playerId, "Life " + std::to_string(position + 1), false,
                                 position));
  }
  return withTargets(std::move(choice), std::move(targets));
}

std::optional<PendingChoiceDescriptor> boardCostChoice(const GameState& state, const PendingEffect& pending,
                                                       const GamePlayer& owner, const AbilityCostDescriptor& cost) {
  const std::vector<std::string> keys = abilityCostSelectionKeys(cost);
  if (keys.empty()) return std::nullopt;
  // The player must pick exactly the cost's amount, as it is passed for both the maximum and the
  // minimum. The first key names the choice, and the full key list is added only when two or more
  // cards are asked for.
  PendingChoiceDescriptor choice = costChoice(pending, keys.front(), boardPrompt(cost), PendingEffectChoiceZone::field,
                                              cost.amount, cost.amount);
  if (cost.amount >= 2) choice.selectionKeys = ImmutableList<std::string>(keys);
  const GameAction probe = filterProbe(pending, cost);
  const std::string& sourceId = pending.sourceCard.instanceId;
  // A card is offered when the resolve that carries it pays it, the unpaid costs listed
  // before it first: a cost that moves the source away leaves the source out of a later pick.
  const auto keeps = [&](const std::string& id) {
    // This first test covers the chosen cost and the costs after it. It is the cheaper gate, and a
    // card that fails it is never tried in the full payment below.
    if (!singleCostTargetKeepsCostCompletable(state, pending, cost, id)) return false;
    // With an amount of 2 or more one card is not a whole answer, so a trial with it alone would
    // fail for lack of the others. Such candidates are offered without the full trial.
    if (cost.amount != 1) return true;
    GameAction trial = resolverAction(pending);
    trial.selectedTargets = OrderedMap<std::string, std::string>{{cost.selectionKey(), id}};
    // The trial runs the same sequential payment as a real answer, on copies, and only its error
    // is read. The resulting state is thrown away.
    return !paySequentialPendingCosts(state, pending, trial).error;
  };
  std::vector<PendingEffectTargetView> targets;
  if (cost.isRestOwnCard()) {
    ownBoardCardCostCandidates(state, owner, cost.filter, probe, true, sourceId)
        .forEach([&](const OwnBoardCardCostCandidate& candidate) {
          const GameCard& card = candidate.card.card;
          if (keeps(card.instanceId)) {
            // Stages and other cards take their label from different helpers, so the stage flag of
            // the candidate has to be looked at here.
            const std::string label = candidate.isStage ? cardDisplayName(state, card) : definitionName(state, card);
            targets.push_back(targetView(card.instanceId, owner.playerId, label, candidate.isLeader));
          }
          return true;
        });
    // The DON!! among the targets are answered in the action's DON!! ids, the cards under the keys.
    std::vector<std::string> donIds;
    // DON!! candidates go through the DON!! variant of the check, since their id has to be placed
    // in the action's DON!! ids and not under the cost's key. Each accepted id is added both to
    // the visible targets and to the list of valid DON!! ids, and the two must stay in step.
    ownCardCostDonCandidates(owner, cost.filter, true).forEach([&](const DonCard& don) {
      if (singleDonCostTargetKeepsCostCompletable(state, pending, cost, don.id)) {
        targets.push_back(targetView(don.id, owner.playerId, "DON!!"));
        donIds.push_back(don.id);
      }
      return true;
    });
    choice.validDonIds = ImmutableList<std::string>(std::move(donIds));
    return withTargets(std::move(choice), std::move(targets));
  }
  for (const auto& player : state.players) {
    // Only the cost that takes any Character looks at every player's board. For the others the
    // opponent's Characters are skipped, so the owner id given to a target is the id of the player
    // whose board it came from.
    if (!cost.isPlaceAnyCharacterAtBottom() && player.playerId != owner.playerId) continue;
    for (const auto& character : player.characters) {
      const std::string& id = character.card.instanceId;
      // A rested Character cannot pay a rest cost, and neither can one that an effect keeps from
      // being rested.
      if (cost.isRestOwnCharacters() && (character.rested || cardCannotBeRested(state, id))) continue;
      // Because this cost can reach Characters of either side, protection against removal by
      // effects is asked for each one, with the cost's owner as the acting player.
      if (cost.isPlaceAnyCharacterAtBottom() &&
          !boardProtectionAllowsAction(state, owner.playerId, BoardProtectionAction::effectRemoval, true, character)) {
        continue;
      }
      // The filter is tested before the trial payments, as short-circuit evaluation then spares
      // the costly trials for cards that could not be chosen anyway.
      if (!boardMatchesFilter(state, character, cost.filter, probe, std::nullopt, sourceId) || !keeps(id)) continue;
      targets.push_back(targetView(id, player.playerId, definitionName(state, character.card)));
    }
  }
  return withTargets(std::move(choice), std::move(targets));
}

std::optional<PendingChoiceDescriptor> zoneCardCostChoice(const GameState& state, const PendingEffect& pending,
                                                          const GamePlayer& owner,
                                                          const AbilityCostDescriptor& cost) {
  const auto keeps = [&](const std::string& id) { return singleCostTargetKeepsCostCompletable(state, pending, cost, id); };
  // The Stage test is shared by the cost that takes only a Stage and the one that takes a hand
  // card or a Stage. It adds nothing when the owner has no Stage, when the filter refuses it or
  // when using it would make a later cost unpayable.
  const auto stageTarget = [&](std::vector<PendingEffectTargetView>& targets) {
    if (owner.stage && definitionMatchesFilter(state, owner.stage->card, cost.filter, emptyAction()) &&
        keeps(owner.stage->card.instanceId)) {
      targets.push_back(targetView(owner.stage->card.instanceId, owner.playerId,
                                   cardDisplayName(state, owner.stage->card)));
    }
  };
  std::vector<PendingEffectTargetView> targets;
  if (cost.isPlaceOwnStageAtBottom()) {
    stageTarget(targets);
    return withTargets(costChoice(pending, cost.selectionKey(), "Choose a Stage to place at the bottom of the deck",
                                  PendingEffectChoiceZone::field, 1, 1),
                       std::move(targets));
  }
  if (cost.isTrashHandOrOwnStage()) {
    for (const auto& card : owner.hand) {
      if (matchesWithoutAnswers(state, card, cost.filter) && keeps(card.instanceId)) {
        targets.push_back(targetView(card.instanceId, owner.playerId, definitionName(state, card)));
      }
    }
    stageTarget(targets);
    // Hand cards are among the targets, so the whole choice is hidden, even though the Stage
    // listed with them lies on the board.
    PendingChoiceDescriptor choice =
        costChoice(pending, cost.selectionKey(), "Choose a card to trash", *cost.choiceZone(), 1, 1);
    choice.privacy = PendingChoicePrivacy::hidden;
    return withTargets(std::move(choice), std::move(targets));
  }
  const std::optional<PendingEffectChoiceZone> zone = cost.choiceZone();
  // An empty optional compares unequal to both values, so a cost without a zone leaves here too.
  // After this line zone holds a value and may be dereferenced.
  if (zone != PendingEffectChoiceZone::hand && zone != PendingEffectChoiceZone::trash) return std::nullopt;
  const std::vector<std::string> keys = abilityCostSelectionKeys(cost);
  if (keys.empty()) return std::nullopt;
  const bool fromTrash = zone == PendingEffectChoiceZone::trash;
  PendingChoiceDescriptor choice =
      costChoice(pending, keys.front(), handOrTrashPrompt(cost), *zone, cost.amount, cost.amount);
  // The key list is set here even for a single card, unlike in boardCostChoice, where it is set
  // from two cards upwards.
  choice.selectionKeys = ImmutableList<std::string>(keys);
  // Choices from the trash keep the descriptor's default privacy; only choices from the hand are
  // hidden.
  if (!fromTrash) choice.privacy = PendingChoicePrivacy::hidden;
  for (const auto& card : fromTrash ? owner.trash : owner.hand) {
    if (matchesWithoutAnswers(state, card, cost.filter) && keeps(card.instanceId)) {
      targets.push_back(targetView(card.instanceId, owner.playerId, definitionName(state, card)));
    }
  }
  return withTargets(std::move(choice), std::move(targets));
}

}  // namespace

// ---- which cost a choice is for

std::optional<AbilityCostDescriptor> singleNonDonPendingChoiceCost(const PendingEffect& pending) {
  // The first unpaid cost that needs a choice wins, and later ones wait their turn. For a list of
  // an automatic cost, a hand cost and a Life cost the result is the hand cost, and once that is
  // marked paid it is the Life cost. A DON!! return met on the way ends the search, because it is
  // asked through simpleDonMinusCostChoice.
  for (const auto& cost : unpaidCosts(pending)) {
    const AbilityCostDescriptor& d = cost.descriptor;
    if (isReturnAttachedDon(d) || d.isDonMinus()) return std::nullopt;
    if (d.supportsPendingChoice()) return d;
    if (!d.autoPayable()) return std::nullopt;
  }
  return std::nullopt;
}

std::optional<FoundCost> singleRestDonPendingCost(const PendingEffect& pending) {
  return singleUnpaidCost(pending, [](const AbilityCostDescriptor& d) {
    // The rest test stands first so that a rest DON!! cost is taken before the general tests below
    // can stop or pass it.
    if (isRestDon(d)) return Walk::take;
    if (d.supportsPendingChoice() || !d.autoPayable()) return Walk::stop;
    return Walk::pass;
  });
}

std::optional<FoundCost> variableDonMinusCost(const PendingEffect& pending) {
  std::optional<FoundCost> found = singleUnpaidCost(pending, [](const AbilityCostDescriptor& d) {
    if (d.isDonMinus()) return Walk::take;
    if (d.supportsPendingChoice() || d.autoPayable()) return Walk::pass;
    return Walk::stop;
  });
  // The finder accepts a DON!! minus cost of any form, so the fixed ones are dropped here. Only a
  // cost with a minimum amount is variable.
  if (found && !found->descriptor.minAmount) return std::nullopt;
  return found;
}

std::optional<FoundCost> progressiveDonMinusCost(const PendingEffect& pending) {
  return singleUnpaidCost(pending, [](const AbilityCostDescriptor& d) {
    if (d.isDonMinus()) return Walk::take;
    // This is the point where the finder parts from variableDonMinusCost: an unpaid rest DON!!
    // cost gives none here, whatever its place in the list. Fixed and variable DON!! minus costs
    // are both accepted.
    if (isRestDon(d)) return Walk::stop;
    if (d.supportsPendingChoice() || d.autoPayable()) return Walk::pass;
    return Walk::stop;
  });
}

std::optional<FoundCost> singleReturnAttachedDonToCostAreaPendingCost(const PendingEffect& pending) {
  return singleUnpaidCost(pending, [](const AbilityCostDescriptor& d) {
    if (isReturnAttachedDon(d)) return Walk::take;
    // A DON!! answer pays a DON!! minus cost listed before first, so that one is asked first.
    if (d.isDonMinus()) return Walk::stop;
    if (d.supportsPendingChoice() || d.autoPayable()) return Walk::pass;
    return Walk::stop;
  });
}

// ---- candidates that keep the costs payable

namespace {

bool trialKeepsCostCompletable(const GameState& state, const PendingEffect& pending, const AbilityCostDescriptor& cost,
                               const GameAction& trial) {
  // True here means "no reason to hold the candidate back", not that the cost is proven payable.
  // One candidate says nothing final about a cost of 2 or more.
  if (cost.amount != 1) return true;
  const std::optional<std::size_t> index = nextPendingCostIndex(pending, cost);
  if (!index) return true;
  const CostPayment payment = payCompletionCost(state, pending, cost, trial);
  if (payment.error) return false;
  // An unfinished payment leaves no final state to test the later costs against, so the candidate
  // is kept.
  if (!payment.complete) return true;
  // The later costs are tested on the state after the trial payment, with this cost marked paid.
  // If a cost at index 1 is tried, the check starts at index 2 and sees the chosen card already
  // moved.
  return remainingAbilityCostsCanBeCompletedFrom(payment.state, markPendingCostPaid(pending, *index), *index + 1);
}

}  // namespace

bool singleCostTargetKeepsCostCompletable(const GameState& state, const PendingEffect& pending,
                                          const AbilityCostDescriptor& cost, const std::string& instanceId) {
  GameAction trial = resolverAction(pending);
  // The card id goes under the cost's own key, where the payment looks for a chosen card. The
  // DON!! version below differs only in placing the id among the selected DON!! ids.
  trial.selectedTargets = OrderedMap<std::string, std::string>{{cost.selectionKey(), instanceId}};
  return trialKeepsCostCompletable(state, pending, cost, trial);
}

bool singleDonCostTargetKeepsCostCompletable(const GameState& state, const PendingEffect& pending,
                                             const AbilityCostDescriptor& cost, const std::string& donId) {
  GameAction trial = resolverAction(pending);
  trial.selectedDonIds = ImmutableList<std::string>{donId};
  return trialKeepsCostCompletable(state, pending, cost, trial);
}

// ---- the builders

std::optional<PendingChoiceDescriptor> simpleHandCostChoice(const GameState& state, const PendingEffect& pending) {
  const std::optional<AbilityCostDescriptor> cost = singleNonDonPendingChoiceCost(pending);
  // A cost that adds Life cards to the hand is offered only for one card, since the Life builder
  // asks for a single pick.
  if (!cost || (cost->isLifeToHand() && cost->amount != 1)) return std::nullopt;
  const GamePlayer* owner = findPlayer(state, pending.ownerPlayerId);
  if (!owner) return std::nullopt;
  // Life costs are sorted out first, then board costs; whatever is left goes to the zone builder,
  // which gives none when it does not know the zone.
  if (cost->isLifeToHand() || cost->isLifeTrash()) return lifeCostChoice(state, pending, *owner, *cost);
  if (isBoardKind(*cost)) return boardCostChoice(state, pending, *owner, *cost);
  return zoneCardCostChoice(state, pending, *owner, *cost);
}

std::optional<PendingChoiceDescriptor> simpleDonAttachCostChoice(const GameState& state,
                                                                 const PendingEffect& pending) {
  const std::optional<AbilityCostDescriptor> cost = singleNonDonPendingChoiceCost(pending);
  if (!cost || cost->action != CostAction::attachDon) return std::nullopt;
  // The subject decides both sides of the gift. For an opposing Character the DON!! come from that
  // opponent's cost area as well; for an own Character they come from the owner.
  const bool opposing = cost->subject == CostSubject::opponentCharacter;
  if (!opposing && cost->subject != CostSubject::ownCharacter) return std::nullopt;
  const GamePlayer* receiver =
      opposing ? findOpponent(state, pending.ownerPlayerId) : findPlayer(state, pending.ownerPlayerId);
  if (!receiver) return std::nullopt;
  PendingChoiceDescriptor choice =
      costChoice(pending, cost->selectionKey(),
                 opposing ? "Give 1 opposing rested DON!! card to an opposing Character"
                          : "Give 1 active DON!! card to a Character",
                 PendingEffectChoiceZone::donAttach, cost->amount, 0);
  // The DON!! may be given over several answers, which is why the minimum passed above is 0 while
  // the maximum is the full amount.
  choice.progressive = true;
  choice.restedOnly = opposing;
  // The receiving Character is answered under the key, the DON!! given in the action's DON!! ids:
  // an opposing rested one, or an own active one.
  const GamePlayer* giver = opposing ? receiver : findPlayer(state, pending.ownerPlayerId);
  std::vector<std::string> donIds;
  for (const auto& don : giver ? giver->costArea : ImmutableList<DonCard>{}) {
    // The single comparison covers both cases: with opposing true it keeps rested DON!!, with
    // opposing false it keeps active ones.
    if (don.rested == opposing) donIds.push_back(don.id);
  }
  choice.validDonIds = ImmutableList<std::string>(std::move(donIds));
  const GameAction probe = resolverAction(pending);
  std::vector<PendingEffectTargetView> targets;
  for (const auto& character : receiver->characters) {
    if (boardMatchesFilter(state, character, cost->filter, probe, std::nullopt, pending.sourceCard.instanceId)) {
      targets.push_back(targetView(character.card.instanceId, receiver->playerId,
                                   definitionName(state, character.card)));
    }
  }
  return withTargets(std::move(choice), std::move(targets));
}

std::optional<PendingChoiceDescriptor> simpleRestDonCostChoice(const GameState& state, const PendingEffect& pending) {
  const std::optional<FoundCost> found = singleRestDonPendingCost(pending);
  if (!found) return std::nullopt;
  const GamePlayer* owner = findPlayer(state, pending.ownerPlayerId);
  if (!owner) return std::nullopt;
  const std::int64_t amount = found->descriptor.amount;
  std::vector<PendingEffectTargetView> targets;
  for (std::size_t i = 0; i < owner->costArea.size(); ++i) {
    const DonCard& don = owner->costArea[i];
    // The label uses the place in the cost area, rested DON!! included. If the first of three is
    // rested, the targets read "DON 2" and "DON 3".
    if (!don.rested) targets.push_back(targetView(don.id, owner->playerId, "DON " + std::to_string(i + 1)));
  }
  // With no more active DON!! than the cost asks there is nothing to choose.
  const bool offered = isEventSource(state, pending) || pending.ability.optional ||
                       static_cast<std::int64_t>(targets.size()) > amount;
  if (!offered) return std::nullopt;
  const std::string label =
      amount == 1 ? "Choose 1 DON!! card to rest" : "Choose " + std::to_string(amount) + " DON!! cards to rest";
  return withTargets(costChoice(pending, "costDon", label, PendingEffectChoiceZone::donActive, amount, amount),
                     std::move(targets));
}

std::optional<PendingChoiceDescriptor> simpleDonMinusCostChoice(const GameState& state, const PendingEffect& pending) {
  const GamePlayer* owner = findPlayer(state, pending.ownerPlayerId);
  if (!owner) return std::nullopt;
  const std::int64_t progress = pending.resolutionProgress;
  // Progress above 0 means that DON!! have already been returned for this cost. From then on the
  // choice can no longer be declined, which is why the optional flag depends on it below.
  const bool untouched = progress == 0;
  // The variable cost has to be tried first, because progressiveDonMinusCost accepts it too and
  // would ask for the full amount in place of one DON!! at a time.
  if (const std::optional<FoundCost> variable = variableDonMinusCost(pending)) {
    const AbilityCostDescriptor& cost = variable->descriptor;
    std::vector<PendingEffectTargetView> targets = donMinusTargetViews(state, *owner, cost.filter);
    // Nothing is asked when no DON!! fits the filter or when the maximum is reached, for example
    // with an amount of 3 and a progress of 3.
    if (targets.empty() || cost.amount - progress <= 0) return std::nullopt;
    // One DON!! is picked per answer. Once the first is returned the minimum falls to 0, so that
    // the player can finish instead of choosing another.
    PendingChoiceDescriptor choice =
        costChoice(pending, cost.selectionKey(),
                   untouched ? "Return 1 or more DON!! cards to the DON!! deck" : "Return more DON!! cards or finish",
                   PendingEffectChoiceZone::donMinus, 1, untouched ? cost.minAmount.value_or(1) : 0);
    choice.optional = untouched && pendingCostChoiceCanBeDeclined(pending);
    choice.intent = PendingEffectChoiceIntent::generic;
    choice.progressive = true;
    return withTargets(std::move(choice), std::move(targets));
  }
  if (const std::optional<FoundCost> attached = singleReturnAttachedDonToCostAreaPendingCost(pending)) {
    const AbilityCostDescriptor& cost = attached->descriptor;
    // With fewer attached DON!! than the cost asks for, no choice is built, since the minimum
    // could not be met.
    if (static_cast<std::int64_t>(attachedDonIds(*owner).size()) < cost.amount) return std::nullopt;
    std::vector<PendingEffectTargetView> targets;
    for (const auto& id : owner->leader.attachedDonIds) {
      targets.push_back(targetView(id, owner->playerId, "DON!! attached to the Leader"));
    }
    for (const auto& character : owner->characters) {
      for (const auto& id : character.attachedDonIds) {
        targets.push_back(targetView(id, owner->playerId, "DON!! attached to " + definitionName(state, character.card)));
      }
    }
    return withTargets(
        costChoice(pending, cost.selectionKey(),
                   "Return " + std::to_string(cost.amount) + " attached DON!! cards to the cost area rested",
                   PendingEffectChoiceZone::donMinus, cost.amount, cost.amount),
        std::move(targets));
  }
  if (const std::optional<FoundCost> progressive = progressiveDonMinusCost(pending)) {
    const AbilityCostDescriptor& cost = progressive->descriptor;
    // The prompt and the maximum follow what is still owed, not the printed amount, so they shrink
    // as DON!! are returned.
    const std::int64_t remaining = remainingDonMinusCostAmount(pending, cost);
    if (remaining <= 0) return std::nullopt;
    PendingChoiceDescriptor choice =
        costChoice(pending, cost.selectionKey(),
                   "Return " + std::to_string(remaining) + " DON!! cards to the DON!! deck",
                   PendingEffectChoiceZone::donMinus, remaining, 0);
    choice.optional = untouched && pendingCostChoiceCanBeDeclined(pending);
    choice.intent = PendingEffectChoiceIntent::generic;
    // A DON!! whose return would leave a later cost unpayable is not offered.
    std::vector<PendingEffectTargetView> targets;
    for (auto& target : donMinusTargetViews(state, *owner, cost.filter)) {
      if (singleDonCostTargetKeepsCostCompletable(state, pending, cost, target.instanceId)) {
        targets.push_back(std::move(target));
      }
    }
    return withTargets(std::move(choice), std::move(targets));
  }
  return std::nullopt;
}

std::vector<PendingEffectTargetView> donMinusTargetViews(const GameState& state, const GamePlayer& player,
                                                         const EffectFilter& filter) {
  std::vector<PendingEffectTargetView> targets;
  for (std::size_t i = 0; i < player.costArea.size(); ++i) {
    const DonCard& don = player.costArea[i];
    // A filter that asks for active DON!! drops the rested ones and the reverse. The label further
    // down still counts the dropped ones, so numbers match places in the cost area.
    if ((filter.activeOnly && don.rested) || (filter.restedOnly && !don.rested)) continue;
    targets.push_back(targetView(don.id, player.playerId, "DON " + std::to_string(i + 1)));
  }
  // Attached DON!! are left out as soon as the filter asks for a rested or active state, as only
  // DON!! in the cost area are compared by that state here.
  if (filter.activeOnly || filter.restedOnly) return targets;
  for (const auto& id : player.leader.attachedDonIds) {
    targets.push_back(targetView(id, player.playerId, "DON!! attached to the Leader"));
  }
  for (const auto& character : player.characters) {
    for (const auto& id : character.attachedDonIds) {
      targets.push_back(targetView(id, player.playerId, "DON!! attached to " + definitionName(state, character.card)));
    }
  }
  return targets;
}

// ---- declining

bool pendingCostChoiceCanBeDeclined(const PendingEffect& pending) { return pendingCanDeclineBeforeCostPayment(pending); }

bool pendingHiddenHandCostChoiceShouldStayPrivate(const GameState& state, const PendingEffect& pending) {
  if (!pendingCanDeclineBeforeCostPayment(pending)) return false;
  const std::optional<AbilityCostDescriptor> cost = singleNonDonPendingChoiceCost(pending);
  if (!cost) return false;
  // The cost that takes a hand card or a Stage is named separately, because its source is not
  // tested as a plain hand source.
  const bool fromHand = cost->source == Source::hand ||
                        (cost->action == CostAction::trash && cost->subject == CostSubject::handOrOwnStage);
  if (!fromHand) return false;
  const GamePlayer* owner = findPlayer(state, pending.ownerPlayerId);
  // Only the number of cards is compared, never whether they match the cost's filter. With a cost
  // of 1 and four cards that all fail the filter the choice still stays with the player, since
  // declining would reveal that none fits.
  if (!owner || static_cast<std::int64_t>(owner->hand.size()) < cost->amount) return false;
  const std::optional<std::size_t> index = nextPendingCostIndex(pending, *cost);
  // This hand cost is treated as paid and the costs after it are checked on the unchanged state.
  // If one of those cannot be paid, the reason does not lie in the hidden hand.
  return index && remainingAbilityCostsCanBeCompletedFrom(state, markPendingCostPaid(pending, *index), *index + 1);
}

bool pendingShouldAutoDeclineUnavailableOptionalCost(const GameState& state, const PendingEffect& pending) {
  // All three conditions must hold. The privacy test has to veto the decline even when the last
  // test finds the costs unpayable.
  return pendingCanAutoDeclineBeforeCostPayment(pending) &&
         !pendingHiddenHandCostChoiceShouldStayPrivate(state, pending) &&
         !remainingAbilityCostsCanBeCompleted(state, pending);
}

ImmutableList<EffectChoiceOption> chooseCostOptions() {
  std::vector<EffectChoiceOption> options;
  for (int cost = 0; cost <= 10; ++cost) {
    options.push_back(EffectChoiceOption{.id = std::to_string(cost), .label = "Cost " + std::to_string(cost)});
  }
  return ImmutableList<EffectChoiceOption>(std::move(options));
}

}  // namespace zelk::engine::detail
