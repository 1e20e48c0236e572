/*
 * Builds by hand a running match in which an effect waits for one of several modes to be picked,
 * then has the engine derive what the player "me" would be sent of it. A test passes a list of
 * modes, each an id with the fields of one step. The match builder turns these into a single
 * choice followed by one conditional effect per mode. The snapshot builder takes the finished
 * state, so its view, legal actions and public state come from the engine's own rules.
 */
#pragma once

#include <string>
#include <vector>

#include "game_engine.h"
#include "match_snapshot.h"

namespace zelk::test {

// One mode of an effect: the step it opens once chosen.
struct SceneEffectModeStep {
  // Becomes the option's id and the right side of the step's condition, so two modes sharing an id
  // would also share a condition.
  std::string modeId;
  // The match builder overwrites the resolution step and the conditions, so values set for those
  // here are lost.
  engine::EffectDefinitionFields step;
};

// With o1 and o2 both on the opposing board, an amount of 1 leaves a real choice of target.
inline engine::EffectDefinitionFields koOpponentCharacter() {
  return {.type = engine::EffectType::boardMoveEffect, .target = engine::EffectTarget::opponentCharacter, .amount = 1,
          .boardMoveKind = engine::EffectBoardMoveKind::ko};
}

inline engine::EffectDefinitionFields returnOwnCharacter() {
  return {.type = engine::EffectType::boardMoveEffect, .target = engine::EffectTarget::ownCharacter, .amount = 1,
          .boardMoveKind = engine::EffectBoardMoveKind::returnToHand};
}

inline engine::EffectDefinitionFields drawOne() { return {.type = engine::EffectType::drawCards, .amount = 1}; }

// "me" in the main phase with Characters c1 and c2 against "them" with o1 and o2, and the
// own Leader's effect waiting for its mode: each mode's step only runs once it is chosen.
inline engine::GameState sceneEffectModeMatch(const std::vector<SceneEffectModeStep>& modes) {
  using namespace engine;
  const auto leader = CardDefinition::leader({.id = "TL-1", .name = "Leader", .power = 5000, .life = 4, .colors = {"Red"}});
  const auto plain = CardDefinition::character({.id = "TC-1", .name = "Deckhand", .cost = 1, .power = 1000});
  // Character ids are used as given and so must differ across both sides; deck and leader ids take
  // the player id as prefix, as in "me-deck-0" and "me-leader".
  const auto side = [&](const std::string& id, const std::vector<std::string>& characters) {
    std::vector<BoardCard> board;
    for (const auto& character : characters) {
      board.push_back(BoardCard{.card = GameCard{.instanceId = character, .publicId = "TC-1", .ownerPlayerId = id},
                                .basePower = 1000});
    }
    std::vector<GameCard> deck;
    for (int i = 0; i < 5; ++i) {
      deck.push_back(GameCard{.instanceId = id + "-deck-" + std::to_string(i), .publicId = "TC-1", .ownerPlayerId = id});
    }
    return GamePlayer{.playerId = id,
                      .displayName = id,
                      .leader = BoardCard{.card = GameCard{.instanceId = id + "-leader", .publicId = "TL-1",
                                                           .ownerPlayerId = id},
                                          .basePower = 5000},
                      .deck = ImmutableList<GameCard>(deck),
                      .costArea = {DonCard{.id = id + ":don:1"}, DonCard{.id = id + ":don:2"}},
                      .characters = ImmutableList<BoardCard>(board),
                      .startingLife = 4};
  };
  std::vector<EffectChoiceOption> options;
  std::vector<EffectDefinition> effects;
  for (const auto& mode : modes) options.push_back({.id = mode.modeId, .label = "Mode " + mode.modeId});
  // The selection key "mode" has to match the left side of the condition values built below.
  effects.push_back(EffectDefinition({.type = EffectType::chooseOne, .selectionKey = "mode",
                                      .choiceOptions = ImmutableList<EffectChoiceOption>(options)}));
  // Two modes give three effects in all: the choice, then steps 1 and 2 in the order of the list.
  std::int64_t step = 1;
  for (const auto& mode : modes) {
    EffectDefinition effect(mode.step);
    effect.resolutionStep = step++;
    // A mode with the id "ko" gets the value "mode=ko", which ties its step to that option alone.
    effect.conditions = {AbilityCondition{.type = AbilityConditionType::selectedChoiceEquals, .value = "mode=" + mode.modeId}};
    effects.push_back(effect);
  }
  PendingEffect pending;
  pending.id = "pe-1";
  pending.ownerPlayerId = pending.resolverPlayerId = "me";
  // Repeats the identity of the Leader that the side builder gives "me"; the instance ids must
  // stay equal for the effect to point at a card on the table.
  pending.sourceCard = GameCard{.instanceId = "me-leader", .publicId = "TL-1", .ownerPlayerId = "me"};
  pending.sourceZone = "leader";
  pending.costsPaid = true;
  pending.ability.key = "tl-1-modes";
  pending.ability.window = AbilityWindow::onPlay;
  pending.ability.effects = ImmutableList<EffectDefinition>(effects);
  return GameState{.matchId = "match-1",
                   .status = GameStatus::inProgress,
                   .phase = GamePhase::main,
                   .turnNumber = 3,
                   .activePlayerId = "me",
                   .firstPlayerId = "me",
                   .players = {side("me", {"c1", "c2"}), side("them", {"o1", "o2"})},
                   .cardDefinitions = {{"TL-1", leader}, {"TC-1", plain}},
                   .pendingEffects = {pending}};
}

// The snapshot "me" is sent of that match, with the public state the scene projects from.
inline protocol::OnlineMatchSnapshot sceneEffectModeSnapshot(const engine::GameState& state) {
  protocol::OnlineMatchSnapshot snapshot;
  snapshot.roomId = "room-1";
  snapshot.serverActionSequence = 7;
  // The result is dereferenced at once, so the state must have "me" among its players.
  snapshot.view = *engine::GameEngine::viewForPlayer(state, "me");
  snapshot.legalActions = engine::GameEngine::legalActions(state, "me");
  snapshot.publicState = engine::GameEngine::publicStateForPlayer(state, "me");
  return snapshot;
}

}  // namespace zelk::test
