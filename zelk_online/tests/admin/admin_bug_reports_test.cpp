/*
 * Checks the paged bug report list and the label helpers around it, without a window. Every list
 * request is recorded in queries and left as a pending promise, so a test decides when a load ends
 * and can act while it still runs. The newest query and the newest answer belong together, and
 * queries.size() shows whether an action sent anything. Search text goes out only after a pause on
 * the manual scheduler. Many tests begin with open(), which leaves one answered query behind, and
 * count from there.
 */
#include <gtest/gtest.h>

#include "admin/admin_bug_reports.h"
#include "support/french_catalogue.h"
#include "support/manual_scheduler.h"

#include <deque>

namespace zelk::online::admin {
namespace admin_bug_reports_test {

using namespace std::chrono_literals;
using protocol::OnlineAdminBugReport;
using protocol::OnlineAdminBugReportPage;
using protocol::OnlineBugReportStatus;

// The username and category stay at their defaults, which the row subtitle shows as "Anonymous"
// and "Rules".
OnlineAdminBugReport bugReport(std::string id, OnlineBugReportStatus status = OnlineBugReportStatus::newReport) {
  OnlineAdminBugReport report;
  report.reportId = std::move(id);
  report.message = "The counter was not applied.";
  report.status = status;
  return report;
}

// An empty next cursor marks the last page. The ids are taken by value so that each one can be
// moved into its report.
OnlineAdminBugReportPage bugPage(std::vector<std::string> ids, std::optional<std::string> next) {
  OnlineAdminBugReportPage page;
  for (auto& id : ids) page.reports.push_back(bugReport(std::move(id)));
  page.nextCursor = std::move(next);
  return page;
}

// The list against a server the test answers, one request at a time.
class AdminBugReportListTest : public ::testing::Test {
 protected:
  AdminBugReportList::ListRequest request() {
    return [this](AdminBugReportQuery query) {
      queries.push_back(query);
      answers.emplace_back();
      return answers.back().future();
    };
  }

  // Opens the section on a first page with a next cursor.
  void open() {
    // Activating sends the first request, so an answer to resolve exists on the next line.
    list.setActive(true);
    answers.back().resolve(bugPage({"bug-1", "bug-2"}, "c2"));
  }

  test::ManualScheduler scheduler;
  std::vector<AdminBugReportQuery> queries;
  std::deque<Promise<OnlineAdminBugReportPage>> answers;
  // Declared last so that the scheduler and the containers its request writes to exist before the
  // list and outlive it.
  AdminBugReportList list{scheduler, request()};
};

TEST(AdminBugReportLabelsTest, RowsAndPagesReadAsTheStaffExpect) {
  auto report = bugReport("bug-1");
  EXPECT_TRUE(adminBugRowSubtitle(report).startsWith(QStringLiteral("Anonymous · Rules · ")));
  report.reporterUsername = "Ada";
  report.category = protocol::OnlineBugReportCategory::animation;
  EXPECT_TRUE(adminBugRowSubtitle(report).startsWith(QStringLiteral("Ada · Animation · ")));
  EXPECT_EQ(adminBugStatusLabel(OnlineBugReportStatus::inProgress), QStringLiteral("In progress"));
  // Only the lengths are checked, 11 characters for the short form and 19 for the full one, so the
  // test does not depend on how the date itself is written.
  EXPECT_EQ(adminBugShortDate(protocol::UtcDateTime{}).size(), 11);
  EXPECT_EQ(adminBugFullDate(protocol::UtcDateTime{}).size(), 19);
}

// The match values a client sends with its report read as the catalogue's words; an id or a
// value this client does not know stays as it came.
TEST(AdminBugReportLabelsTest, TheReportsMatchValuesReadInTheCataloguesWords) {
  test::FrenchCatalogue french(R"({"Solo vs Self": {"fr": "Solo contre soi"}, "Main Phase": {"fr": "Phase principale"},
                                   "Ranked": {"fr": "Classé"}, "DON!! Phase": {"fr": "Phase DON!!"}})");
  // A function pointer in each case lets one table cover the mode, phase and room helpers.
  struct Case {
    QString (*label)(const std::string&);
    std::string value;
    QString shown;
  };
  // A mode is spelled "soloVsSelf" and a room "solo-vs-self", yet both lead to the same catalogue
  // entry. The last room case is an id, which no entry may replace.
  const std::vector<Case> cases{
      {adminBugModeLabel, "soloVsSelf", QStringLiteral("Solo contre soi")},
      {adminBugModeLabel, "ranked", QStringLiteral("Classé")},
      {adminBugModeLabel, "tournament", QStringLiteral("tournament")},
      {adminBugPhaseLabel, "main", QStringLiteral("Phase principale")},
      {adminBugPhaseLabel, "don", QStringLiteral("Phase DON!!")},
      {adminBugPhaseLabel, "overtime", QStringLiteral("overtime")},
      {adminBugRoomLabel, "solo-vs-self", QStringLiteral("Solo contre soi")},
      {adminBugRoomLabel, "K7Q2MX", QStringLiteral("K7Q2MX")},
  };
  for (const auto& c : cases) EXPECT_EQ(c.label(c.value), c.shown) << c.value;
}

// The page's count agrees with its noun as each language has it: French takes the singular for 0.
TEST_F(AdminBugReportListTest, ThePageLabelAgreesWithItsCountAsTheLanguageShownDoes) {
  // Unlike open(), this leaves the first load unanswered, because the helper below needs a pending
  // one to resolve.
  list.setActive(true);
  // Resolves the pending load with the given number of rows, reads the label, then reloads so that
  // the next call again has a load to answer. The label is read before the reload.
  const auto shownFor = [&](std::size_t rows) {
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < rows; ++i) ids.push_back("bug-" + std::to_string(i));
    answers.back().resolve(bugPage(ids, std::nullopt));
    const QString shown = list.pageLabel();
    list.reload();
    return shown;
  };
  EXPECT_EQ(shownFor(0), QStringLiteral("Page 1 · 0 reports"));
  EXPECT_EQ(shownFor(1), QStringLiteral("Page 1 · 1 report"));
  test::FrenchCatalogue french(R"({"Page {page} · {count} report": {"fr": "Page {page} · {count} signalement"},
                                   "Page {page} · {count} reports": {"fr": "Page {page} · {count} signalements"}})");
  // In French the count and its noun are expected to be joined by a no-break space, so that a line
  // break cannot separate them; the English label has an ordinary space.
  const QChar noBreak(0x00A0);
  EXPECT_EQ(shownFor(0), QStringLiteral("Page 1 · 0") + noBreak + QStringLiteral("signalement"));
  EXPECT_EQ(shownFor(1), QStringLiteral("Page 1 · 1") + noBreak + QStringLiteral("signalement"));
  EXPECT_EQ(shownFor(2), QStringLiteral("Page 1 · 2") + noBreak + QStringLiteral("signalements"));
}

