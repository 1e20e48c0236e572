/*
 * Turns a monitor snapshot into lists of ready texts, colour names and bar fills, and serves them
 * to the view through MonitorScreenModel. The card and row functions keep no state: they read
 * named metrics, format them and translate the labels. The model owns a MonitorScreenState, which
 * makes the requests, and rebuildState replaces it whole when the client changes. Getters read
 * that state when called, so the changed signal is enough to bring new samples, errors and a new
 * language to the view.
 */
#include "monitor/monitor_screen_model.h"

#include "localization/application_localization_controller.h"
#include "localization/filled_texts.h"
#include "monitor/monitor_format.h"
#include "online/online_game_client.h"

#include <QDateTime>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace zelk::online::monitor {
namespace {

using Metric = std::optional<double>;

QString monitorColorName(MonitorLoadColor color) {
  switch (color) {
    case MonitorLoadColor::orange:
      return QStringLiteral("orange");
    case MonitorLoadColor::error:
      return QStringLiteral("error");
    case MonitorLoadColor::green:
      break;
  }
  return QStringLiteral("green");
}

// Maps percent to the bar scale: 37.5 gives 0.375, 140 gives 1 and -5 gives 0. An absent figure
// gives 0 too, so a caller that wants no bar must test for absence itself.
double monitorFill(Metric percent) { return percent ? std::clamp(*percent, 0.0, 100.0) / 100 : 0; }

// Tests for presence, not for a non-zero value: a first metric that reports 0 is kept, and the
// fallback is read only when the first is absent. Source is a whole snapshot or one server node.
template <typename Source>
Metric monitorEither(const Source& source, std::string_view first, std::string_view fallback) {
  if (auto value = source.metric(first)) return value;
  return source.metric(fallback);
}

QString monitorUsedOfTotal(Metric used, Metric total) {
  return formatMonitorBytes(used) + QStringLiteral(" / ") + formatMonitorBytes(total);
}

// Text and fill are limited to 0..100, so a reported 130 shows as 100 with a full bar, while the
// colour is chosen from the figure as it came. An absent percent gives "--" and an empty bar. Only
// the title is translated here; the three lines must arrive translated.
QVariantMap monitorCapacityCard(const char* key, const char* title, Metric percent, const QString& valueLine,
                                const QString& stateLine, const QString& footnote) {
  return {{QStringLiteral("key"), QString::fromLatin1(key)},
          {QStringLiteral("title"), appTr(QString::fromLatin1(title))},
          {QStringLiteral("percentText"), percent ? formatMonitorPercent(std::clamp(*percent, 0.0, 100.0)) : QStringLiteral("--")},
          {QStringLiteral("fill"), monitorFill(percent)},
          {QStringLiteral("color"), monitorColorName(monitorLoadColor(percent))},
          {QStringLiteral("valueLine"), valueLine},
          {QStringLiteral("stateLine"), stateLine},
          {QStringLiteral("footnote"), footnote}};
}

QVariantMap monitorPressureRow(const char* title, const QString& value, const QString& detail, const QString& color,
                               double fill) {
  return {{QStringLiteral("title"), appTr(QString::fromLatin1(title))},
          {QStringLiteral("value"), value},
          {QStringLiteral("detail"), detail},
          {QStringLiteral("color"), color},
          {QStringLiteral("fill"), fill}};
}

}  // namespace

// The instant is cut to milliseconds, read as UTC and then moved to the machine's own time zone.
// The fraction is dropped, not rounded: 9.8 seconds shows as 09.
QString formatMonitorClock(protocol::UtcDateTime time) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
  return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toLocalTime().toString(QStringLiteral("HH:mm:ss"));
}

// Each limit belongs to the wider layout: 900 gives four columns, 899 gives two and 519 gives one.
int monitorActivityColumns(double width) { return width >= 900 ? 4 : width >= 520 ? 2 : 1; }
int monitorServerColumns(double width) { return width >= 920 ? 2 : 1; }
int monitorCapacityColumns(double width) { return width >= 1120 ? 3 : width >= 650 ? 2 : 1; }

