/*
 * Turns the theme and playmat tables into lists for the settings view and passes a chosen id to
 * the preferences controller. The selection is not held here: the getters ask the controller at
 * each read, and its notification is forwarded so that the view reads again. Without a controller
 * they answer with the defaults, and choices are ignored.
 */
#include "settings/settings_screen.h"


#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace zelk::online::settings {

// The inset alone has no bounds. At a scale of 1.2 it grows to 28.8, while the theme swatch would
// be 141.6 wide and stops at 132.
SettingsPageMetrics SettingsPageMetrics::forScale(double s) {
  return {.inset = 24 * s,
          .themeSwatchWidth = std::clamp(118 * s, 94.0, 132.0),
          .themePreviewHeight = std::clamp(54 * s, 38.0, 62.0),
          .playmatSwatchWidth = std::clamp(150 * s, 116.0, 168.0),
          .swatchMargin = std::clamp(10 * s, 8.0, 12.0),
          .previewNameGap = std::clamp(8 * s, 6.0, 9.0)};
}

SettingsScreenModel::SettingsScreenModel(QObject* parent) : QObject(parent) {}

void SettingsScreenModel::setPreferences(QObject* preferences) {
  auto* controller = qobject_cast<UiPreferencesController*>(preferences);
  if (controller == preferences_) return;
  // The old connection goes first; otherwise the former controller would still trigger this page's
  // updates.
  disconnect(listener_);
  preferences_ = controller;
  if (controller != nullptr)
    listener_ = connect(controller, &UiPreferencesController::changed, this, &SettingsScreenModel::changed);
  Q_EMIT preferencesChanged();
  Q_EMIT changed();
}

void SettingsScreenModel::setScale(double scale) {
  // A NaN never equals the held scale, so it would pass the check below each time and reach the
  // clamps.
  if (!std::isfinite(scale) || scale <= 0) scale = 1.0;
  if (scale == scale_) return;
  scale_ = scale;
  metrics_ = SettingsPageMetrics::forScale(scale);
  Q_EMIT scaleChanged();
}

QColor SettingsScreenModel::textColor() const {
  const QRgb background = preferences_ ? preferences_->resolveBackgroundColor() : defaultColorTheme().backgroundColor;
  return QColor::fromRgba(foregroundForBackground(background));
}

QString SettingsScreenModel::selectedColorThemeId() const {
  return (preferences_ ? preferences_->selectedColorTheme() : defaultColorTheme()).idText();
}

QString SettingsScreenModel::selectedPlaymatId() const {
  return (preferences_ ? preferences_->selectedPlaymat() : PlaymatCatalog::defaultChoice()).idText();
}

QVariantList SettingsScreenModel::colorThemes() const {
  QVariantList list;
  for (const auto& theme : colorThemeChoices()) {
    list.append(QVariantMap{
        {QStringLiteral("id"), theme.idText()},
        {QStringLiteral("name"), theme.displayNameText()},
        {QStringLiteral("background"), QColor::fromRgba(theme.backgroundColor)},
        {QStringLiteral("seed"), QColor::fromRgba(theme.seedColor)},
        {QStringLiteral("previewText"), QColor::fromRgba(foregroundForBackground(theme.backgroundColor))},
    });
  }
  return list;
}

QVariantList SettingsScreenModel::playmats() const {
  QVariantList list;
  for (const auto& playmat : PlaymatCatalog::choices()) {
    list.append(QVariantMap{{QStringLiteral("id"), playmat.idText()},
                            {QStringLiteral("name"), playmat.displayNameText()},
                            {QStringLiteral("color"), QColor::fromRgba(playmat.color)}});
  }
  return list;
}

// Runs one setter and keeps its error text, as Qt does not support exceptions passing through the
// code that calls an invokable. A success after a failure notifies twice: from the controller
// while the old refusal is still held, then here once it is cleared.
template <typename Setter>
void SettingsScreenModel::store(Setter setter) {
  if (!preferences_) return;
  // The player chose on this page: the page says when the choice could not be kept.
  QString refusal;
  try {
    setter(*preferences_);
  } catch (const std::exception& error) {
    refusal = QString::fromUtf8(error.what());
  }
  if (refusal == refusal_) return;
  refusal_ = refusal;
  Q_EMIT changed();
}

void SettingsScreenModel::chooseColorTheme(const QString& id) {
  store([&](UiPreferencesController& preferences) { preferences.setColorTheme(id); });
}

void SettingsScreenModel::choosePlaymat(const QString& id) {
  store([&](UiPreferencesController& preferences) { preferences.setPlaymat(id); });
}

}  // namespace zelk::online::settings
