/*
 * Plays a LocalSelfGameSession, one match in which the same user controls both seats, and checks
 * its room, snapshots, action queue, undo history, player views and replay branches. Submitting an
 * action only queues it; it is applied when the scheduler runs its next turn, so the tests submit,
 * run the scheduler and then read the session. ScriptedRules stands between the session and the
 * engine and lets a test replace single operations. The last test leaves the manual scheduler
 * aside and runs on the Qt event loop to check the order against a real timer.
 */
#include "battle/local_self_game_session.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine_errors.h"
#include "online/online_errors.h"
#include "scheduler.h"
#include "support/manual_scheduler.h"

#include <QTest>
#include <QTimer>

namespace zelk::online::battle {
namespace local_self_game_session_test {

using engine::CardDefinition;
using engine::GameAction;
using engine::GameActionType;
using engine::GameEngine;
using engine::GameState;

// These are the ids the session itself gives its two seats. Actions, room and view checks compare
// against them, so they must match the session's own text exactly.
constexpr const char* host = "solo-self-player-1";
constexpr const char* guest = "solo-self-player-2";

// A vanilla deck of our own: one Leader and fifty plain Characters.
protocol::OnlineDeckSubmission deck(const std::string& name, const std::string& leaderId) {
  std::vector<CardDefinition> definitions{CardDefinition::leader(
      {.id = leaderId, .name = name + " Captain", .power = 5000, .life = 5, .colors = {"Red"}, .types = {"Crew"}})};
  std::vector<std::string> main;
  // Ten kinds with five copies each make the fifty cards. Costs cycle through 1 to 5: kind 0 costs
  // 1, kind 4 costs 5 and kind 5 costs 1 again.
  for (int kind = 0; kind < 10; ++kind) {
    // The id doesn't depend on the deck's name, so two decks built here share their ten Character
    // definitions and differ in the Leader. The test that counts merged definitions relies on
    // this.
    const std::string id = "SC-C" + std::to_string(kind);
    definitions.push_back(CardDefinition::character(
        {.id = id, .name = "Deckhand " + std::to_string(kind), .cost = 1 + kind % 5, .power = 2000, .counter = 1000,
         .colors = {"Red"}, .types = {"Crew"}}));
    for (int copy = 0; copy < 5; ++copy) main.push_back(id);
  }
  protocol::OnlineDeckSubmission submission;
  submission.displayName = name;
  submission.deckName = name + "'s deck";
  submission.leaderId = leaderId;
  submission.mainDeckIds = engine::ImmutableList<std::string>(main);
  submission.cardDefinitions = definitions;
  return submission;
}

// Sets the type and the player and leaves the other fields at their defaults; a test that needs
// more, such as training data, fills it in afterwards.
GameAction action(GameActionType type, const std::string& playerId) { return {.type = type, .playerId = playerId}; }

// Wraps the engine so that a test can change one operation.
class ScriptedRules : public LocalMatchRules {
 public:
  // Each hook may stay empty, and an empty hook leaves the engine's own behaviour in place. The
  // overrides are const, so a hook that has to remember something keeps it in shared state of its
  // own.
  std::function<std::optional<GameAction>(const GameState&)> next;
  // Returning nullopt hands the action on to the engine, so an override can pick out one kind of
  // action and leave the rest alone.
  std::function<std::optional<engine::GameResult>(const GameState&, const GameAction&)> applyOverride;
  std::function<std::vector<engine::GameActionHint>(const GameState&, const std::string&)> legal;
  std::function<GameState(GameState)> afterCreate;
  // Sees accepted results of the engine only. A result that comes from applyOverride is returned
  // before this hook is reached.
  std::function<GameState(GameState)> afterApply;
  // Changes the view that is handed out, not the state behind it.
  std::function<void(engine::PlayerGameView&)> editView;

  GameState createMatch(const engine::MatchSetup& setup) const override {
    GameState state = LocalMatchRules::createMatch(setup);
    return afterCreate ? afterCreate(std::move(state)) : state;
  }
  engine::GameResult apply(const GameState& state, const GameAction& action) const override {
    if (applyOverride) {
      // The scripted result goes back exactly as given, accepted or rejected.
      if (auto result = applyOverride(state, action)) return *result;
    }
    engine::GameResult result = LocalMatchRules::apply(state, action);
    // A rejected result keeps the state the engine gave it, so that a test can compare it with the
    // state before the action.
    if (result.accepted && afterApply) result.state = afterApply(std::move(result.state));
    return result;
  }
  std::vector<engine::GameActionHint> legalActions(const GameState& state, const std::string& playerId) const override {
    return legal ? legal(state, playerId) : LocalMatchRules::legalActions(state, playerId);
  }
  std::optional<GameAction> nextNoDecisionAction(const GameState& state) const override {
    return next ? next(state) : LocalMatchRules::nextNoDecisionAction(state);
  }
  std::optional<engine::PlayerGameView> viewForPlayer(const GameState& state, const std::string& playerId) const override {
    auto view = LocalMatchRules::viewForPlayer(state, playerId);
    // The engine gives no view for some players, and then there is nothing to edit.
    if (view && editView) editView(*view);
    return view;
  }
};

class LocalSelfGameSessionTest : public ::testing::Test {
 protected:
  // Without rules the session receives a null pointer, and the tests that do so expect the plain
  // engine's results. The training flag selects the match mode.
  std::unique_ptr<LocalSelfGameSession> make(bool training = false, std::shared_ptr<ScriptedRules> rules = nullptr) {
    auto session = std::make_unique<LocalSelfGameSession>(scheduler, deck("Ada", "SC-L1"), deck("Bo", "SC-L2"),
                                                          "crimson", training, rules);
    // One counter serves all sessions made in a test, so tests that count from a certain point set
    // it back to zero first. The listener captures the fixture, which outlives the sessions held
    // in test bodies.
    session->addListener([this] { ++notifications; });
    return session;
  }

  // Submits one action and lets it apply.
  std::string play(LocalSelfGameSession& session, const GameAction& submitted) {
    // The id is known before the outcome is. A caller that wants to know whether the action was
    // accepted reads lastAcceptedAction or lastRejectedAction after the scheduler has run.
    std::string id = session.submitAction(submitted);
    scheduler.runNextTurns();
    return id;
  }

