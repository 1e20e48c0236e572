// The view model's records come before any Qt header, whose keywords they use as names.
#include "game_scene/views/scene_trash_reorder_grid.h"
#include "game_scene/views/scene_trash_viewer_presenter.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include "game_scene/views/scene_trash_viewer_page.h"
#include "support/quick_scene.h"

namespace zelk::online::game_scene::views {
namespace scene_trash_reorder_grid_test {

using namespace std::chrono_literals;
using Ids = std::vector<std::string>;

// The width is the shorter side, and the drag distances below are fractions of it.
constexpr SceneSize designCard{99.46, 138.25};

SceneHandCard card(const std::string& id, const std::string& cardId = "") {
  // Without a cardId every id gets its own, "A" becoming "TW01-A", so such cards do not merge.
  // Tests of merged groups give several ids the same cardId.
  return SceneHandCard{.instanceId = id, .cardId = cardId.empty() ? "TW01-" + id : cardId};
}

SceneOffset centre(const SceneRect& rect) { return {rect.centerX(), rect.centerY()}; }

// The grid with the screen behind it: a new order comes back as new items,
// a new selection as new keys, as the table's next build would bring them.
class SceneTrashReorderGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before show(), which rebuilds at once and sorts the cards by this order.
    order = {"A", "B", "C", "D"};
    show({card("A"), card("B"), card("C"), card("D")});
  }

  void show(std::vector<SceneHandCard> cards, bool merged = false) {
    trash = std::move(cards);
    this->merged = merged;
    rebuild();
  }
  // Repeats the path of a real build: sort the trash by the stored order, turn it into items, size
  // the layout for that many items and hand everything to the grid. Merging changes the number of
  // items, so the layout has to come after them.
  void rebuild() {
    const auto items = discardViewerItems(orderedDiscardCards(ImmutableList<SceneHandCard>(trash), order), merged);
    grid.setInput({.items = items,
                   .layout = discardViewerLayout({1400, 900}, designCard, 16, static_cast<int>(items.size())),
                   .trainingSelection = training,
                   .trainingSelectionKeys = selection});
  }
  // Reads the keys back from the grid's own input, so the checks see the order the grid works with
  // and not the one the fixture stored.
  Ids itemKeys() const {
    Ids keys;
    for (const auto& item : grid.input().items) keys.push_back(item.key);
    return keys;
  }
  SceneRect slot(int index) const { return grid.input().layout.slotRect(index); }

  // Grabs the tile at the centre of its slot with pointer 1, the id that moveTo() and the
  // dragEnd() calls use as well.
  void press(int index, std::chrono::milliseconds at = 0ms) {
    const SceneRect rect = slot(index);
    grid.dragStart(grid.input().items[static_cast<std::size_t>(index)].key, 1, Qt::LeftButton, rect, centre(rect), at,
                   at);
  }
  void moveTo(SceneOffset point) { grid.dragMove(1, point, 0ms, std::nullopt); }
  // Moves in small steps, as a pointer does.
  void glide(SceneOffset from, SceneOffset to) {
    // Twenty steps of a twentieth of the way each, so a path from slot 0 to slot 2 also crosses
    // slot 1 and the order changes there first.
    for (int step = 1; step <= 20; ++step) moveTo(from + (to - from) * (step / 20.0));
  }

  std::vector<SceneHandCard> trash;
  bool merged = false;
  bool training = false;
  Ids order;
  Ids selection;
  std::vector<Ids> orders;
  std::vector<Ids> selections;
  Ids selected;
  Ids previews;
  // Declared last, so the lists its callbacks write to exist before it and are destroyed after it.
  SceneTrashReorderGrid grid{SceneTrashReorderGridCallbacks{
      .orderChanged =
          [this](const Ids& ids) {
            // The new order comes back through setInput() while the grid is still inside the move
            // that caused it, so a drag has to survive its own items being replaced.
            orders.push_back(ids);
            order = ids;
            rebuild();
          },
      .selectTrainingTrashCard = [this](const std::string& id) { selected.push_back(id); },
      .reorderTrainingTrashSelection = [this](const Ids& ids) { selections.push_back(ids); },
      .showCardPreview =
          [this](const QVariantMap& preview) {
            previews.push_back("show " + preview.value("sceneCardId").toString().toStdString());
          },
      .hideCardPreview = [this](const std::string& id) { previews.push_back("hide " + id); }}};
};

