#pragma once

#include "theme/color_scheme.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <type_traits>

namespace zelk::online {

// How a push button is drawn; every field left empty takes the button kind's
// own value. The shape is a rounded rectangle without outline side (a
// button's outline is its `sideColor`).
struct ButtonStyle {
  std::optional<QColor> backgroundColor;
  std::optional<QColor> foregroundColor;
  std::optional<QColor> iconColor;
  std::optional<QColor> sideColor;
  // The colour laid over the button while hovered, focused or pressed, in every state.
  std::optional<QColor> overlayColor;
  std::optional<double> cornerRadius;
  std::optional<int> animationMilliseconds;
  std::optional<bool> splash;

  friend bool operator==(const ButtonStyle&, const ButtonStyle&) = default;
};

// The given style without press effects of its own: no animation, a
// transparent overlay, no splash, and its shape or else 8 px corners.
ButtonStyle zelkWithInstantButtonFeedback(const ButtonStyle& style);
// Only the press-effect settings above, with the 8 px corners.
ButtonStyle zelkInstantButtonFeedbackStyle();

namespace detail {
ButtonStyle neutralizedStyle(const std::optional<ButtonStyle>& style);
}  // namespace detail

// The six kinds of the standard button, in this order.
enum class ZelkButtonKind { filled, filledTonal, outlined, text, icon, danger };

// Everything a standard button draws with, resolved from its kind, the
// neutralised style, the colour scheme and whether it can act.
struct ZelkButtonLook {
  QColor background;
  QColor foreground;
  QColor icon;
  QColor side;
  double sideWidth = 0;
  double cornerRadius = 8;
  QColor overlay;
  int animationMilliseconds = 0;
  bool splash = false;
  // The base of the release-action tints.
  QColor feedback;
  double height = 40;
  double minimumWidth = 64;
  double paddingStart = 24;
  double paddingEnd = 24;
  double iconSize = 18;
  double spacing = 8;
};

// `color` is the icon colour of the icon kind and the tint base of the
// outlined and icon kinds; `hasIcon` picks the icon-and-label form.
ZelkButtonLook zelkButtonLook(ZelkButtonKind kind, const ButtonStyle& neutralized, const ZelkColorScheme& scheme,
                              bool enabled, std::optional<QColor> color, bool hasIcon);
QColor zelkButtonFeedbackColor(ZelkButtonKind kind, const ZelkColorScheme& scheme, std::optional<QColor> color);

// A caller's style for a `ZelkButton`, set from QML; unset fields stay empty.
class ZelkButtonStyle : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor RESET resetBackgroundColor NOTIFY
                 changed)
  Q_PROPERTY(QColor foregroundColor READ foregroundColor WRITE setForegroundColor RESET resetForegroundColor NOTIFY
                 changed)
  Q_PROPERTY(QColor iconColor READ iconColor WRITE setIconColor RESET resetIconColor NOTIFY changed)
  Q_PROPERTY(QColor sideColor READ sideColor WRITE setSideColor RESET resetSideColor NOTIFY changed)
  Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius RESET resetCornerRadius NOTIFY changed)

 public:
  using QObject::QObject;

  const ButtonStyle& style() const { return style_; }

  QColor backgroundColor() const { return style_.backgroundColor.value_or(QColor()); }
  void setBackgroundColor(const QColor& color) { set(style_.backgroundColor, color); }
  void resetBackgroundColor() { set(style_.backgroundColor, std::nullopt); }
  QColor foregroundColor() const { return style_.foregroundColor.value_or(QColor()); }
  void setForegroundColor(const QColor& color) { set(style_.foregroundColor, color); }
  void resetForegroundColor() { set(style_.foregroundColor, std::nullopt); }
  QColor iconColor() const { return style_.iconColor.value_or(QColor()); }
  void setIconColor(const QColor& color) { set(style_.iconColor, color); }
  void resetIconColor() { set(style_.iconColor, std::nullopt); }
  QColor sideColor() const { return style_.sideColor.value_or(QColor()); }
  void setSideColor(const QColor& color) { set(style_.sideColor, color); }
  void resetSideColor() { set(style_.sideColor, std::nullopt); }
  qreal cornerRadius() const { return style_.cornerRadius.value_or(-1); }
  void setCornerRadius(qreal radius) { set(style_.cornerRadius, radius >= 0 ? std::optional<double>(radius) : std::nullopt); }
  void resetCornerRadius() { set(style_.cornerRadius, std::nullopt); }

 Q_SIGNALS:
  void changed();

 private:
  template <typename T>
  void set(std::optional<T>& field, const std::type_identity_t<std::optional<T>>& value) {
    if (field == value) return;
    field = value;
    Q_EMIT changed();
  }

  ButtonStyle style_;
};

