#include "replays/replay_service.h"
#include "service_storage.h"

#include "client_texts.h"
#include "replays/replay_answers.h"
#include "request_bounds.h"

#include "compact_game_state.h"
#include "game_state_json.h"
#include "json_errors.h"
#include "replay_payload.h"
#include "wire_json.h"

#include "game_engine.h"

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

std::string textOf(const boost::json::object& payload, std::string_view key) {
  const auto* value = payload.if_contains(key);
  if (value == nullptr || !value->is_string()) throw RequestRefused("invalid_request", filledClientText("Missing {key}.", {{"key", key}}));
  return std::string(value->get_string());
}

OnlineCompactReplayData replayFromText(const QString& text) {
  return OnlineCompactReplayData::fromJson(protocol::parseWireJson(text.toStdString()).as_object());
}

const RequestRefused replayNotFound("replay_not_found", "This replay does not exist.");

// The definitions the replay carries itself. A rebuilt state holds the whole built-in
// card table besides, which every client has already and which alone is larger than
// a message may inflate to.
boost::json::value carriedDefinitions(const OnlineCompactReplayData& replay) {
  const auto* definitions = replay.initialState.if_contains("cardDefinitions");
  return definitions != nullptr ? *definitions : boost::json::value(boost::json::array{});
}

// Names the answers made of a replay: a replay of that id may only ever be this one, but
// the key names its match and end too.
std::string replayAnswerKey(const std::string& replayId, const std::string& matchId, const std::string& finishedAt) {
  return replayId + "\n" + matchId + "\n" + finishedAt;
}

void insertReplay(const QSqlDatabase& database, const std::string& accountId, const OnlineCompactReplayData& replay) {
  QSqlQuery insert(database);
  insert.prepare(QStringLiteral(
      "INSERT INTO replays (replay_id, account_id, match_id, finished_at, replay) VALUES (?, ?, ?, ?, ?)"));
  insert.addBindValue(QString::fromStdString(replay.summary.replayId));
  insert.addBindValue(QString::fromStdString(accountId));
  insert.addBindValue(QString::fromStdString(replay.summary.matchId));
  insert.addBindValue(QString::fromStdString(protocol::formatUtcDateTime(replay.summary.finishedAtUtc)));
  insert.addBindValue(QString::fromStdString(boost::json::serialize(replay.toJson())));
  replayServiceRun(insert);
}

}  // namespace

engine::GameState replayStateAt(const OnlineCompactReplayData& replay, std::int64_t sequence) {
  auto state = protocol::onlineCompactGameStateFromJson(boost::json::value(replay.initialState));
  for (const auto& action : replay.actions) {
    if (action.serverActionSequence > sequence) break;
    state = engine::GameEngine::apply(state, action.engineAction).state;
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
  static std::atomic<int> counter{0};
  connectionName_ = QStringLiteral("zelk_replays_%1").arg(++counter);
  auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
  db.setDatabaseName(databasePath);
  if (!db.open()) throw std::runtime_error("cannot open the replay database: " + db.lastError().text().toStdString());
  QSqlQuery query(database());
  query.prepare(QStringLiteral(
      "CREATE TABLE IF NOT EXISTS replays (replay_id TEXT PRIMARY KEY, account_id TEXT NOT NULL, match_id TEXT NOT NULL, "
      "finished_at TEXT NOT NULL, replay TEXT NOT NULL)"));
  replayServiceRun(query);
}

ReplayService::~ReplayService() {
  workers_->waitForDone();
  slowAnswers_.reset();
  answers_.reset();
  { database().close(); }
  QSqlDatabase::removeDatabase(connectionName_);
}

QSqlDatabase ReplayService::database() const { return QSqlDatabase::database(connectionName_, false); }

std::optional<std::string> ReplayService::keepReplay(
    const std::string& accountId, OnlineCompactReplayData replay,
    std::function<void(const std::optional<std::string>& error)> checked) {
  // Every write goes through the service's own connection: a database kept in memory is
  // one per connection, so a worker's connection would see another, empty one.
  try {
    insertReplay(database(), accountId, replay);
  } catch (const std::exception& failure) {
    return std::string(failure.what());
  }
  workers_->start([this, replay = std::move(replay), checked = std::move(checked)] {
    std::optional<std::string> error;
    try {
      // A replay the client could not rebuild is not worth keeping.
      (void)replay.expand();
    } catch (const std::exception& failure) {
      error = failure.what();
    }
    QMetaObject::invokeMethod(
        answers_.get(),
        [this, replayId = replay.summary.replayId, checked, error] {
          if (error) {
            QSqlQuery remove(database());
            remove.prepare(QStringLiteral("DELETE FROM replays WHERE replay_id = ?"));
            remove.addBindValue(QString::fromStdString(replayId));
            if (!remove.exec()) {
              qWarning("A replay that does not expand, %s, stays stored: %s", replayId.c_str(),
                       qPrintable(remove.lastError().text()));
            }
          }
          checked(error);
        },
        Qt::QueuedConnection);
  });
  return std::nullopt;
}

std::optional<OnlineCompactReplayData> ReplayService::replay(const std::string& replayId) const {
  QSqlQuery query(database());
  query.prepare(QStringLiteral("SELECT replay FROM replays WHERE replay_id = ?"));
  query.addBindValue(QString::fromStdString(replayId));
  replayServiceRun(query);
  if (!query.next()) return std::nullopt;
  return replayFromText(query.value(0).toString());
}

std::optional<OnlineCompactReplayData> ReplayService::ownReplay(const std::string& accountId,
                                                                const std::string& replayId) const {
  QSqlQuery query(database());
  query.prepare(QStringLiteral("SELECT replay FROM replays WHERE replay_id = ? AND account_id = ?"));
  query.addBindValue(QString::fromStdString(replayId));
  query.addBindValue(QString::fromStdString(accountId));
  replayServiceRun(query);
  if (!query.next()) return std::nullopt;
  return replayFromText(query.value(0).toString());
}

std::optional<OnlineCompactReplayData> ReplayService::visibleReplay(const std::string& accountId,
                                                                    const std::string& replayId) const {
  if (auto own = ownReplay(accountId, replayId)) return own;
  if (sharedWith && sharedWith(accountId, replayId)) return replay(replayId);
  return std::nullopt;
}

std::optional<std::string> ReplayService::visibleReplayKey(const std::string& accountId,
                                                          const std::string& replayId) const {
  QSqlQuery query(database());
  query.prepare(QStringLiteral("SELECT account_id, match_id, finished_at FROM replays WHERE replay_id = ?"));
  query.addBindValue(QString::fromStdString(replayId));
  replayServiceRun(query);
  if (!query.next()) return std::nullopt;
  if (query.value(0).toString().toStdString() != accountId && !(sharedWith && sharedWith(accountId, replayId))) {
    return std::nullopt;
  }
  return replayAnswerKey(replayId, query.value(1).toString().toStdString(), query.value(2).toString().toStdString());
}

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
  const auto key = replayAnswerKey(replay.summary.replayId, replay.summary.matchId,
                                   protocol::formatUtcDateTime(replay.summary.finishedAtUtc));
  if (session.compactReplayV3Requested()) {
    slowAnswers_->answer(session, request, "replayData", "compact\n" + key, [replay = std::move(replay)] {
      return boost::json::object{{"codec", protocol::compactReplayCodec},
                                 {"data", protocol::encodeCompressedJsonPayload(replay.toJson())}};
    });
    return;
  }
  // Every frame of the replay is rebuilt with the engine for a client that cannot.
  slowAnswers_->answer(session, request, "replayData", "expanded\n" + key, [replay = std::move(replay)] {
    auto expanded = replay.expand();
    const auto carried = protocol::gameStateFromJson(replay.initialState).cardDefinitions;
    for (auto& frame : expanded.frames) {
      if (frame.snapshot.publicState) frame.snapshot.publicState->state.cardDefinitions = carried;
    }
    return boost::json::object{{"codec", protocol::compressedReplayCodec},
                               {"data", protocol::encodeCompressedJsonPayload(expanded.toJson())}};
  });
}

