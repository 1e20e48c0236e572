/*
 * Runs ranked matches against a clock the tests set by hand, so no test waits for real time.
 * Matches are opened straight on the room service, moves go in as submitAction messages, and the
 * clock is read back from what each session was sent. A move charges the time since the last
 * change; a missed deadline takes effect when the test calls expireRankedClocks. The cases cover
 * setup, play, conceding, running out of time and the compact wire.
 */
#include <gtest/gtest.h>

#include "matches/room_service.h"
#pragma push_macro("slots")
#undef slots
#include "game_action_json.h"
#include "match_messages.h"
#pragma pop_macro("slots")
#include "support/signed_in_players.h"

namespace zelk::server {
namespace room_ranked_clock_test {

using namespace std::chrono_literals;
using protocol::OnlineEnvelope;
using protocol::OnlineRankedClockView;
using protocol::OnlineRankedSetupPhase;

class RankedClock : public test::SignedInPlayers {
 protected:
  RankedClock() {
    rooms.registerMessages(messages);
    // The service reads the fixture's time through this, so adding to it is all it takes to let
    // seconds pass.
    rooms.currentTime = [this] { return time; };
  }

  // Points into session.sent and is null when no such message came, so check it before use.
  static const OnlineEnvelope* lastOf(const test::FakeSession& session, const std::string& type) {
    for (auto sent = session.sent.rbegin(); sent != session.sent.rend(); ++sent) {
      if (sent->type == type) return &*sent;
    }
    return nullptr;
  }
  // The match as the player last saw it, from a whole snapshot or an acknowledgement.
  static protocol::OnlineMatchSnapshot lastSnapshot(const test::FakeSession& session) {
    for (auto sent = session.sent.rbegin(); sent != session.sent.rend(); ++sent) {
      if (sent->type == "matchSnapshot") return protocol::OnlineMatchSnapshot::fromJson(sent->payload);
      if (sent->type == "actionAccepted" || sent->type == "opponentAction") {
        // An acknowledgement need not carry a snapshot; one without is passed over and the search
        // goes on to older messages.
        if (auto snapshot = protocol::OnlineActionAck::fromJson(sent->payload).snapshot) return *snapshot;
      }
    }
    // Records the failure without leaving the function, which must still return a value.
    ADD_FAILURE() << "no snapshot reached " << session.accountId;
    return {};
  }
  void play(test::FakeSession& session, const engine::GameAction& action) {
    OnlineEnvelope submit;
    submit.type = "submitAction";
    // A new id for each call, so that no move looks like a repeat of an earlier one. The answer is
    // not checked here; the tests see a move's effect in the next snapshot.
    submit.actionId = "client-action-" + std::to_string(++actions);
    submit.payload = {{"action", protocol::gameActionToJson(action)}};
    messages.dispatch(session, submit);
  }
  // The first thing the player may do other than conceding.
  static std::optional<engine::GameAction> firstMove(const protocol::OnlineMatchSnapshot& snapshot) {
    // Conceding is skipped because it would end the match the tests want to carry on. Only type
    // and player are copied from the hint, so the move has no card or target.
    for (const auto& hint : snapshot.legalActions) {
      if (hint.type != engine::GameActionType::concede) return engine::GameAction{.type = hint.type, .playerId = hint.playerId};
    }
    return std::nullopt;
  }

