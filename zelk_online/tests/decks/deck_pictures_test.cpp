/*
 * Checks the sizes and labels used for deck pictures, first as plain functions and then in two QML
 * components. The QML tests load a small scene, find items by their key and measure them as laid
 * out. The picker test follows one whole run, from opening the dialog to the click and the value
 * handed back, and waits at the points where the result arrives later than the call.
 */
#include <gtest/gtest.h>

#include "decks/deck_pictures.h"
#include "support/quick_scene.h"
#include "support/screenshots.h"
#include "support/wait.h"

#include <QTest>

namespace zelk::online::decks {
namespace deck_pictures_test {

TEST(DeckPictures, TheQuantityBadgeShowsForSeveralCopiesAndForOneOnlyWhereAsked) {
  struct Case {
    long long quantity;
    bool showSingle;
    bool shown;
  };
  // The flag matters for a quantity of 1 alone: 0 and -2 stay hidden even with it set, and 2 shows
  // without it.
  const Case cases[] = {{1, true, true}, {1, false, false}, {0, true, false}, {-2, true, false}, {2, false, true}};
  for (const auto& c : cases)
    EXPECT_EQ(showsQuantityBadge(c.quantity, c.showSingle), c.shown) << c.quantity << " " << c.showSingle;

  const auto badge = DeckQuantityBadgeGeometry::forWidth(200);
  EXPECT_DOUBLE_EQ(badge.inset, 7);
  EXPECT_DOUBLE_EQ(badge.diameter, 48);
  EXPECT_DOUBLE_EQ(badge.fontSize, 28);
}

TEST(DeckPictures, ThePickerIsSizedByTheWindowWithinItsLargestSize) {
  // A large window reaches the upper limit of 980 by 720; the smaller one below stays under it on
  // both sides.
  EXPECT_EQ(deckImagePickerSize({1920, 1080}), QSizeF(980, 720));
  EXPECT_EQ(deckImagePickerSize({1000, 700}), QSizeF(780, 560));
  // Tiles stay at most 138 wide: 972 of grid give 7 columns of 125.1.
  EXPECT_EQ(deckImagePickerColumns(972), 7);
  // For 972, six columns with gaps of about 16 would be some 148.7 wide, above the limit of 138,
  // hence seven. A width too small for one full tile still gives one column, never none.
  EXPECT_EQ(deckImagePickerColumns(100), 1);
}

TEST(DeckPictures, DecksOfOneLeaderAreNumberedFromTheSecond) {
  // Each leader is counted on its own in list order: the first deck of a leader has no label, and
  // the third deck of TW01-001 gets "3" although it is fifth in the list.
  const auto labels = deckPickerNumberLabels({"TW01-001", "TW02-001", "TW01-001", "TW02-001", "TW01-001"});
  const std::vector<std::optional<std::string>> expected{std::nullopt, std::nullopt, "2", "2", "3"};
  EXPECT_EQ(labels, expected);
}

TEST(DeckPictures, EntriesAreCutIntoRowsOfFour) {
  const auto rows = fixedColumnRows(std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9});
  // An assertion that stops the test, because the lines below index into the rows.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].size(), 4u);
  EXPECT_EQ(rows[1].size(), 4u);
  EXPECT_EQ(rows[2], std::vector<int>{9});
  // A full last row is not followed by an empty one, and no entries give no rows.
  EXPECT_EQ(fixedColumnRows(std::vector<int>{1, 2, 3, 4}).size(), 1u);
  EXPECT_TRUE(fixedColumnRows(std::vector<int>{}).empty());
}

// The picker opened the way the lobby opens it: a click on a deck closes it
// with that deck's id; decks of one leader carry their numbers.
TEST(DeckImagePickerDialog, AClickOnADeckClosesThePickerWithItsId) {
  // The scene's open function opens the picker and stores the value and a count of the finished
  // signal on the root item, where the test can read them as properties.
  test::QuickScene scene(R"(
import QtQuick
import ZelkOnline
Rectangle {
    id: root
    color: "#20262a"
    property var chosen: undefined
    property int finished: 0
    Component {
        id: picker
        DeckImagePickerDialog {
            keyPrefix: "battle-ranked-deck-picker"
            title: "Choose your deck"
            items: [
                { deckId: "deck-a", leaderId: "TW01-001", leaderSet: "TW01", leaderName: "Tide", numberLabel: "" },
                { deckId: "deck-b", leaderId: "", leaderSet: "", leaderName: "", numberLabel: "" },
                { deckId: "deck-c", leaderId: "TW01-001", leaderSet: "TW01", leaderName: "Tide", numberLabel: "2" }
            ]
        }
    }
    function open() {
        const result = ZelkOverlayDialogs.open(root, picker)
        result.finished.connect(function(value) { root.chosen = value; root.finished++ })
    }
}
)",
                         {1920, 1080});
  QMetaObject::invokeMethod(scene.root(), "open");
  // The tiles need not exist as soon as open returns, so the test polls for one before it measures
  // anything.
  ASSERT_TRUE(test::waitUntil([&] { return scene.find("battle-ranked-deck-picker-deck-c") != nullptr; }));
  auto* grid = scene.find("battle-ranked-deck-picker-grid");
  ASSERT_NE(grid, nullptr);
  EXPECT_DOUBLE_EQ(grid->width(), 980);
  auto* tile = scene.find("battle-ranked-deck-picker-deck-a");
  EXPECT_LE(tile->width(), 138);
  // The ratio is 5 to 7, width to height.
  EXPECT_NEAR(tile->width() / tile->height(), 0.7142857143, 1e-6);
  // Unlike a plain sleep, qWait keeps handling events, so the scene can go on loading and drawing
  // before it is captured.
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), "deck_image_picker.png"));

  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, scene.centerOf("battle-ranked-deck-picker-deck-c"));
  ASSERT_TRUE(test::waitUntil([&] { return scene.root()->property("finished").toInt() == 1; }));
  // deck-c has the same leader as deck-a, so this shows that the deck clicked, and not its leader,
  // decides the result.
  EXPECT_EQ(scene.root()->property("chosen").toString(), "deck-c");
}

TEST(DeckCardWithQuantity, PutsTheBadgeOverTheTopRightCorner) {
  test::QuickScene scene(R"(
import QtQuick
import ZelkOnline
Row {
    spacing: 40
    DeckCardWithQuantity {
        width: 200; height: 280; quantity: 1; showSingleBadge: true; badgeKey: "card-pool-quantity-TW01-004"
        Rectangle { anchors.fill: parent; color: "#335577" }
    }
    DeckCardWithQuantity {
        width: 200; height: 280; quantity: 1; badgeKey: "deck-pile-quantity-TW01-004"
        Rectangle { anchors.fill: parent; color: "#335577" }
    }
}
)",
                         {480, 320});
  auto* shown = scene.find("card-pool-quantity-TW01-004");
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->isVisible());
  // The hidden badge still exists as an item and can be found; only its visibility differs.
  EXPECT_FALSE(scene.find("deck-pile-quantity-TW01-004")->isVisible());
  // Measured in the item two levels above the badge, which the expected values take to be the
  // card, 200 wide. One more item in between would break the check although the badge looked the
  // same.
  const QRectF badge = shown->mapRectToItem(shown->parentItem()->parentItem(), {0, 0, shown->width(), shown->height()});
  EXPECT_DOUBLE_EQ(badge.width(), 48);
  EXPECT_DOUBLE_EQ(badge.right(), 200 - 7);
  EXPECT_DOUBLE_EQ(badge.top(), 7);
}

}  // namespace deck_pictures_test
}  // namespace zelk::online::decks
