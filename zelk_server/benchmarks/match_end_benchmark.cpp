// How long the end of a match holds the stand-in's event loop. Two friends play a
// match through the whole stand-in's message handlers (its real storage in a
// folder of its own), keeping the hand and passing for a number of actions, and
// then one concedes. The counters give the time the conceding action holds the
// loop, the time its last messages take to build and encode on workers (a real
// connection's work; these sessions do it in line and time it), and the loop's
// work afterwards (the replays kept, their messages) of the last iteration.
#include "standin_server.h"

#include "compact_game_state.h"
#include "game_action_json.h"
#include "game_engine.h"
#include "gzip_codec.h"
#include "match_messages.h"
#include "online_state_patch.h"
#include "player_view_json.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace match_end_benchmark {

using zelk::protocol::OnlineEnvelope;
using zelk::server::HttpRequest;
using zelk::server::HttpRouter;
using zelk::server::Session;
using zelk::server::StandinServer;

QCoreApplication& application() {
  if (QCoreApplication::instance() == nullptr) {
    static int argc = 1;
    static char name[] = "zelk_server_benchmarks";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
  }
  return *QCoreApplication::instance();
}

class Player : public Session {
 public:
  explicit Player(bool wireV2) : wireV2_(wireV2) {}
  void send(const OnlineEnvelope& envelope) override {
    sent.push_back(envelope);
    if (envelope.type == "matchBootstrap") state = envelope.payload.at("state");
    if (envelope.type == "matchDelta") state = zelk::protocol::applyOnlineStatePatch(state, envelope.payload.at("patch"));
    if (envelope.type == "matchSnapshot") legal = envelope.payload.at("legalActions");
    if ((envelope.type == "actionAccepted" || envelope.type == "opponentAction") && envelope.payload.contains("snapshot")) {
      legal = envelope.payload.at("snapshot").at("legalActions");
    }
  }
  // What a connection of the stand-in does on a worker thread, timed here.
  void sendBuilt(std::function<OnlineEnvelope()> build) override {
    QElapsedTimer clock;
    clock.start();
    auto envelope = build();
    const std::string json = boost::json::serialize(envelope.toJson());
    if (wireV2_) (void)zelk::protocol::gzipCompress(json);
    builtOffTheLoopMs += static_cast<double>(clock.nsecsElapsed()) / 1e6;
    send(envelope);
  }
  [[nodiscard]] const std::string& environment() const override { return environment_; }
  [[nodiscard]] bool peerIsLoopback() const override { return true; }
  [[nodiscard]] bool wireV2Enabled() const override { return wireV2_; }

  // The actions this player may take now, from what the server last sent it.
  [[nodiscard]] std::vector<zelk::engine::GameActionHint> hints() const {
    if (wireV2_) {
      if (state.is_null()) return {};
      return zelk::engine::GameEngine::legalActions(zelk::protocol::onlineCompactGameStateFromJson(state), accountId);
    }
    std::vector<zelk::engine::GameActionHint> found;
    if (!legal.is_array()) return found;
    for (const auto& hint : legal.as_array()) found.push_back(zelk::protocol::gameActionHintFromJson(hint.as_object()));
    return found;
  }

  std::deque<OnlineEnvelope> sent;
  std::string accountId;
  boost::json::value state;
  boost::json::value legal;
  double builtOffTheLoopMs = 0;

 private:
  std::string environment_ = "production";
  bool wireV2_;
};

class World {
 public:
  World() {
    application();
    zelk::server::StandinOptions options;
    options.dataDir = folder.filePath(QStringLiteral("data"));
    QDir().mkpath(options.dataDir);
    options.sampleCardCatalog = true;
    server = std::make_unique<StandinServer>(options);
    QString error;
    if (!server->prepare(&error)) throw std::runtime_error(error.toStdString());
    server->buildGameRoutes(router);
  }

  // Sends a request and waits for its answer (sign-in answers come from worker threads).
  OnlineEnvelope ask(Player& player, std::string type, boost::json::object payload = {}, bool mutation = false) {
    OnlineEnvelope request;
    request.type = std::move(type);
    request.payload = std::move(payload);
    request.requestId = "r-" + std::to_string(++requests_);
    if (mutation) request.mutationId = "m-" + std::to_string(requests_);
    server->messages().dispatch(player, request);
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 20'000) {
      for (const auto& sent : player.sent) {
        if (sent.requestId == request.requestId) return sent;
      }
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    throw std::runtime_error("no answer to " + request.type);
  }

  Player& signUp(const std::string& name, bool wireV2) {
    auto& player = *players.emplace_back(std::make_unique<Player>(wireV2));
    const std::string email = name + "@example.test";
    const std::string password = "correct horse battery";
    const auto start = ask(player, "register", {{"email", email}, {"password", password}, {"confirmPassword", password}});
    const QUrl link(QString::fromStdString(std::string(start.payload.at("developmentUrl").as_string())));
    HttpRequest get;
    get.method = "GET";
    get.path = link.path();
    get.query = QUrlQuery(link);
    (void)router.handle(get);
    if (ask(player, "login", {{"email", email}, {"password", password}}).type != "authSucceeded") {
      throw std::runtime_error("no sign-in");
    }
    ask(player, "setUsername", {{"username", name}});
    player.accountId = *player.signedInAccountId;
    return player;
  }

