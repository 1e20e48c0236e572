#include <gtest/gtest.h>

#include "online/online_game_client.h"
#include "support/standin_players.h"

namespace zelk::online {
namespace online_rooms_end_to_end_test {

using engine::GameAction;
using engine::GameActionType;
using test::settledOnStandin;

// True for an empty list as well, so the negated form is the stronger check: it proves that at
// least one card shows its face.
bool allHidden(const std::vector<engine::GameCard>& cards) {
  return std::all_of(cards.begin(), cards.end(), [](const auto& card) { return card.publicId == engine::unknownCardId; });
}

// Real clients on the real stand-in: training rooms, a friend watching a match, a ranked result.
class OnlineRoomsEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { server.start(); }

  // Clients are held by unique_ptr, so the returned references stay valid when a later sign-up
  // makes the vector grow. The social data is loaded here because befriend reads it.
  OnlineGameClient& signUp(const std::string& username) {
    auto& client =
        *clients.emplace_back(std::make_unique<OnlineGameClient>(test::standinClientDependencies(server, scheduler)));
    test::signUpOnStandin(client, server, username + "@example.test", username);
    settledOnStandin(client.listSocial());
    return client;
  }

  // Accepts the first incoming request, so the other player must have no older one pending. The
  // last wait is on the sender's side, since the acceptance reaches that client separately.
  static void befriend(OnlineGameClient& one, OnlineGameClient& other) {
    settledOnStandin(one.sendFriendRequest(*other.account()->username));
    ASSERT_TRUE(test::waitUntil([&] { return !other.social().incomingRequests.empty(); }));
    settledOnStandin(other.respondFriendRequest(true, other.social().incomingRequests[0].requestId));
    ASSERT_TRUE(test::waitUntil([&] {
      return std::any_of(one.social().friends.begin(), one.social().friends.end(),
                         [&](const auto& view) { return view.accountId == other.account()->accountId; });
    }));
  }

  // The inviter hosts the match of the accepted invitation and lets the guest start.
  static void playInvited(OnlineGameClient& host, OnlineGameClient& guest, protocol::OnlineMatchMode mode) {
    // Both players store the deck under the same id in their own account, so the invitation and
    // its answer can each name deck-1.
    const protocol::OnlineSavedDeck deck{.id = "deck-1", .name = "Tide", .leaderId = "TW01-001",
                                         .cards = {{"TW01-002", 4}}, .libraryOrder = std::nullopt};
    settledOnStandin(host.upsertDeck(deck));
    settledOnStandin(guest.upsertDeck(deck));
    settledOnStandin(host.sendGameInvite("deck-1", guest.account()->accountId, mode));
    ASSERT_TRUE(test::waitUntil([&] { return guest.incomingGameInvites().size() == 1; }));
    settledOnStandin(guest.respondGameInvite(true, guest.incomingGameInvites()[0].inviteId, "deck-1"));
    ASSERT_TRUE(test::waitUntil([&] { return host.room() && guest.room(); }));
    host.chooseFirstPlayer(true);
    // Snapshots must exist on both sides before returning, because the tests dereference them
    // straight away.
    ASSERT_TRUE(test::waitUntil([&] { return host.snapshot() && guest.snapshot(); }));
  }

  // Gives a copy of the hand as the snapshot's owner sees it, with hidden cards included. An
  // unknown player yields an empty list, which allHidden would accept.
  static std::vector<engine::GameCard> handOf(const protocol::OnlineMatchSnapshot& snapshot, const std::string& playerId) {
    for (const auto& player : snapshot.publicState->state.players) {
      if (player.playerId == playerId) return {player.hand.begin(), player.hand.end()};
    }
    return {};
  }

