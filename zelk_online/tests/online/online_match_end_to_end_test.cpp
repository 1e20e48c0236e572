#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include "online/online_game_client.h"
#include "support/standin_server_fixture.h"

namespace zelk::online {
namespace online_match_end_to_end_test {

using engine::GameAction;
using engine::GameActionType;

// Waits for a future and returns its value. An error is thrown again with its text, so the test
// report names the cause.
template <typename T>
T settled(const Future<T>& future, int timeoutMs = 15'000) {
  EXPECT_TRUE(test::waitUntil([&] { return future.isDone(); }, timeoutMs));
  if (future.hasError()) throw std::runtime_error(errorText(future.error()));
  return future.get();
}

// Two real clients on the real stand-in: a private room, the host's choice of
// who starts, and a few turns played by the server's rules.
class OnlineMatchEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { server.start(); }

  OnlineGameClient::Dependencies dependencies() {
    OnlineGameClient::Dependencies deps;
    deps.scheduler = &scheduler;
    // Reports the catalogue as synchronized at once, so connecting does not wait for card data.
    deps.synchronizeCatalog = [](const QString&) { return Future<void>::ready(); };
    deps.configureCardPictures = [](const QString&, const QString&) {};
    deps.servers = server.onlineServerSettings();
    return deps;
  }

  // Registers, follows the verification address the server returns for development, completes the
  // flow and then sets the name. The order is fixed: the flow cannot be completed before the
  // address has been opened. The ASSERT macros leave the function on failure, which works only
  // because it returns void.
  void signUp(OnlineGameClient& client, const std::string& email, const std::string& name) {
    const auto serverUrl = server.productionUrl(0).toString();
    const auto start = settled(client.registerAccount(email, "long-password", "long-password", serverUrl));
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(client.resolveServerHttpUrl(QString::fromStdString(start.developmentUrl.value_or("")))));
    request.setSslConfiguration(test::StandinServer::trustedTls());
    auto* reply = network.get(request);
    ASSERT_TRUE(test::waitUntil([&] { return reply->isFinished(); }));
    reply->deleteLater();
    ASSERT_TRUE(settled(client.completeEmailVerification(start.flowId)));
    settled(client.setUsername(name));
  }

  // The next plain step of whoever may act: keep the hand, move on, end the turn.
  static std::optional<GameAction> plainStep(const OnlineGameClient& client) {
    // Without a snapshot there are no legal actions to choose from.
    if (!client.snapshot()) return std::nullopt;
    for (const auto& hint : client.snapshot()->legalActions) {
      // Only hints that need nothing beyond type and player are taken; the first match in the
      // server's order wins.
      if (hint.type == GameActionType::keepOpeningHand || hint.type == GameActionType::advancePhase ||
          hint.type == GameActionType::endTurn) {
        return GameAction{.type = hint.type, .playerId = hint.playerId};
      }
    }
    return std::nullopt;
  }

  // The clients are locals of the tests and hold a pointer to the scheduler, so they are destroyed
  // before these members.
  test::StandinServer server;
  QtEventLoopScheduler scheduler;
};

