#pragma once

#include <QString>

#include <optional>

namespace zelk::online::monitor {

// The colour a load figure is drawn in.
enum class MonitorLoadColor { green, orange, error };

[[nodiscard]] QString formatMonitorPercent(std::optional<double> value);
[[nodiscard]] QString formatMonitorDecimal(std::optional<double> value);
[[nodiscard]] QString formatMonitorCount(std::optional<double> value);
// "1.5 KiB", "250 MiB"; a value of 1,024 TiB or more stays in TiB; the sign is kept.
[[nodiscard]] QString formatMonitorBytes(std::optional<double> value);
[[nodiscard]] QString formatMonitorRate(std::optional<double> bytesPerSecond);
[[nodiscard]] QString formatMonitorMilliseconds(std::optional<double> value);
[[nodiscard]] QString formatMonitorSeconds(std::optional<double> value);

// part / whole × 100 limited to 0..100; none when either is absent or the whole is 0 or less.
[[nodiscard]] std::optional<double> monitorPercentage(std::optional<double> part, std::optional<double> whole);
[[nodiscard]] QString monitorRemainingPercentLabel(std::optional<double> usedPercent);
[[nodiscard]] MonitorLoadColor monitorLoadColor(std::optional<double> percent);
// The larger of the two directions, an absent one counting as 0; none when both are absent.
[[nodiscard]] std::optional<double> monitorBusiestDirection(std::optional<double> receive, std::optional<double> transmit);

// The network capacity card's percentage and state line.
struct MonitorNetworkCapacity {
  std::optional<double> percent;
  QString stateLine;
};
[[nodiscard]] MonitorNetworkCapacity monitorNetworkCapacity(std::optional<double> receive, std::optional<double> transmit,
                                                            std::optional<double> capacity);

// The event-loop latency row.
struct MonitorEventLoopRow {
  QString value;
  QString detail;
  std::optional<double> percent;
};
[[nodiscard]] MonitorEventLoopRow monitorEventLoopRow(std::optional<double> lagMs, std::optional<double> budgetMs);

// A capacity card of used and total bytes and its percentage: the large figure, the bar
// fill (0..1) and the state line.
struct MonitorByteCapacity {
  QString percentText;
  double barFill = 0;
  QString stateLine;
};
[[nodiscard]] MonitorByteCapacity monitorByteCapacity(std::optional<double> used, std::optional<double> total,
                                                      std::optional<double> percent);

}  // namespace zelk::online::monitor
