/*
 * Checks the moderation section: reading evidence, choosing how long a sanction lasts, and
 * rejecting or sanctioning a report. List and reject requests are answered at once, but a sanction
 * stays pending until the test settles it, so the busy state and a failure can be checked. The
 * fixture starts with the list loaded and the first report selected. Time comes from the manual
 * scheduler, which makes end dates and notices exact. Only the last test opens a window, to go
 * through the date and time pickers.
 */
#include <gtest/gtest.h>

#include "admin/admin_moderation_screen.h"
#include "navigation/app_error_notifications.h"
#include "support/manual_scheduler.h"
#include "support/quick_scene.h"
#include "support/screenshots.h"
#include "support/wait.h"

#include <QTest>

#include <QSignalSpy>

#include <deque>

namespace zelk::online::admin {
namespace admin_moderation_screen_test {

using namespace std::chrono_literals;
using protocol::OnlineAdminPlayerReport;
using protocol::OnlinePlayerReportSource;

// The reported account is set by default because a sanction needs one; the reporter is left unset
// and reads as "Anonymous".
OnlineAdminPlayerReport playerReport(std::string id, OnlinePlayerReportSource source = OnlinePlayerReportSource::match) {
  OnlineAdminPlayerReport report;
  report.reportId = std::move(id);
  report.reportedAccountId = "account-rex";
  report.reportedUsername = "Rex";
  report.source = source;
  return report;
}

TEST(ModerationEvidenceTest, ReadsTheListOrTheSingleMessageAndSkipsWhatIsNotAnObject) {
  struct Case {
    const char* name;
    boost::json::object evidence;
    std::vector<std::pair<QString, QString>> senderAndTime;
  };
  // The sender may stand under "fromUsername" or "senderDisplayName", and reads "Player" when
  // neither is there. A time that cannot be parsed becomes an empty text, while the message itself
  // is kept. The stray text is dropped, so three entries give two messages.
  const std::vector<Case> cases{
      {"one message object", {{"message", {{"fromUsername", "Rex"}, {"body", "gg"}}}}, {{"Rex", ""}}},
      {"a list with a text among objects",
       {{"messages", boost::json::array{boost::json::object{{"senderDisplayName", "Ada"}}, "stray text",
                                        boost::json::object{{"createdAtUtc", "not a time"}}}}},
       {{"Ada", ""}, {"Player", ""}}},
      {"neither", {{"messages", "nope"}}, {}},
  };
  for (const auto& each : cases) {
    const auto messages = moderationEvidenceMessages(each.evidence);
    std::vector<std::pair<QString, QString>> got;
    for (const auto& message : messages) got.emplace_back(message.sender, message.time);
    EXPECT_EQ(got, each.senderAndTime) << each.name;
  }
  const auto timed = moderationEvidenceMessages(
      {{"messages", boost::json::array{boost::json::object{{"createdAtUtc", "2026-03-01T12:05:00.000Z"}}}}});
  ASSERT_EQ(timed.size(), 1U);
  // Only the length is compared, so the hour shown may depend on the local time zone.
  EXPECT_EQ(timed[0].time.size(), 5) << "hours and minutes";
}

// The section against requests the test answers.
class AdminModerationScreenTest : public ::testing::Test {
 protected:
  // The list answers at once, so the first report can be selected directly after activation.
  AdminModerationScreenTest() {
    model.setActive(true);
    model.select(QStringLiteral("report-1"));
  }

  AdminModerationRequests requests() {
    return {.list =
                [this](AdminModerationQuery) {
                  // Counting the loads lets a test show that an action reloaded the page.
                  ++lists;
                  protocol::OnlineAdminPlayerReportPage page;
                  page.reports = server;
                  return Future<protocol::OnlineAdminPlayerReportPage>::ready(page);
                },
            .reject =
                [this](protocol::OnlineAdminPlayerReportUpdate update) {
                  rejections.push_back(update);
                  return Future<OnlineAdminPlayerReport>::ready(playerReport(update.reportId));
                },
            .sanction =
                [this](protocol::OnlineAdminModerationActionRequest request) {
                  sanctions.push_back(request);
                  // Each sanction gets its own promise at the back; one that the model refuses
                  // adds nothing here.
                  answers.emplace_back();
                  return answers.back().future();
                }};
  }

