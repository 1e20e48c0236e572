/*
 * Checks how a pair of scene snapshots, the previous and the next, becomes a list of card flights.
 * Small builders make snapshots with fixed rects and counts, and plan() runs the planner's sources
 * over the pair, so a test can compare flight keys, end rects and hidden slots without any clock.
 * Behaviour that depends on time or on earlier snapshots goes through PlannedScope instead, where
 * a real scope uses the planner and a manual clock moves the flights. There the planner has to be
 * bound to the scope's own transactions, which exist only once the scope does.
 */
#include "game_scene/motion/motion_planner.h"

#include <gtest/gtest.h>

#include "game_scene/motion/motion_keys.h"
#include "game_scene/motion/motion_life_look.h"
#include "game_scene/motion/motion_reveal.h"
#include "game_scene/motion/motion_scope.h"
#include "game_scene/motion/motion_snapshot_keys.h"
#include "game_scene/scene_lanes.h"
#include "motion/motion_scope_test_support.h"

namespace zelk::online::game_scene::motion {
namespace motion_planner_test {

using engine::PieceMotionIntent;
using engine::PieceMotionZone;
using namespace std::chrono_literals;

// One player's fixed places in a column at x. The rects differ on purpose where a test must tell
// them apart: deckTopRect starts at y 0 and deckRect at y 4, so a flight aimed at the wrong one of
// the two fails its check. The hand is 400 wide, so p1 at 0 and p2 at 500 do not overlap.
SceneMotionPlayerAnchors anchorsAt(double x) {
  return {.deckTopRect = SceneRect::fromLTWH(x, 0, 10, 14),
          .deckRect = SceneRect::fromLTWH(x, 4, 10, 14),
          .trashTopRect = SceneRect::fromLTWH(x, 20, 10, 14),
          .lifeFallbackRect = SceneRect::fromLTWH(x, 40, 10, 14),
          .lifeSlotRects = {SceneRect::fromLTWH(x, 40, 10, 14), SceneRect::fromLTWH(x, 44, 10, 14),
                            SceneRect::fromLTWH(x, 48, 10, 14)},
          .handRect = SceneRect::fromLTWH(x, 100, 400, 14),
          .donDeckTopRect = SceneRect::fromLTWH(x, 60, 10, 14)};
}

// Base snapshot of all the tests. The key and serverActionSequence are independent here: the
// sequence is 7 whatever key is passed, so a test that needs a later snapshot must raise it
// itself, as returned() and setupLife() do.
SceneMotionSnapshot table(std::vector<SceneMotionEntry> entries = {}, std::string key = "server:7",
                          std::int64_t p1Hand = 5, std::int64_t p2Hand = 5) {
  auto snapshot = test::snapshot(std::move(entries), std::move(key));
  snapshot.matchId = "m1";
  snapshot.serverActionSequence = 7;
  snapshot.cardSize = {10, 14};
  // p1 sits at 0 and p2 at 500, so the x of a flight's end shows whose anchors were used.
  snapshot.anchorsByPlayerId = {{"p1", anchorsAt(0)}, {"p2", anchorsAt(500)}};
  snapshot.perPlayerCounts = {{"p1", SceneMotionPlayerCounts{30, p1Hand, 0, 0, 0, 0, 0}},
                              {"p2", SceneMotionPlayerCounts{30, p2Hand, 0, 0, 0, 0, 0}}};
  snapshot.revealedAreaRect = SceneRect::fromLTWH(0, 300, 400, 14);
  snapshot.publicSecondHandAreaRect = SceneRect::fromLTWH(0, 320, 400, 14);
  return snapshot;
}

// Slots are 12 apart for cards 10 wide, so slot 3 starts at x 36. The owner goes into the slot key
// but not into the rect: cards of p1 and p2 in the same slot get the same rect.
SceneMotionEntry handCard(const std::string& id, const std::string& owner, std::int64_t slot) {
  return test::card(id, owner, SceneMotionZone::hand, sceneMotionHandSlotKey(owner, slot),
                    SceneRect::fromLTWH(static_cast<double>(slot) * 12, 100, 10, 14));
}

// Without a card id the move stands for a card whose identity the viewer is not told. Step, timing
// group, ordinal and slot index keep their defaults, and tests set the ones they are about on the
// returned value.
PieceMotionIntent cardMove(const std::string& motionId, const std::string& owner, PieceMotionZone from,
                           PieceMotionZone to, std::optional<std::string> card = std::nullopt) {
  return {.motionId = motionId,
          .kind = engine::PieceMotionKind::card,
          .ownerPlayerId = owner,
          .cardInstanceId = std::move(card),
          .source = {.zone = from},
          .destination = {.zone = to}};
}

// The snapshot the server answered action a5 of p1 with.
SceneMotionSnapshot answered(std::vector<SceneMotionEntry> entries, std::vector<PieceMotionIntent> intents,
                             std::int64_t p1Hand = 5, std::int64_t p2Hand = 5) {
  // The key is fixed to "server:7"; setupLife() overwrites it, along with the sequence and the
  // action id, but keeps p1 as the acknowledged player.
  auto next = table(std::move(entries), "server:7", p1Hand, p2Hand);
  next.acknowledgedActionId = "a5";
  next.acknowledgedPlayerId = "p1";
  next.pieceMotionIntents = ImmutableList<PieceMotionIntent>(std::move(intents));
  return next;
}

// What the planner wrote during one plan() call. The ids of moving cards, moving DON and claims
// are left out because no test looks at them.
struct Planned {
  SceneMotionFlights flights;
  IdSet consumedSources;
  IdSet consumedDestinations;
  IdSet consumedOrigins;
};

// Runs the planner's sources once, in a fixed order, on one shared context. Whatever an earlier
// source records there is already present when a later one runs, so reordering the calls could
// change which source gets a card. The planner is passed by reference because it keeps state
// between calls, such as the lines it has already logged.
Planned plan(SceneMotionFlightPlanner& planner, const SceneMotionSnapshot& previous, const SceneMotionSnapshot& next,
             SceneMotionStartPolicy policy = SceneMotionStartPolicy::normal) {
  Planned out;
  IdSet movingCards, movingDon, claimed;
  // The context refers to the members of out, so the sources fill the result directly and nothing
  // is copied back afterwards.
  SceneMotionFlightSourceContext context{previous,    next,      policy,  out.flights,         movingCards,
                                         movingDon,   claimed,   out.consumedSources, out.consumedDestinations,
                                         out.consumedOrigins};
  planner.addOptimisticKnownMotionFlights(context);
  planner.addExplicitPieceMotionFlights(context);
  planner.addLifeLookReturnHintFlights(context);
  planner.addPublicLifeRevealBoardFlights(context);
  planner.addTw10058SingleRevealHandToBoardFlights(context);
  return out;
}

// Looks a flight up by key so that tests do not depend on list order. A missing key records a
// failure but does not stop the test: the caller gets an empty flight and its own checks then fail
// too. The reference points into planned, which must outlive it.
const SceneMotionFlightData& flightKeyed(const Planned& planned, const std::string& key) {
  for (const auto& flight : planned.flights) {
    if (flight.key == key) return flight;
  }
  ADD_FAILURE() << "no flight " << key;
  static const SceneMotionFlightData none;
  return none;
}

// The expected order is d, a, c, b. Step -1 puts d first although its id is last. The ordinal 9 of
// a does not hold it back, since ordinals count only between moves of one group, so a precedes c
// by id. Inside "draw", c with ordinal 0 precedes b with ordinal 1.
TEST(MotionPlannerTest, IntentsGoByStepThenTimingOrdinalInsideAGroupThenMotionId) {
  auto a = cardMove("a", "p1", PieceMotionZone::deck, PieceMotionZone::hand);
  auto b = a, c = a, d = a;
  b.motionId = "b";
  c.motionId = "c";
  d.motionId = "d";
  // b and c share a group: the ordinal wins over the ids; a and d are in other groups.
  b.timingGroupId = c.timingGroupId = "draw";
  b.timingOrdinal = 1;
  c.timingOrdinal = 0;
  a.timingGroupId = "x";
  a.timingOrdinal = 9;
  d.timingGroupId = "y";
  d.timingOrdinal = 0;
  d.step = -1;
  const auto sorted = sortedExplicitIntents(ImmutableList<PieceMotionIntent>({a, b, c, d}));
  std::vector<std::string> order;
  for (const auto& intent : sorted) order.push_back(intent.motionId);
  EXPECT_EQ(order, (std::vector<std::string>{"d", "a", "c", "b"}));

  SceneMotionFlightPlanner planner([](const std::string&) {});
  // These two moves are real work for the planner, so an empty result under the paused policy
  // comes from the policy and not from a lack of intents.
  const auto next = answered({}, {a, b});
  EXPECT_TRUE(plan(planner, table(), next, SceneMotionStartPolicy::paused).flights.empty());
  const auto none = plan(planner, table(), table());
  EXPECT_TRUE(none.flights.empty());
  EXPECT_TRUE(none.consumedSources.empty());
}

// The keys decide which flights wait for each other, so their exact text is checked. The stagger
// key is shared by a whole timing group, while the sequence key of an ordered arrival ends in the
// motion id and is different for each card.
TEST(MotionPlannerTest, FlightSequenceAndStaggerKeys) {
  SceneMotionFlightPlanner planner([](const std::string&) {});
  auto first = cardMove("m1", "p1", PieceMotionZone::deck, PieceMotionZone::hand, "c1");
  auto second = cardMove("m2", "p1", PieceMotionZone::deck, PieceMotionZone::hand, "c2");
  first.timingGroupId = second.timingGroupId = "draw";
  second.timingOrdinal = 1;
  first.step = second.step = 2;
  // The hand grows from 3 to 5, so the base count is 3. The first card lands in slot 3 of a lane
  // of 4 and the second in slot 4 of a lane of 5: neither rect leaves room for cards that have not
  // arrived yet.
  const auto drawn = plan(planner, table({}, "server:6", 3),
                          answered({handCard("c1", "p1", 3), handCard("c2", "p1", 4)}, {first, second}, 5));
  ASSERT_EQ(drawn.flights.size(), 2U);
  for (const auto& [key, ordinal] : {std::pair{"explicit:m1", 0}, std::pair{"explicit:m2", 1}}) {
    const auto& flight = flightKeyed(drawn, key);
    EXPECT_EQ(flight.staggerGroupKey, "explicit-ordered-arrival:server:7:p1:draw");
    EXPECT_EQ(flight.sequenceGroupKey, std::string("explicit-ordered-arrival-step:a5:") + (ordinal ? "m2" : "m1"));
    EXPECT_EQ(flight.transactionId, "p1::a5");
    EXPECT_EQ(flight.orderedArrivalBaseCount, 3);
    // Slot base + ordinal of a lane as long as the arrivals so far.
    EXPECT_EQ(flight.to, sceneMotionHandCardRect(anchorsAt(0).handRect, {10, 14}, 4 + ordinal, false, 3 + ordinal));
  }

  // A single draw has no stagger key, and a snapshot without an acknowledged action keys by sequence.
  auto single = answered({handCard("c1", "p1", 4)}, {cardMove("m1", "p1", PieceMotionZone::deck,
                                                               PieceMotionZone::hand, "c1")});
  // With the action id gone the key falls back to the snapshot key, which gives "server:7" where
  // "a5" would stand.
  single.acknowledgedActionId.reset();
  const auto one = plan(planner, table(), single);
  ASSERT_EQ(one.flights.size(), 1U);
  EXPECT_FALSE(one.flights[0].staggerGroupKey);
  EXPECT_EQ(one.flights[0].sequenceGroupKey, "explicit-step:server:7:0");

  // Runs of two or more deck-to-Life moves share one deal key; a lone one has none.
  std::vector<PieceMotionIntent> life;
  for (int i = 0; i < 3; ++i) {
    auto move = cardMove("l" + std::to_string(i), "p1", PieceMotionZone::deck, PieceMotionZone::life);
    move.destination.index = i;
    life.push_back(move);
  }
  // A copy of the first Life move under an id that sorts after "y". The sorted order is l0, l1,
  // l2, y, z, so the hand-to-trash move y cuts z off from the run and leaves it alone.
  auto lone = life[0];
  lone.motionId = "z";
  const auto tables = explicitIntentTables(sortedExplicitIntents(ImmutableList<PieceMotionIntent>(
                                               {life[0], life[1], life[2],
                                                cardMove("y", "p1", PieceMotionZone::hand, PieceMotionZone::trash),
                                                lone})),
                                           "server:7", "p1");
  for (const auto* id : {"l0", "l1", "l2"}) {
    ASSERT_TRUE(tables.lifeDealStaggerKeys.find(id)) << id;
    EXPECT_EQ(*tables.lifeDealStaggerKeys.find(id), "explicit-life-deal:server:7:0");
  }
  EXPECT_FALSE(tables.lifeDealStaggerKeys.find("z"));

  // The player's own queued action plays its intents under its own key and transaction.
  auto optimistic = table({test::card("c7", "p1", SceneMotionZone::trash, "trash:p1")}, "optimistic:a9");
  // The action id and player set here match those of the descriptor below, which carries the
  // intents. No acknowledged action is set, so the flight can come only from the queued one.
  optimistic.motionActionId = "a9";
  optimistic.motionActionPlayerId = "p1";
  optimistic.motionAction = engine::GameAction{.type = engine::GameActionType::playCard, .playerId = "p1"};
  optimistic.actionDescriptors = ImmutableList<SceneMotionActionDescriptor>(
      {{.actionId = "a9",
        .playerId = "p1",
        .action = *optimistic.motionAction,
        .pieceMotionIntents = ImmutableList<PieceMotionIntent>(
            {cardMove("t1", "p1", PieceMotionZone::hand, PieceMotionZone::trash, "c7")})}});
  const auto mine = plan(planner, table({handCard("c7", "p1", 0)}), optimistic);
  ASSERT_EQ(mine.flights.size(), 1U);
  EXPECT_EQ(mine.flights[0].key, "optimistic-explicit:t1");
  EXPECT_EQ(mine.flights[0].transactionId, "p1::a9");
  EXPECT_EQ(mine.flights[0].sequenceGroupKey, "explicit-step:a9:0");
  // The card is marked as used at its source, so other code that reads the set can tell that its
  // departure is already covered.
  EXPECT_TRUE(mine.consumedSources.contains("c7"));
}

// Each block plans one move and checks its end rect or what it hides while flying, because a wrong
// hidden set shows a card twice or leaves a hole in a pile.
TEST(MotionPlannerTest, WhereExplicitFlightsLand) {
  SceneMotionFlightPlanner planner([](const std::string&) {});

  // The opponent's draw, the only arrival into a hand counted 3, takes the lane's last slot.
  const auto draw = plan(planner, table({}, "server:6", 5, 2),
                         answered({}, {cardMove("d", "p2", PieceMotionZone::deck, PieceMotionZone::hand)}, 5, 3));
  ASSERT_EQ(draw.flights.size(), 1U);
  // p2's hand goes from 2 to 3 and the intent names no card, so the target is computed: index 2 in
  // a lane of 3 on p2's own anchors. The card also has to stay face down.
  EXPECT_EQ(draw.flights[0].to, SceneLaneLayout::hand({10, 14}, false, 3, anchorsAt(500).handRect).rectForIndex(2));
  EXPECT_TRUE(draw.flights[0].visual.faceDown);

  // A card put under the deck slides under its pile and hides no slot.
  auto under = cardMove("b", "p1", PieceMotionZone::hand, PieceMotionZone::deck, "c1");
  under.destination.bottom = true;
  const auto bottom = plan(planner, table({handCard("c1", "p1", 0)}), answered({}, {under}));
  ASSERT_EQ(bottom.flights.size(), 1U);
  const auto& slide = bottom.flights[0];
  EXPECT_EQ(slide.from, handCard("c1", "p1", 0).rect);
  // The target is deckRect, at y 4, and not deckTopRect, at y 0, because the card goes below the
  // pile. The deck slot must stay visible, or the pile it slides under would vanish during the
  // flight; only the card itself is hidden.
  EXPECT_EQ(slide.to, anchorsAt(0).deckRect);
  EXPECT_TRUE(slide.hiddenCardIds.contains("c1"));
  EXPECT_TRUE(slide.hiddenSlotKeys.empty());
  EXPECT_TRUE(slide.lockSnapshotSync);
  EXPECT_TRUE(slide.bottomInsertion);

  // A rested Character going back to the hand stands up on the way.
  auto rested = test::card("c2", "p1", SceneMotionZone::board, std::nullopt, SceneRect::fromLTWH(100, 200, 14, 10));
  rested.rested = true;
  rested.fieldSlotKey = "board:p1:character:0";
  auto back = cardMove("r", "p1", PieceMotionZone::character, PieceMotionZone::hand, "c2");
  back.source.index = 0;
  const auto returned = plan(planner, table({rested}), answered({handCard("c2", "p1", 0)}, {back}));
  ASSERT_EQ(returned.flights.size(), 1U);
  EXPECT_EQ(returned.flights[0].restDirection, SceneCardRestAnimationDirection::toActive);
  // The start is the upright rect around the same centre. The rested rect 100, 200, 14 x 10 has
  // its centre at 107, 205, and a 10 x 14 card around that point starts at 102, 198.
  EXPECT_EQ(returned.flights[0].from, SceneRect::fromLTWH(102, 198, 10, 14));

  // Two Counters trashed from one prepared selection go together; each hides only at the trash.
  auto counters = answered({test::card("c3", "p1", SceneMotionZone::trash, "trash:p1"),
                            test::card("c4", "p1", SceneMotionZone::trash, "trash:p1")},
                           {cardMove("k1", "p1", PieceMotionZone::hand, PieceMotionZone::trash, "c3"),
                            cardMove("k2", "p1", PieceMotionZone::hand, PieceMotionZone::trash, "c4")});
  // The map is keyed by the acknowledged action "a5". Both flights take their sequence key from
  // its entry, which replaces the key by step and ties them together.
  counters.preparedCounterKeysByActionId = {{"a5", "prepared-counter-2"}};
  const auto pair = plan(planner, table({handCard("c3", "p1", 0), handCard("c4", "p1", 1)}), counters);
  ASSERT_EQ(pair.flights.size(), 2U);
  for (const auto& flight : pair.flights) {
    EXPECT_EQ(flight.sequenceGroupKey, "prepared-counter:prepared-counter-2");
    // The trash slot stays visible while the cards are in the air, so the pile does not disappear
    // before they arrive.
    EXPECT_FALSE(flight.hiddenSlotKeys.contains("trash:p1"));
  }
  EXPECT_TRUE(pair.flights[0].hiddenCardIds.contains("c3"));
}

// The log callback gets one line per distinct message, so planning the same snapshot again adds
// nothing. Moves that a transaction already knows produce no line at all.
TEST(MotionPlannerTest, OnlyUnknownUnplaceableMovesAreLoggedAndEachLineOnce) {
  std::vector<std::string> lines;
  SceneMotionFlightPlanner planner([&](const std::string& line) { lines.push_back(line); });
  // A Character that is nowhere on the previous board cannot be placed.
  auto lost = cardMove("m9", "p1", PieceMotionZone::character, PieceMotionZone::trash, "ghost");
  const auto next = answered({}, {lost});
  EXPECT_TRUE(plan(planner, table(), next).flights.empty());
  EXPECT_TRUE(plan(planner, table(), next).flights.empty());
  EXPECT_EQ(lines, (std::vector<std::string>{"Scene motion skipped m9: character -> trash."}));

  SceneMotionTransactions transactions;
  auto& transaction = transactions.registerDescriptor({.actionId = "a5", .playerId = "p1"});
  // The semantic key is computed while the id is still m9, and the move is then renamed m10. The
  // new id would give a new message, so the unchanged line count cannot come from the filter for
  // repeated lines: the completed lifecycle is what silences it.
  transaction.lifecycles.set(sceneMotionSemanticKeyForIntent(lost), SceneMotionLifecycle::completed);
  planner.bind({.transactions = &transactions});
  lost.motionId = "m10";
  EXPECT_TRUE(plan(planner, table(), answered({}, {lost})).flights.empty());
  EXPECT_EQ(lines.size(), 1U) << "a known move is dropped quietly";
}

// Three looked-at Life cards of the viewer, shown in the revealed lane, and the hint that sends
// them back in the opposite order. The pending effect id holds ":" like a real one.
SceneMotionSnapshot lookedAt() {
  // The x positions are 20 apart at y 300, inside the revealed area. Each entry carries the
  // pending effect id and its packet index, which tie it to the slots of lookHint().
  std::vector<SceneMotionEntry> shown;
  for (std::int64_t i = 0; i < 3; ++i) {
    auto entry = test::card("shown" + std::to_string(i), "p1", SceneMotionZone::revealed,
                            "revealed:shown" + std::to_string(i), SceneRect::fromLTWH(20.0 * i, 300, 10, 14));
    entry.packetSourceZone = SceneMotionPacketSourceZone::life;
    entry.lifePacketPendingEffectId = "pe:look:1";
    entry.lifePacketIndex = i;
    shown.push_back(entry);
  }
  return table(shown, "server:5");
}

// Slot i goes to Life index 2 - i, so 0 goes to 2, 1 stays at 1 and 2 goes to 0. The second hand's
// owner decides who is looking: p1 is the viewer, and p2 makes it the opponent's look, while the
// Life belongs to p1 in both cases.
engine::LifeLookReturnMotionHint lookHint(const std::string& secondHandOwner = "p1") {
  engine::LifeLookReturnMotionHint hint{.pendingEffectId = "pe:look:1",
                                        .lifePlayerId = "p1",
                                        .publicSecondHandOwnerPlayerId = secondHandOwner,
                                        .sourceInstanceId = "src"};
  std::vector<engine::LifeLookReturnMotionSlot> slots;
  for (std::int64_t i = 0; i < 3; ++i) {
    slots.push_back({{.publicIndex = i, .sourceLifeIndex = i, .destinationLifeIndex = 2 - i}});
  }
  hint.slots = ImmutableList<engine::LifeLookReturnMotionSlot>(std::move(slots));
  return hint;
}

// The Life cards have ids other than the shown ones, "life0" against "shown0", so ids cannot link
// the two snapshots and the hint has to. Each call attaches an equal hint whatever the key, which
// lets a test present it twice.
SceneMotionSnapshot returned(const std::string& key) {
  std::vector<SceneMotionEntry> life;
  for (std::int64_t i = 0; i < 3; ++i) {
    life.push_back(test::card("life" + std::to_string(i), "p1", SceneMotionZone::life, sceneMotionLifeSlotKey("p1", i),
                              anchorsAt(0).lifeSlotRects[static_cast<std::size_t>(i)]));
  }
  auto next = table(life, key);
  next.serverActionSequence = 8;
  next.lifeLookReturnHints = ImmutableList<engine::LifeLookReturnMotionHint>({lookHint()});
  return next;
}

// A scope on a manual clock whose flight sources are the planner.
class PlannedScope {
 public:
  test::ScopeFixture fixture;
  SceneMotionFlightPlanner planner{[](const std::string&) {}};

