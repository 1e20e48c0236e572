/*
 * Checks how a revealed set of cards and a prepared hand are both turned into input and callbacks
 * for the same second-hand strip. One function builds the input, with card order, mode, selection,
 * numbers and keys, and another wraps the callbacks. Most checks read those results directly,
 * without a window. The last test feeds them to a real strip and plays pointer events with rising
 * timestamps, to see which operations come out at the screen's end.
 */
#include "game_scene/views/scene_revealed_strip.h"

#include <gtest/gtest.h>

namespace zelk::online::game_scene::views {
namespace scene_revealed_strip_test {

using namespace std::chrono_literals;

SceneHandCard card(const std::string& id) { return SceneHandCard{.instanceId = id, .cardId = "TW01-00" + id}; }

// The base case, with everything switched on; tests alter single fields of it. The selection order
// runs against the card order and the display order names only one card, so a result that used the
// wrong list would show.
SceneRevealedStripInput revealed() {
  SceneRevealedStripInput input;
  input.cards = {card("a"), card("b"), card("c")};
  input.cardSize = {100, 140};
  input.laneWidth = 400;
  input.interactive = true;
  input.reorderable = true;
  input.targetableIds = {"a", "b", "c"};
  input.selectedIds = {"b", "c"};
  input.selectionOrder = {"c", "b"};
  input.displayOrder = {"c"};
  return input;
}

// Reduces cards to their instance ids so that order and membership can be compared in one step.
std::vector<std::string> idsOf(const std::vector<SceneHandCard>& cards) {
  std::vector<std::string> ids;
  for (const auto& c : cards) ids.push_back(c.instanceId);
  return ids;
}

TEST(SceneRevealedStripTest, TheModeFollowsInteractionPlacementAndOrdering) {
  using Mode = SceneSecondHandInteractionMode;
  auto input = revealed();
  auto strip = sceneRevealedSecondHandInput(input);
  EXPECT_EQ(strip.mode, Mode::selectionAndReorder);
  EXPECT_EQ(strip.keys.stripKey, "game-scene-revealed-strip");
  EXPECT_EQ(strip.keys.targetableKeyPrefix, "game-scene-targetable-");
  // The display order names only "c", so it leads, and the cards not named follow in their input
  // order.
  EXPECT_EQ(idsOf(strip.cards), (std::vector<std::string>{"c", "a", "b"}));
  // Numbers start at 0 and follow the order of picking, not the order on screen: "c" was picked
  // first.
  EXPECT_EQ(strip.selectionOrdinals, (std::map<std::string, int>{{"c", 0}, {"b", 1}}));
  EXPECT_EQ(strip.selectedIds, (SceneIdSet{"b", "c"}));

  input.reorderable = false;
  EXPECT_EQ(sceneRevealedSecondHandInput(input).mode, Mode::selectionOnly);

  // A single pick has no order to show, so the numbers vanish.
  input.selectionOrder = {"c"};
  EXPECT_TRUE(sceneRevealedSecondHandInput(input).selectionOrdinals.empty());

  // Ordering the looked-at packet: its working order, no targets, selection or numbers,
  // and a picked card only while the motion layer still keeps it.
  input.reorderable = true;
  // Two picks are restored, so the empty numbers below come from the packet ordering and not from
  // a selection that is too short.
  input.selectionOrder = {"c", "b"};
  input.lookedDeckOrderActive = true;
  input.retainedIds = {"c"};
  // "b" is selected and not retained, so it drops out although the working order names it. "a"
  // stays, and the retained "c" goes after it because the working order does not mention it: "a",
  // "c".
  input.workingOrder = {"b", "a"};
  strip = sceneRevealedSecondHandInput(input);
  EXPECT_EQ(strip.mode, Mode::reorderOnly);
  EXPECT_TRUE(strip.targetableIds.empty());
  EXPECT_TRUE(strip.selectedIds.empty());
  EXPECT_TRUE(strip.selectionOrdinals.empty());
  EXPECT_EQ(idsOf(strip.cards), (std::vector<std::string>{"a", "c"}));

  // Reordering and the packet ordering are both still on, so this shows that a strip without
  // interaction overrides them.
  input.interactive = false;
  EXPECT_EQ(sceneRevealedSecondHandInput(input).mode, Mode::none);
}

TEST(SceneRevealedStripTest, SelectCallbacksReachTheStripOnlyForAnInteractiveChoiceWithTargets) {
  int calls = 0;
  const SceneRevealedStripCallbacks callbacks{.onSelect = [&](const std::string&) { ++calls; },
                                              .onSelectWithRect = [&](const std::string&, const SceneRect&) { ++calls; },
                                              .onSecondaryTap = [&](const std::string&) { ++calls; },
                                              .onOrderChanged = [&](const std::vector<std::string>&) { ++calls; }};
  auto input = revealed();
  auto strip = sceneRevealedSecondHandCallbacks(input, callbacks);
  EXPECT_TRUE(strip.onSelect && strip.onSelectWithRect && strip.onSecondaryTap);
  EXPECT_FALSE(strip.onCardRects);
  // The unary plus turns each lambda into a plain function pointer. Without it the three would
  // have different types and could not share one list.
  for (auto change : {+[](SceneRevealedStripInput& i) { i.targetableIds.clear(); },
                      +[](SceneRevealedStripInput& i) { i.lookedDeckOrderActive = true; },
                      +[](SceneRevealedStripInput& i) { i.interactive = false; }}) {
    // Starts from a fresh input each time, so that each change alone must be enough to remove the
    // select callbacks. The order callback survives all three.
    auto changed = revealed();
    change(changed);
    strip = sceneRevealedSecondHandCallbacks(changed, callbacks);
    EXPECT_FALSE(strip.onSelect || strip.onSelectWithRect || strip.onSecondaryTap);
    EXPECT_TRUE(strip.onOrderChanged);
  }
}

// Writes every operation as a line of text into one list, so a test can check the sequence across
// different kinds of call as well as their arguments.
class RecordingPreparedHand : public ScenePreparedHandOperations {
 public:
  void releasePreparedHandCard(const std::string& id, const std::optional<SceneRect>& rect) override {
    // The suffix records only whether a rectangle came along, not its values.
    calls.push_back("release " + id + (rect ? " from rect" : ""));
  }
  void recordPreparedHandCardRects(const std::string& id, const SceneRect&, const SceneRect&) override {
    calls.push_back("rects " + id);
  }
  void changePreparedHandOrder(const std::vector<std::string>& ids) override {
    // The ids are joined without a separator, so the order "b", "a" reads "order ba".
    std::string joined;
    for (const auto& id : ids) joined += id;
    calls.push_back("order " + joined);
  }
  void releasePreparedHandSelection() override { calls.push_back("release all"); }

