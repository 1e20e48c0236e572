/*
 * Tests how the monitor screen asks for snapshots and what it reports when they are late, stale or
 * refused. The fixture records each request with its time and its promise, so a test decides when
 * and how it is answered while a manual scheduler moves the time. The remaining tests cover the
 * texts of failures: these are kept in a form that can be read again after a change of language,
 * and it matters whether the client or the server wrote them.
 */
#include <gtest/gtest.h>

#include "monitor/monitor_screen.h"
#include "online/online_errors.h"
#include "support/french_catalogue.h"
#include "support/manual_scheduler.h"

#include <deque>

namespace zelk::online::monitor {
namespace monitor_screen_test {

using namespace std::chrono_literals;

class MonitorScreenTest : public ::testing::Test {
 protected:
  // Both callbacks read the fixture when they are called, so a test can change administrator after
  // the screen has been built. The promise stays in sent and the screen gets its future, which is
  // why resolving sent[n] later reaches the screen.
  MonitorScreenState::Requests requests() {
    return {.snapshot =
                [this] {
                  sent.emplace_back(scheduler.now(), Promise<protocol::OnlineServerMonitorView>{});
                  return sent.back().second.future();
                },
            .isAdministrator = [this] { return administrator; }};
  }
  test::ManualScheduler scheduler;
  bool administrator = true;
  // A deque keeps references to its elements valid when another request is added at the end.
  std::deque<std::pair<Scheduler::Clock::time_point, Promise<protocol::OnlineServerMonitorView>>> sent;
  // Stays the last member: it is built from the scheduler and its callbacks use the members above,
  // so it has to be created after them and destroyed before them.
  MonitorScreenState screen{scheduler, requests()};
};

// Ten seconds is more than two refresh periods, so this covers the repeated requests as well as
// the first one.
TEST_F(MonitorScreenTest, ATesterSendsNoRequest) {
  administrator = false;
  screen.setActive(true);
  scheduler.advance(10s);
  EXPECT_TRUE(sent.empty());
}

// The four seconds run from one request to the next, not from the answer. With answers after 3
// seconds, requests can go out at 0, 4 and 8, which meets the minimum of three; waiting 4 seconds
// after each answer would give only 0 and 7 within the 12 seconds.
TEST_F(MonitorScreenTest, SlowAnswersSpaceTheRefreshesFourSecondsApart) {
  screen.setActive(true);
  for (int second = 0; second < 12; ++second) {
    scheduler.advance(1s);
    // Each request takes 3 seconds.
    for (auto& [sentAt, answer] : sent) {
      if (!answer.isDone() && scheduler.now() - sentAt >= 3s) answer.resolve(protocol::OnlineServerMonitorView{});
    }
  }
  ASSERT_GE(sent.size(), 3U);
  for (std::size_t index = 1; index < sent.size(); ++index) {
    EXPECT_GE(sent[index].first - sent[index - 1].first, 4s) << index;
  }
  screen.setActive(false);
  // Counted after the screen is switched off, so that a request sent earlier does not matter; from
  // here on the count must stand still.
  const auto before = sent.size();
  scheduler.advance(10s);
  EXPECT_EQ(sent.size(), before);
}

// setActive sends sent[0], and each refresh that follows an answer sends the next one at once, so
// the indexes follow the calls. The order matters: the good second answer clears the degraded
// state, and the failure then has to bring it back without dropping the snapshot.
TEST_F(MonitorScreenTest, AStaleSnapshotOrAFailureDegradesTheHeader) {
  EXPECT_EQ(screen.statusPill(), QStringLiteral("DEGRADED")) << "before the first snapshot";
  screen.setActive(true);
  protocol::OnlineServerMonitorView stale;
  stale.stale = true;
  sent[0].second.resolve(stale);
  EXPECT_EQ(screen.statusPill(), QStringLiteral("DEGRADED"));
  EXPECT_EQ(screen.problemLine(), QStringLiteral("Telemetry is temporarily incomplete."));
  screen.refresh();
  sent[1].second.resolve(protocol::OnlineServerMonitorView{});
  EXPECT_EQ(screen.statusPill(), QStringLiteral("LIVE"));
  screen.refresh();
  sent[2].second.rejectWith(std::runtime_error("Request timed out."));
  EXPECT_EQ(screen.statusPill(), QStringLiteral("DEGRADED"));
  EXPECT_TRUE(screen.snapshot()) << "the last snapshot stays";
}

// A snapshot without servers still gives the grid one card, under a fixed id and name, instead of
// an empty section.
TEST(MonitorServerNodesTest, AnEmptyServerListGivesOneConnectedServerCard) {
  protocol::OnlineServerMonitorView snapshot;
  const auto nodes = monitorServerNodes(snapshot);
  ASSERT_EQ(nodes.size(), 1U);
  EXPECT_EQ(nodes[0].serverId, "connected-server");
  EXPECT_EQ(nodes[0].displayName, "Connected server");
}

// The same failure is read in French, then in English, then a new one in French again. No request
// is sent between the first two readings, so the text must be translated when it is read and not
// when the failure arrives.
TEST_F(MonitorScreenTest, AFailureReadsInTheLanguageShownAndSoDoesAServersMessage) {
  test::FrenchCatalogue french(R"({
    "Server request timed out ({request}).":{"fr":"La requête au serveur a expiré ({request})."},
    "Reported: {name}":{"fr":"Signalé : {name}"}
  })");
  screen.setActive(true);
  sent[0].second.rejectWith(TimeoutError("Server request timed out (getServerMonitorSnapshot, r-1).", 4s));
  const QString shown = QString::fromUtf8("La requête au serveur a expiré (getServerMonitorSnapshot, r-1).");
  EXPECT_EQ(screen.error(), shown);
  EXPECT_EQ(screen.problemLine(), shown);
  (void)french.controller().setLanguage(QStringLiteral("en"));
  EXPECT_EQ(screen.error(), QStringLiteral("Server request timed out (getServerMonitorSnapshot, r-1)."));

