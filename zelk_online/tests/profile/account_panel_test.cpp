/*
 * Tests the account panel and its dialogs against a fake client that records each call and holds
 * its reply until the test resolves or rejects it. That lets a test look at the state while a
 * request is under way, then decide how it ends. The panel passes requests to the client and the
 * languages service, and a dialog reports through its busy flag, its refusal text and its
 * succeeded signal. Expectations follow a reply directly, without a wait, so answers must take
 * effect within the resolve or reject call.
 */
#include "profile/account_dialogs.h"
#include "profile/account_panel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

#include "support/account_panel_fakes.h"
#include "support/manual_scheduler.h"

namespace zelk::online::profile {
namespace account_panel_test {

using test::panelAccount;

protocol::OnlineEmailVerificationStart startOf(std::string flowId) {
  protocol::OnlineEmailVerificationStart start;
  start.flowId = std::move(flowId);
  return start;
}

class AccountPanelTest : public ::testing::Test {
 protected:
  AccountPanelTest() {
    client.current = panelAccount("Mira", "mira@example.test");
    panel.setServices({.client = &client, .languages = &languages, .scheduler = &scheduler});
    dialog.setPanel(&panel);
  }

  bool lastLineIs(const QString& message) const {
    return !notifier.lines.isEmpty() && notifier.lines.back().endsWith(message);
  }

