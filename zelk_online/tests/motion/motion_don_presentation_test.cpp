/*
 * Drives the controller that animates DON!! cards through its three kinds of motion: turns in
 * place, moves between zones and reflows of the cost lane. The first tests register motions
 * directly under a transaction named after player and action, move a manual clock, and then
 * confirm, reject or settle them. An optimistic motion is shown before the server has answered;
 * registering it again with a confirmed descriptor updates the one that runs. The later tests go
 * through reconcileDonPresentation, which compares two snapshots and registers the motions itself.
 */
#include "game_scene/motion/motion_don_presentation.h"

#include <gtest/gtest.h>

#include "game_scene/motion/motion_don_reconciliation.h"
#include "game_scene/motion/motion_keys.h"
#include "game_scene/motion/motion_snapshot_keys.h"
#include "motion/motion_test_support.h"

namespace zelk::online::game_scene::motion {
namespace motion_don_presentation_test {

using engine::PieceMotionIntent;
using engine::PieceMotionZone;
using namespace std::chrono_literals;

// Three places for a card of 10 by 14, given as left, top, right and bottom.
const SceneRect start{0, 0, 10, 14};
const SceneRect middle{100, 0, 110, 14};
const SceneRect distant{300, 200, 310, 214};

// The player and action ids together name the transaction, "p1::a1" by default. Calling this twice
// with the same ids, first false and then true, plays an optimistic action and its confirmation.
SceneMotionActionDescriptor descriptorOf(bool confirmed, const std::string& actionId = "a1",
                                         const std::string& playerId = "p1") {
  return {.actionId = actionId, .playerId = playerId, .canonical = confirmed};
}

// Leaves both rested flags unset, so the intent counts as a move and not as a turn. The step puts
// several moves of one card in order.
PieceMotionIntent donMove(const std::string& motionId, const std::string& donId, PieceMotionZone from,
                          PieceMotionZone to, std::int64_t step = 0) {
  return {.motionId = motionId,
          .kind = engine::PieceMotionKind::don,
          .ownerPlayerId = "p1",
          .cardInstanceId = donId,
          .source = {.zone = from},
          .destination = {.zone = to},
          .step = step};
}

// Both ends are the cost area and the poses are opposite, which is what makes it a turn. In the
// pose values 1 is rested and 0 is active, so fromRested = false runs from 0 to 1.
PieceMotionIntent turn(const std::string& motionId, const std::string& donId, bool fromRested) {
  auto intent = donMove(motionId, donId, PieceMotionZone::costArea, PieceMotionZone::costArea);
  intent.sourceRested = fromRested;
  intent.destinationRested = !fromRested;
  return intent;
}

// Needs an intent with a card id, since it dereferences the optional. The action is fixed to a1,
// and the rested flags are not copied from the intent; a test that needs them sets them on the
// command as well.
SceneDonPresentationMoveCommand commandOf(const PieceMotionIntent& intent, const SceneRect& from, const SceneRect& to,
                                          bool confirmed = false) {
  return {.transactionId = "p1::a1",
          .actionId = "a1",
          .motionId = intent.motionId,
          .semanticKey = sceneMotionSemanticKeyForIntent(intent),
          .ownerPlayerId = intent.ownerPlayerId,
          .donId = *intent.cardInstanceId,
          .fromRect = from,
          .toRect = to,
          .serverConfirmed = confirmed,
          .destinationSlotKey = "costDon:p1:0"};
}

// The controller keeps using the clock and the counter, so both are declared before it. Each
// motion lasts 200 ms, the base of the times in the tests below.
struct Fixture {
  SceneMotionAnimationClock clock;
  int changes = 0;
  SceneDonPresentationController controller{200ms, [this] { ++changes; }, clock};
};

// Two turns of one card run one after the other, first 0 to 1 and then 1 to 0, although both are
// registered at the same moment.
TEST(MotionDonPresentationTest, PoseTurnsLastByTheWayLeftAndPassTheirOverrunOn) {
  Fixture f;
  f.controller.registerPose(descriptorOf(false), turn("t1", "d1", false), std::nullopt);
  f.controller.registerPose(descriptorOf(false, "a2"), turn("t2", "d1", true), std::nullopt);
  const auto piece = SceneDonPresentationController::pieceKey("p1", "d1");
  EXPECT_EQ(piece, "p1::d1");
  ASSERT_NE(f.controller.poseStates().find(piece), nullptr);
  EXPECT_EQ(f.controller.activeMoveCount(), 0U) << "a turn in place is never a move";

  // The first turn ends 50 ms late in one long frame: the second starts that far in.
  f.clock.advance(250ms);
  const auto* state = f.controller.poseStates().find(piece);
  ASSERT_NE(state, nullptr);
  ASSERT_TRUE(state->pose);
  EXPECT_EQ(state->pose->from, 1.0);
  // 250 - 200 leaves 50 ms for the second turn, a quarter of its 200 ms, so the value is 1 minus
  // the curve at 0.25. Without the overrun it would still be at 1.
  EXPECT_NEAR(state->currentValue(), 1 - sceneCardFlightCurve(0.25), 1e-9);
  // 50 + 150 ms completes the second turn. The pose is gone but the state stays, with the value 0
  // that the card is now drawn at.
  f.clock.advance(150ms);
  state = f.controller.poseStates().find(piece);
  EXPECT_FALSE(state->pose);
  EXPECT_EQ(state->value, 0.0);
  EXPECT_FALSE(f.controller.hasActiveMotions());

  // A turn to where the card already is ends at once.
  f.controller.registerPose(descriptorOf(false, "a3"), turn("t3", "d1", true), std::nullopt);
  EXPECT_FALSE(f.controller.poseStates().find(piece)->pose);
}

TEST(MotionDonPresentationTest, TwoMovesOfOneCardChainFromTheFirstDestination) {
  Fixture f;
  const auto first = donMove("m1", "d1", PieceMotionZone::donDeck, PieceMotionZone::costArea, 0);
  const auto second = donMove("m2", "d1", PieceMotionZone::costArea, PieceMotionZone::attachedDon, 1);
  f.controller.registerMove(descriptorOf(false), first, commandOf(first, start, middle));
  // The second command claims to start at distant, where the card never is; the chain has to
  // ignore that and go on from middle.
  f.controller.registerMove(descriptorOf(false), second, commandOf(second, distant, distant));
  // The count covers running moves, one for this card, while movingDonIds also lists the waiting
  // one and so names d1 twice.
  ASSERT_EQ(f.controller.activeMoveCount(), 1U);
  EXPECT_EQ(f.controller.frameForPlayer("p1").movingDonIds, (std::vector<std::string>{"d1", "d1"}));
  // Exactly one duration: the first move ends and the waiting one takes its place under the same
  // piece key.
  f.clock.advance(200ms);
  const auto* running = f.controller.activeMove("p1::d1");
  ASSERT_NE(running, nullptr);
  EXPECT_EQ(running->command.motionId, "m2");
  EXPECT_EQ(running->trajectory.start, middle);
}

// Runs the same move twice, confirmed halfway either at nearly the same place or somewhere else.
// In both cases the running move is updated in place, so the pointer taken before the confirmation
// stays in use after it.
TEST(MotionDonPresentationTest, AConfirmedMoveKeepsOrBendsItsPathAndItsKey) {
  for (const bool farther : {false, true}) {
    Fixture f;
    const auto intent = donMove("m1", "d1", PieceMotionZone::costArea, PieceMotionZone::attachedDon);
    f.controller.registerMove(descriptorOf(false), intent, commandOf(intent, start, middle));
    const auto* move = f.controller.activeMove("p1::d1");
    ASSERT_NE(move, nullptr);
    const auto key = sceneDonPresentationMoveKey(*move);
    // The key still says optimistic after the confirmation, because a new key would make the drawn
    // card a different item in the middle of its flight.
    EXPECT_EQ(key, "game-scene-motion-flight-optimistic-explicit:m1:a1:d1");
    f.clock.advance(100ms);
    // Copies, since the registration below changes the move they are taken from.
    const auto before = move->trajectory;
    const auto here = move->currentRect();
    // Moves both sides by 0.005, so the size is unchanged and the distance is too small to count
    // as a new target.
    const SceneRect close{middle.left + 0.005, middle.top, middle.right + 0.005, middle.bottom};
    f.controller.registerMove(descriptorOf(true), intent, commandOf(intent, start, farther ? distant : close, true));
    EXPECT_EQ(sceneDonPresentationMoveKey(*move), key);
    if (!farther) {
      EXPECT_EQ(move->trajectory, before);
    } else {
      // The new path begins where the card is after 100 ms and not at the old start, which is what
      // keeps it from jumping.
      EXPECT_EQ(move->trajectory.start, here);
      EXPECT_EQ(move->trajectory.end, distant);
      EXPECT_EQ(move->currentRect(), here) << "no jump";
    }
    // 100 + 100 ms is the original duration, so the longer path is covered in the time that was
    // left.
    f.clock.advance(100ms);
    EXPECT_EQ(f.controller.activeMoveCount(), 0U) << "the finish time stays";
  }
}

// Both motions belong to p1::a1, so one reject takes them together. The turn was halfway and goes
// back to 0 without an animation, and the move is dropped.
TEST(MotionDonPresentationTest, ARejectedActionTurnsBackAndItsMovesVanish) {
  Fixture f;
  const auto move = donMove("m1", "d2", PieceMotionZone::costArea, PieceMotionZone::attachedDon);
  f.controller.registerPose(descriptorOf(false), turn("t1", "d1", false), std::nullopt);
  f.controller.registerMove(descriptorOf(false), move, commandOf(move, start, middle));
  f.clock.advance(100ms);
  f.controller.reject("p1::a1");
  const auto* state = f.controller.poseStates().find("p1::d1");
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->currentValue(), 0.0);
  EXPECT_FALSE(state->optimistic);
  EXPECT_EQ(f.controller.activeMoveCount(), 0U);
  EXPECT_FALSE(f.controller.hasActiveMotions());
  // The transaction outlives its rejection and keeps its motions as cancelled; one transaction
  // holds both, so front() covers them all.
  for (const auto& [key, motion] : f.controller.transactions().front().second.motions) {
    EXPECT_EQ(motion->lifecycle, SceneDonPresentationLifecycle::cancelled);
  }
  // A layout change afterwards settles every motion, the cancelled ones too.
  f.controller.completeMotionsForLayoutChange();
  for (const auto& [key, motion] : f.controller.transactions().front().second.motions) {
    EXPECT_EQ(motion->lifecycle, SceneDonPresentationLifecycle::completed);
  }
}

// Mixes an optimistic move with a confirmed turn, because settling has to finish both and still
// remember which one the server has not confirmed.
TEST(MotionDonPresentationTest, ALayoutChangeSettlesEveryMotionWhereItEndsAndClearForgetsTheTurns) {
  Fixture f;
  auto move = donMove("m1", "d1", PieceMotionZone::costArea, PieceMotionZone::attachedDon);
  move.destinationRested = true;
  auto command = commandOf(move, start, middle);
  // Set on the command as well as on the intent, since commandOf does not carry it over.
  command.destinationRested = true;
  f.controller.registerMove(descriptorOf(false), move, command);
  f.controller.registerPose(descriptorOf(true), turn("t1", "d2", true), std::nullopt);
  f.clock.advance(50ms);
  const int changesBefore = f.changes;
  f.controller.completeMotionsForLayoutChange();
  // Settling does not call the change callback, so the caller has to redraw by itself.
  EXPECT_EQ(f.changes, changesBefore);
  EXPECT_FALSE(f.controller.hasActiveMotions());
  // No animation may stay behind on the clock, or a later frame would go on moving a settled card.
  EXPECT_EQ(f.clock.runningControllers(), 0U);
  const auto* moved = f.controller.poseStates().find("p1::d1");
  ASSERT_NE(moved, nullptr);
  // The move has left a pose state for its card, still optimistic because only the turn was
  // confirmed.
  EXPECT_TRUE(moved->rested && moved->optimistic);
  EXPECT_EQ(moved->currentValue(), 1.0) << "a move that ends rested shows the card turned";
  const auto* turned = f.controller.poseStates().find("p1::d2");
  ASSERT_NE(turned, nullptr);
  EXPECT_EQ(turned->currentValue(), 0.0);
  EXPECT_FALSE(turned->optimistic);
  // Settling keeps the poses and the transactions; clear removes both.
  f.controller.clear();
  EXPECT_TRUE(f.controller.poseStates().empty());
  EXPECT_TRUE(f.controller.transactions().empty());
}

// Registers one move and 97 turns without moving the clock, so all 98 transactions are still
// running and none may be removed, although that is more than the limit.
TEST(MotionDonPresentationTest, OldTransactionsGoOnlyOnceTheirMotionsAreDone) {
  Fixture f;
  const auto held = donMove("m0", "d0", PieceMotionZone::costArea, PieceMotionZone::attachedDon);
  f.controller.registerMove(descriptorOf(false, "a0"), held, commandOf(held, start, middle));
  for (int i = 1; i <= 97; ++i) {
    // Each turn has a card and an action of its own. Turns of one card would wait for each other
    // and not be done after 250 ms.
    f.controller.registerPose(descriptorOf(true, "b" + std::to_string(i)), turn("t", "x" + std::to_string(i), false),
                              std::nullopt);
  }
  EXPECT_EQ(f.controller.transactions().size(), 98U) << "the oldest still moves";
  f.clock.advance(250ms);
  // The registration of one more action brings the list down to the limit, now that the motions
  // before it have ended.
  f.controller.registerPose(descriptorOf(true, "c"), turn("t", "y", false), std::nullopt);
  EXPECT_EQ(f.controller.transactions().size(), SceneDonPresentationController::keptTransactions);
}

// Keeps the rects in the order given, so a lane can be compared as a whole.
SceneDonLaneRects lane(std::initializer_list<std::pair<std::string, SceneRect>> rects) {
  return SceneDonLaneRects(std::vector<std::pair<std::string, SceneRect>>(rects));
}

// The whole lane shifts by 40: d1 goes from 0 to 40 and d2 from 12 to 52. Both cards keep their
// gap of 2.
const SceneDonLaneRects fromRects = lane({{"d1", {0, 0, 10, 14}}, {"d2", {12, 0, 22, 14}}});
const SceneDonLaneRects toRects = lane({{"d1", {40, 0, 50, 14}}, {"d2", {52, 0, 62, 14}}});

// The first block confirms nearly the same layout and keeps the paths; the second confirms another
// one and bends them from where the cards are.
TEST(MotionDonPresentationTest, AConfirmedLayoutRetargetsAReflowOnlyWhenItDiffers) {
  {
    Fixture f;
    f.controller.registerCostLaneReflow(descriptorOf(false), fromRects, "p1", toRects);
    f.clock.advance(100ms);
    const auto before = f.controller.costLaneReflow("p1")->trajectories;
    // Off by 0.3 and 0.2, which a reflow still treats as the same layout. The confirmation gives
    // no starting rects, since the reflow already runs.
    auto close = lane({{"d1", {40.3, 0, 50.3, 14}}, {"d2", {52, 0.2, 62, 14.2}}});
    f.controller.registerCostLaneReflow(descriptorOf(true), {}, "p1", close);
    EXPECT_EQ(f.controller.costLaneReflow("p1")->trajectories, before);
    EXPECT_FALSE(f.controller.costLaneReflow("p1")->optimistic);
  }
  Fixture f;
  f.controller.registerCostLaneReflow(descriptorOf(false), fromRects, "p1", toRects);
  // A repeat at the same moment leaves a single reflow that ends at 200 ms.
  f.controller.registerCostLaneReflow(descriptorOf(false), fromRects, "p1", toRects);
  f.clock.advance(190ms);
  const auto* reflow = f.controller.costLaneReflow("p1");
  // A copy of the rect at 190 ms, taken before the new target, to show that d1 does not jump.
  const auto here = *reflow->currentRect("d1");
  const auto moved = lane({{"d1", {80, 0, 90, 14}}, {"d2", {92, 0, 102, 14}}});
  f.controller.registerCostLaneReflow(descriptorOf(true), {}, "p1", moved);
  // With 200 - 190 = 10 ms left the new path would look like a jump, so it gets 32 ms instead.
  // This differs from a single move, which keeps its finish time.
  EXPECT_EQ(reflow->controller->duration(), 32ms) << "10 ms were left";
  EXPECT_EQ(*reflow->currentRect("d1"), here);
  EXPECT_EQ(reflow->targetRects(), moved);
}

// If the reflow went as soon as it finished, the cards would fall back to the old layout until the
// server answered. It therefore holds them at their targets, and a confirmation only allows it to
// go.
TEST(MotionDonPresentationTest, FinishedReflowsHoldUntilConfirmedAndGoAFrameLater) {
  Fixture f;
  f.controller.registerCostLaneReflow(descriptorOf(false), fromRects, "p1", toRects);
  f.clock.advance(250ms);
  // One more frame, in which a confirmed reflow would have gone.
  f.clock.advance(16ms);
  ASSERT_NE(f.controller.costLaneReflow("p1"), nullptr) << "an optimistic reflow holds its cards";
  EXPECT_TRUE(f.controller.costLaneReflow("p1")->completed);
  EXPECT_EQ(f.controller.frameForPlayer("p1").costLaneHandle->rectFor("d1"), toRects.at("d1"));

  f.controller.registerCostLaneReflow(descriptorOf(true), {}, "p1", toRects);
  EXPECT_NE(f.controller.costLaneReflow("p1"), nullptr);
  // The confirmation leaves the reflow in place for this one frame, so the cards are never without
  // a position during the handover.
  f.clock.advance(16ms);
  EXPECT_EQ(f.controller.costLaneReflow("p1"), nullptr) << "handed over one frame later";
}

// The rejection comes after the reflow has finished and holds its cards at toRects. If the layout
// is there as well, nothing has to move; if it is still fromRects, the cards travel back.
TEST(MotionDonPresentationTest, ARejectedReflowGoesBackToTheLayoutOrAtOnceWhenItIsThere) {
  for (const bool atLayout : {true, false}) {
    Fixture f;
    f.controller.registerCostLaneReflow(descriptorOf(false), fromRects, "p1", toRects);
    f.clock.advance(250ms);
    const auto layout = atLayout ? toRects : fromRects;
    // The layouts are given by player, and only p1 has a lane here.
    f.controller.reject("p1::a1", SceneDonLaneLayouts({{"p1", layout}}));
    const auto* reflow = f.controller.costLaneReflow("p1");
    if (atLayout) {
      EXPECT_EQ(reflow, nullptr);
      continue;
    }
    ASSERT_NE(reflow, nullptr);
    // The way back waits for no answer, so it is not optimistic and goes by itself: 200 ms to run
    // and one frame to hand over.
    EXPECT_FALSE(reflow->optimistic);
    EXPECT_EQ(reflow->targetRects(), fromRects);
    f.clock.advance(200ms);
    f.clock.advance(16ms);
    EXPECT_EQ(f.controller.costLaneReflow("p1"), nullptr);
  }
}

// p1's cost lane of five DON!!, two of which the next snapshot shows on the leader.
SceneMotionEntry costDon(const std::string& id, const std::string& owner, std::int64_t slot, double x) {
  auto entry = test::card(id, owner, SceneMotionZone::costDon, sceneMotionCostDonSlotKey(owner, slot),
                          SceneRect::fromLTWH(x, 0, 10, 14));
  // The visual depends on whose card it is; p1 counts as the near player and p2 as the opponent.
  entry.visual = sceneMotionDonVisual(owner == "p1");
  return entry;
}

// The slot is named after the card the DON!! is attached to and its index there, not after the
// owner. Each further one lies 4 lower, so no two share a rect.
SceneMotionEntry attached(const std::string& id, const std::string& owner, const std::string& target,
                          std::int64_t index) {
  auto entry = test::card(id, owner, SceneMotionZone::attachedDon, sceneMotionAttachedDonSlotKey(target, index),
                          SceneRect::fromLTWH(200, 200 + 4.0 * index, 10, 14));
  entry.visual = sceneMotionDonVisual(owner == "p1");
  return entry;
}

// Ends are placed only for players the table lays out.
void laidOut(SceneMotionSnapshot& snapshot) {
  const SceneMotionPlayerAnchors anchors{.donDeckTopRect = SceneRect::fromLTWH(0, 60, 10, 14)};
  snapshot.anchorsByPlayerId = {{"p1", anchors}, {"p2", anchors}};
}

// The five cards stand 12 apart, at 0, 12, 24, 36 and 48. d0 and d1 go to the leader L, and d2 to
// d4 close up to 0, 12 and 24, so one snapshot gives both a reflow and two moves.
TEST(MotionDonPresentationTest, GivingTwoOfFiveDonReflowsTheOtherThreeAndMovesTheTwo) {
  Fixture f;
  std::vector<SceneMotionEntry> before;
  for (int i = 0; i < 5; ++i) before.push_back(costDon("d" + std::to_string(i), "p1", i, 12.0 * i));
  auto previous = test::snapshot(before, "server:4");
  auto current = test::snapshot({costDon("d2", "p1", 0, 0), costDon("d3", "p1", 1, 12), costDon("d4", "p1", 2, 24),
                                 attached("d0", "p1", "L", 0), attached("d1", "p1", "L", 1)},
                                "server:5");
  current.serverActionSequence = 5;
  // The acknowledged player and action name the transaction that the motions are registered under.
  current.acknowledgedActionId = "a5";
  current.acknowledgedPlayerId = "p1";
  std::vector<PieceMotionIntent> intents;
  for (int i = 0; i < 2; ++i) {
    auto give = donMove("g" + std::to_string(i), "d" + std::to_string(i), PieceMotionZone::costArea,
                        PieceMotionZone::attachedDon);
    give.source.index = i;
    give.destination.targetInstanceId = "L";
    give.destination.index = i;
    intents.push_back(give);
  }
  current.pieceMotionIntents = ImmutableList<PieceMotionIntent>(std::move(intents));
  // Called on both snapshots, before they are compared.
  laidOut(previous);
  laidOut(current);
  const auto consumed = reconcileDonPresentation(f.controller, previous, current, nullptr);
  EXPECT_TRUE(consumed.empty());
  const auto* reflow = f.controller.costLaneReflow("p1");
  ASSERT_NE(reflow, nullptr);
  std::vector<std::string> reflowed;
  for (const auto& [id, path] : reflow->trajectories) reflowed.push_back(id);
  EXPECT_EQ(reflowed, (std::vector<std::string>{"d2", "d3", "d4"}));
  // d2 starts from its place in the previous snapshot, 2 * 12 = 24.
  EXPECT_EQ(reflow->trajectories[0].second.start, SceneRect::fromLTWH(24, 0, 10, 14));
  ASSERT_EQ(f.controller.activeMoveCount(), 2U);
  ASSERT_NE(f.controller.activeMove("p1::d0"), nullptr);
  EXPECT_EQ(f.controller.activeMove("p1::d0")->command.attachSourceIndex, 0);

  // The same snapshot again changes nothing.
  reconcileDonPresentation(f.controller, previous, current, nullptr);
  EXPECT_EQ(f.controller.activeMoveCount(), 2U);
}

// The intent has no card id and the lane's ids are new, so slots are all that links the two
// snapshots: y0 comes from x0 and y1 from x1.
TEST(MotionDonPresentationTest, AnOpponentsAnonymousGiveMatchesTheLaneByCostIndex) {
  Fixture f;
  // The lane's ids change between the snapshots; the rightmost active DON!! leaves.
  auto previous = test::snapshot({costDon("x0", "p2", 0, 0), costDon("x1", "p2", 1, 12), costDon("x2", "p2", 2, 24)},
                                 "server:4");
  // y1 is listed before y0 on purpose; the trajectories must come out by cost index and not in the
  // order of the entries.
  auto current = test::snapshot({costDon("y1", "p2", 1, 30), costDon("y0", "p2", 0, 18), attached("y9", "p2", "L2", 0)},
                                "server:5");
  current.acknowledgedActionId = "a7";
  current.acknowledgedPlayerId = "p2";
  PieceMotionIntent give{.motionId = "g",
                         .kind = engine::PieceMotionKind::don,
                         .ownerPlayerId = "p2",
                         .source = {.zone = PieceMotionZone::costArea},
                         .destination = {.zone = PieceMotionZone::attachedDon, .index = 0, .targetInstanceId = "L2"},
                         .sourceRested = false};
  current.pieceMotionIntents = ImmutableList<PieceMotionIntent>({give});
  laidOut(previous);
  laidOut(current);
  reconcileDonPresentation(f.controller, previous, current, nullptr);
  const auto* reflow = f.controller.costLaneReflow("p2");
  ASSERT_NE(reflow, nullptr);
  ASSERT_EQ(reflow->trajectories.size(), 2U);
  EXPECT_EQ(reflow->trajectories[0].first, "y0");
  // Slot 0 was at 0 and slot 1 at 12. The card that leaves is x2, so the move starts at its old
  // place, 24.
  EXPECT_EQ(reflow->trajectories[0].second.start, SceneRect::fromLTWH(0, 0, 10, 14));
  EXPECT_EQ(reflow->trajectories[1].first, "y1");
  EXPECT_EQ(reflow->trajectories[1].second.start, SceneRect::fromLTWH(12, 0, 10, 14));
  const auto moves = f.controller.activeMoves();
  ASSERT_EQ(moves.size(), 1U);
  // With no id to use, the move is named after its transaction, p2::a7, and its motion id, g.
  EXPECT_EQ(moves[0]->command.donId, "public-motion-don:p2::a7:g");
  EXPECT_EQ(moves[0]->trajectory.start, SceneRect::fromLTWH(24, 0, 10, 14));
}

// Only a DON!! that turns in place, with both poses given and different, is a pose; any
// other DON!! intent moves. The indexes at both ends do not count.
TEST(MotionDonPresentationTest, OnlyATurnInPlaceWithBothPosesGivenIsAPose) {
  // Each case starts from a valid turn and changes one thing, so a failure points to the one
  // condition that broke.
  struct Case {
    const char* name;
    std::function<void(PieceMotionIntent&)> change;
    bool pose;
  };
  const std::vector<Case> cases{
      {"a turn in place", [](PieceMotionIntent&) {}, true},
      {"another index at the end", [](PieceMotionIntent& i) { i.destination.index = 4; }, true},
      {"no source pose", [](PieceMotionIntent& i) { i.sourceRested.reset(); }, false},
      {"no destination pose", [](PieceMotionIntent& i) { i.destinationRested.reset(); }, false},
      {"the same pose", [](PieceMotionIntent& i) { i.destinationRested = i.sourceRested; }, false},
      {"another target", [](PieceMotionIntent& i) { i.destination.targetInstanceId = "c9"; }, false},
      {"another pending effect", [](PieceMotionIntent& i) { i.source.pendingEffectId = "e1"; }, false},
      {"to a card", [](PieceMotionIntent& i) { i.destination.zone = PieceMotionZone::attachedDon; }, false},
      {"a card, not a DON!!", [](PieceMotionIntent& i) { i.kind = engine::PieceMotionKind::card; }, false},
  };
  for (const auto& c : cases) {
    auto intent = turn("t", "d1", false);
    c.change(intent);
    EXPECT_EQ(isExplicitCostDonPoseChange(intent), c.pose) << c.name;
  }
}

// An anonymous DON!! the reconciliation moves is named after its transaction and its timing
// ordinal, or its motion id when it has none.
TEST(MotionDonPresentationTest, AnAnonymousDonIsNamedAfterItsTransactionAndItsTimingOrdinal) {
  // The ordinal goes first where there is one: 3 gives the ending :3, and without it the motion id
  // gives :g.
  for (const std::optional<std::int64_t> ordinal : {std::optional<std::int64_t>{3}, std::optional<std::int64_t>{}}) {
    Fixture f;
    auto previous = test::snapshot({}, "server:4");
    auto current = test::snapshot({costDon("y0", "p2", 0, 18)}, "server:5");
    current.acknowledgedActionId = "a7";
    current.acknowledgedPlayerId = "p2";
    PieceMotionIntent add{.motionId = "g",
                          .kind = engine::PieceMotionKind::don,
                          .ownerPlayerId = "p2",
                          .source = {.zone = PieceMotionZone::donDeck},
                          .destination = {.zone = PieceMotionZone::attachedDon, .index = 0, .targetInstanceId = "L2"},
                          .timingOrdinal = ordinal};
    // set returns the changed collection, so the result is assigned back. y9 stands in the slot
    // that the intent names, index 0 on L2.
    current.entries = current.entries.set("y9", attached("y9", "p2", "L2", 0));
    current.pieceMotionIntents = ImmutableList<PieceMotionIntent>({add});
    laidOut(previous);
    laidOut(current);
    reconcileDonPresentation(f.controller, previous, current, nullptr);
    const auto moves = f.controller.activeMoves();
    ASSERT_EQ(moves.size(), 1U);
    EXPECT_EQ(moves[0]->command.donId, ordinal ? "public-motion-don:p2::a7:3" : "public-motion-don:p2::a7:g");
    EXPECT_EQ(moves[0]->command.ownerPlayerId, "p2");
  }
}

// The current snapshot has no entries, so the end of the move comes from the deck anchor that
// laidOut adds, and its start from d1 in the previous one.
TEST(MotionDonPresentationTest, ADonGoingBackToItsDeckShowsTheBack) {
  Fixture f;
  auto previous = test::snapshot({costDon("d1", "p1", 0, 0)}, "server:4");
  auto current = test::snapshot({}, "server:5");
  laidOut(previous);
  laidOut(current);
  current.acknowledgedActionId = "a5";
  current.acknowledgedPlayerId = "p1";
  current.pieceMotionIntents =
      ImmutableList<PieceMotionIntent>({donMove("r", "d1", PieceMotionZone::costArea, PieceMotionZone::donDeck)});
  reconcileDonPresentation(f.controller, previous, current, nullptr);
  ASSERT_EQ(f.controller.activeMoveCount(), 1U);
  // The card shows its back for the whole move, although it lay face up in the cost lane.
  EXPECT_EQ(f.controller.activeMoves()[0]->command.visual.imageAsset, "assets/other/small/DonBack.jpg");
}

}  // namespace motion_don_presentation_test
}  // namespace zelk::online::game_scene::motion
