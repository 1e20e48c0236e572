// What the end of a match and the answers to replays already built cost the stand-in's
// event loop, measured from outside: a zelk_server process with clients on loopback TLS
// and a pinger of its own, signed out, pinging every 20 ms on a thread of its own.
//
// BM_MatchEndsAtOnce: pairs of players (whole snapshots) each play a private match for a
// number of plain actions (keep the hand, move on, end the turn); then every guest
// concedes in the same moment. The counters: the pinger's round trips (p50, p99, max)
// from the concessions until every player has their last message and their replay is
// ready, the loop's CPU per match end (raw, and net of what the pinger alone costs it),
// the sockets' threads' CPU per match end, the slowest last message and the peak memory.
//
// BM_BuiltReplayRequests: players (wire v2, no compact replays) each hold the replay of a
// long match (150 actions), asked for once before the measure; each then asks for it 15
// times at once, expanded (`branch` 0) or a position of it (`branch` 1), every answer one
// the server made already. The counters as above, per request.
//
// BM_FriendsMatchEndsAtOnce: as BM_MatchEndsAtOnce, but the two players of each match are
// friends with a conversation of `posts` messages, stored before the stand-in starts; the
// window lasts until both players are told of the result and of the replay posted to it.
//
// BM_PresenceToOnlineFriends: a player with `friends` friends online (wire v2, each holding
// its social state) plays `matches` private matches, one after the other, against a player
// who is not a friend and concedes; every start and end tells each friend. Counted per match,
// once every friend has been told.
//
// BM_ReplayListRequests: `players` players each hold `replays` replays of a long match,
// stored before the stand-in starts; each then asks for their list `asks` times at once.
// Counted per request: the answers, and those refused for asking too often.
//
// ZELK_BENCHMARK_SERVER names another server executable to compare against, and
// ZELK_BENCHMARK_TRUSTED_CA the authority its build signed its certificate with.
#include "zelk_build_settings.h"

#include "game_action_json.h"
#include "game_engine.h"
#include "accounts/account_service.h"
#include "matches/match_replays.h"
#include "matches/match_wire_forms.h"
#include "replays/replay_service.h"
#include "online_envelope.h"
#include "social_records.h"
#include "wire_frames.h"
#include "standin_benchmark_support.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <array>
#include <chrono>
#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace match_end_load_benchmark {

using zelk::protocol::OnlineEnvelope;
using standin_benchmark_support::application;
using standin_benchmark_support::ask;
using standin_benchmark_support::Connection;
using standin_benchmark_support::coresOf;
using standin_benchmark_support::httpsRequest;
using standin_benchmark_support::longReplay;
using standin_benchmark_support::runNextEvents;
using standin_benchmark_support::runUntil;
using standin_benchmark_support::Server;
using standin_benchmark_support::signedInPlayer;
using standin_benchmark_support::trustedTls;

