#pragma once

#include "settings/ui_preferences_controller.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace zelk::online::settings {

// The sizes of the settings page for a page height scale s, each clamped.
struct SettingsPageMetrics {
  double inset;               // 24 × s, on every side of the list
  double themeSwatchWidth;    // 118 × s in [94, 132]
  double themePreviewHeight;  // 54 × s in [38, 62]
  double playmatSwatchWidth;  // 150 × s in [116, 168]
  double swatchMargin;        // 10 × s in [8, 12]
  double previewNameGap;      // 8 × s in [6, 9]

  static SettingsPageMetrics forScale(double scale);
};

inline constexpr double playmatAspectRatio = 700.0 / 495.0;

// The settings page: the six colour themes and the thirty playmats, each a
// swatch that stores its id when activated. It follows the preferences, so
// the page changes with every notification of the controller.
class SettingsScreenModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* preferences READ preferencesObject WRITE setPreferences NOTIFY preferencesChanged)
  Q_PROPERTY(double scale READ scale WRITE setScale NOTIFY scaleChanged)
  Q_PROPERTY(QColor textColor READ textColor NOTIFY changed)
  Q_PROPERTY(QString selectedColorThemeId READ selectedColorThemeId NOTIFY changed)
  Q_PROPERTY(QString selectedPlaymatId READ selectedPlaymatId NOTIFY changed)
  // Why the last choice could not be kept, in English for the view's lookup; empty when it was.
  Q_PROPERTY(QString refusal READ refusal NOTIFY changed)
  // {id, name, background, seed, previewText} in theme table order.
  Q_PROPERTY(QVariantList colorThemes READ colorThemes CONSTANT)
  // {id, name, color} in catalogue order.
  Q_PROPERTY(QVariantList playmats READ playmats CONSTANT)
  Q_PROPERTY(double inset READ inset NOTIFY scaleChanged)
  Q_PROPERTY(double themeSwatchWidth READ themeSwatchWidth NOTIFY scaleChanged)
  Q_PROPERTY(double themePreviewHeight READ themePreviewHeight NOTIFY scaleChanged)
  Q_PROPERTY(double playmatSwatchWidth READ playmatSwatchWidth NOTIFY scaleChanged)
  Q_PROPERTY(double swatchMargin READ swatchMargin NOTIFY scaleChanged)
  Q_PROPERTY(double previewNameGap READ previewNameGap NOTIFY scaleChanged)
  Q_PROPERTY(double playmatAspectRatio READ playmatAspectRatioValue CONSTANT)

 public:
  explicit SettingsScreenModel(QObject* parent = nullptr);

  QObject* preferencesObject() const { return preferences_; }
  // Takes a UiPreferencesController; any other object counts as none.
  void setPreferences(QObject* preferences);
  double scale() const { return scale_; }
  void setScale(double scale);

  QColor textColor() const;
  QString selectedColorThemeId() const;
  QString selectedPlaymatId() const;
  QVariantList colorThemes() const;
  QVariantList playmats() const;
  double inset() const { return metrics_.inset; }
  double themeSwatchWidth() const { return metrics_.themeSwatchWidth; }
  double themePreviewHeight() const { return metrics_.themePreviewHeight; }
  double playmatSwatchWidth() const { return metrics_.playmatSwatchWidth; }
  double swatchMargin() const { return metrics_.swatchMargin; }
  double previewNameGap() const { return metrics_.previewNameGap; }
  double playmatAspectRatioValue() const { return playmatAspectRatio; }

  // The swatches' actions. A failure to store reaches the error notifications;
  // the choice is then held but unsaved, as the controller keeps it.
  QString refusal() const { return refusal_; }
  Q_INVOKABLE void chooseColorTheme(const QString& id);
  Q_INVOKABLE void choosePlaymat(const QString& id);

 Q_SIGNALS:
  void preferencesChanged();
  void scaleChanged();
  void changed();

 private:
  template <typename Setter>
  void store(Setter setter);

  QPointer<UiPreferencesController> preferences_;
  QMetaObject::Connection listener_;
  QString refusal_;
  double scale_ = 1.0;
  SettingsPageMetrics metrics_ = SettingsPageMetrics::forScale(1.0);
};

}  // namespace zelk::online::settings
