/*
 * Checks effects that act on cards in play: changing power, cost or keywords, resting,
 * restricting, removing, and swapping or setting base power. An EffectDefinition is first turned
 * into a board effect descriptor. Target selection then reads the player's answer by key and
 * checks the chosen cards, and the descriptor is applied to one BoardLocation after another.
 * Results carry a new state, an optional error and sometimes a pending effect for a choice still
 * to be made. Tests can apply several variants to one starting state because a call returns its
 * changes in a new state.
 */
#include <gtest/gtest.h>

#include "engine/engine_internal.h"
#include "support/main_road_fixtures.h"

namespace zelk::engine {
namespace engine_effect_board_test {

using detail::BoardEffectAction;
using detail::BoardLocation;
using testing::plainCharacter;
using testing::TestStateBuilder;

// The source is the owner's leader, so tests whose effect must act on a Character as its own
// source build their pending effect by hand.
PendingEffect pendingOf(const GameState& state, std::vector<EffectDefinition> effects = {},
                        const std::string& owner = "p1") {
  AbilityDefinition ability = testing::listener(AbilityWindow::onPlay, "board");
  ability.effects = ImmutableList<EffectDefinition>(std::move(effects));
  return PendingEffect{.id = "pending-1-src-board", .ownerPlayerId = owner, .resolverPlayerId = owner,
                       .sourceCard = state.playerById(owner).leader.card, .sourceZone = "leader",
                       .ability = ability, .costsPaid = true};
}

// The acting player is p1 in all these answers. DON!! choices travel in their own id list,
// separate from the targets stored by key.
GameAction answer(OrderedMap<std::string, std::string> targets, ImmutableList<std::string> don = {}) {
  return GameAction{.type = GameActionType::resolvePendingEffect, .playerId = "p1", .selectedDonIds = std::move(don),
                    .selectedTargets = std::move(targets)};
}

// The amount is signed, so a negative value lowers power. The duration is for this turn unless a
// test asks for another one.
EffectDefinition power(EffectTarget target, std::int64_t amount,
                       EffectPowerDuration duration = EffectPowerDuration::turn) {
  return EffectDefinition({.type = EffectType::modifierEffect, .target = target, .amount = amount,
                           .powerDuration = duration, .modifierKind = EffectModifierKind::power,
                           .modifierOperation = EffectModifierOperation::add});
}

// isLeader keeps its default here; a leader location has to set it, as the rest test does.
BoardLocation character(const std::string& playerId, const BoardCard& card) {
  return BoardLocation{.playerId = playerId, .instanceId = card.card.instanceId};
}

// The reference points into the state that is passed in, so keep that state in a variable for as
// long as the card is used. The index follows the order in which the test added the Characters.
const BoardCard& characterOf(const GameState& state, const std::string& playerId, std::size_t index) {
  return state.playerById(playerId).characters[index];
}

TEST(BoardEffectDescriptors, TheModifierKindPicksTheBuilder) {
  struct Case {
    EffectModifierKind kind;
    EffectModifierOperation operation;
    BoardEffectAction action;
    std::int64_t amount;
    std::string missing;
  };
  // The same amount of 1000 goes into all rows. Setting a cost to zero replaces it with -999 and
  // uses the ordinary cost action, whereas setting power to zero has an action of its own and
  // keeps the 1000. The last column is the prompt: power to zero and cost effects ask for a
  // Character, keyword and power effects for a target.
  const std::vector<Case> cases{
      {EffectModifierKind::power, EffectModifierOperation::setToZero, BoardEffectAction::setPowerToZero, 1000,
       "Choose a Character."},
      {EffectModifierKind::cost, EffectModifierOperation::setToZero, BoardEffectAction::modifyCost, -999,
       "Choose a Character."},
      {EffectModifierKind::cost, EffectModifierOperation::add, BoardEffectAction::modifyCost, 1000,
       "Choose a Character."},
      {EffectModifierKind::keyword, EffectModifierOperation::add, BoardEffectAction::grantKeyword, 1000,
       "Choose a target."},
      {EffectModifierKind::power, EffectModifierOperation::add, BoardEffectAction::modifyPower, 1000,
       "Choose a target."},
  };
  for (const auto& c : cases) {
    // Both durations are filled in with different values so that the check below can tell which
    // one the descriptor takes.
    const EffectDefinition effect({.type = EffectType::modifierEffect, .amount = 1000,
                                   .powerDuration = EffectPowerDuration::battle,
                                   .modifierDuration = EffectPowerDuration::turn, .modifierKind = c.kind,
                                   .modifierOperation = c.operation});
    const auto descriptor = detail::modifierBoardEffect(effect);
    EXPECT_EQ(descriptor.action, c.action) << enumName(c.kind);
    EXPECT_EQ(descriptor.amount, c.amount) << enumName(c.kind);
    EXPECT_EQ(descriptor.promptMessage, c.missing);
    EXPECT_EQ(descriptor.duration, EffectPowerDuration::turn) << "the modifier duration, not the power duration";
  }
  // The Character requirement must hold even for an effect that names neither a target nor a
  // modifier kind.
  EXPECT_TRUE(detail::setCostToZeroBoardEffect(EffectDefinition({.type = EffectType::modifierEffect}))
                  .requiresCharacter);
}

TEST(BoardEffectDescriptors, SetCostToZeroLandsOnTheCostThisTurn) {
  TestStateBuilder builder;
  const BoardCard target = builder.character("p2", plainCharacter("TC-1", "Target", 4));
  const GameState state = builder.build();
  const auto descriptor = detail::setCostToZeroBoardEffect(EffectDefinition(
      {.type = EffectType::modifierEffect, .target = EffectTarget::opponentCharacter,
       .modifierKind = EffectModifierKind::cost, .modifierOperation = EffectModifierOperation::setToZero}));
  const auto result =
      detail::applyBoardEffectToTarget(state, pendingOf(state), descriptor, character("p2", target), answer({}));
  ASSERT_FALSE(result.error);
  // The card costs 4, and 4 - 999 would be -995, yet the effective cost reads 0. The modifier is
  // stored as it is and the floor is applied when the cost is read.
  EXPECT_EQ(characterOf(result.state, "p2", 0).costModifierThisTurn, -999);
  EXPECT_EQ(detail::ContinuousEffects::effectiveBoardCost(result.state, characterOf(result.state, "p2", 0)), 0);
}

TEST(BoardEffectTargets, AnswerKeysFollowTheSelectionCountOrTheCountedAmount) {
  // There is one more key than the largest case may read, so target4 must never appear in a
  // result.
  const OrderedMap<std::string, std::string> answers{
      {"target", "a"}, {"target1", "b"}, {"target2", "c"}, {"target3", "d"}, {"target4", "e"}};
  auto powerDescriptor = detail::powerBoardEffect(power(EffectTarget::anyCharacter, 1000));
  // A selection amount of 2 makes the lookup read target, target1 and target2, which gives three
  // ids from this answer.
  powerDescriptor.selectionAmount = 2;
  // For a KO the amount is a number of cards, so 3 extends the keys up to target3.
  auto koDescriptor = detail::koBoardEffect(EffectDefinition({.type = EffectType::boardMoveEffect, .amount = 3}));
  // Here the amount is power, so 3000 must not be taken as a count; just the plain target key is
  // read.
  auto single = detail::powerBoardEffect(power(EffectTarget::anyCharacter, 3000));
  TestStateBuilder builder;
  const GameState state = builder.build();
  const PendingEffect pending =
      pendingOf(state).copyWith({.storedSelectedTargets = OrderedMap<std::string, std::string>{{"target", "stored"}}});
  auto reused = single;
  // With reuse switched on, the id comes from the choice stored on the pending effect, and the new
  // answer's a is ignored.
  reused.reusePreviousSelection = true;
  using Ids = std::vector<std::string>;
  EXPECT_EQ(detail::selectedBoardEffectTargetIds(powerDescriptor, pending, answer(answers)), (Ids{"a", "b", "c"}));
  EXPECT_EQ(detail::selectedBoardEffectTargetIds(koDescriptor, pending, answer(answers)), (Ids{"a", "b", "c", "d"}));
  EXPECT_EQ(detail::selectedBoardEffectTargetIds(single, pending, answer(answers)), (Ids{"a"}));
  EXPECT_EQ(detail::selectedBoardEffectTargetIds(reused, pending, answer(answers)), (Ids{"stored"}));
}

TEST(BoardEffectTargets, ChosenIdsAreCheckedInAnswerOrder) {
  TestStateBuilder builder;
  const BoardCard own = builder.character("p1", plainCharacter("TC-1", "Own", 2, 3000));
  const BoardCard a = builder.character("p2", plainCharacter("TC-2", "A", 2, 3000));
  const BoardCard b = builder.character("p2", plainCharacter("TC-3", "B", 2, 2000));
  const BoardCard c = builder.character("p2", plainCharacter("TC-4", "C", 2, 3000));
  const GameState state = builder.build();
  const PendingEffect pending = pendingOf(state);
  auto descriptor = detail::powerBoardEffect(power(EffectTarget::opponentCharacter, -1000));
  descriptor.selectionAmount = 2;
  // The limit applies to the sum of the chosen cards: 3000 + 2000 = 5000 is still allowed, 3000 +
  // 3000 = 6000 is refused.
  descriptor.filter = EffectFilter({.maxTotalPower = 5000});
  const auto select = [&](OrderedMap<std::string, std::string> targets) {
    return detail::selectBoardEffectTargets(state, pending, descriptor, answer(std::move(targets)));
  };
  const auto& aId = a.card.instanceId;
  EXPECT_EQ(select({{"target1", aId}, {"target2", b.card.instanceId}}).targets.size(), 2u);
  EXPECT_EQ(select({{"target1", aId}, {"target2", c.card.instanceId}}).error,
            "Choose targets with total power 5000 or less.");
  // Choosing A twice would also come to 6000, so this text shows that duplicates are checked
  // before the total.
  EXPECT_EQ(select({{"target1", aId}, {"target2", aId}}).error, "Choose distinct targets.");
  // An id that is not in play gets a different refusal from a card that is in play on the wrong
  // side, as in the next check.
  EXPECT_EQ(select({{"target1", "nowhere"}}).error, "The chosen target is not on the field.");
  EXPECT_EQ(select({{"target1", own.card.instanceId}}).error, "The chosen target is not legal.");
  EXPECT_EQ(select({}).error, "Choose a target.");
  // From here on an empty answer is accepted, although the same empty answer was refused while the
  // selection was fixed.
  descriptor.selectionMode = EffectSelectionMode::upTo;
  EXPECT_FALSE(select({}).error);

  auto costLimited = detail::powerBoardEffect(power(EffectTarget::opponentCharacter, -1000));
  // The limit is written into the selection key itself, and the slot number is appended to that
  // key. So maxTotalCost:31 is slot 1 under a limit of 3, not a limit of 31. The two cards cost 2
  // each, and 4 is over the limit.
  costLimited.selectionKey = "maxTotalCost:3";
  costLimited.selectionAmount = 2;
  const auto limited = detail::selectBoardEffectTargets(
      state, pending, costLimited, answer({{"maxTotalCost:31", aId}, {"maxTotalCost:32", b.card.instanceId}}));
  EXPECT_EQ(limited.error, "Choose targets with total cost 3 or less.");
}

// A mandatory effect on opposing Characters must not hold the match when there are none
// it could take; with one it could take, the answer is still asked for.
TEST(BoardEffectTargets, AFixedEffectWithNoCardItCouldTakeDoesNothingWithoutAnAnswer) {
  auto descriptor = detail::powerBoardEffect(power(EffectTarget::opponentCharacter, -1000));
  descriptor.selectionAmount = 2;
  TestStateBuilder empty;
  // p1 does have a Character, so the field is not empty; it just holds no card the effect could
  // take.
  empty.character("p1", plainCharacter("TC-1", "Own"));
  const GameState none = empty.build();
  const auto nothing = detail::executeBoardEffect(none, pendingOf(none), descriptor, answer({}));
  EXPECT_FALSE(nothing.error) << nothing.error.value_or("");
  EXPECT_EQ(nothing.state, none);

  TestStateBuilder one;
  one.character("p2", plainCharacter("TC-2", "Theirs"));
  const GameState some = one.build();
  // One legal card for two slots is enough to require an answer, so the empty one is refused.
  EXPECT_EQ(detail::executeBoardEffect(some, pendingOf(some), descriptor, answer({})).error, "Choose a target.");
}

TEST(BoardEffectTargets, AnUpToLeaderEffectRefusesAnotherCard) {
  TestStateBuilder builder;
  const BoardCard own = builder.character("p1", plainCharacter("TC-1", "Own"));
  const GameState state = builder.build();
  const PendingEffect pending = pendingOf(state);
  EffectDefinition effect = power(EffectTarget::ownLeader, 1000);
  effect.selectionMode = EffectSelectionMode::upTo;
  auto descriptor = detail::powerBoardEffect(effect);
  // The player may leave an upTo choice empty, but naming a wrong card is an error and is not
  // treated as choosing nothing.
  const GameAction named = answer({{"target", own.card.instanceId}});
  EXPECT_EQ(detail::selectBoardEffectTargets(state, pending, descriptor, named).error,
            "The chosen target is not legal.");
  EXPECT_FALSE(detail::selectBoardEffectTargets(state, pending, descriptor, answer({})).error);
  // A target kind that admits the Character names the mismatch instead.
  descriptor.target = EffectTarget::ownLeaderOrCharacter;
  // pendingOf uses the leader as the source card, so the source id passed here is the id of p1's
  // leader.
  EXPECT_EQ(detail::leaderBoardEffectTarget(state, pending, "p1", pending.sourceCard.instanceId, "p1", descriptor,
                                            named)
                .error,
            "The chosen target does not match this effect.");
}

TEST(BoardEffectTargets, AFixedLeaderRestIsFulfilledWhenRestedAndRefusedUnderARestRestriction) {
  TestStateBuilder builder;
  // leaderOf gives access to the leader inside the builder, so the flag has to be set before
  // build() for the state to contain it.
  builder.leaderOf("p1").rested = true;
  const GameState rested = builder.build();
  const EffectDefinition rest({.type = EffectType::cardStateEffect, .target = EffectTarget::ownLeader,
                               .cardStateAction = EffectCardStateAction::rest});
  const auto descriptor = detail::restBoardEffect(rest);
  // A fixed leader target needs no choice, hence the empty answer. Since the leader is already
  // rested, the effect counts as done and the state stays equal.
  const auto done = detail::executeBoardEffect(rested, pendingOf(rested), descriptor, answer({}));
  EXPECT_FALSE(done.error);
  EXPECT_EQ(done.state, rested);

  TestStateBuilder active;
  GameState restricted = active.build();
  const std::string leaderId = restricted.playerById("p1").leader.card.instanceId;
  // This leader is active, so the restriction entry with its id is what makes the same descriptor
  // fail.
  restricted = restricted.copyWith({.restRestrictions = ImmutableList<RestRestriction>{
                                        RestRestriction{leaderId, "elsewhere", "p2"}}});
  EXPECT_EQ(detail::executeBoardEffect(restricted, pendingOf(restricted), descriptor, answer({})).error,
            "The chosen Character does not match this effect.");
}

TEST(BoardEffectAmounts, CountedAmountsReadTheBoardAndTheStoredCounts) {
  TestStateBuilder builder;
  BoardCard& withDon = builder.character("p1", CardDefinition::character(
                                                   {.id = "TC-1", .name = "Typed", .cost = 2, .power = 3000,
                                                    .types = {"Tide Choir"}}));
  builder.attachDon("p1", withDon, 2);
  // withDon refers to a card held by the builder, so it is copied here, after the DON!! are
  // attached and before the next Character is added.
  const BoardCard donTarget = withDon;
  builder.character("p1", plainCharacter("TC-2", "Plain"));
  const GameState state = builder.build();
  struct Case {
    std::string key;
    // These entries imitate the counts an earlier step leaves on the pending effect. They are
    // stored as text, so a value that is not a number has to be handled.
    OrderedMap<std::string, std::string> stored;
    std::int64_t expected;
  };
  // With a base amount of 1000, two own Characters give 2000, and the one with the matching type
  // gives 1000 although the key is in lower case. Three moved cards give 3000, and the unreadable
  // count gives 0. Of 4 trashed cards 1 was already applied, which leaves 3000. Counting in
  // threes, 7 with 3 applied leaves one full group, or 1000, while 5 with 3 applied leaves none.
  // The plain target key keeps the amount unchanged.
  const std::vector<Case> cases{
      {"perOwnCharacterCount", {}, 2000},
      {"x:perOwnFieldType:tide choir", {}, 1000},
      {"perMovedCount:ko", {{"__movedCardCount:ko", "3"}}, 3000},
      {"perMovedCount:ko", {{"__movedCardCount:ko", "many"}}, 0},
      {"perTrashCount:hand", {{"__trashCount:hand", "4"}, {"__trashAppliedCount:hand", "1"}}, 3000},
      {"perThreeTrashCount:hand", {{"__trashCount:hand", "7"}, {"__trashAppliedCount:hand", "3"}}, 1000},
      {"perThreeTrashCount:hand", {{"__trashCount:hand", "5"}, {"__trashAppliedCount:hand", "3"}}, 0},
      {"target", {}, 1000},
  };
  for (const auto& c : cases) {
    auto descriptor = detail::powerBoardEffect(power(EffectTarget::ownCharacter, 1000));
    descriptor.selectionKey = c.key;
    PendingEffect pending = pendingOf(state);
    pending = pending.copyWith({.storedSelectedTargets = c.stored});
    EXPECT_EQ(detail::resolvedBoardEffectAmount(state, pending, descriptor), c.expected) << c.key;
  }
  // This amount depends on the card that is hit, so it needs the call that also takes a location:
  // 2 attached DON!! times 1000 is 2000.
  auto perDon = detail::powerBoardEffect(power(EffectTarget::ownCharacter, 1000));
  perDon.selectionKey = "perAttachedDon";
  EXPECT_EQ(detail::resolvedBoardEffectAmountForTarget(state, pendingOf(state), perDon, character("p1", donTarget)),
            2000);
  // A prefix with nothing after the colon names no source selection, so the result is nullopt and
  // not an empty key.
  EXPECT_EQ(detail::movedCountSourceSelectionKey("perMovedCount:"), std::nullopt);
}

TEST(BoardEffectAssignment, CardsMoveToTheSlotsThatAcceptThem) {
  TestStateBuilder builder;
  const BoardCard big = builder.character("p2", plainCharacter("TC-1", "Big", 5));
  const BoardCard small = builder.character("p2", plainCharacter("TC-2", "Small", 2));
  const GameState state = builder.build();
  EffectDefinition cheap = power(EffectTarget::opponentCharacter, -1000);
  // Only the first slot has a limit. Big costs 5 and cannot go there, Small costs 2 and can, while
  // the second slot takes either card.
  cheap.filter = EffectFilter({.maxCost = 3});
  cheap.selectionKey = "cheap";
  EffectDefinition any = power(EffectTarget::opponentCharacter, -1000);
  any.selectionKey = "any";
  const PendingEffect pending = pendingOf(state, {cheap, any});
  // The player's answer has the two cards the wrong way round. The call returns a corrected
  // answer, so a legal set of cards is not refused because of the slots they were put in.
  const auto [assigned, error] = detail::assignHeterogeneousBoardChoiceTargets(
      state, pending, answer({{"cheap", big.card.instanceId}, {"any", small.card.instanceId}}));
  ASSERT_FALSE(error);
  // The chosen cards are still the same two; they have just traded keys.
  EXPECT_EQ(assigned.selectedTargets, (OrderedMap<std::string, std::string>{{"cheap", small.card.instanceId},
                                                                             {"any", big.card.instanceId}}));
  const auto [_, impossible] = detail::assignHeterogeneousBoardChoiceTargets(
      state, pending, answer({{"cheap", big.card.instanceId}, {"any", big.card.instanceId}}));
  // Using Big for both slots cannot be repaired by moving cards, so it is refused as a duplicate.
  EXPECT_EQ(impossible, "Choose distinct targets.");
}

// The rule covers the card that carries it: when an effect would KO that card, its owner's leader
// is rested instead. The flag decides whether the owner is asked first.
EffectDefinition koReplacementRule(bool mandatory) {
  return EffectDefinition({.type = EffectType::replacementEffect, .target = EffectTarget::source,
                           .replacementCauses = ImmutableList<EffectReplacementCause>{EffectReplacementCause::effectKo},
                           .replacementAction = EffectReplacementAction::restOwnLeader,
                           .replacementMandatory = mandatory});
}

CardDefinition guarded(std::string id, bool mandatory) {
  // The key is built from id before id is moved into the card definition below. Swapping the two
  // steps would read a string that has been moved from.
  AbilityDefinition ability{.key = id + "-replace", .window = AbilityWindow::staticAbility};
  ability.effects = ImmutableList<EffectDefinition>{koReplacementRule(mandatory)};
  return CardDefinition::character({.id = std::move(id), .name = "Guard", .cost = 3, .power = 4000,
                                    .abilities = ImmutableList<AbilityDefinition>{ability}});
}

TEST(BoardEffectApplication, AKoThatOpensAReplacementStopsBeforeTheNextTarget) {
  TestStateBuilder builder;
  const BoardCard first = builder.character("p2", plainCharacter("TC-1", "First"));
  const BoardCard second = builder.character("p2", guarded("TG-1", false));
  const BoardCard third = builder.character("p2", plainCharacter("TC-3", "Third"));
  const GameState state = builder.build();
  // The amount of 3 opens the keys target1 to target3. Without it the KO would not read three
  // cards from the answer.
  const auto descriptor = detail::koBoardEffect(EffectDefinition(
      {.type = EffectType::boardMoveEffect, .target = EffectTarget::opponentCharacter, .amount = 3,
       .boardMoveKind = EffectBoardMoveKind::ko}));
  // The targets are handled in answer order: First is KO'd, the guarded card opens the question,
  // and Third is not reached.
  const auto result = detail::executeBoardEffect(
      state, pendingOf(state), descriptor,
      answer({{"target1", first.card.instanceId}, {"target2", second.card.instanceId},
              {"target3", third.card.instanceId}}));
  ASSERT_FALSE(result.error);
  ASSERT_TRUE(result.pendingEffect);
  const auto& stored = result.pendingEffect->storedSelectedTargets;
  EXPECT_EQ(*stored.find("__koReplacementTarget"), second.card.instanceId);
  EXPECT_EQ(*stored.find("__koReplacementOwner"), "p2");
  // One card was KO'd before the stop. The count is kept as text on the pending effect, in the
  // same form that the counted amounts read.
  EXPECT_EQ(*stored.find("__movedCardCount:target"), "1");
  // p1 owns the effect, but the decision on the replacement goes to p2, whose card is protected.
  EXPECT_EQ(result.pendingEffect->resolverPlayerId, "p2");
  const auto& left = result.state.playerById("p2").characters;
  // First has left the field. The guarded card is still there because its question is open, and
  // Third because the effect stopped before it.
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].card.instanceId, second.card.instanceId);
  EXPECT_EQ(left[1].card.instanceId, third.card.instanceId);
}

