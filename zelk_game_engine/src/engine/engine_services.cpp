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

OrderedMap<std::string, std::int64_t> knownHandCounterByInstanceId(const GameState&, const std::string&) { return {}; }

PendingEffect pendingWithPublicRevealedCardsForCurrentStep(const GameState&, const PendingEffect& pending, bool) {
  return pending;
}

RevealedCardsReservation revealedCardsReservationForPending(const GameState&, const PendingEffect&) {
  return RevealedCardsReservation::none();
}

ImmutableList<PublicSecondHandView> publicSecondHandViews(const GameState&) { return {}; }

namespace {

// Each id once, in its first place; empty ids dropped.
std::vector<std::string> orderedUniqueIds(const ImmutableList<std::string>& ids) {
  std::vector<std::string> unique;
  for (const auto& id : ids) {
    if (!id.empty() && std::find(unique.begin(), unique.end(), id) == unique.end()) unique.push_back(id);
  }
  return unique;
}

}  // namespace

// The cards listed as shown from the hand; the looked cards a step puts into the hand
// join them with the deck-look topic.
ImmutableList<PublicCardRevealView> publicHandCardRevealViewsForPending(const GameState& state,
                                                                       const PendingEffect& pending) {
  const GamePlayer* owner = findPlayer(state, pending.ownerPlayerId);
  if (!owner) return {};
  std::vector<PublicCardRevealView> views;
  for (const auto& id : orderedUniqueIds(pending.publicRevealedHandCardIds)) {
    const auto found = std::find_if(owner->hand.begin(), owner->hand.end(),
                                    [&](const GameCard& card) { return card.instanceId == id; });
    if (found == owner->hand.end()) continue;
    std::optional<std::int64_t> lifeIndex;
    if (const RevealedCardOrigin* origin = pending.revealedCardOrigins.find(id);
        origin && origin->zone == RevealedCardOriginZone::life) {
      lifeIndex = origin->index;
    }
    views.push_back(PublicCardRevealView{.id = pending.id + ":hand:" + id,
                                         .ownerPlayerId = pending.ownerPlayerId,
                                         .zone = PublicCardRevealZone::hand,
                                         .card = *found,
                                         .index = lifeIndex,
                                         .sourceInstanceId = pending.sourceCard.instanceId,
                                         .pendingEffectId = pending.id,
                                         .handIndex = found - owner->hand.begin()});
  }
  return ImmutableList<PublicCardRevealView>(std::move(views));
}

// The hand cards the effect shows; the other reveals join them with the reveals topic.
std::vector<std::string> publicRevealedCardIdsForPending(const GameState&, const PendingEffect& pending,
                                                         const std::string&) {
  return orderedUniqueIds(pending.publicRevealedHandCardIds);
}

ImmutableList<CardMoveMotionHint> publicCardMoveMotionHintsForViewer(const ImmutableList<CardMoveMotionHint>& hints,
                                                                     const std::string& viewerPlayerId) {
  // A card put into a deck stays known only to the player whose deck it joined.
  std::vector<CardMoveMotionHint> shown;
  for (auto hint : hints) {
    if (hint.ownerPlayerId != viewerPlayerId) hint.cardInstanceId.reset();
    shown.push_back(std::move(hint));
  }
  return ImmutableList<CardMoveMotionHint>(std::move(shown));
}

ImmutableList<PieceMotionIntent> publicPieceMotionIntentsForViewer(const GameState&,
                                                                   const ImmutableList<PieceMotionIntent>& intents,
                                                                   const std::string&, PublicViewAudience) {
  return intents;
}

ImmutableList<PublicCardRevealView> publicCardRevealViews(const GameState&, const std::string&) { return {}; }

ImmutableList<PendingEffectChoiceView> publicPendingEffectChoiceViews(const GameState&, const std::string&) {
  return {};
}

ImmutableList<GameLogEntry> publicGameLogForViewer(const GameState& state, const std::string&) {
  return ImmutableList<GameLogEntry>(state.gameLog.vector());
}

OrderedMap<std::string, ImmutableList<CardEffectLabel>> cardEffectLabelsByInstanceId(const GameState&) { return {}; }

