/*
 * Turns a submitted main-phase action into either a rejection or a new game state, leaving the
 * state it was given untouched. playCard, activateEventMain, giveDon and activateAbility run their
 * validation first, and then rely on it when they dereference optional ids and looked-up pointers.
 * A card's cost is paid into a copy of the cost area, and the card move starts from a state
 * holding that copy, so a move that fails can still be rejected with the original state and no
 * DON!! spent. Rule processing comes last, after the card has moved or the ability is queued,
 * unless the caller of placePermanentCard turns it off.
 */
#include "engine/engine_main_actions.h"

#include <algorithm>
#include <set>
#include <vector>

#include "engine/engine_internal.h"
#include "engine_errors.h"

namespace zelk::engine::detail {
namespace {

// The fifth Character still fits without a replacement; once five are on the field, a submitted
// play must name one to trash.
constexpr std::size_t characterAreaLimit = 5;
constexpr std::string_view notInHandMessage = "The card is not in this player hand.";
constexpr std::string_view handLockedMessage = "This player cannot play cards from hand this turn.";
constexpr std::string_view leaderNotPlayableMessage = "Leader cards cannot be played from hand.";
constexpr std::string_view noMainEffectMessage = "This Event has no [Main] effect.";
constexpr std::string_view notPlayableEventMessage = "This card is not a playable Event.";
constexpr std::string_view missingDonMessage = "Choose at least one active DON!! to give.";

// The pointer refers to the card inside the player's hand, so it lasts only as long as that player
// record. Null means the id is not in this hand, even if it belongs to a card elsewhere.
const GameCard* handCard(const GamePlayer& player, const std::string& instanceId) {
  for (const auto& card : player.hand) {
    if (card.instanceId == instanceId) return &card;
  }
  return nullptr;
}

// The ids of the cost-area DON!! that are not rested, in cost-area order.
std::vector<std::string> activeDonIds(const GamePlayer& player) {
  std::vector<std::string> active;
  active.reserve(player.costArea.size());
  for (const auto& don : player.costArea) {
    if (!don.rested) active.push_back(don.id);
  }
  return active;
}

// The whole player record is written back, so `player` must come from `state` itself; an older
// record would undo that player's other changes.
GameState withCostArea(const GameState& state, const GamePlayer& player, const ImmutableList<DonCard>& costArea) {
  return state.copyWith({.players = replacePlayer(state.players, player.copyWith({.costArea = costArea}))});
}

// The hand card an action names, or the rejection of a missing or foreign one.
struct HandCardLookup {
  // Player and card are set together. A null card means `rejection` holds the reason, so callers
  // test the card alone.
  const GamePlayer* player = nullptr;
  const GameCard* card = nullptr;
  ActionValidation rejection{};
};

// Tests run from the player to the card id to the hand, so an unknown player is reported before a
// missing id.
HandCardLookup lookUpHandCard(const GameState& state, const GameAction& action) {
  const GamePlayer* player = findPlayer(state, action.playerId);
  if (!player) return {.rejection = ActionValidation::rejectedCode(GameErrorCodes::unknownPlayer)};
  if (!action.cardInstanceId) return {.rejection = ActionValidation::rejectedCode(GameErrorCodes::missingCard)};
  const GameCard* card = handCard(*player, *action.cardInstanceId);
  if (!card) {
    return {.rejection = ActionValidation::rejectedCode(GameErrorCodes::cardNotInHand, std::string(notInHandMessage))};
  }
  return {.player = player, .card = card};
}

// Why the player cannot pay `cost` with the chosen DON!! (or the first active ones when none
// are chosen), read without building the paid cost area: validations only need this.
std::optional<std::string> cardCostPaymentError(const GamePlayer& player, std::int64_t cost,
                                                const ImmutableList<std::string>& chosenDonIds) {
  // A cost of zero or less is free, and then naming any DON!! is an error. Leaving here also keeps
  // the unsigned conversion below from turning a negative cost into a huge count.
  if (cost < 1) {
    if (!chosenDonIds.empty()) return "Choose exactly 0 DON!!.";
    return std::nullopt;
  }
  const auto count = static_cast<std::size_t>(cost);
  const auto active = static_cast<std::size_t>(
      std::count_if(player.costArea.begin(), player.costArea.end(), [](const DonCard& don) { return !don.rested; }));
  // The shortage is tested before the choice: with cost 3 and two active DON!!, the answer is the
  // shortage whatever ids were chosen.
  if (active < count) return "Not enough active DON!!.";
  if (chosenDonIds.empty()) return std::nullopt;
  if (chosenDonIds.size() != count) return "Choose exactly " + std::to_string(cost) + " DON!!.";
  // For cost 2, the ids {a, a} would pass both the count test above and the active test below, yet
  // payCardCost would rest only one DON!!.
  if (containsDuplicateIds(chosenDonIds)) return "Choose each DON!! only once.";
  for (const auto& id : chosenDonIds) {
    const bool isActive = std::any_of(player.costArea.begin(), player.costArea.end(),
                                      [&](const DonCard& don) { return !don.rested && don.id == id; });
    // A rested DON!! and an id that is not in the cost area get the same answer.
    if (!isActive) return "Chosen DON!! must be active.";
  }
  return std::nullopt;
}

// Why the card's current cost cannot be paid with the action's DON!!, if it cannot.
ActionValidation effectiveCardCostUnpayable(const GameState& state, const GamePlayer& player, const GameCard& card,
                                            const GameAction& action) {
  // Uses the cost as continuous effects make it in this state, not the printed one. Payment
  // computes it again, so both must be given the same state to agree.
  const auto error = cardCostPaymentError(player, ContinuousEffects::effectiveCardCost(state, player.playerId, card),
                                          action.selectedDonIds);
  if (error) return ActionValidation::rejectedCode(GameErrorCodes::costUnpaid, *error);
  return ActionValidation::valid();
}

// The player's cost area after paying the card's current cost with the action's DON!!.
CardCostPayment payEffectiveCardCost(const GameState& state, const GamePlayer& player, const GameCard& card,
                                     const GameAction& action) {
  return payCardCost(player, ContinuousEffects::effectiveCardCost(state, player.playerId, card), action.selectedDonIds);
}

// Carries the payment's own message into the rejection; a payment without an error counts as
// valid.
ActionValidation costUnpaid(const CardCostPayment& payment) {
  if (payment.error) return ActionValidation::rejectedCode(GameErrorCodes::costUnpaid, *payment.error);
  return ActionValidation::valid();
}

GameResult mainActionsRejectedValidation(const GameState& state, const ActionValidation& validation) {
  // Call this only for a validation that is not valid: the result is dereferenced without a test.
  return *validation.toResult(state);
}

}  // namespace

CardCostPayment payCardCost(const GamePlayer& player, std::int64_t cost, const ImmutableList<std::string>& chosenDonIds) {
  // All checks finish before any DON!! is rested, so a failed payment never leaves a partly rested
  // cost area.
  if (auto error = cardCostPaymentError(player, cost, chosenDonIds)) {
    return CardCostPayment{.costArea = player.costArea, .error = std::move(error)};
  }
  if (cost < 1) return CardCostPayment{.costArea = player.costArea};
  std::vector<DonCard> paid = player.costArea.vector();
  auto left = static_cast<std::size_t>(cost);
  // With cost 2, no choice and an area of rested a, then active b, c and d, the loop skips a,
  // rests b and c, and stops with d still active. With chosen ids, cost-area order decides only
  // the order of resting, because exactly `cost` of them match.
  for (auto& don : paid) {
    if (left == 0) break;
    const bool pays = chosenDonIds.empty()
                          ? !don.rested
                          : std::find(chosenDonIds.begin(), chosenDonIds.end(), don.id) != chosenDonIds.end();
    if (!pays) continue;
    don = don.copyWith({.rested = true});
    --left;
  }
  return CardCostPayment{.costArea = ImmutableList<DonCard>(std::move(paid))};
}

GameState consumeTemporaryCostReductionsForPlayedCard(const GameState& state, const std::string& playerId,
                                                      const GameCard& card) {
  if (state.temporaryCostReductions.empty()) return state;
  const CardDefinition& definition = cardDefinition(state, card.publicId);
  const StaticAbilityGuard guard;
  // The filter is matched without any selected targets, since the reduction is tested against the
  // played card alone.
  const CardFilterMatcher matcher{.state = state, .selectedTargets = emptyAction().selectedTargets, .guard = guard};
  const CardFilterSubject subject{.card = card, .definition = definition};
  std::vector<TemporaryCostReduction> kept;
  for (const auto& reduction : state.temporaryCostReductions) {
    // Reductions of the other player, those with an amount of zero or less, and those whose filter
    // misses the card all stay. One played card uses up every matching reduction, not just the
    // first: if two of the player's three match, one is left.
    const bool consumed =
        reduction.ownerPlayerId == playerId && reduction.amount > 0 && matcher.matches(subject, reduction.filter);
    if (!consumed) kept.push_back(reduction);
  }
  // The loop can only drop entries, so an equal size proves nothing was consumed and the state can
  // be returned without a new copy.
  if (kept.size() == state.temporaryCostReductions.size()) return state;
  return state.copyWith({.temporaryCostReductions = ImmutableList<TemporaryCostReduction>(std::move(kept))});
}

// Intent mode asks whether the card could be played at all and stops once the cost is payable.
// Submission mode also demands a replacement when the Character area is full.
ActionValidation validatePlayCardAction(const GameState& state, const GameAction& action, ActionValidationMode mode) {
  if (auto rejected = requireActiveMainNoPending(state, action.playerId)) return validationFromGuard(rejected);
  const HandCardLookup found = lookUpHandCard(state, action);
  if (!found.card) return found.rejection;
  const GamePlayer& player = *found.player;
  const GameCard& card = *found.card;
  // Tested before the card type, so a locked hand gives the same answer for every card in it.
  if (normalPlayFromHandLocked(state, player.playerId)) {
    return ActionValidation::rejectedCode(GameErrorCodes::notPlayableCharacter, std::string(handLockedMessage));
  }
  const CardDefinition& definition = cardDefinition(state, card.publicId);
  // Events leave here because they need an ability of the right window and have no place on the
  // field; their cost is checked by the delegated validation. Both cases share one code, so the
  // message tells them apart.
  if (definition.type == CardType::event) {
    return validateEventFromHandAction(state, action, GameErrorCodes::notPlayableEvent,
                                       std::string(noMainEffectMessage), GameErrorCodes::notPlayableEvent,
                                       std::string(notPlayableEventMessage), AbilityWindow::main);
  }
  if (definition.type == CardType::leader) {
    return ActionValidation::rejectedCode(GameErrorCodes::leaderNotPlayable, std::string(leaderNotPlayableMessage));
  }
  // This restriction concerns Characters only; a Stage goes straight on to the cost.
  if (definition.type == CardType::character && characterPlayToFieldRestricted(state, player.playerId, definition)) {
    return ActionValidation::rejectedCode(GameErrorCodes::notPlayableCharacter, "This Character cannot be played now.");
  }
  if (ActionValidation cost = effectiveCardCostUnpayable(state, player, card, action); !cost.isValid()) return cost;
  // Only a submitted Character play can need a replacement, so a Stage is done once its cost is
  // payable.
  if (mode == ActionValidationMode::intent || definition.type != CardType::character) return ActionValidation::valid();
  if (player.characters.size() < characterAreaLimit) return ActionValidation::valid();
  if (!action.replacementInstanceId) {
    return ActionValidation::rejectedCode(GameErrorCodes::replacementRequired,
                                          "Choose a Character to trash before playing this card.");
  }
  // The replacement must be one of the player's own Characters; the id of an opposing one is
  // rejected like an unknown id.
  const bool ownCharacter =
      std::any_of(player.characters.begin(), player.characters.end(),
                  [&](const BoardCard& character) { return character.card.instanceId == *action.replacementInstanceId; });
  if (!ownCharacter) return ActionValidation::rejectedCode(GameErrorCodes::badReplacement, "Character not found.");
  return ActionValidation::valid();
}

// Neither turn nor phase is tested here, as the function also serves the counter window.
// validatePlayCardAction makes that test before it delegates.
ActionValidation validateEventFromHandAction(const GameState& state, const GameAction& action,
                                             std::string_view noAbilityCode, const std::string& noAbilityMessage,
                                             std::string_view notEventCode, const std::string& notEventMessage,
                                             AbilityWindow window) {
  const HandCardLookup found = lookUpHandCard(state, action);
  if (!found.card) return found.rejection;
  const GamePlayer& player = *found.player;
  const GameCard& card = *found.card;
  if (normalPlayFromHandLocked(state, player.playerId)) {
    return ActionValidation::rejectedCode(noAbilityCode, std::string(handLockedMessage));
  }
  const CardDefinition& definition = cardDefinition(state, card.publicId);
  if (definition.type != CardType::event) return ActionValidation::rejectedCode(notEventCode, notEventMessage);
  const AbilityDefinition* ability = abilityForWindow(definition, window);
  if (!ability) return ActionValidation::rejectedCode(noAbilityCode, noAbilityMessage);
  // Outside the counter window, being able to pay is enough. A counter Event goes on to build the
  // paid cost area, because the flow test below has to see which DON!! are left after the cost.
  if (window != AbilityWindow::counter) return effectiveCardCostUnpayable(state, player, card, action);
  const CardCostPayment payment = payEffectiveCardCost(state, player, card, action);
  if (payment.error) return costUnpaid(payment);
  if (counterEventHasSupportedUiFlow(state, action, player, card, *ability, payment.costArea)) {
    return ActionValidation::valid();
  }
  return ActionValidation::rejectedCode(GameErrorCodes::unsupportedCounter,
                                        "This Counter effect is not supported by the current UI flow.");
}

// An intent needs one active DON!! and a valid target; only a submission has its chosen ids
// checked one by one.
ActionValidation validateGiveDonAction(const GameState& state, const GameAction& action, ActionValidationMode mode) {
  if (auto rejected = requireActiveMainNoPending(state, action.playerId)) return validationFromGuard(rejected);
  const GamePlayer& player = state.playerById(action.playerId);
  // The ids themselves are read only for a submitted action: an intent needs one active DON!!.
  if (std::none_of(player.costArea.begin(), player.costArea.end(), [](const DonCard& don) { return !don.rested; })) {
    return ActionValidation::rejectedCode(GameErrorCodes::missingDon, std::string(missingDonMessage));
  }
  // Both branches also test that the optional holds an id, so the fallback text never counts as a
  // target.
  const std::string target = action.targetInstanceId.value_or("");
  // The flag and the id must agree: a Leader's id sent without the flag is looked for among the
  // Characters and not found.
  if (action.targetIsLeader) {
    if (!action.targetInstanceId || target != player.leader.card.instanceId) {
      return ActionValidation::rejectedCode(GameErrorCodes::badTarget, "Leader not found.");
    }
  } else {
    const bool ownCharacter =
        action.targetInstanceId &&
        std::any_of(player.characters.begin(), player.characters.end(),
                    [&](const BoardCard& character) { return character.card.instanceId == target; });
    if (!ownCharacter) return ActionValidation::rejectedCode(GameErrorCodes::badTarget, "Character not found.");
  }
  if (mode == ActionValidationMode::intent) return ActionValidation::valid();
  if (action.selectedDonIds.empty()) {
    return ActionValidation::rejectedCode(GameErrorCodes::missingDon, std::string(missingDonMessage));
  }
  // A repeated id would be attached twice and counted twice by giveDon, while only one DON!! left
  // the cost area.
  if (containsDuplicateIds(action.selectedDonIds)) return ActionValidation::rejectedCode(GameErrorCodes::duplicateDon);
  const std::vector<std::string> active = activeDonIds(player);
  for (const auto& id : action.selectedDonIds) {
    // Rested DON!! are missing from this list, so they are refused in the same way as unknown ids.
    if (std::find(active.begin(), active.end(), id) == active.end()) {
      return ActionValidation::rejectedCode(GameErrorCodes::invalidDon,
                                            "Only active DON!! in the cost area can be given.");
    }
  }
  return ActionValidation::valid();
}

GameResult playCard(const GameState& state, const GameAction& action) {
  const ActionValidation validation = validatePlayCardAction(state, action, ActionValidationMode::submission);
  if (!validation.isValid()) return mainActionsRejectedValidation(state, validation);
  // Both dereferences rest on the validation above, which found this id in this player's hand.
  const GameCard card = *handCard(state.playerById(action.playerId), *action.cardInstanceId);
  const CardDefinition& definition = cardDefinition(state, card.publicId);
  if (definition.type == CardType::event) {
    return activateEventMain(state, action, GameErrorCodes::notPlayableEvent, std::string(noMainEffectMessage),
                             GameErrorCodes::notPlayableEvent, std::string(notPlayableEventMessage),
                             AbilityWindow::main);
  }
  return placePermanentCard(state, action, card, definition, true, true);
}

// Finds the player and pays the cost itself, but tests neither the phase, the hand lock nor play
// restrictions; playCard has these checked before it calls.
GameResult placePermanentCard(const GameState& state, const GameAction& action, const GameCard& card,
                              const CardDefinition& definition, bool processRuleState, bool triggersOnPlay) {
  const GamePlayer* player = findPlayer(state, action.playerId);
  if (!player) return reject(state, {GameErrorCodes::unknownPlayer});
  const CardCostPayment payment = payEffectiveCardCost(state, *player, card, action);
  if (payment.error) return reject(state, {GameErrorCodes::costUnpaid, *payment.error});
  // The payment lives only in this new state. Every rejection below returns `state`, so a refused
  // move also takes back the resting of DON!!.
  GameState beforeMove = withCostArea(state, *player, payment.costArea);
  CardZoneMoveDestination destination = CardZoneMoveDestination::stage;
  CardZoneMoveOptions options{.triggersOnPlay = triggersOnPlay};
  switch (definition.type) {
    // validatePlayCardAction does not turn this type away, so a play of an unknown card is stopped
    // here.
    case CardType::unknown: return reject(state, {GameErrorCodes::missingCard, "Unknown cards cannot be played."});
    case CardType::leader:
      return reject(state, {GameErrorCodes::leaderNotPlayable, std::string(leaderNotPlayableMessage)});
    // playCard sends Events to activateEventMain, so arriving here is a caller's error and not a
    // rejected move.
    case CardType::event: throw StateError("Events are delegated before non-Event play costs.");
    // A Stage keeps the default destination and uses up no cost reductions.
    case CardType::stage: break;
    case CardType::character:
      // Most plays have no reduction to use up, and then the paid state is kept as it is.
      if (!beforeMove.temporaryCostReductions.empty()) {
        // Must follow the payment: the cost was computed from `state`, which still held the
        // reductions removed here.
        beforeMove = consumeTemporaryCostReductionsForPlayedCard(beforeMove, player->playerId, card);
      }
      destination = CardZoneMoveDestination::fieldCharacter;
      options.grantsPrintedRush = true;
      options.replacementInstanceId = action.replacementInstanceId;
      break;
  }
  // Captures by reference, so it sees the destination and the state as the switch above left them.
  const auto move = [&](const CardZoneMoveOptions& moveOptions) {
    return applyCardZoneMove(beforeMove, card, destination, player->playerId, CardZoneMoveSource::hand, moveOptions);
  };
  const auto moveRejection = [&](const std::string& message) {
    // The message decides the code only for a Character; every failed Stage move gets the one
    // Stage code.
    const std::string_view code = definition.type == CardType::stage ? GameErrorCodes::stageUnplayable
                                                                      : playCardMoveErrorCode(message);
    return reject(state, {code, message});
  };

  const CardZoneMoveResult moved = move(options);
  if (moved.error) return moveRejection(*moved.error);
  // The `detail::` prefix is needed because the bool parameter of the same name hides the function
  // inside this body.
  const GameState finalState = processRuleState ? detail::processRuleState(moved.state) : moved.state;
  // The placement alone, without the On Play abilities it queues, is what the motion
  // groups set apart from what those abilities do.
  const GameState& placementOnly = moved.placedBeforeOnPlay ? *moved.placedBeforeOnPlay : moved.state;
  // The state before payment is the base for both calls, so the cost and the placement belong to
  // the same accepted change.
  return accept(state, withPermanentPlayMotionGroups(finalState, placementOnly, state));
}

// Validates again even when playCard has just done so, because callers can also come here directly
// with their own window, codes and messages.
GameResult activateEventMain(const GameState& state, const GameAction& action, std::string_view noAbilityCode,
                             const std::string& noAbilityMessage, std::string_view notEventCode,
                             const std::string& notEventMessage, AbilityWindow window) {
  const ActionValidation validation =
      validateEventFromHandAction(state, action, noAbilityCode, noAbilityMessage, notEventCode, notEventMessage, window);
  if (!validation.isValid()) return mainActionsRejectedValidation(state, validation);
  const GamePlayer& player = state.playerById(action.playerId);
  const GameCard card = *handCard(player, *action.cardInstanceId);
  const CardDefinition& definition = cardDefinition(state, card.publicId);
  // Copied, so the ability does not depend on the definition table it was found in. The validation
  // has shown that this window has one.
  const AbilityDefinition ability = *abilityForWindow(definition, window);
  const CardCostPayment payment = payEffectiveCardCost(state, player, card, action);
  if (payment.error) return reject(state, {GameErrorCodes::costUnpaid, *payment.error});
  // The Event leaves the hand for the trash before its ability is queued, so the ability finds it
  // already there.
  const CardZoneMoveResult moved =
      applyCardZoneMove(withCostArea(state, player, payment.costArea), card, CardZoneMoveDestination::trash,
                        player.playerId, CardZoneMoveSource::hand);
  if (moved.error) return reject(state, {GameErrorCodes::cardNotInHand, *moved.error});
  // The queue receives the cost from the definition, not the amount paid: an Event of cost 4
  // reduced to 2 rests two DON!! but is declared with 4.
  const GameState queued = queueDeclaredEventAbility(moved.state, ability, definition.cost, player.playerId, card);
  return accept(state, processRuleState(queued));
}

GameResult giveDon(const GameState& state, const GameAction& action) {
  const ActionValidation validation = validateGiveDonAction(state, action, ActionValidationMode::submission);
  if (!validation.isValid()) return mainActionsRejectedValidation(state, validation);
  const GamePlayer& player = state.playerById(action.playerId);
  std::vector<DonCard> remaining;
  // Given DON!! leave the cost area altogether. With six there and two given, four remain and the
  // target's attached list grows by two.
  for (const auto& don : player.costArea) {
    if (!containsId(action.selectedDonIds, don.id)) remaining.push_back(don);
  }
  // An attached DON!! is kept by its id alone: it comes back active at the next refresh.
  const auto withGiven = [&](const BoardCard& target) {
    // New ids go after those already attached, so DON!! given earlier stay on the card.
    std::vector<std::string> attached = target.attachedDonIds.vector();
    attached.insert(attached.end(), action.selectedDonIds.begin(), action.selectedDonIds.end());
    return target.copyWith({.attachedDonIds = ImmutableList<std::string>(std::move(attached))});
  };
  // The cost area and the target change in a single player copy, so no state exists in which a
  // DON!! is in both places or in neither.
  GamePlayerChanges changes{.costArea = ImmutableList<DonCard>(std::move(remaining))};
  if (action.targetIsLeader) {
    changes.leader = withGiven(player.leader);
  } else {
    std::vector<BoardCard> characters = player.characters.vector();
    for (auto& character : characters) {
      // The validation has proved that the id is present and names one of these Characters, so the
      // given DON!! cannot get lost here.
      if (character.card.instanceId == *action.targetInstanceId) character = withGiven(character);
    }
    changes.characters = ImmutableList<BoardCard>(std::move(characters));
  }
  const GameState given = state.copyWith({.players = replacePlayer(state.players, player.copyWith(changes))});
  // Equals the number of DON!! removed above, because the validation refused duplicates and ids
  // that are not in the cost area.
  const auto count = static_cast<std::int64_t>(action.selectedDonIds.size());
  return accept(state, processRuleState(queueDonGiven(given, player.playerId, count)));
}

namespace {

// The source an activation names: the player's Leader or Character, else the player's Stage.
struct ActivationSource {
  // After a successful search, exactly one of `boardCard` and `stage` is set.
  std::optional<BoardCard> boardCard{};
  std::optional<StageCard> stage{};
  // Points into the definition table of the searched state, so it must not be used once that state
  // is gone.
  const AbilityDefinition* ability = nullptr;