TEST(BoardEffectApplication, ASingleMandatoryReplacementWithoutPaymentIsAppliedAtOnce) {
  TestStateBuilder builder;
  // The same guard now carries a mandatory replacement. With nothing to choose or pay, no question
  // is needed.
  const BoardCard guard = builder.character("p2", guarded("TG-1", true));
  const GameState state = builder.build();
  const auto descriptor = detail::koBoardEffect(EffectDefinition(
      {.type = EffectType::boardMoveEffect, .target = EffectTarget::opponentCharacter,
       .boardMoveKind = EffectBoardMoveKind::ko}));
  const auto result = detail::executeBoardEffect(state, pendingOf(state), descriptor,
                                                 answer({{"target", guard.card.instanceId}}));
  ASSERT_FALSE(result.error);
  EXPECT_EQ(result.state.playerById("p2").characters.size(), 1u);
  // The rested leader is the replacement that took place, which is why the guard is still on the
  // field.
  EXPECT_TRUE(result.state.playerById("p2").leader.rested);
  ASSERT_TRUE(result.pendingEffect);
  // A pending effect still comes back, so its presence alone does not mean a replacement is open;
  // the stored target key tells the two cases apart.
  EXPECT_FALSE(result.pendingEffect->storedSelectedTargets.contains("__koReplacementTarget"));
}

