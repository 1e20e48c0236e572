/*
 * Drives the deck service through dispatched messages, as signed-in players would, and reads the
 * outcome back from replies and from listDecks. Saves and deletes go out as mutations, answered
 * with mutationAccepted or mutationRejected; a refused one must leave the stored list as it was.
 * The fixture registers the service's handlers on the message registry before a test body runs.
 */
#include "decks/deck_service.h"

#include "support/signed_in_players.h"

namespace zelk::server {
namespace deck_service_test {

class DeckServiceTest : public test::SignedInPlayers {
 protected:
  // A constructor's body runs after the member initializers, so decks is already built here
  // although it is declared further down.
  DeckServiceTest() { decks.registerMessages(messages); }

  static boost::json::object deckPayload(std::string id, std::string name = "Deck") {
    return {{"deck", protocol::OnlineSavedDeck{.id = std::move(id), .name = std::move(name), .leaderId = "TW01-001",
                                               .cards = {{"TW01-002", 4}}, .libraryOrder = std::nullopt}
                         .toJson()}};
  }

  // Returns id:name for each deck in the order of the reply, so one comparison covers both names
  // and order.
  std::vector<std::string> listed(test::FakeSession& session) {
    std::vector<std::string> names;
    const auto reply = ask(session, "listDecks");
    for (const auto& deck : reply.payload.at("decks").as_array()) {
      names.emplace_back(deck.at("id").as_string().c_str() + std::string(":") + deck.at("name").as_string().c_str());
    }
    return names;
  }

