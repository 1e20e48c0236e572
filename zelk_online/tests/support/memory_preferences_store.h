/*
 * Keeps values in a hash and lets a test make reads and writes throw separately, while a count of
 * completed writes shows whether anything was saved.
 */
#pragma once

#include <QHash>

#include "settings/preferences_store.h"

namespace zelk::online::settings {

// Preferences held in memory only, which a test can make fail as a broken store would.
class MemoryPreferencesStore final : public PreferencesStore {
 public:
  // An absent key gives an empty optional, so it stays distinct from a failed read, which throws.
  [[nodiscard]] std::optional<PreferenceValue> value(const QString& key) const override {
    if (failReads_) throw PreferencesStoreError("The preferences could not be read.");
    const auto found = values_.find(key);
    if (found == values_.end()) return std::nullopt;
    return found.value();
  }
  void setValue(const QString& key, const PreferenceValue& value) override {
    // Thrown before anything changes, so a failed write leaves both the old value and the count as
    // they were.
    if (failWrites_) throw PreferencesStoreError("The preferences could not be saved.");
    values_.insert(key, value);
    ++writeCount_;
  }
  void remove(const QString& key) override {
    if (failWrites_) throw PreferencesStoreError("The preferences could not be saved.");
    values_.remove(key);
    // Counts even when the key was absent.
    ++writeCount_;
  }

  // Asks the hash directly, so it still answers while reads are set to fail.
  [[nodiscard]] bool contains(const QString& key) const { return values_.contains(key); }
  [[nodiscard]] int writeCount() const { return writeCount_; }
  // While set, every read or write fails.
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
