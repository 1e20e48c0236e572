/*
 * Checks the reading and writing of card definitions as JSON, mostly by round trip: a text is read
 * into a CardDefinition, written again, and the two forms are compared. Short literals pin the
 * defaults, the members each card type holds, the error texts and the older spellings. The sample
 * cards and the whole built-in pool then show that nothing is lost on the way.
 */
#include "card_definition_json.h"

#include "support/card_definition_samples.h"
#include "support/read_failure.h"

#include <gtest/gtest.h>

#include "cards/zelk_card_registry.h"

namespace zelk::protocol {
namespace card_definition_json_test {

using namespace engine;
using test::objectFrom;
using test::readFailure;

CardDefinition cardFrom(std::string_view text) { return cardDefinitionFromJson(objectFrom(text)); }

// Reads and writes in one step, so texts that differ only in spelling or left-out defaults come
// out the same and can be compared as strings.
std::string cardWritten(std::string_view text) {
  return boost::json::serialize(cardDefinitionToJson(cardFrom(text)));
}

TEST(CardDefinitionJson, AnIdAndATypeAloneReadAsACardWithNothingElse) {
  const auto card = cardFrom(R"({"id":"TW01-010","type":"character"})");
  EXPECT_EQ(card, CardDefinition::character({.id = "TW01-010", .name = "TW01-010", .cost = 0, .power = 0}));
  // A null name counts as missing and takes the id, just as an absent one does. The written form
  // spells out every default, including the empty lists.
  EXPECT_EQ(cardWritten(R"({"id":"TW01-010","type":"character","name":null})"),
            R"({"id":"TW01-010","name":"TW01-010","type":"character","cost":0,"power":0,"counter":0,"life":0,)"
            R"("colors":[],"types":[],"attributes":[],"keywords":[],"abilities":[]})");
}

TEST(CardDefinitionJson, EachTypeKeepsOnlyTheFieldsItHolds) {
  const char* everything =
      R"("name":"N","cost":3.9,"power":5000,"counter":1000,"life":4,"colors":["red"],"types":["Navy"],)"
      R"("attributes":["Slash"],"keywords":["blocker","blocker"],"abilities":[{"key":"k"}]})";
  // Puts the id and type in front of the shared members, whose literal also closes the object, so
  // the cards differ in type alone.
  const auto with = [&](std::string_view type) {
    return cardFrom(R"({"id":"X","type":")" + std::string(type) + R"(",)" + everything);
  };
  const auto leader = with("leader");
  // A leader keeps power and life but loses cost and counter, which read as 0. The doubled
  // "blocker" stays doubled, because keywords are a list and not a set.
  EXPECT_EQ(std::tuple(leader.cost, leader.power, leader.counter, leader.life), std::tuple(0, 5000, 0, 4));
  EXPECT_EQ(leader.keywords.size(), 2U);
  const auto character = with("character");
  // The cost of 3.9 is cut to 3, not rounded to 4; life is dropped for a character.
  EXPECT_EQ(std::tuple(character.cost, character.power, character.counter, character.life),
            std::tuple(3, 5000, 1000, 0));
  EXPECT_EQ(character.attributes.size(), 1U);
  for (const auto* type : {"event", "stage"}) {
    const auto card = with(type);
    EXPECT_EQ(std::tuple(card.cost, card.power, card.counter, card.life), std::tuple(3, 0, 0, 0)) << type;
    EXPECT_TRUE(card.attributes.empty() && card.keywords.empty()) << type;
    EXPECT_EQ(card.colors.size(), 1U) << type;
    EXPECT_EQ(card.abilities.size(), 1U) << type;
  }
  // An unknown card keeps only its id: even the name "N" gives way to the fixed one.
  EXPECT_EQ(with("unknown"), CardDefinition::unknown("X"));
  EXPECT_EQ(with("unknown").name, "Unknown card");
  // Cutting goes toward zero, so -2.5 gives -2 and not -3.
  EXPECT_EQ(cardFrom(R"({"id":"X","type":"stage","cost":-2.5})").cost, -2);
}

// A member is checked even when the card type has no use for it: a leader drops its counter, yet
// "counter":true still fails. Enum names are matched by exact case, and list items are counted
// from 0, so the 7 after "blocker" is item 1.
TEST(CardDefinitionJson, ChecksEveryKeyBeforeTheTypeDiscardsIt) {
  const struct {
    const char* json;
    const char* failure;
  } cases[] = {
      {R"({"id":"X"})", "type"},
      {R"({"type":"character"})", "type"},
      {R"({"id":7,"type":"character"})", "type"},
      {R"({"id":"X","type":"Character"})", "argument name: Unknown enum value. (Character)"},
      {R"({"id":"X","type":""})", "argument name: Unknown enum value. ()"},
      {R"({"id":"X","type":"character","name":5})", "type"},
      {R"({"id":"X","type":"character","cost":"3"})", "type"},
      {R"({"id":"X","type":"leader","counter":true})", "type"},
      {R"({"id":"X","type":"event","keywords":["blocker","flying"]})", "argument name: Unknown enum value. (flying)"},
      {R"({"id":"X","type":"character","keywords":"blocker"})", "format: Expected a JSON string list."},
      {R"({"id":"X","type":"character","keywords":["blocker",7]})",
       "format: Expected a JSON string list; item 1 is not a string."},
      {R"({"id":"X","type":"unknown","attributes":{}})", "format: Expected a JSON string list."},
      {R"({"id":"X","type":"unknown","abilities":{}})", "type"},
      {R"({"id":"X","type":"unknown","abilities":[1]})", "format: Expected a JSON object."},
      {R"({"id":"X","type":"stage","abilities":[{"key":"k","effects":[{"type":"drawCards","amount":"1"}]}]})",
       "type"},
  };
  for (const auto& testCase : cases) {
    EXPECT_EQ(readFailure([&] { (void)cardFrom(testCase.json); }), testCase.failure) << testCase.json;
  }
}

TEST(CardDefinitionJson, HandBuiltCardsCoveringEveryKeyAndNameAreWrittenAgainUnchanged) {
  for (const auto& card : test::coveringCards()) {
    const auto first = boost::json::serialize(cardDefinitionToJson(card));
    // Reads from the serialized text, not from the object just built, so number kinds and escapes
    // pass through the parser as well.
    const auto read = cardDefinitionFromJson(boost::json::parse(first).as_object());
    EXPECT_EQ(boost::json::serialize(cardDefinitionToJson(read)), first) << card.id;
    // Equal texts cannot show a member that the writer leaves out both times, so the id and the
    // ability count are compared on the card itself.
    EXPECT_EQ(read.id, card.id);
    EXPECT_EQ(read.abilities.size(), card.abilities.size()) << card.id;
  }
}

TEST(CardDefinitionJson, OlderFormsReadAsTheCurrentFormOfTheSameCard) {
  // Each ability here uses another older spelling. Ability a has renamed window, movement,
  // condition and effect names, and its "optional" sits on the cost instead of on the ability.
  // Abilities b to d have older event kinds, and e and f name the attacker through cardType.
  const auto older = cardWritten(R"({"id":"TW09-001","type":"character","name":"Old","cost":3,"abilities":[
      {"key":"a","window":"onCardKo","eventFilter":{"cause":"rule","movement":"attached"},
       "conditions":[{"type":"yourTurn"}],"costs":[{"type":"donMinus","amount":2,"optional":true}],
       "effects":[{"type":"playOrAddLifeFromHand","powerDuration":"battle"}]},
      {"key":"b","effectType":"autoEffect","activationTiming":"custom","customTiming":{"eventKind":"cardKo"}},
      {"key":"c","effectType":"autoEffect","activationTiming":"custom","customTiming":{"eventKind":"cardActivated"}},
      {"key":"d","effectType":"autoEffect","activationTiming":"custom","customTiming":{"eventKind":"battleKo"}},
      {"key":"e","window":"onDamageDealt","eventFilter":{"cardType":"leader"}},
      {"key":"f","effectType":"autoEffect","activationTiming":"custom",
       "customTiming":{"eventKind":"damageDealt","cardType":"character"}}]})");
  // The same card in current spelling. The cause of ability a has no counterpart, and its
  // powerDuration also gives a modifierDuration. For damage events cardType turns into
  // attackerType: in the eventFilter of e it is replaced, while the customTiming of f keeps
  // cardType beside the new member.
  const auto current = cardWritten(R"({"id":"TW09-001","type":"character","name":"Old","cost":3,"abilities":[
      {"key":"a","window":"characterKo","eventFilter":{"movement":"given"},"optional":true,
       "conditions":[{"kind":"activation","target":"turnPlayer","check":"ownTurn"}],
       "costs":[{"action":"donMinus","subject":"none","amount":2}],
       "effects":[{"type":"playOrAddLifeFromZone","powerDuration":"battle","modifierDuration":"battle"}]},
      {"key":"b","effectType":"autoEffect","activationTiming":"custom",
       "customTiming":{"eventKind":"characterKo","cardType":"character"}},
      {"key":"c","effectType":"autoEffect","activationTiming":"custom","customTiming":{"eventKind":"eventActivated"}},
      {"key":"d","effectType":"autoEffect","activationTiming":"custom","customTiming":{"eventKind":"battleKnockOut"}},
      {"key":"e","window":"onDamageDealt","eventFilter":{"attackerType":"leader"}},
      {"key":"f","effectType":"autoEffect","activationTiming":"custom",
       "customTiming":{"eventKind":"damageDealt","cardType":"character","attackerType":"character"}}]})");
  // Both sides went through the same reader and writer, so defaults that the writer adds cannot
  // make them differ.
  EXPECT_EQ(older, current);
}

TEST(CardDefinitionJson, EveryBuiltInCardReadsBackFromItsWrittenTextUnchanged) {
  const auto& pool = ZelkCardRegistry::nativeDefinitions();
  // Fixes the pool size, since the loop would pass without checking anything if the pool were
  // empty. Adding or removing a built-in card means changing this number.
  ASSERT_EQ(pool.size(), 2790u);
  for (const auto& [id, card] : pool) {
    const std::string text = boost::json::serialize(cardDefinitionToJson(*card));
    const CardDefinition read = cardFrom(text);
    // Values are compared before texts, so a failure shows both forms of the card. ASSERT stops at
    // the first bad card, where EXPECT could print thousands.
    ASSERT_EQ(read, *card) << text << "\n" << boost::json::serialize(cardDefinitionToJson(read));
    ASSERT_EQ(boost::json::serialize(cardDefinitionToJson(read)), text) << id;
  }
}

}  // namespace card_definition_json_test
}  // namespace zelk::protocol
