// What the stand-in's load benchmarks share: the stand-in in a process of its own, a raw
// web-socket client of it signed in through the test page, and the event loop they run on.
#pragma once

#include "zelk_build_settings.h"
#include "game_engine.h"
#include "accounts/account_service.h"
#include "matches/match_replays.h"
#include "matches/match_wire_forms.h"
#include "replays/replay_service.h"
#include "online_envelope.h"
#include "wire_frames.h"
#include "support/web_socket_frames.h"

#include <QCoreApplication>
#include <QDir>
#include <QHostAddress>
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

#include <boost/json.hpp>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace standin_benchmark_support {

using zelk::protocol::OnlineEnvelope;

inline QCoreApplication& application() {
  if (QCoreApplication::instance() == nullptr) {
    static int argc = 1;
    static char name[] = "zelk_server_benchmarks";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
  }
  return *QCoreApplication::instance();
}

// The build's own authority, or ZELK_BENCHMARK_TRUSTED_CA's (that of another build's server).
inline QSslConfiguration trustedTls() {
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  QString authority = qEnvironmentVariable("ZELK_BENCHMARK_TRUSTED_CA");
  if (authority.isEmpty()) {
    authority = QString::fromUtf8(zelk::build::trustedCaFile.data(), static_cast<qsizetype>(zelk::build::trustedCaFile.size()));
  }
  tls.setCaCertificates(QSslCertificate::fromPath(authority));
  return tls;
}

// The cores a list such as "12-13,15" names; none for an empty list.
inline cpu_set_t coresOf(const QString& list) {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  for (const auto& part : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const auto ends = part.split(QLatin1Char('-'));
    bool firstRead = false;
    bool lastRead = false;
    const int first = ends.value(0).trimmed().toInt(&firstRead);
    const int last = ends.size() > 1 ? ends.value(1).trimmed().toInt(&lastRead) : first;
    if (!firstRead || (ends.size() > 1 && !lastRead) || first < 0 || last >= CPU_SETSIZE || first > last) {
      throw std::runtime_error("not a list of cores: " + list.toStdString());
    }
    for (int core = first; core <= last; ++core) CPU_SET(core, &cores);
  }
  return cores;
}

