#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cards/card_type.h"
#include "immutable_list.h"

namespace zelk::engine {

// One physical card of a match, in any zone. The instance id never changes while the
// card moves; the public id is the card id of its definition ("__UNKNOWN__" when the
// viewer may not know it).
struct GameCard {
  std::string instanceId;
  std::string publicId;
  std::string ownerPlayerId;

  friend bool operator==(const GameCard&, const GameCard&) = default;
};

// A power (or cost) change that lasts until the end of a named player's turn.
struct TurnEndPowerModifier {
  std::int64_t amount = 0;
  std::optional<std::string> expiresAtEndOfTurnPlayerId{};
  std::int64_t createdTurnNumber = 0;

  friend bool operator==(const TurnEndPowerModifier&, const TurnEndPowerModifier&) = default;
};

// A keyword gained until the end of a named player's turn.
struct TurnEndKeywordModifier {
  CardKeyword keyword;
  std::optional<std::string> expiresAtEndOfTurnPlayerId{};
  std::int64_t createdTurnNumber = 0;

  friend bool operator==(const TurnEndKeywordModifier&, const TurnEndKeywordModifier&) = default;
};

// The fields a copy of BoardCard may replace; a clear flag wins over a value.
struct BoardCardChanges {
  std::optional<bool> rested{};
  std::optional<ImmutableList<std::string>> attachedDonIds{};
  std::optional<std::int64_t> powerModifierThisTurn{};
  std::optional<std::int64_t> powerModifierUntilNextTurn{};
  std::optional<ImmutableList<TurnEndPowerModifier>> powerModifiersUntilTurnEnd{};
  std::optional<std::int64_t> basePowerOverrideThisTurn{};
  std::optional<std::string> basePowerOverrideExpiresAtEndOfTurnPlayerId{};
  std::optional<std::int64_t> costModifierThisTurn{};
  std::optional<ImmutableList<TurnEndPowerModifier>> costModifiersUntilTurnEnd{};
  std::optional<bool> protectedFromKoThisBattle{};
  std::optional<bool> protectedFromKoThisTurn{};
  std::optional<bool> protectedFromBattleKoThisTurn{};
  std::optional<bool> skipNextRefreshActive{};
  std::optional<ImmutableList<CardKeyword>> temporaryKeywords{};
  std::optional<ImmutableList<CardKeyword>> temporaryKeywordsThisBattle{};
  std::optional<ImmutableList<TurnEndKeywordModifier>> keywordModifiersUntilTurnEnd{};
  bool clearBasePowerOverrideThisTurn = false;
  bool clearBasePowerOverrideExpiresAtEndOfTurnPlayerId = false;
};

// A Leader or Character on the field. Its effective power, cost and keywords come from
// these fields and the continuous effects; `card`, `basePower` and `playedTurnNumber`
// are never replaced by a copy.
struct BoardCard {
  GameCard card;
  bool rested = false;
  // Ids of the DON!! cards given to this card.
  ImmutableList<std::string> attachedDonIds{};
  // The printed power the card entered the field with.
  std::int64_t basePower;
  // The turn in which the card was placed (0 for a Leader).
  std::int64_t playedTurnNumber = 0;
  std::int64_t powerModifierThisTurn = 0;
  // Until the next refresh phase of the card's controller.
  std::int64_t powerModifierUntilNextTurn = 0;
  ImmutableList<TurnEndPowerModifier> powerModifiersUntilTurnEnd{};
  // Replaces basePower while present.
  std::optional<std::int64_t> basePowerOverrideThisTurn{};
  std::optional<std::string> basePowerOverrideExpiresAtEndOfTurnPlayerId{};
  std::int64_t costModifierThisTurn = 0;
  // The amount of each entry is a cost change.
  ImmutableList<TurnEndPowerModifier> costModifiersUntilTurnEnd{};
  bool protectedFromKoThisBattle = false;
  bool protectedFromKoThisTurn = false;
  bool protectedFromBattleKoThisTurn = false;
  // The next refresh leaves the card as it is; the flag is then cleared.
  bool skipNextRefreshActive = false;
  // Until the end of the turn.
  ImmutableList<CardKeyword> temporaryKeywords{};
  ImmutableList<CardKeyword> temporaryKeywordsThisBattle{};
  ImmutableList<TurnEndKeywordModifier> keywordModifiersUntilTurnEnd{};

  // A new BoardCard sharing every list and map it does not replace.
  [[nodiscard]] BoardCard copyWith(const BoardCardChanges& changes = {}) const;

  friend bool operator==(const BoardCard&, const BoardCard&) = default;
};

// The fields a copy of StageCard may replace; a clear flag wins over a value.
struct StageCardChanges {
  std::optional<bool> rested{};
  std::optional<bool> skipNextRefreshActive{};
};

// The card in the stage slot.
struct StageCard {
  GameCard card;
  bool rested = false;
  bool skipNextRefreshActive = false;

  // A new StageCard sharing every list and map it does not replace.
  [[nodiscard]] StageCard copyWith(const StageCardChanges& changes = {}) const;

  friend bool operator==(const StageCard&, const StageCard&) = default;
};

// A card in the Life area; turned face-up or face-down by rebuilding it.
struct LifeCard {
  GameCard card;
  bool faceUp = false;

  friend bool operator==(const LifeCard&, const LifeCard&) = default;
};

// The fields a copy of DonCard may replace; a clear flag wins over a value.
struct DonCardChanges {
  std::optional<std::string> id{};
  std::optional<bool> rested{};
  std::optional<bool> skipNextRefreshActive{};
};

// A DON!! card; its id is the owner's player id, ":don:" and a number.
struct DonCard {
  std::string id;
  bool rested = false;
  bool skipNextRefreshActive = false;

  // A new DonCard sharing every list and map it does not replace.
  [[nodiscard]] DonCard copyWith(const DonCardChanges& changes = {}) const;

  friend bool operator==(const DonCard&, const DonCard&) = default;
};

}  // namespace zelk::engine
