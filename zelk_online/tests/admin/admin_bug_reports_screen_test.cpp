/*
 * Drives the bug report section of the admin screen, through its model and through a QML window.
 * List requests are answered at once from the fixture's rows, while each update stays a pending
 * promise until the test settles it, so the state during a save can be checked. A typical test
 * changes those rows, calls the model or clicks, settles the newest answer and reads the result
 * back. The manual scheduler moves the model's time, and waitUntil covers what the scene does on
 * its own. The last test needs none of this: it runs a replay opener against a locally connected
 * client that is destroyed midway.
 */
#include <gtest/gtest.h>

#include "admin/admin_bug_reports_screen.h"
#include "game_scene/screen/replay_screen_opening.h"
#include "navigation/app_error_notifications.h"
#include "support/online_client_fixture.h"
#include "support/french_catalogue.h"
#include "support/manual_scheduler.h"
#include "support/quick_scene.h"
#include "support/screenshots.h"
#include "support/wait.h"

#include <QFontMetricsF>
#include <QTest>

#include <deque>

namespace zelk::online::admin {
namespace admin_bug_reports_screen_test {

using namespace std::chrono_literals;
using protocol::OnlineAdminBugReport;
using protocol::OnlineBugReportStatus;

// Status and replay id keep their defaults, and tests lean on both: a freshly selected report
// reads as newReport, and its detail shows the replay as unavailable until a test sets replayId.
OnlineAdminBugReport screenBugReport(std::string id, std::string note = {}) {
  OnlineAdminBugReport report;
  report.reportId = std::move(id);
  report.message = "The blocker did not trigger.";
  report.reporterUsername = "Ada";
  report.adminNote = std::move(note);
  return report;
}

// The section against a list and an update the test answers.
class AdminBugReportsScreenTest : public ::testing::Test {
 protected:
  // The body runs once all members are built, so the list request already finds the rows. It
  // returns a ready future, which is why tests can select bug-1 straight away without waiting.
  AdminBugReportsScreenTest() { model.setActive(true); }

  // Both lambdas read the fixture when they are called, not when they are made. A test that
  // changes the rows or the failure text therefore sees the effect from the next load on, and has
  // to call reload to get it.
  AdminBugReportRequests requests() {
    return {.list =
                [this](AdminBugReportQuery) {
                  // While a text is set here every load fails with it, as a future that has
                  // already failed.
                  if (listFailure) {
                    return Future<protocol::OnlineAdminBugReportPage>::failed(
                        std::make_exception_ptr(std::runtime_error(*listFailure)));
                  }
                  protocol::OnlineAdminBugReportPage page;
                  page.reports = server;
                  return Future<protocol::OnlineAdminBugReportPage>::ready(page);
                },
            .update =
                [this](protocol::OnlineAdminBugReportUpdate update) {
                  // One promise is added for each update, so answers.back() belongs to the latest
                  // save and updates.size() counts the saves the model let through.
                  updates.push_back(update);
                  answers.emplace_back();
                  return answers.back().future();
                }};
  }

