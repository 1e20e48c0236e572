/*
 * Keeps secrets in a public map that each write or removal changes before returning a finished
 * future, so a test can inspect or plant values between calls.
 */
#pragma once

#include "accounts/account_session_storage.h"

#include <map>

namespace zelk::test {

// A secret store in memory that answers at once.
class MemoryAccountSecrets final : public online::accounts::AccountSecretStorage {
 public:
  online::Future<std::optional<QString>> read(const QString& key) override {
    const auto found = values.find(key);
    // A key that was never written reads as nullopt, while a stored empty string is still a value.
    return online::Future<std::optional<QString>>::ready(found == values.end() ? std::nullopt
                                                                               : std::optional(found->second));
  }
  online::Future<void> write(const QString& key, const QString& value) override {
    values[key] = value;
    return online::Future<void>::ready();
  }
  online::Future<void> remove(const QString& key) override {
    values.erase(key);
    return online::Future<void>::ready();
  }
  std::map<QString, QString> values;
};

}  // namespace zelk::test
