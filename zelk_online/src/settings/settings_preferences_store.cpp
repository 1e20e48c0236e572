/*
 * Keeps preferences in QSettings, each as a string of JSON text, so that its type survives a
 * backend that stores plain text. Writing encodes the value, hands it to QSettings and commits at
 * once; reading reverses this and gives nothing for whatever it cannot decode.
 */
#include "settings/settings_preferences_store.h"

#include <boost/json.hpp>

#include <limits>

namespace zelk::online::settings {
namespace {

std::string toStd(const QString& text) { return text.toStdString(); }

QString fromJsonString(const boost::json::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The JSON form tells the types apart: the number 1 becomes 1, the text "1" keeps its quotes, and
// a flag becomes true or false.
std::string encode(const PreferenceValue& value) {
  boost::json::value json = std::visit(
      [](const auto& held) -> boost::json::value {
        using T = std::decay_t<decltype(held)>;
        if constexpr (std::is_same_v<T, QString>) {
          return boost::json::string(toStd(held));
        } else if constexpr (std::is_same_v<T, qint64>) {
          return static_cast<std::int64_t>(held);
        } else if constexpr (std::is_same_v<T, bool>) {
          return held;
        } else {
          // Only QStringList is left for this branch; a type added to PreferenceValue would land
          // here too and needs its own branch above.
          boost::json::array texts;
          for (const auto& text : held) texts.emplace_back(toStd(text));
          return texts;
        }
      },
      value);
  return boost::json::serialize(json);
}

std::optional<PreferenceValue> decode(const QString& stored) {
  boost::system::error_code error;
  const auto json = boost::json::parse(stored.toStdString(), error);
  if (error) return std::nullopt;
  if (json.is_string()) return PreferenceValue(fromJsonString(json.get_string()));
  if (json.is_bool()) return PreferenceValue(json.get_bool());
  if (json.is_int64()) return PreferenceValue(static_cast<qint64>(json.get_int64()));
  // Guards the cast below: a number above 9223372036854775807 gives nothing instead of wrapping to
  // a negative one.
  if (json.is_uint64() && json.get_uint64() <= static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())) {
    return PreferenceValue(static_cast<qint64>(json.get_uint64()));
  }
  if (json.is_array()) {
    QStringList texts;
    for (const auto& item : json.get_array()) {
      // One item that is not a string discards the whole list, whereas an empty array is a valid
      // empty list.
      if (!item.is_string()) return std::nullopt;
      texts.push_back(fromJsonString(item.get_string()));
    }
    return PreferenceValue(texts);
  }
  // Null, objects and fractional numbers such as 1.5 end here.
  return std::nullopt;
}

}  // namespace

// This form takes its location from the organisation and application names, which must be set
// before the store is built.
SettingsPreferencesStore::SettingsPreferencesStore() : settings_(std::make_unique<QSettings>()) {}

SettingsPreferencesStore::SettingsPreferencesStore(const QString& iniFilePath)
    : settings_(std::make_unique<QSettings>(iniFilePath, QSettings::IniFormat)) {}

std::optional<PreferenceValue> SettingsPreferencesStore::value(const QString& key) const {
  const QVariant stored = settings_->value(key);
  if (!stored.isValid()) return std::nullopt;
  // Entries written by setValue are strings; any other type did not come from encode.
  if (stored.typeId() != QMetaType::QString) return std::nullopt;
  return decode(stored.toString());
}

void SettingsPreferencesStore::setValue(const QString& key, const PreferenceValue& value) {
  settings_->setValue(key, QString::fromStdString(encode(value)));
  commit();
}

void SettingsPreferencesStore::remove(const QString& key) {
  settings_->remove(key);
  commit();
}

void SettingsPreferencesStore::commit() {
  // QSettings may delay writing, so the status says whether the change was saved only after a
  // sync.
  settings_->sync();
  if (settings_->status() != QSettings::NoError) throw PreferencesStoreError("The preferences could not be saved.");
}

}  // namespace zelk::online::settings
