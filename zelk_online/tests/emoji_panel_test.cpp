/*
 * Checks the emoji panel twice: its model alone, and the real QML panel driven by mouse clicks in
 * a small host scene. The panel does not keep the recent list itself. It reports a choice, the
 * host computes the new list with the model's recentAfterChoice and binds it back into the panel.
 * Items are found by object names made of the key prefix, a kind and the emoji, so those names are
 * part of what is tested.
 */
#include "widgets/emoji_panel.h"

#include "support/quick_scene.h"
#include "support/screenshots.h"
#include "support/wait.h"
#include "widgets/emoji_catalog.h"

#include <gtest/gtest.h>

namespace zelk::online {
namespace emoji_panel_test {

QString fromPoints(std::initializer_list<char32_t> points) {
  return QString::fromUcs4(points.begin(), static_cast<qsizetype>(points.size()));
}

TEST(EmojiPanelModel, OpensOnSmileysAndShowsAtMostNineRecentEmojis) {
  EmojiPanelModel model;
  EXPECT_EQ(model.selectedCategory(), "smileys");
  EXPECT_EQ(model.catalogEmojis(), emojisOfCategory(EmojiCategory::smileys));
  EXPECT_TRUE(model.shownRecentEmojis().isEmpty());
  QStringList twelve;
  for (int i = 0; i < 12; ++i) twelve << QString::number(i);
  model.setRecentEmojis(twelve);
  // The model may be given more than nine, but it shows the first nine, which are the newest when
  // the list is in the order of recentAfterChoice.
  EXPECT_EQ(model.shownRecentEmojis(), twelve.mid(0, 9));
  // Neither word may change the selection: the recent category has no grid of its own, and the
  // second word is unknown.
  model.selectCategory("recent");
  model.selectCategory("nonsense");
  EXPECT_EQ(model.selectedCategory(), "smileys");
  model.selectCategory("flags");
  EXPECT_EQ(model.catalogEmojis(), emojisOfCategory(EmojiCategory::flags));
}

TEST(EmojiPanelModel, DrawsFlagsAsImagesWithTheNoCountryImageForUnknownPairs) {
  EmojiPanelModel model;
  EXPECT_EQ(model.flagImageFor(fromPoints({0x1F1EB, 0x1F1F7})), QUrl("qrc:/ZelkOnline/flags/fr.svg"));
  EXPECT_EQ(model.flagImageFor(fromPoints({0x1F1FF, 0x1F1FF})), QUrl("qrc:/ZelkOnline/flags/un.svg"));
  // A single indicator has no flag code. The empty address tells the caller that there is no image
  // to draw.
  EXPECT_TRUE(model.flagImageFor(fromPoints({0x1F1EB})).isEmpty());
}

// A host as the room chat keeps it: the choice goes first in its recent
// list, and the panel is given the new list.
const QByteArray panelScene = R"(
import QtQuick
import ZelkOnline
Rectangle {
    id: host
    color: ZelkTheme.background
    property var recent: []
    property var chosen: []
    ZelkEmojiPanel {
        id: panel
        objectName: "game-scene-room-chat-emoji-panel"
        anchors.fill: parent
        keyPrefix: "game-scene-room-chat-emoji-"
        recentEmojis: host.recent
        onSelected: (emoji) => {
            host.chosen = host.chosen.concat([emoji])
            host.recent = panel.model.recentAfterChoice(host.recent, emoji)
        }
    }
}
)";

// Each test gets a fresh scene with an empty recent list. The wait in the constructor runs the
// event loop, so the panel can create and place its items before the first lookup.
class EmojiPanelTest : public ::testing::Test {
 protected:
  EmojiPanelTest() : scene(panelScene, {460, 400}) { QTest::qWait(300); }
  // Gives null while no such cell exists, which the tests use to wait for one to appear.
  QQuickItem* cell(const QString& kind, const QString& emoji) {
    return scene.find("game-scene-room-chat-emoji-" + kind + "-" + emoji);
  }
  void click(QQuickItem* item) {
    // A failed assertion leaves only this helper, so the calling test goes on without the click.
    ASSERT_NE(item, nullptr);
    // The click goes to the window at the item's centre in scene coordinates, so the item must
    // already be in its final place.
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {},
                      item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
  }
  // Reads the host's list, not the panel's, so it shows that the choice really reached the host.
  QStringList recent() { return scene.property("recent").toStringList(); }
  test::QuickScene scene;
};

TEST_F(EmojiPanelTest, StartsWithoutARecentRowOnTheHighlightedSmileys) {
  auto* surface = scene.find("zelk-emoji-panel-surface");
  EXPECT_EQ(surface->size(), QSizeF(420, 360));
  // Nine columns share the 420 wide surface less 20, which makes a cell 400 / 9, about 44.4 wide.
  EXPECT_EQ(scene.find("zelk-emoji-catalog-grid")->property("cellWidth").toDouble() * 9, 420 - 20);
  EXPECT_FALSE(scene.find("zelk-emoji-recent-label")->isVisible());
  EXPECT_FALSE(scene.find("zelk-emoji-recent-row")->isVisible());
  auto* smileys = scene.find("game-scene-room-chat-emoji-category-smileys");
  ASSERT_NE(smileys, nullptr);
  // The highlight is a property of the button's parent, not of the named item itself.
  EXPECT_TRUE(smileys->parentItem()->property("current").toBool());
  EXPECT_NE(cell("catalog", fromPoints({0x1F600})), nullptr);
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), "emoji_panel_smileys.png"));
}