TEST_F(OnlineMatchEndToEnd, TwoPlayersMeetInAPrivateRoomAndPlayAFewTurns) {
  OnlineGameClient host(dependencies());
  OnlineGameClient guest(dependencies());
  signUp(host, "mira@example.test", "Mira");
  signUp(guest, "tomas@example.test", "Tomas");
  ASSERT_TRUE(host.wireV2Enabled());

  const auto created = settled(host.createPrivateRoom("starter-st01", protocol::OnlinePrivateRoomFormat::standard, "", false));
  ASSERT_TRUE(created.privateRoomCode);
  EXPECT_TRUE(host.waitingPrivateRoom());
  // The code is entered the way a person might: in lower case, with a space in front and one after
  // the third letter. A code ABCDEF would become " abc def", and joining must still find the room.
  std::string typed = *created.privateRoomCode;
  // The cast to unsigned char is needed because std::tolower is undefined for negative values.
  for (auto& letter : typed) letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  settled(guest.joinPrivateRoom(" " + typed.substr(0, 3) + " " + typed.substr(3), "starter-st02", ""));
  // Joining has settled for the guest only; the host learns of it through a message of its own.
  ASSERT_TRUE(test::waitUntil([&] { return host.room() && host.room()->guestPlayerId; }));
  EXPECT_TRUE(host.room()->waitingForHostFirstPlayerChoice);

  host.chooseFirstPlayer(true);
  ASSERT_TRUE(test::waitUntil([&] { return host.snapshot() && guest.snapshot(); }));
  EXPECT_EQ(host.room()->firstPlayerId, host.playerId());
  EXPECT_FALSE(host.errorMessage()) << host.errorMessage()->toStdString();

  // What the host holds of the match never shows the guest's hand.
  for (const auto& player : host.snapshot()->publicState->state.players) {
    // Looks at the guest's cards alone, since the host's own hand is known to the host.
    if (player.playerId != *guest.playerId()) continue;
    for (const auto& card : player.hand) EXPECT_EQ(card.publicId, engine::unknownCardId);
  }

  // A refused action shows the rules' message and leaves the match as it was.
  const auto before = guest.snapshot()->serverActionSequence;
  (void)guest.submitAction(GameAction{.type = GameActionType::endTurn, .playerId = *guest.playerId()});
  ASSERT_TRUE(test::waitUntil([&] { return guest.lastRejectedAction().has_value(); }));
  EXPECT_TRUE(guest.errorMessage());
  EXPECT_EQ(guest.snapshot()->serverActionSequence, before);

  int played = 0;
  while (played < 8) {
    OnlineGameClient* actor = nullptr;
    std::optional<GameAction> step;
    for (auto* client : {&host, &guest}) {
      // The host is asked first, and the guest only if the host has no plain step.
      if (!step && (step = plainStep(*client))) actor = client;
    }
    ASSERT_TRUE(step) << "nobody can act after " << played << " actions";
    const auto id = actor->submitAction(*step);
    // The guest has already used an id on its refused action, so this number also shows that the
    // host makes the first move.
    if (played == 0) {
      EXPECT_EQ(id, "client-action-1");
    }
    // Read before waitUntil runs the event loop, so it is still the sequence from before this
    // action.
    const auto sequence = actor->snapshot()->serverActionSequence;
    ASSERT_TRUE(test::waitUntil([&] {
      // Both clients must reach the new position before the next step is chosen, otherwise
      // plainStep could work from an old snapshot.
      return !actor->hasPendingActions() && host.snapshot()->serverActionSequence == sequence + 1 &&
             guest.snapshot()->serverActionSequence == sequence + 1;
    })) << actor->errorMessage().value_or(QString()).toStdString();
    ++played;
  }
  EXPECT_GE(host.snapshot()->view.turnNumber, 2);
  EXPECT_FALSE(host.resynchronizationPending());
  // Either one will do, as the host may have made the last step or watched it.
  EXPECT_EQ(host.lastAcceptedAction().has_value() || host.lastOpponentAction().has_value(), true);

  guest.sendRoomChatMessage("Good luck!");
  // The sender sees the message at once under a pending id of its own making.
  EXPECT_EQ(guest.roomChatMessages().back().messageId, "pending-room-chat-client-1");
  ASSERT_TRUE(test::waitUntil([&] { return !host.roomChatMessages().empty(); }));
  // The server's copy has arrived when the id no longer starts with "pending-".
  ASSERT_TRUE(test::waitUntil([&] { return guest.roomChatMessages().back().messageId.rfind("pending-", 0) != 0; }));
  EXPECT_EQ(host.roomChatMessages().back().body, "Good luck!");
  // Still one message: the server's copy took the place of the pending one instead of being added
  // beside it.
  EXPECT_EQ(guest.roomChatMessages().size(), 1u);

  guest.leaveRoom();
  ASSERT_TRUE(test::waitUntil([&] { return host.room() && host.room()->closed; }));
}

