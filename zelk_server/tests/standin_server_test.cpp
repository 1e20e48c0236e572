#include "standin_server.h"

#include "accounts/account_service.h"
#include "game_state_json.h"
#include "json_date_time.h"
#include "matches/match_replays.h"
#include "matches/match_wire_forms.h"
#include "replay_payload.h"
#include "replays/replay_service.h"
#include "support/loopback_clients.h"

#include <QDirIterator>
#include <QTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

#include <boost/json.hpp>

#include <gtest/gtest.h>

#include <ctime>
#include <optional>

namespace zelk::server {
namespace standin_server_test {

using test::RawWebSocketClient;
using test::waitUntil;

QByteArray envelope(const char* type, const char* requestId, boost::json::object payload = {}) {
  return QByteArray::fromStdString(
      boost::json::serialize(boost::json::object{{"type", type}, {"requestId", requestId}, {"payload", std::move(payload)}}));
}

// The position among the client's frames of the answer to `requestId`, once it came.
std::optional<qsizetype> answerIndex(const RawWebSocketClient& client, std::string_view requestId) {
  const auto& frames = client.frames();
  for (qsizetype index = 0; index < frames.size(); ++index) {
    boost::json::error_code error;
    const auto json = boost::json::parse(frames[index].payload.toStdString(), error);
    if (error || !json.is_object()) continue;
    const auto* id = json.get_object().if_contains("requestId");
    if (id != nullptr && id->is_string() && id->get_string() == requestId) return index;
  }
  return std::nullopt;
}

// A long match between two starter decks, each player taking the first plain step the
// engine offers, as a finished match hands its replay over to be kept.
protocol::OnlineCompactReplayData longReplay(const std::string& replayId, const std::string& ownerId) {
  using engine::GameActionType;
  engine::MatchSetup setup;
  setup.matchId = "match-" + replayId;
  setup.players = engine::ImmutableList<engine::PlayerLoadout>(std::vector<engine::PlayerLoadout>{
      starterDeckLoadout("starter-st01", ownerId, "Ada"), starterDeckLoadout("starter-st02", "opponent", "Bram")});
  setup.firstPlayerId = ownerId;
  setup.seed = 11;
  auto state = engine::GameEngine::createMatch(setup);
  const auto settle = [&] {
    while (const auto next = engine::GameEngine::nextNoDecisionAction(state)) state = engine::GameEngine::apply(state, *next).state;
  };
  settle();
  const auto initial = state;
  std::vector<RecordedMatchAction> recorded;
  constexpr std::array preferred{GameActionType::keepOpeningHand, GameActionType::declinePendingEffect,
                                 GameActionType::playCard,        GameActionType::giveDon,
                                 GameActionType::declareAttack,   GameActionType::activateCounter,
                                 GameActionType::advanceCombat,   GameActionType::resolvePendingEffect,
                                 GameActionType::advancePhase,    GameActionType::endTurn};
  for (std::int64_t sequence = 1; sequence <= 150 && state.status != engine::GameStatus::finished; ++sequence) {
    std::optional<engine::GameAction> taken;
    for (const auto type : preferred) {
      for (const auto& playerId : {ownerId, std::string("opponent")}) {
        for (const auto& hint : engine::GameEngine::legalActions(state, playerId)) {
          if (taken || hint.type != type) continue;
          engine::GameAction action{.type = hint.type, .playerId = playerId, .cardInstanceId = hint.cardInstanceId,
                                    .targetInstanceId = hint.targetInstanceId, .targetIsLeader = hint.targetIsLeader};
          if (type == GameActionType::giveDon) {
            for (const auto& seat : state.players) {
              for (const auto& don : seat.costArea) {
                if (seat.playerId == playerId && !don.rested) action.selectedDonIds = engine::ImmutableList<std::string>({don.id});
              }
            }
          }
          auto applied = engine::GameEngine::apply(state, action);
          if (!applied.accepted) continue;
          state = std::move(applied.state);
          taken = action;
        }
      }
    }
    if (!taken) break;
    settle();
    recorded.push_back({.serverActionSequence = sequence, .actorId = taken->playerId, .action = *taken, .events = {},
                        .handsAfter = handsOf(state)});
  }
  auto replay = finishedMatchReplay(initial, state, recorded, {ownerId, "Ada"}, {"opponent", "Bram"});
  replay.summary.replayId = replayId;
  return replay;
}

// CPU time used so far, in milliseconds: by this thread (the stand-in's event loop, in
// these tests), or by the whole process.
double cpuMs(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Runs the events until the condition holds, sleeping between them, so that waiting costs
// this thread no CPU time of its own; false when the time is up first.
bool waitSleeping(const std::function<bool()>& condition, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  QTimer tick;
  tick.start(5);
  while (!condition()) {
    if (clock.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  return true;
}

// The whole stand-in on free loopback ports, over a data folder of its own.
class StandinServerTest : public ::testing::Test {
 protected:
  StandinServerTest() {
    const QDir certificates(test::fromBuild(build::localCertificateDir));
    options.dataDir = folder.filePath(QStringLiteral("data"));
    options.certificateFile = certificates.filePath(QStringLiteral("localhost.pem"));
    options.keyFile = certificates.filePath(QStringLiteral("localhost.key"));
    options.sampleCardCatalog = true;
  }

  void start() {
    server.emplace(options);
    QString error;
    ASSERT_TRUE(server->start(&error)) << error.toStdString();
    static const QRegularExpression production(QStringLiteral(R"(production=(\d+),)"));
    port = static_cast<quint16>(production.match(QString::fromUtf8(server->readyLine())).captured(1).toUInt());
  }

  RawWebSocketClient& greetedClient() {
    auto& client = *clients.emplace_back(std::make_unique<RawWebSocketClient>(port));
    EXPECT_TRUE(waitUntil([&] { return client.greeted(); }));
    return client;
  }

  // The client's answer to `requestId` once it came, read as JSON; null when none came in time.
  static boost::json::value answer(const RawWebSocketClient& client, std::string_view requestId, int timeoutMs = 10'000) {
    if (!waitUntil([&] { return answerIndex(client, requestId).has_value(); }, timeoutMs)) return nullptr;
    return boost::json::parse(client.frames()[*answerIndex(client, requestId)].payload.toStdString());
  }

  // A client signed up, verified through the server's own link and signed in.
  RawWebSocketClient& signedInClient(const std::string& email) {
    auto& client = greetedClient();
    const std::string password = "correct horse battery";
    client.send(test::maskedFrame(0x1, envelope("register", "sign-up",
                                                {{"email", email}, {"password", password}, {"confirmPassword", password}})));
    const auto started = answer(client, "sign-up");
    EXPECT_TRUE(started.is_object());
    if (!started.is_object()) return client;
    const QUrl link(QString::fromStdString(std::string(started.at("payload").at("developmentUrl").as_string())));
    HttpRouter routes;
    server->buildGameRoutes(routes);
    HttpRequest get;
    get.method = "GET";
    get.path = link.path();
    get.query = QUrlQuery(link);
    EXPECT_EQ(routes.handle(get).status, 200);
    client.send(test::maskedFrame(0x1, envelope("login", "sign-in", {{"email", email}, {"password", password}})));
    const auto signedIn = answer(client, "sign-in");
    EXPECT_EQ(signedIn.at("type"), "authSucceeded");
    if (signedIn.at("type") == "authSucceeded") {
      lastAccountId = std::string(signedIn.at("payload").at("account").at("accountId").as_string());
    }
    return client;
  }

  // Lets what `client` wrote leave its socket, then gives the server a moment to take it in.
  static void settle(RawWebSocketClient& client, int moreMs) {
    EXPECT_TRUE(waitUntil([&] {
      return client.socket().bytesToWrite() == 0 && client.socket().encryptedBytesToWrite() == 0;
    }, 20'000));
    QElapsedTimer clock;
    clock.start();
    waitUntil([&] { return clock.elapsed() >= moreMs; }, moreMs + 100);
  }

  // Keeps `replay` as a finished match keeps it, beside the running server.
  void keepReplay(const std::string& ownerId, const protocol::OnlineCompactReplayData& replay) {
    AccountService otherAccounts(folder.filePath(QStringLiteral("other-accounts.sqlite")));
    ReplayService keeper(QDir(options.dataDir).filePath(QStringLiteral("replays.sqlite")), otherAccounts);
    std::optional<std::optional<std::string>> kept;
    ASSERT_EQ(keeper.keepReplay(ownerId, replay, [&](const auto& error) { kept = error; }), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return kept.has_value(); }, 30'000));
    ASSERT_EQ(*kept, std::nullopt);
  }

  // The account the last client of signedInClient() signed in as.
  std::string lastAccountId;
  QTemporaryDir folder;
  StandinOptions options;
  std::optional<StandinServer> server;
  quint16 port = 0;
  std::vector<std::unique_ptr<RawWebSocketClient>> clients;
};

TEST_F(StandinServerTest, KeepsItsDataFolderAndFilesToItsUser) {
  start();
  const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                          QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
  EXPECT_EQ(QFileInfo(options.dataDir).permissions() & others, QFileDevice::Permissions());
  int files = 0;
  for (QDirIterator entry(options.dataDir, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
       entry.hasNext();) {
    const QString path = entry.next();
    SCOPED_TRACE(path.toStdString());
    EXPECT_EQ(QFileInfo(path).permissions() & others, QFileDevice::Permissions());
    ++files;
  }
  EXPECT_GE(files, 1);
}

// What a client's web socket puts in one frame of a larger message.
constexpr qsizetype clientFrameBytes = 512 * 1024;

// A password check takes a good part of a second; the others are served meanwhile.
TEST_F(StandinServerTest, APasswordCheckDoesNotHoldOtherClients) {
  start();
  auto& guesser = greetedClient();
  auto& other = greetedClient();
  guesser.send(test::maskedFrame(0x1, envelope("login", "guess",
                                               {{"email", "nobody@example.test"}, {"password", "wrong-password"}})));
  settle(guesser, 30);
  other.send(test::maskedFrame(0x1, envelope("ping", "ping")));
  ASSERT_TRUE(waitUntil([&] { return answerIndex(other, "ping").has_value(); }, 10'000));
  EXPECT_FALSE(answerIndex(guesser, "guess").has_value()) << "the ping waited for the password check";
  ASSERT_TRUE(waitUntil([&] { return answerIndex(guesser, "guess").has_value(); }, 10'000));
}

TEST_F(StandinServerTest, ALargeMessageIsReadWithoutHoldingOtherClients) {
  start();
  auto& sender = signedInClient("sender@example.test");
  auto& other = greetedClient();
  boost::json::array zeros(2'000'000, 0);
  sender.send(test::maskedTextFrames(envelope("ping", "large", {{"zeros", std::move(zeros)}}), clientFrameBytes));
  settle(sender, 20);
  other.send(test::maskedFrame(0x1, envelope("ping", "small")));
  ASSERT_TRUE(waitUntil([&] { return answerIndex(other, "small").has_value(); }, 10'000));
  EXPECT_FALSE(answerIndex(sender, "large").has_value()) << "the small ping waited for the large frame";
  ASSERT_TRUE(waitUntil([&] { return answerIndex(sender, "large").has_value(); }, 20'000));
}

// A frame is taken in whole before anything else is served, so one frame is kept far
// smaller than a message: the same 4 MiB message is read in client-sized frames and
// refused as one frame, which closes only its own connection.
TEST_F(StandinServerTest, AMessageMayBeLargeButNotItsFrames) {
  start();
  const QByteArray message = envelope("ping", "large", {{"zeros", boost::json::array(2'000'000, 0)}});
  ASSERT_GT(message.size(), 4 * clientFrameBytes);
  auto& framed = signedInClient("framed@example.test");
  framed.send(test::maskedTextFrames(message, clientFrameBytes));
  EXPECT_TRUE(waitUntil([&] { return answerIndex(framed, "large").has_value(); }, 20'000));
  auto& whole = signedInClient("whole@example.test");
  whole.send(test::maskedFrame(0x1, message));
  ASSERT_TRUE(waitUntil(
      [&] { return whole.closed() || (!whole.frames().isEmpty() && whole.frames().back().opcode == 0x8); }, 20'000));
  ASSERT_FALSE(whole.frames().isEmpty());
  const QByteArray close = whole.frames().back().payload;
  ASSERT_GE(close.size(), 2);
  EXPECT_EQ((static_cast<unsigned char>(close[0]) << 8) | static_cast<unsigned char>(close[1]), 1009) << "too much data";
  EXPECT_FALSE(answerIndex(whole, "large").has_value());
  framed.send(test::maskedFrame(0x1, envelope("ping", "after")));
  EXPECT_TRUE(waitUntil([&] { return answerIndex(framed, "after").has_value(); }, 10'000));
}

// Each request is held to what its records allow before any handler reads it, and refused
// whole with a clear error when it goes beyond them.
TEST_F(StandinServerTest, ARequestBeyondItsBoundsIsRefusedBeforeItIsRead) {
  start();
  auto& player = signedInClient("mira@example.test");
  boost::json::object manyCards;
  for (int index = 0; index < 2'000; ++index) manyCards["TW01-" + std::to_string(10'000 + index)] = 1;
  boost::json::array manyTargets;
  for (int index = 0; index < 5'000; ++index) manyTargets.emplace_back("card-" + std::to_string(index));
  struct Case {
    const char* name;
    QByteArray request;
    const char* refusal;
  };
  const auto request = [](const char* type, const char* requestId, boost::json::object payload) {
    return envelope(type, requestId, std::move(payload));
  };
  const Case cases[] = {
      {"a room for a deck id of 300 characters",
       request("createPrivateRoom", "room", {{"deckId", std::string(300, 'd')}, {"format", "standard"}}),
       "The request's deckId is longer than 256 characters."},
      {"a deck of 2,000 cards",
       request("upsertDeck", "deck", {{"deck", {{"id", "d"}, {"name", "Deck"}, {"leaderId", "TW01-001"}, {"cards", manyCards}}}}),
       "A list in the request holds more than 1,000 items."},
      {"a ping listing 2,000 items", request("ping", "ping", {{"pad", boost::json::array(2'000, 0)}}),
       "A list in the request holds more than 1,000 items."},
      {"a ping of 100 KiB in short lists",
       request("ping", "lists", {{"pad", boost::json::array(20, boost::json::array(500, "0123456789"))}}),
       "The request is larger than 64 KiB."},
  };
  for (const auto& [name, frame, refusal] : cases) {
    SCOPED_TRACE(name);
    const auto requestId = boost::json::parse(frame.toStdString()).at("requestId").as_string();
    player.send(test::maskedTextFrames(frame, clientFrameBytes));
    const auto reply = answer(player, requestId);
    ASSERT_TRUE(reply.is_object());
    EXPECT_EQ(reply.at("type"), "error");
    EXPECT_EQ(reply.at("payload").at("code"), "request_too_large");
    EXPECT_EQ(reply.at("payload").at("message"), refusal);
  }
  // An action has no request id, and is answered all the same.
  const auto action = QByteArray::fromStdString(boost::json::serialize(boost::json::object{
      {"type", "submitAction"},
      {"actionId", "client-action-1"},
      {"payload", {{"action", {{"type", "attack"}, {"selectedTargets", manyTargets}}}}}}));
  player.send(test::maskedTextFrames(action, clientFrameBytes));
  ASSERT_TRUE(waitUntil([&] { return player.frames().back().payload.contains("actionRejected"); }));
  const auto rejected = boost::json::parse(player.frames().back().payload.toStdString());
  EXPECT_EQ(rejected.at("payload").at("actionId"), "client-action-1");
  EXPECT_EQ(rejected.at("payload").at("error").at("code"), "request_too_large");

  // An id too long to echo gets no answer but the end of the connection, and a client that
  // has not signed in may send only small messages.
  for (const auto& [frame, closeCode] :
       {std::pair{envelope("ping", std::string(60'000, 'r').c_str()), 1008},
        std::pair{envelope("ping", "large", {{"pad", boost::json::array(900, boost::json::string(100, 'x'))}}), 1009}}) {
    auto& stranger = greetedClient();
    stranger.send(test::maskedFrame(0x1, frame));
    ASSERT_TRUE(waitUntil([&] { return !stranger.frames().isEmpty() && stranger.frames().back().opcode == 0x8; }));
    const QByteArray close = stranger.frames().back().payload;
    EXPECT_EQ((static_cast<unsigned char>(close[0]) << 8) | static_cast<unsigned char>(close[1]), closeCode);
    for (const auto& sent : stranger.frames()) EXPECT_FALSE(sent.payload.contains("pong")) << "no answer";
  }
}

// Expanding a replay for a client that cannot, and rebuilding a position of it, take the
// engine a good while: that is done off the event loop, which answers everyone else
// meanwhile; a connection may wait for only a few such answers at once, and one already
// made is kept for whoever asks for it next.
TEST_F(StandinServerTest, ReplaysAreExpandedOffTheEventLoopAFewAtATimeAndKept) {
  start();
  auto& player = signedInClient("mira@example.test");
  const auto ownerId = lastAccountId;
  ASSERT_FALSE(ownerId.empty());
  const auto replay = longReplay("replay-long", ownerId);
  ASSERT_GT(replay.actions.size(), 100u);
  ASSERT_NO_FATAL_FAILURE(keepReplay(ownerId, replay));

  // What the loop spent of the CPU that fetching the replay took, and that CPU.
  int fetches = 0;
  const auto fetch = [&]() -> std::pair<double, double> {
    const auto requestId = "fetch-" + std::to_string(++fetches);
    const double loopBefore = cpuMs(CLOCK_THREAD_CPUTIME_ID);
    const double allBefore = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
    player.send(test::maskedFrame(0x1, envelope("getReplay", requestId.c_str(), {{"replayId", "replay-long"}})));
    EXPECT_TRUE(waitSleeping([&] { return answerIndex(player, requestId).has_value(); }, 60'000));
    const double all = cpuMs(CLOCK_PROCESS_CPUTIME_ID) - allBefore;
    const double loop = cpuMs(CLOCK_THREAD_CPUTIME_ID) - loopBefore;
    const auto fetched = answer(player, requestId, 0);
    EXPECT_TRUE(fetched.is_object());
    if (!fetched.is_object()) return {loop, all};
    EXPECT_EQ(fetched.at("type"), "replayData");
    EXPECT_EQ(fetched.at("payload").at("codec"), "gzip+base64");
    const auto frames = protocol::decodeCompressedReplayPayload(fetched.at("payload").at("data").as_string()).frames;
    EXPECT_EQ(frames.size(), replay.actions.size() + 1);
    return {loop, all};
  };
  const auto [firstLoop, firstAll] = fetch();
  EXPECT_LT(firstLoop, firstAll / 2) << "the loop spent " << firstLoop << " ms of the " << firstAll
                                     << " ms the replay took";
  const auto [againLoop, againAll] = fetch();
  EXPECT_LT(againAll, firstAll / 3) << "the kept replay took " << againAll << " ms again, " << firstAll << " ms at first";

  // Four positions asked for at once: two are rebuilt, two refused until those are answered.
  QByteArray asked;
  for (int position = 1; position <= 4; ++position) {
    asked += test::maskedFrame(0x1, envelope("getReplayBranchState", ("branch-" + std::to_string(position)).c_str(),
                                             {{"replayId", "replay-long"}, {"serverActionSequence", 25 * position}}));
  }
  player.send(asked);
  std::vector<std::string> answered;
  for (int position = 1; position <= 4; ++position) {
    const auto reply = answer(player, "branch-" + std::to_string(position), 60'000);
    ASSERT_TRUE(reply.is_object());
    if (reply.at("type") == "error") {
      EXPECT_EQ(reply.at("payload").at("code"), "too_many_requests");
      EXPECT_EQ(reply.at("payload").at("retryable"), true);
    }
    answered.emplace_back(reply.at("type").as_string());
  }
  EXPECT_EQ(answered, (std::vector<std::string>{"replayBranchState", "replayBranchState", "error", "error"}));
}

// Under TLS a large answer goes out in frames of 64 KiB, each handed to TLS once the
// connection has sent most of the one before: a connection's thread encrypts a frame at
// a time, and another connection's small answer goes out between two of them rather than
// behind the whole answer.
TEST_F(StandinServerTest, ALargeAnswerGoesOutInFramesThatOtherAnswersPassBetween) {
  start();
  auto& player = signedInClient("large@example.test");
  const auto ownerId = lastAccountId;
  ASSERT_NO_FATAL_FAILURE(keepReplay(ownerId, longReplay("replay-large", ownerId)));
  player.send(test::maskedFrame(0x1, envelope("getReplay", "large", {{"replayId", "replay-large"}})));
  const auto fetched = answer(player, "large", 60'000);
  ASSERT_TRUE(fetched.is_object());
  ASSERT_EQ(fetched.at("type"), "replayData");
  EXPECT_GT(boost::json::serialize(fetched).size(), std::size_t{4 * 64 * 1024}) << "not a large answer";
  EXPECT_LE(player.largestFrameBytes(), 64 * 1024);
}

// The same connection's later messages go out behind the whole of a large answer, never
// between two of its frames: a web socket's message may not begin inside another.
TEST_F(StandinServerTest, ALaterMessageOfTheSameConnectionWaitsBehindALargeAnswersFrames) {
  start();
  auto& player = signedInClient("behind@example.test");
  const auto ownerId = lastAccountId;
  ASSERT_NO_FATAL_FAILURE(keepReplay(ownerId, longReplay("replay-behind", ownerId)));
  // Made once, then kept: asked again, the answer leaves at once with the pings behind it.
  player.send(test::maskedFrame(0x1, envelope("getReplay", "made", {{"replayId", "replay-behind"}})));
  ASSERT_TRUE(waitUntil([&] { return answerIndex(player, "made").has_value(); }, 60'000));
  QByteArray asked = test::maskedFrame(0x1, envelope("getReplay", "kept", {{"replayId", "replay-behind"}}));
  for (int ping = 0; ping < 20; ++ping) asked += test::maskedFrame(0x1, envelope("ping", ("p-" + std::to_string(ping)).c_str()));
  player.send(asked);
  ASSERT_TRUE(waitUntil(
      [&] {
        return player.messagesBegunInsideAnother() > 0 ||
               (answerIndex(player, "kept").has_value() && answerIndex(player, "p-19").has_value());
      },
      60'000));
  ASSERT_EQ(player.messagesBegunInsideAnother(), 0);
  EXPECT_EQ(answer(player, "kept", 0).at("type"), "replayData");
  EXPECT_LT(*answerIndex(player, "kept"), *answerIndex(player, "p-0"));
}

}  // namespace standin_server_test
}  // namespace zelk::server
