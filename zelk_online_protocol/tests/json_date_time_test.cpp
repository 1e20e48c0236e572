/*
 * Checks parseIsoDateTime and formatUtcDateTime against instants built by a small helper, all in
 * UTC with microsecond precision. Text with a zone is converted to UTC, and text without one is
 * read in the process's local zone, which a fixture pins through the TZ variable. Malformed text
 * and instants outside the supported years raise FormatException in both directions.
 */
#include "json_date_time.h"
#include "json_errors.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace zelk::protocol {
namespace json_date_time_test {

using namespace std::chrono;

// Adds the fields up without checking them, so callers pass real dates and times. The last
// argument is the whole fraction in microseconds: 120005 means .120005, not 5 on top of 120
// milliseconds.
UtcDateTime at(int y, unsigned m, unsigned d, int h, int min, int s, int micros = 0) {
  return UtcDateTime{sys_days{year{y} / m / d} + hours{h} + minutes{min} + seconds{s}} + microseconds{micros};
}

// Three digits are enough while the microseconds divide by 1000, as 120000 does; 120005 leaves 5
// over and takes six.
TEST(JsonDateTime, WritesMillisecondsAlwaysAndMicrosecondsOnlyWhenSet) {
  EXPECT_EQ(formatUtcDateTime(at(2024, 3, 1, 10, 0, 0)), "2024-03-01T10:00:00.000Z");
  EXPECT_EQ(formatUtcDateTime(at(2024, 3, 1, 10, 0, 0, 120000)), "2024-03-01T10:00:00.120Z");
  EXPECT_EQ(formatUtcDateTime(at(2024, 3, 1, 10, 0, 0, 120005)), "2024-03-01T10:00:00.120005Z");
  EXPECT_EQ(formatUtcDateTime(utcEpoch), "1970-01-01T00:00:00.000Z");
  // This instant lies one millisecond before the epoch, so its count is negative and has to be
  // rounded down, not toward zero, to land in 1969.
  EXPECT_EQ(formatUtcDateTime(at(1969, 12, 31, 23, 59, 59, 999000)), "1969-12-31T23:59:59.999Z");
}

TEST(JsonDateTime, ReadsTheIsoFormsAndConvertsOffsetsToUtc) {
  // Digits past the sixth are cut, not rounded: .123456789 gives 123456 microseconds. An offset is
  // subtracted to reach UTC, so 12:30 at +02:30 and 08:00 at -0200 are both 10:00.
  const struct {
    const char* text;
    UtcDateTime expected;
  } cases[] = {
      {"2024-03-01T10:00:00Z", at(2024, 3, 1, 10, 0, 0)},
      {"2024-03-01T10:00:00.5Z", at(2024, 3, 1, 10, 0, 0, 500000)},
      {"2024-03-01T10:00:00,123456789z", at(2024, 3, 1, 10, 0, 0, 123456)},
      {"2024-03-01 10:00Z", at(2024, 3, 1, 10, 0, 0)},
      {"20240301T1000Z", at(2024, 3, 1, 10, 0, 0)},
      {"2024-03-01T12:30:00+02:30", at(2024, 3, 1, 10, 0, 0)},
      {"2024-03-01T08:00:00-0200", at(2024, 3, 1, 10, 0, 0)},
      {"2024-03-01T11:00:00 +01", at(2024, 3, 1, 10, 0, 0)},
  };
  for (const auto& testCase : cases) {
    EXPECT_EQ(parseIsoDateTime(testCase.text), testCase.expected) << testCase.text;
  }
}

TEST(JsonDateTime, RefusesMalformedTextAndFieldsOutOfRange) {
  // Some of these have the right shape but name no real time, such as 30 February or hour 24.
  // Others break off after a point, a colon or a one-digit offset, or carry a stray space at
  // either end.
  for (const auto* text : {"", "soon", "2024-3-01", "2024-02-30T00:00:00Z", "2024-01-01T24:00:00Z",
                           "2024-01-01T10:61Z", "2024-01-01T10:00:00.Z", "2024-01-01T10:00:00Zjunk",
                           "2024-01-01T10:00:00+2", "2024-01-01T10:00:00+02:", "2024-01-01T10:00 ",
                           " 2024-01-01"}) {
    EXPECT_THROW((void)parseIsoDateTime(text), FormatException) << text;
  }
}

TEST(JsonDateTime, ReadsAndWritesEveryYearOfItsRangeAndRefusesYearsBeyondIt) {
  // Signed years take six digits, and each text must come back unchanged.
  for (const auto* text : {"+032767-12-31T23:59:59.999999Z", "-032767-01-01T00:00:00.000Z", "+010000-01-01T00:00:00.000Z",
                           "-000001-06-30T12:00:00.000Z", "0000-01-01T00:00:00.000Z"}) {
    EXPECT_EQ(formatUtcDateTime(parseIsoDateTime(text)), text);
  }
  // Years that used to wrap through 16 bits, or to overflow the microseconds
  // of a local time, and offsets that carry an instant out of the range.
  for (const auto* text : {"+092345-01-01T00:00:00Z", "+100000-01-01T00:00:00Z", "-032768-12-31T00:00:00Z",
                           "+513086-02-06", "+999999-01-01T00:00:00", "+032767-12-31T23:00:00-14:00",
                           "-032767-01-01T00:30:00+01:00"}) {
    // The last two texts have a year in range but leave it in UTC: 23:00 at -14:00 is 13:00 on the
    // next day, in year 32768.
    EXPECT_THROW((void)parseIsoDateTime(text), FormatException) << text;
  }
  EXPECT_THROW((void)formatUtcDateTime(at(32767, 12, 31, 0, 0, 0) + days{1}), FormatException);
  EXPECT_THROW((void)formatUtcDateTime(at(-32767, 1, 1, 0, 0, 0) - microseconds{1}), FormatException);
}

// Changes TZ for the whole process, so the earlier value is put back after each test.
class LocalZone : public ::testing::Test {
 protected:
  void SetUp() override {
    // The value is copied because the setenv below may invalidate the pointer getenv returned.
    if (const char* zone = std::getenv("TZ")) saved_ = zone;
    // Two hours east of UTC all year, so no time zone database is needed.
    setenv("TZ", "ZLK-2", 1);
    // The C library takes up the changed TZ here. In the POSIX form the number is what must be
    // added to local time to reach UTC, hence the minus for a zone to the east.
    tzset();
  }
  void TearDown() override {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  // Empty when TZ was not set at all, which is restored by unsetting it rather than by storing an
  // empty text.
  std::optional<std::string> saved_;
};

TEST_F(LocalZone, TextWithoutZoneIsLocalTime) {
  EXPECT_EQ(parseIsoDateTime("2024-03-01T12:00:00"), at(2024, 3, 1, 10, 0, 0));
  // A date alone means local midnight, which is 22:00 UTC on the day before, here the leap day.
  EXPECT_EQ(parseIsoDateTime("2024-03-01"), at(2024, 2, 29, 22, 0, 0));
  EXPECT_EQ(parseIsoDateTime("+032767-12-31T01:59:59"), at(32767, 12, 30, 23, 59, 59));
}

}  // namespace json_date_time_test
}  // namespace zelk::protocol
