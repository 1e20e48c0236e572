/*
 * Checks how one end of a piece motion is turned into a rect, a slot key and, where a visible
 * piece matches, its snapshot entry. The tests build a two-player table, describe a move as an
 * intent and resolve its source or destination against that table. Piles resolve to player
 * anchors, hands and pending-effect packets to lane slots, and board or cost pieces to entries.
 * The flag passed after the snapshot is true when the end is resolved as a source and false for a
 * destination, which can change the answer for the same endpoint.
 */
#include "game_scene/motion/motion_endpoint.h"

#include <gtest/gtest.h>

#include "game_scene/motion/motion_keys.h"
#include "game_scene/motion/motion_snapshot_keys.h"
#include "game_scene/scene_lanes.h"
#include "motion/motion_test_support.h"

namespace zelk::online::game_scene::motion {
namespace motion_endpoint_test {

using engine::PieceMotionZone;

// The rects differ in their top and x shifts the whole set, so a rect taken from the wrong pile or
// the wrong player fails the comparison instead of matching by chance.
SceneMotionPlayerAnchors anchors(double x) {
  return {.deckTopRect = SceneRect::fromLTWH(x, 0, 10, 14),
          .deckRect = SceneRect::fromLTWH(x, 4, 10, 14),
          .trashTopRect = SceneRect::fromLTWH(x, 20, 10, 14),
          .lifeFallbackRect = SceneRect::fromLTWH(x, 40, 10, 14),
          .handRect = SceneRect::fromLTWH(x, 100, 400, 14),
          .donDeckTopRect = SceneRect::fromLTWH(x, 60, 10, 14)};
}

SceneMotionEntry don(const std::string& id, const std::string& owner, std::int64_t slot, bool rested) {
  // The slot key carries the owner and the slot number. It is what sets otherwise equal cost DON!!
  // apart from left to right.
  auto entry = test::card(id, owner, SceneMotionZone::costDon, sceneMotionCostDonSlotKey(owner, slot));
  entry.visual.kind = SceneMotionItemKind::don;
  entry.rested = rested;
  return entry;
}

SceneMotionSnapshot table(std::vector<SceneMotionEntry> entries = {}) {
  auto snapshot = test::snapshot(std::move(entries));
  snapshot.cardSize = {10, 14};
  snapshot.anchorsByPlayerId = {{"p1", anchors(0)}, {"p2", anchors(500)}};
  // The second count is the hand size: 5 cards, so the hidden hand's last slot is index 4.
  snapshot.perPlayerCounts = {{"p1", SceneMotionPlayerCounts{30, 5, 0, 0, 0, 0, 0}},
                              {"p2", SceneMotionPlayerCounts{30, 5, 0, 0, 0, 0, 0}}};
  snapshot.revealedAreaRect = SceneRect::fromLTWH(0, 300, 400, 14);
  snapshot.publicSecondHandAreaRect = SceneRect::fromLTWH(0, 320, 400, 14);
  return snapshot;
}

engine::PieceMotionIntent move(const std::string& owner, engine::PieceMotionEndpoint from,
                               engine::PieceMotionEndpoint to, std::optional<std::string> card = std::nullopt) {
  return {.motionId = "m", .kind = engine::PieceMotionKind::card, .ownerPlayerId = owner,
          .cardInstanceId = std::move(card), .source = from, .destination = to};
}

TEST(MotionEndpoint, CardsLeaveAHiddenHandFromItsRightEnd) {
  const auto snapshot = table();
  const auto intent = move("p2", {.zone = PieceMotionZone::hand}, {.zone = PieceMotionZone::trash});
  const auto lane = SceneLaneLayout::hand({10, 14}, false, 5, anchors(500).handRect);
  // Ordinals count from the right end of the 5-card hand: 0, 1 and 2 give slots 4, 3 and 2. No
  // entry comes back, as the snapshot holds no pieces for this hand.
  for (std::int64_t ordinal = 0; ordinal < 3; ++ordinal) {
    const auto end = resolvePieceMotionEndpoint(intent.source, intent, {}, snapshot, true,
                                                {.hiddenHandSourceVisual = ordinal});
    ASSERT_TRUE(end);
    EXPECT_EQ(end->slotKey, "hand:p2:" + std::to_string(4 - ordinal));
    EXPECT_EQ(end->rect, lane.rectForIndex(4 - ordinal));
    EXPECT_FALSE(end->entry);
  }
  auto many = snapshot;
  // A hand of 30 resolves to slot 19, not 29: the hidden hand is laid out with at most 20 slots.
  many.perPlayerCounts = {{"p2", SceneMotionPlayerCounts{30, 30, 0, 0, 0, 0, 0}}};
  EXPECT_EQ(resolvePieceMotionEndpoint(intent.source, intent, {}, many, true)->slotKey, "hand:p2:19");

  const auto draw = move("p2", {.zone = PieceMotionZone::deck}, {.zone = PieceMotionZone::hand});
  const auto arrival =
      resolvePieceMotionEndpoint(draw.destination, draw, {}, snapshot, false, {.hiddenHandLocalIndex = 2});
  // Local index 2 is placed in a lane of 3 cards, where it is the last one, although the snapshot
  // counts 5 cards in this hand.
  EXPECT_EQ(arrival->rect, SceneLaneLayout::hand({10, 14}, false, 3, anchors(500).handRect).rectForIndex(2));
}

TEST(MotionEndpoint, AnchorsOfPilesAndUnresolvedBoardEnds) {
  const auto snapshot = table();
  const auto toBottom = move("p1", {.zone = PieceMotionZone::hand, .index = 0},
                             {.zone = PieceMotionZone::deck, .bottom = true});
  EXPECT_EQ(resolvePieceMotionEndpoint(toBottom.destination, toBottom, {}, snapshot, false)->rect, anchors(0).deckRect);
  auto toTop = toBottom;
  toTop.destination.bottom = false;
  EXPECT_EQ(resolvePieceMotionEndpoint(toTop.destination, toTop, {}, snapshot, false)->rect, anchors(0).deckTopRect);
  // The bottom flag matters for arrivals only. Resolved as a source, the same endpoint gives the
  // top of the deck.
  EXPECT_EQ(resolvePieceMotionEndpoint(toBottom.destination, toBottom, {}, snapshot, true)->rect,
            anchors(0).deckTopRect);

  const auto ko = move("p1", {.zone = PieceMotionZone::character, .index = 1}, {.zone = PieceMotionZone::trash}, "c1");
  // The table has no entry for c1, and a character has no pile anchor to fall back on, so the
  // source stays unresolved while the trash end still gets its anchor.
  EXPECT_FALSE(resolvePieceMotionEndpoint(ko.source, ko, {}, snapshot, true));
  const auto trash = resolvePieceMotionEndpoint(ko.destination, ko, {}, snapshot, false);
  ASSERT_TRUE(trash);
  EXPECT_EQ(trash->rect, anchors(0).trashTopRect);
  EXPECT_EQ(trash->slotKey, "trash:p1");

  // A player without anchors, here p9, gets no end even for a pile.
  const auto stranger = move("p9", {.zone = PieceMotionZone::trash}, {.zone = PieceMotionZone::deck});
  EXPECT_FALSE(resolvePieceMotionEndpoint(stranger.source, stranger, {}, snapshot, true));
}

TEST(MotionEndpoint, BoardEntryIsFoundByInstanceId) {
  auto character = test::card("c1", "p1", SceneMotionZone::board);
  // Without a slot key, the entry can be matched only through its id and its field slot key.
  character.slotKey.reset();
  character.fieldSlotKey = "board:p1:character:2";
  const auto snapshot = table({character});
  const auto ko = move("p1", {.zone = PieceMotionZone::character}, {.zone = PieceMotionZone::trash}, "c1");
  const auto end = resolvePieceMotionEndpoint(ko.source, ko, {}, snapshot, true);
  ASSERT_TRUE(end);
  EXPECT_EQ(end->entry->id, "c1");
  // The key is built from zone, owner and kind. It lacks the trailing 2 of the field slot key, as
  // the intent gives no index.
  EXPECT_EQ(end->slotKey, "board:p1:character") << "a board entry has no slot key of its own";
  // The id alone is not enough: the same card asked for as a leader is not found, because its
  // field slot is a character slot.
  const auto asLeader = move("p1", {.zone = PieceMotionZone::leader}, {.zone = PieceMotionZone::trash}, "c1");
  EXPECT_FALSE(resolvePieceMotionEndpoint(asLeader.source, asLeader, {}, snapshot, true));
}

TEST(MotionEndpoint, VirtualPacketEnds) {
  const auto snapshot = table();
  // The packet size sets both the lane's card count and the valid indexes: size 3 allows 0 to 2.
  const SceneMotionPacketSizes sizes{{"pe:1", 3}};
  const engine::PieceMotionEndpoint packet{.zone = PieceMotionZone::deck, .index = 2, .pendingEffectId = "pe:1"};
  const auto own = move("p1", packet, {.zone = PieceMotionZone::hand});
  const auto end = resolvePieceMotionEndpoint(packet, own, sizes, snapshot, true);
  ASSERT_TRUE(end);
  // The effect id itself contains a colon, so this key ends in the id "pe:1" followed by the index
  // 2.
  EXPECT_EQ(end->slotKey, "revealed:explicit:pe:1:2");
  EXPECT_EQ(end->rect, SceneLaneLayout::hand({10, 14}, false, 3, *snapshot.revealedAreaRect).rectForIndex(2));
  const auto other = move("p2", packet, {.zone = PieceMotionZone::hand});
  // The same packet owned by p2 goes to the second public area, and its key also names the owner.
  EXPECT_EQ(resolveVirtualPendingEndpoint(packet, other, sizes, snapshot)->slotKey, "publicSecondHand:p2:pe:1:2");
  auto outside = packet;
  // Index 3 is one past the last slot. With an empty size map the packet is unknown, so even index
  // 2 has no end.
  outside.index = 3;
  EXPECT_FALSE(resolveVirtualPendingEndpoint(outside, own, sizes, snapshot));
  EXPECT_FALSE(resolveVirtualPendingEndpoint(packet, own, {}, snapshot));
}

TEST(MotionEndpoint, AnonymousOpponentAttachesTakeActiveCostDonFromTheRight) {
  // o0 is the only rested DON!!; the active ones fill slots 1 to 3, with o3 furthest to the right.
  const auto snapshot = table({don("o0", "p2", 0, true), don("o1", "p2", 1, false), don("o2", "p2", 2, false),
                               don("o3", "p2", 3, false)});
  engine::PieceMotionIntent attach{.motionId = "a",
                                   .kind = engine::PieceMotionKind::don,
                                   .ownerPlayerId = "p2",
                                   .source = {.zone = PieceMotionZone::costArea},
                                   .destination = {.zone = PieceMotionZone::attachedDon,
                                                   .targetInstanceId = "p2:leader"},
                                   .sourceRested = false};
  auto second = attach;
  // Ordinals are stored by motion id, so the second attach needs an id of its own.
  second.motionId = "b";
  const auto ordinals = anonymousAttachSourceOrdinals(snapshot, {attach, second});
  // The ordinals follow the order of the intents. Counted from the right among the active DON!!, 0
  // picks o3 and 1 picks o2, so two attaches in one step do not take the same piece.
  EXPECT_EQ(ordinals, (OrderedMap<std::string, std::int64_t>{{"a", 0}, {"b", 1}}));
  EXPECT_EQ(pieceMotionEntry(snapshot, attach, attach.source, *ordinals.find("a"), true)->id, "o3");
  EXPECT_EQ(pieceMotionEntry(snapshot, second, second.source, *ordinals.find("b"), true)->id, "o2");

  auto restedSource = attach;
  restedSource.sourceRested = true;
  restedSource.destination = {.zone = PieceMotionZone::donDeck};
  // No ordinal is needed here: o0 is the one rested entry, while the three active ones are passed
  // over.
  EXPECT_EQ(pieceMotionEntry(snapshot, restedSource, restedSource.source, std::nullopt, true)->id, "o0")
      << "only cost DON!! of the intent's rest state match";
  EXPECT_FALSE(usesOpponentRightAnonymousActiveAttachSource(snapshot, restedSource));
}

}  // namespace motion_endpoint_test
}  // namespace zelk::online::game_scene::motion
