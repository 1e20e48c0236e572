/*
 * Checks the bookkeeping between scene motion and the screen, along with two free functions: the
 * key of the opening deal and the binding of a release origin to the action that resolves a
 * pending effect. SceneMotionScreenBookkeeping gets its host by reference and acts on the screen
 * through it; RecordingHost keeps small pieces of screen state and counts the rebuilds. A rebuild
 * is expected when a call changed something, so the tests repeat calls and check that the count
 * stays.
 */
#include "game_scene/motion/motion_scope_screen.h"

#include <gtest/gtest.h>

#include "motion/motion_test_support.h"

namespace zelk::online::game_scene::motion {
namespace motion_scope_screen_test {

using test::ids;

// Starts with release origins for c1 and c2, the pointer over c1 and a press on c2, so a test can
// see which of them a call takes away. The bookkeeping holds a reference to it, so the host has to
// be declared first and outlive it.
class RecordingHost : public SceneMotionScreenHost {
 public:
  bool shown = true;
  int rebuilds = 0;
  std::vector<std::function<void()>> frameTasks;
  IdSet origins = ids({"c1", "c2"});
  std::optional<std::string> hovered = "c1";
  std::optional<std::string> pressed = "c2";
  std::vector<std::string> closedPreviews;
  std::vector<std::string> forgotten;

