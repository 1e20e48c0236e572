#include "online/online_spectator_game_scene_launcher.h"

namespace zelk::online {

OnlineSpectatorGameSceneHost::OnlineSpectatorGameSceneHost(OnlineGameClient& client)
    : client_(client), watching_(client.shownSpectatingNumber()) {}

OnlineSpectatorGameSceneHost::~OnlineSpectatorGameSceneHost() { dispose(); }

OnlineSpectatorGameSession& OnlineSpectatorGameSceneHost::session() {
  if (!session_) session_ = std::make_unique<OnlineSpectatorGameSession>(client_);
  return *session_;
}

void OnlineSpectatorGameSceneHost::dispose() {
  if (disposed_) return;
  disposed_ = true;
  // Leaving the page ends the watching; nobody waits for the answer.
  if (client_.spectatorRoom() && client_.spectatingNumber() == watching_) {
    try {
      client_.stopSpectating();
    } catch (...) {
      // Without a connection there is nothing left to stop.
    }
  }
  if (session_) session_->dispose();
}

}  // namespace zelk::online