  test::ManualScheduler scheduler;
  std::vector<OnlineAdminPlayerReport> server{playerReport("report-1"), playerReport("report-2")};
  int lists = 0;
  std::vector<protocol::OnlineAdminPlayerReportUpdate> rejections;
  std::vector<protocol::OnlineAdminModerationActionRequest> sanctions;
  std::deque<Promise<protocol::OnlineModerationActionView>> answers;
  // Declared last, so that everything its requests use is built before it and destroyed after it.
  AdminModerationScreenModel model{scheduler, requests()};
};

TEST_F(AdminModerationScreenTest, ADurationEndsFiveSecondsPastItsLengthFromTheMomentOfApplying) {
  model.chooseDuration(2);
  // Time passes between choosing and applying, to tell the two moments apart. Counted from the
  // choice, the difference below would be 90 seconds shorter.
  scheduler.advance(90s);
  model.sanction();
  ASSERT_EQ(sanctions.size(), 1U);
  // Seven days are 604800 seconds, and five are added, giving 604805. The scheduler's time is cast
  // to microseconds before the subtraction.
  EXPECT_EQ(sanctions[0].endsAtUtc - std::chrono::time_point_cast<std::chrono::microseconds>(scheduler.now()), 604805s);
  EXPECT_EQ(sanctions[0].targetAccountId, "account-rex");
  EXPECT_TRUE(model.busy());
  // The first sanction is still unanswered, so a second press must not send another.
  model.sanction();
  EXPECT_EQ(sanctions.size(), 1U) << "one step at a time";
}

TEST_F(AdminModerationScreenTest, ACustomEndDeselectsTheChipsAndAChipClearsIt) {
  EXPECT_EQ(model.selectedDuration(), 1) << "24 hours at first";
  // The suggestion is 86400 seconds ahead, which is one day, and the last date that can be picked
  // is 31536000 seconds ahead, which is 365 days.
  EXPECT_EQ(model.customEndSuggestion(), nowUtc(scheduler).toLocalTime().addSecs(86400));
  EXPECT_EQ(model.firstPickableDate(), nowUtc(scheduler).toLocalTime().date());
  EXPECT_EQ(model.lastPickableDate(), nowUtc(scheduler).toLocalTime().addSecs(31536000).date());
  const QDate date = model.firstPickableDate().addDays(3);
  model.setCustomEnd(date, 18, 30);
  // An index of -1 means that no chip is selected. Chip and custom end exclude each other, so
  // choosing a chip below empties the custom end again.
  EXPECT_EQ(model.selectedDuration(), -1);
  EXPECT_EQ(model.customEndLabel(), date.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 18:30"));
  model.chooseDuration(1);
  EXPECT_FALSE(model.customEnd());
  EXPECT_EQ(model.customEndLabel(), QStringLiteral("Custom date/time"));
}

// A custom end already past would apply a sanction that takes no effect: it is refused before
// anything is sent.
TEST_F(AdminModerationScreenTest, ACustomEndInThePastIsRefusedAndNothingIsSent) {
  // The date is taken from the shifted time too, so the end stays in the past even when an hour
  // earlier falls on the previous day.
  const auto earlier = nowUtc(scheduler).toLocalTime().addSecs(-3600);
  model.setCustomEnd(earlier.date(), earlier.time().hour(), earlier.time().minute());
  model.sanction();
  EXPECT_TRUE(sanctions.empty());
  EXPECT_EQ(model.detailError(), QStringLiteral("The date must be in the future."));
  EXPECT_TRUE(model.notice().isEmpty());
}

TEST_F(AdminModerationScreenTest, AHandledReportLeavesTheListAndTheCountsAreRefreshed) {
  QSignalSpy handled(&model, &AdminModerationScreenModel::reportHandled);
  model.setNote(QStringLiteral("Spam in chat"));
  const int before = lists;
  // The row leaves the server before the rejection, because the reload that follows would
  // otherwise list the handled report again.
  server.erase(server.begin());
  model.reject();
  ASSERT_EQ(rejections.size(), 1U);
  EXPECT_EQ(rejections[0].status, protocol::OnlinePlayerReportStatus::rejected);
  EXPECT_EQ(rejections[0].adminNote, "Spam in chat");
  EXPECT_FALSE(model.hasSelection());
  EXPECT_EQ(model.rows().size(), 1);
  EXPECT_EQ(handled.count(), 1);
  // Exactly one more load: the rejection reloads the page once.
  EXPECT_EQ(lists, before + 1) << "the page reloads";
  EXPECT_EQ(model.notice(), QStringLiteral("Moderation updated."));
  scheduler.advance(4s);
  EXPECT_TRUE(model.notice().isEmpty());
}

TEST_F(AdminModerationScreenTest, WithoutAReportedAccountNothingIsSentAndTheFailureIsLogged) {
  QStringList logged;
  AppErrorNotifications::instance().setSinkForTesting([&logged](const QString& line) { logged << line; });
  auto anonymous = playerReport("report-3", OnlinePlayerReportSource::friendMessage);
  // Only the account id is removed and the username stays, so the refusal must depend on the id.
  anonymous.reportedAccountId.reset();
  server.push_back(anonymous);
  // The new row is known to the model only after a reload, so this has to come before selecting
  // it.
  model.reload();
  model.select(QStringLiteral("report-3"));
  EXPECT_EQ(model.evidenceTitle(), QStringLiteral("Reported message"));
  EXPECT_TRUE(model.evidence().isEmpty());
  EXPECT_EQ(model.reporterChip(), QStringLiteral("Reporter: Anonymous"));
  model.sanction();
  EXPECT_TRUE(sanctions.empty());
  ASSERT_FALSE(logged.isEmpty());
  EXPECT_TRUE(logged.last().contains(QStringLiteral("The reported account is unavailable.")));

  model.select(QStringLiteral("report-1"));
  model.sanction();
  // This settles the sanction of report-1; the attempt on report-3 never reached the request and
  // left no promise.
  answers.back().rejectWith(std::runtime_error("Administrator access is required."));
  EXPECT_TRUE(model.hasSelection()) << "a failed sanction keeps the report";
  EXPECT_FALSE(model.busy());
  EXPECT_TRUE(logged.last().contains(QStringLiteral("Administrator access is required.")));
  AppErrorNotifications::instance().setSinkForTesting(nullptr);
}

TEST_F(AdminModerationScreenTest, TheDetailShowsTheEvidenceAndTheCustomEndComesFromBothPickers) {
  // The first load ran in the constructor, so the evidence needs the reload below, which also
  // refreshes the copy of the report already selected.
  server[0].evidence = {{"messages", boost::json::array{boost::json::object{{"fromUsername", "Rex"}, {"body", "you will lose"}},
                                                        boost::json::object{{"senderDisplayName", "Ada"}, {"body", "gg"}}}}};
  model.reload();
  test::QuickScene scene("import QtQuick\nimport ZelkOnline\nAdminModerationScreen {}\n", QSize(1200, 900),
                         {{"model", QVariant::fromValue(&model)}});
  ASSERT_NE(scene.findShown("moderation-detail-report-1"), nullptr);
  EXPECT_NE(scene.findShown("admin-moderation-evidence-1"), nullptr);
  EXPECT_EQ(scene.findShown("admin-moderation-no-evidence"), nullptr);
  EXPECT_EQ(scene.findShown("admin-moderation-evidence-title")->property("text").toString(),
            QStringLiteral("Match conversation"));
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), QStringLiteral("admin_moderation_detail.png")));

  // Waits for the item, pauses briefly and only then reads its centre, so that the click goes to
  // where the item is after the pause. The lambda returns nothing, as the ASSERT macros require.
  const auto press = [&scene](const char* key) {
    ASSERT_TRUE(test::waitUntil([&] { return scene.findShown(key) != nullptr; })) << key;
    QTest::qWait(250);
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, scene.centerOf(key));
  };
  // The pickers follow one another: confirming the date leads to the time, and only the second OK
  // sets the custom end. Both are accepted as they open, so the result is the model's suggestion.
  press("admin-moderation-custom-end");
  press("admin-date-picker-ok");
  press("admin-time-picker-ok");
  ASSERT_TRUE(test::waitUntil([&] { return model.customEnd().has_value(); }));
  // The manual clock has not moved since the pickers opened, so computing the suggestion again
  // gives the same minute.
  const auto suggested = nowUtc(scheduler).toLocalTime().addSecs(86400);
  EXPECT_EQ(model.customEndLabel(), suggested.toString(QStringLiteral("dd/MM/yyyy HH:mm"))) << "tomorrow, same time";
  EXPECT_EQ(model.selectedDuration(), -1);
}

}  // namespace admin_moderation_screen_test
}  // namespace zelk::online::admin
