/*
 * Drives the hand strip as a view would, with presses, moves and releases at explicit times, and
 * checks which callbacks fire and what view() lays out. The fixture's owner answers an order
 * change by feeding the reordered cards straight back through setInput, so later steps run on the
 * order the strip itself asked for. A drag ends in a selection, in a return motion that must be
 * completed by its id, or in nothing. The last test calls a separate function that builds the
 * public strip's positions and keys from one input.
 */
#include "game_scene/views/scene_second_hand_strip.h"
#include "game_scene/views/scene_second_hand_strip_public.h"

#include <gtest/gtest.h>

namespace zelk::online::game_scene::views {
namespace scene_second_hand_strip_test {

using namespace std::chrono_literals;

constexpr SceneSize cardSize{100, 140};

// The one letter given here is also the instanceId that the tests expect in callbacks, tiles and
// keys.
SceneHandCard card(const std::string& id) { return SceneHandCard{.instanceId = id, .cardId = "TW01-00" + id}; }

// The pointer id is fixed at 1, so each press, move and release built here belongs to the same
// pointer. Exactly one of the two buttons is down, chosen by the last argument.
SceneSecondHandPointer press(double x, double y, std::chrono::milliseconds at, bool secondary = false) {
  return {.pointerId = 1, .primaryDown = !secondary, .secondaryDown = secondary, .position = {x, y},
          .timestamp = at, .rawTime = at};
}

// The fixture keeps its own copy of the input, since tests and the order callback edit it and hand
// it to the strip again. Changing the field alone does not reach the strip until setInput is
// called.
class SceneSecondHandStripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    input.keys = {.stripKey = "strip", .cardKeyPrefix = "card-", .orderKeyPrefix = "order-",
                  .hoverKeyPrefix = "hover-", .selectedKeyPrefix = "selected-", .targetableKeyPrefix = "target-"};
    input.cards = {card("a"), card("b"), card("c")};
    input.cardSize = cardSize;
    // Three cards of width 100 fit in 400 without overlap, so the slots of a, b and c start at 0,
    // 100 and 200. The positions in the tests rest on this.
    input.laneWidth = 400;
    input.mode = SceneSecondHandInteractionMode::selectionAndReorder;
    strip.setInput(input);
    // Pointer positions and tile rects are local to the strip; this origin is added where a rect
    // is reported for the screen.
    strip.setScreenOrigin(SceneOffset{10, 500});
    strip.setCallbacks({.onSelect = [this](const std::string& id) { selected.push_back(id); },
                        .onSelectWithRect = [this](const std::string& id, const SceneRect& rect) {
                          selected.push_back(id);
                          selectRects.push_back(rect);
                        },
                        .onSecondaryTap = [this](const std::string& id) { secondaryTaps.push_back(id); },
                        .onOrderChanged = [this](const std::vector<std::string>& ids) {
                          // Recorded before the strip is fed again, so the list shows each order
                          // as it was asked for. The setInput below runs inside the strip's own
                          // updateDrag call, so the strip has to accept new input in the middle of
                          // a drag.
                          orders.push_back(ids);
                          // The owner answers with the cards in the new order.
                          std::vector<SceneHandCard> next;
                          for (const auto& id : ids) next.push_back(card(id));
                          input.cards = next;
                          strip.setInput(input);
                        }});
  }

  // Presses the card at its slot, at the slot's top-left plus (10, 10).
  void pressCard(const std::string& id, double left, std::chrono::milliseconds at) {
    // The pointer grabs the card 10 right of and 10 below its corner, so during a drag the card's
    // left and top are the pointer's minus 10.
    strip.startDrag(id, SceneRect::fromLTWH(left, 0, 100, 140), press(left + 10, 10, at));
  }

  SceneSecondHandStripInput input;
  SceneSecondHandStrip strip;
  std::vector<std::string> selected;
  std::vector<SceneRect> selectRects;
  std::vector<std::string> secondaryTaps;
  std::vector<std::vector<std::string>> orders;
};

