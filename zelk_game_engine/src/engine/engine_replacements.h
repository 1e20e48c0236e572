#pragma once

// K.O. replacements: the options a threatened card's owner has instead of a K.O. or a
// removal, the question that offers them and their application.

#include <optional>
#include <string>

#include "models/card_instances.h"
#include "models/game_state.h"
#include "models/pending_effect.h"

namespace zelk::engine::detail {

struct KoReplacementQuery {
  bool combat = false;
  std::optional<std::string> effectOwnerPlayerId{};
  bool leaveFieldOnly = false;
};

[[nodiscard]] bool canOfferKoReplacement(const GameState& state, const std::string& targetOwnerPlayerId,
                                         const BoardCard& target, const KoReplacementQuery& query = {});
// Applies a single mandatory option at once, or queues the defender's choice; the battle
// ends once the replacement or the K.O. has been applied.
[[nodiscard]] GameState queueCombatKoReplacementChoice(const GameState& state, const std::string& defenderPlayerId,
                                                       const BoardCard& target);
[[nodiscard]] std::optional<GameState> applyAutomaticMandatoryCombatKoReplacement(const GameState& state,
                                                                                   const PendingEffect& pending);

}  // namespace zelk::engine::detail
