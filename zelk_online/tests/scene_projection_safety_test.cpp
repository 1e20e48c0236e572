/*
 * Plays engine matches until a wanted state turns up, then checks how much of the viewer's queued
 * actions a scene may show ahead of the server. The first two tests call the detail functions
 * directly, for the hand arrivals of anonymous draws and for the projection level of single
 * actions. The other three run a whole queue through build on a snapshot taken by snapshotOf.
 * Expected values there come from the same engine state as the snapshot, so a scene is measured
 * against the state it started from.
 */
#include <gtest/gtest.h>

#include "game_engine.h"
#include "game_scene/scene_optimistic_policy.h"
#include "game_scene/scene_projection.h"
#include "support/online_match_states.h"
#include "support/scene_fixtures.h"

namespace zelk::online::game_scene {
namespace scene_projection_safety_test {

using engine::AbilityDefinition;
using engine::CardDefinition;
using engine::EffectDefinition;
using engine::EffectType;
using engine::GameAction;
using engine::GameActionType;
using engine::GameEngine;
using Level = SceneOptimisticProjectionLevel;

// Returns the first played state that satisfies the predicate. When none does, the failure is
// recorded without stopping the test, because gtest's fatal assertions cannot be used in a
// function that returns a value; the caller then goes on with the opening state, and its later
// checks may fail as well.
engine::GameState stateWhere(const std::function<bool(const engine::GameState&)>& wanted) {
  for (const auto& state : test::playedOn(test::smallMatch(), 80)) {
    if (wanted(state)) return state;
  }
  ADD_FAILURE() << "the match never reached the wanted state";
  return test::smallMatch();
}

// With a minimum of 3, main phases of turns 1 and 2 are passed over even when "p1" is active.
// Tests that index into the hand or cost area still assert the sizes they need.
engine::GameState mainPhaseOfP1(std::int64_t minimumTurn) {
  return stateWhere([&](const engine::GameState& state) {
    return state.phase == engine::GamePhase::main && state.activePlayerId == "p1" && state.turnNumber >= minimumTurn;
  });
}

// View, legal actions and public state are all taken from one state and for "p1", so they agree
// with each other. The queue entries in these tests carry the same 4 as the action sequence set
// here.
protocol::OnlineMatchSnapshot snapshotOf(const engine::GameState& state) {
  protocol::OnlineMatchSnapshot snapshot;
  snapshot.roomId = "room-1";
  snapshot.serverActionSequence = 4;
  // The result is dereferenced unchecked, so the state must hold a player "p1".
  snapshot.view = *GameEngine::viewForPlayer(state, "p1");
  snapshot.legalActions = GameEngine::legalActions(state, "p1");
  snapshot.publicState = GameEngine::publicStateForPlayer(state, "p1");
  return snapshot;
}

// All inputs except the queue and the snapshot stay empty, so any difference between scene and
// snapshot comes from the queued actions.
SceneViewModel build(const protocol::OnlineMatchSnapshot& snapshot, const std::vector<SceneOptimisticState>& queue) {
  return SceneViewModel::fromSnapshot({}, queue, {}, std::nullopt, {}, snapshot, {});
}

// The id is read from the cost area without a bounds check, so donIndex must be below its size.
// Two actions built from the same state with indexes 0 and 1 name different DON!! and can
// therefore stand in one queue.
GameAction giveDonToLeader(const engine::GameState& state, std::size_t donIndex) {
  const auto& player = state.playerById("p1");
  return GameAction{.type = GameActionType::giveDon,
                    .playerId = "p1",
                    .targetInstanceId = player.leader.card.instanceId,
                    .targetIsLeader = true,
                    .selectedDonIds = {player.costArea[donIndex].id}};
}

// The id also serves as name and as the stem of the ability key. Callers pass the publicId of a
// card in the hand, which ties the definition to that card.
CardDefinition characterWithOnPlay(const std::string& id, EffectDefinition effect) {
  AbilityDefinition onPlay{.key = id + "-onplay", .window = engine::AbilityWindow::onPlay};
  onPlay.effects = ImmutableList{std::move(effect)};
  auto definition = CardDefinition::character({.id = id, .name = id, .cost = 1, .power = 1000});
  definition.abilities = ImmutableList{onPlay};
  return definition;
}

// The viewer is also the active player, and the deck of 20 is far larger than any draw tested
// here. Only handCount varies, since it decides both where an arriving card lands and how many
// cards a draw up to a hand size needs.
engine::PlayerGameView drawView(std::int64_t handCount) {
  return engine::PlayerGameView{.matchId = "match-1",
                                .viewerPlayerId = "me",
                                .status = engine::GameStatus::inProgress,
                                .phase = engine::GamePhase::draw,
                                .turnNumber = 3,
                                .activePlayerId = "me",
                                .players = {engine::PlayerSummaryView{.playerId = "me",
                                                                      .displayName = "me",
                                                                      .deckCount = 20,
                                                                      .handCount = handCount,
                                                                      .donDeckCount = 0,
                                                                      .lifeCount = 4,
                                                                      .leader = test::sceneBoardCard("l", "ZT-001"),
                                                                      .isSelf = true}}};
}

TEST(SceneProjectionSafetyTest, AnonymousDrawsShareATimingGroupOnlyWhenThereAreSeveral) {
  const GameAction draw{.type = GameActionType::advancePhase, .playerId = "me"};
  const auto one = detail::withOptimisticAnonymousHandArrivals(draw, {}, drawView(4));
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].motionId, "optimistic-draw:me:0");
  EXPECT_EQ(one[0].timingGroupId, std::nullopt);
  // The four cards held occupy indexes 0 to 3, so the new one arrives at 4.
  EXPECT_EQ(one[0].destination.index, 4);
  EXPECT_FALSE(one[0].sourceFaceUp);

