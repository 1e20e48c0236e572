#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include "online/online_game_client.h"
#include "support/standin_server_fixture.h"

namespace zelk::online {
namespace online_social_end_to_end_test {

// Waits for the future, up to 15 seconds by default, and hands back its value. An error is thrown
// again as std::runtime_error with its text, which ends the test, so calls that are meant to fail
// must not go through here.
template <typename T>
T settled(const Future<T>& future, int timeoutMs = 15'000) {
  // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot compile in a
  // function that returns T.
  EXPECT_TRUE(test::waitUntil([&] { return future.isDone(); }, timeoutMs));
  if (future.hasError()) throw std::runtime_error(errorText(future.error()));
  if constexpr (!std::is_void_v<T>) return future.get();
}

// Two players on the real stand-in: decks, friends, messages, an invitation and the news.
class OnlineSocialEndToEnd : public ::testing::Test {
 protected:
  // The server starts anew for each test. The address given here makes that account an
  // administrator, which the first test relies on when Ada publishes news.
  void SetUp() override { server.start({QStringLiteral("--admin-accounts"), QStringLiteral("ada@example.test")}); }

  OnlineGameClient::Dependencies dependencies() {
    OnlineGameClient::Dependencies deps;
    // The clients keep a plain pointer to the fixture's scheduler. They are locals of the test
    // body and so are gone before the fixture's members are destroyed.
    deps.scheduler = &scheduler;
    // Catalog synchronisation finishes at once and card pictures are ignored, so the tests
    // exercise only the social and match traffic.
    deps.synchronizeCatalog = [](const QString&) { return Future<void>::ready(); };
    deps.configureCardPictures = [](const QString&, const QString&) {};
    deps.servers = server.onlineServerSettings();
    return deps;
  }

  // Registers, follows the e-mail link, signs in and picks a user name.
  void signUp(OnlineGameClient& client, const std::string& email, const std::string& username) {
    const auto serverUrl = server.productionUrl(0).toString();
    const auto start = settled(client.registerAccount(email, "long-password", "long-password", serverUrl));
    QNetworkAccessManager network;
    // The registration answer carries the link that would otherwise be mailed. It is resolved
    // against the server the client uses, then fetched to confirm the address.
    QNetworkRequest request(QUrl(client.resolveServerHttpUrl(QString::fromStdString(*start.developmentUrl))));
    request.setSslConfiguration(test::StandinServer::trustedTls());
    auto* reply = network.get(request);
    ASSERT_TRUE(test::waitUntil([&] { return reply->isFinished(); }));
    reply->deleteLater();
    // The flow id ties this step to the registration above. It can succeed only after the link has
    // been visited, and the user name is chosen once that is done.
    ASSERT_TRUE(settled(client.completeEmailVerification(start.flowId)));
    settled(client.setUsername(username));
  }

