#include <gtest/gtest.h>

#include "engine/engine_internal.h"
#include "game_engine.h"
#include "support/main_road_fixtures.h"

namespace zelk::engine {
namespace {

using testing::actionOf;
using testing::plainCharacter;
using testing::TestStateBuilder;
using testing::testRegistry;
using testing::vanillaSetup;

GameActionHint hintOf(GameActionType type, const std::string& playerId, const std::string& label) {
  return GameActionHint{.type = type, .playerId = playerId, .label = label};
}

GameActionHint advanceHint(const std::string& label, std::int64_t amount, const std::string& playerId = "p1") {
  GameActionHint hint = hintOf(GameActionType::advancePhase, playerId, label);
  hint.amount = amount;
  return hint;
}

GameActionHint playHint(const GameCard& card, const std::string& label) {
  GameActionHint hint = hintOf(GameActionType::playCard, "p1", label);
  hint.cardInstanceId = card.instanceId;
  return hint;
}

GameActionHint giveDonHint(const BoardCard& target, bool isLeader, const std::string& label) {
  GameActionHint hint = hintOf(GameActionType::giveDon, "p1", label);
  hint.targetInstanceId = target.card.instanceId;
  hint.targetIsLeader = isLeader;
  return hint;
}

GameState withDonDeck(const GameState& state, const std::string& playerId, int count) {
  std::vector<DonCard> deck;
  for (int i = 0; i < count; ++i) deck.push_back(DonCard{.id = playerId + ":don-deck:" + std::to_string(i)});
  const GamePlayer& player = state.playerById(playerId);
  return state.copyWith({.players = detail::replacePlayer(
                             state.players, player.copyWith({.donDeck = ImmutableList<DonCard>(std::move(deck))}))});
}

TEST(LegalActions, NobodyActsInAFinishedMatchNorAStrangerEver) {
  const GameState state = TestStateBuilder().build();
  const GameState finished = state.copyWith({.status = GameStatus::finished, .winnerPlayerId = "p2"});
  EXPECT_TRUE(GameEngine::legalActions(finished, "p1").empty());
  EXPECT_TRUE(GameEngine::legalActions(finished, "p2").empty());
  EXPECT_TRUE(GameEngine::legalActions(state, "p9").empty());
}

TEST(LegalActions, OnlyThePlayerWhoMustAnswerThePendingEffectMayAct) {
  const GameState state = TestStateBuilder().build();
  const PendingEffect waiting{.id = "pending-1", .ownerPlayerId = "p2", .resolverPlayerId = "p2",
                              .sourceCard = state.playerById("p2").leader.card, .sourceZone = "leader",
                              .ability = AbilityDefinition{.key = "answer", .window = AbilityWindow::onAttacked}};
  const GameState pending = state.copyWith({.pendingEffects = ImmutableList<PendingEffect>{waiting}});

  ASSERT_FALSE(GameEngine::legalActions(state, "p1").empty());
  EXPECT_TRUE(GameEngine::legalActions(pending, "p1").empty());

  // A start-of-game effect comes before the opening-hand decision.
  const GameState setup = GameEngine::createMatch(vanillaSetup(), testRegistry());
  PendingEffect startOfGame = waiting;
  startOfGame.ownerPlayerId = startOfGame.resolverPlayerId = "p1";
  const GameState setupPending = setup.copyWith({.pendingEffects = ImmutableList<PendingEffect>{startOfGame}});
  for (const auto& hint : GameEngine::legalActions(setupPending, "p1")) {
    EXPECT_NE(hint.type, GameActionType::keepOpeningHand);
  }
  EXPECT_TRUE(GameEngine::legalActions(setupPending, "p2").empty());
}

TEST(LegalActions, SetupOffersKeepAndMulliganToTheDecidingPlayerOnly) {
  const GameState first = GameEngine::createMatch(vanillaSetup(), testRegistry());
  EXPECT_EQ(GameEngine::legalActions(first, "p1"),
            (std::vector<GameActionHint>{hintOf(GameActionType::keepOpeningHand, "p1", "Keep"),
                                         hintOf(GameActionType::takeMulligan, "p1", "Mulligan")}));
  EXPECT_TRUE(GameEngine::legalActions(first, "p2").empty());

  const GameState second = GameEngine::apply(first, actionOf(GameActionType::keepOpeningHand, "p1")).state;
  EXPECT_TRUE(GameEngine::legalActions(second, "p1").empty());
  EXPECT_EQ(GameEngine::legalActions(second, "p2").size(), 2u);

  const GameState edited = second.copyWith({.trainingOpeningHandEditedPlayerIds = ImmutableList<std::string>{"p2"}});
  EXPECT_EQ(GameEngine::legalActions(edited, "p2"),
            (std::vector<GameActionHint>{hintOf(GameActionType::keepOpeningHand, "p2", "Keep")}));

  TestStateBuilder withDeck;
  withDeck.deck("p1", plainCharacter("TC-399", "Deck card"));
  const GameState undealt = withDeck.build().copyWith(
      {.status = GameStatus::setup, .setupStep = SetupStep::waitingForFirstPlayerMulligan, .phase = GamePhase::setup});
  EXPECT_TRUE(GameEngine::legalActions(undealt, "p1").empty());
}

TEST(LegalActions, DrawAndDonPhasesOfferTheirAmount) {
  const GameState state = TestStateBuilder().build();
  const GameState firstDraw = state.copyWith({.phase = GamePhase::draw});
  EXPECT_EQ(GameEngine::legalActions(firstDraw, "p1"), (std::vector<GameActionHint>{advanceHint("Skip draw", 0)}));
  const GameState laterDraw = firstDraw.copyWith({.turnNumber = 2, .activePlayerId = "p2"});
  EXPECT_EQ(GameEngine::legalActions(laterDraw, "p2"),
            (std::vector<GameActionHint>{advanceHint("Draw 1", 1, "p2")}));

  const GameState emptyDonDeck = state.copyWith({.phase = GamePhase::don});
  EXPECT_TRUE(GameEngine::legalActions(emptyDonDeck, "p1").empty());
  EXPECT_EQ(GameEngine::legalActions(withDonDeck(emptyDonDeck, "p1", 10), "p1"),
            (std::vector<GameActionHint>{advanceHint("Add 1 DON", 1)}));
  const GameState laterDon = withDonDeck(emptyDonDeck, "p2", 10).copyWith({.turnNumber = 2, .activePlayerId = "p2"});
  EXPECT_EQ(GameEngine::legalActions(laterDon, "p2"), (std::vector<GameActionHint>{advanceHint("Add 2 DON", 2, "p2")}));

  for (const GamePhase phase : {GamePhase::refresh, GamePhase::end}) {
    EXPECT_TRUE(GameEngine::legalActions(state.copyWith({.phase = phase}), "p1").empty());
  }
}

TEST(LegalActions, MainPhaseListsEndTurnThenPlaysThenDonForLeaderAndCharacters) {
  TestStateBuilder builder;
  builder.costAreaDon("p1", 2);
  builder.costAreaDon("p1", 1, true);
  const BoardCard first = builder.character("p1", plainCharacter("TC-200", "First"));
  const BoardCard second = builder.character("p1", plainCharacter("TC-201", "Second"));
  const GameCard affordable = builder.hand("p1", plainCharacter("TC-202", "Affordable", 2));
  const GameCard tooDear = builder.hand("p1", plainCharacter("TC-203", "Too Dear", 3));
  const GameCard event = builder.hand("p1", CardDefinition::event({.id = "TE-200", .name = "No Main", .cost = 0}));
  const GameCard free = builder.hand("p1", plainCharacter("TC-204", "Free", 0));
  const GameState state = builder.build();
  (void)tooDear, (void)event;

  EXPECT_EQ(GameEngine::legalActions(state, "p1"),
            (std::vector<GameActionHint>{
                hintOf(GameActionType::endTurn, "p1", "End Turn"),
                playHint(affordable, "Play Affordable"),
                playHint(free, "Play Free"),
                giveDonHint(state.playerById("p1").leader, true, "Give DON to Test Leader"),
                giveDonHint(first, false, "Give DON to First"),
                giveDonHint(second, false, "Give DON to Second"),
            }));
  EXPECT_TRUE(GameEngine::legalActions(state, "p2").empty());
}

TEST(LegalActions, MainPhaseAlwaysStartsWithEndTurnAndOffersPlaysOntoAFullField) {
  TestStateBuilder builder;
  for (int i = 0; i < 5; ++i) builder.character("p1", plainCharacter("TC-205", "Veteran"));
  const GameCard free = builder.hand("p1", plainCharacter("TC-206", "Free", 0));
  const GameState state = builder.build();

  EXPECT_EQ(GameEngine::legalActions(state, "p1"),
            (std::vector<GameActionHint>{hintOf(GameActionType::endTurn, "p1", "End Turn"),
                                         playHint(free, "Play Free")}));
  const GameState locked = state.copyWith({.characterPlayRestrictions = ImmutableList<CharacterPlayRestriction>{
                                               {.playerId = "p1", .sourceInstanceId = "p2:x", .minBaseCost = -1,
                                                .expiresAtEndOfTurnPlayerId = "p1"}}});
  EXPECT_EQ(GameEngine::legalActions(locked, "p1"),
            (std::vector<GameActionHint>{hintOf(GameActionType::endTurn, "p1", "End Turn")}));
}

}  // namespace
}  // namespace zelk::engine
