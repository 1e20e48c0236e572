#pragma once

#include "accounts/account_request_limits.h"
#include "accounts/account_service.h"
#include "maintenance_records.h"
#include "message_registry.h"
#include "report_records.h"
#include "replays/replay_service.h"
#include "staff/release_pipeline.h"

#include <QSqlDatabase>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace zelk::server {

// What a report against another player is about, as the stand-in's matches and
// conversations know it; the reporter's word alone names no one.
struct ReportedPlayer {
  std::string accountId;
  // The match or message concerned.
  std::string sourceId;
  std::optional<std::string> roomId{};
  std::optional<std::string> matchId{};
  std::optional<std::string> gameMode{};
  boost::json::object evidence{};
};

struct ReportSources {
  // The opponent of the account's current or last match.
  std::function<std::optional<ReportedPlayer>(const std::string& accountId)> currentOpponent;
  // The sender of a friend message the account received.
  std::function<std::optional<ReportedPlayer>(const std::string& accountId, const std::string& messageId)> friendMessage;
  // The account's match of that id as played up to now, from its side, while it is still
  // in its room: a bug report keeps it as it was when the report was sent.
  std::function<std::optional<protocol::OnlineCompactReplayData>(const std::string& accountId,
                                                                 const std::string& matchId)>
      matchSoFar;
};

// Bug reports, player reports and sanctions, the user administration, maintenance windows,
// the release pipeline and the server monitor. Every staff request is checked against the
// account's stored profile; players only send reports.
class StaffService {
 public:
  // Opens (and creates) the database; throws std::runtime_error when it cannot.
  StaffService(const QString& databasePath, AccountService& accounts, const ReplayService& replays,
               ReportSources sources = {});
  ~StaffService();
  StaffService(const StaffService&) = delete;
  StaffService& operator=(const StaffService&) = delete;

  void registerMessages(MessageRegistry& messages);

  // The maintenance state every player holds, evaluated on the server's clock now.
  [[nodiscard]] protocol::OnlineMaintenanceState maintenanceState() const;
  // Schedules a window from the server's own settings (30 minutes long), as an administrator would.
  void scheduleMaintenance(std::chrono::seconds startsIn, std::int64_t notificationLeadMinutes);
  // Takes up a change of phase that only the passing of time made; announces it.
  void checkMaintenancePhase();
  // The validated development release the pipeline offers; empty offers none.
  void setDevelopmentRelease(std::string release) { releases_.setDevelopmentRelease(std::move(release)); }
  // Throws RequestRefused while maintenance blocks new battles.
  void refuseWhileBattlesBlocked() const;
  // The latest end of the account's sanctions of that type still running now; none when none runs.
  [[nodiscard]] std::optional<protocol::UtcDateTime> sanctionEnd(const std::string& accountId,
                                                                 protocol::OnlineModerationActionType type) const;
  // Throws RequestRefused while the signed-in account of the session serves a sanction of that type.
  void refuseWhileSanctioned(const Session& session, protocol::OnlineModerationActionType type) const;
  // The rooms open and the matches running now; without it both read 0.
  struct RoomCounts {
    std::int64_t rooms = 0;
    std::int64_t activeMatches = 0;
  };
  std::function<RoomCounts()> roomCounts;
  // Given the state after each schedule, cancellation and change of phase.
  std::function<void(const protocol::OnlineMaintenanceState&)> maintenanceChanged;

 private:
  QSqlDatabase database() const;
  // The first answer to an account's mutation, when it was already applied.
  [[nodiscard]] std::optional<boost::json::object> earlierResult(const std::string& accountId,
                                                                 const protocol::OnlineEnvelope& request) const;
  void replyToMutation(Session& session, const protocol::OnlineEnvelope& request, const std::string& accountId,
                       boost::json::object result);
  void storeRow(const char* table, const std::string& id, const boost::json::object& row);
  [[nodiscard]] std::optional<boost::json::object> row(const char* table, const std::string& id) const;
  [[nodiscard]] std::vector<boost::json::object> rows(const char* table) const;
  [[nodiscard]] boost::json::object bugReportOverview() const;
  [[nodiscard]] boost::json::object moderationOverview() const;
  [[nodiscard]] boost::json::object adminMaintenanceSnapshot() const;

  QString connectionName_;
  AccountService& accounts_;
  const ReplayService& replays_;
  ReportSources sources_;
  std::optional<protocol::OnlineMaintenanceWindow> maintenance_;
  std::vector<protocol::OnlineMaintenanceAuditEvent> maintenanceEvents_;
  std::int64_t maintenanceRevision_ = 0;
  protocol::OnlineMaintenancePhase announcedPhase_ = protocol::OnlineMaintenancePhase::none;
  void announceMaintenance();
  StandinReleasePipeline releases_;
  // Each account's bug reports: a few at once, then one every few minutes, so that one
  // player cannot fill the disk with them.
  RequestBudget bugReportsByAccount_{5, 5 * 60'000};
};

}  // namespace zelk::server
