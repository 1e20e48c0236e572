/*
 * Prepares the maintenance form's default start and labels, and turns the filled form into a
 * schedule request. Validation stops at the first failure and returns a translated message in
 * place of the request. Times are handled as local for display and converted to UTC for the
 * request.
 */
#include "maintenance/maintenance_schedule_form.h"

#include "localization/application_localization_controller.h"
#include "wire_text.h"

namespace zelk::online::maintenance {
namespace {

QString maintenanceScheduleFormTwoDigits(long long value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

// Goes through milliseconds since the epoch, so the instant is right whatever time zone the
// QDateTime carries.
protocol::UtcDateTime utcOf(const QDateTime& time) {
  return protocol::UtcDateTime{std::chrono::milliseconds(time.toMSecsSinceEpoch())};
}

}  // namespace

// Rebuilding the time from hour and minute drops seconds and milliseconds. The date follows the
// addition: 23:10:40 gives 01:10 on the next day.
QDateTime maintenanceDefaultStart(const QDateTime& localNow) {
  auto start = localNow.addSecs(7200);
  start.setTime(QTime(start.time().hour(), start.time().minute()));
  return start;
}

// Hours are not folded into days: 93,909 seconds is 26 hours with 309 seconds left, hence
// "26:05:09". Under an hour the hour field is omitted.
QString maintenanceSummaryDuration(std::chrono::seconds remaining) {
  if (remaining.count() <= 0) return QStringLiteral("00:00");
  const auto total = remaining.count();
  const auto hours = total / 3600;
  const auto minutes = total % 3600 / 60;
  const auto seconds = total % 60;
  if (hours == 0) return maintenanceScheduleFormTwoDigits(minutes) + QLatin1Char(':') + maintenanceScheduleFormTwoDigits(seconds);
  return maintenanceScheduleFormTwoDigits(hours) + QLatin1Char(':') + maintenanceScheduleFormTwoDigits(minutes) + QLatin1Char(':') + maintenanceScheduleFormTwoDigits(seconds);
}

QString maintenanceDateLabel(const QDateTime& local) {
  return maintenanceScheduleFormTwoDigits(local.date().day()) + QLatin1Char('/') + maintenanceScheduleFormTwoDigits(local.date().month()) + QLatin1Char('/') +
         QString::number(local.date().year());
}

QString maintenanceTimeLabel(const QDateTime& local) {
  return maintenanceScheduleFormTwoDigits(local.time().hour()) + QLatin1Char(':') + maintenanceScheduleFormTwoDigits(local.time().minute());
}

// The caller tells success from refusal by the type held in the variant.
std::variant<protocol::OnlineMaintenanceScheduleRequest, QString> maintenanceScheduleRequest(
    const MaintenanceScheduleForm& form, const QDateTime& utcNow, const boost::json::object* pipeline,
    const std::optional<protocol::OnlineAdminMaintenanceSnapshot>& snapshot) {
  const auto start = form.start.toUTC();
  // A start equal to the current time is refused too.
  if (!(start > utcNow)) return appTr(QStringLiteral("The date must be in the future."));
  bool whole = false;
  const int lead = form.leadText.trimmed().toInt(&whole);
  // toInt clears the flag for empty text, "60.5" or a number too large for an int, so that case is
  // tested along with the range. Both limits are accepted: 37 passes and 36 does not.
  if (!whole || lead < maintenanceMinimumLeadMinutes || lead > maintenanceMaximumLeadMinutes) {
    return appTr(QStringLiteral("The notice period must be between 37 and 1,440 minutes."));
  }
  // Stays empty when the pipeline, "development" or a textual "serverRelease" is missing, or when
  // the release is blank after trimming. One test below then covers all these cases.
  std::string release;
  if (pipeline != nullptr) {
    if (const auto* development = pipeline->if_contains("development"); development && development->is_object()) {
      if (const auto* server = development->as_object().if_contains("serverRelease"); server && server->is_string()) {
        release = std::string(protocol::trimWhiteSpace(server->get_string()));
      }
    }
  }
  if (release.empty()) return appTr(QStringLiteral("No validated DEV server release is available for PROD."));
  protocol::OnlineMaintenanceScheduleRequest request;
  request.startsAtUtc = utcOf(start);
  // The end is derived, not entered: a start at 16:37 gives an expected end at 17:07.
  request.expectedEndAtUtc = request.startsAtUtc + maintenanceWindowLength;
  request.targetRelease = release;
  request.title = "Maintenance scheduled";
  // The default message, left as prefilled in the administrator's language, is sent as the
  // catalogued English text so that every player reads it in their own language.
  const bool defaultMessage = form.message == appTrExactly(defaultMaintenanceMessage);
  // The match is exact, so a default message edited by even one space is sent as typed.
  request.playerMessage = (defaultMessage ? defaultMaintenanceMessage : form.message).toStdString();
  request.notificationLeadMinutes = lead;
  // Carries the revision of the snapshot the caller holds, or 0 when there is none.
  request.expectedRevision = snapshot ? snapshot->state.revision : 0;
  return request;
}

}  // namespace zelk::online::maintenance
