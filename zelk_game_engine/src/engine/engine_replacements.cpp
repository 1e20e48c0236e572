#include "engine/engine_replacements.h"

#include "engine/engine_internal.h"

namespace zelk::engine::detail {

bool canOfferKoReplacement(const GameState&, const std::string&, const BoardCard&, const KoReplacementQuery&) {
  return false;
}

GameState queueCombatKoReplacementChoice(const GameState& state, const std::string&, const BoardCard& target) {
  return knockOutCombatTarget(state, *state.combat, target);
}

std::optional<GameState> applyAutomaticMandatoryCombatKoReplacement(const GameState&, const PendingEffect&) {
  return std::nullopt;
}

}  // namespace zelk::engine::detail
