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
[[nodiscard]] ImmutableList<CardMoveMotionHint> publicCardMoveMotionHintsForViewer(
    const ImmutableList<CardMoveMotionHint>& hints, const std::string& viewerPlayerId);
[[nodiscard]] ImmutableList<PieceMotionIntent> publicPieceMotionIntentsForViewer(
    const GameState& state, const ImmutableList<PieceMotionIntent>& intents, const std::string& viewerPlayerId,
    PublicViewAudience audience);

// Declared Events, play motions, abilities, combat and replacements.
// Groups the motions of a played permanent and of what its play set off.
[[nodiscard]] GameState withPermanentPlayMotionGroups(const GameState& finalState, const GameState& placementOnly,
                                                      const GameState& before);
[[nodiscard]] bool hasDeckEmptyWinReplacement(const GameState& state, const std::string& playerId);
[[nodiscard]] bool hasDelayedDeckEmptyLossReplacement(const GameState& state, const std::string& playerId);

// ---- Stand-ins for the cost availability checks and the pending-effect predicates that
// the legal-action list asks, until cost choices and the resolution of pending effects land.
[[nodiscard]] std::optional<std::string> costAvailabilityError(const GameState& state,
                                                               const PendingEffect& pendingEffect,
                                                               const AbilityCostDescriptor& descriptor);
[[nodiscard]] std::optional<std::string> lifeFlipCostAvailabilityError(const GamePlayer& player,
                                                                       const AbilityCostDescriptor& descriptor);
[[nodiscard]] std::optional<std::string> triggerActivationCostError(const GameState& state,
                                                                    const PendingEffect& pendingEffect);
// Stands in until answer validation lands: the message when the remaining costs cannot be paid.
[[nodiscard]] std::optional<std::string> remainingMixedCostsAvailabilityError(const GameState& state,
                                                                              const PendingEffect& pendingEffect);

// ---- Stand-ins for the damage and Life helpers of effect resolution, until they land:
// Leader damage takes each Life card straight to the hand without a Trigger decision.
[[nodiscard]] GameState applyLeaderDamage(const GameState& state, const CombatState& combat, std::int64_t amount,
                                          bool banish);
[[nodiscard]] GameState flushDeferredDamageEvents(const GameState& state);

// ---------------------------------------------------------------------------------------
// Stand-ins of the topics that build on the pending-effect queue and its choices. Each
// group names what it stands for; a builder or predicate stands in with "no choice" or
// "nothing to do" unless its rule is small enough to be given whole here.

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
// Runs the current step's effects with the answer.
[[nodiscard]] EffectExecution executeEffects(const GameState& state, const PendingEffect& pending,
                                             const GameAction& action);
// Stands in with: the step asks no choice.
[[nodiscard]] bool pendingStepCanAutoResolve(const GameState& state, const PendingEffect& pending);
// Stands in until automatic resolution lands: the rule whole.
[[nodiscard]] bool pendingCanAutoDeclineBeforeCostPayment(const PendingEffect& pending);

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
// The Life and deck executors that zone moves hand on: nothing happens yet.
[[nodiscard]] EffectExecution trashTopDeckCardsEffect(const GameState& state, const PendingEffect& pending,
                                                      const EffectDefinition& definition, const GameAction& action);
[[nodiscard]] EffectExecution addTopDeckToLifeEffect(const GameState& state, const PendingEffect& pending,
                                                     const EffectDefinition& definition, const GameAction& action);
[[nodiscard]] EffectExecution trashLifeUntilCountEffect(const GameState& state, const PendingEffect& pending,
                                                        const EffectDefinition& definition, const GameAction& action);
[[nodiscard]] EffectExecution trashFaceUpLifeEffect(const GameState& state, const PendingEffect& pending,
                                                    const EffectDefinition& definition, const GameAction& action);
[[nodiscard]] EffectExecution addLifeToHandEffect(const GameState& state, const PendingEffect& pending,
                                                  const EffectDefinition& definition, const GameAction& action);
// A move from the trash to the top of Life.
[[nodiscard]] bool placeCardFromZoneAtLifeUsesTrashOnly(const EffectDefinition& effect);
// The owner's hand, or the owner's trash for an effect on the own trash.
[[nodiscard]] std::vector<GameCard> playOrAddLifeSourceCards(const GameState& state, const PendingEffect& pending,
                                                             const EffectDefinition& effect);
// "play" (a Character or Stage only), then "life", labelled by the effect's options.
[[nodiscard]] std::vector<EffectChoiceOption> playOrAddLifeDestinationOptionsForCard(const GameState& state,
                                                                                     const GameCard& card,
                                                                                     const EffectDefinition& effect);