QVariantList monitorActivityCards(const protocol::OnlineServerMonitorView& snapshot) {
  QVariantList cards;
  // Each tuple holds the metric name, the label to translate and the key's ending; the cards keep
  // this order. A missing metric still yields its card.
  for (const auto& [metric, label, key] : {std::tuple{"connectedPlayers", "Connected players", "players"},
                                           std::tuple{"activeMatches", "Active matches", "matches"},
                                           std::tuple{"rooms", "Rooms", "rooms"},
                                           std::tuple{"applicationProcessCount", "ZELK processes", "processes"}}) {
    cards.append(QVariantMap{{QStringLiteral("key"), QStringLiteral("monitor-activity-") + QString::fromLatin1(key)},
                             {QStringLiteral("value"), formatMonitorCount(snapshot.metric(metric))},
                             {QStringLiteral("label"), appTr(QString::fromLatin1(label))}});
  }
  return cards;
}

QVariantList monitorServerCards(const protocol::OnlineServerMonitorView& snapshot) {
  QVariantList cards;
  for (const auto& node : monitorServerNodes(snapshot)) {
    const auto id = QString::fromStdString(node.serverId);
    QVariantList stats;
    for (const auto& [metric, label] : {std::pair{"connectedPlayers", "Players"}, std::pair{"activeMatches", "Matches"},
                                        std::pair{"rooms", "Rooms"}, std::pair{"applicationProcessCount", "Workers"}}) {
      stats.append(QVariantMap{{QStringLiteral("value"), formatMonitorCount(node.metric(metric))},
                               {QStringLiteral("label"), appTr(QString::fromLatin1(label))}});
    }
    const auto cpu = node.metric("hostCpuPercent");
    const auto memory = node.metric("hostMemoryPercent");
    // Here and in the "/data" line below, a node without data disk figures is shown with its plain
    // disk figures.
    const auto data = monitorEither(node, "dataDiskPercent", "diskPercent");
    const auto receive = node.metric("networkReceiveBytesPerSecond");
    const auto transmit = node.metric("networkTransmitBytesPerSecond");
    // The load is that of the busier direction, not the sum: 30 received and 50 sent against a
    // capacity of 100 give 50, not 80. Without a positive capacity there is no percentage and the
    // bar stays empty.
    const auto network = monitorPercentage(monitorBusiestDirection(receive, transmit),
                                           node.metric("networkCapacityBytesPerSecond"));
    QVariantList lines;
    const auto line = [&lines](const char* label, const QString& value, Metric percent) {
      lines.append(QVariantMap{{QStringLiteral("label"), appTr(QString::fromLatin1(label))},
                               {QStringLiteral("value"), value},
                               {QStringLiteral("fill"), monitorFill(percent)},
                               {QStringLiteral("color"), monitorColorName(monitorLoadColor(percent))}});
    };
    line("CPU", formatMonitorPercent(cpu), cpu);
    line("Memory", monitorUsedOfTotal(node.metric("hostMemoryUsedBytes"), node.metric("hostMemoryTotalBytes")), memory);
    line("/data",
         monitorUsedOfTotal(monitorEither(node, "dataDiskUsedBytes", "diskUsedBytes"),
                            monitorEither(node, "dataDiskTotalBytes", "diskTotalBytes")),
         data);
    line("Network",
         QStringLiteral("↓ ") + formatMonitorRate(receive) + QStringLiteral("  ↑ ") + formatMonitorRate(transmit),
         network);
    // The presence of a connection limit makes the choice: with one the footer shows usage,
    // without one it names monitorDatabaseHostNode as the place of the database.
    const auto maxConnections = node.metric("postgresMaxConnections");
    const auto footer =
        maxConnections ? appTrFilled(QStringLiteral("PostgreSQL: {used} / {max} connections"), {{QStringLiteral("used"), formatMonitorCount(node.metric("postgresConnections"))}, {QStringLiteral("max"), formatMonitorCount(maxConnections)}})
                       : appTrFilled(QStringLiteral("PostgreSQL: remote database on {node}"), {{QStringLiteral("node"), QString::fromLatin1(monitorDatabaseHostNode)}});
    // A node that is not stale but carries no metrics at all also reads OFFLINE.
    const bool live = !node.stale && !node.metrics.empty();
    // When the snapshot lists no servers, the one node made from it takes servingServerId as its
    // id and so is marked as serving; without a servingServerId no card is.
    cards.append(QVariantMap{
        {QStringLiteral("key"), QStringLiteral("monitor-server-") + id},
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), QString::fromStdString(node.displayName)},
        {QStringLiteral("sampleLine"), appTrFilled(QStringLiteral("{server} • sample {time}"),
                                                     {{QStringLiteral("server"), id}, {QStringLiteral("time"), formatMonitorClock(node.sampledAtUtc)}})},
        {QStringLiteral("pill"), live ? QStringLiteral("LIVE") : QStringLiteral("OFFLINE")},
        {QStringLiteral("serving"), snapshot.servingServerId && *snapshot.servingServerId == node.serverId},
        {QStringLiteral("stats"), stats},
        {QStringLiteral("lines"), lines},
        {QStringLiteral("footer"), footer}});
  }
  return cards;
}

