/*
 * Tests the lobby's launch controls on two levels. The first tests drive the panel's state object
 * with a hand-stepped clock and check the pure placement and width functions against worked cases.
 * The later ones load real QML over a fake client, press and type through window events, and read
 * results back from named items, the controller and the client's call list. Stored preferences and
 * decks have to be set before the scene is built, because the screen starts from them.
 */
#include "battle/battle_launch_control.h"

#include "battle/fake_battle_lobby.h"
#include "support/manual_animation_driver.h"
#include "support/quick_scene.h"
#include "support/screenshots.h"
#include "support/wait.h"

#include <QClipboard>
#include <QFont>
#include <QGuiApplication>
#include <QJSValue>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace zelk::online::battle {
namespace battle_launch_control_test {

using test::onlineDeck;

// Time moves only through step(), so the durations are checked exactly and without waiting. The
// clock is joined after an animation has been started from rest, and the steps that follow then
// advance it.
TEST(BattleLaunchControlStateTest, ThePanelOpensIn260MsClosesIn240MsAndASecondCloseJoinsTheFirst) {
  test::ManualAnimationDriver clock;
  BattleLaunchControlState state;
  state.toggleModeOverlay();
  EXPECT_TRUE(state.panelShown());
  clock.join();
  clock.step(129);
  // 129 of 260 ms is a progress of about 0.496, within the tolerance of one half.
  EXPECT_NEAR(state.progress(), 0.5, 0.02);
  // Out fast, then settling: past half way by the curve at half the time.
  EXPECT_GT(state.slide(), 0.8);
  // The barrier darkens in step with the linear progress, not with the eased slide, and reaches
  // 0.26 when the panel is fully open.
  EXPECT_NEAR(state.barrierOpacity(), 0.26 * state.progress(), 1e-12);
  // 129 + 140 = 269 ms runs past the 260 ms of the opening, so this also checks that progress
  // stops at exactly 1.
  clock.step(140);
  EXPECT_DOUBLE_EQ(state.progress(), 1.0);

  auto first = state.close();
  // The second call must hand back the future of the close already running; a caller that waits on
  // either one then sees the same end.
  auto second = state.close();
  EXPECT_TRUE(first.isSameAs(second));
  EXPECT_TRUE(state.closing());
  clock.join();
  // Closing has its own length: 120 of 240 ms is half way. The panel still counts as shown here,
  // since it has to remain in place while it slides out.
  clock.step(120);
  EXPECT_NEAR(state.progress(), 0.5, 0.02);
  EXPECT_TRUE(state.panelShown());
  EXPECT_FALSE(first.isDone());
  // 120 + 130 = 250 ms passes the 240 ms, and the future, the shown flag and the closing flag all
  // change with that end.
  clock.step(130);
  EXPECT_TRUE(first.isDone());
  EXPECT_FALSE(state.panelShown());
  EXPECT_FALSE(state.closing());
  // Once ended, a close starts anew (and, with nothing open, is done at once).
  EXPECT_FALSE(state.close().isSameAs(first));
}

TEST(BattleLaunchControlStateTest, AToggleWhileOpeningClosesAndATilePressSelectsThenCloses) {
  test::ManualAnimationDriver clock;
  BattleLaunchControlState state;
  QSignalSpy selected(&state, &BattleLaunchControlState::modeSelected);
  state.toggleModeOverlay();
  clock.join();
  clock.step(130);
  // Half way through the opening (130 of 260 ms) the toggle turns the panel round instead of
  // waiting for it to open. The 250 ms step that follows is longer than a full close, so it
  // suffices from any starting progress.
  state.toggleModeOverlay();
  EXPECT_TRUE(state.closing());
  clock.step(250);
  EXPECT_FALSE(state.panelShown());

  state.toggleModeOverlay();
  clock.join();
  clock.step(300);
  state.selectModeFromPanel("extra");
  // The count is asserted before the signal's arguments are read, because at(0) on an empty spy
  // would be out of range.
  ASSERT_EQ(selected.count(), 1);
  EXPECT_EQ(selected.at(0).at(0).toString(), "extra");
  EXPECT_TRUE(state.closing());
  // Removal does not need the clock: with no further step the panel is gone and the running close
  // is ended as well.
  state.removeModeOverlayImmediately();
  EXPECT_FALSE(state.panelShown());
  EXPECT_FALSE(state.closing());
}

TEST(BattleLaunchControlStateTest, ThePanelIsCentredOnThePosterAndKeptInsideTheWindow) {
  struct Case {
    QSizeF window;
    QRectF poster;
    double fallback;
    QRectF expected;
  };
  // The first poster has its centre at x = 650 and a panel of 1.1 × 300 = 330, so the left edge is
  // 650 - 165 = 485. In the second the same sum gives 150 - 165 = -15, which becomes 0. The height
  // is 0.95 of the window's: 760 of 800, 950 of 1000 and 570 of 600.
  for (const auto& c : {
           // 1.1 × the poster, centred on it.
           Case{{1400, 800}, {500, 50, 300, 423}, 0, {485, 0, 330, 760}},
           // Near the left edge the panel is pushed back in.
           Case{{1400, 800}, {0, 0, 300, 423}, 0, {0, 0, 330, 760}},
           // A window narrower than the panel: as wide as the window, from its left edge.
           Case{{300, 1000}, {20, 0, 290, 400}, 0, {0, 0, 300, 950}},
           // No poster to measure: the fallback width, centred in the window.
           Case{{1000, 600}, {}, 400, {300, 0, 400, 570}},
       }) {
    EXPECT_EQ(modePanelPlacement(c.window, c.poster, c.fallback), c.expected) << c.window.width();
  }
}

TEST(BattleLaunchControlStateTest, TheFormatRowWidensToItsWidestLabelWithinTheRoomItHas) {
  struct Case {
    double control;
    double widestLabel;
    double available;
    double expected;
  };
  // A third of 294 is 98. A label of 40 with 48 of padding needs 88 and fits; one of 62 needs 110,
  // so the row grows to 3 × 110 = 330. A label of 120 would ask for 3 × 168 = 504 and is held to
  // the 400 available.
  for (const auto& c : {
           // Labels that fit a third of the control within a filled segment's padding.
           Case{294, 40, 1280, 294},
           // A longer label: three segments of the label and its padding of 24 on each side.
           Case{294, 62, 1280, 330},
           // Never wider than the room the row has.
           Case{294, 120, 400, 400},
       }) {
    EXPECT_DOUBLE_EQ(privateFormatRowWidth(c.control, c.widestLabel, c.available), c.expected) << c.widestLabel;
  }
}

// The control as the lobby shows it, under the poster.
class BattleLaunchControlViewTest : public test::BattleLobbyTest {
 protected:
  // Builds the screen on the fixture's client and preferences, then runs the deferred turns so
  // that the lobby has loaded before a test looks at it. The controller in shown comes out of this
  // scene, so keep the returned scene alive while using it; another call replaces it.
  std::unique_ptr<test::QuickScene> show(QSize size = {1400, 800}) {
    auto scene = std::make_unique<test::QuickScene>(R"(
      import QtQuick
      import ZelkOnline
      BattleScreen {}
    )",
                                                    size,
                                                    QVariantMap{{"client", QVariant::fromValue<QObject*>(&client)},
                                                                {"preferences",
                                                                 QVariant::fromValue<QObject*>(&preferences)}});
    scheduler.runNextTurns();
    shown = qvariant_cast<BattleScreenController*>(scene->property("controller"));
    return scene;
  }
  void click(test::QuickScene& scene, const QString& name) {
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, scene.centerOf(name));
  }
  // Sends one key click per character to the window, so the text goes to whichever item has the
  // focus. Click the field first.
  static void type(test::QuickScene& scene, const char* text) {
    for (const char* c = text; *c != '\0'; ++c) QTest::keyClick(&scene.window(), *c);
  }
  // Reads the button's innerEnabled property and not the item's own isEnabled(), which is what the
  // timer row is asked for further down.
  static bool enabled(QQuickItem* control) { return control->property("innerEnabled").toBool(); }

  BattleScreenController* shown = nullptr;
};

