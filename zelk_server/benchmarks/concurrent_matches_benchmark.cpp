// Many matches at once against a running zelk_server, as players on the wire play them.
// Each match is two clients signed in with external sign-in (the server's test page),
// on wire v2, checking every delta's digests; they play plain actions (play a card,
// attack, give DON!!, move on) with a pause between one applied action and the next,
// as a person would; a match where only a choice they do not make is left is conceded,
// and a finished match is played again as a rematch. A pinger of its own, signed out, pings every 20 ms. Clients run
// on a few threads of their own, the pinger on another; everything is on loopback,
// bounded in count and in time.
//
// The counters: the pinger's round trips (p50, p99, max), the time from an action's
// submission to its answer (p99), the CPU the server's event-loop thread spent per
// applied action in the measured window (and how long that thread waited for a core
// the machine's other work held), and the server's peak memory.
//
// The second benchmark plays one match beside four signed-out connections sending 13 MiB
// messages back to back and 70 connections signing up new addresses as fast as they are
// answered, while an account signed up before signs in anew every few seconds: the
// match's answers, the slowest sign-in (and those that failed) and the peak memory.
// The concurrent matches run once with every player on wire v2 and once with each match's
// guest on whole snapshots (half the players). Two more benchmarks measure one match
// watched by 20 friends of the host, and 40 players each asking three times at once for
// the replay of a long match expanded (no compact replays): the pinger's round trips, the
// loop's CPU per action or per request and the peak memory again. Each server first has
// the pinger alone for a few seconds; the loop's CPU per action or request is printed raw
// and net of what the pinger costs it (its pings in the measured window at that cost each).
// The watched match is then measured as long again with the pinger silent, for the
// loop's CPU per action with nothing but the match on the server.
// ZELK_BENCHMARK_SERVER names another server executable; ZELK_BENCHMARK_SERVER_CORES
// ("12-13", "12,13") the cores the server runs on, so that it shares none with the
// clients (pin the benchmark itself to others, e.g. with taskset).
#include "zelk_build_settings.h"

#include "compact_game_state.h"
#include "game_action_json.h"
#include "game_engine.h"
#include "game_state_json.h"
#include "json_date_time.h"
#include "accounts/account_service.h"
#include "matches/match_replays.h"
#include "matches/match_wire_forms.h"
#include "replays/replay_service.h"
#include "online_envelope.h"
#include "online_state_digest.h"
#include "online_state_patch.h"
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
#include <QSslSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace concurrent_matches_benchmark {

using zelk::protocol::OnlineEnvelope;
using standin_benchmark_support::application;
using standin_benchmark_support::ask;
using standin_benchmark_support::Connection;
using standin_benchmark_support::coresOf;
using standin_benchmark_support::httpsRequest;
using standin_benchmark_support::longReplay;
using standin_benchmark_support::maskedTextFrames;
using standin_benchmark_support::preferred;
using standin_benchmark_support::runNextEvents;
using standin_benchmark_support::runUntil;
using standin_benchmark_support::Server;
using standin_benchmark_support::signedInPlayer;
using standin_benchmark_support::trustedTls;

// What every client thread adds to.
struct Figures {
  std::mutex mutex;
  std::vector<double> ackMs;
  std::atomic<std::int64_t> applied{0};
  std::atomic<std::int64_t> rejected{0};
  std::atomic<std::int64_t> digestMismatches{0};
  std::atomic<std::int64_t> finishedMatches{0};
  std::atomic<std::int64_t> stalledMatches{0};
  std::atomic<int> readyMatches{0};
  std::atomic<int> failedMatches{0};
  std::atomic<bool> playing{false};
  std::atomic<bool> measuring{false};
  // While set the pinger sends nothing (a window where the loop serves the match alone).
  std::atomic<bool> pingerPaused{false};
  // Actions applied while the pinger is silent and nothing else is measured.
  std::atomic<std::int64_t> appliedWhilePingerSilent{0};
  std::atomic<bool> stop{false};
  std::mutex errorMutex;
  std::string firstError;

  void failed(const std::string& error) {
    ++failedMatches;
    const std::scoped_lock lock(errorMutex);
    if (firstError.empty()) firstError = error;
  }
};


// Two players of one match, each holding the state the server sent it.
class Match {
 public:
  Match(Figures& figures, int thinkMs, std::unique_ptr<Connection> host, std::unique_ptr<Connection> guest,
        std::string hostId, std::string guestId)
      : figures_(figures), thinkMs_(thinkMs) {
    seats_[0].connection = std::move(host);
    seats_[0].accountId = std::move(hostId);
    seats_[1].connection = std::move(guest);
    seats_[1].accountId = std::move(guestId);
  }

  // Takes in what arrived so far, then plays on as messages come.
  void play() {
    for (auto& seat : seats_) {
      seat.connection->onEnvelope = [this, &seat](const OnlineEnvelope& envelope) { receive(seat, envelope); };
      while (!seat.connection->inbox.empty()) {
        const auto envelope = std::move(seat.connection->inbox.front());
        seat.connection->inbox.pop_front();
        receive(seat, envelope);
      }
    }
    scheduleNext();
  }

  void close() {
    for (auto& seat : seats_) seat.connection->close();
  }

  [[nodiscard]] const std::string& hostId() const { return seats_[0].accountId; }

 private:
  struct Seat {
    std::unique_ptr<Connection> connection;
    std::string accountId;
    boost::json::object state;
    std::string digest;
    std::int64_t sequence = -1;
    // A player on whole snapshots holds the state of the last one instead.
    std::optional<zelk::engine::GameState> whole;
  };

  // The state a whole snapshot shows its player.
  static zelk::engine::GameState wholeState(const boost::json::value& snapshot) {
    return zelk::protocol::gameStateFromJson(snapshot.at("publicState").at("state").as_object());
  }