TEST_F(AdminBugReportListTest, FastTypingSendsOneSearchAfterTheLastKeystroke) {
  open();
  const QString text = QStringLiteral("crash");
  // The five prefixes of "crash" arrive 100 ms apart, and each must restart the pause. The loop
  // ends 100 ms after the last one with nothing sent; 250 ms more, 350 ms in all, is enough for
  // the single search.
  for (int length = 1; length <= text.size(); ++length) {
    list.setSearchText(text.left(length));
    scheduler.advance(100ms);
  }
  EXPECT_EQ(queries.size(), 1U) << "nothing before the pause";
  scheduler.advance(250ms);
  ASSERT_EQ(queries.size(), 2U);
  EXPECT_EQ(queries.back().search, "crash");
  EXPECT_FALSE(queries.back().cursor) << "the first page";
}

TEST_F(AdminBugReportListTest, PagingReusesTheCursorsMetOnTheWay) {
  open();
  list.nextPage();
  answers.back().resolve(bugPage({"bug-3"}, "c3"));
  list.nextPage();
  answers.back().resolve(bugPage({"bug-4"}, "c4-new"));
  EXPECT_EQ(list.pageLabel(), QStringLiteral("Page 3 · 1 report"));
  list.previousPage();
  // The second visit to page two reports another next cursor, "c3-again". Going forward must still
  // send "c3", since a cursor already stored for a page is not replaced by a later answer.
  answers.back().resolve(bugPage({"bug-3"}, "c3-again"));
  list.nextPage();
  ASSERT_EQ(queries.size(), 5U);
  EXPECT_EQ(queries.back().cursor, "c3") << "the stored cursor of the third page";
  std::vector<std::optional<std::string>> cursors;
  for (const auto& query : queries) cursors.push_back(query.cursor);
  // In order: the first page without a cursor, page two, page three, back to two and forward to
  // three.
  EXPECT_EQ(cursors, (std::vector<std::optional<std::string>>{std::nullopt, "c2", "c3", "c2", "c3"}));
}

TEST_F(AdminBugReportListTest, AFilterChangeOnPageThreeGoesBackToTheFirstPageWithoutSelection) {
  open();
  list.nextPage();
  answers.back().resolve(bugPage({"bug-3"}, "c3"));
  list.nextPage();
  answers.back().resolve(bugPage({"bug-4"}, std::nullopt));
  list.select("bug-4");
  ASSERT_TRUE(list.selected());
  list.setFilters({.status = std::nullopt, .category = protocol::OnlineBugReportCategory::animation, .scope = std::nullopt});
  // The request for the first page has gone out, but the index changes only when its rows arrive,
  // so the number never gets ahead of what is shown.
  EXPECT_EQ(list.pageIndex(), 2U) << "the rows shown are still those of the third page";
  EXPECT_FALSE(queries.back().cursor);
  EXPECT_EQ(queries.back().filters.category, protocol::OnlineBugReportCategory::animation);
  // The answer contains the very report that was selected. An empty selection afterwards is
  // therefore due to the filter change and not to a missing row.
  answers.back().resolve(bugPage({"bug-4"}, std::nullopt));
  EXPECT_EQ(list.pageIndex(), 0U);
  EXPECT_FALSE(list.selected()) << "a new filter clears the selection even when the report is on the page";
}