TEST_F(SceneSecondHandStripTest, AShortStillPressSelectsWithItsScreenRectOnlyWithinTheTapTime) {
  pressCard("b", 100, 1000ms);
  strip.updateDrag(press(112, 11, 1050ms));
  strip.endDrag(press(112, 11, 1100ms));
  EXPECT_EQ(selected, std::vector<std::string>{"b"});
  ASSERT_EQ(selectRects.size(), 1U);
  // The press began at (110, 10) and moved by (2, 1), so the card stands at (102, 1) in the strip;
  // adding the origin (10, 500) gives (112, 501).
  EXPECT_DOUBLE_EQ(selectRects[0].left, 112);
  EXPECT_DOUBLE_EQ(selectRects[0].top, 501);
  EXPECT_FALSE(strip.returnMotion());

  // The same press without any movement, but held for 400 ms instead of 100, selects nothing. The
  // card never left its slot, so there is nothing to fly back either.
  pressCard("b", 100, 2000ms);
  strip.endDrag(press(110, 10, 2400ms));
  EXPECT_EQ(selected.size(), 1U);
  EXPECT_FALSE(strip.returnMotion());
  EXPECT_FALSE(strip.drag());
}

TEST_F(SceneSecondHandStripTest, ADragThatReorderedNeverSelectsAndFliesToItsNewSlot) {
  pressCard("a", 0, 1000ms);
  // A move of 130 puts a's left edge at 130, past the start of b's slot at 100, and the two swap
  // during the move, before any release.
  strip.updateDrag(press(140, 10, 1020ms));
  ASSERT_EQ(orders.size(), 1U);
  EXPECT_EQ(orders[0], (std::vector<std::string>{"b", "a", "c"}));
  // The lane lays out around the dragged card, drawn last at the pointer.
  const auto during = strip.view();
  ASSERT_EQ(during.tiles.size(), 3U);
  EXPECT_EQ(during.tiles.back().card.instanceId, "a");
  EXPECT_TRUE(during.tiles.back().dragging);
  EXPECT_DOUBLE_EQ(during.tiles.back().rect.left, 130);

  // Back near the start: the card's left is 12 - 10 = 2, and the first order is asked for again.
  // The release comes 40 ms after the press and 2 away from it, which without the reordering would
  // look like a tap, yet nothing is selected.
  strip.updateDrag(press(12, 10, 1030ms));
  strip.endDrag(press(12, 10, 1040ms));
  EXPECT_TRUE(selected.empty());
  ASSERT_TRUE(strip.returnMotion());
  EXPECT_EQ(orders.back(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_DOUBLE_EQ(strip.returnMotion()->from.left, 2);
  EXPECT_DOUBLE_EQ(strip.returnMotion()->to.left, 0);
  const auto after = strip.view();
  ASSERT_TRUE(after.returnTile);
  // While a flies home it is held in returnTile and left out of tiles, so it isn't drawn twice.
  EXPECT_EQ(after.tiles.size(), 2U);

  const auto id = strip.returnMotion()->id;
  // A secondary tap on the flying card is reported and leaves the motion running.
  strip.returnCardSecondaryTap("a");
  EXPECT_EQ(secondaryTaps, std::vector<std::string>{"a"});
  // A completion with another id is ignored, so a late signal from an earlier flight can't end the
  // current one.
  strip.completeReturnMotion(id + 1);
  EXPECT_TRUE(strip.returnMotion());
  strip.completeReturnMotion(id);
  EXPECT_FALSE(strip.returnMotion());
}

TEST_F(SceneSecondHandStripTest, ACardDraggedOutLeavesAGapAndComesBackUnlessItIsAlreadyHome) {
  pressCard("c", 200, 1000ms);
  // The pointer at y 300 puts the card's top at 290, well below the lane. No new order is asked
  // for, and b keeps its slot at 100.
  strip.updateDrag(press(210, 300, 1020ms));
  auto view = strip.view();
  ASSERT_EQ(view.tiles.size(), 3U);
  EXPECT_EQ(view.tiles[1].card.instanceId, "b");
  EXPECT_DOUBLE_EQ(view.tiles[1].slotRect.left, 100);
  EXPECT_EQ(view.tiles[2].card.instanceId, "c");
  EXPECT_DOUBLE_EQ(view.tiles[2].rect.top, 290);
  strip.endDrag(press(210, 300, 1030ms));
  ASSERT_TRUE(strip.returnMotion());
  EXPECT_DOUBLE_EQ(strip.returnMotion()->to.left, 200);
  EXPECT_TRUE(selected.empty());
  strip.completeReturnMotion(strip.returnMotion()->id);

  // Dragged away and brought back to within half a pixel of its slot: it settles.
  pressCard("b", 100, 2000ms);
  strip.updateDrag(press(110, 40, 2020ms));
  // The release leaves the card 0.3 right of and 0.2 below its slot, close enough to count as
  // home. The 500 ms hold keeps it from being a tap too.
  strip.endDrag(press(110.3, 10.2, 2500ms));
  EXPECT_FALSE(strip.returnMotion());
}

TEST_F(SceneSecondHandStripTest, ASecondaryPressTapsOnlyWhileItStaysNearItsCard) {
  const SceneRect rect = SceneRect::fromLTWH(100, 0, 100, 140);
  // The press starts at the card's centre. A move of (20, 20) is tolerated, and the four seconds
  // until the release don't matter: a secondary tap has no time limit like the primary one.
  strip.startSecondaryPress("b", rect, press(150, 70, 1000ms, true));
  strip.updateSecondaryPress(press(170, 90, 1100ms, true));
  strip.endSecondaryPress(press(150, 70, 5000ms, true));
  EXPECT_EQ(secondaryTaps, std::vector<std::string>{"b"});

  strip.startSecondaryPress("b", rect, press(150, 70, 6000ms, true));
  // x = 200 is the card's right edge, 50 from the press. The release is back at the centre, but
  // the stray has already cancelled the tap.
  strip.updateSecondaryPress(press(200, 70, 6100ms, true));
  strip.endSecondaryPress(press(150, 70, 6200ms, true));
  EXPECT_EQ(secondaryTaps.size(), 1U);
}

TEST_F(SceneSecondHandStripTest, TheDragEndsQuietlyWhenItsCardLeavesTheStrip) {
  pressCard("a", 0, 1000ms);
  strip.updateDrag(press(10, 200, 1020ms));
  ASSERT_TRUE(strip.drag());
  input.cards = {card("b"), card("c")};
  // Handing over cards without a drops the running drag at once. The endDrag that still arrives
  // from the pointer finds no drag and starts no flight.
  strip.setInput(input);
  EXPECT_FALSE(strip.drag());
  strip.endDrag(press(10, 200, 1030ms));
  EXPECT_FALSE(strip.returnMotion());
}

TEST_F(SceneSecondHandStripTest, OtherPointersAndNonReorderingModesAreIgnored) {
  pressCard("a", 0, 1000ms);
  // Pointer 2 moves far away while pointer 1 holds the card; the drag stays, but its visual part
  // isn't activated.
  strip.updateDrag({.pointerId = 2, .primaryDown = true, .position = {300, 300}});
  EXPECT_FALSE(strip.drag()->visualActive);
  // A mode without reordering ends the drag already under way and refuses a new one, while the
  // card can still be selected.
  input.mode = SceneSecondHandInteractionMode::selectionOnly;
  strip.setInput(input);
  EXPECT_FALSE(strip.drag());
  pressCard("a", 0, 2000ms);
  EXPECT_FALSE(strip.drag());
  const auto view = strip.view();
  EXPECT_TRUE(view.tiles[0].selectEnabled);
  EXPECT_TRUE(view.tiles[0].frameInteractive);
  EXPECT_FALSE(view.tiles[0].gestureSurface);
  EXPECT_EQ(view.tiles[0].positionKey, "order-position-a");
  EXPECT_EQ(view.tiles[0].frameKey, "card-a");
}

TEST(ScenePublicSecondHandStripTest, AFaceUpLifeCardShowsTheBackUnderItsSourceIndex) {
  ScenePublicSecondHandStripInput input;
  input.secondHand.pendingEffectId = "pe1";
  input.secondHand.ownerPlayerId = "them";
  input.secondHand.reservation.zone = engine::RevealedCardsReservationZone::life;
  auto faceUp = card("x");
  faceUp.sourceLifeFaceUp = true;
  // Three cases in one list: a life card lying face up, an ordinary card, and a slot whose card is
  // unknown. Index and sourceIndex differ, so a key built from the wrong one would show.
  input.secondHand.slots = ImmutableList<ScenePublicSecondHandSlot>(
      {ScenePublicSecondHandSlot{.index = 0, .sourceIndex = 3, .card = faceUp},
       ScenePublicSecondHandSlot{.index = 1, .sourceIndex = 4, .card = card("y")},
       ScenePublicSecondHandSlot{.index = 2, .sourceIndex = 5}});
  input.cardSize = cardSize;
  input.laneWidth = 200;
  // A hidden slot is named by owner, effect and index, so this hides the slot with index 1.
  input.hiddenSlotKeys = {"publicSecondHand:them:pe1:1"};
  const auto view = scenePublicSecondHandStrip(input);
  EXPECT_EQ(view.stripKey, "game-scene-public-second-hand-opponent");
  ASSERT_EQ(view.positions.size(), 3U);
  // For cards reserved from life, a card that lay face up there is shown by its back, and its keys
  // use source index 3 rather than its instance id. The back's frame key uses slot index 0.
  EXPECT_TRUE(view.positions[0].showsBack);
  EXPECT_EQ(view.positions[0].positionKey, "game-scene-public-second-hand-position-source-3");
  EXPECT_EQ(view.positions[0].contentKey, "game-scene-public-second-hand-source-them-pe1-3");
  EXPECT_EQ(view.positions[0].backFrameKey, "game-scene-public-second-hand-back-0");
  EXPECT_FALSE(view.positions[1].showsBack);
  EXPECT_EQ(view.positions[1].positionKey, "game-scene-public-second-hand-position-y");
  EXPECT_EQ(view.positions[1].tile->frameKey, "game-scene-public-second-hand-card-y");
  EXPECT_TRUE(view.positions[1].hidden);
  EXPECT_EQ(view.positions[2].positionKey, "game-scene-public-second-hand-position-source-5");
  // Three cards of width 100 don't fit in 200, so they overlap and the last one starts at 200 -
  // 100 = 100.
  EXPECT_DOUBLE_EQ(view.positions[2].rect.left, 100);

  // Outside the life zone the same face-up flag no longer hides the card, and the slot without a
  // card is keyed by its index 2 instead of its source index 5.
  input.secondHand.reservation.zone = engine::RevealedCardsReservationZone::none;
  input.revealSourceRect = SceneRect::fromLTWH(0, -300, 100, 140);
  const auto fromHand = scenePublicSecondHandStrip(input);
  EXPECT_FALSE(fromHand.positions[0].showsBack);
  EXPECT_EQ(fromHand.positions[0].motionId, "them:pe1:x");
  EXPECT_EQ(fromHand.positions[2].positionKey, "game-scene-public-second-hand-position-slot-2");
  EXPECT_EQ(fromHand.positions[2].contentKey, "game-scene-public-second-hand-slot-them-pe1-2");
  // A source rect is given for the reveal, but a slot without a card gets no starting rect from
  // it.
  EXPECT_FALSE(fromHand.positions[2].fromRect);
}

}  // namespace scene_second_hand_strip_test
}  // namespace zelk::online::game_scene::views