  void receive(Seat& seat, const OnlineEnvelope& envelope) {
    if (envelope.type == "roomUpdated" && rematching_ && &seat == &seats_[0]) {
      const auto& room = envelope.payload.at("room").as_object();
      const auto number = room.at("matchNumber").to_number<std::int64_t>();
      if (!room.at("matchStarted").as_bool() && number > matchNumber_) {
        matchNumber_ = number;
        OnlineEnvelope choose;
        choose.type = "chooseFirstPlayer";
        choose.requestId = "first-" + std::to_string(++actions_);
        choose.payload = {{"hostStarts", number % 2 == 0}};
        seat.connection->send(choose);
      }
    } else if (envelope.type == "matchSnapshot") {
      if (rematching_ && &seat == &seats_[1]) rematching_ = false;
      seat.whole = wholeState(envelope.payload);
      scheduleNext();
    } else if (envelope.type == "matchBootstrap") {
      if (rematching_ && &seat == &seats_[1]) rematching_ = false;
      seat.state = envelope.payload.at("state").as_object();
      seat.sequence = envelope.payload.at("serverActionSequence").to_number<std::int64_t>();
      seat.digest = zelk::protocol::onlineStateDigest(seat.state);
      if (seat.digest != envelope.payload.at("stateDigest").as_string()) ++figures_.digestMismatches;
      moved();
      scheduleNext();
    } else if (envelope.type == "matchDelta") {
      const auto& payload = envelope.payload;
      // The digest of the state held was taken when it arrived, and checked then.
      if (payload.at("baseSequence").to_number<std::int64_t>() != seat.sequence ||
          seat.digest != payload.at("baseStateDigest").as_string()) {
        ++figures_.digestMismatches;
      }
      seat.state = zelk::protocol::applyOnlineStatePatch(seat.state, payload.at("patch"));
      seat.sequence = payload.at("serverActionSequence").to_number<std::int64_t>();
      seat.digest = zelk::protocol::onlineStateDigest(seat.state);
      if (seat.digest != payload.at("stateDigest").as_string()) ++figures_.digestMismatches;
      if (pending_ && envelope.actionId == pending_->actionId) answered(true);
      moved();
    } else if (envelope.type == "actionRejected" || envelope.type == "actionAccepted" || envelope.type == "opponentAction") {
      if (const auto* snapshot = envelope.payload.if_contains("snapshot"); snapshot != nullptr && snapshot->is_object()) {
        seat.whole = wholeState(*snapshot);
      }
      if (!pending_ || envelope.type == "opponentAction") return;
      const auto* id = envelope.payload.if_contains("actionId");
      if (envelope.actionId == pending_->actionId ||
          (id != nullptr && id->is_string() && id->get_string() == pending_->actionId)) {
        answered(envelope.type == "actionAccepted");
      }
    }
  }

  void answered(bool applied) {
    if (applied && figures_.pingerPaused && !figures_.measuring) ++figures_.appliedWhilePingerSilent;
    if (figures_.measuring) {
      if (applied) {
        ++figures_.applied;
        const std::scoped_lock lock(figures_.mutex);
        figures_.ackMs.push_back(static_cast<double>(pending_->sent.nsecsElapsed()) / 1e6);
      } else {
        ++figures_.rejected;
      }
    }
    if (!applied) refused_.insert(pending_->choice);
    pending_.reset();
    scheduleNext();
  }

  void moved() {
    if (seats_[0].sequence != lastSequence_) {
      lastSequence_ = seats_[0].sequence;
      refused_.clear();
    }
  }

  void scheduleNext() {
    if (pending_ || scheduled_) return;
    scheduled_ = true;
    QTimer::singleShot(thinkMs_, &timerContext_, [this] {
      scheduled_ = false;
      act();
    });
  }

  void act() {
    if (figures_.stop || rematching_) return;
    for (auto& seat : seats_) {
      if (seat.state.empty() && !seat.whole) continue;
      const auto state = seat.whole ? *seat.whole : zelk::protocol::onlineCompactGameStateFromJson(seat.state);
      if (state.status == zelk::engine::GameStatus::finished) return askForRematch();
      const auto hints = zelk::engine::GameEngine::legalActions(state, seat.accountId);
      for (const auto type : preferred) {
        for (std::size_t index = 0; index < hints.size(); ++index) {
          const auto& hint = hints[index];
          const std::string choice = seat.accountId + "#" + std::to_string(index);
          if (hint.type != type || refused_.contains(choice)) continue;
          zelk::engine::GameAction action{.type = hint.type,
                                          .playerId = hint.playerId,
                                          .cardInstanceId = hint.cardInstanceId,
                                          .targetInstanceId = hint.targetInstanceId,
                                          .targetIsLeader = hint.targetIsLeader,
                                          .abilityKey = hint.abilityKey};
          if (hint.type == zelk::engine::GameActionType::giveDon) action.selectedDonIds = activeDon(state, seat.accountId);
          if (hint.type == zelk::engine::GameActionType::resolvePendingEffect) {
            if (const auto first = firstOfSeveralPending(state, seat.accountId)) {
              action.selectedTargets = action.selectedTargets.set("__effectOrder", *first);
            }
          }
          return submit(seat, action, choice);
        }
      }
    }
    // Nobody has a plain step left (a choice this player does not make): the host concedes.
    ++figures_.stalledMatches;
    submit(seats_[0], {.type = zelk::engine::GameActionType::concede, .playerId = seats_[0].accountId}, "concede");
  }

  // The first active DON!! card of the player's cost area, which giving DON!! names.
  static zelk::engine::ImmutableList<std::string> activeDon(const zelk::engine::GameState& state, const std::string& playerId) {
    for (const auto& player : state.players) {
      if (player.playerId != playerId) continue;
      for (const auto& don : player.costArea) {
        if (!don.rested) return zelk::engine::ImmutableList<std::string>(std::vector<std::string>{don.id});
      }
    }
    return {};
  }

