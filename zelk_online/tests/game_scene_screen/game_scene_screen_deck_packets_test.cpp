#include "game_scene/screen/game_scene_screen_deck_packets.h"

#include <gtest/gtest.h>

#include "support/scene_choice_fixture.h"
#include "support/scene_prepared_hand_host.h"

namespace zelk::online::game_scene {
namespace game_scene_screen_deck_packets_test {

using engine::PendingEffectChoiceZone;
using Ids = std::vector<std::string>;
using Targets = engine::OrderedMap<std::string, std::string>;
using test::sceneCard;
using test::sceneTarget;

class RecordingPacketHost : public test::FakePreparedHandHost, public SceneDeckPacketHost {
 public:
  void beginRevealValidationHoldForTap(const engine::PendingEffectChoiceView&, const std::string& id,
                                       const SceneViewModel&) override {
    holds.push_back(id);
  }

  Ids holds{};
};

class DeckPacketsTest : public test::SceneChoiceTest {
 protected:
  DeckPacketsTest() {
    host.controllerRef = controller.get();
    host.sessionRef = &session;
  }

  static engine::PendingEffectChoiceView packetChoice(PendingEffectChoiceZone zone, const std::string& key,
                                                      std::int64_t max = 1) {
    auto choice = test::sceneChoice("p1", zone, key);
    choice.maxSelections = max;
    choice.targets = {sceneTarget("r1"), sceneTarget("r2"), sceneTarget("r3")};
    return choice;
  }

  engine::PendingEffect packetEffect(const engine::PendingEffectChoiceView& choice, bool resolved = false,
                                     Ids picked = {}) {
    auto effect = effectFor(choice);
    effect.revealedCards = {sceneCard("r1", "TW01-010"), sceneCard("r2", "TW01-010"), sceneCard("r3", "TW01-010")};
    effect.revealedChoiceResolved = resolved;
    effect.revealedSelectedCardIds = engine::ImmutableList<std::string>(std::move(picked));
    return effect;
  }

  void show(const engine::PendingEffectChoiceView& choice, const engine::PendingEffect& effect) {
    open(choice, effect);
    packets.syncState(*controller->viewModel());
  }