  // A fixed start makes each deadline an exact sum. The field stands before rooms, whose
  // currentTime reads it, and so outlives the service.
  protocol::UtcDateTime time = std::chrono::time_point_cast<std::chrono::microseconds>(
      std::chrono::sys_days{std::chrono::year{2026} / 12 / 16} + 18h);
  RoomService rooms{accounts};
  int actions = 0;
};

// The clock times each mulligan against its own minute without spending stored time,
// then charges the player on the clock for the time until their action; both players
// are told the same clock, in their snapshots and in the room.
TEST_F(RankedClock, TimesTheMulligansApartAndChargesThePlayerOnTheClockForTheirTurn) {
  auto& mira = player("Mira");
  auto& tomas = player("Tomas");
  rooms.openRankedBattle({mira.accountId, "starter-st01", ""}, {tomas.accountId, "starter-st02", ""});
  const auto stored = [](const OnlineRankedClockView& clock, const std::string& id) {
    const auto* left = clock.remainingMillisecondsByPlayerId.find(id);
    // -1 for a player missing from the clock, which cannot pass for the full stored time the
    // checks expect.
    return left != nullptr ? *left : -1;
  };

  auto clock = *lastSnapshot(mira).rankedClock;
  EXPECT_EQ(clock.setupPhase, OnlineRankedSetupPhase::mulligan);
  ASSERT_TRUE(clock.activePlayerId);
  // The deadline is the mulligan's own minute, though the stored time of both players is still
  // full.
  EXPECT_EQ(clock.deadlineUtc, time + 60s);
  EXPECT_EQ(stored(clock, mira.accountId), RoomService::defaultRankedClockMilliseconds);
  EXPECT_EQ(stored(clock, tomas.accountId), RoomService::defaultRankedClockMilliseconds);
  EXPECT_EQ(lastSnapshot(tomas).rankedClock, clock);
  const auto* room = lastOf(mira, "roomUpdated");
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(protocol::OnlineRoomView::fromJson(room->payload.at("room").as_object()).rankedClock, clock);

  // Each setup decision takes five seconds; nobody's stored time moves.
  for (int step = 0; step < 8 && clock.setupPhase; ++step) {
    auto& decider = *clock.activePlayerId == mira.accountId ? mira : tomas;
    const auto move = firstMove(lastSnapshot(decider));
    ASSERT_TRUE(move) << "the player on the clock has a decision to make";
    // Kept from before the move, to tell below whether the decision passed to the other player.
    const auto previous = clock;
    time += 5s;
    play(decider, *move);
    clock = *lastSnapshot(mira).rankedClock;
    EXPECT_EQ(lastSnapshot(tomas).rankedClock, clock);
    EXPECT_EQ(stored(clock, mira.accountId), RoomService::defaultRankedClockMilliseconds);
    EXPECT_EQ(stored(clock, tomas.accountId), RoomService::defaultRankedClockMilliseconds);
    // Checked only when the decider changes: a second decision by the same player need not bring a
    // new minute.
    if (clock.setupPhase && clock.activePlayerId != previous.activePlayerId) {
      EXPECT_EQ(clock.deadlineUtc, time + 60s) << "a new decider gets a minute of their own";
    }
  }
  ASSERT_FALSE(clock.setupPhase) << "the opening is over";
  ASSERT_TRUE(clock.activePlayerId);
  // With the setup over, the deadline is measured against stored time, which the five-second steps
  // have left full.
  EXPECT_EQ(clock.deadlineUtc, time + std::chrono::milliseconds(RoomService::defaultRankedClockMilliseconds));

  // In play, seven seconds pass before the player on the clock acts.
  auto& actor = *clock.activePlayerId == mira.accountId ? mira : tomas;
  auto& other = &actor == &mira ? tomas : mira;
  const auto move = firstMove(lastSnapshot(actor));
  ASSERT_TRUE(move);
  time += 7s;
  play(actor, *move);
  clock = *lastSnapshot(other).rankedClock;
  EXPECT_EQ(stored(clock, actor.accountId), RoomService::defaultRankedClockMilliseconds - 7000);
  EXPECT_EQ(stored(clock, other.accountId), RoomService::defaultRankedClockMilliseconds);
  ASSERT_TRUE(clock.activePlayerId);
  // Whoever is on the clock now has their own stored time left from this moment. If the actor
  // still is, that is the default less 7000 ms; if the turn passed, it is the full default.
  EXPECT_EQ(clock.deadlineUtc, time + std::chrono::milliseconds(stored(clock, *clock.activePlayerId)));

  // A conceded match stops the clock.
  time += 3s;
  // The action names no player; only the session it comes from shows who concedes.
  play(other, {.type = engine::GameActionType::concede, .playerId = ""});
  clock = *lastSnapshot(actor).rankedClock;
  EXPECT_FALSE(clock.activePlayerId);
  EXPECT_FALSE(clock.deadlineUtc);
}

// A player whose time runs out loses: during a mulligan when its minute is spent,
// in play when the stored time is; both players are told why.
TEST_F(RankedClock, APlayerWhoseTimeRunsOutLosesTheMatch) {
  for (const bool inPlay : {false, true}) {
    SCOPED_TRACE(inPlay ? "in play" : "during the mulligans");
    // The second round needs new players: in a session used before, lastOf would find the first
    // round's rankedResult and the check that none has come yet would fail.
    auto& mira = player(inPlay ? "Mira2" : "Mira");
    auto& tomas = player(inPlay ? "Tomas2" : "Tomas");
    rooms.openRankedBattle({mira.accountId, "starter-st01", ""}, {tomas.accountId, "starter-st02", ""});
    auto clock = *lastSnapshot(mira).rankedClock;
    // Runs only for the round in play. No time is added while the setup is played through, so the
    // deadline then lies a full stored time ahead.
    for (int step = 0; inPlay && step < 8 && clock.setupPhase; ++step) {
      auto& decider = *clock.activePlayerId == mira.accountId ? mira : tomas;
      play(decider, *firstMove(lastSnapshot(decider)));
      clock = *lastSnapshot(mira).rankedClock;
    }
    ASSERT_EQ(clock.setupPhase.has_value(), !inPlay);
    // Whoever is on the clock has to lose. Read now, because the stopped clock no longer names an
    // active player.
    const auto loser = *clock.activePlayerId;
    const auto winner = loser == mira.accountId ? tomas.accountId : mira.accountId;

    // Tests both sides of the limit. For a mulligan begun at 18:00:00 nothing may happen at
    // 18:00:59.999, and the match is lost at exactly 18:01:00.
    time = *clock.deadlineUtc - 1ms;
    rooms.expireRankedClocks();
    EXPECT_EQ(lastOf(mira, "rankedResult"), nullptr) << "the time is not up yet";
    time += 1ms;
    rooms.expireRankedClocks();
    for (auto* session : {&mira, &tomas}) {
      const auto* told = lastOf(*session, "rankedResult");
      ASSERT_NE(told, nullptr);
      const auto result = protocol::OnlineRankedGameResult::fromJson(told->payload);
      EXPECT_EQ(result.loserPlayerId, loser);
      EXPECT_EQ(result.winnerPlayerId, winner);
      EXPECT_EQ(result.reason, inPlay ? protocol::OnlineRankedEndReason::clockTimeout
                                      : protocol::OnlineRankedEndReason::setupTimeout);
      const auto snapshot = lastSnapshot(*session);
      EXPECT_EQ(snapshot.view.status, engine::GameStatus::finished);
      EXPECT_FALSE(snapshot.rankedClock->activePlayerId);
      const auto* room = lastOf(*session, "roomUpdated");
      ASSERT_NE(room, nullptr);
      const auto roomClock = protocol::OnlineRoomView::fromJson(room->payload.at("room").as_object()).rankedClock;
      ASSERT_TRUE(roomClock) << "the room keeps the clock as it stopped";
      EXPECT_FALSE(roomClock->activePlayerId);
      EXPECT_FALSE(roomClock->deadlineUtc);
      const auto* spent = roomClock->remainingMillisecondsByPlayerId.find(loser);
      // Only in play is it the stored time that runs out; a mulligan spends its separate minute,
      // so no zero is expected there.
      if (inPlay) {
        ASSERT_NE(spent, nullptr);
        EXPECT_EQ(*spent, 0) << "the loser's time is spent";
      }
    }
    // Once over, the match is not ended again.
    time += 1s;
    const auto told = sentOfType(mira, "rankedResult").size();
    // A further sweep past the deadline must find nothing to end, so the number of results Mira
    // was sent stays the same.
    rooms.expireRankedClocks();
    EXPECT_EQ(sentOfType(mira, "rankedResult").size(), told);
  }
}

// Players on the compact wire get the same clock with the opening state and with every change.
TEST_F(RankedClock, TheCompactWireCarriesTheClock) {
  // The second argument puts the player on the compact wire, where the opening state comes as
  // matchBootstrap and changes as matchDelta, each with the clock directly under "clock".
  auto& mira = player("Mira", true);
  auto& tomas = player("Tomas", true);
  rooms.openRankedBattle({mira.accountId, "starter-st01", ""}, {tomas.accountId, "starter-st02", ""});
  const auto* bootstrap = lastOf(mira, "matchBootstrap");
  const auto* room = lastOf(mira, "roomUpdated");
  ASSERT_NE(bootstrap, nullptr);
  ASSERT_NE(room, nullptr);
  const auto clock = OnlineRankedClockView::fromJson(bootstrap->payload.at("clock").as_object());
  EXPECT_EQ(protocol::OnlineRoomView::fromJson(room->payload.at("room").as_object()).rankedClock, clock);
  EXPECT_EQ(clock.setupPhase, OnlineRankedSetupPhase::mulligan);

  time += 2s;
  // Tomas concedes, but the delta is read from Mira's session: the player who did nothing must
  // learn that the clock stopped.
  play(tomas, {.type = engine::GameActionType::concede, .playerId = ""});
  const auto* delta = lastOf(mira, "matchDelta");
  ASSERT_NE(delta, nullptr);
  const auto after = OnlineRankedClockView::fromJson(delta->payload.at("clock").as_object());
  EXPECT_FALSE(after.activePlayerId);
}

}  // namespace room_ranked_clock_test
}  // namespace zelk::server
