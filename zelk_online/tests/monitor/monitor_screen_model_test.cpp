/*
 * Feeds hand-built snapshots to the functions that turn telemetry into cards and rows, and reads
 * the resulting QVariantMaps by the keys the screen uses. Metrics are a list of names and numbers
 * in which a figure may be missing, so many checks are about what stands in its place. The last
 * test runs the model itself on a manual scheduler with a promise it answers by hand, and so sees
 * the header before and after the first snapshot.
 */
#include <gtest/gtest.h>

#include "monitor/monitor_screen_model.h"
#include "support/manual_scheduler.h"

#include <QVariantMap>

namespace zelk::online::monitor {
namespace monitor_screen_model_test {

// Finds the first map whose field has the given text, so the tests do not depend on the order of
// the cards. With no match it returns an empty map, whose values read as an empty string, 0 or
// false; an expectation of one of those would therefore pass on a missing card too.
QVariantMap entry(const QVariantList& list, const QString& field, const QString& value) {
  for (const auto& item : list) {
    if (item.toMap().value(field).toString() == value) return item.toMap();
  }
  return {};
}

// Each breakpoint belongs to the wider layout: 519 gives one activity column and 520 gives two.
// The three grids change at different widths, so at 900 the activity cards already stand four
// across while the servers still stack in one column until 920.
TEST(MonitorGridTest, ColumnsFollowTheBreakpoints) {
  struct Case {
    double width;
    int activity, servers, capacity;
  };
  for (const auto& [width, activity, servers, capacity] :
       std::vector<Case>{{519, 1, 1, 1}, {520, 2, 1, 1}, {649, 2, 1, 1}, {650, 2, 1, 2},
                         {899, 2, 1, 2}, {900, 4, 1, 2}, {920, 4, 2, 2}, {1120, 4, 2, 3}}) {
    EXPECT_EQ(monitorActivityColumns(width), activity) << width;
    EXPECT_EQ(monitorServerColumns(width), servers) << width;
    EXPECT_EQ(monitorCapacityColumns(width), capacity) << width;
  }
}

// The two nodes differ on purpose: game-1 has disk and PostgreSQL figures but does not serve the
// snapshot, while game-2 serves it and has no metrics at all. Serving and being live are thus
// shown to be independent.
TEST(MonitorCardsTest, ServerCardsMarkTheServingNodeAndFallBackToTheDiskFigures) {
  protocol::OnlineServerMonitorView snapshot;
  snapshot.servingServerId = "game-2";
  protocol::OnlineServerMonitorNodeView first;
  first.serverId = "game-1";
  first.displayName = "Game 1";
  // These are the plain disk figures with no separate ones for the data volume, and the /data line
  // must still fill from them: 1024 of 2048 bytes at 50% gives a bar of 0.5.
  first.metrics = {{"diskUsedBytes", 1024.0}, {"diskTotalBytes", 2048.0}, {"diskPercent", 50.0},
                   {"postgresConnections", 12.0}, {"postgresMaxConnections", 100.0}};
  protocol::OnlineServerMonitorNodeView second;
  second.serverId = "game-2";
  second.displayName = "Game 2";
  snapshot.servers = {first, second};
  const auto cards = monitorServerCards(snapshot);
  ASSERT_EQ(cards.size(), 2);
  const auto one = cards[0].toMap();
  const auto two = cards[1].toMap();
  EXPECT_EQ(one.value("key").toString(), QStringLiteral("monitor-server-game-1"));
  EXPECT_FALSE(one.value("serving").toBool());
  EXPECT_TRUE(two.value("serving").toBool());
  EXPECT_EQ(one.value("pill").toString(), QStringLiteral("LIVE"));
  EXPECT_EQ(two.value("pill").toString(), QStringLiteral("OFFLINE")) << "a node without metrics";
  const auto data = entry(one.value("lines").toList(), QStringLiteral("label"), QStringLiteral("/data"));
  EXPECT_EQ(data.value("value").toString(), QStringLiteral("1.0 KiB / 2.0 KiB"));
  EXPECT_DOUBLE_EQ(data.value("fill").toDouble(), 0.5);
  // A node with its own connection figures shows them; one without is taken to use the database on
  // the node named by monitorDatabaseHostNode.
  EXPECT_EQ(one.value("footer").toString(), QStringLiteral("PostgreSQL: 12 / 100 connections"));
  EXPECT_EQ(two.value("footer").toString(),
            QStringLiteral("PostgreSQL: remote database on ") + QString::fromLatin1(monitorDatabaseHostNode));
  const auto network = entry(two.value("lines").toList(), QStringLiteral("label"), QStringLiteral("Network"));
  EXPECT_EQ(network.value("value").toString(), QStringLiteral("↓ --  ↑ --"));
}

// Leaves out the CPU figures, overfills the memory and puts PostgreSQL in the orange band, so one
// snapshot covers an absent, a clamped and an ordinary card.
TEST(MonitorCardsTest, CapacityCardsReadAbsentFiguresAsWaitingOrUnavailable) {
  protocol::OnlineServerMonitorView snapshot;
  snapshot.metrics = {{"hostMemoryUsedBytes", 1200.0}, {"hostMemoryTotalBytes", 1000.0}, {"hostMemoryPercent", 120.0},
                      {"postgresConnections", 30.0}, {"postgresMaxConnections", 40.0}};
  const auto cards = monitorCapacityCards(snapshot);
  const auto cpu = entry(cards, QStringLiteral("key"), QStringLiteral("monitor-capacity-cpu"));
  EXPECT_EQ(cpu.value("valueLine").toString(), QStringLiteral("Waiting for sample"));
  EXPECT_EQ(cpu.value("stateLine").toString(), QStringLiteral("Capacity unavailable"));
  EXPECT_EQ(cpu.value("percentText").toString(), QStringLiteral("--"));
  // No sample is not an alarm: the colour stays green while the texts say that the figure is
  // missing.
  EXPECT_EQ(cpu.value("color").toString(), QStringLiteral("green"));
  const auto memory = entry(cards, QStringLiteral("key"), QStringLiteral("monitor-capacity-memory"));
  EXPECT_EQ(memory.value("percentText").toString(), QStringLiteral("100.0%"));
  EXPECT_DOUBLE_EQ(memory.value("fill").toDouble(), 1.0);
  // The text and the bar stop at 100%, and the colour is error because the load is past 85%.
  EXPECT_EQ(memory.value("color").toString(), QStringLiteral("error"));
  const auto postgres = entry(cards, QStringLiteral("key"), QStringLiteral("monitor-capacity-postgres"));
  // 30 of 40 connections is 75%, which lies between 65 and 85 and so is orange, and leaves 10
  // free, or 25%. No count of waiting requests is given, hence the dashes in the footnote.
  EXPECT_EQ(postgres.value("stateLine").toString(), QStringLiteral("10 connections free (25.0%)"));
  EXPECT_EQ(postgres.value("color").toString(), QStringLiteral("orange"));
  EXPECT_EQ(postgres.value("footnote").toString(), QStringLiteral("-- requests waiting"));
}

// For the monitored services a full bar is good, the reverse of a load bar: 3 of 3 is green and 2
// of 4 is an error at 0.5. When one of the two counts is missing the row turns orange and its fill
// is -1, which tells it apart from an empty bar at 0.
TEST(MonitorCardsTest, PressureRowsTakeTheirColourFromBarHealthOrLoad) {
  struct Case {
    std::optional<double> up, total;
    const char* color;
    double fill;
  };
  for (const auto& [up, total, color, fill] :
       std::vector<Case>{{3.0, 3.0, "green", 1.0}, {2.0, 4.0, "error", 0.5}, {std::nullopt, 3.0, "orange", -1.0}}) {
    protocol::OnlineServerMonitorView snapshot;
    std::vector<std::pair<std::string, double>> metrics{{"replayJobsQueued", 2.0}};
    // An absent count is left out of the list rather than set to zero, since zero targets up would
    // be a real reading.
    if (up) metrics.emplace_back("monitorTargetsUp", *up);
    if (total) metrics.emplace_back("monitorTargetsTotal", *total);
    snapshot.metrics = protocol::OnlineMonitorMetrics(metrics);
    const auto rows = monitorPressureRows(snapshot);
    const auto services = entry(rows, QStringLiteral("title"), QStringLiteral("Monitored services"));
    EXPECT_EQ(services.value("color").toString(), QString::fromLatin1(color)) << up.value_or(-1);
    EXPECT_DOUBLE_EQ(services.value("fill").toDouble(), fill);
    const auto replays = entry(rows, QStringLiteral("title"), QStringLiteral("Replay finalization"));
    EXPECT_EQ(replays.value("color").toString(), QStringLiteral("orange")) << "queued replays are not healthy";
    EXPECT_EQ(replays.value("detail").toString(), QStringLiteral("-- running | oldest --"));
  }
}

// The promise stays open until the test resolves it, which holds the model in its connecting
// state. The texts change straight after resolve, without the scheduler being advanced.
TEST(MonitorScreenModelTest, TheHeaderConnectsThenNamesTheServingServer) {
  test::ManualScheduler scheduler;
  // Declared before the model because the snapshot request holds a reference to it.
  Promise<protocol::OnlineServerMonitorView> answer;
  MonitorScreenModel model(scheduler, {.snapshot = [&answer] { return answer.future(); },
                                       .isAdministrator = [] { return true; }});
  model.setActive(true);
  EXPECT_EQ(model.sampleLine(), QStringLiteral("Connecting to cluster telemetry..."));
  EXPECT_EQ(model.statusPill(), QStringLiteral("DEGRADED"));
  protocol::OnlineServerMonitorView snapshot;
  snapshot.servingServerId = "standin";
  answer.resolve(snapshot);
  EXPECT_TRUE(model.sampleLine().startsWith(QStringLiteral("Live sample at ")));
  EXPECT_TRUE(model.sampleLine().endsWith(QStringLiteral(" • connected through standin")));
  EXPECT_EQ(model.statusPill(), QStringLiteral("LIVE"));
  EXPECT_EQ(model.activityCards().size(), 4);
}

}  // namespace monitor_screen_model_test
}  // namespace zelk::online::monitor
