/*
 * Checks how an e-mail change waits for its confirmation: the resend countdown, which development
 * links may be opened, and the repeated check that asks the client whether the address has been
 * confirmed. Fake services are passed to the panel, and the verification state works through that
 * panel. The time rules run on a manual clock, so a test advances it, counts the calls, answers
 * the newest reply and advances again. A check that has no answer yet holds back the next one, so
 * the order of answering and advancing matters.
 */
#include "profile/email_change.h"

#include "accounts/account_gate_client.h"
#include "profile/account_panel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "support/account_panel_fakes.h"
#include "support/manual_scheduler.h"

namespace zelk::online::profile {
namespace email_change_test {

using namespace std::chrono_literals;
using protocol::OnlineEmailVerificationStart;

class EmailVerificationTest : public ::testing::Test {
 protected:
  EmailVerificationTest() {
    client.current = test::panelAccount("Mira", "mira@example.test");
    panel.setServices({.client = &client, .scheduler = &scheduler, .browser = &browser});
  }

  protocol::UtcDateTime now() const { return std::chrono::time_point_cast<std::chrono::microseconds>(scheduler.now()); }

  // Both times are counted from the scheduler's clock at the moment of the call, so a flow made
  // after an advance() gets its full duration.
  OnlineEmailVerificationStart flow(std::string id, std::chrono::milliseconds expiresIn,
                                    std::chrono::milliseconds resendIn = 60s) const {
    return {.flowId = std::move(id),
            .email = "new@example.test",
            .expiresAtUtc = now() + expiresIn,
            .resendAvailableAtUtc = now() + resendIn,
            .developmentUrl = "/account/verify?flow=f&code=c"};
  }

  // The panel goes in before the start, so its services are within reach once the flow is set. The
  // caller owns the state and can destroy it early.
  std::unique_ptr<ProfileEmailVerificationState> open(const OnlineEmailVerificationStart& start) {
    auto state = std::make_unique<ProfileEmailVerificationState>();
    state->setPanel(&panel);
    state->setStart(QVariant::fromValue(start));
    return state;
  }