// The stand-in in a process of its own, with external sign-in on its test page.
// `inChild` runs in the child before the server starts (a limit of descriptors, say).
struct Server {
  explicit Server(std::function<void()> inChild = nullptr) : inChild_(std::move(inChild)) {
    application();
    start();
  }
  // Stops the stand-in and starts it again on the same data, as a restart does;
  // `whileStopped` runs in between (on its files, say).
  void restart(const std::function<void()>& whileStopped = nullptr) {
    process.terminate();
    if (!process.waitForFinished(30'000)) process.kill();
    process.waitForFinished(10'000);
    if (whileStopped) whileStopped();
    start();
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
  // The CPU seconds the whole server has used so far, its ended threads among them (in
  // clock ticks, from its stat line).
  [[nodiscard]] double processCpuSeconds() const {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(process.processId()));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / static_cast<double>(sysconf(_SC_CLK_TCK));
  }
  // The CPU seconds the threads serving the clients' sockets (reading, TLS, writing)
  // have used so far, all of them together.
  [[nodiscard]] double socketThreadsCpuSeconds() const { return socketThreadsSchedstat(0); }
  // The seconds those threads have waited, runnable, for a core so far.
  [[nodiscard]] double socketThreadsWaitSeconds() const { return socketThreadsSchedstat(1); }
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

 private:
  void start() {
    QString program = qEnvironmentVariable("ZELK_BENCHMARK_SERVER");
    if (program.isEmpty()) program = QStringLiteral(ZELK_SERVER_EXECUTABLE);
    process.setProgram(program);
    process.setArguments({QStringLiteral("--production-ports"), QStringLiteral("0,0"), QStringLiteral("--development-port"),
                          QStringLiteral("0"), QStringLiteral("--content-port"), QStringLiteral("0"),
                          QStringLiteral("--data-dir"), folder.filePath(QStringLiteral("data")),
                          QStringLiteral("--external-sign-in-test-page")});
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    std::optional<cpu_set_t> cores;
    if (const auto list = qEnvironmentVariable("ZELK_BENCHMARK_SERVER_CORES"); !list.isEmpty()) cores = coresOf(list);
    if (cores || inChild_) {
      // Set in the child before the server starts, so that each of its threads inherits it.
      process.setChildProcessModifier([cores, inChild = inChild_] {
        if (cores) sched_setaffinity(0, sizeof(*cores), &*cores);
        if (inChild) inChild();
      });
    }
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

  std::function<void()> inChild_;
  // A field of the socket threads' schedstat lines, in seconds, summed.
  [[nodiscard]] double socketThreadsSchedstat(int field) const {
    double seconds = 0;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(process.processId());
    for (const auto& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      QFile name(tasks + QLatin1Char('/') + task + QStringLiteral("/comm"));
      if (!name.open(QIODevice::ReadOnly) || !name.readAll().startsWith("zelk-sockets")) continue;
      QFile schedstat(tasks + QLatin1Char('/') + task + QStringLiteral("/schedstat"));
      if (schedstat.open(QIODevice::ReadOnly)) {
        seconds += static_cast<double>(schedstat.readAll().split(' ').value(field).toLongLong()) / 1e9;
      }
    }
    return seconds;
  }
};

using zelk::server::test::maskedFrame;
using zelk::server::test::maskedTextFrames;
using zelk::server::test::takeServerFrame;

// Takes the server's answer to the upgrade from the front of `buffer` once it has all
// arrived: true for a web socket; a refusal aborts the connection.
inline bool takeUpgrade(QByteArray& buffer, QSslSocket& socket) {
  const auto answer = zelk::server::test::takeUpgradeAnswer(buffer);
  if (answer && !*answer) socket.abort();
  return answer.value_or(false);
}

// What a client that only counts a large message reads of it: the envelope's type, which
// the server writes first, and its request id, which it writes last; "incomplete" for a
// text that is not an object with both.
inline OnlineEnvelope countedEnvelope(const std::string& json) {
  OnlineEnvelope counted;
  counted.type = "incomplete";
  constexpr std::string_view typeKey = R"({"type":")";
  constexpr std::string_view idKey = R"("requestId":")";
  if (!json.starts_with(typeKey) || !json.ends_with("\"}")) return counted;
  const auto typeEnd = json.find('"', typeKey.size());
  const auto id = json.rfind(idKey);
  if (typeEnd == std::string::npos || id == std::string::npos || id < typeEnd) return counted;
  counted.type = json.substr(typeKey.size(), typeEnd - typeKey.size());
  counted.requestId = json.substr(id + idKey.size(), json.size() - 2 - id - idKey.size());
  return counted;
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
      socket_.write(zelk::server::test::webSocketUpgradeRequest);
    });
    QObject::connect(&socket_, &QSslSocket::readyRead, [this] { read(); });
    socket_.connectToHostEncrypted(QStringLiteral("localhost"), port);
  }

  // Without a handler, what arrives waits in `inbox`.
  std::function<void(const OnlineEnvelope&)> onEnvelope;
  std::deque<OnlineEnvelope> inbox;
  // When set, a message of this many bytes or more (a replay's answer, that the client only
  // counts) is not taken apart: it waits in `inbox` as its type and request id alone. The
  // first is inflated whole and its text checked to be an object's; a later one that has
  // the same bytes but for its own request id at the end (the server's stream for it
  // stores that id as it is) is taken as the same answer, without inflating it again.
  std::size_t countedFromBytes = 0;

  void sendRaw(const QByteArray& frames) { socket_.write(frames); }
  void sendText(const QByteArray& text) { socket_.write(maskedFrame(0x1, text)); }
  void send(const OnlineEnvelope& envelope) {
    sendText(QByteArray::fromStdString(boost::json::serialize(envelope.toJson())));
  }
  void close() { socket_.abort(); }
  [[nodiscard]] bool closed() const { return socket_.state() == QAbstractSocket::UnconnectedState; }
  [[nodiscard]] bool greeted() const { return greeted_; }
  // The answer to that request, taken out of the inbox, once it has come.
  std::optional<OnlineEnvelope> takeAnswer(const std::string& requestId) {
    const auto found = std::find_if(inbox.begin(), inbox.end(), [&](const auto& envelope) { return envelope.requestId == requestId; });
    if (found == inbox.end()) return std::nullopt;
    auto answer = std::move(*found);
    inbox.erase(found);
    return answer;
  }

 private:
  void read() {
    buffer_ += socket_.readAll();
    if (!upgraded_ && !(upgraded_ = takeUpgrade(buffer_, socket_))) return;
    qsizetype at = 0;
    while (auto frame = takeServerFrame(buffer_, at)) {
      if (frame->opcode == 0x1 || frame->opcode == 0x2) {
        messageOpcode_ = frame->opcode;
        message_ = frame->payload;
      } else if (frame->opcode == 0x0) {
        message_ += frame->payload;
      } else {
        continue;  // control frames
      }
      if (frame->fin) deliver();
    }
    buffer_.remove(0, at);
  }

  void deliver() {
    const bool counted = countedFromBytes > 0 && static_cast<std::size_t>(message_.size()) >= countedFromBytes;
    if (counted) {
      if (auto same = sameAsCounted()) {
        inbox.push_back(std::move(*same));
        message_.clear();
        return;
      }
    }
    std::string json = messageOpcode_ == 0x2 ? zelk::server::inflateFrame(std::string_view(message_.constData(), message_.size()))
                                             : message_.toStdString();
    if (counted) {
      auto envelope = countedEnvelope(json);
      if (envelope.type != "incomplete") countedReference_ = {messageOpcode_, std::exchange(message_, {}), envelope.type};
      message_.clear();
      inbox.push_back(std::move(envelope));
      return;
    }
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

  // The message as the counted one before it but for its request id, which stands as it
  // is in its last bytes: that answer again, to this request.
  std::optional<OnlineEnvelope> sameAsCounted() const {
    constexpr qsizetype ownTail = 96;
    const auto& reference = countedReference_.bytes;
    if (reference.isEmpty() || countedReference_.opcode != messageOpcode_ ||
        std::abs(reference.size() - message_.size()) > ownTail) {
      return std::nullopt;
    }
    const qsizetype shorter = std::min(reference.size(), message_.size());
    const qsizetype shared = std::mismatch(message_.begin(), message_.begin() + shorter, reference.begin()).first - message_.begin();
    if (shared < shorter - ownTail) return std::nullopt;
    static const QByteArray idKey = R"("requestId":")";
    const qsizetype id = message_.lastIndexOf(idKey);
    const qsizetype idEnd = id < message_.size() - ownTail ? -1 : message_.indexOf('"', id + idKey.size());
    if (idEnd < 0) return std::nullopt;
    OnlineEnvelope same;
    same.type = countedReference_.type;
    same.requestId = message_.mid(id + idKey.size(), idEnd - id - idKey.size()).toStdString();
    return same;
  }

  QSslSocket socket_;
  QByteArray buffer_;
  QByteArray message_;
  int messageOpcode_ = 0;
  struct CountedReference {
    int opcode = 0;
    QByteArray bytes;
    std::string type;
  } countedReference_;
  bool upgraded_ = false;
  bool greeted_ = false;
};

