/*
 * Plays matches through GameEngine and checks that no card is lost or doubled, that wrong answers
 * are refused and that hidden cards stay unnamed. Small helpers build a setup, apply an action and
 * move the match on to a decision; the tests then take over from the state they return. States are
 * handled as values: applying an action yields a new state, so one state can be tried with several
 * actions. Some tests start from a seeded match, others from a board laid out with the test state
 * builder. Most card counts expect 51 per player: 50 deck cards and the Leader.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "cards/generated_card_set.h"
#include "game_engine.h"
#include "support/test_state_builder.h"

// Whole matches over the built-in cards, driven through the facade the way a session does:
// the rules must keep every card, name every target, and never show a hidden card.
namespace zelk::engine {
namespace match_integrity_test {

// Fills the deck with 50 copies of one card, so whichever card is drawn or dealt to Life is known
// beforehand. With the Leader this makes the 51 instances that the tests count.
PlayerLoadout loadoutOf(const std::string& playerId, const std::string& leaderId, const std::string& cardId) {
  return PlayerLoadout{.playerId = playerId, .displayName = playerId, .leaderId = leaderId,
                       .mainDeckIds = ImmutableList<std::string>(std::vector<std::string>(50, cardId))};
}

// Only p1's Leader can be changed; p2 keeps ST01-001. The seed is a parameter because several
// tests depend on reaching one particular state.
MatchSetup setupOf(const std::string& p1Card, const std::string& p2Card, std::int64_t seed,
                   const std::string& p1Leader = "ST01-001") {
  return {.matchId = "integrity",
          .players = {loadoutOf("p1", p1Leader, p1Card), loadoutOf("p2", "ST01-001", p2Card)},
          .firstPlayerId = "p1",
          .seed = seed};
}

// Copies the offered action field by field. Selected targets are not filled in, so an action that
// must answer a choice needs them added by the caller.
GameAction actionOf(const GameActionHint& hint) {
  return GameAction{.type = hint.type, .playerId = hint.playerId, .cardInstanceId = hint.cardInstanceId,
                    .targetInstanceId = hint.targetInstanceId, .targetIsLeader = hint.targetIsLeader,
                    .abilityKey = hint.abilityKey};
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a refusal
// the failure is recorded and the test goes on with the state of the refused result, so later
// failures may only be consequences of the first.
GameState applied(const GameState& state, const GameAction& action) {
  const GameResult result = GameEngine::apply(state, action);
  EXPECT_TRUE(result.accepted) << enumName(action.type) << ": " << (result.error ? result.error->message : "");
  return result.state;
}

// Answers the opening hand decision for both players, p1 first. Each action is applied to the
// state left by the one before.
GameState kept(GameState state) {
  for (const char* player : {"p1", "p2"}) {
    state = applied(state, {.type = GameActionType::keepOpeningHand, .playerId = player});
  }
  return state;
}

// The forced steps, then the phases up to the active player's main phase.
GameState forced(GameState state) {
  // The limit of 20 steps keeps the loop finite even if the engine went on offering forced steps.
  // On reaching it the state is returned as it stands, without a failure.
  for (int step = 0; step < 20; ++step) {
    // The engine's own forced step is asked for first; a phase is advanced by hand only when there
    // is none.
    if (const auto next = GameEngine::nextNoDecisionAction(state)) {
      state = applied(state, *next);
    } else if (state.status == GameStatus::inProgress && state.phase != GamePhase::main && state.pendingEffects.empty() &&
               !state.combat) {
      state = applied(state, {.type = GameActionType::advancePhase, .playerId = *state.activePlayerId});
    } else {
      // Nothing is left to force: the match is in the main phase, waits for a pending effect, is
      // in combat, or is no longer in progress.
      break;
    }
  }
  return state;
}

// Returns the first hint of the type in the order the engine lists them, so with several playable
// cards the listing order decides which one is played. No hint of that type gives an empty
// optional.
std::optional<GameActionHint> hintOf(const GameState& state, const std::string& playerId, GameActionType type) {
  for (const auto& hint : GameEngine::legalActions(state, playerId)) {
    if (hint.type == type) return hint;
  }
  return std::nullopt;
}

bool hasHint(const GameState& state, const std::string& playerId, GameActionType type) {
  return hintOf(state, playerId, type).has_value();
}

// Collects the Leader and the cards of every zone read here without removing duplicates. A lost
// card therefore gives 50 and a card standing in two zones gives 52, where 51 is right. Cards held
// only by a pending effect are not included.
std::vector<std::string> instanceIdsOf(const GamePlayer& player) {
  std::vector<std::string> ids{player.leader.card.instanceId};
  for (const auto& card : player.deck) ids.push_back(card.instanceId);
  for (const auto& card : player.hand) ids.push_back(card.instanceId);
  for (const auto& card : player.trash) ids.push_back(card.instanceId);
  for (const auto& life : player.life) ids.push_back(life.card.instanceId);
  for (const auto& board : player.characters) ids.push_back(board.card.instanceId);
  if (player.stage) ids.push_back(player.stage->card.instanceId);
  return ids;
}

bool holds(const ImmutableList<GameCard>& cards, const std::string& id) {
  return std::any_of(cards.begin(), cards.end(), [&](const GameCard& card) { return card.instanceId == id; });
}

// Turn 3: p1's Leader attacks p2's Leader, p2 neither blocks nor counters, and the top Life
// card of p2 waits for its Trigger decision.
GameState lifeCardWaiting(const MatchSetup& setup) {
  // Both hands must be kept before the forced steps can carry the match to the first main phase.
  GameState state = forced(kept(GameEngine::createMatch(setup)));
  while (state.turnNumber < 3) state = forced(applied(state, {.type = GameActionType::endTurn, .playerId = *state.activePlayerId}));
  const std::string p2Leader = state.playerById("p2").leader.card.instanceId;
  // By turn 3 the turn is p1's again, since p1 goes first and the turns alternate.
  state = applied(state, {.type = GameActionType::declareAttack, .playerId = "p1",
                          .cardInstanceId = state.playerById("p1").leader.card.instanceId,
                          .targetInstanceId = p2Leader, .targetIsLeader = true});
  for (int step = 0; step < 20; ++step) {
    // The forced steps come before the check, since they may be what moves the combat on to the
    // Life card.
    state = forced(state);
    if (!state.pendingEffects.empty() && state.pendingEffects[0].sourceZone == "life") return state;
    // p2, the defender, is asked to pass first; p1 passes only when p2 has no such action. If
    // neither can, the combat has ended without a waiting Life card.
    auto pass = hintOf(state, "p2", GameActionType::advanceCombat);
    if (!pass) pass = hintOf(state, "p1", GameActionType::advanceCombat);
    if (!pass) break;
    state = applied(state, actionOf(*pass));
  }
  // The function still has to return a state, so callers assert that a pending effect exists
  // before they read the first one.
  ADD_FAILURE() << "no Life card waits for its Trigger decision";
  return state;
}

TEST(MatchIntegrity, EndingAMatchWhileALifeCardWaitsKeepsTheCard) {
  const GameState waiting = lifeCardWaiting(setupOf("TW08-079", "TW08-079", 12345));
  ASSERT_FALSE(waiting.pendingEffects.empty());
  // The waiting card is known only through the pending effect, so its id is taken before the
  // concession ends the match.
  const std::string lifeCard = waiting.pendingEffects[0].sourceCard.instanceId;
  const GameState conceded = applied(waiting, {.type = GameActionType::concede, .playerId = "p2"});
  EXPECT_EQ(conceded.status, GameStatus::finished);
  // The Life card waits outside the normal flow when the match ends. A total of 51 shows that it
  // was put back exactly once, and the next check shows where.
  EXPECT_EQ(instanceIdsOf(conceded.playerById("p2")).size(), 51u);
  EXPECT_TRUE(holds(conceded.playerById("p2").hand, lifeCard));
}

TEST(MatchIntegrity, DecliningTheGroupOfALifeCardWithoutTriggerAddsItToTheHand) {
  const GameState waiting = lifeCardWaiting(setupOf("TW08-079", "ST01-002", 12345));
  ASSERT_FALSE(waiting.pendingEffects.empty());
  const std::string lifeCard = waiting.pendingEffects[0].sourceCard.instanceId;
  GameAction decline{.type = GameActionType::declinePendingEffect, .playerId = "p2"};
  // The flag travels as a selected target on an ordinary decline, which is how the whole group is
  // passed instead of a single effect.
  decline.selectedTargets = OrderedMap<std::string, std::string>{{"__declineSimultaneousGroup", "true"}};
  // Forced steps follow the decline, so the card is looked for only once the match has settled at
  // the next decision.
  const GameState declined = forced(applied(waiting, decline));
  EXPECT_TRUE(holds(declined.playerById("p2").hand, lifeCard));
  EXPECT_EQ(instanceIdsOf(declined.playerById("p2")).size(), 51u);
}

TEST(MatchIntegrity, ADeclinedFaceDownTriggerIsNotNamedToAnyoneWhoDidNotSeeIt) {
  const GameState waiting = lifeCardWaiting(setupOf("TW08-079", "TW08-079", 12345));
  ASSERT_FALSE(waiting.pendingEffects.empty());
  // The test means something only for a face-down card: one lying face up would already have been
  // seen by p1.
  ASSERT_FALSE(waiting.pendingEffects[0].sourceLifeFaceUp);
  ASSERT_TRUE(hasHint(waiting, "p2", GameActionType::declinePendingEffect));
  const GameState declined = applied(waiting, {.type = GameActionType::declinePendingEffect, .playerId = "p2"});
  // p1 has played no card yet, so a card id of p2's deck in its log came from the hidden card.
  for (const auto& line : GameEngine::publicStateForPlayer(declined, "p1").state.eventLog) {
    EXPECT_EQ(line.find("tw08-079"), std::string::npos) << line;
  }
}

// The Leader flag is set in every case, so the cases show that the flag alone does not make a
// target valid. The id must be that of the opposing Leader.
TEST(MatchIntegrity, AnAttackOnTheLeaderNamesTheOpponentsLeader) {
  GameState state = forced(kept(GameEngine::createMatch(setupOf("TW08-079", "TW08-079", 12345))));
  while (state.turnNumber < 3) state = forced(applied(state, {.type = GameActionType::endTurn, .playerId = *state.activePlayerId}));
  // These references point into the state, which must not be reassigned while they are used. The
  // cases below apply their actions without storing the resulting state there.
  const GamePlayer& p1 = state.playerById("p1");
  const GamePlayer& p2 = state.playerById("p2");
  struct Case {
    std::optional<std::string> target;
    bool accepted;
  };
  // In order: no target, an empty one, an unknown id, the attacker's own Leader, a card in p2's
  // deck, and p2's Leader, the one accepted target.
  const std::vector<Case> cases{{std::nullopt, false},           {"", false},
                                {"nope", false},                 {p1.leader.card.instanceId, false},
                                {p2.deck[0].instanceId, false},  {p2.leader.card.instanceId, true}};
  for (const auto& c : cases) {
    const GameResult result = GameEngine::apply(
        state, {.type = GameActionType::declareAttack, .playerId = "p1", .cardInstanceId = p1.leader.card.instanceId,
                .targetInstanceId = c.target, .targetIsLeader = true});
    EXPECT_EQ(result.accepted, c.accepted) << c.target.value_or("(none)");
    if (!c.accepted) {
      // The error is optional, so its presence is asserted before its code is read.
      ASSERT_TRUE(result.error);
      EXPECT_EQ(result.error->code, GameErrorCodes::badTarget);
    }
  }
}

TEST(MatchIntegrity, LifePlacedWhileTrainingBeforeTheKeepStaysInLife) {
  MatchSetup setup = setupOf("TW08-079", "TW08-079", 12345);
  setup.trainingMode = true;
  // The hands are deliberately not kept yet, because the training move has to happen before the
  // Life cards are dealt.
  GameState state = GameEngine::createMatch(setup);
  // Copied as a string, since the state it comes from is replaced by the next action.
  const std::string placed = state.playerById("p1").hand[0].instanceId;
  state = applied(state, {.type = GameActionType::training, .playerId = "p1",
                          .trainingData = TrainingActionData{.operation = TrainingOperation::moveCard,
                                                             .cardInstanceIds = {placed},
                                                             .sourceZone = TrainingCardZone::hand,
                                                             .destinationZone = TrainingCardZone::life,
                                                             .lifeFaceUp = true}});
  ASSERT_EQ(instanceIdsOf(state.playerById("p1")).size(), 51u);
  // A size of 1 shows that no Life had been dealt at this point, so the placed card is the whole
  // of it.
  ASSERT_EQ(state.playerById("p1").life.size(), 1u);
  // The whole Life card is copied, not just its id, so the later search compares everything that
  // LifeCard's equality covers.
  const LifeCard placedLife = state.playerById("p1").life[0];
  state = kept(state);
  const GamePlayer& p1 = state.playerById("p1");
  EXPECT_EQ(instanceIdsOf(p1).size(), 51u);
  // Keeping the hand deals the usual starting Life on top of what is there. With a starting Life
  // of 5, for example, the result must be 6, not 5.
  EXPECT_EQ(p1.life.size(), static_cast<std::size_t>(p1.startingLife) + 1);
  EXPECT_TRUE(std::find(p1.life.begin(), p1.life.end(), placedLife) != p1.life.end());
}

// p1 plays every Fenwick of Lantern Row it can (a draw after each card drawn) and ends its
// turns; p2 ends its turns; every offered choice is answered with its last option.
struct DrawChainRun {
  // Problems are gathered as text instead of failing at once, so one run can report several of
  // them and the test can print them together.
  std::vector<std::string> problems;
  // Counts how often the player was asked to order effects, so that the test can tell that the
  // situation really arose.
  int orderChoices = 0;
  // Ids stay in this set after their effects have left the queue, which is what reveals an id that
  // is used again later.
  std::set<std::string> everQueued;
  int newIds = 0;
};

// A Character that may draw 1 card whenever its owner draws, with 3 or more DON!! on the field:
// each draw it makes queues the same ability again on every copy in play.
CardDefinition drawChainer() {
  AbilityDefinition ability{.key = "dc-117-card-drawn-draw", .window = AbilityWindow::onCardDrawn};
  ability.effectType = AbilityEffectType::autoEffect;
  ability.activationTiming = ActivationTiming::custom;
  // The ability listens for draws of its own side only, so p2's draws do not set it off.
  ability.customTiming = CustomTiming{.eventKind = CustomTimingEventKind::cardDrawn,
                                      .concerned = AbilityTimingConcerned::own};
  ability.conditions = ImmutableList<AbilityCondition>{
      AbilityCondition{.type = AbilityConditionType::donOnFieldAtLeast, .amount = 3}};
  ability.effects = ImmutableList<EffectDefinition>{EffectDefinition({.type = EffectType::drawCards, .amount = 1})};
  // Being optional, the ability can be declined, which lets the run compare the declines offered
  // with those accepted.
  ability.optional = true;
  return CardDefinition::character({.id = "DC-117", .name = "Fenwick of Lantern Row", .cost = 4, .power = 4000,
                                    .colors = {"Green"},
                                    .abilities = ImmutableList<AbilityDefinition>{detail::inAuthoredForm(ability)}});
}

// A Leader that may draw twice at the end of its owner's turn, setting off every chainer at once.
CardDefinition drawChainLeader() {
  AbilityDefinition ability{.key = "dc-005-end-of-turn-draw", .window = AbilityWindow::endOfTurn};
  // Two effects of one card each, not one effect of two cards, so that the ability makes two
  // separate draws.
  ability.effects = ImmutableList<EffectDefinition>{EffectDefinition({.type = EffectType::drawCards, .amount = 1}),
                                                    EffectDefinition({.type = EffectType::drawCards, .amount = 1})};
  ability.optional = true;
  return CardDefinition::leader({.id = "DC-005", .name = "Jory Oarbreaker", .power = 5000, .life = 2,
                                 .colors = {"Green"},
                                 .abilities = ImmutableList<AbilityDefinition>{detail::inAuthoredForm(ability)}});
}

DrawChainRun playDrawChain() {
  DrawChainRun run;
  MatchSetup setup = setupOf("DC-117", "TW08-079", 777, "DC-005");
  // The two cards made here are handed over with the setup, whose deck and Leader ids for p1 refer
  // to them.
  setup.cardDefinitions = ImmutableList<CardDefinition>{drawChainer(), drawChainLeader()};
  GameState state = forced(kept(GameEngine::createMatch(setup)));
  // The run ends when turn 8 begins or the match finishes. The limit of 300 steps guards against a
  // chain that never empties, and the check after the loop reports it.
  for (int step = 0; step < 300 && state.status == GameStatus::inProgress && state.turnNumber <= 7; ++step) {
    std::optional<GameAction> next = GameEngine::nextNoDecisionAction(state);
    if (!next && !state.pendingEffects.empty()) {
      const std::string resolver = state.pendingEffects[0].resolverPlayerId;
      const auto view = GameEngine::viewForPlayer(state, resolver);
      next = GameAction{.type = GameActionType::resolvePendingEffect, .playerId = resolver};
      if (view && !view->pendingEffectChoices.empty() && !view->pendingEffectChoices[0].targets.empty()) {
        const auto& choice = view->pendingEffectChoices[0];
        // The engine resolves the head of the queue, so a choice shown for another effect would
        // make the player answer the wrong question.
        if (choice.pendingEffectId != state.pendingEffects[0].id) run.problems.push_back("the choice shown is not the head's");
        if (choice.selectionKey == "__effectOrder") {
          ++run.orderChoices;
          const bool offered = hasHint(state, resolver, GameActionType::declinePendingEffect);
          // Tried on the side: only the accepted flag is used and the state is left as it was, so
          // the run goes on as if no decline had been sent.
          const bool accepted =
              GameEngine::apply(state, {.type = GameActionType::declinePendingEffect, .playerId = resolver}).accepted;
          if (offered != accepted) run.problems.push_back("a decline during an order choice is offered " +
                                                          std::to_string(offered) + ", accepted " + std::to_string(accepted));
        }
        // Taking the last option makes an order choice pick the effect furthest back, so effects
        // leave the queue in another order than they entered it. That is the hard case for giving
        // out fresh ids.
        next->selectedTargets = OrderedMap<std::string, std::string>{{choice.selectionKey, choice.targets.back().instanceId}};
      }
    } else if (!next) {
      // p1 keeps playing cards while a play is offered; otherwise the active player, whichever it
      // is, ends the turn.
      const auto play = hintOf(state, "p1", GameActionType::playCard);
      next = play ? actionOf(*play) : GameAction{.type = GameActionType::endTurn, .playerId = *state.activePlayerId};
    }
    GameResult result = GameEngine::apply(state, *next);
    // Forced steps are taken before the queue is compared, so ids are compared between one
    // decision and the next.
    if (result.accepted) result.state = forced(result.state);
    if (!result.accepted) {
      run.problems.push_back("refused on turn " + std::to_string(state.turnNumber) + ": " + result.error->message);
      break;
    }
    // The ids queued before the step are set aside, because an effect that is merely still waiting
    // is not newly given.
    std::set<std::string> before;
    for (const auto& pending : state.pendingEffects) before.insert(pending.id);
    state = result.state;
    std::set<std::string> queued;
    for (const auto& pending : state.pendingEffects) {
      // A failed insertion means that two effects in the same queue carry one id.
      if (!queued.insert(pending.id).second) run.problems.push_back("two pending effects share " + pending.id);
      if (before.contains(pending.id)) continue;
      ++run.newIds;
      // Suppose an id is queued at step 4, resolved at step 5 and appears again at step 9. It is
      // not in the set from before step 9, so it counts as new, and this insertion fails because
      // step 4 already recorded it.
      if (!run.everQueued.insert(pending.id).second) run.problems.push_back(pending.id + " is given again");
    }
  }
  // Still being in progress on turn 7 or earlier means that the loop ended through a refusal or
  // the step limit, not by playing to the end.
  if (state.turnNumber <= 7 && state.status == GameStatus::inProgress) run.problems.push_back("the match stopped");
  return run;
}

// An id once given is never given again in the match, whether or not its effect is still queued.
TEST(MatchIntegrity, NoPendingIdIsGivenTwiceAndEachChoiceShownIsTheOneAsked) {
  const DrawChainRun run = playDrawChain();
  // Comparing with an empty list, instead of testing for emptiness, prints the collected problems
  // when the test fails.
  EXPECT_EQ(run.problems, std::vector<std::string>{});
  // These two counts keep the test from passing on a run in which no order was asked or few
  // effects were queued.
  EXPECT_GT(run.orderChoices, 0);
  EXPECT_GT(run.newIds, 20);
}

// A look that shares its step with a draw, played from p1's hand; p1's deck holds 10 cards.
struct LookCase {
  const char* name;
  EffectDefinition look;
  // The first answer picks the top looked card, else nothing.
  bool picks;
};

// A look at the deck's top three that moves one of them to `destination`, the rest to the
// deck's bottom.
EffectDefinition lookOneOfThreeTo(EffectCardDestination destination) {
  // Life needs its own effect type; the other destinations share the general one. The selection
  // key "pick" is the one under which the tests send their answer.
  return EffectDefinition({.type = destination == EffectCardDestination::life
                                       ? EffectType::lookAtTopDeckCardsAndAddSelectionToLife
                                       : EffectType::lookAtTopDeckCardsAndMoveSelection,
                           .amount = 3,
                           .selectionKey = "pick",
                           .selectedDestination = destination,
                           .remainingDestination = EffectCardDestination::bottomDeck,
                           .selectionAmount = 1});
}

// Lays out a board with 10 deck cards, 5 Life cards and 5 DON!! for p1, plays the card with the
// look and returns the state right after that, before the look is answered.
GameState lookerPlayed(const EffectDefinition& look) {
  testing::TestStateBuilder builder;
  for (int i = 0; i < 10; ++i) {
    for (const char* player : {"p1", "p2"}) builder.deck(player, testing::plainCharacter("LK-010", "Deckhand", 1, 1000));
  }
  builder.lifeCards("p1", 5);
  builder.lifeCards("p2", 5);
  builder.costAreaDon("p1", 5);
  AbilityDefinition ability{.key = "lk-001-on-play-look", .window = AbilityWindow::onPlay};
  // Both effects belong to one ability and the look comes first, so the draw has to wait until the
  // look has been answered.
  ability.effects = ImmutableList<EffectDefinition>{look, EffectDefinition({.type = EffectType::drawCards, .amount = 1})};
  const GameCard looker = builder.hand(
      "p1", CardDefinition::character({.id = "LK-001", .name = "Tide Reader", .cost = 1, .power = 2000,
                                       .abilities = ImmutableList<AbilityDefinition>{ability}}));
  return applied(builder.build(), {.type = GameActionType::playCard, .playerId = "p1", .cardInstanceId = looker.instanceId});
}

// Cards revealed by pending effects are added only if no zone already holds them, so the list is
// the same whether a looked card still lies in the deck or is held by the effect. Sorting makes
// lists comparable after cards have moved.
std::vector<std::string> sortedIdsOf(const GamePlayer& player, const ImmutableList<PendingEffect>& pending = {}) {
  std::vector<std::string> ids = instanceIdsOf(player);
  for (const auto& effect : pending) {
    for (const auto& card : effect.revealedCards) {
      if (std::find(ids.begin(), ids.end(), card.instanceId) == ids.end()) ids.push_back(card.instanceId);
    }
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

TEST(MatchIntegrity, ALookSharingItsStepWithADrawPutsEveryLookedCardInAZoneAndDrawsOnce) {
  using D = EffectCardDestination;
  const std::vector<LookCase> cases{
      {"up to one to the trash, none picked",
       EffectDefinition({.type = EffectType::lookAtTopDeckCardsAndMoveSelection, .amount = 3, .selectionKey = "pick",
                         .selectionMode = EffectSelectionMode::upTo, .selectedDestination = D::trash,
                         .remainingDestination = D::bottomDeck, .selectionAmount = 1}),
       false},
      {"one to the hand",
       lookOneOfThreeTo(D::hand),
       true},
      {"one to Life",
       lookOneOfThreeTo(D::life),
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameState state = lookerPlayed(c.look);
    // The reference list is taken while the look waits. Every later list must equal it, so a card
    // that is lost or doubled along the way shows up.
    const std::vector<std::string> all = sortedIdsOf(state.playerById("p1"));
    const std::size_t hand = state.playerById("p1").hand.size();
    ASSERT_EQ(state.pendingEffects.size(), 1u);
    // Copied out, because the pending effect goes away with the state while the looked cards are
    // still needed for the answers and the checks.
    const std::vector<GameCard> looked = state.pendingEffects[0].revealedCards.vector();
    ASSERT_EQ(looked.size(), 3u);
    GameAction answer{.type = GameActionType::resolvePendingEffect, .playerId = "p1"};
    // Without a pick the answer has no selected targets at all, which the "up to" case must accept
    // as choosing nothing.
    if (c.picks) answer.selectedTargets = OrderedMap<std::string, std::string>{{"pick", looked[0].instanceId}};
    state = applied(state, answer);
    // Checked between the two answers as well: the cards waiting for their order must be in a zone
    // or held by the pending effect.
    EXPECT_EQ(sortedIdsOf(state.playerById("p1"), state.pendingEffects), all);
    // The order of the cards going to the bottom, when it is asked.
    if (!state.pendingEffects.empty()) {
      std::string order;
      // A picked card is the first looked card and no longer goes to the bottom, so the order then
      // starts at index 1. With cards a, b and c the answer is "b,c" after a pick and "a,b,c"
      // without one.
      for (std::size_t i = c.picks ? 1 : 0; i < looked.size(); ++i) order += (order.empty() ? "" : ",") + looked[i].instanceId;
      state = applied(state, {.type = GameActionType::resolvePendingEffect, .playerId = "p1",
                              .selectedTargets = OrderedMap<std::string, std::string>{{"bottomOrder", order}}});
    }
    EXPECT_TRUE(state.pendingEffects.empty());
    const GamePlayer& p1 = state.playerById("p1");
    EXPECT_EQ(sortedIdsOf(p1), all);
    // One card comes from the draw and one more if the pick went to the hand: a hand of 0 becomes
    // 2 in that case and 1 in the others. A draw made twice would break this.
    EXPECT_EQ(p1.hand.size(), hand + 1 + (c.look.selectedDestination == D::hand ? 1 : 0));
    ASSERT_GE(p1.deck.size(), 2u);
    // The last card named in the order must be the very bottom of the deck, which also shows that
    // the looked cards went below the undrawn ones.
    EXPECT_EQ(p1.deck.back().instanceId, looked.back().instanceId);
  }
}

// A card whose look and draw trigger together, the player resolving the draw first: the
// look is then of the deck's top after the draw, and the drawn card stays in the hand only.
TEST(MatchIntegrity, ALookResolvedAfterADrawOfTheSameCardLooksAtTheDeckAsItIsThen) {
  using D = EffectCardDestination;
  const std::vector<LookCase> cases{
      {"one to Life",
       lookOneOfThreeTo(D::life),
       true},
      {"one to the hand",
       lookOneOfThreeTo(D::hand),
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TestStateBuilder builder;
    for (int i = 0; i < 10; ++i) {
      for (const char* player : {"p1", "p2"}) builder.deck(player, testing::plainCharacter("LK-010", "Deckhand", 1, 1000));
    }
    builder.lifeCards("p1", 5);
    builder.lifeCards("p2", 5);
    builder.costAreaDon("p1", 5);
    // Two abilities with the same window give two pending effects, whose order the player chooses.
    // Within a single ability the order would be fixed.
    const AbilityDefinition look{.key = "lk-002-on-play-look", .window = AbilityWindow::onPlay,
                                 .effects = ImmutableList<EffectDefinition>{c.look}};
    const AbilityDefinition draw{.key = "lk-002-on-play-draw", .window = AbilityWindow::onPlay,
                                 .effects = ImmutableList<EffectDefinition>{
                                     EffectDefinition({.type = EffectType::drawCards, .amount = 1})}};
    const GameCard looker = builder.hand(
        "p1", CardDefinition::character({.id = "LK-002", .name = "Pearl Reader", .cost = 1, .power = 2000,
                                         .abilities = ImmutableList<AbilityDefinition>{look, draw}}));
    GameState state = applied(builder.build(),
                              {.type = GameActionType::playCard, .playerId = "p1", .cardInstanceId = looker.instanceId});
    const std::vector<std::string> all = sortedIdsOf(state.playerById("p1"));
    // The deck is copied while both effects wait, so the indexes below refer to the deck before
    // the draw.
    const std::vector<GameCard> deck = state.playerById("p1").deck.vector();
    ASSERT_EQ(state.pendingEffects.size(), 2u);
    // The second pending effect is the draw, so naming its id puts it ahead of the look.
    state = applied(state, {.type = GameActionType::resolvePendingEffect, .playerId = "p1",
                            .selectedTargets = OrderedMap<std::string, std::string>{
                                {"__effectOrder", state.pendingEffects[1].id}}});
    ASSERT_EQ(state.pendingEffects.size(), 1u);
    const auto view = GameEngine::viewForPlayer(state, "p1");
    ASSERT_TRUE(view && view->pendingEffectChoices.size() == 1);
    std::vector<std::string> offered;
    for (const auto& target : view->pendingEffectChoices[0].targets) offered.push_back(target.instanceId);
    // The draw takes deck[0], so the look must offer deck[1] to deck[3]. A look fixed when the
    // card was played would still offer deck[0], which is already in the hand.
    EXPECT_EQ(offered, (std::vector<std::string>{deck[1].instanceId, deck[2].instanceId, deck[3].instanceId}));
    state = applied(state, {.type = GameActionType::resolvePendingEffect, .playerId = "p1",
                            .selectedTargets = OrderedMap<std::string, std::string>{{"pick", deck[1].instanceId}}});
    if (!state.pendingEffects.empty()) {
      // deck[1] has been picked, so two cards remain to be ordered, with deck[3] named last.
      state = applied(state, {.type = GameActionType::resolvePendingEffect, .playerId = "p1",
                              .selectedTargets = OrderedMap<std::string, std::string>{
                                  {"bottomOrder", deck[2].instanceId + "," + deck[3].instanceId}}});
    }
    EXPECT_TRUE(state.pendingEffects.empty());
    const GamePlayer& p1 = state.playerById("p1");
    EXPECT_EQ(sortedIdsOf(p1), all);
    // With deck[0] drawn, deck[1] picked and deck[2] and deck[3] at the bottom, deck[4] is the new
    // top and deck[3] the last card.
    EXPECT_EQ(p1.deck.front().instanceId, deck[4].instanceId);
    EXPECT_EQ(p1.deck.back().instanceId, deck[3].instanceId);
    EXPECT_TRUE(holds(p1.hand, deck[0].instanceId));
  }
}

// ---- Matches played until a pending effect of one card waits ------------------------------

// Both decks of the one card, both Leaders "ST01-001", p1 first.
MatchSetup sameCardSetup(const std::string& cardId, std::int64_t seed) { return setupOf(cardId, cardId, seed); }

// Plays until `reached` holds: the forced steps, p1 plays what it may and, with `attack`,
// attacks the opponent's Leader with its own; the defender passes; every pending effect is
// declined when it may be (a Life card's Trigger activated instead with `activateTriggers`),
// else resolved with the first target its choice offers.
GameState playUntil(const MatchSetup& setup, const std::function<bool(const GameState&)>& reached, bool attack = false,
                    bool activateTriggers = false) {
  GameState state = kept(GameEngine::createMatch(setup));
  for (int step = 0; step < 3000 && state.status == GameStatus::inProgress; ++step) {
    // Tested before each action, so the state is returned with its decision still open and the
    // caller can answer it.
    if (reached(state)) return state;
    // Forced steps are taken one at a time here, without the helper that runs several, so that the
    // condition sees each state in between.
    std::optional<GameAction> next = GameEngine::nextNoDecisionAction(state);
    if (!next && !state.pendingEffects.empty()) {
      // These references point into the state and stay valid until it is replaced at the end of
      // the step.
      const PendingEffect& head = state.pendingEffects[0];
      const std::string& resolver = head.resolverPlayerId;
      const bool trigger = activateTriggers && head.sourceZone == "life";
      const auto decline = hintOf(state, resolver, GameActionType::declinePendingEffect);
      if (decline && !trigger) {
        next = actionOf(*decline);
      } else {
        next = GameAction{.type = GameActionType::resolvePendingEffect, .playerId = resolver};
        const auto view = GameEngine::viewForPlayer(state, resolver);
        if (view && !view->pendingEffectChoices.empty() && !view->pendingEffectChoices[0].targets.empty()) {
          const PendingEffectChoiceView& choice = view->pendingEffectChoices[0];
          std::string all;
          for (const auto& target : choice.targets) all += (all.empty() ? "" : ",") + target.instanceId;
          // Ordering the deck needs every offered id, joined by commas; other choices are answered
          // with the first target alone.
          next->selectedTargets = OrderedMap<std::string, std::string>{
              {choice.selectionKey, choice.selectionKey == "deckOrder" ? all : choice.targets[0].instanceId}};
          if (!choice.deckPlacementOptions.empty()) {
            // The map is immutable: set returns a new one, which has to be assigned back.
            next->selectedTargets = next->selectedTargets.set("deckPlacement", choice.deckPlacementOptions[0]);
          }
        }
      }
    } else if (!next && state.combat) {
      auto pass = hintOf(state, state.combat->defenderPlayerId, GameActionType::advanceCombat);
      // The attacker is asked only when the defender has nothing to pass. If neither can, the loop
      // is left and the failure below is recorded.
      if (!pass) pass = hintOf(state, state.combat->attackerPlayerId, GameActionType::advanceCombat);
      if (!pass) break;
      next = actionOf(*pass);
    } else if (!next) {
      const std::string active = *state.activePlayerId;
      std::optional<GameActionHint> hint;
      if (active == "p1") hint = hintOf(state, active, GameActionType::playCard);
      if (!hint && attack && active == "p1") {
        for (const auto& offered : GameEngine::legalActions(state, active)) {
          // There is no break, so the last attack on a Leader in the engine's list is the one
          // used.
          if (offered.type == GameActionType::declareAttack && offered.targetIsLeader) hint = offered;
        }
      }
      // In the main phase with nothing to play or attack with, the turn is ended; in another phase
      // the match moves on by one phase.
      const GameActionType fallback = state.phase == GamePhase::main ? GameActionType::endTurn : GameActionType::advancePhase;
      next = hint ? actionOf(*hint) : GameAction{.type = fallback, .playerId = active};
    }
    const GameResult result = GameEngine::apply(state, *next);
    if (!result.accepted) {
      ADD_FAILURE() << "refused on turn " << state.turnNumber << ": " << result.error->message;
      break;
    }
    state = result.state;
  }
  // Reached through the step limit, a finished match or a refusal, so a refused action records two
  // failures. The last state is returned, and the caller's own assertions have to stop the test.
  ADD_FAILURE() << "the match never reached the state looked for";
  return state;
}

// The key is captured by value, because the returned function is called after the argument has
// gone. An empty queue simply does not match.
std::function<bool(const GameState&)> headKeyIs(const std::string& key) {
  return [key](const GameState& state) {
    return !state.pendingEffects.empty() && state.pendingEffects[0].ability.key == key;
  };
}

// Returns the first choice shown to the player, or nothing if there is no view or no choice, so
// tests assert the optional before using it.
std::optional<PendingEffectChoiceView> choiceOf(const GameState& state, const std::string& playerId) {
  const auto view = GameEngine::viewForPlayer(state, playerId);
  if (!view || view->pendingEffectChoices.empty()) return std::nullopt;
  return view->pendingEffectChoices[0];
}

std::vector<std::string> targetIdsOf(const PendingEffectChoiceView& choice) {
  std::vector<std::string> ids;
  for (const auto& target : choice.targets) ids.push_back(target.instanceId);
  return ids;
}

GameAction answer(const std::string& playerId, OrderedMap<std::string, std::string> selected) {
  return GameAction{.type = GameActionType::resolvePendingEffect, .playerId = playerId, .selectedTargets = std::move(selected)};
}

// The player's cards in their zones and held by pending effects; instance ids begin with
// their owner's id.
std::size_t cardsOf(const GameState& state, const std::string& playerId) {
  // A set counts a revealed card that also lies in a zone once. It follows that a card standing in
  // two zones is not noticed here, unlike in the plain list of instance ids.
  std::set<std::string> ids;
  for (const auto& id : instanceIdsOf(state.playerById(playerId))) ids.insert(id);
  for (const auto& pending : state.pendingEffects) {
    for (const auto& card : pending.revealedCards) {
      // The colon closes the player's id, so that "p1:" would not match an id beginning with
      // "p10:".
      if (card.instanceId.starts_with(playerId + ":")) ids.insert(card.instanceId);
    }
  }
  return ids.size();
}

// The look at every Life card that puts one on top of the deck asks for that card, then for
// the order of the others; a Resolve that answers neither is refused and says what is asked.
TEST(MatchIntegrity, TheLifeToDeckLookAsksEachStepAndRefusesAResolveWithoutItsAnswer) {
  GameState state = playUntil(sameCardSetup("TW01-019", 7), headKeyIs("tw01-019-onPlay-life-top-deck"));
  const std::vector<LifeCard> life = state.playerById("p1").life.vector();
  // At least two Life cards are needed, or nothing would remain to be ordered in the second step.
  ASSERT_GE(life.size(), 2u);
  const GameAction bare = answer("p1", {});
  // A Life id sent under a key that the choice does not use must be treated like no answer at all.
  const GameAction wrongKey = answer("p1", {{"pick", "p1:hidden:life:0"}});

  const auto first = choiceOf(state, "p1");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->selectionKey, "lifeToTopDeck");
  EXPECT_EQ(first->minSelections, 1);
  EXPECT_EQ(first->targets.size(), life.size());
  for (const GameAction& unusable : {bare, wrongKey}) {
    const GameResult refused = GameEngine::apply(state, unusable);
    ASSERT_FALSE(refused.accepted);
    EXPECT_EQ(refused.error->message, "Choose the Life card to place on top of the deck.");
  }

  state = applied(state, answer("p1", {{"lifeToTopDeck", first->targets[0].instanceId}}));
  const auto second = choiceOf(state, "p1");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->selectionKey, "deckOrder");
  EXPECT_EQ(second->label, "Order your remaining Life cards, top first");
  const std::vector<std::string> rest = targetIdsOf(*second);
  EXPECT_EQ(rest.size(), life.size() - 1);
  // The same empty answer is sent again, but the message must now name the second step, which
  // shows that the refusal follows the question being asked.
  const GameResult refused = GameEngine::apply(state, bare);
  ASSERT_FALSE(refused.accepted);
  EXPECT_EQ(refused.error->message, "Order your remaining Life cards, top first.");

  std::string order;
  for (const auto& id : rest) order += (order.empty() ? "" : ",") + id;
  state = applied(state, answer("p1", {{"deckOrder", order}}));
  EXPECT_TRUE(state.pendingEffects.empty());
  const GamePlayer& p1 = state.playerById("p1");
  // The first offered target stood for life[0], so that card must now be on top of the deck. The
  // copy made before the look still gives its real id.
  EXPECT_EQ(p1.deck.front().instanceId, life[0].card.instanceId);
  EXPECT_EQ(p1.life.size(), life.size() - 1);
}

// A face-down Life card put into the deck was seen by no one: no projection names it, its
// owner's included.
TEST(MatchIntegrity, AFaceDownLifeCardPutIntoTheDeckIsNamedInNoMotion) {
  GameState state = playUntil(sameCardSetup("TW03-117", 99), headKeyIs("tw03-117-on-play-life-bottom"));
  const auto choice = choiceOf(state, "p1");
  ASSERT_TRUE(choice && !choice->targets.empty());
  // The real instance id is read from the full state, while the choice offers a placeholder made
  // of the owner and the position in Life.
  const std::string moved = state.playerById("p1").life[0].card.instanceId;
  ASSERT_EQ(choice->targets[0].instanceId, "p1:hidden:life:0");
  state = applied(state, answer("p1", {{choice->selectionKey, "p1:hidden:life:0"}}));
  // Confirms that the placeholder was resolved to the right card before the projections are
  // examined for its name.
  ASSERT_EQ(state.playerById("p1").deck.back().instanceId, moved);
  struct Projection {
    const char* name;
    ImmutableList<PieceMotionIntent> intents;
  };
  const std::vector<Projection> projections{
      {"the player's view", GameEngine::viewForPlayer(state, "p1")->pieceMotionIntents},
      {"the observer view", GameEngine::viewForPlayer(state, "p1", PublicViewAudience::observer)->pieceMotionIntents},
      {"the public state", GameEngine::publicStateForPlayer(state, "p1").state.pieceMotionIntents},
      {"the opponent's view", GameEngine::viewForPlayer(state, "p2")->pieceMotionIntents}};
  for (const auto& projection : projections) {
    SCOPED_TRACE(projection.name);
    int lifeToDeck = 0;
    for (const auto& intent : projection.intents) {
      // Other motions, such as the played card leaving the hand, may name their card, so only
      // moves from Life to the deck are examined.
      if (intent.source.zone != PieceMotionZone::life || intent.destination.zone != PieceMotionZone::deck) continue;
      ++lifeToDeck;
      EXPECT_FALSE(intent.cardInstanceId) << *intent.cardInstanceId;
      EXPECT_FALSE(intent.cardPublicId) << *intent.cardPublicId;
    }
    // The motion itself must still be reported, once. Without this count, a projection that
    // dropped it would pass the checks above.
    EXPECT_EQ(lifeToDeck, 1);
  }
}

// The flag that declines a group is accepted exactly when a plain Decline is, and a look
// whose cards wait outside the deck keeps them.
TEST(MatchIntegrity, TheGroupDeclineFlagIsAcceptedExactlyWhenAPlainDeclineIs) {
  GameAction plain{.type = GameActionType::declinePendingEffect, .playerId = "p1"};
  // The group decline is a copy of the plain one with the flag added, so a difference in the
  // outcome can come only from the flag.
  GameAction group = plain;
  group.selectedTargets = OrderedMap<std::string, std::string>{{"__declineSimultaneousGroup", "true"}};
  struct Case {
    const char* name;
    GameState state;
  };
  // The Trigger's look at three deck cards, passed: the rest wait for their order.
  GameState look = playUntil(sameCardSetup("TW11-068", 12345), [](const GameState& state) {
    // The same key is queued both before and after the Trigger is activated, so the accepted flag
    // is needed to stop at the look itself.
    return headKeyIs("tw11-068-trigger-look-life")(state) && state.pendingEffects[0].triggerAccepted;
  }, true, true);
  look = applied(look, {.type = GameActionType::declinePendingEffect, .playerId = look.pendingEffects[0].resolverPlayerId});
  ASSERT_FALSE(look.pendingEffects.empty());
  // All three looked cards are held by the pending effect after the pass, which is the situation
  // in which a group decline might lose them.
  ASSERT_EQ(look.pendingEffects[0].revealedCards.size(), 3u);
  const std::vector<Case> cases{
      {"an optional On Play that has shown the Life cards",
       playUntil(sameCardSetup("TW01-066", 5), headKeyIs("tw01-066-on-play-life-top-deck"))},
      {"a look whose cards wait for their order", look},
      {"a Life card waiting for its Trigger decision", lifeCardWaiting(setupOf("TW08-079", "ST01-002", 12345))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.state.pendingEffects.empty());
    const std::string resolver = c.state.pendingEffects[0].resolverPlayerId;
    // The player who has to decide differs between the cases, so both actions are addressed to the
    // resolver of the head effect.
    plain.playerId = group.playerId = resolver;
    const GameResult plainly = GameEngine::apply(c.state, plain);
    const GameResult asGroup = GameEngine::apply(c.state, group);
    ASSERT_EQ(asGroup.accepted, plainly.accepted);
    // What the player is offered must agree with what the engine accepts, whichever of the two
    // outcomes applies.
    EXPECT_EQ(hasHint(c.state, resolver, GameActionType::declinePendingEffect), plainly.accepted);
    if (!plainly.accepted) {
      EXPECT_EQ(asGroup.error->code, plainly.error->code);
    }
    // Counted for both players whether the decline was accepted or refused, including cards that a
    // pending effect still holds.
    for (const char* player : {"p1", "p2"}) EXPECT_EQ(cardsOf(asGroup.state, player), 51u) << player;
  }
}

// A Trigger that looks at its owner's top Life card, when it was the last one, is offered and
// does nothing.
TEST(MatchIntegrity, AnOfferedTriggerWithNoLifeCardLeftToLookAtIsAccepted) {
  const GameState state = playUntil(sameCardSetup("TW03-075", 12345), [](const GameState& state) {
    // Matches a Life card whose Trigger is undecided while its owner's Life is empty, so the card
    // waiting here was the last one.
    return !state.pendingEffects.empty() && state.pendingEffects[0].sourceZone == "life" &&
           !state.pendingEffects[0].triggerAccepted &&
           state.playerById(state.pendingEffects[0].ownerPlayerId).life.empty();
  }, true, true);
  ASSERT_FALSE(state.pendingEffects.empty());
  // A copy, since its ids are compared after the state has moved on.
  const PendingEffect trigger = state.pendingEffects[0];
  const auto activate = hintOf(state, trigger.resolverPlayerId, GameActionType::resolvePendingEffect);
  ASSERT_TRUE(activate);
  EXPECT_EQ(activate->label, "Activate Trigger");
  const GameState activated = applied(state, actionOf(*activate));
  // The Trigger must have left the queue. Other pending effects may remain, so the search is by id
  // and not for an empty queue.
  EXPECT_TRUE(std::none_of(activated.pendingEffects.begin(), activated.pendingEffects.end(),
                           [&](const PendingEffect& pending) { return pending.id == trigger.id; }));
  EXPECT_EQ(cardsOf(activated, trigger.ownerPlayerId), 51u);
}

// A Life choice takes the ids it offers and no other: not the instance id of a face-down card,
// which no one has seen.
TEST(MatchIntegrity, ALifeChoiceRefusesTheInstanceIdOfAFaceDownCard) {
  const GameState state = playUntil(sameCardSetup("TW03-117", 99), headKeyIs("tw03-117-on-play-life-bottom"));
  const auto choice = choiceOf(state, "p1");
  ASSERT_TRUE(choice);
  // The real id belongs to the very card that the placeholder stands for, so only the form of the
  // id can be the reason for the refusal.
  const std::string real = state.playerById("p1").life[0].card.instanceId;
  const GameResult refused = GameEngine::apply(state, answer("p1", {{choice->selectionKey, real}}));
  ASSERT_FALSE(refused.accepted);
  EXPECT_EQ(refused.error->message, "Chosen target is not valid for this effect.");
  // A refused action must hand back the state unchanged, not one that is partly resolved.
  EXPECT_EQ(refused.state, state);
  // The same state then accepts the offered id, which rules out that the choice could not be
  // answered at all.
  EXPECT_TRUE(GameEngine::apply(state, answer("p1", {{choice->selectionKey, choice->targets[0].instanceId}})).accepted);
}

// The id must be that of a built-in card, because the result of the lookup is dereferenced
// directly.
const CardDefinition& builtIn(const std::string& id) { return *GameEngine::builtInCardTable().find(id); }

// Two cards drawn for two strong Characters, then two trashed: one card alone is no answer.
TEST(MatchIntegrity, ATwoCardHandTrashRefusesOneCardAsItsViewSays) {
  testing::TestStateBuilder builder;
  for (int i = 0; i < 10; ++i) {
    for (const char* player : {"p1", "p2"}) builder.deck(player, testing::plainCharacter("HT-010", "Deckhand", 1, 1000));
  }
  builder.lifeCards("p1", 5);
  builder.lifeCards("p2", 5);
  builder.costAreaDon("p1", 5);
  // The card's effect depends on two strong Characters, so they stand on the field before it is
  // played.
  for (int i = 0; i < 2; ++i) builder.character("p1", testing::plainCharacter("HT-050", "Strong", 5, 5000));
  builder.define(builtIn("ST09-006"));
  const GameCard played = builder.hand("p1", builtIn("ST09-006"));
  GameState state = applied(builder.build(), {.type = GameActionType::playCard, .playerId = "p1", .cardInstanceId = played.instanceId});
  const auto choice = choiceOf(state, "p1");
  ASSERT_TRUE(choice);
  ASSERT_EQ(choice->minSelections, 2);
  // The choice gives one selection key for each card to be trashed, so a full answer has two
  // entries.
  ASSERT_EQ(choice->selectionKeys.size(), 2u);
  ASSERT_GE(choice->targets.size(), 2u);
  const std::string first = choice->targets[0].instanceId;
  const std::string second = choice->targets[1].instanceId;
  // The single card is itself a valid target, so the refusal can come only from the number chosen.
  const GameResult one = GameEngine::apply(state, answer("p1", {{choice->selectionKeys[0], first}}));
  ASSERT_FALSE(one.accepted);
  EXPECT_EQ(one.error->message, "Choose at least 2 targets.");
  state = applied(state, answer("p1", {{choice->selectionKeys[0], first}, {choice->selectionKeys[1], second}}));
  EXPECT_TRUE(state.pendingEffects.empty());
  EXPECT_TRUE(holds(state.playerById("p1").trash, first) && holds(state.playerById("p1").trash, second));
}

// An Event that wins the match ends it there: the draw after the win does not happen, and
// the finished match holds no pending effect.
TEST(MatchIntegrity, AWinByEffectEndsTheMatchBeforeTheEffectsAfterIt) {
  testing::TestStateBuilder builder;
  for (int i = 0; i < 10; ++i) {
    for (const char* player : {"p1", "p2"}) builder.deck(player, testing::plainCharacter("WE-010", "Deckhand", 1, 1000));
  }
  // The trash is filled before the Event is played, as part of the position in which its win takes
  // effect.
  for (int i = 0; i < 30; ++i) builder.trash("p1", testing::plainCharacter("WE-010", "Deckhand", 1, 1000));
  builder.costAreaDon("p1", 10);
  builder.define(builtIn("EB03-051"));
  const GameCard win = builder.hand("p1", builtIn("EB03-051"));
  const GameState before = builder.build();
  const GameState after = applied(before, {.type = GameActionType::playCard, .playerId = "p1", .cardInstanceId = win.instanceId});
  EXPECT_EQ(after.status, GameStatus::finished);
  EXPECT_EQ(after.winnerPlayerId, "p1");
  EXPECT_TRUE(after.pendingEffects.empty());
  // The Event was the only card in hand, so an empty hand and a deck still at 10 show that no draw
  // followed the win.
  EXPECT_EQ(after.playerById("p1").hand.size(), 0u);
  EXPECT_EQ(after.playerById("p1").deck.size(), 10u);
  ASSERT_FALSE(after.eventLog.empty());
  // The win has to be the last entry in the log, so nothing may be logged after it.
  EXPECT_EQ(after.eventLog.back(), "A player wins by card effect.");
}

}  // namespace match_integrity_test
}  // namespace zelk::engine
