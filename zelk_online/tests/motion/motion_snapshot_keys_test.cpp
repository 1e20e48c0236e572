/*
 * Pins the text of the motion slot keys and the functions that read an index or a target id back
 * out of them. Ids go into the colon-separated keys as they are and may hold colons themselves, so
 * building and parsing have to agree on which colons separate the parts. Further tests turn
 * entries and engine intents into endpoint names and semantic keys, where two different moves must
 * not end up equal. The last one checks the limits on hand card rects.
 */
#include "game_scene/motion/motion_snapshot_keys.h"

#include <gtest/gtest.h>

#include "game_scene/motion/motion_keys.h"
#include "game_scene/scene_lanes.h"
#include "motion/motion_test_support.h"

namespace zelk::online::game_scene::motion {
namespace motion_snapshot_keys_test {

using engine::PieceMotionZone;
using test::card;

TEST(MotionSnapshotKeys, SlotKeyFormats) {
  struct Case {
    std::string key, expected;
  };
  // Ids such as "pe:7", "c:9" and "p1:leader" are inserted without escaping. A changed format here
  // also affects the parsers tested below.
  for (const auto& c : std::vector<Case>{
           {sceneMotionHandSlotKey("p1", 3), "hand:p1:3"},
           {sceneMotionAnonymousHandCardId("p2", 0), "motion-hand:p2:0"},
           {sceneMotionPublicSecondHandSlotKey("p2", "pe:7", 1), "publicSecondHand:p2:pe:7:1"},
           {sceneMotionPublicSecondHandCardId("p2", "pe:7", 1), "motion-public-second-hand:p2:pe:7:1"},
           {sceneMotionPacketSlotKey("deckSearch", "c:9"), "deckSearch:c:9"},
           {sceneMotionLifeSlotKey("p1", 2), "life:p1:2"},
           {sceneMotionLifeKey("p1", 2), "p1:2"},
           {sceneMotionCharacterSlotKey("p1", 4), "board:p1:character:4"},
           {sceneMotionTrashSlotKey("p1"), "trash:p1"},
           {sceneMotionCostDonSlotKey("p1", 0), "costDon:p1:0"},
           {sceneMotionAttachedDonSlotKey("p1:leader", 1), "attachedDon:p1:leader:1"},
           {sceneMotionDonDeckSlotKey("p1"), "donDeck:p1"},
           {sceneMotionDeckSlotKey("p1"), "deck:p1"},
       }) {
    EXPECT_EQ(c.key, c.expected);
  }
}

TEST(MotionSnapshotKeys, HandSlotIndexSortsForeignAndBrokenKeysLast) {
  struct Case {
    std::optional<std::string> key;
    std::int64_t expected;
  };
  // A key that is not a numbered hand slot of the given player gets 1048576, far behind real slots
  // when sorting. That covers a missing key, another player's hand, a broken or absent number and
  // a different prefix.
  for (const auto& c : std::vector<Case>{{"hand:p1:4", 4},
                                         {std::nullopt, 1048576},
                                         {"hand:p2:4", 1048576},
                                         {"hand:p1:x", 1048576},
                                         {"hand:p1:", 1048576},
                                         {"preparedHand:p1:counter:0", 1048576}}) {
    EXPECT_EQ(handSlotIndex(c.key, "p1"), c.expected) << c.key.value_or("null");
  }
  // Unlike handSlotIndex, this one takes no player and reports a broken number as no value, so
  // callers must handle both conventions.
  EXPECT_EQ(handIndexFromSlotKey(std::string("hand:p1:7")), 7);
  EXPECT_EQ(handIndexFromSlotKey(std::string("hand:p1:seven")), std::nullopt);
  // The index is what follows the last colon, so the pending id in between may contain colons. A
  // key without a pending id part is rejected although it ends in a number.
  EXPECT_EQ(publicSecondHandIndexFromSlotKey(std::string("publicSecondHand:p2:pe:with:colons:3")), 3);
  EXPECT_EQ(publicSecondHandIndexFromSlotKey(std::string("publicSecondHand:p2:3")), std::nullopt);
}

TEST(MotionSnapshotKeys, AttachedDonTargetKeepsColonsOfTheInstanceId) {
  auto don = card("d1", "p1", SceneMotionZone::attachedDon, sceneMotionAttachedDonSlotKey("p1:leader", 2));
  EXPECT_EQ(sceneMotionTargetIdForEntry(don), "p1:leader");
  const auto hand = card("c1", "p1", SceneMotionZone::hand, "hand:p1:0");
  EXPECT_EQ(sceneMotionTargetIdForEntry(hand), std::nullopt);
  // The zone still says attachedDon, but the target is read from the slot key, so without a key
  // there is none.
  don.slotKey.reset();
  EXPECT_EQ(sceneMotionTargetIdForEntry(don), std::nullopt);
}

TEST(MotionSnapshotKeys, EntryEndpointsNameTheEngineZones) {
  auto board = card("c1", "p1", SceneMotionZone::board);
  // The zone alone says just "board"; the field slot key decides between leader, stage and
  // character, and the character's index is dropped.
  const std::vector<std::pair<std::string, std::string>> fields{
      {"board:p1:leader", "leader"}, {"board:p1:stage", "stage"}, {"board:p1:character:2", "character"}};
  for (const auto& [fieldKey, expected] : fields) {
    board.fieldSlotKey = fieldKey;
    EXPECT_EQ(sceneMotionSemanticEndpointForEntry(board), expected);
  }
  auto packet = card("c2", "p1", SceneMotionZone::revealed);
  EXPECT_EQ(sceneMotionSemanticEndpointForEntry(packet), "revealed");
  // Where a packet card came from takes precedence over the zone it is shown in.
  packet.packetSourceZone = SceneMotionPacketSourceZone::life;
  EXPECT_EQ(sceneMotionSemanticEndpointForEntry(packet), "life");
  EXPECT_EQ(sceneMotionSemanticEndpointForEntry(card("d", "p1", SceneMotionZone::costDon)), "costArea");
}

// The source index is 3 and the destination index stays unset, which shows up as "null" in the
// anonymous piece id.
engine::PieceMotionIntent intent(std::optional<std::string> cardId, PieceMotionZone from, PieceMotionZone to) {
  return {.motionId = "m1",
          .kind = engine::PieceMotionKind::card,
          .ownerPlayerId = "p2",
          .cardInstanceId = std::move(cardId),
          .source = {.zone = from, .index = 3},
          .destination = {.zone = to}};
}

TEST(MotionSnapshotKeys, IntentKeys) {
  auto anonymous = intent(std::nullopt, PieceMotionZone::hand, PieceMotionZone::trash);
  anonymous.step = 1;
  auto nextStep = anonymous;
  nextStep.step = 2;
  const auto key = sceneMotionSemanticKeyForIntent(anonymous);
  // Without a card id the piece is named by the intent's own data: kind card, owner p2, hand index
  // 3, trash without an index, and step 1 at the end. The step keeps two otherwise equal anonymous
  // moves apart.
  EXPECT_EQ(key.pieceId, "anonymous:card:p2:null:hand:3:trash:null:null:1");
  EXPECT_NE(key, sceneMotionSemanticKeyForIntent(nextStep));
  EXPECT_EQ(key.text(), "card/p2/anonymous:card:p2:null:hand:3:trash:null:null:1/hand/trash/null/null");

  // With both hand positions given, the departure decides the piece id.
  const auto both = sceneMotionSemanticKeyForIntent(anonymous, {.handArrival = 4, .handDeparture = 1});
  EXPECT_EQ(both.pieceId, "departure:1");

  // A hand arrival also replaces a known card id, so "c1" does not appear in the key.
  const auto draw = sceneMotionSemanticKeyForIntent(intent("c1", PieceMotionZone::deck, PieceMotionZone::hand),
                                                    {.handArrival = 4});
  EXPECT_EQ(draw.text(), "card/p2/arrival:4/deck/hand/null/null");

  auto bottom = intent("c1", PieceMotionZone::hand, PieceMotionZone::deck);
  bottom.destination.bottom = true;
  // A pending effect id that is set must give a different key from an absent one. The copy below
  // differs in nothing else, so both the comparison and the hash have to take its presence into
  // account.
  bottom.destination.pendingEffectId = "";
  const auto bottomKey = sceneMotionSemanticKeyForIntent(bottom);
  EXPECT_EQ(bottomKey.destinationEndpoint, "deck:bottom");
  auto noPending = bottom;
  noPending.destination.pendingEffectId.reset();
  EXPECT_NE(bottomKey, sceneMotionSemanticKeyForIntent(noPending));
  EXPECT_NE(bottomKey.hash(), sceneMotionSemanticKeyForIntent(noPending).hash());
}

TEST(MotionSnapshotKeys, HandCardRectKeepsCountAndIndexInsideTheLane) {
  const SceneRect lane = SceneRect::fromLTWH(0, 0, 300, 14);
  const SceneSize card{10, 14};
  const auto twenty = SceneLaneLayout::hand(card, false, 20, lane);
  // A count of 30 is cut to 20 and index 25 to the last slot, 19. At the other end a count of 0 is
  // treated as 1 and index -2 as 0, so a rect comes back in both cases.
  EXPECT_EQ(sceneMotionHandCardRect(lane, card, 30, false, 25), twenty.rectForIndex(19));
  const auto one = SceneLaneLayout::hand(card, true, 1, lane);
  EXPECT_EQ(sceneMotionHandCardRect(lane, card, 0, true, -2), one.rectForIndex(0));
}

}  // namespace motion_snapshot_keys_test
}  // namespace zelk::online::game_scene::motion
