#include <gtest/gtest.h>

#pragma push_macro("slots")
#undef slots
#include "game_scene/screen/game_scene_screen.h"
#include "game_scene/screen/online_scene_client.h"
#include "online/online_game_scene_launcher.h"
#pragma pop_macro("slots")
#include "game_scene/screen/game_scene_screen_training_views.h"
#include "support/standin_players.h"
#include "support/wait.h"

namespace zelk::online::game_scene {
namespace game_scene_screen_training_end_to_end_test {

using engine::GameAction;
using engine::GameActionType;
using test::settledOnStandin;

// One player of an online training room: the client, its match session and the training
// panel the match page would show, refreshed by hand as the page does on each rebuild.
struct TrainingSeat {
  // The panel keeps pointers to the scene client and the presentation of this same seat, so a seat
  // has to stay where it was built.
  explicit TrainingSeat(OnlineGameClient& online) : client(online), session(online), sceneClient(online, session) {
    panel.setClient(&sceneClient);
    panel.setPresentation(&presentation);
    panel.refresh();
  }
  // Refreshes the panel until the condition holds.
  bool until(const std::function<bool(const TrainingUtilityPanelModel&)>& done) {
    // The refresh belongs inside the polled function: the panel does not follow the client by
    // itself, and a condition on a stale panel might never come true.
    return test::waitUntil([&] {
      panel.refresh();
      return done(panel);
    });
  }

  // Owned by the fixture, which outlives the seats made in a test.
  OnlineGameClient& client;
  OnlineGameSceneSession session;
  OnlineSceneClient sceneClient;
  detail::TrainingUtilityPresentation presentation;
  // Declared last, so that what it points to is built before it and destroyed after it.
  TrainingUtilityPanelModel panel;
};

class TrainingRewindEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { server.start(); }

  // The reference stays valid when more clients are added: the vector holds pointers, and growing
  // it moves those and not the clients.
  OnlineGameClient& signUp(const std::string& username) {
    auto& client =
        *clients.emplace_back(std::make_unique<OnlineGameClient>(test::standinClientDependencies(server, scheduler)));
    test::signUpOnStandin(client, server, username + "@example.test", username);
    settledOnStandin(client.listSocial());
    return client;
  }

  // Two friends in a training room, both opening hands kept: two actions to go back.
  void openTrainingRoom(OnlineGameClient& host, OnlineGameClient& guest) {
    settledOnStandin(host.sendFriendRequest(*guest.account()->username));
    // The sender's call being settled does not mean the other client has heard of it, so the wait
    // is on the receiver. The index below also needs a request to be there.
    ASSERT_TRUE(test::waitUntil([&] { return !guest.social().incomingRequests.empty(); }));
    settledOnStandin(guest.respondFriendRequest(true, guest.social().incomingRequests[0].requestId));
    ASSERT_TRUE(test::waitUntil([&] { return !host.social().friends.empty(); }));
    const protocol::OnlineSavedDeck deck{.id = "deck-1", .name = "Tide", .leaderId = "TW01-001",
                                         .cards = {{"TW01-002", 4}}, .libraryOrder = std::nullopt};
    // Both decks are stored before the invite, which names its deck only by id.
    settledOnStandin(host.upsertDeck(deck));
    settledOnStandin(guest.upsertDeck(deck));
    settledOnStandin(host.sendGameInvite("deck-1", guest.account()->accountId, protocol::OnlineMatchMode::training));
    ASSERT_TRUE(test::waitUntil([&] { return guest.incomingGameInvites().size() == 1; }));
    settledOnStandin(guest.respondGameInvite(true, guest.incomingGameInvites()[0].inviteId, "deck-1"));
    ASSERT_TRUE(test::waitUntil([&] { return host.room() && guest.room(); }));
    // Snapshots are awaited only after this choice, on both clients, because the steps below read
    // them without a check.
    host.chooseFirstPlayer(true);
    ASSERT_TRUE(test::waitUntil([&] { return host.snapshot() && guest.snapshot(); }));
    (void)host.submitAction(GameAction{.type = GameActionType::keepOpeningHand, .playerId = host.account()->accountId});
    // The guest acts only after seeing sequence 1, which fixes the order of the two actions: the
    // host's is 1 and the guest's is 2.
    ASSERT_TRUE(test::waitUntil([&] { return guest.snapshot()->serverActionSequence == 1; }));
    (void)guest.submitAction(
        GameAction{.type = GameActionType::keepOpeningHand, .playerId = guest.account()->accountId});
    // The sequence comes with the snapshot and the rewind limit with the room, so both are
    // awaited. A limit of 2 means that both kept hands can be taken back.
    ASSERT_TRUE(test::waitUntil([&] {
      return host.snapshot()->serverActionSequence == 2 && host.room()->trainingRewindAvailability &&
             host.room()->trainingRewindAvailability->maxActions == 2;
    }));
  }