// Effect plans, deck looks, restriction effects and replacements.
[[nodiscard]] bool lookedDeckPacketRemainingPlacementIsDeterministic(const PendingEffect& pending,
                                                                     const LookedDeckPacketDescriptor& packet);
[[nodiscard]] std::optional<BoardEffectAction> restrictionBoardAction(const EffectDefinition& effect);
[[nodiscard]] bool restrictionNeedsSimpleBoardChoice(const EffectDefinition& effect);
[[nodiscard]] bool restrictionMayTargetLeader(const EffectDefinition& effect);
[[nodiscard]] bool restrictionEffectUsesCardOrDonRefreshChoice(const EffectDefinition& effect);
[[nodiscard]] bool hasEquivalentAttackRestriction(const GameState& state, const std::string& playerId,
                                                  const std::string& instanceId);
[[nodiscard]] bool pendingSourcePlayNeedsReplacementChoice(const GameState& state, const PendingEffect& pending);
[[nodiscard]] bool playSelectionNeedsReplacementChoice(const GameState& state, const PendingEffect& pending,
                                                       const EffectDefinition& effect,
                                                       const std::string& selectedInstanceId);
[[nodiscard]] bool playCharacterEffectNeedsReplacementChoice(const GameState& state, const PendingEffect& pending);
[[nodiscard]] bool isKoReplacementHandTrashSelectionKey(std::string_view key);
[[nodiscard]] bool boardChoiceMayOpenReplacement(const GameState& state, const PendingEffect& pending,
                                                 const EffectDefinition& effect, const BoardLocation& located);
struct KoReplacementTarget {
  std::string ownerPlayerId;
  BoardCard boardCard;
};
[[nodiscard]] std::optional<KoReplacementTarget> pendingKoReplacementTarget(const GameState& state,
                                                                            const PendingEffect& pending);
[[nodiscard]] std::optional<PendingEffect> stageKoReplacementPaymentChoiceIfNeeded(
    const GameState& state, const PendingEffect& pending, const GameAction& action,
    const std::string& effectOwnerPlayerId, const std::string& ownerPlayerId, const std::string& replacementId,
    const BoardCard& target, bool combat = false, bool leaveFieldOnly = false);
[[nodiscard]] std::optional<PendingChoiceDescriptor> simpleKoReplacementChoice(const GameState& state,
                                                                               const PendingEffect& pending);
[[nodiscard]] std::optional<PendingChoiceDescriptor> simplePlayCharacterReplacementChoice(
    const GameState& state, const PendingEffect& pending, const std::vector<EffectDefinition>& effects);
// No leave-field replacement is offered yet.
[[nodiscard]] std::optional<EffectExecution> resolveOrOfferLeaveFieldReplacement(const GameState& state,
                                                                                const PendingEffect& pending,
                                                                                const CardMoveDescriptor& descriptor,
                                                                                const GameAction& action,
                                                                                const GameCard& card,
                                                                                const std::string& playerId);
// The top `amount` cards of the owner's deck, or the whole deck for an amount below 1.
[[nodiscard]] std::vector<GameCard> deckPlayCandidates(const GameState& state, const PendingEffect& pending,
                                                       const EffectDefinition& effect);
// Stands in with the top `amount` cards of the owner's deck.
[[nodiscard]] std::vector<GameCard> lookedDeckPlayCandidates(const GameState& state, const PendingEffect& pending,
                                                             const EffectDefinition& effect);
// Stands in with a move from the whole deck to the effect's selected destination.
[[nodiscard]] CardMoveDescriptor searchDeckAndMoveSelectionMove(const EffectDefinition& effect);

// The zone choices: hand and trash, Life, deck and board, DON!!. Each takes the step's
// candidate effects.
using ZoneChoiceBuilder = std::optional<PendingChoiceDescriptor> (*)(const GameState&, const PendingEffect&,
                                                                     const std::vector<EffectDefinition>&);
#define ZELK_ZONE_CHOICE_BUILDER(name)                                                            \
  [[nodiscard]] std::optional<PendingChoiceDescriptor> name(const GameState& state, const PendingEffect& pending, \
                                                            const std::vector<EffectDefinition>& effects)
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

// What the game log reads of looked-deck packets: the descriptor only tells which effects
// look at a packet.
[[nodiscard]] std::optional<LookedDeckPacketDescriptor> lookedDeckPacketDescriptorForEffect(
    const EffectDefinition& effect);
// The key alone for a count of 1 or less, else the key followed by 1, 2, ... up to the count.
[[nodiscard]] std::vector<std::string> lookedDeckPacketSelectionKeys(const std::string& selectionKey,
                                                                     std::int64_t count);


}  // namespace zelk::engine::detail