  // Builds the scope in three steps that depend on each other. The scope takes the planner's
  // address, the planner is then bound to transactions and contexts inside that scope, and only
  // after this does the first build run. Rebuild requests are ignored, so tests must move the
  // scope on themselves.
  SceneMotionScope& show(SceneMotionSnapshot first) {
    fixture.scope = std::make_unique<SceneMotionScope>(
        SceneMotionScopeEnvironment{.scheduler = &fixture.scheduler,
                                    .clock = &fixture.clock,
                                    .requestRebuild = [] {},
                                    .frameInProgress = [] { return false; },
                                    .flightSources = &planner},
        fixture.config(std::move(first)));
    planner.bind({.transactions = &fixture.scope->transactions(),
                  .tw10058MotionContexts = &fixture.scope->state().tw10058MotionContexts});
    fixture.scope->dependenciesChanged({1000, 700}, {});
    fixture.mask = fixture.scope->build();
    return *fixture.scope;
  }

  // Counts flights that are moving now. A flight can be listed as active without a running
  // animation, so the size of the map would be too high; the null check comes first because a
  // flight may have no animation.
  [[nodiscard]] std::size_t running() const {
    std::size_t count = 0;
    for (const auto& [key, flight] : fixture.scope->state().activeFlights) {
      count += flight.animation && flight.animation->isAnimating() ? 1 : 0;
    }
    return count;
  }
};

// One flight lasts 230 ms, and 65 % of that is the 149.5 ms the clock advances. The second card
// starts at 149.5 ms and the third at 299 ms. By then the first, done at 230 ms, has landed, so
// two are running again. The last ends at 529 ms, well within the 400 ms frame that follows.
TEST(MotionPlannerTest, LookedAtLifeCardsReturnSixtyFivePercentApartAndAHintPlaysOnce) {
  PlannedScope planned;
  auto& scope = planned.show(lookedAt());
  planned.fixture.present(returned("server:8"));
  std::vector<std::string> keys;
  for (const auto* data : scope.state().allFlightData()) {
    // Cuts off whatever precedes the hint part of the key. If that part were missing, find would
    // return npos and substr would throw, which fails the test. The keys are sorted afterwards so
    // that the order of the flight list does not matter.
    keys.push_back(data->key.substr(data->key.find("life-look-return-hint:")));
    EXPECT_EQ(data->staggerGroupKey, "life-look-return:p1");
    EXPECT_TRUE(data->allowsDrag);
  }
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<std::string>{
                      "life-look-return-hint:life-look-return:motion-life-look-revealed:p1:pe:look:1:0:2",
                      "life-look-return-hint:life-look-return:motion-life-look-revealed:p1:pe:look:1:1:1",
                      "life-look-return-hint:life-look-return:motion-life-look-revealed:p1:pe:look:1:2:0"}));
  EXPECT_EQ(planned.running(), 1U);
  planned.fixture.clock.advance(149500us);
  EXPECT_EQ(planned.running(), 2U);
  ASSERT_EQ(scope.state().queuedBatches.size(), 1U);
  EXPECT_EQ(scope.state().queuedBatches.front().remaining.size(), 1U);
  planned.fixture.clock.advance(149500us);
  EXPECT_TRUE(scope.state().queuedBatches.empty() || scope.state().queuedBatches.front().remaining.empty())
      << "the third starts 65 % into the second";
  EXPECT_EQ(planned.running(), 2U) << "the first has landed";
  planned.fixture.frame(400ms);
  planned.fixture.frame(16ms);
  ASSERT_FALSE(scope.hasActiveMotion());

