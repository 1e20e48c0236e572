/*
 * Keeps preferences in a hash and can be told to fail. The failure flags are tested before
 * anything changes, so a refused write leaves both the values and the write count as they were.
 */
#include "settings/memory_preferences_store.h"

namespace zelk::online::settings {

std::optional<PreferenceValue> MemoryPreferencesStore::value(const QString& key) const {
  if (failReads_) throw PreferencesStoreError("The preferences could not be read.");
  const auto found = values_.find(key);
  if (found == values_.end()) return std::nullopt;
  return found.value();
}

void MemoryPreferencesStore::setValue(const QString& key, const PreferenceValue& value) {
  if (failWrites_) throw PreferencesStoreError("The preferences could not be saved.");
  values_.insert(key, value);
  ++writeCount_;
}

void MemoryPreferencesStore::remove(const QString& key) {
  if (failWrites_) throw PreferencesStoreError("The preferences could not be saved.");
  values_.remove(key);
  // Counts even when the key was absent.
  ++writeCount_;
}

}  // namespace zelk::online::settings
