/*
 * Pins how a maintenance window is read, evaluated against the clock and written. One window
 * starting at noon serves as the base: forWindow and at derive the phase and the battle lock from
 * status, start, lead and the given time, and toJson adds further derived values. The snapshot
 * tests wrap such a state with match and room counts and an event list. The last part checks the
 * schedule request, whose rules apply to trimmed texts. Times are fixed UTC strings, so results do
 * not depend on the machine's clock.
 */
#include "json_errors.h"
#include "maintenance_records.h"

#include <gtest/gtest.h>

namespace zelk::protocol {
namespace maintenance_records_test {

using boost::json::parse;
using namespace std::chrono;
using Phase = OnlineMaintenancePhase;
using Status = OnlineMaintenanceStatus;

UtcDateTime utc(std::string_view text) { return parseIsoDateTime(text); }

// With the start at 12:00 and a lead of 60 minutes, the announcement falls at 11:00. The battle
// lock is not passed in: it is derived as 11:23, 37 minutes before the start. Tests below rely on
// these three times, so changing a value here moves their expected phases.
OnlineMaintenanceState windowAtNoon(Status status, UtcDateTime now) {
  return OnlineMaintenanceState::forWindow({.maintenanceId = "m1",
                                            .status = status,
                                            .serverNowUtc = now,
                                            .startsAtUtc = utc("2025-06-01T12:00:00Z"),
                                            .expectedEndAtUtc = utc("2025-06-01T13:00:00Z"),
                                            .targetRelease = "0.15.0",
                                            .title = "Maintenance scheduled",
                                            .playerMessage = "",
                                            .notificationLeadMinutes = 60,
                                            .revision = 4});
}

TEST(MaintenanceRecords, AScheduledWindowMovesThroughItsPhasesWithTheClock) {
  // The pairs around 11:00:00 and 11:23:00 show that a phase begins on its exact second. The last
  // row lies two hours after the expected end and is still active: the clock alone does not finish
  // a window, a change of status does.
  const struct {
    const char* now;
    Phase phase;
  } cases[] = {{"2025-06-01T10:59:59Z", Phase::scheduled},
               {"2025-06-01T11:00:00Z", Phase::announced},
               {"2025-06-01T11:22:59Z", Phase::announced},
               {"2025-06-01T11:23:00Z", Phase::battleLock},
               {"2025-06-01T12:00:00Z", Phase::active},
               {"2025-06-01T15:00:00Z", Phase::active}};
  // One state built for 08:00 is evaluated at six other times. It is const, so at must return a
  // new state and leave the held one as it was.
  const auto held = windowAtNoon(Status::scheduled, utc("2025-06-01T08:00:00Z"));
  for (const auto& testCase : cases) {
    const auto state = held.at(utc(testCase.now));
    EXPECT_EQ(state.phase, testCase.phase) << testCase.now;
    // The evaluated state carries the time it was evaluated for, not the 08:00 it was built with.
    EXPECT_EQ(state.serverNowUtc, utc(testCase.now));
    EXPECT_EQ(state.newBattlesBlocked(), testCase.phase == Phase::battleLock || testCase.phase == Phase::active);
    // Warning starts with the announcement, while new battles are blocked from the lock on.
    // Between 11:00 and 11:23 players are warned but can still start a battle.
    EXPECT_EQ(state.shouldWarn(), testCase.phase != Phase::scheduled);
  }
}

TEST(MaintenanceRecords, StatusDecidesBeforeTheClock) {
  // Eleven hours before the start the clock would say scheduled, yet an active status gives the
  // active phase.
  const auto early = utc("2025-06-01T01:00:00Z");
  EXPECT_EQ(windowAtNoon(Status::active, early).phase, Phase::active);
  // 12:30 lies inside the window, so a phase of none here can come only from the status.
  for (const auto status : {Status::cancelled, Status::completed, Status::none}) {
    EXPECT_EQ(windowAtNoon(status, utc("2025-06-01T12:30:00Z")).phase, Phase::none);
  }
  // A lead shorter than the battle lock never announces.
  EXPECT_EQ(maintenancePhaseAt(30, utc("2025-06-01T11:10:00Z"), utc("2025-06-01T12:00:00Z"), Status::scheduled),
            Phase::scheduled);
  // With a lead of 30 the announcement would fall at 11:30, after the lock at 11:23. The phase
  // therefore goes straight from scheduled to battleLock, and at 11:10 there is still no warning.
  EXPECT_EQ(maintenancePhaseAt(30, utc("2025-06-01T11:23:00Z"), utc("2025-06-01T12:00:00Z"), Status::scheduled),
            Phase::battleLock);
}

TEST(MaintenanceRecords, AnEmptyObjectReadsAsTheEmptyState) {
  // Missing members are not an error: the time falls back to the epoch and the lead to 60 minutes,
  // not to zero.
  const auto state = OnlineMaintenanceState::fromJson({});
  EXPECT_EQ(state, OnlineMaintenanceState::none(utcEpoch));
  EXPECT_EQ(state.notificationLeadMinutes, 60);
  const auto now = utc("2025-06-01T10:00:00Z");
  // Evaluating an empty state still moves its time to now; nothing else in it changes.
  EXPECT_EQ(state.at(now), OnlineMaintenanceState::none(now));
}

TEST(MaintenanceRecords, ReadingIsLenientAboutNamesAndTimes) {
  // Unknown or differently spelled names become none, so "Active" with a capital is not the active
  // phase. An unreadable time becomes the epoch, and 90.7 minutes is cut to 90, not rounded to 91.
  const auto state = OnlineMaintenanceState::fromJson(
      parse(R"({"maintenanceId":"m1","status":"paused","phase":"Active","serverNowUtc":"yesterday",
                "startsAtUtc":"2025-06-01T12:00:00Z","battleLockAtUtc":"2025-06-01T09:00:00Z",
                "notificationLeadMinutes":90.7,"revision":3})")
          .as_object());
  EXPECT_EQ(state.status, Status::none);
  EXPECT_EQ(state.phase, Phase::none);
  EXPECT_EQ(state.serverNowUtc, utcEpoch);
  EXPECT_EQ(state.notificationLeadMinutes, 90);
  // No expected end: evaluating gives the empty state.
  EXPECT_EQ(state.at(utc("2025-06-01T11:00:00Z")), OnlineMaintenanceState::none(utc("2025-06-01T11:00:00Z")));
  // Leniency covers texts with unknown content, not values of the wrong JSON type. The revision
  // "3" is refused although it looks like a number.
  for (const auto* bad : {R"({"status":1})", R"({"title":false})", R"({"revision":"3"})"}) {
    EXPECT_THROW((void)OnlineMaintenanceState::fromJson(parse(bad).as_object()), JsonTypeError) << bad;
  }
}

TEST(MaintenanceRecords, EvaluationReplacesTheReceivedPhaseAndBattleLock) {
  auto received = OnlineMaintenanceState::fromJson(
      parse(R"({"maintenanceId":"m1","status":"scheduled","phase":"active","startsAtUtc":"2025-06-01T12:00:00Z",
                "battleLockAtUtc":"2025-06-01T09:00:00Z","expectedEndAtUtc":"2025-06-01T13:00:00Z"})")
          .as_object());
  // The received phase and the received lock at 09:00 are both ignored. Had that lock counted,
  // 10:00 would already be in battleLock; derived from the 12:00 start, the lock is 11:23 and the
  // phase is scheduled.
  const auto state = received.at(utc("2025-06-01T10:00:00Z"));
  EXPECT_EQ(state.phase, Phase::scheduled);
  EXPECT_EQ(state.battleLockAtUtc, utc("2025-06-01T11:23:00Z"));
}

