/*
 * Builds the list of actions a player may take now by trying candidate actions against the
 * engine's validators and keeping those that pass. legalActions picks one road from the state in a
 * fixed order: a queued pending effect comes before setup, setup before combat, and combat before
 * the active player's phase. The main phase gathers plays, DON gifts, abilities and attacks, while
 * combat and pending effects have builders of their own. The state passed in is only read: the two
 * availability tests that look ahead do so on a probe effect or on copied states.
 */
#include "engine/engine_legal_actions.h"

#include <algorithm>
#include <iterator>

#include "engine/engine_internal.h"

namespace zelk::engine::detail {
namespace {

// Leaves the card, target, ability and amount fields unset; callers fill in the ones their action
// type needs.
GameActionHint hint(GameActionType type, const std::string& playerId, std::string label) {
  return GameActionHint{.type = type, .playerId = playerId, .label = std::move(label)};
}

void append(std::vector<GameActionHint>& hints, std::vector<GameActionHint> more) {
  hints.insert(hints.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

GameActionHint cardHint(GameActionType type, const std::string& playerId, std::string label,
                        const std::string& cardInstanceId) {
  GameActionHint made = hint(type, playerId, std::move(label));
  made.cardInstanceId = cardInstanceId;
  return made;
}

// An ability in either window is offered under the same Activate: Main label, and must still pass
// its validation afterwards.
bool isMainActivationWindow(const AbilityDefinition& ability) {
  const AbilityWindow window = ability.runtimeWindow();
  return window == AbilityWindow::activateMain || window == AbilityWindow::main;
}

// One player decides at a time: the first player in the waitingForFirstPlayerMulligan step, the
// other player in any other step. If A goes first, B gets an empty list until A's step is over.
std::vector<GameActionHint> setupHints(const GameState& state, const std::string& playerId) {
  if (openingHandsNeedDraw(state)) return {};
  const std::string deciding = state.setupStep == SetupStep::waitingForFirstPlayerMulligan
                                   ? state.firstPlayerId
                                   : state.otherPlayerId(state.firstPlayerId);
  if (playerId != deciding) return {};
  std::vector<GameActionHint> hints{hint(GameActionType::keepOpeningHand, playerId, "Keep")};
  // A player whose training hand was edited is offered Keep alone, so the edited hand cannot be
  // exchanged from this list.
  const auto& edited = state.trainingOpeningHandEditedPlayerIds;
  if (std::find(edited.begin(), edited.end(), playerId) == edited.end()) {
    hints.push_back(hint(GameActionType::takeMulligan, playerId, "Mulligan"));
  }
  return hints;
}

std::vector<GameActionHint> phaseHints(const GameState& state, const std::string& playerId) {
  // The amount is stored in the hint as well as in the label, so a reader need not parse the
  // number out of the text.
  const auto advance = [&](std::int64_t amount, std::string label) {
    GameActionHint advanced = hint(GameActionType::advancePhase, playerId, std::move(label));
    advanced.amount = amount;
    return std::vector<GameActionHint>{advanced};
  };
  switch (state.phase) {
    case GamePhase::draw: {
      const std::int64_t amount = drawAmount(state, playerId);
      return advance(amount, drawActionLabel(amount));
    }
    case GamePhase::don: {
      const std::int64_t amount = donAmount(state, playerId);
      // Unlike the draw phase, where an amount of 0 still gives a Skip draw hint, an amount of 0
      // gives no hint here.
      if (amount == 0) return {};
      return advance(amount, addDonActionLabel(amount));
    }
    case GamePhase::main: {
      // End Turn is added first and without a validation call, so the active player's list is
      // never empty in the main phase.
      std::vector<GameActionHint> hints{hint(GameActionType::endTurn, playerId, "End Turn")};
      append(hints, mainActionHints(state, playerId));
      return hints;
    }
    case GamePhase::setup:
    case GamePhase::refresh:
    case GamePhase::end: return {};
  }
  return {};
}

}  // namespace

std::vector<GameActionHint> legalActions(const GameState& state, const std::string& playerId) {
  if (state.status == GameStatus::finished || !findPlayer(state, playerId)) return {};
  // A waiting effect holds back every other action. Only the front of the queue counts: with
  // effects for A and then B queued, B gets an empty list until A's effect has left the front.
  if (!state.pendingEffects.empty()) {
    const PendingEffect& first = state.pendingEffects.front();
    if (first.resolverPlayerId != playerId) return {};
    return pendingActionHints(state, playerId, first);
  }
  if (state.status == GameStatus::setup) return setupHints(state, playerId);
  // Combat must be tested before the active player, because the defender, who is not the active
  // player, needs hints to block and counter.
  if (state.combat) return combatActionHints(state, playerId);
  if (state.activePlayerId != playerId) return {};
  return phaseHints(state, playerId);
}

std::vector<GameActionHint> mainActionHints(const GameState& state, const std::string& playerId) {
  const GamePlayer* found = findPlayer(state, playerId);
  if (!found) return {};
  const GamePlayer& player = *found;
  std::vector<GameActionHint> hints;
  for (const auto& card : player.hand) {
    // The candidate names only the card and is checked in intent mode, so choices the player has
    // yet to make are not filled in here.
    const GameAction play{.type = GameActionType::playCard, .playerId = playerId, .cardInstanceId = card.instanceId};
    if (!validatePlayCardAction(state, play, ActionValidationMode::intent).isValid()) continue;
    GameActionHint played = hint(GameActionType::playCard, playerId, "Play " + cardDisplayName(state, card));
    played.cardInstanceId = card.instanceId;
    hints.push_back(std::move(played));
  }
  // The leader flag goes into both the tried action and the hint, so an action built from the hint
  // names the same kind of target that was validated.
  const auto offerDon = [&](const BoardCard& target, bool isLeader) {
    const GameAction give{.type = GameActionType::giveDon, .playerId = playerId,
                          .targetInstanceId = target.card.instanceId, .targetIsLeader = isLeader};
    if (!validateGiveDonAction(state, give, ActionValidationMode::intent).isValid()) return;
    GameActionHint given =
        hint(GameActionType::giveDon, playerId, giveDonActionLabel(cardDisplayName(state, target.card)));
    given.targetInstanceId = target.card.instanceId;
    given.targetIsLeader = isLeader;
    hints.push_back(std::move(given));
  };
  offerDon(player.leader, true);
  for (const auto& character : player.characters) offerDon(character, false);
  append(hints, abilityActionHints(state, playerId, player));
  append(hints, attackActionHints(state, playerId, player));
  return hints;
}

// Gives one hint for each accepted ability, not for each card: a Character with two accepted main
// abilities gives two hints with the same label, told apart only by abilityKey.
std::vector<GameActionHint> abilityActionHints(const GameState& state, const std::string& playerId,
                                              const GamePlayer& player) {
  std::vector<GameActionHint> hints;
  const auto offerAbilities = [&](const GameCard& source) {
    for (const auto& ability : cardDefinition(state, source.publicId).abilities) {
      if (!isMainActivationWindow(ability)) continue;
      const GameAction activate{.type = GameActionType::activateAbility, .playerId = playerId,
                                .cardInstanceId = source.instanceId, .abilityKey = ability.key};
      if (!validateActivateAbilityAction(state, activate).isValid()) continue;
      GameActionHint offered = cardHint(GameActionType::activateAbility, playerId, "Activate: Main", source.instanceId);
      offered.abilityKey = ability.key;
      hints.push_back(std::move(offered));
    }
  };
  offerAbilities(player.leader.card);
  for (const auto& character : player.characters) offerAbilities(character.card);
  // The Stage may be absent, hence the test. It is a source of abilities only; DON gifts and
  // attacks are not offered for it.
  if (player.stage) offerAbilities(player.stage->card);
  return hints;
}

// Pairs ready attackers with accepted targets. If the Leader and two Characters are ready and the
// opponent's Leader and three Characters are all accepted, the list holds 3 x 4 = 12 hints.
std::vector<GameActionHint> attackActionHints(const GameState& state, const std::string& playerId,
                                              const GamePlayer& player) {
  if (!validateAttackDeclarer(state, playerId).isValid()) return {};
  const GamePlayer* opponent = findOpponent(state, playerId);
  if (!opponent) return {};
  std::vector<GameActionHint> hints;
  const auto offerAttacks = [&](const BoardCard& attacker) {
    // Worked out once for an attacker and reused for its targets; a refusal here skips the whole
    // inner loop.
    const AttackerReadiness ready = attackerReadiness(state, player, attacker.card.instanceId);
    if (!ready.refusal.isValid()) return;
    const std::string attackerName = cardDisplayName(state, attacker.card);
    const auto offerAttack = [&](const BoardCard& target, bool targetIsLeader) {
      if (!validateAttackTarget(state, ready, *opponent, target.card.instanceId, targetIsLeader).isValid()) return;
      GameActionHint offered =
          cardHint(GameActionType::declareAttack, playerId,
                   attackActionLabel(cardDisplayName(state, target.card), attackerName), attacker.card.instanceId);
      offered.targetInstanceId = target.card.instanceId;
      offered.targetIsLeader = targetIsLeader;
      hints.push_back(std::move(offered));
    };
    offerAttack(opponent->leader, true);
    for (const auto& target : opponent->characters) offerAttack(target, false);
  };
  offerAttacks(player.leader);
  for (const auto& character : player.characters) offerAttacks(character);
  return hints;
}

std::vector<GameActionHint> combatActionHints(const GameState& state, const std::string& playerId) {
  if (!state.combat) return {};
  const CombatState& battle = *state.combat;
  // The trigger step has no combat hints; a pending effect is answered through pendingActionHints,
  // which legalActions reaches first.
  if (battle.step == CombatStep::trigger) return {};
  const bool defending = battle.step == CombatStep::block || battle.step == CombatStep::counter;
  // Only the defender acts in the block and counter steps. In the other steps both players get as
  // far as the advance validation, which decides.
  if (defending && playerId != battle.defenderPlayerId) return {};
  const GamePlayer* player = findPlayer(state, playerId);
  if (!player) return {};

  std::vector<GameActionHint> hints;
  if (validateAdvanceCombatAction(state, {.type = GameActionType::advanceCombat, .playerId = playerId}).isValid()) {
    const char* label = battle.step == CombatStep::block     ? "Pass Blocker"
                        : battle.step == CombatStep::counter ? "Pass Counter"
                                                             : "Advance combat";
    hints.push_back(hint(GameActionType::advanceCombat, playerId, label));
  }
  if (battle.step == CombatStep::block) {
    // The presence test must stay first, because the attacker is dereferenced right after it.
    // Against an unblockable attacker the list ends with the pass hint, if that was accepted.
    if (combatCardsPresent(state, battle) &&
        ContinuousEffects::hasKeyword(state, *combatAttacker(state, battle), CardKeyword::unblockable)) {
      return hints;
    }
    for (const auto& candidate : blockerCandidates(*player)) {
      const GameAction block{.type = GameActionType::activateBlocker, .playerId = playerId,
                             .cardInstanceId = candidate.card.card.instanceId};
      if (!validateActivateBlockerAction(state, block).isValid()) continue;
      hints.push_back(cardHint(GameActionType::activateBlocker, playerId,
                               "Block with " + cardDisplayName(state, candidate.card.card),
                               candidate.card.card.instanceId));
    }
  }
  if (battle.step == CombatStep::counter) {
    for (const auto& card : player->hand) {
      const GameAction counter{.type = GameActionType::activateCounter, .playerId = playerId,
                               .cardInstanceId = card.instanceId};
      if (!validateActivateCounterAction(state, counter).isValid()) continue;
      hints.push_back(cardHint(GameActionType::activateCounter, playerId, "Counter with " + cardDisplayName(state, card),
                               card.instanceId));
    }
  }
  return hints;
}

std::vector<GameActionHint> pendingActionHints(const GameState& state, const std::string& playerId,
                                               const PendingEffect& pending) {
  const std::string& source = pending.sourceCard.instanceId;
  const std::string& key = pending.ability.key;
  const auto resolveHint = [&](std::string label) {
    return cardHint(GameActionType::resolvePendingEffect, playerId, std::move(label), source);
  };
  const auto declineHint = [&](std::string label) {
    return cardHint(GameActionType::declinePendingEffect, playerId, std::move(label), source);
  };

  std::vector<GameActionHint> hints;
  // A life trigger decision has its own two answers and returns before the general ones. Add to
  // hand is offered in every such case; Activate Trigger is left out when the effect is life
  // damage to hand or its activation cost reports an error.
  if (pendingAwaitsLifeTriggerDecision(pending)) {
    if (!isLifeDamageToHandPending(pending) && !triggerActivationCostError(state, pending)) {
      hints.push_back(resolveHint("Activate Trigger"));
    }
    hints.push_back(declineHint("Add to hand"));
    return hints;
  }

  // While the player still has to pick the order of effects, the cost state is not looked at.
  // Declining is offered only if the whole group allows it.
  if (pendingAwaitsOrderChoice(state, pending)) {
    hints.push_back(resolveHint(resolvePendingActionLabel(key)));
    if (simultaneousGroupCanBeDeclined(state, pending)) hints.push_back(declineHint(declinePendingActionLabel(key)));
    return hints;
  }

  const bool paymentStarted = pendingCostPaymentStarted(pending);
  // True only before the first payment. Once a payment has started the effect counts as past this
  // point, so its label becomes Resolve and its key instead of Pay cost.
  const bool awaitingCost = !pending.costsPaid && !pending.ability.costs.empty() && !paymentStarted;
  const bool awaitingChoice = awaitingCost && pendingAwaitsActivationChoice(pending);
  // Costs that can no longer be completed remove the resolve hint, which may leave declining as
  // the only answer.
  const bool completable = !awaitingCost || remainingAbilityCostsCanBeCompleted(state, pending);
  const bool mayDecline = pendingAbilityCanBeDeclined(pending) || pendingCanDeclineBeforeCostPayment(pending);
  const bool offerDecline = pendingDeclineIsAccepted(state, pending);

  if (completable) {
    hints.push_back(resolveHint(awaitingChoice ? "Activate" : awaitingCost ? "Pay cost" : resolvePendingActionLabel(key)));
  }
  if (offerDecline) {
    if (awaitingCost) {
      hints.push_back(declineHint("Pass"));
    } else {
      // Decline is used when the answer drops the whole effect and the effect may be declined;
      // otherwise the label says Pass with the key.
      hints.push_back(declineHint(pendingDeclinesWhole(pending) && mayDecline ? declinePendingActionLabel(key)
                                                                              : passPendingActionLabel(key)));
    }
  }
  return hints;
}

bool activationEffectChoicesAvailable(const GameState& state, const GamePlayer& player, const BoardCard* boardCard,
                                      const StageCard* stage, const AbilityDefinition& ability) {
  // Abilities with costs pass at once; the mode test below is made only for abilities that have
  // none.
  if (!ability.costs.empty()) return true;
  const GameCard* source = boardCard ? &boardCard->card : stage ? &stage->card : nullptr;
  if (!source) return true;
  // Stands for the ability as if it were already queued with its costs paid. It is never added to
  // the state. The zone is stage without a board card, leader if the id matches the Leader, and
  // character otherwise.
  const PendingEffect probe{
      .id = "pending-activation-check-" + source->instanceId + "-" + ability.key,
      .ownerPlayerId = player.playerId,
      .resolverPlayerId = player.playerId,
      .sourceCard = *source,
      .sourceZone = !boardCard ? "stage" : player.leader.card.instanceId == source->instanceId ? "leader" : "character",
      .ability = ability,
      .costsPaid = true,
      .triggerAccepted = false,
      .sourceLifeFaceUp = false,
      .repeatRemaining = 1,
      .revealedCardsReservation = RevealedCardsReservation::none()};
  std::vector<EffectDefinition> chooseOne;
  for (auto& effect : activeEffectsForPendingStep(state, probe)) {
    if (effect.type == EffectType::chooseOne) chooseOne.push_back(std::move(effect));
  }
  // With no choose-one effect, or with two or more, there is no single list of modes to test, so
  // the ability passes.
  if (chooseOne.size() != 1) return true;
  return !effectModeOptionsForEffect(state, probe, chooseOne.front()).empty();
}

bool counterEventHasSupportedUiFlow(const GameState& state, const GameAction&, const GamePlayer& player,
                                    const GameCard& card, const AbilityDefinition& ability,
                                    const ImmutableList<DonCard>& paidCostArea) {
  // An optional ability is accepted early if one of its costs lets the player choose. Resting DON
  // does not count as such a cost, so an ability with only that cost goes on to the trial below.
  if (ability.optional) {
    const bool offersAChoice = std::any_of(ability.costs.begin(), ability.costs.end(), [](const CostDefinition& cost) {
      const AbilityCostDescriptor descriptor = abilityCostDescriptor(cost);
      return descriptor.supportsPendingChoice() &&
             !(descriptor.action == CostAction::rest && descriptor.subject == CostSubject::don);
    });
    if (offersAChoice) return true;
  }
  // From here the Event is played out on copies in the order pay, move to the trash, queue the
  // ability. The queries at the end must see the position the ability would meet, with the DON
  // spent and the card already out of the hand.
  const GameState paid =
      state.copyWith({.players = replacePlayer(state.players, player.copyWith({.costArea = paidCostArea}))});
  const CardZoneMoveResult moved =
      applyCardZoneMove(paid, card, CardZoneMoveDestination::trash, player.playerId, CardZoneMoveSource::hand);
  if (moved.error) return false;
  if (!declaredEventAbilityCostsAvailable(moved.state, player.playerId, card, ability)) return true;
  const GameState queued = queueExplicitAbility(moved.state, ability, player.playerId, card, "trash");
  const std::optional<PendingEffect> pending = pendingForPlayer(queued, player.playerId);
  // Three outcomes count as supported: nothing waits for this player, the effect would decline
  // itself over an unavailable optional cost, or a simple choice can describe it. The empty case
  // is tested first because the others dereference the value.
  return !pending || pendingShouldAutoDeclineUnavailableOptionalCost(queued, *pending) ||
         simplePendingEffectChoiceDescriptor(queued, *pending).has_value();
}

std::string drawActionLabel(std::int64_t amount) {
  return amount == 0 ? "Skip draw" : "Draw " + std::to_string(amount);
}

std::string addDonActionLabel(std::int64_t amount) { return "Add " + std::to_string(amount) + " DON"; }

std::string giveDonActionLabel(const std::string& cardName) { return "Give DON to " + cardName; }

std::string attackActionLabel(const std::string& targetName, const std::string& attackerName) {
  return "Attack " + targetName + " with " + attackerName;
}

std::string resolvePendingActionLabel(const std::string& abilityKey) { return "Resolve " + abilityKey; }

std::string passPendingActionLabel(const std::string& abilityKey) { return "Pass " + abilityKey; }

std::string declinePendingActionLabel(const std::string& abilityKey) { return "Decline " + abilityKey; }

}  // namespace zelk::engine::detail
