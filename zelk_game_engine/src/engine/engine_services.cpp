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

GameResult notYetAvailable(const GameState& state) {
  return GameResult::rejectedCode(state, "unsupported_action", "This action is not available yet.");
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
  if (state.pendingEffects.empty() || state.pendingEffects.front().resolverPlayerId != action.playerId) {
    return GameResult::rejectedCode(state, "no_pending_effect", "There is no pending effect for this player.");
  }
  return accept(state, processRuleState(finishPendingResolution(state, state.pendingEffects.front(), true)));
}

GameResult declinePendingEffect(const GameState& state, const GameAction& action) {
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

GameResult trainingAction(const GameState& state, const GameAction&) { return notYetAvailable(state); }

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

GameState queueDeclaredEventAbility(const GameState& state, const AbilityDefinition& ability, std::int64_t printedCost,
                                    const std::string& playerId, const GameCard& card, bool dispatchEventActivated) {
  const GameState queued = queueExplicitAbility(state, ability, playerId, card, "trash");
  return dispatchEventActivated ? queueEventActivated(queued, playerId, printedCost) : queued;
}

GameState withPermanentPlayMotionGroups(const GameState& finalState, const GameState&, const GameState&) {
  return finalState;
}

bool counterEventHasSupportedUiFlow(const GameState&, const GameAction&, const GamePlayer&, const GameCard&,
                                    const AbilityDefinition&, const ImmutableList<DonCard>&) {
  return true;
}

GameResult activateAbility(const GameState& state, const GameAction&) { return notYetAvailable(state); }
GameResult declareAttack(const GameState& state, const GameAction&) { return notYetAvailable(state); }
GameResult activateBlocker(const GameState& state, const GameAction&) { return notYetAvailable(state); }
GameResult activateCounter(const GameState& state, const GameAction&) { return notYetAvailable(state); }
GameResult advanceCombat(const GameState& state, const GameAction&) { return notYetAvailable(state); }

GameState stabilizeNoDecisionCombat(GameState state) { return state; }

std::optional<GameState> applyAutomaticMandatoryCombatKoReplacement(const GameState&, const PendingEffect&) {
  return std::nullopt;
}

bool hasDeckEmptyWinReplacement(const GameState&, const std::string&) { return false; }
bool hasDelayedDeckEmptyLossReplacement(const GameState&, const std::string&) { return false; }

std::vector<GameActionHint> pendingActionHints(const GameState&, const std::string&, const PendingEffect&) { return {}; }
std::vector<GameActionHint> abilityActionHints(const GameState&, const std::string&, const GamePlayer&) { return {}; }
std::vector<GameActionHint> attackActionHints(const GameState&, const std::string&, const GamePlayer&) { return {}; }
std::vector<GameActionHint> combatActionHints(const GameState&, const std::string&) { return {}; }

// ---- Combat and looked-deck packets, as the game log reads them ----

std::string combatCardKey(const std::string& playerId, const std::string& instanceId, bool isLeader) {
  return playerId + "|" + (isLeader ? "leader" : "character") + "|" + instanceId;
}

namespace {

std::optional<BoardCard> combatSide(const GameState& state, const std::string& playerId, const std::string& instanceId,
                                    bool isLeader) {
  const GamePlayer* player = findPlayer(state, playerId);
  if (!player) return std::nullopt;
  if (isLeader) {
    if (player->leader.card.instanceId == instanceId) return player->leader;
    return std::nullopt;
  }
  return ownedBoardCard(*player, instanceId);
}

}  // namespace

bool combatCardsPresent(const GameState& state, const CombatState& combat) {
  return combatSide(state, combat.attackerPlayerId, combat.attackerInstanceId, combat.attackerIsLeader) &&
         combatSide(state, combat.defenderPlayerId, combat.targetInstanceId, combat.targetIsLeader);
}

BoardCard combatAttacker(const GameState& state, const CombatState& combat) {
  return *combatSide(state, combat.attackerPlayerId, combat.attackerInstanceId, combat.attackerIsLeader);
}

CombatBattlePowers combatBattlePowers(const GameState& state, const CombatState& combat) {
  const auto power = [&](const std::string& playerId, const std::string& instanceId, bool isLeader) -> std::int64_t {
    const auto card = combatSide(state, playerId, instanceId, isLeader);
    if (!card) return 0;
    const std::int64_t* extra = combat.counterPowerByCardKey.find(combatCardKey(playerId, instanceId, isLeader));
    return ContinuousEffects::boardPower(state, playerId, *card, isLeader, extra ? *extra : 0);
  };
  return CombatBattlePowers{
      .attackerPower = power(combat.attackerPlayerId, combat.attackerInstanceId, combat.attackerIsLeader),
      .targetPower = power(combat.defenderPlayerId, combat.targetInstanceId, combat.targetIsLeader)};
}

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

}  // namespace zelk::engine::detail
