#pragma once

// The signed-in account and the records around signing in: the answer to a
// login, the two flows finished outside the client, the notice of a newer
// client and the opponent's short public profile.

#include "json_date_time.h"

#include "enum_names.h"

#include <boost/json.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace zelk::protocol {

enum class OnlineAccountProfile { player, tester, admin };

}  // namespace zelk::protocol

template <>
struct zelk::engine::EnumNames<zelk::protocol::OnlineAccountProfile> {
  static constexpr std::array<std::string_view, 3> names{"player", "tester", "admin"};
};

namespace zelk::protocol {

// The profile's text on the wire, in the stored session and on the staff
// screens: "Player", "Tester", "Admin".
[[nodiscard]] std::string_view wireName(OnlineAccountProfile profile);
// The profile whose wire name equals the value exactly; anything else
// (another case, null, a value that is not text) is the player profile.
[[nodiscard]] OnlineAccountProfile onlineAccountProfileFromWireName(const boost::json::value& value);

struct OnlineAccountView {
  std::string accountId;
  std::string email;
  bool emailVerified = false;
  // Absent until the account has chosen a user name.
  std::optional<std::string> username;
  std::optional<std::string> usernameNormalized;
  std::string countryCode = "un";
  std::string languageCode = "en";
  bool hasPassword = true;
  OnlineAccountProfile profile = OnlineAccountProfile::player;
  bool requiresUsername = true;

  struct Changes {
    std::optional<std::string> countryCode{};
    std::optional<std::string> languageCode{};
    std::optional<OnlineAccountProfile> profile{};
  };
  [[nodiscard]] OnlineAccountView copyWith(const Changes& changes) const;

  // The trimmed user name, else the e-mail, else "Player".
  [[nodiscard]] std::string publicName() const;
  // Testers and administrators may pick the server environment.
  [[nodiscard]] bool canChooseEnvironment() const;

  [[nodiscard]] static OnlineAccountView fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;

  friend bool operator==(const OnlineAccountView&, const OnlineAccountView&) = default;
};

struct OnlineAuthResult {
  OnlineAccountView account;
  // The opaque session token; it belongs in the secure store only.
  std::string sessionToken;

  [[nodiscard]] static OnlineAuthResult fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;

  friend bool operator==(const OnlineAuthResult&, const OnlineAuthResult&) = default;
};

struct OnlineEmailVerificationStart {
  std::string flowId;
  std::string email;
  UtcDateTime expiresAtUtc;
  // The earliest time a new message may be asked for.
  UtcDateTime resendAvailableAtUtc;
  // A verification link the client may open directly, where the server offers one.
  std::optional<std::string> developmentUrl;

  [[nodiscard]] static OnlineEmailVerificationStart fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;

  friend bool operator==(const OnlineEmailVerificationStart&, const OnlineEmailVerificationStart&) = default;
};

struct OnlineGoogleLoginStart {
  std::string flowId;
  // Opened in the system browser.
  std::string authUrl;
  UtcDateTime expiresAtUtc;

  [[nodiscard]] static OnlineGoogleLoginStart fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;

  friend bool operator==(const OnlineGoogleLoginStart&, const OnlineGoogleLoginStart&) = default;
};

struct OnlineClientUpdateAnnouncement {
  std::string platform;
  std::string version;

  [[nodiscard]] static OnlineClientUpdateAnnouncement fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;

  friend bool operator==(const OnlineClientUpdateAnnouncement&, const OnlineClientUpdateAnnouncement&) = default;
};

struct OnlineOpponentProfileView {
  std::string accountId;
  std::string username;
  std::string countryCode = "un";

  [[nodiscard]] static OnlineOpponentProfileView fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;

  friend bool operator==(const OnlineOpponentProfileView&, const OnlineOpponentProfileView&) = default;
};

}  // namespace zelk::protocol