// Another client: a signed-out connection on a thread of its own, pinging every 20 ms
// whether or not the last ping is answered (a stall shows in every ping it holds), its
// round trips kept while `measuring` is set.
class Pinger {
 public:
  explicit Pinger(quint16 port) : thread_(QThread::create([this, port] { run(port); })) { thread_->start(); }
  ~Pinger() {
    stop_ = true;
    thread_->wait(60'000);
  }
  std::atomic<bool> measuring{false};
  [[nodiscard]] std::vector<double> roundTrips() {
    const std::scoped_lock lock(mutex_);
    return ms_;
  }
  void clear() {
    const std::scoped_lock lock(mutex_);
    ms_.clear();
  }
  // The seconds its thread has waited, runnable, for a core so far.
  [[nodiscard]] double waitSeconds() const {
    QFile schedstat(QStringLiteral("/proc/self/task/%1/schedstat").arg(tid_.load()));
    if (!schedstat.open(QIODevice::ReadOnly)) return 0;
    return static_cast<double>(schedstat.readAll().split(' ').value(1).toLongLong()) / 1e9;
  }

 private:
  void run(quint16 port) {
    tid_ = static_cast<pid_t>(::gettid());
    Connection connection(port);
    if (!runUntil([&] { return connection.greeted(); }, 60'000)) return;
    QElapsedTimer clock;
    clock.start();
    // When each ping still unanswered was sent, and whether it is measured, by its number.
    std::map<std::uint64_t, std::pair<qint64, bool>> sent;
    connection.onEnvelope = [&](const OnlineEnvelope& envelope) {
      if (envelope.type != "pong" || !envelope.requestId) return;
      const auto ping = sent.find(std::stoull(envelope.requestId->substr(2)));
      if (ping == sent.end()) return;
      if (ping->second.second) {
        const std::scoped_lock lock(mutex_);
        ms_.push_back(static_cast<double>(clock.nsecsElapsed() - ping->second.first) / 1e6);
      }
      sent.erase(ping);
    };
    std::uint64_t number = 0;
    qint64 lastMs = -20;
    QTimer tick;
    while (!stop_) {
      if (clock.elapsed() - lastMs >= 20) {
        lastMs = clock.elapsed();
        sent[++number] = {clock.nsecsElapsed(), measuring.load()};
        connection.sendText(R"({"type":"ping","payload":{},"requestId":"p-)" + QByteArray::number(number) + R"("})");
      }
      runNextEvents(tick, 1);
    }
    connection.close();
  }

  std::atomic<bool> stop_{false};
  std::atomic<pid_t> tid_{0};
  std::mutex mutex_;
  std::vector<double> ms_;
  std::unique_ptr<QThread> thread_;
};

double quantile(std::vector<double> values, double at) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(at * static_cast<double>(values.size() - 1))];
}

// What the loop spends on one ping with nothing else on the server, over a few seconds.
double loopSecondsPerPing(const Server& server, Pinger& pinger) {
  pinger.clear();
  const double before = server.loopCpuSeconds();
  pinger.measuring = true;
  QThread::msleep(3'000);
  pinger.measuring = false;
  const double spent = server.loopCpuSeconds() - before;
  const auto pings = pinger.roundTrips().size();
  pinger.clear();
  return pings > 0 ? spent / static_cast<double>(pings) : 0;
}

// The CPU seconds this program has used so far, its clients' threads and the pinger's.
double ownCpuSeconds() {
  rusage used{};
  getrusage(RUSAGE_SELF, &used);
  const auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6; };
  return seconds(used.ru_utime) + seconds(used.ru_stime);
}

// The measured window, from its start on: the pinger's round trips; the loop's and the
// sockets' threads' CPU per unit of work, raw and net of the pinger's own cost; how long
// the loop, the sockets' threads and the pinger waited for a core meanwhile, and what this
// program's own clients spent of the machine.
class Window {
 public:
  Window(const Server& server, const Pinger& pinger)
      : server_(server), pinger_(pinger), loop_(server.loopCpuSeconds()), sockets_(server.socketThreadsCpuSeconds()),
        loopWait_(server.loopWaitSeconds()), socketsWait_(server.socketThreadsWaitSeconds()),
        pingerWait_(pinger.waitSeconds()), own_(ownCpuSeconds()) {}

  void print(benchmark::State& state, const std::string& unit, std::int64_t units, const std::vector<double>& pingMs,
             double perPing) const {
    const double loopSeconds = server_.loopCpuSeconds() - loop_;
    const double socketSeconds = server_.socketThreadsCpuSeconds() - sockets_;
    const double perUnit = units > 0 ? 1000.0 / static_cast<double>(units) : 0;
    state.counters["pings"] = static_cast<double>(pingMs.size());
    state.counters["ping_p50_ms"] = quantile(pingMs, 0.50);
    state.counters["ping_p99_ms"] = quantile(pingMs, 0.99);
    state.counters["ping_max_ms"] = quantile(pingMs, 1.0);
    state.counters["loop_cpu_per_" + unit + "_ms"] = loopSeconds * perUnit;
    state.counters["loop_cpu_per_" + unit + "_net_ms"] =
        std::max(0.0, loopSeconds - perPing * static_cast<double>(pingMs.size())) * perUnit;
    state.counters["socket_threads_cpu_per_" + unit + "_ms"] = socketSeconds * perUnit;
    state.counters["socket_threads_cpu_ms"] = socketSeconds * 1000.0;
    state.counters["loop_wait_ms"] = (server_.loopWaitSeconds() - loopWait_) * 1000.0;
    state.counters["socket_threads_wait_ms"] = (server_.socketThreadsWaitSeconds() - socketsWait_) * 1000.0;
    state.counters["pinger_wait_ms"] = (pinger_.waitSeconds() - pingerWait_) * 1000.0;
    state.counters["benchmark_cpu_ms"] = (ownCpuSeconds() - own_) * 1000.0;
    state.counters["peak_mib"] = server_.peakMemoryMiB();
  }

