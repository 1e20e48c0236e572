/*
 * Joins the side menu's and the chat/reveal panel's interfaces over one reference to the online
 * client, so both views read the same live state. Each read goes to the client again, and each
 * answer to a hand-view request is handed straight on.
 */
#pragma once

#include "game_scene/views/scene_side_menu.h"
#include "game_scene/views/scene_side_panels.h"
#ifndef Q_MOC_RUN
#include "online/online_game_client.h"
#endif

namespace zelk::online::game_scene::views {

// The online client as the side menu and the chat/reveal panel see it; the client must
// outlive it.
class OnlineSceneMenuClient final : public SceneSideMenuClient, public SceneChatRevealClient {
 public:
  explicit OnlineSceneMenuClient(OnlineGameClient& client) : client_(client) {}

  // The caller gets its own room record, which does not follow later changes and has to be asked
  // for again.
  [[nodiscard]] std::optional<protocol::OnlineRoomView> menuRoom() const override { return client_.room(); }
  [[nodiscard]] std::optional<std::string> pendingSpectatorHandViewRequester() const override;
  [[nodiscard]] std::optional<std::string> pendingTrainingHandViewRequester() const override;
  void respondSpectatorHandView(bool accept) override { client_.respondSpectatorHandView(accept); }
  void respondTrainingOpponentHandView(bool accept) override { client_.respondTrainingOpponentHandView(accept); }

  [[nodiscard]] SceneChatRevealSnapshot chatRevealSnapshot() const override;
  [[nodiscard]] bool trainingRewindAwaitsMe() const override;

 private:
  OnlineGameClient& client_;
};

}  // namespace zelk::online::game_scene::views
