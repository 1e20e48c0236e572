#include "game_scene/scene_visible_effect_labels.h"

#include "engine_errors.h"
#include "game_engine.h"

namespace zelk::online::game_scene {

SceneBoardCard SceneBoardCard::withEffectLabel(const engine::CardEffectLabel& label) const {
  for (const auto& shown : effectLabels) {
    if (shown.kind == label.kind && shown.text == label.text) return copyWith({.optimistic = true});
  }
  std::vector<engine::CardEffectLabel> labels;
  labels.reserve(effectLabels.size() + 1);
  for (const auto& shown : effectLabels) {
    if (shown.id != label.id) labels.push_back(shown);
  }
  labels.push_back(label);
  ImmutableList<engine::CardEffectLabel> next(std::move(labels));
  const std::int64_t power = detail::basePowerFromEffectLabels(next).value_or(basePower);
  return copyWith({.basePower = power, .effectLabels = std::move(next), .optimistic = true});
}

namespace detail {

using engine::EffectTarget;

std::optional<engine::CardEffectLabel> visibleEffectLabel(const engine::EffectDefinition& effect,
                                                          const std::string& labelKey,
                                                          const std::string& sourceInstanceId,
                                                          const std::string& targetInstanceId) {
  const std::string id = "optimistic:" + labelKey + ":" + std::string(engine::enumName(effect.type)) + ":" +
                         effect.selectionKey + ":" + targetInstanceId;
  return engine::cardEffectLabelForAppliedBoardEffect(effect, id, sourceInstanceId);
}

SceneViewModel addVisibleBoardEffectLabel(const SceneViewModel& scene, const engine::EffectDefinition& effect,
                                          const std::string& labelKey, const std::string& sourceInstanceId,
                                          const std::string& targetInstanceId) {
  const auto label = visibleEffectLabel(effect, labelKey, sourceInstanceId, targetInstanceId);
  if (!label) return scene;
  return replaceBoardCard(scene, targetInstanceId,
                          [&](const SceneBoardCard& card) { return card.withEffectLabel(*label); });
}

SceneViewModel applyVisibleCardStateEffect(const SceneViewModel& scene, const engine::EffectDefinition& effect,
                                           const std::string& targetInstanceId) {
  if (effect.type != engine::EffectType::cardStateEffect) return scene;
  bool rested = false;
  switch (effect.cardStateAction) {
    case engine::EffectCardStateAction::rest: rested = true; break;
    case engine::EffectCardStateAction::setActive: rested = false; break;
    default: return scene;
  }
  return replaceBoardCard(scene, targetInstanceId, [&](const SceneBoardCard& card) {
    return card.copyWith({.optimistic = true, .rested = rested});
  });
}

std::optional<BoardRemovalDestination> boardMoveDestinationForEffect(const engine::EffectDefinition& effect) {
  if (effect.type != engine::EffectType::boardMoveEffect) return std::nullopt;
  switch (effect.boardMoveKind) {
    case engine::EffectBoardMoveKind::ko:
    case engine::EffectBoardMoveKind::trash: return BoardRemovalDestination::trash;
    case engine::EffectBoardMoveKind::returnToHand: return BoardRemovalDestination::hand;
    case engine::EffectBoardMoveKind::bottomDeck: return BoardRemovalDestination::bottomDeck;
    case engine::EffectBoardMoveKind::topLife: return BoardRemovalDestination::life;
    case engine::EffectBoardMoveKind::none: return std::nullopt;
  }
  return std::nullopt;
}

std::vector<std::string> directEffectTargetIds(const SceneViewModel& scene, const engine::EffectDefinition& effect,
                                               const std::string& playerId, const std::string& sourceInstanceId) {
  if (scene.publicState) {
    try {
      return engine::GameEngine::resolveEffectTargetIds(scene.publicState->state, effect, playerId, sourceInstanceId);
    } catch (const engine::StateError&) {
      // The scene's own reading below stands in for a state the engine cannot read.
    }
  }
  const ScenePlayerView* own = nullptr;
  const ScenePlayerView* opponent = nullptr;
  if (scene.self.playerId == playerId) {
    own = &scene.self;
    if (scene.opponent.playerId != playerId) opponent = &scene.opponent;
  } else if (scene.opponent.playerId == playerId) {
    own = &scene.opponent;
    opponent = &scene.self;
  }
  if (!own) return {};
  std::vector<std::string> ids;
  const auto leader = [&](const ScenePlayerView* side) {
    if (side) ids.push_back(side->leader.instanceId);
  };
  const auto characters = [&](const ScenePlayerView* side) {
    if (!side) return;
    for (const auto& character : side->characters) ids.push_back(character.instanceId);
  };
  const auto stage = [&](const ScenePlayerView* side) {
    if (side && side->stage) ids.push_back(side->stage->instanceId);
  };
  switch (effect.target) {
    case EffectTarget::source: ids.push_back(sourceInstanceId); break;
    case EffectTarget::ownLeader: leader(own); break;
    case EffectTarget::ownCharacter:
    case EffectTarget::allOwnCharacters: characters(own); break;
    case EffectTarget::ownLeaderOrCharacter: leader(own), characters(own); break;
    case EffectTarget::ownStage: stage(own); break;
    case EffectTarget::opponentLeader: leader(opponent); break;
    case EffectTarget::opponentCharacter:
    case EffectTarget::allOpponentCharacters: characters(opponent); break;
    case EffectTarget::opponentLeaderOrCharacter: leader(opponent), characters(opponent); break;
    case EffectTarget::opponentCharacterOrStage: characters(opponent), stage(opponent); break;
    case EffectTarget::opponentStage: stage(opponent); break;
    case EffectTarget::anyCharacter: characters(own), characters(opponent); break;
    default: break;
  }
  return ids;
}

}  // namespace detail

}  // namespace zelk::online::game_scene
