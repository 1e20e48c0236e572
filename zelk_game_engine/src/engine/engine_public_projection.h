#pragma once

// What one viewer may know of a match, as a complete GameState the rules can run on:
// hidden cards become unknown cards with positional ids, DON!! cards of other players
// become public slots, and only the card definitions the projection still names are
// kept. Also the stabilisation of such a state.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cards/ability_definition.h"
#include "cards/card_definition.h"
#include "engine/engine_events.h"
#include "immutable_list.h"
#include "models/card_instances.h"
#include "models/deferred_events.h"
#include "models/game_action.h"
#include "models/game_player.h"
#include "models/game_state.h"
#include "models/pending_choice_views.h"
#include "models/pending_effect.h"
#include "models/player_game_view.h"
#include "models/public_reveal_views.h"
#include "ordered_map.h"

namespace zelk::engine::detail {

// Public state projection.

// An unknown card standing for `card`, with the given instance id and the card's owner.
[[nodiscard]] GameCard unknownCardLike(const GameCard& card, std::string instanceId);
// The cards in order as unknown cards whose ids are the prefix, ":" and the position.
[[nodiscard]] ImmutableList<GameCard> unknownCards(const ImmutableList<GameCard>& cards, const std::string& prefix);
inline constexpr std::string_view hiddenAbilityKey = "hidden:ability";
// What a viewer may know of an ability whose source is hidden: its timing only.
[[nodiscard]] AbilityDefinition hiddenPendingAbility(const AbilityDefinition& ability);

// Face-down Life as unknown cards with positional ids, for every viewer, the owner included.
[[nodiscard]] ImmutableList<LifeCard> publicLifeCardsForViewer(const GamePlayer& player);
[[nodiscard]] GamePlayer publicPlayerForViewer(const GamePlayer& player, const std::string& viewerPlayerId,
                                               PublicViewAudience audience,
                                               const std::vector<std::string>& revealedHandCardIds,
                                               bool showOwnDeck);
[[nodiscard]] StoredSelections publicStoredSelectedTargets(const PendingEffect& pending, bool viewerIsResolver);
[[nodiscard]] ImmutableList<GameCard> publicRevealedCardsForNonResolver(const PendingEffect& pending,
                                                                        const std::vector<std::string>& publicIds);
[[nodiscard]] OrderedMap<std::string, RevealedCardOrigin> publicRevealedCardOriginsForNonResolver(
    const PendingEffect& pending, const std::vector<std::string>& publicIds);
[[nodiscard]] PendingEffect publicPendingEffectForViewer(const GameState& state, const PendingEffect& pending,
                                                         const std::string& viewerPlayerId);
[[nodiscard]] DelayedEffect publicDelayedEffectForViewer(const DelayedEffect& effect,
                                                         const std::string& viewerPlayerId);
// The hand reveals of every pending effect but a Life Trigger not yet taken up.
[[nodiscard]] ImmutableList<PublicCardRevealView> publicHandCardRevealViews(const GameState& state);
// The card ids the state refers to, "__UNKNOWN__" first, each once in its first place.
[[nodiscard]] std::vector<std::string> publicReferencedCardIds(const GameState& state);
[[nodiscard]] OrderedMap<std::string, CardDefinition> publicCardDefinitionsFor(
    const GameState& projected, const OrderedMap<std::string, CardDefinition>& definitions);
[[nodiscard]] GameState publicStateForPlayer(const GameState& state, const std::string& viewerPlayerId,
                                             PublicViewAudience audience = PublicViewAudience::interactivePlayer);

// Projection on public states.

// A state made by the projection: "__UNKNOWN__" maps to a definition of type unknown
// and at least one card is hidden. A full state read from the wire carries the same
// definition but hides no card, so it is no projection.
[[nodiscard]] bool isPublicProjectionState(const GameState& state);
// Applies the forced steps until none is left, one is rejected or 129 were applied.
[[nodiscard]] GameState stabilizePublicState(const GameState& state);

// Public DON!! slot identities.

inline constexpr std::string_view publicDonSlotPrefix = "public-don-slot:";

[[nodiscard]] std::string publicCostDonId(const std::string& ownerPlayerId, std::size_t index, bool rested);
// The holder is "leader" or "character-" and the Character's position.
[[nodiscard]] std::string publicAttachedDonId(const std::string& ownerPlayerId, const std::string& holder,
                                              std::size_t index);
[[nodiscard]] std::string publicDeckDonId(const std::string& ownerPlayerId, std::size_t index);

// The DON!! deck, cost area, Leader and Characters of a player as one viewer sees them.
struct PublicDonPlayerView {
  ImmutableList<DonCard> donDeck;
  ImmutableList<DonCard> costArea;
  BoardCard leader;
  ImmutableList<BoardCard> characters;
};
[[nodiscard]] PublicDonPlayerView publicDonViewForViewer(const GamePlayer& player, const std::string& viewerPlayerId,
                                                         PublicViewAudience audience);
// The public slot id of one of the player's DON!! cards, or the id itself.
[[nodiscard]] std::string publicDonPresentationIdForCanonicalId(const GamePlayer& player, const std::string& donId);
// DON!! deck, cost area, Leader's DON!!, then each Character's DON!! in board order.
[[nodiscard]] std::vector<std::string> canonicalDonIdsForPlayer(const GamePlayer& player);
// The id of a DON!! card as the viewer may see it: its slot unless the viewer holds it.
[[nodiscard]] std::string publicDonReferenceForViewer(const GameState& state, const std::string& viewerPlayerId,
                                                      const std::string& donId);
// The position the viewer sees the DON!! card at in its holder's public places, or the fallback.
[[nodiscard]] std::optional<std::int64_t> publicDonZoneIndexForViewer(const GameState& state,
                                                                      const std::string& viewerPlayerId,
                                                                      const std::string& donId,
                                                                      std::optional<std::int64_t> fallback);
// A choice's candidate relabelled for the viewer when it is another player's DON!! card.
[[nodiscard]] PendingEffectTargetView publicPendingEffectTargetForViewer(const GameState& state,
                                                                         const std::string& viewerPlayerId,
                                                                         const PendingEffectTargetView& target);
// The DON!! card a public slot id stands for in the state, or the id itself.
[[nodiscard]] std::string canonicalDonIdForPublicId(const GameState& state, const std::string& id);
[[nodiscard]] GameAction canonicalizePublicDonActionIds(const GameState& state, const GameAction& action);
// Hidden face-down Life ids: the owner's id, ":hidden:life:" and the position in the Life list.
inline constexpr std::string_view hiddenLifeInfix = ":hidden:life:";

[[nodiscard]] std::string hiddenLifeId(const std::string& ownerPlayerId, std::size_t index);
// The face-down Life card a hidden Life id stands for in the state, or the id itself.
[[nodiscard]] std::string canonicalLifeIdForPublicId(const GameState& state, const std::string& id);
[[nodiscard]] GameAction canonicalizeHiddenLifeActionIds(const GameState& state, const GameAction& action);
// Public DON!! slots and hidden Life ids replaced by the cards they stand for.
[[nodiscard]] GameAction canonicalizePublicActionIds(const GameState& state, const GameAction& action);
// Every DON!! id rewritten as the slot it now occupies, as a replay observer sees it.
[[nodiscard]] GameState normalizeObserverDonState(const GameState& state);

}  // namespace zelk::engine::detail
