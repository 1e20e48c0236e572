/*
 * Writes preferences to an INI file in a temporary directory and reads them back through the typed
 * getters. A value has to keep its type on disk, and a getter answers with an empty optional when
 * the key is missing, holds another type or cannot be understood.
 */
#include "settings/settings_preferences_store.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelk::online::settings {
namespace settings_preferences_store_test {

TEST(SettingsPreferencesStore, KeepsEachValueAndItsTypeAcrossReopening) {
  QTemporaryDir directory;
  const QString path = directory.filePath("preferences.ini");
  {
    // The inner scope destroys this store before the second one opens the same path, so the values
    // below come from the file.
    SettingsPreferencesStore store(path);
    store.setString("text", "a, \"quoted\" @value");
    // This text looks like a list and must still come back as a string.
    store.setString("json-looking", "[1,2]");
    // The colour exceeds the largest signed 32-bit number, so a narrower integer would turn it
    // negative.
    store.setInteger("colour", 0xFF10241F);
    store.setBoolean("flag", false);
    store.setStringList("list", {"😀", "one, two"});
    // A list of one item must not collapse into a plain string.
    store.setStringList("single", {"only"});
    store.setString("gone", "x");
    store.remove("gone");
  }
  SettingsPreferencesStore reopened(path);
  EXPECT_EQ(reopened.string("text"), QString("a, \"quoted\" @value"));
  EXPECT_EQ(reopened.string("json-looking"), QString("[1,2]"));
  EXPECT_EQ(reopened.integer("colour"), 0xFF10241F);
  EXPECT_EQ(reopened.boolean("flag"), false);
  EXPECT_EQ(reopened.stringList("list"), (QStringList{"😀", "one, two"}));
  EXPECT_EQ(reopened.stringList("single"), QStringList{"only"});
  EXPECT_FALSE(reopened.value("gone").has_value());
}

TEST(SettingsPreferencesStore, AReadOfAnotherTypeGivesNothing) {
  QTemporaryDir directory;
  SettingsPreferencesStore store(directory.filePath("preferences.ini"));
  store.setInteger("number", 4);
  // Nothing is converted between types: 4 is neither the text "4" nor true.
  EXPECT_FALSE(store.string("number").has_value());
  EXPECT_FALSE(store.boolean("number").has_value());
  EXPECT_FALSE(store.stringList("number").has_value());
}

TEST(SettingsPreferencesStore, AValueWrittenByHandInAnotherFormIsAbsent) {
  QTemporaryDir directory;
  const QString path = directory.filePath("preferences.ini");
  {
    // Writing through QSettings directly bypasses the store's own encoding. The object is flushed
    // to the file when its scope ends, before the store opens it.
    QSettings raw(path, QSettings::IniFormat);
    raw.setValue("broken", "{not json");
    raw.setValue("object", R"({"a":1})");
  }
  SettingsPreferencesStore store(path);
  EXPECT_FALSE(store.value("broken").has_value());
  EXPECT_FALSE(store.value("object").has_value());
}

}  // namespace settings_preferences_store_test
}  // namespace zelk::online::settings
