#pragma once

#include <QColor>

namespace zelk::online {

enum class ColorSchemeBrightness { light, dark };
enum class ColorSchemeVariant { tonalSpot, monochrome };

// The colour roles the views use, generated from one seed colour: tonal
// palettes are built at fixed lightness steps around the seed's hue, and each
// role takes the step its brightness gives it.
struct ZelkColorScheme {
  ColorSchemeBrightness brightness = ColorSchemeBrightness::dark;
  QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
  QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
  QColor tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
  QColor error, onError, errorContainer, onErrorContainer;
  QColor surface, onSurface, surfaceVariant, onSurfaceVariant;
  QColor surfaceContainerLowest, surfaceContainerLow, surfaceContainer, surfaceContainerHigh, surfaceContainerHighest;
  QColor outline, outlineVariant, inverseSurface, onInverseSurface, inversePrimary;

  friend bool operator==(const ZelkColorScheme&, const ZelkColorScheme&) = default;
};

ZelkColorScheme resolveColorScheme(QRgb seed, ColorSchemeBrightness brightness, ColorSchemeVariant variant);

// Straight-line blends of every channel, alpha included, for theme changes
// that move from one scheme to the next; the brightness turns over halfway.
QColor lerpColor(QColor from, QColor to, double t);
ZelkColorScheme lerpColorScheme(const ZelkColorScheme& from, const ZelkColorScheme& to, double t);

// A colour of the given lightness (0 black to 100 white), hue in degrees and
// chroma, brought into the sRGB gamut by lowering its chroma.
QColor colorFromLightness(double hue, double chroma, double lightness);
double lightnessOf(QColor color);

// The theme's accent for marked board cards.
struct ZelkSemanticColors {
  QColor accent;
  ZelkSemanticColors lerp(const ZelkSemanticColors& other, double t) const;

  friend bool operator==(const ZelkSemanticColors&, const ZelkSemanticColors&) = default;
};

ZelkSemanticColors resolveSemanticColors(QRgb accent);

}  // namespace zelk::online