TEST_F(SceneTrashReorderGridTest, DraggingTheFirstTileToTheThirdSlotChangesTheOrderOncePerChange) {
  press(0);
  glide(centre(slot(0)), centre(slot(2)));
  EXPECT_EQ(itemKeys(), (Ids{"B", "C", "A", "D"}));
  // A passes slot 1 and then slot 2. Twenty moves give just two calls, as an order is reported
  // when it differs from the last one.
  EXPECT_EQ(orders, (std::vector<Ids>{{"B", "A", "C", "D"}, {"B", "C", "A", "D"}}));
  // Staying over the slot changes nothing; going back changes the order again.
  glide(centre(slot(2)), centre(slot(2)) + SceneOffset{3, 2});
  EXPECT_EQ(orders.size(), 2U);
  glide(centre(slot(2)), centre(slot(1)));
  EXPECT_EQ(orders.back(), (Ids{"B", "A", "C", "D"}));
  EXPECT_EQ(orders.size(), 3U);
  EXPECT_TRUE(grid.drag()->hasReordered);
}

TEST_F(SceneTrashReorderGridTest, AMergedGroupMovesAsABlock) {
  show({card("1", "X"), card("2", "Y"), card("3", "X"), card("4", "Z"), card("5", "Y")}, true);
  // show() has already rebuilt with the fixture's A to D order, which names none of these cards.
  // The order is set now and the grid rebuilt, so that X, Y and Z follow their first copies.
  order = {"1", "2", "3", "4", "5"};
  rebuild();
  ASSERT_EQ(itemKeys(), (Ids{"X", "Y", "Z"}));
  press(1);
  glide(centre(slot(1)), centre(slot(0)));
  // Y stands for cards 2 and 5, X for 1 and 3. Moving Y in front of X moves both its copies
  // together: 2, 5, then 1, 3, then 4.
  EXPECT_EQ(orders.back(), (Ids{"2", "5", "1", "3", "4"}));
}

TEST_F(SceneTrashReorderGridTest, ShortDragsNeitherReorderNorShow) {
  press(0);
  // After 2 px the drag exists but stays unseen: the tile keeps its slot and there is no floating
  // rect to draw.
  moveTo(centre(slot(0)) + SceneOffset{2, 0});
  EXPECT_FALSE(grid.drag()->visible());
  EXPECT_FALSE(grid.slotHidden("A"));
  EXPECT_EQ(grid.dragVisualRect(0ms), std::nullopt);
  // Under a quarter of the card's shorter side: visible, still in order.
  moveTo(centre(slot(0)) + SceneOffset{0.25 * 99.46 - 0.5, 0});
  EXPECT_TRUE(grid.drag()->visible());
  EXPECT_TRUE(grid.slotHidden("A"));
  EXPECT_TRUE(orders.empty());
  // The last argument is false for a normal release and not a cancel. Even without a new order,
  // the visible tile has to travel back to its slot.
  grid.dragEnd(1, 10ms, 10ms, false);
  // It glides back from where it was dropped.
  ASSERT_TRUE(grid.returnMotion().has_value());
  EXPECT_EQ(grid.returnMotion()->toRect, slot(0));
}

