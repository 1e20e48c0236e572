/*
 * Writes a card definition as one JSON object and reads it back through the factory of its card
 * type. Writing uses the same twelve keys whatever the type. Reading parses each key into a local
 * first, then moves into the chosen factory just the locals that its type takes. Ability objects
 * are handed to their own converter in both directions.
 */
#include "card_definition_json.h"

#include "ability_definition_json.h"
#include "definition_json_support.h"

#include <utility>

namespace zelk::protocol {
namespace {

using namespace engine;

// Colors, types and attributes have the same shape, a list of strings, and are all read through
// here into the immutable lists the definition holds.
ImmutableList<std::string> texts(const boost::json::object& json, std::string_view key) {
  return detail::immutable(detail::stringList(detail::member(json, key)));
}

}  // namespace

boost::json::object cardDefinitionToJson(const CardDefinition& card) {
  // Twelve matches the keys emplaced below. No key depends on the card's type, so a leader is
  // written with its cost and counter as well, and the reader ignores them.
  boost::json::object json(12);
  json.emplace("id", card.id);
  json.emplace("name", card.name);
  json.emplace("type", detail::nameOf(card.type));
  json.emplace("cost", card.cost);
  json.emplace("power", card.power);
  json.emplace("counter", card.counter);
  json.emplace("life", card.life);
  json.emplace("colors", detail::textArray(card.colors));
  json.emplace("types", detail::textArray(card.types));
  json.emplace("attributes", detail::textArray(card.attributes));
  json.emplace("keywords", detail::nameArray(card.keywords));
  json.emplace("abilities", detail::objectArray(card.abilities, &abilityDefinitionToJson));
  return json;
}

CardDefinition cardDefinitionFromJson(const boost::json::object& json) {
  const auto& typeValue = detail::member(json, "type");
  // The string test comes before the enum lookup because get_string needs a value of that kind. As
  // the first read, it also means that a record with both a bad type and a bad id reports the
  // type.
  if (!typeValue.is_string()) detail::throwTypeError("type", "a string");
  const auto type = detail::enumByName<CardType>(typeValue.get_string());
  auto abilities = detail::immutable(detail::recordList(json, "abilities", abilityDefinitionFromJson));
  auto keywords = detail::immutable(detail::enumList<CardKeyword>(detail::member(json, "keywords")));
  auto id = detail::requiredString(json, "id");
  auto name = detail::optionalString(json, "name");
  // The four numbers fall back to 0, so a record may leave out those that mean nothing for its
  // type.
  const auto cost = detail::integerOr(json, "cost", 0);
  const auto power = detail::integerOr(json, "power", 0);
  const auto counter = detail::integerOr(json, "counter", 0);
  const auto life = detail::integerOr(json, "life", 0);
  auto colors = texts(json, "colors");
  auto types = texts(json, "types");
  auto attributes = texts(json, "attributes");
  // A card without a name shows its id: id "X1" and no name gives the name "X1". This must stay
  // ahead of the switch, where the id is moved away; here it is only copied.
  std::string shownName = name ? std::move(*name) : id;
  // Each case either returns or leaves the switch, so the locals are moved from at most once. A
  // new card type needs its own case, or it would end as an unknown card.
  switch (type) {
    case CardType::leader:
      return CardDefinition::leader({.id = std::move(id),
                                     .name = std::move(shownName),
                                     .power = power,
                                     .life = life,
                                     .colors = std::move(colors),
                                     .types = std::move(types),
                                     .attributes = std::move(attributes),
                                     .keywords = std::move(keywords),
                                     .abilities = std::move(abilities)});
    case CardType::character:
      return CardDefinition::character({.id = std::move(id),
                                        .name = std::move(shownName),
                                        .cost = cost,
                                        .power = power,
                                        .counter = counter,
                                        .colors = std::move(colors),
                                        .types = std::move(types),
                                        .attributes = std::move(attributes),
                                        .keywords = std::move(keywords),
                                        .abilities = std::move(abilities)});
    case CardType::event:
    // The braces confine the fields variable to this case; without them the jump to the next label
    // would cross its initialisation, which does not compile.
    case CardType::stage: {
      CardDefinition::EventOrStageFields fields{.id = std::move(id),
                                                .name = std::move(shownName),
                                                .cost = cost,
                                                .colors = std::move(colors),
                                                .types = std::move(types),
                                                .abilities = std::move(abilities)};
      // Event and stage take the same fields, so the type is consulted again only to pick the
      // factory.
      return type == CardType::event ? CardDefinition::event(std::move(fields))
                                     : CardDefinition::stage(std::move(fields));
    }
    case CardType::unknown:
      break;
  }
  // The name and the other values already read are dropped here, though an error in any of them
  // has thrown before this point.
  return CardDefinition::unknown(std::move(id));
}

}  // namespace zelk::protocol
