/*
 * Turns card-moving effects into a common CardMoveDescriptor, then selects a card and applies the
 * move. The state, pending effect and action come in by const reference and outcomes go back by
 * value, so an applied move counts only once the caller keeps the returned state. For a single
 * move, the card and player id in a CardMoveSelection have the types applyCardMove takes, which
 * returns either an error or the next state. Progressive and paired moves also read earlier picks
 * from the PendingEffect, under selection keys derived from the effect, so code that stores a pick
 * and code that reads it must agree on those keys.
 */
#pragma once

// Effect steps that move cards between zones by one normalised move descriptor: zone
// moves, plays from a zone, board moves, Life to the bottom of the deck and the deck
// search moves; the progressive moves picked one card per answer; the paired play of two
// Characters from the trash.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cards/card_type.h"
#include "cards/effect_definition.h"
#include "engine/engine_effect_models.h"
#include "models/card_instances.h"
#include "models/game_action.h"
#include "models/game_player.h"
#include "models/game_state.h"
#include "models/pending_effect.h"

namespace zelk::engine::detail {

// The card one move takes: none with no error when nothing is chosen.
struct CardMoveSelection {
  // Test error before reading this: an empty card can mean a failed choice or simply that nothing
  // was chosen, and only error tells the two apart.
  std::optional<GameCard> card{};
  std::optional<std::string> error{};
  // The player whose zone holds the card.
  std::string playerId{};
};

// One legal choice, pairing the card with its owner's player id so that the owner need not be
// looked up again from the card.
struct CardMoveLegalSelection {
  GameCard card;
  std::string ownerPlayerId;