ImmutableList<RevealedLifeCardView> revealedLifeCardsForViewer(const GameState&, const GamePlayer& player,
                                                               const std::string&) {
  std::vector<RevealedLifeCardView> revealed;
  for (std::size_t i = 0; i < player.life.size(); ++i) {
    if (player.life[i].faceUp) revealed.push_back({static_cast<std::int64_t>(i), player.life[i]});
  }
  return ImmutableList<RevealedLifeCardView>(std::move(revealed));
}

bool hasPendingTriggerLifeSlot(const GameState&, const std::string&) { return false; }

std::optional<LifeCard> pendingTriggerLifeForViewer(const GameState&, const std::string&, const std::string&) {
  return std::nullopt;
}

PendingEffect pendingWithPublicRevealedLookedHandCards(const PendingEffect& pending, const EffectDefinition& effect,
                                                       const std::vector<std::string>& instanceIds) {
  if (effect.selectedDestination != EffectCardDestination::hand || !effect.revealSelectedLookedCards) return pending;
  ImmutableList<std::string> ids = pending.publicRevealedHandCardIds;
  for (const auto& id : instanceIds) {
    if (!id.empty() && !containsId(ids, id)) ids = ids.pushBack(id);
  }
  if (ids.size() == pending.publicRevealedHandCardIds.size()) return pending;
  return pending.copyWith({.publicRevealedHandCardIds = ids});
}

GameState queueDeclaredEventAbility(const GameState& state, const AbilityDefinition& ability, std::int64_t printedCost,
                                    const std::string& playerId, const GameCard& card, bool dispatchEventActivated) {
  const GameState queued = queueExplicitAbility(state, ability, playerId, card, "trash");
  return dispatchEventActivated ? queueEventActivated(queued, playerId, printedCost) : queued;
}

GameState withPermanentPlayMotionGroups(const GameState& finalState, const GameState&, const GameState&) {
  return finalState;
}