  // The fakes come before the panel and the dialog so that they outlive them: members are
  // destroyed in reverse order, and the panel holds plain pointers to the fakes.
  test::ManualScheduler scheduler;
  test::FakeAccountPanelClient client;
  test::FakeAccountPanelLanguages languages;
  test::NotifierLines notifier;
  ProfileAccountController panel;
  ProfileAccountDialogState dialog;
};

TEST_F(AccountPanelTest, ShowsTheAccountsPublicNameAndKeepsTheLastAccountWhileTheClientHasNone) {
  struct Case {
    std::optional<std::string> username;
    std::string email;
    QString shown;
  };
  // The name shown is the trimmed username, then the e-mail, then "Player". A username of spaces
  // alone counts as none, as the third row shows.
  for (const auto& row : {Case{"  Mira ", "mira@example.test", "Mira"}, Case{std::nullopt, "mira@example.test",
                                                                             "mira@example.test"},
                          Case{"   ", "", "Player"}}) {
    client.current = panelAccount(row.username, row.email);
    panel.refresh();
    EXPECT_EQ(panel.accountName(), row.shown);
  }
  client.current = panelAccount("Mira", "mira@example.test", false);
  client.current->languageCode = "fr";
  panel.refresh();
  // With the client's account gone, a refresh must keep the values read just before, including the
  // missing password and the French language.
  client.current.reset();
  panel.refresh();
  EXPECT_TRUE(panel.hasAccount());
  EXPECT_EQ(panel.email(), "mira@example.test");
  EXPECT_FALSE(panel.hasPassword());
  EXPECT_EQ(panel.languageName(), "Français");
  EXPECT_EQ(panel.countryCode(), "fr");
}

// One table for the four dialogs that share the submission pattern.
TEST_F(AccountPanelTest, EachDialogChecksItsFieldsSendsOneRequestAndStaysOpenOnFailure) {
  // Each row pairs an input that must be stopped in the dialog with one that must be sent, and
  // names the reply to reject, since the requests answer with different types.
  struct Case {
    const char* name;
    std::function<void(ProfileAccountDialogState&)> submitBlank;
    QString blankMessage;  // empty: ignored silently
    std::function<void(ProfileAccountDialogState&)> submit;
    std::string request;
    QStringList arguments;
    std::function<void(test::FakeAccountPanelClient&, std::exception_ptr)> fail;
  };
  const auto failAccount = [](test::FakeAccountPanelClient& fake, std::exception_ptr error) {
    fake.accountReplies.back().reject(error);
  };
  // Names and e-mail addresses are trimmed before sending, but passwords go out exactly as typed,
  // as " a " shows. The two new passwords are not compared here: "new" and "new " are both sent.
  const std::vector<Case> cases{
      {"account name", [](auto& d) { d.submitUsername(QStringLiteral("   ")); }, QString(),
       [](auto& d) { d.submitUsername(QStringLiteral("  Nova ")); }, "setUsername", {"Nova"}, failAccount},
      {"set password", [](auto& d) { d.submitSetPassword(QStringLiteral("secret-one"), QString()); },
       passwordPairRequiredMessage, [](auto& d) { d.submitSetPassword(QStringLiteral(" a "), QStringLiteral(" b ")); },
       "setPassword", {" a ", " b "},
       [](auto& fake, std::exception_ptr error) { fake.passwordReplies.back().reject(error); }},
      {"change password",
       [](auto& d) { d.submitChangePassword(QStringLiteral("old"), QString(), QStringLiteral("new")); },
       passwordFieldsRequiredMessage,
       [](auto& d) { d.submitChangePassword(QStringLiteral("old"), QStringLiteral("new"), QStringLiteral("new ")); },
       "changePassword", {"old", "new", "new "}, failAccount},
      {"e-mail", [](auto& d) { d.submitEmailChange(QStringLiteral("  "), QStringLiteral("pw")); },
       emailRequiredMessage, [](auto& d) { d.submitEmailChange(QStringLiteral(" new@example.test "), QStringLiteral(" pw")); },
       "beginEmailChange", {"new@example.test", " pw"},
       [](auto& fake, std::exception_ptr error) { fake.startReplies.back().reject(error); }},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    // A fresh dialog for each row keeps a busy flag or refusal from leaking into the next, while
    // the panel and the client are shared and so have their records cleared.
    ProfileAccountDialogState state;
    state.setPanel(&panel);
    QSignalSpy succeeded(&state, &ProfileAccountDialogState::succeeded);
    client.calls.clear();
    notifier.lines.clear();

    row.submitBlank(state);
    EXPECT_TRUE(client.calls.empty());
    EXPECT_FALSE(state.busy());
    EXPECT_EQ(state.refusal(), row.blankMessage) << "the dialog says why, under its fields";
    EXPECT_TRUE(notifier.lines.isEmpty());

    row.submit(state);
    // The first request has no reply yet, so this second submit meets a busy dialog.
    row.submit(state);
    ASSERT_EQ(client.calls.size(), 1u) << "a second press while busy sends nothing";
    EXPECT_EQ(client.calls.front().name, row.request);
    EXPECT_EQ(client.calls.front().arguments, row.arguments);
    EXPECT_TRUE(state.busy());

    EXPECT_TRUE(state.refusal().isEmpty()) << "a new request forgets the last refusal";
    row.fail(client, std::make_exception_ptr(std::runtime_error("The server said no.")));
    EXPECT_FALSE(state.busy());
    EXPECT_EQ(state.refusal(), QStringLiteral("The server said no."));
    EXPECT_TRUE(notifier.lines.isEmpty());
    EXPECT_EQ(succeeded.count(), 0) << "the dialog stays open";

    // This request is left unanswered, and the dialog is destroyed at the end of the round with it
    // still pending.
    row.submit(state);
    ASSERT_EQ(client.calls.size(), 2u) << "usable again after the failure";
  }
}

TEST_F(AccountPanelTest, ASucceededRequestClosesTheDialogButADialogGoneMeanwhileDropsTheAnswer) {
  QSignalSpy succeeded(&dialog, &ProfileAccountDialogState::succeeded);
  dialog.submitUsername(QStringLiteral("Nova"));
  client.accountReplies.back().resolve(panelAccount("Nova", "mira@example.test"));
  EXPECT_EQ(succeeded.count(), 1);
  EXPECT_FALSE(dialog.busy());

  // Held by pointer so that it can be destroyed between its request and the reply, which must then
  // find no dialog to touch.
  auto gone = std::make_unique<ProfileAccountDialogState>();
  gone->setPanel(&panel);
  gone->submitEmailChange(QStringLiteral("new@example.test"), QString());
  gone.reset();
  client.startReplies.back().resolve(startOf("flow-1"));

  dialog.submitEmailChange(QStringLiteral("new@example.test"), QString());
  client.startReplies.back().resolve(startOf("flow-2"));
  // One success comes from the name and one from this e-mail change. The spy watches only the
  // fixture's dialog, so the dropped flow-1 answer could not show up here.
  ASSERT_EQ(succeeded.count(), 2);
  EXPECT_EQ(succeeded.back().front().value<protocol::OnlineEmailVerificationStart>().flowId, "flow-2");
}

TEST_F(AccountPanelTest, ALanguageChangeSwitchesTextsThenCardsThenTheAccountAndGoesBackOnFailure) {
  // The steps list every language switch tried, in order, with failed ones included. A run of
  // "ui:en" and "cards:en" at the end is the way back to the old language.
  struct Case {
    const char* name;
    QString chosen;
    QStringList failing;
    bool accountFails;
    QStringList steps;
    int accountRequests;
    bool reportsFailure;
  };
  // When the interface fails, "ui:fr" is tried and undone and the account is never asked. When the
  // account refuses, both switches have already been made, so both are undone after its reply.
  const std::vector<Case> cases{
      {"same code", "en", {}, false, {}, 0, false},
      {"success", "fr", {}, false, {"ui:fr", "cards:fr"}, 1, false},
      {"interface fails", "fr", {"ui:fr"}, false, {"ui:fr", "ui:en", "cards:en"}, 0, true},
      {"account refuses", "fr", {}, true, {"ui:fr", "cards:fr", "ui:en", "cards:en"}, 1, true},
      // The catalogue's own failure goes to the toolkit's reporter and changes nothing else.
      {"catalogue fails", "fr", {"cards:fr"}, false, {"ui:fr", "cards:fr"}, 1, false},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    languages.steps.clear();
    languages.failing = row.failing;
    languages.reported.clear();
    client.calls.clear();
    notifier.lines.clear();
    panel.chooseLanguage(row.chosen);
    // Only answer a request that was made: in the first and third rows there is none, and back()
    // on an empty list is undefined.
    if (client.count("setLanguage") > 0) {
      EXPECT_EQ(client.calls.back().arguments, QStringList{"fr"});
      if (row.accountFails) {
        client.accountReplies.back().reject(std::make_exception_ptr(std::runtime_error("Unsupported language.")));
      } else {
        // The reply carries the client's account with its language unchanged, so the next row
        // starts from English again.
        client.accountReplies.back().resolve(*client.current);
      }
    }
    EXPECT_EQ(languages.steps, row.steps);
    EXPECT_EQ(client.count("setLanguage"), row.accountRequests);
    // The last row follows a refused one and expects no text, so a new choice must also clear the
    // earlier refusal.
    EXPECT_EQ(!panel.refusal().isEmpty(), row.reportsFailure) << panel.refusal().toStdString();
    EXPECT_TRUE(notifier.lines.isEmpty()) << "the panel says it where the language was chosen";
    EXPECT_EQ(languages.reported.size(), row.failing.contains("cards:fr") ? 1 : 0);
  }
}

TEST_F(AccountPanelTest, ACountryIsSentOnlyWhenItDiffersAndItsRefusalIsSaidOnThePanel) {
  // The account's country is "fr", so this also shows that the comparison ignores case.
  panel.chooseCountry(QStringLiteral("FR"));
  EXPECT_EQ(client.count("setCountry"), 0);
  panel.chooseCountry(QStringLiteral("de"));
  ASSERT_EQ(client.count("setCountry"), 1);
  EXPECT_EQ(client.calls.back().arguments, QStringList{"de"});
  client.accountReplies.back().reject(std::make_exception_ptr(std::runtime_error("Unknown country.")));
  EXPECT_EQ(panel.refusal(), QStringLiteral("Unknown country."));

  panel.dispose();
  panel.chooseCountry(QStringLiteral("it"));
  panel.chooseLanguage(QStringLiteral("fr"));
  // The single call is the earlier request for "de"; after dispose neither choice reaches the
  // client.
  EXPECT_EQ(client.calls.size(), 1u) << "a panel no longer shown acts on no answer";
}

}  // namespace account_panel_test
}  // namespace zelk::online::profile
