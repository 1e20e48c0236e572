/*
 * Drives the ranked queue through the messages a client sends: a player saves a deck, then joins a
 * queue by naming that deck's id. Results are read from the reply, from the queue's status for an
 * account, from the matchFound callback and from messages pushed to the fake sessions. Saving
 * accepts decks that the ranked formats refuse, so legality is tested at joining, and again when
 * an opponent turns up. Expected refusals are compared as whole sentences, so a change of wording
 * shows up here.
 */
#include "ranked/ranked_queue_service.h"

#include "support/signed_in_players.h"

namespace zelk::server {
namespace ranked_queue_service_test {

// Puts the deck and queue services on the accounts, storage folder and message dispatcher of the
// signed-in players fixture, so a deck saved by one message can be found by the next.
class RankedQueueServiceTest : public test::SignedInPlayers {
 protected:
  RankedQueueServiceTest() {
    decks.registerMessages(messages);
    queue.registerMessages(messages);
  }

  // Fifty of the one card any number of which a deck may hold, under a leader of Block 2.
  static protocol::OnlineSavedDeck legalDeck(std::string id = "d1") {
    // The fifty cards do not include the leader. Tests copy this deck and spoil one property, so a
    // refusal can be traced to that change.
    return {.id = std::move(id),
            .name = "Tide",
            .leaderId = "TW05-001",
            .cards = protocol::OnlineCountMap{}.set("TW08-072", 50),
            .libraryOrder = std::nullopt};
  }

  void saveDeck(test::FakeSession& session, const protocol::OnlineSavedDeck& deck = legalDeck()) {
    // A failed ASSERT returns from this helper only; the calling test goes on. The macro also
    // requires the helper to return void.
    ASSERT_EQ(mutate(session, "upsertDeck", {{"deck", deck.toJson()}}).type, "mutationAccepted");
  }

