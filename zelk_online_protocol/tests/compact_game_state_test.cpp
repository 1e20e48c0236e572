/*
 * Checks the reader of the compact game state, in which players may be stored by id and the
 * carried card definitions complete a built-in table. The tests take the sample match state,
 * rewrite its JSON into the compact form, and look at the player order, the merged definitions and
 * the sharing of tables between reads. Malformed forms are checked by their failure text.
 */
#include "compact_game_state.h"

#include "game_engine.h"
#include "game_player_json.h"
#include "game_state_json.h"
#include "support/match_state_samples.h"
#include "support/read_failure.h"

#include <gtest/gtest.h>

namespace zelk::protocol {
namespace compact_game_state_test {

using namespace engine;
using test::objectFrom;
using test::readFailure;

// The sample state's JSON with its players keyed by id, the second player first.
boost::json::object compactForm(bool withOrder) {
  auto json = gameStateToJson(test::midBattleState());
  // Has to be a copy: the next line erases the member that the array came from.
  const auto players = json.at("players").as_array();
  json.erase("players");
  boost::json::object byId;
  // Inserted in reverse on purpose, so that a reader that ignores playerOrder gives p2 first and
  // is noticed.
  byId["p2"] = players[1];
  byId["p1"] = players[0];
  json["playersById"] = std::move(byId);
  if (withOrder) json["playerOrder"] = boost::json::array{"p1", "p2"};
  return json;
}

TEST(CompactGameState, PlayersFollowTheOrderOrElseTheMemberOrder) {
  const auto json = compactForm(false);
  const auto before = boost::json::serialize(json);
  const auto byMembers = onlineCompactGameStateFromJson(json);
  ASSERT_EQ(byMembers.players.size(), 2U);
  EXPECT_EQ(byMembers.players[0].playerId, "p2");
  EXPECT_EQ(boost::json::serialize(json), before);
  const auto ordered = onlineCompactGameStateFromJson(compactForm(true));
  EXPECT_EQ(ordered.players, test::midBattleState().players);
}

TEST(CompactGameState, PlayersByIdWinsOverAPlayersList) {
  auto json = compactForm(true);
  // Were this empty list used, the state would have no players; the two by id must come through.
  json["players"] = boost::json::array{};
  EXPECT_EQ(onlineCompactGameStateFromJson(json).players.size(), 2U);
}

TEST(CompactGameState, CarriedDefinitionsAreLaidOverTheBuiltInTable) {
  const OrderedMap<std::string, CardDefinition> builtIn{
      {"TW01-010", CardDefinition::event({.id = "TW01-010", .name = "Built in", .cost = 0})},
      {"B", CardDefinition::event({.id = "B", .name = "B", .cost = 0})}};
  // A carried definition replaces the one with the same id but keeps its place: TW01-010 stays
  // first and is now named "Guard". B is not carried and stays as it is, and new ids such as
  // __UNKNOWN__ follow after it.
  const auto state = onlineCompactGameStateFromJson(gameStateToJson(test::midBattleState()), builtIn);
  const auto& entries = state.cardDefinitions.entries();
  ASSERT_GE(entries.size(), 4U);
  EXPECT_EQ(entries[0].first, "TW01-010");
  EXPECT_EQ(entries[0].second.name, "Guard");
  EXPECT_EQ(entries[1].first, "B");
  EXPECT_EQ(entries[2].first, "__UNKNOWN__");
  // Without a table argument the engine's own table is the base. Laying definitions over it
  // replaces or adds entries but removes none, so the size cannot shrink.
  const auto withEngineTable = onlineCompactGameStateFromJson(gameStateToJson(test::midBattleState()));
  EXPECT_GE(withEngineTable.cardDefinitions.size(), GameEngine::builtInCardTable().size());
}

TEST(CompactGameState, RepeatedReadsShareOneLaidTableAndKnownDefinitionsShareTheBuiltInOne) {
  const auto json = gameStateToJson(test::midBattleState());
  const auto first = onlineCompactGameStateFromJson(json);
  const auto second = onlineCompactGameStateFromJson(json);
  // Compares storage, not values: two reads of the same JSON must not each build a table of their
  // own.
  EXPECT_TRUE(first.cardDefinitions.sharesEntriesWith(second.cardDefinitions));

  // Another carried definition gets a table of its own, with the value it carries.
  auto changed = json;
  auto& definitions = changed["cardDefinitions"].as_array();
  ASSERT_FALSE(definitions.empty());
  auto& definition = definitions.front().as_object();
  const std::string changedId(definition["id"].as_string());
  definition["name"] = "Renamed";
  const auto third = onlineCompactGameStateFromJson(changed);
  EXPECT_FALSE(third.cardDefinitions.sharesEntriesWith(first.cardDefinitions));
  EXPECT_EQ(third.cardDefinitions.at(changedId).name, "Renamed");
  // The first state must keep its old name, which shows that the changed definition was not
  // written into the shared table.
  EXPECT_NE(first.cardDefinitions.at(changedId).name, "Renamed");

  // Over a table that already holds every carried definition as it is, the table itself is the result.
  const auto& laid = first.cardDefinitions;
  // With nothing to replace or add, no new table is built.
  EXPECT_TRUE(onlineCompactGameStateFromJson(json, laid).cardDefinitions.sharesEntriesWith(laid));
}

TEST(CompactGameState, MalformedCompactFormsFail) {
  auto badById = compactForm(false);
  badById["playersById"] = boost::json::array{};
  auto badOrder = compactForm(false);
  badOrder["playerOrder"] = "p1";
  auto nonTextId = compactForm(false);
  nonTextId["playerOrder"] = boost::json::array{1};
  auto missingId = compactForm(false);
  // p3 is listed in the order but has no entry by id, so the lookup gives no object and the read
  // fails rather than skipping the player.
  missingId["playerOrder"] = boost::json::array{"p1", "p3"};
  const std::vector<std::pair<boost::json::value, std::string>> cases{
      {badById, "type"}, {badOrder, "type"}, {nonTextId, "type"},
      {missingId, "format: Expected a JSON object."}, {boost::json::array{}, "type"}};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(readFailure([&] { (void)onlineCompactGameStateFromJson(cases[i].first); }), cases[i].second) << i;
  }
}

}  // namespace compact_game_state_test
}  // namespace zelk::protocol
