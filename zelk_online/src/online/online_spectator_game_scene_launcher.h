#pragma once

#include <memory>

#include "online/online_spectator_game_session.h"

namespace zelk::online {

// The page of a watched match: it ends the watching it was opened on when it goes,
// never one begun since.
class OnlineSpectatorGameSceneHost {
 public:
  explicit OnlineSpectatorGameSceneHost(OnlineGameClient& client);
  ~OnlineSpectatorGameSceneHost();
  OnlineSpectatorGameSceneHost(const OnlineSpectatorGameSceneHost&) = delete;
  OnlineSpectatorGameSceneHost& operator=(const OnlineSpectatorGameSceneHost&) = delete;

  // Created on first use.
  [[nodiscard]] OnlineSpectatorGameSession& session();
  void dispose();

 private:
  OnlineGameClient& client_;
  std::uint64_t watching_;
  std::unique_ptr<OnlineSpectatorGameSession> session_;
  bool disposed_ = false;
};

}  // namespace zelk::online
