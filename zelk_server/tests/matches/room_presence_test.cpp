#include <gtest/gtest.h>

#include "matches/room_service.h"
#pragma push_macro("slots")
#undef slots
#include "match_messages.h"
#pragma pop_macro("slots")
#include "support/signed_in_players.h"

namespace zelk::server {
namespace room_presence_test {

using namespace std::chrono_literals;

class SeatPresence : public test::SignedInPlayers {
 protected:
  SeatPresence() {
    rooms.registerMessages(messages);
    rooms.currentTime = [this] { return time; };
  }

  // Ends the connection as a killed program's ends: the socket is gone, nothing is said.
  void drop(test::FakeSession& session) {
    for (auto& held : sessions) {
      if (held.get() == &session) held.reset();
    }
  }
  // The player signs in again on a new connection and resumes the session there.
  test::FakeSession& comeBack(const std::string& username) {
    auto& session = *sessions.emplace_back(std::make_unique<test::FakeSession>());
    const auto login = ask(session, "login", {{"email", username + "@example.test"}, {"password", password}});
    EXPECT_EQ(login.type, "authSucceeded");
    ask(session, "resumeSession", {{"sessionToken", login.payload.at("sessionToken")}});
    return session;
  }
  // Whether the last room the player was sent shows the seat of `accountId` connected.
  static std::optional<bool> shownConnected(const test::FakeSession& session, const std::string& accountId) {
    const auto updates = sentOfType(session, "roomUpdated");
    if (updates.empty()) return std::nullopt;
    const auto room = protocol::OnlineRoomView::fromJson(updates.back().payload.at("room").as_object());
    for (const auto& player : room.players) {
      if (player.playerId == accountId) return player.connected;
    }
    return std::nullopt;
  }
  // When the last room the player was sent says the wait for `accountId`'s seat ends.
  static std::optional<protocol::UtcDateTime> shownAwayUntil(const test::FakeSession& session,
                                                             const std::string& accountId) {
    const auto updates = sentOfType(session, "roomUpdated");
    if (updates.empty()) return std::nullopt;
    const auto room = protocol::OnlineRoomView::fromJson(updates.back().payload.at("room").as_object());
    for (const auto& player : room.players) {
      if (player.playerId == accountId) return player.awayUntilUtc;
    }
    return std::nullopt;
  }
  static std::optional<protocol::OnlineMatchSnapshot> lastSnapshot(const test::FakeSession& session) {
    for (auto sent = session.sent.rbegin(); sent != session.sent.rend(); ++sent) {
      if (sent->type == "matchSnapshot") return protocol::OnlineMatchSnapshot::fromJson(sent->payload);
      if (sent->type == "actionAccepted" || sent->type == "opponentAction") {
        if (auto snapshot = protocol::OnlineActionAck::fromJson(sent->payload).snapshot) return snapshot;
      }
    }
    return std::nullopt;
  }

