#include "ranked/ranked_queue_service.h"

#include "support/signed_in_players.h"

namespace zelk::server {
namespace {

class RankedQueueServiceTest : public test::SignedInPlayers {
 protected:
  RankedQueueServiceTest() {
    decks.registerMessages(messages);
    queue.registerMessages(messages);
  }

  void saveDeck(test::FakeSession& session) {
    const protocol::OnlineSavedDeck deck{.id = "d1", .name = "Tide", .leaderId = "TW01-001", .libraryOrder = std::nullopt};
    ASSERT_EQ(mutate(session, "upsertDeck", {{"deck", deck.toJson()}}).type, "mutationAccepted");
  }

  DeckService decks{folder.filePath("decks.sqlite"), accounts};
  RankedQueueService queue{accounts, decks};
};

TEST_F(RankedQueueServiceTest, TwoPlayersOfOneFormatAreMatchedAndLeaveTheQueue) {
  auto& mira = player("Mira");
  auto& rook = player("Rook");
  auto& lark = player("Lark");
  for (auto* session : {&mira, &rook, &lark}) saveDeck(*session);
  std::vector<std::string> matched;
  queue.matchFound = [&](const RankedQueueService::Seat& first, const RankedQueueService::Seat& second) {
    matched = {first.accountId, second.accountId};
  };
  EXPECT_EQ(refusal(mutate(mira, "joinRankedQueue", {{"format", "standard"}, {"deckId", "other"}})),
            "Choose one of your saved decks.");
  EXPECT_EQ(refusal(mutate(mira, "joinRankedQueue", {{"format", "Standard"}, {"deckId", "d1"}})),
            "Choose the Standard or Extra queue.");

  const auto joined = mutate(mira, "joinRankedQueue", {{"format", "standard"}, {"deckId", "d1"}, {"playmatId", nullptr}});
  const auto status = protocol::OnlineRankedQueueStatus::fromJson(joined.payload.at("result").as_object());
  EXPECT_TRUE(status.searching);
  EXPECT_EQ(status.leaderId, "TW01-001");
  mutate(lark, "joinRankedQueue", {{"format", "extra"}, {"deckId", "d1"}});
  EXPECT_TRUE(matched.empty());
  mutate(rook, "joinRankedQueue", {{"format", "standard"}, {"deckId", "d1"}});
  EXPECT_EQ(matched, (std::vector<std::string>{mira.accountId, rook.accountId}));
  EXPECT_EQ(mira.pushes().back().type, "rankedMatchFound");
  EXPECT_FALSE(queue.statusOf(mira.accountId).searching);
  EXPECT_TRUE(queue.statusOf(lark.accountId).searching);

  const auto left = mutate(lark, "leaveRankedQueue");
  EXPECT_EQ(boost::json::serialize(left.payload), R"({"result":{"searching":false}})");
}

}  // namespace
}  // namespace zelk::server
