/*
 * Keeps short engine-played replays in a ReplayService and checks what players get back when they
 * list, fetch or branch from them. The fixture signs in an owner and a stranger and stores
 * replay-1 before a test body runs, so tests start from one kept replay. Requests travel through
 * the message registry as a client's would; where the moment of the answer matters, a test
 * dispatches by hand and pumps the event loop itself. Some tests rewrite the stored text through a
 * second database connection, which needs the on-file mode. The last test prepares its own file,
 * because the table has to exist before the service opens it.
 */
#include "replays/replay_service.h"

#include "game_state_json.h"
#include "json_date_time.h"
#include "replay_payload.h"
#include "support/signed_in_sessions.h"

#include "game_engine.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace zelk::server {
namespace replay_service_test {

using test::RecordingSession;
using test::SignedInSessions;

// Two actions of a vanilla match, as a match host would hand it over.
protocol::OnlineCompactReplayData playedReplay(const std::string& replayId) {
  using namespace engine;
  const auto leader = CardDefinition::leader({.id = "TL-001", .name = "Leader", .power = 5000, .life = 4});
  const auto guard = CardDefinition::character({.id = "TC-001", .name = "Guard", .cost = 1, .power = 3000});
  // Everything but the replay id is fixed here, so two calls differ in nothing else that the
  // caller controls.
  const ImmutableList<std::string> deck(std::vector<std::string>(40, "TC-001"));
  auto state = GameEngine::createMatch({.matchId = "match-1",
                                        .players = {PlayerLoadout{"p1", "Ann", "TL-001", deck},
                                                    PlayerLoadout{"p2", "Bo", "TL-001", deck}},
                                        .firstPlayerId = "p1",
                                        .seed = 5,
                                        .cardDefinitions = {leader, guard}},
                                       OrderedMap<std::string, CardDefinition>{});
  while (const auto next = GameEngine::nextNoDecisionAction(state)) state = GameEngine::apply(state, *next).state;
  protocol::OnlineCompactReplayData replay;
  replay.summary = {.replayId = replayId, .matchId = "match-1", .selfPlayerId = "p1", .opponentPlayerId = "p2",
                    .selfLeaderId = "TL-001", .opponentLeaderId = "TL-001",
                    .finishedAtUtc = protocol::parseIsoDateTime("2026-03-01T10:00:00Z")};
  // The snapshot is taken after the loop above has run the steps that need no decision, so the
  // replay begins at the first position where a player has to choose.
  replay.initialState = protocol::gameStateToJson(state);
  for (std::int64_t sequence = 1; sequence <= 2; ++sequence) {
    // p1 is asked first and p2 when p1 has nothing to do. The list that front() is called on must
    // not be empty, so the match has to be still running after the first action.
    const auto hint = GameEngine::legalActions(state, "p1").empty() ? GameEngine::legalActions(state, "p2").front()
                                                                    : GameEngine::legalActions(state, "p1").front();
    // Three fields of the hint are carried over and the rest keep their defaults, so the first
    // legal action has to be one that needs no further choice.
    const GameAction action{.type = hint.type, .playerId = hint.playerId, .cardInstanceId = hint.cardInstanceId};
    state = GameEngine::apply(state, action).state;
    while (const auto next = GameEngine::nextNoDecisionAction(state)) state = GameEngine::apply(state, *next).state;
    // The steps that follow without a decision are applied to the state but not recorded. The list
    // therefore holds sequences 1 and 2, and together with the start that makes positions 0, 1 and
    // 2.
    replay.actions.push_back({.serverActionSequence = sequence, .engineAction = action, .viewerAction = action});
  }
  return replay;
}

// Each case runs on files and in memory alike (the in-memory mode keeps one database).
class ReplayServiceTest : public ::testing::TestWithParam<bool> {
 protected:
  // Order matters: the handlers are registered before any test asks for something, and ownerId has
  // to be set before kept() stores a replay under it.
  ReplayServiceTest() {
    replays.registerMessages(messages);
    ownerId = sessions.signIn(owner, "mira@example.test", "Mira");
    (void)sessions.signIn(stranger, "rex@example.test", "Rex");
    // EXPECT and not ASSERT, since an ASSERT returns from the function and cannot be used in a
    // constructor. If this fails, the test body still runs, without its replay.
    EXPECT_EQ(kept(replay), std::nullopt);
  }

