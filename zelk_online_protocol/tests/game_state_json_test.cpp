#include "game_state_json.h"

#include "compact_game_state.h"
#include "compact_state_writer.h"
#include "game_engine.h"
#include "online_state_digest.h"
#include "pending_effect_json.h"

#include "support/match_state_samples.h"
#include "support/read_failure.h"
#include "support/self_play_harness.h"

#include <gtest/gtest.h>

namespace zelk::protocol {
namespace game_state_json_test {

using namespace engine;
using test::keysOf;
using test::objectFrom;
using test::readFailure;

// The state as a reader gives it back: the fields that stay on the rules machine start
// empty and the unknown-card definition comes first.
GameState asReadBack(const GameState& state) {
  GameState expected = state;
  expected.pendingResolutionDepth = 0;
  expected.cardsDrawnThisActionByPlayer = {};
  expected.deckBecameEmptyThisTurnPlayerIds = {};
  expected.characterKoThisTurnOwnerPlayerIds = {};
  expected.handTrashedByEffectThisTurnPlayerIds = {};
  expected.trashHandBattleKoProtectionThisTurnInstanceIds = {};
  expected.eventBaseCostsActivatedThisTurn = {};
  std::vector<std::pair<std::string, CardDefinition>> definitions{{"__UNKNOWN__", CardDefinition::unknown()}};
  for (const auto& entry : state.cardDefinitions) definitions.push_back(entry);
  expected.cardDefinitions = OrderedMap<std::string, CardDefinition>(std::move(definitions));
  return expected;
}

TEST(GameStateJson, AFullStateReadsBackEqualSaveTheFieldsThatStayOnTheRulesMachine) {
  auto state = test::midBattleState();
  state.pendingEffects = {state.pendingEffects[0].copyWith({.afterResolutionEventBaseCost = 4, .repeatRemaining = 3})};
  const auto json = gameStateToJson(state);
  EXPECT_EQ(json.size(), 47U);
  const auto read = gameStateFromJson(json);
  EXPECT_EQ(read, asReadBack(state));
  EXPECT_EQ(read.pendingEffects[0].repeatRemaining, 3);
  EXPECT_EQ(read.pendingEffects[0].afterResolutionEventBaseCost, 4);
  // Read twice, written once more: the text is stable.
  EXPECT_EQ(boost::json::serialize(gameStateToJson(read)), boost::json::serialize(gameStateToJson(gameStateFromJson(gameStateToJson(read)))));
}

// The highest pending number a match has queued travels with its state, so a reader's
// engine never gives an id twice; a state written before it was kept reads as knowing
// none, and its next id is numbered above its queued ones.
TEST(GameStateJson, TheLastPendingIdNumberReadsBackAndIsNoneWhereAbsent) {
  auto state = test::midBattleState();
  state.lastPendingIdNumber = 12;
  auto json = gameStateToJson(state);
  EXPECT_EQ(json.at("lastPendingIdNumber"), 12);
  EXPECT_EQ(gameStateFromJson(json), asReadBack(state));
  EXPECT_EQ(gameStateFromJson(objectFrom(boost::json::serialize(json))), asReadBack(state));

  json.erase("lastPendingIdNumber");
  auto older = asReadBack(state);
  older.lastPendingIdNumber = 0;
  EXPECT_EQ(gameStateFromJson(json), older);
}

// A vanilla match played by the engine, always taking the first legal action (other than
// conceding) of whoever may act, read back after every step.
TEST(GameStateJson, EveryStateOfAnEnginePlayedMatchReadsBack) {
  const auto leader = CardDefinition::leader({.id = "TL-001", .name = "Leader", .power = 5000, .life = 4});
  const auto guard = CardDefinition::character({.id = "TC-001", .name = "Guard", .cost = 1, .power = 3000,
                                                .counter = 1000, .keywords = ImmutableList<CardKeyword>(
                                                                     std::vector<CardKeyword>{CardKeyword::blocker})});
  const ImmutableList<std::string> deck(std::vector<std::string>(40, "TC-001"));
  const MatchSetup setup{.matchId = "played",
                         .players = {PlayerLoadout{"p1", "Ann", "TL-001", deck}, PlayerLoadout{"p2", "Bo", "TL-001", deck}},
                         .firstPlayerId = "p1",
                         .seed = 7,
                         .cardDefinitions = {leader, guard}};
  GameState state = GameEngine::createMatch(setup, OrderedMap<std::string, CardDefinition>{});
  int checked = 0;
  for (int step = 0; step < 60 && state.status != GameStatus::finished; ++step) {
    ASSERT_EQ(gameStateFromJson(gameStateToJson(state)), asReadBack(state)) << "step " << step;
    ++checked;
    std::optional<GameActionHint> hint;
    for (const char* player : {"p1", "p2"}) {
      for (const auto& offered : GameEngine::legalActions(state, player)) {
        if (!hint && offered.type != GameActionType::concede) hint = offered;
      }
    }
    // Phases without a decision are advanced as a session does it.
    if (!hint) hint = GameActionHint{.type = GameActionType::advancePhase, .playerId = *state.activePlayerId, .label = ""};
    const auto result = GameEngine::apply(state, GameAction{.type = hint->type,
                                                             .playerId = hint->playerId,
                                                             .cardInstanceId = hint->cardInstanceId,
                                                             .targetInstanceId = hint->targetInstanceId,
                                                             .targetIsLeader = hint->targetIsLeader,
                                                             .abilityKey = hint->abilityKey});
    ASSERT_TRUE(result.accepted) << enumName(hint->type);
    state = result.state;
  }
  EXPECT_GT(checked, 20);
}

GameState settled(GameState state) {
  while (const auto next = GameEngine::nextNoDecisionAction(state)) state = GameEngine::apply(state, *next).state;
  return state;
}

GameState applied(const GameState& state, const GameAction& action) {
  const auto result = GameEngine::apply(state, action);
  EXPECT_TRUE(result.accepted) << enumName(action.type) << ": " << (result.error ? result.error->message : "");
  return settled(result.state);
}

// The active player's phases up to the Main phase, advanced as a session does it.
GameState atMainPhase(GameState state) {
  for (int step = 0; step < 8 && state.phase != GamePhase::main; ++step) {
    state = applied(state, {.type = GameActionType::advancePhase, .playerId = *state.activePlayerId});
  }
  return state;
}

// A full state read back plays as the state it was written from, also where the rules run
// otherwise on a viewer's projection: a hand returned to the deck is dealt anew from the
// real cards, by the same shuffle, by either reader (the compact one as a replay's first
// state is written, with the built-in cards left out).
TEST(GameStateJson, AHandRedrawOnAStateReadBackDealsTheCardsItDealsOnTheStateAsPlayed) {
  const CardDefinition leader = GameEngine::builtInCardTable().at("P-001");
  const auto deckhand = CardDefinition::character({.id = "TC-001", .name = "Deckhand", .cost = 1, .power = 3000});
  std::vector<std::string> deck;
  for (int i = 0; i < 50; ++i) deck.push_back("TC-001");
  const MatchSetup setup{.matchId = "redraw",
                         .players = {PlayerLoadout{"p1", "Ann", "P-001", ImmutableList<std::string>(deck)},
                                     PlayerLoadout{"p2", "Bo", "P-001", ImmutableList<std::string>(deck)}},
                         .firstPlayerId = "p2",
                         .seed = 11,
                         .cardDefinitions = {leader, deckhand}};
  GameState state = settled(GameEngine::createMatch(setup, OrderedMap<std::string, CardDefinition>{}));
  for (const char* player : {"p2", "p1"}) {
    state = applied(state, {.type = GameActionType::keepOpeningHand, .playerId = player});
  }
  state = atMainPhase(applied(atMainPhase(state), {.type = GameActionType::endTurn, .playerId = "p2"}));
  ASSERT_EQ(state.activePlayerId, "p1");
  const auto& offered = GameEngine::legalActions(state, "p1");
  const auto redraw = std::find_if(offered.begin(), offered.end(),
                                   [](const GameActionHint& hint) { return hint.abilityKey == "p-001-main-redraw"; });
  ASSERT_NE(redraw, offered.end()) << "the Leader's redraw is offered";
  const GameAction activate{.type = redraw->type, .playerId = "p1", .cardInstanceId = redraw->cardInstanceId,
                            .abilityKey = redraw->abilityKey};
  const GameState played = applied(state, activate);
  ASSERT_EQ(played.playerById("p1").hand.size(), 7U);

  const auto compactForm = [](GameState written) {
    written.cardDefinitions = OrderedMap<std::string, CardDefinition>{{"TC-001", written.cardDefinitions.at("TC-001")}};
    return onlineCompactGameStateFromJson(onlineCompactGameStateToJson(written));
  };
  const struct {
    const char* reader;
    GameState read;
  } cases[] = {{"the full reader", gameStateFromJson(gameStateToJson(state))},
               {"the compact reader", compactForm(state)}};
  const auto cards = [](const ImmutableList<GameCard>& zone) {
    std::vector<std::string> named;
    for (const auto& card : zone) named.push_back(card.instanceId + " " + card.publicId);
    return named;
  };
  for (const auto& c : cases) {
    const GameState replayed = applied(c.read, activate);
    EXPECT_EQ(cards(replayed.playerById("p1").hand), cards(played.playerById("p1").hand)) << c.reader;
    EXPECT_EQ(cards(replayed.playerById("p1").deck), cards(played.playerById("p1").deck)) << c.reader;
    EXPECT_EQ(replayed.seedState, played.seedState) << c.reader;
  }
}

// The bytes of a fixed state, pinned by their length and hash: a faster writer must not
// change one of them.
TEST(GameStateJson, TheTextOfAFixedStateStaysTheSame) {
  auto state = test::midBattleState();
  auto players = std::vector<GamePlayer>(state.players.begin(), state.players.end());
  players[0].displayName = "A\"n\\n\n\x01\xc3\xa9";
  state.players = ImmutableList<GamePlayer>(std::move(players));
  const auto text = boost::json::serialize(gameStateToJson(state));
  EXPECT_EQ(text.size(), 9715U);
  EXPECT_EQ(detail::fnv1a64(text), 10664645094799692319ULL);
}

TEST(GameStateJson, AQuietStateLeavesOutWhatItDoesNotHold) {
  GameState state{.matchId = "m", .firstPlayerId = "p1"};
  const auto json = gameStateToJson(state);
  for (const char* absent : {"activePlayerId", "combat", "winnerPlayerId", "trainingMode",
                             "trainingOpeningHandEditedPlayerIds", "lifeLookReturnMotionHints", "cardMoveMotionHints",
                             "pieceMotionIntents"}) {
    EXPECT_FALSE(json.contains(absent)) << absent;
  }
  EXPECT_EQ(json.size(), 39U);
  EXPECT_TRUE(json.at("extraTurnPlayerIds").as_array().empty());
  EXPECT_EQ(keysOf(json).front(), "matchId");
  const auto read = gameStateFromJson(json);
  EXPECT_FALSE(read.activePlayerId || read.combat || read.winnerPlayerId || read.trainingMode);
}

TEST(GameStateJson, AMinimalObjectReadsWithTheDefaults) {
  const auto minimal = std::string(R"({"matchId":"m","status":"setup","setupStep":"completed","phase":"draw",)") +
                       R"("turnNumber":2.7,"firstPlayerId":"p1")";
  const auto read = gameStateFromJson(objectFrom(minimal + "}"));
  EXPECT_EQ(read.seedState, 1);
  EXPECT_EQ(read.turnNumber, 2);
  ASSERT_EQ(read.cardDefinitions.size(), 1U);
  EXPECT_EQ(read.cardDefinitions.entries()[0].first, "__UNKNOWN__");
  EXPECT_EQ(read.cardDefinitions.entries()[0].second.name, "Unknown card");
  EXPECT_EQ(gameStateFromJson(objectFrom(minimal + R"(,"seedState":12.9,"trainingMode":null})")).seedState, 12);
  EXPECT_FALSE(gameStateFromJson(objectFrom(minimal + R"(,"trainingMode":false})")).trainingMode);
}

TEST(GameStateJson, ALaterDefinitionOfAnIdReplacesTheEarlierInItsPlace) {
  const auto read = gameStateFromJson(objectFrom(
      R"({"matchId":"m","status":"setup","setupStep":"completed","phase":"draw","turnNumber":0,"firstPlayerId":"p",)"
      R"("cardDefinitions":[{"id":"A","type":"event","name":"first"},{"id":"B","type":"event"},)"
      R"({"id":"A","type":"event","name":"second"},{"id":"__UNKNOWN__","type":"unknown"}]})"));
  const auto& entries = read.cardDefinitions.entries();
  ASSERT_EQ(entries.size(), 3U);
  EXPECT_EQ(entries[0].first, "__UNKNOWN__");
  EXPECT_EQ(entries[1].first, "A");
  EXPECT_EQ(entries[1].second.name, "second");
  EXPECT_EQ(entries[2].first, "B");
}

TEST(GameStateJson, MalformedMembersFailNamingTheirKind) {
  const std::string head =
      R"({"matchId":"m","setupStep":"completed","phase":"draw","turnNumber":0,"firstPlayerId":"p",)";
  const std::vector<std::pair<std::string, std::string>> cases{
      {R"("status":"InProgress"})", "argument name: Unknown enum value. (InProgress)"},
      {R"("status":"setup","usedOncePerTurnKeys":["a",2]})",
       "format: Expected a JSON string list; item 1 is not a string."},
      {R"("status":"setup","eventLog":{}})", "format: Expected a JSON string list."},
      {R"("status":"setup","players":[3]})", "format: Expected a JSON object."},
      {R"("status":"setup","combat":[]})", "format: Expected a JSON object."},
      {R"("status":"setup","turnNumber":"3"})", "type"},
      {R"("status":7})", "type"},
  };
  for (const auto& [tail, expected] : cases) {
    EXPECT_EQ(readFailure([&] { (void)gameStateFromJson(objectFrom(head + tail)); }), expected) << tail;
  }
  EXPECT_EQ(readFailure([] { (void)gameStateFromJson(objectFrom(R"({"status":"setup"})")); }), "type");
}

// The state with the definitions of its own cards alone, the unknown card first as a
// reader gives it: the whole built-in table would make each round trip long.
GameState withItsOwnDefinitions(const GameState& state) {
  std::vector<std::pair<std::string, CardDefinition>> definitions{{"__UNKNOWN__", CardDefinition::unknown()}};
  const auto add = [&](const std::string& id) {
    for (const auto& entry : definitions) {
      if (entry.first == id) return;
    }
    if (const CardDefinition* found = state.cardDefinitions.find(id)) definitions.emplace_back(id, *found);
  };
  for (const auto& player : state.players) {
    add(player.leader.card.publicId);
    for (const auto* zone : {&player.deck, &player.hand, &player.trash}) {
      for (const auto& card : *zone) add(card.publicId);
    }
    for (const auto& life : player.life) add(life.card.publicId);
    for (const auto& character : player.characters) add(character.card.publicId);
    if (player.stage) add(player.stage->card.publicId);
  }
  for (const auto& pending : state.pendingEffects) {
    add(pending.sourceCard.publicId);
    for (const auto& card : pending.revealedCards) add(card.publicId);
  }
  return state.copyWith({.cardDefinitions = OrderedMap<std::string, CardDefinition>(std::move(definitions))});
}

// States of seeded matches over the built-in pool, each written, read and written again,
// give the same text, and the read state offers each player the same actions and view.
TEST(GameStateJson, SelfPlayStatesRoundTripWithTheirActionsAndViews) {
  std::vector<std::string> failures;
  int compared = 0;
  engine::selfplay::SelfPlayOptions options{.seed = 9, .matches = 40, .checkReplay = false, .checkViews = false,
                                            .checkInvariants = false};
  options.afterEachAction = [&](const GameState& played) {
    // The states that hold a pending effect, where most of what is written lies.
    if (played.pendingEffects.empty()) return;
    ++compared;
    const GameState state = withItsOwnDefinitions(played);
    const auto written = boost::json::serialize(gameStateToJson(state));
    const GameState read = gameStateFromJson(gameStateToJson(state));
    const auto at = "state " + std::to_string(compared) + " of " + state.matchId + " (" +
                    state.pendingEffects[0].ability.key + ")";
    if (boost::json::serialize(gameStateToJson(read)) != written) failures.push_back(at + ": the text changed");
    for (const auto& player : state.players) {
      if (GameEngine::legalActions(read, player.playerId) != GameEngine::legalActions(state, player.playerId)) {
        failures.push_back(at + ": other actions for " + player.playerId);
      }
      // A pending effect is compared as it is written: an ability the engine builds with
      // its timing left to its window reads back with that timing stated, which resolves
      // to the same window.
      auto readView = GameEngine::viewForPlayer(read, player.playerId);
      auto stateView = GameEngine::viewForPlayer(state, player.playerId);
      const auto pendingText = [](const PlayerGameView& view) {
        std::string text;
        for (const auto& pending : view.pendingEffects) text += boost::json::serialize(pendingEffectToJson(pending));
        return text;
      };
      if (pendingText(*readView) != pendingText(*stateView)) failures.push_back(at + ": other pending effects");
      readView->pendingEffects = stateView->pendingEffects;
      if (readView != stateView) failures.push_back(at + ": another view for " + player.playerId);
    }
  };
  (void)engine::selfplay::runSelfPlay(options);
  EXPECT_GT(compared, 100);
  for (std::size_t i = 0; i < failures.size() && i < 20; ++i) ADD_FAILURE() << failures[i];
  EXPECT_EQ(failures.size(), 0u);
}

}  // namespace game_state_json_test
}  // namespace zelk::protocol