  protocol::UtcDateTime time = std::chrono::time_point_cast<std::chrono::microseconds>(
      std::chrono::sys_days{std::chrono::year{2026} / 12 / 19} + 18h);
  RoomService rooms{accounts};
};

// Tomas's program, quiet while it waits for Mira, is killed mid-match: Mira's room shows
// his seat away at once, and connected again once he is back; a player back within the
// wait loses nothing.
TEST_F(SeatPresence, TheOtherPlayerSeesASeatGoAwayAndComeBack) {
  auto& mira = player("Mira");
  auto& tomas = player("Tomas");
  const auto tomasId = tomas.accountId;
  rooms.openRankedBattle({mira.accountId, "starter-st01", ""}, {tomasId, "starter-st02", ""});
  rooms.checkSeatPresence();
  EXPECT_EQ(shownConnected(mira, tomasId), true);

  // Tomas's program answered the stand-in all along though it had nothing to say: the
  // wait runs from the end of his connection, the whole wait.
  tomas.silence = 20s;
  rooms.checkSeatPresence();
  EXPECT_EQ(shownConnected(mira, tomasId), true) << "a quiet program is still at the table";
  drop(tomas);
  time += 1s;
  rooms.checkSeatPresence();
  EXPECT_EQ(shownConnected(mira, tomasId), false) << "Mira is told at once that Tomas is away";
  EXPECT_EQ(shownAwayUntil(mira, tomasId), time + std::chrono::milliseconds(RoomService::defaultAwayForfeitMilliseconds))
      << "and when the match becomes hers";

  time += std::chrono::milliseconds(RoomService::defaultAwayForfeitMilliseconds) - 2s;
  auto& back = comeBack("Tomas");
  rooms.checkSeatPresence();
  EXPECT_EQ(shownConnected(mira, tomasId), true);
  EXPECT_EQ(shownConnected(back, tomasId), true);
  EXPECT_FALSE(shownAwayUntil(mira, tomasId));
  time += 1h;
  rooms.checkSeatPresence();
  EXPECT_TRUE(rooms.battleRoomOf(mira.accountId)) << "a player who came back in time keeps playing";
}

// A player who stays away longer than the wait loses the match to the one who stayed,
// the ranked result saying why; with both players away the match waits for either.
TEST_F(SeatPresence, APlayerAwayLongerThanTheWaitLosesTheMatch) {
  auto& mira = player("Mira");
  auto& tomas = player("Tomas");
  auto& ines = player("Ines");
  auto& oskar = player("Oskar");
  rooms.openRankedBattle({mira.accountId, "starter-st01", ""}, {tomas.accountId, "starter-st02", ""});
  rooms.openRankedBattle({ines.accountId, "starter-st01", ""}, {oskar.accountId, "starter-st02", ""});
  const auto miraId = mira.accountId;
  const auto tomasId = tomas.accountId;
  const auto inesId = ines.accountId;
  drop(tomas);
  drop(ines);
  drop(oskar);
  rooms.checkSeatPresence();

  time += std::chrono::milliseconds(RoomService::defaultAwayForfeitMilliseconds) - 1ms;
  rooms.checkSeatPresence();
  ASSERT_TRUE(rooms.battleRoomOf(miraId)) << "the seat still waits for Tomas";
  time += 1ms;
  rooms.checkSeatPresence();
  EXPECT_FALSE(rooms.battleRoomOf(miraId)) << "the match is over";
  const auto snapshot = lastSnapshot(mira);
  ASSERT_TRUE(snapshot && snapshot->rankedResult);
  EXPECT_EQ(snapshot->rankedResult->winnerPlayerId, miraId);
  EXPECT_EQ(snapshot->rankedResult->loserPlayerId, tomasId);
  EXPECT_EQ(snapshot->rankedResult->reason, protocol::OnlineRankedEndReason::disconnected);
  EXPECT_EQ(snapshot->endReason, protocol::OnlineRankedEndReason::disconnected) << "any match, ranked or not, says why";

  time += 1h;
  rooms.checkSeatPresence();
  EXPECT_TRUE(rooms.battleRoomOf(inesId)) << "nobody stayed to be given the match";
}

// Tomas's program hangs with its connection open: nothing comes from it, not even the
// answer to the stand-in's pings, and the connection ends only when the idle time-out
// closes it. His seat is away once he is silent longer than a running program is, and
// the wait runs from the last time he was heard from, so Mira waits the two minutes,
// not the time-out on top.
TEST_F(SeatPresence, TheWaitForAProgramThatHangsRunsFromItsLastSignOfLife) {
  auto& mira = player("Mira");
  auto& tomas = player("Tomas");
  const auto miraId = mira.accountId;
  const auto tomasId = tomas.accountId;
  rooms.openRankedBattle({miraId, "starter-st01", ""}, {tomasId, "starter-st02", ""});
  const auto lastHeard = time;
  tomas.silence = 0ms;
  rooms.checkSeatPresence();
  for (int second = 1; second < 60; ++second) {
    time += 1s;
    tomas.silence = std::chrono::seconds(second);
    rooms.checkSeatPresence();
    if (tomas.silence == *tomas.answering) {
      EXPECT_EQ(shownConnected(mira, tomasId), true) << "not yet past the answer";
    }
    if (second == 31) {
      EXPECT_EQ(shownConnected(mira, tomasId), false) << "past the answer of a running program, the seat is away";
      EXPECT_EQ(shownAwayUntil(mira, tomasId),
                lastHeard + std::chrono::milliseconds(RoomService::defaultAwayForfeitMilliseconds));
    }
  }
  time += 1s;
  drop(tomas);
  rooms.checkSeatPresence();

  time += std::chrono::milliseconds(RoomService::defaultAwayForfeitMilliseconds) - 60s - 2s;
  rooms.checkSeatPresence();
  ASSERT_TRUE(rooms.battleRoomOf(miraId)) << "the seat still waits for Tomas";
  time += 2s;
  rooms.checkSeatPresence();
  EXPECT_FALSE(rooms.battleRoomOf(miraId)) << "two minutes after Tomas was last heard from, the match is over";
}

}  // namespace room_presence_test
}  // namespace zelk::server
