/*
 * Checks how a signed-in session is divided between a secret store and the preferences, and what
 * loads back when parts of it are missing, odd or laid out the older way. The fixture's storage
 * works on two in-memory stores that the tests also edit directly: a test saves a whole session,
 * damages one key and loads again. The last test leaves the fixture and drives the platform's own
 * secret store, whose answers are waited for with the event loop running.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <map>

#include "accounts/account_session_storage.h"
#include "accounts/memory_account_secrets.h"
#include "support/memory_preferences_store.h"

namespace zelk::online::accounts {
namespace account_session_storage_test {

using MemorySecrets = test::MemoryAccountSecrets;

// Builds the answer of a successful sign-in. With std::nullopt there is no normalized name either
// and requiresUsername turns true, so the three fields agree with each other.
protocol::OnlineAuthResult signedIn(std::optional<std::string> username = "Mira") {
  protocol::OnlineAccountView account;
  account.accountId = "account-1";
  account.email = "mira@example.test";
  account.emailVerified = true;
  account.username = username;
  if (username) account.usernameNormalized = "mira";
  account.languageCode = "fr";
  account.countryCode = "FR";
  account.profile = protocol::OnlineAccountProfile::tester;
  account.requiresUsername = !username;
  return {account, "token-1"};
}

// Takes a result that must be there already. Nothing here runs an event loop, so a storage call
// that needed one to finish would fail the check.
template <typename T>
T ready(const Future<T>& future) {
  EXPECT_TRUE(future.isDone());
  return future.get();
}

class AccountSessionStorageTest : public ::testing::Test {
 protected:
  std::shared_ptr<MemorySecrets> secrets = std::make_shared<MemorySecrets>();
  std::shared_ptr<settings::MemoryPreferencesStore> preferences = std::make_shared<settings::MemoryPreferencesStore>();
  // Declared after the two stores because it is built from them; members are initialized in the
  // order of declaration.
  AccountSessionStorage storage{secrets, preferences};
};

TEST_F(AccountSessionStorageTest, AProductionSessionLoadsBackWithTheTokenOnlyInTheSecureStore) {
  ready(storage.save(signedIn(), ZelkEnvironment::production, "wss://play.example/ws"));
  EXPECT_EQ(secrets->values.at("account_session_token"), "token-1");
  EXPECT_FALSE(preferences->contains("account_session_token"));

  // A new storage object, as after a restart.
  AccountSessionStorage restarted{secrets, preferences};
  // The new object shares nothing with the first but the two stores, so what it loads was really
  // written to them.
  const auto loaded = ready(restarted.load());
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->serverUrl, "wss://play.example/ws");
  EXPECT_EQ(loaded->sessionToken, "token-1");
  auto expected = signedIn().account;
  // The country does not come back as saved: "FR" goes in and "un" is read. The rest of the
  // account has to match.
  expected.countryCode = "un";
  EXPECT_EQ(loaded->account, expected);
}

TEST_F(AccountSessionStorageTest, TheTwoEnvironmentsNeverShareAKey) {
  ready(storage.save(signedIn(), ZelkEnvironment::production, "wss://play.example/ws"));
  auto other = signedIn();
  other.sessionToken = "token-dev";
  // Saved before anything is checked: with a shared key this would overwrite "token-1", and the
  // last lines would find "token-dev" or nothing.
  ready(storage.save(other, ZelkEnvironment::development, "wss://dev.example/ws"));
  EXPECT_EQ(secrets->values.at("account_session_token_development"), "token-dev");

  ready(storage.clear(ZelkEnvironment::development));
  EXPECT_FALSE(ready(storage.load(ZelkEnvironment::development)));
  // Without an argument, load() reads the production session.
  const auto production = ready(storage.load());
  ASSERT_TRUE(production);
  EXPECT_EQ(production->sessionToken, "token-1");
}

TEST_F(AccountSessionStorageTest, MovesAPlainTokenOfAnOlderVersionIntoTheSecureStore) {
  ready(storage.save(signedIn(), ZelkEnvironment::production, "wss://play.example/ws"));
  // Turns the fresh save into the older layout: the account's fields stay in the preferences, but
  // the token lies there too and the secret store is empty.
  secrets->values.clear();
  preferences->setString("account_session_token", "legacy-token");

  const auto loaded = ready(storage.load());
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->sessionToken, "legacy-token");
  EXPECT_EQ(secrets->values.at("account_session_token"), "legacy-token");
  EXPECT_FALSE(preferences->contains("account_session_token"));
}

TEST_F(AccountSessionStorageTest, TheSecureTokenWinsOverAPlainOneWhichIsRemoved) {
  ready(storage.save(signedIn(), ZelkEnvironment::production, "wss://play.example/ws"));
  // The two stores now hold different tokens under one key, so the value loaded tells which of
  // them was read.
  preferences->setString("account_session_token", "legacy-token");
  EXPECT_EQ(ready(storage.load())->sessionToken, "token-1");
  EXPECT_FALSE(preferences->contains("account_session_token"));
}

TEST_F(AccountSessionStorageTest, ReadsMissingAndOddFieldsWithTheirDefaults) {
  ready(storage.save(signedIn(), ZelkEnvironment::production, "wss://play.example/ws"));
  // Saved over a session that had a username, so the missing key shows that the old "Mira" was
  // removed and not left for the nameless account.
  ready(storage.save(signedIn(std::nullopt), ZelkEnvironment::production, "wss://play.example/ws"));
  EXPECT_FALSE(preferences->contains("account_session_username"));
  preferences->remove("account_session_requires_username");
  // Not a profile the storage knows: it reads as player, although the saved account was a tester.
  preferences->setString("account_session_profile", "Captain");
  const auto loaded = ready(storage.load());
  ASSERT_TRUE(loaded);
  EXPECT_FALSE(loaded->account.username);
  EXPECT_TRUE(loaded->account.requiresUsername);
  EXPECT_EQ(loaded->account.profile, protocol::OnlineAccountProfile::player);
}

// Accounts signed in through an external provider may have no e-mail address.
TEST_F(AccountSessionStorageTest, ASessionWithoutAnEmailStillResumes) {
  auto result = signedIn();
  result.account.email.clear();
  ready(storage.save(result, ZelkEnvironment::production, "wss://play.example/ws"));
  const auto loaded = ready(storage.load());
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->account.email, "");
}

TEST_F(AccountSessionStorageTest, AnIncompleteSessionReadsAsNoneAndDeletesNothing) {
  ready(storage.save(signedIn(), ZelkEnvironment::production, "wss://play.example/ws"));
  // The token stays in place, so the missing account id alone must make the session read as none.
  preferences->remove("account_session_account_id");
  EXPECT_FALSE(ready(storage.load()));
  EXPECT_TRUE(secrets->values.contains("account_session_token"));
}

TEST(PlatformAccountSecretStorage, WritesReadsAndDeletesAndKeepsAnyFallbackFileUserOnly) {
  QTemporaryDir folder;
  const auto path = folder.filePath("secrets/account_secrets.json");
  PlatformAccountSecretStorage store(QStringLiteral("ZELK Online tests"), path);
  const auto wait = [](const auto& future) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return future.isDone(); }, 20'000));
    return future.get();
  };
  wait(store.write("zelk_test_token", "secret-value"));
  EXPECT_EQ(wait(store.read("zelk_test_token")), std::optional<QString>("secret-value"));
  if (store.usingFallbackFile()) {
    // In Qt's permission bits each hex digit is one class of user, and 0x0077 covers group and
    // others. A file with 0x6600 leaves 0 and passes; 0x6644 leaves 0x0044 and fails.
    EXPECT_EQ(QFile::permissions(path) & 0x0077, QFileDevice::Permissions{}) << "readable by others";
  }
  wait(store.remove("zelk_test_token"));
  EXPECT_EQ(wait(store.read("zelk_test_token")), std::nullopt);
  if (QFile::exists(path)) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Reading nothing back does not prove that the value is gone from the disk, so the file's
    // bytes are searched as well.
    EXPECT_FALSE(file.readAll().contains("secret-value"));
  }
}

}  // namespace account_session_storage_test
}  // namespace zelk::online::accounts
