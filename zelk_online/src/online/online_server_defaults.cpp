/*
 * Derives every server address the client uses from a few configured URLs. Texts are parsed
 * strictly and compared in normalized form, and that comparison decides the environment, from
 * which the cache scope and the check on routed addresses follow. A second group turns a game
 * server's socket address into http(s) addresses for assets, downloads and browser links, moving
 * loopback links to the server's host. The functions keep no state beyond a few values built once
 * on first use.
 */
#include "online/online_server_defaults.h"

#include <QRegularExpression>

#include "json_errors.h"
#include "zelk_build_settings.h"

namespace zelk::online {
namespace {

// The view carries its own length and need not end in a zero byte, so the size is passed along.
QString fromBuild(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed();
}

// Parsing never throws here: a malformed URL simply has no URI.
std::optional<QUrl> parseUrl(const QString& text) {
  // Text without a scheme or host, such as "lobby", still parses as a relative URL, so callers
  // that need a server test the host or authority themselves.
  QUrl url(text.trimmed(), QUrl::StrictMode);
  if (!url.isValid()) return std::nullopt;
  return url;
}

bool hasAuthority(const QUrl& url) { return !url.authority().isEmpty(); }

bool sameServer(const QString& url, const QString& configured) {
  const auto trimmed = configured.trimmed();
  return !trimmed.isEmpty() && normalizedOnlineServerUrl(url) == normalizedOnlineServerUrl(trimmed);
}

QString withoutOneTrailingSlash(QString text) {
  if (text.endsWith(QLatin1Char('/'))) text.chop(1);
  return text;
}

QString httpSchemeFor(const QUrl& server) {
  return server.scheme() == QLatin1String("wss") ? QStringLiteral("https") : QStringLiteral("http");
}

}  // namespace

const OnlineServerSettings& OnlineServerSettings::build() {
  // Built on the first call and kept until the program ends, so the reference returned here stays
  // valid as the default argument of the other functions.
  static const OnlineServerSettings settings{
      .productionServerUrls = {fromBuild(build::productionServerUrls[0]), fromBuild(build::productionServerUrls[1])},
      .developmentServerUrl = fromBuild(build::developmentServerUrl),
      .defaultServerUrl = fromBuild(build::defaultServerUrl),
      .contentServerBase = fromBuild(build::contentServerBase),
  };
  return settings;
}

QString normalizedOnlineServerUrl(const QString& url) {
  const auto parsed = parseUrl(url);
  return parsed ? parsed->toString(QUrl::FullyEncoded) : url.trimmed();
}

bool isProductionOnlineServerUrl(const QString& url, const OnlineServerSettings& settings) {
  return sameServer(url, settings.productionServerUrls[0]) || sameServer(url, settings.productionServerUrls[1]);
}

bool isDevelopmentOnlineServerUrl(const QString& url, const OnlineServerSettings& settings) {
  return sameServer(url, settings.developmentServerUrl);
}

// Production is tested first, so an address configured for both environments counts as production.
// No value means a server this build does not know.
std::optional<ZelkEnvironment> environmentForOnlineServerUrl(const QString& url, const OnlineServerSettings& settings) {
  if (isProductionOnlineServerUrl(url, settings)) return ZelkEnvironment::production;
  if (isDevelopmentOnlineServerUrl(url, settings)) return ZelkEnvironment::development;
  return std::nullopt;
}

bool onlineServerUrlsShareProductionPool(const QString& first, const QString& second,
                                         const OnlineServerSettings& settings) {
  return isProductionOnlineServerUrl(first, settings) && isProductionOnlineServerUrl(second, settings);
}

QString onlineCacheScopeForServerUrl(const QString& url, const OnlineServerSettings& settings) {
  if (const auto environment = environmentForOnlineServerUrl(url, settings)) {
    return QString::fromLatin1(engine::enumName(*environment));
  }
  const auto parsed = parseUrl(url);
  if (!parsed || parsed->host().isEmpty()) return QStringLiteral("local");
  auto scope = parsed->host();
  // port() is -1 when the address names none, and the scope is then the host alone.
  if (parsed->port() >= 0) scope += QLatin1Char('_') + QString::number(parsed->port());
  static const QRegularExpression separators(QStringLiteral("[^a-z0-9]+"));
  scope = scope.toLower().replace(separators, QStringLiteral("_"));
  while (scope.startsWith(QLatin1Char('_'))) scope.remove(0, 1);
  while (scope.endsWith(QLatin1Char('_'))) scope.chop(1);
  return scope.isEmpty() ? QStringLiteral("local") : scope;
}

QString assetBaseUrlForOnlineServer(const QString& url, const OnlineServerSettings& settings) {
  if (const auto configured = settings.contentServerBase.trimmed(); !configured.isEmpty()) return configured;
  auto parsed = parseUrl(url);
  if (!parsed || !hasAuthority(*parsed)) return {};
  parsed->setScheme(httpSchemeFor(*parsed));
  parsed->setPath({});
  return withoutOneTrailingSlash(parsed->toString(QUrl::FullyEncoded));
}

bool isAllowedServerRouteUrl(const QString& url, const OnlineServerSettings& settings) {
  const auto parsed = parseUrl(url);
  if (!parsed || parsed->host().isEmpty()) return false;
  // The path must be exactly "/ws" and the scheme wss, even if a configured address differs; a
  // development server set up with plain ws is therefore refused as a route.
  if (parsed->path() != QLatin1String("/ws") || parsed->scheme() != QLatin1String("wss")) return false;
  return environmentForOnlineServerUrl(url, settings).has_value();
}

QString defaultOnlineServerUrlFor(const OnlineServerSettings& settings) {
  const auto configured = settings.defaultServerUrl.trimmed();
  return configured.isEmpty() ? settings.productionServerUrls[0].trimmed() : configured;
}

QString storedOnlineServerUrlForCurrentBuild(const OnlineServerSettings& settings) {
  return defaultOnlineServerUrlFor(settings);
}

QString developmentOnlineServerUrl(const OnlineServerSettings& settings) {
  return settings.developmentServerUrl.trimmed();
}

const QUrl& productionWindowsDownloadUri() {
  // Worked out once from the build's own settings; there is no settings argument, as later calls
  // return the same object.
  static const QUrl uri(assetBaseUrlForOnlineServer(defaultOnlineServerUrlFor()) + QStringLiteral("/download/windows"));
  return uri;
}

bool isLoopbackHost(const QString& host) {
  const auto lower = host.toLower();
  return lower == QLatin1String("127.0.0.1") || lower == QLatin1String("::1") || lower == QLatin1String("localhost");
}

bool isEncryptedOrLoopbackServerUrl(const QString& url) {
  const auto parsed = parseUrl(url);
  if (!parsed) return false;
  const auto scheme = parsed->scheme();
  if (scheme == QLatin1String("wss") || scheme == QLatin1String("https")) return true;
  return isLoopbackHost(parsed->host());
}

QUrl browserUriForOnlineServer(const QString& serverUrl, const QString& link) {
  QUrl result(link.trimmed(), QUrl::StrictMode);
  if (!result.isValid()) throw protocol::FormatException("Invalid link: " + link.trimmed().toStdString());
  const auto server = parseUrl(serverUrl);
  // Only a loopback link from a server that is itself elsewhere is moved. With a server on this
  // computer the link already points to the right machine.
  if (server && !server->host().isEmpty() && isLoopbackHost(result.host()) && !isLoopbackHost(server->host())) {
    const bool secure = server->scheme() == QLatin1String("wss") || server->scheme() == QLatin1String("https");
    result.setScheme(secure ? QStringLiteral("https") : QStringLiteral("http"));
    result.setHost(server->host());
    result.setPort(server->port() >= 0 ? server->port() : (secure ? 443 : 80));
  }
  // Tested after the move, so a link moved to a remote server without TLS is refused too, as is a
  // relative link, which has no scheme.
  const bool safe = result.scheme() == QLatin1String("https") ||
                    (result.scheme() == QLatin1String("http") && isLoopbackHost(result.host()));
  if (!safe) throw protocol::FormatException("Refused to open a link that is not secure.");
  return result;
}

QString resolveServerHttpUrlAgainst(const QString& serverUrl, const QString& link) {
  if (const auto parsed = parseUrl(link); parsed && !parsed->scheme().isEmpty()) return link;
  auto server = parseUrl(serverUrl);
  if (!server || !hasAuthority(*server)) return link;
  server->setScheme(httpSchemeFor(*server));
  // Resolved rather than set as a path, so that the link's own query survives; a link without
  // a query or fragment of its own keeps the server address's.
  const QUrl relative(link.startsWith(QLatin1Char('/')) ? link : QLatin1Char('/') + link);
  QUrl resolved = server->resolved(relative);
  if (!relative.hasQuery() && server->hasQuery()) resolved.setQuery(server->query(QUrl::FullyEncoded), QUrl::StrictMode);
  if (!relative.hasFragment() && server->hasFragment()) {
    resolved.setFragment(server->fragment(QUrl::FullyEncoded), QUrl::StrictMode);
  }
  return resolved.toString(QUrl::FullyEncoded);
}

QUrl uriWithDefaultPort(QUrl uri) {
  // port() is -1 when none is named. An address with an unlisted scheme comes back without a port.
  if (uri.port() > 0) return uri;
  const auto scheme = uri.scheme().toLower();
  if (scheme == QLatin1String("wss") || scheme == QLatin1String("https")) uri.setPort(443);
  if (scheme == QLatin1String("ws") || scheme == QLatin1String("http")) uri.setPort(80);
  return uri;
}

}  // namespace zelk::online
