#include "engine/engine_legal_actions.h"

#include <algorithm>
#include <iterator>

#include "engine/engine_internal.h"

namespace zelk::engine::detail {
namespace {

GameActionHint hint(GameActionType type, const std::string& playerId, std::string label) {
  return GameActionHint{.type = type, .playerId = playerId, .label = std::move(label)};
}

void append(std::vector<GameActionHint>& hints, std::vector<GameActionHint> more) {
  hints.insert(hints.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

std::vector<GameActionHint> setupHints(const GameState& state, const std::string& playerId) {
  if (openingHandsNeedDraw(state)) return {};
  const std::string deciding = state.setupStep == SetupStep::waitingForFirstPlayerMulligan
                                   ? state.firstPlayerId
                                   : state.otherPlayerId(state.firstPlayerId);
  if (playerId != deciding) return {};
  std::vector<GameActionHint> hints{hint(GameActionType::keepOpeningHand, playerId, "Keep")};
  const auto& edited = state.trainingOpeningHandEditedPlayerIds;
  if (std::find(edited.begin(), edited.end(), playerId) == edited.end()) {
    hints.push_back(hint(GameActionType::takeMulligan, playerId, "Mulligan"));
  }
  return hints;
}

std::vector<GameActionHint> phaseHints(const GameState& state, const std::string& playerId) {
  const auto advance = [&](std::int64_t amount, std::string label) {
    GameActionHint advanced = hint(GameActionType::advancePhase, playerId, std::move(label));
    advanced.amount = amount;
    return std::vector<GameActionHint>{advanced};
  };
  switch (state.phase) {
    case GamePhase::draw: {
      const std::int64_t amount = drawAmount(state, playerId);
      return advance(amount, drawActionLabel(amount));
    }
    case GamePhase::don: {
      const std::int64_t amount = donAmount(state, playerId);
      if (amount == 0) return {};
      return advance(amount, addDonActionLabel(amount));
    }
    case GamePhase::main: {
      std::vector<GameActionHint> hints{hint(GameActionType::endTurn, playerId, "End Turn")};
      append(hints, mainActionHints(state, playerId));
      return hints;
    }
    case GamePhase::setup:
    case GamePhase::refresh:
    case GamePhase::end: return {};
  }
  return {};
}

}  // namespace

std::vector<GameActionHint> legalActions(const GameState& state, const std::string& playerId) {
  if (state.status == GameStatus::finished || !findPlayer(state, playerId)) return {};
  if (!state.pendingEffects.empty()) {
    const PendingEffect& first = state.pendingEffects.front();
    if (first.resolverPlayerId != playerId) return {};
    return pendingActionHints(state, playerId, first);
  }
  if (state.status == GameStatus::setup) return setupHints(state, playerId);
  if (state.combat) return combatActionHints(state, playerId);
  if (state.activePlayerId != playerId) return {};
  return phaseHints(state, playerId);
}

std::vector<GameActionHint> mainActionHints(const GameState& state, const std::string& playerId) {
  const GamePlayer* found = findPlayer(state, playerId);
  if (!found) return {};
  const GamePlayer& player = *found;
  std::vector<GameActionHint> hints;
  for (const auto& card : player.hand) {
    const GameAction play{.type = GameActionType::playCard, .playerId = playerId, .cardInstanceId = card.instanceId};
    if (!validatePlayCardAction(state, play, ActionValidationMode::intent).isValid()) continue;
    GameActionHint played = hint(GameActionType::playCard, playerId, "Play " + cardDisplayName(state, card));
    played.cardInstanceId = card.instanceId;
    hints.push_back(std::move(played));
  }
  const auto offerDon = [&](const BoardCard& target, bool isLeader) {
    const GameAction give{.type = GameActionType::giveDon, .playerId = playerId,
                          .targetInstanceId = target.card.instanceId, .targetIsLeader = isLeader};
    if (!validateGiveDonAction(state, give, ActionValidationMode::intent).isValid()) return;
    GameActionHint given =
        hint(GameActionType::giveDon, playerId, giveDonActionLabel(cardDisplayName(state, target.card)));
    given.targetInstanceId = target.card.instanceId;
    given.targetIsLeader = isLeader;
    hints.push_back(std::move(given));
  };
  offerDon(player.leader, true);
  for (const auto& character : player.characters) offerDon(character, false);
  append(hints, abilityActionHints(state, playerId, player));
  append(hints, attackActionHints(state, playerId, player));
  return hints;
}

std::string drawActionLabel(std::int64_t amount) {
  return amount == 0 ? "Skip draw" : "Draw " + std::to_string(amount);
}

std::string addDonActionLabel(std::int64_t amount) { return "Add " + std::to_string(amount) + " DON"; }

std::string giveDonActionLabel(const std::string& cardName) { return "Give DON to " + cardName; }

}  // namespace zelk::engine::detail