TEST_F(BattleLaunchControlViewTest, TheSelectorOpensThePanelWhoseTilesChooseTheModeAndClose) {
  client.deckList = {onlineDeck("d1", "First")};
  auto scene = show();
  ASSERT_EQ(shown->pageState(), "ready");
  click(*scene, "battle-mode-selector");
  ASSERT_TRUE(test::waitUntil([&] { return scene->find("battle-mode-panel") != nullptr; }));
  auto* panel = scene->find("battle-mode-panel");
  auto* poster = scene->find("battle-wanted-poster");
  ASSERT_NE(poster, nullptr);
  // The same 1.1 factor and shared centre as in the placement cases, measured here on the drawn
  // items. Half a pixel is allowed for rounding.
  EXPECT_NEAR(panel->width(), 1.1 * poster->width(), 0.5);
  const double panelCentre = panel->mapToScene({panel->width() / 2, 0}).x();
  EXPECT_NEAR(panelCentre, poster->mapToScene({poster->width() / 2, 0}).x(), 0.5);
  // Settled on the window's bottom edge.
  ASSERT_TRUE(test::waitUntil([&] {
    return std::abs(panel->mapToScene({0, panel->height()}).y() - 800) < 0.5;
  }));
  for (const char* mode : {"standard", "extra", "private", "soloVsSelf", "trainingSolo"}) {
    EXPECT_NE(scene->find(QStringLiteral("battle-mode-") + mode), nullptr) << mode;
  }
  // Tile heights follow the panel's width, at 116 for a panel of 500; a panel 330 wide would have
  // tiles of 76.56.
  EXPECT_NEAR(scene->find("battle-mode-extra")->height(), 116 * panel->width() / 500, 0.01);
  EXPECT_TRUE(test::saveScreenshot(scene->window().grabWindow(), "battle_lobby_mode_panel.png"));

  click(*scene, "battle-mode-soloVsSelf");
  EXPECT_EQ(shown->modeName(), "soloVsSelf");
  EXPECT_TRUE(test::waitUntil([&] { return scene->find("battle-mode-panel") == nullptr; }));

  // The same mode again only closes; a release on the barrier closes too.
  click(*scene, "battle-mode-selector");
  ASSERT_TRUE(test::waitUntil([&] { return scene->find("battle-mode-soloVsSelf") != nullptr; }));
  // Waits in real time for longer than the 260 ms opening, so that the tile is at rest when its
  // centre is worked out and pressed.
  QTest::qWait(300);
  click(*scene, "battle-mode-soloVsSelf");
  EXPECT_TRUE(test::waitUntil([&] { return scene->find("battle-mode-panel") == nullptr; }));
  EXPECT_EQ(shown->modeName(), "soloVsSelf");
  click(*scene, "battle-mode-selector");
  ASSERT_TRUE(test::waitUntil([&] { return scene->find("battle-mode-panel") != nullptr; }));
  QTest::qWait(300);
  QTest::mouseClick(&scene->window(), Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_TRUE(test::waitUntil([&] { return scene->find("battle-mode-panel") == nullptr; }));
  // The mode is unchanged, so the press outside the tiles closed the panel without choosing
  // anything.
  EXPECT_EQ(shown->modeName(), "soloVsSelf");
}

TEST_F(BattleLaunchControlViewTest, TheCodeFieldTakesLettersDigitsAndSpacesUpToTwelveAndForgetsThemOutsidePrivate) {
  client.deckList = {onlineDeck("d1", "First")};
  // The mode is stored per account, and has to be there before show() for the lobby to start in
  // private mode with the code field present.
  store->setString("zelk_ui_battle_mode_v1.account-1", "private");
  auto scene = show();
  auto* code = scene->find("battle-private-room-code");
  ASSERT_NE(code, nullptr);
  click(*scene, "battle-private-room-code");
  // The hyphen and the dot are dropped while the space is kept, which leaves six characters. Of
  // the nine letters typed next, six fit up to the limit of twelve, and k, l and m are lost.
  type(*scene, "ab-1.c d");
  EXPECT_EQ(code->property("text").toString(), "ab1c d");
  type(*scene, "efghijklm");
  EXPECT_EQ(code->property("text").toString(), "ab1c defghij");

  // Going to another mode and back is enough to empty the field; no join or room is involved.
  shown->selectBattleMode("standard");
  shown->selectBattleMode("private");
  EXPECT_EQ(code->property("text").toString(), "");

  // A join sends the code in capitals and clears the field only when it worked.
  click(*scene, "battle-private-room-code");
  type(*scene, " ab 12 ");
  client.failing.insert("joinPrivateRoom");
  click(*scene, "battle-private-room-join");
  EXPECT_TRUE(test::waitUntil([&] { return !shown->joiningRoom(); }));
  // The first 20 characters are the request's name, a space and the four characters of the code,
  // so the deck and playmat that follow do not matter here.
  EXPECT_EQ(client.calls.back().substr(0, 20), "joinPrivateRoom AB12");
  // After a refusal the text stays exactly as typed, spaces included, so that the player can
  // correct it or try again.
  EXPECT_EQ(code->property("text").toString(), " ab 12 ");
  client.failing.clear();
  click(*scene, "battle-private-room-code");
  // Return in the field joins just as the button does. Success empties the field and also takes
  // the focus away from it.
  QTest::keyClick(&scene->window(), Qt::Key_Return);
  EXPECT_TRUE(test::waitUntil([&] { return code->property("text").toString().isEmpty(); }));
  EXPECT_FALSE(code->hasActiveFocus());
}

// "Join room" under the pointer when a page covers the lobby (the room table it opened): the
// covered button no longer counts as hovered, so its tooltip does not stay over the new page.
TEST_F(BattleLaunchControlViewTest, TheJoinTooltipGoesWhenAPageCoversTheLobby) {
  client.deckList = {onlineDeck("d1", "First")};
  store->setString("zelk_ui_battle_mode_v1.account-1", "private");
  test::QuickScene scene(R"(
      import QtQuick
      import ZelkOnline
      ZelkNavigationStack {
          id: stack
          required property QtObject client
          required property QtObject preferences
          objectName: "navigation-stack"
          initialItem: BattleScreen { client: stack.client; preferences: stack.preferences }
          function cover() { stack.push(coverPage) }
          Component {
              id: coverPage
              Rectangle { color: "black"; MouseArea { anchors.fill: parent; hoverEnabled: true } }
          }
      }
    )",
                         {1400, 800},
                         QVariantMap{{"client", QVariant::fromValue<QObject*>(&client)},
                                     {"preferences", QVariant::fromValue<QObject*>(&preferences)}});
  scheduler.runNextTurns();
  auto* join = scene.find("battle-private-room-join");
  ASSERT_NE(join, nullptr);
  const QPoint over = scene.centerOf("battle-private-room-join");
  // The pointer first stops 40 pixels above the button, so that the next move enters it from
  // outside and counts as a hover.
  QTest::mouseMove(&scene.window(), over - QPoint(0, 40));
  QTest::mouseMove(&scene.window(), over);
  ASSERT_TRUE(test::waitUntil([&] { return join->property("hoveredNow").toBool(); }));
  EXPECT_EQ(join->property("tooltip").toString(), "Join room");

  QMetaObject::invokeMethod(scene.root(), "cover");
  // The lobby is hidden once the new page has taken its place. The pointer moves after that, so
  // the move lands on the covering page.
  ASSERT_TRUE(test::waitUntil([&] { return !join->isVisible(); }));
  QTest::mouseMove(&scene.window(), over + QPoint(0, 60));
  EXPECT_TRUE(test::waitUntil([&] { return !join->property("hoveredNow").toBool(); }))
      << "the tooltip would stay drawn over the page";
}

