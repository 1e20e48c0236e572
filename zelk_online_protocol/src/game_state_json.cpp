/*
 * Writes a whole match state into one JSON object and rebuilds the state from such an object.
 * Nested records go to the converters for players, card definitions, effects, rules and logs,
 * while plain values and lists of texts are handled here. The key list, the writer and the reader
 * follow one order, so a new member has to take the same place in all three. Some members are left
 * out when unset, zero, false or empty, and the reader accepts their absence. The players can also
 * be handed to the reader from outside, and then that member of the JSON is not looked at.
 */
#include "game_state_json.h"

#include "card_definition_json.h"
#include "game_player_json.h"
#include "motion_log_json.h"
#include "pending_effect_json.h"
#include "rule_records_json.h"
#include "state_json_support.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelk::protocol {
namespace {

using namespace engine;
using detail::objectArray;
using detail::putUnlessEmpty;
using detail::textArray;

// The writer puts 39 of these without condition. The other nine depend on their value:
// activePlayerId, lastPendingIdNumber, the three motion lists, trainingMode,
// trainingOpeningHandEditedPlayerIds, combat and winnerPlayerId. They are listed all the same
// because the reader asks for them in any case.
constexpr auto gameStateKeys = std::to_array<std::string_view>({
    "matchId",
    "status",
    "setupStep",
    "phase",
    "turnNumber",
    "activePlayerId",
    "firstPlayerId",
    "players",
    "cardDefinitions",
    "pendingEffects",
    "lastPendingIdNumber",
    "usedOncePerTurnKeys",
    "deferredAutoEvents",
    "deferredLifeAddedToHandPlayerIds",
    "lifeLookReturnMotionHints",
    "cardMoveMotionHints",
    "pieceMotionIntents",
    "lifeToHandEffectLockedPlayerIds",
    "donActiveByCharacterEffectLockedPlayerIds",
    "ownEffectDrawLockedPlayerIds",
    "bottomDeckAtEndOfBattleInstanceIds",
    "bottomDeckAtEndOfTurnInstanceIds",
    "trashAtEndOfTurnInstanceIds",
    "lifeRemovedThisTurnPlayerIds",
    "delayedEffects",
    "leaderBattledCharacterThisTurnInstanceIds",
    "attackRestrictions",
    "leaderAttackRestrictions",
    "playerLeaderAttackRestrictions",
    "leaderCharacterAttackRestrictions",
    "attackerBlockerRestrictions",
    "characterPlayRestrictions",
    "blockerActivationRestrictions",
    "restRestrictions",
    "onPlayEffectNegations",
    "cardEffectNegations",
    "negatedEffectThisTurnInstanceIds",
    "battleKoProtectionUntilNextTurnInstanceIds",
    "effectKoProtectionUntilNextTurnPlayerIds",
    "temporaryCostReductions",
    "extraTurnPlayerIds",
    "trainingMode",
    "trainingOpeningHandEditedPlayerIds",
    "eventLog",
    "gameLog",
    "seedState",
    "combat",
    "winnerPlayerId",
});
// Stops the build when a key is added or dropped without a change here, as a reminder to look at
// the writer and the reader too. It checks the count alone, so a misspelt key or two swapped ones
// still pass.
static_assert(gameStateKeys.size() == 48);

// Works on a value that has already been fetched, where detail::requiredString looks it up itself.
// A null is refused like any other value that is not a string. The key serves the error text
// alone, so it has to repeat the name the value was fetched by. The result is a copy that does not
// depend on the JSON.
std::string requiredStringOf(const boost::json::value& value, std::string_view key) {
  if (!value.is_string()) detail::throwTypeError(key, "a string");
  return std::string(value.get_string());
}

template <typename E>
E requiredEnumOf(const boost::json::value& value, std::string_view key) {
  // get_string does not check the kind of the value, so this test has to come first. A status of 3
  // ends here with an error that names the key, while a text that is no known name is left to
  // enumByName, which is not told the key.
  if (!value.is_string()) detail::throwTypeError(key, "a string");
  return detail::enumByName<E>(value.get_string());
}

// Takes no key, unlike recordsOf, so an error from reading the list cannot name the member it
// belongs to.
ImmutableList<std::string> textsOf(const boost::json::value& value) {
  return detail::immutable(detail::stringList(value));
}

// The element type follows from what the given reader returns, so one helper serves all the record
// lists. The key is passed on with the value and must be the one it was fetched by.
template <typename Read>
auto recordsOf(const boost::json::value& value, std::string_view key, Read read) {
  return detail::immutable(detail::recordListOf(value, key, read));
}

// Puts the engine's unknown card in front of the definitions that were read, so the map has an
// entry for it even when the JSON list is empty. With 50 definitions the list holds 51 entries. A
// state written from such a map carries the unknown card as well, so on the next reading its id
// stands in the list twice, and the OrderedMap constructor has to deal with the repeat.
OrderedMap<std::string, CardDefinition> definitionMap(std::vector<CardDefinition> definitions) {
  std::vector<std::pair<std::string, CardDefinition>> entries;
  entries.reserve(definitions.size() + 1);
  entries.emplace_back(std::string(unknownCardId), CardDefinition::unknown());
  for (auto& definition : definitions) {
    // The id is copied before the definition is moved from, so the key does not depend on the
    // order in which the pair fills its halves.
    std::string id = definition.id;
    entries.emplace_back(std::move(id), std::move(definition));
  }
  return OrderedMap<std::string, CardDefinition>(std::move(entries));
}

}  // namespace