// A conceded match is over at once, and each client holds the replay it recorded while
// the match was played, without asking the server for it.
TEST_F(OnlineMatchEndToEnd, AFinishedMatchIsReadyAsAReplayTheMomentItEnds) {
  OnlineGameClient host(dependencies());
  OnlineGameClient guest(dependencies());
  signUp(host, "ines@example.test", "Ines");
  signUp(guest, "bruno@example.test", "Bruno");
  const auto created = settled(host.createPrivateRoom("starter-st01", protocol::OnlinePrivateRoomFormat::standard, "", false));
  settled(guest.joinPrivateRoom(*created.privateRoomCode, "starter-st02", ""));
  ASSERT_TRUE(test::waitUntil([&] { return host.room() && host.room()->guestPlayerId; }));
  host.chooseFirstPlayer(true);
  ASSERT_TRUE(test::waitUntil([&] { return host.snapshot() && guest.snapshot(); }));

  // One accepted step from each player puts recorded positions between the start and the
  // concession.
  for (auto* keeper : {&host, &guest}) {
    const auto step = plainStep(*keeper);
    ASSERT_TRUE(step);
    (void)keeper->submitAction(*step);
    ASSERT_TRUE(test::waitUntil([&] { return !keeper->hasPendingActions(); }));
  }
  (void)guest.submitAction(GameAction{.type = GameActionType::concede, .playerId = *guest.playerId()});
  for (auto* client : {&host, &guest}) {
    // The finished status alone is not enough: the replay id is needed to ask for the prepared
    // replay.
    ASSERT_TRUE(test::waitUntil([&] {
      return client->snapshot() && client->snapshot()->view.status == engine::GameStatus::finished &&
             client->snapshot()->replayId;
    }));
    const auto replayId = *client->snapshot()->replayId;
    ASSERT_TRUE(client->hasPreparedLiveReplay(replayId));
    const auto replay = client->takePreparedLiveReplay(replayId);
    ASSERT_TRUE(replay);
    // Positions count from 0, so a match that ends at sequence 3 has the four frames 0 to 3.
    EXPECT_EQ(replay->frames.size(), static_cast<std::size_t>(client->snapshot()->serverActionSequence + 1));
    EXPECT_EQ(replay->frames.back().snapshot.view.status, engine::GameStatus::finished);
    // The summary is written from each client's own side: the guest conceded, so the host's says
    // win.
    EXPECT_EQ(replay->summary.result, client == &host ? "win" : "loss");
    EXPECT_FALSE(client->hasPreparedLiveReplay(replayId)) << "a prepared replay is taken once";
  }
}

// The stand-in keeps rooms in memory only: players whose server restarted mid-match
// are told at once that the match is gone, and their clients leave it instead of
// waiting for a room that will not return.
TEST_F(OnlineMatchEndToEnd, PlayersBackOnARestartedServerLeaveTheMatchThatIsGone) {
  OnlineGameClient host(dependencies());
  OnlineGameClient guest(dependencies());
  signUp(host, "mira@example.test", "Mira");
  signUp(guest, "tomas@example.test", "Tomas");
  const auto created = settled(host.createPrivateRoom("starter-st01", protocol::OnlinePrivateRoomFormat::standard, "", false));
  settled(guest.joinPrivateRoom(*created.privateRoomCode, "starter-st02", ""));
  ASSERT_TRUE(test::waitUntil([&] { return host.room() && host.room()->guestPlayerId; }));
  host.chooseFirstPlayer(true);
  ASSERT_TRUE(test::waitUntil([&] { return host.snapshot() && guest.snapshot(); }));

  server.restart();
  // Both clients must have noticed the loss first, so that the recovery starts from a dropped
  // connection and not from one that still looks open.
  ASSERT_TRUE(test::waitUntil([&] {
    return host.connectionPhase() == OnlineConnectionPhase::disconnected &&
           guest.connectionPhase() == OnlineConnectionPhase::disconnected;
  }));
  QElapsedTimer clock;
  clock.start();
  // Both recoveries are started before either is waited for, so they run side by side and the time
  // below covers the two together.
  auto hostBack = host.recoverAuthenticatedConnection(false);
  auto guestBack = guest.recoverAuthenticatedConnection(false);
  // The wait allows more than the limit checked below, so a recovery of six seconds, say, fails on
  // the elapsed time and not on a timeout.
  settled(hostBack, 8'000);
  settled(guestBack, 8'000);
  EXPECT_LT(clock.elapsed(), 5'000) << "the clients waited for the room";
  for (auto* client : {&host, &guest}) {
    EXPECT_EQ(client->recoveryState(), OnlineRecoveryState::idle);
    EXPECT_EQ(client->connectionPhase(), OnlineConnectionPhase::connected);
    EXPECT_FALSE(client->room());
    EXPECT_FALSE(client->waitingPrivateRoom());
    EXPECT_FALSE(client->snapshot());
    // The sign-in outlives the restart; only the room and the match are gone.
    EXPECT_TRUE(client->account());
  }
}

}  // namespace online_match_end_to_end_test
}  // namespace zelk::online
