/*
 * Checks which question the engine puts to a player when an effect touches Life cards, the deck or
 * the board. Each test lays out a small GameState with TestStateBuilder, wraps an effect in a
 * pending effect, and passes both to one of the detail choice builders. The builder returns an
 * optional descriptor: empty means nothing is asked, otherwise its targets, label, keys and limits
 * are compared. No action is applied here; answers given earlier are imitated by the stored
 * selections or by progress fields set on the pending effect.
 */
#include <gtest/gtest.h>

#include "engine/engine_internal.h"
#include "support/main_road_fixtures.h"

namespace zelk::engine {
namespace engine_pending_choice_life_deck_test {

using testing::markerEffect;
using testing::plainCharacter;
using testing::TestStateBuilder;

// Moves one Life card under the key "pick". The tests vary the destination and the allowed
// positions; target and mode default to the player's own Life and an exact pick, so a call that
// names them is testing just that difference.
EffectDefinition lifeMove(EffectZoneMoveDestination destination, LifeSelection selection,
                          EffectTarget target = EffectTarget::ownLife, EffectSelectionMode mode = EffectSelectionMode::exact) {
  return EffectDefinition({.type = EffectType::zoneMoveEffect, .target = target, .amount = 1, .selectionKey = "pick",
                           .selectionMode = mode, .lifeSelection = selection,
                           .zoneMoveSource = EffectZoneMoveSource::life, .zoneMoveDestination = destination});
}

// The ability key and the selection key used by the effects are both "pick", so a stored entry
// under "pick" reads as the answer to the effect itself. Callers pass the same effects again as
// the builder's last argument, and the two lists have to agree.
PendingEffect pendingFor(std::vector<EffectDefinition> effects, OrderedMap<std::string, std::string> stored = {}) {
  return PendingEffect{.id = "pending-1-src-pick", .ownerPlayerId = "p1", .resolverPlayerId = "p1",
                       .sourceCard = GameCard{.instanceId = "src", .publicId = "TC-001", .ownerPlayerId = "p1"},
                       .sourceZone = "character",
                       .ability = AbilityDefinition{.key = "pick", .window = AbilityWindow::onPlay,
                                                    .effects = ImmutableList<EffectDefinition>(effects)},
                       .storedSelectedTargets = std::move(stored)};
}

// An empty result means the move needs no answer from the player.
std::optional<detail::PendingChoiceDescriptor> lifeChoice(const GameState& state, const EffectDefinition& effect) {
  return detail::simpleLifeChoice(state, pendingFor({effect}), {effect});
}

TEST(LifeChoices, OfferThePositionsTheLifeSelectionAllows) {
  TestStateBuilder builder;
  builder.lifeCards("p1", 4);
  const GameState state = builder.build();
  const auto trash = lifeChoice(state, lifeMove(EffectZoneMoveDestination::trash, LifeSelection::topOrBottom));
  ASSERT_TRUE(trash);
  ASSERT_EQ(trash->targets.size(), 2u);
  // Positions count from the top starting at zero, so with four Life cards topOrBottom gives 0 and
  // 3 and skips 1 and 2.
  EXPECT_EQ(trash->targets[0].zoneIndex, 0);
  EXPECT_EQ(trash->targets[1].zoneIndex, 3);
  EXPECT_EQ(trash->targets[1].label, "Life");
  EXPECT_EQ(trash->label, "Choose a Life card to trash");
  EXPECT_EQ(trash->selectionKey, "pick");
  EXPECT_EQ(trash->zone, PendingEffectChoiceZone::life);

  const auto hand = lifeChoice(state, lifeMove(EffectZoneMoveDestination::hand, LifeSelection::any));
  ASSERT_TRUE(hand);
  // A move to the hand is asked under the shared key "lifeCard", with the effect's own key listed
  // second, while the trash move above is asked under "pick" directly. Code that reads the answer
  // has to expect either key.
  EXPECT_EQ(hand->selectionKey, "lifeCard");
  EXPECT_EQ(hand->selectionKeys.vector(), (std::vector<std::string>{"lifeCard", "pick"}));
  EXPECT_EQ(hand->label, "Choose a Life card to add to your hand");
  EXPECT_EQ(hand->targets.size(), 4u);
}

TEST(LifeChoices, NoneForAnAutomaticTopTrashOrALifeOfEitherPlayer) {
  TestStateBuilder builder;
  builder.lifeCards("p1", 2);
  const GameState state = builder.build();
  // Selection top with an exact amount of one leaves a single possible card, so there is nothing
  // to decide even though p1 has two Life cards.
  EXPECT_FALSE(lifeChoice(state, lifeMove(EffectZoneMoveDestination::trash, LifeSelection::top)));
  EXPECT_FALSE(lifeChoice(state, lifeMove(EffectZoneMoveDestination::trash, LifeSelection::any,
                                          EffectTarget::ownOrOpponentLife)));
  // The top card to the hand goes by itself.
  EXPECT_FALSE(lifeChoice(state, lifeMove(EffectZoneMoveDestination::hand, LifeSelection::top)));
  // The destination and position are those of the call above, but here the mode is upTo and the
  // Life is the opponent's. Taking no card is now a possible answer, so the player has to be asked
  // although only one card is on offer.
  EXPECT_TRUE(lifeChoice(state, lifeMove(EffectZoneMoveDestination::hand, LifeSelection::top, EffectTarget::opponentLife,
                                         EffectSelectionMode::upTo)));
}

TEST(LifeChoices, ReorderListsTheLifeInOrderAndNothingForAnEmptyLife) {
  const EffectDefinition reorder({.type = EffectType::lookAllLifeAndReorder, .target = EffectTarget::ownLife});
  // This state comes from a builder given no Life cards, and the result is no choice at all rather
  // than a choice with an empty target list.
  EXPECT_FALSE(detail::simpleLifeReorderChoice(TestStateBuilder().build(), pendingFor({reorder}), {reorder}));
  TestStateBuilder builder;
  builder.lifeCards("p1", 3);
  const GameState state = builder.build();
  const auto choice = detail::simpleLifeReorderChoice(state, pendingFor({reorder}), {reorder});
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->label, "Reorder your Life cards");
  EXPECT_EQ(choice->selectionKey, "deckOrder");
  // Hidden privacy matters beyond display: a hidden choice is not one that the engine may resolve
  // by itself when its public options run out.
  EXPECT_EQ(choice->privacy, detail::PendingChoicePrivacy::hidden);
  // One joined order of all three is the answer.
  EXPECT_EQ(choice->maxSelections, 3);
  // Minimum and maximum are equal, so an order that leaves out one of the three cards does not
  // meet the limits.
  EXPECT_EQ(choice->minSelections, 3);
  ASSERT_EQ(choice->targets.size(), 3u);
  // Targets must follow the Life array from index 0, because the player rearranges the cards
  // starting from their present order.
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(choice->targets[i].instanceId, state.playerById("p1").life[i].card.instanceId);
  }
}

