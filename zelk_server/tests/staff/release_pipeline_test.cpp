/*
 * Drives a release promotion through its states by calling the pipeline directly, with no sessions
 * or database. A request enters as queued, advance moves it on according to the maintenance phase
 * handed in, and the helpers read the outcome back from the JSON that toJson returns. A
 * development release has to be set before a request, or the promotion fails at once.
 */
#include "staff/release_pipeline.h"

#include <gtest/gtest.h>

namespace zelk::server {
namespace release_pipeline_test {

using protocol::OnlineMaintenancePhase;

// Passed to every call that takes a time, so no result here depends on the system clock.
const protocol::UtcDateTime releaseTestNow{std::chrono::seconds(1'800'000'000)};

// Needs at least one promotion: at(0) throws on an empty array, which fails the test.
std::string statusOfFirst(const StandinReleasePipeline& pipeline) {
  return std::string(pipeline.toJson().at("promotions").as_array().at(0).at("status").as_string());
}

std::vector<std::string> eventTypesOfFirst(const StandinReleasePipeline& pipeline) {
  std::vector<std::string> types;
  // Held in a local because the loop below walks a reference into it; a temporary could be
  // destroyed before the first pass.
  const auto json = pipeline.toJson();
  for (const auto& event : json.at("promotions").as_array().at(0).at("events").as_array()) {
    types.emplace_back(event.at("eventType").as_string());
  }
  return types;
}

TEST(StandinReleasePipelineTest, WithoutArtefactsNothingIsReadyAndAPromotionFailsAtOnce) {
  StandinReleasePipeline pipeline;
  const auto json = pipeline.toJson();
  EXPECT_EQ(json.at("development").at("serverArtifactReady"), false);
  EXPECT_TRUE(json.at("development").at("serverRelease").is_null());
  pipeline.requestPromotion("admin-1", releaseTestNow);
  EXPECT_EQ(statusOfFirst(pipeline), "failed");
  EXPECT_EQ(pipeline.toJson().at("promotions").at(0).at("errorMessage"), "No release artifacts are ready.");
}

TEST(StandinReleasePipelineTest, APromotionWaitsForTheWindowThenRunsAndSucceeds) {
  StandinReleasePipeline pipeline;
  pipeline.setDevelopmentRelease("1.4.2");
  const auto json = pipeline.toJson();
  EXPECT_EQ(json.at("development").at("serverRelease"), "1.4.2");
  EXPECT_EQ(json.at("development").at("clients").at("android").at("artifactReady"), true);
  pipeline.requestPromotion("admin-1", releaseTestNow);
  EXPECT_EQ(statusOfFirst(pipeline), "queued");
  EXPECT_THROW(pipeline.requestPromotion("admin-1", releaseTestNow), std::invalid_argument) << "one at a time";
  for (const auto phase : {OnlineMaintenancePhase::announced, OnlineMaintenancePhase::battleLock}) {
    EXPECT_FALSE(pipeline.advance(phase, releaseTestNow));
  }
  EXPECT_EQ(statusOfFirst(pipeline), "queued");
  EXPECT_TRUE(pipeline.advance(OnlineMaintenancePhase::active, releaseTestNow));
  EXPECT_EQ(statusOfFirst(pipeline), "running");
  // One step per call: the first active call starts the promotion, this one finishes it, and the
  // third finds nothing to move and returns false.
  EXPECT_TRUE(pipeline.advance(OnlineMaintenancePhase::active, releaseTestNow));
  EXPECT_EQ(statusOfFirst(pipeline), "succeeded");
  EXPECT_EQ(eventTypesOfFirst(pipeline), (std::vector<std::string>{"queued", "started", "succeeded"}));
  EXPECT_FALSE(pipeline.advance(OnlineMaintenancePhase::active, releaseTestNow));
  EXPECT_NO_THROW(pipeline.requestPromotion("admin-1", releaseTestNow)) << "the next one may follow";
}

TEST(StandinReleasePipelineTest, CancellingTheWindowCancelsAWaitingPromotion) {
  StandinReleasePipeline pipeline;
  pipeline.setDevelopmentRelease("1.4.2");
  pipeline.requestPromotion("admin-1", releaseTestNow);
  pipeline.maintenanceCancelled(releaseTestNow);
  EXPECT_EQ(statusOfFirst(pipeline), "cancelled");
  // An active phase afterwards must not revive the cancelled promotion.
  EXPECT_FALSE(pipeline.advance(OnlineMaintenancePhase::active, releaseTestNow));
}

}  // namespace release_pipeline_test
}  // namespace zelk::server
