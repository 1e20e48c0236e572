/*
 * Writes the cards shown while an effect resolves as JSON objects and reads them back. A second
 * hand is the largest record: its codec calls those for the face-up slots and the top-deck preview
 * here and takes the card reservation from the pending-effect codec. Writers leave out values that
 * equal a neutral default, and the matching reader puts that same default back, so the two sides
 * must change together. No state is kept between calls.
 */
#include "public_reveal_json.h"

#include "game_player_json.h"
#include "pending_effect_json.h"
#include "state_json_support.h"

#include <string>
#include <utility>
#include <vector>

namespace zelk::protocol {
namespace {

using namespace engine;
using detail::putIfSet;

// Reads a list of whole numbers, keeping order and duplicates: [2, 0, 2] gives 2, 0, 2. Null gives
// an empty list, which publicSecondHandViewFromJson relies on, as its writer omits an empty list.
ImmutableList<std::int64_t> integerList(const boost::json::object& json, std::string_view key) {
  const auto& value = detail::member(json, key);
  if (value.is_null()) return {};
  // This check has to stand before the loop, because get_array requires that the value really is
  // an array.
  if (!value.is_array()) detail::throwTypeError(key, "a list");
  std::vector<std::int64_t> numbers;
  numbers.reserve(value.get_array().size());
  for (const auto& item : value.get_array()) numbers.push_back(detail::integerFromNumber(item, key));
  return ImmutableList<std::int64_t>(std::move(numbers));
}

}  // namespace

// The card itself is always part of the record. Where it was shown is told by the zone and, when
// set, by index and handIndex.
boost::json::object publicCardRevealViewToJson(const PublicCardRevealView& reveal) {
  boost::json::object json(9);
  json.emplace("id", reveal.id);
  json.emplace("ownerPlayerId", reveal.ownerPlayerId);
  json.emplace("zone", detail::nameOf(reveal.zone));
  json.emplace("card", gameCardToJson(reveal.card));
  // inPlace is the default and is left off. It must stay the same value as the fallback in
  // publicCardRevealViewFromJson, or a reveal would read back with another motion.
  if (reveal.motionBehavior != PublicCardRevealMotionBehavior::inPlace) {
    json.emplace("motionBehavior", detail::nameOf(reveal.motionBehavior));
  }
  // The optional members are tested for being set, not for being non-zero, so an index of 0
  // differs from no index.
  putIfSet(json, "index", reveal.index);
  putIfSet(json, "sourceInstanceId", reveal.sourceInstanceId);
  putIfSet(json, "pendingEffectId", reveal.pendingEffectId);
  putIfSet(json, "handIndex", reveal.handIndex);
  return json;
}

PublicCardRevealView publicCardRevealViewFromJson(const boost::json::object& json) {
  auto id = detail::requiredString(json, "id");
  auto owner = detail::requiredString(json, "ownerPlayerId");
  const auto zone = detail::requiredEnum<PublicCardRevealZone>(json, "zone");
  auto card = detail::requiredRecord(json, "card", gameCardFromJson);
  // A missing motionBehavior means inPlace, the one value the writer omits.
  const auto motion = detail::enumNamedOr(json, "motionBehavior", PublicCardRevealMotionBehavior::inPlace);
  return {.id = std::move(id),
          .ownerPlayerId = std::move(owner),
          .zone = zone,
          .card = std::move(card),
          .motionBehavior = motion,
          .index = detail::optionalInteger(json, "index"),
          .sourceInstanceId = detail::optionalString(json, "sourceInstanceId"),
          .pendingEffectId = detail::optionalString(json, "pendingEffectId"),
          .handIndex = detail::optionalInteger(json, "handIndex")};
}

boost::json::object publicTopDeckPreviewToJson(const PublicTopDeckPreview& preview) {
  boost::json::object json(2);
  json.emplace("playerId", preview.playerId);
  json.emplace("count", preview.count);
  return json;
}

// Takes a value and not an object so that a missing preview can be passed straight in. Each member
// has its own fallback: an object with a playerId alone gives a count of 0.
PublicTopDeckPreview publicTopDeckPreviewFromJson(const boost::json::value& value) {
  const auto* json = detail::stringMap(value);
  if (json == nullptr) return {};
  return {.playerId = detail::stringOr(*json, "playerId", ""), .count = detail::integerOr(*json, "count", 0)};
}

// sourceLifeIndex is left off when unset and sourceLifeFaceUp when false, so a slot with neither
// carries just its index and card.
boost::json::object publicSecondHandRevealSlotToJson(const PublicSecondHandRevealSlot& slot) {
  boost::json::object json(4);
  json.emplace("index", slot.index);
  json.emplace("card", gameCardToJson(slot.card));
  putIfSet(json, "sourceLifeIndex", slot.sourceLifeIndex);
  detail::putIfTrue(json, "sourceLifeFaceUp", slot.sourceLifeFaceUp);
  return json;
}

PublicSecondHandRevealSlot publicSecondHandRevealSlotFromJson(const boost::json::object& json) {
  const auto index = detail::requiredInteger(json, "index");
  // The index was read before the card, and a missing sourceLifeFaceUp becomes false, matching
  // what the writer drops.
  return {.index = index,
          .card = detail::requiredRecord(json, "card", gameCardFromJson),
          .sourceLifeIndex = detail::optionalInteger(json, "sourceLifeIndex"),
          .sourceLifeFaceUp = detail::booleanOr(json, "sourceLifeFaceUp", false)};
}

// The two ids of effect and owner, the source id, the card count and the slots are always written.
// Each of the other six members is left off under a test of its own.
boost::json::object publicSecondHandViewToJson(const PublicSecondHandView& view) {
  boost::json::object json(11);
  json.emplace("pendingEffectId", view.pendingEffectId);
  json.emplace("ownerPlayerId", view.ownerPlayerId);
  json.emplace("sourceInstanceId", view.sourceInstanceId);
  json.emplace("cardCount", view.cardCount);
  if (view.purpose != PublicSecondHandPurpose::none) json.emplace("purpose", detail::nameOf(view.purpose));
  // Only a positive count is sent, and the reader fills in 0: a count of 2 travels, a count of 0
  // leaves no key.
  if (view.handReservedCount > 0) json.emplace("handReservedCount", view.handReservedCount);
  if (!view.sourceLifeIndices.empty()) {
    boost::json::array indices;
    indices.reserve(view.sourceLifeIndices.size());
    for (const auto index : view.sourceLifeIndices) indices.emplace_back(index);
    json.emplace("sourceLifeIndices", std::move(indices));
  }
  json.emplace("revealedSlots", detail::objectArray(view.revealedSlots, &publicSecondHandRevealSlotToJson));
  // The pending-effect codec decides whether a reservation is worth writing, so that rule is kept
  // in one place.
  if (revealedCardsReservationIsWritten(view.revealedCardsReservation)) {
    json.emplace("revealedCardsReservation", revealedCardsReservationToJson(view.revealedCardsReservation));
  }
  // Unlike handReservedCount this count is optional, so a set 0 and an unset value are different
  // states.
  putIfSet(json, "deckDisplayReservedCount", view.deckDisplayReservedCount);
  if (!view.topDeckPreview.showsNothing()) json.emplace("topDeckPreview", publicTopDeckPreviewToJson(view.topDeckPreview));
  return json;
}

// Restores the neutral value for each part the writer can leave off: purpose none, no reserved
// cards, empty life indices, the empty reservation, no display count and the empty preview.
PublicSecondHandView publicSecondHandViewFromJson(const boost::json::object& json) {
  auto pendingEffectId = detail::requiredString(json, "pendingEffectId");
  auto owner = detail::requiredString(json, "ownerPlayerId");
  auto source = detail::requiredString(json, "sourceInstanceId");
  const auto cardCount = detail::requiredInteger(json, "cardCount");
  // This key uses the plain lookup, whose message differs from the other names'.
  const auto purposeName = detail::stringOr(json, "purpose", "none");
  // An absent purpose arrives here as the name "none", so it takes the same path through the
  // lookup as a name that was sent.
  const auto purpose = detail::standardEnumByName<PublicSecondHandPurpose>(purposeName);
  const auto handReserved = detail::integerOr(json, "handReservedCount", 0);
  auto lifeIndices = integerList(json, "sourceLifeIndices");
  auto slots = detail::immutableRecordList(json, "revealedSlots", publicSecondHandRevealSlotFromJson);
  auto reservation = revealedCardsReservationFromJson(detail::member(json, "revealedCardsReservation"));
  const auto displayCount = detail::optionalInteger(json, "deckDisplayReservedCount");
  return {.pendingEffectId = std::move(pendingEffectId),
          .ownerPlayerId = std::move(owner),
          .sourceInstanceId = std::move(source),
          .cardCount = cardCount,
          .purpose = purpose,
          .handReservedCount = handReserved,
          .sourceLifeIndices = std::move(lifeIndices),
          .revealedSlots = std::move(slots),
          .revealedCardsReservation = std::move(reservation),
          .deckDisplayReservedCount = displayCount,
          .topDeckPreview = publicTopDeckPreviewFromJson(detail::member(json, "topDeckPreview"))};
}

}  // namespace zelk::protocol
