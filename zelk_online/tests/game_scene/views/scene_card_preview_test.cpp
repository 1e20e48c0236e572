/*
 * Checks the enlarged card preview in two stages: first the size functions and the dialog model
 * alone, then the QML dialog drawn in a window. The model decides whether the dialog is open,
 * through show() and close(), and the QML page follows it. A tap on the barrier reaches the model
 * but does not close it.
 */
#include "game_scene/views/scene_card_preview.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include "support/quick_scene.h"
#include "support/screenshots.h"
#include "support/wait.h"

namespace zelk::online::game_scene::views {
namespace scene_card_preview_test {

TEST(SceneCardPreview, TheDialogPageIsBoundByWidthAndByHeightInTheCardsRatio) {
  // The page takes the smaller of two bounds. For 400 by 2000 the width gives 352 and the height
  // about 1266; for 2000 by 500 the height gives about 317 against 1760. The ratio is 99.46 /
  // 138.25.
  EXPECT_DOUBLE_EQ(sceneCardPreviewDialogWidth(400, 2000), 0.88 * 400);
  EXPECT_DOUBLE_EQ(sceneCardPreviewDialogWidth(2000, 500), 0.88 * 500 * 0.7194213381555153);
  const QSizeF box = sceneCardPreviewBox({300, 300});
  EXPECT_DOUBLE_EQ(box.height(), 300);
  EXPECT_DOUBLE_EQ(box.width(), 300 * 0.7194213381555153);
  // Unbounded space takes the design card.
  EXPECT_NEAR(sceneCardPreviewBox({qInf(), qInf()}).width(), 99.46, 1e-9);
}

TEST(SceneCardPreview, ShowingNeedsAMountedCallerAndAPreview) {
  SceneCardPreviewDialogModel dialog;
  const QVariantMap preview{{"sceneCardId", "h1"}, {"cardId", "TW01-010"}, {"label", "Card"}};
  EXPECT_FALSE(dialog.show("Close", "key", {}));
  dialog.setMounted(false);
  EXPECT_FALSE(dialog.show("Close", "key", preview));
  dialog.setMounted(true);
  EXPECT_TRUE(dialog.show("Close", "key", preview));
  dialog.barrierTapped();
  EXPECT_TRUE(dialog.open());
  dialog.close();
  EXPECT_FALSE(dialog.open());
}

const QByteArray dialogPage = R"(
import QtQuick
import ZelkOnline

Rectangle {
    color: "#263238"
    required property SceneCardPreviewDialogModel dialogModel
    SceneCardPreviewDialog { anchors.fill: parent; dialogModel: parent.dialogModel }
}
)";

TEST(SceneCardPreview, ABarrierTapLeavesTheDialogOpen) {
  // The model is declared before the scene so that it is destroyed after it; the page holds a
  // plain pointer to it.
  SceneCardPreviewDialogModel dialog;
  test::QuickScene scene(dialogPage, {900, 700}, {{"dialogModel", QVariant::fromValue(static_cast<QObject*>(&dialog))}});
  ASSERT_TRUE(dialog.show("Close card actions", "game-scene-selected-card-actions",
                          {{"sceneCardId", "h1"}, {"cardId", "TW01-010"}, {"label", "Card"}}));
  auto* page = scene.find("game-scene-selected-card-actions");
  ASSERT_NE(page, nullptr);
  // The expected width takes 40 off each side of the 900 by 700 window. Height is the tighter
  // bound here: about 418 against 757.
  EXPECT_NEAR(page->width(), std::min(0.88 * 860, 0.88 * 660 * 0.7194213381555153), 0.01);
  ASSERT_NE(scene.find("game-scene-card-preview-image"), nullptr);
  EXPECT_EQ(scene.find("game-scene-card-preview")->isEnabled(), false) << "the preview never takes pointer input";
  ASSERT_TRUE(test::waitUntil([&] { return page->opacity() > 0.99; }));
  EXPECT_NEAR(page->scale(), 1.0, 1e-6);
  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, QPoint(5, 5));
  // A dialog that stays open gives no change to poll for, so events run for 30 ms to let an
  // unwanted close show itself.
  QTest::qWait(30);
  EXPECT_TRUE(dialog.open());
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), "scene-card-preview-dialog.png"));
  dialog.close();
  EXPECT_TRUE(test::waitUntil([&] { return !scene.find("game-scene-card-preview-barrier")->isVisible(); }));
}

}  // namespace scene_card_preview_test
}  // namespace zelk::online::game_scene::views
