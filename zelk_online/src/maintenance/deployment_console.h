#pragma once

#include <boost/json.hpp>

#include <QString>

#include <optional>

namespace zelk::online::maintenance {

// "✓ Server : 1.4.2" or "○ Windows : No DEV version".
[[nodiscard]] QString deploymentReadinessLine(const QString& label, bool ready, const QString& version);
// "HH:MM:SS" in local time, "--:--:--" for a missing or unreadable time.
[[nodiscard]] QString deploymentConsoleTime(const boost::json::value* time);

// The promotion under way ("queued" or "running"), else the first one, else none.
[[nodiscard]] std::optional<boost::json::object> activeDeployment(const boost::json::object* pipeline);
[[nodiscard]] std::optional<boost::json::object> shownDeployment(const boost::json::object* pipeline);

// The text of the console: the readiness of the five parts, then the shown promotion.
[[nodiscard]] QString deploymentConsoleText(const boost::json::object* pipeline);

// The deployment button: its label and whether it may be pressed.
struct DeploymentButton {
  QString label;
  bool enabled = false;
  bool spinning = false;
};
[[nodiscard]] DeploymentButton deploymentButton(const boost::json::object* pipeline, bool maintenanceScheduled, bool busy);

}  // namespace zelk::online::maintenance
