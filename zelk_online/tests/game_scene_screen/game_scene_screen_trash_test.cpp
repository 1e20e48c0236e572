/*
 * Checks how the trash viewer orders its cards and when a pending choice opens it, holds it open
 * or closes it. The fixture seeds both trashes and gives the viewer a fake host that shares the
 * test's controller and session. Tests either open a choice through choose(), which also runs the
 * viewer's sync, or drive the viewer directly, and then read its state.
 */
#include "game_scene/screen/game_scene_screen_trash.h"

#include <gtest/gtest.h>

#include "support/scene_choice_fixture.h"
#include "support/scene_prepared_hand_host.h"

namespace zelk::online::game_scene {
namespace game_scene_screen_trash_test {

using engine::PendingEffectChoiceZone;
using Ids = std::vector<std::string>;
using test::sceneCard;
using test::sceneTarget;

class TrashViewerTest : public test::SceneChoiceTest {
 protected:
  TrashViewerTest() {
    host.controllerRef = controller.get();
    host.sessionRef = &session;
    session.currentSnapshot = test::withSummaries(
        *session.currentSnapshot, [](auto& me) { me.trash = {sceneCard("t1", "TW01-010"), sceneCard("t2", "TW01-010")}; },
        [](auto& them) { them.trash = {sceneCard("u1", "TW01-010", "them")}; });
    session.changed();
  }

  // The sync runs by hand after open(), so the viewer's state and host.rebuilds already reflect
  // the choice on return.
  void choose(PendingEffectChoiceZone zone, Ids targets, const std::string& effectId = "p1") {
    auto choice = test::sceneChoice(effectId, zone);
    std::vector<engine::PendingEffectTargetView> views;
    for (const auto& id : targets) views.push_back(sceneTarget(id));
    choice.targets = engine::ImmutableList<engine::PendingEffectTargetView>(std::move(views));
    open(choice, effectFor(choice));
    viewer.syncPendingTrashViewer();
  }

  // Members are built in declaration order, so host must stay above the viewer constructed from
  // it.
  test::FakePreparedHandHost host;
  GameSceneTrashViewer viewer{host};
};

TEST_F(TrashViewerTest, NewTrashCardsComeFirstNewestFirstAndLeftCardsDrop) {
  // b and a keep their places, "gone" is no longer in the trash and drops out, and the new c and d
  // go in front, later one first.
  EXPECT_EQ(GameSceneTrashViewer::syncOrder({"b", "gone", "a"}, {"a", "b", "c", "d"}), (Ids{"d", "c", "b", "a"}));
  EXPECT_EQ(GameSceneTrashViewer::syncOrder({}, {"a", "b"}), (Ids{"b", "a"}));
  viewer.syncOrders(*controller->viewModel());
  EXPECT_EQ(viewer.state().selfOrder, (Ids{"t2", "t1"}));
  // The order passed leaves out t2, which is still in the trash, so both cards must remain.
  viewer.changeOrder(false, {"t1"});
  EXPECT_EQ(viewer.state().selfOrder, (Ids{"t2", "t1"}));
}

TEST_F(TrashViewerTest, AChoiceInBothTrashesOpensTheOwnAndHoldsItOpen) {
  // The opponent's card is named first, yet the own trash wins.
  choose(PendingEffectChoiceZone::trash, {"u1", "t2"});
  EXPECT_TRUE(viewer.state().open);
  EXPECT_FALSE(viewer.state().showsOpponent);
  EXPECT_TRUE(viewer.state().openedForPendingChoice);
  EXPECT_EQ(viewer.state().pendingEffectId, "p1");
  // A viewer opened for a pending choice ignores close() until that choice is gone.
  viewer.close();
  EXPECT_TRUE(viewer.state().open);

  // Another effect's choice on the opponent's trash closes and reopens in one notification.
  const int before = host.rebuilds;
  choose(PendingEffectChoiceZone::trash, {"u1"}, "p2");
  EXPECT_TRUE(viewer.state().showsOpponent);
  EXPECT_EQ(viewer.state().pendingEffectId, "p2");
  EXPECT_EQ(host.rebuilds, before + 1);

  choose(PendingEffectChoiceZone::hand, {"h1"}, "p3");
  EXPECT_FALSE(viewer.state().open);
}

TEST_F(TrashViewerTest, AHandOrTrashChoiceLeavesTheViewerToThePlayer) {
  choose(PendingEffectChoiceZone::handOrTrash, {"t1"});
  EXPECT_FALSE(viewer.state().open);
  viewer.open(true);
  EXPECT_TRUE(viewer.state().open);
  EXPECT_FALSE(viewer.state().openedForPendingChoice);
  // The sync reports no change and must not close a viewer the player opened.
  EXPECT_FALSE(viewer.syncPendingTrashViewer());
  EXPECT_TRUE(viewer.state().open);
  viewer.toggleMerged(true);
  viewer.close();
  EXPECT_FALSE(viewer.state().open);
  EXPECT_TRUE(viewer.state().opponentMerged);
}

TEST_F(TrashViewerTest, AnEmptyTrashOrARefusedTrainingTargetStaysClosed) {
  session.currentSnapshot = test::withSummaries(*session.currentSnapshot, {}, [](auto& them) { them.trash = {}; });
  session.changed();
  viewer.open(true);
  EXPECT_FALSE(viewer.state().open);
  viewer.acceptTrainingTarget = [](bool) { return false; };
  viewer.open(false);
  EXPECT_FALSE(viewer.state().open);
}

}  // namespace game_scene_screen_trash_test
}  // namespace zelk::online::game_scene