  test::ManualScheduler scheduler;
  std::vector<OnlineAdminBugReport> server{screenBugReport("bug-1", "seen"), screenBugReport("bug-2")};
  std::vector<protocol::OnlineAdminBugReportUpdate> updates;
  // Adding at the back of a deque leaves references to the earlier promises valid.
  std::deque<Promise<OnlineAdminBugReport>> answers;
  std::optional<std::string> listFailure;
  // Declared last because its initialiser hands over the scheduler and lambdas that use the
  // members above. Those must be built before the model and destroyed after it, and C++ follows
  // the declaration order for the first and its reverse for the second.
  AdminBugReportsScreenModel model{scheduler, requests()};
};

TEST_F(AdminBugReportsScreenTest, AFreshCopyOfTheSelectedReportKeepsTheEditsAndAnotherStartsAfresh) {
  model.select(QStringLiteral("bug-1"));
  EXPECT_EQ(model.note(), QStringLiteral("seen"));
  model.setNote(QStringLiteral("looking into it"));
  model.setEditedStatus(static_cast<int>(OnlineBugReportStatus::inProgress));
  // Only the server's message changes. The reload must bring that new text in, while the note
  // typed above must win over the server's "seen", which shows that fresh data and unsaved edits
  // are kept apart.
  server[0].message = "Edited by the reporter";
  model.reload();
  EXPECT_EQ(model.selectedMessage(), QStringLiteral("Edited by the reporter"));
  EXPECT_EQ(model.note(), QStringLiteral("looking into it"));
  // A different id drops the edits: bug-2 has no note and is still new, so neither "looking into
  // it" nor the in-progress status may carry over to it.
  model.select(QStringLiteral("bug-2"));
  EXPECT_EQ(model.note(), QString());
  EXPECT_EQ(model.editedStatus(), static_cast<int>(OnlineBugReportStatus::newReport));
}

TEST_F(AdminBugReportsScreenTest, ASaveShowsItsNoticeForFourSecondsAndAFailureIsOnlyLogged) {
  QStringList logged;
  // The sink belongs to a shared instance and captures a local list by reference, so it has to be
  // reset before this test returns.
  AppErrorNotifications::instance().setSinkForTesting([&logged](const QString& line) { logged << line; });
  model.select(QStringLiteral("bug-1"));
  model.setEditedStatus(static_cast<int>(OnlineBugReportStatus::inProgress));
  model.save();
  // The first save has no answer yet, so this call must send nothing. Without that rule updates
  // would hold two entries.
  model.save();
  ASSERT_EQ(updates.size(), 1U) << "one save at a time";
  EXPECT_EQ(updates[0].status, OnlineBugReportStatus::inProgress);
  auto saved = screenBugReport("bug-1", "seen");
  saved.status = OnlineBugReportStatus::inProgress;
  // The server row is brought up to date before the answer arrives, so that a list load following
  // the save agrees with the saved status.
  server[0] = saved;
  answers.back().resolve(saved);
  EXPECT_EQ(model.notice(), QStringLiteral("Bug report updated."));
  EXPECT_TRUE(model.hasSelection()) << "in progress stays selected";
  // The two steps sit on either side of four seconds: after 3900 ms the notice is still there, and
  // after 4100 ms in total it is gone.
  scheduler.advance(3900ms);
  EXPECT_FALSE(model.notice().isEmpty());
  scheduler.advance(200ms);
  EXPECT_TRUE(model.notice().isEmpty());

  model.setEditedStatus(static_cast<int>(OnlineBugReportStatus::closed));
  model.save();
  auto closed = saved;
  closed.status = OnlineBugReportStatus::closed;
  answers.back().resolve(closed);
  EXPECT_FALSE(model.hasSelection()) << "a closed report leaves the detail";
  // The server row was left in progress, so the report can be selected again. Advancing four
  // seconds then clears the notice of the second save, so the empty notice checked after the
  // failure cannot be confused with an old one running out.
  model.select(QStringLiteral("bug-1"));
  scheduler.advance(4s);

  model.setNote(QStringLiteral("keep me"));
  model.save();
  // A failed save has to end the saving state, or no later save could start, and it must leave the
  // typed note in place so that the administrator can try again.
  answers.back().rejectWith(std::runtime_error("Administrator access is required."));
  EXPECT_FALSE(model.saving());
  EXPECT_EQ(model.note(), QStringLiteral("keep me"));
  EXPECT_TRUE(model.notice().isEmpty());
  ASSERT_FALSE(logged.isEmpty());
  EXPECT_TRUE(logged.last().contains(QStringLiteral("Administrator access is required.")));
  AppErrorNotifications::instance().setSinkForTesting(nullptr);
}

TEST_F(AdminBugReportsScreenTest, TheNarrowLayoutShowsTheDetailAloneWithABackButton) {
  // At 1100 pixels the list and the detail stand side by side. The window uses the fixture's own
  // model, so a click in the scene can be checked on the model and the other way round.
  test::QuickScene scene("import QtQuick\nimport ZelkOnline\nAdminBugReportsScreen {}\n", QSize(1100, 700),
                         {{"model", QVariant::fromValue(&model)}});
  EXPECT_NE(scene.findShown("admin-bug-select-hint"), nullptr);
  // Each filter shows its "All …" entry whole.
  for (const char* name : {"admin-bug-status-filter", "admin-bug-category-filter", "admin-bug-scope-filter"}) {
    auto* filter = scene.find(name);
    ASSERT_NE(filter, nullptr) << name;
    auto* shown = qvariant_cast<QQuickItem*>(filter->property("contentItem"));
    ASSERT_NE(shown, nullptr) << name;
    EXPECT_TRUE(filter->property("displayText").toString().startsWith("All ")) << name;
    // The text is measured in the font the item really uses and compared with the width left
    // between its paddings. The extra half pixel allows for fractional widths.
    const QFontMetricsF metrics(qvariant_cast<QFont>(shown->property("font")));
    const double room = shown->width() - shown->property("leftPadding").toDouble() - shown->property("rightPadding").toDouble();
    EXPECT_LE(metrics.horizontalAdvance(filter->property("displayText").toString()), room + 0.5)
        << name << " reads " << filter->property("displayText").toString().toStdString();
  }
  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, scene.centerOf("admin-bug-row-bug-1"));
  ASSERT_TRUE(test::waitUntil([&] { return scene.findShown("bug-detail-bug-1") != nullptr; }));
  EXPECT_NE(scene.findShown("admin-bug-list-column"), nullptr) << "side by side when wide";
  EXPECT_EQ(scene.findShown("admin-bug-back"), nullptr);
  EXPECT_NE(scene.findShown("admin-bug-replay-unavailable"), nullptr);
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), QStringLiteral("admin_bug_reports_wide.png")));

  // The selection made above is still in place when the width shrinks, so the detail takes the
  // whole space, the list column hides and the back button appears.
  scene.root()->setWidth(800);
  ASSERT_TRUE(test::waitUntil([&] { return scene.findShown("admin-bug-list-column") == nullptr; }));
  ASSERT_NE(scene.findShown("admin-bug-back"), nullptr);
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), QStringLiteral("admin_bug_reports_narrow.png")));
  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, scene.centerOf("admin-bug-back"));
  ASSERT_TRUE(test::waitUntil([&] { return scene.findShown("admin-bug-list-column") != nullptr; }));
  // Going back works by clearing the selection, not just by showing the list again.
  EXPECT_FALSE(model.hasSelection());
}

