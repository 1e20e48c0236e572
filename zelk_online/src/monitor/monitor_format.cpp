/*
 * Formats monitoring samples as text and derives the percentages, colours and state lines of the
 * monitor's cards. Samples are optional throughout: the plain formatters give a placeholder for a
 * missing one, while the card builders choose a sentence or a default. The builders compose the
 * formatters, so a change of rounding or units there reaches the cards as well. All functions are
 * stateless apart from constant tables and the translation lookup.
 */
#include "monitor/monitor_format.h"

#include "localization/application_localization_controller.h"
#include "localization/filled_texts.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zelk::online::monitor {
namespace {

const QString absent = QStringLiteral("--");

// Keeps percentages between 0 and 100 for bars and colour thresholds.
double limited(double percent) { return std::clamp(percent, 0.0, 100.0); }

}  // namespace

QString formatMonitorPercent(std::optional<double> value) {
  return value ? QString::number(*value, 'f', 1) + QLatin1Char('%') : absent;
}

QString formatMonitorDecimal(std::optional<double> value) { return value ? QString::number(*value, 'f', 2) : absent; }

QString formatMonitorCount(std::optional<double> value) {
  return value ? QString::number(static_cast<long long>(std::round(*value))) : absent;
}

QString formatMonitorBytes(std::optional<double> value) {
  if (!value) return absent;
  static const std::array<QString, 5> units{QStringLiteral("B"), QStringLiteral("KiB"), QStringLiteral("MiB"),
                                            QStringLiteral("GiB"), QStringLiteral("TiB")};
  double scaled = *value;
  std::size_t unit = 0;
  // Divides by 1,024 until the value is below that or TiB, the last unit, is reached; the bound on
  // unit keeps the index inside the table. The absolute value lets negative amounts scale as well.
  while (std::abs(scaled) >= 1024 && unit + 1 < units.size()) {
    scaled /= 1024;
    ++unit;
  }
  // Whole bytes and values from 100 up get no decimals: 512 gives "512 B", 1,536 gives "1.5 KiB"
  // and 157,286,400 gives "150 MiB".
  const int decimals = unit == 0 || std::abs(scaled) >= 100 ? 0 : 1;
  return QString::number(scaled, 'f', decimals) + QLatin1Char(' ') + units[unit];
}

QString formatMonitorRate(std::optional<double> bytesPerSecond) {
  // Tests for the missing value itself, so that the placeholder does not get a "/s" behind it.
  return bytesPerSecond ? formatMonitorBytes(bytesPerSecond) + QStringLiteral("/s") : absent;
}

QString formatMonitorMilliseconds(std::optional<double> value) {
  if (!value) return absent;
  // One decimal below ten, none from ten up: 9.54 gives "9.5 ms" and 42.4 gives "42 ms".
  return QString::number(*value, 'f', *value < 10 ? 1 : 0) + QStringLiteral(" ms");
}

QString formatMonitorSeconds(std::optional<double> value) {
  if (!value) return absent;
  return QString::number(*value, 'f', *value < 10 ? 1 : 0) + QStringLiteral(" s");
}

std::optional<double> monitorPercentage(std::optional<double> part, std::optional<double> whole) {
  // A whole of zero or less yields no percentage, which also avoids dividing by zero.
  if (!part || !whole || *whole <= 0) return std::nullopt;
  return limited(*part / *whole * 100);
}

QString monitorRemainingPercentLabel(std::optional<double> usedPercent) {
  if (!usedPercent) return appTr(QStringLiteral("Capacity unavailable"));
  // Usage above 100 reads as 0.0% remaining instead of a negative share; 72.5 used gives 27.5%
  // remaining.
  return appTrFilled(QStringLiteral("{percent} remaining"), {{QStringLiteral("percent"), formatMonitorPercent(std::max(0.0, 100 - *usedPercent))}});
}

// The thresholds are inclusive: 65 is already orange and 85 already the error colour. A missing
// sample is green, so the lack of data raises no alarm.
MonitorLoadColor monitorLoadColor(std::optional<double> percent) {
  if (!percent) return MonitorLoadColor::green;
  const double value = limited(*percent);
  if (value >= 85) return MonitorLoadColor::error;
  if (value >= 65) return MonitorLoadColor::orange;
  return MonitorLoadColor::green;
}

// Takes the larger direction, not the sum, so the capacity is compared with one direction at a
// time. If one side is missing it counts as 0; if both are, there is no result.
std::optional<double> monitorBusiestDirection(std::optional<double> receive, std::optional<double> transmit) {
  if (!receive && !transmit) return std::nullopt;
  return std::max(receive.value_or(0), transmit.value_or(0));
}

// With 30 MiB/s received, 10 MiB/s sent and a capacity of 40 MiB/s, the load is 75 percent and the
// headroom "10.0 MiB/s" with "25.0%".
MonitorNetworkCapacity monitorNetworkCapacity(std::optional<double> receive, std::optional<double> transmit,
                                              std::optional<double> capacity) {
  const auto busiest = monitorBusiestDirection(receive, transmit);
  MonitorNetworkCapacity result{.percent = monitorPercentage(busiest, capacity), .stateLine = {}};
  if (!busiest || !capacity) {
    result.stateLine = appTr(QStringLiteral("Waiting for sample"));
    return result;
  }
  const double remaining = 100 - result.percent.value_or(0);
  result.stateLine = appTrFilled(QStringLiteral("{rate} headroom ({percent})"), {{QStringLiteral("rate"), formatMonitorRate(std::max(0.0, *capacity - *busiest))}, {QStringLiteral("percent"), formatMonitorPercent(remaining)}});
  return result;
}

// The budget defaults to 50 ms. A lag of 12 then gives "12 ms / 50 ms", 38 ms remaining and 24
// percent; a missing lag shows the placeholder, the whole budget as remaining and no percentage.
MonitorEventLoopRow monitorEventLoopRow(std::optional<double> lagMs, std::optional<double> budgetMs) {
  const double budget = budgetMs.value_or(50);
  return {.value = formatMonitorMilliseconds(lagMs) + QStringLiteral(" / ") + formatMonitorMilliseconds(budget),
          .detail = appTrFilled(QStringLiteral("Time budget remaining: {time}"), {{QStringLiteral("time"), formatMonitorMilliseconds(std::max(0.0, budget - lagMs.value_or(0)))}}),
          .percent = monitorPercentage(lagMs, budget)};
}

// The percentage is taken from the caller and not computed from used and total, so the three can
// be missing independently.
MonitorByteCapacity monitorByteCapacity(std::optional<double> used, std::optional<double> total,
                                        std::optional<double> percent) {
  MonitorByteCapacity card;
  card.percentText = percent ? formatMonitorPercent(limited(*percent)) : absent;
  // The bar takes a fraction from 0 to 1: 62.5 percent becomes 0.625, and a missing percentage
  // leaves it empty.
  card.barFill = percent ? limited(*percent) / 100 : 0;
  // The free space needs both sizes; without them the line says so even when a percentage is
  // shown.
  if (!used || !total) {
    card.stateLine = appTr(QStringLiteral("Capacity unavailable"));
  } else {
    card.stateLine = appTrFilled(QStringLiteral("{size} free ({percent})"), {{QStringLiteral("size"), formatMonitorBytes(std::max(0.0, *total - *used))}, {QStringLiteral("percent"), formatMonitorPercent(100 - percent.value_or(0))}});
  }
  return card;
}

}  // namespace zelk::online::monitor
