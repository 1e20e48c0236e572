#include "game_scene/views/scene_table_pointer_listener.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include "support/quick_scene.h"

namespace zelk::online::game_scene::views {
namespace scene_table_pointer_listener_test {

// The screen sees every pointer event over the table; a gesture it takes at its press (a flying
// card grabbed in mid-air) reaches none of the views below, from the press to the release,
// while every other gesture passes on to them.
TEST(SceneTablePointerListener, AGestureTheScreenTakesAtItsPressNeverReachesTheViewsBelow) {
  for (const bool take : {false, true}) {
    zelk::test::QuickScene scene(R"(
import QtQuick
import ZelkOnline
Item {
    property int presses: 0
    property int releases: 0
    MouseArea {
        anchors.fill: parent
        onPressed: parent.presses += 1
        onReleased: parent.releases += 1
    }
    SceneTablePointerListener { objectName: "listener"; anchors.fill: parent }
}
)");
    std::vector<SceneGesturePhase> seen;
    bool taking = take;
    SceneTablePointerTarget target([&](const SceneGesturePointer& pointer) {
      seen.push_back(pointer.phase);
      return taking && pointer.phase == SceneGesturePhase::down;
    });
    auto* listener = scene.find<SceneTablePointerListener>("listener");
    ASSERT_NE(listener, nullptr);
    listener->setTarget(&target);

    QTest::mousePress(&scene.window(), Qt::LeftButton, {}, {100, 100});
    QTest::mouseMove(&scene.window(), {120, 90});
    QTest::mouseRelease(&scene.window(), Qt::LeftButton, {}, {120, 90});
    EXPECT_EQ(seen, (std::vector{SceneGesturePhase::down, SceneGesturePhase::move, SceneGesturePhase::up}))
        << "the screen sees the whole gesture either way";
    EXPECT_EQ(scene.property("presses").toInt(), take ? 0 : 1) << "taken " << take;
    EXPECT_EQ(scene.property("releases").toInt(), take ? 0 : 1) << "taken " << take;

    // The next gesture, not taken, reaches the views again.
    taking = false;
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, {60, 60});
    EXPECT_EQ(scene.property("presses").toInt(), take ? 1 : 2);
    listener->setTarget(nullptr);
  }
}

}  // namespace scene_table_pointer_listener_test
}  // namespace zelk::online::game_scene::views
