/*
 * Loads the playmat in the QML harness and reads the colour at the centre of the rendered picture.
 */
#include <QColor>
#include <QQuickItem>

#include <gtest/gtest.h>

#include "support/qml_harness.h"

namespace zelk {
namespace playmat_visual_test {

// Each call grabs a new picture, so the second check sees the changed id and not the crimson drawn
// before.
QColor centreColour(test::QmlHarness& harness) {
  const QImage picture = harness.grab();
  return picture.pixelColor(picture.width() / 2, picture.height() / 2);
}

TEST(PlaymatVisual, FillsItsAreaWithThePlaymatColourAndFallsBackToBlue) {
  test::QmlHarness harness;
  auto* playmat = harness.load("PlaymatVisual", {{"playmatId", "crimson"}});
  ASSERT_NE(playmat, nullptr);
  EXPECT_EQ(centreColour(harness), QColor(0x65, 0x15, 0x25));
  playmat->setProperty("playmatId", "not-in-the-catalogue");
  EXPECT_EQ(centreColour(harness), QColor(0x20, 0x4E, 0x82));
}

}  // namespace playmat_visual_test
}  // namespace zelk
