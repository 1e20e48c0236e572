/*
 * Checks the JSON form of publicly revealed cards and of the second hand view with its slots.
 * Records are written, checked for keys that are left out, and read back. A second hand with
 * counts that hold nothing comes back normalised and so differs from the one written, while a full
 * one has to come back equal. The last test pins the failures, since the two records word an
 * unknown name differently.
 */
#include "public_reveal_json.h"

#include "support/read_failure.h"

#include <gtest/gtest.h>

namespace zelk::protocol {
namespace public_reveal_json_test {

using namespace engine;
using test::keysOf;
using test::objectFrom;
using test::readFailure;

const GameCard card{.instanceId = "i", .publicId = "X", .ownerPlayerId = "p"};

TEST(PublicRevealJson, ARevealInPlaceWritesNoMotionBehaviour) {
  // motionBehavior keeps its default here, which leaves the key out, and the reader has to put the
  // same default back.
  const PublicCardRevealView reveal{.id = "r", .ownerPlayerId = "p", .zone = PublicCardRevealZone::hand, .card = card};
  const auto json = publicCardRevealViewToJson(reveal);
  EXPECT_FALSE(json.contains("motionBehavior"));
  EXPECT_EQ(publicCardRevealViewFromJson(json), reveal);
  auto moving = reveal;
  // A behaviour other than the default has to be written, together with the index of 0.
  moving.motionBehavior = PublicCardRevealMotionBehavior::handDeckExchange;
  moving.index = 0;
  EXPECT_EQ(publicCardRevealViewFromJson(publicCardRevealViewToJson(moving)), moving);
}

TEST(PublicRevealJson, ASecondHandHoldingNothingExtraWritesOnlyItsCore) {
  // A reserved count of -1 and the two counts of 0 hold nothing, although zone and player are
  // filled in. Their keys have to stay out of the JSON.
  const PublicSecondHandView view{.pendingEffectId = "e", .ownerPlayerId = "p", .sourceInstanceId = "s",
                                  .cardCount = 2, .handReservedCount = -1,
                                  .revealedCardsReservation = {.zone = RevealedCardsReservationZone::deck,
                                                               .playerId = "p", .count = 0},
                                  .topDeckPreview = {.playerId = "p", .count = 0}};
  const auto json = publicSecondHandViewToJson(view);
  // revealedSlots is written even when empty; no other empty part appears in this complete key
  // list.
  EXPECT_EQ(keysOf(json),
            (std::vector<std::string>{"pendingEffectId", "ownerPlayerId", "sourceInstanceId", "cardCount",
                                      "revealedSlots"}));
  const auto read = publicSecondHandViewFromJson(json);
  // What was not written cannot return: the -1 becomes 0, and the preview and the reservation lose
  // their player. Hence the check field by field instead of against view.
  EXPECT_EQ(read.handReservedCount, 0);
  EXPECT_EQ(read.topDeckPreview, PublicTopDeckPreview{});
  EXPECT_EQ(read.revealedCardsReservation, RevealedCardsReservation::none());
}

TEST(PublicRevealJson, AFullSecondHandRoundTrips) {
  // The life indexes 3 and 1 are in falling order, so a reader or writer that sorted them would
  // break the round trip. The display count of 0 is set on purpose and, unlike the empty counts
  // above, has to come back.
  const PublicSecondHandView view{
      .pendingEffectId = "e", .ownerPlayerId = "p", .sourceInstanceId = "s", .cardCount = 2,
      .purpose = PublicSecondHandPurpose::revealedHandPlay, .handReservedCount = 1, .sourceLifeIndices = {3, 1},
      .revealedSlots = {PublicSecondHandRevealSlot{.index = 0, .card = card, .sourceLifeIndex = 0,
                                                   .sourceLifeFaceUp = true}},
      .revealedCardsReservation = {.zone = RevealedCardsReservationZone::life, .playerId = "p", .count = 2},
      .deckDisplayReservedCount = 0, .topDeckPreview = {.playerId = "p", .count = 1}};
  const auto json = publicSecondHandViewToJson(view);
  // Index 0 is a position, not a missing value, so it is written.
  EXPECT_EQ(json.at("revealedSlots").as_array()[0].as_object().at("sourceLifeIndex"), 0);
  EXPECT_EQ(publicSecondHandViewFromJson(json), view);
  // A slot that says nothing about its face leaves the key out.
  EXPECT_FALSE(publicSecondHandRevealSlotToJson({.index = 0, .card = card}).contains("sourceLifeFaceUp"));
}

TEST(PublicRevealJson, UnknownNamesFailWithTheirOwnMessages) {
  const std::string core = R"({"pendingEffectId":"e","ownerPlayerId":"p","sourceInstanceId":"s","cardCount":1,)";
  // The exact wording matters: purpose reports "No enum value with that name", while the zone of a
  // reveal below reports "Unknown enum value." Exchanging one enum reader for the other would fail
  // here.
  EXPECT_EQ(readFailure([&] { (void)publicSecondHandViewFromJson(objectFrom(core + R"("purpose":"RevealedHandPlay"})")); }),
            "argument name: No enum value with that name (RevealedHandPlay)");
  EXPECT_EQ(readFailure([&] { (void)publicSecondHandViewFromJson(objectFrom(core + R"("sourceLifeIndices":["1"]})")); }),
            "type");
  EXPECT_EQ(readFailure([] { (void)publicCardRevealViewFromJson(objectFrom(
                R"({"id":"r","ownerPlayerId":"p","zone":"Hand","card":{"instanceId":"i","publicId":"X","ownerPlayerId":"p"}})")); }),
            "argument name: Unknown enum value. (Hand)");
}

}  // namespace public_reveal_json_test
}  // namespace zelk::protocol
