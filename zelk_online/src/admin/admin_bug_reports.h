#pragma once

#include "admin/admin_report_pages.h"
#include "report_records.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelk::online::admin {

inline constexpr double adminBugReportsWideLayout = 850;

[[nodiscard]] QString adminBugStatusLabel(protocol::OnlineBugReportStatus status);
[[nodiscard]] QString adminBugCategoryLabel(protocol::OnlineBugReportCategory category);
[[nodiscard]] QString adminBugScopeLabel(protocol::OnlineBugReportScope scope);
// A report's match values in the catalogue's words ("soloVsSelf" reads "Solo vs Self",
// "main" "Main Phase", the local room "solo-vs-self" as its mode); a value this client does
// not know is shown as it came.
[[nodiscard]] QString adminBugModeLabel(const std::string& gameMode);
[[nodiscard]] QString adminBugPhaseLabel(const std::string& phase);
[[nodiscard]] QString adminBugRoomLabel(const std::string& roomId);
// "31/01 09:05" and "31/01/2026 09:05:07", in local time.
[[nodiscard]] QString adminBugShortDate(protocol::UtcDateTime time);
[[nodiscard]] QString adminBugFullDate(protocol::UtcDateTime time);
// "Ada · Rules · 31/01 09:05", "Anonymous" without a reporter name.
[[nodiscard]] QString adminBugRowSubtitle(const protocol::OnlineAdminBugReport& report);

// The three filters of the bug-report list; none of each lists all.
struct AdminBugReportFilters {
  std::optional<protocol::OnlineBugReportStatus> status;
  std::optional<protocol::OnlineBugReportCategory> category;
  std::optional<protocol::OnlineBugReportScope> scope;
};

using AdminBugReportQuery = AdminReportQuery<AdminBugReportFilters>;
using AdminBugReportList = AdminReportPages<protocol::OnlineAdminBugReportPage, AdminBugReportFilters>;

}  // namespace zelk::online::admin
