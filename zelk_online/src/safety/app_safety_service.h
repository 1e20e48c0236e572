#pragma once

#include "safety/app_memory_sample.h"
#include "safety/safety_log.h"
#include "scheduler.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;

namespace zelk::online {

class SafetyPlatform;

// The process's safety log and memory watchdog: it tells whether the previous
// run ended without a clean exit, writes errors, lifecycle changes and match
// actions to the log, and while a match is open samples the memory and steps
// the image cache down when it runs short.
class AppSafetyService : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool previousRunUnclean READ previousRunUnclean NOTIFY changed)

 public:
  using MemoryCallback = std::function<void(const AppMemorySample&)>;

  struct Dependencies {
    SafetyPlatform* platform = nullptr;
    ImageCacheControl* imageCache = nullptr;
    Scheduler* scheduler = nullptr;
    QString version;
  };

  explicit AppSafetyService(Dependencies dependencies, QObject* parent = nullptr);
  ~AppSafetyService() override;

  // The process-wide service, created on first use.
  static AppSafetyService& instance();

  virtual void initialize();
  void log(const QString& message) noexcept;
  void recordAction(const QString& actionName);
  void enterMatch(const std::optional<QString>& matchId, const std::optional<QString>& roomId);
  void updateMatchContext(const std::optional<QString>& matchId, const std::optional<QString>& roomId);
  void leaveMatch();
  void startWatchdog(MemoryCallback onCritical, MemoryCallback onWarning);
  void stopWatchdog();
  // Writes "clean-exit" and removes the marker before returning, so every
  // exit path can call it right before the process ends.
  virtual void markCleanExit();
  void dispose();

  // Platform notifications.
  void handleLifecycleState(const QString& stateName);
  void handlePlatformMemoryPressure();
  void reportToolkitError(const QString& typeName, const QString& stack);
  // Errors of the QML views (a binding that throws, a missing type) are
  // warnings to Qt's message log, below what the message hook keeps: the
  // engine's own report of them goes to the safety log.
  void watchQmlEngine(QQmlEngine& engine);
  void reportUncaughtError(const QString& typeName, const QString& stack);
  void reportUncaughtException(const std::exception& error);

  AppMemorySample defaultMemorySample() const;
  void setMemorySampler(std::function<AppMemorySample()> sampler) { memorySampler_ = std::move(sampler); }

  bool previousRunUnclean() const { return previousRunUnclean_; }
  bool initialized() const { return initialized_; }
  bool watchdogRunning() const { return watchdogTimer_.isHeld(); }
  ZelkImageCacheProfile imageCacheProfile() const { return imageCacheProfile_; }
  void setImageCacheProfile(ZelkImageCacheProfile profile) { imageCacheProfile_ = profile; }
  QStringList recentActions() const;
  std::optional<QString> roomId() const { return roomId_; }
  QString logsDirectory();
  QString logFilePath();
  QString markerFilePath();

 Q_SIGNALS:
  void changed();

 private:
  void installErrorHandlers();
  void sampleMemory();
  void stepDown(const AppMemorySample& sample, const QString& label, const MemoryCallback& callback);
  void runCallback(const MemoryCallback& callback, const AppMemorySample& sample);
  SafetyLog& safetyLog();

  Dependencies dependencies_;
  std::function<AppMemorySample()> memorySampler_;
  std::unique_ptr<SafetyLog> log_;
  ScheduledTask watchdogTimer_;
  MemoryCallback onMemoryWarning_;
  MemoryCallback onMemoryCritical_;
  std::deque<QString> recentActions_;
  std::optional<QString> roomId_;
  QMetaObject::Connection lifecycleConnection_;
  bool initialized_ = false;
  bool errorHandlersInstalled_ = false;
  bool previousRunUnclean_ = false;
  bool memoryWarningRaised_ = false;
  bool memoryCriticalRaised_ = false;
  qint64 platformPressureCount_ = 0;
  QString lifecycleState_ = QStringLiteral("detached");
  ZelkImageCacheProfile imageCacheProfile_ = ZelkImageCacheProfile::normal;
};

// True when the marker file holds a JSON object whose "processId" is an integer.
bool markerTellsOfUncleanRun(const QString& markerPath);

}  // namespace zelk::online
