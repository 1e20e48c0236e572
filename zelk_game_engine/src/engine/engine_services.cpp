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
constexpr std::size_t ruleLogLimit = 64;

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

bool faceUpLifeToHandGoesBottomDeck(const GameState& state, const std::string& playerId, const GameCard& card,
                                    bool sourceLifeFaceUp) {
  const GamePlayer& player = state.playerById(playerId);
  if (player.leader.card.publicId != "ST13-003") return false;
  if (sourceLifeFaceUp) return true;
  return std::any_of(player.life.begin(), player.life.end(), [&](const LifeCard& life) {
    return life.card.instanceId == card.instanceId && life.faceUp;
  });
}

bool effectCanUseOwnDeckDuringPending(const EffectDefinition& effect) {
  if (effect.type == EffectType::playFromZoneEffect && effect.playSource == EffectPlaySource::deck) return true;
  if (effect.type == EffectType::zoneMoveEffect && effect.zoneMoveSource == EffectZoneMoveSource::deckTop) return true;
  switch (effect.type) {
    case EffectType::drawCards:
    case EffectType::drawCardsEqualToLastTrashedByEffect:
    case EffectType::lookAtTopDeckCardsAndMoveSelection:
    case EffectType::searchDeckAndMoveSelection:
    case EffectType::revealTopDeckAndGivePowerToSource:
    case EffectType::returnHandToDeckAndDrawSameCount: return true;
    default: return false;
  }
}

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

GameState queueSpecificAbility(const GameState& state, const AbilityDefinition& ability,
                               const StoredSelections& initialStoredSelectedTargets, const std::string& ownerPlayerId,
                               const GameCard& sourceCard, const std::string& sourceZone,
                               const QueueAbilityOptions& options) {
  if (ability.oncePerTurn) {
    const std::string usedKey = sourceCard.instanceId + "::" + ability.key;
    const auto& used = state.usedOncePerTurnKeys;
    if (std::find(used.begin(), used.end(), usedKey) != used.end()) return state;
    for (const auto& pending : state.pendingEffects) {
      if (pending.sourceCard.instanceId == sourceCard.instanceId && pending.ability.key == ability.key) return state;
    }
  }
  const PendingEffect pending{
      .id = "pending-" + std::to_string(state.pendingEffects.size() + 1) + "-" + sourceCard.instanceId + "-" +
            ability.key,
      .ownerPlayerId = ownerPlayerId,
      .resolverPlayerId = ownerPlayerId,
      .sourceCard = sourceCard,
      .sourceZone = sourceZone,
      .ability = ability,
      .storedSelectedTargets = initialStoredSelectedTargets,
      .sourceLifeIndex = options.sourceLifeIndex,
      .sourceLifeFaceUp = options.sourceLifeFaceUp,
      .simultaneousGroupId = options.simultaneousGroupId,
      .repeatRemaining = options.repeatRemaining};
  GameState queued = state.copyWith({.pendingEffects = state.pendingEffects.pushBack(pending),
                                     .eventLog = appendLog(state.eventLog, "Pending effect: " + ability.key + ".")});
  if (options.simultaneousGroupId) {
    queued = withSimultaneousOrderOwnerResolvers(queued, *options.simultaneousGroupId, ownerPlayerId);
  }
  return queued;
}

GameState queueExplicitAbility(const GameState& state, const AbilityDefinition& ability,
                               const std::string& ownerPlayerId, const GameCard& sourceCard,
                               const std::string& sourceZone, const QueueAbilityOptions& options) {
  AbilityWindowDispatch dispatch{
      .event = EngineEvent{.window = ability.runtimeTiming().window},
      .explicitSource = AbilityWindowSource{ownerPlayerId, sourceCard, sourceZone},
      .explicitAbility = ability,
      .forcePending = options.forcePending,
      .autoPayOptionalCosts = options.autoPayOptionalCosts,
      .sourceLifeIndex = options.sourceLifeIndex,
      .sourceLifeFaceUp = options.sourceLifeFaceUp,
      .resolutionMode = ability.resolutionMode};
  if (options.costPaymentAction) dispatch.costPaymentAction = *options.costPaymentAction;
  if (options.simultaneousGroupId) {
    dispatch.simultaneousGroupIdsByOwnerPlayerId = GroupIds{{ownerPlayerId, *options.simultaneousGroupId}};
  }
  if (ability.resolutionMode == AbilityResolutionMode::immediate) {
    return queueSpecificAbility(state, ability, {}, ownerPlayerId, sourceCard, sourceZone, options);
  }
  return dispatchAbilityWindow(state, dispatch);
}

