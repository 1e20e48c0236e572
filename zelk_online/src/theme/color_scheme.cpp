/*
 * Turns one seed colour into a full set of colour roles and blends finished sets. The seed is
 * converted through linear sRGB and XYZ to Lab, and only its hue is kept; its lightness, chroma
 * and alpha do not reach the result. Each role then asks a palette for a tone, which is converted
 * back to sRGB with as much of the palette's chroma as fits. Blending works directly on the stored
 * sRGB channels, not in Lab. No state is kept between calls.
 */
#include "theme/color_scheme.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zelk::online {
namespace {

struct Lab {
  double l, a, b;
};

// Must stay the inverse of fromLinear: the limits are one point seen from both sides, as 0.04045 /
// 12.92 is about 0.00313.
double toLinear(double channel) {
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double fromLinear(double channel) {
  return channel <= 0.0031308 ? 12.92 * channel : 1.055 * std::pow(channel, 1.0 / 2.4) - 0.055;
}

// The D65 white point. The rows of the matrix in labOf add up to nearly these values, so greys get
// a and b close to zero.
constexpr double whiteX = 0.95047, whiteY = 1.0, whiteZ = 1.08883;

// Near black a straight line replaces the cube root, whose slope grows without limit towards zero.
// Both pieces meet at f = 6/29, which is lightness 8, and labInverseF switches at the same point.
double labF(double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; }
double labInverseF(double f) {
  const double cube = f * f * f;
  return cube > 216.0 / 24389.0 ? cube : (116.0 * f - 16.0) / (24389.0 / 27.0);
}

Lab labOf(QColor color) {
  const double r = toLinear(color.redF()), g = toLinear(color.greenF()), b = toLinear(color.blueF());
  const double x = 0.4124 * r + 0.3576 * g + 0.1805 * b;
  const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  const double z = 0.0193 * r + 0.1192 * g + 0.9505 * b;
  const double fx = labF(x / whiteX), fy = labF(y / whiteY), fz = labF(z / whiteZ);
  return Lab{116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

// Linear sRGB of a Lab colour; false when it lies outside the gamut.
bool linearRgbOf(const Lab& lab, double rgb[3]) {
  const double fy = (lab.l + 16.0) / 116.0;
  const double x = whiteX * labInverseF(fy + lab.a / 500.0);
  const double y = whiteY * labInverseF(fy);
  const double z = whiteZ * labInverseF(fy - lab.b / 200.0);
  rgb[0] = 3.2406 * x - 1.5372 * y - 0.4986 * z;
  rgb[1] = -0.9689 * x + 1.8758 * y + 0.0415 * z;
  rgb[2] = 0.0557 * x - 0.2040 * y + 1.0570 * z;
  // The rounded matrix overshoots a little: white (lightness 100, chroma 0) gives a green of about
  // 1.00008, which a strict limit of 1 would reject.
  constexpr double slack = 1e-4;
  return std::all_of(rgb, rgb + 3, [](double c) { return c >= -slack && c <= 1.0 + slack; });
}

struct TonalPalette {
  double hue;
  double chroma;
  QColor tone(double lightness) const { return colorFromLightness(hue, chroma, lightness); }
};

}  // namespace

double lightnessOf(QColor color) { return labOf(color).l; }

// Hue and lightness stay as asked while chroma gives way, so that contrast between tones holds for
// every seed hue.
QColor colorFromLightness(double hue, double chroma, double lightness) {
  const double radians = hue * std::numbers::pi / 180.0;
  double low = 0.0, high = chroma;
  double rgb[3];
  auto inGamut = [&](double c) { return linearRgbOf(Lab{lightness, c * std::cos(radians), c * std::sin(radians)}, rgb); };
  if (!inGamut(high)) {
    // Bisection: low is zero or a chroma that fitted, high is one that did not. 24 halvings narrow
    // a chroma of 46.8 to within about 0.000003.
    for (int step = 0; step < 24; ++step) {
      const double middle = (low + high) / 2.0;
      (inGamut(middle) ? low : high) = middle;
    }
    high = low;
  }
  // Called for its effect on rgb: the last probe of the search may have been a rejected chroma, so
  // the channels are computed again for the chosen one.
  inGamut(high);
  // The inner clamp removes the overshoot that the gamut test's slack lets through.
  auto channel = [](double c) { return std::clamp(fromLinear(std::clamp(c, 0.0, 1.0)), 0.0, 1.0); };
  return QColor::fromRgbF(static_cast<float>(channel(rgb[0])), static_cast<float>(channel(rgb[1])),
                          static_cast<float>(channel(rgb[2])));
}

ZelkColorScheme resolveColorScheme(QRgb seed, ColorSchemeBrightness brightness, ColorSchemeVariant variant) {
  const Lab lab = labOf(QColor::fromRgba(seed));
  // atan2 answers -180 to 180 degrees; this maps it to 0 up to 360, so -90 becomes 270.
  const double hue = std::fmod(std::atan2(lab.b, lab.a) * 180.0 / std::numbers::pi + 360.0, 360.0);
  const bool mono = variant == ColorSchemeVariant::monochrome;
  // Lab chroma runs about a third wider than the perceptual chroma the
  // palette steps are usually given in.
  auto palette = [&](double hueShift, double chroma) {
    // The shifted hue wraps, so 330 + 60 gives 30. Zero chroma makes the hue irrelevant and every
    // tone a grey.
    return TonalPalette{std::fmod(hue + hueShift, 360.0), mono ? 0.0 : chroma * 1.3};
  };
  const TonalPalette primary = palette(0, 36), secondary = palette(0, 16), tertiary = palette(60, 24);
  const TonalPalette neutral = palette(0, 6), neutralVariant = palette(0, 8);
  // Bypasses the palette helper, so errors stay red whatever the seed, in the monochrome variant
  // too.
  const TonalPalette error{25.0, 84.0 * 1.3};
  const bool dark = brightness == ColorSchemeBrightness::dark;
  auto pick = [dark](double darkTone, double lightTone) { return dark ? darkTone : lightTone; };

  ZelkColorScheme scheme;
  scheme.brightness = brightness;
  // Only the primary group has its own monochrome steps, reaching full white or black; the other
  // roles share the steps below.
  if (mono) {
    scheme.primary = primary.tone(pick(100, 0));
    scheme.onPrimary = primary.tone(pick(10, 90));
    scheme.primaryContainer = primary.tone(pick(85, 25));
    scheme.onPrimaryContainer = primary.tone(pick(0, 100));
  } else {
    scheme.primary = primary.tone(pick(80, 40));
    scheme.onPrimary = primary.tone(pick(20, 100));
    scheme.primaryContainer = primary.tone(pick(30, 90));
    scheme.onPrimaryContainer = primary.tone(pick(90, 10));
  }
  scheme.secondary = secondary.tone(pick(80, 40));
  scheme.onSecondary = secondary.tone(pick(20, 100));
  scheme.secondaryContainer = secondary.tone(pick(30, 90));
  scheme.onSecondaryContainer = secondary.tone(pick(90, 10));
  scheme.tertiary = tertiary.tone(pick(80, 40));
  scheme.onTertiary = tertiary.tone(pick(20, 100));
  scheme.tertiaryContainer = tertiary.tone(pick(30, 90));
  scheme.onTertiaryContainer = tertiary.tone(pick(90, 10));
  scheme.error = error.tone(pick(80, 40));
  scheme.onError = error.tone(pick(20, 100));
  scheme.errorContainer = error.tone(pick(30, 90));
  scheme.onErrorContainer = error.tone(pick(90, 10));
  scheme.surface = neutral.tone(pick(6, 98));
  scheme.onSurface = neutral.tone(pick(90, 10));
  scheme.surfaceVariant = neutralVariant.tone(pick(30, 90));
  scheme.onSurfaceVariant = neutralVariant.tone(pick(80, 30));
  // The containers step away from the surface in order: 10, 12, 17, 22 over 6 in dark, 96 down to
  // 90 under 98 in light. The lowest lies on the other side, at 4 or 100.
  scheme.surfaceContainerLowest = neutral.tone(pick(4, 100));
  scheme.surfaceContainerLow = neutral.tone(pick(10, 96));
  scheme.surfaceContainer = neutral.tone(pick(12, 94));
  scheme.surfaceContainerHigh = neutral.tone(pick(17, 92));
  scheme.surfaceContainerHighest = neutral.tone(pick(22, 90));
  scheme.outline = neutralVariant.tone(pick(60, 50));
  scheme.outlineVariant = neutralVariant.tone(pick(30, 80));
  scheme.inverseSurface = neutral.tone(pick(90, 20));
  scheme.onInverseSurface = neutral.tone(pick(20, 95));
  scheme.inversePrimary = primary.tone(pick(40, 80));
  return scheme;
}

// t is not clamped. From 0.2 to 0.6, a t of 0.25 gives 0.3.
QColor lerpColor(QColor from, QColor to, double t) {
  auto mix = [t](float a, float b) { return static_cast<float>(a + (b - a) * t); };
  return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
                          mix(from.blueF(), to.blueF()), mix(from.alphaF(), to.alphaF()));
}

ZelkColorScheme lerpColorScheme(const ZelkColorScheme& from, const ZelkColorScheme& to, double t) {
  ZelkColorScheme blend;
  blend.brightness = t < 0.5 ? from.brightness : to.brightness;
  // A role added to the scheme must be listed here too, or a blend leaves it an invalid default
  // QColor.
  for (QColor ZelkColorScheme::*role :
       {&ZelkColorScheme::primary, &ZelkColorScheme::onPrimary, &ZelkColorScheme::primaryContainer,
        &ZelkColorScheme::onPrimaryContainer, &ZelkColorScheme::secondary, &ZelkColorScheme::onSecondary,
        &ZelkColorScheme::secondaryContainer, &ZelkColorScheme::onSecondaryContainer, &ZelkColorScheme::tertiary,
        &ZelkColorScheme::onTertiary, &ZelkColorScheme::tertiaryContainer, &ZelkColorScheme::onTertiaryContainer,
        &ZelkColorScheme::error, &ZelkColorScheme::onError,
        &ZelkColorScheme::errorContainer, &ZelkColorScheme::onErrorContainer, &ZelkColorScheme::surface,
        &ZelkColorScheme::onSurface, &ZelkColorScheme::surfaceVariant, &ZelkColorScheme::onSurfaceVariant,
        &ZelkColorScheme::surfaceContainerLowest, &ZelkColorScheme::surfaceContainerLow,
        &ZelkColorScheme::surfaceContainer,
        &ZelkColorScheme::surfaceContainerHigh, &ZelkColorScheme::surfaceContainerHighest,
        &ZelkColorScheme::outline, &ZelkColorScheme::outlineVariant, &ZelkColorScheme::inverseSurface,
        &ZelkColorScheme::onInverseSurface, &ZelkColorScheme::inversePrimary}) {
    blend.*role = lerpColor(from.*role, to.*role, t);
  }
  return blend;
}

ZelkSemanticColors ZelkSemanticColors::lerp(const ZelkSemanticColors& other, double t) const {
  return ZelkSemanticColors{lerpColor(accent, other.accent, t)};
}

// The accent is taken as given, alpha included, and is the same in light and dark.
ZelkSemanticColors resolveSemanticColors(QRgb accent) { return ZelkSemanticColors{QColor::fromRgba(accent)}; }

}  // namespace zelk::online