QVariantList monitorCapacityCards(const protocol::OnlineServerMonitorView& snapshot) {
  const auto metric = [&snapshot](std::string_view name) { return snapshot.metric(name); };
  QVariantList cards;
  const auto cpu = metric("hostCpuPercent");
  cards.append(monitorCapacityCard(
      "monitor-capacity-cpu", "CPU", cpu,
      cpu ? appTrFilled(QStringLiteral("{percent} used"), {{QStringLiteral("percent"), formatMonitorPercent(cpu)}}) : appTr(QStringLiteral("Waiting for sample")),
      monitorRemainingPercentLabel(cpu),
      appTrFilled(QStringLiteral("{count} threads | load {load}"), {{QStringLiteral("count"), formatMonitorCount(metric("hostCpuLogicalCount"))}, {QStringLiteral("load"), formatMonitorDecimal(metric("hostLoad1"))}})));
  // The large figure and the bar use the percent handed in, not one worked out from used and
  // total. Only the state line is taken from monitorByteCapacity, as monitorCapacityCard derives
  // the rest.
  const auto bytesCard = [&cards](const char* key, const char* title, Metric used, Metric total, Metric percent,
                                  const QString& footnote) {
    const auto figures = monitorByteCapacity(used, total, percent);
    cards.append(monitorCapacityCard(key, title, percent, monitorUsedOfTotal(used, total), figures.stateLine, footnote));
  };
  bytesCard("monitor-capacity-memory", "Memory", metric("hostMemoryUsedBytes"), metric("hostMemoryTotalBytes"),
            metric("hostMemoryPercent"),
            appTrFilled(QStringLiteral("ZELK processes: {size}"), {{QStringLiteral("size"), formatMonitorBytes(metric("applicationMemoryBytes"))}}));
  // Without data disk metrics this card reads the same metrics as the system storage card below,
  // so both then show the same usage.
  bytesCard("monitor-capacity-data-disk", "Data storage (/data)",
            monitorEither(snapshot, "dataDiskUsedBytes", "diskUsedBytes"),
            monitorEither(snapshot, "dataDiskTotalBytes", "diskTotalBytes"),
            monitorEither(snapshot, "dataDiskPercent", "diskPercent"),
            appTr(QStringLiteral("Combined operational storage on both servers")));
  bytesCard("monitor-capacity-root-disk", "System storage (/)", metric("diskUsedBytes"), metric("diskTotalBytes"),
            metric("diskPercent"), appTr(QStringLiteral("OS, releases, logs and temporary files")));
  const auto connections = metric("postgresConnections");
  const auto maxConnections = metric("postgresMaxConnections");
  // With 50 of 200 in use this is 25, and the state line gives 150 free and 75 percent. With 210
  // of 200 the free count is held at 0 and the percentage at 100, so the line gives 0 free and 0
  // percent instead of negative figures.
  const auto postgres = monitorPercentage(connections, maxConnections);
  const auto postgresState =
      connections && maxConnections
          ? appTrFilled(QStringLiteral("{free} connections free ({percent})"), {{QStringLiteral("free"), QString::number(static_cast<long long>(std::round(std::max(0.0, *maxConnections - *connections))))}, {QStringLiteral("percent"), formatMonitorPercent(100 - postgres.value_or(0))}})
          : appTr(QStringLiteral("Capacity unavailable"));
  cards.append(monitorCapacityCard(
      "monitor-capacity-postgres", "PostgreSQL connections", postgres,
      formatMonitorCount(connections) + QStringLiteral(" / ") + formatMonitorCount(maxConnections), postgresState,
      appTrFilled(QStringLiteral("{count} requests waiting"), {{QStringLiteral("count"), formatMonitorCount(metric("databasePoolWaiting"))}})));
  const auto receive = metric("networkReceiveBytesPerSecond");
  const auto transmit = metric("networkTransmitBytesPerSecond");
  const auto network = monitorNetworkCapacity(receive, transmit, metric("networkCapacityBytesPerSecond"));
  cards.append(monitorCapacityCard(
      "monitor-capacity-network", "Public network (combined)", network.percent,
      appTrFilled(QStringLiteral("Down {down} | Up {up}"), {{QStringLiteral("down"), formatMonitorRate(receive)}, {QStringLiteral("up"), formatMonitorRate(transmit)}}),
      network.stateLine, appTr(QStringLiteral("Combined headroom; percentage uses the busiest direction"))));
  return cards;
}

