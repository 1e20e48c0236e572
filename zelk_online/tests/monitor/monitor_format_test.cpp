/*
 * Checks the monitor's pure formatting functions against exact strings, so a change in rounding,
 * units or thresholds shows up here first. An absent figure goes in as an empty optional and must
 * come back as a placeholder or a waiting text.
 */
#include <gtest/gtest.h>

#include "monitor/monitor_format.h"

namespace zelk::online::monitor {
namespace monitor_format_test {

// The cases sit at the edges of each unit: 1023 is still bytes, 1024 turns to KiB. Small scaled
// values keep one decimal (1.5 KiB) while 102400 / 1024 reads 100 KiB without one, and TiB is the
// last unit, so 2048 TiB does not roll over.
TEST(MonitorFormatTest, BytesScaleByBinaryUnitsAndKeepTheirSign) {
  const double tebi = 1024.0 * 1024 * 1024 * 1024;
  const std::vector<std::pair<std::optional<double>, QString>> cases{
      {std::nullopt, QStringLiteral("--")},     {0.0, QStringLiteral("0 B")},
      {1023.0, QStringLiteral("1023 B")},       {1024.0, QStringLiteral("1.0 KiB")},
      {1536.0, QStringLiteral("1.5 KiB")},      {102400.0, QStringLiteral("100 KiB")},
      {262144000.0, QStringLiteral("250 MiB")}, {2048 * tebi, QStringLiteral("2048 TiB")},
      {-1536.0, QStringLiteral("-1.5 KiB")},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(formatMonitorBytes(value), expected) << expected.toStdString();
  EXPECT_EQ(formatMonitorRate(1536.0), QStringLiteral("1.5 KiB/s"));
  // 4.25 and 2.5 are exact in binary, so both are true ties. They must round away from zero to 4.3
  // and 3; rounding to even would give 4.2 and 2.
  EXPECT_EQ(formatMonitorMilliseconds(4.25), QStringLiteral("4.3 ms"));
  EXPECT_EQ(formatMonitorCount(2.5), QStringLiteral("3"));
}

// Both thresholds belong to the upper colour, and an absent load counts as green.
TEST(MonitorFormatTest, LoadColoursTurnOrangeAt65AndErrorAt85) {
  EXPECT_EQ(monitorLoadColor(64.9), MonitorLoadColor::green);
  EXPECT_EQ(monitorLoadColor(65.0), MonitorLoadColor::orange);
  EXPECT_EQ(monitorLoadColor(85.0), MonitorLoadColor::error);
  EXPECT_EQ(monitorLoadColor(std::nullopt), MonitorLoadColor::green);
}

TEST(MonitorFormatTest, NetworkHeadroomUsesTheBusiestDirection) {
  const double mebi = 1024.0 * 1024;
  // Receiving 10 and sending 30 of 100 MiB/s is 30% load, the larger of the two; adding them would
  // give 40%.
  const auto network = monitorNetworkCapacity(10 * mebi, 30 * mebi, 100 * mebi);
  ASSERT_TRUE(network.percent);
  EXPECT_DOUBLE_EQ(*network.percent, 30.0);
  EXPECT_EQ(network.stateLine, QStringLiteral("70.0 MiB/s headroom (70.0%)"));
  EXPECT_EQ(monitorNetworkCapacity(std::nullopt, std::nullopt, 100).stateLine, QStringLiteral("Waiting for sample"));
}

TEST(MonitorFormatTest, TheEventLoopRowFallsBackToA50MillisecondBudget) {
  const auto row = monitorEventLoopRow(12.0, std::nullopt);
  EXPECT_EQ(row.value, QStringLiteral("12 ms / 50 ms"));
  EXPECT_EQ(row.detail, QStringLiteral("Time budget remaining: 38 ms"));
  EXPECT_DOUBLE_EQ(*row.percent, 24.0);
}

// With 12 GiB used of 10, the percent text, the bar and the free bytes are clamped, but the
// bracket is the plain 100 - 120 = -20%.
TEST(MonitorFormatTest, AnOverfullMemoryCardShowsAFullBarAndANegativeBracket) {
  const auto card = monitorByteCapacity(12.0 * 1024 * 1024 * 1024, 10.0 * 1024 * 1024 * 1024, 120.0);
  EXPECT_EQ(card.percentText, QStringLiteral("100.0%"));
  EXPECT_DOUBLE_EQ(card.barFill, 1.0);
  EXPECT_EQ(card.stateLine, QStringLiteral("0 B free (-20.0%)"));
  EXPECT_EQ(monitorByteCapacity(std::nullopt, 10.0, 50.0).stateLine, QStringLiteral("Capacity unavailable"));
}

}  // namespace monitor_format_test
}  // namespace zelk::online::monitor
