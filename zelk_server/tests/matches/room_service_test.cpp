#include "matches/room_service.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>

#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <functional>
#include <variant>

#include "accounts/account_service.h"
#include "matches/match_wire_forms.h"
#include "outgoing_batch.h"
#include "replays/replay_service.h"
#include "service_storage.h"
#include "support/saved_decks.h"
#include "compact_game_state.h"
#include "game_action_json.h"
#include "game_engine.h"
#include "match_messages.h"
#include "match_snapshot.h"
#include "online_state_digest.h"
#include "online_state_patch.h"

namespace zelk::server {
namespace room_service_test {

using protocol::OnlineEnvelope;

class PlayerSession : public Session {
 public:
  explicit PlayerSession(bool wireV2) : wireV2_(wireV2) {}
  void send(const OnlineEnvelope& envelope) override {
    if (!waiting_.empty()) {
      waiting_.push_back(std::make_shared<Waiting>(envelope));
      return;
    }
    deliver(envelope);
  }
  // As a connection of the server builds them once `buildsOffTheLoop` is set: off the loop,
  // in the batch of the moment when there is one, and written in the order they were sent.
  void sendBuilt(std::function<OnlineEnvelope()> build) override {
    if (!buildsOffTheLoop) return Session::sendBuilt(std::move(build));
    buildOffTheLoop(std::move(build), nullptr);
  }
  void sendBuiltInBatch(std::function<OnlineEnvelope()> build, OutgoingBatch& batch) override {
    if (!buildsOffTheLoop) return Session::sendBuiltInBatch(std::move(build), batch);
    buildOffTheLoop(std::move(build), &batch);
  }
  [[nodiscard]] const std::string& environment() const override { return environment_; }
  [[nodiscard]] bool peerIsLoopback() const override { return true; }
  [[nodiscard]] bool wireV2Enabled() const override { return wireV2_; }

  [[nodiscard]] std::vector<OnlineEnvelope> ofType(const std::string& type) const {
    std::vector<OnlineEnvelope> found;
    for (const auto& envelope : sent) {
      if (envelope.type == type) found.push_back(envelope);
    }
    return found;
  }
  std::vector<OnlineEnvelope> sent;
  bool buildsOffTheLoop = false;
  // Runs as each message is written.
  std::function<void(const OnlineEnvelope&)> written;

 private:
  struct Waiting {
    explicit Waiting(std::optional<OnlineEnvelope> made = std::nullopt) : envelope(std::move(made)), ready(envelope.has_value()) {}
    std::optional<OnlineEnvelope> envelope;
    std::atomic<bool> ready;
  };
  void deliver(const OnlineEnvelope& envelope) {
    sent.push_back(envelope);
    if (written) written(envelope);
  }
  void buildOffTheLoop(std::function<OnlineEnvelope()> build, OutgoingBatch* batch) {
    auto waiting = std::make_shared<Waiting>();
    waiting_.push_back(waiting);
    auto fill = [waiting, build = std::move(build)] {
      waiting->envelope = build();
      waiting->ready.store(true);
    };
    auto flush = [this, alive = liveness()] {
      if (alive.expired()) return;
      while (!waiting_.empty() && waiting_.front()->ready.load()) {
        const auto next = std::move(waiting_.front());
        waiting_.pop_front();
        if (next->envelope) deliver(*next->envelope);
      }
    };
    if (batch != nullptr) {
      batch->add(std::move(fill), std::move(flush));
    } else {
      runOffTheLoop(std::move(fill), std::move(flush));
    }
  }
  std::deque<std::shared_ptr<Waiting>> waiting_;
  std::string environment_ = "production";
  bool wireV2_;
};

// Two signed-in players in one private room, the host on wire v2 and the guest on whole snapshots.
class RoomServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    accounts.registerMessages(messages);
    accounts.registerRoutes(router);
    rooms.registerMessages(messages);
    replays.registerMessages(messages);
    hostId = signIn(host, "host@example.test", "Mira");
    guestId = signIn(guest, "guest@example.test", "Tomas");
    const auto created = ask(host, "createPrivateRoom", {{"deckId", "starter-st01"}, {"format", "standard"},
                                                         {"timerEnabled", false}, {"playmatId", ""}});
    ASSERT_EQ(created.type, "roomCreated");
    code = std::string(created.payload.at("room").at("privateRoomCode").as_string());
    ASSERT_EQ(ask(guest, "joinPrivateRoom", {{"code", " " + code + " "}, {"deckId", "starter-st02"}}).type, "roomJoined");
  }