GameState queueAbilityForSource(const GameState& state, const std::string& ownerPlayerId, const GameCard& card,
                                const std::string& zone, const EngineEvent& event,
                                const std::optional<std::string>& simultaneousGroupId) {
  AbilityWindowDispatch dispatch{.event = event, .explicitSource = AbilityWindowSource{ownerPlayerId, card, zone}};
  if (simultaneousGroupId) {
    dispatch.simultaneousGroupIdsByOwnerPlayerId = GroupIds{{ownerPlayerId, *simultaneousGroupId}};
  }
  dispatch.event.eventCount = 1;
  return dispatchAbilityWindow(state, dispatch);
}

bool dispatchConditionsMet(const GameState& state, const AbilityWindowSource& source, const AbilityDefinition& ability,
                           const AbilityWindowDispatch&) {
  const auto boardCard = findBoardCardByInstanceId(state, source.card.instanceId);
  return conditionsMetForSource(state, source.ownerPlayerId, boardCard ? &*boardCard : nullptr, ability.conditions);
}

namespace {

bool playerMatches(AbilityEventPlayer wanted, const std::string& ownerPlayerId,
                   const std::optional<std::string>& eventPlayerId) {
  if (wanted == AbilityEventPlayer::any) return true;
  if (!eventPlayerId) return false;
  return (wanted == AbilityEventPlayer::self) == (*eventPlayerId == ownerPlayerId);
}

template <typename E>
bool valueMatches(E wanted, E actual) {
  return wanted == E::any || wanted == actual;
}

}  // namespace

bool abilityEventFilterMatches(const std::string& sourceOwnerPlayerId, const AbilityEventFilter& filter,
                               const AbilityWindowDispatch& dispatch) {
  const EngineEvent& event = dispatch.event;
  if (!filter.anyOf.empty()) {
    const bool anyMatches = std::any_of(filter.anyOf.begin(), filter.anyOf.end(), [&](const AbilityEventFilter& f) {
      return abilityEventFilterMatches(sourceOwnerPlayerId, f, dispatch);
    });
    if (!anyMatches) return false;
  }
  return playerMatches(filter.player, sourceOwnerPlayerId, event.eventPlayerId) &&
         playerMatches(filter.affectedPlayer, sourceOwnerPlayerId, event.eventAffectedPlayerId) &&
         valueMatches(filter.cardType, event.eventCardType) &&
         valueMatches(filter.attackTargetType, event.eventAttackTargetType) &&
         valueMatches(filter.phase, event.eventPhase) && valueMatches(filter.cause, event.eventCause) &&
         valueMatches(filter.movement, event.eventMovement) && valueMatches(filter.subject, event.eventSubject) &&
         (!filter.minBaseCost || (event.eventBaseCost && *event.eventBaseCost >= *filter.minBaseCost)) &&
         (!filter.minBasePower || (event.eventBasePower && *event.eventBasePower >= *filter.minBasePower));
}

bool isDonGivenDispatch(const AbilityWindowDispatch& dispatch) {
  return AbilityTimingMapping::windowsMatch(dispatch.event.window, AbilityWindow::onDonGiven) ||
         (dispatch.event.window == AbilityWindow::onDonMoved &&
          dispatch.event.eventMovement == AbilityEventMovement::given);
}

bool dispatchAbilityCanRepeat(const AbilityDefinition& ability, const AbilityWindowDispatch& dispatch) {
  return ability.key == "tw02-002-don-given-cost-reduction" && isDonGivenDispatch(dispatch);
}

GameState clearUsedAbilityKeysForCard(const GameState& state, const std::string& instanceId) {
  const std::string prefix = instanceId + "::";
  std::vector<std::string> kept;
  for (const auto& key : state.usedOncePerTurnKeys) {
    if (key.rfind(prefix, 0) != 0) kept.push_back(key);
  }
  if (kept.size() == state.usedOncePerTurnKeys.size()) return state;
  return state.copyWith({.usedOncePerTurnKeys = ImmutableList<std::string>(std::move(kept))});
}

