/*
 * Keeps promotions as JSON objects in memory, newest first, and takes each through its states. A
 * request starts one as queued, or as failed when no release is set; each later call of advance
 * moves it one step, to running and then to succeeded. Cancelling the maintenance ends one that is
 * still queued. Requests, steps and cancellation all look up the current promotion through
 * underWay, which is what keeps a second one from starting beside it.
 */
#include "staff/release_pipeline.h"

#include "client_texts.h"
#include "json_date_time.h"

#include <stdexcept>

namespace zelk::server {
namespace {

std::string releaseEventTime(protocol::UtcDateTime now) {
  return protocol::formatUtcDateTime(std::chrono::time_point_cast<std::chrono::milliseconds>(now));
}

// A missing or non-string status gives an empty text, which counts as neither queued nor running.
std::string releaseStatusOf(const boost::json::object& promotion) {
  const auto* status = promotion.if_contains("status");
  return status != nullptr && status->is_string() ? std::string(status->get_string()) : std::string();
}

}  // namespace

boost::json::object StandinReleasePipeline::toJson() const {
  const bool ready = !developmentRelease_.empty();
  const boost::json::value version = ready ? boost::json::value(developmentRelease_) : boost::json::value(nullptr);
  boost::json::object client{{"artifactReady", ready}, {"version", version}};
  return {{"development",
           {{"serverArtifactReady", ready},
            {"serverRelease", version},
            {"clients", {{"windows", client}, {"macos", client}, {"ios", client}, {"android", client}}}}},
          {"promotions", promotions_}};
}

// The pointer leads into promotions_, so it must not be used after an insertion there.
boost::json::object* StandinReleasePipeline::underWay() {
  for (auto& entry : promotions_) {
    const auto status = releaseStatusOf(entry.as_object());
    if (status == "queued" || status == "running") return &entry.as_object();
  }
  return nullptr;
}

// The promotion must already hold an "events" array, as as_array throws on anything else.
void StandinReleasePipeline::addEvent(boost::json::object& promotion, const char* type, const std::string& message,
                                      protocol::UtcDateTime now) const {
  promotion["events"].as_array().emplace_back(
      boost::json::object{{"eventType", type}, {"message", message}, {"createdAtUtc", releaseEventTime(now)}});
}

void StandinReleasePipeline::requestPromotion(const std::string& requestedBy, protocol::UtcDateTime now) {
  if (underWay() != nullptr) throw std::invalid_argument("A deployment is already under way.");
  boost::json::object promotion{{"id", std::to_string(nextId_++)},
                                {"component", "both"},
                                {"requestedBy", requestedBy},
                                {"events", boost::json::array{}}};
  // A failed promotion is finished at birth, so it does not block the next request.
  if (developmentRelease_.empty()) {
    promotion["status"] = "failed";
    promotion["errorMessage"] = "No release artifacts are ready.";
    addEvent(promotion, "failed", "No validated DEV artifacts to promote.", now);
  } else {
    promotion["status"] = "queued";
    promotion["targetRelease"] = developmentRelease_;
    addEvent(promotion, "queued",
             filledClientText("Release {release} queued; waiting for maintenance.", {{"release", developmentRelease_}}),
             now);
  }
  promotions_.insert(promotions_.begin(), std::move(promotion));
}

// With the phase active, a queued promotion becomes running on one call and succeeded on the next;
// that second step no longer looks at the phase.
bool StandinReleasePipeline::advance(protocol::OnlineMaintenancePhase phase, protocol::UtcDateTime now) {
  auto* promotion = underWay();
  if (promotion == nullptr) return false;
  if (releaseStatusOf(*promotion) == "queued") {
    if (phase != protocol::OnlineMaintenancePhase::active) return false;
    (*promotion)["status"] = "running";
    addEvent(*promotion, "started", "Maintenance started; promoting the server and the clients.", now);
    return true;
  }
  (*promotion)["status"] = "succeeded";
  addEvent(*promotion, "succeeded", filledClientText("Release {release} is live on PROD.", {{"release", developmentRelease_}}), now);
  return true;
}

// A running promotion is left alone and still ends through advance.
void StandinReleasePipeline::maintenanceCancelled(protocol::UtcDateTime now) {
  auto* promotion = underWay();
  if (promotion == nullptr || releaseStatusOf(*promotion) != "queued") return;
  (*promotion)["status"] = "cancelled";
  addEvent(*promotion, "cancelled", "The maintenance was cancelled.", now);
}

}  // namespace zelk::server
