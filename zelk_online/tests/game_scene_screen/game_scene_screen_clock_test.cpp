#include "game_scene/screen/game_scene_screen_clock.h"

#include <gtest/gtest.h>

#include "support/manual_scheduler.h"

namespace zelk::online::game_scene {
namespace game_scene_screen_clock_test {

using namespace std::chrono_literals;
using protocol::OnlineRankedSetupPhase;

protocol::OnlineRankedClockView clockOf(std::optional<std::string> active, std::optional<OnlineRankedSetupPhase> phase,
                                        std::optional<std::chrono::milliseconds> deadlineIn,
                                        Scheduler::Clock::time_point now) {
  protocol::OnlineRankedClockView clock;
  clock.remainingMillisecondsByPlayerId = clock.remainingMillisecondsByPlayerId.set("p1", 300000).set("p2", 245500);
  clock.activePlayerId = std::move(active);
  clock.setupPhase = phase;
  if (deadlineIn) clock.deadlineUtc = std::chrono::time_point_cast<std::chrono::microseconds>(now + *deadlineIn);
  return clock;
}

TEST(GameSceneScreenClockTest, EachPlayerShowsTheTimeOfTheirStepOfTheMatch) {
  const test::ManualScheduler scheduler;
  const auto now = scheduler.now();
  struct Case {
    const char* name;
    std::optional<OnlineRankedSetupPhase> phase;
    std::optional<std::string> active;
    std::optional<std::chrono::milliseconds> deadlineIn;
    std::optional<std::string> firstPlayer;
    std::int64_t p1;
    std::int64_t p2;
  };
  const std::vector<Case> cases{
      {"first-player choice", OnlineRankedSetupPhase::firstPlayerChoice, "p1", 12345ms, "p2", 12345, 60000},
      {"first-player choice without deadline", OnlineRankedSetupPhase::firstPlayerChoice, "p2", std::nullopt, "p1",
       60000, 0},
      {"mulligan of the first player", OnlineRankedSetupPhase::mulligan, "p1", 9000ms, "p1", 9000, 60000},
      {"mulligan of the second player", OnlineRankedSetupPhase::mulligan, "p2", 9000ms, "p1", 300000, 9000},
      {"mulligan without a known first player", OnlineRankedSetupPhase::mulligan, "p2", 9000ms, std::nullopt, 60000,
       9000},
      {"in play", std::nullopt, "p2", 1500ms, "p1", 300000, 1500},
      {"in play without deadline", std::nullopt, "p2", std::nullopt, "p1", 300000, 245500},
      {"deadline in the past", std::nullopt, "p1", -5000ms, "p1", 0, 245500},
      {"nobody on the clock", std::nullopt, std::nullopt, std::nullopt, std::nullopt, 300000, 245500},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.name);
    const auto clock = clockOf(entry.active, entry.phase, entry.deadlineIn, now);
    EXPECT_EQ(detail::rankedSceneMillisecondsFor("p1", clock, entry.firstPlayer, now), entry.p1);
    EXPECT_EQ(detail::rankedSceneMillisecondsFor("p2", clock, entry.firstPlayer, now), entry.p2);
  }
  // A player the clock does not know shows 0:00 in play.
  EXPECT_EQ(detail::rankedSceneMillisecondsFor("p3", clockOf("p1", std::nullopt, 1000ms, now), "p1", now), 0);
}

TEST(GameSceneScreenClockTest, TheStripShowsTwoClocksViewerFirstAndCountsDownEveryQuarterSecond) {
  test::ManualScheduler scheduler;
  views::SceneMatchClock view;
  protocol::OnlineRoomView room;
  for (const char* id : {"p1", "p2", "p3"}) {
    protocol::OnlineRoomPlayerView player;
    player.playerId = id;
    player.displayName = std::string("Player ") + id;
    room.players.push_back(player);
  }
  room.firstPlayerId = "p1";
  detail::RankedSceneStatus strip(scheduler, view);
  strip.update(room, clockOf("p2", std::nullopt, 61001ms, scheduler.now()), std::string("p2"));
  ASSERT_EQ(view.lines()->count(), 2);
  EXPECT_EQ(view.lines()->row(0).value("playerId").toString(), "p2");
  EXPECT_EQ(view.lines()->row(0).value("timeText").toString(), "1:02");
  EXPECT_EQ(view.lines()->row(1).value("playerId").toString(), "p1");
  EXPECT_EQ(view.lines()->row(1).value("timeText").toString(), "5:00");

  scheduler.advance(1000ms);
  EXPECT_EQ(view.lines()->row(0).value("timeText").toString(), "1:01");
  scheduler.advance(60000ms);
  EXPECT_EQ(view.lines()->row(0).value("timeText").toString(), "0:01");
  scheduler.advance(250ms);
  EXPECT_EQ(view.lines()->row(0).value("timeText").toString(), "0:00");

  strip.update(std::nullopt, std::nullopt, std::nullopt);
  EXPECT_FALSE(view.shown());
  EXPECT_FALSE(strip.ticking());
}

}  // namespace game_scene_screen_clock_test
}  // namespace zelk::online::game_scene