TEST(MaintenanceRecords, WritesTheStateWithDerivedValues) {
  // 11:00 is the first second of the announcement, so the text shows the phase announced and
  // notificationAtUtc equal to serverNowUtc. The empty playerMessage is left out.
  const auto state = windowAtNoon(Status::scheduled, utc("2025-06-01T11:00:00Z"));
  EXPECT_EQ(boost::json::serialize(state.toJson()),
            R"({"maintenanceId":"m1","status":"scheduled","phase":"announced","serverNowUtc":"2025-06-01T11:00:00.000Z",)"
            R"("startsAtUtc":"2025-06-01T12:00:00.000Z","battleLockAtUtc":"2025-06-01T11:23:00.000Z",)"
            R"("expectedEndAtUtc":"2025-06-01T13:00:00.000Z","targetRelease":"0.15.0","title":"Maintenance scheduled",)"
            R"("notificationLeadMinutes":60,"notificationAtUtc":"2025-06-01T11:00:00.000Z","revision":4,)"
            R"("newBattlesBlocked":false})");
  // Reading back gives an equal state although playerMessage was not written, because a missing
  // text reads as empty. The derived notificationAtUtc and newBattlesBlocked do not disturb the
  // reading.
  EXPECT_EQ(OnlineMaintenanceState::fromJson(state.toJson()), state);
  // Without a window the start, lock, end and notification times are left out, while the lead, the
  // revision and newBattlesBlocked are still written.
  EXPECT_EQ(boost::json::serialize(OnlineMaintenanceState::none(utcEpoch).toJson()),
            R"({"maintenanceId":"","status":"none","phase":"none","serverNowUtc":"1970-01-01T00:00:00.000Z",)"
            R"("notificationLeadMinutes":60,"revision":0,"newBattlesBlocked":false})");
}