  // Must stay declared before the queue, which takes it in its constructor: members are built in
  // order of declaration and destroyed in reverse.
  DeckService decks{folder.filePath("decks.sqlite"), accounts};
  RankedQueueService queue{accounts, decks};
};

TEST_F(RankedQueueServiceTest, TwoPlayersOfOneFormatAreMatchedAndLeaveTheQueue) {
  auto& mira = player("Mira");
  auto& rook = player("Rook");
  auto& lark = player("Lark");
  for (auto* session : {&mira, &rook, &lark}) saveDeck(*session);
  std::vector<std::string> matched;
  // The callback writes to a local of this test, and a second match would overwrite the first
  // pair.
  queue.matchFound = [&](const RankedQueueService::Seat& first, const RankedQueueService::Seat& second) {
    matched = {first.accountId, second.accountId};
  };
  EXPECT_EQ(refusal(mutate(mira, "joinRankedQueue", {{"format", "standard"}, {"deckId", "other"}})),
            "Choose one of your saved decks.");
  // The format name is case-sensitive: "Standard" is refused, while "standard" is accepted below.
  EXPECT_EQ(refusal(mutate(mira, "joinRankedQueue", {{"format", "Standard"}, {"deckId", "d1"}})),
            "Choose the Standard or Extra queue.");

  // A null playmat is accepted just as a missing one is in the joins that follow.
  const auto joined = mutate(mira, "joinRankedQueue", {{"format", "standard"}, {"deckId", "d1"}, {"playmatId", nullptr}});
  const auto status = protocol::OnlineRankedQueueStatus::fromJson(joined.payload.at("result").as_object());
  EXPECT_TRUE(status.searching);
  EXPECT_EQ(status.leaderId, "TW05-001");
  // Lark waits in the other format, so two players are now searching and still no match may be
  // made.
  mutate(lark, "joinRankedQueue", {{"format", "extra"}, {"deckId", "d1"}});
  EXPECT_TRUE(matched.empty());
  mutate(rook, "joinRankedQueue", {{"format", "standard"}, {"deckId", "d1"}});
  // The match is made while Rook's join is being handled, so it can be read straight after. Mira
  // joined first and takes the first seat.
  EXPECT_EQ(matched, (std::vector<std::string>{mira.accountId, rook.accountId}));
  EXPECT_EQ(mira.pushes().back().type, "rankedMatchFound");
  EXPECT_FALSE(queue.statusOf(mira.accountId).searching);
  EXPECT_TRUE(queue.statusOf(lark.accountId).searching);

  const auto left = mutate(lark, "leaveRankedQueue");
  // Comparing the serialized reply shows that a player who is not searching gets no other field,
  // such as a leader.
  EXPECT_EQ(boost::json::serialize(left.payload), R"({"result":{"searching":false}})");
}

TEST_F(RankedQueueServiceTest, ADeckTheFormatRefusesIsTurnedAwayWhateverTheClientChecked) {
  auto& mira = player("Mira");
  struct Case {
    std::string deckId;
    std::function<void(protocol::OnlineSavedDeck&)> change;
    std::string format;
    std::string refusal;
  };
  // Each change breaks the legal deck in one place and keeps the rest valid. For "copies", 45 and
  // 5 still make 50, so only the limit of 4 is reported; "old" likewise has 49 and 1. The "banned"
  // leader yields two complaints, which must appear one after the other in a single message.
  const std::vector<Case> cases{
      {"short", [](auto& deck) { deck.cards = protocol::OnlineCountMap{}.set("TW08-072", 49); }, "extra",
       "This deck is not legal in Extra: 50 cards required excluding leader: 49/50."},
      {"noLeader", [](auto& deck) { deck.leaderId = "TW08-072"; }, "extra",
       "This deck is not legal in Extra: Valid leader required."},
      {"banned", [](auto& deck) { deck.leaderId = "TW06-047"; }, "extra",
       "This deck is not legal in Extra: Valid leader required. Banned cards: TW06-047."},
      {"copies",
       [](auto& deck) { deck.cards = protocol::OnlineCountMap{}.set("TW08-072", 45).set("TW05-010", 5); }, "extra",
       "This deck is not legal in Extra: Copy limit exceeded: TW05-010 x5 (limit 4)."},
      {"old", [](auto& deck) { deck.cards = protocol::OnlineCountMap{}.set("TW08-072", 49).set("TW02-010", 1); },
       "standard", "This deck is not legal in Standard: Block 1 is not allowed in Standard: TW02-010."},
  };
  for (const auto& c : cases) {
    // Each case is saved under its own id, so "old" is still there to be joined in Extra after the
    // loop.
    auto deck = legalDeck(c.deckId);
    c.change(deck);
    saveDeck(mira, deck);
    EXPECT_EQ(refusal(mutate(mira, "joinRankedQueue", {{"format", c.format}, {"deckId", c.deckId}})), c.refusal);
    EXPECT_FALSE(queue.statusOf(mira.accountId).searching) << c.deckId;
  }
  // Block 1 keeps only Standard out.
  EXPECT_EQ(mutate(mira, "joinRankedQueue", {{"format", "extra"}, {"deckId", "old"}}).type, "mutationAccepted");
}

// A deck may define cards of its own making, for friendly play; the ranked queues
// take only the catalogue's cards, as the catalogue defines them.
TEST_F(RankedQueueServiceTest, ADeckOfHomeMadeCardsIsTurnedAwayAndCarriedDefinitionsCountForNothing) {
  auto& mira = player("Mira");
  auto& rook = player("Rook");
  int matches = 0;
  queue.matchFound = [&](const RankedQueueService::Seat&, const RankedQueueService::Seat&) { ++matches; };
  const auto homeMade = [](std::string id) {
    return engine::CardDefinition::character(
        {.id = std::move(id), .name = "Harbour Giant", .cost = 0, .power = 99'000, .colors = {"Blue"}});
  };
  // Keeps the fifty legal cards, so the complaints concern the leader alone.
  auto homeLeader = legalDeck("homeLeader");
  homeLeader.leaderId = "ZZ97-L00";
  homeLeader.cardDefinitions = {engine::CardDefinition::leader(
      {.id = "ZZ97-L00", .name = "Harbour King", .power = 50'000, .life = 50, .colors = {"Blue"}})};
  auto homeCards = legalDeck("homeCards");
  // 48, 1 and 1 keep the total at 50 under a legal leader, leaving the two unknown ids as the only
  // complaint.
  homeCards.cards = protocol::OnlineCountMap{}.set("TW08-072", 48).set("ZZ97-001", 1).set("ZZ97-002", 1);
  homeCards.cardDefinitions = {homeMade("ZZ97-001"), homeMade("ZZ97-002")};
  // A definition carried for a catalogue card is not the catalogue's: a Character made a Leader.
  auto redefined = legalDeck("redefined");
  // These ids are all in the catalogue, so nothing is reported as outside it. The leader is still
  // refused, because the carried definition that makes the card a Leader is ignored.
  redefined.leaderId = "TW08-072";
  redefined.cards = protocol::OnlineCountMap{}.set("TW08-072", 50);
  redefined.cardDefinitions = {engine::CardDefinition::leader(
      {.id = "TW08-072", .name = "Crowned", .power = 50'000, .life = 50, .colors = {"Blue"}})};
  // A long id is quoted in part, never cut inside a character.
  auto longLeader = homeLeader;
  longLeader.id = "longLeader";
  // In UTF-8 the last character takes two bytes, which makes 65 in all, and the 64th byte falls in
  // the middle of it. The expected quote drops the character whole and ends after the 63 letters.
  longLeader.leaderId = std::string(63, 'A') + "\u00e9";
  longLeader.cardDefinitions = {engine::CardDefinition::leader(
      {.id = longLeader.leaderId, .name = "Harbour King", .power = 5'000, .life = 5, .colors = {"Blue"}})};
  const std::vector<std::pair<protocol::OnlineSavedDeck, std::string>> cases{
      {homeLeader, "This deck is not legal in Extra: Valid leader required. Cards outside the catalogue: ZZ97-L00."},
      {longLeader, "This deck is not legal in Extra: Valid leader required. Cards outside the catalogue: " +
                       std::string(63, 'A') + "."},
      {homeCards, "This deck is not legal in Extra: Cards outside the catalogue: ZZ97-001, ZZ97-002."},
      {redefined, "This deck is not legal in Extra: Valid leader required."},
  };
  for (const auto& [deck, expected] : cases) {
    saveDeck(mira, deck);
    EXPECT_EQ(refusal(mutate(mira, "joinRankedQueue", {{"format", "extra"}, {"deckId", deck.id}})), expected);
    EXPECT_FALSE(queue.statusOf(mira.accountId).searching) << deck.id;
  }

  // A deck changed while it waits is checked again when a game is found for it.
  saveDeck(mira);
  ASSERT_EQ(mutate(mira, "joinRankedQueue", {{"format", "extra"}, {"deckId", "d1"}}).type, "mutationAccepted");
  // Saving under the id "d1" replaces the deck Mira is already waiting with.
  auto swapped = homeCards;
  swapped.id = "d1";
  saveDeck(mira, swapped);
  saveDeck(rook);
  ASSERT_EQ(mutate(rook, "joinRankedQueue", {{"format", "extra"}, {"deckId", "d1"}}).type, "mutationAccepted");
  EXPECT_EQ(matches, 0);
  EXPECT_FALSE(queue.statusOf(mira.accountId).searching);
  // Rook's own deck is legal, so he keeps his place although the opponent found for him was
  // dropped.
  EXPECT_TRUE(queue.statusOf(rook.accountId).searching);
  const auto left = sentOfType(mira, "rankedQueueUpdated");
  // One notice is expected in all: the refused joins above were answered directly and must not add
  // any.
  ASSERT_EQ(left.size(), 1U);
  EXPECT_EQ(left.back().payload.at("searching"), false);
  // Looks for the reason inside the message, so the words around it may change.
  EXPECT_NE(std::string(left.back().payload.at("message").as_string()).find("Cards outside the catalogue"),
            std::string::npos);
}

}  // namespace ranked_queue_service_test
}  // namespace zelk::server
