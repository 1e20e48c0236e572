/*
 * Checks the data object that describes one flight: which key its preview uses, when it has a
 * preview at all, how a changed copy is made and how semantic keys compare. The tests build the
 * data with designated initialisers and call the functions directly, with a recording service
 * standing in for the screen where a preview has to be produced. Absent values matter throughout,
 * since an unset optional is not the same as an empty or cleared one.
 */
#include "game_scene/motion/motion_flight.h"

#include <gtest/gtest.h>

#include "motion/motion_test_support.h"

namespace zelk::online::game_scene::motion {
namespace motion_flight_test {

using test::ids;

TEST(MotionFlight, PreviewSourceKeyPrefersTheOneMovingThenTheOneHiddenCard) {
  struct Case {
    IdSet moving, hidden;
    std::string expected;
  };
  // One moving card wins even when a hidden card is also there. With two moving cards a single
  // hidden one decides, and when neither set holds exactly one id the key falls back to
  // "motion-flight:" plus the flight key.
  for (const auto& c : std::vector<Case>{{ids({"c1"}), ids({"h1"}), "c1"},
                                         {ids({"c1", "c2"}), ids({"c2"}), "c2"},
                                         {ids({"c1", "c2"}), ids({}), "motion-flight:move:x"},
                                         {ids({}), ids({"h1", "h2"}), "motion-flight:move:x"}}) {
    const SceneMotionFlightData data{.key = "move:x", .movingCardIds = c.moving, .hiddenCardIds = c.hidden};
    EXPECT_EQ(sceneMotionFlightPreviewSourceKey(data), c.expected);
  }
}

TEST(MotionFlight, OnlyFaceUpCardFlightsHaveAPreview) {
  test::RecordingServices screen;
  const SceneVisibleCardPreview visible = [&](const auto& card, const auto& label, const auto& key, bool faceDown) {
    return screen.visibleSceneCardPreview(card, label, key, faceDown);
  };
  SceneMotionFlightData data{.key = "move:c1",
                             .visual = {.kind = SceneMotionItemKind::card, .label = "Alpha"},
                             .movingCardIds = ids({"c1"})};
  const auto preview = previewForFlightData(data, visible);
  ASSERT_TRUE(preview.has_value());
  EXPECT_EQ(preview->sourceKey, "c1");
  EXPECT_EQ(preview->label, "Alpha");

  // Both copies start from data that did yield a preview and change just the visual, so the
  // missing preview is due to the piece kind here and to the card back below.
  auto don = data;
  don.visual.kind = SceneMotionItemKind::don;
  EXPECT_FALSE(previewForFlightData(don, visible).has_value());
  auto faceDown = data;
  faceDown.visual = SceneMotionVisual::cardBack();
  EXPECT_FALSE(previewForFlightData(faceDown, visible).has_value());
}

TEST(MotionFlight, CopyWithKeepsEveryOtherFieldAndDropsThePayloadOnlyWhenCleared) {
  SceneMotionFlightData data{.key = "move:c1",
                             .from = {1, 2, 3, 4},
                             .targetCardIds = ids({"c1"}),
                             .dragPayload = detail::SceneDragPayload{.id = "c1"},
                             .allowsDrag = true,
                             .claimsSlots = true,
                             .restDirection = SceneCardRestAnimationDirection::toRested,
                             .isLifePacket = true,
                             .lifeIndex = 2,
                             .transactionId = "p1::a1",
                             .semanticKey = SceneMotionSemanticKey{.kindName = "card"},
                             .returnsFromPendingEffect = true};
  const auto copy = data.copyWith({.forceSequential = true});
  // Comparing against a full copy with one field set checks the untouched fields through
  // operator==. That is why the source data fills so many fields: a value lost in copying would
  // differ.
  auto expected = data;
  expected.forceSequential = true;
  EXPECT_EQ(copy, expected);
  EXPECT_EQ(copy.renderLayer, SceneMotionRenderLayer::normal);

  // Clearing wins over a payload passed in the same call. It needs its own flag because a payload
  // left out of the changes means "keep the old one".
  const auto cleared =
      data.copyWith({.dragPayload = detail::SceneDragPayload{.id = "other"}, .clearDragPayload = true});
  EXPECT_FALSE(cleared.dragPayload.has_value());
  EXPECT_EQ(data.copyWith({.dragPayload = detail::SceneDragPayload{.id = "other"}}).dragPayload->id, "other");
}

TEST(MotionFlight, SemanticKeysCompareAllSevenValues) {
  const SceneMotionSemanticKey a{.kindName = "card", .ownerPlayerId = "p1", .pieceId = "c1",
                                 .sourceEndpoint = "hand", .destinationEndpoint = "character"};
  auto withTarget = a;
  // An empty target is a value and an absent one is not, so the keys differ. The text form shows
  // it too: nothing between two slashes for the empty target, "null" for the unset last part.
  withTarget.targetId = "";
  EXPECT_NE(a, withTarget);
  EXPECT_NE(a.hash(), withTarget.hash());
  EXPECT_EQ(a.hash(), SceneMotionSemanticKey(a).hash());
  EXPECT_EQ(withTarget.text(), "card/p1/c1/hand/character//null");
}

}  // namespace motion_flight_test
}  // namespace zelk::online::game_scene::motion