  // Of several effects waiting for the player at once, the first, which they resolve first.
  static std::optional<std::string> firstOfSeveralPending(const zelk::engine::GameState& state, const std::string& playerId) {
    std::vector<std::string> ids;
    for (const auto& pending : state.pendingEffects) {
      if (pending.resolverPlayerId == playerId) ids.push_back(pending.id);
    }
    if (ids.size() < 2) return std::nullopt;
    return ids.front();
  }

  void submit(Seat& seat, const zelk::engine::GameAction& action, const std::string& choice) {
    OnlineEnvelope envelope;
    envelope.type = "submitAction";
    envelope.actionId = "a-" + std::to_string(++actions_);
    envelope.payload = {{"action", zelk::protocol::gameActionToJson(action)}};
    pending_ = Pending{.actionId = *envelope.actionId, .choice = choice, .sent = {}};
    pending_->sent.start();
    seat.connection->send(envelope);
  }

  // The match is over: both players ask for another, and the host lets itself start it.
  void askForRematch() {
    ++figures_.finishedMatches;
    rematching_ = true;
    for (auto& seat : seats_) {
      OnlineEnvelope request;
      request.type = "requestRematch";
      request.requestId = "rematch-" + std::to_string(++actions_);
      seat.connection->send(request);
    }
  }

  struct Pending {
    std::string actionId;
    std::string choice;
    QElapsedTimer sent;
  };

  Figures& figures_;
  int thinkMs_;
  std::array<Seat, 2> seats_;
  std::optional<Pending> pending_;
  std::set<std::string> refused_;
  std::int64_t lastSequence_ = -1;
  std::uint64_t actions_ = 0;
  bool scheduled_ = false;
  bool rematching_ = false;
  std::int64_t matchNumber_ = 1;
  QObject timerContext_;
};