TEST_F(EmojiPanelTest, AChoiceGoesToTheHostAndTheSameEmojiTwiceStaysOneEntryInFront) {
  const QString grin = fromPoints({0x1F600});
  const QString joy = fromPoints({0x1F602});
  click(cell("catalog", grin));
  click(cell("catalog", joy));
  EXPECT_EQ(recent(), (QStringList{joy, grin}));
  // The cell for the recent row is created only after the host has passed its new list back to the
  // panel.
  ASSERT_TRUE(test::waitUntil([&] { return cell("recent", grin) != nullptr; }));
  // The row's grid places its cells when the next frame is prepared.
  QTest::qWait(100);
  click(cell("recent", grin));
  EXPECT_EQ(recent(), (QStringList{grin, joy}));
  // The emoji is already in front, so choosing it again must leave the list as it is.
  click(cell("catalog", grin));
  EXPECT_EQ(recent(), (QStringList{grin, joy}));
  // Repeats are merged only in the recent list; each of the four clicks is still reported.
  EXPECT_EQ(scene.property("chosen").toStringList().size(), 4);
}

TEST_F(EmojiPanelTest, TheFlagsCategoryDrawsFlagImagesAndASingleIndicatorIsText) {
  click(scene.find("game-scene-room-chat-emoji-category-flags"));
  const QString france = fromPoints({0x1F1EB, 0x1F1F7});
  // The grid fills with the new category's cells after the click, so the cell may not exist at
  // once.
  ASSERT_TRUE(test::waitUntil([&] { return scene.find("game-scene-room-chat-emoji-catalog-" + france) != nullptr; }));
  auto* flag = cell("catalog", france)->findChild<QQuickItem*>("emoji-flag");
  EXPECT_TRUE(flag->isVisible());
  EXPECT_EQ(flag->property("source").toUrl(), QUrl("qrc:/ZelkOnline/flags/fr.svg"));
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), "emoji_panel_flags.png"));

  // Setting the host's property skips the click, which allows an emoji that the catalogue does not
  // offer as a flag.
  scene.root()->setProperty("recent", QStringList{fromPoints({0x1F1EB})});
  ASSERT_TRUE(test::waitUntil([&] { return cell("recent", fromPoints({0x1F1EB})) != nullptr; }));
  auto* single = cell("recent", fromPoints({0x1F1EB}));
  // A cell holds both a text and an image item, and visibility decides between them. With no flag
  // code for the single indicator, the text must show.
  EXPECT_TRUE(single->findChild<QQuickItem*>("emoji-text")->isVisible());
  EXPECT_FALSE(single->findChild<QQuickItem*>("emoji-flag")->isVisible());
}

}  // namespace emoji_panel_test
}  // namespace zelk::online
