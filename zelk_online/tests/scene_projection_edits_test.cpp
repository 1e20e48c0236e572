/*
 * Exercises the small edits from which a projected scene is built: resting, adding and returning
 * DON, moving face-down cards by count, removing board cards and looking up public ids. Edits
 * return a new side or scene, so one starting value serves several checks in a test. Lists of
 * visible cards and the numeric counts are separate state, and much of the testing concerns
 * keeping the two in step. Id lists are compared in order because the position in a trash or DON
 * deck is part of the result.
 */
#include <gtest/gtest.h>

#include "game_scene/scene_projection.h"
#include "support/scene_projection_fixtures.h"

namespace zelk::online::game_scene {
namespace scene_projection_edits_test {

using detail::BoardRemovalDestination;
using test::cardIds;
using test::donIds;
using test::projectionBoardCard;
using test::projectionDons;
using test::projectionScene;
using Ids = std::vector<std::string>;

// The rendered ids carry "(r)" for a rested DON, so one list comparison covers membership, order
// and state together.
TEST(SceneProjectionEditsTest, DonEditsTouchOnlyTheListedCostAreaCards) {
  auto side = test::projectionSide("me", true);
  side.costArea = projectionDons("me", 3);
  // me:don:9 is attached to c1 and absent from the cost area, which makes it the probe for edits
  // that must leave attached DON alone.
  side.characters = {projectionBoardCard("c1", "ZT-010", {"me:don:9"})};
  // A rested state exists only in the cost area.
  EXPECT_EQ(side.restDon({"me:don:9"}), side);
  EXPECT_EQ(donIds(side.restDon({"me:don:1", "me:don:3"}).costArea), (Ids{"me:don:1(r)", "me:don:2", "me:don:3(r)"}));
  EXPECT_EQ(donIds(side.restDon({"me:don:2"}).setDonActive({"me:don:2"}).costArea), donIds(side.costArea));
  // An unknown id is ignored and does not stop the known one from being removed.
  EXPECT_EQ(donIds(side.removeDon({"me:don:2", "absent"}).costArea), (Ids{"me:don:1", "me:don:3"}));
  // Unlike the edits above, this query does include attached DON, listed after those in the cost
  // area.
  EXPECT_EQ(side.fieldDonIds(), (Ids{"me:don:1", "me:don:2", "me:don:3", "me:don:9"}));

  side.donDeck = projectionDons("deck", 3);
  // Cards leave the front of the DON deck and join the end of the cost area, here rested because
  // of the second argument. With 3 in the deck and 2 taken, 1 is left.
  const auto added = side.addDonFromDeck(2, true);
  EXPECT_EQ(donIds(added.costArea), (Ids{"me:don:1", "me:don:2", "me:don:3", "deck:don:1(r)", "deck:don:2(r)"}));
  EXPECT_EQ(added.donDeckCount, 1);
  // Asking for more than the deck holds empties it and leaves the count at 0 instead of going
  // negative.
  EXPECT_EQ(side.addDonFromDeck(9).donDeckCount, 0);
  // With no listed DON cards there are no ids to move, so the cost area keeps its 3 entries and
  // none are made up.
  EXPECT_EQ(side.copyWith({.donDeck = ImmutableList<SceneDonView>{}}).addDonFromDeck(2).costArea.size(), 3u);
}

TEST(SceneProjectionEditsTest, ReturnedDonGoToTheEndOfTheDonDeckActiveAndMarkOnlyTheCardsTheyLeft) {
  auto side = test::projectionSide("me", true);
  side.costArea = projectionDons("me", 2, 2);
  side.donDeck = projectionDons("deck", 1);
  side.characters = {projectionBoardCard("c1", "ZT-010", {"a1", "a2"}), projectionBoardCard("c2")};
  // The ids are given as a2 first, yet the deck receives me:don:1 first: the cost area is gathered
  // before attached DON, whatever the order of the request. me:don:1 was rested and arrives
  // active.
  const auto returned = side.returnSelectedDonToDeck({"a2", "me:don:1"});
  EXPECT_EQ(donIds(returned.donDeck), (Ids{"deck:don:1", "me:don:1", "a2"}));
  EXPECT_EQ(returned.donDeckCount, 3);
  EXPECT_EQ(donIds(returned.costArea), (Ids{"me:don:2(r)"}));
  EXPECT_EQ(returned.characters[0].attachedDonIds.vector(), Ids{"a1"});
  // The mark follows an actual change. c1 lost a DON and is marked; c2 and the leader lost nothing
  // and stay unmarked.
  EXPECT_TRUE(returned.characters[0].optimistic);
  EXPECT_FALSE(returned.characters[1].optimistic);
  EXPECT_FALSE(returned.leader.optimistic);
}

// These moves work on counts because the identities of the cards are unknown, so the visible hand
// and trash lists stay empty.
TEST(SceneProjectionEditsTest, FaceDownMovesKeepCountsAtZeroOrMore) {
  auto side = test::projectionSide("me", true);
  side.deckCount = 1;
  side.handCount = 2;
  // The deck goes from 1 to 0 and stops there, while the hand count rises by the full 3 asked for,
  // from 2 to 5.
  const auto drawn = side.drawUnknownCards(3);
  EXPECT_EQ(drawn.deckCount, 0);
  EXPECT_EQ(drawn.handCount, 5);
  EXPECT_TRUE(drawn.hand.empty());
  EXPECT_EQ(side.drawUnknownCards(0), side);

  // Here the move is limited by the deck: 2 are asked for, 1 is available, and life goes from 4 to
  // 5.
  const auto toLife = side.moveTopDeckToLifeUnknown(2);
  EXPECT_EQ(toLife.deckCount, 0);
  EXPECT_EQ(toLife.lifeCount, 5);
  EXPECT_EQ(side.trashTopDeckUnknown(4).deckCount, 0);
  EXPECT_EQ(side.trashTopDeckUnknown(4).trash.size(), 0u);
}

TEST(SceneProjectionEditsTest, LifeTakenToTheViewersHandGetsNumberedHiddenCards) {
  auto side = test::projectionSide("me", true);
  // The hand list and handCount are independent fields, so the test has to fill both for the
  // viewer's side to be consistent.
  for (int i = 0; i < 4; ++i) side.hand = side.hand.pushBack(SceneHandCard{.instanceId = "h" + std::to_string(i)});
  side.handCount = 4;
  const auto taken = side.takeLifeToHandUnknown(2);
  EXPECT_EQ(taken.lifeCount, 2);
  EXPECT_EQ(taken.handCount, 6);
  ASSERT_EQ(taken.hand.size(), 6u);
  // The number in the id is the card's one-based place in the hand. Four cards were held, so the
  // new ones are 5 and 6, which keeps the ids distinct.
  EXPECT_EQ(taken.hand[4].instanceId, "me:optimistic:life-hand:5");
  EXPECT_EQ(taken.hand[5].instanceId, "me:optimistic:life-hand:6");
  EXPECT_TRUE(taken.hand[5].hidden);
  EXPECT_EQ(taken.hand[5].cardId, "unknown");

  auto opponent = test::projectionSide("them", false);
  opponent.handCount = 3;
  // The request for 9 is cut to the 4 life cards present, giving 3 + 4 = 7. The opponent's hand is
  // known by count alone, so no placeholder cards are added.
  const auto theirs = opponent.takeLifeToHandUnknown(9);
  EXPECT_EQ(theirs.lifeCount, 0);
  EXPECT_EQ(theirs.handCount, 7);
  EXPECT_TRUE(theirs.hand.empty());
}

TEST(SceneProjectionEditsTest, RemovedBoardCardsGoToTheirDestinationWithTheirDonRestedInTheCostArea) {
  auto scene = projectionScene();
  scene.self.costArea = projectionDons("me", 1);
  scene.self.trash = {SceneHandCard{.instanceId = "old"}};
  scene.self.characters = {projectionBoardCard("c1", "ZT-010", {"a1", "a2"}), projectionBoardCard("c2")};
  scene.opponent.stage = SceneBoardCard{.instanceId = "s9", .cardId = "ZT-090", .isStage = true};

  // Attached DON cannot leave with the card: a1 and a2 are appended to the cost area rested. Life
  // rises from 4 to 5, and the new last life card is face down, so it does not reveal c1.
  const auto toLife = detail::removeBoardCard(scene, "c1", BoardRemovalDestination::life);
  EXPECT_EQ(cardIds(toLife.self.characters), Ids{"c2"});
  EXPECT_EQ(donIds(toLife.self.costArea), (Ids{"me:don:1", "a1(r)", "a2(r)"}));
  EXPECT_EQ(toLife.self.lifeCount, 5);
  EXPECT_EQ(toLife.self.life.back(), SceneLifeCard::faceDown());

  // Trashed cards are appended, as the engine keeps its trash.
  const auto trashed = detail::removeBoardCard(scene, "c1", BoardRemovalDestination::trash);
  EXPECT_EQ(cardIds(trashed.self.trash), (Ids{"old", "c1"}));
  EXPECT_EQ(cardIds(detail::removeBoardCard(scene, "c2", BoardRemovalDestination::hand).self.hand), Ids{"c2"});

  // The caller passes no side. The card is found by its instance id on the opponent's board, and
  // its optional stage slot becomes empty.
  const auto stage = detail::removeBoardCard(scene, "s9", BoardRemovalDestination::trash);
  EXPECT_EQ(stage.opponent.stage, std::nullopt);
  EXPECT_EQ(cardIds(stage.opponent.trash), Ids{"s9"});

  // A leader is not removable, so the whole scene must come back equal, with no partial edit.
  EXPECT_EQ(detail::removeBoardCard(scene, "me-leader", BoardRemovalDestination::trash), scene);
}

TEST(SceneProjectionEditsTest, APlayedCharacterReplacingAnotherSendsItToTheEndOfTheTrash) {
  auto side = test::projectionSide("me", true);
  side.trash = {SceneHandCard{.instanceId = "old"}};
  side.characters = {projectionBoardCard("c1", "ZT-010", {"a1"}), projectionBoardCard("c2")};
  const auto replaced = side.removeCharacterForReplacement("c1");
  EXPECT_EQ(cardIds(replaced.characters), Ids{"c2"});
  EXPECT_EQ(cardIds(replaced.trash), (Ids{"old", "c1"}));
  // The replaced character was public on the board and has to stay readable in the trash.
  EXPECT_FALSE(replaced.trash.back().hidden);
  EXPECT_EQ(donIds(replaced.costArea), Ids{"a1(r)"});
  // With no match the side is returned unchanged, so nothing is added to the trash or the cost
  // area.
  EXPECT_EQ(side.removeCharacterForReplacement("absent"), side);
}

// The lookup spans both players and returns an empty optional for an id found nowhere, which
// callers must handle.
TEST(SceneProjectionEditsTest, PublicIdsAreFoundOnBoardsThenInTrashes) {
  auto scene = projectionScene();
  scene.opponent.characters = {projectionBoardCard("o1", "ZT-202")};
  scene.opponent.trash = {SceneHandCard{.instanceId = "t1", .cardId = "ZT-303"}};
  EXPECT_EQ(detail::publicIdForInstance(scene, "me-leader"), "ZT-001");
  EXPECT_EQ(detail::publicIdForInstance(scene, "o1"), "ZT-202");
  EXPECT_EQ(detail::publicIdForInstance(scene, "t1"), "ZT-303");
  EXPECT_EQ(detail::publicIdForInstance(scene, "absent"), std::nullopt);
}

}  // namespace scene_projection_edits_test
}  // namespace zelk::online::game_scene
