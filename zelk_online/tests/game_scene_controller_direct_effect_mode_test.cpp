/*
 * Checks when one click on a card may answer both a pending choice between effect modes and the
 * target that the chosen mode asks for. openModes puts a snapshot with the given modes into the
 * session and requires the mode choice to be pending. The tests then read the direct-target lists
 * from the controller, click a card, and look at what the session collected in submitted. The
 * lists are filled when a card tells the modes apart, and stay empty when it cannot.
 */
#include <gtest/gtest.h>

#include "support/scene_choice_fixture.h"
#include "support/scene_effect_mode_match.h"

namespace zelk::online::game_scene {
namespace game_scene_controller_direct_effect_mode_test {

using engine::PendingEffectChoiceZone;
using Ids = std::vector<std::string>;
using Targets = engine::OrderedMap<std::string, std::string>;

class ControllerDirectEffectModeTest : public test::SceneChoiceTest {
 protected:
  void openModes(const std::vector<test::SceneEffectModeStep>& modes) {
    // The snapshot is assigned before changed() so that whoever is notified reads the new one.
    session.currentSnapshot = test::sceneEffectModeSnapshot(test::sceneEffectModeMatch(modes));
    session.changed();
    ASSERT_TRUE(controller->viewModel()->pendingEffectChoice());
    ASSERT_EQ(controller->viewModel()->pendingEffectChoice()->zone, PendingEffectChoiceZone::effectMode);
  }
};

TEST_F(ControllerDirectEffectModeTest, ACardOnlyOneModeTargetsChoosesThatModeAndItsTarget) {
  openModes({{"ko", test::koOpponentCharacter()}, {"bounce", test::returnOwnCharacter()}});
  EXPECT_EQ(controller->directEffectModeTargetModeIds(), (Ids{"pe-1:mode:ko", "pe-1:mode:bounce"}));
  // The ids follow the order of the modes: ko contributes o1 and o2, then bounce contributes c1
  // and c2.
  EXPECT_EQ(controller->directEffectModeFieldTargetIds(), (Ids{"o1", "o2", "c1", "c2"}));
  EXPECT_TRUE(controller->directEffectModeHandTargetIds().empty());
  EXPECT_TRUE(controller->directEffectModeDonActiveTargetIds().empty());

  EXPECT_TRUE(controller->handlePrimarySelection(
      {.kind = SceneSelectableKind::card, .zone = SceneSelectableZone::opponentBoard, .instanceId = "o2"}));
  // One click yields two answers, and their order matters: the mode goes first, because its target
  // is asked for only after it.
  ASSERT_EQ(session.submitted.size(), 2u);
  EXPECT_EQ(session.submitted[0].selectedTargets, (Targets{{"mode", "pe-1:mode:ko"}}));
  ASSERT_EQ(session.submitted[1].selectedTargets.size(), 1u);
  EXPECT_EQ(session.submitted[1].selectedTargets.begin()->second, "o2");
  // Once the screen shows the answer, the projection follows the new scene.
  session.currentSnapshot = test::sceneSnapshot();
  session.changed();
  EXPECT_TRUE(controller->directEffectModeFieldTargetIds().empty());
}

TEST_F(ControllerDirectEffectModeTest, ModesThatShareTheirTargetsOrResolveAtOnceKeepTheirButtons) {
  // Both modes accept o1, so a click on it cannot say which one is meant.
  openModes({{"ko", test::koOpponentCharacter()}, {"again", test::koOpponentCharacter()}});
  EXPECT_TRUE(controller->directEffectModeTargetModeIds().empty());
  EXPECT_TRUE(controller->directEffectModeFieldTargetIds().empty());
  // A click any mode could answer is left to the ordinary path, which asks for an effect.
  EXPECT_TRUE(controller->handlePrimarySelection(
      {.kind = SceneSelectableKind::card, .zone = SceneSelectableZone::opponentBoard, .instanceId = "o1"}));
  EXPECT_EQ(error(), "Choose an effect.");
  EXPECT_TRUE(session.submitted.empty());

  // Drawing takes no card as target, so no click could choose that mode, and the ko mode gets no
  // direct targets either.
  openModes({{"ko", test::koOpponentCharacter()}, {"draw", test::drawOne()}});
  EXPECT_TRUE(controller->directEffectModeTargetModeIds().empty());
  EXPECT_TRUE(controller->directEffectModeFieldTargetIds().empty());

  auto twoTargets = test::koOpponentCharacter();
  // One click names one card and cannot fill an amount of 2. This mode also accepts the same cards
  // as ko.
  twoTargets.amount = 2;
  openModes({{"ko", test::koOpponentCharacter()}, {"two", twoTargets}});
  EXPECT_TRUE(controller->directEffectModeFieldTargetIds().empty());
}

}  // namespace game_scene_controller_direct_effect_mode_test
}  // namespace zelk::online::game_scene
