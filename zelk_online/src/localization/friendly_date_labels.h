#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

namespace zelk::online {

// Short English labels beside messages and matches, in the given time zone
// (the machine's by default); callers show them through text lookup.

// "09:05": hour and minute on the 24-hour clock.
QString timeOfDayLabel(const QDateTime& instant, const QTimeZone& zone = QTimeZone::systemTimeZone());
// "07/03 · 18:30": day and month, then the time of day.
QString compactDateTimeLabel(const QDateTime& instant, const QTimeZone& zone = QTimeZone::systemTimeZone());
// "Today", "Yesterday", else the full date as "5 March 2026" (also for dates after today), its
// month already in the language shown.
QString friendlyDateLabel(const QDateTime& instant, const QDateTime& now = QDateTime::currentDateTimeUtc(),
                          const QTimeZone& zone = QTimeZone::systemTimeZone());

}  // namespace zelk::online
