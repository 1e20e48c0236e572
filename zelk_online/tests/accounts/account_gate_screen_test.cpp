/*
 * Drives the account gate's QML pages with real key and mouse events and checks what the
 * controller, the fakes and the visible items hold afterwards. A test puts its starting state into
 * the fake client or the stored sessions, then calls show(), which builds the controller over the
 * fixture's fakes and loads the screen around it. Server answers arrive when the test resolves or
 * rejects a pending entry of the fake client, so states in between, such as a busy button, can be
 * checked. The controller's time comes from the manual scheduler, while fades and picture loading
 * take real time, hence the waits after page changes.
 */
#include "accounts/account_gate_controller.h"

#include "accounts/fake_account_gate_client.h"
#include "navigation/host_window_channel.h"
#include "support/manual_scheduler.h"
#include "support/quick_scene.h"
#include "support/screenshots.h"
#include "support/settled_click.h"
#include "support/wait.h"

#include <QTest>

#include <gtest/gtest.h>

namespace zelk::online::accounts {
namespace account_gate_screen_test {

using protocol::OnlineAccountProfile;
using protocol::OnlineAccountView;
using protocol::OnlineAuthResult;

// The username is missing exactly when one is required, so the two fields cannot contradict each
// other: accountOf(player, true) leads to the username page, accountOf(player) to the home screen.
// The id and email are fixed, and tests compare against that email.
OnlineAccountView accountOf(OnlineAccountProfile profile, bool requiresUsername = false) {
  OnlineAccountView view;
  view.accountId = "acc-1";
  view.email = "mia@example.test";
  view.username = requiresUsername ? std::nullopt : std::optional<std::string>("mia");
  view.requiresUsername = requiresUsername;
  view.profile = profile;
  return view;
}

// Types each character as a key press that carries the character.
void typeText(QWindow* window, const QString& text) {
  for (const QChar c : text) {
    // Qt's key codes for ASCII letters equal their upper-case character codes, so "m" is sent as
    // Qt::Key_M. A character beyond ASCII has no such code here; it still reaches the field,
    // because the event carries the text itself.
    const auto key = c.unicode() < 128 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
    QTest::sendKeyEvent(QTest::Click, window, key, QString(c), Qt::NoModifier);
  }
}

class QuitRecorder : public HostWindowChannel {
 public:
  // Keeps the calls in order and with repeats, so comparing the whole vector also proves that
  // nothing else was invoked.
  std::vector<QString> invoked;
  void invokeMethod(const QString& method) override { invoked.push_back(method); }
  void setMethodCallHandler(MethodCallHandler) override {}
};

class AccountGateScreenTest : public ::testing::Test {
 protected:
  // `signedInStandIn` replaces the card picture gate and home screen, which
  // have their own tests, by a plain rectangle.
  std::unique_ptr<test::QuickScene> show(QSize size = {900, 700}, bool signedInStandIn = true) {
    AccountGateDependencies deps;
    deps.client = &client;
    deps.storage = &storage;
    deps.browser = &browser;
    deps.windowChannel = &channel;
    // Does nothing, so a quit that took this route would neither end the test process nor leave a
    // trace in the channel's record.
    deps.quitApplication = [] {};
    deps.scheduler = &scheduler;
    controller = std::make_unique<AccountGateController>(deps);
    const QByteArray withStandIn = R"(
import QtQuick
import ZelkOnline
Item {
    required property QtObject gateController
    AccountGateScreen {
        anchors.fill: parent
        controller: parent.gateController
        homeContent: Component { Rectangle { objectName: "signed-in-home"; color: "teal" } }
    }
}
)";
    const QByteArray real = R"(
import QtQuick
import ZelkOnline
Item {
    required property QtObject gateController
    AccountGateScreen { anchors.fill: parent; controller: parent.gateController }
}
)";
    // gateController is a required property, so it has to be supplied while the root item is
    // created. It is passed as QObject* to match the QtObject type declared in the QML. The scene
    // only borrows the controller, which the fixture owns and which therefore outlives the scene
    // held by the test body.
    auto scene = std::make_unique<test::QuickScene>(
        signedInStandIn ? withStandIn : real, size,
        QVariantMap{{"gateController", QVariant::fromValue<QObject*>(controller.get())}});
    scheduler.runNextTurns();
    // The loading view fades out over the first page before it takes input.
    test::waitUntil([&] { return !shown(*scene, "startup-handoff-loading"); });
    return scene;
  }
  void click(test::QuickScene& scene, const QString& name) {
    // A page still fading in leaves the click to the page it hands over from, and a
    // button not yet enabled ignores it: on a busy machine both last a while.
    EXPECT_TRUE(test::waitUntil([&] { return fullyShown(scene.find(name)); })) << name.toStdString();
    test::clickShownOnceSettled(scene, name);
  }
  // Visibility and enabled state in Qt Quick already take the parents into account, but opacity
  // does not: a button at 1.0 inside a page at 0.4 still reports 1.0. The loop therefore climbs to
  // the root and refuses as soon as one ancestor is translucent. An item without an innerEnabled
  // property yields an invalid variant and is judged by the other checks alone.
  static bool fullyShown(const QQuickItem* item) {
    if (item == nullptr || !item->isVisible() || !item->isEnabled()) return false;
    if (const QVariant inner = item->property("innerEnabled"); inner.isValid() && !inner.toBool()) return false;
    for (; item != nullptr; item = item->parentItem()) {
      if (item->opacity() < 1.0) return false;
    }
    return true;
  }
  // qWait keeps the event loop running, so the animation goes on during the pause; advancing the
  // manual scheduler would not replace it.
  void shoot(test::QuickScene& scene, const QString& file) {
    QTest::qWait(400);  // the hand-off's fade
    EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), file));
  }
  // Weaker than fullyShown(): a page still fading in counts as shown. A missing item and a hidden
  // one both give false, so EXPECT_FALSE(shown(...)) does not tell them apart.
  bool shown(test::QuickScene& scene, const QString& name) {
    auto* item = scene.find(name);
    return item != nullptr && item->isVisible();
  }

  test::ManualScheduler scheduler;
  test::FakeAccountGateClient client;
  test::FakeSessionStore storage;
  test::FakeBrowser browser;
  QuitRecorder channel;
  // Declared after the fakes because it holds plain pointers to them: members are destroyed in
  // reverse order, so the controller goes first.
  std::unique_ptr<AccountGateController> controller;
};

