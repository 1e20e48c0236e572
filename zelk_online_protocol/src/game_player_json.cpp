/*
 * Converts one player's state and the card records inside it to JSON objects and back. The writers
 * nest from the player through board, stage and life cards down to the plain card, and the readers
 * rebuild the same tree under the same member names. The functions keep no state of their own
 * between calls, so a pair can also be used alone on a part of a player. Identities are required
 * on reading, while many flags and numbers fall back to false or 0. A member added to a record
 * belongs in both its writer and its reader, and for a board card in the key list too.
 */
#include "game_player_json.h"

#include "state_json_support.h"

#include <array>
#include <string_view>
#include <utility>

namespace zelk::protocol {
namespace {

using namespace engine;
using detail::booleanOr;
using detail::integerOr;
using detail::nameOf;
using detail::objectArray;

// The 19 names stand in the order in which boardCardToJson writes them and boardCardFromJson asks
// for them, so a new one takes the same place in all three. The size of the list is also the
// capacity the writer reserves.
constexpr auto boardCardKeys = std::to_array<std::string_view>({
    "card",
    "rested",
    "attachedDonIds",
    "basePower",
    "playedTurnNumber",
    "powerModifierThisTurn",
    "powerModifierUntilNextTurn",
    "powerModifiersUntilTurnEnd",
    "basePowerOverrideThisTurn",
    "basePowerOverrideExpiresAtEndOfTurnPlayerId",
    "costModifierThisTurn",
    "costModifiersUntilTurnEnd",
    "protectedFromKoThisBattle",
    "protectedFromKoThisTurn",
    "protectedFromBattleKoThisTurn",
    "skipNextRefreshActive",
    "temporaryKeywords",
    "temporaryKeywordsThisBattle",
    "keywordModifiersUntilTurnEnd",
});

}  // namespace

boost::json::object gameCardToJson(const GameCard& card) {
  // The number is room reserved ahead for the members, so that filling the object need not grow
  // it; it is no limit. The other writers here size their objects in the same way.
  boost::json::object json(3);
  json.emplace("instanceId", card.instanceId);
  json.emplace("publicId", card.publicId);
  json.emplace("ownerPlayerId", card.ownerPlayerId);
  return json;
}

// None of the three texts has a fallback, so a card that lacks one is not given an empty id in its
// place. The board, stage and life readers come through here as well, which makes this hold
// wherever a card lies.
GameCard gameCardFromJson(const boost::json::object& json) {
  return {.instanceId = detail::requiredString(json, "instanceId"),
          .publicId = detail::requiredString(json, "publicId"),
          .ownerPlayerId = detail::requiredString(json, "ownerPlayerId")};
}

boost::json::object turnEndPowerModifierToJson(const TurnEndPowerModifier& modifier) {
  boost::json::object json(3);
  json.emplace("amount", modifier.amount);
  // An unset expiry player is written as the empty text, so the member is there in either case. It
  // comes back as an optional that holds an empty text, not as an unset one.
  json.emplace("expiresAtEndOfTurnPlayerId", modifier.expiresAtEndOfTurnPlayerId.value_or(""));
  json.emplace("createdTurnNumber", modifier.createdTurnNumber);
  return json;
}

// No member is required: an empty object reads as a change of 0 made in turn 0. The power and the
// cost changes of a board card both pass through this reader, so a stricter rule here would bind
// both.
TurnEndPowerModifier turnEndPowerModifierFromJson(const boost::json::object& json) {
  return {.amount = integerOr(json, "amount", 0),
          .expiresAtEndOfTurnPlayerId = detail::stringOr(json, "expiresAtEndOfTurnPlayerId", ""),
          .createdTurnNumber = integerOr(json, "createdTurnNumber", 0)};
}

boost::json::object turnEndKeywordModifierToJson(const TurnEndKeywordModifier& modifier) {
  boost::json::object json(3);
  json.emplace("keyword", nameOf(modifier.keyword));
  // Written even when the expiry player is unset, as the reader requires the member.
  json.emplace("expiresAtEndOfTurnPlayerId", modifier.expiresAtEndOfTurnPlayerId.value_or(""));
  json.emplace("createdTurnNumber", modifier.createdTurnNumber);
  return json;
}

// The keyword has no fallback either, unlike the turn number, which reads as 0 when missing. The
// names that nameOf writes must stay the ones that the enum lookup knows, or stored modifiers can
// no longer be read.
TurnEndKeywordModifier turnEndKeywordModifierFromJson(const boost::json::object& json) {
  return {.keyword = detail::requiredEnum<CardKeyword>(json, "keyword"),
          .expiresAtEndOfTurnPlayerId = detail::requiredString(json, "expiresAtEndOfTurnPlayerId"),
          .createdTurnNumber = integerOr(json, "createdTurnNumber", 0)};
}

boost::json::object boardCardToJson(const BoardCard& card) {
  boost::json::object json(boardCardKeys.size());
  json.emplace("card", gameCardToJson(card.card));
  json.emplace("rested", card.rested);
  json.emplace("attachedDonIds", detail::textArray(card.attachedDonIds));
  json.emplace("basePower", card.basePower);
  json.emplace("playedTurnNumber", card.playedTurnNumber);
  json.emplace("powerModifierThisTurn", card.powerModifierThisTurn);
  json.emplace("powerModifierUntilNextTurn", card.powerModifierUntilNextTurn);
  json.emplace("powerModifiersUntilTurnEnd", objectArray(card.powerModifiersUntilTurnEnd, &turnEndPowerModifierToJson));
  // The override and its expiry player are left out when unset, which keeps an override of 0 apart
  // from no override: 0 is written and read back as 0, while no override leaves no member and
  // reads as unset. For the plain modifiers around them a 0 needs no such distinction and is
  // written as it is.
  detail::putIfSet(json, "basePowerOverrideThisTurn", card.basePowerOverrideThisTurn);
  detail::putIfSet(json, "basePowerOverrideExpiresAtEndOfTurnPlayerId",
                   card.basePowerOverrideExpiresAtEndOfTurnPlayerId);
  json.emplace("costModifierThisTurn", card.costModifierThisTurn);
  json.emplace("costModifiersUntilTurnEnd", objectArray(card.costModifiersUntilTurnEnd, &turnEndPowerModifierToJson));
  json.emplace("protectedFromKoThisBattle", card.protectedFromKoThisBattle);
  json.emplace("protectedFromKoThisTurn", card.protectedFromKoThisTurn);
  json.emplace("protectedFromBattleKoThisTurn", card.protectedFromBattleKoThisTurn);
  json.emplace("skipNextRefreshActive", card.skipNextRefreshActive);
  json.emplace("temporaryKeywords", detail::nameArray(card.temporaryKeywords));
  json.emplace("temporaryKeywordsThisBattle", detail::nameArray(card.temporaryKeywordsThisBattle));
  json.emplace("keywordModifiersUntilTurnEnd",
               objectArray(card.keywordModifiersUntilTurnEnd, &turnEndKeywordModifierToJson));
  return json;
}

BoardCard boardCardFromJson(const boost::json::object& json) {
  // Members are fetched one after another in the order of boardCardKeys, each once. Reading them
  // into locals first keeps that sequence apart from the field order that the initializer at the
  // end has to follow.
  detail::OrderedMembers at(json, boardCardKeys);
  // The nested card must be an object, and its own reader then requires its texts. The flags and
  // plain numbers that follow are given a fallback of false or 0 instead.
  auto card = gameCardFromJson(detail::requiredMap(at("card")));
  const bool rested = detail::booleanOf(at("rested"), "rested", false);
  auto attachedDonIds = detail::immutable(detail::stringList(at("attachedDonIds")));
  const auto basePower = detail::integerOf(at("basePower"), "basePower", 0);
  const auto playedTurnNumber = detail::integerOf(at("playedTurnNumber"), "playedTurnNumber", 0);
  const auto powerThisTurn = detail::integerOf(at("powerModifierThisTurn"), "powerModifierThisTurn", 0);
  const auto powerUntilNextTurn =
      detail::integerOf(at("powerModifierUntilNextTurn"), "powerModifierUntilNextTurn", 0);
  // The records are read into a list first and then made immutable. The cost changes below use the
  // same record reader, so the key alone tells a list of power changes from a list of cost
  // changes.
  auto powerModifiers = detail::immutable(
      detail::recordListOf(at("powerModifiersUntilTurnEnd"), "powerModifiersUntilTurnEnd", turnEndPowerModifierFromJson));
  const auto overrideThisTurn = detail::optionalIntegerOf(at("basePowerOverrideThisTurn"), "basePowerOverrideThisTurn");
  auto overrideExpiry = detail::optionalStringOf(at("basePowerOverrideExpiresAtEndOfTurnPlayerId"),
                                                 "basePowerOverrideExpiresAtEndOfTurnPlayerId");
  const auto costThisTurn = detail::integerOf(at("costModifierThisTurn"), "costModifierThisTurn", 0);
  auto costModifiers = detail::immutable(
      detail::recordListOf(at("costModifiersUntilTurnEnd"), "costModifiersUntilTurnEnd", turnEndPowerModifierFromJson));
  // The three KO flags differ in how long they last and in which KO they cover. All are plain
  // bools, so swapping two of them here or in the initializer would still compile.
  const bool koBattle = detail::booleanOf(at("protectedFromKoThisBattle"), "protectedFromKoThisBattle", false);
  const bool koTurn = detail::booleanOf(at("protectedFromKoThisTurn"), "protectedFromKoThisTurn", false);
  const bool battleKoTurn =
      detail::booleanOf(at("protectedFromBattleKoThisTurn"), "protectedFromBattleKoThisTurn", false);
  const bool skipRefresh = detail::booleanOf(at("skipNextRefreshActive"), "skipNextRefreshActive", false);
  auto keywords = detail::immutable(detail::enumList<CardKeyword>(at("temporaryKeywords")));
  auto battleKeywords = detail::immutable(detail::enumList<CardKeyword>(at("temporaryKeywordsThisBattle")));
  auto keywordModifiers = detail::immutable(detail::recordListOf(
      at("keywordModifiersUntilTurnEnd"), "keywordModifiersUntilTurnEnd", turnEndKeywordModifierFromJson));
  // Designated initializers must follow the order in which BoardCard declares its fields, so a new
  // field goes where the struct has it. Lists and texts are moved because the locals are not used
  // again.
  return {.card = std::move(card),
          .rested = rested,
          .attachedDonIds = std::move(attachedDonIds),
          .basePower = basePower,
          .playedTurnNumber = playedTurnNumber,
          .powerModifierThisTurn = powerThisTurn,
          .powerModifierUntilNextTurn = powerUntilNextTurn,
          .powerModifiersUntilTurnEnd = std::move(powerModifiers),
          .basePowerOverrideThisTurn = overrideThisTurn,
          .basePowerOverrideExpiresAtEndOfTurnPlayerId = std::move(overrideExpiry),
          .costModifierThisTurn = costThisTurn,
          .costModifiersUntilTurnEnd = std::move(costModifiers),
          .protectedFromKoThisBattle = koBattle,
          .protectedFromKoThisTurn = koTurn,
          .protectedFromBattleKoThisTurn = battleKoTurn,
          .skipNextRefreshActive = skipRefresh,
          .temporaryKeywords = std::move(keywords),
          .temporaryKeywordsThisBattle = std::move(battleKeywords),
          .keywordModifiersUntilTurnEnd = std::move(keywordModifiers)};
}

boost::json::object stageCardToJson(const StageCard& card) {
  boost::json::object json(3);
  json.emplace("card", gameCardToJson(card.card));
  json.emplace("rested", card.rested);
  json.emplace("skipNextRefreshActive", card.skipNextRefreshActive);
  return json;
}

// The nested card is all that a stage needs: with nothing else present, both flags read as false.
StageCard stageCardFromJson(const boost::json::object& json) {
  return {.card = detail::requiredRecord(json, "card", gameCardFromJson),
          .rested = booleanOr(json, "rested", false),
          .skipNextRefreshActive = booleanOr(json, "skipNextRefreshActive", false)};
}

boost::json::object lifeCardToJson(const LifeCard& card) {
  boost::json::object json(2);
  json.emplace("card", gameCardToJson(card.card));
  json.emplace("faceUp", card.faceUp);
  return json;
}

// A record that gives the card alone yields a face-down life card.
LifeCard lifeCardFromJson(const boost::json::object& json) {
  return {.card = detail::requiredRecord(json, "card", gameCardFromJson), .faceUp = booleanOr(json, "faceUp", false)};
}

// The id is a plain text here and not a nested card, so no owner or public id travels with a DON
// card.
boost::json::object donCardToJson(const DonCard& card) {
  boost::json::object json(3);
  json.emplace("id", card.id);
  json.emplace("rested", card.rested);
  json.emplace("skipNextRefreshActive", card.skipNextRefreshActive);
  return json;
}

DonCard donCardFromJson(const boost::json::object& json) {
  return {.id = detail::requiredString(json, "id"),
          .rested = detail::requiredBoolean(json, "rested"),
          .skipNextRefreshActive = booleanOr(json, "skipNextRefreshActive", false)};
}

boost::json::object gamePlayerToJson(const GamePlayer& player) {
  boost::json::object json(12);
  json.emplace("playerId", player.playerId);
  json.emplace("displayName", player.displayName);
  // The leader uses the same record as the characters, so it carries the same modifiers, attached
  // DON and protection flags. A change to the board card form therefore reaches both members.
  json.emplace("leader", boardCardToJson(player.leader));
  json.emplace("deck", objectArray(player.deck, &gameCardToJson));
  json.emplace("hand", objectArray(player.hand, &gameCardToJson));
  json.emplace("trash", objectArray(player.trash, &gameCardToJson));
  json.emplace("donDeck", objectArray(player.donDeck, &donCardToJson));
  json.emplace("costArea", objectArray(player.costArea, &donCardToJson));
  json.emplace("life", objectArray(player.life, &lifeCardToJson));
  json.emplace("characters", objectArray(player.characters, &boardCardToJson));
  // The stage is the one member that can be left out: without it the object has eleven members
  // instead of twelve.
  if (player.stage) json.emplace("stage", stageCardToJson(*player.stage));
  json.emplace("startingLife", player.startingLife);
  return json;
}

// The id, the display name and the leader are required, the stage is optional and a missing
// startingLife reads as 0. Each zone is read by the reader of its card form: plain cards for deck,
// hand and trash, DON cards for the DON deck and the cost area, life cards for life and board
// cards for the characters.
GamePlayer gamePlayerFromJson(const boost::json::object& json) {
  auto playerId = detail::requiredString(json, "playerId");
  auto displayName = detail::requiredString(json, "displayName");
  auto leader = detail::requiredRecord(json, "leader", boardCardFromJson);
  auto deck = detail::immutableRecordList(json, "deck", gameCardFromJson);
  auto hand = detail::immutableRecordList(json, "hand", gameCardFromJson);
  auto trash = detail::immutableRecordList(json, "trash", gameCardFromJson);
  auto donDeck = detail::immutableRecordList(json, "donDeck", donCardFromJson);
  auto costArea = detail::immutableRecordList(json, "costArea", donCardFromJson);
  auto life = detail::immutableRecordList(json, "life", lifeCardFromJson);
  auto characters = detail::immutableRecordList(json, "characters", boardCardFromJson);
  auto stage = detail::optionalRecord(json, "stage", stageCardFromJson);
  // startingLife is read inside the initializer, after the locals before it have been moved from.
  // That works because it looks at the JSON alone and at none of those locals.
  return {.playerId = std::move(playerId),
          .displayName = std::move(displayName),
          .leader = std::move(leader),
          .deck = std::move(deck),
          .hand = std::move(hand),
          .trash = std::move(trash),
          .donDeck = std::move(donDeck),
          .costArea = std::move(costArea),
          .life = std::move(life),
          .characters = std::move(characters),
          .stage = std::move(stage),
          .startingLife = integerOr(json, "startingLife", 0)};
}

}  // namespace zelk::protocol
