/*
 * Checks how game events become queued abilities and how two states are turned into event
 * messages. Each window test puts listening cards on a board, calls one queueing helper and reads
 * the resulting pendingEffects, whose order is part of what is checked. The helpers return a new
 * state, so a single built state can be used for several calls. The last test compares a before
 * and an after state through eventsSince and needs no abilities on the board.
 */
#include <gtest/gtest.h>

#include "engine/engine_internal.h"
#include "support/main_road_fixtures.h"

namespace zelk::engine {
namespace engine_events_test {

using testing::listener;
using testing::listeningCharacter;
using testing::listeningLeader;
using testing::pendingKeys;
using testing::TestStateBuilder;

// Keeps the queue order and any repeats, so a comparison with its result checks order and count
// together.
std::vector<std::string> pendingSources(const GameState& state) {
  std::vector<std::string> ids;
  for (const auto& pending : state.pendingEffects) ids.push_back(pending.sourceCard.instanceId);
  return ids;
}

// The draw belongs to p1 but p2 is the active player, so p2's cards come first. Within one player
// the order is leader, characters as they were placed, then stage.
TEST(AbilityWindows, QueueTheActivePlayersSourcesFirstInBoardOrder) {
  const AbilityDefinition drew = listener(AbilityWindow::onCardDrawn, "drew");
  TestStateBuilder builder;
  builder.activePlayerId = "p2";
  builder.leader("p1", listeningLeader("TL-100", {drew}));
  builder.character("p1", listeningCharacter("TC-100", {drew}));
  builder.leader("p2", listeningLeader("TL-101", {drew}));
  builder.character("p2", listeningCharacter("TC-101", {drew}));
  builder.character("p2", listeningCharacter("TC-102", {drew}));
  builder.stage("p2", CardDefinition::stage({.id = "TS-100", .name = "Stage", .cost = 1,
                                             .abilities = ImmutableList<AbilityDefinition>{drew}}));
  const GameState state = builder.build();
  const GamePlayer& p1 = state.playerById("p1");
  const GamePlayer& p2 = state.playerById("p2");

  const GameState queued = detail::queueCardDrawn(state, "p1");

  EXPECT_EQ(pendingSources(queued),
            (std::vector<std::string>{p2.leader.card.instanceId, p2.characters[0].card.instanceId,
                                      p2.characters[1].card.instanceId, p2.stage->card.instanceId,
                                      p1.leader.card.instanceId, p1.characters[0].card.instanceId}));
  // One dispatch gives a separate group to each owner: the ids share their beginning and differ
  // only at the end, in p2-1 and p1-1.
  EXPECT_EQ(queued.pendingEffects.front().simultaneousGroupId, "simultaneous-1-main-cardDrawn-p1-0-p2-1");
  EXPECT_EQ(queued.pendingEffects.back().simultaneousGroupId, "simultaneous-1-main-cardDrawn-p1-0-p1-1");
  EXPECT_EQ(queued.pendingEffects.front().id, "pending-1-" + p2.leader.card.instanceId + "-drew");
  // The queue step also writes to the event log, using the ability key as text. The last line
  // belongs to p1's character, the last source queued.
  EXPECT_EQ(queued.eventLog.back(), "Pending effect: drew.");
}

// The leader carries the same ability twice, and the key is what identifies it within one
// dispatch, so two listeners with one key give a single entry.
TEST(AbilityWindows, QueueADuplicatedAbilityKeyOncePerDispatch) {
  const AbilityDefinition drew = listener(AbilityWindow::onCardDrawn, "drew");
  TestStateBuilder builder;
  builder.leader("p1", listeningLeader("TL-110", {drew, drew}));
  EXPECT_EQ(pendingKeys(detail::queueCardDrawn(builder.build(), "p1")), std::vector<std::string>{"drew"});
}

TEST(AbilityWindows, GivingNoDonOpensNothingAndGivingThreeOpensTheWindowOnceWithTheCount) {
  TestStateBuilder builder;
  builder.leader("p1", listeningLeader("TL-120", {listener(AbilityWindow::onDonGiven,
                                                           "tw02-002-don-given-cost-reduction")}));
  const GameState state = builder.build();
  // A count of zero must give back an equal state, with no log line or other trace of the attempt.
  EXPECT_EQ(detail::queueDonGiven(state, "p1", 0), state);
  const GameState given = detail::queueDonGiven(state, "p1", 3);
  ASSERT_EQ(given.pendingEffects.size(), 1u);
  // The count travels on the single entry as repeatRemaining, so three DON given at once do not
  // become three entries.
  EXPECT_EQ(given.pendingEffects[0].repeatRemaining, 3);
}

TEST(AbilityWindows, ADrawOutsideTheDrawPhaseOpensBothDrawWindows) {
  struct Case {
    GamePhase phase;
    std::vector<std::string> keys;
  };
  // In the main phase one draw queues both listeners, the general one first. In the draw phase
  // only the general one is queued.
  for (const Case& c : {Case{GamePhase::main, {"drew", "drew-outside"}}, Case{GamePhase::draw, {"drew"}}}) {
    TestStateBuilder builder;
    builder.leader("p1", listeningLeader("TL-130", {listener(AbilityWindow::onCardDrawn, "drew"),
                                                    listener(AbilityWindow::onCardDrawnOutsideDrawPhase,
                                                             "drew-outside")}));
    // The phase is replaced on the built state, so both cases have the same board and differ in
    // nothing else.
    const GameState state = builder.build().copyWith({.phase = c.phase});
    EXPECT_EQ(pendingKeys(detail::queueCardDrawn(state, "p1")), c.keys) << enumName(c.phase);
  }
}

// The negated flag silences the victim's own onKnockOut and nothing more. The two listeners on
// p1's leader react to the event itself and are queued either way, after the victim's ability if
// that one is present.
TEST(AbilityWindows, ANegatedKnockedOutCardSkipsOnlyItsOwnKnockOutAbility) {
  TestStateBuilder builder;
  builder.leader("p1", listeningLeader("TL-140", {listener(AbilityWindow::onOpponentCharacterKnockOut, "their-ko"),
                                                  listener(AbilityWindow::characterKo, "any-ko")}));
  // The victim is already in p2's trash when the helper runs, so its own ability must be found
  // from the card passed in and not by searching the board.
  const GameCard victim =
      builder.trash("p2", listeningCharacter("TC-140", {listener(AbilityWindow::onKnockOut, "own-ko")}));
  const GameState state = builder.build();

  const auto keysAfter = [&](bool negated) {
    return pendingKeys(
        detail::afterCharacterKnockedOut(state, AbilityEventCause::battle, std::nullopt, "p2", victim, negated));
  };
  EXPECT_EQ(keysAfter(true), (std::vector<std::string>{"their-ko", "any-ko"}));
  EXPECT_EQ(keysAfter(false), (std::vector<std::string>{"own-ko", "their-ko", "any-ko"}));
  // The knock-out is recorded for the owner of the lost character even when its ability was
  // negated.
  EXPECT_EQ(detail::afterCharacterKnockedOut(state, AbilityEventCause::battle, std::nullopt, "p2", victim, true)
                .characterKoThisTurnOwnerPlayerIds,
            ImmutableList<std::string>{"p2"});
}

// The call names "character" as the zone, but the card really lies in the trash. The ability is
// therefore not queued: the state decides, not the zone given by the caller.
TEST(AbilityWindows, AnOnPlayAbilityWaitsForItsSourceToStayOnTheField) {
  TestStateBuilder builder;
  const GameCard played =
      builder.trash("p1", listeningCharacter("TC-150", {listener(AbilityWindow::onPlay, "on-play")}));
  const GameState state = builder.build();
  EXPECT_TRUE(
      detail::queueCardPlayed(state, "p1", false, "trash", false, played, "character").pendingEffects.empty());
}

TEST(ResultEvents, DescribeWhatChangedBetweenTwoStates) {
  TestStateBuilder builder;
  const GameState before = builder.build();
  const GameState after = before.copyWith(
      {.status = GameStatus::finished,
       .phase = GamePhase::end,
       .pendingEffects = ImmutableList<PendingEffect>{PendingEffect{
           .id = "p", .ownerPlayerId = "p1", .resolverPlayerId = "p1", .sourceCard = {}, .sourceZone = "leader",
           .ability = AbilityDefinition{.key = "k", .window = AbilityWindow::onPlay}}},
       .cardsDrawnThisActionByPlayer = OrderedMap<std::string, std::int64_t>{{"p2", 1}, {"p1", 2}, {"p3", 0}},
       .combat = CombatState{.attackerPlayerId = "p1", .defenderPlayerId = "p2", .attackerInstanceId = "p1:leader", .targetInstanceId = "p2:leader", .step = CombatStep::attack}});

  std::vector<std::string> messages;
  for (const auto& event : detail::eventsSince(before, after)) messages.push_back(event.message);

  // The order of the messages is fixed: phase, draws, combat, pending effect, end of match. p1's
  // draw is reported before p2's although the map holds them the other way round, and p3 with zero
  // cards gets no message.
  EXPECT_EQ(messages, (std::vector<std::string>{"Phase changed to end.", "p1 drew 2 card(s).", "p2 drew 1 card(s).",
                                                "Combat state changed.", "A pending effect was queued.",
                                                "The match finished."}));
  // Comparing a state with itself gives no events, so the messages come from differences and not
  // from the mere presence of values.
  EXPECT_TRUE(detail::eventsSince(before, before).empty());
}

}  // namespace engine_events_test
}  // namespace zelk::engine
