/*
 * Drives the admin maintenance section as a user would, by clicking and reading the QML scene,
 * while a fake backend inside the fixture answers the requests. A click reaches the model, the
 * model calls one of the request lambdas, the lambda changes the fixture's server snapshot and
 * returns it as a ready future, and the scene redraws from the model. The tests therefore check
 * both ends: the texts shown and the state held by the model or the fake. Scene changes are
 * awaited with waitUntil, because bindings and dialogs may settle after the click returns.
 */
#include <gtest/gtest.h>

#include "maintenance/admin_maintenance_screen.h"
#include "support/settled_click.h"
#include "support/manual_scheduler.h"
#include "support/quick_scene.h"
#include "support/screenshots.h"
#include "support/wait.h"

#include <QTest>

namespace zelk::online::maintenance {
namespace admin_maintenance_screen_view_test {

using namespace std::chrono_literals;

// A missing item gives a marker text holding its key instead of a null dereference, so a failed
// comparison prints which item was absent.
QString shownText(test::QuickScene& scene, const QString& key) {
  auto* item = scene.findShown(key);
  return item ? item->property("text").toString() : QStringLiteral("<missing %1>").arg(key);
}

// The section drawn over requests that answer at once from what the test holds.
class AdminMaintenanceScreenViewTest : public ::testing::Test {
 protected:
  // The model is activated before the scene exists, so the first load is requested before any QML
  // binds to it. The scene receives the model by pointer and does not own it.
  AdminMaintenanceScreenViewTest() {
    model.setActive(true);
    scene = std::make_unique<test::QuickScene>("import QtQuick\nimport ZelkOnline\nAdminMaintenanceScreen {}\n",
                                               QSize(1100, 900), QVariantMap{{"model", QVariant::fromValue(&model)}});
  }

  // Each lambda captures the fixture and works on its members, so the returned requests must not
  // outlive it.
  AdminMaintenanceRequests requests() {
    return {.snapshot = [this] { return Future<protocol::OnlineAdminMaintenanceSnapshot>::ready(server); },
            .pipeline =
                [] {
                  // Only the development entry is filled in: a release and a ready server
                  // artifact.
                  return Future<boost::json::object>::ready(boost::json::object{
                      {"development", {{"serverRelease", "1.4.2"}, {"serverArtifactReady", true}}}});
                },
            .schedule =
                [this](protocol::OnlineMaintenanceScheduleRequest request) {
                  // The fake accepts every schedule without comparing revisions. It copies the
                  // start, message and notice time, but not the title or the expected end, so a
                  // test that reads those back would see whatever the snapshot held before.
                  ++revision;
                  server.state.maintenanceId = "maintenance-1";
                  server.state.phase = protocol::OnlineMaintenancePhase::scheduled;
                  server.state.startsAtUtc = request.startsAtUtc;
                  server.state.playerMessage = request.playerMessage;
                  server.state.notificationLeadMinutes = request.notificationLeadMinutes;
                  server.state.revision = revision;
                  return Future<protocol::OnlineAdminMaintenanceSnapshot>::ready(server);
                },
            .cancel =
                [this](std::int64_t, std::string) {
                  // The count lets a test tell a dismissed dialog from a confirmed one. Resetting
                  // the snapshot puts its fields back to their defaults, while the separate
                  // revision counter keeps its value and goes on rising at the next schedule.
                  ++cancels;
                  server = {};
                  return Future<protocol::OnlineAdminMaintenanceSnapshot>::ready(server);
                },
            .promote = [] { return Future<boost::json::object>::ready(boost::json::object{}); },
            .clientState = [] { return protocol::OnlineMaintenanceState{}; }};
  }

