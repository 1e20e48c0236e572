/*
 * Stores the replays of finished matches in SQLite and answers requests for them, whole or as the
 * state at one position. A request is first checked for visibility, which also gives the answer's
 * key; the stored text is read only when no answer for that key is kept or being made, and it is
 * parsed on a worker. Two connections are open, one for the constructing thread and one for the
 * storage thread, and database() picks between them by the calling thread. keepReplay() writes
 * first and checks afterwards, deleting a replay that does not expand. Results return to the loop
 * through answers_.
 */
#include "replays/replay_service.h"
#include "service_storage.h"

#include "client_texts.h"
#include "replays/replay_answers.h"
#include "request_bounds.h"

#include "compact_game_state.h"
#include "game_state_json.h"
#include "json_errors.h"
#include "json_reading.h"
#include "replay_payload.h"
#include "wire_json.h"

#include "game_engine.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>
#include <stdexcept>

namespace zelk::server {
namespace {

using protocol::OnlineCompactReplayData;
using protocol::OnlineEnvelope;

void replayServiceRun(QSqlQuery& query) {
  if (!query.exec()) throwStorageFailure(query, "replay storage");
}

// A missing key and a value that is not a string get the same refusal; an empty string is let
// through, and the lookup that follows decides about it.
std::string textOf(const boost::json::object& payload, std::string_view key) {
  const auto* value = payload.if_contains(key);
  if (value == nullptr || !value->is_string()) throw RequestRefused("invalid_request", filledClientText("Missing {key}.", {{"key", key}}));
  return std::string(value->get_string());
}

OnlineCompactReplayData replayFromText(const QString& text) {
  return OnlineCompactReplayData::fromJson(protocol::parseWireJson(text.toStdString()).as_object());
}

// Parses straight from the array's own memory, without the conversion to a Qt string and back that
// replayFromText() goes through. The view does not own the bytes, so the array must live until the
// parsing is done.
OnlineCompactReplayData replayFromBytes(const QByteArray& text) {
  return OnlineCompactReplayData::fromJson(
      protocol::parseWireJson(std::string_view(text.constData(), static_cast<std::size_t>(text.size()))).as_object());
}

// A replay as a client that expands replays itself is sent it.
boost::json::object compactReplayAnswer(const OnlineCompactReplayData& replay) {
  return boost::json::object{{"codec", protocol::compactReplayCodec},
                             {"data", protocol::encodeCompressedJsonPayload(replay.toJson())}};
}

// Every frame of the replay rebuilt with the engine, for a client that cannot.
boost::json::object expandedReplayAnswer(const OnlineCompactReplayData& replay) {
  auto expanded = replay.expand();
  const auto carried = protocol::gameStateFromJson(replay.initialState).cardDefinitions;
  for (auto& frame : expanded.frames) {
    // Frames without a public state are left as they are; the others get the definitions read from
    // the initial state in place of what the expansion put there.
    if (frame.snapshot.publicState) frame.snapshot.publicState->state.cardDefinitions = carried;
  }
  return boost::json::object{{"codec", protocol::compressedReplayCodec},
                             {"data", protocol::encodeCompressedJsonPayload(expanded.toJson())}};
}

// One refusal serves both an id that is not stored and a replay the account may not see, so the
// error does not tell a client which of the two it met.
const RequestRefused replayNotFound("replay_not_found", "This replay does not exist.");

// The definitions the replay carries itself. A rebuilt state holds the whole built-in
// card table besides, which every client has already and which alone is larger than
// a message may inflate to.
boost::json::value carriedDefinitions(const OnlineCompactReplayData& replay) {
  // A replay that carries no definitions gives an empty array, so the branch state has the field
  // either way.
  const auto* definitions = replay.initialState.if_contains("cardDefinitions");
  return definitions != nullptr ? *definitions : boost::json::value(boost::json::array{});
}

// Names the answers made of a replay: a replay of that id may only ever be this one, but
// the key names its match and end too.
std::string replayAnswerKey(const std::string& replayId, const std::string& matchId, const std::string& finishedAt) {
  return replayId + "\n" + matchId + "\n" + finishedAt;
}

// Opens one connection to the replays' database. Kept in memory, the database is a named
// one that the service's connections share: each connection to ":memory:" would have an
// empty database of its own.
QSqlDatabase openReplayConnection(const QString& connectionName, const QString& path, const QString& memoryName) {
  // A Qt SQL connection belongs to the thread that created it, so this is called on the thread
  // that will use the connection, with a name no other open connection has: adding a name again
  // would replace the earlier one.
  auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
  if (path == QLatin1String(":memory:")) {
    db.setDatabaseName(QStringLiteral("file:%1?mode=memory&cache=shared").arg(memoryName));
    // Without the URI option SQLite would take the whole "file:" text for a plain file name, and
    // the mode and cache settings in it would not apply.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_ENABLE_SHARED_CACHE"));
  } else {
    db.setDatabaseName(path);
  }
  if (!db.open()) throw std::runtime_error("cannot open the replay database: " + db.lastError().text().toStdString());
  return db;
}

// A plain INSERT, so an id already stored breaks the primary key and throws instead of replacing
// the row. The ids and the finish time are copied into columns so that lookups and keys need not
// parse the replay.
void insertReplay(const QSqlDatabase& database, const std::string& accountId, const OnlineCompactReplayData& replay) {
  QSqlQuery insert(database);
  insert.prepare(QStringLiteral(
      "INSERT INTO replays (replay_id, account_id, match_id, finished_at, replay) VALUES (?, ?, ?, ?, ?)"));
  insert.addBindValue(QString::fromStdString(replay.summary.replayId));
  insert.addBindValue(QString::fromStdString(accountId));
  insert.addBindValue(QString::fromStdString(replay.summary.matchId));
  // The same formatter makes the time in replyWithReplay()'s key, so a key built from the summary
  // matches one built from this column.
  insert.addBindValue(QString::fromStdString(protocol::formatUtcDateTime(replay.summary.finishedAtUtc)));
  insert.addBindValue(QString::fromStdString(boost::json::serialize(replay.toJson())));
  replayServiceRun(insert);
}

}  // namespace

engine::GameState replayStateAt(const OnlineCompactReplayData& replay, std::int64_t sequence) {
  auto state = protocol::onlineCompactGameStateFromJson(boost::json::value(replay.initialState));
  for (const auto& action : replay.actions) {
    // Relies on the actions standing in ascending sequence order. With actions numbered 1, 2 and 3
    // and a sequence of 2, the first two are applied and the loop ends at the third; a sequence of
    // 0 gives the initial state untouched.
    if (action.serverActionSequence > sequence) break;
    state = engine::GameEngine::apply(state, action.engineAction).state;
    // The forced steps after an action belong to that action's position. The replay's own limit
    // bounds them, so a state that keeps offering a forced step cannot hold the loop for ever; a
    // limit of 0 runs none.
    for (std::int64_t step = 0; step < replay.maxNoDecisionStabilizationSteps; ++step) {
      const auto next = engine::GameEngine::nextNoDecisionAction(state);
      if (!next) break;
      state = engine::GameEngine::apply(state, *next).state;
    }
  }
  return state;
}


ReplayService::ReplayService(const QString& databasePath, const AccountService& accounts)
    : accounts_(accounts),
      workers_(std::make_unique<QThreadPool>()),
      slowAnswers_(std::make_unique<ReplayAnswers>()),
      answers_(std::make_unique<QObject>()) {
  // One worker checks the finished matches' replays: they never take more than one core.
  workers_->setMaxThreadCount(1);
  // Numbers the services of this process, and is atomic because they may be made on different
  // threads. The first service in process 4321 gets the connection zelk_replays_1 and the memory
  // name zelk_replays_4321_1; with equal memory names, two services would share one in-memory
  // database.
  static std::atomic<int> counter{0};
  const int number = ++counter;
  connectionName_ = QStringLiteral("zelk_replays_%1").arg(number);
  const auto memoryName = QStringLiteral("zelk_replays_%1_%2").arg(QCoreApplication::applicationPid()).arg(number);
  auto db = openReplayConnection(connectionName_, databasePath, memoryName);
  {
    // Setting the journal mode gives back a row; the block ends that statement before the table is
    // made.
    QSqlQuery query(db);
    // The loop reads while the storage thread writes: in a file, a reader never waits for
    // a writer in write-ahead logging; in memory, reading does not lock the tables, and
    // a replay is read only once the match's end has announced it.
    query.prepare(databasePath == QLatin1String(":memory:") ? QStringLiteral("PRAGMA read_uncommitted = 1")
                                                            : QStringLiteral("PRAGMA journal_mode = WAL"));
    replayServiceRun(query);
  }
  QSqlQuery query(db);
  query.prepare(QStringLiteral(
      "CREATE TABLE IF NOT EXISTS replays (replay_id TEXT PRIMARY KEY, account_id TEXT NOT NULL, match_id TEXT NOT NULL, "
      "finished_at TEXT NOT NULL, replay TEXT NOT NULL)"));
  replayServiceRun(query);

  storageConnectionName_ = QLatin1String(storageThreadConnectionPrefix) + QStringLiteral("replays_%1").arg(number);
  storageThread_ = std::make_unique<QThread>();
  storageThread_->setObjectName(QStringLiteral("replay storage"));
  storage_ = std::make_unique<QObject>();
  // Functions invoked on this object run on the thread it lives on, so from here it is the storage
  // thread's queue of work.
  storage_->moveToThread(storageThread_.get());
  storageThread_->start();
  std::string failure;
  // Blocks until the storage thread has run the function. That keeps the locals captured by
  // reference alive, lets failure be read without a lock, and opens the connection on the thread
  // that will use it.
  QMetaObject::invokeMethod(
      storage_.get(),
      [&] {
        // The exception is carried over as text, for one must not escape into Qt's event loop.
        try {
          (void)openReplayConnection(storageConnectionName_, databasePath, memoryName);
        } catch (const std::exception& error) {
          failure = error.what();
        }
      },
      Qt::BlockingQueuedConnection);
  if (!failure.empty()) {
    // No destructor runs for an object whose constructor throws, and destroying a QThread that
    // still runs aborts the process, so the thread is ended here first.
    stopStorageThread();
    storage_.reset();
    throw std::runtime_error(failure);
  }
}

ReplayService::~ReplayService() {
  // The checks still running hand their results to the storage thread, which ends once it
  // has done all it was given; what that started, or a check gives it later, is dropped.
  workers_->waitForDone();
  stopStorageThread();
  // Work on the storage thread may have called keepReplay() and started a check after the first
  // wait. Such a check may still post to storage_ or answers_, so both must outlive it.
  workers_->waitForDone();
  storage_.reset();
  slowAnswers_.reset();
  answers_.reset();
  { database().close(); }
  // Qt wants no QSqlDatabase copy left when a connection is removed; the block above ends the
  // temporary one before this line.
  QSqlDatabase::removeDatabase(connectionName_);
}

// The closing is queued like other work, so it runs after all that was queued before it and on the
// thread that owns the connection. Must be called from another thread, because the storage thread
// would wait for itself.
void ReplayService::stopStorageThread() {
  QMetaObject::invokeMethod(
      storage_.get(),
      [name = storageConnectionName_] {
        { QSqlDatabase::database(name, false).close(); }
        QSqlDatabase::removeDatabase(name);
        QThread::currentThread()->quit();
      },
      Qt::QueuedConnection);
  storageThread_->wait();
}

// The false keeps Qt from opening a closed connection by itself. A thread other than the storage
// thread gets the loop's connection, so a pool worker must not call this; the replay check goes
// through runOnStorageThread() for that reason.
QSqlDatabase ReplayService::database() const {
  if (QThread::currentThread() == storageThread_.get()) return QSqlDatabase::database(storageConnectionName_, false);
  return QSqlDatabase::database(connectionName_, false);
}

// Work is queued even when the caller is already on the storage thread, so it never runs inside
// the call. A failure in it is logged and goes no further, and `then` runs all the same: a caller
// learns of success from what the work left behind.
void ReplayService::runOnStorageThread(std::function<void()> work, std::function<void()> then) {
  QMetaObject::invokeMethod(
      storage_.get(),
      [this, work = std::move(work), then = std::move(then)]() mutable {
        // For tests: the storage thread's connection refuses writes as the loop's do.
        static thread_local bool refusing = false;
        // The setting is sent only when it changes. The flag is per thread, as the connection is,
        // so it describes the connection of the thread it lives on.
        if (refusing != storageFullForTesting()) {
          refusing = !refusing;
          QSqlQuery query(database());
          (void)query.exec(refusing ? QStringLiteral("PRAGMA query_only = ON") : QStringLiteral("PRAGMA query_only = OFF"));
        }
        try {
          work();
        } catch (const std::exception& failure) {
          qWarning("zelk_server: replay storage work failed: %s", failure.what());
        }
        // Lets go of what the work captured on this thread, before `then` can run on the loop.
        work = nullptr;
        if (then) QMetaObject::invokeMethod(answers_.get(), std::move(then), Qt::QueuedConnection);
      },
      Qt::QueuedConnection);
}

void ReplayService::replaySummariesOffTheLoop(const std::string& accountId,
                                              std::function<void(boost::json::array)> listed) {
  // Stays empty when the reading throws, and then `listed` is not called at all. The storage
  // thread fills it before the second function is posted, so the two threads never touch it at
  // once.
  auto summaries = std::make_shared<std::optional<boost::json::array>>();
  runOnStorageThread([this, accountId, summaries] { *summaries = replaySummaries(accountId); },
                     [summaries, listed = std::move(listed)] {
                       if (*summaries) listed(std::move(**summaries));
                     });
}

std::optional<QByteArray> ReplayService::replayText(const std::string& replayId) const {
  QSqlQuery query(database());
  // As a blob, the text comes as it is stored, not converted for Qt's strings.
  query.prepare(QStringLiteral("SELECT CAST(replay AS BLOB) FROM replays WHERE replay_id = ?"));
  query.addBindValue(QString::fromStdString(replayId));
  replayServiceRun(query);
  if (!query.next()) return std::nullopt;
  return query.value(0).toByteArray();
}

std::optional<std::string> ReplayService::keepReplay(
    const std::string& accountId, OnlineCompactReplayData replay,
    std::function<void(const std::optional<std::string>& error)> checked) {
  try {
    insertReplay(database(), accountId, replay);
  } catch (const std::exception& failure) {
    // Returns before the check is started, which is why `checked` stays silent for a replay that
    // was not written.
    return std::string(failure.what());
  }
  // The replay is moved away only here, after insertReplay() has read it.
  workers_->start([this, replay = std::move(replay), checked = std::move(checked)] {
    std::optional<std::string> error;
    try {
      // A replay the client could not rebuild is not worth keeping.
      (void)replay.expand();
    } catch (const std::exception& failure) {
      error = failure.what();
    }
    // A replay that expands needs no further write, so its result goes straight to the loop
    // without passing through the storage thread.
    if (!error) {
      QMetaObject::invokeMethod(answers_.get(), [checked, error] { checked(error); }, Qt::QueuedConnection);
      return;
    }
    // Every write after the first goes through the storage thread's connection.
    runOnStorageThread(
        [this, replayId = replay.summary.replayId] {
          QSqlQuery remove(database());
          remove.prepare(QStringLiteral("DELETE FROM replays WHERE replay_id = ?"));
          remove.addBindValue(QString::fromStdString(replayId));
          // A failed removal is only logged; `checked` still runs with the reason the replay did
          // not expand, not with this error.
          if (!remove.exec()) {
            qWarning("A replay that does not expand, %s, stays stored: %s", replayId.c_str(),
                     qPrintable(remove.lastError().text()));
          }
        },
        [checked, error] { checked(error); });
  });
  return std::nullopt;
}

// Parses on the calling thread, unlike the getReplay handler, which hands the text to a worker.
std::optional<OnlineCompactReplayData> ReplayService::replay(const std::string& replayId) const {
  QSqlQuery query(database());
  query.prepare(QStringLiteral("SELECT replay FROM replays WHERE replay_id = ?"));
  query.addBindValue(QString::fromStdString(replayId));
  replayServiceRun(query);
  if (!query.next()) return std::nullopt;
  return replayFromText(query.value(0).toString());
}

// Asks about ownership alone: sharedWith is not consulted, so a replay a friend shared gives false
// here though visibleReplayKey() lets it through.
bool ReplayService::ownsReplay(const std::string& accountId, const std::string& replayId) const {
  QSqlQuery query(database());
  query.prepare(QStringLiteral("SELECT 1 FROM replays WHERE replay_id = ? AND account_id = ?"));
  query.addBindValue(QString::fromStdString(replayId));
  query.addBindValue(QString::fromStdString(accountId));
  replayServiceRun(query);
  return query.next();
}

std::optional<std::string> ReplayService::visibleReplayKey(const std::string& accountId,
                                                          const std::string& replayId) const {
  QSqlQuery query(database());
  query.prepare(QStringLiteral("SELECT account_id, match_id, finished_at FROM replays WHERE replay_id = ?"));
  query.addBindValue(QString::fromStdString(replayId));
  replayServiceRun(query);
  if (!query.next()) return std::nullopt;
  // The hook is tested before it is called, since calling an empty std::function throws. While it
  // is unset, only the owner sees a replay; for the owner it is not asked.
  if (query.value(0).toString().toStdString() != accountId && !(sharedWith && sharedWith(accountId, replayId))) {
    return std::nullopt;
  }
  return replayAnswerKey(replayId, query.value(1).toString().toStdString(), query.value(2).toString().toStdString());
}

// The table's key is the replay id alone and the query sets no order, so a definite answer rests
// on there being one replay for an account and match.
std::optional<std::string> ReplayService::replayIdForMatch(const std::string& accountId,
                                                           const std::string& matchId) const {
  QSqlQuery query(database());
  query.prepare(QStringLiteral("SELECT replay_id FROM replays WHERE account_id = ? AND match_id = ?"));
  query.addBindValue(QString::fromStdString(accountId));
  query.addBindValue(QString::fromStdString(matchId));
  replayServiceRun(query);
  if (!query.next()) return std::nullopt;
  return query.value(0).toString().toStdString();
}

void ReplayService::replyWithReplay(Session& session, const OnlineEnvelope& request,
                                    OnlineCompactReplayData replay) const {
  // Taken from the summary before the replay is moved into the function below.
  const auto key = replayAnswerKey(replay.summary.replayId, replay.summary.matchId,
                                   protocol::formatUtcDateTime(replay.summary.finishedAtUtc));
  if (session.compactReplayV3Requested()) {
    // The prefix keeps the two forms apart, as both are sent as "replayData". It is built as
    // getReplay builds it, so an answer made by either path serves the other.
    slowAnswers_->answer(session, request, "replayData", "compact\n" + key,
                         [replay = std::move(replay)] { return compactReplayAnswer(replay); });
    return;
  }
  slowAnswers_->answer(session, request, "replayData", "expanded\n" + key,
                       [replay = std::move(replay)] { return expandedReplayAnswer(replay); });
}

boost::json::array ReplayService::replaySummaries(const std::string& accountId) const {
  QSqlQuery query(database());
  // Sorts on the stored text of the finish time; replays with the same time come in id order,
  // which keeps the list steady between calls.
  query.prepare(QStringLiteral("SELECT replay FROM replays WHERE account_id = ? ORDER BY finished_at DESC, replay_id"));
  query.addBindValue(QString::fromStdString(accountId));
  replayServiceRun(query);
  boost::json::array replays;
  while (query.next()) replays.emplace_back(replayFromText(query.value(0).toString()).summary.toJson());
  return replays;
}

// The handlers hold `this`, so the service must outlive the registry's use of them. Each asks for
// a signed-in account before it touches a replay.
void ReplayService::registerMessages(MessageRegistry& messages) {
  messages.add("listReplays", [this](Session& session, const OnlineEnvelope& request) {
    const auto accountId = accounts_.requireSignedIn(session);
    session.reply(request, "replayList", {{"replays", replaySummaries(accountId)}});
  });
  messages.add("getReplay", [this](Session& session, const OnlineEnvelope& request) {
    const auto accountId = accounts_.requireSignedIn(session);
    const auto replayId = textOf(request.payload, "replayId");
    // An answer kept or being made is sent without reading the replay itself; otherwise its
    // text (hundreds of kilobytes) is read here and parsed where the answer is made.
    const auto key = visibleReplayKey(accountId, replayId);
    if (!key) throw replayNotFound;
    // Read here, on the loop, and passed on by value, so that the worker does not reach into the
    // session.
    const bool compact = session.compactReplayV3Requested();
    const auto answerKey = (compact ? "compact\n" : "expanded\n") + *key;
    // The key does not name the account, so one kept answer serves everyone who may see the
    // replay. The visibility check above must therefore stay ahead of this call.
    if (slowAnswers_->answerKnown(session, request, "replayData", answerKey)) return;
    auto text = replayText(replayId);
    // The row may have gone since the key was read: the storage thread deletes replays that do not
    // expand.
    if (!text) throw replayNotFound;
    slowAnswers_->answer(session, request, "replayData", answerKey, [text = std::move(*text), compact] {
      const auto replay = replayFromBytes(text);
      return compact ? compactReplayAnswer(replay) : expandedReplayAnswer(replay);
    });
  });
  messages.add("getReplayBranchState", [this](Session& session, const OnlineEnvelope& request) {
    const auto accountId = accounts_.requireSignedIn(session);
    const auto replayId = textOf(request.payload, "replayId");
    const auto replayKey = visibleReplayKey(accountId, replayId);
    if (!replayKey) throw replayNotFound;
    const auto at = protocol::detail::integerIfNumber(request.payload, "serverActionSequence");
    if (!at) throw RequestRefused("invalid_request", "Missing serverActionSequence.");
    const auto sequence = *at;
    // One refusal for both ends of the range: a negative sequence is refused at once, one past the
    // end only on the worker, where the parsed replay shows how many actions there are.
    const RequestRefused noSuchPosition("invalid_request", "This replay has no such position.");
    if (sequence < 0) throw noSuchPosition;
    // Each position is an answer of its own: sequence 12 of a replay ends its key with a line
    // "12", and 13 makes another.
    const auto key = "branch\n" + *replayKey + "\n" + std::to_string(sequence);
    if (slowAnswers_->answerKnown(session, request, "replayBranchState", key)) return;
    auto text = replayText(replayId);
    if (!text) throw replayNotFound;
    // The replay is parsed and the position rebuilt through the engine off the event loop.
    slowAnswers_->answer(session, request, "replayBranchState", key,
                         [text = std::move(*text), replayId, sequence, noSuchPosition] {
                           const auto replay = replayFromBytes(text);
                           // With 40 actions, 0 to 40 pass and 41 is refused. Thrown from the
                           // worker, the refusal reaches all who wait for this key, but it is not
                           // kept, so the next such request reads the replay again.
                           if (sequence > static_cast<std::int64_t>(replay.actions.size())) throw noSuchPosition;
                           auto state = protocol::gameStateToJson(replayStateAt(replay, sequence));
                           // Must follow the conversion to JSON, whose own definitions it
                           // overwrites with the few the replay carries.
                           state["cardDefinitions"] = carriedDefinitions(replay);
                           return boost::json::object{{"codec", protocol::compactBranchStateCodec},
                                                      {"data", protocol::encodeCompressedJsonPayload(state)},
                                                      {"replayId", replayId},
                                                      {"serverActionSequence", sequence},
                                                      {"playmatIdsByPlayerId", boost::json::object{}}};
                         });
  });
}

}  // namespace zelk::server
