/*
 * Turns abilities into entries of the state's pending queue and looks after those entries until
 * they leave it. queueSpecificAbility does the main work: it splits the ability into steps, picks
 * the cards to show, may pay the costs, and then runs the effect, advances it to its first choice
 * or appends it. The explicit and per-source entry points only build a dispatch for
 * dispatchAbilityWindow, while the matching functions decide whether an event, its count and the
 * conditions fit a source. The game state is not changed in place: each queue operation returns
 * either the state it was given or a changed copy, so the caller must carry on with the result.
 */
#include "engine/engine_pending.h"

#include <algorithm>
#include <set>
#include <utility>

#include "engine/engine_effect_plan.h"
#include "engine/engine_rule_tally.h"
#include "engine/engine_internal.h"

namespace zelk::engine::detail {
namespace {

// Both dispatchAbilityCanRepeat and pendingShouldRepeat compare with this key, so it is the only
// ability that repeats. If the key in the card data changes without this one, the repeats stop
// with no error.
constexpr std::string_view donGivenRepeatKey = "tw02-002-don-given-cost-reduction";
// The text after the prefix is read as an integer, so "donGivenAtLeast=2" asks for an event count
// of at least 2.
constexpr std::string_view pendingDonGivenPrefix = "donGivenAtLeast=";
constexpr std::string_view pendingDonReturnedPrefix = "donReturnedAtLeast=";

// substr cuts the length to what the text has, so a text shorter than the prefix simply compares
// unequal.
bool pendingStartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Only the type and the player are set, so an effect run with this action finds no selection made
// by a player.
GameAction freshResolveAction(const std::string& playerId) {
  return GameAction{.type = GameActionType::resolvePendingEffect, .playerId = playerId};
}

GameState appendQueued(const GameState& state, const PendingEffect& pending) {
  // The rule log reaches every viewer, and a face-down Life Trigger's key names its card.
  const bool hiddenTrigger = pending.sourceZone == "life" && !pending.sourceLifeFaceUp;
  const std::string named = hiddenTrigger ? std::string("Life Trigger") : pending.ability.key;
  // The log line travels with the new entry through withPendingAppended, so in a finished match
  // neither of them is added.
  return withPendingAppended(state, pending, {.eventLog = appendLog(state.eventLog, "Pending effect: " + named + ".")});
}

// The order of the conditions is kept. When nothing is dropped, the given list itself is returned
// and no new list is built.
template <typename Keep>
ImmutableList<AbilityCondition> conditionsWhere(const ImmutableList<AbilityCondition>& conditions, Keep keep) {
  std::vector<AbilityCondition> kept;
  for (const auto& condition : conditions) {
    if (keep(condition)) kept.push_back(condition);
  }
  if (kept.size() == conditions.size()) return conditions;
  return ImmutableList<AbilityCondition>(std::move(kept));
}

// These conditions ask about the size of the event, which only the dispatch knows. They are
// therefore judged by dispatchEventCountConditionsMet and taken out before the general condition
// checks run.
bool isDispatchEventCountCondition(const AbilityCondition& condition) {
  return donReturnedAtLeastConditionAmount(condition).has_value() ||
         donGivenAtLeastConditionAmount(condition).has_value();
}

bool windowIsOneOf(AbilityWindow window, std::initializer_list<AbilityWindow> windows) {
  return std::find(windows.begin(), windows.end(), window) != windows.end();
}

// The rule that decides which cards an ability shows at queue time, for the origins.
enum class RevealRule { ownLife, opponentLife, deck, none };

// The separate passes give own Life priority over the opponent's across the whole ability,
// whatever the order of its effects. An ability that looks at the opponent's Life first and at its
// owner's Life second still yields ownLife.
RevealRule lifeRevealRule(const AbilityDefinition& ability) {
  for (const auto& effect : ability.effects) {
    if (effectHasMarker(effect, "lookAllLifeAndReorder")) return RevealRule::ownLife;
  }
  for (const auto& effect : ability.effects) {
    if ((effect.type == EffectType::lookAllLifeAndReorder && effect.target != EffectTarget::opponentLife) ||
        effect.type == EffectType::lookAllLifeMoveOneToTopDeckAndReorderRest) {
      return RevealRule::ownLife;
    }
  }
  for (const auto& effect : ability.effects) {
    if (effect.type == EffectType::lookAllLifeAndReorder && effect.target == EffectTarget::opponentLife) {
      return RevealRule::opponentLife;
    }
  }
  return RevealRule::none;
}

// Keeps the Life order but loses whether a card is face up; revealedCardOriginsForAbility records
// that separately.
ImmutableList<GameCard> lifeCardsOf(const GamePlayer& player) {
  std::vector<GameCard> cards;
  cards.reserve(player.life.size());
  for (const auto& life : player.life) cards.push_back(life.card);
  return ImmutableList<GameCard>(std::move(cards));
}

// With "up to", the player picks the amount, so such an effect needs a step of its own; see
// abilityWithDonDeckChoicesSplit.
bool isDonDeckChoice(const EffectDefinition& effect) {
  return effect.type == EffectType::donEffect && effect.donAction == EffectDonAction::addFromDeck &&
         effect.selectionMode == EffectSelectionMode::upTo;
}

}  // namespace

// --- Queueing ---------------------------------------------------------------------------

std::string newPendingId(const GameState& state, const std::string& sourceInstanceId, const std::string& suffix) {
  // Above every number the match has queued, so that an effect that has left the queue
  // never shares its id with a later one; the queued ones count too, for a state that was
  // written before the match kept that number.
  auto last = std::max(state.lastPendingIdNumber, static_cast<std::int64_t>(state.pendingEffects.size()));
  // With a stored number of 7 and queued ids numbered 3 and 9, the result starts with
  // "pending-10-".
  for (const auto& queued : state.pendingEffects) last = std::max(last, pendingIdNumber(queued.id));
  return "pending-" + std::to_string(last + 1) + "-" + sourceInstanceId + "-" + suffix;
}

GameState withPendingAppended(const GameState& state, const PendingEffect& pending, GameStateChanges changes) {
  // Nothing is queued in a match that has ended.
  if (state.status == GameStatus::finished) return state;
  // Any queue already set in the changes is overwritten; their other fields are applied in the
  // same copy. In a finished match the early return drops them all.
  changes.pendingEffects = state.pendingEffects.pushBack(pending);
  return state.copyWith(changes);
}

// The result need not hold a new entry. The given state comes back when the ability is already
// used or queued, when its DON cost is impossible, or when automatic payment fails; and an effect
// that needs no choice may already have been carried out.
GameState queueSpecificAbility(const GameState& state, const AbilityDefinition& ability,
                               const StoredSelections& initialStoredSelectedTargets, const std::string& ownerPlayerId,
                               const GameCard& sourceCard, const std::string& sourceZone,
                               const QueueAbilityOptions& options) {
  // This split copy is what gets stored, so a resolution step of the pending effect refers to its
  // numbering and not to the one in the card definition.
  const AbilityDefinition split = abilityWithLooksAlone(abilityWithDonDeckChoicesSplit(ability));
  if (oncePerTurnAbilityAlreadyQueuedOrUsed(state, sourceCard, ability)) return state;
  if (options.mergeWithQueuedRepeat) {
    GameState merged = mergeQueuedRepeatedPending(state, split, ownerPlayerId, options.repeatRemaining, sourceCard);
    // A merge that found no matching entry returns the state as it was, with the same list
    // storage. Different storage therefore proves that an entry was raised, and no second one may
    // be added.
    if (!merged.pendingEffects.sharesItemsWith(state.pendingEffects)) return merged;
  }

  // Taken from the state before any cost is paid. A cost can move cards, so the shown cards are
  // refreshed further down against the state after payment.
  const ImmutableList<GameCard> revealed = revealedCardsForAbility(state, ownerPlayerId, split);
  PendingEffect pending{
      .id = newPendingId(state, sourceCard.instanceId, ability.key),
      .ownerPlayerId = ownerPlayerId,
      .resolverPlayerId = ownerPlayerId,
      .sourceCard = sourceCard,
      .sourceZone = sourceZone,
      .ability = split,
      .revealedCards = revealed,
      .revealedCardOrigins = revealedCardOriginsForAbility(state, ownerPlayerId, split, revealed),
      .storedSelectedTargets = initialStoredSelectedTargets,
      .sourceLifeIndex = options.sourceLifeIndex,
      .sourceLifeFaceUp = options.sourceLifeFaceUp,
      .simultaneousGroupId = options.simultaneousGroupId,
      .repeatRemaining = options.repeatRemaining};
  // With forcePending the entry is queued even if its cost cannot be paid.
  if (!options.forcePending && abilityHasImpossiblePublicDonCost(state, pending)) return state;

  GameState current = state;
  if (shouldAutoPayCostsOnExplicitActivation(split, options.autoPayOptionalCosts, options.forcePending, sourceZone)) {
    // Without a payment action from the caller, the costs are paid with an action that has an
    // empty player id and no selections.
    const GameAction payer = options.costPaymentAction.value_or(freshResolveAction(""));
    const CostPayment payment = payAbilityCosts(withPendingResolutionContext(state, pending), pending, payer);
    // A failed payment gives up the whole activation. Returning the original state, not the one
    // from the payment, keeps a partly paid cost from remaining.
    if (payment.error) return state;
    // The resolution context is needed only while paying and is taken off again here, so that it
    // does not stay in the state that is queued.
    current = withoutPendingResolutionContext(payment.state, pending);
    // The draw count from the payment is stored before the entry is marked as paid. The mark also
    // opens the branches below that run the effect at once.
    pending = pendingWithDralvoLeaderHandTrashDrawCount(pending, payment.handTrashDrawCount).copyWith({.costsPaid = true});
  }
  // Must follow the payment, since the shown cards and the player who has to choose are worked out
  // from the current state.
  pending = handoffResolverForCurrentChoice(current, pendingWithFreshRevealedCardsForCurrentStep(current, pending));

  // An ability from the Life zone goes straight to the queue: it is neither run nor advanced here,
  // and having no costs does not mark it as paid.
  if (sourceZone != "life") {
    // An ability without costs counts as paid, which lets it enter one of the two branches below.
    if (!pending.costsPaid && split.costs.empty()) pending = pending.copyWith({.costsPaid = true});
    if (pending.costsPaid && pending.simultaneousGroupId &&
        simultaneousQueuedPendingCanResolveImmediately(current, pending)) {
      // The group id is cleared on a separate copy. If the execution fails, the code falls through
      // and queues the untouched entry, still in its group and with the state from before the
      // attempt.
      const PendingEffect alone = pending.copyWith({.clearSimultaneousGroupId = true});
      const EffectExecution executed = executeEffects(withPendingResolutionContext(current, alone), alone,
                                                      freshResolveAction(alone.resolverPlayerId));
      if (!executed.error) {
        return finishPendingResolution(executed.state, executed.pendingEffect.value_or(alone), true,
                                       {.continueAfterResolution = false});
      }
    } else if (pending.costsPaid && !pending.simultaneousGroupId) {
      // An effect outside a group runs as far as it can without a player. If no entry is left
      // afterwards it is done, and nothing is queued or logged as pending.
      const PendingAdvance advanced =
          advancePendingUntilFirstChoice(withPendingResolutionContext(current, pending), pending);
      if (!advanced.pending) return advanced.state;
      // The advanced state must be kept, because the steps before the first choice have already
      // taken effect in it.
      current = withoutPendingResolutionContext(advanced.state, *advanced.pending);
      pending = handoffResolverForCurrentChoice(current, *advanced.pending);
    }
  }

  GameState queued = appendQueued(current, pending);
  // Has to come after the append, because the function counts the group's queued members and this
  // entry is one of them.
  if (pending.simultaneousGroupId) {
    queued = withSimultaneousOrderOwnerResolvers(queued, *pending.simultaneousGroupId, ownerPlayerId);
  }
  return queued;
}

GameState queueExplicitAbility(const GameState& state, const AbilityDefinition& ability,
                               const std::string& ownerPlayerId, const GameCard& sourceCard,
                               const std::string& sourceZone, const QueueAbilityOptions& options) {
  // The event takes its window from the ability itself, so the two agree. The repeat count and the
  // merge option are not passed on to the dispatch.
  AbilityWindowDispatch dispatch{
      .event = EngineEvent{.window = ability.runtimeWindow()},
      .explicitSource = AbilityWindowSource{ownerPlayerId, sourceCard, sourceZone},
      .explicitAbility = ability,
      .forcePending = options.forcePending,
      .autoPayOptionalCosts = options.autoPayOptionalCosts,
      .sourceLifeIndex = options.sourceLifeIndex,
      .sourceLifeFaceUp = options.sourceLifeFaceUp};
  if (options.costPaymentAction) dispatch.costPaymentAction = *options.costPaymentAction;
  if (options.simultaneousGroupId) {
    // The dispatch keeps group ids per owner, so the single id is filed under this ability's
    // owner.
    dispatch.simultaneousGroupIdsByOwnerPlayerId = GroupIds{{ownerPlayerId, *options.simultaneousGroupId}};
  }
  return dispatchAbilityWindow(state, dispatch);
}

GameState queueAbilityForSource(const GameState& state, const std::string& ownerPlayerId, const GameCard& card,
                                const std::string& zone, const EngineEvent& event,
                                const std::optional<std::string>& simultaneousGroupId) {
  // A shortcut past the dispatch when no board card answers the window. It is taken only if the
  // card's definition is known; otherwise the full dispatch decides.
  if (definitionKnown(state, card) && noBoardCardAnswers(state, event.window, AbilityResolutionMode::queued)) {
    return state;
  }
  AbilityWindowDispatch dispatch{.event = event, .explicitSource = AbilityWindowSource{ownerPlayerId, card, zone}};
  if (simultaneousGroupId) {
    dispatch.simultaneousGroupIdsByOwnerPlayerId = GroupIds{{ownerPlayerId, *simultaneousGroupId}};
  }
  // Only one source is handled here, so the count of the incoming event is replaced by 1. A
  // condition such as "donGivenAtLeast=2" is therefore not met on this path.
  dispatch.event.eventCount = 1;
  return dispatchAbilityWindow(state, dispatch);
}

// --- Matching ---------------------------------------------------------------------------

std::vector<AbilityWindowSource> sourcesForAbilityWindow(const GameState& state, const std::string& playerId) {
  // The order is fixed: Leader, Characters in board order, then the Stage if there is one. An
  // unaffected caller sees abilities in that order.
  const GamePlayer& player = state.playerById(playerId);
  std::vector<AbilityWindowSource> sources{{playerId, player.leader.card, "leader"}};
  for (const auto& character : player.characters) sources.push_back({playerId, character.card, "character"});
  if (player.stage) sources.push_back({playerId, player.stage->card, "stage"});
  return sources;
}

namespace {

// An event without a player satisfies only "any". Otherwise both comparisons must agree: if the
// filter does not want "self" and the event player is the owner, false meets true and the filter
// fails.
bool playerMatches(AbilityEventPlayer wanted, const std::string& ownerPlayerId,
                   const std::optional<std::string>& eventPlayerId) {
  if (wanted == AbilityEventPlayer::any) return true;
  if (!eventPlayerId) return false;
  return (wanted == AbilityEventPlayer::self) == (*eventPlayerId == ownerPlayerId);
}

// Only the filter's side is a wildcard. An event whose own value is "any" does not satisfy a
// filter that names a particular value.
template <typename E>
bool valueMatches(E wanted, E actual) {
  return wanted == E::any || wanted == actual;
}

}  // namespace

// Every field that is set must pass, and then at least one of the alternatives if there are any. A
// default filter accepts every event.
bool abilityEventFilterMatches(const std::string& ownerPlayerId, const AbilityEventFilter& filter,
                               const AbilityWindowDispatch& dispatch) {
  if (filter.isDefault()) return true;
  const EngineEvent& event = dispatch.event;
  if (!playerMatches(filter.player, ownerPlayerId, event.eventPlayerId)) return false;
  if (!playerMatches(filter.affectedPlayer, ownerPlayerId, event.eventAffectedPlayerId)) return false;
  if (!valueMatches(filter.cardType, event.eventCardType)) return false;
  if (!valueMatches(filter.attackTargetType, event.eventAttackTargetType)) return false;
  if (!filter.typeIncludes.empty() && !includesNormalized(event.eventTypeIncludes, filter.typeIncludes)) return false;
  // The event's card is the attacker.
  if (!valueMatches(filter.attackerType, event.eventCardType)) return false;
  // The minimum is inclusive, so a minimum of 5 accepts a base cost of 5. An event that carries no
  // base cost fails; base power works the same way.
  if (filter.minBaseCost && (!event.eventBaseCost || *event.eventBaseCost < *filter.minBaseCost)) return false;
  if (filter.minBasePower && (!event.eventBasePower || *event.eventBasePower < *filter.minBasePower)) return false;
  if (filter.playedUsingCharacterEffect && *filter.playedUsingCharacterEffect != event.playedUsingCharacterEffect) {
    return false;
  }
  if (filter.hasTrigger && *filter.hasTrigger != event.eventHasTrigger) return false;
  if (filter.playedFromZone && filter.playedFromZone != event.eventPlayedFromZone) return false;
  if (!valueMatches(filter.phase, event.eventPhase) || !valueMatches(filter.cause, event.eventCause) ||
      !valueMatches(filter.movement, event.eventMovement) || !valueMatches(filter.subject, event.eventSubject)) {
    return false;
  }
  // The alternatives narrow the fields above and do not replace them: an event that failed an
  // outer field never gets here. Each alternative is a full filter and may hold alternatives of
  // its own.
  if (!filter.anyOf.empty()) {
    return std::any_of(filter.anyOf.begin(), filter.anyOf.end(), [&](const AbilityEventFilter& alternative) {
      return abilityEventFilterMatches(ownerPlayerId, alternative, dispatch);
    });
  }
  return true;
}

// Judges only the conditions about DON given or returned. The others are skipped, so an ability
// without such a condition passes.
bool dispatchEventCountConditionsMet(const GameState& state, const AbilityWindowSource& source,
                                     const AbilityDefinition& ability, const AbilityWindowDispatch& dispatch) {
  const AbilityWindow window = dispatch.event.window == AbilityWindow::onCardKo ? AbilityWindow::characterKo
                                                                                : dispatch.event.window;
  const AbilityEventMovement movement = dispatch.event.eventMovement;
  for (const auto& condition : ability.conditions) {
    if (!isDispatchEventCountCondition(condition)) continue;
    const std::string value = condition.value.value_or("");
    const bool returned = pendingStartsWith(value, pendingDonReturnedPrefix);
    // The condition has one of the two prefixes, so if it is not the "returned" one the "given"
    // length is cut off. A rest that is not a number fails the ability.
    const auto amount = parseConditionInteger(
        std::string_view(value).substr(returned ? pendingDonReturnedPrefix.size() : pendingDonGivenPrefix.size()));
    if (!amount) return false;
    // A general DON move counts only if its direction fits: a "given" condition ignores DON that
    // was returned, and the reverse.
    const bool applies =
        returned ? (window == AbilityWindow::onDonReturned ||
                    (window == AbilityWindow::onDonMoved && movement == AbilityEventMovement::returned))
                 : (window == AbilityWindow::onDonGiven ||
                    (window == AbilityWindow::onDonMoved && movement == AbilityEventMovement::given));
    if (!applies || dispatch.event.eventCount < *amount) return false;
    // A count condition that is also bound to the owner's turn fails while the other player is
    // active, however large the count.
    if (condition.target() == AbilityConditionTarget::turnPlayer &&
        canonicalCheck(condition.target(), condition.check()) == AbilityConditionCheck::ownTurn &&
        state.activePlayerId != source.ownerPlayerId) {
      return false;
    }
  }
  return true;
}

bool dispatchConditionsMet(const GameState& state, const AbilityWindowSource& source, const AbilityDefinition& ability,
                           const AbilityWindowDispatch& dispatch) {
  if (!dispatchEventCountConditionsMet(state, source, ability, dispatch)) return false;
  // At the end of a turn, conditions that can still change while simultaneous effects resolve are
  // left out of this check, so they do not decide here whether the ability matches.
  const bool endOfTurn =
      windowIsOneOf(dispatch.event.window, {AbilityWindow::endOfTurn, AbilityWindow::endOfOpponentTurn});
  AbilityDefinition reduced = ability;
  // The count conditions were settled above. They are removed because the general checks are not
  // given the event and so cannot see its count.
  reduced.conditions = conditionsWhere(ability.conditions, [&](const AbilityCondition& condition) {
    if (isDispatchEventCountCondition(condition)) return false;
    return !(endOfTurn && endTurnConditionCanChangeDuringSimultaneousResolution(condition));
  });

  const bool explicitDispatch = dispatch.explicitAbility.has_value();
  const GamePlayer* owner = findPlayer(state, source.ownerPlayerId);
  const std::optional<BoardCard> boardCard =
      owner ? ownedBoardCard(*owner, source.card.instanceId) : std::optional<BoardCard>{};
  // The source is not on its owner's board. Static and trigger abilities then pass without their
  // remaining conditions being read; the others are checked with no source card.
  if (!boardCard) {
    if (windowIsOneOf(ability.window, {AbilityWindow::staticAbility, AbilityWindow::trigger})) return true;
    return explicitDispatch ? activationGateConditionsMet(state, source.ownerPlayerId, nullptr, reduced)
                            : activationConditionsMet(state, source.ownerPlayerId, nullptr, reduced);
  }
  // These two keys use the plain condition check instead of the activation checks, and do so for
  // explicit dispatches too.
  if (ability.key == "tw04-040-draw" || ability.key == "tw04-040-draw-or-life") {
    return conditionsMet(state, source.ownerPlayerId, *boardCard, reduced);
  }
  // An ability named by the dispatch goes through the gate check; one found by its window goes
  // through the ordinary activation check.
  return explicitDispatch ? activationGateConditionsMet(state, source.ownerPlayerId, &*boardCard, reduced)
                          : activationConditionsMet(state, source.ownerPlayerId, &*boardCard, reduced);
}

bool isDonGivenDispatch(const AbilityWindowDispatch& dispatch) {
  return AbilityTimingMapping::windowsMatch(dispatch.event.window, AbilityWindow::onDonGiven) ||
         (dispatch.event.window == AbilityWindow::onDonMoved &&
          dispatch.event.eventMovement == AbilityEventMovement::given);
}

// Both parts are needed: the repeating ability still runs once when it is dispatched for another
// event.
bool dispatchAbilityCanRepeat(const AbilityDefinition& ability, const AbilityWindowDispatch& dispatch) {
  return ability.key == donGivenRepeatKey && isDonGivenDispatch(dispatch);
}

// Tells only that the card has such an ability. Conditions, costs and earlier use this turn are
// not looked at.
bool sourceHasAbilityForWindow(const GameState& state, const GameCard& card, AbilityWindow window) {
  const CardDefinition& definition = cardDefinition(state, card.publicId);
  return std::any_of(definition.abilities.begin(), definition.abilities.end(), [&](const AbilityDefinition& ability) {
    return AbilityTimingMapping::windowsMatch(ability.runtimeWindow(), window);
  });
}

// --- Queue operations -------------------------------------------------------------------

GameState replacePending(const GameState& state, const PendingEffect& pending) {
  // The entry keeps its place, which matters because pendingForPlayer reads only the front. An id
  // that is not queued leaves the state as it is; nothing is appended.
  std::vector<PendingEffect> entries = state.pendingEffects.vector();
  bool replaced = false;
  for (auto& entry : entries) {
    if (entry.id == pending.id) {
      entry = pending;
      replaced = true;
    }
  }
  if (!replaced) return state;
  return state.copyWith({.pendingEffects = ImmutableList<PendingEffect>(std::move(entries))});
}

GameState removePending(const GameState& state, const PendingEffect& pending) {
  std::vector<PendingEffect> kept;
  for (const auto& entry : state.pendingEffects) {
    if (entry.id != pending.id) kept.push_back(entry);
  }
  // Like its queueing line: a face-down Life card whose Trigger was not activated goes to
  // the hand unseen by the opponent, and its key names the card.
  const bool hiddenTrigger = pending.sourceZone == "life" && !pending.sourceLifeFaceUp && !pending.triggerAccepted;
  // Accepting the Trigger makes the card public, so from then on the log may name it, unlike the
  // line written at queueing. The line is written even if no entry had this id.
  const std::string named = hiddenTrigger ? std::string("Life Trigger") : pending.ability.key;
  return state.copyWith({.pendingEffects = ImmutableList<PendingEffect>(std::move(kept)),
                         .eventLog = appendLog(state.eventLog, "Resolved effect: " + named + ".")});
}

GameState markAbilityUsed(const GameState& state, const std::string& instanceId, const std::string& abilityKey) {
  // oncePerTurnAbilityAlreadyQueuedOrUsed builds the same "instance::ability" text and
  // clearUsedAbilityKeysForCard matches its first part, so the three must change together.
  const std::string key = instanceId + "::" + abilityKey;
  if (containsId(state.usedOncePerTurnKeys, key)) return state;
  return state.copyWith({.usedOncePerTurnKeys = state.usedOncePerTurnKeys.pushBack(key)});
}

GameState clearUsedAbilityKeysForCard(const GameState& state, const std::string& instanceId) {
  // The separator belongs to the prefix: without it, clearing "card-1" would also clear the keys
  // of "card-12".
  const std::string prefix = instanceId + "::";
  std::vector<std::string> kept;
  for (const auto& key : state.usedOncePerTurnKeys) {
    if (!pendingStartsWith(key, prefix)) kept.push_back(key);
  }
  if (kept.size() == state.usedOncePerTurnKeys.size()) return state;
  return state.copyWith({.usedOncePerTurnKeys = ImmutableList<std::string>(std::move(kept))});
}

bool oncePerTurnAbilityAlreadyQueuedOrUsed(const GameState& state, const GameCard& card,
                                           const AbilityDefinition& ability) {
  if (!ability.oncePerTurn) return false;
  if (containsId(state.usedOncePerTurnKeys, card.instanceId + "::" + ability.key)) return true;
  // A queued entry counts as used although its key is not yet marked. Otherwise a second event
  // before the first one resolves would queue the ability twice.
  return std::any_of(state.pendingEffects.begin(), state.pendingEffects.end(), [&](const PendingEffect& pending) {
    return pending.sourceCard.instanceId == card.instanceId && pending.ability.key == ability.key;
  });
}

GameState mergeQueuedRepeatedPending(const GameState& state, const AbilityDefinition& ability,
                                     const std::string& ownerPlayerId, std::int64_t count, const GameCard& card) {
  // Nothing is merged while a pending effect is being resolved; the caller then goes on to make an
  // entry of its own.
  if (count <= 0 || state.pendingResolutionDepth >= 1) return state;
  for (std::size_t i = 0; i < state.pendingEffects.size(); ++i) {
    const PendingEffect& queued = state.pendingEffects[i];
    // The resolver must still be the owner, so an entry that has been handed to the other player
    // for a choice is left alone.
    if (queued.ownerPlayerId == ownerPlayerId && queued.resolverPlayerId == ownerPlayerId &&
        queued.sourceCard.instanceId == card.instanceId && queued.ability.key == ability.key) {
      // Only the counter grows: an entry with 2 runs left that receives 3 more now has 5, and it
      // keeps its id and place.
      return state.copyWith({.pendingEffects = state.pendingEffects.set(
                                 i, queued.copyWith({.repeatRemaining = queued.repeatRemaining + count}))});
    }
  }
  return state;
}

bool pendingShouldRepeat(const PendingEffect& pending) {
  // The counter includes the run that is just ending, so 1 means that this was the last. A count
  // of 3 allows two further runs.
  return pending.ability.key == donGivenRepeatKey && pending.repeatRemaining > 1;
}

GameState continuePendingRepeat(const GameState& state, const PendingEffect& pending) {
  noteCardRuleReached("TW02-002");
  // Each repeat starts afresh at step 0 with no shown cards and no stored choices, but its costs
  // count as paid and are not charged again. The id is kept, so the finished run should have left
  // the queue before this copy is appended.
  PendingEffect again = pending.copyWith({.costsPaid = true,
                                          .triggerAccepted = false,
                                          .resolutionStep = 0,
                                          .resolutionProgress = 0,
                                          .revealedCards = ImmutableList<GameCard>{},
                                          .revealedChoiceResolved = false,
                                          .revealedSelectedCardIds = ImmutableList<std::string>{},
                                          .publicRevealedHandCardIds = ImmutableList<std::string>{},
                                          .revealedCardOrigins = OrderedMap<std::string, RevealedCardOrigin>{},
                                          .storedSelectedTargets = OrderedMap<std::string, std::string>{},
                                          .repeatRemaining = pending.repeatRemaining - 1,
                                          .revealedCardsReservation = RevealedCardsReservation::none(),
                                          .clearSimultaneousGroupId = true});
  again = handoffResolverForCurrentChoice(state, again);
  const PendingAdvance advanced = advancePendingUntilFirstChoice(withPendingResolutionContext(state, again), again);
  // A repeat that meets no choice is finished inside this call and leaves no entry behind.
  if (!advanced.pending) return advanced.state;
  return appendQueued(withoutPendingResolutionContext(advanced.state, *advanced.pending), *advanced.pending);
}

GameState withSimultaneousOrderOwnerResolvers(const GameState& state, const std::string& groupId,
                                              const std::string& ownerPlayerId) {
  const auto inGroup = [&](const PendingEffect& p) {
    return p.simultaneousGroupId == groupId && p.ownerPlayerId == ownerPlayerId;
  };
  // A single effect may stay with the player it was handed to. From two on, the owner has to order
  // them, so each one goes back to the owner.
  if (std::count_if(state.pendingEffects.begin(), state.pendingEffects.end(), inGroup) < 2) return state;
  std::vector<PendingEffect> entries = state.pendingEffects.vector();
  for (auto& entry : entries) {
    if (inGroup(entry) && entry.resolverPlayerId != ownerPlayerId) {
      entry = entry.copyWith({.resolverPlayerId = ownerPlayerId});
    }
  }
  return state.copyWith({.pendingEffects = ImmutableList<PendingEffect>(std::move(entries))});
}

// Meant for entries added since the queue had fromIndex items: the earlier ones keep their groups.
// An owner without an id in the map keeps the tags as they are.
GameState retagPendingEffectsFromIndex(const GameState& state, std::size_t fromIndex, const GroupIds& groupIdsByOwner) {
  if (fromIndex >= state.pendingEffects.size()) return state;
  std::vector<PendingEffect> entries = state.pendingEffects.vector();
  for (std::size_t i = fromIndex; i < entries.size(); ++i) {
    if (const std::string* id = groupIdsByOwner.find(entries[i].ownerPlayerId)) {
      entries[i] = entries[i].copyWith({.simultaneousGroupId = *id});
    }
  }
  return state.copyWith({.pendingEffects = ImmutableList<PendingEffect>(std::move(entries))});
}

std::vector<PendingEffect> pendingEffectsInCurrentSimultaneousGroup(const GameState& state,
                                                                    const PendingEffect& pending) {
  // The result is never empty: without a group, or when no queued entry matches, it holds just the
  // given effect.
  if (!pending.simultaneousGroupId) return {pending};
  std::vector<PendingEffect> group;
  for (const auto& entry : state.pendingEffects) {
    if (entry.simultaneousGroupId == pending.simultaneousGroupId && entry.ownerPlayerId == pending.ownerPlayerId &&
        entry.resolverPlayerId == pending.resolverPlayerId) {
      group.push_back(entry);
    }
  }
  if (group.empty()) return {pending};
  return group;
}

bool pendingWaitsForChosenSimultaneousEffect(const GameState& state, const PendingEffect& pending) {
  // The stored value is the id of another entry. The wait ends by itself once that entry leaves
  // the queue, so the mark need not be cleared.
  const std::string* waitFor = pending.storedSelectedTargets.find("__simultaneousWaitFor");
  if (!waitFor) return false;
  return std::any_of(state.pendingEffects.begin(), state.pendingEffects.end(),
                     [&](const PendingEffect& entry) { return entry.id == *waitFor; });
}

ImmutableList<GameCard> revealedCardsForAbility(const GameState& state, const std::string& ownerPlayerId,
                                                const AbilityDefinition& ability) {
  const GamePlayer* owner = findPlayer(state, ownerPlayerId);
  if (!owner) return {};
  // Life comes first: an ability that looks at Life shows only Life cards here, even if it also
  // has an effect on the deck.
  switch (lifeRevealRule(ability)) {
    case RevealRule::ownLife: return lifeCardsOf(*owner);
    case RevealRule::opponentLife: {
      const GamePlayer* opponent = findOpponent(state, ownerPlayerId);
      return opponent ? lifeCardsOf(*opponent) : ImmutableList<GameCard>{};
    }
    default: break;
  }
  for (const auto& effect : ability.effects) {
    // A search, or a play from the deck without a positive amount, shows the whole deck.
    if (effect.type == EffectType::searchDeckAndMoveSelection ||
        (playFromZonePlaysFromDeck(effect) && effect.amount <= 0)) {
      return owner->deck;
    }
  }
  std::int64_t count = 0;
  for (const auto& effect : ability.effects) {
    const bool looks = (effect.type == EffectType::lookAtTopDeckCardsAndMoveSelection ||
                        effect.type == EffectType::lookAtTopDeckCardsAndAddSelectionToLife) &&
                       !effect.lookUpTo;
    // The largest amount counts, not the sum, since the looks all start at the top of the deck:
    // amounts of 3 and 5 show five cards. "Up to" looks are left out here.
    if (looks || playFromZonePlaysFromDeck(effect)) count = std::max(count, effect.amount);
  }
  if (count < 1) return {};
  // Also keeps the end of the range below from running past a deck with fewer cards than asked
  // for.
  if (static_cast<std::size_t>(count) >= owner->deck.size()) return owner->deck;
  return ImmutableList<GameCard>(
      std::vector<GameCard>(owner->deck.begin(), owner->deck.begin() + static_cast<std::ptrdiff_t>(count)));
}

OrderedMap<std::string, RevealedCardOrigin> revealedCardOriginsForAbility(const GameState& state,
                                                                          const std::string& ownerPlayerId,
                                                                          const AbilityDefinition& ability,
                                                                          const ImmutableList<GameCard>& revealedCards) {
  if (revealedCards.empty()) return {};
  const RevealRule rule = lifeRevealRule(ability);
  const GamePlayer* lifeOwner = rule == RevealRule::ownLife        ? findPlayer(state, ownerPlayerId)
                                : rule == RevealRule::opponentLife ? findOpponent(state, ownerPlayerId)
                                                                   : nullptr;
  // Only cards shown from Life get an origin; those from the deck have none.
  if (!lifeOwner) return {};
  std::vector<OrderedMap<std::string, RevealedCardOrigin>::Entry> origins;
  for (std::size_t i = 0; i < lifeOwner->life.size(); ++i) {
    const LifeCard& life = lifeOwner->life[i];
    // Records the position and the facing, which the plain list of shown cards does not carry.
    // Both must come from the same state as that list, or the positions will not fit.
    origins.emplace_back(life.card.instanceId,
                         RevealedCardOrigin{.zone = RevealedCardOriginZone::life, .playerId = lifeOwner->playerId,
                                            .index = static_cast<std::int64_t>(i), .lifeFaceUp = life.faceUp});
  }
  return OrderedMap<std::string, RevealedCardOrigin>(std::move(origins));
}

// Gives each "up to" choice from the DON deck its own step. Step 0 with A and two choices,
// followed by step 1 with B, becomes A at 0, the choices at 1 and 2, and B at 3.
AbilityDefinition abilityWithDonDeckChoicesSplit(const AbilityDefinition& ability) {
  if (std::none_of(ability.effects.begin(), ability.effects.end(), isDonDeckChoice)) return ability;
  // The set is sorted and holds each step once, so steps are visited in order and gaps close:
  // steps 0 and 5 become 0 and 1.
  std::set<std::int64_t> steps;
  for (const auto& effect : ability.effects) steps.insert(effect.resolutionStep);

  // The renumbered effects keep their definition order.
  std::vector<EffectDefinition> renumbered = ability.effects.vector();
  std::int64_t next = 0;
  for (const std::int64_t step : steps) {
    std::vector<std::size_t> group;
    std::size_t choices = 0;
    for (std::size_t i = 0; i < renumbered.size(); ++i) {
      // Reads the original step, not the renumbered one. A new number can equal a later original
      // step, and the effect would then be picked up a second time.
      if (ability.effects[i].resolutionStep != step) continue;
      group.push_back(i);
      if (isDonDeckChoice(ability.effects[i])) ++choices;
    }
    // A step without a choice, or with a choice as its only effect, needs no split and moves as a
    // whole to the next free number.
    if (choices == 0 || group.size() == 1) {
      for (const std::size_t i : group) renumbered[i] = effectWithResolutionStep(ability.effects[i], next);
      ++next;
      continue;
    }
    // The other effects share one step ahead of the choices. A step made up only of choices skips
    // this, so that no empty step is left.
    if (group.size() > choices) {
      for (const std::size_t i : group) {
        if (!isDonDeckChoice(ability.effects[i])) renumbered[i] = effectWithResolutionStep(ability.effects[i], next);
      }
      ++next;
    }
    for (const std::size_t i : group) {
      if (isDonDeckChoice(ability.effects[i])) renumbered[i] = effectWithResolutionStep(ability.effects[i], next++);
    }
  }
  AbilityDefinition split = ability;
  split.effects = ImmutableList<EffectDefinition>(std::move(renumbered));
  // Set even if no number changed, because the ability holds a choice and has to wait in the queue
  // for the player.
  split.resolutionMode = AbilityResolutionMode::queued;
  return split;
}

// --- Predicates -------------------------------------------------------------------------

std::optional<PendingEffect> pendingForPlayer(const GameState& state, const std::string& playerId) {
  // Only the front of the queue can be answered. An effect of this player further back gives none
  // until those before it are gone.
  if (state.pendingEffects.empty() || state.pendingEffects.front().resolverPlayerId != playerId) return std::nullopt;
  return state.pendingEffects.front();
}

bool pendingAwaitsActivationChoice(const PendingEffect& pending) {
  const auto& costs = pending.ability.costs;
  // True only before any payment has begun and if every cost is a bare choice. One real cost among
  // them makes it false, and so does an empty list.
  return !pending.costsPaid && !pendingCostPaymentStarted(pending) && !costs.empty() &&
         std::all_of(costs.begin(), costs.end(), [](const CostDefinition& cost) {
           return cost.action == CostAction::choice && cost.subject == CostSubject::none;
         });
}

bool pendingCostPaymentStarted(const PendingEffect& pending) {
  if (pending.resolutionProgress > 0) return true;
  // Either sign is enough: progress within a cost, or a mark for a cost already paid. The prefix
  // must agree with the keys that paidCostKey makes.
  return std::any_of(pending.storedSelectedTargets.begin(), pending.storedSelectedTargets.end(),
                     [](const auto& entry) { return pendingStartsWith(entry.first, "__paidCost:"); });
}

bool pendingAwaitsProgressiveDonMinusCost(const PendingEffect& pending) {
  return !pending.costsPaid && progressiveDonMinusCost(pending).has_value();
}

bool pendingHasStartedProgressiveDonMinusCost(const PendingEffect& pending) {
  return pendingAwaitsProgressiveDonMinusCost(pending) && pending.resolutionProgress > 0;
}

// A trial search over the unpaid costs in order. Paying one can use up what the next needs, so
// each candidate is tried on the state that the payments before it left.
bool remainingAbilityCostsCanBeCompletedFrom(const GameState& state, const PendingEffect& pending,
                                             std::size_t fromIndex) {
  const auto& costs = pending.ability.costs;
  std::size_t index = fromIndex;
  while (index < costs.size()) {
    const std::string* paid = pending.storedSelectedTargets.find(paidCostKey(index));
    // Stops at the first cost not marked "true"; costs after it are reached only by the recursion.
    if (!paid || *paid != "true") break;
    ++index;
  }
  if (index >= costs.size()) return true;

  const AbilityCostDescriptor descriptor = abilityCostDescriptor(costs[index]);
  // Once the minimum of a variable cost is reached it may end there, so it is treated as paid and
  // the search moves to the next cost.
  if (descriptor.isVariableDonMinus() && pending.resolutionProgress >= *descriptor.minAmount) {
    return remainingAbilityCostsCanBeCompletedFrom(state, markPendingCostPaid(pending, index), index + 1);
  }
  bool completable = false;
  // Visited in place: the candidates are tried at once, and the state and the pending
  // effect need no copies that outlive this call.
  forEachCostCompletionAction(state, pending, descriptor, [&](const GameAction& candidate) {
    const CostPayment payment = payCompletionCost(state, pending, descriptor, candidate);
    // In this callback true means "try the next candidate" and false ends the search. A candidate
    // that cannot pay is passed over.
    if (payment.error) return true;
    // After the last cost nothing is left to complete.
    completable = !payment.complete || index + 1 >= costs.size() ||
                  remainingAbilityCostsCanBeCompletedFrom(payment.state, markPendingCostPaid(pending, index), index + 1);
    // The first candidate that works ends the search. With no candidates at all, the result stays
    // false.
    return !completable;
  });
  return completable;
}

bool remainingAbilityCostsCanBeCompleted(const GameState& state, const PendingEffect& pending) {
  return remainingAbilityCostsCanBeCompletedFrom(state, pending, 0);
}

bool declaredEventAbilityCostsAvailable(const GameState& state, const std::string& ownerPlayerId, const GameCard& card,
                                        const AbilityDefinition& ability) {
  if (ability.costs.empty()) return true;
  // A throwaway entry that is never queued, so the check leaves the match unchanged. It places the
  // card in the trash for the cost checks, whatever zone it is in now.
  const PendingEffect probe{.id = "pending-event-cost-check-" + card.instanceId + "-" + ability.key,
                            .ownerPlayerId = ownerPlayerId,
                            .resolverPlayerId = ownerPlayerId,
                            .sourceCard = card,
                            .sourceZone = "trash",
                            .ability = ability};
  return remainingAbilityCostsCanBeCompleted(state, probe);
}

}  // namespace zelk::engine::detail