  // Server and scheduler are declared before the clients that use them, so the clients are
  // destroyed first.
  test::StandinServer server;
  QtEventLoopScheduler scheduler;
  std::vector<std::unique_ptr<OnlineGameClient>> clients;
};

TEST_F(TrainingRewindEndToEnd, ARewindComposedOnThePanelIsCancelledOrAllowedFromTheOtherPlayersPanel) {
  auto& ada = signUp("Ada");
  auto& rook = signUp("Rook");
  // An ASSERT inside the helper only leaves the helper, so this check is needed to end the test as
  // well.
  ASSERT_NO_FATAL_FAILURE(openTrainingRoom(ada, rook));
  // The seats are made once the match is open, so their sessions and panels start with a snapshot
  // to show.
  TrainingSeat asker(ada);
  TrainingSeat answerer(rook);

  // Composed and sent, then taken back: the other player has nothing left to answer.
  asker.panel.backOneAction();
  EXPECT_EQ(asker.panel.requestText(), "Request: back 1 action");
  asker.panel.sendRequest();
  ASSERT_TRUE(answerer.until([](const auto& panel) { return panel.viewerIsResponder(); }));
  EXPECT_EQ(answerer.panel.pendingTitle(), "Opponent requests a rewind");
  EXPECT_FALSE(answerer.panel.bannerText().isEmpty());
  ASSERT_TRUE(asker.until([](const auto& panel) { return panel.viewerIsRequester(); }));
  EXPECT_EQ(asker.panel.pendingTitle(), "Waiting for opponent");
  EXPECT_TRUE(asker.panel.bannerText().isEmpty()) << "the banner asks only the responder";
  EXPECT_FALSE(asker.presentation.unit()) << "a request the server took clears the composed one";
  asker.panel.cancelRequest();
  ASSERT_TRUE(answerer.until([](const auto& panel) { return !panel.requestPending(); }));
  EXPECT_TRUE(answerer.panel.bannerText().isEmpty());
  // A cancelled request leaves the match where it was, with both actions still played.
  EXPECT_EQ(ada.snapshot()->serverActionSequence, 2);

  // Composed again, allowed on the other panel: both go back one action.
  ASSERT_TRUE(asker.until([](const auto& panel) { return !panel.requestPending(); }));
  // The asker's own panel has dropped the cancelled request by now, so the new one is not composed
  // on top of it.
  asker.panel.backOneAction();
  asker.panel.sendRequest();
  ASSERT_TRUE(answerer.until([](const auto& panel) { return panel.viewerIsResponder(); }));
  answerer.panel.answer(true);
  // A count of exactly 1 on both clients shows that the allowed request reset the match once and
  // the cancelled one not at all.
  ASSERT_TRUE(test::waitUntil([&] { return ada.trainingRewindResetCount() == 1 && rook.trainingRewindResetCount() == 1; }));
  ASSERT_TRUE(asker.until([](const auto& panel) { return !panel.requestPending(); }));
  // One action back from sequence 2 leaves 1: the host's kept hand stands and the guest's is
  // undone.
  for (auto* client : {&ada, &rook}) EXPECT_EQ(client->snapshot()->serverActionSequence, 1);
}

}  // namespace game_scene_screen_training_end_to_end_test
}  // namespace zelk::online::game_scene