  // Declaration order matters here: the model is built from the scheduler and destroyed before the
  // state its requests use, and the scene comes last so that it is torn down while the model it
  // displays is still alive.
  test::ManualScheduler scheduler;
  protocol::OnlineAdminMaintenanceSnapshot server;
  std::int64_t revision = 0;
  int cancels = 0;
  AdminMaintenanceScreenModel model{scheduler, requests()};
  std::unique_ptr<test::QuickScene> scene;
};

TEST_F(AdminMaintenanceScreenViewTest, PickersSetTheStartAndSavingShowsTheSavedWindow) {
  EXPECT_TRUE(shownText(*scene, "maintenance-plan-button").endsWith(QStringLiteral("Schedule")));
  EXPECT_EQ(scene->findShown("maintenance-saved-summary"), nullptr);
  EXPECT_EQ(scene->findShown("maintenance-cancel-button"), nullptr);
  EXPECT_TRUE(test::saveScreenshot(scene->window().grabWindow(), QStringLiteral("admin_maintenance_schedule.png")));

  // The target is relative to the start the form proposes, so the test depends on no fixed
  // calendar day. It also differs from the current value, which makes the later wait prove that
  // the picker changed something.
  const QDate target = model.chosenStart().date().addDays(3);
  test::clickShownOnceSettled(*scene, "maintenance-date-button");
  ASSERT_TRUE(test::waitUntil([&] { return scene->findShown("admin-date-picker") != nullptr; }));
  test::clickShownOnceSettled(*scene, QStringLiteral("admin-date-picker-day-") + target.toString(QStringLiteral("yyyy-MM-dd")));
  EXPECT_TRUE(test::saveScreenshot(scene->window().grabWindow(), QStringLiteral("admin_date_picker.png")));
  test::clickShownOnceSettled(*scene, "admin-date-picker-ok");
  // The date is expected in the model only after OK, and the form then counts as having unsaved
  // changes.
  ASSERT_TRUE(test::waitUntil([&] { return model.chosenStart().date() == target; }));
  EXPECT_TRUE(model.dirty());

  test::clickShownOnceSettled(*scene, "maintenance-time-button");
  ASSERT_TRUE(test::waitUntil([&] { return scene->findShown("admin-time-picker") != nullptr; }));
  // The wheels are set by index rather than scrolled. Index 9 for the hour and 5 for the minute
  // must read 09:05, which also checks the zero padding.
  scene->findShown("admin-time-picker-hour")->setProperty("currentIndex", 9);
  scene->findShown("admin-time-picker-minute")->setProperty("currentIndex", 5);
  EXPECT_TRUE(test::saveScreenshot(scene->window().grabWindow(), QStringLiteral("admin_time_picker.png")));
  test::clickShownOnceSettled(*scene, "admin-time-picker-ok");
  ASSERT_TRUE(test::waitUntil([&] { return model.timeLabel() == QStringLiteral("09:05"); }));
  EXPECT_TRUE(shownText(*scene, "maintenance-time-button").endsWith(QStringLiteral("09:05")));
  EXPECT_EQ(model.chosenStart().date(), target) << "the time keeps the date";

  auto* message = scene->findShown("maintenance-player-message");
  ASSERT_NE(message, nullptr);
  // One character over the limit: 1,001 go in, and both the editor and the model must hold 1,000.
  message->setProperty("text", QString(1001, QLatin1Char('a')));
  EXPECT_EQ(message->property("length").toInt(), 1000) << "the editor stops at 1,000 characters";
  EXPECT_EQ(model.messageText().size(), 1000);

  test::clickShownOnceSettled(*scene, "maintenance-plan-button");
  // The button's own label reports the result of saving, so waiting for it covers the round trip
  // through the schedule lambda and back to the scene.
  ASSERT_TRUE(test::waitUntil([&] {
    return shownText(*scene, "maintenance-plan-button").endsWith(QStringLiteral("Maintenance scheduled — everything is saved"));
  }));
  EXPECT_NE(scene->findShown("maintenance-saved-summary"), nullptr);
  EXPECT_TRUE(shownText(*scene, "maintenance-summary-countdown").startsWith(QStringLiteral("Countdown: ")));
  EXPECT_TRUE(test::saveScreenshot(scene->window().grabWindow(), QStringLiteral("admin_maintenance_saved.png")));
}

TEST_F(AdminMaintenanceScreenViewTest, CancelAsksAndBackSendsNothing) {
  // Saving the untouched form is enough to get a scheduled window, and the cancel button appears
  // only once there is one.
  model.save();
  ASSERT_TRUE(test::waitUntil([&] { return scene->findShown("maintenance-cancel-button") != nullptr; }));
  // The button's icon is a picture of its own, not a glyph the font may lack.
  auto* icon = scene->findShown("maintenance-cancel-button")->findChild<QQuickItem*>(QStringLiteral("zelk-button-icon"));
  ASSERT_NE(icon, nullptr);
  // The picture may finish loading after its item exists, so the status is polled rather than read
  // once.
  EXPECT_TRUE(test::waitUntil([&] { return icon->property("status").toInt() == 1; })) << "the icon did not load";
  test::clickShownOnceSettled(*scene, "maintenance-cancel-button");
  ASSERT_TRUE(test::waitUntil([&] { return scene->findShown("maintenance-cancel-dialog") != nullptr; }));
  EXPECT_EQ(shownText(*scene, "maintenance-cancel-text"),
            QStringLiteral("The schedule will be cancelled and restrictions will be lifted."));
  EXPECT_EQ(shownText(*scene, "maintenance-cancel-confirm"), QStringLiteral("Cancel maintenance"));
  EXPECT_TRUE(test::saveScreenshot(scene->window().grabWindow(), QStringLiteral("admin_maintenance_cancel_dialog.png")));
  test::clickShownOnceSettled(*scene, "maintenance-cancel-back");
  // The dialog has to be gone before the second round, otherwise the confirm click below could
  // land in the first dialog and prove nothing about reopening it.
  ASSERT_TRUE(test::waitUntil([&] { return scene->findShown("maintenance-cancel-dialog") == nullptr; }));
  EXPECT_EQ(cancels, 0);

  test::clickShownOnceSettled(*scene, "maintenance-cancel-button");
  test::clickShownOnceSettled(*scene, "maintenance-cancel-confirm");
  // Both halves are needed: the count shows that one request went out, and the model's state shows
  // that the answer was taken over.
  ASSERT_TRUE(test::waitUntil([&] { return cancels == 1 && !model.scheduled(); }));
  EXPECT_TRUE(test::waitUntil([&] { return scene->findShown("maintenance-cancel-button") == nullptr; }));
}

}  // namespace admin_maintenance_screen_view_test
}  // namespace zelk::online::maintenance
