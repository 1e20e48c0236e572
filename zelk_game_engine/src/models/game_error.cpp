/*
 * Holds the single table that pairs each rejection code with its default message, and builds
 * errors from it. withCode asks defaultMessage for a text when the caller gives none, and
 * defaultMessage searches the table returned by all. Codes missing from the table still produce a
 * usable error, because the lookup ends in a fallback text.
 */
#include "models/game_error.h"

#include <utility>

namespace zelk::engine {

// The returned reference stays valid for the whole run, since the table is a static constant built
// at compile time. The size 49 appears here, on the table and in the header declaration, and all
// three must change together when a code is added. If the size were raised without a new row, the
// last entry would hold two empty views, and an empty code would then match it and give an empty
// message.
const std::array<GameErrorCodeEntry, 49>& GameErrorCodes::all() {
  static constexpr std::array<GameErrorCodeEntry, 49> table{{
    {GameErrorCodes::abilityNotFound, "Ability not found."},
    {GameErrorCodes::attackerUnavailable, "Attacker is not available."},
    {GameErrorCodes::badBlocker, "Choose a valid Blocker."},
    {GameErrorCodes::badPhase, "This action is not available in the current phase."},
    {GameErrorCodes::badReplacement, "Choose a valid Character to replace."},
    {GameErrorCodes::badTarget, "Choose a valid target."},
    {GameErrorCodes::blockerPrevented, "Blocker cannot be activated."},
    {GameErrorCodes::blockerUsed, "This Blocker has already been used this turn."},
    {GameErrorCodes::cardNotInHand, "The chosen card is not in hand."},
    {GameErrorCodes::combatInProgress, "This action is not available during combat."},
    {GameErrorCodes::conditionsUnmet, "Ability conditions are not met."},
    {GameErrorCodes::costUnavailable, "The cost is not available."},
    {GameErrorCodes::costUnpaid, "The cost could not be paid."},
    {GameErrorCodes::duplicateDon, "Choose each DON!! only once."},
    {GameErrorCodes::effectUnresolved, "The effect could not be resolved."},
    {GameErrorCodes::firstTurnBattle, "The first player cannot attack on the first turn."},
    {GameErrorCodes::illegalAttack, "This card cannot attack that target."},
    {GameErrorCodes::invalidDon, "Choose valid DON!! cards."},
    {GameErrorCodes::leaderNotPlayable, "Leaders cannot be played."},
    {GameErrorCodes::mandatoryEffect, "This effect must be resolved."},
    {GameErrorCodes::matchFinished, "The match is already finished."},
    {GameErrorCodes::missingAbility, "Choose an ability."},
    {GameErrorCodes::missingCard, "Choose a card."},
    {GameErrorCodes::missingCardDefinition, "A card definition is missing."},
    {GameErrorCodes::missingDon, "Choose DON!! cards."},
    {GameErrorCodes::tooManyDon, "Give one DON!! at a time."},
    {GameErrorCodes::trainingUnavailable, "Training tools are not available right now."},
    {GameErrorCodes::invalidTrainingAction, "This Training action is invalid."},
    {GameErrorCodes::noCombat, "There is no combat."},
    {GameErrorCodes::noPendingEffect, "There is no pending effect."},
    {GameErrorCodes::noTrigger, "This card has no Trigger."},
    {GameErrorCodes::notBlockStep, "This is not the Blocker Step."},
    {GameErrorCodes::notCounter, "This card cannot be used as a Counter."},
    {GameErrorCodes::notCounterStep, "This is not the Counter Step."},
    {GameErrorCodes::notDefender, "Only the defender can do this."},
    {GameErrorCodes::notInProgress, "The match is not in progress."},
    {GameErrorCodes::notPlayableCharacter, "This Character cannot be played now."},
    {GameErrorCodes::notPlayableEvent, "This Event cannot be played now."},
    {GameErrorCodes::notSetup, "This action is only available during setup."},
    {GameErrorCodes::notYourTurn, "It is not your turn."},
    {GameErrorCodes::oncePerTurnUsed, "This once-per-turn ability has already been used."},
    {GameErrorCodes::pendingEffect, "Resolve pending effects first."},
    {GameErrorCodes::replacementRequired, "Choose a Character to replace."},
    {GameErrorCodes::sourceNotFound, "Source card not found."},
    {GameErrorCodes::stageUnplayable, "Stage could not be played."},
    {GameErrorCodes::unblockable, "This attack cannot be blocked."},
    {GameErrorCodes::unknownPlayer, "Unknown player."},
    {GameErrorCodes::unsupportedCounter, "This Counter is not supported yet."},
    {GameErrorCodes::wrongSetupPlayer, "It is not this player setup decision."},
  }};
  return table;
}

std::string_view GameErrorCodes::defaultMessage(std::string_view code) {
  // A linear search with exact comparison; the first match wins, so a second row with the same
  // code would never be reached.
  for (const auto& entry : all()) {
    // The returned view points at a string literal, so it outlives the call and callers may keep
    // it without copying.
    if (entry.code == code) return entry.defaultMessage;
  }
  return fallbackMessage;
}

GameError GameError::withCode(std::string_view code, std::optional<std::string> message) {
  // The code is stored as given, even when the table lacks it: "no_combat" without a message gets
  // "There is no combat.", while "abc" keeps its code and gets the fallback. The choice depends on
  // whether a message is present, so an explicitly passed empty string is kept and not replaced by
  // the default. The code is copied into an owned string, so the error does not depend on the
  // caller's buffer.
  return GameError{std::string(code), message ? std::move(*message) : std::string(GameErrorCodes::defaultMessage(code))};
}

}  // namespace zelk::engine