  void submit(Player& player, const zelk::engine::GameAction& action) {
    OnlineEnvelope envelope;
    envelope.type = "submitAction";
    envelope.actionId = "a-" + std::to_string(++actions_);
    envelope.payload = {{"action", zelk::protocol::gameActionToJson(action)}};
    server->messages().dispatch(player, envelope);
  }

  QTemporaryDir folder;
  std::unique_ptr<StandinServer> server;
  HttpRouter router;
  std::deque<std::unique_ptr<Player>> players;

 private:
  int requests_ = 0;
  int actions_ = 0;
};

// The next plain step of whoever may act: keep the hand, move on, end the turn.
std::optional<zelk::engine::GameAction> plainStep(const Player& player) {
  using zelk::engine::GameActionType;
  for (const auto& hint : player.hints()) {
    if (hint.type == GameActionType::keepOpeningHand || hint.type == GameActionType::advancePhase ||
        hint.type == GameActionType::endTurn) {
      return zelk::engine::GameAction{.type = hint.type, .playerId = hint.playerId};
    }
  }
  return std::nullopt;
}

void BM_TheEndOfAMatchBetweenFriends(benchmark::State& state) {
  const auto actionsBeforeTheEnd = static_cast<int>(state.range(0));
  World world;
  auto& host = world.signUp("Mira", true);
  auto& guest = world.signUp("Tomas", false);
  world.ask(host, "sendFriendRequest", {{"username", "Tomas"}}, true);
  const auto social = world.ask(guest, "listSocial");
  const auto& incoming = social.payload.at("social").at("incomingRequests").as_array();
  if (incoming.empty()) throw std::runtime_error("no friend request");
  world.ask(guest, "respondFriendRequest", {{"requestId", incoming.at(0).at("requestId")}, {"accept", true}}, true);

  double handledMs = 0;
  double offLoopMs = 0;
  double settledMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const auto created = world.ask(host, "createPrivateRoom", {{"deckId", "starter-st01"}, {"format", "standard"},
                                                               {"timerEnabled", false}, {"playmatId", ""}});
    const auto code = std::string(created.payload.at("room").at("privateRoomCode").as_string());
    world.ask(guest, "joinPrivateRoom", {{"code", code}, {"deckId", "starter-st02"}});
    world.ask(host, "chooseFirstPlayer", {{"hostStarts", true}});
    for (int played = 0; played < actionsBeforeTheEnd; ++played) {
      auto step = plainStep(host);
      Player* actor = &host;
      if (!step) {
        step = plainStep(guest);
        actor = &guest;
      }
      if (!step) {
        std::string offered;
        for (const auto* player : {&host, &guest}) {
          for (const auto& hint : player->hints()) offered += std::string(zelk::engine::enumName(hint.type)) + " ";
        }
        throw std::runtime_error("nobody can act after " + std::to_string(played) + " actions; offered: " + offered);
      }
      world.submit(*actor, *step);
    }
    // What the replays' workers still do for the last match must not count here.
    QCoreApplication::processEvents();
    state.ResumeTiming();

    host.builtOffTheLoopMs = 0;
    guest.builtOffTheLoopMs = 0;
    QElapsedTimer clock;
    clock.start();
    world.submit(guest, zelk::engine::GameAction{.type = zelk::engine::GameActionType::concede, .playerId = ""});
    offLoopMs = host.builtOffTheLoopMs + guest.builtOffTheLoopMs;
    handledMs = static_cast<double>(clock.nsecsElapsed()) / 1e6 - offLoopMs;
    // The rest of the end that comes back to the loop: the replays kept, and their messages.
    QElapsedTimer busy;
    double loopMs = 0;
    while (clock.elapsed() < 3'000) {
      busy.start();
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      loopMs += static_cast<double>(busy.nsecsElapsed()) / 1e6;
      bool ready = false;
      for (const auto& sent : host.sent) ready = ready || sent.type == "replayReady";
      if (ready) break;
    }
    settledMs = loopMs;

    state.PauseTiming();
    world.ask(host, "leaveRoom");
    world.ask(guest, "leaveRoom");
    host.sent.clear();
    guest.sent.clear();
    host.state = nullptr;
    state.ResumeTiming();
  }
  state.counters["concede_on_loop_ms"] = handledMs;
  state.counters["built_off_loop_ms"] = offLoopMs;
  state.counters["loop_after_ms"] = settledMs;
}
BENCHMARK(BM_TheEndOfAMatchBetweenFriends)->Arg(20)->Arg(60)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace match_end_benchmark