// Follows one form through a failed login and then a registration, so the second half also shows
// what the mode switch keeps and what it clears.
TEST_F(AccountGateScreenTest, TheFormTakesTypedTextSubmitsOnEnterAndSwitchesMode) {
  auto scene = show();
  ASSERT_TRUE(test::waitUntil([&] { return shown(*scene, "account-sign-in-form"); }));
  EXPECT_EQ(scene->find("account-environment-badge")->findChildren<QQuickItem*>().front()->property("text"),
            "PROD ENVIRONMENT");
  click(*scene, "account-email");
  typeText(&scene->window(), "mia@example.test");
  QTest::keyClick(&scene->window(), Qt::Key_Return);  // on to the password
  typeText(&scene->window(), "hunter2");
  EXPECT_EQ(controller->email(), "mia@example.test");
  EXPECT_EQ(controller->password(), "hunter2");
  shoot(*scene, "account_gate_sign_in.png");
  QTest::keyClick(&scene->window(), Qt::Key_Return);
  // Stops the test here if Enter sent no login, since the next lines index the first entry. The
  // request stays unanswered, which holds the form in its busy state for the following check.
  ASSERT_EQ(client.logins.size(), 1u);
  EXPECT_FALSE(scene->find("account-submit")->property("innerEnabled").toBool()) << "busy";
  client.logins[0].reject(std::make_exception_ptr(std::runtime_error("Wrong password.")));
  EXPECT_TRUE(scene->find("account-submit")->property("innerEnabled").toBool());

  click(*scene, "account-mode-toggle");
  EXPECT_TRUE(controller->registering());
  EXPECT_TRUE(shown(*scene, "account-confirm-password"));
  EXPECT_FALSE(shown(*scene, "account-forgot-password"));
  // Switching mode empties the password but keeps the email, so only the two password fields need
  // typing again.
  EXPECT_EQ(scene->find("account-password")->property("text").toString(), "");
  EXPECT_EQ(scene->find("account-email")->property("text").toString(), "mia@example.test");
  click(*scene, "account-password");
  typeText(&scene->window(), "pw");
  click(*scene, "account-confirm-password");
  typeText(&scene->window(), "pw");
  QTest::keyClick(&scene->window(), Qt::Key_Return);
  EXPECT_EQ(client.registrations.size(), 1u);
  shoot(*scene, "account_gate_register.png");
}

