#include "game_scene/screen/game_scene_screen_safety.h"

#include <QString>

#include "safety/app_safety_service.h"

namespace zelk::online::game_scene {
namespace {

std::optional<QString> text(const std::optional<std::string>& value) {
  return value ? std::optional<QString>(QString::fromStdString(*value)) : std::nullopt;
}

}  // namespace

void AppSceneSafetyService::enterMatch(const std::optional<std::string>& matchId,
                                       const std::optional<std::string>& roomId) {
  service_.enterMatch(text(matchId), text(roomId));
}

void AppSceneSafetyService::updateMatchContext(const std::optional<std::string>& matchId,
                                               const std::optional<std::string>& roomId) {
  service_.updateMatchContext(text(matchId), text(roomId));
}

void AppSceneSafetyService::recordAction(const std::string& actionName) {
  service_.recordAction(QString::fromStdString(actionName));
}

void AppSceneSafetyService::leaveMatch() { service_.leaveMatch(); }

SceneSafetyService& processSceneSafetyService() {
  static AppSceneSafetyService service(AppSafetyService::instance());
  return service;
}

}  // namespace zelk::online::game_scene
