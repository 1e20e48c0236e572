/*
 * Checks the date and time labels shown to players: hour and minute, a compact form, and a
 * friendly form that says Today or Yesterday. The labels depend on the calendar day in a given
 * time zone, not on the hours that have passed. The zone and the current time are passed in, so
 * the results do not depend on the machine or the day of the run.
 */
#include "localization/friendly_date_labels.h"

#include <gtest/gtest.h>

#include "support/french_catalogue.h"

namespace zelk::online {
namespace friendly_date_labels_test {

const QTimeZone paris("Europe/Paris");

QDateTime parisTime(int year, int month, int day, int hour, int minute) {
  return QDateTime(QDate(year, month, day), QTime(hour, minute), paris);
}

TEST(FriendlyDateLabels, TimeOfDayAndCompactDateUseTheLocalZone) {
  EXPECT_EQ(timeOfDayLabel(parisTime(2026, 3, 7, 9, 5), paris), "09:05");
  EXPECT_EQ(timeOfDayLabel(parisTime(2026, 3, 7, 23, 40), paris), "23:40");
  EXPECT_EQ(compactDateTimeLabel(parisTime(2026, 3, 7, 18, 30), paris), QString::fromUtf8("07/03 · 18:30"));
  // 23:30 UTC on 6 March is already 7 March in Paris.
  const QDateTime utc(QDate(2026, 3, 6), QTime(23, 30), Qt::UTC);
  EXPECT_EQ(compactDateTimeLabel(utc, paris), QString::fromUtf8("07/03 · 00:30"));
}

struct DateCase {
  QDateTime instant;
  const char* label;
};

TEST(FriendlyDateLabels, NamesTodayAndYesterdayAndWritesOtherDatesInFull) {
  // One minute past midnight separates calendar days from elapsed time: 23:59 is only two minutes
  // earlier, yet it is Yesterday. The UTC case is 00:30 on 7 March in Paris, so it is Today even
  // though it lies after now. A later date gets no special word.
  const QDateTime now = parisTime(2026, 3, 7, 0, 1);
  const DateCase cases[] = {
      {parisTime(2026, 3, 7, 0, 0), "Today"},
      {parisTime(2026, 3, 6, 23, 59), "Yesterday"},
      {QDateTime(QDate(2026, 3, 6), QTime(23, 30), Qt::UTC), "Today"},
      {parisTime(2026, 3, 5, 12, 0), "5 March 2026"},
      {parisTime(2026, 3, 8, 12, 0), "8 March 2026"},
      {parisTime(2025, 12, 31, 12, 0), "31 December 2025"},
  };
  for (const auto& testCase : cases) {
    EXPECT_EQ(friendlyDateLabel(testCase.instant, now, paris), testCase.label)
        << testCase.instant.toString(Qt::ISODate).toStdString();
  }
}

TEST(FriendlyDateLabels, CountsCalendarDaysAcrossTheDaylightSavingChange) {
  // 29 March 2026 has 23 hours in Paris.
  EXPECT_EQ(friendlyDateLabel(parisTime(2026, 3, 29, 1, 0), parisTime(2026, 3, 30, 0, 30), paris), "Yesterday");
  // Only 35.5 hours lie between these times, so dividing by 24 would give one day and the wrong
  // label, Yesterday. Counting dates gives two days.
  EXPECT_EQ(friendlyDateLabel(parisTime(2026, 3, 28, 12, 0), parisTime(2026, 3, 30, 0, 30), paris), "28 March 2026");
}

TEST(FriendlyDateLabels, NameTheMonthInTheLanguageShown) {
  // Only the month name is looked up; the day and the year are placed around it.
  test::FrenchCatalogue french(R"({"March": {"fr": "Mars"}})");
  EXPECT_EQ(friendlyDateLabel(parisTime(2026, 3, 5, 12, 0), parisTime(2026, 3, 10, 9, 0), paris), "5 Mars 2026");
}

}  // namespace friendly_date_labels_test
}  // namespace zelk::online
