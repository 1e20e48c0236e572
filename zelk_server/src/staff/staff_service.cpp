/*
 * Takes in the reports players send, lets administrators work through them and sanction accounts,
 * and runs the maintenance window with the release promotions that wait for it. Reports, sanctions
 * and the results of mutations are stored in SQLite as JSON text, while the window, its events and
 * its revision are members of the service. A sanction is stored as a row and takes effect when
 * refuseWhileSanctioned reads it back. The maintenance phase is worked out from the clock when
 * asked for, so checkMaintenancePhase has to be called regularly for a change to be announced and
 * a promotion to move on.
 */
#include "staff/staff_service.h"
#include "service_storage.h"

#include "client_texts.h"
#include "json_date_time.h"
#include "json_errors.h"
#include "json_reading.h"
#include "report_records.h"
#include "request_bounds.h"
#include "wire_json.h"
#include "wire_text.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>

namespace zelk::server {
namespace {

using protocol::OnlineEnvelope;

constexpr std::size_t reportPageSize = 25;

void staffServiceRun(QSqlQuery& query) {
  if (!query.exec()) throwStorageFailure(query, "staff storage");
}

// Cut to microseconds, whatever finer tick the system clock has on the platform.
protocol::UtcDateTime nowUtc() {
  return std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
}

std::string nowText() {
  // Milliseconds, as every time on the wire.
  return protocol::formatUtcDateTime(std::chrono::time_point_cast<std::chrono::milliseconds>(nowUtc()));
}

// The prefix tells the kinds of id apart: "bug-" gives "bug-" followed by the 36 characters of a
// UUID without its braces.
std::string staffServiceNewId(std::string_view prefix) {
  return std::string(prefix) + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

// Being noreturn matters: callers use the checked value right after the call, and wireValue
// deduces its return type from its only return statement.
[[noreturn]] void refuse(const std::string& message) { throw RequestRefused("invalid_request", message); }

// An empty string counts as present. Handlers that need real content trim the text and test it
// themselves.
std::string staffRequiredText(const boost::json::object& payload, std::string_view key) {
  const auto* value = payload.if_contains(key);
  if (value == nullptr || !value->is_string()) refuse(filledClientText("Missing {key}.", {{"key", key}}));
  return std::string(value->get_string());
}

// A JSON null is treated like a missing key, but a value of another type is refused rather than
// ignored.
std::optional<std::string> staffOptionalText(const boost::json::object& payload, std::string_view key) {
  const auto* value = payload.if_contains(key);
  if (value == nullptr || value->is_null()) return std::nullopt;
  if (!value->is_string()) refuse(filledClientText("Invalid {key}.", {{"key", key}}));
  return std::string(value->get_string());
}

std::string staffServiceTrimmed(std::string_view text) { return std::string(protocol::trimWhiteSpace(text)); }

// A note or message the server keeps: trimmed and within its length.
std::string boundedText(const boost::json::object& payload, std::string_view key, std::size_t limit,
                        const std::string& tooLong) {
  // A missing text becomes an empty one. Trimming comes before measuring, so blanks around a note
  // do not count towards its limit, which is in UTF-16 code units: a character outside the basic
  // plane counts as two.
  auto text = staffServiceTrimmed(staffOptionalText(payload, key).value_or(""));
  if (protocol::utf16Length(text) > limit) refuse(tooLong);
  return text;
}

// Reads a required text and hands it to `read`, a parser of wire names. A name the parser does not
// know arrives as a FormatException and leaves as a refusal of the request with the parser's own
// text.
template <typename Read>
auto wireValue(const boost::json::object& payload, std::string_view key, Read read) {
  try {
    return read(staffRequiredText(payload, key));
  } catch (const protocol::FormatException& error) {
    refuse(error.what());
  }
}

std::string staffServiceLowerCase(std::string text) {
  // The parameter is an unsigned char because std::tolower is undefined for negative values, which
  // the bytes of non-ASCII text have where char is signed.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// `search` must already be in lower case, since only the row's values are lowered here. Keys that
// are missing or hold something other than a string are passed over, so a report without a card id
// can still match by its message.
bool rowMentions(const boost::json::object& row, const std::string& search, std::initializer_list<std::string_view> keys) {
  for (const auto key : keys) {
    const auto* value = row.if_contains(key);
    if (value != nullptr && value->is_string() && staffServiceLowerCase(std::string(value->get_string())).find(search) != std::string::npos) {
      return true;
    }
  }
  return false;
}

// Absent and non-string values both read as an empty text, so a filter compared with the result
// simply does not match such a row.
std::string stringIn(const boost::json::object& row, std::string_view key) {
  const auto* value = row.if_contains(key);
  return value != nullptr && value->is_string() ? std::string(value->get_string()) : std::string();
}

// One page of the filtered rows and the cursor of the next, an offset.
boost::json::object pageOf(std::vector<boost::json::object> matching, const boost::json::object& payload,
                           boost::json::object overview) {
  // With 60 matching rows, a request without a cursor gets rows 0 to 24 and the cursor "25", the
  // next gets 25 to 49 and "50", and the last gets 50 to 59 and no cursor. The cursor holds
  // nothing but the offset, so the client has to send the same filters with each page.
  std::size_t offset = 0;
  if (const auto cursor = staffOptionalText(payload, "cursor")) {
    try {
      offset = std::stoul(*cursor);
    } catch (const std::exception&) {
      refuse("Invalid cursor.");
    }
  }
  boost::json::array reports;
  // An offset past the end gives an empty page rather than a refusal.
  for (std::size_t index = offset; index < matching.size() && index < offset + reportPageSize; ++index) {
    reports.emplace_back(std::move(matching[index]));
  }
  boost::json::object page{{"reports", std::move(reports)}};
  // Moving rows out empties the objects but leaves the vector's size as it was, so the size still
  // tells whether more rows follow.
  if (offset + reportPageSize < matching.size()) page["nextCursor"] = std::to_string(offset + reportPageSize);
  page["overview"] = std::move(overview);
  return page;
}

}  // namespace

StaffService::StaffService(const QString& databasePath, AccountService& accounts, const ReplayService& replays,
                           ReportSources sources)
    : accounts_(accounts), replays_(replays), sources_(std::move(sources)) {
  // Qt keeps its connections in one process-wide table by name, and adding a name again replaces
  // the connection there. The counter gives each service its own name.
  static std::atomic<int> counter{0};
  connectionName_ = QStringLiteral("zelk_staff_%1").arg(++counter);
  auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
  db.setDatabaseName(databasePath);
  if (!db.open()) throw std::runtime_error("cannot open the staff database: " + db.lastError().text().toStdString());
  // The four tables share one shape, an id, a creation time and the whole record as JSON, so that
  // storeRow, row and rows work on any of them. A new field in a record needs no change of the
  // table.
  for (const char* table : {"bug_reports", "bug_report_replays", "player_reports", "moderation_actions"}) {
    QSqlQuery query(database());
    query.prepare(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (id TEXT PRIMARY KEY, created TEXT NOT NULL, row TEXT NOT NULL)")
                      .arg(QLatin1String(table)));
    staffServiceRun(query);
  }
  QSqlQuery mutations(database());
  // The primary key is what lets replyToMutation ignore a second insert for the same account and
  // mutation id.
  mutations.prepare(QStringLiteral("CREATE TABLE IF NOT EXISTS staff_mutations (account_id TEXT NOT NULL, "
                                   "mutation_id TEXT NOT NULL, result TEXT NOT NULL, PRIMARY KEY (account_id, mutation_id))"));
  staffServiceRun(mutations);
}

// The braces end the life of the QSqlDatabase handle before removeDatabase runs. Qt warns that a
// connection is still in use when a handle outlives its removal.
StaffService::~StaffService() {
  { database().close(); }
  QSqlDatabase::removeDatabase(connectionName_);
}

// The false keeps Qt from opening the connection as a side effect of looking it up; the
// constructor has opened it.
QSqlDatabase StaffService::database() const { return QSqlDatabase::database(connectionName_, false); }

// Gives the result stored for this account and mutation id, or nothing when the request is new or
// carries no mutation id. Handlers ask before they validate or change anything, so a request sent
// again is answered as the first time and has no second effect.
std::optional<boost::json::object> StaffService::earlierResult(const std::string& accountId,
                                                               const OnlineEnvelope& request) const {
  if (!request.mutationId) return std::nullopt;
  QSqlQuery query(database());
  query.prepare(QStringLiteral("SELECT result FROM staff_mutations WHERE account_id = ? AND mutation_id = ?"));
  query.addBindValue(QString::fromStdString(accountId));
  query.addBindValue(QString::fromStdString(*request.mutationId));
  staffServiceRun(query);
  if (!query.next()) return std::nullopt;
  return protocol::parseWireJson(query.value(0).toString().toStdString()).as_object();
}

void StaffService::replyToMutation(Session& session, const OnlineEnvelope& request, const std::string& accountId,
                                   boost::json::object result) {
  // The result is stored before the reply goes out, so a client that lost the reply can ask again.
  // When the result given here is an earlier one, the insert finds its key taken and leaves the
  // row as it is. A request without a mutation id is answered but not remembered.
  if (request.mutationId) {
    QSqlQuery insert(database());
    insert.prepare(QStringLiteral("INSERT OR IGNORE INTO staff_mutations (account_id, mutation_id, result) VALUES (?, ?, ?)"));
    insert.addBindValue(QString::fromStdString(accountId));
    insert.addBindValue(QString::fromStdString(*request.mutationId));
    insert.addBindValue(QString::fromStdString(boost::json::serialize(result)));
    staffServiceRun(insert);
  }
  session.reply(request, "mutationAccepted", {{"result", std::move(result)}});
}

// Inserts the row or replaces its JSON. On a conflict only `row` is updated, so `created` stays
// the time of the first insert and a report keeps its place in the queue when an administrator
// edits it.
void StaffService::storeRow(const char* table, const std::string& id, const boost::json::object& row) {
  QSqlQuery query(database());
  query.prepare(QStringLiteral("INSERT INTO %1 (id, created, row) VALUES (?, ?, ?) ON CONFLICT(id) DO UPDATE SET row = "
                               "excluded.row")
                    .arg(QLatin1String(table)));
  query.addBindValue(QString::fromStdString(id));
  query.addBindValue(QString::fromStdString(nowText()));
  query.addBindValue(QString::fromStdString(boost::json::serialize(row)));
  staffServiceRun(query);
}

// The object returned is a copy of what is stored: changes to it last only once storeRow writes
// them back.
std::optional<boost::json::object> StaffService::row(const char* table, const std::string& id) const {
  QSqlQuery query(database());
  query.prepare(QStringLiteral("SELECT row FROM %1 WHERE id = ?").arg(QLatin1String(table)));
  query.addBindValue(QString::fromStdString(id));
  staffServiceRun(query);
  if (!query.next()) return std::nullopt;
  return protocol::parseWireJson(query.value(0).toString().toStdString()).as_object();
}

// Newest first, with the id settling equal times. The order has to be the same from one call to
// the next, because the cursor of pageOf is a position in it.
std::vector<boost::json::object> StaffService::rows(const char* table) const {
  QSqlQuery query(database());
  query.prepare(QStringLiteral("SELECT row FROM %1 ORDER BY created DESC, id").arg(QLatin1String(table)));
  staffServiceRun(query);
  std::vector<boost::json::object> found;
  while (query.next()) found.push_back(protocol::parseWireJson(query.value(0).toString().toStdString()).as_object());
  return found;
}

boost::json::object StaffService::bugReportOverview() const {
  // The statuses are set to zero beforehand, so the page shows each of them even with no report,
  // and as_int64 finds a number to add to. A status missing here would be inserted as null, on
  // which as_int64 throws, so a new status has to be added to this list as well.
  boost::json::object counts{{"new", 0}, {"in_progress", 0}, {"closed", 0}};
  for (const auto& report : rows("bug_reports")) counts[stringIn(report, "status")] = counts[stringIn(report, "status")].as_int64() + 1;
  return {{"statusCounts", std::move(counts)}};
}

boost::json::object StaffService::moderationOverview() const {
  boost::json::object counts{{"new", 0}, {"handled", 0}, {"rejected", 0}};
  for (const auto& report : rows("player_reports")) counts[stringIn(report, "status")] = counts[stringIn(report, "status")].as_int64() + 1;
  std::int64_t bans = 0;
  std::int64_t mutes = 0;
  const auto now = nowUtc();
  for (const auto& action : rows("moderation_actions")) {
    const auto view = protocol::OnlineModerationActionView::fromJson(action);
    // Only sanctions in force are counted. One that ends exactly now is already over.
    if (view.revokedAtUtc || view.endsAtUtc <= now) continue;
    // Counts sanctions, not accounts: two mutes in force on the same account add two.
    ++(view.type == protocol::OnlineModerationActionType::onlineBan ? bans : mutes);
  }
  return {{"statusCounts", std::move(counts)}, {"activeOnlineBanCount", bans}, {"activeGameChatMuteCount", mutes}};
}

// The end of the account's longest sanction of this type, or nothing when none is in force. With
// mutes ending at 14:00 and 18:00 the answer is 18:00, and revoking the later one brings it back
// to 14:00. The rows are read anew each time, so a sanction just applied counts from the next
// call.
std::optional<protocol::UtcDateTime> StaffService::sanctionEnd(const std::string& accountId,
                                                              protocol::OnlineModerationActionType type) const {
  std::optional<protocol::UtcDateTime> end;
  const auto now = nowUtc();
  for (const auto& action : rows("moderation_actions")) {
    const auto view = protocol::OnlineModerationActionView::fromJson(action);
    if (view.accountId != accountId || view.type != type || view.revokedAtUtc || view.endsAtUtc <= now) continue;
    if (!end || view.endsAtUtc > *end) end = view.endsAtUtc;
  }
  return end;
}

void StaffService::refuseWhileSanctioned(const Session& session, protocol::OnlineModerationActionType type) const {
  // A session that has not signed in has no account to look up and passes here; whether it may go
  // on is left to the caller.
  if (!session.signedInAccountId) return;
  const auto end = sanctionEnd(*session.signedInAccountId, type);
  if (!end) return;
  // Any type other than the ban ends in the refusal for a muted chat below, so a new type of
  // sanction needs its own branch here.
  if (type == protocol::OnlineModerationActionType::onlineBan) {
    throw RequestRefused("account_banned", "Your account is banned from online play.");
  }
  throw RequestRefused("game_chat_muted", "Your game chat is muted.");
}

// The state is made from the window and the present time on each call. The time is stamped on a
// copy, so maintenance_ keeps the window as it was scheduled.
protocol::OnlineMaintenanceState StaffService::maintenanceState() const {
  const auto now = nowUtc();
  if (!maintenance_) return protocol::OnlineMaintenanceState::none(now);
  auto window = *maintenance_;
  window.serverNowUtc = now;
  return protocol::OnlineMaintenanceState::forWindow(window);
}

void StaffService::announceMaintenance() {
  const auto state = maintenanceState();
  // The phase is noted before the callback runs, so that checkMaintenancePhase does not announce
  // the same phase a second time after a window is scheduled or cancelled.
  announcedPhase_ = state.phase;
  if (maintenanceChanged) maintenanceChanged(state);
}

void StaffService::checkMaintenancePhase() {
  // The releases are given their turn on each call, not just when the phase changes: a running
  // promotion needs one more call to succeed while the phase may stay active. They move before the
  // announcement, so whoever is told of the new phase finds the pipeline already up to date.
  const auto state = maintenanceState();
  (void)releases_.advance(state.phase, nowUtc());
  if (state.phase != announcedPhase_) announceMaintenance();
}

// The administrator's own message is shown when there is one; a message of blanks alone counts as
// none and gives way to the standard text.
void StaffService::refuseWhileBattlesBlocked() const {
  const auto state = maintenanceState();
  if (!state.newBattlesBlocked()) return;
  const auto message = staffServiceTrimmed(state.playerMessage);
  throw RequestRefused("maintenance_battle_lock",
                       message.empty() ? "New battles are temporarily disabled for maintenance." : message);
}

// Schedules a window without an administrator's request, under the actor name "system", and
// replaces the one there is. Called at 12:00 with 3600 seconds, it starts the window at 13:00 and
// expects its end at 13:30.
void StaffService::scheduleMaintenance(std::chrono::seconds startsIn, std::int64_t notificationLeadMinutes) {
  protocol::OnlineMaintenanceWindow window;
  window.maintenanceId = staffServiceNewId("maintenance-");
  window.startsAtUtc = std::chrono::time_point_cast<std::chrono::milliseconds>(nowUtc() + startsIn);
  window.expectedEndAtUtc = window.startsAtUtc + std::chrono::minutes(30);
  window.title = "Maintenance scheduled";
  window.playerMessage = "Maintenance will start soon. Matches in progress may finish.";
  window.notificationLeadMinutes = notificationLeadMinutes;
  // Raising the revision makes an administrator's schedule request that was based on the earlier
  // state fail with a conflict.
  window.revision = ++maintenanceRevision_;
  maintenance_ = window;
  maintenanceEvents_.insert(maintenanceEvents_.begin(), {.eventId = staffServiceNewId("event-"),
                                                         .maintenanceId = window.maintenanceId,
                                                         .eventType = "scheduled",
                                                         .createdAtUtc = nowUtc(),
                                                         .actorName = "system"});
  announceMaintenance();
}

boost::json::object StaffService::adminMaintenanceSnapshot() const {
  // roomCounts is a hook that may not be set, in which case a default RoomCounts stands for the
  // rooms.
  const auto counts = roomCounts ? roomCounts() : RoomCounts{};
  protocol::OnlineAdminMaintenanceSnapshot snapshot{.state = maintenanceState(),
                                                    .connectedPlayers = static_cast<std::int64_t>(accounts_.liveConnectionCount()),
                                                    .rooms = counts.rooms,
                                                    .activeMatches = counts.activeMatches,
                                                    .activeServers = 3,
                                                    .recentEvents = maintenanceEvents_};
  return snapshot.toJson();
}

// The handlers share one order: the account or administrator check, then for most mutations the
// earlier result, then the checks of the payload, and the changes last. A refusal is an exception,
// so it leaves the handler before anything is stored. They capture `this`, so the service has to
// live as long as the registry may call them.
void StaffService::registerMessages(MessageRegistry& messages) {
  // --- Reports players send -------------------------------------------------------
  messages.add("submitBugReport", [this](Session& session, const OnlineEnvelope& request) {
    const auto accountId = accounts_.requireSignedIn(session);
    // Asked before the limit on reports below, so sending the same report again neither stores a
    // second one nor meets the refusal for too many.
    if (auto earlier = earlierResult(accountId, request)) return replyToMutation(session, request, accountId, *earlier);
    const auto& payload = request.payload;
    const auto message = staffServiceTrimmed(staffRequiredText(payload, "message"));
    if (message.empty()) refuse("Describe the bug before sending it.");
    if (protocol::utf16Length(message) > protocol::bugReportMessageLimit) refuse("The bug report is too long.");
    const auto category = staffRequiredText(payload, "category");
    const auto scope = staffRequiredText(payload, "scope");
    if (category != "rules" && category != "animation") refuse("Unknown bug report category.");
    if (scope != "global" && scope != "card") refuse("Unknown bug report scope.");
    const auto cardId = staffOptionalText(payload, "cardId");
    // The card id is required for the card scope alone, but one sent with the global scope is
    // still kept in the report.
    if (scope == "card" && (!cardId || staffServiceTrimmed(*cardId).empty())) refuse("Choose the card concerned by the bug.");

    const auto nowMs = QDateTime::currentMSecsSinceEpoch();
    // This only asks whether the account has to wait. The report is charged by spend once it is
    // stored, so a request refused by the checks costs the player nothing.
    if (bugReportsByAccount_.waitSeconds(accountId, nowMs) > 0) {
      throw RequestRefused("too_many_reports",
                           "You have sent many bug reports in a short time. Try again in a few minutes.", true);
    }
    // An account without a row gives an empty object: the report then has no reporterUsername and
    // an empty reporterEmail, but is still taken in.
    const auto reporter = accounts_.adminUserRow(accountId).value_or(boost::json::object{});
    const auto created = nowText();
    boost::json::object report{{"reportId", staffServiceNewId("bug-")}, {"accountId", accountId}};
    if (const auto* name = reporter.if_contains("username"); name != nullptr && name->is_string()) {
      report["reporterUsername"] = *name;
    }
    report["reporterEmail"] = stringIn(reporter, "email");
    report["category"] = category;
    report["scope"] = scope;
    if (cardId) report["cardId"] = *cardId;
    report["message"] = message;
    // The match id is read apart from the loop below because it also decides which replay the
    // report gets.
    const auto matchId = staffOptionalText(payload, "matchId");
    for (const char* key : {"roomId", "matchId"}) {
      if (const auto value = staffOptionalText(payload, key)) report[key] = *value;
    }
    // The replay shows the match up to the report: a match still in its room is kept as far
    // as it has been played now, one that has left it by the reporter's own replay of it.
    std::optional<protocol::OnlineCompactReplayData> soFar;
    // Stays empty when the hook is not set or gives nothing for this match, and the branch below
    // then looks for a finished replay.
    if (matchId && sources_.matchSoFar) soFar = sources_.matchSoFar(accountId, *matchId);
    if (soFar) {
      // The id is made from the report's, as in "bug-…-replay". The replay is kept under the
      // report's id in bug_report_replays, where getAdminBugReportReplay looks first.
      soFar->summary.replayId = stringIn(report, "reportId") + "-replay";
      report["replayId"] = soFar->summary.replayId;
    } else if (matchId) {
      // When no replay is found either, the report goes in without a replayId.
      if (const auto replayId = replays_.replayIdForMatch(accountId, *matchId)) report["replayId"] = *replayId;
    }
    for (const char* key : {"gameMode", "phase", "clientVersion"}) {
      if (const auto value = staffOptionalText(payload, key)) report[key] = *value;
    }
    // A turn number that is missing or not a number is left out, without refusing the report.
    if (const auto turn = protocol::detail::integerIfNumber(payload, "turnNumber")) report["turnNumber"] = *turn;
    report["status"] = "new";
    report["adminNote"] = "";
    report["createdAtUtc"] = created;
    report["updatedAtUtc"] = created;
    const auto reportId = stringIn(report, "reportId");
    // The replay is written first, so the report does not appear in the queue before the replay
    // its replayId speaks of.
    if (soFar) storeRow("bug_report_replays", reportId, soFar->toJson());
    storeRow("bug_reports", reportId, report);
    bugReportsByAccount_.spend(accountId, nowMs);
    replyToMutation(session, request, accountId, {{"report", {{"reportId", reportId}, {"createdAtUtc", created}}}});
  });

  messages.add("submitPlayerReport", [this](Session& session, const OnlineEnvelope& request) {
    const auto accountId = accounts_.requireSignedIn(session);
    if (auto earlier = earlierResult(accountId, request)) return replyToMutation(session, request, accountId, *earlier);
    // The client says only where the report comes from, and for a friend message which one. Who is
    // reported, and the evidence, come from the server's own sources, so a client cannot name an
    // account of its choice.
    const auto source = wireValue(request.payload, "source", &protocol::onlinePlayerReportSourceFromWireName);
    std::optional<ReportedPlayer> reported;
    if (source == protocol::OnlinePlayerReportSource::match) {
      // An unset hook and a hook that finds nobody end in the same refusal, as `reported` stays
      // empty in both cases. Past this block it holds a value and can be dereferenced.
      if (sources_.currentOpponent) reported = sources_.currentOpponent(accountId);
      if (!reported) throw RequestRefused("no_opponent", "There is no opponent to report.");
    } else {
      const auto messageId = staffServiceTrimmed(staffOptionalText(request.payload, "messageId").value_or(""));
      if (messageId.empty()) refuse("Choose the message to report.");
      if (sources_.friendMessage) reported = sources_.friendMessage(accountId, messageId);
      if (!reported) throw RequestRefused("message_not_found", "This message cannot be reported.");
    }
    if (reported->accountId == accountId) refuse("You cannot report yourself.");
    const auto reporter = accounts_.adminUserRow(accountId).value_or(boost::json::object{});
    const auto target = accounts_.adminUserRow(reported->accountId).value_or(boost::json::object{});
    const auto created = nowText();
    boost::json::object report{{"reportId", staffServiceNewId("player-report-")}, {"reporterAccountId", accountId}};
    if (const auto* name = reporter.if_contains("username"); name != nullptr && name->is_string()) {
      report["reporterUsername"] = *name;
    }
    report["reportedAccountId"] = reported->accountId;
    const auto* targetName = target.if_contains("username");
    // The queue shows and searches this name, so an account without one is shown as "Player".
    report["reportedUsername"] = targetName != nullptr && targetName->is_string() ? *targetName : boost::json::value("Player");
    report["source"] = protocol::wireName(source);
    report["sourceId"] = reported->sourceId;
    if (reported->roomId) report["roomId"] = *reported->roomId;
    if (reported->matchId) report["matchId"] = *reported->matchId;
    if (reported->gameMode) report["gameMode"] = *reported->gameMode;
    // The evidence is copied into the report, so an administrator reads it there without the match
    // or the conversation being looked up again.
    report["evidence"] = reported->evidence;
    report["status"] = "new";
    report["adminNote"] = "";
    report["createdAtUtc"] = created;
    report["updatedAtUtc"] = created;
    const auto reportId = stringIn(report, "reportId");
    storeRow("player_reports", reportId, report);
    replyToMutation(session, request, accountId, {{"report", {{"reportId", reportId}, {"createdAtUtc", created}}}});
  });

  // --- Bug report and moderation queues ------------------------------------------------
  messages.add("getAdminBugReportOverview", [this](Session& session, const OnlineEnvelope& request) {
    (void)accounts_.requireAdmin(session);
    session.reply(request, "adminBugReportOverview", bugReportOverview());
  });
  messages.add("getAdminModerationOverview", [this](Session& session, const OnlineEnvelope& request) {
    (void)accounts_.requireAdmin(session);
    session.reply(request, "adminModerationOverview", moderationOverview());
  });
  messages.add("listAdminBugReports", [this](Session& session, const OnlineEnvelope& request) {
    (void)accounts_.requireAdmin(session);
    const auto& payload = request.payload;
    const auto status = staffOptionalText(payload, "status");
    const auto category = staffOptionalText(payload, "category");
    const auto scope = staffOptionalText(payload, "scope");
    // Lowered here because rowMentions expects it. A missing search and one of blanks alone both
    // become empty, which filters nothing out.
    const auto search = staffServiceLowerCase(staffServiceTrimmed(staffOptionalText(payload, "search").value_or("")));
    std::vector<boost::json::object> matching;
    // The filters are joined by "and", and an absent one lets each report through. rows returns a
    // fresh list, so matching reports can be moved out of it.
    for (auto& report : rows("bug_reports")) {
      if (status && stringIn(report, "status") != *status) continue;
      if (category && stringIn(report, "category") != *category) continue;
      if (scope && stringIn(report, "scope") != *scope) continue;
      if (!search.empty() &&
          !rowMentions(report, search, {"reportId", "message", "reporterUsername", "reporterEmail", "cardId", "matchId"})) {
        continue;
      }
      matching.push_back(std::move(report));
    }
    // The overview counts all bug reports, whatever the filters, so the totals stay the same from
    // page to page.
    session.reply(request, "adminBugReportPage", pageOf(std::move(matching), payload, bugReportOverview()));
  });
  messages.add("listAdminPlayerReports", [this](Session& session, const OnlineEnvelope& request) {
    (void)accounts_.requireAdmin(session);
    const auto& payload = request.payload;
    const auto source = staffOptionalText(payload, "source");
    const auto search = staffServiceLowerCase(staffServiceTrimmed(staffOptionalText(payload, "search").value_or("")));
    std::vector<boost::json::object> matching;
    for (auto& report : rows("player_reports")) {
      if (source && stringIn(report, "source") != *source) continue;
      if (!search.empty() && !rowMentions(report, search, {"reportId", "reporterUsername", "reportedUsername", "sourceId"})) {
        continue;
      }
      matching.push_back(std::move(report));
    }
    // As with the bug reports, the overview covers the whole queue and not the filtered part.
    session.reply(request, "adminPlayerReportPage", pageOf(std::move(matching), payload, moderationOverview()));
  });
  // Works without the table of mutations: a request sent again sets the same status and note once
  // more and only renews the times.
  messages.add("updateAdminBugReport", [this](Session& session, const OnlineEnvelope& request) {
    const auto adminId = accounts_.requireAdmin(session);
    auto report = row("bug_reports", staffServiceTrimmed(staffRequiredText(request.payload, "reportId")));
    if (!report) throw RequestRefused("report_not_found", "This bug report does not exist.");
    const auto status = wireValue(request.payload, "status", &protocol::onlineBugReportStatusFromWireName);
    const auto note =
        boundedText(request.payload, "adminNote", protocol::adminNoteLimit, "The administrator note is too long.");
    // Taken once, so that updatedAtUtc and resolvedAtUtc are equal when the report is closed.
    const auto now = nowText();
    (*report)["status"] = protocol::wireName(status);
    (*report)["adminNote"] = note;
    (*report)["handledByAccountId"] = adminId;
    if (const auto admin = accounts_.adminUserRow(adminId); admin && admin->at("username").is_string()) {
      (*report)["handledByUsername"] = admin->at("username");
    }
    (*report)["updatedAtUtc"] = now;
    // The report has a resolvedAtUtc just while it is closed. Moving it from closed back to in
    // progress removes the field, and saving it again as closed sets the new time.
    if (status == protocol::OnlineBugReportStatus::closed) {
      (*report)["resolvedAtUtc"] = now;
    } else {
      report->erase("resolvedAtUtc");
    }
    storeRow("bug_reports", stringIn(*report, "reportId"), *report);
    session.reply(request, "adminBugReportUpdated", {{"report", *report}});
  });
  messages.add("getAdminBugReportReplay", [this](Session& session, const OnlineEnvelope& request) {
    (void)accounts_.requireAdmin(session);
    const auto report = row("bug_reports", staffRequiredText(request.payload, "reportId"));
    if (!report) throw RequestRefused("report_not_found", "This bug report does not exist.");
    // The match as it stood when the report was sent, else the reporter's replay of it.
    const auto kept = row("bug_report_replays", stringIn(*report, "reportId"));
    // A report sent during a match has its replay in bug_report_replays, while one sent afterwards
    // has only a replayId that the replay service can look up. A report with neither is looked up
    // under an empty id.
    const auto replay = kept ? std::optional(protocol::OnlineCompactReplayData::fromJson(*kept))
                             : replays_.replay(stringIn(*report, "replayId"));
    if (!replay) throw RequestRefused("replay_not_found", "This bug report has no replay.");
    replays_.replyWithReplay(session, request, *replay);
  });
  // Applying a sanction writes two records: the action, which sanctionEnd reads to enforce it, and
  // the report, which is marked handled and keeps a copy of the action to show.
  messages.add("applyAdminModerationAction", [this](Session& session, const OnlineEnvelope& request) {
    const auto adminId = accounts_.requireAdmin(session);
    const auto& payload = request.payload;
    auto report = row("player_reports", staffRequiredText(payload, "reportId"));
    if (!report) throw RequestRefused("report_not_found", "This player report does not exist.");
    const auto target = staffRequiredText(payload, "targetAccountId");
    // A sanction falls only on the account the report is about.
    if (target != stringIn(*report, "reportedAccountId")) refuse("The sanction must target the reported account.");
    const auto type = wireValue(payload, "type", &protocol::onlineModerationActionTypeFromWireName);
    protocol::UtcDateTime endsAt;
    // Only a date that cannot be parsed is caught here. A missing endsAtUtc is refused by
    // staffRequiredText with its own message.
    try {
      endsAt = protocol::parseIsoDateTime(staffRequiredText(payload, "endsAtUtc"));
    } catch (const protocol::FormatException&) {
      refuse("Invalid endsAtUtc.");
    }
    // An end in the past would store a sanction that sanctionEnd skips from the start.
    if (endsAt <= nowUtc()) refuse("The sanction must end in the future.");
    // The time goes through its text form to lose what is finer than a millisecond, so the
    // action's start, its creation and the report's updatedAtUtc are the same instant.
    const auto now = protocol::parseIsoDateTime(nowText());
    // A note that is too long is refused while this object is being built, before either record is
    // written.
    protocol::OnlineModerationActionView action{
        .actionId = staffServiceNewId("action-"),
        .accountId = target,
        .type = type,
        .startsAtUtc = now,
        .endsAtUtc = endsAt,
        .adminNote = boundedText(payload, "adminNote", protocol::adminNoteLimit, "The administrator note is too long."),
        .createdAtUtc = now,
        .reportId = stringIn(*report, "reportId"),
    };
    // An administrator without a username leaves appliedByUsername empty, and the report then gets
    // no new handledByUsername.
    if (const auto admin = accounts_.adminUserRow(adminId); admin && admin->at("username").is_string()) {
      action.appliedByUsername = std::string(admin->at("username").as_string());
    }
    const auto json = action.toJson();
    // The sanction is stored before the report is marked, so a report does not read as handled
    // ahead of the action it links to.
    storeRow("moderation_actions", action.actionId, json);
    (*report)["status"] = "handled";
    (*report)["linkedAction"] = json;
    (*report)["updatedAtUtc"] = protocol::formatUtcDateTime(now);
    if (action.appliedByUsername) (*report)["handledByUsername"] = *action.appliedByUsername;
    storeRow("player_reports", stringIn(*report, "reportId"), *report);
    session.reply(request, "adminModerationActionApplied", {{"action", json}});
  });
  // Changes the report's status and note without touching any sanction: a linkedAction already in
  // the report stays there, and its action stays in force.
  messages.add("updateAdminPlayerReport", [this](Session& session, const OnlineEnvelope& request) {
    const auto adminId = accounts_.requireAdmin(session);
    auto report = row("player_reports", staffServiceTrimmed(staffRequiredText(request.payload, "reportId")));
    if (!report) throw RequestRefused("report_not_found", "This player report does not exist.");
    const auto status = wireValue(request.payload, "status", &protocol::onlinePlayerReportStatusFromWireName);
    (*report)["status"] = protocol::wireName(status);
    (*report)["adminNote"] =
        boundedText(request.payload, "adminNote", protocol::adminNoteLimit, "The administrator note is too long.");
    // The report is still a working copy here. A note refused above has therefore changed nothing
    // in the table, although the status had already been set on the copy.
    if (const auto admin = accounts_.adminUserRow(adminId); admin && admin->at("username").is_string()) {
      (*report)["handledByUsername"] = admin->at("username");
    }
    (*report)["updatedAtUtc"] = nowText();
    storeRow("player_reports", stringIn(*report, "reportId"), *report);
    session.reply(request, "adminPlayerReportUpdated", {{"report", *report}});
  });

  // --- Accounts ------------------------------------------------------------------------------
  messages.add("listAdminUsers", [this](Session& session, const OnlineEnvelope& request) {
    (void)accounts_.requireAdmin(session);
    // A missing search becomes an empty text.
    session.reply(request, "adminUserPage", accounts_.adminUserPage(staffServiceTrimmed(staffOptionalText(request.payload, "search").value_or(""))));
  });
  messages.add("updateAdminUserProfile", [this](Session& session, const OnlineEnvelope& request) {
    const auto adminId = accounts_.requireAdmin(session);
    if (auto earlier = earlierResult(adminId, request)) return replyToMutation(session, request, adminId, *earlier);
    // No user comes back when the account does not exist. The refusal that follows is not stored
    // as a result, so the same mutation id can be tried again.
    const auto user = accounts_.setProfile(staffRequiredText(request.payload, "accountId"), staffRequiredText(request.payload, "profile"));
    if (!user) throw RequestRefused("account_not_found", "This account does not exist.");
    replyToMutation(session, request, adminId, {{"user", *user}});
  });

  // --- Maintenance, releases and the monitor ---------------------------------------------------
  messages.add("getAdminMaintenance", [this](Session& session, const OnlineEnvelope& request) {
    (void)accounts_.requireAdmin(session);
    session.reply(request, "adminMaintenanceSnapshot", adminMaintenanceSnapshot());
  });
  messages.add("scheduleAdminMaintenance", [this](Session& session, const OnlineEnvelope& request) {
    const auto adminId = accounts_.requireAdmin(session);
    // Has to come before the check of the revision: a request sent again still carries the old
    // number, which its own success has raised, and would otherwise be refused as a conflict.
    if (auto earlier = earlierResult(adminId, request)) return replyToMutation(session, request, adminId, *earlier);
    const auto& payload = request.payload;
    const auto* expected = payload.if_contains("expectedRevision");
    // Guards against two administrators overwriting each other. If both loaded revision 4, the
    // first to schedule raises it to 5, and the second, still expecting 4, is refused and has to
    // reload. A missing or non-numeric revision is refused the same way.
    if (expected == nullptr || !expected->is_number() || expected->to_number<double>() != double(maintenanceRevision_)) {
      throw RequestRefused("revision_conflict", "The maintenance changed meanwhile. Reload it.");
    }
    protocol::OnlineMaintenanceWindow window;
    try {
      window.startsAtUtc = protocol::parseIsoDateTime(staffRequiredText(payload, "startsAtUtc"));
      window.expectedEndAtUtc = protocol::parseIsoDateTime(staffRequiredText(payload, "expectedEndAtUtc"));
    } catch (const protocol::FormatException&) {
      refuse("Invalid maintenance times.");
    }
    // Equal times are refused too, so a window has some length.
    if (window.expectedEndAtUtc <= window.startsAtUtc) refuse("The maintenance must end after it starts.");
    window.maintenanceId = staffServiceNewId("maintenance-");
    window.targetRelease = staffServiceTrimmed(staffOptionalText(payload, "targetRelease").value_or(""));
    window.title = staffServiceTrimmed(staffOptionalText(payload, "title").value_or(""));
    window.playerMessage = staffServiceTrimmed(staffOptionalText(payload, "playerMessage").value_or(""));
    if (const auto lead = protocol::detail::integerIfNumber(payload, "notificationLeadMinutes")) {
      window.notificationLeadMinutes = *lead;
    }
    // Both bounds are allowed: 37 and 1,440 pass, 36 and 1,441 do not. Without a number in the
    // request, the window's default goes through the same check.
    if (window.notificationLeadMinutes < 37 || window.notificationLeadMinutes > 1'440) {
      refuse("The notice period must be between 37 and 1,440 minutes.");
    }
    // Raised after the last check, so a refused request leaves the number, and with it the other
    // administrators' view, valid.
    window.revision = ++maintenanceRevision_;
    maintenance_ = window;
    // Put at the front, so the snapshot lists the newest event first.
    maintenanceEvents_.insert(maintenanceEvents_.begin(), {.eventId = staffServiceNewId("event-"),
                                                           .maintenanceId = window.maintenanceId,
                                                           .eventType = "scheduled",
                                                           .createdAtUtc = nowUtc(),
                                                           .actorName = adminId});
    // The snapshot is made after the window, revision and event are set, so the administrator sees
    // the new state, including the revision the next request must expect.
    replyToMutation(session, request, adminId, adminMaintenanceSnapshot());
    announceMaintenance();
  });
  messages.add("cancelAdminMaintenance", [this](Session& session, const OnlineEnvelope& request) {
    const auto adminId = accounts_.requireAdmin(session);
    if (auto earlier = earlierResult(adminId, request)) return replyToMutation(session, request, adminId, *earlier);
    const auto maintenanceId = staffRequiredText(request.payload, "maintenanceId");
    // The id must be that of the present window, so a cancellation meant for an earlier one cannot
    // hit the window that replaced it.
    if (!maintenance_ || maintenance_->maintenanceId != maintenanceId) {
      throw RequestRefused("maintenance_not_found", "This maintenance is not scheduled.");
    }
    // Cancelling counts as a change as well: a schedule request based on the state before it meets
    // a conflict.
    ++maintenanceRevision_;
    maintenanceEvents_.insert(maintenanceEvents_.begin(), {.eventId = staffServiceNewId("event-"),
                                                           .maintenanceId = maintenanceId,
                                                           .eventType = "cancelled",
                                                           .createdAtUtc = nowUtc(),
                                                           .actorName = adminId});
    maintenance_.reset();
    // With the window gone, a queued promotion would have nothing to wait for. One that is already
    // running goes on to its end.
    releases_.maintenanceCancelled(nowUtc());
    replyToMutation(session, request, adminId, adminMaintenanceSnapshot());
    announceMaintenance();
  });
  messages.add("getAdminReleasePipeline", [this](Session& session, const OnlineEnvelope& request) {
    (void)accounts_.requireAdmin(session);
    session.reply(request, "adminReleasePipeline", releases_.toJson());
  });
  messages.add("requestAdminReleasePromotion", [this](Session& session, const OnlineEnvelope& request) {
    const auto adminId = accounts_.requireAdmin(session);
    if (auto earlier = earlierResult(adminId, request)) return replyToMutation(session, request, adminId, *earlier);
    // A missing component compares unequal to "both" and is refused with the same message.
    if (staffOptionalText(request.payload, "component") != "both") refuse("Unknown release component.");
    // A promotion waits for a window; without one it would wait for ever.
    if (!maintenance_) throw RequestRefused("maintenance_not_scheduled", "Schedule maintenance first.");
    try {
      // Throws when another promotion is under way, and its text is passed on to the
      // administrator. With no release set it does not throw: the request is accepted, and the
      // pipeline in the reply shows a failed promotion.
      releases_.requestPromotion(adminId, nowUtc());
    } catch (const std::invalid_argument& refused) {
      throw RequestRefused("promotion_in_progress", refused.what());
    }
    replyToMutation(session, request, adminId, releases_.toJson());
  });
  messages.add("getServerMonitorSnapshot", [this](Session& session, const OnlineEnvelope& request) {
    (void)accounts_.requireAdmin(session);
    const auto sampled = nowText();
    // The counts are taken while the request is answered, so sampledAtUtc is the present time and
    // nothing is marked stale.
    const auto players = static_cast<double>(accounts_.liveConnectionCount());
    const auto counts = roomCounts ? roomCounts() : RoomCounts{};
    const auto matches = static_cast<double>(counts.activeMatches);
    const auto rooms = static_cast<double>(counts.rooms);
    boost::json::object metrics{{"connectedPlayers", players}, {"activeMatches", matches}, {"rooms", rooms},
                                {"applicationProcessCount", 1.0}, {"monitorTargetsUp", 1.0}, {"monitorTargetsTotal", 1.0}};
    boost::json::array servers;
    // The list has this one server, which repeats the players, matches and rooms of the overall
    // metrics, as they are counted in this process alone.
    servers.emplace_back(boost::json::object{{"serverId", "standin"},
                                             {"displayName", "Stand-in server"},
                                             {"sampledAtUtc", sampled},
                                             {"source", "standin"},
                                             {"stale", false},
                                             {"metrics", {{"connectedPlayers", players},
                                                          {"activeMatches", matches},
                                                          {"rooms", rooms},
                                                          {"applicationProcessCount", 1.0}}}});
    session.reply(request, "serverMonitorSnapshot",
                  {{"sampledAtUtc", sampled},
                   {"source", "standin"},
                   {"stale", false},
                   {"metrics", std::move(metrics)},
                   {"servers", std::move(servers)},
                   {"servingServerId", "standin"}});
  });
}

}  // namespace zelk::server
