/*
 * Writes the rule records of a match as JSON objects and reads them back. Six record kinds consist
 * of just a subject, a source and an expiry player and go through one shared pair of helpers, with
 * the subject's key as the parameter; the attack restriction adds an optional count to that shape.
 * The two restrictions with a cost bound share a writer but read their keys themselves. Delayed
 * effects and cost reductions embed cards, abilities and filters through the converters for those
 * types. Each key is spelled out separately for writing and reading, so both sides must change
 * together.
 */
#include "rule_records_json.h"

#include "ability_definition_json.h"
#include "effect_filter_json.h"
#include "game_player_json.h"
#include "state_json_support.h"

#include <string>
#include <string_view>
#include <utility>

namespace zelk::protocol {
namespace {

using namespace engine;
using detail::requiredString;

// Most members are a subject, a source and an expiry player, all three required.
struct SubjectSourceExpiry {
  // Holds the value of whichever key the caller names: targetInstanceId, attackerInstanceId or
  // playerId. Callers unpack the three members by position and all are strings, so swapping them
  // here would still compile and silently mix up the ids.
  std::string subject;
  std::string source;
  std::string expiry;
};

boost::json::object subjectSourceExpiryToJson(std::string_view subjectKey, const std::string& subject,
                                              const std::string& source, const std::string& expiry) {
  // Only the first key varies. The subject key "playerId" with "p1", "c7" and "p2" gives
  // {"playerId": "p1", "sourceInstanceId": "c7", "expiresAtEndOfTurnPlayerId": "p2"}. The three
  // values are passed as plain strings, so their order in the call matters.
  boost::json::object json(3);
  json.emplace(subjectKey, subject);
  json.emplace("sourceInstanceId", source);
  json.emplace("expiresAtEndOfTurnPlayerId", expiry);
  return json;
}

SubjectSourceExpiry subjectSourceExpiryFromJson(const boost::json::object& json, std::string_view subjectKey) {
  auto subject = requiredString(json, subjectKey);
  auto source = requiredString(json, "sourceInstanceId");
  // Braced initializers run from left to right, so the expiry is read last. When several keys are
  // missing, the subject is therefore the first to be noticed, then the source.
  return {std::move(subject), std::move(source), requiredString(json, "expiresAtEndOfTurnPlayerId")};
}

// The subject, the source, the number, then the expiry player.
boost::json::object withNumberToJson(std::string_view subjectKey, const std::string& subject,
                                     const std::string& source, std::string_view numberKey, std::int64_t number,
                                     const std::string& expiry) {
  // Builds the object itself instead of extending the one from subjectSourceExpiryToJson, because
  // a key added afterwards would land behind the expiry, not before it.
  boost::json::object json(4);
  json.emplace(subjectKey, subject);
  json.emplace("sourceInstanceId", source);
  json.emplace(numberKey, number);
  json.emplace("expiresAtEndOfTurnPlayerId", expiry);
  return json;
}

}  // namespace

boost::json::object cardEffectNegationToJson(const CardEffectNegation& record) {
  return subjectSourceExpiryToJson("targetInstanceId", record.targetInstanceId, record.sourceInstanceId,
                                   record.expiresAtEndOfTurnPlayerId);
}

CardEffectNegation cardEffectNegationFromJson(const boost::json::object& json) {
  auto [subject, source, expiry] = subjectSourceExpiryFromJson(json, "targetInstanceId");
  // The record is filled by position, so this relies on its fields being declared as target,
  // source and expiry. The bindings name a local copy, which makes moving out of them harmless.
  // The other readers of three-part records work the same way.
  return {std::move(subject), std::move(source), std::move(expiry)};
}

boost::json::object onPlayEffectNegationToJson(const OnPlayEffectNegation& record) {
  // The subject here is a player, not a card instance, so the key differs from that of the card
  // effect negation.
  return subjectSourceExpiryToJson("playerId", record.playerId, record.sourceInstanceId,
                                   record.expiresAtEndOfTurnPlayerId);
}

OnPlayEffectNegation onPlayEffectNegationFromJson(const boost::json::object& json) {
  auto [subject, source, expiry] = subjectSourceExpiryFromJson(json, "playerId");
  return {std::move(subject), std::move(source), std::move(expiry)};
}

boost::json::object restRestrictionToJson(const RestRestriction& record) {
  // Gives exactly the same keys as a card effect negation or a blocker activation restriction.
  // Nothing in the object tells the kind, so whoever stores it must keep the kinds apart, or the
  // wrong reader will accept it.
  return subjectSourceExpiryToJson("targetInstanceId", record.targetInstanceId, record.sourceInstanceId,
                                   record.expiresAtEndOfTurnPlayerId);
}

RestRestriction restRestrictionFromJson(const boost::json::object& json) {
  auto [subject, source, expiry] = subjectSourceExpiryFromJson(json, "targetInstanceId");
  return {std::move(subject), std::move(source), std::move(expiry)};
}

boost::json::object blockerActivationRestrictionToJson(const BlockerActivationRestriction& record) {
  return subjectSourceExpiryToJson("targetInstanceId", record.targetInstanceId, record.sourceInstanceId,
                                   record.expiresAtEndOfTurnPlayerId);
}

BlockerActivationRestriction blockerActivationRestrictionFromJson(const boost::json::object& json) {
  auto [subject, source, expiry] = subjectSourceExpiryFromJson(json, "targetInstanceId");
  return {std::move(subject), std::move(source), std::move(expiry)};
}

boost::json::object attackerBlockerRestrictionToJson(const AttackerBlockerRestriction& record) {
  // Uses its own subject key, so an object written for a record with targetInstanceId does not
  // satisfy the reader below.
  return subjectSourceExpiryToJson("attackerInstanceId", record.attackerInstanceId, record.sourceInstanceId,
                                   record.expiresAtEndOfTurnPlayerId);
}

AttackerBlockerRestriction attackerBlockerRestrictionFromJson(const boost::json::object& json) {
  auto [subject, source, expiry] = subjectSourceExpiryFromJson(json, "attackerInstanceId");
  return {std::move(subject), std::move(source), std::move(expiry)};
}

boost::json::object playerLeaderAttackRestrictionToJson(const PlayerLeaderAttackRestriction& record) {
  // Has the same keys as the on-play effect negation, so those two cannot be told apart by content
  // either.
  return subjectSourceExpiryToJson("playerId", record.playerId, record.sourceInstanceId,
                                   record.expiresAtEndOfTurnPlayerId);
}

PlayerLeaderAttackRestriction playerLeaderAttackRestrictionFromJson(const boost::json::object& json) {
  auto [subject, source, expiry] = subjectSourceExpiryFromJson(json, "playerId");
  return {std::move(subject), std::move(source), std::move(expiry)};
}

boost::json::object characterPlayRestrictionToJson(const CharacterPlayRestriction& record) {
  return withNumberToJson("playerId", record.playerId, record.sourceInstanceId, "minBaseCost", record.minBaseCost,
                          record.expiresAtEndOfTurnPlayerId);
}

CharacterPlayRestriction characterPlayRestrictionFromJson(const boost::json::object& json) {
  auto playerId = requiredString(json, "playerId");
  auto source = requiredString(json, "sourceInstanceId");
  // Required, with no default: a missing bound is an error and does not turn into 0, which would
  // be a different restriction.
  const auto minBaseCost = detail::requiredInteger(json, "minBaseCost");
  return {.playerId = std::move(playerId),
          .sourceInstanceId = std::move(source),
          .minBaseCost = minBaseCost,
          .expiresAtEndOfTurnPlayerId = requiredString(json, "expiresAtEndOfTurnPlayerId")};
}

boost::json::object leaderCharacterAttackRestrictionToJson(const LeaderCharacterAttackRestriction& record) {
  // Differs from the character play restriction only in the name of the number's key. That key is
  // what keeps the reader of one from accepting the other.
  return withNumberToJson("playerId", record.playerId, record.sourceInstanceId, "maxBaseCost", record.maxBaseCost,
                          record.expiresAtEndOfTurnPlayerId);
}

LeaderCharacterAttackRestriction leaderCharacterAttackRestrictionFromJson(const boost::json::object& json) {
  auto playerId = requiredString(json, "playerId");
  auto source = requiredString(json, "sourceInstanceId");
  const auto maxBaseCost = detail::requiredInteger(json, "maxBaseCost");
  return {.playerId = std::move(playerId),
          .sourceInstanceId = std::move(source),
          .maxBaseCost = maxBaseCost,
          .expiresAtEndOfTurnPlayerId = requiredString(json, "expiresAtEndOfTurnPlayerId")};
}

boost::json::object attackRestrictionToJson(const AttackRestriction& record) {
  auto json = subjectSourceExpiryToJson("targetInstanceId", record.targetInstanceId, record.sourceInstanceId,
                                        record.expiresAtEndOfTurnPlayerId);
  // Added behind the expiry, as a fourth key. A count of 2 is written and comes back as 2; 0 and
  // negative counts are both left out, so -1 would come back as 0.
  if (record.requiredTrashHandCount > 0) json.emplace("requiredTrashHandCount", record.requiredTrashHandCount);
  return json;
}

// The three shared keys are required as in the plain records; only the count may be missing.
AttackRestriction attackRestrictionFromJson(const boost::json::object& json) {
  auto [subject, source, expiry] = subjectSourceExpiryFromJson(json, "targetInstanceId");
  return {.targetInstanceId = std::move(subject),
          .sourceInstanceId = std::move(source),
          .expiresAtEndOfTurnPlayerId = std::move(expiry),
          .requiredTrashHandCount = detail::integerOr(json, "requiredTrashHandCount", 0)};
}

boost::json::object delayedEffectToJson(const DelayedEffect& effect) {
  boost::json::object json(7);
  json.emplace("id", effect.id);
  json.emplace("ownerPlayerId", effect.ownerPlayerId);
  json.emplace("turnPlayerId", effect.turnPlayerId);
  // The whole card is embedded, not just its id, so the effect can be rebuilt without looking the
  // card up elsewhere.
  json.emplace("sourceCard", gameCardToJson(effect.sourceCard));
  // The zone is plain text, and the reader takes any string for it. The timing, in contrast, has
  // to name a DelayedEffectTiming.
  json.emplace("sourceZone", effect.sourceZone);
  json.emplace("timing", detail::nameOf(effect.timing));
  json.emplace("ability", abilityDefinitionToJson(effect.ability));
  return json;
}

DelayedEffect delayedEffectFromJson(const boost::json::object& json) {
  auto id = requiredString(json, "id");
  auto owner = requiredString(json, "ownerPlayerId");
  auto turnPlayer = requiredString(json, "turnPlayerId");
  // The nested object is handed to the card's own reader, so this effect can be read only if its
  // card can. The same holds for the ability below.
  auto sourceCard = detail::requiredRecord(json, "sourceCard", gameCardFromJson);
  auto sourceZone = requiredString(json, "sourceZone");
  const auto timing = detail::requiredEnum<DelayedEffectTiming>(json, "timing");
  // Everything but the ability is already in locals, which keeps the reading order equal to the
  // writing order: the ability comes last.
  return {.id = std::move(id),
          .ownerPlayerId = std::move(owner),
          .turnPlayerId = std::move(turnPlayer),
          .sourceCard = std::move(sourceCard),
          .sourceZone = std::move(sourceZone),
          .timing = timing,
          .ability = detail::requiredRecord(json, "ability", abilityDefinitionFromJson)};
}

boost::json::object temporaryCostReductionToJson(const TemporaryCostReduction& reduction) {
  boost::json::object json(4);
  json.emplace("ownerPlayerId", reduction.ownerPlayerId);
  json.emplace("sourceInstanceId", reduction.sourceInstanceId);
  json.emplace("amount", reduction.amount);
  // Written unconditionally because the reader requires it, even for a filter that narrows nothing
  // down.
  json.emplace("filter", effectFilterToJson(reduction.filter));
  return json;
}

TemporaryCostReduction temporaryCostReductionFromJson(const boost::json::object& json) {
  auto owner = requiredString(json, "ownerPlayerId");
  auto source = requiredString(json, "sourceInstanceId");
  // Taken as it stands, with no check of sign or range here.
  const auto amount = detail::requiredInteger(json, "amount");
  return {.ownerPlayerId = std::move(owner),
          .sourceInstanceId = std::move(source),
          .amount = amount,
          .filter = detail::requiredRecord(json, "filter", effectFilterFromJson)};
}

}  // namespace zelk::protocol
