/*
 * Signs up several clients on a StandinServer and follows what two friends send each other until
 * it shows on the receiver's page. The test is one long chain: friendship, shared deck, match,
 * match report, replay, deck from the replay, and last a refusal for a third player. Each stage
 * uses messages or ids left by the one before, so the order matters. Requests are settled with
 * settledOnStandin, while effects that reach the other client or the page are awaited with
 * waitUntil.
 */
#include <gtest/gtest.h>

#include "profile/match_history_panel.h"
#include "social/friends_screen_state.h"
#include "support/standin_players.h"

#include <QVariantMap>

namespace zelk::online::social {
namespace friends_shares_end_to_end_test {

using test::settledOnStandin;

// Real clients and friends pages on the real stand-in: a deck shared in the
// conversation is added to the receiver's decks, a finished match between the
// two friends posts its card, and the receiver opens its replay and a side's
// deck, which a stranger may not fetch.
class FriendsSharesEndToEnd : public ::testing::Test {
 protected:
  // The server has to run before signUp is called, because each client is made from it.
  void SetUp() override { server.start(); }

  // The client is held by pointer, so the returned reference stays valid when the vector grows
  // with the next sign-up. Listing the social data last means that social() has been loaded once
  // before the test uses the client.
  OnlineGameClient& signUp(const std::string& username) {
    auto& client =
        *clients.emplace_back(std::make_unique<OnlineGameClient>(test::standinClientDependencies(server, scheduler)));
    test::signUpOnStandin(client, server, username + "@example.test", username);
    settledOnStandin(client.listSocial());
    return client;
  }

  // Supplies the page with this fixture's scheduler and with callbacks that record into its
  // fields. They capture this, so a page built from them must not outlive the fixture; the test
  // keeps its page as a local variable.
  FriendsScreenServices pageServices() {
    FriendsScreenServices services;
    services.scheduler = &scheduler;
    // The card catalogue is empty and available at once.
    services.loadAllCards = [] { return Future<cards::TidewakeCardList>::ready(cards::TidewakeCardList()); };
    services.activeCards = [] { return cards::TidewakeCardList(); };
    services.reportError = [this](const QString& text) { errors.push_back(text); };
    // The returned future stays pending until replayPageClosed is resolved, so for the page the
    // replay counts as shown until the test closes it.
    services.showReplay = [this](protocol::OnlineReplayData replay) {
      shownReplays.push_back(std::move(replay));
      return replayPageClosed.future();
    };
    services.showDeckViewer = [this](protocol::OnlineDeckShareView share) {
      viewedDecks.push_back(std::move(share));
      return Future<void>::ready();
    };
    return services;
  }

  // Finds the first message of the type, or none. It returns a copy, which stays usable when new
  // messages change the client's list.
  static std::optional<protocol::OnlineFriendMessageView> messageOfType(const OnlineGameClient& client,
                                                                        const std::string& type) {
    for (const auto& message : client.social().messages) {
      if (message.messageType == type) return message;
    }
    return std::nullopt;
  }

