/*
 * Checks the training edits that a player may make to a running match, by sending them through
 * GameEngine::apply and comparing the result with the starting state. A test lays out cards with
 * TestStateBuilder, passes the builder through training(), wraps a payload with edit() or
 * applied(), and reads the returned GameResult. Applying an edit leaves the input state alone, so
 * several edits in one test can start from the same position. Refusals go through expectRefused,
 * which also demands an unchanged state. The table of refusals names cards by literal instance
 * ids, so it depends on the order in which crowded() builds them.
 */
#include <gtest/gtest.h>

#include "engine/engine_internal.h"
#include "game_engine.h"
#include "support/main_road_fixtures.h"

namespace zelk::engine {
namespace engine_training_test {

using testing::plainCharacter;
using testing::TestStateBuilder;

// Held as a function-local static, so the definition is built on first use and the returned
// reference stays good for the rest of the run. The last argument, 3000, comes back as basePower
// when a card of this kind is placed on the Field.
const CardDefinition& fighter() {
  static const CardDefinition card = plainCharacter("TC-10", "Fighter", 2, 3000);
  return card;
}

// Gives the tests a card that is a Stage, for the moves where the kind of card decides whether it
// may enter a zone.
const CardDefinition& harbour() {
  static const CardDefinition card = CardDefinition::stage({.id = "TS-10", .name = "Harbour", .cost = 1});
  return card;
}

// A training match; an empty deck gets one spare card, so that the rule state lets the
// match go on.
GameState training(const TestStateBuilder& builder) {
  // The state is a local copy of what the builder made, so switching training on here does not
  // touch the builder.
  GameState state = builder.build();
  state.trainingMode = true;
  // The loop below assigns to state, so it walks this separate copy of the list. Iterating over
  // state.players directly would replace the list while the loop was still reading it.
  const ImmutableList<GamePlayer> players = state.players;
  for (const auto& player : players) {
    // A deck that the test has filled stays exactly as it is. Tests that count on the deck size,
    // such as the one with a single card, rely on this.
    if (!player.deck.empty()) continue;
    // The id is made from the player id, so it needs no number from the builder: p1 gets
    // "p1:spare", which a later test uses literally.
    const GameCard spare{.instanceId = player.playerId + ":spare", .publicId = fighter().id,
                         .ownerPlayerId = player.playerId};
    // The replacement starts from state.players, not from the copy being walked. With two empty
    // decks, the second pass then keeps the spare that the first pass gave to the other player.
    state = state.copyWith({.players = detail::replacePlayer(state.players, player.copyWith({.deck = ImmutableList<GameCard>{spare}}))});
  }
  // The spare cards are made by hand above, so their definition is put into the match here too.
  // This covers a builder that was never given a fighter.
  state = state.copyWith({.cardDefinitions = state.cardDefinitions.set(fighter().id, fighter())});
  return state;
}

// Taking a vector lets a payload write its positions as plain braces, for example indices({0, 2}),
// with the literals becoming 64-bit values.
ImmutableList<std::int64_t> indices(std::vector<std::int64_t> values) {
  return ImmutableList<std::int64_t>(std::move(values));
}

// The acting player is p1 unless a test names another. The payload is taken by value and moved
// into the action, so a test can pass a named payload and go on using its own copy.
GameAction edit(TrainingActionData data, std::string playerId = "p1") {
  return GameAction{.type = GameActionType::training, .playerId = std::move(playerId), .trainingData = std::move(data)};
}

// Shorthand for an edit by p1. The new position is found only in the returned result; the state
// passed in is const and remains the baseline for comparisons.
GameResult applied(const GameState& state, TrainingActionData data) { return GameEngine::apply(state, edit(std::move(data))); }

// Keeps the order of the pile, so comparing two of these lists checks the position of each card as
// well as its presence.
std::vector<std::string> ids(const ImmutableList<GameCard>& cards) {
  std::vector<std::string> result;
  for (const auto& card : cards) result.push_back(card.instanceId);
  return result;
}

// The first check is an ASSERT because the next lines dereference result.error, which must not
// happen for an accepted edit. It leaves just this helper, so the calling test carries on. The
// last line compares the whole state: a refusal that had already written a log line or moved one
// card would fail here even with the right code and message.
void expectRefused(const GameResult& result, const GameState& state, const std::string& code, const std::string& message) {
  ASSERT_FALSE(result.accepted);
  EXPECT_EQ(result.error->code, code);
  EXPECT_EQ(result.error->message, message);
  EXPECT_EQ(result.state, state);
}

// The order shows where one action breaks two rules at once. The unknown player acts during combat
// and is told that the action is invalid, so the player is checked before the pending combat. The
// same state with p1 then gives pending_effect, which proves that the combat does block the edit.
TEST(TrainingGate, RefusesInItsOrder) {
  TestStateBuilder builder;
  builder.deck("p1", fighter());
  const GameState quiet = training(builder);
  const TrainingActionData draw{.operation = TrainingOperation::draw};
  GameState normal = quiet;
  normal.trainingMode = false;
  GameState fighting = quiet;
  // The combat is set directly on the state and stands at the block step, so an action is still
  // resolving. Its ids are read from the two Leaders in quiet, so it refers to cards that are
  // really in the match.
  fighting.combat = CombatState{.attackerPlayerId = "p1", .defenderPlayerId = "p2",
                                .attackerInstanceId = quiet.playerById("p1").leader.card.instanceId,
                                .attackerIsLeader = true,
                                .targetInstanceId = quiet.playerById("p2").leader.card.instanceId,
                                .targetIsLeader = true, .step = CombatStep::block};

  expectRefused(GameEngine::apply(normal, edit(draw)), normal, "training_unavailable",
                "Training tools are not available right now.");
  // This action has the training type but no trainingData. It gets the same code and message as an
  // edit outside training mode, although training is on here.
  expectRefused(GameEngine::apply(quiet, GameAction{.type = GameActionType::training, .playerId = "p1"}), quiet,
                "training_unavailable", "Training tools are not available right now.");
  expectRefused(GameEngine::apply(fighting, edit(draw, "stranger")), fighting, "invalid_training_action",
                "This Training action is invalid.");
  expectRefused(GameEngine::apply(fighting, edit(draw)), fighting, "pending_effect",
                "Training tools are unavailable while another action is resolving.");
}

// The builder is left empty, so p1's deck is the one spare card and the only possible order is the
// one it already has. The edit therefore changes nothing for the player, yet it is accepted and
// still adds its line to the log.
TEST(TrainingCommit, WritesTheLineForEveryAcceptedEdit) {
  const GameState state = training(TestStateBuilder());
  const GameResult result = applied(state, {.operation = TrainingOperation::reorderDeck,
                                            .orderedCardInstanceIds = {"p1:spare"}});
  ASSERT_TRUE(result.accepted);
  EXPECT_EQ(result.state.eventLog.back(), "Player p1 used Training tools.");
  EXPECT_EQ(result.state.playerById("p1"), state.playerById("p1"));
}

// The payload names c before a, the reverse of the order in which they were built, so a result in
// trash order would fail. The hand starts empty and must end as c, a.
TEST(TrainingCommit, GroupsSeveralArrivalsInAHandInPayloadOrder) {
  TestStateBuilder builder;
  const GameCard a = builder.trash("p1", fighter());
  const GameCard b = builder.trash("p1", fighter());
  const GameCard c = builder.trash("p1", fighter());
  const GameState state = training(builder);
  const GameResult moved = applied(state, {.operation = TrainingOperation::moveCard,
                                           .cardInstanceIds = {c.instanceId, a.instanceId},
                                           .sourceZone = TrainingCardZone::trash,
                                           .destinationZone = TrainingCardZone::hand});
  ASSERT_TRUE(moved.accepted);
  EXPECT_EQ(ids(moved.state.playerById("p1").hand), (std::vector<std::string>{c.instanceId, a.instanceId}));
  ASSERT_EQ(moved.state.pieceMotionIntents.size(), 2u);
  // The ordinal is looked up by card id, so the order of the intents in the list does not matter:
  // c, first in the payload, has ordinal 0 and a has 1.
  for (const auto& intent : moved.state.pieceMotionIntents) {
    EXPECT_EQ(intent.timingGroupId, "training-hand:p1");
    EXPECT_EQ(intent.timingOrdinal, intent.cardInstanceId == c.instanceId ? 0 : 1);
  }
  // A single arrival has nothing to be timed against, so its intent carries no group at all. This
  // edit starts again from state, where b is still in the trash.
  const GameResult single = applied(state, {.operation = TrainingOperation::moveCard, .cardInstanceIds = {b.instanceId},
                                            .sourceZone = TrainingCardZone::trash,
                                            .destinationZone = TrainingCardZone::hand});
  ASSERT_EQ(single.state.pieceMotionIntents.size(), 1u);
  EXPECT_FALSE(single.state.pieceMotionIntents[0].timingGroupId);
}

TEST(TrainingCommit, ADrawDuringSetupLeavesOnlyTheKeep) {
  // The match comes from createMatch because the opening hand decision must still be open, which
  // the builder's states do not offer. The lambda is called on the spot, so the setup can be
  // changed to training mode and still be passed as one argument.
  const GameState dealt = GameEngine::createMatch(
      [] {
        MatchSetup setup = testing::vanillaSetup();
        setup.trainingMode = true;
        return setup;
      }(),
      testing::testRegistry());
  const GameResult drawn = GameEngine::apply(dealt, edit({.operation = TrainingOperation::draw}));
  ASSERT_TRUE(drawn.accepted);
  EXPECT_EQ(drawn.state.trainingOpeningHandEditedPlayerIds, ImmutableList<std::string>{"p1"});
  // Six is the five cards dealt plus the one drawn by the edit.
  EXPECT_EQ(drawn.state.playerById("p1").hand.size(), 6u);
  // Once the opening hand has been edited, a mulligan must no longer be offered to p1.
  for (const auto& hint : GameEngine::legalActions(drawn.state, "p1")) {
    EXPECT_NE(hint.type, GameActionType::takeMulligan);
  }
  // This draw starts from the state after the first one. The player is already in the list and
  // must not be entered twice.
  const GameResult again = GameEngine::apply(drawn.state, edit({.operation = TrainingOperation::draw}));
  EXPECT_EQ(again.state.trainingOpeningHandEditedPlayerIds, ImmutableList<std::string>{"p1"});

  // The second half uses a match that is past setup. The same draw is accepted there, but the list
  // stays empty, since it records edits to opening hands only.
  TestStateBuilder builder;
  builder.deck("p1", fighter());
  const GameResult later = applied(training(builder), {.operation = TrainingOperation::draw});
  ASSERT_TRUE(later.accepted);
  EXPECT_TRUE(later.state.trainingOpeningHandEditedPlayerIds.empty());
}

// ---- refusals: every one leaves the state as it was

struct RefusalCase {
  // Becomes the last part of the test's name through the function at the end of the table.
  // GoogleTest needs these names to be unique and made of letters and digits, so a new case must
  // not use spaces or hyphens.
  const char* name;
  // Sent as p1 against the position from crowded(), so the ids and indices in it have to fit that
  // layout.
  TrainingActionData data;
  // The full text is compared. The error code has no field here because the cases in the table
  // share invalid_training_action.
  std::string message;
};

class TrainingRefusals : public ::testing::TestWithParam<RefusalCase> {};

// p1: Leader "p1:leader:1", deck card "p1:deck:3", hand cards "p1:hand:4" and
// "p1:hand:5", two Life cards, five Characters, a Stage and the active DON!! "p1:don:1" in
// the cost area; the DON!! deck is empty. p2's Leader is "p2:leader:2".
GameState crowded() {
  // The numbers in the ids follow the order of these calls. The Leaders take 1 and 2, so the deck
  // card gets 3 and the hand cards 4 and 5; building the hand first would shift them and
  // "p1:hand:5" would no longer be in the hand. New cards that the table does not name are best
  // added after the existing calls. DON!! are counted apart, starting at 1.
  TestStateBuilder builder;
  builder.deck("p1", fighter());
  builder.handCards("p1", 2);
  builder.lifeCards("p1", 2);
  // Five Characters fill the Field. The cases without a slot and with two newcomers need this,
  // because with free slots the cards would simply be placed.
  for (int i = 0; i < 5; ++i) builder.character("p1", fighter());
  builder.stage("p1", harbour());
  builder.costAreaDon("p1", 1);
  return training(builder);
}

// Each case builds its own position, so the cases do not depend on one another or on the order in
// which they run.
TEST_P(TrainingRefusals, NameWhatIsWrong) {
  const GameState state = crowded();
  expectRefused(applied(state, GetParam().data), state, "invalid_training_action", GetParam().message);
}

using Op = TrainingOperation;
using Zone = TrainingCardZone;

// Each case must reach the check it is named for, since an earlier check would answer with another
// message. LifeRepeated uses index 0, which exists, so the repeat is what is wrong. With two Life
// cards the indices are 0 and 1, so sourceIndex 2 is just out of range, and destinationIndex 3
// lies beyond even the place after the last card. RestingDon names a DON!! that is really in the
// cost area, but setBoardRested does not take that zone. ReorderShort sends no ids for a deck of
// one card.
INSTANTIATE_TEST_SUITE_P(
    Messages, TrainingRefusals,
    ::testing::Values(
        RefusalCase{"HandToHand", {.operation = Op::moveCard, .cardInstanceIds = {"p1:hand:4"}, .sourceZone = Zone::hand,
                                   .destinationZone = Zone::hand}, "That Training move is unavailable."},
        RefusalCase{"OutOfTheLeader", {.operation = Op::moveCard, .cardInstanceIds = {"p1:leader:1"},
                                       .sourceZone = Zone::leader, .destinationZone = Zone::hand},
                    "That Training move is unavailable."},
        RefusalCase{"LifeRepeated", {.operation = Op::moveCard, .sourceZone = Zone::life, .destinationZone = Zone::hand,
                                     .sourceIndices = indices({0, 0})}, "The selected Life card is invalid."},
        RefusalCase{"NoCards", {.operation = Op::moveCard, .sourceZone = Zone::hand, .destinationZone = Zone::trash},
                    "Select one or more distinct cards."},
        RefusalCase{"Gone", {.operation = Op::moveCard, .cardInstanceIds = {"nowhere"}, .sourceZone = Zone::hand,
                             .destinationZone = Zone::trash}, "The selected card is no longer in that zone."},
        RefusalCase{"DeckWithoutIndex", {.operation = Op::moveCard, .cardInstanceIds = {"p1:hand:4"},
                                         .sourceZone = Zone::hand, .destinationZone = Zone::deck},
                    "The Deck destination is invalid."},
        RefusalCase{"LifePastTheEnd", {.operation = Op::moveCard, .cardInstanceIds = {"p1:hand:4"},
                                       .sourceZone = Zone::hand, .destinationZone = Zone::life,
                                       .destinationIndex = 3}, "The Life destination is invalid."},
        RefusalCase{"CharacterAsStage", {.operation = Op::moveCard, .cardInstanceIds = {"p1:hand:4"},
                                         .sourceZone = Zone::hand, .destinationZone = Zone::stage},
                    "Only Stages can enter the Field."},
        RefusalCase{"FullFieldWithoutSlot", {.operation = Op::moveCard, .cardInstanceIds = {"p1:hand:4"},
                                             .sourceZone = Zone::hand, .destinationZone = Zone::character},
                    "The Character slot is invalid."},
        RefusalCase{"TwoIntoAFullField", {.operation = Op::moveCard, .cardInstanceIds = {"p1:hand:4", "p1:hand:5"},
                                          .sourceZone = Zone::hand, .destinationZone = Zone::character},
                    "Multiple Characters require enough empty Field slots."},
        RefusalCase{"EmptyDonDeck", {.operation = Op::addDon}, "The DON!! Deck is empty."},
        RefusalCase{"LeaderTwice", {.operation = Op::setBoardRested, .cardInstanceIds = {"p1:leader:1", "p1:leader:1"},
                                    .sourceZone = Zone::leader, .destinationRested = true},
                    "The selected Field cards are invalid."},
        RefusalCase{"NotTheLeader", {.operation = Op::setBoardRested, .cardInstanceIds = {"p1:hand:4"},
                                     .sourceZone = Zone::leader, .destinationRested = true},
                    "The selected Leader is invalid."},
        RefusalCase{"NotACharacter", {.operation = Op::setBoardRested, .cardInstanceIds = {"p1:hand:4"},
                                      .sourceZone = Zone::character, .destinationRested = true},
                    "A selected Character is invalid."},
        RefusalCase{"NotTheStage", {.operation = Op::setBoardRested, .cardInstanceIds = {"p1:hand:4"},
                                    .sourceZone = Zone::stage, .destinationRested = true},
                    "The selected Stage is invalid."},
        RefusalCase{"RestingDon", {.operation = Op::setBoardRested, .cardInstanceIds = {"p1:don:1"},
                                   .sourceZone = Zone::costAreaDon, .destinationRested = true},
                    "Select cards on the Field."},
        RefusalCase{"AttachedDonPose", {.operation = Op::setDonRested, .cardInstanceIds = {"p1:don:1"},
                                        .sourceZone = Zone::attachedDon, .destinationRested = true},
                    "The selected DON!! cards are invalid."},
        RefusalCase{"DonNotThere", {.operation = Op::setDonRested, .cardInstanceIds = {"p1:don:9"},
                                    .sourceZone = Zone::costAreaDon, .destinationRested = true},
                    "A selected DON!! is no longer in the Cost Area."},
        RefusalCase{"LifeFaceOutOfRange", {.operation = Op::toggleLifeFace, .sourceIndex = 2},
                    "The selected Life card is invalid."},
        RefusalCase{"DonFromTheDonDeck", {.operation = Op::moveDon, .cardInstanceIds = {"p1:don:1"},
                                          .sourceZone = Zone::donDeck, .destinationZone = Zone::costAreaDon},
                    "That Training DON!! move is unavailable."},
        RefusalCase{"DonNotInSource", {.operation = Op::moveDon, .cardInstanceIds = {"p1:don:9"},
                                       .sourceZone = Zone::costAreaDon, .destinationZone = Zone::donDeck},
                    "A selected DON!! is no longer in that zone."},
        RefusalCase{"DonWithoutTarget", {.operation = Op::moveDon, .cardInstanceIds = {"p1:don:1"},
                                         .sourceZone = Zone::costAreaDon, .destinationZone = Zone::attachedDon},
                    "Choose a Leader or Character."},
        RefusalCase{"DonOntoAStranger", {.operation = Op::moveDon, .cardInstanceIds = {"p1:don:1"},
                                         .sourceZone = Zone::costAreaDon, .destinationZone = Zone::attachedDon,
                                         .destinationTargetInstanceId = "p2:leader:2"},
                    "The DON!! attachment target is invalid."},
        RefusalCase{"ReorderShort", {.operation = Op::reorderDeck}, "The Deck order must contain every card exactly once."}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });


// ---- what the accepted edits do

TEST(TrainingPiles, ShuffleFromTheSeedAndLeaveTinyDecksAlone) {
  TestStateBuilder builder;
  for (int i = 0; i < 6; ++i) builder.deck("p1", fighter());
  GameState state = training(builder);
  // A fixed seed makes the expected order computable below with the engine's own helpers.
  state.seedState = 12345;
  const TrainingActionData shuffling{.operation = TrainingOperation::shuffleDeck};
  const GameResult once = applied(state, shuffling);
  ASSERT_TRUE(once.accepted);
  // The seed is advanced twice. For six cards the first step mixes in 6 + 17 = 23 and its result
  // drives the shuffle; the second starts from that result, mixes in 6 + 1 = 7, and is what the
  // match keeps. Changing either step changes the order of later shuffles for the same starting
  // seed.
  const std::int64_t seed = detail::nextSeed(12345, 6 + 17);
  EXPECT_EQ(once.state.playerById("p1").deck, detail::shuffle(state.playerById("p1").deck, seed));
  EXPECT_EQ(once.state.seedState, detail::nextSeed(seed, 6 + 1));
  // Repeating the edit on the untouched state gives the same deck, so the outcome depends on the
  // state alone.
  EXPECT_EQ(applied(state, shuffling).state.playerById("p1").deck, once.state.playerById("p1").deck);

  // One card cannot be reordered, so the edit is accepted and logged but must not use up a step of
  // the seed.
  TestStateBuilder tiny;
  tiny.deck("p1", fighter());
  const GameState small = training(tiny);
  const GameResult kept = applied(small, shuffling);
  ASSERT_TRUE(kept.accepted);
  EXPECT_EQ(kept.state.seedState, small.seedState);
  EXPECT_EQ(kept.state.playerById("p1").deck, small.playerById("p1").deck);
  EXPECT_EQ(kept.state.eventLog.back(), "Player p1 used Training tools.");
}

TEST(TrainingPiles, AddDonAndTurnLifeCards) {
  TestStateBuilder builder;
  // The last argument is the face: the first Life card starts face up and the second face down.
  // Starting with one of each lets the checks below tell turning a card over from setting its
  // face.
  builder.life("p1", fighter(), true);
  builder.life("p1", fighter(), false);
  GameState state = training(builder);
  GamePlayer p1 = state.playerById("p1");
  // The top DON!! is made rested on purpose. Adding it must take the front of the DON!! deck and
  // leave it active in the cost area, which the comparison with a DonCard holding only an id
  // confirms.
  state = state.copyWith({.players = detail::replacePlayer(
                              state.players, p1.copyWith({.donDeck = ImmutableList<DonCard>{{.id = "top", .rested = true},
                                                                                          {.id = "next"}}}))});
  const GameResult added = applied(state, {.operation = TrainingOperation::addDon});
  ASSERT_TRUE(added.accepted);
  EXPECT_EQ(added.state.playerById("p1").costArea, ImmutableList<DonCard>{DonCard{.id = "top"}});
  EXPECT_EQ(added.state.playerById("p1").donDeck.size(), 1u);

  // Reads the faces in Life order, so one comparison shows which cards turned and which stayed.
  const auto faces = [](const GameResult& result) {
    std::vector<bool> up;
    for (const auto& life : result.state.playerById("p1").life) up.push_back(life.faceUp);
    return up;
  };
  // Without lifeFaceUp each card is turned over separately, so up and down become down and up. The
  // next call gives lifeFaceUp as true, and both end face up whatever they were. The last call
  // uses the single sourceIndex instead of the list and turns just the second card.
  EXPECT_EQ(faces(applied(state, {.operation = TrainingOperation::toggleLifeFace, .sourceIndices = indices({0, 1})})),
            (std::vector<bool>{false, true}));
  EXPECT_EQ(faces(applied(state, {.operation = TrainingOperation::toggleLifeFace, .sourceIndices = indices({0, 1}),
                                  .lifeFaceUp = true})),
            (std::vector<bool>{true, true}));
  EXPECT_EQ(faces(applied(state, {.operation = TrainingOperation::toggleLifeFace, .sourceIndex = 1})),
            (std::vector<bool>{true, true}));
}

TEST(TrainingPiles, RestStateOfDonClearsItsSkipButNotTheCharacters) {
  TestStateBuilder builder;
  // The builder hands back a reference to the card it holds, so the flags set here are part of the
  // state that is built later.
  BoardCard& character = builder.character("p1", fighter());
  character.rested = true;
  character.skipNextRefreshActive = true;
  builder.costAreaDon("p1", 1, true);
  GameState state = training(builder);
  // p1 refers into state, which is replaced a few lines further down. The ids and the changed
  // player are therefore copied out first, and p1 must not be used after that assignment.
  const GamePlayer& p1 = state.playerById("p1");
  const std::string donId = p1.costArea[0].id;
  const std::string characterId = p1.characters[0].card.instanceId;
  GamePlayer skipping = p1.copyWith({.costArea = ImmutableList<DonCard>{{.id = donId, .rested = true,
                                                                         .skipNextRefreshActive = true}}});
  state = state.copyWith({.players = detail::replacePlayer(state.players, skipping)});

  const GameResult don = applied(state, {.operation = TrainingOperation::setDonRested, .cardInstanceIds = {donId},
                                         .sourceZone = TrainingCardZone::costAreaDon, .destinationRested = false});
  ASSERT_TRUE(don.accepted);
  // Comparing the whole card covers both flags: standing the DON!! up also removes
  // skipNextRefreshActive.
  EXPECT_EQ(don.state.playerById("p1").costArea[0], (DonCard{.id = donId}));
  const GameResult stood = applied(state, {.operation = TrainingOperation::setBoardRested,
                                           .cardInstanceIds = {characterId},
                                           .sourceZone = TrainingCardZone::character, .destinationRested = false});
  ASSERT_TRUE(stood.accepted);
  EXPECT_FALSE(stood.state.playerById("p1").characters[0].rested);
  // For a Character the same kind of edit changes only the rest state, and the skip set at the
  // start survives.
  EXPECT_TRUE(stood.state.playerById("p1").characters[0].skipNextRefreshActive);
}

TEST(TrainingMoves, PutCardsIntoTheDeckAndLifeInPayloadOrder) {
  TestStateBuilder builder;
  builder.deck("p1", fighter());
  const GameCard a = builder.hand("p1", fighter());
  const GameCard b = builder.hand("p1", fighter());
  const GameCard l0 = builder.life("p1", fighter());
  builder.life("p1", fighter());
  const GameCard l2 = builder.life("p1", fighter());
  const GameState state = training(builder);
  const GameCard deckCard = state.playerById("p1").deck[0];
  // The payload lists b before a, the reverse of the hand. Its destinationIndex is left unset here
  // and filled in for each pass of the loop.
  const TrainingActionData toDeck{.operation = TrainingOperation::moveCard, .cardInstanceIds = {b.instanceId, a.instanceId},
                                  .sourceZone = TrainingCardZone::hand, .destinationZone = TrainingCardZone::deck};
  // The deck has one card, so index 0 puts the newcomers in front of it and index 1, equal to the
  // deck size, puts them behind it. In both places they stay together as b, a.
  for (const std::int64_t index : {0, 1}) {
    TrainingActionData data = toDeck;
    data.destinationIndex = index;
    const GameResult result = applied(state, data);
    ASSERT_TRUE(result.accepted);
    const auto expected = index == 0 ? std::vector<std::string>{b.instanceId, a.instanceId, deckCard.instanceId}
                                     : std::vector<std::string>{deckCard.instanceId, b.instanceId, a.instanceId};
    EXPECT_EQ(ids(result.state.playerById("p1").deck), expected);
  }

  // The indices mean positions before anything is removed. Taking out card 0 first and then
  // counting again would leave no card at index 2, so the edit has to pick l0 and l2 from the
  // original three and leave the middle one.
  const GameResult fromLife = applied(state, {.operation = TrainingOperation::moveCard,
                                              .sourceZone = TrainingCardZone::life,
                                              .destinationZone = TrainingCardZone::trash, .sourceIndices = indices({0, 2})});
  ASSERT_TRUE(fromLife.accepted);
  EXPECT_EQ(ids(fromLife.state.playerById("p1").trash), (std::vector<std::string>{l0.instanceId, l2.instanceId}));
  EXPECT_EQ(fromLife.state.playerById("p1").life.size(), 1u);
}

TEST(TrainingMoves, PlaceCharactersAndStagesFreshAndReplaceWhatWasThere) {
  TestStateBuilder builder;
  // The work on first is finished before the next Character is added, so nothing here relies on
  // the reference outliving that call.
  BoardCard& first = builder.character("p1", fighter());
  builder.attachDon("p1", first, 2);
  first.rested = true;
  for (int i = 0; i < 2; ++i) builder.character("p1", fighter());
  const GameCard x = builder.hand("p1", fighter());
  const GameCard y = builder.hand("p1", fighter());
  const GameCard stage = builder.hand("p1", harbour());
  builder.stage("p1", harbour());
  const GameState state = training(builder);
  const GamePlayer& p1 = state.playerById("p1");

  // Leaving the Field: the card alone goes, its DON!! rest in the cost area.
  const GameResult left = applied(state, {.operation = TrainingOperation::moveCard,
                                          .cardInstanceIds = {p1.characters[0].card.instanceId},
                                          .sourceZone = TrainingCardZone::character,
                                          .destinationZone = TrainingCardZone::hand});
  ASSERT_TRUE(left.accepted);
  const GamePlayer& afterLeaving = left.state.playerById("p1");
  EXPECT_EQ(afterLeaving.hand.back(), p1.characters[0].card);
  // The cost area was empty before, so these two are the DON!! that had been attached to the
  // departed Character.
  ASSERT_EQ(afterLeaving.costArea.size(), 2u);
  EXPECT_TRUE(afterLeaving.costArea[0].rested && afterLeaving.costArea[1].rested);

  // Two newcomers on 3 Characters take slots 3 and 4, active.
  const GameResult two = applied(state, {.operation = TrainingOperation::moveCard,
                                         .cardInstanceIds = {y.instanceId, x.instanceId},
                                         .sourceZone = TrainingCardZone::hand,
                                         .destinationZone = TrainingCardZone::character});
  ASSERT_TRUE(two.accepted);
  const auto& characters = two.state.playerById("p1").characters;
  ASSERT_EQ(characters.size(), 5u);
  EXPECT_EQ(characters[3].card, y);
  EXPECT_EQ(characters[4].card, x);
  EXPECT_FALSE(characters[3].rested);
  // A newcomer gets its power from its definition and the current turn as the turn it was played,
  // just like a freshly played card.
  EXPECT_EQ(characters[3].basePower, 3000);
  EXPECT_EQ(characters[3].playedTurnNumber, state.turnNumber);
  // The group applies to intents of the card kind, so other kinds of motion are passed over.
  for (const auto& intent : two.state.pieceMotionIntents) {
    if (intent.kind == PieceMotionKind::card) {
      EXPECT_EQ(intent.timingGroupId, "training-character:p1");
    }
  }

  // Into an occupied slot: the old Character goes to the trash.
  const GameResult replaced = applied(state, {.operation = TrainingOperation::moveCard, .cardInstanceIds = {x.instanceId},
                                              .sourceZone = TrainingCardZone::hand,
                                              .destinationZone = TrainingCardZone::character, .boardSlotIndex = 0});
  ASSERT_TRUE(replaced.accepted);
  EXPECT_EQ(replaced.state.playerById("p1").characters[0].card, x);
  EXPECT_EQ(replaced.state.playerById("p1").trash.back(), p1.characters[0].card);

  // A Stage needs no slot, because a player has one place for it. The newcomer replaces the Stage
  // already there, which ends on top of the trash list.
  const GameResult staged = applied(state, {.operation = TrainingOperation::moveCard,
                                            .cardInstanceIds = {stage.instanceId},
                                            .sourceZone = TrainingCardZone::hand,
                                            .destinationZone = TrainingCardZone::stage});
  ASSERT_TRUE(staged.accepted);
  EXPECT_EQ(staged.state.playerById("p1").stage->card, stage);
  EXPECT_EQ(staged.state.playerById("p1").trash.back(), p1.stage->card);
}

TEST(TrainingMoves, AHiddenCardCannotEnterTheField) {
  TestStateBuilder builder;
  builder.hand("p1", fighter());
  GameState state = training(builder);
  GamePlayer p1 = state.playerById("p1");
  // The card has the id that stands for an unknown card, so nothing shows it to be a Character.
  const GameCard hidden{.instanceId = "hidden", .publicId = std::string(unknownCardId), .ownerPlayerId = "p1"};
  state = state.copyWith({.players = detail::replacePlayer(state.players, p1.copyWith({.hand = ImmutableList<GameCard>{hidden}}))});
  const TrainingActionData toField{.operation = TrainingOperation::moveCard, .cardInstanceIds = {"hidden"},
                                   .sourceZone = TrainingCardZone::hand, .destinationZone = TrainingCardZone::character};
  expectRefused(applied(state, toField), state, "invalid_training_action", "Only Characters can enter the Field.");
  // The same card may still go to the trash, where its kind does not matter. This shows that the
  // refusal above came from the destination and not from a card that could not be found.
  TrainingActionData toTrash = toField;
  toTrash.destinationZone = TrainingCardZone::trash;
  EXPECT_TRUE(applied(state, toTrash).accepted);
}

TEST(TrainingMoves, MoveDonBetweenCostAreaDeckAndCards) {
  TestStateBuilder builder;
  BoardCard& holder = builder.character("p1", fighter());
  builder.attachDon("p1", holder, 1);
  builder.costAreaDon("p1", 2, true);
  const GameState state = training(builder);
  const GamePlayer& p1 = state.playerById("p1");
  // A Character keeps just the ids of its attached DON!!, with no rest state. That is why moving
  // one back to the cost area has to settle whether it arrives active or rested.
  const std::string attached = p1.characters[0].attachedDonIds[0];
  const std::string first = p1.costArea[0].id;
  const std::string second = p1.costArea[1].id;

  // Both DON!! are rested and are named in reverse. They must enter the DON!! deck in payload
  // order, second then first, and lose their rested state on the way.
  const GameResult returned = applied(state, {.operation = TrainingOperation::moveDon, .cardInstanceIds = {second, first},
                                              .sourceZone = TrainingCardZone::costAreaDon,
                                              .destinationZone = TrainingCardZone::donDeck});
  ASSERT_TRUE(returned.accepted);
  EXPECT_EQ(returned.state.playerById("p1").donDeck,
            (ImmutableList<DonCard>{DonCard{.id = second}, DonCard{.id = first}}));
  EXPECT_TRUE(returned.state.playerById("p1").costArea.empty());

  // Covers the choice left open and the choice of rested. When destinationRested is unset the
  // DON!! arrives active, and in both cases it joins the end of the cost area, behind the two
  // already there.
  for (const std::optional<bool> rested : {std::optional<bool>{}, std::optional<bool>{true}}) {
    const GameResult detached = applied(state, {.operation = TrainingOperation::moveDon, .cardInstanceIds = {attached},
                                                .sourceZone = TrainingCardZone::attachedDon,
                                                .destinationZone = TrainingCardZone::costAreaDon,
                                                .destinationRested = rested});
    ASSERT_TRUE(detached.accepted);
    EXPECT_EQ(detached.state.playerById("p1").costArea.back(), (DonCard{.id = attached, .rested = rested.value_or(false)}));
    EXPECT_TRUE(detached.state.playerById("p1").characters[0].attachedDonIds.empty());
  }

  // Attaching goes the other way and needs a target card, here p1's own Leader. The Leader had no
  // DON!! before, so its list must hold exactly this one id.
  const GameResult given = applied(state, {.operation = TrainingOperation::moveDon, .cardInstanceIds = {first},
                                           .sourceZone = TrainingCardZone::costAreaDon,
                                           .destinationZone = TrainingCardZone::attachedDon,
                                           .destinationTargetInstanceId = p1.leader.card.instanceId});
  ASSERT_TRUE(given.accepted);
  EXPECT_EQ(given.state.playerById("p1").leader.attachedDonIds, ImmutableList<std::string>{first});
}
}  // namespace engine_training_test
}  // namespace zelk::engine
