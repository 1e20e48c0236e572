// The ranked, report and staff members of the client: ranked profiles and leaderboards
// with their cache, bug and player reports, and every request of the staff screens.
// Staff rights are the server's to grant; the guards here only spare a request the
// server would refuse anyway.

#include <utility>

#include "json_errors.h"
#include "online/online_game_client.h"
#include "wire_text.h"

namespace zelk::online {
namespace {

using protocol::OnlineEnvelope;

// A reply member that must hold an object.
const boost::json::object& objectIn(const boost::json::object& payload, std::string_view key) {
  // A missing key is refused here, while a member of another type is left to requiredMap. The
  // result refers into the payload, so callers keep the reply in a local until fromJson has read
  // it.
  const auto* value = payload.if_contains(key);
  if (value == nullptr) throw protocol::FormatException("Expected object payload.");
  return OnlineGameClient::requiredMap(*value);
}

// Names one board in rankedLeaderboardCache_. With a format named "standard" the global board gets
// "standard:global", the board of leader "L1" gets "standard:L1", and with neither the key ends at
// the colon. Boards of different formats therefore never replace each other.
std::string leaderboardKey(protocol::OnlineRankedFormat format, bool global, const std::optional<std::string>& leaderId) {
  std::string key(engine::enumName(format));
  key += ':';
  if (global) {
    key += "global";
  } else if (leaderId) {
    key += *leaderId;
  }
  return key;
}

// Absent text and text of nothing but white space leave the member out, so the server sees no
// filter at all: "  abc " goes as "abc", "   " adds nothing.
void putTrimmedIfAny(boost::json::object& payload, std::string_view key, const std::optional<std::string>& text) {
  if (!text) return;
  const auto trimmed = protocol::trimWhiteSpace(*text);
  if (!trimmed.empty()) payload.emplace(key, trimmed);
}

std::string_view listStatusName(protocol::OnlineBugReportStatus status) { return protocol::wireName(status); }

}  // namespace

// --- Shared request shapes -----------------------------------------------------------

void OnlineGameClient::requireAdminState() const {
  // This has to come first: the next line dereferences account_ and relies on a client without an
  // account having been turned away here.
  requireCompleteAccount();
  if (account_->profile != protocol::OnlineAccountProfile::admin) throw StateError("Administrator access is required.");
}

// Nothing is shown before the server accepts these, so there is no projection to undo.
Future<boost::json::object> OnlineGameClient::sendStaffMutation(std::string type, std::string scope,
                                                                boost::json::object payload) {
  // Begin, accept and reject each get a callable that does nothing. The outcome reaches the caller
  // only through the returned payload, so a caller that wants the client's state changed does it
  // after its co_await, as updateAdminUserProfile does.
  OnlineMutationSteps steps;
  steps.onBegin = [](const std::string&) {};
  steps.onAccepted = [](const std::string&, const OnlineEnvelope&) {};
  steps.onRejected = [](const std::string&) {};
  const auto reply = co_await sendMutation(std::move(type), std::move(scope), std::move(payload), std::move(steps));
  // Callers get the mutation's result, not the whole envelope, and pick their own member from it
  // with objectIn.
  co_return mutationResultPayload(reply);
}

// --- Ranked ----------------------------------------------------------------------------

void OnlineGameClient::clearRankedAccountState() {
  // The cache has to go together with the visible state: its keys name a format and a leader but
  // no account, so a board kept here could come back as the fallback of a failed read under the
  // next account. No listener is told from here.
  rankedProfile_ = {};
  rankedLeaderboard_.reset();
  rankedLeaderboardCache_.clear();
  rankedLeaderboardStale_ = false;
  rankedLeaderboardError_.reset();
}

Future<protocol::OnlineRankedProfile> OnlineGameClient::getRankedProfile() {
  requireCompleteAccount();
  boost::json::object payload{};
  const auto reply = co_await sendReadRequest("getRankedProfile", std::move(payload));
  // Parsing is done before the assignment, so a malformed reply throws and the profile held so far
  // stays.
  rankedProfile_ = protocol::OnlineRankedProfile::fromJson(reply.payload);
  notifyListeners();
  co_return rankedProfile_;
}

Future<protocol::OnlineRankedProfile> OnlineGameClient::getPublicRankedProfile(std::string accountId) {
  requireCompleteAccount();
  boost::json::object payload{{"accountId", accountId}};
  const auto reply = co_await sendReadRequest("getPublicRankedProfile", std::move(payload));
  // The profile goes to the caller alone. rankedProfile_ holds the player's own and must not be
  // replaced by somebody else's.
  co_return protocol::OnlineRankedProfile::fromJson(reply.payload);
}

// A successful read replaces both the cache entry and the board on show. A failed one falls back
// to the last board read under the same key, marked stale, and fails for the caller only when
// there is none. A caller that needs to know whether the board is fresh has to look at
// rankedLeaderboardStale_, since the returned value looks the same in both cases.
Future<protocol::OnlineRankedLeaderboard> OnlineGameClient::getRankedLeaderboard(protocol::OnlineRankedFormat format,
                                                                                 bool global,
                                                                                 std::optional<std::string> leaderId) {
  requireCompleteAccount();
  // Built once before the wait, so that the success path and the fallback address the same cache
  // entry.
  const auto key = leaderboardKey(format, global, leaderId);
  boost::json::object payload{{"format", engine::enumName(format)}, {"global", global}};
  if (leaderId) payload.emplace("leaderId", *leaderId);
  // Carries the error out of the handler, so that the code after it can either rethrow it
  // unchanged or turn it into text.
  std::exception_ptr failure;
  try {
    const auto reply = co_await sendReadRequest("getRankedLeaderboard", std::move(payload));
    auto board = protocol::OnlineRankedLeaderboard::fromJson(reply.payload);
    // A later read must replace the earlier board of the same key; emplace would keep the first
    // one for good.
    rankedLeaderboardCache_.insert_or_assign(key, board);
    rankedLeaderboard_ = board;
    // The stale mark and the error text belong together: both are cleared with a fresh board and
    // both are set with a cached one.
    rankedLeaderboardStale_ = false;
    rankedLeaderboardError_.reset();
    notifyListeners();
    co_return board;
  } catch (...) {
    failure = std::current_exception();
  }
  const auto cached = rankedLeaderboardCache_.find(key);
  // With nothing cached the caller gets the original error, and the board on show, its stale mark
  // and its error text stay as they were, without a notification.
  if (cached == rankedLeaderboardCache_.end()) std::rethrow_exception(failure);
  // The cached board may differ from the one on show. If board A was read, then board B, and a
  // second read of A fails, A returns to the screen from the cache with the stale mark set.
  rankedLeaderboard_ = cached->second;
  rankedLeaderboardStale_ = true;
  rankedLeaderboardError_ = errorText(failure);
  notifyListeners();
  co_return cached->second;
}

// Stores a profile that arrives as an envelope of its own. Unlike getRankedProfile it does not
// call the listeners itself.
void OnlineGameClient::handleRankedProfile(const OnlineEnvelope& envelope) {
  rankedProfile_ = protocol::OnlineRankedProfile::fromJson(envelope.payload);
}

void OnlineGameClient::handleRankedLeaderboard(const OnlineEnvelope& envelope) {
  rankedLeaderboard_ = protocol::OnlineRankedLeaderboard::fromJson(envelope.payload);
}

// The result is parsed only for its checks and then dropped: a malformed one throws before a
// refresh is started.
void OnlineGameClient::handleRankedResult(const OnlineEnvelope& envelope) {
  (void)protocol::OnlineRankedGameResult::fromJson(envelope.payload);
  // Both reads below need a signed-in account, and getRankedProfile would otherwise run into its
  // own account check.
  if (!account_ || !sessionToken_) return;
  // Not waited for: the new ratings arrive as a change of the client's state.
  auto refresh = getRankedProfile();
  // The continuation ignores the outcome. After a failed refresh the old profile simply stays.
  refresh.then([](const Future<protocol::OnlineRankedProfile>&) {});
  // The board held lists the positions from before the game: the new ratings' positions come
  // with it read again, so that no view shows the new bounty without its place.
  if (rankedLeaderboard_) {
    // Asks again for the view that is held, by its own format, scope and leader. If the read fails
    // and that view is cached, getRankedLeaderboard shows the cached board as stale.
    auto board = getRankedLeaderboard(rankedLeaderboard_->format, rankedLeaderboard_->global, rankedLeaderboard_->leaderId);
    board.then([](const Future<protocol::OnlineRankedLeaderboard>&) {});
  }
}

// --- Reports ---------------------------------------------------------------------------

Future<protocol::OnlineBugReportReceipt> OnlineGameClient::submitBugReport(protocol::OnlineBugReportSubmission submission) {
  // Asks for requireAuthenticated, where the player report below asks for requireCompleteAccount.
  requireAuthenticated();
  // Checked before anything is sent, so that an invalid submission costs no request.
  submission.validate();
  const auto result = co_await sendStaffMutation("submitBugReport", "support", submission.toJson());
  // A FormatException from here comes after the server's reply, so it does not show that the
  // report was not filed.
  co_return protocol::OnlineBugReportReceipt::fromJson(objectIn(result, "report"));
}

Future<protocol::OnlinePlayerReportReceipt> OnlineGameClient::submitPlayerReport(
    protocol::OnlinePlayerReportSubmission submission) {
  requireCompleteAccount();
  auto payload = submission.toJson();
  const auto result = co_await sendStaffMutation("submitPlayerReport", "moderation", std::move(payload));
  co_return protocol::OnlinePlayerReportReceipt::fromJson(objectIn(result, "report"));
}

Future<protocol::OnlinePlayerReportReceipt> OnlineGameClient::reportCurrentOpponent() {
  // Not a coroutine itself: it hands on the future of submitPlayerReport, whose account check
  // covers this way in as well.
  return submitPlayerReport(protocol::OnlinePlayerReportSubmission::currentOpponent());
}

// --- Staff: reports and moderation ---------------------------------------------------------

Future<protocol::OnlineAdminBugReportOverview> OnlineGameClient::getAdminBugReportOverview() {
  requireAdmin();
  boost::json::object payload{};
  const auto reply = co_await sendReadRequest("getAdminBugReportOverview", std::move(payload));
  co_return protocol::OnlineAdminBugReportOverview::fromJson(reply.payload);
}

Future<protocol::OnlineAdminModerationOverview> OnlineGameClient::getAdminModerationOverview() {
  requireAdmin();
  boost::json::object payload{};
  const auto reply = co_await sendReadRequest("getAdminModerationOverview", std::move(payload));
  co_return protocol::OnlineAdminModerationOverview::fromJson(reply.payload);
}

Future<protocol::OnlineAdminBugReportPage> OnlineGameClient::listAdminBugReports(
    std::optional<protocol::OnlineBugReportCategory> category, std::optional<std::string> cursor,
    std::optional<protocol::OnlineBugReportScope> scope, std::optional<std::string> search,
    std::optional<protocol::OnlineBugReportStatus> status) {
  requireAdmin();
  boost::json::object payload;
  // An empty cursor counts as none. Any other goes out exactly as given, without the trimming that
  // the typed search text gets.
  if (cursor && !cursor->empty()) payload.emplace("cursor", *cursor);
  putTrimmedIfAny(payload, "search", search);
  // The status travels under its wireName, category and scope under their enumName. The two are
  // not interchangeable, so a new filter has to use the one the protocol expects for its type.
  if (status) payload.emplace("status", listStatusName(*status));
  if (category) payload.emplace("category", engine::enumName(*category));
  if (scope) payload.emplace("scope", engine::enumName(*scope));
  const auto reply = co_await sendReadRequest("listAdminBugReports", std::move(payload));
  co_return protocol::OnlineAdminBugReportPage::fromJson(reply.payload);
}

Future<protocol::OnlineAdminPlayerReportPage> OnlineGameClient::listAdminPlayerReports(
    std::optional<std::string> cursor, std::optional<std::string> search,
    std::optional<protocol::OnlinePlayerReportSource> source) {
  requireAdmin();
  boost::json::object payload;
  if (cursor && !cursor->empty()) payload.emplace("cursor", *cursor);
  putTrimmedIfAny(payload, "search", search);
  if (source) payload.emplace("source", protocol::wireName(*source));
  const auto reply = co_await sendReadRequest("listAdminPlayerReports", std::move(payload));
  co_return protocol::OnlineAdminPlayerReportPage::fromJson(reply.payload);
}

Future<protocol::OnlineAdminBugReport> OnlineGameClient::updateAdminBugReport(protocol::OnlineAdminBugReportUpdate update) {
  requireAdmin();
  auto payload = update.toJson();
  // Sent as a plain request, so the report is read straight from the reply's payload, without
  // mutationResultPayload.
  const auto reply = co_await sendPlainRequest("updateAdminBugReport", std::move(payload));
  co_return protocol::OnlineAdminBugReport::fromJson(objectIn(reply.payload, "report"));
}

Future<protocol::OnlineReplayData> OnlineGameClient::getAdminBugReportReplay(std::string reportId) {
  requireAdmin();
  boost::json::object payload{{"reportId", reportId}};
  // A replay is given its own time limit in place of the default one of a read.
  const auto reply = co_await sendReadRequest("getAdminBugReportReplay", std::move(payload), replayRequestTimeout);
  // The reply is a local of this coroutine, so it stays alive until the awaited decoding is over.
  co_return co_await decodeReplayEnvelope(reply);
}

Future<protocol::OnlineModerationActionView> OnlineGameClient::applyAdminModerationAction(
    protocol::OnlineAdminModerationActionRequest request) {
  requireAdmin();
  const auto reply = co_await sendPlainRequest("applyAdminModerationAction", request.toJson());
  co_return protocol::OnlineModerationActionView::fromJson(objectIn(reply.payload, "action"));
}

Future<protocol::OnlineAdminPlayerReport> OnlineGameClient::updateAdminPlayerReport(
    protocol::OnlineAdminPlayerReportUpdate update) {
  requireAdmin();
  const auto reply = co_await sendPlainRequest("updateAdminPlayerReport", update.toJson());
  co_return protocol::OnlineAdminPlayerReport::fromJson(objectIn(reply.payload, "report"));
}

// --- Staff: accounts ----------------------------------------------------------------------

Future<protocol::OnlineAdminUserPage> OnlineGameClient::listAdminUsers(std::string search) {
  requireAdmin();
  // Unlike the report lists, this request carries "search" even when nothing is left after
  // trimming.
  const std::string trimmed(protocol::trimWhiteSpace(search));
  boost::json::object payload{{"search", trimmed}};
  const auto reply = co_await sendReadRequest("listAdminUsers", std::move(payload));
  co_return protocol::OnlineAdminUserPage::fromJson(reply.payload);
}

Future<protocol::OnlineAdminUser> OnlineGameClient::updateAdminUserProfile(std::string accountId,
                                                                           protocol::OnlineAccountProfile profile) {
  requireAdmin();
  boost::json::object payload{{"accountId", accountId}, {"profile", protocol::wireName(profile)}};
  const auto result = co_await sendStaffMutation("updateAdminUserProfile", "account", std::move(payload));
  auto user = protocol::OnlineAdminUser::fromJson(objectIn(result, "user"));
  // Staff can change their own account. Without this the client would go on judging its rights by
  // the old profile, for example in requireAdminState. The id compared is the one in the server's
  // reply, and account_ is tested again because it may have gone during the wait.
  if (account_ && account_->accountId == user.accountId) {
    // Takes the profile the server reports, not the one asked for.
    setConfirmedAccount(account_->copyWith({.profile = user.profile}));
    notifyListeners();
  }
  co_return user;
}

// --- Staff: maintenance, releases and the server monitor -------------------------------------

Future<protocol::OnlineAdminMaintenanceSnapshot> OnlineGameClient::adoptAdminMaintenance(boost::json::object payload) {
  // The single place where a staff reply becomes the client's maintenance state. Parsing comes
  // first, so a malformed payload throws and maintenance_ keeps its value. Nothing is waited for
  // in here; it is a coroutine only to return a future.
  auto snapshot = protocol::OnlineAdminMaintenanceSnapshot::fromJson(payload);
  maintenance_ = snapshot.state;
  notifyListeners();
  co_return snapshot;
}

Future<boost::json::object> OnlineGameClient::getAdminReleasePipeline() {
  requireAdminState();
  boost::json::object payload{};
  const auto reply = co_await sendReadRequest("getAdminReleasePipeline", std::move(payload));
  // Handed on as raw JSON: the members are not checked here, so the reader has to cope with absent
  // ones.
  co_return reply.payload;
}

Future<protocol::OnlineAdminMaintenanceSnapshot> OnlineGameClient::getAdminMaintenance() {
  requireAdminState();
  boost::json::object payload{};
  const auto reply = co_await sendReadRequest("getAdminMaintenance", std::move(payload));
  co_return co_await adoptAdminMaintenance(reply.payload);
}

Future<protocol::OnlineAdminMaintenanceSnapshot> OnlineGameClient::scheduleAdminMaintenance(
    protocol::OnlineMaintenanceScheduleRequest request) {
  requireAdminState();
  // As with bug reports, an invalid request is stopped before it is sent.
  request.validate();
  // Not const, so that the payload can be moved into adoptAdminMaintenance.
  auto result = co_await sendStaffMutation("scheduleAdminMaintenance", "maintenance", request.toJson());
  co_return co_await adoptAdminMaintenance(std::move(result));
}

Future<protocol::OnlineAdminMaintenanceSnapshot> OnlineGameClient::cancelAdminMaintenance(std::int64_t expectedRevision,
                                                                                         std::string maintenanceId) {
  requireAdminState();
  boost::json::object payload{{"maintenanceId", maintenanceId}, {"expectedRevision", expectedRevision}};
  auto result = co_await sendStaffMutation("cancelAdminMaintenance", "maintenance", std::move(payload));
  co_return co_await adoptAdminMaintenance(std::move(result));
}

Future<boost::json::object> OnlineGameClient::requestAdminReleasePromotion() {
  requireAdminState();
  // The component is fixed: callers cannot ask for the promotion of a single part.
  boost::json::object payload{{"component", "both"}};
  co_return co_await sendStaffMutation("requestAdminReleasePromotion", "maintenance", std::move(payload));
}

Future<protocol::OnlineServerMonitorView> OnlineGameClient::getServerMonitorSnapshot() {
  requireAdminState();
  boost::json::object payload{};
  // The monitor read also has a time limit of its own.
  const auto reply = co_await sendReadRequest("getServerMonitorSnapshot", std::move(payload), serverMonitorTimeout);
  co_return protocol::OnlineServerMonitorView::fromJson(reply.payload);
}

}  // namespace zelk::online
