/*
 * Reads and writes the account and sign-in records as JSON and translates the account profile to
 * and from its wire name. OnlineAccountView holds most of the rules: it fills missing fields from
 * others, takes the role from either of two keys and derives the name to display. OnlineAuthResult
 * nests that view next to the session token. The remaining records are plain field-by-field pairs
 * that differ in which keys they insist on.
 */
#include "account_records.h"

#include "json_reading.h"
#include "wire_text.h"

namespace zelk::protocol {
namespace {

// Indexed by the enum's numeric value, so the order must follow player, tester, admin. A new
// profile needs its name here at the same position.
constexpr std::array<std::string_view, 3> profileWireNames{"Player", "Tester", "Admin"};

// Gives an explicit null for a missing text, so the key is still present in the written object.
boost::json::value optionalText(const std::optional<std::string>& text) {
  return text ? boost::json::value(*text) : boost::json::value(nullptr);
}

}  // namespace

std::string_view wireName(OnlineAccountProfile profile) {
  return profileWireNames[static_cast<std::size_t>(profile)];
}

OnlineAccountProfile onlineAccountProfileFromWireName(const boost::json::value& value) {
  if (!value.is_string()) return OnlineAccountProfile::player;
  // The reverse of wireName: the position of the matching name is the enum value, so "Admin" at
  // index 2 becomes admin.
  for (std::size_t i = 0; i < profileWireNames.size(); ++i) {
    if (profileWireNames[i] == value.get_string()) return static_cast<OnlineAccountProfile>(i);
  }
  return OnlineAccountProfile::player;
}

// An unset change means keep the current value, so no field can be cleared this way. Only these
// three fields can change; the others are copied.
OnlineAccountView OnlineAccountView::copyWith(const Changes& changes) const {
  auto copy = *this;
  if (changes.countryCode) copy.countryCode = *changes.countryCode;
  if (changes.languageCode) copy.languageCode = *changes.languageCode;
  if (changes.profile) copy.profile = *changes.profile;
  return copy;
}

// A user name of nothing but white space counts as missing and falls through to the e-mail. The
// name is returned trimmed, the e-mail as stored.
std::string OnlineAccountView::publicName() const {
  if (username) {
    const auto trimmed = trimWhiteSpace(*username);
    if (!trimmed.empty()) return std::string(trimmed);
  }
  if (!email.empty()) return email;
  return "Player";
}

// Tests for not being a player, so a profile added to the enum later would be allowed too unless
// this line changes.
bool OnlineAccountView::canChooseEnvironment() const { return profile != OnlineAccountProfile::player; }

OnlineAccountView OnlineAccountView::fromJson(const boost::json::object& json) {
  OnlineAccountView account;
  // Read before the e-mail, which may have to be taken from it.
  account.username = detail::optionalString(json, "username");
  // A given e-mail wins. Without one, a user name containing '@' is used as the e-mail and also
  // stays the user name; otherwise the e-mail remains empty.
  if (auto email = detail::optionalString(json, "email")) {
    account.email = std::move(*email);
  } else if (account.username && account.username->find('@') != std::string::npos) {
    account.email = *account.username;
  }
  account.accountId = detail::requiredString(json, "accountId");
  account.emailVerified = detail::booleanOr(json, "emailVerified", false);
  account.usernameNormalized = detail::optionalString(json, "usernameNormalized");
  account.countryCode = detail::stringOr(json, "countryCode", "un");
  account.languageCode = detail::stringOr(json, "languageCode", "en");
  account.hasPassword = detail::booleanOr(json, "hasPassword", true);
  // A "profile" that is present decides alone: "Tester" with isAdmin true is a tester, and an
  // unknown name is a player. The isAdmin flag counts only when "profile" is missing or null.
  if (const auto& profile = detail::member(json, "profile"); !profile.is_null()) {
    account.profile = onlineAccountProfileFromWireName(profile);
  } else if (detail::booleanOr(json, "isAdmin", false)) {
    account.profile = OnlineAccountProfile::admin;
  }
  // Without the key the answer is derived from the user name read above: missing or blank means
  // one is still required. An explicit value is kept, whatever the user name says.
  account.requiresUsername = detail::optionalBoolean(json, "requiresUsername")
                                 .value_or(!account.username || trimWhiteSpace(*account.username).empty());
  return account;
}

// The role is written twice, as "profile" and as isAdmin. Both come from the one field, so they
// agree; a tester is written with isAdmin false.
boost::json::object OnlineAccountView::toJson() const {
  return {{"accountId", accountId},
          {"email", email},
          {"emailVerified", emailVerified},
          {"username", optionalText(username)},
          {"usernameNormalized", optionalText(usernameNormalized)},
          {"countryCode", countryCode},
          {"languageCode", languageCode},
          {"hasPassword", hasPassword},
          {"requiresUsername", requiresUsername},
          {"profile", wireName(profile)},
          {"isAdmin", profile == OnlineAccountProfile::admin}};
}

OnlineAuthResult OnlineAuthResult::fromJson(const boost::json::object& json) {
  return {.account = OnlineAccountView::fromJson(detail::requiredMap(detail::member(json, "account"))),
          .sessionToken = detail::requiredString(json, "sessionToken")};
}

// The result contains the session token as plain text, so the rule on where the token may be kept
// holds for this object as well.
boost::json::object OnlineAuthResult::toJson() const {
  return {{"account", account.toJson()}, {"sessionToken", sessionToken}};
}

OnlineEmailVerificationStart OnlineEmailVerificationStart::fromJson(const boost::json::object& json) {
  return {.flowId = detail::requiredString(json, "flowId"),
          .email = detail::requiredString(json, "email"),
          .expiresAtUtc = detail::requiredDateTime(json, "expiresAtUtc"),
          .resendAvailableAtUtc = detail::requiredDateTime(json, "resendAvailableAtUtc"),
          .developmentUrl = detail::optionalString(json, "developmentUrl")};
}

boost::json::object OnlineEmailVerificationStart::toJson() const {
  boost::json::object json{{"flowId", flowId},
                           {"email", email},
                           {"expiresAtUtc", formatUtcDateTime(expiresAtUtc)},
                           {"resendAvailableAtUtc", formatUtcDateTime(resendAvailableAtUtc)}};
  // Left out when unset, unlike the account's optional texts, which are written as null.
  if (developmentUrl) json["developmentUrl"] = *developmentUrl;
  return json;
}

OnlineGoogleLoginStart OnlineGoogleLoginStart::fromJson(const boost::json::object& json) {
  return {.flowId = detail::requiredString(json, "flowId"),
          .authUrl = detail::requiredString(json, "authUrl"),
          .expiresAtUtc = detail::requiredDateTime(json, "expiresAtUtc")};
}

boost::json::object OnlineGoogleLoginStart::toJson() const {
  return {{"flowId", flowId}, {"authUrl", authUrl}, {"expiresAtUtc", formatUtcDateTime(expiresAtUtc)}};
}

// Neither key is required; a missing one becomes empty text, so a caller has to expect an
// announcement with no platform or version.
OnlineClientUpdateAnnouncement OnlineClientUpdateAnnouncement::fromJson(const boost::json::object& json) {
  return {.platform = detail::stringOr(json, "platform", ""), .version = detail::stringOr(json, "version", "")};
}

boost::json::object OnlineClientUpdateAnnouncement::toJson() const {
  return {{"platform", platform}, {"version", version}};
}

// The user name is required here, whereas the account view accepts its absence: an opponent
// without one is refused. A missing country falls back to "un", the same default as in the struct.
OnlineOpponentProfileView OnlineOpponentProfileView::fromJson(const boost::json::object& json) {
  return {.accountId = detail::requiredString(json, "accountId"),
          .username = detail::requiredString(json, "username"),
          .countryCode = detail::stringOr(json, "countryCode", "un")};
}

boost::json::object OnlineOpponentProfileView::toJson() const {
  return {{"accountId", accountId}, {"username", username}, {"countryCode", countryCode}};
}

}  // namespace zelk::protocol