  // The controlled player's next move: end the turn when possible, else the first hint.
  void playOne(LocalSelfGameSession& session) {
    // This is a copy, so chosen can point into it without depending on how long the snapshot
    // lives.
    const std::vector<engine::GameActionHint> hints = session.snapshot()->legalActions;
    ASSERT_FALSE(hints.empty());
    const engine::GameActionHint* chosen = &hints.front();
    for (const auto& hint : hints) {
      if (hint.type == GameActionType::endTurn) chosen = &hint;
    }
    // Only the type and the player are taken from the hint. The check below stops at a move that
    // the engine refuses in this bare form.
    play(session, action(chosen->type, chosen->playerId));
    ASSERT_FALSE(session.lastRejectedAction()) << *session.errorMessage();
  }

  // The turn is checked before each move, so play stops at the first state that reaches it, and
  // nothing is played when the turn is already there.
  void playUntilTurn(LocalSelfGameSession& session, std::int64_t turn) {
    while (session.state().turnNumber < turn) playOne(session);
  }

  // Runs queued work only when a test asks for it, which lets a test look at the session between
  // submitting and applying. It belongs to the fixture and so outlives the sessions in the test
  // bodies.
  test::ManualScheduler scheduler;
  int notifications = 0;
};

TEST_F(LocalSelfGameSessionTest, RefusesActionsBeforeTheFirstPlayerIsChosen) {
  auto session = make();
  EXPECT_FALSE(session->snapshot());
  // The message is part of what is checked, so the error is caught by hand instead of with
  // EXPECT_THROW. FAIL covers the case where nothing is thrown.
  try {
    static_cast<void>(session->submitAction(action(GameActionType::keepOpeningHand, host)));
    FAIL() << "accepted an action before the start";
  } catch (const StateError& error) {
    EXPECT_STREQ(error.what(), "Choose who goes first before playing.");
  }
  // The refused submission leaves no trace: no id is waiting and no listener was told.
  EXPECT_TRUE(session->pendingActionIds().empty());
  EXPECT_EQ(notifications, 0);
}

TEST_F(LocalSelfGameSessionTest, NamesTheMatchAndTheSeedAfterTheClockInMicroseconds) {
  scheduler.advance(std::chrono::milliseconds(5));
  auto session = make();
  // Reads the same clock as the session did. The exact comparison works because the manual clock
  // stands still between make() and this line.
  const auto micros =
      std::chrono::duration_cast<std::chrono::microseconds>(scheduler.now().time_since_epoch()).count();
  EXPECT_EQ(session->matchId(), "solo-self-" + std::to_string(micros));
  EXPECT_EQ(session->seed(), micros);
  // Both decks name the same Characters: each definition once, in first-seen order.
  ASSERT_EQ(session->cardDefinitions().size(), 12u);
  // Each deck brings 11 definitions, its Leader and ten Characters. The host's 11 come first at
  // indices 0 to 10; of the guest's only the Leader is new and lands at index 11, which makes 12.
  EXPECT_EQ(session->cardDefinitions()[0].id, "SC-L1");
  EXPECT_EQ(session->cardDefinitions()[1].id, "SC-C0");
  EXPECT_EQ(session->cardDefinitions()[11].id, "SC-L2");
}

TEST_F(LocalSelfGameSessionTest, RoomBeforeAndAfterTheStart) {
  for (const bool training : {false, true}) {
    auto session = make(training);
    // A copy, which doesn't follow later changes; it has to be fetched again once the first player
    // is chosen.
    auto room = *session->room();
    EXPECT_EQ(room.roomId, "solo-vs-self");
    EXPECT_EQ(room.matchNumber, 1);
    EXPECT_EQ(room.matchMode, training ? protocol::OnlineMatchMode::training : protocol::OnlineMatchMode::normal);
    EXPECT_TRUE(room.waitingForHostFirstPlayerChoice);
    EXPECT_FALSE(room.matchStarted);
    EXPECT_FALSE(room.firstPlayerId);
    ASSERT_EQ(room.players.size(), 2u);
    EXPECT_EQ(room.players[0].playerId, host);
    EXPECT_TRUE(room.players[0].host);
    EXPECT_FALSE(room.players[1].host);
    EXPECT_EQ(room.players[0].displayName, "Ada");
    EXPECT_EQ(room.players[1].deckName, "Bo's deck");
    EXPECT_EQ(room.players[1].leaderId, "SC-L2");
    // The fifty counts the main deck alone; the Leader is not part of it.
    EXPECT_EQ(room.players[0].deckCount, 50);
    EXPECT_EQ(room.players[0].donDeckCount, 10);
    EXPECT_TRUE(room.players[0].connected);
    EXPECT_EQ(room.players[0].playmatId, "crimson");

    // With true the host goes first. The same call starts the match and ends the wait for the
    // choice.
    session->chooseFirstPlayer(true);
    room = *session->room();
    EXPECT_TRUE(room.matchStarted);
    EXPECT_FALSE(room.waitingForHostFirstPlayerChoice);
    EXPECT_EQ(room.firstPlayerId, host);
  }
}

TEST_F(LocalSelfGameSessionTest, TheGuestStartsWhenTheHostSaysSoAndOnlyTheFirstChoiceCounts) {
  auto session = make();
  session->chooseFirstPlayer(false);
  // Starting the match tells the listeners once, even though state, snapshot and controlled player
  // all appear together.
  EXPECT_EQ(notifications, 1);
  EXPECT_EQ(session->state().firstPlayerId, guest);
  // The guest decides on the first opening hand, so the guest is controlled.
  EXPECT_EQ(session->playerId(), guest);
  ASSERT_TRUE(session->snapshot());
  EXPECT_EQ(session->snapshot()->view.viewerPlayerId, guest);
  EXPECT_EQ(session->snapshot()->roomId, "solo-vs-self");
  EXPECT_TRUE(session->snapshot()->publicState);
  // The starting state is itself a frame, so a match with no actions played has a history of one.
  EXPECT_EQ(session->history().size(), 1u);

  // The second choice asks for the other player and must change nothing: the counter stays at 1
  // and the guest stays first.
  session->chooseFirstPlayer(true);
  EXPECT_EQ(notifications, 1);
  EXPECT_EQ(session->state().firstPlayerId, guest);
}

TEST_F(LocalSelfGameSessionTest, NumbersActionsAndAppliesThemInOrderOnTheNextTurn) {
  auto session = make();
  session->chooseFirstPlayer(true);
  // Drops the notification from the start, so the counts below belong to the two actions alone.
  notifications = 0;
  const std::string first = session->submitAction(action(GameActionType::keepOpeningHand, host));
  const std::string second = session->submitAction(action(GameActionType::keepOpeningHand, guest));
  EXPECT_EQ(first, "local-action-1");
  EXPECT_EQ(second, "local-action-2");
  // Each submission notifies at once, because the list of pending ids has changed. Applying
  // notifies again for each action, so the total goes from 2 to 4 further down.
  EXPECT_EQ(notifications, 2);
  EXPECT_EQ(session->pendingActionIds(), (std::vector<std::string>{first, second}));
  // Nothing has been applied yet: the match is still at turn 0, before both opening hands are
  // kept.
  EXPECT_EQ(session->state().turnNumber, 0);

  // This list was taken before the queue ran and must still hold its two ids afterwards, while the
  // session's own list is empty.
  const std::vector<std::string> handedOut = session->pendingActionIds();
  scheduler.runNextTurns();
  EXPECT_EQ(notifications, 4);
  EXPECT_TRUE(session->pendingActionIds().empty());
  EXPECT_EQ(handedOut.size(), 2u);
  // The guest's keep was applied after the host's, so both were accepted.
  ASSERT_TRUE(session->lastAcceptedAction());
  EXPECT_EQ(session->lastAcceptedAction()->actionId, second);
  EXPECT_FALSE(session->lastRejectedAction());
  // The starting frame and one frame for each of the two accepted actions. Forced steps that
  // follow an action add no frames of their own.
  EXPECT_EQ(session->history().size(), 3u);
  EXPECT_EQ(session->state().turnNumber, 1);
}

TEST_F(LocalSelfGameSessionTest, AnAcceptedActionCarriesTheEventsOfItsAutomaticFollowUps) {
  auto session = make();
  session->chooseFirstPlayer(true);
  play(*session, action(GameActionType::keepOpeningHand, host));
  // A copy of the state right before the guest's keep, from which the expected result is worked
  // out below.
  const GameState before = session->state();
  const GameAction keep = action(GameActionType::keepOpeningHand, guest);
  play(*session, keep);

  // The same road through the engine by hand.
  engine::GameResult expected = GameEngine::apply(before, keep);
  // Events are collected in the order they happen: first those of the keep, then those of each
  // forced step. The session must report the same list in the same order.
  std::vector<engine::GameEvent> events(expected.events.begin(), expected.events.end());
  GameState state = expected.state;
  int automatic = 0;
  // Asks again after every step, because each new state may force another one, and stops when a
  // player has a real decision to make.
  while (auto next = GameEngine::nextNoDecisionAction(state)) {
    auto step = GameEngine::apply(state, *next);
    events.insert(events.end(), step.events.begin(), step.events.end());
    state = step.state;
    ++automatic;
  }
  // With no forced steps the comparison of events would pass without testing the follow-ups at
  // all.
  ASSERT_GT(automatic, 0) << "the first turn should begin with forced steps";

  const auto ack = *session->lastAcceptedAction();
  EXPECT_EQ(ack.actionType, "keepOpeningHand");
  EXPECT_EQ(ack.playerId, guest);
  // Two actions were submitted, so the number is 2. The forced steps that ran with the second one
  // are not counted.
  EXPECT_EQ(ack.serverActionSequence, 2);
  EXPECT_EQ(session->motionSequence(), 2);
  EXPECT_EQ(ack.events, events);
  EXPECT_EQ(session->state().phase, state.phase);
  ASSERT_TRUE(ack.snapshot);
  EXPECT_EQ(ack.snapshot->serverActionSequence, 2);
  // The controlled player is the one after the forced steps, so the snapshot in the
  // acknowledgement is drawn for whoever has to act next.
  EXPECT_EQ(ack.snapshot->view.viewerPlayerId, session->playerId());
}

TEST_F(LocalSelfGameSessionTest, ARejectedActionLeavesStateAndSequenceAsTheyWere) {
  auto session = make();
  session->chooseFirstPlayer(true);
  play(*session, action(GameActionType::keepOpeningHand, host));
  const GameState before = session->state();
  const auto snapshotBefore = session->snapshot();
  // The guest has yet to decide on the opening hand, so ending the turn is refused.
  const GameAction endTurn = action(GameActionType::endTurn, guest);
  const std::string id = play(*session, endTurn);

  // The engine is asked directly with the same state and action, so the test follows its error
  // code and wording instead of repeating them.
  const auto engineError = *GameEngine::apply(before, endTurn).error;
  ASSERT_TRUE(session->lastRejectedAction());
  const auto ack = *session->lastRejectedAction();
  EXPECT_EQ(ack.actionId, id);
  EXPECT_EQ(ack.error, engineError);
  EXPECT_EQ(session->errorMessage(), engineError.message);
  // The host's keep made it 1, and a rejection doesn't raise it.
  EXPECT_EQ(ack.serverActionSequence, 1);
  EXPECT_EQ(session->motionSequence(), 1);
  EXPECT_EQ(session->state(), before);
  EXPECT_EQ(session->snapshot(), snapshotBefore);
  // The starting frame and the host's keep; a rejected action adds no frame.
  EXPECT_EQ(session->history().size(), 2u);
  // The last accepted action stays readable next to the rejected one.
  EXPECT_EQ(session->lastAcceptedAction()->actionId, "local-action-1");
}

TEST_F(LocalSelfGameSessionTest, ARejectionWithoutAMessageSaysTheActionWasRejected) {
  auto rules = std::make_shared<ScriptedRules>();
  rules->applyOverride = [](const GameState& state, const GameAction& submitted) -> std::optional<engine::GameResult> {
    // Only conceding is scripted. Starting the match still goes through the engine.
    if (submitted.type != GameActionType::concede) return std::nullopt;
    // The error has a code but an empty message, which is the case where the session has to supply
    // its own text.
    return engine::GameResult{.accepted = false, .state = state, .error = engine::GameError{.code = "bad_phase", .message = ""}};
  };
  auto session = make(false, rules);
  session->chooseFirstPlayer(true);
  play(*session, action(GameActionType::concede, host));
  EXPECT_EQ(session->errorMessage(), "The action was rejected.");
}

// The chain of forced steps is cut after the limit only when it would still go on.
TEST_F(LocalSelfGameSessionTest, TheAutomaticChainStopsAfterSixtyFourSteps) {
  struct Case {
    int forcedSteps;
    int applied;
    bool unstable;
  };
  // The cases sit on both sides of the limit. With 64 steps the chain has ended by itself when the
  // limit is reached, so there is no error; with 65 one step is still waiting after the 64th, and
  // the match is reported as unstable.
  for (const Case& c : {Case{63, 63, false}, Case{64, 64, false}, Case{65, 64, true}, Case{200, 64, true}}) {
    auto rules = std::make_shared<ScriptedRules>();
    // The counters are shared between the hooks and the test body. This one starts at 0, so no
    // forced step is offered while the match starts; the case's number is put in afterwards.
    auto remaining = std::make_shared<int>(0);
    auto applied = std::make_shared<int>(0);
    rules->next = [remaining](const GameState&) -> std::optional<GameAction> {
      if (*remaining == 0) return std::nullopt;
      // No real player has this id. It marks the step so that applyOverride can tell it from the
      // keep, which goes to the engine.
      return action(GameActionType::advancePhase, "forced");
    };
    rules->applyOverride = [remaining, applied](const GameState& state,
                                                const GameAction& submitted) -> std::optional<engine::GameResult> {
      if (submitted.playerId != "forced") return std::nullopt;
      // Each applied step uses up one of the remaining ones and returns the state unchanged with
      // exactly one event, so the events count the steps.
      --*remaining;
      ++*applied;
      return engine::GameResult::acceptedWith(
          state, {engine::GameEvent{.type = engine::GameEventType::phaseChanged, .message = "forced"}});
    };
    auto session = make(false, rules);
    session->chooseFirstPlayer(true);
    *remaining = c.forcedSteps;
    const GameAction keep = action(GameActionType::keepOpeningHand, host);
    // The keep's own events, without follow-ups. The session must report these plus one per forced
    // step: with 200 steps wanted that is ownEvents + 64.
    const std::size_t ownEvents = GameEngine::apply(session->state(), keep).events.size();
    play(*session, keep);
    EXPECT_EQ(*applied, c.applied) << c.forcedSteps;
    // The action itself counts as accepted even when the chain behind it was cut.
    ASSERT_TRUE(session->lastAcceptedAction()) << c.forcedSteps;
    EXPECT_EQ(session->lastAcceptedAction()->events.size(), ownEvents + static_cast<std::size_t>(c.applied))
        << c.forcedSteps;
    if (c.unstable) {
      EXPECT_EQ(session->errorMessage(), "Local match automatic actions did not stabilize.") << c.forcedSteps;
    } else {
      EXPECT_FALSE(session->errorMessage()) << c.forcedSteps;
    }
  }
}

TEST_F(LocalSelfGameSessionTest, ARejectedAutomaticStepEndsTheChainButTheActionCounts) {
  auto rules = std::make_shared<ScriptedRules>();
  auto calls = std::make_shared<int>(0);
  rules->next = [calls](const GameState& state) -> std::optional<GameAction> {
    // Offers the forced step on the first query at turn 0 and not again: the counter is 0 then and
    // above 0 afterwards. From turn 1 on the first condition already answers with nothing.
    if (state.turnNumber > 0 || (*calls)++ > 0) return std::nullopt;
    return action(GameActionType::endTurn, "forced");
  };
  rules->applyOverride = [](const GameState& state, const GameAction& submitted) -> std::optional<engine::GameResult> {
    if (submitted.playerId != "forced") return std::nullopt;
    // The forced step is refused here, while the keep that precedes it is left to the engine.
    return engine::GameResult::rejectedCode(state, "bad_phase", "Not now.");
  };
  auto session = make(false, rules);
  session->chooseFirstPlayer(true);
  play(*session, action(GameActionType::keepOpeningHand, host));
  EXPECT_EQ(session->lastAcceptedAction()->actionId, "local-action-1");
  EXPECT_FALSE(session->lastRejectedAction());
  // The refusal of the forced step shows up as the error message only. The player's own action
  // stays the last accepted one, and no rejected action is recorded.
  EXPECT_EQ(session->errorMessage(), "Not now.");
  EXPECT_EQ(session->history().size(), 2u);
}

// The order under test is: a player with legal actions, the resolver of a pending effect, the
// defender in combat, the active player, the first player. The cases take away one source after
// another.
TEST_F(LocalSelfGameSessionTest, ChoosesTheControlledPlayerInItsOrder) {
  const auto withCombat = [](GameState state) {
    // The host is the active player and the guest the defender, so when the guest is chosen it
    // can't be because of the active player.
    return state.copyWith({.activePlayerId = std::string(host),
                           .combat = engine::CombatState{.attackerPlayerId = host, .defenderPlayerId = guest,
                                                         .attackerInstanceId = "a", .targetInstanceId = "b",
                                                         .step = engine::CombatStep::counter}});
  };
  struct Case {
    const char* name;
    std::function<GameState(GameState)> edit;
    // Stands for the legal actions in this case. Where it answers false for both players, the
    // choice has to come from the state.
    std::function<bool(const std::string&)> hasActions;
    std::string expected;
  };
  // The host goes first in every case, so an expected guest means that something ranked above the
  // first player decided.
  const std::vector<Case> cases{
      {"the player with actions", nullptr, [](const std::string& id) { return id == guest; }, guest},
      {"the first pending resolver",
       [withCombat](GameState state) {
         const engine::GameCard leader = state.players[0].leader.card;
         const auto pending = [&](const std::string& resolver) {
           return engine::PendingEffect{.id = "pending-" + resolver, .ownerPlayerId = host,
                                        .resolverPlayerId = resolver, .sourceCard = leader, .sourceZone = "leader",
                                        .ability = {.key = "k", .window = engine::AbilityWindow::onPlay}};
         };
         // The combat is set as well, and its defender is the guest. The host can therefore only
         // come from the pending effects, which shows that they rank above combat.
         return withCombat(state).copyWith(
             {.pendingEffects = engine::ImmutableList<engine::PendingEffect>{pending(""), pending(host)}});
       },
       [](const std::string&) { return false; }, host},
      {"the combat defender", withCombat, [](const std::string&) { return false; }, guest},
      {"the active player",
       [](GameState state) { return state.copyWith({.activePlayerId = std::string(guest)}); },
       [](const std::string&) { return false; }, guest},
      {"the first player", nullptr, [](const std::string&) { return false; }, host},
  };
  for (const auto& c : cases) {
    auto rules = std::make_shared<ScriptedRules>();
    // A null edit becomes an empty function, and the match then keeps the state the engine
    // created.
    rules->afterCreate = c.edit;
    rules->legal = [&c](const GameState& state, const std::string& playerId) {
      // A player without actions in this case gets none, even if the engine would offer some.
      if (!c.hasActions(playerId)) return std::vector<engine::GameActionHint>{};
      // The engine may have nothing for the chosen player at this point. A concede hint then takes
      // its place, so that the player still counts as having actions.
      return GameEngine::legalActions(state, playerId).empty()
                 ? std::vector<engine::GameActionHint>{{.type = GameActionType::concede, .playerId = playerId, .label = "Concede"}}
                 : GameEngine::legalActions(state, playerId);
    };
    auto session = make(false, rules);
    session->chooseFirstPlayer(true);
    EXPECT_EQ(session->playerId(), c.expected) << c.name;
  }
}

// Choosing who goes first is a click: a match that cannot start stays at its table with
// the refusal, and nothing escapes to the caller.
TEST_F(LocalSelfGameSessionTest, AMatchThatCannotStartStaysAtItsTableWithTheRefusal) {
  auto leaderInDeck = deck("Bo", "SC-L2");
  // pushBack returns a new list, so it has to be assigned back. The submission already defines
  // this id as its Leader, so the card is a known one and is refused for its kind.
  leaderInDeck.mainDeckIds = leaderInDeck.mainDeckIds.pushBack("SC-L2");
  struct Case {
    const char* name;
    std::optional<protocol::OnlineDeckSubmission> guestDeck;
    std::string refusal;
  };
  const std::vector<Case> cases{{"without the guest's deck", std::nullopt, "Local match decks are unavailable."},
                                {"a Leader in the guest's deck", leaderInDeck, "A deck cannot hold a Leader card."}};
  for (const Case& c : cases) {
    // Built directly, because make() always passes two valid decks and one case here has none for
    // the guest.
    LocalSelfGameSession session(scheduler, deck("Ada", "SC-L1"), c.guestDeck, "blue", false);
    // The refusal has to arrive as the session's error message. The match doesn't count as
    // started, and there is no snapshot.
    EXPECT_NO_THROW(session.chooseFirstPlayer(true)) << c.name;
    EXPECT_EQ(session.errorMessage(), c.refusal) << c.name;
    EXPECT_FALSE(session.matchStarted()) << c.name;
    EXPECT_FALSE(session.snapshot()) << c.name;
  }
}

TEST_F(LocalSelfGameSessionTest, SnapshotForAnUnknownPlayerIsAnArgumentError) {
  auto session = make();
  session->chooseFirstPlayer(true);
  // A snapshot can be asked for either seat, not just the controlled one: the host decides here,
  // and the guest's view is still available.
  EXPECT_EQ(session->snapshotForPlayer(guest).view.viewerPlayerId, guest);
  try {
    static_cast<void>(session->snapshotForPlayer("stranger"));
    FAIL() << "no error";
  } catch (const engine::ArgumentError& error) {
    EXPECT_EQ(error.argumentName(), "playerId");
    EXPECT_EQ(error.message(), "Unknown local player.");
  }
  // This session is new and hasn't started, so even the host's valid id is refused.
  EXPECT_THROW(static_cast<void>(make()->createPlayerViewSession(host)), engine::ArgumentError);
}

TEST_F(LocalSelfGameSessionTest, AViewActsOnlyWhileItsPlayerIsControlled) {
  auto session = make();
  session->chooseFirstPlayer(true);
  auto hostView = session->createPlayerViewSession(host);
  auto guestView = session->createPlayerViewSession(guest);
  int guestNotifications = 0;
  guestView->addListener([&] { ++guestNotifications; });
  // The host goes first and decides on the first opening hand, so the host's view is the one that
  // may act.
  EXPECT_TRUE(hostView->isControlled());
  EXPECT_FALSE(guestView->isControlled());
  EXPECT_EQ(guestView->snapshot()->view.viewerPlayerId, guest);
  try {
    static_cast<void>(guestView->submitAction(action(GameActionType::keepOpeningHand, guest)));
    FAIL() << "the guest acted out of turn";
  } catch (const StateError& error) {
    EXPECT_STREQ(error.what(), "This local player view is not currently interactive.");
  }
  EXPECT_EQ(hostView->submitAction(action(GameActionType::keepOpeningHand, host)), "local-action-1");
  scheduler.runNextTurns();
  // The guest's view passes on changes it didn't cause: one for the host's submission and one when
  // it was applied.
  EXPECT_EQ(guestNotifications, 2);
  EXPECT_TRUE(guestView->isControlled());

  guestView->dispose();
  // A second dispose has to be harmless. The change on the next line notifies the listeners that
  // remain, and the guest's count stays at 2.
  guestView->dispose();
  session->setLocalSelfOpponentHandHidden(false);
  EXPECT_EQ(guestNotifications, 2);
  EXPECT_EQ(session->listenerCount(), 2u);  // the test's own and the host view's
}

TEST_F(LocalSelfGameSessionTest, TrainingMovesOfOpponentCardsNeedThemVisible) {
  // Holds the instance id of the guest's card to reveal, and while it is empty nothing is
  // revealed. It is shared so that the test can change it after the rules are in use.
  auto revealed = std::make_shared<std::string>();
  auto rules = std::make_shared<ScriptedRules>();
  // Once Life is dealt, the guest's second Life card lies face up.
  rules->afterApply = [](GameState state) {
    const auto& player = state.players[1];
    // The Life cards are not dealt yet in the first states, and index 1 has to exist before it is
    // replaced.
    if (player.life.size() < 2) return state;
    // The lists and states are immutable, so the changed Life list is put into a new player and
    // that player into a new state.
    auto life = player.life.set(1, {.card = player.life[1].card, .faceUp = true});
    return state.copyWith({.players = state.players.set(1, player.copyWith({.life = life}))});
  };
  // Adds the reveal to whichever player's view is being built. The state itself keeps the card
  // hidden in the hand.
  rules->editView = [revealed](engine::PlayerGameView& view) {
    if (revealed->empty()) return;
    view.publicCardReveals = {engine::PublicCardRevealView{
        .id = "r", .ownerPlayerId = guest, .zone = engine::PublicCardRevealZone::hand,
        .card = {.instanceId = *revealed, .publicId = "SC-C0", .ownerPlayerId = guest}}};
  };
  auto session = make(true, rules);
  session->chooseFirstPlayer(true);
  play(*session, action(GameActionType::keepOpeningHand, host));
  play(*session, action(GameActionType::keepOpeningHand, guest));
  // The checks below act from the host's view on the guest's cards, so the host has to be the one
  // in control.
  ASSERT_EQ(session->playerId(), host);
  const std::string handCard = session->state().players[1].hand[0].instanceId;
  // The action is made in the guest's name although the host's view submits it. That is what makes
  // the cards an opponent's.
  const auto move = [&](engine::TrainingActionData data) {
    GameAction moved = action(GameActionType::training, guest);
    moved.trainingData = std::move(data);
    return moved;
  };
  const auto handMove = move({.operation = engine::TrainingOperation::moveCard, .cardInstanceIds = {handCard},
                              .sourceZone = engine::TrainingCardZone::hand,
                              .destinationZone = engine::TrainingCardZone::trash});
  // The same card moved within the hand: the engine refuses it, so checking the visibility rule leaves the
  // card where it is for the next check.
  const auto handProbe = move({.operation = engine::TrainingOperation::moveCard, .cardInstanceIds = {handCard},
                               .sourceZone = engine::TrainingCardZone::hand,
                               .destinationZone = engine::TrainingCardZone::hand});
  const auto lifeMove = [&](std::vector<std::int64_t> indices) {
    return move({.operation = engine::TrainingOperation::moveCard, .sourceZone = engine::TrainingCardZone::life,
                 .destinationZone = engine::TrainingCardZone::hand,
                 .sourceIndices = engine::ImmutableList<std::int64_t>(std::move(indices))});
  };
  // True means that the session refused at once because of the visibility rule. False only means
  // that the action passed this check and was queued; the engine may still reject it when the
  // scheduler runs.
  const auto refused = [&](const GameAction& submitted) {
    try {
      static_cast<void>(session->submitActionFromPlayerView(submitted, host));
      return false;
    } catch (const StateError& error) {
      EXPECT_STREQ(error.what(), "Hidden opponent cards cannot be manipulated in Training Solo.");
      return true;
    }
  };

  // The card lies in a hidden hand and isn't revealed yet.
  EXPECT_TRUE(refused(handMove));
  EXPECT_TRUE(refused(action(GameActionType::training, guest)));  // no training data
  EXPECT_TRUE(refused(lifeMove({0})));                             // face down
  // Index 1 is face up, but one index that doesn't exist is enough to refuse the whole move.
  EXPECT_TRUE(refused(lifeMove({1, 9})));                          // past the Life area
  EXPECT_TRUE(refused(lifeMove({-1})));
  // A Life move that names no card at all is refused too.
  EXPECT_TRUE(refused(lifeMove({})));
  // The rules above turn this card face up, so it may be moved.
  EXPECT_FALSE(refused(lifeMove({1})));
  // Cards in the trash are not hidden, so this passes although no card is called x; whether it
  // exists is not a question of visibility.
  EXPECT_FALSE(refused(move({.operation = engine::TrainingOperation::moveCard, .cardInstanceIds = {"x"},
                             .sourceZone = engine::TrainingCardZone::trash})));
  // Reveals are read from the host's snapshot, which the next applied action refreshes.
  *revealed = handCard;
  // Applies the two moves that passed above, so the queue is empty before the next action is
  // played.
  scheduler.runNextTurns();
  // An accepted action of the host makes a new snapshot, which now contains the reveal.
  play(*session, action(session->snapshot()->legalActions.front().type, host));
  ASSERT_EQ(session->playerId(), host);
  EXPECT_FALSE(refused(handProbe));
  *revealed = "";
  // Runs the probe queued just before. The engine refuses it, so the snapshot with the reveal
  // stays in place although the text is empty now.
  scheduler.runNextTurns();
  play(*session, action(GameActionType::endTurn, "stranger"));  // rejected: nothing refreshed
  EXPECT_FALSE(refused(handProbe)) << "the reveal is still in the current snapshot";
  // With the opponent's hand shown, its cards may be moved.
  session->setLocalSelfOpponentHandHidden(false);
  EXPECT_FALSE(refused(handProbe));
}

TEST_F(LocalSelfGameSessionTest, ContextAndHandsBeforeAndAfterTheStart) {
  for (const bool training : {false, true}) {
    auto session = make(training);
    auto context = *session->localSelfContext();
    EXPECT_EQ(context.hostPlayerId, host);
    EXPECT_EQ(context.guestPlayerId, guest);
    EXPECT_TRUE(context.handsByPlayerId.empty());
    EXPECT_TRUE(context.opponentHandHidden);
    // In Training too there is no training state before the match has started.
    EXPECT_FALSE(context.trainingState);
    session->chooseFirstPlayer(true);
    context = *session->localSelfContext();
    ASSERT_EQ(context.handsByPlayerId.size(), 2u);
    // Both hands are listed, not just that of the controlled player, because one user plays both
    // seats.
    EXPECT_EQ(context.handsByPlayerId.at(guest).size(), session->state().players[1].hand.size());
    EXPECT_EQ(session->privateHandsByPlayerId(), context.handsByPlayerId);
    EXPECT_EQ(context.trainingState.has_value(), training);
    // Asking twice without a change in between gives an equal context.
    EXPECT_EQ(*session->localSelfContext(), context);

    notifications = 0;
    // The hand is hidden from the start, so this sets the value it already has and must not
    // notify. The change to false below does, once.
    session->setLocalSelfOpponentHandHidden(true);
    EXPECT_EQ(notifications, 0);
    session->setLocalSelfOpponentHandHidden(false);
    EXPECT_EQ(notifications, 1);
    EXPECT_FALSE(session->localSelfContext()->opponentHandHidden);
  }
}

TEST_F(LocalSelfGameSessionTest, ABranchStartsFromTheGivenStateWithItsOwnRoom) {
  auto source = make();
  source->chooseFirstPlayer(true);
  play(*source, action(GameActionType::keepOpeningHand, host));
  play(*source, action(GameActionType::keepOpeningHand, guest));
  // A motion of the last action, which a branch must not replay.
  const GameState state = source->state().copyWith(
      {.cardMoveMotionHints = engine::ImmutableList<engine::CardMoveMotionHint>{
           {.ownerPlayerId = guest, .source = engine::CardMoveMotionSource::hand,
            .destination = engine::CardMoveMotionDestination::bottomDeck, .cardInstanceId = std::nullopt}}});

  // Only the host gets a playmat, so the guest falls back to blue. The 7 is where the branch's
  // action sequence begins.
  auto branch = LocalSelfGameSession::fromReplayState(scheduler, {{host, "teal"}}, 7, state);
  EXPECT_TRUE(branch->isReplayBranch());
  EXPECT_TRUE(branch->matchStarted());
  EXPECT_FALSE(branch->opponentHandHidden());
  EXPECT_TRUE(branch->state().pieceMotionIntents.empty());
  EXPECT_TRUE(branch->state().cardMoveMotionHints.empty());
  EXPECT_EQ(branch->motionSequence(), 7);
  EXPECT_EQ(branch->snapshot()->serverActionSequence, 7);
  EXPECT_EQ(branch->snapshot()->roomId, "solo-vs-self");
  // The history begins with the given state, so the branch can't go back to frames of the source
  // match.
  EXPECT_EQ(branch->history().size(), 1u);
  // The controlled player is worked out from the state and so agrees with the source match.
  EXPECT_EQ(branch->playerId(), source->playerId());

  const auto room = *branch->room();
  // The room has an id made from the match id, while the snapshot above keeps the usual one.
  EXPECT_EQ(room.roomId, "replay-branch-" + state.matchId);
  EXPECT_TRUE(room.matchStarted);
  EXPECT_FALSE(room.waitingForHostFirstPlayerChoice);
  const auto& player = room.players[1];
  const auto& guestState = state.players[1];
  EXPECT_EQ(player.displayName, guestState.displayName);
  EXPECT_EQ(player.deckName, "Replay branch");
  EXPECT_EQ(player.leaderId, "SC-L2");
  EXPECT_EQ(player.deckCount, 50);
  // There is no submitted deck to count, so the expected number comes from the state: what is left
  // in the DON deck plus what lies in the cost area.
  EXPECT_EQ(player.donDeckCount, static_cast<std::int64_t>(guestState.donDeck.size() + guestState.costArea.size()));
  EXPECT_EQ(room.players[0].playmatId, "teal");
  EXPECT_EQ(player.playmatId, "blue");

  // The branch is already running, so the choice of a first player is ignored.
  branch->chooseFirstPlayer(false);
  EXPECT_EQ(branch->state().firstPlayerId, host);
  // Action ids start over at 1 in the branch, while the sequence goes on from the given number: 7
  // becomes 8.
  EXPECT_EQ(play(*branch, action(GameActionType::concede, guest)), "local-action-1");
  EXPECT_EQ(branch->lastAcceptedAction()->serverActionSequence, 8);
}

TEST_F(LocalSelfGameSessionTest, LeavingOrDisposingRefusesNewActionsAndDropsQueuedOnes) {
  for (const bool dispose : {false, true}) {
    auto session = make();
    session->chooseFirstPlayer(true);
    // Left in the queue on purpose: the session ends before the scheduler has run it.
    static_cast<void>(session->submitAction(action(GameActionType::keepOpeningHand, host)));
    const GameState before = session->state();
    if (dispose) {
      session->dispose();
    } else {
      session->leaveRoom();
      EXPECT_TRUE(session->room()->closed);
      EXPECT_FALSE(session->room()->waitingForHostFirstPlayerChoice);
    }
    // Reset only after the end, so that a notification from leaving or disposing itself isn't
    // counted.
    notifications = 0;
    try {
      static_cast<void>(session->submitAction(action(GameActionType::keepOpeningHand, guest)));
      FAIL() << "accepted an action after the end";
    } catch (const StateError& error) {
      EXPECT_STREQ(error.what(), "This local match has been closed.");
    }
    // The turn for the queued action still comes, and it has to pass without applying anything or
    // telling a listener.
    scheduler.runNextTurns();
    EXPECT_EQ(notifications, 0);
    EXPECT_TRUE(session->pendingActionIds().empty());
    EXPECT_EQ(session->state(), before);
    EXPECT_FALSE(session->canUndo() || session->canRedo() || session->canUndoTurn() || session->canRedoTurn());
  }
}

TEST_F(LocalSelfGameSessionTest, PlayingFromAnEarlierFrameDiscardsTheFramesAfterIt) {
  auto session = make();
  session->chooseFirstPlayer(true);
  EXPECT_FALSE(session->canUndo());
  EXPECT_FALSE(session->canRedo());
  play(*session, action(GameActionType::keepOpeningHand, host));
  play(*session, action(GameActionType::keepOpeningHand, guest));
  playOne(*session);
  ASSERT_EQ(session->history().size(), 4u);
  // The four frames have indices 0 to 3. Two steps back lead to index 1, where the host has kept
  // and the guest has not; the new keep replaces frames 2 and 3 and becomes index 2 of three
  // frames.
  session->undo();
  session->undo();
  EXPECT_TRUE(session->canRedo());
  // Three actions were submitted before, so this is the fourth. Undoing doesn't give ids back.
  EXPECT_EQ(play(*session, action(GameActionType::keepOpeningHand, guest)), "local-action-4");
  EXPECT_EQ(session->history().size(), 3u);
  EXPECT_EQ(session->historyIndex(), 2);
  EXPECT_FALSE(session->canRedo());
  EXPECT_TRUE(session->canUndo());
}

TEST_F(LocalSelfGameSessionTest, EveryRestoreRaisesTheRevisionAndTheSequence) {
  auto session = make();
  session->chooseFirstPlayer(true);
  play(*session, action(GameActionType::keepOpeningHand, host));
  const auto acceptedSnapshot = *session->snapshot();
  notifications = 0;
  session->undo();
  EXPECT_EQ(session->historyRevision(), 1);
  // The snapshot was at 1 after the host's keep and goes up to 2, although the match went back.
  // sequence() instead follows the restored frame and returns to 0, then to 1 on redo.
  EXPECT_EQ(session->snapshot()->serverActionSequence, 2);
  EXPECT_EQ(session->sequence(), 0);
  EXPECT_FALSE(session->lastAcceptedAction());
  EXPECT_EQ(session->localSelfContext()->historyRevision, 1);
  session->redo();
  EXPECT_EQ(session->historyRevision(), 2);
  EXPECT_EQ(session->snapshot()->serverActionSequence, 3);
  EXPECT_EQ(session->sequence(), 1);
  // The restored view equals the one seen before the undo; the snapshots differ in their sequence,
  // now 3 instead of 1.
  EXPECT_EQ(session->snapshot()->view, acceptedSnapshot.view);
  EXPECT_EQ(notifications, 2);
  session->redo();  // at the last frame: nothing
  EXPECT_EQ(notifications, 2);
}

TEST_F(LocalSelfGameSessionTest, TurnStepsGoToTheFirstFrameOfATurn) {
  auto session = make();
  session->chooseFirstPlayer(true);
  play(*session, action(GameActionType::keepOpeningHand, host));
  EXPECT_TRUE(session->canUndo());
  EXPECT_FALSE(session->canUndoTurn());  // only turn-0 frames behind
  play(*session, action(GameActionType::keepOpeningHand, guest));
  // The match is in turn 1 now, but the frames behind it are from turn 0, which is no target for a
  // turn step.
  EXPECT_FALSE(session->canUndoTurn());
  playUntilTurn(*session, 4);
  // Undo and redo move the index and keep the frames, so this reference and the indices found
  // through it hold for the rest of the test.
  const auto& frames = session->history();
  const auto firstOfTurn = [&](std::int64_t turn) {
    for (std::size_t i = 0; i < frames.size(); ++i) {
      if (frames[i].state.turnNumber == turn) return static_cast<std::int64_t>(i);
    }
    // No frame of that turn exists.
    return std::int64_t{-1};
  };
  const std::int64_t turn2 = firstOfTurn(2);
  const std::int64_t turn3 = firstOfTurn(3);
  const std::int64_t turn4 = firstOfTurn(4);
  // turn3 + 1 is used as the middle of turn 3 below, so it must not already belong to turn 4.
  ASSERT_GT(turn4 - turn3, 1) << "turn 3 should hold more than one frame";

  // From the middle of turn 3 and from its first frame: the first frame of turn 2.
  for (const std::int64_t from : {turn3 + 1, turn3}) {
    while (session->historyIndex() > from) session->undo();
    // Even from the middle of turn 3 the step goes to the start of turn 2 and doesn't stop at the
    // start of turn 3.
    session->undoTurn();
    EXPECT_EQ(session->historyIndex(), turn2) << from;
    while (session->historyIndex() < from) session->redo();
  }
  // From inside turn 2, the first later frame of a later turn.
  session->undoTurn();
  // The loop ended on the first frame of turn 3, so these two steps lead to turn 2 and then to
  // turn 1.
  session->undoTurn();
  ASSERT_EQ(session->state().turnNumber, 1);
  EXPECT_FALSE(session->canUndoTurn());
  while (session->historyIndex() < turn2 + 1) session->redo();
  session->redoTurn();
  EXPECT_EQ(session->historyIndex(), turn3);
  session->redoTurn();
  EXPECT_EQ(session->historyIndex(), turn4);
  // Turn 4 is the last one played, so there is no later turn to go to.
  EXPECT_FALSE(session->canRedoTurn());
}

TEST_F(LocalSelfGameSessionTest, HistoryQuestionsAnswerFalseWhileAnActionWaitsAndOnAnUncontrolledView) {
  auto session = make();
  session->chooseFirstPlayer(true);
  play(*session, action(GameActionType::keepOpeningHand, host));
  play(*session, action(GameActionType::keepOpeningHand, guest));
  playUntilTurn(*session, 3);
  // The match stood on its first frame of turn 3. One step back puts it in turn 2, with frames and
  // whole turns on both sides, so all four questions can answer true.
  session->undo();
  ASSERT_TRUE(session->canUndo() && session->canRedo() && session->canUndoTurn() && session->canRedoTurn());

  auto controlled = session->createPlayerViewSession(*session->playerId());
  // The view of whichever player is not in control now.
  auto other = session->createPlayerViewSession(*session->playerId() == host ? guest : host);
  EXPECT_TRUE(controlled->canUndo() && controlled->canRedo() && controlled->canUndoTurn() && controlled->canRedoTurn());
  EXPECT_FALSE(other->canUndo() || other->canRedo() || other->canUndoTurn() || other->canRedoTurn());
  const auto index = session->historyIndex();
  // History steps on an uncontrolled view do nothing and throw nothing, whereas submitting an
  // action through one throws.
  other->undo();
  other->redoTurn();
  EXPECT_EQ(session->historyIndex(), index);
  controlled->undo();
  EXPECT_EQ(session->historyIndex(), index - 1);

  static_cast<void>(session->submitAction(action(GameActionType::concede, host)));
  EXPECT_FALSE(session->canUndo() || session->canRedo() || session->canUndoTurn() || session->canRedoTurn());
  // The waiting action belongs to the current frame, so undo is ignored until it has been applied.
  session->undo();
  EXPECT_EQ(session->historyIndex(), index - 1);
  scheduler.runNextTurns();
  EXPECT_TRUE(session->canUndo());
}

// Each frame keeps what it shares with the frame before as one copy.
TEST_F(LocalSelfGameSessionTest, HistoryFramesShareWhatTheirStatesShare) {
  auto session = make();
  session->chooseFirstPlayer(true);
  play(*session, action(GameActionType::keepOpeningHand, host));
  play(*session, action(GameActionType::keepOpeningHand, guest));
  playUntilTurn(*session, 3);
  const auto& frames = session->history();
  for (std::size_t i = 1; i < frames.size(); ++i) {
    // Checks that the entries are the same ones in memory and not merely equal, so a long history
    // doesn't hold a copy of the definitions per frame.
    EXPECT_TRUE(frames[i].state.cardDefinitions.sharesEntriesWith(frames[i - 1].state.cardDefinitions)) << i;
    // Motions belong to the moment an action is applied and are not kept in the frames.
    EXPECT_TRUE(frames[i].state.pieceMotionIntents.empty()) << i;
  }
  EXPECT_TRUE(frames.back().state.cardDefinitions.sharesEntriesWith(session->state().cardDefinitions));
}

// On the program's own event loop a submitted action is applied before a timer that was
// already waiting fires: nothing that runs after the submission sees it still pending.
TEST(LocalSelfGameSessionOnTheEventLoop, ASubmittedActionIsAppliedBeforeAWaitingTimer) {
  // Uses the scheduler of the running event loop, so the order is decided by Qt and not by a call
  // in the test.
  LocalSelfGameSession session(QtEventLoopScheduler::instance(), deck("Ada", "SC-L1"), deck("Bo", "SC-L2"), "crimson",
                               false, nullptr);
  session.chooseFirstPlayer(true);
  // Empty until the timer fires, which keeps a timer that never fired apart from one that found
  // nothing pending.
  std::optional<bool> pendingWhenTheTimerFired;
  QTimer waiting;
  waiting.setSingleShot(true);
  QObject::connect(&waiting, &QTimer::timeout, [&] { pendingWhenTheTimerFired = session.hasPendingActions(); });
  // Started before the submission with no delay, so the timer is already due when the event loop
  // begins to run.
  waiting.start(0);
  static_cast<void>(session.submitAction(action(GameActionType::keepOpeningHand, host)));
  // Runs the event loop until the timer has fired, and gives up after its time limit instead of
  // hanging.
  ASSERT_TRUE(QTest::qWaitFor([&] { return pendingWhenTheTimerFired.has_value(); }));
  EXPECT_FALSE(*pendingWhenTheTimerFired);
  ASSERT_TRUE(session.lastAcceptedAction());
  EXPECT_EQ(session.lastAcceptedAction()->actionId, "local-action-1");
}

}  // namespace local_self_game_session_test
}  // namespace zelk::online::battle
