#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace zelk::engine {

// One code of the fixed table with its default message.
struct GameErrorCodeEntry {
  std::string_view code;
  std::string_view defaultMessage;
};

// The codes with which the engine rejects an action. They travel to and from the
// server in action acknowledgements, so codes and default messages are part of the
// protocol's vocabulary. "too_many_don" is raised by no engine step but stays in the
// table for peers that send it.
struct GameErrorCodes {
  static constexpr std::string_view abilityNotFound = "ability_not_found";
  static constexpr std::string_view attackerUnavailable = "attacker_unavailable";
  static constexpr std::string_view badBlocker = "bad_blocker";
  static constexpr std::string_view badPhase = "bad_phase";
  static constexpr std::string_view badReplacement = "bad_replacement";
  static constexpr std::string_view badTarget = "bad_target";
  static constexpr std::string_view blockerPrevented = "blocker_prevented";
  static constexpr std::string_view blockerUsed = "blocker_used";
  static constexpr std::string_view cardNotInHand = "card_not_in_hand";
  static constexpr std::string_view combatInProgress = "combat_in_progress";
  static constexpr std::string_view conditionsUnmet = "conditions_unmet";
  static constexpr std::string_view costUnavailable = "cost_unavailable";
  static constexpr std::string_view costUnpaid = "cost_unpaid";
  static constexpr std::string_view duplicateDon = "duplicate_don";
  static constexpr std::string_view effectUnresolved = "effect_unresolved";
  static constexpr std::string_view firstTurnBattle = "first_turn_battle";
  static constexpr std::string_view illegalAttack = "illegal_attack";
  static constexpr std::string_view invalidDon = "invalid_don";
  static constexpr std::string_view leaderNotPlayable = "leader_not_playable";
  static constexpr std::string_view mandatoryEffect = "mandatory_effect";
  static constexpr std::string_view matchFinished = "match_finished";
  static constexpr std::string_view missingAbility = "missing_ability";
  static constexpr std::string_view missingCard = "missing_card";
  static constexpr std::string_view missingCardDefinition = "missing_card_definition";
  static constexpr std::string_view missingDon = "missing_don";
  static constexpr std::string_view tooManyDon = "too_many_don";
  static constexpr std::string_view trainingUnavailable = "training_unavailable";
  static constexpr std::string_view invalidTrainingAction = "invalid_training_action";
  static constexpr std::string_view noCombat = "no_combat";
  static constexpr std::string_view noPendingEffect = "no_pending_effect";
  static constexpr std::string_view noTrigger = "no_trigger";
  static constexpr std::string_view notBlockStep = "not_block_step";
  static constexpr std::string_view notCounter = "not_counter";
  static constexpr std::string_view notCounterStep = "not_counter_step";
  static constexpr std::string_view notDefender = "not_defender";
  static constexpr std::string_view notInProgress = "not_in_progress";
  static constexpr std::string_view notPlayableCharacter = "not_playable_character";
  static constexpr std::string_view notPlayableEvent = "not_playable_event";
  static constexpr std::string_view notSetup = "not_setup";
  static constexpr std::string_view notYourTurn = "not_your_turn";
  static constexpr std::string_view oncePerTurnUsed = "once_per_turn_used";
  static constexpr std::string_view pendingEffect = "pending_effect";
  static constexpr std::string_view replacementRequired = "replacement_required";
  static constexpr std::string_view sourceNotFound = "source_not_found";
  static constexpr std::string_view stageUnplayable = "stage_unplayable";
  static constexpr std::string_view unblockable = "unblockable";
  static constexpr std::string_view unknownPlayer = "unknown_player";
  static constexpr std::string_view unsupportedCounter = "unsupported_counter";
  static constexpr std::string_view wrongSetupPlayer = "wrong_setup_player";

  static constexpr std::string_view fallbackMessage = "The action was rejected.";

  // Every code in table order.
  [[nodiscard]] static const std::array<GameErrorCodeEntry, 49>& all();
  // The code's default message; any other text, the empty one and other letter cases
  // included, gives the fallback message.
  [[nodiscard]] static std::string_view defaultMessage(std::string_view code);
};

// Why an action was rejected.
struct GameError {
  std::string code;
  std::string message;

  // Without a message, the code's default message.
  [[nodiscard]] static GameError withCode(std::string_view code, std::optional<std::string> message = std::nullopt);

  friend bool operator==(const GameError&, const GameError&) = default;
};

}  // namespace zelk::engine
