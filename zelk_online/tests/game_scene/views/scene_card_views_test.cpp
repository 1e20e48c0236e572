/*
 * Loads one QML page with five cards in different states and drives it with simulated mouse events
 * and direct changes to the interaction scope. The cards share that scope, which passes pointer
 * events on to a recorder; tap actions raise counters on the page, which the tests read back as
 * properties. Cards and their decorations are found by object name. Animated changes are polled
 * with waitUntil, while changes that must hold at once are checked directly.
 */
#include "game_scene/views/scene_card_interaction_scope.h"
#include "game_scene/views/scene_card_rest_turn.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

#include "support/quick_scene.h"
#include "support/screenshots.h"
#include "support/wait.h"

namespace zelk::online::game_scene::views {
namespace scene_card_views_test {

// Stands in for the match screen's card pointer handlers.
class RecordingPointerHandlers : public SceneCardPointerHandlers {
 public:
  // Each entry is a verb and a card id in order of arrival, such as "down plain". count() compares
  // the whole string, so the id has to match as well.
  std::vector<QString> calls;
  void cardPointerEnter(const QString& id, const QVariant&, QPointF) override { calls.push_back("enter " + id); }
  void cardPointerExit(const QString& id, QPointF) override { calls.push_back("exit " + id); }
  void cardPointerDown(const QString& id, const QVariant&, const SceneCardPointerEvent&) override {
    calls.push_back("down " + id);
  }
  void cardPointerUp(const QString& id, const SceneCardPointerEvent&) override { calls.push_back("up " + id); }
  void cardPointerCancel(const QString& id, const SceneCardPointerEvent&) override { calls.push_back("cancel " + id); }
  [[nodiscard]] int count(const QString& call) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
  }
};

// The scope stays null until the fixture passes it in as an initial property. Both tapAction and
// tapWithRectAction raise the same taps counter, so a test that reads it must know which card it
// pressed. The dragged card has a tap action as well as a drag action, which lets a test tell
// which of the two a press reaches. The rested card is given a landscape box, with turnedBox
// saying that its sides are already swapped.
const QByteArray cardPage = R"(
import QtQuick
import ZelkOnline

Rectangle {
    id: page
    color: "#1e2a36"
    property SceneCardInteractionScope scope: null
    property int taps: 0
    property var lastTapRect: null
    property int secondaryTaps: 0
    property int dragDowns: 0

    component Picture: Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: "#d9a441" }
            GradientStop { position: 1; color: "#7a3b12" }
        }
    }

    SceneCard {
        objectName: "card-plain"
        x: 30; y: 40; width: 99.46; height: 138.25
        scope: page.scope
        interactionId: "plain"
        hoverKey: "game-scene-hover-plain"
        targetHaloKey: "game-scene-targetable-plain"
        selectedHaloKey: "game-scene-floating-selected-plain"
        tapWithRectAction: rect => { page.taps++; page.lastTapRect = rect }
        secondaryTapAction: () => page.secondaryTaps++
        Picture {}
    }
    SceneCard {
        objectName: "card-selected"
        x: 160; y: 40; width: 99.46; height: 138.25
        scope: page.scope
        interactionId: "selected"
        hoverKey: "game-scene-hover-selected"
        selectedHaloKey: "game-scene-floating-selected-selected"
        selected: true
        selectionOrder: 0
        Picture {}
        SceneBoardCardFace {
            instanceId: "selected"
            label: "Card"
            effectLabels: [{ id: "p", text: "+1000", kind: "power" },
                           { id: "k:RUSH", text: "Rush", kind: "keyword" },
                           { id: "m", text: "-2000", kind: "power" }]
            attachedDonCount: 2
        }
    }
    SceneCard {
        objectName: "card-targetable"
        x: 290; y: 40; width: 99.46; height: 138.25
        scope: page.scope
        interactionId: "targetable"
        hoverKey: "game-scene-hover-targetable"
        targetHaloKey: "game-scene-targetable-targetable"
        targetable: true
        Picture {}
    }
    SceneCard {
        objectName: "card-rested"
        x: 420; y: 60; width: 138.25; height: 99.46
        scope: page.scope
        interactionId: "rested"
        hoverKey: "game-scene-hover-rested"
        rested: true
        turnedBox: true
        tapAction: () => page.taps++
        Picture {}
    }
    SceneCard {
        objectName: "card-dragged"
        x: 590; y: 40; width: 99.46; height: 138.25
        scope: page.scope
        interactionId: "dragged"
        dragPayload: ({ kind: "boardCard" })
        tapAction: () => page.taps++
        dragPointerDownAction: () => page.dragDowns++
        Picture {}
    }
}
)";

