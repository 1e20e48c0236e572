/*
 * Plain value types for both sides of the report exchange: submissions, updates and requests can
 * only be written, receipts can be read and written, and so can administrator rows, pages and
 * overviews. A caller fills a submission or an update, runs validate() where the type has one, and
 * sends the result of toJson(); the answer is read with the static fromJson of the matching type.
 * The types that are read also compare by value, field by field. Member defaults stand in for a
 * form that has not been filled in yet.
 */
#pragma once

// Reports players send (a bug report from the match screen, a report against another
// player) and what administrators do with them: report rows, pages and overviews, the
// updates they send and the sanctions they apply to reported accounts.

#include "json_date_time.h"

#include "enum_names.h"
#include "ordered_map.h"

#include <boost/json.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelk::protocol {

// Neither this enumeration nor the scope has a wireName overload, so their names in EnumNames are
// the ones that go out in JSON. Renaming one of those strings changes the exchanged format.
enum class OnlineBugReportCategory { rules, animation };
enum class OnlineBugReportScope { global, card };
// Three states cover six accepted wire names, so several names read as the same enumerator and the
// original wording cannot be recovered from it.
enum class OnlineBugReportStatus { newReport, inProgress, closed };
enum class OnlinePlayerReportSource { match, friendMessage };
enum class OnlinePlayerReportStatus { newReport, handled, rejected };
enum class OnlineModerationActionType { onlineBan, gameChatMute };

}  // namespace zelk::protocol

template <>
struct zelk::engine::EnumNames<zelk::protocol::OnlineBugReportCategory> {
  static constexpr std::array<std::string_view, 2> names{"rules", "animation"};
};
template <>
struct zelk::engine::EnumNames<zelk::protocol::OnlineBugReportScope> {
  static constexpr std::array<std::string_view, 2> names{"global", "card"};
};
// These names differ from the wire names: newReport is "newReport" here but "new" in JSON. Use
// wireName for anything that is sent. The names stand in the order of the enumerators.
template <>
struct zelk::engine::EnumNames<zelk::protocol::OnlineBugReportStatus> {
  static constexpr std::array<std::string_view, 3> names{"newReport", "inProgress", "closed"};
};
template <>
struct zelk::engine::EnumNames<zelk::protocol::OnlinePlayerReportSource> {
  static constexpr std::array<std::string_view, 2> names{"match", "friendMessage"};
};
template <>
struct zelk::engine::EnumNames<zelk::protocol::OnlinePlayerReportStatus> {
  static constexpr std::array<std::string_view, 3> names{"newReport", "handled", "rejected"};
};
template <>
struct zelk::engine::EnumNames<zelk::protocol::OnlineModerationActionType> {
  static constexpr std::array<std::string_view, 2> names{"onlineBan", "gameChatMute"};
};

namespace zelk::protocol {

// The largest length that still passes, counted in UTF-16 code units after trimming.
inline constexpr std::size_t bugReportMessageLimit = 4'000;
inline constexpr std::size_t adminNoteLimit = 4'000;
// The version the match screen puts in every bug report.
inline constexpr std::string_view bugReportClientVersion = "alpha.24";

// The administrator enumerations travel under snake-case names of their own.
[[nodiscard]] std::string_view wireName(OnlineBugReportStatus status);
// The returned view points at static text and needs no copy to outlive the call. A value without
// an entry in its table gives an empty view.
[[nodiscard]] std::string_view wireName(OnlinePlayerReportSource source);
[[nodiscard]] std::string_view wireName(OnlinePlayerReportStatus status);
[[nodiscard]] std::string_view wireName(OnlineModerationActionType type);
// Exact names only ("fixed" reads as in progress, "duplicate" and "rejected" as closed);
// any other text is a FormatException naming it.
[[nodiscard]] OnlineBugReportStatus onlineBugReportStatusFromWireName(std::string_view name);
// These three have no older aliases: each status, source or type has exactly one accepted text.
[[nodiscard]] OnlinePlayerReportSource onlinePlayerReportSourceFromWireName(std::string_view name);
[[nodiscard]] OnlinePlayerReportStatus onlinePlayerReportStatusFromWireName(std::string_view name);
[[nodiscard]] OnlineModerationActionType onlineModerationActionTypeFromWireName(std::string_view name);

// Call validate() before toJson(), because toJson() does not check anything itself. With the
// defaults validate() fails, since the message is empty.
struct OnlineBugReportSubmission {
  std::string message{};
  OnlineBugReportCategory category = OnlineBugReportCategory::rules;
  OnlineBugReportScope scope = OnlineBugReportScope::global;
  // Must be set and not blank when scope is card; with the global scope it may stay empty.
  std::optional<std::string> cardId{};
  std::optional<std::string> roomId{};
  std::optional<std::string> matchId{};
  // "normal", "ranked", "training", "trainingSolo", "soloVsSelf", "replay" or "spectator".
  std::string gameMode{};
  // The name of the match phase at the time of the report.
  std::optional<std::string> phase{};
  std::optional<std::int64_t> turnNumber{};
  // The braces are needed: the std::string constructor that takes a string_view is explicit, so
  // the form with an equals sign would not compile.
  std::string clientVersion{bugReportClientVersion};