boost::json::object gameStateToJson(const GameState& state) {
  boost::json::object json(gameStateKeys.size());
  json.emplace("matchId", state.matchId);
  json.emplace("status", detail::nameOf(state.status));
  json.emplace("setupStep", detail::nameOf(state.setupStep));
  json.emplace("phase", detail::nameOf(state.phase));
  json.emplace("turnNumber", state.turnNumber);
  detail::putIfSet(json, "activePlayerId", state.activePlayerId);
  json.emplace("firstPlayerId", state.firstPlayerId);
  json.emplace("players", objectArray(state.players, &gamePlayerToJson));
  // The definitions are written as a plain array without their map keys, and the reader takes each
  // key from the definition's own id. An entry stored under another key than its id would come
  // back under the id.
  boost::json::array definitions;
  definitions.reserve(state.cardDefinitions.size());
  for (const auto& [id, definition] : state.cardDefinitions) definitions.emplace_back(cardDefinitionToJson(definition));
  json.emplace("cardDefinitions", std::move(definitions));
  json.emplace("pendingEffects", objectArray(state.pendingEffects, &pendingEffectToJson));
  // A 0 is left out and the reader falls back to 0, so the value survives the trip without being
  // written.
  if (state.lastPendingIdNumber != 0) json.emplace("lastPendingIdNumber", state.lastPendingIdNumber);
  json.emplace("usedOncePerTurnKeys", textArray(state.usedOncePerTurnKeys));
  json.emplace("deferredAutoEvents", objectArray(state.deferredAutoEvents, &deferredAutoEventToJson));
  json.emplace("deferredLifeAddedToHandPlayerIds", textArray(state.deferredLifeAddedToHandPlayerIds));
  // The three motion lists vanish when empty, whereas most other lists are written as empty
  // arrays. Code that reads this JSON must not count on these members being there.
  putUnlessEmpty(json, "lifeLookReturnMotionHints", state.lifeLookReturnMotionHints, &lifeLookReturnMotionHintToJson);
  putUnlessEmpty(json, "cardMoveMotionHints", state.cardMoveMotionHints, &cardMoveMotionHintToJson);
  putUnlessEmpty(json, "pieceMotionIntents", state.pieceMotionIntents, &pieceMotionIntentToJson);
  json.emplace("lifeToHandEffectLockedPlayerIds", textArray(state.lifeToHandEffectLockedPlayerIds));
  json.emplace("donActiveByCharacterEffectLockedPlayerIds", textArray(state.donActiveByCharacterEffectLockedPlayerIds));
  json.emplace("ownEffectDrawLockedPlayerIds", textArray(state.ownEffectDrawLockedPlayerIds));
  json.emplace("bottomDeckAtEndOfBattleInstanceIds", textArray(state.bottomDeckAtEndOfBattleInstanceIds));
  json.emplace("bottomDeckAtEndOfTurnInstanceIds", textArray(state.bottomDeckAtEndOfTurnInstanceIds));
  json.emplace("trashAtEndOfTurnInstanceIds", textArray(state.trashAtEndOfTurnInstanceIds));
  json.emplace("lifeRemovedThisTurnPlayerIds", textArray(state.lifeRemovedThisTurnPlayerIds));
  json.emplace("delayedEffects", objectArray(state.delayedEffects, &delayedEffectToJson));
  json.emplace("leaderBattledCharacterThisTurnInstanceIds", textArray(state.leaderBattledCharacterThisTurnInstanceIds));
  json.emplace("attackRestrictions", objectArray(state.attackRestrictions, &attackRestrictionToJson));
  // Shares its record form with attackRestrictions, so the key is all that tells the two lists
  // apart. Swapping them would compile and be read without an error.
  json.emplace("leaderAttackRestrictions", objectArray(state.leaderAttackRestrictions, &attackRestrictionToJson));
  json.emplace("playerLeaderAttackRestrictions",
               objectArray(state.playerLeaderAttackRestrictions, &playerLeaderAttackRestrictionToJson));
  json.emplace("leaderCharacterAttackRestrictions",
               objectArray(state.leaderCharacterAttackRestrictions, &leaderCharacterAttackRestrictionToJson));
  json.emplace("attackerBlockerRestrictions",
               objectArray(state.attackerBlockerRestrictions, &attackerBlockerRestrictionToJson));
  json.emplace("characterPlayRestrictions",
               objectArray(state.characterPlayRestrictions, &characterPlayRestrictionToJson));
  json.emplace("blockerActivationRestrictions",
               objectArray(state.blockerActivationRestrictions, &blockerActivationRestrictionToJson));
  json.emplace("restRestrictions", objectArray(state.restRestrictions, &restRestrictionToJson));
  json.emplace("onPlayEffectNegations", objectArray(state.onPlayEffectNegations, &onPlayEffectNegationToJson));
  json.emplace("cardEffectNegations", objectArray(state.cardEffectNegations, &cardEffectNegationToJson));
  json.emplace("negatedEffectThisTurnInstanceIds", textArray(state.negatedEffectThisTurnInstanceIds));
  json.emplace("battleKoProtectionUntilNextTurnInstanceIds",
               textArray(state.battleKoProtectionUntilNextTurnInstanceIds));
  json.emplace("effectKoProtectionUntilNextTurnPlayerIds", textArray(state.effectKoProtectionUntilNextTurnPlayerIds));
  json.emplace("temporaryCostReductions", objectArray(state.temporaryCostReductions, &temporaryCostReductionToJson));
  json.emplace("extraTurnPlayerIds", textArray(state.extraTurnPlayerIds));
  detail::putIfTrue(json, "trainingMode", state.trainingMode);
  // The same rule as for the motion lists, spelt out here because the items are texts and need no
  // record writer.
  if (!state.trainingOpeningHandEditedPlayerIds.empty()) {
    json.emplace("trainingOpeningHandEditedPlayerIds", textArray(state.trainingOpeningHandEditedPlayerIds));
  }
  json.emplace("eventLog", textArray(state.eventLog));
  json.emplace("gameLog", objectArray(state.gameLog, &gameLogEntryToJson));
  // Written whatever its value, 0 included, because the reader's fallback is 1: a 0 left out here
  // would come back as 1.
  json.emplace("seedState", state.seedState);
  if (state.combat) json.emplace("combat", combatStateToJson(*state.combat));
  detail::putIfSet(json, "winnerPlayerId", state.winnerPlayerId);
  return json;
}

