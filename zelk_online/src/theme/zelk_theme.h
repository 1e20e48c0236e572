#pragma once

#include "theme/color_scheme.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace zelk::online {

inline constexpr QRgb textSelectionColor = 0xFF0B57D0;
inline constexpr int themeAnimationMilliseconds = 200;
inline constexpr int controlCornerRadius = 8;

// Loads Arimo from the system's croscore fonts; answers whether it is there.
bool loadArimoFonts(const QString& folder = QStringLiteral("/usr/share/fonts/truetype/croscore"));

// The fifteen text styles (display, headline, title, body and label, each
// large, medium and small), all Arimo in weight 700.
QStringList zelkTextStyleNames();
QFont zelkTextStyle(const QString& name);

// The application theme the views bind to: the colour roles of the selected
// colour theme, its page background and accent, and the fixed shapes.
class ZelkTheme : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QColor primary READ primary NOTIFY changed)
  Q_PROPERTY(QColor onPrimary READ onPrimary NOTIFY changed)
  Q_PROPERTY(QColor secondaryContainer READ secondaryContainer NOTIFY changed)
  Q_PROPERTY(QColor onSecondaryContainer READ onSecondaryContainer NOTIFY changed)
  Q_PROPERTY(QColor error READ error NOTIFY changed)
  Q_PROPERTY(QColor onError READ onError NOTIFY changed)
  Q_PROPERTY(QColor surface READ surface NOTIFY changed)
  Q_PROPERTY(QColor onSurface READ onSurface NOTIFY changed)
  Q_PROPERTY(QColor onSurfaceVariant READ onSurfaceVariant NOTIFY changed)
  Q_PROPERTY(QColor surfaceContainerHigh READ surfaceContainerHigh NOTIFY changed)
  Q_PROPERTY(QColor outline READ outline NOTIFY changed)
  Q_PROPERTY(QColor background READ background NOTIFY changed)
  Q_PROPERTY(QColor accent READ accent NOTIFY changed)
  Q_PROPERTY(bool dark READ dark NOTIFY changed)
  Q_PROPERTY(QColor selectionColor READ selectionColor CONSTANT)
  Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
  Q_PROPERTY(int fontWeight READ fontWeight CONSTANT)
  Q_PROPERTY(int cornerRadius READ cornerRadius CONSTANT)
  Q_PROPERTY(int animationDuration READ animationDuration CONSTANT)

 public:
  explicit ZelkTheme(QObject* parent = nullptr);

  static ZelkTheme& instance();
  static ZelkTheme* create(QQmlEngine* engine, QJSEngine* scriptEngine);

  void apply(const ZelkColorScheme& scheme, QColor background, const ZelkSemanticColors& semantic);
  const ZelkColorScheme& scheme() const { return scheme_; }

  QColor primary() const { return scheme_.primary; }
  QColor onPrimary() const { return scheme_.onPrimary; }
  QColor secondaryContainer() const { return scheme_.secondaryContainer; }
  QColor onSecondaryContainer() const { return scheme_.onSecondaryContainer; }
  QColor error() const { return scheme_.error; }
  QColor onError() const { return scheme_.onError; }
  QColor surface() const { return scheme_.surface; }
  QColor onSurface() const { return scheme_.onSurface; }
  QColor onSurfaceVariant() const { return scheme_.onSurfaceVariant; }
  QColor surfaceContainerHigh() const { return scheme_.surfaceContainerHigh; }
  QColor outline() const { return scheme_.outline; }
  QColor background() const { return background_; }
  QColor accent() const { return semantic_.accent; }
  bool dark() const { return scheme_.brightness == ColorSchemeBrightness::dark; }
  QColor selectionColor() const { return QColor::fromRgba(textSelectionColor); }
  QString fontFamily() const { return QStringLiteral("Arimo"); }
  int fontWeight() const { return QFont::Bold; }
  int cornerRadius() const { return controlCornerRadius; }
  int animationDuration() const { return themeAnimationMilliseconds; }

 signals:
  void changed();

 private:
  ZelkColorScheme scheme_;
  QColor background_;
  ZelkSemanticColors semantic_;
};

}  // namespace zelk::online
