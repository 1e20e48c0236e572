/*
 * Checks how a pending effect choice is interpreted and answered: matching picked ids to selection
 * keys, recognising cost choices, limiting the picks, building the action and choosing the input
 * mode. Most tests start from test::sceneChoice and override only the fields their rule depends
 * on. Picked targets end up as key and id pairs in selectedTargets, while DON!! paid as a cost go
 * to selectedDonIds. The input mode is decided separately, from two flags and an optional choice.
 */
#include "game_scene/scene_pending_choice_interaction.h"

#include <gtest/gtest.h>

#include "support/scene_fixtures.h"

namespace zelk::online::game_scene {
namespace scene_pending_choice_interaction_test {

using engine::PendingEffectChoiceZone;
using engine::PendingEffectTargetView;
using Interaction = ScenePendingChoiceInteraction;
using Ids = std::vector<std::string>;

// Every target built here belongs to them, while the answers below are given by me. Without keys
// of its own, a target can be paired by position.
PendingEffectTargetView target(const std::string& id, std::vector<std::string> keys = {}, std::string label = "") {
  PendingEffectTargetView view;
  view.instanceId = id;
  view.ownerPlayerId = "them";
  view.label = std::move(label);
  view.selectionKeys = engine::ImmutableList<std::string>(std::move(keys));
  return view;
}

// Comparing pairs in a vector checks the order of the map as well as its content.
std::vector<std::pair<std::string, std::string>> entries(const engine::OrderedMap<std::string, std::string>& map) {
  return map.entries();
}

TEST(ScenePendingChoiceInteractionTest, IdsMapOntoTheKeysTheirTargetsAccept) {
  auto choice = test::sceneChoice("p1", PendingEffectChoiceZone::field);
  choice.selectionKeys = {"K1", "K2"};
  choice.maxSelections = 2;
  choice.targets = {target("X", {"K1"}), target("Y", {"K1", "K2"})};
  using Entries = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(entries(Interaction::assignSelectedTargets(choice, {"X", "Y"})), (Entries{{"K1", "X"}, {"K2", "Y"}}));
  // Y is picked first and could take K1, but that would leave X without a key. X therefore gets K1
  // and Y gets K2, and the entries follow the keys, not the picks.
  EXPECT_EQ(entries(Interaction::assignSelectedTargets(choice, {"Y", "X"})), (Entries{{"K1", "X"}, {"K2", "Y"}}));

  choice.targets = {target("X", {"K1"}), target("Z", {"K1"})};
  // Both targets accept only K1, so the two cannot be placed together. The result is empty instead
  // of a partial assignment.
  EXPECT_TRUE(Interaction::assignSelectedTargets(choice, {"X", "Z"}).empty());
  EXPECT_FALSE(Interaction::canAssignSelection(choice, {"X", "Z"}));

  // Without keys of their own, ids pair with the choice's keys by position.
  choice.targets = {target("X"), target("Y"), target("Z")};
  // Z takes K1 and X takes K2; Y is left over because there is no third key.
  EXPECT_EQ(entries(Interaction::assignSelectedTargets(choice, {"Z", "X", "Y"})), (Entries{{"K1", "Z"}, {"K2", "X"}}));
}

TEST(ScenePendingChoiceInteractionTest, ChooseACostNeedsDistinctCostsFromZeroToTen) {
  auto choice = test::sceneChoice("p1", PendingEffectChoiceZone::effectMode);
  choice.label = "  Choose  a cost ";
  // Neither repeated spaces nor upper and lower case matter in these labels. The targets are
  // listed out of order so that sorting by cost has something to do.
  choice.targets = {target("c3", {}, "cost\u0020\u00203"), target("c0", {}, "COST 0"), target("c2", {}, "Cost 2")};
  EXPECT_TRUE(Interaction::isChooseCostChoice(choice));
  Ids sorted;
  for (const auto& t : Interaction::sortedChooseCostTargets(choice)) sorted.push_back(t.instanceId);
  EXPECT_EQ(sorted, (Ids{"c0", "c2", "c3"}));

  auto eleven = choice;
  // Costs may run from 0 to 10, so a single label with 11 disqualifies the whole choice.
  eleven.targets = {target("c11", {}, "Cost 11")};
  EXPECT_FALSE(Interaction::isChooseCostChoice(eleven));
  auto twice = choice;
  // Two targets with the same cost could not be told apart by the number, so this is not a cost
  // choice.
  twice.targets = {target("a", {}, "Cost 2"), target("b", {}, "Cost 2")};
  EXPECT_FALSE(Interaction::isChooseCostChoice(twice));
  choice.label = "Choisis un cout";
  EXPECT_TRUE(Interaction::isChooseCostChoice(choice));
}

TEST(ScenePendingChoiceInteractionTest, MultiPicksStopAtTheLimitAndThenValidateThemselves) {
  auto choice = test::sceneChoice("p1", PendingEffectChoiceZone::field);
  choice.selectionKeys = {"first", "second"};
  choice.maxSelections = 2;
  choice.targets = {target("a"), target("b"), target("c")};
  EXPECT_TRUE(Interaction::isMultiSelectionChoice(choice));
  EXPECT_TRUE(Interaction::canAddSelection("b", choice, {"a"}));
  // Two picks already reach maxSelections, so a third is refused.
  EXPECT_FALSE(Interaction::canAddSelection("c", choice, {"a", "b"}));
  // An id that is already picked cannot be added again, even though there is still room.
  EXPECT_FALSE(Interaction::canAddSelection("a", choice, {"a"}));
  EXPECT_FALSE(Interaction::shouldAutoValidateSelection(choice, {"a"}));
  EXPECT_TRUE(Interaction::shouldAutoValidateSelection(choice, {"a", "b"}));

  choice.distinctCardNames = true;
  // Names come from the labels and are compared without outer spaces or case, so Scout and scout
  // count as the same name and b is refused.
  choice.targets = {target("a", {}, "Scout"), target("b", {}, " scout "), target("c", {}, "Mate")};
  EXPECT_FALSE(Interaction::canAddSelection("b", choice, {"a"}));
  EXPECT_TRUE(Interaction::canAddSelection("c", choice, {"a"}));
}

TEST(ScenePendingChoiceInteractionTest, AnswersCarryTheirPicksAndFlags) {
  auto choice = test::sceneChoice("p1", PendingEffectChoiceZone::revealed, "deckCard");
  choice.targets = {target("r1")};
  const auto answer = Interaction::resolveSelection(
      choice, "me", {"r1"}, {.deckPlacement = "bottom", .directRevealedTrash = true, .finalizeHandTrash = true});
  using Entries = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(answer.type, engine::GameActionType::resolvePendingEffect);
  // The pick comes first under the choice's own key, followed by the flags and then the deck
  // placement. The flags are sent as text entries in the same map, so the comparison fixes their
  // exact keys and order.
  EXPECT_EQ(entries(answer.selectedTargets), (Entries{{"deckCard", "r1"},
                                                      {"__finalizeHandTrash", "true"},
                                                      {"__directRevealedTrash", "true"},
                                                      {"deckPlacement", "bottom"}}));

  auto don = test::sceneChoice("p2", PendingEffectChoiceZone::donActive, "costDon");
  const auto paid = Interaction::resolveSelection(don, "me", {"me:don:2", "me:don:1"});
  // The ids keep the order in which they were picked, and nothing is repeated in selectedTargets.
  EXPECT_EQ(paid.selectedDonIds.vector(), (Ids{"me:don:2", "me:don:1"}));
  EXPECT_TRUE(paid.selectedTargets.empty());
}

TEST(ScenePendingChoiceInteractionTest, OneClickAnswersOnlyInTheChoicesZone) {
  auto choice = test::sceneChoice("p1", PendingEffectChoiceZone::field);
  auto leader = target("them-leader");
  // The target is marked as a leader, so the click must also say that it hit a leader.
  leader.isLeader = true;
  choice.targets = {leader};
  const auto hit = Interaction::chooseInstance(choice, PendingEffectChoiceZone::field, "them-leader", true, "me");
  ASSERT_TRUE(hit.action.has_value());
  EXPECT_EQ(hit.action->selectedTargets.at("target"), "them-leader");
  // The id and the zone match, but the leader flag does not, so an error message comes back.
  const auto notLeader = Interaction::chooseInstance(choice, PendingEffectChoiceZone::field, "them-leader", false, "me");
  EXPECT_EQ(notLeader.errorMessage, "This card is not a valid target for this effect.");
  // Here the leader flag fits and the zone is wrong: a click in the hand cannot answer a choice on
  // the field.
  EXPECT_EQ(Interaction::chooseInstance(choice, PendingEffectChoiceZone::hand, "them-leader", true, "me").errorMessage,
            "This card is not a valid target for this effect.");
}

TEST(ScenePendingChoiceInteractionTest, TheInputModeFollowsTheChoiceElseTheSelection) {
  // Both flags are true on purpose. Without a choice they would give characterReplacement, so the
  // modes below show that a pending choice takes precedence.
  const auto mode = [](PendingEffectChoiceZone zone) {
    const auto choice = test::sceneChoice("p1", zone);
    return PendingChoiceUiModel::inputModeFor(true, true, &choice);
  };
  EXPECT_EQ(mode(PendingEffectChoiceZone::donAttach), SceneInputMode::pendingDonAttach);
  EXPECT_EQ(mode(PendingEffectChoiceZone::donMinus), SceneInputMode::pendingDonCost);
  EXPECT_EQ(mode(PendingEffectChoiceZone::deckOrder), SceneInputMode::pendingDeckOrder);
  EXPECT_EQ(mode(PendingEffectChoiceZone::trash), SceneInputMode::pendingTarget);
  // With no choice, the flags decide: both give characterReplacement, the first alone gives
  // attackTarget, and neither gives normal.
  EXPECT_EQ(PendingChoiceUiModel::inputModeFor(true, true, nullptr), SceneInputMode::characterReplacement);
  EXPECT_EQ(PendingChoiceUiModel::inputModeFor(true, false, nullptr), SceneInputMode::attackTarget);
  EXPECT_EQ(PendingChoiceUiModel::inputModeFor(false, false, nullptr), SceneInputMode::normal);
  EXPECT_EQ(PendingChoiceUiModel::from(nullptr), std::nullopt);
}

TEST(ScenePendingChoiceInteractionTest, CostKeysAreTheirWordOrTheWordAndANumber) {
  auto choice = test::sceneChoice("p1", PendingEffectChoiceZone::trash, "costTrashCard");
  choice.selectionKeys = {"costTrashCard1", "costTrashCard2"};
  EXPECT_TRUE(Interaction::isTrashCostChoice(choice));
  // One key with a letter in place of the number is enough to reject the choice, even though the
  // other key fits.
  choice.selectionKeys = {"costTrashCard1", "costTrashCardX"};
  EXPECT_FALSE(Interaction::isTrashCostChoice(choice));
  auto hand = test::sceneChoice("p2", PendingEffectChoiceZone::hand, "costHandCard");
  hand.selectionKeys = {"costHandCard"};
  EXPECT_TRUE(Interaction::isHandCostChoice(hand));
  // A choice that pays with hand cards also counts as a staged hand choice.
  EXPECT_TRUE(Interaction::isStagedHandChoice(hand));
}

}  // namespace scene_pending_choice_interaction_test
}  // namespace zelk::online::game_scene
