/*
 * Turns report records into JSON for the wire and back, and checks what a player or administrator
 * typed before it is sent. Each fromJson reads one object field by field through the shared detail
 * helpers, and a page hands its rows and its overview to the fromJson of those types; toJson takes
 * the same route back. Enumerations with wire names of their own go through the tables at the top,
 * which serve both directions. Bad input ends in an exception that passes straight to the caller,
 * and nothing here changes state between calls.
 */
#include "report_records.h"

#include "json_errors.h"
#include "json_reading.h"
#include "record_json_support.h"
#include "state_json_support.h"
#include "wire_text.h"

#include <utility>

namespace zelk::protocol {
namespace {

using detail::member;
using detail::optionalString;
using detail::putIfSet;
using detail::requiredDateTime;
using detail::requiredString;
using detail::timeText;

// The order of the rows matters: nameIn returns the first entry for a value, so the name to be
// written must stand before the older names that are only read. "duplicate" therefore reads as
// closed and is written back as "closed", and "fixed" comes out again as "in_progress". Moving the
// older rows up would change what is sent.
constexpr std::array<std::pair<std::string_view, OnlineBugReportStatus>, 6> bugReportStatusNames{{
    {"new", OnlineBugReportStatus::newReport},
    {"in_progress", OnlineBugReportStatus::inProgress},
    {"closed", OnlineBugReportStatus::closed},
    // Older servers told apart how a report ended.
    {"fixed", OnlineBugReportStatus::inProgress},
    {"duplicate", OnlineBugReportStatus::closed},
    {"rejected", OnlineBugReportStatus::closed},
}};
constexpr std::array<std::pair<std::string_view, OnlinePlayerReportSource>, 2> playerReportSourceNames{{
    {"match", OnlinePlayerReportSource::match},
    {"friend_message", OnlinePlayerReportSource::friendMessage},
}};
// "rejected" is a status of its own here, while the bug report table folds the same text into
// closed, so the two tables cannot be merged.
constexpr std::array<std::pair<std::string_view, OnlinePlayerReportStatus>, 3> playerReportStatusNames{{
    {"new", OnlinePlayerReportStatus::newReport},
    {"handled", OnlinePlayerReportStatus::handled},
    {"rejected", OnlinePlayerReportStatus::rejected},
}};
constexpr std::array<std::pair<std::string_view, OnlineModerationActionType>, 2> moderationActionTypeNames{{
    {"online_ban", OnlineModerationActionType::onlineBan},
    {"game_chat_mute", OnlineModerationActionType::gameChatMute},
}};

// Searches by value and stops at the first match. The view points at a string literal, so it stays
// valid after the call. A value without a row gives an empty name and no error, so a new
// enumerator needs its row in the table at the same time.
template <typename E, std::size_t N>
std::string_view nameIn(const std::array<std::pair<std::string_view, E>, N>& names, E value) {
  for (const auto& [name, entry] : names) {
    if (entry == value) return name;
  }
  return {};
}

// Compares the whole text and its case, so "New" or " new" does not match "new". On a miss the
// exception text is the prefix in `unknown` followed by the received name, for example "Unknown
// bug report status: open".
template <typename E, std::size_t N>
E valueIn(const std::array<std::pair<std::string_view, E>, N>& names, std::string_view name, std::string_view unknown) {
  for (const auto& [entry, value] : names) {
    if (entry == name) return value;
  }
  throw FormatException(std::string(unknown) + std::string(name));
}

// E is deduced from the function passed as `read`, so a call names no type. Text that is present
// but unknown fails with the FormatException thrown by `read`.
template <typename E>
E requiredWireEnum(const boost::json::object& json, std::string_view key, E (*read)(std::string_view)) {
  return read(requiredString(json, key));
}

// The validate methods measure text after the same trimming, so what is sent is exactly what was
// measured.
std::string trimmed(std::string_view text) { return std::string(trimWhiteSpace(text)); }

// No value, an empty string and white space alone all count as blank, so an id of two spaces is
// treated as not chosen.
bool blank(const std::optional<std::string>& text) { return !text || trimWhiteSpace(*text).empty(); }

// Null means that the time is not set, while a number or an object is a type error and not a
// missing time. An empty string is not taken as none either: it goes to parseIsoDateTime like any
// other text.
std::optional<UtcDateTime> reportOptionalTime(const boost::json::object& json, std::string_view key) {
  const auto& value = member(json, key);
  if (value.is_null()) return std::nullopt;
  if (!value.is_string()) detail::throwTypeError(key, "a string");
  return parseIsoDateTime(value.get_string());
}

// Returns a copy, so the record does not depend on the lifetime of the parsed document. Null
// becomes an empty object, but an array or a text is a type error. That is stricter than the
// overview and its status counts, where a wrong type reads as empty.
boost::json::object evidenceOf(const boost::json::object& json) {
  const auto& value = member(json, "evidence");
  if (value.is_null()) return {};
  if (!value.is_object()) detail::throwTypeError("evidence", "an object");
  return value.get_object();
}

// Every key a known status wire name, every value a number; absent or not an object is empty.
template <typename E>
engine::OrderedMap<E, std::int64_t> statusCountsOf(const boost::json::object& json, E (*read)(std::string_view)) {
  std::vector<std::pair<E, std::int64_t>> counts;
  if (const auto& value = member(json, "statusCounts"); value.is_object()) {
    for (const auto& entry : value.get_object()) {
      // Nothing here catches the exception for an unknown status name, so a single such key fails
      // the whole overview and the page that contains it.
      counts.emplace_back(read(entry.key()), detail::integerFromNumber(entry.value(), entry.key()));
    }
  }
  return engine::OrderedMap<E, std::int64_t>(std::move(counts));
}

// Writes just the statuses present in the map: a stored zero stays as 0, and a status without an
// entry gets no key. The keys are the current names, so counts read from {"fixed": 2} are written
// as {"in_progress": 2}.
template <typename E>
boost::json::object statusCountsToJson(const engine::OrderedMap<E, std::int64_t>& counts) {
  boost::json::object json(counts.size());
  for (const auto& [status, count] : counts) json.emplace(wireName(status), count);
  return json;
}

// overviewObject returns a reference to this object, so it has to outlive the call; a local object
// there would leave the reference dangling.
const boost::json::object emptyObject{};

// The result refers either into `json` or to emptyObject, so it must be used while `json` is
// alive. With the fallback a page whose overview is null or of another type can still be read,
// with no status counts.
const boost::json::object& overviewObject(const boost::json::object& json) {
  const auto& value = member(json, "overview");
  return value.is_object() ? value.get_object() : emptyObject;
}

// Fits a type that declares reportId before createdAtUtc, because designated initializers have to
// follow the order of declaration. Swapping the two members in a receipt struct would stop this
// from compiling.
template <typename Receipt>
Receipt receiptFrom(const boost::json::object& json) {
  return {.reportId = requiredString(json, "reportId"), .createdAtUtc = requiredDateTime(json, "createdAtUtc")};
}

template <typename Receipt>
boost::json::object receiptToJson(const Receipt& receipt) {
  return {{"reportId", receipt.reportId}, {"createdAtUtc", formatUtcDateTime(receipt.createdAtUtc)}};
}

}  // namespace

std::string_view wireName(OnlineBugReportStatus status) { return nameIn(bugReportStatusNames, status); }
std::string_view wireName(OnlinePlayerReportSource source) { return nameIn(playerReportSourceNames, source); }
std::string_view wireName(OnlinePlayerReportStatus status) { return nameIn(playerReportStatusNames, status); }
std::string_view wireName(OnlineModerationActionType type) { return nameIn(moderationActionTypeNames, type); }

OnlineBugReportStatus onlineBugReportStatusFromWireName(std::string_view name) {
  return valueIn(bugReportStatusNames, name, "Unknown bug report status: ");
}
OnlinePlayerReportSource onlinePlayerReportSourceFromWireName(std::string_view name) {
  return valueIn(playerReportSourceNames, name, "Unknown player report source: ");
}
OnlinePlayerReportStatus onlinePlayerReportStatusFromWireName(std::string_view name) {
  return valueIn(playerReportStatusNames, name, "Unknown player report status: ");
}
OnlineModerationActionType onlineModerationActionTypeFromWireName(std::string_view name) {
  return valueIn(moderationActionTypeNames, name, "Unknown moderation action type: ");
}

// --- Submissions and receipts -------------------------------------------------------

void OnlineBugReportSubmission::validate() const {
  // Both text checks use the trimmed view, so outer white space does not count towards the limit
  // and a message of blanks and line breaks is refused as empty.
  const auto text = trimWhiteSpace(message);
  if (text.empty()) throw FormatException("Describe the bug before sending it.");
  // The length is counted in UTF-16 code units, not in bytes: an emoji outside the basic plane
  // counts as 2, though it takes 4 bytes in UTF-8. A text of exactly 4,000 units passes and one of
  // 4,001 fails.
  if (utf16Length(text) > bugReportMessageLimit) throw FormatException("The bug report is too long.");
  // A report of global scope may leave cardId unset, since the scope is tested first.
  if (scope == OnlineBugReportScope::card && blank(cardId)) throw FormatException("Choose the card concerned by the bug.");
}

// Does not call validate(), unlike the player report submission and the bug report update, so the
// caller has to run it first for the checks to apply.
boost::json::object OnlineBugReportSubmission::toJson() const {
  // Room for all ten possible keys, so the object need not grow while it is filled. It is not a
  // limit on the number of keys.
  boost::json::object json(10);
  json.emplace("message", trimmed(message));
  // Category and scope have no wireName overload. They travel under their standard names, while
  // the other enumerations go through the tables above.
  json.emplace("category", detail::nameOf(category));
  json.emplace("scope", detail::nameOf(scope));
  putIfSet(json, "cardId", cardId);
  putIfSet(json, "roomId", roomId);
  putIfSet(json, "matchId", matchId);
  json.emplace("gameMode", gameMode);
  putIfSet(json, "phase", phase);
  putIfSet(json, "turnNumber", turnNumber);
  json.emplace("clientVersion", clientVersion);
  return json;
}

OnlineBugReportReceipt OnlineBugReportReceipt::fromJson(const boost::json::object& json) {
  return receiptFrom<OnlineBugReportReceipt>(json);
}
boost::json::object OnlineBugReportReceipt::toJson() const { return receiptToJson(*this); }

OnlinePlayerReportReceipt OnlinePlayerReportReceipt::fromJson(const boost::json::object& json) {
  return receiptFrom<OnlinePlayerReportReceipt>(json);
}
boost::json::object OnlinePlayerReportReceipt::toJson() const { return receiptToJson(*this); }

void OnlinePlayerReportSubmission::validate() const {
  // Only a report about a friend message depends on messageId; a match report passes with or
  // without one.
  if (source == OnlinePlayerReportSource::friendMessage && blank(messageId)) {
    throw FormatException("Choose the message to report.");
  }
}

boost::json::object OnlinePlayerReportSubmission::toJson() const {
  validate();
  boost::json::object json;
  json.emplace("source", wireName(source));
  // For a friend message, validate() has just proved that the id is not blank, so the key is
  // present. For a match report a blank id is left out and not sent as an empty string.
  if (!blank(messageId)) json.emplace("messageId", trimmed(*messageId));
  return json;
}

// --- Bug report rows -----------------------------------------------------------------

OnlineAdminBugReport OnlineAdminBugReport::fromJson(const boost::json::object& json) {
  // Braced initializers are evaluated in the order written, so if several fields are bad, the
  // first one in this list is reported. The status "duplicate" is reduced to closed, but
  // duplicateOfReportId is read separately, so the link to the other report survives.
  return {.reportId = requiredString(json, "reportId"),
          .accountId = optionalString(json, "accountId"),
          .reporterUsername = optionalString(json, "reporterUsername"),
          .reporterEmail = optionalString(json, "reporterEmail"),
          .category = detail::requiredStandardEnum<OnlineBugReportCategory>(json, "category"),
          .scope = detail::requiredStandardEnum<OnlineBugReportScope>(json, "scope"),
          .cardId = optionalString(json, "cardId"),
          .message = requiredString(json, "message"),
          .roomId = optionalString(json, "roomId"),
          .matchId = optionalString(json, "matchId"),
          .replayId = optionalString(json, "replayId"),
          .gameMode = optionalString(json, "gameMode"),
          .phase = optionalString(json, "phase"),
          .turnNumber = detail::optionalInteger(json, "turnNumber"),
          .clientVersion = optionalString(json, "clientVersion"),
          .status = requiredWireEnum(json, "status", &onlineBugReportStatusFromWireName),
          .adminNote = detail::stringOr(json, "adminNote", ""),
          .handledByAccountId = optionalString(json, "handledByAccountId"),
          .handledByUsername = optionalString(json, "handledByUsername"),
          .createdAtUtc = requiredDateTime(json, "createdAtUtc"),
          .updatedAtUtc = requiredDateTime(json, "updatedAtUtc"),
          .resolvedAtUtc = reportOptionalTime(json, "resolvedAtUtc"),
          .duplicateOfReportId = optionalString(json, "duplicateOfReportId")};
}

boost::json::object OnlineAdminBugReport::toJson() const {
  boost::json::object json(23);
  json.emplace("reportId", reportId);
  putIfSet(json, "accountId", accountId);
  putIfSet(json, "reporterUsername", reporterUsername);
  putIfSet(json, "reporterEmail", reporterEmail);
  json.emplace("category", detail::nameOf(category));
  json.emplace("scope", detail::nameOf(scope));
  putIfSet(json, "cardId", cardId);
  json.emplace("message", message);
  putIfSet(json, "roomId", roomId);
  putIfSet(json, "matchId", matchId);
  putIfSet(json, "replayId", replayId);
  putIfSet(json, "gameMode", gameMode);
  putIfSet(json, "phase", phase);
  putIfSet(json, "turnNumber", turnNumber);
  putIfSet(json, "clientVersion", clientVersion);
  // Writes the current name, so a row that arrived as "rejected" leaves as "closed" and the older
  // wording is not kept.
  json.emplace("status", wireName(status));
  json.emplace("adminNote", adminNote);
  putIfSet(json, "handledByAccountId", handledByAccountId);
  putIfSet(json, "handledByUsername", handledByUsername);
  json.emplace("createdAtUtc", timeText(createdAtUtc));
  json.emplace("updatedAtUtc", timeText(updatedAtUtc));
  detail::putTimeIfSet(json, "resolvedAtUtc", resolvedAtUtc);
  putIfSet(json, "duplicateOfReportId", duplicateOfReportId);
  return json;
}

// A status that the overview did not list counts as 0, so a caller cannot tell a missing entry
// from a stored zero.
std::int64_t OnlineAdminBugReportOverview::count(OnlineBugReportStatus status) const {
  const auto* found = statusCounts.find(status);
  return found ? *found : 0;
}

OnlineAdminBugReportOverview OnlineAdminBugReportOverview::fromJson(const boost::json::object& json) {
  return {.statusCounts = statusCountsOf(json, &onlineBugReportStatusFromWireName)};
}

boost::json::object OnlineAdminBugReportOverview::toJson() const {
  return {{"statusCounts", statusCountsToJson(statusCounts)}};
}

OnlineAdminBugReportPage OnlineAdminBugReportPage::fromJson(const boost::json::object& json) {
  // The overview comes from an object of its own and is not counted from `reports`, so its numbers
  // need not match the rows on this page.
  return {.reports = detail::recordList(json, "reports", &OnlineAdminBugReport::fromJson),
          .nextCursor = optionalString(json, "nextCursor"),
          .overview = OnlineAdminBugReportOverview::fromJson(overviewObject(json))};
}

boost::json::object OnlineAdminBugReportPage::toJson() const {
  boost::json::object json(3);
  json.emplace("reports", detail::recordsToJson(reports));
  putIfSet(json, "nextCursor", nextCursor);
  // Written even when it is empty, so a page read without an overview gains one with an empty
  // "statusCounts" object.
  json.emplace("overview", overview.toJson());
  return json;
}

// An empty note is accepted; only its trimmed length is limited, again in UTF-16 units. The status
// needs no check because it is already an enumerator.
void OnlineAdminBugReportUpdate::validate() const {
  if (trimWhiteSpace(reportId).empty()) throw FormatException("Choose a bug report.");
  if (utf16Length(trimWhiteSpace(adminNote)) > adminNoteLimit) throw FormatException("The administrator note is too long.");
}

boost::json::object OnlineAdminBugReportUpdate::toJson() const {
  // Runs before anything is built, so a blank report id or a note that is too long ends in an
  // exception and no JSON is returned.
  validate();
  return {{"reportId", trimmed(reportId)}, {"status", wireName(status)}, {"adminNote", trimmed(adminNote)}};
}

// --- Player reports and sanctions ---------------------------------------------------------

OnlineModerationActionView OnlineModerationActionView::fromJson(const boost::json::object& json) {
  // Both ends of the sanction are required, while the revocation fields may be missing. A null
  // revokedAtUtc gives no time, but one that is not a string fails the whole record.
  return {.actionId = requiredString(json, "actionId"),
          .accountId = requiredString(json, "accountId"),
          .type = requiredWireEnum(json, "type", &onlineModerationActionTypeFromWireName),
          .startsAtUtc = requiredDateTime(json, "startsAtUtc"),
          .endsAtUtc = requiredDateTime(json, "endsAtUtc"),
          .adminNote = detail::stringOr(json, "adminNote", ""),
          .createdAtUtc = requiredDateTime(json, "createdAtUtc"),
          .reportId = optionalString(json, "reportId"),
          .appliedByUsername = optionalString(json, "appliedByUsername"),
          .revokedAtUtc = reportOptionalTime(json, "revokedAtUtc"),
          .revokedByUsername = optionalString(json, "revokedByUsername")};
}

boost::json::object OnlineModerationActionView::toJson() const {
  boost::json::object json(11);
  json.emplace("actionId", actionId);
  json.emplace("accountId", accountId);
  json.emplace("type", wireName(type));
  json.emplace("startsAtUtc", timeText(startsAtUtc));
  json.emplace("endsAtUtc", timeText(endsAtUtc));
  json.emplace("adminNote", adminNote);
  json.emplace("createdAtUtc", timeText(createdAtUtc));
  putIfSet(json, "reportId", reportId);
  putIfSet(json, "appliedByUsername", appliedByUsername);
  detail::putTimeIfSet(json, "revokedAtUtc", revokedAtUtc);
  putIfSet(json, "revokedByUsername", revokedByUsername);
  return json;
}

// The name of the reported player is required although the account id is optional, so a row can
// name a player without giving an account. The evidence is copied as it stands, without a look at
// its keys.
OnlineAdminPlayerReport OnlineAdminPlayerReport::fromJson(const boost::json::object& json) {
  return {.reportId = requiredString(json, "reportId"),
          .reporterAccountId = optionalString(json, "reporterAccountId"),
          .reporterUsername = optionalString(json, "reporterUsername"),
          .reportedAccountId = optionalString(json, "reportedAccountId"),
          .reportedUsername = requiredString(json, "reportedUsername"),
          .source = requiredWireEnum(json, "source", &onlinePlayerReportSourceFromWireName),
          .sourceId = requiredString(json, "sourceId"),
          .roomId = optionalString(json, "roomId"),
          .matchId = optionalString(json, "matchId"),
          .gameMode = optionalString(json, "gameMode"),
          .clientVersion = optionalString(json, "clientVersion"),
          .evidence = evidenceOf(json),
          .status = requiredWireEnum(json, "status", &onlinePlayerReportStatusFromWireName),
          .adminNote = detail::stringOr(json, "adminNote", ""),
          .handledByUsername = optionalString(json, "handledByUsername"),
          .linkedAction = detail::optionalRecord(json, "linkedAction", &OnlineModerationActionView::fromJson),
          .createdAtUtc = requiredDateTime(json, "createdAtUtc"),
          .updatedAtUtc = requiredDateTime(json, "updatedAtUtc")};
}

boost::json::object OnlineAdminPlayerReport::toJson() const {
  boost::json::object json(18);
  json.emplace("reportId", reportId);
  putIfSet(json, "reporterAccountId", reporterAccountId);
  putIfSet(json, "reporterUsername", reporterUsername);
  putIfSet(json, "reportedAccountId", reportedAccountId);
  json.emplace("reportedUsername", reportedUsername);
  json.emplace("source", wireName(source));
  json.emplace("sourceId", sourceId);
  putIfSet(json, "roomId", roomId);
  putIfSet(json, "matchId", matchId);
  putIfSet(json, "gameMode", gameMode);
  putIfSet(json, "clientVersion", clientVersion);
  // Written even when empty, so evidence that was read as null is written back as an empty object.
  json.emplace("evidence", evidence);
  json.emplace("status", wireName(status));
  json.emplace("adminNote", adminNote);
  putIfSet(json, "handledByUsername", handledByUsername);
  // The sanction is nested as a full object of its own, and the key is left out when there is
  // none.
  if (linkedAction) json.emplace("linkedAction", linkedAction->toJson());
  json.emplace("createdAtUtc", timeText(createdAtUtc));
  json.emplace("updatedAtUtc", timeText(updatedAtUtc));
  return json;
}

// Same rule as OnlineAdminBugReportOverview::count, for one fixed status: no entry means 0.
std::int64_t OnlineAdminModerationOverview::newCount() const {
  const auto* found = statusCounts.find(OnlinePlayerReportStatus::newReport);
  return found ? *found : 0;
}

OnlineAdminModerationOverview OnlineAdminModerationOverview::fromJson(const boost::json::object& json) {
  // The status counts and the two sanction counts are separate values from the server. Nothing is
  // computed from one to the other.
  return {.statusCounts = statusCountsOf(json, &onlinePlayerReportStatusFromWireName),
          .activeOnlineBanCount = detail::countOr(json, "activeOnlineBanCount", 0),
          .activeGameChatMuteCount = detail::countOr(json, "activeGameChatMuteCount", 0)};
}

boost::json::object OnlineAdminModerationOverview::toJson() const {
  return {{"statusCounts", statusCountsToJson(statusCounts)},
          {"activeOnlineBanCount", activeOnlineBanCount},
          {"activeGameChatMuteCount", activeGameChatMuteCount}};
}

OnlineAdminPlayerReportPage OnlineAdminPlayerReportPage::fromJson(const boost::json::object& json) {
  // One unknown source, status or sanction type in a row raises a FormatException that this method
  // does not catch.
  return {.reports = detail::recordList(json, "reports", &OnlineAdminPlayerReport::fromJson),
          .nextCursor = optionalString(json, "nextCursor"),
          .overview = OnlineAdminModerationOverview::fromJson(overviewObject(json))};
}

boost::json::object OnlineAdminPlayerReportPage::toJson() const {
  boost::json::object json(3);
  json.emplace("reports", detail::recordsToJson(reports));
  putIfSet(json, "nextCursor", nextCursor);
  json.emplace("overview", overview.toJson());
  return json;
}

// This type has no validate(), so the report id and the length of the note are up to the caller;
// here they are only trimmed.
boost::json::object OnlineAdminPlayerReportUpdate::toJson() const {
  return {{"reportId", trimmed(reportId)}, {"status", wireName(status)}, {"adminNote", trimmed(adminNote)}};
}

// Both ids go out exactly as given, and only the note is trimmed. The request carries an end time
// and no start time.
boost::json::object OnlineAdminModerationActionRequest::toJson() const {
  return {{"reportId", reportId},
          {"targetAccountId", targetAccountId},
          {"type", wireName(type)},
          {"endsAtUtc", formatUtcDateTime(endsAtUtc)},
          {"adminNote", trimmed(adminNote)}};
}

}  // namespace zelk::protocol
