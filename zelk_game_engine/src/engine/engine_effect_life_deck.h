/*
 * Declares free functions that take the game state and the pending effect by const reference and
 * hand their results back by value, so a step has no outcome beyond what the caller takes from the
 * return value. The executors return an EffectExecution. Both visits of a two-visit effect call
 * the same function, so what the first visit learned has to travel in the pending effect or the
 * game state, and the second visit must be given the updated ones. The queries further down read
 * the same inputs, which lets the choice offered to a player and the executor that later answers
 * it work from one definition.
 */
#pragma once

// The effects on a player's Life area and on the top of a deck, the seeded shuffle behind
// every deck shuffle of the engine, and what the choices and the resolution steps ask about
// these effects. Several take two visits of one step: the first records what was chosen or
// revealed on the pending effect, the second completes the move.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cards/effect_definition.h"
#include "engine/engine_effect_models.h"
#include "engine/engine_zone_moves.h"
#include "immutable_list.h"
#include "models/card_instances.h"
#include "models/game_action.h"
#include "models/game_state.h"
#include "models/pending_choice_views.h"
#include "models/pending_effect.h"

namespace zelk::engine::detail {

// The engine's one source of randomness: the same seed and cards always give the same order.
[[nodiscard]] ImmutableList<GameCard> shuffle(const ImmutableList<GameCard>& cards, std::int64_t seed);
// The next generator value after adding the offset; 0 becomes 1.
[[nodiscard]] std::int64_t nextSeed(std::int64_t seed, std::int64_t offset);
// No seed is passed, so it has to come from the state, and both the new deck order and any new
// seed reach the caller only through the returned state. Going on with the old state would keep
// the old order, and shuffling from the same seed again would repeat the same result.
[[nodiscard]] GameState shuffleDeckForPlayer(const GameState& state, const std::string& playerId);

// The executors.
[[nodiscard]] EffectExecution addLifeToHandEffect(const GameState& state, const PendingEffect& pending,
                                                  const EffectDefinition& effect, const GameAction& action);
[[nodiscard]] EffectExecution trashTopDeckCardsEffect(const GameState& state, const PendingEffect& pending,
                                                      const EffectDefinition& effect, const GameAction& action);
[[nodiscard]] EffectExecution addTopDeckToLifeEffect(const GameState& state, const PendingEffect& pending,
                                                     const EffectDefinition& effect, const GameAction& action);
// This executor and the next two take no GameAction. Whatever a player decided must already be
// recorded in the pending effect or the state before the call.
[[nodiscard]] EffectExecution trashFaceUpLifeEffect(const GameState& state, const PendingEffect& pending,
                                                    const EffectDefinition& effect);
[[nodiscard]] EffectExecution trashLifeUntilCountEffect(const GameState& state, const PendingEffect& pending,
                                                        const EffectDefinition& effect);
[[nodiscard]] EffectExecution setLifeCardsFaceUpEffect(const GameState& state, const PendingEffect& pending,
                                                       const EffectDefinition& effect);
[[nodiscard]] EffectExecution lookAtTopLifeAndPlaceTopOrBottomEffect(const GameState& state,
                                                                     const PendingEffect& pending,
                                                                     const EffectDefinition& effect,
                                                                     const GameAction& action);
[[nodiscard]] EffectExecution revealTopLifeAndPlayIfMatchesEffect(const GameState& state, const PendingEffect& pending,
                                                                  const EffectDefinition& effect,
                                                                  const GameAction& action);
[[nodiscard]] EffectExecution revealTopLifeAndGivePowerToSourceEffect(const GameState& state,
                                                                      const PendingEffect& pending,
                                                                      const EffectDefinition& effect,
                                                                      const GameAction& action);
// Takes the Life owner's id in place of an effect definition, so the caller settles whose Life is
// meant. lifeReorderTargetOwnerPlayerId gives an optional id, and its empty result has to be
// handled first, because a plain string here has no separate way to say that there is no owner.
[[nodiscard]] EffectExecution lookAllLifeForPlayerAndReorderEffect(const GameState& state, const PendingEffect& pending,
                                                                   const GameAction& action,
                                                                   const std::string& lifeOwnerPlayerId);
[[nodiscard]] EffectExecution lookAllLifeMoveOneToTopDeckAndReorderRestEffect(const GameState& state,
                                                                              const PendingEffect& pending,
                                                                              const GameAction& action,
                                                                              const std::string& lifeOwnerPlayerId);
// The controller's own Life.
[[nodiscard]] EffectExecution lookAllLifeAndReorderEffect(const GameState& state, const PendingEffect& pending,
                                                          const GameAction& action);
[[nodiscard]] EffectExecution revealTopDeckAndGivePowerToSourceEffect(const GameState& state,
                                                                      const PendingEffect& pending,
                                                                      const EffectDefinition& effect);
[[nodiscard]] EffectExecution revealTopDeckAndSetMatchFlagEffect(const GameState& state, const PendingEffect& pending,
                                                                 const EffectDefinition& effect);
// Works without a GameAction, so a cost to compare with must be known before this call. See
// chosenCostForRevealCompare, which looks for it in the pending effect and the definition.
[[nodiscard]] EffectExecution revealOpponentTopDeckAndCompareCostEffect(const GameState& state,
                                                                        const PendingEffect& pending,
                                                                        const EffectDefinition& effect);
[[nodiscard]] EffectExecution lookAtOpponentTopDeckCardsEffect(const GameState& state, const PendingEffect& pending,
                                                               const EffectDefinition& effect);
[[nodiscard]] EffectExecution playOrAddLifeFromZoneEffect(const GameState& state, const PendingEffect& pending,
                                                          const EffectDefinition& effect, const GameAction& action);
[[nodiscard]] EffectExecution boardMoveToLifeEffect(const GameState& state, const PendingEffect& pending,
                                                    const EffectDefinition& effect, const GameAction& action);

// The card move of a placeLifeAtBottomDeck effect.
[[nodiscard]] CardMoveDescriptor lifeOperationEffect(const EffectDefinition& effect);

// Reveals that wait for a "Confirm": shown to both players, or to the resolver only.
[[nodiscard]] PendingEffect pendingWithInstantRevealAck(const PendingEffect& pending,
                                                        const ImmutableList<GameCard>& cards);
// Has the same parameters and return type as the public variant above, so the compiler cannot
// catch a mix-up. Calling the wrong one would show a hidden card to both players, or keep a public
// reveal from one of them.
[[nodiscard]] PendingEffect pendingWithPrivateInstantRevealAck(const PendingEffect& pending,
                                                               const ImmutableList<GameCard>& cards);
// The caller makes the comparison and passes in its result. The pending effect given is const, so
// the flag exists only on the returned copy, and that copy must be the one carried forward.
[[nodiscard]] PendingEffect pendingWithCostMatchFlag(const PendingEffect& pending, const EffectDefinition& effect,
                                                     bool matched);
// An empty result differs from a cost of 0, which is a valid number. Test has_value() and not the
// value itself, or a chosen 0 would be taken for no choice.
[[nodiscard]] std::optional<std::int64_t> chosenCostForRevealCompare(const PendingEffect& pending,
                                                                     const EffectDefinition& effect);

// Top Life cards.
struct SelectedTopLife {
  // Held by value, so it stays usable after the state is replaced, but it shows the card as it was
  // when selected.
  LifeCard life;
  // Kept beside the card because more than one player's Life can be a target, so the owner cannot
  // be assumed to be the effect's controller.
  std::string ownerPlayerId;
};
// Check the optional before use, since an instance id need not lead to a selected card and
// dereferencing an empty optional is undefined behaviour.
[[nodiscard]] std::optional<SelectedTopLife> selectedTopLifeForEffect(const GameState& state,
                                                                      const PendingEffect& pending,
                                                                      const EffectDefinition& effect,
                                                                      const std::string& instanceId);
[[nodiscard]] std::vector<std::string> topLifeTargetPlayerIds(const GameState& state, const PendingEffect& pending,
                                                              const EffectDefinition& effect);
// Reads the same state, pending effect and definition as topLifeTargetPlayerIds and
// selectedTopLifeForEffect. A change to which Life cards qualify has to be kept in step across all
// three, or a card could be offered here and then refused when it is chosen.
[[nodiscard]] std::vector<PendingEffectTargetView> topLifeChoiceTargets(const GameState& state,
                                                                        const PendingEffect& pending,
                                                                        const EffectDefinition& effect);
// Takes nothing but the definition, so neither the player nor the revealed card can be part of the
// key.
[[nodiscard]] std::string topLifePlayRevealedKey(const EffectDefinition& effect);
[[nodiscard]] bool pendingHasTopLifePlayReveal(const PendingEffect& pending);

// The classification the choices and zone moves ask.
[[nodiscard]] std::optional<std::string> lifeReorderTargetOwnerPlayerId(const GameState& state,
                                                                        const PendingEffect& pending,
                                                                        const EffectDefinition& effect);
[[nodiscard]] bool effectIsPureLifeReorder(const EffectDefinition& effect);
[[nodiscard]] bool placeCardFromZoneAtLifeUsesTrashOnly(const EffectDefinition& effect);
// Where a Character put into the player's Life goes without a choice.
[[nodiscard]] std::optional<CardZoneMoveDestination> deterministicCharacterAtLifeDestination(
    const GameState& state, const PendingEffect& pending, const EffectDefinition& effect,
    const std::string& lifeOwnerPlayerId);
// Like the other queries here that take only a definition, this one cannot see how many Life cards
// are left. A caller that must deal with an empty Life area has to check the state itself.
[[nodiscard]] bool addLifeToHandNeedsTopLifeChoice(const EffectDefinition& effect);
[[nodiscard]] bool effectIsAutomaticTopLifeTrash(const EffectDefinition& effect);

// Counts.
[[nodiscard]] bool progressiveAddTopDeckToLifeEffect(const EffectDefinition& effect);
[[nodiscard]] bool progressiveAddTopDeckToLifeCanContinue(const GameState& state, const PendingEffect& pending,
                                                          const EffectDefinition& effect);
// The action is the one input that the query above lacks, so the two can answer differently for
// the same state and pending effect: one asks whether more can follow, the other what this action
// achieved.
[[nodiscard]] bool progressiveAddTopDeckToLifeAdvancedThisAction(const GameState& state, const PendingEffect& pending,
                                                                 const EffectDefinition& effect,
                                                                 const GameAction& action);
// Takes the pending effect as well as the definition, so do not read the amount straight from the
// definition.
[[nodiscard]] std::int64_t resolvedTrashTopDeckCardsAmount(const PendingEffect& pending,
                                                           const EffectDefinition& effect);
[[nodiscard]] std::int64_t trashMoveSelectionCount(const GameState& state, const ImmutableList<GameCard>& cards,
                                                   const EffectDefinition& effect);
// Takes one player and not the whole state, so the caller must already have picked the deck's
// owner. Passing the other player would test the id against the wrong deck.
[[nodiscard]] bool topDeckSelectionMatches(const GamePlayer& player, const std::string& instanceId);
// Built from the player id alone, so it can stand for the top of that deck without giving away the
// card's instance id. It also stays the same when the top card changes, so it must not be used to
// identify a particular card.
[[nodiscard]] std::string hiddenTopDeckSelectionId(const std::string& playerId);

// Playing a hand or trash card, or adding it to Life face up.
[[nodiscard]] std::vector<GameCard> playOrAddLifeSourceCards(const GameState& state, const PendingEffect& pending,
                                                             const EffectDefinition& effect);
// Asked for one card at a time, so two cards from the same source can be given different
// destinations, and options worked out for one must not be reused for another.
[[nodiscard]] std::vector<EffectChoiceOption> playOrAddLifeDestinationOptionsForCard(const GameState& state,
                                                                                     const GameCard& card,
                                                                                     const EffectDefinition& effect);
// An empty result means that no destination could be read from the target id, and the caller has
// to handle that before moving the card.
[[nodiscard]] std::optional<std::string> playOrAddLifeDestinationIdFromTarget(const PendingEffect& pending,
                                                                              const std::string& targetId);

}  // namespace zelk::engine::detail