// On a 1280 x 800 window and a shorter one the three formats of a private room read whole and at
// their size, whichever is selected (a selected segment is filled, with a wider padding).
TEST_F(BattleLaunchControlViewTest, ThePrivateFormatLabelsReadWholeAtTheirSizeOnASmallWindow) {
  client.deckList = {onlineDeck("d1", "First")};
  store->setString("zelk_ui_battle_mode_v1.account-1", "private");
  for (const QSize size : {QSize(1280, 800), QSize(1000, 600)}) {
    auto scene = show(size);
    for (const char* selected : {"standard", "extra", "unlimited"}) {
      shown->selectPrivateRoomFormat(QString::fromLatin1(selected));
      // Selecting a format can change the widths in the row, so pending work is run before the
      // labels are measured.
      scheduler.runNextTurns();
      for (const char* format : {"standard", "extra", "unlimited"}) {
        auto* button = scene->find(QStringLiteral("battle-private-format-") + format);
        ASSERT_NE(button, nullptr) << format;
        auto* label = button->findChild<QQuickItem*>(QStringLiteral("zelk-button-label"));
        ASSERT_NE(label, nullptr) << format;
        EXPECT_FALSE(label->property("truncated").toBool()) << format << " reads cut, " << selected << " selected";
        // The font property holds the size asked for, and fontInfo the size actually resolved. A
        // label shrunk to fit would not be truncated, so it takes this comparison to notice it.
        EXPECT_EQ(label->property("fontInfo").value<QJSValue>().property("pixelSize").toInt(),
                  label->property("font").value<QFont>().pixelSize())
            << format << " is drawn smaller, " << selected << " selected, at " << size.width();
      }
    }
  }
}

