#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game_scene/screen/game_scene_screen.h"

namespace zelk::online::battle {
class LocalSelfGameSession;
class LocalSelfPlayerViewSession;
}  // namespace zelk::online::battle

namespace zelk::online::game_scene::detail {

// One person plays both sides of a local match: one embedded match screen per seat over
// that seat's view of the match, and only the controlled player's seat shown and taking
// input. The hidden seat keeps all its state.
class LocalSelfDualSceneHost {
 public:
  static inline const std::string seatKeyPrefix = "game-scene-local-self-";
  static inline const std::string stackKey = "game-scene-local-self-dual-stack";

  // The outer screen must outlive the host; the session belongs to the outer screen's opener.
  LocalSelfDualSceneHost(battle::LocalSelfGameSession& session, GameSceneScreen& outer);
  ~LocalSelfDualSceneHost();
  LocalSelfDualSceneHost(const LocalSelfDualSceneHost&) = delete;
  LocalSelfDualSceneHost& operator=(const LocalSelfDualSceneHost&) = delete;

  void show();
  // Once; later calls do nothing.
  void dispose();
  void coordinatorChanged(const std::optional<SceneUpdateCoordinatorRef>& coordinator);

  [[nodiscard]] battle::LocalSelfGameSession& session() const { return session_; }
  [[nodiscard]] std::size_t seatCount() const { return seats_.size(); }
  [[nodiscard]] GameSceneScreen& seat(std::size_t index) const { return *seats_.at(index); }
  [[nodiscard]] const battle::LocalSelfPlayerViewSession& playerView(std::size_t index) const {
    return *playerViews_.at(index);
  }
  [[nodiscard]] std::string seatKey(std::size_t index) const;
  // The seat shown: the controlled player's, else the first.
  [[nodiscard]] std::size_t visibleIndex() const;
  [[nodiscard]] bool embeddedMenuOpen() const { return embeddedMenuOpen_; }

 private:
  void createPlayerViews();
  void disposePlayerViews();
  void rebuild();
  [[nodiscard]] GameSceneScreenParams seatParams(std::size_t index);

  battle::LocalSelfGameSession& session_;
  GameSceneScreen& outer_;
  std::vector<std::unique_ptr<battle::LocalSelfPlayerViewSession>> playerViews_;
  std::vector<std::unique_ptr<GameSceneScreen>> seats_;
  std::optional<SceneListeners::Id> sessionListener_;
  bool embeddedMenuOpen_ = false;
  bool disposed_ = false;
};

}  // namespace zelk::online::game_scene::detail
