/*
 * Passes the client's change signal on to the match screen's listeners and turns the screen's
 * requests into client calls. The watching number taken at construction ties the session to one
 * watching, and once disposed it neither notifies nor sends requests.
 */
#include "online/online_spectator_game_session.h"

#include "online/online_errors.h"

namespace zelk::online {

OnlineSpectatorGameSession::OnlineSpectatorGameSession(OnlineGameClient& client)
    : client_(client), watching_(client.shownSpectatingNumber()) {
  listening_ = QObject::connect(&client_, &OnlineGameClient::changed, [this] {
    if (!disposed_) notifyListeners();
  });
}

OnlineSpectatorGameSession::~OnlineSpectatorGameSession() { dispose(); }

std::string OnlineSpectatorGameSession::submitAction(const engine::GameAction&) {
  throw StateError("A watched match takes no actions.");
}

std::optional<std::string> OnlineSpectatorGameSession::errorMessage() const {
  if (!client_.errorMessage()) return std::nullopt;
  return client_.errorMessage()->toStdString();
}

void OnlineSpectatorGameSession::requestSpectatedHandView() {
  if (!disposed_) client_.requestSpectatorHandView();
}

void OnlineSpectatorGameSession::leaveRoom() {
  // The numbers differ once another watching has begun, and that one must go on.
  if (!disposed_ && client_.spectatingNumber() == watching_) client_.stopSpectating();
}

void OnlineSpectatorGameSession::dispose() {
  // The destructor calls this again after an explicit dispose, so a second call does nothing.
  if (disposed_) return;
  disposed_ = true;
  QObject::disconnect(listening_);
  releaseListeners();
}

}  // namespace zelk::online