  OnlineEnvelope ask(PlayerSession& session, std::string type, boost::json::object payload) {
    return askOn(messages, session, std::move(type), std::move(payload));
  }
  OnlineEnvelope askOn(const MessageRegistry& registry, PlayerSession& session, std::string type,
                       boost::json::object payload) {
    OnlineEnvelope request;
    request.type = std::move(type);
    request.payload = std::move(payload);
    request.requestId = "r-" + std::to_string(++requests);
    registry.dispatch(session, request);
    // An answer made off the event loop (a replay) comes once the loop runs again.
    QDeadlineTimer deadline(request.type == "getReplay" ? 30'000 : 0);
    do {
      for (auto sent = session.sent.rbegin(); sent != session.sent.rend(); ++sent) {
        if (sent->requestId == request.requestId) return *sent;
      }
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    } while (!deadline.hasExpired());
    return {};
  }

  std::string signIn(PlayerSession& session, const std::string& email, const std::string& name) {
    const auto start = ask(session, "register", {{"email", email}, {"password", password}, {"confirmPassword", password}});
    const QUrl link(QString::fromStdString(std::string(start.payload.at("developmentUrl").as_string())));
    HttpRequest get;
    get.method = "GET";
    get.path = link.path();
    get.query = QUrlQuery(link);
    EXPECT_EQ(router.handle(get).status, 200);
    const auto login = ask(session, "login", {{"email", email}, {"password", password}});
    EXPECT_EQ(ask(session, "setUsername", {{"username", name}}).type, "usernameSet");
    return std::string(login.payload.at("account").at("accountId").as_string());
  }

  void submit(PlayerSession& session, const std::string& actionId, const engine::GameAction& action) {
    submitOn(messages, session, actionId, action);
  }
  void submitOn(const MessageRegistry& registry, PlayerSession& session, const std::string& actionId,
                const engine::GameAction& action) {
    OnlineEnvelope envelope;
    envelope.type = "submitAction";
    envelope.actionId = actionId;
    envelope.payload = {{"action", protocol::gameActionToJson(action)}};
    registry.dispatch(session, envelope);
  }

  // Starts the match of the room the fixture opened, the host first, and has the guest concede it.
  void playToTheEnd(const MessageRegistry& registry) {
    askOn(registry, host, "chooseFirstPlayer", {{"hostStarts", true}});
    submitOn(registry, host, "client-action-" + std::to_string(++requests),
             engine::GameAction{.type = engine::GameActionType::keepOpeningHand, .playerId = ""});
    submitOn(registry, guest, "client-action-" + std::to_string(++requests),
             engine::GameAction{.type = engine::GameActionType::concede, .playerId = ""});
  }

  void waitForReplays(std::size_t ready) {
    QElapsedTimer waited;
    waited.start();
    while ((host.ofType("replayReady").size() < ready || guest.ofType("replayReady").size() < ready) &&
           waited.elapsed() < 10'000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
  }

  const std::string password = "correct horse battery";
  QTemporaryDir folder;
  AccountService accounts{folder.filePath("accounts.sqlite")};
  ReplayService replays{folder.filePath("replays.sqlite"), accounts};
  RoomService rooms{accounts, &replays};
  MessageRegistry messages;
  HttpRouter router;
  PlayerSession host{true};
  PlayerSession guest{false};
  std::string hostId;
  std::string guestId;
  std::string code;
  int requests = 0;
};

TEST_F(RoomServiceTest, TheHostsChoiceStartsAMatchThatEachPlayerSeesOnlyFromTheirSeat) {
  EXPECT_EQ(ask(guest, "chooseFirstPlayer", {{"hostStarts", true}}).type, "error") << "only the host chooses";
  ask(host, "chooseFirstPlayer", {{"hostStarts", false}});
  const auto started = guest.ofType("roomUpdated").back().payload.at("room").as_object();
  EXPECT_TRUE(started.at("matchStarted").as_bool());
  EXPECT_EQ(started.at("firstPlayerId"), boost::json::value(guestId));

  const auto bootstrap = host.ofType("matchBootstrap").at(0).payload;
  const auto& state = bootstrap.at("state").as_object();
  EXPECT_EQ(bootstrap.at("stateDigest").as_string(), protocol::onlineStateDigest(state));
  const auto game = protocol::onlineCompactGameStateFromJson(state);
  for (const auto& player : game.players) {
    if (player.playerId != guestId) continue;
    ASSERT_FALSE(player.hand.empty());
    for (const auto& card : player.hand) EXPECT_EQ(card.publicId, engine::unknownCardId) << "the guest's hand is hidden";
  }
  const auto snapshot = guest.ofType("matchSnapshot").at(0).payload;
  EXPECT_EQ(snapshot.at("view").at("viewerPlayerId"), boost::json::value(guestId));
}

TEST_F(RoomServiceTest, AnActionIsTheSeatsOwnAndReachesEachPlayerInTheirForm) {
  ask(host, "chooseFirstPlayer", {{"hostStarts", true}});
  const auto bootstrap = host.ofType("matchBootstrap").at(0).payload;
  // The action claims to be the guest's: the server plays it for the host who sent it.
  submit(host, "client-action-1", engine::GameAction{.type = engine::GameActionType::keepOpeningHand, .playerId = guestId});
  const auto delta = host.ofType("matchDelta").at(0);
  EXPECT_EQ(delta.actionId, "client-action-1");
  EXPECT_EQ(delta.payload.at("recipient"), "self");
  EXPECT_EQ(delta.payload.at("playerId"), boost::json::value(hostId));
  EXPECT_EQ(delta.payload.at("serverActionSequence"), 1);
  const auto patched = protocol::applyOnlineStatePatch(bootstrap.at("state"), delta.payload.at("patch"));
  EXPECT_EQ(delta.payload.at("baseStateDigest"), bootstrap.at("stateDigest"));
  EXPECT_EQ(protocol::onlineStateDigest(patched), delta.payload.at("stateDigest").as_string());

  const auto seen = guest.ofType("opponentAction").at(0).payload;
  EXPECT_EQ(seen.at("playerId"), boost::json::value(hostId));
  EXPECT_TRUE(seen.at("events").as_array().empty());
  EXPECT_EQ(seen.at("snapshot").at("serverActionSequence"), 1);

  // Sent again on its connection: answered, not applied twice.
  submit(host, "client-action-1", engine::GameAction{.type = engine::GameActionType::keepOpeningHand, .playerId = ""});
  EXPECT_EQ(host.ofType("actionAccepted").back().payload.at("serverActionSequence"), 1);
  EXPECT_EQ(guest.ofType("opponentAction").size(), 1u);
  // Another action under the same id is refused, not taken for the first one.
  submit(host, "client-action-1", engine::GameAction{.type = engine::GameActionType::concede, .playerId = ""});
  const auto reused = protocol::OnlineActionAck::fromJson(host.ofType("actionRejected").back().payload);
  EXPECT_EQ(reused.actionId, "client-action-1");
  EXPECT_EQ(reused.error->code, "action_id_reused");
  EXPECT_EQ(guest.ofType("opponentAction").size(), 1u);

  submit(host, "client-action-2", engine::GameAction{.type = engine::GameActionType::endTurn, .playerId = ""});
  const auto refused = host.ofType("actionRejected").back().payload;
  EXPECT_EQ(refused.at("actionId"), "client-action-2");
  EXPECT_TRUE(refused.contains("error"));
}

// A client started again numbers its actions from 1 again: on its new connection an id
// the player used before names a new action, and it is played.
TEST_F(RoomServiceTest, AClientStartedAgainHasItsActionsPlayedUnderTheIdsItUsedBefore) {
  ask(host, "chooseFirstPlayer", {{"hostStarts", true}});
  submit(host, "client-action-1", engine::GameAction{.type = engine::GameActionType::keepOpeningHand, .playerId = ""});
  ASSERT_EQ(host.ofType("matchDelta").size(), 1u);

  PlayerSession restarted(true);
  ASSERT_EQ(ask(restarted, "login", {{"email", "host@example.test"}, {"password", password}}).type, "authSucceeded");
  submit(restarted, "client-action-1", engine::GameAction{.type = engine::GameActionType::concede, .playerId = ""});
  EXPECT_TRUE(restarted.ofType("actionRejected").empty());
  const auto seen = guest.ofType("opponentAction");
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen.back().payload.at("snapshot").at("serverActionSequence"), 2);
  EXPECT_EQ(seen.back().payload.at("snapshot").at("view").at("status"), "finished");
}

TEST_F(RoomServiceTest, AFinishedMatchLeavesEachPlayerTheReplayOfTheirSide) {
  ask(host, "chooseFirstPlayer", {{"hostStarts", true}});
  submit(host, "client-action-1", engine::GameAction{.type = engine::GameActionType::keepOpeningHand, .playerId = ""});
  EXPECT_FALSE(host.ofType("matchDelta").back().payload.contains("liveReplayCompletion")) << "the match goes on";
  submit(guest, "client-action-1", engine::GameAction{.type = engine::GameActionType::concede, .playerId = ""});

  // The host follows deltas: the last one names the replay and brings every position's hands.
  const auto last = host.ofType("matchDelta").back().payload;
  ASSERT_TRUE(last.contains("liveReplayCompletion"));
  const auto hostCompletion = protocol::OnlineLiveReplayCompletion::fromJson(last.at("liveReplayCompletion").as_object());
  EXPECT_EQ(last.at("replayId"), boost::json::value(hostCompletion.summary.replayId));
  // Checking and storing the replays waits for a worker: the match end holds up nobody.
  EXPECT_EQ(last.at("replayStatus"), "preparing");
  EXPECT_EQ(hostCompletion.summary.result, "win");
  EXPECT_EQ(hostCompletion.summary.opponentDisplayName, "Tomas");
  ASSERT_EQ(hostCompletion.handsFrames.size(), 3u);
  EXPECT_EQ(hostCompletion.handsFrames.back().serverActionSequence, 2);

  // The guest follows whole snapshots: the acknowledgement carries the same news.
  const auto ack = protocol::OnlineActionAck::fromJson(guest.ofType("actionAccepted").back().payload);
  ASSERT_TRUE(ack.liveReplayCompletion && ack.snapshot);
  EXPECT_EQ(ack.liveReplayCompletion->summary.result, "loss");
  EXPECT_EQ(ack.snapshot->replayId, ack.liveReplayCompletion->summary.replayId);
  EXPECT_NE(ack.snapshot->replayId, hostCompletion.summary.replayId);

  QElapsedTimer waited;
  waited.start();
  // The lists follow the replays' news: every replay is read for them off the loop.
  while ((host.ofType("replayList").empty() || guest.ofType("replayList").empty()) && waited.elapsed() < 10'000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
  }
  ASSERT_EQ(host.ofType("replayReady").size(), 1u);
  EXPECT_EQ(host.ofType("replayReady")[0].payload.at("replayId"), boost::json::value(hostCompletion.summary.replayId));
  ASSERT_EQ(guest.ofType("replayReady").size(), 1u);
  EXPECT_EQ(ask(host, "requestSnapshot", {}).payload.at("replayStatus"), "ready");
  // Each player's match history hears of the kept replay unasked.
  for (const auto& [player, replayId] : {std::pair{&host, hostCompletion.summary.replayId},
                                        std::pair{&guest, ack.liveReplayCompletion->summary.replayId}}) {
    ASSERT_EQ(player->ofType("replayList").size(), 1u);
    const auto pushed = player->ofType("replayList")[0].payload.at("replays").as_array();
    ASSERT_EQ(pushed.size(), 1u);
    EXPECT_EQ(pushed[0].at("replayId"), boost::json::value(replayId));
  }
  for (auto* player : {&host, &guest}) {
    const auto listed = ask(*player, "listReplays", {});
    ASSERT_EQ(listed.payload.at("replays").as_array().size(), 1u);
  }
  const auto fetched = ask(host, "getReplay", {{"replayId", hostCompletion.summary.replayId}});
  EXPECT_EQ(fetched.type, "replayData");
  // A report made after the end still carries the whole match.
  const auto soFar = rooms.matchReplaySoFar(hostId, hostCompletion.summary.matchId);
  ASSERT_TRUE(soFar);
  EXPECT_EQ(soFar->actions.size(), 2u);
}

// The Leader's redraw deals its player a new hand, one card of which is then played: the
// replays of that match rebuild, and each player's is kept.
TEST_F(RoomServiceTest, AMatchWhoseHandWasRedrawnLeavesEachPlayerAReplayThatRebuilds) {
  // Fifty copies of a 2-cost Character: whatever the shuffle, the new hand holds one to play.
  const protocol::OnlineSavedDeck redrawing{.id = "starter-st01", .name = "Redraw", .leaderId = "P-001",
                                            .cards = protocol::OnlineCountMap{}.set("TW08-072", 50),
                                            .libraryOrder = std::nullopt};
  rooms.storedDeck = [&](const std::string& accountId,
                         const std::string& deckId) -> std::optional<protocol::OnlineSavedDeck> {
    if (accountId == hostId && deckId == redrawing.id) return redrawing;
    return std::nullopt;
  };
  rooms.decksChanged(hostId);
  ask(host, "chooseFirstPlayer", {{"hostStarts", false}});
  // What the player is offered, read from the match state the server sends them.
  const auto offered = [&](PlayerSession& player) {
    const auto sent = ask(player, "requestSnapshot", {});
    if (sent.type == "matchSnapshot") return protocol::OnlineMatchSnapshot::fromJson(sent.payload).legalActions;
    const auto shown = protocol::onlineCompactGameStateFromJson(sent.payload.at("state"));
    return engine::GameEngine::legalActions(shown, std::string(sent.payload.at("viewerPlayerId").as_string()));
  };
  // Plays the first action the player is offered that the predicate takes, advancing the
  // phases up to it.
  const auto play = [&](PlayerSession& player, const std::function<bool(const engine::GameActionHint&)>& wanted) {
    for (int step = 0; step < 6; ++step) {
      const auto hints = offered(player);
      auto hint = std::find_if(hints.begin(), hints.end(), wanted);
      const bool found = hint != hints.end();
      if (!found) {
        hint = std::find_if(hints.begin(), hints.end(), [](const engine::GameActionHint& offer) {
          return offer.type == engine::GameActionType::advancePhase;
        });
      }
      ASSERT_NE(hint, hints.end()) << "not offered";
      submit(player, "client-action-" + std::to_string(++requests),
             engine::GameAction{.type = hint->type, .playerId = "", .cardInstanceId = hint->cardInstanceId,
                                .abilityKey = hint->abilityKey});
      if (found) return;
    }
    FAIL() << "not offered in the phases that follow";
  };
  const auto ofType = [](engine::GameActionType type) {
    return [type](const engine::GameActionHint& hint) { return hint.type == type; };
  };
  ASSERT_NO_FATAL_FAILURE(play(guest, ofType(engine::GameActionType::keepOpeningHand)));
  ASSERT_NO_FATAL_FAILURE(play(host, ofType(engine::GameActionType::keepOpeningHand)));
  ASSERT_NO_FATAL_FAILURE(play(guest, ofType(engine::GameActionType::endTurn)));
  ASSERT_NO_FATAL_FAILURE(
      play(host, [](const engine::GameActionHint& hint) { return hint.abilityKey == "p-001-main-redraw"; }));
  ASSERT_NO_FATAL_FAILURE(play(host, ofType(engine::GameActionType::endTurn)));
  ASSERT_NO_FATAL_FAILURE(play(guest, ofType(engine::GameActionType::endTurn)));
  ASSERT_NO_FATAL_FAILURE(play(host, ofType(engine::GameActionType::playCard)));
  submit(guest, "client-action-" + std::to_string(++requests),
         engine::GameAction{.type = engine::GameActionType::concede, .playerId = ""});
  ASSERT_TRUE(host.ofType("actionRejected").empty());

  QElapsedTimer waited;
  waited.start();
  const auto told = [](const PlayerSession& player) {
    return player.ofType("replayReady").size() + player.ofType("replayFailed").size();
  };
  while ((told(host) == 0 || told(guest) == 0) && waited.elapsed() < 30'000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
  }
  for (auto* player : {&host, &guest}) {
    EXPECT_TRUE(player->ofType("replayFailed").empty());
    ASSERT_EQ(player->ofType("replayReady").size(), 1u);
  }
  const auto replayId = std::string(host.ofType("replayReady")[0].payload.at("replayId").as_string());
  EXPECT_EQ(ask(host, "getReplay", {{"replayId", replayId}}).type, "replayData");
}

// The end of a match is stored off the event loop: the last action returns at once even
// while another writer holds the replays' file, and its last messages, which name the
// replays, are written only once the replays are in the file, where a server started
// again after a crash finds every replay its players were told of.
TEST_F(RoomServiceTest, AMatchsEndIsStoredOffTheLoopAndItsLastMessagesFollowTheStoredReplays) {
  host.buildsOffTheLoop = true;
  guest.buildsOffTheLoop = true;
  auto file = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("room-service-test-file"));
  file.setDatabaseName(folder.filePath("replays.sqlite"));
  ASSERT_TRUE(file.open());
  std::vector<std::string> named;
  std::vector<std::string> namedBeforeStored;
  const auto noteNamed = [&](const OnlineEnvelope& envelope) {
    std::optional<std::string> replayId;
    if (const auto* id = envelope.payload.if_contains("replayId")) replayId = std::string(id->as_string());
    if (const auto* snapshot = envelope.payload.if_contains("snapshot"); snapshot && snapshot->as_object().contains("replayId")) {
      replayId = std::string(snapshot->at("replayId").as_string());
    }
    if (!replayId || envelope.type == "replayReady") return;
    named.push_back(*replayId);
    QSqlQuery found(file);
    found.prepare(QStringLiteral("SELECT COUNT(*) FROM replays WHERE replay_id = ?"));
    found.addBindValue(QString::fromStdString(*replayId));
    if (!found.exec() || !found.next() || found.value(0).toInt() != 1) namedBeforeStored.push_back(*replayId);
  };
  host.written = noteNamed;
  guest.written = noteNamed;
  ask(host, "chooseFirstPlayer", {{"hostStarts", true}});
  submit(host, "client-action-1", engine::GameAction{.type = engine::GameActionType::keepOpeningHand, .playerId = ""});