  auto view = drawView(2);
  view.phase = engine::GamePhase::main;
  auto pending = test::scenePendingEffect("p1", "me", test::sceneCard("src", "ZT-010"), "character");
  // Bringing a hand of 2 up to 4 takes two cards, and the expected total of three is one more than
  // that, although the first effect states an amount of 0. The five cards of resolution step 1 are
  // not part of the total.
  pending.ability.effects = {EffectDefinition({.type = EffectType::drawCards, .amount = 0}),
                             EffectDefinition({.type = EffectType::drawUntilHandCount, .amount = 4}),
                             EffectDefinition({.type = EffectType::drawCards, .amount = 5, .resolutionStep = 1})};
  view.pendingEffects = {pending};
  GameAction resolve{.type = GameActionType::resolvePendingEffect, .playerId = "me", .cardInstanceId = "src"};
  // A DON!! motion is no draw from deck to hand, so it does not suppress the arrivals. Its step of
  // 2 puts them at step 3, after it.
  const engine::PieceMotionIntent earlier{.motionId = "m",
                                          .kind = engine::PieceMotionKind::don,
                                          .ownerPlayerId = "me",
                                          .source = {.zone = engine::PieceMotionZone::costArea},
                                          .destination = {.zone = engine::PieceMotionZone::costArea},
                                          .step = 2};
  const auto three = detail::withOptimisticAnonymousHandArrivals(resolve, {earlier}, view);
  ASSERT_EQ(three.size(), 4u);
  // Index 0 still holds the earlier motion, so the arrivals sit at 1 to 3 with ordinals 0 to 2.
  for (std::int64_t i = 0; i < 3; ++i) {
    EXPECT_EQ(three[i + 1].timingGroupId, "optimistic-draw:me");
    EXPECT_EQ(three[i + 1].timingOrdinal, i);
    EXPECT_EQ(three[i + 1].step, 3);
    EXPECT_EQ(three[i + 1].causeInstanceId, "src");
  }

  // A number is accepted bare or after a colon, while "0" and "many" fall back to the three cards
  // worked out from the pending effect. The row "a:7" is the telling one, because its result
  // differs from that fallback.
  const std::vector<std::pair<std::string, std::int64_t>> drawCounts{
      {"3", 3}, {"x:3", 3}, {"0", 3}, {"many", 3}, {"a:7", 7}};
  for (const auto& [value, expected] : drawCounts) {
    resolve.selectedTargets = {{"drawCount", value}};
    EXPECT_EQ(detail::optimisticAnonymousDrawAmount(view, resolve), expected) << value;
  }

