#pragma once

// The operations of the neighbouring engine topics that the main road calls: effect
// resolution, the pending-effect queue, views, log and motion records, and the steps of
// playing cards, combat and replacements. Until those topics land, engine_services.cpp
// gives each its plain form: exact where the rule is small and fixed (shuffles, logs,
// motion hints, group bookkeeping), the least that keeps a match going otherwise.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cards/ability_definition.h"
#include "cards/effect_definition.h"
#include "engine/engine_costs.h"
#include "engine/engine_events.h"
#include "engine/engine_pipeline.h"
#include "immutable_list.h"
#include "models/card_instances.h"
#include "models/game_action.h"
#include "models/game_action_hint.h"
#include "models/game_player.h"
#include "models/game_result.h"
#include "models/game_state.h"
#include "models/match_setup.h"
#include "models/motion_records.h"
#include "models/pending_choice_views.h"
#include "models/pending_effect.h"
#include "models/player_game_view.h"

namespace zelk::engine::detail {

enum class CardZoneMoveSource;

// Effect resolution.
[[nodiscard]] ImmutableList<GameCard> shuffle(const ImmutableList<GameCard>& cards, std::int64_t seed);
// The next shuffle generator value; 0 becomes 1.
[[nodiscard]] std::int64_t nextSeed(std::int64_t seed, std::int64_t offset);
[[nodiscard]] bool faceUpLifeToHandGoesBottomDeck(const GameState& state, const std::string& playerId,
                                                  const GameCard& card, bool sourceLifeFaceUp = false);
[[nodiscard]] bool effectCanUseOwnDeckDuringPending(const EffectDefinition& effect);
[[nodiscard]] bool effectIsAutomaticTopLifeTrash(const EffectDefinition& effect);
[[nodiscard]] bool addLifeToHandNeedsTopLifeChoice(const EffectDefinition& effect);

// The pending-effect queue.
struct QueueAbilityOptions {
  bool autoPayOptionalCosts = false;
  std::optional<GameAction> costPaymentAction{};
  bool forcePending = false;
  bool mergeWithQueuedRepeat = false;
  std::int64_t repeatRemaining = 1;
  std::optional<std::string> simultaneousGroupId{};
  bool sourceLifeFaceUp = false;
  std::optional<std::int64_t> sourceLifeIndex{};
};
[[nodiscard]] GameState queueSpecificAbility(const GameState& state, const AbilityDefinition& ability,
                                             const StoredSelections& initialStoredSelectedTargets,
                                             const std::string& ownerPlayerId, const GameCard& sourceCard,
                                             const std::string& sourceZone, const QueueAbilityOptions& options = {});
[[nodiscard]] GameState queueExplicitAbility(const GameState& state, const AbilityDefinition& ability,
                                             const std::string& ownerPlayerId, const GameCard& sourceCard,
                                             const std::string& sourceZone, const QueueAbilityOptions& options = {});
// Dispatches the window with that one card as its source.
[[nodiscard]] GameState queueAbilityForSource(const GameState& state, const std::string& ownerPlayerId,
                                              const GameCard& card, const std::string& zone,
                                              const EngineEvent& event,
                                              const std::optional<std::string>& simultaneousGroupId = std::nullopt);
[[nodiscard]] bool dispatchConditionsMet(const GameState& state, const AbilityWindowSource& source,
                                         const AbilityDefinition& ability, const AbilityWindowDispatch& dispatch);
[[nodiscard]] bool abilityEventFilterMatches(const std::string& sourceOwnerPlayerId, const AbilityEventFilter& filter,
                                             const AbilityWindowDispatch& dispatch);
[[nodiscard]] bool dispatchAbilityCanRepeat(const AbilityDefinition& ability, const AbilityWindowDispatch& dispatch);
[[nodiscard]] bool isDonGivenDispatch(const AbilityWindowDispatch& dispatch);
[[nodiscard]] GameState clearUsedAbilityKeysForCard(const GameState& state, const std::string& instanceId);
[[nodiscard]] GameState retagPendingEffectsFromIndex(const GameState& state, std::size_t fromIndex,
                                                     const GroupIds& groupIdsByOwner);
[[nodiscard]] GameState withSimultaneousOrderOwnerResolvers(const GameState& state, const std::string& groupId,
                                                            const std::string& ownerPlayerId);
[[nodiscard]] std::vector<AbilityWindowSource> sourcesForAbilityWindow(const GameState& state,
                                                                       const std::string& playerId);
[[nodiscard]] bool sourceHasAbilityForWindow(const GameState& state, const GameCard& card, AbilityWindow window);

enum class NoDecisionPendingAction { resolve, decline };
[[nodiscard]] std::optional<NoDecisionPendingAction> noDecisionActionForPending(const GameState& state,
                                                                                const PendingEffect& pending);
[[nodiscard]] GameState autoResolvePendingEffect(const GameState& state, const PendingEffect& pending);
struct FinishPendingOptions {
  bool continueAfterResolution = true;
  bool moveLifeCardToHand = false;
  bool moveLifeCardSourceFaceUp = false;
};
[[nodiscard]] GameState finishPendingResolution(const GameState& state, const PendingEffect& pending, bool resolved,
                                                const FinishPendingOptions& options = {});
[[nodiscard]] GameState continueAfterPendingResolution(const GameState& state);
[[nodiscard]] GameResult resolvePendingEffect(const GameState& state, const GameAction& action);
[[nodiscard]] GameResult declinePendingEffect(const GameState& state, const GameAction& action);

// Views, log and motion records.
[[nodiscard]] GameResult accept(const GameState& before, GameState after);
[[nodiscard]] ImmutableList<std::string> appendLog(const ImmutableList<std::string>& lines, std::string line);
[[nodiscard]] GameState appendCardMoveMotionHints(const GameState& state, const std::vector<GameCard>& cards,
                                                  CardMoveMotionDestination destination,
                                                  const std::string& ownerPlayerId, CardMoveMotionSource source);
[[nodiscard]] CardMoveMotionSource cardMoveMotionSource(CardZoneMoveSource source);
[[nodiscard]] GameResult withActionGameLog(const GameState& before, const GameAction& action, GameResult result);
[[nodiscard]] GameState initializeGameLog(const GameState& state, const MatchSetup& setup);
[[nodiscard]] GameState withInitialLifePieceMotionIntents(const GameState& after, const GameState& before);
[[nodiscard]] GameState withMulliganPieceMotionIntents(const GameState& after, const GameState& before,
                                                       const std::string& playerId,
                                                       const ImmutableList<GameCard>& oldHand,
                                                       const ImmutableList<GameCard>& newHand);
[[nodiscard]] GameResult trainingAction(const GameState& state, const GameAction& action);
[[nodiscard]] OrderedMap<std::string, std::int64_t> knownHandCounterByInstanceId(const GameState& state,
                                                                                const std::string& viewerPlayerId);
[[nodiscard]] PendingEffect pendingWithPublicRevealedCardsForCurrentStep(const GameState& state,
                                                                         const PendingEffect& pending,
                                                                         bool refreshPureLifeReorders);
[[nodiscard]] RevealedCardsReservation revealedCardsReservationForPending(const GameState& state,
                                                                          const PendingEffect& pending);
[[nodiscard]] ImmutableList<PublicSecondHandView> publicSecondHandViews(const GameState& state);
// The hand cards the pending effect shows to both players.
[[nodiscard]] ImmutableList<PublicCardRevealView> publicHandCardRevealViewsForPending(const GameState& state,
                                                                                     const PendingEffect& pending);
// The instance ids of the pending effect's cards that the viewer may see, each once.
[[nodiscard]] std::vector<std::string> publicRevealedCardIdsForPending(const GameState& state,
                                                                       const PendingEffect& pending,
                                                                       const std::string& viewerPlayerId);
// The card ids a log entry's details list as drawn.
[[nodiscard]] std::vector<std::string> drawnPublicIdsFromDetails(const OrderedMap<std::string, std::string>& details);
[[nodiscard]] ImmutableList<CardMoveMotionHint> publicCardMoveMotionHintsForViewer(
    const ImmutableList<CardMoveMotionHint>& hints, const std::string& viewerPlayerId);
[[nodiscard]] ImmutableList<PieceMotionIntent> publicPieceMotionIntentsForViewer(
    const GameState& state, const ImmutableList<PieceMotionIntent>& intents, const std::string& viewerPlayerId,
    PublicViewAudience audience);
[[nodiscard]] ImmutableList<PublicCardRevealView> publicCardRevealViews(const GameState& state,
                                                                        const std::string& viewerPlayerId);
[[nodiscard]] ImmutableList<PendingEffectChoiceView> publicPendingEffectChoiceViews(const GameState& state,
                                                                                   const std::string& viewerPlayerId);
[[nodiscard]] ImmutableList<GameLogEntry> publicGameLogForViewer(const GameState& state,
                                                                 const std::string& viewerPlayerId);
[[nodiscard]] OrderedMap<std::string, ImmutableList<CardEffectLabel>> cardEffectLabelsByInstanceId(
    const GameState& state);
[[nodiscard]] ImmutableList<RevealedLifeCardView> revealedLifeCardsForViewer(const GameState& state,
                                                                             const GamePlayer& player,
                                                                             const std::string& viewerPlayerId);
[[nodiscard]] bool hasPendingTriggerLifeSlot(const GameState& state, const std::string& playerId);
[[nodiscard]] std::optional<LifeCard> pendingTriggerLifeForViewer(const GameState& state, const std::string& playerId,
                                                                  const std::string& viewerPlayerId);

// Declared Events, play motions, abilities, combat and replacements.
// Queues the ability of an Event already in the trash and then the Event-activated event.
[[nodiscard]] GameState queueDeclaredEventAbility(const GameState& state, const AbilityDefinition& ability,
                                                  std::int64_t printedCost, const std::string& playerId,
                                                  const GameCard& card, bool dispatchEventActivated = true);
// Groups the motions of a played permanent and of what its play set off.
[[nodiscard]] GameState withPermanentPlayMotionGroups(const GameState& finalState, const GameState& placementOnly,
                                                      const GameState& before);
[[nodiscard]] bool hasDeckEmptyWinReplacement(const GameState& state, const std::string& playerId);
[[nodiscard]] bool hasDelayedDeckEmptyLossReplacement(const GameState& state, const std::string& playerId);

// ---- Stand-ins for the cost services of effect resolution: the payers answer every
// well-formed completion action as a complete payment and change nothing, until the
// payment of costs lands.
[[nodiscard]] CostPayment payDonCost(const GameState& state, const PendingEffect& pendingEffect,
                                     const DonCostPlan& plan, const GameAction& action);
[[nodiscard]] CostPayment payCardMovementCost(const GameState& state, const PendingEffect& pendingEffect,
                                              const CardMovementCostPlan& plan, const GameAction& action);
[[nodiscard]] CostPayment payBoardStateCost(const GameState& state, const PendingEffect& pendingEffect,
                                            const BoardStateCostPlan& plan, const GameAction& action);
// The keys a cost's picked cards are stored under, in order.
[[nodiscard]] std::vector<std::string> abilityCostSelectionKeys(const AbilityCostDescriptor& descriptor);
// The player's Life cards that a Life selection allows, in Life order.
[[nodiscard]] std::vector<GameCard> lifeCardsForSelection(const GamePlayer& player, LifeSelection lifeSelection);
// Cost-area DON!! by the filter's active/rested flags, then (with neither flag) the DON!!
// given to the Leader and to each Character in board order.
[[nodiscard]] std::vector<std::string> donIdsOnField(const GamePlayer& player,
                                                     const EffectFilter& filter = EffectFilter::empty());
// No board protection forbids the player to remove the card from the field by an effect.
[[nodiscard]] bool removalTargetIsActionable(const GameState& state, const BoardCard& card,
                                             const std::string& playerId);
// The effects of the pending effect's current step; their own conditions are not yet read.
[[nodiscard]] std::vector<EffectDefinition> activeEffectsForPendingStep(const GameState& state,
                                                                        const PendingEffect& pendingEffect);
// Every printed mode of a choose-one effect.
[[nodiscard]] std::vector<EffectChoiceOption> effectModeOptionsForEffect(const GameState& state,
                                                                         const PendingEffect& pendingEffect,
                                                                         const EffectDefinition& effect);

// ---- Stand-ins for the pending-effect services that the cost checks and the pending
// hints ask, until the pending-effect queue lands. A cost counts as marked paid by the
// stored key "__paidCost:" followed by its position.
[[nodiscard]] bool remainingAbilityCostsCanBeCompleted(const GameState& state, const PendingEffect& pendingEffect);
[[nodiscard]] std::optional<std::string> costAvailabilityError(const GameState& state,
                                                               const PendingEffect& pendingEffect,
                                                               const AbilityCostDescriptor& descriptor);
[[nodiscard]] std::optional<std::string> lifeFlipCostAvailabilityError(const GamePlayer& player,
                                                                       const AbilityCostDescriptor& descriptor);
[[nodiscard]] const PendingEffect* pendingForPlayer(const GameState& state, const std::string& playerId);
[[nodiscard]] bool pendingAwaitsLifeTriggerDecision(const PendingEffect& pendingEffect);
[[nodiscard]] bool isLifeDamageToHandPending(const PendingEffect& pendingEffect);
[[nodiscard]] std::optional<std::string> triggerActivationCostError(const GameState& state,
                                                                    const PendingEffect& pendingEffect);
[[nodiscard]] bool pendingCostPaymentStarted(const PendingEffect& pendingEffect);
[[nodiscard]] bool pendingAwaitsActivationChoice(const PendingEffect& pendingEffect);
[[nodiscard]] bool pendingAbilityCanBeDeclined(const PendingEffect& pendingEffect);
[[nodiscard]] bool pendingCanDeclineBeforeCostPayment(const PendingEffect& pendingEffect);
[[nodiscard]] bool pendingHasStartedProgressiveDonMinusCost(const PendingEffect& pendingEffect);
[[nodiscard]] std::optional<PendingEffectChoiceView> simplePendingEffectChoice(const GameState& state,
                                                                               const PendingEffect& pendingEffect);
// Read only as "can a simple choice be offered"; the descriptor record comes with the queue.
[[nodiscard]] std::optional<PendingEffectChoiceView> simplePendingEffectChoiceDescriptor(
    const GameState& state, const PendingEffect& pendingEffect);
[[nodiscard]] bool declineResolvesCurrentChoice(const GameState& state, const PendingEffect& pendingEffect);
[[nodiscard]] bool declaredEventAbilityCostsAvailable(const GameState& state, const std::string& playerId,
                                                      const GameCard& card, const AbilityDefinition& ability);
[[nodiscard]] bool pendingShouldAutoDeclineUnavailableOptionalCost(const GameState& state,
                                                                   const PendingEffect& pendingEffect);

// ---- Stand-ins for the damage and Life helpers of effect resolution, until they land:
// Leader damage takes each Life card straight to the hand without a Trigger decision.
[[nodiscard]] GameState applyLeaderDamage(const GameState& state, const CombatState& combat, std::int64_t amount,
                                          bool banish);
[[nodiscard]] GameState flushDeferredDamageEvents(const GameState& state);
// The leader hand-trash draw rule: no draw until it lands.
[[nodiscard]] GameState applyDralvoLeaderHandTrashDrawForSource(const GameState& state, std::int64_t count,
                                                               const std::string& playerId,
                                                               const std::string& sourceCardId,
                                                               const std::string& sourcePlayerId);

// ---- Stand-ins for the board modifiers of effect resolution, until they land.
struct BoardCardChange {
  GameState state;
  std::optional<std::string> error{};
};
[[nodiscard]] BoardCardChange modifyBoardCard(const GameState& state, const std::string& playerId,
                                              const std::string& instanceId,
                                              const std::function<BoardCard(const BoardCard&)>& change);

}  // namespace zelk::engine::detail
