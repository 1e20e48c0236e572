/*
 * Checks that a theme change fades the colours from the old scheme to the new one and that
 * applying the current theme again does nothing. The theme is one object for the whole process, so
 * the tests finish on the default theme for whatever runs next. A stepped clock fixes the moments
 * at which the theme and a small scene bound to it are compared.
 */
#include "theme/zelk_theme.h"

#include "navigation/service_adapters.h"
#include "navigation/zelk_online_app.h"
#include "settings/color_themes.h"
#include "support/manual_animation_driver.h"
#include "support/quick_scene.h"

#include <gtest/gtest.h>

namespace zelk::online {
namespace zelk_theme_test {

// Computes the expected scheme straight from the choice, without going through the animated theme
// object.
ZelkColorScheme schemeOf(const settings::UiColorThemeChoice& choice) {
  const AppColorTheme theme = appColorTheme(choice);
  return resolveColorScheme(theme.seed, theme.brightness, theme.variant);
}

void apply(const settings::UiColorThemeChoice& theme) { applyColorTheme(appColorTheme(theme)); }

// From the dark default theme to the light one: every colour of the views
// moves in a straight line over 200 ms, and the brightness turns halfway.
TEST(ZelkThemeAnimation, EveryColourMovesToTheNewSchemeOverTheThemeAnimation) {
  test::ManualAnimationDriver clock;
  ZelkTheme& theme = ZelkTheme::instance();
  test::QuickScene scene(R"(
import QtQuick
import ZelkOnline
Rectangle {
    color: ZelkTheme.background
    Rectangle { objectName: "panel"; width: 50; height: 50; color: ZelkTheme.surfaceContainerHigh }
    Text { objectName: "text"; y: 60; text: "Aa"; color: ZelkTheme.onSurface }
}
)");
  // The starting colours are copied before the new theme is applied, as the theme's getters change
  // during the animation.
  const ZelkColorScheme from = theme.scheme();
  const QColor fromBackground = theme.background();
  const QColor fromAccent = theme.accent();
  const auto& manga = *settings::colorThemeById(u"manga");
  const ZelkColorScheme to = schemeOf(manga);
  apply(manga);
  EXPECT_EQ(theme.targetScheme(), to);

  clock.join();
  // 49 of 200 ms is about a quarter, hence t = 0.25. The brightness is still dark, since it turns
  // at 100 ms.
  clock.step(49);
  EXPECT_TRUE(theme.dark());
  const double t = 0.25;
  // Allows 0.02 per channel, about 5 of 255 steps, which covers the missing millisecond and
  // rounding. Alpha is not compared.
  auto near = [](QColor actual, QColor expected) {
    return std::abs(actual.redF() - expected.redF()) < 0.02 && std::abs(actual.greenF() - expected.greenF()) < 0.02 &&
           std::abs(actual.blueF() - expected.blueF()) < 0.02;
  };
  EXPECT_TRUE(near(theme.background(), lerpColor(fromBackground, Qt::white, t)));
  EXPECT_TRUE(near(theme.primary(), lerpColor(from.primary, to.primary, t)));
  EXPECT_TRUE(near(theme.onSurface(), lerpColor(from.onSurface, to.onSurface, t)));
  EXPECT_TRUE(near(theme.accent(), lerpColor(fromAccent, QColor::fromRgba(manga.accentColor), t)));
  EXPECT_TRUE(near(scene.root()->property("color").value<QColor>(), theme.background()));
  EXPECT_TRUE(near(scene.find(QStringLiteral("panel"))->property("color").value<QColor>(), theme.surfaceContainerHigh()));

  // Now at 149 ms, past the halfway point; the next 60 ms lead to 209, past the end, so exact
  // colours can be expected.
  clock.step(100);
  EXPECT_FALSE(theme.dark());
  clock.step(60);
  EXPECT_FALSE(theme.animating());
  EXPECT_EQ(theme.scheme(), to);
  EXPECT_EQ(theme.background(), QColor::fromRgba(manga.backgroundColor));
  EXPECT_EQ(scene.find(QStringLiteral("text"))->property("color").value<QColor>().rgba(), to.onSurface.rgba());

  apply(settings::defaultColorTheme());
  // Jumps to the end without the clock, so the default scheme can be compared at once.
  theme.finishAnimation();
  EXPECT_EQ(theme.scheme(), from);
}

TEST(ZelkThemeAnimation, ApplyingTheColoursAlreadyAimedAtStartsNothing) {
  ZelkTheme& theme = ZelkTheme::instance();
  apply(settings::defaultColorTheme());
  // Settles the theme first, so that animation seen after the second apply could come only from
  // that apply.
  theme.finishAnimation();
  apply(settings::defaultColorTheme());
  EXPECT_FALSE(theme.animating());
}

}  // namespace zelk_theme_test
}  // namespace zelk::online
