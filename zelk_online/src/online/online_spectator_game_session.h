#pragma once

// A friend's match, watched: the match screen's session over the client's
// spectator state. It accepts no actions and offers only the watched hand.

#include <QMetaObject>

#pragma push_macro("slots")
#undef slots
#include "game_scene/game_scene_session.h"
#pragma pop_macro("slots")
#ifndef Q_MOC_RUN
#include "online/online_game_client.h"
#endif

namespace zelk::online {

class OnlineSpectatorGameSession final : public game_scene::GameSceneSession {
 public:
  explicit OnlineSpectatorGameSession(OnlineGameClient& client);
  ~OnlineSpectatorGameSession() override;

  [[nodiscard]] std::optional<std::string> playerId() const override { return client_.spectatedPlayerId(); }
  [[nodiscard]] std::optional<protocol::OnlineMatchSnapshot> snapshot() const override {
    return client_.spectatorSnapshot();
  }
  [[nodiscard]] std::optional<protocol::OnlineRoomView> room() const override { return client_.spectatorRoom(); }
  // A watched match takes no actions.
  std::string submitAction(const engine::GameAction& action) override;
  [[nodiscard]] std::optional<std::string> errorMessage() const override;
  [[nodiscard]] bool isSpectatorSession() const override { return true; }
  [[nodiscard]] bool canRequestSpectatedHand() const override {
    return !client_.spectatedHandVisible() && !client_.spectatorHandViewRequested();
  }
  [[nodiscard]] bool spectatedHandVisible() const override { return client_.spectatedHandVisible(); }
  void requestSpectatedHandView() override;
  void leaveRoom() override;
  void dispose() override;
  [[nodiscard]] bool isDisposed() const { return disposed_; }

 private:
  OnlineGameClient& client_;
  // The watching this session was opened on; leaving ends only that one.
  std::uint64_t watching_;
  QMetaObject::Connection listening_;
  bool disposed_ = false;
};

}  // namespace zelk::online
