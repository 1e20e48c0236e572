/*
 * Checks how card records in JSON become typed card objects, and which records are refused. Most
 * tests start from one valid character record, change a key or two and read it through
 * TidewakeCard::fromJson, looking at the object or at the error. An unknown category gives an
 * ArgumentError, and a key that is missing or of the wrong type gives a JsonTypeError. The last
 * tests cover splitting values at slashes and comparing colours without regard to case.
 */
#include "cards/tidewake_card.h"

#include "json_errors.h"

#include <gtest/gtest.h>

#include <optional>

namespace zelk::online::cards {
namespace tidewake_card_test {

// Gives each caller its own copy to change. Values that look like numbers, such as power and cost,
// are strings, and the optional keys trigger and imageUrl are left out.
boost::json::object characterJson() {
  return boost::json::parse(R"({"category":"Character","id":"TW01-004","name":"Harbour Lookout","number":"004",
    "rarity":"C","type":"Gull Crew","color":"Blue","effect":"","set":"Test Tides","block":"1",
    "power":"3000","attribute":"Wind","counter":"1000","cost":"2"})")
      .as_object();
}

TEST(TidewakeCardFromJson, BuildsTheKindNamedInAnyLetterCase) {
  auto json = characterJson();
  json["category"] = "character";
  const auto card = TidewakeCard::fromJson(json);
  ASSERT_NE(dynamic_cast<const CharacterCard*>(card.get()), nullptr);
  EXPECT_EQ(card->category(), CardCategory::character);
  // The text form carries the type's name in front, so it is not the same string as the category
  // in the record.
  EXPECT_EQ(toString(card->category()), "CardCategory.character");
}

TEST(TidewakeCardFromJson, RefusesAnUnknownCategoryQuotingItAsGiven) {
  auto json = characterJson();
  // Letter case is ignored but blanks are not trimmed, so this is no known category. The message
  // has to repeat the value as it came, with the blank at its end.
  json["category"] = "Leader ";
  try {
    (void)TidewakeCard::fromJson(json);
    FAIL() << "a category with a trailing blank was accepted";
  } catch (const protocol::ArgumentError& error) {
    EXPECT_STREQ(error.what(), "Unknown card category: Leader ");
  }
}

// Each case changes one key of a valid character and says whether it still reads.
struct KeyCase {
  const char* name;
  const char* key;
  std::optional<boost::json::value> value;  // none removes the key
  bool accepted;
};

class TidewakeCardKeyRules : public ::testing::TestWithParam<KeyCase> {};

TEST_P(TidewakeCardKeyRules, AcceptsOrRefusesTheRecordNamingTheKey) {
  auto json = characterJson();
  // An empty optional removes the key, while nullptr in the table makes an optional that holds a
  // JSON null. The two are different cases: a null name is present but is still refused.
  if (GetParam().value) {
    json[GetParam().key] = *GetParam().value;
  } else {
    json.erase(GetParam().key);
  }
  if (GetParam().accepted) {
    EXPECT_NO_THROW((void)TidewakeCard::fromJson(json));
    return;
  }
  try {
    (void)TidewakeCard::fromJson(json);
    FAIL() << "accepted";
  } catch (const protocol::JsonTypeError& error) {
    // The message must name the key, so that someone with a long card list can tell which entry to
    // mend.
    EXPECT_NE(std::string(error.what()).find(GetParam().key), std::string::npos) << error.what();
  }
}

// An optional key may be missing, but once present it must have the right type: trigger can be
// left out and yet a number is refused. For imageUrl a null is accepted too. A number is not
// turned into text, not even for power or cost.
INSTANTIATE_TEST_SUITE_P(
    Keys, TidewakeCardKeyRules,
    ::testing::Values(KeyCase{"MissingRarity", "rarity", std::nullopt, false},
                      KeyCase{"NullName", "name", nullptr, false},
                      KeyCase{"NumericPower", "power", 3000, false},
                      KeyCase{"MissingTrigger", "trigger", std::nullopt, true},
                      KeyCase{"NumericTrigger", "trigger", 1, false},
                      KeyCase{"NullImageUrl", "imageUrl", nullptr, true},
                      KeyCase{"NumericImageUrl", "imageUrl", 7, false},
                      KeyCase{"NumericCost", "cost", 3, false},
                      KeyCase{"MissingCounter", "counter", std::nullopt, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TidewakeCardFromJson, ReadsTheLegacyBlockKeyOnlyWhenBlockIsAbsent) {
  auto json = characterJson();
  json.erase("block");
  json["bloc"] = "2";
  EXPECT_EQ(TidewakeCard::fromJson(json)->block(), "2");
  // With both keys present, block wins over bloc.
  json["block"] = "3";
  EXPECT_EQ(TidewakeCard::fromJson(json)->block(), "3");
  // A null block counts as absent, so the older key is read again and gives 2.
  json["block"] = nullptr;
  EXPECT_EQ(TidewakeCard::fromJson(json)->block(), "2");
  json.erase("block");
  json.erase("bloc");
  // With neither key the record is refused, so block is a required value even though it has two
  // names.
  EXPECT_THROW((void)TidewakeCard::fromJson(json), protocol::JsonTypeError);
}

TEST(TidewakeCardFromJson, TrimsTheCostAndLeavesAMissingOneEmpty) {
  auto json = characterJson();
  json["cost"] = " 3 ";
  const auto trimmed = TidewakeCard::fromJson(json);
  // The cast to a reference throws if the card is of another kind, which fails the test without a
  // separate null check.
  EXPECT_EQ(dynamic_cast<const CharacterCard&>(*trimmed).cost(), "3");
  json.erase("cost");
  const auto missing = TidewakeCard::fromJson(json);
  EXPECT_EQ(dynamic_cast<const CharacterCard&>(*missing).cost(), "");
  EXPECT_EQ(missing->trigger(), "");
}

// The cost here is the number 4, which a character would be refused for; a leader reads without
// complaint. The key donNumber may be missing, but if it is there it must be a string.
TEST(TidewakeCardFromJson, ReadsALeaderWithoutDonNumberButNotWithANumericOne) {
  auto json = boost::json::parse(R"({"category":"LEADER","id":"TW01-001","name":"Captain Mareth","number":"001",
    "rarity":"L","type":"Gull Crew/Harbour","color":"Blue/Green","effect":"Once per turn: draw.","set":"Test Tides",
    "block":"1","power":"5000","attribute":"Wind / Tide","life":"5","cost":4})")
                  .as_object();
  const auto card = TidewakeCard::fromJson(json);
  const auto& leader = dynamic_cast<const LeaderCard&>(*card);
  EXPECT_EQ(leader.life(), "5");
  EXPECT_EQ(leader.attributes(), (std::vector<std::string>{"Wind", "Tide"}));
  json["donNumber"] = 10;
  EXPECT_THROW((void)TidewakeCard::fromJson(json), protocol::JsonTypeError);
}

TEST(TidewakeCardValues, SplitsAtSlashesTrimmingAndDroppingEmptyPieces) {
  // Blanks around a piece go, while those inside it stay, so Gull Crew remains one value. The
  // slash at the end adds no empty piece.
  EXPECT_EQ(splitCardValues("Gull Crew/  Harbour /"), (std::vector<std::string>{"Gull Crew", "Harbour"}));
  EXPECT_TRUE(splitCardValues(" / /").empty());
  EXPECT_TRUE(splitCardValues("").empty());
}

TEST(TidewakeCardValues, LowerCaseColourSetMergesColoursThatDifferOnlyInCase) {
  auto json = characterJson();
  json["color"] = "Red/RED";
  const auto card = TidewakeCard::fromJson(json);
  // The lists keep one entry per piece of the record, so Red/RED gives two colours even in lower
  // case. Code that counts different colours has to use the set, where they become one.
  EXPECT_EQ(card->colors().size(), 2u);
  EXPECT_EQ(card->colorsLower(), (std::vector<std::string>{"red", "red"}));
  EXPECT_EQ(card->colorsLowerSet(), (std::set<std::string>{"red"}));
}

}  // namespace tidewake_card_test
}  // namespace zelk::online::cards
