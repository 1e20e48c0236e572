/*
 * Polls for snapshots and turns the outcome into header texts. setActive goes through syncPolling,
 * which asks at once and then on each tick; refresh stores either a new snapshot_ or an error_. A
 * failure leaves the last snapshot_ in place, so the figures can stay up while the status texts
 * report the error.
 */
#include "monitor/monitor_screen.h"

#include "localization/application_localization_controller.h"

namespace zelk::online::monitor {

std::vector<protocol::OnlineServerMonitorNodeView> monitorServerNodes(const protocol::OnlineServerMonitorView& snapshot) {
  if (!snapshot.servers.empty()) return snapshot.servers;
  protocol::OnlineServerMonitorNodeView node;
  node.serverId = snapshot.servingServerId.value_or("connected-server");
  node.displayName = "Connected server";
  node.sampledAtUtc = snapshot.sampledAtUtc;
  node.stale = snapshot.stale;
  node.metrics = snapshot.metrics;
  return {node};
}

MonitorScreenState::MonitorScreenState(Scheduler& scheduler, Requests requests)
    : scheduler_(scheduler), requests_(std::move(requests)) {}

MonitorScreenState::~MonitorScreenState() { *alive_ = false; }

void MonitorScreenState::setActive(bool active) {
  active_ = active;
  syncPolling();
}

void MonitorScreenState::syncPolling() {
  // Cancelled first, so a repeated setActive(true) restarts the period instead of adding a second
  // poll.
  poll_.cancel();
  if (!active_) return;
  if (!requests_.isAdministrator || !requests_.isAdministrator()) return;
  refresh();
  poll_ = scheduler_.periodic(monitorPollInterval, [this] { refresh(); });
}

void MonitorScreenState::refresh() {
  // A tick that comes while the last request still runs is skipped: requests never overlap.
  if (loading_ || !active_ || !requests_.snapshot) return;
  // Set before changed runs, so a refresh called from that callback returns at once.
  loading_ = true;
  if (changed) changed();
  const auto request = [this] {
    try {
      return requests_.snapshot();
    } catch (...) {
      // A throw becomes a failed future, so the handler below still clears loading_.
      return Future<protocol::OnlineServerMonitorView>::failed(std::current_exception());
    }
  }();
  request.then([this, alive = std::weak_ptr<bool>(alive_)](const Future<protocol::OnlineServerMonitorView>& done) {
    // A destroyed state has released alive_, so lock() fails and a late reply touches no member.
    if (!alive.lock()) return;
    if (done.hasError()) {
      error_ = failureText(done.error());
    } else {
      snapshot_ = done.get();
      error_.reset();
    }
    loading_ = false;
    if (changed) changed();
  });
}

QString MonitorScreenState::statusPill() const {
  // Before the first reply there is no snapshot, so this reads DEGRADED.
  return snapshot_ && !snapshot_->stale && !error_ ? QStringLiteral("LIVE") : QStringLiteral("DEGRADED");
}

std::optional<QString> MonitorScreenState::error() const {
  if (!error_) return std::nullopt;
  return shownFailureText(*error_);
}

std::optional<QString> MonitorScreenState::problemLine() const {
  if (error_) return shownFailureText(*error_);
  if (snapshot_ && snapshot_->stale) return appTr(QStringLiteral("Telemetry is temporarily incomplete."));
  return std::nullopt;
}

}  // namespace zelk::online::monitor