GameState retagPendingEffectsFromIndex(const GameState& state, std::size_t fromIndex, const GroupIds& groupIdsByOwner) {
  if (fromIndex >= state.pendingEffects.size()) return state;
  std::vector<PendingEffect> pending = state.pendingEffects.vector();
  for (std::size_t i = fromIndex; i < pending.size(); ++i) {
    if (const std::string* id = groupIdsByOwner.find(pending[i].ownerPlayerId)) {
      pending[i] = pending[i].copyWith({.simultaneousGroupId = *id});
    }
  }
  return state.copyWith({.pendingEffects = ImmutableList<PendingEffect>(std::move(pending))});
}

GameState withSimultaneousOrderOwnerResolvers(const GameState& state, const std::string& groupId,
                                              const std::string& ownerPlayerId) {
  const auto inGroup = [&](const PendingEffect& p) {
    return p.simultaneousGroupId == groupId && p.ownerPlayerId == ownerPlayerId;
  };
  if (std::count_if(state.pendingEffects.begin(), state.pendingEffects.end(), inGroup) < 2) return state;
  std::vector<PendingEffect> pending = state.pendingEffects.vector();
  for (auto& entry : pending) {
    if (inGroup(entry)) entry = entry.copyWith({.resolverPlayerId = ownerPlayerId});
  }
  return state.copyWith({.pendingEffects = ImmutableList<PendingEffect>(std::move(pending))});
}

std::vector<AbilityWindowSource> sourcesForAbilityWindow(const GameState& state, const std::string& playerId) {
  const GamePlayer& player = state.playerById(playerId);
  std::vector<AbilityWindowSource> sources{{playerId, player.leader.card, "leader"}};
  for (const auto& character : player.characters) sources.push_back({playerId, character.card, "character"});
  if (player.stage) sources.push_back({playerId, player.stage->card, "stage"});
  return sources;
}

bool sourceHasAbilityForWindow(const GameState& state, const GameCard& card, AbilityWindow window) {
  const CardDefinition& definition = cardDefinition(state, card.publicId);
  return std::any_of(definition.abilities.begin(), definition.abilities.end(), [&](const AbilityDefinition& ability) {
    return AbilityTimingMapping::windowsMatch(ability.runtimeTiming().window, window);
  });
}

std::optional<NoDecisionPendingAction> noDecisionActionForPending(const GameState&, const PendingEffect&) {
  return std::nullopt;
}

GameState autoResolvePendingEffect(const GameState& state, const PendingEffect&) { return state; }

