/*
 * Resolves the colours and measures a button draws with and keeps them current for QML. Each
 * setter of the appearance object returns early on an equal value and otherwise emits
 * inputsChanged, which the constructor has wired to update(). Theme changes and changes inside the
 * assigned style reach update() directly. There the style loses its press effects, is resolved
 * against kind, scheme and state, and the whole result is stored before lookChanged goes out, so
 * the getters only read a finished look.
 */
#include "widgets/zelk_button_style.h"

#include "theme/zelk_theme.h"

#include <algorithm>

namespace zelk::online {
namespace {

constexpr double instantFeedbackCornerRadius = controlCornerRadius;

// Replaces the alpha rather than multiplying it; the colour comes in by value, so the scheme's own
// entry stays as it was.
QColor withAlpha(QColor color, double alpha) {
  color.setAlphaF(static_cast<float>(alpha));
  return color;
}

}  // namespace

ButtonStyle zelkWithInstantButtonFeedback(const ButtonStyle& style) {
  ButtonStyle copy = style;
  copy.animationMilliseconds = 0;
  copy.overlayColor = QColor(Qt::transparent);
  copy.splash = false;
  // The radius is the one effect setting a caller can keep. Presence is tested, not value, so an
  // explicit 0 still gives square corners.
  if (!copy.cornerRadius) copy.cornerRadius = instantFeedbackCornerRadius;
  return copy;
}

ButtonStyle zelkInstantButtonFeedbackStyle() {
  ButtonStyle style;
  style.overlayColor = QColor(Qt::transparent);
  style.cornerRadius = instantFeedbackCornerRadius;
  style.animationMilliseconds = 0;
  style.splash = false;
  return style;
}

namespace detail {
ButtonStyle neutralizedStyle(const std::optional<ButtonStyle>& style) {
  return style ? zelkWithInstantButtonFeedback(*style) : zelkInstantButtonFeedbackStyle();
}
}  // namespace detail

// The caller's colour counts for the outlined and icon kinds only; for the others it is ignored.
// The danger kind takes its tint from onError, although its label colour comes from onPrimary in
// zelkButtonLook.
QColor zelkButtonFeedbackColor(ZelkButtonKind kind, const ZelkColorScheme& scheme, std::optional<QColor> color) {
  switch (kind) {
    case ZelkButtonKind::filled: return scheme.onPrimary;
    case ZelkButtonKind::filledTonal: return scheme.onSecondaryContainer;
    case ZelkButtonKind::outlined:
    case ZelkButtonKind::icon: return color.value_or(scheme.primary);
    case ZelkButtonKind::text: return scheme.primary;
    case ZelkButtonKind::danger: return scheme.onError;
  }
  return scheme.primary;
}

ZelkButtonLook zelkButtonLook(ZelkButtonKind kind, const ButtonStyle& neutralized, const ZelkColorScheme& scheme,
                              bool enabled, std::optional<QColor> color, bool hasIcon) {
  ZelkButtonLook look;
  look.feedback = zelkButtonFeedbackColor(kind, scheme, color);
  // A style from neutralizedStyle has all four of these fields set; the fallbacks give the same
  // values to a style that has not been through it.
  look.cornerRadius = neutralized.cornerRadius.value_or(instantFeedbackCornerRadius);
  look.overlay = neutralized.overlayColor.value_or(QColor(Qt::transparent));
  look.animationMilliseconds = neutralized.animationMilliseconds.value_or(0);
  look.splash = neutralized.splash.value_or(false);

  // The kinds' own colours: the danger kind is drawn as a filled button and
  // takes other colours only from the caller's style.
  QColor background(Qt::transparent);
  QColor foreground = scheme.primary;
  QColor side(Qt::transparent);
  switch (kind) {
    case ZelkButtonKind::filled:
    case ZelkButtonKind::danger:
      background = scheme.primary;
      foreground = scheme.onPrimary;
      break;
    case ZelkButtonKind::filledTonal:
      background = scheme.secondaryContainer;
      foreground = scheme.onSecondaryContainer;
      break;
    case ZelkButtonKind::outlined:
      side = scheme.outline;
      look.sideWidth = 1;
      break;
    case ZelkButtonKind::text: break;
    case ZelkButtonKind::icon: foreground = color.value_or(scheme.onSurfaceVariant); break;
  }
  if (enabled) {
    look.background = neutralized.backgroundColor.value_or(background);
    look.foreground = neutralized.foregroundColor.value_or(foreground);
    look.side = neutralized.sideColor.value_or(side);
    // Needs look.foreground resolved first: a style that sets only the foreground recolours the
    // icon as well. For the icon kind the caller's colour comes before even the style's iconColor.
    look.icon = kind == ZelkButtonKind::icon && color ? *color : neutralized.iconColor.value_or(look.foreground);
  } else {
    // Tests the kind's own background, not the style's. While disabled the style's colours are
    // left out altogether, so an outlined button with a styled background turns transparent.
    const bool filledSurface = background.alpha() != 0;
    look.background = filledSurface ? withAlpha(scheme.onSurface, 0.12) : QColor(Qt::transparent);
    look.foreground = withAlpha(scheme.onSurface, 0.38);
    look.side = look.sideWidth > 0 ? withAlpha(scheme.onSurface, 0.12) : QColor(Qt::transparent);
    look.icon = look.foreground;
  }

  // Start and end padding by case: text is 12/12, or 12/16 with an icon; filled is 24/24, or 16/24
  // with an icon; danger is 16/24 either way.
  switch (kind) {
    case ZelkButtonKind::text:
      look.paddingStart = 12;
      look.paddingEnd = hasIcon ? 16 : 12;
      break;
    case ZelkButtonKind::icon:
      look.minimumWidth = 40;
      look.paddingStart = look.paddingEnd = 8;
      look.iconSize = 24;
      break;
    case ZelkButtonKind::danger: look.paddingStart = 16; break;
    default:
      if (hasIcon) look.paddingStart = 16;
      break;
  }
  return look;
}

ZelkButtonAppearance::ZelkButtonAppearance(QObject* parent) : QObject(parent) {
  connect(&ZelkTheme::instance(), &ZelkTheme::changed, this, &ZelkButtonAppearance::update);
  connect(this, &ZelkButtonAppearance::inputsChanged, this, &ZelkButtonAppearance::update);
  // Fills the look once, so that the getters have resolved values before any setter has run.
  update();
}

void ZelkButtonAppearance::setKind(int kind) {
  // Clamped before the cast so that any int from QML becomes a real kind: -1 gives filled and 9
  // gives danger.
  const auto value = static_cast<ZelkButtonKind>(std::clamp(kind, 0, static_cast<int>(ZelkButtonKind::danger)));
  if (value == kind_) return;
  kind_ = value;
  Q_EMIT inputsChanged();
}

void ZelkButtonAppearance::setStyle(ZelkButtonStyle* style) {
  if (style == style_) return;
  // Without this the former style would go on triggering updates after it was replaced. A null
  // style leaves no connection behind and falls back to the plain instant-feedback style.
  disconnect(styleConnection_);
  style_ = style;
  if (style != nullptr) {
    styleConnection_ = connect(style, &ZelkButtonStyle::changed, this, &ZelkButtonAppearance::update);
  }
  Q_EMIT inputsChanged();
}

void ZelkButtonAppearance::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Q_EMIT inputsChanged();
}

void ZelkButtonAppearance::setColor(const QColor& color) {
  // A transparent colour stands for none, as QML colours cannot be absent.
  const std::optional<QColor> value = color.isValid() && color.alpha() > 0 ? std::optional(color) : std::nullopt;
  if (value == color_) return;
  color_ = value;
  Q_EMIT inputsChanged();
}

void ZelkButtonAppearance::setHasIcon(bool hasIcon) {
  if (hasIcon == hasIcon_) return;
  hasIcon_ = hasIcon;
  Q_EMIT inputsChanged();
}

void ZelkButtonAppearance::update() {
  const std::optional<ButtonStyle> style =
      style_ ? std::optional<ButtonStyle>(style_->style()) : std::optional<ButtonStyle>();
  look_ = zelkButtonLook(kind_, detail::neutralizedStyle(style), ZelkTheme::instance().scheme(), enabled_, color_,
                         hasIcon_);
  Q_EMIT lookChanged();
}

}  // namespace zelk::online