TEST(BoardEffectApplication, BattlePowerGoesToTheBattleMapAndLeavesItAtZero) {
  TestStateBuilder builder;
  const BoardCard target = builder.character("p1", plainCharacter("TC-1", "Target"));
  const GameState outside = builder.build();
  const auto descriptor = detail::powerBoardEffect(power(EffectTarget::ownCharacter, 2000,
                                                         EffectPowerDuration::battle));
  const BoardLocation located = character("p1", target);
  // Power for the battle is kept in the combat state, so without one the effect is refused and not
  // turned into a bonus for the turn.
  EXPECT_EQ(detail::applyBoardEffectToTarget(outside, pendingOf(outside), descriptor, located, answer({})).error,
            "There is no battle for this power effect.");

  const GameState inside = outside.copyWith(
      {.combat = CombatState{.attackerPlayerId = "p1", .defenderPlayerId = "p2",
                             .attackerInstanceId = target.card.instanceId, .targetInstanceId = "p2:leader",
                             .targetIsLeader = true, .step = CombatStep::counter}});
  const auto raised = detail::applyBoardEffectToTarget(inside, pendingOf(inside), descriptor, located, answer({}));
  // Entries in the battle map are keyed by player, zone and instance id, joined with bars. A
  // leader uses the word leader in the middle.
  const std::string key = "p1|character|" + target.card.instanceId;
  ASSERT_TRUE(raised.state.combat);
  EXPECT_EQ(*raised.state.combat->counterPowerByCardKey.find(key), 2000);
  auto lowering = descriptor;
  // The second change starts from the raised state: 2000 - 2000 is 0, and the entry is then
  // removed instead of staying in the map with a zero.
  lowering.amount = -2000;
  const auto back = detail::applyBoardEffectToTarget(raised.state, pendingOf(inside), lowering, located, answer({}));
  EXPECT_FALSE(back.state.combat->counterPowerByCardKey.contains(key));
}

