#pragma once

#include "enum_names.h"

#include <boost/json.hpp>

#include <array>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zelk::online::cards {

enum class CardCategory { leader, character, event, stage };

// "CardCategory." followed by the value name.
[[nodiscard]] std::string toString(CardCategory category);
// The English label the search and the screens show: "Leader", "Character", "Event", "Stage".
[[nodiscard]] std::string_view cardCategoryLabel(CardCategory category);
// Compares the upper-cased text with the four names; anything else throws
// protocol::ArgumentError "Unknown card category: " + the text as given.
[[nodiscard]] CardCategory cardCategoryFromString(std::string_view text);

// The text trimmed; a missing value is the empty text.
[[nodiscard]] std::string normalizeCardCostValue(const std::string* value);
// The pieces between "/" trimmed, empty pieces dropped, order kept.
[[nodiscard]] std::vector<std::string> splitCardValues(std::string_view text);

class TidewakeCard;
using TidewakeCardPtr = std::shared_ptr<const TidewakeCard>;
// A catalogue as the screens share it: built once and never changed, so one
// list can be handed to every reader and compared by identity.
using TidewakeCardList = std::shared_ptr<const std::vector<TidewakeCardPtr>>;
// The catalogue looked up by card id, as the deck rules read it.
using TidewakeCardsById = std::unordered_map<std::string, TidewakeCardPtr>;

// The printed data of one catalogue card as the game server publishes it. A
// record is built complete by fromJson and never changes; records are shared
// and compared by identity, so they are neither copied nor assigned.
class TidewakeCard {
 public:
  struct Fields {
    std::string id;
    std::string name;
    std::string number;
    std::string type;
    std::string color;
    std::string effect;
    std::string trigger;
    std::string set;
    std::string block;
  };

  virtual ~TidewakeCard() = default;
  TidewakeCard(const TidewakeCard&) = delete;
  TidewakeCard& operator=(const TidewakeCard&) = delete;

  // Reads "category" first and builds the matching kind. Throws
  // protocol::ArgumentError for an unknown category and protocol::JsonTypeError
  // naming the key for a missing or mistyped value; builds nothing partial.
  [[nodiscard]] static TidewakeCardPtr fromJson(const boost::json::object& json);

  [[nodiscard]] virtual CardCategory category() const = 0;

  [[nodiscard]] const std::string& id() const { return fields_.id; }
  [[nodiscard]] const std::string& name() const { return fields_.name; }
  [[nodiscard]] const std::string& number() const { return fields_.number; }
  [[nodiscard]] const std::string& type() const { return fields_.type; }
  [[nodiscard]] const std::string& color() const { return fields_.color; }
  [[nodiscard]] const std::string& effect() const { return fields_.effect; }
  [[nodiscard]] const std::string& trigger() const { return fields_.trigger; }
  [[nodiscard]] const std::string& set() const { return fields_.set; }
  [[nodiscard]] const std::string& block() const { return fields_.block; }

  [[nodiscard]] const std::vector<std::string>& types() const;
  [[nodiscard]] const std::vector<std::string>& colors() const;
  [[nodiscard]] const std::vector<std::string>& colorsLower() const;
  [[nodiscard]] const std::set<std::string>& colorsLowerSet() const;

 protected:
  explicit TidewakeCard(Fields fields) : fields_(std::move(fields)) {}

 private:
  struct Derived {
    std::vector<std::string> types;
    std::vector<std::string> colors;
    std::vector<std::string> colorsLower;
    std::set<std::string> colorsLowerSet;
  };
  const Derived& derived() const;

  Fields fields_;
  // Filled on first read; records may be read from any thread.
  mutable std::once_flag derivedOnce_;
  mutable Derived derived_;
};

class LeaderCard final : public TidewakeCard {
 public:
  LeaderCard(Fields fields, std::string power, std::string attribute, std::string life);
  [[nodiscard]] CardCategory category() const override { return CardCategory::leader; }
  [[nodiscard]] const std::string& power() const { return power_; }
  [[nodiscard]] const std::string& attribute() const { return attribute_; }
  [[nodiscard]] const std::string& life() const { return life_; }
  [[nodiscard]] const std::vector<std::string>& attributes() const;

 private:
  std::string power_;
  std::string attribute_;
  std::string life_;
  mutable std::once_flag attributesOnce_;
  mutable std::vector<std::string> attributes_;
};

class CharacterCard final : public TidewakeCard {
 public:
  CharacterCard(Fields fields, std::string power, std::string attribute, std::string counter, std::string cost);
  [[nodiscard]] CardCategory category() const override { return CardCategory::character; }
  [[nodiscard]] const std::string& power() const { return power_; }
  [[nodiscard]] const std::string& attribute() const { return attribute_; }
  [[nodiscard]] const std::string& counter() const { return counter_; }
  [[nodiscard]] const std::string& cost() const { return cost_; }
  [[nodiscard]] const std::vector<std::string>& attributes() const;

 private:
  std::string power_;
  std::string attribute_;
  std::string counter_;
  std::string cost_;
  mutable std::once_flag attributesOnce_;
  mutable std::vector<std::string> attributes_;
};

class EventCard final : public TidewakeCard {
 public:
  EventCard(Fields fields, std::string cost);
  [[nodiscard]] CardCategory category() const override { return CardCategory::event; }
  [[nodiscard]] const std::string& cost() const { return cost_; }

 private:
  std::string cost_;
};

// The catalogue's stage card; not the engine's stage-slot record of the same name.
class StageCard final : public TidewakeCard {
 public:
  StageCard(Fields fields, std::string cost);
  [[nodiscard]] CardCategory category() const override { return CardCategory::stage; }
  [[nodiscard]] const std::string& cost() const { return cost_; }

 private:
  std::string cost_;
};

}  // namespace zelk::online::cards

template <>
struct zelk::engine::EnumNames<zelk::online::cards::CardCategory> {
  static constexpr std::array<std::string_view, 4> names{"leader", "character", "event", "stage"};
};
