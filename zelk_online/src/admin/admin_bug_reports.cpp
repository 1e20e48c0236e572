/*
 * Turns the fields of a bug report into the texts the admin screens show. Mode, phase and room are
 * strings looked up in tables of known names, while status, category and scope are enums mapped by
 * code; both go through appTr when called, so the texts follow the language of that moment. Dates
 * are converted to local time first and then formatted.
 */
#include "admin/admin_bug_reports.h"

#include "localization/application_localization_controller.h"
#include "localization/filled_texts.h"

#include <QDateTime>

#include <array>
#include <string_view>
#include <utility>

namespace zelk::online::admin {
namespace {

// Goes through whole milliseconds since the epoch, the unit Qt takes; anything finer is cut off,
// so 7.8919 s becomes 7.891 s. The count is read as UTC before the change to local time.
QDateTime adminBugLocalTime(protocol::UtcDateTime time) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
  return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toLocalTime();
}

// The label of a value among named ones, or the value itself.
template <std::size_t N>
QString adminBugNamedLabel(const std::array<std::pair<std::string_view, const char*>, N>& names, const std::string& value) {
  // The match is exact and case-sensitive: in the phase table "main" gives the translated "Main
  // Phase", while "Main" comes back untranslated.
  for (const auto& [name, label] : names) {
    if (name == value) return appTr(QString::fromUtf8(label));
  }
  return QString::fromStdString(value);
}

// The size must equal the number of entries: a larger one still compiles and leaves entries with
// an empty name and a null label.
constexpr std::array<std::pair<std::string_view, const char*>, 7> bugModeLabels{{
    {"normal", appTextKey("Normal")},
    {"ranked", appTextKey("Ranked")},
    {"training", appTextKey("Training")},
    {"trainingSolo", appTextKey("Training Solo")},
    {"soloVsSelf", appTextKey("Solo vs Self")},
    {"replay", appTextKey("Watching a replay")},
    {"spectator", appTextKey("Spectating")},
}};

constexpr std::array<std::pair<std::string_view, const char*>, 6> bugPhaseLabels{{
    {"setup", appTextKey("Setup")},
    {"refresh", appTextKey("Refresh Phase")},
    {"draw", appTextKey("Draw Phase")},
    {"don", appTextKey("DON!! Phase")},
    {"main", appTextKey("Main Phase")},
    {"end", appTextKey("End Phase")},
}};

// The rooms of the matches a client holds by itself, named after their mode.
constexpr std::array<std::pair<std::string_view, const char*>, 1> bugLocalRoomLabels{{
    {"solo-vs-self", appTextKey("Solo vs Self")},
}};

}  // namespace

QString adminBugModeLabel(const std::string& gameMode) { return adminBugNamedLabel(bugModeLabels, gameMode); }
QString adminBugPhaseLabel(const std::string& phase) { return adminBugNamedLabel(bugPhaseLabels, phase); }
QString adminBugRoomLabel(const std::string& roomId) { return adminBugNamedLabel(bugLocalRoomLabels, roomId); }

QString adminBugStatusLabel(protocol::OnlineBugReportStatus status) {
  switch (status) {
    case protocol::OnlineBugReportStatus::inProgress:
      return appTr(QStringLiteral("In progress"));
    case protocol::OnlineBugReportStatus::closed:
      return appTr(QStringLiteral("Closed"));
    case protocol::OnlineBugReportStatus::newReport:
      // Shares the last return, so a value outside the named ones also reads "New".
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
  // Only a missing name becomes "Anonymous"; an empty one stays empty.
  const auto reporter = report.reporterUsername ? QString::fromStdString(*report.reporterUsername)
                                                : appTr(QStringLiteral("Anonymous"));
  return reporter + QStringLiteral(" · ") + adminBugCategoryLabel(report.category) + QStringLiteral(" · ") +
         adminBugShortDate(report.createdAtUtc);
}

}  // namespace zelk::online::admin