class SceneCardViews : public ::testing::Test {
 protected:
  void SetUp() override {
    // The recorder is attached before the page is loaded, so it is in place for the first pointer
    // event a card can send.
    scope.setHandlers(&handlers);
    // The window must hold the whole row: the last card ends at x = 689.46 and the lowest edge is
    // at y = 178.25, inside 720 by 240.
    scene = std::make_unique<test::QuickScene>(cardPage, QSize(720, 240),
                                               QVariantMap{{"scope", QVariant::fromValue(&scope)}});
  }

  QQuickItem* card(const char* name) const { return scene->find(QString::fromLatin1(name)); }
  QPoint centre(const char* name) const { return scene->centerOf(QString::fromLatin1(name)); }
  int taps() const { return scene->property("taps").toInt(); }

  // The scene is declared last so that it is destroyed first, while the scope its cards point to
  // still exists.
  SceneCardInteractionScope scope;
  RecordingPointerHandlers handlers;
  std::unique_ptr<test::QuickScene> scene;
};

TEST_F(SceneCardViews, KeysAreObjectNamesAndARestedCardIsTurned) {
  EXPECT_NE(scene->find("game-scene-hover-plain"), nullptr);
  EXPECT_NE(scene->find("game-scene-targetable-targetable"), nullptr);
  EXPECT_NE(scene->find("game-scene-floating-selected-selected"), nullptr);
  // The plain card does have a key for its selected halo, but it is not selected, so no item of
  // that name exists.
  EXPECT_EQ(scene->find("game-scene-floating-selected-plain"), nullptr);
  EXPECT_NE(scene->find("game-scene-effect-labels-selected"), nullptr);
  EXPECT_NE(scene->find("game-scene-effect-label-selected-k:RUSH"), nullptr);
  EXPECT_NE(scene->find("game-scene-attached-don-count-selected"), nullptr);

  auto* order = scene->find("game-scene-selection-order-selected");
  ASSERT_NE(order, nullptr);
  EXPECT_TRUE(order->isVisible());
  // The order is counted from 0 in the property and shown from 1, so selectionOrder 0 reads "1".
  EXPECT_EQ(order->findChild<QQuickItem*>()->property("text").toString(), "1");

  auto* rested = card("card-rested");
  auto* turn = rested->property("restRotation").value<SceneCardRestTurn*>();
  ASSERT_NE(turn, nullptr);
  EXPECT_DOUBLE_EQ(turn->angle(), 90);
  auto* drawn = rested->property("drawnCard").value<QQuickItem*>();
  // The drawn card keeps its portrait size inside the 138.25 by 99.46 box; the 90 degree turn is
  // what makes it fill the landscape shape.
  EXPECT_DOUBLE_EQ(drawn->width(), 99.46);
  EXPECT_DOUBLE_EQ(drawn->height(), 138.25);

  QImage picture = scene->window().grabWindow();
  EXPECT_TRUE(test::saveScreenshot(picture, "scene-card-frames.png"));
}

TEST_F(SceneCardViews, AShortPressInsideIsATapAndTheScreenSeesEveryPress) {
  const QPoint at = centre("card-plain");
  QTest::mousePress(&scene->window(), Qt::LeftButton, {}, at);
  // The last argument is the delay before the release. The limit is exclusive: 299 ms is a tap and
  // 300 ms below is not, so the counter stays at 1.
  QTest::mouseRelease(&scene->window(), Qt::LeftButton, {}, at, 299);
  EXPECT_EQ(taps(), 1);
  EXPECT_TRUE(scene->property("lastTapRect").toRectF().isValid());

  QTest::mousePress(&scene->window(), Qt::LeftButton, {}, at);
  QTest::mouseRelease(&scene->window(), Qt::LeftButton, {}, at, 300);
  EXPECT_EQ(taps(), 1);

  QTest::mousePress(&scene->window(), Qt::LeftButton, {}, at);
  // Held for just 20 ms, this press fails as a tap because of its place: 200 pixels to the right
  // of the centre is well outside a card 99.46 wide.
  QTest::mouseRelease(&scene->window(), Qt::LeftButton, {}, at + QPoint(200, 0), 20);
  EXPECT_EQ(taps(), 1);
  // The handlers are told of all three presses and releases, including the two that did not count
  // as taps.
  EXPECT_EQ(handlers.count("down plain"), 3);
  EXPECT_EQ(handlers.count("up plain"), 3);

  QTest::mouseClick(&scene->window(), Qt::RightButton, {}, at);
  EXPECT_EQ(scene->property("secondaryTaps").toInt(), 1);
}

TEST_F(SceneCardViews, ARestedCardTakesTapsAnywhereInItsLandscapeBox) {
  auto* rested = card("card-rested");
  // The point lies 4 pixels inside the box's corner. A portrait area centred in the box would
  // begin (138.25 - 99.46) / 2, about 19.4 pixels, from the left and miss it.
  const QPoint corner = rested->mapToScene(QPointF(4, 4)).toPoint();
  QTest::mouseClick(&scene->window(), Qt::LeftButton, {}, corner);
  EXPECT_EQ(taps(), 1);
}

