/*
 * Converts between ISO-8601 text and UTC instants of microsecond precision. Parsing has two
 * stages: a scanner walks the text once and yields raw fields with an optional offset, then the
 * fields are checked against calendar and clock and become an instant, through the offset or
 * through the C library's local time. Formatting and parsing share one range test, so an instant
 * that was parsed can also be written. Bad text raises a FormatException that quotes the whole
 * input.
 */
#include "json_date_time.h"

#include "json_errors.h"

#include <cstdio>
#include <ctime>
#include <optional>

namespace zelk::protocol {
namespace {

using namespace std::chrono;

// A forward-only cursor over the text. The accepting methods advance only on a match, so a failed
// attempt leaves the position where the next alternative can try. It holds a view, so the text
// must outlive the scanner.
class DateTimeScanner {
 public:
  explicit DateTimeScanner(std::string_view text) : text_(text) {}

  [[nodiscard]] bool atEnd() const { return position_ == text_.size(); }
  [[nodiscard]] bool peek(char c) const { return position_ < text_.size() && text_[position_] == c; }
  [[nodiscard]] bool peekDigit() const {
    return position_ < text_.size() && text_[position_] >= '0' && text_[position_] <= '9';
  }
  bool accept(char c) {
    if (!peek(c)) return false;
    ++position_;
    return true;
  }
  std::optional<char> acceptOneOf(std::string_view choices) {
    if (position_ < text_.size() && choices.find(text_[position_]) != std::string_view::npos) {
      return text_[position_++];
    }
    return std::nullopt;
  }
  // Exactly `count` digits, or nothing is consumed.
  std::optional<int> digits(std::size_t count) {
    if (position_ + count > text_.size()) return std::nullopt;
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const char c = text_[position_ + i];
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + (c - '0');
    }
    position_ += count;
    return value;
  }
  // Takes however many digits follow, possibly none, so the caller has to check the length.
  std::string_view digitRun() {
    const auto start = position_;
    while (peekDigit()) ++position_;
    return text_.substr(start, position_ - start);
  }

 private:
  std::string_view text_;
  std::size_t position_ = 0;
};

[[noreturn]] void invalid(std::string_view text) {
  throw FormatException("Invalid date format: " + std::string(text));
}

// The calendar types hold a year in 16 bits; every instant inside these years
// has a text that reads back to it, and nothing outside them does.
constexpr int earliestYear = -32767;
constexpr int latestYear = 32767;
constexpr UtcDateTime earliestInstant{sys_days{year{earliestYear} / January / 1}};
// An exclusive bound: the last microsecond of December 31 is still inside the range, and the
// midnight after it is not.
constexpr UtcDateTime endOfLatestYear{sys_days{year{latestYear} / December / 31} + days{1}};

bool writable(UtcDateTime time) { return time >= earliestInstant && time < endOfLatestYear; }

// The values as read. While scanning, only the offset is held to its range; the date and clock
// fields may still be impossible, such as month 13, until parseIsoDateTime checks them. The
// defaults stand for parts the text leaves out, so a date alone means local midnight.
struct ParsedFields {
  int year = 0;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  std::int64_t microsecond = 0;
  // Offset east of UTC in minutes; none means local time.
  std::optional<int> offsetMinutes;
};

ParsedFields scanFields(std::string_view text) {
  DateTimeScanner scan(text);
  ParsedFields fields;

  // A signed (expanded) year has four to six digits and is always followed by
  // a hyphen; a plain year has four, and the date may then be packed.
  int sign = 1;
  int yearValue = 0;
  if (const auto signChar = scan.acceptOneOf("+-")) {
    sign = *signChar == '-' ? -1 : 1;
    const auto run = scan.digitRun();
    if (run.size() < 4 || run.size() > 6 || !scan.peek('-')) invalid(text);
    for (const char c : run) yearValue = yearValue * 10 + (c - '0');
  } else {
    const auto year = scan.digits(4);
    if (!year) invalid(text);
    yearValue = *year;
  }
  // The first hyphen settles the form for the whole date: 2024-03-05 and 20240305 are read, while
  // 2024-0305 and 202403-05 are refused.
  const bool hyphenated = scan.accept('-');
  const auto month = scan.digits(2);
  if (!month) invalid(text);
  if (hyphenated && !scan.accept('-')) invalid(text);
  const auto day = scan.digits(2);
  if (!day) invalid(text);
  fields.year = sign * yearValue;
  fields.month = *month;
  fields.day = *day;
  if (scan.atEnd()) {
    return fields;
  }
  if (!scan.acceptOneOf("T ")) invalid(text);
  const auto hour = scan.digits(2);
  if (!hour) invalid(text);
  fields.hour = *hour;
  // After a colon two digits must follow. Without one, a digit starts the packed form, as in 1230,
  // and anything else means the part is absent. A lone digit, as in T123, gives none without being
  // consumed, so the check for the end of the text refuses it.
  const auto twoDigitsAfterOptionalColon = [&]() -> std::optional<int> {
    if (scan.accept(':')) {
      const auto value = scan.digits(2);
      if (!value) invalid(text);
      return value;
    }
    return scan.peekDigit() ? scan.digits(2) : std::nullopt;
  };
  if (const auto minute = twoDigitsAfterOptionalColon()) {
    fields.minute = *minute;
    if (const auto second = twoDigitsAfterOptionalColon()) {
      fields.second = *second;
      if (scan.acceptOneOf(".,")) {
        const auto fraction = scan.digitRun();
        if (fraction.empty()) invalid(text);
        std::int64_t micros = 0;
        // Runs over six places whatever the length of the fraction, padding with zeros or dropping
        // the rest: .5 gives 500000 and .1234567 gives 123456.
        for (std::size_t i = 0; i < 6; ++i) {
          micros = micros * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
        }
        fields.microsecond = micros;
      }
    }
  }
  // A space may stand only before a zone designator.
  const bool spaced = scan.accept(' ');
  if (scan.acceptOneOf("zZ")) {
    fields.offsetMinutes = 0;
  } else if (const auto offsetSign = scan.acceptOneOf("+-")) {
    const auto offsetHours = scan.digits(2);
    if (!offsetHours || *offsetHours > 23) invalid(text);
    int offsetMinutes = 0;
    // The minutes of an offset may be absent, packed or behind a colon: +05, +0530 and +05:30 are
    // all read.
    if (scan.accept(':') || scan.peekDigit()) {
      const auto minutes = scan.digits(2);
      if (!minutes || *minutes > 59) invalid(text);
      offsetMinutes = *minutes;
    }
    // The sign applies to hours and minutes together: +05:30 gives 330 and -05:30 gives -330.
    const int total = *offsetHours * 60 + offsetMinutes;
    fields.offsetMinutes = *offsetSign == '-' ? -total : total;
  } else if (spaced) {
    invalid(text);
  }
  if (!scan.atEnd()) invalid(text);
  return fields;
}

}  // namespace