TEST(BoardEffectApplication, ModifiersLandWhereTheirDurationSays) {
  TestStateBuilder builder;
  // The turn number is stored with the modifier that lasts until the next turn's end, so it is
  // fixed here for the comparison below.
  builder.turnNumber = 3;
  const BoardCard strong = builder.character("p2", plainCharacter("TC-1", "Strong", 4, 6000));
  const BoardCard zero = builder.character("p2", plainCharacter("TC-2", "Zero", 1, 0));
  const GameState state = builder.build();
  const PendingEffect pending = pendingOf(state);
  const EffectDefinition toZero({.type = EffectType::modifierEffect, .target = EffectTarget::opponentCharacter,
                                 .modifierKind = EffectModifierKind::power,
                                 .modifierOperation = EffectModifierOperation::setToZero});
  const auto zeroed = detail::applyBoardEffectToTarget(state, pending, detail::setPowerToZeroBoardEffect(toZero),
                                                       character("p2", strong), answer({}));
  // Setting power to zero is stored as a modifier that cancels the current 6000, not as a new
  // power value.
  EXPECT_EQ(characterOf(zeroed.state, "p2", 0).powerModifierThisTurn, -6000);
  // A card already at 0 needs no modifier, so the whole state stays equal.
  EXPECT_EQ(detail::applyBoardEffectToTarget(state, pending, detail::setPowerToZeroBoardEffect(toZero),
                                             character("p2", zero), answer({}))
                .state,
            state);

  // Just the power duration is given here, and the cost modifier follows it. The descriptor test
  // above shows that a modifier duration takes priority when both are present.
  EffectDefinition cost({.type = EffectType::modifierEffect, .target = EffectTarget::opponentCharacter,
                         .amount = -1, .powerDuration = EffectPowerDuration::untilNextTurnEnd,
                         .modifierKind = EffectModifierKind::cost, .modifierOperation = EffectModifierOperation::add});
  const auto cheaper = detail::applyBoardEffectToTarget(state, pending, detail::costBoardEffect(cost),
                                                        character("p2", strong), answer({}));
  const BoardCard& cheap = characterOf(cheaper.state, "p2", 0);
  ASSERT_EQ(cheap.costModifiersUntilTurnEnd.size(), 1u);
  // The entry holds the amount, the controlling player and the turn in which it was made. The last
  // two let a later cleanup tell this turn of p1 from the next.
  EXPECT_EQ(cheap.costModifiersUntilTurnEnd[0], (TurnEndPowerModifier{-1, "p1", 3}));
  // The controller's own turn does not end it; the controller's next turn does.
  const BoardCard afterThisTurn = detail::clearTurnModifiers(cheap, 3, "p1");
  EXPECT_EQ(afterThisTurn.costModifiersUntilTurnEnd.size(), 1u);
  // Turn 5 is p1's next turn after turn 3, and the modifier goes when that turn is cleaned up.
  EXPECT_EQ(detail::clearTurnModifiers(afterThisTurn, 5, "p1").costModifiersUntilTurnEnd.size(), 0u);

  EffectDefinition rush({.type = EffectType::modifierEffect, .target = EffectTarget::opponentCharacter,
                         .keyword = CardKeyword::rush, .modifierKind = EffectModifierKind::keyword});
  const auto keyword = detail::keywordBoardEffect(rush);
  auto once = detail::applyBoardEffectToTarget(state, pending, keyword, character("p2", strong), answer({}));
  // The second grant starts from the state of the first, so the check below shows that a keyword
  // already held is not listed twice.
  auto twice = detail::applyBoardEffectToTarget(once.state, pending, keyword, character("p2", strong), answer({}));
  EXPECT_EQ(characterOf(twice.state, "p2", 0).temporaryKeywords, ImmutableList<CardKeyword>{CardKeyword::rush});
}

