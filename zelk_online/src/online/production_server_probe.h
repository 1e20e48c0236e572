#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "online/online_future.h"
#include "scheduler.h"

namespace zelk::online {

// One production server that answered its health check: the lower the score,
// the less loaded it is.
struct ProductionServerProbe {
  QString serverUrl;
  std::int64_t score = 0;
  std::chrono::milliseconds latency{0};

  friend bool operator==(const ProductionServerProbe&, const ProductionServerProbe&) = default;
};

inline constexpr std::chrono::milliseconds healthConnectTimeout{1000};
inline constexpr std::chrono::milliseconds healthStepTimeout{1200};

// The health endpoint of a game server: https, path "/health".
[[nodiscard]] QUrl healthUrlForServer(const QString& serverUrl);

// Judges one "/health" answer. Healthy only for status 200 and a JSON object
// with "ok" true, "draining" not true and "environment" "production"; the score
// is activeMatches × 10,000 + rooms × 100 + connections.
[[nodiscard]] std::optional<ProductionServerProbe> readProductionServerHealth(const QString& serverUrl, int status,
                                                                              std::string_view body,
                                                                              std::chrono::milliseconds latency);

// The least loaded healthy server (equal scores: the quicker one); the fallback
// when none answered.
[[nodiscard]] QString chooseProductionServerUrl(const std::vector<std::optional<ProductionServerProbe>>& probes,
                                                const QString& fallback);

// Asks a server's "/health" over HTTPS with the client's TLS settings: 1 s to
// connect, then 1,200 ms each for the answer to begin and for the whole body.
// Never fails: an unhealthy or silent server gives no probe. The work belongs to
// `owner` and ends with it.
[[nodiscard]] Future<std::optional<ProductionServerProbe>> probeProductionServerOverHttps(const QString& serverUrl,
                                                                                         Scheduler& scheduler,
                                                                                         QObject* owner);

}  // namespace zelk::online