// A report with a replay offers the filled "Open replay"; a failed opening is only logged, as
// the error's own text, and the button can be pressed again. The header dot names the status.
TEST_F(AdminBugReportsScreenTest, TheDetailOpensTheReportsReplayAndItsDotNamesTheStatus) {
  // The fixture's constructor has already loaded the list, so the replay id reaches the model only
  // through the reload.
  server[0].replayId = "replay-1";
  model.reload();
  QStringList logged;
  AppErrorNotifications::instance().setSinkForTesting([&logged](const QString& line) { logged << line; });
  test::QuickScene scene("import QtQuick\nimport ZelkOnline\nAdminBugReportsScreen {}\n", QSize(1100, 700),
                         {{"model", QVariant::fromValue(&model)}});
  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, scene.centerOf("admin-bug-row-bug-1"));
  ASSERT_TRUE(test::waitUntil([&] { return scene.findShown("admin-open-replay") != nullptr; }));
  EXPECT_EQ(scene.findShown("admin-bug-replay-unavailable"), nullptr);
  QQuickItem* open = scene.findShown("admin-open-replay");
  EXPECT_EQ(open->property("text").toString(), "Open replay");
  EXPECT_EQ(open->property("kind").toInt(), 0) << "filled";
  auto* icon = open->findChild<QQuickItem*>(QStringLiteral("zelk-button-icon"));
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE(icon->isVisible()) << "with the replay icon";
  EXPECT_EQ(scene.find("admin-bug-detail-status")->property("label").toString(), "New");
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), QStringLiteral("admin_bug_report_replay.png")));

  // "Save" carries its icon, and a spinner in its place while the save runs.
  QQuickItem* save = scene.findShown("admin-save-bug-report");
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(save->property("text").toString(), "Save");
  // Icon and spinner both exist from the start and only swap visibility, so the pointers fetched
  // here serve before, during and after the save.
  auto* saveIcon = save->findChild<QQuickItem*>(QStringLiteral("zelk-button-icon"));
  auto* saveSpinner = save->findChild<QQuickItem*>(QStringLiteral("zelk-button-spinner"));
  ASSERT_NE(saveIcon, nullptr);
  ASSERT_NE(saveSpinner, nullptr);
  EXPECT_TRUE(saveIcon->isVisible());
  EXPECT_FALSE(saveSpinner->isVisible());
  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, scene.centerOf("admin-save-bug-report"));
  // The update stays pending until the test resolves it, so the busy look can be checked right
  // after the click, without waiting.
  ASSERT_TRUE(model.saving());
  EXPECT_TRUE(saveSpinner->isVisible());
  EXPECT_FALSE(saveIcon->isVisible());
  EXPECT_FALSE(save->isEnabled());
  // The answer is the unchanged report, still new. A closed one would leave the detail and take
  // away the replay button that is pressed next.
  answers.back().resolve(server[0]);
  EXPECT_TRUE(test::waitUntil([&] { return saveIcon->isVisible() && save->isEnabled(); }));

  // Without a signed-in client the opening fails at once.
  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, scene.centerOf("admin-open-replay"));
  ASSERT_TRUE(test::waitUntil([&] { return !logged.isEmpty(); }));
  EXPECT_EQ(logged.last(), QStringLiteral("Suppressed user-facing error: Not signed in."));
  // The button must leave its busy state after the failure, or the replay could not be asked for a
  // second time.
  EXPECT_TRUE(test::waitUntil([&] { return open->property("busy").toBool() == false && open->isEnabled(); }));
  AppErrorNotifications::instance().setSinkForTesting(nullptr);
}

