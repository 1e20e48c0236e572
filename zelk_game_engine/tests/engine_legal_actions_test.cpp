/*
 * Pins down which action hints GameEngine::legalActions gives a player in a given state, with
 * their order and wording. Most tests build a state with TestStateBuilder or createMatch, shift it
 * with copyWith into the phase or step of interest, and compare the whole returned vector with
 * hints made by the small helpers below, so an extra, missing or reordered hint fails. Effects
 * that wait for an answer are covered by a table that feeds one parameterized test. Where a hint
 * must be absent for a rule's sake, apply is called too, to see the action refused. The last two
 * tests call detail functions directly, for counter events and label texts.
 */
#include <gtest/gtest.h>

#include "engine/engine_internal.h"
#include "game_engine.h"
#include "support/main_road_fixtures.h"

namespace zelk::engine {
namespace engine_legal_actions_test {

using testing::actionOf;
using testing::plainCharacter;
using testing::TestStateBuilder;
using testing::testRegistry;
using testing::vanillaSetup;

// Fields not named here keep their defaults. The other helpers start from this hint and fill in
// just the fields their action type carries.
GameActionHint hintOf(GameActionType type, const std::string& playerId, const std::string& label) {
  return GameActionHint{.type = type, .playerId = playerId, .label = label};
}

// The amount is set apart from the label, so a test has to state both, such as "Draw 1" together
// with 1.
GameActionHint advanceHint(const std::string& label, std::int64_t amount, const std::string& playerId = "p1") {
  GameActionHint hint = hintOf(GameActionType::advancePhase, playerId, label);
  hint.amount = amount;
  return hint;
}

// A play is tied to the instance id of the hand card, not to its public id, so two copies of one
// card would need two different hints.
GameActionHint playHint(const GameCard& card, const std::string& label) {
  GameActionHint hint = hintOf(GameActionType::playCard, "p1", label);
  hint.cardInstanceId = card.instanceId;
  return hint;
}

// The caller has to say whether the target is the leader, because leaders and characters are both
// BoardCards and the type does not tell them apart.
GameActionHint giveDonHint(const BoardCard& target, bool isLeader, const std::string& label) {
  GameActionHint hint = hintOf(GameActionType::giveDon, "p1", label);
  hint.targetInstanceId = target.card.instanceId;
  hint.targetIsLeader = isLeader;
  return hint;
}

// Replaces the whole DON deck of one player and leaves the other player as it was. The ids run
// from 0, so a count of 2 for p1 gives p1:don-deck:0 and p1:don-deck:1, and a count of 0 gives an
// empty deck.
GameState withDonDeck(const GameState& state, const std::string& playerId, int count) {
  std::vector<DonCard> deck;
  for (int i = 0; i < count; ++i) deck.push_back(DonCard{.id = playerId + ":don-deck:" + std::to_string(i)});
  const GamePlayer& player = state.playerById(playerId);
  return state.copyWith({.players = detail::replacePlayer(
                             state.players, player.copyWith({.donDeck = ImmutableList<DonCard>(std::move(deck))}))});
}

TEST(LegalActions, NobodyActsInAFinishedMatchNorAStrangerEver) {
  const GameState state = TestStateBuilder().build();
  // The winner and the loser are both asked below: once the status is finished, neither gets a
  // hint.
  const GameState finished = state.copyWith({.status = GameStatus::finished, .winnerPlayerId = "p2"});
  EXPECT_TRUE(GameEngine::legalActions(finished, "p1").empty());
  EXPECT_TRUE(GameEngine::legalActions(finished, "p2").empty());
  // The match has no p9. The query answers an unknown player with an empty list instead of
  // failing.
  EXPECT_TRUE(GameEngine::legalActions(state, "p9").empty());
}

TEST(LegalActions, OnlyThePlayerWhoMustAnswerThePendingEffectMayAct) {
  const GameState state = TestStateBuilder().build();
  // The effect belongs to p2 and is to be resolved by p2, while p1 is the player who could
  // otherwise act.
  const PendingEffect waiting{.id = "pending-1", .ownerPlayerId = "p2", .resolverPlayerId = "p2",
                              .sourceCard = state.playerById("p2").leader.card, .sourceZone = "leader",
                              .ability = AbilityDefinition{.key = "answer", .window = AbilityWindow::onAttacked}};
  const GameState pending = state.copyWith({.pendingEffects = ImmutableList<PendingEffect>{waiting}});

  // Shows that p1 does have actions without the effect, so the empty list on the next line can be
  // put down to the effect alone.
  ASSERT_FALSE(GameEngine::legalActions(state, "p1").empty());
  EXPECT_TRUE(GameEngine::legalActions(pending, "p1").empty());

  // A start-of-game effect comes before the opening-hand decision.
  const GameState setup = GameEngine::createMatch(vanillaSetup(), testRegistry());
  // The same effect is handed to p1, who is also the first to decide on an opening hand. That
  // makes the two claims on p1 compete, and the effect has to win.
  PendingEffect startOfGame = waiting;
  startOfGame.ownerPlayerId = startOfGame.resolverPlayerId = "p1";
  const GameState setupPending = setup.copyWith({.pendingEffects = ImmutableList<PendingEffect>{startOfGame}});
  for (const auto& hint : GameEngine::legalActions(setupPending, "p1")) {
    EXPECT_NE(hint.type, GameActionType::keepOpeningHand);
  }
  // With the effect waiting for p1, p2 has nothing to answer, and its own opening-hand decision
  // has not come up yet.
  EXPECT_TRUE(GameEngine::legalActions(setupPending, "p2").empty());
}

TEST(LegalActions, SetupOffersKeepAndMulliganToTheDecidingPlayerOnly) {
  const GameState first = GameEngine::createMatch(vanillaSetup(), testRegistry());
  // The order counts as well as the content: Keep stands before Mulligan.
  EXPECT_EQ(GameEngine::legalActions(first, "p1"),
            (std::vector<GameActionHint>{hintOf(GameActionType::keepOpeningHand, "p1", "Keep"),
                                         hintOf(GameActionType::takeMulligan, "p1", "Mulligan")}));
  EXPECT_TRUE(GameEngine::legalActions(first, "p2").empty());

  // The decision moves on only through an applied action. Once p1 has kept, the roles swap: p1 has
  // no hints left and p2 gets the two choices.
  const GameState second = GameEngine::apply(first, actionOf(GameActionType::keepOpeningHand, "p1")).state;
  EXPECT_TRUE(GameEngine::legalActions(second, "p1").empty());
  EXPECT_EQ(GameEngine::legalActions(second, "p2").size(), 2u);

  // A player listed as having edited the opening hand in training loses the mulligan and can only
  // keep.
  const GameState edited = second.copyWith({.trainingOpeningHandEditedPlayerIds = ImmutableList<std::string>{"p2"}});
  EXPECT_EQ(GameEngine::legalActions(edited, "p2"),
            (std::vector<GameActionHint>{hintOf(GameActionType::keepOpeningHand, "p2", "Keep")}));

  // This state claims to wait for p1's mulligan decision, but the builder was given a deck card
  // and no hand card for p1. With no hand dealt there is nothing to keep or return, so no hint is
  // expected.
  TestStateBuilder withDeck;
  withDeck.deck("p1", plainCharacter("TC-399", "Deck card"));
  const GameState undealt = withDeck.build().copyWith(
      {.status = GameStatus::setup, .setupStep = SetupStep::waitingForFirstPlayerMulligan, .phase = GamePhase::setup});
  EXPECT_TRUE(GameEngine::legalActions(undealt, "p1").empty());
}

TEST(LegalActions, DrawAndDonPhasesOfferTheirAmount) {
  const GameState state = TestStateBuilder().build();
  // On the turn the builder starts with, the draw phase still offers a hint, but with amount 0 and
  // its own label. From turn 2 on the amount is 1.
  const GameState firstDraw = state.copyWith({.phase = GamePhase::draw});
  EXPECT_EQ(GameEngine::legalActions(firstDraw, "p1"), (std::vector<GameActionHint>{advanceHint("Skip draw", 0)}));
  // The active player has to change together with the turn number, since the hint is asked for p2.
  const GameState laterDraw = firstDraw.copyWith({.turnNumber = 2, .activePlayerId = "p2"});
  EXPECT_EQ(GameEngine::legalActions(laterDraw, "p2"),
            (std::vector<GameActionHint>{advanceHint("Draw 1", 1, "p2")}));

  // The builder leaves the DON deck empty. In that case the phase offers no hint at all, not one
  // with amount 0 as the draw phase does.
  const GameState emptyDonDeck = state.copyWith({.phase = GamePhase::don});
  EXPECT_TRUE(GameEngine::legalActions(emptyDonDeck, "p1").empty());
  // Ten cards are more than enough, so the amount comes from the turn and not from the deck: 1 on
  // the starting turn, 2 on turn 2.
  EXPECT_EQ(GameEngine::legalActions(withDonDeck(emptyDonDeck, "p1", 10), "p1"),
            (std::vector<GameActionHint>{advanceHint("Add 1 DON", 1)}));
  // Only p2's DON deck is filled here while p1's stays empty, so the hint must come from the deck
  // of the active player.
  const GameState laterDon = withDonDeck(emptyDonDeck, "p2", 10).copyWith({.turnNumber = 2, .activePlayerId = "p2"});
  EXPECT_EQ(GameEngine::legalActions(laterDon, "p2"), (std::vector<GameActionHint>{advanceHint("Add 2 DON", 2, "p2")}));

  // These two phases hold no choice for the active player, so the list stays empty even for p1.
  for (const GamePhase phase : {GamePhase::refresh, GamePhase::end}) {
    EXPECT_TRUE(GameEngine::legalActions(state.copyWith({.phase = phase}), "p1").empty());
  }
}

TEST(LegalActions, MainPhaseListsEndTurnThenPlaysThenDonForLeaderAndCharacters) {
  TestStateBuilder builder;
  // Two active DON and one rested DON. Only the active ones can pay, so the budget for the hand
  // below is 2, not 3.
  builder.costAreaDon("p1", 2);
  builder.costAreaDon("p1", 1, true);
  const BoardCard first = builder.character("p1", plainCharacter("TC-200", "First"));
  const BoardCard second = builder.character("p1", plainCharacter("TC-201", "Second"));
  const GameCard affordable = builder.hand("p1", plainCharacter("TC-202", "Affordable", 2));
  // Costs 3 against a budget of 2. It would be offered if the rested DON were counted by mistake.
  const GameCard tooDear = builder.hand("p1", plainCharacter("TC-203", "Too Dear", 3));
  // Costs nothing, yet must not be offered: the event has no ability that could be used in the
  // main phase.
  const GameCard event = builder.hand("p1", CardDefinition::event({.id = "TE-200", .name = "No Main", .cost = 0}));
  const GameCard free = builder.hand("p1", plainCharacter("TC-204", "Free", 0));
  const GameState state = builder.build();
  (void)tooDear, (void)event;

  // End Turn leads, then the payable hand cards in hand order, then the DON gifts with the leader
  // ahead of the characters in field order. Of the four hand cards, those costing 2 and 0 remain.
  EXPECT_EQ(GameEngine::legalActions(state, "p1"),
            (std::vector<GameActionHint>{
                hintOf(GameActionType::endTurn, "p1", "End Turn"),
                playHint(affordable, "Play Affordable"),
                playHint(free, "Play Free"),
                giveDonHint(state.playerById("p1").leader, true, "Give DON to Test Leader"),
                giveDonHint(first, false, "Give DON to First"),
                giveDonHint(second, false, "Give DON to Second"),
            }));
  // The main phase belongs to p1, so the other player gets no hints in it.
  EXPECT_TRUE(GameEngine::legalActions(state, "p2").empty());
}

TEST(LegalActions, MainPhaseAlwaysStartsWithEndTurnAndOffersPlaysOntoAFullField) {
  TestStateBuilder builder;
  // Five characters fill the field. The free card in hand must still be offered, so a full field
  // is no reason to hide a play.
  for (int i = 0; i < 5; ++i) builder.character("p1", plainCharacter("TC-205", "Veteran"));
  const GameCard free = builder.hand("p1", plainCharacter("TC-206", "Free", 0));
  const GameState state = builder.build();

  // No DON was put in the cost area, which is why no gift to the leader or the five characters
  // appears.
  EXPECT_EQ(GameEngine::legalActions(state, "p1"),
            (std::vector<GameActionHint>{hintOf(GameActionType::endTurn, "p1", "End Turn"),
                                         playHint(free, "Play Free")}));
  // The restriction names p1 and has a minimum base cost of -1, so it reaches even the character
  // that costs 0. End Turn is not touched by it.
  const GameState locked = state.copyWith({.characterPlayRestrictions = ImmutableList<CharacterPlayRestriction>{
                                               {.playerId = "p1", .sourceInstanceId = "p2:x", .minBaseCost = -1,
                                                .expiresAtEndOfTurnPlayerId = "p1"}}});
  EXPECT_EQ(GameEngine::legalActions(locked, "p1"),
            (std::vector<GameActionHint>{hintOf(GameActionType::endTurn, "p1", "End Turn")}));
}

TEST(LegalActions, AbilitiesFollowTheDonGiftsFromLeaderToStageWhenTheyCanBeActivated) {
  // Builds an Activate: Main ability. Without a second argument it has no cost, so nothing about
  // payment can keep it off the list.
  const auto activated = [](std::string key, ImmutableList<CostDefinition> costs = {}) {
    AbilityDefinition ability{.key = std::move(key), .window = AbilityWindow::activateMain};
    ability.costs = std::move(costs);
    return ability;
  };
  // No DON is added to the cost area, so there are no gifts and the abilities follow directly
  // after End Turn.
  TestStateBuilder builder;
  builder.leader("p1", CardDefinition::leader({.id = "TL-210", .name = "Signal Leader", .power = 5000, .life = 5,
                                               .abilities = {activated("tl-210-main")}}));
  CardDefinition lookout = plainCharacter("TC-210", "Lookout");
  // The first ability belongs to the moment of play and must not be listed. The second is paid by
  // resting the card itself, which makes the rested flag decide whether it is offered.
  lookout.abilities = {AbilityDefinition{.key = "tc-210-on-play", .window = AbilityWindow::onPlay},
                       activated("tc-210-rest", {CostDefinition{.action = CostAction::rest, .subject = CostSubject::source}})};
  // The builder returns a reference to its own card, so setting rested here reaches the state. It
  // has to happen before build is called.
  BoardCard& resting = builder.character("p1", lookout);
  resting.rested = true;
  // Same definition as the rested card, but left active, so its rest cost can be paid.
  const BoardCard active = builder.character("p1", lookout);
  // The stage uses the main window where the others use activateMain. It still gets the same kind
  // of hint with the same label.
  const StageCard stage = builder.stage(
      "p1", CardDefinition::stage({.id = "TS-210", .name = "Watchtower", .cost = 1,
                                   .abilities = {AbilityDefinition{.key = "ts-210-main", .window = AbilityWindow::main}}}));
  const GameState state = builder.build();

  const auto abilityHint = [](const std::string& source, const std::string& key) {
    GameActionHint hint = hintOf(GameActionType::activateAbility, "p1", "Activate: Main");
    hint.cardInstanceId = source;
    hint.abilityKey = key;
    return hint;
  };
  // Leader, then characters, then stage. The rested Lookout is missing because it cannot be rested
  // again to pay, and the on-play key appears nowhere.
  EXPECT_EQ(GameEngine::legalActions(state, "p1"),
            (std::vector<GameActionHint>{hintOf(GameActionType::endTurn, "p1", "End Turn"),
                                         abilityHint(state.playerById("p1").leader.card.instanceId, "tl-210-main"),
                                         abilityHint(active.card.instanceId, "tc-210-rest"),
                                         abilityHint(stage.card.instanceId, "ts-210-main")}));
}

// An Activate: Main whose conditions fail is neither offered nor accepted, on a Stage as on
// a Character: TW02-062's draw asks for the opponent's turn, never met in its own Main phase.
TEST(LegalActions, AnAbilityWhoseConditionsFailIsNotOfferedAndIsRefusedWithTheReason) {
  // The card comes from the built-in table, so the assertion has to stop the test before the
  // pointer is followed if the entry is ever gone.
  const CardDefinition* found = GameEngine::builtInCardTable().find("TW02-062");
  ASSERT_NE(found, nullptr);
  const CardDefinition bell = *found;
  ASSERT_EQ(bell.type, CardType::stage);
  // Gives the stage's abilities to a plain character, so the two cases differ in the kind of card
  // and in nothing about the ability.
  CardDefinition asCharacter = plainCharacter("TC-062", "Bell Ringer");
  asCharacter.abilities = bell.abilities;
  struct Case {
    const char* name;
    bool onStage;
  };
  for (const Case& c : {Case{"a Stage", true}, Case{"a Character", false}}) {
    TestStateBuilder builder;
    // Two active DON and a card in each deck rule out an unpaid cost or an empty deck as the
    // cause, leaving the conditions as the reason for the refusal.
    builder.costAreaDon("p1", 2);
    builder.deck("p1", plainCharacter("TF-001", "Deck card"));
    builder.deck("p2", plainCharacter("TF-001", "Deck card"));
    const std::string source =
        c.onStage ? builder.stage("p1", bell).card.instanceId : builder.character("p1", asCharacter).card.instanceId;
    const GameState state = builder.build();
    const auto hints = GameEngine::legalActions(state, "p1");
    EXPECT_TRUE(std::none_of(hints.begin(), hints.end(), [](const GameActionHint& hint) {
      return hint.type == GameActionType::activateAbility;
    })) << c.name;
    // Sends the action without going through the hints, so apply has to check the conditions
    // itself. The key must be one that the card really has, or another error could come first.
    const GameResult result = GameEngine::apply(
        state, GameAction{.type = GameActionType::activateAbility, .playerId = "p1", .cardInstanceId = source,
                          .abilityKey = "tw02-062-main-draw"});
    EXPECT_FALSE(result.accepted) << c.name;
    // The error is optional and is read on the next lines, so the test stops here if it is absent.
    ASSERT_TRUE(result.error) << c.name;
    EXPECT_EQ(result.error->code, "conditions_unmet") << c.name;
    EXPECT_EQ(result.error->message, "Ability conditions are not met.") << c.name;
  }
}

// One row of the table: the shape of a pending effect, the DON available to pay for it, and the
// answers expected.
struct PendingHintCase {
  const char* name;
  std::string zone;
  std::string key;
  bool optional;
  std::vector<CostDefinition> costs;
  bool costsPaid;
  // Goes into resolutionProgress. A value above 0 means the effect has already begun to resolve.
  std::int64_t progress;
  // Number of active DON in p1's cost area, which decides whether a cost of resting DON can be
  // paid.
  int activeDon;
  // Expected answers as type and label, in the order the engine must list them.
  std::vector<std::pair<GameActionType, std::string>> hints;
};

// Has no members of its own; it exists to give TEST_P its parameter type.
class PendingHintsTest : public ::testing::TestWithParam<PendingHintCase> {};

TEST_P(PendingHintsTest, OfferTheAnswersThePendingEffectWaitsFor) {
  const PendingHintCase& c = GetParam();
  TestStateBuilder builder;
  builder.costAreaDon("p1", c.activeDon);
  const GameState state = builder.build();
  const GameCard source = state.playerById("p1").leader.card;
  // The window is the same in all rows, so differences between their answers come from the zone,
  // key, costs and progress.
  AbilityDefinition ability{.key = c.key, .window = AbilityWindow::trigger};
  ability.optional = c.optional;
  ability.costs = ImmutableList<CostDefinition>(c.costs);
  const PendingEffect pending{.id = "pending-1", .ownerPlayerId = "p1", .resolverPlayerId = "p1",
                              .sourceCard = source, .sourceZone = c.zone, .ability = ability,
                              .costsPaid = c.costsPaid, .resolutionProgress = c.progress};

  std::vector<GameActionHint> expected;
  // Each expected answer also carries the instance id of the source card, so the rows need to list
  // only type and label.
  for (const auto& [type, label] : c.hints) {
    GameActionHint hint = hintOf(type, "p1", label);
    hint.cardInstanceId = source.instanceId;
    expected.push_back(hint);
  }
  EXPECT_EQ(GameEngine::legalActions(state.copyWith({.pendingEffects = ImmutableList<PendingEffect>{pending}}), "p1"),
            expected);
}

constexpr auto resolve = GameActionType::resolvePendingEffect;
constexpr auto decline = GameActionType::declinePendingEffect;
// A cost that consists of a choice and takes nothing from the player, so it can be met with no DON
// at all.
const CostDefinition choiceCost{.action = CostAction::choice, .subject = CostSubject::none};
const CostDefinition restDon{.action = CostAction::rest, .subject = CostSubject::don};
const CostDefinition donMinusTwo{.action = CostAction::donMinus, .subject = CostSubject::none, .amount = 2};

// A life effect offers Activate Trigger and Add to hand although it is not optional, while the
// life-damage key leaves just Add to hand. An unpaid rest-DON cost gives Pay cost with one active
// DON; with none, the optional effect can only be passed. A paid mandatory effect can only be
// resolved, even with no DON left. A donMinus of 2 at progress 1 has been started, so its decline
// is gone although the effect is optional.
INSTANTIATE_TEST_SUITE_P(
    Cases, PendingHintsTest,
    ::testing::Values(
        PendingHintCase{"lifeTrigger", "life", "tw-trigger", false, {}, false, 0, 0,
                        {{resolve, "Activate Trigger"}, {decline, "Add to hand"}}},
        PendingHintCase{"lifeDamageToHand", "life", "__life_damage_to_hand__", false, {}, false, 0, 0,
                        {{decline, "Add to hand"}}},
        PendingHintCase{"optionalActivationChoice", "leader", "tw-choice", true, {choiceCost}, false, 0, 0,
                        {{resolve, "Activate"}, {decline, "Pass"}}},
        PendingHintCase{"payableCost", "leader", "tw-cost", false, {restDon}, false, 0, 1, {{resolve, "Pay cost"}}},
        PendingHintCase{"unpayableCost", "leader", "tw-cost", true, {restDon}, false, 0, 0, {{decline, "Pass"}}},
        PendingHintCase{"optionalWithoutCosts", "leader", "tw-plain", true, {}, false, 0, 0,
                        {{resolve, "Resolve tw-plain"}, {decline, "Decline tw-plain"}}},
        PendingHintCase{"paidMandatory", "leader", "tw-paid", false, {restDon}, true, 0, 0,
                        {{resolve, "Resolve tw-paid"}}},
        PendingHintCase{"startedDonMinus", "leader", "tw-minus", true, {donMinusTwo}, false, 1, 0,
                        {{resolve, "Resolve tw-minus"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LegalActions, NobodyActsInATriggerStepAndOnlyTheDefenderInTheBlockStep) {
  const GameState state = TestStateBuilder().build();
  // Builds a leader-against-leader attack by p1 in which only the combat step varies, so the step
  // alone explains the result.
  const auto inStep = [&](CombatStep step) {
    return state.copyWith({.combat = CombatState{.attackerPlayerId = "p1", .defenderPlayerId = "p2",
                                                 .attackerInstanceId = state.players[0].leader.card.instanceId,
                                                 .attackerIsLeader = true,
                                                 .targetInstanceId = state.players[1].leader.card.instanceId,
                                                 .targetIsLeader = true, .step = step}});
  };
  // In the trigger step with no pending effect, neither the attacker nor the defender has a move.
  for (const char* player : {"p1", "p2"}) EXPECT_TRUE(GameEngine::legalActions(inStep(CombatStep::trigger), player).empty());
  // The attacker has no say in the block and counter steps, though it is still the attacker's
  // turn.
  EXPECT_TRUE(GameEngine::legalActions(inStep(CombatStep::block), "p1").empty());
  EXPECT_TRUE(GameEngine::legalActions(inStep(CombatStep::counter), "p1").empty());
}

TEST(CounterEventFlow, AnOptionalCostWithACardPickOrAnUnpayableCostNeedsNoFurtherChoice) {
  // The key is made from a copy of the id before the id is moved into the definition. Swapping the
  // two would build the key from a moved-from string.
  const auto counterEvent = [](std::string id, bool optional, CostDefinition cost) {
    AbilityDefinition ability{.key = id + "-counter", .window = AbilityWindow::counter};
    ability.optional = optional;
    ability.costs = {std::move(cost)};
    return CardDefinition::event({.id = std::move(id), .name = "Parry", .cost = 0, .abilities = {ability}});
  };
  const CostDefinition trashHandCard{.action = CostAction::trash, .subject = CostSubject::handCard};
  TestStateBuilder builder;
  const GameCard optionalPick = builder.hand("p1", counterEvent("TE-220", true, trashHandCard));
  // Demands three hand cards while p1's hand holds two, these events themselves, so the cost can't
  // be paid.
  const GameCard mandatoryUnpayable = builder.hand(
      "p1", counterEvent("TE-221", false, CostDefinition{.action = CostAction::trash, .subject = CostSubject::handCard,
                                                          .amount = 3}));
  const GameState state = builder.build();
  const GamePlayer& player = state.playerById("p1");
  for (const GameCard& card : {optionalPick, mandatoryUnpayable}) {
    const AbilityDefinition ability = state.definitionFor(card.publicId).abilities[0];
    // The action names no cost choice. The check must still accept both: the optional cost is
    // settled by picking a card, and the unpayable one leaves nothing to ask.
    EXPECT_TRUE(detail::counterEventHasSupportedUiFlow(state, {.type = GameActionType::activateCounter, .playerId = "p1"},
                                                       player, card, ability, player.costArea))
        << card.publicId;
  }
}

// The texts are compared in full because the hint tests above expect some of them word for word.
// An amount of 0 has its own text instead of "Draw 0", and pass and decline stay two different
// words for the same key.
TEST(ActionLabels, NameTheCardsAndTheAbilityKey) {
  EXPECT_EQ(detail::attackActionLabel("Rival Leader", "Deckhand"), "Attack Rival Leader with Deckhand");
  EXPECT_EQ(detail::resolvePendingActionLabel("tw01-001-main"), "Resolve tw01-001-main");
  EXPECT_EQ(detail::passPendingActionLabel("tw01-001-main"), "Pass tw01-001-main");
  EXPECT_EQ(detail::declinePendingActionLabel("tw01-001-main"), "Decline tw01-001-main");
  EXPECT_EQ(detail::drawActionLabel(0), "Skip draw");
  EXPECT_EQ(detail::giveDonActionLabel("Deckhand"), "Give DON to Deckhand");
}

}  // namespace engine_legal_actions_test
}  // namespace zelk::engine
