#pragma once

// The operations of the neighbouring engine topics that the main road and the pending-
// effect queue call: effect resolution, the resolution of pending effects, views, log and
// motion records, and the steps of playing cards, combat and replacements. Until those topics land, engine_services.cpp
// gives each its plain form: exact where the rule is small and fixed (shuffles, logs,
// motion hints, group bookkeeping), the least that keeps a match going otherwise.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cards/ability_condition.h"
#include "cards/ability_definition.h"
#include "cards/card_type.h"
#include "cards/cost_definition.h"
#include "cards/effect_definition.h"
#include "engine/card_lookup.h"
#include "engine/engine_costs.h"
#include "engine/engine_deck_selection.h"
#include "engine/engine_effect_models.h"
#include "engine/engine_effect_plan.h"
#include "engine/engine_events.h"
#include "engine/engine_effects.h"
#include "engine/engine_pending_choice_spec.h"
#include "engine/engine_pending_declines.h"
#include "engine/engine_pipeline.h"
#include "immutable_list.h"
#include "models/card_instances.h"
#include "models/combat_state.h"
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
[[nodiscard]] bool effectIsAutomaticTopLifeTrash(const EffectDefinition& effect);
[[nodiscard]] bool addLifeToHandNeedsTopLifeChoice(const EffectDefinition& effect);

// The resolution of pending effects.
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
// Stands in for the checks of a decline: only that the player has a pending effect.
[[nodiscard]] ActionValidation validateDeclinePendingEffectAction(const GameState& state, const GameAction& action);

// Views, log and motion records.
[[nodiscard]] GameResult accept(const GameState& before, GameState after);
[[nodiscard]] GameState appendCardMoveMotionHints(const GameState& state, const std::vector<GameCard>& cards,
                                                  CardMoveMotionDestination destination,
                                                  const std::string& ownerPlayerId, CardMoveMotionSource source);
[[nodiscard]] CardMoveMotionSource cardMoveMotionSource(CardZoneMoveSource source);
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
// Looked cards put into the hand that both players are shown.
[[nodiscard]] PendingEffect pendingWithPublicRevealedLookedHandCards(const PendingEffect& pending,
                                                                     const EffectDefinition& effect,
                                                                     const std::vector<std::string>& instanceIds);

// Declared Events, play motions, abilities, combat and replacements.
// Queues the ability of an Event already in the trash and then the Event-activated event.
[[nodiscard]] GameState queueDeclaredEventAbility(const GameState& state, const AbilityDefinition& ability,
                                                  std::int64_t printedCost, const std::string& playerId,
                                                  const GameCard& card, bool dispatchEventActivated = true);
// Groups the motions of a played permanent and of what its play set off.
[[nodiscard]] GameState withPermanentPlayMotionGroups(const GameState& finalState, const GameState& placementOnly,
                                                      const GameState& before);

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

// ---- Stand-ins for the cost availability checks and the pending-effect predicates that
// the legal-action list asks, until cost choices and the resolution of pending effects land.
[[nodiscard]] std::optional<std::string> costAvailabilityError(const GameState& state,
                                                               const PendingEffect& pendingEffect,
                                                               const AbilityCostDescriptor& descriptor);
[[nodiscard]] std::optional<std::string> lifeFlipCostAvailabilityError(const GamePlayer& player,
                                                                       const AbilityCostDescriptor& descriptor);
[[nodiscard]] std::optional<std::string> triggerActivationCostError(const GameState& state,
                                                                    const PendingEffect& pendingEffect);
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
// DON!! returned to the DON!! deck: the chosen ones (the returned event is left to the DON!!
// effects), or the standard pick of one.
[[nodiscard]] StateChange payDonMinus(const GameState& state, const std::string& playerId, std::int64_t count,
                                      const std::vector<std::string>& donIds);
[[nodiscard]] GameState returnOneOwnDonToDonDeck(const GameState& state, const std::string& playerId);

