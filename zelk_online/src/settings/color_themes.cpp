/*
 * Holds the fixed table of colour themes and chooses black or white text for a given background.
 * Lookups return pointers or references into the static table, so they stay valid while the
 * program runs and are never owned by the caller. The text choice turns a colour into relative
 * luminance and compares that with one threshold; a translucent layer is first flattened onto its
 * background.
 */
#include "settings/color_themes.h"

#include <array>
#include <cmath>

namespace zelk::online::settings {
namespace {

// The first entry must stay "default", since defaultColorTheme returns whatever stands at the
// front.
constexpr std::array<UiColorThemeChoice, 6> themes{{
    {"default", "Graphite", 0xFF9BA4AD, 0xFFFFB74D, ThemeBrightness::dark, 0xFF202426, ColorSchemeVariant::tonalSpot},
    {"dark_green", "Deep Green", 0xFF39C08A, 0xFFFFE066, ThemeBrightness::dark, 0xFF10241F,
     ColorSchemeVariant::tonalSpot},
    {"burgundy", "Bordeaux", 0xFFE05A66, 0xFF67E8F9, ThemeBrightness::dark, 0xFF271313, ColorSchemeVariant::tonalSpot},
    {"violet", "Violet", 0xFFB79CFF, 0xFFFF6EC7, ThemeBrightness::dark, 0xFF1D1926, ColorSchemeVariant::tonalSpot},
    {"gildra", "Gold", 0xFFD4AF37, 0xFFFF5A5F, ThemeBrightness::dark, 0xFF050505, ColorSchemeVariant::tonalSpot},
    {"manga", "Manga", 0xFF000000, 0xFF111111, ThemeBrightness::light, 0xFFFFFFFF, ColorSchemeVariant::monochrome},
}};

double linearChannel(int channel) {
  const double c = channel / 255.0;
  // Undoes the sRGB encoding: channel 10 (0.0392) still takes the straight segment, 11 (0.0431)
  // the power curve.
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

constexpr QRgb black = 0xFF000000;
constexpr QRgb white = 0xFFFFFFFF;

}  // namespace

std::span<const UiColorThemeChoice> colorThemeChoices() { return themes; }

const UiColorThemeChoice* colorThemeById(QStringView id) {
  for (const auto& theme : themes) {
    if (id == QLatin1String(theme.id)) return &theme;
  }
  return nullptr;
}

const UiColorThemeChoice& defaultColorTheme() { return themes.front(); }

std::optional<QString> knownColorThemeId(QStringView id) {
  // No theme has the id "graphite", which is only a display name, so the lookup below would not
  // find it.
  if (id == QLatin1String("graphite")) return QStringLiteral("default");
  if (const auto* theme = colorThemeById(id)) return theme->idText();
  return std::nullopt;
}

double relativeLuminance(QRgb color) {
  return 0.2126 * linearChannel(qRed(color)) + 0.7152 * linearChannel(qGreen(color)) +
         0.0722 * linearChannel(qBlue(color));
}

// For greys the switch lies between 178 (luminance about 0.445, white text) and 179 (about 0.451,
// black text).
QRgb foregroundForBackground(QRgb background) { return relativeLuminance(background) > 0.45 ? black : white; }

QRgb foregroundForLayerOnBackground(QRgb background, QRgb layer) {
  const double alpha = qAlpha(layer) / 255.0;
  const auto blend = [alpha](int over, int under) {
    return static_cast<int>(std::lround(over * alpha + under * (1.0 - alpha)));
  };
  // The background's own alpha is ignored. Half-transparent white, 0x80FFFFFF, over black blends
  // to grey 128, luminance about 0.22, and so gets white text.
  const QRgb blended = qRgb(blend(qRed(layer), qRed(background)), blend(qGreen(layer), qGreen(background)),
                            blend(qBlue(layer), qBlue(background)));
  return foregroundForBackground(blended);
}

}  // namespace zelk::online::settings
