#pragma once

#include <QRgb>
#include <QString>
#include <QStringView>

#include <optional>
#include <span>

namespace zelk::online::settings {

enum class ThemeBrightness { dark, light };
enum class ColorSchemeVariant { tonalSpot, monochrome };

// One colour theme of the settings page. Colours are 32-bit ARGB.
struct UiColorThemeChoice {
  const char* id;
  const char* displayName;  // English; shown through text lookup
  QRgb seedColor;
  QRgb accentColor;
  ThemeBrightness brightness;
  QRgb backgroundColor;
  ColorSchemeVariant variant;

  [[nodiscard]] QString idText() const { return QString::fromLatin1(id); }
  [[nodiscard]] QString displayNameText() const { return QString::fromLatin1(displayName); }
};

// The six themes in the order the settings page shows them; the first is "default".
std::span<const UiColorThemeChoice> colorThemeChoices();
const UiColorThemeChoice* colorThemeById(QStringView id);
const UiColorThemeChoice& defaultColorTheme();
// The id a stored or chosen theme id stands for: a known id gives itself, the
// retired "graphite" gives "default", anything else gives nothing.
std::optional<QString> knownColorThemeId(QStringView id);

// Black on light colours (relative luminance above 0.45), white on the others.
QRgb foregroundForBackground(QRgb background);
// The readable text colour on a layer blended over a background by its alpha.
QRgb foregroundForLayerOnBackground(QRgb background, QRgb layer);
double relativeLuminance(QRgb color);

}  // namespace zelk::online::settings