  // The snapshot key is new but the hint is equal to the one already played. Without a memory of
  // played hints, each later snapshot that still carries it would send the cards back again.
  planned.fixture.present(returned("server:9"));
  EXPECT_FALSE(scope.hasActiveMotion()) << "the same hint in the next snapshot plays nothing";
}

// The previous table shows no looked-at cards, so there are no entries to read a start rect or
// card id from. The start is computed as index 0 of a lane of 3 in the public second hand area,
// and the list of moving cards stays empty.
TEST(MotionPlannerTest, TheOpponentsLookFliesFaceDownFromComputedSlotsAndCannotBeGrabbed) {
  SceneMotionFlightPlanner planner([](const std::string&) {});
  auto next = returned("server:8");
  next.lifeLookReturnHints = ImmutableList<engine::LifeLookReturnMotionHint>({lookHint("p2")});
  const auto flights = plan(planner, table(), next).flights;
  ASSERT_EQ(flights.size(), 3U);
  const auto& first = flights[0];
  EXPECT_EQ(first.from, sceneMotionHandCardRect(*next.publicSecondHandAreaRect, {10, 14}, 3, false, 0));
  EXPECT_EQ(first.sourceSlotKey, "publicSecondHand:p2:pe:look:1:0");
  EXPECT_TRUE(first.visual.faceDown);
  EXPECT_FALSE(first.allowsDrag);
  EXPECT_TRUE(first.movingCardIds.empty());
}

