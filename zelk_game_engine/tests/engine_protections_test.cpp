/*
 * Each test assembles a small two-player match in a TestStateBuilder, takes an immutable GameState
 * from build(), and asks the engine's rule queries whether an attack, block, K.O., rest, removal,
 * play or life move is forbidden. Rules reach a state by two routes: printed abilities on card
 * definitions given to the builder, and turn-scoped lists or flags put on with copyWith. The small
 * helpers at the top make those definitions and pick cards back out by seat and position. Most
 * tests pair a refusal with a near miss, so widening a rule fails as surely as dropping it. No
 * state is shared between tests.
 */
#include "engine/engine_protections.h"

#include <gtest/gtest.h>

#include "engine/engine_continuous.h"
#include "engine/engine_rule_tally.h"
#include "support/test_state_builder.h"

namespace zelk::engine {
namespace engine_protections_test {

using namespace testing;
using detail::BoardProtectionAction;
using detail::ContinuousEffects;

// The defaults describe a standing restriction on the very card that carries it, so a caller names
// just the action and the cause. The blocker test overrides both target and duration, because its
// rule lasts for one battle.
EffectDefinition restriction(EffectRestrictionAction action, EffectRestrictionCause cause,
                             EffectTarget target = EffectTarget::source,
                             EffectRestrictionDuration duration = EffectRestrictionDuration::static_,
                             EffectFilter filter = {}) {
  // Designated initializers must follow the declaration order of EffectDefinition's fields, so
  // reordering that struct stops this from compiling.
  return EffectDefinition({.type = EffectType::restrictionEffect, .target = target, .filter = std::move(filter),
                           .restrictionAction = action, .restrictionCause = cause, .restrictionDuration = duration});
}

// The parameters are taken by value and moved on, so a caller's temporaries are not copied a
// second time.
CardDefinition characterWith(std::string id, std::string name, std::int64_t cost, std::int64_t power,
                             ImmutableList<AbilityDefinition> abilities) {
  CardDefinition definition = plainCharacter(std::move(id), std::move(name), cost, power);
  // Assignment replaces whatever ability list plainCharacter produced; the card ends up with
  // exactly the abilities passed in.
  definition.abilities = std::move(abilities);
  return definition;
}

// Seat 0 is "p1" and seat 1 is "p2", and index follows the order in which the test added the
// characters. Neither index is checked here. The reference points into the given state, so tests
// that reassign their state call this again instead of keeping an old result.
const BoardCard& characterOf(const GameState& state, std::size_t player, std::size_t index) {
  return state.players[player].characters[index];
}

TEST(AttackRestrictions, APositiveTrashCountIsAPriceNotABan) {
  TestStateBuilder builder;
  const std::string id = builder.character("p1", plainCharacter("TC-001", "Deckhand")).card.instanceId;
  const GameState state = builder.build();
  // Builds a variant of the same match that differs in one number. The card handed to the query
  // still comes from the base state, which works because the restriction names its target by
  // instance id.
  const auto restricted = [&](std::int64_t count) {
    return state.copyWith({.attackRestrictions = ImmutableList<AttackRestriction>{
                               {.targetInstanceId = id, .sourceInstanceId = "x", .expiresAtEndOfTurnPlayerId = "p1",
                                .requiredTrashHandCount = count}}});
  };
  // With a count of 2 the attack can still be paid for by trashing two cards, so it is not a ban.
  // With 0 there is no price to pay and the same entry forbids the attack outright.
  EXPECT_FALSE(detail::cannotAttack(restricted(2), characterOf(state, 0, 0)));
  EXPECT_TRUE(detail::cannotAttack(restricted(0), characterOf(state, 0, 0)));
}

TEST(AttackRestrictions, LeaderAttackBanOnPlayLastsOnlyTheTurnItWasPlayed) {
  TestStateBuilder builder;
  builder.turnNumber = 3;
  BoardCard& fresh = builder.character(
      "p1", characterWith("TC-002", "Recruit", 2, 3000,
                          {staticAbility("no-leader", {restriction(EffectRestrictionAction::attackLeader,
                                                                   EffectRestrictionCause::none)})}));
  // The played turn has to equal the builder's turn number for the ban to hold. It is set before
  // build() so that the built state carries it.
  fresh.playedTurnNumber = 3;
  GameState state = builder.build();
  EXPECT_TRUE(detail::cannotAttackLeaderThisTurn(state, characterOf(state, 0, 0), false));
  // Only the turn advances: the card was played on turn 3 and 4 no longer matches, so the printed
  // ban lapses although the ability is still there.
  state = state.copyWith({.turnNumber = 4});
  EXPECT_FALSE(detail::cannotAttackLeaderThisTurn(state, characterOf(state, 0, 0), false));
  // This second source of the ban is tied to a player and not to a card. It therefore stops p1's
  // Leader, which has no such ability, and turn 4 makes no difference to it.
  state = state.copyWith({.playerLeaderAttackRestrictions = ImmutableList<PlayerLeaderAttackRestriction>{
                              {.playerId = "p1", .sourceInstanceId = "x", .expiresAtEndOfTurnPlayerId = "p1"}}});
  EXPECT_TRUE(detail::cannotAttackLeaderThisTurn(state, state.players[0].leader, true));
}

TEST(AttackRestrictions, MustAttackThisCharacterAllowsOnlyItsName) {
  TestStateBuilder builder;
  const BoardCard& attacker = builder.character("p1", plainCharacter("TC-001", "Deckhand"));
  builder.character("p2", characterWith("TC-003", "Decoy", 2, 2000,
                                        {staticAbility("taunt", {markerEffect("mustAttackThisCharacter")})}));
  // The odd spacing and capitals are deliberate: "  DECOY " must count as the same name as
  // "Decoy", so names are compared without regard to case or surrounding blanks.
  builder.character("p2", plainCharacter("TC-004", "  DECOY "));
  builder.character("p2", plainCharacter("TC-005", "Bystander"));
  const GameState state = builder.build();
  const BoardCard& self = characterOf(state, 0, 0);
  // ASSERT ends the test at once if position 0 is not the attacker, since the expectations below
  // would then be about the wrong card.
  ASSERT_EQ(self.card.instanceId, attacker.card.instanceId);
  // True means the chosen target is refused. The opposing Leader and Bystander are refused, while
  // the taunting card and its namesake, which has no taunt of its own, are both legal targets.
  EXPECT_TRUE(ContinuousEffects::mustAttackAnotherCharacter(state, self, state.players[1].leader));
  EXPECT_FALSE(ContinuousEffects::mustAttackAnotherCharacter(state, self, characterOf(state, 1, 0)));
  EXPECT_FALSE(ContinuousEffects::mustAttackAnotherCharacter(state, self, characterOf(state, 1, 1)));
  EXPECT_TRUE(ContinuousEffects::mustAttackAnotherCharacter(state, self, characterOf(state, 1, 2)));
}

TEST(BlockerRestrictions, ANegatedWhenAttackingRestrictionStopsNothing) {
  TestStateBuilder builder;
  // The rule sits on the attacker's when-attacking ability and has no target, so it has to be
  // found through the attacker when a block is considered, not on the blocking card.
  const AbilityDefinition noBlock = abilityFor(
      AbilityWindow::whenAttacking, "no-block",
      {restriction(EffectRestrictionAction::blockerActivation, EffectRestrictionCause::attacker, EffectTarget::none,
                   EffectRestrictionDuration::battle)});
  const std::string attacker =
      builder.character("p1", characterWith("TC-006", "Raider", 4, 5000, {noBlock})).card.instanceId;
  builder.character("p2", plainCharacter("TC-001", "Deckhand"));
  GameState state = builder.build();
  EXPECT_TRUE(ContinuousEffects::blockerPreventedByAttacker(state, characterOf(state, 0, 0), characterOf(state, 1, 0)));
  // Negation is recorded by instance id for the turn. The ability stays printed on the card, so
  // the query has to consult this list before honouring the restriction.
  state = state.copyWith({.negatedEffectThisTurnInstanceIds = ImmutableList<std::string>{attacker}});
  EXPECT_FALSE(ContinuousEffects::blockerPreventedByAttacker(state, characterOf(state, 0, 0), characterOf(state, 1, 0)));
}

TEST(EffectKoProtection, ActiveCostFiveRuleSparesRestedCards) {
  TestStateBuilder builder;
  // The warding card takes position 0, which puts the cost 5 card at position 1 and the cost 4
  // card at position 2 in the checks below.
  builder.character("p1", characterWith("TC-007", "Warden", 3, 4000,
                                        {staticAbility("ward", {markerEffect("protectActiveBaseCost5FromEffectKo")})}));
  // The reference is written through after another character has been added for p1, so the builder
  // must keep earlier references valid as it grows.
  BoardCard& five = builder.character("p1", plainCharacter("TC-008", "Veteran", 5, 6000));
  builder.character("p1", plainCharacter("TC-009", "Rookie", 4, 5000));
  GameState state = builder.build();
  EXPECT_TRUE(ContinuousEffects::protectedFromEffectKo(state, characterOf(state, 0, 1)));
  EXPECT_FALSE(ContinuousEffects::protectedFromEffectKo(state, characterOf(state, 0, 2)));
  five.rested = true;
  // A second build() is needed for the rested flag to reach a state. The cost is still 5, so the
  // changed answer comes from the flag alone.
  state = builder.build();
  EXPECT_FALSE(ContinuousEffects::protectedFromEffectKo(state, characterOf(state, 0, 1)));
}

TEST(EffectKoProtection, BasePowerLimitAppliesToOpponentCharacterEffectsOnly) {
  TestStateBuilder builder;
  builder.character("p1", characterWith("TC-010", "Stalwart", 3, 4000,
                                        {staticAbility("limit", {markerEffect(
                                                                    "protectFromCharacterEffectKoBasePowerAtMost5000")})}));
  // The limit is inclusive: a source of base power 5000 is stopped, and one of 6000 gets through.
  const std::string five = builder.character("p2", plainCharacter("TC-011", "Duelist", 4, 5000)).card.instanceId;
  const std::string six = builder.character("p2", plainCharacter("TC-012", "Champion", 6, 6000)).card.instanceId;
  // The source of this effect lies in the trash, not on the field. It must still be handled by id,
  // and being an Event it falls outside a rule about Character effects.
  const GameCard event = builder.trash("p2", CardDefinition::event({.id = "TE-002", .name = "Cannon", .cost = 3}));
  const GameState state = builder.build();
  const BoardCard& protectedCard = characterOf(state, 0, 0);
  EXPECT_TRUE(detail::protectedFromCharacterEffectKoBasePowerAtMost(state, protectedCard, five));
  EXPECT_FALSE(detail::protectedFromCharacterEffectKoBasePowerAtMost(state, protectedCard, six));
  EXPECT_FALSE(detail::protectedFromCharacterEffectKoBasePowerAtMost(state, protectedCard,
                                                                     state.players[1].leader.card.instanceId));
  EXPECT_FALSE(detail::protectedFromCharacterEffectKoBasePowerAtMost(state, protectedCard, event.instanceId));
  // The message needs the source's id as well as its type, because the type alone cannot show
  // whether its base power is within the limit.
  EXPECT_EQ(detail::boardProtectionBlockMessage(state, "p2", BoardProtectionAction::effectKo, protectedCard, true,
                                                CardType::character, five),
            "This Character cannot be K.O.'d by this Character effect.");
}

TEST(BoardProtectionMessages, NameTheRuleThatRefuses) {
  struct Case {
    const char* name;
    EffectDefinition rule;
    BoardProtectionAction action;
    // Left empty where the rule does not depend on what kind of card the effect comes from.
    std::optional<CardType> sourceType;
    // An empty value means that nothing blocks the action, so no message is returned.
    std::optional<std::string> expected;
  };
  using Action = EffectRestrictionAction;
  using Cause = EffectRestrictionCause;
  // Two asymmetries matter here. A removal rule also answers a K.O., with its own removal wording,
  // but a K.O. rule does not answer a removal. The Leader-or-Character rest rule refuses a
  // Character source and lets an Event through.
  const std::vector<Case> cases{
      {"removal", restriction(Action::removal, Cause::opponentEffect), BoardProtectionAction::effectRemoval,
       std::nullopt, "This Character cannot be removed by opponent effects."},
      {"removal answers a K.O.", restriction(Action::removal, Cause::opponentEffect), BoardProtectionAction::effectKo,
       std::nullopt, "This Character cannot be removed by opponent effects."},
      {"effect K.O.", restriction(Action::effectKo, Cause::effect), BoardProtectionAction::effectKo, std::nullopt,
       "This Character cannot be K.O.'d by effects."},
      {"opponent K.O.", restriction(Action::effectKo, Cause::opponentEffect), BoardProtectionAction::effectKo,
       std::nullopt, "This Character cannot be K.O.'d by opponent effects."},
      {"rest", restriction(Action::rest, Cause::opponentEffect), BoardProtectionAction::effectRest, std::nullopt,
       "This card cannot be rested by opponent effects."},
      {"rest by Character", restriction(Action::rest, Cause::opponentLeaderOrCharacterEffect),
       BoardProtectionAction::effectRest, CardType::character,
       "This card cannot be rested by opponent Leader or Character effects."},
      {"rest by Event", restriction(Action::rest, Cause::opponentLeaderOrCharacterEffect),
       BoardProtectionAction::effectRest, CardType::event, std::nullopt},
      {"K.O. is not removal", restriction(Action::effectKo, Cause::effect), BoardProtectionAction::effectRemoval,
       std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    // A fresh builder for each row keeps one row's rule from answering for another.
    TestStateBuilder builder;
    builder.character("p1", characterWith("TC-013", "Guarded", 3, 4000, {staticAbility("guard", {c.rule})}));
    const GameState state = builder.build();
    // The row name is streamed into the failure text, since all rows share this one line.
    EXPECT_EQ(detail::boardProtectionBlockMessage(state, "p2", c.action, characterOf(state, 0, 0), true, c.sourceType),
              c.expected)
        << c.name;
  }
}

TEST(BoardProtectionMessages, AlreadyRestedWinsOverCannotBeRested) {
  TestStateBuilder builder;
  BoardCard& card = builder.character("p1", plainCharacter("TC-001", "Deckhand"));
  const std::string id = card.card.instanceId;
  // The restriction is laid over the built state with copyWith, so the builder itself knows
  // nothing of it.
  GameState state = builder.build().copyWith({.restRestrictions = ImmutableList<RestRestriction>{
                                                  {.targetInstanceId = id, .sourceInstanceId = "x",
                                                   .expiresAtEndOfTurnPlayerId = "p2"}}});
  EXPECT_EQ(detail::boardProtectionBlockMessage(state, "p2", BoardProtectionAction::effectRest, characterOf(state, 0, 0)),
            "This card cannot be rested.");
  card.rested = true;
  // A new build() would come back without the restriction, so it is carried over from the previous
  // state. Both reasons then apply at once, which is what makes the order of the checks visible.
  state = builder.build().copyWith({.restRestrictions = state.restRestrictions});
  EXPECT_EQ(detail::boardProtectionBlockMessage(state, "p2", BoardProtectionAction::effectRest, characterOf(state, 0, 0)),
            "This card is already rested.");
}

TEST(BoardProtectionMessages, OwnEffectsMayNotRemoveOpponentCharactersUnderTheRule) {
  TestStateBuilder builder;
  // The rule is on the acting player's own Leader: it limits what p2's effects may do to p1's
  // Characters, and gives p2's own Characters no protection.
  builder.leader("p2", CardDefinition::leader({.id = "TL-200", .name = "Pacifist", .power = 5000, .life = 5,
                                                .abilities = {staticAbility("peace", {markerEffect(
                                                                  "opponentCharactersCannotBeRemovedByOwnEffects")})}}));
  builder.character("p1", plainCharacter("TC-001", "Deckhand"));
  builder.character("p2", plainCharacter("TC-001", "Deckhand"));
  const GameState state = builder.build();
  EXPECT_EQ(detail::boardProtectionBlockMessage(state, "p2", BoardProtectionAction::effectRemoval,
                                                characterOf(state, 0, 0)),
            "Opponent Characters cannot be removed from the field by this effect.");
  // Same player and same action, but the target is p2's own Character, so the rule does not apply.
  EXPECT_TRUE(detail::boardProtectionAllowsAction(state, "p2", BoardProtectionAction::effectRemoval, true,
                                                  characterOf(state, 1, 0)));
}

TEST(BattleKoProtection, AttackerFilterAndFlags) {
  TestStateBuilder builder;
  // The effect is written out in full because the restriction helper has no parameter for the
  // filter on the attacking card.
  builder.character(
      "p1", characterWith("TC-014", "Bulwark", 4, 5000,
                          {staticAbility("vs-leaders",
                                         {EffectDefinition({.type = EffectType::restrictionEffect,
                                                            .target = EffectTarget::source,
                                                            .restrictionAction = EffectRestrictionAction::battleKo,
                                                            .restrictionCause = EffectRestrictionCause::attacker,
                                                            .restrictionDuration = EffectRestrictionDuration::static_,
                                                            .restrictionSourceFilter =
                                                                EffectFilter{.cardTypes = {CardType::leader}}})})}));
  builder.character("p2", plainCharacter("TC-001", "Deckhand"));
  const GameState state = builder.build();
  const BoardCard& defender = characterOf(state, 0, 0);
  EXPECT_TRUE(ContinuousEffects::cannotBeKnockedOutInBattle(state, defender, &state.players[1].leader, true));
  EXPECT_FALSE(ContinuousEffects::cannotBeKnockedOutInBattle(state, defender, &characterOf(state, 1, 0), false));
  // With no attacker given, the filter has nothing to match, so the printed rule does not protect.
  EXPECT_FALSE(ContinuousEffects::cannotBeKnockedOutInBattle(state, defender, nullptr, false));
  // The per-turn flag on the card is enough by itself: it protects even without an attacker, where
  // the printed rule just failed to.
  EXPECT_TRUE(ContinuousEffects::cannotBeKnockedOutInBattle(
      state, defender.copyWith({.protectedFromBattleKoThisTurn = true}), nullptr, false));
}

TEST(PlayRestrictions, MinimumBaseCostBansCharactersAndMinusOneLocksHandPlays) {
  TestStateBuilder builder;
  const CardDefinition cheap = plainCharacter("TC-001", "Deckhand", 1, 2000);
  const CardDefinition event = CardDefinition::event({.id = "TE-001", .name = "Volley", .cost = 1});
  const GameState base = builder.build();
  // Each call derives a new state from base, so the 0 and -1 variants cannot affect one another.
  const auto restricted = [&](std::int64_t minBaseCost) {
    return base.copyWith({.characterPlayRestrictions = ImmutableList<CharacterPlayRestriction>{
                              {.playerId = "p1", .sourceInstanceId = "x", .minBaseCost = minBaseCost,
                               .expiresAtEndOfTurnPlayerId = "p1"}}});
  };
  // A minimum of 0 bans the cost 1 Character because 1 is at least 0. The Event is spared by its
  // type and p2 by not being the named player.
  EXPECT_TRUE(detail::characterPlayToFieldRestricted(restricted(0), "p1", cheap));
  EXPECT_FALSE(detail::characterPlayToFieldRestricted(restricted(0), "p1", event));
  EXPECT_FALSE(detail::characterPlayToFieldRestricted(restricted(0), "p2", cheap));
  EXPECT_FALSE(detail::normalPlayFromHandLocked(restricted(0), "p1"));
  // The value -1 is a separate signal and not a lower minimum. Read as a number it would ban every
  // Character of cost 0 or more, yet here the Character ban is off and normal plays from hand are
  // locked instead.
  EXPECT_FALSE(detail::characterPlayToFieldRestricted(restricted(-1), "p1", cheap));
  EXPECT_TRUE(detail::normalPlayFromHandLocked(restricted(-1), "p1"));
}

TEST(PlayRestrictions, StaticRulesOnPlayingAndOnPlayEffects) {
  TestStateBuilder builder;
  builder.leader("p1", CardDefinition::leader(
                           {.id = "TL-201", .name = "Warden", .power = 5000, .life = 5,
                            .abilities = {staticAbility("rested", {EffectDefinition({.type = EffectType::playOwnCharactersRested})}),
                                          staticAbility("quiet", {EffectDefinition({.type = EffectType::negateOwnOnPlayEffects})})}}));
  // The restriction has to work while the card is still in hand, before it has ever been on the
  // field.
  const GameCard unplayable = builder.hand(
      "p1", characterWith("TC-015", "Hermit", 2, 3000,
                          {staticAbility("stay", {restriction(EffectRestrictionAction::playByEffects,
                                                              EffectRestrictionCause::none)})}));
  const GameCard plain = builder.hand("p1", plainCharacter("TC-001", "Deckhand"));
  const GameState state = builder.build();
  EXPECT_TRUE(detail::cardCannotBePlayedByEffects(state, unplayable));
  EXPECT_FALSE(detail::cardCannotBePlayedByEffects(state, plain));
  EXPECT_TRUE(detail::ownCharacterCardsArePlayedRested(state, "p1"));
  EXPECT_FALSE(detail::ownCharacterCardsArePlayedRested(state, "p2"));
  detail::RuleTally tally;
  // setRuleTally hands back the tally that was installed before, which is kept so it can be put
  // back.
  detail::RuleTally* outer = detail::setRuleTally(&tally);
  EXPECT_TRUE(detail::onPlayEffectsNegatedForOwner(state, "p1"));
  EXPECT_FALSE(detail::onPlayEffectsNegatedForOwner(state, "p2"));
  // Restored before the local tally goes out of scope; otherwise the engine would be left with a
  // pointer to a dead object. Both queries above ran while it was installed, yet the count is 1
  // because p2's answer was false.
  detail::setRuleTally(outer);
  // A negation leaves no trace in the match, so the tally is told, for the player it applied to only.
  EXPECT_EQ(tally.effectsByType[enumIndex(EffectType::negateOwnOnPlayEffects)], 1);
}

TEST(LifeLock, LocksOnlyTheOwnersOwnEffectsWithItsMessage) {
  TestStateBuilder builder;
  const GameState state = builder.build().copyWith({.lifeToHandEffectLockedPlayerIds = ImmutableList<std::string>{"p1"}});
  // Both ids have to be the locked player. Pairing p1 with p2 is not locked, and p2 alone is free
  // because the list names p1.
  EXPECT_TRUE(detail::lifeToHandByOwnEffectLocked(state, "p1", "p1"));
  EXPECT_FALSE(detail::lifeToHandByOwnEffectLocked(state, "p1", "p2"));
  EXPECT_FALSE(detail::lifeToHandByOwnEffectLocked(state, "p2", "p2"));
  // The wording is compared exactly, so changing the text in the engine means changing it here
  // too.
  EXPECT_EQ(detail::lifeToHandByOwnEffectLockedMessage, "Life cards cannot be added to hand by your own effects now.");
}

}  // namespace engine_protections_test
}  // namespace zelk::engine
