/*
 * Builds scene view models by hand, turns them into motion snapshots and checks the entries, slot
 * keys, anchor rects, counts and intents that come out. Most tests fill a Table, edit its view
 * model or inputs and then call build(), so an edit has to come before the call and a changed
 * table needs a new build. The small card factories give cards whose instance ids serve as the
 * lookup ids for snapshot.entry(). Some tests skip the table and call the free functions for deck
 * reservations, reveal ids and the search grid directly.
 */
#include "game_scene/motion/motion_snapshot_builder.h"

#include <gtest/gtest.h>

#include "game_scene/motion/motion_snapshot_keys.h"

namespace zelk::online::game_scene::motion {
namespace motion_snapshot_builder_test {

// Cards made here share one cardId, so the tests tell them apart by instanceId alone.
SceneHandCard handCard(const std::string& id, bool hidden = false) {
  return {.hidden = hidden, .instanceId = id, .cardId = "TW01-001"};
}

// The position of an id in don becomes the last part of its slot key: the first DON!! on
// "p1:leader" is found at "attachedDon:p1:leader:0".
SceneBoardCard boardCard(const std::string& id, bool rested = false, std::vector<std::string> don = {}) {
  return {.instanceId = id, .cardId = "TW01-001", .rested = rested,
          .attachedDonIds = ImmutableList<std::string>(std::move(don))};
}

// The leader's id is derived from the player id, so player("p1", true) brings a leader named
// "p1:leader". Hand, Life, trash and cost area start out empty, and a test adds just the zones it
// is about.
ScenePlayerView player(const std::string& id, bool self) {
  return {.playerId = id, .isSelf = self, .deckCount = 30, .handCount = 0, .leader = boardCard(id + ":leader")};
}

// A two-player table seen by p1, with p2 as the opponent. Both members are open to edits, and the
// constructor leaves them in a state that can be built at once.
struct Table {
  SceneViewModel viewModel{.matchId = "m1", .viewerPlayerId = "p1", .snapshotKey = "server:3"};
  SceneMotionSnapshotInputs inputs{};

