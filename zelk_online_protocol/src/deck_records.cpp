#include "deck_records.h"

#include "card_definition_json.h"
#include "record_json_support.h"
#include "state_json_support.h"

#include <utility>

namespace zelk::protocol {
namespace {

// Absent or null is empty; anything but an object, or a count that is no number, is a
// type error. The members keep their order.
OnlineCountMap countMap(const boost::json::object& json, std::string_view key) {
  const auto& value = detail::member(json, key);
  std::vector<std::pair<std::string, std::int64_t>> entries;
  if (value.is_null()) return {};
  if (!value.is_object()) detail::throwTypeError(key, "an object");
  entries.reserve(value.get_object().size());
  for (const auto& entry : value.get_object()) {
    entries.emplace_back(std::string(entry.key()), detail::integerFromNumber(entry.value(), entry.key()));
  }
  return OnlineCountMap(std::move(entries));
}

std::vector<engine::CardDefinition> definitionList(const boost::json::object& json) {
  return detail::recordList(json, "cardDefinitions", &cardDefinitionFromJson);
}

boost::json::array definitionsToJson(const std::vector<engine::CardDefinition>& definitions) {
  return detail::recordsToJson(definitions, &cardDefinitionToJson);
}

}  // namespace

OnlineSavedDeck OnlineSavedDeck::fromJson(const boost::json::object& json) {
  auto cards = countMap(json, "cards");
  auto id = detail::requiredString(json, "id");
  auto name = detail::requiredString(json, "name");
  auto leaderId = detail::requiredString(json, "leaderId");
  auto cardOrder = detail::stringList(detail::member(json, "cardOrder"));
  const bool ignoreDefaultCopyLimit = detail::booleanOr(json, "ignoreDefaultCopyLimit", false);
  const auto libraryOrder = detail::optionalInteger(json, "libraryOrder");
  return {.id = std::move(id),
          .name = std::move(name),
          .leaderId = std::move(leaderId),
          .cards = std::move(cards),
          .cardOrder = std::move(cardOrder),
          .ignoreDefaultCopyLimit = ignoreDefaultCopyLimit,
          .libraryOrder = libraryOrder,
          .cardDefinitions = definitionList(json)};
}

boost::json::object OnlineSavedDeck::toJson() const {
  boost::json::object json(8);
  json.emplace("id", id);
  json.emplace("name", name);
  json.emplace("leaderId", leaderId);
  json.emplace("cards", detail::mapToJson(cards));
  json.emplace("cardOrder", detail::textsToJson(cardOrder));
  json.emplace("ignoreDefaultCopyLimit", ignoreDefaultCopyLimit);
  detail::putIfSet(json, "libraryOrder", libraryOrder);
  json.emplace("cardDefinitions", definitionsToJson(cardDefinitions));
  return json;
}

OnlineDeckShareView OnlineDeckShareView::fromJson(const boost::json::object& json) {
  return {.name = detail::stringOr(json, "name", "Shared deck"),
          .leaderId = detail::stringOr(json, "leaderId", ""),
          .cards = countMap(json, "cards"),
          .cardOrder = detail::stringList(detail::member(json, "cardOrder")),
          .ignoreDefaultCopyLimit = detail::booleanOr(json, "ignoreDefaultCopyLimit", false),
          .cardDefinitions = definitionList(json)};
}

boost::json::object OnlineDeckShareView::toJson() const {
  boost::json::object json(6);
  json.emplace("name", name);
  json.emplace("leaderId", leaderId);
  json.emplace("cards", detail::mapToJson(cards));
  json.emplace("cardOrder", detail::textsToJson(cardOrder));
  json.emplace("ignoreDefaultCopyLimit", ignoreDefaultCopyLimit);
  json.emplace("cardDefinitions", definitionsToJson(cardDefinitions));
  return json;
}

boost::json::object OnlineDeckSubmission::toJson() const {
  boost::json::object json(7);
  json.emplace("displayName", displayName);
  json.emplace("deckId", deckId);
  json.emplace("deckName", deckName);
  json.emplace("leaderId", leaderId);
  json.emplace("mainDeckIds", detail::textArray(mainDeckIds));
  json.emplace("donDeckSize", donDeckSize);
  json.emplace("cardDefinitions", definitionsToJson(cardDefinitions));
  return json;
}

engine::PlayerLoadout OnlineDeckSubmission::toLoadout(const std::string& playerId) const {
  return engine::PlayerLoadout{playerId, displayName, leaderId, mainDeckIds};
}

}  // namespace zelk::protocol
