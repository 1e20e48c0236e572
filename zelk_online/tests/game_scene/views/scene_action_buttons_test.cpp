/*
 * Checks the action buttons from the press handler outwards to the drawn controls. The first test
 * presses button values directly and records which handlers run. The others load small QML pages
 * around a model, send real mouse events to the window, and read the result from the model, the
 * page or the fake session. Hold times run on a manual scheduler, while drawing and animation run
 * in real time, so page checks that depend on them wait with a timeout. Some tests also save a
 * screenshot of the page.
 */
#include "game_scene/views/scene_action_buttons.h"

#include "game_scene/views/scene_action_dock.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include "support/manual_scheduler.h"
#include "support/quick_scene.h"
#include "support/scene_choice_fixture.h"
#include "support/screenshots.h"
#include "support/wait.h"

namespace zelk::online::game_scene::views {
namespace scene_action_buttons_test {

using namespace std::chrono_literals;
using engine::GameActionType;
using K = SceneActionButtonKind;

using ActionButtonTest = test::SceneChoiceTest;

// Shows which presses run the hook. Playing, countering, attacking and selection hints run it
// first, while blocking, answering or passing a choice, and flow hints go straight to their
// handler. The order in the vector matters as much as its content.
TEST_F(ActionButtonTest, EachKindCallsItsHandlerAndSelectionActionsCallTheBeforeHookFirst) {
  std::vector<std::string> calls;
  // The returned closure copies the name, because the argument is gone by the time a handler runs,
  // and refers to the shared call list, which lives until the test ends.
  const auto record = [&](std::string name) { return [&calls, name] { calls.push_back(name); }; };
  const SceneActionButtonHandlers handlers{
      .startAttackTargetChoice = record("attack"),
      .startBlockerTargetChoice = record("blocker"),
      .submitPreparedCounter = record("prepared"),
      .submitPendingChoice = record("submit"),
      .passPendingSelection = record("pass"),
      .submitHint = [&](const engine::GameActionHint& hint) { calls.push_back("hint " + hint.label); },
      .beforeSelectionAction = record("before"),
      .playSelected = record("play"),
      .counterSelected = record("counter")};
  const auto hint = [](GameActionType type, SceneActionFamily family) {
    return SceneActionButton::forHint(test::sceneHint(type), family);
  };
  struct Case {
    SceneActionButton button;
    std::vector<std::string> expected;
  };
  // The family decides for hints: the same forHint() button gets the hook as a selection action
  // and skips it as a flow action. End turn expects an empty list, since a plain press must not
  // end the turn; that takes a hold.
  const std::vector<Case> cases{
      {SceneActionButton::playSelected(), {"before", "play"}},
      {SceneActionButton::counterSelected(), {"before", "counter"}},
      {SceneActionButton::counterPrepared(2000), {"before", "prepared"}},
      {SceneActionButton::attackSelected(), {"before", "attack"}},
      {SceneActionButton::block(), {"blocker"}},
      {SceneActionButton::validatePendingChoice("Validate"), {"submit"}},
      {SceneActionButton::passPendingChoice(), {"pass"}},
      {hint(GameActionType::activateAbility, SceneActionFamily::selection), {"before", "hint activateAbility"}},
      {hint(GameActionType::advancePhase, SceneActionFamily::flow), {"hint advancePhase"}},
      {hint(GameActionType::endTurn, SceneActionFamily::flow), {}},
  };
  for (const auto& c : cases) {
    calls.clear();
    scenePressActionButton(*controller, c.button, handlers);
    EXPECT_EQ(calls, c.expected) << c.button.id;
  }
  // The controller is handed to each press, yet with all these handlers set nothing may reach the
  // session behind their back.
  EXPECT_TRUE(session.submitted.empty());
}

// The required property is filled from the map given to QuickScene, under the same name. The
// button's width of 300 is the base for the bar widths checked below: a bar at four sevenths is
// about 171 wide.
const QByteArray holdPage = R"(
import QtQuick
import ZelkOnline

Rectangle {
    color: "#102030"
    required property SceneHoldEndTurnModel holdModel
    SceneHoldEndTurnButton {
        objectName: "hold"
        x: 20; y: 20; width: 300; height: 84.32
        holdModel: parent.holdModel
        label: "End Turn"
    }
}
)";

// A full hold takes 700 ms of scheduler time, so 400 ms gives 400 / 700 = 4/7. The test goes
// through a hold let go too soon, a full one, and one more after the turn is already confirmed.
TEST(SceneHoldEndTurnButton, HoldingThePointerFillsTheBarAndSubmitsOnceWhenFull) {
  test::ManualScheduler scheduler;
  int submissions = 0;
  // The callback stands for the submission and returns the id of the action it sent. With an id
  // returned the model counts the hold as confirmed, which is what blocks the third hold.
  SceneHoldEndTurnModel hold(scheduler, [&] {
    ++submissions;
    return std::string("client-action-1");
  });
  // The pointer is stored as a plain QObject*, and QML finds the real type through the meta object
  // when it fills the page's typed property.
  test::QuickScene scene(holdPage, {400, 200}, {{"holdModel", QVariant::fromValue(static_cast<QObject*>(&hold))}});
  auto* bar = scene.find("game-scene-end-turn-hold-progress");
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(scene.find("game-scene-end-turn-button-clip"), nullptr);
  EXPECT_NEAR(bar->height(), 11.16, 1e-6);
  const QPoint center = scene.centerOf("hold");

  QTest::mousePress(&scene.window(), Qt::LeftButton, {}, center);
  EXPECT_EQ(hold.targetValue(), 1);
  scheduler.advance(400ms);
  QTest::mouseRelease(&scene.window(), Qt::LeftButton, {}, center);
  // The value is still exactly 4/7 because the scheduler has not moved since the release.
  EXPECT_NEAR(hold.value(), 4.0 / 7, 1e-6);
  // The bar starts back from four sevenths and shrinks to nothing.
  EXPECT_NEAR(bar->width(), 300 * 4.0 / 7, 300 * 0.1);
  // No scheduler step is made here, so the shrinking bar is an animation of the page in real time.
  // That is also why the width above gets a margin of 30 while the model's value gets almost none.
  EXPECT_TRUE(test::waitUntil([&] { return bar->width() < 0.5; }));
  EXPECT_EQ(submissions, 0);
  auto* hint = scene.find("game-scene-end-turn-hold-hint");
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->isVisible()) << "a press let go too soon says the button must be held";
  // The hint's life is counted by the scheduler, so it goes away at once when the time is
  // advanced, without a real wait.
  scheduler.advance(2500ms);
  EXPECT_FALSE(hint->isVisible());

