/*
 * Drives the model of the maintenance section with a clock moved by hand and with requests the
 * test answers itself. Each request stores a promise and returns its future, so the size of a
 * queue counts the requests made and its last element is the newest one. Activating the section
 * starts a load of two parts, snapshot and pipeline, which `answerLoad` settles together;
 * advancing the clock by two seconds brings the next poll. Saving, cancelling and deploying go out
 * through the same set of functions, and the tests check what was sent before they resolve or
 * reject it.
 */
#include <gtest/gtest.h>

#include "maintenance/admin_maintenance_screen.h"
#include "maintenance/maintenance_schedule_form.h"
#include "support/manual_scheduler.h"

#include <QSignalSpy>

#include <deque>

namespace zelk::online::maintenance {
namespace admin_maintenance_screen_test {

using namespace std::chrono_literals;
using protocol::OnlineAdminMaintenanceSnapshot;
using protocol::OnlineMaintenancePhase;

// Reads the manual scheduler's clock, not the system's, so times in the tests move only when a
// test advances it. The cast brings the value to microseconds.
protocol::UtcDateTime utcNow(const Scheduler& scheduler) {
  return std::chrono::time_point_cast<std::chrono::microseconds>(scheduler.now());
}

// The smallest pipeline answer the tests need: one DEV release that is ready, and no promotions.
boost::json::object pipelineWithRelease(const char* release) {
  return {{"development", {{"serverRelease", release}, {"serverArtifactReady", true}}},
          {"promotions", boost::json::array{}}};
}

// The section against requests the test answers.
class AdminMaintenanceScreenTest : public ::testing::Test {
 protected:
  // The functions capture the fixture, so a model built from them must not outlive it. Scheduling
  // and cancelling also record their arguments, which lets a test check the content of a request
  // as well as their number.
  AdminMaintenanceRequests requests() {
    return {.snapshot =
                [this] {
                  snapshots.emplace_back();
                  return snapshots.back().future();
                },
            .pipeline =
                [this] {
                  pipelines.emplace_back();
                  return pipelines.back().future();
                },
            .schedule =
                [this](protocol::OnlineMaintenanceScheduleRequest request) {
                  scheduled.push_back(request);
                  saves.emplace_back();
                  return saves.back().future();
                },
            .cancel =
                [this](std::int64_t revision, std::string id) {
                  cancelled.emplace_back(revision, id);
                  cancels.emplace_back();
                  return cancels.back().future();
                },
            .promote =
                [this] {
                  promotions.emplace_back();
                  return promotions.back().future();
                },
            .clientState = [this] { return clientState; }};
  }

  OnlineAdminMaintenanceSnapshot windowSnapshot(std::int64_t revision, std::string message = "Back soon",
                                                OnlineMaintenancePhase phase = OnlineMaintenancePhase::announced) {
    OnlineAdminMaintenanceSnapshot snapshot;
    snapshot.state.maintenanceId = "maintenance-1";
    snapshot.state.phase = phase;
    // Counted from the scheduler's clock at the time of the call, so a snapshot made after
    // `advance(2s)` starts two seconds later than one made before it.
    snapshot.state.startsAtUtc = utcNow(scheduler) + 3h;
    snapshot.state.playerMessage = std::move(message);
    snapshot.state.notificationLeadMinutes = 90;
    snapshot.state.revision = revision;
    return snapshot;
  }

  // Answers the load in flight.
  void answerLoad(OnlineAdminMaintenanceSnapshot snapshot, boost::json::object pipeline = pipelineWithRelease("1.4.2")) {
    // Both parts go to the newest requests, so a load has to be answered before the next one
    // begins.
    snapshots.back().resolve(std::move(snapshot));
    pipelines.back().resolve(std::move(pipeline));
  }