QVariantList monitorPressureRows(const protocol::OnlineServerMonitorView& snapshot) {
  const auto metric = [&snapshot](std::string_view name) { return snapshot.metric(name); };
  // Absence becomes -1 here because monitorFill would return 0 for it, which means an empty bar
  // and not a row without one.
  const auto byLoad = [](Metric percent) {
    return std::pair{monitorColorName(monitorLoadColor(percent)), percent ? monitorFill(percent) : -1.0};
  };
  const auto byHealth = [](bool healthy) { return healthy ? QStringLiteral("green") : QStringLiteral("orange"); };
  QVariantList rows;
  const auto loop = monitorEventLoopRow(metric("eventLoopLagMilliseconds"), metric("eventLoopBudgetMilliseconds"));
  const auto [loopColor, loopFill] = byLoad(loop.percent);
  rows.append(monitorPressureRow("Event-loop latency", loop.value, loop.detail, loopColor, loopFill));
  const auto queued = metric("roomExecutionQueued");
  // 25 queued against a capacity of 100 fill a quarter of the bar. If either figure is missing
  // there is no percentage: the row loses its bar but keeps its texts.
  const auto [queueColor, queueFill] = byLoad(monitorPercentage(queued, metric("roomExecutionQueueCapacity")));
  rows.append(monitorPressureRow(
      "Game action queue", appTrFilled(QStringLiteral("{count} queued"), {{QStringLiteral("count"), formatMonitorCount(queued)}}),
      appTrFilled(QStringLiteral("{count} currently running"), {{QStringLiteral("count"), formatMonitorCount(metric("roomExecutionRunning"))}}), queueColor,
      queueFill));
  // This row compares the queue with no capacity, so it has no bar: one queued job turns it
  // orange, while 0 and an absent count both read green. The PostgreSQL row below follows the same
  // rule.
  const auto replays = metric("replayJobsQueued");
  rows.append(monitorPressureRow(
      "Replay finalization", appTrFilled(QStringLiteral("{count} queued"), {{QStringLiteral("count"), formatMonitorCount(replays)}}),
      appTrFilled(QStringLiteral("{count} running | oldest {age}"), {{QStringLiteral("count"), formatMonitorCount(metric("replayJobsRunning"))}, {QStringLiteral("age"), formatMonitorSeconds(metric("replayOldestQueuedSeconds"))}}),
      byHealth(!replays || *replays == 0), -1));
  const auto waiting = metric("databasePoolWaiting");
  rows.append(monitorPressureRow(
      "PostgreSQL waiting", appTrFilled(QStringLiteral("{count} requests"), {{QStringLiteral("count"), formatMonitorCount(waiting)}}),
      appTrFilled(QStringLiteral("{count} active pool connections"), {{QStringLiteral("count"), formatMonitorCount(metric("databasePoolActive"))}}),
      byHealth(!waiting || *waiting == 0), -1));
  const auto up = metric("monitorTargetsUp");
  const auto total = metric("monitorTargetsTotal");
  const auto targets = monitorPercentage(up, total);
  // With 3 of 4 up the bar fills to 0.75 in the error colour; 4 of 4 fills it in green. 0 of 0 is
  // healthy but has no percentage, so that row is green without a bar.
  const bool healthy = total && up && *up == *total;
  // A row with a bar is green when healthy and in the error colour otherwise; without figures
  // it has no bar and turns orange.
  rows.append(monitorPressureRow(
      "Monitored services",
      appTrFilled(QStringLiteral("{up} / {total} online"), {{QStringLiteral("up"), formatMonitorCount(up)}, {QStringLiteral("total"), formatMonitorCount(total)}}),
      appTr(QStringLiteral("ZELK workers, replay worker, host and PostgreSQL")),
      targets ? (healthy ? QStringLiteral("green") : QStringLiteral("error")) : byHealth(healthy),
      targets ? monitorFill(targets) : -1.0));
  return rows;
}

// Starts with empty requests, so state_ exists and the getters work before a client is set, while
// nothing is asked for yet.
MonitorScreenModel::MonitorScreenModel(QObject* parent)
    : QObject(parent), scheduler_(&QtEventLoopScheduler::instance()) {
  followLanguage();
  rebuildState({});
}