// ---- Stand-ins for the board modifiers of effect resolution, until they land.
struct BoardCardChange {
  GameState state;
  std::optional<std::string> error{};
};
[[nodiscard]] BoardCardChange modifyBoardCard(const GameState& state, const std::string& playerId,
                                              const std::string& instanceId,
                                              const std::function<BoardCard(const BoardCard&)>& change);

// ---------------------------------------------------------------------------------------
// Stand-ins of the topics that build on the pending-effect queue and its choices. Each
// group names what it stands for; a builder or predicate stands in with "no choice" or
// "nothing to do" unless its rule is small enough to be given whole here.

// Paying ability costs, cost choices and sequential cost payment.
[[nodiscard]] bool shouldAutoPayCostsOnExplicitActivation(const AbilityDefinition& ability, bool autoPayOptionalCosts,
                                                          bool forcePending, const std::string& sourceZone);
[[nodiscard]] CostPayment payAbilityCosts(const GameState& state, const PendingEffect& pending,
                                          const GameAction& action);
[[nodiscard]] CostPayment payCompletionCost(const GameState& state, const PendingEffect& pending,
                                            const AbilityCostDescriptor& descriptor, const GameAction& action);
[[nodiscard]] std::string paidCostKey(std::size_t index);
[[nodiscard]] PendingEffect markPendingCostPaid(const PendingEffect& pending, std::size_t index);
[[nodiscard]] std::optional<CostDefinition> progressiveDonMinusCost(const PendingEffect& pending);
[[nodiscard]] bool pendingHiddenHandCostChoiceShouldStayPrivate(const GameState& state, const PendingEffect& pending);
[[nodiscard]] ImmutableList<EffectChoiceOption> chooseCostOptions();
[[nodiscard]] std::optional<PendingChoiceDescriptor> simpleDonMinusCostChoice(const GameState& state,
                                                                              const PendingEffect& pending);
[[nodiscard]] std::optional<PendingChoiceDescriptor> simpleRestDonCostChoice(const GameState& state,
                                                                             const PendingEffect& pending);
[[nodiscard]] std::optional<PendingChoiceDescriptor> simpleDonAttachCostChoice(const GameState& state,
                                                                               const PendingEffect& pending);
[[nodiscard]] std::optional<PendingChoiceDescriptor> simpleHandCostChoice(const GameState& state,
                                                                          const PendingEffect& pending);

// The resolution step machine, declines and Life triggers, automatic resolution.
struct PendingAdvance {
  // None when the effect finished.
  std::optional<PendingEffect> pending;
  GameState state;
};
[[nodiscard]] PendingAdvance advancePendingUntilFirstChoice(const GameState& state, const PendingEffect& pending);
[[nodiscard]] std::optional<EffectDefinition> singleActiveEffectForPendingStep(const GameState& state,
                                                                               const PendingEffect& pending);
[[nodiscard]] bool pendingAwaitsInstantRevealAck(const PendingEffect& pending);
[[nodiscard]] bool pendingAwaitsPrivateInstantRevealAck(const PendingEffect& pending);
[[nodiscard]] bool pendingAwaitsOptionalNoCostActivationChoice(const GameState& state, const PendingEffect& pending);
[[nodiscard]] bool isNumberedSelectionKey(std::string_view baseKey, std::string_view key);
[[nodiscard]] bool choiceZoneUsesSelectedDonIds(PendingEffectChoiceZone zone);
[[nodiscard]] bool simultaneousQueuedPendingCanResolveImmediately(const GameState& state, const PendingEffect& pending);
[[nodiscard]] bool hiddenChoiceMustStayPending(const GameState& state, const PendingEffect& pending,
                                               const PendingChoiceDescriptor& descriptor);
[[nodiscard]] bool actionIncludesPendingChoicePayload(const PendingEffect& pending,
                                                      const PendingChoiceDescriptor& descriptor,
                                                      const GameAction& action);
// The answer that does not fit the choice shown: none until answer validation lands.
[[nodiscard]] std::optional<std::string> pendingChoiceActionError(const GameState& state, const PendingEffect& pending,
                                                                  const GameAction& action);
