/*
 * Forwards package-installation requests as named methods over one process-wide channel and turns
 * the loosely typed answers into C++ results. Until setChannel supplies a channel, each call gets
 * an invalid QVariant: permission reads as false, storage as unknown, and the other requests do
 * nothing. forPlatform bundles these calls as callbacks.
 */
#include "updates/android_update_installer.h"

#include <QDir>

namespace zelk::online {

namespace {

// Returned by reference so that setChannel can assign through it. The slot deletes nothing, so the
// channel object has to outlive its use here.
AndroidPlatformChannel*& channel() {
  static AndroidPlatformChannel* current = nullptr;
  return current;
}

QVariant call(const QString& method, const QVariantMap& arguments = {}) {
  return channel() != nullptr ? channel()->invokeMethod(method, arguments) : QVariant();
}

}  // namespace

void AndroidPlatformBridge::setChannel(AndroidPlatformChannel* platformChannel) { channel() = platformChannel; }

void AndroidPlatformBridge::installApk(const QString& path) {
  (void)call(QStringLiteral("installApk"), {{QStringLiteral("path"), path}});
}

void AndroidPlatformBridge::openInstallPermissionSettings() { (void)call(QStringLiteral("openInstallPermissionSettings")); }

bool AndroidPlatformBridge::canRequestPackageInstalls() {
  const QVariant answer = call(QStringLiteral("canRequestPackageInstalls"));
  // The type is tested first because toBool would also convert a text such as "true", which counts
  // as no here.
  return answer.typeId() == QMetaType::Bool && answer.toBool();
}

std::optional<qint64> AndroidPlatformBridge::availableStorageBytes() {
  const QVariant answer = call(QStringLiteral("availableStorageBytes"));
  bool ok = false;
  const qint64 bytes = answer.toLongLong(&ok);
  if (!answer.isValid() || !ok) return std::nullopt;
  return bytes;
}

AndroidUpdateInstaller AndroidUpdateInstaller::forPlatform() {
  return {
      .availableStorageBytes = &AndroidPlatformBridge::availableStorageBytes,
      .temporaryFolder = [] { return QDir::tempPath(); },
      .canRequestPackageInstalls = &AndroidPlatformBridge::canRequestPackageInstalls,
      .openInstallPermissionSettings = &AndroidPlatformBridge::openInstallPermissionSettings,
      .installPackage = &AndroidPlatformBridge::installApk,
  };
}

}  // namespace zelk::online
