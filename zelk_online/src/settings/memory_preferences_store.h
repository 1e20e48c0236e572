#pragma once

#include <QHash>

#include "settings/preferences_store.h"

namespace zelk::online::settings {

// Preferences held in memory only: for tests, and wherever nothing may persist.
class MemoryPreferencesStore final : public PreferencesStore {
 public:
  [[nodiscard]] std::optional<PreferenceValue> value(const QString& key) const override;
  void setValue(const QString& key, const PreferenceValue& value) override;
  void remove(const QString& key) override;

  [[nodiscard]] bool contains(const QString& key) const { return values_.contains(key); }
  [[nodiscard]] int writeCount() const { return writeCount_; }
  // While set, every read or write fails as a broken store would.
  void setFailing(bool failReads, bool failWrites) {
    failReads_ = failReads;
    failWrites_ = failWrites;
  }

 private:
  QHash<QString, PreferenceValue> values_;
  int writeCount_ = 0;
  bool failReads_ = false;
  bool failWrites_ = false;
};

}  // namespace zelk::online::settings
