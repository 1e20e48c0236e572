#pragma once

// The main-phase actions that change the field: playing a card from hand (a Character or
// Stage is placed, an Event's ability is activated), activating an ability of a card on
// the field and giving DON!! to the Leader or a Character, with their validations, the
// payment of a card's cost with active DON!!, the consumption of next-play cost
// reductions and the activation and once-per-turn tests that other rules share.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cards/ability_condition.h"
#include "cards/ability_definition.h"
#include "cards/ability_timing.h"
#include "cards/card_definition.h"
#include "engine/engine_pipeline.h"
#include "immutable_list.h"
#include "models/card_instances.h"
#include "models/game_action.h"
#include "models/game_player.h"
#include "models/game_result.h"
#include "models/game_state.h"

namespace zelk::engine::detail {

// The cost area after paying a card's cost; on failure the cost area as it was and the error.
struct CardCostPayment {
  ImmutableList<DonCard> costArea;
  std::optional<std::string> error{};
};

// Rests `cost` active DON!! of the player's cost area: the chosen ones, or the first
// active ones in cost-area order when none are chosen. The player record is not changed.
[[nodiscard]] CardCostPayment payCardCost(const GamePlayer& player, std::int64_t cost,
                                          const ImmutableList<std::string>& chosenDonIds);
// Removes the player's next-play cost reductions that reach the played card.
[[nodiscard]] GameState consumeTemporaryCostReductionsForPlayedCard(const GameState& state,
                                                                    const std::string& playerId,
                                                                    const GameCard& card);

[[nodiscard]] ActionValidation validatePlayCardAction(const GameState& state, const GameAction& action,
                                                      ActionValidationMode mode);
// An Event played from hand for its ability of the window; the codes and messages answer
// an Event without such an ability and a card that is not an Event.
[[nodiscard]] ActionValidation validateEventFromHandAction(const GameState& state, const GameAction& action,
                                                           std::string_view noAbilityCode,
                                                           const std::string& noAbilityMessage,
                                                           std::string_view notEventCode,
                                                           const std::string& notEventMessage, AbilityWindow window);
[[nodiscard]] ActionValidation validateGiveDonAction(const GameState& state, const GameAction& action,
                                                     ActionValidationMode mode);

[[nodiscard]] GameResult playCard(const GameState& state, const GameAction& action);
// Pays for and places a Character or Stage from hand.
[[nodiscard]] GameResult placePermanentCard(const GameState& state, const GameAction& action, const GameCard& card,
                                            const CardDefinition& definition, bool processRuleState,
                                            bool triggersOnPlay);
// Pays for an Event from hand, puts it into the trash and queues its ability of the window.
[[nodiscard]] GameResult activateEventMain(const GameState& state, const GameAction& action,
                                           std::string_view noAbilityCode, const std::string& noAbilityMessage,
                                           std::string_view notEventCode, const std::string& notEventMessage,
                                           AbilityWindow window);
[[nodiscard]] GameResult giveDon(const GameState& state, const GameAction& action);

// An [Activate: Main] or [Main] ability of the player's Leader, Character or Stage; its
// costs are paid from the action's selections once it is pending.
[[nodiscard]] ActionValidation validateActivateAbilityAction(const GameState& state, const GameAction& action);
[[nodiscard]] GameResult activateAbility(const GameState& state, const GameAction& action);

// False for a negated board card; otherwise only the ability's activation conditions.
[[nodiscard]] bool activationGateConditionsMet(const GameState& state, const std::string& playerId,
                                               const BoardCard* boardCard, const AbilityDefinition& ability);
[[nodiscard]] bool isActivationCondition(const AbilityCondition& condition);
// A once-per-turn ability whose key for that source was used this turn.
[[nodiscard]] bool abilityAlreadyUsed(const GameState& state, const std::string& sourceInstanceId,
                                      const AbilityDefinition& ability);
// The source's instance id, "::" and the ability key.
[[nodiscard]] std::string oncePerTurnKey(const std::string& sourceInstanceId, const AbilityDefinition& ability);

[[nodiscard]] bool containsDuplicateIds(const ImmutableList<std::string>& ids);
[[nodiscard]] std::string cardDisplayName(const GameState& state, const GameCard& card);
// The rejection code of a failed move of a played Character onto the field.
[[nodiscard]] std::string_view playCardMoveErrorCode(std::string_view message);

}  // namespace zelk::engine::detail
