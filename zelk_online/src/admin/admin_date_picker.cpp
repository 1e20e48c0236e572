/*
 * Computes the month grid of a date picker and keeps its state: two limits, the selected date and
 * the month shown. Setters and month steps change that state and signal it; days() then builds the
 * grid anew from it on each read. An invalid limit means no limit on that side.
 */
#include "admin/admin_date_picker.h"

#include "localization/application_localization_controller.h"
#include "localization/filled_texts.h"

#include <QVariantMap>

#include <array>

namespace zelk::online::admin {

std::vector<AdminCalendarDay> adminCalendarDays(int year, int month, const QDate& first, const QDate& last) {
  // For January 2027, whose first is a Friday (day 5), the step back is 1 - 5 = -4 days, to 28
  // December 2026; the 42 cells then end on 7 February.
  const QDate firstOfMonth(year, month, 1);
  // Weeks start on Monday (day 1 of the week).
  QDate day = firstOfMonth.addDays(1 - firstOfMonth.dayOfWeek());
  std::vector<AdminCalendarDay> days;
  days.reserve(42);
  for (int index = 0; index < 42; ++index, day = day.addDays(1)) {
    days.push_back({.date = day,
                    .inMonth = day.month() == month,
                    .enabled = (!first.isValid() || day >= first) && (!last.isValid() || day <= last)});
  }
  return days;
}

QString adminCalendarMonthTitle(int year, int month) {
  static const std::array<const char*, 12> names{
      appTextKey("January"), appTextKey("February"), appTextKey("March"),     appTextKey("April"),
      appTextKey("May"),     appTextKey("June"),     appTextKey("July"),      appTextKey("August"),
      appTextKey("September"), appTextKey("October"), appTextKey("November"), appTextKey("December")};
  // month counts from 1, the array from 0; a month outside 1 to 12 must not get here.
  return appTr(QString::fromLatin1(names[static_cast<std::size_t>(month - 1)])) + QLatin1Char(' ') +
         QString::number(year);
}

void AdminDatePickerModel::setFirstDate(const QDate& date) {
  if (date == first_) return;
  first_ = date;
  Q_EMIT rangeChanged();
  // The cells and the month buttons depend on the limits, and their properties listen to
  // monthChanged.
  Q_EMIT monthChanged();
}

void AdminDatePickerModel::setLastDate(const QDate& date) {
  if (date == last_) return;
  last_ = date;
  Q_EMIT rangeChanged();
  Q_EMIT monthChanged();
}

void AdminDatePickerModel::setSelectedDate(const QDate& date) {
  if (date == selected_) return;
  selected_ = date;
  // An invalid date clears the selection and leaves the month shown as it is.
  if (date.isValid()) showMonthOf(date);
  Q_EMIT selectedDateChanged();
  Q_EMIT monthChanged();
}

void AdminDatePickerModel::showMonthOf(const QDate& date) {
  year_ = date.year();
  month_ = date.month();
}

QVariantList AdminDatePickerModel::days() const {
  QVariantList list;
  for (const auto& day : adminCalendarDays(year_, month_, first_, last_)) {
    list.append(QVariantMap{{QStringLiteral("date"), day.date},
                            {QStringLiteral("day"), day.date.day()},
                            {QStringLiteral("inMonth"), day.inMonth},
                            {QStringLiteral("enabled"), day.enabled},
                            {QStringLiteral("selected"), day.date == selected_}});
  }
  return list;
}

bool AdminDatePickerModel::canShowPrevious() const {
  // With a first date of 15 March, April can go back (1 April is later) but March cannot.
  return !first_.isValid() || QDate(year_, month_, 1) > first_;
}

bool AdminDatePickerModel::canShowNext() const {
  // The next month is open if its first day is allowed: from January, a last date of 1 February
  // opens February, 31 January does not.
  return !last_.isValid() || QDate(year_, month_, 1).addMonths(1) <= last_;
}

void AdminDatePickerModel::showPreviousMonth() {
  if (!canShowPrevious()) return;
  showMonthOf(QDate(year_, month_, 1).addMonths(-1));
  Q_EMIT monthChanged();
}

void AdminDatePickerModel::showNextMonth() {
  if (!canShowNext()) return;
  showMonthOf(QDate(year_, month_, 1).addMonths(1));
  Q_EMIT monthChanged();
}

bool AdminDatePickerModel::pickable(const QDate& date) const {
  return date.isValid() && (!first_.isValid() || date >= first_) && (!last_.isValid() || date <= last_);
}

}  // namespace zelk::online::admin
