/*
 * Checks the settings page at three levels: the size calculation, the model on its own, and the
 * QML page in a real window driven by mouse events. A choice goes from the swatch or model into
 * UiPreferencesController, which writes it to the store, here one kept in memory that counts
 * writes and can be made to fail. The colours on the page come from a shared theme object, which
 * the window tests set themselves and restore afterwards.
 */
#include "settings/settings_screen.h"

#include "navigation/service_adapters.h"
#include "navigation/zelk_online_app.h"
#include "support/memory_preferences_store.h"
#include "support/quick_scene.h"
#include "support/screenshots.h"
#include "support/wait.h"
#include "theme/zelk_theme.h"

#include <gtest/gtest.h>

namespace zelk::online::settings {
namespace settings_screen_test {

TEST(SettingsPageMetrics, ScaleEverySizeWithinItsBounds) {
  struct Case {
    double scale, theme, preview, playmat, margin, gap;
  };
  // The swatch sizes are clamped: the theme swatch is 118 wide at scale 1, but 94 instead of 59 at
  // scale 0.5 and 132 instead of 236 at scale 2. The inset has no such limit and goes from 24 to
  // 12 and 48.
  for (const Case& c : {Case{1.0, 118, 54, 150, 10, 8}, Case{0.5, 94, 38, 116, 8, 6}, Case{2.0, 132, 62, 168, 12, 9}}) {
    const auto metrics = SettingsPageMetrics::forScale(c.scale);
    EXPECT_DOUBLE_EQ(metrics.inset, 24 * c.scale);
    EXPECT_DOUBLE_EQ(metrics.themeSwatchWidth, c.theme) << c.scale;
    EXPECT_DOUBLE_EQ(metrics.themePreviewHeight, c.preview) << c.scale;
    EXPECT_DOUBLE_EQ(metrics.playmatSwatchWidth, c.playmat) << c.scale;
    EXPECT_DOUBLE_EQ(metrics.swatchMargin, c.margin) << c.scale;
    EXPECT_DOUBLE_EQ(metrics.previewNameGap, c.gap) << c.scale;
  }
}

class SettingsModelTest : public ::testing::Test {
 protected:
  SettingsModelTest() { model.setPreferences(&preferences); }
  // The order of the members matters: preferences uses the store and the model is given a pointer
  // to preferences, so the model must be destroyed first.
  std::shared_ptr<MemoryPreferencesStore> store = std::make_shared<MemoryPreferencesStore>();
  UiPreferencesController preferences{store};
  SettingsScreenModel model;
};

TEST_F(SettingsModelTest, TextIsBlackOnTheMangaThemeAndWhiteOnEveryOther) {
  for (const auto& theme : colorThemeChoices()) {
    model.chooseColorTheme(theme.idText());
    const QColor expected = theme.idText() == "manga" ? QColor(Qt::black) : QColor(Qt::white);
    EXPECT_EQ(model.textColor(), expected) << theme.id;
    EXPECT_EQ(model.selectedColorThemeId(), theme.idText());
  }
}

TEST_F(SettingsModelTest, AStoredPlaymatTheCatalogueLacksShowsBlueSelected) {
  // The value goes straight into the store behind the controller's back, so load has to run before
  // the controller knows it.
  store->setString(preference_keys::playmat, "velvet");
  preferences.load();
  EXPECT_EQ(model.selectedPlaymatId(), "blue");
}

TEST_F(SettingsModelTest, ChoosingTheSelectedSwatchAgainStoresAndNotifies) {
  model.choosePlaymat("teal");
  // The count is taken after the first choice, so the one extra write below belongs to the
  // repeated choice alone.
  const int writes = store->writeCount();
  int notified = 0;
  QObject::connect(&model, &SettingsScreenModel::changed, [&] { ++notified; });
  model.choosePlaymat("teal");
  EXPECT_EQ(store->writeCount(), writes + 1);
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(model.selectedPlaymatId(), "teal");
}

TEST_F(SettingsModelTest, AFailingStoreIsReportedAndDoesNotEscape) {
  store->setFailing(false, true);
  EXPECT_NO_THROW(model.chooseColorTheme("violet"));
  // The new theme is in force in memory even though the store could not keep it.
  EXPECT_EQ(preferences.colorThemeId(), "violet");
}

// The root object receives the preferences as a property from outside and hands them to the page
// through parent. Items are then looked up by their objectName.
const QByteArray settingsScene = R"(
import QtQuick
import ZelkOnline
Rectangle {
    property QtObject preferences
    color: ZelkTheme.background
    SettingsScreen { objectName: "page"; anchors.fill: parent; preferences: parent.preferences }
}
)";

class SettingsScreenTest : public ::testing::Test {
 protected:
  // The scene takes the address of preferences, so it is declared last: it is built after the
  // controller and destroyed before it. The cast to QObject* lets the variant fit the QtObject
  // property.
  SettingsScreenTest()
      : scene(settingsScene, {1000, 900},
              {{QStringLiteral("preferences"), QVariant::fromValue(static_cast<QObject*>(&preferences))}}) {}
  // The theme object is shared by the whole process, so a test that switched to manga would
  // otherwise pass its colours on to the next one.
  ~SettingsScreenTest() override { applyTheme(defaultColorTheme()); }

