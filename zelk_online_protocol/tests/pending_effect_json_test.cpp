/*
 * Checks the JSON form of pending effects and of records used around them: card reservations, card
 * origins, deferred events and combat state. The tests write a record, look at which keys are
 * present or left out, and read it back. Parts that hold nothing are mostly left out, so the
 * readers have to supply the same defaults. For the failures, valid JSON is spoiled in one place
 * and the text from readFailure() is compared.
 */
#include "pending_effect_json.h"

#include "support/read_failure.h"

#include <gtest/gtest.h>

namespace zelk::protocol {
namespace pending_effect_json_test {

using namespace engine;
using test::objectFrom;
using test::readFailure;

// Gives a new value on each call, with no reservation, origins or stored targets, so that a test
// adds just the part it is about.
PendingEffect effect() {
  return {.id = "e",
          .ownerPlayerId = "p1",
          .resolverPlayerId = "p1",
          .sourceCard = {.instanceId = "i", .publicId = "X", .ownerPlayerId = "p1"},
          .sourceZone = "character",
          .ability = AbilityDefinition{.key = "k", .window = AbilityWindow::onPlay}};
}

TEST(PendingEffectJson, AReservationHoldingNoCardIsNotWrittenAndReadsBackEmpty) {
  // The reservation names a zone and a player but has a count of 0. That makes it equal to none()
  // for the writer, so zone and player are lost and the effect read back differs from held in this
  // field.
  auto held = effect().copyWith({.revealedCardsReservation =
                                     RevealedCardsReservation{.zone = RevealedCardsReservationZone::deck,
                                                              .playerId = "p1", .count = 0}});
  const auto json = pendingEffectToJson(held);
  EXPECT_FALSE(json.contains("revealedCardsReservation"));
  EXPECT_FALSE(json.contains("revealedCardOrigins"));
  EXPECT_FALSE(json.contains("publicRevealedHandCardIds"));
  // Unlike the three keys above, the stored targets are written even when empty.
  EXPECT_TRUE(json.at("storedSelectedTargets").as_object().empty());
  EXPECT_EQ(pendingEffectFromJson(json).revealedCardsReservation, RevealedCardsReservation::none());
  // Zone none overrides the other fields: the player and the count of 3 are dropped.
  EXPECT_EQ(revealedCardsReservationFromJson(objectFrom(R"({"zone":"none","playerId":"p","count":3})")),
            RevealedCardsReservation::none());
  // A missing playerId reads as an empty text and does not make the reservation empty.
  EXPECT_EQ(revealedCardsReservationFromJson(objectFrom(R"({"zone":"life","count":2})")),
            (RevealedCardsReservation{.zone = RevealedCardsReservationZone::life, .playerId = "", .count = 2}));
}

TEST(PendingEffectJson, OriginsDefaultTheirFieldsAndDropEntriesThatAreNotObjects) {
  // The entry a has no fields and gets life, an empty player and index -1. The entry b is a text
  // and is skipped, so two of the three remain, in the order of the input.
  const auto origins = revealedCardOriginsFromJson(objectFrom(R"({"a":{},"b":"x","c":{"index":2,"lifeFaceUp":true}})"));
  ASSERT_EQ(origins.size(), 2U);
  EXPECT_EQ(origins.entries()[0].first, "a");
  EXPECT_EQ(origins.at("a"), (RevealedCardOrigin{.zone = RevealedCardOriginZone::life, .playerId = "", .index = -1}));
  EXPECT_EQ(origins.entries()[1].first, "c");
  EXPECT_FALSE(revealedCardOriginToJson(origins.at("a")).contains("lifeFaceUp"));
  // Skipping applies to entries; a container that is not an object still fails.
  EXPECT_EQ(readFailure([] { (void)revealedCardOriginsFromJson(boost::json::array{}); }),
            "format: Expected a JSON object.");
}

TEST(PendingEffectJson, StoredTargetsMustBeTexts) {
  auto json = pendingEffectToJson(effect());
  // The failure depends on the level: a target that is no text is a type error, while a list in
  // place of the whole map is a format error.
  json["storedSelectedTargets"] = objectFrom(R"({"target":3})");
  EXPECT_EQ(readFailure([&] { (void)pendingEffectFromJson(json); }), "type");
  json["storedSelectedTargets"] = boost::json::array{};
  EXPECT_EQ(readFailure([&] { (void)pendingEffectFromJson(json); }), "format: Expected a JSON object.");
  json.erase("ability");
  EXPECT_EQ(readFailure([&] { (void)pendingEffectFromJson(json); }), "format: Expected a JSON object.");
}

TEST(PendingEffectJson, ADeferredEventWithItsDefaultsWritesNeitherCountNorCause) {
  const DeferredAutoEvent event{.kind = DeferredAutoEventKind::cardDrawn, .playerId = "p1"};
  const auto json = deferredAutoEventToJson(event);
  EXPECT_EQ(test::keysOf(json), (std::vector<std::string>{"kind", "playerId"}));
  EXPECT_EQ(deferredAutoEventFromJson(json), event);
  // The default stands in for a missing cause, not for an unknown one.
  EXPECT_EQ(readFailure([] { (void)deferredAutoEventFromJson(objectFrom(R"({"kind":"cardDrawn","playerId":"p",)"
                                                                        R"("eventCause":"rule"})")); }),
            "argument name: Unknown enum value. (rule)");
}

TEST(PendingEffectJson, ACombatAlwaysWritesItsCounterPowerAndCountsMustBeNumbers) {
  const CombatState combat{.attackerPlayerId = "p1", .defenderPlayerId = "p2", .attackerInstanceId = "a",
                           .targetInstanceId = "t", .step = CombatStep::block};
  const auto json = combatStateToJson(combat);
  // The power map is written even when empty, whereas the empty list of damage events is left out.
  EXPECT_TRUE(json.at("counterPowerByCardKey").as_object().empty());
  EXPECT_FALSE(json.contains("deferredDamageEvents"));
  EXPECT_EQ(combatStateFromJson(json), combat);
  auto bad = json;
  // A number written as text is refused, while a fractional number is accepted and cut, 1500.7 to
  // 1500.
  bad["counterPowerByCardKey"] = objectFrom(R"({"k":"2000"})");
  EXPECT_EQ(readFailure([&] { (void)combatStateFromJson(bad); }), "type");
  bad["counterPowerByCardKey"] = objectFrom(R"({"k":1500.7})");
  EXPECT_EQ(combatStateFromJson(bad).counterPowerByCardKey.at("k"), 1500);
}

}  // namespace pending_effect_json_test
}  // namespace zelk::protocol
