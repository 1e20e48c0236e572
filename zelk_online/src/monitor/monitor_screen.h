#pragma once

#include "admin_records.h"
#include "localization/failure_texts.h"
#include "online/online_future.h"
#include "scheduler.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zelk::online::monitor {

inline constexpr std::chrono::seconds monitorPollInterval{2};

// The server cards: the snapshot's servers, or one card made of the snapshot itself when
// it lists none.
[[nodiscard]] std::vector<protocol::OnlineServerMonitorNodeView> monitorServerNodes(
    const protocol::OnlineServerMonitorView& snapshot);

// The live view of the cluster: a snapshot every 2 seconds while the section is on view,
// never two requests at once, and the header's status.
class MonitorScreenState {
 public:
  struct Requests {
    std::function<Future<protocol::OnlineServerMonitorView>()> snapshot;
    std::function<bool()> isAdministrator;
  };
  MonitorScreenState(Scheduler& scheduler, Requests requests);
  ~MonitorScreenState();

  // The section is on view (true) or not; also run when the client changes.
  void setActive(bool active);
  // Also the refresh button and "Retry".
  void refresh();

  [[nodiscard]] bool loading() const { return loading_; }
  [[nodiscard]] const std::optional<protocol::OnlineServerMonitorView>& snapshot() const { return snapshot_; }
  // The last refresh's failure, in the language shown.
  [[nodiscard]] std::optional<QString> error() const;
  // "LIVE" or "DEGRADED".
  [[nodiscard]] QString statusPill() const;
  // The header's line in the error colour, when there is one.
  [[nodiscard]] std::optional<QString> problemLine() const;
  std::function<void()> changed;

 private:
  void syncPolling();

  Scheduler& scheduler_;
  Requests requests_;
  bool active_ = false;
  bool loading_ = false;
  std::optional<protocol::OnlineServerMonitorView> snapshot_;
  std::optional<FailureText> error_;
  ScheduledTask poll_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zelk::online::monitor
