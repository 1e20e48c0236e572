#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game_scene/screen/game_scene_screen_prepared_hand.h"

namespace zelk::online::game_scene {

namespace detail {

struct TrashViewerState {
  bool open = false;
  bool showsOpponent = false;
  bool openedForPendingChoice = false;
  std::optional<std::string> pendingEffectId{};
  bool selfMerged = false;
  bool opponentMerged = false;
  std::vector<std::string> selfOrder{};
  std::vector<std::string> opponentOrder{};

  friend bool operator==(const TrashViewerState&, const TrashViewerState&) = default;
};

}  // namespace detail

// Either player's trash over the table, and the pending choices that pick from a trash.
class GameSceneTrashViewer {
 public:
  explicit GameSceneTrashViewer(ScenePreparedHandHost& host) : host_(host) {}

  [[nodiscard]] const detail::TrashViewerState& state() const { return state_; }
  // While the training tools pick the side's player first; a refusal keeps the viewer closed.
  std::function<bool(bool opponent)> acceptTrainingTarget{};

  // Cards the order does not name come first, newest first; cards that left are dropped.
  [[nodiscard]] static std::vector<std::string> syncOrder(const std::vector<std::string>& order,
                                                          const std::vector<std::string>& trashIds);
  [[nodiscard]] static std::optional<bool> pendingTrashChoiceShowsOpponent(const SceneViewModel& model,
                                                                          const engine::PendingEffectChoiceView* choice);
  [[nodiscard]] static bool pendingChoiceUsesTrashSide(const SceneViewModel& model,
                                                       const engine::PendingEffectChoiceView& choice, bool opponent);
  // Both orders in step with the trashes, on every rebuild.
  void syncOrders(const SceneViewModel& model);

  void changeOrder(bool opponent, const std::vector<std::string>& newOrder);
  void toggleMerged(bool opponent);
  void open(bool opponent);
  void close();
  [[nodiscard]] bool hasExclusivePendingTrashChoice() const;
  // Whether a rebuild was requested.
  bool syncPendingTrashViewer(bool notify = true, bool screenShown = true);

 private:
  [[nodiscard]] const SceneViewModel* model() const;
  static void closeIn(detail::TrashViewerState& state);

  ScenePreparedHandHost& host_;
  detail::TrashViewerState state_{};
};

}  // namespace zelk::online::game_scene