GameState finishPendingResolution(const GameState& state, const PendingEffect& pending, bool,
                                  const FinishPendingOptions& options) {
  std::vector<PendingEffect> kept;
  for (const auto& entry : state.pendingEffects) {
    if (entry.id != pending.id) kept.push_back(entry);
  }
  GameState current = state.copyWith(
      {.pendingEffects = ImmutableList<PendingEffect>(std::move(kept)),
       .eventLog = appendLog(state.eventLog, "Resolved effect: " + pending.ability.key + ".")});
  current = flushDeferredLifeAddedToHandEvents(flushDeferredAutoEvents(current));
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

GameResult declinePendingEffect(const GameState& state, const GameAction& action) {
  if (auto answered = resolveCombatKoReplacementPending(state, action, true)) return *answered;
  if (state.pendingEffects.empty() || state.pendingEffects.front().resolverPlayerId != action.playerId) {
    return GameResult::rejectedCode(state, "no_pending_effect", "There is no pending effect for this player.");
  }
  return accept(state, processRuleState(finishPendingResolution(state, state.pendingEffects.front(), false)));
}

GameResult accept(const GameState& before, GameState after) {
  ImmutableList<GameEvent> events = eventsSince(before, after);
  if (!after.cardsDrawnThisActionByPlayer.empty()) {
    after = after.copyWith({.cardsDrawnThisActionByPlayer = OrderedMap<std::string, std::int64_t>{}});
  }
  return GameResult::acceptedWith(std::move(after), std::move(events));
}

ImmutableList<std::string> appendLog(const ImmutableList<std::string>& lines, std::string line) {
  // Only the newest lines are copied, into a list sized once.
  const std::size_t keep = std::min(lines.size(), ruleLogLimit - 1);
  std::vector<std::string> next;
  next.reserve(keep + 1);
  next.insert(next.end(), lines.end() - static_cast<std::ptrdiff_t>(keep), lines.end());
  next.push_back(std::move(line));
  return ImmutableList<std::string>(std::move(next));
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

GameResult withActionGameLog(const GameState&, const GameAction&, GameResult result) { return result; }

GameState initializeGameLog(const GameState& state, const MatchSetup&) { return state; }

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

std::vector<std::string> drawnPublicIdsFromDetails(const OrderedMap<std::string, std::string>& details) {
  std::vector<std::string> ids;
  const std::string* listed = details.find("_privateDrawnPublicIds");
  if (!listed) return ids;
  for (const auto& piece : storedSelectionIds(*listed)) {
    const auto first = piece.find_first_not_of(" \t\n\r");
    if (first == std::string::npos) continue;
    ids.push_back(piece.substr(first, piece.find_last_not_of(" \t\n\r") - first + 1));
  }
  return ids;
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

ImmutableList<GameLogEntry> publicGameLogForViewer(const GameState& state, const std::string&) { return state.gameLog; }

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

GameState queueDeclaredEventAbility(const GameState& state, const AbilityDefinition& ability, std::int64_t printedCost,
                                    const std::string& playerId, const GameCard& card, bool dispatchEventActivated) {
  const GameState queued = queueExplicitAbility(state, ability, playerId, card, "trash");
  return dispatchEventActivated ? queueEventActivated(queued, playerId, printedCost) : queued;
}

GameState withPermanentPlayMotionGroups(const GameState& finalState, const GameState&, const GameState&) {
  return finalState;
}

bool hasDeckEmptyWinReplacement(const GameState&, const std::string&) { return false; }
bool hasDelayedDeckEmptyLossReplacement(const GameState&, const std::string&) { return false; }

namespace {

CostPayment standInPayment(const GameState& state, const AbilityCostDescriptor& descriptor) {
  return CostPayment{.state = state, .amount = descriptor.amount, .complete = true};
}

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

std::string paidCostKey(std::size_t index) { return "__paidCost:" + std::to_string(index); }

bool costMarkedPaid(const PendingEffect& pendingEffect, std::size_t index) {
  return pendingEffect.storedSelectedTargets.contains(paidCostKey(index));
}

// Tries the completion actions of each unpaid cost in turn on copies of the state.
bool remainingCostsFrom(const GameState& state, const PendingEffect& pendingEffect, std::size_t index) {
  const auto& costs = pendingEffect.ability.costs;
  if (index >= costs.size()) return true;
  const AbilityCostDescriptor descriptor = abilityCostDescriptor(costs[index]);
  const bool variableMinimumReached =
      descriptor.isVariableDonMinus() && pendingEffect.resolutionProgress >= descriptor.minAmount.value_or(1);
  if (costMarkedPaid(pendingEffect, index) || variableMinimumReached) {
    return remainingCostsFrom(state, pendingEffect, index + 1);
  }
  const AbilityCostPlan plan = AbilityCostPlan::fromDescriptor(descriptor);
  bool completed = false;
  costCompletionActionsForCost(state, pendingEffect, descriptor).forEach([&](const GameAction& action) {
    const CostPayment payment = payAbilityCostPlan(state, pendingEffect, plan, action);
    if (payment.error) return true;
    if (!payment.complete) {
      completed = true;
      return false;
    }
    const PendingEffect next = pendingEffect.copyWith(
        {.resolutionProgress = 0,
         .storedSelectedTargets = pendingEffect.storedSelectedTargets.set(paidCostKey(index), "true")});
    completed = remainingCostsFrom(payment.state, next, index + 1);
    return !completed;
  });
  return completed;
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

CostPayment payDonCost(const GameState& state, const PendingEffect&, const DonCostPlan& plan, const GameAction&) {
  return standInPayment(state, plan.descriptor);
}

CostPayment payCardMovementCost(const GameState& state, const PendingEffect&, const CardMovementCostPlan& plan,
                                const GameAction&) {
  return standInPayment(state, plan.descriptor);
}

CostPayment payBoardStateCost(const GameState& state, const PendingEffect&, const BoardStateCostPlan& plan,
                              const GameAction&) {
  return standInPayment(state, plan.descriptor);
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

bool removalTargetIsActionable(const GameState& state, const BoardCard& card, const std::string& playerId) {
  return boardProtectionAllowsAction(state, playerId, BoardProtectionAction::effectRemoval, true, card);
}

std::vector<EffectDefinition> activeEffectsForPendingStep(const GameState&, const PendingEffect& pendingEffect) {
  std::vector<EffectDefinition> effects;
  for (const auto& effect : pendingEffect.ability.effects) {
    if (effect.resolutionStep == pendingEffect.resolutionStep) effects.push_back(effect);
  }
  return effects;
}

std::vector<EffectChoiceOption> effectModeOptionsForEffect(const GameState&, const PendingEffect&,
                                                           const EffectDefinition& effect) {
  return effect.choiceOptions.vector();
}

bool remainingAbilityCostsCanBeCompleted(const GameState& state, const PendingEffect& pendingEffect) {
  if (pendingEffect.costsPaid) return true;
  return remainingCostsFrom(state, pendingEffect, 0);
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

const PendingEffect* pendingForPlayer(const GameState& state, const std::string& playerId) {
  if (state.pendingEffects.empty() || state.pendingEffects.front().resolverPlayerId != playerId) return nullptr;
  return &state.pendingEffects.front();
}

bool pendingAwaitsLifeTriggerDecision(const PendingEffect& pendingEffect) {
  return pendingEffect.sourceZone == "life" && !pendingEffect.triggerAccepted && !pendingEffect.costsPaid;
}

bool isLifeDamageToHandPending(const PendingEffect& pendingEffect) {
  return pendingEffect.ability.key == "__life_damage_to_hand__";
}

std::optional<std::string> triggerActivationCostError(const GameState&, const PendingEffect&) { return std::nullopt; }

bool pendingCostPaymentStarted(const PendingEffect& pendingEffect) {
  if (pendingEffect.resolutionProgress > 0) return true;
  const auto& stored = pendingEffect.storedSelectedTargets;
  return std::any_of(stored.begin(), stored.end(), [](const auto& entry) { return entry.first.starts_with("__paidCost:"); });
}

bool pendingAwaitsActivationChoice(const PendingEffect& pendingEffect) {
  const auto& costs = pendingEffect.ability.costs;
  return !pendingEffect.costsPaid && !pendingCostPaymentStarted(pendingEffect) && !costs.empty() &&
         std::all_of(costs.begin(), costs.end(), [](const CostDefinition& cost) {
           return cost.action == CostAction::choice && cost.subject == CostSubject::none;
         });
}

bool pendingAbilityCanBeDeclined(const PendingEffect& pendingEffect) { return pendingEffect.ability.optional; }

bool pendingCanDeclineBeforeCostPayment(const PendingEffect& pendingEffect) {
  if (pendingEffect.costsPaid || pendingCostPaymentStarted(pendingEffect) || pendingEffect.ability.costs.empty()) {
    return false;
  }
  return pendingAbilityCanBeDeclined(pendingEffect);
}

bool pendingHasStartedProgressiveDonMinusCost(const PendingEffect& pendingEffect) {
  const auto& costs = pendingEffect.ability.costs;
  return pendingEffect.resolutionProgress > 0 &&
         std::any_of(costs.begin(), costs.end(), [](const CostDefinition& cost) {
           return cost.action == CostAction::donMinus && cost.subject == CostSubject::none;
         });
}

std::optional<PendingEffectChoiceView> simplePendingEffectChoice(const GameState&, const PendingEffect&) {
  return std::nullopt;
}

std::optional<PendingEffectChoiceView> simplePendingEffectChoiceDescriptor(const GameState&, const PendingEffect&) {
  return std::nullopt;
}

bool declineResolvesCurrentChoice(const GameState& state, const PendingEffect& pendingEffect) {
  if (pendingAwaitsLifeTriggerDecision(pendingEffect)) return false;
  if (pendingAwaitsActivationChoice(pendingEffect) && pendingEffect.ability.optional) return false;
  if (pendingEffect.costsPaid) return true;
  if (pendingAbilityCanBeDeclined(pendingEffect) || pendingCanDeclineBeforeCostPayment(pendingEffect)) return false;
  const auto choice = simplePendingEffectChoice(state, pendingEffect);
  return choice && choice->optional;
}

bool declaredEventAbilityCostsAvailable(const GameState& state, const std::string& playerId, const GameCard&,
                                        const AbilityDefinition& ability) {
  const GamePlayer* player = findPlayer(state, playerId);
  return player && activationCostsAvailable(state, *player, nullptr, nullptr, ability);
}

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

}  // namespace zelk::engine::detail
