/*
 * Checks the records for sending bug and player reports and for administering them. Submissions
 * and administrator changes are validated before they become JSON, so their tests look at refusals
 * and at what is trimmed. Rows, overviews and pages are read from JSON, where older status names
 * are folded into current ones and some absent parts get defaults. Failures are compared as text
 * through readFailure, which answers "accepted" when nothing is thrown.
 */
#include "report_records.h"

#include "support/read_failure.h"

#include <gtest/gtest.h>

namespace zelk::protocol {
namespace report_records_test {

using test::keysOf;
using test::objectFrom;
using test::readFailure;

// Gives either "accepted" or the text of the refusal, so both outcomes can be compared with a
// plain string.
std::string validation(const OnlineBugReportSubmission& submission) {
  return readFailure([&] { submission.validate(); });
}

TEST(ReportRecords, ABugReportIsCheckedBeforeItIsSent) {
  // A message of blanks counts as empty, because the check looks at the trimmed text.
  OnlineBugReportSubmission report{.message = "   ", .gameMode = "normal"};
  EXPECT_EQ(validation(report), "format: Describe the bug before sending it.");
  // The raw text is 4,004 characters long. It passes because the limit of 4,000 applies after
  // trimming, and the trimmed text is also what toJson writes.
  report.message = "  " + std::string(4000, 'x') + " \n";
  EXPECT_EQ(validation(report), "accepted");
  EXPECT_EQ(report.toJson().at("message").as_string().size(), 4000U) << "sent trimmed";
  report.message = std::string(4001, 'x');
  EXPECT_EQ(validation(report), "format: The bug report is too long.");
  // Counted in UTF-16 units: 2,000 characters outside the basic plane are 4,000 units.
  report.message.clear();
  // Each character is four bytes in UTF-8 and a surrogate pair in UTF-16. Counting bytes would
  // give 8,000 and refuse this text; counting code points would give 2,001 after the next append
  // and wrongly let it pass.
  for (int i = 0; i < 2000; ++i) report.message += "\xF0\x9F\x83\x8F";
  EXPECT_EQ(validation(report), "accepted");
  report.message += "x";
  EXPECT_EQ(validation(report), "format: The bug report is too long.");

  // The card scope makes the card id mandatory, and one of blanks does not count.
  report = OnlineBugReportSubmission{.message = "Wrong", .scope = OnlineBugReportScope::card, .cardId = "  ", .gameMode = "ranked"};
  EXPECT_EQ(validation(report), "format: Choose the card concerned by the bug.");
  // Blanks around the id matter only for the emptiness test; unlike the message, the id is not
  // trimmed on writing.
  report.cardId = " TW01-001 ";
  EXPECT_EQ(validation(report), "accepted");
  const auto json = report.toJson();
  EXPECT_EQ(json.at("cardId"), " TW01-001 ") << "the card id is sent as it stands";
  EXPECT_EQ(keysOf(json), (std::vector<std::string>{"message", "category", "scope", "cardId", "gameMode", "clientVersion"}));
  EXPECT_EQ(json.at("clientVersion"), "alpha.24");
  // Without a scope the report is not tied to a card, so no card id is asked for.
  EXPECT_EQ(validation(OnlineBugReportSubmission{.message = "Global", .gameMode = "normal"}), "accepted");
}

TEST(ReportRecords, APlayerReportOfAFriendMessageNeedsTheMessage) {
  // Here toJson itself refuses, so a report of a friend message cannot be written without naming
  // the message.
  const OnlinePlayerReportSubmission unnamed{.source = OnlinePlayerReportSource::friendMessage, .messageId = " "};
  EXPECT_EQ(readFailure([&] { (void)unnamed.toJson(); }), "format: Choose the message to report.");
  const OnlinePlayerReportSubmission named{.source = OnlinePlayerReportSource::friendMessage, .messageId = " m-1 "};
  // The message id is trimmed on writing, in contrast to the card id of a bug report.
  EXPECT_EQ(named.toJson(), objectFrom(R"({"source":"friend_message","messageId":"m-1"})"));
  // A report on the current opponent carries its source alone, with no messageId key.
  EXPECT_EQ(OnlinePlayerReportSubmission::currentOpponent().toJson(), objectFrom(R"({"source":"match"})"));
}

TEST(ReportRecords, StatusNamesReadTheLegacyNamesAndNothingElse) {
  struct Case {
    std::string name;
    std::string read;
  };
  // Three older names fold into current ones: "fixed" becomes in_progress, "duplicate" and
  // "rejected" become closed. Case counts, so "Closed" is unknown.
  const std::vector<Case> cases{{"new", "new"},       {"in_progress", "in_progress"}, {"fixed", "in_progress"},
                                {"closed", "closed"}, {"duplicate", "closed"},        {"rejected", "closed"},
                                {"Closed", "format: Unknown bug report status: Closed"}};
  for (const auto& c : cases) {
    std::string got;
    const auto failure = readFailure([&] { got = std::string(wireName(onlineBugReportStatusFromWireName(c.name))); });
    // One expected column serves both outcomes: the wire name when the read succeeds, the error
    // text when it throws.
    EXPECT_EQ(failure == "accepted" ? got : failure, c.read) << c.name;
  }
  // The status sets are separate: "closed" is valid for a bug report and unknown for a player
  // report.
  EXPECT_EQ(readFailure([] { (void)onlinePlayerReportStatusFromWireName("closed"); }),
            "format: Unknown player report status: closed");
  // The wire name is "friend_message"; the spelling of the C++ enumerator is not accepted.
  EXPECT_EQ(readFailure([] { (void)onlinePlayerReportSourceFromWireName("friendMessage"); }),
            "format: Unknown player report source: friendMessage");
  EXPECT_EQ(readFailure([] { (void)onlineModerationActionTypeFromWireName("ban"); }),
            "format: Unknown moderation action type: ban");
}

// The row holds the older status "fixed" and no administrator note, which the test below uses to
// check folding and defaults.
const char* const bugRow =
    R"({"reportId":"b1","category":"rules","scope":"global","message":"m","status":"fixed",)"
    R"("createdAtUtc":"2026-01-01T00:00:00.000Z","updatedAtUtc":"2026-01-02T00:00:00.000Z"})";

TEST(ReportRecords, ABugReportRowReadsDefaultsAndWritesWireNames) {
  const auto row = OnlineAdminBugReport::fromJson(objectFrom(bugRow));
  EXPECT_EQ(row.status, OnlineBugReportStatus::inProgress);
  EXPECT_EQ(row.adminNote, "");
  const auto json = row.toJson();
  // The older name is not preserved: "fixed" was read as inProgress and goes out under the current
  // name.
  EXPECT_EQ(json.at("status"), "in_progress");
  EXPECT_EQ(json.at("adminNote"), "");
  EXPECT_EQ(OnlineAdminBugReport::fromJson(json), row);

  // Each broken variant starts again from the good row, so just one member is wrong at a time. The
  // three faults give three kinds of error: format for the date, argument for the category, type
  // for the missing message.
  auto bad = objectFrom(bugRow);
  bad["resolvedAtUtc"] = "yesterday";
  EXPECT_TRUE(readFailure([&] { (void)OnlineAdminBugReport::fromJson(bad); }).starts_with("format"));
  bad = objectFrom(bugRow);
  bad["category"] = "visual";
  EXPECT_TRUE(readFailure([&] { (void)OnlineAdminBugReport::fromJson(bad); }).starts_with("argument"));
  bad = objectFrom(bugRow);
  bad.erase("message");
  EXPECT_EQ(readFailure([&] { (void)OnlineAdminBugReport::fromJson(bad); }), "type");
}

TEST(ReportRecords, OverviewsKeepTheLaterOfTwoNamesForOneStatusAndCountZeroWhenAbsent) {
  const auto overview =
      OnlineAdminBugReportOverview::fromJson(objectFrom(R"({"statusCounts":{"closed":4,"new":2,"duplicate":7}})"));
  // "closed" and "duplicate" are the same status after folding. The later count replaces the
  // earlier one, giving 7 and not the sum 11, so the order of the JSON members matters.
  EXPECT_EQ(overview.count(OnlineBugReportStatus::closed), 7);
  EXPECT_EQ(overview.count(OnlineBugReportStatus::newReport), 2);
  EXPECT_EQ(overview.count(OnlineBugReportStatus::inProgress), 0);
  // An unknown status name fails the whole overview instead of being skipped.
  EXPECT_TRUE(readFailure([] { (void)OnlineAdminBugReportOverview::fromJson(objectFrom(R"({"statusCounts":{"open":1}})")); })
                  .starts_with("format"));

  // A page without an overview still has one to ask, and it counts zero.
  const auto page = OnlineAdminPlayerReportPage::fromJson(objectFrom(R"({"reports":[]})"));
  EXPECT_EQ(page.overview.newCount(), 0);
  EXPECT_FALSE(page.nextCursor);
  EXPECT_EQ(OnlineAdminBugReportPage::fromJson(objectFrom(R"({})")).overview.count(OnlineBugReportStatus::newReport), 0);
  EXPECT_TRUE(readFailure([] { (void)OnlineAdminBugReportPage::fromJson(objectFrom(R"({"reports":[1]})")); })
                  .starts_with("format"));
}

TEST(ReportRecords, APlayerReportWithItsSanctionRoundTrips) {
  const auto report = OnlineAdminPlayerReport::fromJson(objectFrom(
      R"({"reportId":"p1","reportedUsername":"Rex","source":"friend_message","sourceId":"m-3",)"
      R"("evidence":{"message":{"body":"hi"}},"status":"handled",)"
      R"("linkedAction":{"actionId":"a1","accountId":"acc-2","type":"game_chat_mute","startsAtUtc":"2026-01-01T00:00:00.000Z",)"
      R"("endsAtUtc":"2026-01-08T00:00:00.000Z","createdAtUtc":"2026-01-01T00:00:00.000Z"},)"
      R"("createdAtUtc":"2026-01-01T00:00:00.000Z","updatedAtUtc":"2026-01-01T00:00:00.000Z"})"));
  // ASSERT ends the test here if the sanction is missing, because the following lines dereference
  // it.
  ASSERT_TRUE(report.linkedAction);
  EXPECT_EQ(report.linkedAction->type, OnlineModerationActionType::gameChatMute);
  EXPECT_EQ(report.linkedAction->adminNote, "");
  EXPECT_EQ(OnlineAdminPlayerReport::fromJson(report.toJson()), report);
  // Starting from the record's own valid output leaves the evidence as the only fault: it must be
  // an object, not text.
  auto withBadEvidence = report.toJson();
  withBadEvidence["evidence"] = "text";
  EXPECT_EQ(readFailure([&] { (void)OnlineAdminPlayerReport::fromJson(withBadEvidence); }), "type");
}

TEST(ReportRecords, AdministratorChangesTrimWhatTheyCarry) {
  const OnlineAdminBugReportUpdate unnamed{.reportId = " "};
  EXPECT_EQ(readFailure([&] { (void)unnamed.toJson(); }), "format: Choose a bug report.");
  // One character over the limit of 4,000 that also applies to bug report messages.
  const OnlineAdminBugReportUpdate longNote{.reportId = "b", .adminNote = std::string(4001, 'n')};
  EXPECT_EQ(readFailure([&] { (void)longNote.toJson(); }), "format: The administrator note is too long.");
  const OnlineAdminBugReportUpdate closing{.reportId = " b1 ", .status = OnlineBugReportStatus::closed, .adminNote = " ok "};
  // Comparing Boost.JSON objects ignores member order, so this checks names and trimmed values but
  // not their sequence.
  EXPECT_EQ(closing.toJson(), objectFrom(R"({"reportId":"b1","status":"closed","adminNote":"ok"})"));
  // The note is trimmed while the target account id keeps its blanks, and the end time gains
  // milliseconds.
  const OnlineAdminModerationActionRequest request{.reportId = "p1",
                                                   .targetAccountId = " acc ",
                                                   .type = OnlineModerationActionType::onlineBan,
                                                   .endsAtUtc = parseIsoDateTime("2026-02-01T00:00:00Z"),
                                                   .adminNote = " spam "};
  EXPECT_EQ(request.toJson(),
            objectFrom(R"({"reportId":"p1","targetAccountId":" acc ","type":"online_ban","endsAtUtc":"2026-02-01T00:00:00.000Z","adminNote":"spam"})"));
}

}  // namespace report_records_test
}  // namespace zelk::protocol