  // A FormatException with the text the dialog shows, at the first failed check.
  void validate() const;
  [[nodiscard]] boost::json::object toJson() const;
};

struct OnlineBugReportReceipt {
  std::string reportId{};
  UtcDateTime createdAtUtc{};

  [[nodiscard]] static OnlineBugReportReceipt fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;
  friend bool operator==(const OnlineBugReportReceipt&, const OnlineBugReportReceipt&) = default;
};

// Has the same two fields as the bug report receipt but is a type of its own, so one cannot be
// passed for the other. Both are read and written by the same templates in the source file.
struct OnlinePlayerReportReceipt {
  std::string reportId{};
  UtcDateTime createdAtUtc{};

  [[nodiscard]] static OnlinePlayerReportReceipt fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;
  friend bool operator==(const OnlinePlayerReportReceipt&, const OnlinePlayerReportReceipt&) = default;
};

struct OnlinePlayerReportSubmission {
  OnlinePlayerReportSource source = OnlinePlayerReportSource::match;
  // The friend message concerned; none for a report against the current opponent.
  std::optional<std::string> messageId{};

  // Depends on the member defaults: the source is match and there is no message id, which passes
  // validate(). Changing the default source would change what this returns.
  [[nodiscard]] static OnlinePlayerReportSubmission currentOpponent() { return {}; }
  // Throws a FormatException if the source is friendMessage and messageId is unset or blank.
  void validate() const;
  // Validates first.
  [[nodiscard]] boost::json::object toJson() const;
};

// Most text about the reporter, the match and the handling is optional, so test a field before
// showing it. The report id, the message, the category, the scope, the status and the first two
// times must be in the JSON.
struct OnlineAdminBugReport {
  std::string reportId{};
  std::optional<std::string> accountId{};
  std::optional<std::string> reporterUsername{};
  std::optional<std::string> reporterEmail{};
  OnlineBugReportCategory category = OnlineBugReportCategory::rules;
  OnlineBugReportScope scope = OnlineBugReportScope::global;
  std::optional<std::string> cardId{};
  std::string message{};
  std::optional<std::string> roomId{};
  std::optional<std::string> matchId{};
  std::optional<std::string> replayId{};
  std::optional<std::string> gameMode{};
  std::optional<std::string> phase{};
  std::optional<std::int64_t> turnNumber{};
  std::optional<std::string> clientVersion{};
  // The default applies only to a row built in code; fromJson requires a status and fails without
  // one.
  OnlineBugReportStatus status = OnlineBugReportStatus::newReport;
  std::string adminNote{};
  std::optional<std::string> handledByAccountId{};
  std::optional<std::string> handledByUsername{};
  UtcDateTime createdAtUtc{};
  UtcDateTime updatedAtUtc{};
  std::optional<UtcDateTime> resolvedAtUtc{};
  std::optional<std::string> duplicateOfReportId{};

  [[nodiscard]] static OnlineAdminBugReport fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;
  // Compares all fields, not just the id, so the same report before and after a change of status
  // or note is unequal.
  friend bool operator==(const OnlineAdminBugReport&, const OnlineAdminBugReport&) = default;
};

struct OnlineAdminBugReportOverview {
  // May lack a status altogether; read it through count(), which turns a missing entry into 0.
  engine::OrderedMap<OnlineBugReportStatus, std::int64_t> statusCounts{};

  [[nodiscard]] std::int64_t count(OnlineBugReportStatus status) const;
  [[nodiscard]] static OnlineAdminBugReportOverview fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;
  friend bool operator==(const OnlineAdminBugReportOverview&, const OnlineAdminBugReportOverview&) = default;
};

struct OnlineAdminBugReportPage {
  std::vector<OnlineAdminBugReport> reports{};
  // Absent on the last page.
  std::optional<std::string> nextCursor{};
  OnlineAdminBugReportOverview overview{};

