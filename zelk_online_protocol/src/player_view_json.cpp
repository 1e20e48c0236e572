/*
 * Turns the view one player gets of a match into a JSON object and back, piece by piece.
 * playerGameViewToJson has the widest reach: it hands players, pending effects, motion hints,
 * reveals, choices, logs and combat to their own codecs, and playerGameViewFromJson fetches the
 * same members under the same names. The functions share no state and may be called in any order;
 * what binds each pair is agreement on key names and on which members may be missing. Readers
 * build their record in a single return, so no caller sees one half filled.
 */
#include "player_view_json.h"

#include "game_player_json.h"
#include "game_state_json.h"
#include "motion_log_json.h"
#include "pending_choice_view_json.h"
#include "pending_effect_json.h"
#include "public_reveal_json.h"
#include "state_json_support.h"

#include <utility>
#include <vector>

namespace zelk::protocol {
namespace {

using namespace engine;
using detail::immutableRecordList;
using detail::objectArray;
using detail::putUnlessEmpty;

}  // namespace

// The index is a member of its own because the place in the array does not give it: a lone record
// with index 3 is element 0 of revealedLifeCards and still reads back as 3.
boost::json::object revealedLifeCardViewToJson(const RevealedLifeCardView& view) {
  boost::json::object json(2);
  json.emplace("index", view.index);
  json.emplace("life", lifeCardToJson(view.life));
  return json;
}

RevealedLifeCardView revealedLifeCardViewFromJson(const boost::json::object& json) {
  // Reading index into a local first fixes the order of the checks: index, then life.
  const auto index = detail::requiredInteger(json, "index");
  return {.index = index, .life = detail::requiredRecord(json, "life", lifeCardFromJson)};
}

// Fifteen members are always written and two, pendingTriggerLife and stage, only when set. The
// counts are copied from the summary and not computed from the lists, so nothing here makes
// donDeckCount equal the length of donDeck.
boost::json::object playerSummaryViewToJson(const PlayerSummaryView& summary) {
  boost::json::object json(17);
  json.emplace("playerId", summary.playerId);
  json.emplace("displayName", summary.displayName);
  json.emplace("deckCount", summary.deckCount);
  json.emplace("handCount", summary.handCount);
  json.emplace("trash", objectArray(summary.trash, &gameCardToJson));
  json.emplace("donDeckCount", summary.donDeckCount);
  json.emplace("donDeck", objectArray(summary.donDeck, &donCardToJson));
  json.emplace("costArea", objectArray(summary.costArea, &donCardToJson));
  json.emplace("lifeCount", summary.lifeCount);
  json.emplace("revealedLife", objectArray(summary.revealedLife, &lifeCardToJson));
  json.emplace("revealedLifeCards", objectArray(summary.revealedLifeCards, &revealedLifeCardViewToJson));
  // The flag and the card are separate facts: true with no pendingTriggerLife can be expressed and
  // has to reach the reader that way, so neither may be derived from the other.
  json.emplace("hasPendingTriggerLifeSlot", summary.hasPendingTriggerLifeSlot);
  // The test guards the dereference. Without a card the key is absent, not null.
  if (summary.pendingTriggerLife) json.emplace("pendingTriggerLife", lifeCardToJson(*summary.pendingTriggerLife));
  json.emplace("leader", boardCardToJson(summary.leader));
  json.emplace("characters", objectArray(summary.characters, &boardCardToJson));
  if (summary.stage) json.emplace("stage", stageCardToJson(*summary.stage));
  json.emplace("isSelf", summary.isSelf);
  return json;
}

// Members are looked up by name, so the order of keys in the JSON does not matter; the order of
// the calls only decides which bad member is met first. The leader is required, while the stage
// may be missing and then stays unset.
PlayerSummaryView playerSummaryViewFromJson(const boost::json::object& json) {
  auto playerId = detail::requiredString(json, "playerId");
  auto displayName = detail::requiredString(json, "displayName");
  const auto deckCount = detail::requiredInteger(json, "deckCount");
  const auto handCount = detail::requiredInteger(json, "handCount");
  auto trash = immutableRecordList(json, "trash", gameCardFromJson);
  const auto donDeckCount = detail::requiredInteger(json, "donDeckCount");
  auto donDeck = immutableRecordList(json, "donDeck", donCardFromJson);
  auto costArea = immutableRecordList(json, "costArea", donCardFromJson);
  const auto lifeCount = detail::requiredInteger(json, "lifeCount");
  auto revealedLife = immutableRecordList(json, "revealedLife", lifeCardFromJson);
  auto revealedLifeCards = immutableRecordList(json, "revealedLifeCards", revealedLifeCardViewFromJson);
  // A missing flag counts as false, although the writer sends it for both values. isSelf is
  // treated the same way below.
  const bool pendingSlot = detail::booleanOr(json, "hasPendingTriggerLifeSlot", false);
  auto pendingTriggerLife = detail::optionalRecord(json, "pendingTriggerLife", lifeCardFromJson);
  auto leader = detail::requiredRecord(json, "leader", boardCardFromJson);
  auto characters = immutableRecordList(json, "characters", boardCardFromJson);
  auto stage = detail::optionalRecord(json, "stage", stageCardFromJson);
  // The strings, lists and records are moved because none of the locals is used again. The
  // designators have to follow the declaration order of PlayerSummaryView, as C++ demands of
  // designated initializers.
  return {.playerId = std::move(playerId),
          .displayName = std::move(displayName),
          .deckCount = deckCount,
          .handCount = handCount,
          .trash = std::move(trash),
          .donDeckCount = donDeckCount,
          .donDeck = std::move(donDeck),
          .costArea = std::move(costArea),
          .lifeCount = lifeCount,
          .revealedLife = std::move(revealedLife),
          .revealedLifeCards = std::move(revealedLifeCards),
          .hasPendingTriggerLifeSlot = pendingSlot,
          .pendingTriggerLife = std::move(pendingTriggerLife),
          .leader = std::move(leader),
          .characters = std::move(characters),
          .stage = std::move(stage),
          .isSelf = detail::booleanOr(json, "isSelf", false)};
}

// The kind travels as the text nameOf gives, which makes that text part of the wire format.
// sourceInstanceId is the one member that can be left off.
boost::json::object cardEffectLabelToJson(const CardEffectLabel& label) {
  boost::json::object json(4);
  json.emplace("id", label.id);
  json.emplace("text", label.text);
  json.emplace("kind", detail::nameOf(label.kind));
  detail::putIfSet(json, "sourceInstanceId", label.sourceInstanceId);
  return json;
}

CardEffectLabel cardEffectLabelFromJson(const boost::json::object& json) {
  auto id = detail::requiredString(json, "id");
  auto text = detail::requiredString(json, "text");
  const auto kind = detail::requiredEnum<CardEffectLabelKind>(json, "kind");
  return {.id = std::move(id),
          .text = std::move(text),
          .kind = kind,
          .sourceInstanceId = detail::optionalString(json, "sourceInstanceId")};
}

// The instance ids become the keys themselves. Boost.JSON objects keep insertion order, so the
// members come out in the order in which the map is iterated.
boost::json::object cardEffectLabelsByInstanceIdToJson(const CardEffectLabelsByInstanceId& labels) {
  boost::json::object json(labels.size());
  for (const auto& [instanceId, list] : labels) json.emplace(instanceId, objectArray(list, &cardEffectLabelToJson));
  return json;
}

// Collects the members as pairs in the order they have in the JSON and hands them to the map in
// one move: {"c2": [...], "c1": [...]} is passed on as c2, then c1.
CardEffectLabelsByInstanceId cardEffectLabelsByInstanceIdFromJson(const boost::json::value& value) {
  const auto* map = detail::stringMap(value);
  if (map == nullptr) return {};
  std::vector<std::pair<std::string, ImmutableList<CardEffectLabel>>> entries;
  entries.reserve(map->size());
  for (const auto& entry : *map) {
    // The key is copied into a std::string because entry.key() is only a view into the JSON, which
    // the finished map may outlive. recordListOf gets the same key as the name of the list it
    // reads.
    entries.emplace_back(std::string(entry.key()),
                         detail::immutable(detail::recordListOf(entry.value(), entry.key(), cardEffectLabelFromJson)));
  }
  return CardEffectLabelsByInstanceId(std::move(entries));
}

// amount, cardInstanceId, targetInstanceId and abilityKey go out only when set. targetIsLeader is
// written for both values, unlike those four.
boost::json::object gameActionHintToJson(const GameActionHint& hint) {
  boost::json::object json(8);
  json.emplace("type", detail::nameOf(hint.type));
  json.emplace("playerId", hint.playerId);
  json.emplace("label", hint.label);
  detail::putIfSet(json, "amount", hint.amount);
  detail::putIfSet(json, "cardInstanceId", hint.cardInstanceId);
  detail::putIfSet(json, "targetInstanceId", hint.targetInstanceId);
  json.emplace("targetIsLeader", hint.targetIsLeader);
  detail::putIfSet(json, "abilityKey", hint.abilityKey);
  return json;
}

// A hint with nothing but type, playerId and label is complete: the four optional members stay
// unset and targetIsLeader is false.
GameActionHint gameActionHintFromJson(const boost::json::object& json) {
  const auto type = detail::requiredEnum<GameActionType>(json, "type");
  auto playerId = detail::requiredString(json, "playerId");
  auto label = detail::requiredString(json, "label");
  return {.type = type,
          .playerId = std::move(playerId),
          .label = std::move(label),
          .amount = detail::optionalInteger(json, "amount"),
          .cardInstanceId = detail::optionalString(json, "cardInstanceId"),
          .targetInstanceId = detail::optionalString(json, "targetInstanceId"),
          .targetIsLeader = detail::booleanOr(json, "targetIsLeader", false),
          .abilityKey = detail::optionalString(json, "abilityKey")};
}

// The whole state goes through gameStateToJson, which is not told the viewer, so viewerPlayerId
// has no influence on what is written under "state".
boost::json::object publicGameStateViewToJson(const PublicGameStateView& view) {
  boost::json::object json(2);
  json.emplace("viewerPlayerId", view.viewerPlayerId);
  json.emplace("state", gameStateToJson(view.state));
  return json;
}

PublicGameStateView publicGameStateViewFromJson(const boost::json::object& json) {
  auto viewer = detail::requiredString(json, "viewerPlayerId");
  return {.viewerPlayerId = std::move(viewer), .state = detail::requiredRecord(json, "state", gameStateFromJson)};
}

// The members fall into three groups: those always written, the single values left off when unset,
// and four containers left off when empty. Moving a key from one group to another changes what
// playerGameViewFromJson has to tolerate.
boost::json::object playerGameViewToJson(const PlayerGameView& view) {
  boost::json::object json(22);
  json.emplace("matchId", view.matchId);
  json.emplace("viewerPlayerId", view.viewerPlayerId);
  json.emplace("status", detail::nameOf(view.status));
  json.emplace("phase", detail::nameOf(view.phase));
  json.emplace("turnNumber", view.turnNumber);
  detail::putIfSet(json, "activePlayerId", view.activePlayerId);
  json.emplace("players", objectArray(view.players, &playerSummaryViewToJson));
  json.emplace("selfHand", objectArray(view.selfHand, &gameCardToJson));
  // An empty counter map leaves no key at all, whereas cardEffectLabelsByInstanceId is written
  // even when empty. The reader asks for this key regardless, so numberMapOf has to accept its
  // absence.
  if (!view.knownHandCounterByInstanceId.empty()) {
    json.emplace("knownHandCounterByInstanceId", detail::numberMapToJson(view.knownHandCounterByInstanceId));
  }
  json.emplace("pendingEffects", objectArray(view.pendingEffects, &pendingEffectToJson));
  json.emplace("publicSecondHands", objectArray(view.publicSecondHands, &publicSecondHandViewToJson));
  // These three motion lists are dropped when empty, while lists such as players or
  // publicCardReveals are sent in any case. All of them are read through immutableRecordList,
  // which therefore has to take a missing list as well as an empty one.
  putUnlessEmpty(json, "lifeLookReturnMotionHints", view.lifeLookReturnMotionHints, &lifeLookReturnMotionHintToJson);
  putUnlessEmpty(json, "cardMoveMotionHints", view.cardMoveMotionHints, &cardMoveMotionHintToJson);
  putUnlessEmpty(json, "pieceMotionIntents", view.pieceMotionIntents, &pieceMotionIntentToJson);
  json.emplace("publicCardReveals", objectArray(view.publicCardReveals, &publicCardRevealViewToJson));
  json.emplace("pendingEffectChoices", objectArray(view.pendingEffectChoices, &pendingEffectChoiceViewToJson));
  json.emplace("eventLog", detail::textArray(view.eventLog));
  json.emplace("gameLog", objectArray(view.gameLog, &gameLogEntryToJson));
  json.emplace("cardEffectLabelsByInstanceId", cardEffectLabelsByInstanceIdToJson(view.cardEffectLabelsByInstanceId));
  // The combat record is present only while the view holds one, so the key itself tells the reader
  // whether there is a battle.
  if (view.combat) json.emplace("combat", combatStateToJson(*view.combat));
  detail::putIfSet(json, "winnerPlayerId", view.winnerPlayerId);
  return json;
}

// Undoes playerGameViewToJson member by member. matchId, viewerPlayerId, status, phase and
// turnNumber are required; activePlayerId, combat and winnerPlayerId may be missing and then stay
// unset, which is how a view without a winner comes back.
PlayerGameView playerGameViewFromJson(const boost::json::object& json) {
  auto matchId = detail::requiredString(json, "matchId");
  auto viewer = detail::requiredString(json, "viewerPlayerId");
  const auto status = detail::requiredEnum<GameStatus>(json, "status");
  const auto phase = detail::requiredEnum<GamePhase>(json, "phase");
  const auto turnNumber = detail::requiredInteger(json, "turnNumber");
  auto activePlayerId = detail::optionalString(json, "activePlayerId");
  auto players = immutableRecordList(json, "players", playerSummaryViewFromJson);
  auto selfHand = immutableRecordList(json, "selfHand", gameCardFromJson);
  auto counters = detail::numberMapOf(json, "knownHandCounterByInstanceId");
  auto pendingEffects = immutableRecordList(json, "pendingEffects", pendingEffectFromJson);
  auto secondHands = immutableRecordList(json, "publicSecondHands", publicSecondHandViewFromJson);
  auto lifeLookHints = immutableRecordList(json, "lifeLookReturnMotionHints", lifeLookReturnMotionHintFromJson);
  auto cardMoveHints = immutableRecordList(json, "cardMoveMotionHints", cardMoveMotionHintFromJson);
  auto intents = immutableRecordList(json, "pieceMotionIntents", pieceMotionIntentFromJson);
  auto reveals = immutableRecordList(json, "publicCardReveals", publicCardRevealViewFromJson);
  auto choices = immutableRecordList(json, "pendingEffectChoices", pendingEffectChoiceViewFromJson);
  auto eventLog = detail::textList(json, "eventLog");
  auto gameLog = immutableRecordList(json, "gameLog", gameLogEntryFromJson);
  // This member is an object keyed by instance id, not an array, so it is passed on as a plain
  // value and the function called here deals with an absent or null one itself.
  auto labels = cardEffectLabelsByInstanceIdFromJson(detail::member(json, "cardEffectLabelsByInstanceId"));
  auto combat = detail::optionalRecord(json, "combat", combatStateFromJson);
  auto winner = detail::optionalString(json, "winnerPlayerId");
  // eventLog is converted on the way: textList yields a list, and its vector is used to build the
  // RuleLogLines the view holds.
  return {.matchId = std::move(matchId),
          .viewerPlayerId = std::move(viewer),
          .status = status,
          .phase = phase,
          .turnNumber = turnNumber,
          .activePlayerId = std::move(activePlayerId),
          .players = std::move(players),
          .selfHand = std::move(selfHand),
          .knownHandCounterByInstanceId = std::move(counters),
          .pendingEffects = std::move(pendingEffects),
          .publicSecondHands = std::move(secondHands),
          .lifeLookReturnMotionHints = std::move(lifeLookHints),
          .cardMoveMotionHints = std::move(cardMoveHints),
          .pieceMotionIntents = std::move(intents),
          .publicCardReveals = std::move(reveals),
          .pendingEffectChoices = std::move(choices),
          .eventLog = engine::RuleLogLines(eventLog.vector()),
          .gameLog = std::move(gameLog),
          .cardEffectLabelsByInstanceId = std::move(labels),
          .combat = std::move(combat),
          .winnerPlayerId = std::move(winner)};
}

}  // namespace zelk::protocol
