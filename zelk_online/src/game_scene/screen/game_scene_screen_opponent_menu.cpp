// The opponent of an online match: mute their chat, report them, show their public profile.
#include "game_scene/screen/game_scene_screen.h"

namespace zelk::online::game_scene {

void GameSceneScreenPeriphery::muteOpponent() { opponentAction(true); }

void GameSceneScreenPeriphery::reportOpponent() { opponentAction(false); }

// Mute and report share the session check, the late-answer guard and the error path. The flag
// picks the client call and the text shown on success.
void GameSceneScreenPeriphery::opponentAction(bool mute) {
  if (!screen_.activeSessionIsOnlineClient()) return;
  // Relies on the check above: outside an online session the client pointer must not be followed.
  SceneOnlineClient& client = *screen_.params_.onlineClient;
  // The answer may come after the screen has gone, so the token is tested before any member is
  // used.
  SceneOnlineClient::Done done = [this, token = screen_.aliveToken(), mute](const std::optional<std::string>& error) {
    if (!alive(token)) return;
    if (error) {
      screen_.environment_.reportError(*error);
      return;
    }
    screen_.environment_.showSnackBar(mute ? sceneOpponentMutedText : sceneOpponentReportedText,
                                      sceneOpponentNoticeDuration);
  };
  if (mute) {
    client.muteCurrentOpponent(std::move(done));
  } else {
    client.reportCurrentOpponent(std::move(done));
  }
}

void GameSceneScreenPeriphery::openOpponentProfile() {
  if (!screen_.activeSessionIsOnlineClient()) return;
  screen_.params_.onlineClient->getCurrentOpponentProfile(
      [this, token = screen_.aliveToken()](const protocol::OnlineOpponentProfileView* profile,
                                           const std::string& error) {
        if (!alive(token)) return;
        // A null profile means the request failed, and the error string then holds the reason.
        if (profile == nullptr) {
          screen_.environment_.reportError(error);
          return;
        }
        // Nothing has to happen after the profile is shown, but the callback is called, so it must
        // not be an empty function.
        screen_.environment_.showOpponentProfile(*profile, [] {});
      });
}

}  // namespace zelk::online::game_scene
