/*
 * Checks the two pure functions behind the deployment console: one turns the pipeline JSON into
 * lines of text, the other derives the button's label, enabled state and spinner from the same
 * JSON and two flags. The tests address lines by index, so the layout is part of the contract:
 * readiness lines first, an empty line at index 5, and the promotion or the waiting text from
 * index 6.
 */
#include <gtest/gtest.h>

#include "maintenance/deployment_console.h"

#include <QStringList>

namespace zelk::online::maintenance {
namespace deployment_console_test {

TEST(DeploymentConsoleTest, ReadinessCountsOnlyTheValueTrue) {
  // The Windows entry holds the string "true" and not the boolean, so it must count as not ready.
  // The server release carries spaces that the output has to trim, and Android is absent
  // altogether, which reads the same as not ready.
  const boost::json::object pipeline{
      {"development",
       {{"serverArtifactReady", true},
        {"serverRelease", "  1.4.2 "},
        {"clients", {{"windows", {{"artifactReady", "true"}}}, {"macos", {{"artifactReady", true}, {"version", "1.4"}}}}}}}};
  const auto lines = deploymentConsoleText(&pipeline).split(QLatin1Char('\n'));
  ASSERT_GE(lines.size(), 7);
  EXPECT_EQ(lines[0], QStringLiteral("✓ Server : 1.4.2"));
  EXPECT_EQ(lines[1], QStringLiteral("○ Windows : No DEV version"));
  EXPECT_EQ(lines[2], QStringLiteral("✓ macOS : 1.4"));
  EXPECT_EQ(lines[4], QStringLiteral("○ Android : No DEV version"));
  EXPECT_EQ(lines[5], QString());
  EXPECT_EQ(lines[6], QStringLiteral("Waiting for a deployment."));
}

TEST(DeploymentConsoleTest, TheRunningPromotionLeadsTheConsoleAndHoldsTheButton) {
  // The finished promotion stands first in the array, yet the queued one must be chosen. With no
  // development entry the readiness lines are still printed, so the heading stays at index 6.
  const boost::json::object pipeline{
      {"promotions",
       {boost::json::object{{"id", "p-1"}, {"status", "succeeded"}},
        boost::json::object{{"id", "p-2"},
                            {"status", "queued"},
                            {"events", {boost::json::object{{"createdAtUtc", "not a time"}, {"eventType", "queued"}},
                                        boost::json::object{{"createdAtUtc", "2026-01-31T12:00:00Z"}}}},
                            {"errorMessage", "Build missing"}}}}};
  const auto lines = deploymentConsoleText(&pipeline).split(QLatin1Char('\n'));
  EXPECT_EQ(lines[6], QStringLiteral("Deployment #p-2 — QUEUED"));
  // An unreadable time becomes dashes and the event is kept, with its type standing in for the
  // absent message.
  EXPECT_EQ(lines[7], QStringLiteral("--:--:--  queued"));
  EXPECT_TRUE(lines[8].endsWith(QStringLiteral("  "))) << "neither message nor type";
  EXPECT_EQ(lines[9], QStringLiteral("ERROR  Build missing"));
  const auto button = deploymentButton(&pipeline, true, false);
  EXPECT_EQ(button.label, QStringLiteral("Deployment waiting for maintenance"));
  EXPECT_FALSE(button.enabled);
  EXPECT_TRUE(button.spinning);
}

TEST(DeploymentConsoleTest, TheButtonNeedsAScheduledWindow) {
  // Without any pipeline the flags alone decide: the second must be true and the third false for
  // the button to be enabled.
  EXPECT_FALSE(deploymentButton(nullptr, false, false).enabled);
  EXPECT_TRUE(deploymentButton(nullptr, true, false).enabled);
  EXPECT_FALSE(deploymentButton(nullptr, true, true).enabled);
  EXPECT_EQ(deploymentButton(nullptr, true, false).label, QStringLiteral("Deployment"));
  const boost::json::object running{{"promotions", {boost::json::object{{"id", "p"}, {"status", "running"}}}}};
  EXPECT_EQ(deploymentButton(&running, true, false).label, QStringLiteral("Deployment in progress"));
}

}  // namespace deployment_console_test
}  // namespace zelk::online::maintenance