  // Members are destroyed in reverse order, so the clients go before the scheduler and the server
  // they were made with. Keep these three in this order.
  test::StandinServer server;
  QtEventLoopScheduler scheduler;
  std::vector<std::unique_ptr<OnlineGameClient>> clients;
  QStringList errors;
  std::vector<protocol::OnlineReplayData> shownReplays;
  std::vector<protocol::OnlineDeckShareView> viewedDecks;
  // Resolving this promise plays the part of closing the replay page.
  Promise<void> replayPageClosed;
};

TEST_F(FriendsSharesEndToEnd, ASharedDeckIsAddedAndAFriendMatchPostsACardWhoseReplayOpens) {
  auto& ada = signUp("Ada");
  auto& rook = signUp("Rook");
  auto& cleo = signUp("Cleo");
  settledOnStandin(ada.sendFriendRequest("Rook"));
  // The request reaches Rook's client some time after Ada's call has settled, so his list has to
  // be awaited before its first entry is read.
  ASSERT_TRUE(test::waitUntil([&] { return !rook.social().incomingRequests.empty(); }));
  settledOnStandin(rook.respondFriendRequest(true, rook.social().incomingRequests[0].requestId));
  ASSERT_TRUE(test::waitUntil([&] { return !ada.social().friends.empty(); }));

  FriendsScreenState rookPage(pageServices());
  rookPage.setClient(&rook);
  bool ready = false;
  // The connection is made after setClient, so the test relies on the signal arriving later, while
  // the wait below lets events run.
  QObject::connect(&rookPage, &FriendsScreenState::initialContentReady, [&] { ready = true; });
  ASSERT_TRUE(test::waitUntil([&] { return ready; }, 15'000));

  // A deck with a leader and fifty cards travels as a share and is added.
  const protocol::OnlineSavedDeck deck{.id = "deck-1", .name = "Tide", .leaderId = "TW01-001",
                                       .cards = protocol::OnlineCountMap{}.set("TW01-002", 4).set("TW08-072", 46),
                                       .libraryOrder = std::nullopt};
  settledOnStandin(ada.upsertDeck(deck));
  // The message has an empty text and carries the deck as its share, from which the receiver's
  // page builds the card.
  settledOnStandin(ada.sendFriendMessage(rook.account()->accountId, {},
                                         protocol::OnlineDeckShareView{.name = deck.name, .leaderId = deck.leaderId,
                                                                       .cards = deck.cards}));
  ASSERT_TRUE(test::waitUntil([&] { return messageOfType(rook, "deckShare").has_value(); }));
  const auto deckMessage = QString::fromStdString(messageOfType(rook, "deckShare")->messageId);
  // The content is empty at first even though the message has arrived, so it is polled on its own.
  ASSERT_TRUE(test::waitUntil([&] { return !rookPage.deckShareContent(deckMessage, 620).isEmpty(); }));
  // One cell for the leader and one for each different card: 4 copies of one card and 46 of
  // another make two cells, three in all, not fifty-one.
  EXPECT_EQ(rookPage.deckShareContent(deckMessage, 620).value("cells").toList().size(), 3);
  rookPage.importSharedDeck(deckMessage);
  ASSERT_TRUE(test::waitUntil([&] { return !rook.decks().empty(); }, 15'000));
  EXPECT_EQ(rook.decks()[0].name, "Shared deck") << "the page's catalogue is empty here";
  EXPECT_EQ(rook.decks()[0].cards, deck.cards);
  // Ada's deck had no library order; the imported copy gets 0 as the first deck in Rook's library.
  EXPECT_EQ(rook.decks()[0].libraryOrder, 0);
  ASSERT_TRUE(test::waitUntil([&] { return rookPage.shareSnackText() == QStringLiteral("Deck added."); }));

  // Ada's history panel, built before the match, follows her replay list.
  profile::MatchHistoryPanelModel adaHistory;
  adaHistory.setClient(&ada);
  adaHistory.setDisplayName("Ada");
  EXPECT_TRUE(adaHistory.cards().isEmpty());

  // Ada invites Rook, Rook concedes: the match is posted into their conversation.
  // The match is played with the starter deck a short deck stands for.
  const protocol::OnlineSavedDeck shortDeck{.id = "deck-2", .name = "Short", .leaderId = "TW01-001",
                                            .cards = {{"TW01-002", 4}}, .libraryOrder = std::nullopt};
  // Both players save the deck under the same id in their own accounts. "deck-2" in the invite is
  // Ada's deck, and in the answer it is Rook's.
  settledOnStandin(ada.upsertDeck(shortDeck));
  settledOnStandin(rook.upsertDeck(shortDeck));
  settledOnStandin(ada.sendGameInvite("deck-2", rook.account()->accountId, protocol::OnlineMatchMode::normal));
  ASSERT_TRUE(test::waitUntil([&] { return rook.incomingGameInvites().size() == 1; }));
  settledOnStandin(rook.respondGameInvite(true, rook.incomingGameInvites()[0].inviteId, "deck-2"));
  // Both clients must be in the room before the first player is chosen, and both must have a
  // snapshot of the game before Rook can concede.
  ASSERT_TRUE(test::waitUntil([&] { return ada.room() && rook.room(); }, 15'000));
  ada.chooseFirstPlayer(true);
  ASSERT_TRUE(test::waitUntil([&] { return ada.snapshot() && rook.snapshot(); }, 15'000));
  (void)rook.submitAction(engine::GameAction{.type = engine::GameActionType::concede, .playerId = rook.account()->accountId});
  // The result of the concession is not looked at; the match report arriving in the conversation
  // shows that it took effect.
  ASSERT_TRUE(test::waitUntil([&] { return messageOfType(rook, "friendMatchReplay").has_value(); }, 15'000));
  const auto report = *messageOfType(rook, "friendMatchReplay");
  // The history panel reads Ada's replay list, which is fetched here; her one match must then give
  // one card.
  settledOnStandin(ada.listReplays());
  ASSERT_TRUE(test::waitUntil([&] { return adaHistory.cards().size() == 1; }));
  EXPECT_EQ(adaHistory.cards()[0].toMap().value("result").toString(), QStringLiteral("Victory"));
  EXPECT_EQ(report.fromAccountId, ada.account()->accountId);
  // The summary is written from the side of its sender, so it says "win". Rook's page turns it
  // round: "Defeat" for him, with Ada as the opponent and his own id as self.
  EXPECT_EQ(report.replayShare->result, "win");
  const auto replayMessage = QString::fromStdString(report.messageId);
  ASSERT_TRUE(test::waitUntil([&] { return !rookPage.replayShareContent(replayMessage, 680).isEmpty(); }));
  const auto card = rookPage.replayShareContent(replayMessage, 680);
  EXPECT_EQ(card.value("result").toString(), QStringLiteral("Defeat")) << "Rook sees the match from his side";
  EXPECT_EQ(card.value("opponentName").toString(), QStringLiteral("Ada"));
  EXPECT_EQ(card.value("selfPlayerId").toString(), QString::fromStdString(rook.account()->accountId));
  EXPECT_DOUBLE_EQ(card.value("buttonWidth").toDouble(), 160);

  // Ada passes the replay on as a share of her own: Rook reads it as Ada's match, won by
  // her against him, her name on her side.
  EXPECT_EQ(report.replayShare->opponentDisplayName, "Rook") << "the posted summary is Ada's";
  // The same summary goes out again, this time as an ordinary share. It is no longer turned to the
  // reader's side: the match report gave Rook "Defeat", while this card keeps Ada's "Victory".
  settledOnStandin(ada.sendFriendMessage(rook.account()->accountId, {}, std::nullopt, *report.replayShare));
  ASSERT_TRUE(test::waitUntil([&] { return messageOfType(rook, "replayShare").has_value(); }));
  const auto shared = QString::fromStdString(messageOfType(rook, "replayShare")->messageId);
  ASSERT_TRUE(test::waitUntil([&] { return !rookPage.replayShareContent(shared, 680).isEmpty(); }));
  const auto sharedCard = rookPage.replayShareContent(shared, 680);
  EXPECT_EQ(sharedCard.value("result").toString(), QStringLiteral("Victory"));
  EXPECT_EQ(sharedCard.value("selfName").toString(), QStringLiteral("Ada")) << "the sharer's side bears her name";
  EXPECT_EQ(sharedCard.value("opponentName").toString(), QStringLiteral("Rook"));

  // The replay opens once; a second press while it is shown does nothing.
  rookPage.openSharedReplay(replayMessage);
  ASSERT_TRUE(test::waitUntil([&] { return !shownReplays.empty(); }, 15'000));
  rookPage.openSharedReplay(replayMessage);
  EXPECT_EQ(shownReplays.size(), 1u);
  EXPECT_FALSE(shownReplays[0].frames.empty());
  // The id stays set for as long as the replay is shown and is cleared once the page's future
  // completes. That is how the test tells that the replay can be opened again.
  EXPECT_EQ(rookPage.openingReplayId().toStdString(), report.replayShare->replayId);
  replayPageClosed.resolve();
  ASSERT_TRUE(test::waitUntil([&] { return rookPage.openingReplayId().isEmpty(); }));

  // Ada's deck, rebuilt from the replay's opening state.
  rookPage.openSharedReplayDeck(replayMessage, QString::fromStdString(ada.account()->accountId));
  // The account id passed in the call picks the side of the match whose deck is rebuilt; here it
  // is Ada's, as the name "Ada deck" confirms.
  ASSERT_TRUE(test::waitUntil([&] { return !viewedDecks.empty(); }, 15'000));
  EXPECT_EQ(viewedDecks[0].name, "Ada deck");
  EXPECT_FALSE(viewedDecks[0].leaderId.empty());
  EXPECT_FALSE(viewedDecks[0].cards.empty());
  // The leader is kept apart from the cards and must not be counted among them.
  EXPECT_FALSE(viewedDecks[0].cards.contains(viewedDecks[0].leaderId));
  // Checked after the whole chain, so an error reported by the page at an earlier stage fails here
  // with its text.
  EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();

  // A stranger to the match and to the conversation is refused the replay and its states.
  auto refused = cleo.getReplay(report.replayShare->replayId);
  // A failure is the expected outcome, so the test waits for the future to be done and then asks
  // for its error.
  ASSERT_TRUE(test::waitUntil([&] { return refused.isDone(); }));
  EXPECT_TRUE(refused.hasError());
  // The states of a replay are fetched by a call of their own, so the refusal has to hold there
  // too.
  auto refusedState = cleo.getReplayBranchState(report.replayShare->replayId, 0);
  ASSERT_TRUE(test::waitUntil([&] { return refusedState.isDone(); }));
  EXPECT_TRUE(refusedState.hasError());
}

}  // namespace friends_shares_end_to_end_test
}  // namespace zelk::online::social