TEST_F(AdminBugReportsScreenTest, AFailedListShowsAServerTextAsWrittenAndTranslatesOnlyAWholeCatalogueEntry) {
  test::FrenchCatalogue french(R"({
    "{requester} wants to view your hand.":{"fr":"{requester} demande à voir votre main."},
    "The request timed out.":{"fr":"La requête a expiré."}
  })");
  test::QuickScene scene("import QtQuick\nimport ZelkOnline\nAdminBugReportsScreen {}\n", QSize(1100, 700),
                         {{"model", QVariant::fromValue(&model)}});
  // The first text fits the pattern with "Mira" in place of {requester}, yet must stay in English.
  // The second equals a catalogue entry word for word and is translated.
  const struct {
    const char* failure;
    const char* shown;
  } cases[] = {
      // A server text that happens to read like a template keeps every word it had.
      {"Mira wants to view your hand.", "Mira wants to view your hand."},
      {"The request timed out.", "La requête a expiré."},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.failure);
    listFailure = entry.failure;
    model.reload();
    ASSERT_TRUE(test::waitUntil([&] { return scene.findShown("admin-bug-error-text") != nullptr; }));
    // In the second round the error item may still be on screen from the first, so finding it is
    // not enough: the test also waits for the expected text.
    EXPECT_TRUE(test::waitUntil([&] {
      return scene.findShown("admin-bug-error-text")->property("text").toString() == QString::fromUtf8(entry.shown);
    })) << scene.findShown("admin-bug-error-text")->property("text").toString().toStdString();
  }
}

// The report's replay asked of an administrator's client that goes while the answer is
// decoded: the opening ends, so that "Open replay" is offered again.
class BugReportReplayOpening : public test::OnlineClientFixture {};

TEST_F(BugReportReplayOpening, AClientGoneWhileTheReplayIsDecodedEndsTheOpening) {
  // The test plays the server through this channel: it reads what the client sent and feeds
  // replies in by hand.
  auto& channel = connectLocally();
  channel.receive(boost::json::object{
      {"type", "authSucceeded"},
      {"payload",
       {{"sessionToken", "token-1"},
        {"account", {{"accountId", "account-1"}, {"email", "mira@example.test"}, {"username", "Mira"},
                     {"usernameNormalized", "mira"}, {"requiresUsername", false}, {"profile", "Admin"}}}}}});
  game_scene::ReplayScreenOpener opener;
  opener.setClient(client.get());
  opener.openBugReportReplay(QStringLiteral("bug-1"), nullptr);
  // The opening is tracked under the bug report's id here, although the accessor speaks of a
  // replay id.
  EXPECT_EQ(opener.openingReplayId(), QStringLiteral("bug-1"));
  ASSERT_EQ(channel.lastSent().type, "getAdminBugReportReplay");
  // The reply repeats the id of the request just sent, which ties it to the pending opening.
  channel.receive(reply("replayData", *channel.lastSent().requestId, {{"codec", "gzip+base64"}, {"data", "H4sI"}}));
  // The opener was given a plain pointer to this client. Destroying the client directly after the
  // reply must still end the opening, seen as an empty id within two seconds.
  client.reset();
  EXPECT_TRUE(test::waitUntil([&] { return opener.openingReplayId().isEmpty(); }, 2'000));
}

}  // namespace admin_bug_reports_screen_test
}  // namespace zelk::online::admin
