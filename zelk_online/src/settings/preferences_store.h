#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <variant>

namespace zelk::online::settings {

// The store could not be read or written.
class PreferencesStoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using PreferenceValue = std::variant<QString, qint64, bool, QStringList>;

// The machine's key-value preferences. Values are typed; a typed read of a key
// that holds another type gives nothing, exactly as an absent key does, so one
// odd value never hides the others.
class PreferencesStore {
 public:
  virtual ~PreferencesStore() = default;

  // Nothing when the key is absent or holds a value of no known type.
  [[nodiscard]] virtual std::optional<PreferenceValue> value(const QString& key) const = 0;
  // Both raise PreferencesStoreError when the change cannot be saved.
  virtual void setValue(const QString& key, const PreferenceValue& value) = 0;
  virtual void remove(const QString& key) = 0;
  // Writes out whatever is not on disk yet, before the program ends; raises
  // PreferencesStoreError when it cannot.
  virtual void flush() {}

  [[nodiscard]] std::optional<QString> string(const QString& key) const { return typed<QString>(key); }
  [[nodiscard]] std::optional<qint64> integer(const QString& key) const { return typed<qint64>(key); }
  [[nodiscard]] std::optional<bool> boolean(const QString& key) const { return typed<bool>(key); }
  [[nodiscard]] std::optional<QStringList> stringList(const QString& key) const { return typed<QStringList>(key); }

  void setString(const QString& key, const QString& text) { setValue(key, PreferenceValue(text)); }
  void setInteger(const QString& key, qint64 number) { setValue(key, PreferenceValue(number)); }
  void setBoolean(const QString& key, bool flag) { setValue(key, PreferenceValue(flag)); }
  void setStringList(const QString& key, const QStringList& texts) { setValue(key, PreferenceValue(texts)); }

 private:
  template <typename T>
  [[nodiscard]] std::optional<T> typed(const QString& key) const {
    auto stored = value(key);
    if (!stored) return std::nullopt;
    if (auto* found = std::get_if<T>(&*stored)) return std::move(*found);
    return std::nullopt;
  }
};

}  // namespace zelk::online::settings
