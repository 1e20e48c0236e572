/*
 * Checks how a maintenance form becomes either a schedule request or a refusal text. The form
 * helper builds an entered form, maintenanceScheduleRequest receives it with a fixed current time,
 * the release data and an optional snapshot, and the variant it returns shows which way it went.
 * The remaining tests cover the default start, its labels and the countdown text.
 */
#include <gtest/gtest.h>

#include "maintenance/maintenance_schedule_form.h"

namespace zelk::online::maintenance {
namespace maintenance_schedule_form_test {

using namespace std::chrono_literals;

// The spaces around the release are deliberate: the request must carry "1.4.2", while the spaces
// around the player message are kept.
const boost::json::object pipeline{{"development", {{"serverRelease", " 1.4.2 "}}}};

// The default notice of 60 lies within 37 to 1440, so a test that passes only a start is not
// refused for its notice.
MaintenanceScheduleForm form(const QDateTime& start, QString lead = QStringLiteral("60")) {
  return {.start = start, .leadText = std::move(lead), .message = QStringLiteral(" Back soon ")};
}

TEST(MaintenanceScheduleFormTest, TheDefaultStartIsTwoHoursAheadToTheMinute) {
  // Two hours on is 16:37:52.400, and the comparison with 16:37 also covers seconds and
  // milliseconds, so they must be cut off, not rounded up.
  const QDateTime now(QDate(2026, 1, 31), QTime(14, 37, 52, 400));
  const auto start = maintenanceDefaultStart(now);
  EXPECT_EQ(start.time(), QTime(16, 37));
  EXPECT_EQ(start.date(), QDate(2026, 1, 31));
  EXPECT_EQ(maintenanceDateLabel(start), QStringLiteral("31/01/2026"));
  EXPECT_EQ(maintenanceTimeLabel(start), QStringLiteral("16:37"));
}

TEST(MaintenanceScheduleFormTest, ChecksTheDateThenTheNoticeThenTheRelease) {
  const auto now = QDateTime(QDate(2026, 1, 31), QTime(12, 0), Qt::UTC);
  const auto later = now.addSecs(7200).toLocalTime();
  const QString lead = QStringLiteral("The notice period must be between 37 and 1,440 minutes.");
  // The first row has both a past date and a notice of 5, yet expects the date message, which pins
  // the date check ahead of the notice check.
  const std::vector<std::tuple<MaintenanceScheduleForm, const boost::json::object*, QString>> refused{
      {form(now.addSecs(-60).toLocalTime(), QStringLiteral("5")), &pipeline, QStringLiteral("The date must be in the future.")},
      {form(later, QStringLiteral("36")), &pipeline, lead},
      {form(later, QStringLiteral("1441")), &pipeline, lead},
      {form(later, QString()), &pipeline, lead},
      {form(later, QStringLiteral("60")), nullptr, QStringLiteral("No validated DEV server release is available for PROD.")},
  };
  for (const auto& [entered, releases, message] : refused) {
    const auto result = maintenanceScheduleRequest(entered, now, releases, std::nullopt);
    ASSERT_TRUE(std::holds_alternative<QString>(result)) << message.toStdString();
    EXPECT_EQ(std::get<QString>(result), message);
  }
  // Both limits are themselves accepted, and spaces around the number are ignored.
  for (const char* accepted : {"37", "1440", " 60 "}) {
    EXPECT_TRUE(std::holds_alternative<protocol::OnlineMaintenanceScheduleRequest>(
        maintenanceScheduleRequest(form(later, QString::fromLatin1(accepted)), now, &pipeline, std::nullopt)))
        << accepted;
  }
}

TEST(MaintenanceScheduleFormTest, TheRequestLastsHalfAnHourAndNamesTheRevisionItReplaces) {
  const auto now = QDateTime(QDate(2026, 1, 31), QTime(12, 0), Qt::UTC);
  protocol::OnlineAdminMaintenanceSnapshot snapshot;
  snapshot.state.revision = 4;
  const auto withSnapshot = std::get<protocol::OnlineMaintenanceScheduleRequest>(
      maintenanceScheduleRequest(form(now.addSecs(7200)), now, &pipeline, snapshot));
  EXPECT_EQ(withSnapshot.expectedEndAtUtc - withSnapshot.startsAtUtc, 1800s);
  EXPECT_EQ(withSnapshot.title, "Maintenance scheduled");
  EXPECT_EQ(withSnapshot.targetRelease, "1.4.2");
  EXPECT_EQ(withSnapshot.playerMessage, " Back soon ") << "the message goes as typed";
  EXPECT_EQ(withSnapshot.expectedRevision, 4);
  // With no snapshot there is no revision to replace, so the request expects 0.
  const auto withoutSnapshot = std::get<protocol::OnlineMaintenanceScheduleRequest>(
      maintenanceScheduleRequest(form(now.addSecs(7200)), now, &pipeline, std::nullopt));
  EXPECT_EQ(withoutSnapshot.expectedRevision, 0);
}

TEST(MaintenanceScheduleFormTest, TheSummaryCountdownShowsHoursOnlyFromAnHourOn) {
  EXPECT_EQ(maintenanceSummaryDuration(0s), QStringLiteral("00:00"));
  EXPECT_EQ(maintenanceSummaryDuration(-3s), QStringLiteral("00:00"));
  // 3599 seconds still has no hours part, and hours do not roll over into days: 26 stays 26.
  EXPECT_EQ(maintenanceSummaryDuration(59min + 59s), QStringLiteral("59:59"));
  EXPECT_EQ(maintenanceSummaryDuration(26h + 5min + 9s), QStringLiteral("26:05:09"));
}

}  // namespace maintenance_schedule_form_test
}  // namespace zelk::online::maintenance
