#include <gtest/gtest.h>

#pragma push_macro("slots")
#undef slots
#include "game_scene/screen/game_scene_screen.h"
#include "game_scene/screen/online_scene_client.h"
#include "online/online_game_scene_launcher.h"
#pragma pop_macro("slots")
#include "game_scene/screen/game_scene_screen_bug_report_dialog.h"
#include "support/game_scene_periphery_fakes.h"
#include "support/standin_players.h"
#include "support/wait.h"

namespace zelk::online::game_scene {
namespace game_scene_screen_bug_report_end_to_end_test {

template <typename T>
T settled(const Future<T>& future) {
  return test::settledOnStandin(future);
}

// The match screen's surroundings on the real event loop; the bug report dialog it
// asks for is opened over its state, as the page does.
class LoopEnvironment : public GameSceneScreenEnvironment {
 public:
  // Keeps only a reference, so the scheduler has to outlive the environment; here the fixture owns
  // it and the environment is local to the test body.
  explicit LoopEnvironment(Scheduler& scheduler) : scheduler_(scheduler) {}
  Scheduler& scheduler() override { return scheduler_; }
  // Answers no at once, so whatever the screen asks to have confirmed is declined within the same
  // call.
  void confirm(const SceneConfirmation&, std::function<void(bool)> answer) override { answer(false); }
  bool routeAboveFirst() const override { return true; }
  void popToFirstRoute() override {}
  void leaveRoute() override {}
  void afterRouteRemoved(std::function<void()> done) override { done(); }
  void reportError(const std::string& message) override { errors.push_back(message); }
  void rebuild() override {}
  void showSnackBar(const std::string& text, std::chrono::milliseconds) override { snackBars.push_back(text); }
  void openBugReport(SceneBugReportRequest request, std::function<void(bool)> closed) override {
    // One dialog is held at a time: opening another destroys the previous state together with its
    // connection.
    dialog = std::make_unique<detail::GameBugReportDialogState>(std::move(request));
    // The closed callback moves into the connection and lives as long as the dialog. A sent report
    // therefore runs from the finished signal through closed(true) to the screen, which then asks
    // for the thank-you.
    QObject::connect(dialog.get(), &detail::GameBugReportDialogState::finished,
                     [this, closed = std::move(closed)](bool sent) { closed(sent); });
  }
  void showBugReportThanks() override { ++thanks; }

  std::unique_ptr<detail::GameBugReportDialogState> dialog;
  std::vector<std::string> errors;
  std::vector<std::string> snackBars;
  int thanks = 0;

 private:
  Scheduler& scheduler_;
};

class GameSceneScreenBugReportEndToEnd : public ::testing::Test {
 protected:
  // The account named here is the one the host signs up with, since the host later reads the
  // stored reports through the admin listing.
  void SetUp() override { server.start({QStringLiteral("--admin-accounts"), QStringLiteral("mira@example.test")}); }

  OnlineGameClient::Dependencies dependencies() { return test::standinClientDependencies(server, scheduler); }
  void signUp(OnlineGameClient& client, const std::string& email, const std::string& name) {
    test::signUpOnStandin(client, server, email, name);
  }