  [[nodiscard]] static OnlineAdminBugReportPage fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;
  friend bool operator==(const OnlineAdminBugReportPage&, const OnlineAdminBugReportPage&) = default;
};

// The note is part of each update, even when it is empty, so fill in the existing note if it
// should be sent along.
struct OnlineAdminBugReportUpdate {
  std::string reportId{};
  OnlineBugReportStatus status = OnlineBugReportStatus::inProgress;
  std::string adminNote{};

  // Checks that the report id is not blank, then the trimmed length of the note, and throws a
  // FormatException at the first failure.
  void validate() const;
  // Validates first.
  [[nodiscard]] boost::json::object toJson() const;
};

struct OnlineModerationActionView {
  std::string actionId{};
  // The sanctioned account.
  std::string accountId{};
  OnlineModerationActionType type = OnlineModerationActionType::onlineBan;
  UtcDateTime startsAtUtc{};
  UtcDateTime endsAtUtc{};
  std::string adminNote{};
  UtcDateTime createdAtUtc{};
  // Optional, so a sanction can be read without a report it belongs to.
  std::optional<std::string> reportId{};
  std::optional<std::string> appliedByUsername{};
  std::optional<UtcDateTime> revokedAtUtc{};
  std::optional<std::string> revokedByUsername{};

  [[nodiscard]] static OnlineModerationActionView fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;
  friend bool operator==(const OnlineModerationActionView&, const OnlineModerationActionView&) = default;
};

struct OnlineAdminPlayerReport {
  std::string reportId{};
  std::optional<std::string> reporterAccountId{};
  std::optional<std::string> reporterUsername{};
  // May be missing while the username is present. A sanction request needs an account id, so check
  // this before using it as the target.
  std::optional<std::string> reportedAccountId{};
  std::string reportedUsername{};
  OnlinePlayerReportSource source = OnlinePlayerReportSource::match;
  // The match or message concerned.
  std::string sourceId{};
  std::optional<std::string> roomId{};
  std::optional<std::string> matchId{};
  std::optional<std::string> gameMode{};
  std::optional<std::string> clientVersion{};
  // Free-form: the match conversation under "messages" or the friend message under "message".
  boost::json::object evidence{};
  OnlinePlayerReportStatus status = OnlinePlayerReportStatus::newReport;
  std::string adminNote{};
  std::optional<std::string> handledByUsername{};
  // The sanction applied for this report.
  std::optional<OnlineModerationActionView> linkedAction{};
  UtcDateTime createdAtUtc{};
  UtcDateTime updatedAtUtc{};

  [[nodiscard]] static OnlineAdminPlayerReport fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;
  // Includes the evidence and the linked sanction, so a difference inside either makes two rows
  // unequal.
  friend bool operator==(const OnlineAdminPlayerReport&, const OnlineAdminPlayerReport&) = default;
};

struct OnlineAdminModerationOverview {
  // Holds only the statuses that were in the JSON; newCount() covers the case of a missing
  // newReport entry.
  engine::OrderedMap<OnlinePlayerReportStatus, std::int64_t> statusCounts{};
  std::int64_t activeOnlineBanCount = 0;
  std::int64_t activeGameChatMuteCount = 0;

  // Player reports still waiting for an administrator.
  [[nodiscard]] std::int64_t newCount() const;
  [[nodiscard]] static OnlineAdminModerationOverview fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;
  friend bool operator==(const OnlineAdminModerationOverview&, const OnlineAdminModerationOverview&) = default;
};

struct OnlineAdminPlayerReportPage {
  std::vector<OnlineAdminPlayerReport> reports{};
  std::optional<std::string> nextCursor{};
  OnlineAdminModerationOverview overview{};

  [[nodiscard]] static OnlineAdminPlayerReportPage fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;
  friend bool operator==(const OnlineAdminPlayerReportPage&, const OnlineAdminPlayerReportPage&) = default;
};

// The moderation page sends it only to reject a report.
struct OnlineAdminPlayerReportUpdate {
  std::string reportId{};
  OnlinePlayerReportStatus status = OnlinePlayerReportStatus::rejected;
  std::string adminNote{};

  [[nodiscard]] boost::json::object toJson() const;
};

// Asks for a sanction on an account and names the report that led to it. There is no validate(),
// so the caller has to supply both ids and the end time.
struct OnlineAdminModerationActionRequest {
  std::string reportId{};
  std::string targetAccountId{};
  OnlineModerationActionType type = OnlineModerationActionType::onlineBan;
  // Not optional and written every time, so this request cannot express a sanction without an end.
  UtcDateTime endsAtUtc{};
  std::string adminNote{};

  [[nodiscard]] boost::json::object toJson() const;
};

}  // namespace zelk::protocol