// Covers both ways a reveal can end, a release and a cancelled pointer, and checks that the input
// hints stay the same while the text is readable.
TEST_F(AccountGateScreenTest, ThePasswordShowsOnlyWhileTheEyeIsHeldAndNeverInvitesSuggestions) {
  auto scene = show();
  ASSERT_TRUE(test::waitUntil([&] { return shown(*scene, "account-password"); }));
  auto* field = scene->find("account-password");
  const auto hints = field->property("inputMethodHints").toInt();
  for (int required : {int(Qt::ImhHiddenText), int(Qt::ImhSensitiveData), int(Qt::ImhNoPredictiveText)})
    EXPECT_TRUE(hints & required) << required;
  // The eye is a drawn picture, not a character the interface font may lack.
  auto* icon = scene->find("account-password-reveal-icon");
  const auto iconShows = [&](const char* name) {
    // The source names the new file as soon as it is set, so the status is checked too, and only a
    // picture that has loaded counts.
    return icon->property("status").toInt() == 1 && icon->property("source").toUrl().fileName() == name;
  };
  EXPECT_TRUE(test::waitUntil([&] { return iconShows("eye-off.svg"); }));
  const QPoint eye = scene->centerOf("account-password-reveal");
  QTest::mousePress(&scene->window(), Qt::LeftButton, {}, eye);
  EXPECT_TRUE(field->property("revealing").toBool());
  EXPECT_TRUE(test::waitUntil([&] { return iconShows("eye.svg"); }));
  EXPECT_EQ(field->property("inputMethodHints").toInt(), hints) << "the same hints while shown";
  // The press began on the eye, so moving 200 pixels away with the button held keeps the password
  // revealed; only the release ends it.
  QTest::mouseMove(&scene->window(), eye + QPoint(-200, 0));
  EXPECT_TRUE(field->property("revealing").toBool());
  QTest::mouseRelease(&scene->window(), Qt::LeftButton, {}, eye + QPoint(-200, 0));
  EXPECT_FALSE(field->property("revealing").toBool()) << "released off the eye";

  QTest::mousePress(&scene->window(), Qt::LeftButton, {}, eye);
  ASSERT_TRUE(field->property("revealing").toBool());
  // Takes the last child of the eye as the item holding the mouse grab. Adding another child after
  // it in the QML would make this ungrab the wrong item.
  auto* area = scene->find("account-password-reveal")->childItems().back();
  area->ungrabMouse();
  EXPECT_FALSE(field->property("revealing").toBool()) << "a cancelled pointer hides it";
  // Ends the press begun above, so that the window is not left with a button down.
  QTest::mouseRelease(&scene->window(), Qt::LeftButton, {}, eye);
}

