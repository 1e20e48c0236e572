/*
 * Turns a catalogue card's JSON object into an immutable record of the kind its category names.
 * The small readers at the top check each key's type and throw on a bad one, so `fromJson` has a
 * full set of values before it makes the record. Texts that hold several values separated by "/"
 * are kept whole and split on first read, once per record, under a once flag.
 */
#include "tidewake_card.h"

#include "json_errors.h"

#include <QString>

namespace zelk::online::cards {
namespace {

using protocol::JsonTypeError;

// Goes through QString, so Unicode white space is cut at both ends as well as ASCII blanks.
std::string trimmed(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed().toStdString();
}

std::string lowered(const std::string& text) { return QString::fromStdString(text).toLower().toStdString(); }

[[noreturn]] void failType(std::string_view key, std::string_view what) {
  throw JsonTypeError("Expected " + std::string(what) + " for card key \"" + std::string(key) + "\".");
}

// Folds an absent key and an explicit null into one null pointer, which lets the optional readers
// treat both alike.
const boost::json::value* member(const boost::json::object& json, std::string_view key) {
  const auto* value = json.if_contains(key);
  return value != nullptr && !value->is_null() ? value : nullptr;
}

// A null value is refused like a missing one, but an empty text passes and is returned as it
// stands, untrimmed.
std::string tidewakeCardRequiredText(const boost::json::object& json, std::string_view key) {
  const auto* value = json.if_contains(key);
  if (value == nullptr || !value->is_string()) failType(key, "a text");
  return std::string(value->get_string());
}

// Absent or null is none; any other type than text is refused.
const std::string* optionalText(const boost::json::object& json, std::string_view key, std::string& storage) {
  const auto* value = member(json, key);
  if (value == nullptr) return nullptr;
  if (!value->is_string()) failType(key, "a text or null");
  // The result points into the caller's `storage`, so it is good only until that string is reused
  // or goes away.
  storage = std::string(value->get_string());
  return &storage;
}

// A null "block" counts as absent and falls through to the older key. A "block" of another type
// throws instead of trying the older key.
std::string blockText(const boost::json::object& json) {
  if (member(json, "block") != nullptr) return tidewakeCardRequiredText(json, "block");
  // Older catalogues spelled the key "bloc".
  if (member(json, "bloc") != nullptr) return tidewakeCardRequiredText(json, "bloc");
  failType("block", "a text");
}

std::string costText(const boost::json::object& json) {
  std::string storage;
  // `storage` outlives the call that reads through the pointer, and the returned text is a copy of
  // its own.
  return normalizeCardCostValue(optionalText(json, "cost", storage));
}

TidewakeCard::Fields baseFields(const boost::json::object& json) {
  TidewakeCard::Fields fields;
  fields.id = tidewakeCardRequiredText(json, "id");
  fields.name = tidewakeCardRequiredText(json, "name");
  fields.number = tidewakeCardRequiredText(json, "number");
  // Not kept, but a card without a rarity is not a catalogue card.
  (void)tidewakeCardRequiredText(json, "rarity");
  fields.type = tidewakeCardRequiredText(json, "type");
  fields.color = tidewakeCardRequiredText(json, "color");
  fields.effect = tidewakeCardRequiredText(json, "effect");
  std::string storage;
  // The trigger is copied out here because the "imageUrl" check below writes to the same
  // `storage`. That check only refuses a wrong type; its value is dropped.
  if (const auto* trigger = optionalText(json, "trigger", storage)) fields.trigger = *trigger;
  fields.set = tidewakeCardRequiredText(json, "set");
  fields.block = blockText(json);
  (void)optionalText(json, "imageUrl", storage);
  return fields;
}

}  // namespace

std::string toString(CardCategory category) { return "CardCategory." + std::string(engine::enumName(category)); }

std::string_view cardCategoryLabel(CardCategory category) {
  static constexpr std::array<std::string_view, 4> labels{"Leader", "Character", "Event", "Stage"};
  // Indexed by the enum's value, so the labels must stay in the order the categories are declared.
  return labels[static_cast<std::size_t>(category)];
}

CardCategory cardCategoryFromString(std::string_view text) {
  // Case is ignored but blanks are not: "Leader" matches, " leader" throws.
  const auto upper = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUpper();
  static constexpr std::array<std::pair<const char*, CardCategory>, 4> names{{
      {"LEADER", CardCategory::leader},
      {"CHARACTER", CardCategory::character},
      {"EVENT", CardCategory::event},
      {"STAGE", CardCategory::stage},
  }};
  for (const auto& [name, category] : names) {
    if (upper == QLatin1String(name)) return category;
  }
  throw protocol::ArgumentError("category", "Unknown card category: " + std::string(text), std::string(text));
}

std::string normalizeCardCostValue(const std::string* value) { return value == nullptr ? std::string() : trimmed(*value); }

std::vector<std::string> splitCardValues(std::string_view text) {
  std::vector<std::string> values;
  std::size_t start = 0;
  // The bound includes `text.size()`, where `substr` is still valid and gives an empty piece. For
  // "Red/ /Blue" the ends are 3, 5 and 10, the blank middle piece is dropped, and `start` becomes
  // 11, which ends the loop. An empty text gives an empty list.
  while (start <= text.size()) {
    const auto end = std::min(text.find('/', start), text.size());
    auto piece = trimmed(text.substr(start, end - start));
    if (!piece.empty()) values.push_back(std::move(piece));
    start = end + 1;
  }
  return values;
}

TidewakeCardPtr TidewakeCard::fromJson(const boost::json::object& json) {
  // Read before the other keys, so an unknown category is what gets reported even when other
  // values are bad too.
  const auto category = cardCategoryFromString(tidewakeCardRequiredText(json, "category"));
  auto fields = baseFields(json);
  switch (category) {
    case CardCategory::leader: {
      auto power = tidewakeCardRequiredText(json, "power");
      auto attribute = tidewakeCardRequiredText(json, "attribute");
      auto life = tidewakeCardRequiredText(json, "life");
      // "donNumber" may be absent, null or a text; only its type is checked and the value is not
      // kept.
      std::string ignored;
      (void)optionalText(json, "donNumber", ignored);
      return std::make_shared<LeaderCard>(std::move(fields), std::move(power), std::move(attribute), std::move(life));
    }
    case CardCategory::character: {
      auto power = tidewakeCardRequiredText(json, "power");
      auto attribute = tidewakeCardRequiredText(json, "attribute");
      auto counter = tidewakeCardRequiredText(json, "counter");
      // The cost is optional and trimmed, so an absent one becomes an empty text, while power,
      // attribute and counter must be present and are kept as written.
      return std::make_shared<CharacterCard>(std::move(fields), std::move(power), std::move(attribute),
                                             std::move(counter), costText(json));
    }
    case CardCategory::event: return std::make_shared<EventCard>(std::move(fields), costText(json));
    case CardCategory::stage: return std::make_shared<StageCard>(std::move(fields), costText(json));
  }
  throw protocol::ArgumentError("category", "Unknown card category.", {});
}

const TidewakeCard::Derived& TidewakeCard::derived() const {
  // Concurrent first readers wait here until one of them has filled all four collections. Nothing
  // writes to them afterwards, so the references handed out stay good as long as the record lives.
  std::call_once(derivedOnce_, [this] {
    derived_.types = splitCardValues(fields_.type);
    derived_.colors = splitCardValues(fields_.color);
    // Follows the order of `colors`: "Red/Blue" gives "red", "blue" here, while the set below
    // sorts them as "blue", "red" and drops repeats.
    for (const auto& color : derived_.colors) derived_.colorsLower.push_back(lowered(color));
    derived_.colorsLowerSet = {derived_.colorsLower.begin(), derived_.colorsLower.end()};
  });
  return derived_;
}

const std::vector<std::string>& TidewakeCard::types() const { return derived().types; }
const std::vector<std::string>& TidewakeCard::colors() const { return derived().colors; }
const std::vector<std::string>& TidewakeCard::colorsLower() const { return derived().colorsLower; }
const std::set<std::string>& TidewakeCard::colorsLowerSet() const { return derived().colorsLowerSet; }

LeaderCard::LeaderCard(Fields fields, std::string power, std::string attribute, std::string life)
    : TidewakeCard(std::move(fields)), power_(std::move(power)), attribute_(std::move(attribute)), life_(std::move(life)) {}

const std::vector<std::string>& LeaderCard::attributes() const {
  // Has a flag of its own, apart from the base class's, so reading the attributes does not split
  // types and colors.
  std::call_once(attributesOnce_, [this] { attributes_ = splitCardValues(attribute_); });
  return attributes_;
}

CharacterCard::CharacterCard(Fields fields, std::string power, std::string attribute, std::string counter,
                             std::string cost)
    : TidewakeCard(std::move(fields)),
      power_(std::move(power)),
      attribute_(std::move(attribute)),
      counter_(std::move(counter)),
      cost_(std::move(cost)) {}

const std::vector<std::string>& CharacterCard::attributes() const {
  std::call_once(attributesOnce_, [this] { attributes_ = splitCardValues(attribute_); });
  return attributes_;
}

EventCard::EventCard(Fields fields, std::string cost) : TidewakeCard(std::move(fields)), cost_(std::move(cost)) {}

StageCard::StageCard(Fields fields, std::string cost) : TidewakeCard(std::move(fields)), cost_(std::move(cost)) {}

}  // namespace zelk::online::cards