  DeckService decks{folder.filePath("decks.sqlite"), accounts};
};

TEST_F(DeckServiceTest, SavedDecksGoToTheEndAndARepeatedMutationIsAppliedOnce) {
  auto& mira = player("Mira");
  ASSERT_EQ(mutate(mira, "upsertDeck", deckPayload("a")).type, "mutationAccepted");
  ASSERT_EQ(mutate(mira, "upsertDeck", deckPayload("b")).type, "mutationAccepted");

  protocol::OnlineEnvelope rename;
  rename.type = "upsertDeck";
  rename.payload = deckPayload("a", "Renamed");
  rename.requestId = "r";
  // The mutation id is set by hand so that the same one can be sent twice.
  rename.mutationId = "decks:mira:1:1";
  messages.dispatch(mira, rename);
  // A copy, because more replies arrive before it is compared again.
  const auto first = mira.sent.back();
  EXPECT_EQ(first.payload.at("result").at("deck").at("name"), "Renamed");
  // Saving an existing deck moves it: a was first, and its rename puts it behind b.
  EXPECT_EQ(listed(mira), (std::vector<std::string>{"b:Deck", "a:Renamed"}));
  // The journal sends the same mutation again, with an older deck: the first answer stands.
  mutate(mira, "upsertDeck", deckPayload("b", "Later"));
  rename.payload = deckPayload("a", "Stale");
  messages.dispatch(mira, rename);
  EXPECT_EQ(boost::json::serialize(mira.sent.back().payload), boost::json::serialize(first.payload));
  // b moved to the end when it was saved as Later. Had the repeat been applied, a would now be
  // last and named Stale.
  EXPECT_EQ(listed(mira), (std::vector<std::string>{"a:Renamed", "b:Later"}));

  ASSERT_EQ(mutate(mira, "deleteDeck", {{"deckId", "a"}}).type, "mutationAccepted");
  EXPECT_EQ(listed(mira), (std::vector<std::string>{"b:Later"}));
}

// What shows a seated player's deck learns of every deck the account stores or deletes,
// and of nothing that was refused.
TEST_F(DeckServiceTest, TellsWhenAnAccountsDecksChange) {
  auto& mira = player("Mira");
  std::vector<std::string> told;
  decks.decksChanged = [&](const std::string& accountId) { told.push_back(accountId); };
  ASSERT_EQ(mutate(mira, "upsertDeck", deckPayload("a")).type, "mutationAccepted");
  EXPECT_EQ(told, std::vector<std::string>{mira.accountId});
  // The deck is a string instead of an object, so nothing is stored and the count below stays at
  // one.
  ASSERT_EQ(mutate(mira, "upsertDeck", {{"deck", "not a deck"}}).type, "mutationRejected");
  EXPECT_EQ(told.size(), 1u);
  ASSERT_EQ(mutate(mira, "deleteDeck", {{"deckId", "a"}}).type, "mutationAccepted");
  EXPECT_EQ(told, (std::vector<std::string>{mira.accountId, mira.accountId}));
}

TEST_F(DeckServiceTest, EachAccountSeesItsOwnDecksAndBadDecksAreRefusedWithoutRetry) {
  auto& mira = player("Mira");
  auto& rook = player("Rook");
  mutate(mira, "upsertDeck", deckPayload("a"));
  EXPECT_TRUE(listed(rook).empty());
  // Deleting an id the account doesn't have is accepted, and Mira's deck of the same id stays.
  EXPECT_EQ(mutate(rook, "deleteDeck", {{"deckId", "a"}}).type, "mutationAccepted");
  EXPECT_EQ(listed(mira), (std::vector<std::string>{"a:Deck"}));

  // An empty deck id is refused with retryable false, since sending the same deck again can't
  // succeed.
  const auto refused = mutate(mira, "upsertDeck", deckPayload(""));
  EXPECT_EQ(refused.type, "mutationRejected");
  EXPECT_EQ(refused.payload.at("retryable"), false);
  EXPECT_EQ(mutate(mira, "upsertDeck", {{"deck", {{"id", "x"}, {"cards", {{"TW01-002", "four"}}}}}}).type,
            "mutationRejected");

  test::FakeSession stranger;
  EXPECT_EQ(refusal(ask(stranger, "listDecks")), "Login required.");
}

// A deck holds a bounded number of cards, each one the pool knows or the deck defines.
TEST_F(DeckServiceTest, ADeckOfUnknownOrCountlessCardsIsRefused) {
  auto& mira = player("Mira");
  const auto saved = [&](protocol::OnlineSavedDeck deck) {
    return refusal(mutate(mira, "upsertDeck", {{"deck", deck.toJson()}}));
  };
  const protocol::OnlineSavedDeck base{.id = "d", .name = "Deck", .leaderId = "TW01-001", .libraryOrder = std::nullopt};
  auto unknown = base;
  unknown.cards = protocol::OnlineCountMap{}.set("TW01-002", 4).set("ZZ99-999", 1);
  EXPECT_EQ(saved(unknown), "The deck holds ZZ99-999, which is not a known card.");
  auto unknownLeader = base;
  unknownLeader.leaderId = "ZZ99-001";
  EXPECT_EQ(saved(unknownLeader), "The deck's Leader ZZ99-001 is not a known card.");
  // A long id is quoted in part, never cut inside a character.
  const std::string longId = std::string(63, 'A') + "\u00e9";
  // 63 letters plus a two-byte character make 65 bytes, so a cut after 64 would split the last
  // character; the quoted part stops at 63.
  unknownLeader.leaderId = longId;
  EXPECT_EQ(saved(unknownLeader), "The deck's Leader " + std::string(63, 'A') + " is not a known card.");
  unknown.cards = protocol::OnlineCountMap{}.set("TW01-002", 4).set(longId, 1);
  EXPECT_EQ(saved(unknown), "The deck holds " + std::string(63, 'A') + ", which is not a known card.");
  auto many = base;
  // 101 distinct ids, TW01-1000 to TW01-1100, are one over the limit.
  for (int index = 0; index < 101; ++index) many.cards = many.cards.set("TW01-" + std::to_string(1000 + index), 1);
  EXPECT_EQ(saved(many), "A deck can list at most 100 different cards.");
  EXPECT_TRUE(listed(mira).empty());

  // A card of the deck's own making comes with its definition.
  auto homemade = base;
  homemade.cards = protocol::OnlineCountMap{}.set("HOME-001", 4);
  homemade.cardDefinitions = {engine::CardDefinition::character(
      {.id = "HOME-001", .name = "Harbour Cat", .cost = 1, .power = 2000, .colors = {"Blue"}})};
  // This is the text refusal gives when the mutation was accepted.
  EXPECT_EQ(saved(homemade), "accepted as mutationAccepted");

  // Definitions of its own making are kept to what a Leader and 50 cards need.
  auto wordy = homemade;
  wordy.cards = protocol::OnlineCountMap{};
  wordy.cardDefinitions = {};
  // 51 names of 12,000 bytes are 612,000 bytes, past 512 KiB (524,288) before anything else is
  // counted, while 51 cards stay within the limit of 100 different ones.
  for (int index = 0; index < 51; ++index) {
    const auto id = "HOME-" + std::to_string(100 + index);
    wordy.cards = wordy.cards.set(id, 1);
    wordy.cardDefinitions.push_back(engine::CardDefinition::character(
        {.id = id, .name = std::string(12'000, 'w'), .cost = 1, .power = 2000, .colors = {"Blue"}}));
  }
  EXPECT_EQ(saved(wordy), "The deck is too large to store: its cards' texts come to over 512 KiB.");
  EXPECT_EQ(listed(mira), (std::vector<std::string>{"d:Deck"}));
}

}  // namespace deck_service_test
}  // namespace zelk::server