  {
    QSqlQuery lock(file);
    ASSERT_TRUE(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
  }
  // Let go while the test runs, or never once it has ended.
  QObject lockHolder;
  QTimer::singleShot(1'500, &lockHolder, [&file] { QSqlQuery(file).exec(QStringLiteral("COMMIT")); });
  QElapsedTimer clock;
  clock.start();
  submit(guest, "client-action-2", engine::GameAction{.type = engine::GameActionType::concede, .playerId = ""});
  EXPECT_LT(clock.elapsed(), 1'000) << "the end of the match waited for the storage on the loop";
  EXPECT_TRUE(named.empty()) << "a replay was named before it could be stored";

  QDeadlineTimer deadline(20'000);
  while ((named.size() < 2 || host.ofType("replayReady").empty() || guest.ofType("replayReady").empty()) &&
         !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
  }
  EXPECT_EQ(named.size(), 2u) << "each player's last message names their replay";
  EXPECT_TRUE(namedBeforeStored.empty());
  EXPECT_EQ(host.ofType("matchDelta").back().payload.at("replayId"), boost::json::value(named.front()));
  file.close();
  file = {};
  QSqlDatabase::removeDatabase(QStringLiteral("room-service-test-file"));
}

// A server started again numbers its rooms anew, yet the first match after each start has
// room, match and replay ids of its own: the replays kept before stay as they were.
TEST_F(RoomServiceTest, TheFirstMatchAfterARestartHasIdsOfItsOwnAndLeavesEarlierReplaysKept) {
  const auto firstRoom = host.ofType("roomCreated").back().payload.at("room").at("roomId");
  playToTheEnd(messages);
  waitForReplays(1);
  const auto earlier = ask(host, "listReplays", {}).payload.at("replays").as_array();
  ASSERT_EQ(earlier.size(), 1u);

  RoomService restarted{accounts, &replays};
  MessageRegistry again;
  restarted.registerMessages(again);
  ask(host, "leaveRoom", {});
  const auto created = askOn(again, host, "createPrivateRoom", {{"deckId", "starter-st01"}, {"format", "standard"}});
  ASSERT_EQ(created.type, "roomCreated");
  EXPECT_NE(created.payload.at("room").at("roomId"), firstRoom);
  const auto roomCode = std::string(created.payload.at("room").at("privateRoomCode").as_string());
  ASSERT_EQ(askOn(again, guest, "joinPrivateRoom", {{"code", roomCode}, {"deckId", "starter-st02"}}).type, "roomJoined");
  playToTheEnd(again);
  waitForReplays(2);
  const auto listed = ask(host, "listReplays", {}).payload.at("replays").as_array();
  ASSERT_EQ(listed.size(), 2u) << "the earlier replay was replaced";
  EXPECT_NE(listed[0].at("replayId"), listed[1].at("replayId"));
  EXPECT_NE(listed[0].at("matchId"), listed[1].at("matchId"));
  EXPECT_NE(ask(host, "getReplay", {{"replayId", earlier[0].at("replayId")}}).type, "error");
}

// On a full disk the match ends all the same, but its last message names no replay for
// the client to show and list: none was kept.
TEST_F(RoomServiceTest, AReplayThatCouldNotBeStoredIsNotAnnounced) {
  setStorageFullForTesting(true);
  playToTheEnd(messages);
  setStorageFullForTesting(false);
  const auto last = host.ofType("matchDelta").back().payload;
  EXPECT_FALSE(last.contains("replayId"));
  EXPECT_FALSE(last.contains("liveReplayCompletion"));
  const auto ack = protocol::OnlineActionAck::fromJson(guest.ofType("actionAccepted").back().payload);
  ASSERT_TRUE(ack.snapshot);
  EXPECT_EQ(ack.snapshot->view.status, engine::GameStatus::finished);
  EXPECT_FALSE(ack.liveReplayCompletion);
  EXPECT_FALSE(ack.snapshot->replayId);
  QCoreApplication::processEvents();
  EXPECT_TRUE(host.ofType("replayReady").empty());
  EXPECT_TRUE(ask(host, "listReplays", {}).payload.at("replays").as_array().empty());
}

// What the end of a match posts elsewhere (a conversation's result line) may fail to be
// stored; the match ends for both players all the same.
TEST_F(RoomServiceTest, AMatchEndsForItsPlayersWhenItsResultCannotBePostedElsewhere) {
  rooms.matchFinished = [](const std::string&, std::int64_t, const std::vector<std::string>&,
                           const std::optional<std::string>&) {
    throw RequestRefused("storage_failed", "The server could not store this. Try again.", true);
  };
  playToTheEnd(messages);
  EXPECT_TRUE(host.ofType("matchDelta").back().payload.contains("liveReplayCompletion"));
  ASSERT_FALSE(guest.ofType("actionAccepted").empty());
  const auto ack = protocol::OnlineActionAck::fromJson(guest.ofType("actionAccepted").back().payload);
  ASSERT_TRUE(ack.snapshot);
  EXPECT_EQ(ack.snapshot->view.status, engine::GameStatus::finished);
  EXPECT_TRUE(guest.ofType("actionRejected").empty());
}

// The host's saved deck is played when it is whole; a deck still being built gives way to
// the starter deck its id names.
TEST_F(RoomServiceTest, ASeatPlaysItsSavedDeckWhenItIsWhole) {
  const auto st03 = starterDeckLoadout("starter-st03", hostId, "Mira");
  const auto whole = test::savedStarterDeck("starter-st03", "starter-st01", "My tide");
  protocol::OnlineSavedDeck unfinished = whole;
  unfinished.cards = protocol::OnlineCountMap{{st03.mainDeckIds[0], 4}};
  for (const auto& [saved, name, leader] :
       {std::tuple{whole, std::string("My tide"), st03.leaderId},
        std::tuple{unfinished, starterDeckName("starter-st01"), starterDeckLoadout("starter-st01", "", "").leaderId}}) {
    rooms.storedDeck = [&, &saved = saved](const std::string& accountId,
                                           const std::string& deckId) -> std::optional<protocol::OnlineSavedDeck> {
      if (accountId == hostId && deckId == saved.id) return saved;
      return std::nullopt;
    };
    const auto view = ask(host, "createPrivateRoom", {{"deckId", "starter-st01"}, {"format", "standard"}});
    const auto& player = view.payload.at("room").at("players").as_array().at(0).as_object();
    EXPECT_EQ(player.at("deckName"), boost::json::value(name));
    EXPECT_EQ(player.at("leaderId"), boost::json::value(leader));
    EXPECT_EQ(player.at("deckCount"), 50);
  }
}

TEST_F(RoomServiceTest, ChatLinesReachBothSeatsAndLongLinesAreRefused) {
  const auto line = ask(guest, "sendRoomChatMessage", {{"body", "  Good luck!  "}, {"clientMessageId", "room-chat-client-1"}});
  ASSERT_EQ(line.type, "roomChatMessage");
  EXPECT_EQ(line.payload.at("message").at("body"), "Good luck!");
  EXPECT_EQ(line.payload.at("message").at("clientMessageId"), "room-chat-client-1");
  EXPECT_EQ(host.ofType("roomChatMessage").size(), 1u);

  EXPECT_EQ(ask(guest, "sendRoomChatMessage", {{"body", std::string(500, 'a')}}).type, "roomChatMessage");
  const auto tooLong = ask(guest, "sendRoomChatMessage", {{"body", std::string(501, 'a')}});
  EXPECT_EQ(tooLong.type, "error");
  EXPECT_EQ(tooLong.payload.at("code"), "chat_too_long");
  EXPECT_EQ(host.ofType("roomChatMessage").size(), 2u);
}

TEST_F(RoomServiceTest, TheOpenRoomsAndTheMatchesRunningInThemAreCounted) {
  const auto counted = [&] { return std::pair{rooms.occupancy().rooms, rooms.occupancy().activeMatches}; };
  EXPECT_EQ(counted(), std::pair(std::int64_t{1}, std::int64_t{0})) << "a room waiting for the host's choice";
  ask(host, "chooseFirstPlayer", {{"hostStarts", true}});
  EXPECT_EQ(counted(), std::pair(std::int64_t{1}, std::int64_t{1}));
  ask(guest, "leaveRoom", {});
  EXPECT_EQ(counted(), std::pair(std::int64_t{0}, std::int64_t{0})) << "a closed room runs no match";
}

// Leaving a match under way concedes it: the player who stays is told the result and its
// reason before the room closes, and both keep the match's replay.
TEST_F(RoomServiceTest, LeavingAMatchUnderWayConcedesItAndBothPlayersKeepItsReplay) {
  ask(host, "chooseFirstPlayer", {{"hostStarts", true}});
  submit(host, "client-action-1", engine::GameAction{.type = engine::GameActionType::keepOpeningHand, .playerId = ""});
  ASSERT_EQ(ask(guest, "leaveRoom", {}).type, "leftRoom");

  const auto last = host.ofType("matchDelta").back().payload;
  EXPECT_EQ(last.at("endReason"), "concede");
  ASSERT_TRUE(last.contains("liveReplayCompletion"));
  const auto completion = protocol::OnlineLiveReplayCompletion::fromJson(last.at("liveReplayCompletion").as_object());
  EXPECT_EQ(completion.summary.result, "win");
  EXPECT_TRUE(host.ofType("roomUpdated").back().payload.at("room").at("closed").as_bool()) << "then the room closes";
  waitForReplays(1);
  for (auto* player : {&host, &guest}) {
    EXPECT_EQ(ask(*player, "listReplays", {}).payload.at("replays").as_array().size(), 1u);
  }
}

TEST_F(RoomServiceTest, LeavingClosesTheRoomForTheOtherPlayer) {
  EXPECT_EQ(ask(guest, "leaveRoom", {}).type, "leftRoom");
  const auto closed = host.ofType("roomUpdated").back().payload.at("room").as_object();
  EXPECT_TRUE(closed.at("closed").as_bool());
  EXPECT_EQ(closed.at("closedByPlayerId"), boost::json::value(guestId));
  EXPECT_EQ(ask(guest, "sendRoomChatMessage", {{"body", "hello"}}).type, "error");
}

// A server started anew holds the accounts' sessions but none of the rooms: a player who
// comes back to it is told the match is gone, on the resume and when asking for the match.
TEST_F(RoomServiceTest, APlayerBackOnAServerThatNoLongerHoldsTheRoomIsToldTheMatchIsGone) {
  ask(host, "chooseFirstPlayer", {{"hostStarts", true}});
  const auto token = std::string(host.ofType("authSucceeded").at(0).payload.at("sessionToken").as_string());

  // Back on the same server, the room and its match come back.
  PlayerSession sameServer{true};
  EXPECT_EQ(ask(sameServer, "resumeSession", {{"sessionToken", token}}).type, "authSucceeded");
  EXPECT_TRUE(sameServer.ofType("leftRoom").empty());
  EXPECT_EQ(sameServer.ofType("roomUpdated").size(), 1u);

  AccountService restartedAccounts{folder.filePath("accounts.sqlite")};
  RoomService restartedRooms{restartedAccounts};
  MessageRegistry restarted;
  restartedAccounts.registerMessages(restarted);
  restartedRooms.registerMessages(restarted);
  PlayerSession back{true};
  OnlineEnvelope resume;
  resume.type = "resumeSession";
  resume.payload = {{"sessionToken", token}};
  resume.requestId = "resume";
  restarted.dispatch(back, resume);
  ASSERT_EQ(back.sent.size(), 2u);
  EXPECT_EQ(back.sent[0].type, "authSucceeded");
  EXPECT_EQ(back.sent[1].type, "leftRoom");
  EXPECT_EQ(back.sent[1].payload.at("message"), "Your match is no longer on the server: it has ended.");

  OnlineEnvelope snapshot;
  snapshot.type = "requestSnapshot";
  snapshot.requestId = "snapshot";
  restarted.dispatch(back, snapshot);
  ASSERT_EQ(back.sent.size(), 3u);
  EXPECT_EQ(back.sent[2].type, "leftRoom");
  EXPECT_EQ(back.sent[2].requestId, "snapshot");
  EXPECT_EQ(back.sent[2].payload.at("message"), "Your match is no longer on the server: it has ended.");
}

// A connection that, as the stand-in's do, writes out a message handed over to be built
// later, in its place among the connection's messages: here when the test says so.
class BuildingLaterSession : public PlayerSession {
 public:
  BuildingLaterSession() : PlayerSession(true) {}
  void send(const OnlineEnvelope& envelope) override {
    if (waiting_.empty()) return PlayerSession::send(envelope);
    waiting_.emplace_back(envelope);
  }
  void sendBuilt(std::function<OnlineEnvelope()> build) override { waiting_.emplace_back(std::move(build)); }
  bool enableWireV2(bool) override { return true; }

  void buildWaiting() {
    for (auto& message : std::exchange(waiting_, {})) {
      if (auto* build = std::get_if<std::function<OnlineEnvelope()>>(&message)) {
        PlayerSession::send((*build)());
      } else {
        PlayerSession::send(std::get<OnlineEnvelope>(message));
      }
    }
  }
  [[nodiscard]] bool waiting() const { return !waiting_.empty(); }

  // The match as this player holds it: the bootstrap with every delta's patch laid over it.
  [[nodiscard]] boost::json::value heldState() const {
    boost::json::value state;
    for (const auto& envelope : sent) {
      if (envelope.type == "matchBootstrap") state = envelope.payload.at("state");
      if (envelope.type == "matchDelta") state = protocol::applyOnlineStatePatch(state, envelope.payload.at("patch"));
    }
    return state;
  }

 private:
  std::vector<std::variant<OnlineEnvelope, std::function<OnlineEnvelope()>>> waiting_;
};

// The CPU time this thread has used, in milliseconds: what a handler costs the event loop.
double threadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Giving DON!! names DON!! cards the other player sees only by their place: the action
// they are told of is found where their message is written out, not by the handler,
// which leaves the event loop to the other clients meanwhile.
TEST_F(RoomServiceTest, TheOtherPlayersViewOfAGivenDonIsFoundWhereTheirMessageIsBuiltNotOnTheEventLoop) {
  BuildingLaterSession mira;
  BuildingLaterSession tomas;
  const auto miraId = signIn(mira, "ada@example.test", "Ada");
  const auto tomasId = signIn(tomas, "bram@example.test", "Bram");
  for (auto* player : {&mira, &tomas}) {
    OnlineEnvelope negotiate;
    negotiate.type = "negotiateWireV2";
    negotiate.payload = {{"features", boost::json::array{"wireV2"}}};
    messages.dispatch(*player, negotiate);
  }
  // Ada's deck is the first starter deck with a dozen cards of her own making, whose long
  // texts every projection of the match carries, as a player's own cards are carried.
  const auto starter = starterDeckLoadout("starter-st01", miraId, "Ada");
  protocol::OnlineSavedDeck homeMade;
  homeMade.id = "home-made";
  homeMade.name = "Home made";
  homeMade.leaderId = starter.leaderId;
  std::map<std::string, std::string> madeFor;
  for (const auto& cardId : starter.mainDeckIds) {
    if (!madeFor.contains(cardId) && madeFor.size() < 12) {
      auto definition = *engine::GameEngine::builtInCardTable().find(cardId);
      definition.id = "ZZ01-" + std::to_string(100 + madeFor.size());
      definition.name = std::string(32 * 1024, 'w');
      madeFor.emplace(cardId, definition.id);
      homeMade.cardDefinitions.push_back(std::move(definition));
    }
    const auto& id = madeFor.contains(cardId) ? madeFor.at(cardId) : cardId;
    const auto* count = homeMade.cards.find(id);
    homeMade.cards = homeMade.cards.set(id, count != nullptr ? *count + 1 : 1);
  }
  rooms.storedDeck = [&](const std::string& accountId, const std::string& deckId) -> std::optional<protocol::OnlineSavedDeck> {
    if (accountId == miraId && deckId == homeMade.id) return homeMade;
    return std::nullopt;
  };
  const auto created = ask(mira, "createPrivateRoom", {{"deckId", homeMade.id}, {"format", "standard"},
                                                       {"timerEnabled", false}, {"playmatId", ""}});
  ASSERT_EQ(created.type, "roomCreated");
  ASSERT_EQ(ask(tomas, "joinPrivateRoom", {{"code", created.payload.at("room").at("privateRoomCode")}, {"deckId", "starter-st02"}}).type,
            "roomJoined");
  ask(mira, "chooseFirstPlayer", {{"hostStarts", true}});
  const auto buildAll = [&] {
    mira.buildWaiting();
    tomas.buildWaiting();
  };
  buildAll();
  int actions = 0;
  submit(mira, "keep-" + std::to_string(++actions), {.type = engine::GameActionType::keepOpeningHand, .playerId = miraId});
  submit(tomas, "keep-" + std::to_string(++actions), {.type = engine::GameActionType::keepOpeningHand, .playerId = tomasId});
  buildAll();

  // A player's first action of the type the match offers them; giving DON!! names one of their active DON!! cards.
  const auto offered = [&](BuildingLaterSession& player, const std::string& playerId,
                           engine::GameActionType type) -> std::optional<engine::GameAction> {
    const auto state = protocol::onlineCompactGameStateFromJson(player.heldState().as_object());
    for (const auto& hint : engine::GameEngine::legalActions(state, playerId)) {
      if (hint.type != type) continue;
      engine::GameAction action{.type = hint.type,
                                .playerId = playerId,
                                .cardInstanceId = hint.cardInstanceId,
                                .targetInstanceId = hint.targetInstanceId,
                                .targetIsLeader = hint.targetIsLeader,
                                .abilityKey = hint.abilityKey};
      if (type == engine::GameActionType::giveDon) {
        for (const auto& seat : state.players) {
          if (seat.playerId != playerId) continue;
          for (const auto& don : seat.costArea) {
            if (!don.rested) action.selectedDonIds = engine::ImmutableList<std::string>({don.id});
          }
        }
        if (action.selectedDonIds.empty()) continue;
      }
      return action;
    }
    return std::nullopt;
  };
  std::vector<double> handled;
  std::vector<double> built;
  std::vector<double> movedOn;
  const std::array seats{std::tuple{&mira, miraId, &tomas}, std::tuple{&tomas, tomasId, &mira}};
  for (int step = 0; step < 60 && handled.size() < 4; ++step) {
    bool acted = false;
    for (const auto& [player, playerId, other] : seats) {
      if (acted) break;
      if (const auto give = offered(*player, playerId, engine::GameActionType::giveDon)) {
        acted = true;
        const auto delivered = other->ofType("matchDelta").size();
        const double start = threadCpuMs();
        submit(*player, "give-" + std::to_string(++actions), *give);
        handled.push_back(threadCpuMs() - start);
        ASSERT_TRUE(other->waiting()) << "the other player's message waits to be built";
        const double building = threadCpuMs();
        buildAll();
        built.push_back(threadCpuMs() - building);
        ASSERT_EQ(other->ofType("matchDelta").size(), delivered + 1);
        const auto relayed = protocol::gameActionFromJson(other->ofType("matchDelta").back().payload.at("action").as_object());
        EXPECT_EQ(relayed.type, engine::GameActionType::giveDon);
        ASSERT_EQ(relayed.selectedDonIds.size(), 1u);
        EXPECT_NE(relayed.selectedDonIds[0], give->selectedDonIds[0]) << "the other player is not told the giver's own DON!! id";
        continue;
      }
      for (const auto type : {engine::GameActionType::advancePhase, engine::GameActionType::endTurn}) {
        if (const auto moveOn = offered(*player, playerId, type)) {
          acted = true;
          const double start = threadCpuMs();
          submit(*player, "on-" + std::to_string(++actions), *moveOn);
          movedOn.push_back(threadCpuMs() - start);
          buildAll();
          break;
        }
      }
    }
    ASSERT_TRUE(acted) << "neither player has DON!! to give nor a way on";
  }
  ASSERT_EQ(handled.size(), 4u);
  // The least each took: what the handler itself costs, with as little of the machine's other work as can be.
  const double handledMs = *std::min_element(handled.begin(), handled.end());
  const double movedOnMs = *std::min_element(movedOn.begin(), movedOn.end());
  const double builtMs = *std::min_element(built.begin(), built.end());
  // Projecting the match for the other player costs several times what a step that names
  // no card costs the handler: a giving of DON!! costs the handler about as much as such a step.
  EXPECT_LT(handledMs, 3 * movedOnMs) << "giving DON!! took " << handledMs << " ms of the handler, moving on " << movedOnMs
                                      << " ms; its messages took " << builtMs << " ms to build";
}

}  // namespace room_service_test
}  // namespace zelk::server
