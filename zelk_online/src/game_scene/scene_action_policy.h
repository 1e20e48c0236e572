#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game_scene/game_scene_controller.h"
#include "models/combat_state.h"
#include "models/game_action_hint.h"
#include "models/pending_choice_views.h"

namespace zelk::online::game_scene {

enum class SceneActionStatusKind { waitingForDefender };

struct SceneActionStatus {
  SceneActionStatusKind kind = SceneActionStatusKind::waitingForDefender;
  std::string message{};

  friend bool operator==(const SceneActionStatus&, const SceneActionStatus&) = default;
};

// What a dock button does when pressed.
enum class SceneActionButtonKind {
  hint,
  playSelected,
  counterSelected,
  counterPrepared,
  attackSelected,
  blockerChoice,
  playPendingDeckTop,
  playPendingLife,
  addPendingDonDeck,
  drawPendingDeck,
  lookPendingDeck,
  chooseEffectMode,
  chooseCost,
  validatePendingChoice,
  passPendingChoice
};

// flow: turn, combat and confirmation; pendingChoice: answers to the open choice;
// selection: actions on the selected card.
enum class SceneActionFamily { flow, pendingChoice, selection };

struct SceneActionButton {
  static constexpr const char* dockKeyPrefix = "game-scene-action-";

  SceneActionButtonKind kind = SceneActionButtonKind::hint;
  SceneActionFamily family = SceneActionFamily::flow;
  std::string label{};
  // Stable across builds.
  std::string id{};
  std::optional<engine::GameActionHint> hint{};
  std::optional<std::string> effectModeId{};

  // The key the dock view gives the button.
  [[nodiscard]] std::string dockKey() const { return dockKeyPrefix + id; }

  [[nodiscard]] static SceneActionButton block();
  [[nodiscard]] static SceneActionButton attackSelected();
  [[nodiscard]] static SceneActionButton playSelected();
  [[nodiscard]] static SceneActionButton counterSelected();
  [[nodiscard]] static SceneActionButton playDeckTop();
  [[nodiscard]] static SceneActionButton playLife();
  [[nodiscard]] static SceneActionButton addDonDeck();
  [[nodiscard]] static SceneActionButton drawDeck();
  [[nodiscard]] static SceneActionButton lookDeck();
  [[nodiscard]] static SceneActionButton chooseCost();
  [[nodiscard]] static SceneActionButton passPendingChoice();
  [[nodiscard]] static SceneActionButton finishDon();
  [[nodiscard]] static SceneActionButton counterPrepared(std::int64_t total);
  [[nodiscard]] static SceneActionButton validatePendingChoice(std::string label);
  [[nodiscard]] static SceneActionButton effectMode(const engine::PendingEffectTargetView& target);
  // The hint's own label, or the override, in English.
  [[nodiscard]] static SceneActionButton forHint(const engine::GameActionHint& hint, SceneActionFamily family,
                                                 const std::optional<std::string>& overrideLabel = std::nullopt);

  friend bool operator==(const SceneActionButton&, const SceneActionButton&) = default;
};

struct SceneActionPresentation {
  std::vector<SceneActionButton> buttons{};
  // Only when there are no buttons.
  std::optional<SceneActionStatus> status{};

  friend bool operator==(const SceneActionPresentation&, const SceneActionPresentation&) = default;
};

// What the dock is built from, assembled by the table on every build.
struct SceneActionContext {
  std::vector<engine::GameActionHint> legalActions{};
  SceneSelectionState selection{};
  std::optional<engine::PendingEffectChoiceView> pendingChoice{};
  std::int64_t pendingSelectionCount = 0;
  std::vector<std::string> pendingSelectionIds{};
  // Effect modes picked by clicking a target on the table instead of a button.
  std::vector<std::string> directEffectModeIds{};
  std::int64_t preparedCounterTotal = 0;
  std::optional<engine::CombatState> combat{};
  std::string viewerPlayerId{};
  // The player pressed Block and is picking the blocking card.
  bool choosingBlocker = false;
};

struct SceneActionPolicy {
  [[nodiscard]] static SceneActionPresentation presentation(const SceneActionContext& context);
};

}  // namespace zelk::online::game_scene
