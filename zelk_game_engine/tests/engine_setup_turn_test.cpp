/*
 * Exercises a match from creation through the opening hand decisions and into the turn cycle,
 * checking the states, log lines and errors the engine gives back. States are values: a test
 * creates or builds one, passes it with an action to GameEngine::apply, and inspects the new
 * state, or for a refusal the unchanged one. Matches reach play in a fixed order: create, p1's
 * hand decision, p2's hand decision, then phase by phase to main. Tests that need an unusual board
 * skip that path and use a TestStateBuilder followed by copyWith. Shuffles are checked against
 * detail::shuffle and a local copy of the seed arithmetic, so a change to the engine's random
 * sequence shows up here.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/engine_internal.h"
#include "support/main_road_fixtures.h"

namespace zelk::engine {
namespace engine_setup_turn_test {

using testing::actionOf;
using testing::markerEffect;
using testing::plainCharacter;
using testing::staticAbility;
using testing::testRegistry;
using testing::TestStateBuilder;
using testing::vanillaLoadout;
using testing::vanillaSetup;

// A builder whose players each hold a deck, so that no deck-out ends the match.
TestStateBuilder withDecks() {
  TestStateBuilder builder;
  for (const char* player : {"p1", "p2"}) {
    // Three cards leave room for the draws a turn change brings while keeping the decks from
    // running out.
    for (int i = 0; i < 3; ++i) builder.deck(player, plainCharacter("TC-399", "Deck card"));
  }
  return builder;
}

// This is 2 to the power 31, so a reduced seed lies between 0 and 2147483647. The 64-bit type
// matters: the product in advance stays below 2 to the power 62 for such seeds and small offsets,
// which would overflow 32 bits.
constexpr std::int64_t modulus = 2147483648;

// Mirrors the engine's seed step so that expected seeds can be worked out independently. For
// example, seed 1 with offset 0 gives 1103515245 + 12345 = 1103527590, already below the modulus.
// The offset differs by use: the tests below pass 51 after a 50-card creation shuffle and 57 after
// a mulligan.
std::int64_t advance(std::int64_t seed, std::int64_t offset) {
  const std::int64_t next = ((seed + offset) * 1103515245 + 12345) % modulus;
  // A result of 0 is replaced by 1, so an advanced seed is never 0. A seed of 0 can still enter as
  // the starting value, which the shuffle test covers.
  return next == 0 ? 1 : next;
}

// Supplies the test registry, so card ids resolve against the fixtures' cards unless the setup
// carries its own definitions.
GameState create(const MatchSetup& setup) { return GameEngine::createMatch(setup, testRegistry()); }

// Applies an action that is expected to succeed and returns the resulting state for chaining. A
// refusal is reported with the engine's message, but the test carries on, because a gtest ASSERT
// cannot be used in a function that returns a value.
GameState applyOk(const GameState& state, const GameAction& action) {
  const GameResult result = GameEngine::apply(state, action);
  EXPECT_TRUE(result.accepted) << (result.error ? result.error->message : "");
  return result.state;
}

// Both players keep: turn 1, the refresh phase, p1 active.
GameState startedMatch(const MatchSetup& setup = vanillaSetup()) {
  // The order is fixed: p1 decides first, and a decision by p2 at this point would be refused with
  // "wrong_setup_player".
  GameState state = applyOk(create(setup), actionOf(GameActionType::keepOpeningHand, "p1"));
  return applyOk(state, actionOf(GameActionType::keepOpeningHand, "p2"));
}

// Steps the active player through the remaining phases until main. The state must have an active
// player, nothing pending and no combat, because a refused advance returns the same state and the
// phase would not move on.
GameState advanceToMain(GameState state) {
  // The id is copied out before the loop, since state is overwritten on each step. The active
  // player does not change between refresh and main, so one copy serves the whole walk.
  const std::string active = *state.activePlayerId;
  while (state.phase != GamePhase::main) state = applyOk(state, actionOf(GameActionType::advancePhase, active));
  return state;
}

TEST(MatchCreation, RequiresExactlyTwoPlayers) {
  // One player and three players sit on either side of the required two.
  for (const int count : {1, 3}) {
    MatchSetup setup = vanillaSetup();
    std::vector<PlayerLoadout> players;
    // Ids run from "p1" upwards and are distinct, so the count is the sole reason for refusal and
    // not a repeated player.
    for (int i = 0; i < count; ++i) players.push_back(vanillaLoadout("p" + std::to_string(i + 1)));
    setup.players = ImmutableList<PlayerLoadout>(players);
    try {
      (void)create(setup);
      // Reached when no exception was thrown. The catch form is used instead of EXPECT_THROW
      // because the argument name, message and value of the error are checked too.
      FAIL() << "accepted " << count << " players";
    } catch (const ArgumentError& error) {
      EXPECT_EQ(error.argumentName(), "players");
      EXPECT_EQ(error.message(), "Exactly two players are required.");
      // The offending value is reported as text, here the player count: "1" or "3".
      EXPECT_EQ(error.invalidValue(), std::to_string(count));
    }
  }
}

TEST(MatchCreation, RefusesPlayersAndDecksTheMatchCannotTellApartOrPlay) {
  struct Case {
    const char* name;
    MatchSetup setup;
    std::string argument;
    // Empty when the error carries no value, as for a player whose id is the empty string.
    std::optional<std::string> value;
  };
  // Builds one faulty setup from a valid one, so that each case differs from an accepted match
  // just by the change it makes.
  const auto with = [](auto change) {
    MatchSetup setup = vanillaSetup();
    change(setup);
    return setup;
  };
  // Adds the card to 49 ordinary ones, keeping the deck at the usual 50 so that its size cannot be
  // what is refused. pushBack returns a new list, hence the assignment back.
  const auto deckWith = [](const std::string& cardId) {
    PlayerLoadout loadout = vanillaLoadout("p2", 49);
    loadout.mainDeckIds = loadout.mainDeckIds.pushBack(cardId);
    return loadout;
  };
  const std::vector<Case> cases{
      {"same player twice", with([](MatchSetup& s) { s.players = {vanillaLoadout("p1"), vanillaLoadout("p1")}; }),
       "players", "p1"},
      {"empty player id", with([](MatchSetup& s) { s.players = {vanillaLoadout("p1"), vanillaLoadout("")}; }),
       "players", std::nullopt},
      {"first player outside the match", with([](MatchSetup& s) { s.firstPlayerId = "nobody"; }), "firstPlayerId",
       "nobody"},
      {"unknown-card placeholder in a deck",
       with([&](MatchSetup& s) { s.players = {vanillaLoadout("p1"), deckWith(std::string(unknownCardId))}; }),
       "mainDeckIds", std::string(unknownCardId)},
      {"Leader in a deck", with([&](MatchSetup& s) { s.players = {vanillaLoadout("p1"), deckWith("TL-001")}; }),
       "mainDeckIds", "TL-001"},
  };
  for (const Case& c : cases) {
    try {
      (void)create(c.setup);
      // ADD_FAILURE records the problem without leaving the test, so the remaining cases still
      // run; FAIL would return at the first one.
      ADD_FAILURE() << "accepted: " << c.name;
    } catch (const ArgumentError& error) {
      EXPECT_EQ(error.argumentName(), c.argument) << c.name;
      EXPECT_EQ(error.invalidValue(), c.value) << c.name;
    }
  }
  // A deck card without a definition is still accepted until a step looks it up.
  EXPECT_NO_THROW((void)create(with([&](MatchSetup& s) { s.players = {vanillaLoadout("p1"), deckWith("TX-404")}; })));
}

// The deck check a caller runs before asking for a match is the one match creation applies.
TEST(MatchCreation, NamesTheFirstDeckCardNoMatchMayDealAsMatchCreationRefusesIt) {
  struct Case {
    const char* name;
    std::vector<std::string> deck;
    std::vector<CardDefinition> definitions;
    // Holds the card and the reason it cannot be dealt, or nothing when the deck is acceptable.
    std::optional<UnplayableDeckCard> expected;
  };
  using Reason = UnplayableDeckCardReason;
  // The definitions that come with a setup take precedence over the built-in cards, in both
  // directions: TX-1 is refused because the setup makes it a Leader, while TW01-002, a built-in
  // Leader, passes once it is redefined as a Character. An id nobody defines is not refused here.
  const std::vector<Case> cases{
      {"Characters only", {"TW01-011", "TW01-011"}, {}, std::nullopt},
      {"a built-in Leader", {"TW01-011", "TW01-002", "TW01-003"}, {}, UnplayableDeckCard{"TW01-002", Reason::leader}},
      {"the placeholder", {std::string(unknownCardId)}, {},
       UnplayableDeckCard{std::string(unknownCardId), Reason::unknownCardPlaceholder}},
      {"a Leader the deck defines",
       {"TX-1"},
       {CardDefinition::leader({.id = "TX-1", .name = "Made up", .power = 5000, .life = 5})},
       UnplayableDeckCard{"TX-1", Reason::leader}},
      {"a Character the deck defines over a Leader", {"TW01-002"}, {plainCharacter("TW01-002", "Redefined")},
       std::nullopt},
      {"a card without a definition", {"TX-404"}, {}, std::nullopt},
  };
  for (const Case& c : cases) {
    PlayerLoadout loadout = vanillaLoadout("p2", 0);
    loadout.mainDeckIds = ImmutableList<std::string>(c.deck);
    const ImmutableList<CardDefinition> definitions(c.definitions);
    // The same loadout and definitions go through the check and then through match creation, so
    // the two cannot drift apart: a named card must go with an ArgumentError, and no card with a
    // successful creation.
    EXPECT_EQ(GameEngine::unplayableDeckCard(loadout, definitions), c.expected) << c.name;
    MatchSetup setup = vanillaSetup();
    setup.players = {vanillaLoadout("p1"), loadout};
    // Without this the match would not see the redefined cards, and the two redefinition cases
    // would be judged by the built-in ones.
    setup.cardDefinitions = definitions;
    if (c.expected) {
      EXPECT_THROW((void)GameEngine::createMatch(setup), ArgumentError) << c.name;
    } else {
      // createMatch is called directly here and not through create, because unplayableDeckCard is
      // not given the test registry either.
      EXPECT_NO_THROW((void)GameEngine::createMatch(setup)) << c.name;
    }
  }
}

TEST(MatchCreation, NumbersDeckLeaderAndDonInstances) {
  // Seed 7 with six cards: five are dealt to the hand and one stays in the deck, so ids have to be
  // gathered from both.
  const GameState state = create(vanillaSetup(7, 6));
  const GamePlayer& p1 = state.playerById("p1");
  std::vector<std::string> ids;
  for (const auto& card : p1.hand) ids.push_back(card.instanceId);
  for (const auto& card : p1.deck) ids.push_back(card.instanceId);
  // The shuffle makes the order unpredictable, so the ids are compared sorted. Six cards keep the
  // numbers to one digit; as text, "p1:deck:10" would sort before "p1:deck:2".
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<std::string>{"p1:deck:1", "p1:deck:2", "p1:deck:3", "p1:deck:4", "p1:deck:5",
                                           "p1:deck:6"}));
  EXPECT_EQ(p1.leader.card.instanceId, "p1:leader");
  ASSERT_EQ(p1.donDeck.size(), 10u);
  // Unlike the main deck, the DON!! deck is checked in its numbered order, from 1 at the front to
  // 10 at the back.
  EXPECT_EQ(p1.donDeck.front().id, "p1:don:1");
  EXPECT_EQ(p1.donDeck.back().id, "p1:don:10");
}

TEST(MatchCreation, ShufflesEachDeckFromTheSeedAndAdvancesIt) {
  // A positive seed whose low 31 bits are 0 starts from 0: its first shuffle runs as from 1,
  // the advance after it from 0.
  for (const std::int64_t given : {std::int64_t{7}, modulus, 3 * modulus}) {
    SCOPED_TRACE(given);
    const GameState state = create(vanillaSetup(given, 50));
    // Only the low 31 bits count: 7 stays 7, while the modulus and three times the modulus both
    // become 0.
    std::int64_t seed = given % modulus;
    // Players are handled in match order with one running seed, so the second deck's shuffle
    // depends on the first having been advanced already.
    for (const auto& player : state.players) {
    std::vector<GameCard> ordered;
    for (int n = 1; n <= 50; ++n) {
      // Rebuilds the deck as it stood before shuffling, numbered from 1, because the result of a
      // seeded shuffle depends on the input order.
      ordered.push_back(GameCard{.instanceId = player.playerId + ":deck:" + std::to_string(n), .publicId = "TC-001",
                                 .ownerPlayerId = player.playerId});
    }
    // The opening hand comes off the top, so the hand followed by the deck restores the full
    // shuffled order of 50 cards.
    std::vector<GameCard> dealt = player.hand.vector();
    dealt.insert(dealt.end(), player.deck.begin(), player.deck.end());
    EXPECT_EQ(dealt, detail::shuffle(ImmutableList<GameCard>(ordered), seed).vector());
    // One advance per deck, with offset 51 for these 50 cards. After the loop the seed has
    // advanced twice and must match the one the state keeps for later shuffles.
    seed = advance(seed, 51);
    }
    EXPECT_EQ(state.seedState, seed);
  }
  // Seeds 0 and 1 shuffle the first deck alike, but the advance starts from different numbers, so
  // the kept seeds part ways.
  EXPECT_NE(create(vanillaSetup(modulus)).seedState, create(vanillaSetup(1)).seedState);
}

TEST(MatchCreation, ReadsSeedsBelowOneAsOneAndKeepsTheLowBitsOfLargeSeeds) {
  const GameState one = create(vanillaSetup(1));
  // Whole states are compared, so hands, decks and the kept seed must all agree, not just the
  // first deck's order.
  EXPECT_EQ(create(vanillaSetup(0)), one);
  EXPECT_EQ(create(vanillaSetup(-5)), one);
  // 2147483648 + 9 leaves 9 once reduced, so both setups give the same match.
  EXPECT_EQ(create(vanillaSetup(modulus + 9)), create(vanillaSetup(9)));
  EXPECT_EQ(create(vanillaSetup(9)), create(vanillaSetup(9)));
  // Guards against a shuffle that ignores its seed, which would satisfy every equality above.
  EXPECT_NE(create(vanillaSetup(9)).playerById("p1").hand, one.playerById("p1").hand);
}

TEST(MatchCreation, GivesAnUnknownLeaderDefaultValues) {
  MatchSetup setup = vanillaSetup();
  // TX-404 has no definition. Creation does not fail on it but falls back to 5000 power, 5 life
  // and a ten-card DON!! deck.
  setup.players = {vanillaLoadout("p1", 50, "TX-404"), vanillaLoadout("p2")};
  const GamePlayer& p1 = create(setup).playerById("p1");
  EXPECT_EQ(p1.leader.basePower, 5000);
  EXPECT_EQ(p1.startingLife, 5);
  EXPECT_EQ(p1.donDeck.size(), 10u);
}

TEST(MatchCreation, SizesTheDonDeckFromTheLeadersMarker) {
  struct Case {
    std::int64_t amount;
    std::size_t donCards;
  };
  // An amount of 6 gives six DON!! cards, while an amount of 0 does not empty the deck but leaves
  // it at the usual ten.
  for (const Case c : {Case{6, 6}, Case{0, 10}}) {
    MatchSetup setup = vanillaSetup();
    // Reusing the id TL-001 replaces the ordinary Leader for this match. Its life of 4 differs
    // from the default 5, so the check on startingLife shows that this definition was really used.
    setup.cardDefinitions = {CardDefinition::leader(
        {.id = "TL-001", .name = "Small DON!! deck", .power = 5000, .life = 4,
         .abilities = {staticAbility("don-deck", {markerEffect("donDeckSize", c.amount)})}})};
    const GamePlayer& p1 = create(setup).playerById("p1");
    EXPECT_EQ(p1.donDeck.size(), c.donCards);
    EXPECT_EQ(p1.donDeck.back().id, "p1:don:" + std::to_string(c.donCards));
    EXPECT_EQ(p1.startingLife, 4);
  }
}

TEST(Setup, DealsOpeningHandsAtCreation) {
  const GameState state = create(vanillaSetup());
  for (const auto& player : state.players) {
    EXPECT_EQ(player.hand.size(), 5u);
    // 50 cards less the opening five.
    EXPECT_EQ(player.deck.size(), 45u);
  }
  EXPECT_EQ(state.eventLog, RuleLogLines{"Opening hands drawn."});
  // Dealing does not end setup; both players still have to decide on their hands.
  EXPECT_EQ(state.status, GameStatus::setup);
}

// Hands no deck can fill count as drawn: the decisions go on and the deck-out decides.
TEST(Setup, EmptyDecksLeaveSetupAndTheDeckOutDecides) {
  // With both decks empty nobody wins, so the match finishes without a winner. With just p1's deck
  // empty, p2 wins.
  struct Case {
    int p1Cards;
    int p2Cards;
    std::optional<std::string> winner;
  };
  for (const Case& c : {Case{0, 0, std::nullopt}, Case{0, 50, "p2"}}) {
    SCOPED_TRACE(std::to_string(c.p1Cards) + "/" + std::to_string(c.p2Cards));
    MatchSetup setup = vanillaSetup();
    setup.players = {vanillaLoadout("p1", c.p1Cards), vanillaLoadout("p2", c.p2Cards)};
    const GameState created = create(setup);
    EXPECT_EQ(created.playerById("p2").hand.size(), c.p2Cards > 0 ? 5u : 0u);
    // A player with no cards is still offered the hand decision; otherwise setup could never be
    // completed.
    EXPECT_FALSE(GameEngine::legalActions(created, "p1").empty());
    const GameState waiting = applyOk(created, actionOf(GameActionType::keepOpeningHand, "p1"));
    const GameState ended = applyOk(waiting, actionOf(GameActionType::keepOpeningHand, "p2"));
    // The result is settled as part of the second decision, with no further action needed.
    EXPECT_EQ(ended.status, GameStatus::finished);
    EXPECT_EQ(ended.winnerPlayerId, c.winner);
  }
}

TEST(Setup, ARejectedActionLeavesEvenAnUndealtOrEmptyStateAsItWas) {
  MatchSetup empty = vanillaSetup();
  empty.players = {vanillaLoadout("p1", 0), vanillaLoadout("p2", 0)};
  MatchSetup oneEmpty = vanillaSetup();
  oneEmpty.players = {vanillaLoadout("p1", 0), vanillaLoadout("p2", 50)};
  // Still to be dealt: the rule processing before the handler deals, and the refusal undoes it.
  TestStateBuilder withDeck = withDecks();
  const GameState undealt = withDeck.build().copyWith(
      {.status = GameStatus::setup, .setupStep = SetupStep::waitingForFirstPlayerMulligan, .phase = GamePhase::setup});
  // The default-constructed GameState has no players at all, so the refusal must also work where
  // no player can be looked up.
  for (const GameState& state : {create(empty), create(oneEmpty), GameState{}, undealt}) {
    for (const GameActionType type : {GameActionType::keepOpeningHand, GameActionType::takeMulligan,
                                      GameActionType::advancePhase, GameActionType::endTurn}) {
      // None of these is p1, who has the first decision, so all four action types must be refused
      // for each of them. The empty id checks that a missing player is treated as no match.
      for (const char* player : {"p2", "stranger", ""}) {
        const GameResult result = GameEngine::apply(state, actionOf(type, player));
        ASSERT_FALSE(result.accepted) << enumName(type) << " by '" << player << "'";
        // Compares the entire state, so any dealing, log line or seed change left over from a
        // refused action would be caught.
        EXPECT_EQ(result.state, state) << enumName(type) << " by '" << player << "'";
      }
    }
  }
}

TEST(Setup, WaitsForAStartOfGameStageSearchBeforeDealing) {
  MatchSetup setup = vanillaSetup();
  setup.cardDefinitions = {CardDefinition::leader(
      {.id = "TL-001", .name = "Stage seeker", .power = 5000, .life = 5,
       .abilities = {staticAbility("seek-stage",
                                   {markerEffect("deckEventCostLimitUnder2"),
                                    EffectDefinition({.type = EffectType::searchDeckAndMoveSelection,
                                                      .selectedDestination = EffectCardDestination::field})})}})};
  const GameState state = create(setup);
  // Two effects wait at the start, with p1's at the front of the queue.
  ASSERT_EQ(state.pendingEffects.size(), 2u);
  EXPECT_EQ(state.pendingEffects[0].ownerPlayerId, "p1");
  // Dealing is held back until the searches are resolved, so they work on a full deck and cannot
  // miss a card already drawn to the hand.
  EXPECT_TRUE(state.playerById("p1").hand.empty());
  const GameResult kept = GameEngine::apply(state, actionOf(GameActionType::keepOpeningHand, "p1"));
  ASSERT_TRUE(kept.error);
  EXPECT_EQ(kept.error->code, "pending_effect");
  EXPECT_EQ(kept.error->message, "Resolve start-of-game effects before opening hand decisions.");
}

// One refused action during or after setup. The name becomes part of the gtest name, so it must be
// unique and made of letters and digits.
struct SetupRejection {
  std::string name;
  // A function and not a ready state, so the match is created when the test runs and not while the
  // suite is being registered at program start.
  std::function<GameState()> state;
  GameAction action;
  std::string code;
  std::string message;
};

class SetupDecisionRejection : public ::testing::TestWithParam<SetupRejection> {};

TEST_P(SetupDecisionRejection, RefusesWithCodeAndMessage) {
  const SetupRejection& c = GetParam();
  const GameState state = c.state();
  const GameResult result = GameEngine::apply(state, c.action);
  ASSERT_TRUE(result.error);
  EXPECT_EQ(result.error->code, c.code);
  EXPECT_EQ(result.error->message, c.message);
  // A refusal hands back the state it was given, besides the error.
  EXPECT_EQ(result.state, state);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SetupDecisionRejection,
    ::testing::Values(
        SetupRejection{"afterSetup", [] { return startedMatch(); }, actionOf(GameActionType::keepOpeningHand, "p1"),
                       "not_setup", "Opening hand decisions are only available during setup."},
        SetupRejection{"secondPlayerFirst", [] { return create(vanillaSetup()); },
                       actionOf(GameActionType::takeMulligan, "p2"), "wrong_setup_player",
                       "It is not this player opening hand decision."},
        SetupRejection{"editedTrainingHand",
                       [] {
                         // Editing the hand is recorded per player id, so the flag is set directly
                         // here instead of playing through a training edit. It blocks a mulligan
                         // by p1, who would otherwise be the right player to decide.
                         MatchSetup setup = vanillaSetup();
                         setup.trainingMode = true;
                         return create(setup).copyWith(
                             {.trainingOpeningHandEditedPlayerIds = ImmutableList<std::string>{"p1"}});
                       },
                       actionOf(GameActionType::takeMulligan, "p1"), "invalid_training_action",
                       "Mulligan is unavailable after editing the opening hand."}),
    [](const auto& info) { return info.param.name; });

TEST(Setup, AMulliganReshufflesDeckAndHandFromTheSeed) {
  const GameState state = create(vanillaSetup());
  const GamePlayer& before = state.playerById("p1");
  const GameState after = applyOk(state, actionOf(GameActionType::takeMulligan, "p1"));
  // The returned hand goes behind the remaining deck: 45 cards, then 5. The order must match the
  // engine's, since the same seed on a differently ordered pile gives another result.
  std::vector<GameCard> pile = before.deck.vector();
  pile.insert(pile.end(), before.hand.begin(), before.hand.end());
  const auto shuffled = detail::shuffle(ImmutableList<GameCard>(pile), state.seedState).vector();
  const GamePlayer& p1 = after.playerById("p1");
  // The new hand is the first five cards of the reshuffled pile, leaving 45 in the deck again.
  EXPECT_EQ(p1.hand.vector(), std::vector<GameCard>(shuffled.begin(), shuffled.begin() + 5));
  EXPECT_EQ(p1.deck.size(), 45u);
  // The offset is the pile size of 50 plus 7, different from the 51 used at creation.
  EXPECT_EQ(after.seedState, advance(state.seedState, 50 + 7));
  EXPECT_EQ(after.setupStep, SetupStep::waitingForSecondPlayerMulligan);
  // The log text is shared by keeping and redrawing, so it does not tell which one the player
  // chose.
  EXPECT_EQ(after.eventLog.back(), "First player kept/redrew hand.");
}

TEST(Setup, TheSecondDecisionPlacesLifeAndStartsTurnOne) {
  const GameState waiting = applyOk(create(vanillaSetup()), actionOf(GameActionType::keepOpeningHand, "p1"));
  // Taken before the second decision, because placing life removes these cards from the deck.
  const GameCard topOfDeck = waiting.playerById("p2").deck.front();
  const GameCard fifth = waiting.playerById("p2").deck[4];
  const GameState started = applyOk(waiting, actionOf(GameActionType::keepOpeningHand, "p2"));

  const GamePlayer& p2 = started.playerById("p2");
  ASSERT_EQ(p2.life.size(), 5u);
  EXPECT_TRUE(std::none_of(p2.life.begin(), p2.life.end(), [](const LifeCard& life) { return life.faceUp; }));
  // Cards go from the deck to life in reverse: the top card of the deck ends at the back and the
  // fifth at the front. Five of the 45 cards leave, so 40 remain.
  EXPECT_EQ(p2.life.back().card, topOfDeck);
  EXPECT_EQ(p2.life.front().card, fifth);
  EXPECT_EQ(p2.deck.size(), 40u);
  EXPECT_EQ(started.status, GameStatus::inProgress);
  EXPECT_EQ(started.turnNumber, 1);
  EXPECT_EQ(started.phase, GamePhase::refresh);
  EXPECT_EQ(started.activePlayerId, "p1");
  EXPECT_EQ(started.eventLog.back(), "Life placed. Turn 1 begins.");
}

TEST(Turns, NoDecisionActionAdvancesOnlyTheForcedPhases) {
  const GameState refresh = startedMatch();
  const auto forced = GameEngine::nextNoDecisionAction(refresh);
  ASSERT_TRUE(forced);
  EXPECT_EQ(forced->type, GameActionType::advancePhase);
  EXPECT_EQ(forced->playerId, "p1");

  // Refresh and draw offer no choice and are advanced for the player. The DON!! phase stops this
  // while there are DON!! cards left to place.
  const GameState firstDraw = applyOk(refresh, *forced);
  EXPECT_TRUE(GameEngine::nextNoDecisionAction(firstDraw));
  const GameState don = applyOk(firstDraw, *GameEngine::nextNoDecisionAction(firstDraw));
  EXPECT_FALSE(GameEngine::nextNoDecisionAction(don));

  const GamePlayer& p1 = don.playerById("p1");
  // With an empty DON!! deck there is nothing to place, so the phase becomes a forced one again.
  const GameState noDon = don.copyWith({.players = detail::replacePlayer(
                                            don.players, p1.copyWith({.donDeck = ImmutableList<DonCard>{}}))});
  EXPECT_TRUE(GameEngine::nextNoDecisionAction(noDon));
  // The refresh phase was forced above, so adding a pending effect, or a combat in the check after
  // it, is what makes the answer change to none.
  const PendingEffect pending{.id = "p", .ownerPlayerId = "p1", .resolverPlayerId = "p1", .sourceCard = {},
                              .sourceZone = "leader", .ability = {.key = "k", .window = AbilityWindow::onPlay}};
  EXPECT_FALSE(GameEngine::nextNoDecisionAction(refresh.copyWith({.pendingEffects = ImmutableList<PendingEffect>{pending}})));
  EXPECT_FALSE(GameEngine::nextNoDecisionAction(refresh.copyWith(
      {.combat = CombatState{.attackerPlayerId = "p1", .defenderPlayerId = "p2", .attackerInstanceId = "p1:leader",
                             .targetInstanceId = "p2:leader", .step = CombatStep::attack}})));
}

TEST(Turns, TheFirstTurnSkipsTheDrawAndPlacesOneDonThenTheTurnPasses) {
  GameState state = advanceToMain(startedMatch());
  const auto& log = state.eventLog.vector();
  EXPECT_NE(std::find(log.begin(), log.end(), "Player p1 refreshes."), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "First player skips the first draw."), log.end());
  EXPECT_EQ(log.back(), "Player p1 adds 1 DON!!.");
  // Still the five opening cards, because turn 1 has no draw.
  EXPECT_EQ(state.playerById("p1").hand.size(), 5u);
  EXPECT_EQ(state.playerById("p1").costArea.size(), 1u);

  state = applyOk(state, actionOf(GameActionType::endTurn, "p1"));
  EXPECT_EQ(state.eventLog.back(), "Turn passes to p2.");
  EXPECT_EQ(state.activePlayerId, "p2");
  EXPECT_EQ(state.turnNumber, 2);
  state = advanceToMain(state);
  // The second player does draw on turn 2, going from 5 to 6 cards, and places two DON!! cards
  // where turn 1 placed one.
  EXPECT_EQ(state.playerById("p2").hand.size(), 6u);
  EXPECT_EQ(state.playerById("p2").costArea.size(), 2u);
  EXPECT_EQ(state.eventLog.back(), "Player p2 adds 2 DON!!.");
}

TEST(Turns, TheDonPhaseGivesThePlacedDonToAMarkedLeaderOnceDonIsOnTheField) {
  TestStateBuilder builder = withDecks();
  builder.leader("p1", CardDefinition::leader({.id = "TL-300", .name = "Giver", .power = 5000, .life = 5,
                                               .abilities = {staticAbility("give", {markerEffect(
                                                                                       "donPhaseGivePlacedDonToLeader")})}}));
  // The Leader's marker takes effect when DON!! is already on the field, so one card is put in the
  // cost area beforehand.
  builder.costAreaDon("p1", 1);
  // A later turn avoids the first turn's limit of a single DON!! card.
  builder.turnNumber = 3;
  GameState state = builder.build();
  const GamePlayer& p1 = state.playerById("p1");
  // The two DON!! cards are split: the first, number 8, is attached to the Leader and number 9
  // goes to the cost area, which grows from 1 to 2. The log still counts both as added.
  state = state.copyWith({.phase = GamePhase::don,
                          .players = detail::replacePlayer(
                              state.players, p1.copyWith({.donDeck = ImmutableList<DonCard>{DonCard{.id = "p1:don:8"},
                                                                      DonCard{.id = "p1:don:9"}}}))});
  const GameState after = applyOk(state, actionOf(GameActionType::advancePhase, "p1"));
  const GamePlayer& placed = after.playerById("p1");
  EXPECT_EQ(placed.leader.attachedDonIds, ImmutableList<std::string>{"p1:don:8"});
  EXPECT_EQ(placed.costArea.size(), 2u);
  EXPECT_EQ(placed.costArea.back().id, "p1:don:9");
  EXPECT_EQ(after.eventLog.back(), "Player p1 adds 2 DON!!.");
}

TEST(Turns, ARefreshLeavesACardFlaggedToSkipItRestedOnce) {
  TestStateBuilder builder;
  // The changes through this reference are all finished before the second character is added to
  // the builder.
  BoardCard& kept = builder.character("p1", plainCharacter("TC-300", "Kept"));
  kept.rested = true;
  kept.skipNextRefreshActive = true;
  builder.attachDon("p1", kept, 1);
  builder.character("p1", plainCharacter("TC-301", "Readied")).rested = true;
  const GameState state = builder.build().copyWith({.phase = GamePhase::refresh});

  // Calls the refresh step on its own, so that it can be run twice in a row without playing a turn
  // in between.
  const GameState refreshed = detail::runRefresh(state, "p1");
  const GamePlayer& p1 = refreshed.playerById("p1");
  EXPECT_TRUE(p1.characters[0].rested);
  // The flag is used up by the refresh it blocks, which is why the second run below readies the
  // card.
  EXPECT_FALSE(p1.characters[0].skipNextRefreshActive);
  EXPECT_FALSE(p1.characters[1].rested);
  // The DON!! attached to the kept card returns to the cost area and is readied, even though the
  // card itself stays rested.
  ASSERT_EQ(p1.costArea.size(), 1u);
  EXPECT_FALSE(p1.costArea[0].rested);
  EXPECT_FALSE(detail::runRefresh(refreshed, "p1").playerById("p1").characters[0].rested);
}

TEST(Turns, AModifierMadeInTheEndingTurnLastsUntilTheEndOfThatPlayersNextTurn) {
  // Both modifiers expire at the end of a p1 turn but differ in the turn they were made: the 1000
  // in turn 3, the 500 in turn 2.
  const BoardCard card{.card = {.instanceId = "c", .publicId = "TC-001", .ownerPlayerId = "p1"},
                       .basePower = 3000,
                       .powerModifiersUntilTurnEnd = {
                           TurnEndPowerModifier{.amount = 1000, .expiresAtEndOfTurnPlayerId = "p1", .createdTurnNumber = 3},
                           TurnEndPowerModifier{.amount = 500, .expiresAtEndOfTurnPlayerId = "p1", .createdTurnNumber = 2}}};
  // When turn 3 ends, the 500 goes and the 1000 stays, since it was created in that very turn.
  const BoardCard afterTurnThree = detail::clearTurnModifiers(card, 3, "p1");
  ASSERT_EQ(afterTurnThree.powerModifiersUntilTurnEnd.size(), 1u);
  EXPECT_EQ(afterTurnThree.powerModifiersUntilTurnEnd[0].amount, 1000);
  // The end of p2's turn 4 leaves it alone because it is tied to p1. It is removed when p1's next
  // turn, number 5, ends.
  EXPECT_EQ(detail::clearTurnModifiers(afterTurnThree, 4, "p2").powerModifiersUntilTurnEnd.size(), 1u);
  EXPECT_TRUE(detail::clearTurnModifiers(afterTurnThree, 5, "p1").powerModifiersUntilTurnEnd.empty());
}

TEST(Turns, AnExtraTurnKeepsThePlayerActiveAndIsConsumed) {
  TestStateBuilder builder = withDecks();
  builder.turnNumber = 4;
  // p1 is queued for an extra turn. The turn number still rises, from 4 to 5, but the player stays
  // the same and the entry leaves the queue, so the extra turn is granted once.
  const GameState state = builder.build().copyWith({.extraTurnPlayerIds = ImmutableList<std::string>{"p1"}});
  const GameState next = applyOk(state, actionOf(GameActionType::endTurn, "p1"));
  EXPECT_EQ(next.activePlayerId, "p1");
  EXPECT_EQ(next.turnNumber, 5);
  EXPECT_TRUE(next.extraTurnPlayerIds.empty());
  EXPECT_EQ(next.eventLog.back(), "Turn passes to p1.");
}

TEST(Turns, EndOfTurnEffectsHoldTheTurnInTheEndPhase) {
  TestStateBuilder builder = withDecks();
  // The listener waits for an answer, so the effect cannot resolve by itself and the turn has to
  // stop in the end phase.
  builder.leader("p1", testing::listeningLeader("TL-310", {testing::waitingForAnswer(testing::listener(AbilityWindow::endOfTurn, "at-end"))}));
  const GameState ended = applyOk(builder.build(), actionOf(GameActionType::endTurn, "p1"));
  EXPECT_EQ(ended.phase, GamePhase::end);
  EXPECT_EQ(ended.activePlayerId, "p1");
  ASSERT_EQ(ended.pendingEffects.size(), 1u);
  EXPECT_EQ(ended.pendingEffects[0].simultaneousGroupId, "simultaneous-1-end-endOfTurnCheckpoint-p1-p1-1");

  GameAction answer = actionOf(GameActionType::resolvePendingEffect, "p1");
  // A choice is given as the pending effect's id followed by ":mode:" and the option, so it has to
  // be built from the id found in the held state. set returns a new map, hence the assignment
  // back.
  answer.selectedTargets = answer.selectedTargets.set("mode", ended.pendingEffects[0].id + ":mode:a");
  const GameState passed = applyOk(ended, answer);
  // Resolving the last effect completes the interrupted turn change; no second endTurn is sent.
  EXPECT_EQ(passed.activePlayerId, "p2");
  EXPECT_EQ(passed.phase, GamePhase::refresh);
}

TEST(Turns, ADeckThatBecameEmptyThisTurnLosesWhenTheTurnPasses) {
  TestStateBuilder builder;
  // Both decks hold a card when the turn ends, so the loss comes from the recorded fact that p1's
  // deck ran empty earlier in the turn and not from its present size.
  builder.deck("p1", plainCharacter("TC-320", "Refilled"));
  builder.deck("p2", plainCharacter("TC-320", "Refilled"));
  const GameState state =
      builder.build().copyWith({.deckBecameEmptyThisTurnPlayerIds = ImmutableList<std::string>{"p1"}});
  const GameState ended = applyOk(state, actionOf(GameActionType::endTurn, "p1"));
  EXPECT_EQ(ended.status, GameStatus::finished);
  EXPECT_EQ(ended.winnerPlayerId, "p2");
  EXPECT_EQ(ended.eventLog.back(), "A player loses because their deck became empty this turn.");
}

TEST(Turns, BattleKoProtectionUntilNextTurnEndsWhenItsOwnersTurnBegins) {
  TestStateBuilder builder;
  // Instance ids are copied out because the protection list refers to cards by id.
  const std::string mine = builder.character("p1", plainCharacter("TC-330", "Mine")).card.instanceId;
  const std::string theirs = builder.character("p2", plainCharacter("TC-331", "Theirs")).card.instanceId;
  // A card in each deck keeps a deck-out from ending the match before the protection is checked.
  builder.deck("p1", plainCharacter("TC-320", "Card"));
  builder.deck("p2", plainCharacter("TC-320", "Card"));
  const GameState state = builder.build().copyWith(
      {.battleKoProtectionUntilNextTurnInstanceIds = ImmutableList<std::string>{mine, theirs}});
  const GameState next = applyOk(state, actionOf(GameActionType::endTurn, "p1"));
  // Ending p1's turn starts p2's, so the entry for p2's card is dropped while p1's card stays
  // protected during the opponent's turn.
  EXPECT_EQ(next.battleKoProtectionUntilNextTurnInstanceIds, ImmutableList<std::string>{mine});
}

// One refused turn action by p1. The phase and the combat flag together describe the state it is
// tried in.
struct TurnRejection {
  std::string name;
  GamePhase phase;
  bool inBattle;
  GameActionType type;
  std::string code;
  std::string message;
};

class TurnActionRejection : public ::testing::TestWithParam<TurnRejection> {};

TEST_P(TurnActionRejection, RefusesWithCodeAndMessage) {
  const TurnRejection& c = GetParam();
  TestStateBuilder builder = withDecks();
  GameState state = builder.build().copyWith({.phase = c.phase});
  if (c.inBattle) {
    // A battle between the two Leaders, waiting at the block step, is enough to count as combat in
    // progress. In these cases the phase is main, so the battle and not the phase is what causes
    // the refusal.
    state = state.copyWith({.combat = CombatState{.attackerPlayerId = "p1", .defenderPlayerId = "p2",
                                                  .attackerInstanceId = "p1:leader", .targetInstanceId = "p2:leader",
                                                  .step = CombatStep::block}});
  }
  const GameResult result = GameEngine::apply(state, actionOf(c.type, "p1"));
  ASSERT_TRUE(result.error);
  EXPECT_EQ(result.error->code, c.code);
  EXPECT_EQ(result.error->message, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TurnActionRejection,
    ::testing::Values(
        TurnRejection{"advanceInBattle", GamePhase::main, true, GameActionType::advancePhase, "combat_in_progress",
                      "Finish combat before advancing the phase."},
        TurnRejection{"advanceInEnd", GamePhase::end, false, GameActionType::advancePhase, "bad_phase",
                      "This phase cannot be advanced with this action."},
        TurnRejection{"endOutsideMain", GamePhase::draw, false, GameActionType::endTurn, "bad_phase",
                      "A turn can only be ended during the Main phase."},
        TurnRejection{"endInBattle", GamePhase::main, true, GameActionType::endTurn, "combat_in_progress",
                      "Finish combat before ending the turn."}),
    [](const auto& info) { return info.param.name; });

TEST(Turns, MainPhaseActionsAreRefusedOutsideTheMainPhase) {
  TestStateBuilder builder;
  const GameState state = builder.build().copyWith({.phase = GamePhase::don});
  // The helper returns a result when the action must be refused and nothing when it may go ahead.
  // It is called directly, so the shared check is tested apart from any particular main phase
  // action.
  const auto rejected = detail::requireActiveMainNoPending(state, "p1");
  // Both levels are checked before they are dereferenced: that there is a refusal and that it
  // carries an error.
  ASSERT_TRUE(rejected && rejected->error);
  EXPECT_EQ(rejected->error->code, "bad_phase");
  EXPECT_EQ(rejected->error->message, "This action is only available during the Main phase.");
}

}  // namespace engine_setup_turn_test
}  // namespace zelk::engine
