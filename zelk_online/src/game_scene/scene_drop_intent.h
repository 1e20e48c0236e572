#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game_scene/game_scene_controller.h"
#include "game_scene/game_scene_drag_models.h"
#include "game_scene/scene_drop_geometry.h"

namespace zelk::online::game_scene::detail {

enum class SceneDropIntentKind { playHandCard, replaceCharacter, giveDon, declareAttack };

// One drop ready to run against the controller.
struct SceneDropIntent {
  SceneDropIntentKind kind = SceneDropIntentKind::playHandCard;
  // The hand card, the lead DON!! or the attacker.
  std::string cardId{};
  std::optional<std::string> targetInstanceId{};
  bool targetIsLeader = false;
  // Only for giving DON!!.
  std::vector<std::string> donIds{};

  // What a drop at the drag's pointer would do; none when nothing valid lies there.
  [[nodiscard]] static std::optional<SceneDropIntent> forDrag(const GameSceneController& controller,
                                                              const SceneDragState& drag,
                                                              const SceneDropGeometry& geometry);
  // A hand card that must replace a Character, released over the Character area but not
  // over a Character: the screen then refuses the pending replacement.
  [[nodiscard]] static bool releaseRejectsCharacterReplacement(const GameSceneController& controller,
                                                               const SceneDragState& drag,
                                                               const SceneDropGeometry& geometry);
  // A hand card released where it would be played, but which cannot be played now: the
  // reason the screen gives the player, none when the release means something else.
  [[nodiscard]] static std::optional<std::string> unplayableHandCardReleaseReason(const GameSceneController& controller,
                                                                                 const SceneDragState& drag,
                                                                                 const SceneDropGeometry& geometry);
  // Whether the controller took it.
  bool execute(GameSceneController& controller) const;

  friend bool operator==(const SceneDropIntent&, const SceneDropIntent&) = default;
};

}  // namespace zelk::online::game_scene::detail
