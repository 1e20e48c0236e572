#pragma once

#include "game_scene/screen/game_scene_screen_services.h"

namespace zelk::online {
class AppSafetyService;
}

namespace zelk::online::game_scene {

// The safety service as the match screen uses it.
class AppSceneSafetyService final : public SceneSafetyService {
 public:
  explicit AppSceneSafetyService(AppSafetyService& service) : service_(service) {}
  void enterMatch(const std::optional<std::string>& matchId, const std::optional<std::string>& roomId) override;
  void updateMatchContext(const std::optional<std::string>& matchId, const std::optional<std::string>& roomId) override;
  void recordAction(const std::string& actionName) override;
  void leaveMatch() override;
  void startWatchdog(MemoryHandler onCritical, MemoryHandler onWarning) override;
  void useNormalImageCache(bool emptyFirst) override;
  void log(const std::string& text) override;
  void closeApplication(std::chrono::milliseconds delay) override;

 private:
  AppSafetyService& service_;
};

// The process-wide safety service, for screens that were given none.
[[nodiscard]] SceneSafetyService& processSceneSafetyService();

}  // namespace zelk::online::game_scene
