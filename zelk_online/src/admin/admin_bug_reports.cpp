#include "admin/admin_bug_reports.h"

#include "localization/application_localization_controller.h"

#include <QDateTime>

namespace zelk::online::admin {
namespace {

QDateTime adminBugLocalTime(protocol::UtcDateTime time) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
  return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toLocalTime();
}

}  // namespace

QString adminBugStatusLabel(protocol::OnlineBugReportStatus status) {
  switch (status) {
    case protocol::OnlineBugReportStatus::inProgress:
      return appTr(QStringLiteral("In progress"));
    case protocol::OnlineBugReportStatus::closed:
      return appTr(QStringLiteral("Closed"));
    case protocol::OnlineBugReportStatus::newReport:
      break;
  }
  return appTr(QStringLiteral("New"));
}

QString adminBugCategoryLabel(protocol::OnlineBugReportCategory category) {
  return category == protocol::OnlineBugReportCategory::animation ? appTr(QStringLiteral("Animation"))
                                                                  : appTr(QStringLiteral("Rules"));
}

QString adminBugScopeLabel(protocol::OnlineBugReportScope scope) {
  return scope == protocol::OnlineBugReportScope::card ? appTr(QStringLiteral("Card")) : appTr(QStringLiteral("Global"));
}

QString adminBugShortDate(protocol::UtcDateTime time) {
  return adminBugLocalTime(time).toString(QStringLiteral("dd/MM HH:mm"));
}

QString adminBugFullDate(protocol::UtcDateTime time) {
  return adminBugLocalTime(time).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

QString adminBugRowSubtitle(const protocol::OnlineAdminBugReport& report) {
  const auto reporter = report.reporterUsername ? QString::fromStdString(*report.reporterUsername)
                                                : appTr(QStringLiteral("Anonymous"));
  return reporter + QStringLiteral(" · ") + adminBugCategoryLabel(report.category) + QStringLiteral(" · ") +
         adminBugShortDate(report.createdAtUtc);
}

}  // namespace zelk::online::admin