TEST_F(SceneCardViews, ACardWithADragPayloadNeverTapsDirectly) {
  // The payload sends the press to the drag action, and the card's own tap action stays silent
  // although the click is short and inside.
  QTest::mouseClick(&scene->window(), Qt::LeftButton, {}, centre("card-dragged"));
  EXPECT_EQ(taps(), 0);
  EXPECT_EQ(scene->property("dragDowns").toInt(), 1);
}

TEST_F(SceneCardViews, AHoveredCardLiftsAndAPressDropsIt) {
  auto* plain = card("card-plain");
  auto* drawn = plain->property("drawnCard").value<QQuickItem*>();
  const double restingY = drawn->y();
  // Hover and press are set on the scope by id, without moving the mouse, so the lift is tested
  // apart from pointer handling.
  scope.setHoveredId("plain");
  ASSERT_TRUE(test::waitUntil([&] { return drawn->y() < restingY - 6; }));
  // The card is still hovered here. The press overrides the hover and brings the card back to its
  // resting place.
  scope.setPressedId("plain");
  EXPECT_TRUE(test::waitUntil([&] { return std::abs(drawn->y() - restingY) < 0.01; }));
}

TEST_F(SceneCardViews, AHaloThatGoesAwayKeepsItsLastColour) {
  auto* targetable = card("card-targetable");
  auto* area = targetable->property("pointerArea").value<QQuickItem*>();
  const QColor shown = area->property("drawnHaloColor").value<QColor>();
  // A visible colour is required first; otherwise two transparent colours would compare equal
  // below and prove nothing.
  EXPECT_GT(shown.alpha(), 0);
  targetable->setProperty("targetable", false);
  EXPECT_FALSE(area->property("haloShown").toBool());
  // The colour outlasts the halo flag, so a halo that is fading out does not change colour on the
  // way.
  EXPECT_EQ(area->property("drawnHaloColor").value<QColor>(), shown);
}

// The glow, the halo ring and the lift shadow are drawn only while they show, and fade out
// before they go: a card's hidden decoration would still cost every frame on the software
// renderer.
TEST_F(SceneCardViews, TheGlowHaloAndShadowAreDrawnOnlyWhileTheyShow) {
  // Drawn: visible, whatever its opacity; an item left visible at no opacity is still drawn.
  const auto shown = [&](const char* cardName, const char* decoration) {
    // Glow and shadow have the same object name in every card, so the search starts at one card
    // and not at the page. Several items may match, and one visible match is enough.
    for (auto* item : card(cardName)->findChildren<QQuickItem*>(QString::fromLatin1(decoration))) {
      if (item->isVisible()) return true;
    }
    return false;
  };
  // Asks whether a glow item exists at all, visible or not, which is stricter than shown(): an
  // item that is merely hidden still counts.
  const auto holdsGlow = [&](const char* cardName) {
    return !card(cardName)->findChildren<QQuickItem*>(QStringLiteral("game-scene-card-glow")).isEmpty();
  };
  EXPECT_FALSE(shown("card-plain", "game-scene-card-glow"));
  EXPECT_FALSE(shown("card-plain", "game-scene-card-shadow"));
  EXPECT_FALSE(shown("card-plain", "game-scene-targetable-plain"));
  EXPECT_TRUE(shown("card-targetable", "game-scene-card-glow"));
  EXPECT_TRUE(shown("card-targetable", "game-scene-targetable-targetable"));

  scope.setHoveredId("plain");
  EXPECT_TRUE(test::waitUntil([&] { return shown("card-plain", "game-scene-card-shadow"); }));
  scope.setHoveredId("");
  EXPECT_TRUE(test::waitUntil([&] { return !shown("card-plain", "game-scene-card-shadow"); }));

  // The check that follows runs before any events are processed, so it sees the card in the first
  // moment of the fade. Waiting first could miss that state.
  card("card-targetable")->setProperty("targetable", false);
  // Still fading: the glow stays drawn until its opacity is gone.
  EXPECT_TRUE(shown("card-targetable", "game-scene-card-glow"));
  EXPECT_TRUE(test::waitUntil([&] { return !shown("card-targetable", "game-scene-card-glow"); }));
  // A glow that has faded out is not kept hidden: a card that shows none holds none.
  EXPECT_TRUE(test::waitUntil([&] { return !holdsGlow("card-targetable"); }));
  EXPECT_FALSE(holdsGlow("card-plain"));
}

}  // namespace scene_card_views_test
}  // namespace zelk::online::game_scene::views
