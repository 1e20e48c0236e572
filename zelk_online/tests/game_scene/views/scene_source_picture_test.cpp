/*
 * Renders a small QML scene in a window and reads pixels back from grabbed frames, to check that
 * SceneSourcePicture shows the item behind a ShaderEffectSource and redraws it only when that item
 * changes. PictureScene loads the QML and shows the window. The tests then recolour or move items
 * and grab a frame, which is the point where a change reaches both the pixels and the redraw
 * counter.
 */
#include "game_scene/views/scene_source_picture.h"

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <memory>

namespace zelk::online::game_scene::views {
namespace {

// A red board with a blue mark near its top-left corner, drawn only as its picture, and a
// green strip that can be moved over it.
struct PictureScene {
  QQmlEngine engine;
  QQuickWindow window;
  // Declared after the engine and the window, so it is destroyed before both: the items must go
  // while the engine that made them still exists.
  std::unique_ptr<QObject> root;

  PictureScene() {
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(R"(
import QtQuick
import ZelkOnline
Item {
    Rectangle {
        id: board
        objectName: "board"
        x: 10; y: 10; width: 80; height: 60
        color: "red"
        Rectangle { objectName: "mark"; x: 5; y: 5; width: 10; height: 10; color: "blue" }
    }
    ShaderEffectSource {
        id: boardSource
        visible: false
        sourceItem: board
        hideSource: true
        textureMirroring: ShaderEffectSource.NoMirroring
    }
    SceneSourcePicture {
        objectName: "picture"
        source: boardSource
        x: board.x; y: board.y; width: board.width; height: board.height
    }
    Rectangle { objectName: "strip"; x: 120; y: 0; width: 10; height: 100; color: "lime" }
}
)",
                      QUrl(QStringLiteral("qrc:/test/SourcePicture.qml")));
    root.reset(component.create());
    auto* item = qobject_cast<QQuickItem*>(root.get());
    // With broken QML create() returns null, so find() returns null for every name and a test has
    // to check its pointer first. ADD_FAILURE records the QML errors here because ASSERT macros
    // cannot be used in a constructor.
    if (item == nullptr) {
      ADD_FAILURE() << component.errorString().toStdString();
      return;
    }
    window.resize(200, 100);
    item->setParentItem(window.contentItem());
    item->setSize({200, 100});
    window.show();
  }

  template <typename T = QQuickItem>
  T* find(const char* name) const {
    return root ? root->findChild<T*>(QString::fromLatin1(name)) : nullptr;
  }
  QImage frame() {
    // Pending events are handled first, so that property changes made by the test are in the scene
    // when grabWindow renders it.
    QCoreApplication::processEvents();
    return window.grabWindow();
  }
};

TEST(SceneSourcePicture, ShowsItsSourceUprightAndFollowsAChangeInTheSameFrame) {
  PictureScene scene;
  auto* picture = scene.find<SceneSourcePicture>("picture");
  ASSERT_NE(picture, nullptr);
  QImage image = scene.frame();
  EXPECT_EQ(image.pixelColor(50, 50), QColor("red"));
  // The board starts at 10 and the mark at 5 within it, so the mark covers 15 to 25 both ways and
  // (20, 20) is inside. Flipped upside down in the 60 high board it would cover 55 to 65, which
  // the check at (20, 60) rules out.
  EXPECT_EQ(image.pixelColor(20, 20), QColor("blue")) << "the mark stays at the top, not mirrored";
  EXPECT_NE(image.pixelColor(20, 60), QColor("blue"));

  scene.find("board")->setProperty("color", QColor("yellow"));
  // At y 40 the mark covers 50 to 60 in the window, so (20, 55) turns blue and (20, 20) shows the
  // board again.
  scene.find("mark")->setY(40);
  image = scene.frame();
  EXPECT_EQ(image.pixelColor(50, 30), QColor("yellow")) << "no stale picture after a change beneath";
  EXPECT_EQ(image.pixelColor(20, 55), QColor("blue"));
  EXPECT_EQ(image.pixelColor(20, 20), QColor("yellow"));
}

TEST(SceneSourcePicture, AStillSourceIsNotDrawnAgainWhileSomethingMovesOverIt) {
  PictureScene scene;
  auto* picture = scene.find<SceneSourcePicture>("picture");
  auto* strip = scene.find("strip");
  ASSERT_NE(picture, nullptr);
  scene.frame();
  // The first frame has to draw the picture at least once; the later checks count from this
  // number.
  const int drawn = picture->redraws();
  EXPECT_GE(drawn, 1);

  for (int x = 0; x <= 100; x += 20) {
    strip->setX(x);
    const QImage image = scene.frame();
    EXPECT_EQ(image.pixelColor(x + 5, 50), QColor("lime")) << x;
    // Where the strip was a frame ago, the picture shows again.
    if (x >= 40) {
      // The strip stood 20 further left, so x - 15 is its old middle. At x 20 that would be 5,
      // left of the board's edge at 10, hence the start at 40. Height 50 keeps clear of the blue
      // mark.
      EXPECT_EQ(image.pixelColor(x - 15, 50), QColor("red")) << x;
    }
  }
  EXPECT_EQ(picture->redraws(), drawn) << "the board did not change";

  scene.find("board")->setProperty("color", QColor("yellow"));
  EXPECT_EQ(scene.frame().pixelColor(50, 30), QColor("yellow"));
  // One colour change costs exactly one redraw, which also shows that the picture was not simply
  // frozen.
  EXPECT_EQ(picture->redraws(), drawn + 1);
}

}  // namespace
}  // namespace zelk::online::game_scene::views
