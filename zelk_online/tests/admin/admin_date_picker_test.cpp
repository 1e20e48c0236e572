/*
 * Checks the calendar grid and the picker's month navigation on plain dates, without a window:
 * which days a month view holds, which of them can be picked, and where paging stops.
 */
#include <gtest/gtest.h>

#include "admin/admin_date_picker.h"

namespace zelk::online::admin {
namespace admin_date_picker_test {

TEST(AdminCalendarDaysTest, SixWeeksFromTheMondayBeforeTheFirstWithTheRangeEnabled) {
  // 1 January 2027 is a Friday.
  const auto days = adminCalendarDays(2027, 1, QDate(2027, 1, 10), QDate(2027, 1, 20));
  ASSERT_EQ(days.size(), 42U);
  EXPECT_EQ(days.front().date, QDate(2026, 12, 28));
  EXPECT_FALSE(days.front().inMonth);
  EXPECT_TRUE(days[4].inMonth);
  for (const auto& day : days) {
    EXPECT_EQ(day.enabled, day.date >= QDate(2027, 1, 10) && day.date <= QDate(2027, 1, 20))
        << day.date.toString(Qt::ISODate).toStdString();
  }
}

TEST(AdminDatePickerModelTest, OpensOnTheSelectedMonthAndStaysWithinTheRange) {
  AdminDatePickerModel picker;
  picker.setFirstDate(QDate(2026, 12, 16));
  picker.setLastDate(QDate(2027, 2, 3));
  picker.setSelectedDate(QDate(2027, 1, 31));
  EXPECT_EQ(picker.monthTitle(), QStringLiteral("January 2027"));
  picker.showNextMonth();
  EXPECT_EQ(picker.monthTitle(), QStringLiteral("February 2027"));
  EXPECT_FALSE(picker.canShowNext());
  // The last date lies in February, so a further step must change nothing.
  picker.showNextMonth();
  EXPECT_EQ(picker.monthTitle(), QStringLiteral("February 2027"));
  picker.showPreviousMonth();
  picker.showPreviousMonth();
  EXPECT_EQ(picker.monthTitle(), QStringLiteral("December 2026"));
  EXPECT_FALSE(picker.canShowPrevious());
  // Both ends of the range can be picked; the day before the first and the day after the last
  // cannot.
  EXPECT_FALSE(picker.pickable(QDate(2026, 12, 15)));
  EXPECT_TRUE(picker.pickable(QDate(2026, 12, 16)));
  EXPECT_FALSE(picker.pickable(QDate(2027, 2, 4)));
}

}  // namespace admin_date_picker_test
}  // namespace zelk::online::admin
