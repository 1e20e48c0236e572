#pragma once

#include <QString>
#include <QUrl>

#include <array>
#include <optional>

#include "enum_names.h"

namespace zelk::online {

// The server environments a build knows. Their value names double as cache
// scopes and are compared with the environment a server reports on connection.
enum class ZelkEnvironment { production, development };

// The game and content servers this build talks to. Every function below takes
// them as an argument so that the derivations can be checked against any
// configuration; the defaults are the build's own settings.
struct OnlineServerSettings {
  std::array<QString, 2> productionServerUrls;
  QString developmentServerUrl;
  QString defaultServerUrl;   // may be empty: the first production server then
  QString contentServerBase;  // may be empty: derived from the game server then

  [[nodiscard]] static const OnlineServerSettings& build();
};

// The text of a URL after parsing and writing it out again (scheme and host in
// lower case); the trimmed text itself when it does not parse.
[[nodiscard]] QString normalizedOnlineServerUrl(const QString& url);

[[nodiscard]] bool isProductionOnlineServerUrl(const QString& url,
                                               const OnlineServerSettings& settings = OnlineServerSettings::build());
[[nodiscard]] bool isDevelopmentOnlineServerUrl(const QString& url,
                                                const OnlineServerSettings& settings = OnlineServerSettings::build());
[[nodiscard]] std::optional<ZelkEnvironment> environmentForOnlineServerUrl(
    const QString& url, const OnlineServerSettings& settings = OnlineServerSettings::build());
// The two production servers form one pool: a connection to either serves both.
[[nodiscard]] bool onlineServerUrlsShareProductionPool(
    const QString& first, const QString& second, const OnlineServerSettings& settings = OnlineServerSettings::build());

// The name under which local caches of a server's data are kept: "production",
// "development", a name made of the host and port of any other server, or "local".
[[nodiscard]] QString onlineCacheScopeForServerUrl(const QString& url,
                                                   const OnlineServerSettings& settings = OnlineServerSettings::build());
// The origin of the content server (card pictures, downloads) for a game server.
[[nodiscard]] QString assetBaseUrlForOnlineServer(const QString& url,
                                                  const OnlineServerSettings& settings = OnlineServerSettings::build());
// Whether a server may route the client to this URL for a room on another instance.
[[nodiscard]] bool isAllowedServerRouteUrl(const QString& url,
                                           const OnlineServerSettings& settings = OnlineServerSettings::build());

[[nodiscard]] QString defaultOnlineServerUrlFor(const OnlineServerSettings& settings = OnlineServerSettings::build());
// A stored production session is always resumed on the build's own server,
// whatever server it was stored with.
[[nodiscard]] QString storedOnlineServerUrlForCurrentBuild(
    const OnlineServerSettings& settings = OnlineServerSettings::build());
[[nodiscard]] QString developmentOnlineServerUrl(const OnlineServerSettings& settings = OnlineServerSettings::build());
// The content server's Windows download page.
[[nodiscard]] const QUrl& productionWindowsDownloadUri();

// 127.0.0.1, ::1 or localhost, in any case.
[[nodiscard]] bool isLoopbackHost(const QString& host);
// A server may be reached without TLS only on this computer.
[[nodiscard]] bool isEncryptedOrLoopbackServerUrl(const QString& url);

// The address to open in the system browser for a link the server sent. A link
// to a loopback host, sent by a server behind a proxy, is moved to that server's
// own host. Throws protocol::FormatException for a malformed link and for any
// link that is not https (or http on a loopback host): server-supplied links are
// never opened with another scheme.
[[nodiscard]] QUrl browserUriForOnlineServer(const QString& serverUrl, const QString& link);

// An absolute http(s) URL for a link given relative to the game server at
// `serverUrl`; absolute links and links without a usable server come back unchanged.
[[nodiscard]] QString resolveServerHttpUrlAgainst(const QString& serverUrl, const QString& link);

// The URL with the default port of its scheme filled in when it names none.
[[nodiscard]] QUrl uriWithDefaultPort(QUrl uri);

}  // namespace zelk::online

template <>
struct zelk::engine::EnumNames<zelk::online::ZelkEnvironment> {
  static constexpr std::array<std::string_view, 2> names{"production", "development"};
};
