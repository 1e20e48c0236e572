/*
 * Checks the adapter that turns pointer reports from card views, with Qt buttons, window positions
 * and loosely typed preview maps, into calls on the scene's pointer input. The conversion of one
 * event is tested alone, then a whole hover, press and leave runs through an open screen. Qt's
 * slots macro is undefined around the handlers' header and restored afterwards, since it would
 * erase that word wherever the header uses it.
 */
#include <gtest/gtest.h>

#include "support/game_scene_screen_pointer_fakes.h"

#pragma push_macro("slots")
#undef slots
#include "game_scene/screen/game_scene_screen_pointer_handlers.h"
#pragma pop_macro("slots")

namespace zelk::online::game_scene {
namespace game_scene_screen_pointer_handlers_test {

using std::chrono::milliseconds;

views::SceneCardPointerEvent cardEvent(Qt::MouseButtons buttons, QPointF window, std::optional<milliseconds> time) {
  return {.pointerId = 3, .buttons = buttons, .button = Qt::NoButton, .scenePosition = window, .timestamp = time};
}

TEST(SceneCardPointerReportTest, ButtonsBecomeBitsAndTheWindowPositionAndTimeAreKept) {
  const auto both = scenePointerEventFromCard(cardEvent(Qt::LeftButton | Qt::RightButton, {15, 25}, milliseconds(7)));
  EXPECT_EQ(both.pointer, 3);
  EXPECT_EQ(both.buttons, scenePrimaryButton | sceneSecondaryButton);
  EXPECT_EQ(both.position, (SceneOffset{15, 25}));
  // SceneDuration counts microseconds, so 7 ms becomes 7000. A report without a time, as below,
  // becomes 0.
  EXPECT_EQ(both.timestamp, SceneDuration(7000));
  const auto middle = scenePointerEventFromCard(cardEvent(Qt::MiddleButton, {0, 0}, std::nullopt));
  EXPECT_EQ(middle.buttons & (scenePrimaryButton | sceneSecondaryButton), 0);
  EXPECT_EQ(middle.timestamp, SceneDuration(0));
}

class SceneCardPointerHandlersTest : public test::ScenePointerFixture {};

TEST_F(SceneCardPointerHandlersTest, ARecordedHoverPressAndLeaveOfACardFrameReachThePointerInput) {
  open();
  GameSceneScreenCardPointerHandlers handlers(pointer(), cardsById);
  const QVariant preview = QVariantMap{{"sceneCardId", "c1"}, {"cardId", "TW01-010"}, {"label", "TW01-010 Harbor Scout"}};
  // Window positions: the scene area lies at (10, 20).
  handlers.cardPointerEnter("c1", preview, {110, 120});
  // Window position (110, 120) less the scene area's origin (10, 20) gives (100, 100).
  EXPECT_EQ(pointer().scenePointerPosition(), (SceneOffset{100, 100}));
  ASSERT_TRUE(pointer().cardPreview());
  EXPECT_EQ(pointer().cardPreview()->card, cardsById.at("TW01-010"));
  handlers.cardPointerDown("c1", preview, cardEvent(Qt::LeftButton, {110, 120}, milliseconds(5)));
  EXPECT_EQ(state().pressedCardId, "c1");
  handlers.cardPointerUp("c1", cardEvent(Qt::NoButton, {110, 120}, milliseconds(80)));
  EXPECT_FALSE(state().pressedCardId);
  handlers.cardPointerExit("c1", {400, 120});
  EXPECT_FALSE(state().hoveredCardId);
  // Leaving ends the hover at once, but the preview is checked only after a frame and a further 35
  // ms, because its hiding is delayed.
  scheduler.renderFrame();
  scheduler.advance(milliseconds(35));
  EXPECT_FALSE(pointer().cardPreview());
}

TEST_F(SceneCardPointerHandlersTest, AFrameWithoutPreviewOrWithAnUnknownCardOpensNoPanel) {
  open();
  GameSceneScreenCardPointerHandlers handlers(pointer(), cardsById);
  handlers.cardPointerEnter("c1", QVariantMap{}, {110, 120});
  // The catalogue has no entry for this cardId, so no preview can be built, yet c2 still becomes
  // the hovered card.
  handlers.cardPointerEnter("c2", QVariantMap{{"sceneCardId", "c2"}, {"cardId", "XX99-999"}, {"label", "?"}}, {110, 120});
  EXPECT_EQ(state().hoveredCardId, "c2");
  EXPECT_FALSE(pointer().cardPreview());
}

}  // namespace game_scene_screen_pointer_handlers_test
}  // namespace zelk::online::game_scene
