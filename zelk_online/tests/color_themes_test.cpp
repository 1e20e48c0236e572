/*
 * Pins the list of colour themes, the lookup of theme ids and the choice of black or white text
 * for a background. Themes are checked both by id and by walking the whole list, so a new theme
 * has to be added to the expected order and must suit the text colour rule.
 */
#include "settings/color_themes.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace zelk::online::settings {
namespace color_themes_test {

TEST(ColorThemes, SixThemesInSettingsOrderWithDefaultFirst) {
  QStringList ids;
  for (const auto& theme : colorThemeChoices()) ids.push_back(theme.idText());
  EXPECT_EQ(ids, (QStringList{"default", "dark_green", "burgundy", "violet", "gildra", "manga"}));
  EXPECT_EQ(defaultColorTheme().displayNameText(), "Graphite");
  EXPECT_EQ(colorThemeById(u"manga")->backgroundColor, 0xFFFFFFFFu);
  EXPECT_EQ(colorThemeById(u"manga")->variant, ColorSchemeVariant::monochrome);
  EXPECT_EQ(colorThemeById(u"graphite"), nullptr);
  // An id without a theme of its own can still be known: "graphite" finds no choice above, yet
  // maps to "default". The next check shows that case counts.
  EXPECT_EQ(knownColorThemeId(u"graphite"), QString("default"));
  EXPECT_FALSE(knownColorThemeId(u"Manga").has_value());
}

struct ForegroundCase {
  QRgb background;
  QRgb foreground;
};

TEST(ColorThemes, TextIsBlackOnLightBackgroundsAndWhiteOnDarkOnes) {
  // Yellow and blue are both fully saturated but need opposite text, so the strongest channel
  // alone cannot decide.
  const ForegroundCase cases[] = {
      {0xFF202426, 0xFFFFFFFF}, {0xFFFFFFFF, 0xFF000000}, {0xFF000000, 0xFFFFFFFF},
      {0xFFFFFF00, 0xFF000000}, {0xFF0000FF, 0xFFFFFFFF}, {0xFFB5B5B5, 0xFF000000},
  };
  for (const auto& testCase : cases) {
    EXPECT_EQ(foregroundForBackground(testCase.background), testCase.foreground) << std::hex << testCase.background;
  }
  for (const auto& theme : colorThemeChoices()) {
    const QRgb expected = theme.idText() == "manga" ? 0xFF000000 : 0xFFFFFFFF;
    EXPECT_EQ(foregroundForBackground(theme.backgroundColor), expected) << theme.id;
  }
}

TEST(ColorThemes, ALayerCountsByItsOpacityOverTheBackground) {
  EXPECT_EQ(foregroundForLayerOnBackground(0xFF000000, 0xFFFFFFFF), 0xFF000000u);
  // An alpha of 0x1A is 26 of 255, about a tenth. White at that strength over black gives a grey
  // near 26, still dark enough for white text.
  EXPECT_EQ(foregroundForLayerOnBackground(0xFF000000, 0x1AFFFFFF), 0xFFFFFFFFu);
  EXPECT_EQ(foregroundForLayerOnBackground(0xFFFFFFFF, 0x00000000), 0xFF000000u);
}

}  // namespace color_themes_test
}  // namespace zelk::online::settings
