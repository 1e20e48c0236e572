/*
 * Builds short time and date labels after moving an instant into the requested time zone. The
 * month name is looked up here because it sits inside a longer date, while "Today" and "Yesterday"
 * are returned in English for the caller to look up.
 */
#include "localization/friendly_date_labels.h"

#include "localization/application_localization_controller.h"

#include <array>

namespace zelk::online {
namespace {

constexpr std::array<const char*, 12> monthNames{"January", "February", "March",     "April",   "May",      "June",
                                                  "July",    "August",   "September", "October", "November", "December"};

QString twoDigits(int number) { return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')); }

}  // namespace

QString timeOfDayLabel(const QDateTime& instant, const QTimeZone& zone) {
  const QTime time = instant.toTimeZone(zone).time();
  return twoDigits(time.hour()) + QLatin1Char(':') + twoDigits(time.minute());
}

QString compactDateTimeLabel(const QDateTime& instant, const QTimeZone& zone) {
  const QDate date = instant.toTimeZone(zone).date();
  return twoDigits(date.day()) + QLatin1Char('/') + twoDigits(date.month()) + QStringLiteral(" · ") +
         timeOfDayLabel(instant, zone);
}

QString friendlyDateLabel(const QDateTime& instant, const QDateTime& now, const QTimeZone& zone) {
  const QDate date = instant.toTimeZone(zone).date();
  // Calendar days, not elapsed hours: a day that loses an hour to daylight
  // saving time is still a whole day back.
  const qint64 daysAgo = date.daysTo(now.toTimeZone(zone).date());
  if (daysAgo == 0) return QStringLiteral("Today");
  if (daysAgo == 1) return QStringLiteral("Yesterday");
  // A date after today gives a negative daysAgo and also ends here. Months count from 1 and the
  // table from 0, so March, month 3, reads index 2.
  return QStringLiteral("%1 %2 %3")
      .arg(date.day())
      .arg(appTr(QString::fromLatin1(monthNames[static_cast<std::size_t>(date.month() - 1)])))
      .arg(date.year(), 4, 10, QLatin1Char('0'));
}

}  // namespace zelk::online