TEST(MaintenanceRecords, SnapshotIsReadyToDeployOnlyWhenActiveWithNoMatches) {
  // readyToDeploy is not part of the input below; toJson works it out from the phase and the
  // number of matches. One running match holds it back, and so does a window that is merely
  // announced.
  const auto active = windowAtNoon(Status::active, utc("2025-06-01T12:10:00Z")).toJson();
  const auto announced = windowAtNoon(Status::scheduled, utc("2025-06-01T11:00:00Z")).toJson();
  const struct {
    boost::json::object state;
    int activeMatches;
    bool ready;
  } cases[] = {{active, 1, false}, {active, 0, true}, {announced, 0, false}};
  for (const auto& testCase : cases) {
    const auto snapshot =
        OnlineAdminMaintenanceSnapshot::fromJson({{"state", testCase.state}, {"activeMatches", testCase.activeMatches}});
    EXPECT_EQ(snapshot.toJson().at("readyToDeploy").as_bool(), testCase.ready);
  }
}

TEST(MaintenanceRecords, SnapshotNeedsAStateAndSkipsEventsThatAreNotObjects) {
  for (const auto* bad : {R"({})", R"({"state":[]})"}) {
    try {
      (void)OnlineAdminMaintenanceSnapshot::fromJson(parse(bad).as_object());
      // ADD_FAILURE records the failure and lets the loop go on, so the second bad input is still
      // tried.
      ADD_FAILURE() << bad;
    } catch (const FormatException& error) {
      EXPECT_STREQ(error.what(), "Expected a JSON object.");
    }
  }
  // The event 7 is dropped and the other two keep their order. A numeric eventId becomes the text
  // "17", an unreadable time becomes the epoch and a missing actor becomes "system".
  const auto snapshot = OnlineAdminMaintenanceSnapshot::fromJson(
      parse(R"({"state":{},"rooms":2,"recentEvents":[7,{"eventId":17,"createdAtUtc":"never"},{"eventId":"e2",
                "maintenanceId":"m1","eventType":"scheduled","createdAtUtc":"2025-06-01T10:00:00Z","actorName":"ana"}]})")
          .as_object());
  EXPECT_EQ(snapshot.rooms, 2);
  // Counts in a snapshot are read more loosely than the revision of a state: "many" gives 0
  // instead of an error, and 1.9 is cut to 1. An events member that is not an array gives an empty
  // list.
  const auto odd = OnlineAdminMaintenanceSnapshot::fromJson(
      parse(R"({"state":{},"rooms":"many","activeMatches":1.9,"recentEvents":{}})").as_object());
  EXPECT_EQ(odd.rooms, 0);
  EXPECT_EQ(odd.activeMatches, 1);
  EXPECT_TRUE(odd.recentEvents.empty());
  // The size must be asserted before indexing, since a shorter list would make the next lines read
  // past its end.
  ASSERT_EQ(snapshot.recentEvents.size(), 2U);
  EXPECT_EQ(snapshot.recentEvents[0].eventId, "17");
  EXPECT_EQ(snapshot.recentEvents[0].createdAtUtc, utcEpoch);
  EXPECT_EQ(snapshot.recentEvents[0].actorName, "system");
  EXPECT_EQ(OnlineAdminMaintenanceSnapshot::fromJson(snapshot.toJson()), snapshot);
}

