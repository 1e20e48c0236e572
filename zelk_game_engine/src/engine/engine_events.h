/*
 * Carries a happening from the rule code to the cards that react to it. An EngineEvent describes
 * the happening, an AbilityWindowDispatch adds which cards to ask and how, and
 * dispatchAbilityWindow returns the resulting state. The queue functions are narrower entrances
 * for common events, so a caller need not fill in an event by hand. No object declared here holds
 * progress between calls: the returned GameState carries it, and a caller must pass that result on
 * or lose the effects queued so far.
 */
#pragma once

// Engine events and ability windows: what happened, turned into the pending effects of
// the cards that listen for it, and the result events an accepted action reports.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cards/ability_definition.h"
#include "cards/ability_event_filter.h"
#include "cards/ability_timing.h"
#include "immutable_list.h"
#include "models/card_instances.h"
#include "models/combat_state.h"
#include "models/game_action.h"
#include "models/game_event.h"
#include "models/game_state.h"
#include "ordered_map.h"

namespace zelk::engine::detail {

using GroupIds = OrderedMap<std::string, std::string>;
using StoredSelections = OrderedMap<std::string, std::string>;

// One happening described for dispatch; never stored in the state.
struct EngineEvent {
  // The one member without an initializer here, so name it wherever an event is built. The rest
  // start neutral, and an event sets just the details that apply to it.
  AbilityWindow window;
  std::optional<std::string> eventPlayerId{};
  std::optional<std::string> eventAffectedPlayerId{};
  AbilityEventCardType eventCardType = AbilityEventCardType::any;
  AbilityEventCardType eventAttackTargetType = AbilityEventCardType::any;
  ImmutableList<std::string> eventTypeIncludes{};
  // A base cost or power of 0 is a real value, so its absence is carried by the empty optional and
  // must not be written as 0.
  std::optional<std::int64_t> eventBaseCost{};
  std::optional<std::int64_t> eventBasePower{};
  bool playedUsingCharacterEffect = false;
  bool eventHasTrigger = false;
  std::optional<std::string> eventPlayedFromZone{};
  AbilityEventPhase eventPhase = AbilityEventPhase::any;
  AbilityEventCause eventCause = AbilityEventCause::any;
  AbilityEventMovement eventMovement = AbilityEventMovement::any;
  AbilityEventSubject eventSubject = AbilityEventSubject::any;
  // Starts at 1, so an event described without a count stands for a single occurrence.
  std::int64_t eventCount = 1;
  StoredSelections initialStoredSelectedTargets{};
};

// One card whose abilities a window checks.
struct AbilityWindowSource {
  std::string ownerPlayerId;
  // Held by value, so the source keeps the card as it was captured even after a later state has
  // moved or changed it.
  GameCard card;
  // "leader", "character", "stage", or "trash", "hand", "life" for explicit sources.
  std::string zone;
};

// One request to open an ability window.
struct AbilityWindowDispatch {
  EngineEvent event;
  // Searched when no explicit source is given.
  std::vector<std::string> ownerPlayerIds{};
  // The way in for a card in the trash, hand or life, since those zones are named for explicit
  // sources alone.
  std::optional<AbilityWindowSource> explicitSource{};
  std::optional<AbilityDefinition> explicitAbility{};
  bool forcePending = false;
  bool autoPayOptionalCosts = false;
  // Left unset when there is no index, because 0 is itself a valid index.
  std::optional<std::int64_t> sourceLifeIndex{};
  bool sourceLifeFaceUp = false;
  GameAction costPaymentAction{.type = GameActionType::resolvePendingEffect, .playerId = ""};
  // Maps an owner's player id to the group id for that owner's effects, the shape
  // simultaneousGroupIdsForOwners returns.
  GroupIds simultaneousGroupIdsByOwnerPlayerId{};
  // Only abilities of this resolution mode are candidates; the immediate dispatch of a
  // played card shares one record of queued keys over all sources and gives no groups.
  AbilityResolutionMode resolutionMode = AbilityResolutionMode::queued;
};

// Dispatch.
// The state is taken by value: a caller that hands over its own state pays no copy
// when no card listens.
[[nodiscard]] GameState dispatchAbilityWindow(GameState state, const AbilityWindowDispatch& dispatch);
// The owner list has an order as well as members; activePlayerFirst builds one with the active
// player leading. The default group map is a temporary that ends with the call, so no reference to
// it may be kept.
[[nodiscard]] GameState dispatchEngineEvent(GameState state, const EngineEvent& event,
                                            const std::vector<std::string>& ownerPlayerIds,
                                            const GroupIds& groupIds = {});
// The owner is the player whose cards are asked; the player the event is about travels separately,
// in eventPlayerId.
[[nodiscard]] GameState queueEngineEvent(GameState state, const std::string& ownerPlayerId,
                                         const EngineEvent& event, const GroupIds& groupIds = {});
[[nodiscard]] GameState queueEngineEventForBoth(GameState state, const EngineEvent& event,
                                                const GroupIds& groupIds = {});

// Covers part of an EngineEvent, with the same defaults. An event that needs a card type, cause,
// phase or subject goes through queueEngineEvent instead. Designated initializers must follow the
// declaration order, so reordering these members breaks callers that use them.
struct QueueWindowOptions {
  std::optional<std::string> eventAffectedPlayerId{};
  std::int64_t eventCount = 1;
  std::optional<std::string> eventPlayerId{};
  GroupIds simultaneousGroupIdsByOwnerPlayerId{};
};
[[nodiscard]] GameState queueWindow(GameState state, const std::string& ownerPlayerId, AbilityWindow window,
                                    const QueueWindowOptions& options = {});

// Has no event count, so an event for both players whose count is not 1 needs
// queueEngineEventForBoth.
struct QueueWindowForBothOptions {
  std::optional<std::string> eventAffectedPlayerId{};
  AbilityEventCardType eventCardType = AbilityEventCardType::any;
  AbilityEventCause eventCause = AbilityEventCause::any;
  AbilityEventPhase eventPhase = AbilityEventPhase::any;
  std::optional<std::string> eventPlayerId{};
  AbilityEventSubject eventSubject = AbilityEventSubject::any;
  GroupIds simultaneousGroupIdsByOwnerPlayerId{};
};
[[nodiscard]] GameState queueWindowForBoth(GameState state, AbilityWindow window,
                                           const QueueWindowForBothOptions& options = {});

// Group ids: "simultaneous-{turn}-{phase}-{label}-{owner}-{pending count + 1}".
[[nodiscard]] GroupIds simultaneousGroupIdsForOwners(const GameState& state, const std::string& label,
                                                     const std::vector<std::string>& ownerPlayerIds);
// The pending count makes the id depend on when it is taken: with two effects pending it ends in
// 3, and after one more is queued it would end in 4. Take the id once, before queueing the first
// effect of a group, and reuse it for the others.
[[nodiscard]] std::string simultaneousGroupIdForEvent(const GameState& state, const std::string& windowName,
                                                      const std::string& ownerPlayerId);

// The active player, then the other; empty without an active player.
[[nodiscard]] std::vector<std::string> activePlayerFirst(const GameState& state);

// Event operations.
[[nodiscard]] GameState queueCardPlayed(const GameState& state, const std::string& ownerPlayerId, bool playedFromHand,
                                        const std::string& playedFromZone, bool playedUsingCharacterEffect,
                                        const GameCard& card, const std::string& zone);
// The immediate counterpart of queueCardPlayed. The resolution mode of the dispatch keeps its
// candidates apart from the queued ones.
[[nodiscard]] GameState applyImmediateCardPlayedAbilities(const GameState& state, const std::string& ownerPlayerId,
                                                          const std::string& playedFromZone,
                                                          bool playedUsingCharacterEffect, const GameCard& card,
                                                          const std::string& zone);
// Ask this of the current state, not the one from when the card was played, because an effect
// resolved in between can have moved the card.
[[nodiscard]] bool onPlaySourceStillInSourceZone(const GameState& state, const std::string& ownerPlayerId,
                                                 const GameCard& card, const std::string& zone);
// The effect owner may be absent, but the character's owner may not. A plain string converts to
// the optional one, so swapping the two ids still compiles.
[[nodiscard]] GameState afterCharacterKnockedOut(const GameState& state, AbilityEventCause cause,
                                                 const std::optional<std::string>& effectOwnerPlayerId,
                                                 const std::string& ownerPlayerId, const GameCard& card,
                                                 bool sourceEffectsNegated);
// These take the state by value, like the dispatch: a caller done with its state moves it in.
[[nodiscard]] GameState queueCardDrawn(GameState state, const std::string& playerId);
// The count is the size of one gift: giving 3 at once is one call with 3, while three calls
// describe three gifts.
[[nodiscard]] GameState queueDonGiven(GameState state, const std::string& playerId, std::int64_t count);
[[nodiscard]] GameState queueDonReturned(GameState state, const std::string& playerId, std::int64_t count);
// This and the next two take just the player, without a count or card. Removal, arrival in hand
// and reaching zero are separate events, and one moved card can be more than one of them.
[[nodiscard]] GameState queueLifeRemoved(const GameState& state, const std::string& playerId);
[[nodiscard]] GameState queueLifeAddedToHand(const GameState& state, const std::string& playerId);
[[nodiscard]] GameState queueLifeBecameZero(const GameState& state, const std::string& playerId);
[[nodiscard]] GameState queueTriggerActivated(const GameState& state, const std::string& playerId);
[[nodiscard]] GameState queueHandTrashedByEffect(const GameState& state, const std::string& playerId,
                                                 std::int64_t count);
[[nodiscard]] GameState queueEventActivated(const GameState& state, const std::string& playerId,
                                            std::optional<std::int64_t> baseCost);
[[nodiscard]] GameState queueLifeDamageDealt(const GameState& state, const CombatState& battle);
// There is no battle here to read the players from, so the caller names them, dealer first. Both
// are strings, and the compiler will not notice a swap.
[[nodiscard]] GameState queueEffectLifeDamageDealt(const GameState& state, const std::string& dealerPlayerId,
                                                   const std::string& affectedPlayerId, AbilityEventCause cause);
// Takes one group id rather than a map because a single owner is named.
[[nodiscard]] GameState queueCharacterBecameRested(const GameState& state, const std::string& ownerPlayerId,
                                                   const GameCard& card, const std::string& zone,
                                                   const std::optional<std::string>& groupId = std::nullopt);
// The arguments for the effect's side come first, then those for the rested card, whose owner can
// be a different player.
[[nodiscard]] GameState queueCharacterRestedByEffect(const GameState& state, const std::string& effectOwnerPlayerId,
                                                     const GameCard& effectSourceCard,
                                                     const std::string& effectSourceZone, const GameCard& restedCard,
                                                     const std::string& restedCardOwnerPlayerId,
                                                     const std::string& zone);
// The card may be absent but has no default, so a caller without one must pass std::nullopt
// explicitly.
[[nodiscard]] GameState queueCharacterRemovedByEffect(const GameState& state, const std::string& effectOwnerPlayerId,
                                                      AbilityEventMovement movement,
                                                      const std::optional<GameCard>& removedCard);

// Queries.
[[nodiscard]] bool hasPotentialLifeRemovedListener(const GameState& state, const std::string& lifeOwnerPlayerId);
[[nodiscard]] AbilityEventCardType abilityEventCardTypeForEffectSource(CardType type, const std::string& zone);

// Result events.
[[nodiscard]] ImmutableList<GameEvent> eventsSince(const GameState& before, const GameState& after);
[[nodiscard]] GameState clearCardsDrawnThisAction(GameState state);

}  // namespace zelk::engine::detail
