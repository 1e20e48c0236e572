/*
 * Checks the compact replay, which stores an opening state and the actions, and rebuilds the
 * frames by playing those actions through the engine. A recorded match supplies both the replay
 * and the true state at each position, so expanded frames can be compared with what really
 * happened. fromJson checks the form and the number of actions, while expand checks that they fit
 * the match; the tests keep the two stages apart through readText and expandText.
 */
#include "compact_replay.h"

#include "game_action_json.h"
#include "game_state_json.h"
#include "support/read_failure.h"
#include "support/recorded_match.h"

#include "game_engine.h"

#include <gtest/gtest.h>

namespace zelk::protocol {
namespace compact_replay_test {

using namespace engine;
using test::readFailure;

boost::json::object replayJson(int actions = 4) { return test::recordedMatch(actions).replay.toJson(); }

// Gives the failure text of reading alone, or "accepted" if the read succeeds; expandText does the
// same for expansion.
std::string readText(const boost::json::object& json) {
  return readFailure([&] { (void)OnlineCompactReplayData::fromJson(json); });
}

std::string expandText(const OnlineCompactReplayData& replay) {
  return readFailure([&] { (void)replay.expand(); });
}

TEST(CompactReplay, ExpandsIntoOneFramePerPositionWithTheViewsOfTheRecordedStates) {
  const auto match = test::recordedMatch(12);
  ASSERT_EQ(match.replay.actions.size(), 12U);
  const auto read = OnlineCompactReplayData::fromJson(match.replay.toJson());
  EXPECT_EQ(read, match.replay);
  const auto expanded = read.expand();
  // Twelve actions give thirteen frames: frame 0 is the opening state, and frame n shows the state
  // after action n.
  ASSERT_EQ(expanded.frames.size(), 13U);
  EXPECT_EQ(expanded.summary, match.replay.summary);
  for (std::size_t index = 0; index < expanded.frames.size(); ++index) {
    const auto& frame = expanded.frames[index];
    const auto& state = match.states[index];
    EXPECT_EQ(frame.serverActionSequence, static_cast<std::int64_t>(index));
    EXPECT_EQ(frame.snapshot.roomId, "recorded");
    EXPECT_EQ(frame.snapshot.replayId, "replay-1");
    EXPECT_EQ(frame.snapshot.replayStatus, OnlineReplayStatus::ready);
    EXPECT_TRUE(frame.snapshot.legalActions.empty());
    // The view is that of p1 for an observer, computed here from the recorded state, so a drift in
    // the replayed state shows up at its index.
    EXPECT_EQ(frame.snapshot.view, *GameEngine::viewForPlayer(state, "p1", PublicViewAudience::observer)) << index;
    // Hands travel beside the view and are compared with the full state.
    EXPECT_EQ(frame.handsByPlayerId.at("p2"), state.players[1].hand.vector());
    if (index == 0) {
      EXPECT_FALSE(frame.action);
      EXPECT_TRUE(frame.events.empty());
    } else {
      // Frame 1 belongs to actions[0], hence the shift by one.
      const auto& recorded = match.replay.actions[index - 1];
      EXPECT_EQ(frame.action, recorded.viewerAction) << "the viewer's action, never the engine's";
      EXPECT_EQ(frame.events, recorded.events);
    }
  }
}

TEST(CompactReplay, ReaderChecksItsKeysInOrder) {
  // A null argument removes the key altogether, which the reader reports as version -1. The number
  // 3.0 passes as 3, while the text "3" has the wrong type.
  auto withVersion = [](boost::json::value version) {
    auto json = replayJson(1);
    if (version.is_null()) {
      json.erase("formatVersion");
    } else {
      json["formatVersion"] = version;
    }
    return json;
  };
  EXPECT_EQ(readText(withVersion(nullptr)), "format: Unsupported compact replay format: -1.");
  EXPECT_EQ(readText(withVersion(2)), "format: Unsupported compact replay format: 2.");
  EXPECT_EQ(readText(withVersion(3.0)), "accepted");
  EXPECT_EQ(readText(withVersion("3")), "type");

  auto json = replayJson(1);
  json["summary"] = nullptr;
  EXPECT_EQ(readText(json), "type");
  json = replayJson(1);
  json["initialState"] = boost::json::array{};
  EXPECT_EQ(readText(json), "type");
  json = replayJson(1);
  json["actions"].as_array().emplace_back(1);
  EXPECT_EQ(readText(json), "type");
  json = replayJson(1);
  // Both members are optional: missing actions read as none, and the missing limit reads as 100.
  json.erase("actions");
  json.erase("maxNoDecisionStabilizationSteps");
  const auto quiet = OnlineCompactReplayData::fromJson(json);
  EXPECT_TRUE(quiet.actions.empty());
  EXPECT_EQ(quiet.maxNoDecisionStabilizationSteps, 100);
  ASSERT_EQ(quiet.expand().frames.size(), 1U) << "no actions: the opening frame alone";
  EXPECT_EQ(quiet.expand().frames[0].serverActionSequence, 0);
}

TEST(CompactReplay, TenThousandActionsAreReadAndOneMoreIsRefused) {
  auto json = replayJson(1);
  const auto action = json["actions"].as_array()[0];
  // Every copy has the same sequence number, which expand would refuse. The read still succeeds,
  // because fromJson counts the actions and leaves their order to expand.
  boost::json::array actions(10'000, action);
  json["actions"] = actions;
  EXPECT_EQ(readText(json), "accepted");
  json["actions"].as_array().push_back(action);
  EXPECT_EQ(readText(json), "format: Compact replay contains too many actions.");
}

TEST(CompactReplay, ExpansionRefusesWhatDoesNotFitTheMatch) {
  const auto match = test::recordedMatch(4);
  struct Case {
    const char* name;
    std::function<void(OnlineCompactReplayData&)> change;
    std::string expected;
  };
  // Each case changes one thing in a replay that otherwise expands. The limit may be 1 to 1000,
  // and sequences must start at 1 and rise by one: with 5 in the third action, the error names 5
  // after 2. Changing actions[1] is reported as action 2, since the text uses sequence numbers and
  // not indexes.
  const std::vector<Case> cases{
      {"limit 0", [](auto& r) { r.maxNoDecisionStabilizationSteps = 0; }, "format: Invalid compact replay stabilization limit."},
      {"limit 1001", [](auto& r) { r.maxNoDecisionStabilizationSteps = 1001; }, "format: Invalid compact replay stabilization limit."},
      {"limit 1000", [](auto& r) { r.maxNoDecisionStabilizationSteps = 1000; }, "accepted"},
      {"match id", [](auto& r) { r.summary.matchId = "other"; }, "format: Compact replay match id mismatch."},
      {"first sequence 2", [](auto& r) { r.actions[0].serverActionSequence = 2; },
       "format: Compact replay sequence mismatch: 2 after 0."},
      {"gap", [](auto& r) { r.actions[2].serverActionSequence = 5; }, "format: Compact replay sequence mismatch: 5 after 2."},
      {"rejected", [](auto& r) { r.actions[1].engineAction.playerId = "nobody"; },
       "format: Compact replay action 2 was rejected: "},
      {"viewer outside the match", [](auto& r) { r.summary.selfPlayerId = "p9"; },
       "format: Compact replay viewer is not a player of the match."},
  };
  for (const auto& c : cases) {
    // A fresh copy for each case, so that changes do not add up.
    auto replay = match.replay;
    c.change(replay);
    const auto text = expandText(replay);
    // Only the start is compared, because the text of a rejected action goes on after the colon.
    EXPECT_TRUE(text.starts_with(c.expected)) << c.name << ": " << text;
  }
}

// The advance out of the refresh phase is followed by forced steps (draw, DON!!), so a
// limit of one fails there and no partial replay comes back.
TEST(CompactReplay, ALimitOfOneOverflowsAtTheFirstActionFollowedByAForcedStep) {
  auto match = test::recordedMatch(12);
  std::optional<std::int64_t> firstForced;
  for (std::size_t index = 0; index < match.replay.actions.size() && !firstForced; ++index) {
    // states[index] is the position before actions[index]. Applying that action alone, without the
    // steps that follow by themselves, shows whether a forced step is waiting.
    auto applied = GameEngine::apply(match.states[index], match.replay.actions[index].engineAction).state;
    if (GameEngine::nextNoDecisionAction(applied)) firstForced = match.replay.actions[index].serverActionSequence;
  }
  // Guards the use of *firstForced below, which would be undefined if no action had been found.
  ASSERT_TRUE(firstForced) << "the recorded match has no forced step";
  match.replay.maxNoDecisionStabilizationSteps = 1;
  EXPECT_EQ(expandText(match.replay),
            "format: Compact replay stabilization overflow at " + std::to_string(*firstForced) + ".");
}

TEST(CompactReplay, ObserverDonSlotsAreToldFromPlainDonIds) {
  auto state = test::recordedMatch(0).states[0];
  EXPECT_FALSE(detail::usesObserverDonPresentationSlots(state));
  // The lists in a state are immutable, so the players are copied out, changed and put back as a
  // new list.
  auto players = state.players.vector();
  auto leader = players[1].leader;
  // One id of this form, on one leader, is enough for the whole state to be recognized.
  leader.attachedDonIds = ImmutableList<std::string>({"public-don-slot:p2:3"});
  players[1].leader = leader;
  state.players = ImmutableList<GamePlayer>(players);
  EXPECT_TRUE(detail::usesObserverDonPresentationSlots(state));
}

}  // namespace compact_replay_test
}  // namespace zelk::protocol
