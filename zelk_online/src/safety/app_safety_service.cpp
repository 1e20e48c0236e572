/*
 * Keeps the safety log, the session marker and the memory watchdog of the process. initialize()
 * hooks Qt's messages and the application state, reads the marker an earlier run may have left and
 * writes a new one; markCleanExit() removes it again. Between startWatchdog() and stopWatchdog() a
 * timer samples the memory, and a sample over a limit shrinks the image cache and calls the
 * match's callback. Notices of memory pressure from the platform share the same callbacks and
 * raised flags. Every report ends in log(), which never throws.
 */
#include "safety/app_safety_service.h"

#include "safety/safety_platform.h"
#include "widgets/zelk_image_cache_control.h"
#include "zelk_build_settings.h"

#include <QFile>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQmlError>
#include <QSaveFile>

#include <boost/json.hpp>

#include <chrono>
#include <typeinfo>

namespace zelk::online {
namespace {

constexpr std::size_t keptActions = 50;
constexpr std::chrono::seconds sampleInterval{5};

// Qt's message hook is a plain function without a user pointer, so the service it reports to and
// the handler it replaced are kept here for the whole process.
AppSafetyService* messageHandlerOwner = nullptr;
QtMessageHandler previousMessageHandler = nullptr;

// Only critical and fatal messages are logged, but every message goes on to the earlier handler.
// Logging comes first because Qt ends the process after a fatal message.
void safetyMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (messageHandlerOwner != nullptr && (type == QtCriticalMsg || type == QtFatalMsg)) {
    messageHandlerOwner->reportToolkitError(
        QString::fromLatin1(type == QtFatalMsg ? "QtFatalMsg" : "QtCriticalMsg"), message);
  }
  if (previousMessageHandler != nullptr) {
    previousMessageHandler(type, context, message);
  } else {
    // qt_message_output hands the message to the installed handler, so the hook steps aside for
    // this call; otherwise it would call itself again.
    qInstallMessageHandler(nullptr);
    qt_message_output(type, context, message);
    qInstallMessageHandler(safetyMessageHandler);
  }
}

QString lifecycleName(Qt::ApplicationState state) {
  switch (state) {
    case Qt::ApplicationActive: return QStringLiteral("resumed");
    case Qt::ApplicationInactive: return QStringLiteral("inactive");
    case Qt::ApplicationHidden: return QStringLiteral("hidden");
    case Qt::ApplicationSuspended: return QStringLiteral("paused");
  }
  // Reached only by a value outside the four cases. It is also the state the service starts with.
  return QStringLiteral("detached");
}

}  // namespace

// A marker still present means the earlier run never reached markCleanExit(). A file holding
// {"processId":4120} gives true; a missing, empty or broken file, or a processId written as a
// string, gives false.
bool markerTellsOfUncleanRun(const QString& markerPath) {
  QFile file(markerPath);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray content = file.readAll();
  boost::system::error_code error;
  const boost::json::value value = boost::json::parse(std::string_view(content.constData(), content.size()), error);
  if (error || !value.is_object()) return false;
  const auto* processId = value.as_object().if_contains("processId");
  return processId != nullptr && (processId->is_int64() || processId->is_uint64());
}

AppSafetyService::AppSafetyService(Dependencies dependencies, QObject* parent)
    : QObject(parent), dependencies_(std::move(dependencies)) {
  if (dependencies_.platform == nullptr) dependencies_.platform = &SafetyPlatform::system();
  if (dependencies_.imageCache == nullptr) dependencies_.imageCache = &ZelkImageCacheControl::instance();
  if (dependencies_.scheduler == nullptr) dependencies_.scheduler = &QtEventLoopScheduler::instance();
  memorySampler_ = [this] { return defaultMemorySample(); };
}

AppSafetyService::~AppSafetyService() {
  // Only the service that installed the hook takes it out, so destroying another instance leaves
  // the hook working.
  if (messageHandlerOwner == this) {
    messageHandlerOwner = nullptr;
    qInstallMessageHandler(previousMessageHandler);
    previousMessageHandler = nullptr;
  }
}

AppSafetyService& AppSafetyService::instance() {
  // Never deleted, so the service can still be used while other static objects are being
  // destroyed.
  static auto* service = new AppSafetyService(Dependencies{
      .version = QString::fromUtf8(build::buildVersion.data(), static_cast<qsizetype>(build::buildVersion.size()))});
  return *service;
}

// The log is created on first use, so lines can be logged before initialize() runs. Its folder is
// resolved once, at that moment.
SafetyLog& AppSafetyService::safetyLog() {
  if (!log_) {
    log_ = std::make_unique<SafetyLog>(resolveSafetyLogsDirectory(*dependencies_.platform), *dependencies_.scheduler);
  }
  return *log_;
}

QString AppSafetyService::logsDirectory() { return safetyLog().directory(); }
QString AppSafetyService::logFilePath() { return safetyLog().filePath(); }
QString AppSafetyService::markerFilePath() { return logsDirectory() + QStringLiteral("/active_session.json"); }