TEST(LifeChoices, ARevealedLifeCardThatNoLongerMatchesCannotBePlayed) {
  TestStateBuilder builder;
  const GameCard revealed = builder.life("p1", plainCharacter("TC-021", "Dear", 7));
  const GameState state = builder.build();
  EffectDefinition effect({.type = EffectType::revealTopLifeAndPlayIfMatches, .selectionKey = "pick"});
  // The revealed card is remembered under the selection key plus ":revealedLife". Without this
  // entry the builder would have no record of which card was turned up.
  const auto stored = OrderedMap<std::string, std::string>{}.set("pick:revealedLife", revealed.instanceId);
  ASSERT_TRUE(detail::simpleTopLifePlayChoice(state, pendingFor({effect}, stored), {effect}));
  // State and stored entry stay the same and only the filter tightens: the card costs 7 and the
  // limit becomes 2. The refusal therefore shows that the builder tests the revealed card against
  // the filter again instead of relying on the earlier reveal.
  effect.filter.maxCost = 2;
  EXPECT_FALSE(detail::simpleTopLifePlayChoice(state, pendingFor({effect}, stored), {effect}));
}

TEST(LifeChoices, ACharacterGoingIntoAnEmptyLifeAsksNoPlacement) {
  TestStateBuilder builder;
  const std::string mover = builder.character("p1", plainCharacter("TC-010", "Mover")).card.instanceId;
  const EffectDefinition effect({.type = EffectType::boardMoveEffect, .target = EffectTarget::ownCharacter,
                                 .selectionKey = "pick", .lifeSelection = LifeSelection::topOrBottom,
                                 .boardMoveKind = EffectBoardMoveKind::topLife});
  // The Character has already been picked, which is what the entry under "pick" says. What remains
  // open is the second question, where in the Life it goes.
  const auto stored = OrderedMap<std::string, std::string>{}.set("pick", mover);
  // With no Life cards, top and bottom are the same place, so no placement is asked.
  EXPECT_FALSE(detail::simpleCharacterLifePlacementChoice(builder.build(), pendingFor({effect}, stored), {effect}));
  // The builder can be extended and built again. The mover keeps its id, so the same stored entry
  // serves both states, and one Life card is enough to make the two positions differ.
  builder.lifeCards("p1", 1);
  const auto asked = detail::simpleCharacterLifePlacementChoice(builder.build(), pendingFor({effect}, stored), {effect});
  ASSERT_TRUE(asked);
  EXPECT_EQ(asked->deckPlacementOptions.vector(), (std::vector<std::string>{"top", "bottom"}));
}

