// Memory-safety mode of a non-embedded match screen and the one-time gesture notice.
#include "game_scene/screen/game_scene_screen.h"

#include "settings/ui_preferences_controller.h"

namespace zelk::online::game_scene {

// The safetyEntered_ flag pairs this with leaveSceneSafetyMode: a second entry before a leave does
// nothing, and a leave without an entry does nothing either.
void GameSceneScreenPeriphery::enterSceneSafetyMode() {
  SceneSafetyService* service = screen_.state_.safetyService;
  if (service == nullptr || screen_.safetyEntered_) return;
  const auto snapshot = screen_.params_.session->snapshot();
  const auto room = screen_.params_.session->room();
  service->enterMatch(snapshot ? std::optional<std::string>(snapshot->view.matchId) : std::nullopt,
                      room ? std::optional<std::string>(room->roomId) : std::nullopt);
  screen_.safetyEntered_ = true;
  service->useNormalImageCache(false);
  // The service outlives the screen: its reports reach a screen that is still there only.
  const auto handler = [this, token = screen_.aliveToken()](bool critical) {
    // The outer lambda is a small factory: handler(true) and handler(false) give the two watchdog
    // callbacks, which differ only in the method they end in.
    return [this, token, critical](const std::string& sampleLine) {
      // The lock keeps the flag itself in memory for the whole call. An expired token or a flag
      // turned false both mean that the screen may no longer be touched.
      const auto held = token.lock();
      if (!held || !*held) return;
      try {
        if (critical) {
          handleSafetyMemoryCritical(sampleLine);
        } else {
          handleSafetyMemoryWarning(sampleLine);
        }
      } catch (const std::exception& error) {
        screen_.environment_.reportError(error.what());
      }
    };
  };
  service->startWatchdog(handler(true), handler(false));
}

void GameSceneScreenPeriphery::leaveSceneSafetyMode() {
  SceneSafetyService* service = screen_.state_.safetyService;
  if (!screen_.safetyEntered_ || service == nullptr) return;
  screen_.safetyEntered_ = false;
  // Gives back the image cache that the entry switched off, before the match is left.
  service->useNormalImageCache(true);
  service->leaveMatch();
}

void GameSceneScreenPeriphery::handleSafetyMemoryWarning(const std::string&) {
  auto& state = screen_.state_;
  // The flag stays set, so one warning is enough to switch to the constrained scene and later
  // samples cause no further rebuilds.
  if (!screen_.shown() || state.sceneMemoryConstrained) return;
  state.sceneMemoryConstrained = true;
  if (const auto& preview = screen_.pointer_.cardPreview()) screen_.pointer_.closePreviewOf(preview->sceneCardId);
  screen_.requestRebuild();
}

void GameSceneScreenPeriphery::handleSafetyMemoryCritical(const std::string& sampleLine) {
  auto& state = screen_.state_;
  if (state.emergencyCloseScheduled) return;
  // Set before anything else happens, so that the next critical sample cannot schedule a second
  // close.
  state.emergencyCloseScheduled = true;
  SceneSafetyService* service = state.safetyService;
  if (service == nullptr) return;
  service->log("emergency-close scheduled " + sampleLine);
  // With the screen hidden there is no notice to read, so the close gets no delay.
  if (!screen_.shown()) {
    service->closeApplication(std::chrono::milliseconds{0});
    return;
  }
  screen_.environment_.reportError(sceneMemoryClosingText);
  // The user is told why the program goes away; nothing waits for them.
  screen_.environment_.showBlockingNotice(sceneMemoryClosingText);
  service->closeApplication(sceneEmergencyCloseDelay);
}

void GameSceneScreenPeriphery::showFirstGameGestureNoticeIfNeeded() {
  const auto& params = screen_.params_;
  GameSceneSession* session = screen_.state_.activeSession;
  if (!params.showGestureNotice || session == nullptr || session->isSpectatorSession() ||
      session->replayContext().has_value() || params.uiPreferences == nullptr) {
    return;
  }
  // The claim comes after the checks above, so a spectator or replay session does not use up the
  // one-time notice.
  if (params.uiPreferences->claimGameGestureNotice() && screen_.shown()) screen_.environment_.showGestureNotice();
}

}  // namespace zelk::online::game_scene