TEST_F(SceneTrashReorderGridTest, ATrainingClickTogglesButALongPressAFarDragOrLeavingDoesNot) {
  training = true;
  rebuild();
  struct Case {
    const char* name;
    std::chrono::milliseconds releasedAt;
    SceneOffset detour;
    bool selects;
  };
  // The time limit lies between 120 and 300 ms. A wobble of 20 px still counts as a click, while
  // half a card, 49.73 px, does not. The detours return to the start before the release, so it is
  // the farthest point that counts and not the place of release.
  const Case cases[] = {
      {"quick click", 120ms, {0, 0}, true},
      {"small wobble", 120ms, {20, 0}, true},
      {"long press", 300ms, {0, 0}, false},
      {"half a card away and back", 120ms, {0.5 * 99.46, 0}, false},
      {"out of the grid and back", 120ms, {0, -200}, false},
  };
  for (const Case& c : cases) {
    selected.clear();
    // Pressed at 1000 ms and not at zero, so the duration must be measured from the press: a
    // release at 1120 ms is a press of 120 ms.
    press(1, 1000ms);
    const SceneOffset start = centre(slot(1));
    if (c.detour.dx != 0 || c.detour.dy != 0) {
      moveTo(start + c.detour);
      moveTo(start);
    }
    grid.dragEnd(1, 1000ms + c.releasedAt, 0ms, false);
    EXPECT_EQ(selected, c.selects ? Ids{"B"} : Ids{}) << c.name;
    EXPECT_EQ(orders, std::vector<Ids>{}) << c.name;
    // Finishes a glide left over from this case, so the next press starts on a grid at rest.
    if (grid.returnMotion()) grid.returnMotionFinished(grid.returnMotion()->serial);
  }
}

TEST_F(SceneTrashReorderGridTest, ASecondarySweepAppendsRemovesOrTogglesOneCard) {
  show({card("a"), card("b"), card("c"), card("d"), card("e"), card("f")});
  order = {"a", "b", "c", "d", "e", "f"};
  training = true;
  selection = {"f"};
  rebuild();
  // The first card sets what the sweep does. a is not selected, so this sweep adds, and the cards
  // follow f in the order they were crossed. The first move lands on a again without adding it
  // twice.
  grid.paintStart("a", 1, Qt::RightButton);
  for (int index = 0; index <= 4; ++index) grid.paintMove(1, centre(slot(index)));
  grid.paintEnd(1, false);
  EXPECT_EQ(selections.back(), (Ids{"f", "a", "b", "c", "d", "e"}));

  selections.clear();
  selection = {"b", "c", "e"};
  rebuild();
  // b is selected, so this sweep removes. It takes out b and c, and crossing d, which was not
  // selected, does not add it; e is left.
  grid.paintStart("b", 1, Qt::RightButton);
  grid.paintMove(1, centre(slot(2)));
  grid.paintMove(1, centre(slot(3)));
  grid.paintEnd(1, false);
  EXPECT_EQ(selections.back(), (Ids{"e"}));

  // Without a move the sweep covers its first card alone. The callback just records and does not
  // feed the result back, so both clicks start from b, c, e: the first adds d, the second removes
  // c and its result has no d.
  selections.clear();
  grid.paintStart("d", 1, Qt::RightButton);
  grid.paintEnd(1, false);
  grid.paintStart("c", 1, Qt::RightButton);
  grid.paintEnd(1, false);
  EXPECT_EQ(selections, (std::vector<Ids>{{"b", "c", "e", "d"}, {"b", "e"}}));
  // A cancel or a left press sweeps nothing.
  grid.paintStart("a", 1, Qt::RightButton);
  grid.paintEnd(1, true);
  // A left press starts no sweep, so its end has nothing to report and the count stays at two.
  grid.paintStart("a", 1, Qt::LeftButton);
  grid.paintEnd(1, false);
  EXPECT_EQ(selections.size(), 2U);
}