  Table() {
    viewModel.self = player("p1", true);
    viewModel.opponent = player("p2", false);
    const auto fit = SceneTableFit::resolve({1400, 900}, true, false);
    // The rects are copied out of the fit into inputs of their own, so a test that swaps tableFit
    // for another size has to replace them as well.
    inputs.tableFit = fit;
    inputs.ownPlaymatRect = fit.selfBoardRect;
    inputs.opponentPlaymatRect = fit.opponentBoardRect;
    inputs.ownHandRect = fit.selfHandRect;
    inputs.opponentHandRect = fit.opponentHandRect;
    inputs.revealedLaneRect = fit.revealedCardsRect;
  }
  // Passes on the state of the table at the time of the call, which lets a test build, edit and
  // build again to compare two situations.
  [[nodiscard]] SceneMotionSnapshot build() const { return buildSceneMotionSnapshot(viewModel, inputs); }
};

TEST(MotionSnapshotBuilder, PlaymatEntriesAnchorsAndCounts) {
  Table table;
  auto& self = table.viewModel.self;
  // The replacement keeps the id "p1:leader", so the lookups below still work, and adds one
  // attached DON!!.
  self.leader = boardCard("p1:leader", false, {"d-l"});
  std::vector<SceneBoardCard> characters;
  // Six Characters are one more than the board has motion slots for: ch0 to ch4 get entries, ch5
  // does not. Just ch1 is rested, and each Character carries one DON!! of its own.
  for (int i = 0; i < 6; ++i) characters.push_back(boardCard("ch" + std::to_string(i), i == 1, {"d-ch" + std::to_string(i)}));
  self.characters = ImmutableList<SceneBoardCard>(characters);
  self.trash = {handCard("t1"), handCard("t2")};
  self.costArea = {{.id = "d1", .rested = true}, {.id = "d2"}};
  table.viewModel.opponent.costArea = {{.id = "o1"}};
  const auto snapshot = table.build();
  EXPECT_TRUE(snapshot.texts.keeps()) << "a built snapshot keeps its comparison texts";

  const auto* leader = snapshot.entry("p1:leader");
  ASSERT_NE(leader, nullptr);
  // A leader is placed through fieldSlotKey and leaves slotKey empty, whereas cards in the trash
  // or cost area are placed through slotKey.
  EXPECT_EQ(leader->slotKey, std::nullopt);
  EXPECT_EQ(leader->fieldSlotKey, "board:p1:leader");
  EXPECT_TRUE(leader->dragPayload.has_value());
  // The opponent's leader has an entry too, since it can move, but it carries no drag payload for
  // this viewer.
  EXPECT_FALSE(snapshot.entry("p2:leader")->dragPayload.has_value());
  EXPECT_EQ(snapshot.entry("ch4")->fieldSlotKey, "board:p1:character:4");
  EXPECT_EQ(snapshot.entry("ch5"), nullptr);
  // A DON!! attached to a Character without a slot drops out together with its host.
  EXPECT_EQ(snapshot.entry("d-ch5"), nullptr);
  EXPECT_EQ(snapshot.entry("d-l")->slotKey, "attachedDon:p1:leader:0");
  // The target is the host's instance id, here "p1:leader", which contains a colon itself.
  EXPECT_EQ(sceneMotionTargetIdForEntry(*snapshot.entry("d-l")), "p1:leader");
  EXPECT_TRUE(snapshot.entry("ch1")->rested);

  const auto& anchors = *snapshot.anchorsByPlayerId.find("p1");
  // Trash cards share one slot key and the rect of the top card, so the pile acts as a single
  // place and its cards have no index in the key.
  for (const auto* id : {"t1", "t2"}) {
    EXPECT_EQ(snapshot.entry(id)->slotKey, "trash:p1");
    EXPECT_EQ(snapshot.entry(id)->rect, anchors.trashTopRect);
  }

  const auto* rested = snapshot.entry("d1");
  const auto* active = snapshot.entry("d2");
  EXPECT_TRUE(rested->rested);
  EXPECT_FALSE(rested->dragPayload.has_value());
  // A rested DON!! is turned by a quarter: its width equals the active card's height and the
  // reverse, while the vertical centre stays put. The comparison allows for floating-point
  // rounding.
  EXPECT_NEAR(rested->rect.width(), active->rect.height(), 1e-9);
  EXPECT_NEAR(rested->rect.height(), active->rect.width(), 1e-9);
  EXPECT_NEAR(rested->rect.centerY(), active->rect.centerY(), 1e-9);
  EXPECT_EQ(rested->slotKey, "costDon:p1:0");
  // Of the viewer's two DON!! cards the active one can be dragged and the rested one cannot; the
  // opponent's active DON!! below cannot be dragged either.
  EXPECT_TRUE(active->dragPayload.has_value());
  EXPECT_EQ(active->visual.imageAsset, "assets/other/small/DonCard.jpg");
  EXPECT_FALSE(snapshot.entry("o1")->dragPayload.has_value());
  EXPECT_EQ(snapshot.entry("o1")->visual.imageAsset, "assets/other/small/DonCardReversed.jpg");

  // No Life card: the fallback sits where the lowest Life card would.
  const double scale = table.inputs.ownPlaymatRect.width() / 700;
  EXPECT_TRUE(anchors.lifeSlotRects.empty());
  // The offsets are given for a playmat 700 units wide, so they are multiplied by the scale before
  // being added to the playmat's corner.
  EXPECT_NEAR(anchors.lifeFallbackRect.left, table.inputs.ownPlaymatRect.left + 4.0 * scale, 1e-9);
  EXPECT_NEAR(anchors.lifeFallbackRect.top, table.inputs.ownPlaymatRect.top + 155.46666666666667 * scale, 1e-9);
  // Asking for a Life slot that has no rect yields the fallback, so a caller needs no range check
  // of its own.
  EXPECT_EQ(anchors.sourceLifeSlot(3), anchors.lifeFallbackRect);

  const auto& counts = *snapshot.perPlayerCounts.find("p1");
  EXPECT_EQ(counts[SceneMotionCount::trashCount], 2);
  EXPECT_EQ(counts[SceneMotionCount::costDonCount], 2);
  // One on the leader plus one on each of the six Characters makes 7, although d-ch5 has no entry.
  // Counts come from the view model's cards, not from the entries.
  EXPECT_EQ(counts[SceneMotionCount::attachedDonCount], 7) << "every attached DON!!, also the sixth Character's";
}

TEST(MotionSnapshotBuilder, LifeSlotsByLifeIndexAndHiddenLifeCards) {
  Table table;
  auto& self = table.viewModel.self;
  self.lifeCount = 3;
  // The middle card is unknown to the viewer but still takes up its index, so l2 stays at Life
  // index 2 and does not close up to 1.
  self.life = {SceneLifeCard{.card = handCard("l0")}, SceneLifeCard{}, SceneLifeCard{.card = handCard("l2")}};
  const auto snapshot = table.build();
  const auto& anchors = *snapshot.anchorsByPlayerId.find("p1");
  ASSERT_EQ(anchors.lifeSlotRects.size(), 3u);
  EXPECT_LT(anchors.lifeSlotRects[0].top, anchors.lifeSlotRects[2].top) << "Life index 0 lies on top of the stack";
  EXPECT_EQ(snapshot.entry("l0")->rect, anchors.lifeSlotRects[0]);
  EXPECT_EQ(snapshot.entry("l2")->slotKey, "life:p1:2");
  // With cards in Life the fallback is the rect of index 0, unlike the empty case, where it is a
  // fixed place on the playmat.
  EXPECT_EQ(anchors.lifeFallbackRect, anchors.lifeSlotRects[0]);
}

// The viewer is p1, so an intent owned by p2 must not carry the position of the card in p2's hand.
TEST(MotionSnapshotBuilder, OpponentIntentsLoseTheirHandIndex) {
  Table table;
  const engine::PieceMotionIntent opponent{.motionId = "m1",
                                           .kind = engine::PieceMotionKind::card,
                                           .ownerPlayerId = "p2",
                                           .source = {.zone = engine::PieceMotionZone::hand, .index = 3},
                                           .destination = {.zone = engine::PieceMotionZone::trash, .index = 0}};
  // The copy differs in its owner alone, which shows that ownership decides whether source index 3
  // survives.
  auto own = opponent;
  own.ownerPlayerId = "p1";
  table.viewModel.serverPieceMotionIntents = {opponent, own};
  // Optimistic intents are joined to their action by id, so "a1" has to appear both here and in
  // optimisticActions for the descriptor to carry the intent.
  table.viewModel.optimisticPieceMotionIntentsByActionId = PieceMotionIntentsByActionId({{"a1", {opponent}}});
  table.viewModel.optimisticActions = {{.actionId = "a1", .action = {.type = engine::GameActionType::endTurn, .playerId = "p1"}, .serverActionSequence = 3}};
  const auto snapshot = table.build();
  ASSERT_EQ(snapshot.pieceMotionIntents.size(), 2u);
  EXPECT_EQ(snapshot.pieceMotionIntents[0].source.index, std::nullopt);
  // The trash index on the same intent is kept; the loss is limited to the hand index.
  EXPECT_EQ(snapshot.pieceMotionIntents[0].destination.index, 0);
  EXPECT_EQ(snapshot.pieceMotionIntents[1].source.index, 3);
  ASSERT_EQ(snapshot.actionDescriptors.size(), 1u);
  // The intent that arrives through the action descriptor is stripped in the same way as the one
  // in the server list.
  EXPECT_EQ(snapshot.actionDescriptors[0].pieceMotionIntents[0].source.index, std::nullopt);
  EXPECT_EQ(snapshot.actionDescriptors[0].serverActionSequence, 3);
  EXPECT_FALSE(snapshot.actionDescriptors[0].canonical);
}

// The owner of the second hand and the player whose deck is reserved are separate arguments,
// because the count is booked on the reservation's player.
ScenePublicSecondHand deckSecondHand(const std::string& owner, const std::string& reservedFrom, std::int64_t count) {
  return {.pendingEffectId = "pe-" + owner,
          .ownerPlayerId = owner,
          .slots = {{.index = 0, .card = handCard("s-" + owner)}},
          .reservation = {.zone = engine::RevealedCardsReservationZone::deck, .playerId = reservedFrom, .count = count}};
}

TEST(MotionSnapshotBuilder, DeckReservationsAddUpPerPlayer) {
  const SceneMotionPacket revealed{.cards = {handCard("r1")}, .playerId = "p2", .reservedDeckCount = 3};
  // The copy keeps player p2 and differs in zone and count, so both packets add to the same total.
  SceneMotionPacket search = revealed;
  search.zone = SceneMotionZone::deckSearch;
  search.reservedDeckCount = 2;
  const auto counts =
      sceneMotionDeckReservedCounts(search, {deckSecondHand("p2", "p2", 4), deckSecondHand("p2", "p3", 0)}, revealed);
  // For p2 the search packet gives 2, the second hand 4 and the revealed packet 3, in total 9. The
  // reservation of 0 leaves no key for p3 in the map.
  EXPECT_EQ(counts, (OrderedMap<std::string, std::int64_t>{{"p2", 9}}));
}

TEST(MotionSnapshotBuilder, OpponentHandSlotsAndReveals) {
  Table table;
  // The opponent's hand is known by count alone, so its entries get anonymous ids. A count of 25
  // is cut to 20 entries, which makes slot 19 the last one.
  table.viewModel.opponent.handCount = 25;
  auto snapshot = table.build();
  const auto hand = handEntriesBySlot(snapshot, "p2");
  ASSERT_EQ(hand.size(), 20u);
  EXPECT_EQ(hand.back()->id, "motion-hand:p2:19");
  EXPECT_TRUE(hand.back()->visual.faceDown);

  table.viewModel.opponent.handCount = 4;
  // The lambda leaves pendingEffectId unset, so the "pe:1" expected below has to be read out of
  // the reveal's own id.
  const auto reveal = [](const std::string& card, std::optional<std::int64_t> at) {
    return ScenePublicCardReveal{.id = "pe:1:hand:" + card, .ownerPlayerId = "p2",
                                 .zone = engine::PublicCardRevealZone::hand, .card = handCard(card),
                                 .index = 0, .handIndex = at};
  };
  // Both reveals claim hand index 2. The first one gets it and the second moves on to slot 3, so
  // no two entries share a hand slot; slot 1 keeps its anonymous card.
  table.viewModel.publicCardReveals = {reveal("a", 2), reveal("b", 2)};
  snapshot = table.build();
  EXPECT_EQ(snapshot.entry("a")->slotKey, "hand:p2:2");
  EXPECT_EQ(snapshot.entry("b")->slotKey, "hand:p2:3");
  EXPECT_TRUE(snapshot.entry("a")->handReveal);
  EXPECT_EQ(snapshot.entry("a")->secondHandPendingEffectId, "pe:1");
  EXPECT_EQ(snapshot.entry("motion-hand:p2:1")->slotKey, "hand:p2:1");
}

TEST(MotionSnapshotBuilder, RevealPendingEffectIdFromTheRevealId) {
  struct Case {
    std::string id;
    std::optional<std::string> pending;
    engine::PublicCardRevealZone zone;
    std::optional<std::string> expected;
  };
  using Zone = engine::PublicCardRevealZone;
  // A pending id that is set wins over the one in the text. Otherwise the part before ":hand:" is
  // used, so "pe:1:hand:c1" gives "pe:1" with its inner colon intact, and a blank part gives no
  // id. A Life reveal gives none even with "pe:9" set.
  for (const auto& c : std::vector<Case>{{"pe:1:hand:c1", std::nullopt, Zone::hand, "pe:1"},
                                         {"pe:1:hand:c1", "", Zone::hand, "pe:1"},
                                         {"pe:1:hand:c1", "pe:9", Zone::hand, "pe:9"},
                                         {":hand:c1", std::nullopt, Zone::hand, std::nullopt},
                                         {"pe:1:hand:c1", "pe:9", Zone::life, std::nullopt}}) {
    const ScenePublicCardReveal reveal{.id = c.id, .zone = c.zone, .pendingEffectId = c.pending};
    EXPECT_EQ(publicSecondHandPendingEffectIdForReveal(reveal), c.expected) << c.id;
  }
}

TEST(MotionSnapshotBuilder, OwnHandFollowsTheLocalOrderWithoutHiddenCards) {
  Table table;
  table.viewModel.self.hand = {handCard("h1"), handCard("h2", true), handCard("h3"), handCard("h4")};
  // The local order names a single card. It moves to the front, and the cards it does not name
  // still follow.
  table.inputs.localHandOrder = {"h3"};
  // h4 is left out altogether, so three cards remain and their slots are numbered 0 to 2 without a
  // gap.
  table.inputs.hiddenPrimaryHandIds = {"h4"};
  const auto snapshot = table.build();
  const auto hand = handEntriesBySlot(snapshot, "p1");
  ASSERT_EQ(hand.size(), 3u);
  EXPECT_EQ(hand[0]->id, "h3");
  EXPECT_EQ(hand[2]->slotKey, "hand:p1:2");
  EXPECT_TRUE(hand[0]->dragPayload.has_value());
  // h2 keeps its entry and its slot; being hidden costs it the drag payload alone.
  EXPECT_FALSE(snapshot.entry("h2")->dragPayload.has_value()) << "a card shown face down is not dragged";
}

TEST(MotionSnapshotBuilder, DeckSearchGrid) {
  const SceneSize card{80, 110};
  const double gap = 0.16 * card.width;
  const auto rects = deckSearchMotionRects(card, 10, {1400, 900}, gap);
  ASSERT_EQ(rects.size(), 10u);
  // With a card width of 80 the gap is 12.8 and the spacing 6.4. The lower bound of 4 takes over
  // once the gap falls below 8.
  const double spacing = std::max(0.5 * gap, 4.0);
  EXPECT_DOUBLE_EQ(rects[1].left - rects[0].left, card.width + spacing);
  EXPECT_DOUBLE_EQ(rects[7].left, rects[0].left) << "the eighth card opens the second row";
  EXPECT_DOUBLE_EQ(rects[7].top - rects[0].top, card.height + spacing);
  // Ten cards fill a row of seven and a row of three. The full row is 7 * 80 + 6 * 6.4 = 598.4
  // wide, so it starts at (1400 - 598.4) / 2 = 400.8. The short second row starts at the same left
  // edge and is not centred on its own.
  const double gridWidth = 7 * card.width + 6 * spacing;
  EXPECT_DOUBLE_EQ(rects[0].left, (1400 - gridWidth) / 2);

  // Two columns need 166.4 for the cards and 12.8 of margin on either side, 192 in total. The area
  // is 191 wide, one unit short, so the grid falls back to one column.
  const auto narrow = deckSearchMotionRects(card, 3, {2 * card.width + spacing + 2 * gap - 1, 900}, gap);
  EXPECT_DOUBLE_EQ(narrow[1].left, narrow[0].left) << "one column";
  EXPECT_TRUE(deckSearchMotionRects(card, 0, {1400, 900}, gap).empty());
}

TEST(MotionSnapshotBuilder, LifePacketOrdersByLifeIndexAndReservesSlots) {
  Table table;
  table.viewModel.self.lifeCount = 1;
  table.viewModel.self.life = {SceneLifeCard{}};
  engine::PendingEffect effect{};
  effect.id = "pe1";
  effect.resolverPlayerId = "p1";
  effect.sourceCard.instanceId = "src";
  // The reservation spans five Life places while the view model shows one card, so the packet's
  // sources reach beyond the visible Life stack.
  effect.revealedCardsReservation = {.zone = engine::RevealedCardsReservationZone::life, .playerId = "p1", .count = 5};
  // x comes from Life index 4 and y from index 1, the reverse of their order in the packet. Only y
  // is marked face up.
  effect.revealedCardOrigins = OrderedMap<std::string, engine::RevealedCardOrigin>(
      {{"x", {.playerId = "p1", .index = 4}}, {"y", {.playerId = "p1", .index = 1, .lifeFaceUp = true}}});
  table.inputs.revealedPacket = sceneMotionPacketForPending({handCard("x"), handCard("y")},
                                                            table.inputs.revealedLaneRect, SceneMotionZone::revealed,
                                                            &effect);
  const auto snapshot = table.build();
  // The diff order follows the Life index, not the packet order, so y at 1 comes before x at 4.
  EXPECT_EQ(snapshot.orderedEntryIds, (ImmutableList<std::string>{"y", "x"}));
  const auto& anchors = *snapshot.anchorsByPlayerId.find("p1");
  // The visible slots and the reserved slots are separate lists. Index 4 exists in the reserved
  // list alone, so the source rect of x has to be taken from there.
  EXPECT_EQ(anchors.lifeSlotRects.size(), 1u);
  EXPECT_EQ(anchors.reservedLifeSlotRects.size(), 5u);
  const auto* x = snapshot.entry("x");
  EXPECT_EQ(x->slotKey, "revealed:x");
  EXPECT_EQ(x->packetSourceRect, anchors.reservedLifeSlotRects[4]);
  EXPECT_EQ(x->sourceLifeIndex, 4);
  EXPECT_EQ(x->lifeReturnIndex, 0);
  // The entry of x describes the whole reserved Life area, not just its own place: it holds five
  // rects and also the look of y at index 1.
  EXPECT_EQ(x->lifeSlotRects.size(), 5u);
  EXPECT_TRUE(x->lifeVisualsByIndex.find(4)->faceDown);
  EXPECT_FALSE(x->lifeVisualsByIndex.find(1)->faceDown);
  EXPECT_EQ(x->lifePacketPendingEffectId, "pe1");
  EXPECT_EQ(x->packetPendingEffectId, "pe1");
}

TEST(MotionSnapshotBuilder, OnlyTheOpponentsSecondHandsWithAnonymousFaceUpLifeCards) {
  Table table;
  auto faceUp = handCard("fu");
  // This flag makes a known card anonymous below, although its slot does carry the card.
  faceUp.sourceLifeFaceUp = true;
  // The slot index and the source index differ: slot 0 came from Life index 3, slot 1 from 0 and
  // slot 2 from 1. The third slot has no card.
  ScenePublicSecondHand life{.pendingEffectId = "pe:2",
                             .ownerPlayerId = "p2",
                             .sourceInstanceId = "src",
                             .slots = {{.index = 0, .sourceIndex = 3, .sourceLifeIndex = 3, .card = handCard("c")},
                                       {.index = 1, .sourceIndex = 0, .sourceLifeIndex = 0, .card = faceUp},
                                       {.index = 2, .sourceIndex = 1, .sourceLifeIndex = 1}},
                             .reservation = {.zone = engine::RevealedCardsReservationZone::life,
                                             .playerId = "p2", .count = 4}};
  table.inputs.publicSecondHands = {life, deckSecondHand("p1", "p1", 2)};
  const auto snapshot = table.build();
  EXPECT_EQ(snapshot.entry("s-p1"), nullptr) << "the viewer's own second hand is drawn elsewhere";
  const auto* shown = snapshot.entry("c");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->slotKey, "publicSecondHand:p2:pe:2:0");
  // The slot key of c ends in its slot index 0, while secondHandIndex and the source rect use its
  // Life index 3.
  EXPECT_EQ(shown->secondHandIndex, 3);
  EXPECT_EQ(shown->packetSourceZone, SceneMotionPacketSourceZone::life);
  EXPECT_EQ(shown->packetSourceRect, snapshot.anchorsByPlayerId.find("p2")->sourceLifeSlot(3));
  // The card from slot 1 gets an id ending in 0, its source index, and the slot without a card
  // gets one ending in 1.
  const auto* hidden = snapshot.entry("motion-public-second-hand:p2:pe:2:0");
  ASSERT_NE(hidden, nullptr) << "a card that lay face up in Life flies anonymously";
  EXPECT_TRUE(hidden->visual.faceDown);
  EXPECT_NE(snapshot.entry("motion-public-second-hand:p2:pe:2:1"), nullptr);
  // Entries are visited by source index 0, 1, 3, so c comes last although it sits in the first
  // slot.
  EXPECT_EQ(snapshot.orderedEntryIds,
            (ImmutableList<std::string>{"motion-public-second-hand:p2:pe:2:0", "motion-public-second-hand:p2:pe:2:1",
                                        "c"}));
}

}  // namespace motion_snapshot_builder_test
}  // namespace zelk::online::game_scene::motion