  // Declared before the panel, so the services outlive the controller that keeps their addresses.
  test::ManualScheduler scheduler;
  test::FakeAccountPanelClient client;
  test::RecordingBrowser browser;
  test::NotifierLines notifier;
  ProfileAccountController panel;
};

TEST(ResendCountdown, CountsWholeSecondsUpToSixty) {
  const protocol::UtcDateTime now{std::chrono::seconds{1'000'000}};
  struct Case {
    std::chrono::milliseconds left;
    int shown;
  };
  // Parts of a second are dropped and the result is held between 0 and 60: 45.7 s gives 45, 90 s
  // gives 60, and 999 ms or a moment already past gives 0.
  for (const auto& row : {Case{45'700ms, 45}, Case{90s, 60}, Case{999ms, 0}, Case{0ms, 0}, Case{-5s, 0}}) {
    EXPECT_EQ(resendCountdownSeconds(now, now + row.left), row.shown) << row.left.count();
  }
}

TEST(VerificationLink, OpensOnlyWebLinksOfADevelopmentOrLoopbackServer) {
  struct Case {
    const char* server;
    bool serverMayHandOutLinks;
    const char* link;
    const char* opened;  // none: nothing opens
  };
  // A relative link takes host and port from the server, with wss turned into https. Plain http
  // passes for a ws server but not for a wss one, other schemes open nothing, and without the
  // server's permission even a link to its own host is refused.
  for (const auto& row : {
           Case{"wss://localhost:9443/ws", true, "/account/verify?flow=f&code=c",
                "https://localhost:9443/account/verify?flow=f&code=c"},
           Case{"ws://127.0.0.1:8080/ws", true, "http://127.0.0.1:8080/account/verify", "http://127.0.0.1:8080/account/verify"},
           Case{"wss://dev.example.test/ws", true, "https://dev.example.test/verify", "https://dev.example.test/verify"},
           Case{"wss://dev.example.test/ws", true, "http://dev.example.test/verify", nullptr},
           Case{"wss://localhost:9443/ws", true, "javascript:alert(1)", nullptr},
           Case{"wss://localhost:9443/ws", true, "file:///etc/passwd", nullptr},
           Case{"wss://play.example.test/ws", false, "https://play.example.test/verify", nullptr},
       }) {
    SCOPED_TRACE(row.link);
    const auto target = verificationLinkToOpen(QString::fromLatin1(row.server), row.serverMayHandOutLinks,
                                               QString::fromLatin1(row.link));
    if (row.opened == nullptr) {
      EXPECT_FALSE(target) << target->toString().toStdString();
    } else {
      ASSERT_TRUE(target);
      EXPECT_EQ(target->toString(), QString::fromLatin1(row.opened));
    }
  }
}

TEST_F(EmailVerificationTest, ChecksSevenHundredFiftyMillisecondsAfterEachAnswerAndClosesOnTheAccount) {
  const auto state = open(flow("flow-1", 10min));
  QSignalSpy completed(state.get(), &ProfileEmailVerificationState::completed);
  // 749 ms and then 1 ms pin the delay to exactly 750 ms.
  scheduler.advance(749ms);
  EXPECT_EQ(client.count("completeEmailChange"), 0);
  scheduler.advance(1ms);
  ASSERT_EQ(client.count("completeEmailChange"), 1);
  // The first check is still unanswered, so the passing time must not start another.
  scheduler.advance(5s);
  EXPECT_EQ(client.count("completeEmailChange"), 1) << "never two checks at once";

  // An empty answer means not confirmed yet. The next delay runs from this answer, not from the
  // previous check, which was 5 s ago.
  client.completionReplies.back().resolve(std::nullopt);
  scheduler.advance(749ms);
  EXPECT_EQ(client.count("completeEmailChange"), 1);
  scheduler.advance(1ms);
  ASSERT_EQ(client.count("completeEmailChange"), 2);
  client.completionReplies.back().reject(std::make_exception_ptr(std::runtime_error("lost")));
  scheduler.advance(750ms);
  ASSERT_EQ(client.count("completeEmailChange"), 3) << "a failed check is tried again";
  EXPECT_EQ(client.calls.back().arguments, QStringList{"flow-1"});

  client.completionReplies.back().resolve(test::panelAccount("Mira", "new@example.test"));
  EXPECT_EQ(completed.count(), 1);
  // The account ended the wait, so no further check may follow.
  scheduler.advance(10s);
  EXPECT_EQ(client.count("completeEmailChange"), 3);
}

TEST_F(EmailVerificationTest, StopsAtTheExpiryAndAResendGoesOnWithTheNewFlowsExpiry) {
  const auto state = open(flow("flow-1", 2s, 1s));
  // The server keeps answering "pending".
  for (int i = 0; i < 10; ++i) {
    scheduler.advance(750ms);
    // Goes through all replies so far, so those already answered are resolved again.
    for (auto& reply : client.completionReplies) reply.resolve(std::nullopt);
  }
  // The answers come at 750, 1500 and 2250 ms. The third arrives after the 2 s expiry, so no
  // fourth check follows, although the loop runs on to 7.5 s.
  const int checksBeforeExpiry = client.count("completeEmailChange");
  EXPECT_EQ(checksBeforeExpiry, 3);
  EXPECT_FALSE(state->polling()) << "the wait ended at the expiry";
  EXPECT_EQ(state->resendCountdown(), 0);

  state->resend();
  ASSERT_EQ(client.count("resendEmailVerification"), 1);
  // The new flow's 10 minutes count from now, so the checks start again although the first flow
  // has expired.
  client.startReplies.back().resolve(flow("flow-2", 10min));
  EXPECT_TRUE(state->polling());
  EXPECT_EQ(state->resendCountdown(), 60);
  scheduler.advance(750ms);
  ASSERT_EQ(client.count("completeEmailChange"), checksBeforeExpiry + 1);
  EXPECT_EQ(client.calls.back().arguments, QStringList{"flow-2"});
}

TEST_F(EmailVerificationTest, AResendWaitsForItsTimeAndItsFailureKeepsTheFlow) {
  const auto state = open(flow("flow-1", 10min, 45'700ms));
  // Too early, with 45.7 s still to go, so nothing is sent.
  state->resend();
  EXPECT_EQ(client.count("resendEmailVerification"), 0);
  EXPECT_EQ(state->resendCountdown(), 45);
  // Lands exactly on the permitted time, which already counts as allowed.
  scheduler.advance(45'700ms);
  state->resend();
  // The first resend is still unanswered, so this one is dropped.
  state->resend();
  ASSERT_EQ(client.count("resendEmailVerification"), 1);
  client.startReplies.back().reject(std::make_exception_ptr(std::runtime_error("Too many e-mails.")));
  // Compares only the end of the line, leaving open what the notifier puts before the message.
  EXPECT_TRUE(notifier.lines.back().endsWith("Too many e-mails."));
  EXPECT_EQ(state->flow()->flowId, "flow-1");
}

TEST_F(EmailVerificationTest, ClosingTheDialogStopsTheChecks) {
  auto state = open(flow("flow-1", 10min));
  scheduler.advance(750ms);
  ASSERT_EQ(client.count("completeEmailChange"), 1);
  state->dispose();
  // An answer that comes after dispose() must not schedule the next check.
  client.completionReplies.back().resolve(std::nullopt);
  scheduler.advance(10s);
  EXPECT_EQ(client.count("completeEmailChange"), 1);

  auto destroyed = open(flow("flow-2", 10min));
  // Destroyed without dispose() while its first check is still due, so the destructor has to end
  // the wait too. The count stays at the one check of the first flow.
  destroyed.reset();
  scheduler.advance(10s);
  EXPECT_EQ(client.count("completeEmailChange"), 1);
}

TEST_F(EmailVerificationTest, TheDevelopmentLinkIsOfferedAndOpenedOnlyWhereTheServerMayHandItOut) {
  const auto state = open(flow("flow-1", 10min));
  ASSERT_TRUE(state->hasDevelopmentLink());
  state->openDevelopmentLink();
  ASSERT_EQ(browser.opened.size(), 1u);
  EXPECT_EQ(browser.opened.front().toString(), "https://localhost:9443/account/verify?flow=f&code=c");

  // The permission is looked up at each call: withdrawing it hides the link of a flow that is
  // already open.
  client.linksAllowed = false;
  EXPECT_FALSE(state->hasDevelopmentLink());
  state->openDevelopmentLink();
  EXPECT_EQ(browser.opened.size(), 1u);

  client.linksAllowed = true;
  auto withoutLink = flow("flow-2", 10min);
  // Even with permission there is nothing to offer when the flow carries no link.
  withoutLink.developmentUrl.reset();
  EXPECT_FALSE(open(withoutLink)->hasDevelopmentLink());
}

}  // namespace email_change_test
}  // namespace zelk::online::profile
