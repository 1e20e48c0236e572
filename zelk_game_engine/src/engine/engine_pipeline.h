#pragma once

// The action pipeline behind GameEngine::apply: rejections, the dispatch table, the
// rule-state processing between actions, the deck-out marks and the concession.

#include <optional>
#include <string>
#include <string_view>

#include "models/game_action.h"
#include "models/game_error.h"
#include "models/game_result.h"
#include "models/game_state.h"

namespace zelk::engine::detail {

// A named rejection; without a message the code's default message is shown.
struct RuleRejection {
  std::string_view code;
  std::optional<std::string> message{};

  [[nodiscard]] GameError toError() const { return GameError::withCode(code, message); }
};

enum class ActionValidationMode { intent, submission };

// The result of validating an action without applying it; valid when both are absent.
struct ActionValidation {
  std::optional<std::string> code{};
  std::optional<std::string> message{};

  [[nodiscard]] static ActionValidation valid() { return {}; }
  [[nodiscard]] static ActionValidation fromRejection(const RuleRejection& rejection);
  [[nodiscard]] static ActionValidation rejectedCode(std::string_view code,
                                                     std::optional<std::string> message = std::nullopt);
  [[nodiscard]] bool isValid() const { return !code || !message; }
  [[nodiscard]] std::optional<GameResult> toResult(const GameState& state) const;
};
[[nodiscard]] ActionValidation validationFromGuard(const std::optional<GameResult>& result);

[[nodiscard]] GameResult reject(const GameState& state, const RuleRejection& rejection);
[[nodiscard]] std::optional<GameResult> requireActiveNoPending(const GameState& state, const std::string& playerId);
[[nodiscard]] std::optional<GameResult> requireActiveMainNoPending(const GameState& state,
                                                                   const std::string& playerId);
[[nodiscard]] bool hasPlayer(const GameState& state, const std::string& playerId);

[[nodiscard]] GameResult dispatchAction(const GameState& state, const GameAction& action);
// By value: a caller done with its state moves it in and pays no copy.
[[nodiscard]] GameState processRuleState(GameState state);
[[nodiscard]] GameState stabilizeNoDecisionStates(GameState state);
[[nodiscard]] bool playerHasPendingDeckCards(const GameState& state, const std::string& playerId);
[[nodiscard]] GameState markDeckBecameEmptyThisTurn(const GameState& state, const std::string& playerId);
[[nodiscard]] GameState markDeckBecameEmptyIfNeeded(const GameState& before, const GameState& after,
                                                    const std::string& playerId);
// The state with the looked cards the pending effect holds outside every zone put back.
[[nodiscard]] GameState withHeldRevealedCardsReturned(const GameState& state, const PendingEffect& pending);
// Finishes the match: no battle, no pending effects, the line appended to the rule log.
[[nodiscard]] GameState finishMatch(const GameState& state, const std::optional<std::string>& winnerPlayerId,
                                    const std::string& logLine);
[[nodiscard]] GameResult concede(const GameState& state, const GameAction& action);

}  // namespace zelk::engine::detail
