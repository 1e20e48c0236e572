/*
 * Covers the JSON form of motion hints, motion intents and game log entries. The tests show which
 * members fall back to a default, which are left out when empty and which are required. Written
 * objects are read back where the whole value matters, and malformed ones are compared by the text
 * of their failure.
 */
#include "motion_log_json.h"

#include "support/read_failure.h"

#include <gtest/gtest.h>

namespace zelk::protocol {
namespace motion_log_json_test {

using namespace engine;
using test::objectFrom;
using test::readFailure;

TEST(MotionLogJson, ASlotWithoutReturnIndexReturnsToItsPublicIndex) {
  // A missing return index is taken from publicIndex, here 2, and not from zero. With both
  // missing, both are 0.
  EXPECT_EQ(lifeLookReturnMotionSlotFromJson(objectFrom(R"({"publicIndex":2})")).returnPublicIndex, 2);
  const auto bare = lifeLookReturnMotionSlotFromJson(objectFrom("{}"));
  EXPECT_EQ(bare.publicIndex, 0);
  EXPECT_EQ(bare.returnPublicIndex, 0);
  // A null text and a missing text both read as an empty string.
  const auto hint = lifeLookReturnMotionHintFromJson(objectFrom(R"({"pendingEffectId":null})"));
  EXPECT_EQ(hint.pendingEffectId, "");
  EXPECT_EQ(hint.lifePlayerId, "");
}

TEST(MotionLogJson, AnIntentWritesRestedFlagsWhenSetAndFaceUpOnlyWhenTrue) {
  // The rested flags have three states: false, true and not set. A false that was set must be
  // written, or reading it back would give not set. sourceFaceUp has no such third state in the
  // text, so false is left out.
  PieceMotionIntent intent{.kind = PieceMotionKind::card, .ownerPlayerId = "p",
                           .source = {.zone = PieceMotionZone::hand}, .destination = {.zone = PieceMotionZone::trash},
                           .sourceRested = false};
  const auto json = pieceMotionIntentToJson(intent);
  EXPECT_EQ(json.at("sourceRested"), false);
  EXPECT_FALSE(json.contains("sourceFaceUp"));
  EXPECT_FALSE(json.contains("destinationRested"));
  EXPECT_FALSE(json.at("source").as_object().contains("bottom"));
  EXPECT_EQ(pieceMotionIntentFromJson(json), intent);
  EXPECT_EQ(pieceMotionIntentFromJson(objectFrom(
                R"({"kind":"don","ownerPlayerId":"p","source":{"zone":"deck"},"destination":{"zone":"hand"}})")).motionId,
            "");
  // Zone names are matched exactly: "Deck" fails where "deck" was accepted just above.
  EXPECT_EQ(readFailure([] { (void)pieceMotionIntentFromJson(objectFrom(
                R"({"kind":"don","ownerPlayerId":"p","source":{"zone":"Deck"},"destination":{"zone":"hand"}})")); }),
            "argument name: Unknown enum value. (Deck)");
}

TEST(MotionLogJson, AnEntryLeavesOutEmptyPartsAndTurnsDetailsIntoText) {
  // Details are held as text whatever their JSON type: 2 becomes "2", 2.5 becomes "2.5" and true
  // becomes "true".
  const auto entry = gameLogEntryFromJson(objectFrom(
      R"({"id":"l","sequence":1,"turnNumber":2,"phase":"main","type":"draw","visibility":"public","message":"m",)"
      R"("details":{"n":2,"s":"x","f":2.5,"b":true}})"));
  EXPECT_FALSE(entry.playerId);
  EXPECT_EQ(entry.details.at("n"), "2");
  EXPECT_EQ(entry.details.at("s"), "x");
  EXPECT_EQ(entry.details.at("f"), "2.5");
  EXPECT_EQ(entry.details.at("b"), "true");
  auto plain = entry;
  // Clearing the details shows that an empty map is left out, not written as an empty object.
  plain.details = {};
  const auto json = gameLogEntryToJson(plain);
  for (const char* absent : {"details", "segments", "lines", "playerId", "amount"}) {
    EXPECT_FALSE(json.contains(absent)) << absent;
  }
  EXPECT_EQ(json.at("visibility"), "public");
  // The sequence is what this text lacks; it has no default.
  EXPECT_EQ(readFailure([] { (void)gameLogEntryFromJson(objectFrom(
                R"({"id":"l","turnNumber":2,"phase":"main","type":"draw","visibility":"public","message":"m"})")); }),
            "type");
}

TEST(MotionLogJson, NestedLinesRoundTripAndSegmentsPutTypeFirst) {
  // Three levels of children hang below this line, and just the deepest has an owner, so equality
  // fails if reading stops early.
  const GameLogLine line{
      .segments = {GameLogSegment{.text = "a", .type = GameLogSegmentType::card, .publicCardId = "X"}},
      .children = {GameLogLine{.children = {GameLogLine{.children = {GameLogLine{.privateOwnerPlayerId = "p"}}}}}}};
  const auto json = gameLogLineToJson(line);
  EXPECT_EQ(gameLogLineFromJson(json), line);
  // The type is written first although text comes first in the initializer above.
  EXPECT_EQ(test::keysOf(json.at("segments").as_array()[0].as_object()),
            (std::vector<std::string>{"type", "text", "publicCardId"}));
  // A line writes its empty segments as an empty array, while an entry leaves the key out.
  EXPECT_TRUE(json.at("children").as_array()[0].as_object().at("segments").as_array().empty());
}

}  // namespace motion_log_json_test
}  // namespace zelk::protocol