void AppSafetyService::initialize() {
  if (initialized_) return;
  // Set before the work that can fail, so a second call does nothing even when the first one ended
  // in the catch below.
  initialized_ = true;
  // The hooks come before the marker work, so that critical Qt messages during that work reach the
  // log too.
  if (!errorHandlersInstalled_) {
    installErrorHandlers();
    errorHandlersInstalled_ = true;
  }
  if (qGuiApp != nullptr && !lifecycleConnection_) {
    lifecycleConnection_ = connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                                   [this](Qt::ApplicationState state) { handleLifecycleState(lifecycleName(state)); });
  }
  try {
    if (!ensureSafetyLogsDirectory(logsDirectory())) {
      throw std::runtime_error("The safety logs folder cannot be created.");
    }
    const QString marker = markerFilePath();
    // The old marker has to be read before the new one replaces it; afterwards the file would
    // describe this run.
    previousRunUnclean_ = markerTellsOfUncleanRun(marker);
    // QSaveFile writes to a temporary file and replaces the marker only in commit(), so a failed
    // write leaves the old content whole.
    QSaveFile file(marker);
    if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("The session marker cannot be written.");
    const QString content = QStringLiteral(R"({"startedAtUtc":"%1","processId":%2})")
                                .arg(nowUtc(*dependencies_.scheduler).toString(Qt::ISODateWithMs))
                                .arg(dependencies_.platform->processId());
    file.write(content.toUtf8());
    if (!file.commit()) throw std::runtime_error("The session marker cannot be written.");
  } catch (const std::exception& error) {
    reportUncaughtException(error);
    return;
  }
  log(QStringLiteral("startup version=") + dependencies_.version + QStringLiteral(" previousUnclean=") +
      QString::fromLatin1(previousRunUnclean_ ? "true" : "false") +
      QStringLiteral(" previousExit=unknown androidModel=unknown androidSdk=unknown memoryClassMiB=unknown"));
  if (previousRunUnclean_) Q_EMIT changed();
}

void AppSafetyService::installErrorHandlers() {
  // The first service to come here keeps the hook. Installing it twice would store the hook as its
  // own predecessor and make it call itself without end.
  if (messageHandlerOwner != nullptr) return;
  messageHandlerOwner = this;
  previousMessageHandler = qInstallMessageHandler(safetyMessageHandler);
}

void AppSafetyService::log(const QString& message) noexcept {
  // The try also covers safetyLog(), which may have to create the log first.
  try {
    safetyLog().append(message);
  } catch (...) {
    // A line that cannot be written is dropped; the service goes on.
  }
}

void AppSafetyService::recordAction(const QString& actionName) {
  recentActions_.push_back(actionName);
  while (recentActions_.size() > keptActions) recentActions_.pop_front();
  log(QStringLiteral("action=") + actionName);
}

QStringList AppSafetyService::recentActions() const { return {recentActions_.begin(), recentActions_.end()}; }

// The room is replaced even by an empty value, unlike in updateMatchContext(). The pressure count
// starts again, so the first platform notice in each match counts as a warning.
void AppSafetyService::enterMatch(const std::optional<QString>& matchId, const std::optional<QString>& roomId) {
  (void)matchId;
  roomId_ = roomId;
  platformPressureCount_ = 0;
  log(QStringLiteral("scene-enter"));
}

void AppSafetyService::updateMatchContext(const std::optional<QString>& matchId,
                                          const std::optional<QString>& roomId) {
  (void)matchId;
  // An empty room id means no news and keeps the known room.
  if (roomId) roomId_ = roomId;
}

void AppSafetyService::leaveMatch() {
  log(QStringLiteral("scene-exit"));
  roomId_.reset();
  stopWatchdog();
}

// The critical callback comes first in the parameter list. Both have the same type, so the
// compiler cannot notice a swap.
void AppSafetyService::startWatchdog(MemoryCallback onCritical, MemoryCallback onWarning) {
  watchdogTimer_.cancel();
  memoryWarningRaised_ = false;
  memoryCriticalRaised_ = false;
  onMemoryWarning_ = std::move(onWarning);
  onMemoryCritical_ = std::move(onCritical);
  watchdogTimer_ = dependencies_.scheduler->periodic(sampleInterval, [this] { sampleMemory(); });
  // The first sample is taken at once instead of after five seconds. It can already call a
  // callback, so the flags and callbacks must be set before it.
  sampleMemory();
}

void AppSafetyService::stopWatchdog() {
  watchdogTimer_.cancel();
  memoryWarningRaised_ = false;
  memoryCriticalRaised_ = false;
  // runCallback() skips empty callbacks, so a platform notice after this still shrinks the image
  // cache but calls nobody.
  onMemoryWarning_ = nullptr;
  onMemoryCritical_ = nullptr;
}

void AppSafetyService::markCleanExit() {
  // Logged before the marker is removed, so a failed removal appears after "clean-exit" in the
  // log.
  log(QStringLiteral("clean-exit"));
  const QString marker = markerFilePath();
  if (QFile::exists(marker) && !QFile::remove(marker)) {
    log(QStringLiteral("platform-error type=FileSystemException\nThe session marker cannot be removed."));
  }
}