TEST_F(BattleLaunchControlViewTest, TheOwnWaitingRoomShowsItsCodeReadOnlyForCopyingAndLocksTheRows) {
  client.deckList = {onlineDeck("d1", "First")};
  store->setString("zelk_ui_battle_mode_v1.account-1", "private");
  auto scene = show();
  EXPECT_EQ(shown->playLabel(), "Create a room");
  click(*scene, "battle-play");
  ASSERT_EQ(shown->privateRoomCode(), "K7Q2");
  auto* code = scene->find("battle-private-room-code");
  EXPECT_EQ(code->property("text").toString(), "K7Q2");
  EXPECT_TRUE(code->property("readOnly").toBool());
  // The button beside the field has two roles: it joins by a typed code, and while the player's
  // own room waits it copies that room's code.
  EXPECT_EQ(scene->find("battle-private-room-join")->property("tooltip").toString(), "Copy code");
  EXPECT_EQ(scene->find("battle-play-label")->property("text").toString(), "Cancel");
  EXPECT_FALSE(enabled(scene->find("battle-private-format-extra")));
  EXPECT_FALSE(scene->find("battle-private-timer")->isEnabled());
  // Emptied first, so that a code left by an earlier copy cannot make the check pass.
  QGuiApplication::clipboard()->clear();
  click(*scene, "battle-private-room-join");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "K7Q2");
  EXPECT_TRUE(test::saveScreenshot(scene->window().grabWindow(), "battle_lobby_private_room_waiting.png"));

  // Leaving the room frees the rows and the field again.
  click(*scene, "battle-play");
  EXPECT_EQ(shown->privateRoomCode(), "");
  EXPECT_EQ(code->property("text").toString(), "");
  EXPECT_FALSE(code->property("readOnly").toBool());
  EXPECT_EQ(scene->find("battle-private-room-join")->property("tooltip").toString(), "Join room");
  EXPECT_TRUE(enabled(scene->find("battle-private-format-extra")));
}

