/*
 * Lets a match screen run without a window, with its dialogs, navigation and fetches under the
 * test's control. Calls from the screen are recorded or turned into stored callbacks, and the test
 * later answers them to move the screen on. Two helpers build a simple deck and a local match
 * between two such decks. Qt's slots macro is undefined around the scene headers, since it would
 * erase that word from their code, and is restored for what follows.
 */
#pragma once

// What a match screen runs in, for tests without a window: an environment that records
// dialogs and navigation, a safety service and an online client the test answers.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#pragma push_macro("slots")
#undef slots
#include "battle/local_self_game_session.h"
#include "game_scene/screen/game_scene_screen.h"
#include "game_scene/screen/local_self_dual_scene_host.h"
#pragma pop_macro("slots")
#include "support/manual_scheduler.h"

namespace zelk::test {

class FakeScreenEnvironment : public online::game_scene::GameSceneScreenEnvironment {
 public:
  struct Dialog {
    online::game_scene::SceneConfirmation request;
    std::function<void(bool)> answer;
  };

  // Keeps a reference, so the scheduler must outlive this environment.
  explicit FakeScreenEnvironment(ManualScheduler& scheduler) : scheduler_(scheduler) {}

  online::Scheduler& scheduler() override { return scheduler_; }
  void confirm(const online::game_scene::SceneConfirmation& dialog, std::function<void(bool)> answer) override {
    dialogs.push_back({dialog, std::move(answer)});
  }
  bool routeAboveFirst() const override { return aboveFirst; }
  // Records the request without touching aboveFirst; a test that needs the route to change sets
  // that itself. The shared events list shows the order of this and leaveRoute().
  void popToFirstRoute() override {
    ++popsToFirst;
    events.push_back("popToFirst");
  }
  void leaveRoute() override {
    ++routesLeft;
    events.push_back("leaveRoute");
  }
  // The callback waits until finishRouteRemoval(), so a test can examine the screen between
  // leaving and the removal being complete.
  void afterRouteRemoved(std::function<void()> done) override { removalWaiters.push_back(std::move(done)); }
  bool keyboardUp() const override { return keyboard; }
  void hideKeyboard() override { keyboard = false; }
  void reportError(const std::string& message) override { errors.push_back(message); }
  void rebuild() override { ++rebuilds; }
  // The duration is dropped here; the text alone is kept.
  void showSnackBar(const std::string& text, std::chrono::milliseconds) override { snacks.push_back(text); }

  // Answers the oldest open dialog.
  void answer(bool confirmed) {
    auto dialog = std::move(dialogs.front());
    // Removed before its callback runs, because that callback may open another dialog and so
    // change the list. There must be a dialog open when this is called.
    dialogs.erase(dialogs.begin());
    dialog.answer(confirmed);
  }
  void finishRouteRemoval() {
    // The list is emptied first, so a callback that registers a new waiter doesn't disturb the
    // loop; the new one waits for the next call.
    auto waiting = std::exchange(removalWaiters, {});
    for (auto& done : waiting) done();
  }

  bool aboveFirst = true;
  bool keyboard = false;
  int popsToFirst = 0;
  int routesLeft = 0;
  int rebuilds = 0;
  std::vector<std::string> events;
  std::vector<Dialog> dialogs;
  std::vector<std::function<void()>> removalWaiters;
  std::vector<std::string> errors;
  std::vector<std::string> snacks;

 private:
  ManualScheduler& scheduler_;
};

class FakeSceneSafety : public online::game_scene::SceneSafetyService {
 public:
  void enterMatch(const std::optional<std::string>&, const std::optional<std::string>& roomId) override {
    // A missing room is written as a dash, giving "enter -". The first argument is not recorded.
    calls.push_back("enter " + roomId.value_or("-"));
  }
  void updateMatchContext(const std::optional<std::string>& matchId, const std::optional<std::string>& roomId) override {
    // Match then room: m1 without a room gives "context m1 -".
    calls.push_back("context " + matchId.value_or("-") + " " + roomId.value_or("-"));
  }
  void recordAction(const std::string& actionName) override { calls.push_back("action " + actionName); }
  void leaveMatch() override { calls.push_back("leave"); }

