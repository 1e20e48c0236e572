/*
 * Checks resolved colour roles, the application font and the blending of semantic colours against
 * fixed numbers. Lightness is compared on a scale of 0 to 100 with a tolerance, because a colour
 * rounded to 8-bit channels rarely lands on the exact tone. The two theme tests call
 * applyZelkApplicationFont before anything else, since the font database and the application font
 * they inspect are state of the whole process.
 */
#include "theme/color_scheme.h"
#include "theme/zelk_theme.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace zelk::online {
namespace color_scheme_test {

TEST(ColorScheme, ADarkTonalSchemeKeepsTheSeedHueAndReadableRoles) {
  const ZelkColorScheme scheme =
      resolveColorScheme(0xFF39C08A, ColorSchemeBrightness::dark, ColorSchemeVariant::tonalSpot);
  // Primary at 80 and onPrimary at 20 lie 60 apart, which is what keeps text on the accent
  // readable.
  EXPECT_NEAR(lightnessOf(scheme.primary), 80, 1.5);
  EXPECT_NEAR(lightnessOf(scheme.onPrimary), 20, 1.5);
  EXPECT_NEAR(lightnessOf(scheme.surface), 6, 1.5);
  EXPECT_NEAR(lightnessOf(scheme.surfaceContainerHigh), 17, 1.5);
  EXPECT_NEAR(lightnessOf(scheme.tertiaryContainer), 30, 1.5);
  // hslHueF runs from 0 to 1, so 0.06 allows about 22 degrees. The seed's hue is about 156
  // degrees, or 0.43, far enough from the wrap at 0 for a plain difference to do.
  EXPECT_NEAR(scheme.primary.hslHueF(), QColor::fromRgba(0xFF39C08A).hslHueF(), 0.06);
  EXPECT_GT(scheme.primary.hslSaturationF(), 0.2);
}

TEST(ColorScheme, AMonochromeLightSchemeHasNoColour) {
  const ZelkColorScheme scheme =
      resolveColorScheme(0xFF000000, ColorSchemeBrightness::light, ColorSchemeVariant::monochrome);
  for (const QColor& role : {scheme.primary, scheme.secondaryContainer, scheme.surface, scheme.outline}) {
    // The two channel differences are added, so a total of 2 allows for rounding but not for a
    // visible tint.
    EXPECT_LE(std::abs(role.red() - role.green()) + std::abs(role.green() - role.blue()), 2) << role.name().toStdString();
  }
  EXPECT_LT(lightnessOf(scheme.primary), 2);
  EXPECT_GT(lightnessOf(scheme.surface), 96);
}

TEST(ColorScheme, EveryToneStaysInsideTheGamut) {
  for (double hue = 0; hue < 360; hue += 30) {
    for (double lightness : {0.0, 10.0, 50.0, 90.0, 100.0}) {
      // No screen colour has a chroma of 120 at lightness 0 or 100, where only black and white
      // exist. The chroma must give way there, and the lightness must not.
      const QColor color = colorFromLightness(hue, 120, lightness);
      EXPECT_NEAR(lightnessOf(color), lightness, 1.0) << hue << " " << lightness;
    }
  }
}

// Arimo has no emoji; the system's fallback would give DejaVu Sans's outline smileys, and
// a skin tone drawn apart from its hand. Each emoji below must come from the colour face
// as one glyph.
TEST(ZelkThemeFacts, EmojiTheInterfaceFontLacksAreOneGlyphOfTheColourFace) {
  ASSERT_TRUE(applyZelkApplicationFont());
  ASSERT_TRUE(QFontDatabase::families().contains(colourEmojiFamily));
  // The second and third entries are two code points each, a hand and its skin tone, and must
  // still shape into one glyph.
  for (const char32_t* emoji : {U"\U0001F600", U"\u270C\U0001F3FF", U"\U0001F44D\U0001F3FD", U"\U0001F3C6", U"\u2764"}) {
    const QString text = QString::fromUcs4(emoji);
    QFont font(QStringLiteral("Arimo"));
    font.setPixelSize(14);
    QTextLayout layout(text, font);
    layout.beginLayout();
    // Glyph runs are collected from lines, so without this line the layout would return none.
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    // A second run would mean that another face drew part of the text. The check also guards the
    // index 0 used below.
    ASSERT_EQ(runs.size(), 1) << text.toStdString();
    EXPECT_EQ(runs[0].rawFont().familyName(), colourEmojiFamily) << text.toStdString();
    EXPECT_EQ(runs[0].glyphIndexes().size(), 1) << text.toStdString();
  }
}

// Every text of the application takes the application font unless it names another.
TEST(ZelkThemeFacts, ArimoBoldForEveryTextAndTheFixedShapes) {
  ASSERT_TRUE(applyZelkApplicationFont());
  const QFont font = QGuiApplication::font();
  EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Arimo"));
  EXPECT_EQ(font.weight(), QFont::Bold);
  const ZelkTheme& theme = ZelkTheme::instance();
  EXPECT_EQ(theme.selectionColor().rgba(), 0xFF0B57D0u);
  EXPECT_EQ(theme.cornerRadius(), 8);
  EXPECT_EQ(theme.animationDuration(), 200);
  // The views read every role by name; one the theme lacks would paint black.
  for (const char* role : {"tertiary", "tertiaryContainer", "onTertiaryContainer", "errorContainer", "surfaceContainerHighest"}) {
    // QObject::property gives an invalid QVariant for a name the object lacks, so a missing role
    // is told apart from a role with a bad colour.
    const QVariant value = theme.property(role);
    ASSERT_TRUE(value.isValid()) << role;
    EXPECT_TRUE(value.value<QColor>().isValid()) << role;
  }
}

TEST(ZelkSemanticColorsLerp, MovesLinearlyBetweenTwoAccents) {
  const ZelkSemanticColors from = resolveSemanticColors(0xFF000000);
  const ZelkSemanticColors to = resolveSemanticColors(0xFFFFFFFF);
  EXPECT_NEAR(from.lerp(to, 0.5).accent.redF(), 0.5, 0.01);
}

}  // namespace color_scheme_test
}  // namespace zelk::online