namespace zelk::online::game_scene::motion {
namespace motion_snapshot_builder_test {

// Makes an effect of p1 with the revealed cards r1 and r2. The progress counts the cards already
// played from the front: 1 leaves r2 and 2 leaves none.
engine::PendingEffect revealAndPlay(std::int64_t progress) {
  const engine::EffectDefinition step({.type = engine::EffectType::revealHandThenPlayOneAndRestOtherIfCheap});
  engine::PendingEffect effect{};
  effect.id = "pe-058";
  effect.resolverPlayerId = "p1";
  effect.ability.effects = {step};
  effect.resolutionProgress = progress;
  engine::GameCard first{};
  first.instanceId = "r1";
  engine::GameCard second{};
  second.instanceId = "r2";
  effect.revealedCards = {first, second};
  return effect;
}

TEST(MotionSnapshotBuilder, RevealAndPlayShowsTheCardsNotYetPlayed) {
  Table table;
  // No revealed packet is set in the inputs, so the entry for r2 is derived from the pending
  // effect itself.
  table.viewModel.pendingEffects = {revealAndPlay(1)};
  auto snapshot = table.build();
  EXPECT_EQ(snapshot.entry("r1"), nullptr) << "already played";
  const auto* shown = snapshot.entry("r2");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->zone, SceneMotionZone::revealed);
  EXPECT_EQ(shown->slotKey, "revealed:r2");
  EXPECT_EQ(shown->tw10058PendingEffectId, "pe-058");
  // The play index counts the cards still to be played: r2 is second in the revealed list but gets
  // 0 once r1 is gone.
  EXPECT_EQ(shown->tw10058PlayIndex, 0);
  EXPECT_EQ(snapshot.tw10058PendingPlayerIds, (ImmutableList<std::string>{"p1"}));