  RecordingPacketHost host;
  GameScenePreparedHand prepared{host};
  GameSceneDeckPackets packets{host, host, prepared};
};

TEST_F(DeckPacketsTest, ADeckOrderStepIsOrderedAtOnceAndAPickStepIsNot) {
  const auto order = packetChoice(PendingEffectChoiceZone::deckOrder, "deckOrder");
  show(order, packetEffect(order));
  ASSERT_TRUE(packets.orderingActive());
  EXPECT_EQ(packets.displayOrder(), (Ids{"r1", "r2", "r3"}));
  // The same packet again changes nothing.
  EXPECT_FALSE(packets.syncState(*controller->viewModel()));

  auto pick = packetChoice(PendingEffectChoiceZone::revealed, "deckCard");
  pick.pendingEffectId = "p2";
  show(pick, packetEffect(pick));
  EXPECT_FALSE(packets.orderingActive());
  packets.changeOrder({"r3", "r1"});
  EXPECT_EQ(packets.state().localOrder, (Ids{"r3", "r1", "r2"}));

  // Once the engine reports the pick, the cards that stay are ordered from the local order.
  show(pick, packetEffect(pick, true, {"r1"}));
  ASSERT_TRUE(packets.orderingActive());
  EXPECT_EQ(packets.displayOrder(), (Ids{"r3", "r2"}));
  EXPECT_EQ(packets.state().anchorId, "r1");

  const auto unrelated = test::sceneChoice("p3", PendingEffectChoiceZone::hand);
  open(unrelated, effectFor(unrelated));
  EXPECT_TRUE(packets.syncState(*controller->viewModel()));
  EXPECT_EQ(packets.state(), detail::LookedDeckPacketState{});
}

TEST_F(DeckPacketsTest, ALifeMovePickSendsOnlyTheLifeCardWhileOthersRemain) {
  const auto choice = packetChoice(PendingEffectChoiceZone::deckOrder, "lifeToTopDeck");
  show(choice, packetEffect(choice));
  EXPECT_FALSE(packets.orderingActive());
  packets.beginOrderWithSelection("r2");
  ASSERT_EQ(session.submitted.size(), 1u);
  EXPECT_EQ(last().selectedTargets, (Targets{{"lifeToTopDeck", "r2"}}));
  EXPECT_EQ(packets.displayOrder(), (Ids{"r1", "r3"}));

  packets.beginOrderWithSelection("nope");
  EXPECT_EQ(error(), "Choose a valid revealed card.");
  EXPECT_EQ(session.submitted.size(), 1u);
}

TEST_F(DeckPacketsTest, ALifeMovePickWithOneCardLeftSendsTheOrderToo) {
  auto choice = packetChoice(PendingEffectChoiceZone::deckOrder, "lifeToTopDeck");
  choice.targets = {sceneTarget("r1"), sceneTarget("r2")};
  auto effect = packetEffect(choice);
  effect.revealedCards = {sceneCard("r1", "TW01-010"), sceneCard("r2", "TW01-010")};
  show(choice, effect);
  packets.beginOrderWithSelection("r1");
  ASSERT_EQ(session.submitted.size(), 1u);
  EXPECT_EQ(last().selectedTargets, (Targets{{"lifeToTopDeck", "r1"}, {"deckOrder", "r2"}}));
}

TEST_F(DeckPacketsTest, ValidateOrderFirstStartsOrderingThenSendsThePicksToTheBottom) {
  auto choice = packetChoice(PendingEffectChoiceZone::revealed, "a", 3);
  choice.selectionKeys = {"a", "b", "c"};
  choice.deckPlacementOptions = {"top", "bottom"};
  show(choice, packetEffect(choice));
  packets.beginOrderWithSelection("r2");
  EXPECT_EQ(host.holds, Ids{"r2"});
  packets.beginOrderWithSelection("r3");
  ASSERT_EQ(controller->pendingChoiceSelectionIds(), (Ids{"r2", "r3"}));
  EXPECT_TRUE(session.submitted.empty());

  packets.handleSubmitRevealedOrder();
  EXPECT_TRUE(session.submitted.empty());
  ASSERT_TRUE(packets.orderingActive());
  EXPECT_EQ(packets.displayOrder(), Ids{"r1"});

  packets.handleSubmitRevealedOrder();
  ASSERT_EQ(session.submitted.size(), 1u);
  EXPECT_EQ(last().selectedTargets,
            (Targets{{"a", "r2"}, {"b", "r3"}, {"bottomOrder", "r1"}, {"deckPlacement", "bottom"}}));
}

TEST_F(DeckPacketsTest, PassWithPlacementOptionsKeepsTheArrangementOfEveryCard) {
  auto choice = packetChoice(PendingEffectChoiceZone::revealed, "deckCard");
  choice.deckPlacementOptions = {"top", "bottom"};
  show(choice, packetEffect(choice));
  packets.changeOrder({"r3", "r2", "r1"});
  packets.beginOrderWithoutSelection();
  ASSERT_EQ(session.submitted.size(), 1u);
  EXPECT_TRUE(last().selectedTargets.empty());
  ASSERT_TRUE(packets.orderingActive());
  EXPECT_EQ(packets.displayOrder(), (Ids{"r3", "r2", "r1"}));

  // The ordering step of the same effect starts from it.
  auto order = packetChoice(PendingEffectChoiceZone::deckTop, "deckOrder");
  show(order, packetEffect(order, true));
  EXPECT_EQ(packets.displayOrder(), (Ids{"r3", "r2", "r1"}));
  packets.submitDeckPlacement("top");
  EXPECT_EQ(last().selectedTargets, (Targets{{"deckOrder", "r3,r2,r1"}, {"deckPlacement", "top"}}));
}

TEST_F(DeckPacketsTest, TheOrderAlwaysHoldsEveryCardThatStays) {
  auto effect = packetEffect(packetChoice(PendingEffectChoiceZone::deckOrder, "deckOrder"));
  EXPECT_EQ(GameSceneDeckPackets::normalizedOrder(effect, {"r2"}, {"r3", "r2", "gone"}), (Ids{"r3", "r1"}));
  EXPECT_EQ(GameSceneDeckPackets::normalizedOrder(effect, {}, {}), (Ids{"r1", "r2", "r3"}));
}

}  // namespace game_scene_screen_deck_packets_test
}  // namespace zelk::online::game_scene
