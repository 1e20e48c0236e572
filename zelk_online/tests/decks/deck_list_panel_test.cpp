/*
 * Drives DeckListPanelLogic with made-up pointer events and times, so no window or real waiting is
 * needed. A press starts tracking, a move can turn it into a drag with a target slot, and the
 * release reports a selection, a new order or nothing. After a reorder the tile stays in a
 * settling state until settleFinished is called. The logic keeps this state between calls, so the
 * order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include "decks/deck_list_panel.h"

#include <chrono>

namespace zelk::online::decks {
namespace deck_list_panel_test {

using namespace std::chrono_literals;
using Clock = DeckListPanelLogic::Clock;

// The panel at the page's width of 156, over decks a, b, c unless told
// otherwise, recording what it reports.
struct Panel {
  explicit Panel(std::vector<std::string> ids = {"a", "b", "c"}) {
    logic.setColumnWidth(156);
    logic.setDecks(std::move(ids));
  }
  double pitch() const { return logic.geometry().pitch(); }
  // Builds matching coordinates for the press: localY inside the tile, and the same point in the
  // whole column. For deck b at localY 20 that is one pitch plus 20. The press always happens at
  // the time called start.
  void press(const std::string& id, double localY = 20, int buttons = 1, int pointer = 1) {
    const int index = static_cast<int>(std::find(logic.decks().begin(), logic.decks().end(), id) - logic.decks().begin());
    logic.pointerDown(pointer, buttons, id, localY, index * pitch() + localY, start);
  }
  // contentY is measured in the whole column, not in the tile. A null tile stands for an event
  // that reaches the page's route instead of a tile.
  void move(double contentY, const std::string* tile = nullptr, int pointer = 1) {
    logic.pointerMove(pointer, tile, contentY);
  }
  // The time is counted from the press, so "after" is the length of the press.
  void release(std::chrono::milliseconds after, const std::string* tile = nullptr, int pointer = 1) {
    logic.pointerUp(pointer, tile, start + after);
  }

  std::vector<std::string> selected;
  std::vector<std::vector<std::string>> reorders;
  int redraws = 0;
  Clock::time_point start{};
  // Declared after the fields its callbacks write to, so that they exist before it and outlive it.
  // The callbacks hold this object's address, so a Panel must not be copied or moved.
  DeckListPanelLogic logic{{.onSelect = [this](const std::string& id) { selected.push_back(id); },
                            .onReorder = [this](const std::vector<std::string>& ids) { reorders.push_back(ids); },
                            .redraw = [this] { ++redraws; },
                            .shown = nullptr}};
};

TEST(DeckListGeometry, MeasuresTheColumnFromItsWidth) {
  const auto geometry = DeckListGeometry::forColumnWidth(156);
  // 156 less 32 leaves 124. A column of 20 would give -12 by the same sum, and the last check
  // shows that it stops at 0.
  EXPECT_DOUBLE_EQ(geometry.pictureWidth, 124);
  EXPECT_NEAR(geometry.slotHeight, 181.6, 0.05);
  EXPECT_DOUBLE_EQ(geometry.contentHeight(0), 0);
  // Three tiles have two gaps between them, 8 each, which makes the 16. An empty column has no
  // height at all.
  EXPECT_DOUBLE_EQ(geometry.contentHeight(3), 3 * geometry.slotHeight + 16);
  // Index 5 is cut to 3, the place right after the last of three tiles.
  EXPECT_DOUBLE_EQ(geometry.slotTopForIndex(5, 3), 3 * geometry.pitch());
  EXPECT_DOUBLE_EQ(DeckListGeometry::forColumnWidth(20).pictureWidth, 0);
}

TEST(DeckListPanel, APressAndReleaseWithoutAMoveSelectsHoweverLongThePress) {
  Panel panel;
  const std::string b = "b";
  panel.press("b");
  panel.release(5s, &b);
  EXPECT_EQ(panel.selected, std::vector<std::string>{"b"});
  EXPECT_FALSE(panel.logic.tracking());
  // The route sees the same release: it acts once.
  panel.release(5s);
  EXPECT_EQ(panel.selected.size(), 1u);
}

TEST(DeckListPanel, AMovedReleaseWithTheOrderUnchangedSelectsOnlyWhenShort) {
  struct Case {
    std::chrono::milliseconds after;
    bool selects;
  };
  // The limit itself is no longer short: 299 ms still selects, 300 ms does not.
  for (const auto& c : {Case{299ms, true}, Case{300ms, false}}) {
    SCOPED_TRACE(c.after.count());
    Panel panel;
    panel.press("a");
    // The press was at 20, so this moves the tile by 5: enough to start a drag, too little to
    // leave the first slot.
    panel.move(25);
    ASSERT_EQ(panel.logic.draggedDeckId(), "a");
    panel.release(c.after);
    EXPECT_EQ(panel.selected, c.selects ? std::vector<std::string>{"a"} : std::vector<std::string>{});
    EXPECT_TRUE(panel.reorders.empty());
    EXPECT_FALSE(panel.logic.draggedDeckId());
  }
}

TEST(DeckListPanel, DraggingTheFirstDeckWhoseCentreReachesTheThirdSlotMovesItLast) {
  Panel panel;
  const double grab = 20;
  // The tile's top is contentY less the grab offset, and its centre is half a height lower. With a
  // pitch of about 189.6 the centre meets the third slot's top, 379.2, at contentY 308.4; one less
  // must leave the deck in the second place.
  const double height = panel.logic.geometry().slotHeight;
  panel.press("a", grab);
  // The dragged tile's centre just above the third slot's top keeps it second.
  panel.move(2 * panel.pitch() - height / 2 + grab - 1);
  EXPECT_EQ(panel.logic.visualDecks(), (std::vector<std::string>{"b", "a", "c"}));
  panel.move(2 * panel.pitch() - height / 2 + grab);
  EXPECT_EQ(panel.logic.visualDecks(), (std::vector<std::string>{"b", "c", "a"}));
  const int redraws = panel.redraws;
  panel.move(2 * panel.pitch() - height / 2 + grab);
  EXPECT_EQ(panel.redraws, redraws) << "a move that changes nothing redraws nothing";

  panel.release(2s);
  ASSERT_EQ(panel.reorders.size(), 1u);
  EXPECT_EQ(panel.reorders[0], (std::vector<std::string>{"b", "c", "a"}));
  EXPECT_TRUE(panel.selected.empty());
  EXPECT_TRUE(panel.logic.settling());
  EXPECT_DOUBLE_EQ(*panel.logic.dragTop(), 2 * panel.pitch());
  panel.release(2s);
  EXPECT_EQ(panel.reorders.size(), 1u) << "the route's release after the tile's does nothing";

  // The page takes the new order; the tile settles and the drag ends.
  panel.logic.setDecks({"b", "c", "a"});
  // Taking over the new order does not end the drag by itself. The tile is still marked as
  // settling, and settleFinished is what clears the dragged deck.
  EXPECT_EQ(panel.logic.placements()[2].deckId, "a");
  EXPECT_TRUE(panel.logic.placements()[2].settling);
  panel.logic.settleFinished();
  EXPECT_FALSE(panel.logic.draggedDeckId());
}

TEST(DeckListPanel, TheDraggedTileStaysInsideTheColumn) {
  Panel panel;
  panel.press("b");
  panel.move(-500);
  EXPECT_DOUBLE_EQ(*panel.logic.dragTop(), 0);
  EXPECT_EQ(*panel.logic.targetIndex(), 0);
  panel.move(5000);
  const auto& geometry = panel.logic.geometry();
  // The lowest top leaves the whole tile inside the column: the height of three tiles less one
  // tile, which is the third slot.
  EXPECT_DOUBLE_EQ(*panel.logic.dragTop(), geometry.contentHeight(3) - geometry.slotHeight);
  EXPECT_EQ(*panel.logic.targetIndex(), 2);
  const auto placed = panel.logic.placements();
  EXPECT_EQ(placed.back().deckId, "b");
  EXPECT_TRUE(placed.back().dragged);
  // The two other decks close up into the first and second slots while b is held over the third.
  EXPECT_DOUBLE_EQ(placed[0].top, 0);
  EXPECT_DOUBLE_EQ(placed[1].top, panel.pitch());
}

TEST(DeckListPanel, PressesAndPointersThatDoNotCountChangeNothing) {
  {
    Panel panel;
    panel.press("a", 20, 2);  // secondary
    panel.press("b", 20, 3, 2);  // primary and secondary together
    panel.move(400, nullptr, 2);
    panel.release(10ms, nullptr, 2);
    EXPECT_TRUE(panel.selected.empty());
    EXPECT_FALSE(panel.logic.draggedDeckId());
  }
  {
    Panel panel;
    panel.press("a");
    panel.move(400, nullptr, 9);  // another pointer
    EXPECT_FALSE(panel.logic.draggedDeckId());
    // At 400 the tile lies over the last slot, so a release would report a new order. The cancel
    // has to drop both that and a selection.
    panel.move(400);
    panel.logic.pointerCancel(1);
    EXPECT_TRUE(panel.reorders.empty());
    EXPECT_TRUE(panel.selected.empty());
    EXPECT_FALSE(panel.logic.tracking());
  }
  {
    Panel panel({"solo"});
    panel.press("solo");
    panel.move(900);
    EXPECT_EQ(*panel.logic.targetIndex(), 0);
    panel.release(1s);
    EXPECT_TRUE(panel.reorders.empty());
  }
}

TEST(DeckListPanel, ThePageRemovingTheDraggedDeckEndsTheDragSilently) {
  Panel panel;
  panel.press("a");
  panel.move(300);
  const int redraws = panel.redraws;
  // The drag ends without a call to redraw; the caller learns of the change from the return value.
  EXPECT_TRUE(panel.logic.setDecks({"b", "c"}));
  EXPECT_FALSE(panel.logic.draggedDeckId());
  EXPECT_FALSE(panel.logic.tracking());
  EXPECT_EQ(panel.redraws, redraws);
  // A release this short would select the deck if it were still tracked.
  panel.release(100ms);
  EXPECT_TRUE(panel.selected.empty());
}

TEST(DeckListPanel, TheDuplicateNumberIsTheDigitsEndingTheDisplayName) {
  // The digits must end the name and follow white space, where a tab counts as well: "Deck12" has
  // no gap, and in "Tide 3 Leader" the number is not at the end.
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"Tide Leader 2", "2"}, {"Tide Leader\t13", "13"}, {"Tide Leader", std::nullopt},
      {"Deck12", std::nullopt}, {"", std::nullopt},       {"Tide 3 Leader", std::nullopt},
  };
  for (const auto& [name, label] : cases) EXPECT_EQ(deckDuplicateLabel(name), label) << name;
}

}  // namespace deck_list_panel_test
}  // namespace zelk::online::decks