TEST_F(AccountGateScreenTest, TheChooserStacksTheCardsInANarrowWindowAndACardChooses) {
  // A stored tester session makes the gate offer the chooser instead of resuming at once as it
  // does for a player. It must be in place before show(), which starts the gate.
  storage.sessions[ZelkEnvironment::production] = {"wss://a/ws", "t", accountOf(OnlineAccountProfile::tester)};
  auto scene = show({560, 760});
  ASSERT_TRUE(test::waitUntil([&] { return shown(*scene, "account-environment-chooser"); }));
  auto* dev = scene->find("account-environment-development");
  auto* prod = scene->find("account-environment-production");
  // Stacked means a smaller y for the development card at the same x; side by side, the y values
  // would be equal and the x values would differ.
  EXPECT_LT(dev->mapToScene({0, 0}).y(), prod->mapToScene({0, 0}).y());
  EXPECT_EQ(dev->mapToScene({0, 0}).x(), prod->mapToScene({0, 0}).x());
  EXPECT_EQ(scene->find("account-environment-email")->property("text").toString(), "mia@example.test");
  shoot(*scene, "account_gate_environment_chooser.png");
  click(*scene, "account-environment-production");
  // One click must both select the environment and resume its stored session, once each.
  EXPECT_EQ(client.selections, std::vector{ZelkEnvironment::production});
  EXPECT_EQ(client.resumes.size(), 1u);
}

TEST_F(AccountGateScreenTest, TheReconnectPageAndOverlayOfferRetryOnlyAfterAFailure) {
  storage.sessions[ZelkEnvironment::production] = {"wss://a/ws", "t", accountOf(OnlineAccountProfile::player)};
  auto scene = show();
  // The stored player session is resumed without any click, so the first attempt is already
  // pending when show() returns.
  client.resumes[0].answer.reject(std::make_exception_ptr(std::runtime_error("offline")));
  ASSERT_TRUE(test::waitUntil([&] { return shown(*scene, "account-session-reconnect"); }));
  EXPECT_TRUE(shown(*scene, "account-reconnect-automatic"));
  EXPECT_TRUE(shown(*scene, "account-reconnect-icon-offline"));
  shoot(*scene, "account_gate_session_reconnect.png");
  click(*scene, "account-session-retry");
  ASSERT_EQ(client.resumes.size(), 2u);
  EXPECT_FALSE(scene->find("account-session-retry")->property("innerEnabled").toBool());
  // The fake's own account is set before the answer arrives, so the client and the reply agree
  // when the gate reacts to it.
  client.signIn(accountOf(OnlineAccountProfile::player));
  client.resumes[1].answer.resolve(OnlineAuthResult{accountOf(OnlineAccountProfile::player), "t2"});
  ASSERT_TRUE(test::waitUntil([&] { return shown(*scene, "signed-in-home"); }));

  client.recovery = AccountRecoveryState::reconnecting;
  client.phase = AccountConnectionPhase::disconnected;
  // Setting the fake's fields tells nobody; change() announces them together, so the gate never
  // sees the new recovery state with the old phase.
  client.change();
  EXPECT_TRUE(shown(*scene, "account-authenticated-reconnect"));
  EXPECT_FALSE(scene->find("account-authenticated-retry")->property("innerEnabled").toBool());
  client.recovery = AccountRecoveryState::failed;
  client.change();
  EXPECT_TRUE(scene->find("account-authenticated-retry")->property("innerEnabled").toBool());
  shoot(*scene, "account_gate_authenticated_reconnect.png");
  click(*scene, "account-authenticated-retry");
  // The manual scheduler moves only when told to, so a frame is run by hand before the recovery
  // requests are counted.
  scheduler.renderFrame();
  EXPECT_EQ(client.recoveryFlags.size(), 1u);
}

TEST_F(AccountGateScreenTest, TheSupersededPageQuitsThroughTheHostWindow) {
  client.signIn(accountOf(OnlineAccountProfile::player));
  // The account stays signed in, which shows that the superseded page takes precedence over the
  // home screen. Clearing the flag later brings the home screen back without a new login.
  client.superseded = true;
  auto scene = show();
  ASSERT_TRUE(test::waitUntil([&] { return shown(*scene, "account-connection-superseded"); }));
  shoot(*scene, "account_gate_opened_elsewhere.png");
  click(*scene, "account-connection-superseded-quit");
  EXPECT_EQ(channel.invoked, std::vector<QString>{"closeWindow"});
  client.superseded = false;
  client.change();
  EXPECT_TRUE(test::waitUntil([&] { return shown(*scene, "signed-in-home"); }));
}

