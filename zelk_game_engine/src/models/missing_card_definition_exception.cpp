/*
 * Composes the exception text once, at construction, and hands it to std::runtime_error, so later
 * readers get that stored string. The parts are also kept as separate fields, from which a copy
 * with a default action type rebuilds the text.
 */
#include "models/missing_card_definition_exception.h"

#include <utility>

namespace zelk::engine {
namespace {

std::string describe(const std::string& publicId, const std::optional<std::string>& zone,
                     const std::optional<std::string>& ownerPlayerId, const std::optional<GameActionType>& actionType) {
  std::string text = "Missing card definition for \"" + publicId + "\".";
  if (zone) text += " zone=" + *zone;
  if (ownerPlayerId) text += " owner=" + *ownerPlayerId;
  if (actionType) text += " action=" + std::string(enumName(*actionType));
  return text;
}

}  // namespace

// The base class is initialized before the members, so describe reads the arguments before they
// are moved from.
MissingCardDefinitionException::MissingCardDefinitionException(std::string publicId, std::optional<std::string> zone,
                                                               std::optional<std::string> ownerPlayerId,
                                                               std::optional<GameActionType> actionType)
    : std::runtime_error(describe(publicId, zone, ownerPlayerId, actionType)),
      publicId_(std::move(publicId)),
      zone_(std::move(zone)),
      ownerPlayerId_(std::move(ownerPlayerId)),
      actionType_(actionType) {}

std::string MissingCardDefinitionException::toString() const {
  return "MissingCardDefinitionException: " + message();
}

// Builds a new exception because the action is part of the fixed text. An action type already
// present wins over the given one.
MissingCardDefinitionException MissingCardDefinitionException::withDefaultActionType(GameActionType type) const {
  return MissingCardDefinitionException(publicId_, zone_, ownerPlayerId_, actionType_ ? *actionType_ : type);
}

}  // namespace zelk::engine