  test::StandinServer server;
  QtEventLoopScheduler scheduler;
};

TEST_F(OnlineSocialEndToEnd, TwoPlayersBefriendEachOtherTalkInviteAndReadTheNews) {
  OnlineGameClient ada(dependencies());
  OnlineGameClient rook(dependencies());
  signUp(ada, "ada@example.test", "Ada");
  signUp(rook, "rook@example.test", "Rook");
  // Both load their social state once. No later step lists it again, so each change seen in
  // social() must have been brought by the connection or by the client's own call.
  settled(ada.listSocial());
  settled(rook.listSocial());

  const protocol::OnlineSavedDeck deck{.id = "deck-1", .name = "Tide", .leaderId = "TW01-001",
                                       .cards = {{"TW01-002", 4}}, .libraryOrder = std::nullopt};
  EXPECT_EQ(settled(ada.upsertDeck(deck)).name, "Tide");
  EXPECT_EQ(settled(ada.listDecks()).size(), 1U);

  // The name was registered as "Rook" and is found in lower case too.
  settled(ada.sendFriendRequest("rook"));
  // The request id is read from the first entry right after this, so the wait must end the test if
  // nothing arrives.
  ASSERT_TRUE(test::waitUntil([&] { return !rook.social().incomingRequests.empty(); }));
  settled(rook.respondFriendRequest(true, rook.social().incomingRequests[0].requestId));
  ASSERT_TRUE(test::waitUntil([&] { return ada.social().friends.size() == 1; }));
  const auto rookId = rook.account()->accountId;
  EXPECT_EQ(ada.social().friends[0].accountId, rookId);

  settled(ada.sendFriendMessage(rookId, "Ahoy"));
  ASSERT_TRUE(test::waitUntil([&] { return rook.social().messages.size() == 1; }));
  EXPECT_EQ(rook.social().messages[0].body, "Ahoy");
  // Rook has received the message but not opened the conversation, so it counts as unread.
  EXPECT_EQ(rook.social().friends[0].unreadCount, 1);

  settled(ada.sendGameInvite("deck-1", rookId, protocol::OnlineMatchMode::normal));
  // The sender's own pending battle is there as soon as the call has finished; only the receiver's
  // side needs a wait.
  ASSERT_TRUE(ada.social().pendingBattle);
  EXPECT_EQ(ada.social().pendingBattle->senderDeckName, "Tide");
  ASSERT_TRUE(test::waitUntil([&] { return rook.incomingGameInvites().size() == 1; }));
  settled(ada.cancelPendingBattle());
  ASSERT_TRUE(test::waitUntil([&] { return rook.incomingGameInvites().empty(); }));
  // Over wire v2 the chain of deltas held throughout.
  EXPECT_GT(rook.socialRevision(), 1);
  EXPECT_FALSE(rook.socialResynchronizationRequested());

  // Ada may publish because her address was passed to the server at the start. Rook's page below
  // reports that he may not manage news.
  settled(ada.createNews("Season two", "zelk-quill-v1:{}", "News"));
  const auto page = settled(rook.listNews());
  ASSERT_EQ(page.posts.size(), 1U);
  EXPECT_FALSE(page.canManageNews);
  settled(rook.setNewsVote(page.posts[0].id, protocol::OnlineNewsVote::like));
  EXPECT_EQ(rook.news().posts[0].likeCount, 1);
  // Not settled, since that would throw. The test waits by hand, checks for the error and then
  // makes sure that the refused post did not enter Rook's list.
  auto refused = rook.createNews("Mine", "", "News");
  EXPECT_TRUE(test::waitUntil([&] { return refused.isDone(); }));
  EXPECT_TRUE(refused.hasError());
  EXPECT_EQ(rook.news().posts.size(), 1U);
}

// An accepted invitation seats both friends in one room, as a ranked match does for two
// strangers; a report then names the opponent the server knows, never one the reporter picks.
TEST_F(OnlineSocialEndToEnd, InvitationsAndTheRankedQueueEndInAMatchWhoseOpponentCanBeReported) {
  OnlineGameClient ada(dependencies());
  OnlineGameClient rook(dependencies());
  signUp(ada, "ada2@example.test", "Ada");
  signUp(rook, "rook2@example.test", "Rook");
  settled(ada.listSocial());
  settled(rook.listSocial());
  const protocol::OnlineSavedDeck deck{.id = "deck-1", .name = "Tide", .leaderId = "TW01-001",
                                       .cards = {{"TW01-002", 4}}, .libraryOrder = std::nullopt};
  settled(ada.upsertDeck(deck));
  settled(rook.upsertDeck(deck));
  settled(ada.sendFriendRequest("rook"));
  ASSERT_TRUE(test::waitUntil([&] { return !rook.social().incomingRequests.empty(); }));
  settled(rook.respondFriendRequest(true, rook.social().incomingRequests[0].requestId));
  const auto rookId = rook.account()->accountId;
  // Sent now so that there is a message to report during the match.
  settled(ada.sendFriendMessage(rookId, "Ready?"));
  ASSERT_TRUE(test::waitUntil([&] { return rook.social().messages.size() == 1; }));

  settled(ada.sendGameInvite("deck-1", rookId, protocol::OnlineMatchMode::normal));
  ASSERT_TRUE(test::waitUntil([&] { return rook.incomingGameInvites().size() == 1; }));
  // "deck-1" here is Rook's own deck, which was stored under the same id as Ada's.
  settled(rook.respondGameInvite(true, rook.incomingGameInvites()[0].inviteId, "deck-1"));
  ASSERT_TRUE(test::waitUntil([&] { return ada.room() && rook.room(); }));
  EXPECT_EQ(ada.room()->roomId, rook.room()->roomId);
  // In these rooms a player's id is the account id, which is also why rookId can serve as the
  // playerId when Rook concedes.
  EXPECT_EQ(ada.room()->hostPlayerId, ada.account()->accountId) << "the inviter hosts";
  // A match between friends does not start until the first player has been chosen; the snapshots
  // appear only afterwards. The ranked match below needs no such step.
  ada.chooseFirstPlayer(false);
  ASSERT_TRUE(test::waitUntil([&] { return ada.snapshot() && rook.snapshot(); }));
  ASSERT_TRUE(test::waitUntil([&] { return ada.social().friends.at(0).inBattle(); }));

  // The call takes no name or id: the opponent comes from the current match.
  EXPECT_FALSE(settled(ada.reportCurrentOpponent()).reportId.empty());
  const auto messageReport = settled(rook.reportFriendMessage(rook.social().messages[0].messageId));
  EXPECT_FALSE(messageReport.reportId.empty()) << "the report's receipt";
  // Ada wrote this message herself, so her report of it must fail.
  auto own = ada.reportFriendMessage(rook.social().messages[0].messageId);
  ASSERT_TRUE(test::waitUntil([&] { return own.isDone(); }));
  EXPECT_TRUE(own.hasError()) << "only the receiver of a message can report it";

  // The match ends; its replay is Ada's to share.
  (void)rook.submitAction(engine::GameAction{.type = engine::GameActionType::concede, .playerId = rookId});
  // Rook's concession reaches Ada as a later snapshot, and the replay id in it marks the match as
  // recorded.
  ASSERT_TRUE(test::waitUntil([&] { return ada.snapshot() && ada.snapshot()->replayId; }));
  // The replay is kept on a worker after the last action: it is listed once it is ready.
  const auto replayId = *ada.snapshot()->replayId;
  ASSERT_TRUE(test::waitUntil([&] { return ada.replayStatusFor(replayId) == protocol::OnlineReplayStatus::ready; }));
  const auto replays = settled(ada.listReplays());
  ASSERT_EQ(replays.size(), 1u);
  // The summary is Ada's, so attaching it to a message from Rook must be refused, even though he
  // played in the match.
  auto foreign = rook.sendFriendMessage(ada.account()->accountId, "", std::nullopt, replays[0]);
  ASSERT_TRUE(test::waitUntil([&] { return foreign.isDone(); }));
  EXPECT_TRUE(foreign.hasError()) << "only the owner shares a replay";
  // The match between two friends put Ada's replay into their conversation already.
  auto posted = rook.getReplay(replays[0].replayId);
  ASSERT_TRUE(test::waitUntil([&] { return posted.isDone(); }));
  EXPECT_FALSE(posted.hasError());
  settled(ada.sendFriendMessage(rookId, "", std::nullopt, replays[0]));
  EXPECT_EQ(settled(rook.getReplay(replays[0].replayId)).summary.replayId, replays[0].replayId);

  ada.leaveRoom();
  // Ada's leaving must close the room for Rook before he leaves too. With both out of the old
  // match, the later wait for snapshots can speak for the ranked one.
  ASSERT_TRUE(test::waitUntil([&] { return rook.room() && rook.room()->closed; }));
  rook.leaveRoom();

  // The queue takes only a deck its format allows.
  const protocol::OnlineSavedDeck ranked{.id = "ranked-1", .name = "Keel", .leaderId = "TW05-001",
                                         .cards = protocol::OnlineCountMap{}.set("TW08-072", 50),
                                         .libraryOrder = std::nullopt};
  // Ada joins first and waits; Rook's entry in the same format gives the queue its second player.
  for (auto* player : {&ada, &rook}) {
    settled(player->upsertDeck(ranked));
    settled(player->joinRankedQueue("ranked-1", protocol::OnlineRankedFormat::extra));
  }
  ASSERT_TRUE(test::waitUntil([&] { return ada.snapshot() && rook.snapshot(); }));
  // Being matched must also end the search, not merely open a room.
  EXPECT_FALSE(ada.rankedQueue().searching);
  EXPECT_EQ(ada.room()->roomId, rook.room()->roomId);
  EXPECT_TRUE(ada.room()->matchStarted) << "a ranked match starts without a choice";
}

}  // namespace online_social_end_to_end_test
}  // namespace zelk::online
