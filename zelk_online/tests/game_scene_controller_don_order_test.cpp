/*
 * Calls the controller's DON!! ordering queries directly, with no clicks and no submissions. The
 * constructor sets up a board with DON!! in both cost areas, on the Leader and on a Character, and
 * each test asks which ids come back and in what order. Results follow the board position or the
 * lane order passed in, not the order of the choice's targets. A request that cannot be met in
 * full gives an empty list, not a partial one.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game_scene/game_scene_controller.h"
#include "support/manual_scheduler.h"
#include "support/scene_fixtures.h"

namespace zelk::online::game_scene {
namespace game_scene_controller_don_order_test {

using engine::PendingEffectChoiceZone;
using engine::PendingEffectTargetView;
using Ids = std::vector<std::string>;

PendingEffectTargetView target(const std::string& id, const std::string& owner,
                               std::optional<std::int64_t> zoneIndex = std::nullopt) {
  PendingEffectTargetView view;
  view.instanceId = id;
  view.ownerPlayerId = owner;
  view.zoneIndex = zoneIndex;
  return view;
}

class ControllerDonOrderTest : public ::testing::Test {
 protected:
  ControllerDonOrderTest() {
    session.currentSnapshot = test::withSummaries(
        *session.currentSnapshot,
        [](auto& me) {
          me.costArea = test::sceneDons("me", 4, 1);
          me.leader.attachedDonIds = {"me:don:L"};
          auto character = test::sceneBoardCard("c1", "TW01-010");
          character.attachedDonIds = {"me:don:C1", "me:don:C2"};
          me.characters = {character};
        },
        [](auto& them) { them.costArea = test::sceneDons("them", 3); });
    // The controller is created after the snapshot is in place, so no changed() call is needed
    // here.
    controller = std::make_unique<GameSceneController>(TidewakeCardsById{}, session, scheduler);
  }

  // Members are destroyed in reverse order, so the controller goes before the session and
  // scheduler it was built with. Keep it declared last.
  test::FakeSceneSession session;
  test::ManualScheduler scheduler;
  std::unique_ptr<GameSceneController> controller;
};

TEST_F(ControllerDonOrderTest, ActiveDonForACountFollowTheLaneOrderAndSkipRestedOnes) {
  // me:don:1 is rested.
  EXPECT_EQ(controller->positionalActiveDonIdsForCount(2, {"me:don:4", "me:don:2", "me:don:3"}),
            (Ids{"me:don:4", "me:don:2"}));
  // The lane order names a rested DON!! and an opposing one, neither of which can be used, so the
  // answer falls back to the cost area's own order.
  EXPECT_EQ(controller->positionalActiveDonIdsForCount(2, {"me:don:1", "them:don:1"}), (Ids{"me:don:2", "me:don:3"}));
  // Three DON!! are active, 2 to 4, so a count of 4 cannot be met.
  EXPECT_TRUE(controller->positionalActiveDonIdsForCount(4).empty());
  // Here the given ids say which DON!! to use but not their order: with no lane order passed, 4, 2
  // comes back as 2, 4.
  EXPECT_EQ(controller->orderedExactActiveDonIds({"me:don:4", "me:don:2"}, {}), (Ids{"me:don:2", "me:don:4"}));
  // A repeated or rested id voids the whole request instead of being left out.
  EXPECT_TRUE(controller->orderedExactActiveDonIds({"me:don:2", "me:don:2"}, {}).empty());
  EXPECT_TRUE(controller->orderedExactActiveDonIds({"me:don:1"}, {}).empty());
}

TEST_F(ControllerDonOrderTest, TheLeftmostPendingDonComeFromTheClickedArea) {
  auto choice = test::sceneChoice("p1", PendingEffectChoiceZone::donActive, "costDon");
  choice.targets = {target("them:don:1", "them"), target("them:don:2", "them"), target("them:don:3", "them")};
  // The opponent's lane is seen from the other side: its leftmost is the last in list order.
  EXPECT_EQ(controller->leftmostPendingRestDonIds(choice, 1, {}, "them:don:1"), Ids{"them:don:3"});

  choice.targets = {target("me:don:2", "me"), target("me:don:C2", "me"), target("me:don:L", "me"),
                    target("me:don:C1", "me")};
  // The clicked C2 selects the attached DON!! as the area. Their order is L, C1, C2, so the first
  // two do not include the clicked one.
  EXPECT_EQ(controller->leftmostPendingRestDonIds(choice, 2, {}, "me:don:C2"), (Ids{"me:don:L", "me:don:C1"}));
  // The choice has four targets, but me:don:2 lies in the cost area, which leaves three attached
  // ones for a count of 4.
  EXPECT_TRUE(controller->leftmostPendingRestDonIds(choice, 4, {}, "me:don:C2").empty());
  // me:don:3 is not a target itself, but it still points to the cost area, where me:don:2 is the
  // one target.
  EXPECT_EQ(controller->leftmostPendingRestDonIds(choice, 1, {}, "me:don:3"), Ids{"me:don:2"});
  // The last argument lists ids to leave out, so C1 follows once L is excluded.
  EXPECT_EQ(controller->leftmostPendingRestDonIds(choice, 1, {}, "me:don:L", std::nullopt, {"me:don:L"}),
            Ids{"me:don:C1"});
}

TEST_F(ControllerDonOrderTest, TargetsWithoutAZoneIndexSortAfterTheIndexedOnes) {
  session.currentSnapshot = test::withSummaries(*session.currentSnapshot,
                                                [](auto& me) { me.donDeck = test::sceneDons("deck", 3); });
  // The controller already exists in this test, so it has to be told about the new DON!! deck.
  session.changed();
  auto choice = test::sceneChoice("p1", PendingEffectChoiceZone::donDeck, "don");
  // Indexes 0 and 5 put don:3 before don:1, and don:2 without an index comes last. Neither the
  // list order (3, 2) nor the deck order (1, 2) would give the expected pair.
  choice.targets = {target("deck:don:3", "me", 0), target("deck:don:2", "me"), target("deck:don:1", "me", 5)};
  EXPECT_EQ(controller->leftmostPendingRestDonIds(choice, 2, {}, "deck:don:1"), (Ids{"deck:don:3", "deck:don:1"}));
}

TEST_F(ControllerDonOrderTest, RestedOnlyChoicesOfferOnlyRestedDon) {
  auto choice = test::sceneChoice("p1", PendingEffectChoiceZone::donActive, "costDon");
  choice.restedOnly = true;
  choice.maxSelections = 2;
  choice.minSelections = 1;
  choice.targets = {target("me:don:1", "me"), target("me:don:2", "me")};
  // Of the two targets only me:don:1 is rested. One is fewer than the maximum of 2 but meets the
  // minimum of 1; once the minimum is 2, nothing is offered.
  EXPECT_EQ(controller->maxPendingDonActiveIds(choice, {}), Ids{"me:don:1"});
  choice.minSelections = 2;
  EXPECT_TRUE(controller->maxPendingDonActiveIds(choice, {}).empty());
  choice.restedOnly = false;
  // Without restedOnly the rested me:don:1 is skipped. The explicit count of 1 decides, although
  // minSelections is still 2.
  EXPECT_EQ(controller->maxPendingDonActiveIds(choice, {}, 1), Ids{"me:don:2"});
}

TEST_F(ControllerDonOrderTest, ShownDonIdsMapToTheIdsAChoiceUses) {
  auto choice = test::sceneChoice("p1", PendingEffectChoiceZone::donActive, "costDon");
  auto slot = target("public-slot-2", "me");
  slot.label = "DON 2";
  choice.targets = {slot};
  // The slot's id differs from the shown one, but its label has the same number, 2. Ids with no
  // matching slot, and ids the choice already uses, come back unchanged.
  EXPECT_EQ(controller->pendingDonIdForVisibleId(choice, "me:don:2"), "public-slot-2");
  EXPECT_EQ(controller->pendingDonIdForVisibleId(choice, "me:don:3"), "me:don:3");
  EXPECT_EQ(controller->pendingDonIdForVisibleId(choice, "public-slot-2"), "public-slot-2");
}

}  // namespace game_scene_controller_don_order_test
}  // namespace zelk::online::game_scene