// A client that only reads the server's text frames as they come, without taking them
// apart: TLS (from a given loopback address, when one is given), the upgrade, then each
// frame's text. Cheap enough on the benchmark's side for connections by the hundred.
class TextClient {
 public:
  explicit TextClient(quint16 port, const QString& from = {}) {
    socket_.setSslConfiguration(trustedTls());
    if (!from.isEmpty()) socket_.bind(QHostAddress(from));
    QObject::connect(&socket_, &QSslSocket::connected,
                     [this] { socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1); });
    QObject::connect(&socket_, &QSslSocket::encrypted, [this] {
      socket_.write(zelk::server::test::webSocketUpgradeRequest);
    });
    QObject::connect(&socket_, &QSslSocket::readyRead, [this] { read(); });
    QObject::connect(&socket_, &QSslSocket::disconnected, [this] {
      if (onClosed) onClosed();
    });
    socket_.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port, QStringLiteral("localhost"));
  }

  std::function<void(const QByteArray&)> onText;
  std::function<void()> onClosed;
  [[nodiscard]] bool upgraded() const { return upgraded_; }
  [[nodiscard]] bool greeted() const { return greeted_; }
  [[nodiscard]] bool closed() const { return socket_.state() == QAbstractSocket::UnconnectedState; }
  void sendRaw(const QByteArray& frames) { socket_.write(frames); }
  void sendText(const QByteArray& text) { socket_.write(maskedFrame(0x1, text)); }
  void close() { socket_.abort(); }
  // What lives as long as the connection, for timers of its own.
  QObject& context() { return socket_; }

 private:
  void read() {
    buffer_ += socket_.readAll();
    if (!upgraded_ && !(upgraded_ = takeUpgrade(buffer_, socket_))) return;
    qsizetype at = 0;
    while (auto frame = takeServerFrame(buffer_, at)) {
      if (frame->payload.contains("\"connected\"")) greeted_ = true;
      if (onText) onText(frame->payload);
    }
    buffer_.remove(0, at);
  }

  QSslSocket socket_;
  QByteArray buffer_;
  bool upgraded_ = false;
  bool greeted_ = false;
};