// The wording depends on whose Character moves: p1 resolves both cases, yet p2's Character goes
// into p2's Life and the label has to say so.
TEST(LifeChoices, ACharacterPlacementPromptNamesTheLifeItGoesInto) {
  struct Case {
    EffectTarget target;
    const char* owner;
    const char* label;
  };
  const Case cases[] = {
      {EffectTarget::ownCharacter, "p1", "Add the Character to your Life cards on top or at the bottom"},
      {EffectTarget::opponentCharacter, "p2", "Add the Character to your opponent's Life cards on top or at the bottom"},
  };
  for (const Case& c : cases) {
    TestStateBuilder builder;
    // Both players get Life cards so that neither case is skipped by the empty Life rule tested
    // above.
    builder.lifeCards("p1", 2);
    builder.lifeCards("p2", 2);
    const std::string mover = builder.character(c.owner, plainCharacter("TC-010", "Mover")).card.instanceId;
    const EffectDefinition effect({.type = EffectType::boardMoveEffect, .target = c.target, .selectionKey = "pick",
                                   .lifeSelection = LifeSelection::any, .boardMoveKind = EffectBoardMoveKind::topLife});
    const auto stored = OrderedMap<std::string, std::string>{}.set("pick", mover);
    const auto asked = detail::simpleCharacterLifePlacementChoice(builder.build(), pendingFor({effect}, stored), {effect});
    ASSERT_TRUE(asked) << c.owner;
    EXPECT_EQ(asked->label, c.label);
    ASSERT_EQ(asked->targets.size(), 1u);
    // The target's owner is the owner of the moved Character, not the player who answers.
    EXPECT_EQ(asked->targets[0].ownerPlayerId, c.owner);
  }
}

TEST(DeckChoices, ALookedPacketCountsWhatIsLeftToTake) {
  TestStateBuilder builder;
  std::vector<GameCard> looked;
  for (int i = 0; i < 5; ++i) looked.push_back(builder.deck("p1", testing::vanillaCharacter()));
  const GameState state = builder.build();
  // Two amounts are at work: amount is how many cards are looked at, five, and selectionAmount is
  // how many of them may be taken, two.
  const EffectDefinition effect({.type = EffectType::lookAtTopDeckCardsAndMoveSelection, .amount = 5,
                                 .selectionKey = "pick", .selectionMode = EffectSelectionMode::upTo,
                                 .selectedDestination = EffectCardDestination::hand,
                                 .remainingDestination = EffectCardDestination::bottomDeck, .selectionAmount = 2});
  PendingEffect pending = pendingFor({effect});
  pending.revealedCards = ImmutableList<GameCard>(looked);
  // One card counts as taken already, so 2 - 1 = 1 is left, and both the label and the maximum
  // must show 1 rather than 2.
  pending.resolutionProgress = 1;
  const auto choice = detail::simpleLookedDeckPacketChoice(state, pending, {effect});
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->label, "Choose up to 1 revealed cards");
  EXPECT_EQ(choice->maxSelections, 1);
  EXPECT_TRUE(choice->progressive);
  // The keys are numbered for the whole allowance of two, not for the one pick that remains, so
  // the numbering stays the same from one step to the next.
  EXPECT_EQ(choice->selectionKeys.vector(), (std::vector<std::string>{"pick1", "pick2"}));
  // No taken card is recorded in revealedSelectedCardIds yet, so all five looked cards are still
  // offered.
  EXPECT_EQ(choice->targets.size(), 5u);

  // Once the pick is made, the cards left are ordered in one answer that names each of them.
  pending.revealedChoiceResolved = true;
  // Recording one taken card removes it from the cards to be ordered: 5 - 1 = 4, which is then the
  // target count, the minimum and the maximum.
  pending.revealedSelectedCardIds = ImmutableList<std::string>{looked[1].instanceId};
  const auto order = detail::simpleLookedDeckPacketChoice(state, pending, {effect});
  ASSERT_TRUE(order);
  EXPECT_EQ(order->zone, PendingEffectChoiceZone::deckOrder);
  EXPECT_EQ(order->selectionKey, "deckOrder");
  EXPECT_EQ(order->targets.size(), 4u);
  EXPECT_EQ(order->maxSelections, 4);
  EXPECT_EQ(order->minSelections, 4);
}