// The effect id "pe:look:1" has colons of its own, so counting parts from the front would hit the
// id instead of the index. The last part is 2, and it is returned only when a slot of the hint has
// it as returnPublicIndex: 2 matches, 1 gives no value.
TEST(MotionPlannerTest, APublicSecondHandCardReadsItsIndexFromTheLastPartOfItsKey) {
  auto entry = test::card("x", "p2", SceneMotionZone::publicSecondHand, "publicSecondHand:p2:pe:look:1:2");
  struct Case {
    std::int64_t returnIndex;
    std::optional<std::int64_t> expected;
  };
  for (const auto& [returnIndex, expected] : {Case{2, 2}, Case{1, std::nullopt}}) {
    auto hint = lookHint("p2");
    hint.slots = ImmutableList<engine::LifeLookReturnMotionSlot>(
        {engine::LifeLookReturnMotionSlot({.publicIndex = 0, .returnPublicIndex = returnIndex})});
    EXPECT_EQ(lifeLookReturnHintVisiblePublicIndex(entry, hint), expected) << returnIndex;
  }
}

// The pair card's entry is not counted as a choice. With no other target there is no flight, with
// one there is one, and with two there is none again. In each case c9 moves from hand to board, so
// the targets alone make the difference.
TEST(MotionPlannerTest, TheTw10058SinglePlayNeedsOneSelectedCardBesidesThePairCard) {
  SceneMotionFlightPlanner planner([](const std::string&) {});
  auto previous = table({handCard("c9", "p1", 0)});
  // The pending player is set on the previous snapshot, the one in which the effect was still
  // waiting for its answer.
  previous.tw10058PendingPlayerIds = ImmutableList<std::string>({"p1"});
  auto onBoard = test::card("c9", "p1", SceneMotionZone::board, std::nullopt, SceneRect::fromLTWH(100, 200, 10, 14));
  onBoard.fieldSlotKey = "board:p1:character:0";
  struct Case {
    std::vector<std::pair<std::string, std::string>> targets;
    std::size_t flights;
  };
  for (const auto& [targets, count] : {Case{{{"__activePairCard", "c9"}}, 0},
                                       Case{{{"__activePairCard", "c9"}, {"choice", ""}}, 1},
                                       Case{{{"card", "c9"}, {"other", "c1"}}, 0}}) {
    auto next = table({onBoard}, "server:8");
    next.motionActionType = engine::GameActionType::resolvePendingEffect;
    next.motionActionPlayerId = "p1";
    next.motionAction = engine::GameAction{.type = engine::GameActionType::resolvePendingEffect,
                                           .playerId = "p1",
                                           .selectedTargets = OrderedMap<std::string, std::string>(targets)};
    const auto flights = plan(planner, previous, next).flights;
    ASSERT_EQ(flights.size(), count) << targets.size();
    // Without a flight there is no first element to read in the checks below.
    if (count == 0) continue;
    EXPECT_EQ(flights[0].key, "tw10-058-single-play:c9:c9");
    EXPECT_EQ(flights[0].from, handCard("c9", "p1", 0).rect);
    EXPECT_EQ(flights[0].sequenceGroupKey, "visible-hand-like:p1");
  }
}