  test::ManualScheduler scheduler;
  // Handed out as a copy at each call, so a test can set it after the model has been built.
  protocol::OnlineMaintenanceState clientState;
  // Growing a deque at its end leaves the existing elements where they are, so promises waiting
  // for an answer are not moved.
  std::deque<Promise<OnlineAdminMaintenanceSnapshot>> snapshots;
  std::deque<Promise<boost::json::object>> pipelines;
  std::deque<Promise<OnlineAdminMaintenanceSnapshot>> saves;
  std::deque<Promise<OnlineAdminMaintenanceSnapshot>> cancels;
  std::deque<Promise<boost::json::object>> promotions;
  std::vector<protocol::OnlineMaintenanceScheduleRequest> scheduled;
  std::vector<std::pair<std::int64_t, std::string>> cancelled;
  // Declared last on purpose of order: the scheduler and the queues exist before the model can use
  // them, and the model is destroyed before they are.
  AdminMaintenanceScreenModel model{scheduler, requests()};
};

TEST_F(AdminMaintenanceScreenTest, OpensOnTheDefaultsWithNothingScheduled) {
  model.setActive(true);
  // An empty snapshot is the answer for "nothing scheduled".
  answerLoad({});
  const auto expected = maintenanceDefaultStart(nowUtc(scheduler).toLocalTime());
  EXPECT_EQ(model.chosenStart(), expected);
  // The default start falls on a whole minute, the smallest unit the time picker can set.
  EXPECT_EQ(model.chosenStart().time().second(), 0);
  EXPECT_EQ(model.leadText(), QStringLiteral("60"));
  EXPECT_EQ(model.messageText(), defaultMaintenanceMessage);
  EXPECT_EQ(model.saveLabel(), QStringLiteral("Schedule"));
  EXPECT_FALSE(model.scheduled());
  // Filling the form from the defaults counts as seeded but not as an edit, so later polls may
  // still replace its values.
  EXPECT_TRUE(model.seeded());
  EXPECT_FALSE(model.dirty());
}

TEST_F(AdminMaintenanceScreenTest, PollsFollowTheServerUntilTheAdministratorEditsTheForm) {
  model.setActive(true);
  answerLoad(windowSnapshot(1, "First text"));
  EXPECT_EQ(model.messageText(), QStringLiteral("First text"));
  EXPECT_EQ(model.leadText(), QStringLiteral("90"));
  EXPECT_EQ(model.saveLabel(), QStringLiteral("Maintenance scheduled — everything is saved"));
  EXPECT_TRUE(model.saveShowsSaved());

  scheduler.advance(2s);
  answerLoad(windowSnapshot(2, "Another administrator's text"));
  EXPECT_EQ(model.messageText(), QStringLiteral("Another administrator's text")) << "an untouched form follows";

  model.editMessage(QStringLiteral("Mine"));
  EXPECT_TRUE(model.dirty());
  EXPECT_EQ(model.saveLabel(), QStringLiteral("Save changes"));
  scheduler.advance(2s);
  answerLoad(windowSnapshot(3, "Theirs again"));
  EXPECT_EQ(model.messageText(), QStringLiteral("Mine")) << "polls leave an edited form alone";
  // The model still takes in the new snapshot; only the form's fields are left alone.
  EXPECT_EQ(model.snapshot()->state.revision, 3);
}

TEST_F(AdminMaintenanceScreenTest, SavingSendsTheCheckedRequestAndShowsTheSavedState) {
  model.setActive(true);
  answerLoad(windowSnapshot(4));
  // Characters that are not digits are dropped, so "4x5" becomes "45" and is sent as 45 minutes.
  model.editLead(QStringLiteral("4x5"));
  EXPECT_EQ(model.leadText(), QStringLiteral("45")) << "digits only";
  model.save();
  ASSERT_EQ(scheduled.size(), 1U);
  const auto& request = scheduled[0];
  // The expected end is derived, not typed in: 1800 seconds, half an hour after the start.
  EXPECT_EQ(request.expectedEndAtUtc - request.startsAtUtc, 1800s);
  EXPECT_EQ(request.title, "Maintenance scheduled");
  // Taken from the development release of the pipeline that was loaded along with the snapshot.
  EXPECT_EQ(request.targetRelease, "1.4.2");
  EXPECT_EQ(request.notificationLeadMinutes, 45);
  // The revision of the loaded snapshot goes along with the request, so that it names the state
  // the form was based on.
  EXPECT_EQ(request.expectedRevision, 4);
  EXPECT_TRUE(model.busy());
  EXPECT_FALSE(model.saveEnabled());
  model.save();
  EXPECT_EQ(scheduled.size(), 1U) << "one request at a time";

  auto saved = windowSnapshot(5);
  // The answer must carry the lead that was typed, because `windowSnapshot` would fill in 90.
  saved.state.notificationLeadMinutes = 45;
  saves.back().resolve(saved);
  EXPECT_FALSE(model.busy());
  EXPECT_FALSE(model.dirty());
  EXPECT_EQ(model.saveLabel(), QStringLiteral("Maintenance scheduled — everything is saved"));
}

// A refusal stays through the polls (erased within two seconds it read as a dead button) until
// the next submission or a reload.
TEST_F(AdminMaintenanceScreenTest, AFailedSaveKeepsTheFormAndItsMessageUntilTheNextSubmission) {
  model.setActive(true);
  answerLoad({});
  model.editMessage(QStringLiteral("Typed"));
  model.save();
  ASSERT_EQ(saves.size(), 1U);
  saves.back().rejectWith(std::runtime_error("The maintenance changed meanwhile. Reload it."));
  EXPECT_EQ(model.errorText(), QStringLiteral("The maintenance changed meanwhile. Reload it."));
  EXPECT_FALSE(model.busy());
  EXPECT_TRUE(model.dirty());
  EXPECT_EQ(model.messageText(), QStringLiteral("Typed"));
  scheduler.advance(2s);
  // Even a poll that succeeds leaves the message of the failed save in place.
  answerLoad({});
  EXPECT_EQ(model.errorText(), QStringLiteral("The maintenance changed meanwhile. Reload it."));
  model.save();
  EXPECT_TRUE(model.errorText().isEmpty()) << "a new submission starts without it";
  // Puts a message back, so that the reload below has something to clear.
  saves.back().rejectWith(std::runtime_error("Refused again."));
  model.reload();
  answerLoad({});
  EXPECT_TRUE(model.errorText().isEmpty()) << "a reload the administrator asked for clears it";
}

TEST_F(AdminMaintenanceScreenTest, LocalChecksShowTheirMessageAndSendNothing) {
  struct Case {
    const char* lead;
    boost::json::object pipeline;
    std::chrono::minutes startFromNow;
    const char* message;
  };
  // The leads sit on the edge of the rule: 36 is one below the least allowed value of 37, and an
  // empty field gets the same message. A release made only of spaces counts as no release.
  const std::vector<Case> cases{
      {"60", pipelineWithRelease("1.4.2"), -1min, "The date must be in the future."},
      {"36", pipelineWithRelease("1.4.2"), 2h, "The notice period must be between 37 and 1,440 minutes."},
      {"", pipelineWithRelease("1.4.2"), 2h, "The notice period must be between 37 and 1,440 minutes."},
      {"60", pipelineWithRelease("   "), 2h, "No validated DEV server release is available for PROD."},
  };
  for (const auto& each : cases) {
    // Each case gets a fresh screen, so no message or edit carries over. The fixture's own model
    // is never activated in this test, so the newest load belongs to this screen.
    AdminMaintenanceScreenModel screen{scheduler, requests()};
    screen.setActive(true);
    answerLoad({}, each.pipeline);
    // The offset is turned into seconds for `addSecs`: minus one minute becomes -60 and two hours
    // become 7200.
    const auto start = nowUtc(scheduler).toLocalTime().addSecs(
        std::chrono::duration_cast<std::chrono::seconds>(each.startFromNow).count());
    screen.pickTime(start.time().hour(), start.time().minute());
    // The date is picked only when it differs from the one in the form. Started at 23:00, for
    // example, two hours ahead is 01:00 on the next day, and the time alone would not be enough.
    if (start.date() != screen.chosenStart().date()) screen.pickDate(start.date());
    screen.editLead(QString::fromLatin1(each.lead));
    screen.save();
    EXPECT_EQ(screen.errorText(), QString::fromLatin1(each.message)) << each.lead;
  }
  // Checked once after all the cases, since they share the fixture's record of requests.
  EXPECT_TRUE(scheduled.empty());
}

TEST_F(AdminMaintenanceScreenTest, PickersReplaceOnlyTheirPartAndMakeTheFormDirty) {
  model.setActive(true);
  answerLoad({});
  const auto before = model.chosenStart();
  const auto nextWeek = before.date().addDays(7);
  model.pickDate(nextWeek);
  // Picking a date keeps the time of day, and picking a time below keeps the date.
  EXPECT_EQ(model.chosenStart(), QDateTime(nextWeek, before.time()));
  EXPECT_TRUE(model.dirty());
  model.pickTime(9, 5);
  EXPECT_EQ(model.chosenStart(), QDateTime(nextWeek, QTime(9, 5)));
  EXPECT_EQ(model.timeLabel(), QStringLiteral("09:05"));
  // One day past the last allowed date: the pick is ignored and not moved back to the limit.
  model.pickDate(model.lastPickableDate().addDays(1));
  EXPECT_EQ(model.chosenStart().date(), nextWeek) << "beyond a year ahead is refused";
}

TEST_F(AdminMaintenanceScreenTest, TheFormLocksFromTheBattleLockButCancelStaysEnabled) {
  model.setActive(true);
  answerLoad(windowSnapshot(2, "Back soon", OnlineMaintenancePhase::battleLock));
  EXPECT_TRUE(model.locked());
  EXPECT_FALSE(model.saveEnabled());
  EXPECT_TRUE(model.cancelEnabled());
}

TEST_F(AdminMaintenanceScreenTest, CancellingAsksFirstThenResetsTheStartAndKeepsTheTexts) {
  QSignalSpy asked(&model, &AdminMaintenanceScreenModel::cancelConfirmationRequested);
  // Set without any load, so the model can know of the window only through the client's state.
  clientState = windowSnapshot(1).state;
  EXPECT_TRUE(model.scheduled()) << "the client's own state shows before the first snapshot";
  model.cancelMaintenance();
  EXPECT_EQ(asked.count(), 0) << "nothing to cancel before a snapshot";

  model.setActive(true);
  answerLoad(windowSnapshot(6, "Servers restart"));
  model.editLead(QStringLiteral("120"));
  model.cancelMaintenance();
  EXPECT_EQ(asked.count(), 1);
  EXPECT_TRUE(cancelled.empty()) << "nothing leaves before the answer";
  model.confirmCancel();
  ASSERT_EQ(cancelled.size(), 1U);
  // The revision and the id both come from the loaded snapshot, not from the client's state, which
  // had revision 1.
  EXPECT_EQ(cancelled[0], std::pair(std::int64_t{6}, std::string("maintenance-1")));
  // Time passes while the cancel is unanswered, so the new start has to be worked out from the
  // clock when the answer arrives.
  scheduler.advance(30min);
  auto none = OnlineAdminMaintenanceSnapshot{};
  none.state.revision = 7;
  cancels.back().resolve(none);
  EXPECT_FALSE(model.scheduled());
  EXPECT_EQ(model.chosenStart(), maintenanceDefaultStart(nowUtc(scheduler).toLocalTime())) << "a fresh default start";
  // The message and the lead stay as they were in the form, including the 120 that was typed but
  // not saved.
  EXPECT_EQ(model.messageText(), QStringLiteral("Servers restart"));
  EXPECT_EQ(model.leadText(), QStringLiteral("120"));
  EXPECT_EQ(model.saveLabel(), QStringLiteral("Schedule"));
}

TEST_F(AdminMaintenanceScreenTest, DeployingNeedsALoadedWindowAndAsksFirst) {
  QSignalSpy asked(&model, &AdminMaintenanceScreenModel::deployConfirmationRequested);
  clientState = windowSnapshot(1).state;
  EXPECT_TRUE(model.deployEnabled()) << "the button follows the client's own state";
  model.deploy();
  // The button may be enabled by the client's state alone, but deploying needs a snapshot from the
  // server, so the click ends in a message and no question.
  EXPECT_EQ(model.errorText(), QStringLiteral("Schedule maintenance first."));
  EXPECT_EQ(asked.count(), 0);

  model.setActive(true);
  answerLoad(windowSnapshot(1));
  // The message came from a local check, and the load that follows removes it.
  EXPECT_TRUE(model.errorText().isEmpty());
  model.deploy();
  EXPECT_EQ(asked.count(), 1);
  model.confirmDeploy();
  ASSERT_EQ(promotions.size(), 1U);
  auto queued = pipelineWithRelease("1.4.2");
  // A queued promotion in the answer changes the label and disables the button, so a second
  // deployment cannot be asked for while this one waits.
  queued["promotions"] = boost::json::array{boost::json::object{{"id", "7"}, {"status", "queued"}}};
  promotions.back().resolve(queued);
  EXPECT_EQ(model.deployLabel(), QStringLiteral("Deployment waiting for maintenance"));
  EXPECT_FALSE(model.deployEnabled());
  EXPECT_TRUE(model.consoleText().contains(QStringLiteral("Deployment #7 — QUEUED")));
}

TEST_F(AdminMaintenanceScreenTest, LeavingTheSectionStopsThePollsAndComingBackLoadsAtOnce) {
  model.setActive(true);
  EXPECT_TRUE(model.loading());
  answerLoad({});
  EXPECT_FALSE(model.loading());
  scheduler.advance(2s);
  // One request from the activation and one from the poll.
  EXPECT_EQ(snapshots.size(), 2U);
  EXPECT_FALSE(model.loading()) << "a poll is silent";
  snapshots.back().rejectWith(std::runtime_error("offline"));
  // The other part is settled as well, so that the load is complete although its snapshot failed.
  pipelines.back().resolve(boost::json::object{});
  EXPECT_TRUE(model.errorText().isEmpty()) << "a failed poll shows nothing";
  model.setActive(false);
  // Long enough for several polls, yet the count stays at two.
  scheduler.advance(10s);
  EXPECT_EQ(snapshots.size(), 2U);
  model.setActive(true);
  // The third request goes out within the activation itself, without the clock moving.
  EXPECT_EQ(snapshots.size(), 3U);
  EXPECT_TRUE(model.loading());
  snapshots.back().rejectWith(std::runtime_error("offline"));
  pipelines.back().resolve(boost::json::object{});
  EXPECT_EQ(model.errorText(), QStringLiteral("offline")) << "a shown load shows its failure";
}

// The program covers its pages while the server is away and shows them again once it is back:
// the section, active again, still says why the cancel failed, until a reload the player asks for.
TEST_F(AdminMaintenanceScreenTest, ACancelThatFailedIsStillToldWhenTheSectionComesBackOnView) {
  model.setActive(true);
  answerLoad(windowSnapshot(6, "Servers restart"));
  model.cancelMaintenance();
  model.confirmCancel();
  ASSERT_EQ(cancels.size(), 1U);
  cancels.back().rejectWith(std::runtime_error("The server connection was interrupted."));
  EXPECT_EQ(model.errorText(), QStringLiteral("The server connection was interrupted."));

  // Leaving and returning starts a shown load, and even its success does not remove the message of
  // the failed cancel.
  model.setActive(false);
  model.setActive(true);
  answerLoad(windowSnapshot(6, "Servers restart"));
  EXPECT_EQ(model.errorText(), QStringLiteral("The server connection was interrupted."));
  EXPECT_TRUE(model.scheduled());

  model.reload();
  answerLoad(windowSnapshot(6, "Servers restart"));
  EXPECT_TRUE(model.errorText().isEmpty()) << "a reload asked for clears it";
}

}  // namespace admin_maintenance_screen_test
}  // namespace zelk::online::maintenance
