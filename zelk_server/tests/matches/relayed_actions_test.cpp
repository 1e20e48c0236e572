/*
 * Checks how an action is retold to a viewer who may not see all the cards it names. Ids of hidden
 * cards must turn into places such as "tomas:hidden:life:0", while ids the viewer can see pass
 * unchanged. The states come from the real engine, one of them edited by hand to move a card.
 * relayedTo runs relayedActionFor and counts how often it asks for the viewer's projection, since
 * an action with nothing to hide should need none.
 */
#include "matches/relayed_actions.h"

#include "matches/match_wire_forms.h"

#include <gtest/gtest.h>

namespace zelk::server {
namespace relayed_actions_test {

using engine::GameAction;
using engine::GameActionType;
using engine::GameState;

// A match between two starter decks, past both mulligans.
GameState matchInPlay() {
  engine::MatchSetup setup;
  setup.matchId = "relay-match";
  setup.players = engine::ImmutableList<engine::PlayerLoadout>(std::vector<engine::PlayerLoadout>{
      starterDeckLoadout("starter-st01", "mira", "Mira"), starterDeckLoadout("starter-st02", "tomas", "Tomas")});
  setup.firstPlayerId = "mira";
  // Seed and first player are fixed, so each run deals the same hands, Life and decks.
  setup.seed = 7;
  auto state = engine::GameEngine::createMatch(setup);
  // Each step applies a forced action if there is one, otherwise lets a player keep their hand.
  // The limit of 20 ends the loop should the setup ever stall, and the status check below then
  // reports it.
  for (int step = 0; step < 20 && state.status == engine::GameStatus::setup; ++step) {
    if (const auto forced = engine::GameEngine::nextNoDecisionAction(state)) {
      state = engine::GameEngine::apply(state, *forced).state;
      continue;
    }
    for (const auto* player : {"mira", "tomas"}) {
      const auto keep = GameAction{.type = GameActionType::keepOpeningHand, .playerId = player};
      // Both players are tried without asking whose decision it is. Only an accepted result
      // replaces the state, so a refused attempt leaves it as it was.
      if (auto result = engine::GameEngine::apply(state, keep); result.accepted) {
        state = std::move(result.state);
        break;
      }
    }
  }
  // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
  EXPECT_EQ(state.status, engine::GameStatus::inProgress);
  return state;
}

// The reference points into the given state, which must outlive it; pass a named state, not a
// temporary.
const engine::GamePlayer& playerOf(const GameState& state, const std::string& id) {
  for (const auto& player : state.players) {
    if (player.playerId == id) return player;
  }
  throw std::out_of_range(id);
}

// Tomas's top Life card taken into his hand, as declining a Life Trigger does.
GameState lifeCardTakenIntoHand(const GameState& state) {
  std::vector<engine::GamePlayer> players;
  for (const auto& player : state.players) {
    if (player.playerId != "tomas") {
      players.push_back(player);
      continue;
    }
    // Life A, B, C and hand X, Y become Life B, C and hand X, Y, A. Life must not be empty. Adding
    // at the end leaves the places of the other hand cards alone, so hand card 2 is still card 2
    // afterwards.
    auto life = player.life;
    auto hand = player.hand;
    const auto taken = life[0].card;
    std::vector<engine::LifeCard> rest(life.begin() + 1, life.end());
    std::vector<engine::GameCard> held(hand.begin(), hand.end());
    held.push_back(taken);
    players.push_back(player.copyWith({.hand = engine::ImmutableList<engine::GameCard>(std::move(held)),
                                       .life = engine::ImmutableList<engine::LifeCard>(std::move(rest))}));
  }
  return state.copyWith({.players = engine::ImmutableList<engine::GamePlayer>(std::move(players))});
}

// The action as the viewer is told of it, and how many of the viewer's projections it needed.
struct Relayed {
  GameAction action;
  int projections = 0;
};

Relayed relayedTo(const GameState& before, const GameState& after, const GameAction& action, const std::string& viewerId,
                  const std::vector<std::string>& shownHands = {}) {
  Relayed relayed{.action = action};
  // Kept out here so that each projection is built at most once, and so that the references handed
  // to relayedActionFor stay good until it returns.
  std::optional<ViewerProjection> shownBefore;
  std::optional<ViewerProjection> shownAfter;
  const auto carried = carriedDefinitions(after);
  const auto projection = [&](std::optional<ViewerProjection>& kept, const GameState& state) -> const ViewerProjection& {
    // Counts requests, not builds: asking twice for the same state adds 2 but builds one
    // projection. A count of 0 therefore proves that neither state was projected.
    ++relayed.projections;
    if (!kept) kept.emplace(state, viewerId, carried, shownHands);
    return *kept;
  };
  relayed.action = relayedActionFor(
      before, after, action, viewerId, [&]() -> const ViewerProjection& { return projection(shownBefore, before); },
      [&]() -> const ViewerProjection& { return projection(shownAfter, after); });
  return relayed;
}

TEST(RelayedActions, AHiddenCardReachesTheOtherPlayerOnlyByThePlaceTheirStateGivesIt) {
  const auto before = matchInPlay();
  const auto after = lifeCardTakenIntoHand(before);
  const auto& tomas = playerOf(before, "tomas");
  const auto& mira = playerOf(before, "mira");
  const auto lifeCard = tomas.life[0].card.instanceId;
  const auto handCard = tomas.hand[2].instanceId;
  const auto deckCard = tomas.deck[0].instanceId;
  const auto miraLeader = mira.leader.card.instanceId;
  // Built to mix hidden and public cards in different fields. It is never applied, so it need not
  // be a move the engine would accept.
  const GameAction action{.type = GameActionType::declinePendingEffect,
                          .playerId = "tomas",
                          .cardInstanceId = lifeCard,
                          .targetInstanceId = miraLeader,
                          .replacementInstanceId = deckCard,
                          .selectedTargets = engine::OrderedMap<std::string, std::string>{}
                                                 .set("cards", handCard + "," + miraLeader)
                                                 .set("option", "keep-both")
                                                 .set("__confirmed", "true")};

  EXPECT_EQ(relayedTo(before, after, action, "tomas").action, action) << "the actor is told their own action";

  const auto [relayed, projections] = relayedTo(before, after, action, "mira");
  EXPECT_GT(projections, 0);
  // After the action the card lies in Tomas's hand, but Mira is told the place it had before, on
  // top of his Life.
  EXPECT_EQ(relayed.cardInstanceId, "tomas:hidden:life:0");
  EXPECT_EQ(relayed.targetInstanceId, miraLeader) << "a card on the field is public";
  EXPECT_EQ(relayed.replacementInstanceId, "tomas:hidden:deck:0");
  // The value is a comma-separated list and is rewritten id by id: the hand card becomes a place,
  // and the leader beside it keeps its id. Values that are no card ids, such as "keep-both", must
  // pass untouched.
  EXPECT_EQ(*relayed.selectedTargets.find("cards"), "tomas:hidden:hand:2," + miraLeader);
  EXPECT_EQ(*relayed.selectedTargets.find("option"), "keep-both");
  EXPECT_EQ(*relayed.selectedTargets.find("__confirmed"), "true");

  // A hand its owner shows keeps its own ids, the Life card taken into it too.
  const auto shown = relayedTo(before, after, action, "mira", {"tomas"}).action;
  EXPECT_EQ(*shown.selectedTargets.find("cards"), handCard + "," + miraLeader);
  // Before the action this card was hidden in Life; only the state after it, where the card lies
  // in the shown hand, lets Mira know its id.
  EXPECT_EQ(shown.cardInstanceId, lifeCard);
}

// Mira's first playable Character, played from her hand onto the field.
std::pair<GameAction, GameState> characterPlayed(GameState state) {
  for (int step = 0; step < 10; ++step) {
    for (const auto& hint : engine::GameEngine::legalActions(state, "mira")) {
      if (hint.type != GameActionType::playCard) continue;
      const GameAction play{.type = hint.type, .playerId = "mira", .cardInstanceId = hint.cardInstanceId};
      // A hint does not guarantee that the bare action, with no targets or other choices, is
      // accepted, so the next hint is tried after a refusal.
      if (auto result = engine::GameEngine::apply(state, play); result.accepted) return {play, std::move(result.state)};
    }
    // With nothing accepted in this phase, Mira moves on and her legal actions are asked for
    // again, at most ten times. The state is a copy, so the caller's stays where it was.
    state = engine::GameEngine::apply(state, GameAction{.type = GameActionType::advancePhase, .playerId = "mira"}).state;
  }
  throw std::runtime_error("Mira never had a Character to play");
}

TEST(RelayedActions, AnActionNamingOnlyCardsTheOtherPlayerSeesReachesThemAsItIsWithoutProjectingTheirState) {
  const auto before = matchInPlay();
  const auto [played, afterPlay] = characterPlayed(before);
  const auto& tomas = playerOf(before, "tomas");
  const auto& mira = playerOf(before, "mira");
  // Each action is paired with the state after it. The last three are not applied, so the same
  // state serves as before and after.
  const std::vector<std::pair<GameAction, GameState>> cases{
      // From Mira's hand, which Tomas cannot see, onto the field, which he can.
      {played, afterPlay},
      {GameAction{.type = GameActionType::declareAttack,
                  .playerId = "mira",
                  .cardInstanceId = mira.leader.card.instanceId,
                  .targetInstanceId = tomas.leader.card.instanceId,
                  .targetIsLeader = true},
       before},
      {GameAction{.type = GameActionType::resolvePendingEffect,
                  .playerId = "mira",
                  .selectedTargets = engine::OrderedMap<std::string, std::string>{}
                                         .set("option", "draw")
                                         .set("cards", mira.leader.card.instanceId + "," + tomas.leader.card.instanceId)
                                         .set("__confirmed", "true")},
       before},
      {GameAction{.type = GameActionType::advancePhase, .playerId = "mira"}, before},
  };
  for (const auto& [action, after] : cases) {
    const auto [relayed, projections] = relayedTo(before, after, action, "tomas");
    EXPECT_EQ(relayed, action) << engine::enumName(action.type);
    // This is the cheap path: an equal action alone would not show that the projections were
    // skipped.
    EXPECT_EQ(projections, 0) << engine::enumName(action.type);
  }
}

}  // namespace relayed_actions_test
}  // namespace zelk::server