  std::vector<std::string> calls;
};

// Counts rematch and leave requests, reports no room and ignores requests to clear the branch
// cache.
class FakeReplaySessionClient : public online::game_scene::ReplaySessionClient {
 public:
  std::optional<protocol::OnlineRoomView> room() const override { return std::nullopt; }
  void requestRematch() override { ++rematches; }
  void leaveRoom() override { ++leaves; }
  void clearReplayBranchCache(const std::string&) override {}
  int leaves = 0;
  int rematches = 0;
};

// The test answers every fetch itself.
class FakeSceneOnlineClient : public online::game_scene::SceneOnlineClient {
 public:
  const online::game_scene::GameSceneSession* liveSession() const override { return live; }
  online::game_scene::ReplaySessionClient& replaySessionClient() override { return replayClient; }
  // Hands a recorded replay out once: after r1 is taken, hasPreparedLiveReplay("r1") is false and
  // a second take gives nothing. The check itself consumes nothing.
  std::optional<protocol::OnlineReplayData> takePreparedLiveReplay(const std::string& replayId) override {
    const auto found = recorded.find(replayId);
    if (found == recorded.end()) return std::nullopt;
    // Copied before the erase, which destroys the stored element and invalidates the iterator.
    auto data = found->second;
    recorded.erase(found);
    return data;
  }
  bool hasPreparedLiveReplay(const std::string& replayId) const override { return recorded.contains(replayId); }
  std::optional<protocol::OnlineReplayStatus> replayStatusFor(const std::string& replayId) const override {
    const auto found = statuses.find(replayId);
    return found == statuses.end() ? std::nullopt : std::optional(found->second);
  }
  void getReplay(const std::string& replayId, Answer<protocol::OnlineReplayData> answer) override {
    replayFetches.push_back(replayId);
    // The id and its callback are appended together, so the same index in replayFetches and
    // replayAnswers belongs to one request. Callbacks stay in the list after the test runs them.
    replayAnswers.push_back(std::move(answer));
  }
  void getReplayBranchState(const std::string& replayId, std::int64_t sequence,
                            Answer<protocol::OnlineReplayBranchState> answer) override {
    // Replay r1 at sequence 12 is logged as "r1@12", at the same index as its callback in
    // branchAnswers.
    branchFetches.push_back(replayId + "@" + std::to_string(sequence));
    branchAnswers.push_back(std::move(answer));
  }

  const online::game_scene::GameSceneSession* live = nullptr;
  FakeReplaySessionClient replayClient;
  std::map<std::string, protocol::OnlineReplayData> recorded;
  std::map<std::string, protocol::OnlineReplayStatus> statuses;
  std::vector<std::string> replayFetches;
  std::vector<Answer<protocol::OnlineReplayData>> replayAnswers;
  std::vector<std::string> branchFetches;
  std::vector<Answer<protocol::OnlineReplayBranchState>> branchAnswers;
};

// A vanilla deck of our own: one Leader and fifty plain Characters.
inline protocol::OnlineDeckSubmission vanillaDeck(const std::string& name, const std::string& leaderId) {
  // The definitions begin with the leader and gain ten characters below, eleven in all, while the
  // main deck lists ids with repeats and leaves the leader out.
  std::vector<engine::CardDefinition> definitions{engine::CardDefinition::leader(
      {.id = leaderId, .name = name + " Captain", .power = 5000, .life = 5, .colors = {"Red"}, .types = {"Crew"}})};
  std::vector<std::string> main;
  for (int kind = 0; kind < 10; ++kind) {
    const std::string id = "GS-C" + std::to_string(kind);
    definitions.push_back(engine::CardDefinition::character(
        {.id = id, .name = "Deckhand " + std::to_string(kind), .cost = 1 + kind % 5, .power = 2000, .counter = 1000,
         .colors = {"Red"}, .types = {"Crew"}}));
    // Ten kinds with five copies each make the fifty cards.
    for (int copy = 0; copy < 5; ++copy) main.push_back(id);
  }
  protocol::OnlineDeckSubmission submission;
  submission.displayName = name;
  submission.deckName = name + "'s deck";
  submission.leaderId = leaderId;
  submission.mainDeckIds = engine::ImmutableList<std::string>(main);
  submission.cardDefinitions = definitions;
  return submission;
}

// Both decks use the same character ids with equal definitions; the leader id and the names are
// what tell them apart.
inline std::unique_ptr<online::battle::LocalSelfGameSession> localMatch(ManualScheduler& scheduler,
                                                                        std::string playmat = "crimson") {
  return std::make_unique<online::battle::LocalSelfGameSession>(scheduler, vanillaDeck("Ada", "GS-L1"),
                                                                 vanillaDeck("Bo", "GS-L2"), std::move(playmat), false);
}

}  // namespace zelk::test