  bool mounted() const override { return shown; }
  void rebuild() override { ++rebuilds; }
  void afterFrame(std::function<void()> task) override { frameTasks.push_back(std::move(task)); }
  // The result must tell whether an id was really found, because the bookkeeping decides by it
  // whether to rebuild; ids without an origin are passed over.
  bool removeDragReleaseOrigins(const IdSet& removed) override {
    IdSet kept;
    bool any = false;
    for (const auto& id : origins.ids()) {
      if (removed.contains(id)) {
        any = true;
      } else {
        kept.insert(id);
      }
    }
    origins = kept;
    return any;
  }
  // Clears hover and press just when they belong to this card, but logs the call in any case, so a
  // test can check the order and number of calls.
  void forgetPointerStateOf(const std::string& cardId) override {
    if (hovered == cardId) hovered.reset();
    if (pressed == cardId) pressed.reset();
    forgotten.push_back(cardId);
  }
  void closePreviewOf(const std::string& cardId) override { closedPreviews.push_back(cardId); }
  void renderFrame() {
    // The list is taken out before the tasks run, so a task that asks for another frame is queued
    // for the next one and does not grow the vector being walked through.
    auto tasks = std::move(frameTasks);
    frameTasks.clear();
    for (auto& task : tasks) task();
  }
};

SceneViewModel dealScene(const std::string& viewer) {
  SceneViewModel scene;
  scene.matchId = "m1";
  scene.viewerPlayerId = viewer;
  // Five cards in both hands is the state in which a deal key is given; the test below moves one
  // count to 6 and gets none.
  scene.self.handCount = 5;
  scene.opponent.handCount = 5;
  return scene;
}

TEST(MotionScopeScreenTest, TheOpeningHandDealKeyIsPerViewerOnlineAndSharedByBothLocalSeats) {
  // Local play gives both seats one key, so passing the table to the other player is no new deal.
  // Online the key ends in the viewer's id.
  EXPECT_EQ(sceneOpeningHandDealKey(dealScene("p1"), true), "m1:local-self");
  EXPECT_EQ(sceneOpeningHandDealKey(dealScene("p2"), true), "m1:local-self");
  EXPECT_EQ(sceneOpeningHandDealKey(dealScene("p2"), false), "m1:p2");
  auto dealt = dealScene("p1");
  dealt.self.handCount = 6;
  EXPECT_EQ(sceneOpeningHandDealKey(dealt, true), std::nullopt);
}

TEST(MotionScopeScreenTest, ConsumingRebuildsOnlyWhenSomethingWasRemoved) {
  RecordingHost host;
  SceneMotionScreenBookkeeping bookkeeping(host);
  // x has no release origin, so nothing is removed and no rebuild may follow.
  bookkeeping.consumeDragReleaseMotionOrigins(ids({"x"}));
  EXPECT_EQ(host.rebuilds, 0);
  bookkeeping.consumeDragReleaseMotionOrigins(ids({"c1"}));
  EXPECT_EQ(host.rebuilds, 1);
  EXPECT_EQ(host.origins, ids({"c2"}));

  bookkeeping.recordLocalTrashIntent({.cardId = "t1", .ownerPlayerId = "p1"}, 4);
  // The intent and the pending id are kept apart: consuming the intent empties the first list,
  // while t1 stays pending until its confirmation is consumed. Recording and consuming together
  // add one rebuild, from 1 to 2.
  bookkeeping.consumeLocalTrashIntents(ids({"t1"}));
  EXPECT_EQ(host.rebuilds, 2);
  EXPECT_TRUE(bookkeeping.localTrashIntents().empty());
  EXPECT_TRUE(bookkeeping.pendingLocalTrashIds().contains("t1")) << "confirmed only by the server's snapshot";
  bookkeeping.consumeLocalTrashConfirmations(ids({"t1"}));
  EXPECT_EQ(host.rebuilds, 3);
  EXPECT_TRUE(bookkeeping.pendingLocalTrashIds().empty());
  bookkeeping.consumeLocalTrashConfirmations(ids({"t1"}));
  EXPECT_EQ(host.rebuilds, 3);
}

TEST(MotionScopeScreenTest, AFlyingCardLosesHoverPressLiftAndHandoffButKeepsAPreservedPreview) {
  RecordingHost host;
  SceneMotionScreenBookkeeping bookkeeping(host);
  // Gives c2 a handoff to lose, so the check below does not pass merely because there was none.
  bookkeeping.startMotionPreviewHandoff("c2", {});
  // The first set names the cards that fly, the second those whose preview stays open. c2 is in
  // both: it loses press and handoff, but closePreviewOf is called for c1 alone. Two cards are
  // cleaned up with a single rebuild.
  bookkeeping.handleMotionInteractionCleanup(ids({"c1", "c2"}), ids({"c2"}));
  EXPECT_EQ(host.rebuilds, 1);
  EXPECT_FALSE(host.hovered || host.pressed);
  EXPECT_EQ(host.forgotten, (std::vector<std::string>{"c1", "c2"}));
  EXPECT_FALSE(bookkeeping.previewProtectedByMotionHandoff("c2"));
  EXPECT_EQ(host.closedPreviews, std::vector<std::string>{"c1"});
}

TEST(MotionScopeScreenTest, TheDealFlagIsKeptWithTheLastDealtKey) {
  RecordingHost host;
  SceneMotionScreenBookkeeping bookkeeping(host);
  bookkeeping.handleOpeningHandDealActiveChanged(true, "m1:p1");
  EXPECT_TRUE(bookkeeping.openingHandDealActive());
  // The end of the deal clears the flag but leaves the key, which is how a deal already played is
  // remembered. The same pair reported again changes neither, so the count stays at 2.
  bookkeeping.handleOpeningHandDealActiveChanged(false, "m1:p1");
  EXPECT_EQ(bookkeeping.lastOpeningHandDealKey(), "m1:p1");
  EXPECT_EQ(host.rebuilds, 2);
  bookkeeping.handleOpeningHandDealActiveChanged(false, "m1:p1");
  EXPECT_EQ(host.rebuilds, 2);
}

TEST(MotionScopeScreenTest, OnlyALookAtTheDeckTopIntoTheHandRebindsARevealedReleaseOrigin) {
  struct Case {
    engine::EffectCardDestination destination;
    SceneMotionZone originZone;
    bool bound;
    // The look is the ability's third effect, on its second step, after two effects of the first.
    std::int64_t lookStep = 0;
    std::int64_t currentStep = 0;
  };
  // The first row binds, and the next two change one thing each: the destination, then the zone of
  // the origin. The last two move the look to step 1 and differ in whether the effect has reached
  // that step.
  for (const auto& [destination, zone, bound, lookStep, currentStep] :
       {Case{engine::EffectCardDestination::hand, SceneMotionZone::revealed, true},
        Case{engine::EffectCardDestination::trash, SceneMotionZone::revealed, false},
        Case{engine::EffectCardDestination::hand, SceneMotionZone::hand, false},
        Case{engine::EffectCardDestination::hand, SceneMotionZone::revealed, true, 1, 1},
        Case{engine::EffectCardDestination::hand, SceneMotionZone::revealed, false, 1, 0}}) {
    SceneViewModel model;
    engine::PendingEffect pending;
    pending.id = "e1";
    pending.resolutionStep = currentStep;
    const engine::EffectDefinition look(
        engine::EffectDefinitionFields{.type = engine::EffectType::lookAtTopDeckCardsAndMoveSelection,
                                       .selectedDestination = destination,
                                       .resolutionStep = lookStep});
    if (lookStep == 0) {
      pending.ability.effects = ImmutableList<engine::EffectDefinition>({look});
    } else {
      // The look sits at index 2 but belongs to step 1. Taking the step as an index would find the
      // second draw, so the effect has to be looked up by its resolutionStep.
      const engine::EffectDefinition draw(engine::EffectDefinitionFields{.type = engine::EffectType::drawCards});
      pending.ability.effects = ImmutableList<engine::EffectDefinition>({draw, draw, look});
    }
    model.pendingEffects = ImmutableList<engine::PendingEffect>({pending});
    engine::PendingEffectChoiceView choice{};
    // The choice is tied to its effect by this id, which must equal pending.id.
    choice.pendingEffectId = "e1";
    choice.zone = engine::PendingEffectChoiceZone::revealed;
    choice.targets = ImmutableList<engine::PendingEffectTargetView>(
        {engine::PendingEffectTargetView{.instanceId = "k1", .ownerPlayerId = "p1"},
         engine::PendingEffectTargetView{.instanceId = "k2", .ownerPlayerId = "p1"}});
    model.pendingEffectChoices = ImmutableList<engine::PendingEffectChoiceView>({choice});
    engine::GameAction action{.type = engine::GameActionType::resolvePendingEffect, .playerId = "p1"};
    // The selection is one comma-separated text. x9 is neither a target nor has an origin, so the
    // search must go past it to k2.
    action.selectedTargets = action.selectedTargets.set("deckCard", "x9,k2");
    const engine::OrderedMap<std::string, SceneMotionDragReleaseOrigin> origins(
        {{"k2", SceneMotionDragReleaseOrigin{.id = "k2", .zone = zone}}});
    const auto rebound = sceneBoundPendingMotionOrigin(action, model, "client-action-3", origins);
    ASSERT_EQ(rebound.has_value(), bound);
    // Rows that do not bind return no value, so there is nothing to read below.
    if (!bound) continue;
    EXPECT_EQ(rebound->boundActionId, "client-action-3");
    EXPECT_EQ(rebound->boundDestinationZone, SceneMotionZone::hand);
  }
}

}  // namespace motion_scope_screen_test
}  // namespace zelk::online::game_scene::motion
