#pragma once

// The view model's records come before any Qt header, whose keywords they use as names.
#include "game_scene/views/scene_action_buttons.h"
#include "game_scene/views/scene_card_actions.h"
#include "game_scene/views/scene_table_targeting.h"

#include "game_scene/views/scene_action_dock_model.h"

#include <optional>
#include <string>
#include <vector>

namespace zelk::online::game_scene::views {

enum class SceneActionDockItemKind {
  backToMenu,
  rematch,
  firstPlayerChoice,
  passDonAttach,
  selectOneAttachedDon,
  passRevealedChoice,
  validateLookedDeckOrder,
  deckOrderTop,
  deckOrderBottom,
  status,
  action
};

struct SceneActionDockItem {
  std::optional<SceneActionButton> button{};
  SceneActionDockItemKind kind = SceneActionDockItemKind::status;
  std::optional<std::string> text{};
  bool viewerChoosesFirstPlayer = false;
  bool submitsRevealedOrder = false;
  std::optional<std::string> deckPlacement{};

  friend bool operator==(const SceneActionDockItem&, const SceneActionDockItem&) = default;
};

// The dock's items in display order, resolved again on every build.
class SceneActionDockPresentation {
 public:
  [[nodiscard]] static SceneActionDockPresentation resolve(bool blockerTargetChoiceActive,
                                                           const GameSceneController& controller,
                                                           const std::vector<std::string>& selectedIds,
                                                           std::int64_t selectionCount,
                                                           std::int64_t preparedCounterTotal,
                                                           bool lookedDeckOrderActive,
                                                           const std::optional<protocol::OnlineRoomView>& room,
                                                           const SceneViewModel& viewModel);

  [[nodiscard]] const std::vector<SceneActionDockItem>& items() const { return items_; }
  // What the player is asked to decide now, in words; none when nothing is asked.
  [[nodiscard]] const std::optional<std::string>& prompt() const { return prompt_; }
  // The items as the dock draws them: the prompt, as a status line, above the others.
  [[nodiscard]] std::vector<SceneActionDockItem> shownItems() const;
  [[nodiscard]] std::vector<double> estimatedItemHeights(double gap) const;

 private:
  SceneActionDockPresentation(std::vector<SceneActionDockItem> items, std::optional<std::string> prompt)
      : items_(std::move(items)), prompt_(std::move(prompt)) {}
  std::vector<SceneActionDockItem> items_;
  std::optional<std::string> prompt_;
};

// The label a dock button shows. The engine offers a pending effect's resolve and decline by its
// ability key ("Resolve tw03-001-main-sacrifice"), which is no text for a player: the label names
// the card whose effect it is instead ("Resolve Harbour Gate").
[[nodiscard]] std::string sceneShownActionLabel(const SceneActionButton& button, const SceneViewModel& viewModel);

// What the one who stayed reads while the opponent's seat is empty: with the time the match
// is given to them, in the viewer's local time and language, when the server says it.
[[nodiscard]] std::string sceneOpponentAwayNotice(const std::optional<protocol::UtcDateTime>& awayUntil);

// What a pending choice asks the player to choose: its own prompt, or a line naming the zone.
[[nodiscard]] std::string scenePendingChoicePrompt(const engine::PendingEffectChoiceView& choice);

// What the player decides outside a pending choice: keeping the opening hand (naming whose hand
// is shown) or a Life card's Trigger; none otherwise.
[[nodiscard]] std::optional<std::string> sceneDecisionPrompt(const SceneViewModel& viewModel);

[[nodiscard]] std::vector<double> sceneActionDockItemHeights(const std::vector<SceneActionDockItem>& items, double gap);

// The dock as the table resolves it for its placement (no blocked sources).
[[nodiscard]] SceneActionDockPresentation sceneTableActionDockPresentation(
    const SceneTableTargeting& targeting, const std::optional<protocol::OnlineRoomView>& room,
    bool lookedDeckOrderActive);
[[nodiscard]] std::vector<double> sceneActionDockEstimatedItemHeights(const SceneTableTargeting& targeting,
                                                                      const std::optional<protocol::OnlineRoomView>& room,
                                                                      bool lookedDeckOrderActive,
                                                                      const SceneTableFit& fit);
// 0 without items; the tallest item in a row, else their sum with the gaps between; 2g around.
[[nodiscard]] double sceneActionDockDesiredHeight(const std::vector<double>& heights, double gap, bool horizontal);
// Each of a row's items: at least 112, at most three sharing the row.
[[nodiscard]] double sceneActionDockHorizontalItemWidth(double availableWidth, double gap, std::size_t itemCount);

// What the dock's items call on the screen; any may be empty.
struct SceneActionDockHandlers {
  std::function<void()> resolvePendingDonAttach{};
  std::function<void()> confirmMoveAttachedDonSelection{};
  std::function<void()> beginLookedDeckOrderWithoutSelection{};
  std::function<void()> submitRevealedOrder{};
  std::function<void()> submitDeckPlacement{};
  std::function<void()> submitDeckPlacementTop{};
  std::function<void()> submitDeckPlacementBottom{};
  std::function<void()> startAttackTargetChoice{};
  std::function<void()> startBlockerTargetChoice{};
  // The screen's prepared-selection submit: the prepared hand cards, else the pending selection.
  std::function<void()> submitPreparedHandSelection{};
  std::function<void()> passPendingSelection{};
  std::function<void()> backToHome{};
  std::function<void()> requestRematch{};
  SceneDeferredTriggerHandlers deferredTriggers{};
};

struct SceneActionDockInput {
  std::optional<SceneTableTargeting> targeting{};
  std::optional<protocol::OnlineRoomView> room{};
  // Half the table's scene gap.
  double gap = 0;
  bool horizontal = false;
  bool lookedDeckOrderActive = false;
  // The pending sources whose cards are still in flight.
  std::vector<std::string> blockedPendingSourceIds{};
};

}  // namespace zelk::online::game_scene::views