  // Keeps the replay as a finished match does and waits for the answer: none when kept,
  // else why not.
  std::optional<std::string> kept(const protocol::OnlineCompactReplayData& played) {
    // The outer optional tells whether the callback has run, the inner one holds its error. A
    // success thus sets the outer one around an empty inner one, and the wait below ends.
    std::optional<std::optional<std::string>> answer;
    // A refusal can come in two ways: at once as the return value, in which case nothing is waited
    // for, or later through the callback.
    if (auto notWritten = replays.keepReplay(ownerId, played, [&answer](const auto& error) { answer = error; })) {
      return notWritten;
    }
    QDeadlineTimer deadline(10'000);
    while (!answer && !deadline.hasExpired()) {
      // Nothing else runs the Qt event loop in a test, so an answer delivered through it arrives
      // only while it is pumped here.
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    EXPECT_TRUE(answer) << "the replay service never answered";
    // A timeout gives a text instead of none, so a caller that expects the replay to be kept fails
    // as well.
    return answer.value_or(std::string("no answer"));
  }

  // In memory the file name plays no part. SQLite gives each connection to :memory: a database of
  // its own, so a second connection could not reach the service's rows; the tests that need one
  // skip this mode.
  QString storage(const char* file) const {
    return GetParam() ? QStringLiteral(":memory:") : dir.filePath(QString::fromLatin1(file));
  }

  // Members are built from top to bottom and destroyed in reverse: the folder must exist before
  // storage() names files in it, accounts before the services that take it, and the folder goes
  // after the services that use its files.
  QTemporaryDir dir;
  AccountService accounts{storage("accounts.sqlite")};
  ReplayService replays{storage("replays.sqlite"), accounts};
  MessageRegistry messages;
  SignedInSessions sessions{accounts, messages};
  // The flag marks a client that takes compact replays. A session made without it, like `plain`
  // further down, is sent the expanded form.
  RecordingSession owner{true};
  RecordingSession stranger;
  std::string ownerId;
  const protocol::OnlineCompactReplayData replay = playedReplay("replay-1");
};

TEST_P(ReplayServiceTest, EachPlayerListsAndFetchesOnlyTheirOwnReplays) {
  const auto listed = sessions.ask(owner, "listReplays", {});
  ASSERT_EQ(listed.type, "replayList");
  ASSERT_EQ(listed.payload.at("replays").as_array().size(), 1U);
  EXPECT_EQ(listed.payload.at("replays").as_array()[0].as_object(), replay.summary.toJson());
  EXPECT_TRUE(sessions.ask(stranger, "listReplays", {}).payload.at("replays").as_array().empty());
  // replay-1 exists, yet the stranger is told it was not found, so the answer does not give away
  // that another account has it.
  EXPECT_EQ(SignedInSessions::errorCode(sessions.ask(stranger, "getReplay", {{"replayId", "replay-1"}})), "replay_not_found");
  EXPECT_EQ(SignedInSessions::errorCode(sessions.ask(stranger, "getReplayBranchState",
                                                     {{"replayId", "replay-1"}, {"serverActionSequence", 0}})),
            "replay_not_found");
  // A session that never signed in is refused outright, which differs from the empty list of a
  // signed-in player without replays.
  RecordingSession anonymous;
  EXPECT_EQ(SignedInSessions::errorCode(sessions.ask(anonymous, "listReplays", {})), "login_required");
}

TEST_P(ReplayServiceTest, AReplayTravelsCompactOnlyToAClientThatAskedForIt) {
  const auto compact = sessions.ask(owner, "getReplay", {{"replayId", "replay-1"}});
  ASSERT_EQ(compact.payload.at("codec"), "gzip+base64-replay-v3");
  const auto expanded = protocol::decodeCompactReplayPayload(compact.payload.at("data").as_string());
  // Two actions make three frames: the initial state and one after each action.
  EXPECT_EQ(expanded.frames.size(), 3U);

  // The same replay for a client without compact replays, expanded by the server.
  ASSERT_EQ(kept(playedReplay("replay-2")), std::nullopt);
  // The account is set directly on the session, so this is a second connection of the same owner,
  // differing in what it can read.
  RecordingSession plain;
  plain.signedInAccountId = ownerId;
  // replay-2 has not been asked for before, so this answer cannot be the compact one made above.
  const auto full = sessions.ask(plain, "getReplay", {{"replayId", "replay-2"}});
  ASSERT_EQ(full.payload.at("codec"), "gzip+base64");
  EXPECT_EQ(protocol::decodeCompressedReplayPayload(full.payload.at("data").as_string()).frames.size(), 3U);
}

// An answer already made is sent again as it was made: the stored replay is not read
// again (here it could not be), and only those who may see the replay get it.
TEST_P(ReplayServiceTest, AnAnswerAlreadyMadeIsSentWithoutReadingTheReplayAgain) {
  if (GetParam()) GTEST_SKIP() << "the stored text is changed through a file of its own";
  // This request has to come before the text is changed: it makes the answer that is to be sent
  // again.
  const auto first = sessions.ask(owner, "getReplay", {{"replayId", "replay-1"}});
  ASSERT_EQ(first.type, "replayData");
  {
    // The inner block destroys the query and the handle before removeDatabase is called; Qt warns
    // of a connection still in use otherwise.
    auto database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("replay-service-test-tamper"));
    database.setDatabaseName(storage("replays.sqlite"));
    ASSERT_TRUE(database.open());
    QSqlQuery tamper(database);
    ASSERT_TRUE(tamper.exec(QStringLiteral("UPDATE replays SET replay = '{}' WHERE replay_id = 'replay-1'")));
    database.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("replay-service-test-tamper"));
  const auto again = sessions.ask(owner, "getReplay", {{"replayId", "replay-1"}});
  ASSERT_EQ(again.type, "replayData");
  EXPECT_EQ(again.payload, first.payload);
  // An answer that is ready for the owner does not skip the check of who is asking.
  EXPECT_EQ(SignedInSessions::errorCode(sessions.ask(stranger, "getReplay", {{"replayId", "replay-1"}})), "replay_not_found");
}

// A position asked for is read from the stored replay off the event loop: the request
// returns unanswered, and a stored text that is no replay is told as such later.
TEST_P(ReplayServiceTest, ABranchStateIsReadFromTheStoredReplayOffTheLoop) {
  if (GetParam()) GTEST_SKIP() << "the stored text is changed through a file of its own";
  {
    auto database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("replay-service-test-break"));
    database.setDatabaseName(storage("replays.sqlite"));
    ASSERT_TRUE(database.open());
    QSqlQuery tamper(database);
    // No request for this replay came before, so there is no earlier answer that could hide the
    // changed text.
    ASSERT_TRUE(tamper.exec(QStringLiteral("UPDATE replays SET replay = '{}' WHERE replay_id = 'replay-1'")));
    database.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("replay-service-test-break"));
  protocol::OnlineEnvelope request;
  request.type = "getReplayBranchState";
  request.requestId = "branch-off-the-loop";
  request.payload = {{"replayId", "replay-1"}, {"serverActionSequence", 1}};
  // Signing in may have left messages here; the checks for an empty list and later for exactly one
  // answer need a clean start.
  owner.sent.clear();
  // Dispatched by hand because the test looks at the session between the request and its answer,
  // before the event loop has had a chance to run.
  messages.dispatch(owner, request);
  EXPECT_TRUE(owner.sent.empty()) << "the replay was read on the loop";
  QDeadlineTimer deadline(10'000);
  while (owner.sent.empty() && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
  }
  ASSERT_EQ(owner.sent.size(), 1U);
  EXPECT_EQ(owner.sent[0].requestId, "branch-off-the-loop");
  EXPECT_EQ(SignedInSessions::errorCode(owner.sent[0]), "replay_unreadable");
}

TEST_P(ReplayServiceTest, ABranchStateIsTheFullStateAtThatPosition) {
  const auto branch = sessions.ask(owner, "getReplayBranchState", {{"replayId", "replay-1"}, {"serverActionSequence", 2}});
  ASSERT_EQ(branch.type, "replayBranchState");
  EXPECT_EQ(branch.payload.at("codec"), "gzip+base64-state");
  const auto state = protocol::decodeCompactBranchStatePayload(branch.payload.at("data").as_string());
  // Worked out from the replay held in memory, so the stored and encoded copy is compared with a
  // source it did not pass through.
  const auto expected = replayStateAt(replay, 2);
  EXPECT_EQ(state.turnNumber, expected.turnNumber);
  EXPECT_EQ(state.players, expected.players);
  EXPECT_EQ(state.cardDefinitions.size(), expected.cardDefinitions.size()) << "the client adds the built-in table back";
  // With two actions the last position is 2. Position 3 is refused as a bad request, not as a
  // missing replay, since the owner may see this one.
  EXPECT_EQ(SignedInSessions::errorCode(
                sessions.ask(owner, "getReplayBranchState", {{"replayId", "replay-1"}, {"serverActionSequence", 3}})),
            "invalid_request");
}

// Whether a shared replay is its sharer's own is read from its owner, not from the replay:
// a stored text that is no replay still belongs to its owner, and to nobody else.
TEST_P(ReplayServiceTest, WhoOwnsAReplayIsReadWithoutTheReplay) {
  if (GetParam()) GTEST_SKIP() << "the stored text is changed through a file of its own";
  {
    auto database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("replay-service-test-owner"));
    database.setDatabaseName(storage("replays.sqlite"));
    ASSERT_TRUE(database.open());
    QSqlQuery tamper(database);
    ASSERT_TRUE(tamper.exec(QStringLiteral("UPDATE replays SET replay = 'not a replay' WHERE replay_id = 'replay-1'")));
    database.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("replay-service-test-owner"));
  const auto strangerId = *stranger.signedInAccountId;
  bool owned = false;
  // The assignment sits inside the check, and `owned` starts as false, so a throw is reported here
  // and leaves the next check failing too.
  EXPECT_NO_THROW(owned = replays.ownsReplay(ownerId, "replay-1"));
  EXPECT_TRUE(owned);
  EXPECT_FALSE(replays.ownsReplay(strangerId, "replay-1"));
  EXPECT_FALSE(replays.ownsReplay(ownerId, "replay-none"));
}

TEST_P(ReplayServiceTest, AReplayThatDoesNotExpandIsNotKept) {
  auto broken = playedReplay("replay-3");
  // The sequences become 1 and 7 where 1 and 2 are expected.
  broken.actions[1].serverActionSequence = 7;
  EXPECT_NE(kept(broken), std::nullopt);
  // A refusal must also leave nothing behind under that id.
  EXPECT_FALSE(replays.replay("replay-3"));
}

// An id already taken is refused: a replay never takes the place of another.
TEST_P(ReplayServiceTest, AReplayNeverReplacesAnotherOfTheSameId) {
  auto other = playedReplay("replay-1");
  // The match id is what tells the two replays apart below, as both carry the id the fixture has
  // already stored.
  other.summary.matchId = "match-2";
  EXPECT_NE(kept(other), std::nullopt);
  ASSERT_TRUE(replays.replay("replay-1"));
  EXPECT_EQ(replays.replay("replay-1")->summary.matchId, "match-1");
}

// A player who lists their replays again and again is told to wait once past a few lists;
// another player is listed all the same.
TEST_P(ReplayServiceTest, RefusesAPlayerWhoListsTooOftenAndNobodyElse) {
  // The fixture lists nothing, so the whole burst is still there: listBurst requests pass and the
  // next one is refused.
  for (int asked = 0; asked < ReplayService::listBurst; ++asked) {
    EXPECT_EQ(sessions.ask(owner, "listReplays", {}).type, "replayList") << asked;
  }
  const auto refused = sessions.ask(owner, "listReplays", {});
  EXPECT_EQ(SignedInSessions::errorCode(refused), "too_many_requests");
  EXPECT_EQ(refused.payload.at("retryable"), true);
  EXPECT_EQ(sessions.ask(stranger, "listReplays", {}).type, "replayList");
}

// Bool() gives false and true, and the names end in InFiles and InMemory accordingly, which makes
// a failure in one mode easy to find.
INSTANTIATE_TEST_SUITE_P(Storage, ReplayServiceTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "InMemory" : "InFiles"; });

