/*
 * Resolves SceneTableBuildState from the table's inputs, a motion mask and a targeting source, and
 * checks what it derives: target ids, card packets, motion policy, combat arrow, drop areas and
 * spectator counts. A test first opens a pending choice or edits the session, then calls build
 * with fresh inputs. A state describes the moment it was built, so each change needs another
 * build. Where the snapshot itself is replaced, its serverActionSequence is raised and
 * session.changed() is called before building.
 */
#include "game_scene/views/scene_table_state.h"
#include "game_scene/views/scene_table_children.h"

#include <gtest/gtest.h>

#include "support/scene_table_fixture.h"

namespace zelk::online::game_scene::views {
namespace scene_table_state_test {

using engine::PendingEffectChoiceZone;
using Ids = SceneTableIds;

// Adds two helpers to the shared table fixture: build, which resolves at a fixed window of 1600 by
// 900, and boardDrag, which makes a drag without any pointer events.
class SceneTableStateTest : public test::SceneTableTest {
 protected:
  // The table's own targeting without a catalogue, unless the test gives another.
  SceneTableBuildState build(const SceneTableInputs& in, const SceneTableMotionMask& mask = {},
                             const SceneTableTargetingSource* targeting = nullptr) const {
    if (targeting != nullptr) return SceneTableBuildState::resolve(in, {1600, 900}, mask, *targeting);
    // This targeting is a local passed by reference and is gone when build returns, so the state
    // handed back must not refer to it.
    const SceneTableOwnTargeting own(in, {});
    return SceneTableBuildState::resolve(in, {1600, 900}, mask, own);
  }

