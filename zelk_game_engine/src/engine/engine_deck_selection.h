#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cards/ability_definition.h"
#include "cards/effect_definition.h"
#include "cards/effect_filter.h"
#include "engine/engine_effect_models.h"
#include "enum_names.h"
#include "immutable_list.h"
#include "models/card_instances.h"
#include "models/game_action.h"
#include "models/game_state.h"
#include "models/pending_effect.h"
#include "models/pending_choice_views.h"

// The descriptions of the effects that select cards from a player's deck.

namespace zelk::engine {

// Only identity is used; the order carries no meaning.
ZELK_DETAIL_ENUM(DeckSelectionMode, lookTopAndMove, searchDeckAndMove, playFromDeck);

namespace detail {

struct DeckSelectionDescriptor {
  DeckSelectionMode mode;
  EffectDefinition effect;
  // Present for searchDeckAndMove and playFromDeck.
  std::optional<CardMoveDescriptor> cardMove{};
};

// What is selected among the looked cards.
struct LookedDeckPacketSelection {
  std::string selectionKey;
  EffectCardDestination destination;
  EffectFilter filter{};
  bool upTo = false;
  // The effect's selectionAmount.
  std::int64_t amount = 1;

  friend bool operator==(const LookedDeckPacketSelection&, const LookedDeckPacketSelection&) = default;
};

// One look at the top of a deck.
struct LookedDeckPacketDescriptor {
  EffectDefinition effect;
  // deckTop, revealed or deckOrder.
  PendingEffectChoiceZone choiceZone;
  // Where the looked cards that are not selected may go ("top", "bottom"): empty when
  // they go to the trash, one entry when fixed, two when the player chooses.
  ImmutableList<std::string> remainingPlacements{};
  // Absent when nothing is selected and the cards only go back in an order.
  std::optional<LookedDeckPacketSelection> selection{};

