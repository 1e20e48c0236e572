// The view model's records come before any Qt header, whose keywords they use as names.
#include "game_scene/views/scene_trash_viewer.h"
#include "game_scene/views/scene_trash_viewer_presenter.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include "game_scene/views/scene_trash_viewer_page.h"
#include "support/quick_scene.h"
#include "support/reduced_motion.h"
#include "support/screenshots.h"

namespace zelk::online::game_scene::views {
namespace scene_trash_viewer_test {

constexpr SceneSize designCard{99.46, 138.25};
// About 15.91 px. The grid's spacing is half of it, about 7.96.
constexpr double designGap = 0.16 * 99.46;

SceneHandCard card(const std::string& id, const std::string& cardId = "") {
  return SceneHandCard{.instanceId = id, .cardId = cardId.empty() ? "TW01-0" + id : cardId};
}

ImmutableList<SceneHandCard> trashOf(const std::vector<SceneHandCard>& cards) {
  return ImmutableList<SceneHandCard>(cards);
}

std::vector<std::string> ids(const std::vector<SceneHandCard>& cards) {
  std::vector<std::string> result;
  for (const auto& entry : cards) result.push_back(entry.instanceId);
  return result;
}

std::vector<std::string> keys(const std::vector<SceneDiscardViewerItem>& items) {
  std::vector<std::string> result;
  for (const auto& item : items) result.push_back(item.key);
  return result;
}

TEST(SceneTrashViewerOrder, KeepsTheStoredOrderThenShowsNewCardsLastFirst) {
  const auto trash = trashOf({card("a"), card("b"), card("c"), card("d")});
  EXPECT_EQ(ids(orderedDiscardCards(trash, {})), (std::vector<std::string>{"d", "c", "b", "a"}));
  // The stored order gives b and a; an id no longer in the trash is skipped and the repeated b
  // counts once. The two cards it does not name follow, last one first: d, then c.
  EXPECT_EQ(ids(orderedDiscardCards(trash, {"b", "gone", "a", "b"})), (std::vector<std::string>{"b", "a", "d", "c"}));
}

TEST(SceneTrashViewerItems, MergesCopiesInTheOrderOfTheirFirstCopy) {
  const std::vector<SceneHandCard> cards{card("1", "X"), card("2", "Y"), card("3", "X"),
                                         card("4", "Y"), card("5", "X"), card("6", "Z")};
  // A merged item is keyed by its cardId and a separate one by its instance id, which is why the
  // two key lists look so different.
  const auto merged = discardViewerItems(cards, true);
  EXPECT_EQ(keys(merged), (std::vector<std::string>{"X", "Y", "Z"}));
  EXPECT_EQ(merged[0].count(), 3);
  EXPECT_EQ(ids(merged[0].cards), (std::vector<std::string>{"1", "3", "5"}));
  EXPECT_EQ(keys(discardViewerItems(cards, false)), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
  // Each key expands to its copies in their own order, so Y gives 2, 4 and X gives 1, 3, 5. The
  // unknown key adds nothing, and Z is missing because its key was not passed.
  EXPECT_EQ(instanceOrderIdsForItemKeys(merged, {"Y", "gone", "X"}),
            (std::vector<std::string>{"2", "4", "1", "3", "5"}));

  // Two copies of X are selected: 5 at place 1 and 1 at place 2, counting from zero. The first
  // call answers with the earlier place in the selection, the second with the place of copy 1,
  // which comes first in the tile. Without a selected copy the answer is -1.
  EXPECT_EQ(selectedIndexForItem(merged[0], {"9", "5", "1"}), 1);
  EXPECT_EQ(firstSelectedIndexForItem(merged[0], {"9", "5", "1"}), 2);
  EXPECT_EQ(selectedIndexForItem(merged[2], {"1"}), -1);
  // A tile with selected copies acts on one of those, here 3; with none selected it acts on its
  // first copy.
  EXPECT_EQ(targetCardIdForItem(merged[0], {"3", "5"}), "3");
  EXPECT_EQ(targetCardIdForItem(merged[0], {}), "1");
}

TEST(SceneTrashViewerLayout, CentresAShortLastRowAndFitsNarrowAndTallTables) {
  // Seven cards fill a row of six and leave one, centred at half the content width, 318.27 of
  // 636.54. The two rows are about 284 high and fit the table, so there is nothing to scroll.
  const auto layout = discardViewerLayout({1400, 900}, designCard, designGap, 7);
  EXPECT_EQ(layout.columns, 6);
  EXPECT_EQ(layout.rows, 2);
  EXPECT_DOUBLE_EQ(layout.spacing, std::max(0.5 * designGap, 4.0));
  EXPECT_NEAR(layout.contentWidth, 6 * 99.46 + 5 * layout.spacing, 1e-9);
  EXPECT_NEAR(layout.slotRect(6).centerX(), layout.contentWidth / 2, 1e-9);
  EXPECT_NEAR(layout.slotRect(6).top, 138.25 + layout.spacing, 1e-9);
  EXPECT_FALSE(layout.scrollable());
  EXPECT_NEAR(layout.viewportRect.centerX(), 700, 1e-9);
  EXPECT_NEAR(layout.viewportRect.centerY(), 450, 1e-9);
  EXPECT_NEAR(layout.modeButtonSize.width, 140.8, 1e-9);
  EXPECT_NEAR(layout.modeButtonSize.height, 51.2, 1e-9);
  EXPECT_NEAR(layout.modeControlRect.bottom, 900 - designGap, 1e-9);
  EXPECT_NEAR(layout.modeControlRect.centerX(), 700, 1e-9);

  // The table is narrower than one card, yet a column is kept; zero columns would leave no row
  // count to work out.
  const auto narrow = discardViewerLayout({60, 900}, designCard, designGap, 3);
  EXPECT_EQ(narrow.columns, 1);
  // Even six in a row, 24 cards need four rows, about 577 px, while four gaps off the table's
  // height leave about 336, so the grid scrolls.
  const auto tall = discardViewerLayout({1400, 400}, designCard, designGap, 24);
  EXPECT_NEAR(tall.viewportHeight, 400 - 4 * designGap, 1e-9);
  EXPECT_TRUE(tall.scrollable());
  // Four gaps off 100 would leave some 36 px. The viewport does not shrink below one card's
  // height.
  const auto low = discardViewerLayout({1400, 100}, designCard, designGap, 24);
  EXPECT_DOUBLE_EQ(low.viewportHeight, 138.25);
}

TEST(SceneTrashViewerEmptyPoints, FollowTheScrolledGrid) {
  const auto layout = discardViewerLayout({1400, 400}, designCard, designGap, 24);
  // The point is measured within the visible region and the scroll is added to find the place in
  // the content, so the same point can be a gap or a card.
  const SceneSize region{layout.viewportRect.width(), layout.viewportRect.height()};
  // A point in the gap below the first row, and one in the middle of the second row's first card.
  const QPointF gap(50, 138.25 + layout.spacing / 2);
  const QPointF secondRowCard(50, 138.25 + layout.spacing + 60);
  EXPECT_TRUE(discardViewerPointIsEmpty(layout, region, gap, 0));
  EXPECT_FALSE(discardViewerPointIsEmpty(layout, region, secondRowCard, 0));
  // Scrolled by one row, the gap shows the second row's card and the card place shows a gap.
  EXPECT_FALSE(discardViewerPointIsEmpty(layout, region, gap, 20));
  // The scroll is 82.23, which puts the point at y 60 on content y 142.23, the middle of the gap
  // below the first row. Unscrolled, that point lies on a card.
  EXPECT_TRUE(discardViewerPointIsEmpty(layout, region, QPointF(50, 60), 138.25 - 60 + layout.spacing / 2));
  // Points outside the region do not count as gaps, and a region of no size contains no point at
  // all.
  EXPECT_FALSE(discardViewerPointIsEmpty(layout, region, QPointF(-1, 10), 0));
  EXPECT_FALSE(discardViewerPointIsEmpty(layout, {0, 0}, gap, 0));
}

TEST(SceneTrashViewerEmptyPoints, CloseOnlyWhenPressAndReleaseBothLandOnGaps) {
  // One object serves all four clicks, so each release must also clear the press before it; a
  // leftover press on a gap would spoil the next case.
  SceneDiscardViewerEmptyClick click;
  click.pointerDown(1, true);
  EXPECT_TRUE(click.pointerUp(1, true));
  click.pointerDown(1, false);
  EXPECT_FALSE(click.pointerUp(1, true));
  click.pointerDown(1, true);
  EXPECT_FALSE(click.pointerUp(1, false));
  click.pointerDown(1, true);
  // A cancel forgets the press, so the release that follows has no gap to pair with.
  click.pointerCancel(1);
  EXPECT_FALSE(click.pointerUp(1, true));
}

TEST(SceneTrashViewerModeButtons, LockToSeparatedCardsDuringSelection) {
  using Button = SceneDiscardViewerModeButton;
  // The last flag is true for a button that is enabled and not yet selected, the one a press would
  // change something with.
  EXPECT_EQ(discardViewerModeButtons(false, false),
            (std::array<Button, 2>{Button{"separated", "Separated", true, true, false},
                                   Button{"merged", "Merged", false, true, true}}));
  EXPECT_EQ(discardViewerModeButtons(true, false),
            (std::array<Button, 2>{Button{"separated", "Separated", false, true, true},
                                   Button{"merged", "Merged", true, true, false}}));
  // The wish for merged cards is still passed in but loses to the lock: separated shows as
  // selected and merged is disabled. The wish itself is kept by the caller and can return after
  // the selection.
  EXPECT_EQ(discardViewerModeButtons(true, true),
            (std::array<Button, 2>{Button{"separated", "Separated", true, true, false},
                                   Button{"merged", "Merged", false, false, false}}));
}

engine::PendingEffectChoiceView trashChoice(
    std::vector<std::string> validIds, engine::PendingEffectChoiceZone zone = engine::PendingEffectChoiceZone::trash) {
  // The braces give the fields not set below their defaults, so each test states just the zone and
  // the ids it depends on.
  engine::PendingEffectChoiceView choice{};
  choice.pendingEffectId = "effect";
  choice.zone = zone;
  std::vector<engine::PendingEffectTargetView> targets;
  for (auto& id : validIds) {
    engine::PendingEffectTargetView target{};
    target.instanceId = id;
    targets.push_back(target);
  }
  choice.targets = ImmutableList<engine::PendingEffectTargetView>(targets);
  return choice;
}

// Two conditions must both hold: the zone includes the trash, as handOrTrash does, and at least
// one target lies in this trash. Card z fails the second; a choice from the hand fails the first,
// although a is in the trash.
TEST(SceneTrashViewerPendingChoice, AnswersOnlyChoicesThatPickFromThisTrash) {
  const auto trash = trashOf({card("a"), card("b")});
  EXPECT_TRUE(discardViewerPendingChoice(trashChoice({"b"}), trash).has_value());
  EXPECT_TRUE(discardViewerPendingChoice(trashChoice({"a"}, engine::PendingEffectChoiceZone::handOrTrash), trash));
  EXPECT_FALSE(discardViewerPendingChoice(trashChoice({"z"}), trash).has_value());
  EXPECT_FALSE(discardViewerPendingChoice(trashChoice({"a"}, engine::PendingEffectChoiceZone::hand), trash));
}

// The screen and controller as the viewer reaches them.
class RecordingTrashViewerHandlers : public SceneTrashViewerHandlers {
 public:
  void closeTrashViewer() override { calls.push_back("close"); }
  void toggleTrashViewerMerged() override { calls.push_back("toggle"); }
  void changeTrashViewerOrder(const std::vector<std::string>& instanceIds) override { orders.push_back(instanceIds); }
  void selectTrashCard(const std::string& id) override { calls.push_back("select " + id); }
  void selectTrainingTrashCard(const std::string& id) override { calls.push_back("training " + id); }
  void reorderTrainingTrashSelection(const std::vector<std::string>& selection) override {
    selections.push_back(selection);
  }
  void showCardPreview(const QVariantMap& preview) override {
    calls.push_back("show " + preview.value("sceneCardId").toString().toStdString());
  }
  void hideCardPreview(const std::string& id) override { calls.push_back("hide " + id); }

  std::vector<std::string> calls;
  std::vector<std::vector<std::string>> orders;
  std::vector<std::vector<std::string>> selections;
};

SceneTrashViewerInput viewerInput(std::vector<SceneHandCard> cards, SceneSize table = {1400, 900}) {
  // No order is set, so the last card comes first unless a test adds one.
  return {.trash = trashOf(cards), .tableSize = table, .cardSize = designCard, .sceneGap = designGap};
}

std::vector<SceneHandCard> copies() {
  return {card("1", "X"), card("2", "X"), card("3", "X"), card("4", "Y"), card("5", "Y"), card("6", "Z")};
}

TEST(SceneTrashViewerPresenter, APendingChoiceLocksSeparatedCardsAndTapsTheController) {
  RecordingTrashViewerHandlers handlers;
  SceneTrashViewer viewer;
  viewer.setHandlers(&handlers);
  auto input = viewerInput(copies());
  // With this order row 0 is X and its three copies.
  input.order = {"1", "2", "3", "4", "5", "6"};
  input.merged = true;
  viewer.setInput(input);
  EXPECT_EQ(viewer.items()->count(), 3);
  EXPECT_EQ(viewer.items()->row(0).value("count").toInt(), 3);
  EXPECT_FALSE(viewer.staticGrid());

  // Merged stays true in the input. The pending choice alone splits the tiles into six, since an
  // answer must name one exact card.
  input.pendingChoice = trashChoice({"5"});
  input.pendingSelectedIds = {"5", "1"};
  viewer.setInput(input);
  EXPECT_TRUE(viewer.staticGrid());
  EXPECT_EQ(viewer.items()->count(), 6);
  const QVariantList buttons = viewer.modeButtons();
  EXPECT_TRUE(buttons[0].toMap().value("selected").toBool());
  EXPECT_FALSE(buttons[1].toMap().value("enabled").toBool());
  // The disabled button must not reach the handlers; a toggle now would change the stored mode
  // behind the lock.
  viewer.pressModeButton("merged");
  EXPECT_TRUE(handlers.calls.empty());
  const auto row = viewer.items()->row(viewer.items()->indexOf("5"));
  EXPECT_TRUE(row.value("targetable").toBool());
  // 5 is the first of the two selected ids, so its index is 0, and a pending choice shows that
  // number on the tile.
  EXPECT_EQ(row.value("selectedIndex").toInt(), 0);
  EXPECT_TRUE(row.value("showSelectionOrder").toBool());
  EXPECT_FALSE(viewer.items()->row(viewer.items()->indexOf("2")).value("targetable").toBool());
  // A card the choice does not accept goes to the controller all the same.
  viewer.tapItem("2");
  EXPECT_EQ(handlers.calls, (std::vector<std::string>{"select 2"}));

  // Training selection takes over from the choice and keeps the cards separated as well. Its
  // selected card shows no order number.
  input.pendingChoice.reset();
  input.pendingSelectedIds.clear();
  input.trainingSelectable = true;
  input.trainingSelectionKeys = {"4"};
  viewer.setInput(input);
  EXPECT_EQ(viewer.items()->count(), 6);
  EXPECT_FALSE(viewer.items()->row(viewer.items()->indexOf("4")).value("showSelectionOrder").toBool());

  // An empty trash hides the viewer, even though no close was asked for.
  input.trainingSelectable = false;
  input.trash = {};
  viewer.setInput(input);
  EXPECT_FALSE(viewer.shown());
}

// A tile pressed while drawn 6 px off its slot eases from there under the pointer, unless the
// platform asks for no animations.
TEST(SceneTrashViewerPresenter, TheDraggedTileTakesThePressOffsetOnlyWhileAnimationsAreOn) {
  test::ReducedMotionOverride platform(false);
  for (const bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "no animations" : "animations");
    // Set before the viewer is built, and handlers and viewer are new in each pass, so the first
    // pass leaves nothing behind for the second.
    platform.set(reduced);
    RecordingTrashViewerHandlers handlers;
    SceneTrashViewer viewer;
    viewer.setHandlers(&handlers);
    viewer.setInput(viewerInput(copies()));
    const SceneRect slot = viewer.layout().slotRect(0);
    const QRectF rect(slot.left, slot.top, slot.width(), slot.height());
    const QPointF press = rect.center();
    viewer.dragStart(viewer.items()->row(0).value("key").toString(), 1, Qt::LeftButton, rect, press, 0);
    // The pointer moves 40 px to make the drag visible. The rect passed along is where the tile
    // was drawn, 6 px right of its slot, and that difference is the offset expected below; without
    // animations it is dropped to 0.
    viewer.dragMove(1, press + QPointF(40, 0), QVariant(rect.translated(6, 0)));
    const QVariantMap tile = viewer.dragTile().toMap();
    ASSERT_FALSE(tile.isEmpty());
    EXPECT_DOUBLE_EQ(tile.value("pressOffsetX").toDouble(), reduced ? 0 : 6);
  }
}

// The page holds a plain pointer to the viewer, so the scene is declared last and destroyed first.
class SceneTrashViewerView : public ::testing::Test {
 protected:
  void open(SceneTrashViewerInput input, QSize size) {
    viewer.setHandlers(&handlers);
    // The input is set before the page loads, so the overlay and its tiles exist as soon as the
    // scene does.
    viewer.setInput(std::move(input));
    scene = std::make_unique<test::QuickScene>(sceneTrashViewerPage, size,
                                               QVariantMap{{"viewer", QVariant::fromValue(&viewer)}});
  }
  // Takes a place in the grid's content and maps it to the window through the content item, so a
  // scroll made before the call is included. The viewer must be shown, or there is no content item
  // to map from.
  QPoint windowPoint(const SceneRect& contentRect, double dx, double dy) {
    auto* content = scene->find(QStringLiteral("game-scene-discard-viewer-content-self"));
    return content->mapToScene(QPointF(contentRect.left + dx, contentRect.top + dy)).toPoint();
  }
  int closes() const { return static_cast<int>(std::ranges::count(handlers.calls, std::string("close"))); }