// Five cards each, those of p1 first and then those of p2. sceneOpeningHandDealFlights() keeps
// this order, which is why the test pairs flight i with flight i + 5.
SceneMotionSnapshot openingHands(bool online) {
  std::vector<SceneMotionEntry> hands;
  for (const auto* player : {"p1", "p2"}) {
    for (std::int64_t i = 0; i < 5; ++i) hands.push_back(handCard(std::string(player) + "h" + std::to_string(i), player, i));
  }
  auto snapshot = table(hands, "server:1");
  snapshot.isOnlineMatch = online;
  snapshot.openingHandDealEligible = true;
  return snapshot;
}

// Offline and online deals fly alike, but only the online one is tracked: its ten flights, p2's
// included, share one transaction id and carry semantic keys. Offline flights have neither.
TEST(MotionPlannerTest, TheOpeningHandsAreDealtRankByRank) {
  for (const bool online : {false, true}) {
    PlannedScope planned;
    auto& scope = planned.show(openingHands(online));
    const auto flights = scope.state().allFlightData();
    ASSERT_EQ(flights.size(), 10U) << online;
    for (const auto* flight : flights) {
      EXPECT_EQ(flight->staggerGroupKey, "opening-hand-deal");
      EXPECT_EQ(flight->transactionId, online ? std::optional<std::string>("p1::setup-opening:m1") : std::nullopt);
      EXPECT_EQ(flight->semanticKey.has_value(), online);
    }
    const auto deal = sceneOpeningHandDealFlights(openingHands(online), std::nullopt);
    for (std::size_t i = 0; i < 5; ++i) {
      EXPECT_EQ(deal[i].sequenceGroupKey, "opening-hand-rank:" + std::to_string(i));
      EXPECT_EQ(deal[i + 5].sequenceGroupKey, deal[i].sequenceGroupKey);
      EXPECT_EQ(deal[i].from, anchorsAt(0).deckTopRect);
    }
    // Both players' cards of a rank fly together; each rank starts 65 % into the one before.
    EXPECT_EQ(planned.running(), 2U);
    // At 149.5 ms the first rank is still in the air, so its two cards and the two of the second
    // rank make four.
    planned.fixture.clock.advance(149500us);
    EXPECT_EQ(planned.running(), 4U);
  }
}

