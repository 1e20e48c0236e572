/*
 * Checks how a player's state is read from JSON, which members may be left out and what then
 * stands in for them. Inputs are joined from strings: withCard opens an object around a shared
 * card, and the caller finishes it.
 */
#include "game_player_json.h"

#include "support/read_failure.h"

#include <gtest/gtest.h>

namespace zelk::protocol {
namespace game_player_json_test {

using namespace engine;
using test::objectFrom;
using test::readFailure;

// These three members are enough for a card to be accepted, so a new required member has to be
// added here.
constexpr const char* card = R"({"instanceId":"i","publicId":"X","ownerPlayerId":"p"})";

// Leaves the outer object open, so rest must supply the closing brace. Passing "}" gives an object
// with just the card; text that starts with a comma adds members beside the card, not inside it.
std::string withCard(std::string_view rest) { return std::string(R"({"card":)") + card + std::string(rest); }

TEST(GamePlayerJson, APlayerWithoutStageOrStartingLifeReadsWithNoneAndZero) {
  const auto leader = withCard("}");
  const auto player = gamePlayerFromJson(
      objectFrom(R"({"playerId":"p","displayName":"P","stage":null,"leader":)" + leader + "}"));
  EXPECT_FALSE(player.stage);
  EXPECT_EQ(player.startingLife, 0);
  const auto json = gamePlayerToJson(player);
  EXPECT_FALSE(json.contains("stage"));
  // The missing stage gets no key, while a startingLife of 0 and the zones absent from the input
  // are written.
  EXPECT_EQ(test::keysOf(json), (std::vector<std::string>{"playerId", "displayName", "leader", "deck", "hand", "trash",
                                                          "donDeck", "costArea", "life", "characters", "startingLife"}));
  // The leader has no fallback: leaving it out fails as a value that is not an object.
  EXPECT_EQ(readFailure([] { (void)gamePlayerFromJson(objectFrom(R"({"playerId":"p","displayName":"P"})")); }),
            "format: Expected a JSON object.");
}

TEST(GamePlayerJson, ABoardCardKeepsAnOverrideOfZeroAndReadsDefaultsWhenAbsent) {
  const auto bare = boardCardFromJson(objectFrom(withCard("}")));
  EXPECT_FALSE(bare.basePowerOverrideThisTurn);
  EXPECT_TRUE(bare.temporaryKeywords.empty());
  EXPECT_FALSE(boardCardToJson(bare).contains("basePowerOverrideThisTurn"));
  // An override of 0 is a real value, distinct from having none, so it must be both read and
  // written.
  const auto zero = boardCardFromJson(objectFrom(withCard(R"(,"basePowerOverrideThisTurn":0,"basePower":4.5})")));
  EXPECT_EQ(zero.basePowerOverrideThisTurn, 0);
  EXPECT_EQ(zero.basePower, 4);
  EXPECT_EQ(boardCardToJson(zero).at("basePowerOverrideThisTurn"), 0);
}

TEST(GamePlayerJson, ReadingRulesOfTheSmallRecords) {
  // readFailure answers "accepted" when nothing is thrown, so good and bad input share one table.
  // An amount alone makes a power modifier, but a keyword alone does not make a keyword modifier.
  const std::vector<std::pair<std::function<void()>, std::string>> cases{
      {[] { (void)turnEndPowerModifierFromJson(objectFrom(R"({"amount":1})")); }, "accepted"},
      {[] { (void)turnEndKeywordModifierFromJson(objectFrom(R"({"keyword":"rush"})")); }, "type"},
      {[] { (void)donCardFromJson(objectFrom(R"({"id":"d"})")); }, "type"},
      {[] { (void)donCardFromJson(objectFrom(R"({"id":"d","rested":false})")); }, "accepted"},
      {[] { (void)boardCardFromJson(objectFrom(withCard(R"(,"temporaryKeywords":["Blocker"]})"))); },
       "argument name: Unknown enum value. (Blocker)"},
      {[] { (void)boardCardFromJson(objectFrom(withCard(R"(,"attachedDonIds":[1]})"))); },
       "format: Expected a JSON string list; item 0 is not a string."},
      {[] { (void)lifeCardFromJson(objectFrom(R"({"faceUp":true})")); }, "format: Expected a JSON object."},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(readFailure(cases[i].first), cases[i].second) << i;
  EXPECT_EQ(turnEndPowerModifierFromJson(objectFrom(R"({"amount":1})")).expiresAtEndOfTurnPlayerId, "");
  EXPECT_FALSE(donCardFromJson(objectFrom(R"({"id":"d","rested":true})")).skipNextRefreshActive);
}

}  // namespace game_player_json_test
}  // namespace zelk::protocol