TEST_F(SceneTrashReorderGridTest, ADraggedCardHoldsThePreviewUntilItIsBack) {
  press(0);
  EXPECT_EQ(previews, (Ids{"show A"}));
  moveTo(centre(slot(0)) + SceneOffset{10, 0});
  // While A is dragged, entering another tile and leaving A are both ignored; otherwise the
  // preview would flicker as tiles slide under the pointer.
  grid.previewEnter(discardViewerItemPreview(grid.input().items[1]));
  grid.previewExit("A");
  EXPECT_EQ(previews, (Ids{"show A"}));
  EXPECT_FALSE(grid.hoverEnabled());
  grid.dragEnd(1, 10ms, 10ms, false);
  ASSERT_TRUE(grid.returnMotion().has_value());
  EXPECT_EQ(previews, (Ids{"show A"}));
  // A finish with another serial belongs to some other glide and must not end this one. Just the
  // matching serial clears the motion and lets the preview go.
  grid.returnMotionFinished(grid.returnMotion()->serial + 1);
  EXPECT_TRUE(grid.returnMotion().has_value());
  grid.returnMotionFinished(grid.returnMotion()->serial);
  EXPECT_EQ(previews, (Ids{"show A", "hide A"}));
  EXPECT_TRUE(grid.hoverEnabled());

  // A plain click keeps the preview shown.
  previews.clear();
  // No move means no visible drag and nothing to glide back, so no hide follows.
  press(2);
  grid.dragEnd(1, 10ms, 10ms, false);
  EXPECT_EQ(previews, (Ids{"show " + grid.input().items[2].key}));
}

TEST_F(SceneTrashReorderGridTest, ACardThatLeavesTheTrashMidDragEndsTheDrag) {
  press(1);
  moveTo(centre(slot(1)) + SceneOffset{10, 0});
  // B is gone from the new items while it is being dragged. The grid must drop the drag and hide
  // the preview itself, since no release for that card can be waited for. The stored order still
  // names B, which the sorting skips.
  show({card("A"), card("C"), card("D")});
  EXPECT_FALSE(grid.drag().has_value());
  EXPECT_EQ(previews, (Ids{"show B", "hide B"}));
}

// Keeps the orders and the training selections and ignores the other calls. onOrder lets a test
// answer a new order; left empty, it is skipped.
class OrderRecorder : public SceneTrashViewerHandlers {
 public:
  void closeTrashViewer() override {}
  void toggleTrashViewerMerged() override {}
  void changeTrashViewerOrder(const std::vector<std::string>& ids) override {
    orders.push_back(ids);
    if (onOrder) onOrder(ids);
  }
  void selectTrashCard(const std::string&) override {}
  void selectTrainingTrashCard(const std::string& id) override { selected.push_back(id); }
  void reorderTrainingTrashSelection(const std::vector<std::string>&) override {}
  void showCardPreview(const QVariantMap&) override {}
  void hideCardPreview(const std::string&) override {}

  std::vector<Ids> orders;
  Ids selected;
  std::function<void(const Ids&)> onOrder;
};

// Four cards A to D in their stored order, on a 1000 x 600 table, gliding in no time.
SceneTrashViewerInput fourTileGridInput() {
  // The order is spelled out because without one the last card would come first.
  return {.trash = ImmutableList<SceneHandCard>({card("A"), card("B"), card("C"), card("D")}),
          .tableSize = {1000, 600},
          .cardSize = designCard,
          .sceneGap = 16,
          .order = {"A", "B", "C", "D"},
          .cardFlightDuration = 0ms};
}