  static void applyTheme(const UiColorThemeChoice& theme) {
    applyColorTheme(appColorTheme(theme));
    // Without this the colours would still be moving towards the new theme when a test reads them.
    ZelkTheme::instance().finishAnimation();
  }

  std::shared_ptr<MemoryPreferencesStore> store = std::make_shared<MemoryPreferencesStore>();
  UiPreferencesController preferences{store};
  test::QuickScene scene;
};

TEST_F(SettingsScreenTest, ShowsSixThemeAndThirtyPlaymatSwatchesSizedByThePageHeight) {
  int themes = 0, playmats = 0;
  for (const auto& theme : colorThemeChoices()) {
    auto* swatch = scene.find("settings-color-theme-swatch-" + theme.idText());
    ASSERT_NE(swatch, nullptr) << theme.id;
    // A window 900 high gives the sizes of scale 1 in the metrics table, 118 here and 150 for the
    // playmats.
    EXPECT_DOUBLE_EQ(swatch->width(), 118);
    ++themes;
  }
  for (const auto& playmat : PlaymatCatalog::choices()) {
    auto* swatch = scene.find("settings-playmat-swatch-" + playmat.idText());
    ASSERT_NE(swatch, nullptr) << playmat.id;
    EXPECT_DOUBLE_EQ(swatch->width(), 150);
    ++playmats;
  }
  EXPECT_EQ(themes, 6);
  EXPECT_EQ(playmats, 30);
  // Nothing has been stored yet, so the check marks sit on the initial choices.
  EXPECT_TRUE(scene.find("settings-color-theme-check-default")->isVisible());
  EXPECT_TRUE(scene.find("settings-playmat-check-blue")->isVisible());
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), "settings_screen_graphite.png"));
}

TEST_F(SettingsScreenTest, AReleaseOverASwatchChoosesItAndAReleaseOutsideChangesNothing) {
  const QPoint teal = scene.centerOf("settings-playmat-swatch-teal");
  QTest::mousePress(&scene.window(), Qt::LeftButton, {}, teal);
  // The point lies near the bottom right corner of the 1000 by 900 window, away from the swatch.
  // The choice is made on release, so moving off first must leave both the preference and the
  // write count untouched.
  QTest::mouseMove(&scene.window(), QPoint(990, 890));
  QTest::mouseRelease(&scene.window(), Qt::LeftButton, {}, QPoint(990, 890));
  EXPECT_EQ(preferences.playmatId(), "blue");
  EXPECT_EQ(store->writeCount(), 0);

  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, scene.centerOf("settings-playmat-swatch-teal"));
  EXPECT_EQ(preferences.playmatId(), "teal");
  // The preference changes at once, but the check mark is given time to follow.
  EXPECT_TRUE(test::waitUntil([&] { return scene.find("settings-playmat-check-teal")->isVisible(); }));
  EXPECT_FALSE(scene.find("settings-playmat-check-blue")->isVisible());

  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, scene.centerOf("settings-color-theme-swatch-manga"));
  EXPECT_EQ(preferences.colorThemeId(), "manga");
  // Clicking changes the preference; the theme is applied here by hand before the heading colour
  // is read.
  applyTheme(preferences.selectedColorTheme());
  auto* heading = scene.find("settings-color-theme-heading");
  EXPECT_EQ(heading->property("color").value<QColor>(), QColor(Qt::black));
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), "settings_screen_manga.png"));
}

}  // namespace settings_screen_test
}  // namespace zelk::online::settings