// Takes the requests directly, so client() stays null until setClient is called. The scheduler is
// kept by pointer and must outlive the model.
MonitorScreenModel::MonitorScreenModel(Scheduler& scheduler, MonitorScreenState::Requests requests, QObject* parent)
    : QObject(parent), scheduler_(&scheduler) {
  followLanguage();
  rebuildState(std::move(requests));
}

void MonitorScreenModel::followLanguage() {
  // The texts are looked up when read: a language switch only has to tell the view.
  connect(&CurrentLocalization::instance(), &CurrentLocalization::changed, this, &MonitorScreenModel::changed);
}

MonitorScreenModel::~MonitorScreenModel() = default;

// The order matters. isAdministrator is copied before requests is moved from. Replacing state_
// destroys the old state, so its snapshot goes and its late reply is ignored. The changed callback
// is set before setActive, which can start a request and report loading at once. Passing active_
// on lets a new client start polling without the view switching the section off and on.
void MonitorScreenModel::rebuildState(MonitorScreenState::Requests requests) {
  isAdministrator_ = requests.isAdministrator;
  state_ = std::make_unique<MonitorScreenState>(*scheduler_, std::move(requests));
  state_->changed = [this] { Q_EMIT changed(); };
  Q_EMIT clientChanged();
  Q_EMIT changed();
  state_->setActive(active_);
}

QObject* MonitorScreenModel::client() const { return client_; }

// An object of another type casts to null and counts as no client. Setting the same client again
// is ignored, which keeps its snapshot and poll. Null rebuilds even when client_ already reads
// null, as it does once the object is destroyed, so the state made for that client is dropped too.
void MonitorScreenModel::setClient(QObject* client) {
  auto* online = qobject_cast<OnlineGameClient*>(client);
  if (online == client_ && online != nullptr) return;
  client_ = online;
  if (online == nullptr) {
    rebuildState({});
    return;
  }
  rebuildState({.snapshot = [online] { return online->getServerMonitorSnapshot(); },
                .isAdministrator = [online] {
                  // The account is looked up at each call, so the answer follows the account the
                  // client holds at that moment; no account means no access.
                  return online->account() && online->account()->profile == protocol::OnlineAccountProfile::admin;
                }});
}

// MonitorScreenState::setActive restarts the poll even for an unchanged value, so repeats are
// stopped here.
void MonitorScreenModel::setActive(bool active) {
  if (active == active_) return;
  active_ = active;
  state_->setActive(active);
  Q_EMIT activeChanged();
}

bool MonitorScreenModel::accessGranted() const { return isAdministrator_ && isAdministrator_(); }

// A failed refresh keeps the last snapshot, so this line goes on showing the time of the last good
// sample while problemLine carries the error.
QString MonitorScreenModel::sampleLine() const {
  const auto& snapshot = state_->snapshot();
  if (!snapshot) return appTr(QStringLiteral("Connecting to cluster telemetry..."));
  const auto time = formatMonitorClock(snapshot->sampledAtUtc);
  if (!snapshot->servingServerId) return appTrFilled(QStringLiteral("Live sample at {time}"), {{QStringLiteral("time"), time}});
  return appTrFilled(QStringLiteral("Live sample at {time} • connected through {server}"),
                     {{QStringLiteral("time"), time}, {QStringLiteral("server"), QString::fromStdString(*snapshot->servingServerId)}});
}

QString MonitorScreenModel::serversSubtitle() const {
  return appTrFilled(QStringLiteral("Live activity and hardware for each {provider} node"), {{QStringLiteral("provider"), QString::fromLatin1(monitorHostingProvider)}});
}

// Each read builds the list anew from the current snapshot; before the first reply it is empty, as
// are the three lists below.
QVariantList MonitorScreenModel::activityCards() const {
  return state_->snapshot() ? monitorActivityCards(*state_->snapshot()) : QVariantList{};
}
QVariantList MonitorScreenModel::serverCards() const {
  return state_->snapshot() ? monitorServerCards(*state_->snapshot()) : QVariantList{};
}
QVariantList MonitorScreenModel::capacityCards() const {
  return state_->snapshot() ? monitorCapacityCards(*state_->snapshot()) : QVariantList{};
}
QVariantList MonitorScreenModel::pressureRows() const {
  return state_->snapshot() ? monitorPressureRows(*state_->snapshot()) : QVariantList{};
}

}  // namespace zelk::online::monitor
