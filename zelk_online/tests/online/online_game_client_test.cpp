/*
 * Covers the client's life from idle start to disposal, and how announced maintenance blocks new
 * battles. Maintenance reaches the client by three routes, the greeting, a maintenanceStateChanged
 * message and an administrator snapshot, and the tests expect the same state from each. The phase
 * is worked out from the window's times against the fixture's scheduler clock, so advancing the
 * scheduler can change it without a new message.
 */
#include <gtest/gtest.h>

#include "support/online_client_fixture.h"

namespace zelk::online {
namespace online_game_client_test {

using namespace std::chrono_literals;

class OnlineGameClientLife : public test::OnlineClientFixture {
 protected:
  // A window opening at `startsAt` (the fixture's clock starts at 12:00:00Z).
  static boost::json::object maintenanceWindow(const char* startsAt, const char* playerMessage = "") {
    // The phase sent is "none" throughout, yet the tests expect announced or active: the client
    // goes by the times, not by this field.
    boost::json::object window{{"maintenanceId", "m-1"},
                               {"status", "scheduled"},
                               {"phase", "none"},
                               {"startsAtUtc", startsAt},
                               {"expectedEndAtUtc", "2026-03-01T14:00:00.000Z"},
                               {"notificationLeadMinutes", 60}};
    // The key is left out for an empty text, which lets the client's standard refusal message
    // show.
    if (*playerMessage != 0) window["playerMessage"] = playerMessage;
    return window;
  }

  // Turns the outcome into text, so one comparison covers both the allowed case and the exact
  // message of a refusal.
  std::string refusal() {
    try {
      client->requireNewBattlesAllowed();
    } catch (const StateError& error) {
      return error.what();
    }
    return "allowed";
  }
};

TEST_F(OnlineGameClientLife, StartsDisconnectedAndIdleWithNothingAnnounced) {
  EXPECT_EQ(client->connectionPhase(), OnlineConnectionPhase::disconnected);
  EXPECT_EQ(client->recoveryState(), OnlineRecoveryState::idle);
  EXPECT_EQ(client->selectedEnvironment(), ZelkEnvironment::production);
  EXPECT_EQ(client->serverUrl(), std::nullopt);
  EXPECT_EQ(client->errorMessage(), std::nullopt);
  EXPECT_EQ(client->clientUpdateAnnouncementRevision(), 0);
  EXPECT_FALSE(client->hasSessionToken());
  EXPECT_FALSE(client->newBattlesBlocked());
  EXPECT_TRUE(client->supportsRematch());
  EXPECT_EQ(scheduler.pendingTimers(), 0u);
  EXPECT_TRUE(channels.channels.empty());
}

TEST_F(OnlineGameClientLife, DisposingClosesTheSocketDropsListenersAndRefusesToConnect) {
  auto& channel = connectLocally();
  // Taken before dispose, so neither the disposal nor the greeting arriving afterwards may notify.
  const auto before = notifications;
  client->dispose();
  EXPECT_TRUE(channel.closed);
  EXPECT_TRUE(client->isDisposed());
  channel.receive(greeting());
  EXPECT_EQ(notifications, before);
  EXPECT_EQ(failureText<StateError>(client->ensureConnected(localServer)), "Client disposed.");
}

TEST_F(OnlineGameClientLife, BlocksNewBattlesFromTheGreetingsMaintenanceWithoutFurtherMessages) {
  auto hello = greeting();
  // Its battle lock (37 minutes before the start) began a minute ago.
  hello["payload"].as_object()["maintenance"] = maintenanceWindow("2026-03-01T12:36:00.000Z");
  connectLocally(hello);
  EXPECT_TRUE(client->newBattlesBlocked());
  EXPECT_FALSE(client->supportsRematch());
  EXPECT_EQ(refusal(), "New battles are temporarily disabled for maintenance.");
}

TEST_F(OnlineGameClientLife, LetsTheMaintenancePhaseFollowTheClock) {
  auto& channel = connectLocally();
  // The lock begins 37 minutes before 12:40, at 12:03. At 12:00 the window is inside its 60-minute
  // notice but not yet locked, hence announced and still allowed.
  channel.receive(boost::json::object{
      {"type", "maintenanceStateChanged"},
      {"payload", maintenanceWindow("2026-03-01T12:40:00.000Z", "Back at two with the new set.")}});
  EXPECT_FALSE(client->newBattlesBlocked());
  EXPECT_EQ(client->maintenanceState().phase, protocol::OnlineMaintenancePhase::announced);
  EXPECT_EQ(refusal(), "allowed");
  // Moves the clock exactly to 12:03, the first moment of the lock; no message arrives in between.
  scheduler.advance(3min);
  EXPECT_TRUE(client->newBattlesBlocked());
  EXPECT_EQ(refusal(), "Back at two with the new set.");
}

TEST_F(OnlineGameClientLife, TakesTheMaintenanceOfAnAdministratorSnapshot) {
  auto& channel = connectLocally();
  channel.receive(boost::json::object{
      {"type", "adminMaintenanceSnapshot"},
      {"payload", {{"state", maintenanceWindow("2026-03-01T11:00:00.000Z")}, {"activeMatches", 3}}}});
  EXPECT_EQ(client->maintenanceState().phase, protocol::OnlineMaintenancePhase::active);
  // An empty payload withdraws the maintenance.
  channel.receive(boost::json::object{{"type", "maintenanceStateChanged"}, {"payload", boost::json::object{}}});
  EXPECT_FALSE(client->newBattlesBlocked());
}

}  // namespace online_game_client_test
}  // namespace zelk::online