  // Call it only when a source was found: with both optionals empty, the Stage branch would
  // dereference nothing.
  [[nodiscard]] const GameCard& card() const { return boardCard ? boardCard->card : stage->card; }
};

bool mainActionsIsMainActivationWindow(const AbilityDefinition& ability) {
  const AbilityWindow window = ability.runtimeWindow();
  return window == AbilityWindow::activateMain || window == AbilityWindow::main;
}

// The source and its ability, or the rejection of a missing one.
ActionValidation findActivationSource(const GameState& state, const GamePlayer& player, const GameAction& action,
                                      ActivationSource& found) {
  if (!action.cardInstanceId || !action.abilityKey) return ActionValidation::rejectedCode(GameErrorCodes::missingAbility);
  found.boardCard = ownedBoardCard(player, *action.cardInstanceId);
  // The Stage is tried only when no Leader or Character matched, which keeps the two optionals
  // from both being set.
  if (!found.boardCard && player.stage && player.stage->card.instanceId == *action.cardInstanceId) {
    found.stage = player.stage;
  }
  if (!found.boardCard && !found.stage) return ActionValidation::rejectedCode(GameErrorCodes::sourceNotFound);
  const CardDefinition& definition = cardDefinition(state, found.card().publicId);
  for (const auto& ability : definition.abilities) {
    // Key and window must both match, so the key of an ability with another timing is answered as
    // not found.
    if (ability.key == *action.abilityKey && mainActionsIsMainActivationWindow(ability)) {
      found.ability = &ability;
      return ActionValidation::valid();
    }
  }
  return ActionValidation::rejectedCode(GameErrorCodes::abilityNotFound);
}

}  // namespace

// The first failing test gives the answer: source and ability, then conditions, earlier use this
// turn, costs and finally available modes.
ActionValidation validateActivateAbilityAction(const GameState& state, const GameAction& action) {
  if (auto rejected = requireActiveMainNoPending(state, action.playerId)) return validationFromGuard(rejected);
  const GamePlayer& player = state.playerById(action.playerId);
  ActivationSource source;
  if (ActionValidation missing = findActivationSource(state, player, action, source); !missing.isValid()) {
    return missing;
  }
  const AbilityDefinition& ability = *source.ability;
  // These pointers refer to the copies in the local `source`, and one of them is null; the tests
  // below tell a Stage from a board card by that.
  const BoardCard* boardCard = source.boardCard ? &*source.boardCard : nullptr;
  const StageCard* stage = source.stage ? &*source.stage : nullptr;
  // A Stage's conditions gate its activation as a Leader's or Character's do: the queue
  // drops an ability whose conditions fail, so accepting it would do nothing.
  if (!activationGateConditionsMet(state, player.playerId, boardCard, ability)) {
    return ActionValidation::rejectedCode(GameErrorCodes::conditionsUnmet);
  }
  if (abilityAlreadyUsed(state, source.card().instanceId, ability)) {
    return ActionValidation::rejectedCode(GameErrorCodes::oncePerTurnUsed);
  }
  if (!activationCostsAvailable(state, player, boardCard, stage, ability)) {
    return ActionValidation::rejectedCode(GameErrorCodes::costUnavailable, "This ability cost cannot be paid.");
  }
  if (!activationEffectChoicesAvailable(state, player, boardCard, stage, ability)) {
    return ActionValidation::rejectedCode(GameErrorCodes::costUnavailable, "This ability has no available mode.");
  }
  return ActionValidation::valid();
}

GameResult activateAbility(const GameState& state, const GameAction& action) {
  const ActionValidation validation = validateActivateAbilityAction(state, action);
  if (!validation.isValid()) return mainActionsRejectedValidation(state, validation);
  // The validation returns only a verdict, so the search is repeated. Its result can be ignored,
  // as the same state and action have just passed.
  ActivationSource source;
  (void)findActivationSource(state, state.playerById(action.playerId), action, source);
  // The ability is copied out of the definition table of the state that the queue replaces.
  const AbilityDefinition ability = *source.ability;
  const GameCard card = source.card();
  // Nothing is paid here. The activating action goes into the queue as the payment action, so its
  // selections are still at hand when the costs are settled.
  const GameState queued =
      queueExplicitAbility(state, ability, action.playerId, card, source.boardCard ? "field" : "stage",
                           {.autoPayOptionalCosts = true, .costPaymentAction = action, .forcePending = true});
  return accept(state, processRuleState(queued));
}

bool activationGateConditionsMet(const GameState& state, const std::string& playerId, const BoardCard* boardCard,
                                 const AbilityDefinition& ability) {
  // Negation is looked up only for a board card; a Stage arrives as null and goes straight to its
  // conditions.
  if (boardCard && cardEffectsAreNegated(state, boardCard->card.instanceId)) return false;
  std::vector<AbilityCondition> gate;
  for (const auto& condition : ability.conditions) {
    // Conditions of other kinds are left out on purpose of this gate: for an ability with one
    // activation condition and two others, only the first can block it here.
    if (isActivationCondition(condition)) gate.push_back(condition);
  }
  // An ability without activation conditions passes the gate.
  if (gate.empty()) return true;
  return conditionsMetForSource(state, playerId, boardCard, ImmutableList<AbilityCondition>(std::move(gate)));
}

bool isActivationCondition(const AbilityCondition& condition) {
  if (condition.kind() == AbilityConditionKind::activation) return true;
  // A minimum on the source's power also gates activation, even when its kind is not marked as
  // activation.
  return AbilityConditionMapping::tryToLegacy(condition.check(), condition.kind(), condition.target()) ==
         AbilityConditionType::sourcePowerAtLeast;
}

std::string oncePerTurnKey(const std::string& sourceInstanceId, const AbilityDefinition& ability) {
  // Source "c7" with key "a1" gives "c7::a1". The instance id keeps two copies of the same card
  // apart, so each has its own use per turn.
  return sourceInstanceId + "::" + ability.key;
}

bool abilityAlreadyUsed(const GameState& state, const std::string& sourceInstanceId, const AbilityDefinition& ability) {
  // An ability not marked once per turn never counts as used, even if its key is in the list.
  return ability.oncePerTurn && containsId(state.usedOncePerTurnKeys, oncePerTurnKey(sourceInstanceId, ability));
}

bool containsDuplicateIds(const ImmutableList<std::string>& ids) {
  std::set<std::string> seen;
  // Inserting an id already seen reports false, so for {a, b, a} the third insertion ends the
  // search with true. An empty list has no duplicates.
  return std::any_of(ids.begin(), ids.end(), [&](const std::string& id) { return !seen.insert(id).second; });
}

std::string cardDisplayName(const GameState& state, const GameCard& card) {
  return cardDefinition(state, card.publicId).name;
}

std::string_view playCardMoveErrorCode(std::string_view message) {
  // Depends on the exact wording of the move's error: if that text changes, a missing replacement
  // is reported as a bad one, as every other message is.
  return message == "Choose a Character to replace." ? GameErrorCodes::replacementRequired
                                                      : GameErrorCodes::badReplacement;
}

}  // namespace zelk::engine::detail