TEST_F(AccountGateScreenTest, TheVerificationPageCountsDownAndGoesBackToLogin) {
  auto scene = show();
  // Fills the form through the controller, as typing is not the subject here. The toggle also
  // matters at the end: cancelling must return to login although the flow began in registration.
  controller->toggleMode();
  controller->setEmail("mia@example.test");
  controller->setPassword("pw");
  controller->setConfirmPassword("pw");
  controller->submit();
  // Deadlines are measured from the manual clock, so the countdown does not depend on how long the
  // test takes to run.
  const auto now = std::chrono::time_point_cast<std::chrono::microseconds>(scheduler.now());
  client.registrations[0].resolve(protocol::OnlineEmailVerificationStart{
      "v-1", "mia@example.test", now + std::chrono::minutes{10}, now + std::chrono::seconds{75}, std::nullopt});
  ASSERT_TRUE(test::waitUntil([&] { return shown(*scene, "account-email-verification"); }));
  auto* resend = scene->find("account-resend-verification");
  // Resending opens 75 seconds ahead, yet the label is expected to read 60, so the number shown is
  // capped and not the plain difference. After advancing the full 75 seconds the button is free.
  EXPECT_EQ(resend->property("text").toString(), "Resend in 60s");
  EXPECT_FALSE(resend->property("innerEnabled").toBool());
  EXPECT_EQ(scene->find("account-verification-sent")->property("text").toString(),
            "A verification link was sent to mia@example.test.");
  // The reply ends in std::nullopt instead of a link, so there is nothing for this button to open.
  EXPECT_FALSE(shown(*scene, "account-open-verification-link"));
  shoot(*scene, "account_gate_email_verification.png");
  scheduler.advance(std::chrono::seconds{75});
  EXPECT_EQ(resend->property("text").toString(), "Resend");
  EXPECT_TRUE(resend->property("innerEnabled").toBool());
  click(*scene, "account-cancel-verification");
  EXPECT_TRUE(test::waitUntil([&] { return shown(*scene, "account-sign-in-form"); }));
  EXPECT_FALSE(controller->registering());
}

TEST_F(AccountGateScreenTest, TheUsernameFieldKeepsOnlyAllowedCharactersAndShowsTheError) {
  client.signIn(accountOf(OnlineAccountProfile::player, true));
  auto scene = show();
  ASSERT_TRUE(test::waitUntil([&] { return shown(*scene, "account-choose-username"); }));
  click(*scene, "account-choose-username");
  typeText(&scene->window(), QStringLiteral("\u00e9_a-b"));
  // The accented letter and the hyphen are dropped while the underscore and the plain letters
  // stay, leaving three of the five typed characters.
  EXPECT_EQ(scene->find("account-choose-username")->property("text").toString(), "_ab");
  EXPECT_EQ(controller->username(), "_ab");
  // Leaves "_a", which is turned down on the device: the error appears and the client receives no
  // username.
  QTest::keyClick(&scene->window(), Qt::Key_Backspace);
  QTest::keyClick(&scene->window(), Qt::Key_Return);
  EXPECT_TRUE(shown(*scene, "account-username-error"));
  EXPECT_TRUE(client.usernames.empty());
  shoot(*scene, "account_gate_choose_username.png");
}

TEST_F(AccountGateScreenTest, ASignedInPlayerGetsTheHomeScreenBehindTheCardPictureGate) {
  client.signIn(accountOf(OnlineAccountProfile::player));
  auto scene = show({900, 700}, false);
  EXPECT_TRUE(test::waitUntil([&] { return scene->find("card-visual-preparation") != nullptr; }));
}

}  // namespace account_gate_screen_test
}  // namespace zelk::online::accounts
