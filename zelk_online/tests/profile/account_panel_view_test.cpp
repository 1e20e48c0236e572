/*
 * Drives the account panel in a live QML scene with synthetic clicks and keys, then checks what is
 * displayed and which requests reach a fake client. The fixture takes the controller out of the
 * QML item and gives it fake services, so a test changes the account by editing client.current and
 * calling refresh(). A request stays open until the test resolves or rejects the newest entry of
 * the matching reply list, which leaves room to look at the busy state first. Dialogs open and
 * close in real time and are waited for, while expiry and countdowns move only with
 * scheduler.advance().
 */
#include "profile/account_panel.h"
#include "theme/zelk_theme.h"

#include <QTest>

#include <gtest/gtest.h>

#include "support/account_panel_fakes.h"
#include "support/manual_scheduler.h"
#include "support/quick_scene.h"
#include "support/screenshots.h"
#include "support/wait.h"

namespace zelk::online::profile {
namespace account_panel_view_test {

using namespace std::chrono_literals;

class AccountPanelView : public ::testing::Test {
 protected:
  // The account is in place before setServices() runs, because the first test reads the rows
  // without waiting or refreshing.
  AccountPanelView() {
    client.current = test::panelAccount("Mira", "mira@example.test");
    scene = std::make_unique<test::QuickScene>(R"(
import QtQuick
import ZelkOnline
Rectangle {
    color: ZelkTheme.background
    ProfileAccountPanel { objectName: "panel"; x: 40; y: 30; width: 720 }
}
)",
                                               QSize(800, 640));
    controller = scene->find("panel")->property("controller").value<ProfileAccountController*>();
    controller->setServices({.client = &client, .languages = &languages, .scheduler = &scheduler});
  }

  // Clicks the middle of a named item once it is shown and has stopped moving.
  void click(const QString& key) {
    // Starts outside the window, so the first centre measured counts as a move and at least two
    // equal readings are needed before the click.
    QPoint last(-1, -1);
    const bool settled = test::waitUntil([&] {
      QQuickItem* item = scene->findShown(key);
      if (item == nullptr || item->width() <= 0 || item->height() <= 0) return false;
      // Rounded to whole pixels: an item that drifts by less than a pixel between two readings
      // already counts as still.
      const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
      if (centre == last) return true;
      last = centre;
      // Lets the event loop run, so that an animation can move the item before the next reading.
      QTest::qWait(20);
      return false;
    });
    // A failed ASSERT leaves only this helper. The calling test goes on without the click, and the
    // message names the item that never settled.
    ASSERT_TRUE(settled) << key.toStdString();
    QTest::mouseClick(&scene->window(), Qt::LeftButton, {}, last);
  }
  // Acts on whatever has keyboard focus, so the field must already be focused. Ctrl+A selects the
  // old text and the typing overwrites it.
  void replaceText(const QString& text) {
    QTest::keyClick(&scene->window(), Qt::Key_A, Qt::ControlModifier);
    scene->type(text);
  }
  void press(Qt::Key key) { QTest::keyClick(&scene->window(), key); }
  bool shown(const QString& key) { return test::waitUntil([&] { return scene->findShown(key) != nullptr; }); }
  bool gone(const QString& key) { return test::waitUntil([&] { return scene->findShown(key) == nullptr; }); }
  // Reads once, without waiting. A missing item yields a marker with its key, so the failed
  // comparison names the item instead of dereferencing null.
  QString textOf(const QString& key) {
    auto* item = scene->findShown(key);
    return item ? item->property("text").toString() : QStringLiteral("<missing %1>").arg(key);
  }

