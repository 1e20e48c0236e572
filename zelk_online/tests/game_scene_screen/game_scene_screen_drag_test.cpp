/*
 * Drives card and DON!! drags on the scene screen by feeding presses, moves and releases with
 * chosen points and times to its pointer handling, then reads the drag state, lane orders,
 * selection and submitted actions. A test that needs a special snapshot prepares it before open(),
 * and takes slot rectangles from the geometry afterwards. What the screen asks of its flows is
 * kept as strings in flows.calls, which called() searches. Session and flows outlive a single
 * case, so a test with several cases opens again for each and clears the records it counts.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "support/game_scene_screen_pointer_fakes.h"

namespace zelk::online::game_scene {
namespace game_scene_screen_drag_test {

using detail::SceneDragPayload;
using engine::GameActionType;
using test::sceneHint;
using Ids = std::vector<std::string>;
using std::chrono::milliseconds;

// Presses go straight to startDrag with a payload and a rectangle the test picks, so no hit test
// decides what is grabbed. Moves and releases carry a point and a time alone and act on the drag
// of the last press.
class SceneCardDragTest : public test::ScenePointerFixture {
 protected:
  SceneDragPayload hand(const std::string& id) {
    return SceneDragPayload::hand(*controller().viewModel()->self.handCard(id));
  }
  // An unknown id fails the test through ADD_FAILURE but does not stop it; the caller runs on with
  // the empty payload.
  SceneDragPayload don(const std::string& id) {
    for (const auto& view : controller().viewModel()->self.costArea) {
      if (view.id == id) return SceneDragPayload::don(view);
    }
    ADD_FAILURE() << "no DON!! " << id;
    return {};
  }
  // Presses the card at the centre of its rectangle; answers the press point.
  SceneOffset press(const SceneDragPayload& payload, const SceneRect& rect,
                    ScenePointerKind kind = ScenePointerKind::mouse) {
    const SceneOffset point = centre(rect);
    // The press is stamped 0, so the milliseconds given to move and release count from it. Because
    // the card is grabbed at its centre, the pointer marks that centre for the rest of the drag.
    pointer().startDrag(payload, window(rect), std::nullopt, at(point, 0, scenePrimaryButton, 1, kind));
    return point;
  }
  void move(SceneOffset point, std::int64_t ms) { pointer().handleScenePointerMove(at(point, ms)); }
  void release(SceneOffset point, std::int64_t ms) { pointer().handleScenePointerUp(at(point, ms)); }
  // Compares whole strings, so a search for "lane origins h1" does not find "lane origins h1
  // selected".
  bool called(const std::string& call) const {
    return std::find(flows.calls.begin(), flows.calls.end(), call) != flows.calls.end();
  }
  // A small table: cards 100 x 140; three hand cards 10 apart, four DON!! 5 apart.
  void useNarrowLanes() {
    SceneDropGeometry narrow;
    narrow.cardSize = {100, 140};
    // The board ends at 350, above both lanes (400 and 600), so a sideways move inside a lane does
    // not cross it.
    narrow.ownBoardRect = SceneRect::fromLTWH(0, 0, 700, 350);
    narrow.handLaneRect = SceneRect::fromLTWH(0, 600, 120, 140);
    narrow.costAreaLaneRect = SceneRect::fromLTWH(0, 400, 145, 140);
    pointer().setDropGeometry(narrow);
  }
};

TEST_F(SceneCardDragTest, AShortPressOfAHandCardThatStaysInItsSlotSelectsItThroughTheHandTap) {
  session.currentSnapshot->view.pendingEffectChoices = {test::sceneChoice("p1", engine::PendingEffectChoiceZone::hand)};
  struct Case {
    const char* name;
    SceneOffset away;
    std::int64_t releasedAt;
    bool selects;
  };
  // The first two cases differ in time alone: 200 ms still selects and 300 ms no longer does. The
  // last two are released at 200 ms as well, so it is their path and not their time that rules
  // them out.
  const std::vector<Case> cases{
      {"click", {1, 0}, 200, true},
      {"held for the tap time", {1, 0}, 300, false},
      {"released off its start rectangle", {0, -80}, 200, false},
      {"left the lane and came back", {0, -400}, 200, false},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.name);
    open();
    flows.preparedMode = ScenePreparedHandMode::handCost;
    flows.calls.clear();
    const SceneRect slot = *pointer().handLaneTargetRectForId("h1", geometry());
    const SceneOffset start = press(hand("h1"), slot);
    move(start + entry.away, 50);
    // Of the offsets above, just the one of -400 is below -200. That case is released at the press
    // point again, which shows that where the card has been counts as well as where it ends.
    const bool returns = entry.away.dy < -200;
    release(returns ? start : start + entry.away, entry.releasedAt);
    EXPECT_FALSE(pointer().activeDrag());
    EXPECT_EQ(called("prepare h1 with rect"), entry.selects);
    EXPECT_EQ(called("lane origins h1 selected"), entry.selects);
  }
}

TEST_F(SceneCardDragTest, ACostDonMovedByHalfItsShorterSideIsNotSelected) {
  session.currentSnapshot->legalActions = {sceneHint(GameActionType::giveDon, std::nullopt, "me-leader", true)};
  // The limit is a share of the slot's shorter side. On a slot of 100 by 140 the two moves would
  // be 49, still a tap, and 50.1, no longer one.
  for (const double share : {0.49, 0.501}) {
    SCOPED_TRACE(share);
    open();
    const SceneRect slot = *pointer().donLaneTargetRectForId("me:don:2", geometry());
    const SceneOffset start = press(don("me:don:2"), slot);
    const double shorter = std::min(slot.width(), slot.height());
    move(start + SceneOffset{0, shorter * share}, 40);
    release(start + SceneOffset{0, shorter * share}, 100);
    EXPECT_EQ(controller().selection().selectedDonIds.empty(), share >= 0.5);
    EXPECT_EQ(state().localCostDonOrder, (Ids{"me:don:1", "me:don:2", "me:don:3", "me:don:4"}));
  }
}

TEST_F(SceneCardDragTest, TheDraggedCardIsDrawnAsDraggedFromThreePixels) {
  open();
  const SceneRect slot = *pointer().handLaneTargetRectForId("h1", geometry());
  const SceneOffset start = press(hand("h1"), slot);
  EXPECT_FALSE(pointer().activeDrag()->visualActive.value_or(false));
  move(start + SceneOffset{2.9, 0}, 10);
  EXPECT_FALSE(pointer().activeDrag()->visualActive.value_or(false));
  // The limit includes its own value: 2.9 pixels leave the card at rest, exactly 3 draw it as
  // dragged.
  move(start + SceneOffset{3, 0}, 20);
  EXPECT_TRUE(pointer().activeDrag()->visualActive.value_or(false));
}

TEST_F(SceneCardDragTest, AHandCardReordersOnlyAfterAQuarterOfItsShorterSide) {
  open();
  useNarrowLanes();
  const SceneOffset start = press(hand("h1"), SceneRect::fromLTWH(0, 600, 100, 140));
  // The shorter side is 100, so the threshold is 25. A move of 10 is a full step between two hand
  // cards, yet it changes nothing.
  move(start + SceneOffset{10, 0}, 10);
  EXPECT_EQ(state().localHandOrder, (Ids{"h1", "h2", "h3"}));
  EXPECT_FALSE(pointer().activeDrag()->hasReordered);
  // 30 passes the threshold and is worth three steps of 10, one more than h1 has places to its
  // right, so it stops at the last place.
  move(start + SceneOffset{30, 0}, 20);
  EXPECT_EQ(state().localHandOrder, (Ids{"h2", "h3", "h1"}));
  EXPECT_EQ(pointer().activeDrag()->interactionMode, SceneDragInteractionMode::laneReorder);

  // A cancel keeps the order of the last move and records no glide home.
  pointer().handleScenePointerCancel(at(start, 30));
  EXPECT_FALSE(pointer().activeDrag());
  EXPECT_EQ(state().localHandOrder, (Ids{"h2", "h3", "h1"}));
  EXPECT_FALSE(called("lane origins h1"));
}

TEST_F(SceneCardDragTest, ASingleDonReordersWithoutAThreshold) {
  open();
  useNarrowLanes();
  const SceneOffset start = press(don("me:don:1"), SceneRect::fromLTWH(0, 400, 100, 140));
  move(start + SceneOffset{5, 0}, 10);
  // A quarter of the shorter side would be 25, so a hand card moved by 5 would stay. The single
  // DON!! changes places with its neighbour at once.
  EXPECT_EQ(state().localCostDonOrder, (Ids{"me:don:2", "me:don:1", "me:don:3", "me:don:4"}));
  release(start + SceneOffset{5, 0}, 50);
  EXPECT_TRUE(called("lane origins me:don:1"));
  EXPECT_TRUE(controller().selection().selectedDonIds.empty());
}

TEST_F(SceneCardDragTest, ADropTheControllerRefusesTakesItsReleaseOriginsBack) {
  // One of the four DON!! is rested, and it is the first, so me:don:1 is the refused case below
  // and me:don:2 the accepted one.
  session.currentSnapshot = test::withSummaries(*session.currentSnapshot,
                                                [](auto& me) { me.costArea = test::sceneDons("me", 4, 1); });
  session.currentSnapshot->legalActions = {sceneHint(GameActionType::giveDon, std::nullopt, "c1", false)};
  // The rested DON!! cannot be given, the active one can.
  for (const std::string id : {"me:don:1", "me:don:2"}) {
    SCOPED_TRACE(id);
    open();
    const SceneRect slot = *pointer().donLaneTargetRectForId(id, geometry());
    const SceneOffset start = press(don(id), slot);
    // c1 has to be among the targets of the geometry, since the iterator is dereferenced right
    // after the search.
    const auto target = std::find_if(geometry().ownTargets.begin(), geometry().ownTargets.end(),
                                     [](const auto& t) { return t.instanceId == "c1"; });
    move(centre(target->rect), 100);
    static_cast<void>(start);
    release(centre(target->rect), 400);
    const bool given = id == "me:don:2";
    // The release origin survives for the accepted drop alone. Kept after a refusal, it would give
    // a starting point to a DON!! that has not gone anywhere.
    EXPECT_EQ(pointer().dragReleaseOrigins().contains(id), given);
    EXPECT_EQ(session.submitted.size(), given ? 1u : 0u);
    session.submitted.clear();
  }
}

TEST_F(SceneCardDragTest, AHandCardThatMustReplaceACharacterReleasedBetweenCharactersIsRefusedWithTheText) {
  session.currentSnapshot = test::withSummaries(*session.currentSnapshot, [](auto& me) {
    std::vector<engine::BoardCard> board;
    for (int i = 1; i <= 5; ++i) board.push_back(test::sceneBoardCard("c" + std::to_string(i), "TW01-010"));
    me.characters = engine::ImmutableList<engine::BoardCard>(std::move(board));
  });
  session.currentSnapshot->legalActions = {sceneHint(GameActionType::playCard, "h1")};
  open();
  const SceneRect slot = *pointer().handLaneTargetRectForId("h1", geometry());
  const SceneOffset start = press(hand("h1"), slot);
  const auto& slots = geometry().characterSlotRects;
  // Halfway between the right edge of the first slot and the left edge of the second, at the
  // height of the cards: on the board, but on neither Character.
  const SceneOffset between{(slots[0].right + slots[1].left) / 2, slots[0].centerY()};
  move(between, 100);
  release(between, 500);
  EXPECT_EQ(controller().errorText(), "Choose a Character to replace.");
  EXPECT_TRUE(session.submitted.empty());
  static_cast<void>(start);

  // Onto a Character it replaces that Character.
  press(hand("h1"), slot);
  move(centre(slots[2]), 100);
  release(centre(slots[2]), 500);
  ASSERT_EQ(session.submitted.size(), 1u);
  EXPECT_EQ(session.submitted[0].replacementInstanceId, "c3");
}

// "me" in the main phase holding h1 with four DON!!, the first ones rested.
engine::PublicGameStateView handCardMatch(const engine::CardDefinition& card, int restedDon) {
  using namespace engine;
  const auto leader = CardDefinition::leader({.id = "TL-1", .name = "Leader", .power = 5000, .life = 4});
  const auto plain = CardDefinition::character({.id = "TC-1", .name = "Deckhand", .cost = 1, .power = 1000});
  const auto side = [&](const std::string& id) {
    GamePlayer player{.playerId = id,
                      .displayName = id,
                      .leader = BoardCard{.card = GameCard{.instanceId = id + "-leader", .publicId = "TL-1",
                                                           .ownerPlayerId = id},
                                          .basePower = 5000},
                      .costArea = test::sceneDons(id, 4, restedDon),
                      .startingLife = 4};
    std::vector<GameCard> deck;
    for (int i = 0; i < 5; ++i) deck.push_back(GameCard{.instanceId = id + "-deck-" + std::to_string(i), .publicId = "TC-1", .ownerPlayerId = id});
    player.deck = ImmutableList<GameCard>(std::move(deck));
    if (id == "me") player.hand = {GameCard{.instanceId = "h1", .publicId = card.id, .ownerPlayerId = id}};
    return player;
  };
  const GameState state{.matchId = "match-1",
                        .status = GameStatus::inProgress,
                        .phase = GamePhase::main,
                        .turnNumber = 3,
                        .activePlayerId = "me",
                        .firstPlayerId = "me",
                        .players = {side("me"), side("them")},
                        .cardDefinitions = {{"TL-1", leader}, {"TC-1", plain}, {card.id, card}}};
  // The engine derives the view from a whole GameState, so the reason for a refusal rests on a
  // complete match and not on a view filled in by hand.
  return GameEngine::publicStateForPlayer(state, "me");
}

TEST_F(SceneCardDragTest, AHandCardThatCannotBePlayedDroppedOnTheBoardSaysWhatTheRulesSay) {
  // No play is offered for h1; the rules engine tells why from the match as it stands.
  const auto character = engine::CardDefinition::character({.id = "TC-3", .name = "Bosun", .cost = 3, .power = 4000});
  // A Counter Event cannot be played in the main phase, whatever DON!! stand ready.
  const auto counterOnly = engine::CardDefinition::event(
      {.id = "TE-3",
       .name = "Brace",
       .cost = 3,
       .abilities = {engine::AbilityDefinition{.key = "te-3-counter", .window = engine::AbilityWindow::counter}}});
  struct Case {
    engine::CardDefinition card;
    int restedDon;
    const char* said;
  };
  // With two of four DON!! rested, two are active, one short of the cost of 3, and the Character
  // gets the DON!! message. The Counter Event is just as short, but that it cannot be played now
  // comes first. With none rested the Character could be paid for, yet no play is offered, so the
  // general text is left.
  const std::vector<Case> cases{
      {character, 2, "Not enough active DON!! cards to play this card."},
      {counterOnly, 2, "This card cannot be played now."},
      {character, 0, "This card cannot be played now."},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.card.id + " " + entry.said);
    // The cost area stands in the snapshot twice, in the summaries and in the public state given
    // to the rules, so both get the same number of rested DON!!.
    session.currentSnapshot =
        test::withSummaries(*session.currentSnapshot, [&](auto& me) { me.costArea = test::sceneDons("me", 4, entry.restedDon); });
    session.currentSnapshot->legalActions = {};
    session.currentSnapshot->publicState = handCardMatch(entry.card, entry.restedDon);
    open();
    environment.snacks.clear();
    const SceneRect slot = *pointer().handLaneTargetRectForId("h1", geometry());
    press(hand("h1"), slot);
    const SceneOffset board = centre(geometry().characterAreaRect);
    move(board, 100);
    release(board, 500);
    EXPECT_TRUE(session.submitted.empty());
    ASSERT_EQ(environment.snacks.size(), 1u) << "the card goes back to the hand with a word";
    EXPECT_EQ(environment.snacks[0], entry.said);

    // Let go inside the hand lane, the card is only put back: nothing to say.
    environment.snacks.clear();
    const SceneOffset start = press(hand("h1"), slot);
    move(start + SceneOffset{2, 0}, 50);
    release(start + SceneOffset{2, 0}, 500);
    EXPECT_TRUE(environment.snacks.empty());
  }
}

TEST_F(SceneCardDragTest, ARepeatedIdenticalMoveRebuildsNothing) {
  open();
  const SceneRect slot = *pointer().handLaneTargetRectForId("h1", geometry());
  const SceneOffset start = press(hand("h1"), slot);
  move(start + SceneOffset{0, -50}, 10);
  const auto rebuilds = screen->rebuildCount();
  const auto drag = *pointer().activeDrag();
  // Same point and same time stamp as the move before, so it must cost no rebuild. One millisecond
  // later the same point counts as a new move again.
  move(start + SceneOffset{0, -50}, 10);
  EXPECT_EQ(screen->rebuildCount(), rebuilds);
  EXPECT_EQ(*pointer().activeDrag(), drag);
  move(start + SceneOffset{0, -50}, 11);
  EXPECT_GT(screen->rebuildCount(), rebuilds);
}

TEST_F(SceneCardDragTest, NoDragStartsInAReplay) {
  session.replay = ReplaySceneContext{};
  open();
  const SceneRect slot = *pointer().handLaneTargetRectForId("h1", geometry());
  press(hand("h1"), slot);
  EXPECT_FALSE(pointer().activeDrag());
}

TEST_F(SceneCardDragTest, DraggingOneOfSeveralSelectedDonCarriesThemAllInLaneOrder) {
  session.currentSnapshot->legalActions = {sceneHint(GameActionType::giveDon, std::nullopt, "me-leader", true)};
  open();
  // Toggled as 3 and then 1, so the expected 1, 3 follows the lane and not the order of selection.
  controller().toggleDonInMultiSelection("me:don:3");
  controller().toggleDonInMultiSelection("me:don:1");
  const SceneRect slot = *pointer().donLaneTargetRectForId("me:don:3", geometry());
  press(don("me:don:3"), slot);
  const auto& drag = *pointer().activeDrag();
  EXPECT_EQ(drag.payload.donIds(), (Ids{"me:don:1", "me:don:3"}));
  EXPECT_EQ(drag.payload.id, "me:don:3");
  EXPECT_EQ(drag.selectedDonIds, (Ids{"me:don:1", "me:don:3"}));
  const double step = SceneLaneLayout::don(geometry().cardSize, 4, geometry().costAreaLaneRect).step();
  // Within the group the cards lie one step apart, whatever gap they had in the lane. me:don:3 is
  // second, so the group starts one step left of its slot and is one step wider than a card.
  EXPECT_DOUBLE_EQ(drag.startRect.left, slot.left - step);
  EXPECT_DOUBLE_EQ(drag.startRect.width(), slot.width() + step);

  pointer().handleScenePointerCancel(at(centre(slot), 10));
  press(don("me:don:2"), *pointer().donLaneTargetRectForId("me:don:2", geometry()));
  EXPECT_EQ(pointer().activeDrag()->payload.donIds(), (Ids{"me:don:2"}));
}

TEST_F(SceneCardDragTest, ASpreadDonGroupGathersOntoTheDraggedGroupOnceItLeavesTheLane) {
  session.currentSnapshot->legalActions = {sceneHint(GameActionType::giveDon, std::nullopt, "me-leader", true)};
  open();
  controller().toggleDonInMultiSelection("me:don:1");
  controller().toggleDonInMultiSelection("me:don:4");
  const SceneRect slot = *pointer().donLaneTargetRectForId("me:don:4", geometry());
  const SceneOffset start = press(don("me:don:4"), slot);
  EXPECT_FALSE(pointer().activeDrag()->gatherVisualOffsetsByDonId);
  // The gather is timed from the frame time at which the group leaves the lane. It is set before
  // the move and then serves as the zero point for the offsets below.
  surface.frameTime = SceneDuration(5'000'000);
  move(start + SceneOffset{0, -3 * slot.height()}, 40);
  const auto drag = *pointer().activeDrag();
  ASSERT_TRUE(drag.gatherVisualOffsetsByDonId);
  // The lead DON!! is already in its place in the group.
  EXPECT_FALSE(drag.gatherVisualOffsetsByDonId->contains("me:don:4"));
  const SceneOffset full = pointer().donGatherVisualOffsetAt(drag, "me:don:1", surface.frameTime);
  const double step = SceneLaneLayout::don(geometry().cardSize, 4, geometry().costAreaLaneRect).step();
  // me:don:4 is second in the group and stays at the fourth slot, so me:don:1 belongs at the
  // third. It comes from the first slot, two steps further left, so its offset starts at -2 steps.
  EXPECT_NEAR(full.dx, -2 * step, 0.01);
  EXPECT_NEAR(full.dy, 0, 0.01);
  // The glide lasts 230 ms: at 115 ms one of the two steps is left, at 230 ms nothing.
  EXPECT_NEAR(pointer().donGatherVisualOffsetAt(drag, "me:don:1", surface.frameTime + milliseconds(115)).dx,
              -step, 0.01);
  EXPECT_EQ(pointer().donGatherVisualOffsetAt(drag, "me:don:1", surface.frameTime + milliseconds(230)),
            (SceneOffset{0, 0}));
  surface.reduced = true;
  EXPECT_EQ(pointer().donGatherVisualOffsetAt(drag, "me:don:1", surface.frameTime), (SceneOffset{0, 0}));
}

TEST_F(SceneCardDragTest, ATouchDragRemovesAShownPreviewAndAMouseDragShowsItsCard) {
  open();
  const SceneCardPreviewData preview{"h1", cardsById.at("TW01-010"), "TW01-010 Harbor Scout"};
  pointer().showCardPreview(preview);
  const SceneRect slot = *pointer().handLaneTargetRectForId("h1", geometry());
  press(hand("h1"), slot, ScenePointerKind::touch);
  EXPECT_FALSE(pointer().cardPreview());
  pointer().handleScenePointerCancel(at(centre(slot), 10));

  press(hand("h2"), *pointer().handLaneTargetRectForId("h2", geometry()));
  ASSERT_TRUE(pointer().cardPreview());
  EXPECT_EQ(pointer().cardPreview()->sceneCardId, "h2");
  EXPECT_EQ(state().hoveredCardId, "h2");
  EXPECT_EQ(state().pressedCardId, "h2");
}

TEST_F(SceneCardDragTest, ACardTheMotionLayerStartsToFlyLosesItsReleaseLift) {
  open();
  flows.releaseLift = true;
  const SceneRect slot = *pointer().handLaneTargetRectForId("h2", geometry());
  const SceneOffset start = press(hand("h2"), slot);
  move(start + SceneOffset{1, 0}, 50);
  release(start + SceneOffset{1, 0}, 400);
  ASSERT_TRUE(pointer().releasedLiftCardId().has_value());
  // Copied as a string, because the second cleanup empties the optional it is read from.
  const std::string lifted = *pointer().releasedLiftCardId();
  motion::IdSet flying;
  flying.insert("h1");
  screen->motionBookkeeping().handleMotionInteractionCleanup(flying);
  EXPECT_EQ(pointer().releasedLiftCardId(), lifted) << "another card's flight leaves the lift alone";
  flying.insert(lifted);
  screen->motionBookkeeping().handleMotionInteractionCleanup(flying);
  EXPECT_FALSE(pointer().releasedLiftCardId().has_value());
}

TEST_F(SceneCardDragTest, ATrainingDragEndsWithoutLiftOrPreviewAndItsCardFliesFromTheReleaseOnlyWhenMoved) {
  for (const bool moved : {true, false}) {
    SCOPED_TRACE(moved ? "moved" : "not moved");
    open();
    screen->setInteractionForTesting([](detail::GameSceneScreenState& s) { s.trainingToolsVisible = true; });
    flows.trainablePlayers = {"me"};
    flows.trainingPlayer = "me";
    flows.trainingDropMoves = moved;
    pointer().showCardPreview({"h2", cardsById.at("TW01-010"), "TW01-010 Harbor Scout"});
    const SceneRect slot = *pointer().handLaneTargetRectForId("h2", geometry());
    const SceneOffset start = press(hand("h2"), slot);
    const SceneOffset dropped = start + SceneOffset{40, -380};
    move(dropped, 100);
    // Held long enough that a plain drag would lift the card and keep its preview.
    release(dropped, 900);

    EXPECT_TRUE(called("finish training drag h2"));
    EXPECT_FALSE(pointer().activeDrag());
    EXPECT_FALSE(pointer().cardPreview());
    EXPECT_FALSE(pointer().releasedLiftCardId());
    EXPECT_NE(state().hoveredCardId, "h2");
    EXPECT_NE(state().pressedCardId, "h2");
    // find gives a null pointer for a card without an origin. A training drop that moved the card
    // keeps one for the flight to start from; a drop that moved nothing must leave none.
    const auto* origin = pointer().dragReleaseOrigins().find("h2");
    ASSERT_EQ(origin != nullptr, moved);
    if (origin != nullptr) {
      EXPECT_EQ(origin->zone, motion::SceneMotionZone::hand);
      // The card was taken at its centre, so its centre lies where the pointer let go, within a
      // pixel.
      EXPECT_NEAR(origin->rect.centerX(), dropped.dx, 1);
      EXPECT_NEAR(origin->rect.centerY(), dropped.dy, 1);
    }
    // Without this the second pass would find the training call of the first.
    flows.calls.clear();
  }
}

}  // namespace game_scene_screen_drag_test
}  // namespace zelk::online::game_scene
