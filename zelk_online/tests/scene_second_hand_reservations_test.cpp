/*
 * Checks how cards shown in a second hand, or revealed by a pending effect, are held aside from
 * the zones they came from. Most tests pass second hands, effects and choices to
 * detail::secondHandReservations and read back the counts per player and the set of visible ids.
 * Effects, choices and second hands belong together when they carry the same effect id. A further
 * test hands such reservations to ScenePlayerView::fromSummary to see the zones shrink, and two
 * others cover removing duplicates and tracking played cards.
 */
#include "game_scene/scene_second_hand_reservations.h"

#include <gtest/gtest.h>

#include "support/scene_fixtures.h"

namespace zelk::online::game_scene {
namespace scene_second_hand_reservations_test {

using engine::PendingEffect;
using engine::PendingEffectChoiceView;
using engine::PendingEffectChoiceZone;
using engine::RevealedCardsReservationZone;
using test::sceneCard;

ScenePublicSecondHandSlot shown(std::int64_t index, const std::string& instanceId) {
  return {.index = index, .sourceIndex = index, .card = SceneHandCard{.instanceId = instanceId, .cardId = "TW01-010"}};
}

ScenePublicSecondHand secondHand(const std::string& effectId, std::vector<ScenePublicSecondHandSlot> slots) {
  return {.pendingEffectId = effectId, .ownerPlayerId = "me",
          .slots = ImmutableList<ScenePublicSecondHandSlot>(std::move(slots))};
}

PendingEffect revealing(const std::string& id, std::vector<engine::GameCard> cards) {
  auto effect = test::scenePendingEffect(id, "me", sceneCard("src", "TW01-010"), "character");
  effect.revealedCards = ImmutableList<engine::GameCard>(std::move(cards));
  return effect;
}

PendingEffectChoiceView choiceFor(const std::string& effectId, PendingEffectChoiceZone zone) {
  return test::sceneChoice(effectId, zone);
}

// The order of the second hands decides who keeps a card: "p1" comes first and keeps "x". The
// later slot loses its card but stays at index 1, so the slots around it do not shift.
TEST(SceneSecondHandReservationsTest, ACardShownTwiceKeepsOnlyItsFirstSlot) {
  const auto deduplicated = detail::deduplicatePublicSecondHands(
      {secondHand("p1", {shown(0, "x")}), secondHand("p2", {shown(0, "y"), shown(1, "x")})});
  EXPECT_EQ(deduplicated[0].slots[0].card->instanceId, "x");
  EXPECT_EQ(deduplicated[1].slots[0].card->instanceId, "y");
  EXPECT_EQ(deduplicated[1].slots[1].index, 1);
  EXPECT_FALSE(deduplicated[1].slots[1].card.has_value());
}

TEST(SceneSecondHandReservationsTest, SecondHandsHoldHandCardsAside) {
  // Three shown slots with no count and no reservation of their own come from the hand.
  const auto three = detail::secondHandReservations(
      {secondHand("p1", {shown(0, "a"), shown(1, "b"), shown(2, "c")})}, {}, {});
  EXPECT_EQ(three->forPlayer("me").handReservedCount, 3);
  EXPECT_EQ(three->visibleInstanceIds->ids(), (std::vector<std::string>{"a", "b", "c"}));

  // A stated count wins, even over a reveal-and-play effect whose cards would count again.
  auto counted = secondHand("p1", {shown(0, "a")});
  // The count of 2 differs from the single slot shown, and the effect under the same id reveals
  // two cards. Counting slots would give 1 and adding the revealed cards would give more than 2,
  // so only the stated count fits.
  counted.handReservedCount = 2;
  auto effect = revealing("p1", {sceneCard("a", "TW01-010"), sceneCard("b", "TW01-010")});
  engine::AbilityDefinition ability;
  ability.effects = {engine::EffectDefinitionFields{.type = engine::EffectType::revealHandThenPlayOneAndRestOtherIfCheap}};
  effect.ability = ability;
  const auto two = detail::secondHandReservations({counted}, {effect}, {});
  EXPECT_EQ(two->forPlayer("me").handReservedCount, 2);
  EXPECT_EQ(two->forPlayer("them").handReservedCount, 0);
}

TEST(SceneSecondHandReservationsTest, ADeckSearchHoldsItsDeckCardsUntilTheRevealedChoiceIsResolved) {
  auto effect = revealing("p1", {sceneCard("r1", "TW01-010"), sceneCard("r2", "TW01-010")});
  // The count of 4 is larger than the two revealed cards, so the expected value must come from the
  // reservation itself.
  effect.revealedCardsReservation = {.zone = RevealedCardsReservationZone::deck, .playerId = "me", .count = 4};
  const auto choice = choiceFor("p1", PendingEffectChoiceZone::deckSearch);
  const auto open = detail::secondHandReservations({}, {effect}, {choice});
  EXPECT_EQ(open->forPlayer("me").deckReservedCount, 4);
  EXPECT_EQ(open->visibleInstanceIds->ids(), (std::vector<std::string>{"r1", "r2"}));

  // Once the choice is resolved the deck hold drops from 4 to 0, and the selected "r1" leaves the
  // visible ids while "r2" stays, even though the choice is still passed in.
  effect.revealedChoiceResolved = true;
  effect.revealedSelectedCardIds = {"r1"};
  const auto resolved = detail::secondHandReservations({}, {effect}, {choice});
  EXPECT_EQ(resolved->forPlayer("me").deckReservedCount, 0);
  EXPECT_EQ(resolved->visibleInstanceIds->ids(), std::vector<std::string>{"r2"});

  // A deck order without a reservation in force holds nothing, not even visible ids.
  auto plain = revealing("p2", {sceneCard("r3", "TW01-010")});
  const auto order = detail::secondHandReservations({}, {plain}, {choiceFor("p2", PendingEffectChoiceZone::deckOrder)});
  EXPECT_EQ(order, SceneSecondHandReservations::empty());
}

TEST(SceneSecondHandReservationsTest, LifeReservationsHoldTheirOriginsOrTheTopOfLife) {
  auto effect = revealing("p1", {sceneCard("l1", "TW01-010")});
  // No origins are given, so a count of 2 takes the top of Life, indexes 0 and 1.
  effect.revealedCardsReservation = {.zone = RevealedCardsReservationZone::life, .playerId = "me", .count = 2};
  EXPECT_EQ(detail::secondHandReservations({}, {effect}, {})->forPlayer("me").lifeIndices,
            (std::vector<std::int64_t>{0, 1}));

  // A Life second hand of an effect no longer listed, previewing the top of the deck.
  auto life = secondHand("gone", {ScenePublicSecondHandSlot{.index = 0, .sourceIndex = 0}});
  // The reservation sits on the second hand itself, so it holds without a matching effect. Its
  // count of 3 gives indexes 0 to 2; neither the single slot nor the one-card deck preview changes
  // that.
  life.reservation = {.zone = RevealedCardsReservationZone::life, .playerId = "me", .count = 3};
  life.topDeckPreview = {.playerId = "me", .count = 1};
  EXPECT_EQ(detail::secondHandReservations({life}, {}, {})->forPlayer("me").lifeIndices,
            (std::vector<std::int64_t>{0, 1, 2}));
}

TEST(SceneSecondHandReservationsTest, NothingHeldUsesTheSharedEmptyInstance) {
  EXPECT_EQ(detail::secondHandReservations({}, {}, {}), SceneSecondHandReservations::empty());
  // An effect that reveals no cards counts as nothing held, just like no effect at all.
  EXPECT_EQ(detail::secondHandReservations({}, {revealing("p1", {})}, {}), SceneSecondHandReservations::empty());
}

TEST(SceneSecondHandReservationsTest, ReservationsShrinkTheZonesTheCardsCameFrom) {
  auto summary = test::sceneSummary("me", true);
  summary.deckCount = 3;
  summary.lifeCount = 4;
  summary.revealedLife = {engine::LifeCard{.card = sceneCard("life-top", "TW01-010")}};
  summary.trash = {sceneCard("t1", "TW01-010"), sceneCard("shown", "TW01-010")};
  auto visible = std::make_shared<OrderedIdSet>();
  visible->insert("shown");
  // Both ends are overrun on purpose: holding 5 of 3 deck cards must stop at 0, and Life index 7
  // lies outside the four cards and must be ignored.
  const ScenePlayerSecondHandReservations reservations{
      .visibleInstanceIds = visible, .deckReservedCount = 5, .handReservedCount = 1, .lifeIndices = {0, 7}};
  const auto side = ScenePlayerView::fromSummary(summary, {}, {}, reservations, {sceneCard("shown", "TW01-010")});
  EXPECT_EQ(side.deckCount, 0);
  EXPECT_EQ(side.handCount, 4);
  // "shown" is in the visible set, so it is filtered out of the trash and out of the hand, where
  // it was the only card; "t1" remains.
  EXPECT_EQ(side.trash.size(), 1u);
  EXPECT_TRUE(side.hand.empty());
  ASSERT_EQ(side.lifeCount, 4);
  EXPECT_TRUE(side.life[0].reserved);
  for (std::size_t i = 1; i < 4; ++i) {
    // Reserving index 0 does not push the revealed Life card down to the next slot, so the other
    // three stay without a card.
    EXPECT_FALSE(side.life[i].reserved);
    EXPECT_FALSE(side.life[i].card.has_value());
  }
}

TEST(SceneSecondHandReservationsTest, RevealedHandPlaysCountTheCardsAlreadyPlayed) {
  auto effect = revealing("p1", {sceneCard("a", "TW01-010"), sceneCard("b", "TW01-010")});
  EXPECT_TRUE(detail::tw10058SecondHandPlayedIds(effect).empty());
  effect.resolutionProgress = 1;
  // With one card played, the stored "b" tells which of the pair it was. At progress 2 the other
  // card follows it, so the ids come in the order "b", "a" and not in the revealed order.
  effect.storedSelectedTargets = {{"__activePairCard", "b"}};
  EXPECT_EQ(detail::tw10058SecondHandPlayedIds(effect).ids(), std::vector<std::string>{"b"});
  effect.resolutionProgress = 2;
  EXPECT_EQ(detail::tw10058SecondHandPlayedIds(effect).ids(), (std::vector<std::string>{"b", "a"}));
}

}  // namespace scene_second_hand_reservations_test
}  // namespace zelk::online::game_scene
