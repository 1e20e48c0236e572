#pragma once

// The view model's records come before any Qt header, whose keywords they use as names.
#include "game_scene/game_scene_controller.h"
#include "game_scene/scene_action_policy.h"

#include "game_scene/views/scene_action_buttons_hold.h"
#include "game_scene/views/scene_action_buttons_room.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "room_records.h"

namespace zelk::online::game_scene::views {

// The large buttons of the match screen.
struct SceneActionButtonStyle {
  static constexpr double minWidth = 168;
  static constexpr double minHeight = 68;
  static constexpr double horizontalPadding = 28;
  static constexpr double radius = 8;
  static constexpr double elevation = 4;
  static constexpr double shadowAlpha = 0.26;
  static constexpr double fontSize = 29.76;
  static constexpr int fontWeight = 700;
  static constexpr double iconSize = 34.72;
  static constexpr double holdBarHeight = 11.16;
  static constexpr double holdBarAlpha = 0.72;
  static constexpr double buttonItemHeight = 84.32;
  static constexpr double textItemHeight = 48;
  static constexpr double textItemInset = 10;
  static constexpr double selectorBorderAlpha = 0.72;
  static constexpr double panelBorderAlpha = 0.62;
};

// What the pressing of a dock button calls besides the controller; any may be empty.
struct SceneActionButtonHandlers {
  std::function<void()> startAttackTargetChoice{};
  std::function<void()> startBlockerTargetChoice{};
  std::function<void()> submitPreparedCounter{};
  std::function<void()> submitPendingChoice{};
  std::function<void()> passPendingSelection{};
  std::function<void(const engine::GameActionHint& hint)> submitHint{};
  // Only the card-actions dialog sets these.
  std::function<void()> beforeSelectionAction{};
  std::function<void()> playSelected{};
  std::function<void()> counterSelected{};
};

// Presses one policy button. `optionId` is the selector's pick of a cost or count button.
// An end-turn hint is held, not pressed: pressing it does nothing.
void scenePressActionButton(GameSceneController& controller, const SceneActionButton& button,
                            const SceneActionButtonHandlers& handlers, const std::optional<std::string>& optionId = {});
[[nodiscard]] bool sceneIsHoldToEndTurn(const SceneActionButton& button);

// The pick of a cost or count selector, kept while the same pending effect is offered.
class SceneSelectorChoice {
 public:
  // `preferLast`: a new effect starts on the last option (deck counts), else the first.
  const std::optional<std::string>& update(const std::optional<std::string>& pendingEffectId,
                                           const std::vector<std::string>& optionIds, bool preferLast);
  // An empty or unknown pick is ignored.
  void select(const std::string& id, const std::vector<std::string>& optionIds);
  [[nodiscard]] const std::optional<std::string>& selected() const { return selected_; }

 private:
  std::optional<std::string> pendingEffectId_{};
  std::optional<std::string> selected_{};
  bool seen_ = false;
};

// The options of a cost selector (sorted choose-cost targets) or a count selector (the
// targets of a choice of that zone); none without such a choice.
[[nodiscard]] std::vector<engine::PendingEffectTargetView> sceneCostChoiceOptions(
    const engine::PendingEffectChoiceView* choice);
[[nodiscard]] std::vector<engine::PendingEffectTargetView> sceneDeckCountOptions(
    const engine::PendingEffectChoiceView* choice, engine::PendingEffectChoiceZone zone);

// Who picks the first player: the series' chooser, else the host.
struct SceneFirstPlayerChoice {
  bool viewerIsHost = false;
  bool viewerChooses = false;
  // What "I go first" sends; "I go second" sends the opposite.
  [[nodiscard]] bool hostStartsWhenViewerGoesFirst() const { return viewerIsHost; }
};

[[nodiscard]] SceneFirstPlayerChoice sceneFirstPlayerChoice(const std::optional<std::string>& sessionPlayerId,
                                                            const protocol::OnlineRoomView& room);

enum class SceneRoomDockContent { backToHome, waitingText, firstPlayerChoice };

[[nodiscard]] SceneRoomDockContent sceneRoomDockContent(const protocol::OnlineRoomView& room);
// "Waiting for a second player." or "Waiting for the match to start.".
[[nodiscard]] std::string sceneRoomWaitingText(const protocol::OnlineRoomView& room);

}  // namespace zelk::online::game_scene::views
