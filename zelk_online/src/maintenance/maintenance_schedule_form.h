#pragma once

#include "maintenance_records.h"

#include <boost/json.hpp>

#include <QDateTime>
#include <QString>

#include <chrono>
#include <optional>
#include <variant>

namespace zelk::online::maintenance {

inline const QString defaultMaintenanceMessage =
    QStringLiteral("Maintenance will start soon. Matches in progress may finish.");
inline const QString defaultMaintenanceLeadText = QStringLiteral("60");
inline constexpr std::chrono::seconds maintenanceWindowLength{1800};
inline constexpr int maintenanceMinimumLeadMinutes = 37;
inline constexpr int maintenanceMaximumLeadMinutes = 1440;

// Two hours from now, to the minute: 14:37:52 gives 16:37.
[[nodiscard]] QDateTime maintenanceDefaultStart(const QDateTime& localNow);

// The countdown of the saved window: "00:00", "59:59", "26:05:09".
[[nodiscard]] QString maintenanceSummaryDuration(std::chrono::seconds remaining);
// "31/01/2026", "09:05", "31/01/2026 at 09:05".
[[nodiscard]] QString maintenanceDateLabel(const QDateTime& local);
[[nodiscard]] QString maintenanceTimeLabel(const QDateTime& local);

// What the form holds when the administrator saves.
struct MaintenanceScheduleForm {
  QDateTime start;  // local, to the minute
  QString leadText;
  QString message;
};

// The request to send, or the message the form shows: the date is checked first, then the
// notice period, then the release to promote.
[[nodiscard]] std::variant<protocol::OnlineMaintenanceScheduleRequest, QString> maintenanceScheduleRequest(
    const MaintenanceScheduleForm& form, const QDateTime& utcNow, const boost::json::object* pipeline,
    const std::optional<protocol::OnlineAdminMaintenanceSnapshot>& snapshot);

}  // namespace zelk::online::maintenance
