/*
 * Exercises the client's deck list while changes wait for the server's answer. A change shows in
 * the visible list at once, a confirmed list is kept beside it, and a failed answer takes the
 * change back. Each test signs in, pushes a starting list through the fake channel, calls the
 * client and then feeds in answers by request id.
 */
#include <gtest/gtest.h>

#include "json_errors.h"
#include "support/signed_in_client_fixture.h"

namespace zelk::online {
namespace online_decks_test {

using protocol::OnlineSavedDeck;

OnlineSavedDeck deck(std::string id, std::string name = "Deck") {
  return {.id = std::move(id), .name = std::move(name), .leaderId = "TW01-001", .cards = {{"TW01-002", 4}},
          .libraryOrder = std::nullopt};
}

// Joins id and name, so one comparison covers the order, the membership and which version of a
// deck is shown.
std::vector<std::string> idsOf(const std::vector<OnlineSavedDeck>& decks) {
  std::vector<std::string> ids;
  for (const auto& item : decks) ids.push_back(item.id + ":" + item.name);
  return ids;
}

class OnlineDecks : public test::SignedInClientFixture {
 protected:
  // The list is pushed without a request id, so it loads the decks without completing a call.
  test::FakeOnlineChannel& withDecks(std::vector<OnlineSavedDeck> decks) {
    auto& channel = signedIn();
    boost::json::array list;
    for (const auto& item : decks) list.push_back(item.toJson());
    channel.receive(boost::json::object{{"type", "deckList"}, {"payload", {{"decks", list}}}});
    return channel;
  }
};

TEST_F(OnlineDecks, AnUpsertMovesTheDeckToTheEndAtOnceAndKeepsItThereAfterTheAnswer) {
  auto& channel = withDecks({deck("a"), deck("b")});
  EXPECT_TRUE(client->decksLoaded());
  auto saving = client->upsertDeck(deck("a", "Renamed"), "decks:account-1:1:1");
  EXPECT_EQ(idsOf(client->decks()), (std::vector<std::string>{"b:Deck", "a:Renamed"}));
  EXPECT_EQ(channel.lastSent().mutationId, "decks:account-1:1:1");
  // A second change to the same deck is sent while the first is unanswered, which leaves two
  // pending mutations on "a".
  auto later = client->upsertDeck(deck("a", "Again"));
  EXPECT_EQ(idsOf(client->decks()), (std::vector<std::string>{"b:Deck", "a:Again"}));

  const auto upserts = sentOfType(channel, "upsertDeck");
  // The first answer confirms "Renamed", but the second change still applies on top, so the
  // visible name must stay "Again". This answer nests the deck under "result", while the
  // "deckSaved" one below holds it directly in the payload.
  channel.receive(reply("mutationAccepted", *upserts[0].requestId, {{"result", {{"deck", deck("a", "Renamed").toJson()}}}}));
  ASSERT_TRUE(saving.isDone());
  EXPECT_EQ(saving.get().name, "Renamed");
  EXPECT_EQ(idsOf(client->decks()), (std::vector<std::string>{"b:Deck", "a:Again"}));
  channel.receive(reply("deckSaved", *upserts[1].requestId, {{"deck", deck("a", "Again").toJson()}}));
  // With nothing pending, the confirmed list must have reached the same order and name as the
  // visible one.
  EXPECT_EQ(idsOf(client->deckMutations().confirmedValue()), (std::vector<std::string>{"b:Deck", "a:Again"}));
  EXPECT_EQ(client->deckMutations().pendingCount(), 0U);
}

TEST_F(OnlineDecks, AnUpsertAnswerWithoutADeckFailsAndTheListReturns) {
  auto& channel = withDecks({deck("a"), deck("b")});
  auto saving = client->upsertDeck(deck("a", "Renamed"));
  // The answer accepts the mutation but has no deck to store, so the future fails and "a" regains
  // its old name and its first place.
  answerLast(channel, "mutationAccepted", {{"result", boost::json::object{}}});
  EXPECT_EQ(failureText<protocol::FormatException>(saving), "Expected object payload.");
  EXPECT_EQ(idsOf(client->decks()), (std::vector<std::string>{"a:Deck", "b:Deck"}));

  // Deleting an unknown id is still sent to the server and leaves the visible list unchanged.
  auto deleting = client->deleteDeck("nowhere");
  EXPECT_EQ(channel.lastSent().payload.at("deckId"), "nowhere");
  EXPECT_EQ(client->decks().size(), 2U);
  auto removing = client->deleteDeck("a");
  EXPECT_EQ(idsOf(client->decks()), (std::vector<std::string>{"b:Deck"}));
}

TEST_F(OnlineDecks, AListWithAnUnreadableDeckFailsAsAWholeAndListDecksIsShared) {
  auto& channel = withDecks({deck("a")});
  // The number 1 is no deck object, so the whole list is refused and the earlier one stays in
  // place.
  channel.receive(boost::json::object{{"type", "deckList"}, {"payload", {{"decks", boost::json::array{1}}}}});
  EXPECT_EQ(idsOf(client->decks()), (std::vector<std::string>{"a:Deck"}));
  EXPECT_TRUE(client->errorMessage()->startsWith(QStringLiteral("Invalid server message: ")));

  // The second call joins the request already under way, so one message goes out and its single
  // answer completes the second future too.
  auto first = client->listDecks();
  auto second = client->listDecks();
  EXPECT_EQ(sentOfType(channel, "listDecks").size(), 1U);
  answerLast(channel, "deckList", {{"decks", boost::json::array{deck("z").toJson()}}});
  ASSERT_TRUE(second.isDone());
  EXPECT_EQ(idsOf(second.get()), (std::vector<std::string>{"z:Deck"}));
  channel.receive(boost::json::object{{"type", "deckDeleted"}, {"payload", {{"deckId", "z"}}}});
  EXPECT_TRUE(client->decks().empty());

  // Logging out resets the loaded flag, so an empty list is not mistaken for one the server has
  // sent.
  channel.receive(boost::json::object{{"type", "loggedOut"}, {"payload", boost::json::object{}}});
  EXPECT_FALSE(client->decksLoaded());
}

}  // namespace online_decks_test
}  // namespace zelk::online