  std::vector<std::string> calls;
};

// In a prepared hand each card has already been chosen, so all are selected, none can be targeted,
// and the numbers follow the card order.
TEST(ScenePreparedHandStripTest, KeysFollowTheModeAndEveryCardIsSelected) {
  using Mode = ScenePreparedHandSelectionMode;
  ScenePreparedHandStripInput input;
  input.cards = {card("a"), card("b")};
  input.mode = Mode::counter;
  auto strip = scenePreparedSecondHandInput(input);
  EXPECT_EQ(strip.keys.stripKey, "game-scene-counter-strip");
  EXPECT_EQ(strip.keys.cardKeyPrefix, "game-scene-counter-card-");
  EXPECT_EQ(strip.mode, SceneSecondHandInteractionMode::selectionAndReorder);
  EXPECT_EQ(strip.selectedIds, (SceneIdSet{"a", "b"}));
  EXPECT_TRUE(strip.targetableIds.empty());
  EXPECT_EQ(strip.selectionOrdinals, (std::map<std::string, int>{{"a", 0}, {"b", 1}}));
  // These five modes share one set of keys; only the counter mode above has its own.
  for (const auto mode : {Mode::handCost, Mode::handRevealCost, Mode::handRevealEffect, Mode::handTrash,
                          Mode::handPlacement}) {
    input.mode = mode;
    const auto keys = scenePreparedSecondHandInput(input).keys;
    EXPECT_EQ(keys.stripKey, "game-scene-pending-hand-choice-strip");
    EXPECT_EQ(keys.orderKeyPrefix, "game-scene-pending-hand-choice-order-");
    EXPECT_EQ(keys.hoverKeyPrefix, "game-scene-hover-pending-hand-choice-");
  }
  // As in the revealed strip, a lone card carries no number. The mode is the last one the loop
  // set.
  input.cards = {card("a")};
  EXPECT_TRUE(scenePreparedSecondHandInput(input).selectionOrdinals.empty());
}

TEST(ScenePreparedHandStripTest, AClickReturnsTheCardASecondaryTapReturnsAllAndADragReorders) {
  ScenePreparedHandStripInput input;
  input.cards = {card("a"), card("b")};
  input.cardSize = {100, 140};
  input.laneWidth = 400;
  RecordingPreparedHand screen;
  SceneSecondHandStrip strip;
  strip.setInput(scenePreparedSecondHandInput(input));
  strip.setCallbacks(scenePreparedSecondHandCallbacks(&screen, {}));
  strip.setScreenOrigin(SceneOffset{0, 0});
  // Makes a pointer event at height 20 with one pointer id throughout. The same time serves both
  // clocks, and exactly one of the two buttons is down.
  const auto at = [](double x, std::chrono::milliseconds t, bool secondary = false) {
    return SceneSecondHandPointer{.pointerId = 1, .primaryDown = !secondary, .secondaryDown = secondary,
                                  .position = {x, 20}, .timestamp = t, .rawTime = t};
  };
  // Pressed and released at x 150 after 50 ms: without movement the drag counts as a click, and
  // the card goes back together with its rectangle.
  strip.startDrag("b", SceneRect::fromLTWH(100, 0, 100, 140), at(150, 0ms));
  strip.endDrag(at(150, 50ms));
  strip.startSecondaryPress("a", SceneRect::fromLTWH(0, 0, 100, 140), at(50, 100ms, true));
  strip.endSecondaryPress(at(50, 150ms, true));
  strip.startDrag("a", SceneRect::fromLTWH(0, 0, 100, 140), at(50, 200ms));
  // Card "a" moves from x 50 to 160, past the middle of "b", and the new order is reported while
  // the button is still held.
  strip.updateDrag(at(160, 250ms));
  strip.cardRectChanged("b", SceneRect::fromLTWH(0, 0, 100, 140));
  EXPECT_EQ(screen.calls,
            (std::vector<std::string>{"release b from rect", "release all", "order ba", "rects b"}));
}

}  // namespace scene_revealed_strip_test
}  // namespace zelk::online::game_scene::views
