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
  setup.seed = 7;
  auto state = engine::GameEngine::createMatch(setup);
  for (int step = 0; step < 20 && state.status == engine::GameStatus::setup; ++step) {
    if (const auto forced = engine::GameEngine::nextNoDecisionAction(state)) {
      state = engine::GameEngine::apply(state, *forced).state;
      continue;
    }
    for (const auto* player : {"mira", "tomas"}) {
      const auto keep = GameAction{.type = GameActionType::keepOpeningHand, .playerId = player};
      if (auto result = engine::GameEngine::apply(state, keep); result.accepted) {
        state = std::move(result.state);
        break;
      }
    }
  }
  EXPECT_EQ(state.status, engine::GameStatus::inProgress);
  return state;
}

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

TEST(RelayedActions, AHiddenCardReachesTheOtherPlayerOnlyByThePlaceTheirStateGivesIt) {
  const auto before = matchInPlay();
  const auto after = lifeCardTakenIntoHand(before);
  const auto& tomas = playerOf(before, "tomas");
  const auto& mira = playerOf(before, "mira");
  const auto lifeCard = tomas.life[0].card.instanceId;
  const auto handCard = tomas.hand[2].instanceId;
  const auto deckCard = tomas.deck[0].instanceId;
  const auto miraLeader = mira.leader.card.instanceId;
  const GameAction action{.type = GameActionType::declinePendingEffect,
                          .playerId = "tomas",
                          .cardInstanceId = lifeCard,
                          .targetInstanceId = miraLeader,
                          .replacementInstanceId = deckCard,
                          .selectedTargets = engine::OrderedMap<std::string, std::string>{}
                                                 .set("cards", handCard + "," + miraLeader)
                                                 .set("option", "keep-both")
                                                 .set("__confirmed", "true")};

  EXPECT_EQ(relayedActionFor(before, after, action, "tomas"), action) << "the actor is told their own action";

  const auto relayed = relayedActionFor(before, after, action, "mira");
  EXPECT_EQ(relayed.cardInstanceId, "tomas:hidden:life:0");
  EXPECT_EQ(relayed.targetInstanceId, miraLeader) << "a card on the field is public";
  EXPECT_EQ(relayed.replacementInstanceId, "tomas:hidden:deck:0");
  EXPECT_EQ(*relayed.selectedTargets.find("cards"), "tomas:hidden:hand:2," + miraLeader);
  EXPECT_EQ(*relayed.selectedTargets.find("option"), "keep-both");
  EXPECT_EQ(*relayed.selectedTargets.find("__confirmed"), "true");

  // A hand its owner shows keeps its own ids, the Life card taken into it too.
  const auto shown = relayedActionFor(before, after, action, "mira", {"tomas"});
  EXPECT_EQ(*shown.selectedTargets.find("cards"), handCard + "," + miraLeader);
  EXPECT_EQ(shown.cardInstanceId, lifeCard);
}

}  // namespace relayed_actions_test
}  // namespace zelk::server
