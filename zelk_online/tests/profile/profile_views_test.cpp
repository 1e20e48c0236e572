/*
 * Loads the profile's QML views into a test scene and checks which items, texts and sizes are on
 * show. The first test binds a real ProfileStatsModel to the statistics view and walks through
 * steps that build on each other: the compact scrolling layout, a format without ratings, then a
 * taller window. The second loads the whole screen without handing it a client and checks the tabs
 * and the history fallback. Items are found by their key, and the helpers turn them into texts to
 * compare.
 */
#include "profile/ranked_statistics.h"

#include "support/quick_scene.h"
#include "support/settled_click.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QJSValue>

#include <algorithm>

namespace zelk::online::profile {
namespace profile_views_test {

using protocol::OnlineRankedFormat;

// Every text shown under `item`.
QStringList profileViewsShownTexts(QQuickItem* item) {
  // A null or hidden item ends its branch, so texts below a hidden parent are left out too. An
  // item's own text comes before those of its children.
  QStringList texts;
  if (item == nullptr || !item->isVisible()) return texts;
  // The class is matched by name because QQuickText is a private Qt class; types derived from it
  // match as well.
  if (item->inherits("QQuickText")) texts << item->property("text").toString();
  for (QQuickItem* child : item->childItems()) texts << profileViewsShownTexts(child);
  return texts;
}

QString profileViewsTextOf(test::QuickScene& scene, const QString& key) {
  auto* item = scene.findShown(key);
  // A missing item yields a text that names its key, so a failed comparison tells which item was
  // absent instead of showing an empty string.
  return item ? item->property("text").toString() : QStringLiteral("<missing %1>").arg(key);
}

TEST(ProfileStatsViewTest, ShowsTheLeadersAndFiguresScrollsBelow820AndNamesAnEmptyFormat) {
  protocol::OnlineRankedProfile profile;
  // The first leader's 2 wins of 3 games give the 66.7% expected below. With 3 games against 1 it
  // is also the leader in effect when nothing has been chosen.
  profile.ratings = {{.format = OnlineRankedFormat::standard, .leaderId = "TW02-901", .bounty = 1200, .games = 3, .wins = 2},
                     {.format = OnlineRankedFormat::standard, .leaderId = "TW02-902", .bounty = 900, .games = 1}};
  // Declared before the scene and therefore destroyed after it, because the QML root is given just
  // a pointer to this model.
  ProfileStatsModel stats;
  stats.setProfile(profile);
  test::QuickScene scene(R"(
import QtQuick
import ZelkOnline
Rectangle {
    id: root
    property ProfileStatsModel model: null
    color: ZelkTheme.surface
    ProfileStatsView { anchors.fill: parent; stats: root.model }
}
)",
                         QSize(720, 800), QVariantMap{{"model", QVariant::fromValue<QObject*>(&stats)}});

  // 800 available: the compact layout, 848 high, scrolls.
  auto* scroll = scene.findShown("profile-stats-scroll");
  ASSERT_NE(scroll, nullptr);
  EXPECT_DOUBLE_EQ(scroll->property("contentHeight").toDouble(), 848);
  EXPECT_EQ(scene.findShown("profile-stats-full"), nullptr);
  EXPECT_NE(scene.findShown("profile-leader-strip"), nullptr);
  EXPECT_TRUE(test::waitUntil([&] { return scene.findShown("profile-leader-frame-TW02-902") != nullptr; }));
  EXPECT_NE(scene.findShown("profile-leader-frame-TW02-901"), nullptr);
  auto* overall = scene.findShown("profile-overall-stats");
  ASSERT_NE(overall, nullptr);
  EXPECT_TRUE(profileViewsShownTexts(overall).contains("Overall"));
  EXPECT_EQ(profileViewsTextOf(scene, "profile-overall-Win rate"), "66.7%");
  EXPECT_EQ(profileViewsTextOf(scene, "profile-overall-Avg. duration"), "-");
  EXPECT_EQ(profileViewsTextOf(scene, "profile-no-matchup-data"), "No detailed matchup data yet.");
  // No progression yet: the chart asks for games instead.
  EXPECT_TRUE(profileViewsShownTexts(scene.root()).contains("Play ranked games to see progression."));

  // A format without ratings says so; its button lies past the first 800.
  scroll->setProperty("contentY", 848 - 800);
  // contentY is now 48, the far end of the range: 848 of content less 800 of view. Without that
  // scroll the button would lie outside the visible part.
  test::clickShownOnceSettled(scene, "profile-format-extra");
  EXPECT_EQ(stats.formatName(), "extra");
  EXPECT_EQ(profileViewsTextOf(scene, "profile-no-leader"), "No ranked leader in this format.");
  EXPECT_EQ(scene.findShown("profile-leader-strip"), nullptr);

  // From 820 of height the whole layout shows without scrolling.
  scene.window().resize(720, 820);
  // The view fills the root item, so the root gets the new size along with the window; the layout
  // is chosen from the height that reaches the view.
  scene.root()->setSize(QSizeF(720, 820));
  // The switch of layout may come after the resize, so the new layout is waited for. Once it is
  // there, the old one can be ruled out at once.
  EXPECT_TRUE(test::waitUntil([&] { return scene.findShown("profile-stats-full") != nullptr; }));
  EXPECT_EQ(scene.findShown("profile-stats-scroll"), nullptr);
}

TEST(ProfileScreenViewTest, TheTabsAreNamedAndTheHistoryTabHasAFallbackWithoutAHistoryPage) {
  test::QuickScene scene(R"(
import QtQuick
import ZelkOnline
Rectangle {
    color: ZelkTheme.surface
    ProfileScreen { anchors.fill: parent }
}
)",
                         QSize(1500, 1000));
  ASSERT_NE(scene.findShown("profile-page"), nullptr);
  for (const char* tab : {"history", "stats", "personalization", "account"}) {
    EXPECT_NE(scene.findShown(QStringLiteral("profile-tab-") + tab), nullptr) << tab;
  }
  const QStringList texts = profileViewsShownTexts(scene.root());
  for (const char* label : {"History", "Stats", "Personalization", "Account"}) {
    EXPECT_TRUE(texts.contains(label)) << label;
  }
  // Every tab label is drawn at its font's size: the column is as wide as the longest needs.
  for (const char* tab : {"history", "stats", "personalization", "account"}) {
    // findChildren() searches the whole subtree, and the first QQuickText in it is taken as the
    // tab's label.
    const auto labels = scene.find(QStringLiteral("profile-tab-") + tab)->findChildren<QQuickItem*>();
    const auto label = std::find_if(labels.begin(), labels.end(), [](auto* item) { return item->inherits("QQuickText"); });
    ASSERT_NE(label, labels.end()) << tab;
    // fontInfo gives the size the text is drawn at, font the size asked for. The two part when a
    // text shrinks to fit, so equality shows that the column leaves enough width. fontInfo arrives
    // here as a script value, hence the lookup of pixelSize by name.
    EXPECT_EQ((*label)->property("fontInfo").value<QJSValue>().property("pixelSize").toInt(),
              (*label)->property("font").value<QFont>().pixelSize())
        << tab;
  }
  // The screen was given no history page, so this text has to stand in its place.
  EXPECT_EQ(profileViewsTextOf(scene, "profile-no-history"), "No match history yet.");
}

}  // namespace profile_views_test
}  // namespace zelk::online::profile
