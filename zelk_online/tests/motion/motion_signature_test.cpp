/*
 * Pins down the texts that stand for a motion snapshot: a wide fingerprint and a narrower animable
 * content signature, along with the signatures of hints and intents. The tests spell out exact
 * strings, then change one thing at a time and state whether each text should change. A shared
 * table of edits holds the quick comparisons to the same answers as the texts, and the last test
 * counts how often the texts are made.
 */
#include "game_scene/motion/motion_signature.h"

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "motion/motion_test_support.h"

namespace zelk::online::game_scene::motion {
namespace motion_signature_test {

using test::card;
using test::snapshot;

// The slot with publicIndex 1 is listed first, and only the other slot has a face-up card, so one
// hint shows both the slot order in the signature and how a missing card is spelled.
engine::LifeLookReturnMotionHint hint() {
  return {.pendingEffectId = "e1",
          .lifePlayerId = "p1",
          .publicSecondHandOwnerPlayerId = "p1",
          .sourceInstanceId = "src",
          .slots = {engine::LifeLookReturnMotionSlotFields{
                        .publicIndex = 1, .sourceLifeIndex = 2, .destinationLifeIndex = 0},
                    engine::LifeLookReturnMotionSlotFields{
                        .publicIndex = 0,
                        .sourceLifeIndex = 1,
                        .destinationLifeIndex = 1,
                        .faceUpCard = engine::GameCard{
                            .instanceId = "c9", .publicId = "TW01-001", .ownerPlayerId = "p1"}}}};
}

TEST(MotionSignature, HintAndIntentSignaturesSpellEveryValue) {
  // The slot with publicIndex 0 comes first although hint() lists it second. Its 0,1,1 are the
  // public, source Life and destination Life indexes, and it ends with the card's two ids; the
  // slot without a card ends with null,null.
  EXPECT_EQ(lifeLookReturnHintSignature(hint()), "e1/p1/p1/src/0,1,1,0,c9,TW01-001|1,2,0,1,null,null");
  const engine::PieceMotionIntent intent{.motionId = "m1",
                                         .kind = engine::PieceMotionKind::don,
                                         .ownerPlayerId = "p2",
                                         .source = {.zone = engine::PieceMotionZone::costArea, .index = 3},
                                         .destination = {.zone = engine::PieceMotionZone::attachedDon,
                                                         .targetInstanceId = "c1",
                                                         .bottom = true},
                                         .step = 2,
                                         .timingOrdinal = 4,
                                         .destinationRested = false};
  // Each endpoint takes five places, beginning with zone, index and target id and ending with the
  // bottom flag: the source gives costArea/3/null/null/false and the destination
  // attachedDon/null/c1/null/true. Unset optional values are written as null rather than dropped,
  // so later values keep their places.
  EXPECT_EQ(pieceMotionIntentSignature(intent),
            "m1/don/p2/null/null/costArea/3/null/null/false/"
            "attachedDon/null/c1/null/true/2/null/false/null/4/null/false");
}

TEST(MotionSignature, RectsAndRestedFlagsAloneAreAnIgnoredChange) {
  auto before = card("c1", "p1", SceneMotionZone::board);
  auto after = before;
  after.rect = {40, 40, 50, 54};
  after.rested = true;
  // The slot key changes too, so animable content leaves it out along with the rect and the rested
  // flag. The fingerprint does not leave it out, as a later test shows.
  after.slotKey = "somewhere";
  const auto previous = snapshot({before});
  const auto moved = snapshot({after});
  EXPECT_TRUE(hasSameAnimableContent(previous, moved));
  EXPECT_TRUE(isIgnoredLocalMotionSnapshotChange(previous, moved, {}));

  // Copied from the moved snapshot, so only the sequence is new. Equal animable content is
  // therefore not enough for a change to be ignored.
  auto otherSequence = moved;
  otherSequence.serverActionSequence = 9;
  EXPECT_FALSE(isIgnoredLocalMotionSnapshotChange(previous, otherSequence, {}));

  auto otherZone = snapshot({card("c1", "p1", SceneMotionZone::trash)});
  EXPECT_FALSE(hasSameAnimableContent(previous, otherZone));
}

TEST(MotionSignature, AnUnplayedLifeLookHintKeepsTheChangeAnimable) {
  auto withHint = snapshot({});
  withHint.lifeLookReturnHints = {hint()};
  // Both sides are identical, hint included, so the hint alone decides the answers below.
  const auto previous = withHint;
  EXPECT_TRUE(snapshotHasUnplayedLifeLookReturnHint(withHint, {}));
  EXPECT_FALSE(isIgnoredLocalMotionSnapshotChange(previous, withHint, {}));
  // Played hints are remembered by signature, so a hint that differs in any spelled value counts
  // as unplayed.
  const std::unordered_set<std::string> played{lifeLookReturnHintSignature(hint())};
  EXPECT_FALSE(snapshotHasUnplayedLifeLookReturnHint(withHint, played));
  EXPECT_TRUE(isIgnoredLocalMotionSnapshotChange(previous, withHint, played));
}

TEST(MotionSignature, ContentSignatureJoinsNinePartsAndSortsAllButTheIntents) {
  // Cards and reserved counts are given out of order, b before a and p2 before p1, so that the
  // checks below can see the sorting.
  auto s = snapshot({card("b", "p1", SceneMotionZone::hand), card("a", "p2", SceneMotionZone::trash)});
  s.phase = engine::GamePhase::main;
  s.turnNumber = 3;
  s.activePlayerId = "p1";
  s.deckReservedCounts = OrderedMap<std::string, std::int64_t>{{"p2", 1}, {"p1", 0}};
  const auto signature = motionSnapshotAnimableContentSignature(s);
  // The nested finds run from the inside out to the third '#', and the text before it is the first
  // three parts.
  EXPECT_EQ(signature.substr(0, signature.find('#', signature.find('#', signature.find('#') + 1) + 1)),
            "main#3#p1");
  // The '#' directly before a shows that its entry opens the entries part, ahead of b.
  EXPECT_NE(signature.find("#a/p2/trash/"), std::string::npos);
  // Having '#' on both sides makes this the whole part: p1's zero is written out, and p1 precedes
  // p2.
  EXPECT_NE(signature.find("#p1/0|p2/1#"), std::string::npos);
  // Eight separators make nine parts. The count relies on no value in this snapshot containing a
  // '#'.
  EXPECT_EQ(std::count(signature.begin(), signature.end(), '#'), 8);
}

TEST(MotionSignature, TheFingerprintFollowsPlacesAndRolesButNotRectsRestedFlagsOrPayloads) {
  const auto base = snapshot({card("c1", "p1", SceneMotionZone::board), card("c2", "p1", SceneMotionZone::hand, "hand:p1:0")});
  const auto fingerprint = motionSnapshotFingerprint(base);
  // Thirteen separators make fourteen parts, five more than the content signature has.
  EXPECT_EQ(std::count(fingerprint.begin(), fingerprint.end(), '#'), 13);

  struct Case {
    const char* change;
    std::function<void(SceneMotionEntry&)> edit;
    bool changesFingerprint;
  };
  // The packet index matters even though c2 lies in the hand and not in a revealed packet.
  const std::vector<Case> cases{
      {"rect", [](SceneMotionEntry& entry) { entry.rect = {5, 5, 50, 50}; }, false},
      {"rested", [](SceneMotionEntry& entry) { entry.rested = true; }, false},
      {"drag payload", [](SceneMotionEntry& entry) { entry.dragPayload = detail::SceneDragPayload{}; }, false},
      {"slot key", [](SceneMotionEntry& entry) { entry.slotKey = "hand:p1:1"; }, true},
      {"packet index", [](SceneMotionEntry& entry) { entry.packetIndex = 2; }, true},
  };
  for (const auto& [change, edit, changes] : cases) {
    // The entry and the snapshot are both copied anew from base, so one case's edit never carries
    // over into the next.
    auto entry = *base.entry("c2");
    edit(entry);
    auto next = base;
    next.entries = next.entries.set("c2", entry);
    EXPECT_EQ(motionSnapshotFingerprint(next) != fingerprint, changes) << change;
  }
}

// A table with a board card, a hand card and a revealed card of a Life look, counts for both
// players, a deck reservation, intents and a hint: every part of both texts has a value.
SceneMotionSnapshot comparedTable() {
  auto board = card("c1", "p1", SceneMotionZone::board);
  board.fieldSlotKey = "board:p1:character:0";
  auto looked = card("c3", "p1", SceneMotionZone::revealed, "revealed:c3");
  // The packet fields are filled so that the cases on c3 change a present value, except the
  // second-hand index, which goes from unset to 0.
  looked.packetSourceZone = SceneMotionPacketSourceZone::life;
  looked.packetOwnerPlayerId = "p1";
  looked.sourceLifeIndex = 2;
  looked.packetIndex = 0;
  looked.lifePacketIndex = 0;
  looked.packetPendingEffectId = "e1";
  auto s = snapshot({board, card("c2", "p1", SceneMotionZone::hand, "hand:p1:0"), looked});
  s.serverActionSequence = 4;
  s.motionActionId = "a1";
  s.phase = engine::GamePhase::main;
  s.turnNumber = 3;
  s.orderedEntryIds = ImmutableList<std::string>({"c3"});
  // None of p2's counts is 4, so the case that sets the hand count to 4 is a real change whichever
  // place it takes.
  s.perPlayerCounts = OrderedMap<std::string, SceneMotionPlayerCounts>{{"p1", {20, 1, 0, 4, 10, 0, 0}},
                                                                       {"p2", {20, 5, 0, 5, 10, 0, 0}}};
  // Only p1 has a reservation, which leaves p2 for the case that adds one.
  s.deckReservedCounts = OrderedMap<std::string, std::int64_t>{{"p1", 1}};
  const engine::PieceMotionIntent draw{.motionId = "m1",
                                       .kind = engine::PieceMotionKind::card,
                                       .ownerPlayerId = "p1",
                                       .source = {.zone = engine::PieceMotionZone::deck},
                                       .destination = {.zone = engine::PieceMotionZone::hand, .index = 0}};
  // The same draw is filed under a1 here and in the flat list below, so a case can change one and
  // leave the other alone.
  s.pieceMotionIntentsByActionId =
      OrderedMap<std::string, ImmutableList<engine::PieceMotionIntent>>{{"a1", ImmutableList<engine::PieceMotionIntent>({draw})}};
  s.pieceMotionIntents = ImmutableList<engine::PieceMotionIntent>({draw});
  return s;
}

// The comparisons the scope runs on every build answer exactly as the two texts would.
TEST(MotionSignature, TheQuickComparisonsAgreeWithTheTexts) {
  using Edit = std::function<void(SceneMotionSnapshot&)>;
  // Turns an edit of one entry into an edit of the whole snapshot, filed back under the same key.
  // The id must exist in comparedTable(), since the lookup is dereferenced unchecked. The id and
  // the edit are captured by value because the returned function outlives this call.
  const auto entry = [](const std::string& id, std::function<void(SceneMotionEntry&)> change) -> Edit {
    return [id, change](SceneMotionSnapshot& s) {
      auto edited = *s.entry(id);
      change(edited);
      s.entries = s.entries.set(id, edited);
    };
  };
  struct Case {
    const char* change;
    Edit edit;
    bool sameFingerprint;
    bool sameContent;
  };
  // The two flags are the expected answers for the fingerprint and for the content. No case keeps
  // the fingerprint while changing the content; the cases between the extremes, such as slot keys,
  // packet order and the server sequence, change the fingerprint alone.
  const std::vector<Case> cases{
      {"nothing", [](SceneMotionSnapshot&) {}, true, true},
      {"a rect", entry("c2", [](auto& e) { e.rect = {5, 5, 50, 50}; }), true, true},
      {"a rested flag", entry("c1", [](auto& e) { e.rested = true; }), true, true},
      {"a drag payload", entry("c2", [](auto& e) { e.dragPayload = detail::SceneDragPayload{}; }), true, true},
      {"the entry order",
       [](SceneMotionSnapshot& s) {
         // Turns c1, c2, c3 into c3, c2, c1. Both texts sort their entries, so a comparison that
         // only walked the two maps side by side would wrongly report a difference.
         std::vector<std::pair<std::string, SceneMotionEntry>> reversed(s.entries.entries().rbegin(),
                                                                        s.entries.entries().rend());
         s.entries = OrderedMap<std::string, SceneMotionEntry>(std::move(reversed));
       },
       true, true},
      {"an entry filed under another key",
       [](SceneMotionSnapshot& s) {
         // Copied out before the erase. The entry still carries its own id c2, and the texts go by
         // that rather than by the map key, so neither one changes.
         const auto moved = *s.entry("c2");
         s.entries = s.entries.erase("c2").set("elsewhere", moved);
       },
       true, true},
      {"a slot key", entry("c2", [](auto& e) { e.slotKey = "hand:p1:1"; }), false, true},
      {"a field slot key", entry("c1", [](auto& e) { e.fieldSlotKey = "board:p1:character:1"; }), false, true},
      {"a packet index", entry("c3", [](auto& e) { e.packetIndex = 1; }), false, true},
      {"a Life packet index", entry("c3", [](auto& e) { e.lifePacketIndex = 1; }), false, true},
      {"a zone", entry("c2", [](auto& e) { e.zone = SceneMotionZone::trash; }), false, false},
      {"an owner", entry("c2", [](auto& e) { e.ownerPlayerId = "p2"; }), false, false},
      {"a label", entry("c2", [](auto& e) { e.visual.label = "Other"; }), false, false},
      {"a face", entry("c2", [](auto& e) { e.visual.faceDown = true; }), false, false},
      {"a source Life index", entry("c3", [](auto& e) { e.sourceLifeIndex = 1; }), false, false},
      {"a second-hand index", entry("c3", [](auto& e) { e.secondHandIndex = 0; }), false, false},
      {"a reveal behaviour",
       entry("c3", [](auto& e) { e.revealBehavior = engine::PublicCardRevealMotionBehavior::handDeckExchange; }), false,
       false},
      {"one entry more",
       [](SceneMotionSnapshot& s) { s.entries = s.entries.set("c4", card("c4", "p2", SceneMotionZone::trash)); },
       false, false},
      {"the server sequence", [](SceneMotionSnapshot& s) { s.serverActionSequence = 5; }, false, true},
      {"the snapshot key", [](SceneMotionSnapshot& s) { s.snapshotKey = "server:2"; }, false, true},
      {"the motion action", [](SceneMotionSnapshot& s) { s.motionActionId = "a2"; }, false, true},
      {"the motion player", [](SceneMotionSnapshot& s) { s.motionActionPlayerId = "p1"; }, false, true},
      {"the packet order",
       [](SceneMotionSnapshot& s) { s.orderedEntryIds = ImmutableList<std::string>({"c3", "c2"}); }, false, true},
      {"the phase", [](SceneMotionSnapshot& s) { s.phase = engine::GamePhase::end; }, false, false},
      {"the turn", [](SceneMotionSnapshot& s) { s.turnNumber = 4; }, false, false},
      {"the active player", [](SceneMotionSnapshot& s) { s.activePlayerId = "p2"; }, false, false},
      {"the counts in another order",
       [](SceneMotionSnapshot& s) {
         // Counts belong to a player and not to a position, so listing p2 first changes nothing.
         s.perPlayerCounts = OrderedMap<std::string, SceneMotionPlayerCounts>{{"p2", *s.perPlayerCounts.find("p2")},
                                                                              {"p1", *s.perPlayerCounts.find("p1")}};
       },
       true, true},
      {"a count",
       [](SceneMotionSnapshot& s) {
         auto counts = *s.perPlayerCounts.find("p2");
         counts[SceneMotionCount::handCount] = 4;
         s.perPlayerCounts = s.perPlayerCounts.set("p2", counts);
       },
       false, false},
      {"a deck reservation", [](SceneMotionSnapshot& s) { s.deckReservedCounts = s.deckReservedCounts.set("p2", 1); },
       false, false},
      {"an action without intents",
       [](SceneMotionSnapshot& s) {
         // An empty list contributes nothing to either text, so a quick comparison must treat an
         // action with no intents like an action that is absent.
         s.pieceMotionIntentsByActionId = s.pieceMotionIntentsByActionId.set("a2", {});
       },
       true, true},
      {"no intents", [](SceneMotionSnapshot& s) { s.pieceMotionIntents = {}; }, false, false},
      {"a hint", [](SceneMotionSnapshot& s) { s.lifeLookReturnHints = {hint()}; }, false, false},
  };
  const auto base = comparedTable();
  for (const auto& [change, edit, sameFingerprint, sameContent] : cases) {
    auto next = base;
    edit(next);
    // The texts are checked against the table first and the quick comparisons against the same
    // flags after, so a failure tells which side went wrong.
    EXPECT_EQ(motionSnapshotFingerprint(next) == motionSnapshotFingerprint(base), sameFingerprint) << change;
    EXPECT_EQ(motionSnapshotAnimableContentSignature(next) == motionSnapshotAnimableContentSignature(base),
              sameContent)
        << change;
    const auto compared = compareMotionSnapshots(base, next);
    EXPECT_EQ(compared.sameFingerprint, sameFingerprint) << change;
    EXPECT_EQ(compared.sameAnimableContent, sameContent) << change;
    // The arguments are swapped compared with the call above, so the answer must not depend on
    // which snapshot comes first.
    EXPECT_EQ(haveSameMotionSnapshotFingerprint(next, base), sameFingerprint) << change;
    EXPECT_EQ(hasSameAnimableContent(next, base), sameContent) << change;
  }
}

TEST(MotionSignature, ABuiltSnapshotMakesItsTextsOnceAndSharesThemWithItsCopies) {
  const auto loose = snapshot({card("c1", "p1", SceneMotionZone::board), card("c2", "p1", SceneMotionZone::hand, "hand:p1:0")});
  // Differs from loose only in having a place to keep its texts, which loose does without.
  auto built = loose;
  built.texts = SceneMotionSnapshotTexts::kept();
  // Copied before any text exists, so the copy can gain from the other's work only if both share
  // one store; copying finished texts would not be enough.
  const auto copy = built;
  // The counter is a running total that earlier tests may have raised, so only the difference is
  // checked.
  const auto before = motionSnapshotTextsMadeSoFar();
  // The asks alternate: the built snapshot asks first for the fingerprint and the copy first for
  // the content signature, so sharing is tested in both directions. Three asks for two texts give
  // the loose snapshot its six.
  for (int ask = 0; ask < 3; ++ask) {
    EXPECT_EQ(motionSnapshotFingerprint(ask % 2 == 0 ? built : copy), motionSnapshotFingerprint(loose));
    EXPECT_EQ(motionSnapshotAnimableContentSignature(ask % 2 == 0 ? copy : built),
              motionSnapshotAnimableContentSignature(loose));
  }
  // The built snapshot and its copy made each text once; the hand-made one made both on every ask.
  EXPECT_EQ(motionSnapshotTextsMadeSoFar() - before, 2U + 6U);
  EXPECT_EQ(built, loose) << "the kept texts take no part in equality";
}

}  // namespace motion_signature_test
}  // namespace zelk::online::game_scene::motion