  QTest::mousePress(&scene.window(), Qt::LeftButton, {}, center);
  scheduler.advance(700ms);
  QTest::mouseRelease(&scene.window(), Qt::LeftButton, {}, center);
  EXPECT_EQ(submissions, 1);
  EXPECT_TRUE(hold.confirmed());
  EXPECT_FALSE(hint->isVisible()) << "a full hold needs no word";
  // Same press and same 700 ms as before, but the confirmed model must ignore them, or one turn
  // could be ended twice.
  QTest::mousePress(&scene.window(), Qt::LeftButton, {}, center);
  scheduler.advance(700ms);
  QTest::mouseRelease(&scene.window(), Qt::LeftButton, {}, center);
  EXPECT_EQ(submissions, 1);
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), "scene-hold-end-turn.png"));
}

// The scheduler is a fixture member so that it outlives the docks, which are locals of the test
// bodies.
class DockViewTest : public test::SceneChoiceTest {
 protected:
  test::ManualScheduler dockScheduler;
};

// The dock takes its height from its own implicitHeight, so the page follows the number of rows in
// the model instead of fixing a size.
const QByteArray dockPage = R"(
import QtQuick
import ZelkOnline

Rectangle {
    color: "#16324f"
    required property SceneActionDockModel dockModel
    SceneActionDock {
        x: 20; y: 20; width: 320
        height: implicitHeight
        dockModel: parent.dockModel
    }
}
)";

TEST_F(DockViewTest, TheDockDrawsOneControlPerItemAndPressesReachThePresenter) {
  open(test::sceneChoice("p1", engine::PendingEffectChoiceZone::field), std::nullopt,
       {test::sceneHint(GameActionType::advancePhase), test::sceneHint(GameActionType::endTurn)});
  // A pending choice would take the dock over from the flow actions. The snapshot is therefore
  // copied, emptied of choices and put back, and changed() tells the controller to read it before
  // the dock is built.
  auto noChoice = *session.currentSnapshot;
  noChoice.view.pendingEffectChoices = {};
  session.currentSnapshot = noChoice;
  session.changed();
  SceneActionDockModel dock(*controller, dockScheduler);
  dock.setInput({.targeting = SceneTableTargeting({.controller = controller.get(), .viewModel = controller->viewModel()}),
                 .gap = 8});
  ASSERT_EQ(dock.items()->count(), 2);
  test::QuickScene scene(dockPage, {360, 320}, {{"dockModel", QVariant::fromValue(static_cast<QObject*>(&dock))}});
  ASSERT_NE(scene.find("game-scene-floating-actions"), nullptr);
  // The model's control keys double as object names in the page, so the test looks the controls up
  // by what the rows say rather than by fixed names.
  const QString advanceKey = dock.items()->row(0).value("controlKey").toString();
  const QString endKey = dock.items()->row(1).value("controlKey").toString();
  ASSERT_TRUE(test::waitUntil([&] { return scene.find(advanceKey) && scene.find(endKey); }));
  EXPECT_TRUE(advanceKey.startsWith("game-scene-action-"));
  EXPECT_NEAR(scene.find(advanceKey)->height(), 84.32, 1e-6);
  // Finding the progress bar proves that the end turn row is drawn as a hold button, unlike the
  // advance row, which answers a simple click below.
  EXPECT_NE(scene.find<QQuickItem>("game-scene-end-turn-hold-progress"), nullptr);

  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, scene.centerOf(advanceKey));
  ASSERT_TRUE(test::waitUntil([&] { return session.submitted.size() == 1; }));
  EXPECT_EQ(session.submitted.back().type, GameActionType::advancePhase);
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), "scene-action-dock.png"));
}