  // The engine already shows the draw.
  const engine::PieceMotionIntent engineDraw{.motionId = "d",
                                             .kind = engine::PieceMotionKind::card,
                                             .ownerPlayerId = "me",
                                             .source = {.zone = engine::PieceMotionZone::deck},
                                             .destination = {.zone = engine::PieceMotionZone::hand}};
  // A size of 1 means the list came back with the engine's motion alone; a second arrival would
  // show the same draw twice.
  EXPECT_EQ(detail::withOptimisticAnonymousHandArrivals(draw, {engineDraw}, drawView(4)).size(), 1u);
  EXPECT_TRUE(
      detail::withOptimisticAnonymousHandArrivals({.type = GameActionType::endTurn, .playerId = "me"}, {}, drawView(4))
          .empty());
}

TEST(SceneProjectionSafetyTest, LevelsFollowWhatTheViewerMaySee) {
  const auto state = mainPhaseOfP1(3);
  const auto& hand = state.playerById("p1").hand;
  ASSERT_GE(hand.size(), 3u);
  // Only the first two hand cards get definitions, one drawing and one searching. The third is
  // left without one for the check further down, which is why the hand must hold at least three.
  const detail::ScopedSceneCardDefinitions definitions{
      {characterWithOnPlay(hand[0].publicId, EffectDefinition({.type = EffectType::drawCards, .amount = 1})),
       characterWithOnPlay(hand[1].publicId, EffectDefinition({.type = EffectType::searchDeckAndMoveSelection}))}};
  const auto snapshot = snapshotOf(state);
  const auto level = [&](const GameAction& action) {
    return detail::sceneOptimisticProjectionLevel(action, *snapshot.publicState, snapshot.view);
  };
  const auto play = [&](std::size_t index) {
    return GameAction{.type = GameActionType::playCard, .playerId = "p1", .cardInstanceId = hand[index].instanceId};
  };
  EXPECT_EQ(level(giveDonToLeader(state, 0)), Level::complete);
  EXPECT_EQ(level({.type = GameActionType::endTurn, .playerId = "p1"}), Level::complete);
  EXPECT_EQ(level({.type = GameActionType::advanceCombat, .playerId = "p1"}), Level::serverOnly);
  EXPECT_EQ(level({.type = GameActionType::takeMulligan, .playerId = "p1"}), Level::serverOnly);
  // A card whose On Play draws or searches is shown without its ability, through the engine's prefix.
  EXPECT_TRUE(detail::canProjectOptimisticPieceMotions(snapshot.view, play(0)));
  // The search differs from the draw here, yet both plays end at the same level below: being
  // unable to project the motions does not lower a play to serverOnly.
  EXPECT_FALSE(detail::canProjectOptimisticPieceMotions(snapshot.view, play(1)));
  EXPECT_EQ(level(play(0)), Level::deterministicPrefix);
  EXPECT_EQ(level(play(1)), Level::deterministicPrefix);
  // A card without a definition of its own never touches hidden information.
  EXPECT_EQ(level(play(2)), Level::complete);
  // A card that is neither in the hand nor on a board is never looked up.
  auto elsewhere = play(1);
  // Everything else is copied from the searching card's play, which scored deterministicPrefix, so
  // only the unknown id can account for the different level.
  elsewhere.cardInstanceId = "not-in-hand";
  EXPECT_EQ(level(elsewhere), Level::complete);
}

TEST(SceneProjectionSafetyTest, TheFoldShowsTheLongestRunOfCompleteActions) {
  const auto state = mainPhaseOfP1(3);
  ASSERT_GE(state.playerById("p1").costArea.size(), 2u);
  const auto snapshot = snapshotOf(state);
  // The first two actions are complete and the third is serverOnly, so the fold applies "a" and
  // "b" and stops before "c".
  const std::vector<SceneOptimisticState> queue{{"a", giveDonToLeader(state, 0), 4},
                                                {"b", giveDonToLeader(state, 1), 4},
                                                {"c", {.type = GameActionType::advanceCombat, .playerId = "p1"}, 4}};
  const auto scene = build(snapshot, queue);
  EXPECT_EQ(scene.self.leader.attachedDonIds.size(), 2u);
  ASSERT_TRUE(scene.publicState);
  // The expected legal actions come from projecting just the two applied actions through the
  // engine, which shows that the scene offers what is legal after them and not what the snapshot
  // listed.
  const auto after = GameEngine::projectPublicState(*snapshot.publicState, {queue[0].action, queue[1].action});
  EXPECT_EQ(scene.legalActions.vector(), GameEngine::legalActions(after.state, "p1"));
  EXPECT_TRUE(scene.optimisticPieceMotionIntentsByActionId.contains("a"));
  EXPECT_TRUE(scene.optimisticPieceMotionIntentsByActionId.contains("b"));
  EXPECT_FALSE(scene.optimisticPieceMotionIntentsByActionId.contains("c"));
  // The key names every queued action, including "c", which was not projected.
  EXPECT_EQ(scene.snapshotKey, "optimistic:a,b,c");
}