TEST(DeckChoices, TheTopCardChoicesOfferTheTopCardWhenItFits) {
  TestStateBuilder builder;
  // The top card is an Event on purpose: it fails the Character requirement of the first effect
  // and does not matter to the second, which has no card type.
  const GameCard top = builder.deck("p1", CardDefinition::event({.id = "TE-001", .name = "Event", .cost = 1}));
  const GameState state = builder.build();
  const EffectDefinition play({.type = EffectType::playFromZoneEffect, .amount = 1, .selectionKey = "pick",
                               .playSource = EffectPlaySource::deck, .playCardType = EffectPlayCardType::character,
                               .playAction = EffectPlayAction::playToField});
  const auto playChoice = detail::simpleDeckTopPlayChoice(state, pendingFor({play}), {play});
  ASSERT_TRUE(playChoice);
  // A card that does not fit gives a choice without targets, not a missing choice. Callers must
  // therefore tell an empty target list from an empty optional.
  EXPECT_TRUE(playChoice->targets.empty());
  EXPECT_EQ(playChoice->label, "Choose the top card of the deck");

  const EffectDefinition trash({.type = EffectType::zoneMoveEffect, .amount = 1, .selectionKey = "pick",
                                .selectionMode = EffectSelectionMode::upTo,
                                .zoneMoveSource = EffectZoneMoveSource::deckTop,
                                .zoneMoveDestination = EffectZoneMoveDestination::trash});
  const auto move = detail::simpleDeckTopMoveChoice(state, pendingFor({trash}), {trash});
  ASSERT_TRUE(move);
  EXPECT_EQ(move->label, "Trash the top card of the deck");
  ASSERT_EQ(move->targets.size(), 1u);
  EXPECT_EQ(move->targets[0].instanceId, top.instanceId);
  EXPECT_EQ(move->targets[0].label, "Deck");
  // The choice is marked hidden even though its target carries the instance id of the top card.
  EXPECT_EQ(move->privacy, detail::PendingChoicePrivacy::hidden);
}

TEST(DeckChoices, ASearchOffersTheMatchingDeckCards) {
  TestStateBuilder builder;
  const GameCard cheap = builder.deck("p1", plainCharacter("TC-020", "Cheap", 1));
  builder.deck("p1", plainCharacter("TC-021", "Dear", 7));
  const GameState state = builder.build();
  EffectDefinition search({.type = EffectType::searchDeckAndMoveSelection, .selectionKey = "pick",
                           .selectedDestination = EffectCardDestination::hand});
  // The limit of 2 lets the card of cost 1 through and drops the one of cost 7, which leaves one
  // target.
  search.filter.maxCost = 2;
  const auto choice = detail::simpleDeckSearchChoice(state, pendingFor({search}), {search});
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->label, "Search for a card in your deck");
  ASSERT_EQ(choice->targets.size(), 1u);
  EXPECT_EQ(choice->targets[0].instanceId, cheap.instanceId);
  EXPECT_EQ(choice->minSelections, 1);
  // An answer stored under the effect's key closes the question, so the same search is not asked
  // twice.
  EXPECT_FALSE(detail::simpleDeckSearchChoice(state, pendingFor({search}, OrderedMap<std::string, std::string>{}.set(
                                                                              "pick", cheap.instanceId)),
                                              {search}));
}

