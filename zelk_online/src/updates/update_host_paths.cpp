#include "updates/update_host_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace zelk::online {

namespace {

QString resolvedExecutableFolder() {
  const QFileInfo executable(QCoreApplication::applicationFilePath());
  const QString resolved = executable.canonicalFilePath();
  return QFileInfo(resolved.isEmpty() ? executable.absoluteFilePath() : resolved).absolutePath();
}

QString localApplicationData() {
#ifdef Q_OS_WIN
  const QString folder = qEnvironmentVariable("LOCALAPPDATA");
#else
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
#endif
  return folder.isEmpty() ? QDir::tempPath() : folder;
}

}  // namespace

UpdateHostPaths UpdateHostPaths::forThisSystem() {
  return {.installRoot = resolvedExecutableFolder(), .localAppData = localApplicationData()};
}

}  // namespace zelk::online