std::string formatUtcDateTime(UtcDateTime time) {
  if (!writable(time)) {
    throw FormatException("A date-time outside the years " + std::to_string(earliestYear) + " to " +
                          std::to_string(latestYear) + " has no text form.");
  }
  // floor rounds toward the past, which keeps the time of day from going negative before 1970: one
  // microsecond before the epoch becomes 1969-12-31 at 23:59:59.999999. A plain duration cast
  // would round toward zero and pick the wrong day.
  const auto dayPoint = floor<days>(time);
  const year_month_day date{dayPoint};
  const hh_mm_ss<microseconds> clock{time - dayPoint};
  const int yearValue = static_cast<int>(date.year());
  const auto micros = clock.subseconds().count();

  char buffer[48];
  int written = 0;
  // Outside four digits the year takes the signed form that scanFields reads back: 12024 becomes
  // +012024 and -5 becomes -000005.
  if (yearValue >= 0 && yearValue <= 9999) {
    written = std::snprintf(buffer, sizeof buffer, "%04d", yearValue);
  } else {
    written = std::snprintf(buffer, sizeof buffer, "%c%06d", yearValue < 0 ? '-' : '+',
                            yearValue < 0 ? -yearValue : yearValue);
  }
  written += std::snprintf(buffer + written, sizeof buffer - written, "-%02u-%02uT%02d:%02d:%02d.%03d",
                           static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                           static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                           static_cast<int>(clock.seconds().count()), static_cast<int>(micros / 1000));
  // The extra digits continue the same fraction: 1500 microseconds print as .001500, and 2000 as
  // .002 alone.
  if (micros % 1000 != 0) {
    written += std::snprintf(buffer + written, sizeof buffer - written, "%03d", static_cast<int>(micros % 1000));
  }
  std::string result(buffer, static_cast<std::size_t>(written));
  result += 'Z';
  return result;
}

UtcDateTime parseIsoDateTime(std::string_view text) {
  const auto fields = scanFields(text);
  // Before any arithmetic: a wider year would wrap in the calendar types and
  // overflow the count of microseconds.
  if (fields.year < earliestYear || fields.year > latestYear) invalid(text);
  const year_month_day date{year{fields.year}, month{static_cast<unsigned>(fields.month)},
                            day{static_cast<unsigned>(fields.day)}};
  // ok() refuses dates the calendar lacks, such as February 30 or month 0. The hour 24 and the
  // leap second 60 are refused too.
  if (!date.ok() || fields.hour > 23 || fields.minute > 59 || fields.second > 59) invalid(text);

  if (fields.offsetMinutes) {
    const auto wallClock = sys_days{date} + hours{fields.hour} + minutes{fields.minute} + seconds{fields.second};
    // The offset counts east of UTC, so it is subtracted: 12:00+02:00 is 10:00 in UTC.
    const auto time = UtcDateTime{wallClock - minutes{*fields.offsetMinutes}} + microseconds{fields.microsecond};
    // An offset can carry the last or first day of the range into a year that
    // could not be written back.
    if (!writable(time)) invalid(text);
    return time;
  }
  // No zone designator: the machine's local time, daylight saving decided by the
  // C library for that date.
  std::tm local{};
  // std::tm counts years from 1900 and months from 0. It also ends at whole seconds, which is why
  // the microseconds are added after the conversion.
  local.tm_year = fields.year - 1900;
  local.tm_mon = fields.month - 1;
  local.tm_mday = fields.day;
  local.tm_hour = fields.hour;
  local.tm_min = fields.minute;
  local.tm_sec = fields.second;
  local.tm_isdst = -1;
  const std::time_t utcSeconds = std::mktime(&local);
  const auto time = UtcDateTime{seconds{utcSeconds}} + microseconds{fields.microsecond};
  if (!writable(time)) invalid(text);
  return time;
}

}  // namespace zelk::protocol