// Where a Life Trigger's source card goes once its effects ran.
[[nodiscard]] bool lifeTriggerSourceCanMoveOnFutureStep(const PendingEffect& pending);
[[nodiscard]] bool lifeTriggerSourceIsInKnownDestination(const GameState& state, const PendingEffect& pending);
[[nodiscard]] GameState trashPendingLifeTriggerSource(const GameState& state, const PendingEffect& pending);

// Card moves, play selections, draws, hand trash, hand and trash choices, progressive and
// paired plays, hand reveals.
[[nodiscard]] std::optional<std::string> handChoiceTargetPlayerId(const GameState& state, const PendingEffect& pending,
                                                                  PendingEffectChoiceZone zone,
                                                                  const std::string& selectionKey);
[[nodiscard]] std::string handTargetPlayerIdForEffect(const GameState& state, const PendingEffect& pending,
                                                      const EffectDefinition& effect);
[[nodiscard]] bool trashFromHandAllowsPartialSubmission(const EffectDefinition& effect);
[[nodiscard]] std::int64_t selectedTrashFromHandCount(const GameState& state, const PendingEffect& pending,
                                                      const EffectDefinition& effect, const GameAction& action);
[[nodiscard]] bool trashFromHandUsesStagedKeys(const EffectDefinition& effect);
[[nodiscard]] std::int64_t remainingTrashFromHandAmount(const GameState& state, const PendingEffect& pending,
                                                        const EffectDefinition& effect);
[[nodiscard]] bool trashFromHandIsAnyNumber(const EffectDefinition& effect);
[[nodiscard]] std::vector<PendingEffectTargetView> trashFromHandTargets(const GameState& state,
                                                                        const PendingEffect& pending,
                                                                        const EffectDefinition& effect,
                                                                        const std::string& handPlayerId);
[[nodiscard]] std::string trashFromHandCountKey(const std::string& selectionKey);
[[nodiscard]] bool progressiveUpToZoneCardMoveEffect(const EffectDefinition& effect);
[[nodiscard]] std::vector<std::string> storedMultiCardMoveSelectionIds(const PendingEffect& pending,
                                                                       const EffectDefinition& effect);
[[nodiscard]] bool progressiveUpToZoneCardMoveCanContinue(const GameState& state, const PendingEffect& pending,
                                                          const EffectDefinition& effect);
[[nodiscard]] bool playFromZonePlaysPendingSource(const EffectDefinition& effect);
[[nodiscard]] bool playFromZonePlaysFromDeck(const EffectDefinition& effect);
[[nodiscard]] bool playFromZoneUsesSource(const EffectDefinition& effect, EffectPlaySource source);
[[nodiscard]] bool playFromZonePlaysToField(const EffectDefinition& effect);
[[nodiscard]] bool playFromZoneActivatesMain(const EffectDefinition& effect);
[[nodiscard]] bool playFromZoneSourceIncludesHand(const EffectDefinition& effect);
[[nodiscard]] OrderedMap<std::string, std::string> revealedHandPlayStoredSelections(const PendingEffect& pending,
                                                                                    const EffectDefinition& effect);
[[nodiscard]] std::vector<PendingEffectTargetView> revealedHandPlayChoiceTargets(const GameState& state,
                                                                                 const PendingEffect& pending,
                                                                                 const EffectDefinition& effect);
[[nodiscard]] std::vector<std::string> revealedHandPlayOrderSelectionKeys(const PendingEffect& pending,
                                                                          const EffectDefinition& effect);
[[nodiscard]] bool optionalFixedDrawUsesCountChoice(const PendingEffect& pending, const EffectDefinition& effect);
// The card a play selection names, looked up in the zones the effect may play from.
[[nodiscard]] std::optional<GameCard> selectedCardForPlaySelection(const GameState& state, const PendingEffect& pending,
                                                                   const EffectDefinition& effect,
                                                                   const std::string& selectedInstanceId);
// Why the card may not be played by the effect, or none: only its type and the effect's
// filter are checked until card plays land.
[[nodiscard]] std::optional<std::string> validatePlayCharacterSelection(const GameState& state,
                                                                        const PendingEffect& pending,
                                                                        const EffectDefinition& effect,
                                                                        const GameAction& action,
                                                                        const std::string& instanceId);
