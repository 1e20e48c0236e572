#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "models/game_action.h"

namespace zelk::engine {

// A card id without a definition in the match. The one exception the engine turns into
// a rejection ("missing_card_definition") rather than letting it propagate.
class MissingCardDefinitionException : public std::runtime_error {
 public:
  explicit MissingCardDefinitionException(std::string publicId, std::optional<std::string> zone = std::nullopt,
                                          std::optional<std::string> ownerPlayerId = std::nullopt,
                                          std::optional<GameActionType> actionType = std::nullopt);

  [[nodiscard]] const std::string& publicId() const { return publicId_; }
  [[nodiscard]] const std::optional<std::string>& zone() const { return zone_; }
  [[nodiscard]] const std::optional<std::string>& ownerPlayerId() const { return ownerPlayerId_; }
  [[nodiscard]] const std::optional<GameActionType>& actionType() const { return actionType_; }

  // `Missing card definition for "X".`, then zone=, owner= and action= where present.
  [[nodiscard]] std::string message() const { return what(); }
  // "MissingCardDefinitionException: " and the message.
  [[nodiscard]] std::string toString() const;

  // The same exception with the action type filled in when it has none.
  [[nodiscard]] MissingCardDefinitionException withDefaultActionType(GameActionType type) const;

 private:
  std::string publicId_;
  std::optional<std::string> zone_;
  std::optional<std::string> ownerPlayerId_;
  std::optional<GameActionType> actionType_;
};

}  // namespace zelk::engine
