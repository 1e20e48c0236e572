#pragma once

#include "theme/color_scheme.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QStringList>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace zelk::online {

inline constexpr QRgb textSelectionColor = 0xFF0B57D0;
inline constexpr int themeAnimationMilliseconds = 200;
inline constexpr int controlCornerRadius = 8;

// Loads Arimo from the system's croscore fonts; answers whether it is there.
bool loadArimoFonts(const QString& folder = QStringLiteral("/usr/share/fonts/truetype/croscore"));
// Loads Arimo and makes it, in weight 700, the font of every text of the
// application; answers whether Arimo was found.
bool applyZelkApplicationFont();
// The colour emoji face scripts/setup installs.
inline const QString colourEmojiFamily = QStringLiteral("Noto Color Emoji");
// Emoji in text of `family` are drawn from the colour emoji face.
void preferColourEmoji(const QString& family);

// The application theme the views bind to: the colour roles of the selected
// colour theme, its page background and accent, and the fixed shapes. A new
// theme does not jump in: every colour moves to it in a straight line over
// the theme animation, from wherever the previous change had brought it.
class ZelkTheme : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QColor primary READ primary NOTIFY changed)
  Q_PROPERTY(QColor onPrimary READ onPrimary NOTIFY changed)
  Q_PROPERTY(QColor primaryContainer READ primaryContainer NOTIFY changed)
  Q_PROPERTY(QColor onPrimaryContainer READ onPrimaryContainer NOTIFY changed)
  Q_PROPERTY(QColor secondaryContainer READ secondaryContainer NOTIFY changed)
  Q_PROPERTY(QColor onSecondaryContainer READ onSecondaryContainer NOTIFY changed)
  Q_PROPERTY(QColor tertiary READ tertiary NOTIFY changed)
  Q_PROPERTY(QColor tertiaryContainer READ tertiaryContainer NOTIFY changed)
  Q_PROPERTY(QColor onTertiaryContainer READ onTertiaryContainer NOTIFY changed)
  Q_PROPERTY(QColor error READ error NOTIFY changed)
  Q_PROPERTY(QColor onError READ onError NOTIFY changed)
  Q_PROPERTY(QColor errorContainer READ errorContainer NOTIFY changed)
  Q_PROPERTY(QColor onErrorContainer READ onErrorContainer NOTIFY changed)
  Q_PROPERTY(QColor surface READ surface NOTIFY changed)
  Q_PROPERTY(QColor onSurface READ onSurface NOTIFY changed)
  Q_PROPERTY(QColor onSurfaceVariant READ onSurfaceVariant NOTIFY changed)
  Q_PROPERTY(QColor surfaceContainerLowest READ surfaceContainerLowest NOTIFY changed)
  Q_PROPERTY(QColor surfaceContainerLow READ surfaceContainerLow NOTIFY changed)
  Q_PROPERTY(QColor surfaceContainer READ surfaceContainer NOTIFY changed)
  Q_PROPERTY(QColor surfaceContainerHigh READ surfaceContainerHigh NOTIFY changed)
  Q_PROPERTY(QColor surfaceContainerHighest READ surfaceContainerHighest NOTIFY changed)
  Q_PROPERTY(QColor outline READ outline NOTIFY changed)
  Q_PROPERTY(QColor outlineVariant READ outlineVariant NOTIFY changed)
  Q_PROPERTY(QColor background READ background NOTIFY changed)
  Q_PROPERTY(QColor accent READ accent NOTIFY changed)
  Q_PROPERTY(bool dark READ dark NOTIFY changed)
  Q_PROPERTY(QColor selectionColor READ selectionColor CONSTANT)
  Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
  Q_PROPERTY(int fontWeight READ fontWeight CONSTANT)
  Q_PROPERTY(int cornerRadius READ cornerRadius CONSTANT)
  Q_PROPERTY(int animationDuration READ animationDuration CONSTANT)

 public:
  // The one theme of the process; QML reaches the same object, never a copy.
  static ZelkTheme& instance();
  static ZelkTheme* create(QQmlEngine* engine, QJSEngine* scriptEngine);

  // Moves to the given colours over the theme animation; applying the colours
  // already aimed at changes nothing.
  void apply(const ZelkColorScheme& scheme, QColor background, const ZelkSemanticColors& semantic);
  // Shows the colours aimed at at once, ending a running theme animation.
  void finishAnimation();
  bool animating() const { return animation_.state() == QAbstractAnimation::Running; }
  const ZelkColorScheme& scheme() const { return shown_.scheme; }
  const ZelkColorScheme& targetScheme() const { return target_.scheme; }

  QColor primary() const { return shown_.scheme.primary; }
  QColor onPrimary() const { return shown_.scheme.onPrimary; }
  QColor primaryContainer() const { return shown_.scheme.primaryContainer; }
  QColor onPrimaryContainer() const { return shown_.scheme.onPrimaryContainer; }
  QColor secondaryContainer() const { return shown_.scheme.secondaryContainer; }
  QColor onSecondaryContainer() const { return shown_.scheme.onSecondaryContainer; }
  QColor tertiary() const { return shown_.scheme.tertiary; }
  QColor tertiaryContainer() const { return shown_.scheme.tertiaryContainer; }
  QColor onTertiaryContainer() const { return shown_.scheme.onTertiaryContainer; }
  QColor error() const { return shown_.scheme.error; }
  QColor onError() const { return shown_.scheme.onError; }
  QColor errorContainer() const { return shown_.scheme.errorContainer; }
  QColor onErrorContainer() const { return shown_.scheme.onErrorContainer; }
  QColor surface() const { return shown_.scheme.surface; }
  QColor onSurface() const { return shown_.scheme.onSurface; }
  QColor onSurfaceVariant() const { return shown_.scheme.onSurfaceVariant; }
  QColor surfaceContainerLowest() const { return shown_.scheme.surfaceContainerLowest; }
  QColor surfaceContainerLow() const { return shown_.scheme.surfaceContainerLow; }
  QColor surfaceContainer() const { return shown_.scheme.surfaceContainer; }
  QColor surfaceContainerHigh() const { return shown_.scheme.surfaceContainerHigh; }
  QColor surfaceContainerHighest() const { return shown_.scheme.surfaceContainerHighest; }
  QColor outline() const { return shown_.scheme.outline; }
  QColor outlineVariant() const { return shown_.scheme.outlineVariant; }
  QColor background() const { return shown_.background; }
  QColor accent() const { return shown_.semantic.accent; }
  bool dark() const { return shown_.scheme.brightness == ColorSchemeBrightness::dark; }
  QColor selectionColor() const { return QColor::fromRgba(textSelectionColor); }
  QString fontFamily() const { return QStringLiteral("Arimo"); }
  int fontWeight() const { return QFont::Bold; }
  int cornerRadius() const { return controlCornerRadius; }
  int animationDuration() const { return themeAnimationMilliseconds; }

 Q_SIGNALS:
  void changed();

 private:
  // Not default-constructible from outside, so that the QML engine takes the
  // process's theme from `create` instead of making one of its own.
  explicit ZelkTheme(QObject* parent = nullptr);

  struct Colors {
    ZelkColorScheme scheme;
    QColor background;
    ZelkSemanticColors semantic;
    friend bool operator==(const Colors&, const Colors&) = default;
  };
  void show(const Colors& colors);

  Colors shown_;
  Colors from_;
  Colors target_;
  QVariantAnimation animation_;
};

// The colours the theme shows now.
[[nodiscard]] inline const ZelkColorScheme& currentColorScheme() { return ZelkTheme::instance().scheme(); }

}  // namespace zelk::online
