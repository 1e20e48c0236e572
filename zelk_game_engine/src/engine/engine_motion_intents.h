#pragma once

// How the cards and DON!! of one accepted action moved, for the match screen's
// animations: the intents found by comparing the states before and after, the intents of
// the handlers that tell their own story (mulligan, initial Life, permanent play), the
// hints the rules leave for deck and Life moves, and what one viewer may see of them.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "immutable_list.h"
#include "models/card_instances.h"
#include "models/game_result.h"
#include "models/game_state.h"
#include "models/motion_records.h"
#include "models/pending_effect.h"
#include "models/player_game_view.h"

namespace zelk::engine::detail {

enum class CardZoneMoveSource;

// Where one piece lies in one state.
struct PieceMotionLocation {
  PieceMotionKind kind = PieceMotionKind::card;
  std::string ownerPlayerId{};
  PieceMotionEndpoint endpoint{.zone = PieceMotionZone::deck};
  std::optional<std::string> cardPublicId{};
  bool faceUp = false;
  // DON!! only.
  std::optional<bool> rested{};
};

// One piece that moved between the two states.
struct PieceMotionMove {
  PieceMotionLocation from;
  std::string id;
  PieceMotionLocation to;
};

// Accepted results and generated intents.

// The handler's final step: intents generated unless the handler set its own, the
// per-action draw counts cleared, the events between the two states attached.
[[nodiscard]] GameResult accept(const GameState& before, GameState after);
// After with its intents replaced by the ones the comparison with before finds.
[[nodiscard]] GameState withGeneratedPieceMotionIntents(const GameState& before, GameState after);
// Instance id (a card's or a DON!! card's) to where it lies.
[[nodiscard]] std::unordered_map<std::string, PieceMotionLocation> pieceMotionLocations(const GameState& state);
// 0 for a card played or used from hand or Life, 2 for a draw, 1 for everything else.
[[nodiscard]] int pieceMotionPriority(const PieceMotionLocation& from, const PieceMotionLocation& to);
[[nodiscard]] bool samePieceMotionZone(const PieceMotionEndpoint& a, const PieceMotionEndpoint& b);
[[nodiscard]] bool pendingSourceMotionIsPublic(const GameState& before, const PieceMotionMove& move);

// Handlers with intents of their own, and sequential merging.

[[nodiscard]] GameState withMulliganPieceMotionIntents(const GameState& after, const GameState& before,
                                                       const std::string& playerId,
                                                       const ImmutableList<GameCard>& returnedCards,
                                                       const ImmutableList<GameCard>& drawnCards);
// The deck-to-Life deal of both players, empty unless this action completed the setup.
[[nodiscard]] std::vector<PieceMotionIntent> initialLifePieceMotionIntents(const GameState& after,
                                                                           const GameState& before,
                                                                           std::int64_t firstStep,
                                                                           const std::string& prefix);
[[nodiscard]] GameState withInitialLifePieceMotionIntents(const GameState& after, const GameState& before);
// The play itself in step 0; what its On Play set off follows as later steps.
[[nodiscard]] GameState withPermanentPlayMotionGroups(const GameState& finalState, const GameState& placementOnly,
                                                      const GameState& before);
// The later state with earlier's intents first and its own after them, renumbered as a
// later group whose motion ids and timing groups are prefixed by the key.
[[nodiscard]] GameState mergeSequentialPieceMotionIntents(const GameState& later, const GameState& earlier,
                                                          const std::string& key);

// Card-move and Life-look-return hints.

[[nodiscard]] GameState appendCardMoveMotionHints(const GameState& state, const std::vector<GameCard>& cards,
                                                  CardMoveMotionDestination destination,
                                                  const std::string& ownerPlayerId, CardMoveMotionSource source);
[[nodiscard]] CardMoveMotionSource cardMoveMotionSource(CardZoneMoveSource source);
// `order` holds the ids of the Life cards that stay, in their new order; `state` is the
// state before the reorder.
[[nodiscard]] std::optional<LifeLookReturnMotionHint> lifeLookReturnMotionHintForOrder(
    const GameState& state, const PendingEffect& pending, const std::vector<std::string>& order,
    const std::string& lifePlayerId);

// What one viewer may see of them: nothing dropped or reordered, identities and hand
// positions hidden, other players' DON!! expressed in public slots.

[[nodiscard]] ImmutableList<PieceMotionIntent> publicPieceMotionIntentsForViewer(
    const GameState& state, const ImmutableList<PieceMotionIntent>& intents, const std::string& viewerPlayerId,
    PublicViewAudience audience);
[[nodiscard]] PieceMotionEndpoint publicPieceMotionEndpointForViewer(
    const GameState& state, const PieceMotionIntent& intent, const PieceMotionEndpoint& endpoint,
    const std::string& viewerPlayerId, std::optional<std::int64_t> activeToRestDestinationIndex, bool publicDonMotion,
    std::optional<std::int64_t> groupOrdinal, bool isSource);
[[nodiscard]] bool pieceMotionIdentityIsVisible(const GameState& state, const PieceMotionIntent& intent,
                                                const std::string& viewerPlayerId);
[[nodiscard]] bool pieceMotionZoneIsPublic(PieceMotionZone zone);
[[nodiscard]] std::string publicDonMotionGroup(const PieceMotionIntent& intent);
[[nodiscard]] bool isActiveToRestCostDonPose(const PieceMotionIntent& intent);
[[nodiscard]] ImmutableList<CardMoveMotionHint> publicCardMoveMotionHintsForViewer(
    const ImmutableList<CardMoveMotionHint>& hints, const std::string& viewerPlayerId);
[[nodiscard]] bool cardMoveMotionHintIdentityIsVisible(const CardMoveMotionHint& hint,
                                                       const std::string& viewerPlayerId);

}  // namespace zelk::engine::detail
