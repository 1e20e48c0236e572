#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "enum_names.h"
#include "immutable_list.h"
#include "models/card_effect_label.h"
#include "models/card_instances.h"
#include "models/combat_state.h"
#include "models/game_log.h"
#include "models/game_state.h"
#include "models/game_status.h"
#include "models/motion_records.h"
#include "models/pending_choice_views.h"
#include "models/pending_effect.h"
#include "models/public_reveal_views.h"
#include "ordered_map.h"

namespace zelk::engine {

// interactivePlayer: the viewer takes part in the match; observer: a viewer who does not
// play, as for the frames of a recorded replay.
ZELK_ENUM(PublicViewAudience, interactivePlayer, observer);

// A Life card the viewer may see, with its position (0 is the top).
struct RevealedLifeCardView {
  std::int64_t index;
  LifeCard life;

  friend bool operator==(const RevealedLifeCardView&, const RevealedLifeCardView&) = default;
};

// One player's side as the viewer sees it.
struct PlayerSummaryView {
  std::string playerId;
  std::string displayName;
  std::int64_t deckCount;
  std::int64_t handCount;
  ImmutableList<GameCard> trash{};
  std::int64_t donDeckCount;
  // DON!! ids as made public to the viewer.
  ImmutableList<DonCard> donDeck{};
  ImmutableList<DonCard> costArea{};
  std::int64_t lifeCount;
  ImmutableList<LifeCard> revealedLife{};
  ImmutableList<RevealedLifeCardView> revealedLifeCards{};
  // A Life card waiting for its Trigger decision keeps its slot.
  bool hasPendingTriggerLifeSlot = false;
  std::optional<LifeCard> pendingTriggerLife{};
  BoardCard leader;
  ImmutableList<BoardCard> characters{};
  std::optional<StageCard> stage{};
  bool isSelf = false;

  friend bool operator==(const PlayerSummaryView&, const PlayerSummaryView&) = default;
};

// What one player may see of a match, hidden information removed.
struct PlayerGameView {
  std::string matchId;
  std::string viewerPlayerId;
  GameStatus status;
  GamePhase phase;
  std::int64_t turnNumber;
  std::optional<std::string> activePlayerId{};
  ImmutableList<PlayerSummaryView> players{};
  ImmutableList<GameCard> selfHand{};
  // Cards of the viewer's hand whose effective Counter is 1 or more.
  OrderedMap<std::string, std::int64_t> knownHandCounterByInstanceId{};
  ImmutableList<PendingEffect> pendingEffects{};
  ImmutableList<PublicSecondHandView> publicSecondHands{};
  ImmutableList<LifeLookReturnMotionHint> lifeLookReturnMotionHints{};
  ImmutableList<CardMoveMotionHint> cardMoveMotionHints{};
  ImmutableList<PieceMotionIntent> pieceMotionIntents{};
  ImmutableList<PublicCardRevealView> publicCardReveals{};
  ImmutableList<PendingEffectChoiceView> pendingEffectChoices{};
  RuleLogLines eventLog{};
  ImmutableList<GameLogEntry> gameLog{};
  OrderedMap<std::string, ImmutableList<CardEffectLabel>> cardEffectLabelsByInstanceId{};
  std::optional<CombatState> combat{};
  std::optional<std::string> winnerPlayerId{};

  friend bool operator==(const PlayerGameView&, const PlayerGameView&) = default;
};

// A whole public projection of the match for one viewer, hidden cards as "__UNKNOWN__".
struct PublicGameStateView {
  std::string viewerPlayerId;
  GameState state;

  friend bool operator==(const PublicGameStateView&, const PublicGameStateView&) = default;
};

}  // namespace zelk::engine