  (void)french.controller().setLanguage(QStringLiteral("fr"));
  screen.refresh();
  sent[1].second.rejectWith(OnlineRequestException("refused", "Reported: Mira", false));
  EXPECT_EQ(screen.error(), QString::fromUtf8("Signalé\u00A0: Mira"));
}

// A failed request's text in French: the client's own texts are looked up with their values
// put back; a server's message is looked up among the texts it serves, and one they lack is
// shown as written.
TEST(MonitorFailureTexts, TheClientsOwnTextsAndAServersMessagesReadInFrench) {
  test::FrenchCatalogue french(R"({
    "Administrator access is required.":{"fr":"L'accès administrateur est requis."},
    "Server request timed out ({request}).":{"fr":"La requête au serveur a expiré ({request})."},
    "Account banned.":{"fr":"Compte banni."},
    "Reported: {name}":{"fr":"Signalé : {name}"}
  })");
  struct Case {
    // An exception_ptr lets one table hold failures of different types; the type decides whether
    // the text counts as the server's.
    std::exception_ptr failure;
    const char* shown;
    bool fromServer;
  };
  // "Account banned" lacks the full stop of the catalogue's text and so stays as written, which
  // shows that the lookup is exact outside the placeholders. A placeholder may take in a comma and
  // spaces: {request} stands for "getServerMonitorSnapshot, r-7".
  const Case cases[]{
      {std::make_exception_ptr(StateError("Administrator access is required.")),
       "L'accès administrateur est requis.", false},
      {std::make_exception_ptr(TimeoutError("Server request timed out (getServerMonitorSnapshot, r-7).",
                                            std::chrono::milliseconds{4000})),
       "La requête au serveur a expiré (getServerMonitorSnapshot, r-7).", false},
      // The server's words are looked up as written, its patterns taking the values it put in.
      {std::make_exception_ptr(OnlineRequestException("banned", "Account banned.", false)), "Compte banni.", true},
      {std::make_exception_ptr(OnlineRequestException("x", "Reported: Mira", false)), "Signalé\u00A0: Mira", true},
      {std::make_exception_ptr(OnlineRequestException("x", "No French for this.", false)), "No French for this.",
       true},
      {std::make_exception_ptr(OnlineRequestException("x", "Account banned", false)), "Account banned", true},
      {std::make_exception_ptr(std::runtime_error("Something else.")), "Something else.", false},
  };
  for (const auto& c : cases) {
    const auto text = failureText(c.failure);
    EXPECT_EQ(text.fromServer, c.fromServer) << c.shown;
    EXPECT_EQ(shownFailureText(text), QString::fromUtf8(c.shown));
  }
  (void)french.controller().setLanguage(QStringLiteral("en"));
  // Reading the first failure in English gives its source text back, so the French cases above
  // leave nothing behind in it.
  EXPECT_EQ(shownFailureText(failureText(cases[0].failure)), "Administrator access is required.");
}

}  // namespace monitor_screen_test
}  // namespace zelk::online::monitor