// Moves one chosen card as the card-move effect says; a plain zone move until card moves land.
struct CardMoveApplication {
  std::optional<std::string> error{};
  GameState state;
};
[[nodiscard]] CardMoveApplication applyCardMove(const GameState& state, const PendingEffect& pending,
                                        const CardMoveDescriptor& descriptor, const GameCard& card,
                                        const std::string& ownerPlayerId, const GameAction& action);
[[nodiscard]] CardMoveDescriptor playFromZoneMove(const EffectDefinition& effect);
[[nodiscard]] CardMoveDescriptor boardMoveCardMove(const EffectDefinition& effect);
[[nodiscard]] CardMoveDescriptor lifeOperationEffect(const EffectDefinition& effect);
// The stored keys of a paired play from the trash, the card that stays active first.
[[nodiscard]] std::vector<std::string> trashPairPlayOrderSelectionKeys(const EffectDefinition& effect,
                                                                       const PendingEffect& pending);
[[nodiscard]] bool effectPlaysCharacterFromSelection(const EffectDefinition& effect, const PendingEffect& pending);
// Why the pending effect's own source cannot be played, or none: its type only until card
// plays land.
[[nodiscard]] std::optional<std::string> validatePendingSourcePlaySelection(const GameState& state,
                                                                            const PendingEffect& pending,
                                                                            const EffectDefinition& effect,
                                                                            const std::string& selectedInstanceId);
// The action answering with the pending effect's stored selections under its own.
[[nodiscard]] GameAction actionWithStoredSelectedTargets(const PendingEffect& pending, const GameAction& action);

// Life, deck and damage effects, DON!! effects.
[[nodiscard]] std::optional<std::string> lifeReorderTargetOwnerPlayerId(const GameState& state,
                                                                        const PendingEffect& pending,
                                                                        const EffectDefinition& effect);
[[nodiscard]] bool effectIsPureLifeReorder(const EffectDefinition& effect);
[[nodiscard]] std::vector<PendingEffectTargetView> topLifeChoiceTargets(const GameState& state,
                                                                        const PendingEffect& pending,
                                                                        const EffectDefinition& effect);
[[nodiscard]] std::string topLifePlayRevealedKey(const EffectDefinition& effect);
[[nodiscard]] std::optional<std::string> deterministicCharacterAtLifeDestination(const GameState& state,
                                                                                 const PendingEffect& pending,
                                                                                 const EffectDefinition& effect,
                                                                                 const std::string& ownerPlayerId);
[[nodiscard]] bool progressiveAddTopDeckToLifeAdvancedThisAction(const GameState& state, const PendingEffect& pending,
                                                                 const EffectDefinition& effect,
                                                                 const GameAction& action);
[[nodiscard]] bool donEffectNeedsNewPlayerChoice(const GameState& state, const PendingEffect& pending,
                                                 const EffectDefinition& effect);
[[nodiscard]] std::optional<EffectDefinition> activeDonEffectForAction(const GameState& state,
                                                                       const PendingEffect& pending,
                                                                       const GameAction& action);
[[nodiscard]] std::vector<std::string> eligibleDonIdsForAttachEffect(const GameState& state,
                                                                     const PendingEffect& pending,
                                                                     const EffectDefinition& effect);
[[nodiscard]] std::vector<std::string> storedRestDonThenPowerDonIds(const PendingEffect& pending,
                                                                    const EffectDefinition& effect);

// Board effect targets.
[[nodiscard]] bool modifierBoardTargetIsActionable(const GameState& state, const BoardCard& card,
                                                   const EffectDefinition& effect, const std::string& actingPlayerId,
                                                   std::optional<CardType> sourceCardType,
                                                   const std::string& sourceInstanceId, const BoardLocation& located);
