/*
 * Builds a client whose scheduler, sockets, server probes, picture setup and catalog sync are all
 * replaced by members of the fixture. The replacements record what the client asked for and answer
 * with futures that are already complete, so a test steers the client by setting fields and
 * feeding messages to the fake channel. The usual path is connectLocally, which opens a socket and
 * delivers the greeting, then signIn on the channel it returns, then replies that carry a request
 * id.
 */
#pragma once

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <exception>
#include <functional>
#include <map>
#include <string>

#include "online/online_game_client.h"
#include "support/fake_online_channel.h"
#include "support/manual_scheduler.h"
#include "zelk_build_settings.h"

namespace zelk::test {

// A client on a manual clock and fake sockets, with made-up production and
// development servers whose health the test decides.
class OnlineClientFixture : public ::testing::Test {
 protected:
  static inline const QString localServer = QStringLiteral("ws://127.0.0.1:9000/ws");
  static inline const QString firstProduction = QStringLiteral("wss://play-one.zelk.test/ws");
  static inline const QString secondProduction = QStringLiteral("wss://play-two.zelk.test/ws");
  static inline const QString development = QStringLiteral("wss://dev.zelk.test/ws");

  OnlineClientFixture() {
    QObject::connect(client.get(), &online::OnlineGameClient::changed, [this] { ++notifications; });
  }

  // Records each restore of the connection that the client asks for.
  class RecordingClient : public online::OnlineGameClient {
   public:
    using OnlineGameClient::OnlineGameClient;
    int recoveries = 0;
    // Left empty, a restore succeeds at once; a test sets it to return a pending or failed future
    // instead.
    std::function<online::Future<void>()> recovery;

   protected:
    online::Future<void> recoverAuthenticatedTransport() override {
      ++recoveries;
      return recovery ? recovery() : online::Future<void>::ready();
    }
  };

  // The struct holds a pointer to the scheduler and lambdas that capture the fixture, so it is
  // valid only while the fixture lives.
  online::OnlineGameClient::Dependencies dependencies() {
    online::OnlineGameClient::Dependencies deps;
    deps.scheduler = &scheduler;
    deps.connectChannel = channels.connector();
    deps.probeServer = [this](const QString& url) {
      ++probesStarted;
      // A URL the test has not entered in the map gets an empty optional, so a server has no probe
      // result until the test gives it one.
      return online::Future<std::optional<online::ProductionServerProbe>>::ready(health[url]);
    };
    deps.configureCardPictures = [this](const QString& url, const QString& assetBase) {
      picturesConfiguredFor = url;
      pictureAssetBase = assetBase;
    };
    deps.synchronizeCatalog = [this](const QString& url) {
      catalogSynchronizedFor = url;
      return online::Future<void>::ready();
    };
    deps.servers = {
        .productionServerUrls = {firstProduction, secondProduction},
        .developmentServerUrl = development,
        .defaultServerUrl = {},
        .contentServerBase = QStringLiteral("https://content.zelk.test"),
    };
    return deps;
  }

  // The build tag comes from the build settings rather than a literal, so the greeting follows the
  // build the tests are compiled with.
  static boost::json::object greeting() {
    return {{"type", "connected"},
            {"payload",
             {{"protocolVersion", 176},
              {"serverBuildTag", std::string(build::serverBuildTag)},
              {"environment", "production"},
              {"googleSignInConfigured", false},
              {"multiInstanceRouting", false},
              {"wireCapabilities", boost::json::array{}}}}};
  }

  // Opens a socket to a local server and lets it greet the client.
  FakeOnlineChannel& connectLocally(boost::json::object hello = greeting()) {
    // The future is expected to complete when the socket opens, before the greeting arrives. A
    // test can pass its own greeting to try other server properties.
    auto connecting = client->ensureConnected(localServer);
    channels.last().open();
    EXPECT_TRUE(connecting.isDone());
    channels.last().receive(hello);
    return channels.last();
  }

  void signIn(FakeOnlineChannel& channel) {
    channel.receive(boost::json::object{{"type", "authSucceeded"},
                                        {"payload", {{"sessionToken", "token-1"}, {"account", {{"accountId", "account-1"}}}}}});
  }

  // The request id must be the one the client sent with its request, for the reply to be matched
  // to it.
  static boost::json::object reply(std::string type, std::string requestId, boost::json::object payload = {}) {
    return {{"type", std::move(type)}, {"payload", std::move(payload)}, {"requestId", std::move(requestId)}};
  }

  // Name only the exception type and let the value type be deduced. An exception of another type
  // comes back as text with a prefix, and success as "no error", so a comparison with the expected
  // message fails readably instead of ending the test with a throw.
  template <typename Exception, typename T>
  static std::string failureText(const online::Future<T>& future) {
    EXPECT_TRUE(future.isDone());
    try {
      future.get();
    } catch (const Exception& error) {
      return error.what();
    } catch (const std::exception& other) {
      return std::string("unexpected error: ") + other.what();
    }
    return "no error";
  }

  ManualScheduler scheduler;
  FakeChannelConnector channels;
  std::map<QString, std::optional<online::ProductionServerProbe>> health;
  int probesStarted = 0;
  QString picturesConfiguredFor;
  QString pictureAssetBase;
  QString catalogSynchronizedFor;
  // Declared after the scheduler, channels and records because its initialiser calls
  // dependencies(), which uses them; members are destroyed in reverse, so the client also goes
  // before them.
  std::unique_ptr<RecordingClient> client = std::make_unique<RecordingClient>(dependencies());
  int notifications = 0;
};

}  // namespace zelk::test