// Seats two new players in a private room of their own and starts their match.
// The guest may be on whole snapshots.
// `withHost` is shown the host's connection and name before the room opens.
std::unique_ptr<Match> openMatch(quint16 port, Figures& figures, int thinkMs, int number, bool wholeSnapshotGuest = false,
                                 const std::function<void(Connection& host, const std::string& hostName)>& withHost = {}) {
  const std::string stamp = std::to_string(QCoreApplication::applicationPid() % 100'000);
  auto host = signedInPlayer(port, "host" + std::to_string(number) + "_" + stamp);
  if (withHost) withHost(*host, "host" + std::to_string(number) + "_" + stamp);
  auto guest = signedInPlayer(port, "guest" + std::to_string(number) + "_" + stamp, !wholeSnapshotGuest);
  std::string guestId;
  const auto hostId = [&] {
    const auto created = ask(*host, "createPrivateRoom", {{"deckId", "starter-st01"}, {"format", "standard"},
                                                          {"timerEnabled", false}, {"playmatId", ""}});
    if (created.type != "roomCreated") throw std::runtime_error("no room: " + created.type);
    const auto code = std::string(created.payload.at("room").at("privateRoomCode").as_string());
    const auto joined = ask(*guest, "joinPrivateRoom", {{"code", code}, {"deckId", "starter-st02"}});
    if (joined.type != "roomJoined") throw std::runtime_error("not joined: " + joined.type);
    guestId = std::string(joined.payload.at("playerId").as_string());
    return std::string(created.payload.at("playerId").as_string());
  }();
  ask(*host, "chooseFirstPlayer", {{"hostStarts", true}});
  auto match = std::make_unique<Match>(figures, thinkMs, std::move(host), std::move(guest), hostId, guestId);
  return match;
}

// One client thread: opens its matches, waits for the start, plays until told to stop.
void runClientThread(quint16 port, Figures& figures, int thinkMs, int firstMatch, int matchCount,
                     bool wholeSnapshotGuests = false) {
  std::vector<std::unique_ptr<Match>> matches;
  for (int number = firstMatch; number < firstMatch + matchCount && !figures.stop; ++number) {
    try {
      matches.push_back(openMatch(port, figures, thinkMs, number, wholeSnapshotGuests));
      ++figures.readyMatches;
    } catch (const std::exception& error) {
      figures.failed(error.what());
    }
  }
  runUntil([&] { return figures.playing || figures.stop; }, 600'000);
  for (auto& match : matches) match->play();
  runUntil([&] { return figures.stop.load(); }, 600'000);
  for (auto& match : matches) match->close();
  QCoreApplication::processEvents();
}

struct Pings {
  std::mutex mutex;
  std::vector<double> ms;
};

// The pinger's thread: a signed-out connection pinging every 20 ms while the figures are measured.
void runPinger(quint16 port, Figures& figures, Pings& pings) {
  // Connected once the matches are open: the sign-ins before may keep a greeting waiting long.
  runUntil([&] { return figures.playing || figures.stop; }, 600'000);
  Connection connection(port);
  if (!runUntil([&] { return connection.greeted(); }, 30'000)) return;
  QElapsedTimer sentAt;
  bool waiting = false;
  connection.onEnvelope = [&](const OnlineEnvelope& envelope) {
    if (envelope.type != "pong") return;
    if (figures.measuring) {
      const std::scoped_lock lock(pings.mutex);
      pings.ms.push_back(static_cast<double>(sentAt.nsecsElapsed()) / 1e6);
    }
    waiting = false;
  };
  runUntil([&] { return figures.playing || figures.stop; }, 600'000);
  QElapsedTimer sinceLast;
  sinceLast.start();
  QTimer tick;
  while (!figures.stop) {
    if (!waiting && !figures.pingerPaused && sinceLast.elapsed() >= 20) {
      sinceLast.start();
      sentAt.start();
      waiting = true;
      connection.sendText(R"({"type":"ping","payload":{},"requestId":"p"})");
    }
    runNextEvents(tick, 1);
  }
  connection.close();
}

// The CPU seconds this process, the clients, has used so far.
double clientCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double quantile(std::vector<double> values, double at) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(at * static_cast<double>(values.size() - 1))];
}

// The loop's CPU seconds per ping with nothing but the pinger on the server: measured
// for a few seconds on a fresh server before any player connects, so that the figures
// per action or per request can be given net of what the pinger alone costs the loop.
double pingerOnlyCpuPerPing(const Server& server) {
  Figures figures;
  Pings pings;
  figures.playing = true;
  std::unique_ptr<QThread> pinger(QThread::create([&] { runPinger(server.port, figures, pings); }));
  pinger->start();
  QThread::msleep(1'000);
  const double cpuBefore = server.loopCpuSeconds();
  figures.measuring = true;
  QThread::msleep(4'000);
  figures.measuring = false;
  const double loopSeconds = server.loopCpuSeconds() - cpuBefore;
  figures.stop = true;
  pinger->wait(60'000);
  const std::scoped_lock lock(pings.mutex);
  return pings.ms.empty() ? 0 : loopSeconds / static_cast<double>(pings.ms.size());
}

// The loop's CPU in milliseconds per unit of work (an action, a request), raw and net of
// the pinger's own cost (its measured pings at the cost each has alone), side by side.
void printPerUnit(benchmark::State& state, const std::string& name, double loopSeconds, double perPingSeconds,
                  std::size_t pings, std::int64_t units, double socketSeconds) {
  const double net = std::max(0.0, loopSeconds - perPingSeconds * static_cast<double>(pings));
  // Beside the loop: what the same work cost the threads that serve the sockets.
  state.counters["socket_threads_cpu_per_" + name + "_ms"] =
      units > 0 ? socketSeconds * 1000.0 / static_cast<double>(units) : 0;
  state.counters["pinger_cpu_per_ping_ms"] = perPingSeconds * 1000.0;
  state.counters["loop_cpu_per_" + name + "_ms"] = units > 0 ? loopSeconds * 1000.0 / static_cast<double>(units) : 0;
  state.counters["loop_cpu_per_" + name + "_net_ms"] = units > 0 ? net * 1000.0 / static_cast<double>(units) : 0;
}

constexpr int clientThreads = 8;

void BM_ConcurrentMatches(benchmark::State& state) {
  const auto matchCount = static_cast<int>(state.range(0));
  const auto thinkMs = static_cast<int>(state.range(1));
  const bool wholeSnapshotGuests = state.range(2) != 0;
  constexpr unsigned long warmUpMs = 3'000;
  constexpr unsigned long measuredMs = 30'000;
  for (auto _ : state) {
    Server server;
    const double perPing = pingerOnlyCpuPerPing(server);
    Figures figures;
    Pings pings;
    std::vector<std::unique_ptr<QThread>> threads;
    const int perThread = (matchCount + clientThreads - 1) / clientThreads;
    for (int first = 0; first < matchCount; first += perThread) {
      const int count = std::min(perThread, matchCount - first);
      threads.emplace_back(QThread::create(
          [&, first, count] { runClientThread(server.port, figures, thinkMs, first, count, wholeSnapshotGuests); }));
    }
    threads.emplace_back(QThread::create([&] { runPinger(server.port, figures, pings); }));
    for (auto& thread : threads) thread->start();

    QElapsedTimer setup;
    setup.start();
    while (figures.readyMatches + figures.failedMatches < matchCount && setup.elapsed() < 300'000) QThread::msleep(50);
    // The first moves of every match (the bootstraps, the opening hands) are not measured.
    figures.playing = true;
    QThread::msleep(warmUpMs);
    const double cpuBefore = server.loopCpuSeconds();
    const double socketsBefore = server.socketThreadsCpuSeconds();
    const double waitBefore = server.loopWaitSeconds();
    const double clientsBefore = clientCpuSeconds();
    figures.measuring = true;
    QThread::msleep(measuredMs);
    figures.measuring = false;
    const double cpuAfter = server.loopCpuSeconds();
    const double socketSeconds = server.socketThreadsCpuSeconds() - socketsBefore;
    const double waitAfter = server.loopWaitSeconds();
    const double clientsAfter = clientCpuSeconds();
    const auto applied = figures.applied.load();
    std::vector<double> pingMs;
    {
      const std::scoped_lock lock(pings.mutex);
      pingMs = pings.ms;
    }
    std::vector<double> ackMs;
    {
      const std::scoped_lock lock(figures.mutex);
      ackMs = figures.ackMs;
    }
    const double peakMiB = server.peakMemoryMiB();
    figures.stop = true;
    for (auto& thread : threads) thread->wait(60'000);
    if (!figures.firstError.empty()) state.SetLabel(figures.firstError);

    const double loopSeconds = cpuAfter - cpuBefore;
    state.counters["matches"] = static_cast<double>(figures.readyMatches.load());
    state.counters["failed_matches"] = static_cast<double>(figures.failedMatches.load());
    state.counters["pings"] = static_cast<double>(pingMs.size());
    state.counters["ping_p50_ms"] = quantile(pingMs, 0.50);
    state.counters["ping_p99_ms"] = quantile(pingMs, 0.99);
    state.counters["ping_max_ms"] = quantile(pingMs, 1.0);
    state.counters["actions"] = static_cast<double>(applied);
    state.counters["ack_p99_ms"] = quantile(ackMs, 0.99);
    printPerUnit(state, "action", loopSeconds, perPing, pingMs.size(), applied, socketSeconds);
    state.counters["loop_busy_pct"] = loopSeconds * 100'000.0 / static_cast<double>(measuredMs);
    state.counters["loop_waiting_for_a_core_pct"] = (waitAfter - waitBefore) * 100'000.0 / static_cast<double>(measuredMs);
    // Over 100 % per core the clients have, their own delays are in the figures too.
    state.counters["clients_cpu_pct"] = (clientsAfter - clientsBefore) * 100'000.0 / static_cast<double>(measuredMs);
    state.counters["rejected"] = static_cast<double>(figures.rejected.load());
    state.counters["digest_mismatches"] = static_cast<double>(figures.digestMismatches.load());
    state.counters["finished"] = static_cast<double>(figures.finishedMatches.load());
    state.counters["stalled"] = static_cast<double>(figures.stalledMatches.load());
    state.counters["peak_memory_mib"] = peakMiB;
  }
}
// Matches, the pause in milliseconds between one applied action of a match and its next, and
// whether each match's guest is on whole snapshots (half the players).
BENCHMARK(BM_ConcurrentMatches)
    ->ArgNames({"matches", "think_ms", "whole_snapshot_guests"})
    ->Args({100, 500, 0})
    ->Args({10, 500, 1})
    ->Args({100, 500, 1})
    // Paced faster, many of the matches end (and keep their replays) in the measured window.
    ->Args({100, 100, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// A message of about 13 MiB, as large as the server takes: a ping with an array of zeros.
QByteArray largeMessage(std::uint64_t number) {
  QByteArray text = R"({"type":"ping","requestId":"large-)" + QByteArray::number(number) + R"(","payload":{"zeros":[0)";
  const qsizetype target = 13 * 1024 * 1024 - 4096;
  text.reserve(target + 8);
  while (text.size() < target) text += ",0";
  text += "]}}";
  return text;
}

// Signed-out connections that send large messages back to back, each again once the
// last is answered; a connection the server closes is opened anew.
void runLargeSenders(quint16 port, Figures& figures, int count, std::atomic<std::int64_t>& sent) {
  constexpr qsizetype frameBytes = 512 * 1024;  // what the client puts in one frame
  const QByteArray frames = maskedTextFrames(largeMessage(0), frameBytes);
  struct Sender {
    std::unique_ptr<Connection> connection;
    bool waiting = false;
  };
  std::vector<Sender> senders(static_cast<std::size_t>(count));
  QTimer tick;
  while (!figures.stop) {
    for (auto& sender : senders) {
      if (!sender.connection || sender.connection->closed()) {
        sender.connection = std::make_unique<Connection>(port);
        sender.waiting = false;
        auto* raw = &sender;
        sender.connection->onEnvelope = [raw](const OnlineEnvelope&) { raw->waiting = false; };
      }
      if (figures.playing && sender.connection->greeted() && !sender.waiting) {
        sender.connection->sendRaw(frames);
        sender.waiting = true;
        ++sent;
      }
    }
    runNextEvents(tick, 5);
  }
  for (auto& sender : senders) sender.connection->close();
}

// Connections that sign up new addresses as fast as they are answered.
void runSignUpFlood(quint16 port, Figures& figures, int count, std::atomic<std::int64_t>& answered,
                    std::atomic<std::int64_t>& started) {
  struct Flooder {
    std::unique_ptr<Connection> connection;
    bool waiting = false;
  };
  std::vector<Flooder> flooders(static_cast<std::size_t>(count));
  std::uint64_t number = 0;
  const std::string stamp = std::to_string(QCoreApplication::applicationPid() % 100'000);
  QTimer tick;
  while (!figures.stop) {
    for (auto& flooder : flooders) {
      if (!flooder.connection || flooder.connection->closed()) {
        flooder.connection = std::make_unique<Connection>(port);
        flooder.waiting = false;
        auto* raw = &flooder;
        flooder.connection->onEnvelope = [raw, &answered, &started](const OnlineEnvelope& envelope) {
          if (!envelope.requestId) return;
          ++answered;
          if (envelope.payload.contains("flowId")) ++started;
          raw->waiting = false;
        };
      }
      if (figures.playing && flooder.connection->greeted() && !flooder.waiting) {
        const std::string email = "flood" + stamp + "-" + std::to_string(++number) + "@example.test";
        OnlineEnvelope request;
        request.type = "register";
        request.requestId = "flood-" + std::to_string(number);
        request.payload = {{"email", email}, {"password", "flood password 1"}, {"confirmPassword", "flood password 1"}};
        flooder.connection->send(request);
        flooder.waiting = true;
      }
    }
    runNextEvents(tick, 5);
  }
  for (auto& flooder : flooders) flooder.connection->close();
}

// An account signed up and verified before the floods; then, while they run, a new
// connection signs in to it every few seconds. The time each sign-in took, or -1 when it failed.
void runRightfulSignIns(quint16 port, Figures& figures, std::atomic<bool>& registered, std::mutex& mutex,
                        std::vector<double>& signInMs) {
  const std::string email = "rightful" + std::to_string(QCoreApplication::applicationPid() % 100'000) + "@example.test";
  const std::string password = "rightful password 1";
  {
    Connection connection(port);
    if (!runUntil([&] { return connection.greeted(); }, 30'000)) return;
    const auto started = ask(connection, "register", {{"email", email}, {"password", password}, {"confirmPassword", password}});
    const auto* link = started.payload.if_contains("developmentUrl");
    if (link == nullptr || !link->is_string()) return;
    const QUrl url(QString::fromStdString(std::string(link->get_string())));
    if (!httpsRequest(port, "GET", url.path(QUrl::FullyEncoded).toLatin1() + "?" + url.query(QUrl::FullyEncoded).toLatin1()).contains(" 200 ")) return;
    connection.close();
  }
  registered = true;
  runUntil([&] { return figures.measuring || figures.stop; }, 600'000);
  while (!figures.stop && figures.measuring) {
    QElapsedTimer clock;
    clock.start();
    Connection connection(port);
    double took = -1;
    if (runUntil([&] { return connection.greeted(); }, 10'000)) {
      try {
        if (ask(connection, "login", {{"email", email}, {"password", password}}, 10'000).type == "authSucceeded") {
          took = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        }
      } catch (const std::exception&) {
      }
    }
    connection.close();
    {
      const std::scoped_lock lock(mutex);
      signInMs.push_back(took);
    }
    runUntil([&] { return figures.stop || !figures.measuring; }, 3'000);
  }
}

// One match beside four signed-out senders of 13 MiB messages and 70 connections signing up.
void BM_OneMatchBesideLargeSendersAndASignUpFlood(benchmark::State& state) {
  constexpr int largeSenders = 4;
  constexpr int flooders = 70;
  constexpr int thinkMs = 300;
  constexpr unsigned long warmUpMs = 3'000;
  constexpr unsigned long measuredMs = 20'000;
  for (auto _ : state) {
    Server server;
    Figures figures;
    Pings pings;
    std::atomic<std::int64_t> largeSent{0};
    std::atomic<std::int64_t> signUpsAnswered{0};
    std::atomic<std::int64_t> signUpsStarted{0};
    std::atomic<bool> registered{false};
    std::mutex signInMutex;
    std::vector<double> signInMs;
    std::vector<std::unique_ptr<QThread>> threads;
    threads.emplace_back(QThread::create([&] { runClientThread(server.port, figures, thinkMs, 0, 1); }));
    threads.emplace_back(QThread::create([&] { runPinger(server.port, figures, pings); }));
    threads.emplace_back(QThread::create([&] { runLargeSenders(server.port, figures, largeSenders, largeSent); }));
    threads.emplace_back(QThread::create([&] { runSignUpFlood(server.port, figures, flooders, signUpsAnswered, signUpsStarted); }));
    threads.emplace_back(QThread::create([&] { runRightfulSignIns(server.port, figures, registered, signInMutex, signInMs); }));
    for (auto& thread : threads) thread->start();

    QElapsedTimer setup;
    setup.start();
    while ((figures.readyMatches + figures.failedMatches < 1 || !registered) && setup.elapsed() < 120'000) QThread::msleep(50);
    figures.playing = true;
    QThread::msleep(warmUpMs);
    const double cpuBefore = server.loopCpuSeconds();
    const double socketsBefore = server.socketThreadsCpuSeconds();
    const double waitBefore = server.loopWaitSeconds();
    const double clientsBefore = clientCpuSeconds();
    figures.measuring = true;
    QThread::msleep(measuredMs);
    figures.measuring = false;
    const double cpuAfter = server.loopCpuSeconds();
    const double socketSeconds = server.socketThreadsCpuSeconds() - socketsBefore;
    const double waitAfter = server.loopWaitSeconds();
    const double clientsAfter = clientCpuSeconds();
    std::vector<double> pingMs;
    {
      const std::scoped_lock lock(pings.mutex);
      pingMs = pings.ms;
    }
    std::vector<double> ackMs;
    {
      const std::scoped_lock lock(figures.mutex);
      ackMs = figures.ackMs;
    }
    const double peakMiB = server.peakMemoryMiB();
    figures.stop = true;
    for (auto& thread : threads) thread->wait(60'000);
    if (!figures.firstError.empty()) state.SetLabel(figures.firstError);

    double slowestSignIn = 0;
    int failedSignIns = 0;
    for (const double ms : signInMs) {
      if (ms < 0) ++failedSignIns;
      slowestSignIn = std::max(slowestSignIn, ms);
    }
    const auto applied = figures.applied.load();
    state.counters["match_actions"] = static_cast<double>(applied);
    state.counters["ack_p99_ms"] = quantile(ackMs, 0.99);
    state.counters["ping_p50_ms"] = quantile(pingMs, 0.50);
    state.counters["ping_p99_ms"] = quantile(pingMs, 0.99);
    // The loop's time goes mostly to the floods here, not to the match's actions.
    state.counters["loop_cpu_per_action_ms"] = applied > 0 ? (cpuAfter - cpuBefore) * 1000.0 / static_cast<double>(applied) : 0;
    state.counters["loop_busy_pct"] = (cpuAfter - cpuBefore) * 100'000.0 / static_cast<double>(measuredMs);
    state.counters["socket_threads_busy_pct"] = socketSeconds * 100'000.0 / static_cast<double>(measuredMs);
    state.counters["loop_waiting_for_a_core_pct"] = (waitAfter - waitBefore) * 100'000.0 / static_cast<double>(measuredMs);
    state.counters["clients_cpu_pct"] = (clientsAfter - clientsBefore) * 100'000.0 / static_cast<double>(measuredMs);
    state.counters["sign_ins"] = static_cast<double>(signInMs.size());
    state.counters["sign_ins_failed"] = failedSignIns;
    state.counters["sign_in_max_ms"] = slowestSignIn;
    state.counters["large_messages_sent"] = static_cast<double>(largeSent.load());
    state.counters["sign_ups_answered"] = static_cast<double>(signUpsAnswered.load());
    state.counters["sign_ups_started"] = static_cast<double>(signUpsStarted.load());
    state.counters["digest_mismatches"] = static_cast<double>(figures.digestMismatches.load());
    state.counters["peak_memory_mib"] = peakMiB;
  }
}
BENCHMARK(BM_OneMatchBesideLargeSendersAndASignUpFlood)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// A mutation: a request with a mutation id of its own.
OnlineEnvelope mutate(Connection& connection, const std::string& type, boost::json::object payload) {
  return ask(connection, type, std::move(payload), 30'000, true);
}

// The figures every benchmark of one room or of replays prints alike.
void printCommon(benchmark::State& state, const std::vector<double>& pingMs, double loopSeconds, double waitSeconds,
                 double measuredMs, double peakMiB) {
  state.counters["pings"] = static_cast<double>(pingMs.size());
  state.counters["ping_p50_ms"] = quantile(pingMs, 0.50);
  state.counters["ping_p99_ms"] = quantile(pingMs, 0.99);
  state.counters["ping_max_ms"] = quantile(pingMs, 1.0);
  state.counters["loop_busy_pct"] = loopSeconds * 100'000.0 / measuredMs;
  state.counters["loop_waiting_for_a_core_pct"] = waitSeconds * 100'000.0 / measuredMs;
  state.counters["peak_memory_mib"] = peakMiB;
}

// One paced match of two wire-v2 players, watched by 20 friends of the host on wire v2,
// beside the pinger: what each action of a watched match costs the loop.
void BM_OneMatchWithSpectators(benchmark::State& state) {
  const auto spectatorCount = static_cast<int>(state.range(0));
  constexpr int thinkMs = 300;
  constexpr unsigned long warmUpMs = 3'000;
  constexpr unsigned long measuredMs = 20'000;
  for (auto _ : state) {
    Server server;
    const double perPing = pingerOnlyCpuPerPing(server);
    Figures figures;
    Pings pings;
    std::atomic<std::int64_t> spectatorSnapshots{0};
    std::vector<std::unique_ptr<QThread>> threads;
    threads.emplace_back(QThread::create([&] {
      const std::string stamp = std::to_string(QCoreApplication::applicationPid() % 100'000);
      std::vector<std::unique_ptr<Connection>> spectators;
      std::unique_ptr<Match> match;
      try {
        match = openMatch(server.port, figures, thinkMs, 0, false, [&](Connection& host, const std::string& hostName) {
          for (int number = 0; number < spectatorCount; ++number) {
            const std::string name = "watcher" + std::to_string(number) + "_" + stamp;
            spectators.push_back(signedInPlayer(server.port, name));
            // Asked both ways, the second request makes them friends.
            mutate(*spectators.back(), "sendFriendRequest", {{"username", hostName}});
            mutate(host, "sendFriendRequest", {{"username", name}});
          }
        });
        for (auto& spectator : spectators) {
          const auto joined = ask(*spectator, "spectateFriend", {{"friendAccountId", match->hostId()}});
          if (joined.type != "spectatorJoined") throw std::runtime_error("not watching: " + joined.type);
          spectator->onEnvelope = [&](const OnlineEnvelope& envelope) {
            if (envelope.type == "spectatorSnapshot" && figures.measuring) ++spectatorSnapshots;
          };
        }
        ++figures.readyMatches;
      } catch (const std::exception& error) {
        figures.failed(error.what());
      }
      runUntil([&] { return figures.playing || figures.stop; }, 600'000);
      if (match) match->play();
      runUntil([&] { return figures.stop.load(); }, 600'000);
      if (match) match->close();
      for (auto& spectator : spectators) spectator->close();
      QCoreApplication::processEvents();
    }));
    threads.emplace_back(QThread::create([&] { runPinger(server.port, figures, pings); }));
    for (auto& thread : threads) thread->start();
    QElapsedTimer setup;
    setup.start();
    while (figures.readyMatches + figures.failedMatches < 1 && setup.elapsed() < 300'000) QThread::msleep(50);
    figures.playing = true;
    QThread::msleep(warmUpMs);
    const double cpuBefore = server.loopCpuSeconds();
    const double socketsBefore = server.socketThreadsCpuSeconds();
    const double waitBefore = server.loopWaitSeconds();
    figures.measuring = true;
    QThread::msleep(measuredMs);
    figures.measuring = false;
    const double loopSeconds = server.loopCpuSeconds() - cpuBefore;
    const double socketSeconds = server.socketThreadsCpuSeconds() - socketsBefore;
    const double waitSeconds = server.loopWaitSeconds() - waitBefore;
    std::vector<double> pingMs;
    {
      const std::scoped_lock lock(pings.mutex);
      pingMs = pings.ms;
    }
    std::vector<double> ackMs;
    {
      const std::scoped_lock lock(figures.mutex);
      ackMs = figures.ackMs;
    }
    // Then as long again with the pinger silent: the loop's CPU per action measured
    // with nothing else on the server, beside the figure net of the pinger's estimate.
    figures.pingerPaused = true;
    QThread::msleep(200);
    const double quietCpuBefore = server.loopCpuSeconds();
    const auto quietAppliedBefore = figures.appliedWhilePingerSilent.load();
    QThread::msleep(measuredMs);
    const double quietSeconds = server.loopCpuSeconds() - quietCpuBefore;
    const auto quietApplied = figures.appliedWhilePingerSilent.load() - quietAppliedBefore;
    const double peakMiB = server.peakMemoryMiB();
    figures.stop = true;
    for (auto& thread : threads) thread->wait(60'000);
    if (!figures.firstError.empty()) state.SetLabel(figures.firstError);
    const auto applied = figures.applied.load();
    printCommon(state, pingMs, loopSeconds, waitSeconds, static_cast<double>(measuredMs), peakMiB);
    state.counters["actions"] = static_cast<double>(applied);
    state.counters["ack_p99_ms"] = quantile(ackMs, 0.99);
    printPerUnit(state, "action", loopSeconds, perPing, pingMs.size(), applied, socketSeconds);
    state.counters["loop_cpu_per_action_pinger_silent_ms"] =
        quietApplied > 0 ? quietSeconds * 1000.0 / static_cast<double>(quietApplied) : 0;
    state.counters["spectator_snapshots"] = static_cast<double>(spectatorSnapshots.load());
    state.counters["failed_matches"] = static_cast<double>(figures.failedMatches.load());
  }
}
BENCHMARK(BM_OneMatchWithSpectators)->ArgNames({"spectators"})->Arg(0)->Arg(20)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();


// 40 players of wire v2 without compact replays, each holding the replay of a long match
// (150 actions), ask for it three times at once, beside the pinger: the server expands
// every frame for them. The loop's CPU is counted per request. With `built`, each player
// has had the replay once before the measure, and asks for it 15 times at once: every
// answer is one the server already made.
void BM_ExpandedReplayFetches(benchmark::State& state) {
  const auto playerCount = static_cast<int>(state.range(0));
  const bool built = state.range(1) != 0;
  const int asksEach = built ? 15 : 3;
  constexpr int fetchThreads = 4;
  for (auto _ : state) {
    Server server;
    const double perPing = pingerOnlyCpuPerPing(server);
    Figures figures;
    Pings pings;
    std::mutex fetchMutex;
    std::vector<double> fetchMs;
    std::atomic<int> refused{0};
    std::atomic<int> failedFetches{0};
    std::atomic<int> readyThreads{0};
    std::atomic<int> doneThreads{0};
    std::atomic<bool> fetching{false};
    std::string setupError;
    std::mutex setupMutex;
    std::vector<std::unique_ptr<QThread>> threads;
    const int perThread = (playerCount + fetchThreads - 1) / fetchThreads;
    for (int first = 0; first < playerCount; first += perThread) {
      const int count = std::min(perThread, playerCount - first);
      threads.emplace_back(QThread::create([&, first, count] {
        std::vector<std::unique_ptr<Connection>> players;
        std::vector<std::string> replayIds;
        try {
          signInWithKeptReplays(server, "fetcher", "replay-fetched-", first, count, players, replayIds);
        } catch (const std::exception& error) {
          const std::scoped_lock lock(setupMutex);
          setupError = error.what();
        }
        bool setUp = false;
        {
          const std::scoped_lock lock(setupMutex);
          setUp = setupError.empty();
        }
        if (built && setUp) {
          for (std::size_t index = 0; index < players.size(); ++index) {
            OnlineEnvelope request;
            request.type = "getReplay";
            request.requestId = "build-" + std::to_string(first) + "-" + std::to_string(index);
            request.payload = {{"replayId", replayIds[index]}};
            players[index]->send(request);
          }
          std::vector<bool> built(players.size(), false);
          runUntil(
              [&] {
                for (std::size_t index = 0; index < players.size(); ++index) {
                  const std::string id = "build-" + std::to_string(first) + "-" + std::to_string(index);
                  if (!built[index]) built[index] = players[index]->takeAnswer(id).has_value();
                }
                return std::all_of(built.begin(), built.end(), [](bool done) { return done; });
              },
              300'000);
        }
        ++readyThreads;
        runUntil([&] { return fetching.load(); }, 600'000);
        struct Asked {
          Connection* player;
          std::string requestId;
          QElapsedTimer sent;
        };
        std::vector<Asked> asked;
        for (std::size_t index = 0; index < players.size(); ++index) {
          for (int time = 0; time < asksEach; ++time) {
            OnlineEnvelope request;
            request.type = "getReplay";
            request.requestId = "fetch-" + std::to_string(first) + "-" + std::to_string(index) + "-" + std::to_string(time);
            request.payload = {{"replayId", replayIds[index]}};
            asked.push_back({players[index].get(), *request.requestId, {}});
            asked.back().sent.start();
            players[index]->send(request);
          }
        }
        std::vector<bool> answered(asked.size(), false);
        runUntil(
            [&] {
              bool all = true;
              for (std::size_t index = 0; index < asked.size(); ++index) {
                if (answered[index]) continue;
                const auto found = asked[index].player->takeAnswer(asked[index].requestId);
                if (!found) {
                  all = false;
                  continue;
                }
                answered[index] = true;
                if (found->type == "replayData") {
                  const std::scoped_lock lock(fetchMutex);
                  fetchMs.push_back(static_cast<double>(asked[index].sent.nsecsElapsed()) / 1e6);
                } else if (found->type == "error" && found->payload.at("code") == "too_many_requests") {
                  ++refused;
                } else {
                  ++failedFetches;
                }
              }
              return all;
            },
            300'000);
        for (std::size_t index = 0; index < asked.size(); ++index) {
          if (!answered[index]) ++failedFetches;
        }
        ++doneThreads;
        runUntil([&] { return figures.stop.load(); }, 600'000);
        for (auto& player : players) player->close();
        QCoreApplication::processEvents();
      }));
    }
    threads.emplace_back(QThread::create([&] { runPinger(server.port, figures, pings); }));
    const int started = static_cast<int>(threads.size()) - 1;
    for (auto& thread : threads) thread->start();
    QElapsedTimer setup;
    setup.start();
    while (readyThreads < started && setup.elapsed() < 600'000) QThread::msleep(50);
    figures.playing = true;
    QThread::msleep(1'000);
    const double cpuBefore = server.loopCpuSeconds();
    const double socketsBefore = server.socketThreadsCpuSeconds();
    const double waitBefore = server.loopWaitSeconds();
    QElapsedTimer measured;
    measured.start();
    figures.measuring = true;
    fetching = true;
    while (doneThreads < started && measured.elapsed() < 600'000) QThread::msleep(20);
    figures.measuring = false;
    const double measuredMs = static_cast<double>(measured.elapsed());
    const double loopSeconds = server.loopCpuSeconds() - cpuBefore;
    const double socketSeconds = server.socketThreadsCpuSeconds() - socketsBefore;
    const double waitSeconds = server.loopWaitSeconds() - waitBefore;
    std::vector<double> pingMs;
    {
      const std::scoped_lock lock(pings.mutex);
      pingMs = pings.ms;
    }
    const double peakMiB = server.peakMemoryMiB();
    figures.stop = true;
    for (auto& thread : threads) thread->wait(60'000);
    if (!setupError.empty()) state.SetLabel(setupError);
    const int requests = playerCount * asksEach;
    printCommon(state, pingMs, loopSeconds, waitSeconds, measuredMs, peakMiB);
    state.counters["requests"] = requests;
    printPerUnit(state, "request", loopSeconds, perPing, pingMs.size(), requests, socketSeconds);
    state.counters["fetched"] = static_cast<double>(fetchMs.size());
    state.counters["fetch_p50_ms"] = quantile(fetchMs, 0.50);
    state.counters["fetch_max_ms"] = quantile(fetchMs, 1.0);
    state.counters["refused_in_flight"] = refused.load();
    state.counters["failed_fetches"] = failedFetches.load();
    state.counters["all_fetched_in_ms"] = measuredMs;
  }
}
BENCHMARK(BM_ExpandedReplayFetches)
    ->ArgNames({"players", "built"})
    ->Args({40, 0})
    ->Args({40, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace concurrent_matches_benchmark
