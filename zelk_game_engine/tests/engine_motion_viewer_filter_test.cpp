/*
 * Checks what a viewer is told about moving pieces. The helpers build raw intents that name their
 * piece, shownTo passes them through the filter for one viewer and audience, and the tests read
 * which ids, indexes and groups survive. The outcome depends on the owner, the zones at both ends,
 * the card's face and any pending effect the move came from. One test goes the whole way from
 * generated motions to the two public views, and the last applies similar rules to move hints.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/engine_internal.h"
#include "support/test_state_builder.h"

namespace zelk::engine {
namespace engine_motion_viewer_filter_test {

using testing::plainCharacter;
using testing::TestStateBuilder;

// Step and cause are the same for each DON, so differences in grouping come from the endpoints,
// the rested flags and the owner. The default owner p2 is the opponent of the default viewer p1.
PieceMotionIntent donMotion(const std::string& id, PieceMotionEndpoint source, PieceMotionEndpoint destination,
                            std::optional<bool> sourceRested, std::optional<bool> destinationRested,
                            const std::string& owner = "p2") {
  // The raw id contains the piece's own id, so hiding cardInstanceId alone would still give the
  // piece away.
  return PieceMotionIntent{.motionId = "piece:" + id, .kind = PieceMotionKind::don, .ownerPlayerId = owner,
                           .cardInstanceId = id, .source = source, .destination = destination, .step = 1,
                           .causeInstanceId = "cause", .sourceRested = sourceRested,
                           .destinationRested = destinationRested};
}

PieceMotionIntent cardMotion(const std::string& id, PieceMotionEndpoint source, PieceMotionEndpoint destination,
                             bool faceUp = false, const std::string& owner = "p2") {
  // Both the instance id and the public id are set, so a test can see that they are shown or
  // hidden together.
  return PieceMotionIntent{.motionId = "piece:" + id, .kind = PieceMotionKind::card, .ownerPlayerId = owner,
                           .cardInstanceId = id, .cardPublicId = "TC-1", .source = source,
                           .destination = destination, .sourceFaceUp = faceUp};
}

PieceMotionEndpoint at(PieceMotionZone zone, std::optional<std::int64_t> index = std::nullopt,
                       std::optional<std::string> target = std::nullopt) {
  return PieceMotionEndpoint{.zone = zone, .index = index, .targetInstanceId = std::move(target)};
}

// By default p1 looks as a player in the match; the observer audience has to be asked for.
ImmutableList<PieceMotionIntent> shownTo(const GameState& state, std::vector<PieceMotionIntent> intents,
                                         const std::string& viewer = "p1",
                                         PublicViewAudience audience = PublicViewAudience::interactivePlayer) {
  return detail::publicPieceMotionIntentsForViewer(state, ImmutableList<PieceMotionIntent>(std::move(intents)),
                                                   viewer, audience);
}

TEST(MotionViewerFilter, RestingOpponentDonFillsTheLastRestedSlotsOfOneGroup) {
  TestStateBuilder builder;
  builder.costAreaDon("p2", 5, true);  // the state after: two rested before, three just rested
  const GameState state = builder.build();
  std::vector<PieceMotionIntent> rests;
  for (int i = 0; i < 3; ++i) {
    // Source and destination are the same slot, because a DON that rests stays in place and only
    // its flag changes.
    rests.push_back(donMotion("d" + std::to_string(i), at(PieceMotionZone::costArea, 2 + i),
                              at(PieceMotionZone::costArea, 2 + i), false, true));
  }
  const auto shown = shownTo(state, rests);
  ASSERT_EQ(shown.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    // The id is replaced by the position in the list, which says nothing about the piece.
    EXPECT_EQ(shown[i].motionId, "motion:" + std::to_string(i));
    EXPECT_FALSE(shown[i].cardInstanceId);
    EXPECT_FALSE(shown[i].causeInstanceId);
    // The key is built from values the three motions share, such as owner, step, zones and rested
    // flags, with null where there is no value. No piece id is part of it.
    EXPECT_EQ(shown[i].timingGroupId, "public-don-motion:p2:1:costArea:null:costArea:null:false:true");
    EXPECT_EQ(shown[i].timingOrdinal, std::int64_t(i));
    // The real slots 2, 3 and 4 are not shown: the source simply counts from 0.
    EXPECT_EQ(shown[i].source.index, std::int64_t(i));
    // Five DON are rested afterwards and three of them just turned, so they take the last places,
    // starting at 5 - 3 = 2.
    EXPECT_EQ(shown[i].destination.index, 2 + std::int64_t(i));
  }
}

TEST(MotionViewerFilter, GivenOpponentDonKeepTheirDestinationAndNumberTheirSource) {
  TestStateBuilder builder;
  const GameState state = builder.build();
  // Two DON leave cost slots 3 and 4 for the same card "c".
  const auto shown = shownTo(state, {donMotion("d0", at(PieceMotionZone::costArea, 3),
                                               at(PieceMotionZone::attachedDon, 0, "c"), false, false),
                                     donMotion("d1", at(PieceMotionZone::costArea, 4),
                                               at(PieceMotionZone::attachedDon, 1, "c"), false, false)});
  EXPECT_EQ(shown[0].timingGroupId, shown[1].timingGroupId);
  // The cost slots 3 and 4 become 0 and 1, while the places on the card are kept as they are.
  EXPECT_EQ(shown[0].source.index, 0);
  EXPECT_EQ(shown[1].source.index, 1);
  EXPECT_EQ(shown[0].destination, at(PieceMotionZone::attachedDon, 0, "c"));
  EXPECT_EQ(shown[1].destination, at(PieceMotionZone::attachedDon, 1, "c"));
  EXPECT_EQ(shown[1].timingOrdinal, 1);
}

TEST(MotionViewerFilter, DonFromTheDonDeckLandsOnItsPublicCostSlot) {
  TestStateBuilder builder;
  // The order matters: the rested DON sits between the old active ones and the new ones, so raw
  // and public slots differ.
  builder.costAreaDon("p2", 3);
  builder.costAreaDon("p2", 1, true);
  builder.costAreaDon("p2", 2);  // the two that arrived
  const GameState state = builder.build();
  const auto& area = state.playerById("p2").costArea;
  const auto shown = shownTo(state, {donMotion(area[4].id, at(PieceMotionZone::donDeck, 0),
                                               at(PieceMotionZone::costArea, 4), false, false),
                                     donMotion(area[5].id, at(PieceMotionZone::donDeck, 1),
                                               at(PieceMotionZone::costArea, 5), false, false)});
  EXPECT_EQ(shown[0].source.index, 0);
  EXPECT_EQ(shown[1].source.index, 1);
  // Counted among active DON only, the rested one at raw index 3 drops out, and raw slots 4 and 5
  // become 3 and 4.
  EXPECT_EQ(shown[0].destination.index, 3);
  EXPECT_EQ(shown[1].destination.index, 4);
}

TEST(MotionViewerFilter, OwnMotionsStayWholeForTheInteractivePlayerOnly) {
  const GameState state = TestStateBuilder().build();
  const std::vector<PieceMotionIntent> own{
      donMotion("d0", at(PieceMotionZone::costArea, 0), at(PieceMotionZone::costArea, 0), false, true, "p1"),
      cardMotion("c0", at(PieceMotionZone::deck, 0), at(PieceMotionZone::hand, 3), false, "p1")};
  const auto interactive = shownTo(state, own);
  EXPECT_EQ(interactive[0].cardInstanceId, "d0");
  // The list position replaces the id even for the owner, who still gets the piece through
  // cardInstanceId.
  EXPECT_EQ(interactive[0].motionId, "motion:0");
  EXPECT_FALSE(interactive[0].timingGroupId);
  EXPECT_EQ(interactive[1].destination, at(PieceMotionZone::hand, 3));
  EXPECT_EQ(interactive[1].cardInstanceId, "c0");

  // The same viewer id with the observer audience: the DON is now made anonymous and grouped like
  // an opponent's, while the drawn card keeps its name.
  const auto observer = shownTo(state, own, "p1", PublicViewAudience::observer);
  EXPECT_FALSE(observer[0].cardInstanceId);
  EXPECT_TRUE(observer[0].timingGroupId);
  EXPECT_EQ(observer[1].cardInstanceId, "c0");
}

TEST(MotionViewerFilter, OpponentCardsShowWhatTheirZonesAndFacesShow) {
  const GameState state = TestStateBuilder().build();
  // Three moves through a hidden hand: out to the open trash, in from the deck unseen, and in from
  // the deck face up.
  const auto shown = shownTo(state, {cardMotion("c0", at(PieceMotionZone::hand, 2), at(PieceMotionZone::trash, 0)),
                                     cardMotion("c1", at(PieceMotionZone::deck, 0), at(PieceMotionZone::hand, 4)),
                                     cardMotion("c2", at(PieceMotionZone::deck, 0), at(PieceMotionZone::hand, 5), true)});
  EXPECT_EQ(shown[0].cardInstanceId, "c0");
  EXPECT_EQ(shown[0].cardPublicId, "TC-1");
  // The trash makes the card known, but the hand slot it left stays hidden.
  EXPECT_EQ(shown[0].source, at(PieceMotionZone::hand));
  EXPECT_EQ(shown[0].destination, at(PieceMotionZone::trash, 0));
  EXPECT_FALSE(shown[1].cardInstanceId);
  EXPECT_FALSE(shown[1].cardPublicId);
  EXPECT_EQ(shown[1].destination, at(PieceMotionZone::hand));
  EXPECT_EQ(shown[2].cardInstanceId, "c2");
  // Being seen on the way names the card, yet its new place in the hand is still left out.
  EXPECT_EQ(shown[2].destination, at(PieceMotionZone::hand));
}

TEST(MotionViewerFilter, APendingEffectDecidesWhetherItsCardIsSeen) {
  TestStateBuilder builder;
  const GameCard looker = builder.hand("p2", plainCharacter("TC-9", "Looker"));
  GameState state = builder.build();
  const PendingEffect pending{.id = "look", .ownerPlayerId = "p2", .resolverPlayerId = "p2", .sourceCard = looker,
                              .sourceZone = "hand",
                              .ability = testing::abilityFor(AbilityWindow::main, "look")};
  state = state.copyWith({.pendingEffects = ImmutableList<PendingEffect>{pending}});
  // Face up and bound for the trash, so by zone and face alone this card would be named.
  PieceMotionIntent fromLook = cardMotion("c0", at(PieceMotionZone::deck, 0), at(PieceMotionZone::trash, 0), true);
  fromLook.source.pendingEffectId = "look";
  // Neither the trash nor the face decides: the effect revealed nothing to p1.
  EXPECT_FALSE(shownTo(state, {fromLook})[0].cardInstanceId);
  // No pending effect has this id, so the decision falls back to zones and faces, and the card is
  // named.
  fromLook.source.pendingEffectId = "gone";
  EXPECT_EQ(shownTo(state, {fromLook})[0].cardInstanceId, "c0");
}

// Face-down Life is shown by place to its owner too; a motion must not name what the Life shows by place.
TEST(MotionViewerFilter, ACardNobodySawGoingIntoFaceDownLifeIsNamedToNoViewerTheOwnerIncluded) {
  TestStateBuilder builder;
  const GameCard down = builder.life("p1", plainCharacter("TC-1", "Down"));
  const GameCard up = builder.life("p1", plainCharacter("TC-1", "Up"), true);
  const GameState state = builder.build();
  struct Case {
    PieceMotionEndpoint source;
    std::string card;
    bool sourceFaceUp;
    // The owner and the opponent have separate expectations, because having held a card in hand
    // counts for the owner alone.
    bool namedToOwner;
    bool namedToOpponent;
  };
  const std::vector<Case> cases{
      {at(PieceMotionZone::deck, 0), down.instanceId, false, false, false},
      {at(PieceMotionZone::life, 1), down.instanceId, false, false, false},
      {at(PieceMotionZone::hand, 2), down.instanceId, false, true, false},  // the owner had it in hand
      {at(PieceMotionZone::deck, 0), up.instanceId, false, true, false},    // it lies face up
      {at(PieceMotionZone::life, 0), down.instanceId, true, true, true},    // it was face up before
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    for (const char* viewer : {"p1", "p2"}) {
      SCOPED_TRACE(std::string(viewer) + ", case " + std::to_string(i));
      // The destination index is 0 even for up, which lies at index 1. The expected result
      // therefore needs the face looked up by the card's id and not by its place.
      const auto shown =
          shownTo(state, {cardMotion(c.card, c.source, at(PieceMotionZone::life, 0), c.sourceFaceUp, "p1")}, viewer);
      const bool named = std::string(viewer) == "p1" ? c.namedToOwner : c.namedToOpponent;
      EXPECT_EQ(shown[0].cardInstanceId.has_value(), named);
      EXPECT_EQ(shown[0].cardPublicId.has_value(), named);
    }
  }
}

TEST(MotionViewerFilter, TheOwnersViewsOfADeckCardAddedToFaceDownLifeShowItByPlaceOnly) {
  TestStateBuilder builder;
  const GameCard top = builder.deck("p1", plainCharacter("TC-7", "Top"));
  builder.lifeCards("p1", 2);
  const GameState before = builder.build();
  GamePlayer p1 = before.playerById("p1");
  std::vector<LifeCard> life = p1.life.vector();
  life.push_back(LifeCard{.card = top, .faceUp = false});
  p1 = p1.copyWith({.deck = ImmutableList<GameCard>{}, .life = ImmutableList<LifeCard>(std::move(life))});
  // The motion comes from the real comparison of states here and isn't written by hand, so the
  // generator and the filter are tested together.
  const GameState after = detail::withGeneratedPieceMotionIntents(
      before, before.copyWith({.players = ImmutableList<GamePlayer>{p1, before.playerById("p2")}}));
  // The raw list must name the card first; otherwise the checks below would pass without anything
  // having been hidden.
  const auto intoLife = std::find_if(after.pieceMotionIntents.begin(), after.pieceMotionIntents.end(),
                                     [&](const PieceMotionIntent& intent) { return intent.cardInstanceId == top.instanceId; });
  ASSERT_NE(intoLife, after.pieceMotionIntents.end()) << "the move is in the engine's own motions";
  ASSERT_EQ(intoLife->destination.zone, PieceMotionZone::life);
  for (const char* viewer : {"p1", "p2"}) {
    SCOPED_TRACE(viewer);
    const auto view = GameEngine::viewForPlayer(after, viewer);
    ASSERT_TRUE(view);
    const auto projected = GameEngine::publicStateForPlayer(after, viewer);
    // A client can get motions by either route, so both must hide the card in the same way.
    for (const auto* intents : {&view->pieceMotionIntents, &projected.state.pieceMotionIntents}) {
      // Hiding removes the identity but not the motion, so the viewer still sees that a piece
      // moved.
      ASSERT_EQ(intents->size(), after.pieceMotionIntents.size());
      for (const auto& intent : *intents) {
        EXPECT_NE(intent.cardInstanceId, top.instanceId);
        EXPECT_NE(intent.cardPublicId, std::optional<std::string>("TC-7"));
      }
    }
  }
}

TEST(MotionViewerFilter, CardMoveHintsKeepTheCardOnlyWhereItWasSeen) {
  struct Case {
    CardMoveMotionSource source;
    std::string owner;
    bool visible;
  };
  // Seen by p1: life and deck hide the card even from its owner, a hand shows it to its owner
  // only, a pending source of p2 stays hidden, and trash, field and stage are open to both
  // players.
  const std::vector<Case> cases{
      {CardMoveMotionSource::life, "p1", false},          {CardMoveMotionSource::deck, "p1", false},
      {CardMoveMotionSource::hand, "p1", true},           {CardMoveMotionSource::hand, "p2", false},
      {CardMoveMotionSource::pendingSource, "p2", false}, {CardMoveMotionSource::trash, "p2", true},
      {CardMoveMotionSource::fieldCharacter, "p2", true}, {CardMoveMotionSource::stage, "p2", true},
  };
  std::vector<CardMoveMotionHint> hints;
  for (const auto& c : cases) {
    // Card and destination are the same for each hint, so only source and owner can change the
    // result.
    hints.push_back(CardMoveMotionHint{.ownerPlayerId = c.owner, .source = c.source,
                                       .destination = CardMoveMotionDestination::topDeck, .cardInstanceId = "x"});
  }
  const auto shown = detail::publicCardMoveMotionHintsForViewer(ImmutableList<CardMoveMotionHint>(hints), "p1");
  ASSERT_EQ(shown.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(shown[i].cardInstanceId.has_value(), cases[i].visible);
    // Source and owner stay even when the card is hidden, so a hint loses only its name and keeps
    // its place in the list.
    EXPECT_EQ(shown[i].source, cases[i].source);
    EXPECT_EQ(shown[i].ownerPlayerId, cases[i].owner);
  }
  EXPECT_TRUE(detail::publicCardMoveMotionHintsForViewer({}, "p1").empty());
}

}  // namespace engine_motion_viewer_filter_test
}  // namespace zelk::engine
