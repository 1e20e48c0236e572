#include <gtest/gtest.h>

#include "support/online_client_fixture.h"

namespace zelk::online {
namespace {

class OnlineGameClientLife : public test::OnlineClientFixture {};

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
  const auto before = notifications;
  client->dispose();
  EXPECT_TRUE(channel.closed);
  EXPECT_TRUE(client->isDisposed());
  channel.receive(greeting());
  EXPECT_EQ(notifications, before);
  EXPECT_EQ(failureText<StateError>(client->ensureConnected(localServer)), "Client disposed.");
}

}  // namespace
}  // namespace zelk::online