  // Presses a board card at a point inside its rect, then sets visualActive directly instead of
  // moving the pointer. The id matters to callers: the combat arrow follows the drag when it is
  // the attacker's.
  static game_scene::detail::SceneDragState boardDrag(const std::string& id) {
    SceneBoardCard card;
    card.instanceId = id;
    auto drag = game_scene::detail::SceneDragState::press(
        1, ScenePointerKind::mouse, game_scene::detail::SceneDragPayload::board(card, false, false), {}, {},
        SceneRect::fromLTWH(100, 100, 60, 84), std::nullopt, {120, 130}, std::nullopt, SceneLaneMembership::detached);
    return drag.copyWith({.visualActive = true});
  }
};

TEST_F(SceneTableStateTest, WithoutAChoiceNothingIsTargetableAndMotionStartsNormally) {
  const auto state = build(inputs());
  for (const Ids* ids : {&state.fieldTargetableIds, &state.fieldSelectedIds, &state.handTargetableIds,
                         &state.selfDonTargetableIds, &state.opponentDonTargetableIds, &state.selfLifeTargetableIds,
                         &state.deckTopTargetableIds, &state.activeDonTargets, &state.mandatorySourceIds}) {
    EXPECT_TRUE(ids->empty());
  }
  // This flag is true with no choice open, so it cannot be read as a sign that a DON!! choice is
  // pending.
  EXPECT_TRUE(state.donAttachSelecting);
  EXPECT_FALSE(state.choice.has_value());
  EXPECT_EQ(state.startPolicy, motion::SceneMotionStartPolicy::normal);
  EXPECT_TRUE(state.selfIsViewer);

  // The same inputs with a card in hand of the pointer: the drag alone turns the start policy from
  // normal to paused.
  auto dragging = inputs();
  dragging.dragState = boardDrag("c1");
  EXPECT_EQ(build(dragging).startPolicy, motion::SceneMotionStartPolicy::paused);
}

TEST_F(SceneTableStateTest, ARevealedOrDeckSearchChoiceStartsOnlyVisibleMotion) {
  // The effect shows the two cards it reveals.
  auto effect = test::scenePendingEffect("effect-1", "me", test::sceneCard("me-leader", "TW01-001"), "leader");
  effect.revealedCards = {test::sceneCard("r1", "TW01-010"), test::sceneCard("r2", "TW01-010")};
  for (const auto zone : {PendingEffectChoiceZone::revealed, PendingEffectChoiceZone::deckSearch}) {
    // Both zones get the same effect and the same two cards, so the differences below come from
    // the zone: revealed cards go to the strip, searched cards to the deck search layer. The
    // motion policy is the same for both.
    open(choiceIn(zone, {"r1", "r2"}), effect);
    const auto state = build(inputs());
    EXPECT_EQ(state.startPolicy, motion::SceneMotionStartPolicy::visibleOnly);
    if (zone == PendingEffectChoiceZone::revealed) {
      EXPECT_EQ(state.revealedChoiceValidIds, (Ids{"r1", "r2"}));
      EXPECT_TRUE(state.showRevealedStrip);
    } else {
      EXPECT_EQ(state.deckSearchCards.size(), 2u);
      EXPECT_TRUE(state.layerConditions(inputs()).deckSearch);
    }
  }
}

TEST_F(SceneTableStateTest, TheLookedAtAndTheSearchedCardsFlyAsOnePacketFromTheDeck) {
  auto effect = test::scenePendingEffect("effect-1", "me", test::sceneCard("me-leader", "TW01-001"), "leader");
  effect.revealedCards = {test::sceneCard("r1", "TW01-010"), test::sceneCard("r2", "TW01-010"),
                          test::sceneCard("r3", "TW01-010")};
  // The reservation says how many cards the effect holds aside from the deck. It is reported as it
  // stands, so reservedDeckCount stays 3 below even while the packet carries just two cards.
  effect.revealedCardsReservation = {.zone = engine::RevealedCardsReservationZone::deck, .playerId = "me", .count = 3};

  // While the player orders the looked-at cards, the packet is the cards not yet picked, in
  // the working order.
  open(choiceIn(PendingEffectChoiceZone::revealed, {"r1", "r2", "r3"}), effect);
  auto in = inputs();
  // With r2 already picked, the working order r3, r1 is what remains, and the packet takes exactly
  // that order.
  in.lookedDeckOrderActive = true;
  in.lookedDeckOrderSelectedIds = {"r2"};
  in.lookedDeckWorkingOrder = {"r3", "r1"};
  auto state = build(in);
  ASSERT_TRUE(state.revealedPacket.has_value());
  std::vector<std::string> ids;
  for (const auto& card : state.revealedPacket->cards) ids.push_back(card.instanceId);
  EXPECT_EQ(ids, (std::vector<std::string>{"r3", "r1"}));
  EXPECT_EQ(state.revealedPacket->zone, motion::SceneMotionZone::revealed);
  EXPECT_EQ(state.revealedPacket->laneRect, state.fit.revealedCardsRect);
  EXPECT_EQ(state.revealedPacket->pendingEffectId, "effect-1");
  EXPECT_EQ(state.revealedPacket->playerId, "me");
  EXPECT_EQ(state.revealedPacket->reservedDeckCount, 3) << "the deck holds the three aside";
  EXPECT_FALSE(state.deckSearchPacket.has_value());

  // Without an order being made, every looked-at card in the order of the last arrangement.
  in.lookedDeckOrderActive = false;
  // The picked id and the working order are still set in these inputs but no longer count once
  // ordering is inactive. The last arrangement puts r2 first, and the cards it does not name
  // follow in the order they were revealed: r1, r3.
  in.lookedDeckOrder = {"r2"};
  state = build(in);
  ASSERT_TRUE(state.revealedPacket.has_value());
  ids.clear();
  for (const auto& card : state.revealedPacket->cards) ids.push_back(card.instanceId);
  EXPECT_EQ(ids, (std::vector<std::string>{"r2", "r1", "r3"}));

  // A deck search lays its cards over the whole table.
  open(choiceIn(PendingEffectChoiceZone::deckSearch, {"r1", "r2", "r3"}), effect);
  state = build(inputs());
  EXPECT_FALSE(state.revealedPacket.has_value());
  ASSERT_TRUE(state.deckSearchPacket.has_value());
  EXPECT_EQ(state.deckSearchPacket->zone, motion::SceneMotionZone::deckSearch);
  EXPECT_EQ(state.deckSearchPacket->cards.size(), 3u);
  // The lane is the whole viewport from its corner at 0, 0, unlike the revealed packet, which uses
  // revealedCardsRect.
  EXPECT_EQ(state.deckSearchPacket->laneRect,
            SceneRect::fromLTWH(0, 0, state.fit.viewportSize.width, state.fit.viewportSize.height));

  // Without a choice there is no packet.
  open(choiceIn(PendingEffectChoiceZone::field, {"o1"}, "them"));
  // The open choice is now one on the field, and neither packet is made for it.
  state = build(inputs());
  EXPECT_FALSE(state.revealedPacket.has_value());
  EXPECT_FALSE(state.deckSearchPacket.has_value());
}

TEST_F(SceneTableStateTest, ADeferredGroupReplacesDirectTargetsWithItsSources) {
  open(choiceIn(PendingEffectChoiceZone::field, {"o1"}, "them"));
  auto in = inputs();
  in.deferredTriggeredEffectGroup =
      SceneTableDeferredGroup{.optionalSourceIds = {"c1"}, .mandatorySourceIds = {"c2"}, .nonLiftingMandatorySourceIds = {"c2"}};
  const auto state = build(in);
  // The direct target o1 stays and the optional source c1 joins it. The mandatory source c2 is
  // shown as selected instead of targetable, and since it stands in both mandatory lists it is
  // reported in both.
  EXPECT_EQ(state.fieldTargetableIds, (Ids{"o1", "c1"}));
  EXPECT_EQ(state.fieldSelectedIds, (Ids{"c2"}));
  EXPECT_EQ(state.mandatorySourceIds, (Ids{"c2"}));
  EXPECT_EQ(state.nonLiftingMandatorySourceIds, (Ids{"c2"}));
}

TEST_F(SceneTableStateTest, HandRevealCostCardsAreNoLongerHandTargets) {
  open(choiceIn(PendingEffectChoiceZone::hand, {"h1", "h2"}));
  auto in = inputs();
  SceneHandCard held;
  held.instanceId = "h1";
  in.preparedHandCards = {held};
  // The mode decides what holding h1 means. As a reveal cost, h1 moves from the targetable ids to
  // handRevealCostIds, which leaves h2; as a card to trash, further down, h1 stays targetable and
  // the strip is shown.
  in.preparedHandMode = SceneTablePreparedMode::handRevealCost;
  const auto state = build(in);
  EXPECT_EQ(state.handRevealCostIds, (Ids{"h1"}));
  EXPECT_EQ(state.handTargetableIds, (Ids{"h2"}));
  // Cards held for a reveal cost are not shown in the prepared strip either.
  EXPECT_FALSE(state.preparedHandStrip);

  in.preparedHandMode = SceneTablePreparedMode::handTrash;
  const auto trash = build(in);
  EXPECT_EQ(trash.handTargetableIds, (Ids{"h1", "h2"}));
  EXPECT_TRUE(trash.preparedHandStrip);
}

TEST_F(SceneTableStateTest, ALifeLookPlacementIsNotARevealedChoice) {
  // Answers yes for every choice and leaves the rest of the table's own targeting as it is, so
  // this one answer accounts for the result.
  struct LifeLook : SceneTableOwnTargeting {
    explicit LifeLook(const SceneTableInputs& inputs) : SceneTableOwnTargeting(inputs, {}) {}
    bool isLifeLookPlacementChoice(const Choice*) const override { return true; }
  };
  open(choiceIn(PendingEffectChoiceZone::revealed, {"l1"}));
  const auto in = inputs();
  const LifeLook targeting(in);
  const auto state = build(in, {}, &targeting);
  // The choice was opened in the revealed zone, yet it is treated as no revealed choice at all: no
  // cards, no strip, and motion starts normally instead of visibleOnly.
  EXPECT_FALSE(state.revealedChoice.has_value());
  EXPECT_TRUE(state.revealedCards.empty());
  EXPECT_FALSE(state.showRevealedStrip);
  EXPECT_EQ(state.startPolicy, motion::SceneMotionStartPolicy::normal);
}

TEST_F(SceneTableStateTest, AChoiceWaitingForMotionHidesTheRevealedStrip) {
  open(choiceIn(PendingEffectChoiceZone::revealed, {"r1"}));
  SceneTableMotionMask mask;
  // The mask names the source card of the choice, not the choice itself. While that source is
  // blocked the choice counts as waiting, and the strip stays hidden although a revealed choice is
  // open.
  mask.blockedPendingSourceIds = {"me-leader"};
  const auto state = build(inputs(), mask);
  EXPECT_TRUE(state.choiceBlockedByMotion);
  EXPECT_FALSE(state.showRevealedStrip);
}

TEST_F(SceneTableStateTest, TheCombatArrowNeedsBothEndsOnTheBoard) {
  auto snapshot = test::withSummaries(*session.currentSnapshot, [](auto& me) {
    me.characters = {};
    // Six characters are put on the board, one more than the arrow can find a slot for: c5 takes
    // the slot at index 4, and c6 is in the list but gets no arrow.
    for (int i = 1; i <= 6; ++i) me.characters = me.characters.pushBack(test::sceneBoardCard("c" + std::to_string(i), "TW01-010"));
  });
  // Changes the shared snapshot on each call, so the latest attacker replaces the one before. The
  // sequence number rises each time, before the session announces the change.
  const auto attack = [&](const std::string& attacker) {
    snapshot.view.combat = engine::CombatState{.attackerPlayerId = "me",
                                               .defenderPlayerId = "them",
                                               .attackerInstanceId = attacker,
                                               .targetInstanceId = "them-leader",
                                               .targetIsLeader = true,
                                               .step = {}};
    snapshot.serverActionSequence += 1;
    session.currentSnapshot = snapshot;
    session.changed();
    return build(inputs());
  };

  const auto fifth = attack("c5");
  ASSERT_TRUE(fifth.combatArrow.has_value());
  const auto slot = ScenePlaymatLayout::resolve(fifth.fit.selfBoardRect.size()).characterRects()[4];
  // Slot rects are relative to the board, so the left edge of the board is added to get the window
  // position. The arrow runs upwards, from the own board to the opposing leader, which is why its
  // start has the larger y.
  EXPECT_DOUBLE_EQ(fifth.combatArrow->startX, slot.centerX() + fifth.fit.selfBoardRect.left);
  EXPECT_GT(fifth.combatArrow->startY, fifth.combatArrow->endY);
  EXPECT_FALSE(attack("c6").combatArrow.has_value());

  // While the attacker is dragged, the arrow starts at the dragged card.
  attack("c5");
  auto dragging = inputs();
  dragging.dragState = boardDrag("c5");
  const auto dragged = build(dragging);
  ASSERT_TRUE(dragged.combatArrow.has_value());
  EXPECT_DOUBLE_EQ(dragged.combatArrow->startX, dragging.dragState->currentRect().centerX());
}

TEST_F(SceneTableStateTest, TheNeutralRevealSourceOfAnEmptyHandIsTheFirstSlot) {
  const auto lane = SceneRect::fromLTWH(20, 40, 600, 140);
  const SceneSize card{100, 139};
  ScenePlayerView opponent;
  opponent.handCount = 0;
  // An empty hand still needs a place for the card to come from: the corner of the lane at the
  // size of one card, so the height is 139 and not the lane's 140.
  EXPECT_EQ(sceneNeutralOpponentHandRevealSourceRect(card, lane, opponent, 0), SceneRect::fromLTWH(20, 40, 100, 139));
  opponent.handCount = 2;
  EXPECT_DOUBLE_EQ(sceneNeutralOpponentHandRevealSourceRect(card, lane, opponent, 1).left, 220);
}

TEST_F(SceneTableStateTest, TheDropGeometryIsTheTablesGrownByAQuarterGap) {
  const auto state = build(inputs());
  const auto expected = SceneDropGeometry::fromTable(state.fit, *controller->viewModel());
  EXPECT_EQ(state.dropGeometry.lifeRect, expected.lifeRect);
  EXPECT_EQ(state.dropGeometry.characterSlotRects, expected.characterSlotRects);
  EXPECT_EQ(state.dropGeometry.ownTargets, expected.ownTargets);
  EXPECT_EQ(state.dropGeometry.opponentTargets, expected.opponentTargets);
  // The deck zone is resolved relative to the board, moved to the board's place in the window and
  // then grown by this quarter gap on each side. The hand lane is taken over without growing.
  const double q = state.fit.sceneGap() / 4;
  const auto& board = state.fit.selfBoardRect;
  const auto deck = ScenePlaymatLayout::resolve(board.size()).zoneRect(ScenePlaymatZone::deck);
  EXPECT_EQ(state.dropGeometry.deckRect, deck.translate(board.left, board.top).inflate(q));
  EXPECT_EQ(state.dropGeometry.handLaneRect, state.fit.selfHandRect);
}

TEST_F(SceneTableStateTest, SpectatorsAreCountedForTheOwnPlayerAndTheOthersApart) {
  EXPECT_EQ(build(inputs()).totalSpectatorCount, 0);
  protocol::OnlineRoomView room;
  // Ids other than the viewer's are added together, whether or not they sit at the table: them
  // with 3 and x with 1 make 4, and the own 2 bring the total to 6.
  room.spectatorCountsByPlayerId = room.spectatorCountsByPlayerId.set("me", 2).set("them", 3).set("x", 1);
  session.currentRoom = room;
  const auto state = build(inputs());
  EXPECT_EQ(state.ownSpectatorCount, 2);
  EXPECT_EQ(state.otherSpectatorCount, 4);
  EXPECT_EQ(state.totalSpectatorCount, 6);
  EXPECT_FALSE(state.showClock);

  // An empty clock is enough, since its presence and not its content makes the clock show. The
  // room is assigned again because the session holds its own copy.
  room.gameClock = protocol::OnlineRankedClockView{};
  session.currentRoom = room;
  EXPECT_TRUE(build(inputs()).showClock);
}

TEST_F(SceneTableStateTest, TheResultCardIsLeftOutInTrainingAndReplays) {
  auto snapshot = *session.currentSnapshot;
  snapshot.view.status = engine::GameStatus::finished;
  snapshot.serverActionSequence += 1;
  session.currentSnapshot = snapshot;
  session.changed();
  EXPECT_TRUE(build(inputs()).gameOverResult);

  session.replay = ReplaySceneContext{};
  EXPECT_FALSE(build(inputs()).gameOverResult);
  // The replay is removed before the training room is set, so that the last check rests on the
  // training mode alone.
  session.replay.reset();
  protocol::OnlineRoomView training;
  training.matchMode = protocol::OnlineMatchMode::training;
  session.currentRoom = training;
  EXPECT_FALSE(build(inputs()).gameOverResult);
}

}  // namespace scene_table_state_test
}  // namespace zelk::online::game_scene::views