TEST(BoardEffectApplication, RestingQueuesTheRestEventsOnlyForAnActiveCharacter) {
  TestStateBuilder builder;
  // The card listens to both windows so that resting it once can raise two events; without a
  // listener an event might not be recorded.
  const BoardCard target = builder.character(
      "p2", testing::listeningCharacter("TL-9", {testing::listener(AbilityWindow::onCharacterBecameRested, "became"),
                                                 testing::listener(AbilityWindow::onCharacterRestedByEffect, "by")}));
  GameState state = builder.build();
  const PendingEffect pending = pendingOf(state);
  // While the effect resolves it heads the queue, so the events wait behind it.
  state = state.copyWith({.pendingEffects = ImmutableList<PendingEffect>{pending}});
  const EffectDefinition restEffect({.type = EffectType::cardStateEffect, .target = EffectTarget::opponentCharacter,
                                     .cardStateAction = EffectCardStateAction::rest});
  const auto descriptor = detail::restBoardEffect(restEffect);
  const auto rested =
      detail::applyBoardEffectToTarget(state, pending, descriptor, character("p2", target), answer({}));
  // The card is rested at once. Just the announcements wait in the deferred list.
  EXPECT_TRUE(characterOf(rested.state, "p2", 0).rested);
  std::vector<DeferredAutoEventKind> kinds;
  for (const auto& event : rested.state.deferredAutoEvents) kinds.push_back(event.kind);
  // The general event of becoming rested is stored before the one that says an effect did it.
  EXPECT_EQ(kinds, (std::vector<DeferredAutoEventKind>{DeferredAutoEventKind::characterBecameRested,
                                                        DeferredAutoEventKind::characterRestedByEffect}));
  // Resting it again changes nothing more and announces nothing.
  const auto again =
      detail::applyBoardEffectToTarget(rested.state, pending, descriptor, character("p2", target), answer({}));
  // The list still holds the 2 events of the first rest. A new pair would have made it 4.
  EXPECT_EQ(again.state.deferredAutoEvents.size(), 2u);

  const BoardLocation leader{.isLeader = true, .playerId = "p2",
                             .instanceId = state.playerById("p2").leader.card.instanceId};
  // This starts from the state before the Character was rested, so the empty list below shows that
  // resting a leader adds no Character events.
  const auto leaderRested = detail::applyBoardEffectToTarget(state, pending, descriptor, leader, answer({}));
  EXPECT_TRUE(leaderRested.state.playerById("p2").leader.rested);
  EXPECT_TRUE(leaderRested.state.deferredAutoEvents.empty());
}