  RecordingTrashViewerHandlers handlers;
  SceneTrashViewer viewer;
  std::unique_ptr<test::QuickScene> scene;
};

TEST_F(SceneTrashViewerView, AClickBesideTheCentredSeventhCardCloses) {
  std::vector<SceneHandCard> cards;
  // Six cards fill the first row and the seventh stands alone in the centre of the second, with
  // empty space on both sides.
  for (int index = 1; index <= 7; ++index) cards.push_back(card(std::to_string(index)));
  open(viewerInput(cards, {1000, 700}), {1000, 700});
  ASSERT_NE(scene->find("game-scene-discard-viewer-overlay-self"), nullptr);
  ASSERT_NE(scene->find("game-scene-discard-viewer-backdrop-self"), nullptr);
  ASSERT_NE(scene->find("game-scene-discard-viewer-mode-selected-self-separated"), nullptr);
  EXPECT_TRUE(test::saveScreenshot(scene->window().grabWindow(), "scene-trash-viewer.png"));

  const SceneRect seventh = viewer.layout().slotRect(6);
  const QPoint onCard = windowPoint(seventh, 50, 70);
  // 50 px left of the card's edge: inside the grid's area, but on no card.
  const QPoint beside = windowPoint(seventh, -50, 70);
  // Card to gap and gap to card keep the viewer open.
  QTest::mousePress(&scene->window(), Qt::LeftButton, {}, onCard);
  QTest::mouseRelease(&scene->window(), Qt::LeftButton, {}, beside, 40);
  QTest::mousePress(&scene->window(), Qt::LeftButton, {}, beside);
  QTest::mouseRelease(&scene->window(), Qt::LeftButton, {}, onCard, 40);
  EXPECT_EQ(closes(), 0);
  QTest::mouseClick(&scene->window(), Qt::LeftButton, {}, beside);
  // Press and release both landed on the gap, so this is the first click that closes.
  EXPECT_EQ(closes(), 1);
  // The backdrop closes as well; the mode control does not.
  QTest::mouseClick(&scene->window(), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(closes(), 2);
  QTest::mouseClick(&scene->window(), Qt::LeftButton, {},
                    scene->centerOf("game-scene-discard-viewer-mode-merged-self"));
  EXPECT_EQ(closes(), 2);
  EXPECT_EQ(std::ranges::count(handlers.calls, std::string("toggle")), 1);
}

TEST_F(SceneTrashViewerView, MergedCopiesShareOneTileWithTheirCount) {
  auto input = viewerInput(copies(), {1000, 700});
  input.order = {"1", "2", "3", "4", "5", "6"};
  input.merged = true;
  open(input, {1000, 700});
  const auto badge = [this](const char* key) { return scene->find(QString::fromLatin1(key)); };
  EXPECT_EQ(badge("game-scene-discard-viewer-count-self-X")->property("label").toString(), "3");
  EXPECT_EQ(badge("game-scene-discard-viewer-count-self-Y")->property("label").toString(), "2");
  EXPECT_TRUE(badge("game-scene-discard-viewer-count-self-X")->isVisible());
  // Z has one copy. Its badge still exists and is just not drawn, so the check asks for visibility
  // and not for a missing item.
  EXPECT_FALSE(badge("game-scene-discard-viewer-count-self-Z")->isVisible());
  EXPECT_NE(scene->find("game-scene-discard-viewer-mode-selected-self-merged"), nullptr);
}

TEST_F(SceneTrashViewerView, AScrolledGridClosesOnItsGapsAndNotOnItsCards) {
  std::vector<SceneHandCard> cards;
  for (int index = 1; index <= 24; ++index) cards.push_back(card(std::to_string(index)));
  open(viewerInput(cards, {1000, 400}), {1000, 400});
  auto* scroller = scene->find("discard-viewer-scroll-self");
  ASSERT_NE(scroller, nullptr);
  const double row = 138.25 + viewer.layout().spacing;
  // Scrolls by about 122.23: one row of 146.21, less half the spacing and 20 px. It has to happen
  // before windowPoint() is used, as the mapping reads the current scroll.
  scroller->setProperty("contentY", row - viewer.layout().spacing / 2 - 20);
  // Where the unscrolled grid had the gap below its first row, the second row now shows.
  const SceneRect secondRow = viewer.layout().slotRect(6);
  // 118 px into the second row is content y 264.21, shown about 142 below the viewport's top.
  // Unscrolled, the first gap lies at that height, so a test that ignored the scroll would close
  // here.
  QTest::mouseClick(&scene->window(), Qt::LeftButton, {}, windowPoint(secondRow, 50, 118));
  EXPECT_EQ(closes(), 0);
  // The gap between the second and third rows closes it.
  QTest::mouseClick(&scene->window(), Qt::LeftButton, {},
                    windowPoint(secondRow, 50, 138.25 + viewer.layout().spacing / 2));
  EXPECT_EQ(closes(), 1);
}

}  // namespace scene_trash_viewer_test
}  // namespace zelk::online::game_scene::views
