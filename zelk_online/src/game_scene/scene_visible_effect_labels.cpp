/*
 * Shows the outcome of an applied effect on a scene without waiting for the server. An effect is
 * first turned into a badge, a rested state or a destination off the board, and the first two are
 * then written into the target card through replaceBoardCard. Scenes and cards are not edited in
 * place: the functions return a changed copy, or the scene they were given when the effect does
 * not concern them.
 */
#include "game_scene/scene_visible_effect_labels.h"

#include "engine_errors.h"
#include "game_engine.h"

namespace zelk::online::game_scene {

SceneBoardCard SceneBoardCard::withEffectLabel(const engine::CardEffectLabel& label) const {
  for (const auto& shown : effectLabels) {
    // A badge with the same kind and text is already shown, so a second one would read as a
    // duplicate; the card is just marked optimistic and its base power stays.
    if (shown.kind == label.kind && shown.text == label.text) return copyWith({.optimistic = true});
  }
  std::vector<engine::CardEffectLabel> labels;
  labels.reserve(effectLabels.size() + 1);
  for (const auto& shown : effectLabels) {
    // An older badge with the same id is dropped and the new one goes to the end, so applying an
    // effect again replaces its badge instead of stacking it.
    if (shown.id != label.id) labels.push_back(shown);
  }
  labels.push_back(label);
  ImmutableList<engine::CardEffectLabel> next(std::move(labels));
  // The power is worked out from the new list, not the old one, so it takes the added badge into
  // account. When the badges set no base power, the card keeps its present one.
  const std::int64_t power = detail::basePowerFromEffectLabels(next).value_or(basePower);
  return copyWith({.basePower = power, .effectLabels = std::move(next), .optimistic = true});
}

namespace detail {

using engine::EffectTarget;

std::optional<engine::CardEffectLabel> visibleEffectLabel(const engine::EffectDefinition& effect,
                                                          const std::string& labelKey,
                                                          const std::string& sourceInstanceId,
                                                          const std::string& targetInstanceId) {
  // The id is built from the effect and its target alone, so the same effect on the same card
  // gives the same id twice, which withEffectLabel relies on to replace a badge. The source card
  // is not part of it.
  const std::string id = "optimistic:" + labelKey + ":" + std::string(engine::enumName(effect.type)) + ":" +
                         effect.selectionKey + ":" + targetInstanceId;
  return engine::cardEffectLabelForAppliedBoardEffect(effect, id, sourceInstanceId);
}

SceneViewModel addVisibleBoardEffectLabel(const SceneViewModel& scene, const engine::EffectDefinition& effect,
                                          const std::string& labelKey, const std::string& sourceInstanceId,
                                          const std::string& targetInstanceId) {
  const auto label = visibleEffectLabel(effect, labelKey, sourceInstanceId, targetInstanceId);
  // An effect that has no badge to show leaves the scene as it was.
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
    // Other state actions say nothing about resting, so the card must not be touched or marked
    // optimistic.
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
    // An empty result tells the caller that the card stays on the board.
    case engine::EffectBoardMoveKind::none: return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace detail

}  // namespace zelk::online::game_scene
