/*
 * Checks how DON!! ids are picked by position, how DON!! views are ordered for display, and how a
 * pending target is matched to a DON!! in the cost area. The tests pass small literal lists to
 * free functions, so each expected result can be traced by hand. The label numbering checked in
 * the third test returns in the last one, where a label such as DON 3 stands for the third cost
 * area entry.
 */
#include "game_scene/scene_don_order.h"

#include <gtest/gtest.h>

#include "support/scene_fixtures.h"

namespace zelk::online::game_scene {
namespace scene_don_order_test {

using Ids = std::vector<std::string>;

Ids idsOf(const std::vector<SceneDonView>& views) {
  Ids ids;
  for (const auto& view : views) ids.push_back(view.id);
  return ids;
}

TEST(SceneDonOrderTest, APositionalPickGivesExactlyTheCountOrNothing) {
  // Two allowed ids cannot fill a count of 3, so the result is empty rather than a short list.
  EXPECT_TRUE(detail::positionalDonIds(3, {"a", "b"}, {"a", "b"}, {}).empty());
  EXPECT_TRUE(detail::positionalDonIds(0, {"a"}, {"a"}, {}).empty());
  // The preferred ids lead: c is taken, x is skipped because it is not allowed, and a completes
  // the count, so b is left out.
  EXPECT_EQ(detail::positionalDonIds(2, {"a", "b", "c"}, {"a", "b", "c"}, {"c", "x", "a"}), (Ids{"c", "a"}));
  // Ids the positional order misses are still taken from the allowed ids, after it.
  EXPECT_EQ(detail::positionalDonIds(2, {"z", "b"}, {"b"}, {}), (Ids{"b", "z"}));
  // The fifth argument excludes ids: without a, the first id left is b.
  EXPECT_EQ(detail::positionalDonIds(1, {"a", "b"}, {"a", "b"}, {}, {"a"}), (Ids{"b"}));
}

TEST(SceneDonOrderTest, LanesShowThePreferredOrderWithRestedDonFirst) {
  const ImmutableList<SceneDonView> views{{"A", false}, {"B", true}, {"C", false}};
  // The unknown id ghost and the repeated B drop out, and C, which the preference omits, goes to
  // the end.
  EXPECT_EQ(idsOf(orderedSceneDonViews(views, {"B", "ghost", "A", "B"})), (Ids{"B", "A", "C"}));
  EXPECT_EQ(idsOf(orderedSceneDonViews(views, {})), (Ids{"B", "A", "C"}));
  // B leads because it is rested, even though the preference does not name it; C and A then follow
  // as preferred.
  EXPECT_EQ(idsOf(orderedSceneDonViews(views, {"C", "A"})), (Ids{"B", "C", "A"}));
  EXPECT_EQ(partitionSceneDonOrderByRestState({"C", "ghost", "B", "A"}, views), (Ids{"B", "C", "A"}));
}

TEST(SceneDonOrderTest, OnlyAPlainDonLabelNamesACostAreaIndex) {
  struct Case {
    std::string label;
    std::optional<std::int64_t> index;
  };
  // Labels count from 1 and indexes from 0, so DON 3 gives 2. Extra spaces are accepted, but
  // another case, added marks, a missing number or a trailing letter gives no index.
  for (const auto& c : std::vector<Case>{{"DON 3", 2},
                                         {"  DON   12 ", 11},
                                         {"DON!! 3", std::nullopt},
                                         {"don 3", std::nullopt},
                                         {"DON", std::nullopt},
                                         {"DON 3a", std::nullopt}}) {
    EXPECT_EQ(detail::donIndexFromTargetLabel(c.label), c.index) << c.label;
  }
}

TEST(SceneDonOrderTest, PendingTargetsStandForTheCostAreaDonTheyName) {
  const ScenePlayerView me{.playerId = "me", .costArea = {{"me:don:1", false}, {"me:don:2", false}, {"me:don:3", true}}};
  const auto target = [](std::string id, std::string label, std::optional<std::int64_t> index = std::nullopt,
                         std::string owner = "me") {
    return engine::PendingEffectTargetView{
        .instanceId = std::move(id), .ownerPlayerId = std::move(owner), .label = std::move(label), .zoneIndex = index};
  };
  EXPECT_EQ(sceneVisibleCostDonIdForPendingTarget(target("me:don:2", ""), me), "me:don:2");
  EXPECT_EQ(sceneVisibleCostDonIdForPendingTarget(target("slot-a", "DON 3"), me), "me:don:3");
  // A zone index outranks the label: index 0 gives the first DON!! although the label says DON 3.
  EXPECT_EQ(sceneVisibleCostDonIdForPendingTarget(target("slot-b", "DON 3", 0), me), "me:don:1");
  // The cost area holds three DON!!, so a fourth matches nothing.
  EXPECT_EQ(sceneVisibleCostDonIdForPendingTarget(target("slot-c", "DON 4"), me), std::nullopt);
  EXPECT_EQ(sceneVisibleCostDonIdForPendingTarget(target("slot-d", "DON 1", std::nullopt, "them"), me), std::nullopt);

  auto choice = test::sceneChoice("p1", engine::PendingEffectChoiceZone::donActive, "costDon");
  choice.targets = {target("slot-a", "DON 3"), target("slot-e", "DON 1")};
  // The reverse lookup returns the id used by the choice, slot-e, and not the id of the DON!!
  // shown.
  EXPECT_EQ(scenePendingTargetIdForVisibleCostDon(choice, me, "me:don:1"), "slot-e");
  EXPECT_EQ(scenePendingTargetIdForVisibleCostDon(choice, me, "me:don:2"), std::nullopt);
}

}  // namespace scene_don_order_test
}  // namespace zelk::online::game_scene
