#include "accounts/account_gate_client.h"
#include "online/online_errors.h"
#include "online/online_game_client.h"
#include "profile/account_dialogs.h"
#include "profile/account_panel.h"
#include "profile/email_change.h"

#include <QSignalSpy>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include "support/account_panel_fakes.h"
#include "support/standin_server_fixture.h"

namespace zelk::online::profile {
namespace account_panel_end_to_end_test {

// Waits up to 15 seconds for the future. A failed one is rethrown as a runtime_error with the
// readable error text, so the test stops there with the reason.
template <typename T>
T settled(const Future<T>& future) {
  EXPECT_TRUE(test::waitUntil([&] { return future.isDone(); }, 15'000));
  if (future.hasError()) throw std::runtime_error(errorText(future.error()));
  return future.get();
}

// Submits through a fresh dialog state and waits for it to settle; the
// dialog's result when it succeeded, and what it says under its fields in `refusal`.
std::optional<QVariant> submitted(ProfileAccountController& panel,
                                  const std::function<void(ProfileAccountDialogState&)>& submit,
                                  QString* refusal = nullptr) {
  ProfileAccountDialogState dialog;
  dialog.setPanel(&panel);
  // The spy has to be listening before the submit, as the result is carried only by the signal's
  // argument.
  QSignalSpy succeeded(&dialog, &ProfileAccountDialogState::succeeded);
  submit(dialog);
  // The dialog must be busy as soon as the submit returns; otherwise the wait below would end at
  // once, before any answer.
  EXPECT_TRUE(dialog.busy());
  EXPECT_TRUE(test::waitUntil([&] { return !dialog.busy(); }, 15'000));
  // Copied out here because the dialog is destroyed when this function returns. A refused request
  // gives no result, so this text is how the caller learns why.
  if (refusal != nullptr) *refusal = dialog.refusal();
  if (succeeded.isEmpty()) return std::nullopt;
  return succeeded.front().front();
}

// A player signed in without a password (through the stand-in's test sign-in
// page) names the account, changes the e-mail by following the link the
// stand-in returns, sets a password and changes it, all through the panel.
TEST(AccountPanelAgainstStandin, APlayerChangesNameEmailAndPasswordsThroughThePanel) {
  // The server and the scheduler are declared before the clients that use them, so they are
  // destroyed after them.
  test::StandinServer server;
  server.start({QStringLiteral("--external-sign-in-test-page")});
  QtEventLoopScheduler scheduler;
  OnlineGameClient client(server.onlineClientDependencies(scheduler));
  const auto serverUrl = server.productionUrl(0).toString();
  const auto external = settled(client.beginGoogleLogin(serverUrl));
  const QUrl page(QString::fromStdString(external.authUrl));
  ASSERT_EQ(test::StandinServer::browse(page), 200);
  // The form starts as a copy of the page's own query, so the parameters of this sign-in go back
  // along with the e-mail. The address itself is then used without its query.
  QUrlQuery form(page);
  // QUrlQuery takes values already percent-encoded, hence %40 for the at sign.
  form.addQueryItem(QStringLiteral("email"), QStringLiteral("nova%40example.test"));
  ASSERT_EQ(test::StandinServer::browse(page.adjusted(QUrl::RemoveQuery), form.toString(QUrl::FullyEncoded).toUtf8()),
            200);
  ASSERT_TRUE(settled(client.completeGoogleLogin(external.flowId)));
  ASSERT_TRUE(client.account());
  ASSERT_FALSE(client.account()->hasPassword);

  test::NotifierLines notifier;
  test::RecordingBrowser browser;
  ProfileAccountController panel;
  panel.setClientObject(&client);
  panel.setServices({.browser = &browser});

  ASSERT_TRUE(submitted(panel, [](auto& dialog) { dialog.submitUsername(QStringLiteral(" Nova ")); }));
  EXPECT_EQ(panel.accountName(), "Nova");

  const auto start = submitted(panel, [](auto& dialog) {
    // The current password is left empty because this account has none yet.
    dialog.submitEmailChange(QStringLiteral("nova.new@example.test"), QString());
  });
  ASSERT_TRUE(start) << notifier.lines.join('\n').toStdString();
  ProfileEmailVerificationState verification;
  // Connected before the start is handed over, so a completion cannot be missed.
  QSignalSpy completed(&verification, &ProfileEmailVerificationState::completed);
  verification.setPanel(&panel);
  verification.setStart(*start);
  EXPECT_EQ(verification.email(), "nova.new@example.test");
  ASSERT_TRUE(verification.hasDevelopmentLink());
  verification.openDevelopmentLink();
  ASSERT_EQ(browser.opened.size(), 1u);
  EXPECT_EQ(browser.opened.front().scheme(), "https");
  EXPECT_EQ(test::StandinServer::browse(browser.opened.front()), 200);
  // Opening the link changes the address on the server only; the panel shows the new one once the
  // verification has noticed it.
  ASSERT_TRUE(test::waitUntil([&] { return completed.count() == 1; }, 15'000));
  EXPECT_EQ(panel.email(), "nova.new@example.test");

  ASSERT_TRUE(submitted(panel, [](auto& dialog) {
    dialog.submitSetPassword(QStringLiteral("first-secret-1"), QStringLiteral("first-secret-1"));
  }));
  EXPECT_TRUE(panel.hasPassword());

  QString refusal;
  // The refused attempt must leave the first password in force, which the next change proves by
  // using it as the current one.
  EXPECT_FALSE(submitted(
      panel,
      [](auto& dialog) {
        dialog.submitChangePassword(QStringLiteral("not-it"), QStringLiteral("second-secret-2"),
                                    QStringLiteral("second-secret-2"));
      },
      &refusal));
  EXPECT_EQ(refusal, "The current password is wrong.");
  ASSERT_TRUE(submitted(panel, [](auto& dialog) {
    dialog.submitChangePassword(QStringLiteral("first-secret-1"), QStringLiteral("second-secret-2"),
                                QStringLiteral("second-secret-2"));
  }));

  // A new client holds nothing from the panel's session, so its login succeeds only if the server
  // itself stored the new e-mail and password.
  OnlineGameClient later(server.onlineClientDependencies(scheduler));
  const auto signedIn = settled(later.login("nova.new@example.test", "second-secret-2", serverUrl));
  EXPECT_EQ(signedIn.account.username, "Nova");
}

}  // namespace account_panel_end_to_end_test
}  // namespace zelk::online::profile