  engine::PendingEffectChoiceView choice{};
  // The choice has to name the effect's id; it then takes precedence over the progress, and r1 is
  // back.
  choice.pendingEffectId = "pe-058";
  choice.zone = engine::PendingEffectChoiceZone::revealed;
  table.viewModel.pendingEffectChoices = {choice};
  snapshot = table.build();
  EXPECT_NE(snapshot.entry("r1"), nullptr) << "the open choice shows every revealed card";
  EXPECT_FALSE(snapshot.noPendingChoice);

  table.viewModel.pendingEffects = {revealAndPlay(2)};
  // The choice must be cleared as well, since an open one would show r2 again whatever the
  // progress is.
  table.viewModel.pendingEffectChoices = {};
  snapshot = table.build();
  EXPECT_EQ(snapshot.entry("r2"), nullptr) << "all played";
}

TEST(MotionSnapshotBuilder, PreparedHandStripAndPublicLifeReveals) {
  Table table;
  table.inputs.preparedHandCards = {handCard("c1")};
  EXPECT_EQ(table.build().entry("c1"), nullptr) << "no strip without a mode";
  table.inputs.preparedHandModeName = "counter";
  // The mode name is part of the slot key. The snapshot is a temporary here, so the pointer from
  // entry() is used within the same statement.
  EXPECT_EQ(table.build().entry("c1")->slotKey, "preparedHand:p1:counter:0");

  auto& opponent = table.viewModel.opponent;
  opponent.lifeCount = 2;
  opponent.life = {SceneLifeCard{.card = handCard("l0")}, SceneLifeCard{.card = handCard("l1")}};
  // The reveal names l0, which already has a Life entry. The two end up as one entry with the
  // reveal flag set and the Life slot key kept.
  table.viewModel.publicCardReveals = {{.id = "rv", .ownerPlayerId = "p2", .zone = engine::PublicCardRevealZone::life,
                                        .card = handCard("l0"), .index = 0}};
  const auto snapshot = table.build();
  const auto* revealed = snapshot.entry("l0");
  EXPECT_TRUE(revealed->publicLifeReveal);
  EXPECT_EQ(revealed->slotKey, "life:p2:0");
  const auto& ids = snapshot.entries.entries();
  // Gives the position of an id in the map's own order; an id that is not found yields the size of
  // the list.
  const auto at = [&](const std::string& id) {
    return std::find_if(ids.begin(), ids.end(), [&](const auto& entry) { return entry.first == id; }) - ids.begin();
  };
  EXPECT_LT(at("l0"), at("l1")) << "the reveal keeps the Life entry's place";
}

}  // namespace motion_snapshot_builder_test
}  // namespace zelk::online::game_scene::motion