// What one `ZelkButton` draws with: follows its kind, style, state and the
// theme's colours.
class ZelkButtonAppearance : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int kind READ kind WRITE setKind NOTIFY inputsChanged)
  Q_PROPERTY(zelk::online::ZelkButtonStyle* style READ style WRITE setStyle NOTIFY inputsChanged)
  Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY inputsChanged)
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY inputsChanged)
  Q_PROPERTY(bool hasIcon READ hasIcon WRITE setHasIcon NOTIFY inputsChanged)
  Q_PROPERTY(QColor backgroundColor READ backgroundColor NOTIFY lookChanged)
  Q_PROPERTY(QColor foregroundColor READ foregroundColor NOTIFY lookChanged)
  Q_PROPERTY(QColor iconColor READ iconColor NOTIFY lookChanged)
  Q_PROPERTY(QColor sideColor READ sideColor NOTIFY lookChanged)
  Q_PROPERTY(qreal sideWidth READ sideWidth NOTIFY lookChanged)
  Q_PROPERTY(qreal cornerRadius READ cornerRadius NOTIFY lookChanged)
  Q_PROPERTY(QColor overlayColor READ overlayColor NOTIFY lookChanged)
  Q_PROPERTY(int animationDuration READ animationDuration NOTIFY lookChanged)
  Q_PROPERTY(bool splash READ splash NOTIFY lookChanged)
  Q_PROPERTY(QColor feedbackColor READ feedbackColor NOTIFY lookChanged)
  Q_PROPERTY(qreal height READ height NOTIFY lookChanged)
  Q_PROPERTY(qreal minimumWidth READ minimumWidth NOTIFY lookChanged)
  Q_PROPERTY(qreal paddingStart READ paddingStart NOTIFY lookChanged)
  Q_PROPERTY(qreal paddingEnd READ paddingEnd NOTIFY lookChanged)
  Q_PROPERTY(qreal iconSize READ iconSize NOTIFY lookChanged)
  Q_PROPERTY(qreal spacing READ spacing NOTIFY lookChanged)

 public:
  explicit ZelkButtonAppearance(QObject* parent = nullptr);

  int kind() const { return static_cast<int>(kind_); }
  void setKind(int kind);
  ZelkButtonStyle* style() const { return style_; }
  void setStyle(ZelkButtonStyle* style);
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  QColor color() const { return color_.value_or(QColor(Qt::transparent)); }
  void setColor(const QColor& color);
  bool hasIcon() const { return hasIcon_; }
  void setHasIcon(bool hasIcon);

  const ZelkButtonLook& look() const { return look_; }
  QColor backgroundColor() const { return look_.background; }
  QColor foregroundColor() const { return look_.foreground; }
  QColor iconColor() const { return look_.icon; }
  QColor sideColor() const { return look_.side; }
  qreal sideWidth() const { return look_.sideWidth; }
  qreal cornerRadius() const { return look_.cornerRadius; }
  QColor overlayColor() const { return look_.overlay; }
  int animationDuration() const { return look_.animationMilliseconds; }
  bool splash() const { return look_.splash; }
  QColor feedbackColor() const { return look_.feedback; }
  qreal height() const { return look_.height; }
  qreal minimumWidth() const { return look_.minimumWidth; }
  qreal paddingStart() const { return look_.paddingStart; }
  qreal paddingEnd() const { return look_.paddingEnd; }
  qreal iconSize() const { return look_.iconSize; }
  qreal spacing() const { return look_.spacing; }

 Q_SIGNALS:
  void inputsChanged();
  void lookChanged();

 private:
  void update();

  ZelkButtonKind kind_ = ZelkButtonKind::filled;
  QPointer<ZelkButtonStyle> style_;
  QMetaObject::Connection styleConnection_;
  bool enabled_ = true;
  std::optional<QColor> color_;
  bool hasIcon_ = false;
  ZelkButtonLook look_;
};

}  // namespace zelk::online
