// Rules-authoritative matches over loopback TLS: 100 real clients in 50 private
// rooms on one stand-in, every match playing its plain steps (keep the hand,
// move on, end the turn) as fast as the server answers. Reports actions per
// second and the time from a submission to its acknowledgement.
#include "online/online_game_client.h"

#include "zelk_build_settings.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

using namespace zelk::online;
using zelk::engine::GameAction;
using zelk::engine::GameActionType;

// QCoreApplication keeps references to argc and argv for its whole life, so they are static like
// the application itself. The first call builds it, and later calls return the same object.
QCoreApplication& application() {
  static int argc = 1;
  static char name[] = "zelk_online_benchmarks";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

// Waits without blocking the event loop: replies and signals are delivered on this thread inside
// processEvents, and that is what lets the condition turn true. The condition is tested before the
// clock, so one that already holds succeeds at once. False means more than timeoutMs passed.
bool spinUntil(const std::function<bool()>& condition, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// Turns an asynchronous client call into a blocking one for the setup. It throws after 60 seconds,
// so get() is reached only on a finished future.
template <typename T>
T settled(const Future<T>& future) {
  if (!spinUntil([&] { return future.isDone(); }, 60'000)) throw std::runtime_error("timed out");
  return future.get();
}

// Owns the server process for one benchmark run. The constructor returns only once the server has
// printed its ports, so `servers` is filled before a client can copy it.
struct Standin {
  Standin() {
    application();
    process.setProgram(QStringLiteral(ZELK_SERVER_EXECUTABLE));
    // Port 0 leaves the choice of a free port to the system, so the real numbers have to be read
    // back from the server's output.
    process.setArguments({QStringLiteral("--production-ports"), QStringLiteral("0,0"), QStringLiteral("--development-port"),
                          QStringLiteral("0"), QStringLiteral("--content-port"), QStringLiteral("0"),
                          QStringLiteral("--data-dir"), folder.filePath(QStringLiteral("data"))});
    process.start();
    QByteArray output;
    static const QRegularExpression ready(QStringLiteral(R"(production=(\d+),(\d+) development=(\d+))"));
    // The 30 seconds apply to each wait for output, not to the whole start. Output is accumulated
    // because the ready line may arrive in pieces.
    while (process.waitForReadyRead(30'000)) {
      output += process.readAllStandardOutput();
      if (const auto match = ready.match(QString::fromUtf8(output)); match.hasMatch()) {
        const auto url = [](const QString& port) { return QStringLiteral("wss://localhost:%1/ws").arg(port); };
        // A line "production=4001,4002 development=4003" gives two production URLs on 4001 and
        // 4002 and the development URL on 4003.
        servers = {.productionServerUrls = {url(match.captured(1)), url(match.captured(2))},
                   .developmentServerUrl = url(match.captured(3)),
                   .defaultServerUrl = {},
                   .contentServerBase = {}};
        return;
      }
    }
    throw std::runtime_error("the stand-in did not start: " + output.toStdString());
  }
  ~Standin() {
    // The server gets five seconds to end by itself before it is killed.
    process.terminate();
    if (!process.waitForFinished(5'000)) process.kill();
  }
  // Declared before the process so that it is destroyed after it: the data directory is removed
  // once the server no longer runs.
  QTemporaryDir folder;
  QProcess process;
  OnlineServerSettings servers;
};

// Picks the first keep, advance or end-turn hint in the order the snapshot lists them. Nothing is
// returned before the first snapshot, while an action is pending, or when no such hint is offered,
// so the caller can simply ask again on a later pass.
std::optional<GameAction> plainStep(const OnlineGameClient& client) {
  if (!client.snapshot() || client.hasPendingActions()) return std::nullopt;
  for (const auto& hint : client.snapshot()->legalActions) {
    if (hint.type == GameActionType::keepOpeningHand || hint.type == GameActionType::advancePhase ||
        hint.type == GameActionType::endTurn) {
      return GameAction{.type = hint.type, .playerId = hint.playerId};
    }
  }
  return std::nullopt;
}

void fiftyMatchesOverLoopback(benchmark::State& state) {
  constexpr int matches = 50;
  constexpr int actionsPerMatch = 30;
  Standin standin;
  QtEventLoopScheduler scheduler;
  QNetworkAccessManager network;
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  // The certificate file's path is passed with its explicit length, so it need not end in a null
  // character.
  tls.setCaCertificates(QSslCertificate::fromPath(
      QString::fromUtf8(zelk::build::trustedCaFile.data(), static_cast<qsizetype>(zelk::build::trustedCaFile.size()))));
  std::vector<std::unique_ptr<OnlineGameClient>> clients;
  for (int index = 0; index < 2 * matches; ++index) {
    OnlineGameClient::Dependencies deps;
    // Clients hold a pointer to the scheduler, which is declared before them and so outlives them.
    deps.scheduler = &scheduler;
    // Catalog synchronisation finishes at once and picture setup does nothing, which keeps card
    // content out of the setup.
    deps.synchronizeCatalog = [](const QString&) { return Future<void>::ready(); };
    deps.configureCardPictures = [](const QString&, const QString&) {};
    deps.servers = standin.servers;
    auto& client = *clients.emplace_back(std::make_unique<OnlineGameClient>(deps));
    const auto email = "player" + std::to_string(index) + "@example.test";
    const auto start = settled(client.registerAccount(email, "long-password", "long-password", standin.servers.productionServerUrls[0]));
    // Fetching this URL stands in for opening the link in the verification mail, and it comes
    // before the flow is completed.
    QNetworkRequest request(QUrl(client.resolveServerHttpUrl(QString::fromStdString(start.developmentUrl.value_or("")))));
    request.setSslConfiguration(tls);
    auto* reply = network.get(request);
    spinUntil([&] { return reply->isFinished(); }, 30'000);
    reply->deleteLater();
    (void)settled(client.completeEmailVerification(start.flowId));
    (void)settled(client.setUsername("Player" + std::to_string(index)));
  }
  for (int match = 0; match < matches; ++match) {
    // Clients pair up by index: match 3 is played by clients 6 and 7.
    auto& host = *clients[2 * match];
    auto& guest = *clients[2 * match + 1];
    const auto room = settled(host.createPrivateRoom("starter-st01", zelk::protocol::OnlinePrivateRoomFormat::standard, "", false));
    (void)settled(guest.joinPrivateRoom(*room.privateRoomCode, "starter-st02", ""));
    // The join has settled for the guest, but the host learns of it through its own events, so the
    // first player is chosen only after the host's room shows the guest.
    spinUntil([&] { return host.room() && host.room()->guestPlayerId; }, 30'000);
    host.chooseFirstPlayer(true);
  }
  spinUntil([&] { return std::all_of(clients.begin(), clients.end(), [](const auto& c) { return c->snapshot().has_value(); }); }, 60'000);

  for (auto _ : state) {
    std::vector<double> latenciesMs;
    // Holds the action id and submission time for each client still owed an answer; an entry is
    // erased when the answer arrives.
    std::map<OnlineGameClient*, std::pair<std::string, qint64>> waiting;
    std::vector<int> played(matches, 0);
    QElapsedTimer clock;
    clock.start();
    std::vector<QMetaObject::Connection> listening;
    for (auto& client : clients) {
      auto* watched = client.get();
      // `changed` says only that something changed, so the handler compares action ids before it
      // counts an answer. Rejections count as answers too, otherwise a refused action would hold
      // up its match until the timeout.
      listening.push_back(QObject::connect(watched, &OnlineGameClient::changed, [&, watched] {
        const auto found = waiting.find(watched);
        if (found == waiting.end()) return;
        const auto answered = [&](const auto& ack) { return ack && ack->actionId == found->second.first; };
        if (!answered(watched->lastAcceptedAction()) && !answered(watched->lastRejectedAction())) return;
        latenciesMs.push_back(static_cast<double>(clock.nsecsElapsed() - found->second.second) / 1e6);
        waiting.erase(found);
      }));
    }
    const auto started = clock.nsecsElapsed();
    // The condition does the playing: each pass submits at most one action per match, and the
    // event processing between passes delivers the answers.
    spinUntil([&] {
      bool done = true;
      for (int match = 0; match < matches; ++match) {
        if (played[match] >= actionsPerMatch) continue;
        done = false;
        for (auto* player : {clients[2 * match].get(), clients[2 * match + 1].get()}) {
          // An unanswered action of either player holds back both, so at most one action per match
          // and 50 in all are in flight.
          if (waiting.contains(clients[2 * match].get()) || waiting.contains(clients[2 * match + 1].get())) break;
          if (const auto step = plainStep(*player)) {
            const auto id = player->submitAction(*step);
            waiting[player] = {id, clock.nsecsElapsed()};
            ++played[match];
            break;
          }
        }
      }
      // `played` counts submissions, so the run also waits for the last answers to come in.
      return done && waiting.empty();
    }, 300'000);
    const double seconds = static_cast<double>(clock.nsecsElapsed() - started) / 1e9;
    // The handlers capture this iteration's locals by reference and must be gone before those
    // leave scope.
    for (const auto& connection : listening) QObject::disconnect(connection);
    std::sort(latenciesMs.begin(), latenciesMs.end());
    state.counters["actions"] = static_cast<double>(latenciesMs.size());
    state.counters["actions_per_s"] = static_cast<double>(latenciesMs.size()) / seconds;
    if (!latenciesMs.empty()) {
      state.counters["p50_ms"] = latenciesMs[latenciesMs.size() / 2];
      // With all 1,500 actions answered, the median is element 750 and the 99th percentile element
      // 1,485 of the sorted times.
      state.counters["p99_ms"] = latenciesMs[latenciesMs.size() * 99 / 100];
    }
  }
}
// Wall time is used because much of the work happens in the server process, which this thread's
// CPU time would miss.
BENCHMARK(fiftyMatchesOverLoopback)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
