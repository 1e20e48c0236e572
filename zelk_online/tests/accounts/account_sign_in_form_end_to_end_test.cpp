#include <gtest/gtest.h>

#include <QTest>

#include "support/opened_links.h"
#include "support/screenshots.h"
#include "support/standin_programs.h"

namespace zelk::online::accounts {
namespace account_sign_in_form_end_to_end_test {

using test::StandinProgram;

// A program on a fresh profile, past its first-launch notice, showing the sign-in form.
class SignInFormOfTheProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    server.start();
    // Needed only to put Ada's account on the server, which must be running by then. This client
    // is gone when SetUp returns; the account stays for the tests to sign in with.
    OnlineGameClient setup(test::standinClientDependencies(server, QtEventLoopScheduler::instance()));
    test::signUpOnStandin(setup, server, "ada@example.test", "Ada");
    program = std::make_unique<StandinProgram>(server, std::make_shared<test::StandinProfile>(), "",
                                               std::vector<protocol::OnlineSavedDeck>{});
    ASSERT_TRUE(test::waitUntil([&] { return program->shows("first-launch-beta-notice-confirm"); }, 15'000));
    program->clickOnceSettled(QStringLiteral("first-launch-beta-notice-confirm"));
    // The click alone does not mean that the notice is gone; it has to leave the program before
    // the form under it can be clicked.
    ASSERT_TRUE(test::waitUntil([&] { return program->find(QStringLiteral("first-launch-beta-notice")) == nullptr; }));
    // The loading view fades out over the form before the form takes input.
    ASSERT_TRUE(test::waitUntil([&] { return fullyShown(program->findShown(QStringLiteral("account-submit"))); }, 15'000));
  }

  // Walks up to the root because Qt Quick multiplies a parent's opacity into its children: a
  // button at 1.0 inside a view fading at 0.4 is drawn at 0.4, while its own property still says
  // 1.0. The enabled state needs no walk, as isEnabled() already takes the parents into account.
  // Null counts as not shown, so the result of a lookup can be passed straight in.
  static bool fullyShown(const QQuickItem* item) {
    if (item == nullptr || !item->isEnabled()) return false;
    for (; item != nullptr; item = item->parentItem()) {
      if (item->opacity() < 1.0) return false;
    }
    return true;
  }

  // Selects nothing before typing, so it suits empty fields. A field that already holds text needs
  // Ctrl+A first, or the new text joins the old.
  void typeInto(const QString& field, const QString& text) {
    program->clickOnceSettled(field);
    program->type(text);
  }
  // Gives an empty string both when no error item is shown and when its text is empty, so
  // comparing with "" means that the player sees no error.
  QString formError() {
    QQuickItem* error = program->findShown(QStringLiteral("account-form-error"));
    return error != nullptr ? error->property("text").toString() : QString();
  }
  // Waits for exactly this text, so an earlier error still standing under the form does not end
  // the wait.
  bool showsError(const QString& text) {
    return test::waitUntil([&] { return formError() == text; }, 15'000);
  }

  // Declared before the program and therefore destroyed after it: the program shuts down while its
  // server still exists.
  test::StandinServer server;
  std::unique_ptr<StandinProgram> program;
};

TEST_F(SignInFormOfTheProgram, AWrongPasswordShowsTheServersAnswerUnderTheForm) {
  EXPECT_EQ(formError(), "") << "nothing failed yet";
  typeInto(QStringLiteral("account-email"), QStringLiteral("ada@example.test"));
  typeInto(QStringLiteral("account-password"), QStringLiteral("not-the-password"));
  program->clickOnceSettled(QStringLiteral("account-submit"));
  ASSERT_TRUE(showsError(QStringLiteral("The e-mail or password is wrong."))) << formError().toStdString();
  EXPECT_TRUE(test::saveScreenshot(program->grab(), "account_sign_in_wrong_password.png"));

  // A second try that succeeds takes the error away with the form.
  program->clickOnceSettled(QStringLiteral("account-password"));
  // Selects the rejected password so that typing replaces it; otherwise the field would hold
  // "not-the-passwordlong-password".
  QTest::keyClick(&program->window(), Qt::Key_A, Qt::ControlModifier);
  program->type(QStringLiteral("long-password"));
  program->clickOnceSettled(QStringLiteral("account-submit"));
  EXPECT_TRUE(test::waitUntil([&] { return program->find(QStringLiteral("account-sign-in-form")) == nullptr; }, 15'000));
}

// A reset asked for a wrong address says why under the form; asked again for a right one,
// the form says only that the link was sent.
TEST_F(SignInFormOfTheProgram, APasswordResetThatGoesThroughTakesAwayTheEarlierRefusal) {
  test::OpenedLinks browser(QStringLiteral("https"));
  // Has no @ sign, so the request is refused with a message under the form.
  typeInto(QStringLiteral("account-email"), QStringLiteral("ada-at-example"));
  program->clickOnceSettled(QStringLiteral("account-forgot-password"));
  ASSERT_TRUE(showsError(QStringLiteral("Enter a valid e-mail address."))) << formError().toStdString();
  program->clickOnceSettled(QStringLiteral("account-email"));
  QTest::keyClick(&program->window(), Qt::Key_A, Qt::ControlModifier);
  program->type(QStringLiteral("ada@example.test"));
  program->clickOnceSettled(QStringLiteral("account-forgot-password"));
  // The confirmation appears in a passing message of its own and not in the form's error item, so
  // it needs its own reader.
  const auto toast = [&] {
    const QQuickItem* text = program->findShown(QStringLiteral("account-transient-message-text"));
    return text != nullptr ? text->property("text").toString() : QString();
  };
  ASSERT_TRUE(test::waitUntil([&] { return toast() == "If this email exists, a password reset link was sent."; }, 15'000))
      << toast().toStdString();
  // Checked only after the confirmation has appeared. Right after the click the old refusal could
  // still stand there, with the answer on its way.
  EXPECT_EQ(formError(), "") << "the refusal of the first try is gone";
  EXPECT_TRUE(test::saveScreenshot(program->grab(), "account_password_reset_sent.png"));
}

TEST_F(SignInFormOfTheProgram, RegisteringWithEmptyFieldsSaysWhatIsMissingInTheLanguageShown) {
  program->clickOnceSettled(QStringLiteral("account-mode-toggle"));
  // The confirmation field tells that the form has switched to registering. Submitting earlier
  // could still send the sign-in form.
  ASSERT_TRUE(test::waitUntil([&] { return program->shows("account-confirm-password"); }, 15'000));
  program->clickOnceSettled(QStringLiteral("account-submit"));
  ASSERT_TRUE(showsError(QStringLiteral("Email and password are required."))) << formError().toStdString();

  // The language changes while the error stands and nothing is submitted again, so the form has to
  // translate the message it already shows.
  const auto french = program->app().localizations().setLanguage(QStringLiteral("fr"), server.productionUrl(0).toString());
  ASSERT_TRUE(test::waitUntil([&] { return french.isFinished(); }, 15'000));
  EXPECT_TRUE(showsError(QStringLiteral("L'e-mail et le mot de passe sont obligatoires."))) << formError().toStdString();
  EXPECT_TRUE(test::saveScreenshot(program->grab(), "account_register_empty_fields_french.png"));

  // With these two filled in and the confirmation left empty, the check gets past the first
  // message and reaches the next one.
  typeInto(QStringLiteral("account-email"), QStringLiteral("nova@example.test"));
  typeInto(QStringLiteral("account-password"), QStringLiteral("long-enough-secret"));
  program->clickOnceSettled(QStringLiteral("account-submit"));
  EXPECT_TRUE(showsError(QStringLiteral("La confirmation du mot de passe est obligatoire."))) << formError().toStdString();
}

// A French player's program: once she has signed in, the program reads French, and it stays so
// after she logs out; the server's refusals under the form read in French too.
TEST_F(SignInFormOfTheProgram, AFrenchAccountReadsTheServersRefusalsInFrenchUnderTheForm) {
  const QString serverUrl = server.productionUrl(0).toString();
  {
    // Sets French on the account from another client, so the program under test can learn of it
    // only by signing in.
    OnlineGameClient elsewhere(test::standinClientDependencies(server, QtEventLoopScheduler::instance()));
    test::settledOnStandin(elsewhere.login("ada@example.test", "long-password", serverUrl));
    test::settledOnStandin(elsewhere.setLanguage("fr"));
  }
  typeInto(QStringLiteral("account-email"), QStringLiteral("ada@example.test"));
  typeInto(QStringLiteral("account-password"), QStringLiteral("long-password"));
  program->clickOnceSettled(QStringLiteral("account-submit"));
  ASSERT_TRUE(test::waitUntil([&] { return program->app().localizations().locale() == QStringLiteral("fr"); }, 15'000));
  ASSERT_TRUE(test::waitUntil([&] { return program->find(QStringLiteral("account-sign-in-form")) == nullptr; }, 15'000));
  QObject* gate = program->find(QStringLiteral("account-gate"));
  ASSERT_NE(gate, nullptr);
  // The method is looked up by name at run time, so renaming it still compiles; the wait for the
  // form below would then run out.
  QMetaObject::invokeMethod(gate->property("controller").value<QObject*>(), "logout");
  ASSERT_TRUE(test::waitUntil([&] { return fullyShown(program->findShown(QStringLiteral("account-submit"))); }, 15'000));

  // confirmation is read only when registering is true, which is why the sign-in row can leave it
  // null.
  struct Refusal {
    bool registering;
    const char* confirmation;
    const char* french;
  };
  // The order counts. After the logout the form is in sign-in mode, which the first row relies on;
  // the second row then clicks the toggle to reach registering. A sign-in row placed after it
  // would find the wrong mode.
  const Refusal refusals[]{
      {false, nullptr, "L'e-mail ou le mot de passe est incorrect."},
      {true, "another-password", "Les mots de passe ne correspondent pas."},
  };
  // The fields may still hold what was typed before.
  const auto replaceIn = [&](const QString& field, const QString& text) {
    program->clickOnceSettled(field);
    QTest::keyClick(&program->window(), Qt::Key_A, Qt::ControlModifier);
    program->type(text);
  };
  for (const auto& refusal : refusals) {
    if (refusal.registering) {
      program->clickOnceSettled(QStringLiteral("account-mode-toggle"));
      ASSERT_TRUE(test::waitUntil([&] { return program->shows("account-confirm-password"); }, 15'000));
      replaceIn(QStringLiteral("account-email"), QStringLiteral("nova@example.test"));
      replaceIn(QStringLiteral("account-password"), QStringLiteral("long-password"));
      // Differs from the "long-password" typed just above, which brings up the mismatch message.
      replaceIn(QStringLiteral("account-confirm-password"), QString::fromLatin1(refusal.confirmation));
    } else {
      replaceIn(QStringLiteral("account-email"), QStringLiteral("ada@example.test"));
      replaceIn(QStringLiteral("account-password"), QStringLiteral("not-the-password"));
    }
    program->clickOnceSettled(QStringLiteral("account-submit"));
    EXPECT_TRUE(showsError(QString::fromUtf8(refusal.french))) << formError().toStdString();
    EXPECT_TRUE(test::saveScreenshot(program->grab(), refusal.registering ? "account_register_mismatch_french.png"
                                                                           : "account_sign_in_wrong_password_french.png"));
  }
}

}  // namespace account_sign_in_form_end_to_end_test
}  // namespace zelk::online::accounts
