#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "cards/effect_filter.h"
#include "enum_names.h"

namespace zelk::engine {

ZELK_ENUM(CostAction, choice, rest, donMinus, returnToCostArea, returnToHand, reveal, setFaceUp, setFaceDown, trash, ko,
          placeBottom, powerChange, play, attachDon, placeLife);

ZELK_ENUM(CostSubject, none, don, attachedDon, source, ownLeader, ownCharacters, anyCharacter, life, ownCharacter,
          handCard, trashCard, deckTop, ownActiveLeader, ownStage, ownCard, handOrOwnStage, opponentCharacter);

// The Life costs test the position of these values; keep their order.
ZELK_ENUM(LifeSelection, any, top, bottom, topOrBottom);

// One cost of an ability: what is done (action) to what (subject), and how much.
struct CostDefinition {
  CostAction action;
  CostSubject subject = CostSubject::none;
  std::int64_t amount = 1;
  // The lower bound of a variable DON!! minus cost.
  std::optional<std::int64_t> minAmount{};
  EffectFilter filter{};
  LifeSelection lifeSelection = LifeSelection::any;

  // Builds a cost from an older single type name; "activationChoice" carries no
  // amount. An unknown name raises ArgumentError ("type").
  [[nodiscard]] static CostDefinition fromLegacyTypeName(std::string_view type, std::int64_t amount = 1,
                                                         EffectFilter filter = {},
                                                         LifeSelection lifeSelection = LifeSelection::any,
                                                         std::optional<std::int64_t> minAmount = std::nullopt);

  friend bool operator==(const CostDefinition&, const CostDefinition&) = default;
};

}  // namespace zelk::engine