// The board effect descriptors of effect resolution, in their plain form: one message for
// every failure.
[[nodiscard]] BoardEffectDescriptor modifierBoardEffect(const EffectDefinition& effect);
[[nodiscard]] BoardEffectDescriptor setActiveBoardEffect(const EffectDefinition& effect);
[[nodiscard]] BoardEffectDescriptor restBoardEffect(const EffectDefinition& effect);
[[nodiscard]] BoardEffectDescriptor koBoardEffect(const EffectDefinition& effect);
[[nodiscard]] SpecialEffectAction modifierBasePowerAction(const EffectDefinition& effect);

// The zone choices: hand and trash, Life, deck and board, DON!!. Each takes the step's
// candidate effects.
using ZoneChoiceBuilder = std::optional<PendingChoiceDescriptor> (*)(const GameState&, const PendingEffect&,
                                                                     const std::vector<EffectDefinition>&);
#define ZELK_ZONE_CHOICE_BUILDER(name)                                                            \
  [[nodiscard]] std::optional<PendingChoiceDescriptor> name(const GameState& state, const PendingEffect& pending, \
                                                            const std::vector<EffectDefinition>& effects)
ZELK_ZONE_CHOICE_BUILDER(simpleTrashPairActiveChoice);
ZELK_ZONE_CHOICE_BUILDER(simplePlayOrAddLifeFromZoneChoice);
ZELK_ZONE_CHOICE_BUILDER(simplePendingSourcePlayChoice);
ZELK_ZONE_CHOICE_BUILDER(simpleRevealedHandPlayChoice);
ZELK_ZONE_CHOICE_BUILDER(simpleHandPlayChoice);
ZELK_ZONE_CHOICE_BUILDER(simpleHandOrTrashPlayChoice);
ZELK_ZONE_CHOICE_BUILDER(simpleHandBottomDeckChoice);
ZELK_ZONE_CHOICE_BUILDER(simpleHandTrashChoice);
ZELK_ZONE_CHOICE_BUILDER(simpleTrashPairChoice);
ZELK_ZONE_CHOICE_BUILDER(simpleTrashChoice);
ZELK_ZONE_CHOICE_BUILDER(simpleLifeChoice);
ZELK_ZONE_CHOICE_BUILDER(simpleTopLifePlayChoice);
ZELK_ZONE_CHOICE_BUILDER(simpleDeckTopPlayChoice);
ZELK_ZONE_CHOICE_BUILDER(simpleDeckSearchChoice);
ZELK_ZONE_CHOICE_BUILDER(simpleTopLifePlacementChoice);
ZELK_ZONE_CHOICE_BUILDER(simpleCharacterLifePlacementChoice);
ZELK_ZONE_CHOICE_BUILDER(simpleCardOrDonStateChoice);
ZELK_ZONE_CHOICE_BUILDER(simpleDeckTopMoveChoice);
ZELK_ZONE_CHOICE_BUILDER(simpleLifeReorderChoice);
ZELK_ZONE_CHOICE_BUILDER(simplePowerPerRestedDonTargetChoice);
ZELK_ZONE_CHOICE_BUILDER(simpleLookedDeckPacketChoice);
ZELK_ZONE_CHOICE_BUILDER(simpleBoardCardChoice);
ZELK_ZONE_CHOICE_BUILDER(simpleStageChoice);
ZELK_ZONE_CHOICE_BUILDER(simpleDonAttachChoice);
ZELK_ZONE_CHOICE_BUILDER(simpleRestDonThenPowerChoice);
ZELK_ZONE_CHOICE_BUILDER(simpleDonActiveChoice);
ZELK_ZONE_CHOICE_BUILDER(simpleDonDeckChoice);
ZELK_ZONE_CHOICE_BUILDER(simpleOwnDonReturnToOpponentCountChoice);
ZELK_ZONE_CHOICE_BUILDER(simpleOwnDonReturnChoice);
ZELK_ZONE_CHOICE_BUILDER(simpleOpponentDonReturnChoice);
ZELK_ZONE_CHOICE_BUILDER(simpleOpponentDonRestChoice);
#undef ZELK_ZONE_CHOICE_BUILDER

// Player views: a DON!! cost that the public DON!! of the owner can never pay.
[[nodiscard]] bool abilityHasImpossiblePublicDonCost(const GameState& state, const PendingEffect& pending);



}  // namespace zelk::engine::detail