  friend bool operator==(const LookedDeckPacketDescriptor&, const LookedDeckPacketDescriptor&) = default;
};

// The looked cards as answered, and the rest in the order they will be placed.
struct LookedDeckPacketOrder {
  ImmutableList<GameCard> complete{};
  ImmutableList<GameCard> remaining{};
};

// Descriptors.
[[nodiscard]] DeckSelectionDescriptor lookTopDeckSelection(const EffectDefinition& effect);
[[nodiscard]] DeckSelectionDescriptor searchDeckSelection(const EffectDefinition& effect);
[[nodiscard]] DeckSelectionDescriptor playFromDeckSelection(const EffectDefinition& effect);
[[nodiscard]] CardMoveDescriptor searchDeckAndMoveSelectionMove(const EffectDefinition& effect);
[[nodiscard]] std::optional<LookedDeckPacketDescriptor> lookedDeckPacketDescriptorForEffect(
    const EffectDefinition& effect);
[[nodiscard]] PendingEffectChoiceZone lookedDeckPacketZoneForEffect(const EffectDefinition& effect);

// Keys and answers.
[[nodiscard]] std::vector<std::string> lookedDeckSelectionKeys(const EffectDefinition& effect);
// The key alone for a count of 1 or less, else the key followed by 1, 2, ... up to the count.
[[nodiscard]] std::vector<std::string> lookedDeckPacketSelectionKeys(const std::string& selectionKey,
                                                                     std::int64_t count);
struct LookCount {
  std::int64_t count = 0;
  std::optional<std::string> error{};
};
[[nodiscard]] LookCount lookCountSelection(const GameState& state, const PendingEffect& pending,
                                           const EffectDefinition& effect, const GameAction& action);
[[nodiscard]] std::int64_t selectedLookCount(const GameState& state, const PendingEffect& pending,
                                             const EffectDefinition& effect, const GameAction& action);
[[nodiscard]] bool justChoseLookCount(const PendingEffect& pending, const EffectDefinition& effect,
                                      const GameAction& action);
[[nodiscard]] std::optional<std::vector<std::string>> selectedLookedCardIds(
    const GameState& state, const PendingEffect& pending, const LookedDeckPacketDescriptor& descriptor,
    const GameAction& action, const ImmutableList<GameCard>& looked);
[[nodiscard]] std::optional<std::vector<std::string>> selectedLookedCardIdsForPacket(
    const GameState& state, const PendingEffect& pending, const LookedDeckPacketDescriptor& descriptor,
    const GameAction& action, const ImmutableList<GameCard>& looked);
[[nodiscard]] std::optional<std::vector<std::string>> selectedLookedCardIdsForEffect(
    const GameState& state, const EffectDefinition& effect, const GameAction& action,
    const ImmutableList<GameCard>& looked);
[[nodiscard]] std::optional<ImmutableList<GameCard>> orderedLookedCards(const ImmutableList<GameCard>& cards,
                                                                        const std::optional<std::string>& order);
[[nodiscard]] std::optional<LookedDeckPacketOrder> lookedDeckPacketOrder(const LookedDeckPacketDescriptor& descriptor,
                                                                         const GameAction& action,
                                                                         const ImmutableList<GameCard>& looked,
                                                                         const ImmutableList<GameCard>& remaining);
[[nodiscard]] std::optional<std::string> lookedDeckPacketPlacement(const LookedDeckPacketDescriptor& descriptor,
                                                                   const GameAction& action);
[[nodiscard]] bool lookedDeckPacketActionHasOrder(const GameAction& action);
[[nodiscard]] std::string lookedDeckPacketOrderError(const LookedDeckPacketDescriptor& descriptor);
[[nodiscard]] bool lookedDeckPacketIsDirectTrash(const LookedDeckPacketDescriptor& descriptor,
                                                 const GameAction& action);
[[nodiscard]] bool lookedDeckPacketIsDirectAddToHand(const LookedDeckPacketDescriptor& descriptor,
                                                     const GameAction& action);

// Candidates.
[[nodiscard]] EffectCandidateValidation validateLookedDeckPacketCandidate(const GameState& state,
                                                                         const PendingEffect& pending,
                                                                         const LookedDeckPacketDescriptor& descriptor,
                                                                         const GameCard& card,
                                                                         const GameAction* action = nullptr);
[[nodiscard]] std::vector<PendingEffectTargetView> lookedDeckPacketTargets(const GameState& state,
                                                                          const ImmutableList<GameCard>& cards);
[[nodiscard]] std::vector<GameCard> lookedDeckPlayCandidates(const GameState& state, const PendingEffect& pending,
                                                             const EffectDefinition& effect);
[[nodiscard]] std::vector<GameCard> deckPlayCandidates(const GameState& state, const PendingEffect& pending,
                                                       const EffectDefinition& effect);

// The pending state of a packet.
[[nodiscard]] bool lookedDeckPacketRemainingPlacementIsDeterministic(const PendingEffect& pending,
                                                                     const LookedDeckPacketDescriptor& descriptor);
[[nodiscard]] bool progressiveLookedDeckPacketSelectionCanContinue(const PendingEffect& pending,
                                                                   const EffectDefinition& effect);

// A look at deck or Life cards may hold them over several answers, while every answer runs its
// whole step again: a look that shares its step with other effects gets a step of its own, the
// effects before it in a step before and those after it in a step after, so each runs once and
// the looked cards are all placed before the ability moves on. Steps are renumbered 0, 1, 2, ...
[[nodiscard]] AbilityDefinition abilityWithLooksAlone(const AbilityDefinition& ability);
// When a pending effect enters a step with a look at a fixed count, the cards it looks at are
// the deck's top cards of that moment, not those of when it was queued.
[[nodiscard]] PendingEffect pendingWithLookedCardsForNewStep(const GameState& state, const PendingEffect& pending);
// A look queued behind other effects holds the deck's top cards of when it was queued; an
// effect resolved before it (a draw, a card put on top, a shuffle) may have changed that top.
// Until its selection is applied the look is of the cards on top now. A state that hides the
// deck keeps the cards the look holds.
[[nodiscard]] PendingEffect pendingWithCurrentDeckLook(const GameState& state, const PendingEffect& pending);
[[nodiscard]] GameState withCurrentDeckLooks(const GameState& state);

// Resolution. Deck searches and plays from the deck are card moves, run by `cardMove`.
using DeckCardMoveExecutor = EffectExecution (*)(const GameState&, const PendingEffect&, const CardMoveDescriptor&,
                                                 const GameAction&);
[[nodiscard]] EffectExecution executeDeckSelectionEffect(const GameState& state, const PendingEffect& pending,
                                                         const DeckSelectionDescriptor& descriptor,
                                                         const GameAction& action, DeckCardMoveExecutor cardMove);
[[nodiscard]] EffectExecution lookAtTopDeckCardsAndMoveSelectionEffect(const GameState& state,
                                                                       const PendingEffect& pending,
                                                                       const EffectDefinition& effect,
                                                                       const GameAction& action);
[[nodiscard]] EffectExecution lookedDeckPacketEffect(const GameState& state, const PendingEffect& pending,
                                                     const LookedDeckPacketDescriptor& descriptor,
                                                     const GameAction& action);
struct LookedSelectionApplied {
  std::optional<std::string> error{};
  GameState state;
};
[[nodiscard]] LookedSelectionApplied applyLookedDeckPacketSelection(const GameState& state,
                                                                    const PendingEffect& pending,
                                                                    const EffectDefinition& effect,
                                                                    const GameAction& action,
                                                                    const ImmutableList<GameCard>& deckBelow,
                                                                    const std::vector<GameCard>& selected,
                                                                    bool triggerOnPlayForField = false);
struct LookedZones {
  ImmutableList<GameCard> deck;
  ImmutableList<GameCard> hand;
  ImmutableList<GameCard> trash;
};
[[nodiscard]] LookedZones applySelectedLookedCards(const EffectDefinition& effect, const ImmutableList<GameCard>& deck,
                                                   const ImmutableList<GameCard>& hand,
                                                   const std::vector<GameCard>& selected,
                                                   const ImmutableList<GameCard>& trash);
[[nodiscard]] GameState queueLookedDeckPacketFieldOnPlay(const GameState& state, const std::string& ownerPlayerId,
                                                         const std::string& instanceId);
[[nodiscard]] PendingEffect pendingWithLookedDeckMatchFlag(const GameState& state, const PendingEffect& pending,
                                                           const EffectDefinition& effect,
                                                           const ImmutableList<GameCard>& looked);
[[nodiscard]] PendingEffect pendingAfterLookedDeckPacketResolved(const PendingEffect& pending);

}  // namespace detail
}  // namespace zelk::engine
