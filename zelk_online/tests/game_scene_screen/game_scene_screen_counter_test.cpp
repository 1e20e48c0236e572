#include "game_scene/screen/game_scene_screen_counter.h"

#include <gtest/gtest.h>

#include "support/scene_choice_fixture.h"
#include "support/scene_prepared_hand_host.h"

namespace zelk::online::game_scene {
namespace game_scene_screen_counter_test {

using engine::GameActionType;
using engine::PendingEffectChoiceZone;
using Ids = std::vector<std::string>;
using test::sceneCard;
using test::sceneHint;
using test::sceneTarget;

class ChainHost : public test::FakePreparedHandHost {
 public:
  std::int64_t lastFrameTimestamp() const override { return frameMicros; }
  std::optional<std::int64_t> currentCounterChainSequence() const override {
    return chain ? chain->currentSequence() : std::nullopt;
  }
  std::int64_t frameMicros = 5'000'000;
  const GameSceneCounterChain* chain = nullptr;
};

class CounterChainTest : public test::SceneChoiceTest {
 protected:
  CounterChainTest() {
    session.currentSnapshot->view.selfHand = {sceneCard("h1", "TW01-010"), sceneCard("h2", "TW01-010"),
                                              sceneCard("h3", "TW01-010")};
    controller = std::make_unique<GameSceneController>(cardsById, session, scheduler);
    host.controllerRef = controller.get();
    host.sessionRef = &session;
    host.chain = &chain;
  }

  void counterStep() {
    session.currentSnapshot->view.activePlayerId = "them";
    session.currentSnapshot->view.combat = test::sceneCombatOnMe(engine::CombatStep::counter);
    session.currentSnapshot->legalActions = {sceneHint(GameActionType::activateCounter, "h1"),
                                             sceneHint(GameActionType::activateCounter, "h2"),
                                             sceneHint(GameActionType::activateCounter, "h3")};
    session.changed();
  }

  // A click on a card by pointer 1, then released.
  void tapCardWithPointer(const std::string& id) {
    chain.markPointerDownAsRealInteraction(1, true);
    prepared.togglePreparedCounterCard(id, std::nullopt);
    chain.finishPointerSequence(1);
  }

  static detail::SceneEmptyClickDetails click(std::int64_t pressedAt, std::int64_t duration) {
    return {.pointerId = 1,
            .pressedAt = pressedAt,
            .releasedAt = pressedAt + duration,
            .framePressedAt = pressedAt,
            .frameReleasedAt = pressedAt + duration};
  }

  TidewakeCardsById cardsById{{"TW01-010", test::sceneCharacter("TW01-010", "Harbor Scout")}};
  ChainHost host;
  GameScenePreparedHand prepared{host};
  GameSceneTriggeredEffects triggered{host, prepared};
  GameSceneCounterChain chain{host, prepared, triggered};
};

TEST_F(CounterChainTest, AQuickSecondClickPreparesTheNeighbourCard) {
  counterStep();
  struct Case {
    std::int64_t pressedAfterArming;
    std::int64_t duration;
    bool used;
  };
  const std::vector<Case> cases{{230'000, 300'000, true}, {230'001, 100'000, false}, {100'000, 300'001, false}};
  for (const auto& c : cases) {
    prepared.clearPreparedHandSelection();
    tapCardWithPointer("h1");
    ASSERT_TRUE(prepared.state().pendingCounterEmptyLaneClick);
    EXPECT_EQ(chain.consumePendingCounterEmptyLaneClick(click(host.frameMicros + c.pressedAfterArming, c.duration)),
              c.used);
    EXPECT_EQ(prepared.selection().cardIds, c.used ? (Ids{"h1", "h2"}) : Ids{"h1"}) << c.pressedAfterArming;
  }
}

TEST_F(CounterChainTest, TheClickOfThePressThatArmedTheChainIsNotChained) {
  counterStep();
  chain.markPointerDownAsRealInteraction(1, true);
  prepared.togglePreparedCounterCard("h1", std::nullopt);
  // Still the same press: the pointer carries the arming sequence.
  EXPECT_FALSE(chain.consumePendingCounterEmptyLaneClick(click(host.frameMicros, 50'000)));
  EXPECT_EQ(prepared.selection().cardIds, Ids{"h1"});
}

TEST_F(CounterChainTest, TheRevealHoldStartsOnlyForWholePicksOfAPlainRevealedChoice) {
  auto choice = test::sceneChoice("p1", PendingEffectChoiceZone::revealed, "pick");
  choice.targets = {sceneTarget("r1"), sceneTarget("r2")};
  open(choice, effectFor(choice));
  engine::GameAction answer{.type = GameActionType::resolvePendingEffect, .playerId = "me"};
  answer.selectedTargets = {{"bottomOrder", "r1,r2"}, {"pick", "r2"}};
  chain.beginRevealValidationHold(answer, controller->viewModel().get());
  ASSERT_TRUE(chain.revealValidationHold());
  EXPECT_EQ(chain.revealValidationHold()->instanceIds, Ids{"r2"});
  EXPECT_FALSE(chain.syncRevealValidationHold(controller->viewModel().get()));
  // A rejected answer shows its cards unchosen again.
  EXPECT_TRUE(chain.clearRevealValidationHold());
  EXPECT_FALSE(chain.revealValidationHold());

  answer.selectedTargets = {{"bottomOrder", "r1,r2"}};
  chain.beginRevealValidationHold(answer, controller->viewModel().get());
  EXPECT_FALSE(chain.revealValidationHold());

  choice.deckPlacementOptions = {"top", "bottom"};
  open(choice, effectFor(choice));
  chain.beginRevealValidationHoldForTap(choice, "r1", *controller->viewModel());
  EXPECT_FALSE(chain.revealValidationHold());

  auto deck = test::sceneChoice("p1", PendingEffectChoiceZone::deckTop, "pick");
  deck.targets = {sceneTarget("r1")};
  open(deck, effectFor(deck));
  chain.beginRevealValidationHoldForTap(deck, "r1", *controller->viewModel());
  EXPECT_FALSE(chain.revealValidationHold());
}

TEST_F(CounterChainTest, TheAttackSourceFollowsTheSelectionAndBlockersWaitForTheBlockStep) {
  session.currentSnapshot->legalActions = {sceneHint(GameActionType::declareAttack, "c1", "o1")};
  session.changed();
  chain.startAttackTargetChoice();
  EXPECT_FALSE(chain.attackTargetSourceInstanceId());
  controller->handlePrimarySelection(
      {.kind = SceneSelectableKind::card, .zone = SceneSelectableZone::ownBoard, .instanceId = "c1"});
  ASSERT_EQ(controller->selection().selectedOwnBoardInstanceId, "c1");
  chain.startAttackTargetChoice();
  EXPECT_EQ(chain.attackTargetSourceInstanceId(), "c1");
  EXPECT_FALSE(chain.syncAttackTargetChoice());
  controller->clearSelection();
  EXPECT_TRUE(chain.syncAttackTargetChoice());
  EXPECT_FALSE(chain.attackTargetSourceInstanceId());

  chain.startBlockerTargetChoice();
  EXPECT_FALSE(triggered.blockerTargetChoiceActive());
  session.currentSnapshot->view.combat = test::sceneCombatOnMe(engine::CombatStep::block);
  session.changed();
  chain.startBlockerTargetChoice();
  EXPECT_TRUE(triggered.blockerTargetChoiceActive());
  chain.cancelBlockerTargetChoice();
  EXPECT_FALSE(triggered.blockerTargetChoiceActive());
}

}  // namespace game_scene_screen_counter_test
}  // namespace zelk::online::game_scene