  // The services are declared before the scene and therefore destroyed after it: the controller
  // inside the scene holds their plain addresses.
  test::ManualScheduler scheduler;
  test::FakeAccountPanelClient client;
  test::FakeAccountPanelLanguages languages;
  test::NotifierLines notifier;
  std::unique_ptr<test::QuickScene> scene;
  // Not owned: it belongs to the panel in the scene and is valid only as long as the scene lives.
  ProfileAccountController* controller = nullptr;
};

// Every text and hint shown under `item`.
QStringList accountViewShownTexts(QQuickItem* item) {
  QStringList texts;
  // A hidden item ends the walk here, so nothing below it is collected either.
  if (item == nullptr || !item->isVisible()) return texts;
  for (const char* property : {"text", "placeholderText", "title"}) {
    const QVariant value = item->property(property);
    // An item without the property returns an invalid variant, which the type check drops along
    // with values that are not strings.
    if (value.typeId() == QMetaType::QString && !value.toString().isEmpty()) texts << value.toString();
  }
  // Follows the visual children, depth first, so a parent's own texts come before those of the
  // items inside it.
  for (QQuickItem* child : item->childItems()) texts << accountViewShownTexts(child);
  return texts;
}

TEST_F(AccountPanelView, ShowsTheAccountAndSwitchesThePasswordLineAsSoonAsTheAccountHasOne) {
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(textOf("profile-change-username-value"), "Mira");
  EXPECT_EQ(textOf("profile-change-email-value"), "mira@example.test");
  EXPECT_EQ(textOf("profile-change-country-value"), "FR");
  EXPECT_EQ(textOf("profile-change-language-value"), "English");
  EXPECT_EQ(textOf("profile-change-password-value"), "Configured");
  const QImage picture = scene->window().grabWindow();
  EXPECT_TRUE(test::saveScreenshot(picture, "profile_account_panel.png"));
  // "Logout" in the error colours.
  auto* logout = scene->findShown("profile-logout");
  ASSERT_NE(logout, nullptr);
  // A point 8 pixels inside the left edge at half height. Scene coordinates serve as picture
  // coordinates, which assumes a device pixel ratio of 1.
  const QPoint inLogout = logout->mapToScene(QPointF(8, logout->height() / 2)).toPoint();
  EXPECT_EQ(picture.pixelColor(inLogout).rgb(), ZelkTheme::instance().error().rgb());
  EXPECT_TRUE(accountViewShownTexts(logout).contains("Logout"));

  // The row changes its key with the account: profile-change-password becomes profile-set-password
  // after the refresh.
  client.current->hasPassword = false;
  controller->refresh();
  ASSERT_TRUE(shown("profile-set-password"));
  EXPECT_EQ(textOf("profile-set-password-value"), "Not set");
  click("profile-set-password");
  ASSERT_TRUE(shown("profile-set-password-dialog"));
  // Typed without a click, so the dialog must focus its first field by itself. The first Return
  // moves on to the confirmation and the second one submits.
  scene->type("first-secret");
  press(Qt::Key_Return);
  scene->type("first-secret");
  press(Qt::Key_Return);
  ASSERT_EQ(client.count("setPassword"), 1);
  EXPECT_EQ(client.calls.back().arguments, (QStringList{"first-secret", "first-secret"}));
  // Only the answer closes the dialog. Until then the request counts as running.
  client.passwordReplies.back().resolve();
  EXPECT_TRUE(gone("profile-set-password-dialog"));

  click("profile-logout");
  EXPECT_EQ(client.count("logout"), 1);
}

TEST_F(AccountPanelView, EachDialogShowsItsTitleAndFieldsAndNamesWhatIsMissing) {
  struct Row {
    const char* open;
    const char* dialog;
    // Set on the account before the dialog opens: the set-password row needs an account without
    // one, and the e-mail dialog asks for the current password only when there is one.
    bool hasPassword;
    QStringList texts;
    const char* submit;  // pressed with the fields left blank
    QString missing;
  };
  // Rows with a null submit check the texts alone. The others also press the button with blank
  // fields and expect the refusal in the last column.
  const std::vector<Row> rows{
      {"profile-change-username", "profile-username-dialog", true, {"Change account name"}, nullptr, {}},
      {"profile-change-password", "profile-change-password-dialog", true,
       {"Change password", "Current password", "New password", "Confirm new password"},
       "profile-change-password-submit", "All password fields are required."},
      {"profile-set-password", "profile-set-password-dialog", false, {"Set password"}, "profile-set-password-submit",
       "Password and confirmation are required."},
      {"profile-change-language", "profile-language-dialog", true, {"Choose language", "Français", "English"}, nullptr,
       {}},
      {"profile-change-email", "profile-email-dialog", true, {"Change email", "New email", "Current password", "Continue"},
       "profile-email-submit", "Email is required."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.open);
    client.current->hasPassword = row.hasPassword;
    controller->refresh();
    click(row.open);
    ASSERT_TRUE(shown(row.dialog));
    const QStringList texts = accountViewShownTexts(scene->findShown(row.dialog));
    for (const QString& text : row.texts) EXPECT_TRUE(texts.contains(text)) << text.toStdString();
    if (row.submit != nullptr) {
      // The e-mail field starts with the current address.
      QTest::keyClick(&scene->window(), Qt::Key_A, Qt::ControlModifier);
      press(Qt::Key_Backspace);
      // Cleared just before the press, so the check below sees only lines caused by this refusal.
      notifier.lines.clear();
      click(row.submit);
      EXPECT_EQ(textOf("profile-account-dialog-refusal"), row.missing) << "said under the fields";
      EXPECT_TRUE(notifier.lines.isEmpty());
      // The calls are not cleared between rows, so this covers the earlier rows too: neither
      // refresh() nor opening a dialog may be recorded as a call.
      EXPECT_TRUE(client.calls.empty());
    }
    // The dialog has to be gone before the next row, whose click is aimed at the panel underneath.
    press(Qt::Key_Escape);
    ASSERT_TRUE(gone(row.dialog));
  }
}

TEST_F(AccountPanelView, TheAccountNameDialogSendsOneRequestForADoublePressAndClosesOnSuccess) {
  click("profile-change-username");
  ASSERT_TRUE(shown("profile-username-field"));
  EXPECT_EQ(textOf("profile-username-field"), "Mira");
  replaceText("   ");
  press(Qt::Key_Return);
  EXPECT_EQ(client.count("setUsername"), 0) << "a blank name is ignored";
  // Types 30 characters and expects the field to hold on to 24 of them.
  replaceText(QString(30, QLatin1Char('x')));
  EXPECT_EQ(textOf("profile-username-field").size(), 24) << "no name longer than 24";
  replaceText("Nova");
  EXPECT_EQ(textOf("profile-username-count"), "4/24");
  click("profile-username-submit");
  // Arrives while the first request is still unanswered, so it must not send a second one. The
  // count is taken after both clicks.
  click("profile-username-submit");
  ASSERT_EQ(client.count("setUsername"), 1);
  EXPECT_EQ(client.calls.back().arguments, QStringList{"Nova"});
  EXPECT_TRUE(scene->findShown("profile-username-submit-progress") != nullptr) << "busy shows the progress circle";
  // Real time, because the manual scheduler does not drive QML animations.
  QTest::qWait(400);  // the opening motion
  EXPECT_TRUE(test::saveScreenshot(scene->window().grabWindow(), "profile_account_name_dialog.png"));
  client.accountReplies.back().resolve(test::panelAccount("Nova", "mira@example.test"));
  EXPECT_TRUE(gone("profile-username-dialog"));
}

TEST_F(AccountPanelView, AFailedPasswordChangeKeepsTheDialogAndEscapeClosesIt) {
  click("profile-change-password");
  ASSERT_TRUE(shown("profile-current-password-field"));
  scene->type("old-secret");
  press(Qt::Key_Return);
  scene->type("new-secret");
  press(Qt::Key_Return);
  // Pressed with the confirmation still blank, so the dialog refuses by itself and sends nothing.
  // Focus stays in that field, which is where the next typing goes.
  press(Qt::Key_Return);
  EXPECT_EQ(client.count("changePassword"), 0) << "all three fields are required";
  EXPECT_EQ(textOf("profile-account-dialog-refusal"), "All password fields are required.");
  scene->type("new-secret");
  press(Qt::Key_Return);
  ASSERT_EQ(client.count("changePassword"), 1);
  EXPECT_EQ(client.calls.back().arguments, (QStringList{"old-secret", "new-secret", "new-secret"}));
  // The text of the exception is shown under the fields unchanged. This request is answered
  // through accountReplies, unlike setPassword, which uses passwordReplies.
  client.accountReplies.back().reject(std::make_exception_ptr(std::runtime_error("The current password is wrong.")));
  EXPECT_EQ(textOf("profile-account-dialog-refusal"), "The current password is wrong.");
  EXPECT_TRUE(scene->findShown("profile-change-password-dialog") != nullptr);
  EXPECT_EQ(textOf("profile-new-password-field"), "new-secret") << "the fields stay as typed";
  press(Qt::Key_Escape);
  EXPECT_TRUE(gone("profile-change-password-dialog"));
  // Still the one failed request: closing with Escape sends nothing.
  EXPECT_EQ(client.count("changePassword"), 1);
}

TEST_F(AccountPanelView, TheLanguageAndCountryDialogsSendTheChosenCodes) {
  click("profile-change-language");
  ASSERT_TRUE(shown("profile-language-dialog"));
  QTest::qWait(400);  // the opening motion
  EXPECT_TRUE(test::saveScreenshot(scene->window().grabWindow(), "profile_language_dialog.png"));
  click("profile-language-fr");
  ASSERT_TRUE(test::waitUntil([&] { return client.count("setLanguage") == 1; }));
  // By the time the request goes out, the interface and then the cards have been switched, in this
  // order.
  EXPECT_EQ(languages.steps, (QStringList{"ui:fr", "cards:fr"}));
  // Answers with the account unchanged: success alone closes the dialog, whatever language the
  // account carries.
  client.accountReplies.back().resolve(*client.current);
  ASSERT_TRUE(gone("profile-language-dialog"));

  click("profile-change-country");
  ASSERT_TRUE(shown("country-option-ae"));
  click("country-option-ae");
  ASSERT_TRUE(test::waitUntil([&] { return client.count("setCountry") == 1; }));
  EXPECT_EQ(client.calls.back().arguments, QStringList{"ae"});
}

TEST_F(AccountPanelView, AnEmailChangeWaitsForTheLinkAndClosesWhenTheServerConfirmsIt) {
  client.current->hasPassword = false;
  controller->refresh();
  click("profile-change-email");
  ASSERT_TRUE(shown("profile-email-field"));
  EXPECT_EQ(textOf("profile-email-field"), "mira@example.test");
  EXPECT_EQ(scene->findShown("profile-email-current-password"), nullptr) << "no password to ask for";
  replaceText("new@example.test");
  press(Qt::Key_Return);
  ASSERT_EQ(client.count("beginEmailChange"), 1);
  // The second argument is the current password, empty because the account has none.
  EXPECT_EQ(client.calls.back().arguments, (QStringList{"new@example.test", ""}));

  // Times are built from the manual scheduler's clock, which the countdown is measured against,
  // and cut to the microseconds the protocol type holds.
  const auto now = std::chrono::time_point_cast<std::chrono::microseconds>(scheduler.now());
  client.startReplies.back().resolve(protocol::OnlineEmailVerificationStart{
      .flowId = "flow-1",
      .email = "new@example.test",
      .expiresAtUtc = now + 30min,
      .resendAvailableAtUtc = now + 45'700ms,
      .developmentUrl = "/account/verify?flow=flow-1&code=c"});
  ASSERT_TRUE(shown("profile-email-verification-text"));
  EXPECT_EQ(textOf("profile-email-verification-text"), "A verification link was sent to new@example.test.");
  const QStringList verificationTexts = accountViewShownTexts(scene->findShown("profile-email-verification-dialog"));
  EXPECT_TRUE(verificationTexts.contains("Check your email"));
  EXPECT_TRUE(verificationTexts.contains("Open verification link"));
  // 45.7 seconds are left, and the part of a second is dropped.
  EXPECT_EQ(textOf("profile-resend-email-verification"), "Resend in 45s");
  EXPECT_TRUE(scene->findShown("profile-open-email-verification") != nullptr);
  QTest::qWait(400);  // the opening motion
  EXPECT_TRUE(test::saveScreenshot(scene->window().grabWindow(), "profile_email_verification_dialog.png"));

  // Passes the 45.7 seconds but stays far from the 30 minute expiry. The checks for the
  // confirmation also come due on this clock, so one is waiting for its answer below.
  scheduler.advance(46s);
  EXPECT_EQ(textOf("profile-resend-email-verification"), "Resend");
  ASSERT_GE(client.count("completeEmailChange"), 1);
  // The fake's own account is changed as well, so the later refresh() does not bring the old
  // address back.
  client.current->email = "new@example.test";
  client.completionReplies.back().resolve(*client.current);
  EXPECT_TRUE(gone("profile-email-verification-dialog"));
  controller->refresh();
  EXPECT_EQ(textOf("profile-change-email-value"), "new@example.test");
}

}  // namespace account_panel_view_test
}  // namespace zelk::online::profile
