/*
 * Pins down how a game server is judged and picked. A health answer becomes a score with a
 * latency, or nothing when that server must not be used, and the choice takes the best of those
 * results or else a given fallback URL. The last case runs the whole request on a real event loop
 * against a local socket that stays mute, so it costs at least 900 ms of real time.
 */
#include "online/production_server_probe.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include "support/standin_server_fixture.h"

namespace zelk::online {
namespace production_server_probe_test {

using std::chrono::milliseconds;

// An empty score means the answer must be rejected. The name also becomes the suffix of the
// generated test, so it must be unique and hold only letters, digits and underscores.
struct HealthCase {
  const char* name;
  int status;
  const char* body;
  std::optional<std::int64_t> score;
};

class HealthAnswer : public ::testing::TestWithParam<HealthCase> {};

TEST_P(HealthAnswer, CountsOnlyHealthyProductionServers) {
  const auto& c = GetParam();
  const auto probe = readProductionServerHealth(QStringLiteral("wss://a.test/ws"), c.status, c.body, milliseconds{42});
  // Ends the case on a mismatch, so c.score is dereferenced below only when it holds a value.
  ASSERT_EQ(probe.has_value(), c.score.has_value()) << c.name;
  if (probe) {
    EXPECT_EQ(probe->score, *c.score) << c.name;
    EXPECT_EQ(probe->latency, milliseconds{42});
  }
}

// The score is matches * 10000 + rooms * 100 + connections: 2, 3 and 4 give 20000 + 300 + 4 =
// 20304. A missing count is 0 and a fraction is cut, so 1.9 rooms give 100. A missing draining
// flag means not draining, but ok must be a real true and not the text "true". Three counts of 1e9
// reach 10'101'000'000'000, which needs 64 bits.
INSTANTIATE_TEST_SUITE_P(
    ProductionServerProbe, HealthAnswer,
    ::testing::Values(
        HealthCase{"loaded", 200,
                   R"({"ok":true,"draining":false,"environment":"production","activeMatches":2,"rooms":3,"connections":4})",
                   20304},
        HealthCase{"countsMissingOrFractional", 200, R"({"ok":true,"environment":"production","rooms":1.9})", 100},
        HealthCase{"draining", 200, R"({"ok":true,"draining":true,"environment":"production"})", std::nullopt},
        HealthCase{"otherEnvironment", 200, R"({"ok":true,"environment":"development"})", std::nullopt},
        HealthCase{"notOk", 200, R"({"ok":"true","environment":"production"})", std::nullopt},
        HealthCase{"status", 503, R"({"ok":true,"environment":"production"})", std::nullopt},
        HealthCase{"notAnObject", 200, R"([])", std::nullopt},
        HealthCase{"notJson", 200, "ok", std::nullopt},
        HealthCase{"textCount", 200, R"({"ok":true,"environment":"production","rooms":"3"})", std::nullopt},
        // Counts no server holds would score out of range, or below every real server.
        HealthCase{"negativeCount", 200, R"({"ok":true,"environment":"production","connections":-5})", std::nullopt},
        HealthCase{"countPastEveryInteger", 200, R"({"ok":true,"environment":"production","activeMatches":1e300})",
                   std::nullopt},
        HealthCase{"countPastTheScore", 200,
                   R"({"ok":true,"environment":"production","activeMatches":9223372036854775807})", std::nullopt},
        HealthCase{"countPastSignedRange", 200,
                   R"({"ok":true,"environment":"production","connections":18446744073709551615})", std::nullopt},
        HealthCase{"largestCounts", 200,
                   R"({"ok":true,"environment":"production","activeMatches":1e9,"rooms":1000000000,"connections":1e9})",
                   10'101'000'000'000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProductionServerProbe, ChoosesTheLowestScoreThenTheShortestLatencyElseTheFallback) {
  const auto a = QStringLiteral("wss://a.test/ws");
  const auto b = QStringLiteral("wss://b.test/ws");
  // Score outranks latency: 4 beats 5 although its server is 899 ms slower.
  EXPECT_EQ(chooseProductionServerUrl({ProductionServerProbe{a, 5, milliseconds{1}},
                                       ProductionServerProbe{b, 4, milliseconds{900}}},
                                      a),
            b);
  EXPECT_EQ(chooseProductionServerUrl({ProductionServerProbe{a, 4, milliseconds{30}},
                                       ProductionServerProbe{b, 4, milliseconds{20}}},
                                      a),
            b);
  // An empty probe takes no part, and the fallback is no competitor: a poor score of 99 still wins
  // over it.
  EXPECT_EQ(chooseProductionServerUrl({std::nullopt, ProductionServerProbe{b, 99, milliseconds{1}}}, a), b);
  EXPECT_EQ(chooseProductionServerUrl({std::nullopt, std::nullopt}, a), a);
}

TEST(ProductionServerProbe, AsksTheHttpsHealthEndpointOfTheGameServer) {
  // The blanks are trimmed, wss becomes https, the port is kept and the path is replaced, not
  // extended.
  EXPECT_EQ(healthUrlForServer(QStringLiteral(" wss://a.test:8443/ws ")).toString(),
            QStringLiteral("https://a.test:8443/health"));
}

TEST(ProductionServerProbe, GivesUpOnAServerThatAcceptsButNeverAnswers) {
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  std::vector<QTcpSocket*> held;
  // The accepted sockets stay open and unread. They remain children of the server, which deletes
  // them, so the vector holds plain pointers.
  QObject::connect(&silent, &QTcpServer::newConnection, [&] { held.push_back(silent.nextPendingConnection()); });
  QtEventLoopScheduler scheduler;
  QObject owner;
  QElapsedTimer clock;
  clock.start();
  auto probe = probeProductionServerOverHttps(QStringLiteral("wss://127.0.0.1:%1/ws").arg(silent.serverPort()),
                                              scheduler, &owner);
  ASSERT_TRUE(test::waitUntil([&] { return probe.isDone(); }, 5000));
  EXPECT_FALSE(probe.hasError());
  EXPECT_EQ(probe.get(), std::nullopt);
  // A connection that failed at once would also give an empty result; the lower bound proves that
  // the probe waited for its time limit.
  EXPECT_GE(clock.elapsed(), 900);
  EXPECT_LT(clock.elapsed(), 3000);
}

}  // namespace production_server_probe_test
}  // namespace zelk::online
