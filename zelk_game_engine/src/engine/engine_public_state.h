#pragma once

// The pieces of one viewer's view that are not the projected state itself: the game log
// as the viewer may read it, the cards pending effects show to both players, the
// viewer's own choice, hand counters and Life views, and the bookkeeping the rules keep
// so that those views can be built.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cards/effect_definition.h"
#include "engine/engine_effect_models.h"
#include "engine/engine_events.h"
#include "engine/engine_pending_choice_spec.h"
#include "immutable_list.h"
#include "models/card_instances.h"
#include "models/game_action.h"
#include "models/game_log.h"
#include "models/game_player.h"
#include "models/game_state.h"
#include "models/pending_choice_views.h"
#include "models/pending_effect.h"
#include "models/player_game_view.h"
#include "models/public_reveal_views.h"
#include "ordered_map.h"

namespace zelk::engine::detail {

// Per-viewer game log.

// Every entry, in order: another player's private entry shrinks to "Private action.",
// another player's private lines and segments are dropped or replaced, internal detail
// keys go, and the viewer's own anonymous draws read the cards drawn.
[[nodiscard]] ImmutableList<GameLogEntry> publicGameLogForViewer(const GameState& state,
                                                                 const std::string& viewerPlayerId);
[[nodiscard]] GameLogEntry publicGameLogEntryForViewer(const GameState& state, const GameLogEntry& entry,
                                                       const std::string& viewerPlayerId);
[[nodiscard]] ImmutableList<GameLogSegment> publicGameLogSegments(const ImmutableList<GameLogSegment>& segments,
                                                                  const std::string& viewerPlayerId);
[[nodiscard]] ImmutableList<GameLogLine> publicGameLogLines(const ImmutableList<GameLogLine>& lines,
                                                            const std::string& viewerPlayerId);
[[nodiscard]] ImmutableList<GameLogSegment> drawKnownSegments(const GameState& state, std::int64_t count,
                                                              const std::vector<std::string>& publicIds);
// The rule lines as the viewer may read them: a queued hidden Life Trigger is not named.
[[nodiscard]] RuleLogLines publicEventLogForViewer(const GameState& state,
                                                                 const std::string& viewerPlayerId);

// Public card reveals.

[[nodiscard]] ImmutableList<PublicCardRevealView> publicCardRevealViews(const GameState& state,
                                                                        const std::string& viewerPlayerId);
[[nodiscard]] ImmutableList<PublicCardRevealView> instantRevealPublicRevealsForPending(
    const GameState& state, const PendingEffect& pending, const std::string& viewerPlayerId);
[[nodiscard]] ImmutableList<PublicCardRevealView> randomHandPublicRevealsForPending(const GameState& state,
                                                                                   const PendingEffect& pending);
[[nodiscard]] ImmutableList<PublicCardRevealView> revealedHandCostPublicRevealsForPending(
    const GameState& state, const PendingEffect& pending, const std::string& viewerPlayerId);
// The hand cards the pending effect shows to both players.
[[nodiscard]] ImmutableList<PublicCardRevealView> publicHandCardRevealViewsForPending(const GameState& state,
                                                                                     const PendingEffect& pending);
// Card id to the number of revealed copies that count as publicly consumed (above 0 only).
[[nodiscard]] OrderedMap<std::string, std::int64_t> revealedHandCostPublicConsumptionCounts(
    const PendingEffect& pending);
[[nodiscard]] PublicCardRevealMotionBehavior revealedHandCostMotionBehavior(const PendingEffect& pending,
                                                                           const std::string& cardInstanceId);
// The instance ids of the pending effect's cards that the viewer may see, each once.
[[nodiscard]] std::vector<std::string> publicRevealedCardIdsForPending(const GameState& state,
                                                                       const PendingEffect& pending,
                                                                       const std::string& viewerPlayerId);
// A look at the deck whose selection goes into the hand face up.
[[nodiscard]] bool pendingRevealsSelectedLookedCardInHand(const PendingEffect& pending);

// Public second hands.

[[nodiscard]] PendingEffect pendingWithPublicRevealedCardsForCurrentStep(const GameState& state,
                                                                         const PendingEffect& pending,
                                                                         bool refreshPureLifeReorders);
[[nodiscard]] RevealedCardsReservation revealedCardsReservationForPending(const GameState& state,
                                                                          const PendingEffect& pending);
// The looked cards a deck reservation holds: all of them until the choice is made, then
// those that lie in no zone.
[[nodiscard]] std::vector<GameCard> deckReservedRevealedCardsForPending(const GameState& state,
                                                                       const PendingEffect& pending);
[[nodiscard]] ImmutableList<PublicSecondHandView> publicSecondHandViews(const GameState& state);

// Per-viewer choices, Life views and hand counters.

[[nodiscard]] ImmutableList<PendingEffectChoiceView> publicPendingEffectChoiceViews(const GameState& state,
                                                                                   const std::string& viewerPlayerId);
// A face-down Life card's instance id would tell even its owner which card it is: the
// hidden Life id in its place, which actions map back.
[[nodiscard]] std::string hiddenLifeIdForInstance(const GameState& state, const std::string& instanceId);
// For a resolve or decline answer: the first id it names in another form than its choice
// offers it (a face-down Life card by its instance id instead of its place, which an order
// may name only when its pending effect shows the player that card; another player's DON!!
// by its own id instead of its public slot), or nothing.
[[nodiscard]] std::optional<std::string> unknowableAnswerId(const GameState& state, const GameAction& action);
[[nodiscard]] StoredSelections storedSelectionsWithHiddenLifeIds(const GameState& state,
                                                                 const StoredSelections& stored);
[[nodiscard]] OrderedMap<std::string, std::int64_t> knownHandCounterByInstanceId(const GameState& state,
                                                                                const std::string& viewerPlayerId);
[[nodiscard]] ImmutableList<RevealedLifeCardView> revealedLifeCardsForViewer(const GameState& state,
                                                                             const GamePlayer& player,
                                                                             const std::string& viewerPlayerId);
[[nodiscard]] std::optional<RevealedLifeCardView> privateLookedLifeForViewer(const GameState& state,
                                                                             const std::string& playerId,
                                                                             const std::string& viewerPlayerId);
[[nodiscard]] bool hasPendingTriggerLifeSlot(const GameState& state, const std::string& playerId);
[[nodiscard]] std::optional<LifeCard> pendingTriggerLifeForViewer(const GameState& state, const std::string& playerId,
                                                                  const std::string& viewerPlayerId);
[[nodiscard]] bool triggerSourceStaysOnLifeSlot(const GameState& state, const PendingEffect& pending);
// A Life Trigger whose effect plays its card or puts it into the hand.
[[nodiscard]] bool triggerSourceMovesOutsideTrash(const PendingEffect& pending);

// Public reveal bookkeeping inside the rules.

inline constexpr std::string_view revealedHandCostPrefix = "__revealedHandCost:";
inline constexpr std::string_view revealedHandCostPublicConsumptionPrefix = "__revealedHandCostPublicConsumption:";

[[nodiscard]] std::string revealedHandCostPublicConsumptionKey(const std::string& cardId);
// 0 when absent or not a number.
[[nodiscard]] std::int64_t revealedHandCostPublicConsumptionCount(const PendingEffect& pending,
                                                                  const std::string& cardId);
[[nodiscard]] StoredSelections markRevealedHandCostPublicConsumption(const PendingEffect& pending,
                                                                     const std::string& cardId);
// The public-projection bookkeeping of a card move: the pending effect, updated or as it was.
[[nodiscard]] PendingEffect pendingAfterRevealedHandCostPublicMove(const GameState& state, const PendingEffect& pending,
                                                                 const CardMoveDescriptor& descriptor,
                                                                 const GameCard& card, const std::string& playerId);
[[nodiscard]] PendingEffect pendingWithPublicRevealedLookedHandCards(const PendingEffect& pending,
                                                                     const EffectDefinition& effect,
                                                                     const std::vector<std::string>& ids);
[[nodiscard]] StoredSelections revealedHandPlaySubmittedSelections(const EffectDefinition& effect,
                                                                   const GameAction& action);
[[nodiscard]] std::int64_t descriptorPublicSelectionLimit(const PendingChoiceDescriptor& descriptor);
// A DON!! cost that the DON!! on the owner's side of the table can never pay.
[[nodiscard]] bool abilityHasImpossiblePublicDonCost(const GameState& state, const PendingEffect& pending);

// Projection on public states.

// The projection's form of returning a hand to the deck and drawing: the new cards are
// unknown until the confirmed state arrives.
[[nodiscard]] std::optional<EffectExecution> returnHandToDeckAndDrawPublicProjection(const GameState& state,
                                                                                   const GamePlayer& player,
                                                                                   const EffectDefinition& definition);

}  // namespace zelk::engine::detail
