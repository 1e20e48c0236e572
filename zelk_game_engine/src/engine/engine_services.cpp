#include "engine/engine_services.h"

#include <algorithm>

#include "engine/engine_deferred_events.h"
#include "engine/engine_events.h"
#include "engine/engine_pipeline.h"
#include "engine/engine_setup_turn.h"
#include "engine/engine_zone_moves.h"
#include "engine/engine_internal.h"

namespace zelk::engine::detail {
namespace {

constexpr std::int64_t seedModulus = 2147483648;  // 2^31

std::int64_t lowBitsSeed(std::int64_t seed) { return seed > 0 ? (seed & (seedModulus - 1)) : 1; }

std::int64_t step(std::int64_t h, std::int64_t offset) {
  const auto value = static_cast<std::int64_t>(
      ((static_cast<unsigned long long>(h + offset) * 1103515245ULL) + 12345ULL) % static_cast<unsigned long long>(seedModulus));
  return value == 0 ? 1 : value;
}

}  // namespace

ImmutableList<GameCard> shuffle(const ImmutableList<GameCard>& cards, std::int64_t seed) {
  if (cards.size() < 2) return cards;
  std::vector<GameCard> shuffled = cards.vector();
  std::int64_t h = lowBitsSeed(seed);
  for (std::size_t i = shuffled.size() - 1; i >= 1; --i) {
    h = step(h, static_cast<std::int64_t>(i));
    std::swap(shuffled[i], shuffled[static_cast<std::size_t>(h % static_cast<std::int64_t>(i + 1))]);
  }
  return ImmutableList<GameCard>(std::move(shuffled));
}

std::int64_t nextSeed(std::int64_t seed, std::int64_t offset) { return step(seed, offset); }

bool effectIsAutomaticTopLifeTrash(const EffectDefinition& effect) {
  return effect.type == EffectType::zoneMoveEffect && effect.zoneMoveSource == EffectZoneMoveSource::life &&
         effect.zoneMoveDestination == EffectZoneMoveDestination::trash &&
         (effect.target == EffectTarget::ownLife || effect.target == EffectTarget::opponentLife) &&
         effect.amount == 1 && effect.selectionMode == EffectSelectionMode::exact &&
         effect.lifeSelection == LifeSelection::top && effect.selectionAmount == 1 && effect.filter.isEmpty();
}

bool addLifeToHandNeedsTopLifeChoice(const EffectDefinition& effect) {
  return effect.type == EffectType::zoneMoveEffect && effect.zoneMoveSource == EffectZoneMoveSource::life &&
         effect.zoneMoveDestination == EffectZoneMoveDestination::hand && effect.target == EffectTarget::opponentLife &&
         effect.lifeSelection == LifeSelection::top && effect.selectionMode == EffectSelectionMode::upTo;
}

std::optional<NoDecisionPendingAction> noDecisionActionForPending(const GameState&, const PendingEffect&) {
  return std::nullopt;
}

GameState autoResolvePendingEffect(const GameState& state, const PendingEffect&) { return state; }

// Still to come: the Life-trigger source to the trash, the Leader's hand-trash draw, the
// release of simultaneous waiters and the after-resolution hooks.
GameState finishPendingResolution(const GameState& state, const PendingEffect& pending, bool resolved,
                                  const FinishPendingOptions& options) {
  GameState current = state;
  if (options.moveLifeCardToHand) {
    current = moveLifeCardToHand(current, pending.ownerPlayerId, pending.sourceCard, options.moveLifeCardSourceFaceUp);
  }
  if (resolved && pending.ability.oncePerTurn) {
    current = current.copyWith({.usedOncePerTurnKeys = current.usedOncePerTurnKeys.pushBack(
                                    pending.sourceCard.instanceId + "::" + pending.ability.key)});
  }
  current = removePending(current, pending);
  if (!hasPendingDirectDamageContinuation(current)) {
    current = flushDeferredLifeAddedToHandEvents(flushDeferredAutoEvents(current));
  }
  if (resolved && pendingShouldRepeat(pending)) current = continuePendingRepeat(current, pending);
  return options.continueAfterResolution ? continueAfterPendingResolution(current) : current;
}

GameState continueAfterPendingResolution(const GameState& state) {
  if (state.phase == GamePhase::end && state.pendingEffects.empty() && state.status == GameStatus::inProgress) {
    return startNextTurn(state);
  }
  return state;
}

GameResult resolvePendingEffect(const GameState& state, const GameAction& action) {
  if (auto answered = resolveCombatKoReplacementPending(state, action, false)) return *answered;
  if (state.pendingEffects.empty() || state.pendingEffects.front().resolverPlayerId != action.playerId) {
    return GameResult::rejectedCode(state, "no_pending_effect", "There is no pending effect for this player.");
  }
  return accept(state, processRuleState(finishPendingResolution(state, state.pendingEffects.front(), true)));
}

ActionValidation validateDeclinePendingEffectAction(const GameState& state, const GameAction& action) {
  if (pendingForPlayer(state, action.playerId)) return ActionValidation::valid();
  return ActionValidation::rejectedCode(GameErrorCodes::noPendingEffect, "There is no pending effect for this player.");
}

GameResult accept(const GameState& before, GameState after) {
  ImmutableList<GameEvent> events = eventsSince(before, after);
  if (!after.cardsDrawnThisActionByPlayer.empty()) {
    after = after.copyWith({.cardsDrawnThisActionByPlayer = OrderedMap<std::string, std::int64_t>{}});
  }
  return GameResult::acceptedWith(std::move(after), std::move(events));
}

GameState appendCardMoveMotionHints(const GameState& state, const std::vector<GameCard>& cards,
                                    CardMoveMotionDestination destination, const std::string& ownerPlayerId,
                                    CardMoveMotionSource source) {
  if (cards.empty()) return state;
  std::vector<CardMoveMotionHint> hints = state.cardMoveMotionHints.vector();
  for (const auto& card : cards) {
    hints.push_back(CardMoveMotionHint{.ownerPlayerId = ownerPlayerId, .source = source, .destination = destination,
                                       .cardInstanceId = card.instanceId});
  }
  return state.copyWith({.cardMoveMotionHints = ImmutableList<CardMoveMotionHint>(std::move(hints))});
}

CardMoveMotionSource cardMoveMotionSource(CardZoneMoveSource source) {
  switch (source) {
    case CardZoneMoveSource::hand: return CardMoveMotionSource::hand;
    case CardZoneMoveSource::life: return CardMoveMotionSource::life;
    case CardZoneMoveSource::trash: return CardMoveMotionSource::trash;
    case CardZoneMoveSource::deck:
    case CardZoneMoveSource::deckTop: return CardMoveMotionSource::deck;
    case CardZoneMoveSource::fieldCharacter: return CardMoveMotionSource::fieldCharacter;
    case CardZoneMoveSource::stage: return CardMoveMotionSource::stage;
    case CardZoneMoveSource::pendingSource: return CardMoveMotionSource::pendingSource;
  }
  return CardMoveMotionSource::pendingSource;
}

GameState withInitialLifePieceMotionIntents(const GameState& after, const GameState&) { return after; }

GameState withMulliganPieceMotionIntents(const GameState& after, const GameState&, const std::string&,
                                         const ImmutableList<GameCard>&, const ImmutableList<GameCard>&) {
  return after;
}

GameResult trainingAction(const GameState& state, const GameAction&) {
  return reject(state, {GameErrorCodes::trainingUnavailable});
}

ImmutableList<CardMoveMotionHint> publicCardMoveMotionHintsForViewer(const ImmutableList<CardMoveMotionHint>& hints,
                                                                     const std::string& viewerPlayerId) {
  // A card put into a deck stays known only to the player whose deck it joined.
  std::vector<CardMoveMotionHint> shown;
  for (auto hint : hints) {
    // A Life card's id would tell even its owner which face-down card it was.
    if (hint.ownerPlayerId != viewerPlayerId || hint.source == CardMoveMotionSource::life) hint.cardInstanceId.reset();
    shown.push_back(std::move(hint));
  }
  return ImmutableList<CardMoveMotionHint>(std::move(shown));
}

ImmutableList<PieceMotionIntent> publicPieceMotionIntentsForViewer(const GameState&,
                                                                   const ImmutableList<PieceMotionIntent>& intents,
                                                                   const std::string&, PublicViewAudience) {
  return intents;
}

GameState withPermanentPlayMotionGroups(const GameState& finalState, const GameState&, const GameState&) {
  return finalState;
}

bool hasDeckEmptyWinReplacement(const GameState&, const std::string&) { return false; }
bool hasDelayedDeckEmptyLossReplacement(const GameState&, const std::string&) { return false; }

namespace {

std::int64_t matchingCount(const GameState& state, const ImmutableList<GameCard>& cards, const EffectFilter& filter) {
  return std::count_if(cards.begin(), cards.end(), [&](const GameCard& card) {
    return definitionMatchesFilter(state, card, filter, emptyAction());
  });
}

// How many cards of the cost's source could pay it now.
std::int64_t costCandidateCount(const GameState& state, const PendingEffect& pendingEffect,
                                const AbilityCostDescriptor& descriptor, const GamePlayer& player,
                                std::int64_t needed) {
  const EffectFilter& filter = descriptor.filter;
  const std::string& sourceId = pendingEffect.sourceCard.instanceId;
  const auto matchingCharacters = [&](const GamePlayer& owner, bool restableOnly) {
    return std::count_if(owner.characters.begin(), owner.characters.end(), [&](const BoardCard& card) {
      if (restableOnly && (card.rested || cardCannotBeRested(state, card.card.instanceId))) return false;
      return boardMatchesFilter(state, card, filter, emptyAction(), std::nullopt, sourceId);
    });
  };
  const bool stageMatches =
      player.stage && definitionMatchesFilter(state, player.stage->card, filter, emptyAction());
  switch (descriptor.source) {
    case AbilityCostSource::activationChoice: return needed;
    case AbilityCostSource::costArea:
      return std::count_if(player.costArea.begin(), player.costArea.end(), [](const DonCard& don) { return !don.rested; });
    case AbilityCostSource::attachedDon: return static_cast<std::int64_t>(attachedDonIds(player).size());
    case AbilityCostSource::donField: return availableDonMinusCount(player, filter);
    case AbilityCostSource::hand: return matchingCount(state, player.hand, filter);
    case AbilityCostSource::trash: return matchingCount(state, player.trash, filter);
    case AbilityCostSource::deck: return static_cast<std::int64_t>(player.deck.size());
    case AbilityCostSource::life:
      return static_cast<std::int64_t>(lifeCardsForSelection(player, descriptor.lifeSelection).size());
    case AbilityCostSource::sourceBoard: return sourceBoardCostAvailable(state, pendingEffect, descriptor) ? needed : 0;
    case AbilityCostSource::ownLeader: return ownLeaderCostAvailable(state, pendingEffect) ? needed : 0;
    case AbilityCostSource::ownCharacters:
      return matchingCharacters(player, descriptor.destination == AbilityCostDestination::boardRested);
    case AbilityCostSource::opponentCostArea: {
      const GamePlayer* opponent = findOpponent(state, player.playerId);
      if (!opponent) return 0;
      const auto rested = std::count_if(opponent->costArea.begin(), opponent->costArea.end(),
                                        [](const DonCard& don) { return don.rested; });
      return std::min<std::int64_t>(rested, matchingCharacters(*opponent, false));
    }
    case AbilityCostSource::fieldCharacters: {
      std::int64_t count = 0;
      for (const auto& owner : state.players) {
        for (const auto& card : owner.characters) {
          if (removalTargetIsActionable(state, card, player.playerId) &&
              boardMatchesFilter(state, card, filter, emptyAction(), std::nullopt, sourceId)) {
            ++count;
          }
        }
      }
      return count;
    }
    case AbilityCostSource::ownStage: return stageMatches ? 1 : 0;
    case AbilityCostSource::ownBoardCards: {
      const bool activeOnly = descriptor.destination == AbilityCostDestination::boardRested;
      return static_cast<std::int64_t>(
          ownBoardCardCostCandidates(state, player, filter, emptyAction(), activeOnly, sourceId).toVector().size() +
          ownCardCostDonCandidates(player, filter, activeOnly).toVector().size());
    }
    case AbilityCostSource::handOrOwnStage: return matchingCount(state, player.hand, filter) + (stageMatches ? 1 : 0);
  }
  return 0;
}

}  // namespace

std::optional<std::string> costAvailabilityError(const GameState& state, const PendingEffect& pendingEffect,
                                                 const AbilityCostDescriptor& descriptor) {
  const GamePlayer* player = findPlayer(state, pendingEffect.ownerPlayerId);
  if (!player) return "The remaining cost is not available.";
  if (descriptor.source == AbilityCostSource::life &&
      (descriptor.destination == AbilityCostDestination::lifeFaceUp ||
       descriptor.destination == AbilityCostDestination::lifeFaceDown)) {
    if (lifeFlipCostAvailabilityError(*player, descriptor)) return "The remaining cost is not available.";
    return std::nullopt;
  }
  const std::int64_t needed = descriptor.isVariableDonMinus() ? *descriptor.minAmount
                              : descriptor.isDonMinus()       ? remainingDonMinusCostAmount(pendingEffect, descriptor)
                                                              : descriptor.amount;
  if (costCandidateCount(state, pendingEffect, descriptor, *player, needed) < needed) {
    return "The remaining cost is not available.";
  }
  return std::nullopt;
}

std::optional<std::string> lifeFlipCostAvailabilityError(const GamePlayer& player,
                                                         const AbilityCostDescriptor& descriptor) {
  if (static_cast<std::int64_t>(player.life.size()) < descriptor.amount) return "There are not enough Life cards.";
  const bool faceUp = descriptor.destination == AbilityCostDestination::lifeFaceUp;
  const bool faceDown = descriptor.destination == AbilityCostDestination::lifeFaceDown;
  std::optional<std::string> error;
  lifeFlipCostIndices(player, descriptor).forEach([&](std::int64_t index) {
    const bool isUp = player.life[static_cast<std::size_t>(index)].faceUp;
    if (faceUp && isUp) error = "Life cards must be face-down to turn face-up.";
    if (faceDown && !isUp) error = "Life cards must be face-up to turn face-down.";
    return !error;
  });
  return error;
}

std::optional<std::string> triggerActivationCostError(const GameState&, const PendingEffect&) { return std::nullopt; }

std::optional<std::string> remainingMixedCostsAvailabilityError(const GameState& state,
                                                                const PendingEffect& pendingEffect) {
  if (remainingAbilityCostsCanBeCompleted(state, pendingEffect)) return std::nullopt;
  return "The remaining cost is not available.";
}

GameState applyLeaderDamage(const GameState& state, const CombatState& combat, std::int64_t amount, bool) {
  const GamePlayer& defender = state.playerById(combat.defenderPlayerId);
  if (defender.life.empty()) {
    return finishMatch(state, combat.attackerPlayerId, defender.displayName + " takes fatal Leader damage.");
  }
  const auto taken = static_cast<std::size_t>(std::min<std::int64_t>(amount, static_cast<std::int64_t>(defender.life.size())));
  std::vector<GameCard> hand = defender.hand.vector();
  std::vector<LifeCard> life = defender.life.vector();
  for (std::size_t i = 0; i < taken; ++i) hand.push_back(life[i].card);
  life.erase(life.begin(), life.begin() + static_cast<std::ptrdiff_t>(taken));
  const GamePlayer damaged = defender.copyWith(
      {.hand = ImmutableList<GameCard>(std::move(hand)), .life = ImmutableList<LifeCard>(std::move(life))});
  const GameState next = state.copyWith({.players = replacePlayer(state.players, damaged),
                                         .combat = combat.copyWith({.step = CombatStep::trigger,
                                                                    .remainingLifeDamage = 0})});
  return finishCombat(next, "Leader damage resolved.");
}

GameState flushDeferredDamageEvents(const GameState& state) {
  if (!state.combat || state.combat->deferredDamageEvents.empty()) return state;
  return state.copyWith({.combat = state.combat->copyWith({.deferredDamageEvents = ImmutableList<DamageDeferredEvent>{}})});
}

// ---- Looked-deck packets, as the game log reads them ----

std::optional<LookedDeckPacketDescriptor> lookedDeckPacketDescriptorForEffect(const EffectDefinition& effect) {
  if (effect.type != EffectType::lookAtTopDeckCardsAndMoveSelection &&
      effect.type != EffectType::lookAtTopDeckCardsAndAddSelectionToLife) {
    return std::nullopt;
  }
  using Destination = EffectCardDestination;
  const Destination selected = effect.selectedDestination;
  const Destination remaining = effect.remainingDestination;
  const bool supported =
      ((selected == Destination::hand || selected == Destination::life || selected == Destination::field) &&
       remaining == Destination::bottomDeck) ||
      ((selected == Destination::hand || selected == Destination::field) &&
       (remaining == Destination::trash || remaining == Destination::none)) ||
      (selected == Destination::trash && remaining == Destination::bottomDeck) ||
      (selected == Destination::none && (remaining == Destination::topDeck || remaining == Destination::none));
  if (!supported) return std::nullopt;
  LookedDeckPacketDescriptor descriptor{.effect = effect, .choiceZone = PendingEffectChoiceZone::deckTop};
  if (remaining == Destination::bottomDeck) descriptor.remainingPlacements = {"bottom"};
  if (remaining == Destination::topDeck) descriptor.remainingPlacements = {"top"};
  if (remaining == Destination::none) descriptor.remainingPlacements = {"top", "bottom"};
  if (selected != Destination::none) {
    descriptor.selection = LookedDeckPacketSelection{.selectionKey = effect.selectionKey, .destination = selected,
                                                     .amount = effect.selectionAmount};
  }
  return descriptor;
}

std::vector<std::string> lookedDeckPacketSelectionKeys(const std::string& selectionKey, std::int64_t count) {
  if (count <= 1) return {selectionKey};
  std::vector<std::string> keys;
  for (std::int64_t i = 1; i <= count; ++i) keys.push_back(selectionKey + std::to_string(i));
  return keys;
}

// ---------------------------------------------------------------------------------------
// Stand-ins of the topics that build on the pending-effect queue and its choices.

// The resolution step machine, declines and Life triggers, automatic resolution.
PendingAdvance advancePendingUntilFirstChoice(const GameState& state, const PendingEffect& pending) {
  return PendingAdvance{.pending = pending, .state = state};
}

std::optional<EffectDefinition> singleActiveEffectForPendingStep(const GameState& state,
                                                                 const PendingEffect& pending) {
  const auto active = activeEffectsForPendingStep(state, pending);
  if (active.size() != 1) return std::nullopt;
  return active.front();
}

bool pendingAwaitsInstantRevealAck(const PendingEffect& pending) {
  const std::string* ack = pending.storedSelectedTargets.find("__instantRevealAck");
  return ack && (*ack == "pending" || *ack == "private") && !pending.revealedCards.empty();
}

bool pendingAwaitsPrivateInstantRevealAck(const PendingEffect& pending) {
  const std::string* ack = pending.storedSelectedTargets.find("__instantRevealAck");
  return ack && *ack == "private";
}

bool pendingAwaitsOptionalNoCostActivationChoice(const GameState&, const PendingEffect&) { return false; }

bool isNumberedSelectionKey(std::string_view baseKey, std::string_view key) {
  if (key == baseKey) return true;
  if (key.size() <= baseKey.size() || key.substr(0, baseKey.size()) != baseKey) return false;
  return parseConditionInteger(key.substr(baseKey.size())).has_value();
}

bool choiceZoneUsesSelectedDonIds(PendingEffectChoiceZone zone) {
  switch (zone) {
    case PendingEffectChoiceZone::donAttach:
    case PendingEffectChoiceZone::donActive:
    case PendingEffectChoiceZone::donDeck:
    case PendingEffectChoiceZone::donMinus:
    case PendingEffectChoiceZone::fieldOrDon: return true;
    default: return false;
  }
}

bool simultaneousQueuedPendingCanResolveImmediately(const GameState&, const PendingEffect&) { return false; }

bool hiddenChoiceMustStayPending(const GameState&, const PendingEffect&, const PendingChoiceDescriptor&) {
  return false;
}

bool actionIncludesPendingChoicePayload(const PendingEffect&, const PendingChoiceDescriptor& descriptor,
                                        const GameAction& action) {
  for (const auto& key : descriptorSelectionKeys(descriptor)) {
    const std::string* value = action.selectedTargets.find(key);
    if (value && !value->empty()) return true;
  }
  return false;
}

EffectExecution executeEffects(const GameState& state, const PendingEffect&, const GameAction&) {
  return EffectExecution{.state = state};
}

bool pendingStepCanAutoResolve(const GameState& state, const PendingEffect& pending) {
  return !simplePendingEffectChoiceDescriptor(state, pending).has_value();
}

bool pendingCanAutoDeclineBeforeCostPayment(const PendingEffect& pending) {
  if (pending.sourceZone == "life" || pending.costsPaid) return false;
  return !pendingCostPaymentStarted(pending) && !pending.ability.costs.empty() && pending.ability.optional;
}

// Life, deck and damage effects, DON!! effects.
std::optional<std::string> lifeReorderTargetOwnerPlayerId(const GameState& state, const PendingEffect& pending,
                                                          const EffectDefinition& effect) {
  return effect.target == EffectTarget::opponentLife ? state.otherPlayerId(pending.ownerPlayerId)
                                                     : pending.ownerPlayerId;
}

bool effectIsPureLifeReorder(const EffectDefinition& effect) {
  return effect.type == EffectType::lookAllLifeAndReorder || effectHasMarker(effect, "lookAllLifeAndReorder");
}

std::vector<PendingEffectTargetView> topLifeChoiceTargets(const GameState&, const PendingEffect&,
                                                          const EffectDefinition&) {
  return {};
}

std::string topLifePlayRevealedKey(const EffectDefinition& effect) { return "__topLifeRevealed:" + effect.selectionKey; }

std::optional<std::string> deterministicCharacterAtLifeDestination(const GameState&, const PendingEffect&,
                                                                   const EffectDefinition&, const std::string&) {
  return std::nullopt;
}

bool progressiveAddTopDeckToLifeAdvancedThisAction(const GameState&, const PendingEffect&, const EffectDefinition&,
                                                   const GameAction&) {
  return false;
}

bool donEffectNeedsNewPlayerChoice(const GameState&, const PendingEffect&, const EffectDefinition&) { return false; }

// Stands in with the one active DON!! effect of the step, when the action carries DON!!.
std::optional<EffectDefinition> activeDonEffectForAction(const GameState& state, const PendingEffect& pending,
                                                         const GameAction& action) {
  if (action.selectedDonIds.empty()) return std::nullopt;
  std::optional<EffectDefinition> found;
  for (const auto& effect : activeEffectsForPendingStep(state, pending)) {
    if (effect.type != EffectType::donEffect) continue;
    if (found) return std::nullopt;
    found = effect;
  }
  return found;
}

std::vector<std::string> eligibleDonIdsForAttachEffect(const GameState&, const PendingEffect&,
                                                       const EffectDefinition&) {
  return {};
}

std::vector<std::string> storedRestDonThenPowerDonIds(const PendingEffect& pending, const EffectDefinition& effect) {
  std::vector<std::string> ids;
  const std::string* stored = pending.storedSelectedTargets.find(effect.selectionKey);
  if (!stored) return ids;
  for (auto id : storedSelectionIds(*stored)) {
    const auto first = id.find_first_not_of(" \t\n\r");
    if (first == std::string::npos) continue;
    id = id.substr(first, id.find_last_not_of(" \t\n\r") - first + 1);
    if (!containsId(ids, id)) ids.push_back(id);
  }
  return ids;
}

EffectExecution trashTopDeckCardsEffect(const GameState& state, const PendingEffect&, const EffectDefinition&,
                                        const GameAction&) {
  return EffectExecution{.state = state};
}

EffectExecution addTopDeckToLifeEffect(const GameState& state, const PendingEffect&, const EffectDefinition&,
                                       const GameAction&) {
  return EffectExecution{.state = state};
}

EffectExecution trashLifeUntilCountEffect(const GameState& state, const PendingEffect&, const EffectDefinition&,
                                          const GameAction&) {
  return EffectExecution{.state = state};
}

EffectExecution trashFaceUpLifeEffect(const GameState& state, const PendingEffect&, const EffectDefinition&,
                                      const GameAction&) {
  return EffectExecution{.state = state};
}

EffectExecution addLifeToHandEffect(const GameState& state, const PendingEffect&, const EffectDefinition&,
                                    const GameAction&) {
  return EffectExecution{.state = state};
}

bool placeCardFromZoneAtLifeUsesTrashOnly(const EffectDefinition& effect) {
  return effect.type == EffectType::zoneMoveEffect && effect.zoneMoveSource == EffectZoneMoveSource::trash &&
         effect.zoneMoveDestination == EffectZoneMoveDestination::topLife;
}

std::vector<GameCard> playOrAddLifeSourceCards(const GameState& state, const PendingEffect& pending,
                                               const EffectDefinition& effect) {
  const GamePlayer* owner = findPlayer(state, pending.ownerPlayerId);
  if (!owner) return {};
  return effect.target == EffectTarget::ownTrash ? owner->trash.vector() : owner->hand.vector();
}

std::vector<EffectChoiceOption> playOrAddLifeDestinationOptionsForCard(const GameState& state, const GameCard& card,
                                                                       const EffectDefinition& effect) {
  const auto labelFor = [&](const std::string& id, const std::string& fallback) {
    for (const auto& option : effect.choiceOptions) {
      if (option.id == id) return option.label;
    }
    return fallback;
  };
  std::vector<EffectChoiceOption> options;
  const CardType type = cardDefinition(state, card.publicId).type;
  if (type == CardType::character || type == CardType::stage) options.push_back({"play", labelFor("play", "Play")});
  options.push_back({"life", labelFor("life", "Life face-up")});
  return options;
}

// Effect plans, deck looks, restriction effects and replacements (the packet descriptor
// stands in with the game log's rough form above).

bool lookedDeckPacketRemainingPlacementIsDeterministic(const PendingEffect&, const LookedDeckPacketDescriptor&) {
  return false;
}

std::optional<BoardEffectAction> restrictionBoardAction(const EffectDefinition&) { return std::nullopt; }

bool restrictionNeedsSimpleBoardChoice(const EffectDefinition&) { return false; }

bool restrictionMayTargetLeader(const EffectDefinition& effect) {
  if (effect.type != EffectType::restrictionEffect) return false;
  switch (effect.restrictionAction) {
    case EffectRestrictionAction::attack:
    case EffectRestrictionAction::attackLeader:
    case EffectRestrictionAction::refreshActive:
    case EffectRestrictionAction::rest:
    case EffectRestrictionAction::ko: return true;
    default: return false;
  }
}

bool restrictionEffectUsesCardOrDonRefreshChoice(const EffectDefinition& effect) {
  return effect.type == EffectType::restrictionEffect &&
         effect.restrictionAction == EffectRestrictionAction::refreshActive &&
         (effect.selectionKey == "characterOrDon" || effect.selectionKey == "opponentDon");
}

bool hasEquivalentAttackRestriction(const GameState& state, const std::string& playerId,
                                    const std::string& instanceId) {
  const std::string other = state.otherPlayerId(playerId);
  return std::any_of(state.attackRestrictions.begin(), state.attackRestrictions.end(),
                     [&](const AttackRestriction& restriction) {
                       return restriction.targetInstanceId == instanceId && restriction.requiredTrashHandCount == 0 &&
                              restriction.expiresAtEndOfTurnPlayerId == other;
                     });
}

bool pendingSourcePlayNeedsReplacementChoice(const GameState&, const PendingEffect&) { return false; }

bool playSelectionNeedsReplacementChoice(const GameState&, const PendingEffect&, const EffectDefinition&,
                                         const std::string&) {
  return false;
}

bool playCharacterEffectNeedsReplacementChoice(const GameState&, const PendingEffect&) { return false; }

bool boardChoiceMayOpenReplacement(const GameState&, const PendingEffect&, const EffectDefinition&,
                                   const BoardLocation&) {
  return false;
}

bool isKoReplacementHandTrashSelectionKey(std::string_view key) {
  constexpr std::string_view base = "__koReplacementHandTrash";
  return key == base || key.substr(0, base.size() + 1) == "__koReplacementHandTrash:";
}

std::optional<KoReplacementTarget> pendingKoReplacementTarget(const GameState&, const PendingEffect&) {
  return std::nullopt;
}

std::optional<PendingEffect> stageKoReplacementPaymentChoiceIfNeeded(const GameState&, const PendingEffect&,
                                                                     const GameAction&, const std::string&,
                                                                     const std::string&, const std::string&,
                                                                     const BoardCard&, bool, bool) {
  return std::nullopt;
}

std::optional<PendingChoiceDescriptor> simpleKoReplacementChoice(const GameState&, const PendingEffect&) {
  return std::nullopt;
}

std::optional<PendingChoiceDescriptor> simplePlayCharacterReplacementChoice(const GameState&, const PendingEffect&,
                                                                            const std::vector<EffectDefinition>&) {
  return std::nullopt;
}

std::optional<EffectExecution> resolveOrOfferLeaveFieldReplacement(const GameState&, const PendingEffect&,
                                                                  const CardMoveDescriptor&, const GameAction&,
                                                                  const GameCard&, const std::string&) {
  return std::nullopt;
}

std::vector<GameCard> deckPlayCandidates(const GameState& state, const PendingEffect& pending,
                                         const EffectDefinition& effect) {
  const GamePlayer* owner = findPlayer(state, pending.ownerPlayerId);
  if (!owner) return {};
  if (effect.amount < 1) return owner->deck.vector();
  const auto count = std::min<std::size_t>(static_cast<std::size_t>(effect.amount), owner->deck.size());
  return std::vector<GameCard>(owner->deck.begin(), owner->deck.begin() + static_cast<std::ptrdiff_t>(count));
}

std::vector<GameCard> lookedDeckPlayCandidates(const GameState& state, const PendingEffect& pending,
                                               const EffectDefinition& effect) {
  return deckPlayCandidates(state, pending, effect);
}

CardMoveDescriptor searchDeckAndMoveSelectionMove(const EffectDefinition& effect) {
  const CardMoveDestination destination = effect.selectedDestination == EffectCardDestination::field
                                              ? CardMoveDestination::field
                                              : CardMoveDestination::hand;
  return cardMoveEffect(destination, effect, CardMoveSource::deck);
}

// The zone choices. The rest-DON!!-then-power choice is recognised by the shape of its
// two effects so that the DON!! it rests add up; it offers no targets yet.
#define ZELK_NO_ZONE_CHOICE(name)                                                                       \
  std::optional<PendingChoiceDescriptor> name(const GameState&, const PendingEffect&,                  \
                                              const std::vector<EffectDefinition>&) {                   \
    return std::nullopt;                                                                               \
  }
ZELK_NO_ZONE_CHOICE(simpleLifeChoice)
ZELK_NO_ZONE_CHOICE(simpleTopLifePlayChoice)
ZELK_NO_ZONE_CHOICE(simpleDeckTopPlayChoice)
ZELK_NO_ZONE_CHOICE(simpleDeckSearchChoice)
ZELK_NO_ZONE_CHOICE(simpleTopLifePlacementChoice)
ZELK_NO_ZONE_CHOICE(simpleCharacterLifePlacementChoice)
ZELK_NO_ZONE_CHOICE(simpleCardOrDonStateChoice)
ZELK_NO_ZONE_CHOICE(simpleDeckTopMoveChoice)
ZELK_NO_ZONE_CHOICE(simpleLifeReorderChoice)
ZELK_NO_ZONE_CHOICE(simplePowerPerRestedDonTargetChoice)
ZELK_NO_ZONE_CHOICE(simpleLookedDeckPacketChoice)
ZELK_NO_ZONE_CHOICE(simpleBoardCardChoice)
ZELK_NO_ZONE_CHOICE(simpleStageChoice)
ZELK_NO_ZONE_CHOICE(simpleDonAttachChoice)
ZELK_NO_ZONE_CHOICE(simpleDonActiveChoice)
ZELK_NO_ZONE_CHOICE(simpleDonDeckChoice)
ZELK_NO_ZONE_CHOICE(simpleOwnDonReturnToOpponentCountChoice)
ZELK_NO_ZONE_CHOICE(simpleOwnDonReturnChoice)
ZELK_NO_ZONE_CHOICE(simpleOpponentDonReturnChoice)
ZELK_NO_ZONE_CHOICE(simpleOpponentDonRestChoice)
#undef ZELK_NO_ZONE_CHOICE

std::optional<PendingChoiceDescriptor> simpleRestDonThenPowerChoice(const GameState&, const PendingEffect& pending,
                                                                    const std::vector<EffectDefinition>& effects) {
  const auto isRest = [](const EffectDefinition& effect) {
    return effect.type == EffectType::donEffect && effect.donAction == EffectDonAction::rest &&
           effect.donPlayer == EffectDonPlayer::owner;
  };
  const auto isPower = [](const EffectDefinition& effect) {
    return effectHasMarker(effect, "givePowerPerRestedDonToLeaderOrType");
  };
  // Asked with the rest effect alone, the step's other effect completes the pair.
  std::vector<EffectDefinition> pair = effects;
  if (pair.size() == 1 && isRest(pair.front())) pair = effectsForPendingStep(pending);
  if (pair.size() != 2) return std::nullopt;
  const bool shaped = (isRest(pair[0]) && isPower(pair[1])) || (isPower(pair[0]) && isRest(pair[1]));
  if (!shaped) return std::nullopt;
  return PendingChoiceDescriptor{.selectionKey = "givePowerPerRestedDonToLeaderOrType",
                                 .zone = PendingEffectChoiceZone::fieldOrDon};
}

}  // namespace zelk::engine::detail
