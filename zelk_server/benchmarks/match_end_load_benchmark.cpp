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
#include "wire_frames.h"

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

#include <algorithm>
#include <array>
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

QCoreApplication& application() {
  if (QCoreApplication::instance() == nullptr) {
    static int argc = 1;
    static char name[] = "zelk_server_benchmarks";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
  }
  return *QCoreApplication::instance();
}

// The build's own authority, or ZELK_BENCHMARK_TRUSTED_CA's (that of another build's server).
QSslConfiguration trustedTls() {
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  QString authority = qEnvironmentVariable("ZELK_BENCHMARK_TRUSTED_CA");
  if (authority.isEmpty()) {
    authority = QString::fromUtf8(zelk::build::trustedCaFile.data(), static_cast<qsizetype>(zelk::build::trustedCaFile.size()));
  }
  tls.setCaCertificates(QSslCertificate::fromPath(authority));
  return tls;
}

struct Server {
  Server() {
    application();
    QString program = qEnvironmentVariable("ZELK_BENCHMARK_SERVER");
    if (program.isEmpty()) program = QStringLiteral(ZELK_SERVER_EXECUTABLE);
    process.setProgram(program);
    process.setArguments({QStringLiteral("--production-ports"), QStringLiteral("0,0"), QStringLiteral("--development-port"),
                          QStringLiteral("0"), QStringLiteral("--content-port"), QStringLiteral("0"),
                          QStringLiteral("--data-dir"), folder.filePath(QStringLiteral("data")),
                          QStringLiteral("--external-sign-in-test-page")});
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start();
    QByteArray output;
    static const QRegularExpression ready(QStringLiteral(R"(production=(\d+),)"));
    while (process.waitForReadyRead(60'000)) {
      output += process.readAllStandardOutput();
      if (const auto match = ready.match(QString::fromUtf8(output)); match.hasMatch()) {
        port = static_cast<quint16>(match.captured(1).toUInt());
        return;
      }
    }
    throw std::runtime_error("the stand-in did not start: " + output.toStdString());
  }
  ~Server() {
    process.terminate();
    if (!process.waitForFinished(10'000)) process.kill();
  }

  // The CPU seconds the server's main thread, its event loop, has used so far, to the
  // nanosecond (the scheduler's own count, not the clock ticks of its stat file).
  [[nodiscard]] double loopCpuSeconds() const {
    QFile schedstat(QStringLiteral("/proc/%1/task/%1/schedstat").arg(process.processId()));
    if (!schedstat.open(QIODevice::ReadOnly)) return 0;
    return static_cast<double>(schedstat.readAll().split(' ').value(0).toLongLong()) / 1e9;
  }
  // The CPU seconds the threads serving the clients' sockets (reading, TLS, writing)
  // have used so far, all of them together.
  [[nodiscard]] double socketThreadsCpuSeconds() const {
    double seconds = 0;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(process.processId());
    for (const auto& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      QFile name(tasks + QLatin1Char('/') + task + QStringLiteral("/comm"));
      if (!name.open(QIODevice::ReadOnly) || !name.readAll().startsWith("zelk-sockets")) continue;
      QFile schedstat(tasks + QLatin1Char('/') + task + QStringLiteral("/schedstat"));
      if (schedstat.open(QIODevice::ReadOnly)) seconds += static_cast<double>(schedstat.readAll().split(' ').value(0).toLongLong()) / 1e9;
    }
    return seconds;
  }
  // The seconds the server's event-loop thread has waited, runnable, for a core so far
  // (the machine's other work, not the server's own).
  [[nodiscard]] double loopWaitSeconds() const {
    QFile schedstat(QStringLiteral("/proc/%1/task/%1/schedstat").arg(process.processId()));
    if (!schedstat.open(QIODevice::ReadOnly)) return 0;
    return static_cast<double>(schedstat.readAll().split(' ').value(1).toLongLong()) / 1e9;
  }
  // The most memory the server has held at once, in MiB.
  [[nodiscard]] double peakMemoryMiB() const {
    QFile status(QStringLiteral("/proc/%1/status").arg(process.processId()));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const auto& line : status.readAll().split('\n')) {
      if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
  }

  QTemporaryDir folder;
  QProcess process;
  quint16 port = 0;
};

QByteArray maskedFrame(quint8 opcode, const QByteArray& payload, bool last = true) {
  QByteArray frame;
  frame += char((last ? 0x80 : 0x00) | opcode);
  if (payload.size() < 126) {
    frame += char(0x80 | payload.size());
  } else if (payload.size() < 65'536) {
    frame += char(0x80 | 126);
    frame += char(payload.size() >> 8);
    frame += char(payload.size() & 0xff);
  } else {
    frame += char(0x80 | 127);
    for (int shift = 56; shift >= 0; shift -= 8) frame += char((quint64(payload.size()) >> shift) & 0xff);
  }
  const char mask[4] = {0x15, 0x2a, 0x3f, 0x40};
  frame.append(mask, 4);
  const qsizetype head = frame.size();
  frame.resize(head + payload.size());
  for (qsizetype index = 0; index < payload.size(); ++index) frame[head + index] = char(payload[index] ^ mask[index % 4]);
  return frame;
}

// One web-socket connection, driven by the thread that made it: TLS, the upgrade,
// then the server's messages (text, or compressed binary) one by one as envelopes.
class Connection {
 public:
  explicit Connection(quint16 port) {
    socket_.setSslConfiguration(trustedTls());
    QObject::connect(&socket_, &QSslSocket::connected,
                     [this] { socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1); });
    QObject::connect(&socket_, &QSslSocket::encrypted, [this] {
      socket_.write("GET /ws?clientVersion=0.14.0&clientPlatform=windows&protocolVersion=176 HTTP/1.1\r\n"
                    "Host: localhost\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    });
    QObject::connect(&socket_, &QSslSocket::readyRead, [this] { read(); });
    socket_.connectToHostEncrypted(QStringLiteral("localhost"), port);
  }

  // Without a handler, what arrives waits in `inbox`.
  std::function<void(const OnlineEnvelope&)> onEnvelope;
  std::deque<OnlineEnvelope> inbox;

  void sendRaw(const QByteArray& frames) { socket_.write(frames); }
  void sendText(const QByteArray& text) { socket_.write(maskedFrame(0x1, text)); }
  void send(const OnlineEnvelope& envelope) {
    sendText(QByteArray::fromStdString(boost::json::serialize(envelope.toJson())));
  }
  void close() { socket_.abort(); }
  [[nodiscard]] bool closed() const { return socket_.state() == QAbstractSocket::UnconnectedState; }
  [[nodiscard]] bool greeted() const { return greeted_; }

 private:
  void read() {
    buffer_ += socket_.readAll();
    if (!upgraded_) {
      const qsizetype end = buffer_.indexOf("\r\n\r\n");
      if (end < 0) return;
      if (!buffer_.startsWith("HTTP/1.1 101")) {
        socket_.abort();
        return;
      }
      buffer_.remove(0, end + 4);
      upgraded_ = true;
    }
    qsizetype at = 0;
    while (buffer_.size() - at >= 2) {
      const auto first = static_cast<unsigned char>(buffer_[at]);
      quint64 length = static_cast<unsigned char>(buffer_[at + 1]) & 0x7f;
      qsizetype head = 2;
      if (length == 126) {
        if (buffer_.size() - at < 4) break;
        length = (quint64(static_cast<unsigned char>(buffer_[at + 2])) << 8) | static_cast<unsigned char>(buffer_[at + 3]);
        head = 4;
      } else if (length == 127) {
        if (buffer_.size() - at < 10) break;
        length = 0;
        for (int index = 0; index < 8; ++index) length = (length << 8) | static_cast<unsigned char>(buffer_[at + 2 + index]);
        head = 10;
      }
      if (quint64(buffer_.size() - at - head) < length) break;
      const auto opcode = first & 0x0f;
      const bool fin = (first & 0x80) != 0;
      const QByteArray payload = buffer_.mid(at + head, static_cast<qsizetype>(length));
      at += head + static_cast<qsizetype>(length);
      if (opcode == 0x1 || opcode == 0x2) {
        messageOpcode_ = opcode;
        message_ = payload;
      } else if (opcode == 0x0) {
        message_ += payload;
      } else {
        continue;  // control frames
      }
      if (fin) deliver();
    }
    buffer_.remove(0, at);
  }

  void deliver() {
    std::string json = messageOpcode_ == 0x2 ? zelk::server::inflateFrame(std::string_view(message_.constData(), message_.size()))
                                             : message_.toStdString();
    message_.clear();
    auto envelope = OnlineEnvelope::fromJson(boost::json::parse(json).as_object());
    if (envelope.type == "connected") {
      greeted_ = true;
      return;
    }
    if (onEnvelope) {
      onEnvelope(envelope);
    } else {
      inbox.push_back(std::move(envelope));
    }
  }

  QSslSocket socket_;
  QByteArray buffer_;
  QByteArray message_;
  int messageOpcode_ = 0;
  bool upgraded_ = false;
  bool greeted_ = false;
};

// Waits for this thread's next events and runs them; at the latest after `tickMs`, so
// that a caller sees what other threads changed. (Given a time, processEvents does not
// wait: it polls, and a thread calling it in a loop takes a whole core to itself.)
void runNextEvents(QTimer& tick, int tickMs) {
  if (!tick.isActive()) tick.start(tickMs);
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// Runs this thread's events until the condition holds; false when the time is up first.
bool runUntil(const std::function<bool()>& condition, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  QTimer tick;
  while (!condition()) {
    if (clock.elapsed() > timeoutMs) return false;
    runNextEvents(tick, 5);
  }
  return true;
}

// Sends a request and waits for its answer, leaving the other messages in the inbox.
OnlineEnvelope ask(Connection& connection, const std::string& type, boost::json::object payload = {},
                   int timeoutMs = 30'000) {
  static std::atomic<std::uint64_t> requests{0};
  OnlineEnvelope request;
  request.type = type;
  request.payload = std::move(payload);
  request.requestId = "r-" + std::to_string(++requests);
  connection.send(request);
  std::optional<OnlineEnvelope> answer;
  const bool answered = runUntil(
      [&] {
        for (auto it = connection.inbox.begin(); it != connection.inbox.end(); ++it) {
          if (it->requestId == request.requestId) {
            answer = std::move(*it);
            connection.inbox.erase(it);
            return true;
          }
        }
        return false;
      },
      timeoutMs);
  if (!answered) throw std::runtime_error("no answer to " + type);
  return *answer;
}

// One HTTPS request to the server (a form as its body when given); its status line.
QByteArray httpsRequest(quint16 port, const QByteArray& method, const QByteArray& path, const QByteArray& form = {}) {
  QSslSocket socket;
  socket.setSslConfiguration(trustedTls());
  QByteArray response;
  QObject::connect(&socket, &QSslSocket::encrypted, [&] {
    QByteArray head = method + " " + path + " HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n";
    if (!form.isEmpty()) {
      head += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + QByteArray::number(form.size()) + "\r\n";
    }
    socket.write(head + "\r\n" + form);
  });
  QObject::connect(&socket, &QSslSocket::readyRead, [&] { response += socket.readAll(); });
  socket.connectToHostEncrypted(QStringLiteral("localhost"), port);
  runUntil([&] { return response.contains("\r\n"); }, 30'000);
  return response.left(response.indexOf("\r\n"));
}

// A connection signed in as a new account with that e-mail through the test page: on wire
// v2 (without compact replays), or on whole snapshots.
std::unique_ptr<Connection> signedInPlayer(quint16 port, const std::string& name, bool wireV2 = true,
                                           std::string* accountId = nullptr) {
  auto connection = std::make_unique<Connection>(port);
  if (!runUntil([&] { return connection->greeted(); }, 30'000)) throw std::runtime_error("no greeting");
  if (wireV2) {
    OnlineEnvelope negotiate;
    negotiate.type = "negotiateWireV2";
    negotiate.payload = {{"features", boost::json::array{"wireV2"}}};
    connection->send(negotiate);
    if (!runUntil([&] { return !connection->inbox.empty(); }, 30'000) || connection->inbox.front().type != "wireV2Ready") {
      throw std::runtime_error("no wire v2");
    }
    connection->inbox.pop_front();
  }
  const auto started = ask(*connection, "beginGoogleLogin");
  if (started.type != "googleLoginStarted") throw std::runtime_error("no external sign-in: " + started.type);
  const QUrl link(QString::fromStdString(std::string(started.payload.at("authUrl").as_string())));
  const QUrlQuery query(link);
  const QByteArray form = "flow=" + query.queryItemValue(QStringLiteral("flow")).toLatin1() +
                          "&code=" + query.queryItemValue(QStringLiteral("code")).toLatin1() + "&email=" +
                          QByteArray::fromStdString(name) + "%40example.test";
  const auto status = httpsRequest(port, "POST", link.path().toLatin1(), form);
  if (!status.contains(" 200 ")) throw std::runtime_error("the sign-in page answered " + status.toStdString());
  const auto signedIn = ask(*connection, "completeGoogleLogin", {{"flowId", started.payload.at("flowId")}});
  if (signedIn.type != "authSucceeded") throw std::runtime_error("not signed in: " + signedIn.type);
  if (accountId != nullptr) *accountId = std::string(signedIn.payload.at("account").at("accountId").as_string());
  ask(*connection, "setUsername", {{"username", name}});
  return connection;
}

// The plain actions a player takes, the most wanted first: those that name cards, then those that move on.
constexpr std::array preferred{
    zelk::engine::GameActionType::keepOpeningHand,   zelk::engine::GameActionType::declinePendingEffect,
    zelk::engine::GameActionType::playCard,          zelk::engine::GameActionType::giveDon,
    zelk::engine::GameActionType::declareAttack,     zelk::engine::GameActionType::activateCounter,
    zelk::engine::GameActionType::advanceCombat,     zelk::engine::GameActionType::resolvePendingEffect,
    zelk::engine::GameActionType::advancePhase,      zelk::engine::GameActionType::endTurn,
};

zelk::protocol::OnlineCompactReplayData longReplay(const std::string& replayId, const std::string& ownerId) {
  using zelk::engine::GameActionType;
  using zelk::engine::GameEngine;
  zelk::engine::MatchSetup setup;
  setup.matchId = "match-" + replayId;
  setup.players = zelk::engine::ImmutableList<zelk::engine::PlayerLoadout>(std::vector<zelk::engine::PlayerLoadout>{
      zelk::server::starterDeckLoadout("starter-st01", ownerId, "Ada"),
      zelk::server::starterDeckLoadout("starter-st02", "opponent", "Bram")});
  setup.firstPlayerId = ownerId;
  setup.seed = 11;
  auto state = GameEngine::createMatch(setup);
  const auto settle = [&] {
    while (const auto next = GameEngine::nextNoDecisionAction(state)) state = GameEngine::apply(state, *next).state;
  };
  settle();
  const auto initial = state;
  std::vector<zelk::server::RecordedMatchAction> recorded;
  for (std::int64_t sequence = 1; sequence <= 150 && state.status != zelk::engine::GameStatus::finished; ++sequence) {
    std::optional<zelk::engine::GameAction> taken;
    for (const auto type : preferred) {
      for (const auto& playerId : {ownerId, std::string("opponent")}) {
        for (const auto& hint : GameEngine::legalActions(state, playerId)) {
          if (taken || hint.type != type) continue;
          zelk::engine::GameAction action{.type = hint.type, .playerId = playerId, .cardInstanceId = hint.cardInstanceId,
                                          .targetInstanceId = hint.targetInstanceId, .targetIsLeader = hint.targetIsLeader};
          if (type == GameActionType::giveDon) {
            for (const auto& seat : state.players) {
              for (const auto& don : seat.costArea) {
                if (seat.playerId == playerId && !don.rested) {
                  action.selectedDonIds = zelk::engine::ImmutableList<std::string>({don.id});
                }
              }
            }
          }
          auto applied = GameEngine::apply(state, action);
          if (!applied.accepted) continue;
          state = std::move(applied.state);
          taken = action;
        }
      }
    }
    if (!taken) break;
    settle();
    recorded.push_back({.serverActionSequence = sequence, .actorId = taken->playerId, .action = *taken, .events = {},
                        .handsAfter = zelk::server::handsOf(state)});
  }
  auto replay = zelk::server::finishedMatchReplay(initial, state, recorded, {ownerId, "Ada"}, {"opponent", "Bram"});
  replay.summary.replayId = replayId;
  return replay;
}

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

 private:
  void run(quint16 port) {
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

// The measured window's figures: the pinger's, and the loop's and the sockets' threads'
// CPU per unit of work, raw and net of the pinger's own cost.
void printFigures(benchmark::State& state, const std::string& unit, std::int64_t units, const std::vector<double>& pingMs,
                  double perPing, double loopSeconds, double socketSeconds, double peakMiB) {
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
  state.counters["peak_mib"] = peakMiB;
}

// One player of a private match on whole snapshots, and what the server last showed it.
struct Seat {
  std::unique_ptr<Connection> connection;
  boost::json::array legal;
  std::int64_t sequence = -1;
  bool finished = false;
  bool replayReady = false;

  // Takes in what arrived.
  void absorb() {
    while (!connection->inbox.empty()) {
      const auto envelope = std::move(connection->inbox.front());
      connection->inbox.pop_front();
      if (envelope.type == "replayReady") replayReady = true;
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
    for (int played = 1; played <= actionsBefore; ++played) {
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

    Pinger pinger(server.port);
    QThread::msleep(1'000);
    const double perPing = loopSecondsPerPing(server, pinger);
    const double loopBefore = server.loopCpuSeconds();
    const double socketsBefore = server.socketThreadsCpuSeconds();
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
    const double loopSeconds = server.loopCpuSeconds() - loopBefore;
    const double socketSeconds = server.socketThreadsCpuSeconds() - socketsBefore;
    printFigures(state, "match_end", matchCount, pinger.roundTrips(), perPing, loopSeconds, socketSeconds,
                 server.peakMemoryMiB());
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
        const std::string stamp = std::to_string(QCoreApplication::applicationPid() % 100'000);
        std::vector<std::unique_ptr<Connection>> players;
        std::vector<std::string> replayIds;
        try {
          // Each player's replay, kept as a finished match keeps it, beside the running server.
          QTemporaryDir keeperFolder;
          zelk::server::AccountService keeperAccounts(keeperFolder.filePath(QStringLiteral("accounts.sqlite")));
          zelk::server::ReplayService keeper(server.folder.filePath(QStringLiteral("data/replays.sqlite")), keeperAccounts);
          for (int number = first; number < first + count; ++number) {
            std::string accountId;
            players.push_back(signedInPlayer(server.port, "asker" + std::to_string(number) + "_" + stamp, true, &accountId));
            replayIds.push_back("replay-asked-" + std::to_string(number) + "-" + stamp);
            std::optional<std::optional<std::string>> kept;
            if (const auto written = keeper.keepReplay(accountId, longReplay(replayIds.back(), accountId),
                                                       [&kept](const auto& error) { kept = error; })) {
              throw std::runtime_error("a replay was not written: " + *written);
            }
            if (!runUntil([&] { return kept.has_value(); }, 60'000) || *kept) throw std::runtime_error("a replay was not kept");
          }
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
    const double loopBefore = server.loopCpuSeconds();
    const double socketsBefore = server.socketThreadsCpuSeconds();
    QElapsedTimer measured;
    measured.start();
    pinger.measuring = true;
    go = true;
    while (done < started && measured.elapsed() < 600'000) QThread::msleep(20);
    pinger.measuring = false;
    const double loopSeconds = server.loopCpuSeconds() - loopBefore;
    const double socketSeconds = server.socketThreadsCpuSeconds() - socketsBefore;
    printFigures(state, "request", static_cast<std::int64_t>(playerCount) * asksEach, pinger.roundTrips(), perPing,
                 loopSeconds, socketSeconds, server.peakMemoryMiB());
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