// A snapshot the server sent while setup put p1's Life from the deck.
SceneMotionSnapshot setupLife(const std::string& actionId, std::int64_t sequence) {
  std::vector<PieceMotionIntent> intents;
  for (int i = 0; i < 3; ++i) {
    auto move = cardMove(actionId + "-l" + std::to_string(i), "p1", PieceMotionZone::deck, PieceMotionZone::life);
    move.destination.index = i;
    intents.push_back(move);
  }
  auto next = answered({}, intents);
  next.snapshotKey = "server:" + std::to_string(sequence);
  next.serverActionSequence = sequence;
  next.acknowledgedActionId = actionId;
  next.acknowledgedAction = engine::GameAction{.type = engine::GameActionType::keepOpeningHand, .playerId = "p1"};
  return next;
}

// Matches on the "life:" prefix, so a hidden Life slot counts whichever player or index it belongs
// to.
bool hidesLife(const SceneMotionMask& mask) {
  for (const auto& key : mask.hiddenSlotKeys.ids()) {
    if (key.starts_with("life:")) return true;
  }
  return false;
}

// Searches the transactions of all players, so one reservation left anywhere is enough.
bool anyReserved(const SceneMotionScope& scope) {
  for (const auto& transaction : scope.transactions()) {
    for (const auto& [key, lifecycle] : transaction.lifecycles) {
      if (lifecycle == SceneMotionLifecycle::reserved) return true;
    }
  }
  return false;
}