// Holds one valid request that tests copy and then spoil in one place, so a refusal can be traced
// to that change. GoogleTest builds a fresh fixture for each test.
class ScheduleRequestValidation : public ::testing::Test {
 protected:
  // The blanks around the release are deliberate input: validation must accept them and writing
  // must remove them.
  OnlineMaintenanceScheduleRequest request{.startsAtUtc = utc("2025-06-01T12:00:00Z"),
                                           .expectedEndAtUtc = utc("2025-06-01T13:00:00Z"),
                                           .targetRelease = " 0.15.0 ",
                                           .title = "Maintenance scheduled",
                                           .playerMessage = "",
                                           .notificationLeadMinutes = 60,
                                           .expectedRevision = 4};

  // Turns the outcome of validate into text: the message of a FormatException, or an empty string
  // when the request is accepted. Another exception type is not caught and fails the test.
  std::string refusal(const OnlineMaintenanceScheduleRequest& candidate) {
    try {
      candidate.validate();
    } catch (const FormatException& error) {
      return error.what();
    }
    return "";
  }
};

TEST_F(ScheduleRequestValidation, RefusesEachRuleWithItsMessage) {
  EXPECT_EQ(refusal(request), "");
  auto candidate = request;
  // An end equal to the start is refused, so a window cannot have zero length.
  candidate.expectedEndAtUtc = candidate.startsAtUtc;
  EXPECT_EQ(refusal(candidate), "Maintenance end must be after its start.");
  candidate = request;
  // Three blanks trim to nothing and count as missing. The 121 characters below get the same
  // message, so "is required" also stands for too long.
  candidate.targetRelease = "   ";
  EXPECT_EQ(refusal(candidate), "Target release is required.");
  candidate.targetRelease = std::string(121, 'r');
  EXPECT_EQ(refusal(candidate), "Target release is required.");
  candidate = request;
  candidate.title = std::string(161, 't');
  EXPECT_EQ(refusal(candidate), "Maintenance title is required.");
  candidate = request;
  candidate.playerMessage = std::string(1001, 'm');
  EXPECT_EQ(refusal(candidate), "Maintenance message is too long.");
  // This text has 1002 characters but 1000 after trimming, and it passes: the length is measured
  // on the trimmed text.
  candidate.playerMessage = " " + std::string(1000, 'm') + " ";
  EXPECT_EQ(refusal(candidate), "");
  // 36 and 1441 lie just outside the allowed range. The lower bound of 37 matches the battle lock,
  // so a valid request announces no later than it locks.
  for (const auto lead : {36, 1441}) {
    candidate = request;
    candidate.notificationLeadMinutes = lead;
    EXPECT_EQ(refusal(candidate), "Notification lead time must be between 37 and 1440 minutes.") << lead;
  }
}

TEST_F(ScheduleRequestValidation, WritesTrimmedTexts) {
  // The empty playerMessage is written here, unlike in the state, which leaves it out.
  EXPECT_EQ(boost::json::serialize(request.toJson()),
            R"({"startsAtUtc":"2025-06-01T12:00:00.000Z","expectedEndAtUtc":"2025-06-01T13:00:00.000Z",)"
            R"("targetRelease":"0.15.0","title":"Maintenance scheduled","playerMessage":"",)"
            R"("notificationLeadMinutes":60,"expectedRevision":4})");
}

}  // namespace maintenance_records_test
}  // namespace zelk::protocol