TEST(BoardEffectApplication, RestrictionsExpireAtTheEndOfTheRightTurn) {
  TestStateBuilder builder;
  const BoardCard target = builder.character("p2", plainCharacter("TC-1", "Target"));
  const GameState state = builder.build();
  const auto restriction = [&](EffectRestrictionAction action, EffectPowerDuration duration) {
    const EffectDefinition effect({.type = EffectType::restrictionEffect, .target = EffectTarget::opponentCharacter,
                                   .powerDuration = duration, .restrictionAction = action});
    const auto located = character("p2", target);
    // The power builder serves here to fill in target and duration; the action is then replaced by
    // the restriction under test.
    auto descriptor = detail::powerBoardEffect(effect);
    descriptor.action = action == EffectRestrictionAction::rest ? BoardEffectAction::preventRest
                                                                 : BoardEffectAction::preventAttack;
    // The calls all start from the same unrestricted state, so index 0 in each result is the one
    // entry just added.
    return detail::applyBoardEffectToTarget(state, pendingOf(state), descriptor, located, answer({})).state;
  };
  // p1 applies the effect to a card of p2. With the same duration of turn, the rest restriction
  // ends with p2's turn while the attack restriction further down ends with p1's, so the expiry
  // depends on the action as well as on the duration.
  EXPECT_EQ(restriction(EffectRestrictionAction::rest, EffectPowerDuration::turn).restRestrictions[0]
                .expiresAtEndOfTurnPlayerId,
            "p2");
  EXPECT_EQ(restriction(EffectRestrictionAction::rest, EffectPowerDuration::untilNextTurnEnd).restRestrictions[0]
                .expiresAtEndOfTurnPlayerId,
            "p1");
  EXPECT_EQ(restriction(EffectRestrictionAction::attack, EffectPowerDuration::turn).attackRestrictions[0]
                .expiresAtEndOfTurnPlayerId,
            "p1");
  // Lasting until the next turn starts is stored as ending with p2's turn, because the field names
  // a player whose turn end lifts the restriction.
  EXPECT_EQ(restriction(EffectRestrictionAction::attack, EffectPowerDuration::untilNextTurnStart)
                .attackRestrictions[0]
                .expiresAtEndOfTurnPlayerId,
            "p2");
}