TEST(BoardChoices, ACardOrDonRestAnswersUnderNumberedKeys) {
  TestStateBuilder builder;
  builder.character("p2", plainCharacter("TC-010", "Theirs"));
  builder.costAreaDon("p2", 1);
  const GameState state = builder.build();
  // The amount is 2 while selectionAmount is 0, and the prompt allows two picks, so a
  // selectionAmount of zero does not cap the choice at nothing.
  const EffectDefinition effect({.type = EffectType::cardStateEffect, .target = EffectTarget::opponentCharacter,
                                 .amount = 2, .selectionKey = "pick", .selectionMode = EffectSelectionMode::upTo,
                                 .selectionAmount = 0, .cardStateAction = EffectCardStateAction::rest,
                                 .cardStateSubject = EffectCardStateSubject::card});
  const auto choice = detail::simpleCardOrDonStateChoice(state, pendingFor({effect}), {effect});
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->selectionKey, "pick");
  // Two picks need two slots, hence "pick1" and "pick2"; the bare key stays in selectionKey as the
  // name they share.
  EXPECT_EQ(choice->selectionKeys.vector(), (std::vector<std::string>{"pick1", "pick2"}));
  EXPECT_EQ(choice->maxSelections, 2);
  EXPECT_EQ(choice->label, "Rest up to 2 opposing card or DON!! card");
  EXPECT_EQ(choice->zone, PendingEffectChoiceZone::fieldOrDon);
}

TEST(BoardChoices, APowerPerRestedDonTargetWaitsForRestedDon) {
  TestStateBuilder builder;
  builder.character("p1", plainCharacter("TC-010", "Mine"));
  const GameState state = builder.build();
  const EffectDefinition power = markerEffect("givePowerPerRestedDonToLeaderOrType");
  // The stored value is a comma separated list of DON!! ids. An empty text and one made only of
  // blanks and commas both hold no id, so the target question has to wait as if no DON!! had been
  // rested.
  for (const char* blank : {"", " , ,"}) {
    EXPECT_FALSE(detail::simplePowerPerRestedDonTargetChoice(
        state, pendingFor({power}, OrderedMap<std::string, std::string>{}.set("don", blank)), {power}));
  }
  const auto choice = detail::simplePowerPerRestedDonTargetChoice(
      state, pendingFor({power}, OrderedMap<std::string, std::string>{}.set("don", "p1:don:1")), {power});
  ASSERT_TRUE(choice);
  // The leader and the one Character are both offered, with the leader first.
  ASSERT_EQ(choice->targets.size(), 2u);
  EXPECT_TRUE(choice->targets[0].isLeader);
}

TEST(BoardChoices, StageAndOpposingBoardKoChoices) {
  TestStateBuilder builder;
  builder.character("p2", plainCharacter("TC-010", "Theirs"));
  builder.stage("p2", CardDefinition::stage({.id = "TS-001", .name = "Their stage", .cost = 1}));
  const GameState state = builder.build();
  const EffectDefinition board({.type = EffectType::boardMoveEffect, .target = EffectTarget::opponentCharacterOrStage,
                                .selectionKey = "pick", .boardMoveKind = EffectBoardMoveKind::ko});
  const auto boardChoice = detail::simpleBoardCardChoice(state, pendingFor({board}), {board});
  ASSERT_TRUE(boardChoice);
  EXPECT_EQ(boardChoice->targets.size(), 2u);
  // Characters come before the stage, so the stage is at index 1 and is labelled with its card
  // name.
  EXPECT_EQ(boardChoice->targets[1].label, "Their stage");

  const EffectDefinition stage({.type = EffectType::boardMoveEffect, .target = EffectTarget::opponentStage,
                                .selectionKey = "pick", .selectionMode = EffectSelectionMode::upTo,
                                .boardMoveKind = EffectBoardMoveKind::ko});
  const auto stageChoice = detail::simpleStageChoice(state, pendingFor({stage}), {stage});
  ASSERT_TRUE(stageChoice);
  EXPECT_EQ(stageChoice->label, "Choose a Stage");
  // p2 has a Character as well, but a target of opponentStage narrows the same K.O. to the stage
  // alone.
  ASSERT_EQ(stageChoice->targets.size(), 1u);
  EXPECT_EQ(stageChoice->targets[0].ownerPlayerId, "p2");
}

}  // namespace engine_pending_choice_life_deck_test
}  // namespace zelk::engine
