/*
 * Checks the two halves of sending a state: finding the patch that turns one JSON state into the
 * next, and writing a state in compact form. Each patch case is applied again with
 * applyOnlineStatePatch, so the patch is judged by its result and its number of operations, not by
 * its exact content.
 */
#include "compact_state_writer.h"

#include <gtest/gtest.h>

#include "compact_game_state.h"
#include "online_state_digest.h"
#include "online_state_patch.h"

namespace zelk::protocol {
namespace compact_state_writer_test {

boost::json::object parsed(std::string_view text) { return boost::json::parse(text).as_object(); }

struct PatchCase {
  const char* name;
  const char* before;
  const char* after;
  std::size_t operations;
};

class StatePatchBetween : public ::testing::TestWithParam<PatchCase> {};

TEST_P(StatePatchBetween, TurnsTheFirstStateIntoTheSecond) {
  const auto before = parsed(GetParam().before);
  const auto after = parsed(GetParam().after);
  const auto patch = onlineStatePatchBetween(before, after);
  // Pins the size too: a patch that replaced the whole state would also give the right result.
  EXPECT_EQ(patch.size(), GetParam().operations) << boost::json::serialize(patch);
  const auto patched = applyOnlineStatePatch(before, patch);
  EXPECT_EQ(patched, after);
  // Equality alone is not enough, because 0.0 and -0.0 compare equal while their digests differ.
  EXPECT_EQ(onlineStateDigest(patched), onlineStateDigest(after));
}

// Neighbouring list changes share one operation. In middleReplaced the 1 and the 4 are common to
// both lists, so turning 2,3 into 9 counts once; in appended, 3 and 4 are added together.
INSTANTIATE_TEST_SUITE_P(
    Changes, StatePatchBetween,
    ::testing::Values(
        PatchCase{"nothing", R"({"a":1,"b":[1,2]})", R"({"a":1,"b":[1,2]})", 0},
        PatchCase{"nestedMember", R"({"p":{"q":{"r":1,"s":2}}})", R"({"p":{"q":{"r":3,"s":2}}})", 1},
        PatchCase{"removedAndAdded", R"({"a":1,"b":2})", R"({"b":2,"c":3})", 2},
        PatchCase{"appended", R"({"l":[1,2]})", R"({"l":[1,2,3,4]})", 1},
        PatchCase{"middleReplaced", R"({"l":[1,2,3,4]})", R"({"l":[1,9,4]})", 1},
        PatchCase{"headRemoved", R"({"l":[1,2,3]})", R"({"l":[2,3]})", 1},
        PatchCase{"typeChanged", R"({"v":[1]})", R"({"v":{"x":1}})", 1},
        // Equal by value, yet another digest.
        PatchCase{"signOfZero", R"({"v":0.0,"w":{"x":-0.0}})", R"({"v":-0.0,"w":{"x":0.0}})", 2},
        PatchCase{"signOfZeroInList", R"({"l":[1,0.0,2]})", R"({"l":[1,-0.0,2]})", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CompactStateWriter, WritesPlayersByIdInTheirOrderAndReadsBack) {
  engine::GameState state;
  state.matchId = "match-1";
  state.firstPlayerId = "p2";
  std::vector<engine::GamePlayer> players(2);
  // p2 comes first, so an order sorted by id would be noticed both in playerOrder and after
  // reading back.
  players[0].playerId = "p2";
  players[1].playerId = "p1";
  state.players = engine::ImmutableList<engine::GamePlayer>(std::move(players));
  const auto json = onlineCompactGameStateToJson(state);
  EXPECT_FALSE(json.contains("players"));
  EXPECT_EQ(json.at("playerOrder"), (boost::json::array{"p2", "p1"}));
  const auto read = onlineCompactGameStateFromJson(json);
  ASSERT_EQ(read.players.size(), 2u);
  EXPECT_EQ(read.players.begin()->playerId, "p2");
}

}  // namespace compact_state_writer_test
}  // namespace zelk::protocol