TEST(BoardEffectApplication, SwappingBasePowersForTheTurnOrForTheBattle) {
  TestStateBuilder builder;
  const BoardCard five = builder.character("p1", plainCharacter("TC-1", "Five", 3, 5000));
  const BoardCard three = builder.character("p2", plainCharacter("TC-2", "Three", 3, 3000));
  const GameState state = builder.build();
  // The effect may take a card from either side, and it needs two of them, since a swap has no
  // meaning for one.
  EffectDefinition swap({.type = EffectType::modifierEffect, .target = EffectTarget::anyCharacter,
                         .modifierKind = EffectModifierKind::basePower,
                         .modifierOperation = EffectModifierOperation::swap, .selectionAmount = 2});
  const GameAction chosen = answer({{"target1", five.card.instanceId}, {"target2", three.card.instanceId}});
  // The values of 5000 and 3000 trade places as overrides, and the printed cards stay as they are.
  const auto swapped = detail::swapBasePowerEffect(state, pendingOf(state), swap, chosen);
  ASSERT_FALSE(swapped.error);
  EXPECT_EQ(characterOf(swapped.state, "p1", 0).basePowerOverrideThisTurn, 3000);
  EXPECT_EQ(characterOf(swapped.state, "p2", 0).basePowerOverrideThisTurn, 5000);
  // The expiry names p1, the owner of the effect, even on the card that belongs to p2.
  EXPECT_EQ(characterOf(swapped.state, "p2", 0).basePowerOverrideExpiresAtEndOfTurnPlayerId, "p1");

  swap.powerDuration = EffectPowerDuration::battle;
  // As with battle power, a swap for the battle is refused when no combat is running.
  EXPECT_EQ(detail::swapBasePowerEffect(state, pendingOf(state), swap, chosen).error,
            "There is no battle for this base power effect.");
  const GameState battling = state.copyWith(
      {.combat = CombatState{.attackerPlayerId = "p1", .defenderPlayerId = "p2",
                             .attackerInstanceId = five.card.instanceId, .targetInstanceId = three.card.instanceId,
                             .step = CombatStep::counter}});
  const auto inBattle = detail::swapBasePowerEffect(battling, pendingOf(battling), swap, chosen);
  const auto& map = inBattle.state.combat->counterPowerByCardKey;
  // In battle the swap is stored as a difference and not as an override: 3000 - 5000 is -2000 for
  // Five, and 5000 - 3000 is 2000 for Three. The changes therefore end together with the battle
  // map.
  EXPECT_EQ(*map.find("p1|character|" + five.card.instanceId), -2000);
  EXPECT_EQ(*map.find("p2|character|" + three.card.instanceId), 2000);
  // With one of the two targets missing the swap is refused as a whole, so no card is left with
  // half of it.
  EXPECT_EQ(detail::swapBasePowerEffect(state, pendingOf(state), swap, answer({{"target1", five.card.instanceId}}))
                .error,
            "Choose 2 valid targets.");
}

TEST(BoardEffectApplication, BasePowerSettersWriteTheOverrideAndItsExpiry) {
  TestStateBuilder builder;
  const BoardCard source = builder.character("p1", plainCharacter("TC-1", "Source", 3, 4000));
  // This bonus is there to show that copying the leader's power takes its current value with
  // modifiers, not just the printed one.
  builder.leaderOf("p2").powerModifierThisTurn = 1000;
  const GameState state = builder.build();
  const PendingEffect pending = pendingOf(state);
  // The effects that copy power write to their source card, so the source must be the Character
  // and not the leader pendingOf would supply.
  const PendingEffect fromSource{.id = "pending-1-src", .ownerPlayerId = "p1", .resolverPlayerId = "p1",
                                 .sourceCard = source.card, .sourceZone = "character", .ability = pending.ability};
  // The effect type is noOp; the selection key is what marks it as a base power setter, and the
  // answer must use that same key. The amount starts at 0 because that is not accepted as a base
  // power.
  EffectDefinition marker({.type = EffectType::noOp, .target = EffectTarget::ownCharacter, .amount = 0,
                           .selectionKey = "setBasePower"});
  const GameAction chosen = answer({{"setBasePower", source.card.instanceId}});
  EXPECT_EQ(detail::setBasePowerMarkerEffect(state, fromSource, marker, chosen).error, "Choose a valid base power.");
  marker.amount = 6000;
  const auto set = detail::setBasePowerMarkerEffect(state, fromSource, marker, chosen);
  ASSERT_FALSE(set.error);
  EXPECT_EQ(characterOf(set.state, "p1", 0).basePowerOverrideThisTurn, 6000);
  // The override is stored together with the player whose turn end removes it.
  EXPECT_EQ(characterOf(set.state, "p1", 0).basePowerOverrideExpiresAtEndOfTurnPlayerId, "p1");

  const EffectDefinition copyLeader({.type = EffectType::modifierEffect, .target = EffectTarget::source,
                                     .powerDuration = EffectPowerDuration::untilNextTurnStart,
                                     .modifierKind = EffectModifierKind::basePower});
  // The starting state already has an override of 6000, the same value the leader's power gives.
  // What shows the new write is the expiry, which changes from p1 to none for a duration that ends
  // at the start of a turn.
  const auto copied = detail::setSourceBasePowerToOpponentLeaderPowerEffect(set.state, fromSource, copyLeader);
  EXPECT_EQ(characterOf(copied.state, "p1", 0).basePowerOverrideThisTurn, 6000);
  EXPECT_EQ(characterOf(copied.state, "p1", 0).basePowerOverrideExpiresAtEndOfTurnPlayerId, std::nullopt);

  // The attacker is taken from the combat state, so without a battle there is nothing to copy and
  // the effect returns an error.
  EXPECT_EQ(detail::setSourceBasePowerToAttackerPowerEffect(state, fromSource, copyLeader).error,
            "There is no attacking card.");
  const std::string attackerId = state.playerById("p2").leader.card.instanceId;
  const GameState battling = state.copyWith(
      {.activePlayerId = "p2",
       .combat = CombatState{.attackerPlayerId = "p2", .defenderPlayerId = "p1", .attackerInstanceId = attackerId,
                             .attackerIsLeader = true, .targetInstanceId = source.card.instanceId,
                             .step = CombatStep::counter,
                             .counterPowerByCardKey = {{"p2|leader|" + attackerId, 2000}}}});
  // Despite the variable's name, the duration set here runs until the end of the opponent's next
  // turn.
  EffectDefinition thisTurn = copyLeader;
  thisTurn.powerDuration = EffectPowerDuration::untilOpponentNextTurnEnd;
  const auto matched = detail::setSourceBasePowerToAttackerPowerEffect(battling, fromSource, thisTurn);
  ASSERT_FALSE(matched.error);
  // The leader that counted as 6000 in the copy above now also has 2000 in the battle map, so 8000
  // is copied. The battle bonus becomes part of the override on the source card.
  EXPECT_EQ(characterOf(matched.state, "p1", 0).basePowerOverrideThisTurn, 8000);
  EXPECT_EQ(characterOf(matched.state, "p1", 0).basePowerOverrideExpiresAtEndOfTurnPlayerId, "p1");
}