void AppSafetyService::dispose() {
  stopWatchdog();
  disconnect(lifecycleConnection_);
  lifecycleConnection_ = {};
}

void AppSafetyService::handleLifecycleState(const QString& stateName) {
  lifecycleState_ = stateName;
  log(QStringLiteral("lifecycle=") + stateName);
}

AppMemorySample AppSafetyService::defaultMemorySample() const {
  const ImageCacheFigures figures = dependencies_.imageCache->figures();
  // The profile here is only a starting value; sampleMemory() overwrites it with the current one.
  return AppMemorySample{dependencies_.platform->residentSetSize(), figures.bytes, figures.entries,
                         figures.liveImages, ZelkImageCacheProfile::normal};
}

void AppSafetyService::runCallback(const MemoryCallback& callback, const AppMemorySample& sample) {
  if (!callback) return;
  // A failing callback is logged like any uncaught error instead of ending the tick.
  try {
    callback(sample);
  } catch (const std::exception& error) {
    reportUncaughtException(error);
  } catch (...) {
    reportUncaughtError(QStringLiteral("unknown"), {});
  }
}

// The sample was taken before the cache was emptied, so the logged line and the callback show the
// figures and profile that led to the step.
void AppSafetyService::stepDown(const AppMemorySample& sample, const QString& label, const MemoryCallback& callback) {
  dependencies_.imageCache->reset();
  imageCacheProfile_ = ZelkImageCacheProfile::constrainedMatch;
  dependencies_.imageCache->configure(imageCacheProfile_);
  log(label + sample.toLogLine());
  runCallback(callback, sample);
  Q_EMIT changed();
}

// The first notice since enterMatch() makes the count 1 and calls the warning callback; the second
// and later ones call the critical callback. No memory limit is compared here, and the figures
// come from defaultMemorySample() even when another sampler is set.
void AppSafetyService::handlePlatformMemoryPressure() {
  platformPressureCount_ += 1;
  const AppMemorySample sample = defaultMemorySample();
  dependencies_.imageCache->reset();
  imageCacheProfile_ = ZelkImageCacheProfile::constrainedMatch;
  dependencies_.imageCache->configure(imageCacheProfile_);
  log(QStringLiteral("platform-memory-pressure count=") + QString::number(platformPressureCount_));
  if (platformPressureCount_ < 2) {
    // Also keeps sampleMemory() from raising the same warning again during this watchdog run.
    memoryWarningRaised_ = true;
    runCallback(onMemoryWarning_, sample);
  } else {
    memoryCriticalRaised_ = true;
    runCallback(onMemoryCritical_, sample);
  }
  Q_EMIT changed();
}

// Each level is raised once per watchdog run, since only starting or stopping the watchdog clears
// the flags. A first sample of 950 MiB passes the 900 MiB limit and raises the warning; later ones
// at that size are only logged.
void AppSafetyService::sampleMemory() {
  AppMemorySample sample = memorySampler_();
  sample.profile = imageCacheProfile_;
  log(QStringLiteral("memory ") + sample.toLogLine());
  // The higher limit is tested first because a sample above it is above the lower one too. The
  // return keeps one sample from causing two steps.
  if (sample.residentSetSize >= memoryCriticalBytes && !memoryCriticalRaised_) {
    memoryCriticalRaised_ = true;
    stepDown(sample, QStringLiteral("memory-critical "), onMemoryCritical_);
    return;
  }
  if (sample.residentSetSize >= memoryWarningBytes && !memoryWarningRaised_) {
    memoryWarningRaised_ = true;
    stepDown(sample, QStringLiteral("memory-warning "), onMemoryWarning_);
  }
}

void AppSafetyService::reportToolkitError(const QString& typeName, const QString& stack) {
  log(QStringLiteral("qt-error type=") + typeName + QLatin1Char('\n') + sanitizedStack(stack));
}

void AppSafetyService::watchQmlEngine(QQmlEngine& engine) {
  // With this service as the context object, the connection ends when either the engine or the
  // service is destroyed.
  connect(&engine, &QQmlEngine::warnings, this, [this](const QList<QQmlError>& errors) {
    for (const QQmlError& error : errors) reportToolkitError(QStringLiteral("QQmlError"), error.toString());
  });
}

void AppSafetyService::reportUncaughtError(const QString& typeName, const QString& stack) {
  // The type stands on the first line and the cleaned text below it, as in reportToolkitError();
  // the prefix tells the two sources apart.
  log(QStringLiteral("platform-error type=") + typeName + QLatin1Char('\n') + sanitizedStack(stack));
}

void AppSafetyService::reportUncaughtException(const std::exception& error) {
  // typeid gives the thrown type, not std::exception, because the class is polymorphic. The
  // spelling of the name depends on the compiler. The message takes the place of a stack.
  reportUncaughtError(QString::fromLatin1(typeid(error).name()), QString::fromUtf8(error.what()));
}

}  // namespace zelk::online