  // Members are destroyed in reverse order, so the server outlasts the scheduler, and both outlast
  // the clients and the screen, which are locals of the test body.
  test::StandinServer server;
  QtEventLoopScheduler scheduler;
};

TEST_F(GameSceneScreenBugReportEndToEnd, AReportFromTheMatchIsStoredAndARematchFollowsTheClientIntoTheNextMatch) {
  OnlineGameClient host(dependencies());
  OnlineGameClient guest(dependencies());
  signUp(host, "mira@example.test", "Mira");
  signUp(guest, "tomas@example.test", "Tomas");
  const auto created =
      settled(host.createPrivateRoom("starter-st01", protocol::OnlinePrivateRoomFormat::standard, "", false));
  settled(guest.joinPrivateRoom(*created.privateRoomCode, "starter-st02", ""));
  // The guest's join being settled says nothing yet about the host's own view of the room, so the
  // host must see a guest id before it picks who starts.
  ASSERT_TRUE(test::waitUntil([&] { return host.room() && host.room()->guestPlayerId; }));
  host.chooseFirstPlayer(true);
  // Both sides need a snapshot: the session below is built on the host, and the guest concedes
  // later.
  ASSERT_TRUE(test::waitUntil([&] { return host.snapshot() && guest.snapshot(); }));

  // The screen receives raw pointers to the session, the client and the safety fake. Declaring
  // them before the screen makes them outlive it.
  OnlineGameSceneSession session(host);
  OnlineSceneClient client(host, session);
  LoopEnvironment environment(scheduler);
  test::PeripherySafety safety;
  GameSceneScreenParams params;
  params.session = &session;
  params.onlineClient = &client;
  params.safetyService = &safety;
  GameSceneScreen screen(std::move(params), environment);
  screen.show();
  ASSERT_TRUE(test::waitUntil([&] { return screen.controller()->viewModel() != nullptr; }));

  // Too long: the client refuses it and nothing reaches the server.
  screen.periphery().openBugReport();
  ASSERT_NE(environment.dialog, nullptr);
  environment.dialog->setMessage(QString(4001, QLatin1Char('x')));
  environment.dialog->submit();
  // Submitting ends on a refusal too, so this waits for the outcome of the attempt, whatever it
  // is.
  ASSERT_TRUE(test::waitUntil([&] { return !environment.dialog->submitting(); }));
  EXPECT_EQ(environment.dialog->errorText(), "The bug report is too long.");

  // A refused report leaves the same dialog usable, and the second message goes through it without
  // reopening. The blanks at both ends are there to be trimmed: the stored text below has none.
  environment.dialog->setMessage(QStringLiteral("  The opening hand was dealt twice.  "));
  environment.dialog->submit();
  ASSERT_TRUE(test::waitUntil([&] { return environment.thanks == 1; }, 15'000))
      << environment.dialog->errorText().toStdString();

  const auto page = settled(host.listAdminBugReports());
  // Exactly one stored report also proves that the refused text was not kept.
  ASSERT_EQ(page.reports.size(), 1U);
  const auto& stored = page.reports.front();
  EXPECT_EQ(stored.message, "The opening hand was dealt twice.");
  EXPECT_EQ(stored.gameMode, "normal");
  EXPECT_EQ(stored.clientVersion, "alpha.24");
  // Room and match are compared with the host's live state, which shows that the report took them
  // from the match on screen.
  EXPECT_EQ(stored.roomId, host.room()->roomId);
  EXPECT_EQ(stored.matchId, host.snapshot()->view.matchId);

  screen.periphery().muteOpponent();
  ASSERT_TRUE(test::waitUntil([&] { return !environment.snackBars.empty(); }));
  EXPECT_EQ(environment.snackBars.front(), "Chat muted for this match");

  // The guest concedes; the screen shows the replay, and a rematch from it follows the client.
  const auto matchNumber = host.room()->matchNumber;
  (void)guest.submitAction(engine::GameAction{.type = engine::GameActionType::concede, .playerId = *guest.playerId()});
  // The concession reaches the screen through the server, so the switch from the live session to a
  // replay has to be awaited.
  ASSERT_TRUE(test::waitUntil([&] { return dynamic_cast<ReplayGameSession*>(screen.activeSession()) != nullptr; },
                              15'000));
  screen.periphery().requestRematch();
  // No wait here: asking for a rematch must put the live session back and drop the prepared replay
  // within the call, before the guest has asked as well.
  EXPECT_EQ(screen.activeSession(), &session);
  EXPECT_EQ(screen.state().preparedReplaySession, nullptr);
  guest.requestRematch();
  ASSERT_TRUE(test::waitUntil([&] { return host.room() && host.room()->matchNumber == matchNumber + 1; }, 15'000));
  // The streamed front() is evaluated only when the check fails, so it is not reached on an empty
  // list.
  EXPECT_TRUE(environment.errors.empty()) << environment.errors.front();
  screen.dispose();
}

}  // namespace game_scene_screen_bug_report_end_to_end_test
}  // namespace zelk::online::game_scene