TEST(BoardEffectApplication, TheSpecialBoardMoveTakesAStageButNoLeader) {
  TestStateBuilder builder;
  const StageCard stage = builder.stage("p2", CardDefinition::stage({.id = "TS-1", .name = "Port", .cost = 1}));
  const GameState state = builder.build();
  // The target kind mentions leaders as well, so the refusal of a leader below comes from the move
  // and not from the target kind.
  const EffectDefinition bounce({.type = EffectType::boardMoveEffect,
                                 .target = EffectTarget::opponentLeaderCharacterOrStage,
                                 .boardMoveKind = EffectBoardMoveKind::returnToHand});
  const auto moved = detail::boardMoveSpecialEffect(state, pendingOf(state), bounce,
                                                    answer({{"target", stage.card.instanceId}}));
  ASSERT_FALSE(moved.error);
  EXPECT_FALSE(moved.state.playerById("p2").stage);
  ASSERT_EQ(moved.state.playerById("p2").hand.size(), 1u);
  // The Stage arrives in p2's hand under the same instance id, so it can still be followed after
  // the move. It must also be gone from the stage slot, or the card would exist twice.
  EXPECT_EQ(moved.state.playerById("p2").hand[0].instanceId, stage.card.instanceId);

  const auto leader = detail::boardMoveSpecialEffect(
      state, pendingOf(state), bounce, answer({{"target", state.playerById("p2").leader.card.instanceId}}));
  // The leader matches the target kind but cannot be returned to hand, and the text differs from
  // the prompt given when no card is named.
  EXPECT_EQ(leader.error, "Choose a valid Character.");
  EXPECT_EQ(detail::boardMoveSpecialEffect(state, pendingOf(state), bounce, answer({})).error,
            "Choose a Character to return to hand.");
}

TEST(BoardEffectApplication, RestingCharactersAndDonTogether) {
  TestStateBuilder builder;
  const BoardCard own = builder.character("p1", plainCharacter("TC-1", "Own"));
  builder.costAreaDon("p1", 1);
  // The second DON!! is added rested, so area[0] can be chosen and area[1] cannot. Both are read
  // from the state by position.
  builder.costAreaDon("p1", 1, true);
  const GameState state = builder.build();
  const auto& area = state.playerById("p1").costArea;
  const EffectDefinition rest({.type = EffectType::cardStateEffect, .target = EffectTarget::ownCard,
                               .selectionAmount = 2, .cardStateAction = EffectCardStateAction::rest,
                               .cardStateSubject = EffectCardStateSubject::characterOrDon});
  // The Character and the DON!! arrive by different routes, as a target and as a DON!! id, but
  // they count together towards the selection amount of 2.
  const auto both = detail::cardStateEffect(state, pendingOf(state), rest,
                                            answer({{"target", own.card.instanceId}}, {area[0].id}));
  ASSERT_FALSE(both.error);
  EXPECT_TRUE(characterOf(both.state, "p1", 0).rested);
  EXPECT_TRUE(both.state.playerById("p1").costArea[0].rested);
  // Resting needs an active DON!!, so one that is already rested is refused and not silently
  // counted as done.
  EXPECT_EQ(detail::cardStateEffect(state, pendingOf(state), rest, answer({}, {area[1].id})).error,
            "Chosen DON!! is not active.");
  EXPECT_EQ(detail::cardStateEffect(state, pendingOf(state), rest, answer({})).error, "Choose a Character or DON!!.");
  // One Character and two DON!! make three choices against a limit of 2. The answer also contains
  // the rested DON!!, so the text shows that the number is checked first.
  EXPECT_EQ(detail::cardStateEffect(state, pendingOf(state), rest,
                                    answer({{"target", own.card.instanceId}}, {area[0].id, area[1].id}))
                .error,
            "Choose up to 2 targets.");
}

TEST(BoardCardChanges, AStageKeepsOnlyItsRestedAndRefreshFlags) {
  TestStateBuilder builder;
  const StageCard stage = builder.stage("p1", CardDefinition::stage({.id = "TS-1", .name = "Port", .cost = 1}));
  const GameState state = builder.build();
  // The change is written for a BoardCard even when the id belongs to a Stage. The callback also
  // sets a power modifier, while the flags read back from the Stage are the rested one and the
  // refresh one.
  const auto change = detail::modifyBoardCard(state, "p1", stage.card.instanceId, [](const BoardCard& card) {
    return card.copyWith({.rested = true, .powerModifierThisTurn = 1000, .skipNextRefreshActive = true});
  });
  ASSERT_FALSE(change.message);
  EXPECT_TRUE(change.state.playerById("p1").stage->rested);
  EXPECT_TRUE(change.state.playerById("p1").stage->skipNextRefreshActive);
  // An id that is not on the board is reported through the message; the callback here would change
  // nothing in any case.
  EXPECT_EQ(detail::modifyBoardCard(state, "p1", "gone", [](const BoardCard& card) { return card; }).message,
            "Board card not found.");
}

}  // namespace engine_effect_board_test
}  // namespace zelk::engine