// Waits for this thread's next events and runs them; at the latest after `tickMs`, so
// that a caller sees what other threads changed. (Given a time, processEvents does not
// wait: it polls, and a thread calling it in a loop takes a whole core to itself.)
inline void runNextEvents(QTimer& tick, int tickMs) {
  if (!tick.isActive()) tick.start(tickMs);
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// Runs this thread's events until the condition holds; false when the time is up first.
inline bool runUntil(const std::function<bool()>& condition, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  QTimer tick;
  while (!condition()) {
    if (clock.elapsed() > timeoutMs) return false;
    runNextEvents(tick, 5);
  }
  return true;
}

// Sends a request under an id of its own (a mutation's id too, when it is one) and gives
// that id.
inline std::string sendRequest(Connection& connection, const std::string& type, boost::json::object payload = {},
                               bool mutation = false) {
  static std::atomic<std::uint64_t> requests{0};
  OnlineEnvelope request;
  request.type = type;
  request.payload = std::move(payload);
  request.requestId = "r-" + std::to_string(++requests);
  if (mutation) request.mutationId = request.requestId;
  connection.send(request);
  return *request.requestId;
}

// Sends a request and waits for its answer, leaving the other messages in the inbox.
inline OnlineEnvelope ask(Connection& connection, const std::string& type, boost::json::object payload = {},
                          int timeoutMs = 30'000, bool mutation = false) {
  const auto requestId = sendRequest(connection, type, std::move(payload), mutation);
  std::optional<OnlineEnvelope> answer;
  if (!runUntil([&] { return (answer = connection.takeAnswer(requestId)).has_value(); }, timeoutMs)) {
    throw std::runtime_error("no answer to " + type);
  }
  return *answer;
}

// One HTTPS request to the server (a form as its body when given); its status line.
inline QByteArray httpsRequest(quint16 port, const QByteArray& method, const QByteArray& path, const QByteArray& form = {}) {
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
inline std::unique_ptr<Connection> signedInPlayer(quint16 port, const std::string& name, bool wireV2 = true,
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
inline constexpr std::array preferred{
    zelk::engine::GameActionType::keepOpeningHand,   zelk::engine::GameActionType::declinePendingEffect,
    zelk::engine::GameActionType::playCard,          zelk::engine::GameActionType::giveDon,
    zelk::engine::GameActionType::declareAttack,     zelk::engine::GameActionType::activateCounter,
    zelk::engine::GameActionType::advanceCombat,     zelk::engine::GameActionType::resolvePendingEffect,
    zelk::engine::GameActionType::advancePhase,      zelk::engine::GameActionType::endTurn,
};

// A long match between two starter decks, each player taking the first plain step the
// engine offers, kept as the replay of `ownerId`'s side.
inline zelk::protocol::OnlineCompactReplayData longReplay(const std::string& replayId, const std::string& ownerId,
                                                          std::int64_t actions = 150) {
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
  for (std::int64_t sequence = 1; sequence <= actions && state.status != zelk::engine::GameStatus::finished; ++sequence) {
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

// Signs in the players numbered `first` to `first + count - 1` (named `name`, the number and
// the process's stamp) and keeps a long replay for each, as a finished match keeps it, beside
// the running server; `prepare` sees each player first. Throws what could not be done, what
// was made so far left in `players` and `replayIds`.
inline void signInWithKeptReplays(const Server& server, const std::string& name, const std::string& replayName,
                                  int first, int count, std::vector<std::unique_ptr<Connection>>& players,
                                  std::vector<std::string>& replayIds,
                                  const std::function<void(Connection&)>& prepare = {}) {
  const std::string stamp = std::to_string(QCoreApplication::applicationPid() % 100'000);
  QTemporaryDir keeperFolder;
  zelk::server::AccountService keeperAccounts(keeperFolder.filePath(QStringLiteral("accounts.sqlite")));
  zelk::server::ReplayService keeper(server.folder.filePath(QStringLiteral("data/replays.sqlite")), keeperAccounts);
  for (int number = first; number < first + count; ++number) {
    std::string accountId;
    players.push_back(signedInPlayer(server.port, name + std::to_string(number) + "_" + stamp, true, &accountId));
    if (prepare) prepare(*players.back());
    replayIds.push_back(replayName + std::to_string(number) + "-" + stamp);
    std::optional<std::optional<std::string>> kept;
    if (const auto written = keeper.keepReplay(accountId, longReplay(replayIds.back(), accountId),
                                               [&kept](const auto& error) { kept = error; })) {
      throw std::runtime_error("a replay was not written: " + *written);
    }
    if (!runUntil([&] { return kept.has_value(); }, 60'000) || *kept) throw std::runtime_error("a replay was not kept");
  }
}

}  // namespace standin_benchmark_support
