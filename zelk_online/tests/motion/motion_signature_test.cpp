#include "game_scene/motion/motion_signature.h"

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "motion/motion_test_support.h"

namespace zelk::online::game_scene::motion {
namespace motion_signature_test {

using test::card;
using test::snapshot;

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
  EXPECT_EQ(pieceMotionIntentSignature(intent),
            "m1/don/p2/null/null/costArea/3/null/null/false/"
            "attachedDon/null/c1/null/true/2/null/false/null/4/null/false");
}

TEST(MotionSignature, RectsAndRestedFlagsAloneAreAnIgnoredChange) {
  auto before = card("c1", "p1", SceneMotionZone::board);
  auto after = before;
  after.rect = {40, 40, 50, 54};
  after.rested = true;
  after.slotKey = "somewhere";
  const auto previous = snapshot({before});
  const auto moved = snapshot({after});
  EXPECT_TRUE(hasSameAnimableContent(previous, moved));
  EXPECT_TRUE(isIgnoredLocalMotionSnapshotChange(previous, moved, {}));

  auto otherSequence = moved;
  otherSequence.serverActionSequence = 9;
  EXPECT_FALSE(isIgnoredLocalMotionSnapshotChange(previous, otherSequence, {}));

  auto otherZone = snapshot({card("c1", "p1", SceneMotionZone::trash)});
  EXPECT_FALSE(hasSameAnimableContent(previous, otherZone));
}

TEST(MotionSignature, AnUnplayedLifeLookHintKeepsTheChangeAnimable) {
  auto withHint = snapshot({});
  withHint.lifeLookReturnHints = {hint()};
  const auto previous = withHint;
  EXPECT_TRUE(snapshotHasUnplayedLifeLookReturnHint(withHint, {}));
  EXPECT_FALSE(isIgnoredLocalMotionSnapshotChange(previous, withHint, {}));
  const std::unordered_set<std::string> played{lifeLookReturnHintSignature(hint())};
  EXPECT_FALSE(snapshotHasUnplayedLifeLookReturnHint(withHint, played));
  EXPECT_TRUE(isIgnoredLocalMotionSnapshotChange(previous, withHint, played));
}

TEST(MotionSignature, ContentSignatureJoinsNinePartsAndSortsAllButTheIntents) {
  auto s = snapshot({card("b", "p1", SceneMotionZone::hand), card("a", "p2", SceneMotionZone::trash)});
  s.phase = engine::GamePhase::main;
  s.turnNumber = 3;
  s.activePlayerId = "p1";
  s.deckReservedCounts = OrderedMap<std::string, std::int64_t>{{"p2", 1}, {"p1", 0}};
  const auto signature = motionSnapshotAnimableContentSignature(s);
  EXPECT_EQ(signature.substr(0, signature.find('#', signature.find('#', signature.find('#') + 1) + 1)),
            "main#3#p1");
  EXPECT_NE(signature.find("#a/p2/trash/"), std::string::npos);
  EXPECT_NE(signature.find("#p1/0|p2/1#"), std::string::npos);
  EXPECT_EQ(std::count(signature.begin(), signature.end(), '#'), 8);
}

TEST(MotionSignature, TheFingerprintFollowsPlacesAndRolesButNotRectsRestedFlagsOrPayloads) {
  const auto base = snapshot({card("c1", "p1", SceneMotionZone::board), card("c2", "p1", SceneMotionZone::hand, "hand:p1:0")});
  const auto fingerprint = motionSnapshotFingerprint(base);
  EXPECT_EQ(std::count(fingerprint.begin(), fingerprint.end(), '#'), 13);

  struct Case {
    const char* change;
    std::function<void(SceneMotionEntry&)> edit;
    bool changesFingerprint;
  };
  const std::vector<Case> cases{
      {"rect", [](SceneMotionEntry& entry) { entry.rect = {5, 5, 50, 50}; }, false},
      {"rested", [](SceneMotionEntry& entry) { entry.rested = true; }, false},
      {"drag payload", [](SceneMotionEntry& entry) { entry.dragPayload = detail::SceneDragPayload{}; }, false},
      {"slot key", [](SceneMotionEntry& entry) { entry.slotKey = "hand:p1:1"; }, true},
      {"packet index", [](SceneMotionEntry& entry) { entry.packetIndex = 2; }, true},
  };
  for (const auto& [change, edit, changes] : cases) {
    auto entry = *base.entry("c2");
    edit(entry);
    auto next = base;
    next.entries = next.entries.set("c2", entry);
    EXPECT_EQ(motionSnapshotFingerprint(next) != fingerprint, changes) << change;
  }
}

TEST(MotionSignature, ABuiltSnapshotMakesItsTextsOnceAndSharesThemWithItsCopies) {
  const auto loose = snapshot({card("c1", "p1", SceneMotionZone::board), card("c2", "p1", SceneMotionZone::hand, "hand:p1:0")});
  auto built = loose;
  built.texts = SceneMotionSnapshotTexts::kept();
  const auto copy = built;
  const auto before = motionSnapshotTextsMadeSoFar();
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
