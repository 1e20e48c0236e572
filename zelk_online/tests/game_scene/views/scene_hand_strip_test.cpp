/*
 * Checks how hand strips are laid out: the reservation layout that maps cards in flight to slots,
 * the viewer's own hand, an opponent's face-down hand, and the hand of a second seat shown face
 * up. Small builders make a player, a set of flight reservations and an input record, and each
 * strip test passes that input to a free function and reads the returned view. Tests share no
 * mutable state, so they can run in any order. With 100 by 140 cards and a lane rect starting at
 * (20, 600), expected positions can be worked out by hand.
 */
#include "game_scene/views/scene_hand_strip.h"
#include "game_scene/views/scene_hand_strip_others.h"

#include <gtest/gtest.h>

namespace zelk::online::game_scene::views {
namespace scene_hand_strip_test {

constexpr SceneSize cardSize{100, 140};

// The id doubles as the suffix of the card id, so card("a") carries "TW01-00a". Tests compare
// instance ids, so two cards in one hand need different ids.
SceneHandCard card(const std::string& id) { return SceneHandCard{.instanceId = id, .cardId = "TW01-00" + id}; }

// Sets handCount to the number of ids, so the count and the listed cards agree unless a test
// overrides one of them.
ScenePlayerView playerWith(std::vector<std::string> ids, const std::string& playerId = "me") {
  ScenePlayerView player{.playerId = playerId, .isSelf = true};
  std::vector<SceneHandCard> hand;
  for (const auto& id : ids) hand.push_back(card(id));
  player.hand = ImmutableList<SceneHandCard>(std::move(hand));
  player.handCount = static_cast<std::int64_t>(ids.size());
  return player;
}

// Builds slot keys such as "hand:me:4". Without a cardId the flight is anonymous and has only its
// slot number to go by. An inactive reservation is a pending flight, and holds decides whether it
// keeps its slot open meanwhile.
SceneHandArrivalReservation reservation(std::int64_t slot, bool active, std::optional<std::string> cardId = {},
                                        bool holds = false, const std::string& playerId = "me") {
  return {.playerId = playerId,
          .slotKey = "hand:" + playerId + ":" + std::to_string(slot),
          .active = active,
          .cardId = std::move(cardId),
          .holdsSlotWhilePending = holds};
}

// The lane rect is in scene coordinates while tile rects are relative to the lane, so a scene
// point converts by subtracting 20 from x and 600 from y.
ScenePlayerHandStripInput handInput(std::vector<std::string> ids, double laneWidth = 1000) {
  ScenePlayerHandStripInput input;
  input.player = playerWith(std::move(ids));
  input.cardSize = cardSize;
  input.laneWidth = laneWidth;
  input.laneRect = SceneRect::fromLTWH(20, 600, laneWidth, cardSize.height);
  return input;
}

// Keeps the order of the tiles, which is also the paint order: the last id is drawn on top.
std::vector<std::string> tileIds(const std::vector<SceneHandCardTile>& tiles) {
  std::vector<std::string> ids;
  for (const auto& tile : tiles) ids.push_back(tile.card.instanceId);
  return ids;
}

// Returns a reference into the view, so the view must be a named object that outlives the use;
// passing a temporary would leave the reference dangling.
const SceneHandCardTile& tileOf(const ScenePlayerHandStripView& view, const std::string& id) {
  for (const auto& tile : view.tiles) {
    if (tile.card.instanceId == id) return tile;
  }
  // Throwing makes a missing tile fail the test with the id in the message, where a fallback tile
  // would let later checks read wrong values.
  throw std::runtime_error("no tile " + id);
}

TEST(SceneHandReservationLayoutTest, SlotsFollowRunningAndPendingFlights) {
  const std::map<std::string, std::int64_t> five = {{"a", 0}, {"b", 1}, {"c", 2}, {"d", 3}, {"e", 4}};
  // The fifth card flies in: five slots, the fifth one landing.
  const SceneHandReservationLayout flying(5, "me", {reservation(9, true, "e")}, five);
  // The reservation names slot 9, but its card "e" is known at index 4, so the card's own index
  // wins and no extra slot is opened.
  EXPECT_EQ(flying.itemCount, 5);
  EXPECT_EQ(flying.activeArrivalIndices, (std::set<std::int64_t>{4}));
  EXPECT_TRUE(flying.isActiveVisualIndex(4));

  // An unknown card lands at slot 5 behind five visible cards: a sixth slot opens.
  const SceneHandReservationLayout anonymous(5, "me", {reservation(5, true)}, five);
  EXPECT_EQ(anonymous.itemCount, 6);

  // A pending flight whose card is not in the lane takes no room; later slots shift left.
  const std::map<std::string, std::int64_t> four = {{"a", 0}, {"b", 1}, {"c", 2}, {"d", 3}};
  // Slot 1 is pending for the unknown card "x" and collapses, so the flight to slot 3 is drawn at
  // 3 - 1 = 2 and the four slots become three.
  const SceneHandReservationLayout pending(4, "me", {reservation(1, false, "x"), reservation(3, true, "y")}, four);
  EXPECT_EQ(pending.collapsedIndices, (std::set<std::int64_t>{1}));
  EXPECT_EQ(pending.visualIndexFor(3), 2);
  EXPECT_EQ(pending.itemCount, 3);
  EXPECT_TRUE(pending.isActiveVisualIndex(2));
  // Unless it holds its slot open, as the opening deal does.
  EXPECT_TRUE(SceneHandReservationLayout(4, "me", {reservation(1, false, "x", true)}, four).collapsedIndices.empty());

  // Other players' flights and keys that name no hand slot are ignored.
  const SceneHandReservationLayout ignored(
      2, "me", {reservation(0, true, {}, false, "them"), {.playerId = "me", .slotKey = "hand:me:x", .active = true},
                {.playerId = "me", .slotKey = "trash:me", .active = true}});
  // The three reservations fail for different reasons: another player's id, a slot part that is
  // not a number, and a key for another zone. None of them may add to the two existing slots.
  EXPECT_TRUE(ignored.arrivalIndices.empty());
  EXPECT_EQ(ignored.itemCount, 2);
}

TEST(ScenePlayerHandStripTest, LaysTheHandInLocalOrderWithoutHeldOutCards) {
  auto input = handInput({"a", "b", "c", "d"});
  input.localHandOrder = {"c", "a"};
  input.heldOutCardIds = {"b"};
  const auto view = scenePlayerHandStrip(input);
  // Cards named in the local order come first, and "d", which it does not name, follows them. "b"
  // is held out and leaves no gap: the three remaining cards fit in 1000, so they sit a full card
  // width apart at 0, 100 and 200.
  EXPECT_EQ(tileIds(view.tiles), (std::vector<std::string>{"c", "a", "d"}));
  EXPECT_EQ(tileOf(view, "c").positionKey, "game-scene-hand-position-c");
  EXPECT_DOUBLE_EQ(tileOf(view, "a").rect.left, 100);
  EXPECT_DOUBLE_EQ(tileOf(view, "d").rect.left, 200);
  EXPECT_EQ(view.badgeTargetId, "d");
  EXPECT_DOUBLE_EQ(view.width, 1000);
  EXPECT_FALSE(tileOf(view, "a").tapEnabled);
  EXPECT_TRUE(tileOf(view, "a").draggable);
}

TEST(ScenePlayerHandStripTest, AnEmptyHandShowsTheTextUnlessACardIsArriving) {
  auto input = handInput({}, 400);
  auto view = scenePlayerHandStrip(input);
  EXPECT_TRUE(view.empty);
  // The empty text takes 160 when the lane has room for it and shrinks to the lane when it is
  // narrower, as with 120 below.
  EXPECT_DOUBLE_EQ(view.width, 160);
  input.laneWidth = 120;
  EXPECT_DOUBLE_EQ(scenePlayerHandStrip(input).width, 120);

  input.arrivalReservations = {reservation(0, true)};
  view = scenePlayerHandStrip(input);
  EXPECT_FALSE(view.empty);
  // The arriving card has a slot but no tile, since the player's hand does not list it yet. The
  // badge count already includes it: 0 in hand plus 1 in flight.
  EXPECT_EQ(view.laneCount, 1);
  EXPECT_TRUE(view.tiles.empty());
  EXPECT_EQ(view.handCount, 1);
}

TEST(ScenePlayerHandStripTest, TheBadgeCountsCardsInFlightAndSitsOnTheLastSettledCard) {
  auto input = handInput({"a", "b", "c", "d", "e"});
  input.player.handCount = 5;
  // "e" is already among the five cards and must not be counted twice, while the anonymous flight
  // to slot 5 adds one, giving 6. Since "e" is still landing, its tile is hidden and the badge
  // moves back to "d".
  input.arrivalReservations = {reservation(4, true, "e"), reservation(5, true)};
  const auto view = scenePlayerHandStrip(input);
  EXPECT_EQ(view.handCount, 6);
  EXPECT_EQ(view.badgeTargetId, "d");
  EXPECT_TRUE(tileOf(view, "e").hidden);
  EXPECT_FALSE(tileOf(view, "d").hidden);
  EXPECT_TRUE(tileOf(view, "d").showsCountBadge);
  EXPECT_FALSE(tileOf(view, "e").showsCountBadge);
}

// Uses the given rect as the start rect and its top left corner as the pointer, so the dragged
// tile is expected exactly at that rect once converted to lane coordinates.
game_scene::detail::SceneDragState handDrag(const SceneHandCard& dragged, SceneLaneMembership membership,
                                            SceneLaneDepth depth, SceneRect currentRect) {
  game_scene::detail::SceneDragState drag;
  drag.payload = game_scene::detail::SceneDragPayload::hand(dragged);
  drag.visualActive = true;
  drag.laneMembership = membership;
  drag.laneDepth = depth;
  drag.startRect = currentRect;
  drag.currentPointer = {currentRect.left, currentRect.top};
  return drag;
}

TEST(ScenePlayerHandStripTest, ADetachedDragClosesTheGapAndMovesTheBadge) {
  // Three cards need 300 and would overlap in a lane of 220, but two fit. Finding "b" at 100 shows
  // that the spacing is worked out after the detached card has left.
  auto input = handInput({"a", "b", "c"}, 220);
  input.handDrag = handDrag(card("c"), SceneLaneMembership::detached, SceneLaneDepth::detachedTop,
                            SceneRect::fromLTWH(500, 100, 100, 140));
  const auto view = scenePlayerHandStrip(input);
  EXPECT_EQ(view.laneCount, 2);
  EXPECT_EQ(tileIds(view.tiles), (std::vector<std::string>{"a", "b"}));
  EXPECT_DOUBLE_EQ(tileOf(view, "b").rect.left, 100);
  EXPECT_EQ(view.badgeTargetId, "b");
}

TEST(ScenePlayerHandStripTest, AnInLaneDragIsDrawnLastAtTheDragRectOrInPlaceWhenItKeepsOrder) {
  auto input = handInput({"a", "b", "c"});
  const SceneRect dragRect = SceneRect::fromLTWH(170, 590, 100, 140);
  input.handDrag = handDrag(card("a"), SceneLaneMembership::inLane, SceneLaneDepth::laneTop, dragRect);
  input.dragDropAvailable = true;
  auto view = scenePlayerHandStrip(input);
  EXPECT_EQ(tileIds(view.tiles), (std::vector<std::string>{"b", "c", "a"}));
  // Refers into the tiles of view, so it must not be read after view is assigned again further
  // down.
  const auto& dragged = view.tiles.back();
  EXPECT_TRUE(dragged.dragging);
  EXPECT_FALSE(dragged.animate);
  EXPECT_TRUE(dragged.targetable);
  // The drag rect at (170, 590) minus the lane corner at (20, 600) gives (150, -10). A negative
  // top is valid and means that the card is lifted above the lane.
  EXPECT_DOUBLE_EQ(dragged.rect.left, 150);
  EXPECT_DOUBLE_EQ(dragged.rect.top, -10);

  // With preserveOrder the tile still follows the pointer to the same place, but is marked by
  // followsDrag. It is looked up by id here because it need not be the last tile.
  input.handDrag->laneDepth = SceneLaneDepth::preserveOrder;
  view = scenePlayerHandStrip(input);
  EXPECT_TRUE(tileOf(view, "a").followsDrag);
  EXPECT_DOUBLE_EQ(tileOf(view, "a").rect.left, 150);
}

TEST(ScenePlayerHandStripTest, EmphasisedCardsPaintLastOnlyWhenTheCardsDoNotOverlap) {
  auto input = handInput({"a", "b", "c"});
  input.hoveredId = "a";
  input.targetableIds = {"b"};
  // Plain cards are painted first, then the hovered one, then the targetable one. At a lane width
  // of 150 the three cards overlap, and moving one to the end would cover its neighbour, so hand
  // order is kept.
  EXPECT_EQ(tileIds(scenePlayerHandStrip(input).tiles), (std::vector<std::string>{"c", "a", "b"}));
  input.laneWidth = 150;
  EXPECT_EQ(tileIds(scenePlayerHandStrip(input).tiles), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(ScenePlayerHandStripTest, ACardComingFromThePreparedHandStartsAtItsOriginAndCannotBeDragged) {
  auto input = handInput({"a", "b"});
  // Both cards have an origin, but only the preparedHand zone yields a start rect. For "b" that is
  // (320 - 20, 400 - 600) = (300, -200), and its ordinal 7 becomes the motion id.
  input.laneMotionOrigins = {{"b", {.zone = "preparedHand", .sourceRect = SceneRect::fromLTWH(320, 400, 100, 140), .ordinal = 7}},
                             {"a", {.zone = "board", .sourceRect = SceneRect::fromLTWH(0, 0, 100, 140), .ordinal = 8}}};
  const auto view = scenePlayerHandStrip(input);
  const auto& b = tileOf(view, "b");
  ASSERT_TRUE(b.fromRect);
  EXPECT_DOUBLE_EQ(b.fromRect->left, 300);
  EXPECT_DOUBLE_EQ(b.fromRect->top, -200);
  EXPECT_EQ(b.motionId, "7");
  EXPECT_TRUE(b.elevated);
  EXPECT_FALSE(b.draggable);
  EXPECT_FALSE(tileOf(view, "a").fromRect);
}

// Two reveals may ask for the same hand index, so the index is a wish and not a unique key.
ScenePublicCardReveal handReveal(const std::string& id, std::optional<std::int64_t> handIndex) {
  return ScenePublicCardReveal{.ownerPlayerId = "them", .zone = engine::PublicCardRevealZone::hand,
                               .card = card(id), .handIndex = handIndex};
}

// Gives a count but no cards, so the strip has to build its backs from handCount alone.
SceneOpponentHandStripInput opponentInput(std::int64_t handCount) {
  SceneOpponentHandStripInput input;
  input.player = ScenePlayerView{.playerId = "them", .handCount = handCount};
  input.cardSize = cardSize;
  input.laneWidth = 600;
  return input;
}

TEST(SceneOpponentHandStripTest, ShowsAtMostTwentyBacksAndTheWholeCount) {
  const auto full = sceneOpponentHandStrip(opponentInput(25));
  // Only the drawn backs are capped: the badge still tells 25 and sits on the last drawn slot, 20
  // - 1 = 19. Twenty cards side by side would need 2000, so they overlap to fill the 600 lane.
  EXPECT_EQ(full.positions.size(), 20U);
  EXPECT_EQ(full.handCount, 25);
  EXPECT_EQ(full.badgeSlot, 19);
  EXPECT_EQ(full.positions.front().frameKey, "game-scene-opponent-hand-back-0");
  EXPECT_EQ(full.positions.front().positionKey, "game-scene-opponent-hand-position-back-0");
  EXPECT_DOUBLE_EQ(full.width, 600);

  const auto empty = sceneOpponentHandStrip(opponentInput(0));
  EXPECT_TRUE(empty.positions.empty());
  // With no slots there is nothing to carry the badge, so the slot is left unset; 0 would name a
  // real slot.
  EXPECT_FALSE(empty.badgeSlot);
  EXPECT_DOUBLE_EQ(empty.width, 0);
}

TEST(SceneOpponentHandStripTest, RevealsTakeTheirSlotsAndTheBadgeSkipsLandingSlots) {
  auto input = opponentInput(5);
  input.handReveals = {handReveal("r1", 1), handReveal("r2", 1)};
  input.arrivalReservations = {reservation(4, true, {}, false, "them")};
  const auto view = sceneOpponentHandStrip(input);
  ASSERT_EQ(view.positions.size(), 5U);
  std::map<std::string, std::int64_t> revealed;
  for (const auto& slot : view.positions) {
    if (slot.reveal) revealed.emplace(slot.reveal->card.instanceId, slot.slot);
  }
  // Both reveals ask for slot 1. The first one gets it and "r2" goes to the last slot, 4. A card
  // is still landing there, so that slot stays hidden even with a reveal, and the badge steps back
  // to 3.
  EXPECT_EQ(revealed, (std::map<std::string, std::int64_t>{{"r1", 1}, {"r2", 4}}));
  EXPECT_EQ(view.positions.back().positionKey, "game-scene-opponent-hand-position-r2");
  EXPECT_EQ(view.positions.back().frameKey, "game-scene-public-reveal-hand-r2");
  EXPECT_EQ(view.badgeSlot, 3);
  for (const auto& slot : view.positions) EXPECT_EQ(slot.hidden, slot.slot == 4) << slot.slot;
}

TEST(SceneOpponentHandStripTest, AMaskedSlotHidesUnlessAFlightLandsThere) {
  auto input = opponentInput(3);
  input.hiddenSlotKeys = {"hand:them:0", "hand:them:2"};
  // The flight to slot 2 has not started, yet it already lifts the mask from that slot. Slot 0 has
  // no flight and stays hidden.
  input.arrivalReservations = {reservation(2, false, {}, true, "them")};
  const auto view = sceneOpponentHandStrip(input);
  std::map<std::int64_t, bool> hidden;
  for (const auto& slot : view.positions) hidden.emplace(slot.slot, slot.hidden);
  EXPECT_EQ(hidden, (std::map<std::int64_t, bool>{{0, true}, {1, false}, {2, false}}));
}

TEST(SceneLocalSelfHandStripTest, ShowsTheOtherSeatsHandInModelOrderForTrainingTaps) {
  SceneLocalSelfHandStripInput input;
  input.player = playerWith({"a", "b", "c"}, "seat2");
  input.cardSize = cardSize;
  input.laneWidth = 1000;
  // "b" waits for its flight and gets no tile, but it belongs to the hand, so the count stays 3
  // and the width still covers three cards of 100.
  input.arrivalReservations = {reservation(1, false, "b", false, "seat2"), reservation(2, true, "c", false, "seat2")};
  input.trainingSelectable = true;
  input.trainingSelectedIds = {"a"};
  const auto view = sceneLocalSelfHandStrip(input);
  EXPECT_EQ(view.stripKey, "game-scene-local-visible-hand-seat2");
  EXPECT_EQ(tileIds(view.tiles), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(view.tiles[1].positionKey, "game-scene-local-visible-hand-position-c");
  EXPECT_TRUE(view.tiles[1].hidden);
  // Unlike the viewer's own strip, the badge stays on the last tile here even while that card is
  // landing and hidden.
  EXPECT_TRUE(view.tiles[1].showsCountBadge);
  EXPECT_EQ(view.handCount, 3);
  EXPECT_TRUE(view.tiles[0].selected);
  EXPECT_TRUE(view.tiles[0].tapEnabled && view.tiles[0].actionsEnabled);
  EXPECT_FALSE(view.tiles[0].draggable);
  EXPECT_DOUBLE_EQ(view.width, 300);
}

}  // namespace scene_hand_strip_test
}  // namespace zelk::online::game_scene::views
