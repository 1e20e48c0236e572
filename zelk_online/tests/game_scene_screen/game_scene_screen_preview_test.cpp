/*
 * Checks when a card preview appears, stays and goes, by feeding pointer events to the screen's
 * pointer input and moving a manual scheduler forward. A hide is scheduled, waits for a frame and
 * then for its delay, and is void if the preview generation has moved on or the card is still in
 * use. The tests therefore step time to just before and exactly onto a limit.
 */
#include <gtest/gtest.h>

#include "support/game_scene_screen_pointer_fakes.h"

namespace zelk::online::game_scene {
namespace game_scene_screen_preview_test {

using std::chrono::milliseconds;

class SceneCardPreviewTest : public test::ScenePointerFixture {
 protected:
  // Every preview uses the same card and label, so two of them differ only in their scene id.
  SceneCardPreviewData preview(const std::string& id) {
    return SceneCardPreviewData{id, cardsById.at("TW01-010"), "TW01-010 Harbor Scout"};
  }
  // The hide waits for the next frame, then for its delay.
  void wait(milliseconds duration) {
    // The frame must come first: the delay only starts there, so advancing the clock alone would
    // not bring the hide any closer.
    scheduler.renderFrame();
    scheduler.advance(duration);
  }
  bool shows(const std::string& id) {
    return pointer().cardPreview() && pointer().cardPreview()->sceneCardId == id;
  }
};

TEST_F(SceneCardPreviewTest, ShowingTheSameDataAgainOnlyRaisesTheGeneration) {
  auto& input = open();
  input.showCardPreview(preview("c1"));
  input.schedulePreviewHide("c1");
  const auto rebuilds = screen->rebuildCount();
  const auto generation = state().previewGeneration;
  input.showCardPreview(preview("c1"));
  // The hide scheduled above belongs to the older generation, so it no longer applies: 100 ms
  // later the preview is still there. The screen is not rebuilt and the image is not precached a
  // second time.
  EXPECT_EQ(state().previewGeneration, generation + 1);
  EXPECT_EQ(screen->rebuildCount(), rebuilds);
  EXPECT_EQ(surface.precached, (std::vector<std::string>{"c1"}));
  wait(milliseconds(100));
  EXPECT_TRUE(shows("c1"));
}

TEST_F(SceneCardPreviewTest, AHideRequestForAnotherCardChangesNothing) {
  auto& input = open();
  input.showCardPreview(preview("c1"));
  const auto generation = state().previewGeneration;
  input.hideCardPreview("c2");
  input.schedulePreviewHide("c2");
  EXPECT_EQ(state().previewGeneration, generation);
}

TEST_F(SceneCardPreviewTest, LeavingACardHidesItsPreviewAfterThirtyFiveMillisecondsUnlessThePointerComesBack) {
  auto& input = open();
  input.handleCardPointerEnter("c1", preview("c1"), SceneOffset{100, 100});
  input.handleCardPointerExit("c1", SceneOffset{200, 100});
  // 34 ms is one short of the delay; the single millisecond after it reaches 35.
  wait(milliseconds(34));
  EXPECT_TRUE(shows("c1"));
  scheduler.advance(milliseconds(1));
  EXPECT_FALSE(input.cardPreview());

  input.handleCardPointerEnter("c1", preview("c1"), SceneOffset{100, 100});
  input.handleCardPointerExit("c1", SceneOffset{200, 100});
  // Coming back before the frame is rendered is enough to cancel the hide.
  input.handleCardPointerEnter("c1", preview("c1"), SceneOffset{100, 100});
  wait(milliseconds(100));
  EXPECT_TRUE(shows("c1"));
}

TEST_F(SceneCardPreviewTest, AScheduledHideDoesNotFireWhileTheCardIsHoveredOrPressedUnlessTold) {
  auto& input = open();
  input.handleCardPointerDown("c1", preview("c1"), at({100, 100}));
  input.schedulePreviewHide("c1");
  wait(milliseconds(100));
  EXPECT_TRUE(shows("c1"));
  input.handleCardPointerUp("c1", at({100, 100}));
  input.hideCardPreview("c1");
  wait(milliseconds(100));
  EXPECT_TRUE(shows("c1")) << "still hovered";
  // The last argument lets the hide go through although the card is still hovered; without it the
  // two attempts above leave the preview up.
  input.schedulePreviewHide("c1", milliseconds(35), true);
  wait(milliseconds(35));
  EXPECT_FALSE(input.cardPreview());
}

TEST_F(SceneCardPreviewTest, AGameLogMentionHidesAtOnce) {
  auto& input = open();
  // An id with the history prefix skips the frame and the delay, so no timer may be left behind.
  input.showCardPreview(preview("history:e4:s1:c9"));
  input.hideCardPreview("history:e4:s1:c9");
  EXPECT_FALSE(input.cardPreview());
  EXPECT_EQ(scheduler.pendingTimers(), 0u);
}

TEST_F(SceneCardPreviewTest, AfterAReleaseThatIsNoClickThePreviewStaysFor265Milliseconds) {
  auto& input = open();
  const SceneRect slot = *input.handLaneTargetRectForId("h1", geometry());
  const SceneOffset start = centre(slot);
  // Drags h1 from the middle of its slot to 400 above it and lets go there. The time held is the
  // only difference between the two releases: 200 ms counts as within the tap time, 400 ms does
  // not.
  const auto releaseAway = [&](std::int64_t heldFor) {
    input.startDrag(detail::SceneDragPayload::hand(*controller().viewModel()->self.handCard("h1")), window(slot),
                    std::nullopt, at(start));
    input.handleScenePointerMove(at(start + SceneOffset{0, -400}, 50));
    input.handleScenePointerUp(at(start + SceneOffset{0, -400}, heldFor));
  };

  releaseAway(200);
  ASSERT_TRUE(shows("h1"));
  EXPECT_EQ(state().hoveredCardId, "h1");
  // The pointer rests on a card without a preview of its own.
  input.handleCardPointerEnter("c9", std::nullopt, SceneOffset{10, 10});
  // 264 ms and then one more make the 265. Entering c9, which has no preview, neither replaces the
  // one of h1 nor ends it early.
  wait(milliseconds(264));
  EXPECT_TRUE(shows("h1"));
  scheduler.advance(milliseconds(1));
  EXPECT_FALSE(input.cardPreview());

  // Held past the tap time the preview goes after 35 ms, hovered or not.
  releaseAway(400);
  ASSERT_TRUE(shows("h1"));
  wait(milliseconds(35));
  EXPECT_FALSE(input.cardPreview());
}

TEST_F(SceneCardPreviewTest, LeavingACardDraggedWithTheMouseKeepsItsPreview) {
  auto& input = open();
  const SceneRect slot = *input.handLaneTargetRectForId("h1", geometry());
  input.startDrag(detail::SceneDragPayload::hand(*controller().viewModel()->self.handCard("h1")), window(slot),
                  std::nullopt, at(centre(slot)));
  input.handleCardPointerExit("h1", SceneOffset{1, 1});
  // The exit is ignored while the card is dragged, so h1 still counts as hovered and the hide
  // request below has no effect.
  EXPECT_EQ(state().hoveredCardId, "h1");
  input.hideCardPreview("h1");
  wait(milliseconds(100));
  EXPECT_TRUE(shows("h1"));
}

TEST_F(SceneCardPreviewTest, CardsFoundByIdAreOwnBeforeOpponentHandBeforeBoardAndNeverHidden) {
  session.currentSnapshot = test::withSummaries(
      *session.currentSnapshot, {}, [](auto& them) { them.characters = {test::sceneBoardCard("h2", "TW01-050", "them")}; });
  // The id h2 is also on the opponent's board, but as TW01-050, so the card found tells which side
  // was searched first. h9 has no known public id and must give no preview.
  session.currentSnapshot->view.selfHand = {test::sceneCard("h2", "TW01-010"),
                                            engine::GameCard{.instanceId = "h9", .publicId = "unknown", .ownerPlayerId = "me"}};
  auto& input = open();
  const auto own = input.previewDataForSceneCardId("h2");
  ASSERT_TRUE(own);
  EXPECT_EQ(own->card, cardsById.at("TW01-010"));
  EXPECT_EQ(own->label, "TW01-010 Harbor Scout");
  EXPECT_FALSE(input.previewDataForSceneCardId("h9"));
  EXPECT_FALSE(input.previewDataForSceneCardId("nowhere"));
}

TEST(ScenePreviewSourceTest, MatchesTheIdOrAComposedIdEndingWithIt) {
  EXPECT_TRUE(scenePreviewSourceMatchesInteraction("c1", "c1"));
  EXPECT_TRUE(scenePreviewSourceMatchesInteraction("trash:me:c1", "c1"));
  // The text before the match must end in a colon: xc1 ends with c1 but is another card. In the
  // last case the searched id is longer than the source, which can never match.
  EXPECT_FALSE(scenePreviewSourceMatchesInteraction("trash:me:xc1", "c1"));
  EXPECT_FALSE(scenePreviewSourceMatchesInteraction(":c1", "x:c1"));
}

}  // namespace game_scene_screen_preview_test
}  // namespace zelk::online::game_scene
