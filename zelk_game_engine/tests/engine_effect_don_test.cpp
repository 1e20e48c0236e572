/*
 * Checks detail::donEffect, which carries out the DON!! moves of a card effect: add from the DON!!
 * deck, rest, set active, attach, move and return. A test builds an effect, wraps it in a pending
 * entry, and passes both with a player's answer; the result holds a new state, an optional error
 * and an optional updated entry. Where a refused answer's state is compared, it equals the input
 * state. Effects that take several answers keep their progress and chosen targets in the pending
 * entry, so some tests fill in those fields to start in the middle. The query helpers that tell
 * which DON!! or cards may be chosen are checked beside the moves they serve.
 */
#include <gtest/gtest.h>

#include "engine/engine_internal.h"
#include "support/main_road_fixtures.h"

namespace zelk::engine {
namespace engine_effect_don_test {

using testing::plainCharacter;
using testing::TestStateBuilder;

// Builds one DON!! effect. Its selection key "target" has to match the key that answer() fills in,
// or the chosen card would not be found. Less common fields, such as the source state, are set by
// the tests afterwards.
EffectDefinition don(EffectDonAction action, std::int64_t amount, EffectSelectionMode mode = EffectSelectionMode::exact,
                     EffectTarget target = EffectTarget::none) {
  return EffectDefinition({.type = EffectType::donEffect, .target = target, .amount = amount,
                           .selectionKey = "target", .selectionMode = mode, .donAction = action});
}

// Wraps an effect in a p1 entry. Progress and stored targets can be given to start as if earlier
// answers had already been handled. The effect is copied in, so a test that changes its effect has
// to call this again.
PendingEffect pendingFor(const EffectDefinition& effect, std::int64_t progress = 0,
                         OrderedMap<std::string, std::string> stored = {}) {
  return PendingEffect{.id = "pending-1-src-don", .ownerPlayerId = "p1", .resolverPlayerId = "p1",
                       .sourceCard = GameCard{.instanceId = "src", .publicId = "TC-001", .ownerPlayerId = "p1"},
                       .sourceZone = "character",
                       .ability = AbilityDefinition{.key = "don", .window = AbilityWindow::onPlay, .effects = {effect}},
                       .resolutionProgress = progress,
                       .storedSelectedTargets = std::move(stored)};
}

// Builds p1's reply. Without a target the key stays absent, which differs from naming a wrong
// card: donEffect can then use a stored target or report that one is missing.
GameAction answer(std::vector<std::string> donIds, std::optional<std::string> target = std::nullopt) {
  GameAction action{.type = GameActionType::resolvePendingEffect, .playerId = "p1",
                    .selectedDonIds = ImmutableList<std::string>(std::move(donIds))};
  // set returns the changed map, so the result has to be assigned back.
  if (target) action.selectedTargets = action.selectedTargets.set("target", *target);
  return action;
}

// Keeps the order of the cards, since several tests check order as well as content.
std::vector<std::string> ids(const ImmutableList<DonCard>& cards) {
  std::vector<std::string> out;
  for (const auto& card : cards) out.push_back(card.id);
  return out;
}

// Replaces the player's DON!! deck with count cards named from d1 upwards, first card first. The
// tests write ids such as "p1:don:d1" out in full, so the naming pattern must not change.
GameState withDonDeck(GameState state, const std::string& playerId, int count) {
  std::vector<DonCard> deck;
  for (int i = 1; i <= count; ++i) deck.push_back(DonCard{.id = playerId + ":don:d" + std::to_string(i)});
  const GamePlayer player = state.playerById(playerId).copyWith({.donDeck = ImmutableList<DonCard>(std::move(deck))});
  return state.copyWith({.players = detail::replacePlayer(state.players, player)});
}

// A resolution runs, so DON!!-given events are held back where a test can read them.
GameState resolving(const GameState& state) { return state.copyWith({.pendingResolutionDepth = 1}); }

// The effect asks for 2 but the deck holds 1. No decision is possible, so an empty answer is
// accepted and the one card is added: 1 + 1 gives 2 in the cost area, with the new card last.
TEST(DonAddFromDeck, AnExactAddTakesWhatIsLeftWithoutAChoiceInTheDestinationState) {
  for (const EffectDonState destination : {EffectDonState::any, EffectDonState::rested}) {
    TestStateBuilder builder;
    builder.costAreaDon("p1", 1);
    const GameState state = withDonDeck(builder.build(), "p1", 1);
    EffectDefinition effect = don(EffectDonAction::addFromDeck, 2);
    effect.donDestinationState = destination;
    const PendingEffect pending = pendingFor(effect);
    EXPECT_FALSE(detail::donEffectNeedsNewPlayerChoice(state, pending, effect));
    const auto done = detail::donEffect(state, pending, effect, answer({}));
    ASSERT_FALSE(done.error);
    const GamePlayer& player = done.state.playerById("p1");
    EXPECT_TRUE(player.donDeck.empty());
    ASSERT_EQ(player.costArea.size(), 2u);
    EXPECT_EQ(player.costArea.back().id, "p1:don:d1");
    // With the destination "any" the card arrives active; only an explicit rested destination
    // makes it rested.
    EXPECT_EQ(player.costArea.back().rested, destination == EffectDonState::rested);
  }
}

// An add of up to 2 from d1, d2, d3 may only use the front two cards. Answering d2, d1 still adds
// d1 before d2, because the deck decides the order.
TEST(DonAddFromDeck, AddsInDeckOrderWhateverTheAnswerOrderAndOnlyFromTheCardsItMayAdd) {
  const GameState state = withDonDeck(TestStateBuilder().build(), "p1", 3);
  const EffectDefinition effect = don(EffectDonAction::addFromDeck, 2, EffectSelectionMode::upTo);
  const PendingEffect pending = pendingFor(effect);
  const auto done = detail::donEffect(state, pending, effect, answer({"p1:don:d2", "p1:don:d1"}));
  ASSERT_FALSE(done.error);
  EXPECT_EQ(ids(done.state.playerById("p1").costArea), (std::vector<std::string>{"p1:don:d1", "p1:don:d2"}));
  EXPECT_EQ(ids(done.state.playerById("p1").donDeck), (std::vector<std::string>{"p1:don:d3"}));

  // d3 is in the deck but lies beyond the first 2 cards, so it is refused with the same message as
  // a card that is not there.
  const auto third = detail::donEffect(state, pending, effect, answer({"p1:don:d3"}));
  EXPECT_EQ(third.error, "Chosen DON!! is not in your DON!! deck.");
  EXPECT_EQ(third.state, state);
}

// Each row breaks one rule and expects that rule's own message. One active DON!!, one rested DON!!
// and a legal receiver are on the board, so the refusal comes from the answer and not from an
// empty choice.
TEST(DonCostAreaMoves, RefuseTheWrongDonWithTheirOwnMessages) {
  TestStateBuilder builder;
  builder.costAreaDon("p1", 1, false);
  builder.costAreaDon("p1", 1, true);
  builder.character("p1", plainCharacter("TC-010", "Receiver"));
  const GameState state = builder.build();
  const std::string active = state.playerById("p1").costArea[0].id;
  const std::string rested = state.playerById("p1").costArea[1].id;
  const std::string receiver = state.playerById("p1").characters[0].card.instanceId;
  // This attach accepts rested DON!! only. The receiver in its row is legal, so the active DON!!
  // is the only reason for the refusal.
  EffectDefinition restedAttach = don(EffectDonAction::attach, 1, EffectSelectionMode::exact, EffectTarget::ownCharacter);
  restedAttach.donSourceState = EffectDonState::rested;
  struct Case {
    EffectDefinition effect;
    GameAction action;
    const char* error;
  };
  // The last two rows show the order of the checks. The same id given twice breaks the limit when
  // the amount is 1, so the limit is reported; with amount 2 the number fits and the duplicate
  // itself is reported.
  for (const Case& c : {Case{don(EffectDonAction::setActive, 1), answer({active}), "Chosen DON!! is not rested in your cost area."},
                        Case{don(EffectDonAction::rest, 1), answer({rested}), "Chosen DON!! is not active in your cost area."},
                        Case{restedAttach, answer({active}, receiver), "Chosen DON!! must be rested."},
                        Case{don(EffectDonAction::rest, 1), answer({}), "Choose DON!!."},
                        Case{don(EffectDonAction::setActive, 1), answer({}), "Choose DON!! to set active."},
                        Case{don(EffectDonAction::rest, 1), answer({active, active}), "Choose up to 1 DON!!."},
                        Case{don(EffectDonAction::rest, 2), answer({active, active}), "Choose each DON!! only once."}}) {
    // The same starting state serves every row, because donEffect returns a new state and leaves
    // its input as it was.
    const auto done = detail::donEffect(state, pendingFor(c.effect), c.effect, c.action);
    EXPECT_EQ(done.error, c.error);
    EXPECT_EQ(done.state, state);
  }
}

// A mandatory move must not hold the match when the cost area has no DON!! it could take.
TEST(DonCostAreaMoves, AFixedMoveWithNoDonItMayTakeDoesNothingWithoutAnAnswer) {
  // p1 has only active DON!! and p2 only rested DON!!, so neither setting p1's active nor resting
  // p2's has a candidate. p1's two active cards also show that the second effect looks at the
  // opponent's area: if it read p1's, it would ask for a choice.
  TestStateBuilder builder;
  builder.costAreaDon("p1", 2, false);
  builder.costAreaDon("p2", 2, true);
  const GameState state = builder.build();
  EffectDefinition restOpponent = don(EffectDonAction::rest, 1);
  restOpponent.donPlayer = EffectDonPlayer::opponent;
  for (const EffectDefinition& effect : {don(EffectDonAction::setActive, 1), restOpponent}) {
    const auto done = detail::donEffect(state, pendingFor(effect), effect, answer({}));
    EXPECT_FALSE(done.error) << enumName(effect.donAction) << ": " << done.error.value_or("");
    EXPECT_EQ(done.state.playerById("p1").costArea, state.playerById("p1").costArea);
    EXPECT_EQ(done.state.playerById("p2").costArea, state.playerById("p2").costArea);
  }
}

// Amount 0 has a different meaning for each action. Resting treats it as 1 and offers both active
// cards; setting active offers nothing, although a rested card is available, and therefore needs
// no answer.
TEST(DonCostAreaMoves, RestWithAmountZeroRestsOneAndSetActiveWithAmountZeroOffersNone) {
  TestStateBuilder builder;
  builder.costAreaDon("p1", 2, false);
  builder.costAreaDon("p1", 1, true);
  const GameState state = builder.build();
  const EffectDefinition rest = don(EffectDonAction::rest, 0, EffectSelectionMode::upTo);
  const EffectDefinition setActive = don(EffectDonAction::setActive, 0, EffectSelectionMode::upTo);
  EXPECT_EQ(detail::donEffectMove(pendingFor(rest), rest)->amount, 1);
  EXPECT_EQ(detail::eligibleDonIdsForRestOwnDonEffect(state, pendingFor(rest), rest).size(), 2u);
  EXPECT_TRUE(detail::eligibleDonIdsForSetDonActiveEffect(state, pendingFor(setActive), setActive).empty());
  EXPECT_FALSE(detail::donEffectNeedsNewPlayerChoice(state, pendingFor(setActive), setActive));
  const std::string first = state.playerById("p1").costArea[0].id;
  const auto rested = detail::donEffect(state, pendingFor(rest), rest, answer({first}));
  EXPECT_TRUE(rested.state.playerById("p1").costArea[0].rested);
}

// Two DON!! in one answer are refused for an up-to attach of 2, which normally goes one card per
// answer. With requiresDonSelection set, the same answer attaches both in the order given, and an
// answer without any DON!! is refused.
TEST(DonAttach, AnUpToAttachTakesOneDonAtATimeUnlessTheDonMustBeNamed) {
  TestStateBuilder builder;
  builder.costAreaDon("p1", 2);
  builder.character("p1", plainCharacter("TC-010", "Receiver"));
  const GameState state = builder.build();
  const std::vector<std::string> both = ids(state.playerById("p1").costArea);
  const std::string receiver = state.playerById("p1").characters[0].card.instanceId;
  EffectDefinition effect = don(EffectDonAction::attach, 2, EffectSelectionMode::upTo, EffectTarget::ownCharacter);
  const auto single = detail::donEffect(state, pendingFor(effect), effect, answer(both, receiver));
  EXPECT_EQ(single.error, "Choose 1 DON!! at a time.");

  // The flag is changed after the first call, so pendingFor is called again below to put the new
  // effect into the entry.
  effect.requiresDonSelection = true;
  const auto named = detail::donEffect(state, pendingFor(effect), effect, answer(both, receiver));
  ASSERT_FALSE(named.error);
  EXPECT_EQ(named.state.playerById("p1").characters[0].attachedDonIds.vector(), both);
  EXPECT_TRUE(named.state.playerById("p1").costArea.empty());
  const auto unnamed = detail::donEffect(state, pendingFor(effect), effect, answer({}, receiver));
  EXPECT_EQ(unnamed.error, "Choose DON!! to attach.");
}

// An attach of up to 2 is spread over two answers. The first stores the receiver under "target";
// after that a different card is refused, and an answer without a target goes to the stored one,
// which ends with 2 DON!! attached.
TEST(DonAttach, TheFirstAttachLocksTheReceivingCardForTheRestOfTheStep) {
  TestStateBuilder builder;
  builder.costAreaDon("p1", 2);
  builder.character("p1", plainCharacter("TC-010", "First"));
  builder.character("p1", plainCharacter("TC-011", "Second"));
  const GameState state = builder.build();
  const std::string first = state.playerById("p1").characters[0].card.instanceId;
  const std::string second = state.playerById("p1").characters[1].card.instanceId;
  const EffectDefinition effect = don(EffectDonAction::attach, 2, EffectSelectionMode::upTo, EffectTarget::ownCharacter);
  const auto once = detail::donEffect(state, pendingFor(effect), effect, answer({state.playerById("p1").costArea[0].id}, first));
  ASSERT_TRUE(once.pendingEffect);
  EXPECT_EQ(*once.pendingEffect->storedSelectedTargets.find("target"), first);

  // Stands in for the step between two answers: the stored target comes from the first result, and
  // the progress is set to 1 by hand.
  const PendingEffect next = once.pendingEffect->copyWith({.resolutionProgress = 1});
  // The first DON!! has left the cost area, so index 0 is now the card that used to be second. It
  // has to be read from the new state.
  const std::string remaining = once.state.playerById("p1").costArea[0].id;
  const auto other = detail::donEffect(once.state, next, effect, answer({remaining}, second));
  EXPECT_EQ(other.error, "The chosen DON!! target is locked.");
  const auto stored = detail::donEffect(once.state, next, effect, answer({remaining}));
  ASSERT_FALSE(stored.error);
  EXPECT_EQ(stored.state.playerById("p1").characters[0].attachedDonIds.size(), 2u);
}

// p1 controls the effect, but the receiver belongs to p2, so the DON!! comes out of p2's cost area
// and p1's own stays at 1. The event names p2 as well, so listeners see the player whose card
// received the DON!!, not the one resolving the effect.
TEST(DonAttach, AnOpponentCharacterTargetTakesTheOpponentsDonAndAnnouncesItForThem) {
  TestStateBuilder builder;
  builder.costAreaDon("p1", 1);
  builder.costAreaDon("p2", 1);
  builder.character("p2", plainCharacter("TC-010", "Theirs"));
  // Without an open resolution the event would not be left in the state for the test to read.
  const GameState state = resolving(builder.build());
  const std::string theirDon = state.playerById("p2").costArea[0].id;
  const std::string theirs = state.playerById("p2").characters[0].card.instanceId;
  const EffectDefinition effect = don(EffectDonAction::attach, 1, EffectSelectionMode::exact, EffectTarget::opponentCharacter);
  const auto done = detail::donEffect(state, pendingFor(effect), effect, answer({theirDon}, theirs));
  ASSERT_FALSE(done.error);
  EXPECT_TRUE(done.state.playerById("p2").costArea.empty());
  EXPECT_EQ(done.state.playerById("p1").costArea.size(), 1u);
  EXPECT_EQ(done.state.playerById("p2").characters[0].attachedDonIds.vector(), std::vector<std::string>{theirDon});
  ASSERT_EQ(done.state.deferredAutoEvents.size(), 1u);
  EXPECT_EQ(done.state.deferredAutoEvents[0].kind, DeferredAutoEventKind::donGiven);
  EXPECT_EQ(done.state.deferredAutoEvents[0].playerId, "p2");
}

// Here either player's DON!! may be chosen, but it can only go to a card of the same player. p2's
// DON!! is refused on p1's Character, refused without a target, and accepted on p2's own
// Character.
TEST(DonAttach, ADonOwnerTargetKeepsEachPlayersDonOnTheirOwnCards) {
  TestStateBuilder builder;
  builder.costAreaDon("p1", 1);
  builder.costAreaDon("p2", 1);
  builder.character("p1", plainCharacter("TC-010", "Mine"));
  builder.character("p2", plainCharacter("TC-011", "Theirs"));
  const GameState state = builder.build();
  const std::string mine = state.playerById("p1").characters[0].card.instanceId;
  const std::string theirs = state.playerById("p2").characters[0].card.instanceId;
  const std::string theirDon = state.playerById("p2").costArea[0].id;
  const EffectDefinition effect = don(EffectDonAction::attach, 1, EffectSelectionMode::exact,
                                      EffectTarget::donOwnerLeaderOrCharacter);
  EXPECT_EQ(detail::donEffect(state, pendingFor(effect), effect, answer({theirDon}, mine)).error,
            "The chosen DON!! must be attached to its owner card.");
  EXPECT_EQ(detail::donEffect(state, pendingFor(effect), effect, answer({theirDon})).error, "Choose a DON!! target.");
  const auto done = detail::donEffect(state, pendingFor(effect), effect, answer({theirDon}, theirs));
  ASSERT_FALSE(done.error);
  EXPECT_EQ(done.state.playerById("p2").characters[0].attachedDonIds.vector(), std::vector<std::string>{theirDon});
  // One DON!! from each cost area makes 2. The call uses the starting state, which the accepted
  // attach above did not change.
  EXPECT_EQ(detail::eligibleDonIdsForAttachEffect(state, pendingFor(effect), effect).size(), 2u);
}

// A stage counts as one of p1's own cards and can also be the source of the effect, so both target
// kinds could reach it. Each must be refused, and the equal state shows that the DON!! was not
// taken out of the cost area first.
TEST(DonAttach, AStageNeverReceivesDonAndNothingLeavesTheCostArea) {
  TestStateBuilder builder;
  builder.costAreaDon("p1", 1);
  const std::string stage = builder.stage("p1", CardDefinition::stage({.id = "TS-001", .name = "Stage", .cost = 1}))
                                .card.instanceId;
  const GameState state = builder.build();
  const std::string donId = state.playerById("p1").costArea[0].id;
  PendingEffect pending = pendingFor(don(EffectDonAction::attach, 1, EffectSelectionMode::exact, EffectTarget::ownCard));
  // The default source card is not on the board. Replacing it with the stage makes the "source"
  // target point at a real card.
  pending.sourceCard = GameCard{.instanceId = stage, .publicId = "TS-001", .ownerPlayerId = "p1"};
  for (const EffectTarget target : {EffectTarget::ownCard, EffectTarget::source}) {
    const EffectDefinition effect = don(EffectDonAction::attach, 1, EffectSelectionMode::exact, target);
    const auto done = detail::donEffect(state, pending, effect, answer({donId}, stage));
    EXPECT_EQ(done.error, "The chosen DON!! target is not legal.");
    EXPECT_EQ(done.state, state);
  }
}

// The effect hands out DON!! one at a time among several Characters. How many cards it may serve
// follows from the amount and the share per card, and the counts stored for each card tell which
// ones still have room.
TEST(DonAttachToEach, ServesAtMostTheCappedNumberOfCardsAndEachCardUpToItsShare) {
  TestStateBuilder builder;
  builder.costAreaDon("p1", 3, true);
  for (int i = 0; i < 4; ++i) builder.character("p1", plainCharacter("TC-01" + std::to_string(i), "Card"));
  const GameState state = builder.build();
  EffectDefinition effect = don(EffectDonAction::attachToEachTarget, 3, EffectSelectionMode::upTo, EffectTarget::ownCharacter);
  effect.donSourceState = EffectDonState::rested;
  const auto& characters = state.playerById("p1").characters;
  OrderedMap<std::string, std::string> served;
  // Marks three of the four Characters as already served with one DON!! each.
  for (int i = 0; i < 3; ++i) served = served.set(detail::attachDonToEachStoredTargetKey(characters[i].card.instanceId), "1");
  const PendingEffect full = pendingFor(effect, 3, served);
  // Amount 3 at one per card allows 3 cards. Those three are full, and the fourth would exceed the
  // number of cards, so nobody is eligible.
  EXPECT_TRUE(detail::attachDonToEachEligibleTargets(state, full, effect).empty());
  // Progress 1 leaves DON!! to place, so the refusal comes from this card's own count and not from
  // a finished effect.
  const auto again = detail::donEffect(state, pendingFor(effect, 1, served), effect,
                                       answer({state.playerById("p1").costArea[0].id}, characters[0].card.instanceId));
  EXPECT_EQ(again.error, "This Character already received DON!!.");

  // Now 5 DON!! may be placed with up to 2 on each card, which changes both limits for the same
  // stored counts.
  effect.amount = 5;
  effect.selectionAmount = 2;
  const PendingEffect one = pendingFor(effect, 1, OrderedMap<std::string, std::string>{}.set(
                                                     detail::attachDonToEachStoredTargetKey(characters[0].card.instanceId), "1"));
  // Four eligible cards, three rested DON!!, 5 - 1 still to place: three.
  EXPECT_EQ(detail::remainingAttachDonToEachTargetCount(state, one, effect), 3);
  // ceil(5 / 2) = 3 cards may be served.
  EXPECT_EQ(detail::attachDonToEachEligibleTargets(state, pendingFor(effect, 3, served), effect).size(), 3u);

  // Amount 0 removes the limit on the number of cards, so the untouched fourth Character becomes
  // eligible too. The number still to serve is then held down by the DON!!: four cards but three
  // rested DON!! gives 3.
  effect.amount = 0;
  EXPECT_EQ(detail::attachDonToEachEligibleTargets(state, pendingFor(effect, 3, served), effect).size(), 4u);
  EXPECT_EQ(detail::remainingAttachDonToEachTargetCount(state, pendingFor(effect), effect), 3);
}

// One answer places exactly one DON!! on one Character and raises that card's stored count from 0
// to 1. Naming the DON!! twice breaks the rule of one per answer, and leaving out the card has its
// own message.
TEST(DonAttachToEach, AttachesOneDonAndCountsItForTheCard) {
  TestStateBuilder builder;
  builder.costAreaDon("p1", 2, true);
  builder.character("p1", plainCharacter("TC-010", "Card"));
  const GameState state = builder.build();
  const std::string card = state.playerById("p1").characters[0].card.instanceId;
  EffectDefinition effect = don(EffectDonAction::attachToEachTarget, 2, EffectSelectionMode::upTo, EffectTarget::ownCharacter);
  const std::string donId = state.playerById("p1").costArea[0].id;
  const auto done = detail::donEffect(state, pendingFor(effect), effect, answer({donId}, card));
  ASSERT_FALSE(done.error);
  EXPECT_EQ(done.state.playerById("p1").characters[0].attachedDonIds.vector(), std::vector<std::string>{donId});
  EXPECT_EQ(detail::attachDonToEachTargetCount(*done.pendingEffect, card), 1);
  EXPECT_EQ(detail::donEffect(state, pendingFor(effect), effect, answer({donId, donId}, card)).error,
            "Choose exactly 1 rested DON!!.");
  EXPECT_EQ(detail::donEffect(state, pendingFor(effect), effect, answer({donId})).error, "Choose a Character.");
}

// A mandatory attach to each Character must not hold the match when there is no Character
// to give to or no rested DON!! to give; with both, it still needs an answer.
TEST(DonAttachToEach, AMandatoryAttachWithNothingToGiveOrNoOneToReceiveDoesNothing) {
  // The first two rows each take away one thing the effect needs and must pass without an error.
  // The third row has both, so the same empty answer must be refused, which shows that the effect
  // is not simply skipped every time.
  struct Case {
    const char* name;
    int characters;
    int restedDon;
    bool refused;
  };
  for (const Case& c : {Case{"no Character", 0, 2, false}, Case{"no rested DON!!", 1, 0, false},
                        Case{"both", 1, 2, true}}) {
    TestStateBuilder builder;
    builder.costAreaDon("p1", c.restedDon, true);
    // One active DON!! is present in each row. It must not count as something to give, or the "no
    // rested DON!!" row would ask for an answer.
    builder.costAreaDon("p1", 1, false);
    for (int i = 0; i < c.characters; ++i) builder.character("p1", plainCharacter("TC-010", "Card"));
    const GameState state = builder.build();
    EffectDefinition effect = don(EffectDonAction::attachToEachTarget, 1, EffectSelectionMode::exact,
                                  EffectTarget::allOwnCharacters);
    effect.donSourceState = EffectDonState::rested;
    const auto done = detail::donEffect(state, pendingFor(effect), effect, answer({}));
    EXPECT_EQ(done.error.has_value(), c.refused) << c.name << ": " << done.error.value_or("");
    EXPECT_EQ(done.state, state) << c.name;
  }
}

// The stored count is text. A missing entry counts as 0, "true" as 1, a number as itself, and text
// that is not a number as 0 instead of an error.
TEST(DonAttachToEach, ReadsTheStoredCountsLeniently) {
  struct Case {
    std::optional<std::string> stored;
    std::int64_t count;
  };
  for (const Case& c : {Case{std::nullopt, 0}, Case{"true", 1}, Case{"2", 2}, Case{"x", 0}}) {
    OrderedMap<std::string, std::string> stored;
    // The key is written out here instead of being built with attachDonToEachStoredTargetKey, so a
    // change to its format makes this test fail.
    if (c.stored) stored = stored.set("__attachedDonTarget:card", *c.stored);
    EXPECT_EQ(detail::attachDonToEachTargetCount(pendingFor(don(EffectDonAction::attachToEachTarget, 1), 0, stored), "card"),
              c.count);
  }
}

// Takes one DON!! from A and the second of B's two, then puts them on the leader in the order of
// the answer: B's first, then A's. This differs from adding from the DON!! deck, where the deck
// sets the order.
TEST(DonMoveAttached, MovesTheChosenDonOntoTheLeaderInAnswerOrder) {
  TestStateBuilder builder;
  BoardCard& a = builder.character("p1", plainCharacter("TC-010", "A"));
  // A gets its DON!! before B is added, so the test does not depend on the reference to A staying
  // valid after another character joins the board.
  builder.attachDon("p1", a, 1);
  BoardCard& b = builder.character("p1", plainCharacter("TC-011", "B"));
  builder.attachDon("p1", b, 2);
  const GameState state = resolving(builder.build());
  const std::string fromA = state.playerById("p1").characters[0].attachedDonIds[0];
  const std::string fromB = state.playerById("p1").characters[1].attachedDonIds[1];
  const std::string leader = state.playerById("p1").leader.card.instanceId;
  const EffectDefinition effect = don(EffectDonAction::moveAttached, 2, EffectSelectionMode::upTo, EffectTarget::ownLeader);
  const auto done = detail::donEffect(state, pendingFor(effect), effect, answer({fromB, fromA}, leader));
  ASSERT_FALSE(done.error);
  const GamePlayer& player = done.state.playerById("p1");
  EXPECT_EQ(player.leader.attachedDonIds.vector(), (std::vector<std::string>{fromB, fromA}));
  EXPECT_TRUE(player.characters[0].attachedDonIds.empty());
  EXPECT_EQ(player.characters[1].attachedDonIds.size(), 1u);
  // Two DON!! given in one move raise a single event with count 2, not two events, so a listener
  // reacts to the move once.
  ASSERT_EQ(done.state.deferredAutoEvents.size(), 1u);
  EXPECT_EQ(done.state.deferredAutoEvents[0].eventCount, 2);
}

// The target kind allows any Character, but DON!! may not move to the other player's card. The
// target has to be checked before the DON!! is detached; the equal state proves that it is still
// on A.
TEST(DonMoveAttached, RefusesACardOfTheOtherPlayerBeforeTakingAnyDonOff) {
  TestStateBuilder builder;
  BoardCard& a = builder.character("p1", plainCharacter("TC-010", "A"));
  builder.attachDon("p1", a, 1);
  builder.character("p2", plainCharacter("TC-011", "Theirs"));
  const GameState state = builder.build();
  const std::string donId = state.playerById("p1").characters[0].attachedDonIds[0];
  const std::string theirs = state.playerById("p2").characters[0].card.instanceId;
  const EffectDefinition effect = don(EffectDonAction::moveAttached, 1, EffectSelectionMode::upTo, EffectTarget::anyCharacter);
  const auto done = detail::donEffect(state, pendingFor(effect), effect, answer({donId}, theirs));
  EXPECT_EQ(done.error, "The chosen DON!! target is not legal.");
  EXPECT_EQ(done.state, state);
}

// The answer names the Character's DON!!, then the cost area's, then the leader's. They are
// returned as cost area, leader, Character, behind the d1 already in the deck, so the field sets
// the order and not the player.
TEST(DonReturn, ReturnsToTheBottomOfTheDonDeckActiveInFieldOrder) {
  TestStateBuilder builder;
  builder.costAreaDon("p1", 1, true);
  builder.attachDon("p1", builder.leaderOf("p1"), 1);
  BoardCard& character = builder.character("p1", plainCharacter("TC-010", "A"));
  builder.attachDon("p1", character, 1);
  const GameState state = withDonDeck(builder.build(), "p1", 1);
  const GamePlayer& before = state.playerById("p1");
  const std::string cost = before.costArea[0].id;
  const std::string onLeader = before.leader.attachedDonIds[0];
  const std::string onCharacter = before.characters[0].attachedDonIds[0];
  const EffectDefinition effect = don(EffectDonAction::returnToDeck, 3);
  const auto done = detail::donEffect(state, pendingFor(effect), effect, answer({onCharacter, cost, onLeader}));
  ASSERT_FALSE(done.error);
  const GamePlayer& after = done.state.playerById("p1");
  EXPECT_EQ(ids(after.donDeck), (std::vector<std::string>{"p1:don:d1", cost, onLeader, onCharacter}));
  // The DON!! from the cost area was rested before its return. Being rested and skipping the next
  // refresh belong to the field, so neither may stay on a card in the deck.
  for (const auto& returned : after.donDeck) {
    EXPECT_FALSE(returned.rested);
    EXPECT_FALSE(returned.skipNextRefreshActive);
  }
  EXPECT_TRUE(after.costArea.empty());
  EXPECT_TRUE(after.leader.attachedDonIds.empty());
}

// The effect wants 2 but the field holds 1, so the demand drops to 1 and returning that card is
// enough. Without this limit an exact return could never be answered.
TEST(DonReturn, AnExactReturnAsksForWhatTheFieldHoldsAndAcceptsIt) {
  TestStateBuilder builder;
  builder.costAreaDon("p1", 1);
  const GameState state = builder.build();
  const EffectDefinition effect = don(EffectDonAction::returnToDeck, 2);
  const auto none = detail::donEffect(state, pendingFor(effect), effect, answer({}));
  EXPECT_EQ(none.error, "Choose exactly 1 DON!!.");
  const std::string only = state.playerById("p1").costArea[0].id;
  EXPECT_FALSE(detail::donEffect(state, pendingFor(effect), effect, answer({only})).error);
  // One of the two is already done, so one is left. The second id is not on the field at all, yet
  // the message is about the number, so the count is checked before the ids are looked up.
  EXPECT_EQ(detail::donEffect(state, pendingFor(effect, 1), effect, answer({only, "p1:don:x"})).error,
            "Choose at most 1 DON!!.");
  // Here the number is right, and the unknown id is what gets refused.
  EXPECT_EQ(detail::donEffect(state, pendingFor(effect), effect, answer({"p2:don:1"})).error,
            "Chosen DON!! is not on that field.");
}

// The amount is the gap between the two cost areas: 7 against 4 returns 3, and 4 against 4 returns
// nothing and asks for nothing.
TEST(DonReturn, MatchingTheOpponentReturnsTheDifference) {
  for (const auto& [own, theirs, expected] : {std::tuple{7, 4, 3}, std::tuple{4, 4, 0}}) {
    TestStateBuilder builder;
    builder.costAreaDon("p1", own);
    builder.costAreaDon("p2", theirs);
    const GameState state = builder.build();
    EffectDefinition effect = don(EffectDonAction::returnToDeck, 0);
    effect.donAmountMode = EffectDonAmountMode::matchOpponentCostArea;
    // The entry already has progress 2 and the result is still 3, not 1. The gap is taken from the
    // current cost areas, so DON!! already returned must not be subtracted a second time.
    EXPECT_EQ(detail::remainingDonReturnAmount(state, pendingFor(effect, 2), effect), expected);
    EXPECT_EQ(detail::donEffectNeedsNewPlayerChoice(state, pendingFor(effect), effect), expected > 0);
  }
}

// Lists the DON!! on the field with the cost area first and the leader's attached DON!! after it.
// With the active-only filter, both the rested card and the attached one drop out.
TEST(DonQueries, ListTheFieldDonAndTheStoredRestedDon) {
  TestStateBuilder builder;
  builder.costAreaDon("p1", 1, false);
  builder.costAreaDon("p1", 1, true);
  builder.attachDon("p1", builder.leaderOf("p1"), 1);
  const GameState state = builder.build();
  const GamePlayer& player = state.playerById("p1");
  EffectFilter activeOnly;
  activeOnly.activeOnly = true;
  EXPECT_EQ(detail::donIdsOnField(player, activeOnly), std::vector<std::string>{player.costArea[0].id});
  EXPECT_EQ(detail::donIdsOnField(player),
            (std::vector<std::string>{player.costArea[0].id, player.costArea[1].id, player.leader.attachedDonIds[0]}));

  // The stored list is text separated by commas. Spaces are trimmed, the empty item is skipped and
  // the repeated "a" is dropped, so " a, b ,,a" gives a and b in the order they first appear.
  const PendingEffect stored = pendingFor(don(EffectDonAction::rest, 1), 0,
                                          OrderedMap<std::string, std::string>{}.set("don", " a, b ,,a"));
  EXPECT_EQ(detail::storedRestDonThenPowerDonIds(stored), (std::vector<std::string>{"a", "b"}));

  // An effect is matched to the answer only when there is exactly one candidate and the answer
  // names a DON!!. Two DON!! effects are ambiguous and give nothing, and so does an answer with no
  // DON!! in it.
  const GameAction withDon = answer({"x"});
  EXPECT_FALSE(detail::activeDonEffectForAction({don(EffectDonAction::rest, 1), don(EffectDonAction::attach, 1)}, withDon));
  EXPECT_TRUE(detail::activeDonEffectForAction({don(EffectDonAction::rest, 1)}, withDon));
  EXPECT_FALSE(detail::activeDonEffectForAction({don(EffectDonAction::rest, 1)}, answer({})));
}

}  // namespace engine_effect_don_test
}  // namespace zelk::engine
