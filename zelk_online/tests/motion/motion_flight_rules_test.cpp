/*
 * Checks the rules that adjust card flights once they exist, together with the snapshot checks and
 * remembered contexts those rules depend on. Most tests build a short flight list by hand, pass it
 * to one rule that edits it in place, and then compare key order, forceSequential flags or group
 * keys. The field-replacement test instead compares a previous and a next snapshot and expects
 * matching key strings for the arriving and the leaving card. The last tests cover when the
 * opening deal may run, and how a player's context is stored, kept and dropped while effects
 * resolve.
 */
#include "game_scene/motion/motion_flight_rules.h"

#include <gtest/gtest.h>

#include "game_scene/motion/motion_entry_rules.h"
#include "game_scene/motion/motion_snapshot_keys.h"
#include "motion/motion_test_support.h"

namespace zelk::online::game_scene::motion {
namespace motion_flight_rules_test {

using test::card;
using test::ids;
using test::keysOf;
using test::snapshot;

SceneMotionFlightData flight(std::string key) { return {.key = std::move(key)}; }

// Keeps list order, so one comparison checks which flights a rule marked and also that it left the
// neighbours alone.
std::vector<bool> sequentialFlags(const SceneMotionFlights& flights) {
  std::vector<bool> flags;
  for (const auto& f : flights) flags.push_back(f.forceSequential);
  return flags;
}

TEST(MotionFlightRules, LifeToHandWaitsForDeckToLifeOnlyWhenBothHappenForOnePlayer) {
  auto lifeToHand = flight("move:c1");
  lifeToHand.sourceSlotKey = "life:p1:0";
  lifeToHand.destinationSlotKey = "hand:p1:3";
  // The pairing goes by player. p1 has both a life-to-hand and a deck-to-life flight, so those two
  // turn sequential, while p2's deck-life flight and the unrelated move act as controls and stay
  // false.
  SceneMotionFlights both{lifeToHand, flight("deck-life:p1:0"), flight("deck-life:p2:0"), flight("move:other")};
  applyLifeToHandBeforeDeckLifeSequence(both);
  EXPECT_EQ(sequentialFlags(both), (std::vector<bool>{true, true, false, false}));

  // Here the deck-life flight belongs to p2, so p1's card has nothing to be ordered against and
  // even the life-to-hand flight keeps its false flag.
  SceneMotionFlights alone{lifeToHand, flight("deck-life:p2:0")};
  applyLifeToHandBeforeDeckLifeSequence(alone);
  EXPECT_EQ(sequentialFlags(alone), (std::vector<bool>{false, false}));
}

TEST(MotionFlightRules, DrawRevealPlaysTheRevealedCardAfterTheDraw) {
  auto play = flight("move:c1");
  play.sourceSlotKey = "hand:p1:2";
  auto playWithSlot = play;
  playWithSlot.key = "move:c2";
  playWithSlot.destinationSlotKey = "trash:p1";
  // Held as a const base because the rule edits its argument. Both halves of the test copy it and
  // so start from the same unset flags.
  const SceneMotionFlights flights{flight("deck-hand:p1:0"), play, playWithSlot};

  auto noReveal = flights;
  applyTw10058DrawRevealSequence(snapshot({}), noReveal);
  EXPECT_EQ(sequentialFlags(noReveal), (std::vector<bool>{false, false, false}));

  auto next = snapshot({});
  // This player list in the next snapshot is what turns the rule on. Without p1 in it the same
  // three flights stay unmarked above; with p1, the draw and the hand card that has no destination
  // slot are marked.
  next.tw10058DrawRevealPlayerIds = {"p1"};
  auto revealed = flights;
  applyTw10058DrawRevealSequence(next, revealed);
  // A flight with a destination slot is no play to the board.
  EXPECT_EQ(sequentialFlags(revealed), (std::vector<bool>{true, true, false}));
}

TEST(MotionFlightRules, PublicLookSourceGroupsTheSecondHandWithTheMovedCards) {
  auto handBoard = flight("hand-board:c1");
  handBoard.sourceEffectCardId = "src";
  auto shown = flight("packet:publicSecondHand:s1");
  shown.sourceEffectCardId = "src";
  auto shownLater = flight("packet:publicSecondHand:s2");
  shownLater.sourceEffectCardId = "src";
  auto lone = flight("packet:publicSecondHand:s3");
  lone.sourceEffectCardId = "other";
  // The hand-board flight and the first second-hand packet share the source "src" and get one
  // group key, so they can run side by side. The later packet from the same source gets no key,
  // and "other" has no hand-board flight to join.
  SceneMotionFlights flights{shown, handBoard, shownLater, lone};
  applyPublicLookSourceParallelGrouping(flights);
  EXPECT_EQ(flights[0].sequenceGroupKey, "public-look-source:src");
  EXPECT_EQ(flights[1].sequenceGroupKey, "public-look-source:src");
  EXPECT_FALSE(flights[2].sequenceGroupKey.has_value());
  EXPECT_FALSE(flights[3].sequenceGroupKey.has_value());
}

// Flights made here share one stagger group, which leaves priority and index to decide their
// order. Both are optional so that a test can leave the priority out.
SceneMotionFlightData secondHandPlay(std::string key, std::optional<std::int64_t> priority,
                                     std::optional<std::int64_t> index) {
  auto f = flight(std::move(key));
  f.staggerGroupKey = "tw10-058-second-hand-play:p1:e1";
  f.tw10058SecondHandPlayPriority = priority;
  f.tw10058SecondHandPlayIndex = index;
  return f;
}

TEST(MotionFlightRules, SecondHandPlaysActiveCardsFirstInRevealOrder) {
  // The grouped flights sit at positions 1, 2, 4 and 5. Sorted by priority and then by index they
  // are a1 (0, 1), a2 (0, 2), r0 (1, 0) and the one without a priority, and they refill those same
  // positions. The two outside flights therefore stay at 0 and 3, and a missing priority sorts
  // last even with index 0.
  SceneMotionFlights flights{flight("outside-a"), secondHandPlay("r0", 1, 0), secondHandPlay("a2", 0, 2),
                             flight("outside-b"), secondHandPlay("a1", 0, 1), secondHandPlay("none", std::nullopt, 0)};
  applyTw10058SecondHandPlayStagger(flights);
  EXPECT_EQ(keysOf(flights), (std::vector<std::string>{"outside-a", "a1", "a2", "outside-b", "r0", "none"}));
}

TEST(MotionFlightRules, ReplacedCharacterJoinsTheSecondHandCardThatReplacesIt) {
  auto incoming = secondHandPlay("move:in", 1, 3);
  incoming.sequenceGroupKey = "field-replace:p1:board:p1:character:2";
  auto removed = flight("move:out");
  // The equal sequence group key is the link between the two flights. The removed card has no
  // stagger data of its own and takes the group, index 3 and priority 1 from the incoming one, so
  // that sorting the stagger group cannot pull the pair apart.
  removed.sequenceGroupKey = "field-replace:p1:board:p1:character:2";
  SceneMotionFlights flights{removed, incoming};
  applyTw10058SecondHandPlayStagger(flights);
  // The rule may reorder the list, so the removed card's flight is found by its key and not by its
  // position.
  const auto& carried = flights[0].key == "move:out" ? flights[0] : flights[1];
  EXPECT_EQ(carried.staggerGroupKey, "tw10-058-second-hand-play:p1:e1");
  EXPECT_EQ(carried.tw10058SecondHandPlayIndex, 3);
  EXPECT_EQ(carried.tw10058SecondHandPlayPriority, 1);
  EXPECT_TRUE(carried.forceSequential);
}

// The field slot key built here becomes the tail of the group key: p1 in slot 2 gives
// "board:p1:character:2" and from it "field-replace:p1:board:p1:character:2".
SceneMotionEntry onBoard(const std::string& id, const std::string& owner, int slot) {
  auto entry = card(id, owner, SceneMotionZone::board);
  entry.fieldSlotKey = "board:" + owner + ":character:" + std::to_string(slot);
  return entry;
}

TEST(MotionFlightRules, AReplacingCharacterAndTheTrashedOneShareOneSequenceGroup) {
  using Zone = SceneMotionZone;
  const auto trashed = [](const std::string& id, const std::string& owner) { return card(id, owner, Zone::trash); };
  // Works on its own copy of the snapshot. The result of set has to be assigned back for the new
  // count to take effect.
  const auto handCounts = [](SceneMotionSnapshot s, const std::string& owner, std::int64_t hand) {
    SceneMotionPlayerCounts counts{};
    counts[handCount] = hand;
    s.perPlayerCounts = s.perPlayerCounts.set(owner, counts);
    return s;
  };
  // Five characters in slots 0 to 4 are what the full-board cases start from; the extra entries
  // add the card waiting in hand.
  const auto fullBoard = [&](std::vector<SceneMotionEntry> extra) {
    std::vector<SceneMotionEntry> entries;
    for (int i = 0; i < 5; ++i) entries.push_back(onBoard("c" + std::to_string(i), "p1", i));
    for (auto& entry : extra) entries.push_back(std::move(entry));
    return entries;
  };
  struct Case {
    const char* name;
    SceneMotionSnapshot previous;
    SceneMotionSnapshot next;
    std::string incomingId;
    std::string removedId;
    // The key expected for the played card; nullopt means that no replacement is recognised.
    std::optional<std::string> key;
    // The trashed card's key when it differs from the played card's.
    std::optional<std::optional<std::string>> removedKey{};
  };
  // On a full board the others close ranks: c2 moves from slot 1's neighbour down into it and h1
  // lands in slot 4, so the slots no longer match. The key then names slot 1, which the sole
  // trashed card c1 held before. With two trashed cards the choice is ambiguous and neither gets a
  // key. For a hidden hand, x1 was never seen before, and the hand count falling from 5 to 4
  // vouches for it; at an unchanged 5 the incoming side still gets its key but the trashed side
  // does not.
  const std::vector<Case> cases{
      {"into the trashed card's slot",
       snapshot({card("h1", "p1", Zone::hand), onBoard("c2", "p1", 2)}),
       snapshot({onBoard("h1", "p1", 2), trashed("c2", "p1")}), "h1", "c2", "field-replace:p1:board:p1:character:2"},
      {"into an empty slot, nothing trashed", snapshot({card("h1", "p1", Zone::hand)}),
       snapshot({onBoard("h1", "p1", 2)}), "h1", "", std::nullopt},
      {"on a full board the played card takes another slot",
       snapshot(fullBoard({card("h1", "p1", Zone::hand)})),
       snapshot({onBoard("c0", "p1", 0), trashed("c1", "p1"), onBoard("c2", "p1", 1), onBoard("c3", "p1", 2),
                 onBoard("c4", "p1", 3), onBoard("h1", "p1", 4)}),
       "h1", "c1", "field-replace:p1:board:p1:character:1"},
      {"on a full board two trashed group neither",
       snapshot(fullBoard({card("h1", "p1", Zone::hand)})),
       snapshot({onBoard("c0", "p1", 0), trashed("c1", "p1"), trashed("c2", "p1"), onBoard("c3", "p1", 1),
                 onBoard("c4", "p1", 2), onBoard("h1", "p1", 3), onBoard("x9", "p1", 4)}),
       "h1", "c1", std::nullopt},
      {"from the opponent's hidden hand", handCounts(snapshot({onBoard("o2", "p2", 2)}), "p2", 5),
       handCounts(snapshot({onBoard("x1", "p2", 2), trashed("o2", "p2")}), "p2", 4), "x1", "o2",
       "field-replace:p2:board:p2:character:2"},
      {"unseen before while the hidden hand kept its size", handCounts(snapshot({onBoard("o2", "p2", 2)}), "p2", 5),
       handCounts(snapshot({onBoard("x1", "p2", 2), trashed("o2", "p2")}), "p2", 5), "x1", "o2",
       "field-replace:p2:board:p2:character:2", std::optional<std::string>{}},
  };
  for (const auto& [name, previous, next, incomingId, removedId, key, removedKey] : cases) {
    EXPECT_EQ(fieldReplacementSequenceGroupKeyForIncoming(previous, next, *next.entry(incomingId)), key) << name;
    // The case with an empty slot has no trashed card, and the lookup below is dereferenced, so it
    // must stop here.
    if (removedId.empty()) continue;
    // The two sides are computed independently, one from the next snapshot's entry and one from
    // the previous one. Grouping works by equal strings, so they have to agree to the letter.
    EXPECT_EQ(fieldReplacementSequenceGroupKeyForRemoved(previous, next, *previous.entry(removedId)),
              removedKey.value_or(key))
        << name;
  }
}

TEST(MotionFlightRules, PlayedCardLandsBeforeTheCardsItsEffectMoves) {
  auto played = flight("move:src");
  played.movingCardIds = ids({"src"});
  played.destinationSlotKey = "board:p1:character:0";
  auto follower = flight("packet:revealed:r1");
  follower.sourceEffectCardId = "src";
  // The effect's packet starts ahead of the card that causes it. The rule puts it behind
  // "move:src" and makes both sequential, while "move:x" has no tie to the source and keeps its
  // false flag.
  SceneMotionFlights flights{follower, flight("move:x"), played};
  auto next = snapshot({});
  next.onPlaySourceIds = {"src"};
  applyPlayedSourceArrivalSequence(next, flights);
  EXPECT_EQ(keysOf(flights), (std::vector<std::string>{"move:x", "move:src", "packet:revealed:r1"}));
  EXPECT_EQ(sequentialFlags(flights), (std::vector<bool>{false, true, true}));

  // Without the played card's flight the effect's flights stay as they were.
  SceneMotionFlights withoutPlay{follower, flight("move:x")};
  applyPlayedSourceArrivalSequence(next, withoutPlay);
  EXPECT_EQ(keysOf(withoutPlay), (std::vector<std::string>{"packet:revealed:r1", "move:x"}));
  EXPECT_EQ(sequentialFlags(withoutPlay), (std::vector<bool>{false, false}));
}

TEST(MotionFlightRules, PlayedCardGoingToTheTrashCountsAsArrived) {
  auto played = flight("move:ev");
  played.movingCardIds = ids({"ev"});
  played.destinationSlotKey = "trash:p1";
  auto follower = flight("packet:revealed:r1");
  follower.sourceEffectCardId = "ev";
  SceneMotionFlights flights{follower, played};
  // This test sets no onPlaySourceIds. The card lying in the trash of the next snapshot, with a
  // flight heading there, is enough for its effect's packet to wait behind it.
  applyPlayedSourceArrivalSequence(snapshot({card("ev", "p1", SceneMotionZone::trash)}), flights);
  EXPECT_EQ(keysOf(flights), (std::vector<std::string>{"move:ev", "packet:revealed:r1"}));
}

TEST(MotionFlightRules, LookedAtLifeLeavesAscendingAndReturnsDescending) {
  SceneMotionFlights departures;
  SceneMotionFlights returns;
  // The indexes are neither ascending nor descending, so neither rule can pass by leaving the list
  // as it is.
  for (std::int64_t index : {3, 1, 4, 2}) {
    auto out = flight("out" + std::to_string(index));
    out.staggerGroupKey = "packet:life:revealed";
    // A departure carries its life index in the source slot key, a return carries it in the
    // destination slot key, and the two use different stagger groups.
    out.sourceSlotKey = "life:p1:" + std::to_string(index);
    departures.push_back(out);
    auto back = flight("back" + std::to_string(index));
    back.staggerGroupKey = "life-look-return:p1";
    back.destinationSlotKey = "life:p1:" + std::to_string(index);
    returns.push_back(back);
  }
  applyLifeLookDepartureOrder(departures);
  applyLifeLookReturnOrder(returns);
  EXPECT_EQ(keysOf(departures), (std::vector<std::string>{"out1", "out2", "out3", "out4"}));
  EXPECT_EQ(keysOf(returns), (std::vector<std::string>{"back4", "back3", "back2", "back1"}));

  // After the sort above, position 3 holds "back1". A list of one has to come through unchanged.
  SceneMotionFlights single{returns[3]};
  applyLifeLookReturnOrder(single);
  EXPECT_EQ(keysOf(single), (std::vector<std::string>{"back1"}));
}

// Phase and status keep their defaults, which count as the state before play starts, and tests
// override them afterwards. The mulligan flag adds one log entry of that type.
SceneViewModel openingScene(std::int64_t selfHand, std::int64_t opponentHand, std::int64_t opponentLife,
                            bool mulligan) {
  SceneViewModel scene;
  scene.self.handCount = selfHand;
  scene.opponent.handCount = opponentHand;
  scene.opponent.lifeCount = opponentLife;
  if (mulligan) {
    scene.gameLog = {engine::GameLogEntry{.id = "l1",
                                          .sequence = 1,
                                          .turnNumber = 0,
                                          .phase = engine::GamePhase::setup,
                                          .type = engine::GameLogEntryType::mulligan,
                                          .visibility = engine::GameLogVisibility::public_,
                                          .message = "Mulligan"}};
  }
  return scene;
}

TEST(MotionFlightRules, OpeningHandDealNeedsTwoHandsOfFiveBeforeMulliganAndLife) {
  // The baseline that qualifies. The checks after it change one input at a time, so a false result
  // points at that input. Six cards fail as well as four, which makes five an exact count and not
  // a minimum.
  EXPECT_TRUE(sceneOpeningHandDealEligible(openingScene(5, 5, 0, false)));
  EXPECT_FALSE(sceneOpeningHandDealEligible(openingScene(4, 5, 0, false)));
  EXPECT_FALSE(sceneOpeningHandDealEligible(openingScene(5, 6, 0, false)));
  EXPECT_FALSE(sceneOpeningHandDealEligible(openingScene(5, 5, 1, false)));
  EXPECT_FALSE(sceneOpeningHandDealEligible(openingScene(5, 5, 0, true)));
  auto started = openingScene(5, 5, 0, false);
  started.phase = engine::GamePhase::main;
  EXPECT_FALSE(sceneOpeningHandDealEligible(started));
  // Rebuilt from the baseline so that the phase set above cannot be the reason for the next false.
  started = openingScene(5, 5, 0, false);
  started.status = engine::GameStatus::inProgress;
  EXPECT_FALSE(sceneOpeningHandDealEligible(started));
}

TEST(MotionFlightRules, ResolveActionForgetsTheContextOnlyWhenTheEffectIsOver) {
  auto withEffect = snapshot({card("h1", "p1", SceneMotionZone::hand, "hand:p1:0"),
                              card("o1", "p2", SceneMotionZone::hand, "hand:p2:0")});
  withEffect.tw10058PendingPlayerIds = {"p1"};
  SceneTw10058MotionContexts contexts;
  rememberTw10058MotionContext(withEffect, contexts);
  // Asserted first because operator[] on the next line would add an empty context for a missing
  // player. p2 is checked with contains for the same reason.
  ASSERT_TRUE(contexts.contains("p1"));
  EXPECT_EQ(contexts["p1"].entriesBySlotKey.size(), 1U);
  EXPECT_FALSE(contexts.contains("p2"));

  // The action resolves a pending effect, but p1 is still listed as pending, so the context has to
  // survive for the next step of that effect.
  auto stillPending = withEffect;
  stillPending.motionActionPlayerId = "p1";
  stillPending.motionActionType = engine::GameActionType::resolvePendingEffect;
  expireTw10058MotionContextAfterResolve(stillPending, contexts);
  EXPECT_TRUE(contexts.contains("p1"));

  auto over = stillPending;
  over.tw10058PendingPlayerIds = {};
  // p1 is no longer pending here, yet playing a card is not the resolving action and leaves the
  // context in place. This check must run before the one with "over", which removes the entry from
  // the shared map.
  auto otherAction = over;
  otherAction.motionActionType = engine::GameActionType::playCard;
  expireTw10058MotionContextAfterResolve(otherAction, contexts);
  EXPECT_TRUE(contexts.contains("p1"));
  expireTw10058MotionContextAfterResolve(over, contexts);
  EXPECT_FALSE(contexts.contains("p1"));
}

TEST(MotionFlightRules, TheRememberedContextHoldsTheHandThenThePreparedHandEachInItsOwnOrder) {
  // Entries come in no particular order; keys of another form sort last.
  auto shown = snapshot({card("p3", "p1", SceneMotionZone::preparedHand, "preparedHand:p1:counter:10"),
                         card("h1", "p1", SceneMotionZone::hand, "hand:p1:1"),
                         card("px", "p1", SceneMotionZone::preparedHand, "preparedHand:p1:counter"),
                         card("p0", "p1", SceneMotionZone::preparedHand, "preparedHand:p1:counter:2"),
                         card("h0", "p1", SceneMotionZone::hand, "hand:p1:0"),
                         card("o1", "p2", SceneMotionZone::preparedHand, "preparedHand:p2:counter:0")});
  shown.tw10058PendingPlayerIds = {"p1"};
  std::vector<std::string> prepared;
  for (const auto* entry : preparedHandEntriesBySlot(shown, "p1")) prepared.push_back(entry->id);
  EXPECT_EQ(prepared, (std::vector<std::string>{"p0", "p3", "px"}));

  SceneTw10058MotionContexts contexts;
  rememberTw10058MotionContext(shown, contexts);
  std::vector<std::string> remembered;
  // The map has to keep insertion order. Sorted by key text, the prepared cards would come out as
  // px, p3, p0.
  for (const auto& [key, entry] : contexts["p1"].entriesBySlotKey) remembered.push_back(entry.id);
  EXPECT_EQ(remembered, (std::vector<std::string>{"h0", "h1", "p0", "p3", "px"}));
}

}  // namespace motion_flight_rules_test
}  // namespace zelk::online::game_scene::motion