  // Compares the card and then the owner, so the same card listed under two owners counts as two
  // selections. The defaulted form needs GameCard to be equality comparable; without that the
  // operator is deleted and comparisons stop compiling.
  friend bool operator==(const CardMoveLegalSelection&, const CardMoveLegalSelection&) = default;
};

// On error the given state.
struct CardMoveApplication {
  std::optional<std::string> error{};
  // It has no default initializer, and it follows error in aggregate order, so a positional
  // initializer must give the error first, as in {std::nullopt, next}. Because a failed move
  // carries the given state, an unchanged state is no substitute for testing error.
  GameState state;
};

// Optional traits for cardMoveEffect. Each flag starts false and the limit starts empty, so a
// caller names just what differs. Designated initializers must follow the declaration order, which
// makes reordering these fields a breaking change.
struct CardMoveEffectOptions {
  bool characterOnly = false;
  // Empty means that no limit was given, which is distinct from a limit of 0; test for presence
  // instead of comparing the value with zero.
  std::optional<std::int64_t> deckLimit{};
  bool asRested = false;
  bool triggersOnPlay = false;
  bool grantsPrintedRush = false;
  bool allowEmptySource = false;
};

// Descriptors.
[[nodiscard]] CardMoveDescriptor cardMoveEffect(CardMoveDestination destination, const EffectDefinition& definition,
                                                CardMoveSource source, const CardMoveEffectOptions& options = {});
[[nodiscard]] CardMoveDescriptor zoneMoveEffect(const EffectDefinition& definition);
[[nodiscard]] CardMoveDescriptor playFromZoneMove(const EffectDefinition& definition);

// Executors.
[[nodiscard]] EffectExecution executeZoneMoveEffect(const GameState& state, const PendingEffect& pending,
                                                    const EffectDefinition& definition, const GameAction& action);
// A card-movement plan carries the descriptor its builder made.
[[nodiscard]] EffectExecution executeCardMovementEffect(const GameState& state, const PendingEffect& pending,
                                                        const CardMoveDescriptor& descriptor,
                                                        const GameAction& action);
// Takes a ready descriptor where executeZoneMoveEffect takes the EffectDefinition, so a caller
// that holds only a definition needs a descriptor builder first.
[[nodiscard]] EffectExecution executeCardMoveEffect(const GameState& state, const PendingEffect& pending,
                                                    const CardMoveDescriptor& descriptor, const GameAction& action);

// Choosing and moving one card.
[[nodiscard]] CardMoveSelection selectCardForMove(const GameState& state, const PendingEffect& pending,
                                                  const CardMoveDescriptor& descriptor, const GameAction& action);
// Returns a list where selectCardForMove returns one outcome, and has no error channel: an empty
// list says there is no legal selection but not why.
[[nodiscard]] std::vector<CardMoveLegalSelection> cardMoveLegalSelections(const GameState& state,
                                                                          const PendingEffect& pending,
                                                                          const CardMoveDescriptor& descriptor,
                                                                          const GameAction& action);
// The source player is passed separately from the card; CardMoveSelection::playerId supplies it
// for a card picked by selectCardForMove. The given state is const, so the move shows only in the
// result.
[[nodiscard]] CardMoveApplication applyCardMove(const GameState& state, const PendingEffect& pending,
                                                const CardMoveDescriptor& descriptor, const GameCard& card,
                                                const std::string& sourcePlayerId, const GameAction& action);

// Where the cards come from.
[[nodiscard]] std::string cardMoveSourcePlayerId(const GameState& state, const PendingEffect& pending,
                                                 const CardMoveDescriptor& descriptor);
[[nodiscard]] std::vector<GameCard> cardMoveSourceCards(const GameState& state, const PendingEffect& pending,
                                                        const CardMoveDescriptor& descriptor);
// The player's Life cards that a Life selection allows, in Life order (the top first).
[[nodiscard]] std::vector<GameCard> lifeCardsForSelection(const GamePlayer& player, LifeSelection lifeSelection);
// Receives one player and the descriptor but no GameState, so a rule that depends on the other
// player or the board cannot be decided here.
[[nodiscard]] std::vector<GameCard> deckMoveCandidates(const GamePlayer& player, const CardMoveDescriptor& descriptor);
[[nodiscard]] std::string cardMoveMissingSelectionMessage(const CardMoveDescriptor& descriptor);
// Decided from the descriptor alone, so the answer is the same whatever the state or the player's
// action.
[[nodiscard]] bool cardMoveIsAutomaticTopLifeTrash(const CardMoveDescriptor& descriptor);

// The public-projection bookkeeping of hand cards revealed to pay a cost.
[[nodiscard]] std::vector<std::string> revealedHandCostIds(const PendingEffect& pending);
[[nodiscard]] bool cardMoveStartsFromPendingOwnerHand(const GameState& state, const CardMoveDescriptor& descriptor,
                                                      const GameCard& card, const std::string& sourcePlayerId);

// Progressive moves.
[[nodiscard]] bool progressiveUpToZoneCardMoveEffect(const EffectDefinition& effect);
[[nodiscard]] bool progressiveUpToZoneCardMove(const CardMoveDescriptor& descriptor);
// The result is optional, so check that it holds a descriptor before dereferencing it; a plain yes
// or no comes from progressiveUpToZoneCardMoveEffect.
[[nodiscard]] std::optional<CardMoveDescriptor> progressiveUpToZoneCardMoveDescriptor(const EffectDefinition& effect);
[[nodiscard]] std::string progressiveUpToZoneCandidateKey(const std::string& selectionKey);
// A missing list and a present but empty list are different results. Test has_value() before
// looking at the size, or the two cases merge.
[[nodiscard]] std::optional<std::vector<std::string>> progressiveUpToZoneCandidateIds(const PendingEffect& pending,
                                                                                      const std::string& selectionKey);
// The effect's numbered keys: the key alone for a selectionAmount of 1 or less.
[[nodiscard]] std::vector<std::string> multiCardMoveSelectionKeys(const EffectDefinition& effect);
[[nodiscard]] std::vector<std::string> storedMultiCardMoveSelectionIds(const PendingEffect& pending,
                                                                       const EffectDefinition& effect);
// The limit is a signed 64-bit number while container sizes are unsigned, so convert the size
// before comparing the two; a mixed comparison would turn a negative value into a huge one.
[[nodiscard]] std::int64_t directZoneCardMoveSelectionLimit(const GameState& state,
                                                            const CardMoveDescriptor& descriptor,
                                                            const std::vector<std::string>& candidateIds);
[[nodiscard]] std::int64_t directZoneChoiceSelectionLimit(const GameState& state, const PendingEffect& pending,
                                                          const EffectDefinition& effect,
                                                          const std::vector<GameCard>& candidateCards);
// Ids that name no card are skipped; with distinct names, the different non-empty names.
[[nodiscard]] std::int64_t directZoneCandidateCount(const GameState& state, const std::vector<std::string>& ids,
                                                    bool distinctCardNames);
[[nodiscard]] bool progressiveUpToZoneCardMoveCanContinue(const GameState& state, const PendingEffect& pending,
                                                          const EffectDefinition& effect);
[[nodiscard]] bool progressiveUpToZoneCardMoveAdvancedThisAction(const EffectDefinition& effect,
                                                                 const GameAction& action);
// Trimmed and lower-cased.
[[nodiscard]] std::string normalizedCardName(const GameState& state, const GameCard& card);

// Plays from a zone.
[[nodiscard]] bool playFromZoneUsesSource(const EffectDefinition& effect, EffectPlaySource source);
[[nodiscard]] bool playFromZoneSourceIncludesHand(const EffectDefinition& effect);
[[nodiscard]] bool playFromZonePlaysToField(const EffectDefinition& effect);
[[nodiscard]] bool playFromZoneActivatesMain(const EffectDefinition& effect);
[[nodiscard]] bool playFromZonePlaysFromDeck(const EffectDefinition& effect);
[[nodiscard]] bool playFromZonePlaysPendingSource(const EffectDefinition& effect);
[[nodiscard]] bool playFromZoneCardTypeMatches(const EffectDefinition& effect, CardType type);

// The paired play from the trash.
[[nodiscard]] std::vector<std::string> trashPairSelectionKeys(const EffectDefinition& definition);
[[nodiscard]] std::string trashPairSecondarySelectionKey(const EffectDefinition& definition);
[[nodiscard]] EffectFilter trashPairSecondaryFilter(const EffectDefinition& definition);
[[nodiscard]] bool trashPairCardMatchesSlot(const GameState& state, const GameCard& card,
                                            const EffectDefinition& definition, const std::string& key);
// A list, since a card is tested per slot key and may fit no slot, one slot or both.
[[nodiscard]] std::vector<std::string> trashPairSelectionKeysForCard(const GameState& state, const GameCard& card,
                                                                     const EffectDefinition& definition);
[[nodiscard]] std::vector<std::string> storedTrashPairSelectionIds(const PendingEffect& pending,
                                                                   const EffectDefinition& definition);
[[nodiscard]] std::optional<EffectDefinition> singleTrashPairEffect(const std::vector<EffectDefinition>& effects);
// Needs the pending effect as well as the definition, unlike trashPairSelectionKeys, so the play
// order can differ between two pendings of the same effect. Do not take the definition's key order
// for the play order.
[[nodiscard]] std::vector<std::string> trashPairPlayOrderSelectionKeys(const EffectDefinition& definition,
                                                                       const PendingEffect& pending);
[[nodiscard]] EffectExecution playCharacterPairFromTrashEffect(const GameState& state, const PendingEffect& pending,
                                                               const EffectDefinition& definition,
                                                               const GameAction& action);

}  // namespace zelk::engine::detail