// The page is named by id because the footer sits inside a Component, where parent would mean the
// footer's own parent and not the root that holds the models.
const QByteArray footerPage = R"(
import QtQuick
import ZelkOnline

Rectangle {
    id: page
    color: "#263238"
    required property SceneCardPreviewDialogModel dialogModel
    required property SceneActionDockModel dockModel
    required property SceneSelectedCardActions cardActions
    SceneCardPreviewDialog {
        anchors.fill: parent
        dialogModel: page.dialogModel
        footer: Component {
            SceneCardActionsFooter { dockModel: page.dockModel; cardActions: page.cardActions }
        }
    }
}
)";

// Follows one press through the whole chain: the footer button, the dock, the dialog and the
// session.
TEST_F(DockViewTest, TheCardActionsFooterPlaysTheShownCardAndClosesTheDialog) {
  auto snapshot = *session.currentSnapshot;
  snapshot.legalActions = {test::sceneHint(GameActionType::playCard, "h1")};
  snapshot.serverActionSequence += 1;
  // The hand must be in the session before changed() is called, since selectHandCard() below needs
  // to find h1 in what the controller has read.
  session.privateHands = SceneHandsByPlayerId{{"me", {test::sceneCard("h1", "TW01-010")}}};
  session.currentSnapshot = snapshot;
  session.changed();
  ASSERT_TRUE(controller->selectHandCard("h1"));
  SceneCardPreviewDialogModel dialog;
  SceneSelectedCardActions actions;
  SceneActionDockModel dock(*controller, dockScheduler);
  const SceneTableTargeting current({.controller = controller.get(), .viewModel = controller->viewModel()});
  actions.setTargeting(&current);
  actions.setDialog(&dialog);
  dock.setCardActions(&actions, &dialog);
  test::QuickScene scene(footerPage, {700, 900},
                         {{"dialogModel", QVariant::fromValue(static_cast<QObject*>(&dialog))},
                          {"dockModel", QVariant::fromValue(static_cast<QObject*>(&dock))},
                          {"cardActions", QVariant::fromValue(static_cast<QObject*>(&actions))}});
  ASSERT_TRUE(actions.show("h1"));
  ASSERT_TRUE(test::waitUntil([&] { return scene.find("game-scene-play-selected") != nullptr; }));
  // The footer fades in. Waiting for nearly full opacity keeps the screenshot and the click away
  // from a half shown state.
  ASSERT_TRUE(test::waitUntil([&] { return scene.find("game-scene-selected-card-actions")->opacity() > 0.99; }));
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), "scene-card-actions-dialog.png"));
  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, scene.centerOf("game-scene-play-selected"));
  ASSERT_TRUE(test::waitUntil([&] { return !session.submitted.empty(); }));
  EXPECT_FALSE(dialog.open());
  EXPECT_EQ(session.submitted.back().type, GameActionType::playCard);
  EXPECT_EQ(session.submitted.back().cardInstanceId, "h1");
}

const QByteArray roomPage = R"(
import QtQuick
import ZelkOnline

Rectangle {
    color: "#16324f"
    required property SceneRoomActionDockModel roomModel
    SceneRoomActionDock { x: 20; y: 20; width: 320; height: 200; gap: 8; roomModel: parent.roomModel }
}
)";

// The model is given pointers to the session and the room, and the room is changed in place
// between steps. Each change is followed by another setInput(), which makes the model work out its
// content again.
TEST_F(DockViewTest, TheRoomDockLetsTheChooserPickAndShowsWaitingTexts) {
  protocol::OnlineRoomView room;
  room.hostPlayerId = "me";
  room.guestPlayerId = "them";
  room.waitingForHostFirstPlayerChoice = true;
  SceneRoomActionDockModel model;
  model.setInput(&session, &room);
  test::QuickScene scene(roomPage, {360, 260}, {{"roomModel", QVariant::fromValue(static_cast<QObject*>(&model))}});
  ASSERT_NE(scene.find("game-scene-choose-first"), nullptr);
  ASSERT_NE(scene.find("game-scene-choose-second"), nullptr);
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), "scene-room-dock.png"));
  room.waitingForHostFirstPlayerChoice = false;
  // With no guest the room falls back to a waiting text, whose wording names the missing player.
  room.guestPlayerId.reset();
  model.setInput(&session, &room);
  EXPECT_EQ(model.content(), "waitingText");
  EXPECT_EQ(model.waitingText(), "Waiting for a second player.");
  // The guest is still missing here, so this also shows that a closed room wins over the waiting
  // text and offers the way home.
  room.closed = true;
  int home = 0;
  model.setBackToHome([&] { ++home; });
  model.setInput(&session, &room);
  ASSERT_TRUE(test::waitUntil([&] { return scene.find("game-scene-back-to-menu")->isVisible(); }));
  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, scene.centerOf("game-scene-back-to-menu"));
  EXPECT_TRUE(test::waitUntil([&] { return home == 1; }));
}

}  // namespace scene_action_buttons_test
}  // namespace zelk::online::game_scene::views
