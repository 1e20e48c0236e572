/*
 * Passes the match screen's safety calls on to AppSafetyService, turning standard strings into Qt
 * strings on the way and memory samples into text lines on the way back. Image cache setup and
 * quitting the application are handled here as well, the latter without the service.
 */
#include "game_scene/screen/game_scene_screen_safety.h"

#include <QCoreApplication>
#include <QString>
#include <QTimer>

#include "safety/app_safety_service.h"
#include "widgets/zelk_image_cache.h"

namespace zelk::online::game_scene {
namespace {

// A missing id stays missing instead of turning into an empty string.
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

void AppSceneSafetyService::startWatchdog(MemoryHandler onCritical, MemoryHandler onWarning) {
  // Each handler is moved into its wrapper, which owns it for as long as the service keeps the
  // wrapper.
  const auto lineOf = [](MemoryHandler handler) {
    return [handler = std::move(handler)](const AppMemorySample& sample) { handler(sample.toLogLine().toStdString()); };
  };
  service_.startWatchdog(lineOf(std::move(onCritical)), lineOf(std::move(onWarning)));
}

void AppSceneSafetyService::useNormalImageCache(bool emptyFirst) {
  // Emptying comes before the limits are set; the profile is then given to both the cache and the
  // service.
  if (emptyFirst) resetZelkImageCache();
  configureZelkImageCache(ZelkImageCacheProfile::normal);
  service_.setImageCacheProfile(ZelkImageCacheProfile::normal);
}

void AppSceneSafetyService::log(const std::string& text) { service_.log(QString::fromStdString(text)); }

// The normal exit path flushes the preferences, the deck journal, the card cache and the
// safety log and marks the clean exit; the timer belongs to the application, not the screen.
void AppSceneSafetyService::closeApplication(std::chrono::milliseconds delay) {
  auto* application = QCoreApplication::instance();
  if (application == nullptr) return;
  // With the application as context, the callback is dropped if that object is destroyed first.
  QTimer::singleShot(delay, application, [] { QCoreApplication::quit(); });
}

// Built on the first call and shared by later callers.
SceneSafetyService& processSceneSafetyService() {
  static AppSceneSafetyService service(AppSafetyService::instance());
  return service;
}

}  // namespace zelk::online::game_scene