 private:
  const Server& server_;
  const Pinger& pinger_;
  double loop_;
  double sockets_;
  double loopWait_;
  double socketsWait_;
  double pingerWait_;
  double own_;
};

// One player of a private match on whole snapshots, and what the server last showed it.
struct Seat {
  std::unique_ptr<Connection> connection;
  boost::json::array legal;
  std::int64_t sequence = -1;
  bool finished = false;
  bool replayReady = false;
  int posts = 0;

  // Takes in what arrived.
  void absorb() {
    while (!connection->inbox.empty()) {
      const auto envelope = std::move(connection->inbox.front());
      connection->inbox.pop_front();
      if (envelope.type == "replayReady") replayReady = true;
      if (envelope.type == "friendMessageReceived") ++posts;
      const boost::json::object* shown = nullptr;
      if (envelope.type == "matchSnapshot") shown = &envelope.payload;
      if (envelope.type == "actionAccepted" || envelope.type == "opponentAction") {
        if (const auto* inner = envelope.payload.if_contains("snapshot")) shown = &inner->as_object();
      }
      if (shown == nullptr) continue;
      sequence = shown->at("serverActionSequence").to_number<std::int64_t>();
      legal = shown->at("legalActions").as_array();
      finished = shown->at("view").at("status") == "finished";
    }
  }
  // The next plain step this player may take: keep the hand, move on, end the turn.
  [[nodiscard]] std::optional<zelk::engine::GameAction> plainStep() const {
    using zelk::engine::GameActionType;
    for (const auto& value : legal) {
      const auto hint = zelk::protocol::gameActionHintFromJson(value.as_object());
      if (hint.type == GameActionType::keepOpeningHand || hint.type == GameActionType::advancePhase ||
          hint.type == GameActionType::endTurn) {
        return zelk::engine::GameAction{.type = hint.type, .playerId = hint.playerId};
      }
    }
    return std::nullopt;
  }
};

void submit(Seat& seat, const zelk::engine::GameAction& action) {
  static std::atomic<std::uint64_t> actions{0};
  OnlineEnvelope envelope;
  envelope.type = "submitAction";
  envelope.actionId = "a-" + std::to_string(++actions);
  envelope.payload = {{"action", zelk::protocol::gameActionToJson(action)}};
  seat.connection->send(envelope);
}

// Once every match has started, each takes `actions` plain steps together, every step of
// all of them answered before the next.
void playPlainSteps(std::vector<std::array<Seat, 2>>& matches, int actions) {
  const auto settled = [&](std::int64_t sequence) {
    return runUntil(
        [&] {
          for (auto& match : matches) {
            for (auto& seat : match) {
              seat.absorb();
              if (seat.sequence < sequence) return false;
            }
          }
          return true;
        },
        60'000);
  };
  if (!settled(0)) throw std::runtime_error("the matches did not start");
  for (int played = 1; played <= actions; ++played) {
    for (auto& match : matches) {
      for (auto& seat : match) {
        if (const auto step = seat.plainStep()) {
          submit(seat, *step);
          break;
        }
      }
    }
    if (!settled(played)) throw std::runtime_error("an action was not answered");
  }
}

void BM_MatchEndsAtOnce(benchmark::State& state) {
  const auto matchCount = static_cast<int>(state.range(0));
  const auto actionsBefore = static_cast<int>(state.range(1));
  for (auto _ : state) {
    Server server;
    const std::string stamp = std::to_string(QCoreApplication::applicationPid() % 100'000);
    std::vector<std::array<Seat, 2>> matches(static_cast<std::size_t>(matchCount));
    for (int number = 0; number < matchCount; ++number) {
      auto& [host, guest] = matches[static_cast<std::size_t>(number)];
      host.connection = signedInPlayer(server.port, "host" + std::to_string(number) + "_" + stamp, false);
      guest.connection = signedInPlayer(server.port, "guest" + std::to_string(number) + "_" + stamp, false);
      const auto created = ask(*host.connection, "createPrivateRoom",
                               {{"deckId", "starter-st01"}, {"format", "standard"}, {"timerEnabled", false}, {"playmatId", ""}});
      if (created.type != "roomCreated") throw std::runtime_error("no room: " + created.type);
      const auto code = created.payload.at("room").at("privateRoomCode");
      if (ask(*guest.connection, "joinPrivateRoom", {{"code", code}, {"deckId", "starter-st02"}}).type != "roomJoined") {
        throw std::runtime_error("not joined");
      }
      ask(*host.connection, "chooseFirstPlayer", {{"hostStarts", true}});
    }
    playPlainSteps(matches, actionsBefore);

    Pinger pinger(server.port);
    QThread::msleep(1'000);
    const double perPing = loopSecondsPerPing(server, pinger);
    const Window window(server, pinger);
    pinger.measuring = true;
    QElapsedTimer clock;
    clock.start();
    for (auto& match : matches) submit(match[1], {.type = zelk::engine::GameActionType::concede, .playerId = ""});
    std::vector<double> lastMessageMs;
    std::vector<bool> told(matches.size() * 2, false);
    const bool ended = runUntil(
        [&] {
          bool all = true;
          for (std::size_t index = 0; index < matches.size(); ++index) {
            for (std::size_t side = 0; side < 2; ++side) {
              auto& seat = matches[index][side];
              seat.absorb();
              if (seat.finished && !told[index * 2 + side]) {
                told[index * 2 + side] = true;
                lastMessageMs.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
              }
              all = all && seat.finished && seat.replayReady;
            }
          }
          return all;
        },
        120'000);
    // The pings a little longer: the replays' lists go out after they are ready.
    QThread::msleep(500);
    pinger.measuring = false;
    window.print(state, "match_end", matchCount, pinger.roundTrips(), perPing);
    state.counters["last_message_max_ms"] = quantile(lastMessageMs, 1.0);
    state.counters["all_ended"] = ended ? 1 : 0;
    state.counters["pinger_cpu_per_ping_ms"] = perPing * 1000.0;
    for (auto& match : matches) {
      for (auto& seat : match) seat.connection->close();
    }
  }
}
BENCHMARK(BM_MatchEndsAtOnce)
    ->ArgNames({"matches", "actions"})
    ->Args({50, 120})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// Runs `work` on the SQLite file of the stand-in's folder.
void onStoredFile(const Server& server, const char* file, const std::function<void(QSqlDatabase&)>& work) {
  {
    auto database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("benchmark_seed"));
    database.setDatabaseName(server.folder.filePath(QStringLiteral("data/") + QLatin1String(file)));
    if (!database.open()) throw std::runtime_error("cannot open " + std::string(file));
    database.transaction();
    work(database);
    if (!database.commit()) throw std::runtime_error("cannot seed " + std::string(file) + ": " + database.lastError().text().toStdString());
    database.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("benchmark_seed"));
}

void run(QSqlQuery& query) {
  if (!query.exec()) throw std::runtime_error("a seed failed: " + query.lastError().text().toStdString());
}

// Each asks the other: the second request answers the first.
void befriend(Connection& one, const std::string& oneName, Connection& other, const std::string& otherName) {
  if (ask(one, "sendFriendRequest", {{"username", otherName}}, 30'000, true).type != "mutationAccepted" ||
      ask(other, "sendFriendRequest", {{"username", oneName}}, 30'000, true).type != "mutationAccepted") {
    throw std::runtime_error("not friends");
  }
}

// A private match between the two, started with the host first.
void startMatch(Seat& host, Seat& guest) {
  const auto created = ask(*host.connection, "createPrivateRoom",
                           {{"deckId", "starter-st01"}, {"format", "standard"}, {"timerEnabled", false}, {"playmatId", ""}});
  if (created.type != "roomCreated") throw std::runtime_error("no room: " + created.type);
  const auto code = created.payload.at("room").at("privateRoomCode");
  if (ask(*guest.connection, "joinPrivateRoom", {{"code", code}, {"deckId", "starter-st02"}}).type != "roomJoined") {
    throw std::runtime_error("not joined");
  }
  ask(*host.connection, "chooseFirstPlayer", {{"hostStarts", true}});
}

void BM_FriendsMatchEndsAtOnce(benchmark::State& state) {
  const auto matchCount = static_cast<int>(state.range(0));
  const auto posts = static_cast<int>(state.range(1));
  constexpr int actionsBefore = 20;
  for (auto _ : state) {
    Server server;
    const std::string stamp = std::to_string(QCoreApplication::applicationPid() % 100'000);
    const auto nameOf = [&](const char* side, int number) { return side + std::to_string(number) + "_" + stamp; };
    std::vector<std::array<std::string, 2>> accountIds(static_cast<std::size_t>(matchCount));
    {
      std::vector<std::unique_ptr<Connection>> players;
      for (int number = 0; number < matchCount; ++number) {
        auto& ids = accountIds[static_cast<std::size_t>(number)];
        auto host = signedInPlayer(server.port, nameOf("host", number), false, &ids[0]);
        auto guest = signedInPlayer(server.port, nameOf("guest", number), false, &ids[1]);
        befriend(*host, nameOf("host", number), *guest, nameOf("guest", number));
        players.push_back(std::move(host));
        players.push_back(std::move(guest));
      }
      for (auto& player : players) player->close();
    }
    // Their conversations, as they stand after that many posts.
    server.restart([&] {
      onStoredFile(server, "social.sqlite", [&](QSqlDatabase& database) {
        std::int64_t order = 0;
        const auto sentAt = std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now()) - std::chrono::hours(1);
        for (int number = 0; number < matchCount; ++number) {
          const auto& ids = accountIds[static_cast<std::size_t>(number)];
          for (int post = 0; post < posts; ++post) {
            const int from = post % 2;
            zelk::protocol::OnlineFriendMessageView message{
                .messageId = "post-" + std::to_string(number) + "-" + std::to_string(post),
                .fromAccountId = ids[static_cast<std::size_t>(from)],
                .fromUsername = nameOf(from == 0 ? "host" : "guest", number),
                .toAccountId = ids[static_cast<std::size_t>(1 - from)],
                .toUsername = nameOf(from == 0 ? "guest" : "host", number),
                .body = "A message of an ordinary length, number " + std::to_string(post) + ", about the last game.",
                .createdAtUtc = sentAt + std::chrono::milliseconds(post)};
            message.messageType = "text";
            message.readAtUtc = message.createdAtUtc;
            QSqlQuery insert(database);
            insert.prepare(QStringLiteral("INSERT INTO friend_messages (message_id, from_id, to_id, sent_order, message) "
                                          "VALUES (?, ?, ?, ?, ?)"));
            insert.addBindValue(QString::fromStdString(message.messageId));
            insert.addBindValue(QString::fromStdString(message.fromAccountId));
            insert.addBindValue(QString::fromStdString(message.toAccountId));
            insert.addBindValue(static_cast<qlonglong>(++order));
            insert.addBindValue(QString::fromStdString(boost::json::serialize(message.toJson())));
            run(insert);
          }
        }
      });
    });
    std::vector<std::array<Seat, 2>> matches(static_cast<std::size_t>(matchCount));
    for (int number = 0; number < matchCount; ++number) {
      auto& [host, guest] = matches[static_cast<std::size_t>(number)];
      host.connection = signedInPlayer(server.port, nameOf("host", number), false);
      guest.connection = signedInPlayer(server.port, nameOf("guest", number), false);
      ask(*host.connection, "listSocial");
      ask(*guest.connection, "listSocial");
      startMatch(host, guest);
    }
    playPlainSteps(matches, actionsBefore);
    for (auto& match : matches) {
      for (auto& seat : match) seat.posts = 0;
    }

    Pinger pinger(server.port);
    QThread::msleep(1'000);
    const double perPing = loopSecondsPerPing(server, pinger);
    const Window window(server, pinger);
    pinger.measuring = true;
    for (auto& match : matches) submit(match[1], {.type = zelk::engine::GameActionType::concede, .playerId = ""});
    // Both posts, the result's and the replay's, reach both players.
    const bool ended = runUntil(
        [&] {
          for (auto& match : matches) {
            for (auto& seat : match) {
              seat.absorb();
              if (!seat.finished || !seat.replayReady || seat.posts < 2) return false;
            }
          }
          return true;
        },
        120'000);
    QThread::msleep(500);
    pinger.measuring = false;
    window.print(state, "match_end", matchCount, pinger.roundTrips(), perPing);
    state.counters["all_told"] = ended ? 1 : 0;
    state.counters["pinger_cpu_per_ping_ms"] = perPing * 1000.0;
    for (auto& match : matches) {
      for (auto& seat : match) seat.connection->close();
    }
  }
}
BENCHMARK(BM_FriendsMatchEndsAtOnce)
    ->ArgNames({"matches", "posts"})
    ->Args({50, 100})
    ->Args({50, 1'000})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

void BM_PresenceToOnlineFriends(benchmark::State& state) {
  const auto friendCount = static_cast<int>(state.range(0));
  const auto matchCount = static_cast<int>(state.range(1));
  for (auto _ : state) {
    Server server;
    const std::string stamp = std::to_string(QCoreApplication::applicationPid() % 100'000);
    Seat player;
    Seat opponent;
    const auto playerName = "player_" + stamp;
    player.connection = signedInPlayer(server.port, playerName, false);
    opponent.connection = signedInPlayer(server.port, "opponent_" + stamp, false);
    std::vector<std::unique_ptr<Connection>> friends;
    std::vector<int> told(static_cast<std::size_t>(friendCount), 0);
    for (int number = 0; number < friendCount; ++number) {
      const auto name = "friend" + std::to_string(number) + "_" + stamp;
      friends.push_back(signedInPlayer(server.port, name, true));
      befriend(*friends.back(), name, *player.connection, playerName);
      ask(*friends.back(), "listSocial");
      friends.back()->onEnvelope = [&told, number](const OnlineEnvelope& envelope) {
        const auto* cause = envelope.payload.if_contains("cause");
        if (envelope.type == "friendPresenceUpdated" || (cause != nullptr && *cause == "friendPresenceUpdated")) {
          ++told[static_cast<std::size_t>(number)];
        }
      };
    }
    Pinger pinger(server.port);
    QThread::msleep(1'000);
    const double perPing = loopSecondsPerPing(server, pinger);
    std::fill(told.begin(), told.end(), 0);
    const Window window(server, pinger);
    pinger.measuring = true;
    bool allTold = true;
    for (int match = 0; match < matchCount; ++match) {
      player.finished = opponent.finished = player.replayReady = opponent.replayReady = false;
      player.sequence = opponent.sequence = -1;
      startMatch(player, opponent);
      if (!runUntil([&] { player.absorb(); opponent.absorb(); return opponent.sequence >= 0; }, 60'000)) {
        throw std::runtime_error("the match did not start");
      }
      submit(opponent, {.type = zelk::engine::GameActionType::concede, .playerId = ""});
      if (!runUntil([&] {
            player.absorb();
            opponent.absorb();
            return player.finished && opponent.finished && player.replayReady && opponent.replayReady;
          }, 60'000)) {
        throw std::runtime_error("the match did not end");
      }
      // Each friend is told of the start and of the end.
      allTold = runUntil([&] {
        return std::all_of(told.begin(), told.end(), [&](int count) { return count >= 2 * (match + 1); });
      }, 60'000) && allTold;
      ask(*player.connection, "leaveRoom");
      ask(*opponent.connection, "leaveRoom");
    }
    pinger.measuring = false;
    window.print(state, "match", matchCount, pinger.roundTrips(), perPing);
    state.counters["all_told"] = allTold ? 1 : 0;
    state.counters["pinger_cpu_per_ping_ms"] = perPing * 1000.0;
  }
}
BENCHMARK(BM_PresenceToOnlineFriends)
    ->ArgNames({"friends", "matches"})
    ->Args({0, 10})
    ->Args({50, 10})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

void BM_ReplayListRequests(benchmark::State& state) {
  const auto playerCount = static_cast<int>(state.range(0));
  const auto replayCount = static_cast<int>(state.range(1));
  const auto asksEach = static_cast<int>(state.range(2));
  for (auto _ : state) {
    Server server;
    const std::string stamp = std::to_string(QCoreApplication::applicationPid() % 100'000);
    const auto nameOf = [&](int number) { return "lister" + std::to_string(number) + "_" + stamp; };
    std::vector<std::string> accountIds(static_cast<std::size_t>(playerCount));
    for (int number = 0; number < playerCount; ++number) {
      signedInPlayer(server.port, nameOf(number), true, &accountIds[static_cast<std::size_t>(number)])->close();
    }
    // Each player's replays, as finished matches leave them.
    server.restart([&] {
      onStoredFile(server, "replays.sqlite", [&](QSqlDatabase& database) {
        for (int number = 0; number < playerCount; ++number) {
          const auto& accountId = accountIds[static_cast<std::size_t>(number)];
          auto replay = longReplay("replay-listed-" + std::to_string(number), accountId);
          const auto finished = replay.summary.finishedAtUtc;
          for (int kept = 0; kept < replayCount; ++kept) {
            replay.summary.replayId = "replay-listed-" + std::to_string(number) + "-" + std::to_string(kept);
            replay.summary.matchId = "match-listed-" + std::to_string(number) + "-" + std::to_string(kept);
            replay.summary.finishedAtUtc = finished - std::chrono::minutes(kept);
            QSqlQuery insert(database);
            insert.prepare(QStringLiteral("INSERT INTO replays (replay_id, account_id, match_id, finished_at, replay) "
                                          "VALUES (?, ?, ?, ?, ?)"));
            insert.addBindValue(QString::fromStdString(replay.summary.replayId));
            insert.addBindValue(QString::fromStdString(accountId));
            insert.addBindValue(QString::fromStdString(replay.summary.matchId));
            insert.addBindValue(QString::fromStdString(zelk::protocol::formatUtcDateTime(replay.summary.finishedAtUtc)));
            insert.addBindValue(QString::fromStdString(boost::json::serialize(replay.toJson())));
            run(insert);
          }
        }
      });
    });
    std::vector<std::unique_ptr<Connection>> players;
    for (int number = 0; number < playerCount; ++number) players.push_back(signedInPlayer(server.port, nameOf(number), true));
    // What the stand-in does with replays it finds at its start is over before the measure.
    QThread::msleep(3'000);
    Pinger pinger(server.port);
    QThread::msleep(1'000);
    const double perPing = loopSecondsPerPing(server, pinger);
    const Window window(server, pinger);
    pinger.measuring = true;
    int listed = 0;
    int refused = 0;
    int wrongLength = 0;
    for (auto& player : players) {
      player->onEnvelope = [&](const OnlineEnvelope& envelope) {
        if (!envelope.requestId || !envelope.requestId->starts_with("list-")) return;
        if (envelope.type == "replayList") {
          ++listed;
          if (envelope.payload.at("replays").as_array().size() != static_cast<std::size_t>(replayCount)) ++wrongLength;
        } else {
          ++refused;
        }
      };
      for (int asked = 0; asked < asksEach; ++asked) {
        player->sendText(R"({"type":"listReplays","payload":{},"requestId":"list-)" + QByteArray::number(asked) + R"("})");
      }
    }
    const int total = playerCount * asksEach;
    const bool answered = runUntil([&] { return listed + refused >= total; }, 300'000);
    QThread::msleep(200);
    pinger.measuring = false;
    window.print(state, "request", total, pinger.roundTrips(), perPing);
    state.counters["listed"] = listed;
    state.counters["refused"] = refused;
    state.counters["wrong_length"] = wrongLength;
    state.counters["all_answered"] = answered ? 1 : 0;
    state.counters["pinger_cpu_per_ping_ms"] = perPing * 1000.0;
    for (auto& player : players) player->close();
  }
}
BENCHMARK(BM_ReplayListRequests)
    ->ArgNames({"players", "replays", "asks"})
    ->Args({20, 40, 10})
    ->Args({1, 40, 50})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

void BM_BuiltReplayRequests(benchmark::State& state) {
  const auto playerCount = static_cast<int>(state.range(0));
  const bool branch = state.range(1) != 0;
  constexpr int asksEach = 15;
  constexpr int clientThreads = 4;
  for (auto _ : state) {
    Server server;
    std::atomic<int> ready{0};
    std::atomic<int> done{0};
    std::atomic<int> failed{0};
    std::atomic<bool> go{false};
    std::atomic<bool> stop{false};
    std::mutex setupMutex;
    std::string setupError;
    std::vector<std::unique_ptr<QThread>> threads;
    const int perThread = (playerCount + clientThreads - 1) / clientThreads;
    for (int first = 0; first < playerCount; first += perThread) {
      const int count = std::min(perThread, playerCount - first);
      threads.emplace_back(QThread::create([&, first, count] {
        std::vector<std::unique_ptr<Connection>> players;
        std::vector<std::string> replayIds;
        try {
          // The answers are counted, not taken apart: the benchmark's clients on the same
          // machine spend little of it beside the server.
          signInWithKeptReplays(server, "asker", "replay-asked-", first, count, players, replayIds,
                                [](Connection& player) { player.countedFromBytes = 64 * 1024; });
        } catch (const std::exception& error) {
          const std::scoped_lock lock(setupMutex);
          setupError = error.what();
        }
        const auto request = [&](std::size_t index, const std::string& requestId) {
          OnlineEnvelope asked;
          asked.type = branch ? "getReplayBranchState" : "getReplay";
          asked.requestId = requestId;
          asked.payload = {{"replayId", replayIds[index]}};
          if (branch) asked.payload["serverActionSequence"] = 75;
          players[index]->send(asked);
        };
        // Each answer once before the measure: every later one is already made. Then all
        // at once, as many as each player asks for.
        std::vector<int> asked(players.size(), 0);
        std::vector<int> answered(players.size(), 0);
        const auto answeredAll = [&](int each) {
          for (std::size_t index = 0; index < players.size(); ++index) {
            auto& inbox = players[index]->inbox;
            while (!inbox.empty()) {
              const auto answer = std::move(inbox.front());
              inbox.pop_front();
              if (!answer.requestId || !answer.requestId->starts_with("ask-")) continue;
              ++answered[index];
              if (answer.type != (branch ? "replayBranchState" : "replayData")) ++failed;
            }
            while (asked[index] < each) {
              request(index, "ask-" + std::to_string(first) + "-" + std::to_string(index) + "-" + std::to_string(asked[index]));
              ++asked[index];
            }
          }
          return std::all_of(answered.begin(), answered.end(), [each](int count) { return count >= each; });
        };
        if (!runUntil([&] { return answeredAll(1); }, 300'000)) ++failed;
        ++ready;
        runUntil([&] { return go.load(); }, 600'000);
        if (!runUntil([&] { return answeredAll(1 + asksEach); }, 600'000)) ++failed;
        ++done;
        runUntil([&] { return stop.load(); }, 600'000);
        for (auto& player : players) player->close();
        QCoreApplication::processEvents();
      }));
    }
    for (auto& thread : threads) thread->start();
    const int started = static_cast<int>(threads.size());
    QElapsedTimer setup;
    setup.start();
    while (ready < started && setup.elapsed() < 600'000) QThread::msleep(50);
    Pinger pinger(server.port);
    QThread::msleep(1'000);
    const double perPing = loopSecondsPerPing(server, pinger);
    const Window window(server, pinger);
    QElapsedTimer measured;
    measured.start();
    pinger.measuring = true;
    go = true;
    while (done < started && measured.elapsed() < 600'000) QThread::msleep(20);
    pinger.measuring = false;
    window.print(state, "request", static_cast<std::int64_t>(playerCount) * asksEach, pinger.roundTrips(), perPing);
    state.counters["all_answered_in_ms"] = static_cast<double>(measured.elapsed());
    state.counters["failed"] = failed.load();
    state.counters["pinger_cpu_per_ping_ms"] = perPing * 1000.0;
    stop = true;
    for (auto& thread : threads) thread->wait(60'000);
    if (!setupError.empty()) state.SetLabel(setupError);
  }
}
BENCHMARK(BM_BuiltReplayRequests)
    ->ArgNames({"players", "branch"})
    ->Args({40, 0})
    ->Args({40, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace match_end_load_benchmark