// A reservation keeps Life slots hidden until their cards fly in. If no comparison will ever play
// that flight, the reservation has to end by itself, or the Life would stay invisible.
TEST(MotionPlannerTest, SetupLifeReservationsEndWhenNoComparisonWillPlayThem) {
  // A screen opened in the middle of setup: the first snapshot is never compared.
  PlannedScope opened;
  auto& first = opened.show(setupLife("a1", 3));
  EXPECT_FALSE(anyReserved(first));
  EXPECT_FALSE(hidesLife(*opened.fixture.mask));

  // A reconnect while motion is paused: a later snapshot takes the place of the reserved one.
  PlannedScope reconnect;
  auto& scope = reconnect.show(table({}, "server:2"));
  auto paused = reconnect.fixture.config(setupLife("a1", 3));
  paused.startPolicy = SceneMotionStartPolicy::paused;
  scope.update(paused);
  scope.build();
  EXPECT_TRUE(anyReserved(scope)) << "the paused snapshot may still be compared";
  // Runs 106 later snapshots, 4 to 109, each with an action id of its own, so each can add a
  // transaction. That takes the place of the reserved snapshot and also puts the limit on kept
  // transactions to work.
  for (std::int64_t sequence = 4; sequence < 110; ++sequence) {
    auto later = table({}, "server:" + std::to_string(sequence));
    // table() sets the sequence to 7 each time, so it is raised here together with the key to make
    // each snapshot newer than the last.
    later.serverActionSequence = sequence;
    later.acknowledgedActionId = "b" + std::to_string(sequence);
    later.acknowledgedPlayerId = "p2";
    later.acknowledgedAction = engine::GameAction{.type = engine::GameActionType::endTurn, .playerId = "p2"};
    auto config = reconnect.fixture.config(later);
    config.startPolicy = SceneMotionStartPolicy::paused;
    scope.update(config);
    // Keeps the mask of the latest build, because the check after the loop is about what is hidden
    // at the end.
    reconnect.fixture.mask = scope.build();
  }
  EXPECT_FALSE(anyReserved(scope));
  EXPECT_FALSE(hidesLife(*reconnect.fixture.mask));
  EXPECT_LE(scope.transactions().size(), SceneMotionTransactions::kept);
}

}  // namespace motion_planner_test
}  // namespace zelk::online::game_scene::motion