namespace {

CostPayment standInPayment(const GameState& state) { return CostPayment{.state = state}; }

bool storesOneKeyPerCard(const AbilityCostDescriptor& descriptor) {
  const auto is = [&](CostAction action, CostSubject subject) {
    return descriptor.action == action && descriptor.subject == subject;
  };
  return is(CostAction::rest, CostSubject::ownCharacters) || is(CostAction::rest, CostSubject::ownCard) ||
         is(CostAction::placeBottom, CostSubject::anyCharacter) ||
         is(CostAction::placeBottom, CostSubject::ownCharacter) || is(CostAction::placeLife, CostSubject::ownCharacter) ||
         is(CostAction::trash, CostSubject::ownCharacter) || is(CostAction::ko, CostSubject::ownCharacter) ||
         is(CostAction::trash, CostSubject::handCard) || is(CostAction::reveal, CostSubject::handCard) ||
         is(CostAction::play, CostSubject::handCard) || is(CostAction::placeBottom, CostSubject::handCard) ||
         is(CostAction::placeBottom, CostSubject::trashCard) || is(CostAction::trash, CostSubject::handOrOwnStage) ||
         is(CostAction::placeBottom, CostSubject::ownStage);
}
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

CostPayment payDonCost(const GameState& state, const PendingEffect&, const DonCostPlan&, const GameAction&) {
  return standInPayment(state);
}

CostPayment payCardMovementCost(const GameState& state, const PendingEffect&, const CardMovementCostPlan&,
                                const GameAction&) {
  return standInPayment(state);
}

CostPayment payBoardStateCost(const GameState& state, const PendingEffect&, const BoardStateCostPlan&,
                              const GameAction&) {
  return standInPayment(state);
}

std::vector<std::string> abilityCostSelectionKeys(const AbilityCostDescriptor& descriptor) {
  const std::string key = descriptor.selectionKey();
  if (!storesOneKeyPerCard(descriptor)) return {key};
  if (descriptor.amount == 1) return {key};
  std::vector<std::string> keys;
  for (std::int64_t i = 1; i <= descriptor.amount; ++i) keys.push_back(key + std::to_string(i));
  return keys;
}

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

std::vector<std::string> donIdsOnField(const GamePlayer& player, const EffectFilter& filter) {
  std::vector<std::string> ids;
  for (const auto& don : player.costArea) {
    if (filter.activeOnly && don.rested) continue;
    if (filter.restedOnly && !don.rested) continue;
    ids.push_back(don.id);
  }
  if (filter.activeOnly || filter.restedOnly) return ids;
  const std::vector<std::string> attached = attachedDonIds(player);
  ids.insert(ids.end(), attached.begin(), attached.end());
  return ids;
}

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

bool pendingShouldAutoDeclineUnavailableOptionalCost(const GameState&, const PendingEffect&) { return false; }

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

GameState applyDralvoLeaderHandTrashDrawForSource(const GameState& state, std::int64_t, const std::string&,
                                                  const std::string&, const std::string&) {
  return state;
}

namespace {

// The player with the DON!! id taken off the field, or none when it is not there.
std::optional<GamePlayer> withoutFieldDon(const GamePlayer& player, const std::string& donId) {
  for (std::size_t i = 0; i < player.costArea.size(); ++i) {
    if (player.costArea[i].id == donId) return player.copyWith({.costArea = player.costArea.erase(i)});
  }
  const auto detach = [&](const BoardCard& card) -> std::optional<BoardCard> {
    for (std::size_t i = 0; i < card.attachedDonIds.size(); ++i) {
      if (card.attachedDonIds[i] == donId) return card.copyWith({.attachedDonIds = card.attachedDonIds.erase(i)});
    }
    return std::nullopt;
  };
  if (auto leader = detach(player.leader)) return player.copyWith({.leader = *leader});
  for (std::size_t i = 0; i < player.characters.size(); ++i) {
    if (auto character = detach(player.characters[i])) {
      return player.copyWith({.characters = player.characters.set(i, *character)});
    }
  }
  return std::nullopt;
}

GameState withDonReturned(const GameState& state, const GamePlayer& player, const std::string& donId) {
  const GamePlayer next = player.copyWith({.donDeck = player.donDeck.insert(0, DonCard{.id = donId})});
  return state.copyWith({.players = replacePlayer(state.players, next)});
}

}  // namespace

StateChange payDonMinus(const GameState& state, const std::string& playerId, std::int64_t count,
                        const std::vector<std::string>& donIds) {
  if (static_cast<std::int64_t>(donIds.size()) != count) {
    return {state, "Choose exactly " + std::to_string(count) + " DON!! to return."};
  }
  if (containsDuplicateIds(ImmutableList<std::string>(donIds))) return {state, "Choose each DON!! only once."};
  const GamePlayer* found = findPlayer(state, playerId);
  if (!found) return {state, "Chosen DON!! is not on your field."};
  GameState current = state;
  for (const auto& id : donIds) {
    const auto without = withoutFieldDon(current.playerById(playerId), id);
    if (!without) return {state, "Chosen DON!! is not on your field."};
    current = withDonReturned(current, *without, id);
  }
  return {current};
}

GameState returnOneOwnDonToDonDeck(const GameState& state, const std::string& playerId) {
  const GamePlayer* player = findPlayer(state, playerId);
  if (!player) return state;
  std::optional<std::string> pick;
  if (!player->costArea.empty()) {
    pick = player->costArea.back().id;
  } else if (!player->leader.attachedDonIds.empty()) {
    pick = player->leader.attachedDonIds.back();
  } else {
    for (const auto& character : player->characters) {
      if (!character.attachedDonIds.empty()) pick = character.attachedDonIds.back();
    }
  }
  if (!pick) return state;
  return withDonReturned(state, *withoutFieldDon(*player, *pick), *pick);
}

BoardCardChange modifyBoardCard(const GameState& state, const std::string& playerId, const std::string& instanceId,
                                const std::function<BoardCard(const BoardCard&)>& change) {
  const GamePlayer* player = findPlayer(state, playerId);
  if (!player) return {state, "Board card not found."};
  if (player->leader.card.instanceId == instanceId) {
    return {state.copyWith({.players = replacePlayer(state.players, player->copyWith({.leader = change(player->leader)}))})};
  }
  std::vector<BoardCard> characters = player->characters.vector();
  for (auto& character : characters) {
    if (character.card.instanceId != instanceId) continue;
    character = change(character);
    return {state.copyWith({.players = replacePlayer(
                                state.players, player->copyWith({.characters = ImmutableList<BoardCard>(std::move(characters))}))})};
  }
  if (player->stage && player->stage->card.instanceId == instanceId) {
    const BoardCard changed = change(stageAsBoardCard(*player->stage));
    const StageCard stage = player->stage->copyWith({.rested = changed.rested,
                                                     .skipNextRefreshActive = changed.skipNextRefreshActive});
    return {state.copyWith({.players = replacePlayer(state.players, player->copyWith({.stage = stage}))})};
  }
  return {state, "Board card not found."};
}

// ---------------------------------------------------------------------------------------
// Stand-ins of the topics that build on the pending-effect queue and its choices.

// Paying ability costs, cost choices and sequential cost payment. One cost is paid through
// its plan, as the payers above stand in for it.
bool shouldAutoPayCostsOnExplicitActivation(const AbilityDefinition&, bool, bool, const std::string&) { return false; }

CostPayment payAbilityCosts(const GameState& state, const PendingEffect&, const GameAction&) {
  return CostPayment{.state = state, .error = "The cost could not be paid."};
}

CostPayment payCompletionCost(const GameState& state, const PendingEffect& pending,
                              const AbilityCostDescriptor& descriptor, const GameAction& action) {
  return payAbilityCostPlan(state, pending, AbilityCostPlan::fromDescriptor(descriptor), action);
}

std::string paidCostKey(std::size_t index) { return "__paidCost:" + std::to_string(index); }

PendingEffect markPendingCostPaid(const PendingEffect& pending, std::size_t index) {
  return pending.copyWith({.resolutionProgress = 0,
                           .storedSelectedTargets = pending.storedSelectedTargets.set(paidCostKey(index), "true")});
}

std::optional<CostDefinition> progressiveDonMinusCost(const PendingEffect&) { return std::nullopt; }

bool pendingHiddenHandCostChoiceShouldStayPrivate(const GameState&, const PendingEffect&) { return false; }

ImmutableList<EffectChoiceOption> chooseCostOptions() {
  std::vector<EffectChoiceOption> options;
  for (int cost = 0; cost <= 10; ++cost) {
    options.push_back(EffectChoiceOption{.id = std::to_string(cost), .label = "Cost " + std::to_string(cost)});
  }
  return ImmutableList<EffectChoiceOption>(std::move(options));
}

std::optional<PendingChoiceDescriptor> simpleDonMinusCostChoice(const GameState&, const PendingEffect&) {
  return std::nullopt;
}
std::optional<PendingChoiceDescriptor> simpleRestDonCostChoice(const GameState&, const PendingEffect&) {
  return std::nullopt;
}
std::optional<PendingChoiceDescriptor> simpleDonAttachCostChoice(const GameState&, const PendingEffect&) {
  return std::nullopt;
}
std::optional<PendingChoiceDescriptor> simpleHandCostChoice(const GameState&, const PendingEffect&) {
  return std::nullopt;
}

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

std::optional<std::string> pendingChoiceActionError(const GameState&, const PendingEffect&, const GameAction&) {
  return std::nullopt;
}

bool lifeTriggerSourceCanMoveOnFutureStep(const PendingEffect& pending) {
  if (pending.sourceZone != "life") return false;
  for (const auto& effect : pending.ability.effects) {
    if (effect.resolutionStep <= pending.resolutionStep) continue;
    if (playFromZonePlaysPendingSource(effect)) return true;
    if (effect.type == EffectType::zoneMoveEffect && effect.zoneMoveSource == EffectZoneMoveSource::pendingSource &&
        effect.zoneMoveDestination == EffectZoneMoveDestination::hand) {
      return true;
    }
  }
  return false;
}

bool lifeTriggerSourceIsInKnownDestination(const GameState& state, const PendingEffect& pending) {
  const GamePlayer* owner = findPlayer(state, pending.sourceCard.ownerPlayerId);
  if (!owner) return false;
  const std::string& id = pending.sourceCard.instanceId;
  const auto in = [&](const ImmutableList<GameCard>& cards) {
    return std::any_of(cards.begin(), cards.end(), [&](const GameCard& c) { return c.instanceId == id; });
  };
  return in(owner->hand) || in(owner->trash) ||
         std::any_of(owner->life.begin(), owner->life.end(), [&](const LifeCard& l) { return l.card.instanceId == id; }) ||
         ownedBoardCard(*owner, id).has_value() || (owner->stage && owner->stage->card.instanceId == id);
}

GameState trashPendingLifeTriggerSource(const GameState& state, const PendingEffect& pending) {
  const GamePlayer* owner = findPlayer(state, pending.sourceCard.ownerPlayerId);
  if (!owner) return state;
  const GamePlayer next = owner->copyWith({.trash = owner->trash.pushBack(pending.sourceCard)});
  return state.copyWith({.players = replacePlayer(state.players, next)});
}

// Card moves, play selections, draws, hand trash, hand and trash choices, progressive and
// paired plays, hand reveals.
std::optional<std::string> handChoiceTargetPlayerId(const GameState&, const PendingEffect& pending,
                                                    PendingEffectChoiceZone, const std::string&) {
  return pending.ownerPlayerId;
}

std::string handTargetPlayerIdForEffect(const GameState& state, const PendingEffect& pending,
                                        const EffectDefinition& effect) {
  return effect.target == EffectTarget::opponentHand ? state.otherPlayerId(pending.ownerPlayerId)
                                                     : pending.ownerPlayerId;
}

bool trashFromHandAllowsPartialSubmission(const EffectDefinition&) { return false; }

std::int64_t selectedTrashFromHandCount(const GameState&, const PendingEffect&, const EffectDefinition& effect,
                                        const GameAction& action) {
  const std::string* value = action.selectedTargets.find(effect.selectionKey);
  return value ? static_cast<std::int64_t>(storedSelectionIds(*value).size()) : 0;
}

bool trashFromHandUsesStagedKeys(const EffectDefinition&) { return false; }

std::int64_t remainingTrashFromHandAmount(const GameState&, const PendingEffect& pending,
                                          const EffectDefinition& effect) {
  return std::max<std::int64_t>(0, effect.amount - pending.resolutionProgress);
}

bool trashFromHandIsAnyNumber(const EffectDefinition&) { return false; }

std::vector<PendingEffectTargetView> trashFromHandTargets(const GameState&, const PendingEffect&,
                                                          const EffectDefinition&, const std::string&) {
  return {};
}

std::string trashFromHandCountKey(const std::string& selectionKey) { return "__trashCount:" + selectionKey; }

bool progressiveUpToZoneCardMoveEffect(const EffectDefinition&) { return false; }

std::vector<std::string> storedMultiCardMoveSelectionIds(const PendingEffect&, const EffectDefinition&) { return {}; }

bool progressiveUpToZoneCardMoveCanContinue(const GameState&, const PendingEffect&, const EffectDefinition&) {
  return false;
}

bool playFromZonePlaysPendingSource(const EffectDefinition& effect) {
  return effect.type == EffectType::playFromZoneEffect && effect.playSource == EffectPlaySource::pendingSource;
}

bool playFromZonePlaysFromDeck(const EffectDefinition& effect) {
  return effect.type == EffectType::playFromZoneEffect && effect.playSource == EffectPlaySource::deck;
}

bool playFromZoneUsesSource(const EffectDefinition& effect, EffectPlaySource source) {
  return effect.type == EffectType::playFromZoneEffect && effect.playSource == source;
}

bool playFromZonePlaysToField(const EffectDefinition& effect) {
  return effect.type == EffectType::playFromZoneEffect && effect.playAction != EffectPlayAction::activateMain;
}

bool playFromZoneActivatesMain(const EffectDefinition& effect) {
  return effect.type == EffectType::playFromZoneEffect && effect.playAction == EffectPlayAction::activateMain;
}

bool playFromZoneSourceIncludesHand(const EffectDefinition& effect) {
  return effect.type == EffectType::playFromZoneEffect &&
         (effect.playSource == EffectPlaySource::hand || effect.playSource == EffectPlaySource::handOrTrash);
}

OrderedMap<std::string, std::string> revealedHandPlayStoredSelections(const PendingEffect&, const EffectDefinition&) {
  return {};
}

std::vector<PendingEffectTargetView> revealedHandPlayChoiceTargets(const GameState&, const PendingEffect&,
                                                                   const EffectDefinition&) {
  return {};
}

std::vector<std::string> revealedHandPlayOrderSelectionKeys(const PendingEffect&, const EffectDefinition&) {
  return {};
}

bool optionalFixedDrawUsesCountChoice(const PendingEffect&, const EffectDefinition&) { return false; }

std::optional<GameCard> selectedCardForPlaySelection(const GameState& state, const PendingEffect& pending,
                                                     const EffectDefinition&, const std::string& selectedInstanceId) {
  for (const auto& card : pending.revealedCards) {
    if (card.instanceId == selectedInstanceId) return card;
  }
  const GamePlayer* owner = findPlayer(state, pending.ownerPlayerId);
  if (!owner) return std::nullopt;
  for (const auto* zone : {&owner->hand, &owner->trash, &owner->deck}) {
    for (const auto& card : *zone) {
      if (card.instanceId == selectedInstanceId) return card;
    }
  }
  for (const auto& life : owner->life) {
    if (life.card.instanceId == selectedInstanceId) return life.card;
  }
  return std::nullopt;
}

std::optional<std::string> validatePlayCharacterSelection(const GameState& state, const PendingEffect& pending,
                                                          const EffectDefinition& effect, const GameAction& action,
                                                          const std::string& instanceId) {
  const auto card = selectedCardForPlaySelection(state, pending, effect, instanceId);
  if (!card) return "The chosen card is not available from that zone.";
  const CardType type = cardDefinition(state, card->publicId).type;
  if (type != CardType::character && type != CardType::stage) return "Only Character or Stage cards can be played.";
  if (!definitionMatchesFilter(state, *card, effect.filter, action, pending.ownerPlayerId)) {
    return "The chosen card does not match this effect.";
  }
  return std::nullopt;
}

CardMoveApplication applyCardMove(const GameState& state, const PendingEffect& pending,
                                  const CardMoveDescriptor& descriptor,
                          const GameCard& card, const std::string& ownerPlayerId, const GameAction&) {
  CardZoneMoveDestination destination = CardZoneMoveDestination::trash;
  switch (descriptor.destination) {
    case CardMoveDestination::hand: destination = CardZoneMoveDestination::hand; break;
    case CardMoveDestination::bottomDeck:
    case CardMoveDestination::topOrBottomDeck: destination = CardZoneMoveDestination::bottomDeck; break;
    case CardMoveDestination::topDeck: destination = CardZoneMoveDestination::topDeck; break;
    case CardMoveDestination::lifeTop: destination = CardZoneMoveDestination::lifeTop; break;
    case CardMoveDestination::field: destination = CardZoneMoveDestination::fieldCharacter; break;
    case CardMoveDestination::trash: break;
  }
  auto moved = applyCardZoneMove(state, card, destination, ownerPlayerId, CardZoneMoveSource::fieldCharacter,
                                 {.effectOwnerPlayerId = pending.ownerPlayerId});
  return {std::move(moved.error), std::move(moved.state)};
}

CardMoveDescriptor playFromZoneMove(const EffectDefinition& effect) {
  CardMoveSource source = CardMoveSource::hand;
  switch (effect.playSource) {
    case EffectPlaySource::trash: source = CardMoveSource::trash; break;
    case EffectPlaySource::deck: source = CardMoveSource::deck; break;
    case EffectPlaySource::handOrTrash: source = CardMoveSource::handOrTrash; break;
    case EffectPlaySource::pendingSource: source = CardMoveSource::pendingSource; break;
    default: break;
  }
  return CardMoveDescriptor{.source = source, .destination = CardMoveDestination::field,
                            .selectionKey = effect.selectionKey, .filter = effect.filter,
                            .selectionMode = effect.selectionMode, .target = effect.target,
                            .characterOnly = effect.playCardType == EffectPlayCardType::character,
                            .deckLimit = source == CardMoveSource::deck ? effect.amount : 0,
                            .asRested = effect.asRested, .triggersOnPlay = true,
                            .grantsPrintedRush = source != CardMoveSource::pendingSource,
                            .selectionAmount = effect.selectionAmount};
}

CardMoveDescriptor boardMoveCardMove(const EffectDefinition& effect) {
  CardMoveDestination destination = CardMoveDestination::trash;
  if (effect.boardMoveKind == EffectBoardMoveKind::returnToHand) destination = CardMoveDestination::hand;
  if (effect.boardMoveKind == EffectBoardMoveKind::bottomDeck) destination = CardMoveDestination::bottomDeck;
  return CardMoveDescriptor{.source = CardMoveSource::field, .destination = destination,
                            .selectionKey = effect.selectionKey, .filter = effect.filter,
                            .selectionMode = effect.selectionMode, .target = effect.target, .characterOnly = true,
                            .selectionAmount = effect.selectionAmount};
}

CardMoveDescriptor lifeOperationEffect(const EffectDefinition& effect) {
  return CardMoveDescriptor{.source = CardMoveSource::life, .destination = CardMoveDestination::bottomDeck,
                            .selectionKey = effect.selectionKey, .filter = effect.filter,
                            .selectionMode = effect.selectionMode, .target = effect.target,
                            .lifeSelection = effect.lifeSelection, .selectionAmount = effect.selectionAmount};
}

std::vector<std::string> trashPairPlayOrderSelectionKeys(const EffectDefinition& effect, const PendingEffect& pending) {
  std::vector<std::string> keys;
  if (pending.storedSelectedTargets.contains("__activePairCard")) keys.push_back("__activePairCard");
  for (const auto& key : lookedDeckSelectionKeys(effect)) {
    if (const std::string* value = pending.storedSelectedTargets.find(key); value && !value->empty()) {
      keys.push_back(key);
    }
  }
  return keys;
}

bool effectPlaysCharacterFromSelection(const EffectDefinition& effect, const PendingEffect& pending) {
  if (playFromZonePlaysToField(effect) && !playFromZonePlaysPendingSource(effect)) return true;
  if (effect.type == EffectType::playOrAddLifeFromZone) {
    const std::string* destination = pending.storedSelectedTargets.find("__playOrLifeDestination");
    return destination && *destination == "play";
  }
  if (effect.type == EffectType::playCharacterPairFromTrash ||
      effect.type == EffectType::revealHandThenPlayOneAndRestOtherIfCheap) {
    return true;
  }
  if (effect.type == EffectType::searchDeckAndMoveSelection) {
    return effect.selectedDestination == EffectCardDestination::field;
  }
  const auto packet = lookedDeckPacketDescriptorForEffect(effect);
  return packet && packet->selection && packet->selection->destination == EffectCardDestination::field;
}

std::optional<std::string> validatePendingSourcePlaySelection(const GameState& state, const PendingEffect& pending,
                                                              const EffectDefinition&,
                                                              const std::string& selectedInstanceId) {
  if (selectedInstanceId != pending.sourceCard.instanceId) return "The chosen source card is not valid.";
  if (cardDefinition(state, pending.sourceCard.publicId).type != CardType::character) {
    return "Only Character cards can be played.";
  }
  return std::nullopt;
}

GameAction actionWithStoredSelectedTargets(const PendingEffect& pending, const GameAction& action) {
  if (pending.storedSelectedTargets.empty()) return action;
  OrderedMap<std::string, std::string> merged = pending.storedSelectedTargets;
  for (const auto& [key, value] : action.selectedTargets) merged = merged.set(key, value);
  GameAction combined = action;
  combined.selectedTargets = std::move(merged);
  return combined;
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

// Board effect targets.
bool modifierBoardTargetIsActionable(const GameState&, const BoardCard&, const EffectDefinition&, const std::string&,
                                     std::optional<CardType>, const std::string&, const BoardLocation&) {
  return true;
}

namespace {

BoardEffectDescriptor plainBoardEffect(const EffectDefinition& effect, BoardEffectAction action,
                                       bool requiresCharacter = false) {
  const std::string text = "Choose a valid target.";
  return BoardEffectDescriptor{.action = action, .target = effect.target, .selectionKey = effect.selectionKey,
                               .filter = effect.filter, .selectionMode = effect.selectionMode,
                               .promptMessage = text, .notOnFieldMessage = text, .illegalTargetMessage = text,
                               .mismatchMessage = text, .amount = effect.amount, .duration = effect.modifierDuration,
                               .keyword = effect.keyword, .requiresCharacter = requiresCharacter,
                               .selectionAmount = effect.selectionAmount,
                               .reusePreviousSelection = effect.reusePreviousSelection};
}

}  // namespace

BoardEffectDescriptor modifierBoardEffect(const EffectDefinition& effect) {
  if (effect.modifierKind == EffectModifierKind::keyword) return plainBoardEffect(effect, BoardEffectAction::grantKeyword);
  if (effect.modifierKind == EffectModifierKind::cost) {
    if (effect.modifierOperation == EffectModifierOperation::setToZero) {
      BoardEffectDescriptor descriptor = plainBoardEffect(effect, BoardEffectAction::modifyCost);
      descriptor.amount = -999;
      return descriptor;
    }
    return plainBoardEffect(effect, BoardEffectAction::modifyCost);
  }
  if (effect.modifierOperation == EffectModifierOperation::setToZero) {
    return plainBoardEffect(effect, BoardEffectAction::setPowerToZero);
  }
  return plainBoardEffect(effect, BoardEffectAction::modifyPower);
}

BoardEffectDescriptor setActiveBoardEffect(const EffectDefinition& effect) {
  return plainBoardEffect(effect, BoardEffectAction::setBoardCharacterActive);
}

BoardEffectDescriptor restBoardEffect(const EffectDefinition& effect) {
  return plainBoardEffect(effect, BoardEffectAction::restBoardCharacter);
}

BoardEffectDescriptor koBoardEffect(const EffectDefinition& effect) {
  return plainBoardEffect(effect, BoardEffectAction::koTarget, true);
}

SpecialEffectAction modifierBasePowerAction(const EffectDefinition& effect) {
  if (effect.modifierOperation == EffectModifierOperation::swap) return SpecialEffectAction::swapBasePower;
  switch (effect.modifierValueSource) {
    case EffectModifierValueSource::attackerPower: return SpecialEffectAction::setSourceBasePowerToAttackerPower;
    case EffectModifierValueSource::targetPower: return SpecialEffectAction::setSourceBasePowerToTargetPower;
    case EffectModifierValueSource::opponentLeaderPower:
      return SpecialEffectAction::setSourceBasePowerToOpponentLeaderPower;
    default: return SpecialEffectAction::setBasePower;
  }
}

// The zone choices. The rest-DON!!-then-power choice is recognised by the shape of its
// two effects so that the DON!! it rests add up; it offers no targets yet.
#define ZELK_NO_ZONE_CHOICE(name)                                                                       \
  std::optional<PendingChoiceDescriptor> name(const GameState&, const PendingEffect&,                  \
                                              const std::vector<EffectDefinition>&) {                   \
    return std::nullopt;                                                                               \
  }
ZELK_NO_ZONE_CHOICE(simpleTrashPairActiveChoice)
ZELK_NO_ZONE_CHOICE(simplePlayOrAddLifeFromZoneChoice)
ZELK_NO_ZONE_CHOICE(simplePendingSourcePlayChoice)
ZELK_NO_ZONE_CHOICE(simpleRevealedHandPlayChoice)
ZELK_NO_ZONE_CHOICE(simpleHandPlayChoice)
ZELK_NO_ZONE_CHOICE(simpleHandOrTrashPlayChoice)
ZELK_NO_ZONE_CHOICE(simpleHandBottomDeckChoice)
ZELK_NO_ZONE_CHOICE(simpleHandTrashChoice)
ZELK_NO_ZONE_CHOICE(simpleTrashPairChoice)
ZELK_NO_ZONE_CHOICE(simpleTrashChoice)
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

// Player views: a DON!! cost that the public DON!! of the owner can never pay.
bool abilityHasImpossiblePublicDonCost(const GameState& state, const PendingEffect& pending) {
  std::int64_t restDon = 0;
  std::int64_t donMinus = 0;
  bool hasDonCost = false;
  for (const auto& cost : pending.ability.costs) {
    if (cost.action == CostAction::rest && cost.subject == CostSubject::don) {
      restDon += cost.amount;
      hasDonCost = true;
    } else if (cost.action == CostAction::donMinus && cost.subject == CostSubject::none) {
      donMinus += cost.minAmount.value_or(cost.amount);
      hasDonCost = true;
    }
  }
  if (!hasDonCost) return false;
  const GamePlayer* owner = findPlayer(state, pending.ownerPlayerId);
  if (!owner) return true;
  const auto activeDon = std::count_if(owner->costArea.begin(), owner->costArea.end(),
                                       [](const DonCard& don) { return !don.rested; });
  return restDon > activeDon || donMinus > donOnFieldCount(*owner);
}

}  // namespace zelk::engine::detail