// Passing no list makes the overload below take the players from the JSON itself.
GameState gameStateFromJson(const boost::json::object& json) { return detail::gameStateFromJson(json, nullptr); }

namespace detail {

// The pointers in the list are used during the call and not kept, so the values need to live no
// longer than that. A list that is given but empty yields a state without players; it does not
// fall back to the JSON.
GameState gameStateFromJson(const boost::json::object& json, const std::vector<const boost::json::value*>* players) {
  detail::OrderedMembers at(json, gameStateKeys);
  // Starts from default values, so a field of GameState that is not assigned below silently keeps
  // its default. A field added to the engine must be written and read here to survive the trip.
  GameState state{};
  state.matchId = requiredStringOf(at("matchId"), "matchId");
  state.status = requiredEnumOf<GameStatus>(at("status"), "status");
  state.setupStep = requiredEnumOf<SetupStep>(at("setupStep"), "setupStep");
  state.phase = requiredEnumOf<GamePhase>(at("phase"), "phase");
  const auto& turnNumber = at("turnNumber");
  // The turn number has no fallback: a null is refused here, before the conversion, and cannot
  // pass for turn 0. Compare lastPendingIdNumber, which does fall back to 0.
  if (turnNumber.is_null()) detail::throwTypeError("turnNumber", "a number");
  state.turnNumber = detail::integerFromNumber(turnNumber, "turnNumber");
  state.activePlayerId = detail::optionalStringOf(at("activePlayerId"), "activePlayerId");
  state.firstPlayerId = requiredStringOf(at("firstPlayerId"), "firstPlayerId");
  if (players == nullptr) {
    state.players = recordsOf(at("players"), "players", gamePlayerFromJson);
  } else {
    std::vector<GamePlayer> read;
    read.reserve(players->size());
    for (const auto* player : *players) {
      // A null pointer stands for a missing player and is handed on as a JSON null, so requiredMap
      // deals with it like any other value that is no object. Because one branch is a temporary,
      // the whole expression is one too and copies the player's JSON. It lives until the end of
      // this statement, so the map has to be used within it and not kept in a reference for a
      // later line.
      read.push_back(gamePlayerFromJson(detail::requiredMap(player == nullptr ? boost::json::value() : *player)));
    }
    state.players = ImmutableList<GamePlayer>(std::move(read));
  }
  state.cardDefinitions =
      definitionMap(detail::recordListOf(at("cardDefinitions"), "cardDefinitions", cardDefinitionFromJson));
  state.pendingEffects = recordsOf(at("pendingEffects"), "pendingEffects", pendingEffectFromJson);
  // Absent from a state written before matches kept it: the next id is then numbered
  // above the queued ones alone.
  state.lastPendingIdNumber = detail::integerOf(at("lastPendingIdNumber"), "lastPendingIdNumber", 0);
  state.usedOncePerTurnKeys = textsOf(at("usedOncePerTurnKeys"));
  state.deferredAutoEvents = recordsOf(at("deferredAutoEvents"), "deferredAutoEvents", deferredAutoEventFromJson);
  state.deferredLifeAddedToHandPlayerIds = textsOf(at("deferredLifeAddedToHandPlayerIds"));
  state.lifeLookReturnMotionHints =
      recordsOf(at("lifeLookReturnMotionHints"), "lifeLookReturnMotionHints", lifeLookReturnMotionHintFromJson);
  state.cardMoveMotionHints = recordsOf(at("cardMoveMotionHints"), "cardMoveMotionHints", cardMoveMotionHintFromJson);
  state.pieceMotionIntents = recordsOf(at("pieceMotionIntents"), "pieceMotionIntents", pieceMotionIntentFromJson);
  state.lifeToHandEffectLockedPlayerIds = textsOf(at("lifeToHandEffectLockedPlayerIds"));
  state.donActiveByCharacterEffectLockedPlayerIds = textsOf(at("donActiveByCharacterEffectLockedPlayerIds"));
  state.ownEffectDrawLockedPlayerIds = textsOf(at("ownEffectDrawLockedPlayerIds"));
  state.bottomDeckAtEndOfBattleInstanceIds = textsOf(at("bottomDeckAtEndOfBattleInstanceIds"));
  state.bottomDeckAtEndOfTurnInstanceIds = textsOf(at("bottomDeckAtEndOfTurnInstanceIds"));
  state.trashAtEndOfTurnInstanceIds = textsOf(at("trashAtEndOfTurnInstanceIds"));
  state.lifeRemovedThisTurnPlayerIds = textsOf(at("lifeRemovedThisTurnPlayerIds"));
  state.delayedEffects = recordsOf(at("delayedEffects"), "delayedEffects", delayedEffectFromJson);
  state.leaderBattledCharacterThisTurnInstanceIds = textsOf(at("leaderBattledCharacterThisTurnInstanceIds"));
  state.attackRestrictions = recordsOf(at("attackRestrictions"), "attackRestrictions", attackRestrictionFromJson);
  // Uses the reader of attackRestrictions, to match the shared form on the writing side.
  state.leaderAttackRestrictions =
      recordsOf(at("leaderAttackRestrictions"), "leaderAttackRestrictions", attackRestrictionFromJson);
  state.playerLeaderAttackRestrictions = recordsOf(at("playerLeaderAttackRestrictions"),
                                                   "playerLeaderAttackRestrictions", playerLeaderAttackRestrictionFromJson);
  state.leaderCharacterAttackRestrictions =
      recordsOf(at("leaderCharacterAttackRestrictions"), "leaderCharacterAttackRestrictions",
                leaderCharacterAttackRestrictionFromJson);
  state.attackerBlockerRestrictions =
      recordsOf(at("attackerBlockerRestrictions"), "attackerBlockerRestrictions", attackerBlockerRestrictionFromJson);
  state.characterPlayRestrictions =
      recordsOf(at("characterPlayRestrictions"), "characterPlayRestrictions", characterPlayRestrictionFromJson);
  state.blockerActivationRestrictions = recordsOf(at("blockerActivationRestrictions"),
                                                  "blockerActivationRestrictions", blockerActivationRestrictionFromJson);
  state.restRestrictions = recordsOf(at("restRestrictions"), "restRestrictions", restRestrictionFromJson);
  state.onPlayEffectNegations =
      recordsOf(at("onPlayEffectNegations"), "onPlayEffectNegations", onPlayEffectNegationFromJson);
  state.cardEffectNegations = recordsOf(at("cardEffectNegations"), "cardEffectNegations", cardEffectNegationFromJson);
  state.negatedEffectThisTurnInstanceIds = textsOf(at("negatedEffectThisTurnInstanceIds"));
  state.battleKoProtectionUntilNextTurnInstanceIds = textsOf(at("battleKoProtectionUntilNextTurnInstanceIds"));
  state.effectKoProtectionUntilNextTurnPlayerIds = textsOf(at("effectKoProtectionUntilNextTurnPlayerIds"));
  state.temporaryCostReductions =
      recordsOf(at("temporaryCostReductions"), "temporaryCostReductions", temporaryCostReductionFromJson);
  state.extraTurnPlayerIds = textsOf(at("extraTurnPlayerIds"));
  state.trainingMode = detail::booleanOf(at("trainingMode"), "trainingMode", false);
  state.trainingOpeningHandEditedPlayerIds = textsOf(at("trainingOpeningHandEditedPlayerIds"));
  // The log has a type of its own, so the texts are read as an ordinary list first and then handed
  // over as a vector. The list is a temporary that lasts until the RuleLogLines has been built.
  state.eventLog = engine::RuleLogLines(textsOf(at("eventLog")).vector());
  state.gameLog = recordsOf(at("gameLog"), "gameLog", gameLogEntryFromJson);
  // A missing seed state reads as 1, not as 0 like the other numbers with a fallback here. A
  // written 0 is still passed to integerOf as a number and not as an absent value.
  state.seedState = detail::integerOf(at("seedState"), "seedState", 1);
  // The writer leaves combat out when there is none, and a null leaves the field unset. Anything
  // else has to be an object, so a wrong kind of value is not mistaken for a match without combat.
  const auto& combat = at("combat");
  if (!combat.is_null()) state.combat = combatStateFromJson(detail::requiredMap(combat));
  state.winnerPlayerId = detail::optionalStringOf(at("winnerPlayerId"), "winnerPlayerId");
  return state;
}

}  // namespace detail

}  // namespace zelk::protocol