TEST_F(AdminBugReportListTest, AReplacedReportShowsAtOnceAndTheReloadKeepsItSelected) {
  open();
  list.select("bug-1");
  // Both the row and the selected copy must change before any answer comes. The call also starts a
  // reload, which is the load resolved below.
  list.replaceReport(bugReport("bug-1", OnlineBugReportStatus::inProgress), true);
  ASSERT_TRUE(list.selected());
  EXPECT_EQ(list.selected()->status, OnlineBugReportStatus::inProgress);
  EXPECT_EQ(list.page()->reports[0].status, OnlineBugReportStatus::inProgress) << "shown before the reload";
  auto reloaded = bugPage({"bug-1", "bug-2"}, "c2");
  reloaded.reports[0].status = OnlineBugReportStatus::inProgress;
  answers.back().resolve(reloaded);
  EXPECT_TRUE(list.selected()) << "the reload keeps it";
}

// A search typed while a slow load runs is not dropped: it loads when that load ends, so the
// rows belong to the text in the field.
TEST_F(AdminBugReportListTest, ASearchAskedForDuringASlowLoadRunsAfterIt) {
  list.setActive(true);
  list.setSearchText(QStringLiteral("counter"));
  // The typing pause is over, but the unanswered first load holds the search back. Resolving that
  // load sends it at once, as the second query.
  scheduler.advance(400ms);
  EXPECT_EQ(queries.size(), 1U) << "the first load still runs";
  answers.back().resolve(bugPage({"bug-1", "bug-2"}, std::nullopt));
  ASSERT_EQ(queries.size(), 2U);
  EXPECT_EQ(queries.back().search, "counter");
  answers.back().resolve(bugPage({"bug-2"}, std::nullopt));
  EXPECT_EQ(list.page()->reports.size(), 1U);
  EXPECT_FALSE(list.loading());
}

// Paging waits for a running load: the next page of a new search takes that search's cursor,
// never the one of the rows it replaces, and the page number always belongs to the rows.
TEST_F(AdminBugReportListTest, NoPagingWhileALoadRunsAndANewSearchPagesWithItsOwnCursor) {
  open();
  list.setSearchText(QStringLiteral("counter"));
  scheduler.advance(400ms);
  ASSERT_EQ(queries.size(), 2U);
  // The rows on screen still carry the next cursor "c2" of the unfiltered list. Using it now would
  // mix two searches, so paging is off until the load ends.
  EXPECT_FALSE(list.canGoForward()) << "the old page's cursor belongs to another search";
  list.nextPage();
  EXPECT_EQ(queries.size(), 2U);
  EXPECT_EQ(list.pageLabel(), QStringLiteral("Page 1 · 2 reports"));
  answers.back().resolve(bugPage({"bug-7"}, "counter-c2"));
  ASSERT_TRUE(list.canGoForward());
  list.nextPage();
  ASSERT_EQ(queries.size(), 3U);
  EXPECT_EQ(queries.back().cursor, "counter-c2");
  // The label keeps page number and row count together: it stays at page 1 with the one row of the
  // search until the answer for page two replaces both.
  EXPECT_EQ(list.pageLabel(), QStringLiteral("Page 1 · 1 report")) << "until the second page arrives";
  answers.back().resolve(bugPage({"bug-8"}, std::nullopt));
  EXPECT_EQ(list.pageLabel(), QStringLiteral("Page 2 · 1 report"));
}

TEST_F(AdminBugReportListTest, AFailedLoadKeepsTheLastRowsAndRetryLoadsAgain) {
  open();
  list.select("bug-2");
  list.reload();
  // A failure only adds the error text; the two rows and the selection stay, so the administrator
  // does not lose their place.
  answers.back().rejectWith(std::runtime_error("Request timed out."));
  EXPECT_EQ(list.error(), QStringLiteral("Request timed out."));
  EXPECT_EQ(list.page()->reports.size(), 2U);
  EXPECT_TRUE(list.selected());
  list.reload();
  // The error goes when the new load starts, before it has an answer.
  EXPECT_FALSE(list.error()) << "a new load clears the banner";
}

}  // namespace admin_bug_reports_test
}  // namespace zelk::online::admin