TEST(SceneTrashReorderGridView, DragsATileToAnotherSlotAndClicksSelectInTraining) {
  OrderRecorder handlers;
  SceneTrashViewer viewer;
  viewer.setHandlers(&handlers);
  SceneTrashViewerInput input = fourTileGridInput();
  // Plays the part of the screen: the reported order is fed back, so the tiles move during the
  // drag and the next change starts from the new order.
  handlers.onOrder = [&](const Ids& ids) {
    input.order = ids;
    viewer.setInput(input);
  };
  viewer.setInput(input);
  test::QuickScene scene(sceneTrashViewerPage, {1000, 600}, {{"viewer", QVariant::fromValue(&viewer)}});
  ASSERT_NE(scene.find("game-scene-discard-viewer-reorder-self-A"), nullptr);

  const QPoint from = scene.centerOf("game-scene-discard-viewer-card-self-A");
  const QPoint to = scene.centerOf("game-scene-discard-viewer-card-self-C");
  QTest::mousePress(&scene.window(), Qt::LeftButton, {}, from);
  // Twelve small moves carry the pointer over B's slot on the way to C's; a single jump would not
  // drag as a hand does.
  for (int step = 1; step <= 12; ++step) QTest::mouseMove(&scene.window(), from + (to - from) * step / 12, 10);
  EXPECT_NE(scene.find("game-scene-discard-viewer-active-drag-A"), nullptr);
  QTest::mouseRelease(&scene.window(), Qt::LeftButton, {}, to, 10);
  ASSERT_FALSE(handlers.orders.empty());
  EXPECT_EQ(handlers.orders.back(), (Ids{"B", "C", "A", "D"}));
  // Training selection is off and the tile was dragged, so the release selects nothing.
  EXPECT_TRUE(handlers.selected.empty());

  // The same viewer now accepts clicks. D kept the last slot through the drag, and its place is
  // looked up again for the click.
  input.trainingSelectable = true;
  viewer.setInput(input);
  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, scene.centerOf("game-scene-discard-viewer-card-self-D"), 20);
  EXPECT_EQ(handlers.selected, (Ids{"D"}));
}

// Every tile is placed from its row: a new order glides the tiles to their new slots and
// leaves every delegate where it was among its siblings, so the scene graph keeps their nodes
// and repaints only what moves.
TEST(SceneTrashReorderGridView, ANewOrderMovesTheTilesWithoutRestackingThem) {
  SceneTrashViewer viewer;
  SceneTrashViewerInput input = fourTileGridInput();
  viewer.setInput(input);
  test::QuickScene scene(sceneTrashViewerPage, {1000, 600}, {{"viewer", QVariant::fromValue(&viewer)}});
  const auto tile = [&](const char* key) {
    return scene.find(QStringLiteral("game-scene-discard-viewer-position-self-") + QLatin1String(key));
  };
  ASSERT_NE(tile("A"), nullptr);
  QQuickItem* content = tile("A")->parentItem();
  // Child order is also stacking order, so an equal list afterwards shows that no tile was
  // removed, created or moved among its siblings.
  const QList<QQuickItem*> stacking = content->childItems();
  const std::vector<QQuickItem*> tiles{tile("A"), tile("B"), tile("C"), tile("D")};

  input.order = {"D", "A", "B", "C"};
  viewer.setInput(input);
  // Lets pending events run before the places are read; with a flight of 0 ms the tiles should
  // already be in their slots.
  QCoreApplication::processEvents();
  EXPECT_EQ(content->childItems(), stacking);
  // The same item must still carry the same key. Equal children alone would also hold if the tiles
  // had swapped their cards.
  EXPECT_EQ((std::vector<QQuickItem*>{tile("A"), tile("B"), tile("C"), tile("D")}), tiles);
  const char* byOrder[] = {"D", "A", "B", "C"};
  // D moves from slot 3 to slot 0 and the others each move one slot on.
  for (int slot = 0; slot < 4; ++slot) {
    SCOPED_TRACE(byOrder[slot]);
    const SceneRect rect = viewer.layout().slotRect(slot);
    EXPECT_DOUBLE_EQ(tile(byOrder[slot])->x(), rect.left);
    EXPECT_DOUBLE_EQ(tile(byOrder[slot])->y(), rect.top);
  }
}

}  // namespace scene_trash_reorder_grid_test
}  // namespace zelk::online::game_scene::views
