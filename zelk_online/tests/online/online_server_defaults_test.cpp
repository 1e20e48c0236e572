/*
 * Checks the rules that turn a game server's address into decisions: which environment and cache
 * scope it belongs to, where its content lies, which links may be opened and which routes may be
 * followed. Most rules are tables of cases run through one parameterised test each, with the input
 * text beside the expected result. Functions that take settings get a fixed set of test servers,
 * so those results do not depend on how the program was built. Only the test of the build
 * settings, and functions without a settings argument, work without that set.
 */
#include "online/online_server_defaults.h"

#include <gtest/gtest.h>

#include "json_errors.h"

namespace zelk::online {
namespace online_server_defaults_test {

// One object is made on first use and shared as const. A test that needs other values copies it
// and changes the copy, so no change leaks into another test.
const OnlineServerSettings& testServers() {
  static const OnlineServerSettings settings{
      .productionServerUrls = {QStringLiteral("wss://play-one.zelk.test/ws"),
                               QStringLiteral("wss://play-two.zelk.test/ws")},
      .developmentServerUrl = QStringLiteral("wss://dev.zelk.test/ws"),
      .defaultServerUrl = {},
      .contentServerBase = QStringLiteral("https://content.zelk.test"),
  };
  return settings;
}

OnlineServerSettings withoutContentBase() {
  auto settings = testServers();
  // Spaces rather than an empty text, so the tests that use this also prove that a blank value
  // counts as not configured.
  settings.contentServerBase = QStringLiteral("  ");
  return settings;
}

// An environment of std::nullopt means the address is not recognised as a built-in server.
struct EnvironmentCase {
  const char* url;
  std::optional<ZelkEnvironment> environment;
};

class EnvironmentOfUrl : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P(EnvironmentOfUrl, RecognisesTheBuiltInServersOnlyByTheirCanonicalForm) {
  const auto& [url, environment] = GetParam();
  // The address is streamed into the failure message, because the test's generated name does not
  // show which row failed.
  EXPECT_EQ(environmentForOnlineServerUrl(QString::fromUtf8(url), testServers()), environment) << url;
}

// Outer white space and the letter case of scheme and host are forgiven. Everything else must
// match exactly: a trailing slash, a written :443 although it is the default of wss, a query, a
// fragment or plain ws each make the server unknown.
INSTANTIATE_TEST_SUITE_P(
    OnlineServerDefaults, EnvironmentOfUrl,
    ::testing::Values(EnvironmentCase{"wss://play-one.zelk.test/ws", ZelkEnvironment::production},
                      EnvironmentCase{"  WSS://Play-Two.ZELK.test/ws \n", ZelkEnvironment::production},
                      EnvironmentCase{"wss://DEV.zelk.test/ws", ZelkEnvironment::development},
                      EnvironmentCase{"wss://play-one.zelk.test/ws/", std::nullopt},
                      EnvironmentCase{"wss://play-one.zelk.test:443/ws", std::nullopt},
                      EnvironmentCase{"wss://play-one.zelk.test/ws?route=1", std::nullopt},
                      EnvironmentCase{"wss://play-one.zelk.test/ws#top", std::nullopt},
                      EnvironmentCase{"ws://play-one.zelk.test/ws", std::nullopt},
                      EnvironmentCase{"", std::nullopt}));

TEST(OnlineServerDefaults, TreatsTheTwoProductionServersAsOnePool) {
  const auto& s = testServers();
  EXPECT_TRUE(onlineServerUrlsShareProductionPool(s.productionServerUrls[0], s.productionServerUrls[1], s));
  EXPECT_FALSE(onlineServerUrlsShareProductionPool(s.productionServerUrls[0], s.developmentServerUrl, s));
  // An empty address belongs to no pool, even when the other one is a production server.
  EXPECT_FALSE(onlineServerUrlsShareProductionPool(QString(), s.productionServerUrls[0], s));
}

struct ScopeCase {
  const char* url;
  const char* scope;
};

class CacheScope : public ::testing::TestWithParam<ScopeCase> {};

// Both production servers share the scope "production", while an unknown server gets a scope made
// from its host and port.
TEST_P(CacheScope, NamesEachServersCaches) {
  const auto& [url, scope] = GetParam();
  EXPECT_EQ(onlineCacheScopeForServerUrl(QString::fromUtf8(url), testServers()), QString::fromUtf8(scope)) << url;
}

// For an unknown server the host is lowered and separators become underscores, so
// Other.Example.org:8443 gives other_example_org_8443. For [::1]:9000 no leading underscores
// remain, which leaves 1_9000. A port that is not written adds nothing, and text without a host
// falls back to "local".
INSTANTIATE_TEST_SUITE_P(OnlineServerDefaults, CacheScope,
                         ::testing::Values(ScopeCase{" wss://PLAY-ONE.zelk.test/ws", "production"},
                                           ScopeCase{"wss://dev.zelk.test/ws", "development"},
                                           ScopeCase{"wss://Other.Example.org:8443/ws", "other_example_org_8443"},
                                           ScopeCase{"wss://other.example.org/ws", "other_example_org"},
                                           ScopeCase{"ws://[::1]:9000/ws", "1_9000"},
                                           ScopeCase{"/ws", "local"},
                                           ScopeCase{"not a url", "local"},
                                           ScopeCase{"", "local"}));

// The game server's address is unrelated to the test servers on purpose: a configured content
// server wins whatever the address is.
TEST(OnlineServerDefaults, TakesTheConfiguredContentServerWhenThereIsOne) {
  EXPECT_EQ(assetBaseUrlForOnlineServer(QStringLiteral("wss://anything.test/ws"), testServers()),
            QStringLiteral("https://content.zelk.test"));
}

TEST(OnlineServerDefaults, DerivesTheContentServerFromTheGameServerWithoutAConfiguredOne) {
  const auto settings = withoutContentBase();
  EXPECT_EQ(assetBaseUrlForOnlineServer(QStringLiteral("wss://game.test:8443/ws"), settings),
            QStringLiteral("https://game.test:8443"));
  EXPECT_EQ(assetBaseUrlForOnlineServer(QStringLiteral("ws://127.0.0.1:9000/ws"), settings),
            QStringLiteral("http://127.0.0.1:9000"));
  // Without a host there is nothing to derive from. QString compares null and empty as equal, so
  // this accepts either.
  EXPECT_EQ(assetBaseUrlForOnlineServer(QStringLiteral("/ws"), settings), QString());
}

struct RouteCase {
  const char* url;
  bool allowed;
};

class RouteUrl : public ::testing::TestWithParam<RouteCase> {};

TEST_P(RouteUrl, AllowsOnlyEncryptedSocketsOfTheBuiltInServers) {
  const auto& [url, allowed] = GetParam();
  EXPECT_EQ(isAllowedServerRouteUrl(QString::fromUtf8(url), testServers()), allowed) << url;
}

// The development server is as acceptable as the production ones. A built-in host alone is not
// enough: plain ws or an added slash is refused, as is an encrypted socket on a foreign host.
INSTANTIATE_TEST_SUITE_P(OnlineServerDefaults, RouteUrl,
                         ::testing::Values(RouteCase{"wss://play-two.zelk.test/ws", true},
                                           RouteCase{"wss://dev.zelk.test/ws", true},
                                           RouteCase{"ws://play-two.zelk.test/ws", false},
                                           RouteCase{"wss://play-two.zelk.test/ws/", false},
                                           RouteCase{"wss://elsewhere.test/ws", false},
                                           RouteCase{"", false}));

TEST(OnlineServerDefaults, DefaultsToTheFirstProductionServerUnlessOneIsConfigured) {
  auto settings = testServers();
  EXPECT_EQ(defaultOnlineServerUrlFor(settings), QStringLiteral("wss://play-one.zelk.test/ws"));
  // The spaces around the configured address show that it is trimmed before use.
  settings.defaultServerUrl = QStringLiteral(" wss://chosen.test/ws ");
  EXPECT_EQ(defaultOnlineServerUrlFor(settings), QStringLiteral("wss://chosen.test/ws"));
  EXPECT_EQ(storedOnlineServerUrlForCurrentBuild(settings), QStringLiteral("wss://chosen.test/ws"));
}

TEST(OnlineServerDefaults, BuildSettingsNameTheLocalStandInAndItsWindowsDownloadPage) {
  // Called without settings, so the values come from the build itself and this test depends on its
  // configuration, unlike the others.
  EXPECT_EQ(environmentForOnlineServerUrl(defaultOnlineServerUrlFor()), ZelkEnvironment::production);
  EXPECT_EQ(productionWindowsDownloadUri().path(), QStringLiteral("/download/windows"));
  EXPECT_EQ(productionWindowsDownloadUri().scheme(), QStringLiteral("https"));
}

struct BrowserCase {
  const char* server;
  const char* link;
  const char* opened;
};

// A server may hand out links that name its own loopback address, which would lead to the wrong
// computer for a remote player.
class BrowserLink : public ::testing::TestWithParam<BrowserCase> {};

TEST_P(BrowserLink, MovesLoopbackLinksToTheServersHost) {
  const auto& [server, link, opened] = GetParam();
  EXPECT_EQ(browserUriForOnlineServer(QString::fromUtf8(server), QString::fromUtf8(link)).toString(),
            QString::fromUtf8(opened));
}

// For a remote server, a loopback link takes over its host, port and secure scheme but keeps path,
// query and fragment. The port is written out even when it is the default, hence :443 in the first
// row. Links to other hosts stay as they are, and so do loopback links when the server is itself
// on loopback or is not given.
INSTANTIATE_TEST_SUITE_P(
    OnlineServerDefaults, BrowserLink,
    ::testing::Values(
        BrowserCase{"wss://play.zelk.test/ws", "http://127.0.0.1:8080/reset?t=1#a",
                    "https://play.zelk.test:443/reset?t=1#a"},
        BrowserCase{"https://play.zelk.test:8443/ws", "http://localhost/verify", "https://play.zelk.test:8443/verify"},
        BrowserCase{"wss://play.zelk.test/ws", "https://accounts.example.com/auth?x=1",
                    "https://accounts.example.com/auth?x=1"},
        BrowserCase{"wss://localhost:47101/ws", "http://127.0.0.1:47101/verify", "http://127.0.0.1:47101/verify"},
        BrowserCase{"", "http://[::1]:9/verify", "http://[::1]:9/verify"}));

TEST(OnlineServerDefaults, RefusesToOpenMalformedOrUnsafeLinks) {
  const auto server = QStringLiteral("wss://play.zelk.test/ws");
  // The four links fail for different reasons: plain http to a remote host, two schemes that are
  // not web links, and a space inside the host name.
  for (const auto* link : {"http://example.com/login", "javascript:alert(1)", "file:///etc/passwd", "http://exa mple"}) {
    EXPECT_THROW((void)browserUriForOnlineServer(server, QString::fromUtf8(link)), protocol::FormatException) << link;
  }
  // A loopback link rewritten for an unencrypted remote server would leave the computer in the clear.
  EXPECT_THROW((void)browserUriForOnlineServer(QStringLiteral("ws://play.zelk.test/ws"),
                                               QStringLiteral("http://localhost/reset")),
               protocol::FormatException);
}

struct ResolveCase {
  const char* server;
  const char* link;
  const char* resolved;
};

class ServerHttpUrl : public ::testing::TestWithParam<ResolveCase> {};

// Unlike the browser links, no default port is written into the result here.
TEST_P(ServerHttpUrl, ResolvesRelativeLinksOnTheServersAuthority) {
  const auto& [server, link, resolved] = GetParam();
  EXPECT_EQ(resolveServerHttpUrlAgainst(QString::fromUtf8(server), QString::fromUtf8(link)),
            QString::fromUtf8(resolved));
}

// Relative links replace the server's /ws path from the root, with or without a leading slash. A
// link's own query replaces the server's, but a link without one keeps it, so the last row ends in
// ?route=r#top. Absolute links pass unchanged, as does a relative link when there is no server.
INSTANTIATE_TEST_SUITE_P(
    OnlineServerDefaults, ServerHttpUrl,
    ::testing::Values(ResolveCase{"wss://play.zelk.test:8443/ws", "media/news/1.png",
                                  "https://play.zelk.test:8443/media/news/1.png"},
                      ResolveCase{"ws://127.0.0.1:9000/ws", "/media/a.png", "http://127.0.0.1:9000/media/a.png"},
                      ResolveCase{"wss://play.zelk.test/ws", "https://cdn.example.com/a.png",
                                  "https://cdn.example.com/a.png"},
                      ResolveCase{"", "media/a.png", "media/a.png"},
                      ResolveCase{"wss://play.zelk.test/ws?route=r", "/account/verify?flow=f&code=c",
                                  "https://play.zelk.test/account/verify?flow=f&code=c"},
                      ResolveCase{"wss://play.zelk.test/ws?route=r#top", "media/a.png",
                                  "https://play.zelk.test/media/a.png?route=r#top"}));

TEST(OnlineServerDefaults, AllowsPlainConnectionsOnlyOnThisComputer) {
  EXPECT_TRUE(isEncryptedOrLoopbackServerUrl(QStringLiteral("wss://play.zelk.test/ws")));
  EXPECT_TRUE(isEncryptedOrLoopbackServerUrl(QStringLiteral("ws://localhost:9000/ws")));
  // Loopback is recognised by address, IPv6 included, as well as by the name localhost.
  EXPECT_TRUE(isEncryptedOrLoopbackServerUrl(QStringLiteral("ws://[::1]:9000/ws")));
  EXPECT_FALSE(isEncryptedOrLoopbackServerUrl(QStringLiteral("ws://play.zelk.test/ws")));
  EXPECT_FALSE(isEncryptedOrLoopbackServerUrl(QStringLiteral("not a url")));
}

TEST(OnlineServerDefaults, FillsInTheDefaultPortOfTheScheme) {
  EXPECT_EQ(uriWithDefaultPort(QUrl(QStringLiteral("wss://a.test/ws"))).port(), 443);
  EXPECT_EQ(uriWithDefaultPort(QUrl(QStringLiteral("ws://a.test/ws"))).port(), 80);
  EXPECT_EQ(uriWithDefaultPort(QUrl(QStringLiteral("wss://a.test:9/ws"))).port(), 9);
  // A scheme without a known default stays at -1, which is what QUrl::port returns for an unset
  // port. A port that is written, like 9 above, is never replaced.
  EXPECT_EQ(uriWithDefaultPort(QUrl(QStringLiteral("ftp://a.test/x"))).port(), -1);
}

}  // namespace online_server_defaults_test
}  // namespace zelk::online
