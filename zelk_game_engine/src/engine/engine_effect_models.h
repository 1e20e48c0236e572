#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "cards/card_type.h"
#include "cards/cost_definition.h"
#include "cards/effect_definition.h"
#include "cards/effect_filter.h"
#include "enum_names.h"
#include "models/card_instances.h"
#include "models/game_state.h"
#include "models/pending_effect.h"

// The small records that carry results and normalised effect descriptions between the
// effect plans, the restriction effects, the deck selections, the replacements and
// effect resolution. They have no behaviour beyond construction.

namespace zelk::engine {

// What a board effect does to each chosen target; the counting actions (from koTarget
// on) may also give the number of answer keys.
ZELK_DETAIL_ENUM(BoardEffectAction, modifyPower, setPowerToZero, modifyCost, grantKeyword, koTarget,
                 restBoardCharacter, setBoardCharacterActive, preventAttack, preventBlockerActivation, preventKo,
                 preventKoThisTurn, preventBattleKoThisTurn, preventRefreshActive, preventRest);

// Where a card move takes its card from and where it puts it.
ZELK_DETAIL_ENUM(CardMoveSource, field, hand, handOrTrash, trash, deck, life, pendingSource);
ZELK_DETAIL_ENUM(CardMoveDestination, hand, trash, bottomDeck, topDeck, topOrBottomDeck, lifeTop, field);

// What an effect may select on the board and in the cost areas.
ZELK_DETAIL_ENUM(EffectSelectionZone, board, costAreaDon);
ZELK_DETAIL_ENUM(EffectSelectionKind, leader, character, stage, don);
// A candidate passes any always, active when not rested, rested when rested.
ZELK_DETAIL_ENUM(EffectSelectionState, any, active, rested);

namespace detail {

// The result of executing one effect, or the effects of one resolution step. Never
// carries both an error and a pending effect.
struct EffectExecution {
  // On error, the state to continue from.
  GameState state;
  // The message with which the submitted action is rejected.
  std::optional<std::string> error{};
  // The pending effect to keep open with updated selections or progress; absent when
  // the effect is complete (or unchanged).
  std::optional<PendingEffect> pendingEffect{};
};

// The result of a board modification or a cost step.
struct StateChange {
  GameState state;
  std::optional<std::string> message{};
};

// The verdict on one candidate target of an effect.
struct EffectCandidateValidation {
  bool valid = false;
  bool mayOpenReplacement = false;

  friend bool operator==(const EffectCandidateValidation&, const EffectCandidateValidation&) = default;
};

// What a board effect does to each chosen Leader, Character or Stage.
struct BoardEffectDescriptor {
  BoardEffectAction action;
  EffectTarget target;
  std::string selectionKey;
  EffectFilter filter{};
  EffectSelectionMode selectionMode;
  // The error when nothing was chosen and the mode is not up-to.
  std::string promptMessage;
  // The error when a chosen id is not on the board.
  std::string notOnFieldMessage;
  // The error when a chosen card is not of a kind the target allows.
  std::string illegalTargetMessage;
  // The error when a chosen card fails the filter or cannot take the action.
  std::string mismatchMessage;
  std::int64_t amount = 0;
  EffectPowerDuration duration = EffectPowerDuration::turn;
  std::optional<CardKeyword> keyword{};
  // Leaders and the Stage are refused as targets.
  bool requiresCharacter = false;
  // How many targets may be answered: the effect's selectionAmount.
  std::int64_t selectionAmount = 1;
  bool reusePreviousSelection = false;
  // Hand cards an attack restriction asks to trash to attack anyway (0: a plain ban).
  std::int64_t attackTaxHandCount = 0;

  friend bool operator==(const BoardEffectDescriptor&, const BoardEffectDescriptor&) = default;
};

// A move of chosen cards between zones.
struct CardMoveDescriptor {
  CardMoveSource source;
  CardMoveDestination destination;
  std::string selectionKey;
  EffectFilter filter{};
  EffectSelectionMode selectionMode;
  EffectTarget target;
  LifeSelection lifeSelection = LifeSelection::any;
  bool characterOnly = false;
  // How many top deck cards may be looked at; 0 when not limited.
  std::int64_t deckLimit = 0;
  bool asRested = false;
  bool triggersOnPlay = false;
  bool grantsPrintedRush = false;
  // An empty source zone ends the step without an error.
  bool allowEmptySource = false;
  // Cards to move: the effect's selectionAmount; above 1 the move is a multi-card move.
  std::int64_t selectionAmount = 1;
  bool distinctCardNames = false;

  friend bool operator==(const CardMoveDescriptor&, const CardMoveDescriptor&) = default;
};

struct EffectSelectionSpec {
  EffectTarget target;
  std::set<EffectSelectionZone> zones{};
  std::set<EffectSelectionKind> kinds{};
  EffectSelectionState state = EffectSelectionState::any;

  friend bool operator==(const EffectSelectionSpec&, const EffectSelectionSpec&) = default;
};

// One selectable object: a board card (no index) or a DON!! card (no board card).
struct EffectSelectionCandidate {
  std::optional<DonCard> don{};
  std::string playerId;
  // The card instance id, or the DON!! card's id.
  std::string instanceId;
  EffectSelectionKind kind;
  std::optional<BoardCard> card{};
  // The DON!! card's position in its cost area.
  std::optional<std::int64_t> index{};

  friend bool operator==(const EffectSelectionCandidate&, const EffectSelectionCandidate&) = default;
};

}  // namespace detail
}  // namespace zelk::engine
