/*
 * Checks how a pending effect is narrowed down before it resolves: which effects of a step still
 * apply, when an answer is missing or a player must choose, which options and targets are offered,
 * and whose cards are meant. The tests build a small state, wrap a source card and its effects in
 * a PendingEffect through pendingFrom, and call the detail helpers directly, without going through
 * the queue. Those helpers read two things together, the game state and the answers stored on the
 * pending effect, so a test varies one and holds the other still.
 */
#include <gtest/gtest.h>

#include "engine/engine_internal.h"
#include "support/main_road_fixtures.h"

namespace zelk::engine {
namespace engine_effects_test {

using testing::listener;
using testing::TestStateBuilder;

// Makes the source card's owner both owner and resolver, so tests that speak of "the opponent"
// mean the other player of that card. Costs are marked as paid, which leaves conditions, locks and
// choices as the things under test. The zone is passed by the caller and is not compared with
// where the card really lies in the state.
PendingEffect pendingFrom(const GameCard& source, std::string zone, std::vector<EffectDefinition> effects,
                          AbilityWindow window = AbilityWindow::onPlay) {
  // The key given here is repeated as the suffix of the pending id below, so the two must be
  // changed together.
  AbilityDefinition ability = listener(window, "step");
  ability.effects = ImmutableList<EffectDefinition>(std::move(effects));
  return PendingEffect{.id = "pending-1-" + source.instanceId + "-step", .ownerPlayerId = source.ownerPlayerId,
                       .resolverPlayerId = source.ownerPlayerId, .sourceCard = source, .sourceZone = std::move(zone),
                       .ability = ability, .costsPaid = true};
}

const EffectDefinition setDonActive({.type = EffectType::donEffect, .amount = 1,
                                     .donAction = EffectDonAction::setActive});

// The lock is stored per player, yet it bites only when the source is a character: the same effect
// from the same player's leader or event survives. Checking all three sources keeps the lock from
// being widened to everything the player owns.
TEST(EffectStep, ADonSetActiveEffectOfACharacterDropsOutWhileItsOwnerIsLocked) {
  TestStateBuilder builder;
  const GameCard character = builder.character("p1", testing::plainCharacter("TC-400", "Helper")).card;
  const GameCard event =
      builder.hand("p1", CardDefinition::event({.id = "TE-400", .name = "Plan", .cost = 1}));
  GameState state = builder.build();
  // The lock is put on a copy of the built state, and the cards taken from the builder earlier
  // still match it by instance id.
  state = state.copyWith({.donActiveByCharacterEffectLockedPlayerIds = ImmutableList<std::string>{"p1"}});
  const GameCard leader = state.playerById("p1").leader.card;

  EXPECT_TRUE(detail::activeEffectsForPendingStep(state, pendingFrom(character, "character", {setDonActive})).empty());
  EXPECT_EQ(detail::activeEffectsForPendingStep(state, pendingFrom(leader, "leader", {setDonActive})).size(), 1u);
  EXPECT_EQ(detail::activeEffectsForPendingStep(state, pendingFrom(event, "trash", {setDonActive})).size(), 1u);
  // Emptying the list is enough to bring the character's effect back, which shows that the lock,
  // and not the source or its zone, removed it.
  const GameState unlocked = state.copyWith({.donActiveByCharacterEffectLockedPlayerIds = ImmutableList<std::string>{}});
  EXPECT_EQ(detail::activeEffectsForPendingStep(unlocked, pendingFrom(character, "character", {setDonActive})).size(),
            1u);
}

// The condition asks for three cards in hand and the fresh state does not meet it. For onPlay this
// yields no active effects, while the static and trigger windows count as met and keep their one
// draw.
TEST(EffectStep, AFailedAbilityConditionEmptiesTheStepExceptForStaticAndTriggerAbilities) {
  const GameState state = TestStateBuilder().build();
  const GameCard leader = state.playerById("p1").leader.card;
  const EffectDefinition draw({.type = EffectType::drawCards, .amount = 1});
  const AbilityCondition bigHand{.type = AbilityConditionType::handCountAtLeast, .amount = 3};
  for (const auto& [window, active] : std::vector<std::pair<AbilityWindow, bool>>{
           {AbilityWindow::onPlay, false}, {AbilityWindow::staticAbility, true}, {AbilityWindow::trigger, true}}) {
    PendingEffect pending = pendingFrom(leader, "leader", {draw}, window);
    // The condition belongs to the ability, not to the draw effect, so a failure takes out the
    // whole step at once.
    pending.ability.conditions = {bigHand};
    EXPECT_EQ(detail::pendingAbilityResolutionConditionsMet(state, pending), active) << enumName(window);
    EXPECT_EQ(detail::activeEffectsForPendingStep(state, pending).size(), active ? 1u : 0u) << enumName(window);
  }
}

TEST(EffectStep, AnEffectWaitsForItsRequiredAnswerOfTheRightCardType) {
  TestStateBuilder builder;
  const GameCard character = builder.character("p1", testing::plainCharacter("TC-410", "Chosen")).card;
  const GameState state = builder.build();
  const GameCard leader = state.playerById("p1").leader.card;
  EffectDefinition follow({.type = EffectType::drawCards, .amount = 1});
  // An effect can depend on an earlier selection by naming its key. Both lists must be satisfied:
  // an answer stored under "chosen", and that answer naming a card of type character.
  follow.requiredSelectionKeys = {"chosen"};
  follow.requiredSelectionCardTypes = {CardType::character};
  PendingEffect pending = pendingFrom(leader, "leader", {follow});
  EXPECT_FALSE(detail::effectConditionsMet(state, pending, follow));
  // With both trailing flags set, the unanswered effect that was refused one line earlier is
  // accepted, so this variant can be used before the answer exists.
  EXPECT_TRUE(detail::effectConditionsMetWithPendingAbilityCheck(state, pending, follow, true, true));
  // Works on a copy, so the pending effect itself stays unanswered and each expectation starts
  // from the same base.
  const auto answered = [&](const std::string& id) {
    return pending.copyWith({.storedSelectedTargets = OrderedMap<std::string, std::string>{{"chosen", id}}});
  };
  EXPECT_TRUE(detail::effectConditionsMet(state, answered(character.instanceId), follow));
  // The leader's id is a present answer that names a real card, but of the wrong type, so having
  // some answer is not sufficient.
  EXPECT_FALSE(detail::effectConditionsMet(state, answered(leader.instanceId), follow));
}

TEST(EffectStep, DrawsAndHandTrashesNeedAChoiceOnlyWhileThereIsSomethingToChoose) {
  struct Case {
    std::string name;
    EffectDefinition effect;
    // How much of the effect has already been resolved. With an amount of 3, progress 3 leaves
    // nothing to draw, while progress 1 leaves two and the player may still decide, provided the
    // deck has cards.
    std::int64_t progress;
    int deck;
    int hand;
    bool needsChoice;
  };
  const EffectDefinition upToDraw({.type = EffectType::drawCards, .amount = 3,
                                   .selectionMode = EffectSelectionMode::upTo});
  // Here the amount is the hand size to reach, not the number of cards to trash: a hand of 4 is
  // already there, and a hand of 5 leaves one card to pick.
  const EffectDefinition trashUntil({.type = EffectType::trashHandUntilCount, .target = EffectTarget::ownHand,
                                     .amount = 4});
  const std::vector<Case> cases{
      {"draw all done", upToDraw, 3, 5, 0, false},
      {"draw one done", upToDraw, 1, 5, 0, true},
      {"draw with empty deck", upToDraw, 1, 0, 0, false},
      {"hand at the count", trashUntil, 0, 0, 4, false},
      {"hand above the count", trashUntil, 0, 0, 5, true},
      {"mode all", EffectDefinition({.type = EffectType::drawCards, .amount = 1,
                                     .selectionMode = EffectSelectionMode::all}), 0, 5, 5, false},
      {"answered choice", EffectDefinition({.type = EffectType::chooseOne, .selectionKey = "mode"}), 0, 0, 0, false},
      {"unanswered choice", EffectDefinition({.type = EffectType::chooseOne, .selectionKey = "other"}), 0, 0, 0, true},
  };
  for (const auto& c : cases) {
    TestStateBuilder builder;
    for (int i = 0; i < c.deck; ++i) builder.deck("p1", testing::plainCharacter("TC-420", "Deck"));
    builder.handCards("p1", c.hand);
    const GameState state = builder.build();
    PendingEffect pending = pendingFrom(state.playerById("p1").leader.card, "leader", {c.effect});
    // Every case carries a stored answer for "mode". It settles the chooseOne that uses this key,
    // while the one keyed "other" finds nothing and still has to ask.
    pending = pending.copyWith({.resolutionProgress = c.progress,
                                .storedSelectedTargets = OrderedMap<std::string, std::string>{{"mode", "a"}}});
    EXPECT_EQ(detail::effectNeedsNewPlayerChoice(state, pending, c.effect), c.needsChoice) << c.name;
  }
}

// One pending effect serves both states, so the extra option can only come from p2's life. The
// power option stays last in both lists.
TEST(EffectStep, TheOpponentMayTrashLifeOnlyWhenItHasLifeAndMayAlwaysTakeThePowerLoss) {
  TestStateBuilder builder;
  // Built before the life card is added; the builder goes on to be changed, and this state must
  // not follow it.
  const GameState noLife = builder.build();
  builder.lifeCards("p2", 1);
  const GameState withLife = builder.build();
  const PendingEffect pending = pendingFrom(noLife.playerById("p1").leader.card, "leader", {});
  // Joins id and label so that one comparison covers both, as well as the order and number of
  // options.
  const auto ids = [](const ImmutableList<EffectChoiceOption>& options) {
    std::vector<std::string> out;
    for (const auto& option : options) out.push_back(option.id + "/" + option.label);
    return out;
  };
  EXPECT_EQ(ids(detail::opponentMayTrashTopLifeOrPowerOptions(noLife, pending)),
            std::vector<std::string>{"power/Appliquer -2000"});
  EXPECT_EQ(ids(detail::opponentMayTrashTopLifeOrPowerOptions(withLife, pending)),
            (std::vector<std::string>{"trashLife/Trash 1 Life card", "power/Appliquer -2000"}));
}

TEST(EffectStep, AChooseOneOffersOnlyTheOptionsWhoseBranchCanResolve) {
  TestStateBuilder builder;
  const GameState state = builder.build();
  EffectDefinition choose({.type = EffectType::chooseOne, .selectionKey = "mode",
                           .choiceOptions = {{.id = "ko", .label = "K.O."}, {.id = "draw", .label = "Draw"}}});
  // Ties an effect to one option of the choice. The value has the form key=option, so "mode=ko"
  // must use the selection key of the chooseOne and the id of one of its options.
  const auto onOption = [](std::string option) {
    return AbilityCondition{.declaredKind = AbilityConditionKind::choice,
                            .declaredTarget = AbilityConditionTarget::selectedChoice,
                            .declaredCheck = AbilityConditionCheck::equals, .value = "mode=" + option};
  };
  EffectDefinition ko({.type = EffectType::boardMoveEffect, .target = EffectTarget::opponentCharacter,
                       .selectionKey = "ko", .resolutionStep = 1, .boardMoveKind = EffectBoardMoveKind::ko});
  ko.conditions = {onOption("ko")};
  // Without further effects in the ability there is no branch to judge, so the option list comes
  // back unchanged.
  const PendingEffect plain = pendingFrom(state.playerById("p1").leader.card, "leader", {choose});
  EXPECT_EQ(detail::chooseOneOptionsForEffect(state, plain, choose), choose.choiceOptions);

  // With no opposing Character the K.O. branch has nothing to do.
  const PendingEffect branched = pendingFrom(state.playerById("p1").leader.card, "leader", {choose, ko});
  const auto offered = detail::chooseOneOptionsForEffect(state, branched, choose);
  // Stops the test before the index below would read from an empty list. "draw" remains because no
  // effect in this ability is tied to it, so nothing marks it as unable to resolve.
  ASSERT_EQ(offered.size(), 1u);
  EXPECT_EQ(offered[0].id, "draw");

  TestStateBuilder withTarget;
  withTarget.character("p2", testing::plainCharacter("TC-430", "Target"));
  // The same pending effect is judged against another state in which p2 has a character. The K.O.
  // branch now has a target, and both options return.
  EXPECT_EQ(detail::chooseOneOptionsForEffect(withTarget.build(), branched, choose).size(), 2u);
}

TEST(EffectStep, BoardActionsAreActionableOnlyWhereTheyChangeSomething) {
  TestStateBuilder builder;
  // This is a reference into the builder, so the rested flag has to be set before build() for the
  // state to contain it.
  BoardCard& rested = builder.character("p2", testing::plainCharacter("TC-440", "Rested"));
  rested.rested = true;
  const BoardCard restedCard = rested;
  const GameState state = builder.build();
  const BoardCard leader = state.playerById("p2").leader;
  // A copy that differs from the card in the state, where it is still rested. The checks that use
  // it show that the card passed in decides the result.
  const BoardCard active = restedCard.copyWith({.rested = false});
  const detail::BoardLocation onLeader{.isLeader = true, .playerId = "p2", .instanceId = leader.card.instanceId};
  const detail::BoardLocation onCharacter{.playerId = "p2", .instanceId = restedCard.card.instanceId};
  const auto actionable = [&](detail::BoardEffectAction action, const BoardCard& card,
                              const detail::BoardLocation& located) {
    return detail::boardActionTargetIsActionable(state, action, card, "p1", CardType::character, "src", located);
  };
  // A leader is refused for K.O. protection, while a character is accepted.
  EXPECT_FALSE(actionable(detail::BoardEffectAction::preventKo, leader, onLeader));
  EXPECT_TRUE(actionable(detail::BoardEffectAction::preventKo, restedCard, onCharacter));
  // Blocking a refresh matters only for a rested card. The last checks follow the same idea:
  // resting needs an active card and setting active needs a rested one.
  EXPECT_FALSE(actionable(detail::BoardEffectAction::preventRefreshActive, active, onCharacter));
  EXPECT_TRUE(actionable(detail::BoardEffectAction::preventRefreshActive, restedCard, onCharacter));
  EXPECT_FALSE(actionable(detail::BoardEffectAction::restBoardCharacter, restedCard, onCharacter));
  EXPECT_TRUE(actionable(detail::BoardEffectAction::setBoardCharacterActive, restedCard, onCharacter));
  EXPECT_FALSE(actionable(detail::BoardEffectAction::setBoardCharacterActive, active, onCharacter));
}

// The part of the selection key after the colon names the counters in the stored answers. With 2
// trashed and 1 applied, one application is left; at 2 and 2 the effect is finished.
TEST(EffectStep, APerTrashCountEffectEndsWhenItsAppliedCountReachesTheTrashedCount) {
  const GameState state = TestStateBuilder().build();
  const EffectDefinition perTrash({.type = EffectType::modifierEffect, .target = EffectTarget::opponentCharacter,
                                   .amount = -1000, .selectionKey = "perTrashCount:trash",
                                   .modifierKind = EffectModifierKind::power});
  PendingEffect pending = pendingFrom(state.playerById("p1").leader.card, "leader", {perTrash});
  // No counters are stored yet, and this too counts as nothing remaining rather than as an effect
  // still waiting.
  EXPECT_TRUE(detail::trashCountDependentBoardEffectHasNoRemainingCount(pending, perTrash));
  pending = pending.copyWith({.storedSelectedTargets = OrderedMap<std::string, std::string>{
                                  {"__trashCount:trash", "2"}, {"__trashAppliedCount:trash", "1"}}});
  EXPECT_FALSE(detail::trashCountDependentBoardEffectHasNoRemainingCount(pending, perTrash));
  // Raises only the applied count; the map it starts from still holds the trashed count of 2.
  pending = pending.copyWith(
      {.storedSelectedTargets = pending.storedSelectedTargets.set("__trashAppliedCount:trash", "2")});
  EXPECT_TRUE(detail::trashCountDependentBoardEffectHasNoRemainingCount(pending, perTrash));
  // The "perThree" form of the key is recognised as well. A prefix with nothing after the colon
  // gives no key at all, not an empty one.
  EXPECT_EQ(detail::trashCountSourceSelectionKey("perThreeTrashCount:x"), "x");
  EXPECT_FALSE(detail::trashCountSourceSelectionKey("perTrashCount:"));
}

// Both effects are noOp, so the target alone separates them. With p1 as owner, a target on the
// opponent's side leads to p2 and an own target back to p1.
TEST(EffectStep, OpponentTargetsBelongToTheOwnersOpponent) {
  const GameState state = TestStateBuilder().build();
  const PendingEffect pending = pendingFrom(state.playerById("p1").leader.card, "leader", {});
  EXPECT_EQ(detail::targetOwnerPlayerIdForEffect(state, pending, EffectDefinition({.type = EffectType::noOp,
                                                                                   .target = EffectTarget::opponentHand})),
            "p2");
  EXPECT_EQ(detail::targetOwnerPlayerIdForEffect(state, pending, EffectDefinition({.type = EffectType::noOp,
                                                                                   .target = EffectTarget::ownHand})),
            "p1");
}

}  // namespace engine_effects_test
}  // namespace zelk::engine
