#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace zelk::online::admin {

// One day cell of the month grid.
struct AdminCalendarDay {
  QDate date;
  bool inMonth = false;
  bool enabled = false;
};

// The 42 days (six weeks from Monday) around `month` of `year`, each enabled only between
// `first` and `last` included.
[[nodiscard]] std::vector<AdminCalendarDay> adminCalendarDays(int year, int month, const QDate& first, const QDate& last);
// "January 2027".
[[nodiscard]] QString adminCalendarMonthTitle(int year, int month);

// The staff screens' own date picker (the toolkit has none): a month at a time between a first
// and a last date, opened on the given date.
class AdminDatePickerModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QDate firstDate READ firstDate WRITE setFirstDate NOTIFY rangeChanged)
  Q_PROPERTY(QDate lastDate READ lastDate WRITE setLastDate NOTIFY rangeChanged)
  Q_PROPERTY(QDate selectedDate READ selectedDate WRITE setSelectedDate NOTIFY selectedDateChanged)
  Q_PROPERTY(QString monthTitle READ monthTitle NOTIFY monthChanged)
  Q_PROPERTY(QVariantList days READ days NOTIFY monthChanged)
  Q_PROPERTY(bool canShowPrevious READ canShowPrevious NOTIFY monthChanged)
  Q_PROPERTY(bool canShowNext READ canShowNext NOTIFY monthChanged)

 public:
  using QObject::QObject;

  QDate firstDate() const { return first_; }
  void setFirstDate(const QDate& date);
  QDate lastDate() const { return last_; }
  void setLastDate(const QDate& date);
  QDate selectedDate() const { return selected_; }
  // Also shows the month of that date.
  void setSelectedDate(const QDate& date);
  QString monthTitle() const { return adminCalendarMonthTitle(year_, month_); }
  // Maps of "date", "day", "inMonth", "enabled" and "selected".
  QVariantList days() const;
  bool canShowPrevious() const;
  bool canShowNext() const;
  Q_INVOKABLE void showPreviousMonth();
  Q_INVOKABLE void showNextMonth();
  // True when the date may be picked.
  Q_INVOKABLE bool pickable(const QDate& date) const;

 Q_SIGNALS:
  void rangeChanged();
  void selectedDateChanged();
  void monthChanged();

 private:
  void showMonthOf(const QDate& date);

  QDate first_;
  QDate last_;
  QDate selected_;
  int year_ = 2000;
  int month_ = 1;
};

}  // namespace zelk::online::admin
