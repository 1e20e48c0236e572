/*
 * Tests what a player can do in the main phase: play a card, activate an ability on the field, or
 * give DON!! to a Leader or Character. A typical test fills a TestStateBuilder from mainPhase,
 * builds the state, forms a GameAction with playing, activating or givingTo, and hands both to
 * GameEngine::apply or to a function in detail. An outcome comes back as a GameResult with its own
 * state, so one built state can serve several independent attempts within a test. Accepted plays
 * are checked through zones, rested flags and queued effects, refusals through their exact code
 * and text. The tables of refusals also demand that the state comes back equal to the one passed
 * in.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "engine/engine_internal.h"
#include "game_engine.h"
#include "support/main_road_fixtures.h"

namespace zelk::engine {
namespace engine_main_actions_test {

using detail::ActionValidation;
using detail::ActionValidationMode;
using testing::abilityFor;
using testing::listener;
using testing::waitingForAnswer;
using testing::listeningCharacter;
using testing::listeningLeader;
using testing::pendingKeys;
using testing::plainCharacter;
using testing::TestStateBuilder;

// p1 in its main phase with a card in each deck, so that the rule state lets the match go on.
TestStateBuilder mainPhase() {
  // Returned as a builder and not as a state, so that a test can add its own cards and DON!!
  // before calling build().
  TestStateBuilder builder;
  builder.deck("p1", plainCharacter("TF-001", "Deck card"));
  builder.deck("p2", plainCharacter("TF-001", "Deck card"));
  return builder;
}

// The defaults describe the barest request: an empty don list means that no DON!! was chosen and
// payment picks them, and no replacement means that no Character was named for trashing. The
// player can differ from the card's owner, which the refusal cases rely on.
GameAction playing(const GameCard& card, ImmutableList<std::string> don = {},
                   std::optional<std::string> replacement = std::nullopt, std::string playerId = "p1") {
  return GameAction{.type = GameActionType::playCard, .playerId = std::move(playerId),
                    .cardInstanceId = card.instanceId, .replacementInstanceId = std::move(replacement),
                    .selectedDonIds = std::move(don)};
}

// The caller states whether the target is a Leader, and nothing here checks it against the id, so
// a test can send a mismatched pair. The order of don is kept, because attachment follows it.
GameAction givingTo(const std::string& targetInstanceId, bool isLeader, ImmutableList<std::string> don,
                    std::string playerId = "p1") {
  return GameAction{.type = GameActionType::giveDon, .playerId = std::move(playerId),
                    .targetInstanceId = targetInstanceId, .targetIsLeader = isLeader,
                    .selectedDonIds = std::move(don)};
}

// Keeps the order of the area, so comparing two results also catches DON!! that were moved and not
// just lost.
std::vector<std::string> donIds(const ImmutableList<DonCard>& area) {
  std::vector<std::string> ids;
  for (const auto& don : area) ids.push_back(don.id);
  return ids;
}

// Gives flags by position with no ids. Tests pair it with donIds where they must also show that
// the DON!! kept their places.
std::vector<bool> restedFlags(const ImmutableList<DonCard>& area) {
  std::vector<bool> flags;
  for (const auto& don : area) flags.push_back(don.rested);
  return flags;
}

// The two ASSERT lines protect the reads of result.error below. They leave this helper only, so
// the calling test carries on after a failure. The message is compared as whole text, so rewording
// one in the engine means changing it here too.
void expectRejected(const GameResult& result, const std::string& code, const std::string& message) {
  ASSERT_FALSE(result.accepted);
  ASSERT_TRUE(result.error);
  EXPECT_EQ(result.error->code, code);
  EXPECT_EQ(result.error->message, message);
}

// The counterpart of expectRejected for a bare validation. Nothing optional is dereferenced, so
// all three checks can run even when the first one fails.
void expectInvalid(const ActionValidation& validation, const std::string& code, const std::string& message) {
  EXPECT_FALSE(validation.isValid());
  EXPECT_EQ(validation.code, code);
  EXPECT_EQ(validation.message, message);
}

// Built on the first call and kept for the whole run, so the reference stays valid. Several tests
// count on the cost of 3: the expected rested flags, the "exactly 3" message and the reduction
// arithmetic all change with it.
const CardDefinition& recruit() {
  static const CardDefinition card = plainCharacter("TC-100", "Recruit", 3);
  return card;
}

// ---- paying a card's cost

struct PaymentCase {
  // Becomes the last part of the test name, so it must be unique in the table and use just
  // letters, digits and underscores.
  const char* name;
  std::int64_t cost;
  std::vector<bool> rested;           // the cost area, one DON!! per entry
  // An empty list means no choice was made, which leaves the pick to payCardCost.
  std::vector<std::string> chosen;    // ids "d1".."dN"
  // No value means the payment must succeed. With a value, restedAfter is not read, which is why
  // the failing cases leave it empty.
  std::optional<std::string> error;
  std::vector<bool> restedAfter;      // when paid
};

// Holds no state of its own; it exists to tie TEST_P to the PaymentCase table.
class CardCostPaymentTest : public ::testing::TestWithParam<PaymentCase> {};

TEST_P(CardCostPaymentTest, RestsExactlyTheChosenOrFirstActiveDon) {
  const PaymentCase& c = GetParam();
  std::vector<DonCard> area;
  // Ids count from 1 while the vector counts from 0, so rested[0] belongs to "d1".
  for (std::size_t i = 0; i < c.rested.size(); ++i) {
    area.push_back(DonCard{.id = "d" + std::to_string(i + 1), .rested = c.rested[i]});
  }
  // Only the cost area matters to the payment, so a default player is taken and that one field
  // replaced.
  const GamePlayer player =
      TestStateBuilder().build().playerById("p1").copyWith({.costArea = ImmutableList<DonCard>(area)});

  const detail::CardCostPayment payment =
      detail::payCardCost(player, c.cost, ImmutableList<std::string>(c.chosen));

  // Compares the optionals themselves, so an unexpected error and a missing one both fail here.
  EXPECT_EQ(payment.error, c.error);
  if (c.error) {
    // A refused payment must hand back the area as it was, with no DON!! rested for part of the
    // cost.
    EXPECT_EQ(payment.costArea, player.costArea);
  } else {
    // Paying turns DON!! to rested where they lie: same ids, same order, and just the flags
    // differ.
    EXPECT_EQ(donIds(payment.costArea), donIds(player.costArea));
    EXPECT_EQ(restedFlags(payment.costArea), c.restedAfter);
  }
}

// In firstActiveSkipsRested, d1 is already rested, so a cost of 3 takes d2, d3 and d4 and leaves
// d5 active. The failing cases isolate one rule: repeated sends two entries for a cost of 2, so
// the count is right and the duplicate is what fails, and restedChosen has two active DON!!
// available, so the cost itself could be met.
INSTANTIATE_TEST_SUITE_P(
    Cases, CardCostPaymentTest,
    ::testing::Values(
        PaymentCase{"freeWithoutChoice", 0, {false, false}, {}, std::nullopt, {false, false}},
        PaymentCase{"freeWithChoice", 0, {false}, {"d1"}, "Choose exactly 0 DON!!.", {}},
        PaymentCase{"firstActiveSkipsRested", 3, {true, false, false, false, false}, {}, std::nullopt,
                    {true, true, true, true, false}},
        PaymentCase{"chosenInAnyOrder", 2, {false, false, false}, {"d3", "d1"}, std::nullopt, {true, false, true}},
        PaymentCase{"notEnoughActive", 3, {true, false, false}, {}, "Not enough active DON!!.", {}},
        PaymentCase{"wrongCount", 3, {false, false, false}, {"d1", "d2"}, "Choose exactly 3 DON!!.", {}},
        PaymentCase{"repeated", 2, {false, false, false}, {"d1", "d1"}, "Choose each DON!! only once.", {}},
        PaymentCase{"restedChosen", 2, {true, false, false}, {"d1", "d2"}, "Chosen DON!! must be active.", {}},
        PaymentCase{"foreignChosen", 1, {false}, {"p2:don:9"}, "Chosen DON!! must be active.", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- playing cards

TEST(PlayCard, CostZeroRestsNothingAndRefusesChosenDon) {
  // Two active DON!! are present although the card is free, so the test can show that neither is
  // touched.
  TestStateBuilder builder = mainPhase();
  builder.costAreaDon("p1", 2);
  const GameCard scout = builder.hand("p1", plainCharacter("TC-101", "Scout", 0));
  const GameState state = builder.build();
  const std::string don = state.playerById("p1").costArea[0].id;

  // A cost of 0 still has its choice counted: one chosen DON!! is one too many, and the play is
  // refused instead of the extra being ignored.
  expectRejected(GameEngine::apply(state, playing(scout, {don})), "cost_unpaid", "Choose exactly 0 DON!!.");

  const GameResult played = GameEngine::apply(state, playing(scout));
  ASSERT_TRUE(played.accepted);
  const GamePlayer& p1 = played.state.playerById("p1");
  EXPECT_EQ(restedFlags(p1.costArea), (std::vector<bool>{false, false}));
  ASSERT_EQ(p1.characters.size(), 1u);
  // Compares the whole card, so the instance that left the hand must be the one on the field.
  EXPECT_EQ(p1.characters[0].card, scout);
  EXPECT_TRUE(p1.hand.empty());
}

TEST(PlayCard, CostThreeWithoutChoiceRestsTheFirstThreeActiveDon) {
  TestStateBuilder builder = mainPhase();
  // The rested DON!! is added first, so the first active one sits at index 1 and a payment that
  // simply took the first three entries would be caught.
  builder.costAreaDon("p1", 1, true);
  builder.costAreaDon("p1", 4);
  const GameCard card = builder.hand("p1", recruit());
  const GameState state = builder.build();
  const auto& area = state.playerById("p1").costArea;

  const GameResult played = GameEngine::apply(state, playing(card));
  ASSERT_TRUE(played.accepted);
  // The first flag was set before the play; the next three are the payment for the cost of 3, and
  // the fifth DON!! stays active.
  EXPECT_EQ(restedFlags(played.state.playerById("p1").costArea), (std::vector<bool>{true, true, true, true, false}));
  EXPECT_EQ(donIds(played.state.playerById("p1").costArea), donIds(area));

  // Both chosen DON!! are active, and enough active ones exist to pay, so the refusal comes from
  // choosing two for a cost of 3. A partial choice is not topped up.
  expectRejected(GameEngine::apply(state, playing(card, {area[1].id, area[2].id})), "cost_unpaid",
                 "Choose exactly 3 DON!!.");
}

TEST(PlayCard, FullFieldNeedsAValidReplacementOnlyWhenSubmitted) {
  TestStateBuilder builder = mainPhase();
  builder.costAreaDon("p1", 3);
  // Five Characters fill the field, so a sixth can enter only by taking the place of one of them.
  for (int i = 0; i < 5; ++i) builder.character("p1", plainCharacter("TC-102", "Veteran", 2));
  // The Stage and the rival Character are there to be offered as wrong replacements below.
  builder.stage("p1", CardDefinition::stage({.id = "TS-100", .name = "Harbour", .cost = 1}));
  builder.character("p2", plainCharacter("TC-103", "Rival", 2));
  const GameCard card = builder.hand("p1", recruit());
  const GameState state = builder.build();
  const GamePlayer& p1 = state.playerById("p1");

  // Intent mode asks whether the card could be played before the details are settled, so the
  // missing replacement is no obstacle yet. Submitting the same action through apply does require
  // it.
  EXPECT_TRUE(detail::validatePlayCardAction(state, playing(card), ActionValidationMode::intent).isValid());
  expectRejected(GameEngine::apply(state, playing(card)), "replacement_required",
                 "Choose a Character to trash before playing this card.");
  // A replacement must be one of the player's own Characters. The own Stage, an opposing Character
  // and an unknown id all get the same answer.
  for (const std::string& wrong : {p1.stage->card.instanceId, state.playerById("p2").characters[0].card.instanceId,
                                   std::string("nowhere")}) {
    expectRejected(GameEngine::apply(state, playing(card, {}, wrong)), "bad_replacement", "Character not found.");
  }

  // Taken from the middle of the row, so the checks below can tell replacing from dropping the
  // first or last Character.
  const GameCard replaced = p1.characters[1].card;
  const GameResult played = GameEngine::apply(state, playing(card, {}, replaced.instanceId));
  ASSERT_TRUE(played.accepted);
  const GamePlayer& after = played.state.playerById("p1");
  // One leaves and one enters, so the count stays at five. The new Character joins at the end of
  // the row and does not take over the freed position.
  EXPECT_EQ(after.characters.size(), 5u);
  EXPECT_EQ(after.characters.back().card, card);
  EXPECT_EQ(after.trash.back(), replaced);
}

TEST(PlayCard, CharacterEntersWithItsOnPlayQueuedUnlessPlacedQuietly) {
  TestStateBuilder builder = mainPhase();
  builder.costAreaDon("p1", 2);
  // With the ability wrapped in waitingForAnswer, it is still in the queue after apply returns,
  // where pendingKeys can see it.
  const GameCard card = builder.hand("p1", listeningCharacter("TC-104", {waitingForAnswer(listener(AbilityWindow::onPlay, "greet"))}));
  const GameState state = builder.build();

  const GameResult played = GameEngine::apply(state, playing(card));
  ASSERT_TRUE(played.accepted);
  EXPECT_EQ(pendingKeys(played.state), (std::vector<std::string>{"greet"}));
  // The Character records the turn it entered, taken from the state before the play.
  EXPECT_EQ(played.state.playerById("p1").characters[0].playedTurnNumber, state.turnNumber);

  // Starts again from the unplayed state and calls the placement step directly. With both closing
  // flags false the card still reaches the field, but its On Play ability is not queued.
  const GameResult quiet =
      detail::placePermanentCard(state, playing(card), card, state.definitionFor(card.publicId), false, false);
  ASSERT_TRUE(quiet.accepted);
  EXPECT_TRUE(quiet.state.pendingEffects.empty());
  EXPECT_EQ(quiet.state.playerById("p1").characters[0].card, card);
}

TEST(PlayCard, EventWithMainGoesToTrashAndQueuesItsAbility) {
  TestStateBuilder builder = mainPhase();
  builder.costAreaDon("p1", 2);
  const GameCard order = builder.hand(
      "p1", CardDefinition::event({.id = "TE-100", .name = "Sudden Order", .cost = 1,
                                   .abilities = {waitingForAnswer(abilityFor(AbilityWindow::main, "sudden-order"))}}));
  // Costs 0, so payment cannot be the reason when this card is refused below.
  const GameCard counterOnly = builder.hand(
      "p1", CardDefinition::event({.id = "TE-101", .name = "Parry", .cost = 0,
                                   .abilities = {abilityFor(AbilityWindow::counter, "parry")}}));
  const GameState state = builder.build();

  const GameResult played = GameEngine::apply(state, playing(order));
  ASSERT_TRUE(played.accepted);
  const GamePlayer& p1 = played.state.playerById("p1");
  EXPECT_EQ(p1.trash.back(), order);
  // The Event costs 1, so the first of the two DON!! is rested and the second stays active.
  EXPECT_EQ(restedFlags(p1.costArea), (std::vector<bool>{true, false}));
  ASSERT_EQ(played.state.pendingEffects.size(), 1u);
  EXPECT_EQ(played.state.pendingEffects[0].ability.key, "sudden-order");
  // The Event is already in the trash when its ability is queued, so the pending effect names that
  // zone as its source.
  EXPECT_EQ(played.state.pendingEffects[0].sourceZone, "trash");
  EXPECT_EQ(played.state.pendingEffects[0].sourceCard, order);
  // The Event-activated event waits until the queued ability resolves.
  EXPECT_TRUE(played.state.eventBaseCostsActivatedThisTurn.empty());
  // The pending effect carries who activated the Event and its base cost, here 1, so that both are
  // still known once the ability has resolved.
  EXPECT_EQ(played.state.pendingEffects[0].afterResolutionEventActivatorId, "p1");
  EXPECT_EQ(played.state.pendingEffects[0].afterResolutionEventBaseCost, 1);

  // Uses the original state, where no effect is pending, so the lack of a main ability is what
  // stops this Event.
  expectRejected(GameEngine::apply(state, playing(counterOnly)), "not_playable_event",
                 "This Event has no [Main] effect.");
}

TEST(PlayCard, StageTakesTheStageSlotAndIsPaidFor) {
  TestStateBuilder builder = mainPhase();
  builder.costAreaDon("p1", 1);
  const GameCard harbour = builder.hand("p1", CardDefinition::stage({.id = "TS-101", .name = "Harbour", .cost = 1}));
  const GameState state = builder.build();

  const GameResult played = GameEngine::apply(state, playing(harbour));
  ASSERT_TRUE(played.accepted);
  const GamePlayer& p1 = played.state.playerById("p1");
  // Stops the test before the optional stage is read when the slot is empty.
  ASSERT_TRUE(p1.stage);
  EXPECT_EQ(p1.stage->card, harbour);
  EXPECT_TRUE(p1.costArea[0].rested);
}

TEST(PlayCard, ConsumesOnlyTheOwnReductionsThatReachTheCard) {
  TestStateBuilder builder = mainPhase();
  // Two DON!! cannot pay the printed cost of 3, so the play succeeds only if reductions apply.
  builder.costAreaDon("p1", 2);
  const GameCard card = builder.hand("p1", recruit());
  GameState state = builder.build();
  // Two entries belong to p1 and have no filter, so they reach the card. Of the other two, one is
  // limited to a name that Recruit does not have, and one belongs to p2.
  const TemporaryCostReduction reaches{.ownerPlayerId = "p1", .sourceInstanceId = "p1:src", .amount = 1};
  const TemporaryCostReduction otherName{.ownerPlayerId = "p1", .sourceInstanceId = "p1:src", .amount = 1,
                                         .filter = EffectFilter{.names = {"Someone Else"}}};
  const TemporaryCostReduction opponents{.ownerPlayerId = "p2", .sourceInstanceId = "p2:src", .amount = 1};
  const TemporaryCostReduction alsoReaches{.ownerPlayerId = "p1", .sourceInstanceId = "p1:other", .amount = 1};
  // The entries that apply stand first and last, so using them up must pick them out one by one
  // and keep the order of the two between them.
  state = state.copyWith({.temporaryCostReductions = ImmutableList<TemporaryCostReduction>{reaches, otherName,
                                                                                             opponents, alsoReaches}});

  const GameResult played = GameEngine::apply(state, playing(card));
  ASSERT_TRUE(played.accepted);
  // Both own reductions lower the cost, and both are used up.
  EXPECT_EQ(restedFlags(played.state.playerById("p1").costArea), (std::vector<bool>{true, false}));
  EXPECT_EQ(played.state.temporaryCostReductions, (ImmutableList<TemporaryCostReduction>{otherName, opponents}));
}

TEST(PlayCard, RejectsWithTheFirstFailedRule) {
  TestStateBuilder builder = mainPhase();
  // Free on purpose: no DON!! are added in this test, so a card with a cost would bring payment
  // into the cases about other rules.
  const GameCard card = builder.hand("p1", plainCharacter("TC-105", "Cheap", 0));
  const GameCard leaderCard = builder.hand("p1", CardDefinition::leader({.id = "TL-100", .name = "Spare Leader",
                                                                         .power = 5000, .life = 5}));
  const GameCard costly = builder.hand("p1", plainCharacter("TC-106", "Costly", 4));
  const GameCard opponentsCard = builder.hand("p2", plainCharacter("TC-105", "Cheap", 0));
  const GameState state = builder.build();
  // The minimum base cost selects the refusal. With -1 the player is told that no cards can be
  // played from hand this turn; with 0 the limit covers Characters costing 0 or more, which
  // includes the free one used here.
  const auto restricted = [&](std::int64_t minBaseCost) {
    return state.copyWith({.characterPlayRestrictions = ImmutableList<CharacterPlayRestriction>{
                               {.playerId = "p1", .sourceInstanceId = "p2:x", .minBaseCost = minBaseCost,
                                .expiresAtEndOfTurnPlayerId = "p1"}}});
  };
  GameAction noCard = playing(card);
  noCard.cardInstanceId.reset();

  struct Case {
    GameState state;
    GameAction action;
    std::string code;
    std::string message;
  };
  // The p9 case shows that an unknown player is reported as such and not as playing out of turn,
  // although p9 is not the active player either.
  const std::vector<Case> cases{
      {state, playing(card, {}, std::nullopt, "p2"), "not_your_turn", "It is not your turn."},
      {state, playing(card, {}, std::nullopt, "p9"), "unknown_player", "Unknown player."},
      {state.copyWith({.phase = GamePhase::don}), playing(card), "bad_phase",
       "This action is only available during the Main phase."},
      {state, noCard, "missing_card", "Choose a card."},
      {state, playing(opponentsCard), "card_not_in_hand", "The card is not in this player hand."},
      {restricted(-1), playing(card), "not_playable_character", "This player cannot play cards from hand this turn."},
      {restricted(0), playing(card), "not_playable_character", "This Character cannot be played now."},
      {state, playing(leaderCard), "leader_not_playable", "Leader cards cannot be played from hand."},
      {state, playing(costly), "cost_unpaid", "Not enough active DON!!."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code + ": " + c.message);
    // The validator in intent mode and playCard must give the same code and text, so a card
    // refused on submission is refused here beforehand for the same reason.
    expectInvalid(detail::validatePlayCardAction(c.state, c.action, ActionValidationMode::intent), c.code, c.message);
    const GameResult result = detail::playCard(c.state, c.action);
    expectRejected(result, c.code, c.message);
    // The refused result still carries a state, and it must equal the input.
    EXPECT_EQ(result.state, c.state);
  }
}

// ---- activating abilities

GameAction activating(const std::string& sourceInstanceId, std::optional<std::string> abilityKey,
                      std::string playerId = "p1") {
  // The source travels in cardInstanceId, the field that playing uses for a hand card. The key is
  // optional so that a test can leave it out.
  return GameAction{.type = GameActionType::activateAbility, .playerId = std::move(playerId),
                    .cardInstanceId = sourceInstanceId, .abilityKey = std::move(abilityKey)};
}

AbilityDefinition activated(std::string key, ImmutableList<CostDefinition> costs = {},
                            ImmutableList<EffectDefinition> effects = {}, bool oncePerTurn = false) {
  // Left to its defaults, this gives a free, repeatable ability with no effects, so a test adds
  // just the part it is about.
  AbilityDefinition ability = abilityFor(AbilityWindow::activateMain, std::move(key), std::move(effects));
  ability.costs = std::move(costs);
  ability.oncePerTurn = oncePerTurn;
  return ability;
}

CardDefinition withAbilities(CardDefinition definition, ImmutableList<AbilityDefinition> abilities) {
  // Replaces the whole list and does not add to it. The definition was taken by value, so the
  // caller's own copy is unaffected.
  definition.abilities = std::move(abilities);
  return definition;
}

// A condition read when activating: the source needs a power no card has.
AbilityCondition unreachablePower() {
  return AbilityCondition{.type = AbilityConditionType::sourcePowerAtLeast, .amount = 99000};
}

// Plays forced steps and the first hint of whoever must act until p1's next main phase.
GameState untilNextMainOfP1(GameState state) {
  state = GameEngine::apply(state, GameAction{.type = GameActionType::endTurn, .playerId = "p1"}).state;
  // The cap of 50 steps ends the walk if the match never gets back to p1, so a stuck state fails
  // the test and does not hang it.
  for (int step = 0; step < 50; ++step) {
    // Forced steps go first, so the main phase is returned once nothing is left to happen without
    // a decision.
    if (auto forced = GameEngine::nextNoDecisionAction(state)) {
      state = GameEngine::apply(state, *forced).state;
      continue;
    }
    if (state.activePlayerId == "p1" && state.phase == GamePhase::main) return state;
    // An empty name stands in when there is no active player. If no hints come back, nobody can
    // move the match on and the loop gives up.
    const std::vector<GameActionHint> hints = GameEngine::legalActions(state, state.activePlayerId.value_or(""));
    if (hints.empty()) break;
    // Copies just the type and the player from the hint, so this moves on only through actions
    // that need no card, target or choice.
    state = GameEngine::apply(state, {.type = hints[0].type, .playerId = hints[0].playerId}).state;
  }
  // ADD_FAILURE is used because the fatal gtest macros cannot appear in a function that returns a
  // value.
  ADD_FAILURE() << "p1's next main phase was not reached";
  return state;
}

TEST(ActivateAbility, QueuesTheAbilityAsAPendingEffectFromTheFieldOrTheStage) {
  TestStateBuilder builder = mainPhase();
  const std::string leader =
      builder.leader("p1", listeningLeader("TL-110", {waitingForAnswer(activated("tl-110-main"))})).card.instanceId;
  const std::string character =
      builder.character("p1", withAbilities(plainCharacter("TC-110", "Signaller"), {waitingForAnswer(activated("tc-110-main"))}))
          .card.instanceId;
  // The Stage's ability sits in the main window, unlike the activateMain window of the two above,
  // and activating must accept it as well.
  const std::string stage =
      builder
          .stage("p1", CardDefinition::stage({.id = "TS-110", .name = "Lighthouse", .cost = 1,
                                              .abilities = {waitingForAnswer(abilityFor(AbilityWindow::main, "ts-110-main"))}}))
          .card.instanceId;
  const GameState state = builder.build();

  // A Leader and a Character both count as "field", while a Stage has a zone name of its own. Each
  // source is activated from the same starting state, so one pending effect is expected every
  // time.
  for (const auto& [source, key, zone] : std::vector<std::tuple<std::string, std::string, std::string>>{
           {leader, "tl-110-main", "field"}, {character, "tc-110-main", "field"}, {stage, "ts-110-main", "stage"}}) {
    SCOPED_TRACE(key);
    const GameResult result = GameEngine::apply(state, activating(source, key));
    // The streamed error is evaluated only when the assertion fails, so an accepted result with no
    // error is never dereferenced.
    ASSERT_TRUE(result.accepted) << result.error->code;
    ASSERT_EQ(result.state.pendingEffects.size(), 1u);
    const PendingEffect& pending = result.state.pendingEffects[0];
    EXPECT_EQ(pending.ability.key, key);
    EXPECT_EQ(pending.sourceCard.instanceId, source);
    EXPECT_EQ(pending.sourceZone, zone);
    EXPECT_EQ(pending.ownerPlayerId, "p1");
  }
}

TEST(ActivateAbility, AOncePerTurnAbilityIsRefusedAfterItsUseUntilTheNextRefresh) {
  TestStateBuilder builder = mainPhase();
  // Brings each deck to five cards, so that neither runs out while the match passes through p2's
  // turn.
  for (int i = 0; i < 4; ++i) {
    builder.deck("p1", plainCharacter("TF-001", "Deck card"));
    builder.deck("p2", plainCharacter("TF-001", "Deck card"));
  }
  const AbilityDefinition once = activated("tc-111-once", {}, {}, true);
  const std::string source =
      builder.character("p1", withAbilities(plainCharacter("TC-111", "Captain"), {once})).card.instanceId;
  // Marks the ability as used by writing its key directly, in the form source id, two colons,
  // ability key. A change to that form must be made here too.
  const GameState used =
      builder.build().copyWith({.usedOncePerTurnKeys = ImmutableList<std::string>{source + "::tc-111-once"}});

  expectRejected(GameEngine::apply(used, activating(source, "tc-111-once")), "once_per_turn_used",
                 "This once-per-turn ability has already been used.");
  // The walk must clear the key on the way back to p1, or the same activation would be refused
  // again.
  const GameState nextTurn = untilNextMainOfP1(used);
  EXPECT_TRUE(GameEngine::apply(nextTurn, activating(source, "tc-111-once")).accepted);
}

// The queue drops an activated ability whose conditions fail, from a Stage as from a
// Character, so neither is accepted.
TEST(ActivateAbility, AStageAbilityMeetsTheActivationConditionsThatACharacterMustMeet) {
  TestStateBuilder builder = mainPhase();
  // One definition goes on both cards, so a difference between the two answers could come only
  // from the kind of source.
  AbilityDefinition gated = activated("gated");
  gated.conditions = {unreachablePower()};
  const std::string character =
      builder.character("p1", withAbilities(plainCharacter("TC-112", "Weakling"), {gated})).card.instanceId;
  const std::string stage =
      builder.stage("p1", CardDefinition::stage({.id = "TS-112", .name = "Tower", .cost = 1, .abilities = {gated}}))
          .card.instanceId;
  const GameState state = builder.build();

  expectInvalid(detail::validateActivateAbilityAction(state, activating(character, "gated")), "conditions_unmet",
                "Ability conditions are not met.");
  expectInvalid(detail::validateActivateAbilityAction(state, activating(stage, "gated")), "conditions_unmet",
                "Ability conditions are not met.");
}

TEST(ActivateAbility, RejectsWithTheFirstFailedRuleAndKeepsTheState) {
  TestStateBuilder builder = mainPhase();
  // A choice without options leaves nothing to pick and is refused, while the one with two options
  // is accepted at the end of this test.
  const EffectDefinition noModes({.type = EffectType::chooseOne});
  const EffectDefinition twoModes(
      {.type = EffectType::chooseOne, .choiceOptions = {{.id = "a", .label = "A"}, {.id = "b", .label = "B"}}});
  // One card carries all the abilities, so most cases below differ only in the key they send.
  const CardDefinition signaller = withAbilities(
      plainCharacter("TC-113", "Signaller"),
      {activated("plain"), abilityFor(AbilityWindow::onPlay, "on-play"),
       activated("rest-self", {CostDefinition{.action = CostAction::rest, .subject = CostSubject::source}}),
       activated("no-modes", {}, {noModes}), activated("two-modes", {}, {twoModes})});
  BoardCard& rested = builder.character("p1", signaller);
  // Rested before the state is built, so the rest-self ability cannot pay its cost: its source has
  // no rest left to give.
  rested.rested = true;
  const std::string source = rested.card.instanceId;
  const std::string rival = builder.character("p2", signaller).card.instanceId;
  const GameState state = builder.build();
  // The "plain" ability has no conditions of its own, yet negating its source makes it fail under
  // the same code as an unmet condition.
  const GameState negated =
      state.copyWith({.negatedEffectThisTurnInstanceIds = ImmutableList<std::string>{source}});

  struct Case {
    GameState state;
    GameAction action;
    std::string code;
    std::string message;
  };
  // The rival's card has the same "plain" ability, so that case turns on whose card it is. A key
  // from another window, on-play, is answered just like a key that does not exist.
  const std::vector<Case> cases{
      {state.copyWith({.phase = GamePhase::draw}), activating(source, "plain"), "bad_phase",
       "This action is only available during the Main phase."},
      {state, activating(source, "plain", "p2"), "not_your_turn", "It is not your turn."},
      {state, activating(source, std::nullopt), "missing_ability", "Choose an ability."},
      {state, activating(rival, "plain"), "source_not_found", "Source card not found."},
      {state, activating(source, "on-play"), "ability_not_found", "Ability not found."},
      {state, activating(source, "elsewhere"), "ability_not_found", "Ability not found."},
      {negated, activating(source, "plain"), "conditions_unmet", "Ability conditions are not met."},
      {state, activating(source, "rest-self"), "cost_unavailable", "This ability cost cannot be paid."},
      {state, activating(source, "no-modes"), "cost_unavailable", "This ability has no available mode."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code + ": " + c.message);
    const GameResult result = detail::activateAbility(c.state, c.action);
    expectRejected(result, c.code, c.message);
    EXPECT_EQ(result.state, c.state);
  }
  // The action names no mode, and validation still passes: having modes to choose from is enough
  // at this point.
  EXPECT_TRUE(detail::validateActivateAbilityAction(state, activating(source, "two-modes")).isValid());
}

// ---- giving DON!!

TEST(GiveDon, AttachesInSelectionOrderAndKeepsTheRestOfTheCostArea) {
  TestStateBuilder builder = mainPhase();
  // Gives the Leader an ability that reacts to receiving DON!!, used by the second half of the
  // test.
  builder.leader("p1", listeningLeader("TL-101", {waitingForAnswer(listener(AbilityWindow::onDonGiven, "thanks"))}));
  builder.character("p1", plainCharacter("TC-107", "First"));
  builder.character("p1", plainCharacter("TC-108", "Second"));
  builder.costAreaDon("p1", 4);
  const GameState state = builder.build();
  const GamePlayer& p1 = state.playerById("p1");
  const auto& area = p1.costArea;
  const std::string second = p1.characters[1].card.instanceId;

  // Sends the third DON!! before the first, so that attachment in selection order can be told from
  // attachment in area order.
  const GameResult toCharacter = GameEngine::apply(state, givingTo(second, false, {area[2].id, area[0].id}));
  ASSERT_TRUE(toCharacter.accepted);
  const GamePlayer& after = toCharacter.state.playerById("p1");
  EXPECT_EQ(after.characters[1].card.instanceId, second);
  EXPECT_EQ(after.characters[1].attachedDonIds.vector(), (std::vector<std::string>{area[2].id, area[0].id}));
  // Given DON!! leave the cost area altogether instead of being rested, and the two that stay keep
  // their order.
  EXPECT_EQ(donIds(after.costArea), (std::vector<std::string>{area[1].id, area[3].id}));

  // Built on the original state and not on the previous result, so all four DON!! are in the cost
  // area again.
  const GameResult toLeader = GameEngine::apply(state, givingTo(p1.leader.card.instanceId, true, {area[3].id}));
  ASSERT_TRUE(toLeader.accepted);
  EXPECT_EQ(toLeader.state.playerById("p1").leader.attachedDonIds.vector(), (std::vector<std::string>{area[3].id}));
  EXPECT_EQ(pendingKeys(toLeader.state), (std::vector<std::string>{"thanks"}));
}

TEST(GiveDon, IntentNeedsOnlyAnActiveDonAndATarget) {
  TestStateBuilder builder = mainPhase();
  builder.costAreaDon("p1", 1, true);
  builder.costAreaDon("p1", 1);
  const GameState state = builder.build();
  const std::string leader = state.playerById("p1").leader.card.instanceId;

  // No DON!! is selected, but one active DON!! exists, which is all that intent mode asks for
  // beyond a valid target.
  EXPECT_TRUE(detail::validateGiveDonAction(state, givingTo(leader, true, {}), ActionValidationMode::intent).isValid());

  const GamePlayer& p1 = state.playerById("p1");
  // Cuts the cost area down to its first entry, the rested one, so that nothing is left to give.
  const GameState allRested = state.copyWith({.players = detail::replacePlayer(
      state.players, p1.copyWith({.costArea = ImmutableList<DonCard>{p1.costArea[0]}}))});
  expectInvalid(detail::validateGiveDonAction(allRested, givingTo(leader, true, {}), ActionValidationMode::intent),
                "missing_don", "Choose at least one active DON!! to give.");
}

TEST(GiveDon, RejectsBadTargetsAndBadSelections) {
  TestStateBuilder builder = mainPhase();
  builder.character("p1", plainCharacter("TC-109", "Own"));
  builder.character("p2", plainCharacter("TC-110", "Theirs"));
  // The rested DON!! is added first, which is why index 0 is the rested one and index 1 an active
  // one below.
  builder.costAreaDon("p1", 1, true);
  builder.costAreaDon("p1", 2);
  const GameState state = builder.build();
  const GamePlayer& p1 = state.playerById("p1");
  const std::string leader = p1.leader.card.instanceId;
  const std::string own = p1.characters[0].card.instanceId;
  const std::string rested = p1.costArea[0].id;
  const std::string active = p1.costArea[1].id;

  struct Case {
    GameAction action;
    std::string code;
    std::string message;
  };
  // The target cases send a valid DON!!, so the target alone is at fault: a Character marked as
  // Leader, a Leader marked as Character, and an opposing Character. The selection cases use a
  // valid target, and one rested DON!! next to an active one is enough to refuse the whole
  // selection.
  const std::vector<Case> cases{
      {givingTo(leader, true, {active}, "p9"), "unknown_player", "Unknown player."},
      {givingTo(own, true, {active}), "bad_target", "Leader not found."},
      {givingTo(leader, false, {active}), "bad_target", "Character not found."},
      {givingTo(state.playerById("p2").characters[0].card.instanceId, false, {active}), "bad_target",
       "Character not found."},
      {givingTo(own, false, {}), "missing_don", "Choose at least one active DON!! to give."},
      {givingTo(own, false, {active, active}), "duplicate_don", "Choose each DON!! only once."},
      {givingTo(own, false, {active, rested}), "invalid_don", "Only active DON!! in the cost area can be given."},
      {givingTo(own, false, {"p2:don:1"}), "invalid_don", "Only active DON!! in the cost area can be given."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code + ": " + c.message);
    const GameResult result = detail::giveDon(state, c.action);
    expectRejected(result, c.code, c.message);
    // A refused gift moves nothing, not even the active DON!! in a mixed selection.
    EXPECT_EQ(result.state, state);
  }
}

}  // namespace engine_main_actions_test
}  // namespace zelk::engine
