/*
 * These tests drive the K.O., leave-field, play-over-a-full-board and deck-out replacement rules
 * through small game states. Most cases build a guard card whose static ability carries
 * replacement effects, put it on the board of p2, and then either call the detail functions
 * directly or play a battle through GameEngine::apply. A replacement starts as a list of options,
 * may become a pending question for the defender, and ends when an answer names an option, pays
 * for it or declines. The detail functions return new states instead of changing their input, so
 * one built state can be reused for several answers. In the battle tests the target must be rested
 * before the builder produces the state, and two advances by p2 then bring the attack to the K.O.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/engine_internal.h"
#include "game_engine.h"
#include "support/main_road_fixtures.h"

namespace zelk::engine {
namespace engine_replacements_test {

using testing::plainCharacter;
using testing::TestStateBuilder;

// Builds an effect that answers a battle K.O. and nothing else. Tests about effect K.O.s or
// leaving the field must overwrite replacementCauses afterwards, as leaveField does below. An
// amount of 0 is kept for actions that need no number, and the payment actions tested with it
// still ask for one card.
EffectDefinition replacement(EffectReplacementAction action, std::int64_t amount = 0, bool mandatory = false,
                             LifeSelection life = LifeSelection::any) {
  // The list is static because its content is the same for each call.
  static const ImmutableList<EffectReplacementCause> causes(std::vector{EffectReplacementCause::battleKo});
  return EffectDefinition({.type = EffectType::replacementEffect, .target = EffectTarget::source, .amount = amount,
                           .lifeSelection = life, .replacementCauses = causes, .replacementAction = action,
                           .replacementMandatory = mandatory});
}

// Wraps the effects in one static ability whose key is the card id plus "-replace". Option ids and
// once-per-turn keys contain that key, so tests can predict them: "TR-002" gives "TR-002-replace".
CardDefinition guarded(std::string id, std::vector<EffectDefinition> effects, bool oncePerTurn = false) {
  // The key has to be built from id here, because id is moved into the card definition below.
  AbilityDefinition ability{.key = id + "-replace", .window = AbilityWindow::staticAbility,
                            .oncePerTurn = oncePerTurn};
  ability.effects = ImmutableList<EffectDefinition>(std::move(effects));
  return CardDefinition::character({.id = std::move(id), .name = "Guard", .cost = 3, .power = 4000,
                                    .abilities = ImmutableList<AbilityDefinition>{ability}});
}

// A built state together with the board card under threat, so that a test can hand both to the
// option functions.
struct Threatened {
  GameState state;
  BoardCard target;
};

// Puts the guard on the board of p2 with the given number of Life cards. The last argument marks
// its ability as already used this turn; it changes only the state and does not make the ability
// once per turn, which is up to the definition.
Threatened threatened(const CardDefinition& definition, int lifeCards = 2, bool oncePerTurnUsed = false) {
  TestStateBuilder builder;
  builder.lifeCards("p2", lifeCards);
  // Taken as a copy, since the builder is gone once this function returns.
  const BoardCard target = builder.character("p2", definition);
  GameState state = builder.build();
  if (oncePerTurnUsed) {
    // A use is keyed as instance id, two colons, ability key, for example the target's id followed
    // by "::TR-004-replace". This is the same form that applyKoReplacementChoice records, so a
    // change of format there must be made here too.
    state = state.copyWith({.usedOncePerTurnKeys = ImmutableList<std::string>{
                                target.card.instanceId + "::" + definition.id + "-replace"}});
  }
  return {state, target};
}

// Keeps the order of the options, so comparisons with the result also check the order in which
// they are offered.
std::vector<std::string> labels(const std::vector<detail::KoReplacementOption>& options) {
  std::vector<std::string> out;
  for (const auto& option : options) out.push_back(option.label);
  return out;
}

// Runs one guard per row through the option listing and compares the wording, including rows where
// nothing can be offered.
TEST(KoReplacementOptions, LabelsFollowTheReplacementAction) {
  using A = EffectReplacementAction;
  struct Case {
    EffectDefinition effect;
    int life;
    std::vector<std::string> labels;
  };
  // The empty rows are options that cannot be paid: trashLife with 0 Life cards, and trashHand
  // with 2 when p2 was given no hand. A topOrBottom choice gives two options with 2 Life cards but
  // one with a single Life card, because top and bottom are then the same card.
  const Case cases[] = {
      {replacement(A::restOwnLeader), 2, {"Rest the Leader"}},
      {replacement(A::restSource), 2, {"Rest Guard"}},
      {replacement(A::trashLife, 0, true, LifeSelection::topOrBottom), 2,
       {"Trash 1 Life card", "Trash the bottom Life card"}},
      {replacement(A::trashLife, 0, true, LifeSelection::topOrBottom), 1, {"Trash 1 Life card"}},
      {replacement(A::trashLife), 0, {}},
      {replacement(A::powerModifier, 2000), 2, {"Give +2000"}},
      {replacement(A::powerModifier, -1000), 2, {"Give -1000"}},
      {replacement(A::sourcePowerModifier, 1000), 2, {"Give 1000 to Guard"}},
      {replacement(A::leaderPowerModifier, 1000), 2, {"Give +1000 to the Leader"}},
      {replacement(A::topLifeToHand), 2, {"Add the top Life card to your hand"}},
      {replacement(A::topLifeFaceUp), 2, {"Tourner 1 Life face-up"}},
      {replacement(A::topLifeFaceDown), 0, {"Add as a face-down Life card"}},
      {replacement(A::trashHand, 2), 2, {}},
  };
  for (const Case& c : cases) {
    const auto [state, target] = threatened(guarded("TR-001", {c.effect}), c.life);
    // The combat flag makes this a battle K.O., which is the cause that replacement sets; without
    // it no row would match.
    EXPECT_EQ(labels(detail::koReplacementOptionsForTarget(state, "p2", target, {.combat = true})), c.labels)
        << c.labels.size();
  }
}

// Fixes the text of the ids, because answers send them back and must match them exactly.
TEST(KoReplacementOptions, IdsNameTheSourceRuleAndSelectionKey) {
  // The effect is declared mandatory on purpose, so the check on the mandatory flag at the end
  // shows that the declaration is not carried over to Life trashing.
  const auto [state, target] = threatened(guarded("TR-002", {replacement(EffectReplacementAction::trashLife, 0, true,
                                                                         LifeSelection::topOrBottom)}));
  const auto options = detail::koReplacementOptionsForTarget(state, "p2", target, {.combat = true});
  // Stops the test on a wrong count, since the lines below index both options.
  ASSERT_EQ(options.size(), 2u);
  const std::string& id = target.card.instanceId;
  // The parts are the kind, the source instance, the ability key, the word target and the
  // selection. Both ids begin with trashTopLife, even the one for the bottom card, so only the
  // last part tells the two apart.
  EXPECT_EQ(options[0].id, "__koReplacement:trashTopLife|" + id + "|TR-002-replace|target|top");
  EXPECT_EQ(options[1].id, "__koReplacement:trashTopLife|" + id + "|TR-002-replace|target|bottom");
  EXPECT_FALSE(options[0].mandatory);  // Life trashing is never forced
}

// Covers three filters on the offer: duplicate ids, a cause that does not match, and a
// once-per-turn ability that has been spent.
TEST(KoReplacementOptions, OnlyTheMatchingCauseOnceAndFirstOptionPerIdCount) {
  // Both effects lead to the id "__koReplacement:leader", which names neither source nor ability.
  // The second is therefore dropped and one option remains out of two.
  const CardDefinition twice = guarded("TR-003", {replacement(EffectReplacementAction::restOwnLeader),
                                                  replacement(EffectReplacementAction::restOwnLeader)});
  const auto [state, target] = threatened(twice);
  const auto options = detail::koReplacementOptionsForTarget(state, "p2", target, {.combat = true});
  ASSERT_EQ(options.size(), 1u);
  EXPECT_EQ(options.front().id, "__koReplacement:leader");
  // An effect K.O. is not a battle K.O.
  EXPECT_FALSE(detail::canOfferKoReplacement(state, "p2", target, {.effectOwnerPlayerId = "p1"}));
  // The control case: the same kind of guard without a recorded use is still offered a
  // replacement, so the refusal for TR-004 comes from its spent once-per-turn ability.
  const auto used = threatened(twice, 2, false);
  const auto onceUsed = threatened(guarded("TR-004", {replacement(EffectReplacementAction::restOwnLeader)}, true), 2, true);
  EXPECT_TRUE(detail::canOfferKoReplacement(used.state, "p2", used.target, {.combat = true}));
  EXPECT_FALSE(detail::canOfferKoReplacement(onceUsed.state, "p2", onceUsed.target, {.combat = true}));
}

// The protection comes from a list in the state, not from an ability on the card, so a plain
// Character is enough to test it.
TEST(KoReplacementOptions, TheTemporaryBattleOptionNeedsAHandCardAndTheListing) {
  TestStateBuilder builder;
  // The hand card is there from the start, so the listing is the one thing that changes between
  // the first check and the later ones.
  builder.handCards("p2", 1);
  const BoardCard target = builder.character("p2", plainCharacter("TR-005", "Plain"));
  GameState state = builder.build();
  EXPECT_FALSE(detail::canOfferKoReplacement(state, "p2", target, {.combat = true}));
  // Protection is listed by card instance, so another copy of the same card would not be covered
  // by this entry.
  state = state.copyWith({.trashHandBattleKoProtectionThisTurnInstanceIds =
                              ImmutableList<std::string>{target.card.instanceId}});
  const auto options = detail::koReplacementOptionsForTarget(state, "p2", target, {.combat = true});
  ASSERT_EQ(options.size(), 1u);
  // There is no real ability behind this option. The source part is a made-up id with the target's
  // instance id at its end, and the rule key is a fixed name.
  EXPECT_EQ(options.front().id, "__koReplacement:trashSource|__temporaryBattleKoTrashHand:" + target.card.instanceId +
                                    "|__temporary-battle-ko-trash-hand|trashHand");
  EXPECT_EQ(options.front().label, "Trash 1 card from your hand");
  // Asking for leave-field replacements alone hides this option, although the listing and the hand
  // card are still present.
  EXPECT_FALSE(detail::canOfferKoReplacement(state, "p2", target, {.combat = true, .leaveFieldOnly = true}));
}

// Plays a whole attack and checks the question left in the state when the guard has an optional
// replacement.
TEST(KoReplacementOptions, ABattleKoWithAnOptionWaitsForTheDefendersChoice) {
  TestStateBuilder builder;
  builder.turnNumber = 3;
  for (const char* id : {"p1", "p2"}) builder.deck(id, plainCharacter("TF-001", "Deck card"));
  BoardCard& target = builder.character("p2", guarded("TR-006", {replacement(EffectReplacementAction::restOwnLeader)}));
  // Changed through the builder's reference before build, so that the state starts with a rested
  // target.
  target.rested = true;
  const std::string targetId = target.card.instanceId;
  GameState state = builder.build();
  const std::string leaderId = state.playerById("p1").leader.card.instanceId;
  const GameAction attack{.type = GameActionType::declareAttack, .playerId = "p1", .cardInstanceId = leaderId,
                          .targetInstanceId = targetId};
  state = GameEngine::apply(state, attack).state;
  // Both advances are made by p2, the defender. The second one reaches the K.O., where the engine
  // stops because the replacement is optional.
  state = GameEngine::apply(state, {.type = GameActionType::advanceCombat, .playerId = "p2"}).state;
  state = GameEngine::apply(state, {.type = GameActionType::advanceCombat, .playerId = "p2"}).state;
  ASSERT_TRUE(state.combat);
  // Has to stop the test on failure, because front below needs an element.
  ASSERT_EQ(state.pendingEffects.size(), 1u);
  const PendingEffect& pending = state.pendingEffects.front();
  // The id is made of a running number, the threatened card and a suffix, so it changes if more
  // pending effects are created before this one.
  EXPECT_EQ(pending.id, "pending-1-" + targetId + "-ko-replacement");
  EXPECT_EQ(pending.ability.key, "__combat-ko-replacement");
  EXPECT_EQ(pending.sourceZone, "combatKoReplacement");
  // This stored mark is how the pending effect shows that it belongs to a battle K.O.
  EXPECT_EQ(*pending.storedSelectedTargets.find("__koReplacementCombat"), "true");
  EXPECT_EQ(state.eventLog.back(), "Pending K.O. replacement.");
  // The target stays on the board while the question is open; neither the K.O. nor the replacement
  // has happened yet.
  EXPECT_EQ(state.playerById("p2").characters.size(), 1u);
}

// The label does not adapt to the number: an amount of 1 still reads "cards".
TEST(KoReplacementOptions, RestingDonNamesTheCountInTheOneWording) {
  TestStateBuilder builder;
  // The cost area holds 2 DON while the effect asks for 1, so the number in the label comes from
  // the effect and not from what is available.
  builder.costAreaDon("p2", 2);
  const BoardCard target = builder.character("p2", guarded("TR-007", {replacement(EffectReplacementAction::restActiveDon, 1)}));
  const GameState state = builder.build();
  EXPECT_EQ(labels(detail::koReplacementOptionsForTarget(state, "p2", target, {.combat = true})),
            std::vector<std::string>{"Rest 1 DON!! cards"});
}

// The question can outlive the card it is about. When the card is no longer on the board, the
// answer is still accepted and closes the battle instead of failing and leaving the game stuck.
TEST(KoReplacementChoice, ACharacterGoneBeforeTheAnswerEndsTheBattle) {
  TestStateBuilder builder;
  builder.turnNumber = 3;
  for (const char* id : {"p1", "p2"}) builder.deck(id, plainCharacter("TF-001", "Deck card"));
  BoardCard& target = builder.character("p2", guarded("TR-012", {replacement(EffectReplacementAction::restOwnLeader)}));
  target.rested = true;
  const std::string targetId = target.card.instanceId;
  GameState state = builder.build();
  state = GameEngine::apply(state, {.type = GameActionType::declareAttack, .playerId = "p1",
                                    .cardInstanceId = state.playerById("p1").leader.card.instanceId,
                                    .targetInstanceId = targetId}).state;
  state = GameEngine::apply(state, {.type = GameActionType::advanceCombat, .playerId = "p2"}).state;
  state = GameEngine::apply(state, {.type = GameActionType::advanceCombat, .playerId = "p2"}).state;
  ASSERT_EQ(state.pendingEffects.size(), 1u);
  const GamePlayer& p2 = state.playerById("p2");
  // Moves the card from board to trash by hand, in one copy, so the card is never in both zones or
  // in neither.
  const GamePlayer gone = p2.copyWith({.trash = p2.trash.pushBack(p2.characters[0].card), .characters = ImmutableList<BoardCard>{}});
  // Player order must be kept: p1 stays first and the changed p2 takes the second place.
  state = state.copyWith({.players = ImmutableList<GamePlayer>{state.players[0], gone}});
  // The answer names no option at all, yet it is accepted because there is nothing left to
  // replace.
  const GameResult result = GameEngine::apply(state, {.type = GameActionType::resolvePendingEffect, .playerId = "p2"});
  ASSERT_TRUE(result.accepted) << result.error->message;
  EXPECT_TRUE(result.state.pendingEffects.empty());
  EXPECT_FALSE(result.state.combat);
  EXPECT_EQ(result.state.phase, GamePhase::main);
}

// Plays the same battle with three endings: replaced, declined against a Leader, and declined
// against an attacking Character with its own K.O. trigger.
TEST(KoReplacementChoice, TheDefendersAnswerReplacesOrLetsTheKoHappen) {
  struct Case {
    bool characterAttacks;
    bool decline;
    std::vector<std::string> pending;
    const char* line;
  };
  // Only the last row leaves something pending. The trigger on the raider needs both that the
  // raider attacks and that the K.O. goes through; in the second row the K.O. happens but the
  // Leader made the attack.
  const Case cases[] = {
      {false, false, {}, "K.O. was replaced."},
      {false, true, {}, "The target Character is K.O.d."},
      {true, true, {"tc-060-battle-ko"}, "The target Character is K.O.d."},
  };
  for (const Case& c : cases) {
    TestStateBuilder builder;
    builder.turnNumber = 3;
    for (const char* id : {"p1", "p2"}) builder.deck(id, plainCharacter("TF-001", "Deck card"));
    BoardCard& target = builder.character("p2", guarded("TR-011", {replacement(EffectReplacementAction::restOwnLeader)}));
    target.rested = true;
    // Replaces the 4000 power from guarded on this board card, since the battle must reach the
    // K.O. with either attacker.
    target.basePower = 1000;
    // Kept as a separate string so that later lines do not depend on the builder's reference while
    // more cards are added.
    const std::string targetId = target.card.instanceId;
    // The raider is on the board in all three rows, so the rows differ in who attacks and not in
    // how the board looks.
    const std::string raiderId =
        builder.character("p1", testing::listeningCharacter("TC-060", {testing::waitingForAnswer(testing::listener(
                                                                 AbilityWindow::onBattleKnockOut, "tc-060-battle-ko"))}))
            .card.instanceId;
    GameState state = builder.build();
    const std::string attackerId = c.characterAttacks ? raiderId : state.playerById("p1").leader.card.instanceId;
    state = GameEngine::apply(state, {.type = GameActionType::declareAttack, .playerId = "p1",
                                      .cardInstanceId = attackerId, .targetInstanceId = targetId}).state;
    state = GameEngine::apply(state, {.type = GameActionType::advanceCombat, .playerId = "p2"}).state;
    state = GameEngine::apply(state, {.type = GameActionType::advanceCombat, .playerId = "p2"}).state;
    ASSERT_EQ(state.pendingEffects.size(), 1u);
    // Both kinds of answer carry the Leader option. In the declining rows this shows that the
    // action type decides and that the named option is then ignored.
    const GameAction answer{.type = c.decline ? GameActionType::declinePendingEffect : GameActionType::resolvePendingEffect,
                            .playerId = "p2",
                            .selectedTargets = OrderedMap<std::string, std::string>{
                                {"__koReplacement", "__koReplacement:leader"}}};
    // An option id that was never offered is refused with an error code. The state is not
    // reassigned, so the real answer below starts from the same open question.
    EXPECT_EQ(GameEngine::apply(state, {.type = GameActionType::resolvePendingEffect, .playerId = "p2",
                                        .selectedTargets = OrderedMap<std::string, std::string>{
                                            {"__koReplacement", "__koReplacement:stage:x"}}})
                  .error->code,
              "effect_unresolved");
    const GameResult result = GameEngine::apply(state, answer);
    ASSERT_TRUE(result.accepted) << result.error->message;
    EXPECT_FALSE(result.state.combat);
    EXPECT_EQ(testing::pendingKeys(result.state), c.pending);
    EXPECT_EQ(result.state.playerById("p2").characters.size(), c.decline ? 0u : 1u);
    const auto& log = result.state.eventLog.vector();
    // The outcome is the entry before the last one, so adding a log line after the K.O. would
    // break this index.
    EXPECT_EQ(log[log.size() - 2], c.line);
  }
}

// With one mandatory option there is nothing to ask, so the engine applies it during the battle
// and no question is ever logged.
TEST(KoReplacementChoice, ASingleMandatoryOptionReplacesABattleKoSilently) {
  TestStateBuilder builder;
  builder.turnNumber = 3;
  for (const char* id : {"p1", "p2"}) builder.deck(id, plainCharacter("TF-001", "Deck card"));
  BoardCard& target =
      builder.character("p2", guarded("TR-007", {replacement(EffectReplacementAction::restOwnLeader, 0, true)}, true));
  target.rested = true;
  const std::string targetId = target.card.instanceId;
  GameState state = builder.build();
  const std::string leaderId = state.playerById("p1").leader.card.instanceId;
  state = GameEngine::apply(state, {.type = GameActionType::declareAttack, .playerId = "p1", .cardInstanceId = leaderId,
                                    .targetInstanceId = targetId}).state;
  state = GameEngine::apply(state, {.type = GameActionType::advanceCombat, .playerId = "p2"}).state;
  state = GameEngine::apply(state, {.type = GameActionType::advanceCombat, .playerId = "p2"}).state;
  // Combat is already over after the second advance, where the optional version of this effect
  // would still be waiting with a pending effect.
  EXPECT_FALSE(state.combat);
  EXPECT_TRUE(state.pendingEffects.empty());
  EXPECT_EQ(state.playerById("p2").characters.size(), 1u);
  EXPECT_TRUE(state.playerById("p2").leader.rested);
  const auto& log = state.eventLog.vector();
  // Comparing the last two entries together checks both their text and their order.
  EXPECT_EQ(std::vector<std::string>(log.end() - 2, log.end()),
            (std::vector<std::string>{"K.O. was replaced.", "Combat ends."}));
  // The whole log is searched, because a question that was opened and closed again would leave the
  // pending list empty as well.
  EXPECT_EQ(std::count(log.begin(), log.end(), "Pending K.O. replacement."), 0);
  // Resting the Leader is not recorded, so the once-per-turn ability can replace again.
  EXPECT_TRUE(state.usedOncePerTurnKeys.empty());
}

// Goes through the possible answers to one offer: declining, an option that was not offered, a
// valid id, and a card id used in its place.
TEST(KoReplacementApplication, ChecksTheOptionAndRecordsItsUse) {
  using A = EffectReplacementAction;
  // With 0 Life cards trashLife yields no option. Resting the guard is then the one that is left,
  // so the target's own instance id can stand for it without doubt.
  const auto [state, target] = threatened(guarded("TR-008", {replacement(A::restSource), replacement(A::trashLife)}), 0);
  // The last part is the card that gets rested. It equals the source here because the guard rests
  // itself.
  const std::string restId = "__koReplacement:restOwnCharacter|" + target.card.instanceId + "|TR-008-replace|target|" +
                             target.card.instanceId;
  const auto declined = detail::applyKoReplacementChoice(state, "p2", "__koReplacement:none", target, {.combat = true});
  // Declining gives neither a replacement nor an error, so a caller has to look at both fields to
  // tell a decline from a bad answer.
  EXPECT_FALSE(declined.replaced);
  EXPECT_FALSE(declined.error);
  const auto unknown = detail::applyKoReplacementChoice(state, "p2", "__koReplacement:leader", target, {.combat = true});
  EXPECT_EQ(unknown.error, "Chosen K.O. replacement is not valid.");
  const auto rested = detail::applyKoReplacementChoice(state, "p2", restId, target, {.combat = true});
  ASSERT_TRUE(rested.replaced);
  // The card that stands for an option names it as well as its id.
  EXPECT_EQ(detail::applyKoReplacementChoice(state, "p2", target.card.instanceId, target, {.combat = true}).state,
            rested.state);
  EXPECT_TRUE(rested.state.playerById("p2").characters.front().rested);
  // The use is recorded even though this ability is not once per turn, in contrast to resting the
  // Leader, which leaves no record.
  EXPECT_TRUE(detail::containsId(rested.state.usedOncePerTurnKeys, target.card.instanceId + "::TR-008-replace"));
}

// DON may be named by the player or left to the function, but a partial list is refused.
TEST(KoReplacementApplication, RestsExactlyTheChosenActiveDon) {
  TestStateBuilder builder;
  const BoardCard target =
      builder.character("p2", guarded("TR-009", {replacement(EffectReplacementAction::restActiveDon, 2)}));
  builder.costAreaDon("p2", 3);
  const GameState state = builder.build();
  const auto options = detail::koReplacementOptionsForTarget(state, "p2", target, {.combat = true});
  ASSERT_EQ(options.size(), 1u);
  EXPECT_EQ(options.front().label, "Rest 2 DON!! cards");
  // No DON ids are passed, so the function picks for itself: it takes the first active DON in cost
  // area order, which rests the first and second of three and leaves the third active.
  const auto first = detail::applyKoReplacementChoice(state, "p2", options.front().id, target, {.combat = true});
  ASSERT_TRUE(first.replaced);
  const auto& area = first.state.playerById("p2").costArea;
  EXPECT_EQ((std::vector<bool>{area[0].rested, area[1].rested, area[2].rested}), (std::vector<bool>{true, true, false}));
  // One id for an amount of 2 is an error. The function does not fill up the missing DON by
  // itself, as it does when the list is empty, and it hands back the state unchanged.
  const auto one = detail::applyKoReplacementChoice(state, "p2", options.front().id, target, {.combat = true},
                                                    ImmutableList<std::string>{area[0].id});
  EXPECT_EQ(one.error, "Choose exactly 2 active DON.");
  EXPECT_EQ(one.state, state);
}

// Covers payments made of several cards, where the answer must name distinct cards that are able
// to pay.
TEST(KoReplacementApplication, PaysWithTheChosenCards) {
  using A = EffectReplacementAction;
  TestStateBuilder builder;
  // Two effects on one guard give two options in the same order, and the rows below refer to them
  // as 0 and 1.
  const BoardCard target =
      builder.character("p2", guarded("TR-012", {replacement(A::restOwnCards, 2), replacement(A::trashHand, 2)}));
  builder.costAreaDon("p2", 1);
  const GameCard first = builder.hand("p2", plainCharacter("TH-001", "First"));
  const GameCard second = builder.hand("p2", plainCharacter("TH-002", "Second"));
  const GameState state = builder.build();
  const GamePlayer& owner = state.playerById("p2");
  const std::string leaderId = owner.leader.card.instanceId;
  const std::string donId = owner.costArea.front().id;
  const auto options = detail::koReplacementOptionsForTarget(state, "p2", target, {.combat = true});
  ASSERT_EQ(labels(options), (std::vector<std::string>{"Rest 2 cards", "Trash 2 cards from your hand"}));
  using Selections = OrderedMap<std::string, std::string>;
  struct Case {
    std::size_t option;
    ImmutableList<std::string> don;
    Selections selections;
    std::optional<std::string> error;
  };
  // Resting 2 cards may mix DON ids with numbered selections, so 1 DON and the Leader make 2. The
  // Leader named twice counts once and falls short. The ghost id makes the count right but is not
  // a card that can be rested. For the hand, naming the same card under both keys is invalid,
  // while any order of two different cards is fine.
  const Case cases[] = {
      {0, {donId}, Selections{{"__koReplacementRestOwnCard:1", leaderId}}, std::nullopt},
      {0, {}, Selections{{"__koReplacementRestOwnCard:1", leaderId}, {"__koReplacementRestOwnCard:2", leaderId}},
       "Choose exactly 2 cards to rest."},
      {0, {}, Selections{{"__koReplacementRestOwnCard:1", leaderId}, {"__koReplacementRestOwnCard:2", "ghost"}},
       "Chosen cards cannot be rested for this replacement."},
      {1, {}, Selections{{"__koReplacementHandTrash:1", second.instanceId}, {"__koReplacementHandTrash:2", first.instanceId}},
       std::nullopt},
      {1, {}, Selections{{"__koReplacementHandTrash:1", first.instanceId}, {"__koReplacementHandTrash:2", first.instanceId}},
       "Chosen replacement is not valid."},
  };
  for (const Case& c : cases) {
    // Each row starts from the same untouched state, so cards spent in one row are available again
    // in the next.
    const auto applied = detail::applyKoReplacementChoice(state, "p2", options[c.option].id, target, {.combat = true},
                                                          c.don, c.selections);
    EXPECT_EQ(applied.error, c.error);
    // The two results must agree: a row without an error has replaced the K.O., and a row with an
    // error has not.
    EXPECT_EQ(applied.replaced, !c.error);
    if (c.error) {
      // A refused payment must not cost anything, not even the cards that were valid in it.
      EXPECT_EQ(applied.state, state);
    }
  }
  // Repeats the first row to look at its effect: both the DON and the Leader that paid are now
  // rested.
  const auto rested = detail::applyKoReplacementChoice(state, "p2", options[0].id, target, {.combat = true}, {donId},
                                                       cases[0].selections);
  EXPECT_TRUE(rested.state.playerById("p2").leader.rested);
  EXPECT_TRUE(rested.state.playerById("p2").costArea.front().rested);
  // Repeats the fourth row, where key 1 names the second card and key 2 the first. The trash
  // receives them in key order, not in hand order.
  const auto trashed = detail::applyKoReplacementChoice(state, "p2", options[1].id, target, {.combat = true}, {},
                                                        cases[3].selections);
  const auto& trash = trashed.state.playerById("p2").trash;
  ASSERT_EQ(trash.size(), 2u);
  EXPECT_EQ(trash[0].instanceId, second.instanceId);
  EXPECT_EQ(trash[1].instanceId, first.instanceId);
}

// Both stages share the same id, cost and owner and differ in name alone, so the test shows that
// the rule looks at the stage's name.
TEST(KoReplacementOptions, OnlyVarrowColiseumIsOfferedAsAStageToRest) {
  for (const char* name : {"Varrow Coliseum", "Quiet Harbour"}) {
    TestStateBuilder builder;
    const BoardCard target =
        builder.character("p2", guarded("TR-010", {replacement(EffectReplacementAction::restOwnStage)}));
    builder.stage("p2", CardDefinition::stage({.id = "TS-001", .name = name, .cost = 1}));
    const GameState state = builder.build();
    const auto options = detail::koReplacementOptionsForTarget(state, "p2", target, {.combat = true});
    // Converted to a string so that the text is compared; comparing the two pointers would not do
    // that.
    EXPECT_EQ(options.size(), std::string(name) == "Varrow Coliseum" ? 1u : 0u) << name;
  }
}

// A minimal pending effect, owned and resolved by the same player, for tests that call the detail
// functions without playing a battle. Its source card and ability are empty, so a test that needs
// effects there must fill them in.
PendingEffect resolvingPending(const std::string& owner) {
  return PendingEffect{.id = "pending-1", .ownerPlayerId = owner, .resolverPlayerId = owner, .sourceCard = {},
                       .sourceZone = "character", .ability = {}};
}

// A battle in which the Leader of p1 attacks the rested Character of p2, stopped where the
// K.O. replacement is offered (or already applied).
GameState battleAtKo(TestStateBuilder& builder, const std::string& targetId) {
  builder.turnNumber = 3;
  for (const char* id : {"p1", "p2"}) builder.deck(id, plainCharacter("TF-001", "Deck card"));
  // The state is fixed here, so callers have to place the cards and rest the target before they
  // call this function.
  GameState state = builder.build();
  const std::string leaderId = state.playerById("p1").leader.card.instanceId;
  state = GameEngine::apply(state, {.type = GameActionType::declareAttack, .playerId = "p1", .cardInstanceId = leaderId,
                                    .targetInstanceId = targetId}).state;
  state = GameEngine::apply(state, {.type = GameActionType::advanceCombat, .playerId = "p2"}).state;
  return GameEngine::apply(state, {.type = GameActionType::advanceCombat, .playerId = "p2"}).state;
}

// Returning DON needs a question only when there is more than one to pick from. DON attached to
// cards count, so one in the cost area and one on the Leader make two.
TEST(KoReplacementChoice, ReturningTheOnlyDonReplacesAtOnceAndTwoAskWhichOne) {
  for (int attached : {0, 1}) {
    TestStateBuilder builder;
    BoardCard& target =
        builder.character("p2", guarded("TR-020", {replacement(EffectReplacementAction::returnDon, 0, true)}));
    target.rested = true;
    const std::string targetId = target.card.instanceId;
    builder.costAreaDon("p2", 1);
    // Attaching 0 in the first round adds nothing, which leaves the cost area DON as the sole
    // candidate.
    builder.attachDon("p2", builder.leaderOf("p2"), attached);
    const GameState state = battleAtKo(builder, targetId);
    const GamePlayer& owner = state.playerById("p2");
    if (attached == 0) {
      // The option is mandatory and has a single possible payment, so the battle runs to its end
      // without waiting.
      EXPECT_FALSE(state.combat);
      EXPECT_TRUE(owner.costArea.empty());
      ASSERT_EQ(owner.donDeck.size(), 1u);
      // DON that goes back to its deck must be active there, whatever its state was on the field.
      EXPECT_FALSE(owner.donDeck.front().rested);
      continue;
    }
    ASSERT_EQ(state.pendingEffects.size(), 1u);
    // Turns the stored pending effect into what a player would be shown. The effect itself holds
    // ids and keys, not labels or targets.
    const auto choice = detail::simpleKoReplacementChoice(state, state.pendingEffects.front());
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->label, "Return 1 DON!! card to the DON!! deck");
    EXPECT_EQ(choice->zone, PendingEffectChoiceZone::donMinus);
    EXPECT_EQ(choice->minSelections, 1);
    std::vector<std::string> labels;
    for (const auto& t : choice->targets) labels.push_back(t.label);
    // Cost area DON comes first, numbered by position, followed by attached DON named after the
    // card that holds it.
    EXPECT_EQ(labels, (std::vector<std::string>{"DON 1", "DON!! attached to the Leader"}));
    const std::string attachedId = owner.leader.attachedDonIds.front();
    // The answer contains just the DON id and no option id. That is enough, because the mandatory
    // option is the only one.
    const GameResult answered = GameEngine::apply(
        state, {.type = GameActionType::resolvePendingEffect, .playerId = "p2",
                .selectedDonIds = ImmutableList<std::string>{attachedId}});
    ASSERT_TRUE(answered.accepted) << answered.error->message;
    EXPECT_TRUE(answered.state.playerById("p2").leader.attachedDonIds.empty());
    EXPECT_EQ(answered.state.playerById("p2").donDeck.front().id, attachedId);
    // The DON that was not chosen stays in the cost area.
    EXPECT_EQ(answered.state.playerById("p2").costArea.size(), 1u);
  }
}

// With a single option that costs a card, the question goes straight to the payment. Paying means
// accepting, and paying nothing is how the player declines, hence a minimum of 0.
TEST(KoReplacementChoice, AnOptionalPaidOptionAsksThePaymentFirstAndABarePaymentChoosesIt) {
  TestStateBuilder builder;
  // The amount is left at 0, and the payment still asks for one card from the hand.
  BoardCard& target = builder.character("p2", guarded("TR-021", {replacement(EffectReplacementAction::trashHand)}));
  target.rested = true;
  const std::string targetId = target.card.instanceId;
  const GameCard paid = builder.hand("p2", plainCharacter("TH-010", "Spare"));
  const GameState state = battleAtKo(builder, targetId);
  ASSERT_EQ(state.pendingEffects.size(), 1u);
  const auto choice = detail::simpleKoReplacementChoice(state, state.pendingEffects.front());
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->label, "Choose a card from your hand to trash");
  EXPECT_EQ(choice->selectionKey, "__koReplacementHandTrash");
  EXPECT_TRUE(choice->optional);
  EXPECT_EQ(choice->minSelections, 0);
  EXPECT_EQ(choice->zone, PendingEffectChoiceZone::hand);
  EXPECT_EQ(choice->intent, PendingEffectChoiceIntent::costPayment);
  // The targets are cards in a player's hand, so the choice is marked hidden.
  EXPECT_EQ(choice->privacy, detail::PendingChoicePrivacy::hidden);
  ASSERT_EQ(choice->targets.size(), 1u);
  EXPECT_EQ(choice->targets.front().label, "Spare");

  // Naming the option alone stages its payment; the next answer pays it.
  const std::string optionId = detail::koReplacementOptionsForTarget(
      state, "p2", state.playerById("p2").characters.front(), {.combat = true}).front().id;
  const GameResult staged = GameEngine::apply(
      state, {.type = GameActionType::resolvePendingEffect, .playerId = "p2",
              .selectedTargets = OrderedMap<std::string, std::string>{{"__koReplacement", optionId}}});
  ASSERT_TRUE(staged.accepted) << staged.error->message;
  ASSERT_EQ(staged.state.pendingEffects.size(), 1u);
  // The option is remembered in the pending effect, so the next answer needs to bring the payment
  // only.
  EXPECT_EQ(*staged.state.pendingEffects.front().storedSelectedTargets.find("__koReplacement"), optionId);
  // Staging takes nothing yet; the hand card leaves when the payment arrives.
  EXPECT_EQ(staged.state.playerById("p2").hand.size(), 1u);
  // The same payment is sent from both starting points, once before any option was named and once
  // after staging, and must end in the same way.
  for (const GameState* from : {&state, &staged.state}) {
    const GameResult answered = GameEngine::apply(
        *from, {.type = GameActionType::resolvePendingEffect, .playerId = "p2",
                .selectedTargets = OrderedMap<std::string, std::string>{{"__koReplacementHandTrash", paid.instanceId}}});
    ASSERT_TRUE(answered.accepted) << answered.error->message;
    EXPECT_FALSE(answered.state.combat);
    EXPECT_EQ(answered.state.playerById("p2").characters.size(), 1u);
    EXPECT_EQ(answered.state.playerById("p2").trash.back().instanceId, paid.instanceId);
  }
}

// The question has two forms. Options that each point to their own field card can be picked on the
// board; otherwise they are shown as rows of text, with a row for declining when that is allowed.
TEST(KoReplacementChoice, TheQuestionListsFieldCardsOrOptionRowsWithADeclineRow) {
  using A = EffectReplacementAction;
  struct Case {
    std::vector<EffectDefinition> effects;
    bool leaveField;
    PendingEffectChoiceZone zone;
    std::vector<std::string> labels;
    std::int64_t minSelections;
  };
  // In the first row two options point to two different cards, so the field is used and declining
  // means selecting nothing. A hand payment has no field card, which forces rows in the second and
  // third cases. One mandatory option is enough to remove the decline row and raise the minimum to
  // 1, even beside an optional one. A single option gets rows as well, although it points to the
  // Leader.
  const Case cases[] = {
      {{replacement(A::restOwnLeader), replacement(A::restSource)}, false, PendingEffectChoiceZone::field,
       {"Rest the Leader", "Rest Guard"}, 0},
      {{replacement(A::restOwnLeader), replacement(A::trashHand)}, true, PendingEffectChoiceZone::effectMode,
       {"Do not replace", "Rest the Leader", "Trash 1 card from your hand"}, 0},
      {{replacement(A::restOwnLeader, 0, true), replacement(A::trashHand)}, false, PendingEffectChoiceZone::effectMode,
       {"Rest the Leader", "Trash 1 card from your hand"}, 1},
      {{replacement(A::restOwnLeader)}, false, PendingEffectChoiceZone::effectMode,
       {"Do not replace", "Rest the Leader"}, 0},
  };
  for (const Case& c : cases) {
    TestStateBuilder builder;
    // Without a card in hand, the trashHand options would not be offered.
    builder.handCards("p2", 1);
    std::vector<EffectDefinition> effects = c.effects;
    // The helper sets battleKo, so the cause is replaced to fit the question that the row asks
    // about.
    for (auto& effect : effects) {
      effect.replacementCauses = ImmutableList<EffectReplacementCause>{
          c.leaveField ? EffectReplacementCause::leaveField : EffectReplacementCause::effectKo};
    }
    const BoardCard target = builder.character("p2", guarded("TR-022", effects));
    const GameState state = builder.build();
    const PendingEffect asked = detail::pendingWithKoReplacementChoice(
        resolvingPending("p2"), "p2", "target", "p2", target,
        c.leaveField);
    const auto choice = detail::simpleKoReplacementChoice(state, asked);
    ASSERT_TRUE(choice) << c.labels.front();
    EXPECT_EQ(choice->label, c.leaveField ? "Replace leaving the field?" : "Replace the K.O.?");
    EXPECT_EQ(choice->selectionKey, "__koReplacement");
    EXPECT_EQ(choice->zone, c.zone);
    EXPECT_EQ(choice->minSelections, c.minSelections);
    // The two fields must move together: a choice is optional exactly when nothing has to be
    // selected.
    EXPECT_EQ(choice->optional, c.minSelections == 0);
    std::vector<std::string> labels;
    for (const auto& t : choice->targets) labels.push_back(t.label);
    EXPECT_EQ(labels, c.labels);
  }
}

// Checks the payment on its own, without a battle or an open question around it.
TEST(KoReplacementChoice, RestingSeveralCardsIsPaidWithNumberedKeysOnTheFieldAndDon) {
  TestStateBuilder builder;
  const BoardCard target =
      builder.character("p2", guarded("TR-029", {replacement(EffectReplacementAction::restOwnCards, 2, true)}));
  builder.costAreaDon("p2", 1);
  const GameState state = builder.build();
  // Yields an option here because the guard offers a single mandatory one, which can be settled
  // without asking which option is meant.
  const auto option = detail::uniqueKoReplacementOption(state, "p2", target, {.combat = true});
  ASSERT_TRUE(option);
  const auto payment = detail::koReplacementPaymentChoiceDescriptorForOption(state, *option, false, "p2");
  ASSERT_TRUE(payment);
  EXPECT_EQ(payment->label, "Choose 2 cards to rest");
  // The single key repeats the first of the numbered keys, and there is one numbered key per card
  // to rest.
  EXPECT_EQ(payment->selectionKey, "__koReplacementRestOwnCard1");
  EXPECT_EQ(payment->selectionKeys,
            (ImmutableList<std::string>{"__koReplacementRestOwnCard1", "__koReplacementRestOwnCard2"}));
  EXPECT_EQ(payment->zone, PendingEffectChoiceZone::fieldOrDon);
  EXPECT_EQ(payment->intent, PendingEffectChoiceIntent::costPayment);
  EXPECT_EQ(payment->minSelections, 2);
  EXPECT_EQ(payment->targets.size(), 3u);  // the Leader, the threatened Character and the DON!!
}

// Decides whether options may be shown as cards on the field. That needs a field card for each
// option and no card shared by two of them.
TEST(KoReplacementChoice, FieldTargetsNeedOneDistinctCardPerOption) {
  TestStateBuilder builder;
  const BoardCard target = builder.character("p2", plainCharacter("TR-023", "Target"));
  const BoardCard other = builder.character("p2", plainCharacter("TR-024", "Other"));
  const GameState state = builder.build();
  // The id, label and rule key are fillers, and the kind and the affected card are what vary here.
  // Leader kinds pass no affected card, since the Leader is found through the player.
  const auto option = [&](detail::KoReplacementOptionKind kind, std::optional<std::string> affected) {
    return detail::KoReplacementOption{.id = "x", .label = "L", .kind = kind, .sourceInstanceId = target.card.instanceId,
                                       .affectedInstanceId = std::move(affected), .ruleKey = "r"};
  };
  using K = detail::KoReplacementOptionKind;
  // The targets come back in the order of the options, so the position links a chosen card to its
  // option.
  const auto distinct = detail::koReplacementFieldTargetsForOptions(
      state, {option(K::restLeader, std::nullopt), option(K::restOwnCharacter, other.card.instanceId)}, "p2");
  ASSERT_TRUE(distinct);
  EXPECT_TRUE((*distinct)[0].isLeader);
  EXPECT_EQ((*distinct)[1].instanceId, other.card.instanceId);
  // Both options point to the Leader, so a click on it would be ambiguous and no list is returned.
  EXPECT_FALSE(detail::koReplacementFieldTargetsForOptions(
      state, {option(K::restLeader, std::nullopt), option(K::leaderPowerModifier, std::nullopt)}, "p2"));
  // Trashing from the hand has no field card, and one such option is enough to give up the list
  // for all of them.
  EXPECT_FALSE(detail::koReplacementFieldTargetsForOptions(
      state, {option(K::restLeader, std::nullopt), option(K::trashHand, std::nullopt)}, "p2"));
}

// Two listings over the same board with different filters: one for cards that can still be rested,
// one for DON that can be returned.
TEST(KoReplacementTargets, RestableCardsAndFieldDonCarryTheirLabels) {
  TestStateBuilder builder;
  BoardCard& resting = builder.character("p2", plainCharacter("TR-025", "Sleeper"));
  // Set before the next Character is added, while the reference is fresh.
  resting.rested = true;
  BoardCard& awake = builder.character("p2", plainCharacter("TR-026", "Watcher"));
  builder.attachDon("p2", awake, 1);
  builder.stage("p2", CardDefinition::stage({.id = "TS-002", .name = "Harbour", .cost = 1}));
  builder.costAreaDon("p2", 1);
  builder.costAreaDon("p2", 1, true);
  builder.attachDon("p2", builder.leaderOf("p2"), 1);
  const GameState state = builder.build();
  std::vector<std::string> restable;
  for (const auto& t : detail::restableOwnCardReplacementTargets(state, "p2")) restable.push_back(t.label);
  const std::string leaderName = detail::cardDefinition(state, state.playerById("p2").leader.card.publicId).name;
  // The rested Sleeper and the rested DON are missing, as resting them again would pay nothing.
  // Attached DON is not listed either, which leaves one DON!! entry out of the four on the field.
  EXPECT_EQ(restable, (std::vector<std::string>{leaderName, "Watcher", "Harbour", "DON!!"}));
  std::vector<std::string> don;
  for (const auto& t : detail::ownFieldDonTargets(state, "p2")) don.push_back(t.label);
  // Here a rested DON does count, so the cost area gives two entries, and each attached DON adds
  // one: 2 + 1 + 1 = 4.
  EXPECT_EQ(don, (std::vector<std::string>{"DON 1", "DON 2", "DON!! attached to the Leader",
                                           "DON!! attached to Watcher"}));
}

// Follows an effect K.O. caused by p1 on a card of p2: first the question, then three answers to
// it, then a forced option that skips the question.
TEST(KoReplacementProtocol, AnEffectKoAsksAppliesOrLetsTheKoHappen) {
  using A = EffectReplacementAction;
  // Works on its own copy of the effect and swaps the cause from battle K.O. to effect K.O.
  const auto effectKo = [](EffectDefinition effect) {
    effect.replacementCauses = ImmutableList<EffectReplacementCause>{EffectReplacementCause::effectKo};
    return effect;
  };
  TestStateBuilder builder;
  const BoardCard target = builder.character("p2", guarded("TR-027", {effectKo(replacement(A::restOwnLeader))}));
  const GameState state = builder.build();
  const PendingEffect resolving = resolvingPending("p1");
  const GameAction none{.type = GameActionType::resolvePendingEffect, .playerId = "p1"};
  const auto asked = detail::resolveOrOfferEffectKoReplacement(state, resolving, none, "target", "p2", target);
  ASSERT_TRUE(asked);
  ASSERT_TRUE(asked->execution.pendingEffect);
  const PendingEffect& question = *asked->execution.pendingEffect;
  // The question goes to the owner of the threatened card, although the effect being resolved
  // belongs to p1.
  EXPECT_EQ(question.resolverPlayerId, "p2");
  std::vector<std::string> keys;
  for (const auto& [key, value] : question.storedSelectedTargets) keys.push_back(key);
  // The stored keys keep their order. They hold the context that is needed to go on when the
  // answer comes: the selection, the target, its owner and the owner of the effect.
  EXPECT_EQ(keys, (std::vector<std::string>{"target", "__koReplacementTarget", "__koReplacementOwner",
                                            "__koReplacementEffectOwner"}));

  const auto answer = [](const std::string& id) {
    return GameAction{.type = GameActionType::resolvePendingEffect, .playerId = "p2",
                      .selectedTargets = OrderedMap<std::string, std::string>{{"__koReplacement", id}}};
  };
  const auto replaced = detail::resolveOrOfferEffectKoReplacement(state, question, answer("__koReplacement:leader"),
                                                                  "target", "p2", target);
  ASSERT_TRUE(replaced);
  EXPECT_FALSE(replaced->declined);
  EXPECT_TRUE(replaced->execution.state.playerById("p2").leader.rested);
  // Of the four stored selections one is left, so the bookkeeping of the question does not leak
  // into the rest of the effect.
  EXPECT_EQ(replaced->execution.pendingEffect->storedSelectedTargets.size(), 1u);
  const auto declined = detail::resolveOrOfferEffectKoReplacement(state, question, answer("__koReplacement:none"),
                                                                  "target", "p2", target);
  ASSERT_TRUE(declined);
  EXPECT_TRUE(declined->declined);
  // A decline changes nothing by itself. The declined flag tells the caller to carry out the K.O.
  EXPECT_EQ(declined->execution.state, state);
  const auto wrong = detail::resolveOrOfferEffectKoReplacement(state, question, answer("__koReplacement:stage:x"),
                                                               "target", "p2", target);
  // A wrong id still gives a result, with the message inside its execution, so callers must check
  // the error as well as the presence of a result.
  EXPECT_EQ(wrong->execution.error, "Chosen K.O. replacement is not valid.");

  // A single mandatory option is applied without asking.
  TestStateBuilder forcedBuilder;
  const BoardCard forcedTarget =
      forcedBuilder.character("p2", guarded("TR-028", {effectKo(replacement(A::restOwnLeader, 0, true))}));
  const GameState forced = forcedBuilder.build();
  // The action has no selections, and yet the Leader is rested in this very call.
  const auto applied = detail::resolveOrOfferEffectKoReplacement(forced, resolving, none, "target", "p2", forcedTarget);
  ASSERT_TRUE(applied);
  EXPECT_TRUE(applied->execution.state.playerById("p2").leader.rested);
  // The pending effect is still returned so that the rest of it can continue, but it must no
  // longer wait for an answer.
  EXPECT_FALSE(detail::pendingAwaitsKoReplacement(*applied->execution.pendingEffect));
}

// Same effect as replacement builds, but with leaving the field as its cause instead of a battle
// K.O.
EffectDefinition leaveField(EffectReplacementAction action, std::int64_t amount = 0, bool mandatory = false) {
  EffectDefinition effect = replacement(action, amount, mandatory);
  effect.replacementCauses = ImmutableList<EffectReplacementCause>{EffectReplacementCause::leaveField};
  return effect;
}

// Describes moving exactly one own Character, chosen under the key "target", from the field to the
// given zone.
detail::CardMoveDescriptor fieldMove(detail::CardMoveDestination destination) {
  return detail::CardMoveDescriptor{.source = detail::CardMoveSource::field, .destination = destination,
                                    .selectionKey = "target", .selectionMode = EffectSelectionMode::exact,
                                    .target = EffectTarget::ownCharacter};
}

// Both ends of the move matter: it has to start on the field and end somewhere else. A move from
// field to field keeps the card in play, and a card trashed from the hand was never there.
TEST(LeaveFieldReplacement, OnlyMovesOffTheFieldAsk) {
  using S = detail::CardMoveSource;
  using Dest = detail::CardMoveDestination;
  EXPECT_TRUE(detail::moveCanOfferLeaveFieldReplacement(fieldMove(Dest::hand)));
  EXPECT_TRUE(detail::moveCanOfferLeaveFieldReplacement(fieldMove(Dest::lifeTop)));
  EXPECT_FALSE(detail::moveCanOfferLeaveFieldReplacement(fieldMove(Dest::field)));
  detail::CardMoveDescriptor fromHand = fieldMove(Dest::trash);
  fromHand.source = S::hand;
  EXPECT_FALSE(detail::moveCanOfferLeaveFieldReplacement(fromHand));
}

// Three guards meet the same return to hand, and each block has its own state: applied at once,
// waiting for a payment, and declined.
TEST(LeaveFieldReplacement, AppliesAForcedOptionStagesAPaymentOrMovesTheCardOnADecline) {
  using A = EffectReplacementAction;
  const GameAction none{.type = GameActionType::resolvePendingEffect, .playerId = "p2"};
  const auto move = fieldMove(detail::CardMoveDestination::hand);
  {
    TestStateBuilder builder;
    const BoardCard target = builder.character("p2", guarded("TR-030", {leaveField(A::restOwnLeader, 0, true)}));
    const GameState state = builder.build();
    const auto applied = detail::resolveOrOfferLeaveFieldReplacement(state, resolvingPending("p2"), move, none,
                                                                      target.card, "p2");
    ASSERT_TRUE(applied);
    EXPECT_TRUE(applied->state.playerById("p2").leader.rested);
    // The card did not leave, so the replacement took the place of the move instead of being added
    // to it.
    EXPECT_EQ(applied->state.playerById("p2").characters.size(), 1u);
  }
  {
    TestStateBuilder builder;
    builder.handCards("p2", 1);
    // Mandatory settles that the replacement happens, but not which card pays. The payment is
    // asked for even though the hand holds a single card.
    const BoardCard target = builder.character("p2", guarded("TR-031", {leaveField(A::trashHand, 0, true)}));
    const GameState state = builder.build();
    const auto staged = detail::resolveOrOfferLeaveFieldReplacement(state, resolvingPending("p2"), move, none,
                                                                     target.card, "p2");
    // Checks the result before the pending effect inside it, since the lines below read both.
    ASSERT_TRUE(staged && staged->pendingEffect);
    EXPECT_EQ(staged->state, state);
    // The option is already stored, so the player is asked for the card alone.
    EXPECT_TRUE(staged->pendingEffect->storedSelectedTargets.contains("__koReplacement"));
    EXPECT_TRUE(detail::pendingAwaitsLeaveFieldReplacement(*staged->pendingEffect));
    const auto choice = detail::simpleKoReplacementChoice(state, *staged->pendingEffect);
    ASSERT_TRUE(choice);
    EXPECT_FALSE(choice->optional);
    // Because the option is forced, one card must be chosen; in the optional payment tested with
    // TR-021 the minimum is 0.
    EXPECT_EQ(choice->minSelections, 1);
  }
  {
    TestStateBuilder builder;
    const BoardCard target = builder.character("p2", guarded("TR-032", {leaveField(A::restOwnLeader)}));
    const GameState state = builder.build();
    const auto asked = detail::resolveOrOfferLeaveFieldReplacement(state, resolvingPending("p2"), move, none,
                                                                    target.card, "p2");
    ASSERT_TRUE(asked && asked->pendingEffect);
    const GameAction decline{.type = GameActionType::resolvePendingEffect, .playerId = "p2",
                             .selectedTargets = OrderedMap<std::string, std::string>{
                                 {"__koReplacement", "__koReplacement:none"}}};
    // Starts from the pending effect that the question returned, because it holds the stored
    // context for the answer.
    const auto moved = detail::resolveOrOfferLeaveFieldReplacement(state, *asked->pendingEffect, move, decline,
                                                                    target.card, "p2");
    ASSERT_TRUE(moved);
    EXPECT_FALSE(moved->error);
    // Unlike the effect K.O. call, which reports a decline and leaves the state alone, this one
    // carries out the move itself and puts the card at the end of the hand.
    EXPECT_TRUE(moved->state.playerById("p2").characters.empty());
    EXPECT_EQ(moved->state.playerById("p2").hand.back().instanceId, target.card.instanceId);
    EXPECT_FALSE(detail::pendingAwaitsKoReplacement(*moved->pendingEffect));
  }
}

// Tells in advance whether choosing a card for removal could lead to a replacement question. The
// effect belongs to p1 and the card to p2.
TEST(LeaveFieldReplacement, RemovalTargetsMayOpenAReplacementButNeverTheLeader) {
  TestStateBuilder builder;
  const BoardCard target = builder.character("p2", guarded("TR-033", {leaveField(EffectReplacementAction::restOwnLeader)}));
  const GameState state = builder.build();
  const EffectDefinition bounce({.type = EffectType::boardMoveEffect, .target = EffectTarget::opponentCharacter,
                                 .boardMoveKind = EffectBoardMoveKind::returnToHand});
  const PendingEffect removing = resolvingPending("p1");
  EXPECT_TRUE(detail::boardChoiceMayOpenReplacement(
      state, removing, bounce, {.playerId = "p2", .instanceId = target.card.instanceId}));
  // The same effect aimed at the Leader is refused through the isLeader flag and the Leader's own
  // instance id.
  EXPECT_FALSE(detail::boardChoiceMayOpenReplacement(
      state, removing, bounce,
      {.isLeader = true, .playerId = "p2", .instanceId = state.playerById("p2").leader.card.instanceId}));
}

// A board holds five Characters. With four there is room and nothing to ask; with five, one of
// them has to make way.
TEST(PlayCharacterReplacement, AFullBoardAsksForTheCharacterToReplace) {
  for (int characters : {4, 5}) {
    TestStateBuilder builder;
    for (int i = 0; i < characters; ++i) builder.character("p1", plainCharacter("TP-00" + std::to_string(i), "Board"));
    const GameCard played = builder.hand("p1", plainCharacter("TP-010", "Newcomer"));
    const GameState state = builder.build();
    const EffectDefinition play({.type = EffectType::playFromZoneEffect, .selectionKey = "play",
                                 .playSource = EffectPlaySource::hand, .playAction = EffectPlayAction::playToField});
    PendingEffect pending = resolvingPending("p1");
    // The card to play is already chosen at this point, since the question about the board comes
    // after that choice.
    pending.storedSelectedTargets = OrderedMap<std::string, std::string>{{"play", played.instanceId}};
    const auto choice = detail::simplePlayCharacterReplacementChoice(state, pending, {play});
    if (characters == 4) {
      EXPECT_FALSE(choice);
      continue;
    }
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->label, "Choose a Character to replace");
    EXPECT_EQ(choice->selectionKey, "replacement");
    EXPECT_FALSE(choice->optional);
    EXPECT_EQ(choice->minSelections, 0);
    // Every Character on the full board is a candidate, and the card being played is not among
    // them.
    EXPECT_EQ(choice->targets.size(), 5u);
  }
}

// Checks the step between choosing a card and asking what to replace. It may refuse, stage a
// question, or do neither and let the play go on.
TEST(PlayCharacterReplacement, StagingStoresThePlaySelectionOnlyOnAFullBoard) {
  for (int characters : {4, 5}) {
    TestStateBuilder builder;
    for (int i = 0; i < characters; ++i) builder.character("p1", plainCharacter("TP-02" + std::to_string(i), "Board"));
    const GameCard played = builder.hand("p1", plainCharacter("TP-030", "Newcomer"));
    const GameState state = builder.build();
    PendingEffect pending = resolvingPending("p1");
    // Here the effect sits in the pending ability, because this function reads it from there
    // instead of taking it as an argument.
    pending.ability.effects = ImmutableList<EffectDefinition>{EffectDefinition(
        {.type = EffectType::playFromZoneEffect, .selectionKey = "play", .playSource = EffectPlaySource::hand,
         .playAction = EffectPlayAction::playToField})};
    const auto choose = [&](const std::string& id) {
      return GameAction{.type = GameActionType::resolvePendingEffect, .playerId = "p1",
                        .selectedTargets = OrderedMap<std::string, std::string>{{"play", id}}};
    };
    // A card that is not in the hand is refused on both board sizes, and nothing is staged along
    // with the error.
    const auto refused = detail::stagePlayCharacterReplacementChoiceIfNeeded(state, pending, choose("p1:not-in-hand"));
    EXPECT_TRUE(refused.error);
    EXPECT_FALSE(refused.staged);
    const auto staged = detail::stagePlayCharacterReplacementChoiceIfNeeded(state, pending, choose(played.instanceId));
    EXPECT_FALSE(staged.error);
    // With four Characters the result has neither an error nor a staged effect, which means that
    // the play can continue directly.
    EXPECT_EQ(staged.staged.has_value(), characters == 5);
    if (staged.staged) {
      // The chosen card is stored, so the next answer has to name only the Character to replace.
      EXPECT_EQ(*staged.staged->storedSelectedTargets.find("play"), played.instanceId);
    }
  }
}

// Both deck-out rules are read from markers on the Leader's ability, so they must vanish while
// that Leader's effects are negated.
TEST(DeckOutReplacement, LeaderMarkersCountUnlessTheLeaderIsNegated) {
  for (bool negated : {false, true}) {
    TestStateBuilder builder;
    AbilityDefinition rule{.key = "deck-rule", .window = AbilityWindow::staticAbility};
    rule.effects = ImmutableList<EffectDefinition>{testing::markerEffect("winWhenDeckEmpty"),
                                                   testing::markerEffect("loseAtEndOfTurnWhenDeckBecomesEmpty")};
    builder.leader("p1", CardDefinition::leader({.id = "TL-050", .name = "Keeper", .power = 5000, .life = 4,
                                                 .abilities = ImmutableList<AbilityDefinition>{rule}}));
    GameState state = builder.build();
    if (negated) {
      // Negation is listed by instance and for this turn; the card definition with its markers
      // stays as it was.
      state = state.copyWith({.negatedEffectThisTurnInstanceIds =
                                  ImmutableList<std::string>{state.playerById("p1").leader.card.instanceId}});
    }
    EXPECT_EQ(detail::hasDeckEmptyWinReplacement(state, "p1"), !negated);
    EXPECT_EQ(detail::hasDelayedDeckEmptyLossReplacement(state, "p1"), !negated);
    // The rule belongs to the player whose Leader has the markers, so p2 gains nothing from the
    // Leader of p1.
    EXPECT_FALSE(detail::hasDeckEmptyWinReplacement(state, "p2"));
  }
}

}  // namespace engine_replacements_test
}  // namespace zelk::engine