TEST_F(BattleLaunchControlViewTest, ThePlayButtonFollowsTheModesLegality) {
  // A deck legal only in Extra.
  client.deckList = {onlineDeck("d1", "Old cards", test::blueLeader.id, 2)};
  auto scene = show();
  auto* play = scene->find("battle-play");
  auto* label = scene->find("battle-play-label");
  auto* fill = scene->find("battle-play-fill");
  EXPECT_EQ(label->property("text").toString(), "Illegal");
  EXPECT_FALSE(enabled(play));
  EXPECT_TRUE(play->property("illegal").toBool());
  // The colour is kept for comparison instead of being checked against a fixed value, so the theme
  // can change without breaking the test.
  const auto illegalColour = fill->property("color").value<QColor>();
  shown->selectBattleMode("extra");
  EXPECT_EQ(label->property("text").toString(), "Play");
  EXPECT_TRUE(enabled(play));
  EXPECT_FALSE(play->property("illegal").toBool());
  EXPECT_NE(fill->property("color").value<QColor>(), illegalColour);
  // Without decks nothing is illegal and nothing can start.
  client.deckList.clear();
  // The deck list was changed directly in the fake, so the signal has to be sent by hand for the
  // controls to read it again.
  Q_EMIT client.changed();
  EXPECT_EQ(label->property("text").toString(), "Play");
  EXPECT_FALSE(enabled(play));
}

}  // namespace battle_launch_control_test
}  // namespace zelk::online::battle
