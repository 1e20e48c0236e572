/*
 * Asks game servers for their health over HTTPS and picks the least loaded one. A probe is a heap
 * object that starts its request in the constructor, renews one deadline as the connection
 * advances and ends in settle, which resolves the promise and schedules the object's deletion.
 * Judging an answer is kept apart from the network code: a bad status, unreadable JSON or an unfit
 * server becomes an empty optional, not an error. The choice then needs only the collected
 * optionals and a fallback.
 */
#include "online/production_server_probe.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>
#include <boost/json.hpp>
#include <cmath>

#include "online/online_channel.h"

namespace zelk::online {
namespace {

// More of anything than one server could hold: a billion of each still scores within range.
constexpr double largestCount = 1e9;

// An absent count is 0; a count that is not a number from 0 to the largest makes the
// answer unreadable.
std::optional<std::int64_t> count(const boost::json::object& health, std::string_view key) {
  const auto* value = health.if_contains(key);
  if (value == nullptr) return 0;
  if (!value->is_number()) return std::nullopt;
  const double number = value->to_number<double>();
  if (!std::isfinite(number) || number < 0 || number > largestCount) return std::nullopt;
  // Cuts off a fraction, so 3.7 counts as 3. The range check above keeps the conversion defined.
  return static_cast<std::int64_t>(number);
}

// One probe in flight: its HTTP client, its step deadline and its promise.
class HealthProbeRun : public QObject {
 public:
  // started_ is taken before the request goes out, so the latency includes connecting and the TLS
  // handshake.
  HealthProbeRun(const QString& serverUrl, Scheduler& scheduler, QObject* owner)
      : QObject(owner), serverUrl_(serverUrl), scheduler_(scheduler), started_(scheduler.monotonicNow()) {
    QNetworkRequest request(healthUrlForServer(serverUrl));
    request.setSslConfiguration(onlineSslConfiguration());
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    reply_ = network_.get(request);
    armDeadline(healthConnectTimeout);
    // Each stage gets a new limit instead of sharing one: with each signal seen once, a slow
    // server can take up to 1,000 + 1,200 + 1,200 = 3,400 ms.
    connect(reply_, &QNetworkReply::encrypted, this, [this] { armDeadline(healthStepTimeout); });
    connect(reply_, &QNetworkReply::metaDataChanged, this, [this] { armDeadline(healthStepTimeout); });
    connect(reply_, &QNetworkReply::finished, this, [this] { finish(); });
  }

  [[nodiscard]] Future<std::optional<ProductionServerProbe>> result() const { return promise_.future(); }

 private:
  void armDeadline(std::chrono::milliseconds limit) {
    deadline_ = scheduler_.singleShot(limit, [this] { settle(std::nullopt); });
  }

  void finish() {
    const auto status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The body has to be read before settle aborts the reply.
    const auto body = reply_->readAll();
    const auto latency =
        std::chrono::duration_cast<std::chrono::milliseconds>(scheduler_.monotonicNow() - started_);
    settle(reply_->error() == QNetworkReply::NoError
               ? readProductionServerHealth(serverUrl_, status, std::string_view(body.constData(), body.size()),
                                            latency)
               : std::nullopt);
  }

  void settle(std::optional<ProductionServerProbe> probe) {
    // The order matters: abort makes the reply emit finished, which would lead through finish back
    // into settle if the connections were still in place.
    deadline_.cancel();
    QObject::disconnect(reply_, nullptr, this, nullptr);
    reply_->abort();
    // The HTTP client goes with this object, dropping its connections.
    deleteLater();
    // Deletion waits for the event loop, so the promise is still there to be resolved.
    promise_.resolve(std::move(probe));
  }

  QString serverUrl_;
  Scheduler& scheduler_;
  std::chrono::steady_clock::time_point started_;
  QNetworkAccessManager network_{this};
  QNetworkReply* reply_ = nullptr;
  ScheduledTask deadline_;
  Promise<std::optional<ProductionServerProbe>> promise_;
};

}  // namespace

QUrl healthUrlForServer(const QString& serverUrl) {
  // Scheme and path are replaced while host and port stay: a wss address on port 8443 with path
  // "/ws" becomes https on port 8443 with path "/health".
  QUrl url(serverUrl.trimmed());
  url.setScheme(QStringLiteral("https"));
  url.setPath(QStringLiteral("/health"));
  return url;
}

std::optional<ProductionServerProbe> readProductionServerHealth(const QString& serverUrl, int status,
                                                                std::string_view body,
                                                                std::chrono::milliseconds latency) {
  if (status != 200) return std::nullopt;
  boost::system::error_code error;
  const auto json = boost::json::parse(body, error);
  if (error || !json.is_object()) return std::nullopt;
  const auto& health = json.get_object();
  const auto* ok = health.if_contains("ok");
  const auto* draining = health.if_contains("draining");
  const auto* environment = health.if_contains("environment");
  // Only the JSON value true counts; 1 or "true" is refused.
  if (ok == nullptr || !ok->is_bool() || !ok->get_bool()) return std::nullopt;
  if (draining != nullptr && draining->is_bool() && draining->get_bool()) return std::nullopt;
  if (environment == nullptr || !environment->is_string() || environment->get_string() != "production") {
    return std::nullopt;
  }
  const auto matches = count(health, "activeMatches");
  const auto rooms = count(health, "rooms");
  const auto connections = count(health, "connections");
  if (!matches || !rooms || !connections) return std::nullopt;
  // With 2 matches, 3 rooms and 40 connections the score is 20,000 + 300 + 40 = 20,340. At the
  // largest counts it is about 1.01e13, well within 64 bits.
  return ProductionServerProbe{serverUrl, *matches * 10'000 + *rooms * 100 + *connections, latency};
}

QString chooseProductionServerUrl(const std::vector<std::optional<ProductionServerProbe>>& probes,
                                  const QString& fallback) {
  std::vector<ProductionServerProbe> healthy;
  for (const auto& probe : probes) {
    if (probe) healthy.push_back(*probe);
  }
  if (healthy.empty()) return fallback;
  // The pair compares latency only when the scores are equal; if both are equal, the server listed
  // first wins.
  return std::min_element(healthy.begin(), healthy.end(), [](const auto& a, const auto& b) {
           return std::pair(a.score, a.latency) < std::pair(b.score, b.latency);
         })->serverUrl;
}

Future<std::optional<ProductionServerProbe>> probeProductionServerOverHttps(const QString& serverUrl,
                                                                           Scheduler& scheduler, QObject* owner) {
  // No pointer is kept: the run deletes itself after settling, or goes earlier with its owner.
  return (new HealthProbeRun(serverUrl, scheduler, owner))->result();
}

}  // namespace zelk::online
