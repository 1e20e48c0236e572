/*
 * Extends the basic screen fakes so a test can watch notices, dialogs, memory handling and
 * opponent requests around a match. The environment and safety service store what they are told,
 * and the online client keeps callbacks for the test to run. The fixture wires these into a
 * screen, shows it and renders one frame before handing it over. Settings on the fixture take
 * effect if made before open().
 */
#pragma once

// A match screen's surroundings that also record what the periphery asks for: notices,
// dialogs, the watchdog and the application's close, and the opponent and report requests.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/game_scene_screen_fakes.h"

namespace zelk::test {

class PeripheryScreenEnvironment : public FakeScreenEnvironment {
 public:
  struct BugReportDialog {
    online::game_scene::SceneBugReportRequest request;
    std::function<void(bool)> closed;
  };

  using FakeScreenEnvironment::FakeScreenEnvironment;

  // Stores text and duration together, as in "Saved for 1500 ms"; the inherited snacks list stays
  // empty here.
  void showSnackBar(const std::string& text, std::chrono::milliseconds duration) override {
    snackBars.push_back(text + " for " + std::to_string(duration.count()) + " ms");
  }
  void showBlockingNotice(const std::string& text) override { blockingNotices.push_back(text); }
  void showGestureNotice() override { ++gestureNotices; }
  void openBugReport(online::game_scene::SceneBugReportRequest request, std::function<void(bool)> closed) override {
    // The dialog counts as open until the test calls the stored closed callback with its result.
    bugReports.push_back({std::move(request), std::move(closed)});
  }
  void showBugReportThanks() override { ++thanks; }
  void showOpponentProfile(const protocol::OnlineOpponentProfileView& profile, std::function<void()> closed) override {
    profiles.push_back(profile);
    // The profile closes at once, inside the call that showed it, so the callback must be
    // callable.
    closed();
  }

  std::vector<std::string> snackBars;
  std::vector<std::string> blockingNotices;
  int gestureNotices = 0;
  std::vector<BugReportDialog> bugReports;
  int thanks = 0;
  std::vector<protocol::OnlineOpponentProfileView> profiles;
};

class PeripherySafety : public FakeSceneSafety {
 public:
  // Nothing measures memory; the test triggers a level by calling onCritical or onWarning. The
  // entry goes into the inherited calls, which shows its order against entering and leaving the
  // match.
  void startWatchdog(MemoryHandler critical, MemoryHandler warning) override {
    onCritical = std::move(critical);
    onWarning = std::move(warning);
    calls.push_back("watchdog");
  }
  void useNormalImageCache(bool emptyFirst) override { calls.push_back(emptyFirst ? "cache reset" : "cache normal"); }
  void log(const std::string& text) override { logLines.push_back(text); }
  // Keeps the requested delay and lets the test process go on.
  void closeApplication(std::chrono::milliseconds delay) override { closes.push_back(delay); }

  MemoryHandler onCritical;
  MemoryHandler onWarning;
  std::vector<std::string> logLines;
  std::vector<std::chrono::milliseconds> closes;
};

// The test answers each request itself.
class PeripheryOnlineClient : public FakeSceneOnlineClient {
 public:
  void muteCurrentOpponent(Done done) override { pending.push_back({"mute", std::move(done)}); }
  void reportCurrentOpponent(Done done) override { pending.push_back({"report", std::move(done)}); }
  void getCurrentOpponentProfile(Answer<protocol::OnlineOpponentProfileView> answer) override {
    // Kept apart from pending because this callback takes a profile answer, not a plain
    // completion.
    profileAnswers.push_back(std::move(answer));
  }
  void submitBugReport(const protocol::OnlineBugReportSubmission& submission, Done done) override {
    submissions.push_back(submission);
    // Mutes, reports and bug submissions share this queue in request order, so an index in
    // submissions need not match one in pending.
    pending.push_back({"bug", std::move(done)});
  }

  struct Request {
    std::string kind;
    Done done;
  };
  std::vector<Request> pending;
  std::vector<Answer<protocol::OnlineOpponentProfileView>> profileAnswers;
  std::vector<protocol::OnlineBugReportSubmission> submissions;
};

// A match screen over the recording surroundings above, shown and past its first frame.
class PeripheryScreenTest : public ::testing::Test {
 protected:
  std::unique_ptr<online::game_scene::GameSceneScreen> open(online::game_scene::GameSceneSession& session,
                                                            bool withOnlineClient = true) {
    online::game_scene::GameSceneScreenParams params;
    params.session = &session;
    params.safetyService = &safety;
    // Otherwise the parameter keeps its default, which lets a test open a screen without this
    // client.
    if (withOnlineClient) params.onlineClient = &online;
    params.uiPreferences = uiPreferences;
    params.showGestureNotice = showGestureNotice;
    auto screen = std::make_unique<online::game_scene::GameSceneScreen>(std::move(params), environment);
    screen->show();
    scheduler.renderFrame();
    return screen;
  }

  // Declared before the environment, which takes a reference to it while being constructed. The
  // returned screen belongs to the test and must be gone before these members are.
  ManualScheduler scheduler;
  PeripheryScreenEnvironment environment{scheduler};
  PeripherySafety safety;
  PeripheryOnlineClient online;
  online::settings::UiPreferencesController* uiPreferences = nullptr;
  bool showGestureNotice = false;
};

}  // namespace zelk::test
