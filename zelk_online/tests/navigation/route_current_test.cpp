#include "navigation/route_current.h"

#include <gtest/gtest.h>

#include "support/quick_scene.h"
#include "support/wait.h"

namespace zelk::online {
namespace route_current_test {

// A page knows it is on view until another is pushed over it, and again once that is popped.
TEST(RouteCurrent, APageIsCurrentUntilAnotherIsPushedOverItAndAgainOnceItIsPopped) {
  test::QuickScene scene(R"(
import QtQuick
import QtQuick.Controls
import ZelkOnline
StackView {
    objectName: "stack"
    initialItem: Item {
        Item { RouteCurrent { objectName: "home-route" } }
    }
    Component { id: coverPage; Item {} }
    function cover() { push(coverPage) }
    function uncover() { pop() }
}
)");
  auto* route = scene.find<RouteCurrent>("home-route");
  ASSERT_NE(route, nullptr);
  EXPECT_TRUE(route->current());
  auto* stack = scene.find<QQuickItem>("stack");
  ASSERT_TRUE(QMetaObject::invokeMethod(stack, "cover"));
  EXPECT_FALSE(route->current());
  ASSERT_TRUE(QMetaObject::invokeMethod(stack, "uncover"));
  EXPECT_TRUE(test::waitUntil([&] { return route->current(); }));

  RouteCurrent outside;
  EXPECT_TRUE(outside.current()) << "outside any stack";
}

}  // namespace route_current_test
}  // namespace zelk::online
