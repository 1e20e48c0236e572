#pragma once

// The one road by which a card changes zone, and the draw.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cards/ability_event_filter.h"
#include "cards/effect_definition.h"
#include "models/card_instances.h"
#include "models/game_player.h"
#include "models/game_state.h"

namespace zelk::engine::detail {

enum class CardZoneMoveSource { hand, life, trash, deck, deckTop, fieldCharacter, stage, pendingSource };
enum class CardZoneMoveDestination { hand, trash, topDeck, bottomDeck, lifeTop, lifeBottom, fieldCharacter, stage };

// The state after the move; on failure the input state, unchanged, and the message.
struct CardZoneMoveResult {
  GameState state;
  std::optional<std::string> error{};
  // A card played with its On Play abilities: the state just before they were queued.
  std::optional<GameState> placedBeforeOnPlay{};
};

struct CardZoneMoveOptions {
  // A Character enters rested; a card put into Life is face-up.
  bool asRested = false;
  bool deferLifeRemoved = false;
  std::optional<std::string> destinationOwnerPlayerId{};
  // The player whose effect moves the card; absent for moves by the rules or an action.
  std::optional<std::string> effectOwnerPlayerId{};
  bool grantsPrintedRush = false;
  bool knockout = false;
  AbilityEventCause koCause = AbilityEventCause::effect;
  bool lifeToHandByEffect = false;
  bool playedUsingCharacterEffect = false;
  std::optional<std::string> replacementInstanceId{};
  bool triggersOnPlay = false;
  bool triggersRemovedByEffect = true;
};

struct ZoneRemoval {
  std::optional<GameCard> card{};
  std::optional<std::string> error{};
  GameState state;
};
struct CharacterRemoval {
  std::optional<std::string> error{};
  GamePlayer player;
  std::optional<BoardCard> removed{};
};
struct ZoneAddition {
  std::optional<std::string> error{};
  std::vector<GameCard> displaced{};
  GameState state;
};

[[nodiscard]] ZoneRemoval removeCardFromZone(const GameState& state, const GameCard& card, const std::string& playerId,
                                             CardZoneMoveSource source);
[[nodiscard]] CharacterRemoval removeCharacterFromPlayer(const GamePlayer& player, const std::string& instanceId);
[[nodiscard]] ZoneAddition addCardToZone(const GameState& state, bool asRested, const GameCard& card,
                                         CardZoneMoveDestination destination, bool grantsPrintedRush,
                                         const std::string& ownerPlayerId,
                                         const std::optional<std::string>& replacementInstanceId);
[[nodiscard]] CardZoneMoveResult applyCardZoneMove(const GameState& state, const GameCard& card,
                                                   CardZoneMoveDestination destination, const std::string& playerId,
                                                   CardZoneMoveSource source, const CardZoneMoveOptions& options = {});

[[nodiscard]] std::string cardZoneMoveSourceName(CardZoneMoveSource source);
// By value: the zone move hands its state on and most of the time gets it back unchanged.
[[nodiscard]] GameState dropStaleOnPlayPendingForRemovedBoardCards(GameState state,
                                                                   const std::vector<std::string>& instanceIds);
[[nodiscard]] bool isBoardOnPlayPendingForAny(const PendingEffect& pending, const std::vector<std::string>& instanceIds);
[[nodiscard]] GameState clearUsedAbilityKeysForCards(GameState state, const std::vector<std::string>& instanceIds);
[[nodiscard]] GameState clearAttackRestrictionsForCards(GameState state, const std::vector<std::string>& instanceIds);

// Draws one card at a time; an empty deck stops the draws and lets the rule state decide.
[[nodiscard]] GameState drawCards(const GameState& state, const std::string& playerId, std::int64_t count);

// Whether a zone-move effect needs a real player choice.
[[nodiscard]] bool zoneMoveMoves(const EffectDefinition& effect, EffectZoneMoveDestination destination,
                                 std::optional<EffectZoneMoveSource> source = std::nullopt);
[[nodiscard]] bool zoneMoveIsHandPlacementChoice(const EffectDefinition& effect);
[[nodiscard]] bool zoneMoveIsTrashChoice(const EffectDefinition& effect);
[[nodiscard]] bool zoneMoveIsAutomaticLifeTrash(const EffectDefinition& effect);
[[nodiscard]] bool zoneMoveRequiresNonSimpleChoice(const EffectDefinition& effect);

}  // namespace zelk::engine::detail