boost::json::array ReplayService::replaySummaries(const std::string& accountId) const {
  QSqlQuery query(database());
  query.prepare(QStringLiteral("SELECT replay FROM replays WHERE account_id = ? ORDER BY finished_at DESC, replay_id"));
  query.addBindValue(QString::fromStdString(accountId));
  replayServiceRun(query);
  boost::json::array replays;
  while (query.next()) replays.emplace_back(replayFromText(query.value(0).toString()).summary.toJson());
  return replays;
}

void ReplayService::registerMessages(MessageRegistry& messages) {
  messages.add("listReplays", [this](Session& session, const OnlineEnvelope& request) {
    const auto accountId = accounts_.requireSignedIn(session);
    session.reply(request, "replayList", {{"replays", replaySummaries(accountId)}});
  });
  messages.add("getReplay", [this](Session& session, const OnlineEnvelope& request) {
    const auto accountId = accounts_.requireSignedIn(session);
    const auto replayId = textOf(request.payload, "replayId");
    // An answer kept or being made is sent without reading the replay itself, whose text
    // (hundreds of kilobytes) would otherwise be read and parsed on the loop every time.
    if (const auto key = visibleReplayKey(accountId, replayId)) {
      const auto form = session.compactReplayV3Requested() ? "compact\n" : "expanded\n";
      if (slowAnswers_->answerKnown(session, request, "replayData", form + *key)) return;
    }
    auto replay = visibleReplay(accountId, replayId);
    if (!replay) throw replayNotFound;
    replyWithReplay(session, request, std::move(*replay));
  });
  messages.add("getReplayBranchState", [this](Session& session, const OnlineEnvelope& request) {
    const auto accountId = accounts_.requireSignedIn(session);
    const auto replayId = textOf(request.payload, "replayId");
    auto replay = visibleReplay(accountId, replayId);
    if (!replay) throw replayNotFound;
    const auto at = requestInteger(request.payload, "serverActionSequence");
    if (!at) throw RequestRefused("invalid_request", "Missing serverActionSequence.");
    const auto sequence = *at;
    if (sequence < 0 || sequence > static_cast<std::int64_t>(replay->actions.size())) {
      throw RequestRefused("invalid_request", "This replay has no such position.");
    }
    const auto key = "branch\n" + replayId + "\n" + replay->summary.matchId + "\n" +
                     protocol::formatUtcDateTime(replay->summary.finishedAtUtc) + "\n" + std::to_string(sequence);
    // The position is rebuilt through the engine off the event loop.
    slowAnswers_->answer(session, request, "replayBranchState", key,
                         [replay = std::move(*replay), replayId, sequence] {
                           auto state = protocol::gameStateToJson(replayStateAt(replay, sequence));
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
