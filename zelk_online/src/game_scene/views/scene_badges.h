/*
 * Holds the measurements and colour rules for badges, effect label pills and panels. Badge sizes
 * are design values multiplied by the scale that badgeScaleForCardSize derives from the card's
 * width. Colours come from a label, a scheme or both, with the label tests deciding before the
 * scheme roles do.
 */
#pragma once

#include <QColor>
#include <QSizeF>
#include <QString>

#include "models/card_effect_label.h"
#include "theme/color_scheme.h"

namespace zelk::online::game_scene::views {

// Every badge size follows the card it sits on: a card of the design width
// 99.46 has scale 1.
[[nodiscard]] double badgeScaleForCardSize(QSizeF cardSize);

// All measures grow by the same factor, so the proportions hold: at scale 0.5 minSize is 11 and
// fontSize is 8.5. The scale is not bounded here.
struct BadgeMetrics {
  double scale = 1;

  [[nodiscard]] double minSize() const { return 22 * scale; }
  [[nodiscard]] double fontSize() const { return 17 * scale; }
  [[nodiscard]] double verticalPadding() const { return 2 * scale; }
  [[nodiscard]] double horizontalPadding() const { return 5 * scale; }
  [[nodiscard]] double radius() const { return 4 * scale; }
};

inline constexpr double tinyBadgeFillAlpha = 0.88;
inline constexpr int tinyBadgeFontWeight = 700;
inline constexpr double effectLabelPillAlpha = 0.9;
inline constexpr int effectLabelPillFontWeight = 800;
// The lengths from here on carry no scale of their own, unlike the measures in BadgeMetrics.
inline constexpr double effectLabelPillMaxWidth = 98;
inline constexpr double effectLabelGap = 2;
inline constexpr double logPillRadius = 7;
inline constexpr double logPillHorizontalMargin = 8;
inline constexpr double logPillVerticalMargin = 5;
inline constexpr double panelAlpha = 0.92;
// Written as 0xAARRGGBB; the leading FF makes both label colours opaque.
inline constexpr QRgb negativePowerLabelColor = 0xFFD32F2F;
inline constexpr QRgb orangeKeywordLabelColor = 0xFFF57C00;

// The roles the table reads, with the fallbacks for roles a theme leaves
// undefined (an invalid colour).
[[nodiscard]] QColor schemePrimaryContainer(const ZelkColorScheme& scheme);
[[nodiscard]] QColor schemeSecondaryContainer(const ZelkColorScheme& scheme);
[[nodiscard]] QColor schemeTertiary(const ZelkColorScheme& scheme);
[[nodiscard]] QColor schemeSurfaceContainerHighest(const ZelkColorScheme& scheme);
[[nodiscard]] QColor schemeSurfaceContainerLow(const ZelkColorScheme& scheme);
[[nodiscard]] QColor schemeInverseSurface(const ZelkColorScheme& scheme);
[[nodiscard]] QColor schemeOnInverseSurface(const ZelkColorScheme& scheme);

// Asks for the power kind itself, so a basePower label with a minus sign does not count.
[[nodiscard]] bool isNegativePowerEffectLabel(const engine::CardEffectLabel& label);
// Asks for the keyword kind first; then a match by id or by text is enough.
[[nodiscard]] bool isOrangeKeywordEffectLabel(const engine::CardEffectLabel& label);
[[nodiscard]] QColor effectLabelBackgroundColor(const engine::CardEffectLabel& label, const ZelkColorScheme& scheme);
// Chosen on the opaque background, before the pill's alpha.
[[nodiscard]] QColor effectLabelForegroundColor(const engine::CardEffectLabel& label, const ZelkColorScheme& scheme);

[[nodiscard]] QColor translucentPanelColor(const ZelkColorScheme& scheme);
[[nodiscard]] QColor foregroundForPanel(QColor scaffoldBackground, QColor panel);

[[nodiscard]] QColor colorWithAlpha(QColor color, double alpha);

}  // namespace zelk::online::game_scene::views