// Replays stored before their summaries were kept beside them are listed as they were,
// and get their summaries stored once, off the loop, so that a list no longer reads them.
TEST(StoredReplaysOfBefore, AreListedAndGetTheirSummariesKept) {
  QTemporaryDir dir;
  const auto path = dir.filePath(QStringLiteral("replays.sqlite"));
  const auto earlier = playedReplay("replay-of-before");
  AccountService accounts{dir.filePath(QStringLiteral("accounts.sqlite"))};
  MessageRegistry messages;
  SignedInSessions sessions{accounts, messages};
  RecordingSession owner{true};
  const auto ownerId = sessions.signIn(owner, "mira@example.test", "Mira");
  // Reads the summary through a fresh connection on each call. A table that does not exist yet, or
  // has no row, gives none just like a file that cannot be opened, so the caller can simply poll.
  const auto summaryOf = [&]() -> std::optional<QString> {
    auto database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("replay-service-test-before"));
    database.setDatabaseName(path);
    std::optional<QString> summary;
    if (database.open()) {
      QSqlQuery read(database);
      if (read.exec(QStringLiteral("SELECT summary FROM replay_summaries")) && read.next()) {
        summary = read.value(0).toString();
      }
    }
    database.close();
    // Lets go of the last handle before the connection is removed, so that the next call can add
    // one under the same name.
    database = {};
    QSqlDatabase::removeDatabase(QStringLiteral("replay-service-test-before"));
    return summary;
  };
  {
    auto database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("replay-service-test-before"));
    database.setDatabaseName(path);
    ASSERT_TRUE(database.open());
    QSqlQuery write(database);
    // The file gets the replays table alone, without replay_summaries, so the service meets a
    // replay that has no summary beside it.
    ASSERT_TRUE(write.exec(QStringLiteral("CREATE TABLE replays (replay_id TEXT PRIMARY KEY, account_id TEXT NOT NULL, "
                                          "match_id TEXT NOT NULL, finished_at TEXT NOT NULL, replay TEXT NOT NULL)")));
    ASSERT_TRUE(write.prepare(QStringLiteral("INSERT INTO replays VALUES (?, ?, ?, ?, ?)")));
    write.addBindValue(QStringLiteral("replay-of-before"));
    write.addBindValue(QString::fromStdString(ownerId));
    write.addBindValue(QStringLiteral("match-1"));
    write.addBindValue(QString::fromStdString(protocol::formatUtcDateTime(earlier.summary.finishedAtUtc)));
    write.addBindValue(QString::fromStdString(boost::json::serialize(earlier.toJson())));
    ASSERT_TRUE(write.exec());
    database.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("replay-service-test-before"));

  // Created only now, with the old row in place, so that the service finds it on opening.
  ReplayService replays{path, accounts};
  replays.registerMessages(messages);
  const auto listed = sessions.ask(owner, "listReplays", {});
  ASSERT_EQ(listed.type, "replayList");
  ASSERT_EQ(listed.payload.at("replays").as_array().size(), 1U);
  EXPECT_EQ(listed.payload.at("replays").as_array()[0].as_object(), earlier.summary.toJson());

  std::optional<QString> kept;
  QDeadlineTimer deadline(10'000);
  // The assignment in the condition is meant: each round reads the summary again and stops at the
  // first one found, or after ten seconds.
  while (!(kept = summaryOf()) && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
  }
  ASSERT_TRUE(kept) << "the replay of before got no summary";
  // Compared as parsed objects, so the order of the keys in the stored text does not matter.
  EXPECT_EQ(boost::json::parse(kept->toStdString()).as_object(), earlier.summary.toJson());
  EXPECT_EQ(sessions.ask(owner, "listReplays", {}).payload.at("replays").as_array()[0].as_object(), earlier.summary.toJson());
}

}  // namespace replay_service_test
}  // namespace zelk::server
