/*
 * Pins the JSON form of the account, sign-in and small profile records. Each test reads a short
 * literal text and checks the defaults, the fallbacks between fields or the exception, and several
 * write the record out again to show that nothing is lost. Missing optional values are filled in,
 * while mistyped ones mostly fail; the profile name is the exception.
 */
#include "account_records.h"
#include "json_errors.h"

#include <gtest/gtest.h>

namespace zelk::protocol {
namespace account_records_test {

using boost::json::parse;
using Profile = OnlineAccountProfile;

OnlineAccountView account(std::string_view json) { return OnlineAccountView::fromJson(parse(json).as_object()); }

// Only accountId is required. With no username present, requiresUsername comes out true and the
// public name falls back to "Player".
TEST(AccountRecords, AnAccountIdAloneReadsWithEveryDefault) {
  const auto view = account(R"({"accountId":"a1"})");
  EXPECT_EQ(view.email, "");
  EXPECT_FALSE(view.emailVerified);
  EXPECT_FALSE(view.username);
  EXPECT_EQ(view.countryCode, "un");
  EXPECT_EQ(view.languageCode, "en");
  EXPECT_TRUE(view.hasPassword);
  EXPECT_EQ(view.profile, Profile::player);
  EXPECT_TRUE(view.requiresUsername);
  EXPECT_EQ(view.publicName(), "Player");
}

// A missing or null email is taken from the username when that looks like an address, and "ana@x"
// is enough for that. An email that is given wins, and a plain username leaves the email empty.
TEST(AccountRecords, EmailFallsBackToAUsernameThatLooksLikeOne) {
  EXPECT_EQ(account(R"({"accountId":"a","username":"ana@example.org"})").email, "ana@example.org");
  EXPECT_EQ(account(R"({"accountId":"a","username":"ana"})").email, "");
  EXPECT_EQ(account(R"({"accountId":"a","username":"ana@x","email":null})").email, "ana@x");
  EXPECT_EQ(account(R"({"accountId":"a","username":"ana@x","email":"b@y"})").email, "b@y");
}

// White space does not count as a name: "   " still requires a username, and the public name goes
// on to the email, then to "Player". A real name is shown trimmed, so " Ana " gives "Ana". An
// explicit requiresUsername of true holds even when a name is present.
TEST(AccountRecords, ABlankUsernameStillNeedsChoosingAndIsNotShown) {
  const auto blank = account(R"({"accountId":"a","username":"   ","email":"ana@example.org"})");
  EXPECT_TRUE(blank.requiresUsername);
  EXPECT_EQ(blank.publicName(), "ana@example.org");
  EXPECT_EQ(account(R"({"accountId":"a","username":"   "})").publicName(), "Player");
  const auto named = account(R"({"accountId":"a","username":" Ana "})");
  EXPECT_FALSE(named.requiresUsername);
  EXPECT_EQ(named.publicName(), "Ana");
  EXPECT_TRUE(account(R"({"accountId":"a","username":"Ana","requiresUsername":true})").requiresUsername);
}

TEST(AccountRecords, ProfileComesFromItsExactWireNameAndIsAdminOnlyWithoutIt) {
  // isAdmin is consulted only when profile is missing or null. A profile that is present but
  // unusable, such as "tester" in lower case, 5 or "Boss", gives player, even next to isAdmin
  // true, so a bad name cannot raise an account to admin.
  const struct {
    const char* json;
    Profile profile;
  } cases[] = {{R"({"accountId":"a","profile":"Tester"})", Profile::tester},
               {R"({"accountId":"a","profile":"tester"})", Profile::player},
               {R"({"accountId":"a","profile":"Admin"})", Profile::admin},
               {R"({"accountId":"a","profile":5})", Profile::player},
               {R"({"accountId":"a","profile":"Boss","isAdmin":true})", Profile::player},
               {R"({"accountId":"a","isAdmin":true})", Profile::admin},
               {R"({"accountId":"a","profile":null,"isAdmin":true})", Profile::admin},
               {R"({"accountId":"a","isAdmin":null})", Profile::player}};
  for (const auto& testCase : cases) EXPECT_EQ(account(testCase.json).profile, testCase.profile) << testCase.json;
  // Unlike a mistyped profile, a mistyped isAdmin throws.
  EXPECT_THROW((void)account(R"({"accountId":"a","isAdmin":"yes"})"), JsonTypeError);
}

TEST(AccountRecords, OnlyTestersAndAdministratorsChooseTheEnvironment) {
  // A default view is not allowed to choose, and the two copies differ from it in profile alone,
  // so the permission follows from the profile.
  OnlineAccountView view;
  EXPECT_FALSE(view.canChooseEnvironment());
  EXPECT_TRUE(view.copyWith({.profile = Profile::tester}).canChooseEnvironment());
  EXPECT_TRUE(view.copyWith({.profile = Profile::admin}).canChooseEnvironment());
}

TEST(AccountRecords, WritesEveryKeyAndReadsBackTheSameAccount) {
  const auto admin = account(R"({"accountId":"a","isAdmin":true})");
  // An unset username is written as null instead of being left out. The account was read from
  // isAdmin alone, yet it is written with both "profile":"Admin" and isAdmin true.
  EXPECT_EQ(boost::json::serialize(admin.toJson()),
            R"({"accountId":"a","email":"","emailVerified":false,"username":null,"usernameNormalized":null,)"
            R"("countryCode":"un","languageCode":"en","hasPassword":true,"requiresUsername":true,)"
            R"("profile":"Admin","isAdmin":true})");
  // These values differ from the defaults, so a key lost on the way would break the comparison
  // below.
  const auto full = account(R"({"accountId":"a","email":"e@x","emailVerified":true,"username":"Ana",
                                "usernameNormalized":"ana","countryCode":"fr","languageCode":"fr",
                                "hasPassword":false,"profile":"Tester","requiresUsername":false})");
  EXPECT_EQ(OnlineAccountView::fromJson(full.toJson()), full);
  EXPECT_EQ(OnlineAccountView::fromJson(admin.toJson()), admin);
}

TEST(AccountRecords, CopyWithReplacesOnlyWhatIsGiven) {
  const auto view = account(R"({"accountId":"a","countryCode":"fr","languageCode":"fr"})");
  // An override of nullopt means "keep", so countryCode stays "fr" while languageCode changes to
  // "en".
  const auto changed = view.copyWith({.countryCode = std::nullopt, .languageCode = "en", .profile = std::nullopt});
  EXPECT_EQ(changed.countryCode, "fr");
  EXPECT_EQ(changed.languageCode, "en");
  EXPECT_EQ(changed.accountId, "a");
}

TEST(AccountRecords, MistypedOrMissingRequiredValuesFail) {
  // Defaults cover missing values, not wrong types: a number as email or a false countryCode fails
  // instead of falling back. Only accountId fails by being absent.
  for (const auto* bad : {R"({})", R"({"accountId":1})", R"({"accountId":"a","email":3})",
                          R"({"accountId":"a","emailVerified":"no"})", R"({"accountId":"a","countryCode":false})"}) {
    EXPECT_THROW((void)account(bad), JsonTypeError) << bad;
  }
}

TEST(AccountRecords, AuthResultNeedsAnAccountObjectAndAToken) {
  const auto result =
      OnlineAuthResult::fromJson(parse(R"({"account":{"accountId":"a"},"sessionToken":"t"})").as_object());
  EXPECT_EQ(result.account.accountId, "a");
  EXPECT_EQ(OnlineAuthResult::fromJson(result.toJson()), result);
  // The message matters here as well as the type, so the exception is caught by hand. FAIL reports
  // the case where nothing was thrown.
  try {
    (void)OnlineAuthResult::fromJson(parse(R"({"account":"a","sessionToken":"t"})").as_object());
    FAIL() << "a text account was accepted";
  } catch (const FormatException& error) {
    EXPECT_STREQ(error.what(), "Expected a JSON object.");
  }
  EXPECT_THROW((void)OnlineAuthResult::fromJson(parse(R"({"account":{"accountId":"a"}})").as_object()),
               JsonTypeError);
}

TEST(AccountRecords, SignInFlowsCarryTheirTimesInUtc) {
  const auto start = OnlineEmailVerificationStart::fromJson(
      parse(R"({"flowId":"f","email":"e@x","expiresAtUtc":"2025-06-01T12:00:00+02:00",
                "resendAvailableAtUtc":"2025-06-01T10:01:00Z"})")
          .as_object());
  // 12:00 at +02:00 is written as 10:00 UTC, and times carry three digits of milliseconds even
  // when the input had none.
  EXPECT_EQ(boost::json::serialize(start.toJson()),
            R"({"flowId":"f","email":"e@x","expiresAtUtc":"2025-06-01T10:00:00.000Z",)"
            R"("resendAvailableAtUtc":"2025-06-01T10:01:00.000Z"})");
  // The link was absent from the text above, so it is set by hand to show that it survives a round
  // trip too.
  auto withLink = start;
  withLink.developmentUrl = "https://localhost/verify";
  EXPECT_EQ(OnlineEmailVerificationStart::fromJson(withLink.toJson()), withLink);
  // A text that is no time raises FormatException, whereas the missing expiry below raises
  // JsonTypeError.
  EXPECT_THROW((void)OnlineEmailVerificationStart::fromJson(
                   parse(R"({"flowId":"f","email":"e","expiresAtUtc":"later","resendAvailableAtUtc":"later"})")
                       .as_object()),
               FormatException);
  EXPECT_THROW((void)OnlineGoogleLoginStart::fromJson(parse(R"({"flowId":"f","authUrl":"u"})").as_object()),
               JsonTypeError);
  const auto google = OnlineGoogleLoginStart::fromJson(
      parse(R"({"flowId":"f","authUrl":"u","expiresAtUtc":"2025-06-01T10:00:00Z"})").as_object());
  EXPECT_EQ(OnlineGoogleLoginStart::fromJson(google.toJson()), google);
}

TEST(AccountRecords, SmallRecordsTakeTheirDefaults) {
  // An announcement reads even from an empty object. An opponent profile defaults its country but
  // refuses to read without a username.
  const auto announcement = OnlineClientUpdateAnnouncement::fromJson({});
  EXPECT_EQ(announcement.platform, "");
  EXPECT_EQ(announcement.version, "");
  const auto opponent = OnlineOpponentProfileView::fromJson(parse(R"({"accountId":"a","username":"Bo"})").as_object());
  EXPECT_EQ(opponent.countryCode, "un");
  EXPECT_EQ(boost::json::serialize(opponent.toJson()), R"({"accountId":"a","username":"Bo","countryCode":"un"})");
  EXPECT_THROW((void)OnlineOpponentProfileView::fromJson(parse(R"({"accountId":"a"})").as_object()), JsonTypeError);
}

}  // namespace account_records_test
}  // namespace zelk::protocol
