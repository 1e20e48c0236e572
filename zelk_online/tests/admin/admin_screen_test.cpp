/*
 * Drives the admin page's model on a clock moved by hand, then loads the QML page on that same
 * model. Each overview request adds a promise at the back of its queue, so a queue's size tells
 * how many requests have left, and an index picks the round to answer. Activating the page sends
 * the first round; later rounds come from the clock or from an explicit refresh. Both answers of a
 * round must arrive before the counts can change.
 */
#include <gtest/gtest.h>

#include "admin/admin_screen.h"
#include "support/manual_scheduler.h"
#include "support/quick_scene.h"
#include "support/screenshots.h"
#include "support/wait.h"

#include <deque>

namespace zelk::online::admin {
namespace admin_screen_test {

using namespace std::chrono_literals;

// The two overview requests, answered by the test in any order.
class AdminScreenTest : public ::testing::Test {
 protected:
  AdminOverviewRequests requests() {
    return {.newPlayerReports =
                [this] {
                  players.emplace_back();
                  return players.back().future();
                },
            .newBugReports =
                [this] {
                  bugs.emplace_back();
                  return bugs.back().future();
                },
            .isAdministrator = [this] { return administrator; }};
  }

  // Stands before the model, which is built from it and destroyed first.
  test::ManualScheduler scheduler;
  // Read through the request function at the time of the call, so a test can withdraw the right
  // without building a new model.
  bool administrator = true;
  std::deque<Promise<std::int64_t>> players;
  std::deque<Promise<std::int64_t>> bugs;
  AdminScreenModel model{scheduler, requests()};
};

TEST(AdminCountedLabelTest, ShowsTheCountOnlyWhenThereIsSomethingNew) {
  EXPECT_EQ(adminCountedLabel(QStringLiteral("Bug reports"), 0), QStringLiteral("Bug reports"));
  EXPECT_EQ(adminCountedLabel(QStringLiteral("Bug reports"), 3), QStringLiteral("Bug reports (3)"));
  EXPECT_EQ(adminCountedLabel(QStringLiteral("Moderation"), 12), QStringLiteral("Moderation (12)"));
}

TEST_F(AdminScreenTest, PollsOnlyWhileOnViewAndRefreshesAtOnceWhenShownAgain) {
  scheduler.advance(120s);
  EXPECT_TRUE(players.empty()) << "an inactive page does not poll";
  model.setActive(true);
  ASSERT_EQ(players.size(), 1U);
  ASSERT_EQ(bugs.size(), 1U) << "both requests leave together";
  players[0].resolve(std::int64_t{2});
  bugs[0].resolve(std::int64_t{3});
  EXPECT_EQ(model.sectionLabels()[3], QStringLiteral("Bug reports (3)"));
  EXPECT_EQ(model.sectionLabels()[4], QStringLiteral("Moderation (2)"));
  // A full minute after activation the second round leaves, although nothing else touched the
  // model.
  scheduler.advance(60s);
  EXPECT_EQ(players.size(), 2U);
  model.setActive(false);
  scheduler.advance(180s);
  EXPECT_EQ(players.size(), 2U);
  // The return falls 270 s after the first activation, off the old minute grid. A timer still on
  // that grid would poll 30 s later, at 300 s; the checks below expect nothing for 59 s and a
  // request at 60 s, so the rhythm counts from the return.
  scheduler.advance(30s);
  model.setActive(true);
  EXPECT_EQ(players.size(), 3U) << "coming back refreshes at once";
  scheduler.advance(59s);
  EXPECT_EQ(players.size(), 3U);
  scheduler.advance(1s);
  EXPECT_EQ(players.size(), 4U) << "and restarts the 60-second rhythm";
}

TEST_F(AdminScreenTest, AFailedOverviewKeepsBothCountsAndALateOlderAnswerIsDropped) {
  model.setActive(true);
  players[0].resolve(std::int64_t{1});
  bugs[0].resolve(std::int64_t{1});
  model.refreshOverviews();
  // One half of the round fails, so the 9 of the other half must not appear: the two counts are
  // replaced together or not at all.
  players[1].rejectWith(std::runtime_error("time-out"));
  bugs[1].resolve(std::int64_t{9});
  EXPECT_EQ(model.newBugReports(), 1);
  EXPECT_EQ(model.newPlayerReports(), 1);

  model.refreshOverviews();  // older, answered last
  model.refreshOverviews();  // newer
  // Index 3 is the newer round. It is answered first and sets 5 and 6; the zeros of round 2 then
  // come too late to overwrite them.
  players[3].resolve(std::int64_t{5});
  bugs[3].resolve(std::int64_t{6});
  players[2].resolve(std::int64_t{0});
  bugs[2].resolve(std::int64_t{0});
  EXPECT_EQ(model.newPlayerReports(), 5);
  EXPECT_EQ(model.newBugReports(), 6);
}

TEST_F(AdminScreenTest, OnlyTheSelectedSectionOfAnActivePageIsActive) {
  EXPECT_EQ(model.section(), 0);
  EXPECT_FALSE(model.sectionActive(0));
  model.setActive(true);
  EXPECT_TRUE(model.sectionActive(0));
  model.setSection(3);
  EXPECT_FALSE(model.sectionActive(0));
  EXPECT_TRUE(model.sectionActive(3));
  // The sections run from 0 to 4, so 7 is ignored and the selection stays at 3.
  model.setSection(7);
  EXPECT_EQ(model.section(), 3);
  administrator = false;
  EXPECT_FALSE(model.accessGranted());
}

// The page builds its five section screens once and switches only which one is shown and active.
TEST_F(AdminScreenTest, ThePageKeepsEverySectionAndShowsTheChosenOne) {
  // Activation has to come first, as it sends the requests whose promises back() answers.
  model.setActive(true);
  players.back().resolve(std::int64_t{2});
  bugs.back().resolve(std::int64_t{0});
  test::QuickScene scene("import QtQuick\nimport ZelkOnline\nAdminScreen {}\n", QSize(1280, 800),
                         {{"model", QVariant::fromValue(&model)}});
  const QStringList sections{"admin-section-monitor", "admin-section-maintenance", "admin-section-users",
                             "admin-section-bug-reports", "admin-section-moderation"};
  for (int index = 0; index < sections.size(); ++index) {
    model.setSection(index);
    ASSERT_TRUE(test::waitUntil([&] { return scene.findShown(sections[index]) != nullptr; })) << index;
    // find is used here, not findShown, because a hidden section must still exist with its active
    // property readable. Only the chosen one may be active.
    EXPECT_TRUE(scene.find(sections[index])->property("active").toBool());
    for (int other = 0; other < sections.size(); ++other) {
      if (other != index) {
        EXPECT_FALSE(scene.find(sections[other])->property("active").toBool()) << other;
      }
    }
  }
  // This is the segment of the selector for index 4, not the section screen. Its text carries the
  // count of 2 answered before the page was loaded.
  EXPECT_EQ(scene.find("admin-section-4")->property("text").toString(), QStringLiteral("Moderation (2)"));
  // Each segment draws its section's icon before the label.
  for (int index = 0; index < sections.size(); ++index) {
    auto* icon = scene.find("admin-section-" + QString::number(index))->findChild<QQuickItem*>("zelk-button-icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->isVisible()) << index;
  }
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), QStringLiteral("admin_page_moderation.png")));
}

}  // namespace admin_screen_test
}  // namespace zelk::online::admin
