/*
 * Turns effect labels and theme schemes into the colours and the scale that badges are drawn with.
 * A label is first tested for a power reduction, then for one of the orange keywords, and only
 * then takes the scheme role that its kind picks. The foreground is worked out from that same
 * background, so the two match when both are asked with the same label and scheme. The scheme
 * helpers put another role in place of one that the theme leaves invalid.
 */
#include "game_scene/views/scene_badges.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <string_view>

#include "game_scene/game_scene_layout.h"
#include "settings/color_themes.h"

namespace zelk::online::game_scene::views {
namespace {

// The fallback is returned unchecked, so a theme that leaves both roles undefined still gives an
// invalid colour.
QColor badgesOrElse(const QColor& color, const QColor& fallback) { return color.isValid() ? color : fallback; }

std::string lowerAscii(std::string_view text) {
  std::string lowered(text);
  // Taking the byte as unsigned char matters: std::tolower is undefined for the negative values
  // that bytes above 127 have as a signed char.
  std::ranges::transform(lowered, lowered.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lowered;
}

}  // namespace

// Height plays no part: a card twice the design width gives 2 whatever its height.
double badgeScaleForCardSize(QSizeF cardSize) { return cardSize.width() / ScenePlaymatDesign::cardSize.width; }

QColor schemePrimaryContainer(const ZelkColorScheme& scheme) { return badgesOrElse(scheme.primaryContainer, scheme.primary); }
QColor schemeSecondaryContainer(const ZelkColorScheme& scheme) {
  return badgesOrElse(scheme.secondaryContainer, scheme.secondary);
}
QColor schemeTertiary(const ZelkColorScheme& scheme) { return badgesOrElse(scheme.tertiary, scheme.secondary); }
QColor schemeSurfaceContainerHighest(const ZelkColorScheme& scheme) {
  return badgesOrElse(scheme.surfaceContainerHighest, scheme.surface);
}
QColor schemeSurfaceContainerLow(const ZelkColorScheme& scheme) {
  return badgesOrElse(scheme.surfaceContainerLow, scheme.surface);
}
QColor schemeInverseSurface(const ZelkColorScheme& scheme) { return badgesOrElse(scheme.inverseSurface, scheme.onSurface); }
QColor schemeOnInverseSurface(const ZelkColorScheme& scheme) {
  return badgesOrElse(scheme.onInverseSurface, scheme.surface);
}

// A minus sign, optional spaces and a digit may stand anywhere in the text, so "-2000" and "-
// 2000" match while "+1000" does not. The pattern is static and is built once.
bool isNegativePowerEffectLabel(const engine::CardEffectLabel& label) {
  static const QRegularExpression minusDigit(QStringLiteral("-\\s*\\d"));
  return label.kind == engine::CardEffectLabelKind::power &&
         minusDigit.match(QString::fromStdString(label.text)).hasMatch();
}

// The word after the last colon of the id is tried first, in lower case, so "x:Blocker" is read as
// "blocker" and an id without a colon is compared whole. Only when that fails does the shown text
// decide.
bool isOrangeKeywordEffectLabel(const engine::CardEffectLabel& label) {
  if (label.kind != engine::CardEffectLabelKind::keyword) return false;
  static constexpr std::array<std::string_view, 6> idWords{"doubleattack", "banish", "blocker",
                                                           "rush",         "rushcharacter", "unblockable"};
  static constexpr std::array<std::string_view, 8> textWords{"doubleattack", "doubleatk",     "banish", "blocker",
                                                             "rush",         "rushcharacter", "rushch", "unblockable"};
  const auto colon = label.id.rfind(':');
  const std::string idWord = lowerAscii(colon == std::string::npos ? label.id : label.id.substr(colon + 1));
  if (std::ranges::find(idWords, idWord) != idWords.end()) return true;
  // Everything but letters is dropped, so "Double Attack" compares as "doubleattack". The whole
  // reduced text must equal a word; containing one is not enough.
  std::string textWord;
  for (const char c : lowerAscii(label.text)) {
    if (c >= 'a' && c <= 'z') textWord.push_back(c);
  }
  return std::ranges::find(textWords, textWord) != textWords.end();
}

QColor effectLabelBackgroundColor(const engine::CardEffectLabel& label, const ZelkColorScheme& scheme) {
  using Kind = engine::CardEffectLabelKind;
  // Both fixed colours come before the switch because they override the kind: a power label
  // reading "-1000" would otherwise get scheme.primary.
  if (isNegativePowerEffectLabel(label)) return QColor::fromRgba(negativePowerLabelColor);
  if (isOrangeKeywordEffectLabel(label)) return QColor::fromRgba(orangeKeywordLabelColor);
  switch (label.kind) {
    case Kind::power:
      return scheme.primary;
    case Kind::basePower:
      return schemePrimaryContainer(scheme);
    case Kind::cost:
      return schemeSecondaryContainer(scheme);
    case Kind::counter:
      return schemeTertiary(scheme);
    case Kind::keyword:
      return scheme.secondary;
    case Kind::restriction:
      return scheme.error;
    case Kind::protection:
      return schemeSurfaceContainerHighest(scheme);
  }
  // Covers a kind value that none of the cases names, so a colour is returned on every path.
  return scheme.primary;
}

QColor effectLabelForegroundColor(const engine::CardEffectLabel& label, const ZelkColorScheme& scheme) {
  return QColor::fromRgba(settings::foregroundForBackground(effectLabelBackgroundColor(label, scheme).rgba()));
}

QColor translucentPanelColor(const ZelkColorScheme& scheme) {
  return colorWithAlpha(schemeSurfaceContainerLow(scheme), panelAlpha);
}

// Both colours are handed over with their alpha, because what the eye sees through a translucent
// panel depends on the scaffold behind it.
QColor foregroundForPanel(QColor scaffoldBackground, QColor panel) {
  return QColor::fromRgba(settings::foregroundForLayerOnBackground(scaffoldBackground.rgba(), panel.rgba()));
}

// The alpha is replaced, not multiplied, so an already translucent colour ends at the given value.
// Out of range input is clamped: 1.4 becomes 1 and -0.2 becomes 0.
QColor colorWithAlpha(QColor color, double alpha) {
  color.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
  return color;
}

}  // namespace zelk::online::game_scene::views
