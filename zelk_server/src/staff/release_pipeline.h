#pragma once

#include "maintenance_records.h"

#include <boost/json.hpp>

#include <optional>
#include <string>

namespace zelk::server {

// The stand-in's DEV → PROD release pipeline. The development artefacts are a setting: with a
// release given, the server and the four clients count as built and validated at that version.
// A promotion waits ("queued") for the maintenance window to open, then runs and succeeds on
// the next turns of the maintenance clock; without artefacts it fails at once and says why.
class StandinReleasePipeline {
 public:
  void setDevelopmentRelease(std::string release) { developmentRelease_ = std::move(release); }
  [[nodiscard]] const std::string& developmentRelease() const { return developmentRelease_; }

  // The pipeline as the administrator's page reads it, newest promotion first.
  [[nodiscard]] boost::json::object toJson() const;
  // Refused (std::invalid_argument with the text to show) while another promotion is under way.
  void requestPromotion(const std::string& requestedBy, protocol::UtcDateTime now);
  // Moves a waiting promotion on once the window has opened; true when anything changed.
  bool advance(protocol::OnlineMaintenancePhase phase, protocol::UtcDateTime now);
  // The window was cancelled: a promotion still waiting for it is cancelled too.
  void maintenanceCancelled(protocol::UtcDateTime now);

 private:
  boost::json::object* underWay();
  void addEvent(boost::json::object& promotion, const char* type, const std::string& message,
                protocol::UtcDateTime now) const;

  std::string developmentRelease_;
  boost::json::array promotions_;
  int nextId_ = 1;
};

}  // namespace zelk::server