  // Members are destroyed in reverse order, so the clients go first, before the scheduler and the
  // server they were built with.
  test::StandinServer server;
  QtEventLoopScheduler scheduler;
  std::vector<std::unique_ptr<OnlineGameClient>> clients;
};

TEST_F(OnlineRoomsEndToEnd, TrainingPartnersShowTheirHandsOnRequestAndRewindTogether) {
  auto& ada = signUp("Ada");
  auto& rook = signUp("Rook");
  befriend(ada, rook);
  playInvited(ada, rook, protocol::OnlineMatchMode::training);
  ASSERT_EQ(rook.room()->matchMode, protocol::OnlineMatchMode::training);
  const auto adaId = ada.account()->accountId;
  EXPECT_TRUE(rook.privateHandsByPlayerId().empty());

  rook.requestTrainingOpponentHandView();
  ASSERT_TRUE(test::waitUntil([&] { return ada.trainingHandViewRequestId().has_value(); }));
  EXPECT_TRUE(rook.trainingOpponentHandViewRequested());
  ada.respondTrainingOpponentHandView(true);
  // The room may tell Rook the hand is shown before the snapshot with its faces comes in.
  ASSERT_TRUE(test::waitUntil([&] {
    const auto hands = rook.privateHandsByPlayerId();
    const auto* shown = hands.find(adaId);
    return shown != nullptr && !allHidden(*shown);
  }));
  const auto hands = rook.privateHandsByPlayerId();
  const auto* shown = hands.find(adaId);
  ASSERT_NE(shown, nullptr);
  // Compared with Ada's own view, to show that the whole hand is revealed and not just part of it.
  EXPECT_EQ(shown->size(), handOf(*ada.snapshot(), adaId).size());
  EXPECT_FALSE(rook.trainingOpponentHandViewRequested());
  EXPECT_TRUE(ada.trainingOwnHandVisible());

  ada.hideTrainingHand();
  // Waits for both the flag and the card faces, because hiding must also replace the cards Rook
  // has already received.
  ASSERT_TRUE(test::waitUntil([&] { return !rook.trainingOpponentHandVisible() && allHidden(handOf(*rook.snapshot(), adaId)); }));

  const auto rookId = rook.account()->accountId;
  (void)ada.submitAction(GameAction{.type = GameActionType::keepOpeningHand, .playerId = adaId});
  // Rook acts only after his snapshot has reached sequence 1, so his action does not rest on an
  // outdated state.
  ASSERT_TRUE(test::waitUntil([&] { return rook.snapshot()->serverActionSequence == 1; }));
  (void)rook.submitAction(GameAction{.type = GameActionType::keepOpeningHand, .playerId = rookId});
  // Two actions have been played, so two is also the most that can be rewound. Ada waits for the
  // room to say so before asking.
  ASSERT_TRUE(test::waitUntil([&] {
    return rook.snapshot()->serverActionSequence == 2 && ada.room()->trainingRewindAvailability &&
           ada.room()->trainingRewindAvailability->maxActions == 2;
  }));
  ada.requestTrainingRewind(1, protocol::OnlineTrainingRewindUnit::action);
  ASSERT_TRUE(test::waitUntil([&] { return rook.trainingRewindPending(); }));
  EXPECT_EQ(rook.room()->trainingRewindRequest->requesterPlayerId, adaId);
  rook.respondTrainingRewind(true);
  // Going back one action from sequence 2 lands on 1. Both clients must have counted the reset
  // before their snapshots are compared.
  ASSERT_TRUE(test::waitUntil([&] { return ada.trainingRewindResetCount() == 1 && rook.trainingRewindResetCount() == 1; }));
  ASSERT_TRUE(test::waitUntil([&] { return !ada.trainingRewindPending(); }));
  for (auto* client : {&ada, &rook}) EXPECT_EQ(client->snapshot()->serverActionSequence, 1);
  // Rook's keep is undone: he decides on his hand again, and the match goes on in step.
  (void)rook.submitAction(GameAction{.type = GameActionType::keepOpeningHand, .playerId = rookId});
  // Sequence number 2 is used again after the rewind, and neither client may take it for an old or
  // rejected action.
  ASSERT_TRUE(test::waitUntil([&] { return ada.snapshot()->serverActionSequence == 2; }));
  EXPECT_FALSE(rook.lastRejectedAction());
  EXPECT_FALSE(ada.resynchronizationPending());
}

TEST_F(OnlineRoomsEndToEnd, AFriendWatchesAMatchAndSeesTheHandOnlyOnceItIsShown) {
  auto& ada = signUp("Ada");
  auto& rook = signUp("Rook");
  auto& cleo = signUp("Cleo");
  // Cleo becomes a friend of Ada but not of Rook, which is what the refused attempt to watch below
  // depends on.
  befriend(ada, rook);
  befriend(cleo, ada);
  playInvited(ada, rook, protocol::OnlineMatchMode::normal);
  const auto adaId = ada.account()->accountId;

  auto refused = rook.spectateFriend(cleo.account()->accountId);
  ASSERT_TRUE(test::waitUntil([&] { return refused.isDone(); }));
  EXPECT_TRUE(refused.hasError()) << "not a friend";

  settledOnStandin(cleo.spectateFriend(adaId));
  ASSERT_TRUE(cleo.spectatorSnapshot());
  EXPECT_EQ(cleo.spectatedPlayerId(), adaId);
  EXPECT_TRUE(allHidden(cleo.spectatorSnapshot()->view.selfHand.vector()));
  // The player being watched learns of it through the room, which now has a spectator count under
  // her id.
  ASSERT_TRUE(test::waitUntil([&] { return ada.room()->spectatorCountsByPlayerId.find(adaId) != nullptr; }));

  (void)ada.submitAction(GameAction{.type = GameActionType::keepOpeningHand, .playerId = adaId});
  // Shows that the watcher follows the match live while the hand is still hidden.
  ASSERT_TRUE(test::waitUntil([&] { return cleo.spectatorSnapshot()->serverActionSequence == 1; }));

  cleo.requestSpectatorHandView();
  ASSERT_TRUE(test::waitUntil([&] { return ada.spectatorHandViewRequestId().has_value(); }));
  EXPECT_EQ(ada.spectatorHandViewRequesterName(), "Cleo");
  ada.respondSpectatorHandView(true);
  // The permission and the snapshot with the faces may come separately, so both are awaited.
  ASSERT_TRUE(test::waitUntil([&] { return cleo.spectatedHandVisible() && !allHidden(cleo.spectatorSnapshot()->view.selfHand.vector()); }));
  EXPECT_EQ(cleo.spectatorSnapshot()->view.selfHand.size(), ada.snapshot()->view.selfHand.size());
  EXPECT_TRUE(allHidden(handOf(*cleo.spectatorSnapshot(), rook.account()->accountId))) << "never the opponent's";

  cleo.stopSpectating();
  ASSERT_TRUE(test::waitUntil([&] { return !cleo.spectatorRoom(); }));
  // When the last watcher leaves, the entry disappears from the map instead of staying at zero.
  ASSERT_TRUE(test::waitUntil([&] { return ada.room()->spectatorCountsByPlayerId.empty(); }));
}

TEST_F(OnlineRoomsEndToEnd, ARankedMatchEndsWithItsResultAndMovesTheWinnersBounty) {
  auto& ada = signUp("Ada");
  auto& rook = signUp("Rook");
  const protocol::OnlineSavedDeck ranked{.id = "ranked-1", .name = "Keel", .leaderId = "TW05-001",
                                         .cards = protocol::OnlineCountMap{}.set("TW08-072", 50),
                                         .libraryOrder = std::nullopt};
  // Both join with the same deck and format, so the queue can pair them; no invitation or room
  // choice is involved.
  for (auto* player : {&ada, &rook}) {
    settledOnStandin(player->upsertDeck(ranked));
    settledOnStandin(player->joinRankedQueue("ranked-1", protocol::OnlineRankedFormat::extra));
  }
  ASSERT_TRUE(test::waitUntil([&] { return ada.snapshot() && rook.snapshot(); }));
  (void)rook.submitAction(GameAction{.type = GameActionType::concede, .playerId = rook.account()->accountId});
  ASSERT_TRUE(test::waitUntil([&] { return ada.snapshot()->rankedResult.has_value(); }));
  // Copied, so the checks below do not depend on Ada's snapshot, which a later push could replace.
  const auto result = *ada.snapshot()->rankedResult;
  EXPECT_EQ(result.winnerPlayerId, ada.account()->accountId);
  EXPECT_EQ(result.reason, protocol::OnlineRankedEndReason::concede);
  ASSERT_EQ(result.ratingChanges.size(), 2u);
  // Index 0 holds the winner's change, as the comparison with Ada's profile further down confirms.
  EXPECT_GT(result.ratingChanges[0].bountyAfter, result.ratingChanges[0].bountyBefore);

  // The client fetches its profile again by itself after the result.
  ASSERT_TRUE(test::waitUntil([&] { return !ada.rankedProfile().ratings.empty(); }));
  // Ratings are looked up by format and leader, so the leader must be the one from the deck
  // played.
  const auto rating = ada.rankedProfile().ratingFor(protocol::OnlineRankedFormat::extra, "TW05-001");
  ASSERT_TRUE(rating);
  EXPECT_EQ(rating->bounty, result.ratingChanges[0].bountyAfter);
  EXPECT_EQ(rating->wins, 1);
  // The loser's profile is refreshed on its own client and therefore needs a separate wait.
  ASSERT_TRUE(test::waitUntil([&] { return !rook.rankedProfile().ratings.empty(); }));
  EXPECT_EQ(rook.rankedProfile().ratings[0].losses, 1);
}

}  // namespace online_rooms_end_to_end_test
}  // namespace zelk::online
