/*
 * Answers the safety service's questions about the process from Qt and the operating system, and
 * holds the shared do-nothing image cache control. Both shared objects are function-local statics,
 * built on first call and handed out by reference, so callers must not delete them.
 */
#include "safety/safety_platform.h"

#include "safety/image_cache_control.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <windows.h>
#include <psapi.h>
#ifdef _MSC_VER
#pragma comment(lib, "psapi.lib")
#endif
#else
#include <unistd.h>
#endif

namespace zelk::online {
namespace {

class SystemSafetyPlatform final : public SafetyPlatform {
 public:
  QString environmentVariable(const char* name) const override { return qEnvironmentVariable(name); }

  QString perUserDataFolder() const override {
    // The generic location carries no application name; the log path adds its own folder.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  }

  qint64 processId() const override { return QCoreApplication::applicationPid(); }

  qint64 residentSetSize() const override {
#ifdef Q_OS_WIN
    PROCESS_MEMORY_COUNTERS counters{};
    if (GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters)) == 0) return 0;
    return static_cast<qint64>(counters.WorkingSetSize);
#else
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2) return 0;
    // The second field of statm counts resident pages, not bytes: 5000 pages of 4096 bytes give
    // 20,480,000. Where /proc does not exist, the open above fails and the result is 0.
    return fields[1].toLongLong() * static_cast<qint64>(sysconf(_SC_PAGESIZE));
#endif
  }
};

}  // namespace

SafetyPlatform& SafetyPlatform::system() {
  static SystemSafetyPlatform platform;
  return platform;
}

ImageCacheControl& ImageCacheControl::none() {
  static ImageCacheControl control;
  return control;
}

const char* imageCacheProfileName(ZelkImageCacheProfile profile) {
  switch (profile) {
    case ZelkImageCacheProfile::normal: return "normal";
    case ZelkImageCacheProfile::constrainedMatch: return "constrainedMatch";
    case ZelkImageCacheProfile::minimal: return "minimal";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "normal";
}

}  // namespace zelk::online
