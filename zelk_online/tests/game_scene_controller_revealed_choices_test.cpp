/*
 * Checks the answers a controller sends for revealed cards, deck order, deck look, deck top and
 * Life choices. The answer methods turn their arguments into entries of selectedTargets, joining
 * ordered ids with commas. Some work with no choice open and use fixed keys, while others check
 * the open choice first and set an error. Since last() shows just the newest submission, the steps
 * of a test build on each other and refusals are checked by error text or by count.
 */
#include <gtest/gtest.h>

#include "support/scene_choice_fixture.h"

namespace zelk::online::game_scene {
namespace game_scene_controller_revealed_choices_test {

using engine::PendingEffectChoiceZone;
using Targets = engine::OrderedMap<std::string, std::string>;
using test::sceneTarget;

// The number of keys sets the pick limit, while the targets stay at three. The empty check is
// needed because front() on an empty vector is undefined.
engine::PendingEffectChoiceView revealedChoice(std::vector<std::string> keys) {
  auto choice = test::sceneChoice("p1", PendingEffectChoiceZone::revealed, keys.empty() ? "" : keys.front());
  choice.selectionKeys = engine::ImmutableList<std::string>(keys);
  choice.maxSelections = static_cast<std::int64_t>(keys.size());
  choice.targets = {sceneTarget("r1"), sceneTarget("r2"), sceneTarget("r3")};
  return choice;
}

using ControllerRevealedChoicesTest = test::SceneChoiceTest;

TEST_F(ControllerRevealedChoicesTest, RevealedCardsAreAnsweredUnderTheChoicesKeysOrDeckCard) {
  // With no choice open, the picked card goes under deckCard. The bottom order keeps the order
  // given, r3 then r2, and the placement falls back to bottom.
  controller->resolveRevealedChoice({"r3", "r2"}, std::nullopt, {"r1", "r2", "r3"});
  EXPECT_EQ(last().selectedTargets, (Targets{{"deckCard", "r1"}, {"bottomOrder", "r3,r2"}, {"deckPlacement", "bottom"}}));
  open(revealedChoice({"a", "b", "c"}));
  // The listed cards fill the keys in order, r1 for a and r2 for b. Key c has no card and is left
  // out, and r9 is ignored because the list is not empty. An empty bottom order is still sent.
  controller->resolveRevealedChoice({}, "r9", {"r1", "r2"}, "top");
  EXPECT_EQ(last().selectedTargets,
            (Targets{{"a", "r1"}, {"b", "r2"}, {"bottomOrder", ""}, {"deckPlacement", "top"}}));
  // With an empty list the single id r2 is used instead and takes the first key.
  controller->resolveRevealedChoice({"r1"}, "r2", {});
  EXPECT_EQ(last().selectedTargets, (Targets{{"a", "r2"}, {"bottomOrder", "r1"}, {"deckPlacement", "bottom"}}));
  controller->passRevealedChoice();
  EXPECT_TRUE(last().selectedTargets.empty());
  EXPECT_EQ(last().type, engine::GameActionType::resolvePendingEffect);
}

TEST_F(ControllerRevealedChoicesTest, ASecondaryClickSendsARevealedCardStraightToTheTrashWhenTheStepSaysSo) {
  auto choice = revealedChoice({"pick1", "pick2"});
  engine::AbilityDefinition ability;
  // The effect's key is "pick" while the choice uses pick1 and pick2, and the step is still found.
  // Its trash destination is what selects direct trash over adding to the hand.
  ability.effects = {engine::EffectDefinitionFields{.type = engine::EffectType::lookAtTopDeckCardsAndMoveSelection,
                                                    .selectionKey = "pick",
                                                    .selectedDestination = engine::EffectCardDestination::trash,
                                                    .remainingDestination = engine::EffectCardDestination::bottomDeck}};
  open(choice, effectFor(choice, ability));
  EXPECT_TRUE(controller->revealedChoiceUsesDirectTrash(choice));
  EXPECT_FALSE(controller->revealedChoiceUsesDirectAddToHand(choice));
  const SceneSelectableRef r2{.kind = SceneSelectableKind::card, .zone = SceneSelectableZone::revealed,
                              .instanceId = "r2"};
  EXPECT_TRUE(controller->handleSecondarySelection(r2));
  // One card is sent although two could be picked, with an extra entry marking the direct trash.
  EXPECT_EQ(last().selectedTargets, (Targets{{"pick1", "r2"}, {"__directRevealedTrash", "true"}}));
  // Handled but refused: this step sends its card to the trash, so the hand shortcut sets an error
  // and the count stays at one.
  EXPECT_TRUE(controller->addRevealedCardToHandShortcut("r1"));
  EXPECT_EQ(error(), "Choose a valid revealed card.");
  EXPECT_EQ(session.submitted.size(), 1u);

  // A single-card revealed choice selects the card instead, which answers it.
  auto single = revealedChoice({"pick"});
  open(single, effectFor(single, ability));
  EXPECT_TRUE(controller->handleSecondarySelection(r2));
  // The same card and ability, but no direct trash entry, because the click went through normal
  // selection.
  EXPECT_EQ(last().selectedTargets, (Targets{{"pick", "r2"}}));
}

TEST_F(ControllerRevealedChoicesTest, DeckOrderLookDrawAndLifeAnswers) {
  // Works without an open choice. No deckPlacement entry appears unless a placement is passed,
  // unlike resolveRevealedChoice, which fills in bottom.
  controller->resolveDeckOrderChoice({"d2", "d1"}, std::nullopt);
  EXPECT_EQ(last().selectedTargets, (Targets{{"deckOrder", "d2,d1"}}));
  controller->resolveDeckOrderChoice({"d1"}, "l1", "bottom");
  EXPECT_EQ(last().selectedTargets, (Targets{{"lifeToTopDeck", "l1"}, {"deckOrder", "d1"}, {"deckPlacement", "bottom"}}));
  // Sends the Life card alone, with no deckOrder entry.
  controller->selectLifeToTopDeckForDeckOrder("l2");
  EXPECT_EQ(last().selectedTargets, (Targets{{"lifeToTopDeck", "l2"}}));
  const auto sent = session.submitted.size();
  EXPECT_FALSE(controller->selectDeckSearchCard("s1"));
  EXPECT_EQ(error(), "Choose a valid card from your deck.");

  auto look = test::sceneChoice("p1", PendingEffectChoiceZone::deckLook, "count");
  look.targets = {sceneTarget("1"), sceneTarget("2"), sceneTarget("3")};
  open(look);
  // The open choice is a deck look, so the draw call is refused with its own prompt.
  controller->resolvePendingDeckDraw();
  EXPECT_EQ(error(), "Choose how many cards to draw.");
  // 5 is not among the offered counts 1, 2 and 3, so it is refused, not lowered to 3.
  controller->resolvePendingDeckLook("5");
  EXPECT_EQ(error(), "Choose how many cards to look at.");
  EXPECT_EQ(session.submitted.size(), sent);
  // Without an argument the answer is 3, the last and highest count offered.
  controller->resolvePendingDeckLook();
  EXPECT_EQ(last().selectedTargets, (Targets{{"count", "3"}}));

  auto life = test::sceneChoice("p1", PendingEffectChoiceZone::life, "lifeCard");
  life.targets = {sceneTarget("l1"), sceneTarget("l2")};
  open(life);
  // Two Life cards are offered and none has been picked, so nothing is sent. The deck top choice
  // below has one target and is answered without a pick.
  controller->playPendingLifeCard();
  EXPECT_EQ(error(), "Choose a valid Life card.");
  // The one extra submission is the deck look answer, so the refused Life play added none.
  EXPECT_EQ(session.submitted.size(), sent + 1);
  EXPECT_TRUE(controller->selectLifeCard("l2"));
  EXPECT_EQ(last().selectedTargets, (Targets{{"lifeCard", "l2"}}));

  auto top = test::sceneChoice("p1", PendingEffectChoiceZone::deckTop, "deckTopCard");
  top.targets = {sceneTarget("t1")};
  open(top);
  controller->playPendingDeckTopCard();
  EXPECT_EQ(last().selectedTargets, (Targets{{"deckTopCard", "t1"}}));
}

}  // namespace game_scene_controller_revealed_choices_test
}  // namespace zelk::online::game_scene
