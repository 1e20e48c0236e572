#pragma once

#include <QSettings>

#include <memory>

#include "settings/preferences_store.h"

namespace zelk::online::settings {

// Preferences in the platform's settings store. Each value is kept as a small
// JSON text, so its type survives formats (such as INI files) that would
// otherwise read every value back as text.
class SettingsPreferencesStore final : public PreferencesStore {
 public:
  // The application's own settings (organisation and application name).
  SettingsPreferencesStore();
  // An INI file at the given path.
  explicit SettingsPreferencesStore(const QString& iniFilePath);

  [[nodiscard]] std::optional<PreferenceValue> value(const QString& key) const override;
  void setValue(const QString& key, const PreferenceValue& value) override;
  void remove(const QString& key) override;
  void flush() override { commit(); }

 private:
  void commit();

  std::unique_ptr<QSettings> settings_;
};

}  // namespace zelk::online::settings