TEST(SceneProjectionSafetyTest, AFoldStoppedAtAPrefixShowsItWithTheSnapshotsActions) {
  const auto state = mainPhaseOfP1(3);
  const auto& hand = state.playerById("p1").hand;
  const detail::ScopedSceneCardDefinitions definitions{
      {characterWithOnPlay(hand[0].publicId, EffectDefinition({.type = EffectType::searchDeckAndMoveSelection}))}};
  const auto snapshot = snapshotOf(state);
  const std::optional<std::string> played = hand[0].instanceId;
  const std::vector<SceneOptimisticState> queue{
      {"a", {.type = GameActionType::playCard, .playerId = "p1", .cardInstanceId = played}, 4},
      {"b", giveDonToLeader(state, 0), 4}};
  // The play of "a" is shown only as a prefix, so the fold ends there. "b" is not applied,
  // although giving DON!! is complete when judged alone.
  const auto scene = build(snapshot, queue);
  ASSERT_EQ(scene.self.characters.size(), state.playerById("p1").characters.size() + 1);
  EXPECT_EQ(scene.self.characters.back().instanceId, *played);
  // After a prefix the resulting state is only partly known, so the scene keeps the snapshot's
  // legal actions and offers no public state.
  EXPECT_EQ(scene.legalActions.vector(), snapshot.legalActions);
  EXPECT_EQ(scene.publicState, std::nullopt);
  EXPECT_TRUE(scene.self.leader.attachedDonIds.empty());
  EXPECT_TRUE(scene.optimisticPieceMotionIntentsByActionId.contains("a"));
  EXPECT_FALSE(scene.optimisticPieceMotionIntentsByActionId.contains("b"));
}

TEST(SceneProjectionSafetyTest, MotionsOnlyFirstLeavesEveryActionToTheLocalFallback) {
  // Turn 1 is excluded because the counts below expect a full turn's start: one card drawn and two
  // DON!! added.
  const auto state = stateWhere([](const engine::GameState& s) {
    return s.phase == engine::GamePhase::draw && s.activePlayerId == "p1" && s.turnNumber > 1;
  });
  const auto snapshot = snapshotOf(state);
  const auto& player = state.playerById("p1");
  // Two advances are needed to get from the draw phase to main: the first covers the draw, the
  // second the DON!!.
  const std::vector<SceneOptimisticState> queue{{"a", {.type = GameActionType::advancePhase, .playerId = "p1"}, 4},
                                                {"b", {.type = GameActionType::advancePhase, .playerId = "p1"}, 4}};
  const auto scene = build(snapshot, queue);
  EXPECT_EQ(scene.publicState, std::nullopt);
  // The fallback drew one face-down card and added the DON!! of the turn.
  EXPECT_EQ(scene.self.handCount, static_cast<std::int64_t>(player.hand.size()) + 1);
  EXPECT_EQ(scene.self.deckCount, static_cast<std::int64_t>(player.deck.size()) - 1);
  EXPECT_EQ(scene.phase, engine::GamePhase::main);
  EXPECT_EQ(scene.self.costArea.size(), player.costArea.size() + 2);
  ASSERT_TRUE(scene.optimisticPieceMotionIntentsByActionId.contains("a"));
  EXPECT_TRUE(scene.optimisticPieceMotionIntentsByActionId.contains("b"));
}

}  // namespace scene_projection_safety_test
}  // namespace zelk::online::game_scene
